// The shipped content the drawing phases stand on: the hero templates the scene names, the
// first level's head, the stroke line and the rigging marker.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "combat/StickmanDefender.h"
#include "creation/BodyMarker.h"
#include "creation/DrawPoint.h"
#include "creation/MonsterBodyPart.h"
#include "creation/RiggingPlan.h"
#include "platform/anim/FighterSkeleton.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/RectTransform.h"

namespace ib::test {
namespace {

// Loads the shipped templates and checks that heroes, the tutorial head, the stroke line and the
// rigging marker have the structure the drawing and rigging code relies on. The hero names are
// read from the game scene, so a hero added there is tested without a change here. Heroes are
// instantiated because their attach points are compared in world and local space; the other
// templates are inspected in place.
class CreationContent : public EngineTest {
 protected:
  CreationContent() { engine->Templates().AddFolder(Application::contentPath + "/templates"); }
  // The hero templates the game scene's deployment controller picks from.
  static std::vector<std::string> HeroTemplates() {
    nlohmann::json scene;
    std::string error;
    // A function that returns a value cannot use ASSERT, so a failed read is recorded and the code
    // goes on. A scene left null gives no names, and the size check in the test then stops it.
    EXPECT_TRUE(ReadJsonFile(Application::contentPath + "/scenes/game.json", scene, error)) << error;
    std::vector<std::string> out;
    for (auto& n : scene["nodes"]) {
      // value returns a copy, or an empty array for a node without components. The loop keeps that
      // copy alive, and the names are copied out of it. Children of the scene's nodes are not
      // searched.
      for (auto& c : n.value("components", nlohmann::json::array())) {
        if (c.value("type", "") == "CharacterManager") {
          for (auto& t : c["defenderPrefabs"]) out.push_back(t.get<std::string>());
        }
      }
    }
    return out;
  }
};

TEST_F(CreationContent, EveryHeroTemplateHasItsAttachPointsInRiggingOrder) {
  auto heroes = HeroTemplates();
  ASSERT_GE(heroes.size(), 2u);
  for (const std::string& name : heroes) {
    SCOPED_TRACE(name);
    Node* n = engine->Templates().Instantiate(name);
    ASSERT_NE(n, nullptr);
    auto* hero = n->GetComponent<StickmanDefender>();
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->health, 10.0f);
    EXPECT_FLOAT_EQ(hero->maxHealth, 10.0f);
    EXPECT_FALSE(hero->hasWeapon);
    // All three links are asserted together, since the lines below dereference them.
    ASSERT_TRUE(hero->selfRenderer && hero->selfCollider && hero->movementCollider);
    EXPECT_FALSE(hero->selfRenderer->enabled()) << "the stand-in body draws nothing";
    EXPECT_NE(hero->selfCollider.get(), hero->movementCollider.get());
    std::vector<Node*> points = hero->AttachPoints();
    ASSERT_EQ(points.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(i);
      auto* dp = points[static_cast<std::size_t>(i)]->GetComponent<DrawPoint>();
      ASSERT_NE(dp, nullptr);
      // Ties the role on the point to its place in the hero's list. Rigging hands out bare
      // indices, so a swapped pair would put limbs on the wrong bones: index 3, for example, must
      // carry RIGHT_LEG.
      EXPECT_EQ(AttachPointOf(dp->bodyPart), i);
      EXPECT_EQ(hero->AttachPointIndexOf(points[static_cast<std::size_t>(i)]), i);
    }
    // Points 2 and 3 hang on the -X limbs, 4 and 5 on the +X ones.
    for (int i : {2, 3}) EXPECT_LT(n->InverseTransformPoint(points[static_cast<std::size_t>(i)]->Position()).x, 0.0f);
    // The points are brought into the hero's own space, so the side does not depend on where or
    // how the hero stands.
    for (int i : {4, 5}) EXPECT_GT(n->InverseTransformPoint(points[static_cast<std::size_t>(i)]->Position()).x, 0.0f);
    EXPECT_EQ(n->layer(), Layers::IndexOf("MainCharacter"));
  }
}

TEST_F(CreationContent, TheHeadStrokeLineAndMarkerAreWhatTheirUsersExpect) {
  const Node* head = engine->Templates().Get("TutorialHead");
  ASSERT_NE(head, nullptr);
  ASSERT_GE(head->ChildCount(), 1u);
  for (std::size_t i = 0; i < head->ChildCount(); ++i) {
    SCOPED_TRACE(head->Child(i)->name());
    // The body part may sit deeper inside a piece, but the collider checked next must be on the
    // piece itself.
    EXPECT_NE(head->Child(i)->GetComponentInChildren<MonsterBodyPart>(true), nullptr);
    EXPECT_NE(head->Child(i)->GetComponent<Collider>(), nullptr) << "rigging measures parts by their colliders";
    EXPECT_EQ(head->Child(i)->layer(), Layers::IndexOf("MainCharacter"));
  }

  const Node* line = engine->Templates().Get("StrokeLine");
  ASSERT_NE(line, nullptr);
  auto* lr = line->GetComponent<LineRenderer>();
  ASSERT_NE(lr, nullptr);
  // Strokes are given in the line's own space, and the single point at zero means that a stroke
  // starts at the node's position.
  EXPECT_FALSE(lr->useWorldSpace);
  ASSERT_EQ(lr->positionCount(), 1);
  EXPECT_EQ(lr->GetPosition(0), glm::vec3(0.0f));

  const Node* marker = engine->Templates().Get("RiggingMarker");
  ASSERT_NE(marker, nullptr);
  auto* bm = marker->GetComponent<BodyMarker>();
  ASSERT_NE(bm, nullptr);
  EXPECT_EQ(bm->rTransform.get(), marker->GetComponent<RectTransform>());
  // The message is evaluated only when the check fails, so front is never called on an empty list.
  EXPECT_TRUE(engine->Templates().Problems().empty()) << engine->Templates().Problems().front();
}

}  // namespace
}  // namespace ib::test
