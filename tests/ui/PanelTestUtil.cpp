/*
 * Sets up a canvas, an event system and a player, and builds rows of slots on that canvas for
 * panel tests. Building a panel spans two steps: PanelObject opens a build batch and BuildPanel
 * closes it, with the panel component added between them, so the panel and its slots wake
 * together. Pointer helpers take canvas points, convert them to screen pixels and inject them one
 * frame at a time. Record turns slot events into strings in a list that a test can compare.
 */
#include "ui/PanelTestUtil.h"

#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIContext.h"
#include "ui/ItemSlot.h"
#include "ui/UISlotPanel.h"
#include "ui/TheUI.h"

using namespace engine;
using namespace Kestrin;

namespace test {

void PanelTest::SetUp() {
  PlayerTest::SetUp();
  scene()->BeginBuild();
  canvas_object = scene()->CreateObject("UI");
  canvas_object->AddComponent<Canvas>();
  canvas_object->AddComponent<TheUI>();
  scene()->CreateObject("EventSystem")->AddComponent<EventSystem>();
  scene()->EndBuild();
  Floor();
  // The player is created after the floor, so there is ground to stand on from its first frame.
  player = Player({0.f, 0.f, 0.f});
  Frame();
}

void PanelTest::TearDown() {
  gestures.clear();
  PlayerTest::TearDown();
  UIContext::Shutdown();
}

Vec2 PanelTest::SlotPos(int count, Vec2 center, int i) {
  // With four slots the offsets are -108, -36, 36 and 108; with three, the middle slot sits
  // exactly on the centre.
  return center + Vec2((static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * kSlotSpacing, 0.f);
}

GameObject* PanelTest::PanelObject(const std::string& name) {
  // This batch is still open on return; BuildPanel ends it, so the two must be called as a pair.
  scene()->BeginBuild();
  GameObject* go = scene()->CreateObject(name, canvas_object);
  auto* rt = go->AddComponent<RectTransform>();
  // Stretched over the whole canvas with no extra size, the panel shares the canvas centre, which
  // lets slot positions be given in canvas units.
  rt->anchor_min = Vec2(0.f);
  rt->anchor_max = Vec2(1.f);
  rt->size_delta = Vec2(0.f);
  go->AddComponent<CanvasGroup>();
  return go;
}

void PanelTest::BuildPanel(UISlotPanel* panel, int count, Vec2 center,
                                     const std::function<ItemSlot*(GameObject*, int)>& make_slot) {
  GameObject* root = panel->gameObject();
  // The pointer argument is null and never read; it only carries the component type that the
  // lambda deduces. Parts cover the slot fully, so they ignore raycasts and leave the pointer to
  // the slot's own image.
  auto part = [&](GameObject* slot, const char* name, auto* component) {
    GameObject* go = scene()->CreateObject(name, slot);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchor_min = Vec2(0.f);
    rt->anchor_max = Vec2(1.f);
    rt->size_delta = Vec2(0.f);
    using C = std::remove_pointer_t<decltype(component)>;
    C* c = go->AddComponent<C>();
    c->raycast_target = false;
    return c;
  };
  for (int i = 0; i < count; ++i) {
    GameObject* go = scene()->CreateObject("Slot" + std::to_string(i), root);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchored_position = SlotPos(count, center, i);
    rt->size_delta = Vec2(64.f);
    go->AddComponent<Image>();
    go->AddComponent<EventTrigger>();
    // A custom `make_slot` must return the slot it added, not null, since the display parts are
    // assigned to it right after.
    ItemSlot* slot = make_slot ? make_slot(go, i) : go->AddComponent<ItemSlot>();
    slot->default_icon = part(go, "Default", static_cast<Image*>(nullptr));
    slot->icon = part(go, "Icon", static_cast<Image*>(nullptr));
    slot->filter = part(go, "Filter", static_cast<Image*>(nullptr));
    slot->highlight = part(go, "Highlight", static_cast<Image*>(nullptr));
    slot->value = part(go, "Value", static_cast<Text*>(nullptr));
    slot->dura = part(go, "Dura", static_cast<Text*>(nullptr));
    slot->title = part(go, "Title", static_cast<Text*>(nullptr));
    // Slots are stored in row order, so `slots[i]` is the one at SlotPos(i).
    panel->slots.emplace_back(slot);
  }
  scene()->EndBuild();
}

void PanelTest::Press(Vec2 at, int button) {
  Frame([&] {
    // The pointer moves before the button changes in the same frame, so the press belongs to the
    // new position.
    Input::InjectPointerMove(Screen(at));
    Input::InjectMouseButton(button, true);
  });
}

void PanelTest::Release(Vec2 at, int button) {
  Frame([&] {
    Input::InjectPointerMove(Screen(at));
    Input::InjectMouseButton(button, false);
  });
}

void PanelTest::Move(Vec2 to) {
  Frame([&] { Input::InjectPointerMove(Screen(to)); });
}

void PanelTest::DragTo(Vec2 from, Vec2 to) {
  Press(from);
  // The button is still held during this frame, so the pointer is over the target before the
  // release.
  Move(to);
  Release(to);
}

void PanelTest::Record(UISlot* slot) {
  auto log = [this](const char* what) {
    // Handlers write into this fixture's list and read the slot's index when the event fires, not
    // when it is recorded.
    return [this, what](UISlot* s) { gestures.push_back(std::string(what) + ":" + std::to_string(s->index)); };
  };
  slot->onClick.Subscribe(log("click"));
  slot->onClickRight.Subscribe(log("right"));
  slot->onClickLong.Subscribe(log("long"));
  slot->onClickDouble.Subscribe(log("double"));
  slot->onDragStart.Subscribe(log("start"));
  slot->onDragEnd.Subscribe(log("end"));
  slot->onPressKey.Subscribe(log("key"));
  slot->onDragTo.Subscribe([this](UISlot* a, UISlot* b) {
    gestures.push_back("to:" + std::to_string(a->index) + ">" + std::to_string(b->index));
  });
}

}  // namespace test
