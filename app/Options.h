#pragma once
// The command line of the kestrin executable.

#include <optional>
#include <string>
#include <vector>

namespace kestrin_app {

// The longest frame the engine's clock accepts (engine::Time::maximum_delta_time).
inline constexpr double kMaxFixedDt = 0.25;

struct Options {
  std::string scene;             // empty: the first scene of the build list
  std::string data_dir;          // empty: the default data folder
  std::string content_dir;       // empty: found next to the executable
  bool headless = false;
  long long frames = -1;         // -1: until quit
  std::optional<double> fixed_dt;
  std::optional<int> seed;
  bool print_state = false;
  std::string autoplay;           // bot script to play; empty: none
  bool mobile = false;           // touch user interface
  bool skip_menu = false;        // play at once, without the main menu
  std::optional<double> day_time;  // the hour the loaded game starts at
  std::string weather;           // the weather id it starts in; empty: as saved
  std::string screenshot;        // PNG written at exit; empty: none
  std::string remote_settings_url;  // overrides the content's; empty: the content's
  bool offline = false;          // no network requests at all
  int width = 1280;              // window and screenshot size in pixels
  int height = 720;
  bool help = false;
  bool version = false;
  std::vector<std::string> tool_args;  // "kestrin tool ..." arguments after "tool"
  bool is_tool = false;
};

// False with a one-line message in `error` for an unknown flag or a bad value.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string UsageText();

}  // namespace kestrin_app
