// The effects manager's own pieces: the prize pop-up that comes and goes by itself, the
// colour-unlock splash, and the screen-wide effects that play in front of the camera.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/Plugins.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/FxManager.h"

namespace ib::test {
namespace {

class EffectsTest : public EngineTest {
 protected:
  EffectsTest() {
    RunOptions options;
    options.noRender = true;
    InstallPlugins(*engine, options);
    camera = engine->CreateNode("Main Camera");
    camera->SetTag("MainCamera");
    // Placed away from the origin, so an effect that ignored the camera would not land in front of
    // it by chance.
    camera->SetPosition({0, 6, -8});
    camera->AddComponent<Camera>();
    auto splash = std::make_unique<Node>("Splash");
    auto* own = splash->AddComponent<ParticleSystem>();
    // With automatic play off here and in the other templates, a system found playing later must
    // have been started by the effects manager.
    own->playOnAwake = false;
    splash->AddChild("Ring")->AddComponent<ParticleSystem>()->playOnAwake = false;
    // The library takes ownership of the node here, so the template has to be complete before the
    // move; tests then refer to it by this name.
    engine->Templates().Add("Splash", std::move(splash));
    auto confetti = std::make_unique<Node>("Confetti");
    confetti->SetLocalPosition({0, -1, 0});
    confetti->AddComponent<ParticleSystem>()->playOnAwake = false;
    engine->Templates().Add("Confetti", std::move(confetti));
    fx = engine->CreateNode("Fx")->AddComponent<FxManager>();
  }
  Node* camera = nullptr;
  FxManager* fx = nullptr;
};

TEST_F(EffectsTest, ThePrizePopsUpOverADarkenedScreenAndGoesAwayRestored) {
  Node* canvas = engine->CreateNode("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  Node* panel = engine->CreateNode("BlackPanel", canvas);
  panel->AddComponent<RectTransform>();
  auto* black = panel->AddComponent<Image>();
  black->color = {0, 0, 0, 0.75f};
  // Panel and card both start hidden, so the pop-up has to switch them on itself and leave them
  // off again at the end.
  panel->SetActive(false);
  Node* card = engine->CreateNode("Card", canvas);
  card->AddComponent<RectTransform>();
  auto* prize = engine->CreateNode("Prize", card)->AddComponent<Image>();
  card->SetActive(false);
  fx->prizeUnlockCanvas = card;
  fx->blackPanel = black;
  fx->prizePlaceholder = prize;

  fx->ShowUnblockedPrize(SpriteShape::IconChest);
  EXPECT_TRUE(card->activeSelf());
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(prize->sprite, SpriteShape::IconChest);
  // Stops at the middle of a pop-up of about three seconds: full size is expected at 1.5 s, and
  // 1.6 s more makes 3.1 s, just past the end.
  RunSeconds(1.5f);
  EXPECT_NEAR(card->LocalScale().x, 1.0f, 0.02f) << "at full size half-way";
  RunSeconds(1.6f);
  EXPECT_FALSE(card->activeSelf());
  EXPECT_FALSE(panel->activeSelf());
  // The scale must be reset as well as the card hidden, or the next prize would start from
  // whatever size the animation left.
  EXPECT_EQ(card->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(black->color, glm::vec4(0, 0, 0, 0.75f)) << "its colour back for the next prize";
}

TEST_F(EffectsTest, TheUnlockSplashComesAfterTheShakeInTheColourAsked) {
  fx->unlockingParticlesTemplate = {"Splash"};
  Node* button = engine->CreateNode("ColorButton");
  int ended = 0;
  fx->ColorButtonUnlockEffect(button, {0.2f, 0.6f, 1, 1}, [&] { ++ended; });
  // The two waits bracket the end of the shake: nothing has happened after 0.5 s, and by 0.9 s the
  // callback has run once and the splash exists.
  RunSeconds(0.5f);
  EXPECT_EQ(ended, 0) << "still shaking";
  EXPECT_EQ(button->ChildCount(), 0u);
  RunSeconds(0.4f);
  EXPECT_EQ(ended, 1);
  ASSERT_EQ(button->ChildCount(), 1u);
  // The template has a second system on its Ring child, so the loop checks that the colour reaches
  // nested systems too, not just the root.
  for (ParticleSystem* p : button->Child(0)->GetComponentsInChildren<ParticleSystem>(true)) {
    EXPECT_EQ(p->startColor, glm::vec4(0.2f, 0.6f, 1, 1));
  }
  EXPECT_TRUE(button->Child(0)->GetComponent<ParticleSystem>()->IsPlaying());
  EXPECT_NEAR(button->LocalScale().x, 1.0f, 1e-3f) << "the shake ends where it began";
}

TEST_F(EffectsTest, ConfettiPlaysInFrontOfTheCameraAndFollowsIt) {
  fx->confettiExplosion = {"Confetti"};
  // Both effects share one template, so two children under the camera mean that each call made its
  // own copy.
  fx->confetiShower = {"Confetti"};
  fx->MakeFinalConfettiExplosion();
  fx->MakeConfettiShower();
  ASSERT_EQ(camera->ChildCount(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    Node* confetti = camera->Child(i);
    // The template's z is 0, so a positive value can only come from the manager. Local positions
    // are read, which keeps the camera's own place out of the result.
    EXPECT_GT(confetti->LocalPosition().z, 0.0f) << "in front of the camera";
    EXPECT_EQ(confetti->LocalPosition().y, -1.0f) << "placed as its template says, from the middle of the screen";
    EXPECT_TRUE(confetti->GetComponent<ParticleSystem>()->IsPlaying());
  }
}

}  // namespace
}  // namespace ib::test
