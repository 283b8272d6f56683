#pragma once
// The rigging controller: hangs the drawn parts on the attach points of the hero being built,
// so that the fighter's skeleton moves the drawing. Automatic rigging finds legs and arms by
// their places (RiggingPlan.h); manual rigging uses the markers the player dropped on strokes.
//
// Attaching a part keeps it where it was drawn. Manual rigging finishes the hero the same way
// automatic rigging does: every part not marked hangs on the torso point, the body gets its
// colours back (it was see-through while markers were placed), and the parts' own mesh
// colliders go (the hero collides with its own boxes; arms keep a box of their own).

#include <vector>

#include <glm/glm.hpp>

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class BodyMarker;
class CharacterMaker;
class DrawManager;
class MonsterBodyPart;
class StickmanDefender;

class RiggingManager : public Component {
  IB_COMPONENT(RiggingManager)
  IB_SINGLETON(RiggingManager)
 public:
  RiggingManager();
  ~RiggingManager() override;

  Ref<DrawManager> drawManager;
  Ref<CharacterMaker> characterMaker;
  glm::vec4 headColor{1.0f, 0.85f, 0.2f, 1.0f};
  glm::vec4 torsoColor{0.3f, 0.8f, 0.35f, 1.0f};
  glm::vec4 armsColor{0.25f, 0.55f, 1.0f, 1.0f};
  glm::vec4 legsColor{1.0f, 0.4f, 0.3f, 1.0f};
  Ref<Node> tutorialPanel;
  std::vector<Ref<BodyMarker>> bodyMarkers;
  bool alreadyRigged = false;
  // Seconds a rigging tutorial stays up unless closed.
  float tutorialCloseTime = 5.0f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // Finds legs and arms among the strokes and hangs every part on its attach point; runs once
  // per scene.
  void DoAutoRigging(CharacterMaker* maker);
  // Hangs every marked part on its marker's attach point, then finishes the hero (above).
  void AssignPartsToCharacter();
  // Makes a marker for a role under parent at the pointer, dragging.
  BodyMarker* CreateDragMarker(BodyPart part, Node* parent);
  // Gives an arm a box around its tube, half again as large, on the hero's layer.
  static void AddArmsColliders(Node* arm);
  // Shows a rigging tutorial panel (hides it when it is up); it closes by itself after a while.
  void ShowRiggingTutorial(Node* panel);
  void HideRiggingTutorial();

  // Hangs a part on an attach point of the hero, keeping it where it is.
  static void Attach(MonsterBodyPart& part, StickmanDefender& hero, int attachPoint);

 private:
  void FinishHero(StickmanDefender& hero, CharacterMaker* maker);
  Task CloseTutorialLater(Ref<Node> panel);
  SequenceHandle closeTimer_;
};

}  // namespace ib
