#pragma once
// The OpenGL back end's sky: one full-view triangle drawn behind a camera's
// scene when its render settings ask for a sky (RenderSettings::sky).

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

struct CameraPass;

class GlSky {
 public:
  GlSky() = default;
  GlSky(const GlSky&) = delete;
  GlSky& operator=(const GlSky&) = delete;
  ~GlSky();

  // Takes the linked sky program (GlShaders' kSkyVertex/kSkyFragment).
  bool Init(uint32_t program);
  // Draws the sky of the pass; false (drawing nothing) when it has none.
  bool Draw(const CameraPass& pass);

 private:
  uint32_t program_ = 0, vao_ = 0;
  int inv_view_proj_ = -1, horizon_ = -1, zenith_ = -1, disc_color_ = -1, disc_dir_ = -1, disc_cos_ = -1,
      stars_ = -1;
};

}  // namespace engine
