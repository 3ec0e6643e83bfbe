/*
 * Builds objects with a Destructible in a test scene and checks how hits, healing, regeneration
 * and death show up in the object, its events and the saved player data. Most tests make a tree
 * through the fixture, act on it directly or step frames, then compare the live fields with the
 * save, which is keyed by the tree's uid. Frames stand for time at 60 a second, so the step counts
 * are chosen to fall just before or just after a moment of interest. Saved state that a tree
 * should pick up has to be written before the tree is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/ConstructionData.h"
#include "data/ItemData.h"
#include "data/PlantData.h"
#include "data/SpawnData.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "render/TheAudio.h"
#include "world/Construction.h"
#include "world/Destructible.h"
#include "world/HPBar.h"
#include "world/Item.h"
#include "world/Plant.h"
#include "world/Selectable.h"
#include "world/Spawnable.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Wood and stone share one item template, so dropped items are told apart by their records. The
// ghost item has no template and the wolf no object to make, which gives the loot tests entries
// that cannot be dropped.
const char* kContent = R"([
  {"kind": "Template", "name": "wood_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "wood", "id": "wood", "item_template": "wood_item"},
  {"kind": "ItemData", "name": "stone", "id": "stone", "item_template": "wood_item"},
  {"kind": "ItemData", "name": "ghost", "id": "ghost"},
  {"kind": "LootData", "name": "roll_always", "item": "stone", "quantity": 2, "probability": 1},
  {"kind": "LootData", "name": "roll_never", "item": "stone", "probability": 0},
  {"kind": "Template", "name": "wall_piece", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Buildable"}, {"type": "Construction"}]},
  {"kind": "ConstructionData", "name": "wall", "id": "wall", "construction_template": "wall_piece"},
  {"kind": "CharacterData", "name": "wolf", "id": "wolf"},
  {"kind": "Template", "name": "bar", "components": [{"type": "CanvasGroup"}, {"type": "HPBar", "fill": "Fill"}],
   "children": [{"name": "Fill", "components": [{"type": "Image", "image_type": "Filled"}]}]},
  {"kind": "Template", "name": "spark"},
  {"kind": "Template", "name": "dust"},
  {"kind": "AudioClip", "name": "thud", "waveform": "Noise", "duration": 0.1}
])";

// Opens a scene with the content above and offers trees whose uid the test picks, so a test can
// prepare or read the save under the same key.
class DestructibleTest : public test::WorldTest {
 protected:
  void SetUp() override {
    // The base set-up comes first; the definitions are loaded before the scene opens, and the
    // trees and loot of the tests look them up by name.
    WorldTest::SetUp();
    Load({{"content.json", kContent}, {"kinds.json", test::kSaplingAndBoulder}});
    OpenScene();
  }
  // Looks a definition up by its "name" in the content, in the main asset database.
  template <class T>
  static T* Find(const char* name) {
    return engine::AssetDatabase::Main().Find<T>(name);
  }
  // A tree with a uid, a selectable and a box collider.
  Destructible* MakeTree(const std::string& uid = "tree1", const Vec3& pos = Vec3(0),
                         const std::function<void(Destructible*)>& setup = nullptr) {
    // The uid serves as object name and as unique id alike. The setup callback runs last, when all
    // four components are on the object, so it can change any field of the Destructible before the
    // caller sees the pointer.
    Destructible* d = nullptr;
    Make(uid, pos, [&](engine::GameObject* obj) {
      obj->AddComponent<Selectable>();
      obj->AddComponent<UniqueID>()->unique_id = uid;
      obj->AddComponent<engine::BoxCollider>();
      d = obj->AddComponent<Destructible>();
      if (setup) setup(d);
    });
    return d;
  }
  // Adds up quantities, not records: one dropped stack of 2 stones counts as 2.
  int CountDropped(const std::string& item_id) {
    int n = 0;
    // The records in the save are counted, not the item objects in the scene.
    for (const auto& [uid, record] : Data().dropped_items) n += record.item_id == item_id ? record.quantity : 0;
    return n;
  }
};

// The loss is the damage less the armour, but at least one point: 10 against 3 takes 7, while 3
// against 3, 1 against 5 and even 0 against 0 take 1.
TEST_F(DestructibleTest, ArmourAtOrAboveTheDamageStillRemovesOnePoint) {
  struct Case {
    int damage, armor, lost;
  };
  for (const Case& c : std::vector<Case>{{10, 0, 10}, {10, 3, 7}, {3, 3, 1}, {1, 5, 1}, {0, 0, 1}}) {
    // Each case has a uid of its own, such as "t10_3", so the hit points saved by one case are not
    // loaded by the next.
    Destructible* d = MakeTree("t" + std::to_string(c.damage) + "_" + std::to_string(c.armor), Vec3(0),
                               [&](Destructible* t) { t->armor = c.armor; });
    d->TakeDamage(c.damage);
    EXPECT_EQ(d->hp, 100 - c.lost) << c.damage << " against " << c.armor;
    // A hit writes the remaining points to the save at once, with no frame in between.
    EXPECT_EQ(Data().GetCustomInt(d->GetHpUID()), d->hp);
  }
  // Without a uid the hit points live in the object only.
  Destructible* anonymous = nullptr;
  // This object gets no UniqueID component, hence the empty key, and nothing may be stored under
  // that empty key.
  Make("Bush", Vec3(0), [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    anonymous = o->AddComponent<Destructible>();
  });
  anonymous->TakeDamage(5);
  EXPECT_EQ(anonymous->GetHpUID(), "");
  EXPECT_EQ(anonymous->hp, 95);
  EXPECT_EQ(Data().unique_ids.count(""), 0u);
}

TEST_F(DestructibleTest, HitsRaiseTheirEventsAfterTheDamageAndKillAtZero) {
  PlayerCharacter* player = MakePlayer(0, Vec3(1, 0, 0));
  // The hit points given here are also the maximum, so healing stops at 12 and not at the default
  // of 100.
  Destructible* d = MakeTree("tree1", Vec3(0), [](Destructible* t) { t->hp = 12; });
  // Each entry records the hit points at the moment of the event, which shows that the damage was
  // already taken off when the listeners ran.
  std::vector<std::string> events;
  d->onDamaged.Subscribe([&] { events.push_back("damaged " + std::to_string(d->hp)); });
  d->onDamagedByPlayer.Subscribe([&](PlayerCharacter* who) {
    EXPECT_EQ(who, player);
    events.push_back("by player " + std::to_string(d->hp));
  });
  d->onDamagedByCharacter.Subscribe([&](Character*) { events.push_back("by creature " + std::to_string(d->hp)); });
  d->onDeath.Subscribe([&] { events.push_back("death"); });
  d->GetSelectable()->onDestroy.Subscribe([&] { events.push_back("destroy"); });

  d->TakeDamage(player, 5);
  // The cast picks the overload for a Character; a null attacker still counts as a hit by a
  // creature and raises that event.
  d->TakeDamage(static_cast<Character*>(nullptr), 5);
  d->Heal(1);
  EXPECT_EQ(d->hp, 3);
  // Healing is saved too: 12 - 5 - 5 + 1 = 3.
  EXPECT_EQ(Data().GetCustomInt("tree1_hp"), 3);
  d->Heal(500);
  EXPECT_EQ(d->hp, 12);
  d->TakeDamage(player, 20);
  // The last hit takes 12 down to -8, and the damage listeners see that raw value. Only with the
  // death are the points set to 0, and the destructible's own death event comes before the
  // selectable's destroy event.
  EXPECT_EQ(events, (std::vector<std::string>{"damaged 7", "by player 7", "damaged 2", "by creature 2",
                                              "damaged -8", "by player -8", "death", "destroy"}));
  EXPECT_TRUE(d->IsDead());
  EXPECT_EQ(d->hp, 0);

  // Dead: nothing more happens to it.
  events.clear();
  // Every call that could change a living object is tried again; a second death would raise the
  // events, and drop the loot, twice.
  d->TakeDamage(player, 5);
  d->Heal(5);
  d->Kill();
  d->KillNoLoot();
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(d->hp, 0);
}

TEST_F(DestructibleTest, DeathWithADelayAnnouncesAtOnceAndLeavesTheObjectWithoutCollidersForTheDelay) {
  // A real spawn record supplies the uid, so the death has a record in the save to clear away.
  Data().AddSpawnedObject("boulder", "island", Vec3(0), engine::QuatIdentity(), 1.f);
  const std::string spawned_uid = Data().spawned_objects.begin()->first;
  Destructible* d = MakeTree(spawned_uid, Vec3(0), [](Destructible* t) { t->destroy_delay = 2.f; });
  // One hit makes the saved hit points exist, otherwise their removal below would prove nothing.
  d->TakeDamage(1);
  ASSERT_TRUE(Data().HasCustomInt(spawned_uid + "_hp"));
  int destroyed = 0;
  d->GetSelectable()->onDestroy.Subscribe([&] { ++destroyed; });
  // The reference turns false once the object is destroyed, so it can be asked after the raw
  // pointer is no longer valid.
  engine::Ref<engine::GameObject> obj(d->gameObject());
  auto* box = d->GetComponent<engine::BoxCollider>();

  d->Kill();
  // All of this holds right after the call, before any frame: listeners are told, the collider is
  // off, the uid is marked as removed, and the hit points and spawn record are gone from the save.
  // Only the object itself waits for the delay.
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(Data().IsObjectRemoved(spawned_uid));
  EXPECT_FALSE(Data().HasCustomInt(spawned_uid + "_hp"));
  EXPECT_EQ(Data().GetSpawnedObject(spawned_uid), nullptr);
  // 119 frames are 1.98 s, just short of the 2 s delay; two more pass it.
  StepFrames(119);
  EXPECT_TRUE(obj);
  EXPECT_TRUE(obj->active_self());
  StepFrames(2);
  EXPECT_FALSE(obj);
}

TEST_F(DestructibleTest, LootMixesGuaranteedDropsWithIndependentRolls) {
  // The loot that is not an item: constructions, plants and spawned objects made so far.
  auto others = [] {
    std::vector<std::string> out;
    // The lists are read in a fixed order, constructions, plants, then spawned objects, so the
    // result can be compared as a whole.
    for (Construction* c : Construction::GetAll()) out.push_back("construction " + c->data->id);
    for (Plant* p : Plant::GetAll())
      out.push_back("plant " + p->data->id + " at stage " + std::to_string(p->growth_stage));
    for (Spawnable* s : Spawnable::GetAll()) out.push_back("spawn " + s->data->id);
    return out;
  };

  constexpr int kTrees = 40;
  for (int i = 0; i < kTrees; ++i) {
    // The trees stand 10 apart, so the window of 2 units below picks out the drops of this tree
    // alone. Their height of 1 shows that loot keeps the height of its source.
    const Vec3 at(static_cast<float>(i) * 10.f, 1.f, 0.f);
    Destructible* d = MakeTree("tree" + std::to_string(i), at, [&](Destructible* t) {
      // The same item listed twice gives two separate drops, not one stack.
      t->loots = {Find<SData>("wood"), Find<SData>("wood"), Find<SData>("roll_always"), Find<SData>("roll_never")};
    });
    d->Kill();
    for (Item* item : Item::GetAll()) {
      if (std::abs(item->transform()->position().x - at.x) > 2.f) continue;
      const Vec3 offset = item->transform()->position() - at;
      EXPECT_EQ(offset.y, 0.f);
      const float r = std::hypot(offset.x, offset.z);
      // Drops land on a ring between 0.5 and 1 unit around the tree; the small margin absorbs
      // float rounding.
      EXPECT_GE(r, 0.5f - 1e-5f);
      EXPECT_LE(r, 1.f + 1e-5f);
    }
  }
  EXPECT_EQ(CountDropped("wood"), 2 * kTrees);
  EXPECT_EQ(CountDropped("stone"), 2 * kTrees);  // probability 1, quantity 2; probability 0 never
  // Each tree leaves two wood items and one stone item holding 2, so 40 trees give 120 items but
  // 80 wood and 80 stones.
  EXPECT_EQ(Item::GetAll().size(), 3u * kTrees);
  EXPECT_TRUE(others().empty());

  Destructible* mixed = MakeTree("mixed", Vec3(0), [&](Destructible* t) {
    // A loot entry may be any kind of data: the first three become their own kind of object, while
    // the wolf, which has no template, and the null entry are passed over.
    t->loots = {Find<SData>("wall"), Find<SData>("sapling"), Find<SData>("boulder"), Find<SData>("wolf"), nullptr};
  });
  mixed->Kill();
  EXPECT_EQ(others(), (std::vector<std::string>{"construction wall", "plant sapling at stage 0", "spawn boulder"}));
  for (Construction* c : Construction::GetAll()) {
    // The distance 0.75 give or take 0.25 is the same ring of 0.5 to 1 that items fall on.
    EXPECT_NEAR(engine::Distance(c->transform()->position(), Vec3(0)), 0.75f, 0.25f + 1e-4f) << "around the tree";
  }
  // A quantity of 0 drops nothing, so the wood count stays as it was.
  mixed->SpawnLoot(Find<SData>("wood"), 0);
  EXPECT_EQ(CountDropped("wood"), 2 * kTrees);
}

TEST_F(DestructibleTest, LoadedDamageShowsTheBarInTheFirstFrameAndAFullBarTurnsInvisible) {
  AddGame(1.f);  // one game hour per second
  // Written before the tree exists, because the saved points are loaded when it comes up.
  Data().SetCustomInt("tree1_hp", 98);
  Destructible* d = MakeTree("tree1", Vec3(0), [&](Destructible* t) {
    t->hp_bar = Find<engine::Template>("bar");
    t->hp_regen = 0.5f;
  });
  Destructible* whole = MakeTree("tree2", Vec3(5, 0, 0), [&](Destructible* t) { t->hp_bar = Find<engine::Template>("bar"); });
  StepFrames(1);
  EXPECT_EQ(d->GetMaxHP(), 100);
  ASSERT_TRUE(d->hbar);
  EXPECT_EQ(d->hbar->parent(), d->gameObject());
  // An undamaged object gets no bar at all until its first hit.
  EXPECT_FALSE(whole->hbar);
  auto* bar = d->hbar->GetComponent<HPBar>();
  EXPECT_EQ(bar->target.get(), d);
  // The bar appears in the first frame and shows its fill and opacity after the next: 98 of 100 is
  // 0.98.
  StepFrames(1);
  auto* fill = d->hbar->FindChild("Fill")->GetComponent<engine::Image>();
  auto* group = d->hbar->GetComponent<engine::CanvasGroup>();
  EXPECT_FLOAT_EQ(fill->fill_amount, 0.98f);
  EXPECT_FLOAT_EQ(group->alpha(), 1.f);

  // At one game hour a second, 125 frames are about 2.08 hours, enough for the two missing points.
  StepFrames(125);  // two game hours and a bit
  EXPECT_EQ(d->hp, 100);
  ASSERT_TRUE(d->hbar);
  EXPECT_FLOAT_EQ(fill->fill_amount, 1.f);
  // The full bar is kept and only made transparent, so the pointers taken above stay valid.
  EXPECT_FLOAT_EQ(group->alpha(), 0.f);
  EXPECT_EQ(Data().GetCustomInt("tree1_hp"), 98);  // regenerated points wait for the next hit

  whole->TakeDamage(10);
  StepFrames(1);
  ASSERT_TRUE(whole->hbar);
  engine::Ref<engine::GameObject> bar_object = d->hbar;
  // The long delay keeps the dead tree in the scene, so the bar's removal is seen apart from the
  // tree's.
  d->destroy_delay = 5.f;
  d->Kill();
  StepFrames(2);
  EXPECT_FALSE(bar_object);  // the bar goes with its target's death
  EXPECT_TRUE(d->gameObject());
}

TEST_F(DestructibleTest, RegenerationIsOnePointPerGameHourWhateverTheRate) {
  TheGame* game = AddGame(1.f);
  std::vector<Destructible*> trees;
  // The rates reach from far above one to zero; the first two gain the same single point an hour,
  // while 0.01 and 0 gain nothing in the time tested.
  const std::vector<float> rates = {0.5f, 100.f, 0.01f, 0.f};
  for (size_t i = 0; i < rates.size(); ++i)
    trees.push_back(MakeTree("t" + std::to_string(i), Vec3(static_cast<float>(i), 0, 0), [&](Destructible* t) {
      t->hp_regen = rates[i];
    }));
  for (Destructible* d : trees) d->TakeDamage(10);
  // This one stays whole for now, to show further down that the hours before a hit earn no credit.
  Destructible* later = MakeTree("later", Vec3(9, 0, 0), [](Destructible* t) {
    t->hp_regen = 0.5f;
    t->shake_on_hit = false;  // the hit alone wakes it
  });
  StepFrames(1);  // TheGame sets its clock in its first frame
  StepFrames(210);  // 3.5 game hours
  // 3.5 hours give three whole points, 90 to 93; the half hour left over adds nothing yet.
  EXPECT_EQ(trees[0]->hp, 93);
  EXPECT_EQ(trees[1]->hp, 93);
  EXPECT_EQ(trees[2]->hp, 90);
  EXPECT_EQ(trees[3]->hp, 90);

  game->Pause();
  // These frames would be two game hours if the clock ran; paused, they give no point.
  StepFrames(120);
  EXPECT_EQ(trees[0]->hp, 93);
  game->Unpause();
  StepFrames(60);
  // One more hour brings the running total to 4.5, so exactly the fourth point is added.
  EXPECT_EQ(trees[0]->hp, 94);

  // Whole for hours, then hit: it regenerates from the hit on.
  EXPECT_EQ(later->hp, 100);
  later->TakeDamage(10);
  StepFrames(70);
  // 70 frames are about 1.17 hours since the hit: one point on top of 90.
  EXPECT_EQ(later->hp, 91);
}

TEST_F(DestructibleTest, EveryPlayerGainsTheFullExperience) {
  PlayerCharacter* p0 = MakePlayer(0, Vec3(1, 0, 0));
  // The second player stands 50 units from the tree and did not strike, yet gains the same 25
  // points, neither shared out nor cut by distance: 7 + 25 = 32.
  MakePlayer(1, Vec3(50, 0, 0));
  Data().GetPlayerCharacter(1)->xp = 7;
  Destructible* d = MakeTree("tree1", Vec3(0), [](Destructible* t) {
    t->xp = 25;
    t->hp = 5;
  });
  d->TakeDamage(p0, 5);
  EXPECT_EQ(Data().GetPlayerCharacter(0)->xp, 25);
  EXPECT_EQ(Data().GetPlayerCharacter(1)->xp, 32);
  MakeTree("tree2")->KillNoLoot();
  EXPECT_EQ(Data().GetPlayerCharacter(0)->xp, 25);
}

TEST_F(DestructibleTest, ABrokenChestDropsEveryStoredStackWithItsOwnDurability) {
  // The storage is filed under the same uid as the tree made below; that shared key is the whole
  // link between an object and its contents.
  InventoryData* chest = Data().GetInventory(InventoryType::Storage, "chest1");
  // The arguments after the item are slot, quantity, durability and the stack's uid. Gaps between
  // the slots must not end the search early, so slot 1 is left empty.
  chest->AddItemAt("wood", 0, 3, 0.5f, "stackA");
  chest->AddItemAt("stone", 2, 2, 7.f, "");
  chest->AddItemAt("ghost", 3, 1, 1.f, "stackG");  // no such item to drop
  chest->AddItemAt("wood", 4, 6, 2.f, "stackB");
  Destructible* d = MakeTree("chest1", Vec3(3, 0, 3));
  Destructible* other = MakeTree("crate1", Vec3(9, 0, 3));
  d->Kill();
  // Four stacks were stored, but the ghost item cannot be dropped, so three remain.
  ASSERT_EQ(Data().dropped_items.size(), 3u);
  const DroppedItemData* a = Data().GetDroppedItem("stackA");
  const DroppedItemData* b = Data().GetDroppedItem("stackB");
  // A stack keeps its own uid on the ground, so both wood stacks can be found again by key and are
  // not merged.
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->quantity, 3);
  EXPECT_FLOAT_EQ(a->durability, 0.5f);
  EXPECT_EQ(b->quantity, 6);
  EXPECT_FLOAT_EQ(b->durability, 2.f);
  int stones = 0;
  for (const auto& [uid, record] : Data().dropped_items)
    if (record.item_id == "stone") {
      ++stones;
      // The stones were stored without a uid and are given a fresh one when dropped, hence the
      // search by item.
      EXPECT_FALSE(uid.empty());
      EXPECT_EQ(record.quantity, 2);
      EXPECT_FLOAT_EQ(record.durability, 7.f);
    }
  EXPECT_EQ(stones, 1);
  EXPECT_TRUE(Data().HasInventory("chest1"));  // the storage stays in the save
  EXPECT_NE(Item::GetByUID("stackA"), nullptr);
  other->Kill();
  EXPECT_FALSE(Data().HasInventory("crate1"));  // no storage made for what had none
}

TEST_F(DestructibleTest, AnObjectKilledInAnEarlierSessionGoesBeforeItsFirstFrame) {
  // The save is prepared before either tree is made, as it would be after loading a game.
  Data().RemoveObject("tree1");
  Data().SetCustomInt("tree2_hp", 40);
  Destructible* gone = MakeTree("tree1");
  Destructible* hurt = MakeTree("tree2", Vec3(4, 0, 0));
  int announced = 0;
  gone->onDeath.Subscribe([&] { ++announced; });
  gone->GetSelectable()->onDestroy.Subscribe([&] { ++announced; });
  engine::Ref<engine::GameObject> obj(gone->gameObject());
  StepFrames(1);
  EXPECT_FALSE(obj);
  // The object goes quietly: the death was announced in the session it happened in, so listeners
  // hear nothing now.
  EXPECT_EQ(announced, 0);
  EXPECT_TRUE(Data().IsObjectRemoved("tree1"));
  EXPECT_EQ(hurt->hp, 40);
}

TEST_F(DestructibleTest, KillInWaitsGameSeconds) {
  Destructible* d = MakeTree("tree1", Vec3(0), [&](Destructible* t) { t->loots = {Find<SData>("wood")}; });
  // The object is destroyed in the course of the test, so the component is reached through a
  // reference that turns false and not through the raw pointer.
  engine::Ref<Destructible> tree(d);
  d->KillIn(0.5f);
  // 29 frames are 0.48 s, just before the half second; two more pass it.
  StepFrames(29);
  ASSERT_TRUE(tree);
  EXPECT_FALSE(tree->IsDead());
  StepFrames(2);
  EXPECT_FALSE(tree);  // died and went
  EXPECT_TRUE(Data().IsObjectRemoved("tree1"));
  // The delayed death is a full one, with loot and a removal mark in the save.
  EXPECT_EQ(CountDropped("wood"), 1);
}

TEST_F(DestructibleTest, HitsShakeTheObjectWhichSettlesBack) {
  Destructible* d = MakeTree("tree1", Vec3(2, 0, 2));
  Destructible* still = MakeTree("tree2", Vec3(8, 0, 2), [](Destructible* t) { t->shake_on_hit = false; });
  d->TakeDamage(1);
  still->TakeDamage(1);
  EXPECT_TRUE(d->is_shaking);
  float moved = 0.f;
  for (int i = 0; i < 12; ++i) {
    StepFrames(1);
    // The largest distance over 12 frames is kept, since a shaking object can pass close to its
    // rest point in any single frame.
    moved = std::max(moved, engine::Distance(d->transform()->position(), Vec3(2, 0, 2)));
  }
  EXPECT_GT(moved, 0.01f);
  StepFrames(40);
  EXPECT_FALSE(d->is_shaking);
  // It settles near its place and not exactly on it, hence the tolerance; the tree that does not
  // shake is compared exactly.
  EXPECT_LT(engine::Distance(d->transform()->position(), Vec3(2, 0, 2)), 0.02f);
  EXPECT_EQ(still->transform()->position(), Vec3(8, 0, 2));

  // Settled and left alone for a while, it shakes again at the next hit.
  StepFrames(30);
  d->TakeDamage(1);
  // Reset, or the movement of the first shake would satisfy the check again.
  moved = 0.f;
  for (int i = 0; i < 12; ++i) {
    StepFrames(1);
    moved = std::max(moved, engine::Distance(d->transform()->position(), Vec3(2, 0, 2)));
  }
  EXPECT_GT(moved, 0.01f);
}

TEST_F(DestructibleTest, HitAndDeathEffectsOnlyNearTheCamera) {
  Make("Audio", Vec3(0), [](engine::GameObject* o) { o->AddComponent<TheAudio>(); });
  auto* thud = Find<engine::AudioClip>("thud");
  auto setup = [&](Destructible* t) {
    t->hit_fx = Find<engine::Template>("spark");
    t->death_fx = Find<engine::Template>("dust");
    t->hit_sound = thud;
    t->death_sound = thud;
  };
  auto count = [&](const char* name) {
    int n = 0;
    // Effects are counted by object name, which an instance takes from its template.
    scene()->ForEachObject([&](engine::GameObject* o) { n += o->name == name; });
    return n;
  };
  // With the camera at the origin, 15 units is near enough for effects and 25 is too far. The
  // culled one is nearest of all at 5, so only its inactive selectable can hold its effects back.
  Destructible* near = MakeTree("near", Vec3(0, 0, 15), setup);
  Destructible* far = MakeTree("far", Vec3(0, 0, 25), setup);
  Destructible* culled = MakeTree("culled", Vec3(0, 0, 5), setup);
  culled->GetSelectable()->SetActive(false);
  near->TakeDamage(1);
  EXPECT_EQ(count("spark"), 0);  // no camera
  MakeCamera(Vec3(0));
  // Three hits give one spark, that of the near tree.
  for (Destructible* d : {near, far, culled}) d->TakeDamage(1);
  EXPECT_EQ(count("spark"), 1);
  ASSERT_NE(TheAudio::Get()->GetChannel("destruct"), nullptr);
  EXPECT_EQ(TheAudio::Get()->GetChannel("destruct")->clip, thud);
  // The same two limits, distance and active selectable, apply to the death effect.
  for (Destructible* d : {near, far, culled}) d->Kill();
  EXPECT_EQ(count("dust"), 1);
}

TEST_F(DestructibleTest, TargetSearchesWalkTheActiveObjects) {
  PlayerCharacter* player = MakePlayer(0, Vec3(0));
  Destructible* rock = MakeTree("rock", Vec3(2, 0, 0));
  Destructible* wolf = MakeTree("wolf", Vec3(4, 0, 0), [](Destructible* t) { t->attack_group = AttackGroup::Enemy; });
  // The bear stands 3 units away and the wolf 4, so the bear is the first choice until it is made
  // inactive.
  Destructible* bear = MakeTree("bear", Vec3(-3, 0, 0), [](Destructible* t) { t->attack_group = AttackGroup::Enemy; });
  EXPECT_EQ(Destructible::GetNearestAutoAttack(player, Vec3(0)), nullptr);  // no combat to ask
  EXPECT_EQ(Destructible::GetNearestAutoAttack(nullptr, Vec3(0)), nullptr);
  PlayerCharacter* fighter = nullptr;
  Make("Fighter", Vec3(0), [&](engine::GameObject* o) {
    fighter = o->AddComponent<PlayerCharacter>();
    o->AddComponent<PlayerCharacterCombat>();
  });
  // Its combat auto-attacks enemies, not a rock that has a use of its own.
  rock->GetSelectable()->onUse.Subscribe([](PlayerCharacter*) {});
  EXPECT_EQ(Destructible::GetNearestAutoAttack(fighter, Vec3(0)), bear);
  // The range is exclusive: the bear at exactly 3 units is not found within 3, nor the wolf at 4
  // within 4 below.
  EXPECT_EQ(Destructible::GetNearestAutoAttack(fighter, Vec3(0), 3.f), nullptr);
  bear->GetSelectable()->SetActive(false);
  EXPECT_EQ(Destructible::GetNearestAutoAttack(fighter, Vec3(0)), wolf);
  // The plain search asks neither for a group nor for a use, so the rock counts here.
  EXPECT_EQ(Destructible::GetNearest(Vec3(0)), rock);
  rock->GetSelectable()->SetActive(false);
  EXPECT_EQ(Destructible::GetNearest(Vec3(0)), wolf);
  EXPECT_EQ(Destructible::GetNearest(Vec3(0), 4.f), nullptr);

  // The nearest is the wolf by now; melee only is the default, so ranged attacks must be allowed
  // by hand.
  EXPECT_FALSE(Destructible::GetNearest(Vec3(0))->CanAttackRanged());
  wolf->attack_melee_only = false;
  EXPECT_TRUE(wolf->CanAttackRanged());
  wolf->attack_group = AttackGroup::CantAttack;
  EXPECT_FALSE(wolf->CanBeAttacked());
  EXPECT_EQ(wolf->GetCenter(), Vec3(4, 0.1f, 0));
}

}  // namespace
