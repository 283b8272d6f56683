/*
 * Decides whether a level's key is still there, animates it, and stores it when the hero touches
 * it. Start compares the stored level and taken mark with the level now shown, and either hides
 * the key or tells the key panel about it. OnTriggerEnter later writes the same two values
 * together with the new key count, which is what the next Start reads.
 */
#include "meta/ChestKey.h"

#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "meta/ChestKeys.h"
#include "meta/KeyPanelController.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/media/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/audio/Audio.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(ChestKey);

void ChestKey::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("spawnParticles", spawnParticles);
  v.Field("floatHeight", floatHeight);
  v.Field("floatPeriod", floatPeriod);
  v.Field("turnPeriod", turnPeriod);
}

// Start and OnTriggerEnter must both take the level from here, or the mark written on pickup would
// not match the one checked on replay.
int ChestKey::ShownLevel() const {
  GameManager* gm = GameManager::get();
  return gm ? gm->currentFakeLevelIndex : PlayerPrefs::GetInt("Current Fake Level", 1);
}

void ChestKey::Start() {
  node()->SetLayer(Layers::IndexOf("Powerup"));
  const int level = ShownLevel();
  // With nothing stored, the default makes the levels equal and the key stays. Stored level 4,
  // taken, with level 5 shown: the record becomes level 5, not taken. Level 5 again after a
  // pickup: the key hides.
  if (PlayerPrefs::GetInt(keys::kCatchedLevel, level) != level) {
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt(keys::kCatchedLevel, level);
    PlayerPrefs::SetInt(keys::kAlreadyCatched, 0);
  } else if (PlayerPrefs::GetInt(keys::kAlreadyCatched, 0) == 1) {
    taken_ = true;
    node()->SetActive(false);
    return;
  }
  if (KeyPanelController* panel = KeyPanelController::get()) panel->KeyInLevel();
  if (node()->ChildCount() > 0) {
    Node* model = node()->Child(0);
    // Half a period up and half back: by default 0.15 up in 0.8 s, 1.6 s for the whole cycle. Only
    // the model moves, so the node's own position stays put for the particles.
    DOLocalMoveY(model, model->LocalPosition().y + floatHeight, floatPeriod * 0.5f)
        .SetEase(Ease::InOutSine)
        .SetLoops(-1, LoopType::Yoyo);
    DOLocalRotate(model, glm::vec3(0.0f, 360.0f, 0.0f), turnPeriod, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
  }
}

void ChestKey::OnTriggerEnter(Collider* other) {
  if (taken_ || !other) return;
  if (!other->node()->GetComponentInParent<StickmanDefender>()) return;
  // Set before any reward, so a second collider of the hero cannot count the key twice.
  taken_ = true;
  if (Engine* e = engine(); e && !spawnParticles.name.empty() && e->Templates().Has(spawnParticles.name)) {
    e->Templates().Instantiate(spawnParticles.name, node()->Position(), glm::quat(1, 0, 0, 0));
  }
  const int level = ShownLevel();
  {
    // The key and the mark that this level's key is taken go together.
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt(keys::kCurrentKeys, PlayerPrefs::GetInt(keys::kCurrentKeys, 0) + 1);
    PlayerPrefs::SetInt(keys::kAlreadyCatched, 1);
    PlayerPrefs::SetInt(keys::kCatchedLevel, level);
  }
  if (KeyPanelController* panel = KeyPanelController::get()) panel->UnlockKey();
  Haptics::Play(HapticPattern::MediumImpact);
  Audio::Play(sounds::kKey);
  node()->SetActive(false);
}

}  // namespace ib
