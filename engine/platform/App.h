#pragma once
// Process-level run state shared by the main loop, the bot and signals.

namespace engine {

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
};

}  // namespace engine
