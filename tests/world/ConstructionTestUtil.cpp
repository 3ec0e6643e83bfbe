/*
 * Supplies the content and the small builders that construction tests share. SetUp loads the JSON
 * below and opens a scene, after which a test asks for definitions by id and adds ground,
 * obstacles, a player or a preview. The builders take positions at floor level and work out the
 * centres of the colliders themselves.
 */
#include "world/ConstructionTestUtil.h"

#include "data/ConstructionData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerCharacter.h"
#include "world/Buildable.h"
#include "world/Construction.h"

namespace test {

namespace {
// Tests depend on the numbers and on the gaps here. The wall turns by 90 degrees, snaps to the
// grid and lasts 48, while the post lasts 2 and has auto_destroy set. The template of bare_post
// has no UniqueID, Buildable or Destructible. The definitions "idea", "seedless", "wolf" and
// "nothing" name no template, and "broken" names one without a Construction, so that creating them
// fails. The id "tower" must stay undefined, because a test uses it as an unknown one.
const char* kContent = R"([
  {"kind": "Mesh", "name": "cube", "primitive": "Box", "size": [1, 1, 1]},
  {"kind": "Material", "name": "planks", "color": "#806040"},
  {"kind": "Material", "name": "dots", "shader": "vertex_color"},
  {"kind": "Template", "name": "wood_item", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Item", "snap_to_ground": false}]},
  {"kind": "ItemData", "name": "wood", "id": "wood", "item_template": "wood_item"},
  {"kind": "Template", "name": "sparkle"},
  {"kind": "Template", "name": "wall_piece", "rotation": [0, 90, 0], "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Construction"},
    {"type": "Buildable", "buildable_type": "Grid", "build_fx": "sparkle"},
    {"type": "Destructible", "hp": 20, "attack_group": "Ally", "loots": ["wood"]},
    {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 0.2]}],
   "children": [{"name": "Model", "components": [
     {"type": "MeshFilter", "mesh": "cube"}, {"type": "MeshRenderer", "materials": ["planks", "dots"]}]}]},
  {"kind": "Template", "name": "post", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Construction"},
    {"type": "Buildable", "auto_destroy": true},
    {"type": "Destructible", "hp": 20, "attack_group": "Ally", "loots": ["wood"]},
    {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.3, 1, 0.3]}]},
  {"kind": "Template", "name": "bare_post", "components": [
    {"type": "Selectable"}, {"type": "Construction"}, {"type": "BoxCollider", "size": [0.3, 1, 0.3]}]},
  {"kind": "Template", "name": "not_a_construction", "components": [{"type": "Selectable"}]},
  {"kind": "ConstructionData", "name": "wall", "id": "wall", "construction_template": "wall_piece",
   "durability_type": "Spoilage", "durability": 48},
  {"kind": "ConstructionData", "name": "post", "id": "post", "construction_template": "post",
   "durability_type": "UsageTime", "durability": 2},
  {"kind": "ConstructionData", "name": "bare_post", "id": "bare_post", "construction_template": "bare_post"},
  {"kind": "ConstructionData", "name": "broken", "id": "broken", "construction_template": "not_a_construction"},
  {"kind": "ConstructionData", "name": "idea", "id": "idea"},
  {"kind": "PlantData", "name": "seedless", "id": "seedless"},
  {"kind": "CharacterData", "name": "wolf", "id": "wolf"},
  {"kind": "SpawnData", "name": "nothing", "id": "nothing"},
  {"kind": "LootData", "name": "roll_always", "item": "wood", "quantity": 2, "probability": 1},
  {"kind": "LootData", "name": "roll_never", "item": "wood", "probability": 0}
])";
}  // namespace

// Content is loaded before the scene opens, so definitions are there for whatever a test creates.
// The second text adds kinds that kContent does not have, such as the sapling and the boulder.
void ConstructionTest::SetUp() {
  WorldTest::SetUp();
  Load({{"content.json", kContent}, {"kinds.json", kSaplingAndBoulder}});
  OpenScene();
}

// Returns the loaded definition and not a copy, so tests can compare pointers with it, and a
// change made through it reaches the constructions that use it.
Kestrin::ConstructionData* ConstructionTest::Def(const char* id) { return Kestrin::ConstructionData::Get(id); }

// The given center is the middle of the top surface, not of the box. With center at y = 0 and a
// height of 1 the object sits at y = -0.5 and its top at 0.
engine::GameObject* ConstructionTest::Ground(const engine::Vec3& center, const engine::Vec3& size, int layer) {
  return Make("Ground", center - engine::Vec3(0, size.y * 0.5f, 0), [&](engine::GameObject* o) {
    o->SetLayer(layer);
    o->AddComponent<engine::BoxCollider>()->SetSize(size);
  });
}

// Here pos is the middle of the underside: a box 2 m high is raised by 1 m and so rests on pos.
// Its layer is left as it is.
engine::GameObject* ConstructionTest::Obstacle(const std::string& name, const engine::Vec3& pos,
                                               const engine::Vec3& size) {
  return Make(name, pos + engine::Vec3(0, size.y * 0.5f, 0),
              [&](engine::GameObject* o) { o->AddComponent<engine::BoxCollider>()->SetSize(size); });
}

// The capsule's centre is at half its height, 0.9 of 1.8, so the player's own position is at the
// feet. The id also goes into the object name, which keeps several players apart.
Kestrin::PlayerCharacter* ConstructionTest::Builder(const engine::Vec3& pos, int id) {
  Kestrin::PlayerCharacter* player = nullptr;
  Make("Player" + std::to_string(id), pos, [&](engine::GameObject* o) {
    auto* capsule = o->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter(engine::Vec3(0, 0.9f, 0));
    player = o->AddComponent<Kestrin::PlayerCharacter>();
    player->player_id = id;
  });
  return player;
}

// Returns a preview already in build mode, ready for SetBuildPosition and CheckIfCanBuild. Callers
// must check for null, which they get when no construction is made or when it has no Buildable.
Kestrin::Buildable* ConstructionTest::Preview(const char* id, const engine::Vec3& pos,
                                              Kestrin::PlayerCharacter* character) {
  Kestrin::Construction* c = Kestrin::Construction::CreateBuildMode(Def(id), pos);
  if (!c || !c->buildable) return nullptr;
  c->buildable->StartBuild(character);
  return c->buildable;
}

}  // namespace test
