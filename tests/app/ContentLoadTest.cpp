// The program with content it cannot use: every content file the game cannot go on without
// that fails to load, at start-up or at a scene load during the game, ends the run with one
// line naming the file and exit status 1, never with an abort; a broken level layout is named
// once and the run goes on. Each run happens in a child process started afresh, so the
// settings asset and the other content read once per process are read from the broken copy.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestEngine.h"
#include "app/App.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

// How many lines of the text contain the piece.
int LinesWith(const std::string& text, const std::string& piece) {
  std::istringstream in(text);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(piece) != std::string::npos ? 1 : 0;
  return n;
}

class ContentLoadTest : public ::testing::Test {
 protected:
  ContentLoadTest() {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    content = dir.File("content");
    fs::copy(Application::contentPath, content, fs::copy_options::recursive);
  }

  // Runs the program headless on the copied content and exits with its status.
  [[noreturn]] void Run(int level = 0) {
    Application::contentPath = content;
    Log::SetQuiet(true);
    RunOptions options;
    options.noRender = true;
    options.frames = 240;
    options.level = level;
    options.dataDir = dir.File("data");
    const int status = RunApp(options);
    // exit() skips the destructors: the child's copy goes here.
    std::error_code ec;
    fs::remove_all(dir.path(), ec);
    std::exit(status);
  }

  // Replaces a content file with the text (or a folder, or nothing).
  void Break(const std::string& file, const char* text) {
    const std::string path = content + "/" + file;
    fs::remove_all(path);
    if (text == kFolder) {
      fs::create_directory(path);
    } else if (text != kMissing) {
      std::ofstream(path) << text;
    }
  }

  struct Case {
    const char* file;
    const char* text;
    const char* why;
    int level;  // 0: the stored level
  };
  // Breaks the case's file, runs the program on it and expects the exit status and one line of
  // the error stream naming the file and why; then puts the shipped content back.
  void ExpectRunNamingTheFile(const Case& c, int exitCode) {
    SCOPED_TRACE(std::string(c.file) + " as " + c.text);
    Break(c.file, c.text);
    // The child copies the content into a folder of its own: its path ends the same way.
    const std::string path = "/content/" + std::string(c.file);
    EXPECT_EXIT(Run(c.level), ::testing::ExitedWithCode(exitCode),
                ::testing::AllOf(::testing::HasSubstr(path), ::testing::HasSubstr(c.why),
                                 ::testing::Truly([&](const std::string& err) { return LinesWith(err, path) == 1; })));
    fs::remove_all(content);
    fs::copy(Application::contentPath, content, fs::copy_options::recursive);
  }

  static constexpr const char* kMissing = "(no file)";
  static constexpr const char* kFolder = "(a folder)";
  test::TempDir dir;
  std::string content;
};

TEST_F(ContentLoadTest, TheShippedContentRunsToTheEnd) {
  EXPECT_EXIT(Run(), ::testing::ExitedWithCode(0), "");
}

TEST_F(ContentLoadTest, EachBrokenContentFileEndsTheRunWithOneLineNamingIt) {
  const Case cases[] = {
      {"scenes/startup.json", "[]", "expected a scene object", 0},
      {"scenes/startup.json", R"({"name": 5, "nodes": []})", "the scene's \"name\" must be text", 0},
      {"scenes/game.json", kMissing, "cannot open the file", 0},
      {"scenes/game.json", R"({"nodes": [)", "not valid JSON", 0},
      {"scenes/game.json", R"({"nodes": 7})", "the scene's \"nodes\" must be a list", 0},
      {"settings.json", kFolder, "is a folder, not a file", 0},
      {"settings.json", "[]", "is not a JSON object", 0},
      {"physics.json", kMissing, "cannot open the file", 0},
      {"levels/levels.json", R"({"levels": []})", "the list holds no layout", 0},
      {"levels/levels.json", kFolder, "is a folder, not a file", 0},
      {"templates/Hero_Classic.json", "{", "not valid JSON", 0},
  };
  for (const Case& c : cases) ExpectRunNamingTheFile(c, 1);
}

TEST_F(ContentLoadTest, ABrokenLayoutIsNamedOnceAndTheRunGoesOn) {
  const Case cases[] = {
      // The layout keeps what could be built: here its root, without the pieces.
      {"levels/Level_Meadow.json", R"({"name": "Level_Meadow", "children": {}})", "children: expected a list", 0},
      // Reached only through --level 2; the next layout is played instead.
      {"levels/Level_River.json", "[1, 2]", "root: expected a node object", 2},
      {"levels/Level_River.json", "{", "not valid JSON", 2},
  };
  for (const Case& c : cases) ExpectRunNamingTheFile(c, 0);
}

}  // namespace
}  // namespace ib
