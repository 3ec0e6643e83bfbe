#pragma once
// The controller of a gameplay scene: it makes a saved state current when
// the scene is created, rebuilds the save's run-time objects before the
// first frame, runs the world clock and the decay of everything that wears
// out with time, and is the entry point for saving, loading, new games and
// scene changes. It owns the two pause flags every timed component asks.

#include <functional>
#include <string>
#include <vector>

#include "core/SceneNeeds.h"
#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/platform/App.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace Kestrin {

class PlayerData;
enum class WeatherEffect;

class TheGame : public engine::Component, public SceneNeeds, public engine::ApplicationListener {
  KESTRIN_REFLECT(TheGame)

 public:
  template <class V>
  void Fields(V&) {}

  engine::Event<std::string> beforeSave;  // the file name, just before a save is written
  engine::Event<bool> onPause;            // the overall paused state, on every flag change
  engine::Event<> onStartNewGame;         // first frame of a game never played before
  // The first player has been dead for 2 seconds: the clock has stopped for
  // good in this scene and the game-over screen is due.
  engine::Event<> onGameOver;

  bool paused_by_player = false;
  bool paused_by_script = false;
  float death_timer = 0.f;  // real seconds since the first player died
  float speed_multiplier = 1.f;
  bool scene_transition = false;
  float game_speed = 1.f;            // game seconds per real second
  float game_speed_per_sec = 0.002f; // game hours per real second

  static inline engine::Event<> afterLoad;                   // a save was loaded, its scene not yet
  static inline engine::Event<> afterNewGame;                // a new state exists, its scene not yet
  static inline engine::Event<std::string> beforeChangeScene;  // the target scene

  static TheGame* Get() { return instance_; }
  static TheGame* Find();
  // The touch interface is used on phones: off unless the process says so.
  static bool IsMobile() { return mobile_; }
  static void SetMobile(bool mobile) { mobile_ = mobile; }

  bool IsPaused() const { return paused_by_player || paused_by_script; }
  bool IsPausedByPlayer() const { return paused_by_player; }
  bool IsPausedByScript() const { return paused_by_script; }
  void Pause();
  void Unpause();
  void PauseScripts();
  void UnpauseScripts();

  void SetGameSpeedMultiplier(float mult) { speed_multiplier = mult; }
  float GetGameTimeSpeed() const { return game_speed; }
  float GetGameTimeSpeedPerSec() const { return game_speed_per_sec; }
  bool IsNight() const;
  // False when the scene has no weather controller.
  bool IsWeather(WeatherEffect effect) const;

  // A fade to black, then the scene change; a second call is ignored.
  void TransitionToScene(const std::string& scene, int entry_index);
  static void GoToScene(const std::string& scene, int entry_index = 0);

  bool Save();
  // False for an invalid name (and when the file could not be written).
  bool Save(const std::string& filename);
  static bool Load();
  static bool Load(const std::string& filename);
  static bool NewGame();
  static bool NewGame(const std::string& filename, const std::string& scene);
  // A new game whose generated world grows from world_seed (0: one drawn there).
  static bool NewGame(const std::string& filename, const std::string& scene, int world_seed);
  static void DeleteGame(const std::string& filename);

  // A phone game never loses progress: the game saves (under the current
  // save's name) when the app quits or goes to the background. Nothing is
  // written for a game not yet played, a player who has died, during a scene
  // change or while the world is being built. False when nothing was written.
  bool SaveOnExit();
  bool CanSaveOnExit() const;
  void OnApplicationQuit() override { SaveOnExit(); }
  void OnApplicationPause(bool paused) override {
    if (paused) SaveOnExit();
  }

  // ---- restoring the save when a scene starts ----
  struct RestoreContext {
    TheGame& game;
    PlayerData& data;
    const std::string& scene;    // the active scene's name
    engine::GameObject* parent;  // "SaveFileSpawns"
  };
  using RestoreStep = std::function<void(const RestoreContext&)>;
  using RecordRestorer = std::function<void(const std::string& uid, engine::GameObject* parent)>;

  // The order of the restore steps; features plug in at their slot.
  struct RestoreOrder {
    static constexpr int kConstructions = 100;
    static constexpr int kPlayers = 200;  // built in: placing the player characters
    static constexpr int kPets = 300;     // built in: pets next to their owners
    static constexpr int kTrainedCharacters = 400;
    static constexpr int kSowedPlants = 500;
    static constexpr int kSpawnedObjects = 600;
    static constexpr int kDroppedItems = 700;
  };
  // The record maps restored one record at a time.
  enum class RecordKind { Constructions, TrainedCharacters, SowedPlants, SpawnedObjects, DroppedItems };

  // A named step run at `order` (steps of equal order run in registration
  // order); registering a name again replaces its step.
  static void RegisterRestorer(const std::string& name, int order, RestoreStep step);
  // A restorer called with (uid, parent) for every record of that map that
  // belongs to the active scene, at the map's slot; `first`, when given, runs
  // in every scene before them, records or not.
  static void RegisterRecordRestorer(RecordKind kind, const std::string& name, RecordRestorer restorer,
                                     std::function<void()> first = nullptr);
  static void UnregisterRestorer(const std::string& name);
  static std::vector<std::string> GetRestorerNames();  // in running order

  // The controllers every gameplay scene plays with: the interface and the sound.
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PlacePlayers(const RestoreContext& ctx);
  void PlacePets(const RestoreContext& ctx);
  void UpdateMusic();
  void UpdateDecay(PlayerData& data, float step);
  static void MoveCamera(const engine::Vec3& pos);
  engine::Routine TransitionRoutine(std::string scene, int entry_index);
  static float GameTimeMult();

  static inline TheGame* instance_ = nullptr;
  static inline bool mobile_ = false;
};

}  // namespace Kestrin
