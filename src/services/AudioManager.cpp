/*
 * Starts Audio with the game's sounds, then hands it the player's volumes and mute switches at
 * wake and about once a second after that. The click hook is a static shared by all buttons, so it
 * is set at wake and cleared on destroy.
 */
#include "services/AudioManager.h"

#include "persistence/DbManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(AudioManager);

void AudioManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("playMusic", playMusic);
}

void AudioManager::Awake() {
  Audio::Initialize(sounds::GameSounds());
  // Comes before the music starts, so the first notes already play at the player's volume.
  ApplySettings();
  Button::onAnyClick = [](Button&) { Audio::Play(sounds::kButton); };
  if (playMusic) Audio::PlayMusic(sounds::kMusic);
}

void AudioManager::Update() {
  // Unscaled time keeps the check running while the game's time is stopped.
  sinceSettings_ += Time::unscaledDeltaTime();
  if (sinceSettings_ < 1.0f) return;
  sinceSettings_ = 0.0f;
  ApplySettings();
}

void AudioManager::OnDestroy() {
  // Skipped while another instance is the current one, so destroying a duplicate leaves the click
  // in place.
  if (instance_.get() == this || !instance_) Button::onAnyClick = nullptr;
}

void AudioManager::ApplySettings() {
  DbManager* db = DbManager::get();
  UserSettings* settings = db ? db->userSettings() : nullptr;
  if (!settings) return;  // the defaults: full volume, nothing muted
  Audio::SetVolumes(settings->musicVolume(), settings->fxVolume(), settings->musicMuted(), settings->fxMuted());
}

}  // namespace ib
