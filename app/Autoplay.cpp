/*
 * Turns a text script into player input, one command after another, spread over the frames of the
 * game. Parse checks each line against a table of verbs and keeps the words; LoadFile hands the
 * result to SetCommands, which resets the run. Frame then drives a small state machine: Start
 * begins the command at next_, and Continue is asked on later frames whether it is over. Keys and
 * the mouse button go through Input and are remembered in held_key_ and button_held_, so that
 * ReleaseAll can undo them. The first failure stops the run for good, until SetCommands is called
 * again.
 */
#include "Autoplay.h"

#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Strings.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace kestrin_app {

namespace {
using engine::Input;
using engine::KeyCode;

// The argument counts leave out the verb itself. Start and Continue index args without checking,
// so a verb's min_args must cover what they read unconditionally.
struct Verb {
  const char* name;
  size_t min_args, max_args;
};
constexpr Verb kVerbs[] = {
    {"wait", 1, 1},       {"key", 1, 1},  {"hold", 2, 2}, {"point", 1, 3}, {"click", 0, 3}, {"hold_click", 1, 4},
    {"wait_gone", 2, 2},  {"wait_for", 2, 2}, {"save", 1, 1}, {"load", 1, 1}, {"quit", 0, 0},
    {"type", 1, 16},      {"skip_menu", 0, 0},
};

constexpr float kTypeWait = 1.f;  // seconds a typed line waits for a text field
// Walking towards a click target off screen: a ground click every so often,
// giving up after a while.
constexpr float kApproachStep = 0.75f;
constexpr float kApproachGiveUp = 20.f;

bool Seconds(const std::string& text, float& out) {
  // Parse calls this to refuse bad text; Continue calls it again on the same text and ignores the
  // answer, relying on that earlier check.
  double d;
  // Written so that NaN fails too: a wait of NaN seconds would never end.
  if (!engine::ParseFloat(text, d) || !(d >= 0 && d <= 3600)) return false;
  out = static_cast<float>(d);
  return true;
}

// Three numbers make a world point; anything else names an object.
bool WorldPoint(const std::vector<std::string>& words, engine::Vec3& out) {
  if (words.size() != 3) return false;
  double v[3];
  for (int i = 0; i < 3; ++i)
    if (!engine::ParseFloat(words[i], v[i])) return false;
  out = engine::Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
  return true;
}

// Names are split at white space by Parse and put together again here with single spaces, so "Old
// Oak" in a script looks for "Old Oak".
std::string JoinWords(const std::vector<std::string>& words) { return engine::Join(words, " "); }

// "ui PATH": a UI element rather than an object of the world.
bool IsUITarget(const std::vector<std::string>& words) { return words.size() >= 2 && words[0] == "ui"; }

// The middle of a UI element's rectangle in screen pixels; false when its
// canvas cannot see it.
bool UIElementScreenPoint(const engine::RectTransform& rect, engine::Vec2& screen) {
  const auto corners = rect.GetCanvasCorners();
  // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre: (100, 40) and (180,
  // 80) give (140, 60).
  const engine::Vec2 middle = (corners[0] + corners[2]) * 0.5f;
  const engine::Canvas* canvas = rect.canvas();
  if (!canvas) return false;
  return canvas->CanvasToScreen(middle, screen);
}
}  // namespace

// On failure out keeps the commands read before the bad line, so a caller must look at the return
// value before using it.
bool Autoplay::Parse(const std::string& text, std::vector<Command>& out, std::string& error) {
  out.clear();
  if (text.size() > kMaxScriptBytes) {
    error = "the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes";
    return false;
  }
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string_view body = raw;
    // Everything from the first # is cut, wherever it stands, so an object whose name contains #
    // cannot be named in a script.
    if (size_t hash = body.find('#'); hash != std::string_view::npos) body = body.substr(0, hash);
    std::istringstream words{std::string(engine::Trim(body))};
    Command c;
    c.line = line;
    // Blank lines and pure comments yield no verb and are skipped, but they were counted above, so
    // error messages match the line numbers of the file.
    if (!(words >> c.verb)) continue;
    for (std::string w; words >> w;) c.args.push_back(w);
    const Verb* verb = nullptr;
    for (const Verb& v : kVerbs)
      if (c.verb == v.name) verb = &v;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(line) + ": " + why;
      return false;
    };
    if (!verb) return fail("unknown command \"" + c.verb + "\"");
    if (c.args.size() < verb->min_args || c.args.size() > verb->max_args)
      return fail("\"" + c.verb + "\" takes " + std::to_string(verb->min_args) +
                  (verb->max_args != verb->min_args ? " to " + std::to_string(verb->max_args) : "") + " argument(s)");
    // The value is thrown away: only the check matters here, and Continue reads the seconds again
    // from the words.
    float s;
    if ((c.verb == "wait" || c.verb == "hold_click") && !Seconds(c.args[0], s))
      return fail("\"" + c.args[0] + "\" is not a number of seconds");
    if (c.verb == "hold" && !Seconds(c.args[1], s)) return fail("\"" + c.args[1] + "\" is not a number of seconds");
    if ((c.verb == "wait_gone" || c.verb == "wait_for") && !Seconds(c.args[1], s))
      return fail("\"" + c.args[1] + "\" is not a number of seconds");
    if ((c.verb == "key" || c.verb == "hold") && engine::KeyCodeFromName(c.args[0]) == KeyCode::None)
      return fail("unknown key \"" + c.args[0] + "\"");
    // Two words can only be "ui PATH" for point, so "point 3 0" is refused here instead of being
    // looked up as an object named "3 0".
    if (c.verb == "point" && c.args.size() == 2 && !IsUITarget(c.args))
      return fail("a world point needs three numbers");
    // Commands already kept mean this one is not the first, which also refuses a second skip_menu.
    // SetCommands looks at the front command alone.
    if (c.verb == "skip_menu" && !out.empty()) return fail("\"skip_menu\" must be the first command");
    out.push_back(std::move(c));
  }
  return true;
}

bool Autoplay::LoadFile(const std::string& path, std::string& error) {
  std::string text;
  if (!engine::files::ReadFile(path, text, &error, kMaxScriptBytes)) return false;
  // Parsed into a local list, so a script that fails to load leaves the current commands and their
  // progress untouched.
  std::vector<Command> commands;
  if (!Parse(text, commands, error)) {
    error = path + ": " + error;
    return false;
  }
  SetCommands(std::move(commands));
  return true;
}

void Autoplay::SetCommands(std::vector<Command> commands) {
  commands_ = std::move(commands);
  skip_menu_ = !commands_.empty() && commands_.front().verb == "skip_menu";
  next_ = 0;
  running_ = false;
  failed_ = quit_ = false;
  error_.clear();
}

void Autoplay::Fail(const Command& c, const std::string& reason) {
  failed_ = true;
  error_ = "line " + std::to_string(c.line) + " (" + c.verb + (c.args.empty() ? "" : " " + JoinWords(c.args)) +
           "): " + reason;
  ReleaseAll();
}

// Releases only what this bot pressed, and does nothing when nothing is held, so it can be called
// from any state. A held_key_ of 0 stands for no key.
void Autoplay::ReleaseAll() {
  if (held_key_) Input::InjectKeyUp(static_cast<KeyCode>(held_key_));
  if (button_held_) Input::InjectMouseButton(0, false);
  held_key_ = 0;
  button_held_ = false;
}

// Numbers win over names: an object called "1 2 3" cannot be reached by that name. For an object
// the point is its transform's position, not the middle of its shape.
bool Autoplay::TargetPoint(const Command& c, const std::vector<std::string>& target, engine::Vec3& world) {
  if (WorldPoint(target, world)) return true;
  const std::string name = JoinWords(target);
  engine::GameObject* obj = find ? find(name) : nullptr;
  if (!obj) {
    Fail(c, "no object \"" + name + "\"");
    return false;
  }
  world = obj->transform()->position();
  return true;
}

bool Autoplay::PointAt(const Command& c, const std::vector<std::string>& target) {
  if (IsUITarget(target)) return PointAtUI(c, JoinWords({target.begin() + 1, target.end()}));
  engine::Vec3 world;
  if (!TargetPoint(c, target, world)) return false;
  engine::Vec2 screen;
  if (!project || !project(world, screen)) {
    Fail(c, "the point " + engine::ToString(world) + " is not on screen");
    return false;
  }
  Input::InjectPointerMove(screen);
  return true;
}

// Works over several frames: press on the ground, release on the next frame, wait, then look again
// whether the target has come into view. The final press on the target is left held, and Continue
// ends it like that of an ordinary click.
bool Autoplay::Approach(const Command& c, float dt) {
  if (button_held_) {
    ReleaseAll();  // the ground click of the last step
    return false;
  }
  approach_time_ += dt;
  approach_wait_ -= dt;
  if (approach_wait_ > 0.f) return false;
  engine::Vec2 screen;
  if (project && project(approach_target_, screen)) {
    approaching_ = false;
    elapsed_ = 0.f;  // a held click counts from when it lands on the target
    Input::InjectPointerMove(screen);
    Input::InjectMouseButton(0, true);
    button_held_ = true;
    return true;
  }
  engine::Vec3 from;
  // Twenty seconds of walking without seeing the target, or losing the player on the way, ends the
  // attempt.
  if (approach_time_ >= kApproachGiveUp || !player_position || !player_position(from)) {
    Fail(c, "the point " + engine::ToString(approach_target_) + " is not on screen");
    return false;
  }
  // The farthest point towards the target, on the ground between the player
  // and it, that the camera shows.
  const engine::Vec3 to(approach_target_.x, from.y, approach_target_.z);
  // Bisection along the line from player (0) to target (1): lo is the farthest fraction seen on
  // screen, hi the nearest found off it. If the view ends at 0.3, the tries go 0.5 off, 0.25 on,
  // 0.375 off, 0.3125 off, and so on. Twelve halvings leave a gap of 1/4096 of the way.
  float lo = 0.f, hi = 1.f;
  engine::Vec2 best;
  bool any = false;
  for (int i = 0; i < 12; ++i) {
    const float mid = (lo + hi) * 0.5f;
    engine::Vec2 p;
    if (project && project(from + (to - from) * mid, p)) {
      lo = mid;
      best = p;
      any = true;
    } else {
      hi = mid;
    }
  }
  // A visible point less than a twentieth of the way along would hardly move the player, so it
  // counts as no way at all.
  if (!any || lo < 0.05f) {
    Fail(c, "the point " + engine::ToString(approach_target_) + " is not on screen, nor any way towards it");
    return false;
  }
  Input::InjectPointerMove(best);
  Input::InjectMouseButton(0, true);
  button_held_ = true;
  approach_wait_ = kApproachStep;
  return false;
}

bool Autoplay::PointAtUI(const Command& c, const std::string& name) {
  engine::GameObject* obj = find ? find(name) : nullptr;
  if (!obj) {
    Fail(c, "no UI element \"" + name + "\" is shown");
    return false;
  }
  const engine::RectTransform* rect = obj->GetComponent<engine::RectTransform>();
  if (!rect) {
    Fail(c, "\"" + name + "\" is not a UI element");
    return false;
  }
  engine::Vec2 screen;
  // The right and top edges are exclusive: on a screen 1280 wide, x may be 1279.5 but not 1280.
  // Unlike a world target, an element outside is not approached.
  const engine::Vec2 size = Input::screen_size();
  if (!UIElementScreenPoint(*rect, screen) || screen.x < 0.f || screen.y < 0.f || screen.x >= size.x ||
      screen.y >= size.y) {
    Fail(c, "the UI element \"" + name + "\" is not on screen");
    return false;
  }
  Input::InjectPointerMove(screen);
  return true;
}

bool Autoplay::Start(const Command& c) {
  elapsed_ = 0.f;
  frames_ = 0;
  approaching_ = false;
  if (c.verb == "click" || c.verb == "hold_click") {
    // A world target off screen: walk towards it first (Continue), when
    // there is a player to walk.
    std::vector<std::string> target(c.args.begin() + (c.verb == "hold_click" ? 1 : 0), c.args.end());
    engine::Vec3 world, from;
    engine::Vec2 screen;
    if (!target.empty() && !IsUITarget(target)) {
      // When the target is on screen, or no player can walk, control falls through to the ordinary
      // branches below, where PointAt looks the target up again and fails if it cannot be shown.
      if (!TargetPoint(c, target, world)) return false;
      if ((!project || !project(world, screen)) && player_position && player_position(from)) {
        approaching_ = true;
        approach_target_ = world;
        approach_wait_ = 0.f;
        approach_time_ = 0.f;
        return true;
      }
    }
  }
  if (c.verb == "key" || c.verb == "hold") {
    KeyCode k = engine::KeyCodeFromName(c.args[0]);
    Input::InjectKeyDown(k);
    held_key_ = static_cast<int>(k);
  } else if (c.verb == "point") {
    return PointAt(c, c.args);
  } else if (c.verb == "click") {
    if (!c.args.empty() && !PointAt(c, c.args)) return false;
    Input::InjectMouseButton(0, true);
    button_held_ = true;
  } else if (c.verb == "hold_click") {
    std::vector<std::string> target(c.args.begin() + 1, c.args.end());
    if (!target.empty() && !PointAt(c, target)) return false;
    Input::InjectMouseButton(0, true);
    button_held_ = true;
  } else if (c.verb == "save") {
    std::string why = "nothing can save here";
    if (!save || !save(c.args[0], why)) {
      Fail(c, "the game could not be saved: " + why);
      return false;
    }
  } else if (c.verb == "load") {
    if (!load || !load(c.args[0])) {
      Fail(c, "no save named \"" + c.args[0] + "\" could be loaded");
      return false;
    }
  } else if (c.verb == "quit") {
    quit_ = true;
  }
  return true;
}

bool Autoplay::Continue(const Command& c, float dt) {
  if (approaching_) {
    // The answer is not used: even when the target has just been pressed, the command goes on, and
    // the next frame takes the normal path below, which releases it or counts the hold.
    Approach(c, dt);
    return false;
  }
  elapsed_ += dt;
  ++frames_;
  float seconds = 0.f;
  if (c.verb == "wait") {
    Seconds(c.args[0], seconds);
    // Frame times are summed in floating point, so thirty steps of 1/60 may land a hair under 0.5;
    // the small allowance keeps "wait 0.5" from costing an extra frame.
    return elapsed_ + 1e-4f >= seconds;
  }
  if (c.verb == "key" || c.verb == "click") {
    // Down for one frame, released on the next.
    ReleaseAll();
    return true;
  }
  if (c.verb == "hold" || c.verb == "hold_click") {
    Seconds(c.verb == "hold" ? c.args[1] : c.args[0], seconds);
    if (elapsed_ + 1e-4f < seconds) return false;
    ReleaseAll();
    return true;
  }
  if (c.verb == "type") {
    // The click that opens a field lands on the frame after it was given.
    if (Input::IsTextInputActive()) {
      Input::InjectText(JoinWords(c.args));
      return true;
    }
    if (elapsed_ >= kTypeWait) Fail(c, "no text field is being edited");
    return false;
  }
  if (c.verb == "wait_gone") {
    Seconds(c.args[1], seconds);
    engine::GameObject* obj = find ? find(c.args[0]) : nullptr;
    // The object is looked for before the time is, so one that vanishes on the very last frame
    // still counts as gone.
    if (!obj) return true;
    if (elapsed_ >= seconds) Fail(c, "\"" + c.args[0] + "\" is still there after " + c.args[1] + " s");
    return false;
  }
  if (c.verb == "wait_for") {
    Seconds(c.args[1], seconds);
    if (find && find(c.args[0])) return true;
    if (elapsed_ >= seconds) Fail(c, "\"" + c.args[0] + "\" did not show within " + c.args[1] + " s");
    return false;
  }
  return true;  // point, save, load, quit: done when started
}

void Autoplay::Frame(float dt) {
  // Several commands can pass in one frame: instant ones chain, and when a timed one ends the next
  // starts at once. A command that takes time therefore has its Start and its first Continue on
  // different frames, which gives a pressed key at least one frame down.
  while (!failed_ && !quit_ && next_ < commands_.size()) {
    const Command& c = commands_[next_];
    if (!running_) {
      if (!Start(c)) return;
      running_ = true;
      // Commands that take time resume on later frames; instant ones chain.
      if (c.verb != "point" && c.verb != "save" && c.verb != "load" && c.verb != "quit" && c.verb != "skip_menu")
        return;
    } else if (!Continue(c, dt)) {
      return;
    }
    if (failed_) return;
    running_ = false;
    ++next_;
  }
}

}  // namespace kestrin_app
