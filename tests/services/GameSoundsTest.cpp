// The game's own sounds as synthesised: each short enough for its moment, audible, never past
// full scale; the music a loop of whole beats. With INKBRAWL_SOUND_DIR set, each is also
// written there as a WAV file to listen to.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "TestEngine.h"
#include "platform/audio/Sound.h"
#include "services/GameSounds.h"

namespace ib {
namespace {

TEST(GameSoundsTest, EverySoundIsShortAudibleAndUnclippedAndTheMusicLoopsOnTheBeat) {
  std::set<std::string> names;
  const char* out = std::getenv("INKBRAWL_SOUND_DIR");
  ib::test::TempDir tmp;
  const std::string folder = out && *out ? out : tmp.path();
  for (const SoundDesc& d : sounds::GameSounds()) {
    SCOPED_TRACE(d.name);
    EXPECT_TRUE(names.insert(d.name).second) << "names are unique";
    const Sound s = Synthesize(d);
    EXPECT_GT(s.peak(), 0.1f);
    EXPECT_LE(s.peak(), kPeakLimit + 1e-6f);
    if (d.name == sounds::kMusic) {
      EXPECT_NEAR(s.seconds(), 4.0f, 1.0f / kSampleRate + 1e-6f) << "16 eighths at 120 beats a minute";
    } else {
      EXPECT_LE(s.seconds(), 1.0f) << "an effect never outlasts its moment";
    }
    const std::string path = folder + "/" + d.name + ".wav";
    ASSERT_TRUE(WriteWav(path, s));
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    EXPECT_EQ(static_cast<std::size_t>(f.tellg()), 44 + 2 * s.samples.size());
    std::printf("%-10s %6.3f s  peak %.3f\n", d.name.c_str(), s.seconds(), s.peak());
  }
  for (const char* n : {sounds::kStroke, sounds::kLand, sounds::kShot, sounds::kHit, sounds::kDeath, sounds::kCoin,
                        sounds::kKey, sounds::kChest, sounds::kButton, sounds::kMusic})
    EXPECT_TRUE(names.count(n)) << n;
}

}  // namespace
}  // namespace ib
