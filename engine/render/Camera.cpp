/*
 * Computes a camera's matrices, its pixel rectangle and the conversions between screen, viewport
 * and world points. Screen conversions go through the viewport ones, and those rest on the same
 * view and projection matrices, so a change to either matrix moves picking and drawing together.
 * While enabled, a camera is listed in its scene's RenderWorld, and the static lookups read that
 * list.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/content/Serialize.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/SceneManager.h"

namespace engine {

KESTRIN_REFLECT_IMPL(Camera)


std::vector<Camera*> Camera::GetAllCameras() {
  // The list is copied before sorting, so the world keeps its own order; the stable sort leaves
  // cameras of equal depth in that order.
  RenderWorld* w = RenderWorld::Current();
  if (!w) return {};
  std::vector<Camera*> out = w->cameras();
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  RenderWorld* w = RenderWorld::Current();
  if (!w) return nullptr;
  Camera* best = nullptr;
  for (Camera* c : w->cameras())
    if (!best || c->depth < best->depth) best = c;
  return best;
}

// Both edges are rounded, not the width. On a target 101 wide, halves at 0 and 0.5 meet at
// round(50.5) = 51 and come out 51 and 50 wide.
Rect Camera::PixelRectFor(int target_width, int target_height) const {
  const float w = static_cast<float>(target_width), h = static_cast<float>(target_height);
  // Whole pixels, so that cameras sharing an edge neither overlap nor leave a gap.
  auto px = [](float v, float size) { return std::round(std::clamp(v, 0.f, 1.f) * size); };
  float x0 = px(rect.x, w), y0 = px(rect.y, h), x1 = px(rect.x + rect.z, w), y1 = px(rect.y + rect.w, h);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

Rect Camera::pixel_rect() const { return PixelRectFor(Screen::width(), Screen::height()); }
int Camera::pixel_width() const { return static_cast<int>(pixel_rect().width); }
int Camera::pixel_height() const { return static_cast<int>(pixel_rect().height); }

float Camera::aspect() const {
  Rect r = pixel_rect();
  return r.height > 0.f ? r.width / r.height : 1.f;
}

// Built from position and rotation alone, so a scaled object does not stretch the view.
Mat4 Camera::world_to_camera_matrix() const {
  const Transform* t = transform();
  Mat4 pose = glm::translate(Mat4(1.f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspect_ratio) const {
  // Near stays above zero and far above near, or the matrix would divide by zero.
  float n = std::max(near_clip_plane, 1e-4f);
  float f = std::max(far_clip_plane, n + 1e-3f);
  float a = aspect_ratio > 0.f ? aspect_ratio : 1.f;
  if (orthographic) {
    float h = orthographic_size;
    return glm::orthoLH_NO(-h * a, h * a, -h, h, n, f);
  }
  float fov = std::clamp(field_of_view, 0.01f, 179.f) * kDeg2Rad;
  return glm::perspectiveLH_NO(fov, a, n, f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec4 clip = projection_matrix() * world_to_camera_matrix() * Vec4(world, 1.f);
  float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  Vec3 ndc = Vec3(clip) / w;
  // Not the clip depth: this is the distance along the view axis, negative behind the camera, and
  // it is what ViewportToWorldPoint takes back.
  float z = glm::dot(world - transform()->position(), transform()->forward());
  return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  Rect r = pixel_rect();
  return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewport(const Vec2& screen) const {
  Rect r = pixel_rect();
  return {r.width > 0.f ? (screen.x - r.x) / r.width : 0.f, r.height > 0.f ? (screen.y - r.y) / r.height : 0.f, 0.f};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  Ray ray = ViewportPointToRay(Vec2(viewport));
  // The ray leaves the near plane; walk to the requested distance along the view axis.
  float along = glm::dot(ray.direction, transform()->forward());
  Vec3 near_point = ray.origin;
  // With near at 0.3 and a requested z of 10, a ray down the middle walks 9.7 from its origin.
  float near_z = glm::dot(near_point - transform()->position(), transform()->forward());
  if (std::abs(along) < 1e-6f) return near_point;
  return near_point + ray.direction * ((viewport.z - near_z) / along);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  Vec3 v = ScreenToViewport(Vec2(screen));
  return ViewportToWorldPoint({v.x, v.y, screen.z});
}

Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
  // Unprojecting one point on the near plane and one on the far plane serves perspective and
  // orthographic views alike.
  Mat4 inv = glm::inverse(projection_matrix() * world_to_camera_matrix());
  Vec2 ndc = viewport * 2.f - 1.f;
  Vec4 a = inv * Vec4(ndc, -1.f, 1.f);
  Vec4 b = inv * Vec4(ndc, 1.f, 1.f);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  return Ray(pa, pb - pa);
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const { return ViewportPointToRay(Vec2(ScreenToViewport(screen))); }

void Camera::OnEnable() {
  if (RenderWorld* w = RenderWorld::Of(scene())) {
    w->AddTo(w->cameras_, static_cast<Camera*>(this));
    registered_in_ = scene();
  }
}

void Camera::OnDisable() {
  // Leaves the world it joined, through the remembered scene, whatever scene() returns by now.
  if (RenderWorld* w = RenderWorld::Of(registered_in_)) w->RemoveFrom(w->cameras_, static_cast<Camera*>(this));
  registered_in_ = nullptr;
}

}  // namespace engine
