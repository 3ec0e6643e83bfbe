#pragma once
// The movement and attack body of every creature that is not a player:
// wild animals, birds, pets and mounts. Behaviour components give it
// commands (move to a point, follow, escape, attack, stop) and read its
// state; it turns a command into a velocity every physics step, steers
// around obstacles or follows navigation paths, runs the attack cycle
// (cooldown, wind-up, strike, recovery), writes its pose into the saved
// state every frame, and handles death and removal. Creatures made at run
// time (crafted, placed, tamed) persist as trained-character records.

#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"
#include "world/Craftable.h"

namespace engine {
class AudioClip;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

namespace Kestrin {

struct NavPathToolPath;
struct TrainedCharacterData;
class Buildable;
class CharacterData;
class Destructible;
class GroupData;
class PlayerCharacter;
class UniqueID;

class Character : public Craftable {
  KESTRIN_REFLECT(Character)

 public:
  CharacterData* data = nullptr;
  bool move_enabled = true;
  float move_speed = 2.f;          // behaviours set walk, run and ride speeds here
  float rotate_speed = 250.f;      // degrees per second
  float moving_threshold = 0.15f;  // horizontal speed that counts as moving; twice it is the arrival distance
  bool avoid_obstacles = true;
  bool use_navpath = false;
  float fall_speed = 20.f;  // below 0.01: no gravity and no slope limits (flying)
  float slope_angle_max = 45.f;
  float ground_detect_dist = 0.1f;
  int ground_layer = -1;
  float ground_refresh_rate = 0.2f;  // seconds between ground and obstacle probes
  bool attack_enabled = true;
  int attack_damage = 10;
  float attack_range = 1.f;      // plus the target's hit_range for objects
  float attack_cooldown = 3.f;   // from the end of one attack to the next
  float attack_windup = 0.5f;    // from the start of an attack to the strike
  float attack_duration = 1.f;   // from the start of an attack to its end
  engine::AudioClip* attack_audio = nullptr;
  float follow_distance = 3.f;

  template <class V>
  void Fields(V& v) {
    Craftable::Fields(v);
    v("data", data);
    v("move_enabled", move_enabled);
    v("move_speed", move_speed);
    v("rotate_speed", rotate_speed);
    v("moving_threshold", moving_threshold);
    v("avoid_obstacles", avoid_obstacles);
    v("use_navpath", use_navpath);
    v("fall_speed", fall_speed);
    v("slope_angle_max", slope_angle_max);
    v("ground_detect_dist", ground_detect_dist);
    v("ground_layer", ground_layer);
    v("ground_refresh_rate", ground_refresh_rate);
    v("attack_enabled", attack_enabled);
    v("attack_damage", attack_damage);
    v("attack_range", attack_range);
    v("attack_cooldown", attack_cooldown);
    v("attack_windup", attack_windup);
    v("attack_duration", attack_duration);
    v("attack_audio", attack_audio);
    v("follow_distance", follow_distance);
  }

  engine::Event<> onAttack;   // an attack cycle starts
  engine::Event<> onDamaged;  // the destructible was hit
  engine::Event<> onDeath;

  // ---- run-time state ----
  bool was_spawned = false;  // created at run time rather than authored in the scene
  engine::Rigidbody* rigid = nullptr;
  Selectable* selectable = nullptr;
  Destructible* destruct = nullptr;
  Buildable* buildable = nullptr;
  UniqueID* unique_id = nullptr;
  std::vector<engine::Ref<engine::Collider>> colliders;
  engine::Vec3 bounds_extent{0.f};
  engine::Vec3 bounds_center_offset{0.f};
  std::string current_scene;

  engine::Vec3 moving{0.f};  // smoothed velocity
  engine::Vec3 facing{0.f};  // horizontal direction it turns towards
  engine::Ref<engine::GameObject> target;  // followed, escaped from or attacked
  engine::Ref<Destructible> attack_target;
  engine::Ref<PlayerCharacter> attack_player;
  engine::Vec3 move_target{0.f};
  engine::Vec3 move_target_avoid{0.f};  // the point steered at this step
  engine::Vec3 move_average{0.f};
  engine::Vec3 prev_pos{0.f};
  float move_timer = 0.f;
  float attack_timer = 0.f;

  bool is_moving = false;
  bool is_escaping = false;
  bool is_attacking = false;  // inside an attack cycle
  bool is_stuck = false;
  bool attack_hit = false;    // the strike of this cycle was dealt
  bool direct_move = false;   // straight line: no path, no avoidance
  bool is_grounded = false;
  bool is_fronted = false;
  bool is_fronted_center = false;
  bool is_fronted_left = false;
  bool is_fronted_right = false;
  float front_dist = 0.f;
  engine::Vec3 ground_normal{0.f, 1.f, 0.f};
  float grounded_dist = 0.f;
  float grounded_dist_average = 0.f;
  float avoid_angle = 0.f;  // degrees
  float avoid_side = 1.f;   // +1 or -1

  std::vector<engine::Vec3> nav_paths;
  engine::Vec3 path_destination{0.f};
  int path_index = 0;
  bool follow_path = false;
  bool calculating_path = false;
  float navpath_timer = 0.f;
  float ground_refesh_timer = 0.f;

  ~Character() override;

  // ---- commands ----
  void MoveTo(const engine::Vec3& pos);
  void DirectMoveTo(const engine::Vec3& pos);
  void DirectMoveToward(const engine::Vec3& dir);
  void Follow(engine::GameObject* t);
  void Escape(engine::GameObject* t);
  void Attack(PlayerCharacter* p);
  void Attack(Destructible* d);
  void FaceTorward(const engine::Vec3& pos);
  void Stop();
  void StopMove();  // targets kept
  void Kill();

  // ---- queries ----
  bool IsMoving() const;
  bool IsTryMoving() const { return is_moving; }
  // The attack target is within strike range (not the attack-cycle flag).
  bool IsAttacking() const;
  bool IsDead() const;
  bool IsBuildMode() const;
  bool HasTarget() const { return target.get() != nullptr; }
  bool HasAttackTarget() const;
  engine::GameObject* GetAttackTarget() const;
  float GetAttackTargetHitRange() const;
  bool HasReachedMoveTarget() const { return HasReachedMoveTarget(2.f * moving_threshold); }
  bool HasReachedMoveTarget(float distance) const;
  engine::Vec3 GetMove() const { return moving; }
  engine::Vec3 GetFacing() const { return facing; }
  bool IsGrounded() const { return is_grounded; }
  bool IsFronted() const { return is_fronted; }
  bool IsFrontedLeft() const { return is_fronted_left; }
  bool IsFrontedRight() const { return is_fronted_right; }
  bool IsStuck() const { return is_stuck; }
  bool HasUID() const { return !GetUID().empty(); }
  const std::string& GetUID() const;
  std::string GetSubUID(const std::string& tag) const;  // "" without a uid
  bool HasGroup(const GroupData* group) const;
  Selectable* GetSelectable() const { return selectable; }
  Destructible* GetDestructible() const { return destruct; }
  Buildable* GetBuildable() const { return buildable; }
  TrainedCharacterData* SaveData() const;
  CraftData* GetData() const override;

  // ---- the class-wide list (dead creatures included unless said) ----
  static const std::vector<Character*>& GetAll() { return engine::Registry<Character>::All(); }
  static Character* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static int CountInRange(const engine::Vec3& pos, float range);  // living ones
  static int CountInRange(const CharacterData* data, const engine::Vec3& pos, float range);
  static Character* GetByUID(const std::string& uid);
  static std::vector<Character*> GetAllOf(const CharacterData* data);

  // ---- creation ----
  // A trained-character record of the current scene brought back; none for
  // a missing record, another scene or an unknown definition.
  static Character* Spawn(const std::string& uid, engine::Transform* parent = nullptr);
  // A new creature with its record; without a rotation it faces 180 degrees about world up.
  static Character* Create(CharacterData* data, const engine::Vec3& pos);
  static Character* Create(CharacterData* data, const engine::Vec3& pos, const engine::Quat& rot);
  // A placement preview with the template's rotation; its record is made when it is built.
  static Character* CreateBuildMode(CharacterData* data, const engine::Vec3& pos);

  // Registers the trained-character records' restorer with TheGame (RegisterGameFeatures does).
  static void RegisterRestorer();

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void FindBounds();
  void DetectGrounded();
  void DetectFronted();
  void UpdateSteering();
  engine::Vec3 FindMoveDirection() const;
  void UpdateFollow();
  void UpdateAttack();
  void CalculateAvoidObstacle();
  void StartAttackStrike();
  void DoAttackStrike();
  void CalculateNavPath();
  void FinishCalculateNavPath(const NavPathToolPath& result);
  void ClearTargets();
  void StartMove(const engine::Vec3& pos);  // what every move command shares
  void OnDamaged();
  void OnDeath();
  void OnRemove();
  void OnBuild();
  static Character* Instantiate(CharacterData* data, const engine::Vec3& pos, const engine::Quat* rot,
                                engine::GameObject* parent);

  engine::Registry<Character>::Link link_;
  engine::Vec3 probed_at_{0.f};  // where the ground and front were last probed
  bool removed_ = false;  // destroyed before its first frame (gone in the save)
};

}  // namespace Kestrin
