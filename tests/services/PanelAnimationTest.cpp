// The panel slide that keeps clear of the advertising banner, and the button that grows under
// the finger.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Plugins.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "services/ButtonAnimation.h"
#include "services/ShowUpAnimation.h"

namespace ib::test {
namespace {

class PanelAnimationTest : public EngineTest {
 protected:
  PanelAnimationTest() {
    RunOptions options;
    options.noRender = true;
    InstallPlugins(*engine, options);
    // The settings object and the banner flag belong to the whole process, not to this fixture.
    // The copy is taken before the publisher is switched on, and the destructor puts it back so
    // that later tests see what they had.
    saved = CustomSettings::GameSettings::Get();
    CustomSettings::GameSettings::Get().disableVorlundSDK = false;
    ShowUpAnimation::bannerDisplayed = false;
    canvas = engine->CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
  }
  ~PanelAnimationTest() override {
    CustomSettings::GameSettings::Get() = saved;
    ShowUpAnimation::bannerDisplayed = false;
  }
  // The three places differ in y alone, so one coordinate tells which of them the slide has
  // reached: 900 for the start, 0 for the plain end, -150 for the end with a banner.
  ShowUpAnimation* MakePanel() {
    Node* n = engine->CreateNode("Panel", canvas);
    n->AddComponent<RectTransform>();
    auto* slide = n->AddComponent<ShowUpAnimation>();
    slide->initialPosition = {0, 900};
    slide->finalPosition = {0, 0};
    slide->finalPositionWithBanner = {0, -150};
    return slide;
  }
  glm::vec2 PlaceOf(ShowUpAnimation* slide) { return slide->GetComponent<RectTransform>()->anchoredPosition(); }

  CustomSettings::GameSettings saved;
  Node* canvas = nullptr;
};

TEST_F(PanelAnimationTest, ThePanelSlidesInOnceAndOnlyThenFollowsTheBanner) {
  ShowUpAnimation* slide = MakePanel();
  int completed = 0;
  slide->OnAnimationComplete.AddListener([&] { ++completed; });
  slide->Movement();
  // Movement puts the panel at its start place within the call, before a frame has run.
  EXPECT_EQ(PlaceOf(slide), glm::vec2(0, 900));
  RunSeconds(0.3f);
  ShowUpAnimation::BannerChanged(true);  // mid-slide: ignored
  // The two runs make 0.8 seconds, enough for the slide to finish. Had it followed the banner
  // midway, y would now be -150 instead of 0.
  RunSeconds(0.5f);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(slide->alreadyMoved);
  EXPECT_NEAR(PlaceOf(slide).y, 0.0f, 1e-3f) << "the slide's target was taken when it began";

  ShowUpAnimation::BannerChanged(true);
  RunSeconds(0.2f);
  EXPECT_NEAR(PlaceOf(slide).y, -150.0f, 1e-3f);
  ShowUpAnimation::BannerChanged(false);
  RunSeconds(0.2f);
  EXPECT_NEAR(PlaceOf(slide).y, 0.0f, 1e-3f);
  EXPECT_EQ(completed, 1) << "adjusting is no new slide";
}

TEST_F(PanelAnimationTest, WithABannerUpTheSlideEndsAboveItUnlessThePublisherIsOff) {
  for (bool sdkOff : {false, true}) {
    CustomSettings::GameSettings::Get().disableVorlundSDK = sdkOff;
    // The flag has to be set before Movement, since the target is taken when the slide begins.
    ShowUpAnimation::bannerDisplayed = true;
    ShowUpAnimation* slide = MakePanel();
    slide->Movement();
    RunSeconds(0.8f);
    EXPECT_NEAR(PlaceOf(slide).y, sdkOff ? 0.0f : -150.0f, 1e-3f) << sdkOff;
  }
}

TEST_F(PanelAnimationTest, AButtonGrowsUnderTheFingerAndADisabledOneStaysStill) {
  Node* n = engine->CreateNode("Button", canvas);
  n->AddComponent<RectTransform>();
  auto* bg = n->AddComponent<Image>();
  auto* anim = n->AddComponent<ButtonAnimation>();
  anim->bg = bg;
  anim->initialColor = {1, 1, 1, 1};
  anim->finalColor = {1, 0.8f, 0.2f, 1};
  anim->OnPointerEnter();
  anim->OnPointerEnter();  // already grown: nothing more
  RunSeconds(0.3f);
  // Growing twice by the same factor would give 1.25 * 1.25 = 1.5625, so this also shows that the
  // second enter was ignored.
  EXPECT_NEAR(n->LocalScale().x, 1.25f, 1e-3f);
  EXPECT_EQ(bg->color, anim->finalColor);
  anim->OnPointerExit();
  RunSeconds(0.3f);
  EXPECT_NEAR(n->LocalScale().x, 1.0f, 1e-3f);
  EXPECT_EQ(bg->color, anim->initialColor);
  EXPECT_FALSE(anim->animated);

  anim->EnableAnimation(false, false);
  anim->OnPointerEnter();
  RunSeconds(0.3f);
  EXPECT_NEAR(n->LocalScale().x, 1.0f, 1e-3f) << "disabled";

  // A tap's flash: it grows and at once goes back.
  anim->EnableAnimation(true, false);
  // No exit is called here: the button shrinks by itself. The 0.6 seconds cover both halves, as
  // 0.3 was enough for each above.
  anim->instantDisable = true;
  anim->OnPointerEnter();
  RunSeconds(0.6f);
  EXPECT_NEAR(n->LocalScale().x, 1.0f, 1e-3f);
  EXPECT_FALSE(anim->animated);
}

}  // namespace
}  // namespace ib::test
