/*
 * Connects the game's pause and game-over states to their panels and converts screen and world
 * positions to canvas positions. Each frame Update shows the pause panel according to the game,
 * handles pause presses and then settles the panel's focus. The game object holds the pause state,
 * and the panel only follows it. The static helpers go through the instance set in Awake and have
 * fallbacks for when there is none.
 */
#include "ui/TheUI.h"

#include "core/TheGame.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/Serialize.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerControls.h"
#include "render/TheAudio.h"
#include "ui/KeyControlsUI.h"
#include "ui/PlayerUI.h"
#include "ui/ReadPanel.h"
#include "ui/StoragePanel.h"
#include "ui/UISlotPanel.h"

namespace Kestrin {

using engine::Vec2;

KESTRIN_REFLECT_IMPL(TheUI)

void TheUI::Awake() {
  instance_ = this;
  canvas = GetComponentInParent<engine::Canvas>();
  rect = GetComponent<engine::RectTransform>();
}

void TheUI::Start() {
  if (TheGame* game = TheGame::Get()) game->onGameOver.Subscribe(this, [this] { ShowGameOver(); });
  if (engine::Button* button = pause_button.get()) button->onClick.Subscribe(this, [this] { OnClickPause(); });
  if (!GetComponentInChildren<PlayerUI>(true))
    engine::Log::Warning("PlayerUI script is missing on the Gameplay tab of the UI object template");
}

void TheUI::OnDestroy() {
  // If another TheUI has already taken over in its Awake, destroying this one must not clear the
  // newer pointer.
  if (instance_ == this) instance_ = nullptr;
}

void TheUI::Update() {
  TheGame* game = TheGame::Get();
  const bool paused_by_player = game && game->IsPausedByPlayer();
  // Visibility is set before presses are read, so a pause made by a key below reaches the panel on
  // the next frame.
  if (UISlotPanel* pause = pause_panel.get()) pause->SetVisible(paused_by_player);

  // Each controller's press toggles: two presses in one frame cancel out.
  // Only a running game pauses: not behind the main menu, not once it is over.
  if (CanPause())
    for (const PlayerControls* controls : PlayerControls::GetAll())
      if (controls->IsPressPause()) TogglePause();

  if (UISlotPanel* pause = pause_panel.get()) {
    // Read again because a press just above may have changed it. Using the earlier value would
    // focus or unfocus for the wrong state.
    const bool paused = game && game->IsPausedByPlayer();
    const bool keys = PlayerControls::IsAnyGamePad() || KeyControlsUI::IsAnyNavigating();
    // Focus is taken only when a gamepad or key navigation is in use, and only if another panel
    // holds it, so Focus is not repeated every frame.
    if (paused && keys && UISlotPanel::GetFocusedPanel() != pause)
      pause->Focus();
    else if (!paused && pause->focused)
      UISlotPanel::UnfocusAll();
  }
}

// A game-over panel that is not assigned does not prevent pausing.
bool TheUI::CanPause() const {
  const TheGame* game = TheGame::Get();
  const UISlotPanel* over = game_over_panel.get();
  return game && game->enabled() && !(over && over->IsVisible());
}

void TheUI::TogglePause() {
  TheGame* game = TheGame::Get();
  if (!game) return;
  if (game->IsPausedByPlayer())
    game->Unpause();
  else
    game->Pause();
}

void TheUI::OnClickPause() {
  // CanPause alone would also refuse to resume, so a game the player has already paused may always
  // be toggled from the button. A refused click plays no sound.
  if (!CanPause() && !(TheGame::Get() && TheGame::Get()->IsPausedByPlayer())) return;
  TogglePause();
  if (TheAudio* audio = TheAudio::Get(); audio && ui_sound) audio->PlaySFX("UI", ui_sound, 0.8f);
}

void TheUI::ShowGameOver() {
  const std::vector<PlayerUI*> huds = PlayerUI::GetAll();  // a copy: handlers may change the list
  // Selections and action menus are dropped on every HUD before the game-over panel appears.
  for (PlayerUI* hud : huds) hud->CancelSelection();
  if (UISlotPanel* panel = game_over_panel.get()) panel->Show();
}

bool TheUI::IsMenuOpened() const {
  const UISlotPanel* pause = pause_panel.get();
  const UISlotPanel* over = game_over_panel.get();
  return (pause && pause->IsVisible()) || (over && over->IsVisible());
}

bool TheUI::IsBlockingPanelOpened() const {
  return StoragePanel::IsAnyVisible() || ReadPanel::IsAnyVisible() || IsMenuOpened();
}

// Without a canvas the screen position comes back unchanged.
Vec2 TheUI::ScreenPointToCanvasPos(Vec2 pos) const {
  Vec2 out = pos;
  if (canvas) canvas->ScreenToCanvas(pos, out);
  return out;
}

Vec2 TheUI::ScreenPointToCanvasPos(Vec2 pos, const engine::RectTransform* local_rect) const {
  if (!local_rect) return ScreenPointToCanvasPos(pos);
  Vec2 out = pos;
  local_rect->ScreenPointToLocalPoint(pos, out);
  return out;
}

// Without a canvas the result is (0, 0), not a converted position.
Vec2 TheUI::WorldToCanvasPos(const engine::Vec3& world) const {
  Vec2 out(0.f);
  if (canvas) canvas->WorldToCanvas(world, out);
  return out;
}

std::vector<engine::UIRaycastHit> TheUI::RaycastAllUI(Vec2 mouse_pos) { return engine::EventSystem::RaycastAll(mouse_pos); }

engine::GameObject* TheUI::RaycastUI(Vec2 mouse_pos) {
  engine::GameObject* nearest = nullptr;
  // Hits at a distance of 999 or more are ignored. The strict comparison below keeps the first of
  // several equally near hits, and no hit gives null.
  float best = 999.f;
  for (const engine::UIRaycastHit& hit : RaycastAllUI(mouse_pos))
    if (hit.distance < best) {
      best = hit.distance;
      nearest = hit.gameObject;
    }
  return nearest;
}

bool TheUI::IsMouseOverUI(Vec2 mouse_pos) { return engine::EventSystem::IsPointerOverUI(mouse_pos); }

// Callers may ask before a TheUI exists or after it is destroyed; they then get the default colour
// instead of the configured one.
engine::Color TheUI::FilterRed() {
  return instance_ ? instance_->filter_red : kDefaultRed;
}

engine::Color TheUI::FilterYellow() {
  return instance_ ? instance_->filter_yellow : kDefaultYellow;
}

Vec2 TheUI::ToCanvas(Vec2 screen) { return instance_ ? instance_->ScreenPointToCanvasPos(screen) : screen; }

}  // namespace Kestrin
