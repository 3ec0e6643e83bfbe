// Everything the shipped game offers can be had: starting from the player's
// starting inventory, the scenes of the build list reachable through exit
// zones give items (lying around, loot, providers, plants, spawners,
// storages), their stations and fires offer recipe groups and places to
// craft near, and item actions turn items into others (smelting, cooking,
// filling, cutting, opening) and recipe books teach. Repeating until nothing new comes, every recipe must
// be craftable and every item must come from somewhere.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/ConstructionData.h"
#include "data/CraftData.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "data/PlantData.h"
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterInventory.h"
#include "world/CraftStation.h"
#include "world/Destructible.h"
#include "world/ExitZone.h"
#include "world/Firepit.h"
#include "world/Furnace.h"
#include "world/Item.h"
#include "world/ItemProvider.h"
#include "world/MixingPot.h"
#include "world/Plant.h"
#include "world/Selectable.h"
#include "world/Spawner.h"
#include "world/Storage.h"
#include "world/WorldTest.h"
#include "world/actions/ActionCook.h"
#include "world/actions/ActionCut.h"
#include "world/actions/ActionFill.h"
#include "world/actions/ActionFurnace.h"
#include "world/actions/ActionLearn.h"
#include "world/actions/ActionSlotItem.h"

using namespace Kestrin;

namespace {

// A recipe is a definition one crafts: craftable from the start, or with a
// cost (learnt later); plain resources are neither.
bool IsRecipe(const CraftData* d) {
  return d->craft_quantity > 0 &&
         (d->craftable || !d->craft_items.empty() || !d->craft_fillers.empty() || !d->craft_requirements.empty());
}

// What one object (or a template of one) offers, gathered from its components.
struct Offer {
  std::vector<std::pair<const GroupData*, ItemData*>> items;  // needs an equipped item of the group, or none
  std::vector<GroupData*> groups;                             // tags of its selectables and fires
  std::vector<GroupData*> provider_groups;                    // tags of those that also hand out items
  std::vector<GroupData*> craft_groups;                       // recipe groups of its stations
  std::vector<ItemData*> mixes;                               // mixing pot recipes
  bool furnace = false;
};

void AddLoot(Offer& offer, const GroupData* needs, SData* entry) {
  if (auto* item = dynamic_cast<ItemData*>(entry)) offer.items.push_back({needs, item});
  if (auto* loot = dynamic_cast<LootData*>(entry); loot && loot->item && loot->probability > 0.f)
    offer.items.push_back({needs, loot->item});
}

void Gather(engine::GameObject* root, Offer& offer, std::set<const PlantData*>& plants) {
  for (Item* i : root->GetComponentsInChildren<Item>()) offer.items.push_back({nullptr, i->data});
  for (Destructible* d : root->GetComponentsInChildren<Destructible>())
    for (SData* entry : d->loots) AddLoot(offer, d->required_item, entry);
  for (ItemProvider* p : root->GetComponentsInChildren<ItemProvider>())
    for (ItemData* item : p->items) offer.items.push_back({nullptr, item});
  for (Storage* s : root->GetComponentsInChildren<Storage>())
    for (SData* entry : s->starting_items) AddLoot(offer, nullptr, entry);
  for (Spawner* s : root->GetComponentsInChildren<Spawner>())
    for (CraftData* data : s->spawn_data)
      if (auto* item = dynamic_cast<ItemData*>(data)) offer.items.push_back({nullptr, item});
  for (Plant* p : root->GetComponentsInChildren<Plant>()) {
    if (p->fruit) offer.items.push_back({nullptr, p->fruit});
    if (p->data) plants.insert(p->data);
  }
  for (Selectable* s : root->GetComponentsInChildren<Selectable>()) {
    offer.groups.insert(offer.groups.end(), s->groups.begin(), s->groups.end());
    if (const ItemProvider* p = s->GetComponent<ItemProvider>(); p && !p->items.empty())
      offer.provider_groups.insert(offer.provider_groups.end(), s->groups.begin(), s->groups.end());
  }
  for (Firepit* f : root->GetComponentsInChildren<Firepit>())
    if (f->fire_group) offer.groups.push_back(f->fire_group);
  for (CraftStation* c : root->GetComponentsInChildren<CraftStation>())
    offer.craft_groups.insert(offer.craft_groups.end(), c->craft_groups.begin(), c->craft_groups.end());
  for (MixingPot* m : root->GetComponentsInChildren<MixingPot>())
    offer.mixes.insert(offer.mixes.end(), m->recipes.begin(), m->recipes.end());
  offer.furnace |= !root->GetComponentsInChildren<Furnace>().empty();
}

// The fixed point over the world's offers, the recipes and the item actions.
struct Reach {
  std::set<const ItemData*> items;
  std::set<const CraftData*> built;  // constructions and plants made
  std::set<const GroupData*> near;   // groups of objects one can stand near
  std::set<const GroupData*> providers;  // groups of objects that hand out items
  std::set<const CraftData*> learnt;     // recipes a book taught
  std::set<const GroupData*> recipe_groups;
  std::vector<Offer> world;                              // offers of the scenes
  std::map<const CraftData*, Offer> buildable;           // what a built construction or plant offers
  std::set<std::string> blocked;                         // item ids no object gives (to show the check fails)
  bool furnace = false;

  bool HasInGroup(const GroupData* g) const {
    for (const ItemData* i : items)
      if (i->HasGroup(g)) return true;
    return false;
  }
  bool Gain(const ItemData* item) { return item && items.insert(item).second; }
  bool Take(const Offer& offer) {
    bool changed = false;
    for (const auto& [needs, item] : offer.items)
      if ((!needs || HasInGroup(needs)) && !blocked.count(item->id)) changed |= Gain(item);
    for (const GroupData* g : offer.groups) changed |= near.insert(g).second;
    for (const GroupData* g : offer.provider_groups) changed |= providers.insert(g).second;
    for (const GroupData* g : offer.craft_groups) changed |= recipe_groups.insert(g).second;
    if (offer.furnace && !furnace) changed = furnace = true;
    return changed;
  }
  bool CanMake(const CraftData* d) const {
    if (d->craft_quantity <= 0 || (!d->craftable && !learnt.count(d))) return false;
    bool listed = false;
    for (const GroupData* g : recipe_groups) listed |= d->HasGroup(g);
    if (!listed || (d->craft_near && !near.count(d->craft_near) && !HasInGroup(d->craft_near))) return false;
    return CanPay(d);
  }
  bool CanPay(const CraftData* d) const {
    for (const ItemData* i : d->craft_items)
      if (!items.count(i)) return false;
    for (const GroupData* g : d->craft_fillers)
      if (!HasInGroup(g)) return false;
    for (const CraftData* r : d->craft_requirements)
      if (!items.count(dynamic_cast<const ItemData*>(r)) && !built.count(r)) return false;
    return true;
  }
  bool Made(const CraftData* d) {
    if (const ItemData* item = dynamic_cast<const ItemData*>(d)) return Gain(item);
    if (!built.insert(d).second) return false;
    if (auto it = buildable.find(d); it != buildable.end()) Take(it->second);
    return true;
  }
  bool Transform(const ItemData* item) {
    bool changed = false;
    for (SAction* a : item->actions) {
      if (auto* f = dynamic_cast<ActionFurnace*>(a); f && furnace && near.count(f->merge_target))
        changed |= Gain(f->melt_item);
      if (auto* c = dynamic_cast<ActionCook*>(a); c && (!c->merge_target || near.count(c->merge_target)))
        changed |= Gain(c->cooked_item);
      if (auto* f = dynamic_cast<ActionFillProvider*>(a)) {
        if (!f->merge_target || providers.count(f->merge_target)) changed |= Gain(f->filled_item);
      } else if (auto* f = dynamic_cast<ActionFill*>(a); f && (!f->merge_target || near.count(f->merge_target))) {
        changed |= Gain(f->filled_item);
      }
      if (auto* c = dynamic_cast<ActionCut*>(a); c && (!c->merge_target || HasInGroup(c->merge_target)))
        changed |= Gain(c->cut_item);
      if (auto* o = dynamic_cast<ActionOpen*>(a)) {
        Offer inside;
        for (SData* entry : o->items) AddLoot(inside, nullptr, entry);
        changed |= Take(inside);
      }
      if (auto* l = dynamic_cast<ActionLearn*>(a))
        for (const CraftData* r : l->learn_list) changed |= r && learnt.insert(r).second;
    }
    return changed;
  }
  void Run() {
    for (bool changed = true; changed;) {
      changed = false;
      for (const Offer& offer : world) changed |= Take(offer);
      for (const CraftData* d : CraftData::GetAll())
        if (CanMake(d)) changed |= Made(d);
      for (const Offer& offer : world)
        for (const ItemData* mix : offer.mixes)
          if (CanPay(mix)) changed |= Gain(mix);
      const std::vector<const ItemData*> now(items.begin(), items.end());
      for (const ItemData* item : now) changed |= Transform(item);
    }
  }
};

class IslandReachabilityTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadShippedContent();
  }

  // Walks the scenes from the first of the build list through their exits.
  Reach Survey(const std::set<std::string>& blocked = {}) {
    Reach reach;
    reach.blocked = blocked;
    std::vector<std::string> todo = {engine::SceneManager::GetBuildList().front()};
    std::set<std::string> seen(todo.begin(), todo.end());
    std::set<const PlantData*> plants;
    while (!todo.empty()) {
      const std::string name = todo.back();
      todo.pop_back();
      engine::SceneManager::LoadNow(name);
      StepFrames(1);
      Offer offer;
      for (engine::GameObject* root : scene()->roots()) Gather(root, offer, plants);
      for (PlayerCharacterInventory* inv : scene()->FindObjectsOfType<PlayerCharacterInventory>())
        for (ItemData* item : inv->starting_items) offer.items.push_back({nullptr, item});
      for (PlayerCharacterCraft* craft : scene()->FindObjectsOfType<PlayerCharacterCraft>())
        offer.craft_groups.insert(offer.craft_groups.end(), craft->craft_groups.begin(), craft->craft_groups.end());
      reach.world.push_back(offer);
      for (ExitZone* exit : ExitZone::GetAll())
        if (seen.insert(exit->scene).second) todo.push_back(exit->scene);
      // What building each construction or sowing each plant would add, seen once on its template.
      for (ConstructionData* c : ConstructionData::GetAll())
        if (c->construction_template && !reach.buildable.count(c)) {
          std::set<const PlantData*> none;
          Gather(engine::Instantiate(c->construction_template), reach.buildable[c], none);
        }
    }
    for (const PlantData* p : plants) {
      Offer& offer = reach.buildable[p];
      std::vector<const engine::Template*> stages = p->growth_stage_templates;
      stages.push_back(p->plant_template);
      std::set<const PlantData*> none;
      for (const engine::Template* t : stages)
        if (t) Gather(engine::Instantiate(t), offer, none);
      reach.world.push_back(offer);  // sown in the scene, it grows on its own
    }
    reach.Run();
    return reach;
  }
};

TEST_F(IslandReachabilityTest, EveryRecipeCanBeCraftedAndEveryItemHasASource) {
  const Reach reach = Survey();
  ASSERT_GE(reach.world.size(), 2u) << "the island and the scene behind its exit";
  for (const CraftData* d : CraftData::GetAll()) {
    if (!IsRecipe(d)) continue;
    EXPECT_TRUE(reach.CanMake(d)) << d->id << " cannot be crafted from what the world gives";
  }
  for (const ItemData* item : ItemData::GetAll())
    EXPECT_TRUE(reach.items.count(item)) << item->id << " has no source";
  // The whole progression, to the iron weapons and the potions.
  for (const char* id : {"station_workshop", "furnace", "iron_ingot", "battle_axe", "nutgun", "potion_white"})
    EXPECT_TRUE(reach.items.count(ItemData::Get(id)) || reach.built.count(CraftData::Get(id))) << id;
}

TEST_F(IslandReachabilityTest, AnIngredientNoSourceGivesLeavesItsRecipesOut) {
  // With no iron lying, dropping or stored anywhere, neither ingots nor what is forged of them can be had.
  const Reach reach = Survey({"iron_ore", "iron_ingot"});
  EXPECT_FALSE(reach.items.count(ItemData::Get("iron_ore")));
  EXPECT_FALSE(reach.items.count(ItemData::Get("iron_ingot")));
  EXPECT_FALSE(reach.CanMake(CraftData::Get("battle_axe")));
  EXPECT_TRUE(reach.CanMake(CraftData::Get("station_workshop")));  // stone and wood still are
}

TEST_F(IslandReachabilityTest, TheSpearIsTaughtByTheNotebookAlone) {
  const CraftData* spear = CraftData::Get("spear");
  ASSERT_NE(spear, nullptr);
  EXPECT_FALSE(spear->craftable);
  EXPECT_TRUE(Survey().CanMake(spear));
  const Reach without = Survey({"book_hunter"});
  EXPECT_FALSE(without.CanMake(spear));
  EXPECT_TRUE(without.CanMake(CraftData::Get("axe")));
}

}  // namespace
