#pragma once
// The player's crafting: checks and pays recipe costs (specific items, any
// items of a group, things the player must own or that must exist, a
// station nearby), runs timed crafting, and runs build mode: a see-through
// preview that follows the pointer (or the player, with a gamepad) until a
// valid spot is confirmed, the walk there, and the build, paid when it
// completes. It also counts what was crafted and keeps the learnt recipes.

#include <functional>
#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "player/PlayerLinks.h"

namespace Kestrin {

class Buildable;
class CraftData;
class CraftStation;
class GroupData;
class ItemData;
class PlayerCharacter;
class PlayerCharacterData;
template <class K>
class CountMap;

class PlayerCharacterCraft : public engine::Component, public PlayerCraftLink {
  KESTRIN_REFLECT(PlayerCharacterCraft)

 public:
  std::vector<GroupData*> craft_groups;  // the craft menu's groups away from any station

  template <class V>
  void Fields(V& v) {
    v("craft_groups", craft_groups);
  }

  engine::Event<CraftData*> onCraft;  // a thing was crafted directly
  engine::Event<Buildable*> onBuild;  // a placement was built

  // ---- run-time state ----
  PlayerCharacter* character = nullptr;
  engine::Ref<Buildable> current_buildable;
  CraftData* current_build_data = nullptr;
  bool clicked_build = false;  // a spot is confirmed: the character walks there
  bool build_pay_cost = true;
  BuildCallback build_callback;
  float build_timer = 0.f;  // seconds since build mode began
  CraftData* current_crafting = nullptr;
  float craft_timer = 0.f;
  engine::Ref<engine::GameObject> craft_progress;

  // ---- costs ----
  bool CanCraft(CraftData* data, bool skip_near = false) const;
  void PayCraftingCost(CraftData* data);
  // Held items for an item definition, else the objects of it in the scene.
  int CountRequirements(CraftData* data) const;
  // Adds quantity to every group of the item, in the tally.
  static void AddCraftCostItemsGroups(CountMap<GroupData>& tally, const ItemData* item, int quantity);
  static int CountCraftCostGroup(const CountMap<GroupData>& tally, const GroupData* group);

  // The craft menu's entry point: builds constructions and plants, crafts the rest.
  void StartCraftingOrBuilding(CraftData* data);

  // ---- build mode ----
  void CraftConstructionBuildMode(ConstructionData* data, bool pay_craft_cost = true,
                                  BuildCallback callback = {}) override;
  void CraftPlantBuildMode(PlantData* data, int stage, bool pay_craft_cost = true,
                           BuildCallback callback = {}) override;
  void CraftCharacterBuildMode(CharacterData* data, bool pay_craft_cost = true, BuildCallback callback = {}) override;
  void TryBuildAt(const engine::Vec3& pos) override;
  void StartCraftBuilding() override;
  void StartCraftBuilding(const engine::Vec3& pos) override;
  void CompleteBuilding();
  void CompleteBuilding(const engine::Vec3& pos);
  void CancelBuilding();

  // ---- crafting ----
  void StartCrafting(CraftData* data);
  void CompleteCrafting();
  void CancelCrafting() override;
  void CraftCraftable(CraftData* data);
  void CraftItem(ItemData* item, bool pay_craft_cost = true);
  engine::GameObject* CraftConstruction(ConstructionData* data, bool pay_craft_cost = true) override;
  engine::GameObject* CraftPlant(PlantData* data, int stage, bool pay_craft_cost = true) override;
  engine::GameObject* CraftCharacter(CharacterData* data, bool pay_craft_cost = true) override;

  // ---- knowledge and statistics ----
  void LearnCraft(const std::string& craft_id);
  bool HasLearnt(const std::string& craft_id) const;
  int CountTotalCrafted(const CraftData* data) const;
  void ResetCraftCount(const CraftData* data);
  void ResetCraftCount();

  // ---- queries ----
  bool ClickedBuild() const override { return clicked_build; }
  bool CanBuild() const override;
  bool IsInBuildRange() const override;
  bool IsBuildMode() const override;
  bool HasCurrentBuildable() const override { return current_buildable.get() != nullptr; }
  float GetBuildRange() const override;
  bool IsCrafting() const { return current_crafting != nullptr; }
  float GetCraftProgress() const;  // 0 to 1 of the running craft; 0 when idle
  Buildable* GetCurrentBuildable() const { return current_buildable.get(); }
  CraftData* GetCurrentCrafting() const { return current_crafting; }
  PlayerCharacter* GetCharacter() const { return character; }
  // The nearest crafting station in range of the player, or none.
  CraftStation* GetCraftStation() const;
  // That station's groups, or this component's when no station is in range.
  std::vector<GroupData*> GetCraftGroups() const;
  engine::AudioClip* GetBuildAudio(engine::GameObject* built) const override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  PlayerCharacterData* Data() const;
  bool IsNearCraftGroup(const GroupData* group) const;
  // Starts placing a freshly made preview object; false (and it goes) when it cannot be placed.
  bool EnterBuildMode(engine::GameObject* preview, CraftData* data, bool pay_craft_cost, BuildCallback callback);
  void ClearBuild();
  engine::Vec3 InFront(float distance) const;
  void Crafted(CraftData* data);
  // The world object of a recipe, made by `make` before anything is paid:
  // a recipe whose object could not be made costs nothing.
  engine::GameObject* CraftInWorld(CraftData* data, bool pay_craft_cost,
                                   const std::function<engine::GameObject*()>& make);
};

}  // namespace Kestrin
