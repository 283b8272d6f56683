#pragma once
// Input scripts (--script FILE): touches and keys at given frames, played through the same touch
// queue and hit testing as real fingers. Frame 0 is the first frame of the run.
//
// { "events": [
//   { "frame": 30, "type": "tap_widget", "name": "tapToStartButton" },
//   { "frame": 60, "type": "stroke", "widget": "drawPanel", "frames": 20,
//     "points": [[0.5, 0.2], [0.5, 0.6]] },
//   { "frame": 90, "type": "down", "x": 0.5, "y": 0.5 }, { "frame": 95, "type": "up", "x": 0.5, "y": 0.5 },
//   { "frame": 99, "type": "key", "key": "Escape" }, { "frame": 400, "type": "wait" } ] }
//
//   tap_widget  down on the centre of the named widget at the frame, up one frame later
//   stroke      points are fractions of the named widget's rectangle (0,0 top left, 1,1 bottom
//               right; beyond 0..1 leaves it); the finger goes down on the first point, moves
//               evenly along the points over the next frames-1 frames (default frames: 10) and
//               lifts on the last point at frame + frames
//   down, move, up  a finger at a screen point given in fractions of the screen (origin top left)
//   key         the key goes down at the frame and up one frame later
//   wait        nothing (marks how long the script wants the run to last)
// "finger" (0..9, default 0) picks the finger for taps, strokes and downs/moves/ups.
// Widgets are named by node name (or by a path from a root node) and must be active under an
// enabled canvas at the event's frame.
//
// A script that cannot be read or does not parse, or that names a widget that is not there when
// its event comes, stops the run: the message names the event, Failed() turns true and the
// application is asked to quit. A script file is at most kMaxScriptBytes; a "frame" is at most
// kMaxFrame and a stroke's "frames" at most kMaxStrokeFrames, so no event can ask for more than
// the run could ever play.

#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/ScriptGesture.h"
#include "platform/input/TouchTracker.h"

namespace ib {

// Where scripted input goes: the input system's frame-stamped queue.
class InputScheduler {
 public:
  virtual ~InputScheduler() = default;
  virtual void ScheduleTouch(long long frame, TouchEventType type, int finger, glm::vec2 position) = 0;
  virtual void ScheduleKey(long long frame, KeyCode key, bool down) = 0;
};

struct InputScriptEvent {
  int index = 0;
  long long frame = -1;  // -1 until read
  std::string type;
  std::string widget;
  std::vector<glm::vec2> points;
  int frames = 10;
  glm::vec2 point{0.0f};
  int finger = 0;
  KeyCode key = KeyCode::None;
  // "event 2 (frame 60, stroke "drawPanel")"
  std::string Describe() const;
};

class InputScriptPlayer {
 public:
  // Sixteen megabytes hold some hundred thousand events: more is not a script.
  static constexpr std::size_t kMaxScriptBytes = 16u << 20;
  // About six months of frames at 60 a second.
  static constexpr long long kMaxFrame = 1'000'000'000;
  // About four and a half hours of one finger on the screen.
  static constexpr long long kMaxStrokeFrames = 1'000'000;

  // Reads and checks a script file; false (and Failed) when it cannot be used.
  bool LoadFile(const std::string& path);
  // Reads and checks a script from text; name is what messages call it.
  bool LoadText(const std::string& text, const std::string& name);
  bool loaded() const { return loaded_; }
  // True once every event has been played to its end (or the script failed).
  bool done() const { return failed_ || (next_ >= events_.size() && ongoing_.empty()); }
  const std::vector<InputScriptEvent>& events() const { return events_; }

  // Plays the events due at this frame into the scheduler.
  void Tick(long long frame, InputScheduler& scheduler);

  // Whether a script stopped the run, and why (read by the program at exit).
  static bool Failed();
  static const std::string& FailureMessage();
  static void ResetFailure();

  // Schedules a tap on a widget's centre at a frame; false when the widget is not there.
  static bool ScheduleTap(const std::string& widget, long long frame, int finger, InputScheduler& s);
  // Schedules a stroke over a widget (points in fractions of its rectangle); false when the
  // widget is not there.
  static bool ScheduleStroke(const std::string& widget, const std::vector<glm::vec2>& points, int frames,
                             long long frame, int finger, InputScheduler& s);

 private:
  bool Fail(const std::string& message);
  bool Parse(const std::string& text);
  // The screen centre of a widget, and a stroke's points on the screen; false without it.
  static bool WidgetCentre(const std::string& widget, glm::vec2& out);
  static bool StrokeLine(const std::string& widget, const std::vector<glm::vec2>& points,
                         std::vector<glm::vec2>& out);

  std::string name_;
  std::vector<InputScriptEvent> events_;
  std::vector<ScriptGesture> ongoing_;  // taps, strokes and keys still to finish
  std::size_t next_ = 0;
  bool loaded_ = false;
  bool failed_ = false;
};

}  // namespace ib
