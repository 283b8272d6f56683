#pragma once
// The primitive shapes, sized like the usual editor primitives: a sphere and a cube of size 1,
// a capsule and a cylinder 2 high and 1 wide along Y, a 1×1 quad facing -Z (toward a camera
// that looks along +Z) and a 10×10 plane facing +Y. Each is made once and shared.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Mesh.h"

namespace ib {

class Primitives {
 public:
  static std::shared_ptr<Mesh> Sphere();
  static std::shared_ptr<Mesh> Cube();
  static std::shared_ptr<Mesh> Capsule();
  static std::shared_ptr<Mesh> Cylinder();
  static std::shared_ptr<Mesh> Quad();
  static std::shared_ptr<Mesh> Plane();
  // The primitive of that name ("Sphere", "Cube" or "Box", "Capsule", "Cylinder", "Quad",
  // "Plane"); null for an unknown name.
  static std::shared_ptr<Mesh> ByName(const std::string& name);
  static const std::vector<std::string>& Names();

  // Fresh meshes, for callers that change them.
  static Mesh MakeSphere(float radius, int segments, int rings);
  static Mesh MakeBox(const glm::vec3& size);
  static Mesh MakeCapsule(float radius, float height, int segments, int capRings);
  static Mesh MakeCylinder(float radius, float height, int segments);
  static Mesh MakeQuad(const glm::vec2& size);
  static Mesh MakePlane(const glm::vec2& size, int cells);
  // Turns every triangle whose winding disagrees with its vertex normals (convex shapes).
  static void FixWinding(Mesh& m);
};

}  // namespace ib
