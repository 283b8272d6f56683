#pragma once
// The heroes the bot draws: content/bot/*.json, each a name, its strokes (lists of points in
// fractions of the draw panel, 0,0 top left) in the order drawn, and optionally the colour
// swatch (a widget name) picked before each stroke and a weapon stroke.

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ib::bot {

struct StrokeSet {
  std::string name;
  std::vector<std::vector<glm::vec2>> strokes;
  std::vector<std::string> colors;  // one per stroke, or empty
  std::vector<glm::vec2> weapon;    // empty: the bot's own weapon stroke
};

// Reads one set from its JSON text; false with a message when it is not a usable set (no
// strokes, a stroke under two points, a point off the panel).
bool ParseStrokeSet(const std::string& text, StrokeSet& out, std::string& error);
// Every usable set in the folder, by file name; the unusable ones are logged and left out.
std::vector<StrokeSet> LoadStrokeSets(const std::string& folder);

// Which set the bot draws on this attempt of this level: seed, level and attempt all vary it.
std::size_t PickStrokeSet(unsigned long long seed, int shownLevel, int attempt, std::size_t count);
// The set drawn by a hand that is never quite the same: every point moved by at most
// `wobble` (fractions of the panel), the same for the same variant, kept on the panel.
StrokeSet Varied(const StrokeSet& set, unsigned long long variant, float wobble);

}  // namespace ib::bot
