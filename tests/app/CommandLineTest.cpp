// The program's command line: accepted forms, and usage errors that name the problem.

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace ib {
namespace {

// Hands argument lists to ParseCommandLine and checks the CommandLine that comes back: an error
// text, empty when the arguments were accepted, and the options read from them. Accepted input is
// checked field by field, first with ordinary values and then at the limits of the number ranges.
// Refused input is checked through a table of argument lists and complete messages, so a change of
// wording or of a limit in the parser has to be made here too.
TEST(CommandLineTest, ReadsEveryOption) {
  // The switches --headless and --analytics stand without a value, while the other options take
  // the argument after them. --screenshot is given twice because its uses add up, in the order
  // written, instead of the last one winning.
  CommandLine cl = ParseCommandLine({"--headless", "--data-dir", "/tmp/d", "--window", "540x960", "--seed", "7",
                                     "--fixed-dt", "0.02", "--frames", "180", "--script", "s.json",
                                     "--screenshot", "a.png@80", "--screenshot", "end.png", "--dump", "d.json",
                                     "--level", "12", "--log", "l.txt", "--analytics", "--ads", "flaky", "--language", "ja_JP.UTF-8",
                                     "--remote-config", "https://config.example/inkbrawl.json"});
  // An assertion and not an expectation: with an error set, the option checks below would only add
  // noise.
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
  // A screenshot without @FRAME gets frame -1, which no written frame number can equal, since
  // those count from 0.
  EXPECT_EQ(o.screenshots[1].frame, -1);
  EXPECT_EQ(o.dump, "d.json");
  EXPECT_EQ(o.level, 12);
  EXPECT_EQ(o.logFile, "l.txt");
  EXPECT_TRUE(o.analytics);
  EXPECT_EQ(o.ads, "flaky");
  EXPECT_EQ(o.language, "ja_JP.UTF-8");
  EXPECT_EQ(o.remoteConfig, "https://config.example/inkbrawl.json");
  EXPECT_TRUE(o.virtualClock());
  // An empty list shows the defaults, so the values checked above are known to come from the
  // arguments.
  const RunOptions plain = ParseCommandLine({}).options;
  EXPECT_FALSE(plain.analytics);
  EXPECT_EQ(plain.ads, "ready");
  EXPECT_EQ(plain.language, "") << "the stored language";
  EXPECT_EQ(plain.remoteConfig, "");
}

// The largest values are 2^31-1 for --level and --every, 2^63-1 for --frames and the screenshot's
// frame, and 2^64-1 for --seed. Storing or parsing any of them in a narrower type would change the
// number and fail here.
TEST(CommandLineTest, NumbersAtTheEndsOfTheirRangesAreTakenAsWritten) {
  // The window uses both ends of its 64 to 8192 range at once. --every is accepted only because
  // --screenshot is there too.
  CommandLine cl = ParseCommandLine({"--level", "2147483647", "--seed", "18446744073709551615", "--frames",
                                     "9223372036854775807", "--fixed-dt", "1", "--window", "64x8192",
                                     "--screenshot", "a.png@9223372036854775807", "--every", "2147483647"});
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.options.level, 2147483647);
  EXPECT_EQ(cl.options.seed, 18446744073709551615ull);
  EXPECT_EQ(cl.options.frames, 9223372036854775807ll);
  EXPECT_FLOAT_EQ(cl.options.fixedDt, 1.0f);
  EXPECT_EQ(cl.options.windowWidth, 64);
  EXPECT_EQ(cl.options.windowHeight, 8192);
  EXPECT_EQ(cl.options.screenshots[0].frame, 9223372036854775807ll);
  EXPECT_EQ(cl.options.every, 2147483647);
  // The lower end of the --fixed-dt range; the list above holds the upper end, 1.
  EXPECT_FLOAT_EQ(ParseCommandLine({"--fixed-dt", "0.0001"}).options.fixedDt, 0.0001f);
}

TEST(CommandLineTest, UsageErrorsSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  // Several numbers are picked to look valid after losing their high bits: 4294967298 is 2^32+2
  // and would become level 2, 4294967976 is 2^32+680 and would become a width of 680, and
  // 18446744073709551616 is 2^64 and would become 0. Others are forms the C library's number
  // functions accept but the parser must not: a leading blank, a plus sign, hexadecimal, inf and
  // nan. A nan also compares false with both limits, so a check for "too small or too large" alone
  // would let it pass.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames takes a whole number from 1 to 9223372036854775807, not ten"},
      {{"--frames", "0"}, "--frames takes a whole number from 1 to 9223372036854775807, not 0"},
      {{"--frames", "9223372036854775808"},
       "--frames takes a whole number from 1 to 9223372036854775807, not 9223372036854775808"},
      {{"--frames", " 5"}, "--frames takes a whole number from 1 to 9223372036854775807, not  5"},
      {{"--level", "-3"}, "--level takes a whole number from 1 to 2147483647, not -3"},
      // Numbers past int were cut to their low bits: 3000000000 started level 1.
      {{"--level", "3000000000"}, "--level takes a whole number from 1 to 2147483647, not 3000000000"},
      {{"--level", "4294967298"}, "--level takes a whole number from 1 to 2147483647, not 4294967298"},
      {{"--level", "2147483648"}, "--level takes a whole number from 1 to 2147483647, not 2147483648"},
      {{"--level", "+5"}, "--level takes a whole number from 1 to 2147483647, not +5"},
      {{"--level", "1e3"}, "--level takes a whole number from 1 to 2147483647, not 1e3"},
      {{"--every", "4294967297", "--screenshot", "a.png"},
       "--every takes a whole number from 1 to 2147483647, not 4294967297"},
      {{"--seed", "-1"}, "--seed takes a whole number from 0 to 18446744073709551615, not -1"},
      {{"--seed", "18446744073709551616"},
       "--seed takes a whole number from 0 to 18446744073709551615, not 18446744073709551616"},
      {{"--window", "big"}, "--window takes WIDTHxHEIGHT, each from 64 to 8192, such as 720x1280, not big"},
      {{"--window", "4294967976x1280"},
       "--window takes WIDTHxHEIGHT, each from 64 to 8192, such as 720x1280, not 4294967976x1280"},
      {{"--window", "720x1280x2"},
       "--window takes WIDTHxHEIGHT, each from 64 to 8192, such as 720x1280, not 720x1280x2"},
      {{"--fixed-dt", "0"}, "--fixed-dt takes seconds from 0.0001 to 1, not 0"},
      {{"--fixed-dt", "nan"}, "--fixed-dt takes seconds from 0.0001 to 1, not nan"},
      {{"--fixed-dt", "inf"}, "--fixed-dt takes seconds from 0.0001 to 1, not inf"},
      {{"--fixed-dt", "1e-30"}, "--fixed-dt takes seconds from 0.0001 to 1, not 1e-30"},
      {{"--fixed-dt", "1e-50"}, "--fixed-dt takes seconds from 0.0001 to 1, not 1e-50"},
      {{"--fixed-dt", "0x1p-4"}, "--fixed-dt takes seconds from 0.0001 to 1, not 0x1p-4"},
      {{"--fixed-dt", " 0.5"}, "--fixed-dt takes seconds from 0.0001 to 1, not  0.5"},
      {{"--screenshot", "a.png@x"},
       "--screenshot takes FILE or FILE@FRAME (a whole frame number from 0), not a.png@x"},
      {{"--screenshot", "a.png@18446744073709551616"},
       "--screenshot takes FILE or FILE@FRAME (a whole frame number from 0), not a.png@18446744073709551616"},
      {{"--data-dir", ""}, "--data-dir needs a folder"},
      {{"--data-dir", "/tmp/" + std::string(256, 'a')},
       "--data-dir has a folder name longer than 255 characters: /tmp/" + std::string(256, 'a')},
      {{"--every", "5"}, "--every goes with --screenshot"},
      {{"--headless", "--no-render"}, "--headless and --no-render exclude each other"},
      {{"--ads", "sometimes"}, "--ads takes ready, none or flaky, not sometimes"},
      {{"--ads", "Ready"}, "--ads takes ready, none or flaky, not Ready"},
      {{"--ads"}, "--ads needs a value"},
      {{"--language"}, "--language needs a value"},
      {{"--language", ""}, "--language takes a language name"},
      {{"--remote-config", "config.json"}, "--remote-config takes an http:// or https:// address, not config.json"},
      {{"--remote-config", "file:///etc/passwd"},
       "--remote-config takes an http:// or https:// address, not file:///etc/passwd"},
      {{"--fly"}, "unknown option --fly (see --help)"},
  };
  // An expectation lets the remaining rows run after a mismatch, and the message itself shows
  // which option failed.
  for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.error);
}

// Without arguments the clock is not virtual, and frames is -1, a value --frames itself refuses,
// so "not given" cannot be confused with a number the user typed.
TEST(CommandLineTest, WindowedPlayUsesTheRealClock) {
  CommandLine cl = ParseCommandLine({});
  EXPECT_EQ(cl.error, "");
  EXPECT_FALSE(cl.options.virtualClock());
  EXPECT_EQ(cl.options.frames, -1);
}

}  // namespace
}  // namespace ib
