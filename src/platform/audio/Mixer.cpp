/*
 * Sums a fixed set of voices into one buffer, each voice being a pointer to a sound and a read
 * position. A null sound marks a free slot: Play fills one, and Stop or the end of a one-shot
 * frees it. Render moves the positions on, so each call continues where the last one ended.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>

namespace ib {

void Mixer::SetVolume(Bus bus, float volume) { volume_[Index(bus)] = std::clamp(volume, 0.0f, 1.0f); }

void Mixer::SetMuted(Bus bus, bool muted) { muted_[Index(bus)] = muted; }

bool Mixer::Play(const Sound* sound, Bus bus, bool loop, float gain) {
  if (!sound || sound->samples.empty()) return false;
  Voice* slot = nullptr;
  for (Voice& v : voices_) {
    if (!v.sound) {
      slot = &v;
      break;
    }
  }
  if (!slot) {
    // The one-shot nearest its end goes; a looping voice is kept.
    std::size_t least = static_cast<std::size_t>(-1);
    // No slot is free here, so each v.sound can be read. With 300 and 1200 samples left, the voice
    // with 300 is replaced.
    for (Voice& v : voices_) {
      if (v.loop) continue;
      const std::size_t left = v.sound->samples.size() - v.at;
      if (left < least) {
        least = left;
        slot = &v;
      }
    }
    // Only when all the voices loop is there nothing to replace.
    if (!slot) return false;
  }
  *slot = Voice{sound, 0, bus, loop, gain};
  return true;
}

void Mixer::Stop(Bus bus) {
  for (Voice& v : voices_) {
    if (v.bus == bus) v = Voice{};
  }
}

int Mixer::Playing(Bus bus) const {
  int n = 0;
  for (const Voice& v : voices_) n += v.sound && v.bus == bus ? 1 : 0;
  return n;
}

void Mixer::Render(float* out, int frames) {
  std::fill(out, out + std::max(frames, 0), 0.0f);
  for (Voice& v : voices_) {
    if (!v.sound) continue;
    const int b = Index(v.bus);
    const float g = muted_[b] ? 0.0f : v.gain * volume_[b];
    const std::vector<float>& s = v.sound->samples;
    for (int i = 0; i < frames; ++i) {
      // Play refuses empty sounds, so after the wrap to 0 there is a sample to read.
      if (v.at >= s.size()) {
        if (!v.loop) break;
        v.at = 0;
      }
      out[i] += s[v.at++] * g;
    }
    // A muted voice still moves on, so unmuting picks the music up where it would be.
    if (!v.loop && v.at >= s.size()) v = Voice{};
  }
  // Clamped after summing: two voices at 0.8 add up to 1.6 and come out as 1.0.
  for (int i = 0; i < frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace ib
