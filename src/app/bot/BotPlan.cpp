#include "app/bot/BotPlan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <limits>

namespace ib::bot {
namespace {

// A zone counts as passed once the hero is this far into it: wave zones are crossed, not reached.
constexpr float kPassedMargin = 0.5f;
// How far ahead a hazard bends the walk, and how much room the hero keeps from its edge.
constexpr float kHazardLookAhead = 4.0f;
constexpr float kHazardClearance = 0.8f;
// Closer than this the hero stands on its goal: pushing on would only make it sway about it.
constexpr float kArrived = 0.5f;

glm::vec2 Ground(const glm::vec3& v) { return {v.x, v.z}; }

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

glm::vec3 NextGoal(const glm::vec3& hero, const std::vector<glm::vec3>& waveZones,
                   const std::vector<glm::vec3>& finishLines, const glm::vec3& farEnd) {
  const glm::vec3* best = nullptr;
  for (const glm::vec3& z : waveZones) {
    if (z.z <= hero.z + kPassedMargin) continue;
    if (!best || z.z < best->z) best = &z;
  }
  if (best) return *best;
  float nearest = std::numeric_limits<float>::max();
  for (const glm::vec3& f : finishLines) {
    const float d = glm::distance(Ground(f), Ground(hero));
    if (d < nearest) {
      nearest = d;
      best = &f;
    }
  }
  return best ? *best : farEnd;
}

glm::vec2 WalkDirection(const glm::vec3& hero, const glm::vec3& goal, const std::vector<Hazard>& hazards) {
  const glm::vec2 to = Ground(goal) - Ground(hero);
  const float length = glm::length(to);
  if (length < kArrived) return glm::vec2(0.0f);
  glm::vec2 dir = to / length;
  // Each hazard on the way ahead pushes the walk sideways, harder the closer it is to the line.
  glm::vec2 push(0.0f);
  for (const Hazard& h : hazards) {
    const glm::vec2 rel = Ground(h.centre) - Ground(hero);
    const float along = glm::dot(rel, dir);
    if (along < -h.radius || along > std::min(length, kHazardLookAhead) + h.radius) continue;
    const glm::vec2 side(-dir.y, dir.x);
    const float across = glm::dot(rel, side);
    const float room = h.radius + kHazardClearance;
    if (std::abs(across) >= room) continue;
    // Away from the hazard's side; one dead ahead is passed on the left of the walk.
    const float away = across > 0.0f ? -1.0f : 1.0f;
    push += side * away * (room - std::abs(across)) / room * 2.0f;
  }
  dir += push;
  const float l = glm::length(dir);
  return l < 1e-3f ? glm::vec2(0.0f) : dir / l;
}

glm::vec2 DragOffset(glm::vec2 walk, float reach) { return glm::vec2(walk.x, -walk.y) * reach; }

bool ShouldStopToShoot(const glm::vec3& hero, const std::vector<glm::vec3>& foes, float attackRange) {
  return std::any_of(foes.begin(), foes.end(),
                     [&](const glm::vec3& f) { return glm::distance(Ground(f), Ground(hero)) <= attackRange; });
}

std::optional<std::string> PickCardButton(const std::vector<std::string>& shown) {
  static const std::array<const char*, 7> kWords = {"next", "continue", "retry", "restart", "claim", "skip", "nothanks"};
  for (const char* word : kWords) {
    for (const std::string& name : shown) {
      if (Lower(name).find(word) != std::string::npos) return name;
    }
  }
  if (shown.empty()) return std::nullopt;
  return shown.front();
}

std::optional<std::string> PickResultButton(const std::vector<std::string>& shown, const std::string& multiplierButton,
                                            const MultiplierView& multiplier) {
  const bool multiplierShown = std::find(shown.begin(), shown.end(), multiplierButton) != shown.end();
  if (multiplierShown && multiplier.videoRunning) return std::nullopt;
  if (multiplierShown && multiplier.offersVideo) return multiplierButton;
  std::vector<std::string> others;
  for (const std::string& name : shown) {
    if (name != multiplierButton) others.push_back(name);
  }
  return PickCardButton(others);
}

std::string ReportLine(const LevelReport& level) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", level.seconds);
  return "level " + std::to_string(level.shown) + " " + level.layout + " " + (level.won ? "won" : "lost") + " " +
         seconds + "s " + std::to_string(level.kills) + (level.kills == 1 ? " kill" : " kills");
}

}  // namespace ib::bot
