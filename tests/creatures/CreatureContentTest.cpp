// The shipped animals: every creature definition makes a creature that can
// be hunted (hit points, loot, experience, sounds), whose model is animated
// by its behaviour's parameters; the island places them all; a rabbit walks
// on legs that swing and falls over when it dies.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "creatures/AnimalWild.h"
#include "creatures/Bird.h"
#include "creatures/Character.h"
#include "creatures/Pet.h"
#include "data/CharacterData.h"
#include "data/ConstructionData.h"
#include "data/ItemData.h"
#include "data/LootData.h"
#include "data/TheData.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/Projectile.h"
#include "world/Destructible.h"
#include "world/Lure.h"
#include "world/Trap.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Checks the shipped definitions, templates and island scene rather than small test data, so a
// mistake in a content file fails here. SetUp loads that content and lays a floor; the tests then
// make creatures from their definitions or instantiate the bare templates. ExpectClipsFit compares
// animation clips with the model they move. The last test reads the island's JSON directly and
// compares its placements without loading it as a world.
class CreatureContentTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadShippedContent();
    OpenScene();
    // The box is 1 high and centred at -0.5, so its top is at y = 0, where the creatures are put.
    Make("Ground", Vec3(0, -0.5f, 0), [](engine::GameObject* o) {
      o->SetLayer(9);
      o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(80, 1, 80));
    });
  }

  // Every object that the controller's states animate is part of the model.
  static void ExpectClipsFit(const engine::Animator* animator, const std::string& who) {
    // A failed ASSERT leaves this helper but not the test that called it, so the other creatures
    // are still checked.
    ASSERT_NE(animator->controller, nullptr) << who;
    // Curves name their object by its path below the animator, so renaming a part of the model
    // breaks the clip. The message tells which state and path no longer match.
    for (const engine::AnimatorLayer& layer : animator->controller->layers)
      for (const engine::AnimatorState& state : layer.states)
        for (int i = 0; i < state.motion_count(); ++i)
          for (const engine::AnimationCurve& curve : state.motion_clip(i)->curves)
            EXPECT_NE(animator->gameObject()->FindChild(curve.path), nullptr)
                << who << ": " << state.name << " animates " << curve.path;
  }
};

TEST_F(CreatureContentTest, EveryCreatureCanBeHuntedAndIsAnimatedByItsBehaviour) {
  // Without this the loop below would pass on an empty list when the content failed to load.
  ASSERT_GE(CharacterData::GetAll().size(), 5u);
  float x = -20.f;
  for (CharacterData* data : CharacterData::GetAll()) {
    // Adds the creature's id to every failure in this pass of the loop.
    SCOPED_TRACE(data->id);
    Character* c = Character::Create(data, Vec3(x, 0, 0));
    // Keeps them 8 apart. Starting from -20, eight creatures fit on the floor, which ends at x =
    // 40.
    x += 8.f;
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(data->title.empty());
    EXPECT_NE(data->icon, nullptr);
    Destructible* d = c->GetDestructible();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(c->GetSelectable(), nullptr);
    EXPECT_FALSE(d->loots.empty());
    EXPECT_GT(d->xp, 0);
    EXPECT_NE(d->hit_sound, nullptr);
    EXPECT_NE(d->death_sound, nullptr);
    EXPECT_GT(d->destroy_delay, 2.f) << "time to fall over and fade";
    EXPECT_FALSE(d->shake_on_hit) << "a moving body is not shaken back to where it was hit";
    EXPECT_TRUE(d->CanAttackRanged()) << "arrows hit it";
    EXPECT_NE(d->team_group, nullptr);
    if (c->attack_enabled) {
      EXPECT_NE(c->attack_audio, nullptr);
    }
    // A creature is driven by one of three behaviours, and each calls for its own parameters. One
    // with none of them fails in the last branch.
    if (AnimalWild* wild = c->GetComponent<AnimalWild>()) {
      ASSERT_NE(wild->animator, nullptr);
      // The parameters are looked up by name, so a misspelt one in the controller is caught here.
      for (const char* p : {"Move", "Run", "Attack", "Damaged", "Death"})
        EXPECT_TRUE(wild->animator->HasParameter(p)) << p;
      ExpectClipsFit(wild->animator, data->id);
      EXPECT_LT(wild->wander_speed, wild->run_speed);
    } else if (Pet* pet = c->GetComponent<Pet>()) {
      ASSERT_NE(pet->animator, nullptr);
      for (const char* p : {"Move", "Attack", "Dig", "Pet", "Death"}) EXPECT_TRUE(pet->animator->HasParameter(p)) << p;
      ExpectClipsFit(pet->animator, data->id);
    } else {
      Bird* bird = c->GetComponent<Bird>();
      ASSERT_NE(bird, nullptr) << "an animal, a pet or a bird";
      // A bird has two models, each with an animator of its own. Death is asked of the sitting
      // one, as that is the model shown when it dies.
      ASSERT_TRUE(bird->sit_model);
      ASSERT_TRUE(bird->fly_model);
      EXPECT_TRUE(bird->sit_model->HasParameter("Death"));
      ExpectClipsFit(bird->sit_model.get(), data->id + " sitting");
      ExpectClipsFit(bird->fly_model.get(), data->id + " flying");
      EXPECT_LT(c->fall_speed, 0.01f) << "it flies";
    }
  }
}

TEST_F(CreatureContentTest, AnimalsLeaveMeatHidesAndFeathers) {
  std::set<std::string> drops;
  for (CharacterData* data : CharacterData::GetAll()) {
    // Instantiates the bare template instead of calling Character::Create, since reading the loot
    // list needs no creature in the save. The object is destroyed again after use.
    engine::GameObject* obj = engine::Instantiate(data->character_template, Vec3(0), engine::QuatIdentity());
    // A loot entry is either an item itself or a LootData that refers to one. A cast to the wrong
    // type gives null, so an entry of any other kind adds nothing.
    for (SData* loot : obj->GetComponent<Destructible>()->loots) {
      if (auto* item = dynamic_cast<ItemData*>(loot)) drops.insert(item->id);
      if (auto* roll = dynamic_cast<LootData*>(loot); roll && roll->item) drops.insert(roll->item->id);
    }
    engine::Destroy(obj);
  }
  // Compares the whole set, so a new kind of drop fails this as surely as a missing one.
  EXPECT_EQ(drops, (std::set<std::string>{"raw_meat", "hide", "feather"}));
  ASSERT_NE(ItemData::Get("raw_meat"), nullptr);
  EXPECT_FALSE(ItemData::Get("raw_meat")->actions.empty()) << "it cooks";
}

TEST_F(CreatureContentTest, ARabbitWalksOnSwingingLegsAndFallsOverWhenItDies) {
  Character* rabbit = Character::Create(CharacterData::Get("rabbit"), Vec3(0));
  ASSERT_NE(rabbit, nullptr);
  engine::GameObject* model = rabbit->gameObject()->FindChild("Model");
  ASSERT_NE(model, nullptr);
  // Looked up by path below Model, so this test also depends on how the rig's parts are named and
  // nested.
  engine::GameObject* leg = model->FindChild("Rig/Body/LegFL");
  engine::GameObject* rig = model->FindChild("Rig");
  ASSERT_NE(leg, nullptr);
  StepFrames(2);
  rabbit->MoveTo(Vec3(0, 0, 6));
  float lowest = 0.f, highest = 0.f;
  // One second of walking, sampled after each frame.
  for (int i = 0; i < 60; ++i) {
    StepFrames(1);
    // Turns the direction of a hanging leg by the joint's rotation. Its z part is the sine of the
    // swing angle, so a range of 0.3 is about 9 degrees to either side.
    const float a = (leg->transform()->local_rotation() * Vec3(0, -1, 0)).z;
    lowest = std::min(lowest, a);
    highest = std::max(highest, a);
  }
  EXPECT_GT(highest - lowest, 0.3f) << "the leg swings back and forth";
  rabbit->Kill();
  // One second for the death animation to tip the rig over.
  StepFrames(60);
  // The y part of the rig's up direction is the cosine of its tilt: 1 when upright, below 0.3 from
  // about 73 degrees on.
  EXPECT_LT((rig->transform()->local_rotation() * Vec3(0, 1, 0)).y, 0.3f) << "lying on its side";
}

TEST_F(CreatureContentTest, ArrowsHitTheAnimals) {
  Character* deer = Character::Create(CharacterData::Get("deer"), Vec3(0, 0, 8));
  ASSERT_NE(deer, nullptr);
  StepFrames(2);
  // Starts 8 units in front of the deer at a height of 0.7, to meet its body rather than pass over
  // it or hit the floor.
  engine::GameObject* arrow = engine::Instantiate(engine::AssetDatabase::Main().Find<engine::Template>("arrow_projectile"),
                                                  Vec3(0, 0.7f, 0), engine::QuatIdentity());
  ASSERT_NE(arrow, nullptr);
  Projectile* p = arrow->GetComponent<Projectile>();
  // Direction and damage are set before the first step, so the arrow flies its whole way with
  // them.
  p->dir = Vec3(0, 0, 1);
  p->damage = 10;
  const int before = deer->GetDestructible()->hp;
  // The arrow has one second for the 8 units.
  StepFrames(60);
  EXPECT_EQ(deer->GetDestructible()->hp, before - 10);
}

TEST_F(CreatureContentTest, TheIslandPlacesEveryKindOfAnimalASnareAndBait) {
  std::ifstream file(std::string(KESTRIN_SOURCE_CONTENT_DIR) + "/scenes/island.json");
  const nlohmann::json scene = nlohmann::json::parse(file);
  // Points into the parsed scene, which has to outlive it.
  const nlohmann::json* group = nullptr;
  for (const auto& node : scene["objects"])
    if (node.value("name", "") == "Creatures") group = &node;
  ASSERT_NE(group, nullptr);
  // Placements are counted per template, so this set keeps duplicates; the uids go into a plain
  // set, which drops them.
  std::multiset<std::string> placed;
  std::set<std::string> uids;
  for (const auto& node : (*group)["children"]) {
    placed.insert(node.value("template", ""));
    // Reading a const JSON value by key requires the key to exist, so every child in the group has
    // to override its unique id.
    uids.insert(node["overrides"][""]["UniqueID"]["unique_id"].get<std::string>());
  }
  // Two children with the same uid would leave the set smaller than the list.
  EXPECT_EQ(uids.size(), (*group)["children"].size()) << "each with its own uid";
  EXPECT_GE(placed.count("rabbit"), 2u);
  EXPECT_GE(placed.count("deer"), 1u);
  EXPECT_GE(placed.count("boar"), 1u);
  // The wolf, the snare and the bait are limited to exactly one, where the other kinds have a
  // minimum and may be added to freely.
  EXPECT_EQ(placed.count("wolf"), 1u);
  EXPECT_GE(placed.count("bird"), 2u);
  EXPECT_EQ(placed.count("snare_trap"), 1u);
  EXPECT_EQ(placed.count("bait_pile"), 1u);

  // Their temperaments: timid ones flee, the boar defends itself, the wolf hunts.
  auto behavior = [](const char* tmpl) {
    engine::GameObject* obj = engine::Instantiate(engine::AssetDatabase::Main().Find<engine::Template>(tmpl),
                                                  Vec3(0), engine::QuatIdentity());
    const AnimalBehavior b = obj->GetComponent<AnimalWild>()->behavior;
    engine::Destroy(obj);
    return b;
  };
  EXPECT_EQ(behavior("rabbit"), AnimalBehavior::PassiveEscape);
  EXPECT_EQ(behavior("deer"), AnimalBehavior::Escape);
  EXPECT_EQ(behavior("boar"), AnimalBehavior::PassiveDefense);
  EXPECT_EQ(behavior("wolf"), AnimalBehavior::Aggressive);

  // The snare and the bait can also be crafted.
  for (const char* id : {"snare_trap", "bait_pile"}) {
    // The construction definitions use the same ids as the templates placed on the island.
    const ConstructionData* data = ConstructionData::Get(id);
    ASSERT_NE(data, nullptr) << id;
    EXPECT_TRUE(data->craftable) << id;
    EXPECT_FALSE(data->craft_items.empty()) << id;
  }
}

}  // namespace
