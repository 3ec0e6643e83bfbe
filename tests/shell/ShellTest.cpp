// The shell: the main menu over the frozen game with its one-time
// how-to-play panels, New Game and Continue, the ad timer's internet check,
// New island and its typed seed, the roster bought with banked gold, and missions whose reward is claimed
// once, with the menu's badge.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/PlayerCharacterData.h"
#include "core/PlayerData.h"
#include "core/TheGame.h"
#include "engine/core/Time.h"
#include "engine/platform/PlatformServices.h"
#include "engine/platform/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "player/PlayerCharacter.h"
#include "player/PlayerCharacterAttribute.h"
#include "shell/MyAdsSettings.h"
#include "shell/MyChcracterManager.h"
#include "shell/MyGameManager.h"
#include "world/actions/MyMissionHooks.h"
#include "shell/MyMissionsManager.h"
#include "shell/MyOnEnableGoldUI.h"
#include "shell/MyOnEnableMainMenu.h"
#include "ui/HudTestUtil.h"
#include "ui/PlayerUI.h"

using namespace engine;
using namespace Kestrin;

namespace {

// Always has an ad ready and counts what it shows; a rewarded video ends as the test says.
class FakeAds : public AdsProvider {
 public:
  // Handed to the callback of each rewarded video; a test sets it before asking for the video.
  bool watched_to_end = true;
  void Initialize() override { ++stats_.initialize_calls; }
  bool IsInterstitialAvailable() const override { return true; }
  void ShowInterstitial(std::function<void()> closed) override {
    ++stats_.interstitials_shown;
    // The callback runs before ShowInterstitial() returns, so in these tests an ad is shown and
    // closed within one call, with no card to click away.
    if (closed) closed();
  }
  bool IsRewardedVideoAvailable() const override { return true; }
  void ShowRewardedVideo(std::function<void(bool)> done) override {
    ++stats_.rewarded_shown;
    if (done) done(watched_to_end);
  }
  const char* Name() const override { return "fake"; }
};

class ShellTest : public test::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    auto fixed = std::make_unique<FixedConnectivityProbe>(ConnectionStatus::Working);
    // The pointer is taken before the move, as the unique_ptr is empty afterwards. It stays valid
    // until Reset() in TearDown().
    probe = fixed.get();
    PlatformServices::SetConnectivity(std::move(fixed));
    auto fake = std::make_unique<FakeAds>();
    ads = fake.get();
    PlatformServices::SetAds(std::move(fake));
    MyAdsSettings::ResetPacing();
  }
  void TearDown() override {
    PlatformServices::Reset();
    // The skip mark and the time scale are global. A test that ends with the menu skipped or the
    // game frozen would otherwise change how the next one starts.
    MyGameManager::SetSkipMenu(false);
    Time::time_scale = 1.f;
    HudTest::TearDown();
  }
  GameObject* Child(GameObject* parent, const std::string& name, bool active = true) {
    GameObject* go = scene()->CreateObject(name, parent);
    go->AddComponent<RectTransform>();
    go->SetActive(active);
    return go;
  }
  // Builds the shell with its pages, the how-to-play and no-internet panels starting hidden. The
  // references are set inside the build, before the shell's first frame. ad_seconds is the wait
  // before a connection check; the default of 90 keeps the timer out of the way of tests that are
  // not about it.
  MyGameManager* Shell(float ad_seconds = 90.f) {
    scene()->BeginBuild();
    GameObject* root = scene()->CreateObject("Shell");
    auto* m = root->AddComponent<MyGameManager>();
    m->mainMenuCanvas = Child(root, "MainMenu");
    m->howToplay1 = Child(root, "HowToPlay1", false);
    m->howToplay2 = Child(root, "HowToPlay2", false);
    m->checkIntenetPanel = Child(root, "NoInternet", false);
    m->timeToShowAds = ad_seconds;
    auto* pacing = root->AddComponent<MyAdsSettings>();
    // With no interval and a frequency of -1 the pacing holds nothing back, so the number of ads
    // shown depends on the shell's timer alone.
    pacing->AdsIntervalTime = 0.f;
    pacing->AdsFrequency = -1;  // every request shows one
    scene()->EndBuild();
    return m;
  }
  PlayerData& Data() { return *PlayerData::Get(); }
  FixedConnectivityProbe* probe = nullptr;  // owned by the platform services
  FakeAds* ads = nullptr;                    // likewise
};

TEST_F(ShellTest, TheMainMenuStopsTheWorldUntilContinueAndTheFirstPressShowsHowToPlay) {
  MakePlayer();
  MyGameManager* shell = Shell();
  Frame();
  EXPECT_TRUE(shell->IsMenuShown());
  EXPECT_FALSE(player->IsControlsEnabled()) << "nobody plays behind the menu";
  EXPECT_FALSE(hud->IsVisible());
  Seconds(0.5f);
  EXPECT_FALSE(game->enabled());
  EXPECT_FALSE(player->GetComponent<PlayerCharacterAttribute>()->enabled());
  // The clock is compared with this value twice: it must be unchanged after a second behind the
  // menu, and greater once play has begun.
  const float frozen = Data().day_time;
  Seconds(1.f);
  EXPECT_FLOAT_EQ(Data().day_time, frozen);

  // The first press is used up by the how-to-play panel. WatchedTuto is stored at once, so closing
  // the panel returns to the menu and it takes a second press to start playing.
  shell->ContinueGame();  // the first time: how to play, and time stops
  EXPECT_EQ(StoredSettings::GetInt("WatchedTuto"), 1);
  EXPECT_TRUE(shell->howToplay2->active_self());
  EXPECT_FLOAT_EQ(Time::time_scale, 0.f);
  EXPECT_TRUE(shell->IsMenuShown());
  shell->CloseHowToPlay();
  EXPECT_FLOAT_EQ(Time::time_scale, 1.f);
  EXPECT_FALSE(shell->howToplay2->active_self());

  shell->ContinueGame();
  EXPECT_FALSE(shell->IsMenuShown());
  EXPECT_TRUE(game->enabled());
  EXPECT_TRUE(player->IsControlsEnabled());
  Frames(3);
  EXPECT_GT(Data().day_time, frozen);
  EXPECT_TRUE(hud->IsVisible());
}

TEST_F(ShellTest, NewGameShowsItsHowToPlayFirstThenStartsAFreshGameAndTheReloadedSceneSkipsTheMenu) {
  MakePlayer();
  MyGameManager* shell = Shell();
  Frame();
  // Day 7 marks the old game: as long as it reads 7 nothing was restarted, and a fresh state puts
  // it back to 1.
  Data().day = 7;
  shell->NewGame();
  EXPECT_TRUE(shell->howToplay1->active_self());
  EXPECT_FLOAT_EQ(Time::time_scale, 0.f);
  // Runs a second of frames with the time scale at 0, so a start that was only delayed would show
  // in the checks below.
  Seconds(1.f);
  EXPECT_EQ(Data().day, 7) << "no new game yet";
  EXPECT_EQ(StoredSettings::GetInt("MyNewGame"), 0);

  shell->CloseHowToPlay();
  shell->NewGame();
  // The stored mark is how the request survives the scene reload: it is set here, and the next
  // shell reads it to skip the menu.
  EXPECT_EQ(StoredSettings::GetInt("MyNewGame"), 1);
  EXPECT_FALSE(shell->IsMenuShown());
  Seconds(0.5f);
  EXPECT_EQ(Data().day, 1) << "a fresh state";

  // What the reloaded scene's shell does: no menu, and the mark is cleared.
  scene()->Destroy(shell->gameObject());
  Frame();
  MyGameManager* next = Shell();
  Frame();
  // The shell copies the mark into newGame before clearing the stored one. The skip therefore
  // holds for this scene only, and a later launch shows the menu again.
  EXPECT_EQ(next->newGame, 1);
  EXPECT_FALSE(next->IsMenuShown());
  EXPECT_EQ(StoredSettings::GetInt("MyNewGame"), 0);
  Seconds(0.5f);
  EXPECT_TRUE(game->enabled()) << "the world is not stopped";
}

TEST(IslandSeed, WholeNumbersOfThe32BitRangeAreSeedsAndAnEmptyOrRandomFieldDrawsOne) {
  struct Case {
    const char* text;
    int seed;
  };
  // Both ends of the int range are accepted, as are surrounding spaces and leading zeros. The
  // lowest value is written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
  for (const Case& c : {Case{"42", 42}, Case{" -7 ", -7}, Case{"2147483647", 2147483647},
                        Case{"-2147483648", -2147483647 - 1}, Case{"007", 7}}) {
    int seed = 0;
    std::string problem;
    EXPECT_TRUE(MyGameManager::ParseIslandSeed(c.text, seed, problem)) << c.text << ": " << problem;
    EXPECT_EQ(seed, c.seed) << c.text;
  }
  for (const char* text : {"", "  ", "random", "Random"}) {
    // Starting from 0 makes the check below meaningful: the seed can differ from 0 only if the
    // parser has written a drawn one.
    int seed = 0;
    std::string problem;
    EXPECT_TRUE(MyGameManager::ParseIslandSeed(text, seed, problem)) << '"' << text << '"';
    EXPECT_NE(seed, 0) << "0 would read as no world in the save";
  }
}

TEST(IslandSeed, TextOtherThanAWholeNumberOutOfRangeOrZeroIsRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // 2147483648 and -2147483649 lie one step outside the range. The long row of nines does not fit
  // 64 bits either and still has to be reported as out of range, not as text. "-0" is refused for
  // its value, although its text is a proper number.
  for (const Case& c : {Case{"abc", "is not a seed"}, Case{"12a", "is not a seed"}, Case{"+5", "is not a seed"},
                        Case{"1.5", "is not a seed"}, Case{"-", "is not a seed"}, Case{"1 2", "is not a seed"},
                        Case{"2147483648", "out of range"}, Case{"-2147483649", "out of range"},
                        Case{"99999999999999999999999", "out of range"}, Case{"0", "0 is not a seed"},
                        Case{"-0", "0 is not a seed"}}) {
    // 123 is a marker: a refused text must leave the caller's seed as it was.
    int seed = 123;
    std::string problem;
    EXPECT_FALSE(MyGameManager::ParseIslandSeed(c.text, seed, problem)) << c.text;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.text << ": " << problem;
    EXPECT_EQ(seed, 123) << c.text;
  }
}

// Two refusals in turn, first the seed and then the scene. Each must leave a message and touch
// neither the running game nor the stored new-game mark.
TEST_F(ShellTest, NewIslandWithARefusedSeedSaysWhyAndStartsNothing) {
  MakePlayer();
  MyGameManager* shell = Shell();
  GameObject* field = Child(shell->gameObject(), "Seed");
  shell->newIslandSeed = field->AddComponent<InputField>();
  shell->newIslandMessage = Child(shell->gameObject(), "SeedMessage")->AddComponent<Text>();
  Frame();
  // Marks the how-to-play as seen, so that its panel plays no part in what follows.
  StoredSettings::SetInt("WatchedTuto", 1);
  Data().day = 7;
  // Begins with a valid number, so a parser that stopped at the first wrong character would accept
  // it as 12.
  shell->newIslandSeed->SetText("12x");
  shell->NewIsland();
  EXPECT_NE(shell->newIslandMessage->text.find("\"12x\" is not a seed"), std::string::npos)
      << shell->newIslandMessage->text;
  // A good seed, but no scene to grow it on: refused too.
  shell->newIslandScene = "no_such_scene";
  shell->newIslandSeed->SetText("12");
  shell->NewIsland();
  EXPECT_NE(shell->newIslandMessage->text.find("no_such_scene"), std::string::npos);
  // A new game starts with a delay, so the state is checked only after a second has passed.
  Seconds(1.f);
  EXPECT_EQ(Data().day, 7) << "the game goes on";
  EXPECT_EQ(Data().world_seed, 0);
  EXPECT_EQ(StoredSettings::GetInt("MyNewGame"), 0);
  EXPECT_TRUE(shell->IsMenuShown());
}

TEST_F(ShellTest, WithoutAConnectionTheAdCheckFreezesTheGameUntilARetryFindsOne) {
  MyGameManager::SetSkipMenu(true);
  MakePlayer();
  probe->SetAnswer(ConnectionStatus::NoNetwork);
  // The timer is armed one second after creation and then waits these 2 seconds, which puts the
  // first check at about 3 seconds. The steps of 0.9 and 2.3 seconds below stop before and after
  // that moment.
  MyGameManager* shell = Shell(2.f);
  Frame();
  EXPECT_FALSE(shell->IsMenuShown());
  Seconds(0.9f);
  EXPECT_EQ(probe->checks(), 0) << "armed a second after creation";
  Seconds(2.3f);
  EXPECT_EQ(probe->checks(), 1);
  EXPECT_FLOAT_EQ(Time::time_scale, 0.f);
  EXPECT_TRUE(shell->checkIntenetPanel->active_self());
  Seconds(5.f);
  EXPECT_EQ(probe->checks(), 1) << "frozen: the timer waits game time";
  EXPECT_EQ(ads->stats().interstitials_shown, 0) << "no ad without a connection";

  // The timer cannot run while time is stopped, so a retry is the way out: it checks by itself,
  // and with no network yet it leaves the game frozen.
  shell->RetryConection();
  Frame();
  EXPECT_EQ(probe->checks(), 2);
  EXPECT_FLOAT_EQ(Time::time_scale, 0.f);
  probe->SetAnswer(ConnectionStatus::Working);
  shell->RetryConection();
  Frame();
  EXPECT_FLOAT_EQ(Time::time_scale, 1.f);
  EXPECT_FALSE(shell->checkIntenetPanel->active_self());
  // Half a second covers the short wait before an interstitial, which runs in MyAdsSettings after
  // the request.
  Seconds(0.5f);
  EXPECT_EQ(ads->stats().interstitials_shown, 1) << "the connection found, the interstitial is asked for";
  // Re-armed a second later, the next check comes timeToShowAds after that.
  Seconds(2.3f);
  // Still the count from the successful retry. About 2.8 seconds have passed since then, short of
  // the 1 + 2 seconds the timer needs; the next 0.4 seconds take it past that.
  EXPECT_EQ(probe->checks(), 3);
  Seconds(0.4f);
  EXPECT_EQ(probe->checks(), 4);
  EXPECT_FLOAT_EQ(Time::time_scale, 1.f);
  Seconds(0.3f);
  EXPECT_EQ(ads->stats().interstitials_shown, 2);
}

TEST_F(ShellTest, FindingTheMapShowsTheTreasureDigUntilTheMapsRewardIsClaimed) {
  MyGameManager* shell = Shell();
  shell->treasureDig = Child(shell->gameObject(), "TreasureDig", false);
  Frame();
  const MyActionFindMap find_map;
  // The typed null picks the overload of DoAction() that takes a Selectable; a bare nullptr would
  // not say which one is meant.
  find_map.DoAction(nullptr, static_cast<Selectable*>(nullptr));
  // Two keys that look alike: ClaimedReward1 records that the mission is completed,
  // isClaimedReward1 that its reward has been paid.
  EXPECT_EQ(StoredSettings::GetInt("ClaimedReward1"), 1);
  EXPECT_TRUE(shell->treasureDig->active_self());

  // Hidden by hand, so that the second find has something to show if the claimed mark is not
  // respected.
  shell->treasureDig->SetActive(false);
  StoredSettings::SetInt("isClaimedReward1", 1);
  find_map.DoAction(nullptr, static_cast<Selectable*>(nullptr));
  EXPECT_FALSE(shell->treasureDig->active_self()) << "its reward is claimed";
}

class RosterTest : public ShellTest {
 protected:
  // Builds one of two kinds of roster with the same class: the menu's, with buttons and texts, and
  // the player's model, which leaves those references empty. The manager has to work without them.
  MyChcracterManager* Roster(bool menu) {
    scene()->BeginBuild();
    GameObject* root = scene()->CreateObject(menu ? "Roster" : "Model");
    auto* r = root->AddComponent<MyChcracterManager>();
    for (int i = 0; i < 3; ++i) {
      r->heads.emplace_back(Child(root, "Head" + std::to_string(i), false));
      r->bodies.emplace_back(Child(root, "Body" + std::to_string(i), false));
    }
    // Prices go by the same index as heads and bodies, so the three lists must keep the same
    // length and order.
    r->prices = {0, 50, 120};
    if (menu) {
      r->buyBtn = Child(root, "Buy");
      r->selectBtn = Child(root, "Select");
      r->buyText = Child(root, "BuyText")->AddComponent<Text>();
      r->goldText = Child(root, "Gold")->AddComponent<Text>();
    }
    scene()->EndBuild();
    Frame();
    return r;
  }
  // A character counts as shown only when its head and its body are both active.
  static bool Shown(const MyChcracterManager* r, int i) {
    return r->heads[static_cast<size_t>(i)]->active_self() && r->bodies[static_cast<size_t>(i)]->active_self();
  }
};

TEST_F(RosterTest, AFreshInstallOwnsAndWearsTheFirstCharacterAndBrowsingWrapsBothWays) {
  MakePlayer();
  MyChcracterManager* r = Roster(true);
  EXPECT_TRUE(MyChcracterManager::IsOwned(0));
  EXPECT_FALSE(MyChcracterManager::IsOwned(1));
  EXPECT_EQ(r->currentChcracter, 0);
  EXPECT_TRUE(Shown(r, 0));
  EXPECT_FALSE(Shown(r, 1));
  EXPECT_TRUE(r->selectBtn->active_self());
  EXPECT_FALSE(r->buyBtn->active_self());

  // Going back from 0 wraps to the last index, 2, and going on from there returns to 0. Browsing
  // moves currentChcracter only; what is worn changes on selecting.
  r->PreviousCharacter();
  EXPECT_EQ(r->currentChcracter, 2);
  EXPECT_TRUE(Shown(r, 2));
  EXPECT_FALSE(Shown(r, 0));
  EXPECT_TRUE(r->buyBtn->active_self());
  EXPECT_EQ(r->buyText->text, "Buy  x120");
  r->NextChcrater();
  EXPECT_EQ(r->currentChcracter, 0);
  r->NextChcrater();
  EXPECT_EQ(r->currentChcracter, 1);
  EXPECT_EQ(r->buyText->text, "Buy  x50");
}

TEST_F(RosterTest, BuyingTakesThePriceFromTheBankedGoldOrRefusesWhenItFallsShort) {
  // Stored before the player and the HUD are made, as the HUD takes its gold from the bank when it
  // starts.
  StoredSettings::SetInt("MoneyBank", 40);
  MakePlayer();
  Frame();
  ASSERT_EQ(hud->ReturnGold(), 40);
  MyChcracterManager* menu = Roster(true);
  // The model has no part in browsing. It follows the stored CurrentCharacter, so it stays on 0
  // while the menu looks at 1.
  MyChcracterManager* model = Roster(false);
  EXPECT_EQ(menu->goldText->text, "40");
  menu->NextChcrater();
  EXPECT_FALSE(menu->BuyCharacter());
  EXPECT_FALSE(MyChcracterManager::IsOwned(1));
  EXPECT_EQ(hud->ReturnGold(), 40);
  EXPECT_TRUE(menu->buyBtn->active_self());
  menu->SelectCharaceter();
  EXPECT_EQ(StoredSettings::GetInt("CurrentCharacter"), 0) << "a character not owned cannot be worn";

  // A negative deduction adds gold: 40 + 25 = 65, and the price of 50 then leaves 15.
  hud->DeducteGold(-25);  // coins picked up and banked: 65
  EXPECT_TRUE(menu->BuyCharacter());
  EXPECT_TRUE(MyChcracterManager::IsOwned(1));
  EXPECT_EQ(hud->ReturnGold(), 15);
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 15);
  EXPECT_EQ(menu->goldText->text, "15");
  EXPECT_FALSE(menu->buyBtn->active_self());
  EXPECT_TRUE(menu->selectBtn->active_self());
  EXPECT_FALSE(menu->BuyCharacter()) << "owned: never paid twice";
  EXPECT_EQ(hud->ReturnGold(), 15);
  EXPECT_EQ(StoredSettings::GetInt("CurrentCharacter"), 0) << "buying does not select";
  EXPECT_TRUE(Shown(model, 0));

  menu->SelectCharaceter();
  EXPECT_EQ(StoredSettings::GetInt("CurrentCharacter"), 1);
  // The model picks up the new choice in its own update, so a frame has to run before it is
  // checked.
  Frame();
  EXPECT_TRUE(Shown(model, 1)) << "the player's model wears the new choice at once";
  EXPECT_FALSE(Shown(model, 0));

  // A rewarded video pays rewardVideoAmount (20) when watched to the end, through the ads settings.
  menu->DoRewardVideo();
  EXPECT_EQ(ads->stats().rewarded_shown, 0) << "no ads settings in the scene, no video";
  // Rewarded videos go through MyAdsSettings, which these roster scenes lack until this point.
  scene()->CreateObject("Ads")->AddComponent<MyAdsSettings>();
  Frame();
  // The video is shown and counted, but one closed early pays nothing and the gold stays at 15.
  ads->watched_to_end = false;
  menu->DoRewardVideo();
  EXPECT_EQ(ads->stats().rewarded_shown, 1);
  EXPECT_EQ(hud->ReturnGold(), 15);
  ads->watched_to_end = true;
  menu->DoRewardVideo();
  EXPECT_EQ(hud->ReturnGold(), 35);
  EXPECT_EQ(menu->goldText->text, "35");
}

class MissionsTest : public ShellTest {
 protected:
  // Builds one row of the missions page. The ID is what ties the row to its stored marks,
  // ClaimedReward and isClaimedReward followed by the number, so it must be set before the row is
  // first shown.
  MyMissionsManager* Mission(int id, int reward, GameObject* parent) {
    scene()->BeginBuild();
    GameObject* row = Child(parent, "Mission" + std::to_string(id));
    auto* m = row->AddComponent<MyMissionsManager>();
    m->ID = id;
    m->rewardAmonut = reward;
    m->missionText = "Mission " + std::to_string(id);
    m->textMission = Child(row, "Text")->AddComponent<Text>();
    m->rewardText = Child(row, "Reward")->AddComponent<Text>();
    GameObject* claim = Child(row, "Claim");
    m->claimedBtn = claim->AddComponent<engine::Button>();
    m->claimedText = Child(claim, "Label")->AddComponent<Text>();
    m->claimedText->text = "Claim";
    scene()->EndBuild();
    return m;
  }
};

TEST_F(MissionsTest, ACompletedMissionLightsTheBadgePaysOnceAndThenSaysClaimed) {
  StoredSettings::SetInt("MoneyBank", 10);
  MakePlayer();
  Frame();
  scene()->BeginBuild();
  GameObject* page = scene()->CreateObject("Missions");
  // The page starts hidden, as in the menu. The rows read their marks when the page is shown, so a
  // completion stored in the meantime is picked up then.
  page->SetActive(false);
  GameObject* menu = scene()->CreateObject("Menu");
  GameObject* badge = Child(menu, "Badge", false);
  auto* main = menu->AddComponent<MyOnEnableMainMenu>();
  main->newImage = badge;
  // The number of missions whose marks the badge looks at. It works from the stored marks and
  // needs no rows, which is why it can light up while the page is still hidden.
  main->missionsNumber = 8;
  auto* gold = menu->AddComponent<MyOnEnableGoldUI>();
  gold->goldUi = Child(menu, "Gold")->AddComponent<Text>();
  scene()->EndBuild();
  MyMissionsManager* day21 = Mission(0, 30, page);
  MyMissionsManager* map = Mission(1, 50, page);
  Frame();
  EXPECT_FALSE(badge->active_self());
  EXPECT_EQ(gold->goldUi->text, "10");

  StoredSettings::SetInt("ClaimedReward0", 1);  // the clock saw day 21
  // The menu refreshes its badge and its gold when it is enabled, so it is switched off and on to
  // see the new mark.
  menu->SetActive(false);
  menu->SetActive(true);
  EXPECT_TRUE(badge->active_self());

  page->SetActive(true);
  EXPECT_EQ(day21->textMission->text, "Mission 0");
  EXPECT_EQ(day21->rewardText->text, "30");
  EXPECT_TRUE(day21->claimedBtn->interactable);
  EXPECT_FALSE(map->claimedBtn->interactable) << "not completed";
  EXPECT_FALSE(map->ClaimReward());

  // The first claim pays 10 + 30 = 40 and stores the paid mark. The second finds that mark and
  // returns false without paying.
  EXPECT_TRUE(day21->ClaimReward());
  EXPECT_FALSE(day21->ClaimReward());
  EXPECT_EQ(hud->ReturnGold(), 40);
  EXPECT_EQ(StoredSettings::GetInt("MoneyBank"), 40);
  EXPECT_EQ(StoredSettings::GetInt("isClaimedReward0"), 1);
  EXPECT_EQ(day21->claimedText->text, "Claimed");
  EXPECT_FALSE(day21->claimedBtn->interactable);

  // Shown again later: still claimed, the badge gone.
  page->SetActive(false);
  // Showing the page again makes the row read the stored marks afresh, so "Claimed" must come from
  // them and not from what the claim left on the button.
  page->SetActive(true);
  EXPECT_FALSE(day21->claimedBtn->interactable);
  EXPECT_EQ(day21->claimedText->text, "Claimed");
  menu->SetActive(false);
  menu->SetActive(true);
  // Mission 0 is still marked as completed, but a paid reward no longer counts for the badge, and
  // mission 1 was never completed.
  EXPECT_FALSE(badge->active_self());
  EXPECT_EQ(gold->goldUi->text, "40");
}

}  // namespace
