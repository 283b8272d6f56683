/*
 * Registers a copy of each listed material in Awake, so the library holds its own objects and not
 * the list's entries.
 */
#include "creation/BrushMaterials.h"

#include <memory>

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(BrushMaterials);

void BrushMaterials::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("materials", materials);
}

void BrushMaterials::Awake() {
  for (const Material& m : materials) MaterialLibrary::Register(std::make_shared<Material>(m));
}

}  // namespace ib
