// The loading bar of the start-up scene and the waiting overlay of the ads.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "flow/LoaderHelper.h"
#include "flow/LoadingManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ib::test {
namespace {

class LoadingScreensTest : public EngineTest {};

TEST_F(LoadingScreensTest, TheBarFillsToItsShareOfTheBackgroundWidthAndKeepsItsHeight) {
  Node* screen = engine->CreateNode("LoadingScreen");
  screen->AddComponent<Canvas>();
  screen->AddComponent<RectTransform>();
  Node* bg = screen->AddChild("Bar");
  bg->AddComponent<RectTransform>()->SetSizeDelta({720.0f, 64.0f});
  Node* fill = bg->AddChild("Fill");
  fill->AddComponent<RectTransform>()->SetSizeDelta({300.0f, 50.0f});
  Node* holder = screen->AddChild("Manager");
  holder->SetActive(false);  // wired before it wakes, as a scene file does
  auto* bar = holder->AddComponent<LoadingManager>();
  bar->bgBar = bg->AddComponent<Image>();
  bar->fillingBar = fill->AddComponent<Image>();
  // Waking the holder is the point at which the manager takes barSize from the background, so both
  // images have to be set by now. The expected 720 is the width of Bar, not the 300 that Fill
  // starts with.
  holder->SetActive(true);
  EXPECT_FLOAT_EQ(bar->barSize, 720.0f);

  struct Case {
    float progress, width;
  };
  // Progress is held between 0 and 1 before it scales the width: 0.25 of 720 is 180, while 1.7
  // stops at 720 and -0.5 at 0.
  for (const Case c : {Case{0.0f, 0.0f}, Case{0.25f, 180.0f}, Case{1.0f, 720.0f}, Case{1.7f, 720.0f}, Case{-0.5f, 0.0f}}) {
    bar->SetProgress(c.progress);
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->sizeDelta().x, c.width) << c.progress;
    // The height stays the fill's own 50, not the background's 64.
    EXPECT_FLOAT_EQ(fill->GetComponent<RectTransform>()->sizeDelta().y, 50.0f) << c.progress;
  }
}

class WaitingOverlayTest : public EngineTest {
 protected:
  void SetUp() override {
    Node* holder = engine->CreateNode("WaitingOverlay");
    // The loader sleeps until its panel is set, because waking is when it should find the panel
    // and hide it.
    holder->SetActive(false);
    loader = holder->AddComponent<LoaderHelper>();
    panel = holder->AddChild("Panel");
    loader->panel = panel;
    holder->SetActive(true);
  }
  LoaderHelper* loader = nullptr;
  Node* panel = nullptr;
};

TEST_F(WaitingOverlayTest, IsFoundThroughGetAndStartsHidden) {
  EXPECT_EQ(LoaderHelper::get(), loader);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(loader->showing());
}

TEST_F(WaitingOverlayTest, AnOverlayNeverHiddenGoesByItselfAfterItsTime) {
  loader->ShowLoader();
  EXPECT_TRUE(panel->activeSelf());
  // The checks at 3.9 s and 4.1 s sit on either side of the default time, leaving a tenth of a
  // second for frame steps.
  RunSeconds(3.9f);
  EXPECT_TRUE(panel->activeSelf()) << "four seconds by default";
  RunSeconds(0.2f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_FALSE(loader->showing());

  loader->ShowTimedLoader(1.0f);
  RunSeconds(1.1f);
  EXPECT_FALSE(panel->activeSelf()) << "the given time";
}

TEST_F(WaitingOverlayTest, AnOverlayHiddenEarlyStaysHiddenAndALaterOneKeepsItsOwnTime) {
  loader->ShowLoader();
  RunSeconds(1.0f);
  loader->HideLoader();
  EXPECT_FALSE(panel->activeSelf());
  // Now 4.5 s after the first showing, past the 4 s at which it would have run out if left alone.
  RunSeconds(3.5f);
  EXPECT_FALSE(panel->activeSelf()) << "the first time running out shows nothing again";

  loader->ShowLoader();  // at 4.5 s: the first showing's time (4 s) is long gone
  loader->HideLoader();
  // This showing starts at 4.5 s and is due to end at 7.5 s. The panel is checked at 6.5 s, still
  // up, and at 8.7 s, gone.
  loader->ShowTimedLoader(3.0f);  // shown again before the second showing's time is up
  RunSeconds(2.0f);
  EXPECT_TRUE(panel->activeSelf());
  RunSeconds(2.2f);
  EXPECT_FALSE(panel->activeSelf()) << "its own three seconds";
}

}  // namespace
}  // namespace ib::test
