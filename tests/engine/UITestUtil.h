#pragma once
// A small UI scene for tests: an overlay canvas of 1280 x 720 units on a
// 1280 x 720 screen (one unit per pixel, canvas 0,0 at the screen centre),
// an event system, and frames driven with injected input.

#include <functional>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIContext.h"

namespace test {

class UITest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Input::Reset();
    engine::Input::SetScreenSize({1280.f, 720.f});
    engine::SceneManager::CreateScene("ui");
    canvas_object = scene()->CreateObject("Canvas");
    canvas = canvas_object->AddComponent<engine::Canvas>();
    events = scene()->CreateObject("EventSystem")->AddComponent<engine::EventSystem>();
    StepFrames(1);
  }
  void TearDown() override {
    engine::SceneManager::Unload();
    engine::Input::Reset();
    engine::UIContext::Shutdown();
    EngineTest::TearDown();
  }

  // An element whose pivot (its centre) sits at `pos` canvas units from its
  // parent's centre.
  engine::GameObject* Element(const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                              engine::Vec2 size) {
    engine::GameObject* go = scene()->CreateObject(name, parent ? parent : canvas_object);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchored_position = pos;
    rt->size_delta = size;
    return go;
  }
  engine::Button* ButtonAt(const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                           engine::Vec2 size) {
    engine::GameObject* go = Element(name, parent, pos, size);
    go->AddComponent<engine::Image>();
    return go->AddComponent<engine::Button>();
  }

  // Screen pixel of a canvas point (bottom-left origin).
  static engine::Vec2 Screen(engine::Vec2 canvas_point) { return canvas_point + engine::Vec2(640.f, 360.f); }

  // One frame: roll the input, inject, step the scene.
  void Frame(const std::function<void()>& inject = {}) {
    engine::Input::BeginFrame();
    if (inject) inject();
    StepFrames(1);
  }
  void Click(engine::Vec2 screen) {
    Frame([&] {
      engine::Input::InjectPointerMove(screen);
      engine::Input::InjectMouseButton(0, true);
    });
    Frame([&] { engine::Input::InjectMouseButton(0, false); });
  }

  engine::GameObject* canvas_object = nullptr;
  engine::Canvas* canvas = nullptr;
  engine::EventSystem* events = nullptr;
};

// Records the pointer events an object gets, as "name:event".
inline void Track(engine::GameObject* go, std::vector<std::string>& log) {
  auto* t = go->GetComponent<engine::EventTrigger>();
  if (!t) t = go->AddComponent<engine::EventTrigger>();
  const std::string n = go->name;
  t->onPointerEnter.Subscribe([&log, n](engine::PointerEventData&) { log.push_back(n + ":enter"); });
  t->onPointerExit.Subscribe([&log, n](engine::PointerEventData&) { log.push_back(n + ":exit"); });
  t->onPointerDown.Subscribe([&log, n](engine::PointerEventData&) { log.push_back(n + ":down"); });
  t->onPointerUp.Subscribe([&log, n](engine::PointerEventData&) { log.push_back(n + ":up"); });
  t->onPointerClick.Subscribe([&log, n](engine::PointerEventData&) { log.push_back(n + ":click"); });
}

}  // namespace test
