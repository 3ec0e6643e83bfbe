#pragma once
// The global game settings, one asset assigned to TheData.

#include <vector>

#include "engine/content/Asset.h"

namespace engine {
class AudioClip;
}

namespace Kestrin {

class GameData : public engine::Asset {
  KESTRIN_REFLECT(GameData)

 public:
  float game_time_mult = 24.f;  // game seconds per real second; 24: a game day per real hour
  float day_light_dir_intensity = 1.f;
  float day_light_ambient_intensity = 1.f;
  float night_light_dir_intensity = 0.2f;
  float night_light_ambient_intensity = 0.5f;
  bool rotate_shadows = true;
  float optim_refresh_rate = 0.5f;
  float optim_distance_multiplier = 1.f;
  float optim_facing_offset = 10.f;
  bool optim_turn_off_objects = false;
  std::vector<engine::AudioClip*> music_playlist;  // background tracks, one after another at random

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("game_time_mult", game_time_mult);
    v("day_light_dir_intensity", day_light_dir_intensity);
    v("day_light_ambient_intensity", day_light_ambient_intensity);
    v("night_light_dir_intensity", night_light_dir_intensity);
    v("night_light_ambient_intensity", night_light_ambient_intensity);
    v("rotate_shadows", rotate_shadows);
    v("optim_refresh_rate", optim_refresh_rate);
    v("optim_distance_multiplier", optim_distance_multiplier);
    v("optim_facing_offset", optim_facing_offset);
    v("optim_turn_off_objects", optim_turn_off_objects);
    v("music_playlist", music_playlist);
  }

  // The settings of the current TheData, or none.
  static GameData* Get();
};

}  // namespace Kestrin
