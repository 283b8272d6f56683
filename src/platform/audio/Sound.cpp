/*
 * Turns tone descriptions into samples and writes samples out as WAV. Synthesize sizes the buffer
 * by the latest tone end, adds each tone shaped by Envelope, then scales the whole sound if its
 * peak is too high. The noise tones of a sound share one generator, so adding or reordering them
 * changes the noise of those that follow.
 */
#include "platform/audio/Sound.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace ib {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// The release multiplies whatever level the earlier stages give, so in a short tone it can overlap
// attack or decay. With the default tone at 0.075 s the level is the sustain 0.6, and 0.025 s of
// the 0.05 s release remain: 0.6 × 0.5 = 0.3.
float Envelope(const Tone& t, float at) {
  if (at < 0.0f || at >= t.length) return 0.0f;
  float level;
  if (at < t.attack) {
    level = at / std::max(t.attack, 1e-6f);
  } else if (at < t.attack + t.decay) {
    level = 1.0f - (1.0f - t.sustain) * (at - t.attack) / std::max(t.decay, 1e-6f);
  } else {
    level = t.sustain;
  }
  const float toEnd = t.length - at;
  if (toEnd < t.release) level *= toEnd / std::max(t.release, 1e-6f);
  return level;
}

std::uint32_t Seed(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  // The xorshift steps would turn a zero state into zero for ever, so zero is replaced.
  return h ? h : 1u;
}

}  // namespace

float Sound::peak() const {
  float p = 0.0f;
  for (float s : samples) p = std::max(p, std::fabs(s));
  return p;
}

Sound Synthesize(const SoundDesc& desc, int sampleRate) {
  Sound out;
  out.name = desc.name;
  out.sampleRate = sampleRate;
  float end = 0.0f;
  for (const Tone& t : desc.tones) end = std::max(end, t.start + std::max(0.0f, t.length));
  // Rounded up, so a last part of a sample still gets a place.
  out.samples.assign(static_cast<std::size_t>(std::ceil(end * sampleRate)), 0.0f);
  std::uint32_t noise = Seed(desc.name);
  for (const Tone& t : desc.tones) {
    if (t.length <= 0.0f) continue;
    const std::size_t first = static_cast<std::size_t>(t.start * sampleRate);
    const std::size_t count = static_cast<std::size_t>(t.length * sampleRate);
    float phase = 0.0f;  // in turns, so a gliding pitch stays continuous
    for (std::size_t i = 0; i < count && first + i < out.samples.size(); ++i) {
      const float at = static_cast<float>(i) / sampleRate;
      const float hz = t.startHz + (t.endHz - t.startHz) * (at / t.length);
      // Adds this sample's share of a turn: 441 Hz at 22050 samples per second adds 0.02, a cycle
      // of 50 samples. The wrap below keeps the phase within one turn, as the wave formulas
      // expect.
      phase += hz / sampleRate;
      phase -= std::floor(phase);
      float v = 0.0f;
      switch (t.wave) {
        case Wave::Sine: v = std::sin(kTwoPi * phase); break;
        case Wave::Square: v = phase < 0.5f ? 0.7f : -0.7f; break;
        case Wave::Triangle: v = 4.0f * std::fabs(phase - 0.5f) - 1.0f; break;
        case Wave::Saw: v = 0.8f * (2.0f * phase - 1.0f); break;
        case Wave::Noise:
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          // Maps the 32-bit state onto -1 to 1.
          v = static_cast<float>(noise) / 2147483648.0f - 1.0f;
          break;
      }
      out.samples[first + i] += v * t.gain * Envelope(t, at);
    }
  }
  const float p = out.peak();
  // Overlapping tones add up: a peak of 1.8 halves every sample, which keeps the balance between
  // tones. Quieter sounds are left as they are.
  if (p > kPeakLimit) {
    for (float& s : out.samples) s *= kPeakLimit / p;
  }
  return out;
}

bool WriteWav(const std::string& path, const Sound& sound) {
  std::ofstream f(path, std::ios::binary);
  if (!f) return false;
  auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const std::uint32_t bytes = static_cast<std::uint32_t>(sound.samples.size() * 2);
  f.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes: 100 samples are 200 data bytes, a size of 236 and
  // a file of 244 bytes.
  u32(36 + bytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<std::uint32_t>(sound.sampleRate));
  u32(static_cast<std::uint32_t>(sound.sampleRate * 2));
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(bytes);
  for (float s : sound.samples) {
    // Full scale maps to 32767 and -32767. The cast through a signed 16-bit value keeps the bits
    // of negative samples.
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  }
  return static_cast<bool>(f);
}

}  // namespace ib
