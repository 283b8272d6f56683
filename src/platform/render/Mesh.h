#pragma once
// A triangle mesh: vertex and index data kept on the CPU (colliders and tests read it) and
// copied to GPU buffers when it is drawn after a change. Triangles are wound clockwise seen
// from outside, with the world viewed left-handed (+X right, +Y up, +Z away from the viewer):
// for a triangle (a, b, c), cross(b - a, c - a) points out of the surface.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BoundingBox.h"

namespace ib {

struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
  glm::u8vec4 color{255, 255, 255, 255};
};

class Mesh {
 public:
  explicit Mesh(std::string name = "Mesh") : name_(std::move(name)) {}
  ~Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh&) = delete;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }

  // The data. Whoever changes it calls MarkChanged (and RecalculateBounds when it moved).
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;  // three per triangle

  // Marks the mesh as rebuilt often, so its GPU buffers are made for frequent updates.
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  // The data changed: copy it to the GPU before the next draw.
  void MarkChanged() {
    gpuStale_ = true;
    ++version_;
  }
  // Counts the changes (users that cache something derived from the mesh compare it).
  std::uint64_t version() const { return version_; }
  void Clear();
  std::size_t triangleCount() const { return indices.size() / 3; }

  const BoundingBox& bounds() const { return bounds_; }
  void SetBounds(const BoundingBox& b) { bounds_ = b; }
  // The box around every vertex.
  void RecalculateBounds();
  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Sets every vertex colour.
  void SetColor(const glm::vec4& c);

  // Draws the triangles with the bound program; uploads first when the data changed.
  void Draw() const;

 private:
  void Upload() const;
  void ReleaseGpu() const;
  std::string name_;
  bool dynamic_ = false;
  BoundingBox bounds_;
  std::uint64_t version_ = 0;
  mutable bool gpuStale_ = true;
  mutable unsigned gpuGeneration_ = 0;
  mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  mutable std::size_t vboCapacity_ = 0, iboCapacity_ = 0;
  mutable std::size_t gpuIndexCount_ = 0;
};

}  // namespace ib
