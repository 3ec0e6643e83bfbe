#pragma once
// A creature (or the player) that is hit flashes: for a moment every mesh
// below it draws with the flash material, then its own materials come back.
// It listens to the Destructible on its object, or else to the player's
// combat.
//
//   {"type": "HitFlash", "flash_material": "fx_hit_flash", "duration": 0.12}

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace Kestrin {

class HitFlash : public engine::Component {
  KESTRIN_REFLECT(HitFlash)

 public:
  engine::Material* flash_material = nullptr;
  float duration = 0.12f;

  template <class V>
  void Fields(V& v) {
    v("flash_material", flash_material);
    v("duration", duration);
  }

  void Start() override;
  void OnDisable() override;

  // Flashes now (again from the start when already flashing).
  void Flash();
  bool IsFlashing() const { return !saved_.empty(); }

 private:
  engine::Routine FlashRoutine();
  void Restore();

  struct Saved {
    engine::Ref<engine::MeshRenderer> renderer;
    std::vector<engine::Material*> materials;
  };
  std::vector<Saved> saved_;
  engine::RoutineHandle routine_ = 0;
};

}  // namespace Kestrin
