/*
 * Fills a clip with mono samples, either computed from its description or read from a WAV file and
 * converted through SDL. from_file_ keeps the two apart: OnLoaded leaves file clips alone, and for
 * the others checks the length before it calls Synthesize. Synthesize builds each note in two
 * passes, first the raw wave and then the scaled and enveloped one, and appends it to samples_.
 */
#include "engine/audio/AudioClip.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"

namespace engine {

KESTRIN_REFLECT_IMPL(AudioClip)

namespace {

constexpr float kTwoPi = 6.283185307179586f;
// Longest sound a description may ask for; keeps a typo from eating memory.
constexpr float kMaxSynthSeconds = 120.f;

// The whole part is removed in double, before narrowing: after 120 seconds at 440 Hz the phase is
// 52800, where a float moves in steps of about 0.004.
float Frac(double x) { return static_cast<float>(x - std::floor(x)); }

// Small local generator: noise must not disturb the shared, seeded one.
struct NoiseGen {
  uint32_t state;
  // Unsigned arithmetic wraps, so any seed is accepted and the same seed repeats the same noise.
  explicit NoiseGen(int seed) : state(static_cast<uint32_t>(seed) * 2654435761u + 1u) {}
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit state to -1..1; a state of 2^30 gives -0.5.
    return static_cast<float>(state) / 2147483648.f - 1.f;
  }
};

// With attack 0.01, decay 0.1 and sustain 0.5, t = 0.06 is 0.05 into the decay, so the level is 1
// - 0.5 * 0.5 = 0.75.
float Envelope(const AudioClip& c, float t, float length) {
  float env = 1.f;
  if (c.attack > 0.f && t < c.attack) {
    env = t / c.attack;
  } else {
    float after = t - std::max(0.f, c.attack);
    if (c.decay > 0.f && after < c.decay)
      env = 1.f - (1.f - c.sustain) * (after / c.decay);
    else
      env = c.sustain;
  }
  // The release multiplies whatever stage is running, so in a note shorter than its release this
  // factor starts below 1: length 0.05 with release 0.1 starts at 0.5.
  if (c.release > 0.f) env *= std::clamp((length - t) / c.release, 0.f, 1.f);
  return std::max(0.f, env);
}

}  // namespace

void AudioClip::OnLoaded(AssetLoadContext& ctx) {
  if (from_file_) return;
  const size_t note_count = notes.empty() ? 1 : notes.size();
  const float note_len = notes.empty() || note_duration <= 0.f ? duration : note_duration;
  // The negated comparison also refuses NaN. The limit covers the whole sequence, so ten notes of
  // 13 seconds are refused.
  if (!(note_len > 0.f) || note_len * static_cast<float>(note_count) > kMaxSynthSeconds) {
    ctx.report.Error(source_file, source_pointer + "/duration",
                     "a synthesised sound lasts more than 0 and at most 120 seconds");
    samples_.clear();
    return;
  }
  Synthesize();
}

// Can be called without OnLoaded, so it tests the limits again, but leaves the clip empty without
// reporting.
void AudioClip::Synthesize() {
  samples_.clear();
  const bool sequence = !notes.empty();
  const float note_len = !sequence || note_duration <= 0.f ? duration : note_duration;
  if (!(note_len > 0.f)) return;
  const size_t count = sequence ? notes.size() : 1;
  if (note_len * static_cast<float>(count) > kMaxSynthSeconds) return;
  const int per_note = std::max(1, static_cast<int>(std::lround(note_len * kSampleRate)));
  samples_.reserve(static_cast<size_t>(per_note) * count);

  // One generator serves all notes, so successive noise notes differ.
  NoiseGen noise(seed);
  std::vector<float> raw(static_cast<size_t>(per_note));
  for (size_t n = 0; n < count; ++n) {
    const float f0 = sequence ? notes[n] : frequency;
    // The sweep applies only without notes; in a sequence each note holds its frequency.
    const float f1 = !sequence && frequency_end >= 0.f ? frequency_end : f0;
    if (f0 <= 0.f && f1 <= 0.f) {  // a rest
      // A rest takes as many samples as a note, which keeps the following notes in time.
      samples_.insert(samples_.end(), raw.size(), 0.f);
      continue;
    }
    double phase = 0.;
    float low = 0.f;
    float peak = 0.f;
    for (int i = 0; i < per_note; ++i) {
      const float t = static_cast<float>(i) / kSampleRate;
      float f = f0 + (f1 - f0) * (static_cast<float>(i) / static_cast<float>(per_note));
      if (vibrato_depth != 0.f) f += vibrato_depth * std::sin(kTwoPi * vibrato_rate * t);
      f = std::max(0.f, f);
      // Adding up small steps keeps the wave continuous while a sweep or vibrato changes the
      // frequency.
      phase += static_cast<double>(f) / kSampleRate;
      const float p = Frac(phase);
      float s = 0.f;
      switch (waveform) {
        case Waveform::Sine: s = std::sin(kTwoPi * p); break;
        case Waveform::Square: s = p < std::clamp(duty, 0.01f, 0.99f) ? 1.f : -1.f; break;
        case Waveform::Triangle: s = 1.f - 4.f * std::fabs(p - 0.5f); break;
        case Waveform::Saw: s = 2.f * p - 1.f; break;
        case Waveform::Noise: {
          // White noise through a one-pole low-pass at the given frequency.
          const float alpha = 1.f - std::exp(-kTwoPi * std::max(f, 20.f) / kSampleRate);
          // low moves a fraction alpha towards each new noise value; at 220 Hz alpha is about
          // 0.031, so fast changes are mostly smoothed away.
          low += alpha * (noise.Next() - low);
          s = low;
          break;
        }
      }
      raw[static_cast<size_t>(i)] = s;
      peak = std::max(peak, std::fabs(s));
    }
    // Filtered noise peaks well below 1, so each note is scaled by its own peak to make volume
    // mean the same for every waveform. This needs the finished raw pass; a silent note stays at
    // 0.
    const float norm = peak > 0.f ? 1.f / peak : 0.f;
    const float amp = std::clamp(volume, 0.f, 1.f);
    for (int i = 0; i < per_note; ++i) {
      const float t = static_cast<float>(i) / kSampleRate;
      samples_.push_back(raw[static_cast<size_t>(i)] * norm * amp * Envelope(*this, t, note_len));
    }
  }
}

std::unique_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& file, std::string* error) {
  SDL_AudioSpec wav;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.string().c_str(), &wav, &buffer, &length)) {
    if (error) *error = std::string("cannot read the sound: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  // A negative result means the conversion is impossible, 0 that the data already has the wanted
  // format, and 1 that it must be converted.
  int built = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, kSampleRate);
  if (built < 0) {
    SDL_FreeWAV(buffer);
    if (error) *error = std::string("cannot convert the sound: ") + SDL_GetError();
    return nullptr;
  }
  // SDL converts in place, so the buffer needs room for the largest intermediate size, len_mult
  // times the input.
  std::vector<Uint8> work(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.len = static_cast<int>(length);
  cvt.buf = work.data();
  if (built > 0 && SDL_ConvertAudio(&cvt) < 0) {
    if (error) *error = std::string("cannot convert the sound: ") + SDL_GetError();
    return nullptr;
  }
  // len_cvt is only filled in by a conversion; without one the original length holds.
  const size_t bytes = built > 0 ? static_cast<size_t>(cvt.len_cvt) : length;
  std::vector<float> samples(bytes / sizeof(float));
  std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));

  auto clip = std::make_unique<AudioClip>();
  clip->samples_ = std::move(samples);
  // Without this mark OnLoaded would replace the samples with a synthesised tone.
  clip->from_file_ = true;
  clip->duration = clip->length();
  return clip;
}

void AudioClip::RegisterWavLoader() {
  AssetDatabase::RegisterFileLoader(
      ".wav", [](const std::filesystem::path& file, const std::string& relative, LoadReport& report) {
        std::string error;
        std::unique_ptr<AudioClip> clip = LoadWav(file, &error);
        // A failed read becomes an error under the content path and a null asset.
        if (!clip) {
          report.Error(relative, "", error);
          return std::unique_ptr<Asset>();
        }
        return std::unique_ptr<Asset>(std::move(clip));
      });
}

}  // namespace engine
