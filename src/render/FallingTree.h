#pragma once
// A felled tree does not vanish: when its Destructible dies, its model tips
// over away from the player who felled it (ease-in, about 1.2 s), throws up
// dust and leaves where it lands, and sinks away; the logs it dropped show
// only as it lands. Give the Destructible a destroy_delay longer than the
// fall and the sinking together, so the object outlives the animation.
//
//   {"type": "FallingTree", "model": "Model", "land_fx": "fx_tree_land"}

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class Template;
}

namespace Kestrin {

class FallingTree : public engine::Component {
  KESTRIN_REFLECT(FallingTree)

 public:
  engine::Ref<engine::GameObject> model;
  float fall_time = 1.2f;
  float sink_time = 0.5f;
  float height = 5.f;            // where along its length the crown lands, for the effect
  float loot_radius = 2.f;       // dropped items this close wait for the landing
  const engine::Template* land_fx = nullptr;

  template <class V>
  void Fields(V& v) {
    v("model", model);
    v("fall_time", fall_time);
    v("sink_time", sink_time);
    v("height", height);
    v("loot_radius", loot_radius);
    v("land_fx", land_fx);
  }

  // Runtime.
  bool falling = false;
  float fall_angle = 0.f;  // degrees from upright

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Starts the fall away from `from` (the nearest player when none).
  void Fell(const engine::Vec3* from = nullptr);

 private:
  engine::Routine FallRoutine(engine::Vec3 axis, engine::Vec3 dir);
  void ShowLoot();

  struct Held {
    engine::Ref<engine::GameObject> object;
    engine::Vec3 scale;
  };
  std::vector<Held> held_;
  engine::Quat model_rot_ = engine::QuatIdentity();
};

}  // namespace Kestrin
