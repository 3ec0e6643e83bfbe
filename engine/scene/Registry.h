#pragma once
// Class-wide lists of live instances ("every Firepit in the scene") and the
// queries games run over them. A class keeps a Registry<T>::Link member,
// joins in Awake and leaves in OnDestroy (the link's destructor leaves too),
// and answers GetAll/GetNearest/CountInRange by forwarding here, so no class
// writes its own list or distance loop.
//
// The list is a set: leaving swaps the last instance into the gap (O(1)), so
// the order changes as instances come and go. Nearest queries keep the
// first candidate met on ties: a candidate replaces the best only when it is
// strictly closer, and only candidates strictly inside the range count.

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

template <class T>
class Registry {
 public:
  class Link {
   public:
    Link() = default;
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() { Leave(); }

    // Idempotent both ways.
    void Join(T* instance) {
      if (index_ >= 0) return;
      index_ = static_cast<int>(items_.size());
      items_.push_back(instance);
      links_.push_back(this);
    }
    void Leave() {
      if (index_ < 0) return;
      const size_t i = static_cast<size_t>(index_);
      const size_t last = items_.size() - 1;
      if (i != last) {
        items_[i] = items_[last];
        links_[i] = links_[last];
        links_[i]->index_ = index_;
      }
      items_.pop_back();
      links_.pop_back();
      index_ = -1;
    }
    bool joined() const { return index_ >= 0; }

   private:
    int index_ = -1;
  };

  static const std::vector<T*>& All() { return items_; }
  static size_t Count() { return items_.size(); }

  // Where an instance is, by default its object's position.
  static Vec3 PositionOf(const T* t) { return t->transform()->position(); }

  // The nearest instance for which accept(t) holds, measured at position(t).
  // pos may be any glm vector that position(t) also gives (a UI anchor is a Vec2).
  template <class Accept, class Position, class V>
  static T* Nearest(const V& pos, float range, Accept accept, Position position) {
    if (!(range > 0.f)) return nullptr;
    T* best = nullptr;
    float best_sq = range * range;
    for (T* t : items_) {
      if (!accept(t)) continue;
      const V diff = position(t) - pos;
      const float d = glm::dot(diff, diff);
      if (d < best_sq) {
        best = t;
        best_sq = d;
      }
    }
    return best;
  }
  template <class Accept>
  static T* Nearest(const Vec3& pos, float range, Accept accept) {
    return Nearest(pos, range, accept, &PositionOf);
  }
  static T* Nearest(const Vec3& pos, float range = 999.f) {
    return Nearest(pos, range, [](const T*) { return true; });
  }

  // How many instances for which accept(t) holds lie strictly inside range.
  template <class Accept, class Position, class V>
  static int CountInRange(const V& pos, float range, Accept accept, Position position) {
    if (!(range > 0.f)) return 0;
    const float range_sq = range * range;
    int n = 0;
    for (const T* t : items_) {
      if (!accept(t)) continue;
      const V diff = position(t) - pos;
      n += glm::dot(diff, diff) < range_sq;
    }
    return n;
  }
  template <class Accept>
  static int CountInRange(const Vec3& pos, float range, Accept accept) {
    return CountInRange(pos, range, accept, &PositionOf);
  }
  static int CountInRange(const Vec3& pos, float range) {
    return CountInRange(pos, range, [](const T*) { return true; });
  }

  // The first instance for which accept(t) holds, or none.
  template <class Accept>
  static T* Find(Accept accept) {
    for (T* t : items_)
      if (accept(t)) return t;
    return nullptr;
  }
  // Every instance for which accept(t) holds, in list order.
  template <class Accept>
  static std::vector<T*> Filter(Accept accept) {
    std::vector<T*> out;
    for (T* t : items_)
      if (accept(t)) out.push_back(t);
    return out;
  }

 private:
  static inline std::vector<T*> items_;
  static inline std::vector<Link*> links_;  // same index as items_
};

}  // namespace engine
