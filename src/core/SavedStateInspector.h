#pragma once
// The debug inspector's window on the current saved state, added to every
// gameplay scene by TheGame.

#include "engine/ui/InspectorSection.h"

namespace Kestrin {

class SavedStateInspector : public engine::InspectorSection {
 public:
  std::string InspectorTitle() const override;
  nlohmann::json InspectorState() const override;  // null without a current state
  std::string InspectorEmptyText() const override;
};

}  // namespace Kestrin
