// The rating prompt on the shipped game: when it shows, what the stored keys say after each
// answer, and the store link that four or five stars open (recorded in the run, not opened).

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Plugins.h"
#include "platform/media/UrlOpener.h"
#include "platform/store/PlayerPrefs.h"
#include "services/RateGame.h"

namespace ib::test {
namespace {

class RatingScenario : public GameScenario {
 protected:
  RateGame* Rating() const {
    for (auto& root : engine->Roots())
      if (RateGame* r = root->GetComponentInChildren<RateGame>(true)) return r;
    return nullptr;
  }
  nlohmann::json OpenedUrls() {
    nlohmann::json out;
    WriteDump(*engine, out);
    return out["openedUrls"];
  }
};

TEST_F(RatingScenario, FiveStarsOpenTheStoreOnceAndEndThePrompts) {
  ASSERT_TRUE(StartGame(8, DrawMode::FREE));
  RateGame* rating = Rating();
  ASSERT_NE(rating, nullptr);
  RunSeconds(0.5f);
  ASSERT_TRUE(WidgetActive("RatingMainPanel"));
  EXPECT_EQ(PlayerPrefs::GetInt("ratingAppeared"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("lastLevelRated"), 8);

  Tap("RateAcceptButton");  // no star yet: the button does not take the tap
  EXPECT_TRUE(WidgetActive("RatingMainPanel"));
  EXPECT_EQ(PlayerPrefs::GetInt("isAppRated"), 0);

  Tap("Star5");
  EXPECT_EQ(rating->ratedApp, 5);
  EXPECT_TRUE(rating->starButton[4]->Find("Lit")->activeSelf());
  Tap("Star4");
  EXPECT_TRUE(rating->starButton[3]->Find("Lit")->activeSelf());
  EXPECT_FALSE(rating->starButton[4]->Find("Lit")->activeSelf());
  Tap("RateAcceptButton");
  EXPECT_EQ(PlayerPrefs::GetInt("isAppRated"), 1);
  EXPECT_EQ(OpenedUrls(), nlohmann::json::array({CustomSettings::GameSettings::Get().storeLink}));
  RunSeconds(0.6f);
  EXPECT_FALSE(WidgetActive("RatingMainPanel"));
  EXPECT_TRUE(WidgetActive("RatingThanksPanel"));
  RunSeconds(1.5f);
  EXPECT_FALSE(rating->showing());

  // Rated: no level asks again, not even a reminder level.
  for (int level : {9, 11, 28, 48}) {
    rating->Init(level);
    EXPECT_FALSE(rating->showing()) << level;
  }
  EXPECT_EQ(OpenedUrls().size(), 1u);
}

TEST_F(RatingScenario, LowMarksAndLaterBringThePromptBackOnTheirLevels) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  RateGame* rating = Rating();
  ASSERT_NE(rating, nullptr);
  ASSERT_EQ(rating->maxAskTimes, 2);
  // Plays levels 1..to, answering on every level the prompt shows; the levels it showed on.
  auto play = [&](int from, int to, const std::function<void()>& answer) {
    std::vector<int> shown;
    for (int level = from; level <= to; ++level) {
      rating->Init(level);
      if (!rating->showing()) continue;
      shown.push_back(level);
      answer();
      RunSeconds(2.0f);
    }
    return shown;
  };
  auto later = [&] { rating->RateLater(); };
  auto threeStars = [&] {
    rating->AcceptRating();  // no star chosen: nothing happens
    EXPECT_EQ(PlayerPrefs::GetInt("timesRatingTry"), rating->timesTryRated);
    rating->RateApplication(3);
    rating->AcceptRating();
  };

  EXPECT_EQ(play(1, 14, later), (std::vector<int>{8, 11, 14}));
  EXPECT_EQ(PlayerPrefs::GetInt("remindRating"), 3);
  EXPECT_EQ(play(15, 17, threeStars), (std::vector<int>{17}));
  EXPECT_EQ(PlayerPrefs::GetInt("remindRating"), 20);
  EXPECT_EQ(PlayerPrefs::GetInt("timesRatingTry"), 1);
  EXPECT_EQ(play(18, 60, threeStars), (std::vector<int>{37}));
  EXPECT_EQ(PlayerPrefs::GetInt("timesRatingTry"), 2);
  EXPECT_TRUE(play(38, 120, threeStars).empty()) << "after maxAskTimes low marks no reminder is shown";
  EXPECT_TRUE(OpenedUrls().empty()) << "low marks never open the store";
  EXPECT_EQ(PlayerPrefs::GetInt("isAppRated"), 0);
}

TEST_F(RatingScenario, AStoredIntervalOfZeroNeverBringsThePromptBackAndOldPlayersAreAskedOnce) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  RateGame* rating = Rating();
  ASSERT_NE(rating, nullptr);
  {
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt("ratingAppeared", 1);
    PlayerPrefs::SetInt("lastLevelRated", 8);
    PlayerPrefs::SetInt("remindRating", 0);
  }
  for (int level = 9; level <= 40; ++level) {
    rating->Init(level);
    EXPECT_FALSE(rating->showing()) << level;
  }

  // A player already past the first level of the prompt when it came (each run here starts
  // from a fresh store): asked two levels after it was seen, though every level is a new
  // prompt (a reload of the scene), and only then.
  PlayerPrefs::DeleteKey("ratingAppeared");
  PlayerPrefs::DeleteKey("lastLevelRated");
  RateGame::isOldUser = false;
  std::vector<int> shown;
  for (int level = 20; level <= 30; ++level) {
    NewRun();
    ASSERT_TRUE(StartGame(level, DrawMode::FREE));
    if (Rating()->showing()) shown.push_back(level);
  }
  EXPECT_EQ(shown, (std::vector<int>{22}));
}

}  // namespace
}  // namespace ib::test
