/*
 * Builds a small HUD tree for tests and returns pointers to its PlayerUI and panels. Everything is
 * created between BeginBuild and EndBuild, so nothing wakes before the tree is complete. The
 * objects belong to the scene, so the pointers are good only while it keeps them.
 */
#include "ui/BareHudUtil.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "ui/CraftInfoPanel.h"
#include "ui/CraftPanel.h"
#include "ui/CraftSubPanel.h"
#include "ui/MixingPanel.h"
#include "ui/PlayerUI.h"
#include "ui/StoragePanel.h"

using namespace Kestrin;

namespace test {

BareHud MakeBareHud(engine::Scene* scene, int player_id) {
  BareHud out;
  scene->BeginBuild();
  engine::GameObject* root = scene->CreateObject("HUD" + std::to_string(player_id));
  out.hud = root->AddComponent<PlayerUI>();
  // Set before EndBuild, so the number is in place when the HUD and its panels wake.
  out.hud->player_id = player_id;
  out.storage = scene->CreateObject("Storage", root)->AddComponent<StoragePanel>();
  out.mixing = scene->CreateObject("Mixing", root)->AddComponent<MixingPanel>();
  out.craft = scene->CreateObject("Craft", root)->AddComponent<CraftPanel>();
  out.recipes = scene->CreateObject("CraftSub", root)->AddComponent<CraftSubPanel>();
  out.card = scene->CreateObject("CraftInfo", root)->AddComponent<CraftInfoPanel>();
  scene->EndBuild();
  return out;
}

}  // namespace test
