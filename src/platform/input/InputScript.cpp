/*
 * Turns a JSON script into touches and keys at set frames. LoadText resets the player, and Parse
 * checks the events and sorts them by frame before any is played. Tick, called with a rising frame
 * number, looks up widgets as their events come due and keeps unfinished gestures in ongoing_. The
 * static Schedule functions share the widget lookups but queue a whole gesture at once, without a
 * loaded script. Script failures go through Fail, which stops this player and leaves the reason in
 * statics.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/Application.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/TextFile.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTree.h"

namespace ib {

namespace {
// Not tied to one player, so the reason can still be read after the player is gone. LoadText does
// not clear it; ResetFailure does.
bool g_failed = false;
std::string g_failure;

// Parse refuses a type missing here. A new one also needs its fields read there and a branch in
// Tick; without the branch it would pass like "wait", which only moves next_ on.
const char* const kTypes[] = {"tap_widget", "stroke", "down", "up", "move", "key", "wait"};

bool ReadPoint(const nlohmann::json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  // A JSON number beyond float's range, such as 1e39, can turn infinite on conversion and would
  // give the finger no usable position.
  return std::isfinite(out.x) && std::isfinite(out.y);
}

glm::vec2 ScreenFraction(glm::vec2 f) {
  return {f.x * static_cast<float>(Screen::width), f.y * static_cast<float>(Screen::height)};
}

}  // namespace

std::string InputScriptEvent::Describe() const {
  std::string s = "event " + std::to_string(index) + " (";
  if (frame >= 0) s += "frame " + std::to_string(frame) + ", ";
  s += type.empty() ? "no type" : type;
  if (!widget.empty()) s += " \"" + widget + "\"";
  return s + ")";
}

bool InputScriptPlayer::Failed() { return g_failed; }
const std::string& InputScriptPlayer::FailureMessage() { return g_failure; }
void InputScriptPlayer::ResetFailure() {
  g_failed = false;
  g_failure.clear();
}

// Returns false so that a loader can report and leave in one statement. A later failure replaces
// the message of an earlier one.
bool InputScriptPlayer::Fail(const std::string& message) {
  failed_ = true;
  g_failed = true;
  g_failure = message;
  Log::Error(message);
  Application::Quit();
  return false;
}

bool InputScriptPlayer::LoadFile(const std::string& path) {
  name_ = path;
  std::string text, error;
  if (!ReadTextFile(path, text, error, kMaxScriptBytes)) return Fail("Input script " + error);
  return LoadText(text, path);
}

bool InputScriptPlayer::LoadText(const std::string& text, const std::string& name) {
  name_ = name;
  events_.clear();
  ongoing_.clear();
  next_ = 0;
  // Cleared before parsing, so a bad script leaves it false and the input system does not tick it,
  // even though events read before the bad one stay in events_.
  loaded_ = false;
  failed_ = false;
  if (!Parse(text)) return false;
  loaded_ = true;
  return true;
}

bool InputScriptPlayer::Parse(const std::string& text) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return Fail("Input script " + name_ + " is not valid JSON: " + e.what());
  }
  if (!root.is_object() || !root.contains("events") || !root["events"].is_array()) {
    return Fail("Input script " + name_ + " needs an \"events\" list");
  }
  int index = 0;
  for (const auto& j : root["events"]) {
    InputScriptEvent ev;
    // Numbered from 0 before the sort, so a message points at the event's place in the file.
    ev.index = index++;
    // Holds ev by reference, so the message shows what has been read so far; reading the type
    // before the frame check lets a bad frame's message name the type.
    auto bad = [&](const std::string& what) {
      return Fail("Input script " + name_ + ": " + ev.Describe() + ": " + what);
    };
    if (!j.is_object()) return bad("is not an object");
    if (j.contains("type") && j["type"].is_string()) ev.type = j["type"].get<std::string>();
    if (!j.contains("frame")) return bad("needs a \"frame\"");
    long long frame = 0;
    if (!ReadWholeNumber(j["frame"], 0, kMaxFrame, frame)) {
      return bad("needs a \"frame\" from 0 to " + std::to_string(kMaxFrame) + ", not " + ShownValue(j["frame"]));
    }
    ev.frame = frame;
    if (ev.type.empty()) return bad("needs a \"type\"");
    if (std::find(std::begin(kTypes), std::end(kTypes), ev.type) == std::end(kTypes)) {
      return bad("has an unknown type");
    }
    if (j.contains("finger")) {
      long long finger = 0;
      if (!ReadWholeNumber(j["finger"], 0, 9, finger)) return bad("\"finger\" must be 0 to 9, not " + ShownValue(j["finger"]));
      ev.finger = static_cast<int>(finger);
    }
    if (ev.type == "tap_widget" || ev.type == "stroke") {
      // Both event types accept either key, and "widget" wins when both are present.
      const char* key = j.contains("widget") ? "widget" : "name";
      if (!j.contains(key) || !j[key].is_string() || j[key].get<std::string>().empty()) {
        return bad(std::string("needs a \"") + (ev.type == "stroke" ? "widget" : "name") + "\"");
      }
      ev.widget = j[key].get<std::string>();
    }
    if (ev.type == "stroke") {
      if (!j.contains("points") || !j["points"].is_array() || j["points"].empty()) {
        return bad("needs \"points\": a list of [x, y] fractions");
      }
      for (const auto& p : j["points"]) {
        glm::vec2 v;
        if (!ReadPoint(p, v)) return bad("has a point that is not [x, y]");
        ev.points.push_back(v);
      }
      if (j.contains("frames")) {
        long long frames = 0;
        if (!ReadWholeNumber(j["frames"], 1, kMaxStrokeFrames, frames)) {
          return bad("\"frames\" must be 1 to " + std::to_string(kMaxStrokeFrames) + ", not " + ShownValue(j["frames"]));
        }
        ev.frames = static_cast<int>(frames);
      }
    }
    if (ev.type == "down" || ev.type == "up" || ev.type == "move") {
      if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()) {
        return bad("needs \"x\" and \"y\" as fractions of the screen");
      }
      ev.point = {j["x"].get<float>(), j["y"].get<float>()};
      if (!std::isfinite(ev.point.x) || !std::isfinite(ev.point.y)) {
        return bad("needs \"x\" and \"y\" as fractions of the screen");
      }
    }
    if (ev.type == "key") {
      if (!j.contains("key") || !j["key"].is_string()) return bad("needs a \"key\"");
      ev.key = KeyCodeFromName(j["key"].get<std::string>());
      if (ev.key == KeyCode::None) return bad("names an unknown key \"" + j["key"].get<std::string>() + "\"");
    }
    events_.push_back(ev);
  }
  // Tick walks the list once from the front, so it must be in frame order. The stable sort keeps
  // file order within a frame, so a down written before an up stays before it: frames 60, 30, 30
  // play as events 1, 2, 0.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

bool InputScriptPlayer::WidgetCentre(const std::string& widget, glm::vec2& out) {
  RectTransform* rt = UiTree::FindWidget(widget);
  if (!rt) return false;
  out = rt->LocalToScreen().Apply(rt->rect().center());
  return true;
}

bool InputScriptPlayer::StrokeLine(const std::string& widget, const std::vector<glm::vec2>& points,
                                   std::vector<glm::vec2>& out) {
  RectTransform* rt = UiTree::FindWidget(widget);
  if (!rt || points.empty()) return false;
  UiRect r = rt->rect();
  Affine2 toScreen = rt->LocalToScreen();
  out.clear();
  // A fraction is scaled by the rectangle's size and added to its corner: with min (-100, -50) and
  // size (200, 100), the point (0.5, 0.2) is local (0, -30), which toScreen then maps. Fractions
  // outside 0..1 are not clamped.
  for (glm::vec2 f : points) out.push_back(toScreen.Apply(r.min + f * r.size));
  return true;
}

bool InputScriptPlayer::ScheduleTap(const std::string& widget, long long frame, int finger,
                                    InputScheduler& s) {
  glm::vec2 centre;
  if (!WidgetCentre(widget, centre)) return false;
  // Playing up to the largest frame number hands the down and the up to the scheduler at once,
  // each with its own frame stamp, so no gesture has to be kept. The centre is fixed now, even if
  // the widget moves later.
  ScriptGesture::Tap(centre, finger, frame).Play(std::numeric_limits<long long>::max(), s);
  return true;
}

bool InputScriptPlayer::ScheduleStroke(const std::string& widget, const std::vector<glm::vec2>& points,
                                       int frames, long long frame, int finger, InputScheduler& s) {
  std::vector<glm::vec2> line;
  if (!StrokeLine(widget, points, line)) return false;
  ScriptGesture::Stroke(std::move(line), frames, finger, frame).Play(std::numeric_limits<long long>::max(), s);
  return true;
}

void InputScriptPlayer::Tick(long long frame, InputScheduler& s) {
  if (failed_) return;
  // Gestures under way started before this frame's events, so their touches come first.
  std::erase_if(ongoing_, [&](ScriptGesture& g) { return !g.Play(frame, s); });
  // The test is <= and not ==, so events from frames that were passed over are still played, late.
  while (!failed_ && next_ < events_.size() && events_[next_].frame <= frame) {
    const InputScriptEvent& ev = events_[next_];
    auto missing = [&] {
      Fail("Input script " + name_ + ": " + ev.Describe() + ": no active widget named \"" + ev.widget + "\"");
    };
    // Plays the part due at this frame right away; Play gives true while something is left for
    // later frames, and only then is the gesture kept.
    auto start = [&](ScriptGesture g) {
      if (g.Play(frame, s)) ongoing_.push_back(std::move(g));
    };
    if (ev.type == "tap_widget") {
      glm::vec2 centre;
      if (!WidgetCentre(ev.widget, centre)) return missing();
      // Starts from the current frame, not ev.frame, so a late event keeps its full length.
      start(ScriptGesture::Tap(centre, ev.finger, frame));
    } else if (ev.type == "stroke") {
      std::vector<glm::vec2> line;
      if (!StrokeLine(ev.widget, ev.points, line)) return missing();
      start(ScriptGesture::Stroke(std::move(line), ev.frames, ev.finger, frame));
    } else if (ev.type == "down") {
      s.ScheduleTouch(frame, TouchEventType::Down, ev.finger, ScreenFraction(ev.point));
    } else if (ev.type == "move") {
      s.ScheduleTouch(frame, TouchEventType::Move, ev.finger, ScreenFraction(ev.point));
    } else if (ev.type == "up") {
      s.ScheduleTouch(frame, TouchEventType::Up, ev.finger, ScreenFraction(ev.point));
    } else if (ev.type == "key") {
      start(ScriptGesture::Key(ev.key, frame));
    }
    ++next_;
    if (next_ == events_.size()) Log::Info("Input script " + name_ + " played to its end");
  }
}

}  // namespace ib
