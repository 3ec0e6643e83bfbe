// Pets: taming turns an authored animal into a saved creature of its
// master's, which follows, stays when told, defends its master against
// enemies, digs a spot once, and comes back after a reload and in another
// scene.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "creatures/Character.h"
#include "creatures/CreatureTestUtil.h"
#include "creatures/Pet.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "world/DigSpot.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/actions/ActionPetFollow.h"
#include "world/actions/ActionPetStay.h"
#include "world/actions/ActionPetTame.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// The pup has can_attack and can_dig set, which the defence and digging tests count on. The wolf
// these tests place is not defined here: it is the "animal" template of the shared creature
// content.
const char* kPets = R"([
  {"kind": "Template", "name": "pup", "components": [
    {"type": "Rigidbody", "use_gravity": false, "constraints": 112},
    {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.3, 0.5, 0.5], "friction": 0},
    {"type": "Selectable"}, {"type": "UniqueID"},
    {"type": "Destructible", "hp": 40, "hit_range": 0.5, "shake_on_hit": false, "attack_group": "Ally"},
    {"type": "Character", "data": "pup", "move_speed": 4, "attack_damage": 10, "attack_range": 1.2,
     "attack_cooldown": 0.5, "follow_distance": 2},
    {"type": "Pet", "can_attack": true, "can_dig": true}]},
  {"kind": "CharacterData", "name": "pup", "id": "pup", "character_template": "pup"},
  {"kind": "Template", "name": "dig_spot", "components": [
    {"type": "Selectable"}, {"type": "UniqueID"},
    {"type": "Destructible", "hp": 1, "shake_on_hit": false, "attack_group": "CantAttack"},
    {"type": "DigSpot"}]}
])";

// Each test calls World first, which stands the player 2 units from an untamed pup with the uid
// "pup01".
class PetTest : public test::CreatureTest {
 protected:
  void SetUp() override {
    CreatureTest::SetUp();
    Load({{"pets.json", kPets}});
  }
  // Extra objects are appended after a comma, and one frame is stepped so that the components have
  // started before a test touches them.
  void World(const std::string& more = "") {
    LoadWorld(PlayerObject(Vec3(0, 0, -2)) + ",\n" + Placed("pup", "Pup", Vec3(0), "pup01") +
              (more.empty() ? "" : ",\n" + more));
    StepFrames(1);
  }
  // Works for the authored pup only as long as it exists; a pet restored from its record is
  // fetched with OnlyPet.
  Pet* PetOf(const std::string& name) const {
    engine::GameObject* o = Find(name);
    return o ? o->GetComponent<Pet>() : nullptr;
  }
  // Walks the character registry and gives the first one with a Pet, so it suits scenes with a
  // single pet; null when there is none.
  Pet* OnlyPet() const {
    for (Character* c : Character::GetAll())
      if (Pet* p = c->GetComponent<Pet>()) return p;
    return nullptr;
  }
  // prev_pos is moved along, so that the jump leaves no difference between the two positions that
  // could pass for walking.
  void MovePlayer(const Vec3& pos) {
    Player()->transform()->SetPosition(pos);
    Player()->prev_pos = pos;
  }
  float PetToPlayer(const Pet* pet) const {
    return engine::Distance(pet->transform()->position(), Player()->transform()->position());
  }
};

TEST_F(PetTest, TamingGivesAnAuthoredAnimalARecordAMasterAndAPlaceInThePlayersList) {
  World();
  Pet* pet = PetOf("Pup");
  ASSERT_NE(pet, nullptr);
  EXPECT_FALSE(pet->HasMaster());
  // Taming by null has to leave the pet as it was, without a master.
  pet->TamePet(nullptr);
  EXPECT_FALSE(pet->HasMaster()) << "nobody to tame it";

  pet->TamePet(Player());
  ASSERT_TRUE(pet->HasMaster());
  EXPECT_EQ(pet->GetMaster(), Player());
  EXPECT_TRUE(pet->IsFollow());
  EXPECT_EQ(pet->GetState(), PetState::Pet);
  const std::string uid = pet->GetUID();
  EXPECT_NE(uid, "pup01") << "a record's uid of its own";
  // The authored uid is marked as removed, since the pet now lives in a record with a new uid;
  // otherwise a reload would bring back both.
  EXPECT_TRUE(Data().IsObjectRemoved("pup01"));
  ASSERT_NE(Data().GetCharacter(uid), nullptr);
  EXPECT_EQ(Data().GetCharacter(uid)->character_id, "pup");
  // The master is stored under the pet's uid plus "_master". Player id 0 is a real master, which
  // is why an untamed pet is marked with -1 further down and not with 0.
  EXPECT_EQ(Data().GetCustomInt(uid + "_master"), 0);
  const auto& pets = Data().GetPlayerCharacter(0)->pets;
  ASSERT_EQ(pets.count(uid), 1u);
  EXPECT_EQ(pets.at(uid).pet_id, "pup");

  // A second taming must not make another record, so both the uid and the length of the player's
  // list stay the same.
  pet->TamePet(Player());
  EXPECT_EQ(pet->GetUID(), uid) << "tamed once";
  EXPECT_EQ(Data().GetPlayerCharacter(0)->pets.size(), 1u);

  pet->UntamePet();
  EXPECT_FALSE(pet->HasMaster());
  EXPECT_EQ(Data().GetCustomInt(uid + "_master"), -1);
  EXPECT_TRUE(Data().GetPlayerCharacter(0)->pets.empty());
}

TEST_F(PetTest, TheTameFollowAndStayActionsOfferWhatFitsThePetAndItsMaster) {
  // The second player has id 1 and no body; it is there to be refused as somebody who is not the
  // master.
  World(R"({"name": "Other", "components": [{"type": "PlayerCharacter", "player_id": 1}]})");
  Selectable* pup = Find("Pup")->GetComponent<Selectable>();
  PlayerCharacter* other = PlayerCharacter::Get(1);
  ASSERT_NE(other, nullptr);
  const ActionPetTame tame;
  const ActionPetFollow follow;
  const ActionPetStay stay;
  EXPECT_TRUE(tame.CanDoAction(Player(), pup));
  // Expecting the "or" of both to be false demands that neither action is offered.
  EXPECT_FALSE(follow.CanDoAction(Player(), pup) || stay.CanDoAction(Player(), pup)) << "nobody's pet yet";
  tame.DoAction(Player(), pup);
  Pet* pet = PetOf("Pup");
  EXPECT_EQ(pet->GetMaster(), Player());
  EXPECT_FALSE(tame.CanDoAction(other, pup)) << "tamed already";
  EXPECT_TRUE(stay.CanDoAction(Player(), pup));
  // To the master, follow and stay exclude each other: the one offered is the one that would
  // change what the pet does now.
  EXPECT_FALSE(follow.CanDoAction(Player(), pup)) << "following already";
  EXPECT_FALSE(stay.CanDoAction(other, pup)) << "not its master";
  stay.DoAction(Player(), pup);
  EXPECT_FALSE(pet->IsFollow());
  EXPECT_TRUE(follow.CanDoAction(Player(), pup));
  EXPECT_FALSE(follow.CanDoAction(other, pup));
  follow.DoAction(Player(), pup);
  EXPECT_TRUE(pet->IsFollow());
  // Told to follow again, the pet is in Follow at once, whereas right after taming it is in the
  // Pet state first.
  EXPECT_EQ(pet->GetState(), PetState::Follow);
}

TEST_F(PetTest, ATamedPetFollowsStaysWhenToldAndFollowsAgain) {
  World();
  Pet* pet = PetOf("Pup");
  pet->TamePet(Player());
  // Long enough for the Pet state that follows taming to pass into Follow.
  StepSeconds(2.5f);
  EXPECT_EQ(pet->GetState(), PetState::Follow);

  MovePlayer(Vec3(12, 0, 0));
  // The pet has about 12 units to cover; at a move_speed of 4 it could go 20 in this time.
  StepSeconds(5.f);
  EXPECT_LT(PetToPlayer(pet), pet->follow_range + 0.5f) << "caught up";

  pet->StopFollow();
  const Vec3 stay = pet->transform()->position();
  MovePlayer(Vec3(-12, 0, 8));
  int wanders = 0;
  Vec3 target = pet->wander_target;
  for (int i = 0; i < 1200; ++i) {
    // Taken before the frame, because a new wander target is chosen during it and its distance is
    // measured from where the pet stood then.
    const Vec3 before = pet->transform()->position();
    StepFrames(1);
    ASSERT_NE(pet->GetState(), PetState::Follow);
    if (pet->wander_target != target) {
      ++wanders;
      target = pet->wander_target;
      EXPECT_LE(engine::Distance(target, before), pet->wander_range + 0.01f);
    }
  }
  EXPECT_GE(wanders, 2) << "it wanders about where it was told to stay";
  EXPECT_GT(PetToPlayer(pet), 10.f);
  // Each target is checked only against the pet's position at that moment, so a row of them could
  // lead away; this bounds the drift from the place where it was told to stay.
  EXPECT_LT(engine::Distance(pet->transform()->position(), stay), 3.f * pet->wander_range);

  pet->Follow();
  StepSeconds(6.f);
  EXPECT_LT(PetToPlayer(pet), pet->follow_range + 0.5f);
}

TEST_F(PetTest, AFollowingPetDefendsItsMasterAgainstAnEnemy) {
  // With behavior and wander set to None the wolf does not act by itself, so the fight comes from
  // the pet. It stands about 3.2 units from the player.
  World(Placed("animal", "Wolf", Vec3(3, 0, -3), "wolf01",
               R"("Destructible": {"attack_group": "Enemy"}, "AnimalWild": {"behavior": "None", "wander": "None"})"));
  Pet* pet = PetOf("Pup");
  pet->TamePet(Player());
  // A handle: the dead wolf's object goes away.
  engine::Ref<Destructible> wolf = Find("Wolf")->GetComponent<Destructible>();
  StepSeconds(3.f);
  EXPECT_EQ(pet->GetState(), PetState::Attack);
  EXPECT_EQ(pet->attack_target.get(), wolf.get());
  // The wolf has 20 hp and the pup's attack_damage is 10, so two bites should do, with a cooldown
  // of half a second between them.
  StepSeconds(4.f);
  // The wolf's object is destroyed 2 seconds after its death, so a null handle counts as dead too.
  // The message reads hp only when the check fails, and then the handle is not null.
  EXPECT_TRUE(!wolf || wolf->IsDead()) << "bitten " << wolf->hp;
  StepSeconds(3.f);
  EXPECT_NE(pet->GetState(), PetState::Attack) << "done with a dead enemy";
}

TEST_F(PetTest, AnUntamedPetLeavesEnemiesAlone) {
  // The same wolf in the same place as in the defence test, so taming is the only difference
  // between the two.
  World(Placed("animal", "Wolf", Vec3(3, 0, -3), "wolf01",
               R"("Destructible": {"attack_group": "Enemy"}, "AnimalWild": {"behavior": "None", "wander": "None"})"));
  StepSeconds(3.f);
  EXPECT_NE(PetOf("Pup")->GetState(), PetState::Attack);
  EXPECT_FALSE(Find("Wolf")->GetComponent<Destructible>()->IsDead());
}

TEST_F(PetTest, AnAttackIsGivenUpFarAwayAfterItsDurationOrWhenTheTargetIsFarAbove) {
  World(Placed("animal", "Wolf", Vec3(0, 0, 6), "wolf01",
               R"("Destructible": {"attack_group": "Enemy"}, "Character": {"move_enabled": false}, "AnimalWild": {"behavior": "None", "wander": "None"})"));
  Pet* pet = PetOf("Pup");
  Character* pup = pet->character;
  pup->move_enabled = false;  // it stays 6 units away
  // State and target are set directly, because an attack ordered through AttackTarget is not given
  // up for distance, as the second half shows.
  pet->state = PetState::Attack;
  pet->attack_target = Find("Wolf")->GetComponent<Destructible>();
  StepSeconds(9.f);
  EXPECT_EQ(pet->GetState(), PetState::Attack) << "not before its action duration";
  // Brings the total to 10.5 seconds, so the attack ends somewhere between 9 and 10.5.
  StepSeconds(1.5f);
  EXPECT_EQ(pet->GetState(), PetState::Idle);

  pet->AttackTarget(Find("Wolf")->GetComponent<Destructible>());
  // Longer than the 10.5 seconds after which the attack without an order had ended.
  StepSeconds(11.f);
  EXPECT_EQ(pet->GetState(), PetState::Attack) << "an ordered attack is not given up by distance";
  // Height ends even an ordered attack, and within two frames, without waiting for a duration.
  Find("Wolf")->transform()->SetPosition(Vec3(0, 11, 6));
  StepFrames(2);
  EXPECT_EQ(pet->GetState(), PetState::Idle) << "out of reach above";
}

TEST_F(PetTest, ADiggingPetDigsTheSpotOnce) {
  World(Placed("dig_spot", "Spot", Vec3(2, 0, 0), "spot01"));
  Pet* pet = PetOf("Pup");
  pet->TamePet(Player());
  int digs = 0;
  // The spot dies when it is dug, so counting its deaths counts the digs, and a second dig would
  // show as 2.
  Find("Spot")->GetComponent<Destructible>()->onDeath.Subscribe(Find("Spot"), [&] { ++digs; });
  StepSeconds(2.5f);
  EXPECT_EQ(pet->GetState(), PetState::Dig);
  StepSeconds(4.f);
  EXPECT_EQ(digs, 1);
  EXPECT_EQ(pet->action_target.get(), nullptr);
  EXPECT_NE(pet->GetState(), PetState::Dig);
}

TEST_F(PetTest, ATamedPetComesBackFromItsRecordAfterAReloadAndInAnotherScene) {
  World();
  PetOf("Pup")->TamePet(Player());
  // Copied as text, because the reload destroys the Pet it came from.
  const std::string uid = PetOf("Pup")->GetUID();
  StepSeconds(3.f);

  SaveAndReload();
  StepFrames(2);
  // The name belongs to the authored object, which its removal mark keeps out of the reloaded
  // scene; the pet itself is found through the registry.
  EXPECT_EQ(Find("Pup"), nullptr) << "the authored animal stays away";
  Pet* back = OnlyPet();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetUID(), uid);
  EXPECT_EQ(back->master_player, 0);
  EXPECT_TRUE(back->IsFollow());
  EXPECT_LT(PetToPlayer(back), 1.5f) << "placed next to its master";
  MovePlayer(Vec3(10, 0, 0));
  StepSeconds(5.f);
  EXPECT_LT(PetToPlayer(back), back->follow_range + 0.5f) << "and follows";

  // Another scene: the pet goes along with its master.
  AddScenes({R"({"kind": "Scene", "name": "cave", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}]},
    {"name": "Floor", "layer": 9, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [60, 1, 60]}]},
    )" + PlayerObject(Vec3(5, 0, 5)) + "]}"});
  // The cave has no pup of its own, so a pet found there can only come from the record. It starts
  // beside this scene's player at (5, 0, 5).
  engine::SceneManager::LoadNow("cave");
  StepFrames(2);
  Pet* there = OnlyPet();
  ASSERT_NE(there, nullptr);
  EXPECT_EQ(there->GetUID(), uid);
  // The record's scene has to move along with the pet.
  EXPECT_EQ(Data().GetCharacter(uid)->scene, "cave");
  EXPECT_LT(PetToPlayer(there), 1.5f);
  EXPECT_TRUE(there->IsFollow());
}

}  // namespace
