// The shipped animated models: the player's rig with its controller, the
// chest lid and the furnace mouth, driven by the parameter names their game
// components set.

#include <gtest/gtest.h>

#include <string>

#include "TestUtil.h"
#include "engine/anim/Animator.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "world/ChestAnim.h"

using namespace engine;

namespace {

// Steps shipped animated templates at 60 frames a second and checks what their controllers do to
// joints, state names, events and material colours. Place instantiates a template, keeps its
// animator and subscribes to its events, so it has to come before any parameter is set. Seconds
// and StepFrames then move the clock on, Swing turns a joint's rotation into a signed angle, and
// the recorded events carry the time they were heard. SetUp loads the content and opens a scene
// for each test; TearDown unloads it.
constexpr float kDt = 1.f / 60.f;

class PlayerModelTest : public test::EngineTest, public AnimationEventReceiver {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    LoadReport report;
    AssetDatabase::Main().LoadFolder(KESTRIN_SOURCE_CONTENT_DIR, report);
    for (const auto& p : report.problems()) ADD_FAILURE() << p.ToString();
    SceneManager::CreateScene("models");
  }
  void TearDown() override {
    SceneManager::Unload();
    EngineTest::TearDown();
  }
  void OnAnimationEvent(const AnimationEvent& e) override { events.push_back({e.name, Time::time}); }

  // The animator may sit on a child: in "player" it is on Model, so the children are searched. An
  // unknown template name records a failure and returns null, leaving the animator as it was.
  GameObject* Place(const std::string& name) {
    const Template* t = AssetDatabase::Main().Find<Template>(name);
    EXPECT_NE(t, nullptr) << name;
    GameObject* go = t ? t->Instantiate(*scene(), Vec3(0.f), QuatIdentity()) : nullptr;
    if (go) animator = go->GetComponentInChildren<Animator>();
    if (animator) animator->onAnimationEvent.Subscribe([this](const AnimationEvent& e) { OnAnimationEvent(e); });
    return go;
  }
  // Rounds to the nearest whole frame, so 0.25 s is 15 frames even if the float division lands
  // just under 15.
  void Seconds(float s) { StepFrames(static_cast<int>(s / kDt + 0.5f), kDt); }
  // A joint's swing about x in degrees, forward negative.
  float Swing(GameObject* root, const std::string& path) const {
    // Angles above 180 become negative: 325 reads as -35, which lets a forward and a backward
    // swing be compared around 0.
    float x = root->FindChild(path)->transform()->local_euler_angles().x;
    return x > 180.f ? x - 360.f : x;
  }

  Animator* animator = nullptr;
  struct Heard {
    std::string name;
    float at;
  };
  std::vector<Heard> events;
};

const std::string kLegLeft = "Rig/Hips/LegLeft", kArmLeft = "Rig/Hips/Torso/ArmLeft",
                  kArmRight = "Rig/Hips/Torso/ArmRight";

}  // namespace

TEST_F(PlayerModelTest, ThePlayerTemplateCarriesTheRigAndItsHandsFollowTheArms) {
  GameObject* player = Place("player");
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->controller->name, "player_anim");
  GameObject* model = player->FindChild("Model");
  ASSERT_EQ(animator->gameObject(), model);
  // Measured in the model's own space, so a shift or turn of the whole player does not count as
  // the hand rising.
  auto hand = [&] {
    return model->transform()->InverseTransformPoint(
        model->FindChild("Rig/Hips/Torso/ArmRight/HandRight")->transform()->position());
  };
  const Vec3 rest = hand();
  animator->SetTrigger("Attack");
  Seconds(0.25f);
  const Vec3 raised = hand();
  EXPECT_GT(raised.y, rest.y + 0.8f) << "the axe hand goes up over the shoulder";
}

TEST_F(PlayerModelTest, TheWalkTakesTwoStepsASecondWithLegsAndArmsSwingingAgainstEachOther) {
  GameObject* model = Place("player_model");
  animator->SetBool("Move", true);
  animator->SetFloat("MoveZ", 0.5f);  // half the full speed walks; the full speed runs
  Seconds(1.f);  // well into the cycle after the fade
  ASSERT_EQ(animator->GetCurrentStateName(), "Move");
  float leg_lo = 0.f, leg_hi = 0.f, arm_at_leg_hi = 0.f;
  const float t0 = Time::time;
  events.clear();
  // One second holds a whole walk cycle, so both ends of the leg's swing and both footsteps fall
  // inside the loop.
  for (int i = 0; i < 60; ++i) {
    StepFrames(1, kDt);
    const float leg = Swing(model, kLegLeft);
    // The arm is read on the frame that sets a new leg peak, so after the loop it is the arm's
    // angle at the leg's furthest point back.
    if (leg > leg_hi) {
      leg_hi = leg;
      arm_at_leg_hi = Swing(model, kArmLeft);
    }
    leg_lo = std::min(leg_lo, leg);
  }
  EXPECT_NEAR(leg_hi, 35.f, 1.f);
  EXPECT_NEAR(leg_lo, -35.f, 1.f);
  EXPECT_NEAR(arm_at_leg_hi, -30.f, 1.5f);  // the arm forward as its leg goes back
  ASSERT_EQ(events.size(), 2u) << "two footsteps in a second";
  EXPECT_EQ(events[0].name, "Footstep");
  // Events are stamped with frame times, so the half second between steps may be off by one frame.
  EXPECT_NEAR(events[1].at - events[0].at, 0.5f, kDt + 1e-4f);
  EXPECT_GE(events[0].at, t0);
  // A sixth of a second apart the limbs stand elsewhere (the screenshots at frames 120 and 130).
  const float a = Swing(model, kLegLeft);
  Seconds(10.f / 60.f);
  EXPECT_GT(std::abs(Swing(model, kLegLeft) - a), 20.f);
  // At full speed the strides widen into the run.
  animator->SetFloat("MoveZ", 1.f);
  Seconds(0.5f);
  float run_hi = 0.f;
  for (int i = 0; i < 40; ++i) {
    StepFrames(1, kDt);
    run_hi = std::max(run_hi, Swing(model, kLegLeft));
  }
  EXPECT_NEAR(run_hi, 50.f, 2.f);  // frames sample near the peak
  animator->SetBool("Move", false);
  Seconds(0.5f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_NEAR(Swing(model, kLegLeft), 0.f, 0.5f);
}

TEST_F(PlayerModelTest, TheChopWindsUpForAQuarterSecondStrikesAndRecovers) {
  GameObject* model = Place("player_model");
  Seconds(0.1f);
  const float rest = Swing(model, kArmRight);
  animator->SetTrigger("Attack");
  StepFrames(1, kDt);
  // Times count from the end of the first frame stepped with the trigger set.
  const float start = Time::time;
  float highest = 0.f, highest_at = 0.f;
  events.clear();
  for (int i = 0; i < 60; ++i) {
    StepFrames(1, kDt);
    // Turns the arm's downward direction by the joint: y is -1 with the arm hanging, 0 level and 1
    // straight up.
    const Vec3 up = model->FindChild(kArmRight)->transform()->local_rotation() * Vec3(0.f, -1.f, 0.f);
    if (up.y > highest) {
      highest = up.y;
      highest_at = Time::time - start;
    }
  }
  EXPECT_GT(highest, 0.9f) << "the arm goes up over the shoulder";
  EXPECT_NEAR(highest_at, 0.25f, 0.05f);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "Hit");
  EXPECT_NEAR(events[0].at - start, 0.4f, 0.05f);
  EXPECT_EQ(animator->GetCurrentStateName(1), "Empty");
  EXPECT_NEAR(Swing(model, kArmRight), rest, 3.5f);  // idle breathes the arms a little
}

TEST_F(PlayerModelTest, DeathTakesThePlayerDownFromWhateverItDoes) {
  for (const char* mode : {"Move", "Swim", "Climb", "Ride", "Sleep"}) {
    // Each mode gets a new scene and model, so nothing of the last death carries over; Place then
    // points animator at the new one.
    SceneManager::Unload();
    SceneManager::CreateScene("models");
    GameObject* model = Place("player_model");
    animator->SetBool(mode, true);
    Seconds(0.5f);
    animator->SetTrigger("Death");
    Seconds(1.5f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Dead") << mode;
    // Lying on its back: the rig's up points backwards.
    EXPECT_LT((model->FindChild("Rig")->transform()->local_rotation() * Vec3(0.f, 1.f, 0.f)).z, -0.9f) << mode;
  }
}

TEST_F(PlayerModelTest, TheChestLidOpensAndClosesWithOpen) {
  GameObject* chest = Place("storage_box");
  chest->GetComponent<Kestrin::ChestAnim>()->SetEnabled(false);  // "Open" is set by hand here
  ASSERT_NE(animator, nullptr);
  ASSERT_EQ(animator->controller, AssetDatabase::Main().Find<AnimatorController>("chest_anim"));
  Seconds(0.2f);
  EXPECT_NEAR(Swing(chest, "Lid"), 0.f, 1e-3f);
  animator->SetBool("Open", true);
  Seconds(0.15f);
  // Nine frames in, the lid is between -20 and -70 degrees, so it swings open over time instead of
  // jumping to -90.
  const float halfway = Swing(chest, "Lid");
  EXPECT_LT(halfway, -20.f);
  EXPECT_GT(halfway, -70.f);
  Seconds(0.3f);
  EXPECT_NEAR(Swing(chest, "Lid"), -90.f, 0.5f);
  animator->SetBool("Open", false);
  Seconds(0.5f);
  EXPECT_NEAR(Swing(chest, "Lid"), 0.f, 0.5f);
}

TEST_F(PlayerModelTest, TheFurnaceMouthGlowsWhileActive) {
  GameObject* furnace = Place("furnace_model");
  Seconds(0.1f);
  // Asks the renderer for its material on each call, so a copy put in place of the shared asset is
  // the one read.
  auto glow = [&] { return furnace->FindChild("Mouth/Glow")->GetComponent<MeshRenderer>()->GetSharedMaterial()->color(); };
  const Color cold = glow();
  EXPECT_LT(cold.r, 0.3f);
  animator->SetBool("Active", true);
  Seconds(1.f);
  EXPECT_GT(glow().r, 0.9f);
  EXPECT_GT(glow().g, 0.3f);
  EXPECT_EQ(AssetDatabase::Main().Find<Material>("furnace_glow")->color(), cold) << "only this furnace's copy changes";
  animator->SetBool("Active", false);
  Seconds(1.5f);
  EXPECT_NEAR(glow().r, cold.r, 1e-3f);
}
