/*
 * Holds the whole saved state of a game and carries it from load or new game to save. Files come
 * in through ReadFile, which repairs and prunes a state before it becomes the current one;
 * gameplay then changes its maps through the methods here until Save writes it out. The current
 * state and file_loaded are static and shared by all callers, so replacing the state invalidates
 * the pointers handed out from the old one. Within one state, std::map keeps a record's address
 * fixed until that record is erased. The InventoryData lookups at the end forward to the current
 * state.
 */
#include "core/PlayerData.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "core/SaveSystem.h"
#include "core/UniqueID.h"
#include "core/Version.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/platform/Notices.h"
#include "data/ItemData.h"

namespace Kestrin {

namespace {
constexpr const char* kDefaultSave = "player";

std::string NewUID() { return UniqueID::GenerateUniqueID(11, 17); }

// Gives a pointer into the map, or null for an unknown key. Unlike operator[] it inserts nothing,
// which is why the plain getters below use it.
template <class M>
typename M::mapped_type* Find(M& m, const std::string& key) {
  auto it = m.find(key);
  return it == m.end() ? nullptr : &it->second;
}

template <class M>
size_t Count(const M& m, const std::string& key) {
  return m.count(key);
}

// Floats as the shortest decimal that reads back as the same float, rather
// than the digits of its double widening ("6.0002222", not "6.000222206115723").
double Readable(float v) {
  char buf[32];
  // Passing the float itself picks the overload that gives the shortest digits for a float. One
  // byte of the buffer is held back because to_chars writes no terminator and strtod needs one.
  auto r = std::to_chars(buf, buf + sizeof buf - 1, v);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}

}  // namespace

// The other fields keep their defaults from the class. A play_time of 0 makes IsNewGame true, and
// a world_seed of 0 makes IsWorldGenerated false.
PlayerData::PlayerData(const std::string& name)
    : filename(name), version(ApplicationVersion()), last_save(NowText()) {}

std::string PlayerData::NowText() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  // %z gives the offset without a colon, as in +0200; the insert below goes before the last two
  // digits and makes it +02:00. On failure strftime returns 0, the text is empty, and the length
  // check skips the insert.
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string out(text, n);
  // ISO 8601 writes the offset as +hh:mm.
  if (out.size() >= 5) out.insert(out.size() - 2, ":");
  return out;
}

void PlayerData::FixData() {
  // The maps themselves always exist in memory (a file that lacks one reads
  // as empty); the nested records get the same treatment.
  for (auto& [id, character] : player_characters) character.FixData();
  for (auto& [uid, inventory] : inventories) inventory.FixData();
}

namespace {
// The limit itself is still inside: 100000 on an axis passes, 100001 does not. One bad axis is
// enough to fail, and so is a NaN or an infinity.
bool InWorld(const Vector3Data& p) {
  const float l = PlayerData::kWorldLimit;
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::abs(p.x) <= l &&
         std::abs(p.y) <= l && std::abs(p.z) <= l;
}

std::string Text(const Vector3Data& p) {
  return "(" + engine::FormatFloat(p.x) + ", " + engine::FormatFloat(p.y) + ", " + engine::FormatFloat(p.z) + ")";
}

// A rotation is a unit quaternion; a zero or non-finite one turns into NaNs.
void FixRotation(QuaternionData& q, const std::string& what) {
  // This is the squared length, so the bound of 1e-6 stands for a length of 0.001. A NaN or
  // infinite component makes the sum non-finite too. Nothing is normalized here: (0, 0, 0, 2)
  // gives 4 and is kept as it is, while (0, 0, 0, 0.0005) gives 0.00000025 and is reset.
  const float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
  if (std::isfinite(n) && n > 1e-6f) return;
  engine::Log::Warning("The saved rotation of " + what + " is not a rotation; reset");
  q = QuaternionData();
}

// Zero, negative and non-finite scales are reset, and so is anything above kMaxScale; exactly 1000
// is kept.
void FixScale(float& scale, const std::string& what) {
  if (std::isfinite(scale) && scale > 0.f && scale <= PlayerData::kMaxScale) return;
  engine::Log::Warning("The saved scale of " + what + " (" + engine::FormatFloat(scale) + ") is not usable; reset to 1");
  scale = 1.f;
}

// Works on any record map whose values have a pos, with map_name used for the log line alone.
template <class M>
void DropOutside(M& records, const char* map_name) {
  for (auto it = records.begin(); it != records.end();) {
    if (InWorld(it->second.pos)) {
      ++it;
      continue;
    }
    // The message reads the key and position through the iterator, so it has to come before the
    // erase.
    engine::Log::Warning(std::string("Dropped the saved ") + map_name + " record " + it->first + ": its position " +
                         Text(it->second.pos) + " is outside the world");
    // erase returns the element after the dropped one. Advancing again here would skip that
    // element unchecked.
    it = records.erase(it);
  }
}
}  // namespace

// Positions go first, so a record that is dropped is not also logged for its rotation or scale.
// Players are treated differently: their entry stays, with its xp, gold and attributes, and only
// the position is cleared.
void PlayerData::DropUnusableRecords() {
  DropOutside(dropped_items, "dropped_items");
  DropOutside(built_constructions, "built_constructions");
  DropOutside(sowed_plants, "sowed_plants");
  DropOutside(trained_characters, "trained_characters");
  DropOutside(spawned_objects, "spawned_objects");
  DropOutside(scene_objects, "scene_objects");
  DropOutside(world_regrowth, "world_regrowth");
  for (auto& [uid, r] : built_constructions) FixRotation(r.rot, uid);
  for (auto& [uid, r] : sowed_plants) FixRotation(r.rot, uid);
  for (auto& [uid, r] : trained_characters) FixRotation(r.rot, uid);
  for (auto& [uid, r] : scene_objects) FixRotation(r.rot, uid);
  for (auto& [uid, r] : spawned_objects) {
    FixRotation(r.rot, uid);
    FixScale(r.scale, uid);
  }
  for (auto& [uid, r] : world_regrowth) {
    FixRotation(r.rot, uid);
    FixScale(r.scale, uid);
  }
  for (auto& [id, character] : player_characters) {
    if (InWorld(character.position)) continue;
    engine::Log::Warning("The saved position of player " + std::to_string(id) + " " + Text(character.position) +
                         " is outside the world; the player starts where the scene puts it");
    character.position = Vector3Data();
    // Only a negative index changes; 0 or more keeps pointing at the entry that was saved.
    if (current_entry_index < 0) current_entry_index = 0;
  }
}

// ---- world records -------------------------------------------------------------

DroppedItemData* PlayerData::AddDroppedItem(const std::string& item_id, const std::string& scene,
                                            const engine::Vec3& pos, int quantity, float durability) {
  return AddDroppedItem(item_id, scene, pos, quantity, durability, NewUID());
}

DroppedItemData* PlayerData::AddDroppedItem(const std::string& item_id, const std::string& scene,
                                            const engine::Vec3& pos, int quantity, float durability,
                                            const std::string& uid) {
  // Erasing first gives a record with default values, so a field not set below cannot keep what an
  // older record under this uid held. Pointers to that older record are invalid from here on.
  dropped_items.erase(uid);
  DroppedItemData& d = dropped_items[uid];
  d.uid = uid;
  d.item_id = item_id;
  d.scene = scene;
  d.pos = pos;
  d.quantity = quantity;
  d.durability = durability;
  return &d;
}

void PlayerData::RemoveDroppedItem(const std::string& uid) { dropped_items.erase(uid); }
DroppedItemData* PlayerData::GetDroppedItem(const std::string& uid) { return Find(dropped_items, uid); }

BuiltConstructionData* PlayerData::AddConstruction(const std::string& construct_id, const std::string& scene,
                                                   const engine::Vec3& pos, const engine::Quat& rot,
                                                   float durability) {
  // The uid is both the map key and a field of the record, and the two have to agree: lookups go
  // by the key, while a holder of the record has only the field. AddPlant, AddCharacter and
  // AddSpawnedObject follow the same pattern.
  const std::string uid = NewUID();
  BuiltConstructionData& d = built_constructions[uid];
  d = BuiltConstructionData{uid, construct_id, scene, pos, rot, durability};
  return &d;
}

void PlayerData::RemoveConstruction(const std::string& uid) { built_constructions.erase(uid); }
BuiltConstructionData* PlayerData::GetConstructed(const std::string& uid) { return Find(built_constructions, uid); }

SowedPlantData* PlayerData::AddPlant(const std::string& plant_id, const std::string& scene, const engine::Vec3& pos,
                                     const engine::Quat& rot, int stage) {
  const std::string uid = NewUID();
  SowedPlantData& d = sowed_plants[uid];
  d = SowedPlantData{uid, plant_id, scene, pos, rot, stage};
  return &d;
}

// Sets the stage outright rather than adding to it; an unknown uid is ignored.
void PlayerData::GrowPlant(const std::string& plant_uid, int stage) {
  if (SowedPlantData* d = Find(sowed_plants, plant_uid)) d->growth_stage = stage;
}

void PlayerData::RemovePlant(const std::string& uid) { sowed_plants.erase(uid); }
SowedPlantData* PlayerData::GetSowedPlant(const std::string& uid) { return Find(sowed_plants, uid); }

TrainedCharacterData* PlayerData::AddCharacter(const std::string& character_id, const std::string& scene,
                                               const engine::Vec3& pos, const engine::Quat& rot) {
  const std::string uid = NewUID();
  TrainedCharacterData& d = trained_characters[uid];
  d = TrainedCharacterData{uid, character_id, scene, pos, rot};
  return &d;
}

void PlayerData::RemoveCharacter(const std::string& uid) { trained_characters.erase(uid); }
TrainedCharacterData* PlayerData::GetCharacter(const std::string& uid) { return Find(trained_characters, uid); }

// The trained characters are searched first, so a uid found there never gets a scene object record
// as well. Otherwise the position goes to the scene object, whose scene is already set by
// GetOrCreateSceneObject. No record is created for an empty uid.
void PlayerData::SetCharacterPosition(const std::string& uid, const std::string& scene, const engine::Vec3& pos,
                                      const engine::Quat& rot) {
  if (TrainedCharacterData* c = Find(trained_characters, uid)) {
    c->scene = scene;
    c->pos = pos;
    c->rot = rot;
    return;
  }
  if (SceneObjectData* s = GetOrCreateSceneObject(uid, scene)) {
    s->pos = pos;
    s->rot = rot;
  }
}

// A record counts as found only when its scene matches too. If "a" was stored for scene "forest"
// and is now asked for in "cave", the same entry is overwritten with a blank "cave" record, and
// its old position and rotation are gone. Callers must therefore pass the scene the object is in
// now, and handle null for an empty uid.
SceneObjectData* PlayerData::GetOrCreateSceneObject(const std::string& uid, const std::string& scene) {
  SceneObjectData* existing = Find(scene_objects, uid);
  if (existing && existing->scene == scene) return existing;
  if (uid.empty()) return nullptr;
  SceneObjectData& d = scene_objects[uid];
  d = SceneObjectData{uid, scene, {}, {}};
  return &d;
}

SceneObjectData* PlayerData::GetSceneObject(const std::string& uid) { return Find(scene_objects, uid); }

SpawnedData* PlayerData::AddSpawnedObject(const std::string& id, const std::string& scene, const engine::Vec3& pos,
                                          const engine::Quat& rot, float scale) {
  const std::string uid = NewUID();
  SpawnedData& d = spawned_objects[uid];
  d = SpawnedData{id, uid, scene, pos, rot, scale};
  return &d;
}

void PlayerData::RemoveSpawnedObject(const std::string& uid) { spawned_objects.erase(uid); }
SpawnedData* PlayerData::GetSpawnedObject(const std::string& uid) { return Find(spawned_objects, uid); }

// A record already stored under this uid is replaced as a whole.
void PlayerData::AddWorldRegrowth(const std::string& uid, const RegrowthData& data) { world_regrowth[uid] = data; }
void PlayerData::RemoveWorldRegrowth(const std::string& uid) { world_regrowth.erase(uid); }
RegrowthData* PlayerData::GetWorldRegrowth(const std::string& uid) { return Find(world_regrowth, uid); }
bool PlayerData::HasWorldRegrowth(const std::string& uid) const { return Count(world_regrowth, uid) > 0; }

// ---- removed and hidden authored objects -----------------------------------------

void PlayerData::RemoveObject(const std::string& uid) {
  // The map works as a set of flags: a uid counts as removed while its value is above 0, and
  // ClearRemovedObject takes the entry out again.
  if (!uid.empty()) removed_objects[uid] = 1;
}
void PlayerData::ClearRemovedObject(const std::string& uid) { removed_objects.erase(uid); }
bool PlayerData::IsObjectRemoved(const std::string& uid) const {
  auto it = removed_objects.find(uid);
  return it != removed_objects.end() && it->second > 0;
}
void PlayerData::HideObject(const std::string& uid) {
  if (!uid.empty()) hidden_objects[uid] = 1;
}
// Stores 0 instead of erasing, so that "shown on purpose" stays different from "never touched".
// After this call IsObjectHidden gives false but HasHiddenState gives true; for a uid that was
// never hidden or shown, both give false.
void PlayerData::ShowObject(const std::string& uid) {
  if (!uid.empty()) hidden_objects[uid] = 0;
}
bool PlayerData::IsObjectHidden(const std::string& uid) const {
  auto it = hidden_objects.find(uid);
  return it != hidden_objects.end() && it->second > 0;
}
bool PlayerData::HasHiddenState(const std::string& uid) const { return Count(hidden_objects, uid) > 0; }

// ---- custom values -------------------------------------------------------------

void PlayerData::SetCustomInt(const std::string& unique_id, int val) {
  // Ints, floats and strings live in separate maps, so one id can hold a value of each kind at
  // once. Setting one kind leaves the others alone, and only RemoveAllCustom clears all three.
  if (!unique_id.empty()) unique_ids[unique_id] = val;
}
void PlayerData::SetCustomFloat(const std::string& unique_id, float val) {
  if (!unique_id.empty()) unique_floats[unique_id] = val;
}
void PlayerData::SetCustomString(const std::string& unique_id, const std::string& val) {
  if (!unique_id.empty()) unique_strings[unique_id] = val;
}
// 0 comes back both for a stored 0 and for a missing id; HasCustomInt tells them apart. The float
// and string getters work the same way with 0 and the empty string.
int PlayerData::GetCustomInt(const std::string& unique_id) const {
  auto it = unique_ids.find(unique_id);
  return it == unique_ids.end() ? 0 : it->second;
}
float PlayerData::GetCustomFloat(const std::string& unique_id) const {
  auto it = unique_floats.find(unique_id);
  return it == unique_floats.end() ? 0.f : it->second;
}
std::string PlayerData::GetCustomString(const std::string& unique_id) const {
  auto it = unique_strings.find(unique_id);
  return it == unique_strings.end() ? std::string() : it->second;
}
bool PlayerData::HasCustomInt(const std::string& unique_id) const { return Count(unique_ids, unique_id) > 0; }
bool PlayerData::HasCustomFloat(const std::string& unique_id) const { return Count(unique_floats, unique_id) > 0; }
bool PlayerData::HasCustomString(const std::string& unique_id) const {
  return Count(unique_strings, unique_id) > 0;
}
void PlayerData::RemoveCustomInt(const std::string& unique_id) { unique_ids.erase(unique_id); }
void PlayerData::RemoveCustomFloat(const std::string& unique_id) { unique_floats.erase(unique_id); }
void PlayerData::RemoveCustomString(const std::string& unique_id) { unique_strings.erase(unique_id); }
void PlayerData::RemoveAllCustom(const std::string& unique_id) {
  RemoveCustomString(unique_id);
  RemoveCustomFloat(unique_id);
  RemoveCustomInt(unique_id);
}

// ---- players and inventories -----------------------------------------------------

PlayerCharacterData* PlayerData::GetPlayerCharacter(int player_id) {
  // The new entry is built with the id that is its key, which keeps player_id and key equal. The
  // result is never null, but asking for an unknown id adds a player to the save.
  auto it = player_characters.find(player_id);
  if (it == player_characters.end()) it = player_characters.emplace(player_id, PlayerCharacterData(player_id)).first;
  return &it->second;
}

// These strings are keys in the saved inventories map, so changing the format would cut existing
// saves off from their inventories. Player 1 has "player_1" for the main inventory and
// "player_equip_1" for equipment.
std::string PlayerData::GetPlayerUID(int player_id) { return "player_" + std::to_string(player_id); }
std::string PlayerData::GetPlayerEquipUID(int player_id) { return "player_equip_" + std::to_string(player_id); }

// Creates the inventory on first use. The type matters only then: an inventory that already exists
// is returned with the type it has, even if another one is passed. An empty uid gives null and
// creates nothing.
InventoryData* PlayerData::GetInventory(InventoryType type, const std::string& inventory_uid) {
  if (inventory_uid.empty()) return nullptr;
  auto it = inventories.find(inventory_uid);
  if (it == inventories.end()) it = inventories.emplace(inventory_uid, InventoryData(type, inventory_uid)).first;
  return &it->second;
}

InventoryData* PlayerData::GetInventory(InventoryType type, int player_id) {
  return GetInventory(type, GetPlayerUID(player_id));
}

InventoryData* PlayerData::GetEquipInventory(InventoryType type, int player_id) {
  return GetInventory(type, GetPlayerEquipUID(player_id));
}

// Unlike GetInventory, this never creates an inventory, so it is the way to ask without changing
// the save.
bool PlayerData::HasInventory(const std::string& inventory_uid) const {
  return !inventory_uid.empty() && inventories.count(inventory_uid) > 0;
}
bool PlayerData::HasInventory(int player_id) const { return HasInventory(GetPlayerUID(player_id)); }
bool PlayerData::HasEquipInventory(int player_id) const { return HasInventory(GetPlayerEquipUID(player_id)); }

void PlayerData::SwapInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2) {
  InventoryData::SwapInventoryItems(inventory1, slot1, inventory2, slot2);
}

void PlayerData::CombineInventoryItems(InventoryData* inventory1, int slot1, InventoryData* inventory2, int slot2) {
  InventoryData::CombineInventoryItems(inventory1, slot1, inventory2, slot2);
}

// The strings must match exactly; an older and a newer version are both reported as not valid.
bool PlayerData::IsVersionValid() const { return version == ApplicationVersion(); }

// ---- summary ---------------------------------------------------------------------

nlohmann::json PlayerData::Summary() const {
  nlohmann::json j;
  j["filename"] = filename;
  j["day"] = day;
  j["day_time"] = Readable(day_time);
  j["play_time"] = Readable(play_time);
  j["world_seed"] = world_seed;
  // These are plain map sizes, flags of 0 included. An object hidden and then shown again still
  // counts in hidden_objects.
  nlohmann::json& sizes = j["records"];
  sizes["player_characters"] = player_characters.size();
  sizes["inventories"] = inventories.size();
  sizes["unique_ids"] = unique_ids.size();
  sizes["unique_floats"] = unique_floats.size();
  sizes["unique_strings"] = unique_strings.size();
  sizes["removed_objects"] = removed_objects.size();
  sizes["hidden_objects"] = hidden_objects.size();
  sizes["dropped_items"] = dropped_items.size();
  sizes["built_constructions"] = built_constructions.size();
  sizes["sowed_plants"] = sowed_plants.size();
  sizes["trained_characters"] = trained_characters.size();
  sizes["spawned_objects"] = spawned_objects.size();
  sizes["scene_objects"] = scene_objects.size();
  sizes["world_regrowth"] = world_regrowth.size();
  nlohmann::json removed = nlohmann::json::array();
  // Only raised flags are listed, so this list can be shorter than the removed_objects count
  // above.
  for (const auto& [uid, flag] : removed_objects)
    if (flag > 0) removed.push_back(uid);
  j["removed_objects"] = std::move(removed);
  nlohmann::json invs = nlohmann::json::object();
  for (const auto& [uid, inv] : inventories) {
    nlohmann::json stacks = nlohmann::json::array();
    for (const auto& [slot, e] : inv.items)
      stacks.push_back({{"slot", slot},
                        {"item_id", e.item_id},
                        {"quantity", e.quantity},
                        {"durability", Readable(e.durability)},
                        {"uid", e.uid}});
    invs[uid] = {{"type", static_cast<int>(inv.type)}, {"size", inv.size}, {"stacks", std::move(stacks)}};
  }
  j["inventories"] = std::move(invs);
  nlohmann::json players = nlohmann::json::object();
  for (const auto& [id, pc] : player_characters) {
    nlohmann::json attributes = nlohmann::json::object();
    for (const auto& [type, value] : pc.attributes) {
      // EnumName can give null for a value it has no name for; the number then serves as the key,
      // so the attribute still appears.
      const char* name = engine::EnumName(type);
      attributes[name ? name : std::to_string(static_cast<int>(type))] = Readable(value);
    }
    players[std::to_string(id)] = {
        {"position", {Readable(pc.position.x), Readable(pc.position.y), Readable(pc.position.z)}},
        {"xp", pc.xp},
        {"gold", pc.gold},
        {"attributes", std::move(attributes)}};
  }
  j["players"] = std::move(players);
  return j;
}

// ---- the current state -----------------------------------------------------------

std::string PlayerData::GetLastSave() {
  // Falls back to "player" when no name is stored, so the result is never empty but may name a
  // file that does not exist. HasLastSave checks for the file.
  std::string name = SaveSystem::GetLastSave();
  return name.empty() ? kDefaultSave : name;
}

bool PlayerData::HasLastSave() { return SaveSystem::DoesFileExist(GetLastSave()); }
bool PlayerData::HasSave(const std::string& filename) { return SaveSystem::DoesFileExist(filename); }

PlayerData* PlayerData::NewGame() { return NewGame(GetLastSave()); }

// Replaces the current state in memory only: unsaved changes are lost, and an existing file of
// that name stays as it is until the next Save. DropUnusableRecords is not needed, as a fresh
// state has no records.
PlayerData* PlayerData::NewGame(const std::string& filename) {
  file_loaded = filename;
  player_data = std::make_unique<PlayerData>(filename);
  player_data->FixData();
  return player_data.get();
}

// Leaves the current state alone, so a caller can look at the result before deciding to use it.
// Null means that no state could be loaded.
std::unique_ptr<PlayerData> PlayerData::ReadFile(const std::string& filename) {
  std::unique_ptr<PlayerData> data = SaveSystem::LoadFile<PlayerData>(filename);
  if (data) {
    data->FixData();
    data->DropUnusableRecords();
  }
  return data;
}

// When this file is already loaded, the state in memory is returned with its unsaved changes and
// the disk is not read. For another name the old state is given up even if the read fails, and the
// result is then null.
PlayerData* PlayerData::Load(const std::string& filename) {
  if (!player_data || file_loaded != filename) {
    player_data = ReadFile(filename);
    if (player_data) file_loaded = filename;
  }
  return player_data.get();
}

PlayerData* PlayerData::LoadReplacing(const std::string& filename) {
  // Reading into a local first is what keeps the current state intact when the file cannot be
  // read.
  std::unique_ptr<PlayerData> data = ReadFile(filename);
  if (!data) return nullptr;
  player_data = std::move(data);
  file_loaded = filename;
  return player_data.get();
}

// A state already in memory wins, whatever filename says. Otherwise the file is tried, and a new
// game under that name is the last resort, so the result is never null.
PlayerData* PlayerData::AutoLoad(const std::string& filename) {
  if (!player_data) Load(filename);
  if (!player_data) {
    // The note belongs to the latest load, so it has to be read before anything else loads a file.
    // If it does not mark the main save as unusable, the new game starts without a message.
    const SaveSystem::LoadNote& note = SaveSystem::LastLoadNote();
    if (note.main_unusable) {
      // The unreadable save stays where it was put; nothing overwrites it.
      const std::string told = "The save \"" + filename + "\" could not be read (" + note.reason + ")" +
                               (note.kept_as.empty() ? "" : "; it is kept as " + note.kept_as) +
                               "; a new game starts";
      engine::Log::Warning(told);
      engine::Notices::Post(told);
    }
    NewGame(filename);
  }
  return player_data.get();
}

PlayerData* PlayerData::LoadLast() {
  if (player_data) return player_data.get();
  // Asks SaveSystem directly, because GetLastSave of this class would turn a missing name into
  // "player" and hide that a search is needed. The order is the stored name, then the newest save
  // found, then "player".
  std::string name = SaveSystem::GetLastSave();
  if (name.empty()) {
    // The settings lost the name (or never had it): the newest save is the
    // one the player played last.
    name = SaveSystem::FindMostRecentSave(kRecordName);
    if (!name.empty()) {
      engine::Log::Warning("The stored settings name no last save; continuing \"" + name +
                           "\", the most recent save in the folder");
      SaveSystem::SetLastSave(name);
    }
  }
  return AutoLoad(name.empty() ? kDefaultSave : name);
}

// Gives false without writing when file_loaded is empty, as it is after Unload.
bool PlayerData::Save() { return Save(file_loaded, this); }

// The name, time and version are stamped before the copy and the write, so both carry them.
// file_loaded moves to the new name even if the write fails, so a later Save() tries that same
// name again.
bool PlayerData::Save(const std::string& filename, PlayerData* data) {
  if (!data || filename.empty()) return false;
  data->filename = filename;
  data->last_save = NowText();
  data->version = ApplicationVersion();
  file_loaded = filename;
  // A foreign state is copied, not taken over: the caller still owns data, and later changes to it
  // do not reach the current state. The comparison avoids copying the current state onto itself.
  if (data != player_data.get()) player_data = std::make_unique<PlayerData>(*data);
  const bool written = SaveSystem::SaveFile(filename, *player_data);
  // A name with no file behind it would start a new game at the next launch.
  if (written) SaveSystem::SetLastSave(filename);
  return written;
}

// Drops the state without saving. Get then gives null until a game is loaded or started, and the
// static lookups that depend on it give null or false.
void PlayerData::Unload() {
  file_loaded.clear();
  player_data.reset();
}

void PlayerData::Delete(const std::string& filename) {
  // Deleting the loaded save also resets the game in memory, since otherwise the next Save() would
  // write the deleted progress back. file_loaded keeps the name, so that Save() creates the file
  // anew from the fresh state.
  if (file_loaded == filename) {
    player_data = std::make_unique<PlayerData>(filename);
    player_data->FixData();
  }
  SaveSystem::DeleteFile(filename);
}

// ---- inventory lookups through the current state ----------------------------------

InventoryData* InventoryData::Get(InventoryType type, const std::string& uid) {
  // Null without a current state or with an empty uid; otherwise a missing inventory is created,
  // as in PlayerData::GetInventory.
  PlayerData* pdata = PlayerData::Get();
  return pdata ? pdata->GetInventory(type, uid) : nullptr;
}

InventoryData* InventoryData::Get(InventoryType type, int player_id) {
  PlayerData* pdata = PlayerData::Get();
  return pdata ? pdata->GetInventory(type, player_id) : nullptr;
}

InventoryData* InventoryData::GetEquip(InventoryType type, int player_id) {
  PlayerData* pdata = PlayerData::Get();
  return pdata ? pdata->GetEquipInventory(type, player_id) : nullptr;
}

// Does not create the inventory it asks about, unlike the Get methods above.
bool InventoryData::Exists(const std::string& uid) {
  PlayerData* pdata = PlayerData::Get();
  return pdata && pdata->HasInventory(uid);
}

}  // namespace Kestrin
