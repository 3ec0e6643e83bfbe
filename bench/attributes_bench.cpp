// One frame of a player's vital attributes and body heat (five attributes,
// six worn items with bonuses), with 0 to 512 bonus auras and as many heat
// sources in the scene, a quarter of them in range: every attribute asks
// the bonus total, which walks the equipment and every aura. Report only;
// nothing here is a pass/fail target.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchMain.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/AttributeData.h"
#include "data/BonusEffectData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "player/PlayerCharacterHeat.h"
#include "player/PlayerCharacterInventory.h"
#include "world/BonusAura.h"
#include "world/HeatSource.h"

using namespace engine;
using namespace Kestrin;

namespace {

// MakeWorld gives each type here one definition, so the player ends up with five attributes, and
// each of them asks for the bonus total during an update.
constexpr AttributeType kTypes[] = {AttributeType::Health, AttributeType::Hunger, AttributeType::Thirst,
                                    AttributeType::Happiness, AttributeType::Heat};
constexpr EquipSlot kSlots[] = {EquipSlot::Hand, EquipSlot::Head, EquipSlot::Body,
                                EquipSlot::Feet, EquipSlot::Backpack, EquipSlot::Shield};

struct World {
  PlayerCharacterAttribute* attr = nullptr;
  PlayerCharacterHeat* heat = nullptr;
};

// Builds everything afresh on each call and seeds the random generator with a fixed value, so runs
// with the same source count get the same layout. The scene owns the returned components, and the
// pointers are good only until it is unloaded.
World MakeWorld(int sources) {
  AssetDatabase::Main().Clear();
  Time::ResetAll();
  Random::InitState(3);
  PlayerData::Unload();
  PlayerData::NewGame("bench");
  Scene* s = SceneManager::CreateScene("attributes");

  std::vector<AttributeData*> defs;
  for (AttributeType type : kTypes) {
    auto a = std::make_unique<AttributeData>();
    a->name = "attribute_" + std::to_string(static_cast<int>(type));
    a->type = type;
    a->value_per_hour = -1.f;
    a->deplete_hp_loss = -10.f;
    // The database takes ownership through the moved pointer, and the vector keeps a plain pointer
    // that lasts until the next Clear.
    defs.push_back(static_cast<AttributeData*>(AssetDatabase::Main().Add(std::move(a))));
  }
  std::vector<BonusEffectData*> bonuses;
  for (BonusType type : {BonusType::SpeedBoost, BonusType::ColdResist, BonusType::HungerUp}) {
    auto b = std::make_unique<BonusEffectData>();
    b->name = b->effect_id = "bonus_" + std::to_string(static_cast<int>(type));
    b->type = type;
    b->value = 0.1f;
    bonuses.push_back(static_cast<BonusEffectData*>(AssetDatabase::Main().Add(std::move(b))));
  }
  for (int i = 0; i < 6; ++i) {
    auto item = std::make_unique<ItemData>();
    item->name = item->id = "worn_" + std::to_string(i);
    item->type = ItemType::Equipment;
    item->equip_slot = kSlots[i];
    // Each item carries two neighbouring bonuses, wrapping round: item 2 gets bonuses 2 and 0.
    // Over six items each of the three bonuses is worn four times.
    item->equip_bonus = {bonuses[i % 3], bonuses[(i + 1) % 3]};
    AssetDatabase::Main().Add(std::move(item));
  }
  // Comes after the items are in the database and before EquipItem refers to them by id.
  ItemData::Load();

  s->BeginBuild();
  s->CreateObject("Game")->AddComponent<TheGame>();
  GameObject* go = s->CreateObject("Player");
  go->AddComponent<PlayerCharacter>();
  go->AddComponent<PlayerCharacterInventory>();
  World w;
  w.attr = go->AddComponent<PlayerCharacterAttribute>();
  w.attr->attributes = defs;
  w.heat = go->AddComponent<PlayerCharacterHeat>();
  for (int i = 0; i < sources; ++i) {
    GameObject* src = s->CreateObject("Source");
    // Indexes divisible by four land within 4 units and the rest between 6 and 80, so 64 sources
    // give 16 near and 48 far. No source falls in the gap between.
    const float r = i % 4 == 0 ? Random::Range(0.f, 4.f) : Random::Range(6.f, 80.f);
    const float a = Random::Range(0.f, 6.28f);
    src->transform()->SetPosition({r * std::cos(a), 0.f, r * std::sin(a)});
    src->AddComponent<HeatSource>();
    src->AddComponent<BonusAura>()->effect = bonuses[i % 3];
  }
  s->EndBuild();
  InventoryData* equip = InventoryData::GetEquip(InventoryType::Equipment, 0);
  // Slot i must get the item whose equip_slot was set from the same kSlots entry above. The ids u0
  // to u5 keep the six stacks distinct.
  for (int i = 0; i < 6; ++i) equip->EquipItem(kSlots[i], "worn_" + std::to_string(i), 0.f, "u" + std::to_string(i));
  SceneManager::Step(1.f / 60.f);  // wake and start everything once
  // The benchmark calls Update directly and never steps the scene inside its loop, so the frame
  // time has to be set by hand.
  Time::delta_time = 1.f / 60.f;
  return w;
}

void BM_AttributesAndHeatFrame(benchmark::State& state) {
  World w = MakeWorld(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    w.attr->Update();
    w.heat->Update();
    benchmark::DoNotOptimize(w.attr->move_speed_mult);
  }
  state.counters["sources"] = static_cast<double>(state.range(0));
  // Runs after the last use of w, whose pointers die with the scene.
  SceneManager::Unload();
}
// Zero sources gives the baseline of equipment bonuses alone, from which the cost of the auras and
// heat sources can be read.
BENCHMARK(BM_AttributesAndHeatFrame)->Arg(0)->Arg(64)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
