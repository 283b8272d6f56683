#pragma once
// An engine with an offscreen render system of a small size, and helpers to build a scene.

#include <memory>
#include <string>

#include "TestEngine.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/UiDrawList.h"

namespace ib::test {

class RenderTest : public EngineTest {
 protected:
  void SetUp() override {
    RenderSettings::Reset();
    RunOptions o;
    o.headless = true;
    o.windowWidth = width;
    o.windowHeight = height;
    auto rs = std::make_unique<RenderSystem>(o);
    if (!rs->ok()) GTEST_SKIP() << "no offscreen GL context here: " << rs->error();
    render = engine->AddSystem(std::move(rs));
  }

  // A camera at the origin looking along +Z with a plain background.
  Camera* MakeCamera(const glm::vec4& background = {0.2f, 0.3f, 0.4f, 1.0f}) {
    Node* n = engine->CreateNode("Camera");
    n->SetTag("MainCamera");
    auto* c = n->AddComponent<Camera>();
    c->clearFlags = CameraClear::SOLID_COLOR;
    c->backgroundColor = background;
    return c;
  }

  // A primitive with its own unlit colour, so its pixels have exactly that colour.
  Node* MakeShape(const std::string& mesh, const glm::vec3& position, const glm::vec4& color,
                  const std::string& material = "Unlit") {
    Node* n = engine->CreateNode(mesh);
    n->SetPosition(position);
    n->AddComponent<MeshFilter>()->meshName = mesh;
    auto* r = n->AddComponent<MeshRenderer>();
    r->materialName = material;
    r->material()->SetColor(color);
    return n;
  }

  Picture Frame() {
    RunFrames(1);
    EXPECT_FALSE(log.Has("OpenGL reported error", true));
    return render->CaptureScreen();
  }

  int width = 160;
  int height = 240;
  RenderSystem* render = nullptr;
};

// A UI source that hands over a fixed list.
class FixedUi : public UiSource {
 public:
  FixedUi() { UiSources::Add(this); }
  ~FixedUi() override { UiSources::Remove(this); }
  void BuildDrawList(UiDrawList& l, int, int) override { l.items = list.items; }
  UiDrawList list;
};

// Colours compared channel by channel within a tolerance (0..1).
inline bool Near(const glm::vec4& a, const glm::vec4& b, float tol = 0.06f) {
  return glm::all(glm::lessThanEqual(glm::abs(glm::vec3(a) - glm::vec3(b)), glm::vec3(tol)));
}

}  // namespace ib::test
