#pragma once
// A pick-up in the level: the hero walking into it throws the new weapon from then on.

#include "platform/core/Component.h"

namespace ib {

class WeaponCollect : public Component {
  IB_COMPONENT(WeaponCollect)
 public:
  // The throwable the hero takes.
  TemplateRef weaponType;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace ib
