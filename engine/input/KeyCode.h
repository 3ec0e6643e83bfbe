#pragma once
// Key codes of the engine's keyboard enumeration. Content and bindings store
// these numbers (Space 32, Left Shift 304...), so they never change. One table
// maps each code to its SDL key and to the lower-case name that
// Input::GetKeyDown(name) takes ("space", "left shift", "1").

#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Pause = 19,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPeriod = 266,
  KeypadDivide = 267,
  KeypadMultiply = 268,
  KeypadMinus = 269,
  KeypadPlus = 270,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
};

inline constexpr int kKeyCodeCount = 512;  // every code above is below this

// SDL_Keycode values are plain 32-bit ints; kept as such so this header does
// not pull in SDL.
KeyCode KeyCodeFromSdl(int32_t sdl_keycode);  // KeyCode::None when unmapped
int32_t SdlFromKeyCode(KeyCode code);           // 0 (SDLK_UNKNOWN) when unmapped
// "space", "left shift", "a", "1", "up", "f1"; "" for an unmapped code.
std::string_view KeyName(KeyCode code);
KeyCode KeyCodeFromName(std::string_view name);  // KeyCode::None when unknown

}  // namespace engine
