#pragma once
// Scene-wide lighting: ambient light, fog, the reach of sun shadows and the sky.
// Each scene has one set (RenderWorld::settings); an Environment component
// authors it, and code such as a day/night controller changes it at run time
// through RenderSettings::Current().

#include "engine/content/EnumNames.h"
#include "engine/core/Color.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
KESTRIN_ENUM_NAMES(FogMode, {"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3})

struct RenderSettings {
  Color ambient_light{0.45f, 0.48f, 0.55f, 1.f};
  float ambient_intensity = 1.f;  // the ambient term is ambient_light x ambient_intensity
  bool fog = false;
  FogMode fog_mode = FogMode::Linear;
  Color fog_color{0.62f, 0.72f, 0.82f, 1.f};
  float fog_density = 0.01f;          // exponential modes
  float fog_start_distance = 30.f;    // linear mode
  float fog_end_distance = 150.f;
  float shadow_distance = 50.f;       // sun shadows reach this far from the camera; 0 turns them off
  int shadow_resolution = 2048;
  // A gradient sky behind everything (instead of the camera's clear colour),
  // with the disc of the sun light (the sun, or the moon at night) and stars.
  bool sky = false;
  Color sky_horizon{0.749f, 0.890f, 0.961f, 1.f};
  Color sky_zenith{0.290f, 0.565f, 0.851f, 1.f};
  Color sky_disc_color{1.f, 0.957f, 0.878f, 1.f};
  float sky_disc_size = 2.5f;  // degrees across
  float sky_stars = 0.f;       // brightness of the stars, 0 for none

  template <class V>
  void Fields(V& v) {
    v("ambient_light", ambient_light);
    v("ambient_intensity", ambient_intensity);
    v("fog", fog);
    v("fog_mode", fog_mode);
    v("fog_color", fog_color);
    v("fog_density", fog_density);
    v("fog_start_distance", fog_start_distance);
    v("fog_end_distance", fog_end_distance);
    v("shadow_distance", shadow_distance);
    v("shadow_resolution", shadow_resolution);
    v("sky", sky);
    v("sky_horizon", sky_horizon);
    v("sky_zenith", sky_zenith);
    v("sky_disc_color", sky_disc_color);
    v("sky_disc_size", sky_disc_size);
    v("sky_stars", sky_stars);
  }

  // The current scene's settings; a scratch set when no scene is loaded.
  static RenderSettings& Current();
};

}  // namespace engine
