#pragma once
// Dresses a piece of scenery in one of the materials of its level's environment: the layout
// slot picks the environment (slots cycle through the list), then a material is drawn at random.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ib {

struct EnvironmentMaterials {
  // Material names from the material library.
  std::vector<std::string> posibleMaterials;
  void Fields(FieldVisitor& v) { v.Field("posibleMaterials", posibleMaterials); }
};

class MaterialPlaceholder : public Component {
  IB_COMPONENT(MaterialPlaceholder)
 public:
  std::vector<EnvironmentMaterials> environments;

  void Fields(FieldVisitor& v) override;
  // Started once the layout is in place, so the layout slot is known.
  void Start() override;
};

}  // namespace ib
