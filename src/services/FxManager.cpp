#include "services/FxManager.h"

#include "meta/CurrencyManager.h"
#include "meta/ICoinsButton.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/media/Haptics.h"

namespace ib {

IB_REGISTER_COMPONENT(FxManager);

void FxManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("explosion", explosion);
  v.Field("stoneBreaking", stoneBreaking);
  v.Field("energyNova", energyNova);
  v.Field("reviveBeam", reviveBeam);
  v.Field("spawnParticles", spawnParticles);
}

void FxManager::MakeFinalConfettiExplosion() { Log::Info("FxManager.MakeFinalConfettiExplosion()"); }

void FxManager::Spawn(const TemplateRef& effect, const glm::vec3& position) {
  if (Engine* e = engine()) e->Templates().InstantiateAt(effect, position);
}

void FxManager::MakeExplosion(const glm::vec3& position) { Spawn(explosion, position); }

void FxManager::MakeStoneBreaking(const glm::vec3& position) {
  Spawn(stoneBreaking, position);
  Haptics::Play(HapticPattern::LightImpact);
}

void FxManager::MakeEnergyNova(const glm::vec3& position) { Spawn(energyNova, position); }

void FxManager::MakeReviveBeam(const glm::vec3& position) { Spawn(reviveBeam, position); }

}  // namespace ib

namespace ib {

void FxManager::MakeSpawnEffect(const glm::vec3& position) { Spawn(spawnParticles, position); }

}  // namespace ib

namespace ib {

void FxManager::ClaimCoins(ICoinsButton* coinsButton, std::function<void()> endCallback,
                           int currency, float, float) {
  if (coinsButton) coinsButton->DisableButton();
  if (CurrencyManager* coins = CurrencyManager::get()) coins->AddCoins(currency);
  if (endCallback) endCallback();
}

}  // namespace ib
