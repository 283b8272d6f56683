/*
 * Points pooled markers at the enemies that are off screen. Every update collects the unseen
 * enemies, sorts them by distance to the hero, hides the whole pool and shows one marker for each
 * of the nearest. The position is worked out first, because the angle is measured from the clamped
 * marker position and not from the enemy's own point. The registry and the hero are looked up
 * again whenever their references are empty.
 */
#include "combat/EnemyRadarController.h"

#include <algorithm>
#include <cmath>

#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(EnemyRadarController);

void EnemyRadarController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("enemyMarkerTemplate", enemyMarkerTemplate);
  v.Field("poolSize", poolSize);
  v.Field("markerPool", markerPool);
  v.Field("defender", defender);
}

void EnemyRadarController::Awake() {
  enemies_ = EnemyController::get();
  Engine* e = engine();
  if (!e || enemyMarkerTemplate.empty()) return;
  for (int i = 0; i < poolSize; ++i) {
    Node* marker = e->Templates().Instantiate(enemyMarkerTemplate, node());
    if (!marker) return;  // an unknown template: reported once by the library
    marker->SetActive(false);
    // A marker template without a RectTransform leaves an empty entry, which the later loops skip.
    markerPool.emplace_back(marker->GetComponent<RectTransform>());
  }
}

void EnemyRadarController::HideAll() {
  for (Ref<RectTransform>& marker : markerPool) {
    if (marker) marker->node()->SetActive(false);
  }
}

glm::vec2 EnemyRadarController::MarkerPosition(glm::vec3 viewport, glm::vec2 screen) {
  // Behind the camera the projection comes out mirrored: the enemy is on the other side.
  if (viewport.z < 0.0f) viewport = glm::vec3(1.0f - viewport.x, 1.0f - viewport.y, viewport.z);
  // On a 1000 by 2000 screen, viewport (1.4, 0.5) is held to (0.95, 0.5) and lands at (950, 1000).
  // A point behind the camera at (0.2, 0.3) is first flipped to (0.8, 0.7).
  const float x = std::clamp(viewport.x, 0.05f, 0.95f);
  // y runs down, so the 0.85 limit keeps the lowest 15 percent of the screen free.
  const float y = std::clamp(viewport.y, 0.05f, 0.85f);
  return {x * screen.x, y * screen.y};
}

// On a 1000 by 2000 screen a marker at (950, 1000) is (450, 0) from the centre, which gives 90
// degrees, pointing right.
float EnemyRadarController::MarkerAngle(glm::vec2 position, glm::vec2 screen) {
  const glm::vec2 centre(screen.x * 0.5f, std::floor(screen.y * 0.5f));
  const glm::vec2 d = position - centre;
  // Screen y runs down, and a positive turn is clockwise: up (0, -1) turned by a lands on
  // (sin a, -cos a).
  return glm::degrees(std::atan2(d.x, -d.y));
}

void EnemyRadarController::Update() {
  if (!enemies_) enemies_ = EnemyController::get();
  const std::vector<Ref<Stickman>> living = enemies_ ? enemies_->LivingEnemies() : std::vector<Ref<Stickman>>{};
  if (living.empty()) {
    HideAll();
    return;
  }
  // A newly found hero is used from the next update on.
  if (!defender) {
    CharacterManager* characters = CharacterManager::get();
    defender = characters ? characters->currentGroundDefender : Ref<StickmanDefender>();
    return;
  }
  Camera* cam = Camera::Main();
  if (!cam) return;
  const glm::vec3 hero = defender->node()->Position();
  // Raw pointers are enough here, as they are used within this one update.
  std::vector<Stickman*> unseen;
  for (const Ref<Stickman>& enemy : living) {
    if (enemy && StickmanDefender::IsOutOfScreen(enemy->node()->Position())) unseen.push_back(enemy.get());
  }
  std::sort(unseen.begin(), unseen.end(), [&hero](const Stickman* a, const Stickman* b) {
    return glm::distance(a->node()->Position(), hero) < glm::distance(b->node()->Position(), hero);
  });
  // Hiding everything first clears markers left from the last frame when fewer enemies are unseen
  // now.
  HideAll();
  RectTransform* area = node()->GetComponent<RectTransform>();
  // The markers are placed in the units of this node's own rectangle; camera pixels stand in when
  // it has none.
  const glm::vec2 screen = area ? area->size() : glm::vec2(cam->pixelWidth(), cam->pixelHeight());
  // With seven unseen enemies and five markers, the two farthest get none.
  for (std::size_t j = 0; j < unseen.size() && j < markerPool.size(); ++j) {
    RectTransform* marker = markerPool[j].get();
    if (!marker) continue;
    marker->node()->SetActive(true);
    const glm::vec2 at = MarkerPosition(cam->WorldToViewportPoint(unseen[j]->node()->Position()), screen);
    marker->SetAnchoredPosition(at);
    marker->node()->SetEulerAngles({0.0f, 0.0f, MarkerAngle(at, screen)});
  }
}

}  // namespace ib
