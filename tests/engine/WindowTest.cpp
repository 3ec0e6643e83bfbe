/*
 * Opens a small hidden offscreen window, pushes events into SDL's queue and checks that polling
 * hands them to the registered listeners and turns a quit event into the app's quit request. The
 * screen size and the quit request live outside the window, so teardown resets both.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "TestUtil.h"
#include "engine/platform/App.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

using namespace engine;

namespace {

class WindowTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WindowSettings ws;
    ws.width = 320;
    ws.height = 200;
    ws.offscreen = true;
    ws.hidden = true;
    std::string why;
    window = Window::Create(ws, &why);
    // A skip in SetUp keeps the test body from running, but TearDown still runs, then with a null
    // window.
    if (!window) GTEST_SKIP() << "no OpenGL context: " << why;
  }
  void TearDown() override {
    window.reset();
    Screen::Reset();
    App::ResetQuit();
    EngineTest::TearDown();
  }
  std::unique_ptr<Window> window;
};

TEST_F(WindowTest, EveryEventReachesTheListenersAndQuitStopsTheApp) {
  EXPECT_EQ(Window::Main(), window.get());
  EXPECT_EQ(window->drawable_width(), 320);
  EXPECT_EQ(Screen::width(), 320);
  EXPECT_EQ(Screen::height(), 200);
  EXPECT_FALSE(window->gl_version().empty());

  std::vector<Uint32> a, b;
  int ta = window->AddEventListener([&](const SDL_Event& e) { a.push_back(e.type); });
  window->AddEventListener([&](const SDL_Event& e) { b.push_back(e.type); });
  SDL_Event user{};
  user.type = SDL_USEREVENT;
  SDL_PushEvent(&user);
  window->PollEvents();
  // Counts one event type, since the same poll may also deliver the window's own events.
  EXPECT_EQ(std::count(a.begin(), a.end(), SDL_USEREVENT), 1);
  EXPECT_EQ(std::count(b.begin(), b.end(), SDL_USEREVENT), 1);

  // Only the first listener goes: below it must count 0 quit events, the second 1.
  window->RemoveEventListener(ta);
  EXPECT_FALSE(App::quit_requested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  window->PollEvents();
  EXPECT_TRUE(App::quit_requested());
  EXPECT_EQ(std::count(a.begin(), a.end(), SDL_QUIT), 0);
  EXPECT_EQ(std::count(b.begin(), b.end(), SDL_QUIT), 1);
}

}  // namespace
