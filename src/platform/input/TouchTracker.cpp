/*
 * Turns queued raw finger events into one list of touches per frame. Events pile up in queue_
 * until Advance applies them to active_, the fingers it remembers between frames, and then
 * rebuilds touches_ from that. An event that comes too early for its finger goes back into the
 * queue, so queue_ may not be empty after Advance. A lifted or canceled finger stays in active_
 * until the next Advance, so its final phase is reported once.
 */
#include "platform/input/TouchTracker.h"

#include <algorithm>

namespace ib {

// A finger that ended this frame still holds its id, so no two touches in a frame share one. With
// 0 and 2 taken, the answer is 1.
int TouchTracker::FreeFingerId() const {
  for (int id = 0;; ++id) {
    bool used =
        std::any_of(active_.begin(), active_.end(), [&](const Active& a) { return a.touch.fingerId == id; });
    if (!used) return id;
  }
}

void TouchTracker::Clear() {
  active_.clear();
  queue_.clear();
  touches_.clear();
}

// Also finds a finger that ended this frame; out is left alone when the id is unknown.
bool TouchTracker::SourceOf(int fingerId, TouchSource& out) const {
  for (const Active& a : active_) {
    if (a.touch.fingerId == fingerId) {
      out = a.key.source;
      return true;
    }
  }
  return false;
}

void TouchTracker::Rescale(glm::vec2 factor) {
  // Held positions are scaled before the next Advance copies them into lastFramePosition, so a new
  // size alone gives no movement.
  for (Active& a : active_) {
    a.touch.position *= factor;
    a.lastFramePosition *= factor;
  }
  for (TouchEvent& e : queue_) e.position *= factor;
  for (Touch& t : touches_) t.position *= factor;
}

void TouchTracker::Advance(bool paused) {
  // Touches that ended last frame are gone; the others start the frame where they were.
  std::erase_if(active_, [](const Active& a) { return a.ended; });
  for (Active& a : active_) {
    a.began = false;
    a.lastFramePosition = a.touch.position;
  }

  if (paused) {
    queue_.clear();
    for (Active& a : active_) a.ended = a.canceled = true;
  } else {
    std::deque<TouchEvent> later;
    std::vector<TouchKey> waiting;
    auto find = [&](const TouchKey& k) {
      return std::find_if(active_.begin(), active_.end(),
                          [&](const Active& a) { return a.key == k && !a.ended; });
    };
    auto endedThisFrame = [&](const TouchKey& k) {
      return std::any_of(active_.begin(), active_.end(),
                         [&](const Active& a) { return a.key == k && a.ended; });
    };
    for (const TouchEvent& e : queue_) {
      // Once one event of a finger waits, its later ones must wait too, or they would overtake it.
      // Down, Up, Down queued together show as Began, Ended and Began over three frames.
      bool wait = std::find(waiting.begin(), waiting.end(), e.key) != waiting.end();
      auto it = find(e.key);
      if (!wait) {
        switch (e.type) {
          case TouchEventType::Down:
            if (it != active_.end()) {
              // Already down: the finger only moved.
              it->touch.position = e.position;
            } else if (endedThisFrame(e.key)) {
              wait = true;  // a new press of a finger that lifted this frame: next frame
            } else {
              Active a;
              a.key = e.key;
              a.touch.fingerId = FreeFingerId();
              a.touch.position = e.position;
              a.lastFramePosition = e.position;
              a.began = true;
              // Adding to active_ can move its elements, so the iterator found above must not be
              // used after this.
              active_.push_back(a);
            }
            break;
          case TouchEventType::Move:
            if (it != active_.end()) it->touch.position = e.position;
            break;
          case TouchEventType::Up:
          case TouchEventType::Cancel:
            // A release without a held finger is dropped.
            if (it == active_.end()) break;
            if (it->began) {
              wait = true;  // let the game see the press first
              break;
            }
            it->touch.position = e.position;
            it->ended = true;
            it->canceled = e.type == TouchEventType::Cancel;
            break;
        }
      }
      if (wait) {
        later.push_back(e);
        if (std::find(waiting.begin(), waiting.end(), e.key) == waiting.end()) waiting.push_back(e.key);
      }
    }
    queue_ = std::move(later);
  }

  touches_.clear();
  for (Active& a : active_) {
    Touch t = a.touch;
    // A new finger reports no movement, even if a Move in the same frame already shifted its
    // position.
    t.deltaPosition = a.began ? glm::vec2(0.0f) : t.position - a.lastFramePosition;
    if (a.began) {
      t.phase = TouchPhase::Began;
    } else if (a.ended) {
      t.phase = a.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    } else if (t.deltaPosition != glm::vec2(0.0f)) {
      t.phase = TouchPhase::Moved;
    } else {
      t.phase = TouchPhase::Stationary;
    }
    a.touch.phase = t.phase;
    touches_.push_back(t);
  }
}

}  // namespace ib
