#pragma once
// The autoplay bot: a line-based script that plays the game through the same
// input a player would give (keys, pointer, clicks), plus save, load and quit.
//
//   # comment
//   wait 2.5                 seconds of frame time
//   key space                press and release a key (names as in engine::KeyName)
//   hold w 1.5               hold a key for that long
//   point Trees/Oak          move the pointer onto an object (scene path or name)
//   point 3 0 12             ... or onto a world point
//   point ui Canvas/Bag/Slot0  ... or onto the middle of a shown UI element (scene path or name)
//   click [TARGET]           left click at the pointer (after pointing at TARGET); a world
//                            target off screen is walked towards first, as a player would:
//                            clicks on the ground between the player and it until it shows
//   hold_click 2 [TARGET]    hold the left button for that long
//   wait_gone TARGET 20      wait until no such object is left (fails after 20 s)
//   wait_for TARGET 20       wait until such an object is shown (fails after 20 s)
//   type mine                type text into the text field being edited (waits up to 1 s for one)
//   save autoplay            save the game under that name
//   load autoplay
//   quit
//   skip_menu                (first line only) the game starts without its main menu
//
// A line that cannot be carried out stops the run with its line number and
// the reason.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace kestrin_app {

class Autoplay {
 public:
  struct Command {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;
  };

  static constexpr size_t kMaxScriptBytes = 1u << 20;

  // False with "line N: reason" in error for a script that cannot run.
  static bool Parse(const std::string& text, std::vector<Command>& out, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);
  void SetCommands(std::vector<Command> commands);

  // Once per frame, after the input snapshot rolled and before the scene steps.
  void Frame(float dt);

  bool done() const { return next_ >= commands_.size() && !failed_; }
  bool failed() const { return failed_; }
  bool quit_requested() const { return quit_; }
  // The script begins with skip_menu.
  bool skips_menu() const { return skip_menu_; }
  const std::string& error() const { return error_; }

  // Filled by the game. project: world point to screen pixels (bottom-left
  // origin), false when it is not on screen. find: an object by scene path or
  // name. save/load: through the game controller; save says why it failed.
  std::function<bool(const engine::Vec3&, engine::Vec2&)> project;
  std::function<engine::GameObject*(const std::string&)> find;
  std::function<bool(const std::string&, std::string& why)> save;
  std::function<bool(const std::string&)> load;
  // Where the player stands; false when there is none (a click on a target
  // off screen then fails rather than walking towards it).
  std::function<bool(engine::Vec3&)> player_position;

 private:
  void Fail(const Command& c, const std::string& reason);
  bool Start(const Command& c);           // begins a command; false when it failed
  bool Continue(const Command& c, float dt);  // true when the command is over
  bool PointAt(const Command& c, const std::vector<std::string>& target);
  bool PointAtUI(const Command& c, const std::string& name);
  // The world point a target names; false (and failed) when there is none.
  bool TargetPoint(const Command& c, const std::vector<std::string>& target, engine::Vec3& world);
  // One step of walking towards an off-screen click target; true when the
  // target is on screen and the real click has been given.
  bool Approach(const Command& c, float dt);
  void ReleaseAll();

  std::vector<Command> commands_;
  size_t next_ = 0;
  bool running_ = false;  // commands_[next_] has started
  float elapsed_ = 0.f;
  int frames_ = 0;
  int held_key_ = 0;
  bool button_held_ = false;
  bool approaching_ = false;   // a click walks towards its off-screen target
  float approach_wait_ = 0.f;  // seconds until the next step towards it
  float approach_time_ = 0.f;
  engine::Vec3 approach_target_;
  bool failed_ = false;
  bool quit_ = false;
  bool skip_menu_ = false;
  std::string error_;
};

}  // namespace kestrin_app
