#pragma once
// Camera-facing ribbons through points (polylines and trails), built in world space for one
// camera at a time, with mitred joints and optional round ends.

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace ib {

struct RibbonPoint {
  glm::vec3 position{0.0f};
  float width = 0.1f;
  glm::vec4 color{1.0f};
};

// Fills the mesh with a ribbon facing the camera; roundVertices > 0 rounds both ends (and
// draws a lone point as a dot).
void BuildRibbon(const std::vector<RibbonPoint>& points, const CameraView& view, int roundVertices, bool loop,
                 Mesh& out);

}  // namespace ib
