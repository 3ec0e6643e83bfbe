/*
 * Checks in what order and in which frame a scene calls its components, and how objects are
 * activated, destroyed, parented and searched for. Recorder, Sleeper and Switcher append their
 * calls to the shared g_calls, tests step frames, and Take hands back what was logged since it was
 * last emptied. The expected lists are exact, so a call too many fails a test just as a missing or
 * misplaced one does. SetUp empties the log and makes the fixed step longer than the frames used
 * here, so FixedUpdate appears only where a test shortens it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {
// One log for several components, because the order between them is what the tests compare; a log
// in each component would lose it.
std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
  void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag_ + ".Start"); }
  void FixedUpdate() override { g_calls.push_back(tag_ + ".FixedUpdate"); }
  void Update() override { g_calls.push_back(tag_ + ".Update"); }
  void LateUpdate() override { g_calls.push_back(tag_ + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
};

// Has no per-frame step: the scene must stop asking after the first frame.
class Quiet : public Component {};

// Counts in the component rather than in g_calls, for tests that need the number of updates and
// not their order.
class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

// Leaves the update list after each Update until something wakes it.
class Sleeper : public Component {
 public:
  explicit Sleeper(std::string tag) : tag_(std::move(tag)) {}
  void Update() override {
    g_calls.push_back(tag_ + ".Update");
    // Sleeping comes after the logging, so each wake gives exactly one entry before the component
    // leaves the list again.
    SleepUpdate();
  }

 private:
  std::string tag_;
};

// Switches others on, or wakes them, from its own Update.
class Switcher : public Component {
 public:
  std::vector<Component*> enable, wake;
  void Update() override {
    g_calls.push_back("s.Update");
    for (Component* c : enable) c->SetEnabled(true);
    for (Component* c : wake) c->WakeUpdate();
    // The lists are emptied once used, so a request acts in one frame only and later updates of
    // the switcher change nothing.
    enable.clear();
    wake.clear();
  }
};

class SceneLifecycle : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
    Time::fixed_delta_time = 10.f;  // no fixed steps unless a test asks
    SceneManager::CreateScene("test");
  }
  // Copies the log before clearing it; calling it without using the result throws away setup calls
  // a test does not care about.
  std::vector<std::string> Take() {
    auto out = g_calls;
    g_calls.clear();
    return out;
  }
};
}  // namespace

TEST_F(SceneLifecycle, OrderOfOneFrame) {
  Time::fixed_delta_time = 0.02f;
  GameObject* go = scene()->CreateObject("A");
  go->AddComponent<Recorder>("a");
  // Awake and OnEnable at once for an active object.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  StepFrames(1, 0.02f);
  // Start waits for the first frame, and even there it comes before the first FixedUpdate.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  StepFrames(1, 0.01f);  // less than one fixed step
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
  StepFrames(1, 0.05f);  // with the 0.01 carried over: three steps
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate", "a.Update",
                                              "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, BuildDefersAwakeUntilTheTreeIsWired) {
  scene()->BeginBuild();
  GameObject* go = scene()->CreateObject("A");
  go->AddComponent<Recorder>("a");
  GameObject* child = scene()->CreateObject("B", go);
  child->AddComponent<Recorder>("b");
  EXPECT_TRUE(Take().empty());
  scene()->EndBuild();
  // Each object gets Awake and OnEnable as a pair, parent before child; it is not a pass of Awake
  // over the tree followed by a pass of OnEnable.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(SceneLifecycle, InactiveObjectWakesOnFirstActivation) {
  GameObject* go = scene()->CreateObject("A");
  go->SetActive(false);
  go->AddComponent<Recorder>("a");
  StepFrames(2);
  EXPECT_TRUE(Take().empty());
  go->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // Switched off before a frame has run, so Start is still owed; it is held back until the object
  // is active in a frame.
  go->SetActive(false);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable"}));
  StepFrames(1);
  EXPECT_TRUE(Take().empty());  // never started, no update while inactive
  go->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable"}));  // Awake only once
  StepFrames(1, 0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, StepsFollowTheOrderOfAddingHoweverLateAComponentStarts) {
  GameObject* first = scene()->CreateObject("A");
  first->SetActive(false);
  first->AddComponent<Recorder>("a");
  scene()->CreateObject("B")->AddComponent<Recorder>("b");
  GameObject* third = scene()->CreateObject("C");
  third->SetActive(false);
  third->AddComponent<Recorder>("c");
  scene()->CreateObject("D")->AddComponent<Recorder>("d");
  StepFrames(1, 0.01f);
  // The later object is activated first, so that the order of enabling (c, a) differs from the
  // order of adding (a, c) and the two rules can be told apart.
  third->SetActive(true);
  first->SetActive(true);
  // Drops the first frame of b and d along with the Awake and OnEnable calls that the two
  // activations just made.
  Take();
  StepFrames(1, 0.01f);
  // Starts go in the order of enabling; the steps in the order of adding.
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.Start", "a.Start", "a.Update", "b.Update", "c.Update", "d.Update",
                                              "a.LateUpdate", "b.LateUpdate", "c.LateUpdate", "d.LateUpdate"}));
}

TEST_F(SceneLifecycle, ParentDeactivationReachesChildren) {
  GameObject* parent = scene()->CreateObject("P");
  GameObject* child = scene()->CreateObject("C", parent);
  child->AddComponent<Recorder>("c");
  Take();
  parent->SetActive(false);
  // The child's own flag is untouched by its parent; only the state worked out through the
  // hierarchy changes.
  EXPECT_TRUE(child->active_self());
  EXPECT_FALSE(child->IsActiveInHierarchy());
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnDisable"}));
  // Reparenting to an active root re-enables it.
  child->transform()->SetParent(nullptr);
  EXPECT_TRUE(child->IsActiveInHierarchy());
  EXPECT_EQ(Take(), (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(SceneLifecycle, DisabledComponentIsAwakeButNotUpdated) {
  GameObject* go = scene()->CreateObject("A");
  auto* r = go->AddComponent<Recorder>("a");
  r->SetEnabled(false);
  // AddComponent has already woken and enabled the component when SetEnabled is called, hence the
  // OnDisable. Start has not run and waits until the component is enabled again.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  StepFrames(3);
  EXPECT_TRUE(Take().empty());
  r->SetEnabled(true);
  StepFrames(1, 0.01f);
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(SceneLifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* go = scene()->CreateObject("A");
  go->AddComponent<Recorder>("a");
  GameObject* child = scene()->CreateObject("B", go);
  child->AddComponent<Recorder>("b");
  StepFrames(1, 0.01f);
  Take();
  // A Ref does not keep its target alive: it turns false and yields null once the object is gone.
  Ref<GameObject> ref(go);
  Ref<Recorder> child_ref(child->GetComponent<Recorder>());
  Destroy(go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  StepFrames(1, 0.01f);
  // Destroyed objects still get their steps in this last frame. Then OnDisable goes through the
  // whole tree before the first OnDestroy, so no component here is torn down while another is
  // still enabled.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                                              "a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}));
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child_ref);
  EXPECT_EQ(ref.get(), nullptr);
  // Only the parent was passed to Destroy; a count of zero shows that the child went with it.
  EXPECT_EQ(scene()->object_count(), 0u);
  StepFrames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneLifecycle, DestroyWithDelayCountsScaledTime) {
  GameObject* go = scene()->CreateObject("A");
  go->AddComponent<Quiet>();
  Ref<GameObject> ref(go);
  Destroy(go, 0.5f);
  // 29 frames of 1/60 s are about 0.483 s, just under the 0.5 s delay.
  StepFrames(29, 1.f / 60.f);
  EXPECT_TRUE(ref);
  Time::time_scale = 0.f;
  StepFrames(100, 1.f / 60.f);
  EXPECT_TRUE(ref);  // frozen time never reaches the delay
  Time::time_scale = 1.f;
  // With the 29 frames from before the freeze this makes 31, about 0.517 s; the 100 frozen frames
  // add nothing.
  StepFrames(2, 1.f / 60.f);
  EXPECT_FALSE(ref);
}

TEST_F(SceneLifecycle, DestroyingOneComponentKeepsTheObject) {
  GameObject* go = scene()->CreateObject("A");
  auto* r = go->AddComponent<Recorder>("a");
  go->AddComponent<Counter>();
  Take();
  Ref<Recorder> ref(r);
  Destroy(r);
  StepFrames(1, 0.01f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  ASSERT_NE(go->GetComponent<Counter>(), nullptr);
  // The sibling still gets its one update in the frame that removes the Recorder.
  EXPECT_EQ(go->GetComponent<Counter>()->updates, 1);
  // A component that never woke gets no OnDestroy.
  GameObject* sleeping = scene()->CreateObject("S");
  // Inactive before the component is added, so Awake never runs and there is nothing for OnDestroy
  // to answer.
  sleeping->SetActive(false);
  sleeping->AddComponent<Recorder>("s");
  Take();
  Destroy(sleeping);
  StepFrames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneLifecycle, ComponentsWithoutStepsAreDroppedFromTheLists) {
  // These are added ahead of the counter, so they stand before it in the order of steps. Taking
  // them out of the lists must not make the walk skip the counter or visit it twice: five frames,
  // five updates.
  for (int i = 0; i < 10; ++i) scene()->CreateObject("Q")->AddComponent<Quiet>();
  GameObject* go = scene()->CreateObject("C");
  auto* c = go->AddComponent<Counter>();
  StepFrames(5);
  EXPECT_EQ(c->updates, 5);
}

TEST_F(SceneLifecycle, ComponentsSwitchedOffOrAsleepComeBackInTheirPlace) {
  auto* a = scene()->CreateObject("A")->AddComponent<Recorder>("a");
  auto* y = scene()->CreateObject("Y")->AddComponent<Sleeper>("y");
  auto* s = scene()->CreateObject("S")->AddComponent<Switcher>();
  auto* b = scene()->CreateObject("B")->AddComponent<Recorder>("b");
  auto* x = scene()->CreateObject("X")->AddComponent<Sleeper>("x");
  StepFrames(1, 0.01f);
  EXPECT_TRUE(x->IsUpdateSleeping());
  a->SetEnabled(false);
  b->SetEnabled(false);
  StepFrames(1, 0.01f);
  // Nothing was taken in between, so this covers creation and two frames. In the second only the
  // switcher is left: a and b are disabled, y and x asleep.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start",
                                              "a.Update", "y.Update", "s.Update", "b.Update", "x.Update", "a.LateUpdate",
                                              "b.LateUpdate", "a.OnDisable", "b.OnDisable", "s.Update"}));

  // Switched on or woken during the walk: what comes after the switcher runs
  // in this frame, what comes before it from the next, all in their places.
  s->enable = {a, b};
  s->wake = {y, x};
  StepFrames(1, 0.01f);
  // The order of adding is a, y, s, b, x. When s runs, b and x are still ahead and update in this
  // frame, while a and y have been passed. LateUpdate is a later walk, so a takes part in it
  // although it missed Update.
  EXPECT_EQ(Take(), (std::vector<std::string>{"s.Update", "a.OnEnable", "b.OnEnable", "b.Update", "x.Update",
                                              "a.LateUpdate", "b.LateUpdate"}));
  StepFrames(1, 0.01f);
  // Now a and y are back in front of s. x is absent because it went to sleep again after its
  // update in the frame before.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "y.Update", "s.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));

  // Switched off and on between frames, and an object switched off and on with its parent.
  b->SetEnabled(false);
  // Off and on with no frame between must not leave b listed twice; below it updates once per
  // frame.
  b->SetEnabled(true);
  a->gameObject()->SetActive(false);
  StepFrames(1, 0.01f);
  a->gameObject()->SetActive(true);
  x->WakeUpdate();
  Take();
  StepFrames(1, 0.01f);
  // y has been asleep since its last update and was not woken. No second a.Start or b.Start
  // appears: Start runs once, however often a component is switched.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "s.Update", "b.Update", "x.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(SceneLifecycle, TransformHierarchyComposesPoses) {
  GameObject* parent = scene()->CreateObject("P");
  parent->transform()->SetPosition(Vec3(10, 0, 0));
  parent->transform()->SetRotation(Euler(0, 90, 0));
  parent->transform()->SetLocalScale(Vec3(2));
  GameObject* child = scene()->CreateObject("C", parent);
  child->transform()->SetLocalPosition(Vec3(0, 0, 1));
  // The child's local (0, 0, 1) is doubled by the scale to (0, 0, 2), turned by 90 degrees about y
  // to (2, 0, 0) and moved by the parent's position to x = 12.
  Vec3 p = child->transform()->position();
  EXPECT_NEAR(p.x, 12.f, 1e-4f);
  EXPECT_NEAR(p.z, 0.f, 1e-4f);
  Vec3 f = child->transform()->forward();
  EXPECT_NEAR(f.x, 1.f, 1e-4f);
  // Reparenting keeps the world pose.
  child->transform()->SetParent(nullptr);
  EXPECT_NEAR(child->transform()->position().x, 12.f, 1e-4f);
  // With no parent left to supply it, the factor of 2 has to be carried by the child itself.
  EXPECT_NEAR(child->transform()->lossy_scale().x, 2.f, 1e-4f);
  child->transform()->SetParent(parent->transform());
  // Going back under the parent undoes this: the local pose is worked out again from the world
  // pose and z returns to 1.
  EXPECT_NEAR(child->transform()->local_position().z, 1.f, 1e-4f);
  EXPECT_EQ(scene()->Find("P/C"), child);
  EXPECT_EQ(parent->FindChild("C"), child);
  // A path starts at a root object, so a child's bare name finds nothing; FindChild looks from the
  // parent instead.
  EXPECT_EQ(scene()->Find("C"), nullptr);
  // No cycles.
  parent->transform()->SetParent(child->transform());
  // Parenting an object to its own descendant is refused and leaves it where it was, a root.
  EXPECT_EQ(parent->transform()->parent(), nullptr);
}

TEST_F(SceneLifecycle, ComponentQueries) {
  GameObject* root = scene()->CreateObject("R");
  GameObject* mid = scene()->CreateObject("M", root);
  GameObject* leaf = scene()->CreateObject("L", mid);
  auto* c1 = leaf->AddComponent<Counter>();
  auto* c2 = mid->AddComponent<Counter>();
  // c2 is found although c1 was added first: the search goes down from the root and meets the
  // middle object before the leaf.
  EXPECT_EQ(root->GetComponentInChildren<Counter>(), c2);
  EXPECT_EQ(root->GetComponentsInChildren<Counter>().size(), 2u);
  // The upward search begins with the object itself, so the leaf's own counter wins over the one
  // above it.
  EXPECT_EQ(leaf->GetComponentInParent<Counter>(), c1);
  EXPECT_EQ(leaf->GetComponentInParent<Quiet>(), nullptr);
  // This makes the leaf inactive too, so both counters are hidden from searches that do not pass
  // true to include inactive objects.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Counter>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Counter>(true), c2);
  EXPECT_EQ(scene()->FindObjectOfType<Counter>(), nullptr);
  EXPECT_EQ(scene()->FindObjectsOfType<Counter>(true).size(), 2u);
}
