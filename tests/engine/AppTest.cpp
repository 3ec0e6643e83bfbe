// The application's lifecycle told to the scene's listeners, the events that
// send the app to the background, and the connectivity probes.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/platform/App.h"
#include "engine/platform/Connectivity.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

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
  b->SetActive(false);
  s->CreateObject("Plain");
  StepFrames(1);

  App::NotifyPause(s, true);
  App::NotifyPause(s, false);
  App::NotifyQuit(s);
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
    bool paused = !r.paused;
    EXPECT_EQ(App::IsPauseEvent(e, paused), r.is_pause) << r.type;
    if (r.is_pause) {
      EXPECT_EQ(paused, r.paused) << r.type;
    }
  }
}

Reachability Ask(Connectivity& probe) {
  probe.Begin();
  Reachability out = Reachability::NoNetwork;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!probe.Poll(out) && std::chrono::steady_clock::now() < until) usleep(1000);
  return out;
}

TEST_F(AppTest, ProbesAnswerWorkingOrUnreachable) {
  EXPECT_EQ(Ask(Connectivity::Main()), Reachability::Working);  // none installed

  // A listening local port is reachable; once closed it is not.
  const int server = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(server, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::listen(server, 4), 0);
  socklen_t len = sizeof addr;
  ::getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);

  TcpProbe probe("127.0.0.1", port, std::chrono::milliseconds(2000));
  Connectivity::SetMain(&probe);
  EXPECT_EQ(Ask(Connectivity::Main()), Reachability::Working);
  ::close(server);
  EXPECT_EQ(Ask(probe), Reachability::Unreachable);
  Connectivity::SetMain(nullptr);
}

}  // namespace
