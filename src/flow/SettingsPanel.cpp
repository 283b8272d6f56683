/*
 * Shows and changes the language, volumes and mutes held in the user settings. The panel keeps no
 * copy of them: a press reads the current value, writes the new one and ends in ShowValues, which
 * reads everything back into the labels. The settings are looked up afresh through DbManager at
 * each use, and without them a press changes nothing but logs a warning.
 */
#include "flow/SettingsPanel.h"

#include <algorithm>
#include <cmath>

#include "persistence/AutoLocalizedText.h"
#include "persistence/DbManager.h"
#include "persistence/GameLanguage.h"
#include "persistence/TextKeys.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/ui/Text.h"

namespace ib {

IB_REGISTER_COMPONENT(SettingsPanel);

IB_AT_STARTUP(RegisterSettingsPanelCalls) {
  RegisterMethod<SettingsPanel>("Show", &SettingsPanel::Show);
  RegisterMethod<SettingsPanel>("Hide", &SettingsPanel::Hide);
  RegisterMethod<SettingsPanel>("NextLanguage", &SettingsPanel::NextLanguage);
  RegisterMethod<SettingsPanel>("PreviousLanguage", &SettingsPanel::PreviousLanguage);
  RegisterMethod<SettingsPanel>("MusicUp", &SettingsPanel::MusicUp);
  RegisterMethod<SettingsPanel>("MusicDown", &SettingsPanel::MusicDown);
  RegisterMethod<SettingsPanel>("ToggleMusic", &SettingsPanel::ToggleMusic);
  RegisterMethod<SettingsPanel>("FxUp", &SettingsPanel::FxUp);
  RegisterMethod<SettingsPanel>("FxDown", &SettingsPanel::FxDown);
  RegisterMethod<SettingsPanel>("ToggleFx", &SettingsPanel::ToggleFx);
}

namespace {

// May return null, so callers test the result before using it.
UserSettings* User() {
  DbManager* db = DbManager::get();
  UserSettings* u = db ? db->userSettings() : nullptr;
  if (!u) Log::Warning("(SettingsPanel) no user settings to show or change");
  return u;
}

// Rounds to the nearest whole percent: 0.666 shows as 67%, where a plain cast would cut it to 66%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

}  // namespace

void SettingsPanel::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("screen", screen);
  v.Field("languageText", languageText);
  v.Field("musicVolumeText", musicVolumeText);
  v.Field("fxVolumeText", fxVolumeText);
  v.Field("musicMuteText", musicMuteText);
  v.Field("fxMuteText", fxMuteText);
  v.Field("volumeStep", volumeStep);
}

void SettingsPanel::Show() {
  if (screen) screen->SetActive(true);
  ShowValues();
}

void SettingsPanel::Hide() {
  if (screen) screen->SetActive(false);
}

bool SettingsPanel::shown() const { return screen && screen->activeSelf(); }

void SettingsPanel::NextLanguage() { CycleLanguage(1); }
void SettingsPanel::PreviousLanguage() { CycleLanguage(-1); }

void SettingsPanel::CycleLanguage(int direction) {
  UserSettings* u = User();
  if (!u || !engine()) return;
  // Signed on purpose: stepping back from index 0 goes below zero, and adding n brings it round.
  // With 5 languages, (0 - 1) % 5 is -1, and (-1 + 5) % 5 is 4, the last one.
  const int n = static_cast<int>(GameLanguage::kChoices.size());
  int at = GameLanguage::IndexOf(u->language());
  // A language the game does not speak steps to the first (or the last) one.
  at = at < 0 ? (direction > 0 ? 0 : n - 1) : ((at + direction) % n + n) % n;
  GameLanguage::Change(*engine(), GameLanguage::kChoices[static_cast<std::size_t>(at)].stored);
  ShowValues();
}

// Counts in whole steps from zero, so an uneven volume snaps to the grid and repeated presses
// gather no rounding error. With a step of 0.1, a volume of 0.27 rounds to 3 steps, so up gives
// 0.4 and down gives 0.2.
float SettingsPanel::Stepped(float volume, float step, int direction) {
  // A step of zero would divide by zero below, so the volume is just clamped.
  if (step <= 0.0f) return std::clamp(volume, 0.0f, 1.0f);
  const float steps = std::round(volume / step) + static_cast<float>(direction);
  return std::clamp(steps * step, 0.0f, 1.0f);
}

// Stepping a volume leaves its mute as it was; the two are stored apart.
void SettingsPanel::MusicUp() {
  if (UserSettings* u = User()) u->SetMusicVolume(Stepped(u->musicVolume(), volumeStep, 1));
  ShowValues();
}
void SettingsPanel::MusicDown() {
  if (UserSettings* u = User()) u->SetMusicVolume(Stepped(u->musicVolume(), volumeStep, -1));
  ShowValues();
}
void SettingsPanel::ToggleMusic() {
  if (UserSettings* u = User()) u->SetMusicMuted(!u->musicMuted());
  ShowValues();
}
void SettingsPanel::FxUp() {
  if (UserSettings* u = User()) u->SetFxVolume(Stepped(u->fxVolume(), volumeStep, 1));
  ShowValues();
}
void SettingsPanel::FxDown() {
  if (UserSettings* u = User()) u->SetFxVolume(Stepped(u->fxVolume(), volumeStep, -1));
  ShowValues();
}
void SettingsPanel::ToggleFx() {
  if (UserSettings* u = User()) u->SetFxMuted(!u->fxMuted());
  ShowValues();
}

void SettingsPanel::ShowValues() {
  UserSettings* u = User();
  if (!u) return;
  if (languageText) {
    const int at = GameLanguage::IndexOf(u->language());
    // A stored language outside the game's list is shown as it is stored, since it has no entry to
    // take a name from.
    languageText->SetText(at < 0 ? u->language() : GameLanguage::kChoices[static_cast<std::size_t>(at)].shown);
  }
  if (musicVolumeText) musicVolumeText->SetText(Percent(u->musicVolume()));
  if (fxVolumeText) fxVolumeText->SetText(Percent(u->fxVolume()));
  // The label tells the state of the sound, not of the mute, so muted reads as off.
  auto onOff = [](Text* t, bool muted) {
    AutoLocalizedText::Show(t, muted ? textkeys::SOUND_OFF : textkeys::SOUND_ON, {}, muted ? "OFF" : "ON");
  };
  onOff(musicMuteText.get(), u->musicMuted());
  onOff(fxMuteText.get(), u->fxMuted());
}

}  // namespace ib
