#pragma once
// A tube along a polyline: a closed mesh of rings (12 edges by default) around the points,
// smooth normals, and hemispherical caps at the ends; a turn sharper than a right angle
// splits the tube into two capped pieces meeting there. The radius is one value or one per
// point. The side takes the UV rectangle uvRect (around × along); the caps take uvRectCap
// (a disc seen along the tube's end). The game fills the point list and the tube rebuilds its
// mesh later in the frame, before it is drawn (or at once when something asks for the mesh).
//
// A single point makes a sphere; no points make an empty mesh; points that are not numbers
// are dropped with a warning; a point on top of the previous one adds nothing.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

namespace ib {

enum class TubeCaps { BOTH, START, END, NONE };
IB_ENUM_NAMES(TubeCaps, {0, "BOTH"}, {1, "START"}, {2, "END"}, {3, "NONE"});

// What a tube is made from (also used directly by tools and benchmarks).
struct TubeShape {
  const glm::vec3* points = nullptr;
  std::size_t count = 0;
  const float* radii = nullptr;  // one per point, or null for the single radius
  float radius = 0.1f;
  int edges = 12;
  TubeCaps caps = TubeCaps::BOTH;
  int capRings = 4;  // rings of each cap from its rim to its pole
  glm::vec4 uvRect{0, 0, 1, 1};
  glm::vec4 uvRectCap{0, 0, 1, 1};
};

// Builds the tube into the mesh (reusing its storage) and sets its bounds; returns how many
// points were dropped for not being numbers.
int BuildTube(const TubeShape& shape, Mesh& out);

class TubeMesh : public Component {
  IB_COMPONENT(TubeMesh)
 public:
  std::vector<glm::vec3> points;  // in the node's space
  float radius = 0.1f;
  std::vector<float> radii;  // one per point; otherwise the single radius serves
  int edgeCount = 12;
  TubeCaps caps = TubeCaps::BOTH;
  int capRings = 4;
  glm::vec4 uvRect{0, 0, 1, 1};
  glm::vec4 uvRectCap{0, 0, 1, 1};

  void Fields(FieldVisitor& v) override;
  void OnCloned(const Component& source) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  ~TubeMesh() override;

  // Marks the mesh as rebuilt often.
  void MarkDynamic();
  // Replaces the points.
  void SetPoints(std::vector<glm::vec3> p) { points = std::move(p); }
  // Rebuilds the mesh now.
  void ForceUpdate();
  // Rebuilds the mesh when anything it is made from changed since the last build.
  void Refresh();
  // The built mesh (rebuilt first when stale); it is also the node's MeshFilter mesh.
  std::shared_ptr<Mesh> mesh();
  // The box around the built mesh, in the node's space.
  BoundingBox bounds();
  // How many points the last build dropped for not being numbers.
  int droppedPoints() const { return dropped_; }

  // Every live tube (the renderer refreshes them before drawing).
  static const std::vector<TubeMesh*>& All();

 private:
  void EnsureParts();
  bool Stale() const;
  std::shared_ptr<Mesh> mesh_;
  bool dynamic_ = false;
  bool built_ = false;
  int dropped_ = 0;
  // What the mesh was last built from.
  std::vector<glm::vec3> builtPoints_;
  std::vector<float> builtRadii_;
  float builtRadius_ = 0;
  int builtEdges_ = 0, builtCapRings_ = 0;
  TubeCaps builtCaps_ = TubeCaps::BOTH;
  glm::vec4 builtUv_{0}, builtUvCap_{0};
};

}  // namespace ib
