// The program's own failures after a good command line: a snapshot that cannot be written and
// a data folder that cannot be made each end the run with exit status 1 and the reason.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "app/App.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

struct RunCase {
  const char* what;
  std::function<void(RunOptions&, const test::TempDir&)> set;
  const char* reason;  // empty: the run succeeds
};

TEST(RunAppTest, FailuresToKeepWhatTheRunMadeExitWithOneAndSayWhy) {
  Log::SetQuiet(true);
  const RunCase cases[] = {
      {"a snapshot in a folder that is not there",
       [](RunOptions& o, const test::TempDir& d) { o.dump = d.File("no/such/folder/d.json"); },
       "cannot write the snapshot to "},
      // Written into /dev/full, the snapshot was lost and the run still said 0.
      {"a snapshot on a full disk", [](RunOptions& o, const test::TempDir&) { o.dump = "/dev/full"; },
       "cannot write the snapshot to /dev/full (No space left on device)"},
      // The name check used to throw out of the program.
      {"a data folder with a name too long",
       [](RunOptions& o, const test::TempDir& d) { o.dataDir = d.File(std::string(300, 'a')); },
       "cannot create the data folder "},
      {"a data folder that is a file",
       [](RunOptions& o, const test::TempDir& d) {
         std::ofstream(d.File("file")) << "x";
         o.dataDir = d.File("file");
       },
       "cannot create the data folder "},
      {"a snapshot that can be written", [](RunOptions& o, const test::TempDir& d) { o.dump = d.File("d.json"); },
       ""},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    RunOptions options;
    options.noRender = true;
    options.frames = 3;
    options.dataDir = dir.File("data");
    c.set(options, dir);
    ::testing::internal::CaptureStderr();
    const int status = RunApp(options);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (*c.reason) {
      EXPECT_EQ(status, 1);
      EXPECT_NE(err.find(std::string("inkbrawl: ") + c.reason), std::string::npos) << err;
    } else {
      EXPECT_EQ(status, 0) << err;
      std::ifstream in(options.dump);
      EXPECT_EQ(nlohmann::json::parse(in)["frames"], 3);
    }
  }
}

}  // namespace
}  // namespace ib
