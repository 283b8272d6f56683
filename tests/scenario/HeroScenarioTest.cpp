// The hero in play on the shipped game, through the input layer: drawn and sent on shown level
// 2, it lands by the spawn zone, shoots the bullseye there, and an upward joystick drag walks
// it into the level; the same with a ready-made weapon; taps on a target shoot it instead of
// moving the joystick; death without a rewarded video loses the level; the kept hero waits
// out of sight and comes back at the next level's spawn zone; a wave let loose by its trigger
// charges the hero, strikes it and falls to its shots.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "combat/CameraController.h"
#include "combat/HealthBarController.h"
#include "combat/HealthBarControllerUI.h"
#include "combat/QuarnJoystick.h"
#include "flow/LevelIndices.h"
#include "flow/LevelList.h"
#include "flow/LevelView.h"
#include "platform/anim/Animator.h"
#include "platform/core/Plugins.h"
#include "platform/core/Screen.h"
#include "platform/physics/BoxCollider.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

namespace ib::test {
namespace {

class HeroScenario : public GameScenario {
 protected:
  InputSystem* input() { return engine->GetSystem<InputSystem>(); }

  // A stick figure of five strokes: torso, two arms, two legs.
  void DrawStickFigure() {
    Stroke({{0.5f, 0.30f}, {0.5f, 0.42f}, {0.5f, 0.55f}}, 20);
    Stroke({{0.49f, 0.33f}, {0.38f, 0.40f}, {0.28f, 0.47f}});
    Stroke({{0.51f, 0.33f}, {0.62f, 0.40f}, {0.72f, 0.47f}});
    Stroke({{0.49f, 0.56f}, {0.44f, 0.67f}, {0.38f, 0.78f}});
    Stroke({{0.51f, 0.56f}, {0.56f, 0.67f}, {0.62f, 0.78f}});
  }
  // Draws the hero, goes on to the weapon and lets `arm` give it one, then plays and waits
  // for the landing.
  template <class Arm>
  void DrawAndSend(Arm arm) {
    TapToStart();
    DrawStickFigure();
    Tap("GoToRiggingButton");
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
    arm();
    Tap("CreateAndStartPlayingButton");
    ASSERT_NE(characters()->currentGroundDefender.get(), nullptr);
    RunSeconds(1.2f);
  }
  void DrawnWeapon() {
    EXPECT_TRUE(input()->StrokeWidget("WeaponDrawPanel", {{0.45f, 0.35f}, {0.5f, 0.5f}, {0.55f, 0.65f}}, 14));
    RunFrames(18);
  }
  // A finger down at a screen point, moved to another, held there for `hold` seconds, lifted.
  void HoldDrag(glm::vec2 from, glm::vec2 to, float hold) {
    input()->TouchDown(from);
    RunFrames(1);
    for (int k = 1; k <= 8; ++k) {
      input()->TouchMove(from + (to - from) * (static_cast<float>(k) / 8.0f));
      RunFrames(1);
    }
    RunSeconds(hold);
    input()->TouchUp(to);
    RunFrames(2);
  }
  glm::vec2 ScreenFraction(float x, float y) const {
    return {x * static_cast<float>(Screen::width), y * static_cast<float>(Screen::height)};
  }
  nlohmann::json Dump() {
    nlohmann::json out;
    WriteDump(*engine, out);
    return out;
  }
  int HitsLeft(const nlohmann::json& dump, const std::string& target) {
    for (auto& t : dump["targets"]) {
      if (t["name"] == target) return t["hitsLeft"];
    }
    return 0;  // gone
  }
  Node* SpawnZone() { return characters()->SpawnZone(); }
  // The first shown level from `from` on that plays the named layout of the shipped list
  // (0 if the list does not hold it), so a test keeps its layout when the list grows.
  static int ShownLevelOf(const std::string& layout, int from) {
    const auto list = LevelList::Read(LevelList::DefaultFile());
    const int count = static_cast<int>(list.size());
    for (int shown = from; shown < from + 2 * count; ++shown) {
      if (list[static_cast<size_t>(ReplayWins(shown, count).slot)].name == layout) return shown;
    }
    return 0;
  }

  // The landed hero shoots the bullseye by the spawn zone, then walks forward by the joystick.
  void ExpectShootsThenWalks() {
    StickmanDefender* hero = characters()->currentGroundDefender.get();
    ASSERT_NE(hero, nullptr);
    const glm::vec3 landed = hero->node()->Position();
    EXPECT_NEAR(landed.x, SpawnZone()->Position().x, 0.05f);
    EXPECT_NEAR(landed.z, SpawnZone()->Position().z, 0.05f);
    EXPECT_TRUE(hero->healthBarController->node()->activeInHierarchy()) << "the bar shows once it stands";
    RunSeconds(2.0f);
    nlohmann::json before = Dump();
    EXPECT_GE(before["hero"]["shotsFired"].get<int>(), 1);
    EXPECT_LT(HitsLeft(before, "Target0"), 3) << "the bullseye by the spawn zone was hit";

    HoldDrag(ScreenFraction(0.5f, 0.78f), ScreenFraction(0.5f, 0.66f), 2.0f);
    const glm::vec3 walked = hero->node()->Position();
    EXPECT_GE(walked.z - landed.z, 3.0f);
    EXPECT_NEAR(walked.x, landed.x, 0.3f) << "straight up the screen is straight into the level";
    nlohmann::json after = Dump();
    EXPECT_FALSE(after["hero"]["isDead"].get<bool>());
    EXPECT_EQ(after["hero"]["position"][2].get<float>(), walked.z);
  }
  bool IsArm(const nlohmann::json& dump, const std::string& partName) {
    for (auto& p : dump["hero"]["parts"]) {
      if (p["name"] == partName) return p["bodyPart"] == "LEFT_ARM" || p["bodyPart"] == "RIGHT_ARM";
    }
    return false;
  }
};

TEST_F(HeroScenario, DrawnWeaponHeroLandsShootsTheBullseyeAndWalksForward) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  nlohmann::json dump = Dump();
  ASSERT_TRUE(dump["hero"]["weapon"].is_object());
  EXPECT_EQ(dump["hero"]["weapon"]["kind"], "drawn");
  EXPECT_TRUE(IsArm(dump, dump["hero"]["weapon"]["parent"])) << dump["hero"]["weapon"].dump();
  EXPECT_EQ(dump["hero"]["maxHealth"], 10.0f);
  ExpectShootsThenWalks();
}

TEST_F(HeroScenario, ReadyMadeWeaponHeroShootsAndWalksTheSameWay) {
  // The river again, with its bullseye by the spawn zone, once ready-made weapons are offered
  // (from shown level 6 in the shipped database).
  const int shown = ShownLevelOf("Level_River", 6);
  ASSERT_GE(shown, 6) << "the shipped list has no Level_River";
  ASSERT_TRUE(StartGame(shown, DrawMode::FREE));
  ASSERT_TRUE(game()->currentLevel->drawWeapon);
  DrawAndSend([&] {
    ASSERT_TRUE(WidgetActive("WeaponButtonSword"));
    Tap("WeaponButtonSword");
    RunFrames(2);
  });
  nlohmann::json dump = Dump();
  ASSERT_TRUE(dump["hero"]["weapon"].is_object());
  EXPECT_EQ(dump["hero"]["weapon"]["kind"], "premade");
  ExpectShootsThenWalks();
}

TEST_F(HeroScenario, ATapOnTheBullseyeShootsItAndNeverMovesTheJoystick) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  LevelView* level = game()->currentLevel.get();
  ASSERT_FALSE(level->playerTargets.empty());
  Node* bullseye = level->playerTargets.front()->node();
  auto* joystick = engine->FindObjectOfType<QuarnJoystick>();
  ASSERT_NE(joystick, nullptr);
  const glm::vec2 rest = joystick->jsContainer->ScreenPosition();
  const glm::vec2 onTarget = glm::vec2(Camera::Main()->WorldToScreenPoint(bullseye->Position()));
  const int shotsBefore = hero->shotsFired;

  input()->TouchDown(onTarget);
  RunFrames(3);  // well under the hold time
  EXPECT_FALSE(joystick->dragging);
  EXPECT_TRUE(joystick->isOverObject);
  EXPECT_EQ(hero->overridenTarget.get(), bullseye);
  EXPECT_GT(hero->shotsFired, shotsBefore) << "a tap on a target in range throws an extra shot";
  input()->TouchUp(onTarget);
  RunFrames(3);
  EXPECT_EQ(joystick->jsContainer->ScreenPosition(), rest);

  // Held for the hold time, the tap turns into a joystick drag where the finger is.
  input()->TouchDown(onTarget);
  RunSeconds(0.3f);
  EXPECT_TRUE(joystick->dragging);
  EXPECT_NEAR(glm::distance(joystick->jsContainer->ScreenPosition(), onTarget), 0.0f, 1.0f);
  input()->TouchUp(onTarget);
  RunFrames(3);
  EXPECT_FALSE(joystick->dragging);
}

TEST_F(HeroScenario, ATouchThatStartsOnAButtonNeverMovesTheJoystick) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  // A button low on the play screen, where a thumb would steer.
  Node* canvas = game()->uIManager->node();
  Button* button = CreateButton(canvas, "PlayButton", "II", {0.5f, 1.0f}, {0.0f, -420.0f}, {220.0f, 160.0f},
                                {0.3f, 0.3f, 0.8f, 1.0f});
  RunFrames(1);
  auto* joystick = engine->FindObjectOfType<QuarnJoystick>();
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  const glm::vec2 rest = joystick->jsContainer->ScreenPosition();
  const glm::vec3 before = hero->node()->Position();
  const glm::vec2 onButton = WidgetCentre(button->node()->name());
  HoldDrag(onButton, onButton - glm::vec2(0.0f, 200.0f), 1.0f);
  EXPECT_EQ(joystick->jsContainer->ScreenPosition(), rest);
  EXPECT_NEAR(glm::distance(hero->node()->Position(), before), 0.0f, 1e-3f) << "the hero did not walk";
}

TEST_F(HeroScenario, TheScreenEdgeTurnsRedBelowAFifthOfTheHealth) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  CanvasGroup* edge = game()->uIManager->damagePanel.get();
  ASSERT_NE(edge, nullptr);
  EXPECT_FLOAT_EQ(edge->alpha, 0.0f);
  hero->DecreaseHealth(8.0f);  // exactly a fifth left: nothing yet
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(edge->alpha, 0.0f);
  hero->DecreaseHealth(0.5f);
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(edge->alpha, 1.0f);
  hero->IncreaseHealth(1.0f);
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(edge->alpha, 0.0f);
}

TEST_F(HeroScenario, WithoutARewardedVideoDeathLosesTheLevelAtOnce) {
  adsMode = "none";  // no second chance: the fall loses the level at once
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  hero->GetDamage(hero->health, nullptr);
  EXPECT_TRUE(hero->isDead);
  EXPECT_FALSE(hero->node()->activeSelf());
  EXPECT_TRUE(game()->gameEnded);
  hero->GetDamage(1.0f, nullptr);  // hits on the dead hero change nothing
  RunSeconds(0.6f);
  EXPECT_EQ(CountLog("UIManager.ShowResultsPanel(loss)"), 1);
  EXPECT_EQ(CountLog("UIManager.ShowSaveMePopup()"), 0);
  EXPECT_TRUE(Dump()["hero"]["isDead"].get<bool>());
}

TEST_F(HeroScenario, TheKeptHeroWaitsOutOfSightAndComesBackAtTheSpawnZone) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  hero->DecreaseHealth(3.0f);
  const glm::vec3 movementBox = hero->movementCollider->size();
  characters()->SaveCurrentDefender();
  EXPECT_EQ(hero->node()->Position(), glm::vec3(500.0f));
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth);
  Ref<StickmanDefender> kept(hero);

  game()->GoToNextLevel(false);
  for (int i = 0; i < 600 && !(GameManager::get() && GameManager::get()->currentFakeLevelIndex == 3); ++i) RunFrames(1);
  RunFrames(3);
  ASSERT_TRUE(kept) << "it survives the scene reload";
  EXPECT_EQ(CharacterManager::previousDefender.get(), kept.get());
  TapToStart();
  Tap("KeepMonsterButton");
  ASSERT_EQ(characters()->currentGroundDefender.get(), kept.get());
  const glm::vec3 at = kept->node()->Position();
  EXPECT_NEAR(at.x, SpawnZone()->Position().x, 0.01f) << "put down at once: no jump";
  EXPECT_NEAR(at.z, SpawnZone()->Position().z, 0.01f);
  EXPECT_EQ(kept->movementCollider->size(), movementBox) << "it keeps the boxes of its first sending";
}

TEST_F(HeroScenario, WalkingBackNeverLeavesTheBottomOfTheView) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  const float landed = hero->node()->Position().z;
  // The camera trails the hero, so the edge goes back with it; the hero must never outrun it.
  Camera* cam = Camera::Main();
  float closest = 1e9f;
  input()->TouchDown(ScreenFraction(0.5f, 0.6f));
  RunFrames(1);
  input()->TouchMove(ScreenFraction(0.5f, 0.8f));
  for (int i = 0; i < 120; ++i) {
    RunFrames(1);
    const float bottom = cam->ScreenToWorldPoint({0.0f, static_cast<float>(cam->pixelHeight()), 4.5f}).z;
    closest = std::min(closest, hero->node()->Position().z - bottom);
  }
  input()->TouchUp(ScreenFraction(0.5f, 0.8f));
  RunFrames(2);
  EXPECT_LT(hero->node()->Position().z, landed - 3.0f) << "it did walk back";
  EXPECT_GE(closest, -0.11f) << "never past the edge by more than one frame of camera lag";

  // With the camera held still, the edge stops the hero.
  game()->cameraController->DisableTargetFollow();
  HoldDrag(ScreenFraction(0.5f, 0.6f), ScreenFraction(0.5f, 0.8f), 2.0f);
  const float bottom = cam->ScreenToWorldPoint({0.0f, static_cast<float>(cam->pixelHeight()), 4.5f}).z;
  EXPECT_NEAR(hero->node()->Position().z, bottom, 0.11f);
}

TEST_F(HeroScenario, TripleShotFiresFourShotsStraightAheadEveryFifthOfASecond) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  hero->multishootNShots = 3;  // what the triple-shot power-up gives
  RunFrames(1);
  hero->lastMultiAttack = 0.0f;
  const int before = hero->shotsFired;
  RunSeconds(0.21f);
  EXPECT_EQ(hero->shotsFired - before, 4) << "one volley: the main shot and three fanned out";
  // The timer fires once it has passed a fifth of a second: every 13th frame at 60 frames a second.
  RunSeconds(0.22f);
  EXPECT_EQ(hero->shotsFired - before, 8) << "the next volley, and nothing from the shooting clip between";
}

TEST_F(HeroScenario, TheVictoryWalkEndsInThePose) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  const float z = hero->node()->Position().z;
  game()->EndGame(true);
  EXPECT_TRUE(characters()->characterMovementDisable);
  EXPECT_FALSE(hero->healthBarController->node()->activeSelf());
  EXPECT_TRUE(hero->animator()->GetBool("IsWalking"));
  RunSeconds(0.4f);
  EXPECT_GT(hero->node()->Position().z, z + 1.0f) << "0.3 s forward at walking speed";
  EXPECT_FALSE(hero->animator()->GetBool("IsWalking"));
  EXPECT_TRUE(hero->animator()->GetBool("IsVictory"));
  const float posed = hero->node()->Position().z;
  HoldDrag(ScreenFraction(0.5f, 0.78f), ScreenFraction(0.5f, 0.66f), 0.5f);
  EXPECT_EQ(hero->node()->Position().z, posed) << "the joystick no longer steers";
}

TEST_F(HeroScenario, ARevivedHeroStandsAgainAndIsSparedForASecond) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  auto weaponShown = [&] {
    for (MeshRenderer* r : hero->currentProjectile->GetComponentsInChildren<MeshRenderer>(true))
      if (!r->enabled()) return false;
    return true;
  };
  ASSERT_NE(hero->currentTargetTransform.get(), nullptr) << "the bullseye by the spawn zone";
  hero->DoRangedAttack();  // the weapon leaves the hand...
  EXPECT_FALSE(weaponShown());
  // ...and the hero dies before it grows back: dead and switched off, the save-me offer taken.
  game()->uIManager->uiHealthBar->DecreaseHealth(hero->health);
  hero->node()->SetActive(false);
  hero->isDead = true;
  hero->health = -1.0f;
  characters()->OnRewardSeen();
  RunSeconds(0.4f);
  EXPECT_FALSE(hero->node()->activeSelf());
  // Looked at on the frame it stands again: soon after, it may well throw the weapon at the
  // bullseye once more.
  for (int i = 0; i < 30 && !hero->node()->activeSelf(); ++i) RunFrames(1);
  EXPECT_TRUE(hero->node()->activeSelf());
  EXPECT_TRUE(weaponShown()) << "the revived hero holds its weapon again";
  RunSeconds(0.55f);
  EXPECT_TRUE(game()->uIManager->uiHealthBar->node()->activeSelf()) << "and its screen bar shows, full";
  EXPECT_FLOAT_EQ(game()->uIManager->uiHealthBar->currentHealth, hero->maxHealth);
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth);
  hero->GetDamage(3.0f, nullptr);
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth) << "no damage in the first second";
  RunSeconds(0.75f);
  EXPECT_FALSE(hero->isDead);
  hero->GetDamage(3.0f, nullptr);
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth - 3.0f);
}

TEST_F(HeroScenario, AWaveChargesTheHeroThatWalksIntoItsTriggerAndFallsToItsShots) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSend([&] { DrawnWeapon(); });
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  ASSERT_NE(hero, nullptr);
  // Tough enough to stand the whole fight: this is about the enemies, not the hero's death.
  hero->health = hero->maxHealth = 1000.0f;
  auto activeEnemies = [&] {
    int n = 0;
    const nlohmann::json dump = Dump();
    for (const auto& e : dump["enemies"]) n += e["active"].get<bool>() ? 1 : 0;
    return n;
  };
  nlohmann::json waiting = Dump();
  ASSERT_GE(waiting["enemies"].size(), 3u) << "the level's waves wait, hidden, in the registry";
  EXPECT_EQ(activeEnemies(), 0);
  EXPECT_EQ(waiting["enemies"][0]["kind"], "StickmanEnemy");
  EXPECT_EQ(waiting["kills"], 0);
  const std::size_t wave = waiting["enemies"].size();

  // Up the screen into the level until the wave comes out, then the finger lets go.
  input()->TouchDown(ScreenFraction(0.5f, 0.78f));
  RunFrames(1);
  for (int k = 1; k <= 8; ++k) {
    input()->TouchMove(ScreenFraction(0.5f, 0.78f - 0.015f * static_cast<float>(k)));
    RunFrames(1);
  }
  for (int f = 0; f < 600 && activeEnemies() == 0; ++f) RunFrames(1);
  input()->TouchUp(ScreenFraction(0.5f, 0.66f));
  RunFrames(2);
  ASSERT_GT(activeEnemies(), 0) << "walking into the trigger lets the wave loose";

  // They charge and strike; the hero stands and shoots them down one by one.
  // The hero heals itself in quiet moments, so the lowest health tells of the hits.
  float lowest = hero->health;
  for (int f = 0; f < 60 * 40 && Dump()["kills"].get<int>() < static_cast<int>(wave); ++f) {
    RunFrames(1);
    lowest = std::min(lowest, hero->health);
  }
  nlohmann::json after = Dump();
  EXPECT_LT(lowest, 1000.0f) << "the enemies reached the hero and hit it";
  EXPECT_EQ(after["kills"].get<int>(), static_cast<int>(wave)) << "every enemy of the waves fell";
  EXPECT_TRUE(after["enemies"].empty());
  EXPECT_GT(hero->shotsFired, 3 * static_cast<int>(wave) - 1) << "three hits fell each of them";
}

}  // namespace
}  // namespace ib::test
