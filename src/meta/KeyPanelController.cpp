#include "meta/KeyPanelController.h"

#include "meta/ChestKey.h"
#include "meta/ChestKeys.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(KeyPanelController);

IB_AT_STARTUP(RegisterKeyPanelCalls) {
  RegisterMethod<KeyPanelController>("UnlockKey", &KeyPanelController::UnlockKey);
  RegisterMethod<KeyPanelController>("SetKeys", &KeyPanelController::SetKeys);
}

void KeyPanelController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("keyPlaceholders", keyPlaceholders);
  v.Field("unlockedKeyPrefab", unlockedKeyPrefab);
  v.Field("apparitionEase", apparitionEase);
  v.Field("animationTime", animationTime);
  v.Field("playerPrefCode", playerPrefCode);
  v.Field("panel", panel);
}

void KeyPanelController::Start() {
  keyAlreadyFound = PlayerPrefs::GetInt(playerPrefCode, 0) == 1;
  if (!keyAlreadyFound) {
    bool keyHere = false;
    if (Engine* e = engine()) {
      for (ChestKey* k : e->FindObjectsOfType<ChestKey>()) keyHere = keyHere || !k->node()->IsDestroyed();
    }
    if (keyHere) {
      KeyInLevel();
    } else {
      Panel()->SetActive(false);
    }
  }
  SetKeys();
}

void KeyPanelController::KeyInLevel() {
  if (!keyAlreadyFound) {
    keyAlreadyFound = true;
    PlayerPrefs::SetInt(playerPrefCode, 1);
  }
  Panel()->SetActive(true);
}

void KeyPanelController::SetKeys() {
  for (Ref<Node>& icon : unlokedKeys) {
    if (icon) Destroy(icon.get());
  }
  unlokedKeys.clear();
  currentKey = 0;
  const int held = PlayerPrefs::GetInt(keys::kCurrentKeys, 0);
  for (int i = 0; i < held; ++i) UnlockKey();
}

void KeyPanelController::UnlockKey() {
  if (currentKey >= static_cast<int>(keyPlaceholders.size())) return;
  Node* slot = keyPlaceholders[static_cast<std::size_t>(currentKey)].get();
  Engine* e = engine();
  if (!slot || !e || !e->Templates().Has(unlockedKeyPrefab.name)) return;
  Node* icon = e->Templates().Instantiate(unlockedKeyPrefab, slot);
  if (!icon) return;
  for (Graphic* g : icon->GetComponentsInChildren<Graphic>(true)) {
    const float alpha = g->alpha();
    g->SetAlpha(0.0f);
    DOFade(g, alpha, animationTime);
  }
  DOScale(icon, 0.0f, animationTime).From().SetEase(apparitionEase);
  unlokedKeys.push_back(icon);
  ++currentKey;
}

}  // namespace ib
