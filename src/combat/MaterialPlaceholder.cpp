/*
 * Chooses a material name for the renderer on this node, once, from the list that matches the
 * level's layout slot. An empty list or an absent renderer leaves the node as it was.
 */
#include "combat/MaterialPlaceholder.h"

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/render/MeshRenderer.h"

namespace ib {

IB_REGISTER_COMPONENT(MaterialPlaceholder);

void MaterialPlaceholder::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("environments", environments);
}

void MaterialPlaceholder::Start() {
  if (environments.empty()) return;
  GameManager* gm = GameManager::get();
  const int slot = gm ? gm->currentLevelPrefabIndex : 0;
  const int count = static_cast<int>(environments.size());
  // The double remainder keeps the index in range even for a negative slot: with three
  // environments, slot 4 gives 1 and slot -1 gives 2.
  const std::vector<std::string>& materials = environments[static_cast<std::size_t>(((slot % count) + count) % count)].posibleMaterials;
  MeshRenderer* renderer = node()->GetComponent<MeshRenderer>();
  if (materials.empty() || !renderer) return;
  renderer->materialName = materials[static_cast<std::size_t>(Random::Range(0, static_cast<int>(materials.size())))];
}

}  // namespace ib
