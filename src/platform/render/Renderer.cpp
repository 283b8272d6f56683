/*
 * Keeps the list of enabled renderers that drawing walks through, and works out lazily which
 * material each one uses. ResolveMaterial is the step behind each material getter: it looks
 * materialName up once and repeats the lookup only when that name changes. The setters store a
 * material together with the current name, so the next resolve leaves it in place. Enabling adds
 * to the list; disabling or destruction removes from it.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/Node.h"

namespace ib {
namespace {
std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> r;
  return r;
}
}  // namespace

// Erasing an absent pointer does nothing, so this is harmless after OnDisable and still prevents a
// dangling entry without it.
Renderer::~Renderer() { std::erase(Registry(), this); }

void Renderer::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("material", materialName);
  v.Field("color", color);
  v.Field("castShadow", castShadow);
  v.Field("shadowSize", shadowSize);
  v.Field("sortingOrder", sortingOrder);
}

void Renderer::OnCloned(const Component& source) {
  auto& s = static_cast<const Renderer&>(source);
  // A copy shares what the source shows, as an editor copy shares its material asset.
  material_ = s.material_;
  ownMaterial_ = false;
  resolved_ = s.resolved_;
  resolvedName_ = s.resolvedName_;
}

void Renderer::OnEnable() { Registry().push_back(this); }
void Renderer::OnDisable() { std::erase(Registry(), this); }

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

void Renderer::ResolveMaterial() const {
  if (resolved_ && material_ && resolvedName_ == materialName) return;
  resolved_ = true;
  resolvedName_ = materialName;
  material_ = MaterialLibrary::Get(materialName);
  ownMaterial_ = false;
  // The library's material is copied before tinting, so a colour of its own doesn't reach other
  // users of that material.
  if (color.a >= 0.0f) {
    material_ = std::make_shared<Material>(*material_);
    material_->SetColor(color);
    ownMaterial_ = true;
  }
}

Material* Renderer::material() {
  ResolveMaterial();
  if (!ownMaterial_) {
    material_ = std::make_shared<Material>(*material_);
    material_->name += " (Instance)";
    ownMaterial_ = true;
  }
  return material_.get();
}

Material* Renderer::sharedMaterial() const {
  ResolveMaterial();
  return material_.get();
}

std::shared_ptr<Material> Renderer::sharedMaterialPtr() const {
  ResolveMaterial();
  return material_;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (!m) return;
  material_ = std::move(m);
  ownMaterial_ = false;
  resolved_ = true;
  // Recording the name makes this material last until materialName changes; the next resolve then
  // replaces it.
  resolvedName_ = materialName;
}

void Renderer::SetMaterial(const Material& m) {
  material_ = std::make_shared<Material>(m);
  ownMaterial_ = true;
  resolved_ = true;
  resolvedName_ = materialName;
}

BoundingBox Renderer::bounds() const {
  if (!node()) return localBounds();
  return localBounds().Transformed(node()->WorldMatrix());
}

}  // namespace ib
