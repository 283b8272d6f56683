// The ad placement rules against a fake ad service: when interstitials show (by count, by
// time, from a level on), what rewarded videos skip, the banner's level, and "Allow_Ads".

#include <gtest/gtest.h>

#include <memory>

#include "FakeAdService.h"
#include "flow/LoaderHelper.h"
#include "persistence/DbFixture.h"
#include "persistence/CustomSettings.h"
#include "platform/net/Analytics.h"
#include "platform/store/PlayerPrefs.h"
#include "services/MaxAdsManager.h"

namespace ib::test {
namespace {

class AdRulesTest : public DbFixture {
 protected:
  AdRulesTest() {
    savedSettings = CustomSettings::GameSettings::Get();
    ads = engine->AddSystem<AdService>(std::make_unique<FakeAdService>());
    fake = static_cast<FakeAdService*>(ads);
    loader = engine->CreateNode("Loader")->AddComponent<LoaderHelper>();
    rules = engine->CreateNode("AdsManager")->AddComponent<MaxAdsManager>();
    Analytics::ClearRemoteValues();
  }
  ~AdRulesTest() override {
    CustomSettings::GameSettings::Get() = savedSettings;
    Analytics::ClearRemoteValues();
  }

  // One interstitial check at a shown level; true when an interstitial went on screen. The
  // level goes on at once when none did.
  bool CheckAt(int shownLevel) {
    PlayerPrefs::SetInt("Current Fake Level", shownLevel);
    const int before = fake->interstitialsShown;
    rules->ShowInterstitialIfNeeded([this] { ++closedCalls; });
    return fake->interstitialsShown > before;
  }
  // Real seconds pass (at a game time scale of 0, as on a paused reward screen).
  void RealSecondsPass(float seconds) {
    engine->clock().timeScale = 0.0f;
    for (float t = 0.0f; t < seconds; t += 0.25f) engine->Frame(0.25f);
    engine->clock().timeScale = 1.0f;
  }
  // A rewarded video asked for and answered.
  void WatchVideo(bool earned, bool skipNextInterstitial) {
    rules->ShowRewarded([this](bool ok) { rewardAnswers.push_back(ok); }, skipNextInterstitial);
    fake->CloseRewarded(earned);
  }

  CustomSettings::GameSettings savedSettings;
  AdService* ads = nullptr;
  FakeAdService* fake = nullptr;
  LoaderHelper* loader = nullptr;
  MaxAdsManager* rules = nullptr;
  int closedCalls = 0;
  std::vector<bool> rewardAnswers;
};

TEST_F(AdRulesTest, WorkedSequenceWithTheDefaults) {
  // Levels 1 and 2 are counted; the time rule becomes due but the minimum level refuses it.
  EXPECT_FALSE(CheckAt(1));
  EXPECT_TRUE(log.Has("Still not time to show interstitial"));
  RealSecondsPass(30.0f);
  EXPECT_TRUE(rules->shouldShowInterstitialByTime);
  EXPECT_FALSE(CheckAt(2));
  EXPECT_TRUE(log.Has("Not reached min level to show interstitials yet"));
  EXPECT_EQ(rules->interstitialCounter, 2);
  EXPECT_EQ(closedCalls, 2);

  // Shown level 3: the time rule, still due, shows one; the level goes on when it closes.
  EXPECT_TRUE(CheckAt(3));
  EXPECT_TRUE(log.Has("Inter needed, trying to show"));
  EXPECT_EQ(closedCalls, 2);
  EXPECT_EQ(rules->interstitialCounter, 0);
  EXPECT_FALSE(rules->shouldShowInterstitialByTime);
  loader->ShowLoader();
  fake->CloseInterstitial();
  EXPECT_EQ(closedCalls, 3);
  EXPECT_FALSE(loader->showing());
  EXPECT_FLOAT_EQ(rules->lastSinceLastInterstitial, 0.0f);

  // Both rules start again from zero: four quick checks pass, the fifth shows one.
  for (int level = 4; level <= 7; ++level) EXPECT_FALSE(CheckAt(level)) << level;
  EXPECT_TRUE(CheckAt(8));
  fake->CloseInterstitial();
  EXPECT_EQ(closedCalls, 8);

  // And 30 seconds after that one, the next check shows one again.
  RealSecondsPass(29.0f);
  EXPECT_FALSE(CheckAt(9));
  RealSecondsPass(1.0f);
  EXPECT_TRUE(CheckAt(10));
  fake->CloseInterstitial(false);  // not shown after all: the level still goes on
  EXPECT_EQ(closedCalls, 10);
}

TEST_F(AdRulesTest, DueInterstitialThatIsNotAvailableIsTriedAgainAtTheNextCheck) {
  fake->interstitialReady = false;
  rules->shouldShowInterstitialByFrequency = true;
  EXPECT_FALSE(CheckAt(5));
  EXPECT_TRUE(log.Has("Interstitial Not Avaliable"));
  EXPECT_EQ(closedCalls, 1);
  EXPECT_TRUE(rules->shouldShowInterstitialByFrequency);
  fake->interstitialReady = true;
  EXPECT_TRUE(CheckAt(6));
}

TEST_F(AdRulesTest, RewardedVideosSkipTheNextChecks) {
  struct Case {
    const char* what;
    bool cancelsTwo;    // "Reward_Cancels_Interstitials"
    bool earned;        // the video was watched to the end
    bool skipNext;      // the caller asked to skip the next interstitial
    int skippedChecks;  // checks skipped before one is counted again
  };
  const Case cases[] = {
      {"multiplier video watched", false, true, true, 1},
      {"multiplier video, rewards cancel two", true, true, true, 2},
      {"shop video, rewards cancel two", true, true, false, 2},
      {"shop video", false, true, false, 0},
      {"video closed early", true, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rules->interstitialsCanBeNulledByRewards = c.cancelsTwo;
    rules->nInterstitialsToAvoid = 0;
    rules->interstitialCounter = 0;
    closedCalls = 0;
    WatchVideo(c.earned, c.skipNext);
    for (int i = 0; i < c.skippedChecks; ++i) {
      CheckAt(10);
      EXPECT_EQ(rules->interstitialCounter, 0) << "a skipped check is not counted";
    }
    EXPECT_EQ(closedCalls, c.skippedChecks);
    CheckAt(10);
    EXPECT_EQ(rules->interstitialCounter, 1);
    EXPECT_EQ(closedCalls, c.skippedChecks + 1);
  }
  EXPECT_TRUE(log.Has("Skipped Inter because of reward"));
}

TEST_F(AdRulesTest, SkipsCountDownPastZeroAndAFailedVideoKeepsEarlierSkips) {
  // A skip from the flag alone takes the count below zero, which skips nothing.
  WatchVideo(true, true);
  CheckAt(10);
  EXPECT_EQ(rules->nInterstitialsToAvoid, -1);
  CheckAt(10);
  EXPECT_EQ(rules->interstitialCounter, 1);

  // Two skips earned, then a video closed early: its own skip goes, the two stay.
  rules->interstitialsCanBeNulledByRewards = true;
  WatchVideo(true, false);
  EXPECT_EQ(rules->nInterstitialsToAvoid, 2);
  WatchVideo(false, true);
  EXPECT_FALSE(rules->skipNextInterstitialBecauseReward);
  EXPECT_EQ(rules->nInterstitialsToAvoid, 2);
  EXPECT_EQ(rewardAnswers, (std::vector<bool>{true, true, false}));
}

TEST_F(AdRulesTest, RewardedRequestsAndAnswers) {
  rules->ShowRewarded([&](bool ok) { rewardAnswers.push_back(ok); }, false);
  EXPECT_TRUE(loader->showing());  // the overlay waits with the player while the video loads
  EXPECT_TRUE(log.Has("Trying to show rewarded"));
  EXPECT_TRUE(log.Has("Final Reward show()"));
  ASSERT_TRUE(fake->rewardedOnScreen());
  fake->CloseRewarded(true);
  EXPECT_EQ(rewardAnswers, (std::vector<bool>{true}));
  EXPECT_TRUE(rules->shouldPlayerBeRewarded);
  EXPECT_TRUE(log.Has("Rewarded Dismissed"));
  EXPECT_FALSE(loader->showing());

  // No video: the overlay goes, and the caller is never answered.
  fake->rewardedReady = false;
  EXPECT_FALSE(rules->IsRewardedReady());
  rules->ShowRewarded([&](bool ok) { rewardAnswers.push_back(ok); }, true);
  EXPECT_TRUE(log.Has("Rewarded not ready yet"));
  EXPECT_FALSE(loader->showing());
  EXPECT_EQ(fake->rewardedShown, 1);
  EXPECT_EQ(rewardAnswers.size(), 1u);
  EXPECT_FALSE(rules->shouldPlayerBeRewarded);
}

TEST_F(AdRulesTest, BannerShowsFromItsLevelWhileNoneIsDisplayed) {
  int shown = 0, hidden = 0;
  rules->OnShowBanner.AddListener([&] { ++shown; });
  rules->OnHideBanner.AddListener([&] { ++hidden; });
  rules->ShowBannerIfNeeded(2);
  EXPECT_EQ(fake->bannersPlaced, 0);
  rules->ShowBannerIfNeeded(3);
  EXPECT_TRUE(log.Has("Executing ShowBanner"));
  EXPECT_TRUE(log.Has("Success showing banner, should be displaying now"));
  EXPECT_EQ(shown, 1);
  rules->ShowBannerIfNeeded(4);
  rules->ShowBannerIfNeeded(1);  // a lower level does not hide the banner on screen
  EXPECT_EQ(fake->bannersPlaced, 1);
  EXPECT_TRUE(fake->bannerDisplayed);

  rules->HideBanner();
  rules->HideBanner();  // none on screen: nothing to hide
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(fake->bannerDisplayed);
  rules->levelToStartShowingBanner = 8;
  rules->ShowBannerIfNeeded(7);
  EXPECT_EQ(fake->bannersPlaced, 1);
  rules->ShowBannerIfNeeded(8);
  EXPECT_EQ(fake->bannersPlaced, 2);
  EXPECT_EQ(shown, 2);
}

TEST_F(AdRulesTest, AllowAdsOtherThanYesStopsInterstitialsAndTheBannerButNotVideos) {
  DbManager* db = Start();
  for (const char* value : {"No", "yes", "YES", ""}) {
    SCOPED_TRACE(value);
    db->SetRemoteSetting("Allow_Ads", value);
    rules->InitializeManager();
    EXPECT_FALSE(rules->allowAds);
    rules->shouldShowInterstitialByTime = true;
    EXPECT_FALSE(CheckAt(10));
    EXPECT_TRUE(log.Has("[ADS] Not showing ads because AllowAds is set to No"));
    rules->ShowBannerIfNeeded(10);
    EXPECT_EQ(fake->bannersPlaced, 0);
    EXPECT_TRUE(rules->IsRewardedReady());
  }
  db->SetRemoteSetting("Allow_Ads", "Yes");
  rules->InitializeManager();
  EXPECT_TRUE(CheckAt(10));
}

TEST_F(AdRulesTest, ThresholdsComeFromTheStoredRemoteValues) {
  DbManager* db = Start();
  db->SetRemoteSetting("Interstitials_Min_Level", "7");
  db->SetRemoteSetting("Banner_Min_Level", "4");
  db->SetRemoteSetting("Interstitials_Frequency_levels", "2");
  db->SetRemoteSetting("Reward_Cancels_Interstitials", "No");
  Analytics::SetRemoteValue("inter_timer", "45");
  rules->InitializeManager();
  EXPECT_EQ(rules->levelToStartShowingInterstitials, 7);
  EXPECT_EQ(rules->levelToStartShowingBanner, 4);
  EXPECT_FLOAT_EQ(rules->interstitialsFrequency, 2.0f);
  EXPECT_FALSE(rules->interstitialsCanBeNulledByRewards);
  EXPECT_FLOAT_EQ(rules->timeBetweenInterstitials, 45.0f);

  // Values that are not whole numbers leave their thresholds as they were.
  db->SetRemoteSetting("Interstitials_Min_Level", "soon");
  db->SetRemoteSetting("Interstitials_Frequency_levels", "2.5");
  Analytics::SetRemoteValue("inter_timer", "half a minute");
  rules->InitializeManager();
  EXPECT_EQ(rules->levelToStartShowingInterstitials, 7);
  EXPECT_FLOAT_EQ(rules->interstitialsFrequency, 2.0f);
  EXPECT_FLOAT_EQ(rules->timeBetweenInterstitials, 45.0f);

  // Without a value of its own the analytics service answers 30.
  Analytics::ClearRemoteValues();
  rules->InitializeManager();
  EXPECT_FLOAT_EQ(rules->timeBetweenInterstitials, 30.0f);
}

TEST_F(AdRulesTest, WithThePublisherSdkOffNoAdIsAsked) {
  CustomSettings::GameSettings::Get().disableVorlundSDK = true;
  rules->shouldShowInterstitialByFrequency = true;
  EXPECT_FALSE(CheckAt(10));
  EXPECT_EQ(closedCalls, 1);
  EXPECT_FALSE(rules->IsRewardedReady());
  EXPECT_FALSE(log.Has("Checking if interstitial needed"));
  EXPECT_TRUE(ads->Records().empty());
}

TEST_F(AdRulesTest, EveryRequestAndAnswerIsRecorded) {
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  Analytics::ClearEvents();
  EXPECT_TRUE(rules->IsRewardedReady());
  EXPECT_TRUE(rules->IsRewardedReady());  // asked again with the same answer: counted, not repeated
  WatchVideo(true, false);
  rules->ShowBannerIfNeeded(5);
  rules->HideBanner();
  std::vector<std::string> seen;
  for (const AdRecord& r : ads->Records()) seen.push_back(r.op + " " + r.kind + " " + r.answer);
  EXPECT_EQ(seen, (std::vector<std::string>{"available rewarded yes", "show rewarded started",
                                            "closed rewarded rewarded", "show banner requested",
                                            "displayed banner yes", "hide banner hidden"}));
  EXPECT_EQ(ads->Records()[0].count, 3);  // the video's own request asked once more
  std::vector<std::string> events;
  for (const AnalyticsEvent& e : Analytics::Events()) events.push_back(e.name);
  EXPECT_EQ(events, (std::vector<std::string>{"Ads:rewarded:available:yes", "Ads:rewarded:show:started",
                                              "Ads:rewarded:closed:rewarded", "Ads:banner:show:requested",
                                              "Ads:banner:displayed:yes", "Ads:banner:hide:hidden"}));
  Analytics::ClearEvents();
}

}  // namespace
}  // namespace ib::test
