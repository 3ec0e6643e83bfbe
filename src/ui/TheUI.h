#pragma once
// The top-level controller of the gameplay interface, on the root of the UI
// canvas: pausing by key or button, the pause and game-over menus, whether a
// panel keeps the player from the world, conversions between screen, world
// and canvas points, UI ray queries for the input code, and the tint colours
// of item slots. One per scene, reachable through Get().

#include <vector>

#include "engine/content/Reflect.h"
#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class Button;
class Canvas;
class GameObject;
class RectTransform;
struct UIRaycastHit;
}  // namespace engine

namespace Kestrin {

class UISlotPanel;

class TheUI : public engine::Component {
  KESTRIN_REFLECT(TheUI)

 public:
  // Spoilage tints of item slots.
  static constexpr engine::Color kDefaultRed{0.85f, 0.12f, 0.08f, 0.45f};
  static constexpr engine::Color kDefaultYellow{0.95f, 0.78f, 0.1f, 0.4f};

  engine::Ref<UISlotPanel> pause_panel;      // shown while the player has paused the game
  engine::Ref<UISlotPanel> game_over_panel;  // shown once the game is over
  engine::Ref<engine::Button> pause_button;  // calls OnClickPause
  engine::AudioClip* ui_sound = nullptr;     // click sound
  engine::Color filter_red = kDefaultRed;
  engine::Color filter_yellow = kDefaultYellow;

  engine::Canvas* canvas = nullptr;        // found at creation, on this object or above
  engine::RectTransform* rect = nullptr;   // this object's rectangle, when it has one

  template <class V>
  void Fields(V& v) {
    v("pause_panel", pause_panel);
    v("game_over_panel", game_over_panel);
    v("pause_button", pause_button);
    v("ui_sound", ui_sound);
    v("filter_red", filter_red);
    v("filter_yellow", filter_yellow);
  }

  static TheUI* Get() { return instance_; }

  // Pauses, or unpauses when the player had paused, with the click sound.
  void OnClickPause();
  // The game runs (not stopped behind the main menu, not over): the pause key works.
  bool CanPause() const;
  // Every HUD drops its selections, then the game-over menu shows.
  void ShowGameOver();

  // A storage or reading panel, or the pause or game-over menu, is open:
  // the pointer does not reach the world.
  bool IsBlockingPanelOpened() const;
  // The pause or game-over menu covers the screen.
  bool IsFullPanelOpened() const { return IsMenuOpened(); }
  bool IsMenuOpened() const;

  // A screen point (pixels, bottom-left origin) as a point of the canvas
  // (canvas units from its centre), or of another rectangle.
  engine::Vec2 ScreenPointToCanvasPos(engine::Vec2 pos) const;
  engine::Vec2 ScreenPointToCanvasPos(engine::Vec2 pos, const engine::RectTransform* local_rect) const;
  // A point of the game world, seen through the game camera, as a canvas point.
  engine::Vec2 WorldToCanvasPos(const engine::Vec3& world) const;

  // Every UI element under a screen point that takes the pointer, topmost first.
  static std::vector<engine::UIRaycastHit> RaycastAllUI(engine::Vec2 mouse_pos);
  // Of those, the nearest one's object; none without any.
  static engine::GameObject* RaycastUI(engine::Vec2 mouse_pos);
  // At least one element (or the debug inspector) under the point.
  static bool IsMouseOverUI(engine::Vec2 mouse_pos);

  // The tints of the current UI, or the defaults without one.
  static engine::Color FilterRed();
  static engine::Color FilterYellow();
  // ScreenPointToCanvasPos of the current UI; without one, screen pixels,
  // so that points converted the same way stay comparable.
  static engine::Vec2 ToCanvas(engine::Vec2 screen);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void TogglePause();

  static inline TheUI* instance_ = nullptr;
};

}  // namespace Kestrin
