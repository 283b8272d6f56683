#pragma once
// The touch queue: every source (SDL touches, the mouse, input scripts, the bot) queues raw
// finger events here, and once a frame they become the frame's touch list with phases.
//
// A finger that goes down and up between two frames still shows as Began in one frame and Ended
// in the next: an event that would hide a phase the game has not seen yet waits for the next
// frame (with every later event of that finger).

#include <cstdint>
#include <deque>
#include <glm/glm.hpp>
#include <vector>

#include "platform/input/Touch.h"

namespace ib {

enum class TouchSource { SdlTouch, Mouse, Scripted };

// Which finger of which source an event belongs to.
struct TouchKey {
  TouchSource source = TouchSource::Scripted;
  std::int64_t device = 0;
  std::int64_t finger = 0;
  bool operator==(const TouchKey&) const = default;
};

enum class TouchEventType { Down, Move, Up, Cancel };

struct TouchEvent {
  TouchKey key;
  TouchEventType type = TouchEventType::Down;
  glm::vec2 position{0.0f};
};

class TouchTracker {
 public:
  void Queue(const TouchEvent& e) { queue_.push_back(e); }
  // Applies the queued events that fit in this frame. While paused, every touch is canceled and
  // queued events are dropped.
  void Advance(bool paused);
  const std::vector<Touch>& touches() const { return touches_; }
  // The view changed size: held fingers and queued events keep their places in it (their
  // positions scale by factor), so a stroke goes on from where it was.
  void Rescale(glm::vec2 factor);
  // The source of the touch with this finger id.
  bool SourceOf(int fingerId, TouchSource& out) const;
  std::size_t queued() const { return queue_.size(); }
  void Clear();

 private:
  struct Active {
    TouchKey key;
    Touch touch;
    glm::vec2 lastFramePosition{0.0f};
    bool began = false;
    bool ended = false;
    bool canceled = false;
  };
  int FreeFingerId() const;

  std::vector<Active> active_;
  std::deque<TouchEvent> queue_;
  std::vector<Touch> touches_;
};

}  // namespace ib
