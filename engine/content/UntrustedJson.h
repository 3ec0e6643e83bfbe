#pragma once
// Parsing JSON that comes from outside the game (remote settings, a
// downloaded list): no exceptions, a cap on nesting so that a hostile
// document cannot exhaust the stack of whatever walks it later, and an
// error message safe to log.

#include <string>
#include <string_view>

#include "engine/content/JsonFwd.h"

namespace engine {

constexpr int kUntrustedJsonMaxDepth = 32;

// False with a one-line reason when the text is not JSON or nests deeper
// than `max_depth`.
bool ParseUntrustedJson(std::string_view text, Json& out, std::string& error,
                        int max_depth = kUntrustedJsonMaxDepth);

}  // namespace engine
