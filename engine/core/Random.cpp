/*
 * Produces its draws from one shared 128-bit state, seeded from the clock until InitState or
 * SetState replaces it. Each call to NextUInt advances that state, so a repeated sequence needs
 * the same seed and the same order of draws.
 */
#include "engine/core/Random.h"

#include <chrono>

namespace engine {

namespace {
Random::State SeedState(uint32_t seed) {
  // Mersenne-Twister style initialisation spreads a small seed over 128 bits.
  Random::State st{};
  st.s[0] = seed;
  st.s[1] = st.s[0] * 1812433253u + 1u;
  st.s[2] = st.s[1] * 1812433253u + 1u;
  st.s[3] = st.s[2] * 1812433253u + 1u;
  // From an all-zero state xorshift yields nothing but zeros.
  if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
  return st;
}
}  // namespace

Random::State Random::state_ = SeedState(static_cast<uint32_t>(
    std::chrono::steady_clock::now().time_since_epoch().count()));

void Random::InitState(int32_t seed) { state_ = SeedState(static_cast<uint32_t>(seed)); }
Random::State Random::GetState() { return state_; }
void Random::SetState(const State& state) { state_ = state; }

uint32_t Random::NextUInt() {
  // xorshift128
  uint32_t t = state_.s[0];
  t ^= t << 11;
  t ^= t >> 8;
  state_.s[0] = state_.s[1];
  state_.s[1] = state_.s[2];
  state_.s[2] = state_.s[3];
  state_.s[3] = state_.s[3] ^ (state_.s[3] >> 19) ^ t;
  return state_.s[3];
}

int Random::Range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  // Widened first, as max - min can overflow int. Range(3, 7) has span 4, so it gives 3 to 6.
  uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max_exclusive) - min);
  return static_cast<int>(static_cast<int64_t>(min) + NextUInt() % span);
}

// The 23 bits kept fit a float exactly, so both 0 and 1 can come out.
float Random::Value() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu); }

float Random::Range(float min, float max_inclusive) {
  return min + (max_inclusive - min) * Value();
}

}  // namespace engine
