// The touch queue: raw finger events between frames become one touch list per frame, with no
// press or lift hidden from the game however quickly it happens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/TouchTracker.h"

namespace ib {
namespace {

// Runs scripted finger events through a TouchTracker and compares the touch list of each frame,
// written out as text, with an expected string. An Ev becomes a TouchEvent in Make, goes in
// through Queue and shows its effect after the next Advance, when Describe turns touches() into
// text. A tracker carries fingers over from frame to frame, so the order of the frames in a case
// matters, and each case starts with a new tracker.
struct Ev {
  int finger;
  TouchEventType type;
  glm::vec2 pos;
};

// Source and the middle field are fixed, so events with the same finger number belong to the same
// finger.
TouchEvent Make(const Ev& e) { return {{TouchSource::Scripted, 0, e.finger}, e.type, e.pos}; }

std::string Describe(const std::vector<Touch>& touches) {
  // Indexed by the phase's numeric value, so the order here has to match the values of the enum.
  static const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
  std::string s;
  for (const Touch& t : touches) {
    // Casting drops fractions: 5.9 would print as 5, so a sub-unit error does not show here.
    s += "[" + std::to_string(t.fingerId) + " " + phases[static_cast<int>(t.phase)] + " " +
         std::to_string(static_cast<int>(t.position.x)) + "," +
         std::to_string(static_cast<int>(t.position.y)) + " d" +
         std::to_string(static_cast<int>(t.deltaPosition.x)) + "," +
         std::to_string(static_cast<int>(t.deltaPosition.y)) + "]";
  }
  return s;
}

TEST(TouchTrackerTest, QueuedEventsBecomeOneTouchListPerFrame) {
  using T = TouchEventType;
  struct Case {
    const char* name;
    std::vector<std::vector<Ev>> frames;  // events queued before each frame
    std::vector<std::string> expected;    // the touches of each frame
  };
  // The number printed is the id the tracker gave, not Ev's finger: in the lowest-free-id case
  // finger 2 prints as 0, the id finger 0 gave up. An empty inner list is a frame without events,
  // showing what carries over.
  const Case cases[] = {
      {"a tap between two frames shows its press, then its lift",
       {{{0, T::Down, {10, 10}}, {0, T::Up, {10, 10}}}, {}, {}},
       {"[0 Began 10,10 d0,0]", "[0 Ended 10,10 d0,0]", ""}},
      {"a press that moved before the frame begins where the finger is",
       {{{0, T::Down, {0, 0}}, {0, T::Move, {5, 5}}}, {}},
       {"[0 Began 5,5 d0,0]", "[0 Stationary 5,5 d0,0]"}},
      {"moves and a lift in one frame end with the whole movement",
       {{{0, T::Down, {0, 0}}}, {{0, T::Move, {3, 0}}, {0, T::Up, {7, 0}}}, {}},
       {"[0 Began 0,0 d0,0]", "[0 Ended 7,0 d7,0]", ""}},
      {"a finger lifted and pressed again waits a frame to press",
       {{{0, T::Down, {0, 0}}}, {{0, T::Up, {0, 0}}, {0, T::Down, {20, 20}}}, {}},
       {"[0 Began 0,0 d0,0]", "[0 Ended 0,0 d0,0]", "[0 Began 20,20 d0,0]"}},
      {"a new finger takes the lowest free id; the list is oldest first",
       {{{0, T::Down, {1, 1}}, {1, T::Down, {2, 2}}}, {{0, T::Up, {1, 1}}}, {{2, T::Down, {3, 3}}}},
       {"[0 Began 1,1 d0,0][1 Began 2,2 d0,0]", "[0 Ended 1,1 d0,0][1 Stationary 2,2 d0,0]",
        "[1 Stationary 2,2 d0,0][0 Began 3,3 d0,0]"}},
      {"moves and lifts of a finger that is not down are dropped",
       {{{0, T::Move, {1, 1}}, {0, T::Up, {1, 1}}}, {}},
       {"", ""}},
      {"a second press of a held finger is a move",
       {{{0, T::Down, {0, 0}}}, {{0, T::Down, {4, 0}}}},
       {"[0 Began 0,0 d0,0]", "[0 Moved 4,0 d4,0]"}},
      {"a canceled finger reads Canceled",
       {{{0, T::Down, {0, 0}}}, {{0, T::Cancel, {0, 0}}}, {}},
       {"[0 Began 0,0 d0,0]", "[0 Canceled 0,0 d0,0]", ""}},
  };
  for (const Case& c : cases) {
    TouchTracker tracker;
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
      for (const Ev& e : c.frames[f]) tracker.Queue(Make(e));
      tracker.Advance(false);
      // Indexed by frame, so a case needs one expected string for each of its frames, even the
      // empty ones.
      EXPECT_EQ(Describe(tracker.touches()), c.expected[f]) << c.name << ", frame " << f;
    }
  }
}

TEST(TouchTrackerTest, PausingCancelsHeldFingersAndDropsNewOnes) {
  TouchTracker tracker;
  tracker.Queue(Make({0, TouchEventType::Down, {5, 5}}));
  tracker.Advance(false);
  // Finger 1 arrives in the very frame that pauses: finger 0 reads Canceled at 5,5 and finger 1 is
  // never listed.
  tracker.Queue(Make({1, TouchEventType::Down, {9, 9}}));
  tracker.Advance(true);
  EXPECT_EQ(Describe(tracker.touches()), "[0 Canceled 5,5 d0,0]");
  tracker.Advance(true);
  EXPECT_EQ(Describe(tracker.touches()), "");
  // The finger that came during the pause is not remembered for later.
  tracker.Advance(false);
  EXPECT_EQ(Describe(tracker.touches()), "");
}

}  // namespace
}  // namespace ib
