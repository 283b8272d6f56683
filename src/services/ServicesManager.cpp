#include "services/ServicesManager.h"

#include "flow/GameAnalytics.h"
#include "flow/LoadingManager.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/media/Haptics.h"
#include "services/MaxAdsManager.h"

namespace ib {

IB_REGISTER_COMPONENT(ServicesManager);

ServicesManager::ServicesManager() = default;
ServicesManager::~ServicesManager() = default;

void ServicesManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("maxEmergencyTime", maxEmergencyTime);
  v.Field("onRemoteConfigFetched", onRemoteConfigFetched);
}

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
  singleton_ = this;
  if (!Application::isEditor) StartRemoteConfiguration();
  Haptics::Initialize();
  adsManager = node()->GetComponentInChildren<MaxAdsManager>(true);
}

void ServicesManager::OnDestroy() {
  if (singleton_.get() == this) singleton_ = nullptr;
}

void ServicesManager::StartRemoteConfiguration() {
  // The remote configuration attempts start here (every 5 seconds of real time until the
  // values are in; then onRemoteConfigFetched). Until that service exists the database keeps
  // the values it shipped with.
}

void ServicesManager::Start() {
  Engine* engine = this->engine();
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
  if (scenes.activeSceneIndex() != kStartUpScene) co_return;
  Log::Info("Starting the Async Loading");
  loadingOp = scenes.LoadSceneAsync(kGameScene);
  loadingOp->allowSceneActivation = false;
  Ref<LoadingManager> bar = engine->FindObjectOfType<LoadingManager>(true);
  auto barShown = [&] { return bar && bar->node()->activeInHierarchy(); };
  bool emergency = false;
  while (loadingOp && loadingOp->progress < 0.9f && !emergency) {
    Log::Info("Loading..." + GameAnalytics::FormatNumber(loadingOp->progress));
    if (barShown()) bar->SetProgress(loadingOp->progress);
    co_await NextFrame();
    currentTime += Time::deltaTime();
    if (currentTime >= maxEmergencyTime && loadingOp->progress < 0.1f) emergency = true;
  }
  if (barShown()) bar->SetProgress(1.0f);
  if (loadingOp && loadingOp->progress >= 0.9f) {
    loadingOp->allowSceneActivation = true;
  } else {
    scenes.LoadScene(kGameScene);
    Log::Info("Emergency Loading");
  }
  if (!GameSettings().disableVorlundSDK) ShowCrossPromoInterstitial();
}

void ServicesManager::ShowCrossPromoInterstitial() {
  // The publisher's cross-promotion layer is not built; its request is only logged.
  Log::Info("CrossPromo.ShowInterstitial()");
}

}  // namespace ib
