/*
 * Each Update works out how many stereo frames are due, and Mix sums the active sources into one
 * float buffer that is queued on SDL or dropped. Sources enter the active list through Activate
 * when they start, and Mix takes the finished ones out after its loop. Play positions move forward
 * as frames are mixed, so a source's end is noticed during a mix and not by a clock.
 */
#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

constexpr size_t kHistoryLimit = 256;

// Linear interpolation between neighbouring samples; 0 past the end.
float SampleAt(const std::vector<float>& s, double pos) {
  if (pos < 0.) return 0.f;
  size_t i = static_cast<size_t>(pos);
  if (i >= s.size()) return 0.f;
  float a = s[i];
  // The last sample fades towards a missing neighbour of 0: samples {0.2, 0.6} at position 1.5
  // give 0.3.
  float b = i + 1 < s.size() ? s[i + 1] : 0.f;
  float t = static_cast<float>(pos - static_cast<double>(i));
  return a + (b - a) * t;
}

struct Gains {
  float left = 1.f, right = 1.f;
};

// Distance attenuation and left/right balance of a source placed in the world.
Gains Spatial(const AudioSource& s) {
  Gains g;
  const float blend = std::clamp(s.spatial_blend, 0.f, 1.f);
  const AudioListener* listener = AudioListener::Current();
  // A flat source, or a scene without a listener, keeps both gains at 1.
  if (blend <= 0.f || !listener) return g;
  Vec3 to = s.transform()->position() - listener->transform()->position();
  float d = glm::length(to);
  float near_d = std::max(0.f, s.min_distance);
  // Keeps the far distance beyond the near one even when max_distance is set at or below
  // min_distance.
  float far_d = std::max(near_d + 1e-3f, s.max_distance);
  // Linear falloff: with distances 1 and 50, a source at 25.5 gets 1 - 24.5 / 49 = 0.5.
  float att = d <= near_d ? 1.f : d >= far_d ? 0.f : 1.f - (d - near_d) / (far_d - near_d);
  float pan = 0.f;
  // In the listener's local space x tells right from left. A source almost on top of the listener
  // has no usable direction and stays centred.
  if (d > 1e-4f) pan = std::clamp(listener->transform()->InverseTransformDirection(to / d).x, -1.f, 1.f);
  // Only the side away from the source is lowered: pan 0.5 gives left 0.5 and right 1 before
  // attenuation.
  float left = std::min(1.f, 1.f - pan) * att;
  float right = std::min(1.f, 1.f + pan) * att;
  // Blends from the flat gain of 1: a placed gain of 0.2 at blend 0.5 becomes 0.6.
  g.left = 1.f + (left - 1.f) * blend;
  g.right = 1.f + (right - 1.f) * blend;
  return g;
}

}  // namespace

AudioMixer& AudioMixer::Main() {
  static AudioMixer mixer;
  return mixer;
}

bool AudioMixer::OpenDevice() {
  if (device_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("No audio device: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec have{};
  // The last 0 allows no format changes, so SDL converts for the hardware and Mix can rely on
  // float stereo at kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    Log::Warning(std::string("No audio device: ") + SDL_GetError());
    return false;
  }
  // SDL opens devices paused; without this the queue would fill and never drain.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioMixer::CloseDevice() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void AudioMixer::Update(float dt) {
  int frames = 0;
  if (device_) {
    const int frame_bytes = static_cast<int>(sizeof(float)) * kChannels;
    // With a device its queue is the clock and dt plays no part: 8000 queued bytes at 8 per frame
    // are 1000 frames, so a target of 2500 asks for 1500 more.
    const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / frame_bytes;
    const int target = static_cast<int>(device_latency * AudioClip::kSampleRate);
    frames = std::max(0, target - queued);
  } else {
    // Without a device dt is the clock. The fraction is carried over so short steps lose no time:
    // 100.4 frames due renders 100 and keeps 0.4.
    pending_frames_ += std::max(0.f, dt) * AudioClip::kSampleRate;
    frames = static_cast<int>(pending_frames_);
    pending_frames_ -= frames;
  }
  if (frames <= 0) return;
  scratch_.resize(static_cast<size_t>(frames) * kChannels);
  Mix(scratch_.data(), frames);
  if (device_) SDL_QueueAudio(device_, scratch_.data(), static_cast<Uint32>(scratch_.size() * sizeof(float)));
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.f);
  mixed_frames_ += frames;
  last_peak_ = 0.f;
  audible_ = 0;
  // A global pause leaves `out` silent and moves no source, though the frames still count in
  // mixed_frames_.
  if (AudioListener::pause) return;

  // Most important first; among equals the ones that started first.
  std::vector<AudioSource*> order = active_;
  std::stable_sort(order.begin(), order.end(),
                   [](const AudioSource* a, const AudioSource* b) { return a->priority < b->priority; });

  auto unit = [](float v) { return v > 0.f ? std::min(v, 1.f) : 0.f; };  // NaN is silence
  const float master = unit(AudioListener::volume);
  int voices = 0;
  for (AudioSource* s : order) {
    // Muted and paused sources take a voice too. A source past max_voices still runs through the
    // code below, but writes no samples.
    const bool audible = voices < max_voices && !s->mute;
    ++voices;
    // A negative pitch counts as 0, which holds the position still.
    const double step = std::max(0.f, s->pitch);
    Gains g = audible ? Spatial(*s) : Gains{};
    const float base = unit(s->volume) * master;

    if (s->playing_ && !s->paused_ && s->clip) {
      const std::vector<float>& data = s->clip->samples();
      const double len = static_cast<double>(data.size());
      double pos = s->position_;
      for (int i = 0; i < frames; ++i) {
        // Looping wraps by remainder to keep the overshoot: length 100 and position 103.5 continue
        // at 3.5. An empty clip stops even when looping, as fmod by zero would give NaN.
        if (pos >= len) {
          if (!s->loop || len <= 0.) {
            s->playing_ = false;
            break;
          }
          pos = std::fmod(pos, len);
        }
        if (audible) {
          float v = SampleAt(data, pos) * base;
          out[2 * i] += v * g.left;
          out[2 * i + 1] += v * g.right;
        }
        pos += step;
      }
      // Catches a clip that ran out exactly at the end of this buffer, so is_playing turns false
      // now and not one mix later.
      if (s->playing_ && pos >= len && !s->loop) s->playing_ = false;
      s->position_ = s->playing_ ? pos : 0.;
    }

    // One-shots share the source's pitch, volume and gains, but keep running while it is paused.
    for (auto& shot : s->one_shots_) {
      const std::vector<float>& data = shot.clip->samples();
      for (int i = 0; i < frames && shot.position < static_cast<double>(data.size()); ++i) {
        if (audible) {
          float v = SampleAt(data, shot.position) * base * unit(shot.volume);
          out[2 * i] += v * g.left;
          out[2 * i + 1] += v * g.right;
        }
        shot.position += step;
      }
    }
    std::erase_if(s->one_shots_,
                  [](const AudioSource::OneShot& o) { return o.position >= static_cast<double>(o.clip->samples().size()); });
    if (audible) ++audible_;
  }

  // Summed voices can pass full scale. The peak is taken after clamping, so it stays within 0..1.
  for (int i = 0; i < frames * kChannels; ++i) {
    out[i] = std::clamp(out[i], -1.f, 1.f);
    last_peak_ = std::max(last_peak_, std::fabs(out[i]));
  }
  // Done after the loop, for all sources at once. A paused source stays listed because playing_ is
  // still true.
  std::erase_if(active_, [](const AudioSource* s) { return !s->is_playing(); });
}

bool AudioMixer::IsPlaying(const AudioClip* clip) const {
  for (const AudioSource* s : active_) {
    if (s->playing_ && s->clip == clip) return true;
    for (const auto& o : s->one_shots_)
      if (o.clip == clip) return true;
  }
  return false;
}

void AudioMixer::Reset() {
  // Clears the fields directly because AudioSource::Stop would erase from active_ during this
  // loop.
  for (AudioSource* s : active_) {
    s->playing_ = false;
    s->paused_ = false;
    s->position_ = 0.;
    s->one_shots_.clear();
  }
  active_.clear();
  history_.clear();
  pending_frames_ = 0.;
  audible_ = 0;
  last_peak_ = 0.f;
  mixed_frames_ = 0;
  AudioListener::volume = 1.f;
  AudioListener::pause = false;
}

void AudioMixer::Activate(AudioSource* source) {
  // A source listed twice would be mixed twice and use two voices.
  if (std::find(active_.begin(), active_.end(), source) == active_.end()) active_.push_back(source);
}

void AudioMixer::Deactivate(AudioSource* source) { std::erase(active_, source); }

void AudioMixer::Record(const AudioSource* source, const AudioClip* clip, float volume, bool one_shot) {
  if (history_.size() >= kHistoryLimit) history_.erase(history_.begin());
  // Names are copied, so a record stays readable after its object or clip is gone.
  history_.push_back({source->gameObject() ? source->gameObject()->name : std::string(), clip ? clip->name : "",
                      volume, one_shot, Time::frame_count});
}

void AudioSystem::FrameEnd() { AudioMixer::Main().Update(Time::unscaled_delta_time); }

}  // namespace engine
