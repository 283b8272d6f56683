// Agents walking the surface: reaching goals around obstacles, turning (or not), stopping
// and resuming, goals out of reach, being switched off and on, being pushed, warped and
// destroyed, and many agents at once.

#include <cmath>

#include <DetourCrowd.h>

#include "NavFixture.h"

namespace ib {
namespace {

using test::NavTest;

class AgentTest : public NavTest {
 protected:
  // A floor with a wall across it; the way round is the gap at z > 6.
  void WalledLevel() {
    Floor();
    Block("wall", {0, 0, -2}, {1, 2, 16});
    ASSERT_TRUE(surface->Bake());
  }
  static bool InWall(glm::vec3 p) { return std::abs(p.x) < 0.5f && p.z < 6.0f; }
  // What the crowd holds for an agent; null when the agent is not in it.
  const dtCrowdAgentParams* CrowdParams(const NavMeshAgent* agent) const {
    dtCrowd* crowd = nav->crowd();
    for (int i = 0; crowd && i < crowd->getAgentCount(); ++i) {
      const dtCrowdAgent* ag = crowd->getAgent(i);
      if (ag->active && ag->params.userData == agent) return &ag->params;
    }
    return nullptr;
  }
};

TEST_F(AgentTest, AgentWalksAroundTheWallToItsGoalAndFacesWhereItGoes) {
  WalledLevel();
  NavMeshAgent* agent = Agent("enemy", {-5, 0, 0});
  Node* n = agent->node();
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
  EXPECT_TRUE(agent->hasPath());
  bool facedAhead = false;
  float walked = 0;
  glm::vec3 last = n->Position();
  for (int f = 0; f < 60 * 12; ++f) {
    engine->Frame(1.0f / 60.0f);
    EXPECT_FALSE(InWall(n->Position())) << n->Position().x << ", " << n->Position().z;
    walked += glm::length(n->Position() - last);
    last = n->Position();
    glm::vec3 v = agent->velocity();
    if (glm::length(v) > 1.0f && glm::dot(n->Forward(), glm::normalize(v)) > 0.95f) facedAhead = true;
  }
  EXPECT_LT(Flat(n->Position(), {5, 0, 0}), 0.2f);
  EXPECT_NEAR(n->Position().y, 0.0f, 0.15f);
  EXPECT_GT(walked, 14.0f);  // round the wall, not through it
  EXPECT_TRUE(facedAhead);
  EXPECT_TRUE(agent->hasPath());
  EXPECT_LT(agent->remainingDistance(), 0.2f);
  EXPECT_LT(glm::length(agent->velocity()), 0.2f);
}

TEST_F(AgentTest, SpeedAndStoppingDistanceShapeTheWalk) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  struct Case {
    float speed;
    float stoppingDistance;
  };
  for (Case c : {Case{1.0f, 0.0f}, Case{3.0f, 0.0f}, Case{3.0f, 2.5f}}) {
    SCOPED_TRACE(std::to_string(c.speed) + " m/s, stopping at " + std::to_string(c.stoppingDistance));
    NavMeshAgent* agent = Agent("enemy", {-8, 0, 0});
    agent->SetSpeed(c.speed);
    agent->SetAcceleration(100.0f);
    agent->SetStoppingDistance(c.stoppingDistance);
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    EXPECT_TRUE(agent->pathPending());
    RunFrames(1);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    RunSeconds(2.0f);
    // Two seconds at full speed (it reaches it within a frame or two).
    EXPECT_NEAR(agent->node()->Position().x, -8.0f + 2.0f * c.speed, 0.15f * c.speed);
    EXPECT_NEAR(glm::length(agent->velocity()), c.speed, 0.05f);
    RunSeconds(16.0f / c.speed);
    EXPECT_NEAR(agent->node()->Position().x, 8.0f - c.stoppingDistance, 0.2f);
    EXPECT_LE(agent->remainingDistance(), c.stoppingDistance + 0.2f);
    engine->DestroyImmediate(agent->node());
  }
}

TEST_F(AgentTest, AgentChangedInTheCrowdSteersLikeOnePlacedWithThoseSettings) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  NavMeshAgent* changed = Agent("changed", {-4, 0, 0});
  ASSERT_TRUE(changed->SetDestination({4, 0, 0}));
  RunFrames(2);
  changed->SetSpeed(6.0f);
  changed->SetAcceleration(20.0f);
  changed->SetRadius(0.3f);
  changed->SetHeight(1.2f);
  RunFrames(1);
  // Switched off while its settings change, the other one joins the crowd afresh with them.
  NavMeshAgent* placed = Agent("placed", {-4, 0, 4});
  placed->SetEnabled(false);
  placed->SetSpeed(6.0f);
  placed->SetAcceleration(20.0f);
  placed->SetRadius(0.3f);
  placed->SetHeight(1.2f);
  placed->SetEnabled(true);
  const dtCrowdAgentParams* a = CrowdParams(changed);
  const dtCrowdAgentParams* b = CrowdParams(placed);
  ASSERT_TRUE(a && b);
  EXPECT_FLOAT_EQ(a->maxSpeed, 6.0f);
  EXPECT_FLOAT_EQ(a->radius, 0.3f);
  EXPECT_FLOAT_EQ(a->radius, b->radius);
  EXPECT_FLOAT_EQ(a->height, b->height);
  EXPECT_FLOAT_EQ(a->maxAcceleration, b->maxAcceleration);
  EXPECT_FLOAT_EQ(a->maxSpeed, b->maxSpeed);
  EXPECT_FLOAT_EQ(a->collisionQueryRange, b->collisionQueryRange);
  EXPECT_FLOAT_EQ(a->pathOptimizationRange, b->pathOptimizationRange);
  EXPECT_FLOAT_EQ(a->separationWeight, b->separationWeight);
  // The change keeps the steering every agent has: avoidance, separation, the filter.
  EXPECT_EQ(a->updateFlags, b->updateFlags);
  EXPECT_NE(a->updateFlags & DT_CROWD_SEPARATION, 0);
  EXPECT_EQ(a->obstacleAvoidanceType, b->obstacleAvoidanceType);
  EXPECT_EQ(a->queryFilterType, b->queryFilterType);
}

TEST_F(AgentTest, AgentWithRotationOffNeverTurns) {
  WalledLevel();
  NavMeshAgent* agent = Agent("enemy", {-5, 0, 0});
  agent->SetUpdateRotation(false);
  glm::quat start = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
  agent->node()->SetRotation(start);
  agent->SetDestination({5, 0, 0});
  RunSeconds(3);
  EXPECT_GT(agent->node()->Position().z, 1.0f);  // it did walk (toward the gap)
  EXPECT_NEAR(std::abs(glm::dot(agent->node()->Rotation(), start)), 1.0f, 1e-6f);
}

TEST_F(AgentTest, StoppedAgentStaysUntilResumedAndResetPathLiftsTheStop) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  NavMeshAgent* agent = Agent("enemy", {-5, 0, 0});
  Node* n = agent->node();
  agent->SetDestination({5, 0, 0});
  RunSeconds(0.5f);
  agent->SetIsStopped(true);
  glm::vec3 at = n->Position();
  for (int f = 0; f < 60; ++f) {
    agent->SetDestination({5, 0, 0});  // an enemy's frame tick keeps asking
    engine->Frame(1.0f / 60.0f);
  }
  EXPECT_LT(Flat(n->Position(), at), 1e-3f);
  EXPECT_TRUE(agent->isStopped());
  agent->SetIsStopped(false);
  RunSeconds(0.5f);
  EXPECT_GT(n->Position().x, at.x + 0.5f);

  // Knocked back: stopped and its path cleared; a new destination makes it walk again.
  agent->SetIsStopped(true);
  agent->ResetPath();
  EXPECT_FALSE(agent->hasPath());
  EXPECT_FALSE(agent->isStopped());
  at = n->Position();
  RunSeconds(0.5f);
  EXPECT_LT(Flat(n->Position(), at), 0.05f);
  agent->SetDestination({5, 0, 5});
  RunSeconds(0.5f);
  EXPECT_GT(Flat(n->Position(), at), 0.5f);
}

TEST_F(AgentTest, UnreachableGoalLeavesTheAgentAtTheNearestReachablePoint) {
  Floor();
  Block("north", {6, 0, 8}, {5, 2, 0.6f});
  Block("south", {6, 0, 4}, {5, 2, 0.6f});
  Block("east", {8, 0, 6}, {0.6f, 2, 5});
  Block("west", {4, 0, 6}, {0.6f, 2, 5});
  ASSERT_TRUE(surface->Bake());
  NavMeshAgent* agent = Agent("enemy", {-5, 0, -5});
  ASSERT_TRUE(agent->SetDestination({6, 0, 6}));
  RunSeconds(10);
  glm::vec3 p = agent->node()->Position();
  // Outside the pen, against it: the pen's half size, the wall's half thickness, an agent's
  // radius and a cell or two from its middle.
  EXPECT_FALSE(p.x > 4.3f && p.x < 7.7f && p.z > 4.3f && p.z < 7.7f);
  EXPECT_LT(glm::length(glm::vec2(p.x - 6, p.z - 6)), (2.0f + 0.3f + 0.6f + 0.4f) * std::sqrt(2.0f));
  EXPECT_LT(glm::length(agent->velocity()), 0.2f);
  RunSeconds(2);
  EXPECT_LT(Flat(agent->node()->Position(), p), 0.1f);  // and stays there
}

TEST_F(AgentTest, AgentSwitchedOffAndOnStartsWhereItsNodeNowIs) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  NavMeshAgent* agent = Agent("mole", {-5, 0, 0});
  Node* n = agent->node();
  agent->SetDestination({5, 0, 0});
  RunSeconds(0.5f);
  agent->SetEnabled(false);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
  // Underground and somewhere else while the agent is off.
  n->SetPosition({3, -1.2f, -6});
  RunSeconds(0.5f);
  EXPECT_EQ(n->Position(), glm::vec3(3, -1.2f, -6));
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_LT(Flat(n->Position(), {3, 0, -6}), 0.05f);
  EXPECT_NEAR(n->Position().y, 0.0f, 0.15f);
  EXPECT_FALSE(agent->hasPath());  // a fresh start: the old goal is gone
  RunSeconds(0.5f);
  EXPECT_LT(Flat(n->Position(), {3, 0, -6}), 0.05f);
  ASSERT_TRUE(agent->SetDestination({3, 0, 6}));
  RunSeconds(5);
  EXPECT_LT(Flat(n->Position(), {3, 0, 6}), 0.2f);
}

TEST_F(AgentTest, AgentTakesUpWhereSomethingElseMovedItsNode) {
  struct Case {
    const char* name;
    glm::vec3 push;
  };
  const Case cases[] = {{"a nudge", {0.8f, 0, 0}}, {"a long throw", {0, 0, 6}}};
  Floor();
  ASSERT_TRUE(surface->Bake());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshAgent* agent = Agent("enemy", {-3, 0, -3});
    Node* n = agent->node();
    RunFrames(2);
    n->SetPosition(n->Position() + c.push);
    glm::vec3 pushed = n->Position();
    RunFrames(3);
    EXPECT_LT(Flat(n->Position(), pushed), 0.05f);
    // It still walks to a new goal from there.
    agent->SetDestination({5, 0, 5});
    RunSeconds(6);
    EXPECT_LT(Flat(n->Position(), {5, 0, 5}), 0.2f);
    engine->DestroyImmediate(n);
  }
}

TEST_F(AgentTest, WarpPutsTheAgentDownAndItWalksOn) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  NavMeshAgent* agent = Agent("enemy", {-5, 0, -5});
  agent->SetDestination({5, 0, 5});
  RunSeconds(0.3f);
  ASSERT_TRUE(agent->Warp({4, 0.5f, -4}));
  EXPECT_LT(Flat(agent->node()->Position(), {4, 0, -4}), 0.05f);
  EXPECT_NEAR(agent->node()->Position().y, 0.0f, 0.15f);
  EXPECT_FALSE(agent->Warp({40, 0, 40}));
  RunSeconds(5);
  EXPECT_LT(Flat(agent->node()->Position(), {5, 0, 5}), 0.2f);
}

TEST_F(AgentTest, KinematicBodyOnTheAgentStandsWhereTheAgentDoes) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  NavMeshAgent* agent = Agent("enemy", {-5, 0, 0});
  Node* n = agent->node();
  n->SetLayer(Layers::IndexOf("Enemy"));
  Node* bodyShape = engine->CreateNode("Body", n);
  bodyShape->SetLocalPosition({0, 1, 0});
  bodyShape->AddComponent<BoxCollider>()->SetSize({0.8f, 2, 0.8f});
  bodyShape->SetLayer(Layers::IndexOf("Enemy"));
  n->AddComponent<Rigidbody>()->SetIsKinematic(true);
  agent->SetDestination({5, 0, 0});
  RunSeconds(6);
  ASSERT_LT(Flat(n->Position(), {5, 0, 0}), 0.2f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit, 20, Layers::Mask({"Enemy"})));
  EXPECT_EQ(hit.node(), bodyShape);
  EXPECT_NEAR(hit.point.y, n->Position().y + 2.0f, 0.02f);
  EXPECT_FALSE(Physics::Raycast({-5, 10, 0}, {0, -1, 0}, hit, 20, Layers::Mask({"Enemy"})));
}

TEST_F(AgentTest, DestroyedAgentsLeaveTheCrowdAndTheOthersWalkOn) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 4; ++i) {
    agents.push_back(Agent("enemy" + std::to_string(i), {-6, 0, -4.5f + 3.0f * static_cast<float>(i)}));
    agents.back()->SetDestination({6, 0, -4.5f + 3.0f * static_cast<float>(i)});
  }
  RunSeconds(0.5f);
  engine->DestroyImmediate(agents[1]->node());  // gone at once
  engine->Destroy(agents[2]->node());           // gone at the end of the frame
  RunFrames(1);
  EXPECT_EQ(nav->agentCount(), 2u);
  RunSeconds(5);
  EXPECT_LT(Flat(agents[0]->node()->Position(), {6, 0, -4.5f}), 0.2f);
  EXPECT_LT(Flat(agents[3]->node()->Position(), {6, 0, 4.5f}), 0.2f);
  // A surface baked again places the survivors anew.
  ASSERT_TRUE(surface->Bake());
  EXPECT_TRUE(agents[0]->isOnNavMesh());
  EXPECT_TRUE(agents[3]->isOnNavMesh());
}

TEST_F(AgentTest, ManyAgentsShareOneCrowdAndKeepApart) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 24; ++i) {
    glm::vec3 start(-8.0f + static_cast<float>(i % 6) * 1.4f, 0, -8.0f + static_cast<float>(i / 6) * 1.4f);
    agents.push_back(Agent("enemy" + std::to_string(i), start));
    agents.back()->SetDestination({5, 0, 5});
  }
  RunSeconds(10);
  float nearest = 100;
  for (std::size_t i = 0; i < agents.size(); ++i) {
    glm::vec3 p = agents[i]->node()->Position();
    EXPECT_LT(Flat(p, {5, 0, 5}), 6.0f) << i;
    for (std::size_t j = i + 1; j < agents.size(); ++j) nearest = std::min(nearest, Flat(p, agents[j]->node()->Position()));
  }
  EXPECT_GT(nearest, 0.6f);  // two radii of 0.5 would be 1.0: crowding squeezes them a little
}

TEST_F(AgentTest, AgentPlacedBeforeTheBakeJoinsTheSurfaceWhenItIsBaked) {
  Floor();
  NavMeshAgent* agent = Agent("enemy", {2, 0.3f, 2});
  EXPECT_FALSE(agent->isOnNavMesh());
  ASSERT_TRUE(surface->Bake());
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->node()->Position().y, 0.0f, 0.15f);
  NavMeshAgent* far = Agent("far", {2, 30, 2});
  EXPECT_FALSE(far->isOnNavMesh());
  far->node()->SetPosition({-2, 0, -2});  // falls onto the surface, say
  RunFrames(1);
  EXPECT_TRUE(far->isOnNavMesh());
}

}  // namespace
}  // namespace ib
