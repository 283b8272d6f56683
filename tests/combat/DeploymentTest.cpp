// Fitting the sent hero's collision boxes and its health bar to its drawing: the boxes reach
// from the drawing's top down to the hero's feet; a hero with nothing drawn keeps its boxes.
// And the giant hero: it walks through stones and does not shoot.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "combat/CharacterManager.h"
#include "combat/HealthBarController.h"
#include "platform/core/Plugins.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/render/MeshRenderer.h"

namespace ib::test {
namespace {

class DeploymentTest : public EngineTest {
 protected:
  DeploymentTest() {
    RunOptions options;
    options.noRender = true;
    InstallPlugins(*engine, options);
    manager = engine->CreateNode("CharacterManager")->AddComponent<CharacterManager>();
    Node* h = engine->CreateNode("Hero");
    h->SetPosition({1.0f, 0.0f, 2.0f});
    hero = h->AddComponent<StickmanDefender>();
    hero->movementCollider = h->AddChild("Move")->AddComponent<BoxCollider>();
    hero->selfCollider = h->AddChild("Self")->AddComponent<BoxCollider>();
    hero->healthBarController = h->AddChild("Bar")->AddComponent<HealthBarController>();
    hero->bottomBarPlaceholder = h->AddChild("BottomBar");
    for (BoxCollider* b : {hero->movementCollider.get(), hero->selfCollider.get()}) b->SetSize({0.4f, 1.0f, 0.25f});
    manager->currentGroundDefender = hero;
  }
  // A drawn part: a unit cube scaled and placed in the hero's space.
  void Part(glm::vec3 at, glm::vec3 size) {
    Node* p = hero->node()->AddChild("Part");
    p->SetLocalPosition(at);
    p->SetLocalScale(size);
    p->AddComponent<MeshFilter>()->meshName = "Cube";
    p->AddComponent<MeshRenderer>();
  }
  CharacterManager* manager = nullptr;
  StickmanDefender* hero = nullptr;
};

TEST_F(DeploymentTest, BoxesReachFromTheDrawingDownToTheFeetAndTheBarFloatsAbove) {
  Part({0.0f, 1.0f, 0.0f}, {0.2f, 0.6f, 0.2f});   // torso, 0.7 to 1.3 above the feet
  Part({0.3f, 1.1f, 0.0f}, {0.4f, 0.1f, 0.1f});   // an arm out to the side
  manager->AdjustBounds();
  for (BoxCollider* b : {hero->movementCollider.get(), hero->selfCollider.get()}) {
    EXPECT_NEAR(b->size().y, 1.3f, 1e-4f) << "down to the feet";
    EXPECT_NEAR(b->center().y, 0.65f, 1e-4f);
    EXPECT_NEAR(b->size().x, 0.6f, 1e-4f);
    EXPECT_NEAR(b->center().x, 0.2f, 1e-4f);
  }
  const glm::vec3 bar = hero->healthBarController->node()->Position();
  EXPECT_NEAR(bar.y, 1.4f, 1e-4f) << "0.1 above the drawing's top";
  EXPECT_NEAR(bar.x, 1.0f + 0.2f, 1e-4f) << "over the drawing's middle";
  EXPECT_EQ(hero->bottomBarPlaceholder->Position(), bar);
}

TEST_F(DeploymentTest, AHeroWithNothingDrawnKeepsItsBoxes) {
  manager->AdjustBounds();
  EXPECT_TRUE(log.Has("Monster has no parts"));
  EXPECT_EQ(hero->movementCollider->size(), glm::vec3(0.4f, 1.0f, 0.25f));
}

TEST_F(DeploymentTest, OnlyAGiantBreaksStonesAndAGiantNeverAims) {
  Node* stone = engine->CreateNode("Stone");
  stone->SetTag("Stone");
  auto* shape = stone->AddComponent<BoxCollider>();
  Node* chunk = stone->AddChild("Chunk");
  Collision touch;
  touch.collider = shape;
  touch.node = stone;

  hero->OnCollisionEnter(touch);
  EXPECT_TRUE(stone->activeSelf()) << "a hero of normal size stops at the stone";
  hero->currentSizeIncrement = 0.5f;
  EXPECT_TRUE(hero->destroyEnemyOnTouch());
  hero->OnCollisionEnter(touch);
  EXPECT_FALSE(stone->activeSelf());
  EXPECT_EQ(chunk->Parent(), nullptr) << "its pieces are let go";
  EXPECT_TRUE(chunk->activeSelf());

  hero->currentTargetTransform = chunk;
  hero->FindObjectivesToAttack();
  EXPECT_EQ(hero->currentTargetTransform.get(), chunk) << "the giant does not even look for a target";
}

}  // namespace
}  // namespace ib::test
