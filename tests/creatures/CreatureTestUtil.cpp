/*
 * Keeps a small set of creature definitions as JSON text and gives tests the helpers to write
 * scenes out of them and look things up again. SetUp loads the definitions after the station's, so
 * a test can join the strings made by Placed and PlayerObject with commas and hand them to
 * LoadWorld, which puts a floor in front of them. The lookups ask the scene or the player registry
 * afresh at each call and store nothing, so after a reload a test calls them again and drops the
 * pointers it had.
 */
#include "creatures/CreatureTestUtil.h"

#include "creatures/AnimalWild.h"
#include "creatures/Bird.h"
#include "creatures/Character.h"
#include "data/AttributeData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"

namespace test {

namespace {
// Definitions refer to one another by name: the Character in template "critter" names the
// CharacterData "critter", which names the template back, and the "loots" need the "meat" item, so
// a rename has to be made at both ends. "attr_health" has a value_per_hour of 0, so that time
// alone does not change the health a test compares. Of the bird's two model children, "Fly" is
// authored inactive, so that a bird starts out with just "Sit" shown.
const char* kCreatures = R"([
  {"kind": "GroupData", "name": "group_critter", "group_id": "critter", "title": "Critter"},
  {"kind": "GroupData", "name": "group_tame", "group_id": "tame", "title": "Tame"},
  {"kind": "GroupData", "name": "team_wild", "group_id": "team_wild", "title": "Wild"},
  {"kind": "ItemData", "name": "meat", "id": "meat", "item_template": "loose_item"},
  {"kind": "AttributeData", "name": "attr_health", "type": "Health", "start_value": 100, "max_value": 100,
   "value_per_hour": 0},

  {"kind": "Template", "name": "critter", "components": [
    {"type": "Rigidbody", "use_gravity": false, "constraints": 112},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.4, 0.5, 0.6], "friction": 0},
    {"type": "Selectable"}, {"type": "UniqueID"},
    {"type": "Destructible", "hp": 20, "hit_range": 0.5, "xp": 4, "loots": ["meat"], "shake_on_hit": false,
     "destroy_delay": 2, "team_group": "team_wild"},
    {"type": "Character", "data": "critter", "move_speed": 2}]},
  {"kind": "CharacterData", "name": "critter", "id": "critter", "character_template": "critter",
   "groups": ["group_critter"]},

  {"kind": "AnimatorController", "name": "animal_test_anim",
   "parameters": [{"name": "Move", "type": "Bool"}, {"name": "Run", "type": "Bool"},
                  {"name": "Attack", "type": "Trigger"}, {"name": "Damaged", "type": "Trigger"},
                  {"name": "Death", "type": "Trigger"}],
   "layers": [{"name": "Base", "default_state": "Idle", "states": [{"name": "Idle"}]}]},
  {"kind": "Template", "name": "animal", "components": [
    {"type": "Rigidbody", "use_gravity": false, "constraints": 112},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.4, 0.5, 0.6], "friction": 0},
    {"type": "Selectable"}, {"type": "UniqueID"},
    {"type": "Destructible", "hp": 20, "hit_range": 0.5, "xp": 4, "loots": ["meat"], "shake_on_hit": false,
     "destroy_delay": 2, "team_group": "team_wild"},
    {"type": "Character", "data": "animal", "move_speed": 2, "attack_damage": 10, "attack_range": 1.2},
    {"type": "AnimalWild", "wander_range": 6, "wander_interval": 2}],
   "children": [{"name": "Model", "components": [{"type": "Animator", "controller": "animal_test_anim"},
                                                 {"type": "AnimalAnim"}]}]},
  {"kind": "CharacterData", "name": "animal", "id": "animal", "character_template": "animal"},

  {"kind": "AnimatorController", "name": "bird_test_anim", "parameters": [{"name": "Death", "type": "Trigger"}],
   "layers": [{"name": "Base", "default_state": "Idle", "states": [{"name": "Idle"}]}]},
  {"kind": "Template", "name": "bird", "components": [
    {"type": "Rigidbody", "use_gravity": false, "constraints": 112},
    {"type": "BoxCollider", "center": [0, 0.15, 0], "size": [0.3, 0.3, 0.3], "friction": 0},
    {"type": "Selectable"}, {"type": "UniqueID"},
    {"type": "Destructible", "hp": 3, "hit_range": 0.4, "shake_on_hit": false, "destroy_delay": 2,
     "team_group": "team_wild"},
    {"type": "Character", "data": "bird", "move_speed": 6, "fall_speed": 0, "avoid_obstacles": false,
     "attack_enabled": false, "ground_layer": 512, "moving_threshold": 0.06, "ground_detect_dist": 0.02},
    {"type": "Bird", "wander_radius": 4, "sit_duration": 5, "fly_duration": 6, "sit_model": "Sit", "fly_model": "Fly"}],
   "children": [{"name": "Sit", "components": [{"type": "Animator", "controller": "bird_test_anim"}]},
                {"name": "Fly", "active": false, "components": [{"type": "Animator", "controller": "bird_test_anim"}]}]},
  {"kind": "CharacterData", "name": "bird", "id": "bird", "character_template": "bird"},

  {"kind": "Template", "name": "snare", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Construction", "data": "snare"},
    {"type": "BoxCollider", "is_trigger": true, "center": [0, 0.2, 0], "size": [0.8, 0.4, 0.8]},
    {"type": "Trap", "damage": 50, "active_model": "Open", "triggered_model": "Shut"}],
   "children": [{"name": "Open"}, {"name": "Shut"}]},
  {"kind": "ConstructionData", "name": "snare", "id": "snare", "construction_template": "snare"},
  {"kind": "Template", "name": "bait", "components": [{"type": "Selectable"}, {"type": "Lure", "range": 12}]}
])";
}  // namespace

// The restorer is registered here, before a test loads a scene, because creatures that exist only
// in the save are brought back through it when a scene starts.
void CreatureTest::SetUp() {
  StationTest::SetUp();
  Load({{"creatures.json", kCreatures}});
  Kestrin::Character::RegisterRestorer();
}

// The registry is checked after the base has torn the scene down; checked before, it would still
// hold the living creatures. The list is shared by all tests of the process, so an entry left
// behind would show up in the next one.
void CreatureTest::TearDown() {
  StationTest::TearDown();
  EXPECT_TRUE(Kestrin::Character::GetAll().empty()) << "creatures left registered after the scene went";
}

// Placed("pup", "Pup", Vec3(0), "pup01") gives one object with "position": [0.000000, 0.000000,
// 0.000000] and a single override, the unique_id "pup01". The arguments are pasted in without
// escaping, so a quote or a backslash in one of them would break the JSON.
std::string CreatureTest::Placed(const std::string& tmpl, const std::string& name, const engine::Vec3& pos,
                                 const std::string& uid, const std::string& overrides) {
  // The extra overrides land beside UniqueID in the same object, after a comma that is written
  // only when there are some. The three closing braces end that object, the overrides and the
  // scene object, which is why `overrides` must be balanced in itself.
  return R"({"template": ")" + tmpl + R"(", "name": ")" + name + R"(", "position": [)" + std::to_string(pos.x) +
         ", " + std::to_string(pos.y) + ", " + std::to_string(pos.z) +
         R"(], "overrides": {"": {"UniqueID": {"unique_id": ")" + uid + "\"}" +
         (overrides.empty() ? "" : ", " + overrides) + "}}}";
}

void CreatureTest::LoadWorld(const std::string& objects) {
  // The box is 1 high and centred at -0.5, so its top lies at y = 0 and objects placed at y 0
  // stand on it. It reaches 60 units from the origin on each side, which limits how far a test can
  // send a creature.
  const std::string floor =
      R"({"name": "Floor", "layer": 9, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [120, 1, 120]}]})";
  // JSON allows no trailing comma, so the separator is left out when the floor is the only object.
  LoadIsland(floor + (objects.empty() ? "" : ",\n" + objects));
}

// Written out as components instead of placed from a template. The capsule is 2 high with its
// centre at 1, so its lower end is at `pos` itself. "attr_health" comes from the definitions above
// and is what PlayerHealth reads.
std::string CreatureTest::PlayerObject(const engine::Vec3& pos) {
  return R"({"name": "Player", "position": [)" + std::to_string(pos.x) + ", " + std::to_string(pos.y) + ", " +
         std::to_string(pos.z) + R"(], "components": [
    {"type": "Rigidbody", "use_gravity": false, "constraints": 112},
    {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2, "friction": 0},
    {"type": "PlayerCharacter"}, {"type": "PlayerCharacterCombat"},
    {"type": "PlayerCharacterAttribute", "attributes": ["attr_health"]}]})";
}

// Gives null when the scene has no object of that name, which the lookups below rely on.
engine::GameObject* CreatureTest::Find(const std::string& name) const { return scene()->Find(name); }

// Null means either no such object or an object without the component; a test that must tell the
// two apart calls Find itself.
Kestrin::Character* CreatureTest::CharacterOf(const std::string& name) const {
  engine::GameObject* obj = Find(name);
  return obj ? obj->GetComponent<Kestrin::Character>() : nullptr;
}

Kestrin::AnimalWild* CreatureTest::WildOf(const std::string& name) const {
  engine::GameObject* obj = Find(name);
  return obj ? obj->GetComponent<Kestrin::AnimalWild>() : nullptr;
}

Kestrin::Bird* CreatureTest::BirdOf(const std::string& name) const {
  engine::GameObject* obj = Find(name);
  return obj ? obj->GetComponent<Kestrin::Bird>() : nullptr;
}

// Goes by the player registry and not by the name "Player"; in a scene with several players it
// gives just the first, and the others are fetched by their id.
Kestrin::PlayerCharacter* CreatureTest::Player() const { return Kestrin::PlayerCharacter::GetFirst(); }

// A missing player or attribute component gives -1, which cannot be mistaken for the 0 of an
// emptied health, so the comparison fails instead of the test crashing.
float CreatureTest::PlayerHealth() const {
  const Kestrin::PlayerCharacter* p = Player();
  const auto* attr = p ? p->GetComponent<Kestrin::PlayerCharacterAttribute>() : nullptr;
  return attr ? attr->GetAttributeValue(Kestrin::AttributeType::Health) : -1.f;
}

// A missing object gives the origin, the same answer as an object standing there, so a test that
// expects a place near the origin should check Find first.
engine::Vec3 CreatureTest::PositionOf(const std::string& name) const {
  engine::GameObject* obj = Find(name);
  return obj ? obj->transform()->position() : engine::Vec3(0.f);
}

}  // namespace test
