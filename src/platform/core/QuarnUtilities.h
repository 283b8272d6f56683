#pragma once
// The studio's small shared helpers: zero-filled level numbers, value remapping, and boxes
// carried between a node's space and the world.

#include <array>
#include <string>

#include <glm/glm.hpp>

#include "platform/core/BoundingBox.h"

namespace ib {

class Node;

class QuarnUtilities {
 public:
  // The level number with "00" in front below 10 and "0" in front below 100 (7 -> "007").
  static std::string Zerotize(int level);
  // Maps a value from one range onto another, without clamping.
  static float Remap(float from, float fromMin, float fromMax, float toMin, float toMax);
  // The component-wise product of two vectors.
  static glm::vec3 Times(const glm::vec3& a, const glm::vec3& b);
  // The eight corners of a box: x in (-1, +1), then y, then z, with z varying fastest; around
  // the box centre when includePosition, else around the origin.
  static std::array<glm::vec3, 8> GetCorners(const BoundingBox& box, bool includePosition);
  // The box, given in the node's local space, as a world-space box that holds all its corners.
  static BoundingBox TransformBounds(const Node& node, const BoundingBox& box);
  // A world-space box in the node's local space (the inverse of TransformBounds).
  static BoundingBox InverseTransformBounds(const Node& node, const BoundingBox& box);
};

}  // namespace ib
