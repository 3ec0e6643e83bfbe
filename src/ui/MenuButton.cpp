/*
 * Runs a group of buttons as one menu, with all the shared state held by a single leader. Awake
 * picks the leader and makes the arrow, Start lets the leader sort the group, and from then on its
 * Update moves the selection, clicks and places the arrows for the whole group. The members' index
 * values and the leader's selection refer to positions in group_list, so they are set together in
 * OrderGroup.
 */
#include "ui/MenuButton.h"

#include <algorithm>

#include "engine/content/Serialize.h"
#include "engine/content/Template.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "player/PlayerControls.h"
#include "ui/KeyControlsUI.h"

namespace Kestrin {

KESTRIN_REFLECT_IMPL(MenuButton)

using Buttons = engine::OrderedRegistry<MenuButton>;

void MenuButton::Awake() {
  UISlot::Awake();
  // Must come before Join, or the button would find itself in the registry and no group would get
  // a leader.
  is_leader = !Buttons::Find([this](const MenuButton* b) { return b->group == group; });
  link_.Join(this);
  if (rect) height = rect->anchored_position.y;
  if (menu_arrow) {
    arrow = menu_arrow->Instantiate(*scene(), gameObject());
    if (arrow) {
      if (auto* a = arrow->GetComponent<engine::RectTransform>()) {
        a->anchor_min = a->anchor_max = engine::Vec2(0.5f);
        const float button_w = rect ? rect->GetSize().x : 0.f;
        // Sets the arrow against the button's left edge, measured from centre to centre: a button
        // 200 wide and an arrow 20 wide give x = -110.
        a->anchored_position = engine::Vec2(-(button_w + a->GetSize().x) * 0.5f, 0.f);
      }
      arrow->SetActive(false);
    }
  }
}

void MenuButton::OnDestroy() {
  UISlot::OnDestroy();
  link_.Leave();
  // The leader's list holds plain pointers, so a button that goes away must be taken out of it.
  if (!is_leader) {
    for (MenuButton* b : GetGroup(group))
      if (b->is_leader) std::erase(b->group_list, this);
    return;
  }
  // The next button of the group leads from now on.
  std::vector<MenuButton*> rest = GetGroup(group);
  if (!rest.empty()) {
    rest.front()->is_leader = true;
    rest.front()->OrderGroup();
  }
}

void MenuButton::Start() {
  UISlot::Start();
  if (is_leader) OrderGroup();
}

// Sorts by falling height, so heights 40, 120 and 80 get the indices 2, 0 and 1. Equal heights
// keep their registration order, as the sort is stable.
void MenuButton::OrderGroup() {
  group_list = GetGroup(group);
  std::stable_sort(group_list.begin(), group_list.end(),
                   [](const MenuButton* a, const MenuButton* b) { return a->height > b->height; });
  selection = 0;
  for (size_t i = 0; i < group_list.size(); ++i) {
    group_list[i]->index = static_cast<int>(i);
    if (group_list[i]->starting) selection = static_cast<int>(i);
  }
  const MenuButton* start = GetGroupStart(group);
  start_index = start ? start->index : 0;
}

void MenuButton::OnDisable() {
  // A hidden menu switches its objects off: no frame step sees it hidden.
  if (is_leader) selection = start_index;
}

void MenuButton::Update() {
  UISlot::Update();
  if (is_leader) UpdateLeader();
}

void MenuButton::UpdateLeader() {
  if (!IsVisible()) {
    selection = start_index;
    return;
  }
  const bool keys = PlayerControls::IsAnyGamePad() || KeyControlsUI::IsAnyNavigating();
  // The frame a field stops editing still holds the key that stopped it.
  const bool typing = engine::InputField::GetFocused() != nullptr;
  const bool was_typing = typing_;
  typing_ = typing;
  if (keys && !typing && !was_typing) {
    // For an empty list this is -1: the max below keeps the clamp range valid, and the accept test
    // then fails before the list is indexed.
    const int last = static_cast<int>(group_list.size()) - 1;
    // Every player's controls act on the same selection, so two presses of down in one frame move
    // it two rows.
    for (const PlayerControls* c : PlayerControls::GetAll()) {
      if (c->IsMenuPressUp()) selection = std::clamp(selection - 1, 0, std::max(last, 0));
      if (c->IsMenuPressDown()) selection = std::clamp(selection + 1, 0, std::max(last, 0));
      if (c->IsPressMenuAccept() && selection >= 0 && selection <= last)
        group_list[static_cast<size_t>(selection)]->Click();
    }
  }
  // The arrow marks the key cursor; a pointer player is shown none.
  for (MenuButton* b : group_list) b->SetArrow(keys && b->index == selection);
}

// A push button takes precedence: when it is present but not interactable, the text field is not
// tried.
void MenuButton::Click() {
  if (button) {
    if (button->IsInteractable()) button->onClick.Raise();
  } else if (engine::InputField* field = GetComponent<engine::InputField>(); field && field->interactable) {
    field->Focus();
  }
}

void MenuButton::SetArrow(bool visible) {
  if (arrow && arrow->active_self() != visible) arrow->SetActive(visible);
}

std::vector<MenuButton*> MenuButton::GetGroup(const std::string& g) {
  return Buttons::Filter([&g](const MenuButton* b) { return b->group == g; });
}

MenuButton* MenuButton::GetGroupStart(const std::string& g) {
  for (MenuButton* b : GetGroup(g))
    if (b->starting) return b;
  return nullptr;
}

bool MenuButton::IsAnyMenuShown() {
  return Buttons::Find([](const MenuButton* b) { return b->is_leader && b->IsVisible(); }) != nullptr;
}

}  // namespace Kestrin
