/*
 * Dresses one card for either outcome of a level and turns its button into the matching move. Show
 * stores the outcome and makes the node active; OnButtonPress later reads that outcome to choose
 * between the next level and a restart.
 */
#include "flow/ResultCard.h"

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib {

IB_REGISTER_COMPONENT(ResultCard);

IB_AT_STARTUP(RegisterResultCardCalls) {
  RegisterMethod<ResultCard>("OnButtonPress", &ResultCard::OnButtonPress);
}

namespace {

const glm::vec4 kWinColour{0.22f, 0.78f, 0.4f, 1.0f};
const glm::vec4 kLossColour{0.9f, 0.3f, 0.28f, 1.0f};

}  // namespace

ResultCard::ResultCard() = default;
ResultCard::~ResultCard() = default;

void ResultCard::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("title", title);
  v.Field("buttonLabel", buttonLabel);
  v.Field("banner", banner);
  v.Field("button", button);
}

void ResultCard::Awake() {
  // Show may have run before Awake; hiding the node then would lose a card already asked for.
  if (!shown) node()->SetActive(false);
}

void ResultCard::Show(bool win) {
  shown = true;
  won = win;
  if (title) title->SetText(win ? "LEVEL COMPLETE" : "LEVEL FAILED");
  if (buttonLabel) buttonLabel->SetText(win ? "NEXT LEVEL" : "RETRY");
  const glm::vec4 colour = win ? kWinColour : kLossColour;
  if (banner) banner->SetColor(colour);
  if (button) button->SetColor(colour);
  node()->SetActive(true);
}

void ResultCard::OnButtonPress() {
  if (!shown || pressed_) return;
  GameManager* gm = GameManager::get();
  if (!gm) {
    Log::Warning("(ResultCard) no level controller: the button does nothing");
    return;
  }
  // Set only once a GameManager is found, so a press that found none can be tried again.
  pressed_ = true;
  if (won) {
    gm->GoToNextLevel(false);
  } else {
    gm->RestartGame();
  }
}

}  // namespace ib
