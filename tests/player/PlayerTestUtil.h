#pragma once
// A small world for player tests: a floor on layer 9, an optional camera
// rig (engine camera, TheCamera and the pointer controls) and player
// characters built like the player template (capsule body, controls,
// inventory, a hand attach point), over a fresh saved state. Frames are
// driven with injected input at a fixed 0.02 s, one physics step each.

#include <functional>
#include <string>

#include "TestUtil.h"
#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {
class GameObject;
class Camera;
}  // namespace engine

namespace Kestrin {
class ItemData;
class GroupData;
class PlayerCharacter;
class TheCamera;
class PlayerControlsMouse;
}  // namespace Kestrin

namespace test {

class PlayerTest : public EngineTest {
 protected:
  static constexpr float kDt = 0.02f;

  void SetUp() override;
  void TearDown() override;

  engine::GameObject* Floor(float half_size = 30.f);
  engine::GameObject* Box(const std::string& name, const engine::Vec3& pos, const engine::Vec3& size, int layer = 0);
  // A camera at `pos` looking at `look_at`, following the first player at
  // its current offset from it (smoothing off unless asked).
  Kestrin::TheCamera* CameraRig(const engine::Vec3& pos, const engine::Vec3& look_at, bool smooth = false);
  // `extra` adds components before the character wakes (siblings it finds at creation).
  Kestrin::PlayerCharacter* Player(const engine::Vec3& pos, int player_id = 0,
                                   const std::function<void(engine::GameObject*)>& extra = {});
  Kestrin::PlayerControlsMouse* Mouse();

  // The shipped content from content/, its registries filled; a problem in it fails the test.
  void LoadShippedContent();
  // Item definitions, registered at once.
  Kestrin::ItemData* AddItem(const std::string& id, std::function<void(Kestrin::ItemData&)> setup = {});
  Kestrin::GroupData* AddGroup(const std::string& id);

  // One frame: roll the input, inject, step the scene.
  void Frame(const std::function<void()>& inject = {});
  void Frames(int n, const std::function<void()>& inject = {});
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  void Hold(engine::KeyCode key, int frames);
  // The screen point of a world point, through the main camera.
  engine::Vec2 ScreenOf(const engine::Vec3& world) const;
  void Click(const engine::Vec2& screen);
};

}  // namespace test
