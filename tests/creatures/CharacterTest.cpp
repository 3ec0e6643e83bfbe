// The movement and attack body of creatures: moving, falling and flying,
// getting stuck, steering around obstacles and along paths, following and
// escaping, the attack cycle against objects and players, death, the saved
// records of creatures made at run time, and the class-wide queries.

#include <gtest/gtest.h>

#include <cmath>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/WorldRecords.h"
#include "creatures/Character.h"
#include "creatures/CreatureTestUtil.h"
#include "data/CharacterData.h"
#include "data/GroupData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterCombat.h"
#include "world/Buildable.h"
#include "world/Craftable.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Selectable.h"
#include "world/Trap.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Sets up small worlds of creatures, gives them orders such as MoveTo, Follow, Escape or Attack,
// steps simulated time and compares positions, flags, events and saved records with expected
// bounds. Orders are given after at least one step of the world. Creatures sharing a world mostly
// get lanes of their own along z, so that one does not disturb another. Attack tests preset
// attack_timer to 10, so that the first strike waits for no cooldown and the later times can be
// worked out from it. Tests that reload look their creatures up again by name or uid.
float Flat(const Vec3& v) { return std::hypot(v.x, v.z); }

// Wall and Target add objects by code beside those that LoadWorld reads from JSON. The tests call
// them after LoadWorld, when there is a world to put them in.
class CharacterTest : public test::CreatureTest {
 protected:
  // A static box (a wall, a rock) at pos.
  engine::GameObject* Wall(const std::string& name, const Vec3& pos, const Vec3& size) {
    return Make(name, pos, [&](engine::GameObject* o) { o->AddComponent<engine::BoxCollider>()->SetSize(size); });
  }
  // Something to attack: a selectable with hit points.
  Destructible* Target(const std::string& name, const Vec3& pos, int hp = 100) {
    // Filled in by the callback, which Make must run before it returns.
    Destructible* d = nullptr;
    Make(name, pos, [&](engine::GameObject* o) {
      o->AddComponent<Selectable>();
      d = o->AddComponent<Destructible>();
      d->hp = hp;
      // Shaking would move the target while tests place it and measure distances to it.
      d->shake_on_hit = false;
      // Adds to the attacker's own range, so a creature may stop this much further from the
      // target's centre.
      d->hit_range = 0.5f;
    });
    return d;
  }
};

TEST_F(CharacterTest, MovesToAPointSlowingDownAtTheEndStopsByItselfAndSavesWhereItIs) {
  LoadWorld(Placed("critter", "C", Vec3(0), "crit1"));
  Character* c = CharacterOf("C");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetSelectable()->GetCharacter(), c);
  StepSeconds(0.1f);
  c->MoveTo(Vec3(6, 0, 0));
  StepSeconds(1.f);
  EXPECT_TRUE(c->IsMoving());
  EXPECT_NEAR(Flat(c->GetMove()), c->move_speed, 0.1f) << "full speed on the way";
  EXPECT_GT(c->GetFacing().x, 0.99f) << "it faces where it goes";
  // 2.9 s after the order it should be inside the last unit but not yet there. The two asserts
  // below check that, so a change of speed or acceleration shows up there first, as a wrong moment
  // to measure.
  StepSeconds(1.9f);
  const float left = engine::Distance(PositionOf("C"), Vec3(6, 0, 0));
  ASSERT_LT(left, 1.f);
  ASSERT_GT(left, 0.3f);
  // The bound shrinks with the distance: with 0.5 left the creature may do at most 0.7 of its full
  // speed.
  EXPECT_LT(Flat(c->GetMove()), c->move_speed * (left + 0.2f)) << "slower inside the last unit";
  StepSeconds(3.f);
  EXPECT_FALSE(c->IsTryMoving()) << "arrived: it stops without a target";
  // The stopping distance comes from moving_threshold, so the bound follows that field rather than
  // a fixed length.
  EXPECT_LT(engine::Distance(PositionOf("C"), Vec3(6, 0, 0)), 2.f * c->moving_threshold + 0.05f);
  EXPECT_NEAR(PositionOf("C").y, 0.f, 0.02f) << "on the floor";
  // A placed creature's position is stored under the uid it was placed with. The tolerance lets
  // the record trail the body slightly.
  const SceneObjectData* saved = Data().GetSceneObject("crit1");
  ASSERT_NE(saved, nullptr);
  EXPECT_LT(engine::Distance(saved->pos, PositionOf("C")), 0.05f);
}

TEST_F(CharacterTest, FallsWhileMovingWithGravityAndKeepsItsHeightWithout) {
  // The two differ in fall_speed: Walker keeps its template's value and Flyer gets 0, which turns
  // gravity off for it.
  LoadWorld(Placed("critter", "Walker", Vec3(0, 3, 0), "w1") + ",\n" +
            Placed("critter", "Flyer", Vec3(0, 3, 5), "f1", R"("Character": {"fall_speed": 0})"));
  Character* walker = CharacterOf("Walker");
  Character* flyer = CharacterOf("Flyer");
  StepFrames(1);
  // Both destinations are at height 3, so heading for its target cannot be what brings Walker
  // down.
  walker->MoveTo(Vec3(4, 3, 0));
  flyer->MoveTo(Vec3(4, 3, 5));
  // 9 frames: long enough to drop by more than 0.1, too short to land.
  StepSeconds(0.15f);
  EXPECT_LT(PositionOf("Walker").y, 2.9f) << "falling";
  EXPECT_GT(PositionOf("Walker").x, 0.05f) << "and still moving on";
  StepSeconds(4.f);
  EXPECT_NEAR(PositionOf("Walker").y, 0.f, 0.05f);
  EXPECT_TRUE(walker->IsGrounded());
  EXPECT_NEAR(PositionOf("Flyer").y, 3.f, 0.02f);
  EXPECT_NEAR(PositionOf("Flyer").x, 4.f, 0.35f);
  EXPECT_FALSE(flyer->IsGrounded());

  // Resting, it still notices when something else lifts it off the ground.
  walker->Stop();  // its destination was up in the air
  StepSeconds(0.5f);
  // With no order to carry out, the creature has to find out by itself that the ground is gone. It
  // must notice and fall 2 units within 0.6 s, which takes more than 3 units per second on
  // average.
  walker->transform()->SetPosition(Vec3(4, 2, 0));
  StepSeconds(0.6f);
  EXPECT_NEAR(PositionOf("Walker").y, 0.f, 0.05f);
}

TEST_F(CharacterTest, ASlopeTooSteepStopsItGoingUpButNotComingDown) {
  // A 30 degree ramp rising towards +x from x = 1 to about x = 6, 3 high.
  // Too steep a slope is no ground: the one coming down falls slowly, so
  // that sliding alone would not bring it down in time.
  LoadWorld(Placed("critter", "Strict", Vec3(-1, 0, -2), "s1", R"("Character": {"slope_angle_max": 20})") + ",\n" +
            Placed("critter", "Climber", Vec3(-1, 0, 2), "c1") + ",\n" +
            Placed("critter", "Descender", Vec3(5, 2.5f, 0), "d1",
                   R"("Character": {"slope_angle_max": 20, "fall_speed": 1})"));
  // The box is 10 deep in z, so the lanes at -2, 0 and 2 all cross it. At x = 5 its top is at
  // about 1.4 + 1.4 * tan 30 + 0.12 = 2.3, so Descender starts just above the surface and the
  // climbers' targets lie just above it too.
  Make("Ramp", Vec3(3.6f, 1.4f, 0), [](engine::GameObject* o) {
    o->transform()->SetRotation(engine::AngleAxis(30.f, engine::vec3::forward));
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(6, 0.2f, 10));
  });
  StepFrames(1);
  CharacterOf("Strict")->MoveTo(Vec3(5, 2.5f, -2));
  CharacterOf("Climber")->MoveTo(Vec3(5, 2.5f, 2));
  CharacterOf("Descender")->MoveTo(Vec3(-2, 0, 0));
  // Getting from x = 5 to below 2 in this time takes more than 1.5 units per second along x, so it
  // must really walk down.
  StepSeconds(2.f);
  EXPECT_LT(PositionOf("Descender").x, 2.f) << "downhill the same slope is no bar";
  StepSeconds(4.f);
  EXPECT_GT(PositionOf("Climber").y, 1.5f) << "45 degrees is steep enough for it";
  // 0.6 past the foot at x = 1 the surface is about 0.36 high, so this bound and the height bound
  // below describe the same spot.
  EXPECT_LT(PositionOf("Strict").x, 1.6f) << "held at the foot of the ramp";
  EXPECT_LT(PositionOf("Strict").y, 0.4f);
}

TEST_F(CharacterTest, AWallInTheWayMakesItStuckUnlessItSteersAround) {
  LoadWorld(Placed("critter", "Blind", Vec3(0, 0, 0), "b1", R"("Character": {"avoid_obstacles": false})") +
            ",\n" + Placed("critter", "Careful", Vec3(0, 0, 10), "c1"));
  // WallA spans z from -3 to 3 and WallB from 9 to 11. Both have their near face at x = 1.3, which
  // is the limit Blind may not pass below.
  Wall("WallA", Vec3(1.5f, 1, 0), Vec3(0.4f, 2, 6));
  Wall("WallB", Vec3(1.5f, 1, 10), Vec3(0.4f, 2, 2));
  StepFrames(1);
  Character* blind = CharacterOf("Blind");
  Character* careful = CharacterOf("Careful");
  blind->MoveTo(Vec3(5, 0, 0));
  careful->MoveTo(Vec3(5, 0, 10));
  // Being stuck is judged after half a second of trying, so 0.4 s is still too early whatever the
  // creature has run into.
  StepSeconds(0.4f);
  EXPECT_FALSE(blind->IsStuck()) << "not before half a second of trying";
  StepSeconds(2.f);
  EXPECT_TRUE(blind->IsStuck());
  // Being stuck does not cancel the order: the creature goes on trying, and it is left to the
  // caller to give up.
  EXPECT_TRUE(blind->IsTryMoving());
  EXPECT_LT(PositionOf("Blind").x, 1.3f);
  // Careful gets 12.4 s in all, since feeling its way round the wall takes longer than the
  // straight 5 units.
  StepSeconds(10.f);
  EXPECT_LT(engine::Distance(PositionOf("Careful"), Vec3(5, 0, 10)), 0.5f) << "round the short wall";
}

TEST_F(CharacterTest, FollowsANavigationPathAroundAWallAndAsksForPathsAtMostTwiceASecond) {
  LoadWorld(Placed("critter", "C", Vec3(0, 0, -5), "c1", R"("Character": {"use_navpath": true, "move_speed": 4})"));
  // Spans x from -10 to 10 across the straight line from start to goal. It has to stand before the
  // mesh is built, or the path would lead right through it.
  Wall("Wall", Vec3(0, 1.5f, 0), Vec3(20, 3, 1));
  ASSERT_TRUE(scene()->GetOrAddSystem<engine::NavMesh>()->Build(scene()));
  StepFrames(1);
  Character* c = CharacterOf("C");
  // Requests need half a second between them, so a value of 1 lets the first MoveTo ask at once.
  c->navpath_timer = 1.f;  // long since its last request
  c->MoveTo(Vec3(0, 0, 5));
  // Checked without a step in between: the path must be there when MoveTo returns.
  EXPECT_TRUE(c->follow_path);
  EXPECT_GE(c->nav_paths.size(), 3u) << "round the end of the wall";
  EXPECT_EQ(c->path_destination, Vec3(0, 0, 5));
  // The new target is taken, but the path still leads to the old one until the next request is
  // allowed.
  c->MoveTo(Vec3(1, 0, 5));
  EXPECT_EQ(c->path_destination, Vec3(0, 0, 5)) << "a second request within half a second does nothing";
  // The way round is roughly 22 units or a little more, about 6 s at speed 4, so this leaves ample
  // time for the second path as well.
  StepSeconds(12.f);
  EXPECT_LT(engine::Distance(PositionOf("C"), Vec3(1, 0, 5)), 0.5f);
  EXPECT_EQ(c->path_destination, Vec3(1, 0, 5)) << "asked again once the destination had moved off the path";
}

TEST_F(CharacterTest, EscapesStraightAwayFromItsThreatAndFollowsToItsDistance) {
  // The lanes are 20 units apart in z, so each creature deals with its own partner.
  LoadWorld(Placed("critter", "Runner", Vec3(0), "r1") + ",\n" + Placed("critter", "Still", Vec3(0, 0, 20), "s1") +
            ",\n" + Placed("critter", "Follower", Vec3(0, 0, -20), "f1"));
  engine::GameObject* threat = MakeSelectable("Threat", Vec3(-2, 0, 0))->gameObject();
  // Has the same x and z as Still, so the flat offset between them is zero and gives no direction
  // to run in. The creature must then stay put rather than compute a bad one.
  engine::GameObject* above = MakeSelectable("Above", Vec3(0, 3, 20))->gameObject();
  engine::GameObject* leader = MakeSelectable("Leader", Vec3(8, 0, -20))->gameObject();
  StepFrames(1);
  CharacterOf("Runner")->Escape(threat);
  CharacterOf("Still")->Escape(above);
  CharacterOf("Follower")->Follow(leader);
  StepSeconds(2.f);
  const Vec3 runner = PositionOf("Runner");
  EXPECT_GT(runner.x, 2.f);
  EXPECT_NEAR(runner.z, 0.f, 0.1f);
  // The escape point moves along with the runner. A point fixed at the start would be much nearer
  // by now, or already behind it.
  EXPECT_NEAR(CharacterOf("Runner")->move_target.x, runner.x + 4.f, 0.2f) << "re-aimed four units away";
  EXPECT_LT(engine::Distance(PositionOf("Still"), Vec3(0, 0, 20)), 0.01f) << "no way away from a threat overhead";
  // Follower has had 6 s to walk about 5 of the 8 units to its leader.
  StepSeconds(4.f);
  const float gap = engine::Distance(PositionOf("Follower"), leader->transform()->position());
  EXPECT_LT(gap, 3.05f);
  EXPECT_GT(gap, 2.5f) << "stops at its follow distance";
  EXPECT_FALSE(CharacterOf("Follower")->IsTryMoving());
  // Stopping at the follow distance ends the movement but keeps the leader as target, which is
  // what separates it from arriving at a point.
  EXPECT_TRUE(CharacterOf("Follower")->HasTarget());
}

TEST_F(CharacterTest, AnAttackWindsUpStrikesOnceRecoversAndWaitsItsCooldown) {
  LoadWorld(Placed("critter", "C", Vec3(0), "c1"));
  Destructible* rock = Target("Rock", Vec3(3, 0, 0));
  std::vector<Character*> attackers;
  rock->onDamagedByCharacter.Subscribe([&](Character* a) { attackers.push_back(a); });
  StepFrames(1);
  Character* c = CharacterOf("C");
  // When each cycle starts and each strike lands, in frames of 1/60 s.
  std::vector<int> starts, strikes;
  // Both lambdas hold this by reference and the loop raises it after the step, so an event is
  // recorded under the frame that raised it.
  int frame = 0;
  c->onAttack.Subscribe([&] { starts.push_back(frame); });
  rock->onDamaged.Subscribe([&] { strikes.push_back(frame); });
  c->attack_timer = 10.f;  // long ready
  c->Attack(rock);
  // 8 s hold exactly two cycles. If the first starts at frame 60, the second starts at 300 and
  // strikes at 330, and a third would start at 540, after the end.
  for (; frame < 480; ++frame) StepFrames(1);
  ASSERT_EQ(starts.size(), 2u);
  ASSERT_EQ(strikes.size(), 2u);
  EXPECT_NEAR(strikes[0] - starts[0], 30, 1) << "0.5 s of wind-up";
  EXPECT_NEAR(starts[1] - starts[0], 240, 2) << "1 s of attack, then 3 s of cooldown";
  // Two strikes of 10 from 100.
  EXPECT_EQ(rock->hp, 80);
  EXPECT_LT(engine::Distance(PositionOf("C"), Vec3(3, 0, 0)), 1.5f) << "within its reach plus the rock's";
  ASSERT_EQ(attackers.size(), 2u);
  EXPECT_EQ(attackers[0], c);
}

TEST_F(CharacterTest, ATargetThatStepsAwayDuringTheWindUpIsMissedAndChasedAgain) {
  LoadWorld(Placed("critter", "C", Vec3(0), "c1"));
  Destructible* rock = Target("Rock", Vec3(1.2f, 0, 0));
  StepFrames(1);
  Character* c = CharacterOf("C");
  c->attack_timer = 10.f;  // no cooldown left
  c->Attack(rock);
  // The rock is already in reach, so two frames are enough to begin the wind-up.
  StepFrames(2);
  ASSERT_TRUE(c->is_attacking);
  // Moved well before the strike at 0.5 s, so the strike must check the reach again when it lands.
  rock->transform()->SetPosition(Vec3(6, 0, 0));
  // Just past the 1 s that a whole attack takes.
  StepSeconds(1.1f);
  EXPECT_EQ(rock->hp, 100) << "missed";
  EXPECT_FALSE(c->is_attacking) << "the cycle still ended";
  EXPECT_TRUE(c->IsTryMoving());
  EXPECT_EQ(c->GetAttackTarget(), rock->gameObject());
  rock->Kill();
  // The dead target is dropped in the creature's next update, so one frame has to pass.
  StepFrames(1);
  EXPECT_FALSE(c->HasTarget()) << "a dead target is let go";
  EXPECT_FALSE(c->IsTryMoving());
  c->Attack(c->GetDestructible());
  EXPECT_FALSE(c->HasTarget()) << "never itself";
}

TEST_F(CharacterTest, ATargetThatMovesOffWhileItWaitsForItsCooldownIsChasedAgain) {
  LoadWorld(Placed("critter", "C", Vec3(0), "c1"));
  Destructible* rock = Target("Rock", Vec3(1, 0, 0));
  StepFrames(1);
  Character* c = CharacterOf("C");
  c->attack_timer = 10.f;
  c->Attack(rock);
  // The strike landed at 0.5 s and the attack ended at 1 s. The cooldown now runs until about 4 s.
  StepSeconds(1.2f);
  ASSERT_EQ(rock->hp, 90);
  ASSERT_FALSE(c->IsTryMoving()) << "standing in reach, waiting";
  rock->transform()->SetPosition(Vec3(6, 0, 0));
  // Now at 3.7 s, so the chase must have happened inside the cooldown.
  StepSeconds(2.5f);
  EXPECT_LT(engine::Distance(PositionOf("C"), Vec3(6, 0, 0)), 1.5f) << "went after it before its cooldown ended";
  // The second attack starts at about 4 s and strikes at 4.5 s, before this ends at 4.7 s.
  StepSeconds(1.f);
  EXPECT_EQ(rock->hp, 80);
}

TEST_F(CharacterTest, ItsStrikesHurtAPlayerThroughArmourAndStopWhenThePlayerIsDead) {
  // With a cooldown of 0.5 s a full cycle takes 1.5 s, which keeps the fight to the death short.
  LoadWorld(Placed("critter", "C", Vec3(0), "c1", R"("Character": {"attack_damage": 14, "attack_cooldown": 0.5})") +
            ",\n" + PlayerObject(Vec3(0, 0, 1.5f)));
  StepFrames(1);
  ASSERT_NE(Player(), nullptr);
  Player()->Combat()->base_armor = 4;
  int hurt = 0;  // the HUD flashes and the camera shakes on this
  Player()->Combat()->onDamaged.Subscribe([&] { ++hurt; });
  Character* c = CharacterOf("C");
  c->attack_timer = 10.f;
  c->Attack(Player());
  EXPECT_EQ(c->GetAttackTarget(), Player()->gameObject());
  EXPECT_EQ(c->GetAttackTargetHitRange(), c->attack_range) << "no hit range of its own";
  // Takes in the strike at 0.5 s and ends before the next one at about 2 s.
  StepSeconds(0.9f);
  EXPECT_FLOAT_EQ(PlayerHealth(), 90.f) << "14 less 4 of armour";
  EXPECT_EQ(hurt, 1);
  // At 10 a strike the player needs ten. The tenth lands at about 0.5 + 9 * 1.5 = 14 s, and 14.9 s
  // have passed by the end of this.
  StepSeconds(14.f);
  EXPECT_TRUE(Player()->IsDead());
  EXPECT_FALSE(c->HasTarget());
  c->Attack(Player());
  EXPECT_FALSE(c->HasTarget()) << "a dead player is no target";
}

TEST_F(CharacterTest, DeathStillsTheBodyCountsTheKillDropsTheLootAndAPlacedOneStaysDead) {
  LoadWorld(Placed("critter", "C", Vec3(0), "crit1") + ",\n" + PlayerObject(Vec3(0, 0, -5)));
  StepFrames(1);
  Character* c = CharacterOf("C");
  int deaths = 0;
  c->onDeath.Subscribe([&] { ++deaths; });
  // It is killed in mid-walk, so its death has to cancel a movement under way.
  c->MoveTo(Vec3(5, 0, 0));
  StepSeconds(0.5f);
  c->Kill();
  // From here to the removal mark everything is checked without a step, so it must be done when
  // Kill returns.
  EXPECT_TRUE(c->IsDead());
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(c->rigid->is_kinematic());
  for (engine::Collider* col : c->GetComponentsInChildren<engine::Collider>(true)) EXPECT_FALSE(col->enabled());
  EXPECT_FALSE(c->IsTryMoving());
  EXPECT_EQ(PlayerCharacterData::Get(0)->GetKillCount("critter"), 1);
  // A placed creature is part of the scene and would be made again on loading; this mark in the
  // save keeps it away.
  EXPECT_TRUE(Data().IsObjectRemoved("crit1"));
  const Vec3 where = PositionOf("C");
  StepSeconds(0.5f);
  EXPECT_LT(engine::Distance(PositionOf("C"), where), 0.01f) << "a dead body does not move";
  ASSERT_EQ(Item::GetAll().size(), 1u);
  EXPECT_EQ(Item::GetAll()[0]->data->id, "meat");
  EXPECT_EQ(Data().GetPlayerCharacter(0)->xp, 4);

  SaveAndReload();
  StepFrames(1);
  EXPECT_EQ(Find("C"), nullptr) << "killed in an earlier session";
  EXPECT_TRUE(Character::GetAll().empty());
  EXPECT_EQ(Item::GetAll().size(), 1u) << "its meat is still there";
}

TEST_F(CharacterTest, ACreatureMadeAtRunTimeIsSavedMovesItsRecordAndComesBack) {
  LoadWorld("");
  StepFrames(1);  // the save's own creatures are back
  CharacterData* critter = CharacterData::Get("critter");
  ASSERT_NE(critter, nullptr);
  Character* c = Character::Create(critter, Vec3(2, 0, 2));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->was_spawned);
  EXPECT_EQ(c->data, critter);
  // Copied out, because the uid is still needed after the reload, when the creature has to be
  // found again.
  const std::string uid = c->GetUID();
  ASSERT_FALSE(uid.empty());
  ASSERT_NE(c->SaveData(), nullptr);
  EXPECT_EQ(c->SaveData()->character_id, "critter");
  EXPECT_EQ(c->SaveData()->scene, "island");
  EXPECT_LT(c->transform()->forward().z, -0.99f) << "made facing back";
  StepFrames(1);
  c->MoveTo(Vec3(6, 0, 2));
  StepSeconds(4.f);
  EXPECT_LT(engine::Distance(Data().GetCharacter(uid)->pos, Vec3(6, 0, 2)), 0.35f);
  // A creature made at run time has a character record that holds its position, where a placed one
  // has a scene object entry. A second entry under the same uid would be one more position to keep
  // in step.
  EXPECT_EQ(Data().GetSceneObject(uid), nullptr) << "its record keeps its place";

  SaveAndReload();
  StepFrames(1);
  Character* back = Character::GetByUID(uid);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->data, critter);
  EXPECT_TRUE(back->was_spawned);
  EXPECT_LT(engine::Distance(back->transform()->position(), Vec3(6, 0, 2)), 0.35f);
  ASSERT_NE(back->transform()->parent(), nullptr);
  EXPECT_EQ(back->transform()->parent()->gameObject()->name, "SaveFileSpawns");

  back->Kill();
  // Killing it deletes the record instead of leaving a removal mark: with no record there is
  // nothing to make it from on the next load.
  EXPECT_EQ(Data().GetCharacter(uid), nullptr);
  SaveAndReload();
  StepFrames(1);
  EXPECT_EQ(Character::GetByUID(uid), nullptr);
}

TEST_F(CharacterTest, SpawnNeedsARecordOfThisSceneAndAKnownDefinition) {
  LoadWorld("");
  // Three records that differ in one point each: the first fits, the second belongs to another
  // scene, the third names a definition that does not exist. No frame is stepped in this test, so
  // creatures come from the Spawn calls alone.
  const std::string here = Data().AddCharacter("critter", "island", Vec3(1, 0, 1), engine::QuatIdentity())->uid;
  const std::string elsewhere = Data().AddCharacter("critter", "cave", Vec3(0), engine::QuatIdentity())->uid;
  const std::string unknown = Data().AddCharacter("dragon", "island", Vec3(0), engine::QuatIdentity())->uid;
  EXPECT_EQ(Character::Spawn("missing"), nullptr);
  EXPECT_EQ(Character::Spawn(elsewhere), nullptr);
  EXPECT_EQ(Character::Spawn(unknown), nullptr);
  EXPECT_EQ(Character::Spawn(""), nullptr);
  Character* c = Character::Spawn(here);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetUID(), here);
  // The refused spawns must not leave a half-made creature in the list.
  EXPECT_EQ(Character::GetAll().size(), 1u);
}

TEST_F(CharacterTest, APreviewStoresNothingUntilItIsBuilt) {
  // This template has a Buildable, which takes the preview through StartBuild, SetBuildPosition
  // and FinishBuild.
  Load({{"pets.json", R"([
    {"kind": "Template", "name": "pup", "components": [
      {"type": "Rigidbody", "use_gravity": false, "constraints": 112},
      {"type": "BoxCollider", "center": [0, 0.25, 0], "size": [0.4, 0.5, 0.6]},
      {"type": "Selectable"}, {"type": "UniqueID"}, {"type": "Buildable"}, {"type": "Character"}]},
    {"kind": "CharacterData", "name": "pup", "id": "pup", "character_template": "pup"}])"}});
  LoadWorld("");
  Character* preview = Character::CreateBuildMode(CharacterData::Get("pup"), Vec3(3, 0, 0));
  ASSERT_NE(preview, nullptr);
  ASSERT_NE(preview->GetBuildable(), nullptr);
  preview->GetBuildable()->StartBuild(nullptr);
  preview->GetBuildable()->SetBuildPosition(Vec3(3, 0, 0));
  StepSeconds(0.5f);
  // Half a second of updates must neither store the preview nor, as checked below, move it from
  // its build position.
  EXPECT_TRUE(Data().trained_characters.empty());
  EXPECT_TRUE(preview->IsBuildMode());
  EXPECT_LT(engine::Distance(preview->transform()->position(), Vec3(3, 0, 0)), 0.01f);
  preview->GetBuildable()->FinishBuild();
  ASSERT_EQ(Data().trained_characters.size(), 1u);
  EXPECT_EQ(Data().trained_characters.begin()->first, preview->GetUID());
  // Raises the event a second time by hand; the creature must not add another record for itself.
  preview->GetBuildable()->onBuild.Raise();
  EXPECT_EQ(Data().trained_characters.size(), 1u) << "built once";
}

TEST_F(CharacterTest, ClassWideQueriesCountTheLivingAndFindTheDeadToo) {
  // Seen from the origin, Dead is 0.5 away, A and B are 1 away and Other is 6 away and of another
  // definition. A radius of 2 thus takes in the three critters, and a radius of 10 all four.
  LoadWorld(Placed("critter", "A", Vec3(1, 0, 0), "a1") + ",\n" + Placed("critter", "B", Vec3(-1, 0, 0), "b1") +
            ",\n" + Placed("critter", "Dead", Vec3(0, 0, 0.5f), "d1") + ",\n" +
            Placed("animal", "Other", Vec3(0, 0, 6), "o1", R"("Selectable": {"groups": ["group_tame"]})"));
  StepFrames(1);
  // Dies without loot, so the creatures stay the one thing this scene is about.
  CharacterOf("Dead")->GetDestructible()->KillNoLoot();
  const CharacterData* critter = CharacterData::Get("critter");
  EXPECT_EQ(Character::GetNearest(Vec3(0), 999.f), CharacterOf("Dead")) << "the dead are found";
  // The nearest creature to this point is Other, 3 units away and so outside the radius of 2.
  EXPECT_EQ(Character::GetNearest(Vec3(0, 0, 9), 2.f), nullptr);
  EXPECT_EQ(Character::CountInRange(Vec3(0), 2.f), 2) << "the dead are not counted";
  EXPECT_EQ(Character::CountInRange(Vec3(0), 10.f), 3);
  EXPECT_EQ(Character::CountInRange(critter, Vec3(0), 10.f), 2);
  EXPECT_EQ(Craftable::CountSceneObjects(critter), 2);
  EXPECT_EQ(Character::GetByUID("o1"), CharacterOf("Other"));
  EXPECT_EQ(Character::GetByUID(""), nullptr);
  // The lists keep the dead one and give 3, where the counts above give 2.
  EXPECT_EQ(Character::GetAllOf(critter).size(), 3u);
  EXPECT_EQ(Craftable::GetAllObjectsOf(critter).size(), 3u);
  const GroupData* group_critter = engine::AssetDatabase::Main().Find<GroupData>("group_critter");
  const GroupData* group_tame = engine::AssetDatabase::Main().Find<GroupData>("group_tame");
  EXPECT_TRUE(CharacterOf("A")->HasGroup(group_critter)) << "its definition's group";
  EXPECT_FALSE(CharacterOf("A")->HasGroup(group_tame));
  EXPECT_TRUE(CharacterOf("Other")->HasGroup(group_tame)) << "its selectable's group";
  // Create takes a pointer to non-const data, hence the cast. The general Craftable call must end
  // in a creature with a save record, just as Character::Create does.
  engine::GameObject* made = Craftable::Create(const_cast<CharacterData*>(critter), Vec3(0, 0, -6));
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made->GetComponent<Character>()->SaveData(), nullptr);
}

TEST_F(CharacterTest, ASnareCatchesAnAnimalThatWalksIntoItButOnlyOfItsGroup) {
  LoadWorld(Placed("critter", "C", Vec3(0), "c1") + ",\n" + Placed("snare", "Snare", Vec3(2, 0, 0), "t1") + ",\n" +
            Placed("critter", "Picky", Vec3(0, 0, 6), "c2") + ",\n" +
            Placed("snare", "TameSnare", Vec3(2, 0, 6), "t2", R"("Trap": {"target_group": "group_tame"})"));
  // A snare needs time to arm, and one crossed too early would not snap.
  StepSeconds(2.5f);  // the snares are armed
  CharacterOf("C")->MoveTo(Vec3(4, 0, 0));
  CharacterOf("Picky")->MoveTo(Vec3(4, 0, 6));
  // Both walk from x = 0 to 4 straight over the snare at x = 2, so Picky passing x = 3 shows that
  // it crossed its snare unharmed.
  StepSeconds(2.f);
  EXPECT_FALSE(Find("Snare")->GetComponent<Trap>()->IsActive()) << "snapped";
  EXPECT_TRUE(CharacterOf("C")->IsDead()) << "50 damage against 20 hit points";
  EXPECT_TRUE(Find("TameSnare")->GetComponent<Trap>()->IsActive()) << "not one of its group";
  EXPECT_FALSE(CharacterOf("Picky")->IsDead());
  EXPECT_GT(PositionOf("Picky").x, 3.f);
}

TEST_F(CharacterTest, SwitchedOffItStopsAtOnceInsteadOfCoasting) {
  LoadWorld(Placed("critter", "C", Vec3(0), "c1"));
  StepFrames(1);
  Character* c = CharacterOf("C");
  c->MoveTo(Vec3(10, 0, 0));
  StepSeconds(1.f);
  // Once switched off it no longer updates and cannot slow itself down, so it has to drop its
  // velocity at this moment or the body would glide on.
  c->SetEnabled(false);  // culled far from the camera
  const Vec3 where = PositionOf("C");
  StepSeconds(1.f);
  EXPECT_LT(engine::Distance(PositionOf("C"), where), 0.01f);
}

}  // namespace
