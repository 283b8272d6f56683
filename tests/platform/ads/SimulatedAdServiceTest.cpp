// The desktop ad service: its cards (a video with a countdown, an interstitial with a wait, the
// banner strip), how they end with a player at the screen and without one, availability by
// mode on its own generator, and the records of every request and answer.

#include "platform/ads/SimulatedAdService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "TestEngine.h"
#include "platform/core/Plugins.h"
#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

using Availability = SimulatedAdService::Availability;
using Card = SimulatedAdService::Card;

// Engine fixture with helpers that reach the ad cards by their node paths, the way a player sees
// and presses them.
class SimulatedAdServiceTest : public EngineTest {
 protected:
  // The engine takes ownership under the AdService type. The returned pointer is only borrowed and
  // ends with the engine, so it must not be used after a test replaces the engine.
  SimulatedAdService* Make(Availability availability, bool finishByThemselves, std::uint64_t seed = 1) {
    SimulatedAdService::Settings s;
    s.availability = availability;
    s.finishByThemselves = finishByThemselves;
    s.seed = seed;
    auto owned = std::make_unique<SimulatedAdService>(s);
    SimulatedAdService* raw = owned.get();
    engine->AddSystem<AdService>(std::move(owned));
    return raw;
  }
  // A node that does not exist counts as inactive, so the checks hold whether a card is hidden or
  // was never built.
  bool Active(const std::string& path) const {
    Node* n = engine->FindNode(path);
    return n && n->activeInHierarchy();
  }
  std::string TextAt(const std::string& path) const {
    Node* n = engine->FindNode(path);
    Text* t = n ? n->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  // The assertion leaves only this helper, so the calling test goes on after a missing node. The
  // node may be inactive: one test presses a button whose card is already closed.
  void Press(const std::string& path) {
    Node* n = engine->FindNode(path);
    ASSERT_NE(n, nullptr) << path;
    n->GetComponent<Button>()->Press();
  }
};

TEST_F(SimulatedAdServiceTest, WithNobodyAtTheScreenTheVideoEndsWithItsRewardAfterItsCountdown) {
  SimulatedAdService* ads = Make(Availability::Ready, true);
  // The optional tells no answer yet from an answer of false.
  std::optional<bool> earned;
  ASSERT_TRUE(ads->IsRewardedReady());
  ads->ShowRewarded([&](bool e) { earned = e; });
  EXPECT_EQ(ads->card(), Card::Rewarded);
  EXPECT_TRUE(Active("AdsCanvas/AdRewardedCard"));
  EXPECT_EQ(TextAt("AdsCanvas/AdRewardedCard/AdPanel/AdCountdown/AdSeconds"), "5");
  EXPECT_FALSE(ads->IsRewardedReady()) << "one video at a time";
  // A paused game (time scale 0) does not stop the video.
  engine->clock().timeScale = 0.0f;
  // Half of the five seconds is left, and the countdown rounds up: 2.5 shows as 3.
  RunFrames(150);  // 2.5 seconds of real time
  EXPECT_EQ(TextAt("AdsCanvas/AdRewardedCard/AdPanel/AdCountdown/AdSeconds"), "3");
  EXPECT_FALSE(earned.has_value());
  // Together 306 frames, or 5.1 seconds at 60 frames a second, just past the end of the countdown.
  RunFrames(156);
  engine->clock().timeScale = 1.0f;
  ASSERT_TRUE(earned.has_value());
  EXPECT_TRUE(*earned);
  EXPECT_EQ(ads->card(), Card::None);
  EXPECT_FALSE(Active("AdsCanvas/AdRewardedCard"));

  std::optional<bool> shown;
  ads->ShowInterstitial([&](bool s) { shown = s; });
  EXPECT_TRUE(Active("AdsCanvas/AdInterstitialCard"));
  // Stops 0.2 seconds short of the wait; the next run ends 0.1 seconds past it, so the answer has
  // to come within that window.
  RunSeconds(SimulatedAdService::kInterstitialWait - 0.2f);
  EXPECT_FALSE(shown.has_value());
  RunSeconds(0.3f);
  EXPECT_EQ(shown, std::optional<bool>(true));
}

TEST_F(SimulatedAdServiceTest, APlayerClosesTheCardsWithTheirButtons) {
  // With false the cards stay until a button is pressed, however long the test runs.
  SimulatedAdService* ads = Make(Availability::Ready, false);
  std::vector<bool> earned;
  // Skipped early: no reward.
  ads->ShowRewarded([&](bool e) { earned.push_back(e); });
  RunSeconds(2.0f);
  EXPECT_TRUE(Active("AdsCanvas/AdRewardedCard/AdSkipButton"));
  EXPECT_FALSE(Active("AdsCanvas/AdRewardedCard/AdPanel/AdClaimButton"));
  Press("AdsCanvas/AdRewardedCard/AdSkipButton");
  EXPECT_EQ(earned, std::vector<bool>{false});

  // Watched to the end, the video waits for its close button.
  ads->ShowRewarded([&](bool e) { earned.push_back(e); });
  // Far beyond the five seconds, to show that the finished video does not close by itself or
  // answer early.
  RunSeconds(30.0f);
  EXPECT_EQ(ads->card(), Card::Rewarded);
  EXPECT_EQ(TextAt("AdsCanvas/AdRewardedCard/AdPanel/AdCaption"), "Reward earned!");
  EXPECT_FALSE(Active("AdsCanvas/AdRewardedCard/AdSkipButton"));
  Press("AdsCanvas/AdRewardedCard/AdPanel/AdClaimButton");
  EXPECT_EQ(earned, (std::vector<bool>{false, true}));

  // The interstitial's close button comes after its wait.
  int closed = 0;
  ads->ShowInterstitial([&](bool) { ++closed; });
  RunSeconds(1.0f);
  EXPECT_FALSE(ads->closeOffered());
  EXPECT_FALSE(Active("AdsCanvas/AdInterstitialCard/AdCloseButton"));
  EXPECT_EQ(TextAt("AdsCanvas/AdInterstitialCard/AdTimer"), "Close in 2");
  // Calling the service directly goes around the hidden button, so the service itself has to
  // refuse a close before the wait is over.
  ads->PressClose();
  EXPECT_EQ(closed, 0);
  RunSeconds(2.0f);
  ASSERT_TRUE(Active("AdsCanvas/AdInterstitialCard/AdCloseButton"));
  Press("AdsCanvas/AdInterstitialCard/AdCloseButton");
  Press("AdsCanvas/AdInterstitialCard/AdCloseButton");  // a second tap on a card already gone
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Active("AdsCanvas/AdInterstitialCard"));
}

TEST_F(SimulatedAdServiceTest, WithNoneNothingPlaysAndAnAskedShowAnswersAtOnce) {
  SimulatedAdService* ads = Make(Availability::None, true);
  EXPECT_FALSE(ads->IsRewardedReady());
  EXPECT_FALSE(ads->IsInterstitialReady());
  std::optional<bool> earned, shown;
  ads->ShowRewarded([&](bool e) { earned = e; });
  ads->ShowInterstitial([&](bool s) { shown = s; });
  // No frame has run since the calls, so both callbacks must have been called from inside them. A
  // caller waiting for the answer is never left hanging.
  EXPECT_EQ(earned, std::optional<bool>(false));
  EXPECT_EQ(shown, std::optional<bool>(false));
  EXPECT_EQ(ads->card(), Card::None);
  bool displayed = false;
  ads->ShowBanner([&] { displayed = true; });
  EXPECT_TRUE(displayed) << "the banner does not depend on the mode";
}

TEST_F(SimulatedAdServiceTest, FlakyAvailabilityFollowsItsOwnSeedAndLeavesTheGamesRandomAlone) {
  // Each call builds a new engine and service, so equal seeds start from equal states. The 24
  // rounds give 48 characters, two for each round.
  auto answers = [this](std::uint64_t seed) {
    engine = std::make_unique<Engine>();
    SimulatedAdService* ads = Make(Availability::Flaky, true, seed);
    std::string out;
    for (int i = 0; i < 24; ++i) {
      out += ads->IsRewardedReady() ? 'R' : '-';
      out += ads->IsRewardedReady() ? 'R' : '-';  // asked again at once: the same answer
      // Moves on by one redraw interval, so the next round asks about a new draw.
      RunSeconds(SimulatedAdService::kFlakyRedrawSeconds);
    }
    return out;
  };
  // Notes the first value after seeding with 7, then seeds again. If the ad service took even one
  // number from the shared generator, the value read after the run would be a later one.
  Random::Seed(7);
  const float gameFirst = Random::Value();
  Random::Seed(7);
  const std::string a = answers(3);
  EXPECT_EQ(Random::Value(), gameFirst) << "the game's sequence is untouched";
  EXPECT_EQ(answers(3), a);
  EXPECT_NE(answers(4), a);
  // Characters at even positions are first questions and the ones after them the repeats, so each
  // pair must match.
  for (std::size_t i = 0; i < a.size(); i += 2) EXPECT_EQ(a[i], a[i + 1]);
  // Both answers have to occur, or a service stuck on one of them would pass the checks above.
  EXPECT_NE(a.find('R'), std::string::npos);
  EXPECT_NE(a.find('-'), std::string::npos);
}

TEST_F(SimulatedAdServiceTest, TheBannerIsAStripAlongTheBottom) {
  SimulatedAdService* ads = Make(Availability::Ready, true);
  int displayed = 0;
  ads->ShowBanner([&] { ++displayed; });
  // The callback has already run once by the time ShowBanner returns, with no frame in between.
  EXPECT_EQ(displayed, 1);
  EXPECT_TRUE(ads->IsBannerDisplayed());
  EXPECT_TRUE(Active("AdsCanvas/AdBanner"));
  ads->HideBanner();
  EXPECT_FALSE(ads->IsBannerDisplayed());
  EXPECT_FALSE(Active("AdsCanvas/AdBanner"));
}

TEST_F(SimulatedAdServiceTest, TheSnapshotListsEachRequestAndAnswer) {
  SimulatedAdService* ads = Make(Availability::Ready, true);
  // The answer is dropped on purpose: asking is what adds the first record.
  ads->IsInterstitialReady();
  ads->ShowInterstitial([](bool) {});
  // Long enough for the interstitial to end by itself, so its closing is recorded before the video
  // is requested.
  RunSeconds(3.0f);
  ads->ShowRewarded([](bool) {});
  // Closed in the same frame it was shown, long before the countdown ends, so it is recorded as
  // skipped.
  ads->PressClose();
  nlohmann::json dump;
  WriteDump(*engine, dump);
  ASSERT_TRUE(dump["ads"].is_array());
  std::vector<std::string> seen;
  for (const auto& r : dump["ads"]) {
    seen.push_back(r["op"].get<std::string>() + " " + r["kind"].get<std::string>() + " " +
                   r["answer"].get<std::string>());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"available interstitial yes", "show interstitial started",
                                            "closed interstitial shown", "show rewarded started",
                                            "closed rewarded skipped"}));
  // Entry 2 is the closing of the interstitial, so its time must lie after most of the wait and
  // not at the request.
  EXPECT_GT(dump["ads"][2]["t"].get<double>(), 2.4);

  // An engine without an ad service still writes the list, empty.
  engine = std::make_unique<Engine>();
  nlohmann::json none;
  WriteDump(*engine, none);
  EXPECT_EQ(none["ads"], nlohmann::json::array());
}

TEST_F(SimulatedAdServiceTest, TheModeWordsAreReadExactly) {
  Availability a = Availability::Ready;
  // Each word is parsed while the variable holds a different mode, so the check after it proves
  // that the result was written.
  EXPECT_TRUE(SimulatedAdService::ParseAvailability("none", a));
  EXPECT_EQ(a, Availability::None);
  EXPECT_TRUE(SimulatedAdService::ParseAvailability("flaky", a));
  EXPECT_EQ(a, Availability::Flaky);
  EXPECT_TRUE(SimulatedAdService::ParseAvailability("ready", a));
  EXPECT_EQ(a, Availability::Ready);
  // Matching is case-sensitive, and an empty word is refused rather than read as a default.
  EXPECT_FALSE(SimulatedAdService::ParseAvailability("Ready", a));
  EXPECT_FALSE(SimulatedAdService::ParseAvailability("", a));
}

}  // namespace
}  // namespace ib::test
