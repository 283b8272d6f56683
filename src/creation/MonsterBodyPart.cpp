/*
 * Reads a part's colour from one renderer but writes it to all of them, and leaves assignedColor
 * alone so that the colour the part was made in outlives a recolouring.
 */
#include "creation/MonsterBodyPart.h"

#include "creation/BodyMarker.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Renderer.h"
#include "platform/render/TubeMesh.h"

namespace ib {

IB_REGISTER_COMPONENT(MonsterBodyPart);

MonsterBodyPart::MonsterBodyPart() = default;
MonsterBodyPart::~MonsterBodyPart() = default;

void MonsterBodyPart::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("asignedMarker", asignedMarker);
  v.Field("assignedColor", assignedColor);
  v.Field("bodyPart", bodyPart);
  v.Field("isFirstPart", isFirstPart);
}

// Without a node, a renderer or a material the answer is assignedColor, so callers get a usable
// colour in each case.
glm::vec4 MonsterBodyPart::CurrentColor() const {
  if (!node()) return assignedColor;
  Renderer* r = node()->GetComponent<Renderer>();
  if (!r) r = node()->GetComponentInChildren<Renderer>(true);
  if (!r || !r->sharedMaterial()) return assignedColor;
  return r->sharedMaterial()->GetColor("_Color");
}

void MonsterBodyPart::SetColor(const glm::vec4& color) {
  if (!node()) return;
  for (Renderer* r : node()->GetComponentsInChildren<Renderer>(true)) {
    if (Material* m = r->material()) m->SetColor("_Color", color);
  }
}

// Null when the part's own node has no TubeMesh, so callers must test it, as the hero dump does.
TubeMesh* MonsterBodyPart::tube() const { return node() ? node()->GetComponent<TubeMesh>() : nullptr; }

}  // namespace ib
