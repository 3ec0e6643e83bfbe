#pragma once
// Shared set-up for tests: a clean clock, a seeded generator, no scene, an
// empty asset database and a fresh temporary data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
}

namespace test {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Steps the current scene `frames` times with a fixed frame time.
  void StepFrames(int frames, float dt = 1.f / 60.f);
  engine::Scene* scene() const;
  // Plays a shipped autoplay script with the game binary, headless, seeded
  // with 7, on this test's data folder, expects it to finish, and reads back
  // the stored settings it wrote.
  void PlayScript(const std::string& script, const std::string& options = "");

  std::filesystem::path data_dir;
};

std::filesystem::path MakeTempFolder(const std::string& tag);

// Runs the kestrin executable with these arguments and no display; the game
// plays at once (--skip-menu) unless the test asks for its main menu.
struct RunResult {
  int code = -1;
  std::string out;  // what it printed
};
enum class Output { Both, StdoutOnly };
enum class Menu { Skip, Show };
// The game binary with `args`, past its main menu unless asked, and with the
// shared random generator seeded unless `args` seeds it.
RunResult RunKestrin(const std::string& args, Output output = Output::Both, Menu menu = Menu::Skip);
std::filesystem::path FixturePath(const std::string& relative);
// The shipped content folder, and the uid a shipped scene file gives one of
// its objects by name (searched through every node; "" when there is none).
std::filesystem::path ContentDir();
// A shipped bot script, by file name (content/autoplay/NAME).
std::filesystem::path AutoplayScript(const std::string& name);
std::string SceneObjectUID(const std::string& scene, const std::string& object);
// An object of a scene file's tree by name, searched through every node.
const nlohmann::json* FindSceneNode(const nlohmann::json& nodes, const std::string& name);
void WriteText(const std::filesystem::path& file, const std::string& text);

}  // namespace test
