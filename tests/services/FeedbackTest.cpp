// The combo messages: which kills chain, what the message says and its colour by milestone.
// And over whole levels played by the bot: the stored coin balance equals what analytics say
// was granted.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "app/App.h"
#include "meta/CurrencyManager.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Plugins.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/FeedbackManager.h"

namespace ib::test {
namespace {

class FeedbackTest : public EngineTest {
 protected:
  FeedbackTest() {
    RunOptions options;
    options.noRender = true;
    InstallPlugins(*engine, options);
    auto message = std::make_unique<Node>("Message");
    message->AddComponent<RectTransform>()->SetSizeDelta({300, 80});
    message->AddComponent<Text>();
    engine->Templates().Add("Message", std::move(message));
    Node* canvas = engine->CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    feedback = canvas->AddComponent<FeedbackManager>();
    feedback->comboMessageTemplate = {"Message"};
    // With a single position to pick from, the message has a known place, right of the middle at
    // 0.8, which fixes the direction of its tilt.
    feedback->comboPositions = {{0.8f, 0.3f}};
    feedback->colorByMilestone = {{1, 1, 1, 1}, {1, 1, 0, 1}, {1, 0, 0, 1}};
  }
  // Kills with these gaps (seconds of play) between them.
  void KillsApart(const std::vector<float>& gaps) {
    // The first kill has no gap before it, so a list of n gaps makes n + 1 kills. The timer is
    // moved by hand and no frames run, so the gaps are exact.
    feedback->AddKillCount();
    for (float gap : gaps) {
      feedback->timeSinceLastCombo += gap;
      feedback->AddKillCount();
    }
  }
  FeedbackManager* feedback = nullptr;
};

TEST_F(FeedbackTest, KillsWithinASecondChainAndASlowerOneEndsTheChain) {
  // The limit itself is already too slow: 0.9 then 1.0 raises the combo to 1 and drops it back to
  // 0, while 1.0 then 0.2 starts a new chain at the second kill and ends at 1.
  struct Case {
    std::vector<float> gaps;
    int combo;
  };
  // The first kill of a chain counts nothing; each quick one after it raises the combo.
  for (const Case& c : {Case{{}, 0}, Case{{0.9f}, 1}, Case{{0.9f, 0.5f}, 2}, Case{{0.9f, 1.0f}, 0},
                        Case{{1.0f, 0.2f}, 1}}) {
    // The cases share one manager, so the combo and the timer must be reset, or a chain would run
    // on into the next case.
    feedback->currentCombo = 0;
    feedback->timeSinceLastCombo = 10.0f;  // the first kill of a level comes long after nothing
    KillsApart(c.gaps);
    EXPECT_EQ(feedback->currentCombo, c.combo) << c.gaps.size() << " gaps";
  }
}

TEST_F(FeedbackTest, TheSecondKillOfAChainShowsComboX1AndLaterKillsRefreshIt) {
  feedback->timeSinceLastCombo = 10.0f;
  KillsApart({0.2f});
  ASSERT_TRUE(feedback->lastComboText);
  // Remembered to tell a refreshed message from a new one with the same text.
  Text* shown = feedback->lastComboText.get();
  EXPECT_EQ(shown->text, "Combo x1");
  // Tilted towards the middle: the message is on the right.
  EXPECT_NEAR(shown->node()->LocalEulerAngles().z, -15.0f, 0.01f);
  for (int i = 0; i < 2; ++i) {
    // Set rather than added to, so both kills come 0.3 s after the one before and take the combo
    // from 1 to 3.
    feedback->timeSinceLastCombo = 0.3f;
    feedback->AddKillCount();
  }
  EXPECT_EQ(feedback->lastComboText.get(), shown) << "the same message, refreshed";
  EXPECT_EQ(shown->text, "Combo x3");
  EXPECT_EQ(shown->color, glm::vec4(1, 1, 0, 1)) << "the second milestone colour from combo 3";
  RunSeconds(1.5f);
  // The shrunken message is still there to be read at this point: its scale is near zero, but the
  // node has not been destroyed.
  EXPECT_NEAR(shown->node()->LocalScale().x, 0.0f, 1e-4f) << "it shrinks away once the shake ends";
}

TEST(FeedbackColours, OneColourPerMilestoneIntervalAndTheLastBeyond) {
  const std::vector<glm::vec4> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  struct Case {
    int combo, entry;
  };
  // The entry is the combo divided by the interval of 3, rounded down and held at the last colour:
  // 5 gives 1, 8 gives 2, and 40 would give 13 but stays at 2.
  for (const Case& c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{5, 1}, Case{6, 2}, Case{8, 2}, Case{40, 2}}) {
    EXPECT_EQ(FeedbackManager::MilestoneColor(colors, c.combo, 3), colors[c.entry]) << c.combo;
  }
  EXPECT_EQ(FeedbackManager::MilestoneColor({}, 4, 3), glm::vec4(1.0f)) << "no colours: white";
  EXPECT_EQ(FeedbackManager::MilestoneColor(colors, 4, 0), colors[0]) << "no interval: the first";
}

TEST(CoinAnalytics, TheStoredBalanceEqualsWhatAnalyticsSayWasGranted) {
  Log::SetQuiet(true);
  // The settings are shared by the whole test program, so a copy is kept and put back once the run
  // is over.
  CustomSettings::GameSettings saved = CustomSettings::GameSettings::Get();
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  TempDir dir;
  RunOptions options;
  options.noRender = true;
  options.autoplay = 3;
  // A fixed seed, so that repeated runs start from the same random sequence.
  options.seed = 3;
  options.dataDir = dir.File("data");
  options.dump = dir.File("dump.json");
  // 54,000 frames, which is fifteen minutes of play at 60 frames a second.
  options.frames = 60 * 60 * 15;
  ::testing::internal::CaptureStdout();
  const int status = RunApp(options);
  const std::string out = ::testing::internal::GetCapturedStdout();
  // Restored before the status is asserted, because a failed ASSERT returns at once and would
  // leave analytics switched on for later tests.
  CustomSettings::GameSettings::Get() = saved;
  ASSERT_EQ(status, 0) << out;

  nlohmann::json dump;
  std::ifstream(options.dump) >> dump;
  int granted = 0, grants = 0;
  std::ifstream events(dir.File("data") + "/analytics.jsonl");
  for (std::string line; std::getline(events, line);) {
    const nlohmann::json e = nlohmann::json::parse(line);
    const std::string name = e.value("name", "");
    // rfind with position 0 tests for a prefix, so grant events may carry more text after the
    // common name; a spend event must match its name exactly.
    if (name.rfind(CurrencyManager::kGrantEvent, 0) == 0) {
      granted += static_cast<int>(e["value"].get<float>());
      ++grants;
    } else if (name == CurrencyManager::kSpendEvent) {
      // Spending is taken off again, so the sum is a balance: grants of 10 and 5 with a spend of 8
      // leave 7.
      granted -= static_cast<int>(e["value"].get<float>());
    }
  }
  // Without at least one grant, the comparisons below could pass as 0 equals 0 and prove nothing.
  EXPECT_GT(grants, 0) << "the bot picked up coins on its way";
  EXPECT_EQ(dump["coins"].get<int>(), granted);
  EXPECT_EQ(dump["coinsCounter"].get<int>(), granted) << "nothing was in the air at the end";
}

}  // namespace
}  // namespace ib::test
