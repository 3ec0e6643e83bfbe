// House ads: full-screen cards of our own games drawn from the card template,
// with a real-time countdown before they can be closed, clicked through the
// event system as a player would.

#include <gtest/gtest.h>

#include "OnlineTestUtil.h"
#include "engine/core/Time.h"
#include "engine/platform/HouseAdView.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace {

using engine::HouseAdsProvider;
using engine::HouseAdView;
using engine::PlatformServices;

// Runs the house ad provider against a scene and steps frames at 60 per real second, so countdowns
// are crossed by an exact number of frames. SetUp installs the provider, makes a scene for the
// card and registers one entry, and each test then shows a card, finds its parts by path and
// clicks them. Showing a card sets the global time scale to 0, and closing it or leaving the scene
// puts it back to 1. The provider takes a card down over the next frame, so tests step once after
// a click before they look at showing() again.
class HouseAdsTest : public test::OnlineTest {
 protected:
  void SetUp() override {
    OnlineTest::SetUp();
    // The interstitial counts down 2 seconds and the rewarded card 3; the tests pick their waits
    // around these two numbers.
    provider = UseHouseAds(2.f, 3.f);
    engine::SceneManager::CreateScene("ads");
    icon = engine::Sprite::FromTexture(std::make_shared<engine::Texture>(8, 8, engine::Color::Red()));
    provider->SetHouseAds({{"Lake Story", "https://example.com/lake", icon}});
    StepFrames(1);
  }
  // Looks a part up under the card now showing. The result is null when no card is up or the path
  // has no match, and most callers dereference it directly, so they must call it while a card is
  // showing.
  engine::GameObject* Part(const char* path) const {
    HouseAdView* view = provider->showing();
    engine::Transform* t = view ? view->transform()->Find(path) : nullptr;
    return t ? t->gameObject() : nullptr;
  }
  // Real seconds of frames (the card counts unscaled time).
  void Seconds(float s) { StepFrames(static_cast<int>(s * 60.f + 0.5f)); }

  HouseAdsProvider* provider = nullptr;
  std::shared_ptr<engine::Sprite> icon;
};

TEST_F(HouseAdsTest, NothingIsAvailableWithoutEntriesOrACardTemplate) {
  provider->SetHouseAds({});
  EXPECT_FALSE(provider->IsInterstitialAvailable());
  EXPECT_FALSE(provider->IsRewardedVideoAvailable());
  int closed = 0, rewarded = 0;
  provider->ShowInterstitial([&] { ++closed; });
  // One counter tells the outcomes apart: 1 means a single answer of not completed, 100 a
  // completed one, 2 two answers.
  provider->ShowRewardedVideo([&](bool completed) { rewarded += completed ? 100 : 1; });
  EXPECT_EQ(closed, 1);    // answered at once
  EXPECT_EQ(rewarded, 1);  // and not completed
  EXPECT_EQ(provider->showing(), nullptr);

  engine::HouseAdsSettings missing;
  missing.card_template = "missing";
  // This second provider does get an entry, so the missing template alone makes it unavailable.
  HouseAdsProvider no_template(missing);
  no_template.SetHouseAds({{"Lake Story", "https://example.com/lake", icon}});
  EXPECT_FALSE(no_template.IsInterstitialAvailable());
}

TEST_F(HouseAdsTest, AnInterstitialShowsTheGameAndClosesOnlyAfterItsCountdown) {
  ASSERT_TRUE(provider->IsInterstitialAvailable());
  int closed = 0;
  provider->ShowInterstitial([&] { ++closed; });
  ASSERT_NE(provider->showing(), nullptr);
  EXPECT_FALSE(provider->IsInterstitialAvailable());  // one card at a time
  EXPECT_EQ(engine::Time::time_scale, 0.f);          // the game waits behind it
  EXPECT_EQ(Part("Card/Title")->GetComponent<engine::Text>()->text, "Lake Story");
  EXPECT_EQ(Part("Card/Icon")->GetComponent<engine::Image>()->sprite, icon.get());
  // The label is read after a frame has run. With 1/60 second gone, 1.98 seconds remain and the
  // text still says 2, so the count is rounded up.
  StepFrames(1);
  EXPECT_EQ(Part("Card/Countdown")->GetComponent<engine::Text>()->text, "Close in 2");
  EXPECT_FALSE(Part("Card/Close")->active_self());
  EXPECT_FALSE(Part("Card/Skip")->active_self());

  Seconds(1.f);
  EXPECT_EQ(Part("Card/Countdown")->GetComponent<engine::Text>()->text, "Close in 1");
  // Together with the single frame above this makes 121 frames, just past the 2 seconds, so the
  // check does not hang on float rounding at the exact end.
  Seconds(1.f);
  ASSERT_TRUE(Part("Card/Close")->active_self());
  EXPECT_EQ(closed, 0);
  ClickUI(Part("Card/Close"));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(engine::Time::time_scale, 1.f);
  StepFrames(1);
  EXPECT_EQ(provider->showing(), nullptr);
  EXPECT_TRUE(provider->IsInterstitialAvailable());
  EXPECT_EQ(provider->stats().interstitials_shown, 1);
}

TEST_F(HouseAdsTest, TheCardsPlayButtonOpensTheGamesPage) {
  // A null callback is accepted by an interstitial.
  provider->ShowInterstitial(nullptr);
  StepFrames(1);
  ClickUI(Part("Card/Play"));
  EXPECT_EQ(PlatformServices::Urls().opened(), std::vector<std::string>{"https://example.com/lake"});
  EXPECT_NE(provider->showing(), nullptr);  // the card stays up
}

TEST_F(HouseAdsTest, ARewardedVideoIsCompletedOnlyWhenWatchedToTheEnd) {
  struct Case {
    const char* name;
    float watch;     // real seconds before the click
    const char* button;
    bool completed;
  } cases[] = {
      {"skipped at once", 0.5f, "Card/Skip", false},
      {"skipped near the end", 2.5f, "Card/Skip", false},
      {"watched and closed", 3.2f, "Card/Close", true},
  };
  for (const Case& c : cases) {
    // Collecting the answers in a list checks their number as well as their value: each card must
    // answer exactly once.
    std::vector<bool> answers;
    ASSERT_TRUE(provider->IsRewardedVideoAvailable()) << c.name;
    provider->ShowRewardedVideo([&](bool completed) { answers.push_back(completed); });
    // The card needs 3 seconds: 0.5 and 2.5 give 30 and 150 frames, short of its 180, while 3.2
    // gives 192.
    Seconds(c.watch);
    EXPECT_EQ(Part("Card/Skip")->active_self(), !c.completed) << c.name;
    ClickUI(Part(c.button));
    EXPECT_EQ(answers, std::vector<bool>{c.completed}) << c.name;
    // Lets the card go away, otherwise the next case would find no video available.
    StepFrames(1);
  }
  EXPECT_EQ(provider->stats().rewarded_shown, 3);
  EXPECT_EQ(provider->stats().rewarded_completed, 1);
}

TEST_F(HouseAdsTest, LeavingTheSceneTakesTheCardDownWithoutAnAnswer) {
  int answers = 0;
  provider->ShowRewardedVideo([&](bool) { ++answers; });
  // Makes sure the game was really paused, so that the time scale of 1 below shows it was
  // restored.
  ASSERT_EQ(engine::Time::time_scale, 0.f);
  engine::SceneManager::CreateScene("next");
  StepFrames(2);
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(engine::Time::time_scale, 1.f);
  EXPECT_EQ(provider->showing(), nullptr);
  EXPECT_TRUE(provider->IsRewardedVideoAvailable());
}

}  // namespace
