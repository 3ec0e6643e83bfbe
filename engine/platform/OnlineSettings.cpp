/*
 * Finds the online settings among the loaded assets; null when there are none, which
 * OnlineConfig::From turns into defaults.
 */
#include "engine/platform/OnlineSettings.h"

#include "engine/content/AssetDatabase.h"
#include "engine/content/Serialize.h"

namespace engine {

KESTRIN_REFLECT_IMPL(OnlineSettings)

const OnlineSettings* OnlineSettings::Find() {
  auto all = AssetDatabase::Main().GetAll<OnlineSettings>();
  return all.empty() ? nullptr : all.front();
}

}  // namespace engine
