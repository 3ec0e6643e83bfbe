/*
 * Keeps the state of keyboard, mouse, touches and gamepads for one frame at a time and answers the
 * game's queries from it. BeginFrame drops the previous frame's edges and deltas, HandleEvent then
 * turns SDL events into state changes, and the getters read the result. Many events pass through
 * the same Inject methods that callers can use directly, so injected and real input follow the
 * same rules. Everything lives in the single State behind S(). Positions are in pixels with y
 * growing upwards, the reverse of SDL's window coordinates.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace engine {

namespace {

// kHeld lasts until release; kDown and kUp last until the next BeginFrame. A tap that starts and
// ends within one frame leaves kDown and kUp set without kHeld, so it is still noticed.
enum : uint8_t { kHeld = 1, kDown = 2, kUp = 4 };

// One gamepad slot. controller is an open SDL handle that must be closed before the slot is
// overwritten; it stays null for a pad that exists only through injection.
struct PadState {
  bool connected = false;
  SDL_JoystickID instance = -1;
  SDL_GameController* controller = nullptr;
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
  std::array<uint8_t, static_cast<size_t>(GamepadButton::Count)> buttons{};
  bool active = false;  // this frame
};

struct State {
  Vec2 screen{1280.f, 720.f};
  std::array<uint8_t, kKeyCodeCount> keys{};
  bool any_down = false;

  Vec2 mouse{0.f};
  Vec2 mouse_delta{0.f};
  Vec2 wheel{0.f};
  std::array<uint8_t, Input::kMouseButtons> buttons{};
  bool mouse_present = false;
  bool cursor_locked = false;
  bool cursor_visible = true;

  std::vector<Touch> touches;
  int primary_finger = -1;                 // finger that drives the simulated mouse
  std::map<SDL_FingerID, int> sdl_fingers;  // SDL finger -> our small id

  std::array<PadState, Input::kMaxGamepads> pads{};
  bool pointer_active = false;  // this frame
  std::string text;                      // typed this frame
  bool text_input = false;
  uint64_t frame = 0;
};

State& S() {
  static State s;
  return s;
}

// Pressing something already held sets no second kDown.
void Press(uint8_t& f) {
  if (!(f & kHeld)) f |= kHeld | kDown;
}

// Only crossing the dead zone from inside counts as activity. With a dead zone of 0.2, going from
// 0.1 to 0.3 does, but from 0.3 to 0.9 does not, so a stick resting off centre does not keep the
// pad active.
void SetPadAxis(PadState& p, int a, float v) {
  const bool was_out = std::fabs(p.axes[static_cast<size_t>(a)]) >= Input::gamepad_dead_zone;
  p.axes[static_cast<size_t>(a)] = v;
  if (!was_out && std::fabs(v) >= Input::gamepad_dead_zone) p.active = true;
}

// A release without a press before it is ignored, so no kUp appears for something that was never
// down.
void Release(uint8_t& f) {
  if (f & kHeld) {
    f &= static_cast<uint8_t>(~kHeld);
    f |= kUp;
  }
}

void PressPadButton(PadState& p, int b, bool down) {
  uint8_t& f = p.buttons[static_cast<size_t>(b)];
  if (down) {
    if (!(f & kHeld)) p.active = true;
    Press(f);
  } else {
    Release(f);
  }
}

// Code 0 and codes outside the table give -1, which callers treat as a key that is not pressed.
int KeyIndex(KeyCode code) {
  int i = static_cast<int>(code);
  return i > 0 && i < kKeyCodeCount ? i : -1;
}

uint8_t RawKeyFlags(KeyCode code) {
  int i = KeyIndex(code);
  return i < 0 ? 0 : S().keys[static_cast<size_t>(i)];
}

// Keys typed into a text field are not the game's keys.
uint8_t KeyFlags(KeyCode code) { return S().text_input ? 0 : RawKeyFlags(code); }

uint8_t ButtonFlags(int button) {
  return button >= 0 && button < Input::kMouseButtons ? S().buttons[static_cast<size_t>(button)] : 0;
}

// Finished touches stay listed until the next BeginFrame. Skipping them lets the same finger id
// begin again within that frame.
Touch* FindTouch(int finger_id) {
  for (Touch& t : S().touches)
    if (t.finger_id == finger_id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
  return nullptr;
}

// Adds to the delta, so several moves in one frame sum to the whole distance.
void MoveMouseTo(Vec2 p) {
  S().mouse_delta += p - S().mouse;
  S().mouse = p;
}

PadState* Pad(int pad) { return pad >= 0 && pad < Input::kMaxGamepads ? &S().pads[static_cast<size_t>(pad)] : nullptr; }

PadState* PadByInstance(SDL_JoystickID id) {
  for (PadState& p : S().pads)
    if (p.connected && p.instance == id) return &p;
  return nullptr;
}

// Reuses the gaps: with ids 0 and 2 in use the next finger gets 1.
int LowestFreeFinger() {
  for (int id = 0;; ++id) {
    bool used = false;
    for (const auto& [sdl, ours] : S().sdl_fingers) used |= ours == id;
    if (!used) return id;
  }
}

// SDL gives finger positions as fractions measured from the top left, hence the flip of y.
Vec2 FingerPixels(float nx, float ny) { return {nx * S().screen.x, (1.f - ny) * S().screen.y}; }

float StickValue(Sint16 raw, bool flip) {
  // The raw range is lopsided: -32768 / 32767 falls just below -1 and is clamped.
  float v = std::clamp(static_cast<float>(raw) / 32767.f, -1.f, 1.f);
  return flip ? -v : v;
}

void OpenController(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  SDL_GameController* gc = SDL_GameControllerOpen(device_index);
  if (!gc) return;
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  // SDL counts opens of the same device, so this close only gives back the extra reference; the
  // slot's handle stays valid.
  if (PadByInstance(id)) {
    SDL_GameControllerClose(gc);
    return;
  }
  for (PadState& p : S().pads) {
    if (p.connected) continue;
    // A reused slot starts with no held buttons or axis values from an earlier pad.
    p = PadState{};
    p.connected = true;
    p.instance = id;
    p.controller = gc;
    return;
  }
  SDL_GameControllerClose(gc);  // more pads than slots
}

}  // namespace

// ---- frame driving ------------------------------------------------------------

void Input::BeginFrame() {
  // Has to run before the frame's events are handled; run after them, it would wipe the edges,
  // text and deltas they just set.
  State& s = S();
  ++s.frame;
  for (uint8_t& k : s.keys) k &= kHeld;
  for (uint8_t& b : s.buttons) b &= kHeld;
  for (PadState& p : s.pads) {
    for (uint8_t& b : p.buttons) b &= kHeld;
    p.active = false;
  }
  s.any_down = false;
  s.pointer_active = false;
  s.text.clear();
  s.mouse_delta = Vec2(0.f);
  s.wheel = Vec2(0.f);
  // Ended touches were visible for the frame in which they ended and go now. The rest count as
  // still until an event moves them.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.delta_position = Vec2(0.f);
  }
}

void Input::Reset() {
  State& s = S();
  // The handles are closed first because replacing the state below would lose the only pointers to
  // them.
  for (PadState& p : s.pads)
    if (p.controller) SDL_GameControllerClose(p.controller);
  Vec2 screen = s.screen;
  uint64_t frame = s.frame;
  // Goes through StopTextInput so that SDL's text input is switched off too, not just our flag.
  if (s.text_input) StopTextInput();
  s = State{};
  s.screen = screen;
  // The frame number goes on rising across a reset, so a frame remembered from before never comes
  // round again.
  s.frame = frame + 1;
}

void Input::HandleEvent(const SDL_Event& e) {
  State& s = S();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Key repeats from the system are dropped; holding a key gives one kDown.
      if (e.key.repeat) break;
      KeyCode code = KeyCodeFromSdl(e.key.keysym.sym);
      if (code != KeyCode::None) InjectKey(code, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches drive the pointer themselves
      s.mouse_present = true;
      // On a screen 720 high, an event at y 100 becomes 620.
      s.mouse = Vec2(static_cast<float>(e.motion.x), s.screen.y - static_cast<float>(e.motion.y));
      // Uses SDL's relative motion, not the difference of positions: in relative mode the cursor
      // stays put while the motion goes on.
      s.mouse_delta += Vec2(static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel));
      s.pointer_active = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (button < 0) break;
      s.mouse_present = true;
      s.mouse = Vec2(static_cast<float>(e.button.x), s.screen.y - static_cast<float>(e.button.y));
      InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // SDL reports a flipped wheel with reversed signs; the factor turns them back.
      float k = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      s.wheel += Vec2(e.wheel.preciseX, e.wheel.preciseY) * k;
      s.pointer_active = true;
      break;
    }
    case SDL_TEXTINPUT:
      InjectText(e.text.text);
      break;
    case SDL_FINGERDOWN: {
      // These are touches SDL makes up from the mouse; taking them would count one click twice.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (s.sdl_fingers.count(e.tfinger.fingerId)) break;
      int id = LowestFreeFinger();
      s.sdl_fingers[e.tfinger.fingerId] = id;
      InjectTouch(id, TouchPhase::Began, FingerPixels(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      auto it = s.sdl_fingers.find(e.tfinger.fingerId);
      if (it == s.sdl_fingers.end()) break;
      // Copied before the erase below, which invalidates the iterator.
      int id = it->second;
      if (e.type == SDL_FINGERUP) s.sdl_fingers.erase(it);
      InjectTouch(id, e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved,
                  FingerPixels(e.tfinger.x, e.tfinger.y));
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
        SetScreenSize(Vec2(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)));
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device SDL passes a device index; the removed, axis and button events carry
      // the instance id that PadByInstance looks up.
      OpenController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (PadState* p = PadByInstance(e.cdevice.which)) {
        if (p->controller) SDL_GameControllerClose(p->controller);
        *p = PadState{};
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (PadState* p = PadByInstance(e.caxis.which)) {
        int a = e.caxis.axis;
        if (a < 0 || a >= static_cast<int>(GamepadAxis::Count)) break;
        bool trigger = a >= static_cast<int>(GamepadAxis::TriggerLeft);
        // SDL counts a stick pushed down as positive; flipping the two Y axes makes up positive,
        // as the Vertical axis expects.
        bool flip = a == static_cast<int>(GamepadAxis::LeftY) || a == static_cast<int>(GamepadAxis::RightY);
        float v = StickValue(e.caxis.value, flip);
        // Triggers run from 0 to 1, so a slightly negative reading is cut to 0.
        SetPadAxis(*p, a, trigger ? std::max(0.f, v) : v);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (PadState* p = PadByInstance(e.cbutton.which)) {
        int b = e.cbutton.button;
        if (b < 0 || b >= static_cast<int>(GamepadButton::Count)) break;
        PressPadButton(*p, b, e.type == SDL_CONTROLLERBUTTONDOWN);
      }
      break;
    default:
      break;
  }
}

uint64_t Input::frame() { return S().frame; }

// ---- screen -------------------------------------------------------------------

Vec2 Input::screen_size() { return S().screen; }
void Input::SetScreenSize(Vec2 size) {
  // A size with a zero or negative side is ignored and the last usable one stays, since touch
  // positions are scaled by it.
  if (size.x > 0.f && size.y > 0.f) S().screen = size;
}

// ---- keyboard -----------------------------------------------------------------

bool Input::GetKey(KeyCode code) { return KeyFlags(code) & kHeld; }
bool Input::GetKeyDown(KeyCode code) { return KeyFlags(code) & kDown; }
bool Input::GetKeyUp(KeyCode code) { return KeyFlags(code) & kUp; }
bool Input::GetKey(std::string_view name) { return GetKey(KeyCodeFromName(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(KeyCodeFromName(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(KeyCodeFromName(name)); }

// Looks at keys and mouse buttons, not gamepads, and sees keys even while a text field has the
// keyboard.
bool Input::AnyKey() {
  for (uint8_t k : S().keys)
    if (k & kHeld) return true;
  for (uint8_t b : S().buttons)
    if (b & kHeld) return true;
  return false;
}
bool Input::AnyKeyDown() { return S().any_down; }

// ---- mouse --------------------------------------------------------------------

Vec2 Input::mouse_position() { return S().mouse; }
Vec2 Input::mouse_delta() { return S().mouse_delta; }
Vec2 Input::mouse_scroll_delta() { return S().wheel; }
bool Input::GetMouseButton(int button) { return ButtonFlags(button) & kHeld; }
bool Input::GetMouseButtonDown(int button) { return ButtonFlags(button) & kDown; }
bool Input::GetMouseButtonUp(int button) { return ButtonFlags(button) & kUp; }
bool Input::mouse_present() { return S().mouse_present; }

// An unknown name reads as 0. The mouse axes are this frame's movement and are not limited to
// -1..1, unlike Horizontal and Vertical.
float Input::GetAxis(std::string_view name) {
  if (name == "Mouse X") return S().mouse_delta.x * mouse_sensitivity;
  if (name == "Mouse Y") return S().mouse_delta.y * mouse_sensitivity;
  if (name == "Mouse ScrollWheel") return S().wheel.y;
  // Opposite keys cancel out. The first pad's stick is added and the sum clamped: D with the stick
  // at 0.5 gives 1, A with it gives -0.5.
  auto key_axis = [](KeyCode neg1, KeyCode neg2, KeyCode pos1, KeyCode pos2) {
    float v = 0.f;
    if (GetKey(neg1) || GetKey(neg2)) v -= 1.f;
    if (GetKey(pos1) || GetKey(pos2)) v += 1.f;
    return v;
  };
  if (name == "Horizontal")
    return std::clamp(key_axis(KeyCode::A, KeyCode::LeftArrow, KeyCode::D, KeyCode::RightArrow) +
                          GetGamepadAxis(0, GamepadAxis::LeftX), -1.f, 1.f);
  if (name == "Vertical")
    return std::clamp(key_axis(KeyCode::S, KeyCode::DownArrow, KeyCode::W, KeyCode::UpArrow) +
                          GetGamepadAxis(0, GamepadAxis::LeftY), -1.f, 1.f);
  return 0.f;
}

bool Input::cursor_locked() { return S().cursor_locked; }
bool Input::cursor_visible() { return S().cursor_visible; }

void Input::SetCursorLocked(bool locked) {
  // Recorded even when SDL's video is not running, so the getter answers the same without a
  // window.
  S().cursor_locked = locked;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void Input::SetCursorVisible(bool visible) {
  S().cursor_visible = visible;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// ---- touches ------------------------------------------------------------------

int Input::touch_count() { return static_cast<int>(S().touches.size()); }
// An index out of range gives a shared empty touch. A reference to a real one holds only until the
// touch list next changes.
const Touch& Input::GetTouch(int index) {
  static const Touch none{};
  return index >= 0 && index < touch_count() ? S().touches[static_cast<size_t>(index)] : none;
}
const std::vector<Touch>& Input::touches() { return S().touches; }

// ---- gamepads -----------------------------------------------------------------

bool Input::IsGamepadConnected(int pad) {
  const PadState* p = Pad(pad);
  return p && p->connected;
}

float Input::GetGamepadAxis(int pad, GamepadAxis axis) {
  const PadState* p = Pad(pad);
  int a = static_cast<int>(axis);
  if (!p || !p->connected || a < 0 || a >= static_cast<int>(GamepadAxis::Count)) return 0.f;
  float v = p->axes[static_cast<size_t>(a)];
  // Values past the dead zone are not rescaled: with a dead zone of 0.2, 0.19 reads as 0 and 0.21
  // as 0.21. Triggers follow the same rule.
  return std::fabs(v) < gamepad_dead_zone ? 0.f : v;
}

namespace {
uint8_t PadButtonFlags(int pad, GamepadButton button) {
  const PadState* p = Pad(pad);
  int b = static_cast<int>(button);
  if (!p || !p->connected || b < 0 || b >= static_cast<int>(GamepadButton::Count)) return 0;
  return p->buttons[static_cast<size_t>(b)];
}
}  // namespace

bool Input::IsGamepadActive(int pad) {
  const PadState* p = Pad(pad);
  return p && p->connected && p->active;
}

bool Input::IsKeyboardOrPointerActive() { return S().pointer_active || S().any_down || !S().text.empty(); }
bool Input::IsPointerActive() { return S().pointer_active; }

bool Input::OpenGamepads(std::string* error) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    if (error) *error = std::string("cannot start SDL's game controllers: ") + SDL_GetError();
    return false;
  }
  // Pads plugged in before start; SDL may also announce them as added, and
  // a pad is opened only once.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenController(i);
  return true;
}

void Input::CloseGamepads() {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
  // Only pads with an SDL handle are cleared; injected ones stay connected. The handles must be
  // closed before the subsystem quits.
  for (PadState& p : S().pads)
    if (p.controller) {
      SDL_GameControllerClose(p.controller);
      p = PadState{};
    }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

const std::string& Input::input_string() { return S().text; }

void Input::StartTextInput() {
  S().text_input = true;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StartTextInput();
}

void Input::StopTextInput() {
  S().text_input = false;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

bool Input::IsTextInputActive() { return S().text_input; }
// Reads past the text-input filter, so a text field can react to keys such as Backspace while
// GetKeyDown reports nothing to the game.
bool Input::GetTextKeyDown(KeyCode code) { return RawKeyFlags(code) & kDown; }

// Hides the press from later GetKeyDown calls this frame. kHeld stays, so GetKey is still true and
// no new kDown comes before the key is released.
void Input::ConsumeKeyDown(KeyCode code) {
  if (const int i = KeyIndex(code); i >= 0) S().keys[static_cast<size_t>(i)] &= static_cast<uint8_t>(~kDown);
}

bool Input::GetGamepadButton(int pad, GamepadButton b) { return PadButtonFlags(pad, b) & kHeld; }
bool Input::GetGamepadButtonDown(int pad, GamepadButton b) { return PadButtonFlags(pad, b) & kDown; }
bool Input::GetGamepadButtonUp(int pad, GamepadButton b) { return PadButtonFlags(pad, b) & kUp; }

// ---- injection ----------------------------------------------------------------

void Input::InjectKey(KeyCode code, bool down) {
  int i = KeyIndex(code);
  if (i < 0) return;
  uint8_t& f = S().keys[static_cast<size_t>(i)];
  if (down) {
    // Checked before Press, which sets kHeld and would make every press look like a repeat.
    if (!(f & kHeld)) S().any_down = true;
    Press(f);
  } else {
    Release(f);
  }
}
void Input::InjectKeyDown(KeyCode code) { InjectKey(code, true); }
void Input::InjectKeyUp(KeyCode code) { InjectKey(code, false); }

void Input::InjectPointerMove(Vec2 position) {
  S().mouse_present = true;
  // Compared before MoveMouseTo overwrites the old position; a move to the same place is not
  // activity.
  if (position != S().mouse) S().pointer_active = true;
  MoveMouseTo(position);
}

// Adds movement without changing the position, so mouse_position does not follow it.
void Input::InjectPointerDelta(Vec2 delta) {
  S().mouse_present = true;
  S().mouse_delta += delta;
  if (delta != Vec2(0.f)) S().pointer_active = true;
}

void Input::InjectMouseButton(int button, bool down) {
  if (button < 0 || button >= kMouseButtons) return;
  uint8_t& f = S().buttons[static_cast<size_t>(button)];
  // A release counts as pointer activity as well as a press.
  S().pointer_active = true;
  if (down) {
    if (!(f & kHeld)) S().any_down = true;
    Press(f);
  } else {
    Release(f);
  }
}

void Input::InjectWheel(Vec2 steps) {
  S().wheel += steps;
  S().pointer_active = true;
}

void Input::InjectTouch(int finger_id, TouchPhase phase, Vec2 position) {
  State& s = S();
  s.pointer_active = true;
  Touch* t = FindTouch(finger_id);
  if (phase == TouchPhase::Began) {
    // A second Began for a finger still down is ignored, keeping its start position.
    if (t) return;
    Touch n;
    n.finger_id = finger_id;
    n.position = n.start_position = position;
    n.phase = TouchPhase::Began;
    s.touches.push_back(n);
    // Only a finger that lands on an empty list drives the mouse; the size already includes it. A
    // touch that ended this frame is still listed, so it blocks this too.
    if (simulate_mouse_with_touches && s.primary_finger < 0 && s.touches.size() == 1) {
      s.primary_finger = finger_id;
      // Moved before the press, so that the click lands under the finger and not where the pointer
      // last was.
      MoveMouseTo(position);
      InjectMouseButton(0, true);
    }
    return;
  }
  if (!t) return;
  // Adds up over the frame's events, so two moves of 5 pixels give a delta of 10.
  t->delta_position += position - t->position;
  t->position = position;
  const bool ending = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
  // A finger that began this frame keeps Began so that nobody misses it.
  if (ending)
    t->phase = phase;
  else if (t->phase != TouchPhase::Began)
    t->phase = glm::length(t->delta_position) > 0.f ? TouchPhase::Moved : phase;
  if (simulate_mouse_with_touches && finger_id == s.primary_finger) {
    MoveMouseTo(position);
    if (ending) {
      // Released after the final move, so the button goes up where the finger left. Other fingers
      // still down do not take over the mouse.
      InjectMouseButton(0, false);
      s.primary_finger = -1;
    }
  }
}

void Input::InjectGamepadConnected(int pad, bool connected) {
  if (PadState* p = Pad(pad)) {
    // Closes a real pad's handle before the slot is cleared. Either way the slot's buttons and
    // axes start again from zero.
    if (!connected && p->controller) SDL_GameControllerClose(p->controller);
    *p = PadState{};
    p->connected = connected;
  }
}

void Input::InjectGamepadAxis(int pad, GamepadAxis axis, float value) {
  PadState* p = Pad(pad);
  int a = static_cast<int>(axis);
  if (!p || a < 0 || a >= static_cast<int>(GamepadAxis::Count)) return;
  // Injecting an axis value is enough to make the pad count as connected; no separate connect call
  // is needed.
  p->connected = true;
  SetPadAxis(*p, a, std::clamp(value, a >= static_cast<int>(GamepadAxis::TriggerLeft) ? 0.f : -1.f, 1.f));
}

void Input::InjectGamepadButton(int pad, GamepadButton button, bool down) {
  PadState* p = Pad(pad);
  int b = static_cast<int>(button);
  if (!p || b < 0 || b >= static_cast<int>(GamepadButton::Count)) return;
  p->connected = true;
  PressPadButton(*p, b, down);
}

void Input::InjectText(std::string_view utf8) {
  // Appends, so several text events in one frame arrive joined in order; BeginFrame empties the
  // string.
  S().text.append(utf8);
}

}  // namespace engine
