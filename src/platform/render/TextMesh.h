#pragma once
// Text in the world (damage numbers, labels): laid out in the node's XY plane, readable from
// a camera looking along the node's +Z, with an optional outline.

#include <glm/glm.hpp>
#include <string>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiDrawList.h"

namespace ib {

// Where the node's origin sits on the text (the same order as TextAlign).
enum class TextAnchor {
  UPPER_LEFT,
  UPPER_CENTER,
  UPPER_RIGHT,
  MIDDLE_LEFT,
  MIDDLE_CENTER,
  MIDDLE_RIGHT,
  LOWER_LEFT,
  LOWER_CENTER,
  LOWER_RIGHT
};
IB_ENUM_NAMES(TextAnchor, {0, "UPPER_LEFT"}, {1, "UPPER_CENTER"}, {2, "UPPER_RIGHT"}, {3, "MIDDLE_LEFT"},
              {4, "MIDDLE_CENTER"}, {5, "MIDDLE_RIGHT"}, {6, "LOWER_LEFT"}, {7, "LOWER_CENTER"},
              {8, "LOWER_RIGHT"});

class TextMesh : public Renderer {
  IB_COMPONENT(TextMesh)
 public:
  TextMesh();
  std::string text;
  float characterSize = 0.5f;  // the height of a line in world units
  TextAnchor anchor = TextAnchor::MIDDLE_CENTER;
  glm::vec4 textColor{1.0f};
  bool bold = true;
  float outlineWidth = 0.0f;  // a fraction of the line height (0.06 reads well)
  glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float wrapWidth = 0.0f;  // world units (0: lines break only at "\n")

  void Fields(FieldVisitor& v) override;
  BoundingBox localBounds() const override;
  void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;
  // The text's mesh (rebuilt when the text or its look changed).
  const Mesh& mesh();

 private:
  void Rebuild();
  Mesh mesh_{"Text"};
  std::string builtText_;
  float builtSize_ = -1.0f, builtWrap_ = -1.0f;
  TextAnchor builtAnchor_ = TextAnchor::MIDDLE_CENTER;
  bool builtBold_ = false;
  glm::vec4 builtColor_{-1.0f};
};

}  // namespace ib
