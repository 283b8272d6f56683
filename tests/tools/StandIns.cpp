/*
 * Four components that carry only named fields, and the function that puts them into the
 * ComponentRegistry. A visitor reaches their data through Fields, which passes on the base class's
 * fields first and then its own. The registry is asked at the moment of the call, so a class that
 * should win over one of these must be registered before RegisterLevelStandIns runs.
 */
#include "StandIns.h"

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib::test {
namespace {

// An element of a spawn point's list rather than a Component, so its Fields overrides nothing. The
// count stays 1 unless a visitor changes it.
struct StandInRow {
  TemplateRef enemyType;
  int enemyCount = 1;
  void Fields(FieldVisitor& v) {
    v.Field("enemyType", enemyType);
    v.Field("enemyCount", enemyCount);
  }
};

class StandInSpawnPoint : public Component {
 public:
  static constexpr const char* kTypeName = "EnemySpawnPoint";
  const char* TypeName() const override { return kTypeName; }
  std::vector<StandInRow> enemyGroups;
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("enemyGroups", enemyGroups);
  }
};

class StandInSpawnTrigger : public Component {
 public:
  static constexpr const char* kTypeName = "EnemySpawnTrigger";
  const char* TypeName() const override { return kTypeName; }
  Ref<StandInSpawnPoint> spawner;
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("spawner", spawner);
  }
};

class StandInDefenderZone : public Component {
 public:
  static constexpr const char* kTypeName = "OnDefenderEnterTrigger";
  const char* TypeName() const override { return kTypeName; }
  bool isFinishLine = false;
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("isFinishLine", isFinishLine);
  }
};

class StandInEnemy : public Component {
 public:
  static constexpr const char* kTypeName = "StickmanEnemy";
  const char* TypeName() const override { return kTypeName; }
  bool triggersWinLevelAfterDeath = false;
  void Fields(FieldVisitor& v) override {
    Component::Fields(v);
    v.Field("triggersWinLevelAfterDeath", triggersWinLevelAfterDeath);
  }
};

template <class T>
void RegisterIfMissing() {
  // Also makes a repeated call do nothing, since the first one has left the name in the registry.
  if (!ComponentRegistry::Has(T::kTypeName)) {
    ComponentRegistry::Register(T::kTypeName, [] { return std::make_unique<T>(); });
  }
}

}  // namespace

void RegisterLevelStandIns() {
  RegisterIfMissing<StandInSpawnPoint>();
  RegisterIfMissing<StandInSpawnTrigger>();
  RegisterIfMissing<StandInDefenderZone>();
  RegisterIfMissing<StandInEnemy>();
}

}  // namespace ib::test
