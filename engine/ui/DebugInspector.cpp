/*
 * Draws the debug windows with ImGui and offers the same component data as JSON. Draw shows the
 * frame statistics, then the object tree on the left and the selected object on the right, then
 * one window per InspectorSection. A click in DrawNode stores the object in g_selected, which
 * DrawSelected reads later in the same frame. Component fields pass through DescribeComponent and
 * are drawn recursively by DrawJson, so the window needs no code for each component type.
 */
#include "engine/ui/DebugInspector.h"

#include <imgui.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/content/Serialize.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/ui/FrameTimer.h"
#include "engine/ui/InspectorSection.h"
#include "engine/ui/UIContext.h"

namespace engine {

namespace {

Ref<GameObject> g_selected;

void DrawJson(const std::string& key, const Json& j) {
  if (j.is_object() || j.is_array()) {
    const std::string label = key + (j.is_array() ? " [" + std::to_string(j.size()) + "]" : "");
    // The key alone is the ImGui id and the label is only shown, so an array keeps its open state
    // when its size, and with it the label, changes.
    if (ImGui::TreeNode(key.c_str(), "%s", label.c_str())) {
      if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) DrawJson(it.key(), it.value());
      else
        for (size_t i = 0; i < j.size(); ++i) DrawJson(std::to_string(i), j[i]);
      // TreePop belongs only to a node that returned open; an unmatched call would upset ImGui's
      // id stack.
      ImGui::TreePop();
    }
    return;
  }
  // Saved text may hold bytes that are not UTF-8; show them replaced rather than fail.
  ImGui::Text("%s: %s", key.c_str(), j.dump(-1, ' ', false, Json::error_handler_t::replace).c_str());
}

void DrawNode(GameObject* obj) {
  // With OpenOnArrow a click on the name selects without unfolding the node.
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  // A leaf has no arrow but still reports open, so the TreePop below stays matched.
  if (obj->transform()->child_count() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
  if (g_selected.get() == obj) flags |= ImGuiTreeNodeFlags_Selected;
  if (!obj->IsActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
  // The object's address is the id, so siblings with the same name do not share their open state.
  const bool open = ImGui::TreeNodeEx(static_cast<void*>(obj), flags, "%s", obj->name.c_str());
  if (!obj->IsActiveInHierarchy()) ImGui::PopStyleColor();
  // IsItemClicked refers to the last item drawn, so this must come before the children are drawn.
  if (ImGui::IsItemClicked()) g_selected = obj;
  if (open) {
    for (Transform* child : obj->transform()->children()) DrawNode(child->gameObject());
    ImGui::TreePop();
  }
}

void DrawSelected() {
  GameObject* obj = g_selected.get();
  if (!obj) {
    ImGui::TextUnformatted("Select an object.");
    return;
  }
  // This is the object's own flag, whereas the tree greys by the whole hierarchy: a ticked object
  // under an inactive parent is still grey.
  bool active = obj->active_self();
  if (ImGui::Checkbox(obj->name.c_str(), &active)) obj->SetActive(active);
  ImGui::Text("layer %d", obj->layer());
  const Transform* t = obj->transform();
  ImGui::Text("position %s", ToString(t->position()).c_str());
  ImGui::Text("rotation %s", ToString(t->euler_angles()).c_str());
  ImGui::Text("scale %s", ToString(t->local_scale()).c_str());
  int index = 0;
  for (const auto& c : obj->components()) {
    // Two components of the same type have the same header text; the index keeps their ids apart.
    ImGui::PushID(index++);
    std::string header = std::string(c->TypeName()) + (c->enabled() ? "" : " (disabled)");
    if (ImGui::CollapsingHeader(header.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      // Fields are read again each frame, but only for headers that are open.
      Json fields = DebugInspector::DescribeComponent(*c);
      if (fields.empty()) ImGui::TextDisabled("no fields");
      for (auto it = fields.begin(); it != fields.end(); ++it) DrawJson(it.key(), it.value());
    }
    ImGui::PopID();
  }
}

}  // namespace

void DebugInspector::Select(GameObject* obj) { g_selected = obj; }
GameObject* DebugInspector::selected() { return g_selected.get(); }

Json DebugInspector::DescribeComponent(const Component& component) {
  Json j = Json::object();
  WriteContext ctx;
  ctx.enums_as_names = true;
  ctx.ref_root = nullptr;
  JsonWriter w(j, ctx);
  component.Write(w);
  // What an animator is doing now, beside its settings.
  if (const auto* animator = dynamic_cast<const Animator*>(&component)) j["playing"] = animator->DebugState();
  return j;
}

Json DebugInspector::DescribeObject(const GameObject& obj) {
  Json j;
  j["name"] = obj.name;
  j["active"] = obj.active_self();
  j["layer"] = obj.layer();
  Json comps = Json::array();
  for (const auto& c : obj.components()) {
    Json e;
    e["type"] = c->TypeName();
    e["fields"] = DescribeComponent(*c);
    comps.push_back(std::move(e));
  }
  j["components"] = std::move(comps);
  Json children = Json::array();
  // Children are listed by name only; the description does not descend into them.
  for (const Transform* child : obj.transform()->children()) children.push_back(child->gameObject()->name);
  j["children"] = std::move(children);
  return j;
}

void DebugInspector::Draw(Scene* scene) {
  if (!UIContext::in_frame()) return;
  ImGui::SetNextWindowPos(ImVec2(10.f, 10.f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(560.f, 420.f), ImGuiCond_FirstUseEver);
  FrameTimer& timer = FrameTimer::Main();
  // Fed before Begin, so frames still count while the window is collapsed. Unscaled time keeps the
  // figures independent of the game's time scale.
  timer.Add(Time::unscaled_delta_time);
  if (ImGui::Begin("Inspector", &visible)) {
    // The last frame drawn: its pace and what it cost the renderer.
    const FrameStats& r = Renderer::Main().stats();
    ImGui::Text("%.0f FPS  %.1f ms a frame, worst %.1f ms", timer.fps(), timer.average_ms(), timer.worst_ms());
    ImGui::Text("%d draw calls (scene %d, shadows %d, UI %d), %llu triangles, %d visible", r.draw_calls,
                r.scene_draw_calls, r.shadow_draw_calls, r.gui_draw_calls, static_cast<unsigned long long>(r.triangles),
                r.visible_renderers);
    ImGui::Text("%s: %zu objects", scene ? scene->name().c_str() : "(no scene)", scene ? scene->object_count() : 0);
    ImGui::BeginChild("tree", ImVec2(ImGui::GetContentRegionAvail().x * 0.45f, 0.f), true);
    if (scene)
      for (GameObject* root : scene->roots())
        if (!root->IsDestroying()) DrawNode(root);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("details", ImVec2(0.f, 0.f), true);
    DrawSelected();
    ImGui::EndChild();
  }
  // ImGui wants End after every Begin, even one that returned false, so it stays outside the if.
  ImGui::End();

  if (!scene) return;
  // The main window starts at 10 and is 420 high, so sections begin just below it and each next
  // one opens 30 lower. FirstUseEver leaves windows the user has moved where they are.
  float top = 440.f;
  for (const InspectorSection* section : scene->GetSystems<InspectorSection>()) {
    ImGui::SetNextWindowPos(ImVec2(10.f, top), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(560.f, 260.f), ImGuiCond_FirstUseEver);
    top += 30.f;
    // Shares the visible flag with the main window, so closing a section clears it for the whole
    // inspector.
    if (ImGui::Begin(section->InspectorTitle().c_str(), &visible)) {
      const Json state = section->InspectorState();
      // Null shows the section's empty text, an object's entries are listed directly, and any
      // other value appears under the key "state".
      if (state.is_null())
        ImGui::TextUnformatted(section->InspectorEmptyText().c_str());
      else if (state.is_object())
        for (auto it = state.begin(); it != state.end(); ++it) DrawJson(it.key(), it.value());
      else
        DrawJson("state", state);
    }
    ImGui::End();
  }
}

}  // namespace engine
