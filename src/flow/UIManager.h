#pragma once
// The screen flow around a level: the level start (level number, tap to start), the draw
// zone (shown, moved away so the player can look at the level, brought back), the ink gauge,
// and the hooks the drawing phases and the hero's sending call. When the level ends, a plain
// result card (ResultCard) offers the next level or a retry.
//
// The draw zone opens by sliding up from drawZoneOpenFrom to drawZoneOpenTo (anchored
// positions) with a slight overshoot; when it has opened, onDrawZoneOpened runs (the first
// level's tutorial head appears then) and the zone may be moved away.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/Tween.h"

namespace ib {

class CanvasGroup;
class HealthBarControllerUI;
class Image;
class RectTransform;
class ResultCard;
class Text;

class UIManager : public Component {
  IB_COMPONENT(UIManager)
 public:
  UIManager();
  ~UIManager() override;

  // Settings.
  bool drawZoneHiddingEnabled = true;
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
  Ref<Node> pauseButton;
  Ref<Node> tintLimitPanel;
  Ref<Image> tintLimitFill;
  Event<> onDrawZoneOpened;
  // The hero's screen health bar, the red screen edge of low health and the movement hint.
  Ref<HealthBarControllerUI> uiHealthBar;
  // The red edge: a group of edge strips, faded as one.
  Ref<CanvasGroup> damagePanel;
  Ref<Node> fingerAnimation;
  // The card shown when the level ends.
  Ref<ResultCard> resultCard;

  // State.
  bool tapOutToogle = false;
  bool panelToogledOut = false;
  bool blockMoveUpAnimation = false;
  bool initialSetupComplete = false;
  bool bossLevelShowed = false;
  glm::vec3 bossLevelPanelFinalScale{1.0f};
  bool tappedToStart = false;
  bool deactivateFingerTutorial = false;

  void Fields(FieldVisitor& v) override;
  // The level start: the level controller has loaded the level; show its number.
  void Start() override;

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
  // The hero was sent into the level.
  void OnSendCharacter();
  void ShowLevelText();
  // Shrinks the level text away after a delay (seconds).
  void HideLevelText(float delay);
  // Shows the boss banner of a boss level.
  void ShowBossLevel();
  void HideBossLevel();
  // The red edge of low health fades in or out.
  void ShowDamagePanel();
  void HideDamagePanel();
  // Offers to save the dead hero with a rewarded video.
  void ShowSaveMePopup();
  // Shows the movement hint, unless it went for the rest of the level.
  void ActivateFingerTutorial();
  // The movement hint goes for the rest of the level.
  void KillFingerAnimation();
  // Shows the result card for the outcome (half a second after the level ended).
  void ShowResultsPanel(bool win);

 private:
  Tween MoveDrawZoneY(float y, float duration);
  Task HideLevelTextLater(float delay);
  Tween zoneTween_;
  bool opened_ = false;
};

}  // namespace ib
