/*
 * Counts and records each pattern played, then turns it into a rumble on the one device it holds,
 * if there is one. The calls share a single state object, which the dump writer registered at
 * static initialisation also reads. The device is searched for lazily: Play calls Initialize until
 * a search has been made, and Shutdown closes the device and permits a new search. Record and
 * counts outlive Shutdown; ClearRecord empties them.
 */
#include "platform/media/Haptics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

struct HapticsState {
  std::vector<std::string> record;
  std::array<int, 5> counts{};
  bool enabled = true;
  bool tried = false;
  SDL_GameController* controller = nullptr;
  SDL_Haptic* haptic = nullptr;
};

// Built on first use, so static initialisers elsewhere can reach it in whatever order they run.
HapticsState& State() {
  static HapticsState s;
  return s;
}

// How each pattern feels: low- and high-frequency motor strength (0..1) and length.
struct Rumble {
  float low;
  float high;
  Uint32 ms;
};
Rumble RumbleOf(HapticPattern p) {
  switch (p) {
    case HapticPattern::Success:
      return {0.25f, 0.55f, 90};
    case HapticPattern::Failure:
      return {0.9f, 0.3f, 250};
    case HapticPattern::LightImpact:
      return {0.0f, 0.35f, 20};
    case HapticPattern::MediumImpact:
      return {0.3f, 0.6f, 35};
    case HapticPattern::HeavyImpact:
      return {0.8f, 1.0f, 60};
  }
  return {0.0f, 0.0f, 0};
}

bool g_dumpRegistered = [] {
  RegisterDumpWriter([](Engine&, nlohmann::json& out) {
    out["haptics"] = Haptics::Recorded();
    nlohmann::json counts = nlohmann::json::object();
    for (const EnumEntry& e : EnumNames(HapticPattern{}))
      counts[e.name] = Haptics::Count(static_cast<HapticPattern>(e.value));
    out["hapticCounts"] = counts;
  });
  return true;
}();

}  // namespace

void Haptics::Initialize() {
  HapticsState& s = State();
  if (s.tried) return;
  // Rumble is for a player holding a device: headless and scripted-only runs never open one.
  if (Application::headless || Application::noRender || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  // Set only past the checks above: a Play before video is up leaves the search for later, while a
  // search that found nothing is not repeated on each Play.
  s.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) != 0) {
    Log::Info(std::string("No haptics: ") + SDL_GetError());
    return;
  }
  for (int i = 0; i < SDL_NumJoysticks() && !s.controller; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c)) {
      s.controller = c;
    } else if (c) {
      SDL_GameControllerClose(c);
    }
  }
  // A plain haptic device is the fallback, tried only when no controller with rumble was kept.
  if (!s.controller && SDL_NumHaptics() > 0) {
    SDL_Haptic* h = SDL_HapticOpen(0);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      s.haptic = h;
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
}

void Haptics::Play(HapticPattern pattern) {
  HapticsState& s = State();
  if (!s.enabled) return;
  std::size_t i = static_cast<std::size_t>(pattern);
  // A negative value becomes a huge unsigned index, so this one test covers both ends of the
  // range.
  if (i >= s.counts.size()) return;
  ++s.counts[i];
  if (s.record.size() < kRecordLimit) s.record.emplace_back(EnumName(pattern));
  if (!s.tried) Initialize();
  Rumble r = RumbleOf(pattern);
  if (s.controller) {
    // SDL takes strengths from 0 to 65535, so Success's low motor gets 0.25 * 65535, cut to 16383.
    SDL_GameControllerRumble(s.controller, static_cast<Uint16>(r.low * 65535.0f),
                             static_cast<Uint16>(r.high * 65535.0f), r.ms);
  } else if (s.haptic) {
    // This call has one strength, so the stronger motor counts: Failure plays at 0.9 for 250 ms.
    SDL_HapticRumblePlay(s.haptic, std::max(r.low, r.high), r.ms);
  }
}

const std::vector<std::string>& Haptics::Recorded() { return State().record; }

int Haptics::Count(HapticPattern pattern) {
  std::size_t i = static_cast<std::size_t>(pattern);
  return i < State().counts.size() ? State().counts[i] : 0;
}

void Haptics::ClearRecord() {
  State().record.clear();
  State().counts = {};
}

void Haptics::SetEnabled(bool on) { State().enabled = on; }
bool Haptics::enabled() { return State().enabled; }
bool Haptics::hasDevice() { return State().controller || State().haptic; }

void Haptics::Shutdown() {
  HapticsState& s = State();
  if (s.controller) SDL_GameControllerClose(s.controller);
  if (s.haptic) SDL_HapticClose(s.haptic);
  s.controller = nullptr;
  s.haptic = nullptr;
  s.tried = false;
}

}  // namespace ib
