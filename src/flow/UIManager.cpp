#include "flow/UIManager.h"

#include <algorithm>

#include "combat/HealthBarControllerUI.h"
#include "creation/DrawManager.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "flow/ResultCard.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(UIManager);

IB_AT_STARTUP(RegisterUIManagerCalls) {
  RegisterMethod<UIManager>("OnTapToStart", &UIManager::OnTapToStart);
  RegisterMethod<UIManager, bool>("ShowDrawZone", &UIManager::ShowDrawZone);
  RegisterMethod<UIManager>("OnTapOutOfDrawZone", &UIManager::OnTapOutOfDrawZone);
  RegisterMethod<UIManager>("OnTapInDrawZone", &UIManager::OnTapInDrawZone);
  RegisterMethod<UIManager>("OnRiggingPhase", &UIManager::OnRiggingPhase);
  RegisterMethod<UIManager>("OnCharacterDrawn", &UIManager::OnCharacterDrawn);
  RegisterMethod<UIManager>("ResetTintFill", &UIManager::ResetTintFill);
  RegisterMethod<UIManager, float>("HideLevelText", &UIManager::HideLevelText);
}

UIManager::UIManager() = default;
UIManager::~UIManager() = default;

void UIManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("drawZoneHiddingEnabled", drawZoneHiddingEnabled);
  v.Field("originalPosition", originalPosition);
  v.Field("initialPosition", initialPosition);
  v.Field("makeLevelTextDisappear", makeLevelTextDisappear);
  v.Field("drawZoneOpenFrom", drawZoneOpenFrom);
  v.Field("drawZoneOpenTo", drawZoneOpenTo);
  v.Field("drawZoneOpenTime", drawZoneOpenTime);
  v.Field("drawZoneMoveTime", drawZoneMoveTime);
  v.Field("levelText", levelText);
  v.Field("levelsProgressBar", levelsProgressBar);
  v.Field("bossLevelPanel", bossLevelPanel);
  v.Field("drawZoneCanvas", drawZoneCanvas);
  v.Field("drawZone", drawZone);
  v.Field("backTappingPanel", backTappingPanel);
  v.Field("tapToStartButton", tapToStartButton);
  v.Field("pauseButton", pauseButton);
  v.Field("tintLimitPanel", tintLimitPanel);
  v.Field("tintLimitFill", tintLimitFill);
  v.Field("onDrawZoneOpened", onDrawZoneOpened);
  v.Field("uiHealthBar", uiHealthBar);
  v.Field("damagePanel", damagePanel);
  v.Field("fingerAnimation", fingerAnimation);
  v.Field("resultCard", resultCard);
}

namespace {

int ShownLevel() {
  GameManager* gm = GameManager::get();
  return gm ? gm->currentFakeLevelIndex : GameManager::kFirstShownLevel;
}

}  // namespace

void UIManager::Start() {
  const std::string text = "LEVEL " + std::to_string(ShownLevel());
  if (levelText) levelText->SetText(text);
  Log::Info("UIManager shows the level start: " + text);
  if (pauseButton) pauseButton->SetActive(false);
  ShowDrawZone(false);
}

void UIManager::OnTapToStart() {
  // The tap area goes with the first tap: a second tap must not start the drawing again.
  if (tappedToStart) return;
  tappedToStart = true;
  if (tapToStartButton) tapToStartButton->SetActive(false);
  GameManager* gm = GameManager::get();
  if (gm && gm->currentLevel) gm->currentLevel->HideCoins();
  ShowDrawZone(true);
  if (makeLevelTextDisappear) HideLevelText(0.00001f);
  HideBossLevel();
}

Tween UIManager::MoveDrawZoneY(float y, float duration) {
  RectTransform* rt = drawZone.get();
  if (!rt) return {};
  zoneTween_.Kill();
  zoneTween_ = To([rt] { return rt->anchoredPosition().y; },
                  [rt](float value) { rt->SetAnchoredPosition({rt->anchoredPosition().x, value}); }, y, duration, rt);
  return zoneTween_;
}

void UIManager::ShowDrawZone(bool show) {
  if (drawZoneCanvas) drawZoneCanvas->SetActive(show);
  if (!show) return;
  if (!opened_) {
    opened_ = true;
    if (RectTransform* rt = drawZone.get()) {
      rt->SetAnchoredPosition(drawZoneOpenFrom);
      MoveDrawZoneY(drawZoneOpenTo.y, drawZoneOpenTime).SetEase(Ease::OutBack).OnComplete([this] {
        initialSetupComplete = true;
        onDrawZoneOpened.Invoke();
      });
    } else {
      initialSetupComplete = true;
      onDrawZoneOpened.Invoke();
    }
  }
  if (DrawManager* dm = DrawManager::get()) dm->SetUpDrawZone();
}

void UIManager::OnTapOutOfDrawZone() {
  if (!drawZoneHiddingEnabled || !initialSetupComplete || ShownLevel() == 1) return;
  const bool wasAway = tapOutToogle;
  tapOutToogle = !tapOutToogle;
  if (wasAway) {
    MoveUpDrawZone();
  } else {
    MoveDownDrawZone();
  }
}

void UIManager::OnTapInDrawZone() {
  if (drawZoneHiddingEnabled && tapOutToogle && panelToogledOut) {
    MoveUpDrawZone();
    tapOutToogle = false;
  }
}

void UIManager::MoveDownDrawZone() {
  GameManager* gm = GameManager::get();
  if (gm && gm->currentLevel) gm->currentLevel->ShowCoins();
  blockMoveUpAnimation = true;
  ShowLevelText();
  originalPosition = drawZoneOpenTo;
  MoveDrawZoneY(initialPosition.y, drawZoneMoveTime).SetEase(Ease::InOutSine);
  if (bossLevelShowed) ShowBossLevel();
  if (DrawManager* dm = DrawManager::get()) dm->BlockDrawPanel();
  panelToogledOut = true;
}

void UIManager::MoveUpDrawZone() {
  GameManager* gm = GameManager::get();
  if (gm && gm->currentLevel) gm->currentLevel->HideCoins();
  blockMoveUpAnimation = false;
  initialPosition = drawZoneOpenFrom;
  HideLevelText(0.0f);
  MoveDrawZoneY(originalPosition.y, drawZoneMoveTime).SetEase(Ease::InOutSine).OnComplete([this] {
    if (blockMoveUpAnimation) return;
    if (DrawManager* dm = DrawManager::get()) dm->UnblockDrawPanel();
  });
  HideBossLevel();
}

void UIManager::SetTintFill(float current, float max) {
  if (!tintLimitFill) return;
  const float fill = max > 0.0f ? current / max : 0.0f;
  tintLimitFill->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
}

void UIManager::ResetTintFill() {
  if (tintLimitFill) tintLimitFill->SetFillAmount(1.0f);
}

void UIManager::OnRiggingPhase() { drawZoneHiddingEnabled = false; }

void UIManager::OnCharacterDrawn() {
  if (backTappingPanel) backTappingPanel->SetActive(false);
}

void UIManager::OnSendCharacter() {
  if (backTappingPanel) backTappingPanel->SetActive(false);
  if (pauseButton) pauseButton->SetActive(true);
  GameManager* gm = GameManager::get();
  if (gm && gm->currentLevel && dynamic_cast<BossLevelView*>(gm->currentLevel.get())) HideBossLevel();
}

void UIManager::ShowDamagePanel() {
  if (damagePanel) DOFade(damagePanel.get(), 1.0f, 0.3f);
}

void UIManager::HideDamagePanel() {
  if (damagePanel) DOFade(damagePanel.get(), 0.0f, 0.3f);
}

void UIManager::ShowSaveMePopup() { Log::Info("UIManager.ShowSaveMePopup()"); }

void UIManager::ActivateFingerTutorial() {
  if (!deactivateFingerTutorial && fingerAnimation) fingerAnimation->SetActive(true);
}

void UIManager::KillFingerAnimation() {
  deactivateFingerTutorial = true;
  if (fingerAnimation) fingerAnimation->SetActive(false);
}

void UIManager::ShowLevelText() {
  if (levelText) DOScale(levelText->node(), 1.67f, 0.3f);
  if (levelsProgressBar) DOScale(levelsProgressBar.get(), 1.599991f, 0.3f);
}

void UIManager::HideLevelText(float delay) { StartSequence(HideLevelTextLater(delay)); }

Task UIManager::HideLevelTextLater(float delay) {
  if (delay > 0.0f) co_await Wait(delay);
  if (levelText) DOScale(levelText->node(), 0.0f, 0.3f);
  if (levelsProgressBar) DOScale(levelsProgressBar.get(), 0.0f, 0.3f);
}

void UIManager::ShowBossLevel() {
  Log::Info("UIManager.ShowBossLevel()");
  Node* panel = bossLevelPanel.get();
  if (!panel) return;
  if (!bossLevelShowed) {
    bossLevelPanelFinalScale = panel->LocalScale();
    bossLevelShowed = true;
    panel->SetActive(true);
    DOScale(panel, 0.0f, 0.3f).From();
  } else {
    panel->SetActive(true);
    DOScale(panel, bossLevelPanelFinalScale, 0.3f);
  }
}

void UIManager::HideBossLevel() {
  Node* panel = bossLevelPanel.get();
  if (!panel || !panel->activeSelf()) return;
  DOScale(panel, 0.0f, 0.3f).OnComplete([p = Ref<Node>(panel)] {
    if (p) p->SetActive(false);
  });
}

void UIManager::ShowResultsPanel(bool win) {
  Log::Info(std::string("UIManager.ShowResultsPanel(") + (win ? "win" : "loss") + ")");
  if (resultCard) {
    resultCard->Show(win);
  } else {
    Log::Warning("(UIManager) no result card in the scene: the level cannot go on");
  }
}

}  // namespace ib
