/*
 * Decides when interstitials, banners and rewarded videos are shown, and passes their outcome back
 * to the game. Thresholds start from the component's fields and are replaced once the remote
 * configuration arrives. An interstitial becomes due by elapsed time or by number of requests, and
 * a watched rewarded video can cancel upcoming ones. Callbacks are held in members while an ad is
 * open and moved out before they run, so that a callback can make a new request without losing its
 * own callback.
 */
#include "services/MaxAdsManager.h"

#include <string>

#include "flow/GameAnalytics.h"
#include "flow/LevelIndices.h"
#include "flow/LoaderHelper.h"
#include "persistence/DbManager.h"
#include "platform/ads/AdService.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldVisitor.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/net/Analytics.h"
#include "platform/store/PlayerPrefs.h"
#include "services/RemoteKeys.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(MaxAdsManager);

namespace {

bool SdkDisabled() { return ServicesManager::GameSettings().disableVorlundSDK; }

void HideLoader() {
  if (LoaderHelper* loader = LoaderHelper::get()) loader->HideLoader();
}

}  // namespace

void MaxAdsManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("allowAds", allowAds);
  v.Field("levelToStartShowingInterstitials", levelToStartShowingInterstitials);
  v.Field("levelToStartShowingBanner", levelToStartShowingBanner);
  v.Field("timeBetweenInterstitials", timeBetweenInterstitials);
  v.Field("interstitialsFrequency", interstitialsFrequency);
  v.Field("interstitialsCanBeNulledByRewards", interstitialsCanBeNulledByRewards);
  v.Field("isDebugMode", isDebugMode);
  v.Field("OnShowBanner", OnShowBanner);
  v.Field("OnHideBanner", OnHideBanner);
}

// Looked up on each use and may be null, so callers test it or rely on a test made just before.
AdService* MaxAdsManager::service() const { return AdService::Of(engine()); }

void MaxAdsManager::Awake() {
  if (SdkDisabled()) return;
  if (AdService* ads = service()) {
    ads->WhenInitialized([this] {
      Log::Info("(MaxAdsManager) The ad networks are initialised");
      if (isDebugMode) {
        if (AdService* s = service()) s->ShowMediationDebugger();
      }
    });
    // Every ad request and answer goes to analytics beside the game's own events.
    recordedService_ = ads;
    recordListener_ = ads->onRecord.AddListener([](const AdRecord& r) {
      GameAnalytics::CustomEvent("Ads:" + r.kind + ":" + r.op + ":" + r.answer, 0.0f);
    });
  }
  // The thresholds are read on the fetch event, not here, because the remote values have not
  // necessarily arrived when the node wakes.
  if (auto* services = GetComponentInParent<ServicesManager>()) {
    services->onRemoteConfigFetched.AddListener([self = Ref<MaxAdsManager>(this)] {
      if (self) self->InitializeManager();
    });
  } else {
    Log::Warning("(MaxAdsManager) not under the services node; the remote thresholds will not be read");
  }
}

void MaxAdsManager::OnDestroy() {
  // The listener is removed only if the engine still has the same service; otherwise the stored
  // pointer may be stale and is compared but not followed.
  if (recordedService_ && recordedService_ == service()) recordedService_->onRecord.RemoveListener(recordListener_);
  recordedService_ = nullptr;
}

void MaxAdsManager::InitializeManager() {
  DbManager* db = DbManager::get();
  if (!db) {
    Log::Warning("(MaxAdsManager) no game database; the ad thresholds stay as they are");
    return;
  }
  allowAds = db->CheckRemoteSetting("Allow_Ads", "Yes");
  // A value that is not a whole number leaves its threshold where it was.
  levelToStartShowingInterstitials = db->GetIntRemoteSetting("Interstitials_Min_Level", levelToStartShowingInterstitials);
  levelToStartShowingBanner = db->GetIntRemoteSetting("Banner_Min_Level", levelToStartShowingBanner);
  // The frequency is a float but the setting is whole, so the fallback loses its fraction: 2.5
  // becomes 2 when the current value is kept.
  interstitialsFrequency = static_cast<float>(
      db->GetIntRemoteSetting("Interstitials_Frequency_levels", static_cast<int>(interstitialsFrequency)));
  interstitialsCanBeNulledByRewards = db->CheckRemoteSetting("Reward_Cancels_Interstitials", "Yes");
  const std::string timer = Analytics::GetRemoteValue(RemoteKeys::kInterTimer, RemoteKeys::kInterTimerDefault);
  int seconds = 0;
  if (RemoteKeys::ParseWholeNumber(timer, seconds)) {
    timeBetweenInterstitials = static_cast<float>(seconds);
  } else {
    Log::Warning(std::string("(MaxAdsManager) ") + RemoteKeys::kInterTimer + " is not a whole number: " + timer);
  }
}

void MaxAdsManager::Update() {
  // Real time: the reward screens and a paused game count too.
  lastSinceLastInterstitial += Time::unscaledDeltaTime();
  // The flag stays set until an interstitial is launched, so a request that finds no ad ready
  // leaves the next one still due.
  if (lastSinceLastInterstitial >= timeBetweenInterstitials) shouldShowInterstitialByTime = true;
}

bool MaxAdsManager::AdsAllowed() const {
  if (!allowAds) {
    Log::Info("[ADS] Not showing ads because AllowAds is set to No");
    return false;
  }
  return true;
}

// Asks for an interstitial at a point where the game can pause. When none is shown, onClosed runs
// before this returns; otherwise it runs when the ad closes. An empty onClosed is accepted.
void MaxAdsManager::ShowInterstitialIfNeeded(std::function<void()> onClosed) {
  if (Application::isEditor || SdkDisabled()) {
    if (onClosed) onClosed();
    return;
  }
  // One request uses up both the flag and one from the count. After a rewarded video that set the
  // flag and a count of 2, the first request leaves 1, the second leaves 0, and the third is
  // checked normally. Skipped requests do not raise interstitialCounter.
  if (skipNextInterstitialBecauseReward || nInterstitialsToAvoid > 0) {
    Log::Info("Skipped Inter because of reward");
    skipNextInterstitialBecauseReward = false;
    nInterstitialsToAvoid -= 1;
    if (onClosed) onClosed();
    return;
  }
  Log::Info("Checking if interstitial needed");
  interstitialCounter += 1;
  // With a frequency of 3, the third counted request since the last launch sets the flag. The
  // counter is cleared only at a launch, so later requests stay due.
  if (static_cast<float>(interstitialCounter) >= interstitialsFrequency) shouldShowInterstitialByFrequency = true;
  onInterstitialClosed = std::move(onClosed);
  if (ShouldShowInterstitial()) {
    Log::Info("Inter needed, trying to show");
    ShowInterstitial();
  } else {
    Log::Info("Don't show Inter, execute OnClose()");
    auto done = std::move(onInterstitialClosed);
    onInterstitialClosed = nullptr;
    if (done) done();
  }
}

bool MaxAdsManager::ShouldShowInterstitial() {
  // Either condition is enough; the level, readiness and permission checks below must then all
  // pass.
  if (!shouldShowInterstitialByTime && !shouldShowInterstitialByFrequency) {
    Log::Info("Still not time to show interstitial");
    return false;
  }
  if (PlayerPrefs::GetInt(LevelKeys::kShownLevel, 1) < levelToStartShowingInterstitials) {
    Log::Info("Not reached min level to show interstitials yet");
    return false;
  }
  AdService* ads = service();
  if (!ads || !ads->IsInterstitialReady()) {
    Log::Info("Interstitial Not Avaliable");
    return false;
  }
  return AdsAllowed();
}

// Needs a non-null service, which ShouldShowInterstitial has just checked. Both due flags and the
// counter are cleared at launch, so a new count starts here.
void MaxAdsManager::ShowInterstitial() {
  shouldShowInterstitialByTime = false;
  shouldShowInterstitialByFrequency = false;
  interstitialCounter = 0;
  // Whether it was shown or not, the level goes on the same way.
  service()->ShowInterstitial([self = Ref<MaxAdsManager>(this)](bool) {
    // Runs before the test of self, so the loader disappears even if the manager was destroyed
    // while the ad was open.
    HideLoader();
    if (!self) return;
    auto done = std::move(self->onInterstitialClosed);
    self->onInterstitialClosed = nullptr;
    if (done) done();
    self->lastSinceLastInterstitial = 0.0f;
    // Update keeps counting while the ad is open and may have set the flag again, so it is cleared
    // together with the timer; the full interval then runs from the close.
    self->shouldShowInterstitialByTime = false;
  });
}

void MaxAdsManager::ShowBannerIfNeeded(int currentLevel) {
  AdService* ads = service();
  // The displayed check keeps repeated calls, such as one per level, from requesting a banner that
  // is already up.
  if (currentLevel >= levelToStartShowingBanner && ads && !ads->IsBannerDisplayed()) ShowBanner();
}

void MaxAdsManager::ShowBanner() {
  if (!AdsAllowed()) return;
  AdService* ads = service();
  if (!ads) return;
  Log::Info("Executing ShowBanner");
  ads->ShowBanner([self = Ref<MaxAdsManager>(this)] {
    Log::Info("Success showing banner, should be displaying now");
    if (self) self->OnShowBanner.Invoke();
  });
}

void MaxAdsManager::HideBanner() {
  AdService* ads = service();
  // OnHideBanner fires only when a banner was really up, so listeners are not told of a hide that
  // did not happen.
  if (!ads || !ads->IsBannerDisplayed()) return;
  ads->HideBanner();
  OnHideBanner.Invoke();
}

bool MaxAdsManager::IsRewardedReady() {
  if (SdkDisabled()) return false;
  AdService* ads = service();
  return ads && ads->IsRewardedReady();
}

void MaxAdsManager::ShowRewarded(std::function<void(bool)> onRewardSeen, bool skipNextInterstitial) {
  Log::Info("Trying to show rewarded");
  shouldPlayerBeRewarded = false;
  // Cancels the next interstitial if the caller asks; OnRewardedClosed takes this back when the
  // video was not completed.
  skipNextInterstitialBecauseReward = skipNextInterstitial;
  this->onRewardSeen = std::move(onRewardSeen);
  if (LoaderHelper* loader = LoaderHelper::get()) loader->ShowLoader();
  AdService* ads = SdkDisabled() ? nullptr : service();
  if (ads && ads->IsRewardedReady()) {
    Log::Info("Final Reward show()");
    ads->ShowRewarded([self = Ref<MaxAdsManager>(this)](bool success) {
      // If the manager is gone, the reward callback went with it, and only the loader is left to
      // clear.
      if (self) {
        self->OnRewardedClosed(success);
      } else {
        HideLoader();
      }
    });
  } else {
    HideLoader();
    Log::Info("Rewarded not ready yet");
  }
}

void MaxAdsManager::OnRewardedClosed(bool success) {
  shouldPlayerBeRewarded = success;
  Log::Info("Rewarded Dismissed");
  // The callback is taken first: it may ask for the next video at once.
  auto seen = std::move(onRewardSeen);
  onRewardSeen = nullptr;
  if (seen) seen(success);
  HideLoader();
  if (!success) {
    skipNextInterstitialBecauseReward = false;
  } else if (interstitialsCanBeNulledByRewards) {
    // Set, not added: two videos in a row still cancel two interstitials, not four.
    nInterstitialsToAvoid = 2;
  }
}

}  // namespace ib
