/*
 * Opens SDL's default output device and lets its callback pull samples from the mixer. Fill runs
 * on SDL's audio thread and takes the same mutex as WithMixer, so the game's changes fall between
 * two blocks. A player is handed out only after Open has succeeded.
 */
#include <SDL2/SDL.h>

#include <string>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

class SdlAudioPlayer : public AudioPlayer {
 public:
  ~SdlAudioPlayer() override {
    // Closing ends the callbacks while the mixer and mutex still exist; the base class destroys
    // them after this body.
    if (device_) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  bool hasDevice() const override { return device_ != 0; }

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Log::Info(std::string("No sound: ") + SDL_GetError());
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // about 23 ms: a shot is heard with its flash
    want.callback = &SdlAudioPlayer::Fill;
    want.userdata = this;
    SDL_AudioSpec got{};
    // The final 0 allows no format changes, so SDL converts where needed and Fill can count on
    // mono floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!device_) {
      Log::Info(std::string("No sound: ") + SDL_GetError());
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    // SDL opens a device paused; callbacks start here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

 private:
  static void Fill(void* self, Uint8* stream, int len) {
    auto* p = static_cast<SdlAudioPlayer*>(self);
    std::lock_guard<std::mutex> lock(p->mutex_);
    // The length is in bytes: 2048 bytes are 512 frames.
    p->mixer_.Render(reinterpret_cast<float*>(stream), len / static_cast<int>(sizeof(float)));
  }
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioPlayer> OpenSdlAudioPlayer() {
  auto p = std::make_unique<SdlAudioPlayer>();
  if (!p->Open()) return nullptr;
  return p;
}

}  // namespace ib
