#pragma once
// A fresh engine for each test (the running one while the test lasts), with the log captured
// and helpers to run frames.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace ib::test {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest();
  ~EngineTest() override;

  // Runs frames of the given real length (the headless step by default).
  void RunFrames(int frames, float dt = 1.0f / 60.0f);
  // Runs frames until this much game time passed.
  void RunSeconds(float seconds, float dt = 1.0f / 60.0f);

  std::unique_ptr<Engine> engine;
  LogCapture log;
};

// A temporary folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The folder of the build (for the shipped database and tools).
std::string BuildDir();

}  // namespace ib::test
