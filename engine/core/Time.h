#pragma once
// Frame clock. Scaled time stops when time_scale is 0 (the shell freezes play
// that way); unscaled and real time keep running. Real time is accumulated
// from frame deltas so a fixed frame time gives repeatable runs.

#include <cstdint>

namespace engine {

class Time {
 public:
  static inline float delta_time = 0.f;             // scaled, this frame
  static inline float unscaled_delta_time = 0.f;    // this frame
  static inline float fixed_delta_time = 0.02f;     // one physics step
  static inline float time_scale = 1.f;
  static inline float maximum_delta_time = 0.25f;   // longest frame the clock accepts
  static inline float time = 0.f;                   // scaled seconds since scene start
  static inline float unscaled_time = 0.f;          // unscaled seconds since scene start
  static inline double realtime_since_startup = 0.; // unscaled seconds since start-up
  static inline int64_t frame_count = 0;
  static inline bool in_fixed_step = false;

  // Called by the scene loop at the start of each frame.
  static void BeginFrame(float unscaled_dt);
  static void ResetSceneClock();
  static void ResetAll();  // tests: a clean clock
};

}  // namespace engine
