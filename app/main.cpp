/*
 * Parses the command line, then hands over to the tool or the game, whose result becomes the exit
 * code. A bad command line exits with 2; help and version exit with 0 before the game features are
 * registered, which both remaining paths get.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "Game.h"
#include "Options.h"
#include "core/GameFeatures.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  kestrin_app::Options options;
  std::string error;
  if (!kestrin_app::ParseOptions(args, options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", kestrin_app::UsageText().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("kestrin %s\n", KESTRIN_VERSION);
    return 0;
  }
  Kestrin::RegisterGameFeatures();
  if (options.is_tool) return kestrin_app::RunTool(options, argv[0]);
  return kestrin_app::RunGame(options, argv[0]);
}
