/*
 * Advances the static frame clock: one BeginFrame per frame derives the scaled and unscaled
 * deltas, then adds them to the running totals.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void Time::BeginFrame(float unscaled_dt) {
  // Clamped before anything else, so a 3 s stall adds 0.25 s at the default maximum, to real time
  // too.
  unscaled_dt = std::clamp(unscaled_dt, 0.f, maximum_delta_time);
  unscaled_delta_time = unscaled_dt;
  delta_time = unscaled_dt * std::max(0.f, time_scale);
  time += delta_time;
  unscaled_time += unscaled_dt;
  realtime_since_startup += unscaled_dt;
  ++frame_count;
}

void Time::ResetSceneClock() {
  time = 0.f;
  unscaled_time = 0.f;
}

void Time::ResetAll() {
  delta_time = unscaled_delta_time = 0.f;
  fixed_delta_time = 0.02f;
  time_scale = 1.f;
  maximum_delta_time = 0.25f;
  time = unscaled_time = 0.f;
  realtime_since_startup = 0.;
  frame_count = 0;
  in_fixed_step = false;
}

}  // namespace engine
