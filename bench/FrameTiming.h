#pragma once
// The median real time of one scene frame, for benches that compare whole
// frames with and without a feature.

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/scene/SceneManager.h"

namespace bench {

inline double MedianFrameMicros(int frames, float dt) {
  using clock = std::chrono::steady_clock;
  std::vector<double> times;
  times.reserve(static_cast<size_t>(frames > 0 ? frames : 0));
  for (int i = 0; i < frames; ++i) {
    auto t0 = clock::now();
    engine::SceneManager::Step(dt);
    times.push_back(std::chrono::duration<double, std::micro>(clock::now() - t0).count());
  }
  if (times.empty()) return 0.0;
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace bench
