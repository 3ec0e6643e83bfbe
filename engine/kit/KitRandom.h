#pragma once
// Seeded randomness of the model kit. Generators draw from their own seed,
// never from the game's shared generator, so loading content changes no
// game draw and the same seed always gives the same model.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine::kit {

class KitRandom {
 public:
  explicit KitRandom(uint32_t seed) : state_(seed * 0x9E3779B9u + 0x7F4A7C15u) {}

  uint32_t Next();
  float Value() { return static_cast<float>(Next() >> 8) * (1.f / 16777216.f); }  // 0..1
  float Range(float lo, float hi) { return lo + (hi - lo) * Value(); }
  int Range(int lo, int hi_exclusive);
  // A random unit vector on the sphere.
  Vec3 OnSphere();

 private:
  uint64_t state_;
};

// Smooth value noise in -1..1 over space, the same for the same seed.
float Noise3(const Vec3& p, uint32_t seed);
// Two octaves of it, for shapes that are lumpy at two scales.
float Fbm3(const Vec3& p, uint32_t seed);
// A hash of a position to 0..1: per-face variation that does not depend on
// the order the faces were made in.
float Hash01(const Vec3& p, uint32_t seed);

}  // namespace engine::kit
