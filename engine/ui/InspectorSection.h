#pragma once
// A window of the debug inspector filled in by a layer above the engine
// (the game's saved state, say), which the engine cannot reach itself. It
// is found as a system of the scene being inspected: add it with
// scene->GetOrAddSystem<MySection>().

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/Scene.h"

namespace engine {

class InspectorSection : public SceneSystem {
 public:
  virtual std::string InspectorTitle() const = 0;
  // What the window shows; null when there is nothing to show now.
  virtual nlohmann::json InspectorState() const = 0;
  // The window's line while the state is null.
  virtual std::string InspectorEmptyText() const { return "Nothing to show."; }
};

}  // namespace engine
