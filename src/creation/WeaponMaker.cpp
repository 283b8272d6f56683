#include "creation/WeaponMaker.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(WeaponMaker);

void WeaponMaker::AddWeaponPart(LineRenderer* line, const Material* material, Node* parent, float usedInk) {
  (void)line;
  (void)material;
  (void)parent;
  Log::Info("(WeaponMaker) a weapon stroke of " + std::to_string(usedInk) + " ink: no weapon is built yet");
}

void WeaponMaker::Instantiate3DWeapon(const TemplateRef& weapon, const glm::vec3& position) {
  (void)position;
  Log::Info("(WeaponMaker) premade weapon " + weapon.name + ": no weapon is built yet");
}

void WeaponMaker::AssignWeaponToArm(CharacterMaker* characterMaker) { (void)characterMaker; }

}  // namespace ib
