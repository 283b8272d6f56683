#pragma once
// The game's sound: on the services node (so it lasts the whole run), it starts the sound
// service with the game's sounds, keeps it at the player's volumes and mute switches
// (UserSettings), loops the music, and gives every button its click.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class AudioManager : public Component {
  IB_COMPONENT(AudioManager)
  IB_SINGLETON(AudioManager)
 public:
  bool playMusic = true;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // Follows changes of the settings (read again every second).
  void Update() override;
  void OnDestroy() override;
  // Reads the player's volumes and mute switches again.
  void ApplySettings();

 private:
  float sinceSettings_ = 0.0f;
};

}  // namespace ib
