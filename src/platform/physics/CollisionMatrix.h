#pragma once
// Which of the 32 layers touch which. Read from content/physics.json:
//
//   { "gravity": [0, -9.81, 0],
//     "layers": { "8": "MainCharacter", ... },          // optional renames of layers
//     "ignore": [ ["Projectile", "Projectile"], ... ],  // pairs that pass through each other
//     "only":   { "Powerup": ["MainCharacter"] } }      // a layer that touches only these
//
// Every pair not listed collides. "*" in an "ignore" pair stands for every layer.

#include <array>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>

namespace ib {

class CollisionMatrix {
 public:
  CollisionMatrix() { rows_.fill(~0u); }

  bool Collides(int a, int b) const;
  void Set(int a, int b, bool collide);
  // The layers a layer touches (bit n = layer n).
  std::uint32_t Row(int layer) const { return layer >= 0 && layer < 32 ? rows_[layer] : 0u; }

  // Reads the settings file; false when it is missing or unreadable, in which case every layer
  // touches every other: the reason goes to whyNot when given, else to a warning. Layer
  // renames are applied to Layers.
  bool Load(const std::string& path, glm::vec3* gravity = nullptr, std::string* whyNot = nullptr);

 private:
  std::array<std::uint32_t, 32> rows_;
};

}  // namespace ib
