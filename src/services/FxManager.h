#pragma once
// The effects manager: the particle effects the hero's play calls for (its landing, a revive,
// a broken stone), each a clone of a template at a point; and the confetti burst of a won
// level, logged.

#include <functional>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class ICoinsButton;

class FxManager : public Component {
  IB_COMPONENT(FxManager)
 public:
  TemplateRef explosion;
  TemplateRef stoneBreaking;
  TemplateRef energyNova;
  TemplateRef reviveBeam;
  TemplateRef spawnParticles;

  void Fields(FieldVisitor& v) override;

  // The big confetti burst of a won level.
  void MakeFinalConfettiExplosion();
  // The burst where the hero lands in the level.
  void MakeExplosion(const glm::vec3& position);
  // A breakable thing breaks (with a light haptic).
  void MakeStoneBreaking(const glm::vec3& position);
  // The flash of the hero's revive.
  void MakeEnergyNova(const glm::vec3& position);
  // The beam where the save-me video brings the hero back.
  void MakeReviveBeam(const glm::vec3& position);
  // The puff where an enemy of a wave appears.
  void MakeSpawnEffect(const glm::vec3& position);
  // Pays currency coins from the button as a burst of coins flying to the counter, then runs
  // endCallback (may be empty). A zero radius or multiplier keeps the manager's own. For now the
  // coins are paid at once.
  void ClaimCoins(ICoinsButton* coinsButton, std::function<void()> endCallback, int currency,
                  float spawningRadius = 0.0f, float scaleMutliplier = 0.0f);

 private:
  void Spawn(const TemplateRef& effect, const glm::vec3& position);
};

}  // namespace ib
