/*
 * Checks the registries of definitions, the queries on a single definition and the reports about
 * bad references. LoadDefinitions reads JSON into the main database, resolves it and refills the
 * registries; a test then looks a definition up by id in its registry or by name in the database,
 * and the two can differ. Queries that need no other definition are tried on objects made on the
 * stack. Several tests share kWorld, the others write just the content they need.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "data/AttributeData.h"
#include "data/BonusEffectData.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/DataTestUtil.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "data/PlantData.h"
#include "data/SpawnData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"

using namespace Kestrin;

namespace {

// The same database that LoadDefinitions fills, for kinds that are looked up by name and not by
// id.
engine::AssetDatabase& Db() { return engine::AssetDatabase::Main(); }

// Keeps the order of the list, so comparing the result checks the order of a registry as well as
// what is in it.
std::vector<std::string> Ids(const std::vector<CraftData*>& list) {
  std::vector<std::string> out;
  for (const CraftData* d : list) out.push_back(d->id);
  return out;
}

class DefinitionsTest : public test::EngineTest {};

// The files are read in name order: groups, items, then build. The two folders are what the folder
// test selects by, and definitions under "b" refer to items under "a", so a reference crosses both
// file and folder.
const test::ContentFiles kWorld = {
    {"a/groups.json", R"([
      {"kind": "GroupData", "name": "tools"},
      {"kind": "GroupData", "name": "food"},
      {"kind": "GroupData", "name": "station"}
    ])"},
    {"a/items.json", R"([
      {"kind": "ItemData", "name": "stick", "id": "stick", "groups": ["tools"], "craftable": true},
      {"kind": "ItemData", "name": "apple", "id": "apple", "groups": ["food"]}
    ])"},
    {"b/build.json", R"([
      {"kind": "Template", "name": "hut_model"},
      {"kind": "Template", "name": "seedling"},
      {"kind": "Template", "name": "sapling"},
      {"kind": "Template", "name": "tree_model"},
      {"kind": "ConstructionData", "name": "hut", "id": "hut", "groups": ["tools"],
       "construction_template": "hut_model", "take_item_data": "stick",
       "durability_type": "Spoilage", "durability": 100},
      {"kind": "PlantData", "name": "tree", "id": "tree", "plant_template": "tree_model",
       "growth_stage_templates": ["seedling", "sapling"]},
      {"kind": "CharacterData", "name": "goat", "id": "goat", "groups": ["food"], "take_item_data": "apple"},
      {"kind": "SpawnData", "name": "rock", "id": "rock"},
      {"kind": "LootData", "name": "apple_loot", "item": "apple", "quantity": 3, "probability": 0.5}
    ])"},
};

TEST_F(DefinitionsTest, RegistriesHoldEveryKindInLoadOrderAndFindById) {
  engine::LoadReport report = test::LoadDefinitions(kWorld);
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(report.warning_count(), 0);

  // File order first, then the order inside a file. The groups, "rock" and the loot are missing
  // because they are not craft definitions.
  EXPECT_EQ(Ids(CraftData::GetAll()), (std::vector<std::string>{"stick", "apple", "hut", "tree", "goat"}));
  EXPECT_EQ(ItemData::GetAll().size(), 2u);
  EXPECT_EQ(ItemData::Get("apple")->name, "apple");
  EXPECT_EQ(ItemData::Get("pear"), nullptr);
  EXPECT_EQ(ItemData::Get(""), nullptr);
  // One object is listed in two registries, its own kind's and the common one, so both lookups
  // must give the same pointer.
  EXPECT_EQ(CraftData::Get("hut"), ConstructionData::Get("hut"));
  EXPECT_EQ(ConstructionData::Get("hut")->take_item_data, ItemData::Get("stick"));
  EXPECT_EQ(ConstructionData::GetAll().size(), 1u);
  EXPECT_EQ(PlantData::Get("tree")->growth_stage_templates.size(), 2u);
  EXPECT_EQ(PlantData::GetAll().size(), 1u);
  EXPECT_EQ(CharacterData::Get("goat")->take_item_data, ItemData::Get("apple"));
  EXPECT_EQ(CharacterData::GetAll().size(), 1u);
  EXPECT_EQ(SpawnData::Get("rock"), SpawnData::GetAll().front());
  EXPECT_EQ(CraftData::Get("rock"), nullptr);  // spawnables are not craftable
  EXPECT_EQ(SpawnData::Get("hut"), nullptr);

  // The loot has a name but no id, so it is fetched from the database and not from a registry.
  const auto* loot = Db().Find<LootData>("apple_loot");
  ASSERT_NE(loot, nullptr);
  EXPECT_EQ(loot->item, ItemData::Get("apple"));
  EXPECT_EQ(loot->quantity, 3);
  EXPECT_FLOAT_EQ(loot->probability, 0.5f);

  // Kinds answer as themselves only.
  CraftData* hut = CraftData::Get("hut");
  // A lookup as the wrong kind gives null instead of a wrongly cast pointer.
  EXPECT_EQ(hut->GetItem(), nullptr);
  EXPECT_EQ(hut->GetConstruction(), ConstructionData::Get("hut"));
  EXPECT_EQ(CraftData::Get("tree")->GetPlant(), PlantData::Get("tree"));
  EXPECT_EQ(CraftData::Get("goat")->GetCharacter(), CharacterData::Get("goat"));
  EXPECT_EQ(CraftData::Get("stick")->GetItem(), ItemData::Get("stick"));
}

TEST_F(DefinitionsTest, LoadWithAFolderTakesOnlyWhatIsUnderIt) {
  // All of kWorld goes into the database; the folder narrows only what the registries take from
  // it. That is why "stick" is unknown to ItemData here although it was loaded.
  test::LoadDefinitions(kWorld, "b");
  EXPECT_EQ(Ids(CraftData::GetAll()), (std::vector<std::string>{"hut", "tree", "goat"}));
  EXPECT_TRUE(ItemData::GetAll().empty());
  EXPECT_EQ(ItemData::Get("stick"), nullptr);
  EXPECT_EQ(SpawnData::GetAll().size(), 1u);

  // No files are given, yet "stick" and "apple" appear: they are still in the database from the
  // call before. The hut is gone, so the registries are replaced and not added to.
  test::LoadDefinitions({}, "a");  // reloading empties first
  EXPECT_EQ(Ids(CraftData::GetAll()), (std::vector<std::string>{"stick", "apple"}));
  EXPECT_TRUE(ConstructionData::GetAll().empty());
}

TEST_F(DefinitionsTest, RegistriesForgetDefinitionsTheDatabaseFrees) {
  test::LoadDefinitions(kWorld);
  // Makes sure there is something to forget; without it the checks below would also pass on
  // registries that were empty all along.
  ASSERT_NE(ItemData::Get("stick"), nullptr);
  // Clearing frees the definitions, so a registry that kept its pointers would hand out dangling
  // ones.
  Db().Clear();
  EXPECT_EQ(ItemData::Get("stick"), nullptr);
  EXPECT_TRUE(ItemData::GetAll().empty());
  EXPECT_TRUE(CraftData::GetAll().empty());
  EXPECT_TRUE(ConstructionData::GetAll().empty());
  EXPECT_TRUE(PlantData::GetAll().empty());
  EXPECT_TRUE(CharacterData::GetAll().empty());
  EXPECT_TRUE(SpawnData::GetAll().empty());
}

TEST_F(DefinitionsTest, DuplicateItemIdIsReportedOnceAndTheFirstKept) {
  // Has to exist before the load, because the duplicate is logged while the registries are filled.
  engine::LogCapture log;
  engine::LoadReport report = test::LoadDefinitions({
      {"1.json", R"({"kind": "ItemData", "name": "rope_a", "id": "rope"})"},
      {"2.json", R"([{"kind": "ItemData", "name": "rope_b", "id": "rope"},
                     {"kind": "SpawnData", "name": "bush_a", "id": "bush"},
                     {"kind": "SpawnData", "name": "bush_b", "id": "bush"},
                     {"kind": "ConstructionData", "name": "hut_a", "id": "hut"},
                     {"kind": "ConstructionData", "name": "hut_b", "id": "hut"}])"},
  });
  // A duplicate id goes to the log and is no error of the content, so the report stays ok.
  ASSERT_TRUE(report.ok());
  EXPECT_EQ(log.Count("There are two items with this ID: rope"), 1u);
  // Bushes and huts are given twice as well, so a single line in total shows that only items are
  // reported.
  EXPECT_EQ(log.lines().size(), 1u);
  // "1.json" is read before "2.json", which makes rope_a the first.
  EXPECT_EQ(ItemData::Get("rope")->name, "rope_a");
  // Both ropes stay in the list; the first one only wins the lookup by id.
  EXPECT_EQ(ItemData::GetAll().size(), 2u);
  // Other kinds keep both; the first wins the lookup.
  EXPECT_EQ(SpawnData::GetAll().size(), 2u);
  EXPECT_EQ(SpawnData::Get("bush")->name, "bush_a");
  EXPECT_EQ(ConstructionData::GetAll().size(), 2u);
  EXPECT_EQ(ConstructionData::Get("hut")->name, "hut_a");
  // The whole id has to match: the beginning of "hut" finds nothing.
  EXPECT_EQ(ConstructionData::Get("hu"), nullptr);
  EXPECT_EQ(CraftData::Get("rope")->name, "rope_a");
}

TEST_F(DefinitionsTest, MissingReferenceIsReportedWithItsFileAndName) {
  engine::LoadReport report = test::LoadDefinitions({
      {"items/knife.json", R"({"kind": "ItemData", "name": "knife", "id": "knife",
                               "craft_items": ["flint"], "container_data": "sheath"})"},
  });
  // The first missing reference does not stop the resolving, so both are reported from one load.
  EXPECT_EQ(report.error_count(), 2);
  ASSERT_EQ(report.problems().size(), 2u);
  // A problem reads as file, JSON pointer and message; for a list the pointer ends with the index
  // of the entry.
  EXPECT_EQ(report.problems()[0].ToString(), "items/knife.json: /craft_items/0: no ItemData named \"flint\"");
  EXPECT_EQ(report.problems()[1].ToString(), "items/knife.json: /container_data: no ItemData named \"sheath\"");
  // The unresolved entry is no ingredient.
  EXPECT_TRUE(ItemData::Get("knife")->GetCraftCost().craft_items.empty());
}

TEST_F(DefinitionsTest, EnumerationsReadByNameOrNumber) {
  // The two items say the same thing twice, once by names and once by numbers: 20 is Equipment, 50
  // Backpack, 4 Left, 20 again WeaponRanged and 8 UsageTime. Content may hold these numbers, so
  // renumbering an enumeration would change what it means.
  engine::LoadReport report = test::LoadDefinitions({
      {"e.json", R"([
        {"kind": "ItemData", "name": "by_name", "id": "n", "type": "Equipment", "equip_slot": "Backpack",
         "equip_side": "Left", "weapon_type": "WeaponRanged", "durability_type": "UsageTime"},
        {"kind": "ItemData", "name": "by_number", "id": "m", "type": 20, "equip_slot": 50,
         "equip_side": 4, "weapon_type": 20, "durability_type": 8},
        {"kind": "AttributeData", "name": "heat", "type": "Heat"},
        {"kind": "BonusEffectData", "name": "boost", "type": 7, "value": 2}
      ])"},
  });
  ASSERT_TRUE(report.ok());
  // Both ids go through the same checks, so a number that no longer matches its name fails for "m"
  // alone.
  for (const char* id : {"n", "m"}) {
    const ItemData* d = ItemData::Get(id);
    EXPECT_EQ(d->type, ItemType::Equipment) << id;
    EXPECT_EQ(d->equip_slot, EquipSlot::Backpack);
    EXPECT_EQ(d->equip_side, EquipSide::Left);
    EXPECT_EQ(d->weapon_type, WeaponType::WeaponRanged);
    EXPECT_EQ(d->durability_type, DurabilityType::UsageTime);
  }
  EXPECT_EQ(Db().Find<AttributeData>("heat")->type, AttributeType::Heat);
  EXPECT_EQ(Db().Find<BonusEffectData>("boost")->type, BonusType::AttackBoost);

  engine::LoadReport bad = test::LoadDefinitions({
      {"bad.json", R"({"kind": "ItemData", "name": "bad", "id": "bad", "type": "Weapon"})"},
  });
  // "Weapon" is not a name of the item type. The report belongs to this call, so the content
  // loaded before adds nothing to its count.
  EXPECT_EQ(bad.error_count(), 1);
  EXPECT_TRUE(bad.HasProblemContaining("/type"));
}

TEST_F(DefinitionsTest, DefaultsOfANewDefinition) {
  // Only kind and name are given, plus an id for the item, which is looked up by it. Content that
  // leaves a field out depends on these defaults, so changing one changes existing definitions.
  test::LoadDefinitions({{"d.json", R"([
      {"kind": "ItemData", "name": "i", "id": "i"},
      {"kind": "AttributeData", "name": "a"},
      {"kind": "LootData", "name": "l"}
    ])"}});
  const ItemData* i = ItemData::Get("i");
  EXPECT_EQ(i->type, ItemType::Basic);
  EXPECT_EQ(i->inventory_max, 20);
  EXPECT_EQ(i->craft_quantity, 1);
  EXPECT_FALSE(i->craftable);
  EXPECT_FLOAT_EQ(i->range, 1.f);
  EXPECT_FLOAT_EQ(i->attack_cooldown, 1.f);
  EXPECT_FLOAT_EQ(i->attack_anim_speed, 1.f);
  EXPECT_EQ(i->equip_side, EquipSide::Default);
  const auto* a = Db().Find<AttributeData>("a");
  EXPECT_FLOAT_EQ(a->start_value, 100.f);
  EXPECT_FLOAT_EQ(a->max_value, 100.f);
  // The default is negative, so an attribute meant to hold steady has to be given a 0.
  EXPECT_FLOAT_EQ(a->value_per_hour, -100.f);
  EXPECT_FLOAT_EQ(a->deplete_hp_loss, -100.f);
  EXPECT_FLOAT_EQ(a->deplete_move_mult, 1.f);
  const auto* l = Db().Find<LootData>("l");
  EXPECT_EQ(l->quantity, 1);
  EXPECT_FLOAT_EQ(l->probability, 1.f);
}

TEST_F(DefinitionsTest, AbstractBasesCannotBeAuthored) {
  for (const char* kind : {"SData", "IdData"}) {
    engine::LoadReport report = test::LoadDefinitions(
        {{"x.json", std::string(R"({"kind": ")") + kind + R"(", "name": "x"})"}});
    // Exactly one error: refusing the kind must not set off further problems about the same
    // object.
    EXPECT_EQ(report.error_count(), 1) << kind;
    EXPECT_TRUE(report.HasProblemContaining("is not a kind of content")) << kind;
  }
}

TEST_F(DefinitionsTest, CraftCostCountsEachListedUnitInListingOrder) {
  // The rock is defined before the log but listed after it in the spear's craft_items, so the
  // order of the cost can be told from the order of loading.
  test::LoadDefinitions({{"c.json", R"([
      {"kind": "GroupData", "name": "fuel"},
      {"kind": "GroupData", "name": "fire"},
      {"kind": "ItemData", "name": "rock", "id": "rock"},
      {"kind": "ItemData", "name": "log", "id": "log"},
      {"kind": "ItemData", "name": "axe", "id": "axe"},
      {"kind": "ItemData", "name": "spear", "id": "spear",
       "craft_items": ["log", "rock", "log"], "craft_fillers": ["fuel", "fuel"],
       "craft_requirements": ["axe"], "craft_near": "fire"},
      {"kind": "ItemData", "name": "plain", "id": "plain"}
    ])"}});
  const CraftCostData cost = ItemData::Get("spear")->GetCraftCost();
  // Three listed units become two entries: "log" appears twice and is counted as 2 at its first
  // place, "rock" is counted as 1.
  ASSERT_EQ(cost.craft_items.size(), 2u);
  auto it = cost.craft_items.begin();
  EXPECT_EQ(it->first->id, "log");
  EXPECT_EQ(it->second, 2);
  ++it;
  EXPECT_EQ(it->first->id, "rock");
  EXPECT_EQ(it->second, 1);
  // Groups are counted in the same way: "fuel" listed twice is one entry with a count of 2.
  EXPECT_EQ(cost.craft_fillers.Get(Db().Find<GroupData>("fuel")), 2);
  EXPECT_EQ(cost.craft_fillers.size(), 1u);
  EXPECT_EQ(cost.craft_requirements.Get(ItemData::Get("axe")), 1);
  EXPECT_EQ(cost.craft_near, Db().Find<GroupData>("fire"));

  // An item without craft fields gives an empty cost and a null craft_near, so the caller gets an
  // object in either case.
  const CraftCostData none = ItemData::Get("plain")->GetCraftCost();
  EXPECT_TRUE(none.craft_items.empty());
  EXPECT_TRUE(none.craft_fillers.empty());
  EXPECT_TRUE(none.craft_requirements.empty());
  EXPECT_EQ(none.craft_near, nullptr);
}

TEST_F(DefinitionsTest, GroupQueriesAndCraftableLists) {
  // Each definition stands for one case: "open" is craftable, "never" is craftable but makes 0
  // pieces, "locked" is not craftable until its id is unlocked, and "shed" shows that the list is
  // not limited to items. "locked" is also in two groups.
  test::LoadDefinitions({{"g.json", R"([
      {"kind": "GroupData", "name": "tools"},
      {"kind": "GroupData", "name": "food"},
      {"kind": "GroupData", "name": "other"},
      {"kind": "ItemData", "name": "open", "id": "open", "groups": ["tools"], "craftable": true},
      {"kind": "ItemData", "name": "never", "id": "never", "groups": ["tools"], "craftable": true, "craft_quantity": 0},
      {"kind": "ItemData", "name": "locked", "id": "locked", "groups": ["tools", "food"]},
      {"kind": "ConstructionData", "name": "shed", "id": "shed", "groups": ["tools"], "craftable": true},
      {"kind": "ItemData", "name": "soup", "id": "soup", "groups": ["food"], "craftable": true}
    ])"}});
  GroupData* tools = Db().Find<GroupData>("tools");
  GroupData* food = Db().Find<GroupData>("food");
  GroupData* other = Db().Find<GroupData>("other");

  // This list goes by group alone, so "never" and "locked" are in it.
  EXPECT_EQ(Ids(CraftData::GetAllInGroup(tools)), (std::vector<std::string>{"open", "never", "locked", "shed"}));
  EXPECT_TRUE(CraftData::GetAllInGroup(other).empty());

  auto nothing_unlocked = [](const std::string&) { return false; };
  // "never" is unlocked too, yet it stays out of the list below: a craft_quantity of 0 outweighs
  // both the flag and the unlocking.
  std::set<std::string> unlocked{"locked", "never"};
  auto some_unlocked = [&](const std::string& id) { return unlocked.count(id) > 0; };
  EXPECT_EQ(Ids(CraftData::GetAllCraftableInGroup(nothing_unlocked, tools)),
            (std::vector<std::string>{"open", "shed"}));
  // "locked" joins at its place in loading order and not at the end.
  EXPECT_EQ(Ids(CraftData::GetAllCraftableInGroup(some_unlocked, tools)),
            (std::vector<std::string>{"open", "locked", "shed"}));
  // A null function counts as nothing unlocked, so "locked", which is also in "food", is left out.
  EXPECT_EQ(Ids(CraftData::GetAllCraftableInGroup(nullptr, food)), (std::vector<std::string>{"soup"}));

  const CraftData* locked = CraftData::Get("locked");
  EXPECT_TRUE(locked->HasGroup(food));
  EXPECT_FALSE(locked->HasGroup(other));
  EXPECT_FALSE(locked->HasGroup(nullptr));
  // For a list, one matching group is enough; an empty list therefore matches nothing.
  EXPECT_TRUE(locked->HasGroup(std::vector<GroupData*>{other, food}));
  EXPECT_FALSE(locked->HasGroup(std::vector<GroupData*>{other}));
  EXPECT_FALSE(locked->HasGroup(std::vector<GroupData*>{}));
}

TEST_F(DefinitionsTest, DurabilityPercentRoundsHalvesToEven) {
  struct Case {
    float full;
    float current;
    int percent;
  };
  // The result is 100 * current / full, kept between 0 and 100: 12 of 10 gives 100 and -3 gives 0.
  // A half goes to the even neighbour, so 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and
  // gives 38. Eighths are used because a float holds them exactly. A full value of 0 or 0.01 gives
  // 0, even when current equals it, which keeps the division away from tiny numbers.
  for (Case c : {Case{10, 5, 50}, Case{0, 5, 0}, Case{0.01f, 0.01f, 0}, Case{10, 12, 100}, Case{10, -3, 0},
                 Case{8, 1, 12} /* 12.5 */, Case{8, 3, 38} /* 37.5 */, Case{8, 5, 62} /* 62.5 */,
                 Case{8, 7, 88} /* 87.5 */, Case{3, 1, 33}}) {
    ItemData item;
    item.durability = c.full;
    EXPECT_EQ(item.GetDurabilityPercent(c.current), c.percent) << c.full << " " << c.current;
  }
}

TEST_F(DefinitionsTest, ItemKindQueries) {
  struct Case {
    ItemType type;
    WeaponType weapon;
    int bag_size;
    bool weapon_q, melee, ranged, bag;
  };
  // The item type decides first: only Equipment can be a weapon or a bag, so the Basic item
  // answers no to everything despite its weapon type and its bag size of 4. Among equipment, the
  // weapon type separates melee from ranged, and a bag needs a bag_size above 0.
  for (Case c : {Case{ItemType::Equipment, WeaponType::WeaponMelee, 0, true, true, false, false},
                 Case{ItemType::Equipment, WeaponType::WeaponRanged, 0, true, false, true, false},
                 Case{ItemType::Equipment, WeaponType::None, 4, false, false, false, true},
                 Case{ItemType::Basic, WeaponType::WeaponMelee, 4, false, false, false, false},
                 Case{ItemType::Consumable, WeaponType::WeaponRanged, 0, false, false, false, false}}) {
    ItemData item;
    item.type = c.type;
    item.weapon_type = c.weapon;
    item.bag_size = c.bag_size;
    EXPECT_EQ(item.IsWeapon(), c.weapon_q);
    EXPECT_EQ(item.IsMeleeWeapon(), c.melee);
    EXPECT_EQ(item.IsRangedWeapon(), c.ranged);
    EXPECT_EQ(item.IsBag(), c.bag);
  }
}

TEST_F(DefinitionsTest, DurabilityNeedsATypeAndAtLeastATenth) {
  struct Case {
    DurabilityType type;
    float durability;
    bool has;
  };
  // Both conditions are needed: 0.05 is too little even with a type, 0.1 is just enough, and 10
  // without a type does not count.
  for (Case c : {Case{DurabilityType::Spoilage, 0.05f, false}, Case{DurabilityType::Spoilage, 0.1f, true},
                 Case{DurabilityType::UsageCount, 10.f, true}, Case{DurabilityType::None, 10.f, false}}) {
    ItemData item;
    item.durability_type = c.type;
    item.durability = c.durability;
    // Items and constructions each answer this query, so every row is put to both and they cannot
    // drift apart.
    ConstructionData building;
    building.durability_type = c.type;
    building.durability = c.durability;
    EXPECT_EQ(item.HasDurability(), c.has) << c.durability;
    EXPECT_EQ(building.HasDurability(), c.has) << c.durability;
  }
}

TEST_F(DefinitionsTest, DropAndBuildNeedTheirDefinitions) {
  test::LoadDefinitions(kWorld);
  // A new item has neither a template nor anything to build, so both answers start as no.
  ItemData item;
  EXPECT_FALSE(item.CanBeDropped());
  EXPECT_FALSE(item.CanBeBuilt());
  item.item_template = Db().Find<engine::Template>("hut_model");
  EXPECT_TRUE(item.CanBeDropped());
  // Each round sets one of the three references and leaves the others null, which shows that any
  // single one is enough to build.
  for (int which = 0; which < 3; ++which) {
    ItemData seed;
    if (which == 0) seed.plant_data = PlantData::Get("tree");
    if (which == 1) seed.construction_data = ConstructionData::Get("hut");
    if (which == 2) seed.character_data = CharacterData::Get("goat");
    EXPECT_TRUE(seed.CanBeBuilt()) << which;
  }
}

TEST_F(DefinitionsTest, StageTemplateFallsBackToTheGrownPlant) {
  test::LoadDefinitions(kWorld);
  const PlantData* tree = PlantData::Get("tree");
  const auto* grown = Db().Find<engine::Template>("tree_model");
  // The tree lists two growth stages, so 0 and 1 are valid. An index of 2, just past the end, and
  // -1 both give the grown plant and never null.
  EXPECT_EQ(tree->GetStageTemplate(0), Db().Find<engine::Template>("seedling"));
  EXPECT_EQ(tree->GetStageTemplate(1), Db().Find<engine::Template>("sapling"));
  EXPECT_EQ(tree->GetStageTemplate(2), grown);
  EXPECT_EQ(tree->GetStageTemplate(-1), grown);
}

TEST_F(DefinitionsTest, AttributeBonusTypes) {
  // The names do not always match: Heat is raised by ColdResist. Attributes without a bonus of
  // their own, such as Attribute5, give None, so a caller has to expect that answer.
  const std::pair<AttributeType, BonusType> cases[] = {
      {AttributeType::Health, BonusType::HealthUp},     {AttributeType::Energy, BonusType::EnergyUp},
      {AttributeType::Happiness, BonusType::HappyUp},   {AttributeType::Hunger, BonusType::HungerUp},
      {AttributeType::Thirst, BonusType::ThirstUp},     {AttributeType::Heat, BonusType::ColdResist},
      {AttributeType::None, BonusType::None},           {AttributeType::Attribute5, BonusType::None},
      {AttributeType::Attribute9, BonusType::None},
  };
  for (auto [attribute, bonus] : cases)
    EXPECT_EQ(BonusEffectData::GetAttributeBonusType(attribute), bonus) << static_cast<int>(attribute);
}

}  // namespace
