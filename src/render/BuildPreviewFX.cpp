/*
 * Start builds a hidden child object from mesh and material; LateUpdate then shows, hides and
 * tints it from the state of the Buildable on the same object. Without a Buildable, mesh or
 * material there is no footprint, and LateUpdate does nothing.
 */
#include "render/BuildPreviewFX.h"

#include "engine/content/Serialize.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "world/Buildable.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(BuildPreviewFX)

void BuildPreviewFX::Start() {
  buildable_ = GetComponent<Buildable>();
  if (!buildable_ || !mesh || !material) return;
  engine::GameObject* go = scene()->CreateObject("Footprint", gameObject());
  // The small lift keeps the footprint from flickering against ground at the same height.
  go->transform()->SetLocalPosition(engine::Vec3(0.f, 0.02f, 0.f));
  go->transform()->SetLocalScale(scale);
  go->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
  auto* r = go->AddComponent<engine::MeshRenderer>();
  r->SetSharedMaterial(material);
  r->cast_shadows = false;
  r->receive_shadows = false;
  footprint_ = go;
  renderer_ = r;
  go->SetActive(false);
}

bool BuildPreviewFX::IsShown() const {
  const engine::GameObject* go = footprint_.get();
  return go && go->active_self();
}

void BuildPreviewFX::LateUpdate() {
  engine::GameObject* go = footprint_.get();
  if (!go || !buildable_) return;
  const bool show = buildable_->IsBuilding() && buildable_->visible_set;
  if (go->active_self() != show) go->SetActive(show);
  if (!show) return;
  // Buildable's own verdict, as it tinted the ghost this frame: red means no.
  const bool valid = buildable_->prev_color.g > 0.5f;
  // The colour is written only when the verdict changes. tinted_ covers the first time:
  // shown_valid_ starts false, so an invalid first verdict would otherwise count as already shown
  // and leave the material's own colour.
  if (tinted_ && valid == shown_valid_) return;
  tinted_ = true;
  shown_valid_ = valid;
  if (engine::MeshRenderer* r = renderer_.get())
    if (engine::Material* m = r->GetMaterialInstance(0)) m->SetColor(valid ? valid_color : invalid_color);
}

}  // namespace Kestrin
