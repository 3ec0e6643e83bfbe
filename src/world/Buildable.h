#pragma once
// Placement of a buildable object (a construction, a plant, a creature). In
// build mode the object is a preview: it follows the pointer or the player,
// snaps to a grid, blocks nothing, and is tinted see-through white where it
// may be built and red where it may not (the spot must be free of
// obstacles, flat when required, on valid floor and, with a gamepad, in
// the player's sight). Finishing turns it into a normal object and
// announces that it was built. A built object may also die when the floor
// under it disappears.

#include <memory>
#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Event.h"

namespace engine {
class AudioClip;
class Collider;
class MeshRenderer;
class Template;
}  // namespace engine

namespace Kestrin {

class Destructible;
class PlayerCharacter;
class Selectable;
class UniqueID;

enum class BuildableType { Default = 0, Grid = 10 };
KESTRIN_ENUM_NAMES(BuildableType, {"Default", 0}, {"Grid", 10})

class Buildable : public engine::Component {
  KESTRIN_REFLECT(Buildable)

 public:
  BuildableType type = BuildableType::Default;
  float build_distance = 2.f;  // gamepad preview distance ahead; height the floor rays start from
  float grid_size = 1.f;       // ignored below 0.1
  int floor_layer = 1 << 9;    // layers that count as valid floor
  int obstacle_layer = 1 << 0;  // layers that block placement
  float build_obstacle_radius = 0.4f;
  float build_ground_dist = 0.4f;
  bool build_flat_floor = false;  // floor under all five probe points
  bool auto_destroy = false;      // dies when its floor disappears
  engine::AudioClip* build_audio = nullptr;
  const engine::Template* build_fx = nullptr;

  template <class V>
  void Fields(V& v) {
    v("buildable_type", type);  // "type" names the component in content
    v("build_distance", build_distance);
    v("grid_size", grid_size);
    v("floor_layer", floor_layer);
    v("obstacle_layer", obstacle_layer);
    v("build_obstacle_radius", build_obstacle_radius);
    v("build_ground_dist", build_ground_dist);
    v("build_flat_floor", build_flat_floor);
    v("auto_destroy", auto_destroy);
    v("build_audio", build_audio);
    v("build_fx", build_fx);
  }

  engine::Event<> onBuild;

  // Runtime.
  Selectable* selectable = nullptr;
  Destructible* destruct = nullptr;
  UniqueID* unique_id = nullptr;
  engine::Ref<PlayerCharacter> building_character;
  bool building_mode = false;
  bool position_set = false;
  bool visible_set = true;
  engine::Color prev_color = engine::Color::White();
  float manual_rotate = 0.f;  // degrees
  float update_timer = 0.f;
  std::vector<engine::Collider*> colliders;   // enabled, non-trigger ones, at creation
  std::vector<engine::MeshRenderer*> renders;
  // One entry per material slot of every renderer, in order; none for a
  // slot whose material has no colour.
  std::vector<engine::Material*> materials;
  std::vector<engine::Material*> materials_transparent;
  std::vector<engine::Color> materials_color;  // authored colours; white when none

  ~Buildable() override;

  // ---- placement, as the player's crafting drives it ----
  void StartBuild(PlayerCharacter* character);
  void SetBuildPositionTemporary(const engine::Vec3& pos);  // the preview moves there
  void SetBuildPosition(const engine::Vec3& pos);           // the spot is chosen
  void FinishBuild();
  void RotateManually(float angle_y);

  // ---- the spot ----
  bool CheckIfCanBuild() const;
  bool CheckIfOverlap() const;  // true when blocked
  bool CheckIfAccessible() const;
  bool CheckIfFlatGround() const;
  bool CheckValidFloor() const;
  bool CheckValidFloorBuilt() const;
  void FindAutoPosition();
  engine::Vec3 FindBuildPosition(const engine::Vec3& pos, int mask) const;
  engine::Vec3 FindGridPosition(const engine::Vec3& pos) const;
  engine::Quat FindGridRotation(const engine::Quat& rot) const;

  // ---- the model ----
  void SetBuildVisible(bool visible);
  // Tints every coloured slot: color times the authored colour, or color
  // itself when replace; see-through below alpha 0.99.
  void SetModelColor(const engine::Color& color, bool replace);

  // ---- queries ----
  float GetBuildRange(const PlayerCharacter* character) const;
  bool IsBuilding() const { return building_mode; }
  bool IsPositionSet() const { return position_set; }
  bool IsGrid() const { return type == BuildableType::Grid; }
  Destructible* GetDestructible() const { return destruct; }
  Selectable* GetSelectable() const { return selectable; }
  const std::string& GetUID() const;  // "" without a UniqueID

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SlowUpdate();
  void FollowCharacter(PlayerCharacter* character);
  bool UsesGamepad() const;
  // Rays straight down of length `length` from `start` and from it moved
  // by build_obstacle_radius right, left, forward and back, until on_ray
  // returns false.
  template <class F>
  void ProbeDown(const engine::Vec3& start, float length, int mask, F&& on_ray) const;
  bool BelongsToThis(const engine::Collider* collider) const;
  void RestoreMaterials();

  std::vector<std::unique_ptr<engine::Material>> owned_;  // the copies above
  std::vector<std::vector<engine::Material*>> authored_;  // each renderer's own slots
};

}  // namespace Kestrin
