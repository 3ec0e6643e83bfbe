/*
 * Keeps the process-wide quit state and passes quit and pause events to the scene's listeners.
 * RequestQuit and the signal handler merely set flags, which the running program has to poll
 * through quit_requested.
 */
#include "engine/platform/App.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
volatile std::sig_atomic_t g_quit = 0;
volatile std::sig_atomic_t g_signal = 0;
int g_exit_code = 0;

// _exit skips destructors and exit handlers, which could hang or be unsafe inside a signal
// handler. SIGINT, number 2, gives exit code 130.
extern "C" void OnGraceOver(int) { _exit(128 + g_signal); }

extern "C" void OnSignal(int sig) {
  // Only the first signal starts the timer, so pressing Ctrl-C again neither extends the grace
  // period nor changes the exit code.
  if (!g_signal) {
    g_signal = sig;
    alarm(App::kSignalGraceSeconds);
  }
  g_quit = 1;
}

template <class F>
void ForEachListener(Scene* scene, F&& call) {
  if (!scene) return;
  // Gathered first: a listener may create or destroy objects.
  std::vector<Ref<Component>> found;
  scene->ForEachObject([&](GameObject* obj) {
    if (obj->IsDestroying()) return;
    for (const auto& c : obj->components())
      if (dynamic_cast<ApplicationListener*>(c.get())) found.emplace_back(c.get());
  });
  // The Ref is looked up again just before each call, since an earlier listener may have destroyed
  // this component.
  for (Ref<Component>& ref : found)
    if (Component* c = ref.get()) call(*dynamic_cast<ApplicationListener*>(c));
}
}  // namespace

void App::RequestQuit(int exit_code) {
  g_exit_code = exit_code;
  g_quit = 1;
}
bool App::quit_requested() { return g_quit != 0; }
int App::exit_code() { return g_exit_code; }
int App::quit_signal() { return g_signal; }
void App::ResetQuit() {
  g_quit = 0;
  g_signal = 0;
  g_exit_code = 0;
  // Cancels a pending alarm, which would otherwise still end the process.
  alarm(0);
}
void App::InstallSignalHandlers() {
  std::signal(SIGALRM, OnGraceOver);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

void App::NotifyQuit(Scene* scene) {
  ForEachListener(scene, [](ApplicationListener& l) { l.OnApplicationQuit(); });
}

void App::NotifyPause(Scene* scene, bool paused) {
  ForEachListener(scene, [paused](ApplicationListener& l) { l.OnApplicationPause(paused); });
}

// `paused` is written only when the result is true.
bool App::IsPauseEvent(const SDL_Event& e, bool& paused) {
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      paused = true;
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      paused = false;
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        paused = true;
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        paused = false;
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace engine
