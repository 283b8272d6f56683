/*
 * Moves a highlight node to a point and switches the draw zone's masks opposite to it: masks off
 * while it shows, on again when it hides.
 */
#include "flow/TutorialController.h"

#include "creation/DrawZoneUIController.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(TutorialController);

IB_AT_STARTUP(RegisterTutorialControllerCalls) {
  RegisterMethod<TutorialController>("HideTutorial", &TutorialController::HideTutorial);
}

namespace {

// Null without an engine or a draw zone; the highlight then still shows and hides, and the masks
// are left alone.
DrawZoneUIController* DrawZone(Engine* engine) {
  return engine ? engine->FindObjectOfType<DrawZoneUIController>(true) : nullptr;
}

}  // namespace

void TutorialController::SetTutorialMask(glm::vec2 position) {
  node()->SetActive(true);
  if (auto* rt = node()->GetComponent<RectTransform>()) rt->SetAnchoredPosition(position);
  if (DrawZoneUIController* zone = DrawZone(engine())) zone->HideAllMasks();
}

void TutorialController::HideTutorial() {
  if (DrawZoneUIController* zone = DrawZone(engine())) zone->ShowAllMasks();
  node()->SetActive(false);
}

}  // namespace ib
