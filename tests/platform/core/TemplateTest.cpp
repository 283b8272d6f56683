// Templates, cloning and scenes: references resolved in a second pass and remapped into
// copies, clear errors for malformed files, and scene loads that keep only the survivors.

#include <fstream>

#include "TestEngine.h"
#include "platform/core/Clone.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Event.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {
namespace {

// Builds node trees from small JSON files written to a temporary folder, then checks the fields,
// references, event calls and errors that come out. The Linker component carries one field of each
// kind the loader must handle, and the methods registered for it and for Host let event lists call
// them by name. A test writes its files first, then adds the folder or registers the scene, and
// only then instantiates or loads. Tests of failures also start the log capture and reset the
// content failure flag just before the step they watch.
enum class Mood { CALM = 0, ANGRY = 2 };
// The values are not consecutive, so a name has to be matched with its number and not with its
// place in the list: "ANGRY" is second but stands for 2.
IB_ENUM_NAMES(Mood, {0, "CALM"}, {2, "ANGRY"})

struct Wave {
  int count = 0;
  std::string kind;
  // The strings are the keys used in the JSON. Each element of a "waves" array is read through
  // here, so { "count": 3, "kind": "boxer" } fills one Wave.
  void Fields(FieldVisitor& v) {
    v.Field("count", count);
    v.Field("kind", kind);
  }
};

class Linker : public Component {
  IB_COMPONENT(Linker)
 public:
  int health = 1;
  Mood mood = Mood::CALM;
  Ref<Node> target;
  // A file gives this as a node path, just like target, but it resolves to the Linker on that
  // node: "Body" becomes the component, not the node.
  Ref<Linker> partner;
  TemplateRef shot;
  std::vector<Wave> waves;
  std::vector<Ref<Node>> points;
  Event<> onHit;
  // Left out of Fields on purpose of counting: it starts at 0 in a loaded Linker, and only Hit and
  // HitBy change it.
  int hits = 0;
  // The base class visits its own fields first. A key that no Field call names is reported as
  // unknown, so a new member needs a line here before files can set it.
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("health", health);
    v.Field("mood", mood);
    v.Field("target", target);
    v.Field("partner", partner);
    v.Field("shot", shot);
    v.Field("waves", waves);
    v.Field("points", points);
    v.Field("onHit", onHit);
  }
  void Hit() { ++hits; }
  void HitBy(int n) { hits += n; }
};
IB_REGISTER_COMPONENT(Linker);
// Event lists hold method names as text, so a method can be called from a file only after it has
// been registered under that name. The second template argument of HitBy gives the type its "arg"
// text or number is turned into.
IB_AT_STARTUP(RegisterLinkerMethods) {
  RegisterMethod<Linker>("Hit", &Linker::Hit);
  RegisterMethod<Linker, int>("HitBy", &Linker::HitBy);
}

// A controller a placed template calls up into.
class Host : public Component {
  IB_COMPONENT(Host)
 public:
  int pings = 0;
  void Ping() { ++pings; }
};
IB_REGISTER_COMPONENT(Host);
IB_AT_STARTUP(RegisterHostMethods) { RegisterMethod<Host>("Ping", &Host::Ping); }

class TemplateTest : public test::EngineTest {
 protected:
  // The stream is a temporary that is flushed and closed at the end of the statement, so the file
  // is complete before the loader opens it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir.File(name)) << text;
  }
  test::TempDir dir;
};

// Paths start below the root and leave out its own name: "Body/Head", not "Fighter/Body/Head". The
// references stand before the "children" they point to, so they can be resolved only once the
// whole tree exists.
const char* kFighter = R"({
  "name": "Fighter", "layer": "Enemy", "position": [1, 2, 3], "scale": 2,
  "components": [ { "type": "Linker", "health": 7, "mood": "ANGRY", "target": "Body/Head",
                    "partner": "Body", "shot": "Bullet",
                    "waves": [ { "count": 3, "kind": "boxer" }, { "count": 1, "kind": "boss" } ],
                    "points": [ "Body", "Body/Head" ],
                    "onHit": [ { "target": "Body", "component": "Linker", "method": "HitBy", "arg": 5 } ] } ],
  "children": [ { "name": "Body", "components": [ { "type": "Linker" } ],
                  "children": [ { "name": "Head", "active": false } ] } ]
})";

TEST_F(TemplateTest, LoadsFieldsAndResolvesReferencesInsideTheFile) {
  Write("Fighter.json", kFighter);
  Write("Bullet.json", R"({ "name": "Bullet" })");
  TemplateLibrary& lib = engine->Templates();
  lib.AddFolder(dir.path());
  Node* f = lib.Instantiate("Fighter");
  ASSERT_NE(f, nullptr);
  auto* l = f->GetComponent<Linker>();
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->health, 7);
  EXPECT_EQ(l->mood, Mood::ANGRY);
  EXPECT_EQ(f->layer(), 9);
  // A single number for "scale" fills all three axes.
  EXPECT_EQ(f->LocalScale(), glm::vec3(2.0f));
  EXPECT_EQ(f->LocalPosition(), glm::vec3(1, 2, 3));
  // References point into this copy, not into the template.
  EXPECT_EQ(l->target.get(), f->Find("Body/Head"));
  EXPECT_EQ(l->partner.get(), f->Find("Body")->GetComponent<Linker>());
  ASSERT_EQ(l->waves.size(), 2u);
  EXPECT_EQ(l->waves[1].kind, "boss");
  ASSERT_EQ(l->points.size(), 2u);
  EXPECT_EQ(l->points[1].get(), f->Find("Body/Head"));
  EXPECT_EQ(l->shot.name, "Bullet");
  EXPECT_FALSE(f->Find("Body/Head")->activeSelf());
  // The event list calls the operation on the copy's own node.
  l->onHit.Invoke();
  // The list names HitBy with 5 on Body, and Body's Linker is also the partner, so its hits go
  // from 0 to 5.
  EXPECT_EQ(l->partner->hits, 5);
}

TEST_F(TemplateTest, CloneRemapsInsideAndKeepsOutsideReferences) {
  Node* outside = engine->CreateNode("Outside");
  Node* root = engine->CreateNode("Root");
  Node* inner = root->AddChild("Inner");
  auto* l = root->AddComponent<Linker>();
  l->target = inner;
  // One list mixes a node outside the cloned tree with one inside it, so each element has to be
  // judged by itself: the first must stay as it is and the second must move to the copy.
  l->points = {Ref<Node>(outside), Ref<Node>(inner)};
  auto* innerLinker = inner->AddComponent<Linker>();
  l->partner = innerLinker;
  Node* copy = engine->Templates().InstantiateCopy(*root);
  auto* cl = copy->GetComponent<Linker>();
  EXPECT_EQ(cl->target.get(), copy->Find("Inner"));
  EXPECT_EQ(cl->partner.get(), copy->Find("Inner")->GetComponent<Linker>());
  EXPECT_EQ(cl->points[0].get(), outside);
  EXPECT_EQ(cl->points[1].get(), copy->Find("Inner"));
  // Both trees are alive at this point, so a reference left on the original would still look
  // valid. Only comparing the pointers shows that it was remapped.
  EXPECT_NE(cl->partner.get(), innerLinker);
}

TEST_F(TemplateTest, TemplateInstancesTakeOverridesAndExtraChildren) {
  Write("Bullet.json", R"({ "name": "Bullet" })");
  Write("Fighter.json", kFighter);
  Write("Level.json", R"({ "name": "Level", "children": [
      { "template": "Fighter", "name": "Boss", "position": [0, 0, 9],
        "components": [ { "type": "Linker", "health": 30 } ],
        "children": [ { "name": "Crown" } ] } ] })");
  TemplateLibrary& lib = engine->Templates();
  lib.AddFolder(dir.path());
  Node* level = lib.Instantiate("Level");
  ASSERT_NE(level, nullptr);
  Node* boss = level->Find("Boss");
  ASSERT_NE(boss, nullptr);
  // Health 30 beside the template's mood ANGRY shows that the entry was merged into the existing
  // Linker, matched by its type. A Linker made afresh would have mood CALM.
  EXPECT_EQ(boss->GetComponent<Linker>()->health, 30);
  EXPECT_EQ(boss->GetComponent<Linker>()->mood, Mood::ANGRY) << "untouched fields come from the template";
  EXPECT_EQ(boss->LocalPosition(), glm::vec3(0, 0, 9));
  EXPECT_NE(boss->Find("Crown"), nullptr);
  // Children listed where a template is placed are added to those it brings along: Crown sits
  // beside Body and does not replace it.
  EXPECT_NE(boss->Find("Body/Head"), nullptr);
}

TEST_F(TemplateTest, MalformedFilesGiveErrorsNamingTheFileAndThePlace) {
  struct Case {
    std::string text;
    std::string expected;  // part of the logged error
  };
  // 4294967297 is 2^32 + 1, whose low 32 bits are 1, the same as the default health, so a silently
  // cut value would pass for a normal load. The last case closes a loop because the file under
  // test is itself the template called Bad.
  const Case cases[] = {
      {R"({ "name": "Bad", )", "not valid JSON"},
      {R"({ "components": [ { "type": "NoSuchThing" } ] })", "root.components[0].type: no component class named NoSuchThing"},
      {R"({ "components": [ { "type": "Linker", "health": "lots" } ] })", "root.components[0].health: expected a whole number"},
      // Past int, a count was cut to its low bits (a float past int was undefined).
      {R"({ "components": [ { "type": "Linker", "health": 4294967297 } ] })",
       "root.components[0].health: expected a whole number from -2147483648 to 2147483647, not 4294967297"},
      {R"({ "components": [ { "type": "Linker", "health": 1e20 } ] })",
       "root.components[0].health: expected a whole number from -2147483648 to 2147483647, not 1e+20"},
      {R"({ "components": [ { "type": "Linker", "target": "Nowhere" } ] })", "root.components[0].target: no node at Nowhere"},
      {R"({ "components": [ { "type": "Linker", "mood": "SLEEPY" } ] })", "unknown value SLEEPY"},
      {R"({ "layer": "NoLayer" })", "root.layer: no layer named NoLayer"},
      {R"({ "children": [ { "template": "Missing" } ] })", "no template named Missing"},
      {R"({ "children": [ { "template": "Bad" } ] })", "contains itself"},
  };
  int i = 0;
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    // The name must stay "Bad": the case that contains itself refers to it, and the search below
    // looks for Bad.json in the log.
    std::string name = "Bad";
    // Every case writes the same file name, so each gets a folder of its own.
    test::TempDir d;
    std::ofstream(d.File(name + ".json")) << c.text;
    engine->Templates().AddFolder(d.path());
    Log::StartCapture();
    // Cleared for each case, so that a failure seen below comes from this Instantiate and not from
    // the case before.
    ContentFailure::Reset();
    EXPECT_EQ(engine->Templates().Instantiate(name), nullptr) << c.text;
    // A template the game needs and cannot build stops the run.
    EXPECT_TRUE(ContentFailure::Happened()) << c.text;
    bool found = false;
    for (auto& line : Log::Captured()) {
      // The reason and the file name must be in the same line. Two separate errors that each hold
      // one of them would not help someone looking for the broken file.
      if (line.level == LogLevel::Error && line.text.find(c.expected) != std::string::npos &&
          line.text.find("Bad.json") != std::string::npos)
        found = true;
    }
    EXPECT_TRUE(found) << "case " << i << ": expected an error with '" << c.expected << "'";
    ++i;
  }
}

// A level layout is built from the pieces that can be built: each broken piece is logged once
// and left out, the good ones stay, and the run goes on.
TEST_F(TemplateTest, ALayoutFolderSkipsBrokenPiecesAndTheRunGoesOn) {
  struct Case {
    std::string piece;     // one child of the layout, between two good ones
    std::string expected;  // part of the logged error
  };
  const Case cases[] = {
      {R"({ "name": "Bad", "template": "NoSuchEnemy" })", "no template named NoSuchEnemy"},
      {R"({ "name": "Bad", "components": [ { "type": "NoSuchThing" } ] })", "no component class named NoSuchThing"},
      {R"({ "name": "Bad", "components": [ { "type": "Linker", "health": "lots" } ] })", "expected a whole number"},
      {R"({ "name": "Bad", "components": [ { "type": "Linker", "target": "Nowhere" } ] })", "no node at Nowhere"},
  };
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    test::TempDir d;
    // The broken piece sits between two good ones, which shows that the loader neither stops at it
    // nor throws away what it has already built.
    std::ofstream(d.File("Level_Test.json")) << R"({ "name": "Level", "children": [ { "name": "Before" }, )" << c.piece
                                             << R"(, { "name": "After" } ] })";
    engine->Templates().AddFolder(d.path(), WhenBroken::SkipThePiece);
    Log::StartCapture();
    ContentFailure::Reset();
    Node* level = engine->Templates().Instantiate("Level_Test");
    ASSERT_NE(level, nullptr) << c.piece;
    EXPECT_FALSE(ContentFailure::Happened()) << c.piece;
    EXPECT_NE(level->Find("Before"), nullptr) << c.piece;
    EXPECT_NE(level->Find("After"), nullptr) << c.piece;
    int lines = 0;
    for (auto& line : Log::Captured()) {
      if (line.level == LogLevel::Error && line.text.find(c.expected) != std::string::npos &&
          line.text.find("Level_Test.json") != std::string::npos)
        ++lines;
    }
    // Once, however often the layout is placed again.
    engine->Templates().Instantiate("Level_Test");
    // The capture now holds the errors of both placements, and each match takes one off the
    // earlier count. One error in total gives 1 - 1 = 0, while a second report would give 1 - 2 =
    // -1 and fail.
    for (auto& line : Log::Captured()) lines -= line.level == LogLevel::Error && line.text.find(c.expected) != std::string::npos;
    EXPECT_EQ(lines, 0) << c.piece;
    // The problem list is kept apart from the log: staying silent on later placements does not
    // remove the entry.
    EXPECT_FALSE(engine->Templates().Problems().empty()) << "the level checker still hears of it: " << c.piece;
  }
}

// Nodes nested tens of thousands deep took the loader as deep into the stack as they went; the
// nesting stops at a depth no content comes near, named with the file and the place.
TEST_F(TemplateTest, NodesNestedPastAnyContentAreRefusedWithThePlace) {
  // Each step of depth opens one node with a single child, and the innermost is an empty node.
  // Before takes index 0 among the root's children, so the chain begins at root.children[1] and
  // goes down through children[0] each time.
  auto nested = [](std::size_t depth) {
    std::string text = R"({ "name": "Level", "children": [ { "name": "Before" }, )";
    for (std::size_t i = 0; i < depth; ++i) text += R"({ "children": [ )";
    text += "{}";
    for (std::size_t i = 0; i < depth; ++i) text += " ] }";
    return text + R"(, { "name": "After" } ] })";
  };
  struct Case {
    WhenBroken whenBroken;
    std::size_t depth;
  };
  // The depth of 50000 is tried under both policies, and 300 shows that a chain only moderately
  // past the limit of 100 is cut in the same way.
  const Case cases[] = {{WhenBroken::SkipThePiece, 50000}, {WhenBroken::StopTheRun, 50000}, {WhenBroken::SkipThePiece, 300}};
  for (const Case& c : cases) {
    engine.reset();
    engine = std::make_unique<Engine>();
    test::TempDir d;
    std::ofstream(d.File("Level_Deep.json")) << nested(c.depth);
    engine->Templates().AddFolder(d.path(), c.whenBroken);
    Log::StartCapture();
    ContentFailure::Reset();
    Node* level = engine->Templates().Instantiate("Level_Deep");
    int lines = 0;
    for (auto& line : Log::Captured()) {
      // Only the start of the path is compared, since the full one repeats children[0] down to the
      // cut. The count must be exactly 1, however many nodes lie below that point.
      lines += line.level == LogLevel::Error && line.text.find("Level_Deep.json: root.children[1].children[0]") != std::string::npos &&
               line.text.find("nodes nest deeper than 100") != std::string::npos;
    }
    EXPECT_EQ(lines, 1) << c.depth;
    if (c.whenBroken == WhenBroken::SkipThePiece) {
      // The layout keeps what it can: everything above the cut, and the pieces beside it.
      ASSERT_NE(level, nullptr);
      EXPECT_FALSE(ContentFailure::Happened());
      EXPECT_NE(level->Find("Before"), nullptr);
      EXPECT_NE(level->Find("After"), nullptr);
    } else {
      EXPECT_EQ(level, nullptr);
      EXPECT_TRUE(ContentFailure::Happened());
    }
  }
}

TEST_F(TemplateTest, AnUnreadableLayoutIsMissingWithoutStoppingTheRun) {
  // The text breaks off inside the array, so the file cannot be parsed and there are no pieces to
  // keep. The result is null even under SkipThePiece, unlike a layout with one bad child.
  Write("Level_Torn.json", R"({ "name": "Level", "children": [ )");
  engine->Templates().AddFolder(dir.path(), WhenBroken::SkipThePiece);
  Log::StartCapture();
  ContentFailure::Reset();
  EXPECT_EQ(engine->Templates().Instantiate("Level_Torn"), nullptr);
  // The second request gets null again but must not log again, which is why the count below is 1
  // and not 2.
  EXPECT_EQ(engine->Templates().Instantiate("Level_Torn"), nullptr);
  EXPECT_FALSE(ContentFailure::Happened());
  int lines = 0;
  for (auto& line : Log::Captured()) lines += line.level == LogLevel::Error && line.text.find("Level_Torn.json") != std::string::npos;
  EXPECT_EQ(lines, 1);
}

TEST_F(TemplateTest, UnknownFieldIsAWarningNotAFailure) {
  // The misspelled key is reported with its place and passed over, and the node is still built.
  Write("Typo.json", R"({ "components": [ { "type": "Linker", "helth": 3 } ] })");
  engine->Templates().AddFolder(dir.path());
  EXPECT_NE(engine->Templates().Instantiate("Typo"), nullptr);
  EXPECT_TRUE(Log::Contains("root.components[0].helth: Linker has no such field", true));
}

TEST_F(TemplateTest, SceneLoadKeepsOnlySurvivorsAndHappensAtTheEndOfTheFrame) {
  Write("scene1.json", R"({ "name": "Game", "nodes": [
      { "name": "Canvas", "children": [ { "name": "Panel" } ] },
      { "name": "Controller", "components": [ { "type": "Linker", "target": "Canvas/Panel" } ] } ] })");
  SceneManager& scenes = engine->Scenes();
  scenes.Register(1, dir.File("scene1.json"));
  ASSERT_TRUE(scenes.LoadSceneNow(1));
  Node* controller = engine->FindNode("Controller");
  ASSERT_NE(controller, nullptr);
  // A scene holds several top nodes, and a path starts with the name of one of them. Controller
  // can therefore reach into Canvas, which is its sibling and not its child.
  EXPECT_EQ(controller->GetComponent<Linker>()->target.get(), engine->FindNode("Canvas/Panel"));

  Node* keeper = engine->CreateNode("Services");
  keeper->dontDestroyOnLoad = true;
  // The Ref turns false when its node is destroyed. The raw controller pointer gives no such sign
  // and must not be used after the frame below.
  Ref<Node> oldController(controller);
  scenes.LoadScene(1);
  EXPECT_TRUE(oldController) << "the load waits for the end of the frame";
  RunFrames(1);
  EXPECT_FALSE(oldController);
  EXPECT_NE(engine->FindNode("Controller"), nullptr);
  // Compared by pointer: the same node has to survive, not a new one with the same name.
  EXPECT_EQ(engine->FindNode("Services"), keeper);
  // LoadSceneNow and LoadScene each count once.
  EXPECT_EQ(scenes.loadCount(), 2);
}

TEST_F(TemplateTest, AsyncLoadWaitsForActivation) {
  Write("scene1.json", R"({ "nodes": [ { "name": "Fresh" } ] })");
  engine->Scenes().Register(1, dir.File("scene1.json"));
  auto op = engine->Scenes().LoadSceneAsync(1);
  // Set before any frame runs, so that the load cannot complete first. It then halts at progress
  // 0.9 with none of its nodes in the engine, until the flag is raised again.
  op->allowSceneActivation = false;
  RunFrames(3);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(engine->FindNode("Fresh"), nullptr);
  op->allowSceneActivation = true;
  RunFrames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_NE(engine->FindNode("Fresh"), nullptr);
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 1);
}

TEST_F(TemplateTest, PersistentCallsReportMissingPiecesAndGoOn) {
  Node* n = engine->CreateNode("n");
  auto* l = n->AddComponent<Linker>();
  Event<> e;
  e.calls.push_back({Ref<Node>(n), "Linker", "Hit", ""});
  e.calls.push_back({Ref<Node>(n), "Linker", "NoSuchOperation", ""});
  e.calls.push_back({Ref<Node>(nullptr), "Linker", "Hit", ""});
  // This call acts on the node itself and not on a Linker, with its argument given as text. Coming
  // after two entries that cannot be carried out, it also shows that the list goes on past them.
  e.calls.push_back({Ref<Node>(n), "", "SetActive", "false"});
  int fromCode = 0;
  e.AddListener([&] { ++fromCode; });
  e.Invoke();
  // Of the three entries that name Linker only the first has both a node and a known method, so
  // hits is 1.
  EXPECT_EQ(l->hits, 1);
  EXPECT_EQ(fromCode, 1);
  EXPECT_FALSE(n->activeSelf());
  EXPECT_TRUE(Log::Contains("Linker has no operation NoSuchOperation for event lists"));
}

TEST_F(TemplateTest, ACallInParentsReachesTheControllerTheTemplateIsPlacedUnder) {
  // The button's own template cannot name the screen it will be placed on: it calls up.
  Write("Card.json", R"({ "name": "Card", "children": [ { "name": "Button", "components": [ { "type": "Linker",
      "onHit": [ { "target": ".", "component": "Host", "method": "Ping", "inParents": true },
                 { "target": ".", "component": "Host", "method": "Ping" } ] } ] } ] })");
  engine->Templates().AddFolder(dir.path());
  Node* screen = engine->CreateNode("Screen");
  auto* host = screen->AddComponent<Host>();
  // The parent is passed in, so the button has Card and then Screen above it. The call with
  // "inParents" climbs those two steps to Host, while the other looks on the button alone and is
  // logged.
  Node* card = engine->Templates().Instantiate("Card", screen);
  ASSERT_NE(card, nullptr);
  card->Find("Button")->GetComponent<Linker>()->onHit.Invoke();
  EXPECT_EQ(host->pings, 1) << "only the call that looks in the parents finds the host";
  EXPECT_TRUE(Log::Contains("Node Card has no Host for the event call Ping"));
}

}  // namespace
}  // namespace ib
