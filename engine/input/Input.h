#pragma once
// The per-frame input snapshot. The main loop calls BeginFrame() once per
// frame (it rolls the pressed/released flags and per-frame deltas), then
// feeds every SDL event of the frame to HandleEvent(); tests and the
// autoplay bot use the Inject* calls instead, between BeginFrame and the
// scene step. Gameplay reads the static getters during the frame.
//
// Screen positions are pixels with the origin at the bottom-left corner and
// y up, so that drags and stick deflections read "x right, y up".

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

union SDL_Event;

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int finger_id = 0;          // small id, stable while the finger is down
  Vec2 position{0.f};         // pixels, bottom-left origin
  Vec2 delta_position{0.f};   // moved since the previous frame
  Vec2 start_position{0.f};
  TouchPhase phase = TouchPhase::Began;
};

// SDL's game controller layout, in SDL's order.
enum class GamepadButton {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight, Count
};
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };

class Input {
 public:
  static constexpr int kMouseButtons = 3;  // 0 left, 1 right, 2 middle
  static constexpr int kMaxGamepads = 4;

  // ---- frame driving ----
  static void BeginFrame();
  // Feeds one SDL event; events the snapshot does not use are ignored.
  static void HandleEvent(const SDL_Event& event);
  // Everything released and cleared (tests, scene resets).
  static void Reset();
  // Counts BeginFrame calls: lets per-frame readers act once per input frame.
  static uint64_t frame();

  // ---- screen ----
  static Vec2 screen_size();
  static void SetScreenSize(Vec2 size);  // also follows SDL window resize events

  // ---- keyboard ----
  static bool GetKey(KeyCode code);      // held
  static bool GetKeyDown(KeyCode code);  // went down this frame
  static bool GetKeyUp(KeyCode code);    // went up this frame
  // By key name ("space", "left shift", "1"); false for unknown names.
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool AnyKey();
  static bool AnyKeyDown();

  // ---- mouse (or the primary touch, see simulate_mouse_with_touches) ----
  static Vec2 mouse_position();
  static Vec2 mouse_delta();         // pixels moved this frame (also while the cursor is locked)
  static Vec2 mouse_scroll_delta();  // wheel steps this frame; y > 0 is away from the user
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool mouse_present();       // a real mouse (or pointer injection) was seen

  // Named axes: "Mouse X" and "Mouse Y" (mouse delta x mouse_sensitivity, y up),
  // "Mouse ScrollWheel", "Horizontal" and "Vertical" (A/D, W/S and the arrows
  // plus the left stick of gamepad 0, -1..1). 0 for unknown names.
  static float GetAxis(std::string_view name);
  static inline float mouse_sensitivity = 0.1f;

  static bool cursor_locked();
  static bool cursor_visible();
  // Applied to SDL (relative mouse mode, cursor shown) when its video is up.
  static void SetCursorLocked(bool locked);
  static void SetCursorVisible(bool visible);

  // ---- touches ----
  static int touch_count();
  static const Touch& GetTouch(int index);  // index < touch_count()
  static const std::vector<Touch>& touches();
  // The first finger down also drives the mouse position and button 0, so
  // that pointer code works unchanged on touch screens.
  static inline bool simulate_mouse_with_touches = true;

  // ---- gamepads ----
  static bool IsGamepadConnected(int pad);
  static float GetGamepadAxis(int pad, GamepadAxis axis);  // sticks -1..1 (y up), triggers 0..1
  static bool GetGamepadButton(int pad, GamepadButton button);
  static bool GetGamepadButtonDown(int pad, GamepadButton button);
  static bool GetGamepadButtonUp(int pad, GamepadButton button);
  static inline float gamepad_dead_zone = 0.15f;
  // A button went down or a stick or trigger left its dead zone this frame.
  static bool IsGamepadActive(int pad);
  // A key went down, or the mouse, wheel or a finger moved or pressed, this frame.
  static bool IsKeyboardOrPointerActive();
  // The mouse, wheel or a finger moved or pressed this frame.
  static bool IsPointerActive();
  // Starts SDL's game-controller support and opens the pads already plugged
  // in; pads plugged in or out later arrive as events. False, with the
  // reason, when SDL cannot start it.
  static bool OpenGamepads(std::string* error = nullptr);
  static void CloseGamepads();

  // ---- text typed this frame (UTF-8), for text fields ----
  static const std::string& input_string();
  // Text entry on: SDL sends typed text (and a phone shows its keyboard).
  // While it is on, GetKey and its kin answer false for every key, so that
  // typing does not play the game; the text field reads its editing keys
  // (backspace, return, escape) through GetTextKeyDown.
  static void StartTextInput();
  static void StopTextInput();
  static bool IsTextInputActive();
  static bool GetTextKeyDown(KeyCode code);
  // The key's press of this frame is used up: nobody else sees it go down.
  static void ConsumeKeyDown(KeyCode code);

  // ---- injection (tests, autoplay bot) ----
  static void InjectKeyDown(KeyCode code);
  static void InjectKeyUp(KeyCode code);
  static void InjectKey(KeyCode code, bool down);
  static void InjectPointerMove(Vec2 position);
  static void InjectPointerDelta(Vec2 delta);  // motion without moving (locked cursor)
  static void InjectMouseButton(int button, bool down);
  static void InjectWheel(Vec2 steps);
  // Began adds the finger (ignored when already down), Moved/Stationary
  // update it, Ended/Canceled end it (it is listed for this frame, then gone).
  static void InjectTouch(int finger_id, TouchPhase phase, Vec2 position);
  static void InjectGamepadConnected(int pad, bool connected);
  static void InjectGamepadAxis(int pad, GamepadAxis axis, float value);
  static void InjectGamepadButton(int pad, GamepadButton button, bool down);
  static void InjectText(std::string_view utf8);
};

}  // namespace engine
