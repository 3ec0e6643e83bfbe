/*
 * Keeps the latest kFrames frame times, in seconds, in a ring and works out the readouts on
 * request.
 */
#include "engine/ui/FrameTimer.h"

#include <algorithm>

namespace engine {

void FrameTimer::Add(float seconds) {
  if (!(seconds >= 0.f)) return;  // NaN or negative: not a frame
  samples_[next_] = seconds;
  // Wraps to overwrite the oldest sample once the ring is full.
  next_ = (next_ + 1) % kFrames;
  count_ = std::min(count_ + 1, kFrames);
}

void FrameTimer::Clear() {
  // Old samples stay in the array, but a zero count hides them.
  next_ = count_ = 0;
}

float FrameTimer::average_ms() const {
  if (count_ == 0) return 0.f;
  float sum = 0.f;
  for (size_t i = 0; i < count_; ++i) sum += samples_[i];
  return sum / static_cast<float>(count_) * 1000.f;
}

float FrameTimer::worst_ms() const {
  float worst = 0.f;
  for (size_t i = 0; i < count_; ++i) worst = std::max(worst, samples_[i]);
  return worst * 1000.f;
}

float FrameTimer::fps() const {
  const float ms = average_ms();
  // An average of 20 ms gives 50.
  return ms > 0.f ? 1000.f / ms : 0.f;
}

FrameTimer& FrameTimer::Main() {
  static FrameTimer timer;
  return timer;
}

}  // namespace engine
