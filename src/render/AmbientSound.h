#pragma once
// A looping sound of the world: a fire's crackle while its flames show, the
// rain while it rains. It plays its clip on an audio source of its object
// (placed in the world when `spatial`) at `volume` times the saved effects
// volume, while its object is active and, with `only_in_rain`, while the
// weather rains.

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace Kestrin {

class AmbientSound : public engine::Component {
  KESTRIN_REFLECT(AmbientSound)

 public:
  engine::AudioClip* clip = nullptr;
  float volume = 0.5f;
  bool spatial = true;
  float max_distance = 16.f;  // silent from here, when spatial
  bool only_in_rain = false;

  template <class V>
  void Fields(V& v) {
    v("clip", clip);
    v("volume", volume);
    v("spatial", spatial);
    v("max_distance", max_distance);
    v("only_in_rain", only_in_rain);
  }

  bool IsPlaying() const;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::AudioSource* source_ = nullptr;
};

}  // namespace Kestrin
