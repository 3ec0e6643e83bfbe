/*
 * Fills the registries that loading depends on, in three stages: the engine's own types, then the
 * game's classes in ten RegisterAll calls, then the restorers for five kinds of saved record.
 * Control runs straight down one function, which returns nothing and checks no result. What it
 * leaves behind is shared state held by the registries, so it has to run before anything looks up
 * a game class by name. The class lists are template arguments, so each name must already be
 * declared as a type, and the long include list is there to supply them.
 */
#include "core/GameFeatures.h"

#include "core/HideShowObject.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "creatures/Animal.h"
#include "creatures/AnimalAnim.h"
#include "creatures/AnimalRide.h"
#include "creatures/AnimalWild.h"
#include "creatures/Bird.h"
#include "creatures/Character.h"
#include "creatures/Pet.h"
#include "data/AssetData.h"
#include "data/AttributeData.h"
#include "data/BonusEffectData.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/CraftData.h"
#include "data/GameData.h"
#include "data/GroupData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "data/PlantData.h"
#include "data/SpawnData.h"
#include "data/TheData.h"
#include "data/WeatherData.h"
#include "engine/content/EngineTypes.h"
#include "engine/content/TypeRegistry.h"
#include "player/EquipAttach.h"
#include "player/EquipItem.h"
#include "player/JoystickMobile.h"
#include "player/PlayerBuildKey.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "player/PlayerCharacterAttribute.h"
#include "player/PlayerCharacterClimb.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterHeat.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerCharacterJump.h"
#include "player/PlayerCharacterRide.h"
#include "player/PlayerCharacterSwim.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsGamepad.h"
#include "player/PlayerControlsMouse.h"
#include "player/PlayerSounds.h"
#include "player/Projectile.h"
#include "player/TheCamera.h"
#include "render/AmbientSound.h"
#include "render/BuildPreviewFX.h"
#include "render/FallingTree.h"
#include "render/FootstepFX.h"
#include "render/GrassCircle.h"
#include "render/GrassMesh.h"
#include "render/HitFlash.h"
#include "render/ItemAnimFX.h"
#include "render/ItemDragFX.h"
#include "render/ItemMergeFX.h"
#include "render/ItemPointerFX.h"
#include "render/ItemSelectedFX.h"
#include "render/ItemTakeFX.h"
#include "render/PlayAudioAnim.h"
#include "render/SkyCycle.h"
#include "render/TheAudio.h"
#include "render/TheRender.h"
#include "render/TransparentBehindFX.h"
#include "shell/GameEntry.h"
#include "shell/MoreGamesManager.h"
#include "shell/MyAdsSettings.h"
#include "shell/MyChcracterManager.h"
#include "shell/MyGameManager.h"
#include "shell/MyMissionsManager.h"
#include "shell/MyOnEnableGoldUI.h"
#include "shell/MyOnEnableMainMenu.h"
#include "ui/ActionProgress.h"
#include "ui/ActionSelector.h"
#include "ui/ActionSelectorButton.h"
#include "ui/ActionSelectorUI.h"
#include "ui/AttributeBar.h"
#include "ui/BagPanel.h"
#include "ui/BlackPanel.h"
#include "ui/ButtonCommand.h"
#include "ui/CategorySlot.h"
#include "ui/CraftInfoPanel.h"
#include "ui/CraftPanel.h"
#include "ui/CraftSubPanel.h"
#include "ui/EquipPanel.h"
#include "ui/EquipSlotUI.h"
#include "ui/FirstSessionHints.h"
#include "ui/GameOverPanel.h"
#include "ui/HudMessage.h"
#include "ui/InventoryPanel.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/KeyControlsUI.h"
#include "ui/MenuButton.h"
#include "ui/MenuPanel.h"
#include "ui/MixingPanel.h"
#include "ui/PanelKeyToggle.h"
#include "ui/PausePanel.h"
#include "ui/PlayerUI.h"
#include "ui/ProgressBar.h"
#include "ui/ReadPanel.h"
#include "ui/StoragePanel.h"
#include "ui/TheUI.h"
#include "ui/TimeClockUI.h"
#include "ui/TooltipUI.h"
#include "ui/TouchActionButton.h"
#include "ui/UIPanel.h"
#include "ui/UISlot.h"
#include "ui/UISlotPanel.h"
#include "ui/VolumeSetting.h"
#include "world/AAction.h"
#include "world/BonusAura.h"
#include "world/Buildable.h"
#include "world/ChestAnim.h"
#include "world/Construction.h"
#include "world/CraftStation.h"
#include "world/Destructible.h"
#include "world/DigSpot.h"
#include "world/ExitZone.h"
#include "world/Firepit.h"
#include "world/Furnace.h"
#include "world/GoldCoin.h"
#include "world/HPBar.h"
#include "world/HeatSource.h"
#include "world/Item.h"
#include "world/ItemProvider.h"
#include "world/Ladder.h"
#include "world/Lure.h"
#include "world/MAction.h"
#include "world/MixingPot.h"
#include "world/Plant.h"
#include "world/Regrowth.h"
#include "world/SAction.h"
#include "world/Selectable.h"
#include "world/Spawnable.h"
#include "world/Spawner.h"
#include "world/Storage.h"
#include "world/TooltipTarget.h"
#include "world/Trap.h"
#include "world/WeatherSystem.h"
#include "world/WorldRegrowth.h"
#include "world/Zone.h"
#include "world/ZoneHeat.h"
#include "world/actions/ActionAddFuel.h"
#include "world/actions/ActionAttack.h"
#include "world/actions/ActionCook.h"
#include "world/actions/ActionCut.h"
#include "world/actions/ActionDestroy.h"
#include "world/actions/ActionDig.h"
#include "world/actions/ActionDigAuto.h"
#include "world/actions/ActionDrinkAuto.h"
#include "world/actions/ActionDrinkPond.h"
#include "world/actions/ActionEat.h"
#include "world/actions/ActionEatAuto.h"
#include "world/actions/ActionFill.h"
#include "world/actions/ActionFish.h"
#include "world/actions/ActionFurnace.h"
#include "world/actions/ActionLearn.h"
#include "world/actions/ActionPetFollow.h"
#include "world/actions/ActionPetStay.h"
#include "world/actions/ActionPetTame.h"
#include "world/actions/ActionPlace.h"
#include "world/actions/ActionPlantCare.h"
#include "world/actions/ActionRead.h"
#include "world/actions/ActionRepair.h"
#include "world/actions/ActionRide.h"
#include "world/actions/ActionSetTrap.h"
#include "world/actions/ActionSleep.h"
#include "world/actions/ActionSlotItem.h"
#include "world/actions/ActionStorage.h"
#include "world/actions/ActionTake.h"
#include "world/actions/MyDigForTreasure.h"
#include "world/actions/MyMissionHooks.h"
#include "worldgen/BiomeData.h"
#include "worldgen/BiomeGenerator.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/WorldGenObject.h"
#include "worldgen/WorldGenProgress.h"
#include "worldgen/WorldGenerator.h"

namespace Kestrin {

using engine::TypeRegistry;

// The lists are kept by hand. A class left out still compiles, because nothing here can notice a
// missing name, but this function then does not register it and content cannot rely on finding it.
// A misspelt or deleted class, by contrast, stops the build. Headers and entries do not match one
// to one: ActionCutPlant, ActionDrop and IdData are listed although no include here bears their
// names, so an include that seems to have no entry may still be needed. Names are looked up from
// inside Kestrin, which is why only the shell classes need a leading :: to reach the global scope.
void RegisterGameFeatures() {
  // Runs first so that the engine's types are in place before any game class or restorer is added.
  // The registrations in this function happen when it is called, not during static initialisation,
  // so the program decides the moment, and content loaded before the call cannot count on the
  // names listed below.
  engine::RegisterEngineTypes();

  // core/
  TypeRegistry::RegisterAll<HideShowObject, TheGame, UniqueID>();
  // creatures/
  TypeRegistry::RegisterAll<Animal, AnimalAnim, AnimalRide, AnimalWild, Bird, Character, Pet>();
  // data/
  TypeRegistry::RegisterAll<AssetData, AttributeData, BonusEffectData, CharacterData, ConstructionData,
                             CraftData, GameData, GroupData, IdData, ItemData, LootData, PlantData, SData,
                             SpawnData, TheData, WeatherData>();
  // player/
  TypeRegistry::RegisterAll<EquipAttach, EquipItem, JoystickMobile, PlayerBuildKey, PlayerCharacter,
                             PlayerCharacterAnim, PlayerCharacterAttribute, PlayerCharacterClimb,
                             PlayerCharacterCombat, PlayerCharacterCraft, PlayerCharacterHeat,
                             PlayerCharacterInventory, PlayerCharacterJump, PlayerCharacterRide,
                             PlayerCharacterSwim, PlayerControls, PlayerControlsGamepad, PlayerControlsMouse,
                             PlayerSounds, Projectile, TheCamera>();
  // render/
  TypeRegistry::RegisterAll<AmbientSound, BuildPreviewFX, FallingTree, FootstepFX, GrassCircle, GrassMesh, HitFlash,
                             ItemAnimFX, ItemDragFX, ItemMergeFX, ItemSelectedFX, ItemTakeFX, PlayAudioAnim, SkyCycle,
                             TheAudio, TheRender, TransparentBehindFX>();
  // ui/
  TypeRegistry::RegisterAll<ActionProgress, ActionSelector, ActionSelectorButton, ActionSelectorUI, AttributeBar,
                             BagPanel, BlackPanel, ButtonCommand, CategorySlot, CraftInfoPanel, CraftPanel,
                             CraftSubPanel, EquipPanel, EquipSlotUI, FirstSessionHints, GameOverPanel, HudMessage,
                             InventoryPanel, ItemSlot, ItemSlotPanel, KeyControlsUI, MenuButton, MenuPanel, MixingPanel,
                             PanelKeyToggle, PausePanel, PlayerUI, ProgressBar, ReadPanel, StoragePanel, TheUI,
                             TimeClockUI, TooltipUI, TouchActionButton, UIPanel, UISlot, UISlotPanel, VolumeSetting>();
  // shell/ (the game's own frame, outside the framework's namespace)
  TypeRegistry::RegisterAll<::GameEntry, ::MoreGamesManager, ::MyAdsSettings, ::MyChcracterManager, ::MyGameManager,
                             ::MyMissionsManager, ::MyOnEnableGoldUI, ::MyOnEnableMainMenu>();
  // world/
  TypeRegistry::RegisterAll<AAction, BonusAura, Buildable, ChestAnim, Construction, CraftStation, Destructible,
                             DigSpot, ExitZone, Firepit, Furnace, GoldCoin, HPBar, HeatSource, Item,
                             ItemProvider, Ladder, Lure, MAction, MixingPot, Plant, Regrowth, SAction,
                             Selectable, Spawnable, Spawner, Storage, TooltipTarget, Trap, WeatherSystem,
                             WorldRegrowth, Zone, ZoneHeat>();
  // world/actions/
  TypeRegistry::RegisterAll<ActionAddFuel, ActionAttack, ActionBuild, ActionCook, ActionCut, ActionCutPlant,
                             ActionDestroy, ActionDig, ActionDigAuto, ActionDrinkAuto, ActionDrinkPond, ActionDrop,
                             ActionEat, ActionEatAuto, ActionEquip, ActionFill, ActionFillProvider, ActionFish,
                             ActionFurnace, ActionHarvest, ActionLearn, ActionOpen, ActionPetFollow, ActionPetStay,
                             ActionPetTame, ActionPlant, ActionRead, ActionReadImage, ActionRepair, ActionRide,
                             ActionSetTrap, ActionSleep, ActionSplit, ActionStorage, ActionTake, ActionWaterPlant,
                             MyActionFindMap, MyDigForTreasure, MyFindNutGun, MyFindTreasure>();
  // worldgen/
  TypeRegistry::RegisterAll<WorldGen::BiomeData, WorldGen::BiomeGenerator, WorldGen::BiomeSpawnData,
                             WorldGen::BiomeZone, WorldGen::WorldGenObject, WorldGen::WorldGenProgress,
                             WorldGen::WorldGenerator>();

  // The restorers of the saved record maps (TheGame runs each at its own slot).
  Construction::RegisterRestorer();
  // A static call, like the other restorer calls: no Character has to exist for its restorer to be
  // put in place. This is separate from the entry for Character in the creatures list. That entry
  // lets content name the class, while the restorer serves its saved records. A class that gains a
  // saved record map of its own therefore needs a call in this group as well as a place in one of
  // the lists.
  Character::RegisterRestorer();
  // Plant also appears in the world list, and neither registration stands in for the other.
  // Without this call content could still name Plant, but this function would set up nothing to
  // bring its saved records back.
  Plant::RegisterRestorer();
  // Nothing is restored at this point. The call only leaves the restorer ready for a later scene
  // start, so no save has to be loaded and no scene has to be open yet.
  Spawnable::RegisterRestorer();
  // No slot is passed in any of these calls, so their sequence here is not the restore order.
  // Moving a line up or down is not the way to make items come back before or after plants.
  Item::RegisterRestorer();
}

}  // namespace Kestrin
