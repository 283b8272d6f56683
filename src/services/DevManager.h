#pragma once
// The developer panel of a developer run (--dev): opened by the hidden button in the top left
// corner or F1, it jumps between levels, restarts, unlocks every weapon and colour, switches
// automatic rigging, the colour palette and the rig colours (each change restarts the level so
// that the new level is built with it) and sets how long a finger rests on an enemy before it
// steers instead. In a player's run the panel and its button are not there at all.
//
// Key R restarts the level once per press (held, it would restart the level over and over).

#include "platform/core/Component.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace ib {

class QuarnJoystick;

class DevManager : public Component {
  IB_COMPONENT(DevManager)
 public:
  Ref<Node> mainPanel;
  Ref<Toggle> colorsToggle, keepRigColorToggle, autoRIG, worldTypeToggle;
  Ref<Node> sensSlider;
  Ref<Text> sensibilityValueText;
  Ref<Node> cameraDropdown;
  Ref<QuarnJoystick> joystick;

  // Kept across level loads.
  static inline bool showingPanel = false;
  static inline bool blockSquare = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // Opens or closes the panel.
  void ShowDevPanel();
  void N_NextLevel();
  void N_PrevLevel();
  void N_RestartLevel();
  // Unlocks every weapon and colour of the drawing screens, then restarts.
  void OnUnlockAll();
  // Automatic rigging on or off; a change restarts the level in the new mode.
  void SetRigMode(bool isOn);
  void SetColorPalette(bool isOn);
  void SetKeepRigColor(bool isOn);
  float GetJoystickHoldTime() const;
  void SetJoystickHoldTime(float seconds);
  void SetSensibilityFromDev(float value);
  void SetCameraMode(int mode);
  void TogglePlaneWorld(bool isOn);
  // Whether the panel is on screen.
  bool panelShown() const;

 private:
  void ReloadScene();
  void ShowHoldTime();
};

}  // namespace ib
