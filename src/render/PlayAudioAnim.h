#pragma once
// Lets an animation clip or an authored event play a sound through a fixed
// channel of TheAudio.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
}

namespace Kestrin {

class PlayAudioAnim : public engine::Component {
  KESTRIN_REFLECT(PlayAudioAnim)

 public:
  std::string channel;
  float volume = 0.8f;

  template <class V>
  void Fields(V& v) {
    v("channel", channel);
    v("volume", volume);
  }

  void PlaySound(engine::AudioClip* clip);
  void PlayMusic(engine::AudioClip* clip);
  void SetChannel(const std::string& name) { channel = name; }
  void SetVolume(float vol) { volume = vol; }
};

}  // namespace Kestrin
