// The bot's decisions without an engine: where it walks, how it pushes the joystick for that,
// when it stands to shoot, which button takes it past a level's card, and the heroes it draws.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <set>

#include "app/bot/BotPlan.h"
#include "app/bot/StrokeSet.h"
#include "platform/core/Application.h"

namespace ib::bot {
namespace {

// Pins the order of choice: a zone ahead, else a finish line, else the far end. With the hero at z
// 10, the zone at (2, 0, 18) is about 8.2 away and beats the one at z 30, though it is listed
// second. The zone at z 10.3 is 0.3 ahead and still counts as underfoot, so "ahead" needs some
// margin.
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
    // Compared exactly, without a tolerance: the goal has to be one of the given points,
    // unchanged.
    EXPECT_EQ(g, c.goal);
  }
}

// The second argument scales the push and the vertical sign flips: a push of (0, -1) at 50 becomes
// a drag of +50 in y, which is down the screen.
TEST(BotPlanTest, JoystickPushUpWalksIntoTheLevelAndRightWalksRight) {
  // The joystick reads screen up as +z and screen right as +x; screen y grows downward.
  EXPECT_EQ(DragOffset({0.0f, 1.0f}, 100.0f), glm::vec2(0.0f, -100.0f));
  EXPECT_EQ(DragOffset({1.0f, 0.0f}, 100.0f), glm::vec2(100.0f, 0.0f));
  EXPECT_EQ(DragOffset({0.0f, -1.0f}, 50.0f), glm::vec2(0.0f, 50.0f));
}

// The walk is a flat direction: its x is world x and its y is world z. It has unit length, except
// for the zero vector that means standing still, as with a goal at (0.2, 0, 0.2), only 0.28 away.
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
    // Besides the sign, 2 stands for "either side will do", used where the hazard lies exactly on
    // the way and neither side is better.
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
    // However far the walk bends, it must keep a forward part, or a hazard could turn the hero
    // back or leave him circling.
    EXPECT_GT(w.y, 0.0f) << "still on the way to the goal";
    if (c.side == 0) {
      EXPECT_NEAR(w.x, 0.0f, 1e-5f);
    } else if (c.side == 2) {
      // A sideways part of 0.3 in a unit vector is a turn of about 17 degrees, so a token wobble
      // does not pass as going around.
      EXPECT_GT(std::abs(w.x), 0.3f);
    } else {
      // Multiplying by the side lets one check serve both signs: a walk with x -0.2 and side -1
      // gives +0.2.
      EXPECT_GT(w.x * static_cast<float>(c.side), 0.1f);
    }
  }
}

// A pickup counts only if it lies between the hero and the goal and close enough to the line
// joining them. With 3.0 as the last argument, 1.5 aside is accepted and 5.0 aside is not. In the
// case with several pickups, the one at z 3 is least far along the way but 9 aside, so it drops
// out and z 6 beats z 15. The waypoint keeps the pickup's own height.
TEST(BotPlanTest, APickupNearTheWayToTheGoalBecomesTheWaypoint) {
  const glm::vec3 hero(0, 0, 0), goal(0, 0, 20);
  struct Case {
    const char* what;
    std::vector<glm::vec3> pickups;
    std::optional<glm::vec3> waypoint;
  } cases[] = {
      {"beside the way", {{1.5f, 0.6f, 8}}, glm::vec3(1.5f, 0.6f, 8)},
      {"too far aside", {{5.0f, 0, 8}}, std::nullopt},
      {"behind the hero", {{0, 0, -4}}, std::nullopt},
      {"past the goal", {{0, 0, 26}}, std::nullopt},
      {"the nearer of two", {{-1, 0, 15}, {1, 0, 6}, {9, 0, 3}}, glm::vec3(1, 0, 6)},
      {"none lying", {}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(PickupWaypoint(hero, goal, c.pickups, 3.0f), c.waypoint) << c.what;
}

// One target within range is enough, wherever it is in the list: (2, 0, 2) is 2.83 away and
// decides the third check although the first target is 8 away.
TEST(BotPlanTest, StandsToShootOnlyWhatIsInRangeOnTheGround) {
  const glm::vec3 hero(0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(ShouldStopToShoot(hero, {}, 3.0f));
  EXPECT_FALSE(ShouldStopToShoot(hero, {{0.0f, 0.0f, 3.5f}}, 3.0f));
  EXPECT_TRUE(ShouldStopToShoot(hero, {{0.0f, 0.0f, 8.0f}, {2.0f, 0.0f, 2.0f}}, 3.0f));
  // A target on a pole is as near as its foot.
  EXPECT_TRUE(ShouldStopToShoot(hero, {{0.0f, 2.5f, 2.5f}}, 3.0f));
}

// Each danger is a centre with a radius, and the cases sit close to its limits. The bomb at z 10
// reaches 4.5: a hero at z 7 is 3 away and runs, one at z 5.4 is 4.6 away and stays. The fire line
// starts at the origin, points along +z and reaches 10; with 0.8 for its width, 0.3 aside is hit
// and 1.0 aside is clear. On the bomb's very centre no direction leads away, so the answer falls
// back to -z.
TEST(BotPlanTest, EscapesBlastsBitesAndLinesOfFireAndStandsWhereItIsSafe) {
  const Danger armedBomb{{0, 0, 10}, 4.5f};
  const FireLine northward{{0, 0, 0}, {0.0f, 1.0f}, 10.0f, 0.8f};
  struct Case {
    const char* what;
    glm::vec3 hero;
    std::vector<Danger> dangers;
    std::vector<FireLine> lines;
    glm::vec2 expected;  // zero: stands safe
  } cases[] = {
      {"inside a blast: straight away from it", {0, 0, 7}, {armedBomb}, {}, {0.0f, -1.0f}},
      {"at the blast's edge: safe", {0, 0, 5.4f}, {armedBomb}, {}, {0.0f, 0.0f}},
      {"on top of a bomb: back down the level", {0, 0, 10}, {armedBomb}, {}, {0.0f, -1.0f}},
      {"in the line, right of it: further right", {0.3f, 0, 5}, {}, {northward}, {1.0f, 0.0f}},
      {"in the line, left of it: further left", {-0.3f, 0, 5}, {}, {northward}, {-1.0f, 0.0f}},
      {"beside the line: safe", {1.0f, 0, 5}, {}, {northward}, {0.0f, 0.0f}},
      {"behind the muzzle: safe", {0.0f, 0, -2}, {}, {northward}, {0.0f, 0.0f}},
      {"beyond the line's reach: safe", {0.0f, 0, 11}, {}, {northward}, {0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec2 away = EscapeDirection(c.hero, c.dangers, c.lines);
    EXPECT_NEAR(away.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(away.y, c.expected.y, 1e-3f);
  }
  // Two dangers at once: out of both, a unit push.
  const glm::vec2 both = EscapeDirection({0.3f, 0, 7}, {armedBomb}, {northward});
  // The bomb pushes toward -z and the line toward +x. Neither push may swallow the other, and the
  // sum is scaled back to unit length so it can serve as a joystick direction.
  EXPECT_GT(both.x, 0.1f);
  EXPECT_LT(both.y, -0.1f);
  EXPECT_NEAR(glm::length(both), 1.0f, 1e-3f);
}

// The landing is the later moment at which the height equals the floor's. For the raised floor,
// 9.81t - 4.905t² = 3 gives t = 0.377 on the way up and 1.623 on the way down; at a speed of 1 the
// rock lands at x 1.623. A rock thrown up at 2 rises only about 0.2, so it never gets to a floor
// at 3 and there is no landing.
TEST(BotPlanTest, AVolcanoRockComesDownWhereItsFlightMeetsTheGround) {
  const float g = 9.81f;
  struct Case {
    const char* what;
    glm::vec3 mouth, velocity;
    float gravity, groundY;
    std::optional<glm::vec3> expected;
  } cases[] = {
      {"straight up: back into the crater's column", {2, 1.6f, 5}, {0, 6, 0}, g, 0.0f, glm::vec3(2, 0, 5)},
      // Level throw from 4.905 m: a second of fall, so as far as the speed.
      {"thrown level: one second of fall", {0, 4.905f, 0}, {3, 0, -2}, g, 0.0f, glm::vec3(3, 0, -2)},
      // Up at 4.905 from the ground: two seconds in the air.
      {"thrown up and across from the ground", {-6, 0, 10}, {3, 9.81f, 0.5f}, g, 0.0f, glm::vec3(0, 0, 11)},
      {"onto a raised floor: the fall, not the rise", {0, 0, 0}, {1, 9.81f, 0}, g, 3.0f, glm::vec3(1.623f, 3, 0)},
      {"the floor is higher than the rock rises", {0, 0, 0}, {1, 2, 0}, g, 3.0f, std::nullopt},
      {"no gravity: it never comes down", {0, 2, 0}, {1, 1, 0}, 0.0f, 0.0f, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<glm::vec3> at = RockLanding(c.mouth, c.velocity, c.gravity, c.groundY);
    // An ASSERT leaves the test on failure, so the lines below never read an expected point that
    // is not there.
    ASSERT_EQ(at.has_value(), c.expected.has_value());
    // By now both sides agree, so an empty result is a passed case with no coordinates to compare.
    if (!at) continue;
    EXPECT_NEAR(at->x, c.expected->x, 0.01f);
    EXPECT_NEAR(at->y, c.expected->y, 1e-4f);
    EXPECT_NEAR(at->z, c.expected->z, 0.01f);
  }
}

// The spot lies on a circle around the shooter, on the hero's side, off its lines of fire but
// still within the hero's sight. For the cross, 25 degrees at distance 2.5 is about 1.06 aside and
// 2.27 short of the shooter: near (0.94, 0, 17.73) for the hero coming from x -3, and mirrored to
// x 3.06 for the one from x 6.
TEST(BotPlanTest, AShooterIsShotFromInFrontBetweenItsLinesAndAPlantOnlyOnceInSight) {
  const glm::vec3 shooter{2, 0, 20};
  const float distance = 2.5f;
  // Muzzles on its four sides: straight in front of it is a line of fire, so the hero stands
  // as far off it as its sight allows, on its own side.
  const std::vector<glm::vec2> cross = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (const glm::vec3 hero : {glm::vec3(-3, 0, 10), glm::vec3(6, 0, 12)}) {
    const glm::vec3 spot = ShootingSpot(hero, shooter, cross, distance);
    EXPECT_NEAR(glm::distance(spot, shooter), distance, 1e-3f);
    EXPECT_LT(spot.z, shooter.z) << "on the near side";
    EXPECT_TRUE(InSight(spot, shooter)) << "where the hero sees it";
    // The angle at the shooter between the line straight toward smaller z and the line to the
    // spot; 0 would be right in front of its muzzle.
    const float off = glm::degrees(std::atan2(std::abs(spot.x - shooter.x), shooter.z - spot.z));
    EXPECT_NEAR(off, 25.0f, 3.0f) << "as far from the southward line as sight allows";
    // Compares two sides of the shooter, so the check holds for a hero coming from the left as
    // well as from the right.
    EXPECT_EQ(spot.x < shooter.x, hero.x < shooter.x) << "on the hero's side";
  }
  // Muzzles on the diagonals: straight in front (or within a few degrees of it) is the widest gap.
  const std::vector<glm::vec2> diagonals = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  // These directions are not unit vectors, unlike those of the cross, so callers need not
  // normalise them. The gap between two diagonals is centred straight in front, which puts the
  // spot near (2, 0, 17.5).
  const glm::vec3 front = ShootingSpot({-3, 0, 10}, shooter, diagonals, distance);
  EXPECT_NEAR(front.x, shooter.x, 0.15f);
  EXPECT_NEAR(front.z, shooter.z - distance, 0.05f);

  // Sight is a cone toward +z: (1, 0, 3) is about 18 degrees off the axis and visible, (3, 0, 2)
  // is about 56 degrees off and is not.
  EXPECT_TRUE(InSight({0, 0, 0}, {1, 0, 3}));
  EXPECT_FALSE(InSight({0, 0, 0}, {3, 0, 2})) << "too far to the side";
  EXPECT_FALSE(InSight({0, 0, 0}, {0, 0, -3})) << "behind";
  // Turning dangers into hazards lets WalkDirection steer around a bite as it does around lava;
  // the radius must come through unchanged.
  const auto hazards = DangersAsHazards({{{3, 0, 30}, 3.04f}});
  ASSERT_EQ(hazards.size(), 1u);
  EXPECT_FLOAT_EQ(hazards[0].radius, 3.04f);
  // A walk past a plant's bite beside the road bends away from it.
  const glm::vec2 walk = WalkDirection({2, 0, 26}, {2, 0, 40}, hazards);
  // The plant is 1 to the right of the way with a radius of 3.04, so the straight walk would cross
  // its reach. The hero is still about 4.1 away, outside the reach, and the walk must already bend
  // to the left.
  EXPECT_LT(walk.x, 0.0f);
}

// Pins a ranking, not the order on the screen: NextLevelButton wins although ShareButton is listed
// first. ShareButton alone yields nothing, because sharing does not lead past the card.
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
      {{"ShareButton", "ResultOk"}, "ResultOk"},
      {{"ShareButton"}, std::nullopt},
  };
  // The failure message names the first button shown, with a guard since the first case has an
  // empty list.
  for (const Case& c : cases) EXPECT_EQ(PickCardButton(c.shown), c.pick) << (c.shown.empty() ? "" : c.shown[0]);
}

// The multiplier's two flags say whether a video is on offer and whether one is running. They
// matter only while the multiplier's button is among those shown, so on the lose screen
// RetryButton is picked even with both flags set. A running video, or a grey multiplier with no
// other button, gives no pick, which means waiting.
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

// A running video comes before the question whether one is ready: with the second flag set there
// is no press, whatever the first flag says. The caller supplies both button names, so the ones
// used here are arbitrary.
TEST(BotPlanTest, BossLootIsTakenWhenAVideoCanPlayElseLeft) {
  struct Case {
    VideoOffer offer;
    std::optional<std::string> pick;
    const char* why;
  };
  const Case cases[] = {
      {{true, false}, "Take", "a video is ready: the loot is taken"},
      {{false, false}, "Leave", "no video: the bot leaves"},
      {{true, true}, std::nullopt, "the video runs: no second press"},
      {{false, true}, std::nullopt, "the video runs even if no other could"},
  };
  for (const Case& c : cases) EXPECT_EQ(PickBossLootButton(c.offer, "Take", "Leave"), c.pick) << c.why;
}

// Both conditions are needed: an even level and a video that can play. The choice depends only on
// these two inputs, so a repeated run decides the same way.
TEST(BotPlanTest, ItemProgressIsTakenOnEvenLevelsWithAVideoAndLostOtherwise) {
  EXPECT_TRUE(TakesItemProgress(4, true));
  EXPECT_FALSE(TakesItemProgress(5, true));
  EXPECT_FALSE(TakesItemProgress(4, false)) << "without a video the item is lost";
  // Over a long run both ways come up.
  int taken = 0;
  // Of levels 1 to 20 the even ones are 2, 4 and so on up to 20, which makes ten.
  for (int level = 1; level <= 20; ++level) taken += TakesItemProgress(level, true) ? 1 : 0;
  EXPECT_EQ(taken, 10);
}

// The text is compared as a whole, so spacing counts too. 41.25 is exact in binary and lies
// halfway between two tenths; it prints as 41.2 because the tie goes to the even digit. One kill
// takes the singular.
TEST(BotPlanTest, ReportLineNamesLevelLayoutOutcomeTimeAndKills) {
  EXPECT_EQ(ReportLine({3, "Level_River", true, 41.25, 7, {}, {}}), "level 3 Level_River won 41.2s 7 kills");
  EXPECT_EQ(ReportLine({1, "Level_Meadow", false, 120.0, 1, {}, {}}), "level 1 Level_Meadow lost 120.0s 1 kill");
}

// The messages are part of the contract and are compared letter for letter. Text that is not JSON
// and JSON that is not an object share one message, strokes are counted from 1, and colors and
// weapon may be missing but must be well formed when present.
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
    // Fresh for each case, so that a set or an error left by one text cannot make the next one
    // pass.
    StrokeSet set;
    std::string error;
    // An empty expected error means the text must be accepted, so one table covers both outcomes;
    // the line below then also checks that success leaves the error empty.
    EXPECT_EQ(ParseStrokeSet(c.text, set, error), *c.error == '\0');
    EXPECT_EQ(error, c.error);
  }
}

// Reads the real content folder, so a new or edited hero there has to meet these rules as well.
TEST(StrokeSetTest, ShippedHeroesLoadAndEveryOneIsDrawnOverTheLevels) {
  const std::vector<StrokeSet> sets = LoadStrokeSets(Application::contentPath + "/bot");
  ASSERT_GE(sets.size(), 3u);
  for (const StrokeSet& s : sets) {
    EXPECT_FALSE(s.name.empty());
    EXPECT_GE(s.strokes.size(), 5u) << s.name << ": a head or torso, two arms and two legs";
  }
  std::set<std::size_t> drawn;
  // The picks are indices collected in a set, so repeats collapse. The set reaches the number of
  // heroes only if each of them comes up at least once in thirty levels.
  for (int level = 1; level <= 30; ++level) drawn.insert(PickStrokeSet(1, level, 0, sets.size()));
  EXPECT_EQ(drawn.size(), sets.size());
  // A retried level is drawn with another hand, not always the same hero.
  std::set<std::size_t> retries;
  // Level and first argument stay fixed here and only the attempt changes, so a second index can
  // come from nothing but the retry.
  for (int attempt = 0; attempt < 12; ++attempt) retries.insert(PickStrokeSet(1, 4, attempt, sets.size()));
  EXPECT_GT(retries.size(), 1u);
}

// The points at (0, 0) and (1, 1) lie on the panel's corners, where a shift can lead outside, so
// they show that varied points are kept within 0 to 1.
TEST(StrokeSetTest, AVariedHeroStaysOnThePanelAndCloseToItsSet) {
  StrokeSet set;
  set.strokes = {{{0.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}}};
  set.weapon = {{0.5f, 0.2f}, {0.5f, 0.8f}};
  const StrokeSet a = Varied(set, 7, 0.02f);
  const StrokeSet b = Varied(set, 8, 0.02f);
  // The variant number alone decides the shifts: 7 gives the same strokes twice, while 8 must give
  // different ones.
  EXPECT_EQ(Varied(set, 7, 0.02f).strokes, a.strokes) << "the same variant draws the same";
  EXPECT_NE(a.strokes, b.strokes);
  for (const StrokeSet* v : {&a, &b}) {
    for (std::size_t i = 0; i < set.strokes[0].size(); ++i) {
      const glm::vec2 p = v->strokes[0][i];
      EXPECT_TRUE(p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f);
      // The bound is wider than the 0.02 passed in because a shift of 0.02 on both axes at once
      // measures about 0.028.
      EXPECT_LE(glm::distance(p, set.strokes[0][i]), 0.03f);
    }
    EXPECT_EQ(v->weapon.size(), 2u);
  }
}

// Each threat has a kind, a place and a second point that matters for jumpers and moles: the spot
// where they land or come up. The pusher at (4, 0, 14) charges along the diagonal through the
// hero; of the two ways across it, (-1, 1) gains ground toward the goal and wins over (1, -1). Two
// foes at x 0.5 and -0.5 cancel each other sideways, which leaves a push straight back.
TEST(BotPlanTest, TheHeroGetsOutOfTheWayOfWhatAnEnemyIsAboutToDo) {
  const glm::vec3 hero(0.0f, 0.0f, 10.0f);
  const glm::vec3 goal(0.0f, 0.0f, 40.0f);  // straight on, along +z
  struct Case {
    const char* what;
    std::vector<Threat> threats;
    glm::vec2 dodge;  // zero: nothing to dodge
  };
  const Case cases[] = {
      {"nothing going on", {}, {0, 0}},
      {"back off a punching boxer", {{ThreatKind::Boxer, {0, 0, 11.2f}, {}}}, {0, -1}},
      {"a punching boxer out of reach", {{ThreatKind::Boxer, {0, 0, 14}, {}}}, {0, 0}},
      // Across a charge's line, toward the goal's side; straight ahead both sides are as good.
      {"step off a charge from the side", {{ThreatKind::Pusher, {4, 0, 14}, {}}}, glm::normalize(glm::vec2(-1, 1))},
      {"a pusher too far to reach", {{ThreatKind::Pusher, {0, 0, 20}, {}}}, {0, 0}},
      {"off the spot a jumper lands on", {{ThreatKind::Jumper, {0, 0, 13}, {0.5f, 0, 10}}}, {-1, 0}},
      {"a jumper landing elsewhere", {{ThreatKind::Jumper, {0, 0, 13}, {0, 0, 12}}}, {0, 0}},
      {"a jumper landing right underfoot: away from it", {{ThreatKind::Jumper, {0, 0, 13}, hero}}, {0, -1}},
      {"off the spot a mole comes up on", {{ThreatKind::Mole, {3, 0, 10}, {0, 0, 10.6f}}}, {0, -1}},
      {"a mole coming up far away", {{ThreatKind::Mole, {3, 0, 10}, {3, 0, 14}}}, {0, 0}},
      {"one foe in reach is fought", {{ThreatKind::Foe, {0, 0, 11}, {}}}, {0, 0}},
      {"two foes in reach: out of their crowd",
       {{ThreatKind::Foe, {0.5f, 0, 11}, {}}, {ThreatKind::Foe, {-0.5f, 0, 11}, {}}, {ThreatKind::Foe, {0, 0, 13}, {}}},
       {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const glm::vec2 d = DodgeDirection(hero, goal, c.threats);
    EXPECT_NEAR(d.x, c.dodge.x, 1e-4f);
    EXPECT_NEAR(d.y, c.dodge.y, 1e-4f);
  }
  // Two threats at once: away from both.
  const glm::vec2 both = DodgeDirection(hero, goal, {{ThreatKind::Boxer, {0, 0, 11}, {}}, {ThreatKind::Mole, {0, 0, 20}, {1, 0, 10}}});
  // The boxer in front pushes toward -z. The mole pushes toward -x because of the spot at (1, 0,
  // 10) where it will come up, not because of its present place at z 20.
  EXPECT_LT(both.x, 0.0f);
  EXPECT_LT(both.y, 0.0f);
  EXPECT_NEAR(glm::length(both), 1.0f, 1e-4f);
}

// An offer holds a name, whether it is locked and its price. A locked colour with price 0 is sold
// for a video, so it must be left out before the cheapest is sought, or ColorPink would always
// win.
TEST(BotPlan, BuysTheCheapestLockedColourItsCoinsCover) {
  const std::vector<ShopOffer> palette = {
      {"ColorRed", false, 0}, {"ColorWhite", true, 150}, {"ColorYellow", true, 300}, {"ColorPink", true, 0}};
  // Checks the limit from both sides: 149 coins are one short of ColorWhite, and 150 buy it with
  // nothing left over.
  EXPECT_EQ(PickColourToBuy(palette, 149), std::nullopt);
  EXPECT_EQ(PickColourToBuy(palette, 150), std::optional<std::string>("ColorWhite"));
  EXPECT_EQ(PickColourToBuy(palette, 1000), std::optional<std::string>("ColorWhite")) << "the cheapest first";
  EXPECT_EQ(PickColourToBuy({{"ColorWhite", false, 150}}, 1000), std::nullopt) << "owned already";
  EXPECT_EQ(PickColourToBuy({{"ColorPink", true, 0}}, 1000), std::nullopt) << "coins do not buy a video colour";
}

// A view lists the closed chests, the keys left, the chests opened, the button for more keys,
// whether a video can play, whether one is playing, and the button to leave. Keys are spent on the
// first closed chest listed. Once they run out, more are taken after the third chest but not after
// the sixth. Keys without a closed chest are no reason to stay, as the last case shows with 3
// left.
TEST(BotPlan, OpensChestsWhileKeysAreLeftTakesMoreKeysOnceThenLeavesTheRoom) {
  const std::vector<std::string> closed = {"Chest4", "Chest7"};
  const std::optional<std::string> more = "MoreKeys", close = "NoThanks", none;
  struct Case {
    const char* what;
    ChestRoomView room;
    std::optional<std::string> tap;
  };
  const Case cases[] = {
      {"keys left", {closed, 2, 1, more, true, false, close}, "Chest4"},
      {"keys out, nothing shows yet", {closed, 0, 3, none, true, false, none}, none},
      {"keys out after the third chest", {closed, 0, 3, more, true, false, close}, "MoreKeys"},
      {"the keys' video is playing", {closed, 0, 3, more, true, true, close}, none},
      {"no video can play", {closed, 0, 3, more, false, false, close}, "NoThanks"},
      {"keys out after the sixth chest", {closed, 0, 6, more, true, false, close}, "NoThanks"},
      {"no video offered", {closed, 0, 3, none, true, false, close}, "NoThanks"},
      {"every chest open", {{}, 3, 9, more, true, false, close}, "NoThanks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PickChestRoomButton(c.room), c.tap);
  }
}

}  // namespace
}  // namespace ib::bot

namespace ib::bot {
namespace {

// The view gives, in order, a ready video, an offer that skips the level, a playing video and the
// revives already used. A playing video is checked before the rest: the last case would otherwise
// be declined on two counts, yet it expects no press.
TEST(BotPlanSaveMe, TakesOneReviveAVideoAllowsAndOtherwiseDeclines) {
  struct Case {
    const char* what;
    SaveMeView offer;
    std::optional<std::string> tap;
  };
  const Case cases[] = {
      {"first fall, a video ready", {true, false, false, 0}, "Video"},
      {"no video ready", {false, false, false, 0}, "Close"},
      {"already revived once in this level", {true, false, false, 1}, "Close"},
      {"the offer skips the level", {true, true, false, 0}, "Close"},
      {"its video is playing", {true, false, true, 0}, std::nullopt},
      {"a skip video is playing", {true, true, true, 1}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PickSaveMeButton(c.offer, "Video", "Close"), c.tap) << c.what;
  }
}

// A crate or a foe under the usual thumb place would take the touch as a tap on it: the thumb
// goes down beside it.
TEST(BotPlan, PutsTheThumbWhereNoTargetLiesUnderIt) {
  // The order is the order of preference: the first place that is not covered wins, and the first
  // of all is the fallback when none is free, so there is always a point to press.
  const std::vector<glm::vec2> places = {{360, 1000}, {360, 1120}, {216, 1050}};
  struct Case {
    const char* what;
    std::vector<glm::vec2> covered;
    glm::vec2 thumb;
  };
  const Case cases[] = {
      {"nothing under the usual place", {}, {360, 1000}},
      {"a crate under it", {{360, 1000}}, {360, 1120}},
      {"a crate under the first two", {{360, 1000}, {360, 1120}}, {216, 1050}},
      {"every place covered: the usual one", places, {360, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Exact comparison of the coordinates works here because the covered points repeat the very
    // numbers listed in places.
    auto covered = [&](glm::vec2 p) { return std::find(c.covered.begin(), c.covered.end(), p) != c.covered.end(); };
    EXPECT_EQ(PickThumbPoint(places, covered), c.thumb);
  }
}

}  // namespace
}  // namespace ib::bot
