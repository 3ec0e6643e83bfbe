#pragma once
// The ears of the scene: sources placed in the world are heard from the
// first enabled listener. `volume` scales everything that plays (the
// master volume).

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Component {
  KESTRIN_REFLECT(AudioListener)

 public:
  static inline float volume = 1.f;  // 0..1, for every source
  static inline bool pause = false;  // freezes every source while true

  template <class V>
  void Fields(V&) {}

  ~AudioListener() override;
  void OnEnable() override;
  void OnDisable() override;

  // The listener sources are heard from, or null.
  static AudioListener* Current();

 private:
  static inline std::vector<AudioListener*> enabled_;
};

}  // namespace engine
