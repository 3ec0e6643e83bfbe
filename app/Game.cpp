#include "Game.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Autoplay.h"
#include "core/GamePlayer.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIContext.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneAsset.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Gui.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/platform/StoredSettings.h"
#include "shell/MyChcracterManager.h"
#include "shell/MyGameManager.h"
#include "shell/MyGold.h"
#include "shell/MyMissionsManager.h"
#include "ui/GameOverPanel.h"
#include "ui/PausePanel.h"
#include "ui/PlayerUI.h"
#include "ui/UIPanel.h"

#include <imgui.h>

namespace kestrin_app {

namespace {
void Fail(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// Where the internet check knocks: a host made to answer connectivity checks.
constexpr const char* kProbeHost = "connectivitycheck.gstatic.com";
constexpr int kProbePort = 80;
constexpr std::chrono::milliseconds kProbeTimeout{3000};

// How many roster characters and missions the state summary lists.
constexpr int kShellCharacters = 8;
constexpr int kShellMissions = 8;

bool LoadContent(const Options& o, const char* argv0, engine::LoadReport& report) {
  auto folder = engine::FindContentFolder(o.content_dir, argv0);
  return engine::AssetDatabase::Main().LoadFolder(folder, report);
}

// The window (visible, or SDL's offscreen one for a screenshot without a
// display) and the OpenGL renderer drawing into it.
struct Video {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  bool visible = false;

  bool Open(const Options& o, bool show, std::string& error) {
    engine::WindowSettings ws;
    ws.width = o.width;
    ws.height = o.height;
    ws.offscreen = !show;
    ws.hidden = !show;
    ws.resizable = o.screenshot.empty();  // a screenshot keeps the size asked for
    window = engine::Window::Create(ws, &error);
    if (!window) return false;
    renderer = engine::GlRenderer::Create(&error);
    if (!renderer) return false;
    if (!o.screenshot.empty() && !renderer->SetOffscreenTarget(o.width, o.height)) {
      error = "cannot make a " + std::to_string(o.width) + " x " + std::to_string(o.height) + " offscreen picture";
      return false;
    }
    visible = show;
    engine::Renderer::SetMain(renderer.get());
    engine::Gui::Init();  // takes the UI's fonts into its atlas texture
    window->AddEventListener([](const SDL_Event& e) { engine::Input::HandleEvent(e); });
    return true;
  }
  void Close() {
    engine::Gui::Shutdown();
    engine::Renderer::SetMain(nullptr);
    renderer.reset();
    window.reset();
  }
};

// An object by scene path, else the active one of that name nearest to the
// first player (or to the camera).
engine::GameObject* FindForBot(const std::string& name) {
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  if (!scene) return nullptr;
  if (engine::GameObject* obj = scene->Find(name); obj && obj->IsActiveInHierarchy()) return obj;
  engine::Vec3 from(0.f);
  if (Kestrin::GamePlayer* p = Kestrin::GamePlayer::GetFirst())
    from = p->GamePlayerPosition();
  else if (engine::Camera* cam = engine::Camera::main())
    from = cam->transform()->position();
  engine::GameObject* best = nullptr;
  float best_d = 0.f;
  scene->ForEachObject([&](engine::GameObject* o) {
    if (o->name != name || !o->IsActiveInHierarchy() || o->IsDestroying()) return;
    float d = engine::Distance(o->transform()->position(), from);
    if (!best || d < best_d) {
      best = o;
      best_d = d;
    }
  });
  return best;
}

std::unique_ptr<Autoplay> MakeBot(const std::string& file, std::string& error) {
  auto bot = std::make_unique<Autoplay>();
  if (!bot->LoadFile(file, error)) return nullptr;
  bot->find = FindForBot;
  bot->project = [](const engine::Vec3& world, engine::Vec2& screen) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::Vec3 p = cam->WorldToScreenPoint(world);
    const engine::Vec2 size = engine::Input::screen_size();
    if (p.z <= 0.f || p.x < 0.f || p.y < 0.f || p.x >= size.x || p.y >= size.y) return false;
    screen = engine::Vec2(p.x, p.y);
    return true;
  };
  bot->save = [](const std::string& name) {
    Kestrin::TheGame* game = Kestrin::TheGame::Get();
    return game && game->Save(name);
  };
  bot->load = [](const std::string& name) { return Kestrin::TheGame::Load(name); };
  return bot;
}

void DrawVersionLabel(int height) {
  if (!engine::Gui::IsActive()) return;
  ImGui::GetForegroundDrawList()->AddText(ImVec2(10.f, static_cast<float>(height) - 28.f),
                                          IM_COL32(255, 255, 255, 210), "Kestrin " KESTRIN_VERSION);
}
}  // namespace

// Per player, by id, the panels of its HUD that are shown (the HUD itself
// first), by class name.
nlohmann::json DescribeUI() {
  nlohmann::json players = nlohmann::json::object();
  for (Kestrin::PlayerUI* hud : Kestrin::PlayerUI::GetAll()) {
    nlohmann::json visible = nlohmann::json::array();
    for (Kestrin::UIPanel* panel : hud->gameObject()->GetComponentsInChildren<Kestrin::UIPanel>(true))
      if (panel->IsVisible()) visible.push_back(panel->TypeName());
    players[std::to_string(hud->player_id)] = {{"visible_panels", visible}};
  }
  return {{"players", players}};
}

// The shell and the menus: what covers the game, whether it runs, and the
// stored settings the shell keeps between runs.
nlohmann::json DescribeShell() {
  using engine::StoredSettings;
  const MyGameManager* shell = MyGameManager::Get();
  const Kestrin::TheGame* game = Kestrin::TheGame::Get();
  const Kestrin::PausePanel* pause = Kestrin::PausePanel::Get();
  const Kestrin::GameOverPanel* over = Kestrin::GameOverPanel::Get();
  nlohmann::json owned = nlohmann::json::array();
  for (int i = 0; i < kShellCharacters; ++i)
    if (MyChcracterManager::IsOwned(i)) owned.push_back(i);
  nlohmann::json missions = nlohmann::json::object();
  for (int id = 0; id < kShellMissions; ++id)
    missions[std::to_string(id)] = {
        {"completed", StoredSettings::GetInt(MyMissionsManager::CompletedKey(id)) != 0},
        {"claimed", StoredSettings::GetInt(MyMissionsManager::ClaimedKey(id)) != 0}};
  return {{"main_menu", shell && shell->IsMenuShown()},
          {"game_running", game && game->enabled() && !game->IsPaused()},
          {"pause_menu", pause && pause->IsVisible()},
          {"game_over_menu", over && over->IsVisible()},
          {"time_scale", engine::Time::time_scale},
          {"gold_bank", StoredSettings::GetInt(MyGold::kBankKey)},
          {"current_character", StoredSettings::GetInt(MyChcracterManager::kCurrentKey)},
          {"owned_characters", owned},
          {"watched_tuto", StoredSettings::GetInt(MyGameManager::kWatchedTutoKey) != 0},
          {"missions", missions}};
}

nlohmann::json DescribeState() {
  const Kestrin::PlayerData* data = Kestrin::PlayerData::Get();
  nlohmann::json j = data ? data->Summary() : nlohmann::json::object();
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  j["scene"] = scene ? scene->name() : "";
  const engine::FrameStats& r = engine::Renderer::Main().stats();
  j["render"] = {{"renderer", engine::Renderer::Main().IsNull() ? "null" : "opengl"},
                 {"cameras", r.cameras},
                 {"visible_renderers", r.visible_renderers},
                 {"draw_calls", r.draw_calls}};
  j["ui"] = DescribeUI();
  j["shell"] = DescribeShell();
  return j;
}

int RunGame(const Options& o, const char* argv0) {
  const bool display = engine::Window::HasDisplay();
  const bool screenshot = !o.screenshot.empty();
  if (!o.headless && o.frames < 0 && !screenshot && !display) {
    Fail("kestrin: no display found; run with --headless, --frames N or --screenshot FILE");
    return 1;
  }
  // A window shows when there is a display and the run is not headless; a
  // screenshot renders offscreen as well, and needs no display at all.
  const bool show = display && !o.headless;
  engine::App::InstallSignalHandlers();
  if (!o.data_dir.empty()) engine::SetDataFolder(o.data_dir);
  std::string error;
  if (!engine::files::EnsureFolder(engine::DataFolder(), &error)) {
    Fail("kestrin: " + error);
    return 1;
  }
  if (o.seed) engine::Random::InitState(*o.seed);
  Kestrin::TheGame::SetMobile(o.mobile);
  engine::Input::Reset();
  // Standard output then carries the state summary alone; the game's info
  // lines would break it.
  if (o.print_state) engine::Log::SetConsoleLevel(engine::LogLevel::Warning);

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

  std::unique_ptr<Autoplay> bot;
  if (!o.autoplay.empty() && !(bot = MakeBot(o.autoplay, error))) {
    Fail("kestrin: autoplay " + error);
    return 2;
  }
  MyGameManager::SetSkipMenu(o.skip_menu || (bot && bot->skips_menu()));

  engine::UIContext::Init();
  Video video;
  if ((show || screenshot) && !video.Open(o, show, error)) {
    video.Close();
    Fail("kestrin: " + error);
    return 1;
  }
  engine::Screen::SetSize(o.width, o.height);
  if (video.window && !screenshot)
    engine::Screen::SetSize(video.window->drawable_width(), video.window->drawable_height());
  engine::Input::SetScreenSize(engine::Vec2(static_cast<float>(engine::Screen::width()),
                                            static_cast<float>(engine::Screen::height())));
  // A played window has the pads and the internet check; runs without one
  // (tests, scripts, screenshots) are offline and keyboard-only.
  // Runs without a window step a fixed frame time as fast as they can; a
  // window paces itself to the clock.
  const bool fixed = o.fixed_dt.has_value() || o.headless || (screenshot && !show);
  std::unique_ptr<engine::TcpProbe> probe;
  if (show) {
    engine::AudioMixer::Main().OpenDevice();
    if (!engine::Input::OpenGamepads(&error)) engine::Log::Warning("kestrin: " + error);
    if (!fixed) {
      probe = std::make_unique<engine::TcpProbe>(kProbeHost, kProbePort, kProbeTimeout);
      engine::Connectivity::SetMain(probe.get());
    }
  }
  if (video.window)
    video.window->AddEventListener([](const SDL_Event& e) {
      bool paused = false;
      if (engine::App::IsPauseEvent(e, paused)) engine::App::NotifyPause(engine::SceneManager::GetCurrentScene(), paused);
    });
  engine::SceneManager::LoadNow(scene);

  // An offscreen screenshot without --frames draws one frame.
  const long long frames = o.frames >= 0 ? o.frames : (screenshot && !show ? 1 : -1);
  const float fixed_dt = static_cast<float>(o.fixed_dt.value_or(1.0 / 60.0));
  auto last = std::chrono::steady_clock::now();
  int exit_code = 0;
  for (long long frame = 0; !engine::App::quit_requested() && (frames < 0 || frame < frames); ++frame) {
    float dt = fixed_dt;
    if (!fixed) {
      auto now = std::chrono::steady_clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      if (!video.visible || !video.window->vsync()) std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    engine::Input::BeginFrame();
    if (video.window) video.window->PollEvents();
    const int w = screenshot || !video.window ? o.width : video.window->drawable_width();
    const int h = screenshot || !video.window ? o.height : video.window->drawable_height();
    if (bot) {
      bot->Frame(dt);
      if (bot->failed()) {
        Fail("kestrin: autoplay " + o.autoplay + ": " + bot->error());
        exit_code = 1;
        break;
      }
      if (bot->quit_requested()) engine::App::RequestQuit(0);
    }
    engine::UIContext::BeginFrame(dt);
    DrawVersionLabel(h);
    engine::SceneManager::Step(dt);
    engine::Scene* current = engine::SceneManager::GetCurrentScene();
    engine::UIContext::DrawScene(current);
    ImDrawData* ui = engine::UIContext::EndFrame();
    engine::Renderer& renderer = engine::Renderer::Main();
    renderer.Render(current, w, h);
    renderer.RenderGui(ui);
    if (video.visible) {
      if (screenshot) video.renderer->BlitToWindow(video.window->drawable_width(), video.window->drawable_height());
      video.window->Present();
    }
  }

  // Quitting (the window closed, the menu, the bot, a signal) saves first;
  // a run that merely ran out of frames leaves the saves alone.
  if (engine::App::quit_requested() && exit_code == 0) engine::App::NotifyQuit(engine::SceneManager::GetCurrentScene());
  int code = exit_code ? exit_code : engine::App::exit_code();
  if (screenshot) {
    engine::PixelImage picture;
    std::string why;
    if (!video.renderer->ReadPixels(picture)) why = "no frame was drawn";
    if (why.empty()) engine::WritePng(o.screenshot, picture, &why);
    if (!why.empty()) {
      Fail("kestrin: cannot write the screenshot " + o.screenshot + ": " + why);
      if (code == 0) code = 1;
    }
  }
  if (o.print_state) std::printf("%s\n", DescribeState().dump(2).c_str());
  engine::SceneManager::Unload();
  engine::Connectivity::SetMain(nullptr);
  engine::Input::CloseGamepads();
  engine::AudioMixer::Main().CloseDevice();
  video.Close();
  engine::UIContext::Shutdown();
  return code;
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
