#pragma once
// The settings panel the pause menu opens: the player's language (every text follows at once)
// and the music and effects volumes with their mutes, all kept in the user settings.

#include "platform/core/Component.h"

namespace ib {

class Text;

class SettingsPanel : public Component {
  IB_COMPONENT(SettingsPanel)
 public:
  // The panel that shows and hides (a child of this node).
  Ref<Node> screen;
  Ref<Text> languageText;
  Ref<Text> musicVolumeText;
  Ref<Text> fxVolumeText;
  Ref<Text> musicMuteText;
  Ref<Text> fxMuteText;
  // One press of + or - changes a volume by this much.
  float volumeStep = 0.1f;

  void Fields(FieldVisitor& v) override;

  // Opens the panel with the stored values; Hide closes it.
  void Show();
  void Hide();
  bool shown() const;
  // The next or the previous of the game's languages.
  void NextLanguage();
  void PreviousLanguage();
  void MusicUp();
  void MusicDown();
  void ToggleMusic();
  void FxUp();
  void FxDown();
  void ToggleFx();

  // The volume one step up or down, kept between 0 and 1 and on whole steps.
  static float Stepped(float volume, float step, int direction);

 private:
  void CycleLanguage(int direction);
  void ShowValues();
};

}  // namespace ib
