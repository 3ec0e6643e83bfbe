#pragma once
// Position, rotation and scale of a GameObject within its parent. World
// values are cached and recomputed only after something above changed.

#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class MoveList;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  // Local space.
  const Vec3& local_position() const { return local_position_; }
  const Quat& local_rotation() const { return local_rotation_; }
  const Vec3& local_scale() const { return local_scale_; }
  Vec3 local_euler_angles() const { return EulerAngles(local_rotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Euler(e)); }
  // All three at once, telling the subtree of one change.
  void SetLocalPose(const Vec3& p, const Quat& q, const Vec3& s);

  // World space.
  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossy_scale() const;
  Vec3 euler_angles() const { return EulerAngles(rotation()); }
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  void SetEulerAngles(const Vec3& e) { SetRotation(Euler(e)); }

  Vec3 forward() const { return rotation() * vec3::forward; }
  Vec3 right() const { return rotation() * vec3::right; }
  Vec3 up() const { return rotation() * vec3::up; }

  const Mat4& local_to_world() const;
  Mat4 world_to_local() const { return glm::inverse(local_to_world()); }
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
  Vec3 TransformVector(const Vec3& v) const;

  void Translate(const Vec3& world_delta) { SetPosition(position() + world_delta); }
  void Rotate(const Vec3& local_euler) { SetLocalRotation(local_rotation_ * Euler(local_euler)); }
  void LookAt(const Vec3& world_target, const Vec3& up = vec3::up);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  // Keeps the world pose unless world_position_stays is false.
  void SetParent(Transform* parent, bool world_position_stays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int child_count() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;  // true for itself too
  // Child by name path relative to this transform ("Arm/Hand"); null when
  // absent. "Name#k" (k from 2) is the k-th child of that name.
  Transform* Find(std::string_view path) const;
  // "Name#k" into its name and k (2 or more); false for any other part.
  static bool SplitIndexedName(std::string_view part, std::string_view& base, int& index);

  // Bumped whenever the world pose changes; lets physics notice moves.
  uint32_t change_count() const { return change_count_; }
  // Physics watches the transforms it mirrors (a count of watchers): a
  // change of a watched transform's world pose is reported to this hook.
  static inline void (*on_watched_change)(Transform*) = nullptr;
  void AddWatch() { ++watch_count_; }
  void RemoveWatch() { watch_count_ -= watch_count_ > 0 ? 1 : 0; }

  // One listener of this transform is told of every change of its world
  // pose, so that it can keep a copy of the position (queries over many
  // objects read dense copies). It clears itself before it goes.
  class Listener {
   public:
    virtual void OnTransformChanged(Transform* t) = 0;

   protected:
    ~Listener() = default;
  };
  void SetListener(Listener* listener) { listener_ = listener; }
  Listener* listener() const { return listener_; }

  // The MoveList watching this transform, or null.
  MoveList* move_list() const { return move_list_; }

 private:
  friend class GameObject;
  friend class Scene;
  friend class MoveList;
  void MarkDirty();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 local_position_{0.f};
  Quat local_rotation_ = QuatIdentity();
  Vec3 local_scale_{1.f};
  mutable Mat4 world_{1.f};
  mutable Quat world_rotation_ = QuatIdentity();
  mutable bool dirty_ = false;
  uint32_t change_count_ = 0;
  uint32_t watch_count_ = 0;
  Listener* listener_ = nullptr;
  MoveList* move_list_ = nullptr;
  uint32_t move_watchers_ = 0;
  int32_t move_slot_ = -1;  // in move_list_'s moved transforms, while on it
};

// The transforms a system keeps copies of (the renderers' spatial index):
// the first change of a watched transform's world pose after the list was
// last taken puts it on the list, once, so the system looks at what moved
// instead of at everything. A transform is watched by one list at a time;
// watches are counted, so several renderers of one object may each watch.
class MoveList {
 public:
  MoveList() = default;
  MoveList(const MoveList&) = delete;
  MoveList& operator=(const MoveList&) = delete;
  ~MoveList();

  // False when another list watches t already.
  bool Watch(Transform* t);
  void Unwatch(Transform* t);
  // Hands over what moved since the last call (out is replaced) and starts
  // a new list; a transform unwatched meanwhile is left out.
  void Take(std::vector<Transform*>& out);
  bool empty() const { return moved_.empty(); }

 private:
  friend class Transform;
  std::vector<Transform*> moved_;  // null where a transform stopped being watched
};

}  // namespace engine
