/*
 * Serializes whatever PlayerData::Get returns at the time of each call and keeps no pointer
 * between calls, so a replaced or absent state is handled too.
 */
#include "core/SavedStateInspector.h"

#include "core/PlayerData.h"
#include "engine/content/Serialize.h"

namespace Kestrin {

std::string SavedStateInspector::InspectorTitle() const { return "Saved state"; }

nlohmann::json SavedStateInspector::InspectorState() const {
  const PlayerData* data = PlayerData::Get();
  return data ? engine::ToJson(*data) : nlohmann::json();
}

std::string SavedStateInspector::InspectorEmptyText() const { return "No saved state is loaded."; }

}  // namespace Kestrin
