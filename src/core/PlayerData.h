#pragma once
// The whole saved state of one game. One instance is current at a time (a
// process-wide slot that outlives scenes); gameplay code changes it directly
// and it reaches the disk only on an explicit save.

#include <map>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/PlayerCharacterData.h"
#include "core/Vector3Data.h"
#include "core/WorldRecords.h"
#include "data/InventoryData.h"

namespace Kestrin {

class PlayerData {
 public:
  // The record name save files carry, so that a file of another kind is refused.
  static constexpr const char* kRecordName = "PlayerData";

  std::string filename;
  std::string version;
  std::string last_save;  // local time, ISO 8601 with its UTC offset: "2024-05-01T18:30:00+02:00"
  int world_seed = 0;
  std::string current_scene;
  int current_entry_index = 0;
  int day = 1;
  float day_time = 6.f;
  float play_time = 0.f;
  float master_volume = 1.f;
  float music_volume = 1.f;
  float sfx_volume = 1.f;
  std::map<int, PlayerCharacterData> player_characters;
  std::map<std::string, InventoryData> inventories;
  std::map<std::string, int> unique_ids;
  std::map<std::string, float> unique_floats;
  std::map<std::string, std::string> unique_strings;
  std::map<std::string, int> removed_objects;
  std::map<std::string, int> hidden_objects;
  std::map<std::string, DroppedItemData> dropped_items;
  std::map<std::string, BuiltConstructionData> built_constructions;
  std::map<std::string, SowedPlantData> sowed_plants;
  std::map<std::string, TrainedCharacterData> trained_characters;
  std::map<std::string, SpawnedData> spawned_objects;
  std::map<std::string, SceneObjectData> scene_objects;
  std::map<std::string, RegrowthData> world_regrowth;

  // Read from a file: every field comes from there.
  PlayerData() = default;
  // A fresh game saved under `name`.
  explicit PlayerData(const std::string& name);

  template <class V>
  void Fields(V& v) {
    v("filename", filename);
    v("version", version);
    v("last_save", last_save);
    v("world_seed", world_seed);
    v("current_scene", current_scene);
    v("current_entry_index", current_entry_index);
    v("day", day);
    v("day_time", day_time);
    v("play_time", play_time);
    v("master_volume", master_volume);
    v("music_volume", music_volume);
    v("sfx_volume", sfx_volume);
    v("player_characters", player_characters);
    v("inventories", inventories);
    v("unique_ids", unique_ids);
    v("unique_floats", unique_floats);
    v("unique_strings", unique_strings);
    v("removed_objects", removed_objects);
    v("hidden_objects", hidden_objects);
    v("dropped_items", dropped_items);
    v("built_constructions", built_constructions);
    v("sowed_plants", sowed_plants);
    v("trained_characters", trained_characters);
    v("spawned_objects", spawned_objects);
    v("scene_objects", scene_objects);
    v("world_regrowth", world_regrowth);
  }

  // Run on every state created or loaded, so that files of builds with
  // fewer fields load safely.
  void FixData();
  // Run on every state read from a file: a record placed outside the world
  // is dropped, a player outside it goes back to the scene's start, and
  // rotations and scales no object can take are reset; one log line each.
  void DropUnusableRecords();
  // Farther from the origin than any world reaches, on any axis.
  static constexpr float kWorldLimit = 100000.f;
  static constexpr float kMaxScale = 1000.f;

  // ---- world records (keyed by uid; getters give none when absent) ----
  DroppedItemData* AddDroppedItem(const std::string& item_id, const std::string& scene, const engine::Vec3& pos,
                                  int quantity, float durability);
  DroppedItemData* AddDroppedItem(const std::string& item_id, const std::string& scene, const engine::Vec3& pos,
                                  int quantity, float durability, const std::string& uid);
  void RemoveDroppedItem(const std::string& uid);
  DroppedItemData* GetDroppedItem(const std::string& uid);

  BuiltConstructionData* AddConstruction(const std::string& construct_id, const std::string& scene,
                                         const engine::Vec3& pos, const engine::Quat& rot, float durability);
  void RemoveConstruction(const std::string& uid);
  BuiltConstructionData* GetConstructed(const std::string& uid);

  SowedPlantData* AddPlant(const std::string& plant_id, const std::string& scene, const engine::Vec3& pos,
                           const engine::Quat& rot, int stage);
  void GrowPlant(const std::string& plant_uid, int stage);
  void RemovePlant(const std::string& uid);
  SowedPlantData* GetSowedPlant(const std::string& uid);

  TrainedCharacterData* AddCharacter(const std::string& character_id, const std::string& scene,
                                     const engine::Vec3& pos, const engine::Quat& rot);
  void RemoveCharacter(const std::string& uid);
  TrainedCharacterData* GetCharacter(const std::string& uid);
  // A trained character's record, else the scene object's (made on first use).
  void SetCharacterPosition(const std::string& uid, const std::string& scene, const engine::Vec3& pos,
                            const engine::Quat& rot);

  SceneObjectData* GetOrCreateSceneObject(const std::string& uid, const std::string& scene);
  SceneObjectData* GetSceneObject(const std::string& uid);

  SpawnedData* AddSpawnedObject(const std::string& id, const std::string& scene, const engine::Vec3& pos,
                                const engine::Quat& rot, float scale);
  void RemoveSpawnedObject(const std::string& uid);
  SpawnedData* GetSpawnedObject(const std::string& uid);

  void AddWorldRegrowth(const std::string& uid, const RegrowthData& data);
  void RemoveWorldRegrowth(const std::string& uid);
  RegrowthData* GetWorldRegrowth(const std::string& uid);
  bool HasWorldRegrowth(const std::string& uid) const;

  // ---- removed and hidden authored objects ----
  void RemoveObject(const std::string& uid);
  void ClearRemovedObject(const std::string& uid);
  bool IsObjectRemoved(const std::string& uid) const;
  void HideObject(const std::string& uid);
  void ShowObject(const std::string& uid);
  bool IsObjectHidden(const std::string& uid) const;
  bool HasHiddenState(const std::string& uid) const;

  // ---- custom values under a uid or sub-uid (empty keys are ignored) ----
  void SetCustomInt(const std::string& unique_id, int val);
  void SetCustomFloat(const std::string& unique_id, float val);
  void SetCustomString(const std::string& unique_id, const std::string& val);
  int GetCustomInt(const std::string& unique_id) const;
  float GetCustomFloat(const std::string& unique_id) const;
  std::string GetCustomString(const std::string& unique_id) const;
  bool HasCustomInt(const std::string& unique_id) const;
  bool HasCustomFloat(const std::string& unique_id) const;
  bool HasCustomString(const std::string& unique_id) const;
  void RemoveCustomInt(const std::string& unique_id);
  void RemoveCustomFloat(const std::string& unique_id);
  void RemoveCustomString(const std::string& unique_id);
  void RemoveAllCustom(const std::string& unique_id);

  // ---- players and inventories ----
  PlayerCharacterData* GetPlayerCharacter(int player_id);
  static std::string GetPlayerUID(int player_id);
  static std::string GetPlayerEquipUID(int player_id);
  InventoryData* GetInventory(InventoryType type, const std::string& inventory_uid);
  InventoryData* GetInventory(InventoryType type, int player_id);
  InventoryData* GetEquipInventory(InventoryType type, int player_id);
  bool HasInventory(const std::string& inventory_uid) const;
  bool HasInventory(int player_id) const;
  bool HasEquipInventory(int player_id) const;
  // Moves between two inventories; a bag never goes into a bag.
  void SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2);
  void CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2);

  // ---- queries ----
  bool IsWorldGenerated() const { return world_seed != 0; }
  bool IsNewGame() const { return play_time < 0.0001f; }
  float GetTotalTime() const { return day_time + static_cast<float>(day - 1) * 24.f; }
  bool IsVersionValid() const;

  // A JSON summary (what `kestrin --print-state` prints): clock, seed, the
  // size of every record map, the removed uids and every inventory's stacks.
  nlohmann::json Summary() const;

  // ---- the current state (static, not saved) ----
  static inline std::string file_loaded;
  static PlayerData* Get() { return player_data.get(); }
  // Reads a save file's record and makes it ready for play, as Load does.
  static std::unique_ptr<PlayerData> ReadFile(const std::string& filename);
  static bool IsLoaded() { return player_data && !file_loaded.empty(); }
  static std::string GetLastSave();
  static bool HasLastSave();
  static bool HasSave(const std::string& filename);
  static PlayerData* NewGame();
  static PlayerData* NewGame(const std::string& filename);
  static PlayerData* Load(const std::string& filename);
  // Reads the save even when it is the one loaded; the current state is
  // replaced only when it could be read. None (and nothing changed) otherwise.
  static PlayerData* LoadReplacing(const std::string& filename);
  static PlayerData* AutoLoad(const std::string& filename);
  // The last save, found in the data folder when the stored settings lost
  // its name (then written back to them).
  static PlayerData* LoadLast();
  // Writes this state under file_loaded. False when the file could not be written.
  bool Save();
  // Makes data the current state (a copy of it, when it is not already
  // current) and writes it under filename.
  static bool Save(const std::string& filename, PlayerData* data);
  static void Unload();
  static void Delete(const std::string& filename);

  static std::string NowText();  // local time as stored in last_save

 private:
  static inline std::unique_ptr<PlayerData> player_data;
};

}  // namespace Kestrin
