#pragma once
// The 32 named layers. The game's names come first; content/physics.json may rename them.

#include <array>
#include <initializer_list>
#include <string>

namespace ib {

class Layers {
 public:
  // The index of a layer name; -1 when no layer has that name.
  static int IndexOf(const std::string& name);
  static const std::string& Name(int index);
  static void SetName(int index, const std::string& name);
  // The mask of the named layers (unknown names are skipped).
  static unsigned Mask(std::initializer_list<const char*> names);
  static void ResetToDefaults();

 private:
  static std::array<std::string, 32>& Names();
};

}  // namespace ib
