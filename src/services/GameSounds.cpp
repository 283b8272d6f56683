/*
 * Builds the game's sounds as lists of synthesised tones. Pitches are written in semitones and
 * turned into hertz by Note; Pluck makes a tone of steady pitch, and Glide takes a Pluck and moves
 * its end pitch. GameSounds gathers the short effects and adds the music loop last. Nothing here
 * keeps state, so each call builds a fresh list.
 */
#include "services/GameSounds.h"

#include <cmath>

namespace ib::sounds {
namespace {

// Twelve semitones double the frequency: 0 gives 440 Hz, 12 gives 880 Hz and -12 gives 220 Hz.
float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

// Decay and release scale with the length while the attack stays at 4 ms: a 0.1 s tone gets 0.05 s
// of decay and 0.04 s of release.
Tone Pluck(Wave wave, float hz, float start, float length, float gain) {
  Tone t;
  t.wave = wave;
  t.startHz = t.endHz = hz;
  t.start = start;
  t.length = length;
  t.gain = gain;
  t.attack = 0.004f;
  t.decay = length * 0.5f;
  t.sustain = 0.35f;
  t.release = length * 0.4f;
  return t;
}

// The start comes last here, after the gain, whereas Pluck takes it before the length. All are
// floats, so a swapped pair still compiles.
Tone Glide(Wave wave, float from, float to, float length, float gain, float start = 0.0f) {
  Tone t = Pluck(wave, from, start, length, gain);
  t.endHz = to;
  return t;
}

// A calm four-second loop: a bass note a beat, a pentatonic line in eighths over it. The
// loop ends where it starts (every note fades inside it), so it joins without a click.
SoundDesc Music() {
  SoundDesc d{kMusic, {}};
  const float eighth = 0.25f;
  const int bass[4] = {-21, -16, -19, -14};                              // A2 D3 C3 E3, a bar each
  const int line[16] = {0, 3, 7, 10, 7, 3, 5, 7, 3, 7, 10, 12, 10, 7, 5, 3};  // A minor pentatonic
  for (int bar = 0; bar < 4; ++bar) {
    for (int beat = 0; beat < 2; ++beat) {
      // The last bass note starts at 14 eighths, 3.5 s, and the 0.01 s taken off its length ends
      // it at 3.99 s, before the loop comes round.
      d.tones.push_back(Pluck(Wave::Triangle, Note(bass[bar]), (bar * 4 + beat * 2) * eighth, 2 * eighth - 0.01f, 0.3f));
    }
  }
  for (int i = 0; i < 16; ++i) d.tones.push_back(Pluck(Wave::Sine, Note(line[i]), i * eighth, eighth - 0.01f, 0.16f));
  // Silence up to the end of the last eighth, so the loop keeps the beat.
  d.tones.push_back(Pluck(Wave::Sine, 1.0f, 16 * eighth - 0.01f, 0.01f, 0.0f));
  return d;
}

}  // namespace

std::vector<SoundDesc> GameSounds() {
  std::vector<SoundDesc> all;
  all.push_back({kStroke, {Glide(Wave::Noise, 1.0f, 1.0f, 0.05f, 0.12f)}});
  all.push_back({kLand, {Glide(Wave::Sine, 140.0f, 45.0f, 0.3f, 0.8f), Glide(Wave::Noise, 1.0f, 1.0f, 0.18f, 0.3f)}});
  all.push_back({kShot, {Glide(Wave::Square, 900.0f, 300.0f, 0.09f, 0.25f), Glide(Wave::Noise, 1.0f, 1.0f, 0.05f, 0.15f)}});
  all.push_back({kHit, {Glide(Wave::Noise, 1.0f, 1.0f, 0.08f, 0.4f), Glide(Wave::Sine, 220.0f, 110.0f, 0.1f, 0.4f)}});
  all.push_back({kDeath, {Glide(Wave::Saw, 400.0f, 80.0f, 0.35f, 0.35f), Glide(Wave::Noise, 1.0f, 1.0f, 0.2f, 0.2f)}});
  all.push_back({kCoin, {Pluck(Wave::Square, Note(14), 0.0f, 0.07f, 0.4f), Pluck(Wave::Square, Note(19), 0.06f, 0.16f, 0.4f)}});
  all.push_back({kKey,
                 {Pluck(Wave::Triangle, Note(12), 0.0f, 0.1f, 0.4f), Pluck(Wave::Triangle, Note(16), 0.08f, 0.1f, 0.4f),
                  Pluck(Wave::Triangle, Note(19), 0.16f, 0.2f, 0.4f)}});
  all.push_back({kChest,
                 {Glide(Wave::Noise, 1.0f, 1.0f, 0.12f, 0.25f), Pluck(Wave::Triangle, Note(3), 0.1f, 0.15f, 0.35f),
                  Pluck(Wave::Triangle, Note(7), 0.2f, 0.15f, 0.35f), Pluck(Wave::Triangle, Note(15), 0.3f, 0.3f, 0.35f)}});
  all.push_back({kPowerup, {Glide(Wave::Triangle, 300.0f, 1200.0f, 0.3f, 0.4f)}});
  all.push_back({kButton, {Pluck(Wave::Sine, Note(7), 0.0f, 0.06f, 0.35f)}});
  all.push_back({kWin,
                 {Pluck(Wave::Square, Note(3), 0.0f, 0.15f, 0.4f), Pluck(Wave::Square, Note(7), 0.14f, 0.15f, 0.4f),
                  Pluck(Wave::Square, Note(10), 0.28f, 0.15f, 0.4f), Pluck(Wave::Square, Note(15), 0.42f, 0.45f, 0.45f)}});
  // The notes overlap slightly: the second ends at 0.47 s and the closing glide starts at 0.44 s.
  all.push_back({kLose,
                 {Pluck(Wave::Triangle, Note(0), 0.0f, 0.25f, 0.4f), Pluck(Wave::Triangle, Note(-2), 0.22f, 0.25f, 0.4f),
                  Glide(Wave::Triangle, Note(-5), Note(-7), 0.55f, 0.4f, 0.44f)}});
  all.push_back(Music());
  return all;
}

}  // namespace ib::sounds
