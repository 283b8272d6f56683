#pragma once
// The input's turn at the start of every frame: reads SDL's events (only when SDL video is up:
// the render module opens the window; --no-render runs have none), plays the input script and
// the bot's injected touches, turns the touch queue into the frame's touches, refreshes the
// Input facade and hands the pointers to the UI's event system.
//
// SDL's points are window pixels; they are mapped into the game's view (ScreenView) before they
// become touches: a finger that goes down on the bars beside the view is dropped, one that
// slides onto them is held at the view's edge. SDL also brings the window's size (the view is
// fitted to it again and Screen takes the view's size), the request to quit
// (Application::Quit) and the application going to the background or being minimised and
// coming back (Engine::SetApplicationPaused): while paused, touches are canceled and new ones
// dropped.
// The left mouse button is finger 0; a real touch screen's fingers come as themselves.
//
// The bot drives the game through the same queue:
//   auto* input = engine.GetSystem<InputSystem>();
//   input->TapWidget("tapToStartButton");
//   input->StrokeWidget("drawPanel", {{0.5f, 0.2f}, {0.5f, 0.6f}}, 20);
//   input->TouchDown({360, 900}); ... input->TouchMove({380, 880}); ... input->TouchUp({380, 880});

#include <SDL2/SDL_events.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputScript.h"
#include "platform/input/TouchTracker.h"

namespace ib {

class InputSystem : public EngineSystem, public InputScheduler {
 public:
  InputSystem();

  void OnInput() override;
  // Takes one SDL event as the poll loop does; it counts in the next frame (tests feed made-up
  // events here).
  void HandleSdlEvent(const SDL_Event& event);

  // Plays an input script from this frame on; false (and the run stops) when it cannot be used.
  bool LoadScript(const std::string& path);
  bool LoadScriptText(const std::string& text, const std::string& name = "(text)");
  InputScriptPlayer& script() { return script_; }

  // Touches for the bot, taking effect at the next frame; positions in screen pixels.
  void TouchDown(glm::vec2 position, int finger = 0);
  void TouchMove(glm::vec2 position, int finger = 0);
  void TouchUp(glm::vec2 position, int finger = 0);
  // A tap on the centre of a widget (down next frame, up the frame after); false (with a
  // warning) when no such widget is active.
  bool TapWidget(const std::string& name, int finger = 0);
  // A stroke over a widget, points in fractions of its rectangle, as a script's "stroke".
  bool StrokeWidget(const std::string& name, const std::vector<glm::vec2>& points, int frames,
                    int finger = 0);
  // A key press (down next frame, up the frame after).
  void PressKey(KeyCode key);
  // True while scheduled touches or keys are still to come.
  bool HasPendingInput() const;

  // The number of frames this system has run (the frame the next scheduled event counts from).
  long long frame() const { return frame_; }
  TouchTracker& tracker() { return tracker_; }

  void ScheduleTouch(long long frame, TouchEventType type, int finger, glm::vec2 position) override;
  void ScheduleKey(long long frame, KeyCode key, bool down) override;

 private:
  struct Scheduled {
    long long frame;
    bool isKey;
    TouchEvent touch;
    KeyCode key;
    bool down;
  };
  void ProcessSdlEvent(const SDL_Event& event);
  void Queue(const TouchEvent& e);
  void SetPaused(bool paused);
  void SetKey(KeyCode key, bool down);
  void PublishState();
  // A mouse point in the view's pixels; false when it lies on a bar beside the view.
  bool MouseToView(unsigned windowId, int x, int y, glm::vec2& view) const;
  void QueueInView(const TouchEvent& e, bool inView);
  // Fits the view to the window's new size; what is held keeps its place in the view.
  void FitView(glm::ivec2 window);
  bool Paused() const;

  TouchTracker tracker_;
  InputScriptPlayer script_;
  std::vector<Scheduled> scheduled_;
  std::vector<SDL_Event> sdlEvents_;
  long long frame_ = 0;
  glm::vec2 mouse_{0.0f};
  bool mouseKnown_ = false;
  bool mouseInside_ = false;
  bool rightHeld_ = false;
  bool middleHeld_ = false;
  glm::vec2 lastTouchPosition_{0.0f};
};

}  // namespace ib
