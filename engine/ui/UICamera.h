#pragma once
// What the UI needs to know of the game camera: world-space canvases are
// drawn and hit through the main camera (Camera::main()), and world points
// are converted to canvas points with it. Without a camera world-space
// canvases are skipped.

#include "engine/core/Math.h"

namespace engine {

struct CameraView {
  Mat4 view_projection{1.f};  // world -> clip space (OpenGL conventions)
  Vec3 position{0.f};
};

class UICamera {
 public:
  static bool Get(CameraView& view);
  // World point -> screen pixels (bottom-left origin, Input::screen_size());
  // false when the point is behind the camera.
  static bool WorldToScreen(const Vec3& world, Vec2& screen);
  // The ray from the camera through a screen point.
  static bool ScreenRay(Vec2 screen, Vec3& origin, Vec3& direction);
};

}  // namespace engine
