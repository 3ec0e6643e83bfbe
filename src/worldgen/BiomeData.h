#pragma once
// Biome definitions for generated worlds: a biome is a floor (material,
// height, water or not) and a list of object groups; an object group is a
// weighted set of templates with a density and spacing.

#include <string>
#include <vector>

#include "engine/content/Asset.h"

namespace engine {
class Material;
class Template;
}  // namespace engine

namespace Kestrin::WorldGen {

struct BiomeSpawn {
  const engine::Template* template_ = nullptr;
  float probability = 1.f;

  template <class V>
  void Fields(V& v) {
    v("template", template_);
    v("probability", probability);
  }
};

class BiomeSpawnData : public engine::Asset {
  KESTRIN_REFLECT(BiomeSpawnData)

 public:
  float density = 50.f;
  float variance = 50.f;
  bool random_rotation = false;
  float random_scale = 0.f;  // maximum relative deviation from scale 1
  std::vector<BiomeSpawn> spawns;

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("density", density);
    v("variance", variance);
    v("random_rotation", random_rotation);
    v("random_scale", random_scale);
    v("spawns", spawns);
  }

  // Weighted choice from the shared generator (one draw); none when the
  // weights do not reach the drawn value.
  const engine::Template* PickRandomTemplate() const;
};

class BiomeData : public engine::Asset {
  KESTRIN_REFLECT(BiomeData)

 public:
  std::string id;  // also the zone object's name
  float probability = 1.f;
  bool starting_zone = false;
  engine::Material* floor_material = nullptr;
  float elevation = 0.f;  // height of the floor's top
  float relief = 0.f;     // on an island's terrain, the height of the bumps on the floor
  bool is_water = false;
  engine::Material* water_material = nullptr;  // on an island's terrain, the surface of its water
  std::vector<BiomeSpawnData*> spawns;

  template <class V>
  void Fields(V& v) {
    engine::Asset::Fields(v);
    v("id", id);
    v("probability", probability);
    v("starting_zone", starting_zone);
    v("floor_material", floor_material);
    v("elevation", elevation);
    v("relief", relief);
    v("is_water", is_water);
    v("water_material", water_material);
    v("spawns", spawns);
  }
};

}  // namespace Kestrin::WorldGen
