/*
 * Turns the colliders under one node into bake input, bakes them, and hands the result to the
 * running NavSystem. Bake() calls Gather(), which gives each enabled, non-trigger collider a role
 * and reduces it to world-space triangles or to a carved footprint, using the geometry helpers in
 * the unnamed namespace. The baked data is shared between this component and the NavSystem, which
 * also gets `this` as the owner, so that OnDisable() can withdraw the surface with the same
 * pointer.
 */
#include "platform/nav/NavMeshSurface.h"

#include <algorithm>
#include <array>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/nav/NavMarkers.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace ib {

IB_REGISTER_COMPONENT(NavMeshSurface);

namespace {

enum class Role { NONE, WALKABLE, OBSTACLE };

// The eight corners of a box in the node's space, in world space; corner i has +x when bit
// 0 is set, +y for bit 1, +z for bit 2.
std::array<glm::vec3, 8> Corners(const Node* n, const glm::vec3& center, const glm::vec3& half) {
  std::array<glm::vec3, 8> c;
  for (int i = 0; i < 8; ++i) {
    glm::vec3 s(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    c[static_cast<std::size_t>(i)] = n->TransformPoint(center + half * s);
  }
  return c;
}

// Adds a triangle whose face (cross(b - a, c - a)) points along `out`.
void AddFacing(NavBakeInput& in, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& out) {
  if (glm::dot(glm::cross(b - a, c - a), out) < 0.0f) {
    // Swapping two vertices reverses the cross product, so the face turns to the side of `out`. A
    // triangle edge-on to `out` gives 0 and keeps its order.
    in.AddTriangle(a, c, b);
  } else {
    in.AddTriangle(a, b, c);
  }
}

void AddBox(NavBakeInput& in, const std::array<glm::vec3, 8>& c) {
  // Each row walks round the rim of one face, so its first, second and third corners and its
  // first, third and fourth make the two halves. Row 0 holds the corners without bit 0, the -x
  // face.
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  glm::vec3 mid(0.0f);
  for (const glm::vec3& p : c) mid += p * 0.125f;
  for (const auto& f : faces) {
    const glm::vec3 &a = c[f[0]], &b = c[f[1]], &d = c[f[2]], &e = c[f[3]];
    // Measured from the box's middle to the face's, this points outward even when a mirrored node
    // scale has reversed the winding.
    glm::vec3 out = (a + b + d + e) * 0.25f - mid;
    AddFacing(in, a, b, d, out);
    AddFacing(in, a, d, e, out);
  }
}

void AddObstacle(NavBakeInput& in, const std::vector<glm::vec3>& pts) {
  if (pts.empty()) return;
  NavBakeInput::Obstacle o;
  // The height range starts from a real point, which is why an empty list has to return first.
  o.minY = o.maxY = pts[0].y;
  for (const glm::vec3& p : pts) {
    o.footprint.emplace_back(p.x, p.z);
    o.minY = std::min(o.minY, p.y);
    o.maxY = std::max(o.maxY, p.y);
  }
  in.obstacles.push_back(std::move(o));
}

// A shape's box in its node's space: boxes exactly, spheres and capsules by their bounds.
bool ShapeBox(const Collider* c, glm::vec3& center, glm::vec3& half) {
  if (auto* b = dynamic_cast<const BoxCollider*>(c)) {
    center = b->center();
    half = glm::abs(b->size()) * 0.5f;
    return true;
  }
  if (auto* s = dynamic_cast<const SphereCollider*>(c)) {
    center = s->center();
    glm::vec3 sc = glm::abs(c->node()->LossyScale());
    float r = std::abs(s->radius()) * std::max({sc.x, sc.y, sc.z});
    // Corners() applies the node's scale again, so it is divided out here. Radius 0.5 under scale
    // (2, 1, 1) gives r = 1 and half = (0.5, 1, 1), which is 1 on each axis in world space. The
    // floor avoids dividing by a zero scale.
    half = glm::vec3(r) / glm::max(sc, glm::vec3(1e-6f));
    return true;
  }
  if (auto* k = dynamic_cast<const CapsuleCollider*>(c)) {
    center = k->center();
    half = glm::vec3(std::abs(k->radius()));
    // Direction 0, 1 or 2 picks x, y or z, clamped to stay inside the vector. A capsule is at
    // least as long as its sphere: height 1 with radius 0.8 gives 0.8, not 0.5.
    half[std::clamp(k->direction(), 0, 2)] = std::max(std::abs(k->height()) * 0.5f, std::abs(k->radius()));
    return true;
  }
  return false;
}

}  // namespace

void NavMeshSurface::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("agentRadius", agentRadius);
  v.Field("agentHeight", agentHeight);
  v.Field("agentMaxClimb", agentMaxClimb);
  v.Field("agentMaxSlope", agentMaxSlope);
  v.Field("cellSize", cellSize);
  v.Field("cellHeight", cellHeight);
  v.Field("obstacleLayers", obstacleLayers);
  v.Field("bakeOnEnable", bakeOnEnable);
}

void NavMeshSurface::OnEnable() {
  if (bakeOnEnable) Bake();
}

void NavMeshSurface::OnDisable() {
  if (NavSystem* s = NavSystem::Current()) s->ClearNavMesh(this);
}

NavBakeSettings NavMeshSurface::BakeSettings() const {
  NavBakeSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = agentMaxClimb;
  s.agentMaxSlope = agentMaxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  return s;
}

NavBakeInput NavMeshSurface::Gather() const {
  NavBakeInput in;
  Node* root = node();
  if (!root) return in;
  for (Collider* c : root->GetComponentsInChildren<Collider>(false)) {
    if (!c->enabled() || c->isTrigger()) continue;
    Role role = Role::NONE;
    // The nearest enabled marker at or above the collider decides, and on one node an obstacle
    // beats a walkable. A walkable platform inside an obstacle group therefore stays walkable.
    for (Node* n = c->node(); n; n = n->Parent()) {
      auto* obstacle = n->GetComponent<NavObstacle>();
      auto* walkable = n->GetComponent<NavWalkable>();
      if (obstacle && obstacle->enabled()) {
        role = Role::OBSTACLE;
        break;
      }
      if (walkable && walkable->enabled()) {
        role = Role::WALKABLE;
        break;
      }
      // Checked after the markers, so one on the root covers everything below it, while those
      // above the root have no say.
      if (n == root) break;
    }
    // The layer mask overrides the markers, NavWalkable included: obstacleLayers = 8 makes each
    // shape on layer 3 an obstacle.
    if ((static_cast<unsigned>(obstacleLayers) >> c->node()->layer()) & 1u) role = Role::OBSTACLE;
    if (role == Role::NONE) continue;
    const Node* n = c->node();
    if (auto* mesh = dynamic_cast<const MeshCollider*>(c)) {
      std::vector<glm::vec3> world;
      world.reserve(mesh->vertices().size());
      for (const glm::vec3& v : mesh->vertices()) world.push_back(n->TransformPoint(v));
      if (role == Role::OBSTACLE) {
        // The whole mesh becomes one footprint, so an L-shaped wall also blocks its inner corner.
        AddObstacle(in, world);
        continue;
      }
      const auto& idx = mesh->indices();
      // Without indices the vertices are taken three at a time and a remainder is dropped: 10
      // vertices give 3 triangles.
      std::size_t count = idx.empty() ? world.size() / 3 : idx.size() / 3;
      for (std::size_t t = 0; t < count; ++t) {
        std::size_t i0 = idx.empty() ? 3 * t : idx[3 * t], i1 = idx.empty() ? 3 * t + 1 : idx[3 * t + 1],
                    i2 = idx.empty() ? 3 * t + 2 : idx[3 * t + 2];
        if (i0 >= world.size() || i1 >= world.size() || i2 >= world.size()) continue;
        // Either side of a mesh triangle may be its top: mesh windings vary with their makers.
        AddFacing(in, world[i0], world[i1], world[i2], glm::vec3(0, 1, 0));
      }
      continue;
    }
    glm::vec3 center, half;
    if (!ShapeBox(c, center, half)) continue;
    auto corners = Corners(n, center, half);
    if (role == Role::OBSTACLE) {
      AddObstacle(in, std::vector<glm::vec3>(corners.begin(), corners.end()));
    } else {
      AddBox(in, corners);
    }
  }
  return in;
}

bool NavMeshSurface::Bake() {
  if (!node()) return false;
  auto data = BakeNavMesh(Gather(), BakeSettings(), node()->Path());
  // Returning before data_ is touched keeps the previous surface in use when a bake fails.
  if (!data) return false;
  data_ = std::move(data);
  if (NavSystem* s = NavSystem::Current()) s->SetNavMesh(data_, this);
  return true;
}

}  // namespace ib
