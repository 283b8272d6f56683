// The haptic patterns the game plays are recorded by name (for the run's snapshot), whether or
// not a rumble device is there.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"
#include "platform/media/Haptics.h"

namespace ib {
namespace {

// Plays haptic patterns and checks the record they leave: a list of names in order and a count for
// each pattern, read back directly or through the JSON that WriteDump fills. The record and the
// on/off switch are static and outlive a test, so the fixture clears the one and turns on the
// other both before and after each test.
class HapticsTest : public ::testing::Test {
 protected:
  HapticsTest() {
    Haptics::ClearRecord();
    Haptics::SetEnabled(true);
  }
  ~HapticsTest() override {
    Haptics::ClearRecord();
    Haptics::SetEnabled(true);
  }
};

TEST_F(HapticsTest, PatternsAreRecordedByNameInOrderAndDumped) {
  Haptics::Play(HapticPattern::LightImpact);
  Haptics::Play(HapticPattern::HeavyImpact);
  Haptics::Play(HapticPattern::Success);
  Haptics::Play(HapticPattern::LightImpact);
  Haptics::Play(HapticPattern::MediumImpact);
  Haptics::Play(HapticPattern::Failure);
  const std::vector<std::string> expected{"LightImpact", "HeavyImpact",  "Success",
                                          "LightImpact", "MediumImpact", "Failure"};
  EXPECT_EQ(Haptics::Recorded(), expected);
  EXPECT_EQ(Haptics::Count(HapticPattern::LightImpact), 2);
  EXPECT_EQ(Haptics::Count(HapticPattern::Failure), 1);
  EXPECT_FALSE(Haptics::hasDevice());  // no window, no rumble: still recorded

  nlohmann::json dump = nlohmann::json::object();
  Engine engine;
  WriteDump(engine, dump);
  ASSERT_TRUE(dump.contains("haptics"));
  EXPECT_EQ(dump["haptics"].get<std::vector<std::string>>(), expected);
  // The counts are keyed by the same names as the list, here the two light impacts.
  EXPECT_EQ(dump["hapticCounts"]["LightImpact"], 2);
  EXPECT_EQ(dump["hapticCounts"]["HeavyImpact"], 1);
}

TEST_F(HapticsTest, SwitchedOffPlaysAndRecordsNothing) {
  Haptics::SetEnabled(false);
  Haptics::Play(HapticPattern::HeavyImpact);
  EXPECT_TRUE(Haptics::Recorded().empty());
  EXPECT_EQ(Haptics::Count(HapticPattern::HeavyImpact), 0);
  // What was played while switched off is discarded, not held back: only the next Play is
  // recorded, so the size is 1.
  Haptics::SetEnabled(true);
  Haptics::Play(HapticPattern::HeavyImpact);
  EXPECT_EQ(Haptics::Recorded().size(), 1u);
}

TEST_F(HapticsTest, ALongRunKeepsCountingPastTheRecordsLimit) {
  for (std::size_t i = 0; i < Haptics::kRecordLimit + 25; ++i) Haptics::Play(HapticPattern::LightImpact);
  // The list stops growing at the limit while the count goes on to 25 more, so a count cannot be
  // worked out from the list.
  EXPECT_EQ(Haptics::Recorded().size(), Haptics::kRecordLimit);
  EXPECT_EQ(Haptics::Count(HapticPattern::LightImpact), static_cast<int>(Haptics::kRecordLimit + 25));
}

}  // namespace
}  // namespace ib
