#pragma once
// Plays an AudioClip. The mixer (AudioMixer) advances every playing source
// each frame, on the SDL device or on the null device that tests use, so
// is_playing, time and the play history behave the same everywhere.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioClip;

class AudioSource : public Component {
  KESTRIN_REFLECT(AudioSource)

 public:
  AudioClip* clip = nullptr;
  float volume = 1.f;        // 0..1
  float pitch = 1.f;         // playback speed
  bool loop = false;
  // 0 is the most important, 256 the least; when more sources play than the
  // mixer has voices, the least important are silenced (they keep running).
  int priority = 128;
  bool play_on_awake = true;  // plays when enabled
  bool mute = false;
  float spatial_blend = 0.f;  // 0: heard everywhere alike, 1: placed in the world
  float min_distance = 1.f;   // full volume up to here
  float max_distance = 50.f;  // silent from here

  template <class V>
  void Fields(V& v) {
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("priority", priority);
    v("play_on_awake", play_on_awake);
    v("mute", mute);
    v("spatial_blend", spatial_blend);
    v("min_distance", min_distance);
    v("max_distance", max_distance);
  }

  ~AudioSource() override;

  // Starts the clip from the beginning (restarting it when it plays).
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  // Plays a clip over whatever this source plays, without changing `clip`.
  void PlayOneShot(AudioClip* one_shot, float volume_scale = 1.f);

  bool is_playing() const { return playing_ || !one_shots_.empty(); }
  bool IsPlaying() const { return is_playing(); }
  bool is_paused() const { return paused_; }
  float time() const;  // seconds into the clip
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioMixer;
  struct OneShot {
    const AudioClip* clip;
    float volume;
    double position;
  };
  bool playing_ = false;
  bool paused_ = false;
  double position_ = 0.;  // samples into clip
  std::vector<OneShot> one_shots_;
};

}  // namespace engine
