#pragma once
// The weapon builder. In the weapon phase each weapon stroke becomes a thin tube under one
// "Weapon" root; a ready-made weapon chosen from the strip is placed a frame later (a second
// choice in that frame places nothing), and strokes drawn before it move under it, so they
// decorate it. Undo takes back the last stroke or ready-made weapon, erase the whole weapon.
// When the hero is sent, the weapon is hung with its grip on the tip of the hero's first arm
// and becomes what the hero fires.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class CharacterMaker;
class DrawManager;
class LineRenderer;
class Material;
class StickmanDefender;
class Weapon;

class WeaponMaker : public Component {
  IB_COMPONENT(WeaponMaker)
  IB_SINGLETON(WeaponMaker)
 public:
  WeaponMaker();
  ~WeaponMaker() override;

  Ref<DrawManager> drawManager;
  // Every drawn part and ready-made weapon placed, in order of creation.
  std::vector<Ref<Node>> weaponParts;
  // Leading entries that undo never removes.
  int minWeaponParts = 0;
  // The ink each drawn part took, in order.
  std::vector<float> inkBlocks;
  Ref<Node> drawZoneParent;
  Ref<Node> currentDrawnWeapon;
  Ref<Weapon> current3DWeapon;
  Ref<Node> currentWeapon;
  bool weaponInstantiationLocked = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // A weapon exists, drawn or ready-made.
  bool IsWeaponCreated() const;
  // A ready-made weapon exists.
  bool Is3DWeaponCreated() const;
  // Makes a thin tube from a finished weapon stroke (its points in the line node's space).
  void AddWeaponPart(LineRenderer* line, const Material* material, Node* parent, float usedInk);
  // Places a ready-made weapon from its template one frame later, replacing the one placed.
  void Instantiate3DWeapon(const TemplateRef& weapon, const glm::vec3& position);
  // Gives the ready-made weapon its in-game rotation and scale.
  void AdjustCurrent3DWeapon();
  // Hangs the weapon on the tip of the first arm of the hero in play and arms the hero.
  void AssignWeaponToArm(CharacterMaker* characterMaker);
  // Removes the last weapon stroke or ready-made weapon and gives its ink back.
  void Undo();
  // Removes the weapon, drawn or ready-made.
  void DestroyCurrentWeapon();
  // Shows or hides the weapon with the rest of the drawing.
  void SetWeaponsActive(bool active);

 private:
  Task PlacePremadeWeapon(TemplateRef weapon, glm::vec3 position);
};

}  // namespace ib
