/*
 * Exercises the sound player through its calls and checks the result on the channel sources, the
 * listener volume and the mixer's history. The rule behind most checks is that a channel sounds at
 * its recorded volume times the effect or music multiplier of the current save, while the master
 * volume goes to the listener instead. Mixer, listener volume, save and sound player are reached
 * through static members, so state can leak between tests and the fixtures clear what they share.
 * The first group works on a small hand-made scene; the last test loads the shipped scenes and
 * listens for their music.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestUtil.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "render/PlayAudioAnim.h"
#include "core/PlayerData.h"
#include "render/TheAudio.h"

using namespace engine;
using Kestrin::PlayAudioAnim;
using Kestrin::PlayerData;
using Kestrin::SavedVolumes;
using Kestrin::TheAudio;

namespace {

// Gives each test one sound player in an empty scene, four clips and no save. Tests that need
// saved volumes call SetSave themselves.
class TheAudioTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The mixer and the save outlive a scene, so they are cleared before the new one is made.
    AudioMixer::Main().Reset();
    PlayerData::Unload();
    SceneManager::CreateScene("audio");
    // Half a second is long enough to still be busy a few frames later and short enough to run out
    // within 40 frames.
    hit = Clip("hit", 0.5f);
    chop = Clip("chop", 0.5f);
    theme = Clip("theme", 2.f);
    night = Clip("night", 2.f);
    GameObject* go = scene()->CreateObject("AudioManager");
    audio = go->AddComponent<TheAudio>();
    // The component gets its first frame here, before SetSave can run, so saved volumes set by a
    // test reach the listener only through a refresh.
    StepFrames(1);
  }
  void TearDown() override {
    SceneManager::Unload();
    AudioMixer::Main().Reset();
    PlayerData::Unload();
    EngineTest::TearDown();
  }

  AudioClip* Clip(const std::string& name, float seconds) {
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    // Samples are a constant 0.5 rather than zero, so a silent mixer output must come from the
    // volume and not from the clip.
    clip->SetSamples(std::vector<float>(static_cast<size_t>(seconds * AudioClip::kSampleRate), 0.5f));
    // The database takes ownership; the tests only borrow the pointer.
    return static_cast<AudioClip*>(AssetDatabase::Main().Add(std::move(clip)));
  }

  static void SetSave(float master, float music, float sfx) {
    // Changes the current save if there is one, so a test can call this repeatedly. Channels
    // already playing keep their volume until RefreshVolume.
    PlayerData* pdata = PlayerData::Get() ? PlayerData::Get() : PlayerData::NewGame("audio");
    pdata->master_volume = master;
    pdata->music_volume = music;
    pdata->sfx_volume = sfx;
  }

  AudioClip *hit = nullptr, *chop = nullptr, *theme = nullptr, *night = nullptr;
  TheAudio* audio = nullptr;
};

}  // namespace

TEST_F(TheAudioTest, ChannelsAreChildSourcesMadeOnFirstUse) {
  EXPECT_EQ(TheAudio::Get(), audio);
  EXPECT_FALSE(audio->DoesChannelExist("destruct"));
  // Looking a channel up must not create it; only playing or CreateChannel does.
  EXPECT_EQ(audio->GetChannel("destruct"), nullptr);
  audio->PlaySFX("destruct", hit);
  AudioSource* source = audio->GetChannel("destruct");
  ASSERT_TRUE(source);
  EXPECT_EQ(source->gameObject()->name, "AudioChannel-destruct");
  EXPECT_EQ(source->gameObject()->parent(), audio->gameObject());
  // 128 is what a channel made by playing gets; CreateChannel below passes its own value.
  EXPECT_EQ(source->priority, 128);
  EXPECT_FALSE(source->loop);
  EXPECT_TRUE(source->is_playing());
  EXPECT_FLOAT_EQ(source->volume, 0.8f);  // default effect volume, no save: multiplier 1

  AudioSource* quiet = audio->CreateChannel("ambient", 200);
  ASSERT_TRUE(quiet);
  EXPECT_EQ(quiet->priority, 200);
  EXPECT_FALSE(quiet->is_playing());
  EXPECT_EQ(audio->CreateChannel(""), nullptr);

  // Calls without a channel name or a clip do nothing at all.
  audio->PlaySFX("", hit);
  audio->PlaySFX("item", nullptr);
  audio->PlayMusic("", theme);
  EXPECT_FALSE(audio->DoesChannelExist("item"));
  // An ignored call must not record a volume either. The checks use count because operator[] would
  // insert the missing key.
  EXPECT_EQ(audio->channels_volume.count(""), 0u);
  EXPECT_EQ(audio->channels_volume.count("item"), 0u);
}

TEST_F(TheAudioTest, BusyChannelIsReplacedOrKeptByPriority) {
  SetSave(1.f, 1.f, 0.5f);
  // Two effects in one frame: the second cuts the first.
  audio->PlaySFX("destruct", hit, 0.6f);
  // No frame passes between the two calls, yet both starts must appear in the history.
  audio->PlaySFX("destruct", chop, 0.4f);
  AudioSource* channel = audio->GetChannel("destruct");
  EXPECT_EQ(channel->clip, chop);
  EXPECT_FLOAT_EQ(channel->volume, 0.4f * 0.5f);
  EXPECT_FALSE(AudioMixer::Main().IsPlaying(hit));
  ASSERT_EQ(AudioMixer::Main().history().size(), 2u);
  EXPECT_EQ(AudioMixer::Main().history()[1].object, "AudioChannel-destruct");

  // A restart with priority begins the clip again.
  StepFrames(6);
  // Shows that the clip has advanced; without this the check for time 0 after the restart would
  // prove nothing.
  EXPECT_GT(channel->time(), 0.09f);
  audio->PlaySFX("destruct", chop, 0.4f);
  EXPECT_FLOAT_EQ(channel->time(), 0.f);

  // Without priority, a busy channel drops the new sound but records its volume.
  audio->PlaySFX("destruct", hit, 0.3f, false);
  EXPECT_EQ(channel->clip, chop);
  EXPECT_FLOAT_EQ(channel->volume, 0.4f * 0.5f);
  // The record and the sounding volume now differ: 0.3 is stored while chop still plays at 0.4 x
  // 0.5 = 0.2. The refresh then applies the record to the clip that is playing, giving 0.15.
  EXPECT_FLOAT_EQ(audio->channels_volume["destruct"], 0.3f);
  SetSave(0.7f, 1.f, 0.5f);
  audio->RefreshVolume();
  EXPECT_FLOAT_EQ(channel->volume, 0.3f * 0.5f);
  // The master volume of 0.7 shows up here only; it is not multiplied into the channel, which
  // would otherwise be at 0.105.
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.7f);

  // Once the channel is quiet again the same call plays.
  StepFrames(40);
  ASSERT_FALSE(channel->is_playing());
  audio->PlaySFX("destruct", hit, 0.3f, false);
  EXPECT_EQ(channel->clip, hit);
  EXPECT_TRUE(channel->is_playing());
  // All these calls reused one source, which is why the pointer fetched at the start could be
  // kept.
  EXPECT_EQ(audio->channels_sfx.size(), 1u);
}

TEST_F(TheAudioTest, MusicKeepsPlayingTheSameClipAndSwitchesToAnother) {
  SetSave(1.f, 0.5f, 1.f);
  audio->PlayMusic("music", theme);
  AudioSource* music = audio->GetMusicChannel("music");
  ASSERT_TRUE(music);
  EXPECT_TRUE(music->loop);
  // PlayMusic was given no volume, so its default of 0.4 is halved by the saved music volume.
  EXPECT_FLOAT_EQ(music->volume, 0.4f * 0.5f);
  EXPECT_TRUE(audio->IsMusicPlaying("music"));
  StepFrames(10);
  float at = music->time();
  // The position must be clearly past 0, or an untouched clip could not be told from a restarted
  // one.
  ASSERT_GT(at, 0.1f);
  audio->PlayMusic("music", theme, 0.9f);  // already playing: untouched, volume included
  EXPECT_FLOAT_EQ(music->time(), at);
  EXPECT_FLOAT_EQ(music->volume, 0.4f * 0.5f);
  EXPECT_FLOAT_EQ(audio->channels_volume["music"], 0.9f);

  // Unlike the repeat above, another clip takes over at once on the same source, and the last
  // argument turns looping off.
  audio->PlayMusic("music", night, 0.5f, false);
  EXPECT_EQ(music->clip, night);
  EXPECT_FALSE(music->loop);
  EXPECT_FLOAT_EQ(music->time(), 0.f);

  audio->StopMusic("music");
  EXPECT_FALSE(audio->IsMusicPlaying("music"));
  EXPECT_FALSE(audio->IsMusicPlaying("nothing"));
  audio->StopMusic("nothing");  // no such channel: nothing happens
}

TEST_F(TheAudioTest, OneNameForEffectAndMusicGivesTwoSourcesSharingTheRecordedVolume) {
  SetSave(1.f, 0.5f, 0.25f);
  audio->PlaySFX("furnace", hit, 0.8f);
  audio->PlayMusic("furnace", theme, 0.6f);
  AudioSource* sfx = audio->GetChannel("furnace");
  AudioSource* music = audio->GetMusicChannel("furnace");
  ASSERT_TRUE(sfx && music);
  EXPECT_NE(sfx, music);
  // Both calls wrote to the same key, so the music's 0.6 has replaced the effect's 0.8.
  EXPECT_EQ(audio->channels_volume.size(), 1u);
  audio->RefreshVolume();
  // After the refresh the effect follows the shared record: 0.6 x 0.25 = 0.15, no longer 0.8 x
  // 0.25 = 0.2. The music gets 0.6 x 0.5 = 0.3.
  EXPECT_FLOAT_EQ(sfx->volume, 0.6f * 0.25f);
  EXPECT_FLOAT_EQ(music->volume, 0.6f * 0.5f);
}

TEST_F(TheAudioTest, VolumesComeFromTheCurrentSave) {
  // Without a save the multipliers are 1 and a refresh changes nothing.
  audio->PlaySFX("UI", hit, 0.5f);
  // A marker value: a refresh that wrote the listener volume without a save would overwrite it.
  AudioListener::volume = 0.3f;
  audio->RefreshVolume();
  EXPECT_FLOAT_EQ(audio->GetChannel("UI")->volume, 0.5f);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);

  // At its first frame the player takes the listener volume from the save.
  SetSave(0.25f, 0.5f, 0.75f);
  GameObject* other = scene()->CreateObject("Second");
  // A new component is needed because the first player had its first frame before this save
  // existed. From here on the test asks Get() for the instance instead of using the fixture's
  // pointer.
  other->AddComponent<TheAudio>();
  StepFrames(1);
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);
  TheAudio::Get()->PlaySFX("UI", hit, 0.5f);
  EXPECT_FLOAT_EQ(TheAudio::Get()->GetChannel("UI")->volume, 0.5f * 0.75f);

  // The sound toggle of the pause menu: master to 0, then a refresh.
  PlayerData::Get()->master_volume = 0.f;
  TheAudio::Get()->RefreshVolume();
  EXPECT_FLOAT_EQ(AudioListener::volume, 0.f);
  // The mixer has to run a frame before its peak can reflect the new listener volume.
  StepFrames(1);
  EXPECT_FLOAT_EQ(AudioMixer::Main().last_peak(), 0.f);
}

TEST_F(TheAudioTest, ShortcutsAndAnimationEventsGoThroughTheInstance) {
  TheAudio::SFX("craft", hit, 0.5f);
  // The shortcut's own default volume is 1, as checked below, not the 0.8 that PlaySFX uses when
  // called directly.
  TheAudio::SFX("craft", chop);  // always restarts
  EXPECT_EQ(audio->GetChannel("craft")->clip, chop);
  EXPECT_FLOAT_EQ(audio->GetChannel("craft")->volume, 1.f);
  TheAudio::Music("music", theme, 0.5f);
  EXPECT_TRUE(audio->GetMusicChannel("music")->loop);
  TheAudio::Stop("music");
  EXPECT_FALSE(audio->IsMusicPlaying("music"));

  GameObject* axe = scene()->CreateObject("Axe");
  auto* anim = axe->AddComponent<PlayAudioAnim>();
  // Channel and volume are set beforehand because the play calls that follow pass only a clip.
  anim->SetChannel("character");
  anim->SetVolume(0.6f);
  anim->PlaySound(hit);
  ASSERT_TRUE(audio->GetChannel("character"));
  EXPECT_EQ(audio->GetChannel("character")->clip, hit);
  EXPECT_FLOAT_EQ(audio->GetChannel("character")->volume, 0.6f);
  anim->PlayMusic(theme);
  EXPECT_TRUE(audio->IsMusicPlaying("character"));

  // The object is gone only after the next frame. From then on the fixture's pointer must not be
  // used, so the last calls go through the static shortcut and the animation component.
  Destroy(audio->gameObject());
  StepFrames(1);
  EXPECT_EQ(TheAudio::Get(), nullptr);
  TheAudio::SFX("craft", hit);  // no instance: nothing happens
  anim->PlaySound(hit);
}

// Every shipped scene gets the sound player from its TheData, with the saved
// volumes, and the background music starts.
class ShippedAudioTest : public test::EngineTest {
 protected:
  void TearDown() override {
    SceneManager::Unload();
    PlayerData::Unload();
    AudioMixer::Main().Reset();
    EngineTest::TearDown();
  }
};

TEST_F(ShippedAudioTest, EveryShippedSceneHasTheAudioAndPlaysMusicAtTheSavedVolumes) {
  LoadReport report;
  ASSERT_TRUE(AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report));
  const std::vector<std::string> scenes = SceneManager::GetBuildList();
  ASSERT_FALSE(scenes.empty());
  for (const std::string& name : scenes) {
    // Cleared for each scene, so that the history checked at the end cannot hold music from the
    // previous one.
    AudioMixer::Main().Reset();
    // The save must exist before the scene loads, since the player takes the listener volume from
    // it at its first frame.
    PlayerData* save = PlayerData::NewGame("audio");
    save->master_volume = 0.5f;
    save->music_volume = 0.6f;
    SceneManager::LoadNow(name);
    StepFrames(3);
    // A generated world is made over its first frames, the game paused meanwhile.
    for (int i = 0; i < 600 && Kestrin::TheGame::Get() && Kestrin::TheGame::Get()->IsPausedByScript(); ++i)
      StepFrames(1);
    // The wait above stops after 600 frames, so a world that stays paused cannot hang the test.
    StepFrames(1);
    TheAudio* audio = TheAudio::Get();
    ASSERT_NE(audio, nullptr) << name;
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.5f) << name;
    ASSERT_TRUE(audio->IsMusicPlaying("music")) << name;
    const AudioSource* music = audio->GetMusicChannel("music");
    EXPECT_TRUE(music->clip->name == "music_island" || music->clip->name == "music_evening") << name;
    // The music is expected at a recorded 0.5 times the saved 0.6, which is 0.3; the master volume
    // of 0.5 is checked on the listener above.
    EXPECT_FLOAT_EQ(music->volume, 0.5f * 0.6f) << name;
    ASSERT_FALSE(AudioMixer::Main().history().empty()) << name << ": the mixer heard nothing";
    // Other sounds may play as the scene starts (a lit fire): the music is among what the mixer heard.
    const auto& heard = AudioMixer::Main().history();
    EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](const auto& h) { return h.clip == music->clip->name; }))
        << name;
  }
}
