// The program's command line: accepted forms, and usage errors that name the problem.

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace ib {
namespace {

TEST(CommandLineTest, ReadsEveryOption) {
  CommandLine cl = ParseCommandLine({"--headless", "--data-dir", "/tmp/d", "--window", "540x960", "--seed", "7",
                                     "--fixed-dt", "0.02", "--frames", "180", "--script", "s.json",
                                     "--screenshot", "a.png@80", "--screenshot", "end.png", "--dump", "d.json",
                                     "--level", "12", "--log", "l.txt"});
  ASSERT_EQ(cl.error, "");
  const RunOptions& o = cl.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_EQ(o.windowWidth, 540);
  EXPECT_EQ(o.windowHeight, 960);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_FLOAT_EQ(o.fixedDt, 0.02f);
  EXPECT_EQ(o.frames, 180);
  EXPECT_EQ(o.script, "s.json");
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].file, "a.png");
  EXPECT_EQ(o.screenshots[0].frame, 80);
  EXPECT_EQ(o.screenshots[1].frame, -1);
  EXPECT_EQ(o.dump, "d.json");
  EXPECT_EQ(o.level, 12);
  EXPECT_EQ(o.logFile, "l.txt");
  EXPECT_TRUE(o.virtualClock());
}

TEST(CommandLineTest, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames takes a whole number from 1, not ten"},
      {{"--frames", "0"}, "--frames takes a whole number from 1, not 0"},
      {{"--level", "-3"}, "--level takes a whole number from 1, not -3"},
      {{"--window", "big"}, "--window takes WIDTHxHEIGHT, such as 720x1280, not big"},
      {{"--fixed-dt", "0"}, "--fixed-dt takes seconds above 0 and at most 1, not 0"},
      {{"--screenshot", "a.png@x"}, "--screenshot takes FILE or FILE@FRAME, not a.png@x"},
      {{"--every", "5"}, "--every goes with --screenshot"},
      {{"--headless", "--no-render"}, "--headless and --no-render exclude each other"},
      {{"--fly"}, "unknown option --fly (see --help)"},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
}

TEST(CommandLineTest, WindowedPlayUsesTheRealClock) {
  CommandLine cl = ParseCommandLine({});
  EXPECT_EQ(cl.error, "");
  EXPECT_FALSE(cl.options.virtualClock());
  EXPECT_EQ(cl.options.frames, -1);
}

}  // namespace
}  // namespace ib
