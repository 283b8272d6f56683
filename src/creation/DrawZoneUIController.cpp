/*
 * Runs the draw zone's instruction text, the first level's finger and ready-made head, the masks
 * and undo. SetupTutorialUI picks the text for the level, while OnInitialAnimationFinished starts
 * the finger's loop and asks the CharacterMaker for the head. The finger's methods share
 * tutorialActivated: starting to draw, keeping a hero or creating one turns it off on the first
 * level, and the panel events then no longer bring the finger back. Undo and the masks do not
 * depend on the level.
 */
#include "creation/DrawZoneUIController.h"

#include "persistence/AutoLocalizedText.h"
#include "persistence/TextKeys.h"
#include "creation/CharacterMaker.h"
#include "creation/DrawManager.h"
#include "creation/WeaponMaker.h"
#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ib {

IB_REGISTER_COMPONENT(DrawZoneUIController);

// Each string is a lookup key separate from the C++ name: renaming a method leaves it intact,
// while changing the string breaks whoever calls by it.
IB_AT_STARTUP(RegisterDrawZoneCalls) {
  RegisterMethod<DrawZoneUIController>("OnInitialAnimationFinished", &DrawZoneUIController::OnInitialAnimationFinished);
  RegisterMethod<DrawZoneUIController>("OnUndoButtonPress", &DrawZoneUIController::OnUndoButtonPress);
  RegisterMethod<DrawZoneUIController>("DeactivateFingerTutorial", &DrawZoneUIController::DeactivateFingerTutorial);
  RegisterMethod<DrawZoneUIController>("HideAllMasks", &DrawZoneUIController::HideAllMasks);
  RegisterMethod<DrawZoneUIController>("ShowAllMasks", &DrawZoneUIController::ShowAllMasks);
}

// Defined here because the header only forward-declares DrawManager and Text.
DrawZoneUIController::DrawZoneUIController() = default;
DrawZoneUIController::~DrawZoneUIController() = default;

void DrawZoneUIController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("drawManager", drawManager);
  v.Field("tutorialHeadPrefab", tutorialHeadPrefab);
  v.Field("drawInstructions", drawInstructions);
  v.Field("fingerAnimation", fingerAnimation);
  v.Field("headTutorialPlaceholder", headTutorialPlaceholder);
  v.Field("weaponBodyPositionPlaceholder", weaponBodyPositionPlaceholder);
  v.Field("topMask", topMask);
  v.Field("leftMask", leftMask);
  v.Field("botMask", botMask);
  v.Field("defaultInstructionsText", defaultInstructionsText);
  v.Field("firstLevelInstructionsText", firstLevelInstructionsText);
  v.Field("drawInstructionsAnimationTime", drawInstructionsAnimationTime);
  v.Field("drawInstructionsAnimationSize", drawInstructionsAnimationSize);
  v.Field("tutorialActivated", tutorialActivated);
  v.Field("undoButton", undoButton);
}

// A manager set through the fields wins over the singleton. It may still be null afterwards, so
// the methods below test it.
void DrawZoneUIController::Awake() {
  if (!drawManager) drawManager = DrawManager::get();
}

// Also false when there is no GameManager, which keeps the whole tutorial off.
bool DrawZoneUIController::IsFirstLevel() {
  GameManager* gm = GameManager::get();
  return gm && gm->currentFakeLevelIndex == GameManager::kFirstShownLevel;
}

// Takes x and y from the widget's screen position and uses drawLineDistance as the depth. Without
// a camera or a RectTransform it falls back to the widget's own position, and without a widget to
// the origin.
glm::vec3 DrawZoneUIController::WorldPointOf(Node* widget) const {
  DrawManager* dm = drawManager.get();
  Camera* cam = dm ? dm->cam.get() : nullptr;
  if (!widget || !cam) return widget ? widget->Position() : glm::vec3(0.0f);
  auto* rt = widget->GetComponent<RectTransform>();
  if (!rt) return widget->Position();
  return cam->ScreenToWorldPoint(glm::vec3(rt->ScreenPosition(), dm->drawLineDistance));
}

void DrawZoneUIController::SetupTutorialUI() {
  // The pulse loops without end, so the old one has to stop before another starts; otherwise two
  // tweens would write the same scale. This also ends it when the next level is not the first.
  instructionsPulse_.Kill();
  if (Text* text = drawInstructions.get()) {
    Node* n = text->node();
    if (IsFirstLevel()) {
      AutoLocalizedText::Show(text, textkeys::DRAW_HIM_A_BODY, {}, firstLevelInstructionsText);
      // Only the width pulses. With a scale of 1 and the default size of 1.0 it swings between 1
      // and 2, taking 0.3 seconds each way.
      const float grown = n->LocalScale().x + drawInstructionsAnimationSize;
      instructionsPulse_ = DOScaleX(n, grown, drawInstructionsAnimationTime)
                               .SetEase(Ease::InOutSine)
                               .SetLoops(-1, LoopType::Yoyo);
    } else {
      AutoLocalizedText::Show(text, textkeys::DRAW_YOUR_MONSTER, {}, defaultInstructionsText);
    }
  }
  // Stands outside the text check, so the guide is hidden on every level and even without an
  // instruction text.
  if (drawManager && drawManager->vitruvianMan) drawManager->vitruvianMan->node()->SetActive(false);
}

void DrawZoneUIController::OnInitialAnimationFinished() {
  if (!IsFirstLevel()) return;
  if (fingerAnimation && tutorialActivated) {
    fingerAnimation->SetActive(true);
    fingerLoop_.Kill();
    // Moves the finger 160 local units up and back, 0.8 seconds each way: from y = -100 it reaches
    // 60. The previous loop is killed first so that reopening the zone does not leave two loops
    // moving one node.
    fingerLoop_ = DOLocalMoveY(fingerAnimation.get(), fingerAnimation->LocalPosition().y + 160.0f, 0.8f)
                      .SetEase(Ease::InOutSine)
                      .SetLoops(-1, LoopType::Yoyo);
  }
  // The head comes once per level, however often the zone opens.
  if (headPlaced_) return;
  headPlaced_ = true;
  Node* placeholder = headTutorialPlaceholder.get();
  // The placeholder changes parent but keeps its place, so the point read from it below is still
  // the one laid out.
  if (placeholder) placeholder->SetParent(node(), true);
  // The singleton is used only when there is no DrawManager; a DrawManager without a maker leads
  // to the warning below.
  CharacterMaker* maker = drawManager ? drawManager->characterMaker.get() : CharacterMaker::get();
  if (!maker || tutorialHeadPrefab.empty()) {
    Log::Warning("(DrawZoneUIController) no ready-made head for the first level");
    return;
  }
  // With no placeholder, WorldPointOf returns the origin and the head is placed there.
  maker->AddCharacterHead(tutorialHeadPrefab, WorldPointOf(placeholder));
}

// Only hides the finger. tutorialActivated stays as it is, so OnPanelShow can show the finger
// again if the player has not begun yet.
void DrawZoneUIController::OnPanelHide() {
  if (IsFirstLevel() && fingerAnimation) fingerAnimation->SetActive(false);
}

void DrawZoneUIController::OnPanelShow() {
  if (IsFirstLevel() && tutorialActivated && fingerAnimation) fingerAnimation->SetActive(true);
}

void DrawZoneUIController::OnStartDrawing() { DeactivateFingerTutorial(); }
void DrawZoneUIController::OnCharacterKeep() { DeactivateFingerTutorial(); }
void DrawZoneUIController::OnCreateCharacter() { DeactivateFingerTutorial(); }

void DrawZoneUIController::DeactivateFingerTutorial() {
  if (!IsFirstLevel()) return;
  // Nothing in this class sets the flag back to true, so the finger stays away for later openings
  // of the panel.
  tutorialActivated = false;
  fingerLoop_.Kill();
  if (fingerAnimation) fingerAnimation->SetActive(false);
}

void DrawZoneUIController::OnUndoButtonPress() {
  DrawManager* dm = drawManager.get();
  if (!dm) return;
  // The phase alone chooses the maker: a missing characterMaker in the draw phase means no undo,
  // not an undo of the weapon.
  if (dm->GameIsOnDrawPhase()) {
    if (dm->characterMaker) dm->characterMaker->Undo();
  } else if (dm->weaponMaker) {
    dm->weaponMaker->Undo();
  }
}

void DrawZoneUIController::SetMasks(bool active) {
  // The list holds pointers to the three references, and a mask that was not assigned is skipped.
  for (auto* m : {&topMask, &leftMask, &botMask}) {
    if (*m) (*m)->SetActive(active);
  }
}

void DrawZoneUIController::HideAllMasks() { SetMasks(false); }
void DrawZoneUIController::ShowAllMasks() { SetMasks(true); }

}  // namespace ib
