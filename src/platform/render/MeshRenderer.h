#pragma once
// MeshFilter holds the mesh of a node (a primitive by name, or a mesh made in code);
// MeshRenderer draws it with its material, with an outline when the material asks for one.

#include <memory>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace ib {

class MeshFilter : public Component {
  IB_COMPONENT(MeshFilter)
 public:
  // A primitive's name ("Sphere", "Cube", "Capsule", "Cylinder", "Quad", "Plane"), or empty
  // for a mesh set in code.
  std::string meshName;

  void Fields(FieldVisitor& v) override;
  void OnCloned(const Component& source) override;

  // The mesh shown (shared with other filters that show the same one).
  std::shared_ptr<Mesh> mesh() const;
  Mesh* sharedMesh() const { return mesh().get(); }
  void SetMesh(std::shared_ptr<Mesh> m);

 private:
  mutable std::shared_ptr<Mesh> mesh_;
  mutable std::string resolvedName_;
};

class MeshRenderer : public Renderer {
  IB_COMPONENT(MeshRenderer)
 public:
  void Fields(FieldVisitor& v) override;
  BoundingBox localBounds() const override;
  void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;
};

}  // namespace ib
