#pragma once
// Arrows at the screen edge pointing at enemies out of sight, the nearest (to the hero) five
// first. It lives on a full-screen UI node; its markers are made once, hidden, and reused.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class EnemyController;
class RectTransform;
class StickmanDefender;

class EnemyRadarController : public Component {
  IB_COMPONENT(EnemyRadarController)
 public:
  TemplateRef enemyMarkerTemplate;
  int poolSize = 5;
  std::vector<Ref<RectTransform>> markerPool;
  Ref<StickmanDefender> defender;

  void Fields(FieldVisitor& v) override;
  // Makes the pool of hidden markers.
  void Awake() override;
  void Update() override;

  // Where a marker goes for an enemy at this viewport point (0..1, top left), on a screen of
  // this size: held off the edges (and off the bottom, where the joystick is).
  static glm::vec2 MarkerPosition(glm::vec3 viewport, glm::vec2 screen);
  // The marker's turn (degrees, clockwise) so that its up points from the screen centre there.
  static float MarkerAngle(glm::vec2 position, glm::vec2 screen);

 private:
  void HideAll();
  Ref<EnemyController> enemies_;
};

}  // namespace ib
