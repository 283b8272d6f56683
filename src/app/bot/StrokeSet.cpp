/*
 * Turns JSON drawings into validated stroke sets, then picks and perturbs one repeatably. Loading
 * sorts the files and passes each text through the parser, which builds a set only if every
 * stroke, colour and weapon point holds up. Picking gives an index into a list of a given size,
 * and varying returns a shaken copy, so the loaded sets stay unchanged. Both draw their numbers
 * from a hash of their arguments, with no state kept between calls.
 */
#include "app/bot/StrokeSet.h"

#include <algorithm>
#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/TextFile.h"

namespace ib::bot {
namespace {

// Points are appended as they pass, so on failure out may hold the first few; the callers hand in
// storage they drop in that case.
bool ReadPoints(const nlohmann::json& j, std::vector<glm::vec2>& out, const std::string& where, std::string& error) {
  if (!j.is_array() || j.size() < 2) {
    error = where + " needs at least two points";
    return false;
  }
  for (const auto& p : j) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      error = where + " has a point that is not [x, y]";
      return false;
    }
    const glm::vec2 v(p[0].get<float>(), p[1].get<float>());
    if (!(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)) {
      error = where + " has a point off the panel (each coordinate is from 0 to 1)";
      return false;
    }
    out.push_back(v);
  }
  return true;
}

// splitmix64: a well-mixed number from a few small ones, so neighbouring levels draw differently.
unsigned long long Mix(unsigned long long x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

bool ParseStrokeSet(const std::string& text, StrokeSet& out, std::string& error) {
  // With exceptions off, malformed text gives a discarded value, which is not an object and so
  // fails the next check.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  StrokeSet set;
  set.name = j.value("name", std::string());
  const auto strokes = j.find("strokes");
  if (strokes == j.end() || !strokes->is_array() || strokes->empty()) {
    error = "needs a list of strokes";
    return false;
  }
  for (std::size_t i = 0; i < strokes->size(); ++i) {
    std::vector<glm::vec2> points;
    if (!ReadPoints((*strokes)[i], points, "stroke " + std::to_string(i + 1), error)) return false;
    set.strokes.push_back(std::move(points));
  }
  if (auto c = j.find("colors"); c != j.end()) {
    if (!c->is_array() || c->size() != set.strokes.size()) {
      error = "colors needs one swatch name per stroke";
      return false;
    }
    for (const auto& name : *c) {
      if (!name.is_string()) {
        error = "colors holds swatch names";
        return false;
      }
      set.colors.push_back(name.get<std::string>());
    }
  }
  if (auto w = j.find("weapon"); w != j.end() && !ReadPoints(*w, set.weapon, "the weapon stroke", error)) return false;
  // Assigned only once everything has passed, so a failed parse leaves the caller's set as it was.
  out = std::move(set);
  return true;
}

std::vector<StrokeSet> LoadStrokeSets(const std::string& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  // A folder that cannot be opened sets ec instead of throwing, and the result is an empty list.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps an index from PickStrokeSet on the same set from
  // run to run.
  std::sort(files.begin(), files.end());
  std::vector<StrokeSet> sets;
  for (const auto& file : files) {
    std::string text, error;
    StrokeSet set;
    if (!ReadTextFile(file.string(), text, error)) {
      Log::Warning("The bot cannot use a hero: " + error);
    } else if (!ParseStrokeSet(text, set, error)) {
      Log::Warning("The bot leaves out " + file.string() + ": " + error);
    } else {
      if (set.name.empty()) set.name = file.stem().string();
      sets.push_back(std::move(set));
    }
  }
  return sets;
}

std::size_t PickStrokeSet(unsigned long long seed, int shownLevel, int attempt, std::size_t count) {
  // Avoids a modulo by zero; the 0 is then no valid index, so callers must check for an empty
  // list.
  if (count == 0) return 0;
  const auto level = static_cast<unsigned long long>(static_cast<unsigned>(shownLevel));
  const auto tries = static_cast<unsigned long long>(static_cast<unsigned>(attempt));
  // Level 2, attempt 1 gives 2 * 31 + 1 = 63, hashed before it meets the seed. Attempts from 31 up
  // would share numbers with the next level.
  return static_cast<std::size_t>(Mix(seed ^ Mix(level * 31ull + tries)) % count);
}

StrokeSet Varied(const StrokeSet& set, unsigned long long variant, float wobble) {
  StrokeSet out = set;
  // One generator runs through the strokes and then the weapon, so adding a point changes the
  // shifts of all later ones.
  std::mt19937_64 rng(Mix(variant));
  std::uniform_real_distribution<float> d(-wobble, wobble);
  auto shake = [&](std::vector<glm::vec2>& points) {
    // With a wobble of 0.02, a coordinate of 0.99 may reach 1.01 and is clamped to 1.
    for (glm::vec2& p : points) p = glm::clamp(p + glm::vec2(d(rng), d(rng)), glm::vec2(0.0f), glm::vec2(1.0f));
  };
  for (auto& stroke : out.strokes) shake(stroke);
  shake(out.weapon);
  return out;
}

}  // namespace ib::bot
