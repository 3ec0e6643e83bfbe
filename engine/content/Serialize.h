#pragma once
// Reading and writing reflected fields as JSON. A reflected class lists its
// fields once, in a member template:
//
//   template <class V> void Fields(V& v) {
//     Base::Fields(v);
//     v("inventory_max", inventory_max);
//     v("container_data", container_data);   // ItemData*: an asset by name
//   }
//
// The same list serves content files, templates, scenes and saves. Values
// go through Serde<T>; specialise it for a new kind of value.

#include <cmath>
#include <concepts>
#include <limits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/EnumNames.h"
#include "engine/content/JsonFwd.h"
#include "engine/content/LoadReport.h"
#include "engine/content/Reflected.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine {

class Asset;
class AssetDatabase;
class Scene;

// ---- locations ---------------------------------------------------------------

// A JSON pointer built lazily from the stack of keys being read, so that
// reading costs no string work unless something is reported.
class JsonPath {
 public:
  explicit JsonPath(const std::string& base) : base_(&base) {}
  JsonPath(const JsonPath& parent, const char* key) : parent_(&parent), key_(key) {}
  JsonPath(const JsonPath& parent, const std::string& key) : parent_(&parent), skey_(&key) {}
  JsonPath(const JsonPath& parent, size_t index) : parent_(&parent), index_(index), is_index_(true) {}
  std::string str() const;

 private:
  const std::string* base_ = nullptr;
  const JsonPath* parent_ = nullptr;
  const char* key_ = nullptr;
  const std::string* skey_ = nullptr;
  size_t index_ = 0;
  bool is_index_ = false;
};

// ---- deferred references -----------------------------------------------------

struct AssetFixup {
  std::string file;
  std::string pointer;
  std::string name;
  std::string expected;                  // kind named in messages
  std::function<bool(Asset*)> assign;    // false when the asset is of another kind
};

struct ObjectFixup {
  std::string file;
  std::string pointer;
  std::string path;
  GameObject* root = nullptr;  // null: the path starts at the scene's root objects
  Scene* scene = nullptr;
  std::string expected;
  std::function<bool(GameObject*)> assign;  // false when the object lacks the component
};

// Finds the asset a fixup names; false when none of that kind exists.
bool ResolveAssetFixup(const AssetDatabase& db, const AssetFixup& fixup);
// Resolves object paths collected while building a tree; reports failures.
void ResolveObjectFixups(std::vector<ObjectFixup>& fixups, LoadReport* report);

struct ReadContext {
  LoadReport* report = nullptr;  // null: problems are dropped
  std::string file;
  bool warn_unknown = true;
  // Asset references resolve at once through `assets`, or are collected in
  // `asset_fixups` when the database is still loading.
  const AssetDatabase* assets = nullptr;
  std::vector<AssetFixup>* asset_fixups = nullptr;
  // Object references inside a tree being built.
  std::vector<ObjectFixup>* object_fixups = nullptr;
  GameObject* ref_root = nullptr;
  Scene* ref_scene = nullptr;

  void Error(const JsonPath& at, const std::string& message) const;
  void Warning(const JsonPath& at, const std::string& message) const;
};

struct WriteContext {
  bool enums_as_names = false;           // content files: names; saves: numbers
  const GameObject* ref_root = nullptr;  // object references are written relative to it
  // Set: an asset this database does not hold (one made at run time) is
  // written as none, since no file could name it.
  const AssetDatabase* assets = nullptr;
};

// ---- visitors ----------------------------------------------------------------

template <class T>
struct Serde;

class JsonReader {
 public:
  JsonReader(const Json& object, const JsonPath& path, ReadContext& ctx)
      : obj_(object), path_(path), ctx_(ctx) {}

  template <class T>
  JsonReader& operator()(const char* name, T& field) {
    if (!obj_.is_object()) return *this;
    auto it = obj_.find(name);
    if (it == obj_.end()) return *this;
    if (ctx_.warn_unknown) seen_.push_back(name);
    JsonPath at(path_, name);
    Serde<T>::Read(*it, field, ctx_, at);
    return *this;
  }

  // Warns about members no field took. Keys starting with '$' (tooling) or
  // "//" (comments) are always allowed.
  void Finish(std::initializer_list<std::string_view> reserved = {});

  const Json& json() const { return obj_; }
  const JsonPath& path() const { return path_; }
  ReadContext& ctx() { return ctx_; }

 private:
  const Json& obj_;
  const JsonPath& path_;
  ReadContext& ctx_;
  std::vector<std::string_view> seen_;
};

class JsonWriter {
 public:
  JsonWriter(Json& out, WriteContext& ctx) : out_(out), ctx_(ctx) {
    if (!out_.is_object()) out_ = Json::object();
  }
  template <class T>
  JsonWriter& operator()(const char* name, const T& field) {
    Serde<T>::Write(out_[name], field, ctx_);
    return *this;
  }
  Json& json() { return out_; }
  WriteContext& ctx() { return ctx_; }

 private:
  Json& out_;
  WriteContext& ctx_;
};

// Plain reflected structs: anything with a Fields member template.
template <class T>
concept HasFields = requires(T& t, JsonReader& r, JsonWriter& w) {
  t.Fields(r);
  t.Fields(w);
};

template <class T>
void ReadObject(const Json& j, T& v, ReadContext& ctx, const JsonPath& at,
                std::initializer_list<std::string_view> reserved = {}) {
  JsonReader r(j, at, ctx);
  v.Fields(r);
  r.Finish(reserved);
}

template <class T>
void WriteObject(Json& j, const T& v, WriteContext& ctx) {
  JsonWriter w(j, ctx);
  const_cast<T&>(v).Fields(w);
}

// Whole objects to and from JSON text trees, for saves and tools.
template <class T>
Json ToJson(const T& v, WriteContext ctx = {}) {
  Json j;
  Serde<T>::Write(j, v, ctx);
  return j;
}
template <class T>
bool FromJson(const Json& j, T& v, LoadReport* report = nullptr, bool warn_unknown = false) {
  ReadContext ctx;
  ctx.report = report;
  ctx.warn_unknown = warn_unknown;
  std::string base;
  JsonPath at(base);
  int before = report ? report->error_count() : 0;
  Serde<T>::Read(j, v, ctx, at);
  return !report || report->error_count() == before;
}

// ---- value kinds ---------------------------------------------------------------

std::string DescribeJson(const Json& j);  // "a string \"x\"", "an array"...

namespace detail {
template <class T>
bool FitsInteger(long long x) {
  if constexpr (std::is_signed_v<T>)
    return x >= static_cast<long long>(std::numeric_limits<T>::min()) &&
           x <= static_cast<long long>(std::numeric_limits<T>::max());
  else
    return x >= 0 && static_cast<unsigned long long>(x) <= std::numeric_limits<T>::max();
}
// Finite and within the range of T (a double past FLT_MAX becomes no float).
template <class T>
bool FitsFloat(double x) {
  return std::isfinite(x) && std::abs(x) <= static_cast<double>(std::numeric_limits<T>::max());
}
bool ReadInteger(const Json& j, long long& out, ReadContext& ctx, const JsonPath& at);
bool ReadFloat(const Json& j, double& out, ReadContext& ctx, const JsonPath& at);
bool ReadFloats(const Json& j, float* out, size_t min, size_t max, ReadContext& ctx, const JsonPath& at,
                size_t& count);
bool ReadEnum(const Json& j, long long& out, const EnumTable* table, ReadContext& ctx, const JsonPath& at);
void WriteEnum(Json& j, long long value, const EnumTable* table, const WriteContext& ctx);
// Object references: a path relative to the tree root.
void QueueObjectRef(const Json& j, ReadContext& ctx, const JsonPath& at, std::string expected,
                    std::function<bool(GameObject*)> assign);
Json PathOf(const GameObject* obj, const WriteContext& ctx);
void QueueAssetRef(const Json& j, ReadContext& ctx, const JsonPath& at, std::string expected,
                   std::function<bool(Asset*)> assign, std::function<void()> clear);
Json AssetNameJson(const Asset* asset, const WriteContext& ctx);  // the name, or null
std::unique_ptr<Reflected> CreateByType(const Json& j, ReadContext& ctx, const JsonPath& at);
}  // namespace detail

template <class T>
const char* KindName() {
  if constexpr (requires { T::kTypeName; })
    return T::kTypeName;
  else
    return "object";
}

template <>
struct Serde<bool> {
  static void Read(const Json& j, bool& v, ReadContext& ctx, const JsonPath& at) {
    if (j.is_boolean())
      v = j.get<bool>();
    else
      ctx.Error(at, "expected true or false, got " + DescribeJson(j));
  }
  static void Write(Json& j, bool v, WriteContext&) { j = v; }
};

template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Serde<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx, const JsonPath& at) {
    if (j.is_number_unsigned()) {  // fast path for saves
      const auto u = j.get<uint64_t>();
      if (u <= static_cast<uint64_t>(std::numeric_limits<T>::max())) {
        v = static_cast<T>(u);
        return;
      }
    } else if (j.is_number_integer() && std::is_signed_v<T>) {
      const auto i = j.get<int64_t>();
      if (i >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
          i <= static_cast<int64_t>(std::numeric_limits<T>::max())) {
        v = static_cast<T>(i);
        return;
      }
    }
    long long x;
    if (!detail::ReadInteger(j, x, ctx, at)) return;
    if (!detail::FitsInteger<T>(x)) {
      ctx.Error(at, "the number " + std::to_string(x) + " is out of range (" +
                        std::to_string(std::numeric_limits<T>::min()) + " to " +
                        std::to_string(std::numeric_limits<T>::max()) + ")");
      return;
    }
    v = static_cast<T>(x);
  }
  static void Write(Json& j, T v, WriteContext&) { j = v; }
};

template <std::floating_point T>
struct Serde<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx, const JsonPath& at) {
    double x;
    if (!detail::ReadFloat(j, x, ctx, at)) return;
    if (!detail::FitsFloat<T>(x)) {
      ctx.Error(at, "the number " + j.dump() + " is out of range for this field");
      return;
    }
    v = static_cast<T>(x);
  }
  static void Write(Json& j, T v, WriteContext&) { j = v; }
};

template <class T>
  requires std::is_enum_v<T>
struct Serde<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx, const JsonPath& at) {
    long long x;
    if (detail::ReadEnum(j, x, EnumTableOf<T>(), ctx, at)) v = static_cast<T>(x);
  }
  static void Write(Json& j, T v, WriteContext& ctx) {
    detail::WriteEnum(j, static_cast<long long>(v), EnumTableOf<T>(), ctx);
  }
};

template <>
struct Serde<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext& ctx, const JsonPath& at) {
    if (j.is_string())
      v = j.get_ref<const std::string&>();
    else
      ctx.Error(at, "expected a string, got " + DescribeJson(j));
  }
  static void Write(Json& j, const std::string& v, WriteContext&) { j = v; }
};

template <>
struct Serde<Json> {
  static void Read(const Json& j, Json& v, ReadContext&, const JsonPath&) { v = j; }
  static void Write(Json& j, const Json& v, WriteContext&) { j = v; }
};

template <>
struct Serde<Vec2> {
  static void Read(const Json& j, Vec2& v, ReadContext& ctx, const JsonPath& at);
  static void Write(Json& j, const Vec2& v, WriteContext&) { j = Json::array({v.x, v.y}); }
};
template <>
struct Serde<Vec3> {
  static void Read(const Json& j, Vec3& v, ReadContext& ctx, const JsonPath& at);
  static void Write(Json& j, const Vec3& v, WriteContext&) { j = Json::array({v.x, v.y, v.z}); }
};
template <>
struct Serde<Vec4> {
  static void Read(const Json& j, Vec4& v, ReadContext& ctx, const JsonPath& at);
  static void Write(Json& j, const Vec4& v, WriteContext&) { j = Json::array({v.x, v.y, v.z, v.w}); }
};
// [x, y, z, w], or three Euler angles in degrees.
template <>
struct Serde<Quat> {
  static void Read(const Json& j, Quat& v, ReadContext& ctx, const JsonPath& at);
  static void Write(Json& j, const Quat& v, WriteContext&) { j = Json::array({v.x, v.y, v.z, v.w}); }
};
// [r, g, b], [r, g, b, a] or "#rrggbb(aa)".
template <>
struct Serde<Color> {
  static void Read(const Json& j, Color& v, ReadContext& ctx, const JsonPath& at);
  static void Write(Json& j, const Color& v, WriteContext&) { j = Json::array({v.r, v.g, v.b, v.a}); }
};

template <class T, class A>
struct Serde<std::vector<T, A>> {
  static void Read(const Json& j, std::vector<T, A>& v, ReadContext& ctx, const JsonPath& at) {
    if (!j.is_array()) {
      ctx.Error(at, "expected a list, got " + DescribeJson(j));
      return;
    }
    // Sized first: deferred references point into the elements.
    v.clear();
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      JsonPath item(at, i);
      Serde<T>::Read(j[i], v[i], ctx, item);
    }
  }
  static void Write(Json& j, const std::vector<T, A>& v, WriteContext& ctx) {
    j = Json::array();
    for (const auto& e : v) {
      j.push_back(Json());
      Serde<T>::Write(j.back(), e, ctx);
    }
  }
};

// Absent or null reads as none.
template <class T>
struct Serde<std::optional<T>> {
  static void Read(const Json& j, std::optional<T>& v, ReadContext& ctx, const JsonPath& at) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    T x{};
    Serde<T>::Read(j, x, ctx, at);
    v = std::move(x);
  }
  static void Write(Json& j, const std::optional<T>& v, WriteContext& ctx) {
    if (v)
      Serde<T>::Write(j, *v, ctx);
    else
      j = nullptr;
  }
};

// Map keys are JSON member names: text as is, numbers and enumerations in
// decimal (enumeration names are accepted when reading).
template <class K>
struct MapKey;
template <>
struct MapKey<std::string> {
  static bool Parse(const std::string& s, std::string& k, ReadContext&, const JsonPath&) {
    k = s;
    return true;
  }
  static std::string Format(const std::string& k, const WriteContext&) { return k; }
};
template <class K>
  requires(std::is_integral_v<K> || std::is_enum_v<K>)
struct MapKey<K> {
  static bool Parse(const std::string& s, K& k, ReadContext& ctx, const JsonPath& at) {
    Json key = s;
    long long x = 0;
    if constexpr (std::is_enum_v<K>) {
      if (!detail::ReadEnum(key, x, EnumTableOf<K>(), ctx, at)) return false;
    } else {
      if (!detail::ReadInteger(key, x, ctx, at)) return false;
    }
    k = static_cast<K>(x);
    return true;
  }
  static std::string Format(const K& k, const WriteContext& ctx) {
    if constexpr (std::is_enum_v<K>) {
      if (ctx.enums_as_names)
        if (const char* n = EnumName(k)) return n;
    }
    return std::to_string(static_cast<long long>(k));
  }
};

template <class M>
struct MapSerde {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static void Read(const Json& j, M& m, ReadContext& ctx, const JsonPath& at) {
    if (!j.is_object()) {
      ctx.Error(at, "expected an object, got " + DescribeJson(j));
      return;
    }
    m.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      JsonPath item(at, it.key());
      K k{};
      if (!MapKey<K>::Parse(it.key(), k, ctx, item)) continue;
      Serde<V>::Read(it.value(), m[k], ctx, item);
    }
  }
  static void Write(Json& j, const M& m, WriteContext& ctx) {
    j = Json::object();
    for (const auto& [k, v] : m) Serde<V>::Write(j[MapKey<K>::Format(k, ctx)], v, ctx);
  }
};
template <class K, class V, class C, class A>
struct Serde<std::map<K, V, C, A>> : MapSerde<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Serde<std::unordered_map<K, V, H, E, A>> : MapSerde<std::unordered_map<K, V, H, E, A>> {};

// A pointer to an asset is written as the asset's name.
template <class T>
  requires std::is_base_of_v<Asset, std::remove_const_t<T>>
struct Serde<T*> {
  using U = std::remove_const_t<T>;
  static void Read(const Json& j, T*& v, ReadContext& ctx, const JsonPath& at) {
    T** slot = &v;
    detail::QueueAssetRef(
        j, ctx, at, KindName<U>(),
        [slot](Asset* a) {
          U* t = dynamic_cast<U*>(a);
          if (!t) return false;
          *slot = t;
          return true;
        },
        [slot] { *slot = nullptr; });
  }
  static void Write(Json& j, T* v, WriteContext& ctx) { j = detail::AssetNameJson(v, ctx); }
};

// Owned polymorphic value: {"type": "ClassName", ...fields}.
template <class T>
  requires std::is_base_of_v<Reflected, T>
struct Serde<std::unique_ptr<T>> {
  static void Read(const Json& j, std::unique_ptr<T>& v, ReadContext& ctx, const JsonPath& at) {
    if (j.is_null()) {
      v.reset();
      return;
    }
    std::unique_ptr<Reflected> made = detail::CreateByType(j, ctx, at);
    if (!made) return;
    T* t = dynamic_cast<T*>(made.get());
    if (!t) {
      ctx.Error(JsonPath(at, "type"), std::string("not a kind of ") + KindName<T>());
      return;
    }
    made.release();
    v.reset(t);
    JsonReader r(j, at, ctx);
    v->Read(r);
    r.Finish({"type"});
  }
  static void Write(Json& j, const std::unique_ptr<T>& v, WriteContext& ctx) {
    if (!v) {
      j = nullptr;
      return;
    }
    JsonWriter w(j, ctx);
    j["type"] = v->TypeName();
    v->Write(w);
  }
};

template <class T>
struct Serde<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, ReadContext& ctx, const JsonPath& at) {
    Ref<T>* slot = &v;
    detail::QueueObjectRef(j, ctx, at, KindName<T>(), [slot](GameObject* go) {
      if constexpr (std::is_same_v<T, GameObject>) {
        *slot = go;
        return true;
      } else {
        T* c = go->template GetComponent<T>();
        *slot = c;
        return c != nullptr;
      }
    });
  }
  static void Write(Json& j, const Ref<T>& v, WriteContext& ctx) {
    const GameObject* go = nullptr;
    if (T* p = v.get()) {
      if constexpr (std::is_same_v<T, GameObject>)
        go = p;
      else
        go = p->gameObject();
    }
    j = detail::PathOf(go, ctx);
  }
};

template <class T>
  requires(HasFields<T> && !std::is_pointer_v<T>)
struct Serde<T> {
  static void Read(const Json& j, T& v, ReadContext& ctx, const JsonPath& at) {
    if (!j.is_object()) {
      ctx.Error(at, "expected an object, got " + DescribeJson(j));
      return;
    }
    ReadObject(j, v, ctx, at);
  }
  static void Write(Json& j, const T& v, WriteContext& ctx) { WriteObject(j, v, ctx); }
};

}  // namespace engine
