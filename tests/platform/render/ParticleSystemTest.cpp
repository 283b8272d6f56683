// Particle effects: bursts, steady emission, lifetimes, delays, loops, and the same run for
// the same seed.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/Random.h"
#include "platform/render/ParticleSystem.h"

namespace ib::test {
namespace {

// Counts and inspects particles after known stretches of time. The fixture makes an emitter that
// gives off nothing by itself, and each test turns on only what it checks. Time moves in two ways:
// the small fixed steps of Run drive one effect directly, while RunFrames goes through the engine,
// which the tests of starting on awake and destroying the node need. Settings are made before Play
// or Emit, or before the first frame when the effect starts itself.
class Particles : public EngineTest {
 protected:
  ParticleSystem* Make(bool playOnAwake = false) {
    Node* n = engine->CreateNode("Fx");
    n->SetPosition({0, 1, 0});
    auto* p = n->AddComponent<ParticleSystem>();
    p->playOnAwake = playOnAwake;
    // With no steady rate and a life of 10 seconds, longer than the 3 seconds of the longest run
    // here, the count changes only through what a test sets.
    p->rateOverTime = 0.0f;
    p->startLifetime = {10.0f, 10.0f};
    return p;
  }
  // Runs in small steps, as frames would.
  static void Run(ParticleSystem* p, float seconds, float step = 0.01f) {
    // The small margin keeps a t that rounding left a hair short of the end from adding one more
    // step.
    for (float t = 0.0f; t < seconds - 1e-6f; t += step) p->Simulate(step);
  }
};

TEST_F(Particles, BurstLeavesAtPlayAndPlaysOnAwake) {
  ParticleSystem* p = Make(true);
  p->bursts = {{0.0f, 30}};
  EXPECT_EQ(p->particleCount(), 0);
  RunFrames(1);  // Start plays it
  EXPECT_TRUE(p->IsPlaying());
  EXPECT_EQ(p->particleCount(), 30);
  // Hidden, it stops and forgets its particles; shown again, it plays from the start.
  p->node()->SetActive(false);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->IsPlaying());
  p->node()->SetActive(true);
  // No frame runs in between: showing the node again plays the effect and its burst at once.
  EXPECT_EQ(p->particleCount(), 30);
}

TEST_F(Particles, SteadyEmissionGivesRateTimesDuration) {
  ParticleSystem* p = Make();
  p->rateOverTime = 20.0f;
  p->duration = 1.5f;
  p->Play();
  Run(p, 3.0f);
  // 20 a second for 1.5 seconds is 30; the second half of the run adds none. The effect no longer
  // plays but is alive while its particles last.
  EXPECT_EQ(p->particleCount(), 30);
  EXPECT_FALSE(p->IsPlaying());
  EXPECT_TRUE(p->IsAlive());
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLifeAndTheEffectEnds) {
  ParticleSystem* p = Make();
  p->startLifetime = {0.5f, 1.0f};
  p->bursts = {{0.0f, 50}};
  p->Play();
  // Just short of the shortest life of 0.5, so none may be gone yet. The next run brings the total
  // to 1.01, past the longest life of 1.
  Run(p, 0.49f);
  EXPECT_EQ(p->particleCount(), 50);
  Run(p, 0.52f);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->IsAlive());
}

TEST_F(Particles, BurstsRepeatEveryCycleWhenLooping) {
  struct Case {
    bool looping;
    float delay;
    float runFor;
    int expected;
  };
  // Looping for 2.55 seconds meets the bursts at 0.5, 1.5 and 2.5, so 3 * 5 = 15. A delay of 0.5
  // moves the first burst to 1.0, after 0.9 but before 1.1. Looping with that delay bursts at 1.0
  // and 2.0, so the delay counts once and not in every cycle.
  const Case cases[] = {{false, 0.0f, 3.0f, 5}, {true, 0.0f, 2.55f, 15}, {false, 0.5f, 0.9f, 0},
                        {false, 0.5f, 1.1f, 5}, {true, 0.5f, 2.05f, 10}};
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "looping " << c.looping << " delay " << c.delay << " run " << c.runFor);
    ParticleSystem* p = Make();
    p->duration = 1.0f;
    p->looping = c.looping;
    p->startDelay = c.delay;
    p->bursts = {{0.5f, 5}};
    p->Play();
    Run(p, c.runFor);
    EXPECT_EQ(p->particleCount(), c.expected);
  }
}

TEST_F(Particles, ABurstAtTheStartOfADelayedEffectWaitsForTheDelay) {
  ParticleSystem* p = Make();
  p->startDelay = 0.3f;
  p->bursts = {{0.0f, 7}};
  p->Play();
  EXPECT_EQ(p->particleCount(), 0);
  Run(p, 0.25f);
  EXPECT_EQ(p->particleCount(), 0);
  // The total is now 0.35 seconds, past the delay of 0.3.
  Run(p, 0.1f);
  EXPECT_EQ(p->particleCount(), 7);
}

TEST_F(Particles, TheSameSeedGivesTheSameEffect) {
  auto positions = [&](unsigned long long seed) {
    // The random source is shared, so it is seeded just before each effect is made; numbers drawn
    // in between would shift the result.
    Random::Seed(seed);
    ParticleSystem* p = Make();
    // The random directions and the speed range are what let another seed show as other positions.
    p->shape = EmitterShape::SPHERE;
    p->startSpeed = {1, 5};
    p->bursts = {{0.0f, 20}};
    p->Play();
    Run(p, 0.2f);
    std::vector<glm::vec3> out;
    for (auto& q : p->particles()) out.push_back(q.position);
    return out;
  };
  auto a = positions(7), b = positions(7), c = positions(8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(Particles, GravityDragAndEmitterShapes) {
  ParticleSystem* p = Make();
  p->gravityModifier = 1.0f;
  p->startSpeed = {0, 0};
  // Emit adds particles without Play, and Simulate still moves them.
  p->Emit(1);
  Run(p, 1.0f);
  ASSERT_EQ(p->particleCount(), 1);
  // Starting at rest, one second of full gravity gives 1 * -9.81.
  EXPECT_NEAR(p->particles()[0].velocity.y, -9.81f, 0.05f);
  // A cone opens upward from its node, in world space.
  ParticleSystem* cone = Make();
  cone->shape = EmitterShape::CONE;
  cone->coneAngle = 20.0f;
  cone->startSpeed = {2, 2};
  cone->Emit(200);
  for (auto& q : cone->particles()) {
    // The particles haven't been simulated yet, so they still sit at the height of the node, y =
    // 1.
    EXPECT_NEAR(q.position.y, 1.0f, 1e-5f);
    // For a unit vector, y is the cosine of its angle from straight up. The fixed speed of 2 keeps
    // the velocity from being zero, which couldn't be normalised.
    float angle = glm::degrees(std::acos(glm::normalize(q.velocity).y));
    EXPECT_LE(angle, 20.0f + 1e-3f);
  }
  ParticleSystem* sphere = Make();
  sphere->shape = EmitterShape::SPHERE;
  sphere->shapeRadius = 0.5f;
  sphere->Emit(200);
  for (auto& q : sphere->particles()) EXPECT_LE(glm::distance(q.position, glm::vec3(0, 1, 0)), 0.5f + 1e-4f);
}

TEST_F(Particles, EmitRespectsTheCapAndStopClears) {
  ParticleSystem* p = Make();
  p->maxParticles = 12;
  p->Emit(50);
  EXPECT_EQ(p->particleCount(), 12);
  // A plain Stop leaves the living particles alone; passing true removes them as well.
  p->Stop();
  EXPECT_EQ(p->particleCount(), 12);
  p->Stop(true);
  EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(Particles, PaletteAndColourRangePickStartColours) {
  ParticleSystem* p = Make();
  p->palette = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  p->Emit(100);
  int red = 0;
  for (auto& q : p->particles()) {
    EXPECT_TRUE(q.color == glm::vec4(1, 0, 0, 1) || q.color == glm::vec4(0, 0, 1, 1));
    red += q.color.r > 0.5f ? 1 : 0;
  }
  // About 50 of 100 should be red, and the wide limits leave room for chance while still failing
  // if one colour is hardly picked.
  EXPECT_GT(red, 20);
  EXPECT_LT(red, 80);
}

TEST_F(Particles, AnEffectThatPlayedOutCanDestroyItsNode) {
  ParticleSystem* p = Make();
  p->stopAction = StopAction::DESTROY;
  p->startLifetime = {0.1f, 0.1f};
  p->bursts = {{0.0f, 3}};
  Ref<Node> n = p->node();
  // The particles are gone after 0.1 seconds, but the effect lasts until 0.5, so the node must
  // outlive its last particle.
  p->duration = 0.5f;
  p->Play();
  RunFrames(20);
  EXPECT_TRUE(n) << "it still plays";
  RunFrames(20);
  EXPECT_FALSE(n) << "the effect's node goes once it played out";
}

}  // namespace
}  // namespace ib::test
