#pragma once
// The studio's small shared helpers: zero-filled level numbers, value remapping, and boxes
// carried between a node's space and the world.

#include <array>
#include <string>

#include <glm/glm.hpp>

namespace ib {

class Node;

// An axis-aligned box given by its centre and its full size (the physics colliders report
// theirs as min and max corners: BoxBounds(b.center(), b.size()) converts).
struct BoxBounds {
  glm::vec3 center{0.0f};
  glm::vec3 size{0.0f};

  BoxBounds() = default;
  BoxBounds(const glm::vec3& c, const glm::vec3& s) : center(c), size(s) {}

  glm::vec3 extents() const { return size * 0.5f; }
  glm::vec3 min() const { return center - extents(); }
  glm::vec3 max() const { return center + extents(); }
  // Grows the box just enough to hold the point.
  void Encapsulate(const glm::vec3& point);
  bool Contains(const glm::vec3& point) const;
};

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
  static std::array<glm::vec3, 8> GetCorners(const BoxBounds& box, bool includePosition);
  // The box, given in the node's local space, as a world-space box that holds all its corners.
  static BoxBounds TransformBounds(const Node& node, const BoxBounds& box);
  // A world-space box in the node's local space (the inverse of TransformBounds).
  static BoxBounds InverseTransformBounds(const Node& node, const BoxBounds& box);
};

}  // namespace ib
