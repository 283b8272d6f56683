#pragma once
// The ordered list of level layouts, content/levels/levels.json:
//
//   { "levels": [ "Level_Meadow", "Level_River", "Level_Bonus", "Level_Boss" ] }
//
// Each name is a layout template (a file of the same name in content/levels/). The order is
// the order of play; the first layout is played only in the first pass through the list.

#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"

namespace ib {

class LevelList {
 public:
  // The default list file of the game.
  static std::string DefaultFile();
  // The layout names of a list file, in order; empty when the file is missing or malformed,
  // which is reported as content the game cannot go on without (the run stops).
  static std::vector<TemplateRef> Read(const std::string& file);

 private:
  static std::vector<TemplateRef> Unusable(const std::string& why);
};

}  // namespace ib
