/*
 * Holds the picture size and dpi as process-wide values that start at the defaults Reset restores.
 */
#include "engine/platform/Screen.h"

namespace engine {

namespace {
// Reset repeats these three numbers; change both places together.
int g_width = 1280;
int g_height = 720;
float g_dpi = 96.f;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  g_width = width;
  g_height = height;
}
float Screen::dpi() { return g_dpi; }
void Screen::SetDpi(float dpi) {
  if (dpi > 0.f) g_dpi = dpi;
}
void Screen::Reset() {
  g_width = 1280;
  g_height = 720;
  g_dpi = 96.f;
}

}  // namespace engine
