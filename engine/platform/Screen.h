#pragma once
// Size of the picture the game draws, in pixels: the window's drawable area,
// or the offscreen target of a screenshot run. Screen positions have their
// origin at the lower-left corner, x to the right and y upwards (SDL's mouse
// coordinates count y downwards: y = height - 1 - sdl_y).

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int width, int height);  // ignored unless both are positive
  static float dpi();
  static void SetDpi(float dpi);
  static void Reset();  // 1280 x 720 at 96 dpi, as tests expect
};

}  // namespace engine
