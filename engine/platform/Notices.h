#pragma once
// Short messages for the player that the game shows on screen for a while,
// such as which copy of a save was loaded when the main file could not be
// read. The frame loop draws the current ones over everything.

#include <string>
#include <vector>

namespace engine {

class Notices {
 public:
  static constexpr double kShowSeconds = 8.0;  // real seconds on screen

  static void Post(const std::string& text);
  // Texts posted less than kShowSeconds ago, oldest first.
  static std::vector<std::string> Current();
  // Every text posted since the last Clear, for tests and --print-state.
  static const std::vector<std::string>& All();
  static void Clear();
};

}  // namespace engine
