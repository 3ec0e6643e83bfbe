/*
 * Start binds the button's click to Act, which checks that the player can act and then runs the
 * one action chosen in content.
 */
#include "ui/TouchActionButton.h"

#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/ui/Button.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerLinks.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(TouchActionButton)

void TouchActionButton::Start() {
  if (auto* button = GetComponent<engine::Button>()) button->onClick.Subscribe(this, [this] { Act(); });
}

bool TouchActionButton::Act() {
  PlayerCharacter* p = PlayerCharacter::Get(player_id);
  if (!p || p->IsDead() || !p->IsControlsEnabled()) return false;
  // Without a TheGame the press counts as not paused and goes through.
  if (const TheGame* game = TheGame::Get(); game && game->IsPaused()) return false;
  switch (action) {
    case TouchAction::Use:
      // As the action key: place the build preview, else use what is nearest.
      if (PlayerCraftLink* craft = p->Crafting(); craft && craft->CanBuild())
        craft->StartCraftBuilding();
      else
        p->InteractWithNearest();
      return true;
    case TouchAction::Jump:
      // True means the press reached a player who can act, even when a missing jump link or a
      // refused attack made it do nothing.
      if (PlayerJumpLink* jump = p->Jumping()) jump->Jump();
      return true;
    case TouchAction::Attack:
      if (PlayerCharacterCombat* combat = p->Combat(); combat && combat->CanAttack()) p->Attack();
      return true;
  }
  // Reached only when action holds a value outside the enum.
  return false;
}

}  // namespace Kestrin
