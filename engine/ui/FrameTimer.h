#pragma once
// Frame times over the last couple of seconds, for the F1 inspector's
// readout: frames per second, the average and the worst frame in ms.

#include <array>
#include <cstddef>

namespace engine {

class FrameTimer {
 public:
  static constexpr size_t kFrames = 120;

  void Add(float seconds);
  void Clear();
  size_t count() const { return count_; }
  float average_ms() const;
  float worst_ms() const;
  float fps() const;  // 0 before the first frame

  // The one the inspector keeps.
  static FrameTimer& Main();

 private:
  std::array<float, kFrames> samples_{};
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace engine
