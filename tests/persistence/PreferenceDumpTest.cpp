/*
 * Stores two preferences in a temporary directory, dumps the engine's state to JSON and checks
 * that its prefs section holds both stored values along with defaults for level keys that were
 * never written.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {
namespace {

TEST(PreferenceDumpTest, TheSnapshotShowsStoredKeysAndTheLevelKeysAsTheGameReadsThem) {
  Log::SetQuiet(true);
  test::TempDir dir;
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("Coins", 45);
  PlayerPrefs::SetString("IsFirstSession", "NO");
  Engine engine;
  nlohmann::json snapshot = nlohmann::json::object();
  // The dump is taken before Close, while the store is still open on the two values.
  WriteDump(engine, snapshot);
  PlayerPrefs::Close();
  const auto& prefs = snapshot["prefs"];
  EXPECT_EQ(prefs["Coins"], 45);
  EXPECT_EQ(prefs["IsFirstSession"], "NO");
  EXPECT_EQ(prefs["Current Fake Level"], 1);  // never written: the default the game reads
  EXPECT_EQ(prefs["Current Level"], 0);
  EXPECT_EQ(prefs["Real Level"], 0);
}

}  // namespace
}  // namespace ib
