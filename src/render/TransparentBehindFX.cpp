#include "render/TransparentBehindFX.h"

#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "player/TheCamera.h"
#include "render/MaterialTool.h"
#include "world/Selectable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TransparentBehindFX)

void TransparentBehindFX::Awake() {
  see_list_.Join(this);
  select = GetComponent<Selectable>();
  renders.clear();
  materials.clear();
  materials_transparent.clear();
  copies_.clear();
  slot_counts_.clear();
  // Hidden parts too: they fade along once shown.
  for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true)) {
    renders.emplace_back(r);
    slot_counts_.push_back(r->materials.size());
    for (engine::Material* shared : r->materials) {
      if (!MaterialTool::HasColor(shared)) {
        // Kept empty so that entries stay aligned with the slots.
        materials.push_back(nullptr);
        materials_transparent.push_back(nullptr);
        continue;
      }
      // Opaque, the object keeps drawing with the shared material: a copy
      // would look the same but take every occluder out of its batch.
      materials.push_back(shared);
      copies_.push_back(shared->Clone());
      engine::Material* clear = copies_.back().get();
      engine::Color c = clear->color();
      c.a *= opacity;
      clear->SetColor(c);
      MaterialTool::ChangeRenderMode(clear, BlendMode::Fade);
      materials_transparent.push_back(clear);
    }
  }
  MakeShadowTwins();
}

void TransparentBehindFX::MakeShadowTwins() {
  shadow_twins_.clear();
  if (shadow_layer < 0 || shadow_layer > 31) return;
  for (const auto& ref : renders) {
    engine::MeshRenderer* r = ref.get();
    if (!r || !r->cast_shadows || !r->GetMesh()) continue;
    // A child at the renderer's own place: it follows the model as it moves.
    engine::GameObject* twin = scene()->CreateObject("ShadowTwin", r->gameObject());
    twin->dont_save = true;  // made again when the effect starts
    twin->SetLayer(shadow_layer);
    twin->AddComponent<engine::MeshFilter>()->SetMesh(r->GetMesh());
    auto* tr = twin->AddComponent<engine::MeshRenderer>();
    tr->materials = r->materials;
    tr->receive_shadows = false;
    twin->SetActive(false);
    shadow_twins_.push_back({r, twin});
  }
}

void TransparentBehindFX::OnDestroy() { see_list_.Leave(); }

void TransparentBehindFX::Update() {
  if (select && !select->IsActive()) return;
  timer += engine::Time::delta_time;
  if (timer > refresh_rate) {
    timer = 0.f;
    Test();
  }
}

bool TransparentBehindFX::IsSeeThrough() const {
  const TheCamera* cam = TheCamera::Get();
  if (!cam) return false;
  const engine::Vec3 target = cam->GetTargetPos();
  const engine::Vec3 facing = cam->GetFacingFront();
  const engine::Vec3 to_object = transform()->position() - target;
  const float dist = engine::Magnitude(to_object);
  const engine::Vec3 dir = dist < 0.00001f ? engine::Vec3(0.f) : to_object / dist;
  if (!(dist < distance && glm::dot(facing, dir) < 0.f)) return false;
  if (width <= 0.f) return true;
  // Sideways from the line of sight, on the ground.
  const engine::Vec3 side = to_object - facing * glm::dot(to_object, facing);
  return engine::Magnitude(engine::Vec3(side.x, 0.f, side.z)) < width;
}

void TransparentBehindFX::Test() {
  if (!TheCamera::Get()) return;
  Apply(IsSeeThrough());
}

void TransparentBehindFX::Apply(bool see_through) {
  faded_ = see_through;
  for (const ShadowTwin& s : shadow_twins_) {
    engine::GameObject* t = s.twin.get();
    if (!t || t->active_self() == see_through) continue;
    // The model may have changed its mesh since (a variant picked as it woke).
    if (const engine::MeshRenderer* r = s.source.get())
      if (auto* f = t->GetComponent<engine::MeshFilter>()) f->SetMesh(r->GetMesh());
    t->SetActive(see_through);
  }
  const std::vector<engine::Material*>& source = see_through ? materials_transparent : materials;
  size_t index = 0;
  for (size_t k = 0; k < renders.size(); ++k) {
    engine::MeshRenderer* r = renders[k].get();
    if (!r) {
      index += slot_counts_[k];  // gone: the later renderers keep their entries
      continue;
    }
    for (engine::Material*& slot : r->materials) {
      const size_t i = index++;
      if (i >= materials.size() || i >= materials_transparent.size()) continue;
      engine::Material* wanted = source[i];
      if (wanted && wanted != slot) slot = wanted;
    }
  }
}

}  // namespace Kestrin
