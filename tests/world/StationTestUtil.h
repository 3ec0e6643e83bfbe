#pragma once
// Shared content of the station and device tests: a campfire construction,
// a furnace, chests, a trap, and the items they use; scenes are loaded the
// way the game loads them, so that saving and reloading go through TheGame.

#include <string>

#include "world/WorldTest.h"

namespace test {

class StationTest : public WorldTest {
 protected:
  void SetUp() override;

  // Loads "island" holding a TheGame (clock at hours_per_second) and these objects (JSON list items).
  void LoadIsland(const std::string& objects, float hours_per_second = 1.f);
  // Saves, forgets the state and loads "island" again from the save.
  void SaveAndReload(float hours_per_second = 1.f);
  // Steps frames for that many real seconds.
  void StepSeconds(float seconds);

};

}  // namespace test
