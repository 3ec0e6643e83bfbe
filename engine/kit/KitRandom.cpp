/*
 * Provides repeatable randomness in two forms. KitRandom is a stream whose draws each advance its
 * state, so the order of calls matters; the noise and hash functions keep no state and depend only
 * on position and seed. Both of those rest on Lattice, which hashes whole-number cells.
 */
#include "engine/kit/KitRandom.h"

#include <cmath>

namespace engine::kit {

namespace {
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

uint32_t Lattice(int x, int y, int z, uint32_t seed) {
  return Mix(static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^
             static_cast<uint32_t>(z) * 0xCB1AB31Fu ^ Mix(seed));
}

float LatticeValue(int x, int y, int z, uint32_t seed) {
  // Keeps the top 24 bits, which a float holds exactly, and maps them from -1 to just under 1.
  return static_cast<float>(Lattice(x, y, z, seed) >> 8) * (2.f / 16777216.f) - 1.f;
}

// Its slope is 0 at both ends, so the noise shows no creases where cells meet.
float Smooth(float t) { return t * t * (3.f - 2.f * t); }
}  // namespace

uint32_t KitRandom::Next() {
  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

int KitRandom::Range(int lo, int hi_exclusive) {
  // An empty range returns lo without using a draw, and keeps the modulo below from dividing by
  // zero.
  if (hi_exclusive <= lo) return lo;
  return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi_exclusive - lo));
}

Vec3 KitRandom::OnSphere() {
  // Equal slices of height on a sphere have equal area, so an even height and an even angle spread
  // the points evenly.
  const float z = Range(-1.f, 1.f);
  const float a = Range(0.f, 6.2831853f);
  const float r = std::sqrt(std::max(0.f, 1.f - z * z));
  return {r * std::cos(a), z, r * std::sin(a)};
}

float Noise3(const Vec3& p, uint32_t seed) {
  // floor, not a plain cast, keeps negative positions continuous: -0.3 falls in cell -1 with
  // fraction 0.7.
  const int x0 = static_cast<int>(std::floor(p.x)), y0 = static_cast<int>(std::floor(p.y)),
            z0 = static_cast<int>(std::floor(p.z));
  const float fx = Smooth(p.x - static_cast<float>(x0)), fy = Smooth(p.y - static_cast<float>(y0)),
              fz = Smooth(p.z - static_cast<float>(z0));
  float c[2][2];
  for (int dy = 0; dy < 2; ++dy)
    for (int dz = 0; dz < 2; ++dz) {
      const float a = LatticeValue(x0, y0 + dy, z0 + dz, seed);
      const float b = LatticeValue(x0 + 1, y0 + dy, z0 + dz, seed);
      c[dy][dz] = a + (b - a) * fx;
    }
  const float e = c[0][0] + (c[1][0] - c[0][0]) * fy;
  const float f = c[0][1] + (c[1][1] - c[0][1]) * fy;
  return e + (f - e) * fz;
}

// The weights add up to 1, so the sum stays within -1..1.
float Fbm3(const Vec3& p, uint32_t seed) { return Noise3(p, seed) * 0.67f + Noise3(p * 2.1f, seed + 17u) * 0.33f; }

float Hash01(const Vec3& p, uint32_t seed) {
  const auto q = [](float v) { return static_cast<int>(std::lround(v * 997.f)); };
  return static_cast<float>(Lattice(q(p.x), q(p.y), q(p.z), seed) >> 8) * (1.f / 16777216.f);
}

}  // namespace engine::kit
