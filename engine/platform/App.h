#pragma once
// Process-level run state shared by the main loop, the bot and signals.

namespace engine {

class App {
 public:
  static void RequestQuit(int exit_code = 0);
  static bool quit_requested();
  static int exit_code();
  static void ResetQuit();
  // Ctrl-C and SIGTERM ask the loop to stop after the current frame.
  static void InstallSignalHandlers();
};

}  // namespace engine
