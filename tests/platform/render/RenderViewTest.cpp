// The game's portrait view in a window of another shape: drawn centred between black bars,
// with the 3D scene and the UI in the view's pixels, and kept in register when the window
// changes size.

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/Screen.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/ScreenView.h"

namespace ib::test {
namespace {

class LandscapeWindow : public RenderTest {
 protected:
  LandscapeWindow() {
    width = 1000;
    height = 700;
  }
  void TearDown() override { ScreenView::Configure(720, 1280); }
  glm::vec4 At(const Picture& img, glm::vec2 p) const {
    return img.At(static_cast<int>(p.x), static_cast<int>(p.y));
  }
};

TEST_F(LandscapeWindow, ThePortraitViewIsCentredBetweenBlackBarsAndStaysInRegisterOnResize) {
  const glm::vec4 sky{0.2f, 0.3f, 0.4f, 1}, red{1, 0, 0, 1}, green{0, 1, 0, 1}, black{0, 0, 0, 1};
  Camera* cam = MakeCamera(sky);
  Node* box = MakeShape("Cube", {0.8f, 1.5f, 8.0f}, red);
  FixedUi ui;
  UiQuad corner;  // the view's top left corner, in view pixels
  corner.min = {0, 0};
  corner.max = {40, 40};
  corner.color = green;
  ui.list.AddQuad(corner);

  Picture img = Frame();
  ASSERT_EQ(img.width, 1000);
  ASSERT_EQ(img.height, 700);
  const ViewRect view = ScreenView::view();
  ASSERT_EQ(view, (ViewRect{{303, 0}, {394, 700}}));
  EXPECT_EQ(Screen::width, 394);
  EXPECT_EQ(Screen::height, 700);
  EXPECT_EQ(cam->pixelWidth(), 394);
  const glm::vec2 offset(view.position);
  for (glm::vec2 bar : {glm::vec2(5, 350), glm::vec2(300, 690), glm::vec2(700, 5), glm::vec2(995, 695)}) {
    EXPECT_TRUE(Near(At(img, bar), black)) << bar.x << "," << bar.y;
  }
  EXPECT_TRUE(Near(At(img, offset + glm::vec2(2, 690)), sky)) << "the camera fills the view";
  EXPECT_TRUE(Near(At(img, offset + glm::vec2(390, 690)), sky));
  EXPECT_TRUE(Near(At(img, offset + glm::vec2(20, 20)), green)) << "the UI is laid over the view";
  const glm::vec3 before = cam->WorldToViewportPoint(box->Position());
  glm::vec2 s(cam->WorldToScreenPoint(box->Position()));
  EXPECT_TRUE(Near(At(img, offset + s), red)) << "the box shows where the camera projects it";

  // The window turns portrait: the view fills it, and the box keeps its place in the view.
  render->device()->Resize(720, 1280);
  img = Frame();
  ASSERT_EQ(img.width, 720);
  EXPECT_EQ(ScreenView::view(), (ViewRect{{0, 0}, {720, 1280}}));
  EXPECT_EQ(Screen::width, 720);
  const glm::vec3 after = cam->WorldToViewportPoint(box->Position());
  EXPECT_NEAR(after.x, before.x, 2e-3f);
  EXPECT_NEAR(after.y, before.y, 2e-3f);
  s = glm::vec2(cam->WorldToScreenPoint(box->Position()));
  EXPECT_TRUE(Near(At(img, s), red));
  EXPECT_TRUE(Near(At(img, {20, 20}), green));
  EXPECT_TRUE(Near(At(img, {5, 1275}), sky)) << "no bars left";
}

}  // namespace
}  // namespace ib::test
