#pragma once
// The developer tool that keeps a drawn hero as a saved-hero record and builds it again. In a
// developer run (--dev) key S saves the hero standing in the level under "SavedMonster" and key
// L builds the stored hero at the world origin; in the shipped game it does nothing by itself.
//
// Materials and ready-made weapon models travel as their index in the lists set here. Built
// parts carry copies of the brush materials, whose names may or may not end in the suffix the
// copies of other platforms add ("(Clone) (Instance)"): the suffix is taken off only where it
// is there, so a short name is compared whole. A part whose parent is not found in the hero
// template hangs on the hero's root, so no stroke of a saved drawing is ever lost.
//
// The record carries no rig, but every part hangs under the attach point it was rigged to: a
// rebuilt part takes the role of that attach point (the torso's point gives no role, as the
// automatic rigging leaves the torso), so the rebuilt hero fights with the limbs it was drawn
// with.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "persistence/SerializableCharacter.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class Material;
class TubeMesh;

class CharacterDataManager : public Component {
  IB_COMPONENT(CharacterDataManager)
  IB_SINGLETON(CharacterDataManager)
 public:
  static constexpr const char* kSavedMonsterKey = "SavedMonster";

  TemplateRef characterTemplate{"Hero_Classic"};
  std::vector<std::string> materials;  // names in the material library
  std::vector<std::string> materialNames;
  std::vector<TemplateRef> weapons;
  std::vector<std::string> weaponNames;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // The developer keys S and L.
  void Update() override;

  // The record of a hero, as JSON text.
  std::string SaveCharacter(Node* hero);
  // A new clone of the hero template, filled from the record one frame later; null (with one
  // log line) when the record is refused, and then nothing is built.
  Node* LoadCharacter(const std::string& text);

  std::string MaterialToName(const Material& material) const;
  std::shared_ptr<Material> NameToMaterial(const std::string& name) const;
  std::string WeaponToName(const Node& weapon) const;
  // A new clone of the weapon model the index text names (the first one when none matches).
  Node* NameToWeapon(const std::string& name, Node* parent = nullptr);
  // The last node, the node itself first and then its descendants in listing order, with this name.
  static Node* GetChildWithName(Node* node, const std::string& name);

 private:
  Node* BuildCharacter(const std::string& text, std::optional<glm::vec3> moveTo);
  Task ApplyRecord(Ref<Node> clone, SerializableCharacter record, std::optional<glm::vec3> moveTo);
  void BuildBodyPart(Node* clone, const SerializableBodyPart& record);
  void BuildWeapon(Node* clone, const SerializableWeapon& record);
  void BuildTube(Node* n, const SerializableTubeShape& shape, const std::string& materialName);
};

}  // namespace ib
