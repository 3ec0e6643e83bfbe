#pragma once

#include <nlohmann/json_fwd.hpp>

#include "Options.h"

namespace kestrin_app {

// Runs the game loop as the options say; returns the process exit code.
int RunGame(const Options& options, const char* argv0);
// "kestrin tool ..."
int RunTool(const Options& options, const char* argv0);
// What --print-state prints.
nlohmann::json DescribeState();
// Its "look": sky, weather, particles, lights, falling trees.
nlohmann::json DescribeLook();

}  // namespace kestrin_app
