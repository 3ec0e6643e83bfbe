/*
 * Checks sound from clip to mixed output: clips synthesised from JSON or read from WAV files, and
 * sources played through the process-wide mixer. Most mixing tests use clips of one constant
 * level, so the expected output is a plain product or sum of volumes. Time moves in two ways:
 * StepFrames lets the engine's frames drive the mixer, while MixFrames pulls samples from it
 * directly and hands them back. Both advance the position of the playing sources. The mixer
 * outlives a single test, so the fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include <SDL2/SDL.h>

#include "TestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

// Setup runs base, mixer, scene, and teardown undoes them in reverse, so the scene and its sources
// are gone before the mixer is reset.
class AudioTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AudioMixer::Main().Reset();
    SceneManager::CreateScene("audio");
  }
  void TearDown() override {
    SceneManager::Unload();
    AudioMixer::Main().Reset();
    EngineTest::TearDown();
  }

  // A clip whose every sample is `level`, so mixed output is easy to predict.
  AudioClip* Constant(const std::string& name, float level, float seconds) {
    // The sample count is seconds times the mixer rate, cut to a whole number: 0.1 s at 44100 Hz
    // gives 4410 samples.
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->SetSamples(std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate), level));
    // The database takes ownership here, so callers get a borrowed pointer and can also find the
    // clip by name.
    return static_cast<AudioClip*>(AssetDatabase::Main().Add(std::move(clip)));
  }

  AudioSource* Source(const std::string& name, AudioClip* clip, Vec3 pos = Vec3(0.f)) {
    GameObject* go = scene()->CreateObject(name);
    go->transform()->SetPosition(pos);
    auto* s = go->AddComponent<AudioSource>();
    // Nothing sounds until a test calls Play itself, which keeps the play history and the mixed
    // levels predictable.
    s->play_on_awake = false;
    s->clip = clip;
    return s;
  }

  // Mixes `frames` frames and returns them (interleaved stereo).
  std::vector<float> MixFrames(int frames) {
    // Two floats per frame: frame i has its left sample at 2 * i and its right one at 2 * i + 1.
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    AudioMixer::Main().Mix(out.data(), frames);
    return out;
  }
};

// Writes a minimal 16-bit PCM WAV file with interleaved samples. Numbers go out in the machine's
// own byte order, which matches the format on little-endian hosts.
void WriteWav16(const std::filesystem::path& file, int rate, int channels, const std::vector<int16_t>& data) {
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = static_cast<uint32_t>(data.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes, so it is the other 36 header bytes plus the
  // data. For 11025 stereo frames that is 36 + 44100 = 44136.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 22050 Hz in stereo gives 88200 and 4.
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(bytes);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(bytes));
}

}  // namespace

TEST_F(AudioTest, SynthesisedClipsFollowTheirDescription) {
  const char* text = R"([
    {"kind": "AudioClip", "name": "beep", "waveform": "Square", "frequency": 441, "duration": 0.5,
     "volume": 0.5, "attack": 0.1, "release": 0.1},
    {"kind": "AudioClip", "name": "tune", "waveform": "Triangle", "notes": [440, 0, 660], "note_duration": 0.2},
    {"kind": "AudioClip", "name": "hiss", "waveform": "Noise", "frequency": 2000, "duration": 0.3, "seed": 7},
    {"kind": "AudioClip", "name": "endless", "duration": 1000}
  ])";
  LoadReport report;
  AssetDatabase::Main().LoadJsonText(text, "audio/sfx.json", report);
  AssetDatabase::Main().Resolve(report);
  // The one error is the duration of 1000 on the fourth entry, index 3 in the reported pointer.
  // The other three clips still load.
  ASSERT_EQ(report.error_count(), 1);
  EXPECT_TRUE(report.HasProblemContaining("audio/sfx.json: /3/duration:"));

  AudioClip* beep = AssetDatabase::Main().Find<AudioClip>("beep");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->sample_count(), AudioClip::kSampleRate / 2);
  const auto& s = beep->samples();
  float peak = 0.f;
  for (float v : s) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f, 1e-4f);
  // Rises over the attack and falls to silence over the release.
  EXPECT_NEAR(std::fabs(s[441]), 0.5f * 441.f / 4410.f, 1e-3f);
  // At 44100 Hz the attack covers samples 0 to 4410 and the release starts at 17640, so the middle
  // sample, 11025, has the full volume of 0.5.
  EXPECT_NEAR(std::fabs(s[s.size() / 2]), 0.5f, 1e-4f);
  EXPECT_LT(std::fabs(s.back()), 0.01f);

  AudioClip* tune = AssetDatabase::Main().Find<AudioClip>("tune");
  ASSERT_TRUE(tune);
  EXPECT_NEAR(tune->length(), 0.6f, 1e-3f);
  // Each note lasts 0.2 s, or 8820 samples. The second has frequency 0, a rest, so samples 8820 to
  // 17639 must be exactly zero.
  const int note = AudioClip::kSampleRate / 5;
  for (int i = note; i < 2 * note; ++i) ASSERT_EQ(tune->samples()[static_cast<size_t>(i)], 0.f) << "rest at " << i;

  AudioClip* hiss = AssetDatabase::Main().Find<AudioClip>("hiss");
  ASSERT_TRUE(hiss);
  // Built by hand with the same fields as the JSON entry and everything else at its default, so
  // the two clips must agree sample for sample.
  AudioClip again;
  again.waveform = Waveform::Noise;
  again.frequency = 2000.f;
  again.duration = 0.3f;
  again.seed = 7;
  again.Synthesize();
  EXPECT_EQ(again.samples(), hiss->samples());  // seeded, and not from the shared generator

  // The refused clip is still in the database, but it has no samples.
  EXPECT_EQ(AssetDatabase::Main().Find<AudioClip>("endless")->sample_count(), 0);
}

TEST_F(AudioTest, WavFilesLoadAsContentConvertedToTheMixerFormat) {
  auto content = test::MakeTempFolder("wav");
  // Half a second of 16-bit stereo at 22050 Hz, left at half scale, right silent.
  std::vector<int16_t> data;
  for (int i = 0; i < 11025; ++i) {
    data.push_back(16384);
    data.push_back(0);
  }
  std::filesystem::create_directories(content / "audio");
  WriteWav16(content / "audio" / "step.wav", 22050, 2, data);
  test::WriteText(content / "audio" / "broken.wav", "RIFF nonsense");

  LoadReport report;
  // One bad file makes the whole load return false, yet step.wav beside it is loaded and usable.
  EXPECT_FALSE(AssetDatabase::Main().LoadFolder(content, report));
  ASSERT_EQ(report.error_count(), 1);
  EXPECT_EQ(report.problems()[0].file, "audio/broken.wav");

  AudioClip* step = AssetDatabase::Main().Find<AudioClip>("step");
  ASSERT_TRUE(step);
  EXPECT_TRUE(step->from_file());
  EXPECT_NEAR(step->length(), 0.5f, 0.01f);
  // Mixed down to mono: (0.5 + 0) / 2.
  EXPECT_NEAR(step->samples()[step->samples().size() / 2], 0.25f, 0.01f);
  std::filesystem::remove_all(content);
}

TEST_F(AudioTest, NullDeviceTracksWhatEachSourcePlays) {
  AudioClip* blip = Constant("blip", 0.5f, 0.1f);
  AudioSource* once = Source("Once", blip);
  AudioSource* looped = Source("Looped", blip);
  looped->loop = true;
  looped->volume = 0.5f;
  once->Play();
  looped->Play();
  // The history gains an entry for each Play, in call order, before any frame has been mixed.
  ASSERT_EQ(AudioMixer::Main().history().size(), 2u);
  EXPECT_EQ(AudioMixer::Main().history()[0].object, "Once");
  EXPECT_EQ(AudioMixer::Main().history()[0].clip, "blip");
  EXPECT_FLOAT_EQ(AudioMixer::Main().history()[1].volume, 0.5f);

  StepFrames(3);  // 0.05 s of 0.1 s
  EXPECT_TRUE(once->is_playing());
  EXPECT_NEAR(once->time(), 0.05f, 1e-3f);
  // Both sources add up: 0.5 at full volume plus 0.5 at half volume is 0.75.
  EXPECT_FLOAT_EQ(AudioMixer::Main().last_peak(), 0.75f);
  EXPECT_EQ(AudioMixer::Main().audible_count(), 2);
  // Seven frames come to about 0.117 s, past the 0.1 s clip. The single play has ended and the
  // loop has wrapped, leaving 0.5 * 0.5 = 0.25.
  StepFrames(4);
  EXPECT_FALSE(once->is_playing());
  EXPECT_TRUE(looped->is_playing());
  EXPECT_FLOAT_EQ(AudioMixer::Main().last_peak(), 0.25f);

  // The master volume scales everything; a paused source holds its place.
  AudioListener::volume = 0.5f;
  float at = looped->time();
  looped->Pause();
  StepFrames(2);
  EXPECT_FLOAT_EQ(looped->time(), at);
  looped->UnPause();
  StepFrames(1);
  // Clip level, source volume and master volume multiply: 0.5 * 0.5 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(AudioMixer::Main().last_peak(), 0.125f);

  // Deactivating the object stops its source; destroying it unregisters it.
  looped->gameObject()->SetActive(false);
  EXPECT_FALSE(looped->is_playing());
  // A one-shot makes the source count as playing again although its own clip has run out.
  once->PlayOneShot(Constant("tick", 0.2f, 0.05f), 0.5f);
  EXPECT_TRUE(once->is_playing());
  EXPECT_TRUE(AudioMixer::Main().IsPlaying(AssetDatabase::Main().Find<AudioClip>("tick")));
  Destroy(once->gameObject());
  StepFrames(1);
  EXPECT_TRUE(AudioMixer::Main().active().empty());
}

TEST_F(AudioTest, PriorityDecidesWhoIsHeardWhenVoicesRunOut) {
  AudioMixer::Main().max_voices = 1;
  AudioSource* minor = Source("Minor", Constant("quiet", 0.25f, 1.f));
  AudioSource* major = Source("Major", Constant("loud", 0.5f, 1.f));
  // The lower number wins the single voice. Minor starts first, so the order of the Play calls
  // cannot be what decides.
  minor->priority = 200;
  major->priority = 10;
  minor->Play();
  major->Play();
  auto out = MixFrames(100);
  // Exactly 0.5 means Major alone; with both heard it would be 0.75.
  EXPECT_FLOAT_EQ(out[10], 0.5f);
  EXPECT_EQ(AudioMixer::Main().audible_count(), 1);
  // The silenced one keeps time, so it resumes at the right place.
  EXPECT_NEAR(minor->time(), 100.f / AudioClip::kSampleRate, 1e-6f);
  major->Stop();
  out = MixFrames(10);
  EXPECT_FLOAT_EQ(out[0], 0.25f);
  // The limit sits on the shared mixer, so it is put back for whatever runs next.
  AudioMixer::Main().max_voices = 32;
}

TEST_F(AudioTest, SourcesPlacedInTheWorldFadeWithDistanceAndPan) {
  GameObject* ears = scene()->CreateObject("Ears");
  ears->AddComponent<AudioListener>();
  AudioClip* tone = Constant("tone", 0.5f, 1.f);
  // Expected levels for a tone of 0.5. A sound straight ahead reaches both sides at full level,
  // and a hard pan silences one side without making the other louder.
  struct Case {
    Vec3 pos;
    float left, right;
  };
  const Case cases[] = {
      {{0.f, 0.f, 0.5f}, 0.5f, 0.5f},     // within min distance, ahead
      {{0.f, 0.f, 25.5f}, 0.25f, 0.25f},  // half way to max distance
      {{0.f, 0.f, 60.f}, 0.f, 0.f},       // beyond max distance
      {{0.5f, 0.f, 0.f}, 0.f, 0.5f},      // hard right
      {{-0.5f, 0.f, 0.f}, 0.5f, 0.f},     // hard left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.pos));
    AudioSource* s = Source("Placed", tone, c.pos);
    s->spatial_blend = 1.f;
    s->Play();
    auto out = MixFrames(4);
    EXPECT_NEAR(out[0], c.left, 1e-4f);
    EXPECT_NEAR(out[1], c.right, 1e-4f);
    // Earlier sources stay in the scene, so each must be stopped or it would add to the next
    // case's mix.
    s->Stop();
  }
}

TEST_F(AudioTest, SdlDeviceIsFedFromTheMainThread) {
  // SDL's dummy driver plays nothing but takes queued sound like a real one.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!AudioMixer::Main().OpenDevice()) GTEST_SKIP() << "no SDL audio driver: " << SDL_GetError();
  EXPECT_TRUE(AudioMixer::Main().has_device());
  AudioSource* s = Source("Music", Constant("hum", 0.5f, 1.f));
  s->Play();
  StepFrames(1);
  // One frame fills the queue to the whole latency rather than by one frame's worth of sound, and
  // the source's time runs ahead by the same amount.
  const int64_t target = static_cast<int64_t>(AudioMixer::Main().device_latency * AudioClip::kSampleRate);
  EXPECT_EQ(AudioMixer::Main().mixed_frames(), target);  // the queue is topped up to the latency
  EXPECT_NEAR(s->time(), static_cast<float>(target) / AudioClip::kSampleRate, 1e-4f);
  EXPECT_FLOAT_EQ(AudioMixer::Main().last_peak(), 0.5f);
  // The device is closed before the SDL subsystem it belongs to is shut down.
  AudioMixer::Main().CloseDevice();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(AudioMixer::Main().has_device());
}
