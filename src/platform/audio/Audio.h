#pragma once
// The sound service: a bank of sounds synthesised from their descriptions, played on the
// effects bus or looped on the music bus, at the player's volumes. A window opens the audio
// device; headless and logic-only runs open none (and synthesise nothing), but every sound
// the game asks for is recorded all the same, muted or not, so runs and tests can tell what
// the player would have heard: the --dump snapshot lists them as "sounds": ["Coin", ...].

#include <string>
#include <vector>

#include "platform/audio/Sound.h"

namespace ib {

class AudioPlayer;

class Audio {
 public:
  // Set by the program for a run in a window: only then may a device open (tests and tools
  // leave it off).
  static inline bool deviceAllowed = false;
  // Opens the device when allowed (never headless or without rendering) and synthesises the
  // sounds for it. Safe to call again: the first call's device and bank stay.
  static void Initialize(const std::vector<SoundDesc>& sounds);
  // Plays an effect by name (and records it).
  static void Play(const std::string& name);
  // Loops a sound on the music bus, replacing the music playing (and records it); an empty
  // name stops the music.
  static void PlayMusic(const std::string& name);
  // The player's settings: volumes 0..1 and the two mute switches.
  static void SetVolumes(float music, float effects, bool musicMuted, bool effectsMuted);
  static bool hasDevice();
  static const std::string& music();
  // The sounds asked for so far, by name, oldest first (the first kRecordLimit of them).
  static const std::vector<std::string>& Recorded();
  static int Count(const std::string& name);
  static void ClearRecord();
  // A synthesised sound of the bank (null before a device was opened).
  static const Sound* Find(const std::string& name);
  // Closes the device and forgets the bank.
  static void Shutdown();
  // The player in use (for tests: what the mixer holds).
  static AudioPlayer* player();

  static constexpr std::size_t kRecordLimit = 10000;
};

}  // namespace ib
