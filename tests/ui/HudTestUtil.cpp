/*
 * Builds the small game scene that the HUD tests share and takes it down again. SetUp creates the
 * game loop, canvas, HUD and panels in one build, wires the panels into the HUD and the UI, and
 * runs a first frame. Tests then call MakePlayer when they want a player, so they can prepare
 * saved data or settings beforehand.
 */
#include "ui/HudTestUtil.h"

#include <memory>
#include <string>

#include "core/TheGame.h"
#include "data/AttributeData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UICamera.h"
#include "engine/ui/UIContext.h"
#include "player/PlayerCharacterAttribute.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterHeat.h"
#include "ui/BagPanel.h"
#include "ui/ItemSlot.h"
#include "ui/PlayerUI.h"
#include "ui/StoragePanel.h"
#include "ui/TheUI.h"
#include "ui/UIPanel.h"
#include "ui/UISlotPanel.h"

using namespace engine;
using namespace Kestrin;

namespace test {

GameObject* FullScreenChild(Scene* scene, const std::string& name, GameObject* parent) {
  GameObject* go = scene->CreateObject(name, parent);
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchor_min = Vec2(0.f);
  rt->anchor_max = Vec2(1.f);
  // The anchors already span the parent, and this size is added to that span, so zero makes the
  // child exactly as large.
  rt->size_delta = Vec2(0.f);
  go->AddComponent<CanvasGroup>();
  return go;
}

namespace {

template <class P>
P* SlotPanel(Scene* scene, const std::string& name, GameObject* parent, int count) {
  GameObject* go = FullScreenChild(scene, name, parent);
  P* panel = go->AddComponent<P>();
  for (int i = 0; i < count; ++i) {
    GameObject* s = scene->CreateObject("Slot" + std::to_string(i), go);
    s->AddComponent<RectTransform>()->size_delta = Vec2(56.f);
    s->AddComponent<EventTrigger>();
    // Slots are added in creation order, so slot i of the panel is the child named with the same
    // number.
    panel->slots.emplace_back(s->AddComponent<ItemSlot>());
  }
  return panel;
}

AttributeData* Attribute(AttributeType type, float start, float max, float hp_loss) {
  auto a = std::make_unique<AttributeData>();
  a->name = "hud_attribute_" + std::to_string(static_cast<int>(type));
  a->type = type;
  a->start_value = start;
  a->max_value = max;
  // Values do not drift with game time, so a test finds them where it left them.
  a->value_per_hour = 0.f;
  a->deplete_hp_loss = hp_loss;
  // The database takes ownership; callers only hold a plain pointer to the asset.
  return static_cast<AttributeData*>(AssetDatabase::Main().Add(std::move(a)));
}

}  // namespace

void HudTest::SetUp() {
  PlayerTest::SetUp();
  Floor();
  Scene* s = scene();
  s->BeginBuild();
  game = s->CreateObject("Game")->AddComponent<TheGame>();
  GameObject* canvas = s->CreateObject("UI");
  canvas->AddComponent<Canvas>();
  ui = canvas->AddComponent<TheUI>();
  s->CreateObject("EventSystem")->AddComponent<EventSystem>();

  GameObject* hud_object = FullScreenChild(s, "HUD", canvas);
  hud = hud_object->AddComponent<PlayerUI>();
  damage_fx = FullScreenChild(s, "DamageFX", hud_object)->AddComponent<UIPanel>();
  cold_fx = FullScreenChild(s, "ColdFX", hud_object)->AddComponent<UIPanel>();
  gold = FullScreenChild(s, "Gold", hud_object)->AddComponent<Text>();
  // The text covers the whole canvas. If it took rays, it would be hit at every point and no query
  // could miss the UI.
  gold->raycast_target = false;
  bag = SlotPanel<BagPanel>(s, "Bag", hud_object, kPanelSlots);
  storage = SlotPanel<StoragePanel>(s, "Storage", hud_object, kPanelSlots);
  hud->damage_fx = damage_fx;
  hud->cold_fx = cold_fx;
  hud->gold_value = gold;

  pause = FullScreenChild(s, "Pause", canvas)->AddComponent<UISlotPanel>();
  game_over = FullScreenChild(s, "GameOver", canvas)->AddComponent<UISlotPanel>();
  ui->pause_panel = pause;
  ui->game_over_panel = game_over;
  s->EndBuild();
  // One frame without a player, so each test starts from a HUD that has already updated once.
  Frame();
}

void HudTest::TearDown() {
  PlayerTest::TearDown();
  // Shut down after the base fixture, so the UI context is still there while that cleans up.
  UIContext::Shutdown();
}

PlayerCharacter* HudTest::MakePlayer(const PlayerSetup& setup) {
  // The callback adds the components that turn the plain test player into one with combat and
  // attributes.
  player = Player({0.f, 0.f, 0.f}, 0, [&](GameObject* go) {
    go->AddComponent<PlayerCharacterCombat>();
    auto* attributes = go->AddComponent<PlayerCharacterAttribute>();
    attributes->attributes.push_back(Attribute(AttributeType::Health, 100.f, 100.f, 0.f));
    // The only attribute here that costs health when empty, which is how a setup with no hunger
    // left gives continuous damage.
    attributes->attributes.push_back(Attribute(AttributeType::Hunger, setup.hunger, 100.f, -10.f));
    attributes->attributes.push_back(Attribute(AttributeType::Heat, setup.heat, 40.f, 0.f));
    heat = go->AddComponent<PlayerCharacterHeat>();
    heat->global_heat = setup.global_heat;
  });
  return player;
}

}  // namespace test
