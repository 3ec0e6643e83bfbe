#pragma once
// The path service creatures and player characters ask for navigation-mesh
// paths. Requests go through a thread-safe queue, but each one is answered
// within its CalculatePath call, on the caller's thread: the callback has run
// before CalculatePath returns.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Math.h"

namespace Kestrin {

using engine::Vec3;

// One path request and its result.
struct NavPathToolPath {
  Vec3 from{0.f};
  Vec3 to{0.f};
  int layerMask = 0;  // navigation area mask
  bool completed = false;
  bool success = false;     // the path reaches `to` completely (not partial, not invalid)
  std::vector<Vec3> path;   // corners, starting with the start point
};

class NavPathTool {
 public:
  using Callback = std::function<void(const NavPathToolPath&)>;

  static void CalculatePath(const Vec3& from, const Vec3& to, int layerMask, const Callback& callback);
  // Answers the oldest queued request; nothing when the queue is empty.
  static void CalculateThread();

 private:
  static inline std::mutex mutex_;
  static inline std::deque<std::shared_ptr<NavPathToolPath>> thread_list;
};

}  // namespace Kestrin
