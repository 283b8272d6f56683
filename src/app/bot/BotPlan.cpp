#include "app/bot/BotPlan.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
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
// The hero shoots what it sees ahead of it: this many degrees either side of straight up the level.
constexpr float kSightCone = 40.0f;
// Spots are chosen well inside it, so a hero that arrives near one sees its enemy.
constexpr float kSpotCone = 25.0f;

// How close each act is dangerous: a boxer's gloves reach about a metre (with room to spare
// for its wind-up steps), a pusher charges across several metres (the hero steps across its line), a stomp and a mole's
// surfacing hit the spot and a body's width around it.
constexpr float kBoxerReach = 2.4f;
constexpr float kChargeReach = 7.5f;
constexpr float kStompRadius = 1.4f;
constexpr float kSurfacingRadius = 1.4f;
// Two foes this close strike the hero at once: more than it outlasts.
constexpr float kCrowdReach = 1.3f;
constexpr int kCrowd = 2;

glm::vec2 Ground(const glm::vec3& v) { return {v.x, v.z}; }

glm::vec2 Unit(glm::vec2 v, glm::vec2 fallback) {
  const float l = glm::length(v);
  return l < 1e-4f ? fallback : v / l;
}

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

glm::vec2 EscapeDirection(const glm::vec3& hero, const std::vector<Danger>& dangers, const std::vector<FireLine>& lines) {
  glm::vec2 push(0.0f);
  const glm::vec2 at = Ground(hero);
  for (const Danger& t : dangers) {
    glm::vec2 away = at - Ground(t.centre);
    const float d = glm::length(away);
    if (d >= t.radius) continue;
    // Standing on top of it: any way out will do; back down the level, where the hero came from.
    away = d < 1e-3f ? glm::vec2(0.0f, -1.0f) : away / d;
    push += away * (1.0f + (t.radius - d) / t.radius);
  }
  for (const FireLine& l : lines) {
    const glm::vec2 rel = at - Ground(l.from);
    const float along = glm::dot(rel, l.direction);
    if (along <= 0.0f || along > l.reach) continue;
    const glm::vec2 side(-l.direction.y, l.direction.x);
    const float across = glm::dot(rel, side);
    if (std::abs(across) >= l.halfWidth) continue;
    // Out of the band on the side the hero already leans to (one dead on the line goes left).
    push += side * (across < 0.0f ? -1.0f : 1.0f);
  }
  const float l = glm::length(push);
  return l < 1e-3f ? glm::vec2(0.0f) : push / l;
}

glm::vec3 ShootingSpot(const glm::vec3& hero, const glm::vec3& enemy, const std::vector<glm::vec2>& muzzles, float distance) {
  constexpr int kSteps = 40;
  constexpr float kSameGap = 0.05f;  // radians: gaps this close are as wide
  const float pi = 3.14159265f;
  const float cone = glm::radians(kSpotCone);
  const glm::vec3& shooter = enemy;
  glm::vec3 best = shooter + glm::vec3(0.0f, 0.0f, -distance);
  float bestGap = -1.0f, bestNear = std::numeric_limits<float>::max();
  for (int i = 0; i <= kSteps; ++i) {
    // From the enemy back toward the level's start, swept across the cone.
    const float a = pi - cone + 2.0f * cone * static_cast<float>(i) / kSteps;
    const glm::vec2 dir(std::sin(a), std::cos(a));
    float gap = pi;
    for (const glm::vec2& m : muzzles) {
      const float l = glm::length(m);
      if (l < 1e-4f) continue;
      gap = std::min(gap, std::acos(std::clamp(glm::dot(dir, m / l), -1.0f, 1.0f)));
    }
    const glm::vec3 spot = shooter + glm::vec3(dir.x, 0.0f, dir.y) * distance;
    const float near = glm::distance(Ground(spot), Ground(hero));
    if (gap > bestGap + kSameGap || (gap > bestGap - kSameGap && near < bestNear)) {
      bestGap = std::max(gap, bestGap);
      bestNear = near;
      best = spot;
    }
  }
  return best;
}

bool InSight(const glm::vec3& hero, const glm::vec3& point) {
  const glm::vec2 to = Ground(point) - Ground(hero);
  const float l = glm::length(to);
  return l < 1e-3f || to.y / l >= std::cos(glm::radians(kSightCone));
}

std::optional<glm::vec3> RockLanding(const glm::vec3& mouth, const glm::vec3& velocity, float gravity, float groundY) {
  if (gravity <= 0.0f) return std::nullopt;
  // groundY = mouth.y + vy t - g t^2 / 2: the later root is the fall (the earlier one, when the
  // mouth lies below the ground, is the rock rising through that height).
  const float drop = mouth.y - groundY;
  const float disc = velocity.y * velocity.y + 2.0f * gravity * drop;
  if (disc < 0.0f) return std::nullopt;
  const float t = (velocity.y + std::sqrt(disc)) / gravity;
  if (t < 0.0f) return std::nullopt;
  return glm::vec3(mouth.x + velocity.x * t, groundY, mouth.z + velocity.z * t);
}

std::vector<Hazard> DangersAsHazards(const std::vector<Danger>& dangers) {
  std::vector<Hazard> out;
  out.reserve(dangers.size());
  for (const Danger& t : dangers) out.push_back({t.centre, t.radius, t.centre.y + 1.0f});
  return out;
}

glm::vec2 DragOffset(glm::vec2 walk, float reach) { return glm::vec2(walk.x, -walk.y) * reach; }

std::optional<glm::vec3> PickupWaypoint(const glm::vec3& hero, const glm::vec3& goal,
                                        const std::vector<glm::vec3>& pickups, float detour) {
  const glm::vec2 from = Ground(hero);
  const glm::vec2 way = Ground(goal) - from;
  const float length = glm::length(way);
  std::optional<glm::vec3> best;
  float bestDistance = 0.0f;
  for (const glm::vec3& p : pickups) {
    const glm::vec2 rel = Ground(p) - from;
    // Along the way (a pickup beside the hero counts; one behind it or past the goal does not).
    const float along = length > 1e-4f ? glm::dot(rel, way / length) : 0.0f;
    if (along < -detour * 0.5f || along > length + detour * 0.5f) continue;
    const glm::vec2 closest = from + (length > 1e-4f ? way / length * std::clamp(along, 0.0f, length) : glm::vec2(0.0f));
    if (glm::distance(Ground(p), closest) > detour) continue;
    const float d = glm::length(rel);
    if (!best || d < bestDistance) {
      best = p;
      bestDistance = d;
    }
  }
  return best;
}

bool ShouldStopToShoot(const glm::vec3& hero, const std::vector<glm::vec3>& foes, float attackRange) {
  return std::any_of(foes.begin(), foes.end(),
                     [&](const glm::vec3& f) { return glm::distance(Ground(f), Ground(hero)) <= attackRange; });
}

glm::vec2 DodgeDirection(const glm::vec3& hero, const glm::vec3& goal, const std::vector<Threat>& threats) {
  const glm::vec2 h = Ground(hero);
  const glm::vec2 ahead = Unit(Ground(goal) - h, glm::vec2(0.0f, 1.0f));
  glm::vec2 push(0.0f);
  glm::vec2 crowdCentre(0.0f);
  int crowd = 0;
  for (const Threat& t : threats) {
    const glm::vec2 from = Ground(t.at);
    switch (t.kind) {
      case ThreatKind::Foe:
        if (glm::distance(h, from) < kCrowdReach) {
          crowdCentre += from;
          ++crowd;
        }
        break;
      case ThreatKind::Boxer:
        if (glm::distance(h, from) < kBoxerReach) push += Unit(h - from, -ahead);
        break;
      case ThreatKind::Pusher: {
        const glm::vec2 line = h - from;
        if (glm::length(line) >= kChargeReach) break;
        const glm::vec2 dir = Unit(line, ahead);
        glm::vec2 side(-dir.y, dir.x);
        // Out of the lane toward where the hero is going; straight across it, to the left.
        if (glm::dot(side, ahead) < -1e-3f) side = -side;
        push += side;
        break;
      }
      case ThreatKind::Jumper:
      case ThreatKind::Mole: {
        const float radius = t.kind == ThreatKind::Jumper ? kStompRadius : kSurfacingRadius;
        const glm::vec2 mark = Ground(t.mark);
        if (glm::distance(h, mark) < radius) push += Unit(h - mark, Unit(h - from, -ahead));
        break;
      }
    }
  }
  if (crowd >= kCrowd) push += Unit(h - crowdCentre / static_cast<float>(crowd), -ahead);
  return Unit(push, glm::vec2(0.0f));
}

std::optional<std::string> PickCardButton(const std::vector<std::string>& shown) {
  static const std::array<const char*, 7> kWords = {"next", "continue", "retry", "restart", "claim", "skip", "nothanks"};
  for (const char* word : kWords) {
    for (const std::string& name : shown) {
      if (Lower(name).find(word) != std::string::npos) return name;
    }
  }
  // Sharing keeps the player where they are: never a way on.
  for (const std::string& name : shown) {
    if (Lower(name).find("share") == std::string::npos) return name;
  }
  return std::nullopt;
}

std::optional<std::string> PickColourToBuy(const std::vector<ShopOffer>& palette, int balance) {
  const ShopOffer* best = nullptr;
  for (const ShopOffer& o : palette) {
    if (!o.locked || o.price <= 0 || o.price > balance) continue;
    if (!best || o.price < best->price) best = &o;
  }
  if (!best) return std::nullopt;
  return best->button;
}

std::optional<std::string> PickChestRoomButton(const ChestRoomView& room) {
  if (room.keysLeft > 0 && !room.closedChests.empty()) return room.closedChests.front();
  if (room.videoRunning) return std::nullopt;
  if (room.moreKeysButton && room.videoReady && room.openedChests < 6 && !room.closedChests.empty()) return room.moreKeysButton;
  return room.closeButton;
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

std::optional<std::string> PickBossLootButton(const VideoOffer& offer, const std::string& takeButton,
                                              const std::string& leaveButton) {
  if (offer.videoRunning) return std::nullopt;
  return offer.offersVideo ? takeButton : leaveButton;
}

bool TakesItemProgress(int shownLevel, bool offersVideo) { return offersVideo && shownLevel % 2 == 0; }

std::optional<std::string> PickSaveMeButton(const SaveMeView& offer, const std::string& videoButton,
                                            const std::string& closeButton) {
  if (offer.videoRunning) return std::nullopt;
  if (offer.videoReady && !offer.skipMode && offer.revivesTaken < 1) return videoButton;
  return closeButton;
}

std::string ReportLine(const LevelReport& level) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", level.seconds);
  return "level " + std::to_string(level.shown) + " " + level.layout + " " + (level.won ? "won" : "lost") + " " +
         seconds + "s " + std::to_string(level.kills) + (level.kills == 1 ? " kill" : " kills");
}

std::optional<std::string> PickRatingButton(bool promptShown) {
  if (!promptShown) return std::nullopt;
  return std::string("RateLaterButton");
}

glm::vec2 PickThumbPoint(const std::vector<glm::vec2>& places, const std::function<bool(glm::vec2)>& picksTarget) {
  for (const glm::vec2& p : places) {
    if (!picksTarget(p)) return p;
  }
  return places.empty() ? glm::vec2(0.0f) : places.front();
}

}  // namespace ib::bot
