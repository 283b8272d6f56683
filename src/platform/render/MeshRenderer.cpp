/*
 * Connects a node's mesh to the draw list. MeshFilter looks up its named primitive on first
 * request and keeps the result; MeshRenderer asks the filter on the same node for its mesh and
 * pairs it with the material and world matrix.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/Primitives.h"
#include "platform/render/TubeMesh.h"

namespace ib {

IB_REGISTER_COMPONENT(MeshFilter);
IB_REGISTER_COMPONENT(MeshRenderer);

void MeshFilter::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("mesh", meshName);
}

void MeshFilter::OnCloned(const Component& source) {
  auto& s = static_cast<const MeshFilter&>(source);
  // The clone shares the source's mesh, and copying the resolved name with it avoids a second
  // lookup.
  mesh_ = s.mesh_;
  resolvedName_ = s.resolvedName_;
}

std::shared_ptr<Mesh> MeshFilter::mesh() const {
  if (!meshName.empty() && meshName != resolvedName_) {
    // Stored before the lookup, so an unknown name warns once, not on each call. The earlier mesh
    // then stays in place.
    resolvedName_ = meshName;
    auto m = Primitives::ByName(meshName);
    if (m) {
      mesh_ = m;
    } else {
      Log::Warning("Unknown mesh " + meshName + " on " + (node() ? node()->name() : std::string("?")));
    }
  }
  return mesh_;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> m) {
  mesh_ = std::move(m);
  // With the name left in place, the next mesh() call could replace this mesh with the primitive.
  meshName.clear();
  resolvedName_.clear();
}

void MeshRenderer::Fields(FieldVisitor& v) { Renderer::Fields(v); }

BoundingBox MeshRenderer::localBounds() const {
  if (!node()) return {};
  // The tube is refreshed first so the bounds read below match its current shape.
  if (auto* tube = node()->GetComponent<TubeMesh>()) tube->Refresh();
  auto* f = node()->GetComponent<MeshFilter>();
  auto m = f ? f->mesh() : nullptr;
  return m ? m->bounds() : BoundingBox();
}

void MeshRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
  auto* f = node()->GetComponent<MeshFilter>();
  auto m = f ? f->mesh() : nullptr;
  if (!m || m->indices.empty()) return;
  DrawItem d;
  d.mesh = m.get();
  d.material = sharedMaterial();
  d.model = node()->WorldMatrix();
  glm::vec3 c = glm::vec3(d.model * glm::vec4(m->bounds().center, 1.0f));
  d.depth = glm::dot(c - view.position, view.forward);
  d.order = sortingOrder;
  d.twoSided = d.material->doubleSided;
  out.push_back(d);
}

}  // namespace ib
