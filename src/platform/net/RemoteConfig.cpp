/*
 * Carries remote values from a worker's HTTP answer to the game in stages. Fetch starts a request,
 * OnEndOfFrame picks up its answer and parses it into fetched_, and Activate later moves those
 * values into active_ or to Analytics, so nothing the game reads changes before it asks. Callbacks
 * are queued and run from OnEndOfFrame, except for ContinueWith on a task that is already
 * complete.
 */
#include "platform/net/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/net/Analytics.h"

namespace ib {

namespace {
constexpr const char* kLogPrefix = "(RemoteConfig) ";
}

const char* RemoteConfig::StatusName(DependencyStatus status) {
  return status == DependencyStatus::Available ? "Available" : "Unavailable";
}

RemoteConfig::RemoteConfig(std::string url, HttpFetchOptions options) : url_(std::move(url)), options_(options) {}

RemoteConfig::~RemoteConfig() = default;

RemoteConfig* RemoteConfig::Of(Engine* engine) { return engine ? engine->GetSystem<RemoteConfig>() : nullptr; }

// Replaces the whole set. These keys also decide what TakeAnswer accepts, so they must be set
// before an answer is picked up, or its values are skipped as unknown.
void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults) { defaults_ = std::move(defaults); }

void RemoteConfig::CheckDependencies(std::function<void(DependencyStatus)> onAnswer) {
  // Nothing to install on the desktop: the service is there whenever the engine is.
  answers_.push_back([onAnswer = std::move(onAnswer)] { onAnswer(DependencyStatus::Available); });
}

std::shared_ptr<RemoteConfig::FetchTask> RemoteConfig::Fetch(double cacheExpirationSeconds) {
  // Callers during a request get the same task, and their continuations all run when it completes.
  if (inFlight_) return inFlight_;
  auto task = std::make_shared<FetchTask>();
  const double now = engine() ? engine()->clock().realtimeSinceStartup : 0.0;
  if (url_.empty()) {
    if (!toldNoAddress_) Log::Info(std::string(kLogPrefix) + "no address is set; the stored values stay");
    toldNoAddress_ = true;
    task->error = "no address";
    // Completion waits for the end of the frame even though the result is known, so the caller
    // handles every outcome alike and can attach its continuation first.
    toComplete_.push_back(task);
  } else if (lastFetchAt_ >= 0.0 && now - lastFetchAt_ < cacheExpirationSeconds) {
    toComplete_.push_back(task);  // fetched a moment ago: those values are still fresh
  } else {
    request_ = HttpFetch::Get(url_, options_);
    inFlight_ = task;
  }
  return task;
}

void RemoteConfig::ContinueWith(const std::shared_ptr<FetchTask>& task, std::function<void()> callback) {
  if (!task || !callback) return;
  if (task->completed) {
    callback();
  } else {
    task->continuations.push_back(std::move(callback));
  }
}

void RemoteConfig::TakeAnswer(const HttpAnswer& answer, FetchTask& task) {
  if (!answer.ok()) {
    task.error = answer.error;
    Log::Warning(std::string(kLogPrefix) + "could not fetch " + url_ + ": " + answer.error);
    return;
  }
  // The last argument turns exceptions off: broken text gives a discarded value, which the next
  // test catches.
  nlohmann::json doc = nlohmann::json::parse(answer.body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    task.error = "the answer is not a JSON object";
    Log::Warning(std::string(kLogPrefix) + url_ + " did not answer a JSON object; the values stay as they were");
    return;
  }
  std::map<std::string, std::string> values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    if (!defaults_.count(key) && !Analytics::OwnsRemoteKey(key)) {
      Log::Warning(std::string(kLogPrefix) + "unknown key " + key + " skipped");
      continue;
    }
    if (!it.value().is_string()) {
      Log::Warning(std::string(kLogPrefix) + "the value of " + key + " is not a text; skipped");
      continue;
    }
    values[key] = it.value().get<std::string>();
  }
  // Swapped in only after the whole document is read. It replaces an earlier set that was never
  // activated rather than merging with it.
  fetched_ = std::move(values);
  fetchedWaiting_ = true;
  task.fetched = true;
  lastFetchAt_ = engine() ? engine()->clock().realtimeSinceStartup : 0.0;
}

void RemoteConfig::Complete(const std::shared_ptr<FetchTask>& task) {
  // Set before the callbacks run, so a ContinueWith made inside one of them runs at once instead
  // of joining a list nobody will go through again.
  task->completed = true;
  auto continuations = std::move(task->continuations);
  task->continuations.clear();
  for (auto& c : continuations) c();
}

void RemoteConfig::OnEndOfFrame() {
  if (request_ && request_->done()) {
    // Both members are emptied before any callback runs, so a continuation that calls Fetch is not
    // handed the task that has just ended.
    auto task = std::move(inFlight_);
    auto request = std::move(request_);
    inFlight_ = nullptr;
    request_ = nullptr;
    TakeAnswer(request->answer(), *task);
    toComplete_.push_back(task);
  }
  // Each queue is moved out before it is walked, since callbacks may add to it; an entry added to
  // a queue while that queue is being walked waits for the next frame.
  auto answers = std::move(answers_);
  answers_.clear();
  for (auto& a : answers) a();
  auto done = std::move(toComplete_);
  toComplete_.clear();
  for (auto& t : done) Complete(t);
}

bool RemoteConfig::Activate() {
  if (!fetchedWaiting_) return false;
  fetchedWaiting_ = false;
  // Merges into active_: a key missing from this answer keeps the value an earlier one gave it.
  for (const auto& [key, value] : fetched_) {
    if (Analytics::OwnsRemoteKey(key)) {
      Analytics::SetRemoteValue(key, value);
    } else {
      active_[key] = value;
    }
  }
  return true;
}

std::vector<std::string> RemoteConfig::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : active_) keys.push_back(key);
  return keys;
}

std::string RemoteConfig::GetValue(const std::string& key) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return "";
}

// The address comes from --remote-config; the game falls back on its settings when it is empty.
IB_PLUGIN(RemoteConfig, 70) { engine.AddSystem(std::make_unique<RemoteConfig>(options.remoteConfig)); }

}  // namespace ib
