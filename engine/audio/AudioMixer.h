#pragma once
// Mixes every playing AudioSource to stereo. The mixer runs on the main
// thread: each frame it renders the samples the device needs and queues them
// (SDL_QueueAudio), so no audio callback thread ever touches the scene. Until
// OpenDevice succeeds it runs on the null device, which renders the same
// samples into a scratch buffer and throws them away, so tests see sources
// start, end, loop and get silenced exactly as a player would hear them.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class AudioClip;
class AudioSource;

struct PlayRecord {
  std::string object;  // name of the source's object
  std::string clip;    // name of the clip
  float volume = 0.f;  // source volume (times the one-shot scale) when it started
  bool one_shot = false;
  int64_t frame = 0;   // Time::frame_count when it started
};

class AudioMixer {
 public:
  static constexpr int kChannels = 2;

  static AudioMixer& Main();

  // Opens the default SDL output device; false (and a log line) when there
  // is none, in which case the null device stays in use.
  bool OpenDevice();
  void CloseDevice();
  bool has_device() const { return device_ != 0; }

  // Renders what the device needs for a frame of `dt` seconds.
  void Update(float dt);
  // Renders `frames` stereo frames into `out` (interleaved) and advances
  // every source by as much.
  void Mix(float* out, int frames);

  int max_voices = 32;
  // Seconds of sound kept queued ahead on the SDL device.
  float device_latency = 0.06f;

  // What plays.
  const std::vector<AudioSource*>& active() const { return active_; }
  bool IsPlaying(const AudioClip* clip) const;  // any source plays it
  int audible_count() const { return audible_; }  // voices heard in the last mix
  float last_peak() const { return last_peak_; }  // loudest sample of the last mix
  int64_t mixed_frames() const { return mixed_frames_; }
  const std::vector<PlayRecord>& history() const { return history_; }
  void ClearHistory() { history_.clear(); }

  // Stops everything and forgets the history (tests, scene resets).
  void Reset();

 private:
  friend class AudioSource;
  void Activate(AudioSource* source);
  void Deactivate(AudioSource* source);
  void Record(const AudioSource* source, const AudioClip* clip, float volume, bool one_shot);

  std::vector<AudioSource*> active_;
  std::vector<float> scratch_;
  std::vector<PlayRecord> history_;
  uint32_t device_ = 0;
  double pending_frames_ = 0.;
  int audible_ = 0;
  float last_peak_ = 0.f;
  int64_t mixed_frames_ = 0;
};

// Advances the mixer once per scene frame (unscaled time: sound keeps going
// while the game is frozen).
class AudioSystem : public SceneSystem {
 public:
  void FrameEnd() override;
};

}  // namespace engine
