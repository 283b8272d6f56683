/*
 * Gathers SDL events, script events and calls such as TouchDown once per frame and turns them into
 * the state Input reads and the samples given to PointerFeed. OnInput drives it: clear last
 * frame's presses, process SDL events, tick the script, release scheduled input that is due,
 * advance the tracker, publish. Touches from all sources meet in tracker_, told apart by their
 * TouchKey, while keys, the wheel and the right and middle buttons go straight into the shared
 * state. frame_ counts OnInput calls and is the clock for everything scheduled.
 */
#include "platform/input/InputSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/input/Input.h"
#include "platform/render/ScreenView.h"
#include "platform/ui/EventSystem.h"

namespace ib {

IB_PLUGIN(Input, 5) {
  // The view is fitted in a window of the size asked for even when nothing is drawn, so a
  // --no-render run lays its widgets out (and a script's screen points land) as a windowed run
  // would; the renderer takes over with its surface's real size.
  if (options.windowWidth > 0 && options.windowHeight > 0)
    ScreenView::Configure(options.windowWidth, options.windowHeight);
  auto* input = engine.AddSystem(std::make_unique<InputSystem>());
  // The result can be ignored: a script that fails to load has already recorded its message and
  // asked the application to quit.
  if (!options.script.empty()) input->LoadScript(options.script);
}

namespace {
PointerPhase ToPointerPhase(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return PointerPhase::Began;
    case TouchPhase::Moved:
      return PointerPhase::Moved;
    case TouchPhase::Stationary:
      return PointerPhase::Stationary;
    case TouchPhase::Ended:
      return PointerPhase::Ended;
    case TouchPhase::Canceled:
      return PointerPhase::Canceled;
  }
  return PointerPhase::Canceled;
}

// The source is part of the key, so scripted finger 0 and the mouse remain separate touches.
TouchKey ScriptedKey(int finger) { return {TouchSource::Scripted, 0, finger}; }
constexpr TouchKey kMouseKey{TouchSource::Mouse, 0, 0};
}  // namespace

InputSystem::InputSystem() {
  // The state is a static that outlives this object, so keys still held under an earlier input
  // system would otherwise carry over.
  Input::State().Reset();
  PointerFeed::Take();
}

bool InputSystem::Paused() const { return engine() && engine()->applicationPaused(); }

void InputSystem::SetPaused(bool paused) {
  if (engine()) engine()->SetApplicationPaused(paused);
}

void InputSystem::Queue(const TouchEvent& e) {
  // A finger that comes while the game is in the background is dropped, not saved for later.
  if (Paused()) return;
  tracker_.Queue(e);
}

void InputSystem::SetKey(KeyCode key, bool down) {
  if (key == KeyCode::None) return;
  InputState& st = Input::State();
  if (down) {
    // A press or release counts only when it changes keysHeld, so a second down without an up adds
    // nothing. A down and an up in the same frame leave the key in both keysDown and keysUp,
    // though not held.
    if (st.keysHeld.insert(key).second) st.keysDown.insert(key);
  } else if (st.keysHeld.erase(key) > 0) {
    st.keysUp.insert(key);
  }
}

bool InputSystem::MouseToView(unsigned windowId, int x, int y, glm::vec2& view) const {
  glm::vec2 p(static_cast<float>(x), static_cast<float>(y));
  // Without SDL video or a matching window the size stays 0 and the coordinates are used unscaled.
  // Otherwise (400, 300) in an 800 by 600 window with 1600 by 1200 pixels becomes (800, 600).
  SDL_Window* w = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(windowId) : nullptr;
  int ww = 0, wh = 0;
  if (w) SDL_GetWindowSize(w, &ww, &wh);
  // Window points to drawable pixels (they differ on high-density screens).
  if (ww > 0 && wh > 0)
    p *= glm::vec2(ScreenView::windowSize()) / glm::vec2(static_cast<float>(ww), static_cast<float>(wh));
  return ScreenView::WindowToView(p, view);
}

void InputSystem::QueueInView(const TouchEvent& e, bool inView) {
  // A finger that goes down on a bar beside the view touches nothing; one that slides onto a
  // bar is held at the view's edge, so its stroke or drag goes on and it still lifts.
  if (e.type == TouchEventType::Down && !inView) return;
  Queue(e);
}

void InputSystem::FitView(glm::ivec2 window) {
  // Must be read before SetWindowSize changes it. If the view goes from 1000 by 500 to 500 by 250,
  // the factor is 0.5 and a point at (200, 100) moves to (100, 50).
  const glm::vec2 before(ScreenView::view().size);
  ScreenView::SetWindowSize(window);
  const glm::vec2 factor = glm::vec2(ScreenView::view().size) / before;
  if (factor == glm::vec2(1.0f)) return;
  // The game's view only grew or shrank: a finger held on it stays on the same spot of it.
  tracker_.Rescale(factor);
  mouse_ *= factor;
  lastTouchPosition_ *= factor;
}

// Only stored until OnInput, because a press written to the state now would be wiped by that
// call's BeginFrame.
void InputSystem::HandleSdlEvent(const SDL_Event& ev) { sdlEvents_.push_back(ev); }

void InputSystem::ProcessSdlEvent(const SDL_Event& ev) {
  InputState& st = Input::State();
  switch (ev.type) {
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      SetPaused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: {
          int w = ev.window.data1, h = ev.window.data2;
          SDL_Window* win = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(ev.window.windowID) : nullptr;
          // The event carries window points; an OpenGL window is measured again in drawable
          // pixels, the unit MouseToView also converts to.
          if (win && (SDL_GetWindowFlags(win) & SDL_WINDOW_OPENGL)) SDL_GL_GetDrawableSize(win, &w, &h);
          if (w > 0 && h > 0) FitView({w, h});
          break;
        }
        // A window that loses focus is a phone's app sent to the background: the game
        // hears of it the same way (a level in play pauses).
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetPaused(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetPaused(false);
          break;
        case SDL_WINDOWEVENT_ENTER:
          mouseInside_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          mouseInside_ = false;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID) break;  // made up by SDL from a real touch
      bool inView = MouseToView(ev.motion.windowID, ev.motion.x, ev.motion.y, mouse_);
      mouseKnown_ = true;
      mouseInside_ = inView;
      // Without the left button the mouse is no touch: its position is only recorded, and
      // PublishState can show it as a hover.
      if (ev.motion.state & SDL_BUTTON_LMASK) Queue({kMouseKey, TouchEventType::Move, mouse_});
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = ev.type == SDL_MOUSEBUTTONDOWN;
      bool inView = MouseToView(ev.button.windowID, ev.button.x, ev.button.y, mouse_);
      mouseKnown_ = true;
      mouseInside_ = inView;
      // The left button travels as a touch, and PublishState derives button 0 from finger 0; the
      // other two are written to the state here.
      if (ev.button.button == SDL_BUTTON_LEFT) {
        QueueInView({kMouseKey, down ? TouchEventType::Down : TouchEventType::Up, mouse_}, inView);
      } else if (ev.button.button == SDL_BUTTON_RIGHT || ev.button.button == SDL_BUTTON_MIDDLE) {
        std::size_t b = ev.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
        bool& held = b == 1 ? rightHeld_ : middleHeld_;
        if (down && !held) st.mouseDown[b] = true;
        if (!down && held) st.mouseUp[b] = true;
        held = down;
        st.mouseHeld[b] = down;
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
      float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      // Added up, since several wheel events can arrive in one frame: steps of 1 and 2 give 3. A
      // flipped wheel's values are negated first, so both direction settings read alike.
      st.scrollDelta += glm::vec2(static_cast<float>(ev.wheel.x), static_cast<float>(ev.wheel.y)) * flip;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made up by SDL from the mouse
      TouchKey key{TouchSource::SdlTouch, static_cast<std::int64_t>(ev.tfinger.touchId),
                   static_cast<std::int64_t>(ev.tfinger.fingerId)};
      // SDL gives fingers in fractions of the window.
      glm::vec2 p(0.0f);
      bool inView = ScreenView::WindowToView(
          glm::vec2(ev.tfinger.x, ev.tfinger.y) * glm::vec2(ScreenView::windowSize()), p);
      TouchEventType type = ev.type == SDL_FINGERDOWN ? TouchEventType::Down
                            : ev.type == SDL_FINGERUP ? TouchEventType::Up
                                                      : TouchEventType::Move;
      QueueInView({key, type, p}, inView);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (ev.key.repeat) break;
      SetKey(KeyCodeFromSdl(ev.key.keysym.sym), ev.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

void InputSystem::ScheduleTouch(long long frame, TouchEventType type, int finger, glm::vec2 position) {
  Scheduled s{frame, false, {ScriptedKey(finger), type, position}, KeyCode::None, false};
  scheduled_.push_back(s);
}

void InputSystem::ScheduleKey(long long frame, KeyCode key, bool down) {
  scheduled_.push_back({frame, true, {}, key, down});
}

bool InputSystem::LoadScript(const std::string& path) { return script_.LoadFile(path); }
bool InputSystem::LoadScriptText(const std::string& text, const std::string& name) {
  return script_.LoadText(text, name);
}

void InputSystem::TouchDown(glm::vec2 p, int finger) {
  // frame_ goes up at the end of each OnInput, so between frames it already names the next call,
  // and the touch arrives then.
  ScheduleTouch(frame_, TouchEventType::Down, finger, p);
}
void InputSystem::TouchMove(glm::vec2 p, int finger) {
  ScheduleTouch(frame_, TouchEventType::Move, finger, p);
}
void InputSystem::TouchUp(glm::vec2 p, int finger) { ScheduleTouch(frame_, TouchEventType::Up, finger, p); }

bool InputSystem::TapWidget(const std::string& name, int finger) {
  if (InputScriptPlayer::ScheduleTap(name, frame_, finger, *this)) return true;
  Log::Warning("No active widget named " + name + " to tap");
  return false;
}

bool InputSystem::StrokeWidget(const std::string& name, const std::vector<glm::vec2>& points, int frames,
                               int finger) {
  if (InputScriptPlayer::ScheduleStroke(name, points, frames, frame_, finger, *this)) return true;
  Log::Warning("No active widget named " + name + " to draw on");
  return false;
}

void InputSystem::PressKey(KeyCode key) {
  ScheduleKey(frame_, key, true);
  ScheduleKey(frame_ + 1, key, false);
}

bool InputSystem::HasPendingInput() const { return !scheduled_.empty() || tracker_.queued() > 0; }

void InputSystem::OnInput() {
  // An exception costs the rest of this frame's input but not the game loop, and frame_ still goes
  // up below, so scheduled frames keep pace.
  try {
    Input::State().BeginFrame();
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) sdlEvents_.push_back(ev);
    }
    // Moved out first, so an event handed in while these are processed waits for the next frame
    // instead of growing the vector being walked.
    std::vector<SDL_Event> events = std::move(sdlEvents_);
    sdlEvents_.clear();
    for (const SDL_Event& ev : events) ProcessSdlEvent(ev);
    // Runs before the scheduled list is walked, so what the script queues for this frame is
    // delivered in this frame.
    if (script_.loaded()) script_.Tick(frame_, *this);
    if (!scheduled_.empty()) {
      std::vector<Scheduled> later;
      for (const Scheduled& s : scheduled_) {
        // Anything stamped for this frame or earlier goes out now, in the order it was scheduled.
        // A tap made at frame 60 sends its down at 60 and keeps its up in later until 61.
        if (s.frame > frame_) {
          later.push_back(s);
        } else if (s.isKey) {
          // A key due while paused is dropped for good, as Queue does with touches.
          if (!Paused()) SetKey(s.key, s.down);
        } else {
          Queue(s.touch);
        }
      }
      scheduled_ = std::move(later);
    }
    tracker_.Advance(Paused());
    PublishState();
  } catch (const std::exception& e) {
    Log::Error(std::string("Input failed: ") + e.what());
  }
  ++frame_;
}

void InputSystem::PublishState() {
  InputState& st = Input::State();
  st.touches = tracker_.touches();
  const Touch* first = nullptr;
  for (const Touch& t : st.touches) {
    if (t.fingerId == 0) first = &t;
  }
  if (first) {
    // The frame of the release already reads as not held: mouseUp is true and mouseHeld false.
    bool over = first->phase == TouchPhase::Ended || first->phase == TouchPhase::Canceled;
    st.mouseHeld[0] = !over;
    st.mouseDown[0] = first->phase == TouchPhase::Began;
    st.mouseUp[0] = over;
    st.mousePosition = first->position;
    lastTouchPosition_ = first->position;
  } else {
    st.mouseHeld[0] = false;
    // Until a real mouse has been seen, the position stays where finger 0 last was.
    st.mousePosition = mouseKnown_ ? mouse_ : lastTouchPosition_;
  }

  std::vector<PointerSample> samples;
  for (const Touch& t : st.touches) {
    TouchSource src = TouchSource::Scripted;
    tracker_.SourceOf(t.fingerId, src);
    PointerSample s;
    s.pointerId = t.fingerId;
    s.phase = ToPointerPhase(t.phase);
    s.position = t.position;
    s.canHover = src == TouchSource::Mouse;
    // Given to one sample only, so the wheel is not counted once per finger.
    if (t.fingerId == 0) s.scrollDelta = st.scrollDelta;
    samples.push_back(s);
  }
  // Finger 0 and the hover share pointer id 0, so the hover is sent only while no touch has that
  // id.
  if (!first && mouseKnown_ && mouseInside_ && !Paused()) {
    PointerSample s;
    s.pointerId = 0;
    s.phase = PointerPhase::Hover;
    s.position = mouse_;
    s.canHover = true;
    s.scrollDelta = st.scrollDelta;
    samples.push_back(s);
  }
  PointerFeed::Set(std::move(samples));
}

}  // namespace ib
