// The footprint under a build preview: shown only while placing, green on
// a free spot and red on a blocked one, gone once built; Buildable leaves
// its colour alone.

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "render/BuildPreviewFX.h"
#include "world/Buildable.h"
#include "world/ConstructionTestUtil.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

class BuildPreviewFXTest : public test::ConstructionTest {
 protected:
  engine::Mesh disc{"disc"};
  engine::Material look{"unlit"};
};

TEST_F(BuildPreviewFXTest, TheFootprintIsGreenWhereItMayGoRedWhereNotAndGoneWhenBuilt) {
  Ground();
  PlayerCharacter* player = Builder(Vec3(0));
  Obstacle("Rock", Vec3(3, 0, 0));
  Buildable* wall = Preview("wall", Vec3(0), player);
  ASSERT_NE(wall, nullptr);
  wall->obstacle_layer = 1 | (1 << 9);
  auto* fx = wall->gameObject()->AddComponent<BuildPreviewFX>();
  fx->mesh = &disc;
  fx->material = &look;
  StepFrames(2);
  ASSERT_TRUE(fx->IsShown());
  engine::GameObject* footprint = wall->gameObject()->FindChild("Footprint");
  ASSERT_NE(footprint, nullptr);
  auto* r = footprint->GetComponent<engine::MeshRenderer>();
  EXPECT_TRUE(fx->IsShownValid());
  EXPECT_EQ(r->GetSharedMaterial()->color(), fx->valid_color);
  EXPECT_NE(r->GetSharedMaterial(), &look);  // its own copy: the shared one stays white

  wall->SetBuildPosition(Vec3(3, 0, 0));
  StepFrames(2);
  EXPECT_FALSE(fx->IsShownValid());
  EXPECT_EQ(r->GetSharedMaterial()->color(), fx->invalid_color);

  wall->SetBuildPosition(Vec3(0));
  StepFrames(2);
  wall->FinishBuild();
  StepFrames(1);
  EXPECT_FALSE(fx->IsShown());
  EXPECT_EQ(look.color(), engine::Color::White());
}

}  // namespace
