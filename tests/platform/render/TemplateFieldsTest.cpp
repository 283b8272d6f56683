// Templates build the render components from JSON by class and field names, and copies of a
// template keep what it says.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TubeMesh.h"

namespace ib::test {
namespace {

// Takes JSON through the whole path a template follows: parsed, loaded into a node tree, stored in
// the engine's library and instantiated as a copy. The checks read the copy and not the loaded
// tree, so a field has to survive both loading and copying. Frames are run where a component acts
// on its fields, such as particles that start playing. The second test covers bad names, which
// fail at load for an enum value but only at first use for a mesh.
class RenderTemplates : public EngineTest {};

TEST_F(RenderTemplates, JsonNamesTheComponentsAndTheirFields) {
  auto j = nlohmann::json::parse(R"({ "name": "Effect", "children": [
    { "name": "Crate", "components": [
        { "type": "MeshFilter", "mesh": "Cube" },
        { "type": "MeshRenderer", "material": "Lit", "color": [1, 0, 0, 1], "castShadow": true } ] },
    { "name": "Cam", "components": [
        { "type": "Camera", "fieldOfView": 40, "clearFlags": "SOLID_COLOR", "rect": [0, 0, 0.5, 1],
          "targetTexture": "template-preview", "targetTextureSize": [128, 64] } ] },
    { "name": "Burst", "components": [
        { "type": "ParticleSystem", "shape": "SPHERE", "sprite": "STAR", "stopAction": "DESTROY",
          "bursts": [ { "time": 0, "count": 12 }, { "time": 0.5, "count": 3 } ],
          "palette": [ [1, 0, 0, 1], [0, 1, 0, 1] ] } ] },
    { "name": "Stroke", "components": [
        { "type": "TubeMesh", "points": [[0, 0, 0], [1, 0, 0]], "radius": 0.15, "caps": "END",
          "uvRectCap": [0, 0, 0.333, 0.333] },
        { "type": "LineRenderer", "positions": [[0, 0, 0], [0, 1, 0]], "useWorldSpace": false } ] },
    { "name": "Label", "components": [ { "type": "TextMesh", "text": "+5", "anchor": "LOWER_CENTER" } ] } ] })");
  NodeLoader loader(&engine->Templates(), "effect.json");
  LoadResult r = loader.LoadTree(j);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  // The message after << is evaluated only when the check fails, so warnings[0] is not read from
  // an empty list.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings[0];
  // The library takes over the loaded tree; r.roots[0] must not be used after this move.
  engine->Templates().Add("Effect", std::move(r.roots[0]));

  Node* e = engine->Templates().Instantiate("Effect");
  ASSERT_NE(e, nullptr);
  auto* crate = e->Find("Crate")->GetComponent<MeshRenderer>();
  EXPECT_EQ(e->Find("Crate")->GetComponent<MeshFilter>()->mesh()->name(), "Cube");
  EXPECT_EQ(crate->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(crate->castShadow);
  auto* cam = e->Find("Cam")->GetComponent<Camera>();
  EXPECT_EQ(cam->clearFlags, CameraClear::SOLID_COLOR);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
  ASSERT_NE(cam->targetTexture(), nullptr);
  EXPECT_EQ(cam->targetTexture()->width(), 128);
  auto* ps = e->Find("Burst")->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->shape, EmitterShape::SPHERE);
  EXPECT_EQ(ps->stopAction, StopAction::DESTROY);
  ASSERT_EQ(ps->bursts.size(), 2u);
  EXPECT_EQ(ps->bursts[1].count, 3);
  EXPECT_EQ(ps->palette.size(), 2u);
  RunFrames(1);
  // Only the burst at time 0 has fired after one frame. The one at 0.5 would bring the count to
  // 15.
  EXPECT_EQ(ps->particleCount(), 12) << "the copy plays on awake";
  auto* tube = e->Find("Stroke")->GetComponent<TubeMesh>();
  EXPECT_EQ(tube->caps, TubeCaps::END);
  EXPECT_EQ(tube->points.size(), 2u);
  // The stroke ends at x = 1 and its END cap is round, so it reaches one radius further, to 1.15.
  EXPECT_NEAR(tube->mesh()->bounds().max().x, 1.15f, 1e-4f);
  EXPECT_FALSE(e->Find("Stroke")->GetComponent<LineRenderer>()->useWorldSpace);
  EXPECT_EQ(e->Find("Label")->GetComponent<TextMesh>()->anchor, TextAnchor::LOWER_CENTER);

  // A second copy has its own tube mesh and the same look.
  Node* again = engine->Templates().Instantiate("Effect");
  RunFrames(1);
  // Sharing one mesh would let a change to one copy's points reshape the other.
  EXPECT_NE(again->Find("Stroke")->GetComponent<TubeMesh>()->mesh(), tube->mesh());
  EXPECT_EQ(again->Find("Crate")->GetComponent<MeshRenderer>()->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
}

TEST_F(RenderTemplates, MisspelledNamesAreReported) {
  auto j = nlohmann::json::parse(R"({ "name": "Bad", "components": [
    { "type": "ParticleSystem", "shape": "DONUT" } ] })");
  NodeLoader loader(&engine->Templates(), "bad.json");
  LoadResult r = loader.LoadTree(j);
  // ASSERT, because the next line reads the first error and needs the list to hold one.
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.errors[0].find("shape"), std::string::npos) << r.errors[0];
  // A primitive's name is only known when the mesh is asked for: it warns then, and shows none.
  Node* n = engine->CreateNode("Pot");
  auto* f = n->AddComponent<MeshFilter>();
  f->meshName = "Teapot";
  // Asking for the mesh is what writes the warning, so this has to come before the log is checked.
  EXPECT_EQ(f->mesh(), nullptr);
  EXPECT_TRUE(log.Has("Unknown mesh Teapot on Pot"));
}

}  // namespace
}  // namespace ib::test
