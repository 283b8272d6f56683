#pragma once
// Sounds the game makes itself: each is described by a few tones (a wave, a pitch that may
// glide, an attack-decay-sustain-release envelope, a start and a length) and synthesised into
// mono samples at start-up. Noise comes from a generator seeded by the sound's name, so the
// same description always gives the same samples. A mix that would pass full scale is scaled
// down to kPeakLimit: a sound never clips.

#include <cstdint>
#include <string>
#include <vector>

namespace ib {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Tone {
  Wave wave = Wave::Sine;
  float startHz = 440.0f;
  float endHz = 440.0f;  // the pitch glides from startHz to endHz over the tone
  float start = 0.0f;    // seconds into the sound
  float length = 0.1f;   // seconds
  float gain = 0.5f;
  float attack = 0.005f;  // seconds to full gain
  float decay = 0.05f;    // seconds from full gain down to sustain
  float sustain = 0.6f;   // share of the gain held after the decay
  float release = 0.05f;  // seconds of fading out at the end of the tone
};

struct SoundDesc {
  std::string name;
  std::vector<Tone> tones;
};

struct Sound {
  std::string name;
  int sampleRate = 22050;
  std::vector<float> samples;
  float seconds() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
  // The largest absolute sample.
  float peak() const;
};

inline constexpr float kPeakLimit = 0.9f;
inline constexpr int kSampleRate = 22050;

// The samples of a description: as long as its latest tone ends.
Sound Synthesize(const SoundDesc& desc, int sampleRate = kSampleRate);

// Writes a sound as a 16-bit mono WAV file; false when the file cannot be written.
bool WriteWav(const std::string& path, const Sound& sound);

}  // namespace ib
