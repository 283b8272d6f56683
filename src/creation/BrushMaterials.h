#pragma once
// The brush materials the scene declares (one per palette colour, plus the default ink),
// added to the material library when the scene wakes up.

#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

namespace ib {

class BrushMaterials : public Component {
  IB_COMPONENT(BrushMaterials)
 public:
  std::vector<Material> materials;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
};

}  // namespace ib
