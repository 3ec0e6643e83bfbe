// Traps, lures, ladders, zones and their air, exit zones and craft stations.

#include <gtest/gtest.h>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "core/UniqueID.h"
#include "data/ConstructionData.h"
#include "data/GroupData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterClimb.h"
#include "player/PlayerCharacterHeat.h"
#include "ui/BareHudUtil.h"
#include "ui/CraftPanel.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/CraftStation.h"
#include "world/ExitZone.h"
#include "world/Ladder.h"
#include "world/Lure.h"
#include "world/Selectable.h"
#include "world/StationTestUtil.h"
#include "world/Trap.h"
#include "world/Zone.h"
#include "world/ZoneHeat.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// Runs each device on an island scene, where a test makes its own objects and either steps time or
// calls the trigger handlers directly.
class DevicesTest : public test::StationTest {
 protected:
  void SetUp() override {
    StationTest::SetUp();
    LoadIsland("");
  }
  // Makes a bare box, solid or trigger. With no character on it, it also serves as the collider
  // that is not a player.
  engine::BoxCollider* Box(const std::string& name, const Vec3& pos, const Vec3& size, bool trigger) {
    engine::BoxCollider* box = nullptr;
    Make(name, pos, [&](engine::GameObject* o) {
      box = o->AddComponent<engine::BoxCollider>();
      box->SetSize(size);
      box->SetTrigger(trigger);
    });
    return box;
  }
};

TEST_F(DevicesTest, ATrapSnapsOnlyWhenArmedLongEnoughOnceUntilSetAgain) {
  Construction* built = Construction::Create(ConstructionData::Get("spike_trap"), {0, 0, 0});
  ASSERT_NE(built, nullptr);
  Trap* trap = built->GetComponent<Trap>();
  // The two child models show the state: exactly one is active, Open while the trap is set and
  // Shut once it has snapped.
  engine::GameObject* open = built->gameObject()->FindChild("Open");
  engine::GameObject* shut = built->gameObject()->FindChild("Shut");
  StepFrames(1);
  EXPECT_TRUE(trap->IsActive());
  EXPECT_TRUE(open->active_self());
  EXPECT_FALSE(shut->active_self());

  StepSeconds(1.f);
  // Called with no victim, so only the state of the trap decides whether it snaps.
  trap->Trigger(nullptr);
  EXPECT_TRUE(trap->IsActive()) << "armed 1 second ago";
  StepSeconds(2.f);
  trap->Trigger(nullptr);
  EXPECT_FALSE(trap->IsActive()) << "armed 3 seconds ago";
  EXPECT_FALSE(open->active_self());
  EXPECT_TRUE(shut->active_self());
  // Each snap costs one point of durability, 2 left after the first and 1 after the second. A
  // trigger on a trap already shut costs nothing.
  EXPECT_FLOAT_EQ(built->SaveData()->durability, 2.f) << "a use of its count";
  trap->Trigger(nullptr);
  EXPECT_FLOAT_EQ(built->SaveData()->durability, 2.f) << "once";

  trap->Activate();
  EXPECT_TRUE(trap->IsActive());
  EXPECT_TRUE(open->active_self());
  // Setting the trap again clears the timer; otherwise the seconds counted before would let it
  // snap at once.
  EXPECT_EQ(trap->trigger_timer, 0.f);
  StepSeconds(1.f);
  trap->Trigger(nullptr);
  EXPECT_TRUE(trap->IsActive()) << "set again: the delay starts over";
  // 2.5 s in all since it was set again, which is past the delay, while 1 s was not.
  StepSeconds(1.5f);
  trap->Trigger(nullptr);
  EXPECT_FALSE(trap->IsActive());
  EXPECT_FLOAT_EQ(built->SaveData()->durability, 1.f);
}

TEST_F(DevicesTest, APreviewTrapAndThePlayerNeverTriggerIt) {
  Construction* preview = Construction::CreateBuildMode(ConstructionData::Get("spike_trap"), {0, 0, 0});
  preview->buildable->StartBuild(nullptr);
  Trap* trap = preview->GetComponent<Trap>();
  // 3 s is long enough to arm a built trap, as the test above shows, so build mode alone keeps
  // this one open.
  StepSeconds(3.f);
  trap->Trigger(nullptr);
  EXPECT_TRUE(trap->IsActive()) << "in build mode";

  preview->buildable->FinishBuild();
  PlayerCharacter* player = MakePlayer(0, {0, 0, 0});
  auto* capsule = player->gameObject()->AddComponent<engine::CapsuleCollider>();
  // The handler is called directly, without relying on physics to report the overlap.
  trap->OnTriggerEnter(capsule);
  EXPECT_TRUE(trap->IsActive()) << "no creature";
  // A missing collider must be put up with and leave the trap set.
  trap->OnTriggerEnter(nullptr);
  EXPECT_TRUE(trap->IsActive());
}

TEST_F(DevicesTest, LuresAreFoundWithinTheirOwnRangeAndGoWhenKilled) {
  Lure* near_small = nullptr;
  Lure* far_big = nullptr;
  Make("Bait1", {2, 0, 0}, [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    near_small = o->AddComponent<Lure>();
    // A reach of 1 from x = 2 ends at x = 3 and at x = 1, short of the origin; the other bait
    // reaches 20 from x = 6 and covers it.
    near_small->range = 1.f;
  });
  Make("Bait2", {6, 0, 0}, [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    far_big = o->AddComponent<Lure>();
    far_big->range = 20.f;
  });
  StepFrames(1);
  ASSERT_EQ(Lure::GetAll().size(), 2u);
  // The plain search ignores reach and takes the nearest; the ranged one first drops each lure
  // that does not reach the point.
  EXPECT_EQ(Lure::GetNearest({0, 0, 0}), near_small);
  EXPECT_EQ(Lure::GetNearestInRange({0, 0, 0}), far_big) << "the nearer one does not reach this far";
  // Half a unit from the small bait both lures reach, and the nearer wins.
  EXPECT_EQ(Lure::GetNearestInRange({2.5f, 0, 0}), near_small);
  // 24 units from the big bait, 4 beyond its reach.
  EXPECT_EQ(Lure::GetNearestInRange({30, 0, 0}), nullptr);

  far_big->Kill();
  StepFrames(1);
  EXPECT_EQ(Lure::GetAll().size(), 1u);
  // The small bait is still there but does not reach the origin.
  EXPECT_EQ(Lure::GetNearestInRange({0, 0, 0}), nullptr);
}

TEST_F(DevicesTest, ALadderKnowsItsBlockedSideAndHandsItselfToTheClimber) {
  // The wall fills z from 1.0 to 1.4. The ladder looks along +z, so its front is blocked and its
  // back is free.
  Box("Wall", {0, 1, 1.2f}, {4, 4, 0.4f}, false);  // just in front of the ladder
  Ladder* ladder = nullptr;
  Make("Ladder", {0, 0, 0}, [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    ladder = o->AddComponent<Ladder>();
    auto* rails = o->AddComponent<engine::BoxCollider>();
    rails->SetSize({0.8f, 3.f, 0.1f});
    // The box is 3 high and centred at 1.5, so it stands on the ground and its top, checked below,
    // is at 3.
    rails->SetCenter({0, 1.5f, 0});
  });
  Ladder* open_ladder = nullptr;
  Make("OpenLadder", {10, 0, 0}, [&](engine::GameObject* o) { open_ladder = o->AddComponent<Ladder>(); });
  // The blocked sides are read after a frame has passed, with both the wall and the ladders in the
  // scene.
  StepFrames(1);
  EXPECT_TRUE(ladder->IsFrontBlocked());
  EXPECT_FALSE(ladder->IsBackBlocked());
  EXPECT_FALSE(open_ladder->IsFrontBlocked() || open_ladder->IsBackBlocked());
  EXPECT_TRUE(ladder->IsSideBlocked({0, 0, 1}));
  // A slanted direction is judged by the side it mostly points to, here the free back.
  EXPECT_FALSE(ladder->IsSideBlocked({0.3f, 0, -1}));
  // The sideways 3 and the upward 5 fall away and only the -2 along the ladder's axis is left.
  EXPECT_EQ(ladder->GetOffsetDir({3, 5, -2}), Vec3(0, 0, -2)) << "along the forward axis only";
  EXPECT_NEAR(ladder->GetBounds().max().y, 3.f, 1e-4f);

  // A player without a climbing component is not taken: using it changes nothing.
  PlayerCharacter* walker = MakePlayer(1, {0, 0, -1});
  // Called directly, with a player who lacks PlayerCharacterClimb; the position must stay as it
  // was.
  ladder->ClimbLadder(walker);
  StepFrames(1);
  EXPECT_EQ(walker->transform()->position(), Vec3(0, 0, -1));

  // The climber is handed the ladder when it is used, and holds on its free side.
  PlayerCharacterClimb* climb = nullptr;
  Make("Climber", {0.3f, 0, -2}, [&](engine::GameObject* o) {
    o->AddComponent<PlayerCharacter>();
    climb = o->AddComponent<PlayerCharacterClimb>();
  });
  StepSeconds(0.6f);
  // Raised through the selectable and not by calling the ladder, which proves that the ladder
  // listens to its own use event.
  ladder->GetComponent<Selectable>()->onUse.Raise(climb->character);
  EXPECT_TRUE(climb->IsClimbing());
  EXPECT_EQ(climb->GetLadder(), ladder);
  // The climber came from x = 0.3 and z = -2; it is moved to the middle of the ladder, at its
  // climbing offset on the back side.
  EXPECT_NEAR(engine::Distance(climb->transform()->position(), Vec3(0, 0, -climb->climb_offset)), 0.f, 1e-4f);
}

TEST_F(DevicesTest, AZoneTellsWhoWalksInAndOutAndWhatLiesInside) {
  Zone* zone = nullptr;
  Make("Pond", {0, 0, 0}, [&](engine::GameObject* o) {
    o->AddComponent<UniqueID>()->unique_id = "zone_pond";
    auto* box = o->AddComponent<engine::BoxCollider>();
    // Half of this on each side of the origin: x to 2, y to 1 and z to 3, the limits used by the
    // cases below.
    box->SetSize({4, 2, 6});
    box->SetTrigger(true);
    zone = o->AddComponent<Zone>();
  });
  PlayerCharacter* player = nullptr;
  Make("Walker", {-6, 0.5f, 0}, [&](engine::GameObject* o) {
    auto* body = o->AddComponent<engine::Rigidbody>();
    // Kinematic, so the walker moves only where the test puts it and does not fall.
    body->SetKinematic(true);
    o->AddComponent<engine::CapsuleCollider>();
    player = o->AddComponent<PlayerCharacter>();
  });
  std::vector<std::string> events;
  zone->onEnter.Subscribe([&](PlayerCharacter* p) { events.push_back(p == player ? "enter player" : "enter other"); });
  zone->onExit.Subscribe([&](PlayerCharacter* p) { events.push_back(p == player ? "exit player" : "exit other"); });
  // The listeners are in place and the walker is still outside for these frames, so the entry is
  // seen as a change.
  StepFrames(2);
  player->transform()->SetPosition({0, 0.5f, 0});
  // Moving the transform raises nothing by itself; the frames let physics notice the new overlap.
  StepFrames(3);
  player->transform()->SetPosition({8, 0.5f, 0});
  StepFrames(3);
  EXPECT_EQ(events, (std::vector<std::string>{"enter player", "exit player"}));

  // A thing without a character is announced as well, but the event does not carry the player, so
  // listeners must check what they are given.
  zone->OnTriggerEnter(Box("Crate", {20, 0, 0}, {1, 1, 1}, false));
  EXPECT_EQ(events.back(), "enter other");

  struct Case {
    Vec3 p;
    bool inside, inside_xz;
  };
  // The faces do not count as inside: x = 2 and z = 3 are out, while 1.9, 0.9, -2.9 is in. The
  // point at height 5 is above the box and passes only the test that ignores height.
  for (const Case& c : {Case{{0, 0, 0}, true, true}, Case{{1.9f, 0.9f, -2.9f}, true, true},
                        Case{{2, 0, 0}, false, false}, Case{{0, 5, 0}, false, true}, Case{{0, 0, 3}, false, false}}) {
    EXPECT_EQ(zone->IsInside(c.p), c.inside) << engine::ToString(c.p);
    EXPECT_EQ(zone->IsInsideXZ(c.p), c.inside_xz) << engine::ToString(c.p);
  }
  // The position is random, so many are drawn; each must lie within the box on all three axes.
  for (int i = 0; i < 50; ++i) {
    const Vec3 p = zone->PickRandomPosition();
    EXPECT_TRUE(p.x >= -2 && p.x <= 2 && p.y >= -1 && p.y <= 1 && p.z >= -3 && p.z <= 3) << engine::ToString(p);
  }
  EXPECT_EQ(Zone::Get("zone_pond"), zone);
  EXPECT_EQ(Zone::Get(""), nullptr);
  EXPECT_EQ(Zone::GetNearest({0, 0, 10}), zone);
  // The zone is exactly 10 away and the range is exclusive, so it is not found.
  EXPECT_EQ(Zone::GetNearest({0, 0, 10}, 10.f), nullptr);
}

TEST_F(DevicesTest, AZonesAirIsFeltInsideAndTheOpenAirComesBackOnLeavingOrWhenItGoes) {
  ZoneHeat* air = nullptr;
  Make("Highlands", {0, 0, 0}, [&](engine::GameObject* o) {
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->SetSize({6, 3, 6});
    box->SetTrigger(true);
    o->AddComponent<Zone>();
    air = o->AddComponent<ZoneHeat>();
    air->heat = 2.f;
  });
  PlayerCharacter* player = nullptr;
  PlayerCharacterHeat* heat = nullptr;
  Make("Walker", {-8, 0.5f, 0}, [&](engine::GameObject* o) {
    auto* body = o->AddComponent<engine::Rigidbody>();
    body->SetKinematic(true);
    o->AddComponent<engine::CapsuleCollider>();
    player = o->AddComponent<PlayerCharacter>();
    heat = o->AddComponent<PlayerCharacterHeat>();
    // The value of the open air, which must come back unchanged each time the zone lets go of the
    // player.
    heat->global_heat = 25.f;
  });
  StepFrames(2);
  EXPECT_FALSE(air->IsInside(player));
  player->transform()->SetPosition({0, 0.5f, 0});
  StepFrames(3);
  EXPECT_TRUE(air->IsInside(player));
  // Inside, the zone's value replaces the player's global heat; it is not added to the 25.
  EXPECT_FLOAT_EQ(heat->global_heat, 2.f);
  EXPECT_FLOAT_EQ(heat->GetTargetHeat(), 2.f) << "no source near: the zone's air alone";
  player->transform()->SetPosition({10, 0.5f, 0});
  StepFrames(3);
  EXPECT_FALSE(air->IsInside(player));
  EXPECT_FLOAT_EQ(heat->global_heat, 25.f);

  // A collider switched off inside (a rider's) goes without an exit.
  player->transform()->SetPosition({0, 0.5f, 0});
  StepFrames(3);
  ASSERT_FLOAT_EQ(heat->global_heat, 2.f);
  player->DisableCollider();
  StepFrames(2);
  // With the collider off no trigger event can tell where the player is, so the zone must follow
  // the position itself: the air stays while the player is within and ends after the move out.
  EXPECT_FLOAT_EQ(heat->global_heat, 2.f) << "still inside";
  player->transform()->SetPosition({10, 0.5f, 0});
  StepFrames(2);
  EXPECT_FLOAT_EQ(heat->global_heat, 25.f);
  // And coming in with it off (on a mount) chills the rider all the same.
  player->transform()->SetPosition({0, 0.5f, 0});
  StepFrames(2);
  EXPECT_FLOAT_EQ(heat->global_heat, 2.f);
  // Switching the collider on again inside may report a second entry; the air must remain at 2.
  player->EnableCollider();
  StepFrames(3);
  ASSERT_FLOAT_EQ(heat->global_heat, 2.f);
  // The zone goes while the player stands in it, so it has to give the open air back as it is
  // taken away, as no exit will follow.
  engine::Destroy(air->gameObject());
  StepFrames(1);
  EXPECT_FLOAT_EQ(heat->global_heat, 25.f) << "a zone taken away leaves no one in its air";
}

TEST_F(DevicesTest, AnExitZoneSendsAPlayerOnOnlyAfterItsGuardAndIsFoundByEntryIndex) {
  // The target scene has to be known before an exit can lead to it, even an empty one.
  AddScenes({R"({"kind": "Scene", "name": "cave", "objects": []})"});
  ExitZone* exit = nullptr;
  Make("ToCave", {5, 0, 0}, [&](engine::GameObject* o) {
    exit = o->AddComponent<ExitZone>();
    exit->scene = "cave";
    exit->go_to_index = 2;
    exit->entry_index = 3;
    exit->entry_offset = {0, 0, -2};
  });
  PlayerCharacter* player = MakePlayer(0, {5, 0, 0});
  auto* capsule = player->gameObject()->AddComponent<engine::CapsuleCollider>();

  StepFrames(3);  // 0.05 s
  // An entry this soon after the start is ignored, so that a player who arrives inside an exit is
  // not sent straight back.
  exit->OnTriggerEnter(capsule);
  // The second that passes shows that the early entry was dropped and not merely put off, and it
  // also outlasts the guard.
  StepSeconds(1.f);
  EXPECT_FALSE(TheGame::Get()->scene_transition) << "arrived standing in it";
  exit->OnTriggerEnter(Box("Crate", {5, 0, 0}, {1, 1, 1}, false));
  EXPECT_FALSE(TheGame::Get()->scene_transition) << "not a player";
  exit->OnTriggerEnter(capsule);
  EXPECT_TRUE(TheGame::Get()->scene_transition);

  // Found by its entry_index of 3; the go_to_index of 2 names the exit on the far side and is not
  // searched here.
  EXPECT_EQ(ExitZone::GetIndex(3), exit);
  EXPECT_EQ(ExitZone::GetIndex(1), nullptr);
}

TEST_F(DevicesTest, WalkingIntoAnExitChangesSceneAndTheArrivalExitPlacesThePlayer) {
  AddScenes({R"({"kind": "Scene", "name": "cave", "objects": [
    {"name": "Game", "components": [{"type": "TheGame"}]},
    {"name": "Player", "components": [{"type": "PlayerCharacter"}]},
    {"name": "Back", "position": [10, 0, 0], "components": [
      {"type": "ExitZone", "scene": "island", "go_to_index": 1, "entry_index": 2, "entry_offset": [0, 0, 2]}]}]})"});
  ExitZone* exit = nullptr;
  Make("ToCave", {5, 0, 0}, [&](engine::GameObject* o) {
    exit = o->AddComponent<ExitZone>();
    exit->scene = "cave";
    // Matches the entry_index of the exit named "Back" in the cave, which is how the two ends are
    // paired.
    exit->go_to_index = 2;
  });
  PlayerCharacter* player = MakePlayer(0, {5, 0, 0});
  auto* capsule = player->gameObject()->AddComponent<engine::CapsuleCollider>();
  // Long enough for the exit's guard to pass, so the entry below counts.
  StepSeconds(0.5f);
  exit->OnTriggerEnter(capsule);
  // The change takes a number of frames that the test does not fix. The limit of 600, or 10 s,
  // makes a change that does not come a failure and not an endless loop.
  for (int i = 0; i < 600 && engine::SceneManager::GetCurrentScene()->name() != "cave"; ++i) StepFrames(1);
  ASSERT_EQ(engine::SceneManager::GetCurrentScene()->name(), "cave");
  StepFrames(1);
  // The player of the island scene went with it, so the one in the cave is asked for anew.
  ASSERT_NE(PlayerCharacter::GetFirst(), nullptr);
  // The position of the arrival exit plus its entry_offset: (10, 0, 0) + (0, 0, 2).
  EXPECT_EQ(PlayerCharacter::GetFirst()->transform()->position(), Vec3(10, 0, 2));
}

TEST_F(DevicesTest, CraftStationsOfferTheirGroupsWithinTheirOwnRangeOnceBuilt) {
  GroupData* tools = engine::AssetDatabase::Main().Find<GroupData>("group_tools");
  GroupData workbench, anvil_kind;  // the kinds of station, carried by their selectables
  CraftStation* bench = nullptr;
  CraftStation* anvil = nullptr;
  Buildable* anvil_build = nullptr;
  Make("Bench", {2, 0, 0}, [&](engine::GameObject* o) {
    o->AddComponent<Selectable>()->groups.push_back(&workbench);
    bench = o->AddComponent<CraftStation>();
    bench->craft_groups = {tools};
  });
  Make("Anvil", {1, 0, 0}, [&](engine::GameObject* o) {
    o->AddComponent<Selectable>()->groups.push_back(&anvil_kind);
    anvil_build = o->AddComponent<Buildable>();
    anvil = o->AddComponent<CraftStation>();
    // The anvil offers no groups of its own and reaches 10 units, while the bench keeps its
    // default reach of 3.
    anvil->range = 10.f;
  });
  // Still being placed, the anvil must not count, although it is nearer to the origin than the
  // bench.
  anvil_build->StartBuild(nullptr);
  StepFrames(1);
  EXPECT_TRUE(bench->HasCrafting());
  // Without craft groups a station has nothing to craft, but it can still be found as a station.
  EXPECT_FALSE(anvil->HasCrafting());
  EXPECT_EQ(CraftStation::GetNearestInRange({0, 0, 0}), bench) << "a station being placed does not count";
  EXPECT_EQ(CraftStation::GetNearestInRange({-1.5f, 0, 0}), nullptr) << "3.5 from the bench, beyond its 3";
  // Near a station of a group: one whose selectable carries it or that offers it, within its range.
  struct Near {
    Vec3 pos;
    const GroupData* group;
    bool near;
  };
  // The bench stands at x = 2, so 4.5 is 2.5 away and within reach, while -1.5 is 3.5 away and
  // out. No group matches nothing, and the anvil's kind fails because the anvil is not built yet.
  const Near nears[] = {{{0, 0, 0}, &workbench, true}, {{0, 0, 0}, tools, true},  {{-1.5f, 0, 0}, tools, false},
                        {{4.5f, 0, 0}, tools, true},   {{0, 0, 0}, nullptr, false}, {{0, 0, 0}, &anvil_kind, false}};
  for (const Near& n : nears)
    EXPECT_EQ(CraftStation::IsNearStation(n.pos, n.group), n.near) << engine::ToString(n.pos) << " " << n.group;
  anvil_build->FinishBuild();
  EXPECT_TRUE(CraftStation::IsNearStation({0, 0, 0}, &anvil_kind)) << "built now";
  EXPECT_EQ(CraftStation::GetNearestInRange({0, 0, 0}), anvil);
  // 2.5 units from the anvil and within its 10; the bench at 3.5 is still out of reach.
  EXPECT_EQ(CraftStation::GetNearestInRange({-1.5f, 0, 0}), anvil) << "each station's own range";

  PlayerCharacter* player = MakePlayer(0, {0, 0, 0});
  bench->GetComponent<Selectable>()->onUse.Raise(player);  // no crafting panel: nothing
  const test::BareHud ui = test::MakeBareHud(scene());
  // Creating the panel does not make up for the earlier use, which was dropped when there was no
  // panel to open.
  EXPECT_FALSE(ui.craft->IsVisible());
  bench->GetComponent<Selectable>()->onUse.Raise(player);
  EXPECT_TRUE(ui.craft->IsVisible());
  EXPECT_EQ(ui.craft->GetPlayer(), player);
  // Use opens the panel and does not toggle it, so a second use must not close it.
  bench->GetComponent<Selectable>()->onUse.Raise(player);
  EXPECT_TRUE(ui.craft->IsVisible()) << "using it again leaves it open";
  EXPECT_EQ(CraftStation::GetAll().size(), 2u);
}

}  // namespace
