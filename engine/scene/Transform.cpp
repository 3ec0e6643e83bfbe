/*
 * Keeps each transform's local pose as the truth and derives the world pose from it on demand.
 * Setters write local values and call MarkDirty, which flags the whole subtree and tells the
 * watchers; local_to_world then recomputes a flagged transform from its parent and caches the
 * result. World-space setters convert into the parent's space first. MoveList gathers the watched
 * transforms that moved, using a slot index stored in each one.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"

namespace engine {

// There is no early exit for a transform that is already dirty: each change counts and is
// reported. A parent is flagged before its children, so a hook that reads the world pose gets the
// new one.
void Transform::MarkDirty() {
  ++change_count_;
  dirty_ = true;
  if (watch_count_ > 0 && on_watched_change) on_watched_change(this);
  if (listener_) listener_->OnTransformChanged(this);
  // A slot of 0 or more means it is on the list already, which keeps it there once however often
  // it moves.
  if (move_list_ && move_slot_ < 0) {
    move_slot_ = static_cast<int32_t>(move_list_->moved_.size());
    move_list_->moved_.push_back(this);
  }
  for (Transform* c : children_) c->MarkDirty();
}

MoveList::~MoveList() {
  // Normally empty: every watcher leaves before its object goes.
  for (Transform* t : moved_)
    if (t) t->move_slot_ = -1;
}

bool MoveList::Watch(Transform* t) {
  if (t->move_list_ && t->move_list_ != this) return false;
  if (t->move_watchers_++ == 0) t->move_list_ = this;
  return true;
}

void MoveList::Unwatch(Transform* t) {
  if (t->move_list_ != this || t->move_watchers_ == 0) return;
  if (--t->move_watchers_ > 0) return;
  // The entry is nulled, not erased, because other transforms store their index. With A, B, C in
  // slots 0, 1, 2, dropping B leaves C's slot 2 correct; Take removes the gaps.
  if (t->move_slot_ >= 0) moved_[static_cast<size_t>(t->move_slot_)] = nullptr;
  t->move_slot_ = -1;
  t->move_list_ = nullptr;
}

void MoveList::Take(std::vector<Transform*>& out) {
  out.clear();
  out.swap(moved_);
  std::erase(out, nullptr);
  for (Transform* t : out) t->move_slot_ = -1;
}

const Mat4& Transform::local_to_world() const {
  if (dirty_) {
    // Translation * rotation * scale, written out: the rotation's columns
    // scaled, the position last (what the three products give, without them).
    Mat4 local = glm::mat4_cast(local_rotation_);
    local[0] *= local_scale_.x;
    local[1] *= local_scale_.y;
    local[2] *= local_scale_.z;
    local[3] = Vec4(local_position_, 1.f);
    if (parent_) {
      world_ = parent_->local_to_world() * local;
      // Kept apart from the matrix, whose columns also carry scale. Normalizing stops rounding
      // errors from building up along the chain.
      world_rotation_ = glm::normalize(parent_->rotation() * local_rotation_);
    } else {
      world_ = local;
      world_rotation_ = local_rotation_;
    }
    dirty_ = false;
  }
  return world_;
}

void Transform::SetLocalPosition(const Vec3& p) {
  local_position_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  local_rotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  local_scale_ = s;
  MarkDirty();
}

void Transform::SetLocalPose(const Vec3& p, const Quat& q, const Vec3& s) {
  local_position_ = p;
  local_rotation_ = glm::normalize(q);
  local_scale_ = s;
  MarkDirty();
}

Vec3 Transform::position() const { return Vec3(local_to_world()[3]); }

Quat Transform::rotation() const {
  local_to_world();
  return world_rotation_;
}

Vec3 Transform::lossy_scale() const {
  // Multiplied axis by axis up the chain on each call, without regard to rotation: a parent's x of
  // 2 and a local x of 3 give 6.
  return parent_ ? parent_->lossy_scale() * local_scale_ : local_scale_;
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  // Takes the parent's rotation out first: under a parent turned 90 degrees, a wanted turn of 120
  // about the same axis is stored as 30.
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Writes both fields before a single MarkDirty, so the subtree is told once, not twice.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  if (parent_) {
    local_position_ = parent_->InverseTransformPoint(p);
    local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
  } else {
    local_position_ = p;
    local_rotation_ = glm::normalize(q);
  }
  MarkDirty();
}

Vec3 Transform::TransformPoint(const Vec3& p) const {
  return Vec3(local_to_world() * Vec4(p, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(local_to_world()) * Vec4(p, 1.f));
}

Vec3 Transform::TransformVector(const Vec3& v) const {
  // A w of 0 leaves out the translation; rotation and scale still apply.
  return Vec3(local_to_world() * Vec4(v, 0.f));
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 dir = target - position();
  // A target within about 1e-6 units gives no usable direction, so the rotation stays as it is.
  if (SqrMagnitude(dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, up));
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= child_count()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return owner_->GetRootIndex();
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  // Clamped after the erase, when the list is one shorter: with 4 children, index 9 becomes 3, the
  // last place. Order does not affect the pose, so nothing is marked dirty.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

bool Transform::SplitIndexedName(std::string_view part, std::string_view& base, int& index) {
  size_t hash = part.rfind('#');
  if (hash == std::string_view::npos || hash + 1 >= part.size()) return false;
  int k = 0;
  for (size_t i = hash + 1; i < part.size(); ++i) {
    // Testing k before it grows keeps it at 1000009 at most, well within an int. "Crate#12" passes
    // through 1 and 12; "Crate#1" and "Crate#x" are refused, leaving base and index untouched.
    if (part[i] < '0' || part[i] > '9' || k > 100000) return false;
    k = k * 10 + (part[i] - '0');
  }
  if (k < 2) return false;
  base = part.substr(0, hash);
  index = k;
  return true;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* t = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty and "." parts stay where they are, so "Arm//Hand" equals "Arm/Hand" and an empty path
    // returns this transform.
    if (part.empty() || part == ".") continue;
    const Transform* next = nullptr;
    for (Transform* c : t->children_)
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    // A child literally named "Wheel#2" wins; only without one does the suffix count twins. The
    // search never goes back to try another child of the same name.
    if (!next) {
      std::string_view base;
      int k = 0;
      if (!SplitIndexedName(part, base, k)) return nullptr;
      for (Transform* c : t->children_)
        if (c->owner_->name == base && --k == 0) {
          next = c;
          break;
        }
      if (!next) return nullptr;
    }
    t = next;
  }
  return const_cast<Transform*>(t);
}

// Neither marks the transform dirty nor tells its owner. SetParent does both afterwards;
// RunDestroys needs neither for an object about to be freed.
void Transform::DetachFromParent() {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::find(list.begin(), list.end(), this));
  parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool world_position_stays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  Vec3 wp;
  Quat wr;
  Vec3 ws;
  // The world pose must be read before the detach, since it depends on the old parent. When it is
  // not kept, the local values stay and the object moves with its new parent.
  if (world_position_stays) {
    wp = position();
    wr = rotation();
    ws = lossy_scale();
  }
  GameObject* old_parent_obj = parent_ ? parent_->owner_ : nullptr;
  DetachFromParent();
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (world_position_stays) {
    if (parent_) {
      local_position_ = parent_->InverseTransformPoint(wp);
      local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
      Vec3 ps = parent_->lossy_scale();
      // A world scale of 6 under a parent scale of 2 becomes 3. An axis where the parent's scale
      // is 0 takes the world value undivided.
      local_scale_ = Vec3(ps.x != 0.f ? ws.x / ps.x : ws.x, ps.y != 0.f ? ws.y / ps.y : ws.y,
                          ps.z != 0.f ? ws.z / ps.z : ws.z);
    } else {
      local_position_ = wp;
      local_rotation_ = wr;
      local_scale_ = ws;
    }
  }
  MarkDirty();
  // Told last, when the links and the pose are already in their new state.
  owner_->OnParentChanged(old_parent_obj);
}

}  // namespace engine
