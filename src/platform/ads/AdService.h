#pragma once
// The publisher's advertisement layer, as the game's ad rules see it: interstitials, rewarded
// videos and the banner. The engine carries at most one (a system); without one the game runs
// with no ads at all.
//
//   AdService* ads = AdService::Of(engine());
//   if (ads && ads->IsRewardedReady()) ads->ShowRewarded([](bool earned) { ... });
//
// Every request and every answer is kept as a record, in order, for the run's --dump snapshot
// ("ads") and for whoever listens to onRecord (the game sends them to analytics):
//
//   {"op": "available", "kind": "rewarded",     "answer": "yes"}       is a video ready
//   {"op": "show",      "kind": "rewarded",     "answer": "started"}   a video starts playing
//   {"op": "closed",    "kind": "rewarded",     "answer": "rewarded"}  ... or "skipped"
//   {"op": "closed",    "kind": "interstitial", "answer": "shown"}     ... or "not shown"
//   {"op": "show",      "kind": "banner",       "answer": "requested"}
//   {"op": "displayed", "kind": "banner",       "answer": "yes"}       the banner is on screen
//   {"op": "hide",      "kind": "banner",       "answer": "hidden"}
//
// An availability question asked again with the same answer (a screen that asks every frame)
// adds to the last record's "count" instead of making a new one. Answers come on the main
// thread, in a later frame than the request or (for an ad that cannot play) at once.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"

namespace ib {

struct AdRecord {
  std::string op;      // available, show, closed, displayed, hide
  std::string kind;    // interstitial, rewarded, banner
  std::string answer;  // yes / no, started / requested, rewarded / skipped, shown / not shown, hidden
  int count = 1;       // how many times in a row this question got this answer
  double t = 0.0;      // the engine's real time of the first one
};

class AdService : public EngineSystem {
 public:
  // The engine's ad service; null when it has none (or for no engine).
  static AdService* Of(Engine* engine);

  // Runs the callback once the ad networks are set up (at once when they already are).
  virtual void WhenInitialized(std::function<void()> callback) = 0;
  // Opens the mediation layer's debugger (developer builds).
  virtual void ShowMediationDebugger() = 0;

  // Whether an interstitial could be shown now.
  bool IsInterstitialReady();
  // Shows an interstitial; onClosed runs once when it is over, telling whether one was shown.
  void ShowInterstitial(std::function<void(bool shown)> onClosed);
  // Whether a rewarded video could be shown now.
  bool IsRewardedReady();
  // Plays a rewarded video; onClosed runs once when it is over, telling whether the reward was
  // earned (false when the player closed it early or none could play).
  void ShowRewarded(std::function<void(bool rewarded)> onClosed);
  // Shows the banner; onDisplayed runs once it is on screen.
  void ShowBanner(std::function<void()> onDisplayed);
  void HideBanner();
  // Whether the banner is on screen now.
  virtual bool IsBannerDisplayed() const = 0;

  // Every request and answer of this service so far, oldest first.
  const std::vector<AdRecord>& Records() const { return records_; }
  static nlohmann::json ToJson(const AdRecord& record);
  // Raised for each new record (not for a repeat that only adds to a count).
  Event<const AdRecord&> onRecord;

 protected:
  virtual bool InterstitialAvailable() = 0;
  virtual void PlayInterstitial(std::function<void(bool shown)> onClosed) = 0;
  virtual bool RewardedAvailable() = 0;
  virtual void PlayRewarded(std::function<void(bool rewarded)> onClosed) = 0;
  virtual void PlaceBanner(std::function<void()> onDisplayed) = 0;
  virtual void RemoveBanner() = 0;

 private:
  void Record(const std::string& op, const std::string& kind, const std::string& answer);
  std::vector<AdRecord> records_;
};

}  // namespace ib
