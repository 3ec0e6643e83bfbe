// The sounds of play that no single action makes: a bite or a gulp when
// the player's hunger or thirst jump up, and the looping sounds of the world (a fire while its flames show,
// the rain while it rains) at the saved effects volume.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "core/PlayerData.h"
#include "data/DataEnums.h"
#include "data/WeatherData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetDatabase.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "player/PlayerSounds.h"
#include "render/AmbientSound.h"
#include "render/TheAudio.h"
#include "ui/HudTestUtil.h"
#include "world/WeatherSystem.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Plays short made-up clips through the global mixer and checks what was heard or is still
// looping. One-shot sounds are counted in the mixer's history, while looping ones are asked
// directly whether they play. The mixer is reset before and after each test because its history
// outlives a single test.
class GameSoundsTest : public test::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    AudioMixer::Main().Reset();
    scene()->CreateObject("Audio")->AddComponent<TheAudio>();
    bite = Clip("bite");
    gulp = Clip("gulp");
    crackle = Clip("crackle");
  }
  void TearDown() override {
    AudioMixer::Main().Reset();
    HudTest::TearDown();
  }
  AudioClip* Clip(const std::string& name) {
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    // A twentieth of a second's worth of constant samples is enough, since the tests look at names
    // and states and not at the sound itself.
    clip->SetSamples(std::vector<float>(AudioClip::kSampleRate / 20, 0.5f));
    // The database takes ownership here, so the returned pointer is only borrowed.
    return static_cast<AudioClip*>(AssetDatabase::Main().Add(std::move(clip)));
  }
  // The count runs from the last mixer reset, so an unchanged number after a further step means
  // that nothing new was played.
  static int Heard(const std::string& clip) {
    const auto& h = AudioMixer::Main().history();
    return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const PlayRecord& r) { return r.clip == clip; }));
  }
  AudioClip* bite = nullptr;
  AudioClip* gulp = nullptr;
  AudioClip* crackle = nullptr;
};

TEST_F(GameSoundsTest, AMealOrADrinkIsHeardButNotTheSlowChangesOfHungerAndThirst) {
  MakePlayer({50.f, 25.f, 25.f});
  scene()->BeginBuild();
  auto* sounds = player->gameObject()->AddComponent<PlayerSounds>();
  sounds->eat_sound = bite;
  sounds->drink_sound = gulp;
  scene()->EndBuild();
  auto* attributes = player->GetComponent<PlayerCharacterAttribute>();
  // A second of ordinary decline gives many small changes, none of which may count as a meal.
  Seconds(1.f);  // hunger falls slowly
  EXPECT_EQ(Heard("bite"), 0);
  attributes->AddAttribute(AttributeType::Hunger, 20.f);
  Frame();
  EXPECT_EQ(Heard("bite"), 1);
  EXPECT_EQ(Heard("gulp"), 0) << "this player has no thirst";
  // The two gains bracket the limit for a bite: 20 is heard and 0.2 is not.
  attributes->AddAttribute(AttributeType::Hunger, 0.2f);  // a small regain is no meal
  Frame();
  EXPECT_EQ(Heard("bite"), 1);
}

TEST_F(GameSoundsTest, AFireCracklesWhileItsFlamesShowAndTheRainOnlyWhileItRains) {
  PlayerData::Get()->sfx_volume = 0.5f;
  scene()->BeginBuild();
  GameObject* flames = scene()->CreateObject("Flames");
  auto* fire = flames->AddComponent<AmbientSound>();
  fire->clip = crackle;
  fire->volume = 0.8f;
  GameObject* sky = scene()->CreateObject("Sky");
  // The name and id are made equal, and the database owns the weather, so the system's list holds
  // plain pointers.
  auto weather_of = [](const std::string& id, WeatherEffect effect) {
    auto w = std::make_unique<WeatherData>();
    w->name = w->id = id;
    w->effect = effect;
    return static_cast<WeatherData*>(AssetDatabase::Main().Add(std::move(w)));
  };
  WeatherData* clear = weather_of("test_clear", WeatherEffect::None);
  WeatherData* rain_data = weather_of("test_rain", WeatherEffect::Rain);
  auto* weather = sky->AddComponent<WeatherSystem>();
  weather->default_weather = clear;
  weather->weathers = {clear, rain_data};
  GameObject* rain_object = scene()->CreateObject("Rain");
  auto* rain = rain_object->AddComponent<AmbientSound>();
  rain->clip = Clip("rain");
  rain->spatial = false;
  rain->only_in_rain = true;
  scene()->EndBuild();
  Frames(2);

  EXPECT_TRUE(fire->IsPlaying());
  // The test adds no AudioSource to the flames itself; it has to be there through AmbientSound.
  const AudioSource* source = flames->GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->loop);
  EXPECT_FLOAT_EQ(source->spatial_blend, 1.f);
  // The clip's own volume is scaled by the saved effects volume: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(source->volume, 0.8f * 0.5f);
  flames->SetActive(false);
  // No frame runs after the flames are switched off, so the sound must stop at once and not at the
  // next update.
  EXPECT_FALSE(fire->IsPlaying());

  EXPECT_FALSE(rain->IsPlaying()) << "no rain yet";
  weather->ChangeWeather(rain_data);
  // The rain sound gets one frame after each change of weather to notice it.
  Frame();
  EXPECT_TRUE(rain->IsPlaying());
  weather->ChangeWeather(clear);
  Frame();
  EXPECT_FALSE(rain->IsPlaying());
}

}  // namespace
