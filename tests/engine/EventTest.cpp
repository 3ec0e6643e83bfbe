/*
 * Checks the order in which callbacks run, how a subscription ends with its owner, and changes to
 * the list during a raise. Each case records its calls in a local captured by reference and
 * compares that record after raising.
 */
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "engine/scene/Event.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

class EventTest : public test::EngineTest {};

TEST_F(EventTest, RaisesInSubscriptionOrder) {
  Event<int> ev;
  std::vector<int> got;
  ev.Subscribe([&](int v) { got.push_back(v); });
  ev.Subscribe([&](int v) { got.push_back(v * 10); });
  ev.Raise(2);
  EXPECT_EQ(got, (std::vector<int>{2, 20}));
}

TEST_F(EventTest, DropsSubscriptionsOfDestroyedOwners) {
  Scene* s = SceneManager::CreateScene("t");
  GameObject* owner = s->CreateObject("owner");
  Event<> ev;
  int calls = 0;
  ev.Subscribe(owner, [&] { ++calls; });
  ev.Raise();
  Destroy(owner);
  ev.Raise();  // still alive until the frame ends
  EXPECT_EQ(calls, 2);
  StepFrames(1);
  ev.Raise();
  EXPECT_EQ(calls, 2);
  // The raise above comes first, so this does not tell which step removed the entry.
  EXPECT_EQ(ev.Count(), 0u);
}

TEST_F(EventTest, UnsubscribeWhileRaising) {
  Event<> ev;
  std::vector<std::string> got;
  // Captured by reference, so the first callback reads the tokens assigned after it was created.
  EventToken self = 0, other = 0;
  self = ev.Subscribe([&] {
    got.push_back("a");
    ev.Unsubscribe(self);
    ev.Unsubscribe(other);  // removed before its turn: not called
  });
  other = ev.Subscribe([&] { got.push_back("b"); });
  ev.Subscribe([&] {
    got.push_back("c");
    ev.Subscribe([&] { got.push_back("late"); });  // first called next time
  });
  ev.Raise();
  EXPECT_EQ(got, (std::vector<std::string>{"a", "c"}));
  got.clear();
  // "c" subscribes another "late" here, which must wait in turn, so one is heard.
  ev.Raise();
  EXPECT_EQ(got, (std::vector<std::string>{"c", "late"}));
}
