/*
 * Picks a template by weight, counting one random draw down through the entries until a weight
 * exceeds what is left of it.
 */
#include "worldgen/BiomeData.h"

#include "engine/content/Serialize.h"
#include "engine/core/Random.h"
#include "engine/content/Template.h"
#include "engine/render/Material.h"

namespace Kestrin::WorldGen {

KESTRIN_REFLECT_IMPL(BiomeSpawnData)
KESTRIN_REFLECT_IMPL(BiomeData)

const engine::Template* BiomeSpawnData::PickRandomTemplate() const {
  float total = 0.f;
  for (const BiomeSpawn& s : spawns) total += s.probability;
  float r = engine::Random::Range(0.f, total);
  for (const BiomeSpawn& s : spawns) {
    // With weights 1 and 3 and a draw of 2.5, the first entry is passed, leaving 1.5, and the
    // second is taken. The strict comparison keeps an entry of weight 0 from being chosen.
    if (s.probability > r) return s.template_;
    r -= s.probability;
  }
  return nullptr;
}

}  // namespace Kestrin::WorldGen
