/*
 * Runs one gameplay scene from the current PlayerData. Awake loads that state, and Start walks a
 * list of restore steps, kept sorted across scenes, which put players, pets and recorded objects
 * back. Update then advances the clock and wears down the same records, so the save data and the
 * live scene change together. Saving first copies the live player positions into the data. Scene
 * changes write the target scene and entry index there, and the next Start reads them to decide
 * where the players stand.
 */
#include "core/TheGame.h"

#include <algorithm>
#include <cmath>

#include "core/GamePlayer.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "core/SavedStateInspector.h"
#include "core/SceneNav.h"
#include "core/UniqueID.h"
#include "data/ConstructionData.h"
#include "data/GameData.h"
#include "data/ItemData.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/TheCamera.h"
#include "render/TheAudio.h"
#include "ui/BlackPanel.h"
#include "ui/TheUI.h"
#include "world/Construction.h"
#include "world/ExitZone.h"
#include "world/Item.h"
#include "world/Regrowth.h"
#include "world/WeatherSystem.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TheGame)

namespace {
constexpr float kHoursPerDay = 24.f;
constexpr float kGameOverDelay = 2.f;      // real seconds after the first player died
constexpr float kTransitionWait = 1.f;     // scaled seconds of black before the change
constexpr float kMusicVolume = 0.5f;
constexpr const char* kMusicChannel = "music";

// A null step marks a built-in entry. Start recognises it by name and calls the matching member
// function instead.
struct RestorerEntry {
  std::string name;
  int order;
  int sequence;
  TheGame::RestoreStep step;
};

// Counts up with each entry added and never goes back, so it settles the order of steps that share
// a slot.
int g_sequence = 0;

// The list is built on the first call, so code that registers during static initialisation finds
// it ready whatever the order of the source files.
std::vector<RestorerEntry>& Restorers() {
  static std::vector<RestorerEntry> list = [] {
    std::vector<RestorerEntry> l;
    l.push_back({"players", TheGame::RestoreOrder::kPlayers, g_sequence++, nullptr});
    l.push_back({"pets", TheGame::RestoreOrder::kPets, g_sequence++, nullptr});
    return l;
  }();
  return list;
}

void SortRestorers() {
  auto& list = Restorers();
  std::stable_sort(list.begin(), list.end(), [](const RestorerEntry& a, const RestorerEntry& b) {
    return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
  });
}

// Works on any map whose records have a scene field. The keys come back as copies, so the caller
// may change the map while walking them.
template <class M>
std::vector<std::string> KeysOfScene(const M& records, const std::string& scene) {
  std::vector<std::string> uids;
  uids.reserve(records.size());
  for (const auto& [uid, record] : records)
    if (record.scene == scene) uids.push_back(uid);
  return uids;
}

// Game seconds per real second when a scene has no game settings asset.
constexpr float kDefaultGameTimeMult = 24.f;
}  // namespace

// With the fallback of 24, one real hour is one game day: 3600 real seconds times 24 is 86400 game
// seconds.
float TheGame::GameTimeMult() {
  const GameData* data = GameData::Get();
  return data ? data->game_time_mult : kDefaultGameTimeMult;
}

// ---- registry of restorers -------------------------------------------------------

void TheGame::RegisterRestorer(const std::string& name, int order, RestoreStep step) {
  // Registering a name again drops the old entry and gives the new one a fresh sequence number, so
  // it moves behind the other steps of the same order.
  auto& list = Restorers();
  auto it = std::find_if(list.begin(), list.end(), [&](const RestorerEntry& e) { return e.name == name; });
  if (it != list.end() && !it->step) return;  // the built-in steps stay
  if (it != list.end()) list.erase(it);
  list.push_back({name, order, g_sequence++, std::move(step)});
  SortRestorers();
}

// Wraps a per-record function into an ordinary restore step. The slot is fixed here from the kind,
// but the map is read only when the step runs, so the step sees the save current at that moment.
void TheGame::RegisterRecordRestorer(RecordKind kind, const std::string& name, RecordRestorer restorer,
                                     std::function<void()> first) {
  int order = 0;
  switch (kind) {
    case RecordKind::Constructions: order = RestoreOrder::kConstructions; break;
    case RecordKind::TrainedCharacters: order = RestoreOrder::kTrainedCharacters; break;
    case RecordKind::SowedPlants: order = RestoreOrder::kSowedPlants; break;
    case RecordKind::SpawnedObjects: order = RestoreOrder::kSpawnedObjects; break;
    case RecordKind::DroppedItems: order = RestoreOrder::kDroppedItems; break;
  }
  auto step = [kind, restorer = std::move(restorer), first = std::move(first)](const RestoreContext& ctx) {
    // Runs before the uids are gathered, so records it adds for this scene are restored in the
    // same pass.
    if (first) first();
    // Uids first: a restorer may add or remove records as it goes.
    std::vector<std::string> uids;
    switch (kind) {
      case RecordKind::Constructions: uids = KeysOfScene(ctx.data.built_constructions, ctx.scene); break;
      case RecordKind::TrainedCharacters: uids = KeysOfScene(ctx.data.trained_characters, ctx.scene); break;
      case RecordKind::SowedPlants: uids = KeysOfScene(ctx.data.sowed_plants, ctx.scene); break;
      case RecordKind::SpawnedObjects: uids = KeysOfScene(ctx.data.spawned_objects, ctx.scene); break;
      case RecordKind::DroppedItems: uids = KeysOfScene(ctx.data.dropped_items, ctx.scene); break;
    }
    // The list was taken beforehand, so a uid may come up whose record an earlier call has
    // removed. The restorer has to look its record up itself.
    for (const std::string& uid : uids) restorer(uid, ctx.parent);
  };
  RegisterRestorer(name, order, std::move(step));
}

// The test on the step keeps the built-in players and pets entries, even when their names are
// passed in.
void TheGame::UnregisterRestorer(const std::string& name) {
  std::erase_if(Restorers(), [&](const RestorerEntry& e) { return e.name == name && e.step; });
}

std::vector<std::string> TheGame::GetRestorerNames() {
  std::vector<std::string> names;
  for (const RestorerEntry& e : Restorers()) names.push_back(e.name);
  return names;
}

// ---- lifecycle -------------------------------------------------------------------

TheGame* TheGame::Find() {
  // Searches the scene when no Awake has set the instance yet, and keeps the result for later
  // calls.
  if (!instance_)
    if (engine::Scene* s = engine::SceneManager::GetCurrentScene()) instance_ = s->FindObjectOfType<TheGame>(true);
  return instance_;
}

// The state has to be loaded here, because Start takes it from PlayerData::Get and restores
// nothing without it.
void TheGame::Awake() {
  instance_ = this;
  PlayerData::LoadLast();
  scene()->GetOrAddSystem<SavedStateInspector>();
}

void TheGame::OnDestroy() {
  // Another scene's controller may already have put itself here in its Awake, and it must not be
  // cleared by the old one going away.
  if (instance_ == this) instance_ = nullptr;
}

void TheGame::Start() {
  PlayerData* data = PlayerData::Get();
  if (!data) return;
  const std::string scene_name = scene()->name();
  engine::GameObject* parent = scene()->CreateObject("SaveFileSpawns");
  // The context refers to locals of this function, so a step may use it while it runs but must not
  // keep it.
  RestoreContext ctx{*this, *data, scene_name, parent};
  // A copy: a restorer may register others while it runs.
  std::vector<RestorerEntry> steps = Restorers();
  for (const RestorerEntry& e : steps) {
    if (e.name == "players" && !e.step)
      PlacePlayers(ctx);
    else if (e.name == "pets" && !e.step)
      PlacePets(ctx);
    else if (e.step)
      e.step(ctx);
  }
  // Set only after the steps have run: PlacePlayers compares the stored scene with the active one,
  // and setting it earlier would make that test pass every time.
  data->current_scene = scene_name;

  if (BlackPanel* overlay = BlackPanel::Get(); overlay && !overlay->IsVisible()) {
    overlay->Show(true);
    overlay->Hide(false);
  }

  // The play time moves off zero before the event is raised, so handlers already see a game that
  // has begun.
  if (data->IsNewGame()) {
    data->play_time = 0.01f;
    onStartNewGame.Raise();
  }
}

// Does nothing unless the save says the players belong in this scene. The entry index then picks
// the place: below 0 the saved position, 1 or more the exit zone with that index, and 0 leaves
// them where the scene put them.
void TheGame::PlacePlayers(const RestoreContext& ctx) {
  PlayerData& data = ctx.data;
  if (data.current_scene.empty() || data.current_scene != ctx.scene) return;
  // A copy: placing a player must not disturb the walk.
  const std::vector<GamePlayer*> players = GamePlayer::GetAll();
  for (GamePlayer* player : players) {
    PlayerCharacterData* pdata = data.GetPlayerCharacter(player->GamePlayerID());
    const int entry = data.current_entry_index;
    if (entry < 0) {
      const engine::Vec3 pos = pdata->position;
      player->PlaceGamePlayer(pos);
      MoveCamera(pos);
    } else if (entry >= 1) {
      if (const ExitZone* zone = ExitZone::GetIndex(entry)) {
        const engine::Vec3 offset = zone->entry_offset;
        // With an offset of (0, 0, 2) the player stands 2 units from the zone along z and faces
        // the same way, away from the zone.
        const engine::Vec3 pos = zone->transform()->position() + offset;
        player->PlaceGamePlayer(pos);
        // Height is left out so the player is not tilted up or down. An offset of 0.1 or less on
        // the ground gives no usable direction, and the facing stays as it was.
        const engine::Vec3 flat(offset.x, 0.f, offset.z);
        if (engine::Magnitude(flat) > 0.1f) {
          const engine::Vec3 dir = engine::SafeNormalize(flat);
          player->TurnGamePlayer(dir, pos + dir);
        }
        MoveCamera(pos);
      }
    }
    // Written back in each case, also for index 0 or a zone that was not found, so the data
    // matches where the player really stands.
    pdata->position = player->GamePlayerPosition();
  }
}

// Runs at a later slot than the players, so their positions are settled. It writes only to the
// data; the trained characters' slot comes after it.
void TheGame::PlacePets(const RestoreContext& ctx) {
  PlayerData& data = ctx.data;
  const std::vector<GamePlayer*> players = GamePlayer::GetAll();
  for (GamePlayer* player : players) {
    engine::GameObject* obj = player->GamePlayerObject();
    const engine::Vec3 pos = player->GamePlayerPosition();
    const engine::Quat rot = obj ? obj->transform()->rotation() : engine::QuatIdentity();
    // Pets of the player: uids first, SetCharacterPosition may add records.
    std::vector<std::string> pets;
    for (const auto& [uid, pet] : data.GetPlayerCharacter(player->GamePlayerID())->pets) pets.push_back(uid);
    for (const std::string& uid : pets) {
      // A random point on a circle of radius 1 around the owner, at the owner's height. An angle
      // of 90 degrees gives an offset of about (0, 0, 1).
      const float angle = engine::Random::Range(0.f, 360.f) * engine::kDeg2Rad;
      const engine::Vec3 point = pos + engine::Vec3(std::cos(angle), 0.f, std::sin(angle));
      data.SetCharacterPosition(uid, ctx.scene, point, rot);
    }
  }
}

// ---- every frame -------------------------------------------------------------------

void TheGame::Update() {
  // Either pause flag stops everything below, including the death timer and the choice of music.
  if (IsPaused()) return;
  PlayerData* data = PlayerData::Get();
  const float dt = engine::Time::delta_time;

  GamePlayer* first = GamePlayer::GetFirst();
  if (first && first->IsGamePlayerDead()) {
    // Unscaled time, so changing the time scale does not alter the delay. The enabled test lets
    // the event go out once, and the rest of this call still runs to its end.
    death_timer += engine::Time::unscaled_delta_time;
    if (death_timer > kGameOverDelay && enabled()) {
      SetEnabled(false);  // the clock and all decay stop for good in this scene
      onGameOver.Raise();
    }
  }

  // With a multiplier of 1 and 24 game seconds per real second, the second value is 24 / 3600,
  // about 0.0067 game hours per real second. Both are refreshed even when there is no save data.
  game_speed = speed_multiplier * GameTimeMult();
  game_speed_per_sec = game_speed / 3600.f;
  if (!data) return;

  // Counted in game hours from 0 up to 24.
  data->day_time += game_speed_per_sec * dt;
  if (data->day_time >= kHoursPerDay) {
    data->day += 1;
    data->day_time = 0.f;
  }
  // Play time counts frame seconds, not game hours, so the game speed does not affect it.
  data->play_time += dt;

  UpdateMusic();
  UpdateDecay(*data, game_speed_per_sec * dt);
}

void TheGame::UpdateMusic() {
  const GameData* settings = GameData::Get();
  TheAudio* audio = TheAudio::Get();
  // A new track is chosen only once the channel has gone quiet, so this can be called every frame.
  if (!settings || !audio || settings->music_playlist.empty() || audio->IsMusicPlaying(kMusicChannel)) return;
  const auto& playlist = settings->music_playlist;
  // The result is used as an index, so this relies on the integer range leaving out its upper
  // bound.
  const int track = engine::Random::Range(0, static_cast<int>(playlist.size()));
  audio->PlayMusic(kMusicChannel, playlist[static_cast<size_t>(track)], kMusicVolume, false);
}

// The step is in game hours: at 24 game seconds per real second, a 0.5 second frame gives about
// 0.0033. Spent uids are collected first and acted on after each loop, because spoiling, killing
// or respawning may change the map being walked.
void TheGame::UpdateDecay(PlayerData& data, float step) {
  const std::string scene_name = scene()->name();
  std::vector<std::string> spent;

  // Items on the ground: only spoilage wears them while they lie there.
  for (auto& [uid, item] : data.dropped_items) {
    const ItemData* idata = item.GetItem();
    if (!idata) continue;
    if (idata->durability_type == DurabilityType::Spoilage) item.durability -= step;
    // Looks at any item with durability, not only spoiling ones, so an item whose record already
    // stands at zero is collected too.
    if (idata->HasDurability() && item.durability <= 0.f) spent.push_back(uid);
  }
  // The records cover all scenes, but only an item with a live object can spoil. Otherwise the
  // record stays and is collected again on the next frame.
  for (const std::string& uid : spent)
    if (engine::GameObject* obj = UniqueID::GetByID(uid))
      if (Item* item = obj->GetComponent<Item>()) item->SpoilItem();

  for (auto& [uid, inventory] : data.inventories) inventory.UpdateAllDurability(game_speed_per_sec);

  // Constructions wear with time of use and with spoilage alike.
  spent.clear();
  for (auto& [uid, record] : data.built_constructions) {
    const ConstructionData* cdata = ConstructionData::Get(record.construction_id);
    if (!cdata) continue;
    const DurabilityType type = cdata->durability_type;
    if (type == DurabilityType::UsageTime || type == DurabilityType::Spoilage) record.durability -= step;
    if (cdata->HasDurability() && record.durability <= 0.f) spent.push_back(uid);
  }
  // As with items, a worn-out construction without a live object keeps its record until one
  // exists.
  for (const std::string& uid : spent)
    if (engine::GameObject* obj = UniqueID::GetByID(uid))
      if (Construction* construction = obj->GetComponent<Construction>()) construction->Kill();

  for (auto& [id, character] : data.player_characters) {
    std::vector<BonusType> ended;
    for (auto& [type, bonus] : character.timed_bonus_effects) {
      bonus.time -= step;
      if (bonus.time <= 0.f) ended.push_back(type);
    }
    // Done after the loop, since removing a bonus inside it could invalidate the iterator over the
    // same map.
    for (BonusType type : ended) character.RemoveTimedBonus(type);
  }

  // Expired regrowth waits at zero or below until its scene is the active one.
  spent.clear();
  // Records of all scenes count down, so waiting time also passes for places the player has left.
  for (auto& [uid, record] : data.world_regrowth) {
    record.time -= step;
    if (record.time <= 0.f && record.scene == scene_name) spent.push_back(uid);
  }
  for (const std::string& uid : spent) {
    // Looked up again because an earlier spawn in this loop may have removed the record.
    auto it = data.world_regrowth.find(uid);
    if (it == data.world_regrowth.end()) continue;
    // Copied because erasing destroys the original. The entry is gone before the spawn, so the
    // spawn may add a new one under the same uid without losing it.
    const RegrowthData record = it->second;
    data.world_regrowth.erase(it);
    Regrowth::SpawnRegrowth(record);
  }
}

// ---- pause and clock ---------------------------------------------------------------

void TheGame::Pause() {
  paused_by_player = true;
  onPause.Raise(true);
}

// Raises the other flag, not plain false: if a script still holds its pause, listeners are told
// the game remains paused.
void TheGame::Unpause() {
  paused_by_player = false;
  onPause.Raise(paused_by_script);
}

void TheGame::PauseScripts() {
  paused_by_script = true;
  onPause.Raise(true);
}

void TheGame::UnpauseScripts() {
  paused_by_script = false;
  onPause.Raise(paused_by_player);
}

// Night runs from 18 up to but not including 6, so 18.0 and 5.9 are night and 6.0 is day. Without
// save data the answer is false.
bool TheGame::IsNight() const {
  const PlayerData* data = PlayerData::Get();
  return data && (data->day_time >= 18.f || data->day_time < 6.f);
}

bool TheGame::IsWeather(WeatherEffect effect) const {
  const WeatherSystem* weather = WeatherSystem::Get();
  return weather && weather->HasWeatherEffect(effect);
}

void TheGame::MoveCamera(const engine::Vec3& pos) {
  if (TheCamera* camera = TheCamera::Get()) camera->MoveToTarget(pos);
}

// ---- scenes ------------------------------------------------------------------------

void TheGame::TransitionToScene(const std::string& scene, int entry_index) {
  if (scene_transition) return;
  if (!SceneNav::DoSceneExist(scene)) {
    engine::Log::Error("Scene don't exist: " + scene);
    return;
  }
  // Set before the routine starts, so a second request during the fade is turned away. It also
  // keeps SaveOnExit from writing.
  scene_transition = true;
  StartRoutine(TransitionRoutine(scene, entry_index));
}

// The parameters are taken by value because the routine outlives the call that starts it;
// references could dangle after the wait.
engine::Routine TheGame::TransitionRoutine(std::string scene, int entry_index) {
  if (BlackPanel* overlay = BlackPanel::Get()) overlay->Show(false);
  co_await engine::WaitForSeconds(kTransitionWait);
  GoToScene(scene, entry_index);
}

void TheGame::GoToScene(const std::string& scene, int entry_index) {
  if (scene.empty()) return;
  // The target is stored before the event and the change, since PlacePlayers in the new scene
  // reads both values.
  if (PlayerData* data = PlayerData::Get()) {
    data->current_scene = scene;
    data->current_entry_index = entry_index;
  }
  beforeChangeScene.Raise(scene);
  SceneNav::GoTo(scene);
}

// ---- saves -------------------------------------------------------------------------

bool TheGame::Save() {
  PlayerData* data = PlayerData::Get();
  return data && Save(data->filename);
}

bool TheGame::Save(const std::string& filename) {
  if (!SaveSystem::IsValidFilename(filename)) return false;
  PlayerData* data = PlayerData::Get();
  if (!data) return false;
  // Positions, scene and entry index are set before beforeSave is raised, and the file is written
  // after it, so whatever listeners add to the data is included.
  for (GamePlayer* player : GamePlayer::GetAll())
    data->GetPlayerCharacter(player->GamePlayerID())->position = player->GamePlayerSavePosition();
  data->current_scene = SceneNav::GetCurrentScene();
  data->current_entry_index = -1;  // loading puts the players back where they were
  beforeSave.Raise(filename);
  return PlayerData::Save(filename, data);
}

bool TheGame::Load() { return Load(PlayerData::GetLastSave()); }

bool TheGame::Load(const std::string& filename) {
  if (!SaveSystem::IsValidFilename(filename)) return false;
  // A save that is not there, or that nothing of could be read, leaves the
  // game being played alone rather than swapping it for an empty one.
  PlayerData* data = PlayerData::LoadReplacing(filename);
  if (!data) {
    engine::Log::Warning("No save named \"" + filename + "\" could be loaded; the current game goes on");
    return false;
  }
  afterLoad.Raise();
  SceneNav::GoTo(data->current_scene);
  return true;
}

// Starts over under the last save's name, in the scene that is open now.
bool TheGame::NewGame() { return NewGame(PlayerData::GetLastSave(), SceneNav::GetCurrentScene()); }

bool TheGame::NewGame(const std::string& filename, const std::string& scene) { return NewGame(filename, scene, 0); }

bool TheGame::NewGame(const std::string& filename, const std::string& scene, int world_seed) {
  if (!SaveSystem::IsValidFilename(filename)) return false;
  // The seed is stored before the event and the scene change, so both find it in the new state.
  PlayerData::NewGame(filename)->world_seed = world_seed;
  afterNewGame.Raise();
  SceneNav::GoTo(scene);
  return true;
}

void TheGame::DeleteGame(const std::string& filename) { PlayerData::Delete(filename); }

// Only a script's pause blocks saving. A game the player has paused is still written.
bool TheGame::CanSaveOnExit() const {
  const PlayerData* data = PlayerData::Get();
  if (!data || data->IsNewGame() || scene_transition || paused_by_script) return false;
  const GamePlayer* first = GamePlayer::GetFirst();
  return !(first && first->IsGamePlayerDead());
}

bool TheGame::SaveOnExit() { return CanSaveOnExit() && Save(); }

void TheGame::CheckSceneNeeds(std::vector<std::string>& missing) const {
  if (!TheUI::Get()) missing.push_back("a TheUI");
  if (!TheAudio::Get()) missing.push_back("a TheAudio");
}

}  // namespace Kestrin
