#pragma once
// A sound: mono float samples at the mixer's rate. Clips come from WAV files
// (any format SDL reads, converted on load) or are synthesised from a small
// JSON description, so the game has sounds without recorded assets:
//
//   {"kind": "AudioClip", "name": "hit", "waveform": "Noise", "duration": 0.15,
//    "frequency": 220, "frequency_end": 80, "attack": 0.005, "release": 0.1}
//
// "notes" plays a sequence (frequencies in Hz, 0 is a rest), each note
// "note_duration" long with its own envelope.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {

enum class Waveform { Sine = 0, Square = 1, Triangle = 2, Saw = 3, Noise = 4 };
KESTRIN_ENUM_NAMES(Waveform, {"Sine", 0}, {"Square", 1}, {"Triangle", 2}, {"Saw", 3}, {"Noise", 4})

class AudioClip : public Asset {
  KESTRIN_REFLECT(AudioClip)

 public:
  static constexpr int kSampleRate = 44100;

  // Synthesis description (unused by clips read from files).
  Waveform waveform = Waveform::Sine;
  float frequency = 440.f;      // Hz
  float frequency_end = -1.f;   // Hz at the end (a sweep); below 0: constant
  float duration = 0.25f;       // seconds (per note when notes are given)
  float volume = 0.8f;          // peak amplitude 0..1
  float attack = 0.01f;         // seconds to full volume
  float decay = 0.f;            // seconds from full volume down to sustain
  float sustain = 1.f;          // level held after the decay, 0..1
  float release = 0.05f;        // seconds fading out at the end
  float duty = 0.5f;            // square wave duty cycle
  float vibrato_depth = 0.f;    // Hz
  float vibrato_rate = 0.f;     // Hz
  int seed = 1;                 // noise generator seed (never the shared generator)
  std::vector<float> notes;     // Hz per note, 0 = rest
  float note_duration = 0.f;    // seconds per note; 0: `duration`

  template <class V>
  void Fields(V& v) {
    Asset::Fields(v);
    v("waveform", waveform);
    v("frequency", frequency);
    v("frequency_end", frequency_end);
    v("duration", duration);
    v("volume", volume);
    v("attack", attack);
    v("decay", decay);
    v("sustain", sustain);
    v("release", release);
    v("duty", duty);
    v("vibrato_depth", vibrato_depth);
    v("vibrato_rate", vibrato_rate);
    v("seed", seed);
    v("notes", notes);
    v("note_duration", note_duration);
  }

  void OnLoaded(AssetLoadContext& ctx) override;

  const std::vector<float>& samples() const { return samples_; }
  int sample_count() const { return static_cast<int>(samples_.size()); }
  float length() const { return static_cast<float>(samples_.size()) / kSampleRate; }  // seconds
  bool from_file() const { return from_file_; }

  // Rebuilds the samples from the description fields.
  void Synthesize();
  void SetSamples(std::vector<float> samples) { samples_ = std::move(samples); }

  // Reads a WAV file; null (and the reason in `error`) when SDL cannot read it.
  static std::unique_ptr<AudioClip> LoadWav(const std::filesystem::path& file, std::string* error = nullptr);
  // Registers LoadWav as the content loader of ".wav" files (see RegisterEngineTypes).
  static void RegisterWavLoader();

 private:
  std::vector<float> samples_;
  bool from_file_ = false;
};

}  // namespace engine
