/*
 * Turns the words of the command line into an Options value and holds the help text. The parser
 * walks the words once, left to right: a switch sets a bool, a flag with a value takes the word
 * after it. The first bad word ends the walk with a message in `error` and leaves `out` partly
 * filled, so `out` counts only when the result is true. Flags are just recorded here; the caller
 * acts on them.
 */
#include "Options.h"

#include "engine/core/Strings.h"
#include "engine/platform/Url.h"

namespace kestrin_app {

// Kept in step with the flag chain in ParseOptions by hand. The text ends in its own newline, so
// it is printed without adding one.
std::string UsageText() {
  return "usage: kestrin [flags]\n"
         "       kestrin tool validate [DIR]\n"
         "       kestrin tool generate-uids SCENE_FILE [DIR]\n"
         "       kestrin tool bake-world SEED [SCENE [DIR]]\n"
         "\n"
         "flags:\n"
         "  --scene NAME      start in this scene (default: the first of the build list)\n"
         "  --data-dir DIR    folder of saves and stored settings\n"
         "  --content DIR     content folder (default: found next to the executable)\n"
         "  --headless        no window and no audio device\n"
         "  --frames N        stop after N frames\n"
         "  --fixed-dt S      fixed frame time in seconds, at most 0.25 (deterministic runs)\n"
         "  --seed N          seed the shared random generator\n"
         "  --print-state     print a JSON summary of the game state at exit\n"
         "  --screenshot FILE render offscreen too and write the last frame to FILE (PNG) at exit\n"
         "  --autoplay FILE   play the game with a bot script (see app/Autoplay.h)\n"
         "  --mobile          the touch user interface\n"
         "  --skip-menu       play at once, without the main menu\n"
         "  --day-time H      set the clock of the loaded game to this hour (0 to 24)\n"
         "  --weather ID      start in this weather (an id of the scene's weather system)\n"
         "  --remote-settings-url URL  fetch the remote settings (ads, cross-promotion) from URL\n"
         "  --offline         make no network requests: kept remote settings, no internet\n"
         "  --width N         window and screenshot width in pixels (default 1280)\n"
         "  --height N        window and screenshot height in pixels (default 720)\n"
         "  --version         print the version\n"
         "  --help            this text\n";
}

// A repeated flag overwrites the earlier value, so the last one wins: "--seed 1 --seed 2" gives 2.
// --help does not end the walk, so an unknown flag after it still fails.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
  size_t i = 0;
  // Takes the next word whatever it looks like, even one starting with "--". It moves the shared
  // index, so the loop goes on after the value: for {"--frames", "10", "--mobile"} i goes from 0
  // to 1 here, and the loop's own step reaches 2.
  auto value = [&](const std::string& flag, std::string& v) {
    if (i + 1 >= args.size()) {
      error = "kestrin: " + flag + " needs a value";
      return false;
    }
    v = args[++i];
    return true;
  };
  // Counts only as the very first word; after a flag, "tool" is refused as unknown. The words
  // behind it are copied unchecked, and no other option can be set together with them.
  if (!args.empty() && args[0] == "tool") {
    out.is_tool = true;
    out.tool_args.assign(args.begin() + 1, args.end());
    return true;
  }
  // An empty name would quietly mean the default: the real data folder, the
  // shipped content or the first scene.
  auto named = [&](const std::string& flag, std::string& v, const char* what) {
    if (!value(flag, v)) return false;
    if (v.empty()) {
      error = "kestrin: " + flag + " needs " + what + ", got \"\"";
      return false;
    }
    return true;
  };
  for (; i < args.size(); ++i) {
    // A reference into args, which stays valid while value() moves i, so the messages below still
    // name the flag and not its value.
    const std::string& a = args[i];
    std::string v;
    if (a == "--scene") {
      if (!named(a, out.scene, "a scene name")) return false;
    } else if (a == "--data-dir") {
      if (!named(a, out.data_dir, "a folder")) return false;
    } else if (a == "--content") {
      if (!named(a, out.content_dir, "a folder")) return false;
    } else if (a == "--headless") {
      out.headless = true;
    } else if (a == "--print-state") {
      out.print_state = true;
    } else if (a == "--help" || a == "-h") {
      out.help = true;
    } else if (a == "--version") {
      out.version = true;
    } else if (a == "--frames") {
      long long n;
      if (!value(a, v)) return false;
      // n has no value until ParseInt succeeds, so the range test must come second. 0 is accepted;
      // negatives are refused, which keeps -1 free to mean "until quit".
      if (!engine::ParseInt(v, n) || n < 0) {
        error = "kestrin: --frames needs a whole number of frames, got \"" + v + "\"";
        return false;
      }
      out.frames = n;
    } else if (a == "--fixed-dt") {
      double d;
      if (!value(a, v)) return false;
      // The clock takes no frame longer than its clamp: a longer one would
      // silently run slower than asked.
      if (!engine::ParseFloat(v, d) || !(d > 0.0) || d > kMaxFixedDt) {
        error = "kestrin: --fixed-dt needs seconds above 0 and at most " + engine::FormatFloat(kMaxFixedDt) +
                ", got \"" + v + "\"";
        return false;
      }
      out.fixed_dt = d;
    } else if (a == "--autoplay") {
      if (!value(a, out.autoplay)) return false;
    } else if (a == "--mobile") {
      out.mobile = true;
    } else if (a == "--skip-menu") {
      out.skip_menu = true;
    } else if (a == "--day-time") {
      double h;
      if (!value(a, v)) return false;
      // The negated test turns away NaN too. 0 is a valid hour, while 24 is refused: the day runs
      // from 0 up to but not including 24.
      if (!engine::ParseFloat(v, h) || !(h >= 0.0) || h >= 24.0) {
        error = "kestrin: --day-time needs an hour from 0 to below 24, got \"" + v + "\"";
        return false;
      }
      out.day_time = h;
    } else if (a == "--weather") {
      // An empty id passes and means the same as leaving the flag out: the weather as saved.
      if (!value(a, out.weather)) return false;
    } else if (a == "--offline") {
      out.offline = true;
    } else if (a == "--remote-settings-url") {
      if (!value(a, out.remote_settings_url)) return false;
      if (!engine::IsWebUrl(out.remote_settings_url) && !engine::IsFileUrl(out.remote_settings_url)) {
        error = "kestrin: --remote-settings-url needs an http, https or file URL, got \"" +
                engine::ForLog(out.remote_settings_url) + "\"";
        return false;
      }
    } else if (a == "--screenshot") {
      if (!value(a, out.screenshot)) return false;
      // An empty name stands for "no screenshot" in Options, so it would drop the request without
      // a word.
      if (out.screenshot.empty()) {
        error = "kestrin: --screenshot needs a file name";
        return false;
      }
    } else if (a == "--width" || a == "--height") {
      long long n;
      if (!value(a, v)) return false;
      // One branch serves both flags, and the name in `a` picks the field to set. The upper bound
      // also guarantees that the cast to int loses nothing.
      if (!engine::ParseInt(v, n) || n < 1 || n > 16384) {
        error = "kestrin: " + a + " needs a whole number of pixels from 1 to 16384, got \"" + v + "\"";
        return false;
      }
      (a == "--width" ? out.width : out.height) = static_cast<int>(n);
    } else if (a == "--seed") {
      long long n;
      if (!value(a, v)) return false;
      // Checked while still a long long: 2147483648 is refused here instead of changing its value
      // in the cast. Negative seeds are fine.
      if (!engine::ParseInt(v, n) || n < INT32_MIN || n > INT32_MAX) {
        error = "kestrin: --seed needs a 32-bit whole number, got \"" + v + "\"";
        return false;
      }
      out.seed = static_cast<int>(n);
    } else {
      error = "kestrin: unknown flag \"" + a + "\" (see kestrin --help)";
      return false;
    }
  }
  return true;
}

}  // namespace kestrin_app
