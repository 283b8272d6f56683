#include "check_levels/LevelChecker.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "check_levels/CurveSummary.h"
#include "check_levels/FieldProbe.h"
#include "check_levels/LevelCatalogue.h"
#include "check_levels/LoadPlace.h"
#include "flow/LevelList.h"
#include "flow/LevelView.h"
#include "meta/BossLootRules.h"
#include "persistence/ItemNames.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"
#include "platform/core/TemplateLibrary.h"
#include "flow/LevelNavigation.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/Collider.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

// The game's classes and fields the checks read, by name.
constexpr const char* kSpawnPoint = "EnemySpawnPoint";
constexpr const char* kAutomaticSpawner = "AutomaticEnemySpawner";
constexpr const char* kSpawnTrigger = "EnemySpawnTrigger";
constexpr const char* kDefenderZone = "OnDefenderEnterTrigger";
constexpr const char* kSpawnerField = "spawner";
constexpr const char* kFinishField = "isFinishLine";
constexpr const char* kWinField = "triggersWinLevelAfterDeath";
constexpr const char* kSpawnZone = "SpawnZone";
// A power-up lying in the level: a class named Powerup... with the pickup it shows.
constexpr const char* kPickupPrefix = "Powerup";
constexpr const char* kPickupField = "pickObject";
// The enemy kinds whose templates carry parts of their own.
constexpr const char* kShooter = "StickmanEnemyShooter";
constexpr const char* kAerial = "StickmanEnemyAerial";
constexpr const char* kPlant = "StickmanEnemyPlant";
constexpr const char* kSpline = "Spline";

// A file as the user can open it: relative to the working folder when it lies inside it.
std::string Shown(const std::string& file) {
  std::error_code ec;
  fs::path rel = fs::relative(file, fs::current_path(ec), ec);
  if (ec || rel.empty() || *rel.begin() == "..") return file;
  return rel.string();
}

std::string Metres(float m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(m));
  return buf;
}

std::string Count(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

bool IsA(const Component& c, const char* typeName) { return std::string(c.TypeName()) == typeName; }

// The nearest node at or above n that carries a component of the given class (a trigger with no
// spawner set lets loose the spawn point it hangs under).
Node* AncestorWith(Node* n, const char* typeName) {
  for (; n; n = n->Parent()) {
    for (auto& c : n->Components()) {
      if (!c->IsDestroyed() && IsA(*c, typeName)) return n;
    }
  }
  return nullptr;
}

// Every component under the node, inactive ones included, in hierarchy order.
void CollectComponents(Node& n, std::vector<Component*>& out) {
  for (auto& c : n.Components()) {
    if (!c->IsDestroyed()) out.push_back(c.get());
  }
  for (auto& ch : n.Children()) CollectComponents(*ch, out);
}

// How many nodes at or under n carry the tag (the layout's water volumes).
int CountTagged(const Node& n, const std::string& tag) {
  int count = n.CompareTag(tag) ? 1 : 0;
  for (auto& ch : n.Children()) count += CountTagged(*ch, tag);
  return count;
}

// The kind of level a player sees in the level bar.
std::string KindOfLevel(bool boss, int multiplier) {
  if (boss) return "boss";
  if (multiplier == 5) return "bonus";
  if (multiplier == 4) return "special";
  return "normal";
}

// Where the hero or an enemy can stand for a point (or a volume of these half sizes): the
// surface point nearest it, when one lies under it within an agent's reach.
struct Ground {
  bool on = false;
  glm::vec3 point{0.0f};
  float away = -1.0f;  // how far the nearest surface is when off it (-1: none within 1 km)
};

Ground GroundAt(const NavMeshData& surface, const glm::vec3& p, const glm::vec3& half) {
  const NavBakeSettings& s = surface.settings();
  // The bake keeps an agent's radius clear of every edge: a point that close to the ground's
  // edge is still where an agent stands.
  const float across = s.agentRadius + s.cellSize;
  Ground g;
  glm::vec3 nearest;
  if (surface.FindNearest(p, glm::vec3(half.x + across, half.y + s.agentHeight, half.z + across), nearest)) {
    glm::vec2 outside(std::max(0.0f, std::abs(nearest.x - p.x) - half.x), std::max(0.0f, std::abs(nearest.z - p.z) - half.z));
    if (glm::length(outside) <= across) {
      g.on = true;
      g.point = nearest;
      return g;
    }
  }
  NavMeshHit hit;
  if (surface.SamplePosition(p, 1000.0f, hit)) g.away = hit.distance;
  return g;
}

std::string Point3(const glm::vec3& p) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
  return buf;
}

std::string OffSurface(const Ground& g) {
  return g.away < 0.0f ? "not on the navigation surface (no walkable ground within 1 km)"
                       : "not on the navigation surface (the nearest walkable ground is " + Metres(g.away) + " away)";
}

class Checker {
 public:
  Checker(const LevelCheckOptions& options, LevelCheckReport& report) : options_(options), report_(report) {}

  void Run() {
    const std::string content = options_.contentDir.empty() ? Application::contentPath : options_.contentDir;
    const std::string listFile = content + "/levels/levels.json";
    const std::string savedContent = Application::contentPath;
    const bool savedNoRender = Application::noRender;
    Application::contentPath = content;
    Application::noRender = true;
    ContentFailure::Reset();

    std::vector<TemplateRef> levels = LevelList::Read(listFile);
    if (levels.empty()) {
      report_.faults.push_back(LoadPlace::FromMessage(ContentFailure::Message()).Line());
    } else {
      for (const char* kind : {kSpawnPoint, kSpawnTrigger, kDefenderZone}) {
        if (!ComponentRegistry::Has(kind)) {
          report_.notes.push_back(std::string("this build has no ") + kind + " class: no layout can hold one yet");
        }
      }
      CheckAll(listFile, content, levels);
    }

    ContentFailure::Reset();
    Application::quitRequested = false;
    Application::contentPath = savedContent;
    Application::noRender = savedNoRender;
  }

 private:
  void CheckAll(const std::string& listFile, const std::string& content, const std::vector<TemplateRef>& levels) {
    Engine engine;
    RunOptions run;
    run.noRender = true;
    InstallPlugins(engine, run);
    TemplateLibrary& templates = engine.Templates();
    templates.AddFolder(content + "/templates");
    templates.AddFolder(content + "/levels");
    TakeProblems(templates);
    // The game scene's node that layouts are cloned under.
    Node* levelParent = engine.CreateNode("Level");

    std::map<std::string, std::size_t> done;  // a layout's first entry in report_.levels
    for (std::size_t i = 0; i < levels.size(); ++i) {
      const std::string& name = levels[i].name;
      // A layout listed twice is played twice: its facts are those of its first entry.
      if (auto seen = done.find(name); seen != done.end()) {
        report_.levels.push_back(report_.levels[seen->second]);
        continue;
      }
      done[name] = report_.levels.size();
      report_.levels.push_back(LevelFacts{});
      report_.levels.back().layout = name;
      if (!templates.Has(name)) {
        report_.faults.push_back(Shown(listFile) + ": levels[" + std::to_string(i) + "]: no layout named " + name +
                                 " (no " + name + ".json in " + Shown(content + "/levels") + ")");
        continue;
      }
      const std::string file = templates.FileOf(name);
      const std::size_t faultsBefore = report_.faults.size();
      const Node* proto = templates.Get(name);
      TakeProblems(templates);
      if (!proto) {
        if (report_.faults.size() == faultsBefore) report_.faults.push_back(Shown(file) + ": cannot be loaded");
        report_.summaries.push_back(name + ": not checked further, the layout does not load");
        continue;
      }
      Node* layout = templates.Instantiate(name, levelParent);
      TakeProblems(templates);
      if (!layout) continue;
      CheckLayout(engine, name, file, *layout, report_.levels.back());
      engine.DestroyImmediate(layout);
    }
  }

  // Turns the template library's new problems into fault lines.
  void TakeProblems(TemplateLibrary& templates) {
    const auto& problems = templates.Problems();
    for (; problemsSeen_ < problems.size(); ++problemsSeen_) {
      LoadPlace place = LoadPlace::FromMessage(problems[problemsSeen_]);
      // The loader says a broken template is missing; it is there but does not load.
      const std::string missing = "no template named ";
      if (place.message.starts_with(missing) && templates.Has(place.message.substr(missing.size()))) {
        const std::string t = place.message.substr(missing.size());
        place.message = "the template " + t + " does not load (" + Shown(templates.FileOf(t)) + ")";
      }
      place.file = Shown(place.file);
      report_.faults.push_back(place.Line());
    }
  }

  // Loads every template the components name (enemy rows, effects), and those their
  // templates name in turn; winner is set when one of them holds an enemy whose death wins.
  void LoadNamedTemplates(TemplateLibrary& templates, const std::vector<std::string>& names, bool& winner) {
    for (const std::string& t : names) {
      if (!templates.Has(t)) continue;  // the loader already named it
      const Node* root = templates.Get(t);
      TakeProblems(templates);
      if (!root) continue;
      std::vector<Component*> parts;
      // Reading fields leaves them as they are; Fields is simply not declared const.
      CollectComponents(const_cast<Node&>(*root), parts);
      std::vector<std::string> inner;
      for (Component* c : parts) {
        FieldProbe p = FieldProbe::Of(*c);
        if (p.FlagOr(kWinField, false)) winner = true;
        for (auto& n : p.templates) {
          if (loadedTemplates_.insert(n).second) inner.push_back(n);
        }
      }
      LoadNamedTemplates(templates, inner, winner);
    }
  }

  std::string PathOf(const Node* n, const Node& root, const std::string& layoutName) const {
    if (n == &root) return layoutName;
    return PathOf(n->Parent(), root, layoutName) + "/" + n->name();
  }

  // The box of a node's collision shapes in world space; false when it has none.
  static bool VolumeOf(const Node& n, BoundingBox& box) {
    bool any = false;
    for (Collider* c : n.GetComponents<Collider>()) {
      BoundingBox b = c->bounds();
      if (!any) {
        box = b;
      } else {
        box.Encapsulate(b);
      }
      any = true;
    }
    return any;
  }

  // The parts an enemy kind's template needs: the shooter's muzzles, the plant's stem anchors,
  // the aerial enemy's minion template and waypoints. Each template is checked once; the
  // aerial enemy's waypoints are offsets from where it appears, so they are checked against
  // the ground of every spawn point that makes one.
  void CheckKinds(Engine& engine, const std::string& t, const Node& spawnPoint, const std::function<void(const std::string&)>& spawnFault,
                  const NavMeshData* ground) {
    TemplateLibrary& templates = engine.Templates();
    if (!templates.Has(t)) return;
    const Node* proto = templates.Get(t);
    if (!proto) return;
    Node& root = const_cast<Node&>(*proto);
    const bool firstLook = kindsChecked_.insert(t).second;
    const std::string file = Shown(templates.FileOf(t));
    auto fault = [&](const Node* n, const std::string& what) {
      if (firstLook) report_.faults.push_back(file + ": " + PathOf(n, root, root.name()) + ": " + what);
    };
    for (auto& c : root.Components()) {
      if (c->IsDestroyed()) continue;
      FieldProbe p = FieldProbe::Of(*c);
      if (IsA(*c, kShooter)) {
        if (p.ListLength("weapons") <= 0 || p.SetReferencesIn("weapons") == 0) {
          fault(&root, std::string("the ") + kShooter + " has no muzzles (its weapons list names no SimpleShootingWeapon)");
        }
      } else if (IsA(*c, kAerial)) {
        const std::string* minion = p.TemplateAt("enemyPrefab");
        if (!minion || minion->empty()) {
          fault(&root, std::string("the ") + kAerial + " has no minion template (enemyPrefab)");
        } else if (!templates.Has(*minion)) {
          fault(&root, std::string("the ") + kAerial + "'s minion template " + *minion + " does not resolve (no such template)");
        }
        const std::vector<glm::vec3> waypoints = p.PointsOf("waypoints");
        if (waypoints.empty()) fault(&root, std::string("the ") + kAerial + " has no waypoints");
        if (!ground) continue;
        for (std::size_t i = 0; i < waypoints.size(); ++i) {
          const glm::vec3 at = spawnPoint.Position() + waypoints[i];
          const std::string which = t + "'s waypoints[" + std::to_string(i) + "] " + Point3(at);
          if (waypoints[i].y < 0.0f) {
            spawnFault(which + " lies below the ground it flies over");
            continue;
          }
          Ground g = GroundAt(*ground, glm::vec3(at.x, spawnPoint.Position().y, at.z), glm::vec3(0.0f));
          if (!g.on) spawnFault(which + " is not above the navigation surface: " + OffSurface(g).substr(4));
        }
      } else if (IsA(*c, kPlant)) {
        std::vector<Component*> parts;
        CollectComponents(root, parts);
        long anchors = -1;
        for (Component* part : parts) {
          if (IsA(*part, kSpline)) anchors = std::max(anchors, FieldProbe::Of(*part).ListLength("anchors"));
        }
        if (anchors < 2) {
          fault(&root, std::string("the ") + kPlant + " has no stem anchors (no " + kSpline +
                           " under it with two anchors or more; it has " + std::to_string(std::max(0L, anchors)) + ")");
        }
      }
    }
  }

  // The enemy kinds a template makes: the classes of its enemy components, and in `winning`
  // those whose death wins.
  static void KindsOf(TemplateLibrary& templates, const std::string& t, std::set<std::string>& kinds, std::set<std::string>& winning) {
    if (!templates.Has(t)) return;
    const Node* proto = templates.Get(t);
    if (!proto) return;
    std::vector<Component*> parts;
    CollectComponents(const_cast<Node&>(*proto), parts);
    for (Component* c : parts) KindOf(*c, kinds, winning);
  }
  static void KindOf(Component& c, std::set<std::string>& kinds, std::set<std::string>& winning) {
    if (!catalogue::IsEnemyKind(c.TypeName())) return;
    kinds.insert(c.TypeName());
    if (FieldProbe::Of(c).FlagOr(kWinField, false)) winning.insert(c.TypeName());
  }

  // What the layout holds, for its summary line.
  static std::string FactsLine(const LevelFacts& f) {
    std::string line = f.kind + " level x" + std::to_string(f.levelRewardMultiplier) + ", reward " + std::to_string(f.levelReward);
    if (f.drawCharacter) line += ", draws the hero";
    if (f.drawWeapon) line += ", draws a weapon";
    if (f.isKeepLoseLevel) line += ", item progress";
    if (f.kind == "boss") line += ", boss loot " + (f.bossLoot.empty() ? std::string("none") : f.bossLoot);
    auto list = [](const auto& items, auto show) {
      std::string out;
      for (const auto& item : items) out += (out.empty() ? "" : ", ") + show(item);
      return out.empty() ? std::string("none") : out;
    };
    line += "; enemies: " + list(f.enemyKinds, [&](const std::string& k) { return ShownEnemyKind(f, k); });
    line += "; objects: " + list(f.objects, [](const auto& o) { return catalogue::CountOf(o.second, o.first); });
    line += "; power-ups: " +
            list(f.powerups, [](const auto& p) { return std::to_string(p.second) + " " + catalogue::ShortName(p.first); });
    line += "; keys: " + std::to_string(f.keys);
    line += "; way to win: " + (f.wayLength < 0.0f ? std::string("none") : Metres(f.wayLength) + " to " + f.wayTo);
    return line;
  }

  void CheckLayout(Engine& engine, const std::string& name, const std::string& file, Node& root, LevelFacts& facts) {
    auto fault = [&](const Node* n, const std::string& what) {
      report_.faults.push_back(Shown(file) + ": " + PathOf(n, root, name) + ": " + what);
    };
    auto* view = root.GetComponent<LevelView>();
    if (!view) fault(&root, "the layout's root has no LevelView (or BossLevelView)");
    auto* bossView = dynamic_cast<BossLevelView*>(view);
    const bool boss = bossView != nullptr;

    facts.loaded = true;
    if (view) {
      facts.levelRewardMultiplier = view->levelRewardMultiplier;
      facts.levelReward = view->levelReward;
      facts.drawCharacter = view->drawCharacter;
      facts.drawWeapon = view->drawWeapon;
      facts.isKeepLoseLevel = view->isKeepLoseLevel;
      if (bossView) {
        facts.bossLoot = bossView->bossLoot;
        // The boss's loot screen pays coins for a name the shop does not know: the player would
        // never get the item the level promises.
        const bossloot::Loot loot = bossloot::Parse(bossView->bossLoot);
        if (loot.kind == bossloot::Kind::Item && !items::IsKnownItem(loot.item)) {
          fault(&root, "bossLoot \"" + loot.item + "\" is not one of the shop's items");
        } else if (loot.kind == bossloot::Kind::None) {
          report_.notes.push_back(Shown(file) + ": " + name + ": a boss with no loot: the level is won at once");
        }
      }
      const int water = CountTagged(root, view->waterColliderTag);
      if (water > 0) facts.objects[catalogue::kWaterLabel] = water;
    }
    facts.kind = KindOfLevel(boss, facts.levelRewardMultiplier);

    std::vector<Component*> parts;
    CollectComponents(root, parts);

    // What the player meets: the enemies the waves and spawners make (and any placed as they
    // are), the objects and hazards, and the power-ups lying about.
    std::set<std::string> kinds, winning;
    for (Component* c : parts) {
      const std::string type = c->TypeName();
      KindOf(*c, kinds, winning);
      if (IsA(*c, kSpawnPoint) || IsA(*c, kAutomaticSpawner)) {
        for (const std::string& t : FieldProbe::Of(*c).templates) KindsOf(engine.Templates(), t, kinds, winning);
      }
      for (const catalogue::ObjectKind& o : catalogue::kObjects) {
        if (*o.typeName && type == o.typeName) ++facts.objects[o.label];
      }
      if (type.starts_with(kPickupPrefix) && FieldProbe::Of(*c).ReferencedNode(kPickupField)) ++facts.powerups[type];
    }
    facts.enemyKinds.assign(kinds.begin(), kinds.end());
    facts.winningKinds.assign(winning.begin(), winning.end());
    if (auto k = facts.objects.find(catalogue::kKeyLabel); k != facts.objects.end()) facts.keys = k->second;
    if (facts.keys > 1) {
      report_.notes.push_back(Shown(file) + ": " + name + ": holds " + std::to_string(facts.keys) +
                              " chest keys, but a level gives one key at most: the others count nothing");
    }

    // Load the templates the fields name, and find where the enemies whose death wins stand:
    // placed in the layout, or a spawn point whose rows hold one.
    std::vector<Node*> winners;
    for (Component* c : parts) {
      FieldProbe p = FieldProbe::Of(*c);
      if (p.FlagOr(kWinField, false)) winners.push_back(c->node());
      const bool spawner = IsA(*c, kSpawnPoint) || IsA(*c, kAutomaticSpawner);
      bool rowsWin = false;
      std::vector<std::string> fresh;
      for (auto& t : p.templates) {
        if (spawner) {
          // Whether the rows' enemies win is asked of their templates every time.
          std::vector<std::string> one{t};
          loadedTemplates_.insert(t);
          LoadNamedTemplates(engine.Templates(), one, rowsWin);
        } else if (loadedTemplates_.insert(t).second) {
          fresh.push_back(t);
        }
      }
      bool ignored = false;
      LoadNamedTemplates(engine.Templates(), fresh, ignored);
      if (rowsWin) winners.push_back(c->node());
    }

    // The surface, baked exactly as the level load bakes it.
    NavMeshSurface* surface = BakeLevelNavigation(root);
    const NavMeshData* ground = surface ? surface->data().get() : nullptr;
    if (!ground) fault(&root, "no navigation surface: nothing under the layout is walkable ground (NavWalkable)");

    // The spawn zone: where the hero lands.
    Node* zone = root.FindDeep(kSpawnZone);
    Ground start;
    std::string zoneState = "no spawn zone";
    if (!zone) {
      fault(&root, std::string("no node named ") + kSpawnZone + ": the hero has nowhere to land");
    } else if (ground) {
      start = GroundAt(*ground, zone->Position(), glm::vec3(0.0f));
      zoneState = start.on ? "spawn zone on the surface" : "spawn zone off the surface";
      if (!start.on) fault(zone, "the spawn zone is " + OffSurface(start));
    }

    std::size_t spawnPoints = 0, triggers = 0, finishLines = 0;
    std::vector<std::string> paths;
    std::set<const Node*> wavesWithTrigger;
    std::vector<const Node*> waves;
    // The walk from the spawn zone to a node standing on the ground: its length, or -1 (and a
    // fault) when no walk gets there.
    auto pathFromZone = [&](const Node* n, const Ground& to) -> float {
      if (!ground || !start.on) return -1.0f;
      NavMeshPath path;
      ground->CalculatePath(start.point, to.point, path);
      if (path.status == NavMeshPathStatus::PATH_COMPLETE) {
        paths.push_back(PathOf(n, root, name) + " " + Metres(path.Length()));
        return path.Length();
      }
      std::string why = "no walking path from the spawn zone reaches it";
      if (!path.corners.empty()) why += " (it stops " + Metres(glm::length(path.corners.back() - to.point)) + " short)";
      fault(n, why);
      return -1.0f;
    };
    // The shortest walks to a finish line and to an enemy whose death wins.
    struct Way {
      float length = -1.0f;
      const Node* to = nullptr;
      void Offer(float l, const Node* n) {
        if (l >= 0.0f && (length < 0.0f || l < length)) {
          length = l;
          to = n;
        }
      }
    };
    Way toFinish, toWinner;

    for (Component* c : parts) {
      Node* n = c->node();
      if (IsA(*c, kSpawnPoint) || IsA(*c, kAutomaticSpawner)) {
        ++spawnPoints;
        for (const std::string& t : FieldProbe::Of(*c).templates) {
          CheckKinds(engine, t, *n, [&](const std::string& what) { fault(n, what); }, ground);
        }
        if (IsA(*c, kSpawnPoint)) waves.push_back(n);
        if (ground) {
          Ground g = GroundAt(*ground, n->Position(), glm::vec3(0.0f));
          if (!g.on) fault(n, std::string("the ") + c->TypeName() + " is " + OffSurface(g));
        }
      } else if (std::string(c->TypeName()).rfind(kPickupPrefix, 0) == 0 && FieldProbe::Of(*c).ReferencedNode(kPickupField)) {
        // The hero must be able to walk to every power-up.
        if (!ground) continue;
        Ground g = GroundAt(*ground, n->Position(), glm::vec3(0.0f));
        if (!g.on) {
          fault(n, std::string("the power-up (") + c->TypeName() + ") is " + OffSurface(g));
          continue;
        }
        pathFromZone(n, g);
      } else if (IsA(*c, kSpawnTrigger) || IsA(*c, kDefenderZone)) {
        FieldProbe p = FieldProbe::Of(*c);
        const bool finish = IsA(*c, kDefenderZone) && p.FlagOr(kFinishField, false);
        finish ? ++finishLines : ++triggers;
        if (IsA(*c, kSpawnTrigger)) {
          Node* wave = p.ReferencedNode(kSpawnerField);
          if (!wave) wave = AncestorWith(n, kSpawnPoint);
          if (!wave) {
            fault(n, std::string("the ") + kSpawnTrigger + " has no spawner and hangs under no spawn point: it starts no wave");
          } else {
            wavesWithTrigger.insert(wave);
          }
        }
        BoundingBox box;
        if (!VolumeOf(*n, box)) {
          fault(n, std::string("the ") + c->TypeName() + " has no collision shape: the hero can never enter it");
          continue;
        }
        if (!ground) continue;
        Ground g = GroundAt(*ground, box.center, box.extents);
        if (!g.on) {
          fault(n, std::string(finish ? "the finish line is " : "the trigger is ") + OffSurface(g));
          continue;
        }
        const float walk = pathFromZone(n, g);
        if (finish) toFinish.Offer(walk, n);
      }
    }
    for (const Node* w : waves) {
      if (!wavesWithTrigger.count(w)) {
        fault(w, std::string("the wave has no trigger (no ") + kSpawnTrigger + " names it as its spawner): its enemies never appear");
      }
    }

    // The hero must get to the winning enemy (or it to the hero) over the ground.
    std::set<const Node*> winnersSeen;
    for (Node* w : winners) {
      if (!ground || !winnersSeen.insert(w).second) continue;
      Ground g = GroundAt(*ground, w->Position(), glm::vec3(0.0f));
      if (g.on) {
        toWinner.Offer(pathFromZone(w, g), w);
      } else if (!w->GetComponent(kSpawnPoint) && !w->GetComponent(kAutomaticSpawner)) {
        fault(w, std::string("the enemy whose death wins is ") + OffSurface(g));
      }
    }

    std::string win;
    if (finishLines > 0) win = "finish line";
    if (!winners.empty()) win += std::string(win.empty() ? "" : ", ") + (boss ? "boss" : "marked enemy");
    if (win.empty()) {
      win = "none";
      const std::string what = std::string("no way to win: no finish line (") + kDefenderZone + " with " + kFinishField +
                               ") and no " + (boss ? "boss" : "enemy") + " whose death wins (" + kWinField + ")";
      if (options_.allowNoWin) {
        report_.notes.push_back(Shown(file) + ": " + name + ": " + what + " (allowed by --allow-no-win)");
      } else {
        fault(&root, what);
      }
    }

    // The way to the win: to the nearest finish line, but to the enemy whose death wins on a
    // boss layout, or one with no finish line, to the enemy whose death wins.
    const Way& way = boss || finishLines == 0 ? (toWinner.to ? toWinner : toFinish) : (toFinish.to ? toFinish : toWinner);
    if (way.to) {
      facts.wayLength = way.length;
      facts.wayTo = PathOf(way.to, root, name);
    } else if (win != "none" && ground && start.on) {
      fault(&root, "no walking way from the spawn zone to the win: no finish line nor enemy whose death wins can be reached");
    }

    std::string summary = name + ": " + zoneState + "; " + Count(spawnPoints, "spawn point", "spawn points") + ", " +
                          Count(triggers, "trigger", "triggers") + ", " +
                          Count(finishLines, "finish line", "finish lines") + "; win: " + win + "; paths from the spawn zone: ";
    if (paths.empty()) summary += "none";
    for (std::size_t i = 0; i < paths.size(); ++i) summary += (i ? ", " : "") + paths[i];
    summary += "; " + FactsLine(facts);
    report_.summaries.push_back(summary);
  }

  const LevelCheckOptions& options_;
  LevelCheckReport& report_;
  std::size_t problemsSeen_ = 0;
  std::set<std::string> loadedTemplates_;
  std::set<std::string> kindsChecked_;
};

}  // namespace

LevelCheckReport CheckLevels(const LevelCheckOptions& options) {
  LevelCheckReport report;
  Checker(options, report).Run();
  return report;
}

}  // namespace ib
