/*
 * Finds the UniqueID values in a scene's JSON, with a pointer to where each is or would be
 * written, then reports or repairs empty and shared ones. CollectFrom walks the object list
 * through SceneNodeUIDs, which calls TemplateSites for nodes that instance a template and applies
 * the node's overrides to what it finds. Reporting and fixing rely on this same walk, so they
 * agree on which places are at fault. FixSceneUIDs edits the document in memory and leaves saving
 * it to the caller.
 */
#include "core/SceneUIDs.h"

#include <unordered_map>
#include <unordered_set>

#include "core/UniqueID.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/JsonText.h"
#include "engine/content/SceneAsset.h"
#include "engine/content/Template.h"

namespace Kestrin {

namespace {
using engine::JsonPointerAppend;

// Deeper instance chains than this are cycles (the loader reports those).
constexpr int kMaxTemplateDepth = 16;

// A UniqueID inside a template, as an instance of it sees it.
struct Site {
  std::string path;  // object path from the instance's root ("" is the root)
  std::string key;   // "UniqueID", or "UniqueID#2" for the second on one object
  std::string uid;   // the template's own value
};

// Gives an empty string alike for a non-object, a missing key and a value that is not a string, so
// callers need no separate type checks.
template <class J>
std::string StringMember(const J& obj, const char* key) {
  if (!obj.is_object()) return {};
  auto it = obj.find(key);
  return it != obj.end() && it->is_string() ? it->template get<std::string>() : std::string();
}

// The pointer returned leads into obj and lasts only as long as obj stays unchanged.
template <class J>
const J* Member(const J& obj, const std::string& key) {
  if (!obj.is_object()) return nullptr;
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

std::string JoinPath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  return b.empty() ? a : a + "/" + b;
}

template <class J>
const engine::Template* TemplateOf(const J& node, const engine::AssetDatabase& db) {
  const std::string name = StringMember(node, "template");
  return name.empty() ? nullptr : db.Find<engine::Template>(name);
}

// The name the object of a node gets: its own, its template's, or the default.
template <class J>
std::string NodeName(const J& node, const engine::AssetDatabase& db, int depth) {
  std::string name = StringMember(node, "name");
  if (!name.empty()) return name;
  // A template without a name may itself be based on another; the depth limit ends a cycle with
  // the default name.
  if (const engine::Template* t = TemplateOf(node, db); t && depth < kMaxTemplateDepth)
    return NodeName(t->node(), db, depth + 1);
  return "GameObject";
}

// The override of an instance that names the object at `path` ("." may stand for the root).
template <class J>
std::string OverrideKey(const J& node, const std::string& path) {
  // With no "." entry the root keeps its empty path, which becomes an empty token in the pointer:
  // overrides//UniqueID/unique_id.
  if (path.empty())
    if (const J* overrides = Member(node, std::string("overrides")); overrides && Member(*overrides, std::string(".")))
      return ".";
  return path;
}

template <class J>
std::string OverriddenUID(const J& node, const std::string& path, const std::string& key, const std::string& fallback) {
  const J* overrides = Member(node, std::string("overrides"));
  const J* target = overrides ? Member(*overrides, OverrideKey(node, path)) : nullptr;
  const J* component = target ? Member(*target, key) : nullptr;
  const J* uid = component ? Member(*component, std::string("unique_id")) : nullptr;
  // A missing override keeps the template's value, but an override that is not a string counts as
  // empty rather than falling back.
  if (!uid) return fallback;
  return uid->is_string() ? uid->template get<std::string>() : std::string();
}

std::string KeyFor(int nth) { return nth == 1 ? "UniqueID" : "UniqueID#" + std::to_string(nth); }

// The UniqueIDs under a node of a template, with the paths an instance of
// the template names them by in its overrides.
void TemplateSites(const nlohmann::json& node, const std::string& path, const engine::AssetDatabase& db, int depth,
                   std::unordered_map<std::string, int>& per_object, std::vector<Site>& out) {
  if (!node.is_object() || depth > kMaxTemplateDepth) return;
  if (const engine::Template* t = TemplateOf(node, db)) {
    std::vector<Site> inner;
    // The inner walk starts at an empty path with its own counts, because overrides name objects
    // relative to the root of the instanced template.
    std::unordered_map<std::string, int> inner_count;
    TemplateSites(t->node(), "", db, depth + 1, inner_count, inner);
    for (const Site& s : inner) {
      const std::string full = JoinPath(path, s.path);
      // Inherited sites are counted first, so a UniqueID the node adds to a root that already has
      // one becomes UniqueID#2, the key an outer instance's overrides use for it.
      ++per_object[full];
      out.push_back({full, s.key, OverriddenUID(node, s.path, s.key, s.uid)});
    }
  }
  if (const nlohmann::json* list = Member(node, std::string("components")); list && list->is_array())
    for (const nlohmann::json& c : *list)
      if (StringMember(c, "type") == UniqueID::kTypeName)
        out.push_back({path, KeyFor(++per_object[path]), StringMember(c, "unique_id")});
  if (const nlohmann::json* children = Member(node, std::string("children")); children && children->is_array())
    for (const nlohmann::json& child : *children)
      TemplateSites(child, JoinPath(path, NodeName(child, db, depth)), db, depth + 1, per_object, out);
}

// Every uid of a scene node and its children, with the pointer where it is written.
template <class J>
void SceneNodeUIDs(const J& node, const std::string& pointer, const std::string& object,
                   const engine::AssetDatabase& db, int depth, std::vector<SceneUID>& out) {
  // Plain child nesting is bounded by the JSON depth limit and not by kMaxTemplateDepth, as a
  // deeply nested scene is no sign of a cycle.
  if (!node.is_object() || static_cast<size_t>(depth) > engine::JsonTextLimits{}.max_depth) return;
  if (const engine::Template* t = TemplateOf(node, db)) {
    std::vector<Site> inner;
    std::unordered_map<std::string, int> count;
    TemplateSites(t->node(), "", db, 1, count, inner);
    const std::string overrides = JsonPointerAppend(pointer, "overrides");
    for (const Site& s : inner) {
      // An inherited uid is addressed in this node's overrides even when no override exists yet.
      // Writing there gives the instance its own uid and leaves the template and its other
      // instances alone.
      const std::string at = JsonPointerAppend(JsonPointerAppend(overrides, OverrideKey(node, s.path)), s.key);
      out.push_back({JsonPointerAppend(at, "unique_id"), JoinPath(object, s.path),
                     OverriddenUID(node, s.path, s.key, s.uid)});
    }
  }
  if (const J* list = Member(node, std::string("components")); list && list->is_array())
    for (size_t i = 0; i < list->size(); ++i)
      if (StringMember((*list)[i], "type") == UniqueID::kTypeName)
        out.push_back({JsonPointerAppend(JsonPointerAppend(JsonPointerAppend(pointer, "components"), i), "unique_id"),
                       object, StringMember((*list)[i], "unique_id")});
  if (const J* children = Member(node, std::string("children")); children && children->is_array())
    for (size_t i = 0; i < children->size(); ++i)
      SceneNodeUIDs((*children)[i], JsonPointerAppend(JsonPointerAppend(pointer, "children"), i),
                    JoinPath(object, NodeName((*children)[i], db, 0)), db, depth + 1, out);
}

template <class J>
std::vector<SceneUID> CollectFrom(const J& objects, const std::string& pointer, const engine::AssetDatabase& db) {
  std::vector<SceneUID> out;
  if (!objects.is_array()) return out;
  for (size_t i = 0; i < objects.size(); ++i)
    SceneNodeUIDs(objects[i], JsonPointerAppend(pointer, i), NodeName(objects[i], db, 0), db, 0, out);
  return out;
}
}  // namespace

std::vector<SceneUID> CollectSceneUIDs(const nlohmann::json& objects, const std::string& pointer,
                                       const engine::AssetDatabase& db) {
  return CollectFrom(objects, pointer, db);
}

void ReportSceneUIDs(const engine::SceneAsset& scene, const engine::AssetDatabase& db, engine::LoadReport& report) {
  // The map keeps pointers into sites, so sites must not grow or move while the map is in use.
  std::unordered_map<std::string, const SceneUID*> first;
  const std::vector<SceneUID> sites =
      CollectSceneUIDs(scene.objects(), JsonPointerAppend(scene.source_pointer, "objects"), db);
  for (const SceneUID& s : sites) {
    if (s.uid.empty()) {
      report.Warning(scene.source_file, s.pointer, "UID is empty on " + s.object + "; it will not be saved");
      continue;
    }
    // An existing entry is left alone by emplace: with three objects sharing a uid, the second and
    // third are each reported against the first.
    auto [it, fresh] = first.emplace(s.uid, &s);
    if (!fresh)
      report.Error(scene.source_file, s.pointer,
                   "\"" + s.object + "\" has the uid \"" + s.uid + "\" of \"" + it->second->object + "\" (" +
                       it->second->pointer + "); kestrin tool generate-uids gives each its own");
  }
}

namespace {
// Writes value at a JSON pointer, making the objects on the way. The library's
// own pointer access takes an empty token ("overrides//UniqueID", the root of
// an instance) under a missing member for an array index and throws.
void SetAtPointer(nlohmann::ordered_json& doc, const std::string& pointer, const std::string& value) {
  nlohmann::ordered_json* at = &doc;
  // Starting at 1 skips the leading slash, and <= lets a pointer that ends in a slash yield its
  // last, empty token. Inside a token ~1 stands for a slash and ~0 for a tilde.
  for (size_t pos = 1; pos <= pointer.size();) {
    size_t next = pointer.find('/', pos);
    if (next == std::string::npos) next = pointer.size();
    std::string token;
    for (size_t i = pos; i < next; ++i)
      if (pointer[i] == '~' && i + 1 < next) token += pointer[++i] == '1' ? '/' : '~';
      else token += pointer[i];
    // Array tokens must be indexes of existing elements, as they are in the pointers CollectFrom
    // builds; stoul throws on a token that does not start with a number.
    if (at->is_array())
      at = &(*at)[std::stoul(token)];
    else {
      // A missing member was created as null by the previous step and turns into an object here,
      // as does any other non-object value, whose content is lost.
      if (!at->is_object()) *at = nlohmann::ordered_json::object();
      at = &(*at)[token];
    }
    pos = next + 1;
  }
  *at = value;
}
}  // namespace

bool FixSceneUIDs(nlohmann::ordered_json& doc, const engine::AssetDatabase& db, std::vector<std::string>& changes) {
  auto objects = doc.find("objects");
  if (objects == doc.end()) return false;
  // Collected before any edit. The writes below add or replace members but neither remove nor
  // reorder array elements, so the pointers stay right.
  const std::vector<SceneUID> sites = CollectFrom(*objects, "/objects", db);
  std::unordered_set<std::string> taken;
  // Starting with the uids of all collected sites keeps a new one from clashing with an object
  // further down. The seen set holds those already claimed: for the uids a, a and an empty one,
  // the first object keeps a and the other two get new values.
  for (const SceneUID& s : sites) taken.insert(s.uid);
  std::unordered_set<std::string> seen;
  bool changed = false;
  for (const SceneUID& s : sites) {
    if (!s.uid.empty() && seen.insert(s.uid).second) continue;
    std::string uid;
    do uid = UniqueID::GenerateUniqueID(11, 17);
    while (uid.empty() || taken.count(uid) > 0);
    taken.insert(uid);
    seen.insert(uid);
    SetAtPointer(doc, s.pointer, uid);
    changes.push_back(s.pointer + ": " + s.object + ": " +
                      (s.uid.empty() ? "had no uid" : "shared the uid \"" + s.uid + "\"") + ", now \"" + uid + "\"");
    changed = true;
  }
  return changed;
}

}  // namespace Kestrin
