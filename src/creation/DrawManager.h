#pragma once
// The drawing controller. It leads the player through the drawing phases (the body, then, in
// manual rigging mode, the markers, then in levels that ask for it the weapon, then play),
// shows each phase's buttons and panels, keeps the brush, offers the hero kept from the last
// level, times the phases for analytics, and hands the hero to the deployment controller.
//
// Its other half turns the finger on the draw zone into strokes: a touch that goes down on the
// card once the zone has opened starts a thin line drawLineDistance in front of the camera,
// points are added as the finger moves (each costs its length times inkPerNode of ink), and
// the stroke ends when that finger lifts, leaves the zone or the ink runs out (other fingers on
// the zone do not end it). A body stroke becomes a body part (CharacterMaker), a weapon stroke
// goes to the weapon builder. For the weapon the body is moved aside on the card, shrunk
// while it lasts when it would not fit there.
//
// Buttons are guarded by the phase they belong to: a second press of rig or play, or a press
// of a button whose phase is over, does nothing, so a hero is never rigged or sent twice.
// On shown level 3 a level that asks for a weapon is not played without one.

#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"
#include "platform/render/UiDrawList.h"
#include "platform/tween/Tween.h"

namespace ib {

class Camera;
class CharacterMaker;
struct Touch;
class DrawZoneUIController;
class Image;
class LineRenderer;
class Material;
class RiggingManager;
class WeaponMaker;

class DrawManager : public Component {
  IB_COMPONENT(DrawManager)
  IB_SINGLETON(DrawManager)
 public:
  DrawManager();
  ~DrawManager() override;

  // Survive scene reloads: once FREE, automatic rigging stays on for the run.
  static inline DrawMode currentDrawMode = DrawMode::RIGGING;
  // Keep the rigging colours on the parts; a developer switch, kept across level loads.
  static inline bool keepRigColor = false;
  // True after a lost level (the next level starts with a fresh body).
  static inline bool lostLastGame = false;
  // Remembers how the level ended, for the next level's drawing phases.
  static void SetLostLastGame(bool lost) { lostLastGame = lost; }
  // The width and scale of the body tubes the settings start from.
  static constexpr float kTubeWidth = 0.3f;
  static constexpr float kDrawScale = 20.0f;

  // Settings.
  float inkLimit = 200.0f;
  float weaponInkLimit = 10.0f;
  float inkPerNode = 2.0f;
  float strokeWidth = 0.03f;
  float drawLineDistance = 2.2f;
  float vibrationInterval = 0.05f;
  float weaponDrawOffset = 1.0f;
  float tubeWidth = kTubeWidth;
  float drawScale = kDrawScale;
  float drawPanelSizeOnWeapon = 950.0f;

  // Scene references.
  std::string characterMaterial = "Fighter";  // the default brush, by material name
  Ref<Node> bodyMakingContainer;
  Ref<Node> modelContainer;
  TemplateRef linePrefab;
  std::string lineMaterial = "Line";
  Ref<Node> previewCam;
  Ref<Image> dotLineImage;
  SpriteShape straightLineSprite = SpriteShape::RoundedRect;
  // What draws the outline: its dots in the body phase, a straight line from the weapon on.
  Ref<Node> dottedOutline, straightOutline;
  Ref<Node> goToRiggingButton, goToDrawWeaponButton, keepMonsterButton, createAndStartPlayingButton, eraseButton;
  Ref<Node> joystickInputPanel, colorsPalette, colorSelectionOutline, riggingPanel, instructionsPanel;
  Ref<Node> weaponDrawPanel, premadeWeaponsPanel, maskPanel, topMask;
  Ref<Image> drawPanel, vitruvianMan;
  glm::vec4 drawPanelColorOnWeaponDraw{0.93f, 0.97f, 1.0f, 1.0f};
  TemplateRef markerPrefab;
  Ref<Node> markersCanvas;
  Ref<DrawZoneUIController> drawZoneUIController;
  Ref<CharacterMaker> characterMaker;
  Ref<RiggingManager> riggingManager;
  Ref<WeaponMaker> weaponMaker;

  // Phase state.
  Ref<Camera> cam;
  GamePhase currentGamePhase = GamePhase::DRAW_CHARACTER;
  GamePhase lastPhase = GamePhase::DRAW_CHARACTER;
  // Times the phase being measured; absent until the first phase is set up.
  std::optional<Stopwatch> chrono;
  bool analyticsSent = false;
  bool isSomethingDrawn = false;
  bool riggingPhase = false;
  bool reusingPreviousCharacter = false;
  bool forceWeaponDrawing = false;
  bool blockDrawing = false;
  bool keepButtonActivated = false;
  glm::vec4 currentSelectedColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::shared_ptr<Material> currentSelectedMaterial;
  Ref<Node> lastSelectedObject;
  float canvasDrawingZIncrement = 0.0f;
  bool currentlyToogling = false;
  bool currentActivate = true;

  // Stroke state.
  float distanceOffsetForWeaponPhase = 0.0f;
  float usedInk = 0.0f;
  float currentInkBlock = 0.0f;
  float currentVibrationTimer = 0.0f;
  Ref<Node> brushDrawingClone;
  Ref<LineRenderer> lineRenderer;
  int vertexCount = 0;
  glm::vec3 initdrawPos{0.0f}, lastdrawPos{0.0f}, drawPos{0.0f};
  bool startDraw = false;
  bool endDraw = false;
  bool isDrawing = false;
  bool isInsideMargins = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  // Reads the finger and grows the stroke.
  void Update() override;
  // Going to the background or coming back drops the stroke in progress.
  void OnApplicationPause(bool paused) override;

  // The draw zone was shown: the drawing phases begin.
  void SetUpDrawZone();
  // Runs after every change of phase: times the phase left, then shows and sets up the new one.
  void SetupNextPhase();
  // The draw zone moves away (strokes are ignored, the drawing hidden) or comes back.
  void BlockDrawPanel();
  void UnblockDrawPanel();
  // Shows or hides the drawing: the weapon, every body part and the hero being built.
  void ToogleDrawingElements(bool activate);

  // Buttons of the draw zone.
  void OnRigButtonPress();
  void OnDrawWeaponButtonPress();
  void CreateCharacter();
  void OnKeepMonsterButtonPress();
  void OnEraseButtonPress();
  // A premade weapon was chosen.
  void OnWeaponButtonPressed(const TemplateRef& weapon);
  // A colour button with its own paint colour was chosen (button: its node).
  void SetBrushColor(const std::shared_ptr<Material>& material, const glm::vec4& color, Node* button);
  // A colour button whose image colour is the colour was chosen.
  void SetBrushColor_2(const std::shared_ptr<Material>& material, Node* button);
  // A rigging panel button: a marker for this role under the markers canvas.
  void CreateDragMarker(BodyPart part);

  bool GameIsOnDrawPhase() const { return currentGamePhase == GamePhase::DRAW_CHARACTER; }
  bool GameIsOnDrawWeaponPhase() const { return currentGamePhase == GamePhase::DRAW_WEAPON; }
  // Puts the preview camera before a hero (the kept one) and shows it.
  void SetupPreviewCam(Node* target, float yOffset, bool activateBackgroundElements);

  // The finger is over the draw zone (pointer enter and exit of the zone); only the drawing
  // finger's own enter and exit count while a stroke is drawn.
  void SetIsInsideMargins(bool inside);
  // The ink of the current phase: the gauge full again and nothing used.
  void ResetInk();
  // Shows the ink left on the gauge.
  void RefreshInkGauge();
  // Gives back the ink of a stroke that was undone.
  void GiveBackInk(float ink);
  // The ink the current phase allows.
  float InkLimit() const;
  // Where the finger is on the drawing (world).
  glm::vec3 GetCurrentDrawPos() const;
  // Drops the stroke in progress without building anything.
  void ResetDrawing();

 private:
  int drawingFinger_ = 0;  // the finger of the stroke in progress
  Ref<Node> shrunkHero_;   // the hero shrunk for the weapon phase, and its own scale
  glm::vec3 heroScaleBeforeWeapon_{1.0f};
  // True when the finger is over the card (or the weapon panel on it); otherwise when the UI
  // does not know the finger.
  bool FingerOverZone(int fingerId, bool otherwise) const;
  // A touch that went down this frame may start a stroke: the zone has opened and the touch
  // went down on the card.
  bool CanBeginStroke(const Touch& touch) const;
  void SetupPhaseUI();
  void SetUpDrawCharacter();
  void SetUpRigging();
  void SetUpDrawWeapon();
  void SetupWeaponDrawing();
  // How the drawn body, moved by move (world), is made to show inside the card's outline and
  // below the instruction banner: shrunk about its middle if it is too large, then shifted.
  struct BodyFit {
    glm::vec3 shift{0.0f};
    float scale = 1.0f;
    glm::vec3 pivot{0.0f};  // the world point it is shrunk about, once moved
  };
  BodyFit FitOnCard(const glm::vec3& move) const;
  // Shrinks the hero being built (and the drawing on it) about a point of the model container.
  void ShrinkBodyForWeapon(const glm::vec3& pivotLocal, float scale);
  void RestoreBodyScale();
  Task DelayedWeaponBodyAdjustment();
  void SetPreviousMonsterToDrawWeapon();
  void ApplyManualRigging();
  void SendStartEvents();
  void OnStartDrawing();
  void OnDrawing();
  void OnFinishDrawing();
  void CutStroke();
  void MakeLineIntoBodyPart();
  void MakeLineIntoWeapon();
  void SelectThroughButton(const std::shared_ptr<Material>& material, Node* button);
  void MoveSelectionOutline(Node* to);
  bool LevelDrawsWeapon() const;
  bool LevelDrawsCharacter() const;
  int ShownLevel() const;
  std::string LevelEventName() const;
};

}  // namespace ib
