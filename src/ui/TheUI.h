#pragma once
// The top-level controller of the gameplay interface, on the root of the UI
// canvas: conversions between screen, world and canvas points, and the tint
// colours of item slots. One per scene, reachable through Get().

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace Kestrin {

class TheUI : public engine::Component {
  KESTRIN_REFLECT(TheUI)

 public:
  // Spoilage tints of item slots.
  static constexpr engine::Color kDefaultRed{0.85f, 0.12f, 0.08f, 0.45f};
  static constexpr engine::Color kDefaultYellow{0.95f, 0.78f, 0.1f, 0.4f};
  engine::Color filter_red = kDefaultRed;
  engine::Color filter_yellow = kDefaultYellow;

  engine::Canvas* canvas = nullptr;        // found at creation, on this object or above
  engine::RectTransform* rect = nullptr;   // this object's rectangle, when it has one

  template <class V>
  void Fields(V& v) {
    v("filter_red", filter_red);
    v("filter_yellow", filter_yellow);
  }

  static TheUI* Get() { return instance_; }

  // A screen point (pixels, bottom-left origin) as a point of the canvas
  // (canvas units from its centre), or of another rectangle.
  engine::Vec2 ScreenPointToCanvasPos(engine::Vec2 pos) const;
  engine::Vec2 ScreenPointToCanvasPos(engine::Vec2 pos, const engine::RectTransform* local_rect) const;
  // A point of the game world, seen through the game camera, as a canvas point.
  engine::Vec2 WorldToCanvasPos(const engine::Vec3& world) const;

  // The tints of the current UI, or the defaults without one.
  static engine::Color FilterRed();
  static engine::Color FilterYellow();
  // ScreenPointToCanvasPos of the current UI; without one, screen pixels,
  // so that points converted the same way stay comparable.
  static engine::Vec2 ToCanvas(engine::Vec2 screen);

  void Awake() override;
  void OnDestroy() override;

 private:
  static inline TheUI* instance_ = nullptr;
};

}  // namespace Kestrin
