/*
 * Carries one chest from press to prize. A press is only passed on to the ChestSystemUltimate
 * found through GetComponentInParent; that room decides, sets chestOpened and pays. Once its shake
 * ends, the room calls one of the three Show methods to choose the prize panel, then
 * ActivateReward to swap the closed chest for its content. Each Show method also turns the other
 * two panels off, so one kind of prize is visible at a time.
 */
#include "meta/ChestItemUltimate.h"

#include "meta/ChestSystemUltimate.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/audio/Audio.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(ChestItemUltimate);

IB_AT_STARTUP(RegisterChestItemCalls) {
  RegisterMethod<ChestItemUltimate>("OnChestPress", &ChestItemUltimate::OnChestPress);
}

// chestOpened, buttonCurrency and listener_ are left out: they change while the room runs and are
// not set-up values.
void ChestItemUltimate::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("backgroundBG", backgroundBG);
  v.Field("chestImage", chestImage);
  v.Field("lockImage", lockImage);
  v.Field("rewardContent", rewardContent);
  v.Field("coinsPanel", coinsPanel);
  v.Field("coinsAmountText", coinsAmountText);
  v.Field("skinPanel", skinPanel);
  v.Field("skinIcon", skinIcon);
  v.Field("colorPanelPreview", colorPanelPreview);
}

void ChestItemUltimate::Awake() {
  // A listener is added only while listener_ is 0, so a second Awake does not bind the press
  // twice.
  if (auto* b = GetComponent<Button>(); b && listener_ == 0) listener_ = b->onClick.AddListener([this] { OnChestPress(); });
}

void ChestItemUltimate::OnChestPress() {
  // The room sets this flag once a key is spent. A press refused for lack of keys leaves it false,
  // so the chest can be pressed again.
  if (chestOpened) return;
  if (auto* room = node()->GetComponentInParent<ChestSystemUltimate>()) room->OpenChest(this);
}

Node* ChestItemUltimate::GetCoinPosition() { return coinsPanel ? coinsPanel.get() : node(); }

void ChestItemUltimate::ActivateReward() {
  Audio::Play(sounds::kChest);
  for (const Ref<Node>& n : {chestImage, lockImage}) {
    if (n) n->SetActive(false);
  }
  if (backgroundBG) {
    if (auto* img = backgroundBG->GetComponent<Image>()) img->color = glm::vec4(1.0f, 0.97f, 0.86f, 1.0f);
  }
  if (rewardContent) rewardContent->SetActive(true);
  if (auto* b = GetComponent<Button>()) b->SetInteractable(false);
}

void ChestItemUltimate::ShowCoinsReward(int amount) {
  if (coinsPanel) coinsPanel->SetActive(true);
  if (skinPanel) skinPanel->SetActive(false);
  if (colorPanelPreview) colorPanelPreview->node()->SetActive(false);
  if (coinsAmountText) coinsAmountText->text = std::to_string(amount);
}

void ChestItemUltimate::ShowSkinReward(const Node* icon) {
  if (coinsPanel) coinsPanel->SetActive(false);
  if (colorPanelPreview) colorPanelPreview->node()->SetActive(false);
  if (skinPanel) skinPanel->SetActive(true);
  // The panels are switched before this test, so a weapon without an icon still shows its panel,
  // only empty.
  if (!icon || !skinIcon || !engine()) return;
  Node* copy = engine()->Templates().InstantiateCopy(*icon, skinIcon.get());
  // The strip's icon, in full colour and sized to the chest.
  for (Image* img : copy->GetComponentsInChildren<Image>(true)) img->tint = glm::vec4(1.0f);
  copy->SetLocalScale(glm::vec3(1.8f));
  if (auto* rt = copy->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0.0f, 0.0f});
}

void ChestItemUltimate::ShowColorReward(const glm::vec4& color) {
  if (coinsPanel) coinsPanel->SetActive(false);
  if (skinPanel) skinPanel->SetActive(false);
  if (colorPanelPreview) {
    colorPanelPreview->node()->SetActive(true);
    colorPanelPreview->color = color;
  }
}

}  // namespace ib
