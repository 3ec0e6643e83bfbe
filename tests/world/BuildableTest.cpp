/*
 * Follows a building piece from preview to finished object: where it may stand, how it is tinted,
 * and what finishing or losing its floor does to it. Most tests lay ground, create a builder,
 * start a preview and set its position, then step frames so that placement and tint catch up
 * before anything is read. Others use a bare Buildable to test the snapping and floor probes
 * alone. Setting a position settles the spot; until then a gamepad or the pointer moves the
 * preview. FinishBuild ends the placement and brings back collision and the authored colours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "data/ConstructionData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerControlsMouse.h"
#include "world/Buildable.h"
#include "world/Construction.h"
#include "world/ConstructionTestUtil.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/Selectable.h"

using namespace Kestrin;
using engine::Color;
using engine::Vec3;

namespace {

// Compares channel by channel with a small tolerance, since tints are products of floats; a
// failure then shows which channel is off.
void ExpectColor(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f);
  EXPECT_NEAR(actual.g, expected.g, 1e-5f);
  EXPECT_NEAR(actual.b, expected.b, 1e-5f);
  EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

class BuildableTest : public test::ConstructionTest {
 protected:
  // A bare placement component, its fields set before it wakes.
  Buildable* Bare(const Vec3& pos, const std::function<void(Buildable*)>& setup = nullptr) {
    Buildable* b = nullptr;
    Make("Bare", pos, [&](engine::GameObject* o) {
      b = o->AddComponent<Buildable>();
      // Setup runs inside the Make callback, right after the component is added; leaving it null
      // keeps the default fields.
      if (setup) setup(b);
    });
    return b;
  }
};

TEST_F(BuildableTest, GridSnapsHalvesToTheEvenCellAndTurnsToFourDirections) {
  Buildable* b = Bare(Vec3(0), [](Buildable* x) { x->type = BuildableType::Grid; });
  struct PosCase {
    float grid;
    Vec3 in, out;
  };
  // A coordinate is divided by the cell size, rounded with halves going to the even cell, and
  // multiplied back. With cells of 1, 2.5 gives 2 and 3.5 gives 4; with cells of 2, 2.9 is 1.45
  // cells and gives 2, 5.1 is 2.55 cells and gives 6. Height passes through unchanged.
  const std::vector<PosCase> positions = {
      {1.f, Vec3(2.5f, 0.3f, 3.5f), Vec3(2.f, 0.3f, 4.f)},
      {1.f, Vec3(-2.5f, 0, -0.6f), Vec3(-2.f, 0, -1.f)},
      {0.5f, Vec3(1.25f, 0, 1.75f), Vec3(1.f, 0, 2.f)},  // 2.5 and 3.5 cells
      {2.f, Vec3(2.9f, 1, 5.1f), Vec3(2.f, 1, 6.f)},
      {0.05f, Vec3(2.53f, 0, 3.51f), Vec3(2.53f, 0, 3.51f)},  // too fine: left alone
  };
  for (const PosCase& c : positions) {
    b->grid_size = c.grid;
    const Vec3 got = b->FindGridPosition(c.in);
    EXPECT_NEAR(got.x, c.out.x, 1e-5f) << "grid " << c.grid << " x " << c.in.x;
    EXPECT_FLOAT_EQ(got.y, c.out.y);
    EXPECT_NEAR(got.z, c.out.z, 1e-5f) << "grid " << c.grid << " z " << c.in.z;
  }

  // Turns round the same way in steps of 90: 135 is 1.5 steps and goes to 2, 45 is 0.5 and goes to
  // 0, 225 is 2.5 and goes to 2. 315 is 3.5 steps and goes to 4, a full turn, hence 0.
  const std::vector<std::pair<float, float>> turns = {
      {135.f, 180.f}, {45.f, 0.f}, {225.f, 180.f}, {315.f, 0.f}, {100.f, 90.f}, {-80.f, 270.f}, {0.f, 0.f}};
  for (const auto& [in, out] : turns) {
    const engine::Quat got = b->FindGridRotation(engine::Euler(0, in, 0));
    // Measures the angle between the rotations, so 360 against 0 or -90 against 270 counts as
    // equal.
    EXPECT_NEAR(engine::Angle(got, engine::Euler(0, out, 0)), 0.f, 0.01f) << in << " degrees";
  }
  // Tilts are kept.
  const engine::Quat tilted = b->FindGridRotation(engine::Euler(10, 135, 0));
  EXPECT_NEAR(engine::Angle(tilted, engine::Euler(10, 180, 0)), 0.f, 0.01f);

  // In build mode a grid piece lands on the grid and on the floor.
  Ground();
  PlayerCharacter* player = Builder(Vec3(-5, 0, -5));
  Buildable* wall = Preview("wall", Vec3(0), player);
  ASSERT_NE(wall, nullptr);
  wall->transform()->SetRotation(engine::Euler(0, 100, 0));
  // Three corrections show at once: x 2.5 and z 3.4 snap to 2 and 3, the height rises from -0.3 to
  // the floor at 0, and the turn of 100 degrees becomes 90.
  wall->SetBuildPositionTemporary(Vec3(2.5f, -0.3f, 3.4f));
  EXPECT_EQ(wall->transform()->position(), Vec3(2, 0, 3));
  EXPECT_NEAR(engine::Angle(wall->transform()->rotation(), engine::Euler(0, 90, 0)), 0.f, 0.01f);
}

TEST_F(BuildableTest, FloorRaysClimbOntoTheHighestFloorButNeverPushDown) {
  Ground();
  // The box spans x 0.3 to 1.3 with its top at 0.5, so a piece at the origin has its centre beside
  // the step, not over it.
  Make("Step", Vec3(0.8f, 0.25f, 0), [](engine::GameObject* o) {
    o->SetLayer(9);
    o->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1, 0.5f, 1));  // under the right probe only
  });
  Obstacle("Crate", Vec3(5, 0, 5));  // not floor
  Buildable* b = Bare(Vec3(0));
  struct Case {
    Vec3 in;
    float y;
    const char* what;
  };
  // The resulting height is the larger of the given one and the highest floor found within reach:
  // from -1 the floor at 0 is found, from -3 it is not and the height stays.
  const std::vector<Case> cases = {
      {Vec3(-5, 0, -5), 0.f, "on the floor"},
      {Vec3(0, 0, 0), 0.5f, "one probe over a step"},
      {Vec3(-5, 1, -5), 1.f, "in the air"},
      {Vec3(-5, -1, -5), 0.f, "under the floor"},
      {Vec3(5, 0, 5), 0.f, "an obstacle is not floor"},
      {Vec3(-5, -3, -5), -3.f, "the floor is beyond reach"},
  };
  for (const Case& c : cases) {
    const Vec3 got = b->FindBuildPosition(c.in, b->floor_layer);
    EXPECT_NEAR(got.y, c.y, 1e-4f) << c.what;
    // Exact comparison is meant: the floor search changes nothing but the height.
    EXPECT_EQ(got.x, c.in.x);
    EXPECT_EQ(got.z, c.in.z);
  }
  // Against every layer the crate counts.
  EXPECT_NEAR(b->FindBuildPosition(Vec3(5, 0, 5), engine::kAllLayers).y, 1.f, 1e-4f);
}

TEST_F(BuildableTest, ThePlayerAndTheFloorDoNotBlockButOtherObstaclesDoAndTintRed) {
  Ground();
  PlayerCharacter* player = Builder(Vec3(0));
  Obstacle("Rock", Vec3(3, 0, 0));
  Buildable* wall = Preview("wall", Vec3(0), player);
  ASSERT_NE(wall, nullptr);
  // Bits 0 and 9: the default layer, and the floor layer that the step in the floor test also
  // uses.
  wall->obstacle_layer = 1 | (1 << 9);  // the floor is taken out of the blocking layers
  wall->SetBuildPosition(Vec3(0));
  EXPECT_FALSE(wall->CheckIfOverlap()) << "only the player stands there";
  EXPECT_TRUE(wall->CheckIfCanBuild());
  // The tint follows the placement check during a frame, so a step is needed before the colour is
  // read.
  StepFrames(1);
  engine::MeshRenderer* model = wall->renders.at(0);
  // An allowed spot multiplies the authored colour by half-transparent white, while the red of a
  // refused spot, expected below, is a fixed colour.
  ExpectColor(model->materials[0]->color(), Color{1, 1, 1, 0.5f} * wall->materials_color[0]);

  wall->SetBuildPosition(Vec3(3, 0, 0));
  EXPECT_TRUE(wall->CheckIfOverlap());
  EXPECT_FALSE(wall->CheckIfCanBuild());
  StepFrames(1);
  ExpectColor(model->materials[0]->color(), Color{0.9f, 0, 0, 0.5f});

  // Near enough for the probe sphere alone.
  wall->type = BuildableType::Default;
  // Grid type would snap this spot to whole cells and lose the near miss, which is why the type is
  // changed first.
  wall->SetBuildPosition(Vec3(2.35f, 0, 0.8f));
  EXPECT_TRUE(wall->CheckIfOverlap());
  // A radius of zero takes the sphere out of the test; the piece's own shape does not reach the
  // rock from here.
  wall->build_obstacle_radius = 0.f;
  EXPECT_FALSE(wall->CheckIfOverlap());
}

TEST_F(BuildableTest, FlatFloorNeedsAllFiveProbesWhereOtherwiseOneIsEnough) {
  Ground(Vec3(0), Vec3(0.2f, 1, 0.2f));  // a pillar under the centre probe only
  Ground(Vec3(10, 0, 0), Vec3(4, 1, 4));
  Ground(Vec3(20, 0, 0), Vec3(4, 1, 4), 0);  // wide, but not on a floor layer
  Buildable* b = Bare(Vec3(0));
  struct Case {
    Vec3 pos;
    bool flat;
    bool valid_floor, flat_ground;
  };
  // Without the flat setting, one probe on a floor layer is enough for CheckValidFloor, and
  // CheckIfFlatGround passes even over nothing, as at x 30. With it, both need five hits, but
  // CheckIfFlatGround accepts ground on other layers: at x 20 it passes while CheckValidFloor
  // fails.
  const std::vector<Case> cases = {
      {Vec3(0), false, true, true},         {Vec3(0), true, false, false},
      {Vec3(10, 0, 0), true, true, true},   {Vec3(20, 0, 0), false, false, true},
      {Vec3(20, 0, 0), true, false, true},  {Vec3(30, 0, 0), false, false, true},
      {Vec3(30, 0, 0), true, false, false},
  };
  for (const Case& c : cases) {
    b->transform()->SetPosition(c.pos);
    b->build_flat_floor = c.flat;
    EXPECT_EQ(b->CheckValidFloor(), c.valid_floor) << "at x " << c.pos.x << (c.flat ? " flat" : "");
    EXPECT_EQ(b->CheckIfFlatGround(), c.flat_ground) << "at x " << c.pos.x << (c.flat ? " flat" : "");
  }
}

TEST_F(BuildableTest, TintsUseSeeThroughCopiesAndFinishingRestoresTheAuthoredColours) {
  Ground();
  PlayerCharacter* player = Builder(Vec3(-5, 0, -5));
  engine::Material* planks = engine::AssetDatabase::Main().Find<engine::Material>("planks");
  engine::Material* dots = engine::AssetDatabase::Main().Find<engine::Material>("dots");
  // Copied by value before the preview exists, so a later change to the shared material would show
  // up in the comparison.
  const Color authored = planks->color();
  Buildable* wall = Preview("wall", Vec3(0), player);
  ASSERT_NE(wall, nullptr);
  ASSERT_EQ(wall->materials.size(), 2u);
  ASSERT_NE(wall->materials[0], nullptr);
  EXPECT_EQ(wall->materials[1], nullptr) << "a slot without colour is never tinted";
  ExpectColor(wall->materials_color[0], authored);
  ExpectColor(wall->materials_color[1], Color::White());
  // A coloured slot gets two private copies, one opaque for the finished piece and one see-through
  // for the tints.
  EXPECT_FALSE(wall->materials[0]->IsTransparent());
  EXPECT_TRUE(wall->materials_transparent[0]->IsTransparent());

  engine::MeshRenderer* model = wall->renders.at(0);
  wall->SetBuildPosition(Vec3(0));
  StepFrames(1);
  // Tinting swaps the renderer to the see-through copy, while the slot without colour keeps the
  // shared material.
  EXPECT_EQ(model->materials[0], wall->materials_transparent[0]);
  EXPECT_EQ(model->materials[1], dots);
  ExpectColor(model->materials[0]->color(), Color{authored.r, authored.g, authored.b, 0.5f * authored.a});

  // The preview itself does not move; the check is repeated as frames run, so an obstacle arriving
  // later still turns it red.
  Obstacle("Rock", Vec3(0));
  StepFrames(1);
  ExpectColor(model->materials[0]->color(), Color{0.9f, 0, 0, 0.5f});

  wall->FinishBuild();
  // The finished piece wears its opaque copy, not the shared material it was created with.
  EXPECT_EQ(model->materials[0], wall->materials[0]);
  EXPECT_EQ(model->materials[1], dots);
  ExpectColor(model->materials[0]->color(), authored);
  ExpectColor(planks->color(), authored);  // the shared material is never touched

  // The same tint twice changes nothing.
  model->materials[0] = planks;
  // planks is put in by hand as a marker. White is already the tint in force after finishing, so
  // the call returns early; a renewed tint would have replaced the marker with the wall's own
  // copy.
  wall->SetModelColor(Color::White(), false);
  EXPECT_EQ(model->materials[0], planks);

  // Gone with the preview: the renderer is left its own materials.
  engine::Destroy(wall->gameObject());
  StepFrames(1);
}

TEST_F(BuildableTest, APreviewBlocksNothingAndFinishingMakesItSolidAndUsableAgain) {
  Ground();
  PlayerCharacter* player = Builder(Vec3(-5, 0, -5));
  Construction* wall = Construction::CreateBuildMode(Def("wall"), Vec3(1, 0, 1));
  ASSERT_NE(wall, nullptr);
  Buildable* b = wall->buildable;
  ASSERT_EQ(b->colliders.size(), 1u);
  EXPECT_FALSE(b->IsBuilding()) << "not placing until the player's crafting starts it";

  // Starting turns the collider into a trigger and switches off selection and destruction, which
  // FinishBuild must undo.
  b->StartBuild(player);
  EXPECT_TRUE(b->IsBuilding());
  EXPECT_FALSE(b->IsPositionSet());
  EXPECT_TRUE(b->colliders[0]->is_trigger());
  EXPECT_FALSE(wall->selectable->enabled());
  EXPECT_FALSE(wall->destruct->enabled());
  EXPECT_FALSE(wall->IsBuilt());
  // The ray starts at height 3 and ends at 0.2, short of the ground, so the wall is the one thing
  // it could hit. Triggers are ignored, hence no hit during the preview and a hit after finishing.
  EXPECT_FALSE(engine::Physics::Raycast(Vec3(1, 3, 1), engine::vec3::down, 2.8f, engine::kAllLayers,
                                        engine::QueryTriggers::Ignore));
  b->RotateManually(30.f);
  b->RotateManually(15.f);
  // Manual turns add up: 30 and 15 make 45.
  EXPECT_FLOAT_EQ(b->manual_rotate, 45.f);
  EXPECT_FLOAT_EQ(b->GetBuildRange(player), 2.f + player->interact_range);

  b->SetBuildPosition(Vec3(4, 0, 4));
  EXPECT_TRUE(b->IsPositionSet());
  b->FinishBuild();
  EXPECT_FALSE(b->IsBuilding());
  EXPECT_FALSE(b->colliders[0]->is_trigger());
  EXPECT_TRUE(wall->selectable->enabled());
  EXPECT_TRUE(wall->destruct->enabled());
  EXPECT_TRUE(wall->IsBuilt());
  EXPECT_FALSE(b->building_character);
  EXPECT_TRUE(engine::Physics::Raycast(Vec3(4, 3, 4), engine::vec3::down, 2.8f, engine::kAllLayers,
                                       engine::QueryTriggers::Ignore));
  EXPECT_NE(scene()->Find("sparkle"), nullptr) << "the build effect";

  // Once built, the placement calls do nothing.
  b->SetBuildPosition(Vec3(9, 0, 9));
  b->RotateManually(10.f);
  EXPECT_EQ(wall->transform()->position(), Vec3(4, 0, 4));
  EXPECT_FLOAT_EQ(b->manual_rotate, 45.f);
}

TEST_F(BuildableTest, WithAGamepadThePreviewStandsAheadAndMustBeInSight) {
  Ground();
  PlayerCharacter* player = Builder(Vec3(0));
  // Makes the build range 2.5 in total, the distance ahead that is expected below.
  player->interact_range = 0.5f;
  PlayerControls* controls = nullptr;
  Make("Controls", Vec3(0), [&](engine::GameObject* o) { controls = o->AddComponent<PlayerControls>(); });
  controls->gamepad_controls = true;
  Buildable* post = Preview("post", Vec3(0), player);
  ASSERT_NE(post, nullptr);
  post->build_obstacle_radius = 0.1f;
  StepFrames(1);
  // The preview keeps to the build range along the player's facing, and its height comes from the
  // floor, so y is expected to be 0.
  const Vec3 ahead = player->GetPosition() + player->transform()->forward() * 2.5f;
  EXPECT_NEAR(engine::Distance(post->transform()->position(), Vec3(ahead.x, 0, ahead.z)), 0.f, 1e-3f);
  EXPECT_TRUE(post->CheckIfAccessible());
  EXPECT_TRUE(post->CheckIfCanBuild());

  // With the player at the origin, half of the way ahead lies between the two, and the fence
  // blocks the line of sight without standing on the spot.
  Obstacle("Fence", ahead * 0.5f, Vec3(2, 3, 0.1f));  // between the player and the spot
  StepFrames(1);
  EXPECT_FALSE(post->CheckIfAccessible());
  EXPECT_FALSE(post->CheckIfCanBuild());

  // A chosen spot is no longer checked for sight; nor are pointer builds.
  post->SetBuildPosition(post->transform()->position());
  EXPECT_TRUE(post->CheckIfAccessible());
  // Cleared by hand so that the pointer case is tested by itself; a chosen spot would pass in any
  // case.
  post->position_set = false;
  controls->gamepad_controls = false;
  EXPECT_TRUE(post->CheckIfAccessible());

  // Without a building character a gamepad build is refused.
  controls->gamepad_controls = true;
  post->building_character = nullptr;
  EXPECT_FALSE(post->CheckIfAccessible());
}

TEST_F(BuildableTest, WithThePointerThePreviewFollowsItsFloorPointTurnedByHand) {
  Ground();
  PlayerCharacter* player = Builder(Vec3(-5, 0, -5));
  PlayerControlsMouse* mouse = nullptr;
  Make("Mouse", Vec3(0), [&](engine::GameObject* o) { mouse = o->AddComponent<PlayerControlsMouse>(); });
  mouse->SetEnabled(false);  // the floor point is set by hand below
  Buildable* post = Preview("post", Vec3(0), player);
  ASSERT_NE(post, nullptr);
  // Lies slightly below the ground on purpose: the preview must come up to height 0.
  mouse->floor_pos = Vec3(3, -0.2f, 4);
  post->RotateManually(90.f);
  StepFrames(1);
  EXPECT_NEAR(engine::Distance(post->transform()->position(), Vec3(3, 0, 4)), 0.f, 1e-4f);
  EXPECT_NEAR(engine::Angle(post->transform()->rotation(), engine::Euler(0, 90, 0)), 0.f, 0.01f);

  // Once the spot is chosen the pointer no longer moves it.
  post->SetBuildPosition(Vec3(1, 0, 1));
  mouse->floor_pos = Vec3(6, 0, 6);
  StepFrames(1);
  EXPECT_EQ(post->transform()->position(), Vec3(1, 0, 1));
}

TEST_F(BuildableTest, OnAPhoneThePreviewShowsOnlyOnceThePointerIsDownOrTheSpotChosen) {
  Ground();
  // Set before the preview is created, because on a phone the model is expected to be hidden from
  // the start.
  TheGame::SetMobile(true);
  PlayerCharacter* player = Builder(Vec3(-5, 0, -5));
  Buildable* wall = Preview("wall", Vec3(0), player);
  ASSERT_NE(wall, nullptr);
  engine::MeshRenderer* model = wall->renders.at(0);
  EXPECT_FALSE(model->enabled());
  StepFrames(2);
  EXPECT_FALSE(model->enabled()) << "no pointer is held";
  wall->SetBuildPosition(Vec3(1, 0, 1));
  EXPECT_TRUE(model->enabled());
  // Hidden again so that the last check proves FinishBuild shows the model by itself.
  wall->SetBuildVisible(false);
  wall->FinishBuild();
  EXPECT_TRUE(model->enabled());
}

TEST_F(BuildableTest, ABuiltObjectWhoseFloorGoesDiesAtItsNextSlowUpdateWithLoot) {
  engine::GameObject* ground = Ground();
  Construction* post = Construction::Create(Def("post"), Vec3(0));
  ASSERT_NE(post, nullptr);
  // The uid is copied and the object tracked through a Ref because post must not be used once the
  // object is destroyed.
  const std::string uid = post->GetUID();
  engine::Ref<engine::GameObject> obj(post->gameObject());
  // Longer than the limit of 32 frames below, so the slow update has run with the floor in place
  // and left the post alive.
  StepFrames(60);
  ASSERT_TRUE(obj);
  EXPECT_FALSE(post->IsDead());

  engine::Destroy(ground);
  StepFrames(1);
  // The next slow update is at most 0.52 s away.
  int frames = 0;
  // The Ref is tested first, since the object may already be gone. The cap of 40 lets a post that
  // does not die fail the check below instead of looping forever.
  while (obj && !obj->GetComponent<Destructible>()->IsDead() && frames < 40) {
    StepFrames(1);
    ++frames;
  }
  EXPECT_LE(frames, 32);
  // Death and removal are separate steps; one more frame lets the object go, and its saved record
  // must be gone too.
  StepFrames(1);
  EXPECT_FALSE(obj);
  EXPECT_EQ(Data().GetConstructed(uid), nullptr);
  // Fatal on purpose, since the next line reads the first item.
  ASSERT_EQ(Item::GetAll().size(), 1u) << "its loot";
  EXPECT_EQ(Item::GetAll()[0]->data->id, "wood");

  // Without auto_destroy it stays.
  Construction* wall = Construction::Create(Def("wall"), Vec3(5, 0, 5));
  // No ground is left by now, so the wall has no floor from the start, and 40 frames are enough
  // for a slow update to notice.
  engine::Ref<engine::GameObject> kept(wall->gameObject());
  StepFrames(40);
  EXPECT_TRUE(kept);
}

}  // namespace
