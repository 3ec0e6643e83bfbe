// Dust at the player's feet once a step as it walks, a splash instead where
// the ground under it is water, and nothing while it stands still.

#include <gtest/gtest.h>

#include "engine/fx/ParticleEmitter.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerTestUtil.h"
#include "render/FootstepFX.h"

using namespace engine;
using namespace Kestrin;

namespace {

class FootstepFXTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Floor();
    player = Player({0, 0, 0}, 0, [&](GameObject* go) {
      auto emitter = [&](const char* name) {
        auto* e = scene()->CreateObject(name, go)->AddComponent<ParticleEmitter>();
        e->material = &puff;
        e->play_on_awake = false;
        e->lifetime = {0.3f, 0.3f};
        return e;
      };
      dust = emitter("Dust");
      splash = emitter("Splash");
      steps = go->AddComponent<FootstepFX>();
      steps->dust = dust;
      steps->splash = splash;
      steps->step_distance = 0.8f;
      steps->dust_count = 3;
      steps->splash_count = 5;
    });
    CameraRig({0, 6, -8}, {0, 0, 0});
    Frames(5);
  }
  Material puff;
  PlayerCharacter* player = nullptr;
  ParticleEmitter *dust = nullptr, *splash = nullptr;
  FootstepFX* steps = nullptr;
};

TEST_F(FootstepFXTest, APuffEveryStepOnDryGroundAndASplashInWater) {
  Seconds(1.f);
  EXPECT_EQ(dust->emitted_total(), 0u);  // standing still
  const Vec3 start = player->transform()->position();
  Hold(KeyCode::W, static_cast<int>(1.5f / kDt));
  const float walked = Distance(player->transform()->position(), start);
  ASSERT_GT(walked, 2.f);
  EXPECT_NEAR(static_cast<float>(steps->steps), walked / 0.8f, 1.5f);
  EXPECT_EQ(dust->emitted_total(), 3u * static_cast<uint64_t>(steps->steps));
  EXPECT_EQ(splash->emitted_total(), 0u);

  // A pool under the feet (a trigger on the water layer, which does not hold the player up).
  GameObject* pool = Box("Pool", player->transform()->position() + Vec3(0, -0.2f, 4), {20, 0.2f, 20}, 4);
  pool->GetComponent<BoxCollider>()->SetTrigger(true);
  Frames(2);
  const int before = steps->steps;
  Hold(KeyCode::W, static_cast<int>(1.f / kDt));
  EXPECT_GT(steps->steps, before);
  EXPECT_TRUE(steps->IsInWater());
  EXPECT_GE(splash->emitted_total(), 5u);
}

}  // namespace
