#pragma once
// What a button bound in content calls: a component that implements this
// runs its commands by name ("Save", "NewGame", "Volume" with an argument),
// so a menu's buttons are wired in its template rather than in code.
//
// A class lists its commands once in a table and derives from
// UICommandsOf<itself>:
//
//   static const auto& UICommandTable() {
//     static const UICommand<PausePanel> table[] = {
//         {"Save", [](PausePanel& p, const std::string&) { p.OnClickSave(); }}, ...};
//     return table;
//   }

#include <string>

namespace Kestrin {

class UICommandTarget {
 public:
  virtual ~UICommandTarget() = default;
  // False when this target has no command of that name.
  virtual bool RunUICommand(const std::string& command, const std::string& argument) = 0;
  virtual bool HasUICommand(const std::string& command) const = 0;
};

template <class T>
struct UICommand {
  const char* name;
  void (*run)(T& target, const std::string& argument);
};

template <class T>
class UICommandsOf : public UICommandTarget {
 public:
  bool RunUICommand(const std::string& command, const std::string& argument) override {
    for (const UICommand<T>& c : T::UICommandTable())
      if (command == c.name) {
        c.run(static_cast<T&>(*this), argument);
        return true;
      }
    return false;
  }
  bool HasUICommand(const std::string& command) const override {
    for (const UICommand<T>& c : T::UICommandTable())
      if (command == c.name) return true;
    return false;
  }
};

}  // namespace Kestrin
