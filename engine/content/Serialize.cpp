/*
 * Converts JSON values to C++ fields and back, reporting bad input with its place in the file
 * instead of throwing. The Serde readers for vectors, rotations and colours share ReadFloats, and
 * a field keeps its old value when its input is rejected. References take two steps:
 * QueueObjectRef and QueueAssetRef record a name with a callback that assigns the result, and the
 * target is looked up later, once it can exist. On the way out, PathOf and AssetNameJson produce
 * the names those lookups take.
 */
#include "engine/content/Serialize.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/Asset.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Strings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Recurses up the parents to a node with a ready base string, then appends one step per level on
// the way back. Base "/objects", index 2 and key "name" give "/objects/2/name". The text is built
// on demand, so input without problems does not pay for it.
std::string JsonPath::str() const {
  if (base_) return *base_;
  std::string head = parent_ ? parent_->str() : std::string();
  if (is_index_) return JsonPointerAppend(head, index_);
  return JsonPointerAppend(head, key_ ? std::string(key_) : *skey_);
}

void ReadContext::Error(const JsonPath& at, const std::string& message) const {
  // With no report the message is dropped and the path is never turned into text.
  if (report) report->Error(file, at.str(), message);
}

void ReadContext::Warning(const JsonPath& at, const std::string& message) const {
  if (report) report->Warning(file, at.str(), message);
}

// Call this after the fields have been read: a key found neither in seen_ nor in reserved is taken
// for a mistake and gets a warning.
void JsonReader::Finish(std::initializer_list<std::string_view> reserved) {
  if (!ctx_.warn_unknown || !obj_.is_object() || !ctx_.report) return;
  for (auto it = obj_.begin(); it != obj_.end(); ++it) {
    const std::string& key = it.key();
    if (StartsWith(key, "$") || StartsWith(key, "//")) continue;
    bool known = false;
    for (std::string_view r : reserved) known = known || r == key;
    for (std::string_view s : seen_) known = known || s == key;
    if (!known) ctx_.Warning(JsonPath(path_, key), "unknown field \"" + key + "\"");
  }
}

std::string DescribeJson(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return j.get<bool>() ? "true" : "false";
    case Json::value_t::string: {
      std::string out = "the text \"";
      const std::string& s = j.get_ref<const std::string&>();
      // Keeps messages short: text over 40 bytes is cut to its first 37 plus three dots, 40 again.
      if (s.size() > 40) {
        out.append(s, 0, 37);
        out += "...";
      } else {
        out += s;
      }
      out += '"';
      return out;
    }
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      std::string out = "the number ";
      out += j.dump();
      return out;
    }
    case Json::value_t::array:
      return "a list";
    case Json::value_t::object:
      return "an object";
    default:
      return "a binary value";
  }
}

// When two entries share a value, the first one listed gives the name.
const char* EnumTable::NameOf(long long value) const {
  for (const auto& e : entries)
    if (e.value == value) return e.name;
  return nullptr;
}

// The match is exact, case included, and value is left alone when nothing matches.
bool EnumTable::Parse(std::string_view name, long long& value) const {
  for (const auto& e : entries)
    if (name == e.name) {
      value = e.value;
      return true;
    }
  return false;
}

bool EnumTable::HasValue(long long value) const { return NameOf(value) != nullptr; }

std::string EnumTable::Names() const {
  std::vector<std::string> names;
  for (const auto& e : entries) names.emplace_back(e.name);
  return Join(names, ", ");
}

namespace detail {

bool ReadInteger(const Json& j, long long& out, ReadContext& ctx, const JsonPath& at) {
  // Must come before the is_number_integer test, which is also true for unsigned numbers. Anything
  // above the largest long long is refused here rather than wrapping to a negative value.
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<long long>::max())) {
      ctx.Error(at, "the number " + j.dump() + " is out of range");
      return false;
    }
    out = static_cast<long long>(u);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<long long>();
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    // Takes 3.0 as 3 but refuses 2.5. The bound lies just under 2^63, about 9.22e18, because
    // casting a double beyond the range of long long is undefined.
    if (std::floor(d) == d && std::abs(d) < 9.2e18) {
      out = static_cast<long long>(d);
      return true;
    }
  }
  if (j.is_string() && ParseInt(j.get_ref<const std::string&>(), out)) return true;
  ctx.Error(at, "expected a whole number, got " + DescribeJson(j));
  return false;
}

bool ReadFloat(const Json& j, double& out, ReadContext& ctx, const JsonPath& at) {
  if (j.is_number()) {
    out = j.get<double>();
    return true;
  }
  ctx.Error(at, "expected a number, got " + DescribeJson(j));
  return false;
}

bool ReadFloats(const Json& j, float* out, size_t min, size_t max, ReadContext& ctx, const JsonPath& at,
                size_t& count) {
  // Wording for the error: limits 3 and 4 give "a list of 3 to 4 numbers", equal limits just "a
  // list of 3 numbers".
  auto wanted = [&] {
    return min == max ? "a list of " + std::to_string(min) + " numbers"
                      : "a list of " + std::to_string(min) + " to " + std::to_string(max) + " numbers";
  };
  if (!j.is_array() || j.size() < min || j.size() > max) {
    ctx.Error(at, "expected " + wanted() + ", got " + DescribeJson(j) +
                      (j.is_array() ? " of " + std::to_string(j.size()) : ""));
    return false;
  }
  // Checks the whole list before the copy below, so out and count are untouched on failure. Range
  // is tested as a double because a value such as 1e300 does not fit a float.
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) {
      ctx.Error(JsonPath(at, i), "expected a number, got " + DescribeJson(j[i]));
      return false;
    }
    if (!FitsFloat<float>(j[i].get<double>())) {
      ctx.Error(JsonPath(at, i), "the number " + j[i].dump() + " is out of range for this field");
      return false;
    }
  }
  for (size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
  count = j.size();
  return true;
}

bool ReadEnum(const Json& j, long long& out, const EnumTable* table, ReadContext& ctx, const JsonPath& at) {
  if (j.is_string() && table) {
    const std::string& s = j.get_ref<const std::string&>();
    // A name wins over a number. Text such as "2" that is no entry's name but parses as an integer
    // falls through to ReadInteger, and is then checked against the table like a plain number.
    if (table->Parse(s, out)) return true;
    long long n;
    if (!ParseInt(s, n)) {
      ctx.Error(at, std::string("unknown ") + table->type_name + " \"" + s + "\"; expected one of " +
                        table->Names());
      return false;
    }
  }
  long long n;
  if (!ReadInteger(j, n, ctx, at)) return false;
  // Without a table there is nothing to check against, so whatever whole number was read is
  // accepted.
  if (table && !table->HasValue(n)) {
    ctx.Error(at, std::string("no ") + table->type_name + " has the value " + std::to_string(n) +
                      "; expected one of " + table->Names());
    return false;
  }
  out = n;
  return true;
}

void WriteEnum(Json& j, long long value, const EnumTable* table, const WriteContext& ctx) {
  // A value that has no name in the table still gets written, as its number.
  if (ctx.enums_as_names && table)
    if (const char* n = table->NameOf(value)) {
      j = n;
      return;
    }
  j = value;
}

void QueueObjectRef(const Json& j, ReadContext& ctx, const JsonPath& at, std::string expected,
                    std::function<bool(GameObject*)> assign) {
  // Null leaves the field as it was; QueueAssetRef, by contrast, clears it.
  if (j.is_null()) return;
  if (!j.is_string()) {
    ctx.Error(at, "expected an object path, got " + DescribeJson(j));
    return;
  }
  if (!ctx.object_fixups) {
    ctx.Error(at, "object paths can only be used inside templates and scenes");
    return;
  }
  // The object may not be built yet, so the lookup waits for ResolveObjectFixups. The root and
  // scene are stored with it because the path has meaning only relative to them. The position is
  // turned into text now, and only if a report could show it.
  ctx.object_fixups->push_back(ObjectFixup{ctx.file, ctx.report ? at.str() : std::string(),
                                           j.get<std::string>(), ctx.ref_root, ctx.ref_scene,
                                           std::move(expected), std::move(assign)});
}

Json PathOf(const GameObject* obj, const WriteContext& ctx) {
  if (!obj) return nullptr;
  std::vector<std::string> names;
  const Transform* t = obj->transform();
  const Transform* root = ctx.ref_root ? ctx.ref_root->transform() : nullptr;
  // An object outside the reference root has no path from it, so it is written as null.
  if (root && !t->IsChildOf(root)) return nullptr;
  // An object that is never written is never found from a file either.
  for (const Transform* up = t; up; up = up->parent())
    if (up->gameObject()->dont_save) return nullptr;
  // Collects names from the object upwards, stopping below the root, or past the topmost parent
  // when there is none. Twig under Leaves gives Twig, Leaves, and the reversal below makes
  // "Leaves/Twig".
  for (; t && t != root; t = t->parent()) names.push_back(t->gameObject()->PathName());
  // No names means the object is the reference root itself, which ResolveObjectFixups reads back
  // from ".".
  if (names.empty()) return ".";
  std::reverse(names.begin(), names.end());
  return Join(names, "/");
}

void QueueAssetRef(const Json& j, ReadContext& ctx, const JsonPath& at, std::string expected,
                   std::function<bool(Asset*)> assign, std::function<void()> clear) {
  if (j.is_null()) {
    clear();
    return;
  }
  if (!j.is_string()) {
    ctx.Error(at, "expected the name of " + expected + ", got " + DescribeJson(j));
    return;
  }
  AssetFixup f{ctx.file, ctx.report ? at.str() : std::string(), j.get<std::string>(),
               std::move(expected), std::move(assign)};
  // With a queue the lookup is put off, so assets may name others that load later. Without one it
  // happens at once, in the context's database or else the main one.
  if (ctx.asset_fixups) {
    ctx.asset_fixups->push_back(std::move(f));
    return;
  }
  const AssetDatabase& db = ctx.assets ? *ctx.assets : AssetDatabase::Main();
  if (!ResolveAssetFixup(db, f)) ctx.Error(at, "no " + f.expected + " named \"" + f.name + "\"");
}

Json AssetNameJson(const Asset* asset, const WriteContext& ctx) {
  if (!asset) return nullptr;
  if (ctx.assets) {
    // Compares by address, not just by name: an asset the database does not hold is written as
    // null even if it shares a name with one that it does.
    const auto& held = ctx.assets->Candidates(asset->name);
    if (std::find(held.begin(), held.end(), asset) == held.end()) return nullptr;
  }
  return asset->name;
}

// Returns a new object with its fields still unread, or null after reporting why. A registered
// type without a create function counts as abstract.
std::unique_ptr<Reflected> CreateByType(const Json& j, ReadContext& ctx, const JsonPath& at) {
  if (!j.is_object()) {
    ctx.Error(at, "expected an object, got " + DescribeJson(j));
    return nullptr;
  }
  auto it = j.find("type");
  if (it == j.end() || !it->is_string()) {
    ctx.Error(at, "missing \"type\"");
    return nullptr;
  }
  const std::string& type = it->get_ref<const std::string&>();
  const TypeRegistry::Entry* entry = TypeRegistry::Find(type);
  if (!entry) {
    ctx.Error(JsonPath(at, "type"), "unknown type \"" + type + "\"");
    return nullptr;
  }
  if (!entry->create) {
    ctx.Error(JsonPath(at, "type"), "\"" + type + "\" is abstract and cannot be created");
    return nullptr;
  }
  return entry->create();
}

}  // namespace detail

void ResolveObjectFixups(std::vector<ObjectFixup>& fixups, LoadReport* report) {
  for (auto& f : fixups) {
    GameObject* target = nullptr;
    // A root takes precedence over a scene, and an empty path or "." means the root itself. With
    // neither set, the target stays null and is reported as not found.
    if (f.root) {
      target = (f.path.empty() || f.path == ".") ? f.root : f.root->FindChild(f.path);
    } else if (f.scene) {
      target = f.scene->Find(f.path);
    }
    if (!target) {
      if (report) report->Error(f.file, f.pointer, "no object at path \"" + f.path + "\"");
      continue;
    }
    // The callback returns false when the object was found but lacks what the field expects, such
    // as a component.
    if (!f.assign(target) && report)
      report->Error(f.file, f.pointer, "object \"" + f.path + "\" has no " + f.expected);
  }
  // Emptied so that a second call does not assign the same references again.
  fixups.clear();
}

void Serde<Vec2>::Read(const Json& j, Vec2& v, ReadContext& ctx, const JsonPath& at) {
  float f[2];
  size_t n;
  if (detail::ReadFloats(j, f, 2, 2, ctx, at, n)) v = Vec2(f[0], f[1]);
}

void Serde<Vec3>::Read(const Json& j, Vec3& v, ReadContext& ctx, const JsonPath& at) {
  float f[3];
  size_t n;
  if (detail::ReadFloats(j, f, 3, 3, ctx, at, n)) v = Vec3(f[0], f[1], f[2]);
}

void Serde<Vec4>::Read(const Json& j, Vec4& v, ReadContext& ctx, const JsonPath& at) {
  float f[4];
  size_t n;
  if (detail::ReadFloats(j, f, 4, 4, ctx, at, n)) v = Vec4(f[0], f[1], f[2], f[3]);
}

void Serde<Quat>::Read(const Json& j, Quat& v, ReadContext& ctx, const JsonPath& at) {
  float f[4];
  size_t n;
  if (!detail::ReadFloats(j, f, 3, 4, ctx, at, n)) return;
  // Three numbers are Euler angles, four are a quaternion stored x, y, z, w, whereas the
  // constructor takes w first. Normalizing allows for rounded input: [0, 0, 0, 2] becomes the
  // identity.
  v = n == 3 ? Euler(f[0], f[1], f[2]) : glm::normalize(Quat(f[3], f[0], f[1], f[2]));
}

void Serde<Color>::Read(const Json& j, Color& v, ReadContext& ctx, const JsonPath& at) {
  if (j.is_string()) {
    if (!Color::FromHex(j.get<std::string>(), v))
      ctx.Error(at, "expected a colour like \"#88cc44\", got " + DescribeJson(j));
    return;
  }
  // Prefilled with ones so that a list of three numbers leaves the fourth component at 1.
  float f[4] = {1.f, 1.f, 1.f, 1.f};
  size_t n;
  if (detail::ReadFloats(j, f, 3, 4, ctx, at, n)) v = Color{f[0], f[1], f[2], f[3]};
}

}  // namespace engine
