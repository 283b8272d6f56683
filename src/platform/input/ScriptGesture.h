#pragma once
// One scripted finger or key action under way: a tap, a stroke or a key press, placed on the
// screen when it starts and played one frame at a time. A stroke of many frames costs nothing
// up front: each frame asks for the one touch that falls on it.
//
//   tap     down at the start frame, up on the next
//   stroke  down on the first point, frames-1 moves evenly (by distance) along the line, up on
//           the last point at start + frames
//   key     the key goes down at the start frame and up on the next

#include <glm/glm.hpp>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/TouchTracker.h"

namespace ib {

class InputScheduler;

class ScriptGesture {
 public:
  static ScriptGesture Tap(glm::vec2 at, int finger, long long start);
  // line: screen points, at least one.
  static ScriptGesture Stroke(std::vector<glm::vec2> line, int frames, int finger, long long start);
  static ScriptGesture Key(KeyCode key, long long start);

  // Schedules every step that falls on or before this frame; false once the gesture is over.
  bool Play(long long frame, InputScheduler& s);

 private:
  enum class Kind { Tap, Stroke, Key };
  ScriptGesture(Kind kind, long long start, int lastStep) : kind_(kind), start_(start), lastStep_(lastStep) {}
  // Where the finger is at a step of a stroke (its frames steps spread evenly by distance).
  glm::vec2 StrokePoint(int step) const;
  void PlayStep(int step, InputScheduler& s) const;

  Kind kind_;
  long long start_;
  int lastStep_;
  int next_ = 0;
  int finger_ = 0;
  KeyCode key_ = KeyCode::None;
  std::vector<glm::vec2> line_;
  std::vector<float> cumulative_;  // distance along the line up to each point
};

}  // namespace ib
