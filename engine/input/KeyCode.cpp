/*
 * Translates between the engine's key codes, SDL keycodes and key names. One set of tables is
 * built on the first lookup and only read afterwards: two arrays indexed by key code answer
 * forward lookups, two hash maps answer reverse ones. Input without an entry yields KeyCode::None,
 * SDLK_UNKNOWN or an empty name, so callers need no check beforehand.
 */
#include "engine/input/KeyCode.h"

#include <SDL2/SDL_keycode.h>

#include <array>
#include <string>
#include <unordered_map>

namespace engine {

namespace {

struct KeyEntry {
  KeyCode code;
  SDL_Keycode sdl;
  const char* name;
};

// The one table of keys. Letters, digits and function keys are added by
// range below so that the list stays readable.
const KeyEntry kNamedKeys[] = {
    {KeyCode::Backspace, SDLK_BACKSPACE, "backspace"},
    {KeyCode::Tab, SDLK_TAB, "tab"},
    {KeyCode::Return, SDLK_RETURN, "return"},
    {KeyCode::Pause, SDLK_PAUSE, "pause"},
    {KeyCode::Escape, SDLK_ESCAPE, "escape"},
    {KeyCode::Space, SDLK_SPACE, "space"},
    {KeyCode::Quote, SDLK_QUOTE, "'"},
    {KeyCode::Comma, SDLK_COMMA, ","},
    {KeyCode::Minus, SDLK_MINUS, "-"},
    {KeyCode::Period, SDLK_PERIOD, "."},
    {KeyCode::Slash, SDLK_SLASH, "/"},
    {KeyCode::Semicolon, SDLK_SEMICOLON, ";"},
    {KeyCode::Equals, SDLK_EQUALS, "="},
    {KeyCode::LeftBracket, SDLK_LEFTBRACKET, "["},
    {KeyCode::Backslash, SDLK_BACKSLASH, "\\"},
    {KeyCode::RightBracket, SDLK_RIGHTBRACKET, "]"},
    {KeyCode::BackQuote, SDLK_BACKQUOTE, "`"},
    {KeyCode::Delete, SDLK_DELETE, "delete"},
    {KeyCode::KeypadPeriod, SDLK_KP_PERIOD, "[.]"},
    {KeyCode::KeypadDivide, SDLK_KP_DIVIDE, "[/]"},
    {KeyCode::KeypadMultiply, SDLK_KP_MULTIPLY, "[*]"},
    {KeyCode::KeypadMinus, SDLK_KP_MINUS, "[-]"},
    {KeyCode::KeypadPlus, SDLK_KP_PLUS, "[+]"},
    {KeyCode::KeypadEnter, SDLK_KP_ENTER, "enter"},
    {KeyCode::UpArrow, SDLK_UP, "up"},
    {KeyCode::DownArrow, SDLK_DOWN, "down"},
    {KeyCode::RightArrow, SDLK_RIGHT, "right"},
    {KeyCode::LeftArrow, SDLK_LEFT, "left"},
    {KeyCode::Insert, SDLK_INSERT, "insert"},
    {KeyCode::Home, SDLK_HOME, "home"},
    {KeyCode::End, SDLK_END, "end"},
    {KeyCode::PageUp, SDLK_PAGEUP, "page up"},
    {KeyCode::PageDown, SDLK_PAGEDOWN, "page down"},
    {KeyCode::RightShift, SDLK_RSHIFT, "right shift"},
    {KeyCode::LeftShift, SDLK_LSHIFT, "left shift"},
    {KeyCode::RightControl, SDLK_RCTRL, "right ctrl"},
    {KeyCode::LeftControl, SDLK_LCTRL, "left ctrl"},
    {KeyCode::RightAlt, SDLK_RALT, "right alt"},
    {KeyCode::LeftAlt, SDLK_LALT, "left alt"},
};

// Spelled out because SDL numbers keypad 0 after keypad 9, so adding the digit to SDLK_KP_0 would
// give wrong keys.
const SDL_Keycode kKeypadDigits[10] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                       SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
const SDL_Keycode kFunctionKeys[12] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                       SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};

struct Tables {
  // Zero-filled, and SDLK_UNKNOWN is 0, so a code that was never added reads back as unknown.
  std::array<SDL_Keycode, kKeyCodeCount> to_sdl{};
  std::array<std::string, kKeyCodeCount> names;
  std::unordered_map<SDL_Keycode, KeyCode> from_sdl;
  std::unordered_map<std::string, KeyCode> from_name;

  // Enters one key in all four tables. The code indexes the arrays unchecked, so it must be below
  // kKeyCodeCount. Adding an SDL keycode or name a second time redirects its reverse lookup to the
  // later key.
  void Add(KeyCode code, SDL_Keycode sdl, std::string name) {
    int i = static_cast<int>(code);
    to_sdl[i] = sdl;
    from_sdl[sdl] = code;
    // Must come before the move below, which leaves `name` unspecified.
    from_name[name] = code;
    names[i] = std::move(name);
  }

  Tables() {
    for (const KeyEntry& e : kNamedKeys) Add(e.code, e.sdl, e.name);
    // Relies on Alpha0 and Keypad0 each starting ten consecutive enum values. For d = 7 this adds
    // Alpha0 + 7 as "7" and Keypad0 + 7 as "[7]"; the brackets keep the two names apart.
    for (int d = 0; d < 10; ++d) {
      Add(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + d), SDLK_0 + d, std::string(1, char('0' + d)));
      Add(static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + d), kKeypadDigits[d],
          "[" + std::string(1, char('0' + d)) + "]");
    }
    // SDL letter keycodes are the lowercase characters, so l = 2 gives SDLK_c and "c".
    for (int l = 0; l < 26; ++l)
      Add(static_cast<KeyCode>(static_cast<int>(KeyCode::A) + l), SDLK_a + l, std::string(1, char('a' + l)));
    for (int f = 0; f < 12; ++f)
      Add(static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f), kFunctionKeys[f], "f" + std::to_string(f + 1));
  }
};

const Tables& T() {
  // A function-local static is constructed once, on first use, even when several threads call at
  // the same time.
  static const Tables tables;
  return tables;
}

// Guards the array indexing; 0 is rejected along with negative values and those past the end.
bool InRange(KeyCode code) {
  int i = static_cast<int>(code);
  return i > 0 && i < kKeyCodeCount;
}

}  // namespace

KeyCode KeyCodeFromSdl(int32_t sdl_keycode) {
  auto it = T().from_sdl.find(sdl_keycode);
  return it == T().from_sdl.end() ? KeyCode::None : it->second;
}

int32_t SdlFromKeyCode(KeyCode code) { return InRange(code) ? T().to_sdl[static_cast<int>(code)] : SDLK_UNKNOWN; }

// The view points into the static tables, so it stays valid while the program runs normally.
std::string_view KeyName(KeyCode code) {
  return InRange(code) ? std::string_view(T().names[static_cast<int>(code)]) : std::string_view();
}

// Matching is exact and case-sensitive: "space" is found, "Space" is not. "enter" means the keypad
// key; the main one is "return".
KeyCode KeyCodeFromName(std::string_view name) {
  auto it = T().from_name.find(std::string(name));
  return it == T().from_name.end() ? KeyCode::None : it->second;
}

}  // namespace engine
