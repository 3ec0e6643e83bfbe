#pragma once
// The one shared pseudo-random generator. Every random draw of the game goes
// through it, so seeding reproduces uids and generated worlds.

#include <cstdint>

namespace engine {

class Random {
 public:
  struct State {
    uint32_t s[4];
  };

  static void InitState(int32_t seed);
  static State GetState();
  static void SetState(const State& state);

  static int Range(int min, int max_exclusive);          // min when the range is empty
  static float Range(float min, float max_inclusive);
  static float Value();                                   // 0..1 inclusive
  static uint32_t NextUInt();

 private:
  static State state_;
};

}  // namespace engine
