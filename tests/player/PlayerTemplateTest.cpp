// The shipped player, camera and joystick templates put together in a scene.

#include <gtest/gtest.h>

#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/input/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "data/AttributeData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "player/EquipAttach.h"
#include "player/EquipItem.h"
#include "player/JoystickMobile.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerCharacterAttribute.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterHeat.h"
#include "player/PlayerControlsMouse.h"
#include "player/Projectile.h"
#include "player/PlayerTestUtil.h"
#include "player/TheCamera.h"
#include "world/Destructible.h"
#include "world/Item.h"
#include "world/ItemProvider.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Puts the shipped templates into a scene and plays with them: walking, chopping a tree,
// gathering, shooting a bow and eating. SetUp loads the shipped content once the base fixture is
// up, and T looks a template up by name, so loading has to come before any lookup. Input goes the
// whole way from an injected key or a screen click through the controls to movement, combat and
// inventory. A test that clicks needs the camera template as well, since ScreenOf turns a world
// point into a screen position; the eating test has no clicks and leaves it out.
class PlayerTemplateTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    LoadShippedContent();
  }
  // Null for a name the content does not hold, which the first test relies on when it asserts its
  // templates before using them.
  const Template* T(const std::string& name) { return AssetDatabase::Main().Find<Template>(name); }
};

TEST_F(PlayerTemplateTest, ThePlayerWalksWhereTheCameraLooksAndClicksSendItToTheFloor) {
  Floor();
  ASSERT_TRUE(T("player") && T("player_camera") && T("joystick_mobile"));
  GameObject* avatar = T("player")->Instantiate(*scene(), {0, 0, 0}, Euler(0, 0, 0));
  T("player_camera")->Instantiate(*scene(), {0, 7, -8}, Euler(41, 0, 0));
  GameObject* joystick = T("joystick_mobile")->Instantiate(*scene());
  Frame();
  PlayerCharacter* p = avatar->GetComponent<PlayerCharacter>();
  ASSERT_TRUE(p && p->rigid && p->collide && p->Inventory() && p->Combat());
  EXPECT_EQ(PlayerCharacter::GetFirst(), p);
  EXPECT_EQ(p->Inventory()->equip_attachments.size(), 6u);
  EXPECT_NE(p->Inventory()->GetEquipAttachment(EquipSlot::Hand, EquipSide::Left),
            p->Inventory()->GetEquipAttachment(EquipSlot::Hand, EquipSide::Right));
  EXPECT_FALSE(joystick->GetComponentInChildren<JoystickMobile>(true)->enabled());  // desktop
  ASSERT_NE(TheCamera::Get(), nullptr);
  ASSERT_NE(PlayerControlsMouse::Get(), nullptr);

  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Seconds(1.f);
  Frame([] { Input::InjectKeyUp(KeyCode::W); });
  // Lets the player come to rest and the camera catch up, as after_keys serves as a fixed starting
  // point below.
  Seconds(0.5f);
  const Vec3 after_keys = avatar->transform()->position();
  EXPECT_GT(after_keys.z, 3.f);
  EXPECT_NEAR(after_keys.x, 0.f, 0.01f);
  EXPECT_NEAR(after_keys.y, 0.f, 0.02f);
  EXPECT_NEAR(Distance(TheCamera::Get()->GetTargetPos(), after_keys), 0.f, 0.1f);

  const Vec3 target = after_keys + Vec3(-3, 0, 2);
  Click(ScreenOf(target));
  // The target is 3.6 units off, so 3 s leave room to walk there and stop.
  Seconds(3.f);
  EXPECT_FALSE(p->IsAutoMove());
  // The interaction centre, 0.3 ahead, is what arrives.
  EXPECT_LT(Distance(p->GetInteractCenter(), target), 2.f * p->moving_threshold + 0.05f);
}

}  // namespace

namespace {

TEST_F(PlayerTemplateTest, ThePlayerChopsAShippedTreeWithTheAxeTakesItsWoodAndPicksBerries) {
  Floor();
  GameObject* avatar = T("player")->Instantiate(*scene(), {0, 0, 0}, Euler(0, 0, 0));
  T("player_camera")->Instantiate(*scene(), {0, 7, -8}, Euler(41, 0, 0));
  GameObject* tree = T("tree")->Instantiate(*scene(), {2, 0, 4}, Euler(0, 0, 0));
  GameObject* bush = T("berry_bush")->Instantiate(*scene(), {-3, 0, 2}, Euler(0, 0, 0));
  Frame();
  PlayerCharacter* p = avatar->GetComponent<PlayerCharacter>();
  InventoryData* main = p->GetInventoryData();
  ASSERT_NE(ItemData::Get("axe"), nullptr);

  // Bare-handed the tree is not attacked.
  Click(ScreenOf({2, 1, 4}));
  Seconds(3.f);
  EXPECT_EQ(tree->GetComponent<Destructible>()->hp, 60);

  // Slot 0, one piece, durability 100 and a unique id; EquipItem below names the item by that
  // slot.
  main->AddItemAt("axe", 0, 1, 100.f, "axe1");
  p->Inventory()->EquipItem(0);
  ASSERT_TRUE(p->GetEquipData()->HasEquippedItem(EquipSlot::Hand));
  // The equip data changes at once, checked above, while the model in the hand gets two frames to
  // appear.
  Frames(2);
  const EquipItem* axe_model = p->Inventory()->GetEquippedWeaponMesh();
  ASSERT_NE(axe_model, nullptr);  // shown in the right hand
  EXPECT_NEAR(Distance(axe_model->transform()->position(),
                       avatar->FindChild("Model/Rig/Hips/Torso/ArmRight/HandRight")->transform()->position()),
                       0.f, 1e-3f);
  // Both objects go when the tree is felled. Ref turns false then, where the plain pointer would
  // be left dangling.
  Ref<GameObject> tree_ref(tree);
  Ref<Destructible> tree_hp(tree->GetComponent<Destructible>());
  Click(ScreenOf({2, 1, 4}));
  Seconds(5.f);
  ASSERT_TRUE(tree_hp);
  EXPECT_LT(tree_hp->hp, 60);
  // Whole strokes of 8: three of them would leave 36 hp. As 60 is not a multiple of 8, seven
  // strokes leave 4 hp and the eighth fells the tree.
  EXPECT_EQ((60 - tree_hp->hp) % 8, 0);  // the shipped axe's damage
  // No new click: the player goes on striking the same tree until it is down.
  Seconds(20.f);
  EXPECT_FALSE(tree_ref) << "the tree should be felled";
  EXPECT_LT(p->GetEquipData()->GetEquippedItem(EquipSlot::Hand)->durability, 100.f);
  // The wood lies in the scene as items and is not in the inventory until the player picks it up.
  const std::vector<Item*> wood = Item::GetAllOf(ItemData::Get("wood"));
  ASSERT_FALSE(wood.empty());

  // Clicking a log walks there and takes it.
  const Vec3 at = wood.front()->transform()->position();
  Click(ScreenOf(at));
  Seconds(3.f);
  EXPECT_GE(main->CountItem("wood"), 1);

  // Using the bush picks a berry after a short action.
  bush->GetComponent<ItemProvider>()->nb_item = 2;
  Click(ScreenOf({-3, 0.5f, 2}));
  Seconds(4.f);
  // One berry gained here and one left of the two set above: the click made a single pick.
  EXPECT_EQ(main->CountItem("berry"), 1);
  EXPECT_EQ(bush->GetComponent<ItemProvider>()->nb_item, 1);
}

}  // namespace

namespace {

TEST_F(PlayerTemplateTest, TheShippedBowShootsTheShippedArrowForward) {
  Floor();
  GameObject* avatar = T("player")->Instantiate(*scene(), {0, 0, 0}, Euler(0, 0, 0));
  T("player_camera")->Instantiate(*scene(), {0, 7, -8}, Euler(41, 0, 0));
  Frame();
  PlayerCharacter* p = avatar->GetComponent<PlayerCharacter>();
  // With this setting the attack key shoots with no target: the scene holds nothing to aim at.
  p->Combat()->attack_type = PlayerAttackBehavior::ClickToHit;
  InventoryData* main = p->GetInventoryData();
  main->AddItemAt("bow", 0, 1, 80.f, "bow1");
  main->AddItemAt("arrow", 1, 5, 0.f, "");
  p->Inventory()->EquipItem(0);
  Frame([] { Input::InjectKeyDown(KeyCode::LeftShift); });
  Seconds(0.8f);
  EXPECT_EQ(main->CountItem("arrow"), 4);
  std::vector<Projectile*> arrows = scene()->FindObjectsOfType<Projectile>();
  // One arrow in flight matches the one gone from the inventory; the assert also guards arrows[0]
  // below.
  ASSERT_EQ(arrows.size(), 1u);
  Seconds(0.5f);
  EXPECT_GT(arrows[0]->transform()->position().z, 4.f);  // flying where the player faces
  Seconds(4.f);
  // Searches the scene again, as the pointers in arrows are stale once the arrow is gone.
  EXPECT_TRUE(scene()->FindObjectsOfType<Projectile>().empty());  // gone after its duration
}

TEST_F(PlayerTemplateTest, TheShippedPlayerHasItsVitalsAndBerriesFeedIt) {
  Floor();
  GameObject* avatar = T("player")->Instantiate(*scene(), {0, 0, 0}, Euler(0, 0, 0));
  Frame();
  PlayerCharacter* p = avatar->GetComponent<PlayerCharacter>();
  auto* attr = avatar->GetComponent<PlayerCharacterAttribute>();
  ASSERT_TRUE(attr && avatar->GetComponent<PlayerCharacterHeat>());
  EXPECT_EQ(p->Attributes(), attr);
  for (AttributeType type : {AttributeType::Health, AttributeType::Hunger, AttributeType::Thirst,
                             AttributeType::Happiness, AttributeType::Heat}) {
    ASSERT_TRUE(attr->HasAttribute(type)) << static_cast<int>(type);
    // One frame has already run, and the tolerance covers what the attributes drifted in it.
    EXPECT_NEAR(attr->GetAttributeValue(type), attr->GetAttribute(type)->start_value, 0.01f);
  }
  // Hunger and thirst run down and hurt when empty; the rest does not starve the player.
  EXPECT_LT(attr->GetAttribute(AttributeType::Hunger)->value_per_hour, 0.f);
  EXPECT_LT(attr->GetAttribute(AttributeType::Hunger)->deplete_hp_loss, 0.f);
  EXPECT_LT(attr->GetAttribute(AttributeType::Thirst)->deplete_hp_loss, 0.f);

  const ItemData* berry = ItemData::Get("berry");
  ASSERT_NE(berry, nullptr);
  // Low values leave room for the whole gain, so the sums below come out exact.
  attr->SetAttribute(AttributeType::Hunger, 10.f);
  attr->SetAttribute(AttributeType::Thirst, 10.f);
  p->GetInventoryData()->AddItemAt(berry->id, 0, 2, berry->durability, "berry1");
  // No frame runs between setting the values and reading them, so no hourly loss mixes into the
  // result.
  p->Inventory()->EatItem(0);
  EXPECT_FLOAT_EQ(attr->GetAttributeValue(AttributeType::Hunger), 10.f + berry->eat_hunger);
  EXPECT_FLOAT_EQ(attr->GetAttributeValue(AttributeType::Thirst), 10.f + berry->eat_thirst);
  EXPECT_GT(berry->eat_hunger, 0);
  // Its speed bonus counts while it lasts.
  EXPECT_GT(attr->GetBonusEffectTotal(BonusType::SpeedBoost), 0.f);
}

}  // namespace
