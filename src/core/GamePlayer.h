#pragma once
// What the game loop needs from a player character: saving copies its
// position, a scene start places it, and the first player's death ends the
// game. PlayerCharacter implements it; the loop asks nothing more, so it
// runs the same with any kind of player.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

namespace engine {
class GameObject;
}

namespace Kestrin {

class GamePlayer {
 public:
  virtual ~GamePlayer() = default;

  virtual int GamePlayerID() const = 0;
  virtual engine::GameObject* GamePlayerObject() const = 0;
  virtual bool IsGamePlayerDead() const { return false; }
  // Where the player is; the default is its object's position.
  virtual engine::Vec3 GamePlayerPosition() const;
  // Where a save puts the player back; the default is where it is.
  virtual engine::Vec3 GamePlayerSavePosition() const { return GamePlayerPosition(); }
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

}  // namespace Kestrin
