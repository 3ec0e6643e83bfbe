/*
 * Holds a colour as four floats, with named constants and channel-by-channel arithmetic.
 */
#pragma once

#include <string>

namespace engine {

// Linear RGBA in 0..1.
struct Color {
  // A default-built colour is opaque white, the neutral value for multiplying.
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

  static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
  static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
  static constexpr Color Red() { return {1.f, 0.f, 0.f, 1.f}; }
  static constexpr Color Green() { return {0.f, 1.f, 0.f, 1.f}; }
  static constexpr Color Blue() { return {0.f, 0.f, 1.f, 1.f}; }

  // "#rrggbb" or "#rrggbbaa"; false when the text is not a colour.
  static bool FromHex(const std::string& text, Color& out);
  static Color Lerp(const Color& a, const Color& b, float t);

  friend bool operator==(const Color&, const Color&) = default;
  // Alpha is scaled along with the colour, and none of these operators clamps: White() + White()
  // has 2 in each channel, alpha included.
  Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
};

}  // namespace engine
