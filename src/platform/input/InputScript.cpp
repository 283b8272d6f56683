#include "platform/input/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTree.h"

namespace ib {

namespace {
bool g_failed = false;
std::string g_failure;

const char* const kTypes[] = {"tap_widget", "stroke", "down", "up", "move", "key", "wait"};

bool IsIntegral(const nlohmann::json& j) {
  if (j.is_number_integer()) return true;
  if (!j.is_number_float()) return false;
  double d = j.get<double>();
  return std::isfinite(d) && std::floor(d) == d;
}

bool ReadPoint(const nlohmann::json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// Positions at even distances along a polyline: count of them, the first on its start and the
// last on its end.
std::vector<glm::vec2> EvenlyAlong(const std::vector<glm::vec2>& line, int count) {
  std::vector<glm::vec2> out;
  if (line.empty() || count <= 0) return out;
  std::vector<float> cumulative{0.0f};
  for (std::size_t i = 1; i < line.size(); ++i)
    cumulative.push_back(cumulative.back() + glm::distance(line[i - 1], line[i]));
  float total = cumulative.back();
  for (int k = 0; k < count; ++k) {
    float s = count == 1 ? 1.0f : static_cast<float>(k) / static_cast<float>(count - 1);
    if (total <= 0.0f) {
      out.push_back(s >= 1.0f ? line.back() : line.front());
      continue;
    }
    float d = s * total;
    std::size_t seg = 1;
    while (seg + 1 < line.size() && cumulative[seg] < d) ++seg;
    if (line.size() == 1) {
      out.push_back(line[0]);
      continue;
    }
    float len = cumulative[seg] - cumulative[seg - 1];
    float f = len > 0.0f ? (d - cumulative[seg - 1]) / len : 1.0f;
    out.push_back(glm::mix(line[seg - 1], line[seg], std::clamp(f, 0.0f, 1.0f)));
  }
  return out;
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
  std::ifstream in(path, std::ios::binary);
  if (!in) return Fail("Input script " + path + " cannot be read");
  std::stringstream ss;
  ss << in.rdbuf();
  return LoadText(ss.str(), path);
}

bool InputScriptPlayer::LoadText(const std::string& text, const std::string& name) {
  name_ = name;
  events_.clear();
  next_ = 0;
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
    ev.index = index++;
    auto bad = [&](const std::string& what) {
      return Fail("Input script " + name_ + ": " + ev.Describe() + ": " + what);
    };
    if (!j.is_object()) return bad("is not an object");
    if (j.contains("type") && j["type"].is_string()) ev.type = j["type"].get<std::string>();
    if (!j.contains("frame")) return bad("needs a \"frame\"");
    if (!IsIntegral(j["frame"]) || j["frame"].get<double>() < 0) {
      return bad("needs a \"frame\" of 0 or more, not " + j["frame"].dump());
    }
    ev.frame = j["frame"].get<long long>();
    if (ev.type.empty()) return bad("needs a \"type\"");
    if (std::find(std::begin(kTypes), std::end(kTypes), ev.type) == std::end(kTypes)) {
      return bad("has an unknown type");
    }
    if (j.contains("finger")) {
      if (!IsIntegral(j["finger"]) || j["finger"].get<int>() < 0 || j["finger"].get<int>() > 9) {
        return bad("\"finger\" must be 0 to 9");
      }
      ev.finger = j["finger"].get<int>();
    }
    if (ev.type == "tap_widget" || ev.type == "stroke") {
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
        if (!IsIntegral(j["frames"]) || j["frames"].get<long long>() < 1)
          return bad("\"frames\" must be 1 or more");
        ev.frames = j["frames"].get<int>();
      }
    }
    if (ev.type == "down" || ev.type == "up" || ev.type == "move") {
      if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number()) {
        return bad("needs \"x\" and \"y\" as fractions of the screen");
      }
      ev.point = {j["x"].get<float>(), j["y"].get<float>()};
    }
    if (ev.type == "key") {
      if (!j.contains("key") || !j["key"].is_string()) return bad("needs a \"key\"");
      ev.key = KeyCodeFromName(j["key"].get<std::string>());
      if (ev.key == KeyCode::None) return bad("names an unknown key \"" + j["key"].get<std::string>() + "\"");
    }
    events_.push_back(ev);
  }
  std::stable_sort(events_.begin(), events_.end(),
                   [](const InputScriptEvent& a, const InputScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

bool InputScriptPlayer::ScheduleTap(const std::string& widget, long long frame, int finger,
                                    InputScheduler& s) {
  RectTransform* rt = UiTree::FindWidget(widget);
  if (!rt) return false;
  glm::vec2 centre = rt->LocalToScreen().Apply(rt->rect().center());
  s.ScheduleTouch(frame, TouchEventType::Down, finger, centre);
  s.ScheduleTouch(frame + 1, TouchEventType::Up, finger, centre);
  return true;
}

bool InputScriptPlayer::ScheduleStroke(const std::string& widget, const std::vector<glm::vec2>& points,
                                       int frames, long long frame, int finger, InputScheduler& s) {
  RectTransform* rt = UiTree::FindWidget(widget);
  if (!rt || points.empty()) return false;
  UiRect r = rt->rect();
  Affine2 toScreen = rt->LocalToScreen();
  std::vector<glm::vec2> line;
  for (glm::vec2 f : points) line.push_back(toScreen.Apply(r.min + f * r.size));
  frames = std::max(1, frames);
  // Down on the first point, then frames-1 moves ending on the last point, then the lift.
  std::vector<glm::vec2> path = EvenlyAlong(line, frames);
  s.ScheduleTouch(frame, TouchEventType::Down, finger, path.front());
  for (int k = 1; k < frames; ++k)
    s.ScheduleTouch(frame + k, TouchEventType::Move, finger, path[static_cast<std::size_t>(k)]);
  s.ScheduleTouch(frame + frames, TouchEventType::Up, finger, line.back());
  return true;
}

void InputScriptPlayer::Tick(long long frame, InputScheduler& s) {
  while (!failed_ && next_ < events_.size() && events_[next_].frame <= frame) {
    const InputScriptEvent& ev = events_[next_];
    auto missing = [&] {
      Fail("Input script " + name_ + ": " + ev.Describe() + ": no active widget named \"" + ev.widget + "\"");
    };
    if (ev.type == "tap_widget") {
      if (!ScheduleTap(ev.widget, frame, ev.finger, s)) return missing();
    } else if (ev.type == "stroke") {
      if (!ScheduleStroke(ev.widget, ev.points, ev.frames, frame, ev.finger, s)) return missing();
    } else if (ev.type == "down") {
      s.ScheduleTouch(frame, TouchEventType::Down, ev.finger, ScreenFraction(ev.point));
    } else if (ev.type == "move") {
      s.ScheduleTouch(frame, TouchEventType::Move, ev.finger, ScreenFraction(ev.point));
    } else if (ev.type == "up") {
      s.ScheduleTouch(frame, TouchEventType::Up, ev.finger, ScreenFraction(ev.point));
    } else if (ev.type == "key") {
      s.ScheduleKey(frame, ev.key, true);
      s.ScheduleKey(frame + 1, ev.key, false);
    }
    ++next_;
    if (next_ == events_.size()) Log::Info("Input script " + name_ + " played to its end");
  }
}

}  // namespace ib
