/*
 * Runs the creation of a hero as a sequence of phases: drawing the body, rigging, drawing a weapon
 * if the level asks for one, then play. Button handlers set currentGamePhase and call
 * SetupNextPhase, which times the phase just left and prepares the new one. Within the drawing
 * phases Update turns the first touch into a stroke that grows in OnDrawing, is charged to
 * usedInk, and goes to characterMaker or weaponMaker when it ends. ResetDrawing is the other way
 * out: it drops the stroke and refunds its ink.
 */
#include "creation/DrawManager.h"

#include "persistence/AutoLocalizedText.h"
#include "persistence/TextKeys.h"
#include <algorithm>
#include <cmath>

#include "combat/CharacterManager.h"
#include "combat/HealthBarController.h"
#include "combat/StickmanDefender.h"
#include "creation/CharacterMaker.h"
#include "creation/DrawZoneUIController.h"
#include "creation/IColorButton.h"
#include "creation/MonsterBodyPart.h"
#include "creation/PreviewCamController.h"
#include "creation/RiggingManager.h"
#include "creation/WeaponMaker.h"
#include "flow/GameAnalytics.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "persistence/DbManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/media/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/TubeMesh.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/audio/Audio.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(DrawManager);

IB_AT_STARTUP(RegisterDrawManagerCalls) {
  RegisterMethod<DrawManager>("SetUpDrawZone", &DrawManager::SetUpDrawZone);
  RegisterMethod<DrawManager>("BlockDrawPanel", &DrawManager::BlockDrawPanel);
  RegisterMethod<DrawManager>("UnblockDrawPanel", &DrawManager::UnblockDrawPanel);
  RegisterMethod<DrawManager>("OnRigButtonPress", &DrawManager::OnRigButtonPress);
  RegisterMethod<DrawManager>("OnDrawWeaponButtonPress", &DrawManager::OnDrawWeaponButtonPress);
  RegisterMethod<DrawManager>("CreateCharacter", &DrawManager::CreateCharacter);
  RegisterMethod<DrawManager>("OnKeepMonsterButtonPress", &DrawManager::OnKeepMonsterButtonPress);
  RegisterMethod<DrawManager>("OnEraseButtonPress", &DrawManager::OnEraseButtonPress);
  RegisterMethod<DrawManager, bool>("SetIsInsideMargins", &DrawManager::SetIsInsideMargins);
  ComponentRegistry::RegisterMethod("DrawManager", "CreateDragMarker", [](Component* c, const std::string& arg) {
    int value = 0;
    if (!ParseEnum(EnumNames(BodyPart{}), arg, value)) {
      Log::Warning("(DrawManager) CreateDragMarker: no body part named \"" + arg + "\"");
      return;
    }
    static_cast<DrawManager*>(c)->CreateDragMarker(static_cast<BodyPart>(value));
  });
  // The ready-made weapon buttons name their weapon's template.
  ComponentRegistry::RegisterMethod("DrawManager", "OnWeaponButtonPressed", [](Component* c, const std::string& arg) {
    static_cast<DrawManager*>(c)->OnWeaponButtonPressed(TemplateRef{arg});
  });
}

namespace {

// How much nearer to the camera strokes move after a colour change, so that a later colour lies in
// front of an earlier one. Three changes bring them 0.045 closer.
constexpr float kColorDepthStep = 0.015f;
// Finger moves shorter than this, in world units, add no point to the stroke.
constexpr float kMinPointDistance = 0.0025f;

void SetActive(const Ref<Node>& n, bool on) {
  if (n) n->SetActive(on);
}

bool IsActive(const Ref<Node>& n) { return n && n->activeSelf(); }

UIManager* Ui() {
  GameManager* gm = GameManager::get();
  return gm ? gm->uIManager.get() : nullptr;
}

IColorButton* ColorButtonOn(Node* n) { return n ? n->GetComponent<IColorButton>() : nullptr; }

}  // namespace

DrawManager::DrawManager() = default;
DrawManager::~DrawManager() = default;

void DrawManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("inkLimit", inkLimit);
  v.Field("weaponInkLimit", weaponInkLimit);
  v.Field("inkPerNode", inkPerNode);
  v.Field("strokeWidth", strokeWidth);
  v.Field("drawLineDistance", drawLineDistance);
  v.Field("vibrationInterval", vibrationInterval);
  v.Field("weaponDrawOffset", weaponDrawOffset);
  v.Field("tubeWidth", tubeWidth);
  v.Field("drawScale", drawScale);
  v.Field("drawPanelSizeOnWeapon", drawPanelSizeOnWeapon);
  v.Field("characterMaterial", characterMaterial);
  v.Field("bodyMakingContainer", bodyMakingContainer);
  v.Field("modelContainer", modelContainer);
  v.Field("linePrefab", linePrefab);
  v.Field("lineMaterial", lineMaterial);
  v.Field("previewCam", previewCam);
  v.Field("dotLineImage", dotLineImage);
  v.Field("straightLineSprite", straightLineSprite);
  v.Field("dottedOutline", dottedOutline);
  v.Field("straightOutline", straightOutline);
  v.Field("goToRiggingButton", goToRiggingButton);
  v.Field("goToDrawWeaponButton", goToDrawWeaponButton);
  v.Field("keepMonsterButton", keepMonsterButton);
  v.Field("createAndStartPlayingButton", createAndStartPlayingButton);
  v.Field("eraseButton", eraseButton);
  v.Field("joystickInputPanel", joystickInputPanel);
  v.Field("colorsPalette", colorsPalette);
  v.Field("colorSelectionOutline", colorSelectionOutline);
  v.Field("riggingPanel", riggingPanel);
  v.Field("instructionsPanel", instructionsPanel);
  v.Field("weaponDrawPanel", weaponDrawPanel);
  v.Field("premadeWeaponsPanel", premadeWeaponsPanel);
  v.Field("maskPanel", maskPanel);
  v.Field("topMask", topMask);
  v.Field("drawPanel", drawPanel);
  v.Field("vitruvianMan", vitruvianMan);
  v.Field("drawPanelColorOnWeaponDraw", drawPanelColorOnWeaponDraw);
  v.Field("markerPrefab", markerPrefab);
  v.Field("markersCanvas", markersCanvas);
  v.Field("drawZoneUIController", drawZoneUIController);
  v.Field("characterMaker", characterMaker);
  v.Field("riggingManager", riggingManager);
  v.Field("weaponMaker", weaponMaker);
}

void DrawManager::Awake() {
  if (DbManager* db = DbManager::get()) {
    // In FREE mode SetupNextPhase rigs the body by itself and the player never stops at the marker
    // screen.
    if (db->CheckRemoteSetting("Autorig_Enabled", "Yes")) currentDrawMode = DrawMode::FREE;
  }
}

void DrawManager::Start() {
  GameManager* gm = GameManager::get();
  Node* camNode = gm ? gm->mainCamera.get() : nullptr;
  cam = camNode ? camNode->GetComponent<Camera>() : nullptr;
  if (!cam) cam = Camera::Main();
  currentSelectedColor = {0.0f, 0.0f, 0.0f, 1.0f};
  currentSelectedMaterial = MaterialLibrary::Get(characterMaterial);
  // previousDefender is static, so it can be read here without a CharacterManager instance.
  reusingPreviousCharacter = static_cast<bool>(CharacterManager::previousDefender);
}

// ---- Levels and analytics ----

int DrawManager::ShownLevel() const {
  GameManager* gm = GameManager::get();
  return gm ? gm->currentFakeLevelIndex : GameManager::kFirstShownLevel;
}

std::string DrawManager::LevelEventName() const {
  GameManager* gm = GameManager::get();
  return gm ? gm->LevelEventName() : GameAnalytics::LevelEventName(GameManager::kFirstShownLevel, 0);
}

bool DrawManager::LevelDrawsWeapon() const {
  GameManager* gm = GameManager::get();
  // Without a level the answer is no here and yes in LevelDrawsCharacter, so the default course is
  // to draw a body and no weapon.
  return gm && gm->currentLevel && gm->currentLevel->drawWeapon;
}

bool DrawManager::LevelDrawsCharacter() const {
  GameManager* gm = GameManager::get();
  return !gm || !gm->currentLevel || gm->currentLevel->drawCharacter;
}

void DrawManager::SendStartEvents() {
  GameManager* gm = GameManager::get();
  const int slot = gm ? gm->currentLevelPrefabIndex : 0;
  const std::string name = LevelEventName();
  // The unique start is sent only when the slot differs from the one stored last; starting the
  // same slot again sends just the ordinary level start. The -1 stands for nothing stored yet.
  if (slot != PlayerPrefs::GetInt("LastLevel", -1)) {
    GameAnalytics::CustomEvent("UniqueStart_" + name, 0.0f, "<b>GA</b> UniqueStart_" + name);
    PlayerPrefs::SetInt("LastLevel", slot);
  }
  GameAnalytics::LevelStarted(name);
}

// ---- Phases ----

void DrawManager::ResetInk() {
  if (UIManager* ui = Ui()) ui->ResetTintFill();
  usedInk = 0.0f;
}

void DrawManager::GiveBackInk(float ink) {
  // Called by CharacterMaker's Undo with the ink of the removed part. If 7 is used and the part
  // took 2, the gauge is redrawn for 5.
  usedInk -= ink;
  RefreshInkGauge();
}

float DrawManager::InkLimit() const { return GameIsOnDrawPhase() ? inkLimit : weaponInkLimit; }

void DrawManager::RefreshInkGauge() {
  // The gauge shows what is left, not what is used: with a limit of 10 and 4 used it gets 6 out of
  // 10. The limit follows the phase, so the phase has to be set before the gauge is refreshed.
  if (UIManager* ui = Ui()) ui->SetTintFill(InkLimit() - usedInk, InkLimit());
}

void DrawManager::SetUpDrawZone() {
  ResetInk();
  if (drawZoneUIController) drawZoneUIController->SetupTutorialUI();
  // The body phase is skipped only if all four conditions hold: the last game was not lost, the
  // level draws no character, it does draw a weapon, and there is a kept hero to hold it.
  if (lostLastGame || LevelDrawsCharacter() || !LevelDrawsWeapon() || !CharacterManager::previousDefender) {
    currentGamePhase = GamePhase::DRAW_CHARACTER;
  } else {
    currentGamePhase = GamePhase::DRAW_WEAPON;
    lastPhase = GamePhase::DRAW_WEAPON;
    // Has to come before SetupNextPhase, because it sets forceWeaponDrawing, which
    // SetupWeaponDrawing reads to choose how the body is moved.
    SetPreviousMonsterToDrawWeapon();
  }
  SetupNextPhase();
}

void DrawManager::SetupNextPhase() {
  if (chrono) {
    // The elapsed time belongs to lastPhase, the phase being left. On the first call there is no
    // timer yet, so nothing is reported and one is only created.
    chrono->Stop();
    const double spent = chrono->Elapsed();
    if (GameAnalytics::PhaseTime(lastPhase, spent, ShownLevel(), LevelEventName())) {
      Log::Info("Spent time on phase " + GameAnalytics::PhaseWord(lastPhase) + ": " + GameAnalytics::FormatNumber(spent));
    }
  } else {
    chrono.emplace();
  }
  lastPhase = currentGamePhase;
  // The body is timed from its first stroke instead.
  if (currentGamePhase != GamePhase::DRAW_CHARACTER) chrono->Restart();

  // Automatic rigging takes no screen of its own. Both calls below move currentGamePhase on and
  // enter SetupNextPhase again, so the return is needed: without it this outer call would set up
  // the screen a second time.
  if (currentDrawMode == DrawMode::FREE && currentGamePhase == GamePhase::RIGGING) {
    if (riggingManager) riggingManager->DoAutoRigging(characterMaker.get());
    if (LevelDrawsWeapon()) {
      OnDrawWeaponButtonPress();
    } else {
      CreateCharacter();
    }
    return;
  }

  // Runs before the phase's own setup, since it hides the play, keep and erase buttons and the
  // setup methods then show the ones they need.
  SetupPhaseUI();
  switch (currentGamePhase) {
    case GamePhase::DRAW_CHARACTER: SetUpDrawCharacter(); break;
    case GamePhase::DRAW_WEAPON: SetUpDrawWeapon(); break;
    case GamePhase::RIGGING: SetUpRigging(); break;
    case GamePhase::PLAYING:
      if (riggingManager) riggingManager->HideRiggingTutorial();
      break;
  }
}

void DrawManager::SetupPhaseUI() {
  const GamePhase p = currentGamePhase;
  const bool drawing = p == GamePhase::DRAW_CHARACTER || p == GamePhase::DRAW_WEAPON;
  // goToDrawWeaponButton is not handled here; SetUpRigging and SetUpDrawWeapon switch it.
  SetActive(goToRiggingButton, p == GamePhase::DRAW_CHARACTER);
  SetActive(colorsPalette, drawing);
  SetActive(instructionsPanel, drawing);
  SetActive(riggingPanel, p == GamePhase::RIGGING);
  SetActive(weaponDrawPanel, p == GamePhase::DRAW_WEAPON);
  SetActive(maskPanel, p == GamePhase::DRAW_WEAPON);
  SetActive(createAndStartPlayingButton, false);
  SetActive(keepMonsterButton, false);
  SetActive(eraseButton, false);
}

void DrawManager::SetUpDrawCharacter() {
  StickmanDefender* kept = CharacterManager::previousDefender.get();
  // Keeping the earlier hero is offered only if there is one and this level would otherwise have
  // the player draw a new body.
  if (kept && LevelDrawsCharacter()) {
    SetupPreviewCam(kept->node(), 0.06f, false);
    SetActive(keepMonsterButton, true);
  }
  SetActive(eraseButton, true);
}

void DrawManager::SetUpRigging() {
  // The two buttons exclude each other: rigging leads straight to play, or to the weapon phase
  // when the level has one.
  SetActive(createAndStartPlayingButton, !LevelDrawsWeapon());
  SetActive(goToDrawWeaponButton, LevelDrawsWeapon());
}

void DrawManager::SetUpDrawWeapon() {
  if (riggingManager) riggingManager->HideRiggingTutorial();
  SetActive(createAndStartPlayingButton, true);
  SetActive(goToDrawWeaponButton, false);
  if (dotLineImage) dotLineImage->SetSprite(straightLineSprite);
  // The outline is drawn by its children: the dots give way to the straight line.
  SetActive(dottedOutline, false);
  SetActive(straightOutline, true);
  if (instructionsPanel) {
    if (Text* t = instructionsPanel->GetComponentInChildren<Text>(true)) AutoLocalizedText::Show(t, textkeys::DRAW_YOUR_WEAPON, {}, "Draw Your Weapon");
  }
  DbManager* db = DbManager::get();
  // From this level on, 6 unless the remote setting says otherwise, the ready-made weapons are
  // shown and the card is made lower to leave them room. Below it only the top mask is removed.
  const int premadeFrom = db ? db->GetIntRemoteSetting("Premade_Weapons_Start_Level", 6) : 6;
  if (ShownLevel() < premadeFrom) {
    SetActive(topMask, false);
  } else {
    SetActive(premadeWeaponsPanel, true);
    if (drawPanel) {
      if (auto* rt = drawPanel->rectTransform()) rt->SetSize({rt->size().x, drawPanelSizeOnWeapon});
    }
    // The palette is a strip under the card: it keeps its height when the card shrinks.
  }
  SetActive(eraseButton, true);
  // The phase is already DRAW_WEAPON, so the gauge starts full against weaponInkLimit and the
  // body's ink no longer counts.
  ResetInk();
  // The gauge comes back (manual rigging hid it) to show the weapon's ink.
  if (UIManager* ui = Ui(); ui && ui->tintLimitPanel) ui->tintLimitPanel->SetActive(true);
  SetupWeaponDrawing();
  // The card itself stops taking the pointer from here on. FingerOverZone also accepts
  // weaponDrawPanel, so strokes can still begin there.
  if (drawPanel) drawPanel->raycastTarget = false;
}

void DrawManager::SetupWeaponDrawing() {
  Node* placeholder = drawZoneUIController ? drawZoneUIController->weaponBodyPositionPlaceholder.get() : nullptr;
  const glm::vec3 target = drawZoneUIController ? drawZoneUIController->WorldPointOf(placeholder) : glm::vec3(0.0f);
  // A kept hero has no drawn parts to measure, so it is placed by its collider in the delayed
  // task. A freshly drawn body is measured part by part and slid aside at once.
  if (forceWeaponDrawing) {
    StartSequence(DelayedWeaponBodyAdjustment());
  } else if (Node* mc = modelContainer.get(); mc && placeholder && characterMaker) {
    const BoundingBox body = characterMaker->CurrentBodyBounds();
    // The container moves, but it is the body's centre that must arrive, so the gap between them
    // is carried along. With the container at x 1.0 and the body at 1.5 the gap is -0.5; to bring
    // the body to 3.0 the container goes to 2.5.
    const glm::vec3 d = mc->Position() - body.center;
    const glm::vec3 aside = target - 0.1f * mc->Forward() + 0.1f * mc->Up();
    // Measured as if the move had already happened, so the slide and the shrink can start
    // together.
    const BodyFit fit = FitOnCard(aside - body.center);
    Ref<CharacterMaker> maker = characterMaker;
    DOMove(mc, aside + fit.shift + d, 0.25f).OnComplete([maker, at = target + fit.shift] {
      if (maker) maker->DisplaceCharacterBounds(at);
    });
    // The pivot is given where the body will be, while the container has not moved yet.
    // Subtracting the move brings it back to the present position, and in the container's space it
    // then stays valid throughout the slide.
    if (fit.scale < 1.0f) ShrinkBodyForWeapon(mc->InverseTransformPoint(fit.pivot - (aside - body.center)), fit.scale);
  }
  if (drawPanel) drawPanel->SetColor(drawPanelColorOnWeaponDraw);
  if (vitruvianMan) vitruvianMan->node()->SetActive(false);
}

// Finds out how a body moved by the given amount must shrink and shift to stay inside the card. It
// projects the parts to the screen, compares their joint rectangle with the free area, and
// converts the correction back to world units. Nothing is moved here; without a camera, frame or
// parts the untouched default fit is returned.
DrawManager::BodyFit DrawManager::FitOnCard(const glm::vec3& move) const {
  BodyFit fit;
  // Inside the outline the player sees, else the card itself.
  RectTransform* frame = nullptr;
  // The straight outline is tried first, and an outline counts only while it is visible in the
  // hierarchy.
  for (const Ref<Node>& outline : {straightOutline, dottedOutline}) {
    if (!frame && outline && outline->activeInHierarchy()) frame = outline->GetComponent<RectTransform>();
  }
  if (!frame && drawPanel) frame = drawPanel->rectTransform();
  if (!cam || !frame || !characterMaker) return fit;
  UiRect area = frame->ScreenRect();
  // The instruction banner hangs over the card's top edge: nothing goes under it.
  if (IsActive(instructionsPanel)) {
    if (auto* banner = instructionsPanel->GetComponent<RectTransform>()) {
      // Screen y grows downward here, so the banner's max.y is its lower edge. For a card from 100
      // to 900, a banner ending at 160 moves the top to 160, and one ending at 50 leaves it at
      // 100; the clamp keeps the area from turning inside out.
      const float below = std::min(std::max(area.min.y, banner->ScreenRect().max().y), area.max().y);
      area = UiRect::FromMinMax({area.min.x, below}, area.max());
    }
  }
  // Room for the idle sway of the skeleton the drawing now hangs on.
  const glm::vec2 sway(0.015f * area.size.x);
  // The margin is 1.5 percent of the width on all four sides, so an area 1000 pixels wide loses 15
  // at each edge.
  area = UiRect::FromMinMax(area.min + sway, area.max() - sway);
  // The drawing on the screen once moved: each part's own box, which lies square to the camera.
  glm::vec2 lo(1e9f), hi(-1e9f);
  float depth = 0.0f;
  int parts = 0;
  for (MonsterBodyPart* part : characterMaker->Parts()) {
    Node* n = part->node();
    auto* tube = n->GetComponent<TubeMesh>();
    if (!tube) continue;
    const BoundingBox b = tube->bounds();
    for (int corner = 0; corner < 8; ++corner) {
      // The three bits of the counter choose the sign on x, y and z, so the eight values visit the
      // eight corners; 5 is binary 101 and gives plus, minus, plus.
      const glm::vec3 k((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f);
      const glm::vec2 p(cam->WorldToScreenPoint(n->TransformPoint(b.center + k * b.extents) + move));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    depth += cam->WorldToScreenPoint(n->TransformPoint(b.center) + move).z;
    ++parts;
  }
  if (parts == 0) return fit;
  // One average depth stands for the whole body when screen points are turned back into world
  // points below.
  depth /= static_cast<float>(parts);
  const glm::vec2 size = hi - lo;
  // Too large for the card there: shrunk about its middle until it fits.
  for (int axis = 0; axis < 2; ++axis) {
    // The tighter axis wins, so the shape is kept. A drawing of 600 by 500 in an area of 400 by
    // 450 asks for 0.667 and 0.9, and 0.667 is used.
    if (size[axis] > area.size[axis]) fit.scale = std::min(fit.scale, area.size[axis] / size[axis]);
  }
  const glm::vec2 mid = 0.5f * (lo + hi);
  fit.pivot = cam->ScreenToWorldPoint(glm::vec3(mid, depth));
  // The rectangle is rebuilt around the same middle at its shrunken size, so the push below
  // corrects only what shrinking did not solve.
  lo = mid - 0.5f * fit.scale * size;
  hi = mid + 0.5f * fit.scale * size;
  glm::vec2 push(0.0f);
  for (int axis = 0; axis < 2; ++axis) {
    // A left edge at 80 against an area starting at 100 gives a push of +20. After the shrink the
    // drawing is no larger than the area, so the opposite edge stays inside.
    if (lo[axis] < area.min[axis]) push[axis] = area.min[axis] - lo[axis];
    if (hi[axis] > area.max()[axis]) push[axis] = area.max()[axis] - hi[axis];
  }
  // Both points are taken at the same depth, so the difference is a slide parallel to the screen,
  // without moving toward or away from the camera.
  if (push != glm::vec2(0.0f)) fit.shift = cam->ScreenToWorldPoint(glm::vec3(mid + push, depth)) - fit.pivot;
  return fit;
}

// pivotLocal comes in modelContainer's space and is combined with the hero's local position, so
// the hero has to hang directly under that container.
void DrawManager::ShrinkBodyForWeapon(const glm::vec3& pivotLocal, float scale) {
  CharacterManager* cm = CharacterManager::get();
  Node* hero = cm && cm->currentDefender ? cm->currentDefender->node() : nullptr;
  if (!hero) return;
  shrunkHero_ = hero;
  // Kept for RestoreBodyScale, which needs the drawn size once play starts.
  heroScaleBeforeWeapon_ = hero->LocalScale();
  DOScale(hero, heroScaleBeforeWeapon_ * scale, 0.25f);
  // Scaling alone would shrink the hero toward its own origin, so its position is drawn toward the
  // pivot by the same factor. With the pivot at 1, the hero at 3 and a scale of 0.5 it ends at 2,
  // and the pivot stays put.
  DOLocalMove(hero, pivotLocal + (hero->LocalPosition() - pivotLocal) * scale, 0.25f);
}

void DrawManager::RestoreBodyScale() {
  Node* hero = shrunkHero_.get();
  if (!hero) return;
  // The shrink may still be running if the player starts quickly; it is stopped first, or it would
  // overwrite the restored scale. Clearing shrunkHero_ below makes a second call do nothing.
  DOKill(hero);
  hero->SetLocalScale(heroScaleBeforeWeapon_);
  shrunkHero_ = nullptr;
}

Task DrawManager::DelayedWeaponBodyAdjustment() {
  CharacterManager* cm = CharacterManager::get();
  Ref<StickmanDefender> hero = cm ? cm->currentDefender : nullptr;
  if (!hero) co_return;
  const glm::vec3 scale = hero->node()->LocalScale();
  // The hero is hidden by its scale rather than deactivated, waits half a second, and grows back
  // to the saved scale while the container slides into place.
  hero->node()->SetLocalScale(glm::vec3(0.0f));
  co_await Wait(0.5f);
  // The hero can be destroyed during the wait, so the reference is checked again before use.
  if (!hero) co_return;
  Node* mc = modelContainer.get();
  Node* placeholder = drawZoneUIController ? drawZoneUIController->weaponBodyPositionPlaceholder.get() : nullptr;
  if (mc && placeholder) {
    const glm::vec3 target = drawZoneUIController->WorldPointOf(placeholder);
    const glm::vec3 centre = hero->selfCollider ? hero->node()->TransformPoint(hero->selfCollider->LocalCenter())
                                                : hero->node()->Position();
    const glm::vec3 d = mc->Position() - centre;
    Ref<CharacterMaker> maker = characterMaker;
    // Only the x and y gaps are carried over. The depth is set at a fixed 0.15 from the target,
    // whatever depth the hero had before.
    DOMove(mc, target + glm::vec3(d.x, d.y - 0.1f, -0.15f), 0.25f).OnComplete([maker, target] {
      if (maker) maker->DisplaceCharacterBounds(target);
    });
  }
  DOScale(hero->node(), scale, 0.25f);
  if (drawPanel) drawPanel->raycastTarget = false;
}

void DrawManager::SetPreviousMonsterToDrawWeapon() {
  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* kept = CharacterManager::previousDefender.get();
  if (!cm || !kept) return;
  forceWeaponDrawing = true;
  Node* k = kept->node();
  Animator* a = k->GetComponent<Animator>();
  if (a && a->HasParameter("IsVictory")) a->SetBool("IsVictory", false);
  // The kept hero takes the place of the blank one: same parent, same rotation and local position,
  // but with a fixed depth of -0.07. The blank's transform is read before it is destroyed.
  if (StickmanDefender* blank = cm->currentDefender.get()) {
    Node* b = blank->node();
    glm::vec3 local = b->LocalPosition();
    local.z = -0.07f;
    k->SetParent(b->Parent(), false);
    k->SetRotation(b->Rotation());
    k->SetLocalPosition(local);
    Destroy(b);
  }
  cm->BuildOnKeptHero();
  if (a) {
    if (a->HasParameter("IsShooting")) a->SetBool("IsShooting", false);
    if (a->HasParameter("IsWalking")) a->SetBool("IsWalking", false);
  }
  if (kept->healthBarController) kept->healthBarController->Hide();
  // A projectile left over from the previous level would otherwise stay on the hero while the new
  // weapon is drawn.
  if (kept->hasWeapon && kept->currentProjectile) Destroy(kept->currentProjectile.get());
}

void DrawManager::SetupPreviewCam(Node* target, float yOffset, bool activateBackgroundElements) {
  if (!previewCam || !target) return;
  previewCam->SetActive(true);
  // The offsets run along the world axes, not the hero's own. With a yOffset of 0.06 the camera
  // stands 0.61 above the target and 0.8 away along z.
  previewCam->SetPosition(target->Position() + glm::vec3(0.0f, 0.0f, 0.8f) + glm::vec3(0.0f, 0.55f + yOffset, 0.0f));
  if (activateBackgroundElements) {
    if (auto* pc = previewCam->GetComponent<PreviewCamController>()) pc->ActivateBackgroundElements();
  }
}

void DrawManager::ApplyManualRigging() {
  if (!riggingManager) return;
  // A player who placed no markers still gets a rigged body, through the automatic way.
  if (!riggingManager->bodyMarkers.empty()) {
    riggingManager->AssignPartsToCharacter();
  } else {
    riggingManager->DoAutoRigging(characterMaker.get());
  }
}

// ---- Buttons ----

void DrawManager::OnRigButtonPress() {
  if (currentGamePhase != GamePhase::DRAW_CHARACTER) return;
  // Rigging needs at least one living part, so a press on an empty card is ignored and the phase
  // does not change.
  if (!isSomethingDrawn || !characterMaker || characterMaker->PartCount() == 0) return;
  // A stroke still under the finger is finished first: it belongs to the body being rigged.
  if (isDrawing) CutStroke();
  currentGamePhase = GamePhase::RIGGING;
  SetupNextPhase();
  // In FREE mode the call above has already gone through rigging to the weapon or to play. Going
  // on would set riggingPhase, which makes Update ignore the finger during the weapon phase.
  if (currentDrawMode == DrawMode::FREE) return;
  if (PlayerPrefs::GetString("IsFirstSession", "YES") == "YES") PlayerPrefs::SetString("IsFirstSession", "NO");
  riggingPhase = true;
  UIManager* ui = Ui();
  if (ui) ui->OnRiggingPhase();
  characterMaker->MakeCharacterTransparent();
  if (ui && ui->tintLimitPanel) ui->tintLimitPanel->SetActive(false);
  if (ui) ui->OnCharacterDrawn();
}

void DrawManager::OnDrawWeaponButtonPress() {
  if (!isSomethingDrawn || currentGamePhase != GamePhase::RIGGING) return;
  riggingPhase = false;
  currentGamePhase = GamePhase::DRAW_WEAPON;
  // The parts are assigned before SetupNextPhase, which measures the body and slides it aside. In
  // FREE mode the rigging was already done there, so nothing is applied here.
  if (currentDrawMode == DrawMode::RIGGING) ApplyManualRigging();
  SetupNextPhase();
}

void DrawManager::CreateCharacter() {
  // Play follows the rigging (no weapon) or the weapon phase, once.
  if (currentGamePhase != GamePhase::RIGGING && currentGamePhase != GamePhase::DRAW_WEAPON) return;
  const bool hasWeapon = weaponMaker && weaponMaker->IsWeaponCreated();
  // On shown level 3 the play button does nothing until a weapon exists, if the level calls for
  // one.
  if (ShownLevel() == 3 && LevelDrawsWeapon() && !hasWeapon) return;
  if (isDrawing) CutStroke();
  if (currentDrawMode == DrawMode::RIGGING && !hasWeapon) ApplyManualRigging();
  riggingPhase = false;
  currentGamePhase = GamePhase::PLAYING;
  SetupNextPhase();
  SetActive(joystickInputPanel, true);
  ResetInk();
  if (UIManager* ui = Ui()) ui->ShowDrawZone(false);
  // A body shrunk to fit beside the weapon goes into the level at the size it was drawn.
  RestoreBodyScale();
  if (CharacterManager* cm = CharacterManager::get()) cm->SendCharacter(false);
  if (drawZoneUIController) drawZoneUIController->OnCreateCharacter();
  if (weaponMaker) {
    // This runs for any weapon maker, while the attachment to the arm needs a weapon to have been
    // made; a hero may go into play without one.
    weaponMaker->AdjustCurrent3DWeapon();
    if (weaponMaker->IsWeaponCreated()) weaponMaker->AssignWeaponToArm(characterMaker.get());
  }
}

void DrawManager::OnKeepMonsterButtonPress() {
  StickmanDefender* kept = CharacterManager::previousDefender.get();
  if (currentGamePhase != GamePhase::DRAW_CHARACTER || !kept) return;
  // The unfinished stroke is dropped rather than finished, since keeping the old hero means no new
  // body is wanted.
  if (isDrawing) ResetDrawing();
  // A kept hero without a weapon, on a level that draws one, goes to the weapon phase instead of
  // straight into play.
  if (LevelDrawsWeapon() && !kept->hasWeapon) {
    SetPreviousMonsterToDrawWeapon();
    currentGamePhase = GamePhase::DRAW_WEAPON;
    SetupNextPhase();
    return;
  }
  GameAnalytics::CustomEvent("KeepMonster:" + LevelEventName(), 0.0f);
  // Has to run while the phase is still DRAW_CHARACTER, because the handler erases the body only
  // in that phase. After the change to PLAYING the unwanted strokes would remain.
  OnEraseButtonPress();
  currentGamePhase = GamePhase::PLAYING;
  SetupNextPhase();
  SetActive(previewCam, false);
  SetActive(joystickInputPanel, true);
  if (UIManager* ui = Ui()) ui->ShowDrawZone(false);
  if (CharacterManager* cm = CharacterManager::get()) cm->SendCharacter(true);
  if (drawZoneUIController) drawZoneUIController->OnCharacterKeep();
}

void DrawManager::OnEraseButtonPress() {
  if (isDrawing) ResetDrawing();
  // In the weapon phase the body is left alone and only the weapon goes.
  if (GameIsOnDrawPhase() && characterMaker) characterMaker->EraseCharacter();
  isSomethingDrawn = false;
  ResetInk();
  if (weaponMaker) weaponMaker->DestroyCurrentWeapon();
}

void DrawManager::OnWeaponButtonPressed(const TemplateRef& weapon) {
  UIManager* ui = Ui();
  if (ui && ui->tapOutToogle) return;
  // The weapon appears in the middle of the drawing card, as deep as weapon strokes.
  glm::vec3 at = weaponDrawPanel ? weaponDrawPanel->Position() : glm::vec3(0.0f);
  RectTransform* area = drawPanel ? drawPanel->rectTransform() : nullptr;
  if (!area && weaponDrawPanel) area = weaponDrawPanel->GetComponent<RectTransform>();
  // The depth is the one GetCurrentDrawPos gives weapon strokes, apart from the colour steps.
  // Without a camera or a card rectangle the panel's own position is used.
  if (area && cam) at = cam->ScreenToWorldPoint(glm::vec3(area->ScreenRect().center(), drawLineDistance - weaponDrawOffset));
  if (weaponMaker) weaponMaker->Instantiate3DWeapon(weapon, at);
  isSomethingDrawn = true;
}

void DrawManager::CreateDragMarker(BodyPart part) {
  if (riggingManager) riggingManager->CreateDragMarker(part, markersCanvas.get());
}

// ---- Brush ----

void DrawManager::MoveSelectionOutline(Node* to) {
  if (!colorSelectionOutline || !to) return;
  auto* outline = colorSelectionOutline->GetComponent<RectTransform>();
  auto* target = to->GetComponent<RectTransform>();
  // Two widgets are matched by screen position, which holds even if they have different parents.
  // Otherwise the world position is copied.
  if (outline && target) {
    outline->SetScreenPosition(target->ScreenPosition());
  } else {
    colorSelectionOutline->SetPosition(to->Position());
  }
}

void DrawManager::SelectThroughButton(const std::shared_ptr<Material>& material, Node* button) {
  // On an empty card there is nothing to lie in front of, so the depth does not change.
  if (isSomethingDrawn) canvasDrawingZIncrement += kColorDepthStep;
  currentSelectedMaterial = material;
  if (IColorButton* b = ColorButtonOn(button)) currentSelectedColor = b->PaintColor();
  MoveSelectionOutline(button);
}

void DrawManager::SetBrushColor(const std::shared_ptr<Material>& material, const glm::vec4& color, Node* button) {
  EventSystem* es = EventSystem::current();
  Node* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (ColorButtonOn(selected)) {
    // Choosing the same button again adds no depth step; only a real change of colour after
    // something was drawn does.
    if (isSomethingDrawn && selected != lastSelectedObject.get()) canvasDrawingZIncrement += kColorDepthStep;
    lastSelectedObject = selected;
    currentSelectedColor = color;
    currentSelectedMaterial = material;
    MoveSelectionOutline(selected);
    return;
  }
  Log::Warning("(Quarn) GO Is Null On SetBrushColor(Material newMat, Color selectedColor)");
  if (button) SelectThroughButton(material, button);
}

void DrawManager::SetBrushColor_2(const std::shared_ptr<Material>& material, Node* button) {
  EventSystem* es = EventSystem::current();
  Node* selected = es ? es->currentSelectedGameObject() : nullptr;
  // With no colour button selected in the event system, the button passed in serves instead,
  // provided there is a material too.
  if (!ColorButtonOn(selected)) {
    if (button && material) SelectThroughButton(material, button);
    return;
  }
  if (isSomethingDrawn && selected != lastSelectedObject.get()) canvasDrawingZIncrement += kColorDepthStep;
  lastSelectedObject = selected;
  // The paint colour is read from the selected button's image, because unlike SetBrushColor this
  // call is not given one.
  if (auto* img = selected->GetComponent<Image>()) currentSelectedColor = img->color;
  currentSelectedMaterial = material;
  MoveSelectionOutline(selected);
}

// ---- The draw zone moving away ----

void DrawManager::BlockDrawPanel() {
  blockDrawing = true;
  ToogleDrawingElements(false);
  // Remembers only a button that was actually showing, so unblocking does not bring up a keep
  // button the phase had hidden.
  if (IsActive(keepMonsterButton)) {
    keepButtonActivated = true;
    keepMonsterButton->SetActive(false);
  }
}

void DrawManager::UnblockDrawPanel() {
  blockDrawing = false;
  ToogleDrawingElements(true);
  if (keepButtonActivated) {
    keepButtonActivated = false;
    SetActive(keepMonsterButton, true);
  }
}

void DrawManager::ToogleDrawingElements(bool activate) {
  currentActivate = activate;
  // Switching nodes on or off can lead back into this method. Such a nested call only records the
  // wanted state and returns; the outer call reads currentActivate afresh at each step and so
  // follows the latest wish.
  if (currentlyToogling) return;
  currentlyToogling = true;
  if (isDrawing) ResetDrawing();
  if (weaponMaker) weaponMaker->SetWeaponsActive(currentActivate);
  if (characterMaker) {
    for (MonsterBodyPart* p : characterMaker->Parts()) p->node()->SetActive(currentActivate);
  }
  if (CharacterManager* cm = CharacterManager::get(); cm && cm->currentDefender) {
    cm->currentDefender->node()->SetActive(currentActivate);
  }
  // Cleared before the controller is told, so a toggle made from its handlers runs in full instead
  // of being swallowed.
  currentlyToogling = false;
  if (drawZoneUIController) {
    if (currentActivate) {
      drawZoneUIController->OnPanelShow();
    } else {
      drawZoneUIController->OnPanelHide();
    }
  }
}

// ---- Strokes ----

glm::vec3 DrawManager::GetCurrentDrawPos() const {
  glm::vec2 screen = Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition();
  // A smaller depth is nearer to the camera. From a distance of 2.2, two colour changes and no
  // weapon offset give 2.17.
  const float depth = drawLineDistance - distanceOffsetForWeaponPhase - canvasDrawingZIncrement;
  if (!cam) return glm::vec3(screen, depth);
  return cam->ScreenToWorldPoint(glm::vec3(screen, depth));
}

bool DrawManager::FingerOverZone(int fingerId, bool otherwise) const {
  EventSystem* es = EventSystem::current();
  const PointerEventData* pointer = es ? es->Pointer(fingerId) : nullptr;
  // When the event system does not know this finger there is nothing to test against, so the
  // caller's own answer is returned.
  if (!pointer) return otherwise;
  const Node* card = drawPanel ? drawPanel->node() : nullptr;
  for (const Ref<Node>& over : pointer->hovered) {
    if (over && (over.get() == card || over.get() == weaponDrawPanel.get())) return true;
  }
  return false;
}

bool DrawManager::CanBeginStroke(const Touch& touch) const {
  // The zone slides in after the tap to start: a touch taken before it stood still (the second
  // click of a double click, say) would draw outside the card.
  UIManager* ui = Ui();
  if (ui && !ui->initialSetupComplete) return false;
  return FingerOverZone(touch.fingerId, isInsideMargins);
}

void DrawManager::SetIsInsideMargins(bool inside) {
  // Another finger coming onto the zone or leaving it says nothing about the drawing finger.
  isInsideMargins = isDrawing ? FingerOverZone(drawingFinger_, inside) : inside;
  // A stroke that leaves the zone is ended and built from what was drawn so far. The endDraw test
  // leaves alone a stroke that is already being ended.
  if (!isInsideMargins && isDrawing && !endDraw) CutStroke();
}

void DrawManager::OnApplicationPause(bool paused) {
  (void)paused;
  ResetDrawing();
}

void DrawManager::Update() {
  // riggingPhase is set only for manual rigging, where the finger drags markers instead of
  // drawing.
  if (Time::timeScale() == 0.0f || riggingPhase) return;
  // Strokes belong to the drawing phases; in play the finger steers the hero.
  if (currentGamePhase != GamePhase::DRAW_CHARACTER && currentGamePhase != GamePhase::DRAW_WEAPON) return;
  // A stroke begins only in the frame its touch goes down: a touch taken while the zone was
  // away never draws once the zone is back.
  startDraw = false;
  if (Input::touchCount() > 0) {
    const Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began && !blockDrawing && CanBeginStroke(t)) {
      startDraw = true;
      // endDraw can be left true by a touch that never drew, as Update returns early in that case.
      // Clearing it here keeps the new stroke from ending in the frame it begins.
      endDraw = false;
      drawingFinger_ = t.fingerId;
    }
    if (t.phase == TouchPhase::Ended) endDraw = true;
    // A touch taken away (the game went to the background) builds nothing.
    if (t.phase == TouchPhase::Canceled) ResetDrawing();
  }
  if (blockDrawing) return;
  if (startDraw && !isDrawing) OnStartDrawing();
  if (endDraw) {
    if (!isDrawing) return;
    OnFinishDrawing();
  }
  // Also reached in the frame a stroke starts, so the line can take its first point without
  // waiting for the next frame.
  if (isDrawing && brushDrawingClone) OnDrawing();
}

void DrawManager::OnStartDrawing() {
  Engine* engine = this->engine();
  if (!engine || !cam) return;
  currentInkBlock = 0.0f;
  if (drawZoneUIController) drawZoneUIController->OnStartDrawing();
  const bool body = GameIsOnDrawPhase();
  // The start events wait for the first stroke, so opening the draw zone alone does not count as a
  // start. For a body the phase timer is restarted here too, leaving out the time before the
  // player began.
  if (!analyticsSent) {
    if (body) reusingPreviousCharacter = false;
    SendStartEvents();
    analyticsSent = true;
    if (body) {
      if (!chrono) chrono.emplace();
      chrono->Restart();
    }
  }
  // Set before GetCurrentDrawPos, which subtracts it from the depth; otherwise the first point
  // would lie at the previous stroke's depth.
  distanceOffsetForWeaponPhase = body ? 0.0f : weaponDrawOffset;
  initdrawPos = GetCurrentDrawPos();
  Node* line = engine->Templates().Instantiate(linePrefab.name, initdrawPos, cam->node()->Rotation(), cam->node());
  LineRenderer* lr = line ? line->GetComponent<LineRenderer>() : nullptr;
  if (!lr) {
    Log::Warning("(DrawManager) the stroke line template " + linePrefab.name + " has no line");
    // The clone is already in the scene, so it is removed before giving up. isDrawing is still
    // false at this point and no stroke is left half begun.
    if (line) Destroy(line);
    return;
  }
  brushDrawingClone = line;
  lineRenderer = lr;
  lastdrawPos = initdrawPos;
  lr->SetColors(currentSelectedColor, currentSelectedColor);
  isDrawing = true;
  // OnDrawing raises the count before it writes, so the first point it adds has index 1. Index 0
  // is not written by this class; the line's node itself stands at the touch-down position.
  vertexCount = 1;
  // A body stroke runs from the full width to half of it, for example from 0.04 to 0.02, while a
  // weapon stroke is half width from end to end.
  lr->SetWidth(body ? strokeWidth : strokeWidth * 0.5f, strokeWidth * 0.5f);
  lr->materialName = lineMaterial;
  if (body && IsActive(keepMonsterButton)) {
    // Drawing a new body gives up the kept hero.
    Ref<Node> keep = keepMonsterButton;
    // The button shrinks to nothing before it is hidden, so its scale is saved and put back at the
    // end; without that it would be invisible the next time it is shown.
    const glm::vec3 scale = keep->LocalScale();
    DOScale(keep.get(), 0.0f, 0.2f).OnComplete([keep, scale] {
      if (!keep) return;
      keep->SetActive(false);
      keep->SetLocalScale(scale);
    });
  }
  drawPos = GetCurrentDrawPos();
}

void DrawManager::OnDrawing() {
  LineRenderer* lr = lineRenderer.get();
  Node* line = brushDrawingClone.get();
  if (!lr || !line) return;
  drawPos = GetCurrentDrawPos();
  currentVibrationTimer += Time::unscaledDeltaTime();
  // Length is measured in world x and y only, so a difference in depth costs no ink.
  const float d = glm::length(glm::vec2(drawPos.x - lastdrawPos.x, drawPos.y - lastdrawPos.y));
  // lastdrawPos moves only when a point is accepted, so slow moves add up: steps of 0.001 in one
  // direction give a point on the third. A line with no points takes its first one even if the
  // finger has not moved.
  if (d >= kMinPointDistance || lr->positionCount() == 0) {
    ++vertexCount;
    lr->SetPositionCount(vertexCount);
    // Stored relative to the line's node, which hangs from the camera. CharacterMaker reads the
    // points in that same space.
    lr->SetPosition(vertexCount - 1, line->InverseTransformPoint(drawPos));
    lastdrawPos = drawPos;
    // Ink is counted twice, in the total that drives the gauge and in the block for this stroke,
    // which Undo or ResetDrawing can give back. A move of 0.05 with inkPerNode at 2 costs 0.1.
    usedInk += d * inkPerNode;
    currentInkBlock += d * inkPerNode;
    RefreshInkGauge();
    // Buzz and sound come only with an accepted point and no more often than vibrationInterval.
    // The timer uses unscaled time, so slowed game time does not stretch the gap.
    if (currentVibrationTimer >= vibrationInterval) {
      Haptics::Play(HapticPattern::LightImpact);
      Audio::Play(sounds::kStroke);
      currentVibrationTimer = 0.0f;
    }
  }
  // Checked after the point is added, so the last step may take usedInk slightly past the limit
  // before the stroke is cut.
  if (!isInsideMargins || usedInk >= InkLimit()) CutStroke();
}

void DrawManager::CutStroke() {
  endDraw = true;
  // Cleared before the stroke is built, so a pointer event that arrives meanwhile cannot cut the
  // same stroke again through SetIsInsideMargins.
  isDrawing = false;
  OnFinishDrawing();
}

void DrawManager::OnFinishDrawing() {
  isDrawing = false;
  if (lineRenderer) {
    if (GameIsOnDrawPhase()) {
      MakeLineIntoBodyPart();
    } else {
      MakeLineIntoWeapon();
    }
    // The drawn line is only a preview and goes once the makers have read its points. The
    // references are cleared afterwards even if nothing was built.
    if (brushDrawingClone) Destroy(brushDrawingClone.get());
  }
  brushDrawingClone = nullptr;
  lineRenderer = nullptr;
  endDraw = false;
}

void DrawManager::MakeLineIntoBodyPart() {
  LineRenderer* lr = lineRenderer.get();
  if (!lr || lr->positionCount() == 0 || !characterMaker) return;
  // Passes on the ink of this stroke alone, which CharacterMaker stores so that Undo can return
  // exactly that amount.
  characterMaker->AddCharacterPart(lr, currentSelectedMaterial, bodyMakingContainer.get(), currentInkBlock);
  isSomethingDrawn = true;
}

void DrawManager::MakeLineIntoWeapon() {
  LineRenderer* lr = lineRenderer.get();
  // A weapon part needs at least three points, while a body part is made from a single one, so a
  // short tap can leave a dot on the body but no weapon.
  if (!lr || lr->positionCount() <= 2 || !weaponMaker) return;
  weaponMaker->AddWeaponPart(lr, currentSelectedMaterial.get(), bodyMakingContainer.get(), currentInkBlock);
  isSomethingDrawn = true;
}

void DrawManager::ResetDrawing() {
  // Makes repeated calls harmless, for example when the game is paused with no stroke under way;
  // the ink is refunded only while there is a stroke to drop.
  if (!isDrawing && !brushDrawingClone) return;
  isDrawing = false;
  // A stroke that builds nothing costs no ink.
  usedInk -= currentInkBlock;
  // Emptied together with the refund, so the same ink cannot be given back twice.
  currentInkBlock = 0.0f;
  RefreshInkGauge();
  if (brushDrawingClone) Destroy(brushDrawingClone.get());
  brushDrawingClone = nullptr;
  lineRenderer = nullptr;
}

}  // namespace ib
