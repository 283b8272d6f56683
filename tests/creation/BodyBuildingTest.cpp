// The body builder and automatic rigging on a small hand-made scene: a camera, the drawing
// controller's settings, a hero on the fighter skeleton, and strokes or parts placed by hand.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "creation/CharacterMaker.h"
#include "creation/DrawManager.h"
#include "creation/MonsterBodyPart.h"
#include "creation/RiggingManager.h"
#include "platform/anim/FighterSkeleton.h"
#include "platform/core/Layers.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TubeMesh.h"
#include "platform/tween/TweenSystem.h"

namespace ib::test {
namespace {

// Builds bodies from strokes or hand-placed boxes and checks how they are measured, undone, tinted
// and hung on the hero's skeleton. The constructor wires up a camera, the drawing and rigging
// components and a hero whose hidden renderer stands in for the body. Draw sends a line through
// the maker as the game's drawing would, while Place puts a part straight into the maker's list
// and skips meshing and ink. Measuring happens a frame after a stroke is added, so tests that read
// the bounds or the mesh collider run a frame first. Rigging then reads the maker's parts and
// bounds.
class BodyBuilding : public EngineTest {
 protected:
  BodyBuilding() {
    engine->AddSystem(std::make_unique<TweenSystem>());
    Node* camNode = engine->CreateNode("Camera");
    camNode->SetPosition({0.0f, 3.0f, -4.0f});
    // The camera is turned about X alone, so the x offsets of a stroke's points are also world x
    // offsets.
    camNode->SetEulerAngles({27.0f, 0.0f, 0.0f});
    cam = camNode->AddComponent<Camera>();
    Node* zone = engine->CreateNode("ModelingZone");
    container = zone->AddChild("BodyMakingContainer");
    // This scale is part of the sizing: a part is scaled by 0.125 inside the container, giving
    // 0.05 in the world, which cancels the factor of 20 put on the stroke's points.
    container->SetLocalScale(glm::vec3(0.4f));
    draw = engine->CreateNode("DrawManager")->AddComponent<DrawManager>();
    draw->cam = cam;
    draw->bodyMakingContainer = container;
    maker = draw->node()->AddComponent<CharacterMaker>();
    // The draw manager and the maker refer to each other: the maker reads drawing settings such as
    // the tube width and gives ink back, so both links must be set before a stroke is added.
    maker->drawManager = draw;
    draw->characterMaker = maker;
    rigging = draw->node()->AddComponent<RiggingManager>();
    characters = engine->CreateNode("CharacterManager")->AddComponent<CharacterManager>();

    Node* h = zone->AddChild("Hero");
    hero = h->AddComponent<StickmanDefender>();
    h->AddComponent<FighterSkeleton>()->Awake();
    Node* body = h->AddChild("Body");
    body->SetLocalPosition({0.0f, 0.5f, 0.0f});
    body->AddComponent<MeshFilter>()->meshName = "Cube";
    auto* r = body->AddComponent<MeshRenderer>();
    // The renderer never has to draw; the tests use its bounds to see whether the hero has
    // followed the drawing.
    r->SetEnabled(false);
    hero->selfRenderer = r;
    characters->currentDefender = hero;
  }

  // A finished stroke: a line at a world point with the camera's rotation, points in its space.
  LineRenderer* Line(const glm::vec3& at, std::vector<glm::vec3> points) {
    Node* n = engine->CreateNode("Line");
    n->SetPosition(at);
    // With the camera's rotation the stroke's points lie in a plane facing the camera, and the
    // finished tube is expected to keep that rotation.
    n->SetRotation(cam->node()->Rotation());
    auto* line = n->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->SetPositions(points);
    return line;
  }
  // The ink passed in is what the maker records for this stroke and what an undo gives back. The
  // returned part has no mesh collider until a frame has run.
  MonsterBodyPart* Draw(const glm::vec3& at, std::vector<glm::vec3> points, float ink, const char* material = "Fighter") {
    return maker->AddCharacterPart(Line(at, std::move(points)), MaterialLibrary::Get(material), container, ink);
  }
  // A part of the body placed by hand: a small box at a world point.
  MonsterBodyPart* Place(const char* name, const glm::vec3& at, BodyPart role = BodyPart::NONE) {
    Node* n = container->AddChild(name);
    n->SetPosition(at);
    n->SetLocalScale(glm::vec3(0.05f));
    n->AddComponent<MeshFilter>()->meshName = "Cube";
    n->AddComponent<MeshRenderer>();
    // Rigging measures parts by their colliders, so a part placed without one could not be sorted
    // into arms and legs.
    n->AddComponent<MeshCollider>();
    auto* p = n->AddComponent<MonsterBodyPart>();
    p->bodyPart = role;
    // Marks the first part just as the maker does for a first stroke. Rigging takes the marked
    // part as the torso, so tests must place the torso before the limbs.
    if (maker->monsterParts.empty()) {
      p->isFirstPart = true;
      maker->firstPart = p;
    }
    maker->monsterParts.push_back(p);
    return p;
  }

  Camera* cam = nullptr;
  Node* container = nullptr;
  DrawManager* draw = nullptr;
  CharacterMaker* maker = nullptr;
  RiggingManager* rigging = nullptr;
  CharacterManager* characters = nullptr;
  StickmanDefender* hero = nullptr;
};

TEST_F(BodyBuilding, AStrokeBecomesANamedTubeOnTheStrokeAndTheHeroFollowsTheDrawing) {
  const glm::vec3 at(0.1f, 2.0f, -2.0f);
  MonsterBodyPart* part = Draw(at, {{0, 0, 0}, {0.0f, -0.1f, 0.0f}, {0.05f, -0.2f, 0.0f}}, 0.42f);
  // Everything below dereferences the part, so the test stops here if the stroke was refused.
  ASSERT_NE(part, nullptr);
  Node* n = part->node();
  EXPECT_EQ(n->name(), "Body Part 0");
  EXPECT_TRUE(part->isFirstPart);
  EXPECT_EQ(maker->firstPart.get(), part);
  EXPECT_EQ(n->Parent(), container);
  EXPECT_EQ(n->layer(), Layers::IndexOf("MainCharacter"));
  EXPECT_NEAR(glm::distance(n->Position(), at), 0.0f, 1e-5f);
  EXPECT_FLOAT_EQ(n->LocalScale().x, 0.125f);
  EXPECT_NEAR(glm::dot(n->Rotation(), cam->node()->Rotation()), 1.0f, 1e-5f);
  TubeMesh* tube = part->tube();
  ASSERT_EQ(tube->points.size(), 3u);
  // The draw scale is 20: the last point (0.05, -0.2) becomes (1, -4). Scaled back by 0.125 and by
  // the container's 0.4 it is (0.05, -0.2) again, so the tube lies exactly on the stroke.
  EXPECT_EQ(tube->points[2], glm::vec3(1.0f, -4.0f, 0.0f)) << "the stroke's points times the draw scale";
  EXPECT_FLOAT_EQ(tube->radius, draw->tubeWidth * 0.5f);
  EXPECT_EQ(tube->uvRectCap, glm::vec4(0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f));
  // With the container at 0.4 the tube's world points are the stroke's.
  EXPECT_NEAR(glm::distance(n->TransformPoint(tube->points[2]), at + cam->node()->TransformDirection({0.05f, -0.2f, 0.0f})),
              0.0f, 1e-4f);
  // Two children close the tube, one at its first point and one at its last, each as wide as the
  // tube: twice the radius.
  ASSERT_EQ(n->ChildCount(), 2u);
  EXPECT_EQ(n->Child(0)->LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(n->Child(1)->LocalPosition(), tube->points.back());
  EXPECT_FLOAT_EQ(n->Child(1)->LocalScale().x, 2.0f * tube->radius);
  auto* renderer = n->GetComponent<MeshRenderer>();
  EXPECT_NE(renderer->sharedMaterial(), MaterialLibrary::Get("Fighter").get()) << "a material of its own";
  EXPECT_EQ(part->assignedColor, MaterialLibrary::Get("Fighter")->GetColor("_Color"));
  EXPECT_EQ(maker->inkBlocks, std::vector<float>{0.42f});

  EXPECT_EQ(n->GetComponent<MeshCollider>(), nullptr) << "the collider waits a frame for the mesh";
  RunFrames(1);
  EXPECT_NE(n->GetComponent<MeshCollider>(), nullptr);
  EXPECT_TRUE(maker->firstBoundsAssigned);
  EXPECT_NEAR(glm::distance(hero->selfRenderer->bounds().center, maker->mainBounds.center), 0.0f, 1e-4f);

  // This stroke runs from x = 0.4 to x = 0.5 in the world, so bounds that include it must pass
  // 0.45, which the first stroke, ending at 0.15, is far from reaching.
  Draw(at + glm::vec3(0.3f, 0, 0), {{0, 0, 0}, {0.1f, 0.0f, 0.0f}}, 0.2f);
  RunFrames(1);
  EXPECT_GT(maker->mainBounds.max().x, at.x + 0.35f) << "the bounds grow to the new stroke";
  EXPECT_NEAR(glm::distance(hero->selfRenderer->bounds().center, maker->mainBounds.center), 0.0f, 1e-4f);
}

TEST_F(BodyBuilding, AStrokeUndoneBeforeItsMeshIsMeasuredIsSkipped) {
  // The used ink is set to exactly what the stroke costs, so giving that back must leave zero.
  draw->usedInk = 1.0f;
  Draw({0, 2, -2}, {{0, 0, 0}, {0, -0.1f, 0}}, 1.0f);
  maker->Undo();
  // The measuring put off to the next frame now finds its part gone; it must neither fail nor set
  // the first bounds.
  RunFrames(2);
  EXPECT_FALSE(maker->firstBoundsAssigned);
  EXPECT_TRUE(maker->Parts().empty());
  EXPECT_FLOAT_EQ(draw->usedInk, 0.0f);
}

TEST_F(BodyBuilding, TheReadyMadeHeadIsProtectedFromUndoAndErase) {
  auto head = std::make_unique<Node>("Head");
  // The pieces are direct children of the template, because the maker moves them one by one into
  // the container and drops the emptied clone.
  for (const char* piece : {"Skull", "Eye"}) {
    Node* p = head->AddChild(piece);
    p->AddComponent<MonsterBodyPart>();
  }
  engine->Templates().Add("TestHead", std::move(head));
  maker->AddCharacterHead({"TestHead"}, {0.0f, 2.2f, -2.0f});
  RunFrames(1);
  auto parts = maker->Parts();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0]->node()->name(), "Skull");
  EXPECT_TRUE(parts[0]->isFirstPart);
  EXPECT_EQ(parts[1]->bodyPart, BodyPart::HEAD);
  EXPECT_EQ(parts[0]->node()->Parent(), container) << "the pieces leave their clone";
  EXPECT_NEAR(parts[0]->node()->Position().y, 2.2f, 1e-5f);
  // This is the number of parts that undo and erase must leave: two here, one for each piece of
  // the head.
  EXPECT_EQ(maker->minBodyParts, 2);
  EXPECT_EQ(container->Find("Head(Clone)"), nullptr);

  // With nothing but the head present, both calls have no part they may remove.
  maker->Undo();
  maker->EraseCharacter();
  EXPECT_EQ(maker->Parts().size(), 2u);
  MonsterBodyPart* drawn = Draw({0, 2, -2}, {{0, 0, 0}, {0, -0.1f, 0}}, 0.5f);
  // Numbering counts the parts already there, so after the two head pieces the first stroke is
  // number 2, and it is not the first part.
  EXPECT_EQ(drawn->node()->name(), "Body Part 2");
  EXPECT_FALSE(drawn->isFirstPart);
  Draw({0.1f, 2, -2}, {{0, 0, 0}, {0, -0.1f, 0}}, 0.5f);
  maker->EraseCharacter();
  RunFrames(1);
  EXPECT_EQ(maker->Parts().size(), 2u);
  EXPECT_EQ(maker->inkBlocks.size(), 2u) << "erasing keeps the ink record";
}

TEST_F(BodyBuilding, SeeThroughAndBack) {
  MonsterBodyPart* part = Draw({0, 2, -2}, {{0, 0, 0}, {0, -0.1f, 0}}, 0.5f, "Fighter");
  const glm::vec4 own = part->CurrentColor();
  maker->MakeCharacterTransparent();
  // The search covers the tube and its end pieces, so a piece left solid would be noticed. The
  // colour stays and only the alpha drops to 0.35.
  for (MeshRenderer* r : part->node()->GetComponentsInChildren<MeshRenderer>())
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Color"), glm::vec4(glm::vec3(own), 0.35f));
  part->SetColor({1, 0, 0, 1});  // a marker tints it
  // The colour restored is the one the part was given when drawn, not the one it had last, so the
  // red tint must not survive.
  maker->MakeCharacterOpaque();
  for (MeshRenderer* r : part->node()->GetComponentsInChildren<MeshRenderer>())
    EXPECT_EQ(r->sharedMaterial()->GetColor("_Color"), own);
}

TEST_F(BodyBuilding, AutomaticRiggingHangsHandPlacedPartsOnTheSkeleton) {
  const glm::vec3 c(0.0f, 2.0f, -2.0f);
  MonsterBodyPart* torso = Place("Torso", c);
  // The names only tell the side the part is placed on, -X being left. The roles come from the
  // positions, and for legs they are crossed: the part at -X becomes RIGHT_LEG.
  MonsterBodyPart* leftArm = Place("Left Arm", c + glm::vec3(-0.2f, 0.05f, 0));
  MonsterBodyPart* rightArm = Place("Right Arm", c + glm::vec3(0.2f, 0.05f, 0));
  MonsterBodyPart* leftLeg = Place("Left Leg", c + glm::vec3(-0.08f, -0.3f, 0));
  MonsterBodyPart* rightLeg = Place("Right Leg", c + glm::vec3(0.08f, -0.3f, 0));
  // Place does not measure anything, so the bounds are given by hand. Their centre x is the line
  // that separates the two legs.
  maker->mainBounds = BoundingBox(c, glm::vec3(0.5f));
  const glm::vec3 armAt = leftArm->node()->Position();
  const glm::vec3 heroAt = hero->node()->Position();

  rigging->DoAutoRigging(maker);
  // The number is the attach point: 2 and 3 lie on the -X side, 4 and 5 on the +X side, and 1 is
  // the torso.
  const std::pair<MonsterBodyPart*, std::pair<BodyPart, int>> expected[] = {
      {torso, {BodyPart::NONE, 1}},       {leftArm, {BodyPart::LEFT_ARM, 2}}, {rightArm, {BodyPart::RIGHT_ARM, 4}},
      {leftLeg, {BodyPart::RIGHT_LEG, 3}}, {rightLeg, {BodyPart::LEFT_LEG, 5}}};
  for (auto& [part, want] : expected) {
    SCOPED_TRACE(part->node()->name());
    EXPECT_EQ(part->bodyPart, want.first);
    EXPECT_EQ(hero->AttachPointIndexOf(part->node()), want.second);
    EXPECT_TRUE(part->node()->GetComponent<MeshCollider>() == nullptr) << "the parts' mesh colliders go";
  }
  EXPECT_NEAR(glm::distance(leftArm->node()->Position(), armAt), 0.0f, 1e-5f) << "rigging keeps parts in place";
  EXPECT_EQ(hero->node()->Position(), heroAt) << "legs were found: the hero stays";
  EXPECT_FALSE(log.Has("No Legs"));

  // Rigging runs once a scene.
  leftArm->bodyPart = BodyPart::NONE;
  rigging->DoAutoRigging(maker);
  EXPECT_EQ(leftArm->bodyPart, BodyPart::NONE);
}

TEST_F(BodyBuilding, WithoutLegsTheSkeletonGoesDownAndTheDrawingStays) {
  const glm::vec3 c(0.0f, 2.0f, -2.0f);
  MonsterBodyPart* body = Place("Body", c);
  MonsterBodyPart* head = Place("Head", c + glm::vec3(0, 0.3f, 0), BodyPart::HEAD);
  const glm::vec3 heroAt = hero->node()->Position();
  const glm::vec3 headAt = head->node()->Position();
  rigging->DoAutoRigging(maker);
  EXPECT_TRUE(log.Has("No Legs"));
  // With no legs to stand on, the hero is lowered by 0.125 in y.
  EXPECT_NEAR(hero->node()->Position().y, heroAt.y - 0.125f, 1e-5f);
  // The head hangs on the skeleton afterwards, so its world position has to survive the hero's
  // drop.
  EXPECT_NEAR(glm::distance(head->node()->Position(), headAt), 0.0f, 1e-5f) << "the head stays on the body";
  EXPECT_EQ(head->bodyPart, BodyPart::HEAD);
  // A part that already has a role keeps it but still goes to the torso point, not to point 0,
  // which belongs to HEAD elsewhere.
  EXPECT_EQ(hero->AttachPointIndexOf(head->node()), 1);
  EXPECT_EQ(hero->AttachPointIndexOf(body->node()), 1);
}

TEST_F(BodyBuilding, TheRiggingTutorialClosesByItselfOrOnASecondPress) {
  Node* panel = engine->CreateNode("Tutorial");
  panel->SetActive(false);
  rigging->ShowRiggingTutorial(panel);
  EXPECT_TRUE(panel->activeSelf());
  // At 4.5 s the panel is still open and at 5.1 s it is closed, which brackets the five seconds.
  RunSeconds(4.5f);
  EXPECT_TRUE(panel->activeSelf());
  RunSeconds(0.6f);
  EXPECT_FALSE(panel->activeSelf()) << "closed after five seconds";

  rigging->ShowRiggingTutorial(panel);
  RunSeconds(3.0f);
  rigging->ShowRiggingTutorial(panel);
  EXPECT_FALSE(panel->activeSelf()) << "a second press closes it";
  // This press starts a new timer. Three seconds later six have passed since the first press, so a
  // timer left over from it would have closed the panel, while the new one still has two seconds
  // to go.
  rigging->ShowRiggingTutorial(panel);
  RunSeconds(3.0f);
  EXPECT_TRUE(panel->activeSelf()) << "the first timer was stopped with it";
  rigging->HideRiggingTutorial();
  EXPECT_FALSE(panel->activeSelf());
  // The panel is opened behind the manager's back, so only a timer that outlived the hiding could
  // close it within the six seconds.
  panel->SetActive(true);
  RunSeconds(6.0f);
  EXPECT_TRUE(panel->activeSelf()) << "hiding stops the timer";
}

}  // namespace
}  // namespace ib::test
