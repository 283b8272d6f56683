// The bot's decisions without an engine: where it walks, how it pushes the joystick for that,
// when it stands to shoot, which button takes it past a level's card, and the heroes it draws.

#include <gtest/gtest.h>

#include <set>

#include "app/bot/BotPlan.h"
#include "app/bot/StrokeSet.h"
#include "platform/core/Application.h"

namespace ib::bot {
namespace {

TEST(BotPlanTest, GoalIsTheNextZoneAheadThenTheNearestFinishThenTheFarEnd) {
  const glm::vec3 hero(0.0f, 0.0f, 10.0f);
  const glm::vec3 farEnd(0.0f, 0.0f, 45.0f);
  struct Case {
    const char* what;
    std::vector<glm::vec3> zones, finishes;
    glm::vec3 goal;
  };
  const Case cases[] = {
      {"nothing in the layout", {}, {}, farEnd},
      {"the nearest zone ahead, not the first listed", {{0, 0, 30}, {2, 0, 18}}, {{0, 0, 40}}, {2, 0, 18}},
      // A zone the hero stands in or has crossed starts its wave already: on to the next thing.
      {"zones behind or underfoot are passed", {{0, 0, 4}, {0, 0, 10.3f}}, {{0, 0, 40}}, {0, 0, 40}},
      {"the nearer of two finish lines", {}, {{0, 0, 40}, {3, 0, 20}}, {3, 0, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec3 g = NextGoal(hero, c.zones, c.finishes, farEnd);
    EXPECT_EQ(g, c.goal);
  }
}

TEST(BotPlanTest, JoystickPushUpWalksIntoTheLevelAndRightWalksRight) {
  // The joystick reads screen up as +z and screen right as +x; screen y grows downward.
  EXPECT_EQ(DragOffset({0.0f, 1.0f}, 100.0f), glm::vec2(0.0f, -100.0f));
  EXPECT_EQ(DragOffset({1.0f, 0.0f}, 100.0f), glm::vec2(100.0f, 0.0f));
  EXPECT_EQ(DragOffset({0.0f, -1.0f}, 50.0f), glm::vec2(0.0f, 50.0f));
}

TEST(BotPlanTest, WalkGoesStraightToTheGoalAndBendsAroundHazardsOnTheWay) {
  const glm::vec3 hero(0.0f, 0.0f, 0.0f);
  const glm::vec3 goal(0.0f, 0.0f, 20.0f);
  const glm::vec2 straight = WalkDirection(hero, goal, {});
  EXPECT_NEAR(straight.x, 0.0f, 1e-5f);
  EXPECT_NEAR(straight.y, 1.0f, 1e-5f);
  EXPECT_EQ(WalkDirection(hero, glm::vec3(0.2f, 0.0f, 0.2f), {}), glm::vec2(0.0f)) << "on the goal it stands";

  struct Case {
    const char* what;
    Hazard hazard;
    int side;  // sign of the sideways part of the walk: 0 none
  };
  const Case cases[] = {
      {"lava just right of the way pushes left", {{0.5f, 0.0f, 2.0f}, 1.0f}, -1},
      {"lava just left of the way pushes right", {{-0.5f, 0.0f, 2.0f}, 1.0f}, +1},
      {"lava dead ahead is passed on one side", {{0.0f, 0.0f, 2.0f}, 1.0f}, 2},
      {"lava far to the side is ignored", {{5.0f, 0.0f, 2.0f}, 1.0f}, 0},
      {"lava behind is ignored", {{0.0f, 0.0f, -5.0f}, 1.0f}, 0},
      {"lava far ahead does not bend the walk yet", {{0.0f, 0.0f, 15.0f}, 1.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec2 w = WalkDirection(hero, goal, {c.hazard});
    EXPECT_NEAR(glm::length(w), 1.0f, 1e-4f);
    EXPECT_GT(w.y, 0.0f) << "still on the way to the goal";
    if (c.side == 0) {
      EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    } else if (c.side == 2) {
      EXPECT_GT(std::abs(w.x), 0.3f);
    } else {
      EXPECT_GT(w.x * static_cast<float>(c.side), 0.1f);
    }
  }
}

TEST(BotPlanTest, StandsToShootOnlyWhatIsInRangeOnTheGround) {
  const glm::vec3 hero(0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(ShouldStopToShoot(hero, {}, 3.0f));
  EXPECT_FALSE(ShouldStopToShoot(hero, {{0.0f, 0.0f, 3.5f}}, 3.0f));
  EXPECT_TRUE(ShouldStopToShoot(hero, {{0.0f, 0.0f, 8.0f}, {2.0f, 0.0f, 2.0f}}, 3.0f));
  // A target on a pole is as near as its foot.
  EXPECT_TRUE(ShouldStopToShoot(hero, {{0.0f, 2.5f, 2.5f}}, 3.0f));
}

TEST(BotPlanTest, CardButtonPrefersGoingOnAndTakesAnyOtherwise) {
  struct Case {
    std::vector<std::string> shown;
    std::optional<std::string> pick;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"ShareButton", "NextLevelButton"}, "NextLevelButton"},
      {{"RetryButton", "ContinueButton"}, "ContinueButton"},
      {{"ShopButton", "RetryButton"}, "RetryButton"},
      {{"NoThanksButton", "WatchVideoButton"}, "NoThanksButton"},
      {{"ResultOk"}, "ResultOk"},
  };
  for (const Case& c : cases) EXPECT_EQ(PickCardButton(c.shown), c.pick) << (c.shown.empty() ? "" : c.shown[0]);
}

TEST(BotPlanTest, OnTheResultsTheMultiplierIsTakenOnlyWhenItOffersAVideo) {
  struct Case {
    std::vector<std::string> shown;
    MultiplierView multiplier;
    std::optional<std::string> pick;
    const char* why;
  };
  const std::string kMultiplier = "RewardMultiplierButton";
  const Case cases[] = {
      {{kMultiplier, "NoThanksButton"}, {true, false}, kMultiplier, "a video is on offer"},
      {{"NoThanksButton", kMultiplier}, {true, false}, kMultiplier, "whatever the order"},
      {{kMultiplier, "NoThanksButton"}, {false, false}, "NoThanksButton", "grey: the plain reward"},
      {{kMultiplier}, {false, false}, std::nullopt, "grey, and the plain reward not pressable yet: wait"},
      {{kMultiplier, "NoThanksButton"}, {true, true}, std::nullopt, "its video runs: no second press"},
      {{"RetryButton"}, {false, false}, "RetryButton", "the lose screen"},
      {{"RetryButton"}, {true, true}, "RetryButton", "a stale multiplier does not hold up the lose screen"},
      {{}, {true, false}, std::nullopt, "nothing to tap"},
  };
  for (const Case& c : cases) EXPECT_EQ(PickResultButton(c.shown, kMultiplier, c.multiplier), c.pick) << c.why;
}

TEST(BotPlanTest, ReportLineNamesLevelLayoutOutcomeTimeAndKills) {
  EXPECT_EQ(ReportLine({3, "Level_River", true, 41.25, 7}), "level 3 Level_River won 41.2s 7 kills");
  EXPECT_EQ(ReportLine({1, "Level_Meadow", false, 120.0, 1}), "level 1 Level_Meadow lost 120.0s 1 kill");
}

TEST(StrokeSetTest, UnusableSetsAreRefusedWithTheReason) {
  struct Case {
    const char* text;
    const char* error;  // empty: usable
  };
  const Case cases[] = {
      {R"({"strokes": [[[0.1, 0.1], [0.2, 0.2]]]})", ""},
      {R"({"strokes": [[[0.1, 0.1], [0.2, 0.2]]], "colors": ["ColorRed"], "weapon": [[0.5, 0.2], [0.5, 0.8]]})", ""},
      {"[1, 2]", "not a JSON object"},
      {"{", "not a JSON object"},
      {R"({"strokes": []})", "needs a list of strokes"},
      {R"({"strokes": [[[0.1, 0.1]]]})", "stroke 1 needs at least two points"},
      {R"({"strokes": [[[0.1, 0.1], [1.2, 0.2]]]})", "stroke 1 has a point off the panel (each coordinate is from 0 to 1)"},
      {R"({"strokes": [[[0.1, 0.1], ["a", 0.2]]]})", "stroke 1 has a point that is not [x, y]"},
      {R"({"strokes": [[[0.1, 0.1], [0.2, 0.2]]], "colors": ["A", "B"]})", "colors needs one swatch name per stroke"},
      {R"({"strokes": [[[0.1, 0.1], [0.2, 0.2]]], "weapon": [[0.5, 0.5]]})", "the weapon stroke needs at least two points"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StrokeSet set;
    std::string error;
    EXPECT_EQ(ParseStrokeSet(c.text, set, error), *c.error == '\0');
    EXPECT_EQ(error, c.error);
  }
}

TEST(StrokeSetTest, ShippedHeroesLoadAndEveryOneIsDrawnOverTheLevels) {
  const std::vector<StrokeSet> sets = LoadStrokeSets(Application::contentPath + "/bot");
  ASSERT_GE(sets.size(), 3u);
  for (const StrokeSet& s : sets) {
    EXPECT_FALSE(s.name.empty());
    EXPECT_GE(s.strokes.size(), 5u) << s.name << ": a head or torso, two arms and two legs";
  }
  std::set<std::size_t> drawn;
  for (int level = 1; level <= 30; ++level) drawn.insert(PickStrokeSet(1, level, 0, sets.size()));
  EXPECT_EQ(drawn.size(), sets.size());
  // A retried level is drawn with another hand, not always the same hero.
  std::set<std::size_t> retries;
  for (int attempt = 0; attempt < 12; ++attempt) retries.insert(PickStrokeSet(1, 4, attempt, sets.size()));
  EXPECT_GT(retries.size(), 1u);
}

TEST(StrokeSetTest, AVariedHeroStaysOnThePanelAndCloseToItsSet) {
  StrokeSet set;
  set.strokes = {{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}}};
  set.weapon = {{0.5f, 0.2f}, {0.5f, 0.8f}};
  const StrokeSet a = Varied(set, 7, 0.02f);
  const StrokeSet b = Varied(set, 8, 0.02f);
  EXPECT_EQ(Varied(set, 7, 0.02f).strokes, a.strokes) << "the same variant draws the same";
  EXPECT_NE(a.strokes, b.strokes);
  for (const StrokeSet* v : {&a, &b}) {
    for (std::size_t i = 0; i < set.strokes[0].size(); ++i) {
      const glm::vec2 p = v->strokes[0][i];
      EXPECT_TRUE(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f);
      EXPECT_LE(glm::distance(p, set.strokes[0][i]), 0.03f);
    }
    EXPECT_EQ(v->weapon.size(), 2u);
  }
}

}  // namespace
}  // namespace ib::bot
