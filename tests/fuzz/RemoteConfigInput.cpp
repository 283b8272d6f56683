// The remote-configuration answer: a valid answer mutated (and now and then a failing status or
// a hang-up) served over loopback HTTP to the remote-configuration service, whose values then
// go through the checks the start-up makes before it stores them. An answer that is not taken
// is one warning naming the address; every key that is skipped is one warning naming the key.

#include <nlohmann/json.hpp>

#include "FuzzInput.h"
#include "LoopbackHttpServer.h"
#include "Mutator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Analytics.h"
#include "platform/net/RemoteConfig.h"
#include "services/RemoteKeys.h"

namespace ib::fuzz {
namespace {

const char* const kSample = R"({"Allow_Ads": "Yes", "Interstitials_Min_Level": "3", "Banner_Min_Level": "2",
 "Time_Between_Interstitials": "45", "Interstitials_Frequency_levels": "1", "Autorig_Enabled": "No",
 "Premade_Weapons_Start_Level": "2", "inter_timer": "30"})";

class RemoteConfigInput : public FuzzInput {
 public:
  std::string Name() const override { return "remote-config"; }
  void Prepare(const std::string&) override {
    server_ = std::make_unique<test::LoopbackHttpServer>();
    engine_ = std::make_unique<Engine>();
    HttpFetchOptions options;
    options.timeoutMs = 2000;
    service_ = engine_->AddSystem(std::make_unique<RemoteConfig>(server_->Url(), options));
  }
  double TimeBound() const override { return 20.0; }

  test::LoopbackHttpServer::Reply Make(std::uint64_t seed, std::uint64_t index, std::string& how) const {
    FuzzRandom rng = FuzzRandom::ForCase(Name(), seed, index);
    test::LoopbackHttpServer::Reply reply{200, kSample};
    how = "the sample itself";
    if (index == 0) return reply;
    const Mutation m = MutateText(kSample, rng);
    reply.body = m.text;
    how = m.Describe();
    if (rng.OneIn(20)) {
      static const int kStatus[] = {204, 301, 404, 500, 503, 999};
      reply.status = kStatus[rng.Below(6)];
      how += ", status " + std::to_string(reply.status);
    } else if (rng.OneIn(50)) {
      reply.hangUp = true;
      how += ", hang-up";
    }
    return reply;
  }

  Outcome Run(std::uint64_t seed, std::uint64_t index) override {
    std::string how;
    const auto reply = Make(seed, index, how);
    server_->SetReply(reply);
    std::map<std::string, std::string> defaults;
    for (const RemoteKeys::Key& key : RemoteKeys::kRefreshed) defaults[key.name] = "0";
    service_->SetDefaults(defaults);
    Analytics::ClearRemoteValues();
    LogCapture log;
    auto task = service_->Fetch(0.0);
    while (!task->IsCompleted()) engine_->Frame(1.0f / 60.0f);
    service_->Activate();
    // What the start-up does with the values: each refreshed key in its form, the timer a number.
    for (const RemoteKeys::Key& key : RemoteKeys::kRefreshed) {
      const std::string value = service_->GetValue(key.name);
      int number = 0;
      if (RemoteKeys::Fits(key.form, value) && key.form == RemoteKeys::Form::WholeNumber &&
          !RemoteKeys::ParseWholeNumber(value, number))
        return {Verdict::Unclear, how + ": " + key.name + " fits but does not parse: " + Shown(value)};
    }
    auto warned = [&](const std::string& piece) {
      for (const LogLine& line : log.Lines())
        if (line.level >= LogLevel::Warning && line.text.find("(RemoteConfig) ") == 0 &&
            line.text.find(piece) != std::string::npos)
          return true;
      return false;
    };
    if (!task->fetched) {
      if (warned(server_->Url())) return {Verdict::Refused, how};
      return {Verdict::Unclear, how + ": nothing taken and no warning naming " + server_->Url()};
    }
    // Taken: every member it skipped was named.
    const nlohmann::json doc = nlohmann::json::parse(reply.body, nullptr, false);
    bool skipped = false;
    for (auto it = doc.begin(); doc.is_object() && it != doc.end(); ++it) {
      const bool known = defaults.count(it.key()) || Analytics::OwnsRemoteKey(it.key());
      if (known && it.value().is_string()) continue;
      skipped = true;
      if (!warned(it.key())) return {Verdict::Unclear, how + ": skipped " + Shown(it.key()) + " without a warning"};
    }
    return {skipped ? Verdict::Refused : Verdict::Accepted, how};
  }

  std::string WriteCase(std::uint64_t seed, std::uint64_t index, const std::string& dir) override {
    std::string how;
    const auto reply = Make(seed, index, how);
    const std::string path = dir + "/remote-config-case.json";
    WriteWholeFile(path, reply.body);
    return path + " (" + how + "): serve it with status " + std::to_string(reply.status) +
           (reply.hangUp ? " (or hang up)" : "") + " and run inkbrawl --remote-config http://127.0.0.1:PORT/";
  }

 private:
  std::unique_ptr<test::LoopbackHttpServer> server_;
  std::unique_ptr<Engine> engine_;
  RemoteConfig* service_ = nullptr;
};

}  // namespace

std::unique_ptr<FuzzInput> MakeRemoteConfigInput() { return std::make_unique<RemoteConfigInput>(); }

}  // namespace ib::fuzz
