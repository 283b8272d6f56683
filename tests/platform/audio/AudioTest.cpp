// The sound engine without a speaker: the synthesiser (lengths, never past full scale, the
// same samples from the same description), the mixer (bus volumes, mute, the music loop,
// voices giving way) and the service (no device headless or without rendering, every sound
// the game asks for recorded).

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "platform/core/Application.h"

namespace ib {
namespace {

// Sets four fields and leaves the others at Tone's defaults; a test that cares about attack or
// release sets them afterwards.
Tone Beep(Wave wave, float start, float length, float gain) {
  Tone t;
  t.wave = wave;
  t.start = start;
  t.length = length;
  t.gain = gain;
  return t;
}

TEST(SynthTest, ASoundLastsUntilItsLatestToneEndsAndNeverPassesFullScale) {
  struct Case {
    const char* name;
    std::vector<Tone> tones;
    // The latest end among the tones, not the sum of their lengths: \"late\" ends at 0.3 + 0.2 =
    // 0.5 s, though its tones add up to 0.3 s.
    float seconds;
  };
  const Case cases[] = {
      {"one", {Beep(Wave::Sine, 0.0f, 0.2f, 0.5f)}, 0.2f},
      {"late", {Beep(Wave::Square, 0.0f, 0.1f, 0.5f), Beep(Wave::Triangle, 0.3f, 0.2f, 0.5f)}, 0.5f},
      // Three loud layers at once would sum to three times full scale.
      {"loud", {Beep(Wave::Saw, 0.0f, 0.3f, 1.0f), Beep(Wave::Square, 0.0f, 0.3f, 1.0f), Beep(Wave::Noise, 0.0f, 0.3f, 1.0f)}, 0.3f},
      {"empty", {}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Sound s = Synthesize({c.name, c.tones});
    // A length can be held only in whole samples, so it may be off by one sample's time.
    EXPECT_NEAR(s.seconds(), c.seconds, 1.0f / kSampleRate + 1e-6f);
    EXPECT_LE(s.peak(), kPeakLimit + 1e-6f);
    // Without this lower bound, a synthesiser that kept under the limit by returning silence would
    // pass. The empty sound has no tones to hear.
    if (!c.tones.empty()) {
      EXPECT_GT(s.peak(), 0.1f) << "audible";
    }
  }
}

TEST(SynthTest, TheSameDescriptionGivesTheSameSamplesAndNoiseFollowsTheName) {
  const SoundDesc hiss{"Hiss", {Beep(Wave::Noise, 0.0f, 0.1f, 0.5f), Beep(Wave::Sine, 0.02f, 0.05f, 0.3f)}};
  EXPECT_EQ(Synthesize(hiss).samples, Synthesize(hiss).samples);
  // Only the name changes, so a difference in the samples can come from nothing else.
  SoundDesc other = hiss;
  other.name = "Crackle";
  EXPECT_NE(Synthesize(other).samples, Synthesize(hiss).samples);
}

TEST(SynthTest, AToneStartsAndEndsInSilenceSoItNeverClicks) {
  // A square wave jumps straight to its full level, so without the attack and release ramps the
  // first and last samples would lie near the gain of 0.8.
  Tone t = Beep(Wave::Square, 0.0f, 0.2f, 0.8f);
  t.attack = 0.01f;
  t.release = 0.02f;
  const Sound s = Synthesize({"Edge", {t}});
  // Stops here on an empty result, since front() and back() on an empty vector are undefined.
  ASSERT_FALSE(s.samples.empty());
  EXPECT_LT(std::fabs(s.samples.front()), 0.01f);
  EXPECT_LT(std::fabs(s.samples.back()), 0.02f);
}

// A constant sound: every sample 0.5, so the mix shows the gains as plain numbers.
Sound Constant(int samples, float value = 0.5f) {
  Sound s;
  s.name = "Constant";
  s.samples.assign(static_cast<std::size_t>(samples), value);
  return s;
}

TEST(MixerTest, EachBusPlaysAtItsVolumeAndMuteSilencesOnlyItsBus) {
  struct Case {
    float effects, music;
    bool effectsMuted, musicMuted;
    // For volumes 0.5 and 0.2 this is 0.5 * 0.5 + 0.5 * 0.2 = 0.35. Volumes 2 and -1 are held to 1
    // and 0, leaving the effect's 0.5.
    float expected;  // effects 0.5 + music 0.5, each scaled
  };
  const Case cases[] = {
      {1.0f, 1.0f, false, false, 1.0f}, {0.5f, 1.0f, false, false, 0.75f}, {0.5f, 0.2f, false, false, 0.35f},
      {1.0f, 0.6f, true, false, 0.3f},  {1.0f, 1.0f, false, true, 0.5f},   {0.0f, 0.0f, false, false, 0.0f},
      {2.0f, -1.0f, false, false, 0.5f},  // volumes are held to 0..1
  };
  // Passed to Play by address, so they are made outside the loop and outlive every mixer in it.
  const Sound fx = Constant(100), tune = Constant(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.effects << " " << c.music << " " << c.effectsMuted << c.musicMuted);
    Mixer m;
    m.SetVolume(Bus::Effects, c.effects);
    m.SetVolume(Bus::Music, c.music);
    m.SetMuted(Bus::Effects, c.effectsMuted);
    m.SetMuted(Bus::Music, c.musicMuted);
    ASSERT_TRUE(m.Play(&fx, Bus::Effects));
    ASSERT_TRUE(m.Play(&tune, Bus::Music, true));
    float out[10];
    m.Render(out, 10);
    EXPECT_NEAR(out[5], c.expected, 1e-6f);
  }
}

TEST(MixerTest, TheMusicLoopsWhileAnEffectEndsWithItsSound) {
  Sound tune;
  tune.samples = {0.1f, 0.2f, 0.3f};
  const Sound fx = Constant(4, 0.25f);
  Mixer m;
  m.Play(&tune, Bus::Music, true);
  m.Play(&fx, Bus::Effects);
  std::vector<float> out(8);
  m.Render(out.data(), 8);
  // The tune starts over at the fourth sample, giving 0.1 + 0.25 = 0.35, which is also the
  // effect's last. From the fifth on, the tune plays alone.
  const std::vector<float> expected = {0.35f, 0.45f, 0.55f, 0.35f, 0.2f, 0.3f, 0.1f, 0.2f};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
  EXPECT_EQ(m.Playing(Bus::Effects), 0);
  EXPECT_EQ(m.Playing(Bus::Music), 1);
  // The loop goes on across calls, from where it stopped.
  m.Render(out.data(), 2);
  EXPECT_NEAR(out[0], 0.3f, 1e-6f);
  EXPECT_NEAR(out[1], 0.1f, 1e-6f);
  m.Stop(Bus::Music);
  m.Render(out.data(), 2);
  EXPECT_EQ(out[0], 0.0f);
}

TEST(MixerTest, AFullMixStaysInsideFullScaleAndAnEffectGivesWayButNeverTheMusic) {
  const Sound loud = Constant(1000, 0.9f), tune = Constant(1000, 0.9f);
  Mixer m;
  ASSERT_TRUE(m.Play(&tune, Bus::Music, true));
  // One voice holds the music, which leaves kVoices - 1 for effects. The last five calls find no
  // free voice, yet Play still returns true because an older effect is dropped.
  for (int i = 0; i < Mixer::kVoices + 4; ++i) EXPECT_TRUE(m.Play(&loud, Bus::Effects)) << i;
  EXPECT_EQ(m.Playing(Bus::Music), 1);
  EXPECT_EQ(m.Playing(Bus::Effects), Mixer::kVoices - 1);
  float out[4];
  m.Render(out, 4);
  // Two of these sounds already sum to 1.8, so the mix is cut to exactly 1.
  for (float v : out) EXPECT_EQ(v, 1.0f);
  // A null sound and one without samples are both refused, and the return value says so.
  EXPECT_FALSE(m.Play(nullptr, Bus::Effects));
  Sound empty;
  EXPECT_FALSE(m.Play(&empty, Bus::Effects));
}

class AudioServiceTest : public testing::Test {
 protected:
  AudioServiceTest() {
    // Audio keeps its state in statics that outlast a test, so it is reset both before and after.
    // The destructor also puts back the flags the cases change.
    Audio::Shutdown();
    Audio::ClearRecord();
  }
  ~AudioServiceTest() override {
    Audio::Shutdown();
    Audio::ClearRecord();
    Audio::deviceAllowed = false;
    Application::headless = false;
    Application::noRender = false;
  }
  const std::vector<SoundDesc> sounds{{"Coin", {Beep(Wave::Square, 0.0f, 0.1f, 0.3f)}},
                                      {"Loop", {Beep(Wave::Triangle, 0.0f, 1.0f, 0.3f)}}};
};

TEST_F(AudioServiceTest, HeadlessAndLogicOnlyRunsOpenNoDeviceButRecordWhatTheyAsked) {
  struct Case {
    bool headless, noRender, allowed;
  };
  // Each case has one reason for having no device: headless, no rendering, or a device not being
  // allowed.
  for (const Case c : {Case{true, false, true}, Case{false, true, true}, Case{false, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.headless << c.noRender << c.allowed);
    Audio::Shutdown();
    Audio::ClearRecord();
    Application::headless = c.headless;
    Application::noRender = c.noRender;
    Audio::deviceAllowed = c.allowed;
    Audio::Initialize(sounds);
    EXPECT_FALSE(Audio::hasDevice());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "SDL's audio was never started";
    EXPECT_EQ(Audio::Find("Coin"), nullptr) << "nothing synthesised for no one";
    Audio::SetVolumes(0.5f, 0.5f, true, true);  // muted or not, the game's choices are recorded
    Audio::PlayMusic("Loop");
    Audio::PlayMusic("Loop");  // the music playing goes on
    Audio::Play("Coin");
    Audio::Play("Coin");
    // The second request for the music already playing is not recorded, while a repeated effect is
    // recorded each time.
    EXPECT_EQ(Audio::Recorded(), (std::vector<std::string>{"Loop", "Coin", "Coin"}));
    EXPECT_EQ(Audio::Count("Coin"), 2);
    EXPECT_EQ(Audio::music(), "Loop");
  }
}

TEST_F(AudioServiceTest, TheServiceHandsThePlayersSettingsToTheMixer) {
  Audio::Initialize(sounds);
  // The order is music volume, effects volume, music muted, effects muted. Both pairs hold
  // different values, so swapped arguments would fail the checks below.
  Audio::SetVolumes(0.25f, 0.75f, true, false);
  AudioPlayer* p = Audio::player();
  ASSERT_NE(p, nullptr);
  p->WithMixer([](Mixer& m) {
    EXPECT_FLOAT_EQ(m.volume(Bus::Music), 0.25f);
    EXPECT_FLOAT_EQ(m.volume(Bus::Effects), 0.75f);
    EXPECT_TRUE(m.muted(Bus::Music));
    EXPECT_FALSE(m.muted(Bus::Effects));
  });
}

}  // namespace
}  // namespace ib
