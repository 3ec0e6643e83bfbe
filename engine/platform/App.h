#pragma once
// Process-level run state shared by the main loop, the bot and signals, and
// the application's lifecycle told to the scene.

union SDL_Event;

namespace engine {

class Scene;

// Told when the application is about to stop, or goes to the background
// and back (a phone may end a backgrounded app without another word).
// Components that implement it are found on the scene's objects.
class ApplicationListener {
 public:
  virtual ~ApplicationListener() = default;
  virtual void OnApplicationQuit() {}
  virtual void OnApplicationPause(bool paused) {}
};

class App {
 public:
  static void RequestQuit(int exit_code = 0);
  static bool quit_requested();
  static int exit_code();
  static void ResetQuit();
  // Ctrl-C and SIGTERM ask the loop to stop after the current frame, so that
  // the game can save; a process still running a second later ends at once
  // (exit code 128 + the signal), however busy it is.
  static void InstallSignalHandlers();
  static constexpr unsigned kSignalGraceSeconds = 1;
  // The signal that asked to quit, or 0.
  static int quit_signal();

  // Every listener of the scene, active or not.
  static void NotifyQuit(Scene* scene);
  static void NotifyPause(Scene* scene, bool paused);
  // Whether an SDL event sends the app to the background (true in `paused`:
  // will enter background, window focus lost) or brings it back (false).
  static bool IsPauseEvent(const SDL_Event& event, bool& paused);
};

}  // namespace engine
