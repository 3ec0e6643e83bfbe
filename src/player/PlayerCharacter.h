#pragma once
// The player's avatar: a rigid body with a capsule driven by velocity, its
// facing, gravity and falling, ground and obstacle probes, walking to a
// clicked point or object (optionally along navigation paths), the
// commands built on them (interaction and attack dispatch, pointer
// handlers), the timed-action state every player action runs through,
// sleeping and fishing, and the registry of player characters. Attributes,
// combat, crafting, inventory and the movement modes are sibling
// components found at creation.

#include <functional>
#include <string>
#include <vector>

#include "core/GamePlayer.h"
#include "core/SceneNeeds.h"
#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Routine.h"

namespace engine {
class CapsuleCollider;
class Rigidbody;
}  // namespace engine

namespace Kestrin {

class Destructible;
class GroupData;
class InventoryData;
class ItemProvider;
class PlayerAttributeLink;
class PlayerCharacterAnim;
class PlayerCharacterCombat;
class PlayerCharacterData;
class PlayerCharacterInventory;
class PlayerClimbLink;
class PlayerCraftLink;
class PlayerJumpLink;
class PlayerRideLink;
class PlayerSwimLink;
class SAction;
class Selectable;
struct NavPathToolPath;

enum class PlayerInteractBehavior { MoveAndInteract = 0, InteractOnly = 10 };
KESTRIN_ENUM_NAMES(PlayerInteractBehavior, {"MoveAndInteract", 0}, {"InteractOnly", 10})

class PlayerCharacter : public engine::Component, public GamePlayer, public SceneNeeds {
  KESTRIN_REFLECT(PlayerCharacter)

 public:
  int player_id = 0;            // 0 or more; keys the saved data, controls, HUD and inventories
  bool move_enabled = true;     // master switch: no movement and no controls when false
  float move_speed = 4.f;
  float move_accel = 8.f;       // velocity blend rate per second
  float rotate_speed = 180.f;   // degrees per second
  float fall_speed = 20.f;      // terminal
  float fall_gravity = 40.f;    // how fast the fall vector reaches terminal speed
  float slope_angle_max = 45.f;
  float moving_threshold = 0.15f;  // of the move speed; twice it is the plain arrival distance
  float ground_detect_dist = 0.1f;
  int ground_layer = -1;
  bool use_navpath = false;
  PlayerInteractBehavior interact_type = PlayerInteractBehavior::MoveAndInteract;
  float interact_range = 0.f;   // added to a selectable's use_range when testing reach
  float interact_offset = 0.f;  // distance in front of the character of its interaction centre
  bool action_ui = false;       // progress indicator during cancellable actions

  engine::Event<std::string, float> onTriggerAnim;  // animation, duration

  template <class V>
  void Fields(V& v) {
    v("player_id", player_id);
    v("move_enabled", move_enabled);
    v("move_speed", move_speed);
    v("move_accel", move_accel);
    v("rotate_speed", rotate_speed);
    v("fall_speed", fall_speed);
    v("fall_gravity", fall_gravity);
    v("slope_angle_max", slope_angle_max);
    v("moving_threshold", moving_threshold);
    v("ground_detect_dist", ground_detect_dist);
    v("ground_layer", ground_layer);
    v("use_navpath", use_navpath);
    v("interact_type", interact_type);
    v("interact_range", interact_range);
    v("interact_offset", interact_offset);
    v("action_ui", action_ui);
  }

  // ---- run-time state ----
  engine::Rigidbody* rigid = nullptr;
  engine::CapsuleCollider* collide = nullptr;
  PlayerAttributeLink* character_attr = nullptr;
  PlayerCharacterCombat* character_combat = nullptr;
  PlayerCraftLink* character_craft = nullptr;
  PlayerCharacterInventory* character_inventory = nullptr;
  PlayerJumpLink* character_jump = nullptr;
  PlayerSwimLink* character_swim = nullptr;
  PlayerClimbLink* character_climb = nullptr;
  PlayerRideLink* character_ride = nullptr;
  PlayerCharacterAnim* character_anim = nullptr;

  engine::Vec3 move{0.f};     // current velocity
  engine::Vec3 facing{0.f};   // desired horizontal facing
  engine::Vec3 move_average{0.f};
  engine::Vec3 prev_pos{0.f};
  engine::Vec3 fall_vect{0.f};

  bool auto_move = false;
  engine::Vec3 auto_move_target{0.f};       // final destination
  engine::Vec3 auto_move_target_next{0.f};  // the point steered at: destination or path corner
  engine::Ref<Selectable> auto_move_select;
  engine::Ref<Destructible> auto_move_attack;
  int auto_move_drop = -1;
  InventoryData* auto_move_drop_inventory = nullptr;
  float auto_move_timer = 0.f;

  engine::Vec3 ground_normal{0.f, 1.f, 0.f};
  bool is_grounded = false;
  bool is_fronted = false;
  bool controls_enabled = true;
  bool movement_enabled = true;

  bool is_action = false;
  bool can_cancel_action = false;
  engine::RoutineHandle action_routine = 0;
  engine::Ref<engine::GameObject> action_progress;

  bool is_sleep = false;
  const SAction* sleep_target = nullptr;  // the action that put the character to sleep
  bool is_fishing = false;

  std::vector<engine::Vec3> nav_paths;
  int path_index = 0;
  bool calculating_path = false;
  bool path_found = false;

  // ---- registry ----
  static inline PlayerCharacter* player_first = nullptr;
  static PlayerCharacter* GetFirst() { return player_first; }
  static PlayerCharacter* Get(int player_id = 0);
  // In registration order.
  static const std::vector<PlayerCharacter*>& GetAll() { return engine::OrderedRegistry<PlayerCharacter>::All(); }
  static PlayerCharacter* GetNearest(const engine::Vec3& pos, float range = 999.f);

  // ---- queries ----
  bool IsDead() const;
  bool IsSleeping() const { return is_sleep; }
  bool IsFishing() const { return is_fishing; }
  bool IsDoingAction() const { return is_action; }
  bool IsAutoMove() const { return auto_move; }
  bool IsGrounded() const { return is_grounded; }
  bool IsFronted() const { return is_fronted; }
  bool IsRiding() const;
  bool IsSwimming() const;
  bool IsClimbing() const;
  bool IsJumping() const;
  bool IsControlsEnabled() const;
  bool IsMovementEnabled() const;
  bool IsMoving() const;
  float GetMoveSpeed() const;
  engine::Vec3 GetMove() const { return move; }
  engine::Vec3 GetFacing() const { return facing; }
  engine::Vec3 GetMoveNormalized() const;
  engine::Vec3 GetPosition() const;
  // The position the save keeps: a rider is kept beside its mount, where it
  // steps off, since a reload does not seat it again (the mount's own place
  // is inside the mount's body).
  engine::Vec3 GetSavePosition() const;
  // The point every reach and arrival test measures from.
  engine::Vec3 GetInteractCenter() const { return GetPosition() + transform()->forward() * interact_offset; }
  engine::Vec3 GetColliderCenter() const;
  float GetColliderHeightRadius() const;
  float GetColliderRadius() const;

  Destructible* GetAutoAttackTarget() const { return auto_move_attack.get(); }
  Selectable* GetAutoSelectTarget() const { return auto_move_select.get(); }
  InventoryData* GetAutoDropInventory() const { return auto_move_drop_inventory; }
  engine::Vec3 GetAutoMoveTarget() const { return auto_move_target; }
  const SAction* GetSleepTarget() const { return sleep_target; }
  // What auto-move follows: the attack target, else a selectable of type
  // Interact (animals move), else none.
  engine::GameObject* GetAutoTarget() const;

  PlayerCharacterCombat* Combat() const { return character_combat; }
  PlayerAttributeLink* Attributes() const { return character_attr; }
  PlayerCraftLink* Crafting() const { return character_craft; }
  PlayerCharacterInventory* Inventory() const { return character_inventory; }
  PlayerJumpLink* Jumping() const { return character_jump; }
  PlayerSwimLink* Swimming() const { return character_swim; }
  PlayerClimbLink* Climbing() const { return character_climb; }
  PlayerRideLink* Riding() const { return character_ride; }
  PlayerCharacterAnim* Animation() const { return character_anim; }
  PlayerCharacterData* Data() const;
  PlayerCharacterData* SaveData() const { return Data(); }
  // The main and equipment inventories (through the inventory component).
  InventoryData* GetInventoryData() const;
  InventoryData* GetEquipData() const;

  // The nearest selectable of the group is within its use range.
  bool IsNearGroup(const GroupData* group) const;

  // ---- movement ----
  void MoveTo(const engine::Vec3& pos);
  void UpdateMoveTo(const engine::Vec3& pos);
  void StopMove();
  void StopAutoMove();
  void PauseAutoMove();
  void ResumeAutoMove();
  void FaceFront();
  void FaceTorward(const engine::Vec3& pos);
  void SetFallVect(const engine::Vec3& v) { fall_vect = v; }

  void EnableControls() { controls_enabled = true; }
  void DisableControls();
  void EnableMovement() { movement_enabled = true; }
  void DisableMovement();
  void EnableCollider();
  void DisableCollider();

  // ---- interaction and attack ----
  void InteractWithNearest();
  void Interact(Selectable* s);
  void Interact(Selectable* s, const engine::Vec3& pos);
  void InteractDirect(Selectable* s, const engine::Vec3& pos);
  void InteractMove(Selectable* s, const engine::Vec3& pos);
  void Attack();
  void AttackFront();
  void AttackNearest();
  void Attack(Destructible* target);
  void AttackMove(Destructible* target);
  void AttackTarget(Destructible* target);
  void AttackDirect(Destructible* target);

  // ---- timed actions ----
  void TriggerAnim(const std::string& anim, const engine::Vec3& face_at, float duration = 0.f);
  // Holds the character still for `duration`, then calls back; input cannot cancel it.
  void TriggerAction(float duration, std::function<void()> callback = {});
  // The same, cancellable by the player (the callback then never runs), with
  // an optional progress indicator; stops the character.
  void TriggerProgressAction(float duration, std::function<void()> callback = {});
  void CancelAction();
  void SetDoingAction(bool action);

  // Asleep until the character moves, acts, is hurt or eats: the game clock
  // runs `speed_mult` times faster meanwhile.
  void Sleep(const SAction* target, float speed_mult);
  void StopSleep();
  // After a short wind-up, 3 seconds standing still yield `quantity` of the
  // source's items; moving first loses the catch.
  void FishItem(ItemProvider* source, int quantity);
  void Kill();

  // ---- pointer handlers ----
  void OnClickFloor(const engine::Vec3& pos);
  void OnClickObject(Selectable* s, const engine::Vec3& pos);
  void OnClick(const engine::Vec3& pos);
  void OnRightClick(const engine::Vec3& pos) {}
  void OnMouseHold(const engine::Vec3& pos);
  void OnMouseRelease(const engine::Vec3& pos);
  void OnPause(bool paused);

  // Its controls, the camera, and the HUD panels it plays with.
  void CheckSceneNeeds(std::vector<std::string>& missing) const override;

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // GamePlayer
  int GamePlayerID() const override { return player_id; }
  engine::GameObject* GamePlayerObject() const override { return gameObject(); }
  bool IsGamePlayerDead() const override { return IsDead(); }
  engine::Vec3 GamePlayerPosition() const override { return GetPosition(); }
  engine::Vec3 GamePlayerSavePosition() const override { return GetSavePosition(); }
  void PlaceGamePlayer(const engine::Vec3& pos) override;
  void TurnGamePlayer(const engine::Vec3& dir, const engine::Vec3& target) override;

 private:
  bool IsPaused() const;
  bool IsBuildModeInput() const;
  void ClearAutoMove();
  void UpdateControls();
  void UpdateAutoMoveTarget();
  void DetectGrounded();
  void DetectFronted();
  engine::Vec3 FindMovementDirection();
  engine::Vec3 FindFacingDirection() const;
  void CalculateNavPath();
  void FinishCalculateNavPath(const NavPathToolPath& path);
  engine::Routine ActionRoutine(float duration, std::function<void()> callback);
  engine::Routine FishRoutine(engine::Ref<ItemProvider> source, int quantity);

  bool logged_id_error_ = false;
  engine::OrderedRegistry<PlayerCharacter>::Link players_list_;  // joined from Awake to OnDestroy
};

}  // namespace Kestrin
