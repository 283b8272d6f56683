#pragma once
// A baked navigation surface (a Detour mesh) and the questions asked of it: the nearest
// point on it, and the walking path between two points.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace ib {

// How a level's surface is baked: the agent that walks it and the grain of the bake.
struct NavBakeSettings {
  float agentRadius = 0.5f;    // how close to walls and obstacles an agent's centre may come
  float agentHeight = 2.0f;    // the clearance an agent needs
  float agentMaxClimb = 0.4f;  // the highest step an agent walks up
  float agentMaxSlope = 45.0f; // degrees
  float cellSize = 0.2f;       // metres across one grid cell
  float cellHeight = 0.1f;     // metres up one grid cell
};

enum class NavMeshPathStatus { PATH_COMPLETE = 0, PATH_PARTIAL = 1, PATH_INVALID = 2 };

// A path's corners from the start to the end (both included).
struct NavMeshPath {
  std::vector<glm::vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PATH_INVALID;
  // The walking length along the corners.
  float Length() const;
};

struct NavMeshHit {
  glm::vec3 position{0.0f};
  float distance = 0.0f;
  bool hit = false;
};

class NavMeshData {
 public:
  // Takes over a Detour mesh made by the bake.
  NavMeshData(dtNavMesh* mesh, const NavBakeSettings& settings, const glm::vec3& boundsMin,
              const glm::vec3& boundsMax);
  ~NavMeshData();
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;

  // The nearest point of the surface within maxDistance of p; false when there is none.
  bool SamplePosition(const glm::vec3& p, float maxDistance, NavMeshHit& hit) const;
  // The path from one point to another. PATH_PARTIAL: the end cannot be reached, and the
  // path leads to the reachable point nearest to it. False (PATH_INVALID) when the start is
  // not on the surface.
  bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) const;
  // The nearest polygon to p inside a box of these half sizes: its reference (0 when none)
  // and the nearest point on it.
  std::uint32_t FindNearest(const glm::vec3& p, const glm::vec3& halfExtents, glm::vec3& nearest) const;

  const NavBakeSettings& settings() const { return settings_; }
  int polygonCount() const;
  const glm::vec3& boundsMin() const { return boundsMin_; }
  const glm::vec3& boundsMax() const { return boundsMax_; }
  dtNavMesh* detour() const { return mesh_; }
  dtNavMeshQuery* query() const { return query_; }
  const dtQueryFilter& filter() const { return *filter_; }

 private:
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  std::unique_ptr<dtQueryFilter> filter_;
  NavBakeSettings settings_;
  glm::vec3 boundsMin_, boundsMax_;
};

// What a bake works from: walkable triangles in world space, and obstacles that carve
// holes in what those triangles make walkable.
struct NavBakeInput {
  std::vector<glm::vec3> vertices;
  std::vector<int> triangles;  // three vertex indices each
  struct Obstacle {
    std::vector<glm::vec2> footprint;  // (x, z) points; their convex hull is carved
    float minY = 0.0f;
    float maxY = 0.0f;
  };
  std::vector<Obstacle> obstacles;
  // Adds a triangle, its vertices given in world space.
  void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
};

// Bakes a surface; null (and a warning naming `what`) when there is nothing to walk on.
std::shared_ptr<NavMeshData> BakeNavMesh(const NavBakeInput& input, const NavBakeSettings& settings,
                                         const std::string& what);

}  // namespace ib
