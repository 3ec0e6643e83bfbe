#pragma once
// Where the game loop meets the features built on top of it. The player
// character implements GamePlayer; the camera, the exit zones, the black
// overlay, the audio, and the world objects set the hooks below once, at
// start-up. A hook left unset means that feature is absent, and the step
// that needs it does nothing.

#include <functional>
#include <string>
#include <vector>

#include "data/DataEnums.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace engine {
class GameObject;
}

namespace Kestrin {

struct RegrowthData;
enum class WeatherEffect;

// What the game loop needs from a player character: saving copies its
// position, a scene start places it, and its death ends the game.
class GamePlayer {
 public:
  virtual ~GamePlayer() = default;

  virtual int GamePlayerID() const = 0;
  virtual engine::GameObject* GamePlayerObject() const = 0;
  virtual bool IsGamePlayerDead() const { return false; }
  // Where the player is; the default is its object's position.
  virtual engine::Vec3 GamePlayerPosition() const;
  // Moves the player at once; the default moves its object.
  virtual void PlaceGamePlayer(const engine::Vec3& pos);
  // Turns the player to look along dir (horizontal, unit length) with its
  // facing target at target; the default turns its object.
  virtual void TurnGamePlayer(const engine::Vec3& dir, const engine::Vec3& target);

  // Registered players in registration order; the first is the one with
  // the lowest id (ties: the earlier one).
  static const std::vector<GamePlayer*>& GetAll() { return engine::OrderedRegistry<GamePlayer>::All(); }
  static GamePlayer* GetFirst();

 protected:
  // From the player's Awake and OnDestroy (the destructor unregisters too).
  void RegisterGamePlayer() { game_players_.Join(this); }
  void UnregisterGamePlayer() { game_players_.Leave(); }

 private:
  engine::OrderedRegistry<GamePlayer>::Link game_players_;
};

struct GameHooks {
  // Exit zones: the zone with that index in the active scene, its position
  // and its entry offset; false when there is none.
  static inline std::function<bool(int index, engine::Vec3& position, engine::Vec3& entry_offset)> find_exit_zone;
  // Camera: jump to look at this position.
  static inline std::function<void(const engine::Vec3& position)> move_camera;

  // Black overlay.
  static inline std::function<bool()> is_overlay_visible;
  static inline std::function<void(bool instant)> show_overlay;
  static inline std::function<void(bool instant)> hide_overlay;

  // Background music: tracks of the game settings' playlist, whether the
  // "music" channel is playing, and playing one track there once.
  static inline std::function<int()> music_track_count;
  static inline std::function<bool()> is_music_playing;
  static inline std::function<void(int track, float volume)> play_music_track;

  // World objects whose saved record ran out, found in the scene by uid.
  static inline std::function<void(engine::GameObject* item)> spoil_item;
  static inline std::function<void(engine::GameObject* construction)> kill_construction;
  // Recreates a destroyed authored object from its regrowth record.
  static inline std::function<void(const RegrowthData& record)> regrow;

  // Construction definitions: durability type and whether the definition
  // has durability; false when no definition has that id.
  static inline std::function<bool(const std::string& construction_id, DurabilityType& type, bool& has_durability)>
      construction_durability;

  // Weather: the scene's weather controller currently has that effect.
  static inline std::function<bool(WeatherEffect effect)> is_weather;

  static void Reset();  // every hook unset (tests)
};

}  // namespace Kestrin
