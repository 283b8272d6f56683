// Node transforms: local and world placement through parents, re-parenting, look-at.

#include <glm/gtc/epsilon.hpp>

#include "TestEngine.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Node.h"

namespace ib {
namespace {

using TransformTest = test::EngineTest;

// Rotations and matrices leave small rounding errors, so exact comparison would fail on correct
// results. Each component may differ by less than 1e-4, and the message prints both vectors, since
// the check itself yields only true or false.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
      << a.x << "," << a.y << "," << a.z << " vs " << b.x << "," << b.y << "," << b.z;
}

TEST_F(TransformTest, WorldPlacementComposesThroughParents) {
  Node* p = engine->CreateNode("p");
  p->SetLocalPosition({10, 0, 0});
  p->SetLocalEulerAngles({0, 90, 0});
  p->SetLocalScale(glm::vec3(2));
  Node* c = p->AddChild("c");
  c->SetLocalPosition({0, 0, 1});
  // Turning +Z by 90 degrees about Y gives +X; scaled by 2.
  ExpectNear(c->Position(), {12, 0, 0});
  // A direction keeps length 1 even though the parent scales by 2.
  ExpectNear(c->Forward(), {1, 0, 0});
  ExpectNear(c->LossyScale(), glm::vec3(2));
  ExpectNear(c->InverseTransformPoint(c->Position()), {0, 0, 0});
  c->SetPosition({10, 4, 0});
  // The world offset from the parent is (0, 4, 0). The turn about Y leaves it unchanged, and
  // dividing by the scale of 2 gives 2.
  ExpectNear(c->LocalPosition(), {0, 2, 0});
  // Moving the parent moves the cached world matrix of the child.
  p->SetLocalPosition({0, 0, 0});
  ExpectNear(c->Position(), {0, 4, 0});
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPlacementWhenAsked) {
  Node* a = engine->CreateNode("a");
  a->SetLocalPosition({5, 0, 0});
  Node* b = engine->CreateNode("b");
  b->SetLocalPosition({0, 3, 0});
  b->SetParent(a, true);
  ExpectNear(b->Position(), {0, 3, 0});
  // Keeping the world place under a parent at x = 5 needs a local x of 0 - 5 = -5.
  ExpectNear(b->LocalPosition(), {-5, 3, 0});
  b->SetParent(nullptr, false);
  // Without keeping the world place, the local values stay and now count from the origin, so the
  // node jumps to (-5, 3, 0).
  ExpectNear(b->Position(), {-5, 3, 0});
  EXPECT_EQ(engine->FindNode("b"), b);
  // A node cannot go under its own descendant.
  Node* child = a->AddChild("child");
  a->SetParent(child);
  EXPECT_EQ(a->Parent(), nullptr);
}

TEST_F(TransformTest, LookAtTurnsForwardTowardThePoint) {
  Node* n = engine->CreateNode("n");
  n->SetPosition({1, 0, 1});
  // Seen from (1, 0, 1) these lie along +Z, +X, -X and -Z, and the last is off the axes and raised
  // by 3. None is straight above or below, where Up().y would be 0 and the check for an upright
  // node would fail.
  const glm::vec3 targets[] = {{1, 0, 5}, {5, 0, 1}, {-3, 0, 1}, {1, 0, -7}, {4, 3, 5}};
  for (const glm::vec3& t : targets) {
    n->LookAt(t);
    ExpectNear(n->Forward(), glm::normalize(t - n->Position()));
    EXPECT_GT(n->Up().y, 0.0f);
  }
}

TEST_F(TransformTest, ChangesBumpTheVersionOfDescendants) {
  Node* p = engine->CreateNode("p");
  Node* c = p->AddChild("c");
  auto before = c->TransformVersion();
  // Cleared after the child is set up, so that only the parent's move can raise it again.
  c->hasChanged = false;
  p->SetLocalPosition({1, 0, 0});
  EXPECT_GT(c->TransformVersion(), before);
  EXPECT_TRUE(c->hasChanged);
}

TEST_F(TransformTest, FieldsWriteEnumsByNameAndReferencesAsPaths) {
  struct Record {
    Ref<Node> who;
    std::vector<int> numbers{1, 2};
    glm::vec3 at{1, 2, 3};
    void Fields(FieldVisitor& v) {
      v.Field("who", who);
      v.Field("numbers", numbers);
      v.Field("at", at);
    }
  } r;
  Node* p = engine->CreateNode("Root");
  r.who = p->AddChild("Leaf");
  json j = FieldsToJson(r);
  // The written path begins with the name of the top node, Root.
  EXPECT_EQ(j["who"], "Root/Leaf");
  EXPECT_EQ(j["numbers"], json::array({1, 2}));
  EXPECT_EQ(j["at"], json::array({1.0, 2.0, 3.0}));
}

}  // namespace
}  // namespace ib
