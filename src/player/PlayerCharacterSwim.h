#pragma once
// Swimming: water under the character (a collider of the water layers
// straight below it) slows it to swim_speed and lowers its model; the
// character's own layer passes through the water blockers, so that
// shorelines hold back everything but swimmers.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "player/PlayerLinks.h"

namespace engine {
class AudioClip;
class Template;
}  // namespace engine

namespace Kestrin {

class PlayerCharacter;

class PlayerCharacterSwim : public engine::Component, public PlayerSwimLink {
  KESTRIN_REFLECT(PlayerCharacterSwim)

 public:
  float swim_speed = 1.f;
  int water_layer = 1 << 4;            // mask of the layers that count as water
  int water_obstacle_layer = 1 << 14;  // mask of the layers swimmers pass through
  engine::Ref<engine::GameObject> swim_mesh_offset;  // the visible model, lowered while swimming
  float swim_offset_y = -1.f;
  bool swim_offset_camera = false;
  const engine::Template* swim_start_fx = nullptr;
  const engine::Template* swim_ongoing_fx = nullptr;
  engine::AudioClip* swim_start_audio = nullptr;

  template <class V>
  void Fields(V& v) {
    v("swim_speed", swim_speed);
    v("water_layer", water_layer);
    v("water_obstacle_layer", water_obstacle_layer);
    v("swim_mesh_offset", swim_mesh_offset);
    v("swim_offset_y", swim_offset_y);
    v("swim_offset_camera", swim_offset_camera);
    v("swim_start_fx", swim_start_fx);
    v("swim_ongoing_fx", swim_ongoing_fx);
    v("swim_start_audio", swim_start_audio);
  }

  PlayerCharacter* character = nullptr;
  bool is_swimming = false;
  engine::Vec3 swim_mesh_tpos{0.f};  // where the model's local position heads
  std::vector<int> cground_layers;   // of everything found under the character
  engine::Ref<engine::GameObject> swimming_fx;

  void StartSwim();
  void StopSwimming();
  bool IsSwimming() const override { return is_swimming; }
  float GetSwimSpeed() const override { return swim_speed; }

  void Awake() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool Active() const;
};

}  // namespace Kestrin
