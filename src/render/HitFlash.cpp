/*
 * Swaps the materials of all mesh renderers below the object for flash_material when a damage
 * event arrives, and puts them back after duration. The list saved_ holds the originals and also
 * marks a flash in progress, so it must be empty whenever the real materials are in place.
 */
#include "render/HitFlash.h"

#include "engine/content/Serialize.h"
#include "engine/render/MeshRenderer.h"
#include "player/PlayerCharacterCombat.h"
#include "world/Destructible.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(HitFlash)

void HitFlash::Start() {
  if (auto* d = GetComponent<Destructible>())
    d->onDamaged.Subscribe(this, [this] { Flash(); });
  else if (auto* combat = GetComponent<PlayerCharacterCombat>())
    combat->onDamaged.Subscribe(this, [this] { Flash(); });
}

void HitFlash::Flash() {
  if (!flash_material || !gameObject()->IsActiveInHierarchy()) return;
  if (routine_) StopRoutine(routine_);
  // A repeated hit only restarts the wait. Saving again here would record the flash material as
  // the original.
  if (saved_.empty())
    for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
      saved_.push_back({r, r->materials});
      for (engine::Material*& m : r->materials) m = flash_material;
    }
  routine_ = StartRoutine(FlashRoutine());
}

engine::Routine HitFlash::FlashRoutine() {
  co_await engine::WaitForSeconds(duration);
  // Cleared first, so a later Flash does not try to stop this finished routine.
  routine_ = 0;
  Restore();
}

void HitFlash::Restore() {
  for (Saved& s : saved_)
    if (engine::MeshRenderer* r = s.renderer.get()) r->materials = s.materials;
  saved_.clear();
}

void HitFlash::OnDisable() {
  routine_ = 0;
  Restore();
}

}  // namespace Kestrin
