// Camera projections: world, screen (pixels from the top left) and viewport points map back
// and forth, rays pass through what they point at, and the picture is not mirrored.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "TestEngine.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"

namespace ib::test {
namespace {

// Builds cameras in known poses and compares where they put points with values worked out by hand.
// The parameterised fixture makes one camera from a pose, and its four tests run once for each of
// the six poses listed after them; they check the mappings against each other, against the
// matrices and against the node's own axes. The second fixture only sets the screen, and its tests
// make the cameras they need to check fields of view, the choice of the main camera and drawing
// into a texture. Both fix the screen at 720 by 1280, and the expected pixels rest on that.
struct Pose {
  const char* name;
  glm::vec3 position;
  glm::vec3 euler;  // degrees
  bool orthographic;
  // Left, top, width and height as fractions of the screen. {0.5, 0, 0.5, 1} is the right half,
  // with its centre at x = (0.5 + 0.25) * 720 = 540.
  glm::vec4 rect;
};

class CameraProjection : public EngineTest, public ::testing::WithParamInterface<Pose> {
 protected:
  void SetUp() override {
    // The screen size is static state shared between tests, so it is set again before each one.
    Screen::width = 720;
    Screen::height = 1280;
    const Pose& p = GetParam();
    Node* n = engine->CreateNode("Camera");
    n->SetPosition(p.position);
    n->SetEulerAngles(p.euler);
    cam = n->AddComponent<Camera>();
    cam->orthographic = p.orthographic;
    cam->rect = p.rect;
  }
  Camera* cam = nullptr;
};

TEST_P(CameraProjection, WorldScreenAndViewportRoundTrip) {
  // These are in the camera node's own space with +z forward, so l.z is the expected depth
  // whatever the pose.
  const glm::vec3 local[] = {{0, 0, 5}, {1.5f, -2, 8}, {-3, 4, 20}, {0.2f, 0.1f, 0.5f}};
  for (const glm::vec3& l : local) {
    glm::vec3 world = cam->node()->TransformPoint(l);
    glm::vec3 s = cam->WorldToScreenPoint(world);
    EXPECT_NEAR(s.z, l.z, 1e-3f) << "z is the distance in front of the camera";
    glm::vec3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(glm::distance(back, world), 0.0f, 2e-3f);
    glm::vec3 vp = cam->WorldToViewportPoint(world);
    EXPECT_NEAR(glm::distance(cam->ViewportToWorldPoint(vp), world), 0.0f, 2e-3f);
    glm::vec3 vs = cam->ViewportToScreenPoint(vp);
    // Only x and y are compared here; depth was covered by the round trips above.
    EXPECT_NEAR(glm::distance(glm::vec2(vs), glm::vec2(s)), 0.0f, 1e-2f);
  }
}

TEST_P(CameraProjection, TheGpuMatricesPutPointsWhereTheProjectionSays) {
  // The view matrix applies first and the projection second, so the product must stay in this
  // order.
  glm::mat4 vp = cam->ProjectionMatrix() * cam->ViewMatrix();
  for (const glm::vec3& l : {glm::vec3(1, 2, 6), glm::vec3(-2, -1, 12)}) {
    glm::vec3 world = cam->node()->TransformPoint(l);
    glm::vec4 clip = vp * glm::vec4(world, 1.0f);
    // The divide by w is what shrinks distant points in perspective.
    glm::vec2 ndc = glm::vec2(clip) / clip.w;
    glm::vec3 v = cam->WorldToViewportPoint(world);
    // Clip space runs from -1 to 1 and the viewport from 0 to 1. The y axis also flips: ndc.y = 1
    // gives 0.5 - 0.5 = 0, the top edge.
    EXPECT_NEAR(ndc.x * 0.5f + 0.5f, v.x, 1e-4f);
    EXPECT_NEAR(0.5f - ndc.y * 0.5f, v.y, 1e-4f) << "viewport y runs down";
    EXPECT_GT(clip.w, 0.0f);
  }
}

TEST_P(CameraProjection, ScreenRayPassesThroughThePointSeenThere) {
  glm::vec3 world = cam->node()->TransformPoint({0.7f, -1.2f, 9.0f});
  glm::vec3 s = cam->WorldToScreenPoint(world);
  // The depth in s.z is dropped, so the ray can only be checked for passing through the point, not
  // for ending there.
  Ray r = cam->ScreenPointToRay({s.x, s.y});
  EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
  glm::vec3 toPoint = world - r.origin;
  float along = glm::dot(toPoint, r.direction);
  EXPECT_GT(along, 0.0f);
  // Taking away the part along the ray leaves the offset at right angles to it, which is zero for
  // a point on the ray. This holds only for a unit direction, hence the length check above.
  EXPECT_NEAR(glm::length(toPoint - r.direction * along), 0.0f, 2e-3f);
  // The ray starts on the near plane.
  EXPECT_NEAR(glm::dot(r.origin - cam->node()->Position(), cam->node()->Forward()), cam->nearClipPlane, 1e-4f);
}

TEST_P(CameraProjection, RightIsRightAndUpIsUp) {
  Node* n = cam->node();
  // The offsets start from a point straight ahead and use the node's own axes, so the same checks
  // hold for a tilted or turned camera.
  glm::vec3 centre = n->Position() + n->Forward() * 10.0f;
  glm::vec3 c = cam->WorldToScreenPoint(centre);
  glm::vec3 right = cam->WorldToScreenPoint(centre + n->Right());
  glm::vec3 up = cam->WorldToScreenPoint(centre + n->Up());
  EXPECT_GT(right.x, c.x + 1.0f);
  EXPECT_NEAR(right.y, c.y, 1e-2f);
  EXPECT_LT(up.y, c.y - 1.0f) << "screen y grows downward";
  // The centre of the view is the centre of the camera's rectangle.
  const glm::vec4& rc = cam->rect;
  // For the BottomQuarter pose this gives x = (0.25 + 0.25) * 720 = 360 and y = (0.5 + 0.25) *
  // 1280 = 960.
  EXPECT_NEAR(c.x, (rc.x + rc.z * 0.5f) * 720.0f, 0.5f);
  EXPECT_NEAR(c.y, (rc.y + rc.w * 0.5f) * 1280.0f, 0.5f);
}

// The name of a pose becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Poses, CameraProjection,
    ::testing::Values(Pose{"Front", {0, 0, 0}, {0, 0, 0}, false, {0, 0, 1, 1}},
                      Pose{"Tilted", {2, 5, -8}, {30, -20, 5}, false, {0, 0, 1, 1}},
                      Pose{"Behind", {0, 1, 10}, {0, 180, 0}, false, {0, 0, 1, 1}},
                      Pose{"Ortho", {1, 2, 3}, {10, 40, 0}, true, {0, 0, 1, 1}},
                      Pose{"RightHalf", {0, 0, 0}, {0, 0, 0}, false, {0.5f, 0, 0.5f, 1}},
                      Pose{"BottomQuarter", {0, 3, -3}, {20, 0, 0}, false, {0.25f, 0.5f, 0.5f, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

class CameraBasics : public EngineTest {
 protected:
  void SetUp() override {
    Screen::width = 720;
    Screen::height = 1280;
  }
  Camera* Make(const char* name, int priority) {
    Node* n = engine->CreateNode(name);
    auto* c = n->AddComponent<Camera>();
    c->priority = priority;
    return c;
  }
};

TEST_F(CameraBasics, APointToTheRightOfALookingForwardCameraShowsOnTheRight) {
  Camera* c = Make("Cam", 10);
  glm::vec3 s = c->WorldToScreenPoint({1, 0, 5});
  // 360 and 640 are half of the screen's width and height.
  EXPECT_GT(s.x, 360.0f);
  EXPECT_NEAR(s.y, 640.0f, 1e-3f);
  // A camera turned around sees the same point (now behind it) mirrored: it is not in view.
  c->node()->SetEulerAngles({0, 180, 0});
  EXPECT_LT(c->WorldToScreenPoint({1, 0, -5}).x, 360.0f) << "+X is on its left when it looks along -Z";
}

TEST_F(CameraBasics, FieldOfViewSpansTheHeightOfTheScreen) {
  Camera* c = Make("Cam", 10);
  c->fieldOfView = 90.0f;
  // At a distance of 1, a 90 degree view is 2 units high: y = 1 is the top edge.
  EXPECT_NEAR(c->WorldToScreenPoint({0, 1, 1}).y, 0.0f, 1e-2f);
  EXPECT_NEAR(c->WorldToScreenPoint({0, -1, 1}).y, 1280.0f, 1e-2f);
  c->orthographic = true;
  c->orthographicSize = 4.0f;
  // The orthographic size is half the height of the view, so y = 4 lies on the top edge even at a
  // depth of 50.
  EXPECT_NEAR(c->WorldToScreenPoint({0, 4, 50}).y, 0.0f, 1e-2f);
}

TEST_F(CameraBasics, TheLiveCameraIsTheTaggedOneElseTheHighestPriority) {
  Camera* low = Make("Low", 5);
  Camera* high = Make("High", 11);
  EXPECT_EQ(Camera::Main(), high);
  // A disabled camera is passed over even with the higher priority.
  high->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), low);
  high->SetEnabled(true);
  // The tag outranks priority: 5 with the tag wins over 11 without it.
  low->node()->SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(), low);
  // Hiding the node rules out its camera too, tag or not, and priority decides again.
  low->node()->SetActive(false);
  EXPECT_EQ(Camera::Main(), high);
  // A camera that draws into a texture is never the screen's live camera by priority.
  Camera* preview = Make("Preview", 50);
  preview->targetTextureName = "camera-test-preview";
  EXPECT_EQ(Camera::Main(), high);
}

TEST_F(CameraBasics, ATextureCameraMeasuresItsScreenInTexturePixels) {
  Camera* c = Make("Gif", 10);
  c->targetTextureName = "camera-test-gif";
  c->targetTextureSize = {200, 100};
  ASSERT_NE(c->targetTexture(), nullptr);
  EXPECT_EQ(c->pixelWidth(), 200);
  EXPECT_EQ(c->pixelHeight(), 100);
  EXPECT_NEAR(c->aspect(), 2.0f, 1e-6f);
  // A point on the camera's axis lands in the middle of the 200 by 100 texture, not at the
  // screen's 360 and 640.
  glm::vec3 s = c->WorldToScreenPoint({0, 0, 3});
  EXPECT_NEAR(s.x, 100.0f, 1e-3f);
  EXPECT_NEAR(s.y, 50.0f, 1e-3f);
  EXPECT_EQ(RenderTexture::Find("camera-test-gif").get(), c->targetTexture());
}

}  // namespace
}  // namespace ib::test
