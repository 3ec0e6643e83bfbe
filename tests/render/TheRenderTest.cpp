// The day/night light controller: fades, the sun's turn with the clock, the
// weather's share, and the distance culling of selectables.

#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/GameData.h"
#include "data/TheData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/LoadReport.h"
#include "engine/scene/SceneManager.h"
#include "render/TransparentBehindFX.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerTestUtil.h"
#include "player/TheCamera.h"
#include "render/TheRender.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/WeatherSystem.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Day and night values all differ, so a mix-up shows. At 0.2 per second the ambient light needs
// 3.5 s from night to day and the sun 5.5 s.
constexpr float kDayAmbient = 1.f, kNightAmbient = 0.3f, kDaySun = 1.2f, kNightSun = 0.1f;

// Sets up a game with known light values and one sun, but no controller. Tests arrange the save,
// camera and objects first and then call Begin.
class TheRenderTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    auto gd = std::make_unique<GameData>();
    gd->name = "game";
    gd->day_light_ambient_intensity = kDayAmbient;
    gd->night_light_ambient_intensity = kNightAmbient;
    gd->day_light_dir_intensity = kDaySun;
    gd->night_light_dir_intensity = kNightSun;
    // Culling passes come half a second apart, which the timings in the tests below rely on.
    gd->optim_refresh_rate = 0.5f;
    gdata = static_cast<GameData*>(AssetDatabase::Main().Add(std::move(gd)));
    GameObject* game = scene()->CreateObject("Game");
    game->AddComponent<TheGame>();
    game->AddComponent<TheData>()->data = gdata;
    GameObject* sun_go = scene()->CreateObject("Sun");
    // Turned before the controller exists, because the controller keeps the rotation it finds as
    // its starting point.
    sun_go->transform()->SetEulerAngles(authored);
    sun = sun_go->AddComponent<Light>();
  }
  // The controller's first frame at this hour of the loaded game.
  TheRender* Begin(float day_time) {
    // The hour is set before the controller is added: its first frame takes the light of that hour
    // at once, and only later changes fade.
    PlayerData::Get()->day_time = day_time;
    render = scene()->CreateObject("Render")->AddComponent<TheRender>();
    Frame();
    return render;
  }
  // Reads the scene's render settings, where the result is used, rather than a value held by the
  // controller.
  float Ambient() const { return RenderWorld::Of(scene())->settings.ambient_intensity; }

  const Vec3 authored{50.f, -30.f, 0.f};
  GameData* gdata = nullptr;
  Light* sun = nullptr;
  TheRender* render = nullptr;
};

TEST_F(TheRenderTest, LoadedAtNightIsDarkAtOnceThenDawnFadesAtAFifthPerSecond) {
  Begin(22.f);
  EXPECT_EQ(render->dir_light.get(), sun);
  EXPECT_FLOAT_EQ(Ambient(), kNightAmbient);
  EXPECT_FLOAT_EQ(sun->intensity, kNightSun);
  EXPECT_FLOAT_EQ(sun->shadow_strength, 0.f);

  PlayerData::Get()->day_time = 8.f;
  Seconds(1.f);
  // All three values move by the same step of 0.2 x 1 s, whatever their range: ambient 0.3 to 0.5,
  // sun 0.1 to 0.3, shadow 0 to 0.2.
  EXPECT_NEAR(Ambient(), kNightAmbient + 0.2f, 1e-3f);
  EXPECT_NEAR(sun->intensity, kNightSun + 0.2f, 1e-3f);
  EXPECT_NEAR(sun->shadow_strength, 0.2f, 1e-3f);
  Seconds(10.f);  // the targets are reached exactly, not overshot
  // Compared exactly, since the fade has to stop on the target itself. The slowest, the sun, has
  // been there for several seconds by now.
  EXPECT_EQ(Ambient(), kDayAmbient);
  EXPECT_EQ(sun->intensity, kDaySun);
  EXPECT_EQ(sun->shadow_strength, 1.f);
}

TEST_F(TheRenderTest, NightfallFadesInsteadOfJumping) {
  Begin(12.f);
  EXPECT_FLOAT_EQ(Ambient(), kDayAmbient);
  EXPECT_FLOAT_EQ(sun->intensity, kDaySun);
  EXPECT_FLOAT_EQ(sun->shadow_strength, 1.f);
  // Half past six in the evening already counts as night. Half a second at 0.2 takes 0.1 off each
  // value.
  PlayerData::Get()->day_time = 18.5f;
  Seconds(0.5f);
  EXPECT_NEAR(Ambient(), kDayAmbient - 0.1f, 1e-3f);
  EXPECT_NEAR(sun->intensity, kDaySun - 0.1f, 1e-3f);
  EXPECT_NEAR(sun->shadow_strength, 0.9f, 1e-3f);
}

TEST_F(TheRenderTest, NothingFadesOrCullsWhilePaused) {
  GameObject* go = scene()->CreateObject("Thing");
  // About 707 units from the player, well out of culling range.
  go->transform()->SetPosition({500, 0, 500});
  auto* far_away = go->AddComponent<Selectable>();
  Floor();
  Player({0, 0, 0});
  CameraRig({0, 6, -8}, {0, 0, 0});
  Begin(12.f);
  TheGame::Get()->Pause();
  PlayerData::Get()->day_time = 22.f;
  // One second would be enough for a visible fade and for two culling passes, so unchanged values
  // show that the pause holds both back.
  Seconds(1.f);
  EXPECT_FLOAT_EQ(Ambient(), kDayAmbient);
  EXPECT_TRUE(far_away->IsActive());
  TheGame::Get()->Unpause();
  // The same second without the pause now does both, which proves that the checks above did not
  // pass for lack of time or distance.
  Seconds(1.f);
  EXPECT_LT(Ambient(), kDayAmbient);
  EXPECT_FALSE(far_away->IsActive());
}

TEST_F(TheRenderTest, WeatherScalesTheTargetsAndIsOneWithoutWeather) {
  // Asked before any controller or weather is in the scene, so the static call has to cope without
  // either.
  EXPECT_EQ(TheRender::GetLightMult(), 1.f);
  Begin(12.f);
  Seconds(2.f);
  EXPECT_EQ(Ambient(), kDayAmbient);  // no weather: full daylight

  auto dim = std::make_unique<WeatherData>();
  dim->name = dim->id = "overcast";
  dim->light_mult = 0.5f;
  scene()->BeginBuild();
  auto* sky = scene()->CreateObject("Sky")->AddComponent<WeatherSystem>();
  // The weather is assigned inside the build bracket, ahead of the frame in which the sky starts
  // with it.
  sky->default_weather = static_cast<WeatherData*>(AssetDatabase::Main().Add(std::move(dim)));
  scene()->EndBuild();
  Frame();  // the sky starts with its default weather
  EXPECT_EQ(TheRender::GetLightMult(), 0.5f);
  // More than enough to fade down: ambient 1 to 0.5 takes 2.5 s and the sun 1.2 to 0.6 takes 3 s.
  Seconds(10.f);
  EXPECT_FLOAT_EQ(Ambient(), kDayAmbient * 0.5f);
  EXPECT_FLOAT_EQ(sun->intensity, kDaySun * 0.5f);
  EXPECT_EQ(sun->shadow_strength, 1.f);  // shadows follow day and night only
}

TEST_F(TheRenderTest, SunTurnsWithTheClockOnlyWhenAsked) {
  const Quat start = Euler(authored);
  Begin(6.f);
  // The turn is measured from this stored rotation, so it must equal the authored one and not one
  // already turned by the clock.
  EXPECT_LT(Angle(render->start_rot, start), 0.01f);
  // 6 h: a quarter day plus the half turn.
  EXPECT_LT(Angle(sun->transform()->rotation(), AngleAxis(270.f, vec3::up) * start), 0.1f);
  PlayerData::Get()->day_time = 15.f;
  Frame();
  // 15 degrees per hour plus the half turn: 225 + 180 = 405, the same as 45. Multiplying from the
  // left turns about the world's up axis and keeps the authored tilt. A single frame is enough, as
  // the rotation does not fade.
  EXPECT_LT(Angle(sun->transform()->rotation(), AngleAxis(15.f * 15.f + 180.f, vec3::up) * start), 0.1f);
}

TEST_F(TheRenderTest, WithoutRotateShadowsTheSunKeepsItsSceneRotation) {
  // Turning is on unless switched off, as the test before this one relies on.
  gdata->rotate_shadows = false;
  const Quat start = sun->transform()->rotation();
  Begin(6.f);
  PlayerData::Get()->day_time = 15.f;
  Seconds(1.f);
  // Compared exactly: the rotation must be left alone, not merely end up close.
  EXPECT_EQ(sun->transform()->rotation(), start);
}

TEST_F(TheRenderTest, SceneWithoutASunStillGetsAmbientAndCulling) {
  Destroy(sun->gameObject());
  scene()->CreateObject("Lamp")->AddComponent<Light>()->light_type = LightType::Point;  // not a sun
  // Lets the destroyed sun disappear before the controller starts and looks for its light.
  Frame();
  Begin(22.f);
  EXPECT_EQ(render->dir_light.get(), nullptr);
  EXPECT_FLOAT_EQ(Ambient(), kNightAmbient);
}

// The culling centre lies optim_facing_offset ahead of the camera focus;
// each selectable stays on within multiplier x active_range of it.
TEST_F(TheRenderTest, CullingSwitchesSelectablesByScaledRangeAroundTheCentreAhead) {
  gdata->optim_facing_offset = 10.f;
  gdata->optim_distance_multiplier = 2.f;
  Floor();
  Player({0, 0, 0});
  TheCamera* cam = CameraRig({0, 6, -8}, {0, 0, 0});
  Frame();
  const Vec3 centre = cam->GetTargetPosOffsetFace(10.f);
  // The cases below are laid out around (0, 0, 10), so the test stops here if the centre is
  // elsewhere.
  ASSERT_LT(Distance(centre, Vec3(0, 0, 10)), 1e-3f);

  struct Case {
    Vec3 pos;
    float active_range;
    bool active;
  };
  // With the multiplier 2 a range of 5 reaches 10 units, so 9.5 is in and 10.5 is out. The point
  // (0, 0, -1) lies 11 units from the centre: outside for range 5, inside for range 6, which
  // reaches 12.
  const std::vector<Case> cases = {
      {{0, 0, 10}, 5.f, true},     // on the centre
      {{9.5f, 0, 10}, 5.f, true},  // inside 2 x 5
      {{10.5f, 0, 10}, 5.f, false},
      {{0, 0, -1}, 5.f, false},  // near the camera focus, far from the centre
      {{0, 0, -1}, 6.f, true},
  };
  std::vector<Selectable*> selects;
  for (const Case& c : cases) {
    GameObject* go = scene()->CreateObject("Thing");
    go->transform()->SetPosition(c.pos);
    auto* s = go->AddComponent<Selectable>();
    s->active_range = c.active_range;
    selects.push_back(s);
  }
  Begin(12.f);
  Seconds(0.4f);  // before the first pass everything is on
  for (Selectable* s : selects) EXPECT_TRUE(s->IsActive());
  // Brings the time to 0.6 s, just past the first pass at 0.5 s.
  Seconds(0.2f);
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(selects[i]->IsActive(), cases[i].active) << i;
    EXPECT_TRUE(selects[i]->gameObject()->active_self()) << i;  // only their scripts go off
  }

  // With this option the pass also switches the game object itself, not just its scripts.
  // SlowUpdate is called directly to avoid waiting for the refresh.
  gdata->optim_turn_off_objects = true;
  render->SlowUpdate();
  selects[0]->transform()->SetPosition({100, 0, 100});
  render->SlowUpdate();
  EXPECT_FALSE(selects[0]->IsActive());
  EXPECT_FALSE(selects[0]->gameObject()->active_self());
  selects[0]->transform()->SetPosition({0, 0, 10});
  // A pass must still reach selectables whose objects are off, or nothing culled this way could
  // come back.
  render->SlowUpdate();
  EXPECT_TRUE(selects[0]->gameObject()->active_self());
  EXPECT_TRUE(selects[0]->IsActive());
}

TEST_F(TheRenderTest, ShippedIslandDrivesItsSunAndFadesItsTrees) {
  // The hand-made scene goes first. The fixture's sun belonged to it, so the rest of the test uses
  // TheRender::Get() and what it finds in the island.
  SceneManager::Unload();
  LoadReport report;
  AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
  // Reports each loading problem without stopping, so that one run lists them all.
  for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
  ASSERT_TRUE(SceneManager::LoadNow("island"));
  Frame();
  TheRender* island = TheRender::Get();
  ASSERT_NE(island, nullptr);
  ASSERT_NE(island->dir_light.get(), nullptr);
  EXPECT_EQ(island->dir_light->gameObject()->name, "Sun");
  GameObject* tree = scene()->Find("Trees/Tree01");
  ASSERT_NE(tree, nullptr);
  auto* fx = tree->GetComponent<TransparentBehindFX>();
  ASSERT_NE(fx, nullptr);
  EXPECT_FALSE(fx->materials.empty());
  // Colourless materials would leave null entries here, so this also requires every slot of the
  // shipped tree to have a see-through copy.
  for (Material* m : fx->materials_transparent) EXPECT_TRUE(m && m->IsTransparent());

  // Bars are hidden by what stands in front of them, so a tree's own bar
  // must clear its crown.
  for (const char* name : {"Trees/Tree01", "Trees/Tree02"}) {
    GameObject* t = scene()->Find(name);
    ASSERT_NE(t, nullptr);
    auto* d = t->GetComponent<Destructible>();
    // One point of damage is enough to bring up the bar; the frame after it lets the bar be made
    // and placed.
    d->TakeDamage(1);
    Frame();
    GameObject* bar = d->hbar.get();
    ASSERT_NE(bar, nullptr) << name;
    float top = 0.f;
    // The highest point over all the tree's meshes, trunk and crown alike, in world height like
    // the bar's position.
    for (MeshRenderer* r : t->GetComponentsInChildren<MeshRenderer>()) top = std::max(top, r->bounds().max().y);
    EXPECT_GT(bar->transform()->position().y, top) << name;
  }
}

}  // namespace
