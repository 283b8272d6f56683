/*
 * Runs the developer panel: it binds the panel's controls, and most changes set a flag and load
 * the active scene again. What has to survive that load is kept in statics, here and in
 * DrawManager, and Start copies it back into the new scene's toggles. The panel's open state
 * travels the same way through showingPanel. When the application is not in editor mode, Awake
 * switches the whole node off.
 */
#include "services/DevManager.h"

#include <cstdio>

#include "combat/QuarnJoystick.h"
#include "creation/DrawManager.h"
#include "flow/GameManager.h"
#include "meta/ColorButton.h"
#include "meta/ShopRules.h"
#include "meta/WeaponButton.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {

IB_REGISTER_COMPONENT(DevManager);

// Makes these methods callable by name. Those that take a value also state its type, which has to
// match the method's parameter.
IB_AT_STARTUP(RegisterDevManagerCalls) {
  RegisterMethod<DevManager>("ShowDevPanel", &DevManager::ShowDevPanel);
  RegisterMethod<DevManager>("N_NextLevel", &DevManager::N_NextLevel);
  RegisterMethod<DevManager>("N_PrevLevel", &DevManager::N_PrevLevel);
  RegisterMethod<DevManager>("N_RestartLevel", &DevManager::N_RestartLevel);
  RegisterMethod<DevManager>("OnUnlockAll", &DevManager::OnUnlockAll);
  RegisterMethod<DevManager, bool>("SetRigMode", &DevManager::SetRigMode);
  RegisterMethod<DevManager, bool>("SetColorPalette", &DevManager::SetColorPalette);
  RegisterMethod<DevManager, bool>("SetKeepRigColor", &DevManager::SetKeepRigColor);
  RegisterMethod<DevManager, float>("SetJoystickHoldTime", &DevManager::SetJoystickHoldTime);
  RegisterMethod<DevManager, float>("SetSensibilityFromDev", &DevManager::SetSensibilityFromDev);
  RegisterMethod<DevManager, int>("SetCameraMode", &DevManager::SetCameraMode);
  RegisterMethod<DevManager, bool>("TogglePlaneWorld", &DevManager::TogglePlaneWorld);
}

void DevManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("mainPanel", mainPanel);
  v.Field("colorsToggle", colorsToggle);
  v.Field("keepRigColorToggle", keepRigColorToggle);
  v.Field("autoRIG", autoRIG);
  v.Field("worldTypeToggle", worldTypeToggle);
  v.Field("sensSlider", sensSlider);
  v.Field("sensibilityValueText", sensibilityValueText);
  v.Field("cameraDropdown", cameraDropdown);
  v.Field("joystick", joystick);
}

void DevManager::Awake() {
  if (!Application::isEditor) node()->SetActive(false);  // a player's run has no developer panel
}

// Once the whole scene is awake: the toggles and the level controller are there.
void DevManager::Start() {
  if (Toggle* t = colorsToggle.get()) {
    // The saved state goes in silently and before the listener is added, so restoring a toggle is
    // not taken for a change by the user. The same order is kept for the toggles below.
    t->SetIsOnWithoutNotify(blockSquare);
    t->onValueChanged.AddListener([this](bool on) { SetColorPalette(on); });
  }
  if (Toggle* t = keepRigColorToggle.get()) {
    t->SetIsOnWithoutNotify(DrawManager::keepRigColor);
    t->onValueChanged.AddListener([this](bool on) { SetKeepRigColor(on); });
  }
  if (Toggle* t = autoRIG.get()) {
    // On stands for DrawMode::FREE, the same mapping that SetRigMode uses in the other direction.
    t->SetIsOnWithoutNotify(DrawManager::currentDrawMode == DrawMode::FREE);
    t->onValueChanged.AddListener([this](bool on) { SetRigMode(on); });
  }
  if (Toggle* t = worldTypeToggle.get()) t->onValueChanged.AddListener([this](bool on) { TogglePlaneWorld(on); });
  // The panel comes as a template: the scene's joystick is the level controller's.
  if (!joystick) {
    GameManager* gm = GameManager::get();
    if (Node* j = gm && gm->joystick ? gm->joystick.get() : nullptr) joystick = j->GetComponentInChildren<QuarnJoystick>(true);
  }
  // ShowDevPanel flips the panel, so it has to start closed. If the scene had it active and
  // showingPanel were true, the flip below would close it and clear the flag.
  if (Node* panel = mainPanel.get()) panel->SetActive(false);
  // A panel that was open before the level was loaded opens again.
  if (showingPanel) ShowDevPanel();
  ShowHoldTime();
}

void DevManager::Update() {
  if (!Application::isEditor) return;
  if (Input::GetKeyDown(KeyCode::F1)) ShowDevPanel();
  if (Input::GetKeyDown(KeyCode::R)) ReloadScene();
}

void DevManager::ShowDevPanel() {
  Node* panel = mainPanel.get();
  if (!panel) return;
  panel->SetActive(!panel->activeSelf());
  // Read back from the node instead of flipped separately, so the flag that the next load relies
  // on matches the panel.
  showingPanel = panel->activeSelf();
  if (showingPanel) ShowHoldTime();
}

// Unlike showingPanel, this also gives false when a parent of the panel is inactive.
bool DevManager::panelShown() const { return mainPanel && mainPanel->activeInHierarchy(); }

void DevManager::N_NextLevel() {
  if (GameManager* gm = GameManager::get()) gm->GoToNextLevel(false);
}

void DevManager::N_PrevLevel() {
  if (GameManager* gm = GameManager::get()) gm->GoToPreviousLevel();
}

void DevManager::N_RestartLevel() { ReloadScene(); }

void DevManager::ReloadScene() {
  // Loads the scene that is already active, which rebuilds its nodes and runs their Awake and
  // Start again while the statics keep their values.
  if (Engine* e = engine()) e->Scenes().LoadScene(e->Scenes().activeSceneIndex());
}

// Writes 0 under the locked key of each weapon and colour button found, then reloads so the
// screens are built from the new values. A missing panel skips its own group; the reload happens
// either way.
void DevManager::OnUnlockAll() {
  Log::Info("All unlocked");
  DrawManager* dm = DrawManager::get();
  {
    // The braces around this end the batch before ReloadScene is called, so the scene does not
    // load with the batch still open.
    PlayerPrefs::Batch together;
    if (dm && dm->premadeWeaponsPanel) {
      for (WeaponButton* b : dm->premadeWeaponsPanel->GetComponentsInChildren<WeaponButton>(true))
        PlayerPrefs::SetInt(shop::LockedKey(b->itemName), 0);
    }
    if (dm && dm->colorsPalette) {
      for (ColorButton* b : dm->colorsPalette->GetComponentsInChildren<ColorButton>(true))
        PlayerPrefs::SetInt(shop::LockedKey(b->itemName), 0);
    }
  }
  ReloadScene();
}

void DevManager::SetRigMode(bool isOn) {
  // Has to be worked out before the mode is overwritten, or the comparison would find no
  // difference. From RIGGING with isOn true, the mode becomes FREE and the level reloads; from
  // FREE with isOn true, nothing reloads.
  const bool changes = (DrawManager::currentDrawMode == DrawMode::FREE) != isOn;
  DrawManager::currentDrawMode = isOn ? DrawMode::FREE : DrawMode::RIGGING;
  if (changes) ReloadScene();
}

void DevManager::SetColorPalette(bool isOn) {
  // Setting the value it already has returns here, which spares a needless reload.
  if (blockSquare == isOn) return;
  blockSquare = isOn;
  ReloadScene();
}

void DevManager::SetKeepRigColor(bool isOn) {
  if (DrawManager::keepRigColor == isOn) return;
  DrawManager::keepRigColor = isOn;
  ReloadScene();
}

float DevManager::GetJoystickHoldTime() const { return joystick ? joystick->GetHoldTime() : 0.0f; }

void DevManager::SetJoystickHoldTime(float seconds) {
  if (QuarnJoystick* j = joystick.get()) j->SetHoldTime(seconds);
  // The label is filled from the joystick again, not from the argument, so it shows the value
  // actually in force.
  ShowHoldTime();
}

void DevManager::ShowHoldTime() {
  Text* t = sensibilityValueText.get();
  // Without a joystick the label keeps its text, rather than showing the 0 that
  // GetJoystickHoldTime returns in that case.
  if (!t || !joystick) return;
  char buf[32];
  // A hold time of 1.5 gives "1.5 s". The size passed in keeps the text within the buffer, cutting
  // off anything longer.
  std::snprintf(buf, sizeof buf, "%.1f s", GetJoystickHoldTime());
  t->text = buf;
}

void DevManager::SetSensibilityFromDev(float) {}
void DevManager::SetCameraMode(int) {}
void DevManager::TogglePlaneWorld(bool) {}

}  // namespace ib
