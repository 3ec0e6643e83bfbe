#include "engine/platform/App.h"

#include <unistd.h>

#include <csignal>

namespace engine {

namespace {
volatile std::sig_atomic_t g_quit = 0;
volatile std::sig_atomic_t g_signal = 0;
int g_exit_code = 0;

extern "C" void OnGraceOver(int) { _exit(128 + g_signal); }

extern "C" void OnSignal(int sig) {
  if (!g_signal) {
    g_signal = sig;
    alarm(App::kSignalGraceSeconds);
  }
  g_quit = 1;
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
  alarm(0);
}
void App::InstallSignalHandlers() {
  std::signal(SIGALRM, OnGraceOver);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
}

}  // namespace engine
