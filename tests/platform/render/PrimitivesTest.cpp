// The primitive shapes: closed where solid, wound outward, sized like editor primitives.

#include <gtest/gtest.h>

#include "MeshChecks.h"
#include "platform/render/Primitives.h"

namespace ib::test {
namespace {

// Looks up built-in shapes by name and checks each mesh against a row of expected values: the size
// of its bounds, centring on the origin, outward winding and indices within range. Rows marked
// closed also go through the closed-surface check, which the flat Quad and Plane skip. A second
// test pins the normals of those two flat shapes, the null result for an unknown name, and that
// two lookups of one shape return the same mesh.
struct Shape {
  const char* name;
  glm::vec3 size;
  bool closed;
};

class PrimitiveShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(PrimitiveShapes, SizedClosedAndWoundOutward) {
  auto m = Primitives::ByName(GetParam().name);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(glm::distance(m->bounds().size(), GetParam().size), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(m->bounds().center), 0.0f, 1e-4f);
  EXPECT_EQ(InwardTriangles(*m), 0);
  if (GetParam().closed) {
    EXPECT_EQ(ClosedSurfaceProblem(*m), "");
  }
  // An index equal to the vertex count is already out of range; ASSERT stops at the first bad one.
  for (auto i : m->indices) ASSERT_LT(i, m->vertices.size());
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveShapes,
                         ::testing::Values(Shape{"Sphere", {1, 1, 1}, true}, Shape{"Cube", {1, 1, 1}, true},
                                           Shape{"Box", {1, 1, 1}, true}, Shape{"Capsule", {1, 2, 1}, true},
                                           Shape{"Cylinder", {1, 2, 1}, true}, Shape{"Quad", {1, 1, 0}, false},
                                           Shape{"Plane", {10, 0, 10}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Primitives, QuadFacesACameraLookingAlongZAndPlaneFacesUp) {
  for (auto& v : Primitives::Quad()->vertices) EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
  for (auto& v : Primitives::Plane()->vertices) EXPECT_EQ(v.normal, glm::vec3(0, 1, 0));
  EXPECT_EQ(Primitives::ByName("Teapot"), nullptr);
  EXPECT_EQ(Primitives::Sphere(), Primitives::ByName("Sphere")) << "primitives are shared";
}

}  // namespace
}  // namespace ib::test
