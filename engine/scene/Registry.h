#pragma once
// Class-wide lists of live instances ("every Firepit in the scene") and the
// queries games run over them. A class keeps a Registry<T>::Link member,
// joins in Awake and leaves in OnDestroy (the link's destructor leaves too),
// and answers GetAll/GetNearest/CountInRange by forwarding here, so no class
// writes its own list or distance loop.
//
// By default the list is a set: leaving swaps the last instance into the gap
// (O(1)), so the order changes as instances come and go. A list whose order
// is behaviour ("the first registered panel of player 1", "players in
// registration order") is an OrderedRegistry<T>: it keeps join order and
// leaving closes the gap (O(n), for the short lists that need it). Nearest
// queries keep the first candidate met on ties: a candidate replaces the best
// only when it is strictly closer, and only candidates strictly inside the
// range count.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class RegistryOrder {
  Any,     // a set: O(1) leave
  Joined,  // join order kept: O(n) leave
};

template <class T, RegistryOrder Order = RegistryOrder::Any>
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
      if constexpr (Order == RegistryOrder::Any) {
        const size_t i = static_cast<size_t>(index_);
        const size_t last = items_.size() - 1;
        if (i != last) {
          items_[i] = items_[last];
          links_[i] = links_[last];
          links_[i]->index_ = index_;
        }
        items_.pop_back();
        links_.pop_back();
      } else {
        // Instances only move toward the front, so it is at or before the
        // place it joined at; keeping every index exact would cost a write
        // to each later instance per leave.
        const size_t from = std::min(static_cast<size_t>(index_) + 1, links_.size());
        for (size_t i = from; i-- > 0;)
          if (links_[i] == this) {
            items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
            links_.erase(links_.begin() + static_cast<std::ptrdiff_t>(i));
            break;
          }
      }
      index_ = -1;
    }
    bool joined() const { return index_ >= 0; }

   private:
    int index_ = -1;  // its place; in join order, the place it joined at
  };

  static const std::vector<T*>& All() { return items_; }
  static size_t Count() { return items_.size(); }

  // Where an instance is, by default its object's position. A type rather
  // than a function, so that the queries inline it.
  struct PositionOf {
    Vec3 operator()(const T* t) const { return t->transform()->position(); }
  };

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
    return Nearest(pos, range, accept, PositionOf{});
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
    return CountInRange(pos, range, accept, PositionOf{});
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

template <class T>
using OrderedRegistry = Registry<T, RegistryOrder::Joined>;

}  // namespace engine
