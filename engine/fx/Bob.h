#pragma once
// Floats its object gently up and down and turns it, so a thing lying on
// the ground catches the eye from the camera's distance. Put it on the
// model, not on the object that is picked up: only the looks move.
//
//   {"type": "Bob", "height": 0.06, "speed": 2.2, "spin": 25}

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class Bob : public Component {
  KESTRIN_REFLECT(Bob)

 public:
  float height = 0.06f;  // metres from the lowest to the highest point
  float speed = 2.2f;    // radians per second
  float spin = 25.f;     // degrees per second about the vertical
  // Farther than this from the camera the motion cannot be seen: it rests
  // where it is and looks again twice a second.
  float active_range = 50.f;

  template <class V>
  void Fields(V& v) {
    v("height", height);
    v("speed", speed);
    v("spin", spin);
    v("active_range", active_range);
  }

  void Awake() override;
  void Update() override;

 private:
  Vec3 base_{0.f};
  Quat base_rot_ = QuatIdentity();
  float phase_ = 0.f;
  float turned_ = 0.f;
  float check_timer_ = 0.f;  // until the next distance check
  bool resting_ = false;
};

}  // namespace engine
