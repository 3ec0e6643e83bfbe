/*
 * Runs coroutine routines frame by frame with StepFrames and checks when they resume and when they
 * are dropped. Runner's routines write to its log around their waits, so the log shows how far a
 * body has got. StartRoutine runs a body straight to its first wait; after that it advances only
 * while frames are stepped.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {
class Runner : public Component {
 public:
  std::vector<std::string> log;

  Routine Timed(float seconds, bool realtime) {
    log.push_back("begin");
    if (realtime)
      co_await WaitForSecondsRealtime(seconds);
    else
      co_await WaitForSeconds(seconds);
    log.push_back("end");
  }
  Routine Child() {
    log.push_back("child");
    co_await NextFrame();
    log.push_back("child done");
  }
  Routine Parent() {
    co_await Child();
    log.push_back("parent done");
  }
  Routine Forever() {
    for (;;) {
      log.push_back("tick");
      co_await NextFrame();
    }
  }
};

class RoutineTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SceneManager::CreateScene("t");
    runner = scene()->CreateObject("runner")->AddComponent<Runner>();
  }
  Runner* runner = nullptr;
};
}  // namespace

TEST_F(RoutineTest, ScaledWaitFollowsGameTime) {
  // Timed's first entry is logged inside StartRoutine, before a frame passes.
  runner->StartRoutine(runner->Timed(1.f, false));
  EXPECT_EQ(runner->log, (std::vector<std::string>{"begin"}));  // ran to its first wait
  // 59 frames of 1/60 s come to about 0.983 s, short of the 1 s wait; the 60th frame completes it.
  StepFrames(59, 1.f / 60.f);
  EXPECT_EQ(runner->log.size(), 1u);
  StepFrames(1, 1.f / 60.f);
  EXPECT_EQ(runner->log.back(), "end");
}

TEST_F(RoutineTest, TimeScaleZeroFreezesScaledButNotRealWaits) {
  Time::time_scale = 0.f;
  runner->StartRoutine(runner->Timed(0.5f, false));
  auto* real = scene()->CreateObject("real")->AddComponent<Runner>();
  real->StartRoutine(real->Timed(0.5f, true));
  // 120 frames are 2 s of real time, four times the 0.5 s wait, while scaled time does not
  // advance.
  StepFrames(120, 1.f / 60.f);
  EXPECT_EQ(runner->log.back(), "begin");
  EXPECT_EQ(real->log.back(), "end");
  Time::time_scale = 1.f;
  // The scaled wait still has its full 0.5 s to go, which is 30 frames; 31 leaves one to spare.
  StepFrames(31, 1.f / 60.f);
  EXPECT_EQ(runner->log.back(), "end");
}

TEST_F(RoutineTest, NestedRoutineResumesParent) {
  runner->StartRoutine(runner->Parent());
  EXPECT_EQ(runner->log, (std::vector<std::string>{"child"}));
  StepFrames(1);
  // The parent continues in the same frame in which its child ends, without waiting for another.
  EXPECT_EQ(runner->log, (std::vector<std::string>{"child", "child done", "parent done"}));
}

TEST_F(RoutineTest, StopsOnStopDeactivationAndDestroy) {
  RoutineHandle h = runner->StartRoutine(runner->Forever());
  StepFrames(2);
  // One tick comes from StartRoutine itself and one from each of the two frames.
  EXPECT_EQ(runner->log.size(), 3u);
  runner->StopRoutine(h);
  StepFrames(2);
  EXPECT_EQ(runner->log.size(), 3u);

  runner->log.clear();
  runner->StartRoutine(runner->Forever());
  runner->gameObject()->SetActive(false);
  runner->gameObject()->SetActive(true);  // a deactivated routine does not come back
  StepFrames(2);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"tick"}));

  runner->StartRoutine(runner->Forever());
  // A count of 1 also shows that the stopped and the deactivated routines have left the scene's
  // list.
  EXPECT_EQ(scene()->routines().Count(), 1u);
  Destroy(runner->gameObject());
  StepFrames(1);
  EXPECT_EQ(scene()->routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitUntilPolls) {
  bool ready = false;
  struct Waiter : Component {
    bool done = false;
    Routine Run(bool* flag) {
      // The lambda holds the pointer, not the value, so a later change to the caller's flag is
      // seen; the flag must outlive the wait.
      co_await WaitUntil([flag] { return *flag; });
      done = true;
    }
  };
  auto* w = scene()->CreateObject("w")->AddComponent<Waiter>();
  w->StartRoutine(w->Run(&ready));
  StepFrames(3);
  EXPECT_FALSE(w->done);
  ready = true;
  StepFrames(1);
  EXPECT_TRUE(w->done);
}
