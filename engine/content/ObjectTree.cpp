/*
 * Builds game objects in a scene from JSON nodes, expanding template instances as it meets them.
 * BuildNode makes a plain object or passes the node to BuildInstance, which builds the template,
 * lays the node's own values and overrides over it, and then adds extra components and children.
 * References between objects are gathered as fixups during the build, because their targets may
 * not exist yet, and are resolved later. A builder opens a build on the scene when constructed,
 * and Finish, called directly or by the destructor, ends it.
 */
#include "engine/content/ObjectTree.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Strings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Keys that belong to the node itself. AddContents does not warn about them, and ApplyOverrides
// takes a key outside this list for a component, so a new node key must be added here as well.
const std::initializer_list<std::string_view> kNodeKeys = {
    "name", "active", "layer", "position", "rotation", "scale", "components", "children", "template", "overrides"};

bool IsNodeKey(std::string_view key) {
  for (auto k : kNodeKeys)
    if (k == key) return true;
  return false;
}

// "Type" or "Type#2" (1-based among components of that type).
Component* FindComponentByKey(GameObject* obj, const std::string& key) {
  // "Light" means the first Light. "Light#2" splits at the '#' into the type "Light" and the
  // number 2, while "Light#0" and "Light#x" find nothing.
  std::string type = key;
  int wanted = 1;
  if (size_t hash = key.find('#'); hash != std::string::npos) {
    type = key.substr(0, hash);
    long long n = 0;
    if (!ParseInt(key.substr(hash + 1), n) || n < 1) return nullptr;
    wanted = static_cast<int>(n);
  }
  int seen = 0;
  // The count goes up only when the type matches, so components of other types in between do not
  // shift the number.
  for (const auto& c : obj->components())
    if (type == c->TypeName() && ++seen == wanted) return c.get();
  return nullptr;
}
}  // namespace

TreeBuilder::TreeBuilder(Scene& scene, const AssetDatabase& db, LoadReport* report, bool warn_unknown)
    : scene_(scene), db_(db), report_(report), outer_report_(report), warn_unknown_(warn_unknown) {
  scene_.BeginBuild();
}

TreeBuilder::~TreeBuilder() {
  // A builder that goes out of scope unfinished still resolves its references and wakes its
  // objects. To keep them asleep, call Finish(false) first.
  if (!finished_) Finish(true);
}

void TreeBuilder::ReportError(const std::string& file, const JsonPath& at, const std::string& message) {
  if (report_) report_->Error(file, at.str(), message);
}

void TreeBuilder::ReportWarning(const std::string& file, const JsonPath& at, const std::string& message) {
  if (report_) report_->Warning(file, at.str(), message);
}

void TreeBuilder::Finish(bool wake) {
  if (finished_) return;
  finished_ = true;
  // References are resolved before EndBuild, so objects that wake there already have them.
  ResolveObjectFixups(fixups_, report_);
  // Without EndBuild the scene never wakes these objects (validation).
  if (wake) scene_.EndBuild();
}

GameObject* TreeBuilder::BuildTemplate(const Template& t, GameObject* parent) {
  for (const Template* open : stack_)
    if (open == &t) return nullptr;  // reported by the instance that closes the loop
  // The stack holds the templates being expanded, outermost first. It serves to detect loops and
  // to tell a nested template from the outermost one, so every push needs the pop at the end.
  stack_.push_back(&t);
  // The template reported its own problems when it was loaded.
  LoadReport* outer = report_;
  // The outermost template still reports; one opened inside it builds silently. The saved pointer
  // is put back before returning, so the enclosing file goes on reporting.
  if (stack_.size() > 1) report_ = nullptr;
  // Marks where this template's own fixups begin. With 3 already waiting and 2 added by the build,
  // entries 3 and 4 are taken out and resolved here, and the first 3 stay for the enclosing file.
  size_t first_fixup = fixups_.size();
  std::string base = t.source_pointer;
  JsonPath at(base);
  // The file root starts out null, and the first object built from this template's node fills it
  // in.
  GameObject* obj = BuildNode(t.node(), t.source_file, at, parent, FileRoot{nullptr, false});
  if (obj) obj->source_template = &t;
  // Paths inside the template are complete now; resolve them against it.
  if (stack_.size() > 1) {
    std::vector<ObjectFixup> own(fixups_.begin() + static_cast<std::ptrdiff_t>(first_fixup), fixups_.end());
    fixups_.resize(first_fixup);
    ResolveObjectFixups(own, report_);
  }
  report_ = outer;
  stack_.pop_back();
  return obj;
}

GameObject* TreeBuilder::BuildSceneNode(const Json& node, const std::string& file, const std::string& pointer) {
  JsonPath at(pointer);
  return BuildNode(node, file, at, nullptr, FileRoot{nullptr, true});
}

// Returns null when the node yields no object; the caller then carries on with the node's
// siblings. The file root is passed by value, so setting it here reaches this node's descendants
// but not the caller.
GameObject* TreeBuilder::BuildNode(const Json& node, const std::string& file, const JsonPath& at,
                                   GameObject* parent, FileRoot fr) {
  if (!node.is_object()) {
    ReportError(file, at, "expected an object node, got " + DescribeJson(node));
    return nullptr;
  }
  if (node.contains("template")) return BuildInstance(node, file, at, parent, fr);

  std::string name = "GameObject";
  if (auto it = node.find("name"); it != node.end()) {
    if (it->is_string())
      name = it->get<std::string>();
    else
      ReportError(file, JsonPath(at, "name"), "expected a string, got " + DescribeJson(*it));
  }
  GameObject* obj = scene_.CreateObject(name, parent);
  // Only the topmost object of a template file becomes its root. Descendants receive a root that
  // is already set, and scene nodes never get one.
  if (!fr.is_scene && !fr.root) fr.root = obj;
  // The name was read above, so it is left out here; otherwise a bad one would be reported twice.
  ApplyNodeProperties(obj, node, file, at, false);

  AddContents(obj, node, file, at, fr);
  return obj;
}

// Expects a "template" member, which BuildNode has checked: reading a missing key from a const
// Json is undefined. The order matters too: overrides are looked up before this node's own
// children are added, so their paths reach only objects that came from the template.
GameObject* TreeBuilder::BuildInstance(const Json& node, const std::string& file, const JsonPath& at,
                                       GameObject* parent, FileRoot fr) {
  JsonPath template_at(at, "template");
  const Json& tname = node["template"];
  if (!tname.is_string()) {
    ReportError(file, template_at, "expected a template name, got " + DescribeJson(tname));
    return nullptr;
  }
  const Template* t = db_.Find<Template>(tname.get<std::string>());
  if (!t) {
    ReportError(file, template_at, "no Template named \"" + tname.get<std::string>() + "\"");
    return nullptr;
  }
  for (const Template* open : stack_) {
    if (open == t) {
      // Goes to the outer report because report_ is null inside a nested template, and a loop may
      // first show there. If A contains B and B contains A, the error is raised while B is being
      // built.
      if (outer_report_) outer_report_->Error(file, template_at.str(), "template \"" + t->name + "\" contains itself");
      return nullptr;
    }
  }
  GameObject* obj = BuildTemplate(*t, parent);
  if (!obj) return nullptr;
  // When a template's top node is itself an instance, the object it produced serves as the root of
  // the enclosing file as well.
  if (!fr.is_scene && !fr.root) fr.root = obj;
  ApplyNodeProperties(obj, node, file, at, true);
  if (auto it = node.find("overrides"); it != node.end()) ApplyOverrides(obj, *it, file, JsonPath(at, "overrides"), fr);
  AddContents(obj, node, file, at, fr);
  return obj;
}

void TreeBuilder::AddContents(GameObject* obj, const Json& node, const std::string& file, const JsonPath& at,
                              FileRoot fr) {
  if (auto it = node.find("components"); it != node.end())
    AddComponents(obj, *it, file, JsonPath(at, "components"), fr);
  if (auto it = node.find("children"); it != node.end()) {
    JsonPath children_at(at, "children");
    // The index counts every entry, including those that fail to build, so reported paths match
    // the file.
    if (it->is_array())
      for (size_t i = 0; i < it->size(); ++i) BuildNode((*it)[i], file, JsonPath(children_at, i), obj, fr);
    else
      ReportError(file, children_at, "expected a list of nodes, got " + DescribeJson(*it));
  }
  if (warn_unknown_ && report_) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      // Keys starting with "$" or "//" are let through, which leaves room for notes in content
      // files.
      if (IsNodeKey(key) || StartsWith(key, "$") || StartsWith(key, "//")) continue;
      ReportWarning(file, JsonPath(at, key), "unknown field \"" + key + "\"");
    }
  }
}

// Changes only what the node mentions, so an instance or override can state just its differences
// from the template.
void TreeBuilder::ApplyNodeProperties(GameObject* obj, const Json& node, const std::string& file,
                                      const JsonPath& at, bool allow_name) {
  ReadContext ctx;
  ctx.report = report_;
  ctx.file = file;
  if (allow_name) {
    if (auto it = node.find("name"); it != node.end()) {
      std::string name = obj->name;
      Serde<std::string>::Read(*it, name, ctx, JsonPath(at, "name"));
      obj->name = name;
    }
  }
  if (auto it = node.find("active"); it != node.end()) {
    bool active = true;
    Serde<bool>::Read(*it, active, ctx, JsonPath(at, "active"));
    obj->SetActive(active);
  }
  if (auto it = node.find("layer"); it != node.end()) {
    int layer = obj->layer();
    JsonPath layer_at(at, "layer");
    Serde<int>::Read(*it, layer, ctx, layer_at);
    if (layer < 0 || layer > 31) ctx.Error(layer_at, "layers go from 0 to 31");
    obj->SetLayer(layer);
  }
  Transform* t = obj->transform();
  if (auto it = node.find("position"); it != node.end()) {
    // Reading starts from the current value, and the setter is called with the result, so the
    // transform is never written to directly.
    Vec3 p = t->local_position();
    Serde<Vec3>::Read(*it, p, ctx, JsonPath(at, "position"));
    t->SetLocalPosition(p);
  }
  if (auto it = node.find("rotation"); it != node.end()) {
    Quat q = t->local_rotation();
    Serde<Quat>::Read(*it, q, ctx, JsonPath(at, "rotation"));
    t->SetLocalRotation(q);
  }
  if (auto it = node.find("scale"); it != node.end()) {
    Vec3 s = t->local_scale();
    JsonPath scale_at(at, "scale");
    // A single number scales all axes alike: 2 gives (2, 2, 2).
    if (it->is_number()) {
      float f = s.x;
      Serde<float>::Read(*it, f, ctx, scale_at);
      s = Vec3(f);
    } else {
      Serde<Vec3>::Read(*it, s, ctx, scale_at);
    }
    // A flat axis hides the object and gives its colliders no volume.
    if (s.x == 0.f || s.y == 0.f || s.z == 0.f) ctx.Warning(scale_at, "a scale of 0 flattens the object");
    t->SetLocalScale(s);
  }
}

void TreeBuilder::AddComponents(GameObject* obj, const Json& list, const std::string& file, const JsonPath& at,
                                FileRoot fr) {
  if (!list.is_array()) {
    ReportError(file, at, "expected a list of components, got " + DescribeJson(list));
    return;
  }
  ReadContext ctx;
  ctx.report = report_;
  ctx.file = file;
  for (size_t i = 0; i < list.size(); ++i) {
    JsonPath item(at, i);
    std::unique_ptr<Reflected> made = detail::CreateByType(list[i], ctx, item);
    if (!made) continue;
    auto* comp = dynamic_cast<Component*>(made.get());
    if (!comp) {
      ReportError(file, JsonPath(item, "type"), std::string("\"") + made->TypeName() + "\" is not a component");
      continue;
    }
    // Ownership passes from the Reflected pointer to a Component one only after the cast has
    // succeeded. Until then the first pointer still owns the object and frees it when the entry is
    // rejected.
    made.release();
    obj->AddComponent(std::unique_ptr<Component>(comp));
    // The component is attached before its fields are read. "type" is passed as reserved because
    // it chose the class and is not one of its fields.
    ReadComponent(comp, list[i], file, item, fr, {"type"});
  }
}

void TreeBuilder::ReadComponent(Component* c, const Json& fields, const std::string& file, const JsonPath& at,
                                FileRoot fr, std::initializer_list<std::string_view> reserved) {
  ReadContext ctx;
  ctx.report = report_;
  ctx.file = file;
  ctx.warn_unknown = warn_unknown_;
  ctx.assets = &db_;
  // References found while reading are queued here. Nested templates have taken out their own
  // entries by the time an instance's overrides are read, so those overrides' references stay with
  // the file that wrote them.
  ctx.object_fixups = &fixups_;
  // Null for scene files, which have no single root object; references in a template file get that
  // file's root.
  ctx.ref_root = fr.is_scene ? nullptr : fr.root;
  ctx.ref_scene = &scene_;
  JsonReader r(fields, at, ctx);
  c->Read(r);
  r.Finish(reserved);
}

void TreeBuilder::ApplyOverrides(GameObject* obj, const Json& overrides, const std::string& file,
                                 const JsonPath& at, FileRoot fr) {
  if (!overrides.is_object()) {
    ReportError(file, at, "expected an object of paths, got " + DescribeJson(overrides));
    return;
  }
  // nlohmann objects iterate in sorted key order, not in the order of the file, and each patch is
  // applied in full before the next path is looked up.
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    JsonPath path_at(at, it.key());
    const std::string& path = it.key();
    // An empty path or "." means the instance's root object.
    GameObject* target = (path.empty() || path == ".") ? obj : obj->FindChild(path);
    if (!target) {
      ReportError(file, path_at, "no object \"" + path + "\" in template instance \"" + obj->name + "\"");
      continue;
    }
    const Json& patch = it.value();
    if (!patch.is_object()) {
      ReportError(file, path_at, "expected an object, got " + DescribeJson(patch));
      continue;
    }
    ApplyNodeProperties(target, patch, file, path_at, true);
    for (auto p = patch.begin(); p != patch.end(); ++p) {
      const std::string& key = p.key();
      if (IsNodeKey(key) || StartsWith(key, "$") || StartsWith(key, "//")) continue;
      JsonPath comp_at(path_at, key);
      Component* c = FindComponentByKey(target, key);
      if (!c) {
        ReportError(file, comp_at, "no component \"" + key + "\" on \"" + target->name + "\"");
        continue;
      }
      if (!p.value().is_object()) {
        ReportError(file, comp_at, "expected an object of fields, got " + DescribeJson(p.value()));
        continue;
      }
      // Nothing is reserved here, since the component was chosen by the key and not by a "type"
      // member inside the patch.
      ReadComponent(c, p.value(), file, comp_at, fr, {});
    }
  }
}

}  // namespace engine
