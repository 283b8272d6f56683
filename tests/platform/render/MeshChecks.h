#pragma once
// Checks on meshes shared by the tube and primitive tests.

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include <glm/glm.hpp>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"

namespace ib::test {

// Welds vertices by position and checks that every edge is used by exactly two triangles,
// once in each direction: a closed surface with consistent winding. Returns "" when it holds,
// otherwise what is wrong.
inline std::string ClosedSurfaceProblem(const Mesh& m) {
  std::map<std::tuple<long, long, long>, int> ids;
  std::vector<int> weld(m.vertices.size());
  for (std::size_t i = 0; i < m.vertices.size(); ++i) {
    const glm::vec3& p = m.vertices[i].position;
    auto key = std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    auto it = ids.emplace(key, static_cast<int>(ids.size())).first;
    weld[i] = it->second;
  }
  std::map<std::pair<int, int>, int> directed;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    int a = weld[m.indices[t]], b = weld[m.indices[t + 1]], c = weld[m.indices[t + 2]];
    if (a == b || b == c || a == c) return "a triangle with two corners on one point";
    ++directed[{a, b}];
    ++directed[{b, c}];
    ++directed[{c, a}];
  }
  for (auto& [edge, count] : directed) {
    if (count != 1) return "an edge used twice the same way";
    auto back = directed.find({edge.second, edge.first});
    if (back == directed.end()) return "an open edge";
  }
  return "";
}

// How many triangles wind against their vertex normals (should be none).
inline int InwardTriangles(const Mesh& m) {
  int bad = 0;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vertex& a = m.vertices[m.indices[t]];
    const Vertex& b = m.vertices[m.indices[t + 1]];
    const Vertex& c = m.vertices[m.indices[t + 2]];
    glm::vec3 g = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::dot(g, a.normal + b.normal + c.normal) <= 0.0f) ++bad;
  }
  return bad;
}

// How many lines of this level the log captured in this test.
inline int CapturedCount(LogLevel level) {
  int n = 0;
  for (auto& l : Log::Captured()) n += l.level == level ? 1 : 0;
  return n;
}

}  // namespace ib::test
