// Body heat: the target blended from the ambient heat and the sources in
// range, the constant-rate approach to it, cold resistance, the cold
// thresholds and the cold's damage.

#include <gtest/gtest.h>

#include <memory>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/AttributeData.h"
#include "data/BonusEffectData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "player/PlayerCharacterHeat.h"
#include "player/PlayerTestUtil.h"
#include "world/HeatSource.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Runs a small scene with a floor, a game clock and a player, and compares body heat and health
// with values worked out by hand. HeatPlayer builds the player and returns its heat component,
// Source adds fires around it, and Value reads the saved data of player 0. HeatPlayer has to run
// before a test uses the player field, and a later call replaces that field.
class PlayerHeatTest : public test::PlayerTest {
 protected:
  static constexpr int kHour = 50;  // frames of 0.02 s at one game hour per real second

  void SetUp() override {
    PlayerTest::SetUp();
    Floor();
    scene()->BeginBuild();
    game = scene()->CreateObject("Game")->AddComponent<TheGame>();
    scene()->EndBuild();
    // At this speed 50 frames make one real second and so one game hour. The hourly rates expected
    // below hold only while this number and kHour agree.
    game->SetGameSpeedMultiplier(150.f);
  }

  AttributeData* Attribute(AttributeType type, float start, float max = 100.f) {
    auto a = std::make_unique<AttributeData>();
    // The counter gives each attribute of a test its own name, so several players or cases can add
    // theirs to the same database.
    a->name = "attribute_" + std::to_string(made++);
    a->type = type;
    a->start_value = start;
    a->max_value = max;
    // No drift of its own and no health loss on running out, so changes in the tests come from the
    // heat component or from a worn bonus.
    a->value_per_hour = 0.f;
    a->deplete_hp_loss = 0.f;
    return static_cast<AttributeData*>(AssetDatabase::Main().Add(std::move(a)));
  }

  // A player with health and (unless told otherwise) body heat starting at `heat`.
  PlayerCharacterHeat* HeatPlayer(float heat, float global, bool with_heat = true, int id = 0) {
    PlayerCharacterHeat* h = nullptr;
    player = Player({0, 0, 0}, id, [&](GameObject* go) {
      auto* attr = go->AddComponent<PlayerCharacterAttribute>();
      attr->attributes.push_back(Attribute(AttributeType::Health, 100.f));
      if (with_heat) attr->attributes.push_back(Attribute(AttributeType::Heat, heat));
      h = go->AddComponent<PlayerCharacterHeat>();
      h->global_heat = global;
    });
    return h;
  }

  HeatSource* Source(const Vec3& pos, float heat, float weight = 1.f, float range = 5.f) {
    scene()->BeginBuild();
    GameObject* go = scene()->CreateObject("Fire");
    go->transform()->SetPosition(pos);
    auto* s = go->AddComponent<HeatSource>();
    s->heat = heat;
    s->heat_weight = weight;
    s->heat_range = range;
    scene()->EndBuild();
    return s;
  }

  float Value(AttributeType type) { return PlayerCharacterData::Get(0)->GetAttributeValue(type); }

  TheGame* game = nullptr;
  PlayerCharacter* player = nullptr;
  int made = 0;
};

TEST_F(PlayerHeatTest, TheTargetBlendsTheAmbientHeatWithEnabledSourcesInRange) {
  PlayerCharacterHeat* heat = HeatPlayer(25.f, 25.f);
  HeatSource* fire = Source({2, 0, 0}, 40.f);
  Source({0, 0, 5}, 1000.f);  // exactly at its range: out
  Frame();
  // The weighted mean is (25 * 1 + 40 * 1) / (1 + 1) = 32.5. Had the source 5 units away counted
  // too, it would be 355.
  EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 32.5f);
  Source({-1, 0, 0}, 10.f, 2.f);
  // A weight of 2 counts in both sums: 85 / 4 = 21.25. No frame runs before this read or the next
  // one (45 / 3 = 15), so the target has to follow changes at once.
  EXPECT_FLOAT_EQ(heat->GetTargetHeat(), (25.f + 40.f + 20.f) / 4.f);
  fire->SetEnabled(false);
  EXPECT_FLOAT_EQ(heat->GetTargetHeat(), (25.f + 20.f) / 3.f);
}

TEST_F(PlayerHeatTest, HeatMovesAtAConstantRateAndSettlesNearTheTarget) {
  HeatPlayer(25.f, 25.f);
  Source({1, 0, 0}, 40.f);
  Frames(kHour / 5);  // 0.2 game hours at 25 per hour
  EXPECT_NEAR(Value(AttributeType::Heat), 30.f, 0.05f);
  Frames(kHour);
  const float settled = Value(AttributeType::Heat);
  EXPECT_NEAR(settled, 32.5f, 0.1f + 0.5f);  // within the dead band, overshooting by at most one step
  Frames(10);
  // Exact equality, because inside the dead band the heat must stand still and not swing around
  // the target.
  EXPECT_FLOAT_EQ(Value(AttributeType::Heat), settled);
}

TEST_F(PlayerHeatTest, ColdResistanceSlowsCoolingButNotWarming) {
  struct Case {
    float start, ambient, resist;
    bool hat;  // worn: a cold resistance bonus of 1
    float after_hour;
  };
  // Over one hour at 25 the first row falls from 40 to 15. A resistance of 1 divides the loss by 1
  // + 1, so 12.5 goes and 27.5 is left; the hat's extra 1 per hour makes that 28.5.
  const Case cases[] = {
      {40.f, 0.f, 0.f, false, 15.f},
      {40.f, 0.f, 1.f, false, 27.5f},  // half as fast
      {40.f, 0.f, 0.f, true, 28.5f},   // the same from the hat, whose bonus also raises heat's own rate by 1
      {0.f, 40.f, 1.f, false, 25.f},   // warming at full speed
  };
  auto b = std::make_unique<BonusEffectData>();
  b->name = "bonus_cold";
  b->type = BonusType::ColdResist;
  b->value = 1.f;
  BonusEffectData* bonus = static_cast<BonusEffectData*>(AssetDatabase::Main().Add(std::move(b)));
  ItemData* hat = AddItem("hat", [&](ItemData& d) {
    d.type = ItemType::Equipment;
    d.equip_slot = EquipSlot::Head;
    d.equip_bonus = {bonus};
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after_hour);
    // Each row reuses player id 0, so a new game keeps the heat and hat of the row before out of
    // this one.
    PlayerData::NewGame("case");
    PlayerCharacterHeat* heat = HeatPlayer(c.start, c.ambient);
    heat->cold_resist = c.resist;
    if (c.hat) player->GetEquipData()->EquipItem(EquipSlot::Head, hat->id, 0.f, "hat1");
    Frames(kHour);
    EXPECT_NEAR(Value(AttributeType::Heat), c.after_hour, 0.05f);
    // The old player has to be gone before the next row makes another with the same id; the frame
    // lets the removal take effect.
    Destroy(player->gameObject());
    Frame();
  }
}

TEST_F(PlayerHeatTest, ThresholdsCountValuesJustAboveThemAsBelow) {
  struct Case {
    float heat;
    bool cold, damage;
  };
  // The limits are 10 for cold and 5 for damage, with a small margin on top: 10.005 still counts
  // as cold, 10.02 no longer does.
  const Case cases[] = {
      {10.005f, true, false}, {10.02f, false, false}, {5.005f, true, true}, {5.02f, true, false}, {0.f, true, true}};
  PlayerCharacterHeat* heat = HeatPlayer(25.f, 25.f);
  Frame();
  PlayerCharacterAttribute* attr = player->GetComponent<PlayerCharacterAttribute>();
  for (const Case& c : cases) {
    // Checked without a frame in between, since one frame of warming toward 25 adds 0.5 and would
    // jump over these narrow margins.
    attr->SetAttribute(AttributeType::Heat, c.heat);
    EXPECT_EQ(heat->IsCold(), c.cold) << c.heat;
    EXPECT_EQ(heat->IsColdDamage(), c.damage) << c.heat;
  }
}

TEST_F(PlayerHeatTest, TheColdHurtsBelowTheDamageThreshold) {
  HeatPlayer(0.f, 0.f);
  Frames(kHour);
  // An hour of cold costs 20 health, or 0.4 a frame, so the tolerance allows for one frame more or
  // less.
  EXPECT_NEAR(Value(AttributeType::Health), 80.f, 0.45f);
  EXPECT_FLOAT_EQ(Value(AttributeType::Heat), 0.f);
}

TEST_F(PlayerHeatTest, WithoutBodyHeatThePlayerIsNeverColdNorHurt) {
  // An ambient heat of 0 would be harmful cold with the attribute present, so a missing attribute
  // must not be treated as a heat of 0.
  PlayerCharacterHeat* heat = HeatPlayer(0.f, 0.f, false);
  Frames(kHour);
  EXPECT_FALSE(heat->IsCold());
  EXPECT_FALSE(heat->IsColdDamage());
  EXPECT_FLOAT_EQ(Value(AttributeType::Health), 100.f);
  EXPECT_FALSE(PlayerCharacterData::Get(0)->HasAttribute(AttributeType::Heat));
}

TEST_F(PlayerHeatTest, AnAmbientWeightOfZeroWithNoSourceLeavesTheHeatWhereItIs) {
  PlayerCharacterHeat* heat = HeatPlayer(20.f, 0.f);
  heat->global_heat_weight = 0.f;
  Frames(kHour);
  // With no weight at all there is no mean to form. An ambient heat of 0 that still counted would
  // have pulled the value down from 20.
  EXPECT_FLOAT_EQ(Value(AttributeType::Heat), 20.f);
  Source({1, 0, 0}, 30.f);
  EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 30.f);
}

TEST_F(PlayerHeatTest, GlobalHeatReachesEveryPlayerAndEachIsFoundByItsId) {
  PlayerCharacterHeat* first = HeatPlayer(25.f, 25.f, true, 0);
  PlayerCharacterHeat* second = HeatPlayer(25.f, 25.f, true, 1);
  EXPECT_EQ(PlayerCharacterHeat::Get(0), first);
  EXPECT_EQ(PlayerCharacterHeat::Get(1), second);
  EXPECT_EQ(PlayerCharacterHeat::Get(2), nullptr);
  EXPECT_EQ(PlayerCharacterHeat::GetAll().size(), 2u);
  PlayerCharacterHeat::SetGlobalHeat(-5.f);
  EXPECT_EQ(first->global_heat, -5.f);
  EXPECT_EQ(second->global_heat, -5.f);
  Destroy(second->gameObject());
  Frame();
  EXPECT_EQ(PlayerCharacterHeat::GetAll().size(), 1u);
}

}  // namespace
