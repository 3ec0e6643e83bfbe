/*
 * Stateless helpers that look up the game or sound player at each call and fall back to a neutral
 * result when it is absent. InstantiateAt goes through TemplateRotation, while SpawnFX ignores the
 * authored rotation.
 */
#include "world/WorldTools.h"

#include "core/TheGame.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "render/TheAudio.h"

namespace Kestrin {

bool WorldTools::IsGamePaused() {
  const TheGame* game = TheGame::Get();
  return game && game->IsPaused();
}

float WorldTools::GameHoursThisFrame() {
  const TheGame* game = TheGame::Get();
  // At 0.02 game hours per second, a frame of 0.5 seconds gives 0.01 hours.
  return game ? game->GetGameTimeSpeedPerSec() * engine::Time::delta_time : 0.f;
}

engine::Quat WorldTools::TemplateRotation(const engine::Template* t) {
  // Bounded: a template that places itself is reported when content loads.
  for (int depth = 0; t && depth < 16; ++depth) {
    const engine::Json& node = t->node();
    // The outermost rotation wins: the first template in the chain that has one ends the walk, and
    // rotations are not combined.
    if (auto it = node.find("rotation"); it != node.end()) {
      engine::Quat q = engine::QuatIdentity();
      engine::ReadContext ctx;
      std::string file = t->source_file;
      engine::Serde<engine::Quat>::Read(*it, q, ctx, engine::JsonPath(file));
      return q;
    }
    // Only a template named by a string is followed to the next level.
    auto inner = node.find("template");
    if (inner == node.end() || !inner->is_string()) break;
    t = engine::AssetDatabase::Main().Find<engine::Template>(inner->get<std::string>());
  }
  // Also the result when 16 templates in a row set no rotation.
  return engine::QuatIdentity();
}

engine::GameObject* WorldTools::InstantiateAt(const engine::Template* t, const engine::Vec3& pos,
                                              engine::GameObject* parent) {
  return t ? engine::Instantiate(t, pos, TemplateRotation(t), parent) : nullptr;
}

engine::GameObject* WorldTools::SpawnFX(const engine::Template* t, const engine::Vec3& pos) {
  return t ? engine::Instantiate(t, pos, engine::QuatIdentity()) : nullptr;
}

void WorldTools::PlaySFX(const std::string& channel, engine::AudioClip* clip, float volume) {
  if (TheAudio* audio = TheAudio::Get(); audio && clip) audio->PlaySFX(channel, clip, volume);
}

}  // namespace Kestrin
