/*
 * Gives engine tests a reset world with a data folder of their own, and runs the game binary as a
 * child process whose output and exit code come back to the test. The engine in the test and the
 * child meet only in that folder: PlayScript passes it on the command line and reloads the stored
 * settings afterwards. Other helpers look objects up in the content folder's scene files, so tests
 * can go by an object's name instead of its uid.
 */
#include "TestUtil.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <sys/wait.h>
#include <fstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/SceneManager.h"

namespace test {

namespace fs = std::filesystem;

// The process id separates test processes running at once, the counter separates calls within one.
// A folder left under the same name is emptied first.
fs::path MakeTempFolder(const std::string& tag) {
  static std::atomic<int> counter{0};
  fs::path dir = fs::temp_directory_path() /
                 ("kestrin-test-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

fs::path FixturePath(const std::string& relative) { return fs::path(KESTRIN_TEST_FIXTURES) / relative; }

void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << text;
}

RunResult RunKestrin(const std::string& args, Output output, Menu menu) {
  std::string cmd = "DISPLAY= WAYLAND_DISPLAY= ";
  cmd += KESTRIN_BINARY;
  cmd += ' ';
  // Arguments that start with "tool" get neither the menu switch nor a default seed.
  const bool tool = args.rfind("tool", 0) == 0;
  if (menu == Menu::Skip && !tool) cmd += "--skip-menu ";
  // Runs are repeatable: the shared random generator is seeded unless the test seeds it.
  if (!tool && args.find("--seed") == std::string::npos) cmd += "--seed 12345 ";
  cmd += args;
  cmd += output == Output::Both ? " 2>&1" : " 2>/dev/null";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int status = pclose(p);
  // A process that did not exit normally gives -1, the value r also keeps when popen fails.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

void EngineTest::SetUp() {
  engine::SceneManager::Unload();
  engine::AssetDatabase::Main().Clear();
  engine::Time::ResetAll();
  engine::Random::InitState(12345);
  engine::App::ResetQuit();
  data_dir = MakeTempFolder("data");
  engine::SetDataFolder(data_dir);
  // Has to follow SetDataFolder, so that the settings come from this test's folder.
  engine::StoredSettings::Reload();
}

void EngineTest::TearDown() {
  engine::SceneManager::Unload();
  engine::AssetDatabase::Main().Clear();
  engine::StoredSettings::Reload();
  engine::ResetDataFolder();
  // With an error code, a failed removal does not throw out of the tear-down.
  std::error_code ec;
  fs::remove_all(data_dir, ec);
}

void EngineTest::PlayScript(const std::string& script, const std::string& options) {
  // The explicit seed also keeps RunKestrin from adding its default one.
  const RunResult run = RunKestrin("--headless --seed 7 " + options + " --data-dir " + data_dir.string() +
                                   " --autoplay " + AutoplayScript(script).string());
  ASSERT_EQ(run.code, 0) << run.out;
  engine::StoredSettings::Reload();
}

void EngineTest::StepFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine::SceneManager::Step(dt);
}

engine::Scene* EngineTest::scene() const { return engine::SceneManager::GetCurrentScene(); }

std::filesystem::path ContentDir() {
  // Fixtures in /k/tests/fixtures lead to /k/content.
  return std::filesystem::path(KESTRIN_TEST_FIXTURES).parent_path().parent_path() / "content";
}

std::filesystem::path AutoplayScript(const std::string& name) { return ContentDir() / "autoplay" / name; }

// Searches a node's children before its next sibling, so the first match in file order wins. The
// result points into `nodes` and must not outlive it.
const nlohmann::json* FindSceneNode(const nlohmann::json& nodes, const std::string& name) {
  for (const auto& n : nodes) {
    if (n.value("name", "") == name) return &n;
    if (auto c = n.find("children"); c != n.end())
      if (const nlohmann::json* found = FindSceneNode(*c, name)) return found;
  }
  return nullptr;
}

std::string SceneObjectUID(const std::string& scene, const std::string& object) {
  std::ifstream file(ContentDir() / "scenes" / (scene + ".json"));
  // With exceptions off, a missing or malformed file yields a discarded value, which is_object()
  // then rejects.
  const nlohmann::json doc = nlohmann::json::parse(file, nullptr, false);
  const nlohmann::json* node = doc.is_object() && doc.contains("objects") ? FindSceneNode(doc["objects"], object) : nullptr;
  if (!node) return "";
  if (auto c = node->find("components"); c != node->end())
    for (const auto& comp : *c)
      if (comp.value("type", "") == "UniqueID") return comp.value("unique_id", "");
  // Reached only when the component list holds no UniqueID; the uid may then be among the node's
  // overrides.
  const nlohmann::json::json_pointer at("/overrides//UniqueID/unique_id");
  return node->contains(at) && (*node)[at].is_string() ? (*node)[at].get<std::string>() : "";
}

}  // namespace test
