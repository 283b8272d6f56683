// The program's --script option: the input plug-in plays the file through the UI, or stops the
// run before its first frame when the file cannot be played.

#include <gtest/gtest.h>

#include <fstream>

#include "InputFixture.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

class InputPluginTest : public test::EngineTest {
 protected:
  ~InputPluginTest() override {
    engine.reset();
    InputScriptPlayer::ResetFailure();
    Application::quitRequested = false;
    ScreenView::Configure(720, 1280);
  }
  RunOptions Options(const std::string& script) {
    RunOptions o;
    o.noRender = true;
    o.windowWidth = 1080;
    o.windowHeight = 1920;
    o.script = script;
    return o;
  }
  test::TempDir dir;
};

TEST_F(InputPluginTest, TheScriptOptionPlaysThroughTheUi) {
  std::ofstream(dir.File("play.json"))
      << R"({ "events": [ { "frame": 3, "type": "tap_widget", "name": "Go" } ] })";
  InstallPlugins(*engine, Options(dir.File("play.json")));
  // Without a renderer the screen is the window asked for.
  EXPECT_EQ(Screen::width, 1080);
  EXPECT_EQ(Screen::height, 1920);
  Canvas* c = CreateCanvas(*engine, "C");
  int clicks = 0;
  CreateButton(c->node(), "Go", "GO", {0.5f, 0.5f}, {0, 0}, {300, 150}, glm::vec4(1))
      ->onClick.AddListener([&] { ++clicks; });
  RunFrames(6);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(InputScriptPlayer::Failed());
  EXPECT_FALSE(Application::quitRequested);
}

TEST_F(InputPluginTest, AScriptThatCannotBePlayedStopsTheRunAtOnce) {
  std::ofstream(dir.File("bad.json")) << R"({ "events": [ { "frame": 3, "type": "jump" } ] })";
  InstallPlugins(*engine, Options(dir.File("bad.json")));
  EXPECT_TRUE(InputScriptPlayer::Failed());
  EXPECT_TRUE(Application::quitRequested);
  EXPECT_NE(InputScriptPlayer::FailureMessage().find("event 0 (frame 3, jump): has an unknown type"),
            std::string::npos);
}

}  // namespace
}  // namespace ib
