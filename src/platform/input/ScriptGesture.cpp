/*
 * Turns a tap, stroke or key press into numbered steps and hands them to an InputScheduler as
 * their frames come. The factories fix the start frame, the last step and, for strokes, the
 * running distances; Play then walks next_ forward and PlayStep turns each number into one event.
 * Step 0 presses and the last step releases.
 */
#include "platform/input/ScriptGesture.h"

#include <algorithm>

#include "platform/input/InputScript.h"

namespace ib {

ScriptGesture ScriptGesture::Tap(glm::vec2 at, int finger, long long start) {
  ScriptGesture g(Kind::Tap, start, 1);
  g.finger_ = finger;
  g.line_ = {at};
  return g;
}

ScriptGesture ScriptGesture::Stroke(std::vector<glm::vec2> line, int frames, int finger, long long start) {
  // At least one frame, so that the press and the release fall on different steps.
  ScriptGesture g(Kind::Stroke, start, std::max(1, frames));
  g.finger_ = finger;
  g.line_ = std::move(line);
  g.cumulative_.push_back(0.0f);
  for (std::size_t i = 1; i < g.line_.size(); ++i)
    g.cumulative_.push_back(g.cumulative_.back() + glm::distance(g.line_[i - 1], g.line_[i]));
  return g;
}

ScriptGesture ScriptGesture::Key(KeyCode key, long long start) {
  ScriptGesture g(Kind::Key, start, 1);
  g.key_ = key;
  return g;
}

// Steps missed by a late call are caught up in order, each still scheduled for its own frame,
// start_ + step. next_ moves past each step, so none is played twice.
bool ScriptGesture::Play(long long frame, InputScheduler& s) {
  while (next_ <= lastStep_ && start_ + next_ <= frame) PlayStep(next_++, s);
  return next_ <= lastStep_;
}

void ScriptGesture::PlayStep(int step, InputScheduler& s) const {
  const long long at = start_ + step;
  const bool last = step == lastStep_;
  switch (kind_) {
    case Kind::Key:
      s.ScheduleKey(at, key_, !last);
      break;
    case Kind::Tap:
      s.ScheduleTouch(at, last ? TouchEventType::Up : TouchEventType::Down, finger_, line_.front());
      break;
    case Kind::Stroke:
      if (step == 0) {
        s.ScheduleTouch(at, TouchEventType::Down, finger_, StrokePoint(0));
      } else if (!last) {
        s.ScheduleTouch(at, TouchEventType::Move, finger_, StrokePoint(step));
      } else {
        s.ScheduleTouch(at, TouchEventType::Up, finger_, line_.back());
      }
      break;
  }
}

glm::vec2 ScriptGesture::StrokePoint(int step) const {
  const int count = lastStep_;  // the down and the moves
  // The moves end on the last point before the release: with 4 frames, steps 0 to 3 have shares 0,
  // 1/3, 2/3 and 1. A count of 1 would divide by zero.
  const float share = count == 1 ? 1.0f : static_cast<float>(step) / static_cast<float>(count - 1);
  const float total = cumulative_.back();
  if (total <= 0.0f || line_.size() == 1) return share >= 1.0f ? line_.back() : line_.front();
  const float d = share * total;
  // The first segment whose end lies at or past d (the last one when d is past the end).
  auto end = std::lower_bound(cumulative_.begin() + 1, cumulative_.end(), d);
  // For points (0,0), (30,0), (30,10) the distances are 0, 30, 40. Half way, d is 20, so seg is 1,
  // f is 20/30 and the finger is at (20,0).
  const std::size_t seg = std::min<std::size_t>(static_cast<std::size_t>(end - cumulative_.begin()), line_.size() - 1);
  const float len = cumulative_[seg] - cumulative_[seg - 1];
  const float f = len > 0.0f ? (d - cumulative_[seg - 1]) / len : 1.0f;
  return glm::mix(line_[seg - 1], line_[seg], std::clamp(f, 0.0f, 1.0f));
}

}  // namespace ib
