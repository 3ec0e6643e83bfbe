#pragma once
// Small helpers shared by the world objects: the game clock as they read it,
// template poses and effects.

#include <string>

#include "engine/core/Math.h"

namespace engine {
class AudioClip;
class GameObject;
class Template;
}  // namespace engine

namespace Kestrin {

class WorldTools {
 public:
  // The scene's TheGame is paused (by the player or by a script).
  static bool IsGamePaused();
  // Game hours that pass in this frame; 0 without a TheGame (no clock runs).
  static float GameHoursThisFrame();

  // The rotation the template's root is authored with; a root that places
  // another template takes that one's unless it sets its own.
  static engine::Quat TemplateRotation(const engine::Template* t);
  // An instance of t at pos with t's own rotation, in the current scene.
  static engine::GameObject* InstantiateAt(const engine::Template* t, const engine::Vec3& pos,
                                           engine::GameObject* parent = nullptr);
  // An effect at pos with no rotation; nothing when t is unset.
  static engine::GameObject* SpawnFX(const engine::Template* t, const engine::Vec3& pos);
  // On the scene's sound player, when there is one.
  static void PlaySFX(const std::string& channel, engine::AudioClip* clip, float volume);
};

}  // namespace Kestrin
