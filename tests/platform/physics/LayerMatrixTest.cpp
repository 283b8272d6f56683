// Layers and the collision matrix: the shipped settings, run-time changes of a node's layer
// or of the matrix, per-shape filtering inside one body, and reading the settings file.

#include <fstream>

#include "PhysicsFixture.h"
#include "platform/core/Application.h"

namespace ib {
namespace {

using test::Heard;
using test::PhysicsTest;

using LayerMatrixTest = PhysicsTest;

// A ball on layer `falling` dropped on a slab on layer `slab`: does it stay on top?
struct DropCase {
  const char* falling;
  const char* slab;
  // True when the shipped matrix lets the pair collide: the ball must still lie on the slab after
  // the steps instead of dropping through it.
  bool rests;
};

TEST_F(LayerMatrixTest, ShippedMatrixDecidesWhatPassesThrough) {
  const DropCase cases[] = {
      {"Projectile", "Projectile", false}, {"Projectile", "MainCharacter", false},
      {"Projectile", "BodyPart", false},   {"Projectile", "Enemy", true},
      {"Projectile", "Ground", true},      {"Enemy", "Ground", true},
      {"Powerup", "Enemy", false},         {"Powerup", "Ground", false},
      {"MainCharacter", "Powerup", true},  {"Default", "UI", false},
      {"MainCharacter", "Enemy", true},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(std::string(c.falling) + " on " + c.slab);
    Node* slab = Box("slab", {0, 0, 0}, {4, 1, 4}, false);
    slab->SetLayer(Layer(c.slab));
    // The slab's top is at 0.5 and the ball's underside starts at 1.25, so the two are apart when
    // the layers are set and the matrix decides their very first contact.
    Node* ball = Ball("ball", {0, 1.5f, 0}, 0.25f);
    ball->SetLayer(Layer(c.falling));
    // The steps have to cover at least 0.71 s, the time free fall needs from 1.5 to -1.0; with
    // fewer, a ball that passes through would not yet be low enough.
    Steps(50);
    if (c.rests) {
      // Slab top 0.5 plus ball radius 0.25 gives a resting centre of 0.75.
      EXPECT_NEAR(ball->Position().y, 0.75f, 0.05f);
    } else {
      EXPECT_LT(ball->Position().y, -1.0f);
    }
    // Every case builds at the same spot, so a slab left behind would catch the next case's ball.
    engine->DestroyImmediate(slab);
    engine->DestroyImmediate(ball);
  }
}

// Nothing is moved by hand after the ball has settled. Only a layer changes, so the later fall
// shows that a contact already made is filtered again and that a body at rest starts moving.
TEST_F(LayerMatrixTest, ChangingANodesLayerRefiltersItsShapes) {
  struct Case {
    const char* name;
    bool changeBall;  // change the ball's layer (else the slab's)
    const char* to;
  };
  const Case cases[] = {
      {"ball becomes a shot over a hero slab", true, "Projectile"},
      {"slab becomes a hero under a shot", false, "MainCharacter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* slab = Box("slab", {0, 0, 0}, {4, 1, 4}, false);
    Node* ball = Ball("ball", {0, 1.0f, 0}, 0.25f);
    // Both starting pairs must collide so that the ball can settle. After the change both cases
    // are the same pair, Projectile against MainCharacter, reached once from the ball's side and
    // once from the slab's.
    if (c.changeBall) {
      slab->SetLayer(Layer("MainCharacter"));
      ball->SetLayer(Layer("Enemy"));
    } else {
      slab->SetLayer(Layer("Destroyable"));
      ball->SetLayer(Layer("Projectile"));
    }
    Steps(40);
    // An ASSERT, because the fall checked below proves nothing unless the ball was really held up
    // first.
    ASSERT_NEAR(ball->Position().y, 0.75f, 0.05f);
    (c.changeBall ? ball : slab)->SetLayer(Layer(c.to));
    Steps(40);
    EXPECT_LT(ball->Position().y, -1.0f);
    engine->DestroyImmediate(slab);
    engine->DestroyImmediate(ball);
  }
}

// One Rigidbody carries two boxes on child nodes. If the body's filtering came from a single
// layer, both boxes would touch the slab or neither would; here only the Enemy box may.
TEST_F(LayerMatrixTest, ShapesOfOneBodyAreFilteredByTheirOwnLayers) {
  Node* slab = Box("slab", {0, 0, 0}, {6, 1, 6}, false);
  slab->SetLayer(Layer("MainCharacter"));
  Node* body = engine->CreateNode("body");
  body->SetPosition({0, 1.5f, 0});
  body->AddComponent<Rigidbody>();
  // Neither box gets a Rigidbody of its own, so both belong to the one on the parent node.
  Box("shot", {-1, 1.5f, 0}, glm::vec3(0.5f), false, body)->SetLayer(Layer("Projectile"));
  Box("plate", {1, 1.5f, 0}, glm::vec3(0.5f), false, body)->SetLayer(Layer("Enemy"));
  Listen(slab, "slab");
  Steps(30);
  // Without this the loop below would pass on an empty list.
  ASSERT_GT(Count("slab", "enter"), 0);
  for (const Heard& h : heard) EXPECT_EQ(h.other, "plate") << h.kind;
}

TEST_F(LayerMatrixTest, IgnoringLayersAtRunTimeLetsRestingBodiesFall) {
  Node* slab = Box("slab", {0, 0, 0}, {4, 1, 4}, false);
  slab->SetLayer(Layer("Ground"));
  Node* ball = Ball("ball", {0, 1.0f, 0}, 0.25f);
  ball->SetLayer(Layer("Enemy"));
  Steps(40);
  ASSERT_NEAR(ball->Position().y, 0.75f, 0.05f);
  // Shows that the pair collides before the change, so the fall below can only come from the
  // ignore.
  EXPECT_TRUE(Physics::LayersCollide(Layer("Enemy"), Layer("Ground")));
  // The layers are named here in the opposite order to the questions around it: a pair has no
  // direction.
  Physics::IgnoreLayerCollision(Layer("Ground"), Layer("Enemy"));
  EXPECT_FALSE(Physics::LayersCollide(Layer("Enemy"), Layer("Ground")));
  Steps(40);
  EXPECT_LT(ball->Position().y, -1.0f);
}

// Needs no engine, only the layer table and the log. The layer table is shared by the whole
// process and a settings file can rename layers, so it is reset both before and after each test.
class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() {
    Layers::ResetToDefaults();
    Log::SetQuiet(true);
  }
  ~SettingsFileTest() override { Layers::ResetToDefaults(); }
  // The stream is a temporary that closes at the end of its statement, so the text is on disk
  // before the path is returned. Each call overwrites the same file.
  std::string Write(const std::string& text) {
    std::string path = dir.File("physics.json");
    std::ofstream(path) << text;
    return path;
  }
  test::TempDir dir;
  LogCapture log;
};

TEST_F(SettingsFileTest, ReadsIgnoresOnlyRenamesAndGravity) {
  struct Pair {
    const char* a;
    const char* b;
    bool collide;
  };
  struct Case {
    const char* name;
    const char* json;
    std::vector<Pair> pairs;
    const char* warning;  // part of a warning that must be logged, "" for none
  };
  const Case cases[] = {
      {"every layer against one", R"({"ignore": [["Enemy", "*"]]})",
       {{"Enemy", "Ground", false}, {"Enemy", "Enemy", false}, {"Ground", "Ground", true}}, ""},
      {"a layer that touches only some",
       R"({"only": {"Powerup": ["MainCharacter"]}})",
       {{"Powerup", "MainCharacter", true}, {"Powerup", "Enemy", false}, {"Powerup", "Powerup", false},
        {"Enemy", "Enemy", true}},
       ""},
      {"an unknown layer is skipped", R"({"ignore": [["Nope", "Enemy"]]})",
       {{"Enemy", "Enemy", true}, {"Enemy", "Ground", true}}, "unknown layer \"Nope\""},
      {"a renamed layer can be used at once", R"({"layers": {"20": "Lava"}, "ignore": [["Lava", "Enemy"]]})",
       {{"Lava", "Enemy", false}, {"Lava", "Ground", true}}, ""},
      {"a broken pair is skipped", R"({"ignore": [["Enemy"], ["Ground", "Enemy"]]})",
       {{"Ground", "Enemy", false}, {"Enemy", "Enemy", true}}, "must be a pair"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A rename from one case, such as layer 20 becoming "Lava", must not be visible to the next.
    Layers::ResetToDefaults();
    Log::StartCapture();
    Log::ResetCounts();
    CollisionMatrix m;
    // Load succeeds even for the cases with an unknown layer or a broken pair: a bad entry costs a
    // warning and is skipped, while the rest of the file still counts.
    EXPECT_TRUE(m.Load(Write(c.json)));
    for (const Pair& p : c.pairs) {
      // Each pair is asked both ways round, since the matrix must be symmetric whichever order the
      // file used.
      EXPECT_EQ(m.Collides(Layers::IndexOf(p.a), Layers::IndexOf(p.b)), p.collide) << p.a << "/" << p.b;
      EXPECT_EQ(m.Collides(Layers::IndexOf(p.b), Layers::IndexOf(p.a)), p.collide) << p.b << "/" << p.a;
    }
    if (*c.warning) {
      EXPECT_TRUE(Log::Contains(c.warning, true));
    } else {
      EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
    }
  }
  glm::vec3 g(0.0f);
  CollisionMatrix m;
  EXPECT_TRUE(m.Load(Write(R"({"gravity": [0, -20, 1]})"), &g));
  EXPECT_EQ(g, glm::vec3(0, -20, 1));
}

TEST_F(SettingsFileTest, UnreadableFileLeavesEveryLayerColliding) {
  // An empty file, broken JSON, and valid JSON whose top level is a list instead of an object.
  for (const char* text : {"", "{ not json", "[1, 2]"}) {
    SCOPED_TRACE(text);
    Log::ResetCounts();
    CollisionMatrix m;
    // Switched off beforehand, so the check after the failed load shows that Load turns the pair
    // back on, not merely that a new matrix starts out colliding.
    m.Set(3, 4, false);
    EXPECT_FALSE(m.Load(Write(text)));
    EXPECT_TRUE(m.Collides(3, 4));
    EXPECT_EQ(Log::Count(LogLevel::Warning), 1);
  }
  CollisionMatrix m;
  EXPECT_FALSE(m.Load(dir.File("missing.json")));
  EXPECT_TRUE(Log::Contains("Physics settings not loaded", true));
}

TEST_F(SettingsFileTest, ShippedSettingsReadCleanly) {
  Log::ResetCounts();
  CollisionMatrix m;
  glm::vec3 g(0.0f);
  EXPECT_TRUE(m.Load(Application::contentPath + "/physics.json", &g));
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
  EXPECT_FLOAT_EQ(g.y, -9.81f);
  // The number is pinned because reading the shipped file, which may rename layers, must leave
  // Projectile at its index.
  EXPECT_EQ(Layers::IndexOf("Projectile"), 11);
}

}  // namespace
}  // namespace ib
