#pragma once
// Saved vectors and rotations: plain floats, so the save holds no engine
// types, converting to and from the engine's on either side.

#include <string>

#include "engine/core/Math.h"

namespace Kestrin {

struct Vector3Data {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;

  Vector3Data() = default;
  Vector3Data(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  Vector3Data(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {}  // NOLINT: converts like the engine type
  operator engine::Vec3() const { return engine::Vec3(x, y, z); }

  std::string ToString() const;  // "[x, y, z]"

  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
    v("z", z);
  }
};

struct QuaternionData {
  float x = 0.f;
  float y = 0.f;
  float z = 0.f;
  float w = 1.f;

  QuaternionData() = default;
  QuaternionData(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  QuaternionData(const engine::Quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {}  // NOLINT
  operator engine::Quat() const { return engine::Quat(w, x, y, z); }

  std::string ToString() const;  // "[x, y, z, w]"

  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
    v("z", z);
    v("w", w);
  }
};

}  // namespace Kestrin
