#pragma once
// The effects manager: the particle effects the game's moments call for, each a clone of a
// template (a wave's enemies appear, the hero lands, revives or breaks a stone, a coin is
// picked up, confetti on a win); the coin burst that pays a reward as coin images flying from
// a button to the coin counter; the prize pop-up and the colour-unlock splash of the shop; the
// rate-limited coin haptic; and the grey palette and no-connection switch the reward screens
// read.
//
// A coin burst grants its whole amount when it is asked for, in one write, and the images only
// show it on the counter: each shows the amount divided by the number of images when it
// arrives, the remainder shows as they set off. A kill at any moment of a burst leaves the
// reward wholly paid.

#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/tween/EaseCurve.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiEnums.h"

namespace ib {

class ICoinsButton;

class FxManager : public Component {
  IB_COMPONENT(FxManager)
 public:
  TemplateRef confettiExplosion;
  TemplateRef heartStream;
  TemplateRef coinPickup;
  TemplateRef energyNova;
  TemplateRef reviveBeam;
  TemplateRef stoneBreaking;
  TemplateRef spawnParticles;
  TemplateRef explosion;
  // Cloned by each lava zone.
  TemplateRef burningParticles;
  // Several particle effects raining over the screen; placed in front of the camera.
  TemplateRef confetiShower;

  // The coin burst.
  TemplateRef coinTemplate;
  int totalCoins = 10;
  float spawningRadius = 60.0f;  // screen pixels around the button
  float initialDelay = 0.0f;
  float delayIncrement = 0.05f;
  float scaleMutliplier = 1.0f;
  EaseCurve coinTemplateMovement;
  std::vector<TemplateRef> coinBundles;

  // The prize pop-up and the colour-unlock splash.
  Ref<Node> prizeUnlockCanvas;
  Ref<Image> prizePlaceholder;
  Ref<Image> blackPanel;
  TemplateRef unlockingParticlesTemplate;

  // At most one coin haptic every vibrationRate seconds.
  float coinsLastVibration = 0.0f;
  float vibrationRate = 0.075f;

  // How the reward screens grey out what cannot be used.
  glm::vec4 mainGrayColor{0.5f, 0.5f, 0.5f, 1.0f};
  glm::vec4 mainOutlineGrayColor{0.5f, 0.5f, 0.5f, 1.0f};
  glm::vec4 mainDetailsGrayColor{0.5f, 0.5f, 0.5f, 1.0f};
  // A developer switch: the reward screens act as if no rewarded video were ready.
  bool noConexionDebugMode = false;

  // How long a burst's images take to reach the counter, and how long the burst waits for
  // them before it ends.
  static constexpr float kMinFlightTime = 0.3f;
  static constexpr float kMaxFlightTime = 0.6f;
  static constexpr float kSettleTime = 1.6f;

  void Fields(FieldVisitor& v) override;
  void Update() override;
  // A burst cut short shows its coins on the counter at once.
  void OnDisable() override;

  // The puff where an enemy of a wave appears.
  void MakeSpawnEffect(const glm::vec3& position);
  // The burst where the hero lands in the level.
  void MakeExplosion(const glm::vec3& position);
  // A breakable thing breaks (with a light haptic).
  void MakeStoneBreaking(const glm::vec3& position);
  // The flash of the hero's revive.
  void MakeEnergyNova(const glm::vec3& position);
  // The beam where the save-me video brings the hero back.
  void MakeReviveBeam(const glm::vec3& position);
  // The sparkle of a picked-up coin, turned to the camera.
  void MakeCoinPickup(const glm::vec3& position);
  // A light haptic, unless one was played less than vibrationRate seconds ago.
  void CoinVibration();
  // Confetti raining over the results of a won level.
  void MakeConfettiShower();
  // The big confetti burst of a won level.
  void MakeFinalConfettiExplosion();
  // A stream of hearts in front of the camera.
  void ActivateHeartStream();
  // A bundle of coins under parent, each easy to pick up.
  void InstantateCoinBundle(Node* parent);
  // Pays currency coins from the button as a burst of coins flying to the counter, then runs
  // endCallback (may be empty). A zero radius keeps the manager's own; a non-zero multiplier
  // replaces its own.
  void ClaimCoins(ICoinsButton* coinsButton, std::function<void()> endCallback, int currency,
                  float spawningRadius = 0.0f, float scaleMutliplier = 0.0f);
  // Pops up an unlocked prize over a darkened screen, and back.
  void ShowUnblockedPrize(SpriteShape sprite);
  // Shakes a colour button, then splashes it in the colour and runs endCallback.
  void ColorButtonUnlockEffect(Node* colorButton, glm::vec4 splashColor, std::function<void()> endCallback);

  // Bursts whose coins are still on their way to the counter.
  int runningBursts() const;

 private:
  // The coins of one burst the counter does not show yet.
  struct Burst {
    int held = 0;
  };
  Node* Spawn(const TemplateRef& effect, const glm::vec3& position);
  Node* SpawnBeforeCamera(const TemplateRef& effect, float depth);
  // The main camera's node (the level controller's), else the live camera's.
  Node* CameraNode() const;
  static void Show(Burst& burst, int amount);
  Task CoinBurst(ICoinsButton* coinsButton, std::function<void()> endCallback, int currency);
  Task UnlockSplash(Ref<Node> colorButton, glm::vec4 splashColor, std::function<void()> endCallback);
  std::vector<std::shared_ptr<Burst>> bursts_;
};

}  // namespace ib
