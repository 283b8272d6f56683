#pragma once
// Mixes the sounds playing into one mono stream: effects and the music loop on two buses,
// each with its volume (0..1) and a mute switch. A looping voice starts over where it ends;
// the others end with their sound. The sum is held inside full scale. Not locked: the audio
// player calls it under its device lock.

#include <array>

#include "platform/audio/Sound.h"

namespace ib {

enum class Bus { Effects, Music };

class Mixer {
 public:
  static constexpr int kVoices = 16;

  void SetVolume(Bus bus, float volume);
  float volume(Bus bus) const { return volume_[Index(bus)]; }
  void SetMuted(Bus bus, bool muted);
  bool muted(Bus bus) const { return muted_[Index(bus)]; }
  // Starts a sound (which must outlive its voice); when every voice is busy, the voice nearest
  // its end gives way. False for a missing or empty sound.
  bool Play(const Sound* sound, Bus bus, bool loop = false, float gain = 1.0f);
  // Stops every voice of a bus.
  void Stop(Bus bus);
  int Playing(Bus bus) const;
  // Mixes the next frames into out (replacing what is there).
  void Render(float* out, int frames);

 private:
  struct Voice {
    const Sound* sound = nullptr;
    std::size_t at = 0;
    Bus bus = Bus::Effects;
    bool loop = false;
    float gain = 1.0f;
  };
  static int Index(Bus bus) { return bus == Bus::Music ? 1 : 0; }
  std::array<Voice, kVoices> voices_{};
  std::array<float, 2> volume_{1.0f, 1.0f};
  std::array<bool, 2> muted_{false, false};
};

}  // namespace ib
