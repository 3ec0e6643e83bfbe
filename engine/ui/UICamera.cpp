/*
 * Converts between world points and screen pixels through the main camera. Both directions fetch
 * the matrices anew with Get and return false without a camera, leaving their outputs unwritten.
 */
#include "engine/ui/UICamera.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"

namespace engine {

bool UICamera::Get(CameraView& view) {
  const Camera* cam = Camera::main();
  if (!cam) return false;
  view.view_projection = cam->projection_matrix() * cam->world_to_camera_matrix();
  view.position = cam->transform()->position();
  return true;
}

bool UICamera::WorldToScreen(const Vec3& world, Vec2& screen) {
  CameraView v;
  if (!Get(v)) return false;
  Vec4 clip = v.view_projection * Vec4(world, 1.f);
  // Rejects points behind or level with the camera before the divide, which would mirror them or
  // blow up.
  if (clip.w <= 1e-6f) return false;
  Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
  screen = (ndc * 0.5f + 0.5f) * Input::screen_size();
  return true;
}

bool UICamera::ScreenRay(Vec2 screen, Vec3& origin, Vec3& direction) {
  CameraView v;
  if (!Get(v)) return false;
  const Vec2 size = Input::screen_size();
  const Vec2 ndc = screen / size * 2.f - 1.f;
  const Mat4 inv = glm::inverse(v.view_projection);
  // Depths -1 and 1 are the near and far planes; unprojecting both gives two points on the ray.
  Vec4 n = inv * Vec4(ndc, -1.f, 1.f);
  Vec4 f = inv * Vec4(ndc, 1.f, 1.f);
  if (std::abs(n.w) < 1e-12f || std::abs(f.w) < 1e-12f) return false;
  Vec3 nearp = Vec3(n) / n.w;
  Vec3 farp = Vec3(f) / f.w;
  Vec3 d = farp - nearp;
  float len = glm::length(d);
  if (len < 1e-12f) return false;
  direction = d / len;
  // Perspective rays pass through the camera: measure distances from it.
  const Vec3 off = nearp - v.position;
  // With a unit direction, the cross product's length is the camera's distance from the ray.
  // Orthographic rays generally miss the camera and start on the near plane.
  const bool through_camera = glm::length(glm::cross(direction, off)) < 1e-4f * std::max(1.f, glm::length(off));
  origin = through_camera ? v.position : nearp;
  return true;
}

}  // namespace engine
