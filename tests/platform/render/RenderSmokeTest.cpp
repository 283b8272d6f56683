// Renders small scenes offscreen and checks pixels: the frame is drawn, things stand where
// the camera says, faces point the right way, UI shapes and text land on their rectangles.

#include <filesystem>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TubeMesh.h"
#include "platform/render/UiDrawList.h"

namespace ib::test {
namespace {

// Builds a small scene per test, runs a frame and compares pixels of the captured picture with the
// colours the scene should give. Many positions in the 3D scenes come from the camera's own
// WorldToScreenPoint, so drawing and projection are held to the same answer, while the UI tests
// use fixed pixel rectangles. Colours match within a tolerance, and letters are counted over a box
// instead of probed at one point. Whatever shapes a picture has to be set before its frame runs.
// The last tests build no scene and follow screenshot options through to files and log lines.
int CountNear(const Picture& img, const glm::vec4& color, glm::ivec4 box, float tol = 0.08f) {
  int n = 0;
  // The box holds left, top, right and bottom, the last two exclusive: {0, 150, width, 200} covers
  // rows 150 to 199.
  for (int y = box.y; y < box.w; ++y) {
    for (int x = box.x; x < box.z; ++x) n += Near(img.At(x, y), color, tol) ? 1 : 0;
  }
  return n;
}

TEST_F(RenderTest, ClearColourFillsTheFrameAndABoxStandsWhereProjected) {
  Camera* cam = MakeCamera();
  Node* box = MakeShape("Cube", {1.0f, 0.5f, 6.0f}, {1, 0, 0, 1});
  Picture img = Frame();
  ASSERT_EQ(img.width, width);
  ASSERT_EQ(img.height, height);
  EXPECT_TRUE(Near(img.At(2, 2), {0.2f, 0.3f, 0.4f, 1}));
  // Screen points count pixels from the top left, as Picture does, so the result can index the
  // picture without flipping y.
  glm::vec3 s = cam->WorldToScreenPoint(box->Position());
  EXPECT_GT(s.x, width / 2.0f) << "+X shows on the right";
  EXPECT_LT(s.y, height / 2.0f) << "+Y shows above the middle";
  EXPECT_TRUE(Near(img.At(static_cast<int>(s.x), static_cast<int>(s.y)), {1, 0, 0, 1}));
  // The box's left edge, as projected, is where the red begins.
  // The box's left side shows too; its far edge is the leftmost red.
  glm::vec3 left = cam->WorldToScreenPoint(box->Position() + glm::vec3(-0.5f, 0, 0.5f));
  // The left side lies at x = 0.5. Its far edge projects to 0.5 / 6.5, about 0.077, and its near
  // edge to 0.5 / 5.5, about 0.091, so the far edge lies nearer the middle of the picture. Two
  // more pixels to the left leave room for rounding.
  EXPECT_FALSE(Near(img.At(static_cast<int>(left.x) - 2, static_cast<int>(s.y)), {1, 0, 0, 1}));
}

TEST_F(RenderTest, OutsideFacesShowAndInsideFacesAreCulled) {
  MakeCamera({0, 0, 0, 1});
  MakeShape("Cube", {0, 0, 0}, {0, 1, 0, 1});   // the camera sits inside this one
  MakeShape("Sphere", {0, 0, 4}, {0, 0, 1, 1});  // and sees this one from outside
  Picture img = Frame();
  // Blue here needs both rules at once: the sphere's outer faces are drawn, and the green cube
  // around the camera does not hide them.
  EXPECT_TRUE(Near(img.At(width / 2, height / 2), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(img.At(3, 3), {0, 0, 0, 1})) << "the faces of the cube around the camera face away";
}

TEST_F(RenderTest, NearerThingsCoverFartherOnesAndSeeThroughMixes) {
  MakeCamera({0, 0, 0, 1});
  MakeShape("Cube", {0, 0, 8}, {1, 0, 0, 1});
  MakeShape("Cube", {0, 0, 5}, {0, 1, 0, 1});
  // At half alpha the quad spans x from -0.2 to 0.8 at z = 3, so it covers the middle of the
  // picture and also reaches past both cubes to the right.
  Node* glass = MakeShape("Quad", {0.3f, 0, 3}, {0, 0, 1, 0.5f});
  Picture img = Frame();
  EXPECT_TRUE(Near(img.At(width / 2, height / 2), {0, 0.5f, 0.5f, 1}, 0.1f)) << "half blue over green";
  Camera* cam = Camera::Main();
  // The ray through x = 0.7 at z = 3 has a slope of about 0.23. The green cube's near face ends at
  // 0.5 / 4.5, about 0.11, and the red one's at 0.5 / 7.5, so only the background lies behind the
  // glass here.
  glm::vec3 right = cam->WorldToScreenPoint({0.7f, 0, 3});
  EXPECT_TRUE(Near(img.At(static_cast<int>(right.x), height / 2), {0, 0, 0.5f, 1}, 0.1f)) << "half blue over black";
  (void)glass;
}

TEST_F(RenderTest, LitShapesAreBrighterTowardTheLight) {
  Camera* cam = MakeCamera({0, 0, 0, 1});
  Node* s = MakeShape("Sphere", {0, 0, 4}, {0.8f, 0.8f, 0.8f, 1}, "Lit");
  s->SetLocalScale(glm::vec3(2.0f));
  Picture img = Frame();
  // Scaled by two, the sphere has radius 1. Both sample points lie about 0.89 from its centre, so
  // their pixels fall on the ball, one high and one low, at equal distances from the camera.
  glm::vec3 top = cam->WorldToScreenPoint({0, 0.8f, 3.6f});
  glm::vec3 bottom = cam->WorldToScreenPoint({0, -0.8f, 3.6f});
  float t = img.At(static_cast<int>(top.x), static_cast<int>(top.y)).g;
  float b = img.At(static_cast<int>(bottom.x), static_cast<int>(bottom.y)).g;
  EXPECT_GT(t, b + 0.1f) << "the default light comes from above";
  EXPECT_GT(b, 0.15f) << "the shadow side still reads (ambient)";
}

TEST_F(RenderTest, OutlinesShadowsAndLayers) {
  Camera* cam = MakeCamera({1, 1, 1, 1});
  Node* ball = MakeShape("Sphere", {0, 1, 5}, {1, 1, 1, 1}, "Fighter");
  ball->GetComponent<MeshRenderer>()->material()->shading = 0.0f;
  ball->GetComponent<MeshRenderer>()->sharedMaterial()->outlineWidth = 0.08f;
  ball->GetComponent<MeshRenderer>()->sharedMaterial()->outlineColor = {1, 0, 1, 1};
  Node* ground = MakeShape("Plane", {0, 0, 5}, {1, 1, 1, 1});
  (void)ground;
  ball->GetComponent<MeshRenderer>()->castShadow = true;
  cam->node()->SetPosition({0, 3, 0});
  // Aim after moving: the direction to the target depends on where the camera stands.
  cam->node()->LookAt({0, 0.5f, 5});
  Picture img = Frame();
  // The ball's radius is 0.5, so a point 0.53 to its side is just past the surface and inside the
  // outline of width 0.08.
  glm::vec3 edge = cam->WorldToScreenPoint({0.53f, 1, 5});
  EXPECT_TRUE(Near(img.At(static_cast<int>(edge.x), static_cast<int>(edge.y)), {1, 0, 1, 1}, 0.15f)) << "outline";
  // The line of sight from (0, 3, 0) to this ground point passes about 0.86 from the ball's
  // centre. That is more than radius plus outline, 0.58, so the pixel shows the ground and not the
  // ball.
  glm::vec3 under = cam->WorldToScreenPoint({0, 0, 5});
  glm::vec4 shade = img.At(static_cast<int>(under.x), static_cast<int>(under.y));
  EXPECT_LT(shade.r, 0.85f) << "a shadow disc darkens the ground below the ball";
  glm::vec3 far = cam->WorldToScreenPoint({2, 0, 7});
  EXPECT_TRUE(Near(img.At(static_cast<int>(far.x), static_cast<int>(far.y)), {1, 1, 1, 1}));
  // A camera that does not see the ball's layer, and a switched-off renderer, draw nothing.
  ball->SetLayer(5);
  // Each layer is one bit of the mask; clearing bit 5 leaves the other layers visible.
  cam->cullingMask = ~(1 << 5);
  Picture hidden = Frame();
  glm::vec3 c = cam->WorldToScreenPoint({0, 1, 5});
  EXPECT_FALSE(Near(hidden.At(static_cast<int>(edge.x), static_cast<int>(edge.y)), {1, 0, 1, 1}, 0.15f));
  // With all bits set the camera accepts layer 5 again, so from here only the switched-off
  // renderer keeps the ball out of the picture.
  cam->cullingMask = -1;
  ball->GetComponent<MeshRenderer>()->SetEnabled(false);
  EXPECT_TRUE(Near(Frame().At(static_cast<int>(c.x), static_cast<int>(c.y)), {1, 1, 1, 1}));
}

// Fills a tube's points in LateUpdate, after the tube's own LateUpdate.
class LateFiller : public Component {
  IB_COMPONENT(LateFiller)
 public:
  void LateUpdate() override {
    if (auto* t = node()->GetComponent<TubeMesh>()) t->points = {{-1, 0, 0}, {1, 0, 0}};
  }
};

TEST_F(RenderTest, ATubeFilledLateInTheFrameIsDrawnThatFrame) {
  Camera* cam = MakeCamera({0, 0, 0, 1});
  Node* n = engine->CreateNode("Body Part 0");
  n->SetPosition({0, 0, 5});
  auto* tube = n->AddComponent<TubeMesh>();
  tube->MarkDynamic();
  tube->radius = 0.3f;
  // The renderer was not added here by hand: adding a TubeMesh brings one along.
  n->GetComponent<MeshRenderer>()->materialName = "Unlit";
  n->GetComponent<MeshRenderer>()->material()->SetColor({1, 1, 0, 1});
  // Added after the tube so that its LateUpdate comes second. The tube has no points during its
  // own LateUpdate, so a mesh built only at that moment would leave this frame black.
  n->AddComponent<LateFiller>();
  Picture img = Frame();
  glm::vec3 p = cam->WorldToScreenPoint({0.8f, 0, 5});
  EXPECT_TRUE(Near(img.At(static_cast<int>(p.x), static_cast<int>(p.y)), {1, 1, 0, 1}));
}

TEST_F(RenderTest, StrokePreviewLineAndParticlesShow) {
  Camera* cam = MakeCamera({0, 0, 0, 1});
  Node* n = engine->CreateNode("Line");
  n->SetPosition({0, 0, 2.2f});
  auto* line = n->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->positions = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
  line->SetWidth(0.05f, 0.05f);
  line->SetColors({0, 1, 1, 1}, {0, 1, 1, 1});
  Node* fx = engine->CreateNode("Fx");
  fx->SetPosition({0, 1, 5});
  auto* ps = fx->AddComponent<ParticleSystem>();
  // Without play on awake the one emitted particle is the only one, and a point emitter with zero
  // speed keeps it at the node, where the pixel is read.
  ps->playOnAwake = false;
  ps->shape = EmitterShape::POINT;
  ps->startSpeed = {0, 0};
  ps->startSize = {0.6f, 0.6f};
  ps->sprite = ParticleShape::SQUARE;
  ps->startColor = {1, 0.5f, 0, 1};
  ps->Emit(1);
  Picture img = Frame();
  glm::vec3 l = cam->WorldToScreenPoint({0.2f, 0, 2.2f});
  EXPECT_TRUE(Near(img.At(static_cast<int>(l.x), static_cast<int>(l.y)), {0, 1, 1, 1}));
  glm::vec3 q = cam->WorldToScreenPoint({0, 1, 5});
  EXPECT_TRUE(Near(img.At(static_cast<int>(q.x), static_cast<int>(q.y)), {1, 0.5f, 0, 1}));
}

TEST_F(RenderTest, WorldTextDrawsItsLetters) {
  Camera* cam = MakeCamera({0, 0, 0, 1});
  Node* n = engine->CreateNode("Label");
  n->SetPosition({0, 0, 4});
  auto* t = n->AddComponent<TextMesh>();
  t->text = "HIT";
  t->characterSize = 1.0f;
  t->textColor = {1, 1, 0, 1};
  Picture img = Frame();
  // The first point is the upper left corner of the counting box and the second the lower right,
  // since a greater world y gives a smaller pixel y.
  glm::vec3 a = cam->WorldToScreenPoint({-1.2f, 0.5f, 4}), b = cam->WorldToScreenPoint({1.2f, -0.5f, 4});
  int yellow = CountNear(img, {1, 1, 0, 1}, {static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y)});
  EXPECT_GT(yellow, 100);
  EXPECT_EQ(CountNear(img, {1, 1, 0, 1}, {0, 0, width, static_cast<int>(a.y) - 4}), 0);
}

TEST_F(RenderTest, UiQuadsFillsClipsAndTextLandOnTheirRectangles) {
  MakeCamera({0, 0, 0, 1});
  // The source registers itself on construction and leaves on destruction, so it must live until
  // the frame has been drawn. Its list is copied when the frame asks for it, so quads may still be
  // added until then.
  FixedUi ui;
  UiQuad red;
  red.min = {10, 10};
  red.max = {60, 40};
  red.color = {1, 0, 0, 1};
  ui.list.AddQuad(red);
  UiQuad half = red;
  half.min = {10, 60};
  half.max = {110, 80};
  half.color = {0, 1, 0, 1};
  half.fill = FillMethod::Horizontal;
  // Half of the span from 10 to 110 ends at x = 60, which puts the probe at 30 inside the fill and
  // the one at 90 outside.
  half.fillAmount = 0.5f;
  ui.list.AddQuad(half);
  // Copied from the full red quad and not from the half-filled one, so that only the clip can
  // shorten it: it shows from x = 10 to 40.
  UiQuad clipped = red;
  clipped.min = {10, 100};
  clipped.max = {110, 120};
  clipped.color = {0, 0, 1, 1};
  clipped.clip = {0, 0, 40, 1000};
  ui.list.AddQuad(clipped);
  UiQuad coin;
  coin.min = {100, 10};
  coin.max = {150, 60};
  coin.shape = SpriteShape::IconCoin;
  coin.color = {1, 0.8f, 0.2f, 1};
  ui.list.AddQuad(coin);
  UiText text;
  text.text = "Coins";
  text.min = {0, 150};
  text.max = {static_cast<float>(width), 200};
  text.size = 32;
  text.bold = true;
  text.color = {1, 1, 1, 1};
  text.outline = 3;
  text.outlineColor = {1, 0, 1, 1};
  ui.list.AddText(text);
  Picture img = Frame();
  EXPECT_TRUE(Near(img.At(35, 25), {1, 0, 0, 1}));
  EXPECT_FALSE(Near(img.At(65, 25), {1, 0, 0, 1}));
  EXPECT_TRUE(Near(img.At(30, 70), {0, 1, 0, 1}));
  EXPECT_FALSE(Near(img.At(90, 70), {0, 1, 0, 1})) << "filled half way from the left";
  EXPECT_TRUE(Near(img.At(30, 110), {0, 0, 1, 1}));
  EXPECT_FALSE(Near(img.At(60, 110), {0, 0, 1, 1})) << "cut by its clip rectangle";
  EXPECT_GT(CountNear(img, {1, 0.8f, 0.2f, 1}, {100, 10, 150, 60}, 0.12f), 200);
  // The coin's rectangle has its centre at (125, 35) and a half width of 25. This corner pixel is
  // about 34 from the centre, outside a circle that fits the rectangle.
  EXPECT_FALSE(Near(img.At(101, 11), {1, 0.8f, 0.2f, 1}, 0.2f)) << "the coin is round";
  EXPECT_GT(CountNear(img, {1, 1, 1, 1}, {0, 150, width, 200}), 80) << "the letters";
  EXPECT_GT(CountNear(img, {1, 0, 1, 1}, {0, 150, width, 200}, 0.15f), 40) << "their outline";
  EXPECT_EQ(CountNear(img, {1, 1, 1, 1}, {0, 200, width, height}), 0);
}

TEST_F(RenderTest, ACameraRendersIntoATextureShownInTheUi) {
  Camera* main = MakeCamera({0, 0, 0, 1});
  (void)main;
  Node* pn = engine->CreateNode("Preview");
  // Far off to the side, the preview's cube stays out of the main camera's view and can reach the
  // picture only through the texture.
  pn->SetPosition({100, 0, 0});
  auto* preview = pn->AddComponent<Camera>();
  preview->clearFlags = CameraClear::SOLID_COLOR;
  preview->backgroundColor = {0, 0, 1, 1};
  preview->SetTargetTexture(std::make_shared<RenderTexture>(64, 32, "smoke-preview"));
  MakeShape("Cube", {100, 0, 3}, {1, 1, 0, 1});
  FixedUi ui;
  UiQuad shown;
  // The quad is 64 by 32, the size of the texture, so one texel covers one pixel: texel (32, 16)
  // shows at (52, 36).
  shown.min = {20, 20};
  shown.max = {84, 52};
  shown.texture = preview->targetTexture()->id();
  ui.list.AddQuad(shown);
  Picture img = Frame();
  Picture tex = preview->targetTexture()->ReadPixels();
  ASSERT_EQ(tex.width, 64);
  ASSERT_EQ(tex.height, 32);
  EXPECT_TRUE(Near(tex.At(32, 16), {1, 1, 0, 1}));
  EXPECT_TRUE(Near(tex.At(1, 1), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(img.At(52, 36), {1, 1, 0, 1})) << "the texture's middle in the UI";
  EXPECT_TRUE(Near(img.At(22, 22), {0, 0, 1, 1}));
  EXPECT_TRUE(Near(img.At(width - 5, height - 5), {0, 0, 0, 1})) << "the main camera sees nothing there";
}

TEST_F(RenderTest, ScreenshotsAreReadablePngsOfTheFrame) {
  TempDir dir;
  MakeCamera({0, 1, 0, 1});
  // The request only takes effect with a frame, so it comes before RunFrames.
  render->RequestScreenshot(dir.File("shots/now.png"));
  RunFrames(1);
  Picture img = Picture::ReadFile(dir.File("shots/now.png"));
  ASSERT_FALSE(img.empty());
  EXPECT_EQ(img.width, width);
  EXPECT_EQ(img.height, height);
  EXPECT_TRUE(Near(img.At(width / 2, height / 2), {0, 1, 0, 1}));
  EXPECT_TRUE(log.Has("Screenshot " + dir.File("shots/now.png")));
}

TEST(RenderSystemPaths, EveryNthFrameGoesToANumberedFile) {
  // The frame number is padded to six digits and goes before the extension; a path without one
  // gets .png.
  EXPECT_EQ(RenderSystem::NumberedPath("out/shot.png", 120), "out/shot_000120.png");
  EXPECT_EQ(RenderSystem::NumberedPath("shot", 5), "shot_000005.png");
}

class CommandLineShots : public EngineTest {};

TEST_F(CommandLineShots, AtAFrameEveryNFramesAndAtTheEnd) {
  TempDir dir;
  RunOptions o;
  o.headless = true;
  o.windowWidth = 48;
  o.windowHeight = 64;
  o.frames = 6;
  // Each entry pairs a path with a frame. Here -1 stands for the last of the six frames, and 50
  // lies beyond the end of the run.
  o.screenshots = {{dir.File("at3.png"), 3}, {dir.File("end.png"), -1}, {dir.File("never.png"), 50}};
  auto rs = std::make_unique<RenderSystem>(o);
  if (!rs->ok()) GTEST_SKIP() << rs->error();
  engine->AddSystem(std::move(rs));
  RunFrames(2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("at3.png")));
  RunFrames(1);
  EXPECT_TRUE(std::filesystem::exists(dir.File("at3.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("end.png")));
  RunFrames(3);
  EXPECT_TRUE(std::filesystem::exists(dir.File("end.png"))) << "the last frame of --frames";
  EXPECT_EQ(Picture::ReadFile(dir.File("end.png")).width, 48);
  // Destroying the engine ends the run, and that is when the picture still waiting for frame 50 is
  // reported.
  engine.reset();
  EXPECT_TRUE(log.Has("Screenshot " + dir.File("never.png") + " was not taken: the run ended before its frame"));

  auto e2 = std::make_unique<Engine>();
  RunOptions every = o;
  every.frames = -1;
  every.every = 2;
  every.screenshots = {{dir.File("seq.png"), -1}};
  auto rs2 = std::make_unique<RenderSystem>(every);
  ASSERT_TRUE(rs2->ok());
  e2->AddSystem(std::move(rs2));
  // Five frames with a picture every second one give files for frames 2 and 4. The path itself
  // serves only as the pattern for their names.
  for (int i = 0; i < 5; ++i) e2->Frame(1.0f / 60.0f);
  EXPECT_TRUE(std::filesystem::exists(dir.File("seq_000002.png")));
  EXPECT_TRUE(std::filesystem::exists(dir.File("seq_000004.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("seq_000003.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.File("seq.png")));
}

TEST_F(CommandLineShots, NoRenderWarnsThatNoPictureCanBeTaken) {
  RunOptions o;
  o.noRender = true;
  o.windowWidth = 540;
  o.windowHeight = 960;
  o.screenshots = {{"/tmp/never.png", -1}};
  InstallPlugins(*engine, o);
  EXPECT_EQ(engine->GetSystem<RenderSystem>(), nullptr);
  EXPECT_TRUE(log.Has("--screenshot: no picture can be taken with --no-render"));
  EXPECT_EQ(Screen::width, 540) << "the screen keeps the size asked for";
  EXPECT_EQ(Screen::height, 960);
  // A measure that gave every letter the same width would make both texts equal; asking for more
  // than double shows that real glyph widths are used.
  EXPECT_GT(TextMetrics::MeasureText("WWW", 32).x, TextMetrics::MeasureText("iii", 32).x * 2.0f)
      << "text is measured with the font even without a GPU";
}

}  // namespace
}  // namespace ib::test
