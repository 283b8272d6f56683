/*
 * Keeps two flat meshes, a card and its shadow, lined up with a widget's rectangle on the screen.
 * Each LateUpdate makes sure both nodes exist, reads the widget's rectangle, scale and colour, and
 * passes them to Place, which positions each flat and rebuilds its mesh when needed. builtSize_ is
 * shared by both meshes and decides whether a rebuild is due, so it may change only after both
 * have been placed.
 */
#include "creation/DrawCardBackdrop.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(DrawCardBackdrop);

namespace {

// A flat rounded rectangle of the given half size facing -Z (toward the camera), centred on
// the origin.
void BuildRoundedRect(Mesh& mesh, glm::vec2 half, float radius) {
  constexpr int kCornerSteps = 8;
  // Keeps the corner centres from crossing over: a half size of 100 by 40 with a radius of 56 is
  // built with a radius of 40.
  radius = std::max(0.0f, std::min(radius, std::min(half.x, half.y)));
  mesh.vertices.clear();
  mesh.indices.clear();
  Vertex centre;
  centre.position = glm::vec3(0.0f);
  centre.normal = glm::vec3(0.0f, 0.0f, -1.0f);
  mesh.vertices.push_back(centre);
  const glm::vec2 corners[4] = {{half.x - radius, half.y - radius},
                                {half.x - radius, -half.y + radius},
                                {-half.x + radius, -half.y + radius},
                                {-half.x + radius, half.y - radius}};
  // Clockwise in x-y (seen from the camera): top right, bottom right, bottom left, top left.
  for (int c = 0; c < 4; ++c) {
    // Each corner sweeps a quarter turn clockwise, the top right from 90 degrees down to 0, the
    // bottom right from 0 to -90, and so on round.
    const float start = 1.5707963f - static_cast<float>(c) * 1.5707963f;
    for (int s = 0; s <= kCornerSteps; ++s) {
      const float a = start - 1.5707963f * static_cast<float>(s) / kCornerSteps;
      Vertex v;
      v.position = glm::vec3(corners[c] + radius * glm::vec2(std::cos(a), std::sin(a)), 0.0f);
      v.normal = glm::vec3(0.0f, 0.0f, -1.0f);
      mesh.vertices.push_back(v);
    }
  }
  // Four corners of nine points make a ring of 36 around vertex 0. The modulo closes the fan: for
  // i = 35 the triangle is 0, 36, 1.
  const auto ring = static_cast<std::uint32_t>(mesh.vertices.size() - 1);
  for (std::uint32_t i = 0; i < ring; ++i) {
    mesh.indices.push_back(0);
    mesh.indices.push_back(1 + i);
    mesh.indices.push_back(1 + (i + 1) % ring);
  }
  mesh.RecalculateBounds();
  mesh.MarkChanged();
}

Node* MakeFlat(Engine* e, const char* name, int order) {
  if (!e) return nullptr;
  Node* n = e->CreateNode(name);
  n->AddComponent<MeshFilter>();
  auto* r = n->AddComponent<MeshRenderer>();
  Material m("DrawCard", ShaderKind::UNLIT, glm::vec4(1.0f));
  m.doubleSided = true;
  r->SetMaterial(m);
  r->sortingOrder = order;
  return n;
}

}  // namespace

DrawCardBackdrop::DrawCardBackdrop() = default;
DrawCardBackdrop::~DrawCardBackdrop() = default;

void DrawCardBackdrop::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("camera", camera);
  v.Field("distance", distance);
  v.Field("cornerRadius", cornerRadius);
  v.Field("shadowOffset", shadowOffset);
  v.Field("shadowColor", shadowColor);
}

void DrawCardBackdrop::EnsureNodes() {
  if (!card_) {
    card_ = MakeFlat(engine(), "Draw Card", 0);
    cardMesh_ = std::make_shared<Mesh>("DrawCard");
    if (card_) card_->GetComponent<MeshFilter>()->SetMesh(cardMesh_);
    // No real size is negative, so this forces Place to build the new, empty mesh.
    builtSize_ = glm::vec2(-1.0f);
  }
  if (!shadow_) {
    shadow_ = MakeFlat(engine(), "Draw Card Shadow", -1);
    shadowMesh_ = std::make_shared<Mesh>("DrawCardShadow");
    if (shadow_) shadow_->GetComponent<MeshFilter>()->SetMesh(shadowMesh_);
    builtSize_ = glm::vec2(-1.0f);
  }
}

void DrawCardBackdrop::OnEnable() {
  EnsureNodes();
  if (card_) card_->SetActive(true);
  if (shadow_) shadow_->SetActive(true);
}

void DrawCardBackdrop::OnDisable() {
  if (card_) card_->SetActive(false);
  if (shadow_) shadow_->SetActive(false);
}

void DrawCardBackdrop::OnDestroy() {
  // Both flats are made through the engine rather than as children of this widget's node, so this
  // component has to switch them and destroy them itself.
  if (card_) Destroy(card_.get());
  if (shadow_) Destroy(shadow_.get());
}

void DrawCardBackdrop::Place(Node* n, const std::shared_ptr<Mesh>& mesh, glm::vec2 screenCenter,
                             glm::vec2 screenSize, float depth) {
  Camera* cam = camera ? camera.get() : Camera::Main();
  if (!n || !cam) return;
  const glm::vec3 c = cam->ScreenToWorldPoint(glm::vec3(screenCenter, depth));
  const glm::vec3 right = cam->ScreenToWorldPoint(glm::vec3(screenCenter + glm::vec2(1.0f, 0.0f), depth));
  // Measures one screen pixel at this depth by projecting two neighbouring points. If a pixel is
  // 0.002 units wide there, a mesh 500 pixels wide comes out 1.0 unit wide, and it covers the same
  // pixels at any depth.
  const float unitsPerPixel = glm::length(right - c);
  n->SetPosition(c);
  n->SetRotation(cam->node()->Rotation());
  n->SetLocalScale(glm::vec3(unitsPerPixel));
  // The mesh is built in pixels; the scale carries it to the world.
  if (mesh && (builtSize_ != screenSize || mesh->vertices.empty())) {
    BuildRoundedRect(*mesh, screenSize * 0.5f, cornerRadius);
  }
}

void DrawCardBackdrop::LateUpdate() {
  EnsureNodes();
  auto* rt = GetComponent<RectTransform>();
  auto* img = GetComponent<Image>();
  if (!rt) return;
  // The colour is read before the image's alpha is cleared. Only alpha is changed, so the next
  // frame still finds the right red, green and blue, and the card itself is painted with alpha 1.
  glm::vec4 color = img ? img->color : glm::vec4(1.0f);
  if (img) img->color.a = 0.0f;
  const UiRect r = rt->ScreenRect();
  const glm::vec2 scale = rt->ScreenScale();
  const float radiusScale = std::max(0.001f, 0.5f * (scale.x + scale.y));
  const float saved = cornerRadius;
  // Place reads the radius from the member, so the member holds the scaled value during the two
  // calls, 28 for a radius of 56 at scale 0.5. It is put back afterwards, or the scale would
  // multiply in again each frame.
  cornerRadius = saved * radiusScale;
  Place(shadow_.get(), shadowMesh_, r.center() + shadowOffset * radiusScale, r.size, distance + 0.02f);
  Place(card_.get(), cardMesh_, r.center(), r.size, distance);
  cornerRadius = saved;
  // Recorded after both calls: set between them, it would make the card look up to date and skip
  // its rebuild.
  builtSize_ = r.size;
  if (card_) {
    if (auto* mr = card_->GetComponent<MeshRenderer>()) mr->material()->SetColor(glm::vec4(glm::vec3(color), 1.0f));
  }
  if (shadow_) {
    if (auto* mr = shadow_->GetComponent<MeshRenderer>()) mr->material()->SetColor(shadowColor);
  }
}

}  // namespace ib
