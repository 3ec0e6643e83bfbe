/*
 * Decides each time the component is enabled whether the badge shows, by reading the stored flags
 * of the missions.
 */
#include "shell/MyOnEnableMainMenu.h"

#include "engine/content/Serialize.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "shell/MyMissionsManager.h"

using engine::StoredSettings;

KESTRIN_REFLECT_IMPL(MyOnEnableMainMenu)

void MyOnEnableMainMenu::OnEnable() {
  engine::GameObject* badge = newImage.get();
  if (!badge) return;
  badge->SetActive(false);
  // IDs count from 0, so the default of 8 checks 0 to 7.
  for (int id = 0; id < missionsNumber; ++id)
    if (StoredSettings::GetInt(MyMissionsManager::CompletedKey(id)) == 1 &&
        StoredSettings::GetInt(MyMissionsManager::ClaimedKey(id)) == 0)
      badge->SetActive(true);
}
