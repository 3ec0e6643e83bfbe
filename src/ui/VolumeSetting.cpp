/*
 * Lets each player's left and right menu keys change one volume channel while the button's arrow
 * shows, then rewrites the label from PausePanel's value, so the text follows changes made
 * elsewhere too.
 */
#include "ui/VolumeSetting.h"

#include <cmath>

#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/ui/Text.h"
#include "player/PlayerControls.h"
#include "ui/PausePanel.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(VolumeSetting)

void VolumeSetting::Update() {
  MenuButton::Update();
  // Selected by the key cursor: its arrow shows.
  if (arrow && arrow->active_self())
    if (PausePanel* pause = PausePanel::Get())
      for (const PlayerControls* c : PlayerControls::GetAll()) {
        if (c->IsMenuPressLeft()) pause->ChangeVolume(channel, -PausePanel::kVolumeStep);
        if (c->IsMenuPressRight()) pause->ChangeVolume(channel, PausePanel::kVolumeStep);
      }
  // Rounded, not truncated: a product a hair under 55 still shows 55%.
  if (engine::Text* t = value_text.get())
    t->text = label + "  " + std::to_string(static_cast<int>(std::lround(PausePanel::GetVolume(channel) * 100.f))) + "%";
}

}  // namespace Kestrin
