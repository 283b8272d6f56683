#pragma once
// The hero turns see-through and the enemies lose its track while it runs: each enemy that
// chased the hero wanders about where it stands instead (to a new spot every wanderSeconds),
// and enemy guns aimed at the hero hold their fire. When it ends, every enemy takes up the
// hero's track again.

#include <vector>

#include "meta/Powerup.h"

namespace ib {

class PowerupInvisibility : public Powerup {
  IB_COMPONENT(PowerupInvisibility)
 public:
  float wanderRadius = 3.0f;
  float wanderSeconds = 1.5f;
  // How see-through the hero is (its colours' alpha).
  float heroAlpha = 0.35f;

  void Fields(FieldVisitor& v) override;
  // Enemies that found the hero (new ones too) are sent wandering.
  void Update() override;

  // How many enemies wander now.
  std::size_t WanderingCount() const { return wanderers_.size(); }

 protected:
  void StartEffect() override;
  void EndEffect() override;

 private:
  struct Wanderer {
    Ref<Component> enemy;  // a StickmanEnemy
    Ref<Node> spot;
    float nextMove = 0.0f;
  };
  struct Faded {
    Ref<Component> renderer;
    const char* property;
    float alpha;
  };
  void LoseTrack();
  // Fades the hero's colours, remembering each one's own alpha; Unfade gives them back.
  void Fade();
  void Unfade();
  std::vector<Faded> faded_;
  std::vector<Wanderer> wanderers_;
  std::vector<Ref<Component>> quietGuns_;
  float clock_ = 0.0f;
};

}  // namespace ib
