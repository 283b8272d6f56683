// The level checker on small layouts made by the test, each broken one way: every fault is
// one line naming the file and the node, and a layout that can be played passes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "StandIns.h"
#include "TestEngine.h"
#include "check_levels/CurveSummary.h"
#include "check_levels/LevelChecker.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Not;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A ground strip 8 m wide from z -5 to 25, the hero's spawn zone at its start, one wave with
// its trigger half way and a finish line near the end.
json PlayableLayout() {
  return json::parse(R"({
    "name": "Level_Test",
    "components": [ { "type": "LevelView", "levelWaves": [ { "spawnPoint": "Waves/Wave0" } ] } ],
    "children": [
      { "name": "Ground", "position": [0, -0.5, 10], "scale": [8, 1, 30],
        "components": [ { "type": "BoxCollider", "size": [1, 1, 1] }, { "type": "NavWalkable" } ] },
      { "name": "SpawnZone", "position": [0, 0, 0] },
      { "name": "Waves", "children": [
        { "name": "Wave0", "position": [0, 0, 12],
          "components": [ { "type": "EnemySpawnPoint", "enemyGroups": [ { "enemyType": "Enemy_Test", "enemyCount": 3 } ] } ],
          "children": [
            { "name": "Trigger", "position": [0, 1, -4],
              "components": [ { "type": "BoxCollider", "size": [8, 2, 1], "isTrigger": true },
                              { "type": "EnemySpawnTrigger", "spawner": "Waves/Wave0" } ] } ] } ] },
      { "name": "Finish", "position": [0, 1, 22],
        "components": [ { "type": "BoxCollider", "size": [8, 2, 1], "isTrigger": true },
                        { "type": "OnDefenderEnterTrigger", "isFinishLine": true } ] }
    ] })");
}

json EnemyTemplate() {
  // The death of this enemy does not win, so the finish line is the one way to win until a test
  // flips the flag.
  return json::parse(R"({ "name": "Enemy_Test", "components": [ { "type": "StickmanEnemy", "triggersWinLevelAfterDeath": false } ] })");
}

// The node of the layout at a path of child names.
json& At(json& layout, std::initializer_list<const char*> names) {
  // The result points into the layout, so an assignment through it edits the layout in place.
  // Adding to a children array can move its elements, so do not keep a reference to a child across
  // a push_back; the tests that duplicate a node take a copy first.
  json* n = &layout;
  for (const char* name : names) {
    json* found = nullptr;
    // There is no break, so among siblings of the same name the last one is taken. A node without
    // children gives an empty loop and ends at the throw below.
    for (json& c : (*n)["children"]) {
      if (c["name"] == name) found = &c;
    }
    // Throwing makes a mistyped path fail the test with the missing name, rather than follow a
    // null pointer.
    if (!found) throw std::runtime_error(std::string("the fixture has no node ") + name);
    n = found;
  }
  return *n;
}

// Gives each test a content folder of its own on disk. A test writes its layout, and any template
// or list it wants different, and then calls Check, which reads that folder; changes to a json
// value count only after it has been written.
class LevelCheckerTest : public ::testing::Test {
 protected:
  LevelCheckerTest() {
    test::RegisterLevelStandIns();
    Log::SetQuiet(true);
    content = dir.File("content");
    // The folders must exist before the first Write, because an ofstream does not make them and
    // would write nothing without a word.
    fs::create_directories(content + "/levels");
    fs::create_directories(content + "/templates");
    // The shipped templates (targets, effects) and materials, so layouts may use them.
    fs::copy(Application::contentPath + "/templates", content + "/templates", fs::copy_options::recursive);
    // Both files are optional in the shipped content; fs::copy would throw on a source that is not
    // there, hence the test for each.
    for (const char* f : {"materials.json", "physics.json"}) {
      if (fs::exists(Application::contentPath + "/" + f)) fs::copy(Application::contentPath + "/" + f, content + "/" + f);
    }
    // Written after the copy on purpose: an ofstream replaces a file of the same name, whereas
    // fs::copy without an overwrite option throws when the target exists.
    Write("templates/Enemy_Test.json", EnemyTemplate().dump(2));
    // One listed layout means one entry in the report's levels and summaries, which lets the tests
    // read index 0.
    Write("levels/levels.json", R"({ "levels": ["Level_Test"] })");
  }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // checker then sees the whole text.
  void Write(const std::string& file, const std::string& text) { std::ofstream(content + "/" + file) << text; }
  void WriteLayout(const json& layout) { Write("levels/Level_Test.json", layout.dump(2)); }

  // Builds fresh options on every call, so a test may write, check, change the files and check
  // again. With allowNoWin a layout without a way to win gets a note where it would otherwise get
  // a fault.
  LevelCheckReport Check(bool allowNoWin = false) {
    LevelCheckOptions options;
    options.contentDir = content;
    options.allowNoWin = allowNoWin;
    return CheckLevels(options);
  }

  // Spelled from the same content string that Check passes on, because the fault lines are matched
  // with the full path at their head.
  std::string LayoutFile() const { return content + "/levels/Level_Test.json"; }

  // Owns the folder on disk. It is removed with the fixture, so paths built from content hold no
  // longer than the test.
  test::TempDir dir;
  std::string content;
};

TEST_F(LevelCheckerTest, APlayableLayoutPassesAndIsSummarised) {
  WriteLayout(PlayableLayout());
  LevelCheckReport r = Check();
  EXPECT_THAT(r.faults, IsEmpty());
  ASSERT_EQ(r.summaries.size(), 1u);
  // Distances are walked from the spawn zone at z 0 straight along x 0: the trigger lies at 12 - 4
  // = 8 m and the finish line at 22 m.
  EXPECT_THAT(r.summaries[0], AllOf(HasSubstr("Level_Test: spawn zone on the surface"), HasSubstr("1 spawn point, 1 trigger, 1 finish line"),
                                    HasSubstr("win: finish line"), HasSubstr("Level_Test/Waves/Wave0/Trigger 8.0 m"),
                                    HasSubstr("Level_Test/Finish 22.0 m")));
}

TEST_F(LevelCheckerTest, ATriggerUnderItsSpawnPointNeedsNoSpawnerNamed) {
  json layout = PlayableLayout();
  // Index 1 is the EnemySpawnTrigger. With its spawner gone, the spawn point above it, Wave0, has
  // to serve instead, and so the layout must still pass.
  At(layout, {"Waves", "Wave0", "Trigger"})["components"][1].erase("spawner");
  WriteLayout(layout);
  EXPECT_THAT(Check().faults, IsEmpty());
}

TEST_F(LevelCheckerTest, EachBrokenLayoutIsNamedByFileAndNode) {
  // breakIt changes a fresh playable layout. The line begins with ": " since it is joined straight
  // onto the layout file's path.
  struct Case {
    const char* what;
    std::function<void(json&)> breakIt;
    std::string line;  // the fault, after the file's name
  };
  // Two of the distances are matched by their first digit alone, so the exact edge of the surface
  // is left open. The wave at x 30 is about 26 m from the ground's side at x 4, hence "2"; the
  // spawn zone at z -55 is about 50 m from its start at z -5, hence "5".
  const std::vector<Case> cases = {
      {"a spawn point moved off the ground", [](json& l) { At(l, {"Waves", "Wave0"})["position"] = {30, 0, 12}; },
       ": Level_Test/Waves/Wave0: the EnemySpawnPoint is not on the navigation surface (the nearest walkable ground is 2"},
      {"the spawn zone moved 50 m into the void", [](json& l) { At(l, {"SpawnZone"})["position"] = {0, 0, -55}; },
       ": Level_Test/SpawnZone: the spawn zone is not on the navigation surface (the nearest walkable ground is 5"},
      {"a finish line beyond the end of the ground", [](json& l) { At(l, {"Finish"})["position"] = {0, 1, 40}; },
       ": Level_Test/Finish: the finish line is not on the navigation surface"},
      {"a missing template",
       [](json& l) { l["children"].push_back({{"name", "Crate"}, {"template", "No_Such_Crate"}}); },
       ": Level_Test/Crate: template: no template named No_Such_Crate"},
      {"a reference to a missing node",
       [](json& l) { l["components"][0]["levelWaves"][0]["spawnPoint"] = "Waves/Wave9"; },
       ": Level_Test: LevelView.levelWaves[0].spawnPoint: no node at Waves/Wave9"},
      {"a trigger whose spawner is missing",
       [](json& l) { At(l, {"Waves", "Wave0", "Trigger"})["components"][1]["spawner"] = "Waves/Nowhere"; },
       ": Level_Test/Waves/Wave0/Trigger: EnemySpawnTrigger.spawner: no node at Waves/Nowhere"},
      {"a trigger with no spawner under no spawn point",
       [](json& l) {
         // A copy, so the trigger under Wave0 stays whole and the wave keeps a trigger. The copy
         // goes directly under the root, where no spawn point stands above it to take the place of
         // the erased spawner.
         json loose = At(l, {"Waves", "Wave0", "Trigger"});
         loose["components"][1].erase("spawner");
         l["children"].push_back(loose);
       },
       ": Level_Test/Trigger: the EnemySpawnTrigger has no spawner and hangs under no spawn point"},
      {"a wave with no trigger", [](json& l) { At(l, {"Waves", "Wave0"})["children"] = json::array(); },
       ": Level_Test/Waves/Wave0: the wave has no trigger"},
      {"a trigger with no volume",
       [](json& l) { At(l, {"Waves", "Wave0", "Trigger"})["components"].erase(0); },
       ": Level_Test/Waves/Wave0/Trigger: the EnemySpawnTrigger has no collision shape"},
      {"a finish line on ground of its own",
       [](json& l) {
         // The island is centred on z 45 and 10 m long, so it covers z 40 to 50, with 15 m of
         // nothing after the strip's end at 25. Copied from Ground, it is walkable too: the finish
         // line does lie on the surface, and the walk to it is what fails.
         At(l, {"Finish"})["position"] = {0, 1, 45};
         json island = At(l, {"Ground"});
         island["name"] = "Island";
         island["position"] = {0, -0.5, 45};
         island["scale"] = {8, 1, 10};
         l["children"].push_back(island);
       },
       ": Level_Test/Finish: no walking path from the spawn zone reaches it"},
      {"no finish line and no winning enemy", [](json& l) { At(l, {"Finish"})["components"][1]["isFinishLine"] = false; },
       ": Level_Test: no way to win"},
      {"a power-up lying off the ground",
       [](json& l) { l["children"].push_back({{"name", "Boost"}, {"template", "Powerup_Speed"}, {"position", {20, 0, 8}}}); },
       ": Level_Test/Boost: the power-up (PowerupSpeed) is not on the navigation surface"},
      {"no walkable ground", [](json& l) { At(l, {"Ground"})["components"].erase(1); },
       ": Level_Test: no navigation surface"},
      {"no spawn zone", [](json& l) { At(l, {"SpawnZone"})["name"] = "Start"; },
       ": Level_Test: no node named SpawnZone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that one break cannot hide or cause the fault expected of the
    // next.
    json layout = PlayableLayout();
    c.breakIt(layout);
    WriteLayout(layout);
    LevelCheckReport r = Check();
    EXPECT_FALSE(r.ok());
    // The line is looked for among the faults and need not be the sole one, since one break can
    // raise several: a finish line on an island is named as out of reach and also leaves the level
    // without a way to the win.
    EXPECT_THAT(r.faults, Contains(HasSubstr(LayoutFile() + c.line)));
  }
}

TEST_F(LevelCheckerTest, AFileThatDoesNotParseIsNamed) {
  // The text stops after a comma, inside the object. One fault in all is expected, because nothing
  // else about a layout can be judged once its file does not parse; the summary says so in its
  // place.
  Write("levels/Level_Test.json", "{ \"name\": \"Level_Test\", ");
  LevelCheckReport r = Check();
  ASSERT_EQ(r.faults.size(), 1u);
  EXPECT_THAT(r.faults[0], HasSubstr(LayoutFile() + ": not valid JSON"));
  EXPECT_THAT(r.summaries, Contains(HasSubstr("Level_Test: not checked further")));
}

TEST_F(LevelCheckerTest, ABrokenTemplateIsNamedWhereItIsUsedAndInItsOwnFile) {
  // The fault has two homes. The template's own file is named for the unknown class, and the
  // layout is named at the Guard node that asks for the template, so whoever reads the report
  // finds both the cause and the place it hurts.
  Write("templates/Enemy_Test.json", R"({ "name": "Enemy_Test", "components": [ { "type": "NoSuchClass" } ] })");
  json layout = PlayableLayout();
  layout["children"].push_back({{"name", "Guard"}, {"template", "Enemy_Test"}, {"position", {0, 0, 5}}});
  WriteLayout(layout);
  LevelCheckReport r = Check();
  const std::string tmpl = content + "/templates/Enemy_Test.json";
  EXPECT_THAT(r.faults, Contains(HasSubstr(tmpl + ": Enemy_Test: NoSuchClass.type: no component class named NoSuchClass")));
  EXPECT_THAT(r.faults, Contains(HasSubstr(LayoutFile() + ": Level_Test/Guard: template: the template Enemy_Test does not load")));
}

// Each enemy kind's template lacks the part it needs, or the aerial enemy patrols off the
// ground of the wave that makes it: one line names the template (or the wave) and the part.
TEST_F(LevelCheckerTest, AnEnemyKindMissingItsOwnPartsIsNamed) {
  struct Case {
    const char* what;
    const char* templateText;
    std::string file;  // the file the fault names: "layout" or the template's
    std::string line;
  };
  // Waypoints count from the wave that makes the enemy, here at (0, 0, 12). So [9, 0, 0] becomes
  // (9, 0, 12), past the ground's side at x 4, while [0, 0, 2] before it lands at z 14 and passes;
  // that is why the fault names index 1. Likewise [0, -2, 2] becomes (0, -2, 14), under the
  // ground's top at y 0. These two faults belong to the layout, as the same template could be
  // right under another wave; the other cases are faults of the template itself.
  const std::vector<Case> cases = {
      {"a shooter without muzzles",
       R"({ "name": "Enemy_Kind", "template": "Enemy_Shooter", "components": [ { "type": "StickmanEnemyShooter", "weapons": [] } ] })",
       "template", ": Enemy_Kind: the StickmanEnemyShooter has no muzzles"},
      {"an aerial enemy whose minion template is missing",
       R"({ "name": "Enemy_Kind", "template": "Enemy_Aerial", "components": [ { "type": "StickmanEnemyAerial", "enemyPrefab": "" } ] })",
       "template", ": Enemy_Kind: the StickmanEnemyAerial has no minion template (enemyPrefab)"},
      {"an aerial enemy without waypoints",
       R"({ "name": "Enemy_Kind", "template": "Enemy_Aerial", "components": [ { "type": "StickmanEnemyAerial", "waypoints": [] } ] })",
       "template", ": Enemy_Kind: the StickmanEnemyAerial has no waypoints"},
      {"an aerial enemy patrolling beyond the ground's edge",
       R"({ "name": "Enemy_Kind", "template": "Enemy_Aerial", "components": [ { "type": "StickmanEnemyAerial", "waypoints": [[0, 0, 2], [9, 0, 0]] } ] })",
       "layout", ": Level_Test/Waves/Wave0: Enemy_Kind's waypoints[1] (9.0, 0.0, 12.0) is not above the navigation surface"},
      {"an aerial enemy patrolling under the ground",
       R"({ "name": "Enemy_Kind", "template": "Enemy_Aerial", "components": [ { "type": "StickmanEnemyAerial", "waypoints": [[0, -2, 2]] } ] })",
       "layout", ": Level_Test/Waves/Wave0: Enemy_Kind's waypoints[0] (0.0, -2.0, 14.0) lies below the ground"},
      {"a plant whose stem has one anchor",
       R"({ "name": "Enemy_Kind", "components": [ { "type": "StickmanEnemyPlant" } ],
            "children": [ { "name": "Stem", "components": [ { "type": "Spline", "anchors": [[0, 0, 0]] } ] } ] })",
       "template", ": Enemy_Kind: the StickmanEnemyPlant has no stem anchors (no Spline under it with two anchors or more; it has 1)"},
      {"a plant with no stem at all", R"({ "name": "Enemy_Kind", "components": [ { "type": "StickmanEnemyPlant" } ] })",
       "template", ": Enemy_Kind: the StickmanEnemyPlant has no stem anchors"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file's name is what the enemyType below refers to, so the two must stay the same.
    Write("templates/Enemy_Kind.json", c.templateText);
    json layout = PlayableLayout();
    // The kind joins the wave as a second group beside Enemy_Test. The rest of the layout stays
    // playable, so any fault comes from this enemy.
    At(layout, {"Waves", "Wave0"})["components"][0]["enemyGroups"].push_back({{"enemyType", "Enemy_Kind"}, {"enemyCount", 1}});
    WriteLayout(layout);
    LevelCheckReport r = Check();
    // Any value other than "layout" in the case means the template's file.
    const std::string file = c.file == "layout" ? LayoutFile() : content + "/templates/Enemy_Kind.json";
    EXPECT_THAT(r.faults, Contains(HasSubstr(file + c.line)));
    // Exactly one fault: a missing part must not be told again at each place that uses the
    // template, nor bring other faults after it. The faults are printed on failure, since the
    // count alone would not tell which one was extra.
    EXPECT_EQ(r.faults.size(), 1u) << ::testing::PrintToString(r.faults);
  }
}

TEST_F(LevelCheckerTest, ATemplateNamedOnlyByAnEnemyRowIsLoadedToo) {
  // No node of the playable layout has Enemy_Test as its template; it is named just as the
  // enemyType of a wave's row. The fault therefore shows that the checker follows those rows as
  // well.
  Write("templates/Enemy_Test.json", "[ broken");
  WriteLayout(PlayableLayout());
  LevelCheckReport r = Check();
  EXPECT_THAT(r.faults, Contains(HasSubstr(content + "/templates/Enemy_Test.json: not valid JSON")));
}

TEST_F(LevelCheckerTest, AnEnemyWhoseDeathWinsIsAWayToWin) {
  json layout = PlayableLayout();
  // Clearing the flag leaves the trigger and its collider in place but takes away the finish line
  // as a way to win, so what passes below passes on the enemy alone.
  At(layout, {"Finish"})["components"][1]["isFinishLine"] = false;
  WriteLayout(layout);
  json enemy = EnemyTemplate();
  enemy["components"][0]["triggersWinLevelAfterDeath"] = true;
  Write("templates/Enemy_Test.json", enemy.dump());
  LevelCheckReport r = Check();
  EXPECT_THAT(r.faults, IsEmpty());
  // With no finish line to walk to, the summary measures to the wave that makes the winning enemy,
  // 12 m from the spawn zone.
  EXPECT_THAT(r.summaries, Contains(AllOf(HasSubstr("0 finish lines; win: marked enemy"), HasSubstr("Level_Test/Waves/Wave0 12.0 m"))));

  // On a boss layout that enemy is the boss.
  layout["components"][0]["type"] = "BossLevelView";
  WriteLayout(layout);
  r = Check();
  EXPECT_THAT(r.faults, IsEmpty());
  EXPECT_THAT(r.summaries, Contains(HasSubstr("win: boss")));

  // Its wave stands on ground of its own: it can never come to the hero, nor the hero to it.
  json island = At(layout, {"Ground"});
  island["name"] = "Island";
  island["position"] = {0, -0.5, 45};
  island["scale"] = {8, 1, 10};
  layout["children"].push_back(island);
  // The trigger is a child of the wave and moves with it to z 45 - 4 = 41, still on the island,
  // which covers z 40 to 50. Both stand on walkable ground, then, and the gap from z 25 to 40 is
  // what breaks the level.
  At(layout, {"Waves", "Wave0"})["position"] = {0, 0, 45};
  WriteLayout(layout);
  r = Check();
  EXPECT_THAT(r.faults, Contains(HasSubstr(LayoutFile() + ": Level_Test/Waves/Wave0: no walking path from the spawn zone reaches it")));
}

TEST_F(LevelCheckerTest, NoWayToWinIsANoteWhenAllowed) {
  json layout = PlayableLayout();
  At(layout, {"Finish"})["components"][1]["isFinishLine"] = false;
  WriteLayout(layout);
  // The same edit counts as a fault in the table of broken layouts above. Here the option turns it
  // into a note, which names the option so that a reader can tell why the level passed.
  LevelCheckReport r = Check(true);
  EXPECT_THAT(r.faults, IsEmpty());
  EXPECT_THAT(r.notes, Contains(AllOf(HasSubstr(LayoutFile() + ": Level_Test: no way to win"), HasSubstr("--allow-no-win"))));
}

TEST_F(LevelCheckerTest, TheLayoutListIsChecked) {
  WriteLayout(PlayableLayout());
  const std::string list = content + "/levels/levels.json";
  struct Case {
    const char* text;
    std::string fault;
  };
  // The layout itself is playable, so the fault has to come from the list. Entries are counted
  // from 0: Level_Gone is the second name and appears as levels[1]. An empty list is a fault too,
  // otherwise a check of nothing would pass.
  const std::vector<Case> cases = {
      {R"({ "levels": ["Level_Test", "Level_Gone"] })", list + ": levels[1]: no layout named Level_Gone"},
      {R"({ "levels": [] })", list + ": the list holds no layout"},
      {R"({ "levels": )", list + ": not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write("levels/levels.json", c.text);
    LevelCheckReport r = Check();
    EXPECT_THAT(r.faults, Contains(HasSubstr(c.fault)));
  }
}

// A node placed on the strip by the side of the hero's way, from a shipped template.
json Placed(const std::string& name, const std::string& tmpl, float x, float z) {
  // A braced list of pairs that begin with strings becomes a json object, while the three numbers
  // become an array. The height of 0.5 sets the node a little above the ground's top at y 0.
  return {{"name", name}, {"template", tmpl}, {"position", {x, 0.5, z}}};
}

// What the player meets in a layout is kept as data: the enemy kinds its waves and spawners
// make, its objects and hazards by kind, its power-ups, keys and reward fields.
TEST_F(LevelCheckerTest, AFullLayoutsFactsAreKept) {
  json layout = PlayableLayout();
  // update replaces or adds just these fields, so the view keeps its type and its waves. A
  // multiplier of 4 on a LevelView is what makes the level "special" below.
  layout["components"][0].update({{"levelRewardMultiplier", 4}, {"levelReward", 33}, {"drawCharacter", false},
                                  {"drawWeapon", true}, {"isKeepLoseLevel", false}});
  At(layout, {"Waves", "Wave0"})["components"][0]["enemyGroups"].push_back({{"enemyType", "Enemy_Boxer"}, {"enemyCount", 2}});
  // Refers to the array itself, so it stays good while the array grows; a reference to one of its
  // elements might not. The nodes stand at most 3 m from the middle, inside the ground's 4 m, and
  // before its end at z 25, so none is faulted for lying off the surface.
  json& kids = layout["children"];
  for (const char* crate : {"CrateA", "CrateB"}) kids.push_back(Placed(crate, "Crate", 3, 2));
  for (const char* coin : {"Coin1", "Coin2", "Coin3"}) kids.push_back(Placed(coin, "Coin", -3, 4));
  kids.push_back(Placed("Key", "ChestKey", -3, 6));
  kids.push_back(Placed("Killer", "KillerZone", 3, 16));
  kids.push_back(Placed("Lava", "LavaPool", -3, 16));
  kids.push_back(Placed("Bridge", "MovingBridge", 3, 18));
  kids.push_back(Placed("Target", "Target_Bullseye", -3, 18));
  kids.push_back(Placed("Mystery", "RandomBox", 3, 20));
  kids.push_back(Placed("Money", "MoneyBlock", -3, 20));
  kids.push_back(Placed("Speed1", "Powerup_Speed", 2, 3));
  kids.push_back(Placed("Speed2", "Powerup_Speed", -2, 3));
  kids.push_back(Placed("Shield", "Powerup_Shield", 2, 9));
  // The pond has no component and no template, so its tag is all the checker has to count it by.
  kids.push_back({{"name", "Pond"}, {"tag", "WaterCollider"}, {"position", {3, 0, 8}}});
  // The brace depth matters: the inner pair is a field, the braces around it make the object, and
  // the next ones make the array that "components" must be.
  kids.push_back({{"name", "Vulcano"}, {"position", {-3, 0, 10}}, {"components", {{{"type", "ShootingVulcano"}}}}});
  kids.push_back({{"name", "Spawner"}, {"position", {3, 0, 12}},
                  {"components", {{{"type", "AutomaticEnemySpawner"}, {"enemyPrefab", "Enemy_Jumper"}}}}});
  WriteLayout(layout);

  LevelCheckReport r = Check();
  EXPECT_THAT(r.faults, IsEmpty());
  ASSERT_EQ(r.levels.size(), 1u);
  const LevelFacts& f = r.levels[0];
  EXPECT_TRUE(f.loaded);
  EXPECT_EQ(f.layout, "Level_Test");
  EXPECT_EQ(f.kind, "special");
  EXPECT_EQ(f.levelRewardMultiplier, 4);
  EXPECT_EQ(f.levelReward, 33);
  EXPECT_FALSE(f.drawCharacter);
  EXPECT_TRUE(f.drawWeapon);
  EXPECT_FALSE(f.isKeepLoseLevel);
  // The three kinds come by three roads: the first from the fixture's group, the boxer from the
  // group added to the same wave, and the jumper from the automatic spawner's enemyPrefab.
  // ElementsAre fixes their order as well.
  EXPECT_THAT(f.enemyKinds, ElementsAre("StickmanEnemy", "StickmanEnemyBoxer", "StickmanEnemyJumper"));
  EXPECT_THAT(f.winningKinds, IsEmpty());
  // The list is complete, so an extra entry fails too: power-ups must not turn up among the
  // objects. The chest key is counted twice over, here as an object and below in keys.
  EXPECT_THAT(f.objects, UnorderedElementsAre(Pair("crates", 2), Pair("coins", 3), Pair("chest keys", 1), Pair("killer zones", 1),
                                              Pair("lava", 1), Pair("moving bridges", 1), Pair("targets", 1),
                                              Pair("mystery boxes", 1), Pair("money blocks", 1), Pair("water colliders", 1),
                                              Pair("vulcanos", 1), Pair("automatic spawners", 1)));
  EXPECT_THAT(f.powerups, UnorderedElementsAre(Pair("PowerupSpeed", 2), Pair("PowerupShield", 1)));
  EXPECT_EQ(f.keys, 1);
  // The walk is measured over the navigation surface, so a little play is left around the straight
  // 22 m.
  EXPECT_THAT(f.wayLength, FloatNear(22.0f, 0.2f));
  EXPECT_EQ(f.wayTo, "Level_Test/Finish");
  // The summary shortens StickmanEnemyBoxer to Boxer and PowerupShield to Shield, and uses the
  // singular for one key and the plural for two crates. The separators are part of the match, so a
  // change of wording in the summary shows up here.
  EXPECT_THAT(r.summaries[0], AllOf(HasSubstr("special level x4, reward 33, draws a weapon;"), HasSubstr("enemies: Stickman, Boxer, Jumper;"),
                                    HasSubstr("2 crates"), HasSubstr("1 chest key,"), HasSubstr("power-ups: 1 Shield, 2 Speed;"),
                                    HasSubstr("keys: 1;"), HasSubstr("way to win: 22.0 m to Level_Test/Finish")));
}

TEST_F(LevelCheckerTest, TheKindOfLevelComesFromTheViewAndItsMultiplier) {
  struct Case {
    const char* view;
    int multiplier;
    const char* kind;
  };
  // For a plain LevelView the multiplier decides: 3, 4 and 5 give normal, special and bonus. The
  // last row has the multiplier of a bonus level but a boss view, which shows that the view comes
  // first.
  const std::vector<Case> cases = {
      {"LevelView", 3, "normal"}, {"LevelView", 4, "special"}, {"LevelView", 5, "bonus"}, {"BossLevelView", 5, "boss"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " x" + std::to_string(c.multiplier));
    json layout = PlayableLayout();
    layout["components"][0]["type"] = c.view;
    layout["components"][0]["levelRewardMultiplier"] = c.multiplier;
    // Loot is given to the boss view alone; in the other cases the fact has to stay empty.
    if (std::string(c.view) == "BossLevelView") layout["components"][0]["bossLoot"] = "WEAP_Blaster";
    WriteLayout(layout);
    LevelCheckReport r = Check();
    ASSERT_EQ(r.levels.size(), 1u);
    EXPECT_EQ(r.levels[0].kind, c.kind);
    EXPECT_EQ(r.levels[0].bossLoot, std::string(c.view) == "BossLevelView" ? "WEAP_Blaster" : "");
  }
}

// A boss's loot must be something the boss loot screen can give: an item of the shop, or coins.
TEST_F(LevelCheckerTest, ABossLootTheShopDoesNotKnowFailsAndNoLootIsNoted) {
  struct Case {
    const char* loot;
    bool fails;
    bool noted;
  };
  // Names are matched by case: Color_Gold passes and color_gold fails. A bare number such as 150
  // stands for coins and needs no shop item. Empty loot is allowed but noted, so each row expects
  // a fault, a note, or neither.
  const Case cases[] = {
      {"WEAP_Blaster", false, false}, {"Color_Gold", false, false}, {"150", false, false},
      {"WEAP_Laser", true, false},    {"color_gold", true, false},  {"", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loot);
    json layout = PlayableLayout();
    layout["components"][0]["type"] = "BossLevelView";
    layout["components"][0]["bossLoot"] = c.loot;
    WriteLayout(layout);
    LevelCheckReport r = Check();
    if (c.fails) {
      EXPECT_THAT(r.faults, Contains(AllOf(HasSubstr("Level_Test"), HasSubstr(std::string("bossLoot \"") + c.loot),
                                           HasSubstr("not one of the shop's items"))));
    } else {
      // The boss's death does not win here, but the fixture's finish line still does, so no other
      // fault can slip in.
      EXPECT_THAT(r.faults, IsEmpty());
    }
    // The emptiness test has to come first, as back() on an empty vector is undefined. Just the
    // last note is read, so this relies on the loot's note being the last one.
    EXPECT_EQ(!r.notes.empty() && r.notes.back().find("a boss with no loot") != std::string::npos, c.noted);
  }
}

// The way to the win is the shortest walk: to the nearest finish line, but on a boss layout to
// the boss's spawn point even when a finish line lies nearer.
TEST_F(LevelCheckerTest, TheWayToTheWinEndsWhereTheLevelIsWon) {
  json layout = PlayableLayout();
  // A copy of the whole finish node, collider and flag included, so there are two real finish
  // lines, at 15 m and 22 m, and the checker has to choose.
  json nearer = At(layout, {"Finish"});
  nearer["name"] = "NearFinish";
  nearer["position"] = {0, 1, 15};
  layout["children"].push_back(nearer);
  WriteLayout(layout);
  LevelCheckReport r = Check();
  ASSERT_EQ(r.levels.size(), 1u);
  EXPECT_THAT(r.levels[0].wayLength, FloatNear(15.0f, 0.2f));
  EXPECT_EQ(r.levels[0].wayTo, "Level_Test/NearFinish");

  // The enemy of the wave at 20 m wins: on an ordinary layout the finish line at 15 m is still
  // the nearer way; on a boss layout the boss is the way.
  json enemy = EnemyTemplate();
  enemy["components"][0]["triggersWinLevelAfterDeath"] = true;
  Write("templates/Enemy_Test.json", enemy.dump());
  // The wave's trigger moves along to z 16. The enemy is now a second way to win, 20 m off,
  // between the two finish lines.
  At(layout, {"Waves", "Wave0"})["position"] = {0, 0, 20};
  WriteLayout(layout);
  r = Check();
  EXPECT_THAT(r.faults, IsEmpty());
  EXPECT_EQ(r.levels[0].wayTo, "Level_Test/NearFinish");
  EXPECT_THAT(r.levels[0].winningKinds, ElementsAre("StickmanEnemy"));
  EXPECT_THAT(r.summaries[0], HasSubstr("enemies: Stickman (wins)"));

  layout["components"][0]["type"] = "BossLevelView";
  WriteLayout(layout);
  r = Check();
  // The goal moves from 15 m to 20 m with nothing but the type of the view changed.
  EXPECT_THAT(r.levels[0].wayLength, FloatNear(20.0f, 0.2f));
  EXPECT_EQ(r.levels[0].wayTo, "Level_Test/Waves/Wave0");
  EXPECT_THAT(r.summaries[0], HasSubstr("enemies: Stickman (boss)"));

  // With no finish line the level is won by killing: the way ends at the winner's wave.
  layout["components"][0]["type"] = "LevelView";
  // Both flags have to go: with either left, that finish line would be a way to win and the
  // killing would not be the one thing to measure.
  for (const char* finish : {"Finish", "NearFinish"}) At(layout, {finish})["components"][1]["isFinishLine"] = false;
  WriteLayout(layout);
  r = Check();
  EXPECT_THAT(r.faults, IsEmpty());
  EXPECT_EQ(r.levels[0].wayTo, "Level_Test/Waves/Wave0");
}

// A layout that cannot be won fails, the fault naming the layout, and keeps no way.
TEST_F(LevelCheckerTest, AnUnwinnableLayoutFailsNamingIt) {
  // Ground of its own 20 m beyond the strip's end.
  auto island = [](json& l) {
    // The centre is 20 m beyond the strip, but the island is 10 m long, so the gap to cross is 15
    // m, from z 25 to 40. It keeps the ground's NavWalkable, so what stands on it is on the
    // surface and merely out of reach.
    json i = At(l, {"Ground"});
    i["name"] = "Island";
    i["position"] = {0, -0.5, 45};
    i["scale"] = {8, 1, 10};
    l["children"].push_back(i);
  };
  auto noFinish = [](json& l) { At(l, {"Finish"})["components"][1]["isFinishLine"] = false; };
  struct Case {
    const char* what;
    bool enemyWins;
    std::function<void(json&)> makeIt;
    std::string line;  // after the file's name
  };
  // The cases fall into two groups: the first two have nothing that wins, the other three have
  // something that wins where the hero cannot walk. The lambdas hold island and noFinish by
  // reference, which is sound while the table lives in the same scope as they do.
  const std::vector<Case> cases = {
      {"no finish line and no winning enemy", false, noFinish, ": Level_Test: no way to win: no finish line"},
      {"a boss layout whose boss's death wins nothing", false,
       [&](json& l) {
         noFinish(l);
         l["components"][0]["type"] = "BossLevelView";
       },
       ": Level_Test: no way to win: no finish line (OnDefenderEnterTrigger with isFinishLine) and no boss whose death wins"},
      {"the only finish line on an island", false,
       [&](json& l) {
         island(l);
         At(l, {"Finish"})["position"] = {0, 1, 45};
       },
       ": Level_Test: no walking way from the spawn zone to the win"},
      {"the winning enemy's wave on an island", true,
       [&](json& l) {
         noFinish(l);
         island(l);
         At(l, {"Waves", "Wave0"})["position"] = {0, 0, 45};
       },
       ": Level_Test: no walking way from the spawn zone to the win"},
      {"the boss on an island", true,
       [&](json& l) {
         noFinish(l);
         island(l);
         l["components"][0]["type"] = "BossLevelView";
         At(l, {"Waves", "Wave0"})["position"] = {0, 0, 45};
       },
       ": Level_Test: no walking way from the spawn zone to the win"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written again for each case, because all cases share the fixture's folder and the enemy's
    // flag from one would otherwise carry over to the next.
    json enemy = EnemyTemplate();
    enemy["components"][0]["triggersWinLevelAfterDeath"] = c.enemyWins;
    Write("templates/Enemy_Test.json", enemy.dump());
    json layout = PlayableLayout();
    c.makeIt(layout);
    WriteLayout(layout);
    LevelCheckReport r = Check();
    EXPECT_FALSE(r.ok());
    EXPECT_THAT(r.faults, Contains(HasSubstr(LayoutFile() + c.line))) << ::testing::PrintToString(r.faults);
    // A level that fails still leaves its facts, so the report keeps one entry for each listed
    // layout.
    ASSERT_EQ(r.levels.size(), 1u);
    // A length below zero means there is no way; 0 would be a real length, that of a win at the
    // spawn zone.
    EXPECT_LT(r.levels[0].wayLength, 0.0f);
  }
}

TEST_F(LevelCheckerTest, ASecondKeyInOneLevelIsNoted) {
  json layout = PlayableLayout();
  layout["children"].push_back(Placed("Key1", "ChestKey", -3, 6));
  layout["children"].push_back(Placed("Key2", "ChestKey", 3, 6));
  WriteLayout(layout);
  LevelCheckReport r = Check();
  EXPECT_THAT(r.faults, IsEmpty());
  // The fact keeps the true count of 2. Cutting it down to one is left to the curve, so the level
  // passes and the note is what tells the designer.
  EXPECT_EQ(r.levels[0].keys, 2);
  EXPECT_THAT(r.notes, Contains(AllOf(HasSubstr("Level_Test: holds 2 chest keys"), HasSubstr("one key at most"))));
}

// The curve of three small layouts: what each brings first is marked NEW, a layout listed
// twice is a row of its own, the third key opens the chest room, and what no level uses is
// listed against the game's kinds.
TEST_F(LevelCheckerTest, TheCurveMarksWhatIsNewAndListsWhatIsNeverUsed) {
  // The list written further down replaces the fixture's, so Level_Test has no part here and its
  // missing file raises no fault.
  json first = PlayableLayout();
  first["name"] = "Level_First";
  first["children"].push_back(Placed("Key", "ChestKey", -3, 6));
  first["children"].push_back(Placed("Coin", "Coin", 3, 6));
  first["children"].push_back(Placed("Speed", "Powerup_Speed", 2, 3));
  Write("levels/Level_First.json", first.dump(2));

  // A copy of the first level, so it brings the key, the coin and the speed power-up again; just
  // the boxer and the crate added below can be new in its row. The multiplier of 5 puts "bonus" in
  // the table.
  json second = first;
  second["name"] = "Level_Second";
  second["components"][0]["levelRewardMultiplier"] = 5;
  At(second, {"Waves", "Wave0"})["components"][0]["enemyGroups"].push_back({{"enemyType", "Enemy_Boxer"}, {"enemyCount", 1}});
  second["children"].push_back(Placed("Crate", "Crate", 3, 10));
  Write("levels/Level_Second.json", second.dump(2));
  Write("levels/levels.json", R"({ "levels": ["Level_First", "Level_Second", "Level_First"] })");

  LevelCheckReport r = Check();
  EXPECT_THAT(r.faults, IsEmpty());
  ASSERT_EQ(r.levels.size(), 3u);
  const Curve curve = ReadCurve(r.levels);
  ASSERT_EQ(curve.rows.size(), 3u);
  EXPECT_THAT(curve.rows[0].newEnemyKinds, ElementsAre("StickmanEnemy"));
  EXPECT_THAT(curve.rows[0].newObjects, ElementsAre("chest keys", "coins"));
  EXPECT_THAT(curve.rows[0].newPowerups, ElementsAre("PowerupSpeed"));
  EXPECT_THAT(curve.rows[1].newEnemyKinds, ElementsAre("StickmanEnemyBoxer"));
  EXPECT_THAT(curve.rows[1].newObjects, ElementsAre("crates"));
  EXPECT_THAT(curve.rows[1].newPowerups, IsEmpty());
  EXPECT_THAT(curve.rows[2].newEnemyKinds, IsEmpty());
  EXPECT_THAT(curve.rows[2].newObjects, IsEmpty());
  EXPECT_EQ(curve.rows[2].level.layout, "Level_First");
  // Each row carries one key, the repeated layout included, so the count goes 1, 2, 3 and the room
  // opens after the third.
  EXPECT_THAT(curve.chestRoomAt, ElementsAre(3));
  // Ten kinds in the game less the plain enemy and the boxer leaves these eight, in a fixed order
  // that the table repeats.
  EXPECT_THAT(curve.unusedEnemyKinds,
              ElementsAre("StickmanEnemyPusher", "StickmanEnemyJumper", "StickmanEnemyMole", "StickmanEnemyBlob",
                          "StickmanEnemyShooter", "StickmanEnemyAerial", "StickmanEnemyBomb", "StickmanEnemyPlant"));
  EXPECT_THAT(curve.unusedObjects, AllOf(Contains("lava"), Contains("vulcanos"), Not(Contains("crates")), Not(Contains("coins"))));
  // Chest keys, coins and crates are used, 3 of 12 kinds of object, which leaves 9. Of the 12
  // power-ups one is used, which leaves 11. A kind added to the game changes these numbers and the
  // "8 of the game's 10" below.
  EXPECT_EQ(curve.unusedObjects.size(), 9u);
  EXPECT_EQ(curve.unusedPowerups.size(), 11u);
  EXPECT_THAT(curve.unusedPowerups, Not(Contains("PowerupSpeed")));

  const std::string table = CurveTable(curve);
  EXPECT_THAT(table, AllOf(HasSubstr("NEW enemies Stickman; objects chest keys, coins; power-ups Speed"),
                           HasSubstr("NEW enemies Boxer; objects crates"), HasSubstr("bonus"), HasSubstr("3 -> chest room"),
                           HasSubstr("enemy kinds never used (8 of the game's 10): Pusher, Jumper, Mole, Blob, Shooter, Aerial, Bomb, Plant"),
                           HasSubstr("power-ups used (1): Speed"), HasSubstr("opens after levels 3 (3 levels between openings")));
  // The repeated layout's row marks nothing new.
  std::istringstream lines(table);
  std::string line;
  std::vector<std::string> rows;
  // The rows are picked out by "Level_", so this counts on the heading and the closing block not
  // containing it.
  while (std::getline(lines, line)) {
    if (line.find("Level_") != std::string::npos) rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_THAT(rows[0], HasSubstr("Level_First"));
  EXPECT_THAT(rows[1], HasSubstr("Level_Second"));
  EXPECT_THAT(rows[2], AllOf(HasSubstr("Level_First"), Not(HasSubstr("NEW"))));
}

// The program itself: its exit status and its lines, on a copy of the shipped content.
class CheckLevelsProgramTest : public ::testing::Test {
 protected:
  // Runs the program and keeps what it printed.
  int Run(const std::string& args, std::string& out) {
    // Error output is joined to the normal output, so out holds both in one text. The arguments go
    // through a shell, which splits them at spaces.
    const std::string cmd = test::BuildDir() + "/tools/check_levels " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    // Reads to the end before pclose waits for the program, so a long output neither gets lost nor
    // blocks the program on a full pipe. The text is added to out, so callers clear it between
    // runs.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = pclose(p);
    // pclose returns a wait status that packs the exit code. A program ended by a signal gives -1,
    // which matches none of the statuses the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  test::TempDir dir;
};

TEST_F(CheckLevelsProgramTest, FailsNamingTheNodeOfAShippedLayoutWithItsSpawnZoneOffTheGround) {
  const std::string content = dir.File("content");
  fs::copy(Application::contentPath, content, fs::copy_options::recursive);
  std::string out;
  // The untouched copy has to pass first; that way the failure further down can be laid to the
  // moved spawn zone.
  ASSERT_EQ(Run("--allow-no-win --content " + content, out), 0) << out;
  EXPECT_THAT(out, HasSubstr("Level_River: spawn zone on the surface"));

  const std::string file = content + "/levels/Level_River.json";
  json layout;
  // Each stream is a temporary closed at the end of its statement, so reading is over before the
  // same file is opened again for writing.
  std::ifstream(file) >> layout;
  At(layout, {"SpawnZone"})["position"] = {50, 0, 0};
  std::ofstream(file) << layout.dump(2);
  out.clear();
  EXPECT_EQ(Run("--allow-no-win --content " + content, out), 1) << out;
  EXPECT_THAT(out, HasSubstr(file + ": Level_River/SpawnZone: the spawn zone is not on the navigation surface"));
  // The curve fails the same way, the fault above its table.
  out.clear();
  EXPECT_EQ(Run("--summary --allow-no-win --content " + content, out), 1) << out;
  EXPECT_THAT(out, HasSubstr(file + ": Level_River/SpawnZone: the spawn zone is not on the navigation surface"));
  // Both texts come from the one joined output, so comparing their positions tells which was
  // printed first. The check above has already made sure that the fault is there.
  EXPECT_LT(out.find("Level_River/SpawnZone"), out.find("NEW in the curve")) << out;
}

TEST_F(CheckLevelsProgramTest, ExplainsItselfAndRefusesUnknownOptions) {
  std::string out;
  EXPECT_EQ(Run("--help", out), 0);
  EXPECT_THAT(out, AllOf(HasSubstr("usage: check_levels"), HasSubstr("--allow-no-win")));
  out.clear();
  // Three statuses are told apart: 0 for a pass or the help, 1 for faults in the content, 2 for a
  // wrong command line. The message is compared whole, so nothing else may be printed with it.
  EXPECT_EQ(Run("--frobnicate", out), 2);
  EXPECT_EQ(out, "check_levels: unknown option --frobnicate (--help lists the options)\n");
  out.clear();
  EXPECT_EQ(Run("--help", out), 0);
  EXPECT_THAT(out, HasSubstr("--summary"));
}

// The shipped curve, whatever layouts the list holds: a row for each in the order of play and
// the closing block.
TEST_F(CheckLevelsProgramTest, SummarisesTheShippedCurveInTheOrderOfPlay) {
  json list;
  std::ifstream(Application::contentPath + "/levels/levels.json") >> list;
  std::string out;
  ASSERT_EQ(Run("--summary --content " + Application::contentPath, out), 0) << out;
  // Carried from row to row, so each search starts where the last row was found; a row out of
  // order is then not found.
  std::size_t at = 0;
  for (std::size_t i = 0; i < list["levels"].size(); ++i) {
    // Rows are numbered from 1. The blank after the number keeps 1 from matching 10, and the line
    // break put before it in the search ties it to the start of a line.
    const std::string row = std::to_string(i + 1) + " ";
    const std::string name = list["levels"][i].get<std::string>();
    at = out.find("\n" + row, at);
    ASSERT_NE(at, std::string::npos) << "no row " << row << "\n" << out;
    // The first thing after the number and its blanks must be the layout's name. From the line
    // break at "at", the search skips 1 character for the break and the length of the number with
    // its blank, so 3 for row 1 and 4 for row 10.
    EXPECT_EQ(out.find(name, at), out.find_first_not_of(" ", at + 1 + row.size())) << name << "\n" << out;
  }
  EXPECT_THAT(out, AllOf(HasSubstr("enemy kinds never used"), HasSubstr("power-ups never used"),
                         HasSubstr("objects and hazards never used"), HasSubstr("chest room (3 keys open it)"),
                         HasSubstr("check_levels: every layout passes")));
}

}  // namespace
}  // namespace ib
