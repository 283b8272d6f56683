#pragma once
// An engine with the tween system installed, stepped in eighths of a second so tween times
// land on exact frames.

#include <memory>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/ValueTweens.h"

namespace ib::test {

class TweenTest : public EngineTest {
 protected:
  static constexpr float kStep = 0.125f;

  TweenTest() { tweens = engine->AddSystem(std::make_unique<TweenSystem>()); }

  // Runs this many frames of kStep seconds.
  void Step(int frames = 1) { RunFrames(frames, kStep); }
  Node* MakeNode(const char* name = "N") { return engine->CreateNode(name); }
  // The node's local position after each of this many frames.
  std::vector<glm::vec3> Samples(Node* n, int frames, float dt) {
    std::vector<glm::vec3> out;
    for (int i = 0; i < frames; ++i) {
      engine->Frame(dt);
      out.push_back(n->LocalPosition());
    }
    return out;
  }

  TweenSystem* tweens = nullptr;
};

}  // namespace ib::test
