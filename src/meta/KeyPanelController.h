#pragma once
// The key panel of the level's heads-up display: one icon per key held, in three slots. It
// stays hidden until the first level that holds a key, then shows on every level.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/tween/Ease.h"

namespace ib {

class KeyPanelController : public Component {
  IB_COMPONENT(KeyPanelController)
  IB_SINGLETON(KeyPanelController)
 public:
  std::vector<Ref<Node>> keyPlaceholders;
  TemplateRef unlockedKeyPrefab{"KeyIcon"};
  int currentKey = 0;
  Ease apparitionEase = Ease::OutBack;
  float animationTime = 0.35f;
  std::string playerPrefCode = "KeysAlreadyShown";
  bool keyAlreadyFound = false;
  std::vector<Ref<Node>> unlokedKeys;
  // What shows and hides with the panel (this node when not set).
  Ref<Node> panel;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  // Shows one more key icon (a key was picked up); nothing more once the slots are full.
  void UnlockKey();
  // Rebuilds the icons from the keys held.
  void SetKeys();
  // A key lies in this level: the panel shows, from now on in every level.
  void KeyInLevel();

 private:
  Node* Panel() const { return panel ? panel.get() : node(); }
};

}  // namespace ib
