#pragma once
// The weapon builder. For now it builds no weapon: the drawing phases ask it whether a weapon
// exists (never), hand it weapon strokes and premade weapons (logged and dropped) and ask it
// to arm the hero (nothing to attach). The weapon's own building replaces this.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class CharacterMaker;
class LineRenderer;
class Material;

class WeaponMaker : public Component {
  IB_COMPONENT(WeaponMaker)
  IB_SINGLETON(WeaponMaker)
 public:
  // A weapon exists, drawn or premade.
  bool IsWeaponCreated() const { return false; }
  // A premade weapon exists.
  bool Is3DWeaponCreated() const { return false; }
  // Takes a finished weapon stroke.
  void AddWeaponPart(LineRenderer* line, const Material* material, Node* parent, float usedInk);
  // Places a premade weapon from its template.
  void Instantiate3DWeapon(const TemplateRef& weapon, const glm::vec3& position);
  // Gives the premade weapon its in-game rotation and scale.
  void AdjustCurrent3DWeapon() {}
  // Hangs the weapon on the tip of an arm of the hero.
  void AssignWeaponToArm(CharacterMaker* characterMaker);
  // Removes the last weapon stroke.
  void Undo() {}
  // Removes the weapon, drawn or premade.
  void DestroyCurrentWeapon() {}
  // Shows or hides the weapon with the rest of the drawing.
  void SetWeaponsActive(bool active) { (void)active; }
};

}  // namespace ib
