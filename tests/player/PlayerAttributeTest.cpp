// Vital attributes over game time: start values, rates and bonuses, the
// penalties of empty attributes, death, sleep, and the bonus totals from
// equipment, auras and timed bonuses.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/AttributeData.h"
#include "data/BonusEffectData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerTestUtil.h"
#include "world/BonusAura.h"
#include "world/SAction.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Runs a player's attributes through whole game hours and checks the values, penalties, deaths and
// bonus totals that come out. A test lists its attributes as Def rows, WithAttributes turns them
// into assets on a new player, frames are run, and results are read from the saved data of player
// 0 or from the attribute component. SetUp starts the clock before a player is made, and a test
// that opens a new scene repeats both steps. Fields left out of a Def give an attribute without
// rate or penalty.
struct Def {
  AttributeType type;
  float start = 100.f;
  float max = 100.f;
  float rate = 0.f;
  float hp_loss = 0.f;
  float move_mult = 1.f;
  float attack_mult = 1.f;
};

// A place to sleep that offers rates through PlayerSleepLink, set by the test; PlainAction lacks
// that link and so adds nothing.
class SleepSpot : public SAction, public PlayerSleepLink {
 public:
  SleepRates rates;
  SleepRates GetSleepRates() const override { return rates; }
};

class PlainAction : public SAction {};

class PlayerAttributeTest : public test::PlayerTest {
 protected:
  // One game hour per real second: 50 frames of 0.02 s make an hour.
  static constexpr int kHour = 50;

  void SetUp() override {
    PlayerTest::SetUp();
    Floor();
    StartGame();
  }

  void StartGame() {
    scene()->BeginBuild();
    game = scene()->CreateObject("Game")->AddComponent<TheGame>();
    scene()->EndBuild();
    // At 150 a game hour passes in one real second, which kHour relies on; change one and the
    // other must follow.
    game->SetGameSpeedMultiplier(150.f);
  }

  AttributeData* Attribute(const Def& d) {
    auto a = std::make_unique<AttributeData>();
    // The counter keeps names apart when one type is defined twice, as the reload test does with
    // Health; Bonus draws on the same counter.
    a->name = "attribute_" + std::to_string(static_cast<int>(d.type)) + "_" + std::to_string(defs_made++);
    a->type = d.type;
    a->start_value = d.start;
    a->max_value = d.max;
    a->value_per_hour = d.rate;
    a->deplete_hp_loss = d.hp_loss;
    a->deplete_move_mult = d.move_mult;
    a->deplete_attack_mult = d.attack_mult;
    return static_cast<AttributeData*>(AssetDatabase::Main().Add(std::move(a)));
  }

  BonusEffectData* Bonus(BonusType type, float value) {
    auto b = std::make_unique<BonusEffectData>();
    b->name = b->effect_id = "bonus_" + std::to_string(defs_made++);
    b->type = type;
    b->value = value;
    return static_cast<BonusEffectData*>(AssetDatabase::Main().Add(std::move(b)));
  }

  // The component gets its definitions inside the callback passed to Player, ahead of the frames a
  // test runs. The callback also fills in attr, so it must run before Player returns.
  PlayerCharacterAttribute* WithAttributes(const std::vector<Def>& defs, int player_id = 0) {
    PlayerCharacterAttribute* attr = nullptr;
    player = Player({0, 0, 0}, player_id, [&](GameObject* go) {
      go->AddComponent<PlayerCharacterCombat>();
      attr = go->AddComponent<PlayerCharacterAttribute>();
      for (const Def& d : defs) attr->attributes.push_back(Attribute(d));
    });
    return attr;
  }

  // Reads the data of player 0, whatever player_id WithAttributes was given.
  float Value(AttributeType type) { return PlayerCharacterData::Get(0)->GetAttributeValue(type); }

  TheGame* game = nullptr;
  PlayerCharacter* player = nullptr;
  int defs_made = 0;
};

TEST_F(PlayerAttributeTest, StartValuesFillOnlyMissingOnesAndSavedValuesSurviveALoad) {
  PlayerCharacterData::Get(0)->attributes[AttributeType::Hunger] = 30.f;
  WithAttributes({{AttributeType::Health}, {AttributeType::Hunger, 80.f}, {AttributeType::Thirst, 150.f, 90.f, -10.f}});
  Frame();
  EXPECT_FLOAT_EQ(Value(AttributeType::Health), 100.f);
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 30.f);  // saved, not the start value
  EXPECT_NEAR(Value(AttributeType::Thirst), 90.f, 0.21f);  // start clamped to the maximum, then a frame of -10/h
  Frames(kHour);
  const float thirst = Value(AttributeType::Thirst);
  EXPECT_NEAR(thirst, 80.f, 0.3f);

  ASSERT_TRUE(PlayerData::Save("attributes", PlayerData::Get()));
  // Unloading first makes the values below come from the file, not from data still in memory.
  PlayerData::Unload();
  ASSERT_NE(PlayerData::Load("attributes"), nullptr);
  SceneManager::CreateScene("again");
  StartGame();
  // Thirst now has rate 0, so the loaded value of about 79.8 can be compared exactly; a refill
  // would read 90.
  WithAttributes({{AttributeType::Health}, {AttributeType::Hunger, 80.f}, {AttributeType::Thirst, 150.f, 90.f, 0.f}});
  Frame();
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 30.f);
  EXPECT_FLOAT_EQ(Value(AttributeType::Thirst), thirst);
}

TEST_F(PlayerAttributeTest, RatesRunInGameHoursRaisedByTheirBonusAndStayInRange) {
  PlayerCharacterAttribute* attr = WithAttributes({{AttributeType::Hunger, 50.f, 100.f, -4.f},
                                                   {AttributeType::Thirst, 50.f, 100.f, -4.f},
                                                   {AttributeType::Happiness, 95.f, 100.f, 20.f}});
  Frame();
  // The first frame already ran at -4 per hour and cost 0.08; the hour at -1 then leaves 48.92,
  // inside the tolerance. The bonus lasts 10 game hours, so it covers the whole stretch.
  PlayerCharacterData::Get(0)->AddTimedBonus(BonusType::ThirstUp, 3.f, 10.f);
  Frames(kHour);
  EXPECT_NEAR(Value(AttributeType::Hunger), 46.f, 0.1f);
  EXPECT_NEAR(Value(AttributeType::Thirst), 49.f, 0.1f);  // -4 + 3 per hour
  EXPECT_FLOAT_EQ(Value(AttributeType::Happiness), 100.f);

  // Paused, nothing moves.
  game->Pause();
  const float hunger = Value(AttributeType::Hunger);
  Frames(kHour);
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), hunger);
  game->Unpause();
  attr->SetAttribute(AttributeType::Hunger, -5.f);
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 0.f);
  attr->ResetAttribute(AttributeType::Hunger);
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 50.f);
}

TEST_F(PlayerAttributeTest, EmptyHungerDrainsHealthAndSlowsUntilThePlayerEats) {
  PlayerCharacterAttribute* attr = WithAttributes(
      {{AttributeType::Health}, {AttributeType::Hunger, 0.f, 100.f, -2.f, -10.f, 0.5f, 0.8f}});
  ItemData* bread = AddItem("bread", [](ItemData& d) {
    d.type = ItemType::Consumable;
    d.eat_hunger = 20;
  });
  // Hunger starts at 0, so its loss applies from the outset. The speed of 2 below is the normal 4
  // times the penalty of 0.5.
  Frames(kHour);
  EXPECT_NEAR(Value(AttributeType::Health), 90.f, 0.25f);
  EXPECT_TRUE(attr->IsDepletingHP());
  EXPECT_FLOAT_EQ(attr->GetSpeedMult(), 0.5f);
  EXPECT_FLOAT_EQ(attr->GetAttackMult(), 0.8f);
  EXPECT_FLOAT_EQ(player->GetMoveSpeed(), 2.f);

  InventoryData* bag = player->GetInventoryData();
  bag->AddItemAt(bread->id, 0, 1, 0.f, "b1");
  // The 20 is there at once, but the penalties are checked after another frame, when Hunger is at
  // 19.96 and no longer counts as empty.
  player->Inventory()->EatItem(0);
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 20.f);
  Frame();
  EXPECT_FALSE(attr->IsDepletingHP());
  EXPECT_FLOAT_EQ(attr->GetSpeedMult(), 1.f);
  EXPECT_FLOAT_EQ(player->GetMoveSpeed(), 4.f);
}

TEST_F(PlayerAttributeTest, SeveralEmptyAttributesMultiplyPenaltiesAndAddHealthLosses) {
  struct Case {
    float move_a, move_b, attack_a, attack_b, loss_a, loss_b;
    float speed, attack, hp_after_hour;
    bool depleting;
  };
  // Factors are multiplied and losses added: the first row gives 0.5 * 0.8 = 0.4 for speed, 1 *
  // 0.5 = 0.5 for attack and 100 - 10 - 5 = 85 health after an hour.
  const Case cases[] = {
      {0.5f, 0.8f, 1.f, 0.5f, -10.f, -5.f, 0.4f, 0.5f, 85.f, true},
      {0.f, 1.f, 0.f, 0.f, 0.f, 0.f, 0.01f, 0.01f, 100.f, false},  // never below 1%
      {1.f, 1.f, 1.f, 1.f, 0.f, 5.f, 1.f, 1.f, 100.f, false},     // a gain is no drain (and health is full)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    // Start values fill in missing attributes only, so without a new game the 85 health left by
    // the first row would carry over into the second, which expects 100.
    PlayerData::NewGame("case");
    SceneManager::CreateScene("case");
    StartGame();
    PlayerCharacterAttribute* attr =
        WithAttributes({{AttributeType::Health},
                        {AttributeType::Hunger, 0.f, 100.f, 0.f, c.loss_a, c.move_a, c.attack_a},
                        {AttributeType::Thirst, 0.f, 100.f, 0.f, c.loss_b, c.move_b, c.attack_b}});
    Frames(kHour);
    EXPECT_FLOAT_EQ(attr->GetSpeedMult(), c.speed);
    EXPECT_FLOAT_EQ(attr->GetAttackMult(), c.attack);
    EXPECT_EQ(attr->IsDepletingHP(), c.depleting);
    EXPECT_NEAR(Value(AttributeType::Health), c.hp_after_hour, 0.35f);
  }
}

TEST_F(PlayerAttributeTest, AnAttributeThePlayerLacksCannotChangeAndReadsAMaximumOf100) {
  PlayerCharacterAttribute* attr = WithAttributes({{AttributeType::Hunger, 40.f, 60.f}});
  ItemData* water = AddItem("water", [](ItemData& d) {
    d.type = ItemType::Consumable;
    d.eat_thirst = 30;
    d.eat_hunger = 30;
  });
  Frame();
  player->GetInventoryData()->AddItemAt(water->id, 0, 1, 0.f, "w1");
  // The water offers 30 of both, but the Thirst part is dropped without creating an entry, because
  // the player has no such attribute.
  player->Inventory()->EatItem(0);
  attr->SetAttribute(AttributeType::Energy, 50.f);
  attr->AddAttribute(AttributeType::Energy, 5.f);
  const PlayerCharacterData* data = PlayerCharacterData::Get(0);
  EXPECT_FALSE(data->HasAttribute(AttributeType::Thirst));
  EXPECT_FALSE(data->HasAttribute(AttributeType::Energy));
  EXPECT_FALSE(attr->HasAttribute(AttributeType::Thirst));
  EXPECT_FLOAT_EQ(attr->GetAttributeMax(AttributeType::Thirst), 100.f);
  EXPECT_FLOAT_EQ(attr->GetAttributeMax(AttributeType::Hunger), 60.f);
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 60.f);  // 40 + 30, at its maximum
}

TEST_F(PlayerAttributeTest, HealthRunningOutKillsThePlayerOnceAndStopsTheRates) {
  PlayerCharacterAttribute* attr =
      WithAttributes({{AttributeType::Health, 5.f}, {AttributeType::Hunger, 0.f, 100.f, -2.f, -10.f}});
  int deaths = 0;
  player->Combat()->onDeath.Subscribe(player, [&] { ++deaths; });
  // At 10 per hour, 5 health lasts 25 frames. After 12 frames 2.6 is left; the next 14 bring the
  // count to 26, just past the end.
  Frames(kHour / 4);
  EXPECT_FALSE(player->IsDead());
  Frames(kHour / 4 + 2);
  EXPECT_TRUE(player->IsDead());
  EXPECT_LT(Value(AttributeType::Health), 0.01f);
  Frames(kHour);
  EXPECT_EQ(deaths, 1);
  // SetAttribute still works on a dead player; if the rate of -2 were still running, the hour
  // would leave 48.
  attr->SetAttribute(AttributeType::Hunger, 50.f);
  Frames(kHour);
  EXPECT_FLOAT_EQ(Value(AttributeType::Hunger), 50.f);  // the dead do not get hungry
}

TEST_F(PlayerAttributeTest, APlayerWithoutAHealthAttributeDoesNotDieOfIt) {
  WithAttributes({{AttributeType::Hunger, 0.f, 100.f, 0.f, -10.f}});
  // Empty Hunger would take 10 health per hour, but there is no Health to take; the missing
  // attribute must not count as health run out.
  Frames(kHour);
  EXPECT_FALSE(player->IsDead());
}

TEST_F(PlayerAttributeTest, SleepingAddsTheRatesOfTheSleepTarget) {
  WithAttributes({{AttributeType::Health, 50.f},
                  {AttributeType::Hunger, 50.f, 100.f, -2.f},
                  {AttributeType::Thirst, 50.f},
                  {AttributeType::Happiness, 50.f}});
  SleepSpot bed;
  // The order is health, hunger, thirst, happiness, as the results show: 50 + 10 = 60, 50 - 2 - 1
  // = 47, 50 - 3 = 47 and 50 + 4 = 54.
  bed.rates = {10.f, -1.f, -3.f, 4.f};
  Frame();
  player->Sleep(&bed, 150.f);  // keeps the clock at one game hour per second
  ASSERT_TRUE(player->IsSleeping());
  Frames(kHour);
  EXPECT_TRUE(player->IsSleeping());
  EXPECT_NEAR(Value(AttributeType::Health), 60.f, 0.3f);
  EXPECT_NEAR(Value(AttributeType::Hunger), 47.f, 0.3f);  // its own -2 and the bed's -1
  EXPECT_NEAR(Value(AttributeType::Thirst), 47.f, 0.3f);
  EXPECT_NEAR(Value(AttributeType::Happiness), 54.f, 0.3f);

  // A target that gives nothing: only the rates run.
  player->StopSleep();
  PlainAction ground;
  player->Sleep(&ground, 150.f);
  const float health = Value(AttributeType::Health);
  Frames(kHour);
  EXPECT_TRUE(player->IsSleeping());
  EXPECT_FLOAT_EQ(Value(AttributeType::Health), health);
  // The player was given the address of ground, so the sleep ends before that local goes out of
  // scope.
  player->StopSleep();
}

TEST_F(PlayerAttributeTest, BonusTotalsAddEquipmentNearbyAurasAndTimedBonuses) {
  PlayerCharacterAttribute* attr = WithAttributes({{AttributeType::Health}});
  BonusEffectData* boots_bonus = Bonus(BonusType::SpeedBoost, 0.25f);
  BonusEffectData* boots_armor = Bonus(BonusType::ArmorBoost, 2.f);
  ItemData* boots = AddItem("boots", [&](ItemData& d) {
    d.type = ItemType::Equipment;
    d.equip_slot = EquipSlot::Feet;
    d.equip_bonus = {boots_bonus, boots_armor, boots_bonus};
  });
  player->GetEquipData()->EquipItem(EquipSlot::Feet, boots->id, 0.f, "boots1");

  // The player stands at the origin, so the length of pos is the distance that is held against the
  // range of 3.
  auto aura_at = [&](const Vec3& pos, BonusEffectData* effect) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Aura");
    go->transform()->SetPosition(pos);
    auto* aura = go->AddComponent<BonusAura>();
    aura->effect = effect;
    aura->range = 3.f;
    scene()->EndBuild();
    return aura;
  };
  BonusAura* near = aura_at({2.f, 0.f, 0.f}, Bonus(BonusType::SpeedBoost, 1.f));
  aura_at({3.f, 0.f, 0.f}, Bonus(BonusType::SpeedBoost, 100.f));  // exactly at its range: out
  aura_at({0.f, 0.f, 1.f}, Bonus(BonusType::AttackBoost, 100.f));
  // An aura without an effect adds nothing to a total but still counts among the 4 in GetAll.
  aura_at({0.f, 0.f, 1.f}, nullptr);
  PlayerCharacterData::Get(0)->AddTimedBonus(BonusType::SpeedBoost, 0.1f, 2.f);
  Frame();

  EXPECT_EQ(BonusAura::GetAll().size(), 4u);
  // The sum is 1.6: the boots list their speed bonus twice for 0.5, the aura at distance 2 gives 1
  // and the timed bonus 0.1. An inclusive range would add another 100.
  EXPECT_NEAR(attr->GetBonusEffectTotal(BonusType::SpeedBoost), 0.25f * 2 + 1.f + 0.1f, 1e-5f);
  EXPECT_NEAR(attr->GetBonusEffectTotal(BonusType::ArmorBoost), 2.f, 1e-5f);
  EXPECT_EQ(attr->GetBonusEffectTotal(BonusType::HungerUp), 0.f);

  Destroy(near->gameObject());
  player->GetEquipData()->UnequipItem(EquipSlot::Feet);
  Frame();
  EXPECT_EQ(BonusAura::GetAll().size(), 3u);
  EXPECT_NEAR(attr->GetBonusEffectTotal(BonusType::SpeedBoost), 0.1f, 1e-5f);
  // The bonus lasts 2 game hours, or 100 frames; with the two single frames before, 107 have
  // passed by the last check.
  Frames(2 * kHour + 5);  // the timed bonus runs out
  EXPECT_EQ(attr->GetBonusEffectTotal(BonusType::SpeedBoost), 0.f);
}

}  // namespace
