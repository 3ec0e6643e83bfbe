/*
 * Copies one attribute of the HUD's player to a progress bar on every update. Without a HUD,
 * player, attributes or bar, the update does nothing and the bar keeps its last numbers.
 */
#include "ui/AttributeBar.h"

#include "engine/content/Serialize.h"
#include "engine/core/Math.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerLinks.h"
#include "ui/PlayerUI.h"
#include "ui/ProgressBar.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(AttributeBar)

void AttributeBar::Awake() {
  parent_ui = GetComponentInParent<PlayerUI>();
  bar = GetComponent<ProgressBar>();
}

void AttributeBar::Update() {
  const PlayerUI* ui = parent_ui.get();
  const PlayerCharacter* player = ui ? ui->GetPlayer() : nullptr;
  const PlayerAttributeLink* attributes = player ? player->Attributes() : nullptr;
  if (!attributes || !bar) return;
  // Halves go to the even neighbour: 72.5 becomes 72 and 73.5 becomes 74.
  bar->SetMax(engine::RoundHalfEven(attributes->GetAttributeMax(attribute)));
  bar->SetValue(engine::RoundHalfEven(attributes->GetAttributeValue(attribute)));
}

}  // namespace Kestrin
