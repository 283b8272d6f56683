/*
 * Brings up the one services node and runs two independent start-up sequences on it: the
 * remote-configuration attempts, begun in Awake, and the background load of the game scene, begun
 * in Start. Each remote attempt passes from LoadRemoteSettings through FetchData to WaitForFetch,
 * which copies the values into the database and raises the event. The shared flag
 * remoteInfoRetrieved ends the attempts and makes late answers drop out. The singleton pointer
 * decides which copy of the node may do any of this.
 */
#include "services/ServicesManager.h"

#include <algorithm>
#include <map>

#include "flow/GameAnalytics.h"
#include "flow/LoadingManager.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "persistence/DbManager.h"
#include "platform/ads/CrossPromo.h"
#include "platform/media/Haptics.h"
#include "services/MaxAdsManager.h"
#include "services/RemoteKeys.h"

namespace ib {

IB_REGISTER_COMPONENT(ServicesManager);

ServicesManager::ServicesManager() = default;
ServicesManager::~ServicesManager() = default;

void ServicesManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("maxEmergencyTime", maxEmergencyTime);
  v.Field("onRemoteConfigFetched", onRemoteConfigFetched);
}

// Tries three sources in turn: a node already in the scene, a clone of the template, and a bare
// node with default values. A template without the component is logged and also falls through to
// the bare node.
void ServicesManager::Initialize(Engine& engine) {
  ServicesManager* found = engine.FindObjectOfType<ServicesManager>(true);
  if (!found) {
    TemplateLibrary& templates = engine.Templates();
    Node* clone = templates.Has(kTemplateName) ? templates.Instantiate(kTemplateName) : nullptr;
    if (clone) {
      clone->SetName(kTemplateName);
      found = clone->GetComponent<ServicesManager>();
      if (!found) Log::Error("(ServicesManager) the template " + std::string(kTemplateName) + " has no ServicesManager");
    } else {
      Log::Error("(ServicesManager) no template named " + std::string(kTemplateName) + "; starting bare services");
    }
    if (!found) {
      // Without it the game scene would never be reached: make a bare one.
      Node* bare = engine.CreateNode(kTemplateName);
      found = bare->AddComponent<ServicesManager>();
    }
  }
  // The mark goes on the root because the services may sit below another node, which would take
  // them along when its scene is unloaded.
  found->node()->Root()->dontDestroyOnLoad = true;
  singleton_ = found;
}

void ServicesManager::Awake() {
  // A second services node (a start-up scene loaded again) gives way to the first.
  if (singleton_ && singleton_.get() != this) {
    Log::Warning("(ServicesManager) the services already run; the extra copy is removed");
    Destroy(node());
    return;
  }
  GameSettings();
  // The first services of an application: its remote values are still to come.
  if (!singleton_) remoteInfoRetrieved = false;
  singleton_ = this;
  // In the editor no attempt is started, so the stored remote settings stay in use and
  // onRemoteConfigFetched is not raised from here.
  if (!Application::isEditor) StartSequence(LoadRemoteSettings());
  Haptics::Initialize();
  adsManager = node()->GetComponentInChildren<MaxAdsManager>(true);
}

void ServicesManager::OnDestroy() {
  // The extra copy that Awake removes also gets here, and it must not clear the pointer to the
  // services still running.
  if (singleton_.get() == this) singleton_ = nullptr;
}

RemoteConfig* ServicesManager::remoteConfig() {
  Engine* engine = this->engine();
  if (!engine) return nullptr;
  RemoteConfig* service = RemoteConfig::Of(engine);
  // An engine started without the program's plug-ins (a test) gets a service with no address.
  if (!service) service = engine->AddSystem(std::make_unique<RemoteConfig>());
  if (service->url().empty() && !GameSettings().remoteConfigUrl.empty()) service->SetUrl(GameSettings().remoteConfigUrl);
  return service;
}

// Each pass starts a fresh attempt without waiting for the previous one to answer, so several
// fetches can be under way at once. WaitForFetch lets the first to finish win.
Task ServicesManager::LoadRemoteSettings() {
  while (!remoteInfoRetrieved) {
    Log::Info(std::string("Trying to connect to ") + RemoteConfig::kServiceName);
    RemoteConfig* service = remoteConfig();
    DbManager* db = DbManager::get();
    if (service && db) {
      std::map<std::string, std::string> defaults;
      // The defaults are read again on each pass, so they follow changes made to the stored
      // settings between attempts.
      for (const RemoteKeys::Key& key : RemoteKeys::kRefreshed) defaults[key.name] = db->GetRemoteSetting(key.name);
      service->SetDefaults(std::move(defaults));
      // The answer can come after this component is gone, so the callback holds a Ref and tests
      // it.
      service->CheckDependencies([self = Ref<ServicesManager>(this)](RemoteConfig::DependencyStatus status) {
        if (!self) return;
        if (status == RemoteConfig::DependencyStatus::Available) {
          self->FetchData();
        } else {
          Log::Error(std::string("Could not resolve all ") + RemoteConfig::kServiceName +
                     " dependencies: " + RemoteConfig::StatusName(status));
        }
      });
    } else {
      Log::Warning("(ServicesManager) no game database yet; the remote values wait for the next attempt");
    }
    // Real time keeps the attempts coming even while game time is slowed or stopped.
    co_await WaitRealtime(kRetrySeconds);
  }
}

void ServicesManager::FetchData() {
  RemoteConfig* service = remoteConfig();
  if (!service) return;
  auto task = service->Fetch(kCacheExpirationSeconds);
  // The task is captured too, because WaitForFetch needs its result and its error text.
  service->ContinueWith(task, [self = Ref<ServicesManager>(this), task] {
    if (self) self->OverrideWithRemoteInfo(task);
  });
}

void ServicesManager::OverrideWithRemoteInfo(std::shared_ptr<RemoteConfig::FetchTask> fetchTask) {
  StartSequence(WaitForFetch(std::move(fetchTask)));
}

Task ServicesManager::WaitForFetch(std::shared_ptr<RemoteConfig::FetchTask> fetchTask) {
  while (!fetchTask->IsCompleted()) co_await WaitRealtime(0.1f);
  // An earlier attempt got there first.
  if (remoteInfoRetrieved) co_return;
  RemoteConfig* service = remoteConfig();
  if (service && fetchTask->fetched) {
    // Activation comes before the copying, which reads the service's current keys and values.
    service->Activate();
    for (const RemoteKeys::Key& key : RemoteKeys::kRefreshed) GetAndSetConfig(key.name, key.name);
  } else {
    // Nothing came: the values stored are kept as they are (copying the defaults back would
    // undo a change made to them since this attempt read them).
    Log::Info("(ServicesManager) no remote values came (" + fetchTask->error + "); the stored ones stay");
  }
  // Set after a failed fetch as well, so that also ends the attempts. It is set before the event
  // so that listeners already see it as true.
  remoteInfoRetrieved = true;
  Log::Info("Remote config values retrieved");
  onRemoteConfigFetched.Invoke();
}

void ServicesManager::GetAndSetConfig(const std::string& name, const std::string& remoteName) {
  RemoteConfig* service = remoteConfig();
  const std::vector<std::string> keys = service ? service->Keys() : std::vector<std::string>{};
  // A key the service does not list leaves the stored setting unchanged.
  if (std::find(keys.begin(), keys.end(), remoteName) == keys.end()) {
    Log::Info("There's no " + remoteName + " Key in remote config");
    return;
  }
  DbManager* db = DbManager::get();
  if (!db) return;
  const std::string value = service->GetValue(remoteName);
  // The form comes from the table entry with the same name: "3.5" or an empty text for
  // "Banner_Min_Level" is refused and the old value stays. A name outside the table is stored
  // without a form check.
  for (const RemoteKeys::Key& key : RemoteKeys::kRefreshed) {
    if (name == key.name && !RemoteKeys::Fits(key.form, value)) {
      Log::Warning("(ServicesManager) the remote value '" + value + "' of " + remoteName +
                   " is not a whole number; skipped");
      return;
    }
  }
  db->SetRemoteSetting(name, value);
}

void ServicesManager::Start() {
  Engine* engine = this->engine();
  // An extra copy, or services that start in a scene other than the start-up one, must not begin a
  // load of the game scene.
  if (singleton_.get() != this || !engine || engine->Scenes().activeSceneIndex() != kStartUpScene) return;
  StartSequence(LoadingSequence());
}

Task ServicesManager::LoadingSequence() {
  Engine* engine = this->engine();
  SceneManager& scenes = engine->Scenes();
  // The database asks for the start-up scene again after an update or a reset, while that
  // scene is being built. That load goes first (a load started now would be overtaken by it and
  // the game scene never reached); the services outlive it and load the game scene after it.
  co_await WaitUntil([&scenes] { return !scenes.loadPending(); });
  // The load just waited for may have led to another scene, and then there is nothing left to do
  // here.
  if (scenes.activeSceneIndex() != kStartUpScene) co_return;
  Log::Info("Starting the Async Loading");
  loadingOp = scenes.LoadSceneAsync(kGameScene);
  // With activation held back, progress stops at 0.9, which is why the loop tests for that value
  // and not for 1. It also lets the bar be filled before the scenes change.
  loadingOp->allowSceneActivation = false;
  Ref<LoadingManager> bar = engine->FindObjectOfType<LoadingManager>(true);
  // Tested anew at each use, since the bar can be hidden or destroyed while the load runs.
  auto barShown = [&] { return bar && bar->node()->activeInHierarchy(); };
  bool emergency = false;
  while (loadingOp && loadingOp->progress < 0.9f && !emergency) {
    Log::Info("Loading..." + GameAnalytics::FormatNumber(loadingOp->progress));
    if (barShown()) bar->SetProgress(loadingOp->progress);
    co_await NextFrame();
    currentTime += Time::deltaTime();
    // Only a load that has hardly begun is given up: with the default limit, 0.05 after 3 seconds
    // forces a direct load, while 0.4 goes on waiting however long it takes.
    if (currentTime >= maxEmergencyTime && loadingOp->progress < 0.1f) emergency = true;
  }
  if (barShown()) bar->SetProgress(1.0f);
  if (loadingOp && loadingOp->progress >= 0.9f) {
    loadingOp->allowSceneActivation = true;
  } else {
    // Reached when the loop ended on the emergency, with the background load still short of 0.9.
    scenes.LoadScene(kGameScene);
    Log::Info("Emergency Loading");
  }
  if (!GameSettings().disableVorlundSDK) ShowCrossPromoInterstitial();
}

void ServicesManager::ShowCrossPromoInterstitial() { CrossPromo::ShowInterstitial(); }

}  // namespace ib
