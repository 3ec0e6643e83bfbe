// Heat sources and bonus auras: authored in templates, registered while they
// exist, and the nearest-source query.

#include <gtest/gtest.h>

#include "data/BonusEffectData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/scene/Scene.h"
#include "world/BonusAura.h"
#include "world/HeatSource.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Places objects from small templates and checks their heat and aura fields, then the lists of
// live sources and the nearest query over them. The fixture loads this content before opening a
// scene, because Place looks templates up by name in the asset database. The campfire sets its own
// values while the ember sets none, so the two together separate authored fields from defaults.
constexpr const char* kContent = R"([
  {"kind": "BonusEffectData", "name": "bonus_warm", "effect_id": "warm", "type": "ColdResist", "value": 2},
  {"kind": "Template", "name": "campfire", "components": [
    {"type": "HeatSource", "heat": 60, "heat_weight": 2, "heat_range": 4},
    {"type": "BonusAura", "effect": "bonus_warm", "range": 3}]},
  {"kind": "Template", "name": "ember", "components": [{"type": "HeatSource"}]}
])";

class HeatSourceTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Load({{"content.json", kContent}});
    OpenScene();
  }
  // Expects a template name from the content above; the lookup result is used without a null
  // check.
  engine::GameObject* Place(const char* name, const Vec3& pos) {
    return engine::AssetDatabase::Main().Find<engine::Template>(name)->Instantiate(*scene(), pos,
                                                                                 engine::QuatIdentity());
  }
};

TEST_F(HeatSourceTest, TemplatesSetTheFieldsAndTheDefaultsApplyElsewhere) {
  engine::GameObject* fire = Place("campfire", {0, 0, 0});
  const HeatSource* heat = fire->GetComponent<HeatSource>();
  const BonusAura* aura = fire->GetComponent<BonusAura>();
  ASSERT_TRUE(heat && aura && aura->effect);
  EXPECT_EQ(heat->heat, 60.f);
  EXPECT_EQ(heat->heat_weight, 2.f);
  EXPECT_EQ(heat->heat_range, 4.f);
  EXPECT_EQ(aura->effect->type, BonusType::ColdResist);
  EXPECT_EQ(aura->range, 3.f);
  // The ember names no fields, so these values are the component's defaults.
  const HeatSource* ember = Place("ember", {1, 0, 0})->GetComponent<HeatSource>();
  EXPECT_EQ(ember->heat, 50.f);
  EXPECT_EQ(ember->heat_weight, 1.f);
  EXPECT_EQ(ember->heat_range, 5.f);
}

TEST_F(HeatSourceTest, RegistriesFollowTheObjectsAndTheNearestIsStrictlyCloser) {
  // The embers lie 2 from the origin on opposite sides and the campfire 3 away, so the order of
  // placing decides the tie.
  engine::GameObject* a = Place("ember", {2, 0, 0});
  Place("ember", {-2, 0, 0});
  engine::GameObject* c = Place("campfire", {0, 0, 3});
  ASSERT_EQ(HeatSource::GetAll().size(), 3u);
  ASSERT_EQ(BonusAura::GetAll().size(), 1u);

  EXPECT_EQ(HeatSource::GetNearest({0, 0, 0}), a->GetComponent<HeatSource>());  // a tie keeps the first
  // Only 0.1 from the campfire, so being registered last does not count against it.
  EXPECT_EQ(HeatSource::GetNearest({0, 0, 2.9f}), c->GetComponent<HeatSource>());
  EXPECT_EQ(HeatSource::GetNearest({0, 0, 0}, 2.f), nullptr);  // exactly at the range is out
  EXPECT_NE(HeatSource::GetNearest({0, 0, 0}, 2.01f), nullptr);

  engine::Destroy(a);
  engine::Destroy(c);
  // The registries are counted after a frame has followed the destroys.
  StepFrames(1);
  EXPECT_EQ(HeatSource::GetAll().size(), 1u);
  EXPECT_TRUE(BonusAura::GetAll().empty());
  // Asked from where the destroyed ember stood, the query must pass over it and give the one 4
  // away.
  EXPECT_EQ(HeatSource::GetNearest({2, 0, 0})->transform()->position().x, -2.f);
}

}  // namespace
