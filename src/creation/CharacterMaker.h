#pragma once
// The body builder: every stroke of the body phase becomes a body part, a tube along the
// stroke with a sphere on each end, in the brush's material. It keeps the parts in drawing
// order, the ink each one took, and the body bounds (a world box around every drawn tube),
// and keeps the hero being built centred on the drawing. It also places the first level's
// ready-made head, makes the body see-through while markers are placed, and undoes or erases
// parts (never the ready-made head).
//
// A tube's node sits at the stroke's touch-down point with the camera's rotation and a local
// scale of 0.125; its points are the stroke's points times drawScale (20), so with the scene's
// bodyMakingContainer scaled 0.4 the tube lies exactly on the stroke the player drew.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/core/BoundingBox.h"

namespace ib {

class DrawManager;
class LineRenderer;
class Material;
class MonsterBodyPart;
class Renderer;
class TubeMesh;

class CharacterMaker : public Component {
  IB_COMPONENT(CharacterMaker)
  IB_SINGLETON(CharacterMaker)
 public:
  CharacterMaker();
  ~CharacterMaker() override;

  Ref<DrawManager> drawManager;
  std::vector<Ref<MonsterBodyPart>> monsterParts;
  std::vector<float> inkBlocks;
  BoundingBox mainBounds;
  bool firstBoundsAssigned = false;
  Ref<MonsterBodyPart> firstPart;
  glm::vec3 initialOffset{0.0f};
  int bodyPartIndex = 0;
  int minBodyParts = 0;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // Makes a body part from a finished stroke (its points in the line node's space), under
  // parent, with a copy of the material; usedInk is the ink the stroke took.
  MonsterBodyPart* AddCharacterPart(LineRenderer* line, const std::shared_ptr<Material>& material, Node* parent,
                                    float usedInk);
  // Puts a sphere on each end of the tube (each with its own copy of the material).
  static void AddTubeCaps(TubeMesh* tube, const Material* material);
  // Places the first level's ready-made head at a world position; its pieces become the
  // protected first parts of the body.
  void AddCharacterHead(const TemplateRef& head, const glm::vec3& position);
  // Removes the last drawn part and gives its ink back.
  void Undo();
  // Removes every drawn part (the ready-made head stays).
  void EraseCharacter();
  // Shows the body see-through (alpha 0.35) while the player places markers.
  void MakeCharacterTransparent();
  // Gives the body back the colours it had before it was made see-through (and before markers
  // tinted it).
  void MakeCharacterOpaque();
  // Moves the centre of the body bounds (the body was moved aside for the weapon).
  void DisplaceCharacterBounds(const glm::vec3& newCenter);
  // Does now what waits a frame for the parts made last: their colliders, the body bounds and
  // the hero's place (rigging and sending measure and move the body at once).
  void CompletePendingParts();
  // The box around the drawn parts that still exist; the body bounds when none is left (they
  // also keep the parts erased since, so sides are taken against this box instead).
  BoundingBox CurrentBodyBounds() const;

  // The parts that still exist, in drawing order.
  std::vector<MonsterBodyPart*> Parts() const;
  int PartCount() const { return static_cast<int>(Parts().size()); }
  // The centre of a part as rigging measures it: its collider's world box (or, while the
  // collider is still to come, the box of what it draws); none when it has neither.
  static std::optional<glm::vec3> PartCenter(const MonsterBodyPart& part);

 private:
  Task DelayedMainBoundAssignment(Ref<TubeMesh> tube);
  // A tube's collider, its share of the body bounds and the hero's place; once per tube.
  void MainBoundAssignment(TubeMesh* tube);
  // The world box of a tube's mesh, as the body bounds take it.
  static BoundingBox WorldBoxOf(TubeMesh& tube);
  void RegisterPart(MonsterBodyPart* part);
  // Tubes whose collider and share of the bounds are still to come.
  std::vector<Ref<TubeMesh>> pendingTubes_;
  struct SavedColor {
    Ref<Renderer> renderer;
    glm::vec4 color;
  };
  std::vector<SavedColor> opaqueColors_;
};

}  // namespace ib
