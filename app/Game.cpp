/*
 * Runs the game from parsed command-line options, describes its state as JSON, and offers a few
 * content tools. RunGame prepares folders, content, services, an optional Autoplay bot and an
 * optional window, loads the scene, and then repeats one frame: input, bot, scene step, drawing.
 * After the loop it saves if a quit was requested, writes the screenshot and the state summary,
 * and tears everything down. DescribeState gathers that summary from the live scene and its
 * singletons, so it has to run before the scene is unloaded. RunTool works without the frame loop
 * and returns a process exit code.
 */
#include "Game.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include <SDL.h>

#include "Autoplay.h"
#include "core/GamePlayer.h"
#include "core/PlayerData.h"
#include "core/SaveSystem.h"
#include "core/SceneUIDs.h"
#include "core/TheGame.h"
#include "creatures/AnimalWild.h"
#include "creatures/Bird.h"
#include "creatures/Character.h"
#include "creatures/Pet.h"
#include "data/CharacterData.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/input/Input.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/UIContext.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/SceneAsset.h"
#include "engine/content/SceneWriter.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/App.h"
#include "engine/platform/Notices.h"
#include "engine/platform/OnlineSettings.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Gui.h"
#include "engine/render/PixelImage.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/platform/StoredSettings.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "render/FallingTree.h"
#include "render/SkyCycle.h"
#include "shell/GameEntry.h"
#include "shell/MoreGamesManager.h"
#include "shell/MyAdsSettings.h"
#include "shell/MyChcracterManager.h"
#include "shell/MyGameManager.h"
#include "shell/MyGold.h"
#include "shell/MyMissionsManager.h"
#include "ui/GameOverPanel.h"
#include "ui/PausePanel.h"
#include "ui/PlayerUI.h"
#include "ui/UIPanel.h"
#include "world/WeatherSystem.h"
#include "world/Destructible.h"
#include "worldgen/WorldBake.h"
#include "worldgen/WorldGenerator.h"

#include <imgui.h>

namespace kestrin_app {

namespace {
// Goes to standard error, so that messages stay out of the state summary that RunGame prints on
// standard output.
void Fail(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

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
  // Declared before the renderer, so that it is destroyed after it even without Close: the
  // renderer draws into this window.
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::GlRenderer> renderer;
  // Set once Open has succeeded with a window to show; it stays false for an offscreen window,
  // which the frame loop never presents.
  bool visible = false;

  // A failure can leave a window without a working renderer behind, so the caller has to call
  // Close after it too. The steps depend on each other: the window, then the renderer drawing into
  // it, then the Gui that needs the renderer for its atlas.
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
    // The picture gets its own target of exactly the size asked for, whatever size the window's
    // drawable area turns out to have.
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
  // Undoes Open in reverse. The main renderer is unset before the object is destroyed, so nobody
  // can reach it through Renderer::Main afterwards. RunGame calls this also when Open failed or
  // was never called.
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
  // An inactive object found here does not end the search; the walk below may still find an active
  // one of the same name.
  if (engine::GameObject* obj = scene->Find(name); obj && obj->IsActiveInHierarchy()) return obj;
  // Without a player or a camera, distances are measured from the world's origin.
  engine::Vec3 from(0.f);
  if (Kestrin::GamePlayer* p = Kestrin::GamePlayer::GetFirst())
    from = p->GamePlayerPosition();
  else if (engine::Camera* cam = engine::Camera::main())
    from = cam->transform()->position();
  engine::GameObject* best = nullptr;
  float best_d = 0.f;
  scene->ForEachObject([&](engine::GameObject* o) {
    // Objects on their way out are passed over in this search, so that wait_gone can finish and a
    // click does not pick one.
    if (o->name != name || !o->IsActiveInHierarchy() || o->IsDestroying()) return;
    float d = engine::Distance(o->transform()->position(), from);
    if (!best || d < best_d) {
      best = o;
      best_d = d;
    }
  });
  return best;
}

// Null, with the reason in error, when the script cannot be loaded. The callbacks keep no
// pointers: each looks up the scene, camera, game or player when called, so they go on working
// after a scene change.
std::unique_ptr<Autoplay> MakeBot(const std::string& file, std::string& error) {
  auto bot = std::make_unique<Autoplay>();
  if (!bot->LoadFile(file, error)) return nullptr;
  bot->find = FindForBot;
  bot->project = [](const engine::Vec3& world, engine::Vec2& screen) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::Vec3 p = cam->WorldToScreenPoint(world);
    const engine::Vec2 size = engine::Input::screen_size();
    // A point behind the camera can still get pixel coordinates within the screen, so depth is
    // tested as well. With a 1280 x 720 screen, x must lie from 0 to just under 1280 and y from 0
    // to just under 720.
    if (p.z <= 0.f || p.x < 0.f || p.y < 0.f || p.x >= size.x || p.y >= size.y) return false;
    screen = engine::Vec2(p.x, p.y);
    return true;
  };
  bot->save = [](const std::string& name, std::string& why) {
    Kestrin::TheGame* game = Kestrin::TheGame::Get();
    if (!game) {
      why = "the scene has no game controller";
      return false;
    }
    // Checked before saving, so that the script's error names what is wrong with the file name.
    if (std::string problem = Kestrin::SaveSystem::FilenameProblem(name); !problem.empty()) {
      why = problem;
      return false;
    }
    if (game->Save(name)) return true;
    why = Kestrin::SaveSystem::LastSaveError();
    if (why.empty()) why = "see the log";
    return false;
  };
  bot->load = [](const std::string& name) { return Kestrin::TheGame::Load(name); };
  bot->player_position = [](engine::Vec3& out) {
    const Kestrin::PlayerCharacter* player = Kestrin::PlayerCharacter::Get(0);
    if (!player) return false;
    out = player->transform()->position();
    return true;
  };
  return bot;
}

// False when the scene has no weather system or does not know the id; RunGame then stops with exit
// code 1.
bool ForceWeather(const std::string& id) {
  Kestrin::WeatherSystem* weather = Kestrin::WeatherSystem::Get();
  Kestrin::WeatherData* data = weather ? weather->GetWeather(id) : nullptr;
  if (!data) {
    Fail("kestrin: --weather: the scene has no weather \"" + id + "\"");
    return false;
  }
  weather->ChangeWeather(data);
  // Today's weather: the morning draw must not replace it.
  if (Kestrin::PlayerData* pdata = Kestrin::PlayerData::Get()) pdata->SetCustomInt(weather->GetWeatherDayUID(), pdata->day);
  // Started in it, not changing into it: the sky is grey at once.
  if (Kestrin::SkyCycle* sky = Kestrin::SkyCycle::Get()) sky->rain = data->effect == Kestrin::WeatherEffect::Rain ? 1.f : 0.f;
  return true;
}

// Messages for the player (which copy of a save was loaded, ...), at the top.
void DrawNotices(int width) {
  // Runs without a window have no active Gui, and ImGui must not be called for them.
  if (!engine::Gui::IsActive()) return;
  float y = 12.f;
  for (const std::string& text : engine::Notices::Current()) {
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    const ImVec2 at((static_cast<float>(width) - size.x) * 0.5f, y);
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddRectFilled(ImVec2(at.x - 10.f, at.y - 5.f), ImVec2(at.x + size.x + 10.f, at.y + size.y + 5.f),
                        IM_COL32(20, 24, 30, 200), 6.f);
    draw->AddText(at, IM_COL32(255, 236, 200, 255), text.c_str());
    // Each box reaches 5 pixels above and below its text, so a step of the text height plus 14
    // leaves 4 pixels between two boxes.
    y += size.y + 14.f;
  }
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
    // Keyed by player id: if two HUDs had the same id, the later one would replace the earlier.
    players[std::to_string(hud->player_id)] = {{"visible_panels", visible}};
  }
  return {{"players", players}};
}

// Every creature of the scene: its uid, its definition, what it is doing
// (its behaviour's state), its hit points and where it is.
nlohmann::json DescribeCreatures() {
  nlohmann::json list = nlohmann::json::array();
  for (const Kestrin::Character* c : Kestrin::Character::GetAll()) {
    // The first behaviour found names the state, in the order wild animal, bird, pet. A character
    // with none of them gets a state made from its own flags, where being dead outranks moving.
    std::string state;
    if (const auto* wild = c->GetComponent<Kestrin::AnimalWild>())
      state = engine::EnumName(wild->GetState());
    else if (const auto* bird = c->GetComponent<Kestrin::Bird>())
      state = engine::EnumName(bird->GetState());
    else if (const auto* pet = c->GetComponent<Kestrin::Pet>())
      state = engine::EnumName(pet->GetState());
    else
      state = c->IsDead() ? "Dead" : c->IsTryMoving() ? "Move" : "Idle";
    const engine::Vec3 p = c->transform()->position();
    const Kestrin::Destructible* d = c->GetDestructible();
    // Characters without data are listed under their object's name, and those without a
    // Destructible with 0 hit points, so the keys are the same for each creature.
    list.push_back({{"id", c->GetUID()},
                    {"kind", c->data ? c->data->id : c->gameObject()->name},
                    {"state", state},
                    {"hp", d ? d->hp : 0},
                    {"position", {p.x, p.y, p.z}}});
  }
  return list;
}

// The shell: what covers the game and whether it runs, the stored settings
// the menus keep between runs, ad pacing, the remote settings and the
// cross-promotion panel.
nlohmann::json DescribeShell() {
  using engine::StoredSettings;
  // Any of these may be missing from the scene; the flags built from them below then read false.
  const MyGameManager* shell_menu = MyGameManager::Get();
  const Kestrin::TheGame* game = Kestrin::TheGame::Get();
  const Kestrin::PausePanel* pause = Kestrin::PausePanel::Get();
  const Kestrin::GameOverPanel* over = Kestrin::GameOverPanel::Get();
  nlohmann::json owned = nlohmann::json::array();
  // Looks at the first eight roster indices and lists the owned ones, so [0, 3] means that
  // characters 0 and 3 are owned.
  for (int i = 0; i < kShellCharacters; ++i)
    if (MyChcracterManager::IsOwned(i)) owned.push_back(i);
  nlohmann::json missions = nlohmann::json::object();
  for (int id = 0; id < kShellMissions; ++id)
    missions[std::to_string(id)] = {
        {"completed", StoredSettings::GetInt(MyMissionsManager::CompletedKey(id)) != 0},
        {"claimed", StoredSettings::GetInt(MyMissionsManager::ClaimedKey(id)) != 0}};
  nlohmann::json shell = {{"main_menu", shell_menu && shell_menu->IsMenuShown()},
                         {"game_running", game && game->enabled() && !game->IsPaused()},
                         {"pause_menu", pause && pause->IsVisible()},
                         {"game_over_menu", over && over->IsVisible()},
                         {"time_scale", engine::Time::time_scale},
                         {"gold_bank", StoredSettings::GetInt(MyGold::kBankKey)},
                         {"current_character", StoredSettings::GetInt(MyChcracterManager::kCurrentKey)},
                         {"owned_characters", owned},
                         {"watched_tuto", StoredSettings::GetInt(MyGameManager::kWatchedTutoKey) != 0},
                         {"missions", missions}};
  const engine::RemoteSettings& remote = engine::PlatformServices::Remote();
  shell["remote_settings"] = {{"url", remote.url()},
                              {"origin", engine::ToString(remote.origin())},
                              {"fetches", remote.completed_fetches()}};
  const engine::AdsProvider& provider = engine::PlatformServices::Ads();
  const engine::AdsStats& stats = provider.stats();
  nlohmann::json ads = {{"provider", provider.Name()},
                        {"interstitials_shown", stats.interstitials_shown},
                        {"rewarded_shown", stats.rewarded_shown},
                        {"rewarded_completed", stats.rewarded_completed},
                        {"eligible_requests", MyAdsSettings::Adsincrement - 1},
                        {"last_shown", MyAdsSettings::TimeWhenLastAdsShown}};
  // The interval and frequency belong to an instance, unlike the counters above, so these two keys
  // are left out when there is none.
  if (const MyAdsSettings* settings = MyAdsSettings::Instance()) {
    ads["interval"] = settings->AdsIntervalTime;
    ads["frequency"] = settings->AdsFrequency;
  }
  shell["ads"] = ads;
  shell["PASSED"] = engine::StoredSettings::GetInt("PASSED");
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  // The cross-promotion keys appear only when the scene has such a manager; readers of the summary
  // must expect them to be absent.
  if (const MoreGamesManager* more = scene ? scene->FindObjectOfType<MoreGamesManager>(true) : nullptr) {
    shell["show_more_games"] = more->isShowMoreGames;
    shell["passed_review"] = more->isPassedReview;
    shell["ads_frequency"] = more->adsFrequency;
    const engine::GameObject* panel = more->allMoreGames.get();
    shell["more_games_visible"] = panel && panel->IsActiveInHierarchy();
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& ref : more->entries())
      if (const GameEntry* e = ref.get())
        entries.push_back({{"index", e->index}, {"title", e->GetTitle()}, {"url", e->GameUrl}, {"icon", e->icon() != nullptr}});
    shell["entries"] = entries;
  }
  shell["urls_opened"] = engine::PlatformServices::Urls().opened();
  return shell;
}

namespace {
std::string Hex(const engine::Color& c) {
  // Seven characters and the closing zero. Clamping keeps each channel at two digits, without
  // which the text would be cut off. Red 1, green 0.5, blue 0 gives 127.5 for green, rounded to
  // 128, and so "#ff8000".
  char buf[8];
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}
}  // namespace

// What the picture is made of: the sky's colours now, the weather, the
// particles in the air and the lights, and the trees falling over.
nlohmann::json DescribeLook() {
  nlohmann::json look = nlohmann::json::object();
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  engine::RenderWorld* world = engine::RenderWorld::Of(scene);
  // Without a render world the sky, point_lights and sun keys are missing, while weather,
  // particles, emitters and trees_falling are written in any case.
  if (world) {
    const engine::RenderSettings& s = world->settings;
    look["sky"] = {{"on", s.sky},
                   {"horizon", Hex(s.sky_horizon)},
                   {"zenith", Hex(s.sky_zenith)},
                   {"stars", s.sky_stars},
                   {"ambient", s.ambient_intensity},
                   {"fog", {s.fog_start_distance, s.fog_end_distance}}};
    int points = 0;
    // The comparison adds 1 for a point light and 0 for another kind.
    for (const engine::Light* l : world->lights()) points += l->light_type == engine::LightType::Point;
    look["point_lights"] = points;
    if (const engine::Light* sun = world->GetSun()) look["sun"] = sun->intensity;
  }
  const Kestrin::WeatherSystem* weather = Kestrin::WeatherSystem::Get();
  const Kestrin::WeatherData* w = weather ? weather->GetCurrentWeather() : nullptr;
  look["weather"] = w ? w->id : "";
  const engine::ParticleSystem* fx = scene ? scene->GetSystem<engine::ParticleSystem>() : nullptr;
  look["particles"] = fx ? fx->particle_count() : 0;
  look["emitters"] = fx ? fx->emitters().size() : 0;
  int falling = 0;
  if (scene)
    scene->ForEachObject([&](engine::GameObject* go) {
      if (const auto* tree = go->GetComponent<Kestrin::FallingTree>(); tree && tree->falling) ++falling;
    });
  look["trees_falling"] = falling;
  return look;
}

namespace {
// The local rotations (Euler degrees, within +-180) of the joints the
// animator's clips turn, by path below the animator.
nlohmann::json DescribePose(engine::Animator& animator) {
  // A set, since the same joint is usually turned by many clips: each path is listed once, and in
  // sorted order, which keeps two summaries easy to compare.
  std::set<std::string> joints;
  if (const engine::AnimatorController* c = animator.controller)
    for (const engine::AnimatorLayer& layer : c->layers)
      for (const engine::AnimatorState& state : layer.states)
        for (int i = 0; i < state.motion_count(); ++i)
          if (const engine::AnimationClip* clip = state.motion_clip(i))
            for (const engine::AnimationCurve& curve : clip->curves)
              if (curve.property == engine::AnimProperty::Rotation) joints.insert(curve.path);
  nlohmann::json pose = nlohmann::json::object();
  for (const std::string& path : joints) {
    // An empty path stands for the animator's own object. Paths that the model does not have are
    // skipped instead of failing.
    engine::GameObject* joint = path.empty() ? animator.gameObject() : animator.gameObject()->FindChild(path);
    if (!joint) continue;
    nlohmann::json angles = nlohmann::json::array();
    for (int k = 0; k < 3; ++k) {
      float a = joint->transform()->local_euler_angles()[k];
      // Brings angles into the signed range, so a small turn backwards reads as one: 350 becomes
      // -10. The rounding below keeps one decimal, 12.34 becoming 12.3.
      if (a > 180.f) a -= 360.f;
      angles.push_back(std::round(a * 10.f) / 10.f);
    }
    pose[path] = std::move(angles);
  }
  return pose;
}

// Per player, in its entry: the current state of its animator's first
// layer and the pose of its joints.
// How each player moves at the moment: walk, swim, climb or ride.
void DescribeModes(nlohmann::json& players) {
  // The modes are tested in order of precedence: a player who is riding is reported as such,
  // whatever the climbing and swimming checks would say. Writing by key creates the player's entry
  // if the summary has none yet.
  for (const Kestrin::PlayerCharacter* p : Kestrin::PlayerCharacter::GetAll()) {
    const char* mode = p->IsRiding() ? "ride" : p->IsClimbing() ? "climb" : p->IsSwimming() ? "swim" : "walk";
    players[std::to_string(p->player_id)]["mode"] = mode;
  }
}

// Adds to the same entries as DescribeModes. A player without an animator gets no anim_state or
// anim_pose, so their absence is not an error.
void DescribeAnimation(nlohmann::json& players) {
  for (Kestrin::PlayerCharacter* p : Kestrin::PlayerCharacter::GetAll()) {
    const Kestrin::PlayerCharacterAnim* anim = p->Animation();
    engine::Animator* animator = anim ? anim->animator.get() : nullptr;
    if (!animator) continue;
    nlohmann::json& entry = players[std::to_string(p->player_id)];
    entry["anim_state"] = animator->GetCurrentStateName();
    entry["anim_pose"] = DescribePose(*animator);
  }
}

}  // namespace

nlohmann::json DescribeState() {
  const Kestrin::PlayerData* data = Kestrin::PlayerData::Get();
  // The player data's summary is the base and the sections below are added to it as further keys,
  // replacing any of the same name. Without player data the base is an empty object.
  nlohmann::json j = data ? data->Summary() : nlohmann::json::object();
  engine::Scene* scene = engine::SceneManager::GetCurrentScene();
  j["scene"] = scene ? scene->name() : "";
  j["notices"] = engine::Notices::All();
  const engine::FrameStats& r = engine::Renderer::Main().stats();
  j["render"] = {{"renderer", engine::Renderer::Main().IsNull() ? "null" : "opengl"},
                 {"cameras", r.cameras},
                 {"visible_renderers", r.visible_renderers},
                 {"draw_calls", r.draw_calls}};
  j["ui"] = DescribeUI();
  j["look"] = DescribeLook();
  j["creatures"] = DescribeCreatures();
  // Both calls add fields inside the "players" entries and leave what is already there, so they
  // have to come after the base summary is in place.
  DescribeAnimation(j["players"]);
  DescribeModes(j["players"]);
  if (nlohmann::json worldgen = Kestrin::WorldGen::WorldGenerator::DescribeScene(); !worldgen.is_null())
    j["worldgen"] = std::move(worldgen);
  j["shell"] = DescribeShell();
  return j;
}

// Returns the process exit code. The early returns come before the scene is loaded, so they have
// little to undo; from LoadNow on, failures leave the loop with exit_code set and still pass
// through the full teardown at the end.
int RunGame(const Options& o, const char* argv0) {
  const bool display = engine::Window::HasDisplay();
  const bool screenshot = !o.screenshot.empty();
  // Refused only for an open-ended game nobody could see: any of --headless, --frames or
  // --screenshot makes a run without a display meaningful.
  if (!o.headless && o.frames < 0 && !screenshot && !display) {
    Fail("kestrin: no display found; run with --headless, --frames N or --screenshot FILE");
    return 1;
  }
  // A window shows when there is a display and the run is not headless; a
  // screenshot renders offscreen as well, and needs no display at all.
  const bool show = display && !o.headless;
  engine::App::InstallSignalHandlers();
  // The folder has to be chosen before it is created and before anything reads settings or saves
  // from it.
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
  // Content errors do not stop the game; it goes on with what could be loaded.
  if (!LoadContent(o, argv0, report))
    Fail("kestrin: the content has " + std::to_string(report.error_count()) +
         " error(s); kestrin tool validate lists them");

  engine::OnlineConfig online = engine::OnlineConfig::From(engine::OnlineSettings::Find());
  // A URL given on the command line wins over the one in the settings that were found.
  if (!o.remote_settings_url.empty()) online.remote_settings_url = o.remote_settings_url;
  online.offline = o.offline;
  online.open_urls = show;  // a run without a window only logs the pages it would open
  engine::PlatformServices::Install(online);

  // An explicit --scene comes first, then the first scene of the build list, then "default".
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
  // The script is read before any window opens, so a mistake in it ends the run at once. It also
  // has to be known before the scene loads, because it can ask for the menu to be skipped.
  if (!o.autoplay.empty() && !(bot = MakeBot(o.autoplay, error))) {
    Fail("kestrin: autoplay " + error);
    return 1;
  }
  MyGameManager::SetSkipMenu(o.skip_menu || (bot && bot->skips_menu()));

  engine::UIContext::Init();
  Video video;
  // A headless run without a screenshot opens nothing and leaves video empty, which is why later
  // uses of video.window are guarded.
  if ((show || screenshot) && !video.Open(o, show, error)) {
    video.Close();
    Fail("kestrin: " + error);
    return 1;
  }
  engine::Screen::SetSize(o.width, o.height);
  // The drawable area can differ from the size asked for, for example on a high-density display,
  // so the real pixel size replaces it. Screenshots keep the requested size.
  if (video.window && !screenshot) {
    engine::Screen::SetSize(video.window->drawable_width(), video.window->drawable_height());
    // The density the UI scales its smallest controls by; screenshots keep the default.
    float ddpi = 0.f;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) engine::Screen::SetDpi(ddpi);
  }
  // The bot checks its targets against this size, so it has to agree with Screen.
  engine::Input::SetScreenSize(engine::Vec2(static_cast<float>(engine::Screen::width()),
                                            static_cast<float>(engine::Screen::height())));
  // A played window has the pads; runs without one (tests, scripts,
  // screenshots) are keyboard-only. Runs without a window step a fixed frame
  // time as fast as they can; a window paces itself to the clock.
  const bool fixed = o.fixed_dt.has_value() || o.headless || (screenshot && !show);
  if (show) {
    engine::AudioMixer::Main().OpenDevice();
    // Missing pads are worth a warning only; the game can be played without them.
    if (!engine::Input::OpenGamepads(&error)) engine::Log::Warning("kestrin: " + error);
  }
  if (video.window)
    video.window->AddEventListener([](const SDL_Event& e) {
      bool paused = false;
      // The scene is looked up when the event arrives, since another one may be current by then.
      if (engine::App::IsPauseEvent(e, paused)) engine::App::NotifyPause(engine::SceneManager::GetCurrentScene(), paused);
    });
  // Comes after the menu setting, the UI context, the renderer and the screen size, so that
  // objects starting up with the scene find them ready.
  engine::SceneManager::LoadNow(scene);
  // The player data is looked up after loading, and the requested time then replaces the one it
  // came with.
  if (o.day_time)
    if (Kestrin::PlayerData* data = Kestrin::PlayerData::Get()) data->day_time = static_cast<float>(*o.day_time);

  // With a bot, its script says when to stop; an offscreen screenshot
  // without --frames draws one frame.
  const long long frames = o.frames >= 0 ? o.frames : (screenshot && !show && !bot ? 1 : -1);
  const float fixed_dt = static_cast<float>(o.fixed_dt.value_or(1.0 / 60.0));
  auto last = std::chrono::steady_clock::now();
  int exit_code = 0;
  // A quit is noticed at the top of the loop, so the frame in which it is requested is still
  // stepped and drawn to its end.
  for (long long frame = 0; !engine::App::quit_requested() && (frames < 0 || frame < frames); ++frame) {
    float dt = fixed_dt;
    if (fixed) {
      // Downloads take real seconds: while one is out, the fixed steps keep
      // to the clock, or a run of N frames would end before its answers came.
      if (engine::PlatformServices::Busy())
        std::this_thread::sleep_until(last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                 std::chrono::duration<float>(fixed_dt)));
      last = std::chrono::steady_clock::now();
    } else {
      auto now = std::chrono::steady_clock::now();
      // Real time since the previous frame, so the first one also includes what passed since the
      // clock was read before the loop.
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
      // Without vsync nothing else slows the loop down; the pause holds it below about 67 frames a
      // second (1000 / 15).
      if (!video.visible || !video.window->vsync()) std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    // The order matters: the input snapshot rolls first, then window events and the bot add to it,
    // and only then does the scene step and read it. Moving the bot behind the step would delay
    // its input by a frame.
    engine::Input::BeginFrame();
    if (video.window) video.window->PollEvents();
    // Asked anew each frame, because a window may be resized while running. A screenshot draws at
    // the requested size even when a window shows it.
    const int w = screenshot || !video.window ? o.width : video.window->drawable_width();
    const int h = screenshot || !video.window ? o.height : video.window->drawable_height();
    if (bot) {
      bot->Frame(dt);
      // Leaving here skips the rest of the frame. The non-zero code also keeps the quit block
      // after the loop from saving, while a requested screenshot and state summary are still
      // attempted.
      if (bot->failed()) {
        Fail("kestrin: autoplay " + o.autoplay + ": " + bot->error());
        exit_code = 1;
        break;
      }
      if (bot->quit_requested()) engine::App::RequestQuit(0);
    }
    engine::UIContext::BeginFrame(dt);
    DrawNotices(w);
    engine::SceneManager::Step(dt);
    // The weather asked for, once the scene's weather system has started with its own.
    if (frame == 0 && !o.weather.empty() && !ForceWeather(o.weather)) {
      exit_code = 1;
      break;
    }
    // Fetched after the step, so that if the step changed the scene, the new one is drawn and no
    // pointer to the old one is used.
    engine::Scene* current = engine::SceneManager::GetCurrentScene();
    engine::UIContext::DrawScene(current);
    ImDrawData* ui = engine::UIContext::EndFrame();
    engine::Renderer& renderer = engine::Renderer::Main();
    renderer.Render(current, w, h);
    renderer.RenderGui(ui);
    if (video.visible) {
      // A screenshot run draws into its own target, so the picture has to be copied to the window
      // before it can be seen there.
      if (screenshot) video.renderer->BlitToWindow(video.window->drawable_width(), video.window->drawable_height());
      video.window->Present();
    }
  }

  // Quitting (the window closed, the menus, the bot, a signal) saves first,
  // as a phone does when the system ends an app; a run that merely ran out
  // of frames leaves the saves alone. A signal's grace second bounds it.
  if (engine::App::quit_requested() && exit_code == 0) {
    // Has to come before Unload below, while the scene that is to be told still exists.
    engine::App::NotifyQuit(engine::SceneManager::GetCurrentScene());
    if (const int sig = engine::App::quit_signal()) engine::Log::Info("Quitting on signal " + std::to_string(sig));
  }

  // A failure noted in the loop outranks the code that came with a quit request.
  int code = exit_code ? exit_code : engine::App::exit_code();
  if (screenshot) {
    engine::PixelImage picture;
    std::string why;
    // Reads what the last frame left in the offscreen target. The renderer exists here, since a
    // screenshot run returns early when Open fails.
    if (!video.renderer->ReadPixels(picture)) why = "no frame was drawn";
    if (why.empty()) engine::WritePng(o.screenshot, picture, &why);
    if (!why.empty()) {
      Fail("kestrin: cannot write the screenshot " + o.screenshot + ": " + why);
      // Keeps an earlier failure's code instead of overwriting it.
      if (code == 0) code = 1;
    }
  }
  if (o.print_state) {
    // Saved strings need not be UTF-8 (a hand-made file): print them replaced.
    std::printf("%s\n", DescribeState().dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    std::fflush(stdout);  // out before the teardown, which a signal may cut short
  }
  // The scene goes first, while the services, the audio device and the renderer that its objects
  // may use are still there. The UI context goes last, after Close has shut down the Gui.
  engine::SceneManager::Unload();
  // Stops the transfer thread and lets the cache writes land.
  engine::PlatformServices::Reset();
  engine::Input::CloseGamepads();
  engine::AudioMixer::Main().CloseDevice();
  video.Close();
  engine::UIContext::Shutdown();
  return code;
}

namespace {
// Gives every object of one scene file a uid of its own, keeping the rest of
// the file (member order, indentation) as it was.
int GenerateUIDs(const std::filesystem::path& scene_file, const std::filesystem::path& folder) {
  engine::LoadReport report;
  engine::AssetDatabase::Main().LoadFolder(folder, report);  // for the templates the scene uses
  std::string text, error;
  if (!engine::files::ReadFile(scene_file, text, &error)) {
    Fail("kestrin: " + error);
    return 1;
  }
  // The ordered variant keeps members as they stand in the file; the plain one would sort them and
  // rewrite the whole text. Parsing without exceptions gives a discarded value for broken JSON,
  // tested next.
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects")) {
    Fail("kestrin: " + scene_file.string() + " is not a scene file (kestrin tool validate says why)");
    return 1;
  }
  // Seeded from the system's random source, so that separate runs do not hand out the same series
  // of uids.
  engine::Random::InitState(static_cast<int>(std::random_device{}()));
  std::vector<std::string> changes;
  // When nothing had to change, the function ends here and the file is not written at all.
  if (!Kestrin::FixSceneUIDs(doc, engine::AssetDatabase::Main(), changes)) {
    std::printf("%s: every object has a uid of its own already\n", scene_file.string().c_str());
    return 0;
  }
  // Takes the indentation from the second line: in a file that starts with a brace, a new line and
  // two spaces, the newline is at 1 and the first other character at 4, so 4 - 2 gives 2. A file
  // of one line keeps -1, which dump writes without line breaks.
  int indent = -1;
  if (size_t nl = text.find('\n'); nl != std::string::npos && nl + 1 < text.size())
    indent = static_cast<int>(text.find_first_not_of(' ', nl + 1) - (nl + 1));
  std::string out = doc.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // dump ends without a newline, so one is added when the file had it.
  if (!text.empty() && text.back() == '\n') out += '\n';
  if (!engine::files::WriteFileAtomic(scene_file, out, &error)) {
    Fail("kestrin: " + error);
    return 1;
  }
  for (const std::string& c : changes) std::printf("%s: %s\n", scene_file.string().c_str(), c.c_str());
  std::printf("%s: %zu uid(s) written\n", scene_file.string().c_str(), changes.size());
  return 0;
}

// Generates a scene's world from one seed and writes it as a scene of its
// own in the content folder, for a designer to ship or edit.
int BakeWorld(const std::string& seed_text, const std::string& scene, const std::filesystem::path& folder) {
  // Returns 2 for a seed that cannot be used and 1 when the work itself fails, like the other
  // tools.
  int seed = 0;
  const char* end = seed_text.data() + seed_text.size();
  // The whole text has to be the number: "12a" stops at the a and is refused, as are an empty text
  // and a value too large for an int.
  if (auto [p, ec] = std::from_chars(seed_text.data(), end, seed); ec != std::errc() || p != end) {
    Fail("kestrin: bake-world needs a whole-number seed, got \"" + seed_text + "\"");
    return 2;
  }
  // A scratch data folder: no save of the player's plays a part in the world.
  std::error_code ec;
  // The process id keeps two bakes running at the same time out of each other's folder.
  const std::filesystem::path data = std::filesystem::temp_directory_path(ec) /
                                     ("kestrin-bake-" + std::to_string(static_cast<long long>(::getpid())));
  std::string error;
  // ec is tested first, so no folder is created when the system has no temporary directory to
  // name.
  if (ec || !engine::files::EnsureFolder(data, &error)) {
    Fail("kestrin: no scratch folder for the bake: " + (ec ? ec.message() : error));
    return 1;
  }
  // Set before the content is loaded and the world is made, so that both already work with the
  // scratch folder.
  engine::SetDataFolder(data);
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  engine::LoadReport report;
  report.log_immediately = true;
  engine::AssetDatabase::Main().LoadFolder(folder, report);
  // Scene "generated" with seed 42 becomes "generated_42", stored as scenes/generated_42.json. The
  // seed is printed from the parsed number, so "007" gives the same name as "7".
  const std::string name = scene + "_" + std::to_string(seed);
  Kestrin::WorldGen::BakeResult baked = Kestrin::WorldGen::BakeWorld(scene, seed, name);
  const std::filesystem::path file = folder / "scenes" / (name + ".json");
  int code = 0;
  if (baked.scene.is_null()) {
    Fail("kestrin: " + baked.error);
    code = 1;
  } else if (!engine::SceneWriter::SaveFile(file, baked.scene, &error)) {
    Fail("kestrin: " + error);
    code = 1;
  } else {
    for (const std::string& n : baked.notes) std::printf("note: %s\n", n.c_str());
    std::printf("%s: the scene \"%s\", %zu zones and %zu objects\n", file.string().c_str(), name.c_str(),
                baked.zones, baked.objects);
  }
  // Reached on success and on failure alike. The scene is unloaded before its data folder is
  // deleted, and an error while deleting is ignored, since it does not affect the baked file.
  engine::SceneManager::Unload();
  std::filesystem::remove_all(data, ec);
  return code;
}
}  // namespace

// Exit codes: 0 for success, 1 when the work failed or found errors, 2 for wrong usage. Calling it
// with no tool at all prints the help but still counts as wrong usage.
int RunTool(const Options& o, const char* argv0) {
  const auto& args = o.tool_args;
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    std::printf("kestrin tool validate [DIR]                   check every content file; non-zero exit on errors\n"
                "kestrin tool generate-uids SCENE_FILE [DIR]   give every object of the scene a uid of its own\n"
                "kestrin tool bake-world SEED [SCENE [DIR]]    write the world SCENE (default generated) makes from SEED\n"
                "                                              as the scene SCENE_SEED (DIR/scenes/SCENE_SEED.json)\n");
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "generate-uids") {
    if (args.size() < 2 || args.size() > 3) {
      Fail("kestrin: usage: kestrin tool generate-uids SCENE_FILE [DIR]");
      return 2;
    }
    // A folder named on the command line is taken as it is; otherwise the content is looked for in
    // the same way as for a normal run.
    return GenerateUIDs(args[1], args.size() == 3 ? std::filesystem::path(args[2])
                                                  : engine::FindContentFolder(o.content_dir, argv0));
  }
  if (args[0] == "bake-world") {
    if (args.size() < 2 || args.size() > 4) {
      Fail("kestrin: usage: kestrin tool bake-world SEED [SCENE [DIR]]");
      return 2;
    }
    return BakeWorld(args[1], args.size() >= 3 ? args[2] : "generated",
                     args.size() == 4 ? std::filesystem::path(args[3])
                                      : engine::FindContentFolder(o.content_dir, argv0));
  }
  if (args[0] == "validate") {
    if (args.size() > 2) {
      Fail("kestrin: usage: kestrin tool validate [DIR]");
      return 2;
    }
    auto folder = args.size() == 2 ? std::filesystem::path(args[1]) : engine::FindContentFolder(o.content_dir, argv0);
    // Has to be switched on before LoadFolder, since scenes are checked while they load.
    engine::SceneAsset::validate_on_load = true;
    engine::LoadReport report;
    engine::AssetDatabase::Main().LoadFolder(folder, report);
    // Done once everything is loaded, because a scene may use templates from any file. The
    // findings go into the same report, so they are printed and counted with the rest.
    for (engine::SceneAsset* scene : engine::AssetDatabase::Main().GetAll<engine::SceneAsset>())
      Kestrin::ReportSceneUIDs(*scene, engine::AssetDatabase::Main(), report);
    // Errors go to standard error and warnings to standard output, so a build script can separate
    // them.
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
