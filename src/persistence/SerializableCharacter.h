#pragma once
// The saved-hero record: a drawn hero (its placement, its boxes, its body part tubes and its
// weapon) as plain values that a JSON text carries between runs. Materials and ready-made
// weapon models are written as the index text ("0", "1", ...) of their place in the lists the
// developer tool is given, so a record means something only beside the same lists.
//
// The JSON members are the field names, in the order they are declared here; a 3-vector is
// {"x", "y", "z"}. The reader refuses a record that is not one (bad JSON, a member of the wrong
// type, an index outside the lists, more parts or points than any drawing can make, a number
// too large for a scene, lists nested far deeper than a record's) with one line that says why,
// and gives nothing to build.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ib {

struct SerializableTransform {
  glm::vec3 transformPosition{0.0f};  // world position
  glm::vec3 transformRotation{0.0f};  // world rotation, Euler angles in degrees
  glm::vec3 transformScale{1.0f};     // local scale
};

struct SerializableBoxCollider {
  glm::vec3 center{0.0f};
  glm::vec3 size{1.0f};
};

struct SerializableTubeShape {
  std::vector<glm::vec3> points;
  float radius = 0.0f;
};

struct SerializableMeshRenderer {
  std::string materialName;  // index text in the material list
};

struct SerializableBodyPart {
  std::string parentName;
  std::string selfName;
  SerializableTransform serializableTransform;
  SerializableTubeShape serializableTubeShape;
  SerializableMeshRenderer serializableMeshRenderer;
};

struct SerializableWeaponPart {
  SerializableTransform serializableTransform;
  SerializableTubeShape serializableTubeShape;
  SerializableMeshRenderer serializableMeshRenderer;
};

struct SerializableWeapon {
  bool hasWeapon = false;
  std::string parentName;
  std::string selfName;
  SerializableTransform serializableTransform;
  bool current3DWeaponIsParent = false;
  std::string current3DWeapon;  // index text in the weapon list; empty: no ready-made model
  SerializableTransform current3DWeaponTransform;
  std::vector<SerializableWeaponPart> weaponParts;
};

struct SerializableCharacter {
  SerializableTransform serializableTransform;
  SerializableBoxCollider serializableBoxCollider;
  SerializableBoxCollider characterMovementCollider;
  std::vector<SerializableBodyPart> serializableBodyParts;
  SerializableWeapon serializableWeapon;
};

// What a record may hold at most: far more than the ink of any drawing allows, far less than
// what would stall the game while it builds.
struct SavedHeroLimits {
  static constexpr std::size_t kMaxParts = 256;
  static constexpr std::size_t kMaxPoints = 4096;  // per tube
  static constexpr float kMaxCoordinate = 1.0e5f;
  static constexpr std::size_t kMaxNameLength = 256;
  static constexpr std::size_t kMaxNesting = 16;  // lists and objects inside each other
};

// The record as JSON text.
std::string WriteSerializableCharacter(const SerializableCharacter& character);
// Reads a record whose material indices lie below materialCount and whose weapon index (when
// set) lies below weaponCount; nothing, with the reason in error, when it is not one.
std::optional<SerializableCharacter> ReadSerializableCharacter(const std::string& text, std::size_t materialCount,
                                                               std::size_t weaponCount, std::string& error);

}  // namespace ib
