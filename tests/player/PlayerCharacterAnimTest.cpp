// The shipped player's animation: its state fed into the model's animator
// (movement, modes, actions, attacks, hits, death), the pause, the names
// actions take from it, and the sounds its clips mark.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/TheGame.h"
#include "creatures/AnimalRide.h"
#include "data/ConstructionData.h"
#include "data/InventoryData.h"
#include "data/ItemData.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/Template.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAnim.h"
#include "player/PlayerCharacterCombat.h"
#include "player/PlayerCharacterCraft.h"
#include "player/PlayerCharacterInventory.h"
#include "player/PlayerCharacterClimb.h"
#include "player/PlayerCharacterRide.h"
#include "player/PlayerLinks.h"
#include "player/PlayerTestUtil.h"
#include "render/TheAudio.h"
#include "world/Item.h"
#include "world/ItemProvider.h"
#include "world/Ladder.h"
#include "world/Selectable.h"
#include "world/actions/ActionSleep.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Puts the shipped player into a scene with a floor, clock, audio and camera, drives it by keys,
// component calls or direct field writes, and reads the outcome from the model's Animator and the
// audio channels. State passes from the character through PlayerCharacterAnim into the Animator,
// so checks mostly follow after some frames. Layer 0 shows standing, walking, the lasting modes
// and death, while layer 1 is the action layer and rests in Empty. SetUp must load the content
// before it can look up a template.
class PlayerCharacterAnimTest : public test::PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    LoadShippedContent();
    Floor();
    game = scene()->CreateObject("Game")->AddComponent<TheGame>();
    T("audio_manager")->Instantiate(*scene());
    avatar = T("player")->Instantiate(*scene(), {0, 0, 0}, QuatIdentity());
    T("player_camera")->Instantiate(*scene(), {0, 7, -8}, Euler(41, 0, 0));
    Frame();
    p = avatar->GetComponent<PlayerCharacter>();
    anim = avatar->GetComponent<PlayerCharacterAnim>();
    // A fatal failure in SetUp makes gtest skip the test body, so the tests use these pointers
    // without checking them.
    ASSERT_TRUE(p && anim);
    animator = anim->animator.get();
    ASSERT_NE(animator, nullptr);
  }
  const Template* T(const std::string& name) {
    const Template* t = AssetDatabase::Main().Find<Template>(name);
    EXPECT_NE(t, nullptr) << name;
    return t;
  }
  // The states either layer passes through while `seconds` go by.
  std::set<std::string> StatesDuring(float seconds) {
    std::set<std::string> seen;
    // Adding 0.5 rounds to the nearest frame, so 3.5 s gives 175 frames even if the division lands
    // just below. Sampling follows a frame, so a state that comes and goes within one is missed.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) {
      Frame();
      seen.insert(animator->GetCurrentStateName(0));
      seen.insert(animator->GetCurrentStateName(1));
    }
    return seen;
  }
  // The clip last played on a channel of TheAudio.
  AudioClip* LastSound(const std::string& channel) const {
    // No audio manager, no such channel and a channel without a clip all give null, which the
    // tests read as nothing played.
    AudioSource* source = TheAudio::Get() ? TheAudio::Get()->GetChannel(channel) : nullptr;
    return source ? source->clip : nullptr;
  }

  TheGame* game = nullptr;
  GameObject* avatar = nullptr;
  PlayerCharacter* p = nullptr;
  PlayerCharacterAnim* anim = nullptr;
  Animator* animator = nullptr;
};

TEST_F(PlayerCharacterAnimTest, TheModelWalksWhileTheKeysMoveThePlayerWithFootstepsAndStandsWhenReleased) {
  EXPECT_EQ(animator->gameObject(), avatar->FindChild("Model"));
  EXPECT_EQ(p->Animation(), anim);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  EXPECT_EQ(LastSound("footstep"), nullptr);

  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Seconds(1.f);
  EXPECT_TRUE(animator->GetBool("Move"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Move");
  EXPECT_NEAR(animator->GetFloat("MoveZ"), 1.f, 0.02f) << "full speed straight ahead";
  EXPECT_NEAR(animator->GetFloat("MoveX"), 0.f, 0.02f);
  EXPECT_EQ(LastSound("footstep"), AssetDatabase::Main().Find<AudioClip>("sfx_footstep"));

  Frame([] { Input::InjectKeyUp(KeyCode::W); });
  Seconds(0.5f);
  EXPECT_FALSE(animator->GetBool("Move"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST_F(PlayerCharacterAnimTest, TheMovementIsMeasuredFromTheWayTheCharacterFaces) {
  struct Case {
    const char* what;
    Vec3 facing, velocity;
    float side, forward;
  };
  const float speed = p->GetMoveSpeed();
  // Velocity is split along the facing and to its right, then divided by the move speed, so speed
  // / 2 backwards gives -0.5. When facing +x the right side is -z, which makes a velocity along +z
  // read as -1 sideways. Height is ignored, and a zero facing must yield zeros.
  const Case cases[] = {
      {"ahead at full speed", {0, 0, 1}, {0, 0, speed}, 0.f, 1.f},
      {"to the right", {0, 0, 1}, {speed, 0, 0}, 1.f, 0.f},
      {"back at half speed", {0, 0, 1}, {0, 0, -speed / 2}, 0.f, -0.5f},
      {"ahead while facing right is to the left", {1, 0, 0}, {0, 0, speed}, -1.f, 0.f},
      {"falling is not moving", {0, 0, 1}, {0, -speed, 0}, 0.f, 0.f},
      {"no facing", {0, 0, 0}, {speed, 0, 0}, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    // Fields are written and Update is called directly, with no frame between, so the character's
    // own movement cannot overwrite them before they are measured.
    p->facing = c.facing;
    p->move = c.velocity;
    anim->Update();
    EXPECT_NEAR(animator->GetFloat("MoveX"), c.side, 1e-4f) << c.what;
    EXPECT_NEAR(animator->GetFloat("MoveZ"), c.forward, 1e-4f) << c.what;
  }
}

TEST_F(PlayerCharacterAnimTest, ActionsAttacksAndHitsPlayTheirAnimationsAndDeathEndsAll) {
  InventoryData* main = p->GetInventoryData();
  auto face = [&] { return p->GetPosition() + Vec3(0, 0, 1); };
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> states;
  };
  // The rows share one player and run in order: the bare-handed swing has to come before the bow
  // is equipped, and death has to be last.
  const Case cases[] = {
      {"taking from the ground",
       [&] { p->Inventory()->TakeItem(Item::Create(ItemData::Get("wood"), p->GetPosition() + Vec3(0.5f, 0, 0), 1)); },
       {"Take"}},
      {"picking from a bush",
       [&] {
         GameObject* bush = T("berry_bush")->Instantiate(*scene(), p->GetPosition() + Vec3(-1.2f, 0, 0), QuatIdentity());
         Frame();
         bush->GetComponent<ItemProvider>()->nb_item = 1;
         bush->GetComponent<Selectable>()->Use(p, bush->transform()->position());
       },
       {"Take"}},
      {"building, crafting meanwhile",
       [&] {
         p->Crafting()->CraftConstructionBuildMode(ConstructionData::Get("campfire"), false);
         Seconds(0.6f);
         // StatesDuring starts once act returns, so the 0.6 s before this call are not sampled;
         // Craft and Build must both show up after it.
         p->Crafting()->StartCraftBuilding(p->GetPosition() + Vec3(2, 0, 0));
       },
       {"Craft", "Build"}},
      {"an action that digs", [&] { p->TriggerAnim(PlayerCharacterAnim::NameOf(p, &PlayerCharacterAnim::dig_anim), face()); },
       {"Dig"}},
      {"an action that waters",
       [&] { p->TriggerAnim(PlayerCharacterAnim::NameOf(p, &PlayerCharacterAnim::water_anim), face()); }, {"Water"}},
      {"an action that uses", [&] { p->TriggerAnim(PlayerCharacterAnim::NameOf(p, &PlayerCharacterAnim::use_anim), face()); },
       {"Use"}},
      {"a bare-handed swing", [&] { p->Combat()->DoAttackNoTarget(); }, {"Attack"}},
      {"a shot with the bow's own animation",
       [&] {
         main->AddItemAt("bow", 10, 1, 80.f, "bow1");
         p->Inventory()->EquipItem(10);
         Frame();
         p->Combat()->DoAttackNoTarget();
       },
       {"Shoot"}},
      {"a hit taken", [&] { p->Combat()->TakeDamage(5); }, {"Damaged"}},
      {"death", [&] { p->Combat()->Kill(); }, {"Dead"}},
  };
  LogCapture log;
  for (const Case& c : cases) {
    c.act();
    // The 175 frames must cover an action from start to finish, since layer 1 has to be back in
    // Empty when they end.
    const std::set<std::string> seen = StatesDuring(3.5f);
    for (const std::string& state : c.states) EXPECT_TRUE(seen.count(state)) << c.what << ": " << state;
    EXPECT_EQ(animator->GetCurrentStateName(1), "Empty") << c.what << ": the action layer lets go at the end";
  }
  EXPECT_EQ(animator->GetCurrentStateName(0), "Dead");
  EXPECT_FLOAT_EQ(animator->GetFloat("AttackSpeed"), p->Combat()->GetAttackAnimSpeed());
  // gtest evaluates the streamed message only when the check fails, so front() is reached only if
  // the list holds a warning.
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty()) << log.Texts(LogLevel::Warning).front();
}

TEST_F(PlayerCharacterAnimTest, TheModesShowFromTheCharacterAndItsSiblings) {
  // Water to wade into, a ladder and a horse beside the player.
  GameObject* ladder_obj = scene()->CreateObject("Ladder");
  ladder_obj->transform()->SetPosition({0, 0, 1});
  ladder_obj->AddComponent<Selectable>();
  Ladder* ladder = ladder_obj->AddComponent<Ladder>();
  // As a trigger the box does not block the player; centred at 1.5, it spans heights 0 to 3.
  auto* rails = ladder_obj->AddComponent<BoxCollider>();
  rails->SetTrigger(true);
  rails->SetSize({0.8f, 3.f, 0.1f});
  rails->SetCenter({0, 1.5f, 0});
  AnimalRide* horse = T("horse")->Instantiate(*scene(), {3, 0, 0}, QuatIdentity())->GetComponent<AnimalRide>();
  ASSERT_NE(horse, nullptr);
  GameObject* water = nullptr;
  Seconds(0.6f);  // the climber's guard after the scene starts
  // Declared outside the table because the sleeping row passes its address to the player; that
  // row's off call ends the sleep while bed still exists.
  ActionSleep bed;
  struct Case {
    const char* what;
    std::function<void(bool)> set;
    const char* state;
  };
  const Case cases[] = {
      {"sleeping", [&](bool on) { on ? p->Sleep(&bed, 1.f) : p->StopSleep(); }, "Sleep"},
      {"fishing", [&](bool on) { p->is_fishing = on; }, "Fish"},
      {"swimming",
       [&](bool on) {
         // The slab is 0.06 high and centred 0.03 above the player's position, so its underside is
         // level with it. Capturing water by reference lets the off call destroy the box the on
         // call made.
         if (on)
           water = Box("Water", p->transform()->position() + Vec3(0, 0.03f, 0), {6, 0.06f, 6}, 4);
         else
           Destroy(water);
       },
       "Swim"},
      {"climbing",
       [&](bool on) {
         auto* climb = avatar->GetComponent<PlayerCharacterClimb>();
         on ? climb->Climb(ladder) : climb->StopClimb();
       },
       "Climb"},
      {"riding",
       [&](bool on) {
         auto* ride = avatar->GetComponent<PlayerCharacterRide>();
         on ? ride->RideAnimal(horse) : ride->StopRide();
       },
       "Ride"},
  };
  // Idle has to return before the next mode is entered, so a state left over from one row cannot
  // pass for the next.
  for (const Case& c : cases) {
    c.set(true);
    Seconds(0.6f);
    EXPECT_EQ(animator->GetCurrentStateName(), c.state) << c.what;
    c.set(false);
    Seconds(0.6f);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle") << c.what;
  }

  // A jump shows while the player is off the ground and lands back in Idle.
  Seconds(1.f);
  ASSERT_TRUE(p->IsGrounded());
  p->Jumping()->Jump();
  Seconds(0.2f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Jump");
  Seconds(1.5f);
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST_F(PlayerCharacterAnimTest, ThePlayersPauseFreezesTheModelAndAPauseOfTheScriptsOnlyStopsTheWalk) {
  Frame([] { Input::InjectKeyDown(KeyCode::W); });
  Seconds(0.5f);
  ASSERT_EQ(animator->GetCurrentStateName(), "Move");
  game->Pause();
  // The animator is found switched off after this frame, so time and pose are recorded here and
  // must then stay exactly equal.
  Frame();
  EXPECT_FALSE(animator->enabled());
  const float frozen = animator->GetCurrentStateNormalizedTime();
  const Quat leg = avatar->FindChild("Model/Rig/Hips/LegLeft")->transform()->local_rotation();
  Seconds(0.3f);
  EXPECT_EQ(animator->GetCurrentStateNormalizedTime(), frozen);
  EXPECT_EQ(avatar->FindChild("Model/Rig/Hips/LegLeft")->transform()->local_rotation(), leg);
  game->Unpause();
  Frame();
  EXPECT_TRUE(animator->enabled());
  EXPECT_GT(animator->GetCurrentStateNormalizedTime(), frozen);

  // W is still held, yet this pause clears Move while the animator keeps running, so the model
  // settles into Idle instead of freezing in mid-step.
  game->PauseScripts();
  Seconds(0.5f);
  EXPECT_TRUE(animator->enabled()) << "the model stands, breathing";
  EXPECT_FALSE(animator->GetBool("Move"));
  EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
  game->UnpauseScripts();
  Frame([] { Input::InjectKeyUp(KeyCode::W); });
}

TEST_F(PlayerCharacterAnimTest, AnEmptyNameIsNeverSetAndActionsOfACharacterWithoutAnimationGetNoName) {
  // With no name there is no trigger to set: the exact set of Idle and Empty rules out any other
  // state on either layer, and the log must stay without a single line.
  anim->take_anim = "";
  LogCapture log;
  p->Inventory()->TakeItem(Item::Create(ItemData::Get("wood"), p->GetPosition() + Vec3(0.5f, 0, 0), 1));
  EXPECT_EQ(StatesDuring(1.f), (std::set<std::string>{"Idle", "Empty"}));
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(PlayerCharacterAnim::NameOf(p, &PlayerCharacterAnim::dig_anim), "Dig");
  // Without an animation component, or without a character, NameOf returns the empty name, the
  // same value that plays nothing in the take above.
  p->character_anim = nullptr;
  EXPECT_EQ(PlayerCharacterAnim::NameOf(p, &PlayerCharacterAnim::dig_anim), "");
  EXPECT_EQ(PlayerCharacterAnim::NameOf(nullptr, &PlayerCharacterAnim::dig_anim), "");
}

TEST_F(PlayerCharacterAnimTest, TheSwingMarkedInTheClipPlaysItsSound) {
  EXPECT_EQ(LastSound("character"), nullptr);
  p->Combat()->DoAttackNoTarget();
  // Silence at 0.3 s and the clip at 0.5 s pin the mark between those times; moving the mark or
  // changing the swing's speed can call for new times here.
  Seconds(0.3f);
  EXPECT_EQ(LastSound("character"), nullptr) << "still winding up";
  Seconds(0.2f);
  EXPECT_EQ(LastSound("character"), AssetDatabase::Main().Find<AudioClip>("sfx_swing"));
}

}  // namespace
