// The player among world objects: clicks that walk to an object and use
// it or attack it, melee and ranged combat, damage taken, taking and
// gaining items, and fishing.

#include <gtest/gtest.h>

#include <map>

#include "core/PlayerData.h"
#include "core/UniqueID.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerLinks.h"
#include "player/PlayerTestUtil.h"
#include "player/Projectile.h"
#include "player/TheCamera.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/ItemProvider.h"
#include "world/SAction.h"
#include "world/Selectable.h"

using namespace engine;
using namespace Kestrin;

namespace {

// The expected values in the tests are worked out from these numbers, such as the axe's damage of
// 8 or the helmet's armour of 2, so a change here means recalculating them. Items point to groups
// and templates by name, and log, fish and sack share one world template.
const char* kContent = R"([
  {"kind": "GroupData", "name": "group_cut", "group_id": "cut"},
  {"kind": "GroupData", "name": "group_arrow", "group_id": "arrow"},
  {"kind": "ItemData", "name": "axe", "id": "axe", "type": "Equipment", "equip_slot": "Hand", "groups": ["group_cut"],
   "weapon_type": "WeaponMelee", "damage": 8, "range": 1.5, "attack_cooldown": 1, "inventory_max": 1,
   "durability_type": "UsageCount", "durability": 50},
  {"kind": "ItemData", "name": "spear", "id": "spear", "type": "Equipment", "equip_slot": "Hand",
   "weapon_type": "WeaponMelee", "damage": 4, "range": 2, "strike_per_attack": 3, "strike_interval": 0.2,
   "durability_type": "UsageCount", "durability": 50, "inventory_max": 1},
  {"kind": "ItemData", "name": "bow", "id": "bow", "type": "Equipment", "equip_slot": "Hand",
   "weapon_type": "WeaponRanged", "damage": 10, "range": 15, "projectile_group": "group_arrow", "inventory_max": 1},
  {"kind": "ItemData", "name": "arrow", "id": "arrow", "groups": ["group_arrow"], "inventory_max": 20,
   "projectile_template": "arrow_flying"},
  {"kind": "ItemData", "name": "helmet", "id": "helmet", "type": "Equipment", "equip_slot": "Head", "armor": 2,
   "durability_type": "UsageCount", "durability": 10},
  {"kind": "ItemData", "name": "log", "id": "log", "inventory_max": 10, "item_template": "log_item"},
  {"kind": "ItemData", "name": "fish", "id": "fish", "inventory_max": 10, "item_template": "log_item"},
  {"kind": "ItemData", "name": "sack", "id": "sack", "type": "Equipment", "equip_slot": "Backpack", "bag_size": 4,
   "inventory_max": 1, "item_template": "log_item"},
  {"kind": "Template", "name": "arrow_flying", "components": [
    {"type": "Rigidbody", "is_kinematic": true}, {"type": "SphereCollider", "radius": 0.15, "is_trigger": true},
    {"type": "Projectile"}]},
  {"kind": "Template", "name": "log_item", "components": [
    {"type": "BoxCollider", "size": [0.6, 0.3, 0.3], "center": [0, 0.15, 0]},
    {"type": "UniqueID"}, {"type": "Selectable"}, {"type": "Item"}]}
])";

// An action that counts what it is asked to do.
struct CountingAction : SAction {
  // Mutable because DoAction is const.
  mutable int done = 0;
  void DoAction(PlayerCharacter*, Selectable*) const override { ++done; }
};

// Health kept the way the attribute component will keep it.
class TestHealth : public Component, public PlayerAttributeLink {
 public:
  float health = 100.f;
  std::map<BonusType, float> bonus;
  float GetBonusEffectTotal(BonusType type) const override {
    auto it = bonus.find(type);
    return it == bonus.end() ? 0.f : it->second;
  }
  float GetSpeedMult() const override { return 1.f; }
  float GetAttackMult() const override { return 1.f; }
  // Damage arrives as a negative value. The clamp keeps health between 0 and 100, so a hit of any
  // size ends at exactly 0 and kills the character on the same object.
  void AddAttribute(AttributeType type, float value) override {
    if (type != AttributeType::Health) return;
    health = std::clamp(health + value, 0.f, 100.f);
    if (health < 0.01f) GetComponent<PlayerCharacter>()->Kill();
  }
};

class PlayerWorldTest : public test::PlayerTest {
 protected:
  // A definition that fails to load ends the set-up with a fatal failure, and the test body is
  // then not run. The player is made before the camera so that the camera follows it.
  void SetUp() override {
    PlayerTest::SetUp();
    auto report = test::LoadDefinitions({{"world.json", kContent}});
    ASSERT_TRUE(report.problems().empty()) << report.problems().front().ToString();
    Floor();
    p = Player({0, 0, 0}, 0, [&](GameObject* go) {
      // Both are added while the player is still being built, so the character can find them when
      // it wakes.
      combat = go->AddComponent<PlayerCharacterCombat>();
      health = go->AddComponent<TestHealth>();
    });
    CameraRig({0, 10, -10}, {0, 0, 0});
    Frame();
    main = p->GetInventoryData();
    equip = p->GetEquipData();
  }

  // A world object: a collider, a uid, a selectable and, with hp, a destructible.
  GameObject* Thing(const std::string& name, const Vec3& pos, int hp = 0, const SAction* action = nullptr,
                    const std::function<void(GameObject*)>& setup = {}) {
    // The uid is derived from the name, so two things in one test need different names.
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject(name);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1, 2, 1});
    box->SetCenter({0, 1, 0});
    go->AddComponent<UniqueID>()->unique_id = name + "_uid_000";
    auto* select = go->AddComponent<Selectable>();
    select->use_range = 1.f;
    if (action) select->actions.push_back(const_cast<SAction*>(action));
    // With hp 0 the object gets no Destructible, so it can be used but has nothing to attack. The
    // component is added before setup runs, which lets setup change its armour or required item.
    if (hp > 0) go->AddComponent<Destructible>()->hp = hp;
    if (setup) setup(go);
    scene()->EndBuild();
    return go;
  }
  ItemData* I(const std::string& id) { return ItemData::Get(id); }
  GroupData* G(const std::string& name) { return AssetDatabase::Main().Find<GroupData>(name); }
  // Equips the item at full durability in the slot its definition names. The id has to be one of
  // those in kContent, since the looked-up definition is dereferenced directly.
  void Equip(const std::string& id) { equip->EquipItem(I(id)->equip_slot, id, I(id)->durability, id + "_uid"); }

  PlayerCharacter* p = nullptr;
  PlayerCharacterCombat* combat = nullptr;
  TestHealth* health = nullptr;
  InventoryData* main = nullptr;
  InventoryData* equip = nullptr;
};

TEST_F(PlayerWorldTest, AClickOnAnObjectWalksThereAndUsesItOnArrival) {
  GameObject* chest = Thing("chest", {4, 0, 3});
  int used = 0;
  // Adds one only if the user is this player, so use by some other character would not pass the
  // test.
  chest->GetComponent<Selectable>()->onUse.Subscribe([&](PlayerCharacter* c) { used += c == p; });
  // The collider is two units high from the ground, so y 1 aims at the middle of the chest and not
  // at the floor around it.
  Click(ScreenOf({4, 1, 3}));
  EXPECT_TRUE(p->IsAutoMove());
  EXPECT_EQ(p->GetAutoSelectTarget(), chest->GetComponent<Selectable>());
  // The chest is 5 units away (4 across, 3 forward), too far to reach in half a second; the total
  // of 3 seconds below is enough.
  Seconds(0.5f);
  EXPECT_EQ(used, 0);
  Seconds(2.5f);
  EXPECT_EQ(used, 1);
  EXPECT_FALSE(p->IsAutoMove());
  EXPECT_EQ(p->GetAutoSelectTarget(), nullptr);
  // The walk stops once the interaction centre is within the use_range of 1 that Thing sets; the
  // extra 0.01 is tolerance.
  EXPECT_LT(Distance(p->GetInteractCenter(), {4, 0, 3}), 1.f + 0.01f);

  // Interact-only: out of reach nothing happens and nobody walks; in reach it is used at once.
  p->interact_type = PlayerInteractBehavior::InteractOnly;
  GameObject* far_chest = Thing("far", {-6, 0, 6});
  int far_used = 0;
  far_chest->GetComponent<Selectable>()->onUse.Subscribe([&](PlayerCharacter*) { ++far_used; });
  const Vec3 before = p->transform()->position();
  Click(ScreenOf({-6, 1, 6}));
  Seconds(1.f);
  EXPECT_EQ(far_used, 0);
  EXPECT_FALSE(p->IsAutoMove());
  EXPECT_LT(Distance(p->transform()->position(), before), 0.01f);
  // The player still stands beside the chest, so this use needs no walk and is counted before
  // Click returns.
  Click(ScreenOf({4, 1, 3}));
  EXPECT_EQ(used, 2);
  // A floor click does not move it either.
  Click(ScreenOf({0, 0, 6}));
  Seconds(0.5f);
  EXPECT_LT(Distance(p->transform()->position(), before), 0.01f);
}

TEST_F(PlayerWorldTest, ATreeThatNeedsAnAxeIsChoppedWithOneAndOffersItsActionsWithout) {
  CountingAction chop_menu;
  // The required item is a group, so any item in group_cut would do; of the definitions above only
  // the axe is in it.
  GameObject* tree = Thing("tree", {3, 0, 2}, 30, &chop_menu, [&](GameObject* go) {
    go->GetComponent<Destructible>()->required_item = G("group_cut");
  });
  auto* d = tree->GetComponent<Destructible>();
  int used = 0;
  tree->GetComponent<Selectable>()->onUse.Subscribe([&](PlayerCharacter*) { ++used; });

  // Bare-handed: not attackable, so the click walks there and uses the tree,
  // which opens its actions (the action menu comes with its own feature).
  EXPECT_FALSE(combat->CanAttack(d));
  Click(ScreenOf({3, 1, 2}));
  EXPECT_EQ(p->GetAutoAttackTarget(), nullptr);
  Seconds(3.f);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(d->hp, 30);

  // With the axe: the click attacks, walking into range and striking on the cooldown.
  Equip("axe");
  EXPECT_TRUE(combat->CanAutoAttack(d));
  // Puts the player about 6.4 units from the tree, well beyond the axe's range of 1.5, so the
  // attack has to begin with a walk.
  p->transform()->SetPosition({-2, 0, -2});
  Frame();
  Click(ScreenOf({3, 1, 2}));
  EXPECT_EQ(p->GetAutoAttackTarget(), d);
  Seconds(4.f);
  EXPECT_LT(d->hp, 30);
  // How many strikes land depends on the walking time, so only whole strikes are checked: one
  // leaves 22 hit points, two leave 14.
  EXPECT_EQ((30 - d->hp) % 8, 0);  // axe damage, no armour
  EXPECT_EQ(used, 1) << "attacked, not used";
  EXPECT_LT(equip->GetEquippedItem(EquipSlot::Hand)->durability, 50.f);
}

struct MeleeCase {
  const char* weapon;  // "" for bare hands
  int armor;
  float boost;
  int expected;  // hit points removed by one strike
};

class PlayerMeleeTest : public PlayerWorldTest, public ::testing::WithParamInterface<MeleeCase> {};

// Calls DoAttack directly on a rock just in front of the player, so no walking time enters the
// measurements. The strike lands between 0.6 and 0.8 seconds after the call, and by 1.4 seconds
// both the attack and the action that goes with it must be over.
TEST_P(PlayerMeleeTest, OneStrikeRemovesDamageLessArmourButAtLeastOne) {
  const MeleeCase c = GetParam();
  if (*c.weapon) Equip(c.weapon);
  health->bonus[BonusType::AttackBoost] = c.boost;
  GameObject* rock = Thing("rock", {0, 0, 1.2f}, 100, nullptr, [&](GameObject* go) {
    go->GetComponent<Destructible>()->armor = c.armor;
  });
  auto* d = rock->GetComponent<Destructible>();
  combat->DoAttack(d);
  EXPECT_TRUE(combat->IsAttacking());
  EXPECT_TRUE(p->IsDoingAction());
  Seconds(0.6f);  // before the 0.7 s wind-up
  EXPECT_EQ(d->hp, 100);
  Seconds(0.2f);
  EXPECT_EQ(d->hp, 100 - c.expected);
  Seconds(0.6f);
  EXPECT_FALSE(combat->IsAttacking());
  EXPECT_FALSE(p->IsDoingAction());
}

// The boost multiplies the weapon's damage, armour is subtracted, and at least 1 remains. Bare
// hands do 5, and with a boost of 0.5 that is 7.5, which comes out as 8. The axe does 8 - 2 = 6
// against armour 2, 1 against armour 10 because 8 - 10 is negative, and 8 * 1.5 = 12 with the
// boost.
INSTANTIATE_TEST_SUITE_P(Hits, PlayerMeleeTest,
                         ::testing::Values(MeleeCase{"", 0, 0.f, 5}, MeleeCase{"axe", 2, 0.f, 6},
                                           MeleeCase{"axe", 10, 0.f, 1}, MeleeCase{"", 0, 0.5f, 8},
                                           MeleeCase{"axe", 0, 0.5f, 12}));

// One attack makes three strikes of 4 damage, 0.2 seconds apart after the 0.7 second wind-up, so
// they land at about 0.7, 0.9 and 1.1 seconds. Each check comes just after one of them.
TEST_F(PlayerWorldTest, ASpearStrikesThreeTimesAndWearsOncePerAttack) {
  Equip("spear");
  GameObject* rock = Thing("rock", {0, 0, 1.5f}, 100);
  auto* d = rock->GetComponent<Destructible>();
  combat->DoAttack(d);
  Seconds(0.72f);
  EXPECT_EQ(d->hp, 96);
  Seconds(0.2f);
  EXPECT_EQ(d->hp, 92);
  Seconds(0.2f);
  EXPECT_EQ(d->hp, 88);
  // A further second without a loss shows that there is no fourth strike and that the attack does
  // not repeat itself.
  Seconds(1.f);
  EXPECT_EQ(d->hp, 88);
  // The durability goes from 50 to 49 although three strikes landed.
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Hand)->durability, 49.f);
}

TEST_F(PlayerWorldTest, DamageTakenLosesArmourFirstAndTheLastHitKills) {
  Equip("helmet");
  int damaged = 0, died = 0;
  combat->onDamaged.Subscribe([&] { ++damaged; });
  combat->onDeath.Subscribe([&] { ++died; });
  // The helmet's armour of 2 leaves 6 of the 8 damage, so health falls from 100 to 94, and the hit
  // costs the helmet one point of durability.
  combat->TakeDamage(8);
  EXPECT_EQ(health->health, 94.f);
  EXPECT_EQ(equip->GetEquippedItem(EquipSlot::Head)->durability, 9.f);
  combat->TakeDamage(1);  // less than the armour: still one
  EXPECT_EQ(health->health, 93.f);
  health->bonus[BonusType::Invulnerable] = 0.5f;
  combat->TakeDamage(5);  // 3 after armour, less round(1.5) = 2
  EXPECT_EQ(health->health, 92.f);
  // Above one half the bonus blocks the hit altogether: health stays at 92 and onDamaged is not
  // raised, which is why the count below is 3 after four calls.
  health->bonus[BonusType::Invulnerable] = 0.6f;
  combat->TakeDamage(50);
  EXPECT_EQ(health->health, 92.f);
  EXPECT_EQ(damaged, 3);

  health->bonus.clear();
  // Even less armour this is more than the health left. TestHealth clamps it to 0 and calls Kill,
  // which leads to the death event.
  combat->TakeDamage(200);
  EXPECT_TRUE(p->IsDead());
  EXPECT_EQ(died, 1);
  EXPECT_TRUE(p->IsGamePlayerDead());
  // Dead: no more damage, no movement, no controls.
  combat->TakeDamage(5);
  // The fourth event is the killing hit; the hit on the dead character adds none.
  EXPECT_EQ(damaged, 4);
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Seconds(0.5f);
  EXPECT_LT(Distance(p->transform()->position(), vec3::zero), 0.01f);
  EXPECT_FALSE(p->IsControlsEnabled());
}

// Three targets stand in one line at 3, 6 and 9 units. The shot is aimed at the last, passes
// through the first and stops at the second, so the arrow's path decides what is hit, not the
// chosen target.
TEST_F(PlayerWorldTest, AnArrowHitsTheFirstDestructibleThatTakesRangedHits) {
  Equip("bow");
  main->AddItem("arrow", 3, 0.f, "");
  GameObject* shield = Thing("shield", {0, 0, 3}, 50);  // melee only (the default): arrows pass
  GameObject* near_target = Thing("near", {0, 0, 6}, 50, nullptr, [](GameObject* go) {
    go->GetComponent<Destructible>()->attack_melee_only = false;
  });
  GameObject* far_target = Thing("far", {0, 0, 9}, 50, nullptr, [](GameObject* go) {
    go->GetComponent<Destructible>()->attack_melee_only = false;
  });
  auto* nd = near_target->GetComponent<Destructible>();
  EXPECT_TRUE(combat->CanWeaponAttackRanged(nd));
  EXPECT_EQ(combat->GetAttackRange(nd), 15.f);
  combat->DoAttack(far_target->GetComponent<Destructible>());  // aimed past the near one
  // Just past the 0.7 second wind-up: the arrow has left the inventory and is still in flight. By
  // the end of the next wait it has hit and is gone from the scene.
  Seconds(0.72f);
  EXPECT_EQ(main->CountItem("arrow"), 2);
  ASSERT_EQ(scene()->FindObjectsOfType<Projectile>().size(), 1u);
  Seconds(1.5f);
  EXPECT_EQ(shield->GetComponent<Destructible>()->hp, 50);
  EXPECT_EQ(nd->hp, 40);  // the bow's damage
  EXPECT_EQ(far_target->GetComponent<Destructible>()->hp, 50);
  EXPECT_TRUE(scene()->FindObjectsOfType<Projectile>().empty());

  // At a target that takes no ranged hits the bow is a bare-handed melee strike.
  GameObject* rock = Thing("rock", {1.2f, 0, 0}, 50);
  combat->attack_timer = 0.f;
  combat->DoAttack(rock->GetComponent<Destructible>());
  Seconds(1.5f);
  EXPECT_EQ(rock->GetComponent<Destructible>()->hp, 45);
  EXPECT_EQ(main->CountItem("arrow"), 2);
}

TEST_F(PlayerWorldTest, ATakenItemGoesToTheFirstSlotThatAcceptsItAndWhatDoesNotFitIsDropped) {
  // Slot 0 holds something logs cannot stack on, so the first slot to accept them is slot 1. Its 4
  // logs and the 3 taken make 7, within the limit of 10.
  main->AddItemAt("helmet", 0, 1, 10.f, "");
  main->AddItemAt("log", 1, 4, 0.f, "");
  Item* log = Item::Create(I("log"), {1, 0, 1}, 3);
  ASSERT_NE(log, nullptr);
  // Copied now because the item is gone from the world once it has been taken, and log must not be
  // used after that.
  const std::string uid = log->GetUID();
  ASSERT_NE(PlayerData::Get()->GetDroppedItem(uid), nullptr);
  int taken = 0;
  p->Inventory()->onTakeItem.Subscribe([&](Item*) { ++taken; });
  // Taking is an action with a delay: the event is raised at once, but the logs are added only
  // later, so the count is still 4 right after the call.
  p->Inventory()->TakeItem(log);
  EXPECT_EQ(taken, 1);
  EXPECT_TRUE(p->IsDoingAction());
  EXPECT_EQ(main->CountItem("log"), 4);
  Seconds(0.5f);
  EXPECT_EQ(main->GetItem(1)->quantity, 7);  // stacked onto the logs
  EXPECT_EQ(PlayerData::Get()->GetDroppedItem(uid), nullptr);
  EXPECT_TRUE(Item::GetByUID(uid) == nullptr);

  // Nothing has room: a gained item lies at the character's feet.
  for (int i = 0; i < main->size; ++i) main->AddItemAt("helmet", i, 1, 10.f, "");
  // Away from the starting point, so that a drop at the origin would fail the position check.
  p->transform()->SetPosition({2, 0, -1});
  Frame();
  EXPECT_FALSE(p->Inventory()->CanTakeItem(I("fish")));
  p->Inventory()->GainItem(I("fish"), 2);
  Frame();
  bool dropped = false;
  // The drop gets its uid inside GainItem, so the record is found by its item id.
  for (const auto& [id, record] : PlayerData::Get()->dropped_items)
    if (record.item_id == "fish") {
      dropped = true;
      EXPECT_EQ(record.quantity, 2);
      EXPECT_NEAR(Distance(Vec3(record.pos), p->GetPosition()), 0.f, 0.1f);
    }
  EXPECT_TRUE(dropped);
}

TEST_F(PlayerWorldTest, FishingYieldsOnceAfterThreeStillSecondsAndNothingWhenMoving) {
  GameObject* pond = Thing("pond", {0, 0, 2}, 0, nullptr, [&](GameObject* go) {
    auto* provider = go->AddComponent<ItemProvider>();
    provider->items = {I("fish")};
    provider->item_max = 3;
  });
  auto* provider = pond->GetComponent<ItemProvider>();
  Frame();
  // Set after a frame has run, so that the count starts from a known 2 whatever the provider set
  // up for itself.
  provider->nb_item = 2;
  p->FishItem(provider, 1);
  EXPECT_TRUE(p->IsFishing());
  // Checked on both sides of the three seconds: no fish after 2.5 and one after 4. The further 3
  // seconds would be enough for a second catch if fishing went on by itself.
  Seconds(2.5f);
  EXPECT_EQ(main->CountItem("fish"), 0);
  Seconds(1.5f);
  EXPECT_EQ(main->CountItem("fish"), 1);
  EXPECT_FALSE(p->IsFishing());
  Seconds(3.f);
  EXPECT_EQ(main->CountItem("fish"), 1);  // once
  EXPECT_EQ(provider->nb_item, 1);

  p->FishItem(provider, 1);
  Seconds(1.f);
  // The key stays down through the next ten frames, as nothing releases it until later. Moving
  // ends the fishing, and the 4 seconds afterwards show that the catch was cancelled and not just
  // delayed.
  Frame([] { Input::InjectKeyDown(KeyCode::S); });
  Frames(10);
  EXPECT_FALSE(p->IsFishing());
  Frame([] { Input::InjectKeyUp(KeyCode::S); });
  Seconds(4.f);
  EXPECT_EQ(main->CountItem("fish"), 1);
  EXPECT_EQ(provider->nb_item, 1);
}

}  // namespace

namespace {

// The walk keeps the position it was given until the object is more than a unit away from it. A
// shift of 0.8 leaves the destination at (6, 0, 6), while the jump to x -4 replaces it.
TEST_F(PlayerWorldTest, AWalkToAMovingObjectFollowsItOnceItHasMovedAUnit) {
  GameObject* goat = Thing("goat", {6, 0, 6});
  int used = 0;
  goat->GetComponent<Selectable>()->onUse.Subscribe([&](PlayerCharacter*) { ++used; });
  p->Interact(goat->GetComponent<Selectable>());
  EXPECT_EQ(p->GetAutoTarget(), goat);
  Frames(5);
  goat->transform()->SetPosition({6.8f, 0, 6});  // less than a unit: the target stays
  Frames(2);
  EXPECT_EQ(p->GetAutoMoveTarget(), Vec3(6, 0, 6));
  goat->transform()->SetPosition({-4, 0, 6});
  Frames(2);
  EXPECT_EQ(p->GetAutoMoveTarget(), Vec3(-4, 0, 6));
  // Time to turn round and reach the new place; the single use shows that the walk still ended in
  // an interaction.
  Seconds(4.f);
  EXPECT_EQ(used, 1);
  EXPECT_LT(Distance(p->GetPosition(), {-4, 0, 6}), 1.1f);
}

TEST_F(PlayerWorldTest, ClickToHitStrikesWhatIsInFrontAndAutoCollectTakesAtOnce) {
  combat->attack_type = PlayerAttackBehavior::ClickToHit;
  GameObject* rock = Thing("rock", {0, 0, 1.2f}, 30);
  auto* d = rock->GetComponent<Destructible>();
  // Attackable by a click, as a rock offers nothing else.
  EXPECT_TRUE(combat->CanAutoAttack(d));
  // No target is passed: the attack finds the rock in front of the player by itself. The key is
  // never released, so the loss of only 5 hit points also shows that one press gives one attack.
  Frame([] { Input::InjectKeyDown(KeyCode::LeftShift); });
  EXPECT_TRUE(combat->IsAttacking());
  Seconds(1.5f);
  EXPECT_EQ(d->hp, 25);
  EXPECT_FALSE(combat->IsAttacking());

  // An item that collects itself goes straight in, no action.
  Item* log = Item::Create(I("log"), {0.5f, 0, -0.5f}, 2);
  // The log lies about 0.7 units from the player, inside this range, so a single frame collects it
  // without the delay that TakeItem has.
  log->auto_collect_range = 2.f;
  Frame();
  EXPECT_EQ(main->CountItem("log"), 2);
  EXPECT_FALSE(p->IsDoingAction());
}

// With a helmet in each main slot, the same log is first refused and then goes into the bag. The
// refusal leaves the item alive, which is why log can be passed to TakeItem again.
TEST_F(PlayerWorldTest, WithTheMainInventoryFullATakenItemGoesToTheBagButABagDoesNot) {
  for (int i = 0; i < main->size; ++i) main->AddItemAt("helmet", i, 1, 10.f, "");
  Item* log = Item::Create(I("log"), {1, 0, 0}, 1);
  const std::string log_uid = log->GetUID();
  p->Inventory()->TakeItem(log);  // no bag: refused, it stays in the world
  Seconds(0.5f);
  EXPECT_EQ(main->CountItem("log"), 0);
  EXPECT_NE(Item::GetByUID(log_uid), nullptr);

  equip->EquipItem(EquipSlot::Backpack, "sack", 0.f, "sack1");
  InventoryData* bag = p->Inventory()->GetBagData();
  ASSERT_NE(bag, nullptr);
  p->Inventory()->TakeItem(log);
  Seconds(0.5f);
  EXPECT_EQ(bag->CountItem("log"), 1);
  EXPECT_EQ(Item::GetByUID(log_uid), nullptr);
  // The bag has four slots and the log uses one, so the sack is turned away for being a bag and
  // not for lack of room. It stays in the world, so its pointer is still valid in the last check.
  Item* sack = Item::Create(I("sack"), {1, 0, 0}, 1);
  p->Inventory()->TakeItem(sack);
  Seconds(0.5f);
  EXPECT_EQ(bag->CountItem("sack"), 0);
  EXPECT_NE(Item::GetByUID(sack->GetUID()), nullptr);
}
}  // namespace

namespace {

// The arrow starts out along the camera's facing and carries the aim direction as its curve
// direction, so the two are compared separately, each to within half a degree.
TEST_F(PlayerWorldTest, InFreeLookAClickShootsAlongTheCameraCurvingInFromTheAimLine) {
  TheCamera* cam = TheCamera::Get();
  cam->freelook_mode = FreelookMode::Always;
  Equip("bow");
  main->AddItem("arrow", 2, 0.f, "");
  Frame();
  ASSERT_TRUE(cam->IsFreeRotation());
  // The middle of the 1280 by 720 screen. No object is there to be chosen, so the attack does not
  // come from a target.
  Click({640, 360});  // the click itself attacks forward
  EXPECT_TRUE(combat->IsAttacking());
  Seconds(0.72f);
  std::vector<Projectile*> arrows = scene()->FindObjectsOfType<Projectile>();
  ASSERT_EQ(arrows.size(), 1u);
  Projectile* a = arrows[0];
  EXPECT_NEAR(Angle(a->dir, cam->GetFacingDir()), 0.f, 0.5f);
  EXPECT_NEAR(Angle(a->curve_dir, cam->GetAimDir(p, 10.f)), 0.f, 0.5f);
  EXPECT_EQ(a->curve_dist, 12.5f);
  EXPECT_EQ(main->CountItem("arrow"), 1);
}

}  // namespace
