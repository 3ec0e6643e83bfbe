/*
 * Holds the playback state that the mixer reads and advances. Starting a sound sets that state and
 * registers the source; Stop, which disabling and destruction also use, clears it and withdraws
 * the source from the mixer.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/content/Serialize.h"
#include "engine/scene/Scene.h"

namespace engine {

KESTRIN_REFLECT_IMPL(AudioSource)

AudioSource::~AudioSource() { AudioMixer::Main().Deactivate(this); }

void AudioSource::Play() {
  // A source that cannot sound ignores the call and leaves no record in the history.
  if (!clip || !gameObject() || !gameObject()->IsActiveInHierarchy() || !enabled()) return;
  playing_ = true;
  paused_ = false;
  position_ = 0.;
  // AudioSystem updates the mixer at the end of a frame, so the scene gets one on demand.
  scene()->GetOrAddSystem<AudioSystem>();
  AudioMixer::Main().Activate(this);
  AudioMixer::Main().Record(this, clip, volume, false);
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0.;
  one_shots_.clear();
  AudioMixer::Main().Deactivate(this);
}

void AudioSource::Pause() {
  // One-shots alone do not set playing_, so there is nothing to pause then.
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClip* one_shot, float volume_scale) {
  if (!one_shot || !gameObject() || !gameObject()->IsActiveInHierarchy() || !enabled()) return;
  one_shots_.push_back({one_shot, volume_scale, 0.});
  scene()->GetOrAddSystem<AudioSystem>();
  AudioMixer::Main().Activate(this);
  AudioMixer::Main().Record(this, one_shot, volume * volume_scale, true);
}

float AudioSource::time() const { return static_cast<float>(position_ / AudioClip::kSampleRate); }

void AudioSource::SetTime(float seconds) {
  double p = std::max(0., static_cast<double>(seconds) * AudioClip::kSampleRate);
  // A time past the end lands on the end, where the next mix stops a playing clip or wraps a
  // looping one.
  if (clip) p = std::min(p, static_cast<double>(clip->sample_count()));
  position_ = p;
}

void AudioSource::OnEnable() {
  if (play_on_awake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
