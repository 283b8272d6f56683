#pragma once
// The services node: made once when the application starts and kept through every scene load.
// It carries the ad placement rules and the settings asset, and at start-up loads the game
// scene in the background while the start-up scene shows the loading bar, forcing a direct
// load when the background load has not started after maxEmergencyTime seconds.
//
// The remote configuration (fetching remote values into the game database) belongs here too;
// its place is StartRemoteConfiguration, which does nothing yet.

#include <memory>

#include "persistence/CustomSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SceneManager.h"

namespace ib {

class MaxAdsManager;

class ServicesManager : public Component {
  IB_COMPONENT(ServicesManager)
 public:
  ServicesManager();
  ~ServicesManager() override;

  // The scene numbers the start-up loads between.
  static constexpr int kStartUpScene = 0;
  static constexpr int kGameScene = 1;
  // The template the services node is cloned from when the start-up scene has none.
  static constexpr const char* kTemplateName = "ServicesManager";

  // Finds the services node in the loaded scene, or clones it from its template, and keeps it
  // through scene loads. Run once, when the application starts.
  static void Initialize(Engine& engine);
  // The services component (none before Initialize or the start-up scene made one).
  static ServicesManager* get() { return singleton_.get(); }
  // The settings asset (sendAnalyticsEvents, disableVorlundSDK).
  static CustomSettings::GameSettings& GameSettings() { return CustomSettings::GameSettings::Get(); }
  // True once the remote values are in the game database; stays true for the run.
  static inline bool remoteInfoRetrieved = false;

  Ref<MaxAdsManager> adsManager;
  // Raised once the remote values are in the database.
  Event<> onRemoteConfigFetched;
  // The background load of the game scene.
  std::shared_ptr<AsyncOperation> loadingOp;
  // Seconds after which a load that has not started is forced.
  float maxEmergencyTime = 3.0f;
  // Seconds counted by the loading sequence.
  float currentTime = 0.0f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  Task LoadingSequence();
  void StartRemoteConfiguration();
  static void ShowCrossPromoInterstitial();
  static inline Ref<ServicesManager> singleton_;
};

}  // namespace ib
