#pragma once
// The services node: made once when the application starts and kept through every scene load.
// It carries the ad placement rules and the settings asset, and at start-up loads the game
// scene in the background while the start-up scene shows the loading bar, forcing a direct
// load when the background load has not started after maxEmergencyTime seconds.
//
// From its creation it also fetches the remote configuration: an attempt every 5 seconds of
// real time until values are in, each giving the service the stored remote settings as
// defaults, fetching, and copying the values that came into the game database's remote
// settings; then onRemoteConfigFetched tells the ad rules. An attempt that fetches nothing (no
// address, no network, a bad answer) leaves the stored values as they are and still raises the
// event, so the game runs on what it stored last time (or shipped with).

#include <memory>
#include <string>

#include "persistence/CustomSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/SceneManager.h"
#include "platform/net/RemoteConfig.h"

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
  // Seconds of real time between remote-configuration attempts, and the age under which
  // fetched values are fresh enough not to be fetched again.
  static constexpr float kRetrySeconds = 5.0f;
  static constexpr double kCacheExpirationSeconds = 5.0;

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

  // The remote-configuration attempts, every kRetrySeconds until the values are in.
  Task LoadRemoteSettings();
  // Asks the service to fetch; its answer continues in OverrideWithRemoteInfo.
  void FetchData();
  void OverrideWithRemoteInfo(std::shared_ptr<RemoteConfig::FetchTask> fetchTask);
  // Waits for the fetch, then copies what came into the database and raises the event.
  Task WaitForFetch(std::shared_ptr<RemoteConfig::FetchTask> fetchTask);
  // Stores the service's value of remoteName as the remote setting name, when the service has
  // it and it has the form that setting needs.
  void GetAndSetConfig(const std::string& name, const std::string& remoteName);
  // The engine's remote-configuration service, its address from the settings when the command
  // line gave none.
  RemoteConfig* remoteConfig();

 private:
  Task LoadingSequence();
  static void ShowCrossPromoInterstitial();
  static inline Ref<ServicesManager> singleton_;
};

}  // namespace ib
