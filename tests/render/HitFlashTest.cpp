// A hit makes every mesh of a creature draw with the flash material for a
// moment; then its own materials come back, even from a flash cut short.

#include <gtest/gtest.h>

#include "data/CharacterData.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "render/HitFlash.h"
#include "world/Destructible.h"
#include "world/Selectable.h"
#include "world/WorldTest.h"

using namespace Kestrin;
using engine::Vec3;

namespace {

// The renderers hold plain pointers to these materials, and the tests compare addresses, so one
// member stands for one material throughout.
class HitFlashTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    OpenScene();
  }
  engine::Material fur, eyes, white{"unlit"};
};

TEST_F(HitFlashTest, AHitFlashesEveryMeshThenTheMaterialsComeBack) {
  HitFlash* flash = nullptr;
  engine::MeshRenderer *body = nullptr, *head = nullptr;
  engine::GameObject* boar = Make("boar", Vec3(0), [&](engine::GameObject* o) {
    o->AddComponent<Selectable>();
    o->AddComponent<Destructible>()->hp = 50;
    body = o->AddComponent<engine::MeshRenderer>();
    body->SetSharedMaterial(&fur);
    // The head sits on a child object, so the flash has to reach renderers below its own object as
    // well.
    head = scene()->CreateObject("Head", o)->AddComponent<engine::MeshRenderer>();
    head->materials = {&fur, &eyes};
    flash = o->AddComponent<HitFlash>();
    flash->flash_material = &white;
    flash->duration = 0.1f;
  });
  StepFrames(1);
  boar->GetComponent<Destructible>()->TakeDamage(5);
  EXPECT_TRUE(flash->IsFlashing());
  EXPECT_EQ(body->materials, std::vector<engine::Material*>{&white});
  // Every slot is replaced and the slot count is kept, so a mesh with two materials gets the flash
  // material twice.
  EXPECT_EQ(head->materials, (std::vector<engine::Material*>{&white, &white}));
  StepFrames(3);
  boar->GetComponent<Destructible>()->TakeDamage(5);  // again before it ends: it starts over
  // Seven frames after the first hit but only four after the second, so the flash is timed from
  // the later one.
  StepFrames(4);
  EXPECT_TRUE(flash->IsFlashing());
  StepFrames(4);
  EXPECT_FALSE(flash->IsFlashing());
  // The second hit came while the flash material was on. Had it been saved as the original then,
  // white would come back here instead of fur.
  EXPECT_EQ(body->materials, std::vector<engine::Material*>{&fur});
  EXPECT_EQ(head->materials, (std::vector<engine::Material*>{&fur, &eyes}));

  // Switched off mid-flash, it puts the materials back at once.
  boar->GetComponent<Destructible>()->TakeDamage(5);
  // No frame is stepped before the check, so the materials must be restored within SetActive
  // itself.
  boar->SetActive(false);
  EXPECT_EQ(head->materials, (std::vector<engine::Material*>{&fur, &eyes}));
}

// Every shipped animal flashes all over when it is hit.
class ShippedHitFlashTest : public test::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    LoadShippedContent();
    OpenScene();
  }
};

TEST_F(ShippedHitFlashTest, EveryAnimalFlashesWhenHit) {
  const engine::Material* flash = engine::AssetDatabase::Main().Find<engine::Material>("fx_hit_flash");
  ASSERT_NE(flash, nullptr);
  // Without any animals the loop below would pass without checking anything; the renderer check
  // inside it guards the same way.
  ASSERT_FALSE(CharacterData::GetAll().empty());
  for (CharacterData* data : CharacterData::GetAll()) {
    SCOPED_TRACE(data->id);
    engine::GameObject* obj = engine::Instantiate(data->character_template, Vec3(0), engine::QuatIdentity());
    StepFrames(1);
    obj->GetComponent<Destructible>()->TakeDamage(1);
    std::vector<engine::MeshRenderer*> renderers = obj->GetComponentsInChildren<engine::MeshRenderer>();
    ASSERT_FALSE(renderers.empty());
    for (const engine::MeshRenderer* r : renderers)
      for (const engine::Material* m : r->materials) EXPECT_EQ(m, flash) << r->gameObject()->name;
    // All animals spawn at the origin, so each is destroyed and a frame stepped before the next
    // one appears.
    engine::Destroy(obj);
    StepFrames(1);
  }
}

}  // namespace
