/*
 * Exercises uids on live scene objects: how the random strings are drawn, how a registry maps a
 * uid to its game object, and how sub-uids and saved visibility hang off the uid. Tests build
 * objects through the fixture's helpers, or in their own BeginBuild/EndBuild pair, then step
 * frames when the result depends on objects starting or being destroyed. The random generator and
 * the registry are reached through static calls, so a test that needs repeatable uids seeds the
 * generator itself. Where saved visibility matters, the PlayerData is filled in before the objects
 * are built.
 */
#include <gtest/gtest.h>

#include <set>

#include "CoreTest.h"
#include "core/HideShowObject.h"
#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace Kestrin;

class UniqueIDTest : public test::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::SceneManager::CreateScene("test");
  }
  // This object is created outside a build, so an active one is switched off and on again to be
  // enabled with its uid in place. With active false it is left asleep, which is how a test gets a
  // component that never woke.
  UniqueID* Make(const std::string& name, const std::string& uid, bool active = true) {
    engine::GameObject* obj = scene()->CreateObject(name);
    obj->SetActive(active);
    auto* u = obj->AddComponent<UniqueID>();
    u->unique_id = uid;
    // Fields are set before the object wakes, as content would.
    if (active) {
      obj->SetActive(false);
      obj->SetActive(true);
    }
    return u;
  }
  // The component and its uid are both in place before EndBuild, and the registry can be queried
  // as soon as this returns, with no frame stepped.
  UniqueID* MakeAuthored(const std::string& name, const std::string& uid) {
    scene()->BeginBuild();
    engine::GameObject* obj = scene()->CreateObject(name);
    auto* u = obj->AddComponent<UniqueID>();
    u->unique_id = uid;
    scene()->EndBuild();
    return u;
  }
};

TEST_F(UniqueIDTest, GeneratedUidsUseTheAlphabetAndLengths11To16) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::set<size_t> lengths;
  std::set<char> chars;
  // 2000 uids of 11 to 16 characters give roughly 27000 characters, over 400 for each of the 62
  // symbols, so a missing length or symbol is practically impossible by chance.
  for (int i = 0; i < 2000; ++i) {
    std::string uid = UniqueID::GenerateUniqueID();
    lengths.insert(uid.size());
    for (char c : uid) {
      ASSERT_NE(alphabet.find(c), std::string::npos) << uid;
      chars.insert(c);
    }
  }
  EXPECT_EQ(lengths, (std::set<size_t>{11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(chars.size(), 62u);
  // Length first, then each character, from the shared generator.
  engine::Random::InitState(9);
  std::string uid = UniqueID::GenerateUniqueID(11, 17);
  engine::Random::InitState(9);
  // The replay has to make the same draws in the same order. An extra draw inside GenerateUniqueID
  // would shift the sequence and change every uid that follows from a given seed.
  int n = engine::Random::Range(11, 17);
  ASSERT_EQ(static_cast<int>(uid.size()), n);
  for (char c : uid) EXPECT_EQ(c, alphabet[static_cast<size_t>(engine::Random::Range(0, 62))]);
}

TEST_F(UniqueIDTest, GenerateAllIsRepeatableAfterSeedingAndClearsDuplicates) {
  std::vector<UniqueID*> objs = {MakeAuthored("a", "same"), MakeAuthored("b", "same"), MakeAuthored("c", ""),
                                 MakeAuthored("d", "own")};
  objs[2]->uid_prefix = "rock_";
  auto uids = [&] {
    std::vector<std::string> out;
    for (UniqueID* u : objs) out.push_back(u->unique_id);
    return out;
  };
  UniqueID::GenerateAll(objs);
  std::vector<std::string> kept = uids();
  EXPECT_EQ(kept[0], "same");  // the first of two equal uids keeps it
  EXPECT_NE(kept[1], "same");
  EXPECT_EQ(kept[2].rfind("rock_", 0), 0u);
  EXPECT_EQ(kept[3], "own");
  EXPECT_EQ(std::set<std::string>(kept.begin(), kept.end()).size(), 4u);

  engine::Random::InitState(77);
  // Without clearing, GenerateAll would keep these four distinct uids and the comparison at the
  // end would hold without a single draw.
  UniqueID::ClearAll(objs);
  for (UniqueID* u : objs) EXPECT_EQ(u->unique_id, "");
  UniqueID::GenerateAll(objs);
  std::vector<std::string> first = uids();
  engine::Random::InitState(77);
  UniqueID::ClearAll(objs);
  UniqueID::GenerateAll(objs);
  EXPECT_EQ(uids(), first);
}

TEST_F(UniqueIDTest, RegistryFollowsLiveComponents) {
  UniqueID* a = MakeAuthored("a", "tree1");
  EXPECT_TRUE(UniqueID::HasID("tree1"));
  EXPECT_EQ(UniqueID::GetByID("tree1"), a->gameObject());
  UniqueID* b = MakeAuthored("b", "tree1");  // a later one replaces the earlier
  EXPECT_EQ(UniqueID::GetByID("tree1"), b->gameObject());

  // The entry for tree1 belonged to b by now, so it goes away; a still carries that uid but is not
  // put back in its place.
  b->SetUID("tree2");
  EXPECT_FALSE(UniqueID::HasID("tree1"));
  EXPECT_EQ(UniqueID::GetByID("tree2"), b->gameObject());
  b->SetUID("");
  EXPECT_FALSE(UniqueID::HasID("tree2"));
  b->GenerateUID();
  EXPECT_EQ(UniqueID::GetByID(b->unique_id), b->gameObject());

  UniqueID* c = MakeAuthored("c", "");
  // The editor variant fills in the uid but leaves the registry alone, unlike GenerateUID above.
  c->GenerateUIDEditor();
  EXPECT_TRUE(c->HasUID());
  EXPECT_FALSE(UniqueID::HasID(c->unique_id));

  // Copied first, because b cannot be read once its object is gone.
  const std::string b_uid = b->unique_id;
  engine::Destroy(b->gameObject());
  StepFrames(1);
  EXPECT_FALSE(UniqueID::HasID(b_uid));
  EXPECT_EQ(UniqueID::GetByID("missing"), nullptr);
}

TEST_F(UniqueIDTest, RegistryNeverKeepsADestroyedComponent) {
  // Uids changed behind the registry's back, and a component that never woke.
  UniqueID* a = MakeAuthored("a", "authored");
  // The uid changes here while the registry entry stays under "authored". Cleanup that looked only
  // at the current uid would miss that entry and leave it pointing at a destroyed object.
  UniqueID::ClearAll({a});
  UniqueID::GenerateAll({a});
  UniqueID* sleeping = Make("b", "", false);
  sleeping->SetUID("asleep");
  engine::Destroy(a->gameObject());
  engine::Destroy(sleeping->gameObject());
  StepFrames(1);
  EXPECT_EQ(UniqueID::GetByID("authored"), nullptr);
  EXPECT_EQ(UniqueID::GetByID("asleep"), nullptr);
}

TEST_F(UniqueIDTest, AReplacedComponentLeavesTheNewOwnersEntry) {
  // A rebuilt world gives its objects the uids of the ones it replaces,
  // which are destroyed after.
  UniqueID* old_tree = MakeAuthored("old", "tree1");
  UniqueID* old_rock = MakeAuthored("old_rock", "rock1");
  UniqueID* new_tree = MakeAuthored("new", "tree1");
  UniqueID* new_rock = MakeAuthored("new_rock", "");
  // new_rock takes over its uid through SetUID, while new_tree took its own by waking with it, so
  // both ways of replacing an owner are covered.
  new_rock->SetUID("rock1");
  old_rock->SetUID("rock2");  // moving off a uid someone else holds now
  // old_tree still carries "tree1" when it dies, so removal has to check who owns the entry and
  // not just match the uid.
  engine::Destroy(old_tree->gameObject());
  StepFrames(1);
  EXPECT_EQ(UniqueID::GetByID("tree1"), new_tree->gameObject());
  EXPECT_EQ(UniqueID::GetByID("rock1"), new_rock->gameObject());
  EXPECT_EQ(UniqueID::GetByID("rock2"), old_rock->gameObject());
}

TEST_F(UniqueIDTest, SubUidsFollowTheUid) {
  UniqueID* u = MakeAuthored("plant", "");
  // Had this empty result been cached, the next lookup would return it instead of "X_fruit".
  EXPECT_EQ(u->GetSubUID("fruit"), "");  // not cached
  u->SetUID("X");
  EXPECT_EQ(u->GetSubUID("fruit"), "X_fruit");
  u->SetUID("Y");
  EXPECT_EQ(u->GetSubUID("fruit"), "Y_fruit");

  PlayerData* d = PlayerData::NewGame("slot");
  d->SetCustomInt("Y_fruit", 1);
  d->SetCustomFloat("Y_fruit", 1.f);
  d->SetCustomString("Y_progress", "x");
  // The result is not needed: asking for it makes "progress" one of the sub-uids that
  // RemoveAllSubUIDs clears, as "fruit" already is.
  u->GetSubUID("progress");
  d->SetCustomInt("Y", 3);
  u->RemoveAllSubUIDs();
  EXPECT_FALSE(d->HasCustomInt("Y_fruit") || d->HasCustomFloat("Y_fruit") || d->HasCustomString("Y_progress"));
  EXPECT_TRUE(d->HasCustomInt("Y"));
}

TEST_F(UniqueIDTest, HiddenObjectsStartDeactivated) {
  PlayerData* d = PlayerData::NewGame("slot");
  d->HideObject("door");
  UniqueID* door = MakeAuthored("door", "door");
  UniqueID* wall = MakeAuthored("wall", "wall");
  StepFrames(1);
  EXPECT_FALSE(door->gameObject()->active_self());
  EXPECT_TRUE(wall->gameObject()->active_self());

  wall->Hide();
  EXPECT_TRUE(d->IsObjectHidden("wall"));
  EXPECT_FALSE(wall->gameObject()->active_self());
  door->Show();
  // Show records an explicit "not hidden" instead of erasing the entry, so a shown object can be
  // told from one that was never touched.
  EXPECT_TRUE(d->HasHiddenState("door"));
  EXPECT_FALSE(d->IsObjectHidden("door"));
  EXPECT_TRUE(door->gameObject()->active_self());
}

TEST_F(UniqueIDTest, EmptyUidIsReportedOnlyAtLaunch) {
  engine::LogCapture log;
  MakeAuthored("Rock", "");
  StepFrames(1);
  EXPECT_TRUE(log.Contains("UID is empty on Rock. Make sure to generate UIDs with Kestrin->Generate UID"));
  log.Clear();
  // Eleven frames have run by the time "Later" is made, which puts it past launch; the log was
  // cleared so that any new line fails the test.
  StepFrames(10);
  MakeAuthored("Later", "");
  StepFrames(1);
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(UniqueIDTest, HideShowObjectTakesTheSavedVisibilityFirst) {
  PlayerData* d = PlayerData::NewGame("slot");
  d->HideObject("hidden");
  d->ShowObject("shown");
  struct Case {
    const char* uid;
    bool visible_at_start;
    bool active;
  };
  engine::LogCapture log;
  std::vector<std::pair<engine::GameObject*, bool>> made;
  // The first two cases have saved visibility that contradicts visible_at_start, and the saved
  // value wins. The other three have none and follow visible_at_start, including the empty uid,
  // which is reported as well.
  for (const Case& c : {Case{"hidden", true, false}, Case{"shown", false, true}, Case{"fresh", false, false},
                        Case{"fresh2", true, true}, Case{"", false, false}}) {
    scene()->BeginBuild();
    engine::GameObject* obj = scene()->CreateObject(std::string("obj_") + c.uid);
    obj->AddComponent<UniqueID>()->unique_id = c.uid;
    obj->AddComponent<HideShowObject>()->visible_at_start = c.visible_at_start;
    scene()->EndBuild();
    made.emplace_back(obj, c.active);
  }
  StepFrames(1);
  for (auto& [obj, active] : made) EXPECT_EQ(obj->active_self(), active) << obj->name;
  EXPECT_TRUE(log.Contains("UID is empty on obj_. It is required for HideShowObject"));

  auto* hs = made[2].first->GetComponent<HideShowObject>();
  EXPECT_TRUE(hs->HasUID());
  hs->Show();
  EXPECT_TRUE(made[2].first->active_self());
  EXPECT_FALSE(d->IsObjectHidden("fresh"));
  hs->Hide();
  EXPECT_TRUE(d->IsObjectHidden("fresh"));
}
