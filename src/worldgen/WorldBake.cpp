/*
 * Turns one scene plus a seed into a scene description with the generated world written in. The
 * authored root objects are searched for a generator first, so a wrong scene is refused before
 * anything is loaded. The scene is then loaded, the generator is run, and the live generator and
 * world are written back among the untouched authored objects. Each failure returns early with the
 * error set and the scene still null.
 */
#include "worldgen/WorldBake.h"

#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneAsset.h"
#include "engine/content/SceneWriter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "worldgen/BiomeZone.h"
#include "worldgen/WorldGenerator.h"

namespace Kestrin::WorldGen {

namespace {
// Looks only at the node's own components, so a generator on a child object does not count.
bool HoldsGenerator(const engine::Json& node) {
  if (!node.is_object() || !node.contains("components") || !node["components"].is_array()) return false;
  for (const engine::Json& c : node["components"])
    if (c.is_object() && c.value("type", "") == "WorldGenerator") return true;
  return false;
}
}  // namespace

BakeResult BakeWorld(const std::string& scene_name, int world_seed, const std::string& baked_name) {
  BakeResult out;
  const engine::AssetDatabase& db = engine::AssetDatabase::Main();
  const engine::SceneAsset* source = db.Find<engine::SceneAsset>(scene_name);
  if (!source) {
    out.error = "no scene named \"" + scene_name + "\"";
    return out;
  }
  size_t node_index = 0;
  while (node_index < source->objects().size() && !HoldsGenerator(source->objects()[node_index])) ++node_index;
  if (node_index == source->objects().size()) {
    out.error = "the scene \"" + scene_name + "\" has no WorldGenerator among its root objects";
    return out;
  }
  engine::Scene* scene = engine::SceneManager::LoadNow(scene_name);
  WorldGenerator* gen = scene ? scene->FindObjectOfType<WorldGenerator>(true) : nullptr;
  // The generator must be a root here too, because its written form takes the place of the root
  // entry at node_index.
  if (!gen || gen->gameObject()->parent()) {
    out.error = "the scene \"" + scene_name + "\" did not make its WorldGenerator";
    return out;
  }
  // Editor mode before the scene's first frame, so its start restores
  // rather than generates; and the world is made here at once.
  gen->mode = WorldGeneratorMode::Editor;
  gen->GenerateRandomWorld(world_seed);
  const engine::GameObject* world = gen->world.get();
  if (!world) {
    out.error = "the WorldGenerator of \"" + scene_name + "\" laid out no zones";
    return out;
  }
  for (const auto& z : gen->zones)
    if (const BiomeZone* zone = z.get()) {
      ++out.zones;
      out.objects += zone->spawned_items.size();
    }

  engine::SceneWriter writer(db);
  engine::Json objects = engine::Json::array();
  for (size_t i = 0; i < source->objects().size(); ++i) {
    // One authored entry becomes two: with the generator at index 1 of three objects, the result
    // is object 0, generator, world, object 2.
    if (i != node_index) {
      objects.push_back(source->objects()[i]);
      continue;
    }
    objects.push_back(writer.WriteNode(gen->gameObject()));
    objects.push_back(writer.WriteNode(world));
  }
  out.notes = writer.notes();
  out.scene = {{"kind", "Scene"}, {"name", baked_name}, {"objects", std::move(objects)}};
  return out;
}

}  // namespace Kestrin::WorldGen
