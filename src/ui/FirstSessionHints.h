#pragma once
// Hints for a new player, one at a time in a corner of the HUD until each
// is done: what to gather first, what B builds, what C opens. A hint done
// stays done for good (the stored settings remember it), so only a first
// session sees them.

#include <string>

#include "engine/content/Reflect.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace Kestrin {

class PlayerUI;

class FirstSessionHints : public engine::Component {
  KESTRIN_REFLECT(FirstSessionHints)

 public:
  static constexpr const char* kGatherKey = "HintGather";
  static constexpr const char* kBuildKey = "HintBuild";
  static constexpr const char* kCraftKey = "HintCraft";

  engine::Ref<engine::Text> text;
  engine::Ref<engine::GameObject> box;  // shown while a hint is
  std::string gather_item = "wood";
  std::string gather_text = "Click a tree to chop it, then click the wood it drops to take it";
  std::string build_text = "Press B to build: a campfire takes 2 wood and 3 stone";
  std::string craft_text = "Press C to open the crafting menu";

  template <class V>
  void Fields(V& v) {
    v("text", text);
    v("box", box);
    v("gather_item", gather_item);
    v("gather_text", gather_text);
    v("build_text", build_text);
    v("craft_text", craft_text);
  }

  // The hint shown now ("" once all are done).
  const std::string& GetHint() const { return current_; }

  void Awake() override;
  void Update() override;

 private:
  PlayerUI* hud_ = nullptr;
  std::string current_;
};

}  // namespace Kestrin
