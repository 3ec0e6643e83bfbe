/*
 * Turns live objects back into scene-file JSON, keeping template instances small. WriteNode is the
 * centre: it tries WriteInstance for an object with a source template and falls back to WriteFull,
 * and both come back to WriteNode for nested children. WriteInstance gets an untouched copy of the
 * template from Reference and lets Diff walk the two trees together. The copies live in the
 * writer's own scratch scene and are reused for as long as the writer exists, while notes_ gathers
 * the fallbacks.
 */
#include "engine/content/SceneWriter.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/ObjectTree.h"
#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/core/Files.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

Json Vec(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Accepts null, so callers can filter lists without a check of their own.
bool Written(const GameObject* o) { return o && !o->dont_save && !o->IsDestroying(); }

// Keeps sibling order, which Diff relies on when it pairs children by index.
std::vector<const GameObject*> WrittenChildren(const GameObject* o) {
  std::vector<const GameObject*> out;
  for (const Transform* c : o->transform()->children())
    if (Written(c->gameObject())) out.push_back(c->gameObject());
  return out;
}

// The component's fields; object references as paths from `root` (the
// scene's roots when null), meshes and such made at run time as none: the
// component makes them again.
Json Fields(const Component* c, const GameObject* root, const AssetDatabase& db) {
  Json j = Json::object();
  WriteContext ctx;
  ctx.enums_as_names = true;
  ctx.ref_root = root;
  ctx.assets = &db;
  JsonWriter w(j, ctx);
  c->Write(w);
  return j;
}

// "Type", or "Type#n" for the n-th component of that type on the object.
std::string ComponentKey(const GameObject* o, size_t index) {
  const char* type = o->components()[index]->TypeName();
  int n = 0;
  // Counts components of the same type up to and including index. With types A, B, A, index 0
  // gives "A" and index 2 gives "A#2". The string_view makes this a comparison of text, not of
  // pointers.
  for (size_t i = 0; i <= index; ++i) n += std::string_view(o->components()[i]->TypeName()) == type;
  return n == 1 ? std::string(type) : std::string(type) + "#" + std::to_string(n);
}

// The node properties of o that differ from ref's.
void PoseAndFlags(const GameObject* o, const GameObject* ref, Json& out) {
  const Transform* t = o->transform();
  const Transform* r = ref->transform();
  if (o->active_self() != ref->active_self()) out["active"] = o->active_self();
  if (o->layer() != ref->layer()) out["layer"] = o->layer();
  if (t->local_position() != r->local_position()) out["position"] = Vec(t->local_position());
  // The four numbers are compared exactly, so q and -q count as different although they turn an
  // object the same way. They are written x, y, z, w, the order Serde<Quat>::Read expects of a
  // four-number list.
  const Quat q = t->local_rotation(), rq = r->local_rotation();
  if (q.x != rq.x || q.y != rq.y || q.z != rq.z || q.w != rq.w) out["rotation"] = Json::array({q.x, q.y, q.z, q.w});
  if (t->local_scale() != r->local_scale()) out["scale"] = Vec(t->local_scale());
}

}  // namespace

SceneWriter::SceneWriter(const AssetDatabase& db) : db_(db) {}
SceneWriter::~SceneWriter() = default;

// Builds one copy per template and caches it by the template's address, so a template must stay
// alive and unchanged while this writer is in use.
const GameObject* SceneWriter::Reference(const Template& t) {
  auto it = refs_.find(&t);
  if (it != refs_.end()) return it->second;
  if (!scratch_) scratch_ = std::make_unique<Scene>("scene-writer");
  // Built and never woken, as validation does: a copy exactly as authored.
  TreeBuilder builder(*scratch_, db_, nullptr, false);
  GameObject* root = builder.BuildTemplate(t, nullptr);
  builder.Finish(false);
  refs_[&t] = root;
  return root;
}

// Leaves out whatever equals the defaults: active, layer 0, zero position, identity rotation,
// scale one. References are written from the scene's roots because Fields gets a null root.
Json SceneWriter::WriteFull(const GameObject* obj, bool children) {
  Json n = Json::object();
  n["name"] = obj->name;
  if (!obj->active_self()) n["active"] = false;
  if (obj->layer() != 0) n["layer"] = obj->layer();
  const Transform* t = obj->transform();
  if (t->local_position() != vec3::zero) n["position"] = Vec(t->local_position());
  const Quat q = t->local_rotation();
  if (q.x != 0.f || q.y != 0.f || q.z != 0.f || q.w != 1.f) n["rotation"] = Json::array({q.x, q.y, q.z, q.w});
  if (t->local_scale() != vec3::one) n["scale"] = Vec(t->local_scale());
  if (!obj->components().empty()) {
    Json comps = Json::array();
    for (const auto& c : obj->components()) {
      Json cj = {{"type", c->TypeName()}};
      cj.update(Fields(c.get(), nullptr, db_));
      comps.push_back(std::move(cj));
    }
    n["components"] = std::move(comps);
  }
  if (children) {
    Json kids = Json::array();
    for (const GameObject* c : WrittenChildren(obj)) kids.push_back(WriteNode(c));
    if (!kids.empty()) n["children"] = std::move(kids);
  }
  return n;
}

// A failed WriteInstance may leave out half filled; it is dropped here and the object is written
// afresh in full, with a note for the caller.
Json SceneWriter::WriteNode(const GameObject* obj) {
  if (obj->source_template) {
    Json out;
    if (WriteInstance(obj, *obj->source_template, out)) return out;
    notes_.push_back("\"" + obj->name + "\" no longer matches its template \"" + obj->source_template->name +
                     "\": written in full");
  }
  return WriteFull(obj, true);
}

bool SceneWriter::WriteInstance(const GameObject* obj, const Template& t, Json& out) {
  const GameObject* ref = Reference(t);
  if (!ref) return false;
  out = Json::object();
  out["template"] = t.name;
  // The root may be renamed freely, so its name and pose go straight on the node. Diff skips them
  // for the root and compares them for the parts below it.
  if (obj->name != ref->name) out["name"] = obj->name;
  PoseAndFlags(obj, ref, out);
  Json overrides = Json::object();
  if (!Diff(obj, ref, "", overrides, &out, obj, ref)) return false;
  if (!overrides.empty()) out["overrides"] = std::move(overrides);
  return true;
}

// Walks an instance and a fresh copy of its template side by side. What an
// override can say (properties and fields of existing objects) goes into
// `overrides`; components and children added to the instance's root go into
// `root`; anything else (a removed or renamed part) cannot be said: false.
bool SceneWriter::Diff(const GameObject* inst, const GameObject* ref, const std::string& path, Json& overrides,
                       Json* root, const GameObject* inst_root, const GameObject* ref_root) {
  Json patch = Json::object();
  // A null root marks a part below the instance's root. Override paths find such parts by name, so
  // a renamed one cannot be expressed.
  if (!root) {
    if (inst->name != ref->name) return false;
    PoseAndFlags(inst, ref, patch);
  }
  const auto& ic = inst->components();
  const auto& rc = ref->components();
  // Components are paired by index: the template's come first, in the same order, and extras
  // follow. A missing or reordered one ends the attempt.
  if (ic.size() < rc.size()) return false;
  for (size_t i = 0; i < rc.size(); ++i) {
    // References inside the instance compare by their path from its root.
    if (std::string_view(ic[i]->TypeName()) != rc[i]->TypeName()) return false;
    // Paths from each tree's own root make equal internal references look equal: a link to the
    // child Leaves reads "Leaves" on both sides. The value saved comes from scene_paths instead,
    // for example "Oak/Leaves", since a scene file's paths start at the scene's roots.
    Json a = Fields(ic[i].get(), inst_root, db_);
    Json b = Fields(rc[i].get(), ref_root, db_);
    if (a == b) continue;
    Json scene_paths = Fields(ic[i].get(), nullptr, db_);
    Json changed = Json::object();
    for (auto it = a.begin(); it != a.end(); ++it)
      if (!b.contains(it.key()) || b[it.key()] != it.value()) changed[it.key()] = scene_paths[it.key()];
    if (!changed.empty()) patch[ComponentKey(inst, i)] = std::move(changed);
  }
  if (ic.size() > rc.size()) {
    if (!root) return false;
    // Indexing a missing key inserts null, which the next line turns into a list.
    Json& added = (*root)["components"];
    if (!added.is_array()) added = Json::array();
    for (size_t i = rc.size(); i < ic.size(); ++i) {
      Json cj = {{"type", ic[i]->TypeName()}};
      cj.update(Fields(ic[i].get(), nullptr, db_));
      added.push_back(std::move(cj));
    }
  }
  if (!patch.empty()) overrides[path] = std::move(patch);

  std::vector<const GameObject*> kids = WrittenChildren(inst);
  std::vector<const GameObject*> ref_kids;
  for (const Transform* c : ref->transform()->children()) ref_kids.push_back(c->gameObject());
  if (kids.size() < ref_kids.size()) return false;
  for (size_t i = 0; i < ref_kids.size(); ++i) {
    // Grows the override key level by level: "" with child Leaves gives "Leaves", and its child
    // Twig gives "Leaves/Twig".
    const std::string child_path = (path.empty() ? "" : path + "/") + ref_kids[i]->PathName();
    if (!Diff(kids[i], ref_kids[i], child_path, overrides, nullptr, inst_root, ref_root)) return false;
  }
  if (kids.size() > ref_kids.size()) {
    if (!root) return false;
    Json& added = (*root)["children"];
    if (!added.is_array()) added = Json::array();
    // Children past the template's own were added to the instance. Going through WriteNode lets an
    // added child be written as an instance of its own template.
    for (size_t i = ref_kids.size(); i < kids.size(); ++i) added.push_back(WriteNode(kids[i]));
  }
  return true;
}

Json SceneWriter::WriteScene(const std::string& name, const std::vector<const GameObject*>& roots) {
  Json objects = Json::array();
  for (const GameObject* r : roots)
    if (Written(r)) objects.push_back(WriteNode(r));
  return {{"kind", "Scene"}, {"name", name}, {"objects", std::move(objects)}};
}

// Copies the roots into a list of const pointers for the other overload, which does the filtering.
Json SceneWriter::WriteScene(const std::string& name, const Scene& scene) {
  std::vector<const GameObject*> roots(scene.roots().begin(), scene.roots().end());
  return WriteScene(name, roots);
}

bool SceneWriter::SaveFile(const std::filesystem::path& file, const Json& scene, std::string* error) {
  // Indents by one space per level, which keeps the file readable and line-based.
  return files::WriteFileAtomic(file, scene.dump(1) + "\n", error);
}

}  // namespace engine
