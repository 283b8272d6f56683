/*
 * Wraps a concrete ad service so that requests and their outcomes are logged the same way whatever
 * plays the ads. The public calls write a record, hand over to a protected virtual, and write a
 * second record when its callback answers. The records collect in one list, which listeners follow
 * live and the dump writer exports as JSON.
 */
#include "platform/ads/AdService.h"

#include <cmath>
#include <memory>

#include "platform/core/Plugins.h"

namespace ib {

AdService* AdService::Of(Engine* engine) { return engine ? engine->GetSystem<AdService>() : nullptr; }

// Only the newest record can absorb a repeat. Three "yes" answers about rewarded videos make one
// record with count 3, but an interstitial question in between starts a new record.
void AdService::Record(const std::string& op, const std::string& kind, const std::string& answer) {
  if (op == "available" && !records_.empty()) {
    AdRecord& last = records_.back();
    if (last.op == op && last.kind == kind && last.answer == answer) {
      ++last.count;
      return;
    }
  }
  AdRecord r{op, kind, answer, 1, engine() ? engine()->clock().realtimeSinceStartup : 0.0};
  records_.push_back(r);
  // Listeners get the local copy, which stays valid even if one of them causes another record and
  // the vector reallocates.
  onRecord.Invoke(r);
}

bool AdService::IsInterstitialReady() {
  const bool ready = InterstitialAvailable();
  Record("available", "interstitial", ready ? "yes" : "no");
  return ready;
}

// The "show" record is written before playing starts, because the implementation may answer during
// the call and "closed" must come after it.
void AdService::ShowInterstitial(std::function<void(bool)> onClosed) {
  Record("show", "interstitial", "started");
  // The answer is kept in a shared slot so a service that answers twice still answers once.
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(onClosed));
  PlayInterstitial([this, pending](bool shown) {
    if (!*pending) return;
    // The slot is emptied before the callback runs, so a second answer finds nothing to call.
    // Moving alone is not enough, since a moved-from std::function has an unspecified state.
    auto done = std::move(*pending);
    *pending = nullptr;
    Record("closed", "interstitial", shown ? "shown" : "not shown");
    done(shown);
  });
}

bool AdService::IsRewardedReady() {
  const bool ready = RewardedAvailable();
  Record("available", "rewarded", ready ? "yes" : "no");
  return ready;
}

void AdService::ShowRewarded(std::function<void(bool)> onClosed) {
  Record("show", "rewarded", "started");
  auto pending = std::make_shared<std::function<void(bool)>>(std::move(onClosed));
  PlayRewarded([this, pending](bool rewarded) {
    if (!*pending) return;
    auto done = std::move(*pending);
    *pending = nullptr;
    Record("closed", "rewarded", rewarded ? "rewarded" : "skipped");
    done(rewarded);
  });
}

void AdService::ShowBanner(std::function<void()> onDisplayed) {
  Record("show", "banner", "requested");
  auto pending = std::make_shared<std::function<void()>>(std::move(onDisplayed));
  PlaceBanner([this, pending] {
    if (!*pending) return;
    auto done = std::move(*pending);
    *pending = nullptr;
    Record("displayed", "banner", "yes");
    done();
  });
}

void AdService::HideBanner() {
  RemoveBanner();
  Record("hide", "banner", "hidden");
}

nlohmann::json AdService::ToJson(const AdRecord& r) {
  nlohmann::json j{{"op", r.op}, {"kind", r.kind}, {"answer", r.answer}};
  if (r.count > 1) j["count"] = r.count;
  // Rounds to milliseconds: 12.34567 is written as 12.346.
  j["t"] = std::round(r.t * 1000.0) / 1000.0;
  return j;
}

namespace {

// Initialising this constant registers the writer during static initialisation. Without an ad
// service the dump still gets an empty "ads" array.
const bool kDumpRegistered = [] {
  RegisterDumpWriter([](Engine& engine, nlohmann::json& out) {
    nlohmann::json list = nlohmann::json::array();
    if (AdService* ads = AdService::Of(&engine)) {
      for (const AdRecord& r : ads->Records()) list.push_back(AdService::ToJson(r));
    }
    out["ads"] = std::move(list);
  });
  return true;
}();

}  // namespace

}  // namespace ib
