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

}  // namespace kestrin_app
