#pragma once
// The white card the player draws on. The screen's widgets are drawn over the 3D scene, but
// the strokes and tubes are 3D things in front of the camera, so the card cannot be a widget:
// this component, on the draw panel widget, shows a rounded card (with a soft shadow) in 3D
// just behind the drawing, covering the widget's rectangle on the screen, in the widget's
// image colour. The widget's own image is kept invisible (it still catches the finger).

#include <memory>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class Camera;
class Mesh;

class DrawCardBackdrop : public Component {
  IB_COMPONENT(DrawCardBackdrop)
 public:
  DrawCardBackdrop();
  ~DrawCardBackdrop() override;

  Ref<Camera> camera;       // empty: the live main camera
  float distance = 2.6f;    // in front of the camera (the strokes lie at 2.2)
  float cornerRadius = 56;  // screen pixels at the reference resolution's scale
  glm::vec2 shadowOffset{0.0f, 16.0f};
  glm::vec4 shadowColor{0.12f, 0.08f, 0.25f, 0.22f};

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

 private:
  void EnsureNodes();
  void Place(Node* n, const std::shared_ptr<Mesh>& mesh, glm::vec2 screenCenter, glm::vec2 screenSize, float depth);
  Ref<Node> card_;
  Ref<Node> shadow_;
  std::shared_ptr<Mesh> cardMesh_;
  std::shared_ptr<Mesh> shadowMesh_;
  glm::vec2 builtSize_{-1.0f};
};

}  // namespace ib
