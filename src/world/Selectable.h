#pragma once
// Every world object a player can point at, walk to and use: its interaction
// shape, its actions, its groups, its hover outline and whether it is active
// (near enough to the camera to run its scripts). Class-wide registries of
// every selectable and of the active ones serve the nearest-object queries.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"
#include "engine/scene/Registry.h"

namespace engine {
class Collider;
class Material;
}  // namespace engine

namespace Kestrin {

class AAction;
class Character;
class Destructible;
class GroupData;
class PlayerCharacter;
class SAction;
class UniqueID;

enum class SelectableType {
  Interact = 0,          // the interaction point is the object's position
  InteractBound = 5,     // the closest point of its colliders' bounds
  InteractSurface = 10,  // as InteractBound, but a clicked point is used as is (water)
  CantInteract = 20,     // clicked and hovered, never used
  CantSelect = 30,       // not even clicked
};
KESTRIN_ENUM_NAMES(SelectableType, {"Interact", 0}, {"InteractBound", 5}, {"InteractSurface", 10},
                   {"CantInteract", 20}, {"CantSelect", 30})

class Selectable : public engine::Component, public engine::Transform::Listener {
  KESTRIN_REFLECT(Selectable)

 public:
  // Changed at run time through SetType: the nearest queries read a copy,
  // which otherwise catches up in the object's next frame.
  SelectableType type = SelectableType::Interact;
  float use_range = 2.f;  // plus the character's interact_range
  std::vector<SAction*> actions;
  std::vector<GroupData*> groups;  // the initial tags
  float active_range = 40.f;       // culling radius around the camera focus
  bool always_run_scripts = false;
  engine::Ref<engine::GameObject> outline;  // shown while hovered
  bool generate_outline = false;
  engine::Material* outline_material = nullptr;
  bool dont_optimize = false;  // never culled

  template <class V>
  void Fields(V& v) {
    v("selectable_type", type);  // "type" names the component in content
    v("use_range", use_range);
    v("actions", actions);
    v("groups", groups);
    v("active_range", active_range);
    v("always_run_scripts", always_run_scripts);
    v("outline", outline);
    v("generate_outline", generate_outline);
    v("outline_material", outline_material);
    v("dont_optimize", dont_optimize);
  }

  // Other components of the object subscribe at creation.
  engine::Event<> onSelect;
  engine::Event<PlayerCharacter*> onUse;
  engine::Event<> onDestroy;

  // Found at creation.
  std::vector<engine::Ref<engine::Collider>> colliders;  // the object's and its children's
  Destructible* destruct = nullptr;
  Character* character = nullptr;
  UniqueID* unique_id = nullptr;
  engine::Transform* transf = nullptr;
  std::vector<engine::Ref<engine::Component>> scripts;  // its behaviours, switched off by culling
  std::vector<GroupData*> active_groups;
  bool is_hovered = false;
  bool is_active = true;

  ~Selectable() override;

  // ---- use ----
  // The one way a character uses an object: the held item's merge action,
  // else the object's automatic action, else its action menu; onUse last.
  void Use(PlayerCharacter* character, const engine::Vec3& pos);
  void Select();
  AAction* FindAutoAction(PlayerCharacter* character);
  void SetType(SelectableType new_type);

  // Culling: switches the object's scripts (or the whole object) on or off.
  void SetActive(bool visible, bool turn_off_object = false);
  // Raises onDestroy now and removes the object after delay seconds; every
  // removal of a world object goes through here.
  void Destroy(float delay = 0.f);

  // ---- queries ----
  engine::Transform* GetTransform() const { return transf; }
  engine::Vec3 GetPosition() const { return transf->position(); }
  bool IsHovered() const { return is_hovered; }
  bool IsActive() const { return is_active && enabled(); }
  bool AreScriptsActive() const { return is_active || always_run_scripts; }
  bool CanBeClicked() const { return IsActive() && type != SelectableType::CantSelect; }
  bool CanBeInteracted() const {
    return IsActive() && type != SelectableType::CantSelect && type != SelectableType::CantInteract;
  }
  bool CanAutoInteract() const { return CanBeInteracted() && (!onUse.Empty() || !actions.empty()); }
  Destructible* GetDestructible() const { return destruct; }
  Character* GetCharacter() const { return character; }
  const std::string& GetUID() const;  // "" without a UniqueID

  // ---- groups ----
  void AddGroup(GroupData* group);
  void RemoveGroup(GroupData* group);
  bool HasGroup(const GroupData* group) const;
  bool HasGroup(const std::vector<GroupData*>& mgroups) const;  // any of them; false for none

  // ---- ranges and interaction points ----
  float GetUseRange(const PlayerCharacter* character) const;
  bool IsInUseRange(const PlayerCharacter* character) const;
  bool IsNearCamera(float distance) const;
  engine::Vec3 GetClosestInteractPoint(const engine::Vec3& pos) const;
  engine::Vec3 GetClosestInteractPoint(const engine::Vec3& pos, const engine::Vec3& click_pos) const;
  // The nearest point of the colliders' bounds, else the object's position.
  engine::Vec3 GetClosestPoint(const engine::Vec3& pos) const;

  // ---- nearest queries over the active selectables ----
  // Ties keep the one met first; a candidate must be strictly nearer than range.
  static Selectable* GetNearestRaycast(float range = 10.f);
  static Selectable* GetNearest(const engine::Vec3& pos, float range = 999.f);
  static Selectable* GetNearestHover(const engine::Vec3& pos, float range = 999.f);
  static Selectable* GetNearestAutoInteract(const engine::Vec3& pos, float range = 999.f);
  static Selectable* GetNearestGroup(const GroupData* group, const engine::Vec3& pos, float range = 999.f);
  static Selectable* GetNearestGroup(const std::vector<GroupData*>& groups, const engine::Vec3& pos,
                                     float range = 999.f);
  // Only active objects are found.
  static Selectable* GetByUID(const std::string& uid);
  // The active ones, as a set: the order changes as objects come and go.
  static const std::vector<Selectable*>& GetAllActive() { return active_list; }
  static const std::vector<Selectable*>& GetAll() { return engine::OrderedRegistry<Selectable>::All(); }

  // Holds the merge-hint effects.
  static inline engine::Ref<engine::GameObject> fx_parent;

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformChanged(engine::Transform* t) override;

 private:
  // What the nearest queries read of an active selectable without touching
  // it, kept next to active_list (same index): its position, its type, a
  // box holding its position and its colliders' bounds (no interaction
  // point lies outside it), and whether it is enabled on an active object.
  // The copies are refreshed when the transforms they come from report a
  // change; an object whose transforms cannot report is read afresh.
  // Kept instead of an engine::Registry of the active ones: walking these
  // copies in place is about five times faster than a registry query that
  // visits each selectable (world_bench, 5,000 active), and the other
  // queries measure to interaction points, not to a position.
  struct ActiveEntry {
    engine::Vec3 pos{0.f};
    SelectableType type = SelectableType::Interact;
    bool usable = false;
    bool moved = true;
    bool observed = false;  // its transform reports its moves
  };
  struct ActiveBox {
    engine::Vec3 min{0.f};
    engine::Vec3 max{0.f};
    bool dirty = true;
    bool observed = false;  // the transforms of all its colliders report too
  };
  void SyncEntryType();
  void Listen();
  void StopListening();
  static void CheckColliderShapes();
  static void RefreshBox(size_t index);
  static float BoxSquaredDistance(size_t index, const engine::Vec3& pos);
  static const engine::Vec3& EntryPosition(size_t index);
  static const engine::Vec3& PositionAt(size_t index);
  template <class Groups>
  static Selectable* NearestInGroup(const Groups& groups, const engine::Vec3& pos, float range);
  float InteractDistance(const engine::Vec3& position, const engine::Vec3& pos, float surface_penalty) const;

  void AddActive();
  void RemoveActive();
  void SetScriptsEnabled(bool enabled);
  void GenerateOutline();
  void CreateMergeFX();

  static inline std::vector<Selectable*> active_list;
  static inline std::vector<ActiveEntry> active_entries;
  static inline std::vector<ActiveBox> active_boxes;
  static inline uint64_t shape_count_seen_ = 0;  // colliders' shape changes the boxes know of
  int active_index_ = -1;  // in active_list, -1 when not in it
  engine::OrderedRegistry<Selectable>::Link selectable_list_;  // from Awake to OnDestroy
  bool listens_ = false;      // to its own transform
  bool listens_all_ = false;  // and to the transform of every collider
  std::vector<engine::Ref<engine::GameObject>> listened_;  // children whose transforms it listens to
};

}  // namespace Kestrin
