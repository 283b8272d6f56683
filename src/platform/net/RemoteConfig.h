#pragma once
// The remote-configuration service: the game gives it defaults, asks it to fetch, activates what
// came and reads values by key. It fetches one JSON object of key -> text over HTTP(S)
// (HttpFetch, on a worker thread) from its address:
//
//   {"Premade_Weapons_Start_Level": "2", "Allow_Ads": "Yes", "inter_timer": "45"}
//
// Keys it has no default for, and that are not the analytics service's own (those go to
// Analytics when activated), are logged and skipped; so are values that are not texts. An
// answer that is not a JSON object, too large, late or missing leaves the values as they were.
// With no address a fetch answers at once with nothing, as with no network.
//
// Answers reach the game on the main thread: the engine hands them over at the end of a frame
// (never waiting for the worker), and continuations run there.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/net/HttpFetch.h"

namespace ib {

class RemoteConfig : public EngineSystem {
 public:
  static constexpr const char* kServiceName = "Remote Config";

  enum class DependencyStatus { Available, Unavailable };
  static const char* StatusName(DependencyStatus status);

  // One fetch: completed once its answer is in, whether values came or not.
  struct FetchTask {
    bool IsCompleted() const { return completed; }
    bool completed = false;
    bool fetched = false;   // new values came from the server
    std::string error;      // why nothing came (empty when values came or were fresh)
   private:
    friend class RemoteConfig;
    std::vector<std::function<void()>> continuations;
  };

  explicit RemoteConfig(std::string url = "", HttpFetchOptions options = {});
  ~RemoteConfig() override;

  // The engine's service; null when it has none.
  static RemoteConfig* Of(Engine* engine);

  void SetUrl(std::string url) { url_ = std::move(url); }
  const std::string& url() const { return url_; }
  const HttpFetchOptions& options() const { return options_; }

  // The values used for every key the service has not fetched.
  void SetDefaults(std::map<std::string, std::string> defaults);
  // Answers (at the end of this frame) whether the service can run.
  void CheckDependencies(std::function<void(DependencyStatus)> onAnswer);
  // Fetches unless values were fetched less than cacheExpirationSeconds of real time ago; a
  // fetch already under way is shared rather than started again.
  std::shared_ptr<FetchTask> Fetch(double cacheExpirationSeconds);
  // Runs the callback on the main thread once the task has completed (at once when it has).
  void ContinueWith(const std::shared_ptr<FetchTask>& task, std::function<void()> callback);
  // Makes the fetched values the ones read; false when nothing new was waiting.
  bool Activate();
  // The keys whose values came from the server (activated); a key the answer lacked is not one.
  std::vector<std::string> Keys() const;
  // A key's value as text: the activated one, else the default (empty when neither).
  std::string GetValue(const std::string& key) const;

  void OnEndOfFrame() override;

 private:
  void Complete(const std::shared_ptr<FetchTask>& task);
  void TakeAnswer(const HttpAnswer& answer, FetchTask& task);

  std::string url_;
  HttpFetchOptions options_;
  std::map<std::string, std::string> defaults_;
  std::map<std::string, std::string> active_;
  std::map<std::string, std::string> fetched_;
  bool fetchedWaiting_ = false;
  double lastFetchAt_ = -1.0;
  std::shared_ptr<FetchTask> inFlight_;
  std::shared_ptr<HttpFetch> request_;
  std::vector<std::shared_ptr<FetchTask>> toComplete_;
  std::vector<std::function<void()>> answers_;
  bool toldNoAddress_ = false;
};

}  // namespace ib
