#include "Game.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/PlayerData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneAsset.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/scene/SceneManager.h"

namespace kestrin_app {

namespace {
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

void Fail(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

bool LoadContent(const Options& o, const char* argv0, engine::LoadReport& report) {
  auto folder = engine::FindContentFolder(o.content_dir, argv0);
  return engine::AssetDatabase::Main().LoadFolder(folder, report);
}
}  // namespace

nlohmann::json DescribeState() {
  const Kestrin::PlayerData* data = Kestrin::PlayerData::Get();
  return data ? data->Summary() : nlohmann::json();
}

int RunGame(const Options& o, const char* argv0) {
  if (!o.headless && o.frames < 0 && !HasDisplay()) {
    Fail("kestrin: no display found; run with --headless or --frames N");
    return 1;
  }
  engine::App::InstallSignalHandlers();
  if (!o.data_dir.empty()) engine::SetDataFolder(o.data_dir);
  std::string error;
  if (!engine::files::EnsureFolder(engine::DataFolder(), &error)) {
    Fail("kestrin: " + error);
    return 1;
  }
  if (o.seed) engine::Random::InitState(*o.seed);

  engine::LoadReport report;
  report.log_immediately = true;
  if (!LoadContent(o, argv0, report))
    Fail("kestrin: the content has " + std::to_string(report.error_count()) +
         " error(s); kestrin tool validate lists them");

  std::string scene = o.scene;
  if (scene.empty()) {
    auto list = engine::SceneManager::GetBuildList();
    scene = list.empty() ? "default" : list.front();
  }
  if (!engine::SceneManager::DoSceneExist(scene)) {
    Fail("kestrin: no scene named \"" + scene + "\"");
    return 1;
  }
  engine::SceneManager::LoadNow(scene);

  // Headless runs step a fixed frame time as fast as they can; a run with a
  // display paces itself to the clock.
  const bool fixed = o.fixed_dt.has_value() || o.headless;
  const float fixed_dt = static_cast<float>(o.fixed_dt.value_or(1.0 / 60.0));
  auto last = std::chrono::steady_clock::now();
  for (long long frame = 0; !engine::App::quit_requested() && (o.frames < 0 || frame < o.frames); ++frame) {
    float dt = fixed_dt;
    if (!fixed) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    engine::SceneManager::Step(dt);
  }

  if (o.print_state) std::printf("%s\n", DescribeState().dump(2).c_str());
  engine::SceneManager::Unload();
  return engine::App::exit_code();
}

int RunTool(const Options& o, const char* argv0) {
  const auto& args = o.tool_args;
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    std::printf("kestrin tool validate [DIR]   check every content file; non-zero exit on errors\n");
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "validate") {
    if (args.size() > 2) {
      Fail("kestrin: usage: kestrin tool validate [DIR]");
      return 2;
    }
    auto folder = args.size() == 2 ? std::filesystem::path(args[1]) : engine::FindContentFolder(o.content_dir, argv0);
    engine::SceneAsset::validate_on_load = true;
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(folder, report);
    for (const auto& p : report.problems())
      std::fprintf(p.error ? stderr : stdout, "%s: %s\n", p.error ? "error" : "warning", p.ToString().c_str());
    std::printf("%s: %zu assets, %d error(s), %d warning(s)\n", folder.string().c_str(),
                engine::AssetDatabase::Main().all().size(), report.error_count(), report.warning_count());
    return report.ok() ? 0 : 1;
  }
  Fail("kestrin: unknown tool \"" + args[0] + "\" (see kestrin tool help)");
  return 2;
}

}  // namespace kestrin_app
