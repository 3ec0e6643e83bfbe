/*
 * Checks animation clips on their own, without an animator playing them: sampling curves, mapping
 * play time into the clip, and finding the events between two times. Clips are built in code for
 * these tests, where times and values can be worked out by hand. The later tests go through JSON,
 * first with a good clip, then with faulty clips and controllers whose problems must name the
 * file, the place and the reason. The last one runs the validate tool on a folder and reads its
 * output.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/AssetDatabase.h"

using namespace engine;

namespace {

// Curves store a rotation as x, y, z, w while Quat takes w first, hence the reordering. Angles
// above 180 are folded to negative ones, so 315 comes back as -45 and can be compared with the
// angle written in the clip.
float AngleX(const Vec4& q) {
  float x = EulerAngles(Quat(q.w, q.x, q.y, q.z)).x;
  return x > 180.f ? x - 360.f : x;
}

// Empties the shared database first, so a clip returned by an earlier call must not be used after
// the next one. Resolve runs after the text is read because it settles references between
// definitions. The result is looked up as "clip"; callers that load other names use the report
// alone.
AnimationClip* LoadClip(const std::string& json, LoadReport& report) {
  AssetDatabase& db = AssetDatabase::Main();
  db.Clear();
  db.LoadJsonText(json, "anim/clip.json", report);
  db.Resolve(report);
  return db.Find<AnimationClip>("clip");
}

}  // namespace

TEST(AnimationClip, CurvesHoldTheirEndsAndInterpolateLinearlyOrInSteps) {
  AnimationClip clip;
  // The first key is at 0.5, not 0, which leaves room to sample before it: there the curve holds
  // its first value.
  clip.AddCurve("A", AnimProperty::Position, {0.5f, 1.5f}, {Vec4(0.f), Vec4(2.f, 4.f, 0.f, 0.f)});
  clip.AddCurve("A", AnimProperty::Float, {0.f, 1.f}, {Vec4(1.f), Vec4(3.f)}, AnimInterpolation::Step);
  clip.AddCurve("A", AnimProperty::Active, {0.f, 1.f}, {Vec4(0.f), Vec4(1.f)});  // active always steps
  clip.AddCurve("A", AnimProperty::Rotation, {0.f, 1.f},
                {Vec4(0.f, 0.f, 0.f, 1.f), [] {
                   Quat q = Euler(90.f, 0.f, 0.f);
                   return Vec4(q.x, q.y, q.z, q.w);
                 }()});
  struct Case {
    int curve;
    float time;
    float x;
  };
  // On curve 0, time 1.25 is three quarters of the way from 0.5 to 1.5, which gives 0.75 * 2 =
  // 1.5. The stepped curves keep the old value at 0.99 and take the new one exactly at the key.
  for (const Case& c : {Case{0, 0.f, 0.f}, Case{0, 0.5f, 0.f}, Case{0, 1.f, 1.f}, Case{0, 1.25f, 1.5f},
                        Case{0, 9.f, 2.f}, Case{1, 0.99f, 1.f}, Case{1, 1.f, 3.f}, Case{2, 0.99f, 0.f},
                        Case{2, 1.f, 1.f}})
    EXPECT_NEAR(clip.curves[static_cast<size_t>(c.curve)].Evaluate(c.time).x, c.x, 1e-5f)
        << "curve " << c.curve << " at " << c.time;
  EXPECT_NEAR(clip.curves[0].Evaluate(1.f).y, 2.f, 1e-5f);
  EXPECT_NEAR(AngleX(clip.curves[3].Evaluate(0.5f)), 45.f, 1e-3f);
  // No length was set, so the duration is the latest key of any curve: 1.5 from curve 0, while the
  // others end at 1.
  EXPECT_FLOAT_EQ(clip.duration(), 1.5f);
}

TEST(AnimationClip, ALoopWrapsAndAClampHoldsTheEnd) {
  AnimationClip clip;
  clip.AddCurve("", AnimProperty::Position, {0.f, 2.f}, {Vec4(0.f), Vec4(2.f, 0.f, 0.f, 0.f)});
  // The clip lasts 2 s. Looping, 5 leaves a remainder of 1, and -0.5 wraps backwards to 1.5
  // instead of staying negative. Clamped, times outside the clip become 0 or 2.
  for (auto [t, loop, want] : std::vector<std::tuple<float, bool, float>>{
           {0.5f, true, 0.5f}, {2.5f, true, 0.5f}, {5.f, true, 1.f}, {-0.5f, true, 1.5f},
           {0.5f, false, 0.5f}, {2.5f, false, 2.f}, {-1.f, false, 0.f}})
    EXPECT_FLOAT_EQ(clip.WrapTime(t, loop), want) << t << (loop ? " looping" : " clamped");
}

TEST(AnimationClip, EventsAreMetOncePerPassBetweenTwoPlayTimes) {
  AnimationClip clip;
  clip.length = 1.f;
  clip.AddEvent(0.f, "start");
  clip.AddEvent(0.5f, "mid");
  // Collects the names in the order they are reported, so the comparisons below check order as
  // well as count.
  auto met = [&](float from, float to, bool include_from, bool loop) {
    std::vector<std::string> out;
    clip.ForEachEventBetween(from, to, include_from, loop, [&](const AnimationEventKey& e) { out.push_back(e.name); });
    return out;
  };
  using V = std::vector<std::string>;
  // The end of the interval counts, its start only on request. A player that passes each frame's
  // end as the next start therefore meets an event on the border once, and asks for the start only
  // when a clip begins.
  EXPECT_EQ(met(0.f, 0.2f, true, true), V({"start"}));
  EXPECT_EQ(met(0.f, 0.2f, false, true), V());
  EXPECT_EQ(met(0.2f, 0.5f, false, true), V({"mid"}));
  EXPECT_EQ(met(0.6f, 1.1f, false, true), V({"start"}));        // the wrap
  // Between 0.4 and 2.6 lie the mids at 0.5, 1.5 and 2.5 and the starts at 1 and 2. They are
  // expected grouped by event and not sorted by time: both starts come before the mid at 0.5.
  EXPECT_EQ(met(0.4f, 2.6f, false, true), V({"start", "start", "mid", "mid", "mid"}));
  EXPECT_EQ(met(0.4f, 9.f, false, false), V({"mid"}));          // a clamped clip passes once
  EXPECT_EQ(met(0.6f, 9.f, false, false), V());
}

TEST(AnimationClip, ContentKeysReadEveryKindOfValue) {
  LoadReport report;
  // Each curve writes its values in another form: Euler degrees, a single number spread over three
  // axes, a hex colour, a plain number and booleans.
  AnimationClip* clip = LoadClip(R"({"kind": "AnimationClip", "name": "clip", "loop": false, "curves": [
    {"path": "Lid", "property": "rotation", "times": [0, 1], "values": [[0, 0, 0], [-90, 0, 0]]},
    {"path": "Lid", "property": "scale", "times": [0], "values": [2]},
    {"path": "Glow", "property": "color", "times": [0], "values": ["#ff0000"]},
    {"path": "Glow", "property": "float", "material_property": "_Cutoff", "times": [0], "values": [0.25]},
    {"path": "Glow", "property": "active", "interpolation": "Step", "times": [0, 0.5], "values": [false, true]}],
    "events": [{"time": 0.5, "name": "Open"}]})",
                                 report);
  ASSERT_TRUE(report.ok()) << report.problems().front().ToString();
  ASSERT_NE(clip, nullptr);
  EXPECT_FALSE(clip->loop);
  // The JSON gives no length; the rotation's last key at 1 s sets it.
  EXPECT_FLOAT_EQ(clip->duration(), 1.f);
  EXPECT_NEAR(AngleX(clip->curves[0].Evaluate(0.5f)), -45.f, 1e-3f);
  EXPECT_EQ(Vec3(clip->curves[1].Evaluate(0.f)), Vec3(2.f));
  EXPECT_EQ(clip->curves[2].Evaluate(0.f), Vec4(1.f, 0.f, 0.f, 1.f));
  // A colour curve that names no material property drives "_Color".
  EXPECT_EQ(clip->curves[2].MaterialPropertyName(), "_Color");
  EXPECT_FLOAT_EQ(clip->curves[3].Evaluate(0.f).x, 0.25f);
  EXPECT_FLOAT_EQ(clip->curves[4].Evaluate(0.6f).x, 1.f);
}

// Places are given as JSON pointers with indices from 0, so /curves/0/values/1 is the second key
// of the first curve. The expected text need only be part of a problem; the "wobble" case stops
// after the pointer and leaves the wording of the reason open.
TEST(AnimationClip, ProblemsInClipsAndControllersNameFilePointerAndReason) {
  struct Case {
    std::string json;
    std::string problem;
  };
  const std::vector<Case> cases = {
      {R"({"kind": "AnimationClip", "name": "c", "curves": [{"path": "A", "property": "position", "times": [0, 1],
          "values": [[0, 0, 0], [1, 1]]}]})",
       "anim/clip.json: /curves/0/values/1: expected a list of 3 numbers"},
      {R"({"kind": "AnimationClip", "name": "c", "curves": [{"path": "A", "property": "wobble", "times": [0], "values": [1]}]})",
       "anim/clip.json: /curves/0/property:"},
      {R"({"kind": "AnimationClip", "name": "c", "curves": [{"path": "A", "times": [0.5, 0.2], "values": [[0,0,0], [0,0,0]]}]})",
       "anim/clip.json: /curves/0/times/1: key times must increase"},
      {R"({"kind": "AnimationClip", "name": "c", "length": 1, "events": [{"time": 2, "name": "late"}]})",
       "anim/clip.json: /events/0: the event at 2 s comes after the clip's end (1 s)"},
      {R"({"kind": "AnimatorController", "name": "c", "layers": [{"states": [{"name": "A"}],
          "transitions": [{"from": "A", "to": "B", "exit_time": 1}]}]})",
       "anim/clip.json: /layers/0/transitions/0/to: no state named \"B\" in this layer"},
      {R"({"kind": "AnimatorController", "name": "c", "parameters": [{"name": "Move", "type": "Bool"}],
          "layers": [{"states": [{"name": "A"}, {"name": "B"}],
          "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "Move", "mode": "Greater"}]}]}]})",
       "anim/clip.json: /layers/0/transitions/0/conditions/0/mode: a Bool parameter is tested with If or IfNot"},
      {R"({"kind": "AnimatorController", "name": "c", "layers": [{"states": [{"name": "A"}, {"name": "B"}],
          "transitions": [{"from": "AnyState", "to": "B", "conditions": [{"parameter": "Dead", "mode": "If"}]}]}]})",
       "anim/clip.json: /layers/0/transitions/0/conditions/0/parameter: no parameter named \"Dead\""},
      {R"({"kind": "AnimatorController", "name": "c", "parameters": [{"name": "Speed", "type": "Int"}],
          "layers": [{"states": [{"name": "A", "blend": {"parameter": "Speed", "motions": [{"threshold": 0}]}}]}]})",
       "anim/clip.json: /layers/0/states/0/blend/parameter: \"Speed\" is an Int parameter, not a Float"},
      {R"({"kind": "AnimatorController", "name": "c", "layers": [{"states": [{"name": "A", "clip": "nowhere"}]}]})",
       "anim/clip.json: /layers/0/states/0/clip: no AnimationClip named \"nowhere\""},
  };
  for (const Case& c : cases) {
    LoadReport report;
    // LoadClip empties the database each time, so the cases can share the name "c" without
    // clashing.
    LoadClip(c.json, report);
    EXPECT_FALSE(report.ok()) << c.json;
    EXPECT_TRUE(report.HasProblemContaining(c.problem)) << c.problem << "\ngot:\n"
                                                        << (report.problems().empty() ? std::string("nothing")
                                                                                      : report.problems().front().ToString());
  }
  // Leaves no faulty definitions behind for tests that use the same database.
  AssetDatabase::Main().Clear();
}

TEST(AnimationClip, ValidateReportsABadClipAndABadControllerFile) {
  // Each of the two files has its own fault, and both must be in the output, so the tool may not
  // stop at the first.
  const std::filesystem::path dir = test::MakeTempFolder("anim-validate");
  test::WriteText(dir / "anim" / "walk.json",
                  R"({"kind": "AnimationClip", "name": "walk", "curves": [{"path": "Arm", "property": "rotation",
                      "times": [0, -1], "values": [[0, 0, 0], [30, 0, 0]]}]})");
  test::WriteText(dir / "anim" / "hero.json",
                  R"({"kind": "AnimatorController", "name": "hero", "parameters": [{"name": "Move", "type": "Bool"}],
                      "layers": [{"default_state": "Run", "states": [{"name": "Walk", "clip": "walk"}]}]})");
  test::RunResult r = test::RunKestrin("tool validate " + dir.string());
  EXPECT_NE(r.code, 0);
  // A time of -1 after 0 also fails to increase, but the message about negative times is the one
  // required.
  EXPECT_NE(r.out.find("anim/walk.json: /curves/0/times/1: key times cannot be negative"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("anim/hero.json: /layers/0/default_state: no state named \"Run\" in this layer"),
            std::string::npos)
      << r.out;
  // Reached even when a check above fails, since those checks do not stop the test.
  std::filesystem::remove_all(dir);
}
