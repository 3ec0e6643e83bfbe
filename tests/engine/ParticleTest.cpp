// Particles: lifetimes, how many an emitter makes, the same particles from
// the same seed, and one draw per material however many emitters share it.

#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

// Materials are fixture members, so the pointers that emitters keep stay valid for the whole test
// body and TearDown. The camera gives the rendering test something to draw through.
class ParticleTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::CreateScene("fx");
    GameObject* c = scene()->CreateObject("camera");
    c->transform()->SetPosition({0, 2, -10});
    c->AddComponent<Camera>();
  }
  ParticleEmitter* Add(Material* m, const Vec3& pos = Vec3(0.f)) {
    GameObject* go = scene()->CreateObject("fx");
    go->transform()->SetPosition(pos);
    auto* e = go->AddComponent<ParticleEmitter>();
    e->material = m;
    // Emission starts at the test's own Play call, after it has set the fields it cares about.
    e->play_on_awake = false;
    return e;
  }
  Material smoke, sparks;
};

TEST_F(ParticleTest, ParticlesLiveTheirLifetimeAndNoLonger) {
  ParticleEmitter* e = Add(&smoke);
  e->lifetime = {1.f, 2.f};
  e->burst = 50;
  StepFrames(1);
  e->Play();
  // No frame passes between Play and this count, so the burst has to be made inside Play itself.
  EXPECT_EQ(e->particle_count(), 50u);
  for (const Particle& p : e->particles()) {
    EXPECT_GE(p.life, 1.f);
    EXPECT_LE(p.life, 2.f);
  }
  StepFrames(54);  // 0.9 s: none has reached its time yet
  EXPECT_EQ(e->particle_count(), 50u);
  StepFrames(66);  // 2 s: all are gone
  EXPECT_EQ(e->particle_count(), 0u);
  EXPECT_FALSE(e->IsAlive());
}

TEST_F(ParticleTest, EmissionFollowsBurstRateDurationLoopAndTheCap) {
  struct Case {
    const char* name;
    int burst;
    float rate, duration;
    bool loop;
    int max;
    float seconds;
    int emitted;
  };
  // The expected totals are burst + rate * duration: "burst then rate" gives 5 + 10 * 1 = 15, and
  // its further second adds nothing. A looping rate runs for the whole time, 20 * 3 = 60.
  const Case cases[] = {
      {"burst only", 12, 0.f, 0.f, false, 500, 1.f, 12},
      {"rate for a duration", 0, 30.f, 2.f, false, 500, 3.f, 60},
      {"burst then rate", 5, 10.f, 1.f, false, 500, 2.f, 15},
      {"looping rate", 0, 20.f, 0.f, true, 500, 3.f, 60},
      {"capped", 0, 100.f, 0.f, true, 25, 1.f, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ParticleEmitter* e = Add(&smoke);
    e->burst = c.burst;
    e->rate = c.rate;
    e->duration = c.duration;
    e->loop = c.loop;
    e->max_particles = c.max;
    // Ten seconds outlasts the longest case (3 s), so no particle dies and frees a place. The
    // capped case therefore stops at 25 in total, although its rate asks for 100.
    e->lifetime = {10.f, 10.f};
    StepFrames(1);
    e->Play();
    StepFrames(static_cast<int>(c.seconds * 60.f));
    // The slack of one allows for fractions of a particle: a rate of 10 is a sixth of a particle
    // per frame.
    EXPECT_NEAR(static_cast<double>(e->emitted_total()), c.emitted, 1.0);
    EXPECT_LE(static_cast<int>(e->particle_count()), c.max);
    // The non-looping cases run longer than their duration, so just the looping ones are still
    // playing.
    EXPECT_EQ(e->is_playing(), c.loop);
    Destroy(e->gameObject());
    StepFrames(1);
  }
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticlesAndTheGameRandomIsUntouched) {
  // Plays one seeded emitter for 90 frames (1.5 s) and returns the positions in storage order.
  // Lifetimes start at 0.5 s, so deaths can fall within the run as well as births.
  auto run = [&](int seed) {
    ParticleEmitter* e = Add(&smoke);
    e->seed = seed;
    e->burst = 20;
    e->rate = 15.f;
    e->loop = true;
    e->speed = {1.f, 3.f};
    e->spread = 60.f;
    e->gravity = 9.8f;
    e->lifetime = {0.5f, 3.f};
    e->size = {0.1f, 0.3f};
    StepFrames(1);
    e->Play();
    StepFrames(90);
    std::vector<Vec3> out;
    for (const Particle& p : e->particles()) out.push_back(p.position);
    Destroy(e->gameObject());
    StepFrames(1);
    return out;
  };
  const Random::State before = Random::GetState();
  // The runs follow one another in the same scene, so equal results also mean that the time
  // already elapsed has no influence.
  const auto a = run(7), b = run(7), c = run(8);
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  const Random::State after = Random::GetState();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(before.s[i], after.s[i]);
}

TEST_F(ParticleTest, GravityDragAndTheFloorMoveThem) {
  ParticleEmitter* e = Add(&smoke, {0, 1, 0});
  e->burst = 30;
  e->speed = {2.f, 2.f};
  e->spread = 0.f;  // straight up
  e->gravity = 10.f;
  e->floor = true;
  e->lifetime = {5.f, 5.f};
  StepFrames(1);
  e->Play();
  // By hand: speed 2 - 10 * 0.2 = 0 and height 1 + 0.4 - 0.2 = 1.2, which leaves room around both
  // bounds.
  StepFrames(12);  // 0.2 s: still rising, slower
  for (const Particle& p : e->particles()) {
    EXPECT_GT(p.position.y, 1.1f);
    EXPECT_LT(p.velocity.y, 0.5f);
  }
  // A throw at speed 2 against gravity 10 lands after 0.4 s; by now 1.2 s have passed.
  StepFrames(60);  // down again, lying on the emitter's ground
  for (const Particle& p : e->particles()) {
    EXPECT_TRUE(p.resting);
    EXPECT_FLOAT_EQ(p.position.y, 1.f);
  }
}

TEST_F(ParticleTest, EmittersOfOneMaterialDrawInOneCall) {
  NullRenderer null;
  StepFrames(1);
  null.Render(scene(), 640, 480);
  // Baseline without emitters, subtracted below so that just the particle draws are counted.
  const int empty = null.stats().scene_draw_calls;
  for (int i = 0; i < 3; ++i) {
    ParticleEmitter* e = Add(&smoke, {static_cast<float>(i), 0, 0});
    e->burst = 40;
    e->lifetime = {5.f, 5.f};
    e->Play();
  }
  ParticleEmitter* other = Add(&sparks);
  other->burst = 10;
  other->lifetime = {5.f, 5.f};
  other->Play();
  StepFrames(2);
  null.Render(scene(), 640, 480);
  EXPECT_EQ(null.stats().scene_draw_calls - empty, 2);
  const ParticleSystem* sys = ParticleSystem::Of(scene());
  ASSERT_NE(sys->MeshOf(&smoke), nullptr);
  // Four vertices per particle, with the three smoke emitters in one mesh: 3 * 40 * 4 = 480. The
  // sparks' mesh has six indices per particle, two triangles.
  EXPECT_EQ(sys->MeshOf(&smoke)->vertex_count(), 3 * 40 * 4);
  EXPECT_EQ(sys->MeshOf(&sparks)->index_count(), 10u * 6);
  EXPECT_EQ(sys->particle_count(), 130u);
}

TEST_F(ParticleTest, AOneShotEffectRemovesItselfWhenItsParticlesAreGone) {
  ParticleEmitter* e = Add(&smoke);
  e->burst = 8;
  e->lifetime = {0.5f, 0.5f};
  e->destroy_when_done = true;
  e->Play();
  Ref<GameObject> obj = e->gameObject();
  // Half a second is 30 frames: at frame 20 the particles still live, at frame 50 they are gone
  // and the reference reads as empty.
  StepFrames(20);
  EXPECT_TRUE(obj);
  StepFrames(30);
  EXPECT_FALSE(obj);
  // Its material's mesh is empty again: nothing left to draw.
  EXPECT_TRUE(ParticleSystem::Of(scene())->MeshOf(&smoke)->IsEmpty());
}

}  // namespace
