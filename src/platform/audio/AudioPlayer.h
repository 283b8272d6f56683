#pragma once
// Where the mixed sound goes: the speakers through SDL's audio device, or nowhere (headless
// and logic-only runs, tests, a machine without sound). Both mix the same way, so the null
// player still answers what would be playing.

#include <memory>
#include <mutex>

#include "platform/audio/Mixer.h"

namespace ib {

class AudioPlayer {
 public:
  virtual ~AudioPlayer() = default;
  // True when sound reaches a device.
  virtual bool hasDevice() const = 0;
  // Runs an operation on the mixer, safely against the device's own thread.
  template <class F>
  void WithMixer(F&& f) {
    std::lock_guard<std::mutex> lock(mutex_);
    f(mixer_);
  }

 protected:
  std::mutex mutex_;
  Mixer mixer_;
};

class NullAudioPlayer : public AudioPlayer {
 public:
  bool hasDevice() const override { return false; }
};

// Opens SDL's default output device (mono floats at the sounds' rate); null when there is none.
std::unique_ptr<AudioPlayer> OpenSdlAudioPlayer();

}  // namespace ib
