#pragma once
// Bakes a generated world into a scene of its own: the scene's objects as
// authored, with the generator switched to Editor mode and the world it laid
// out from one seed (zones, corners, every placed object) written after it.
// Loading the baked scene rebuilds only the floors, walls, sea and
// navigation; nothing is placed again.

#include <string>
#include <vector>

#include "engine/content/JsonFwd.h"

namespace Kestrin::WorldGen {

struct BakeResult {
  engine::Json scene;               // the scene file, null when baking failed
  std::string error;                // why it failed
  std::vector<std::string> notes;   // objects the writer could not write as template instances
  size_t zones = 0, objects = 0;
};

// Loads `scene` (which must hold a WorldGenerator) as the current scene,
// generates its world from `world_seed` and writes it as the scene `baked_name`.
BakeResult BakeWorld(const std::string& scene, int world_seed, const std::string& baked_name);

}  // namespace Kestrin::WorldGen
