/*
 * Turns the checker's facts about each level into a Curve and prints that as text. ReadCurve goes
 * through the levels once, carrying the names met so far and the keys held from one level to the
 * next, so its result depends on the order of its input. Once the walk is done, it holds the names
 * met against the catalogue to find the unused ones. CurveTable only reads the finished Curve;
 * class names stay whole in it and are shortened for display alone.
 */
#include "check_levels/CurveSummary.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "check_levels/LevelCatalogue.h"

namespace ib {
namespace {

std::string Join(const std::vector<std::string>& items, const std::string& none = "none") {
  if (items.empty()) return none;
  std::string out;
  for (const std::string& i : items) out += (out.empty() ? "" : ", ") + i;
  return out;
}

std::vector<std::string> Short(const std::vector<std::string>& typeNames) {
  std::vector<std::string> out;
  for (const std::string& t : typeNames) out.push_back(catalogue::ShortName(t));
  return out;
}

// Adds to `fresh` (and `seen`) each of the names not seen before.
void Meet(const std::vector<std::string>& names, std::vector<std::string>& seen, std::vector<std::string>& fresh) {
  for (const std::string& n : names) {
    if (std::find(seen.begin(), seen.end(), n) == seen.end()) {
      seen.push_back(n);
      fresh.push_back(n);
    }
  }
}

// The names with a count above zero, in the map's order. An entry that is present with a count of
// 0 does not pass for used.
template <class Map>
std::vector<std::string> Keys(const Map& m) {
  std::vector<std::string> out;
  for (const auto& [k, count] : m) {
    if (count > 0) out.push_back(k);
  }
  return out;
}

// Keeps the order of `known`. The conversion to std::string makes the comparison one of text,
// whatever string type the catalogue holds.
template <class Known>
std::vector<std::string> Unused(const Known& known, const std::vector<std::string>& used) {
  std::vector<std::string> out;
  for (const auto& k : known) {
    if (std::find(used.begin(), used.end(), std::string(k)) == used.end()) out.push_back(k);
  }
  return out;
}

// A negative length stands for no length at all; 0 is a real one and prints as "0.0 m".
std::string Metres(float m) {
  if (m < 0.0f) return "none";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f m", static_cast<double>(m));
  return buf;
}

// A table with columns padded to their widest cell; the last column is left ragged.
std::string Table(const std::vector<std::vector<std::string>>& rows) {
  // The widths need a pass of their own before any line is built. Rows may differ in length, so
  // the list of widths grows to the longest row.
  std::vector<std::size_t> width;
  for (const auto& r : rows) {
    width.resize(std::max(width.size(), r.size()), 0);
    for (std::size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
  }
  std::string out;
  for (const auto& r : rows) {
    std::string line;
    for (std::size_t i = 0; i < r.size(); ++i) {
      line += r[i];
      // Two blanks separate the columns: in a column 5 wide, "ab" is followed by 5 - 2 + 2 = 5
      // blanks. The last cell gets none, and the loop below strips what an empty last cell leaves
      // behind.
      if (i + 1 < r.size()) line += std::string(width[i] - r[i].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + "\n";
  }
  return out;
}

std::string EnemiesOf(const LevelFacts& f) {
  std::vector<std::string> shown;
  for (const std::string& k : f.enemyKinds) shown.push_back(ShownEnemyKind(f, k));
  return Join(shown, "-");
}

}  // namespace

// The level's kind matters only for an enemy listed in winningKinds: any other enemy of a boss
// level is shown without a suffix.
std::string ShownEnemyKind(const LevelFacts& level, const std::string& kind) {
  const auto& w = level.winningKinds;
  const bool wins = std::find(w.begin(), w.end(), kind) != w.end();
  return catalogue::ShortName(kind) + (wins ? (level.kind == "boss" ? " (boss)" : " (wins)") : "");
}

Curve ReadCurve(const std::vector<LevelFacts>& levels) {
  Curve curve;
  int held = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelFacts& f = levels[i];
    CurveRow row;
    row.position = static_cast<int>(i) + 1;
    row.level = f;
    // Meet also extends the curve's used list, so a name counts as new only in the first level
    // that has it.
    Meet(f.enemyKinds, curve.usedEnemyKinds, row.newEnemyKinds);
    Meet(Keys(f.objects), curve.usedObjects, row.newObjects);
    Meet(Keys(f.powerups), curve.usedPowerups, row.newPowerups);
    // A key is valid for the level it lies in: a second key in the same level counts nothing.
    held += std::min(f.keys, 1);
    // Levels with 1, 0, 2 and 1 keys bring the count to 1, 1, 2 and 3, so the room opens at
    // position 4.
    if (held >= kKeysPerChestRoom) {
      row.opensChestRoom = true;
      curve.chestRoomAt.push_back(row.position);
    }
    // Stored before the reset, so the row that opens the room shows the full count while the next
    // level starts from 0.
    row.keysHeld = held;
    if (row.opensChestRoom) held = 0;
    curve.rows.push_back(std::move(row));
  }
  // Has to follow the loop, when the used lists are complete.
  curve.unusedEnemyKinds = Unused(catalogue::kEnemyKinds, curve.usedEnemyKinds);
  std::vector<std::string> labels;
  // Objects are matched by label, the same text that keys a level's object map, so the labels are
  // taken out of the catalogue's records first.
  for (const catalogue::ObjectKind& o : catalogue::kObjects) labels.push_back(o.label);
  curve.unusedObjects = Unused(labels, curve.usedObjects);
  curve.unusedPowerups = Unused(catalogue::kPowerups, curve.usedPowerups);
  return curve;
}

std::string CurveTable(const Curve& curve) {
  std::vector<std::vector<std::string>> rows = {
      {"#", "layout", "kind", "mult", "reward", "weapon", "keys", "held", "way", "enemies", "NEW in the curve"}};
  for (const CurveRow& r : curve.rows) {
    const LevelFacts& f = r.level;
    if (!f.loaded) {
      // Only three cells: Table accepts short rows. The level still keeps its position in the
      // curve.
      rows.push_back({std::to_string(r.position), f.layout, "(does not load)"});
      continue;
    }
    std::vector<std::string> fresh;
    if (!r.newEnemyKinds.empty()) fresh.push_back("enemies " + Join(Short(r.newEnemyKinds)));
    if (!r.newObjects.empty()) fresh.push_back("objects " + Join(r.newObjects));
    if (!r.newPowerups.empty()) fresh.push_back("power-ups " + Join(Short(r.newPowerups)));
    std::string newText;
    // The first part gets the "NEW " prefix and later ones a semicolon, as in "NEW enemies Boxer;
    // power-ups ...". With nothing new the cell stays empty.
    for (const std::string& part : fresh) newText += (newText.empty() ? "NEW " : "; ") + part;
    // The cells must keep the order of the header row above, as only their index ties them to a
    // column.
    rows.push_back({std::to_string(r.position), f.layout, f.kind, "x" + std::to_string(f.levelRewardMultiplier),
                    std::to_string(f.levelReward), f.drawWeapon ? "yes" : "no", std::to_string(f.keys),
                    std::to_string(r.keysHeld) + (r.opensChestRoom ? " -> chest room" : ""), Metres(f.wayLength),
                    EnemiesOf(f), newText});
  }
  std::string out = Table(rows) + "\n";

  // `shortNames` is set for lists of class names; objects are already labels and are printed as
  // they are.
  auto block = [&](const char* what, const std::vector<std::string>& used, const std::vector<std::string>& unused, std::size_t known,
                   bool shortNames) {
    out += std::string(what) + " used (" + std::to_string(used.size()) + "): " + Join(shortNames ? Short(used) : used) + "\n";
    out += std::string(what) + " never used (" + std::to_string(unused.size()) + " of the game's " + std::to_string(known) +
           "): " + Join(shortNames ? Short(unused) : unused) + "\n";
  };
  block("enemy kinds", curve.usedEnemyKinds, curve.unusedEnemyKinds, catalogue::kEnemyKinds.size(), true);
  block("objects and hazards", curve.usedObjects, curve.unusedObjects, catalogue::kObjects.size(), false);
  block("power-ups", curve.usedPowerups, curve.unusedPowerups, catalogue::kPowerups.size(), true);

  out += "chest room (" + std::to_string(kKeysPerChestRoom) + " keys open it): ";
  if (curve.chestRoomAt.empty()) {
    out += "never opens";
  } else {
    std::vector<std::string> at, apart;
    // Starting from 0 makes the first gap the position itself: openings at 4 and 9 give gaps of 4
    // and 5.
    int last = 0;
    for (int p : curve.chestRoomAt) {
      at.push_back(std::to_string(p));
      apart.push_back(std::to_string(p - last));
      last = p;
    }
    out += "opens after levels " + Join(at) + " (" + Join(apart) + " levels between openings, the first counted from the start)";
  }
  // keysHeld is the count before spending, so a last level that opens the room leaves 0, not its
  // keysHeld.
  const int heldAtEnd = curve.rows.empty() ? 0 : curve.rows.back().opensChestRoom ? 0 : curve.rows.back().keysHeld;
  out += "; " + std::to_string(heldAtEnd) + (heldAtEnd == 1 ? " key" : " keys") + " held after the last level\n";
  return out;
}

}  // namespace ib
