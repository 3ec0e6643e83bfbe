/*
 * Reads colours from hex text and blends them, writing 0..1 float channels.
 */
#include "engine/core/Color.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

bool Color::FromHex(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // All digits are checked before out is written, so a refused text leaves it untouched.
  for (size_t i = 1; i < text.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  // Two digits make one channel: "80" is 128, which becomes 128 / 255, about 0.502.
  auto byte = [&](size_t at) {
    return static_cast<float>(std::strtol(text.substr(at, 2).c_str(), nullptr, 16)) / 255.f;
  };
  out.r = byte(1);
  out.g = byte(3);
  out.b = byte(5);
  out.a = text.size() == 9 ? byte(7) : 1.f;
  return true;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace engine
