// What the hero adds to the --dump snapshot: whether it was sent, where it stands, its health
// (and the maximum), whether it is dead, its weapon, the shots it fired, and every body part
// with its role, the attach point it hangs under (its index in the hero's attach points, -1
// when it hangs elsewhere) and the number of points of its stroke.

#include <nlohmann/json.hpp>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "combat/Weapon.h"
#include "creation/CharacterMaker.h"
#include "creation/MonsterBodyPart.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"
#include "platform/render/TubeMesh.h"

namespace ib {
namespace {

// The weapon the hero carries: drawn strokes under their own root, or a ready-made model
// (which strokes may decorate), and the body part it hangs on.
nlohmann::json WeaponOf(const StickmanDefender* hero) {
  Node* w = hero && hero->hasWeapon ? hero->currentProjectile.get() : nullptr;
  if (!w || w->IsDestroyed()) return nullptr;
  return {{"name", w->name()},
          {"kind", w->GetComponent<Weapon>() ? "premade" : "drawn"},
          {"parent", w->Parent() ? nlohmann::json(w->Parent()->name()) : nlohmann::json(nullptr)}};
}

void WriteHero(Engine& running, nlohmann::json& out) {
  Engine* engine = &running;
  CharacterManager* cm = engine ? CharacterManager::get() : nullptr;
  StickmanDefender* sent = cm ? cm->currentGroundDefender.get() : nullptr;
  StickmanDefender* hero = sent ? sent : (cm ? cm->currentDefender.get() : nullptr);
  nlohmann::json h;
  h["sent"] = sent != nullptr;
  h["health"] = hero ? hero->health : 0.0f;
  h["hasWeapon"] = hero ? hero->hasWeapon : false;
  const glm::vec3 at = hero ? hero->node()->Position() : glm::vec3(0.0f);
  h["position"] = {at.x, at.y, at.z};
  h["maxHealth"] = hero ? hero->maxHealth : 0.0f;
  h["isDead"] = hero ? hero->isDead : false;
  h["shotsFired"] = hero ? hero->shotsFired : 0;
  h["weapon"] = WeaponOf(hero);

  // The body in drawing order; a kept hero from an earlier level brings its own parts.
  std::vector<MonsterBodyPart*> parts;
  CharacterMaker* maker = engine ? CharacterMaker::get() : nullptr;
  if (maker) parts = maker->Parts();
  if (hero && (parts.empty() || !parts.front()->node()->IsChildOf(hero->node()))) {
    std::vector<MonsterBodyPart*> own = hero->node()->GetComponentsInChildren<MonsterBodyPart>(true);
    if (!own.empty()) parts = own;
  }
  nlohmann::json list = nlohmann::json::array();
  for (MonsterBodyPart* p : parts) {
    TubeMesh* tube = p->tube();
    list.push_back({{"name", p->node()->name()},
                    {"bodyPart", EnumName(p->bodyPart)},
                    {"attachPoint", hero ? hero->AttachPointIndexOf(p->node()) : -1},
                    {"points", tube ? static_cast<int>(tube->points.size()) : 0}});
  }
  h["parts"] = list;
  out["hero"] = h;
}

const bool kRegistered = (RegisterDumpWriter(WriteHero), true);

}  // namespace
}  // namespace ib
