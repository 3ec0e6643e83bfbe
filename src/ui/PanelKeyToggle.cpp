/*
 * Polls player 0's controls each frame by key name, and does nothing while the panel or those
 * controls are absent.
 */
#include "ui/PanelKeyToggle.h"

#include "engine/content/Serialize.h"
#include "player/PlayerControls.h"
#include "ui/UIPanel.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(PanelKeyToggle)

void PanelKeyToggle::Update() {
  const PlayerControls* controls = PlayerControls::Get(0);
  if (panel && controls && controls->IsPressedByName(key)) panel->Toggle();
}

}  // namespace Kestrin
