/*
 * Plays a hero's controller frame by frame and compares states, weights, poses and events with
 * values worked out by hand. The fixture loads the controller from JSON and builds a hero with an
 * arm, a glow and a listener; tests set parameters, step frames and read the results from the
 * animator or the posed objects. Frames last 0.05 s unless a test says otherwise. The frame that
 * takes a transition enters the new state at time 0, and the frames after it move that state on,
 * which is why many frame counts are one higher than the fade alone would need.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/anim/Animator.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/DebugInspector.h"

using namespace engine;

namespace {

// A hero whose arm swings while it walks, strikes on "Attack", falls on
// "Death" from wherever it is, and whose glow lights up while "Busy".
const char* kContent = R"([
  {"kind": "AnimationClip", "name": "idle", "length": 1,
   "curves": [{"path": "Arm", "property": "rotation", "times": [0], "values": [[0, 0, 0]]}]},
  {"kind": "AnimationClip", "name": "walk", "length": 1,
   "curves": [{"path": "Arm", "property": "rotation", "times": [0, 0.5, 1], "values": [[-30, 0, 0], [30, 0, 0], [-30, 0, 0]]}],
   "events": [{"time": 0, "name": "Footstep"}, {"time": 0.5, "name": "Footstep"}]},
  {"kind": "AnimationClip", "name": "run", "length": 0.5,
   "curves": [{"path": "Arm", "property": "rotation", "times": [0, 0.25, 0.5], "values": [[-60, 0, 0], [60, 0, 0], [-60, 0, 0]]}],
   "events": [{"time": 0.25, "name": "RunStep"}]},
  {"kind": "AnimationClip", "name": "attack", "length": 0.5, "loop": false,
   "curves": [{"path": "Arm", "property": "rotation", "times": [0, 0.5], "values": [[0, 0, 0], [-90, 0, 0]]}],
   "events": [{"time": 0.25, "name": "Hit"}]},
  {"kind": "AnimationClip", "name": "death", "length": 1, "loop": false,
   "curves": [{"path": "", "property": "position", "times": [0, 1], "values": [[0, 0, 0], [0, -1, 0]]}]},
  {"kind": "AnimationClip", "name": "glow", "length": 1,
   "curves": [{"path": "Glow", "property": "active", "times": [0], "values": [true]},
              {"path": "Glow", "property": "color", "times": [0, 1], "values": ["#000000", "#ffffff"]}]},
  {"kind": "AnimatorController", "name": "hero",
   "parameters": [{"name": "Move", "type": "Bool"}, {"name": "Run", "type": "Bool"},
                  {"name": "Attack", "type": "Trigger"}, {"name": "Death", "type": "Trigger"},
                  {"name": "Speed", "type": "Float", "default": 0.5}, {"name": "Busy", "type": "Bool"},
                  {"name": "Hits", "type": "Int"}],
   "layers": [
    {"name": "Base", "default_state": "Idle",
     "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk"},
                {"name": "Locomotion", "blend": {"parameter": "Speed",
                   "motions": [{"clip": "idle", "threshold": 0}, {"clip": "walk", "threshold": 1}, {"clip": "run", "threshold": 2}]}},
                {"name": "Attack", "clip": "attack"}, {"name": "Dead", "clip": "death"}],
     "transitions": [
       {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Move", "mode": "If"}], "duration": 0.2},
       {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Move", "mode": "IfNot"}], "duration": 0.2},
       {"from": "Walk", "to": "Locomotion", "conditions": [{"parameter": "Run", "mode": "If"}], "duration": 0},
       {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}], "duration": 0},
       {"from": "Attack", "to": "Idle", "exit_time": 1, "duration": 0},
       {"from": "AnyState", "to": "Dead", "conditions": [{"parameter": "Death", "mode": "If"}], "duration": 0}]},
    {"name": "Glow", "weight": 1,
     "states": [{"name": "Off"}, {"name": "On", "clip": "glow"}],
     "transitions": [
       {"from": "Off", "to": "On", "conditions": [{"parameter": "Busy", "mode": "If"}], "duration": 0},
       {"from": "On", "to": "Off", "conditions": [{"parameter": "Busy", "mode": "IfNot"}], "duration": 0}]}]}
])";

// Counts the events its object's animator sends.
class Listener : public Component, public AnimationEventReceiver {
 public:
  std::vector<std::string> heard;
  // Keeps the names in order of arrival, repeats included, so a test can count how often an event
  // came.
  void OnAnimationEvent(const AnimationEvent& e) override { heard.push_back(e.name); }
  int Count(const std::string& name) const { return static_cast<int>(std::count(heard.begin(), heard.end(), name)); }
};

class AnimatorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A frame's time is capped by this value; the events test steps a single frame of 2 s, which
    // must arrive whole.
    Time::maximum_delta_time = 10.f;  // some frames jump far
    LoadReport report;
    AssetDatabase& db = AssetDatabase::Main();
    ASSERT_TRUE(db.LoadJsonText(kContent, "anim/hero.json", report));
    ASSERT_TRUE(db.Resolve(report));
    // Stricter than the two results above: the content may not leave a single entry in the report.
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    SceneManager::CreateScene("anim");
    hero = scene()->CreateObject("Hero");
    arm = scene()->CreateObject("Arm", hero);
    // Ten degrees appears in no clip, so an arm at 0 shows that idle is posing it and not that it
    // was left alone.
    arm->transform()->SetLocalEulerAngles({10, 0, 0});  // the rest pose
    glow = scene()->CreateObject("Glow", hero);
    // Starts inactive so that a test can see the upper layer switch it on and give it back.
    glow->SetActive(false);
    glow->AddComponent<MeshFilter>()->SetMesh(&mesh);
    glow->AddComponent<MeshRenderer>()->SetSharedMaterial(&material);
    listener = hero->AddComponent<Listener>();
    animator = hero->AddComponent<Animator>();
    animator->controller = db.Find<AnimatorController>("hero");
  }
  void TearDown() override {
    // The renderer and filter hold pointers to the fixture's own mesh and material, so the scene
    // goes before those members do.
    SceneManager::Unload();
    EngineTest::TearDown();
  }
  void Frames(int n, float dt = 0.05f) { StepFrames(n, dt); }
  // The arm's swing about x, in degrees (-180..180).
  float ArmAngle() const {
    float x = arm->transform()->local_euler_angles().x;
    return x > 180.f ? x - 360.f : x;
  }
  // Adds up the layer's weights over all the states that share in the pose; the sum should be 1
  // during a fade as well.
  float WeightSum(int layer = 0) const {
    float sum = 0.f;
    for (const auto& [state, w] : animator->GetStateWeights(layer)) sum += w;
    return sum;
  }

  Mesh mesh;
  Material material;
  GameObject* hero = nullptr;
  GameObject* arm = nullptr;
  GameObject* glow = nullptr;
  Listener* listener = nullptr;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionUsesItOnce) {
  // Ten frames are plenty: one starts the fade to Walk and four more end its 0.2 s.
  animator->SetBool("Move", true);
  Frames(10);
  ASSERT_EQ(animator->GetCurrentStateName(), "Walk");
  // Walk has no transition on Attack: the trigger waits.
  animator->SetTrigger("Attack");
  Frames(5);
  EXPECT_TRUE(animator->GetBool("Attack"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");

  animator->SetBool("Move", false);
  // The fifth frame both ends the fade and takes the next transition, as that one has no duration.
  // The trigger set while walking is used only now.
  Frames(5);  // the 0.2 s fade back to Idle ends, then Attack takes the trigger
  EXPECT_EQ(animator->GetCurrentStateName(), "Attack");
  EXPECT_FALSE(animator->GetBool("Attack"));
  Frames(12);  // 0.5 s of attack, then back for good
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  // Another second in Idle: had the trigger not been used up, the hero would strike again and
  // "Hit" would be heard twice.
  Frames(20);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_EQ(listener->Count("Hit"), 1);

  animator->SetTrigger("Attack");
  // Set and reset between two frames, the trigger is not there when transitions are next tested.
  animator->ResetTrigger("Attack");
  Frames(3);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ABoolTakesTheStateBothWaysAndTheClipPosesTheArm) {
  Frames(1);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_NEAR(ArmAngle(), 0.f, 1e-3f);  // idle holds the arm straight
  animator->SetBool("Move", true);
  // This frame only starts the fade: Idle is still the current state and Walk the next one.
  Frames(1);
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(animator->GetNextStateName(), "Walk");
  // Walk's time runs during its fade in, so it is already at 0.2 s when the fade ends: -30 + 60 *
  // 0.2 / 0.5 = -6.
  Frames(4);  // the 0.2 s fade is over
  EXPECT_FALSE(animator->IsInTransition());
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
  // 0.2 s into walking: the arm is on its way from -30 to 30.
  EXPECT_NEAR(ArmAngle(), -6.f, 0.1f);
  Frames(6);  // 0.5 s in: forward
  EXPECT_NEAR(ArmAngle(), 30.f, 0.1f);
  animator->SetBool("Move", false);
  Frames(5);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_NEAR(ArmAngle(), 0.f, 1e-3f);
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStatesNormalisedTime) {
  Frames(1);
  animator->SetTrigger("Attack");
  // Enters Attack at time 0, so the nine frames that follow put it at 0.45 s, or 0.9 of the clip,
  // with the arm at 0.9 * -90 = -81.
  Frames(1);
  ASSERT_EQ(animator->GetCurrentStateName(), "Attack");
  Frames(9);  // 0.45 s of a 0.5 s clip
  EXPECT_EQ(animator->GetCurrentStateName(), "Attack");
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.9f, 1e-4f);
  EXPECT_NEAR(ArmAngle(), -81.f, 0.5f);
  // The tenth frame brings the normalised time to the exit time of 1, and the state is left in
  // that same frame.
  Frames(1);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, CrossFadeWeightsAlwaysSumToOne) {
  Frames(1);
  animator->SetBool("Move", true);
  Frames(3);  // the fade starts, then 0.1 s of its 0.2 s
  auto w = animator->GetStateWeights();
  // The state being left comes first, then the one being entered.
  ASSERT_EQ(w.size(), 2u);
  EXPECT_NEAR(w[0].second, 0.5f, 1e-4f);
  EXPECT_NEAR(w[1].second, 0.5f, 1e-4f);
  // Halfway between idle's 0 and walk's -18 (0.1 s into its swing).
  EXPECT_NEAR(ArmAngle(), -9.f, 0.1f);
  // A fade started during a fade shares out the weights again.
  EXPECT_TRUE(animator->CrossFade("Locomotion", 0.4f));
  // Ten frames run past the end of the 0.4 s fade. The sum is checked in each, as weights could
  // drift while three states share the pose and still be right at the end.
  for (int i = 0; i < 10; ++i) {
    Frames(1);
    EXPECT_NEAR(WeightSum(), 1.f, 1e-4f) << "frame " << i;
  }
  EXPECT_EQ(animator->GetCurrentStateName(), "Locomotion");
  EXPECT_NEAR(WeightSum(), 1.f, 1e-4f);
}

TEST_F(AnimatorTest, AnyStateDeathIsReachedFromEveryState) {
  struct Case {
    const char* name;
    std::function<void()> go_there;
  };
  // Each entry brings the hero into one state by the shortest way: Play jumps to Locomotion, which
  // transitions reach only through Walk. The last one stops 0.05 s into a 0.2 s fade, so death has
  // to cut into a running transition.
  const std::vector<Case> cases = {
      {"Idle", [this] { Frames(2); }},
      {"Walk", [this] { animator->SetBool("Move", true), Frames(6); }},
      {"Locomotion", [this] { animator->Play("Locomotion"), Frames(2); }},
      {"Attack", [this] { animator->SetTrigger("Attack"), Frames(2); }},
      {"fading Idle to Walk", [this] { animator->SetBool("Move", true), Frames(2); }},
  };
  for (const Case& c : cases) {
    // Clears what the case before left behind, such as a Move still true or a hero lying at -1.
    animator->Rebind();
    c.go_there();
    animator->SetTrigger("Death");
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Dead") << c.name;
    EXPECT_FALSE(animator->GetBool("Death")) << c.name;
    // One and a half seconds outlast the fall of 1 s, and the clip does not loop, so the hero
    // stays at its end.
    Frames(30);
    EXPECT_NEAR(hero->transform()->local_position().y, -1.f, 1e-4f) << c.name;
    // Not re-entered: the fall is not started over by another trigger.
    animator->SetTrigger("Death");
    Frames(2);
    // Normalised time goes on past 1 in a clip that holds its end: 1.5 s and two more frames make
    // 1.6. Starting the fall over would have put it near 0.
    EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 1.6f, 1e-3f) << c.name;
  }
}

TEST_F(AnimatorTest, UnknownOrMistypedNamesDoNothingAndAreLoggedOncePerName) {
  LogCapture log;
  animator->SetBool("Fly", true);
  animator->SetBool("Fly", true);
  animator->SetTrigger("Fly");
  animator->SetFloat("Move", 2.f);  // a Bool
  animator->SetFloat("Move", 2.f);
  animator->SetBool("", true);      // never set
  animator->SetTrigger("");
  EXPECT_FALSE(animator->GetBool("Fly"));
  EXPECT_FALSE(animator->GetBool("Move"));
  Frames(3);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  const auto lines = log.Texts(LogLevel::Warning);
  // Seven calls leave two lines: one for "Fly", though two different setters used it, and one for
  // "Move". Empty names are passed over without a word, for components whose parameter name was
  // left blank.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Animator on Hero: no parameter \"Fly\" in hero");
  EXPECT_EQ(lines[1], "Animator on Hero: the parameter \"Move\" of hero is a Bool, not a Float");
  EXPECT_FALSE(animator->HasParameter("Fly"));
  EXPECT_TRUE(animator->HasParameter("Move"));
}

TEST_F(AnimatorTest, RebindGoesBackToTheInitialStateAndPose) {
  animator->SetBool("Move", true);
  animator->SetFloat("Speed", 2.f);
  animator->SetInteger("Hits", 3);
  Frames(15);
  ASSERT_EQ(animator->GetCurrentStateName(), "Walk");
  // After 15 frames Walk is at 0.7 s and the arm at 6 degrees. It must be away from 0 here, or the
  // check for 0 after Rebind would prove nothing.
  ASSERT_GT(std::abs(ArmAngle()), 1.f);
  animator->Rebind();
  // No frame is stepped in between: Rebind itself restores state, parameters and pose.
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_FALSE(animator->GetBool("Move"));
  // Goes back to the default written in the controller, not to 0.
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.5f);
  EXPECT_EQ(animator->GetInteger("Hits"), 0);
  // This is Idle's pose at its start, not the 10 degrees the arm had before it was animated.
  EXPECT_NEAR(ArmAngle(), 0.f, 1e-3f);
  EXPECT_FLOAT_EQ(animator->GetCurrentStateNormalizedTime(), 0.f);
}

TEST_F(AnimatorTest, SpeedScalesTimeAndADisabledAnimatorHoldsItsPose) {
  // Without Move, Walk would fade back to Idle while its time is being measured.
  animator->SetBool("Move", true);
  animator->Play("Walk");
  animator->speed = 2.f;
  Frames(2);
  // Two frames of 0.05 s at double speed make 0.2 s of a 1 s clip.
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.2f, 1e-4f);
  const float angle = ArmAngle();
  animator->SetEnabled(false);
  Frames(5);
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.2f, 1e-4f);
  EXPECT_FLOAT_EQ(ArmAngle(), angle);
  animator->SetEnabled(true);
  Frames(1);
  // Time goes on from where it stopped: one frame adds 0.1, and the five frames spent disabled are
  // not made up for.
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.3f, 1e-4f);
}

TEST_F(AnimatorTest, TheBlendTreeMixesByItsFloatAndKeepsItsClipsInStep) {
  animator->Play("Locomotion");
  // Speed 0.5: half idle (0) and half walk; walk starts at -30.
  Frames(1, 0.f);
  // The frame of 0 s applies the pose without moving time, so walk is still at its first key: half
  // of 0 and half of -30.
  EXPECT_NEAR(ArmAngle(), -15.f, 0.1f);
  animator->SetFloat("Speed", 1.5f);  // half walk (1 s), half run (0.5 s): a 0.75 s cycle
  Frames(1, 0.375f);
  // The clips share one normalised time, and the cycle is the weighted mean of their lengths: 0.5
  // * 1 + 0.5 * 0.5 = 0.75 s, of which 0.375 s is half.
  EXPECT_NEAR(animator->GetCurrentStateNormalizedTime(), 0.5f, 1e-4f);
  // Both at their halfway key: walk 30, run 60.
  EXPECT_NEAR(ArmAngle(), 45.f, 0.1f);
  // Events come from the heavier clip alone.
  listener->heard.clear();
  // Between the thresholds 1 and 2 this gives walk a weight of 0.1 and run 0.9, so run is the
  // heavier clip.
  animator->SetFloat("Speed", 1.9f);
  // One second covers more than one cycle of 0.55 s, so walk's footsteps would have been heard had
  // the lighter clip sent its events too.
  Frames(10, 0.1f);
  EXPECT_EQ(listener->Count("Footstep"), 0);
  EXPECT_GT(listener->Count("RunStep"), 0);
}

TEST_F(AnimatorTest, AnUpperLayerDrivesActiveAndColourAndLetsGoOfThemAgain) {
  Frames(1);
  EXPECT_FALSE(glow->active_self());
  animator->SetBool("Busy", true);
  Frames(1);  // enters On
  // Half a second into a 1 s fade from black to white makes the red channel 0.5.
  Frames(10);  // 0.5 s into the glow's fade from black to white
  EXPECT_TRUE(glow->active_self());
  Material* own = glow->GetComponent<MeshRenderer>()->GetSharedMaterial();
  EXPECT_NE(own, &material);  // the object's own copy
  EXPECT_NEAR(own->color().r, 0.5f, 0.01f);
  // The shared material must keep its colour, as other objects may be drawn with it.
  EXPECT_EQ(material.color(), Color::White());
  // Off has no clip, so nothing drives the glow any more and the animator has to put back the
  // values it found: inactive, and white.
  animator->SetBool("Busy", false);
  Frames(1);
  EXPECT_FALSE(glow->active_self());
  EXPECT_EQ(own->color(), Color::White());  // back to its colour before the first pose
}

TEST_F(AnimatorTest, EventsComeOncePerPassEvenWhenAFrameSkipsOverThem) {
  // Keeps Walk from fading to Idle during the long frames.
  animator->SetBool("Move", true);
  animator->Play("Walk");
  // Footsteps at 0 and 0.5 of a 1 s loop; frames of 0.7 s jump over them.
  Frames(1, 0.7f);  // [0, 0.7]: both
  EXPECT_EQ(listener->Count("Footstep"), 2);
  Frames(1, 0.7f);  // (0.7, 1.4]: the one at 1.0
  EXPECT_EQ(listener->Count("Footstep"), 3);
  Frames(1, 2.f);  // (1.4, 3.4]: 1.5, 2.0, 2.5, 3.0
  EXPECT_EQ(listener->Count("Footstep"), 7);
  // A clip that holds its end gives its event once.
  int received = 0;
  // Events go out two ways, to receiver components on the object and to subscribers; each has to
  // get the hit once.
  animator->onAnimationEvent.Subscribe([&](const AnimationEvent& e) { received += e.name == "Hit"; });
  animator->Play("Attack");
  Frames(1, 0.1f);
  // Ends at 0.4 s, short of the exit time, so the hit is met inside the clip and not on the way
  // out of the state.
  Frames(1, 0.3f);  // over the hit at 0.25
  EXPECT_EQ(listener->Count("Hit"), 1);
  EXPECT_EQ(received, 1);
}

TEST_F(AnimatorTest, TheInspectorShowsStatesNormalisedTimesAndParameters) {
  animator->SetBool("Move", true);
  animator->SetFloat("Speed", 1.25f);
  // The first frame starts the fade and the second is 0.05 s into it, so the inspector shows a
  // transition under way. Idle keeps playing while it fades out, which gives it 0.1 of its 1 s
  // clip.
  Frames(2);
  const Json j = DebugInspector::DescribeComponent(*animator)["playing"];
  EXPECT_EQ(j["controller"], "hero");
  EXPECT_EQ(j["layers"][0]["state"], "Idle");
  EXPECT_EQ(j["layers"][0]["next"], "Walk");
  EXPECT_NEAR(j["layers"][0]["normalized_time"].get<float>(), 0.1f, 1e-4f);
  EXPECT_EQ(j["layers"][1]["state"], "Off");
  // Parameters keep their type in the JSON: a boolean, a fraction and a whole number.
  EXPECT_EQ(j["parameters"]["Move"], true);
  EXPECT_FLOAT_EQ(j["parameters"]["Speed"].get<float>(), 1.25f);
  EXPECT_EQ(j["parameters"]["Hits"], 0);
}
