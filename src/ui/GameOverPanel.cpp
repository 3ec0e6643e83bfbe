/*
 * Wires the two game-over choices to loading and restarting, and publishes the live panel through
 * Get.
 */
#include "ui/GameOverPanel.h"

#include "core/PlayerData.h"
#include "engine/content/Serialize.h"
#include "engine/ui/Text.h"
#include "ui/UISlot.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(GameOverPanel)

void GameOverPanel::Awake() {
  MenuPanel::Awake();
  instance_ = this;
}

void GameOverPanel::OnDestroy() {
  MenuPanel::OnDestroy();
  // Another panel may have taken the pointer in its own Awake, so it is cleared only by its
  // current holder.
  if (instance_ == this) instance_ = nullptr;
}

void GameOverPanel::OnClickLoad() { StartLoad(PlayerData::GetLastSave()); }
void GameOverPanel::OnClickNew() { StartNewGame(); }

}  // namespace Kestrin
