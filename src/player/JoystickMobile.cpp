/*
 * Shows the touch joystick from the state the pointer controls report. Update first fades the
 * canvas group towards shown or hidden, then places the joystick and offsets its knob. Build mode
 * hides it even while the joystick is active.
 */
#include "player/JoystickMobile.h"

#include "core/TheGame.h"
#include "engine/content/Serialize.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerControlsMouse.h"
#include "ui/PlayerUI.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(JoystickMobile)

void JoystickMobile::Awake() {
  canvas = GetComponent<engine::CanvasGroup>();
  rect = GetComponent<engine::RectTransform>();
  if (canvas) {
    canvas->SetAlpha(0.f);
    // It is drawn under the finger that drives it: it must not take that pointer.
    canvas->blocks_raycasts = false;
  }
  if (!TheGame::IsMobile()) SetEnabled(false);
}

void JoystickMobile::Update() {
  const PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
  const PlayerUI* hud = PlayerUI::GetFirst();
  const bool build_mode = hud && hud->IsBuildMode();
  const bool show = mouse && mouse->IsJoystickActive() && !build_mode;
  if (canvas) {
    const float target = show ? 1.f : 0.f;
    // At 4 per second a full fade takes a quarter of a second, whatever the frame rate.
    canvas->SetAlpha(engine::MoveTowards(canvas->alpha(), target, kFadeSpeed * engine::Time::delta_time));
  }
  // Comes after the fade, so the joystick still fades out when there are no pointer controls.
  if (!mouse) return;
  if (rect)
    if (const engine::Canvas* root = rect->canvas()) {
      engine::Vec2 point;
      // If the screen point cannot be converted, the joystick keeps its last position.
      if (root->ScreenToCanvas(mouse->GetJoystickPos(), point)) rect->SetCanvasPosition(point);
    }
  if (engine::RectTransform* knob = pin.get()) knob->anchored_position = mouse->GetJoystickDir() * kKnobTravel;
}

}  // namespace Kestrin
