#pragma once
// The haptics service: the five patterns the game plays (success, failure and light, medium and
// heavy impacts). Each is felt as a rumble when a game controller or haptic device with rumble
// is there (in windowed runs), and is always recorded, so runs and tests can tell what the player
// would have felt; the --dump snapshot lists them as "haptics": ["LightImpact", ...].

#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"

namespace ib {

enum class HapticPattern { Success, Failure, LightImpact, MediumImpact, HeavyImpact };
IB_ENUM_NAMES(HapticPattern, {static_cast<int>(HapticPattern::Success), "Success"},
              {static_cast<int>(HapticPattern::Failure), "Failure"},
              {static_cast<int>(HapticPattern::LightImpact), "LightImpact"},
              {static_cast<int>(HapticPattern::MediumImpact), "MediumImpact"},
              {static_cast<int>(HapticPattern::HeavyImpact), "HeavyImpact"})

class Haptics {
 public:
  // Opens a rumble device when the game runs in a window and one exists; safe to call again.
  static void Initialize();
  // Plays a pattern (and records it); nothing happens while haptics are switched off.
  static void Play(HapticPattern pattern);
  // The patterns played so far, by name, oldest first (the first kRecordLimit of them).
  static const std::vector<std::string>& Recorded();
  // How many times a pattern was played (counted past the record's limit too).
  static int Count(HapticPattern pattern);
  static void ClearRecord();
  // The player's vibration setting: off plays and records nothing.
  static void SetEnabled(bool on);
  static bool enabled();
  static bool hasDevice();
  // Closes the rumble device.
  static void Shutdown();

  static constexpr std::size_t kRecordLimit = 10000;
};

}  // namespace ib
