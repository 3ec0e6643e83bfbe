#pragma once
// Panels for tests: an overlay canvas of 1280 x 720 units on a 1280 x 720
// screen (one unit per pixel, canvas 0,0 at the screen centre) with TheUI
// and an event system, over the player test world (a player with its
// inventories, driven at a fixed 0.02 s per frame). Slot panels are built
// in code: a row of 64-unit slots 72 units apart, each with the usual
// display parts.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerTestUtil.h"

namespace Kestrin {
class ItemSlot;
class UISlot;
class UISlotPanel;
}  // namespace Kestrin

namespace test {

class PanelTest : public PlayerTest {
 protected:
  static constexpr float kSlotSpacing = 72.f;

  void SetUp() override;
  void TearDown() override;

  // A row of `count` slots centred at `center` (canvas units), built and
  // woken together with its panel. `make_slot` adds the slot component to
  // each slot object (an ItemSlot by default).
  template <class P>
  P* Panel(const std::string& name, int count, engine::Vec2 center,
           const std::function<Kestrin::ItemSlot*(engine::GameObject*, int)>& make_slot = {});
  // The centre of slot i of a row, in canvas units.
  static engine::Vec2 SlotPos(int count, engine::Vec2 center, int i);
  static engine::Vec2 Screen(engine::Vec2 canvas_point) { return canvas_point + engine::Vec2(640.f, 360.f); }

  // Pointer steps, one frame each (canvas points).
  void Press(engine::Vec2 at, int button = 0);
  void Release(engine::Vec2 at, int button = 0);
  void Move(engine::Vec2 to);
  void ClickAt(engine::Vec2 at, int button = 0) {
    Press(at, button);
    Release(at, button);
  }
  // Press on one point, leave it, release on another.
  void DragTo(engine::Vec2 from, engine::Vec2 to);

  // Records the gestures of a slot as "event:index" (drag-to as "to:a>b").
  void Record(Kestrin::UISlot* slot);

  engine::GameObject* canvas_object = nullptr;
  Kestrin::PlayerCharacter* player = nullptr;
  std::vector<std::string> gestures;

 private:
  void BuildPanel(Kestrin::UISlotPanel* panel, int count, engine::Vec2 center,
                                     const std::function<Kestrin::ItemSlot*(engine::GameObject*, int)>& make_slot);
  engine::GameObject* PanelObject(const std::string& name);
};

template <class P>
P* PanelTest::Panel(const std::string& name, int count, engine::Vec2 center,
                    const std::function<Kestrin::ItemSlot*(engine::GameObject*, int)>& make_slot) {
  engine::GameObject* go = PanelObject(name);
  P* panel = go->AddComponent<P>();
  BuildPanel(panel, count, center, make_slot);
  return panel;
}

}  // namespace test
