// Furnaces: batches accepted by space and output, the finished stack
// dropped at the spawn point after its game time, and a batch in progress
// carried through a save.

#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "data/ItemData.h"
#include "engine/anim/Animator.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ui/ActionProgress.h"
#include "world/Furnace.h"
#include "world/Item.h"
#include "world/StationTestUtil.h"

using namespace Kestrin;

namespace {

// Feeds batches into furnaces, steps time and checks what comes out, what is stored and what is
// shown meanwhile. PutItem starts or extends a batch, the timer runs up to the duration, and
// finishing drops the stack, empties the furnace and removes its save keys. The save tests
// interrupt that path with a reload and expect the batch to go on from the stored timer. Templates
// made for a single test add an animator or a progress indicator and must be loaded before the
// scene that names them.
constexpr const char* kSceneFurnace = R"({"template": "furnace", "name": "Furnace1", "position": [4, 0, 0],
  "overrides": {"": {"UniqueID": {"unique_id": "furnace_one"}}}})";

class FurnaceTest : public test::StationTest {
 protected:
  // Finds the furnace by name on each call, so checks after a reload reach the restored object.
  Furnace* SceneFurnace() { return scene()->Find("Furnace1")->GetComponent<Furnace>(); }
  static ItemData* I(const char* id) { return ItemData::Get(id); }
};

TEST_F(FurnaceTest, AcceptsBatchesBySpaceAndOutputAndRestartsTheTimer) {
  LoadIsland(kSceneFurnace);
  StepFrames(1);
  Furnace* furnace = SceneFurnace();
  ASSERT_EQ(Furnace::GetAll().size(), 1u);

  struct Put {
    const char* item;
    const char* create;
    int quantity;
    int accepted;
    int holding;
  };
  // The rows run in order on one furnace and build on each other: 1 goes in, then 2 of the 5
  // offered, which fills the 3 places. The refused rows must leave the quantity as it was.
  const Put puts[] = {
      {"ore", "ingot", 0, 0, 0},    // nothing to put
      {"ore", "ingot", 1, 1, 1},
      {"wood", "glass", 1, 0, 1},   // another output while busy
      {"ore", "ingot", 5, 2, 3},    // only the space left of quantity_max 3
      {"ore", "ingot", 1, 0, 3},    // full
  };
  for (const Put& p : puts) {
    SCOPED_TRACE(std::string(p.create) + " x" + std::to_string(p.quantity));
    // Without this the timer would be 0 anyway and the restart check would prove nothing. It
    // matters for the second accepted row, where 0.5 of the 2 has run; staying under 2 keeps the
    // batch from finishing inside the table.
    if (p.accepted > 0) StepSeconds(0.5f);  // time runs in the batch before more is added
    EXPECT_EQ(furnace->PutItem(I(p.item), I(p.create), 2.f, p.quantity), p.accepted);
    EXPECT_EQ(furnace->current_quantity, p.holding);
    EXPECT_EQ(furnace->CountItemSpace(), 3 - p.holding);
    if (p.accepted > 0) {
      EXPECT_EQ(furnace->timer, 0.f) << "adding restarts the batch";
    }
  }
  EXPECT_TRUE(furnace->HasItem());
  // The output item is stored, not the ore that was put in.
  EXPECT_EQ(Data().GetCustomString("furnace_one_item"), "ingot");
  EXPECT_EQ(Data().GetCustomInt("furnace_one_quantity"), 3);
  EXPECT_FLOAT_EQ(Data().GetCustomFloat("furnace_one_duration"), 2.f);
  EXPECT_TRUE(furnace->gameObject()->FindChild("Glow")->active_self());
}

TEST_F(FurnaceTest, FinishesAfterItsDurationAndDropsTheStackAtTheSpawnPoint) {
  LoadIsland(kSceneFurnace);
  StepFrames(1);
  Furnace* furnace = SceneFurnace();
  EXPECT_FALSE(furnace->gameObject()->FindChild("Glow")->active_self());
  ASSERT_EQ(furnace->PutItem(I("ore"), I("ingot"), 2.f, 2), 2);

  StepSeconds(1.f);
  // Halfway through a duration of 2 nothing may have dropped yet.
  EXPECT_TRUE(Item::GetAll().empty());
  EXPECT_NEAR(Data().GetCustomFloat("furnace_one_timer"), 1.f, 0.05f);
  EXPECT_EQ(furnace->progress.get(), nullptr) << "no indicator without a progress template";

  // 2.1 in all, just past the duration of 2.
  StepSeconds(1.1f);
  ASSERT_EQ(Item::GetAll().size(), 1u);
  const Item* out = Item::GetAll().front();
  EXPECT_EQ(out->data, I("ingot"));
  EXPECT_EQ(out->quantity, 2);
  // The furnace stands at (4, 0, 0), so the spawn point lies 1.5 from it along negative z.
  EXPECT_NEAR(engine::Distance(out->transform()->position(), engine::Vec3(4, 0, -1.5f)), 0.f, 0.01f);
  EXPECT_FALSE(furnace->HasItem());
  EXPECT_EQ(furnace->current_quantity, 0);
  EXPECT_FALSE(furnace->gameObject()->FindChild("Glow")->active_self());
  // Each key is looked for as string, float and int, so a leftover is caught whichever type it was
  // stored under.
  for (const char* key : {"furnace_one_item", "furnace_one_timer", "furnace_one_duration", "furnace_one_quantity"}) {
    EXPECT_FALSE(Data().HasCustomString(key) || Data().HasCustomFloat(key) || Data().HasCustomInt(key)) << key;
  }
  furnace->FinishItem();  // nothing in it: nothing happens
  EXPECT_EQ(Item::GetAll().size(), 1u);
  // The same pair is refused while ingots are being made; an empty furnace has no output to match.
  EXPECT_EQ(furnace->PutItem(I("wood"), I("glass"), 1.f, 1), 1) << "idle again: any output";
}

TEST_F(FurnaceTest, ABatchSavedHalfwayFinishesAfterTheRemainingTime) {
  LoadIsland(kSceneFurnace);
  StepFrames(1);
  ASSERT_EQ(SceneFurnace()->PutItem(I("ore"), I("ingot"), 3.f, 1), 1);
  StepSeconds(2.f);

  SaveAndReload();
  StepFrames(1);
  Furnace* furnace = SceneFurnace();
  ASSERT_TRUE(furnace->HasItem());
  EXPECT_EQ(furnace->current_item, I("ingot"));
  EXPECT_EQ(furnace->current_quantity, 1);
  EXPECT_FLOAT_EQ(furnace->duration, 3.f);
  EXPECT_NEAR(furnace->timer, 2.f, 0.05f);
  // The timer resumes at 2 of 3, so 2.8 is still short and the 0.4 after it reaches 3.2. A timer
  // that restarted at 0 would have dropped nothing by then.
  StepSeconds(0.8f);
  EXPECT_TRUE(Item::GetAll().empty());
  StepSeconds(0.4f);
  ASSERT_EQ(Item::GetAll().size(), 1u);
  EXPECT_EQ(Item::GetAll().front()->data, I("ingot"));
}

TEST_F(FurnaceTest, ItsAnimatorBurnsWhileABatchIsInAlsoAfterAReload) {
  // Both transitions have duration 0, so the state name switches without a blend to wait for. The
  // Animator sits on the child Model, and the furnace has to find it there.
  Load({{"animated_furnace.json", R"([
    {"kind": "AnimatorController", "name": "fire", "parameters": [{"name": "Active", "type": "Bool"}],
     "layers": [{"name": "Fire", "states": [{"name": "Cold"}, {"name": "Burning"}],
       "transitions": [
         {"from": "Cold", "to": "Burning", "conditions": [{"parameter": "Active", "mode": "If"}], "duration": 0},
         {"from": "Burning", "to": "Cold", "conditions": [{"parameter": "Active", "mode": "IfNot"}], "duration": 0}]}]},
    {"kind": "Template", "name": "oven", "components": [{"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Furnace"}],
     "children": [{"name": "Model", "components": [{"type": "Animator", "controller": "fire"}]}]}])"}});
  LoadIsland(R"({"template": "oven", "name": "Furnace1", "overrides": {"": {"UniqueID": {"unique_id": "oven"}}}})");
  StepFrames(1);
  const auto fire = [this] {
    // Fetches furnace and animator on each call, so the same lambda serves before and after the
    // reload. The fallback text makes a missing animator fail as a readable mismatch.
    const engine::Animator* a = SceneFurnace()->animator.get();
    return a ? a->GetCurrentStateName() : std::string("no animator");
  };
  EXPECT_EQ(fire(), "Cold");
  ASSERT_EQ(SceneFurnace()->PutItem(I("ore"), I("ingot"), 2.f, 1), 1);
  StepFrames(1);
  EXPECT_EQ(fire(), "Burning");

  SaveAndReload();
  // No new batch is put in after the reload, so only the restored one can set Active.
  StepFrames(2);
  EXPECT_EQ(fire(), "Burning") << "the saved batch lights it again";
  StepSeconds(2.2f);
  EXPECT_FALSE(SceneFurnace()->HasItem());
  EXPECT_EQ(fire(), "Cold");
}

TEST_F(FurnaceTest, AProgressIndicatorFollowsALongBatchAndComesBackWithASavedOne) {
  Load({{"progress.json", R"([{"kind": "Template", "name": "bar", "components": [{"type": "ActionProgress"}],
     "children": [{"name": "Fill"}]},
    {"kind": "Template", "name": "kiln", "components": [
      {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Furnace", "progress_template": "bar"}]}])"}});
  LoadIsland(R"({"template": "kiln", "name": "Furnace1", "overrides": {"": {"UniqueID": {"unique_id": "kiln"}}}})");
  // The ring over the furnace, in manual mode.
  const auto ring = [](const Furnace* f) {
    // Gives null both when there is no indicator and when it lacks an ActionProgress, so callers
    // assert before reading the ring.
    engine::GameObject* indicator = f->progress.get();
    return indicator ? indicator->GetComponent<ActionProgress>() : nullptr;
  };
  StepFrames(1);
  Furnace* furnace = SceneFurnace();

  ASSERT_EQ(furnace->PutItem(I("wood"), I("glass"), 0.1f, 1), 1);
  EXPECT_EQ(furnace->progress.get(), nullptr) << "too short to show";
  // Lets the 0.1 batch finish, since a busy furnace would refuse the different output put in next.
  StepSeconds(0.2f);
  ASSERT_FALSE(furnace->HasItem());
  ASSERT_EQ(furnace->PutItem(I("ore"), I("ingot"), 2.f, 1), 1);
  // Read before any frame is stepped, so PutItem itself must create the indicator.
  engine::GameObject* indicator = furnace->progress.get();
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator->parent(), furnace->gameObject());
  ASSERT_NE(ring(furnace), nullptr);
  EXPECT_TRUE(ring(furnace)->manual);
  EXPECT_FLOAT_EQ(ring(furnace)->manual_value, 0.f);

  StepSeconds(1.f);
  ASSERT_NE(ring(furnace), nullptr) << "a manual ring outlives its own duration";
  // The ring shows timer over duration: 1 of 2 gives 0.5.
  EXPECT_NEAR(ring(furnace)->manual_value, 0.5f, 0.03f);
  StepSeconds(1.1f);
  EXPECT_FALSE(furnace->HasItem());
  EXPECT_EQ(furnace->progress.get(), nullptr);
  // Looks for the child as well, because a cleared progress reference alone would not show that
  // the object is gone.
  EXPECT_EQ(furnace->gameObject()->FindChild("bar"), nullptr) << "destroyed with the batch";

  ASSERT_EQ(furnace->PutItem(I("ore"), I("ingot"), 4.f, 1), 1);
  StepSeconds(1.f);
  SaveAndReload();
  StepFrames(1);
  ASSERT_TRUE(SceneFurnace()->HasItem());
  ASSERT_NE(SceneFurnace()->progress.get(), nullptr);
  ASSERT_NE(ring(SceneFurnace()), nullptr);
  EXPECT_TRUE(ring(SceneFurnace())->manual);
  // 1 of 4 had run when saved, so the new indicator starts near 0.25 rather than at 0.
  EXPECT_NEAR(ring(SceneFurnace())->manual_value, 0.25f, 0.03f);
}

TEST_F(FurnaceTest, UidKeysAndTheNearestQuery) {
  LoadIsland(kSceneFurnace);
  Furnace* bare = nullptr;
  // Has no UniqueID, so its keys are empty strings. It mirrors the scene furnace across the
  // origin, which sets up the tie below.
  Make("Bare", {-4, 0, 0}, [&](engine::GameObject* o) { bare = o->AddComponent<Furnace>(); });
  StepFrames(1);
  Furnace* furnace = SceneFurnace();
  EXPECT_EQ(furnace->GetItemUID(), "furnace_one_item");
  EXPECT_EQ(furnace->GetTimerUID(), "furnace_one_timer");
  EXPECT_EQ(furnace->GetDurationUID(), "furnace_one_duration");
  EXPECT_EQ(furnace->GetQuantityUID(), "furnace_one_quantity");
  EXPECT_FALSE(bare->HasUID());
  EXPECT_EQ(bare->GetItemUID(), "");
  EXPECT_EQ(bare->PutItem(I("ore"), I("ingot"), 1.f, 1), 1) << "works unsaved";
  // The scene furnace holds no batch here, so an entry could only have come from the bare one.
  EXPECT_TRUE(Data().unique_strings.empty());

  EXPECT_EQ(Furnace::GetNearestInRange({3, 0, 0}), furnace);
  // Both stand 4 away; the scene furnace was loaded before the bare one was made.
  EXPECT_EQ(Furnace::GetNearestInRange({0, 0, 0}), furnace) << "a tie keeps the first";
  // Both are exactly at the range, which is exclusive, so neither counts.
  EXPECT_EQ(Furnace::GetNearestInRange({0, 0, 0}, 4.f), nullptr);
}

}  // namespace
