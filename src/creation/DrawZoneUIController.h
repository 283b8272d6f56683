#pragma once
// The draw zone's own helper: its instruction text, the first level's tutorial (a finger that
// shows how to draw and a ready-made head to draw a body under), its masks and the undo button.
//
// The placeholders are widgets of the draw zone: the 3D point they stand for is the point of
// the drawing (drawLineDistance in front of the camera) under their centre on the screen.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace ib {

class DrawManager;
class Text;

class DrawZoneUIController : public Component {
  IB_COMPONENT(DrawZoneUIController)
 public:
  DrawZoneUIController();
  ~DrawZoneUIController() override;

  Ref<DrawManager> drawManager;
  TemplateRef tutorialHeadPrefab;
  Ref<Text> drawInstructions;
  Ref<Node> fingerAnimation;
  Ref<Node> headTutorialPlaceholder;
  Ref<Node> weaponBodyPositionPlaceholder;
  Ref<Node> topMask, leftMask, botMask;
  std::string defaultInstructionsText = "Draw Your Monster";
  std::string firstLevelInstructionsText = "Draw him a body";
  float drawInstructionsAnimationTime = 0.3f;
  float drawInstructionsAnimationSize = 1.0f;
  bool tutorialActivated = true;
  Ref<Node> undoButton;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // The instruction text (and its pulse on the first level); hides the body-outline guide.
  void SetupTutorialUI();
  // The draw zone finished opening: on the first level the finger and the head appear.
  void OnInitialAnimationFinished();
  void OnPanelShow();
  void OnPanelHide();
  void OnStartDrawing();
  void OnCharacterKeep();
  void OnCreateCharacter();
  // Ends the first level's finger tutorial.
  void DeactivateFingerTutorial();
  // Takes back the last stroke of the phase.
  void OnUndoButtonPress();
  void HideAllMasks();
  void ShowAllMasks();

  // The point of the drawing under a widget's centre.
  glm::vec3 WorldPointOf(Node* widget) const;
  static bool IsFirstLevel();

 private:
  void SetMasks(bool active);
  Tween instructionsPulse_;
  Tween fingerLoop_;
  bool headPlaced_ = false;
};

}  // namespace ib
