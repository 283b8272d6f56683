// The boxer, the pusher, the jumper, the mole and the blob from their shipped templates, on the
// small walkable floor of the enemy fixture with a stand-in hero: the act that makes each kind
// what it is (the punch that shoves, the charge, the leap, the dig that comes up by the hero,
// the split), what a kind does without a hero or without a part its template should have, and
// a kind destroyed in the middle of its act leaving the crowd and the registry cleanly.

#include <gtest/gtest.h>

#include "combat/EnemyFixture.h"
#include "combat/StickmanEnemyBlob.h"
#include "combat/StickmanEnemyBoxer.h"
#include "combat/StickmanEnemyJumper.h"
#include "combat/StickmanEnemyMole.h"
#include "combat/StickmanEnemyPusher.h"
#include "platform/core/Clone.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

namespace ib::test {
namespace {

class MovingKindsScenario : public EnemyFixture {
 protected:
  // Kind may be a base class: with StickmanEnemy the lookup returns whichever derived component
  // the template carries. A missing template or component records a failure and yields null
  // without ending the calling test.
  template <class Kind>
  Kind* Make(const std::string& templ, glm::vec3 at) {
    // The half turn about y makes local +z point along world -z, so an enemy placed at positive z
    // faces the hero at the origin.
    Node* n = engine->Templates().Instantiate(templ, at, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    EXPECT_NE(n, nullptr) << templ;
    Kind* k = n ? n->GetComponent<Kind>() : nullptr;
    EXPECT_NE(k, nullptr) << templ;
    return k;
  }
  // A copy of a shipped template under another name, changed by `edit` (a template that lacks
  // a part).
  template <class Kind, class F>
  void AddVariant(const std::string& from, const std::string& name, F edit) {
    const Node* proto = engine->Templates().Get(from);
    // An ASSERT here leaves just this helper, so the calling test runs on without the variant.
    ASSERT_NE(proto, nullptr);
    // The edit goes to a clone, so the shipped template stays as it was for whatever is spawned
    // from it afterwards.
    std::unique_ptr<Node> copy = CloneTree(*proto);
    copy->SetName(name);
    edit(*copy->GetComponent<Kind>());
    // Ownership of the copy passes to the template store; from here on the name can be given to
    // Make.
    engine->Templates().Add(name, std::move(copy));
  }
  // The hero as it is in play: a body that physics moves, so kinematic enemies touch it too.
  void HeroMovedByPhysics() { hero->node()->GetComponent<Rigidbody>()->SetIsKinematic(false); }
  // Counts matching log lines, not matches: a line with the part twice adds one. The count runs
  // over everything logged so far, so later checks in the same test expect a running total.
  int LinesWith(const std::string& part) const {
    int n = 0;
    for (const LogLine& l : log.Lines()) n += l.text.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
};

TEST_F(MovingKindsScenario, EveryKindComesFromItsTemplateWithItsClass) {
  const std::pair<const char*, const char*> kinds[] = {
      {"Enemy_Boxer", "StickmanEnemyBoxer"}, {"Enemy_Pusher", "StickmanEnemyPusher"},
      {"Enemy_Jumper", "StickmanEnemyJumper"}, {"Enemy_Mole", "StickmanEnemyMole"},
      {"Enemy_Blob", "StickmanEnemyBlob"},   {"Enemy_BlobHalf", "StickmanEnemyBlob"},
  };
  float x = -4.0f;
  for (auto [templ, type] : kinds) {
    SCOPED_TRACE(templ);
    // x is raised before use, so the six stand at -2.5, -1, 0.5, 2, 3.5 and 5, far enough apart
    // not to start inside one another.
    StickmanEnemy* e = Make<StickmanEnemy>(templ, {x += 1.5f, 0.0f, 6.0f});
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->TypeName(), type);
    EXPECT_EQ(e->target.get(), hero->node());
  }
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(engine->Templates().Problems().empty()) << engine->Templates().Problems().front();
  EXPECT_EQ(registry->LivingEnemies().size(), std::size(kinds)) << "every kind registers itself";
  // Play goes on for a while so that a complaint logged after spawning is caught as well.
  RunSeconds(2.0f);
  EXPECT_EQ(LinesWith("lacks"), 0) << "every shipped kind has the parts it needs";
}

TEST_F(MovingKindsScenario, TheBoxerWalksUpWindsUpAndItsPunchShovesTheHero) {
  HeroMovedByPhysics();
  StickmanEnemyBoxer* boxer = Make<StickmanEnemyBoxer>("Enemy_Boxer", {0.0f, 0.0f, 5.0f});
  ASSERT_TRUE(RunUntil([&] { return boxer->boxing; }, 8.0f)) << "it walks up and starts a punch";
  EXPECT_LE(glm::distance(boxer->node()->Position(), hero->node()->Position()), boxer->detectionRange + 0.01f);
  const glm::vec3 boxerAt = boxer->node()->Position();
  // Baseline for the shove, taken as the punch begins. The later threshold of 2.5 leaves half a
  // unit of slack under the three-unit shove.
  const float before = FlatDistance(boxer->node(), hero->node());

  // Winding up: it stands with its arms pulled back.
  RunSeconds(boxer->loadingTime + 0.5f * boxer->initialShakeTime);
  // The wait ended halfway through the shake, after the loading and before the throw, which is
  // when the arms are behind their rest position.
  EXPECT_LT(boxer->leftArm->LocalPosition().z, 0.0f);
  EXPECT_LT(glm::distance(boxer->node()->Position(), boxerAt), 0.05f) << "it does not walk while winding up";

  // The throw shoves the hero three units and holds it for a second.
  bool frozen = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Latched at each check, because the hold on the hero may begin before the distance
        // threshold is crossed.
        frozen = frozen || !manager->characterCanMove;
        return FlatDistance(boxer->node(), hero->node()) > before + 2.5f;
      },
      boxer->initialShakeTime + boxer->throwPunchDuration))
      << "the gloves reach the hero";
  EXPECT_TRUE(frozen || !manager->characterCanMove) << "the shoved hero cannot move for a moment";

  // Retracting, the gloves are harmless; once back they may hit again.
  ASSERT_TRUE(RunUntil([&] { return !boxer->leftArmGlove->GetComponent<Collider>()->enabled(); }, 1.0f));
  // The wait above watched the left glove alone; the right one must already be off at that same
  // moment.
  EXPECT_FALSE(boxer->rightArmGlove->GetComponent<Collider>()->enabled());
  ASSERT_TRUE(RunUntil([&] { return !boxer->boxing; }, boxer->retrievePunchDuration + 0.1f));
  EXPECT_TRUE(boxer->leftArmGlove->GetComponent<Collider>()->enabled());
  // The hero's hold has to be over by the time the gloves are back, or a second punch could meet a
  // hero still frozen.
  EXPECT_TRUE(manager->characterCanMove);
  EXPECT_FALSE(boxer->boxingEnabled) << "a cooldown follows the punch";
}

TEST_F(MovingKindsScenario, ThePusherStandsThenChargesAtTheHeroAndStopsDazed) {
  StickmanEnemyPusher* pusher = Make<StickmanEnemyPusher>("Enemy_Pusher", {0.5f, 0.0f, 5.5f});
  int loading = 0, launched = 0;
  pusher->OnEnemyLoading.AddListener([&] { ++loading; });
  pusher->OnEnemyPushing.AddListener([&] { ++launched; });
  const glm::vec3 at = pusher->node()->Position();
  // The limit adds up one second after spawning, a full pushing period and 0.2 seconds of slack.
  ASSERT_TRUE(RunUntil([&] { return loading > 0; }, 1.0f + pusher->pushingPeriod + 0.2f)) << "a charge comes";
  EXPECT_LT(glm::distance(pusher->node()->Position(), at), 0.05f) << "it never walks on its own";
  // Half of the loading time lands in the middle of the crouch, before the launch can restore the
  // height.
  RunSeconds(0.5f * pusher->loadingTime);
  EXPECT_LT(pusher->node()->LocalScale().y, 0.9f) << "it crouches while loading";

  ASSERT_TRUE(RunUntil([&] { return launched > 0; }, pusher->loadingTime));
  // Measured at the launch. The pusher stands about 5.5 units away, and the charge must bring it
  // more than 2 units closer.
  const float start = FlatDistance(pusher->node(), hero->node());
  RunSeconds(StickmanEnemyPusher::kChargeTime + 0.05f);
  EXPECT_LT(FlatDistance(pusher->node(), hero->node()), start - 2.0f) << "the charge carries it at the hero";
  EXPECT_LT(hero->health, 100.0f) << "and strikes the hero it reaches";
  RunSeconds(0.5f);  // it settles against the hero it ran into
  const glm::vec3 stopped = pusher->node()->Position();
  RunSeconds(1.5f);
  EXPECT_LT(glm::distance(pusher->node()->Position(), stopped), 0.1f) << "dazed, it stays where the charge ended";
  // Still one launch after the dazed wait: a second charge in that time would raise the count and
  // also spoil the position check above.
  EXPECT_EQ(launched, 1);
  EXPECT_TRUE(pusher->pushingEnabled) << "counting toward the next charge";
}

TEST_F(MovingKindsScenario, APusherInvincibleWhenLoadingIsOnlyStoppedByShotsThen) {
  StickmanEnemyPusher* pusher = Make<StickmanEnemyPusher>("Enemy_Pusher", {0.0f, 0.0f, 7.0f});
  // Despite its name the flag covers the charge too: the second hit below comes after the launch
  // and must do no harm either.
  pusher->invincibleWhenLoading = true;
  bool loading = false, launched = false;
  pusher->OnEnemyLoading.AddListener([&] { loading = true; });
  pusher->OnEnemyPushing.AddListener([&] { launched = true; });
  ASSERT_TRUE(RunUntil([&] { return loading; }, 6.0f));
  // Sampled once, when loading starts, and used for all three hits, so harm done at any point
  // before the last one would show.
  const float health = pusher->health;
  pusher->GetProjectileHit(hero->node());
  ASSERT_TRUE(RunUntil([&] { return launched; }, 1.0f));
  pusher->GetProjectileHit(hero->node());
  EXPECT_FLOAT_EQ(pusher->health, health) << "shots while loading and charging do no harm";
  // Waits out the whole charge plus a margin, since a hit during its last frames would still be
  // ignored.
  RunSeconds(StickmanEnemyPusher::kChargeTime + 0.1f);
  pusher->GetProjectileHit(hero->node());
  EXPECT_LT(pusher->health, health) << "dazed, it is hurt again";
}

TEST_F(MovingKindsScenario, TheJumperLeapsAtMostItsLongestJumpTowardTheHero) {
  // From 8 units the leap covers its longest jump of 3 and ends 5 away. From 2 units the hero is
  // within reach, so the leap is cut short and ends on its spot, at distance 0.
  struct Case {
    float from;     // starting distance from the hero, along +z
    float landsAt;  // distance from the hero where the first leap comes down
  } cases[] = {{8.0f, 5.0f}, {2.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    StickmanEnemyJumper* jumper = Make<StickmanEnemyJumper>("Enemy_Jumper", {0.0f, 0.0f, c.from});
    const glm::vec3 start = jumper->node()->Position();
    int stomps = 0;
    glm::vec3 landed(0.0f);
    bool crouched = false, rose = false;
    jumper->OnJumperStomp.AddListener([&] {
      // Keeps the first landing and ignores later stomps, which would start from a different
      // distance.
      if (++stomps == 1) landed = jumper->node()->Position();
    });
    ASSERT_TRUE(RunUntil(
        [&] {
          // A low scale counts as the crouch just while the jumper is on the ground, so a squash
          // during the flight or on landing cannot pass for it.
          crouched = crouched || (!jumper->flying && jumper->node()->LocalScale().y < 0.8f);
          rose = rose || jumper->node()->Position().y > start.y + 0.5f;
          return stomps > 0;
        },
        1.0f + jumper->randomDelayMax + jumper->loadingTime + jumper->jumpingTime + 0.2f));
    EXPECT_TRUE(crouched) << "it squashes down before the leap";
    EXPECT_TRUE(rose) << "it leaps through the air";
    // The hero is at the origin, so the flat length of the landing point is the distance to it.
    EXPECT_NEAR(glm::length(glm::vec2(landed.x, landed.z)), c.landsAt, 0.1f);
    EXPECT_NEAR(landed.y, start.y, 0.05f) << "it comes down at its own height";
    EXPECT_TRUE(jumper->agent->isActiveAndEnabled()) << "back on its feet";
    // The listener holds references to this pass's locals, so the jumper has to be gone before
    // they leave scope. It would also be in the way of the next case.
    Destroy(jumper->node());
    RunFrames(1);
  }
}

TEST_F(MovingKindsScenario, TheMoleBurrowsUnharmedAndSurfacesByTheHero) {
  StickmanEnemyMole* mole = Make<StickmanEnemyMole>("Enemy_Mole", {0.0f, 0.0f, 6.0f});
  const glm::vec3 start = mole->node()->Position();
  bool down = false, up = false;
  mole->OnMoleDig.AddListener([&] { down = true; });
  mole->OnMoleStopDigging.AddListener([&] { up = true; });
  ASSERT_TRUE(RunUntil([&] { return down; }, 6.0f)) << "it digs in";
  EXPECT_LT(FlatDistance(mole->node(), hero->node()), 6.05f);
  EXPECT_NE(engine->FindNode("Fx_MoleHole"), nullptr) << "a hole where it went down";
  // The dig event may fire before the state has fully changed; two frames let the model hide and
  // the mound appear.
  RunFrames(2);
  EXPECT_FALSE(mole->onSurface);
  EXPECT_TRUE(mole->diggingParticles->activeSelf()) << "the mound of earth shows where it is";
  for (const Ref<Renderer>& r : mole->meshRenderers) EXPECT_FALSE(r->enabled()) << "its model is hidden";
  const float health = mole->health;
  mole->GetProjectileHit(hero->node());
  EXPECT_FLOAT_EQ(mole->health, health) << "shots cannot reach it underground";

  // The event alone is not enough: the mole must also count as on the surface before the next
  // checks mean anything.
  ASSERT_TRUE(RunUntil([&] { return up && mole->onSurface; }, mole->diggingTime + 0.2f));
  // The dig began 6 units out, so the distance left is 6 minus the longest underground run.
  EXPECT_NEAR(FlatDistance(mole->node(), hero->node()), 6.0f - mole->maxUndergroundDistance, 0.15f)
      << "it comes up its longest run closer to the hero";
  // Coming up ends in a hop, so the height is compared with the start after the hop has finished.
  RunSeconds(mole->jumpDuration + 0.1f);
  EXPECT_NEAR(mole->node()->Position().y, start.y, 0.05f);
  for (const Ref<Renderer>& r : mole->meshRenderers) EXPECT_TRUE(r->enabled());
  EXPECT_FALSE(mole->diggingParticles->activeSelf());
  mole->GetProjectileHit(hero->node());
  EXPECT_LT(mole->health, health) << "back on the surface it is hurt again";

  // The next dig starts from beside the hero and ends on its spot.
  down = up = false;
  ASSERT_TRUE(RunUntil([&] { return up; }, 6.0f));
  // The remaining distance is now shorter than the longest run, so the dig ends at the hero
  // instead of at full length.
  EXPECT_LT(FlatDistance(mole->node(), hero->node()), 0.1f);
}

TEST_F(MovingKindsScenario, ABlobSplitsTwiceIntoSmallerBlobsThatAreRegisteredAndKillable) {
  StickmanEnemyBlob* blob = Make<StickmanEnemyBlob>("Enemy_Blob", {0.0f, 0.0f, 6.0f});
  const float size = blob->node()->LocalScale().x;
  // Each split scales a half by 0.7: two blobs at 0.7 of the first size, then four at 0.7 * 0.7 =
  // 0.49.
  std::vector<std::pair<int, float>> generations = {{2, size * 0.7f}, {4, size * 0.49f}};
  int step = blob->currentBlobStep;
  for (auto [count, scale] : generations) {
    SCOPED_TRACE(count);
    // Loops over a copy, because a death takes the blob off the registry's list and adds its
    // halves while the loop is running.
    for (const Ref<Stickman>& e : std::vector<Ref<Stickman>>(registry->LivingEnemies())) e->DecreaseHealth(e->health);
    RunFrames(1);
    const std::vector<Ref<Stickman>>& living = registry->LivingEnemies();
    ASSERT_EQ(living.size(), static_cast<std::size_t>(count)) << "each death makes two";
    // Halves carry a step one lower than their parent; this counter is what eventually stops the
    // splitting.
    --step;
    for (const Ref<Stickman>& e : living) {
      auto* half = dynamic_cast<StickmanEnemyBlob*>(e.get());
      ASSERT_NE(half, nullptr);
      EXPECT_EQ(half->currentBlobStep, step);
      EXPECT_NEAR(half->node()->LocalScale().x, scale, 1e-4f);
      EXPECT_EQ(half->target.get(), hero->node()) << "a half goes for the hero too";
    }
    RunSeconds(0.3f);
  }
  for (const Ref<Stickman>& e : std::vector<Ref<Stickman>>(registry->LivingEnemies())) e->DecreaseHealth(10.0f);
  RunFrames(2);
  EXPECT_TRUE(registry->LivingEnemies().empty()) << "the last ones do not split";
  // One blob, two halves and four quarters: 1 + 2 + 4 = 7 kills.
  EXPECT_EQ(registry->killCount, 7);
}

TEST_F(MovingKindsScenario, ABlobSplittingAtTheEdgeOfThePathPutsItsHalvesOnTheSurface) {
  // The floor ends at x = 10; the blob dies just inside, its halves would go a metre either side.
  StickmanEnemyBlob* blob = Make<StickmanEnemyBlob>("Enemy_Blob", {9.4f, 0.0f, 6.0f});
  // Without this the blob would walk towards the hero and away from the edge before it dies.
  blob->movesTowardsTarget = false;
  // With the blob at x = 9.4, an offset of 1.2 puts one half at 10.6, past the floor's end at 10,
  // so that half must be pulled back.
  blob->spawningOffset = 1.2f;
  RunSeconds(0.3f);
  blob->DecreaseHealth(100.0f);
  RunFrames(1);
  ASSERT_EQ(registry->LivingEnemies().size(), 2u);
  for (const Ref<Stickman>& half : registry->LivingEnemies()) {
    NavMeshHit hit;
    // Looks for the nearest surface point within 3 units; the half must already be standing there,
    // not merely near enough to find one.
    ASSERT_TRUE(NavMesh::SamplePosition(half->node()->Position(), hit, 3.0f));
    EXPECT_LT(glm::distance(hit.position, half->node()->Position()), 0.05f) << "it stands on the surface";
    // The agent gets a frame to join the surface before it is asked about it.
    RunFrames(1);
    EXPECT_TRUE(half->GetComponent<NavMeshAgent>()->isOnNavMesh());
  }
}

TEST_F(MovingKindsScenario, AKindWithoutAHeroStandsStill) {
  // Cleared before spawning, as the kinds take their target from here when they appear.
  manager->currentGroundDefender = nullptr;
  const char* kinds[] = {"Enemy_Boxer", "Enemy_Pusher", "Enemy_Jumper", "Enemy_Mole", "Enemy_Blob"};
  std::vector<std::pair<StickmanEnemy*, glm::vec3>> made;
  float x = -4.0f;
  for (const char* k : kinds) {
    StickmanEnemy* e = Make<StickmanEnemy>(k, {x += 1.5f, 0.0f, 5.0f});
    made.push_back({e, e->node()->Position()});
  }
  // Longer than the 6 seconds in which the pusher and mole tests expect an act to begin, so an act
  // started without a target would show as movement.
  RunSeconds(7.0f);
  for (auto [e, at] : made) {
    SCOPED_TRACE(e->TypeName());
    EXPECT_EQ(e->target.get(), nullptr);
    EXPECT_LT(glm::distance(e->node()->Position(), at), 0.05f);
  }
}

TEST_F(MovingKindsScenario, AKindWhoseTemplateLacksAPartSaysSoOnceAndFightsAsAPlainStickman) {
  AddVariant<StickmanEnemyBoxer>("Enemy_Boxer", "Enemy_BoxerWithoutGloves", [](StickmanEnemyBoxer& b) {
    b.leftArmGlove.Reset(nullptr);
    b.rightArmGlove.Reset(nullptr);
  });
  AddVariant<StickmanEnemyBlob>("Enemy_Blob", "Enemy_BlobWithoutHalves",
                                [](StickmanEnemyBlob& b) { b.childEnemies = TemplateRef{}; });

  StickmanEnemyBoxer* boxer = Make<StickmanEnemyBoxer>("Enemy_BoxerWithoutGloves", {0.0f, 0.0f, 5.0f});
  EXPECT_EQ(LinesWith("lacks"), 1);
  // Hidden with its wave and shown again: still one line.
  boxer->node()->SetActive(false);
  // Reactivating the node enables the component again, which must not repeat the complaint.
  boxer->node()->SetActive(true);
  EXPECT_EQ(LinesWith("lacks"), 1);
  ASSERT_TRUE(RunUntil([&] { return hero->health < 100.0f; }, 8.0f)) << "it chases and strikes like a stickman";
  EXPECT_FALSE(boxer->boxing);

  StickmanEnemyBlob* blob = Make<StickmanEnemyBlob>("Enemy_BlobWithoutHalves", {3.0f, 0.0f, 5.0f});
  // A running total: one line from the boxer and one from the blob.
  EXPECT_EQ(LinesWith("lacks"), 2);
  // Counts both the boxer and the blob, so 2 must become 1; halves would make it 3.
  const std::size_t before = registry->LivingEnemies().size();
  blob->DecreaseHealth(100.0f);
  RunFrames(1);
  EXPECT_EQ(registry->LivingEnemies().size(), before - 1) << "it dies without halves";
}

TEST_F(MovingKindsScenario, AKindDestroyedInTheMiddleOfItsActLeavesNothingBehind) {
  struct Case {
    const char* templ;
    // Lambdas without captures convert to this plain pointer. Each one casts unchecked to its
    // kind, so the template in the same row must carry exactly that class.
    bool (*inTheAct)(StickmanEnemy&);
  } cases[] = {
      {"Enemy_Boxer", [](StickmanEnemy& e) { return static_cast<StickmanEnemyBoxer&>(e).boxing; }},
      {"Enemy_Pusher", [](StickmanEnemy& e) { return static_cast<StickmanEnemyPusher&>(e).trailRenderer->emitting; }},
      {"Enemy_Jumper", [](StickmanEnemy& e) { return static_cast<StickmanEnemyJumper&>(e).flying; }},
      {"Enemy_Mole", [](StickmanEnemy& e) { return !static_cast<StickmanEnemyMole&>(e).onSurface; }},
  };
  NavSystem* nav = engine->GetSystem<NavSystem>();
  ASSERT_NE(nav, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    // Taken anew for each case, so the check compares against the crowd as it was just before this
    // enemy joined.
    const std::size_t agents = nav->agentCount();
    StickmanEnemy* e = Make<StickmanEnemy>(c.templ, {1.0f, 0.0f, 4.0f});
    RunFrames(2);
    EXPECT_EQ(nav->agentCount(), agents + 1);
    ASSERT_TRUE(RunUntil([&] { return c.inTheAct(*e); }, 8.0f));
    // After this e must not be used: the node and its component are gone by the next frame, which
    // is why the later checks ask the crowd and the registry.
    Destroy(e->node());
    RunFrames(1);
    EXPECT_EQ(nav->agentCount(), agents) << "it left the crowd";
    EXPECT_TRUE(registry->currentEnemyStickmans.empty()) << "it left the registry";
    // Tweens, delays or effects begun by the act come due in this time and must neither touch the
    // destroyed enemy nor register it again.
    RunSeconds(3.0f);  // whatever it had started runs out without it
    EXPECT_TRUE(registry->currentEnemyStickmans.empty());
  }
}

TEST_F(MovingKindsScenario, AHeroBumpedByAChargeDoesNotSlideOn) {
  // A charge (or any shove of bodies) leaves the hero's body moving; only steering moves it.
  HeroMovedByPhysics();
  Rigidbody* body = hero->node()->GetComponent<Rigidbody>();
  hero->rb = body;  // as the sending of the hero takes it
  RunFrames(2);
  const glm::vec3 at = hero->node()->Position();
  // Left alone, 4 units per second would carry the hero about 4 units in the second that follows;
  // 0.2 is allowed.
  body->SetVelocity({4.0f, 0.0f, 0.0f});
  RunSeconds(1.0f);
  EXPECT_LT(glm::distance(hero->node()->Position(), at), 0.2f);
  // Its own knock-back still carries it.
  Node* attacker = engine->CreateNode("Attacker");
  attacker->SetPosition(at + glm::vec3(0.0f, 0.0f, 2.0f));
  hero->GetDamage(1.0f, attacker);
  RunSeconds(0.2f);
  // The same 0.2 serves as the bound on both sides: the bump must stay under it and the knock-back
  // must exceed it, in a fifth of the time.
  EXPECT_GT(glm::distance(hero->node()->Position(), at), 0.2f);
}

}  // namespace
}  // namespace ib::test
