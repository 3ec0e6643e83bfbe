// The application's lifecycle told to the scene's listeners and the events
// that send the app to the background.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/platform/App.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

// Appends its object's name and the event to a vector the test owns, so one log shows the order
// across several objects. The log pointer must be set before the first notification, since both
// callbacks write through it.
class Listener : public Component, public ApplicationListener {
 public:
  std::vector<std::string>* log = nullptr;
  void OnApplicationQuit() override { log->push_back(gameObject()->name + ":quit"); }
  void OnApplicationPause(bool paused) override { log->push_back(gameObject()->name + (paused ? ":pause" : ":resume")); }
};

class AppTest : public test::EngineTest {};

TEST_F(AppTest, QuitAndPauseReachEveryListenerOfTheSceneActiveOrNot) {
  Scene* s = SceneManager::CreateScene("app");
  std::vector<std::string> log;
  s->CreateObject("A")->AddComponent<Listener>()->log = &log;
  GameObject* b = s->CreateObject("B");
  b->AddComponent<Listener>()->log = &log;
  // B stays in the scene but inactive, and its entries must still turn up in the log.
  b->SetActive(false);
  s->CreateObject("Plain");
  StepFrames(1);

  App::NotifyPause(s, true);
  App::NotifyPause(s, false);
  App::NotifyQuit(s);
  // A null scene is accepted and adds nothing: the six entries expected below come from the three
  // calls before it. Plain has no listener and adds none either.
  App::NotifyQuit(nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"A:pause", "B:pause", "A:resume", "B:resume", "A:quit", "B:quit"}));
  SceneManager::Unload();
}

TEST_F(AppTest, BackgroundAndFocusEventsPauseAndResume) {
  struct Row {
    Uint32 type;
    Uint8 window_event;
    bool is_pause;
    bool paused;
  };
  const Row rows[] = {
      {SDL_APP_WILLENTERBACKGROUND, 0, true, true},
      {SDL_APP_DIDENTERFOREGROUND, 0, true, false},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, true, true},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED, true, false},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESIZED, false, false},
      {SDL_KEYDOWN, 0, false, false},
  };
  for (const Row& r : rows) {
    SDL_Event e{};
    e.type = r.type;
    e.window.event = r.window_event;
    // Starts from the opposite of the expected answer, so a pause event passes only if
    // IsPauseEvent really writes the flag. For the other rows the flag is left unchecked.
    bool paused = !r.paused;
    EXPECT_EQ(App::IsPauseEvent(e, paused), r.is_pause) << r.type;
    if (r.is_pause) {
      EXPECT_EQ(paused, r.paused) << r.type;
    }
  }
}

}  // namespace
