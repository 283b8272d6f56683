// `--autoplay N`: the option's reading, and the bot playing a level of the shipped game from a
// fresh data folder through the touch screen.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "app/App.h"
#include "app/CommandLine.h"
#include "flow/LevelList.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

TEST(AutoPlayTest, OptionTakesAPositiveWholeNumberOfLevels) {
  EXPECT_EQ(ParseCommandLine({"--autoplay", "10"}).options.autoplay, 10);
  EXPECT_EQ(ParseCommandLine({"--autoplay", "2147483647"}).options.autoplay, 2147483647);
  EXPECT_TRUE(ParseCommandLine({"--autoplay", "1"}).options.virtualClock());
  for (const char* bad : {"0", "-1", "1.5", "ten", "", "+3", " 3", "2147483648"}) {
    const CommandLine cl = ParseCommandLine({"--autoplay", bad});
    EXPECT_EQ(cl.error, std::string("--autoplay takes a whole number from 1 to 2147483647, not ") + bad);
  }
  EXPECT_EQ(ParseCommandLine({"--autoplay"}).error, "--autoplay needs a value");
  EXPECT_EQ(ParseCommandLine({"--autoplay", "2", "--script", "s.json"}).error,
            "--autoplay and --script exclude each other");
}

// Runs the bot on a fresh data folder from a shown level (0: the stored one) for one level;
// gives the exit status, what it printed and the dump.
struct BotRun {
  int status = 0;
  std::string out;
  nlohmann::json dump;
  long long frameLimit = 60 * 60 * 5;
};
BotRun PlayOneLevel(int level, unsigned seed = 0) {
  Log::SetQuiet(true);
  test::TempDir dir;
  RunOptions options;
  options.noRender = true;
  options.autoplay = 1;
  options.level = level;
  if (seed) options.seed = seed;
  options.dataDir = dir.File("data");
  options.dump = dir.File("dump.json");
  BotRun run;
  // A safety net only: the bot ends the run itself well before this.
  options.frames = run.frameLimit;
  ::testing::internal::CaptureStdout();
  run.status = RunApp(options);
  run.out = ::testing::internal::GetCapturedStdout();
  std::ifstream(options.dump) >> run.dump;
  Log::SetQuiet(false);
  return run;
}

TEST(AutoPlayTest, PlaysALevelFromAFreshFolderAndReportsIt) {
  const BotRun run = PlayOneLevel(0);
  const std::string& out = run.out;
  EXPECT_EQ(run.status, 0) << out;
  const nlohmann::json& d = run.dump;
  EXPECT_LT(d["frames"].get<long long>(), run.frameLimit) << "the bot quit once its level was played";
  ASSERT_TRUE(d.contains("bot"));
  ASSERT_EQ(d["bot"].size(), 1u);
  const nlohmann::json& level = d["bot"][0];
  EXPECT_EQ(level["shown"], 1);
  EXPECT_EQ(level["layout"], "Level_Meadow");
  // The first level teaches: a drawn hero walks through the coins, beats the first wave of two
  // and crosses the finish line; the bot then taps through the card to the next level.
  EXPECT_EQ(level["result"], "won");
  EXPECT_GT(level["seconds"].get<double>(), 1.0);
  EXPECT_EQ(level["kills"].get<int>(), 2) << "the first wave";
  EXPECT_EQ(d["level"]["shown"], 2) << "the card's button went on to the next level";

  // One line for the level, then the summary.
  std::istringstream lines(out);
  std::string first, summary;
  std::getline(lines, first);
  std::getline(lines, summary);
  EXPECT_EQ(first.rfind("level 1 Level_Meadow ", 0), 0u) << out;
  EXPECT_NE(summary.find("bot: 1 levels"), std::string::npos) << out;
  EXPECT_NE(summary.find("game seconds in"), std::string::npos) << out;
}

// On a weapon level past the sixth the weapon strip offers ready-made weapons, most of them still
// locked: the bot arms the hero with one it owns (or draws one) instead of tapping locks until it
// gives up.
TEST(AutoPlayTest, ArmsTheHeroWithAWeaponItOwnsWhenTheStripHasLockedOnes) {
  const BotRun run = PlayOneLevel(16);
  EXPECT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(run.dump["bot"].size(), 1u) << run.out;
  EXPECT_EQ(run.dump["bot"][0]["shown"], 16);
}

// The level's line names its layout whole, even a name too long for a string's own buffer: the
// report used to be read after the record it came from was cleared.
TEST(AutoPlayTest, ReportsALayoutWithALongNameWhole) {
  const auto list = LevelList::Read(LevelList::DefaultFile());
  std::size_t slot = 0;
  while (slot < list.size() && list[slot].name.size() <= 15) ++slot;
  ASSERT_LT(slot, list.size()) << "no shipped layout has a name longer than 15 letters";
  const std::string& name = list[slot].name;
  const BotRun run = PlayOneLevel(static_cast<int>(slot) + 1);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.rfind("level " + std::to_string(slot + 1) + " " + name + " ", 0), 0u) << run.out;
  ASSERT_EQ(run.dump["bot"].size(), 1u) << run.out;
  EXPECT_EQ(run.dump["bot"][0]["layout"], name);
}

// In the vault a crate stands where the thumb usually goes down to steer (seed 11 brings the
// camera there): a finger on a crate picks it instead of steering, and the bot used to press
// there again and again until it gave up. It puts the thumb beside the crate now.
TEST(AutoPlayTest, SteersWhenACrateLiesUnderTheUsualThumbPlace) {
  const BotRun run = PlayOneLevel(6, 11);
  EXPECT_EQ(run.status, 0) << run.out;
  ASSERT_EQ(run.dump["bot"].size(), 1u) << run.out;
  EXPECT_EQ(run.dump["bot"][0]["layout"], "Level_Vault");
  EXPECT_EQ(run.dump["bot"][0]["result"], "won") << run.out;
}

}  // namespace
}  // namespace ib
