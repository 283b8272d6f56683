#pragma once
// The base of everything that draws (mesh renderers, polylines, trails, particles, text): it
// can be switched off, holds a shared material or its own copy, casts a shadow disc when
// flagged, and hands the scene renderer what to draw for a camera.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/BoundingBox.h"
#include "platform/render/Material.h"

namespace ib {

class Camera;
class Mesh;

// What a camera sees from, for renderers that face it.
struct CameraView {
  const Camera* camera = nullptr;
  glm::mat4 view{1.0f}, projection{1.0f}, viewProjection{1.0f};
  glm::vec3 position{0.0f}, forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
  bool orthographic = false;
  glm::vec2 pixelSize{1.0f};
};

// One mesh to draw with one material.
struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  float depth = 0.0f;  // distance along the view, for sorting
  int order = 0;       // the renderer's sorting order
  bool twoSided = false;
  bool transparent = false;  // drawn see-through even when the material is opaque
  int particleShape = -1;    // the sprite, for particle materials (-1: the material's)
  bool additive = false;     // adds light instead of covering
  float textOutline = 0.0f;  // glyph outline in distance units, for text materials
  glm::vec4 textOutlineColor{0, 0, 0, 1};
};

class Renderer : public Component {
 public:
  ~Renderer() override;
  void Fields(FieldVisitor& v) override;
  void OnCloned(const Component& source) override;
  void OnEnable() override;
  void OnDisable() override;

  // This renderer's own copy of its material (made on first use, so changing it changes only
  // this renderer).
  Material* material();
  // The material as shared with others (changing it changes every renderer that shares it).
  Material* sharedMaterial() const;
  std::shared_ptr<Material> sharedMaterialPtr() const;
  // Uses a shared material (no copy).
  void SetSharedMaterial(std::shared_ptr<Material> m);
  // Uses a copy of the material of its own.
  void SetMaterial(const Material& m);
  // True when the renderer holds a copy of its own.
  bool hasOwnMaterial() const { return ownMaterial_; }

  // The box around what it draws, in world space.
  virtual BoundingBox bounds() const;
  // The box around what it draws, in its node's space.
  virtual BoundingBox localBounds() const = 0;
  // Adds what it draws for this camera.
  virtual void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) = 0;

  // Every live renderer of the scene, in order of enabling.
  static const std::vector<Renderer*>& All();

  std::string materialName = "Default";  // a name in the material library
  glm::vec4 color{-1.0f};                // a colour of its own (alpha < 0: the material's)
  bool castShadow = false;               // a soft disc on the ground below it
  float shadowSize = 1.0f;               // disc size relative to its width
  int sortingOrder = 0;

 protected:
  void ResolveMaterial() const;
  mutable std::shared_ptr<Material> material_;
  mutable bool ownMaterial_ = false;
  mutable std::string resolvedName_;
  mutable bool resolved_ = false;
};

}  // namespace ib
