/*
 * Puts a copy of the level's ground box at this node when it starts, or nothing when the manager,
 * engine or template is absent.
 */
#include "combat/GroundBoxPlaceholder.h"

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {

IB_REGISTER_COMPONENT(GroundBoxPlaceholder);

void GroundBoxPlaceholder::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("positionOffset", positionOffset);
}

void GroundBoxPlaceholder::Start() {
  GameManager* gm = GameManager::get();
  Engine* e = engine();
  if (!gm || !e || gm->groundBoxTemplate.empty()) return;
  // The offset is a local position, so it follows the placeholder's own rotation and scale.
  if (Node* box = e->Templates().Instantiate(gm->groundBoxTemplate, node())) box->SetLocalPosition(positionOffset);
}

}  // namespace ib
