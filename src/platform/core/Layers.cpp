/*
 * Keeps one process-wide table of 32 layer names, filled with defaults on first use, and turns
 * names into indices and bit masks. Unused slots hold an empty name.
 */
#include "platform/core/Layers.h"

namespace ib {

namespace {
std::array<std::string, 32> DefaultNames() {
  std::array<std::string, 32> n;
  n[0] = "Default";
  n[1] = "TransparentFX";
  n[2] = "Ignore Raycast";
  n[4] = "Water";
  n[5] = "UI";
  n[8] = "MainCharacter";
  n[9] = "Enemy";
  n[10] = "Destroyable";
  n[11] = "Projectile";
  n[12] = "Powerup";
  n[13] = "Ground";
  n[14] = "BodyPart";
  return n;
}
}  // namespace

std::array<std::string, 32>& Layers::Names() {
  static std::array<std::string, 32> names = DefaultNames();
  return names;
}

int Layers::IndexOf(const std::string& name) {
  auto& n = Names();
  for (int i = 0; i < 32; ++i) {
    // An empty name must not match, or it would find the first unused slot.
    if (!name.empty() && n[i] == name) return i;
  }
  return -1;
}

const std::string& Layers::Name(int index) {
  static const std::string none;
  // The result is a reference, so a bad index needs a lasting empty string.
  return index >= 0 && index < 32 ? Names()[index] : none;
}

void Layers::SetName(int index, const std::string& name) {
  if (index >= 0 && index < 32) Names()[index] = name;
}

unsigned Layers::Mask(std::initializer_list<const char*> names) {
  unsigned m = 0;
  for (const char* name : names) {
    int i = IndexOf(name);
    // With the default names, "Default" and "UI" give 1 | 32 = 33.
    if (i >= 0) m |= 1u << i;
  }
  return m;
}

void Layers::ResetToDefaults() { Names() = DefaultNames(); }

}  // namespace ib
