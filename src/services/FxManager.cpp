/*
 * Spawns effects from templates, either at a world position or under the camera, and runs the
 * longer shows: the coin burst, the prize pop-up and the unlock splash. The burst and the splash
 * are coroutines that wait in real time, so stopped game time does not hold them up. A burst books
 * its reward at the start; Burst::held is the part the counter does not show yet, and Show pays it
 * down as images land. OnDisable shows whatever is left, so the counter catches up.
 */
#include "services/FxManager.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "meta/CurrencyManager.h"
#include "meta/ICoinsButton.h"
#include "meta/QuarnCoin.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/media/Haptics.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(FxManager);

IB_AT_STARTUP(RegisterFxManagerCalls) {
  RegisterMethod<FxManager>("MakeConfettiShower", &FxManager::MakeConfettiShower);
  RegisterMethod<FxManager>("MakeFinalConfettiExplosion", &FxManager::MakeFinalConfettiExplosion);
  RegisterMethod<FxManager>("ActivateHeartStream", &FxManager::ActivateHeartStream);
}

namespace {
// How far in front of the camera the screen-wide effects play.
constexpr float kConfettiDepth = 3.0f;
}  // namespace

void FxManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("confettiExplosion", confettiExplosion);
  v.Field("heartStream", heartStream);
  v.Field("coinPickup", coinPickup);
  v.Field("energyNova", energyNova);
  v.Field("reviveBeam", reviveBeam);
  v.Field("stoneBreaking", stoneBreaking);
  v.Field("spawnParticles", spawnParticles);
  v.Field("explosion", explosion);
  v.Field("burningParticles", burningParticles);
  v.Field("confetiShower", confetiShower);
  v.Field("coinTemplate", coinTemplate);
  v.Field("totalCoins", totalCoins);
  v.Field("spawningRadius", spawningRadius);
  v.Field("initialDelay", initialDelay);
  v.Field("delayIncrement", delayIncrement);
  v.Field("scaleMutliplier", scaleMutliplier);
  v.Field("coinTemplateMovement", coinTemplateMovement);
  v.Field("coinBundles", coinBundles);
  v.Field("prizeUnlockCanvas", prizeUnlockCanvas);
  v.Field("prizePlaceholder", prizePlaceholder);
  v.Field("blackPanel", blackPanel);
  v.Field("unlockingParticlesTemplate", unlockingParticlesTemplate);
  v.Field("coinsLastVibration", coinsLastVibration);
  v.Field("vibrationRate", vibrationRate);
  v.Field("mainGrayColor", mainGrayColor);
  v.Field("mainOutlineGrayColor", mainOutlineGrayColor);
  v.Field("mainDetailsGrayColor", mainDetailsGrayColor);
  v.Field("noConexionDebugMode", noConexionDebugMode);
}

// Runs on below zero, which is the state CoinVibration waits for.
void FxManager::Update() { coinsLastVibration -= Time::deltaTime(); }

Node* FxManager::Spawn(const TemplateRef& effect, const glm::vec3& position) {
  Engine* e = engine();
  return e ? e->Templates().InstantiateAt(effect, position) : nullptr;
}

// The GameManager's camera node comes first, then the main Camera's. The result can be null, so
// callers have to test it.
Node* FxManager::CameraNode() const {
  GameManager* gm = GameManager::get();
  if (gm && gm->mainCamera) return gm->mainCamera.get();
  Camera* camera = Camera::Main();
  return camera ? camera->node() : nullptr;
}

// Adds depth to the template's own local z: a template placed at (0, 1, 0) with depth 3 ends at
// (0, 1, 3). With no camera the effect plays at the world origin instead; with no engine or an
// empty template the result is null.
Node* FxManager::SpawnBeforeCamera(const TemplateRef& effect, float depth) {
  Engine* e = engine();
  Node* camera = CameraNode();
  if (!e || effect.empty()) return nullptr;
  if (!camera) return Spawn(effect, glm::vec3(0.0f));
  // Under the camera, so the effect stays on the screen while the camera follows the hero.
  Node* made = e->Templates().Instantiate(effect.name, camera);
  if (made) {
    // The template's own placement is relative to the middle of the screen.
    made->SetLocalPosition(made->LocalPosition() + glm::vec3(0.0f, 0.0f, depth));
  }
  return made;
}

void FxManager::MakeSpawnEffect(const glm::vec3& position) { Spawn(spawnParticles, position); }

void FxManager::MakeExplosion(const glm::vec3& position) { Spawn(explosion, position); }

void FxManager::MakeStoneBreaking(const glm::vec3& position) {
  Spawn(stoneBreaking, position);
  Haptics::Play(HapticPattern::LightImpact);
}

void FxManager::MakeEnergyNova(const glm::vec3& position) { Spawn(energyNova, position); }

void FxManager::MakeReviveBeam(const glm::vec3& position) { Spawn(reviveBeam, position); }

void FxManager::MakeCoinPickup(const glm::vec3& position) {
  Node* made = Spawn(coinPickup, position);
  Node* camera = CameraNode();
  // Turned towards the camera once, at spawn; the effect does not follow the camera afterwards.
  if (made && camera) made->LookAt(camera->Position());
}

void FxManager::CoinVibration() {
  // Limits the rate when many coins are picked up together. With a vibrationRate of 0.2, calls in
  // the 0.2 seconds after a vibration return here.
  if (coinsLastVibration >= 0.0f) return;
  Haptics::Play(HapticPattern::LightImpact);
  coinsLastVibration = vibrationRate;
}

void FxManager::MakeConfettiShower() {
  Node* shower = SpawnBeforeCamera(confetiShower, kConfettiDepth);
  if (!shower) return;
  for (ParticleSystem* p : shower->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
}

void FxManager::MakeFinalConfettiExplosion() {
  Log::Info("FxManager.MakeFinalConfettiExplosion()");
  Node* burst = SpawnBeforeCamera(confettiExplosion, kConfettiDepth);
  if (!burst) return;
  for (ParticleSystem* p : burst->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
}

void FxManager::ActivateHeartStream() {
  Node* stream = SpawnBeforeCamera(heartStream, kConfettiDepth);
  if (!stream) return;
  for (ParticleSystem* p : stream->GetComponentsInChildren<ParticleSystem>(true)) p->Play();
}

void FxManager::InstantateCoinBundle(Node* parent) {
  Engine* e = engine();
  if (!e || !parent || coinBundles.empty() || coinBundles.front().empty()) return;
  // Uses the first bundle of the list alone. In glm the quaternion's w comes first, so (1, 0, 0,
  // 0) means no rotation.
  Node* bundle = e->Templates().Instantiate(coinBundles.front().name, parent->Position(), glm::quat(1, 0, 0, 0), parent);
  if (!bundle) return;
  // Fixes the local scale at 1, so the bundle's size follows its parent and not the template.
  bundle->SetLocalScale(glm::vec3(1.0f));
  for (QuarnCoin* coin : bundle->GetComponentsInChildren<QuarnCoin>(true)) coin->MakeBiggerCollider(12.0f);
}

// --- The coin burst ---

void FxManager::Show(Burst& burst, int amount) {
  // The cap keeps a burst from showing more than it still holds, however often it is paid out:
  // with 7 held, a request for 10 shows 7 and the next one shows nothing. Zero and negative
  // amounts fall out on the next line.
  const int shown = std::min(amount, burst.held);
  if (shown <= 0) return;
  burst.held -= shown;
  if (CurrencyManager* coins = CurrencyManager::get()) coins->ShowArrived(shown);
}

// Counts bursts with coins still to show. One that has shown them all but is sitting out its final
// wait is in bursts_ yet not counted.
int FxManager::runningBursts() const {
  return static_cast<int>(
      std::count_if(bursts_.begin(), bursts_.end(), [](const std::shared_ptr<Burst>& b) { return b->held > 0; }));
}

void FxManager::ClaimCoins(ICoinsButton* coinsButton, std::function<void()> endCallback, int currency,
                           float spawningRadiusArg, float scaleMutliplierArg) {
  // Zero means keep the present value. Any other value is stored in the member, so it also applies
  // to later claims that pass zero.
  if (spawningRadiusArg != 0.0f) spawningRadius = spawningRadiusArg;
  if (scaleMutliplierArg != 0.0f) scaleMutliplier = scaleMutliplierArg;
  if (coinsButton) coinsButton->DisableButton();
  StartSequence(CoinBurst(coinsButton, std::move(endCallback), currency));
}

Task FxManager::CoinBurst(ICoinsButton* coinsButton, std::function<void()> endCallback, int currency) {
  // The whole reward is the player's from this moment, in one write.
  auto burst = std::make_shared<Burst>();
  CurrencyManager* coins = CurrencyManager::get();
  // A positive amount is booked as in flight and held back from the counter. A negative one goes
  // through AddCoins directly and leaves held at 0, so the later Show calls do nothing for it.
  if (coins && currency > 0) {
    coins->AddCoinsInFlight(currency, CurrencyManager::kFromClaim);
    burst->held = currency;
    bursts_.push_back(burst);
  } else if (coins && currency != 0) {
    coins->AddCoins(currency, CurrencyManager::kFromClaim);
  }
  // Held as a Ref because the button may be destroyed during the wait that follows; the spawning
  // code tests it again.
  Ref<Node> origin(coinsButton ? coinsButton->GetCoinPosition() : nullptr);

  co_await WaitRealtime(initialDelay);
  std::vector<Ref<Node>> images;
  Engine* e = engine();
  const int count = std::max(totalCoins, 0);
  if (e && origin && !coinTemplate.empty()) {
    for (int i = 0; i < count; ++i) {
      // The two axes are drawn separately, so the images scatter over a square around the origin,
      // not a circle.
      const float dx = Random::Range(-spawningRadius, spawningRadius);
      const float dy = Random::Range(-spawningRadius, spawningRadius);
      Node* image = e->Templates().Instantiate(coinTemplate.name, origin->Position(), glm::quat(1, 0, 0, 0), origin.get());
      if (!image) break;
      image->SetLocalScale(origin->LocalScale() * scaleMutliplier);
      // The move is relative, so the offsets add to the spawn position. Starts are staggered: with
      // a delayIncrement of 0.05, the fourth image (i = 3) sets off after 0.15 seconds.
      DOMove(image, glm::vec3(dx, dy, 0.0f), 0.1f).SetRelative().SetDelay(i * delayIncrement).SetUpdate(true);
      images.emplace_back(image);
    }
  }
  co_await WaitRealtime(count * delayIncrement);

  // Whole coins per image, rounded down. A reward of 103 over 10 images gives 10 each, and the
  // remaining 3 are shown as soon as the flights are launched. If only 4 images could be made, 63
  // are shown then; a reward of 5 over 10 gives 0 each, so all 5 are.
  const int perCoin = count > 0 ? currency / count : 0;
  // Fetched again, since the manager found before the waits may be gone by now.
  CurrencyManager* counter = CurrencyManager::get();
  Node* target = counter && counter->currencyImage ? counter->currencyImage->node() : nullptr;
  for (Ref<Node>& image : images) {
    if (!image) continue;
    // With no counter image to fly to, the images are removed at once. Their share stays in held
    // and is shown at the end of the sequence.
    if (!target) {
      Destroy(image.get());
      continue;
    }
    // Random times spread out the landings, so the counter climbs in steps. The upper bound is
    // also what the final wait is based on.
    const float time = Random::Range(kMinFlightTime, kMaxFlightTime);
    Ref<Node> flying = image;
    // A weak reference, so a tween that lands after the burst has been dropped pays out nothing
    // and does not keep it alive.
    std::weak_ptr<Burst> owner = burst;
    DOMove(image.get(), target->Position(), time)
        .SetEase(coinTemplateMovement)
        .SetUpdate(true)
        .OnComplete([flying, owner, perCoin] {
          // Comes before the test of the image, so a lost image does not hold back its coins.
          if (auto b = owner.lock()) Show(*b, perCoin);
          if (!flying) return;
          DOScale(flying.get(), 0.0f, 0.3f).SetUpdate(true).OnComplete([flying] {
            if (flying) Destroy(flying.get());
          });
        });
  }
  // The part that does not split evenly over the images, and every coin without an image.
  Show(*burst, currency - perCoin * static_cast<int>(images.size()));

  // Outlasts the longest flight plus the 0.3 second shrink of its image, so images that do arrive
  // have been paid out and removed by then.
  co_await WaitRealtime(kMaxFlightTime + 1.0f);
  // Images that never arrived (their button went away) still show their coins.
  Show(*burst, burst->held);
  // The burst is dropped after its last coins are shown and before the callback runs, so the
  // callback finds it settled.
  std::erase(bursts_, burst);
  if (endCallback) endCallback();
}

void FxManager::OnDisable() {
  // Show brings held down to 0, so a landing or sequence step that still comes later adds nothing
  // a second time.
  for (std::shared_ptr<Burst>& b : bursts_) Show(*b, b->held);
  bursts_.clear();
}

// --- The shop's pop-up and splash ---

void FxManager::ShowUnblockedPrize(SpriteShape sprite) {
  if (!prizeUnlockCanvas || !blackPanel) {
    Log::Warning("(FxManager) no prize pop-up in the scene: the prize is not shown");
    return;
  }
  Ref<Node> canvas = prizeUnlockCanvas;
  Ref<Image> panel = blackPanel;
  canvas->SetActive(true);
  panel->node()->SetActive(true);
  // The resting scale and colour are saved before either is changed, because both animations end
  // back at zero and need them to restore the pop-up for its next use.
  const glm::vec3 scale = canvas->LocalScale();
  const glm::vec4 color = panel->color;
  if (prizePlaceholder) prizePlaceholder->SetSprite(sprite);
  DOKill(panel->node());
  DOKill(canvas.get());
  panel->SetAlpha(0.0f);
  // Two yoyo loops of 1 second: alpha rises from 0 to the saved value and falls back, 2 seconds in
  // all. The prize below takes twice 1.5, so the dark panel is gone a second before it.
  DOFade(panel.get(), color.a, 1.0f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::InOutSine).SetUpdate(true)
      .OnComplete([panel, color] {
        if (!panel) return;
        panel->node()->SetActive(false);
        // Put back after the panel is switched off, so the restored alpha is not seen on screen
        // but is there to be read next time.
        panel->SetColor(color);
      });
  canvas->SetLocalScale(glm::vec3(0.0f));
  DOScale(canvas.get(), scale, 1.5f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::InOutSine).SetUpdate(true)
      .OnComplete([canvas, scale] {
        if (!canvas) return;
        canvas->SetActive(false);
        canvas->SetLocalScale(scale);
      });
}

// With no button there is no splash, but the callback still runs, at once, so the caller's flow
// goes on.
void FxManager::ColorButtonUnlockEffect(Node* colorButton, glm::vec4 splashColor, std::function<void()> endCallback) {
  if (!colorButton) {
    if (endCallback) endCallback();
    return;
  }
  StartSequence(UnlockSplash(Ref<Node>(colorButton), splashColor, std::move(endCallback)));
}

// The parameters are taken by value, because the coroutine goes on after the caller has returned
// and needs its own copies.
Task FxManager::UnlockSplash(Ref<Node> colorButton, glm::vec4 splashColor, std::function<void()> endCallback) {
  DOShakeScale(colorButton.get(), 0.75f, 1.0f, 20, 90.0f, true).SetUpdate(true);
  // As long as the shake, so the splash bursts out as the button comes to rest.
  co_await WaitRealtime(0.75f);
  Engine* e = engine();
  // The button is tested again since it may have gone during the wait; even then the callback
  // below still runs.
  if (e && colorButton && !unlockingParticlesTemplate.empty()) {
    if (Node* splash = e->Templates().Instantiate(unlockingParticlesTemplate.name, colorButton.get())) {
      // The colour is set on the systems before the root one plays, so the first particles already
      // carry it.
      for (ParticleSystem* p : splash->GetComponentsInChildren<ParticleSystem>(true)) p->startColor = splashColor;
      if (ParticleSystem* own = splash->GetComponent<ParticleSystem>()) own->Play();
    }
  }
  if (endCallback) endCallback();
}

}  // namespace ib
