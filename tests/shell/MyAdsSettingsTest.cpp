// Interstitial pacing by interval and frequency, the real-time pre-ad wait,
// and rewarded videos, through the house ads provider.

#include <gtest/gtest.h>

#include "ShellAdsTestUtil.h"

namespace {

class MyAdsSettingsTest : public test::ShellAdsTest {
 protected:
  void SetUp() override {
    ShellAdsTest::SetUp();
    provider->SetHouseAds({{"Lake Story", "https://example.com/lake", nullptr}});
    MakeScene();
    StepFrames(1);
  }
  // One request; true when a card came up for it (closed again at once).
  bool Request() {
    ads->ShowInterstitialAds();
    Seconds(0.3f);  // past the 0.2 s wait
    engine::HouseAdView* card = provider->showing();
    if (card) card->Close();
    Seconds(0.1f);
    return card != nullptr;
  }
};

TEST_F(MyAdsSettingsTest, TheFrequencyPicksWhichEligibleRequestsShowAnAd) {
  struct Case {
    int frequency;
    std::vector<bool> shown;  // requests 1 to 6
  } cases[] = {
      {-1, {true, true, true, true, true, true}},
      {0, {false, false, false, false, false, false}},
      {1, {true, true, true, true, true, true}},
      {2, {false, true, false, true, false, true}},
      {3, {false, false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    MyAdsSettings::ResetPacing();
    ads->AdsIntervalTime = 0.f;
    ads->AdsFrequency = c.frequency;
    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) shown.push_back(Request());
    EXPECT_EQ(shown, c.shown) << "frequency " << c.frequency;
    EXPECT_EQ(MyAdsSettings::Adsincrement, 7) << "frequency " << c.frequency;
  }
}

TEST_F(MyAdsSettingsTest, TheIntervalKeepsAdsApartAndTheFirstCanShowAtOnce) {
  ads->AdsIntervalTime = 20.f;
  EXPECT_TRUE(Request());  // at launch: the last ad counts as 30 s ago
  const float shown_at = MyAdsSettings::TimeWhenLastAdsShown;
  EXPECT_GT(shown_at, 0.f);
  Seconds(10.f);
  EXPECT_FALSE(Request());
  EXPECT_EQ(MyAdsSettings::Adsincrement, 2);  // a request too soon does not count
  Seconds(10.f);
  EXPECT_TRUE(Request());
  EXPECT_EQ(MyAdsSettings::Adsincrement, 3);
  EXPECT_EQ(provider->stats().interstitials_shown, 2);
}

TEST_F(MyAdsSettingsTest, WithNothingToShowTheProviderIsAskedToGetReady) {
  const int at_start = provider->stats().initialize_calls;
  EXPECT_EQ(at_start, 1);  // before the first frame
  provider->SetHouseAds({});
  EXPECT_FALSE(ads->IsShowAdsReady());
  EXPECT_FALSE(Request());
  EXPECT_EQ(provider->stats().initialize_calls, at_start + 2);
  EXPECT_EQ(MyAdsSettings::Adsincrement, 1);
}

TEST_F(MyAdsSettingsTest, ThePreAdWaitRunsInRealTimeWhileTheGameIsFrozen) {
  engine::Time::time_scale = 0.f;
  ads->ShowInterstitialAds();
  Seconds(0.1f);
  EXPECT_EQ(provider->showing(), nullptr);
  Seconds(0.15f);
  ASSERT_NE(provider->showing(), nullptr);
  provider->showing()->Close();
  EXPECT_EQ(engine::Time::time_scale, 0.f);  // as the game had it
}

TEST_F(MyAdsSettingsTest, AnAdAskedForAtStartShowsBeforePlayBegins) {
  MakeScene();
  ads->enableOnStart = true;
  Seconds(0.3f);
  EXPECT_NE(provider->showing(), nullptr);
}

TEST_F(MyAdsSettingsTest, ARewardedVideoReportsWhetherItWasWatched) {
  std::vector<bool> answers;
  ads->ShowRewardedVideo([&](bool completed) { answers.push_back(completed); });
  ASSERT_NE(provider->showing(), nullptr);
  Seconds(2.1f);
  ClickUI(provider->showing()->close_button->gameObject());
  EXPECT_EQ(answers, std::vector<bool>{true});

  provider->SetHouseAds({});
  const int calls = provider->stats().initialize_calls;
  ads->ShowRewardedVideo([&](bool completed) { answers.push_back(completed); });
  EXPECT_EQ(provider->stats().initialize_calls, calls + 1);
  EXPECT_EQ(answers.size(), 1u);  // nothing shown, nothing answered
}

}  // namespace
