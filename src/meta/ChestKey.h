#pragma once
// A chest key lying in a level, floating and turning. The hero takes it by walking into it;
// keys count across levels and three open the chest room. A shown level gives its key once:
// a key taken in a lost attempt stays away when the same level is replayed.

#include "platform/core/Component.h"

namespace ib {

class ChestKey : public Component {
  IB_COMPONENT(ChestKey)
 public:
  TemplateRef spawnParticles;
  // The float and the turn of the key's model (its first child).
  float floatHeight = 0.15f;
  float floatPeriod = 1.6f;
  float turnPeriod = 2.4f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(Collider* other) override;

  bool taken() const { return taken_; }

 private:
  int ShownLevel() const;
  bool taken_ = false;
};

}  // namespace ib
