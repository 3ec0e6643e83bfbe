#pragma once
// A view of the scene. It looks along its object's forward (+z) axis with
// +y up. Screen points are in pixels from the lower-left corner of the
// screen (see engine/platform/Screen.h); viewport points run 0..1 over the
// camera's own rectangle. A point's z is its distance in front of the
// camera, along the view axis.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Ray.h"
#include "engine/render/Rect.h"
#include "engine/scene/Component.h"

namespace engine {

enum class ClearFlags { SolidColor = 2, Depth = 3, Nothing = 4 };
KESTRIN_ENUM_NAMES(ClearFlags, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4})

class Camera : public Component {
  KESTRIN_REFLECT(Camera)

 public:
  float field_of_view = 60.f;  // vertical, degrees
  float near_clip_plane = 0.3f;
  float far_clip_plane = 1000.f;
  bool orthographic = false;
  float orthographic_size = 5.f;  // half the view's height, in world units
  ClearFlags clear_flags = ClearFlags::SolidColor;
  Color background_color{0.53f, 0.70f, 0.86f, 1.f};
  Vec4 rect{0.f, 0.f, 1.f, 1.f};  // x, y, width, height of the viewport, 0..1 of the screen
  float depth = 0.f;              // cameras draw in increasing depth
  int culling_mask = -1;          // bit per layer

  template <class V>
  void Fields(V& v) {
    v("field_of_view", field_of_view);
    v("near_clip_plane", near_clip_plane);
    v("far_clip_plane", far_clip_plane);
    v("orthographic", orthographic);
    v("orthographic_size", orthographic_size);
    v("clear_flags", clear_flags);
    v("background_color", background_color);
    v("rect", rect);
    v("depth", depth);
    v("culling_mask", culling_mask);
  }

  // The enabled camera of the current scene with the lowest depth (the
  // first enabled on a tie), or null.
  static Camera* main();
  // Enabled cameras of the current scene in drawing order.
  static std::vector<Camera*> GetAllCameras();

  // On the screen, or on a target of another size.
  // Whole pixels.
  Rect pixel_rect() const;
  Rect PixelRectFor(int target_width, int target_height) const;
  int pixel_width() const;
  int pixel_height() const;
  float aspect() const;

  Mat4 world_to_camera_matrix() const;  // the view matrix
  Mat4 ProjectionMatrix(float aspect) const;
  Mat4 projection_matrix() const { return ProjectionMatrix(aspect()); }

  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // z is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  // From the near plane through the point.
  Ray ScreenPointToRay(const Vec2& screen) const;
  Ray ViewportPointToRay(const Vec2& viewport) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  Vec3 ScreenToViewport(const Vec2& screen) const;
  Scene* registered_in_ = nullptr;
};

}  // namespace engine
