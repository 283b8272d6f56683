// The two progress bars: which five levels the level bar shows and how (played, current, ahead,
// with the bonus and special icons of the layouts ahead), and the in-level score bar on a bare
// engine: points towards the required score, the star that lights, the updates it ignores once
// reached and the emptying that lets it count again.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "meta/LevelsBarManager.h"
#include "meta/ProgressBarController.h"
#include "platform/core/Plugins.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

using State = LevelBubble::State;

TEST(LevelsBar, ShowsTheGroupOfFiveHoldingTheCurrentLevel) {
  struct Case {
    int shown;
    int first;        // the number of the first bubble
    int currentAt;    // the bubble of the current level
  };
  const Case cases[] = {{1, 1, 0}, {5, 1, 4}, {6, 6, 0}, {7, 6, 1}, {10, 6, 4}, {11, 11, 0}, {0, 1, 0}};
  const std::vector<int> plain(4, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE("shown level " + std::to_string(c.shown));
    const auto bar = PlanLevelsBar(c.shown, plain);
    for (int i = 0; i < 5; ++i) {
      const LevelBubble& b = bar[static_cast<std::size_t>(i)];
      EXPECT_EQ(b.shownLevel, c.first + i);
      const State want = i < c.currentAt ? State::Completed : (i == c.currentAt ? State::Current : State::Ahead);
      EXPECT_EQ(b.state, want) << "bubble " << i;
      EXPECT_FALSE(b.bonusIcon || b.specialIcon);
    }
  }
}

TEST(LevelsBar, IconsMarkTheBonusAndSpecialLayoutsOnlyFromTheCurrentLevelOn) {
  // Four layouts: the introduction, a special one, a plain one and a bonus one. Shown levels
  // 1 to 4 play them in order; later passes skip the introduction: 5 plays slot 1, 6 slot 2,
  // 7 slot 3, 8 slot 1 again.
  const std::vector<int> multipliers = {3, 4, 3, 5};
  const auto first = PlanLevelsBar(3, multipliers);
  EXPECT_FALSE(first[1].specialIcon) << "level 2 (special) is played: no icon";
  EXPECT_FALSE(first[2].specialIcon || first[2].bonusIcon) << "level 3, current, is plain";
  EXPECT_TRUE(first[3].bonusIcon) << "level 4 plays the bonus layout";
  EXPECT_FALSE(first[3].specialIcon);
  EXPECT_TRUE(first[4].specialIcon) << "level 5 wraps to the special layout";

  const auto second = PlanLevelsBar(7, multipliers);
  EXPECT_FALSE(second[0].bonusIcon || second[0].specialIcon) << "level 6 (plain) is played";
  EXPECT_TRUE(second[1].bonusIcon) << "the current level 7 plays the bonus layout";
  EXPECT_TRUE(second[2].specialIcon) << "level 8";

  const auto none = PlanLevelsBar(3, {});
  for (const LevelBubble& b : none) EXPECT_FALSE(b.bonusIcon || b.specialIcon) << "no level list, no icons";
}

class ScoreBar : public EngineTest {
 protected:
  ScoreBar() {
    RunOptions options;
    options.noRender = true;
    InstallPlugins(*engine, options);  // the tweens
    Node* n = engine->CreateNode("ProgressBar");
    bar = n->AddComponent<ProgressBarController>();
    bar->barFiller = n->AddChild("Fill")->AddComponent<Image>();
    bar->personsCounter = n->AddChild("Counter")->AddComponent<Text>();
    for (int i = 0; i < 3; ++i) bar->stars.push_back(n->AddChild("Star")->AddComponent<Image>());
    bar->SetStars();
  }
  glm::vec4 StarColour(int i) const { return bar->stars[static_cast<std::size_t>(i)]->color; }
  ProgressBarController* bar = nullptr;
};

TEST_F(ScoreBar, CountsTowardsTheRequiredScoreLightsAStarAndThenIgnoresUpdates) {
  bar->SetupBar(3.0f);
  bar->UpdateBar(1.0f, false, false);
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(bar->currentScore, 1.0f);
  EXPECT_NEAR(bar->barFiller->fillAmount, 1.0f / 3.0f, 1e-4f);
  EXPECT_EQ(bar->personsCounter->text, "2");
  EXPECT_EQ(StarColour(0), bar->lockedStarColor);

  bar->UpdateBar(10.0f, false, false);  // more than is missing: held at the required score
  RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(bar->currentScore, 3.0f);
  EXPECT_EQ(bar->personsCounter->text, "0");
  EXPECT_EQ(StarColour(0), bar->reachedStarColor);
  EXPECT_EQ(StarColour(1), bar->lockedStarColor);
  EXPECT_TRUE(bar->isTransitioning);
  EXPECT_EQ(bar->currentPhaseIndex, 1);

  bar->UpdateBar(-2.0f, false, false);
  bar->UpdateBar(0.0f, true, false);
  EXPECT_FLOAT_EQ(bar->currentScore, 3.0f) << "a reached bar ignores updates";

  bar->SetEmptyBar();
  RunSeconds(0.7f);
  EXPECT_FALSE(bar->isTransitioning);
  EXPECT_FLOAT_EQ(bar->currentScore, 0.0f);
  EXPECT_NEAR(bar->barFiller->fillAmount, 0.0f, 1e-4f);
  bar->UpdateBar(3.0f, true, false);
  EXPECT_EQ(StarColour(1), bar->reachedStarColor) << "the next star lights the next time";
}

TEST_F(ScoreBar, OnePointWinsABarOfOneAndEndingTheGameHidesIt) {
  bar->node()->SetLocalScale(glm::vec3(1.0f));
  bar->SetupBar(1.0f);
  bar->UpdateBar(1.0f, false, true);
  RunSeconds(0.3f);
  EXPECT_TRUE(bar->isTransitioning);
  EXPECT_EQ(bar->node()->LocalScale(), glm::vec3(0.0f));
  EXPECT_TRUE(log.Has("Hide bar"));
  bar->ShowBar();
  RunSeconds(0.3f);
  EXPECT_EQ(bar->node()->LocalScale(), glm::vec3(1.0f));
}

}  // namespace
}  // namespace ib::test
