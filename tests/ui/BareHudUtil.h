#pragma once
// A HUD for the tests of the objects that open panels: one player's
// PlayerUI with the panels the world reaches (storage, mixing, and the
// craft menu's three columns) built bare, without canvas, slots or art, and
// woken together. The panels find their player through the HUD, so the
// player may come before or after it.

namespace engine {
class Scene;
}

namespace Kestrin {
class CraftInfoPanel;
class CraftPanel;
class CraftSubPanel;
class MixingPanel;
class PlayerUI;
class StoragePanel;
}  // namespace Kestrin

namespace test {

struct BareHud {
  Kestrin::PlayerUI* hud = nullptr;
  Kestrin::StoragePanel* storage = nullptr;
  Kestrin::MixingPanel* mixing = nullptr;
  Kestrin::CraftPanel* craft = nullptr;
  Kestrin::CraftSubPanel* recipes = nullptr;
  Kestrin::CraftInfoPanel* card = nullptr;
};

BareHud MakeBareHud(engine::Scene* scene, int player_id = 0);

}  // namespace test
