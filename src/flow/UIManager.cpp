/*
 * Runs a level's screens as one state, screen_, from the start through drawing, play and pause to
 * the results and the way out. Taps, hero events and the level's end call in, and the handlers
 * switch nodes and start tweens or sequences. A win goes from ShowResultsPanel through
 * CheckForChestKeys to WinResultsSequence; a claim then leads through ClaimSequence to OnNextGame
 * and the curtain. A loss shows its panel at once. The ways out pass through Leave, which admits
 * one of them, so two buttons cannot both load a level.
 */
#include "flow/UIManager.h"

#include "meta/RewardedVideo.h"
#include "persistence/AutoLocalizedText.h"
#include "persistence/TextKeys.h"
#include <algorithm>
#include <vector>

#include "combat/CameraController.h"
#include "combat/CharacterManager.h"
#include "combat/HealthBarControllerUI.h"
#include "creation/DrawManager.h"
#include "flow/GameAnalytics.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "meta/ChestSystemUltimate.h"
#include "meta/CurrencyManager.h"
#include "meta/ICoinsButton.h"
#include "meta/KeepOrLooseController.h"
#include "meta/KeyPanelController.h"
#include "meta/ProgressBarController.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "services/FxManager.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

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
  RegisterMethod<UIManager>("PauseGame", &UIManager::PauseGame);
  RegisterMethod<UIManager>("OnRetryGame", &UIManager::OnRetryGame);
  RegisterMethod<UIManager>("OnRestartGame", &UIManager::OnRestartGame);
  RegisterMethod<UIManager>("OnPreviousGame", &UIManager::OnPreviousGame);
  RegisterMethod<UIManager>("OnNextGame", &UIManager::OnNextGame);
  RegisterMethod<UIManager, bool>("SetTutorialState", &UIManager::SetTutorialState);
}

UIManager::UIManager() = default;
UIManager::~UIManager() = default;

void UIManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("drawZoneHiddingEnabled", drawZoneHiddingEnabled);
  v.Field("spawningRadius", spawningRadius);
  v.Field("delayIncrement", delayIncrement);
  v.Field("minMoveTime", minMoveTime);
  v.Field("maxMoveTime", maxMoveTime);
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
  v.Field("pauseButtonPauseIcon", pauseButtonPauseIcon);
  v.Field("pauseButtonPlayIcon", pauseButtonPlayIcon);
  v.Field("pausePanel", pausePanel);
  v.Field("hudRestartButton", hudRestartButton);
  v.Field("tintLimitPanel", tintLimitPanel);
  v.Field("tintLimitFill", tintLimitFill);
  v.Field("onDrawZoneOpened", onDrawZoneOpened);
  v.Field("uiHealthBar", uiHealthBar);
  v.Field("damagePanel", damagePanel);
  v.Field("fingerAnimation", fingerAnimation);
  v.Field("fingerTexTutorial", fingerTexTutorial);
  v.Field("movementTutorial", movementTutorial);
  v.Field("originalTutoScale", originalTutoScale);
  v.Field("backgroundFader", backgroundFader);
  v.Field("loadingScreen", loadingScreen);
  v.Field("winResultsPanel", winResultsPanel);
  v.Field("winHeader", winHeader);
  v.Field("restartButton", restartButton);
  v.Field("loseResultsPanel", loseResultsPanel);
  v.Field("loseHeader", loseHeader);
  v.Field("rewardMultiplierButton", rewardMultiplierButton);
  v.Field("rewardButton", rewardButton);
  v.Field("keepOrLooseController", keepOrLooseController);
  v.Field("saveMePopUp", saveMePopUp);
}

namespace {

// Falls back to the first shown level when the scene runs without a GameManager.
int ShownLevel() {
  GameManager* gm = GameManager::get();
  return gm ? gm->currentFakeLevelIndex : GameManager::kFirstShownLevel;
}

// How far the movement hint's finger swipes to each side (widget units).
constexpr float kFingerSwipe = 140.0f;

// The scale that counts as running at normal speed; pausing compares against it and resuming
// returns to it.
float OriginalTimeScale() {
  GameManager* gm = GameManager::get();
  return gm ? gm->originalTimeScale : 1.0f;
}

void SetActive(const Ref<Node>& n, bool on) {
  if (n) n->SetActive(on);
}

// The ads rules live on the services node, which the game scene may run without (tests, tools).
// Runs then once the interstitial that is due (if any) has closed.
void AfterInterstitial(std::function<void()> then) {
  if (MaxAdsManager* ads = RewardedVideo::Ads()) {
    ads->ShowInterstitialIfNeeded(std::move(then));
  } else {
    then();
  }
}

}  // namespace

// Brings the scene to its opening state: the curtain fades out over 0.6 seconds while the panels,
// the pause menu and the draw zone are hidden beneath it.
void UIManager::Start() {
  const std::string text = "LEVEL " + std::to_string(ShownLevel());
  AutoLocalizedText::Show(levelText.get(), textkeys::LEVEL, {std::to_string(ShownLevel())}, text);
  Log::Info("UIManager shows the level start: " + text);
  if (Image* curtain = loadingScreen.get()) {
    curtain->node()->SetActive(true);
    // The callback holds a Ref and tests it, since the curtain may be gone by the time the fade
    // ends.
    FadeCurtain(1.0f, 0.0f, 0.6f).OnComplete([c = Ref<Image>(curtain)] {
      if (c) c->node()->SetActive(false);
    });
  }
  if (pauseButton) pauseButton->SetActive(false);
  ShowPauseMenu(false);
  SetActive(winResultsPanel, false);
  SetActive(loseResultsPanel, false);
  if (backgroundFader) backgroundFader->node()->SetActive(false);
  // Hiding returns before the opening part, so the first real showing still plays the opening
  // move.
  ShowDrawZone(false);
}

void UIManager::Update() {
  // Escape is a phone's back key: it pauses, and from the pause menu it resumes.
  if (Input::GetKeyDown(KeyCode::Escape)) PauseGame();
}

void UIManager::OnApplicationPause(bool appPaused) {
  // Coming back leaves the menu up: the player resumes when ready.
  if (appPaused && screen_ == Screen::Play) PauseGame();
}

// GameManager can mark the level ended while screen_ still names an earlier screen. Those early
// screens are then reported as the ending; the later ones keep their own names, and screen_ itself
// is not changed.
std::string UIManager::CurrentScreen() const {
  GameManager* gm = GameManager::get();
  const bool ended = gm && gm->gameEnded;
  if (ended && (screen_ == Screen::LevelStart || screen_ == Screen::Drawing || screen_ == Screen::Play ||
                screen_ == Screen::Pause || screen_ == Screen::SaveMe)) {
    return ScreenName(Screen::Ending);
  }
  return ScreenName(screen_);
}

const char* UIManager::ScreenName(Screen s) {
  switch (s) {
    case Screen::LevelStart: return "levelStart";
    case Screen::Drawing: return "drawing";
    case Screen::Play: return "play";
    case Screen::Pause: return "pause";
    case Screen::Ending: return "ending";
    case Screen::ChestRoom: return "chestRoom";
    case Screen::SaveMe: return "saveMe";
    case Screen::Win: return "win";
    case Screen::Lose: return "lose";
    case Screen::Leaving: return "leaving";
  }
  return "?";
}

void UIManager::OnTapToStart() {
  // The tap area goes with the first tap: a second tap must not start the drawing again.
  if (tappedToStart) return;
  tappedToStart = true;
  screen_ = Screen::Drawing;
  if (tapToStartButton) tapToStartButton->SetActive(false);
  GameManager* gm = GameManager::get();
  if (gm && gm->currentLevel) gm->currentLevel->HideCoins();
  ShowDrawZone(true);
  // A tiny delay above zero sends this through the timed wait in HideLevelTextLater instead of
  // shrinking the text straight away.
  if (makeLevelTextDisappear) HideLevelText(0.00001f);
  HideBossLevel();
}

// Moves only the height: x is read again at each step and written back unchanged. The tween is
// returned so that callers can add their own easing and completion.
Tween UIManager::MoveDrawZoneY(float y, float duration) {
  RectTransform* rt = drawZone.get();
  if (!rt) return {};
  // One tween at a time may drive the height; without this, a quick tap would leave an upward and
  // a downward move pulling against each other.
  zoneTween_.Kill();
  zoneTween_ = To([rt] { return rt->anchoredPosition().y; },
                  [rt](float value) { rt->SetAnchoredPosition({rt->anchoredPosition().x, value}); }, y, duration, rt);
  return zoneTween_;
}

// The first showing slides the zone in and announces it once; later showings only switch the
// canvas on, set the drawing up again and hide the banner.
void UIManager::ShowDrawZone(bool show) {
  if (drawZoneCanvas) drawZoneCanvas->SetActive(show);
  if (!show) return;
  if (!opened_) {
    opened_ = true;
    if (RectTransform* rt = drawZone.get()) {
      rt->SetAnchoredPosition(drawZoneOpenFrom);
      MoveDrawZoneY(drawZoneOpenTo.y, drawZoneOpenTime).SetEase(Ease::OutBack).OnComplete([this] {
        // Until this is set, OnTapOutOfDrawZone ignores taps, so the opening move cannot be cut
        // short by them.
        initialSetupComplete = true;
        onDrawZoneOpened.Invoke();
      });
    } else {
      // With no rect to move, the zone counts as open at once, so listeners of onDrawZoneOpened
      // are still told.
      initialSetupComplete = true;
      onDrawZoneOpened.Invoke();
    }
  }
  if (DrawManager* dm = DrawManager::get()) dm->SetUpDrawZone();
  // Drawing needs the whole screen: the banner steps aside until the hero is sent.
  if (ServicesManager* services = ServicesManager::get(); services && services->adsManager) {
    services->adsManager->HideBanner();
  }
}

void UIManager::OnTapOutOfDrawZone() {
  // The first shown level never puts the zone away by an outside tap.
  if (!drawZoneHiddingEnabled || !initialSetupComplete || ShownLevel() == 1) return;
  // The old value picks the direction: the first tap outside moves the zone down, the next one
  // moves it up.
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
    // Cleared because the zone is back up, so the next tap outside puts it away again instead of
    // raising it twice.
    tapOutToogle = false;
  }
}

// Puts the zone away and brings back what it covered: the coins, the level text and the boss
// panel. Drawing is blocked at once, before the zone has finished moving.
void UIManager::MoveDownDrawZone() {
  GameManager* gm = GameManager::get();
  if (gm && gm->currentLevel) gm->currentLevel->ShowCoins();
  // Tells the completion of an upward move that the zone has been sent down again, so it must not
  // unblock drawing.
  blockMoveUpAnimation = true;
  ShowLevelText();
  // Remembers the open place, which MoveUpDrawZone returns to.
  originalPosition = drawZoneOpenTo;
  MoveDrawZoneY(initialPosition.y, drawZoneMoveTime).SetEase(Ease::InOutSine);
  // A boss panel that has never been shown stays hidden; this only brings back one seen before.
  if (bossLevelShowed) ShowBossLevel();
  if (DrawManager* dm = DrawManager::get()) dm->BlockDrawPanel();
  panelToogledOut = true;
}

// The reverse of MoveDownDrawZone, except that drawing is unblocked only when the zone arrives, so
// no line can be started on a moving panel.
void UIManager::MoveUpDrawZone() {
  GameManager* gm = GameManager::get();
  if (gm && gm->currentLevel) gm->currentLevel->HideCoins();
  blockMoveUpAnimation = false;
  // Later moves down go to this place; the first one uses initialPosition as it was set
  // beforehand.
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
  // With 30 left of 120 the bar is a quarter full. A limit of zero or less shows an empty bar
  // instead of dividing by it.
  const float fill = max > 0.0f ? current / max : 0.0f;
  tintLimitFill->SetFillAmount(std::clamp(fill, 0.0f, 1.0f));
}

void UIManager::ResetTintFill() {
  if (tintLimitFill) tintLimitFill->SetFillAmount(1.0f);
}

// Both tap handlers test this flag, so from here on taps no longer move the draw zone.
void UIManager::OnRiggingPhase() { drawZoneHiddingEnabled = false; }

void UIManager::OnCharacterDrawn() {
  if (backTappingPanel) backTappingPanel->SetActive(false);
}

void UIManager::OnSendCharacter() {
  if (backTappingPanel) backTappingPanel->SetActive(false);
  GameManager* gm = GameManager::get();
  // A hero sent again (a revive) into an ended level brings no pause button back.
  if (gm && gm->gameEnded) return;
  // The pause button, hidden by Start, comes with the hero, as PauseGame does nothing before play.
  if (pauseButton) pauseButton->SetActive(true);
  // A hero sent while the game is paused must not turn the state to play, or the menu would stay
  // up over a level believed to be running.
  if (screen_ != Screen::Pause) screen_ = Screen::Play;
  if (ServicesManager* services = ServicesManager::get(); services && services->adsManager && gm) {
    // Brings back the banner that ShowDrawZone hid for the drawing.
    services->adsManager->ShowBannerIfNeeded(gm->currentFakeLevelIndex);
  }
  if (gm && gm->currentLevel && dynamic_cast<BossLevelView*>(gm->currentLevel.get())) HideBossLevel();
}

void UIManager::PauseGame() {
  GameManager* gm = GameManager::get();
  // Only a level in play pauses: the start, the drawing, the results and the way to the next
  // level (its interstitial and curtain) run on, so nothing there can be left frozen.
  if (screen_ != Screen::Play && screen_ != Screen::Pause) return;
  if (gm && gm->gameEnded) return;
  const float original = OriginalTimeScale();
  // The clock decides the direction, not screen_. With an original scale of 1, a press at 1 sets 0
  // and pauses; a press at any other scale, 0 included, goes back to 1.
  const bool pausing = Time::timeScale() == original;
  Time::SetTimeScale(pausing ? 0.0f : original);
  // Read back from the clock, so the state and the menu follow the scale that was really set.
  screen_ = Time::timeScale() == 0.0f ? Screen::Pause : Screen::Play;
  ShowPauseMenu(screen_ == Screen::Pause);
  Log::Info(screen_ == Screen::Pause ? "UIManager paused the game" : "UIManager resumed the game");
}

// The one button carries both icons: play while paused, pause while running. The restart button is
// offered only with the menu.
void UIManager::ShowPauseMenu(bool show) {
  SetActive(pauseButtonPlayIcon, show);
  SetActive(pauseButtonPauseIcon, !show);
  SetActive(pausePanel, show);
  SetActive(hudRestartButton, show);
}

void UIManager::ShowDamagePanel() {
  if (damagePanel) DOFade(damagePanel.get(), 1.0f, 0.3f);
}

void UIManager::HideDamagePanel() {
  if (damagePanel) DOFade(damagePanel.get(), 0.0f, 0.3f);
}

// Offers a revive to a dead hero. An ended level gets no offer, and a scene without the popup
// loses the level instead.
void UIManager::ShowSaveMePopup() {
  Log::Info("UIManager.ShowSaveMePopup()");
  GameManager* gm = GameManager::get();
  if (gm && gm->gameEnded) return;
  if (!saveMePopUp) {
    // A dead hero with no offer to answer would hold the level for ever.
    Log::Warning("(UIManager) no save-me offer in the scene: the level is lost");
    if (gm) gm->EndGame(false);
    return;
  }
  // PauseGame toggles, so this resumes. It has to come before the state changes, because PauseGame
  // ignores calls from the save-me screen.
  if (screen_ == Screen::Pause) PauseGame();
  screen_ = Screen::SaveMe;
  saveMePopUp->SetActive(true);
}

void UIManager::OnSuccessfulSaveMeVideo() {
  SetActive(saveMePopUp, false);
  GameManager* gm = GameManager::get();
  // Only an open offer returns to play; if the level has moved on to another screen, that screen
  // stays.
  if (screen_ == Screen::SaveMe) screen_ = Screen::Play;
  if (CharacterManager* cm = CharacterManager::get()) cm->OnRewardSeen();
  if (gm) GameAnalytics::SaveMe(gm->LevelEventName());
}

void UIManager::OnSuccessfulSkipVideo() {
  SetActive(saveMePopUp, false);
  GameManager* gm = GameManager::get();
  // Leave is asked last, so a missing GameManager does not use up the one way out.
  if (!gm || !Leave()) return;
  // Reported before the move to the next level, so the event carries the name of the level being
  // skipped.
  GameAnalytics::SkipLevel(gm->LevelEventName());
  gm->GoToNextLevel(false);
}

// Meant to be called every frame while the hint is wanted. Each call raises fingerAnimationActive,
// which FingerWatcher lowers again; the nodes and the swipe are set up only when they are not
// already showing.
void UIManager::ActivateFingerTutorial() {
  if (deactivateFingerTutorial) return;
  fingerAnimationActive = true;
  if (Node* caption = fingerTexTutorial.get(); caption && !caption->activeSelf()) {
    caption->SetActive(true);
    // From makes 0 the starting scale, so the caption grows to the scale it has now.
    DOScale(caption, 0.0f, 0.3f).From();
  }
  if (Node* finger = fingerAnimation.get(); finger && !finger->activeSelf()) {
    finger->SetActive(true);
    // The finger swipes to and fro over the joystick's place.
    if (auto* rt = finger->GetComponent<RectTransform>(); rt && !fingerSwipe_.IsActive()) {
      // Kept from the first showing, because a finger hidden in mid-swipe stands off its place and
      // would shift the next swipe.
      if (!fingerHomeX_) fingerHomeX_ = rt->anchoredPosition().x;
      rt->SetAnchoredPosition({*fingerHomeX_ + kFingerSwipe, rt->anchoredPosition().y});
      // With a home of 200, the finger runs between 340 and 60, turning back at each end until the
      // tween is killed.
      fingerSwipe_ = DOAnchorPosX(rt, *fingerHomeX_ - kFingerSwipe, 0.7f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    }
    // One watcher is enough; a second would lower the flag the first one is waiting to see.
    if (!watching_) StartSequence(FingerWatcher());
  }
}

Task UIManager::FingerWatcher() {
  // The finger stays while something keeps asking for it every frame, and goes one frame
  // after the asking stops.
  watching_ = true;
  // Uses up the asking so far, so the finger lasts beyond the next frame only if that frame asks
  // for it.
  fingerAnimationActive = false;
  while (true) {
    co_await NextFrame();
    if (!fingerAnimationActive) break;
    fingerAnimationActive = false;
  }
  // Only the finger goes; its caption stays until ShowResultsPanel shrinks it.
  SetActive(fingerAnimation, false);
  watching_ = false;
}

// Ends the hint for good: with deactivateFingerTutorial set, later calls to ActivateFingerTutorial
// return at once. A running watcher sees the lowered flag and stops by itself.
void UIManager::KillFingerAnimation() {
  deactivateFingerTutorial = true;
  fingerAnimationActive = false;
  fingerSwipe_.Kill();
  SetActive(fingerAnimation, false);
}

void UIManager::SetTutorialState(bool show) {
  // Repeated calls with the same state are dropped, so the growing does not start over.
  if (tutorialShowing == show) return;
  tutorialShowing = show;
  // An unfinished growth must not go on scaling a hint that has just been hidden or reset to zero.
  tutorialScaleTween_.Kill();
  SetActive(movementTutorial, show);
  if (show && movementTutorial) {
    movementTutorial->SetLocalScale(glm::vec3(0.0f));
    tutorialScaleTween_ = DOScale(movementTutorial.get(), originalTutoScale, 0.3f);
  }
}

// Grows both to fixed scales instead of the ones they had, since HideLevelText may have left them
// at zero.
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

// The first call notes the panel's scale and grows it from zero. Later calls grow it to the noted
// scale, since HideBossLevel leaves the panel at zero and its current scale would say nothing.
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
  // Switched off only once it has shrunk, so the shrinking can be seen.
  DOScale(panel, 0.0f, 0.3f).OnComplete([p = Ref<Node>(panel)] {
    if (p) p->SetActive(false);
  });
}

// Clears away what belongs to play and then splits: a loss is complete here, while a win goes on
// through the chest keys and may reach its panel much later.
void UIManager::ShowResultsPanel(bool win) {
  // A boss's coin loot already leads to the next level: its win results are skipped.
  if (leaving_) return;
  Log::Info(std::string("UIManager.ShowResultsPanel(") + (win ? "win" : "loss") + ")");
  // The results come in real time: a paused level resumes under them, or their own waits and
  // tweens would never run.
  if (screen_ == Screen::Pause) {
    Time::SetTimeScale(OriginalTimeScale());
    ShowPauseMenu(false);
  }
  // Stays for a win until the chest room or the win panel takes over; a loss replaces it below.
  screen_ = Screen::Ending;
  if (Node* caption = fingerTexTutorial.get(); caption && caption->activeSelf()) {
    DOScale(caption, 0.0f, 0.3f).OnComplete([c = Ref<Node>(caption)] { SetActive(c, false); });
  }
  SetActive(pauseButton, false);
  if (Image* fader = backgroundFader.get()) {
    fader->node()->SetActive(true);
    // The fader starts clear and rises over half a second to the opacity it was set up with.
    DOFade(fader, 0.0f, 0.5f).From();
  }
  GameManager* gm = GameManager::get();
  if (gm && gm->joystick) gm->joystick->SetActive(false);
  // The hero's bar belongs to play; the results' header takes its place.
  if (uiHealthBar) uiHealthBar->node()->SetActive(false);
  if (win) {
    CheckForChestKeys();
    SetActive(levelsProgressBar, false);
    if (gm && gm->progressBar) gm->progressBar->HideProgressBar();
  } else {
    screen_ = Screen::Lose;
    SetActive(loseResultsPanel, true);
    if (RectTransform* header = loseHeader.get()) DOAnchorPosY(header, 100.0f, 0.3f).From();
    KillFingerAnimation();
  }
  HideDamagePanel();
}

// Chooses what precedes the win results: with 2 keys they start directly, with 3 the chest room
// opens first and is handed a callback that starts them.
void UIManager::CheckForChestKeys() {
  if (PlayerPrefs::GetInt("CurrentKeys", 0) < 3) {
    StartWinResultsSequence();
    return;
  }
  screen_ = Screen::ChestRoom;
  GameManager* gm = GameManager::get();
  // The room named by GameManager comes first; the shared instance serves when none is named.
  ChestSystemUltimate* room = gm && gm->chestSystem ? gm->chestSystem.get() : ChestSystemUltimate::get();
  if (!room) {
    Log::Warning("(UIManager) no chest room in the scene: the win results come at once");
    // The player must still reach the win panel, which holds the way to the next level.
    StartWinResultsSequence();
    return;
  }
  room->OpenPanel([self = Ref<UIManager>(this)] {
    if (self) self->StartWinResultsSequence();
  });
}

void UIManager::StartWinResultsSequence() {
  if (KeyPanelController* keys = KeyPanelController::get()) keys->SetKeys();
  StartSequence(WinResultsSequence());
}

// Builds the win panel in steps: a pause of one second, the panel with its reward buttons, the
// item progress on a keep-or-lose level, and last the header.
Task UIManager::WinResultsSequence() {
  co_await Wait(1.0f);
  screen_ = Screen::Win;
  SetActive(winResultsPanel, true);
  SetActive(restartButton, false);
  SetActive(hudRestartButton, false);
  SetActive(rewardMultiplierButton, true);
  SetActive(rewardButton, true);
  GameManager* gm = GameManager::get();
  if (KeepOrLooseController* progress = keepOrLooseController.get();
      progress && gm && gm->currentLevel && gm->currentLevel->isKeepLoseLevel) {
    progress->node()->SetActive(true);
    // A completed item takes the place of the coin rewards.
    if (progress->ShowRewardProgress()) {
      SetActive(rewardMultiplierButton, false);
      SetActive(rewardButton, false);
    }
    // Held as a Ref over the frames of the wait, so the loop ends if the controller goes away
    // before its animation completes.
    Ref<KeepOrLooseController> watched(progress);
    while (watched && !watched->increaseAnimationCompleted) co_await NextFrame();
  }
  if (RectTransform* header = winHeader.get()) {
    header->node()->SetActive(true);
    // The header starts at height 1500 and drops to its own place, slightly overshooting it.
    DOAnchorPosY(header, 1500.0f, 0.3f).From().SetEase(Ease::OutBack);
  }
}

void UIManager::ClaimCoins(ICoinsButton* coinsButton) {
  // The win screen and the boss's loot (over the level in play) pay; nothing pays before the
  // hero is sent or on a lost level, and only the first claim counts.
  const bool paying = screen_ == Screen::Win || screen_ == Screen::Play || screen_ == Screen::Ending ||
                      screen_ == Screen::ChestRoom;
  // Leave comes last because it changes the state: a refused claim must not close the way out for
  // the others.
  if (!coinsButton || !paying || !Leave()) return;
  // Every reward button goes off at once: the two buttons cannot both pay.
  for (Component* c : node()->GetComponentsInChildren<Component>(true)) {
    if (auto* button = dynamic_cast<ICoinsButton*>(c)) button->DisableButton();
  }
  StartSequence(ClaimSequence(coinsButton));
}

Task UIManager::ClaimSequence(ICoinsButton* coinsButton) {
  // The amount is read once here, so the log, the effect and the counter all use the same figure.
  const int currency = coinsButton->GetCurrency();
  Log::Info("UIManager claims " + std::to_string(currency) + " coins");
  // Lowered before the effect starts, as its callback raises it; doing this later could wipe out a
  // landing and leave the wait below without an end.
  coinsLanded_ = false;
  GameManager* gm = GameManager::get();
  FxManager* fx = gm && gm->fxManager ? gm->fxManager.get() : nullptr;
  if (fx) {
    fx->ClaimCoins(
        coinsButton,
        [self = Ref<UIManager>(this)] {
          if (self) self->coinsLanded_ = true;
        },
        currency, spawningRadius);
  } else if (CurrencyManager* coins = CurrencyManager::get()) {
    // With no FxManager there is no flight to wait for, so the coins are added directly and count
    // as landed.
    coins->AddCoins(currency);
    coinsLanded_ = true;
  } else {
    Log::Warning("(UIManager) no coin counter in the scene: the reward is not paid");
    // Even an unpaid reward counts as landed, or the player would never leave the level.
    coinsLanded_ = true;
  }
  // The coins take at most maxMoveTime to land; the next level waits a moment after that, and
  // never leaves coins in the air.
  co_await Wait(maxMoveTime + 1.0f);
  while (!coinsLanded_) co_await NextFrame();
  leaving_ = false;  // the claim held the way out for the next level itself
  OnNextGame();
}

// Sets the starting opacity at once and tweens to the other, in real time so that a stopped game
// clock cannot hold the curtain half closed. Start uses it from 1 to 0, and the way to the next
// level from 0 to 1.
Tween UIManager::FadeCurtain(float from, float to, float duration) {
  Image* curtain = loadingScreen.get();
  if (!curtain) return {};
  // A curtain with a group fades with its caption; a plain image fades alone.
  if (auto* group = curtain->node()->GetComponent<CanvasGroup>()) {
    group->SetAlpha(from);
    return DOFade(group, to, duration).SetUpdate(true);
  }
  curtain->SetAlpha(from);
  return DOFade(curtain, to, duration).SetUpdate(true);
}

// The gate for leaving a level: the first caller gets true and the state turns to Leaving; later
// callers get false and must do nothing.
bool UIManager::Leave() {
  if (leaving_) return false;
  leaving_ = true;
  screen_ = Screen::Leaving;
  return true;
}

void UIManager::OnNextGame() {
  if (!Leave()) return;
  GameManager* gm = GameManager::get();
  if (gm && gm->cameraController) gm->cameraController->StopCamera();
  // The hero is saved before the interstitial, not after it, so the save does not depend on the ad
  // coming to an end.
  if (CharacterManager* cm = CharacterManager::get()) cm->SaveCurrentDefender();
  AfterInterstitial([self = Ref<UIManager>(this)] {
    if (self) self->OnNextGameBypassInterstitial();
  });
}

void UIManager::OnNextGameBypassInterstitial() {
  static_cast<void>(Leave());  // also reached straight from the reward screens
  // Leave cannot guard this method, as OnNextGame has already passed it by now; this flag keeps a
  // second call from loading a further level.
  if (advancing_) return;
  advancing_ = true;
  GameManager* gm = GameManager::get();
  if (gm && gm->cameraController) gm->cameraController->StopCamera();
  // Repeated here for callers that did not come through OnNextGame.
  if (CharacterManager* cm = CharacterManager::get()) cm->SaveCurrentDefender();
  // Captures nothing and looks GameManager up when it runs, which may be a whole curtain fade
  // later.
  auto go = [] {
    // An interstitial may have stopped game time; the next level starts at the level's own.
    Time::SetTimeScale(OriginalTimeScale());
    if (GameManager* g = GameManager::get()) g->GoToNextLevel(false);
  };
  Image* curtain = loadingScreen.get();
  if (!curtain) {
    go();
    return;
  }
  curtain->node()->SetActive(true);
  // Real time: the curtain closes even if something stopped the game's clock meanwhile.
  FadeCurtain(0.0f, 1.0f, 0.4f).OnComplete(go);
}

void UIManager::OnRetryGame() {
  // The state is tested first, so a press outside the lose screen does not take the way out.
  if (screen_ != Screen::Lose || !Leave()) return;
  AfterInterstitial([] {
    // The old hero and the clock are dealt with after the interstitial, right before the reload,
    // so an ad that stopped the time cannot leave the new level frozen.
    if (CharacterManager* cm = CharacterManager::get()) cm->DestroyPreviousCharacter();
    Time::SetTimeScale(OriginalTimeScale());
    if (GameManager* gm = GameManager::get()) gm->RestartGame();
  });
}

void UIManager::OnRestartGame() {
  GameManager* gm = GameManager::get();
  // The pause menu's button: a late tap reaching the reloaded level restarts nothing.
  if (!gm || screen_ != Screen::Pause || !Leave()) return;
  // Shown level 12 on layout index 4 gives "OnRestartLevel:Level_12_r4".
  const std::string name =
      "OnRestartLevel:Level_" + std::to_string(gm->currentFakeLevelIndex) + "_r" + std::to_string(gm->currentLevelPrefabIndex);
  GameAnalytics::CustomEvent(name, 0.0f, std::string(GameAnalytics::kOffPrefix) + name);
  // The pause menu is open here, so the time scale is still 0 and would carry over into the
  // restarted level.
  Time::SetTimeScale(gm->originalTimeScale);
  if (CharacterManager* cm = CharacterManager::get()) cm->DestroyPreviousCharacter();
  gm->RestartGame();
}

// Works from any screen as long as nothing else is leaving, and goes without an interstitial or a
// curtain.
void UIManager::OnPreviousGame() {
  GameManager* gm = GameManager::get();
  if (!gm || !Leave()) return;
  Time::SetTimeScale(gm->originalTimeScale);
  gm->GoToPreviousLevel();
}

}  // namespace ib
