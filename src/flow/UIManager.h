#pragma once
// The screen flow around a level: the level start (level number, tap to start, the boss
// banner), the draw zone (shown, moved away so the player can look at the level, brought
// back), the ink gauge, the pause button and its menu, the movement hint near level targets,
// the red edge of low health, and the result screens: a win panel with the reward buttons,
// whose coin claim flies the coins and moves on to the next level, or a lose panel with a retry.
//
// The draw zone opens by sliding up from drawZoneOpenFrom to drawZoneOpenTo (anchored
// positions) with a slight overshoot; when it has opened, onDrawZoneOpened runs (the first
// level's tutorial head appears then) and the zone may be moved away.
//
// Pausing stops game time (time scale 0); the pause button, Escape (a phone's back key) and
// the window losing focus pause, the pause button and Escape resume. Only a level in play
// pauses: from the hero's sending until the level ends. Every way out of the level (next
// level, retry, restart) is taken once, however fast its buttons are tapped, and the next
// scene starts at the time scale the level began with.
//
// The screen showing is named for tools (CurrentScreen, the --dump "screen" member):
// "levelStart" (level number and tap to start), "drawing" (the draw zone, until the hero is
// sent), "play", "pause", "ending" (the level has ended; its results are on their way),
// "chestRoom", "saveMe", "win", "lose", "leaving" (a way out was taken; the next scene loads).

#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"

namespace ib {

class KeepOrLooseController;

class CanvasGroup;
class HealthBarControllerUI;
class ICoinsButton;
class Image;
class RectTransform;
class Text;

class UIManager : public Component {
  IB_COMPONENT(UIManager)
 public:
  UIManager();
  ~UIManager() override;

  enum class Screen { LevelStart, Drawing, Play, Pause, Ending, ChestRoom, SaveMe, Win, Lose, Leaving };

  // Settings.
  bool drawZoneHiddingEnabled = true;
  // The coin claim: how far the coins burst out, and how long they take to fly to the counter.
  float spawningRadius = 40.0f;
  float delayIncrement = 0.02f;
  float minMoveTime = 0.3f;
  float maxMoveTime = 0.8f;
  glm::vec2 originalPosition{0.0f};  // the draw zone's raised anchored position
  glm::vec2 initialPosition{0.0f};   // its lowered anchored position
  bool makeLevelTextDisappear = false;
  glm::vec2 drawZoneOpenFrom{0.0f, 1500.0f};
  glm::vec2 drawZoneOpenTo{0.0f, 0.0f};
  float drawZoneOpenTime = 0.35f;
  float drawZoneMoveTime = 0.3f;

  // Scene references.
  Ref<Text> levelText;
  Ref<Node> levelsProgressBar;
  Ref<Node> bossLevelPanel;
  Ref<Node> drawZoneCanvas;
  // The part of the draw zone that slides (under drawZoneCanvas).
  Ref<RectTransform> drawZone;
  Ref<Node> backTappingPanel;
  Ref<Node> tapToStartButton;
  // The pause button, its two icons, and the menu shown while paused (with its restart button).
  Ref<Node> pauseButton;
  Ref<Node> pauseButtonPauseIcon;
  Ref<Node> pauseButtonPlayIcon;
  Ref<Node> pausePanel;
  Ref<Node> hudRestartButton;
  Ref<Node> tintLimitPanel;
  Ref<Image> tintLimitFill;
  Event<> onDrawZoneOpened;
  // The hero's screen health bar, the red screen edge of low health and the movement hint
  // (an animated finger and its caption).
  Ref<HealthBarControllerUI> uiHealthBar;
  // The red edge: a group of edge strips, faded as one.
  Ref<CanvasGroup> damagePanel;
  Ref<Node> fingerAnimation;
  Ref<Node> fingerTexTutorial;
  Ref<Node> movementTutorial;
  glm::vec3 originalTutoScale{1.0f};
  // The dark backdrop of the results and the full-screen curtain between levels.
  Ref<Image> backgroundFader;
  Ref<Image> loadingScreen;
  // The result screens.
  Ref<Node> winResultsPanel;
  Ref<RectTransform> winHeader;
  Ref<Node> restartButton;
  Ref<Node> loseResultsPanel;
  Ref<RectTransform> loseHeader;
  Ref<Node> rewardMultiplierButton;
  Ref<Node> rewardButton;
  // Item progress on the win results of the levels that ask for it.
  Ref<KeepOrLooseController> keepOrLooseController;
  Ref<Node> saveMePopUp;

  // State.
  bool tapOutToogle = false;
  bool panelToogledOut = false;
  bool blockMoveUpAnimation = false;
  bool initialSetupComplete = false;
  bool bossLevelShowed = false;
  glm::vec3 bossLevelPanelFinalScale{1.0f};
  bool tappedToStart = false;
  bool fingerAnimationActive = false;
  bool deactivateFingerTutorial = false;
  bool tutorialShowing = false;

  void Fields(FieldVisitor& v) override;
  // The level start: the level controller has loaded the level; show its number.
  void Start() override;
  // Escape pauses and resumes.
  void Update() override;
  // The window lost focus (or the phone sent the game away): a level in play pauses.
  void OnApplicationPause(bool paused) override;

  // The player tapped the screen: the draw zone comes up and the drawing begins.
  void OnTapToStart();
  // Shows the draw zone (which starts the drawing phases) or hides it.
  void ShowDrawZone(bool show);
  // A tap outside the draw zone moves it away, or back when it is away.
  void OnTapOutOfDrawZone();
  // A tap on the moved-away draw zone brings it back.
  void OnTapInDrawZone();
  void MoveDownDrawZone();
  void MoveUpDrawZone();
  // The ink gauge shows current of max.
  void SetTintFill(float current, float max);
  void ResetTintFill();
  // Manual rigging began: the draw zone stays where it is from now on.
  void OnRiggingPhase();
  // The body is drawn: the tap-outside area goes.
  void OnCharacterDrawn();
  // The hero was sent into the level: the pause button shows.
  void OnSendCharacter();
  void ShowLevelText();
  // Shrinks the level text away after a delay (seconds).
  void HideLevelText(float delay);
  // Shows the boss banner of a boss level.
  void ShowBossLevel();
  void HideBossLevel();
  // Pauses a level in play, or resumes a paused one (the pause button and Escape).
  void PauseGame();
  bool paused() const { return screen_ == Screen::Pause; }
  // The red edge of low health fades in or out.
  void ShowDamagePanel();
  void HideDamagePanel();
  // Offers to save the dead hero with a rewarded video.
  void ShowSaveMePopup();
  // The save-me video was seen: the hero comes back.
  void OnSuccessfulSaveMeVideo();
  // The skip video was seen: the level counts as passed.
  void OnSuccessfulSkipVideo();
  // Shows the movement hint, unless it went for the rest of the level.
  void ActivateFingerTutorial();
  // The movement hint goes for the rest of the level.
  void KillFingerAnimation();
  // Shows or hides the movement tutorial.
  void SetTutorialState(bool show);
  // Shows the results for the outcome (half a second after the level ended).
  void ShowResultsPanel(bool win);
  // The player took a reward (the win screen's, the boss's loot): every coins button goes off,
  // the coins fly to the counter, and then the next level comes. Only the first claim counts.
  void ClaimCoins(ICoinsButton* coinsButton);
  // Keeps the hero and goes on to the next level, after an interstitial when one is due.
  void OnNextGame();
  // Goes on to the next level (the interstitial, if any, is over).
  void OnNextGameBypassInterstitial();
  // The lose panel's retry: the same level again, after an interstitial when one is due.
  void OnRetryGame();
  // The pause menu's restart: the same level again, at once.
  void OnRestartGame();
  // Goes back one level.
  void OnPreviousGame();

  Screen screen() const { return screen_; }
  // The name of the screen showing (see the top of this file).
  std::string CurrentScreen() const;
  static const char* ScreenName(Screen screen);

 private:
  Tween MoveDrawZoneY(float y, float duration);
  Task HideLevelTextLater(float delay);
  Task WinResultsSequence();
  Task ClaimSequence(ICoinsButton* coinsButton);
  Task FingerWatcher();
  void CheckForChestKeys();
  void StartWinResultsSequence();
  void ShowPauseMenu(bool show);
  // Fades the curtain between levels (by real time).
  Tween FadeCurtain(float from, float to, float duration);
  // Claims the one way out of this level; false when one was taken already.
  bool Leave();
  Tween zoneTween_;
  Tween tutorialScaleTween_;
  Tween fingerSwipe_;
  std::optional<float> fingerHomeX_;
  bool opened_ = false;
  bool watching_ = false;
  bool leaving_ = false;
  bool advancing_ = false;
  bool coinsLanded_ = false;
  Screen screen_ = Screen::LevelStart;
};

}  // namespace ib
