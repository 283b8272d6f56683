// Questions asked of the world: rays, sphere sweeps and overlaps, with layer masks and the
// trigger switch; what a hit reports; and that the world answers for nodes moved this frame.

#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"

namespace ib {
namespace {

using test::PhysicsTest;

class QueryTest : public PhysicsTest {
 protected:
  // Three blocks down the +z axis, a trigger zone in front of them.
  void Lane() {
    // The blocks are 1 deep, so a ray from the origin meets their front faces half a unit before
    // their centres: at 4.5, 9.5 and 14.5, and the zone's at 1.5.
    Box("near", {0, 0, 5}, glm::vec3(1), false)->SetLayer(0);
    Box("mid", {0, 0, 10}, glm::vec3(1), false)->SetLayer(Layer("Enemy"));
    Box("far", {0, 0, 15}, glm::vec3(1), false)->SetLayer(Layer("Destroyable"));
    Node* zone = Box("zone", {0, 0, 2}, glm::vec3(1), false);
    // The zone shares its layer with "mid", so a mask cannot tell the two apart; only the trigger
    // setting can.
    zone->SetLayer(Layer("Enemy"));
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  }
  static unsigned Mask(std::initializer_list<const char*> names) { return Layers::Mask(names); }
};

TEST_F(QueryTest, RaycastReportsTheFirstShapeItsMaskAndTriggerSwitchAllow) {
  Lane();
  struct Case {
    const char* name;
    unsigned mask;
    QueryTriggerInteraction triggers;
    // Counts only in the USE_GLOBAL rows. The first two rows set it against their own explicit
    // choice, to show that the explicit choice wins.
    bool globalTriggers;
    // The "too short" row stops at 14.0, half a unit before the front face of "far" at 14.5.
    float maxDistance;
    const char* hit;  // "" for none
    float distance;
  };
  const unsigned all = Physics::kAllLayers;
  const Case cases[] = {
      {"triggers ignored", all, QueryTriggerInteraction::IGNORE, true, 100, "near", 4.5f},
      {"triggers seen", all, QueryTriggerInteraction::COLLIDE, false, 100, "zone", 1.5f},
      {"global switch on", all, QueryTriggerInteraction::USE_GLOBAL, true, 100, "zone", 1.5f},
      {"global switch off", all, QueryTriggerInteraction::USE_GLOBAL, false, 100, "near", 4.5f},
      {"mask skips the nearest", Mask({"Enemy", "Destroyable"}), QueryTriggerInteraction::IGNORE, true, 100, "mid",
       9.5f},
      {"mask of the last only", Mask({"Destroyable"}), QueryTriggerInteraction::COLLIDE, true, 100, "far", 14.5f},
      {"too short to reach", Mask({"Destroyable"}), QueryTriggerInteraction::IGNORE, true, 14.0f, "", 0},
      {"mask with nothing on it", Mask({"MainCharacter"}), QueryTriggerInteraction::COLLIDE, true, 100, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Physics::queriesHitTriggers = c.globalTriggers;
    RaycastHit hit;
    // The direction has length 2 on purpose. Distances must still come out in world units, 4.5 for
    // "near" and not 2.25, so the direction's length may not scale the result.
    bool found = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(found, *c.hit != 0);
    if (!found) continue;
    EXPECT_EQ(hit.node()->name(), c.hit);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The ray starts at z 0 and runs along +z, so the hit point's z equals the distance.
    EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // The lane is built without bodies, and a hit on a static shape reports no rigidbody.
    EXPECT_EQ(hit.rigidbody, nullptr);
  }
}

TEST_F(QueryTest, RaycastAllListsEachShapeOnceNearestFirst) {
  Lane();
  // A closed triangle-mesh cube: the ray crosses two of its faces but it counts once.
  Node* cube = engine->CreateNode("cube");
  // Spans z 7 to 8, in the gap between "near", which ends at 5.5, and "mid", which starts at 9.5.
  // It is created last but must be listed third.
  cube->SetPosition({0, 0, 7.5f});
  std::vector<glm::vec3> v;
  // The bits of i choose the corner: bit 0 for x, bit 1 for y, bit 2 for z. For example i = 5
  // gives (0.5, -0.5, 0.5).
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  // Twelve triangles, two for each face; the first two, 0 1 3 and 0 3 2, make the face at z -0.5.
  std::vector<std::uint32_t> idx = {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1,
                                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  cube->AddComponent<MeshCollider>()->SetMesh(v, idx);
  auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::kAllLayers, QueryTriggerInteraction::COLLIDE);
  std::vector<std::string> names;
  for (auto& h : hits) names.push_back(h.node()->name());
  EXPECT_EQ(names, (std::vector<std::string>{"zone", "near", "cube", "mid", "far"}));
  // Stops the test before hits[2] is read from a list that is too short.
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_NEAR(hits[2].distance, 7.0f, 1e-3f);
  for (std::size_t i = 1; i < hits.size(); ++i) EXPECT_LT(hits[i - 1].distance, hits[i].distance);
  EXPECT_TRUE(Physics::RaycastAll({0, 0, 0}, {0, 0, -1}).empty());
}

TEST_F(QueryTest, HitNamesTheShapeItsNodeAndItsBody) {
  Physics::gravity = glm::vec3(0.0f);
  Node* enemy = engine->CreateNode("enemy");
  enemy->SetPosition({0, 0, 6});
  auto* rb = enemy->AddComponent<Rigidbody>();
  // The head covers heights 1.75 to 2.25 and the torso 0 to 1, so each ray below can meet only one
  // of them.
  Node* head = Box("head", {0, 2, 6}, glm::vec3(0.5f), false, enemy);
  head->SetLayer(Layer("Destroyable"));
  Node* torso = Box("torso", {0, 0.5f, 6}, glm::vec3(1), false, enemy);
  torso->SetLayer(Layer("Enemy"));
  struct Case {
    float height;
    unsigned mask;
    const char* hit;
  };
  // The last two rows aim at one shape with a mask for the other's layer. They find nothing,
  // because the mask is held against the shape's own node and not against the body or its other
  // shapes.
  const Case cases[] = {
      {2.0f, Physics::kAllLayers, "head"},
      {0.5f, Physics::kAllLayers, "torso"},
      {2.0f, Layers::Mask({"Enemy"}), ""},
      {0.5f, Layers::Mask({"Destroyable"}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hit) + " at " + std::to_string(c.height));
    RaycastHit hit;
    bool found = Physics::Raycast({0, c.height, 0}, {0, 0, 1}, hit, 50, c.mask);
    ASSERT_EQ(found, *c.hit != 0);
    if (!found) continue;
    EXPECT_EQ(hit.node()->name(), c.hit);
    // The hit's node is the child that holds the shape, while its rigidbody is the one found on
    // the parent.
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.collider->attachedRigidbody(), rb);
  }
}

TEST_F(QueryTest, SphereCastCatchesWhatARayMissesAndSkipsWhereItStarts) {
  // Covers x 0.3 to 0.5. A ray at x 0 misses it, and so does a sphere of radius 0.25; one of
  // radius 0.35 reaches 0.05 past its near side.
  Node* post = Box("post", {0.4f, 0, 5}, glm::vec3(0.2f), false);
  Box("start", {0, 0, 0}, glm::vec3(0.5f), false);
  RaycastHit hit;
  // Starts at z 1, beyond the "start" box, which ends at z 0.25.
  EXPECT_FALSE(Physics::Raycast({0, 0, 1}, {0, 0, 1}, hit, 20));
  EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 20));
  ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.35f, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.node(), post);
  // The sphere first touches the post's near edge (x 0.3, z 4.9) a little before z 4.9.
  EXPECT_GT(hit.distance, 4.5f);
  // Touching an edge 0.3 to the side with radius 0.35 leaves sqrt(0.35² - 0.3²), about 0.18, along
  // z, so the sweep stops near 4.9 - 0.18 = 4.72.
  EXPECT_LT(hit.distance, 4.9f);
  EXPECT_NEAR(hit.point.x, 0.3f, 0.02f);
  // Starting inside "start" does not report it.
  auto all = Physics::SphereCastAll({0, 0, 0}, 0.35f, {0, 0, 1}, 20);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].node(), post);
}

TEST_F(QueryTest, OverlapSphereFindsWhatTouchesItInOrder) {
  Lane();
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->node()->name());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 5}, 0.6f)), (std::vector<std::string>{"near"}));
  // The zone ends at z 2.5, which is 6.5 from the centre and out of reach. "mid" is the closest
  // block yet comes second: the order is that of creation, not of distance.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 9}, 6.0f)), (std::vector<std::string>{"near", "mid", "far"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 9}, 6.0f, Physics::kAllLayers, QueryTriggerInteraction::IGNORE)),
            (std::vector<std::string>{"near", "mid", "far"}));
  // "mid" and "zone" are both 3.5 away here, and "zone", built last by Lane, comes last.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 6}, 4.5f)), (std::vector<std::string>{"near", "mid", "zone"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 9}, 7.0f, Layers::Mask({"Enemy"}))),
            (std::vector<std::string>{"mid", "zone"}));
  // The sphere covers z 6.5 to 8.5, inside the gap from 5.5 to 9.5.
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 7.5f}, 1.0f).empty());
}

TEST_F(QueryTest, QuestionsSeeNodesMovedAndShapesAddedThisFrame) {
  Node* block = Box("block", {0, 0, 5}, glm::vec3(1), false);
  // Puts the block into the world at its old place first. No step runs between the move and the
  // ray, so the query itself has to pick up the new position.
  Steps(1);
  block->SetPosition({0, 0, 20});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
  Box("fresh", {0, 0, 3}, glm::vec3(1), false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.node()->name(), "fresh");
  // The block now spans z 15 to 25, and the ray below starts just in front of it with "fresh"
  // behind its back.
  block->GetComponent<BoxCollider>()->SetSize({1, 1, 10});
  EXPECT_EQ(Physics::RaycastAll({0, 0, 14.8f}, {0, 0, 1}).size(), 1u);
  // Bodies too, kinematic or not, moved by code between steps.
  Physics::gravity = glm::vec3(0.0f);
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    Node* body = Box("body", {0, 0, 50}, glm::vec3(1));
    body->GetComponent<Rigidbody>()->SetIsKinematic(kinematic);
    Steps(2);
    // The front face is now at 1.0, ahead of "fresh" at 2.5, so the body has to be the first hit
    // if its move was noticed.
    body->SetPosition({0, 0, 1.5f});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.node(), body);
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
    // The body of the first pass would otherwise stand in the same place as that of the second.
    engine->DestroyImmediate(body);
  }
}

// Each question is aimed at the block and has one bad value: a zero direction, a NaN, no length,
// or a radius that is not positive. The good ray at the end does hit, so the misses come from the
// values and not from the scene.
TEST_F(QueryTest, BadQuestionsFindNothing) {
  Box("block", {0, 0, 0}, glm::vec3(1), false);
  const float nan = std::nanf("");
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {nan, 0, 1}, hit));
  EXPECT_FALSE(Physics::Raycast({nan, 0, -5}, {0, 0, 1}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 0.0f));
  EXPECT_FALSE(Physics::SphereCast({0, 0, -5}, 0.0f, {0, 0, 1}, hit));
  EXPECT_FALSE(Physics::SphereCast({0, 0, -5}, nan, {0, 0, 1}, hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, -1.0f).empty());
  EXPECT_TRUE(Physics::OverlapSphere({nan, 0, 0}, 1.0f).empty());
  EXPECT_TRUE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
}

// Builds on EngineTest directly, without the PhysicsSystem that the PhysicsTest constructor adds.
class NoWorldTest : public test::EngineTest {};

TEST_F(NoWorldTest, QuestionsWithoutAPhysicsWorldFindNothing) {
  Node* n = engine->CreateNode("block");
  n->AddComponent<BoxCollider>();
  // An impulse on a body that no world simulates must be harmless, and the position check at the
  // end shows that it moves nothing.
  n->AddComponent<Rigidbody>()->AddImpulse({1, 0, 0});
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 2.0f).empty());
  EXPECT_FALSE(n->GetComponent<BoxCollider>()->HasShape());
  RunFrames(3);
  EXPECT_EQ(n->Position(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace ib
