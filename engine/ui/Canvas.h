#pragma once
// The root of a UI tree. A screen overlay canvas covers the screen and is
// scaled from a reference resolution; a world-space canvas is a rectangle of
// `size` canvas units lying in the plane of its object (x right, y up,
// facing its forward), placed and scaled by its Transform. Conversions
// between screen, canvas and world positions live here.

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

class CanvasGroup;
class Graphic;

enum class CanvasRenderMode { ScreenOverlay = 0, WorldSpace = 2 };
KESTRIN_ENUM_NAMES(CanvasRenderMode, {"ScreenOverlay", 0}, {"WorldSpace", 2})

enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
KESTRIN_ENUM_NAMES(CanvasScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1})

// One drawable element of a canvas, in drawing order, with everything the
// canvas groups above it decide.
struct UIElement {
  Graphic* graphic = nullptr;
  Affine2 map;    // rect -> canvas coordinates
  UIRect rect;    // relative to the pivot
  float alpha = 1.f;
  bool interactable = true;
  bool blocks_raycasts = true;
};

class Canvas : public Component {
  KESTRIN_REFLECT(Canvas)

 public:
  CanvasRenderMode render_mode = CanvasRenderMode::ScreenOverlay;
  CanvasScaleMode scale_mode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 reference_resolution{1280.f, 720.f};
  float match_width_or_height = 0.5f;  // 0 follows the width, 1 the height
  float scale_factor = 1.f;            // pixels per unit with ConstantPixelSize
  // With ScaleWithScreenSize, a unit is never smaller than this many dp
  // (1/160 inch) on a screen of known density: small dense screens (phones)
  // get larger controls. 0: the screen size alone decides.
  float min_dp_per_unit = 0.f;
  Vec2 size{100.f, 100.f};             // world-space canvases, in canvas units
  int sorting_order = 0;               // higher draws above and is hit first

  template <class V>
  void Fields(V& v) {
    v("render_mode", render_mode);
    v("scale_mode", scale_mode);
    v("reference_resolution", reference_resolution);
    v("match_width_or_height", match_width_or_height);
    v("scale_factor", scale_factor);
    v("min_dp_per_unit", min_dp_per_unit);
    v("size", size);
    v("sorting_order", sorting_order);
  }

  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;

  bool is_world_space() const { return render_mode == CanvasRenderMode::WorldSpace; }
  // Pixels per canvas unit of a screen overlay canvas.
  float GetScaleFactor() const;
  // The canvas rectangle in canvas coordinates (centred on 0).
  UIRect GetRect() const;

  // Screen pixels (bottom-left origin) <-> canvas coordinates. World-space
  // canvases need the camera (UICamera); false when it cannot see the point.
  bool ScreenToCanvas(Vec2 screen, Vec2& canvas_point) const;
  bool CanvasToScreen(Vec2 canvas_point, Vec2& screen) const;
  // Where a canvas point is in the world: a point of the canvas plane, or
  // for overlay canvases the screen pixel as (x, y, 0).
  Vec3 CanvasToWorld(Vec2 canvas_point) const;
  // A point of the game world seen through the camera, as a canvas point.
  bool WorldToCanvas(Vec3 world, Vec2& canvas_point) const;
  // A ray from the camera through a screen point meets the canvas plane at
  // `distance`; false when it does not (or for overlay canvases).
  bool RaycastPlane(Vec2 screen, Vec2& canvas_point, float& distance) const;

  // Every element to draw, in drawing order (later ones on top).
  void CollectElements(std::vector<UIElement>& out) const;

  // Enabled canvases of the running scenes, in the order they were enabled.
  static const std::vector<Canvas*>& GetAll() { return enabled_; }

 private:
  static inline std::vector<Canvas*> enabled_;
};

}  // namespace engine
