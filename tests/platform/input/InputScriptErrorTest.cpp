// Input scripts that cannot be played stop the run with a message naming the event.

#include <gtest/gtest.h>

#include <fstream>

#include "InputFixture.h"
#include "TestEngine.h"

namespace ib {
namespace {

using test::InputTest;

// Each text is refused by LoadScriptText itself, before a frame runs. The label in the message is
// built from what could be read, as in "event 1 (frame 2, stroke "Pad")"; when the frame is the
// bad value it is left out, as in "event 0 (down)".
TEST_F(InputTest, ScriptsThatDoNotParseStopTheRunNamingTheEvent) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages are matched as parts, so a case may give just the piece it is about. Some values sit
  // right next to their limits: frame 1000000001 is one past the largest, finger 10 is one past 9,
  // and "frames" 0 is one below 1.
  const Case cases[] = {
      {"{ \"events\": [ { \"frame\": 1, ", "is not valid JSON"},
      {"{ \"steps\": [] }", "needs an \"events\" list"},
      {R"({ "events": [ { "frame": 1, "type": "tap" } ] })", "event 0 (frame 1, tap): has an unknown type"},
      {R"({ "events": [ { "frame": 1, "type": "tap_widget", "name": "Go" },
                        { "frame": 2, "type": "stroke", "widget": "Pad" } ] })",
       "event 1 (frame 2, stroke \"Pad\"): needs \"points\""},
      {R"({ "events": [ { "frame": 4, "type": "stroke", "widget": "Pad", "points": [[0, 0], [1]] } ] })",
       "event 0 (frame 4, stroke \"Pad\"): has a point that is not [x, y]"},
      {R"({ "events": [ { "frame": -3, "type": "down", "x": 0, "y": 0 } ] })",
       "needs a \"frame\" from 0 to 1000000000, not -3"},
      {R"({ "events": [ { "frame": 2.5, "type": "down", "x": 0, "y": 0 } ] })",
       "event 0 (down): needs a \"frame\" from 0 to 1000000000, not 2.5"},
      // Past long long a frame wrapped to 0 and played at once.
      {R"({ "events": [ { "frame": 9223372036854775808, "type": "down", "x": 0, "y": 0 } ] })",
       "event 0 (down): needs a \"frame\" from 0 to 1000000000, not 9223372036854775808"},
      {R"({ "events": [ { "frame": 1e19, "type": "down", "x": 0, "y": 0 } ] })",
       "event 0 (down): needs a \"frame\" from 0 to 1000000000, not 1e+19"},
      {R"({ "events": [ { "frame": 1000000001, "type": "wait" } ] })", "needs a \"frame\" from 0 to 1000000000"},
      // A finger of 2^32 was taken as finger 0.
      {R"({ "events": [ { "frame": 1, "type": "down", "x": 0, "y": 0, "finger": 4294967296 } ] })",
       "event 0 (frame 1, down): \"finger\" must be 0 to 9, not 4294967296"},
      {R"({ "events": [ { "frame": 1, "type": "down", "x": 0, "y": 0, "finger": 10 } ] })",
       "\"finger\" must be 0 to 9, not 10"},
      // A stroke of 2^31-1 frames allocated its touches without end.
      {R"({ "events": [ { "frame": 0, "type": "tap_widget", "name": "Go" },
                        { "frame": 4, "type": "stroke", "widget": "Pad", "points": [[0, 0]], "frames": 2147483647 } ] })",
       "event 1 (frame 4, stroke \"Pad\"): \"frames\" must be 1 to 1000000, not 2147483647"},
      {R"({ "events": [ { "frame": 4, "type": "stroke", "widget": "Pad", "points": [[0, 0]], "frames": 0 } ] })",
       "\"frames\" must be 1 to 1000000, not 0"},
      {R"({ "events": [ { "frame": 3, "type": "down", "x": 0.5, "y": 1e300 } ] })",
       "event 0 (frame 3, down): needs \"x\" and \"y\" as fractions of the screen"},
      {R"({ "events": [ { "type": "down", "x": 0, "y": 0 } ] })", "event 0 (down): needs a \"frame\""},
      {R"({ "events": [ { "frame": 3, "type": "down", "x": 0.5 } ] })",
       "event 0 (frame 3, down): needs \"x\" and \"y\""},
      {R"({ "events": [ { "frame": 3, "type": "key", "key": "F13" } ] })", "names an unknown key \"F13\""},
      {R"({ "events": [ { "frame": 3, "type": "tap_widget" } ] })",
       "event 0 (frame 3, tap_widget): needs a \"name\""},
  };
  for (const Case& c : cases) {
    // Both flags are static and stay set after a failure; without clearing them a case could pass
    // on the failure of the one before.
    InputScriptPlayer::ResetFailure();
    Application::quitRequested = false;
    EXPECT_FALSE(input->LoadScriptText(c.text, "bad.json")) << c.text;
    EXPECT_TRUE(InputScriptPlayer::Failed()) << c.text;
    EXPECT_NE(InputScriptPlayer::FailureMessage().find(c.message), std::string::npos)
        << InputScriptPlayer::FailureMessage();
    // The second argument of LoadScriptText names the script in the message, the way a path does
    // when LoadScript reads a file.
    EXPECT_NE(InputScriptPlayer::FailureMessage().find("bad.json"), std::string::npos);
    EXPECT_TRUE(Application::quitRequested) << c.text;
    // The log must hold the whole message, not a summary of it.
    EXPECT_TRUE(log.Has(InputScriptPlayer::FailureMessage()));
  }
  InputScriptPlayer::ResetFailure();
  EXPECT_FALSE(input->LoadScript("/nonexistent/script.json"));
  EXPECT_NE(InputScriptPlayer::FailureMessage().find("/nonexistent/script.json: cannot open the file"),
            std::string::npos);
}

// A refused value nested thousands deep was written out whole in the message, which ran out of
// stack; the message names the kind of value instead.
TEST_F(InputTest, ValuesNestedThousandsDeepAreNamedByTheirKind) {
  // Wraps the number 1 in depth pairs: nested(2, "[", "]") gives "[[1]]". It is built with loops,
  // so the depth costs the test itself no stack.
  auto nested = [](std::size_t depth, const std::string& open, const std::string& close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += "1";
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
  };
  struct Case {
    std::string event;
    const char* message;
  };
  // The kind named is that of the outermost value. An opener with two brackets nests twice per
  // step: 54698 times {"type": [ makes 109396 levels, beginning with an object.
  const std::vector<Case> cases = {
      {R"({ "type": "wait", "frame": )" + nested(14243, "[", "]") + " }",
       "event 0 (wait): needs a \"frame\" from 0 to 1000000000, not a list"},
      {R"({ "type": "down", "frame": )" + nested(54698, "{\"type\": [", "]}") + " }",
       "event 0 (down): needs a \"frame\" from 0 to 1000000000, not an object"},
      {R"({ "frame": 1, "type": "down", "x": 0, "y": 0, "finger": )" + nested(30000, "[", "]") + " }",
       "event 0 (frame 1, down): \"finger\" must be 0 to 9, not a list"},
      {R"({ "frame": 4, "type": "stroke", "widget": "Pad", "points": [[0, 0]], "frames": )" +
           nested(30000, "{\"a\": [", "]}") + " }",
       "event 0 (frame 4, stroke \"Pad\"): \"frames\" must be 1 to 1000000, not an object"},
  };
  for (const Case& c : cases) {
    InputScriptPlayer::ResetFailure();
    EXPECT_FALSE(input->LoadScriptText("{ \"events\": [ " + c.event + " ] }", "deep.json"));
    // On a mismatch only the first 300 characters are printed, as the message could then hold the
    // whole nested text.
    EXPECT_NE(InputScriptPlayer::FailureMessage().find(c.message), std::string::npos)
        << InputScriptPlayer::FailureMessage().substr(0, 300);
    // The shortest nested value here is over 28000 characters, so a message under 200 cannot have
    // quoted it.
    EXPECT_LT(InputScriptPlayer::FailureMessage().size(), 200u);
  }
}

TEST_F(InputTest, ScriptFilesThatNeverEndOrAreNoFilesAreRefused) {
  test::TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      // /dev/zero was read without end.
      {"/dev/zero", "/dev/zero: larger than 16 MiB, too big to be read"},
      {dir.path(), dir.path() + ": is a folder, not a file"},
  };
  for (const auto& [file, message] : cases) {
    InputScriptPlayer::ResetFailure();
    Application::quitRequested = false;
    EXPECT_FALSE(input->LoadScript(file));
    // The whole message is compared here, not a part of it, so the path must stand right after
    // "Input script " with nothing following the reason.
    EXPECT_EQ(InputScriptPlayer::FailureMessage(), "Input script " + message);
    EXPECT_TRUE(Application::quitRequested);
  }
}

// Loading succeeds, because a widget is looked up at its event's frame and not when the script is
// parsed. An inactive widget counts as missing and gives the same message as a name that does not
// exist.
TEST_F(InputTest, AWidgetMissingAtItsFrameStopsTheRunAndTheRestIsNotPlayed) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
  };
  Node* go = button->node();
  const Case cases[] = {
      {"Nope", [] {}}, {"Go", [go] { go->SetActive(false); }},  // there, but inactive
  };
  for (const Case& c : cases) {
    Restart();
    go = button->node();
    InputScriptPlayer::ResetFailure();
    Application::quitRequested = false;
    std::string text = std::string(R"({ "events": [ { "frame": 2, "type": "tap_widget", "name": ")") +
                       c.name + R"(" }, { "frame": 4, "type": "tap_widget", "name": "Go" } ] })";
    ASSERT_TRUE(input->LoadScriptText(text, "play.json"));
    if (std::string(c.name) == "Go") button->node()->SetActive(false);
    // Frames count from 0, so these are 0 and 1; the tap at frame 2 fails in the single frame run
    // after them.
    RunFrames(2);
    EXPECT_FALSE(InputScriptPlayer::Failed());
    RunFrames(1);
    EXPECT_TRUE(InputScriptPlayer::Failed()) << c.name;
    EXPECT_EQ(InputScriptPlayer::FailureMessage(),
              std::string("Input script play.json: event 0 (frame 2, tap_widget \"") + c.name +
                  "\"): no active widget named \"" + c.name + "\"");
    EXPECT_TRUE(Application::quitRequested);
    // The button is active again before frame 4, so the second tap would click if the script were
    // still playing. The five frames run here are 3 to 7.
    button->node()->SetActive(true);
    RunFrames(5);
    EXPECT_EQ(clicks, 0) << "events after the failure are not played";
  }
}

// Both events share frame 1, so both keys go down together. The first frame run is 0, where
// nothing is held yet; the second presses the keys and the third releases them, since a key event
// brings its own release.
TEST_F(InputTest, ScriptsReadFromFilesAndPlayKeys) {
  test::TempDir dir;
  std::ofstream(dir.File("keys.json")) << R"({ "events": [ { "frame": 1, "type": "key", "key": "space" },
                                                        { "frame": 1, "type": "key", "key": "Escape" } ] })";
  ASSERT_TRUE(input->LoadScript(dir.File("keys.json")));
  RunFrames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(input->script().done());
  EXPECT_FALSE(InputScriptPlayer::Failed());
}

}  // namespace
}  // namespace ib
