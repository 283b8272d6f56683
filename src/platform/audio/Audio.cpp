/*
 * Keeps one shared state behind the static Audio calls: the player, the bank of synthesised
 * sounds, the settings and the record of requested names. Requests are recorded before the bank is
 * searched, so they count without a device or a matching sound. Mixer changes go through
 * WithMixer, which takes the lock the device thread also uses. Voices hold plain pointers into the
 * bank, so the player has to go before the bank does.
 */
#include "platform/audio/Audio.h"

#include <SDL2/SDL.h>

#include <map>
#include <memory>

#include "platform/audio/AudioPlayer.h"
#include "platform/core/Application.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

struct AudioState {
  std::unique_ptr<AudioPlayer> player;
  // A map keeps its elements in place while others are added, so the pointers handed to the mixer
  // stay valid until Shutdown clears the bank.
  std::map<std::string, Sound> bank;
  std::vector<std::string> record;
  std::map<std::string, int> counts;
  std::string music;
  float musicVolume = 1.0f, effectsVolume = 1.0f;
  bool musicMuted = false, effectsMuted = false;
};

AudioState& State() {
  static AudioState s;
  return s;
}

// The count goes on after the record is full: 10005 requests for one name give a count of 10005
// but 10000 entries.
void Remember(const std::string& name) {
  AudioState& s = State();
  ++s.counts[name];
  if (s.record.size() < Audio::kRecordLimit) s.record.push_back(name);
}

void ApplyVolumes() {
  AudioState& s = State();
  // Settings made before Initialize are only stored; Initialize applies them once it has a player.
  if (!s.player) return;
  s.player->WithMixer([&](Mixer& m) {
    m.SetVolume(Bus::Music, s.musicVolume);
    m.SetVolume(Bus::Effects, s.effectsVolume);
    m.SetMuted(Bus::Music, s.musicMuted);
    m.SetMuted(Bus::Effects, s.effectsMuted);
  });
}

// Registers at program start; the names are read later, when a dump is written.
bool g_dumpRegistered = [] {
  RegisterDumpWriter([](Engine&, nlohmann::json& out) { out["sounds"] = Audio::Recorded(); });
  return true;
}();

}  // namespace

void Audio::Initialize(const std::vector<SoundDesc>& sounds) {
  AudioState& s = State();
  if (s.player) return;
  // Sound is for a player at the machine: headless and logic-only runs stay silent.
  if (deviceAllowed && !Application::headless && !Application::noRender) {
    s.player = OpenSdlAudioPlayer();
    if (s.player) {
      for (const SoundDesc& d : sounds) s.bank[d.name] = Synthesize(d);
    }
  }
  // Reached when no device is allowed or opening one failed. The bank is then empty, so Find gives
  // null and no voice starts.
  if (!s.player) s.player = std::make_unique<NullAudioPlayer>();
  ApplyVolumes();
}

void Audio::Play(const std::string& name) {
  Remember(name);
  AudioState& s = State();
  const Sound* sound = Find(name);
  if (s.player && sound) s.player->WithMixer([&](Mixer& m) { m.Play(sound, Bus::Effects); });
}

void Audio::PlayMusic(const std::string& name) {
  AudioState& s = State();
  // Asking again for the current music neither restarts the loop nor records it a second time.
  if (name == s.music) return;
  s.music = name;
  if (!name.empty()) Remember(name);
  const Sound* sound = Find(name);
  if (!s.player) return;
  s.player->WithMixer([&](Mixer& m) {
    // Stopping and starting under one lock lets no block be rendered in between. An unknown name
    // still stops the old music.
    m.Stop(Bus::Music);
    if (sound) m.Play(sound, Bus::Music, true);
  });
}

void Audio::SetVolumes(float music, float effects, bool musicMuted, bool effectsMuted) {
  AudioState& s = State();
  s.musicVolume = music;
  s.effectsVolume = effects;
  s.musicMuted = musicMuted;
  s.effectsMuted = effectsMuted;
  ApplyVolumes();
}

bool Audio::hasDevice() { return State().player && State().player->hasDevice(); }
const std::string& Audio::music() { return State().music; }
const std::vector<std::string>& Audio::Recorded() { return State().record; }

int Audio::Count(const std::string& name) {
  auto it = State().counts.find(name);
  return it == State().counts.end() ? 0 : it->second;
}

void Audio::ClearRecord() {
  State().record.clear();
  State().counts.clear();
}

const Sound* Audio::Find(const std::string& name) {
  auto it = State().bank.find(name);
  return it == State().bank.end() ? nullptr : &it->second;
}

// The record, counts and volumes survive. Clearing the music name lets the same track be requested
// again after a new Initialize.
void Audio::Shutdown() {
  AudioState& s = State();
  s.player.reset();  // the device stops before the sounds it plays go
  s.bank.clear();
  s.music.clear();
}

AudioPlayer* Audio::player() { return State().player.get(); }

}  // namespace ib
