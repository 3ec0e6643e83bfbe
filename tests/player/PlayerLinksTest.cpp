// The seams later features plug into: sibling components found through
// their links (attributes, crafting, jump, swim, climb, ride), what the
// player asks of the interface, and the registry of player characters.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/TheGame.h"
#include "data/InventoryData.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerControls.h"
#include "player/PlayerLinks.h"
#include "player/PlayerTestUtil.h"
#include "ui/ItemSlot.h"
#include "ui/ItemSlotPanel.h"
#include "ui/PlayerUI.h"
#include "ui/TheUI.h"
#include "ui/UISlotPanel.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Checks how a player character works with its sibling components, the interface and the
// registries. The fakes implement the link interfaces over public fields: a test sets the answers
// a fake will give, drives frames, keys or clicks, and then reads what the character called on it.
// WithLink adds a fake to the player's own object while that is being built, so the character can
// find it as a sibling. Tests that click set up a camera first, because ScreenOf turns a world
// point into a screen position.
class FakeAttributes : public Component, public PlayerAttributeLink {
 public:
  std::map<BonusType, float> bonus;
  float speed_mult = 1.f;
  std::map<AttributeType, float> added;
  // A type without an entry counts as no bonus; find is used because indexing the map would insert
  // one, which a const method cannot do.
  float GetBonusEffectTotal(BonusType type) const override {
    auto it = bonus.find(type);
    return it == bonus.end() ? 0.f : it->second;
  }
  // A multiplier of 0 comes out as 0.01, so a boosted speed of 6 drops to 0.06 and not to a
  // standstill.
  float GetSpeedMult() const override { return std::max(speed_mult, 0.01f); }
  float GetAttackMult() const override { return 1.f; }
  void AddAttribute(AttributeType type, float value) override { added[type] += value; }
};

// Models the build flow: a preview exists while build_mode is set, and clicked means its spot is
// confirmed. Starting a build clears neither flag, so the mode lasts until CancelCrafting or the
// test changes it.
class FakeCraft : public Component, public PlayerCraftLink {
 public:
  bool build_mode = false, clicked = false, can_build = false;
  float range = 1.f;
  std::vector<Vec3> tried;
  std::vector<Vec3> started;
  int cancels = 0;
  bool IsBuildMode() const override { return build_mode; }
  bool ClickedBuild() const override { return clicked; }
  bool CanBuild() const override { return can_build; }
  // Constantly false, so the walking test cannot pass on the strength of this answer.
  bool IsInBuildRange() const override { return false; }
  bool HasCurrentBuildable() const override { return build_mode; }
  float GetBuildRange() const override { return range; }
  // Records where the character stands, while the overload records the spot it is given. Both
  // share one list, so its size counts builds of either kind.
  void StartCraftBuilding() override { started.push_back(transform()->position()); }
  void StartCraftBuilding(const Vec3& pos) override { started.push_back(pos); }
  // Confirms the spot and sends the character walking to it. Until clicked is cleared further
  // calls are ignored, so tried grows once per confirmed spot.
  void TryBuildAt(const Vec3& pos) override {
    if (!build_mode || clicked) return;  // no preview, or a spot already confirmed
    tried.push_back(pos);
    clicked = true;
    GetComponent<PlayerCharacter>()->MoveTo(pos);
  }
  // Clearing both flags means that a TryBuildAt later in the same click finds no preview and
  // records nothing.
  void CancelCrafting() override {
    ++cancels;
    build_mode = clicked = false;
  }
  GameObject* CraftConstruction(ConstructionData*, bool) override { return nullptr; }
  GameObject* CraftPlant(PlantData*, int, bool) override { return nullptr; }
  GameObject* CraftCharacter(CharacterData*, bool) override { return nullptr; }
  AudioClip* GetBuildAudio(GameObject*) const override { return nullptr; }
};

// One component serves two links, so a single AddComponent gives the player both jumping and
// swimming.
class FakeJumpSwim : public Component, public PlayerJumpLink, public PlayerSwimLink {
 public:
  float jump_timer = 0.f;
  bool swimming = false;
  int jumps = 0;
  bool IsJumping() const override { return jump_timer > 0.f; }
  void Jump() override {
    ++jumps;
    // IsJumping holds for 0.2 s while Update counts down. The timer then runs on below zero, which
    // still reads as not jumping.
    jump_timer = 0.2f;
    GetComponent<PlayerCharacter>()->SetFallVect(Vec3(0, 10, 0));
  }
  bool IsSwimming() const override { return swimming; }
  float GetSwimSpeed() const override { return 1.f; }
  void Update() override { jump_timer -= Time::delta_time; }
};

class PlayerLinksTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    Floor();
  }
  template <class T>
  T* WithLink(PlayerCharacter*& p) {
    T* link = nullptr;
    p = Player({0, 0, 0}, 0, [&](GameObject* go) { link = go->AddComponent<T>(); });
    return link;
  }
};

TEST_F(PlayerLinksTest, WithoutSiblingsTheCharacterAnswersAsAbsent) {
  PlayerCharacter* p = Player({0, 0, 0});
  EXPECT_EQ(p->Attributes(), nullptr);
  EXPECT_EQ(p->Crafting(), nullptr);
  EXPECT_FALSE(p->IsJumping() || p->IsSwimming() || p->IsClimbing() || p->IsRiding() || p->IsDead());
  EXPECT_EQ(p->GetMoveSpeed(), 4.f);
  // The jump key does nothing without a jump component.
  Frame();
  Frame([] { Input::InjectKeyDown(KeyCode::LeftControl); });
  Frames(3);
  EXPECT_NEAR(p->transform()->position().y, 0.f, 0.02f);
}

TEST_F(PlayerLinksTest, AttributesScaleTheSpeedWithAFloorOfOnePercent) {
  PlayerCharacter* p = nullptr;
  FakeAttributes* attr = WithLink<FakeAttributes>(p);
  EXPECT_EQ(p->Attributes(), attr);
  attr->bonus[BonusType::SpeedBoost] = 0.5f;
  attr->speed_mult = 0.5f;
  // The boost is added to 1 before multiplying: 1.5 * 4 * 0.5 = 3.
  EXPECT_FLOAT_EQ(p->GetMoveSpeed(), 1.5f * 4.f * 0.5f);
  attr->speed_mult = 0.f;
  EXPECT_FLOAT_EQ(p->GetMoveSpeed(), 1.5f * 4.f * 0.01f);
}

TEST_F(PlayerLinksTest, JumpKeyAndSwimmingGoThroughTheirComponents) {
  PlayerCharacter* p = nullptr;
  FakeJumpSwim* js = WithLink<FakeJumpSwim>(p);
  Frame();
  Frame([] { Input::InjectKeyDown(KeyCode::LeftControl); });
  EXPECT_EQ(js->jumps, 1);
  Frames(10);  // 0.2 s of a rising fall vector (the velocity blends toward it), then gravity
  // A full 10 units per second would give 2 units in 0.2 s; the blending takes some of that away,
  // so the test asks only for more than 1.
  EXPECT_GT(p->transform()->position().y, 1.f);
  Seconds(1.5f);
  EXPECT_NEAR(p->transform()->position().y, 0.f, 0.05f);
  js->swimming = true;
  // The swim speed replaces the walking speed of 4; scaling by it would have left 4.
  EXPECT_EQ(p->GetMoveSpeed(), 1.f);
}

TEST_F(PlayerLinksTest, FloorClicksInBuildModePlaceAndASecondClickAbandons) {
  CameraRig({0, 10, -10}, {0, 0, 0});
  PlayerCharacter* p = nullptr;
  FakeCraft* craft = WithLink<FakeCraft>(p);
  Frame();
  craft->build_mode = true;
  Click(ScreenOf({3, 0, 3}));
  ASSERT_EQ(craft->tried.size(), 1u);
  // The point went to the screen and back to the floor, hence a tolerance instead of equality.
  EXPECT_NEAR(Distance(craft->tried[0], {3, 0, 3}), 0.f, 0.02f);
  EXPECT_TRUE(p->IsAutoMove());
  // Walking there: building starts once within the preview's reach.
  Seconds(2.f);
  // The spot is about 4.24 units away and the range is 1, so at 4 units per second the walk takes
  // roughly 0.8 s of the 2 s. A size of exactly 1 also shows that later frames do not start the
  // build again, although the fake still reports a confirmed spot.
  ASSERT_EQ(craft->started.size(), 1u);
  EXPECT_NEAR(Distance(craft->started[0], {3, 0, 3}), 0.f, 0.02f);
  EXPECT_LT(Distance(p->transform()->position(), {3, 0, 3}), craft->range + 0.05f);

  // A second click while walking to a confirmed spot abandons the construction.
  craft->clicked = true;
  Click(ScreenOf({-3, 0, 2}));
  EXPECT_EQ(craft->cancels, 1);
  EXPECT_EQ(craft->tried.size(), 1u);  // the preview is gone: nothing to place
  // The build key places the preview where it stands once it can.
  craft->build_mode = true;
  // The cancel has cleared clicked, so this time the key starts the build without a confirmed
  // spot.
  craft->can_build = true;
  Frame([] { Input::InjectKeyDown(KeyCode::Space); });
  EXPECT_EQ(craft->started.size(), 2u);
}

TEST_F(PlayerLinksTest, AFloorClickCarriesTheHUDsSelectedSlotToDropOnArrival) {
  CameraRig({0, 10, -10}, {0, 0, 0});
  PlayerCharacter* p = Player({0, 0, 0});
  Frame();
  InventoryData* main = p->GetInventoryData();
  AddItem("stone");
  main->AddItemAt("stone", 4, 1, 0.f, "");
  // The interface: TheUI with a game-over panel, and this player's HUD with
  // an item bar over the main inventory.
  scene()->BeginBuild();
  GameObject* ui_object = scene()->CreateObject("UI");
  auto* ui = ui_object->AddComponent<TheUI>();
  auto* game_over = scene()->CreateObject("GameOver", ui_object)->AddComponent<UISlotPanel>();
  ui->game_over_panel = game_over;
  GameObject* hud = scene()->CreateObject("HUD", ui_object);
  hud->AddComponent<PlayerUI>();
  GameObject* bar_object = scene()->CreateObject("Bar", hud);
  auto* bar = bar_object->AddComponent<ItemSlotPanel>();
  for (int i = 0; i < 8; ++i)
    bar->slots.emplace_back(scene()->CreateObject("Slot" + std::to_string(i), bar_object)->AddComponent<ItemSlot>());
  scene()->EndBuild();
  // The bar is tied to the main inventory by uid, and its 8 slots cover indices 0 to 7, which
  // includes the stone in slot 4.
  bar->SetInventory(InventoryType::Inventory, main->uid, 8);
  bar->Show(true);
  Frames(6);  // it refreshes every 0.1 s
  bar->selected_slot = 4;
  Click(ScreenOf({2, 0, 2}));
  // Read right after the click, while the character is still on its way: the slot and its
  // inventory must be remembered until it arrives.
  EXPECT_EQ(p->auto_move_drop, 4);
  EXPECT_EQ(p->GetAutoDropInventory(), main);
  // A full-screen panel takes the controls away.
  EXPECT_TRUE(p->IsControlsEnabled());
  game_over->Show(true);
  // No frame runs after Show, so the controls have to go off at once.
  EXPECT_FALSE(p->IsControlsEnabled());
}

TEST_F(PlayerLinksTest, TheRegistryKeepsTheLowestIdFirstAndRegistrationOrderAndReportsNegativeIds) {
  LogCapture log;
  PlayerCharacter* a = Player({0, 0, 0}, 2);
  PlayerCharacter* b = Player({5, 0, 0}, 1);
  PlayerCharacter* c = Player({10, 0, 0}, -1);
  Frame();
  // The lowest id wins even when negative: -1 comes before 1 and 2, although c was created last.
  EXPECT_EQ(PlayerCharacter::GetFirst(), c);
  EXPECT_EQ(PlayerCharacter::Get(1), b);
  EXPECT_EQ(PlayerCharacter::Get(7), nullptr);
  EXPECT_EQ(PlayerCharacter::GetAll().size(), 3u);
  EXPECT_EQ(PlayerCharacter::GetNearest({4, 0, 0}), b);
  // The nearest player, b, stands exactly 1 unit away, so a distance equal to the range is already
  // out.
  EXPECT_EQ(PlayerCharacter::GetNearest({4, 0, 0}, 1.f), nullptr);
  EXPECT_EQ(PlayerCharacter::GetNearest({2.5f, 0, 0}), a);  // a tie keeps the earlier one
  EXPECT_EQ(log.Count("Player ID should be 0 or more: -1 is reserved to indicate neutral (no player)"), 1);
  // The first registered leaving keeps the others in order; Get finds the
  // first registered of an id.
  PlayerCharacter* d = Player({20, 0, 0}, 1);
  Destroy(a->gameObject());
  Frame();
  // Moving the last entry into the gap would give d, b, c. Order matters because ties in
  // GetNearest and shared ids in Get go to the earlier entry.
  EXPECT_EQ(PlayerCharacter::GetAll(), (std::vector<PlayerCharacter*>{b, c, d}));
  EXPECT_EQ(GamePlayer::GetAll(), (std::vector<GamePlayer*>{b, c, d}));
  EXPECT_EQ(PlayerCharacter::Get(1), b);
  std::vector<PlayerControls*> controls;
  for (PlayerCharacter* p : {b, c, d}) controls.push_back(p->GetComponent<PlayerControls>());
  EXPECT_EQ(PlayerControls::GetAll(), controls);
  // Both b and d have id 1, and b registered first. GetFirst goes by the id instead and so finds
  // the controls of c.
  EXPECT_EQ(PlayerControls::Get(1), controls[0]);
  EXPECT_EQ(PlayerControls::GetFirst(), controls[1]);
}

}  // namespace
