// The remote-configuration service against a loopback server: which values it takes, which it
// logs and skips, answers that bring nothing, and that the frames never wait for the server.

#include "platform/net/RemoteConfig.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "LoopbackHttpServer.h"
#include "TestEngine.h"
#include "platform/net/Analytics.h"

namespace ib::test {
namespace {

class RemoteConfigTest : public EngineTest {
 protected:
  RemoteConfigTest() { Analytics::ClearRemoteValues(); }
  ~RemoteConfigTest() override { Analytics::ClearRemoteValues(); }

  RemoteConfig* Service(const std::string& url, long timeoutMs = 3000) {
    HttpFetchOptions options;
    options.timeoutMs = timeoutMs;
    options.maxBytes = 4096;
    service = engine->AddSystem(std::make_unique<RemoteConfig>(url, options));
    service->SetDefaults({{"Allow_Ads", "Yes"}, {"Banner_Min_Level", "3"}});
    return service;
  }
  // Runs frames until the task is done (the worker's wall time decides when).
  void RunUntilCompleted(const RemoteConfig::FetchTask& task) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < until) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(task.IsCompleted());
  }

  LoopbackHttpServer server;
  RemoteConfig* service = nullptr;
};

TEST_F(RemoteConfigTest, TakesTextsForItsKeysAndSkipsTheRest) {
  server.SetReply({200, R"({"Allow_Ads": "No", "Banner_Min_Level": 5, "Surprise": "1", "inter_timer": "45"})"});
  Service(server.Url());
  auto task = service->Fetch(5.0);
  RunUntilCompleted(*task);
  EXPECT_TRUE(task->fetched);
  EXPECT_EQ(service->GetValue("Allow_Ads"), "Yes") << "not active before Activate";
  EXPECT_TRUE(service->Activate());
  EXPECT_FALSE(service->Activate()) << "nothing new the second time";
  EXPECT_EQ(service->GetValue("Allow_Ads"), "No");
  EXPECT_EQ(service->Keys(), std::vector<std::string>{"Allow_Ads"});
  EXPECT_EQ(service->GetValue("Banner_Min_Level"), "3") << "a number where a text belongs keeps the default";
  EXPECT_EQ(service->GetValue("Surprise"), "");
  EXPECT_TRUE(log.Has("(RemoteConfig) unknown key Surprise skipped"));
  EXPECT_TRUE(log.Has("(RemoteConfig) the value of Banner_Min_Level is not a text; skipped"));
  EXPECT_EQ(Analytics::GetRemoteValue("inter_timer", "30"), "45") << "the analytics service's own value";
}

TEST_F(RemoteConfigTest, AnswersThatBringNothingLeaveTheDefaults) {
  struct Case {
    const char* what;
    LoopbackHttpServer::Reply reply;
    bool refused;
    const char* error;  // a part of the task's error
  };
  const Case cases[] = {
      {"garbage", {200, "{\"Allow_Ads\": \"No\""}, false, "not a JSON object"},
      {"a list", {200, R"(["Allow_Ads", "No"])"}, false, "not a JSON object"},
      {"a text", {200, R"("Allow_Ads")"}, false, "not a JSON object"},
      {"too large", {200, R"({"Allow_Ads": ")" + std::string(5000, 'N') + "\"}"}, false, "larger than 4096 bytes"},
      {"not found", {404, R"({"Allow_Ads": "No"})"}, false, "HTTP 404"},
      {"a silent server", {200, R"({"Allow_Ads": "No"})", true}, false, "timed out"},
      {"a refused connection", {}, true, "onnect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetReply(c.reply);
    const std::string url =
        c.refused ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/c.json" : server.Url();
    Service(url, 300);
    auto task = service->Fetch(5.0);
    RunUntilCompleted(*task);
    EXPECT_FALSE(task->fetched);
    EXPECT_NE(task->error.find(c.error), std::string::npos) << task->error;
    EXPECT_FALSE(service->Activate());
    EXPECT_TRUE(service->Keys().empty());
    EXPECT_EQ(service->GetValue("Allow_Ads"), "Yes");
    server.Release();
  }
}

TEST_F(RemoteConfigTest, FramesGoOnWhileTheServerThinks) {
  server.SetReply({200, R"({"Allow_Ads": "No"})", true});
  Service(server.Url());
  auto task = service->Fetch(5.0);
  while (server.requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const long long before = engine->clock().frameCount;
  RunFrames(30);
  EXPECT_EQ(engine->clock().frameCount, before + 30);
  EXPECT_FALSE(task->IsCompleted());
  // Asking again meanwhile joins the fetch under way.
  EXPECT_EQ(service->Fetch(5.0), task);
  server.Release();
  RunUntilCompleted(*task);
  EXPECT_TRUE(task->fetched);
  EXPECT_EQ(server.requests(), 1);
}

TEST_F(RemoteConfigTest, FreshValuesAreNotFetchedAgainWithinTheCacheTime) {
  server.SetReply({200, R"({"Allow_Ads": "No"})"});
  Service(server.Url());
  int continued = 0;
  auto first = service->Fetch(5.0);
  service->ContinueWith(first, [&] { ++continued; });
  RunUntilCompleted(*first);
  EXPECT_EQ(continued, 1);
  RunSeconds(4.0f);
  auto cached = service->Fetch(5.0);
  RunUntilCompleted(*cached);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_FALSE(cached->fetched);
  EXPECT_TRUE(cached->error.empty());
  service->ContinueWith(cached, [&] { ++continued; });  // already done: runs at once
  EXPECT_EQ(continued, 2);
  RunSeconds(1.5f);
  auto again = service->Fetch(5.0);
  RunUntilCompleted(*again);
  EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteConfigTest, WithNoAddressAFetchAnswersAtTheEndOfTheFrame) {
  Service("");
  bool available = false;
  service->CheckDependencies([&](RemoteConfig::DependencyStatus s) {
    available = s == RemoteConfig::DependencyStatus::Available;
  });
  auto task = service->Fetch(5.0);
  EXPECT_FALSE(task->IsCompleted());
  EXPECT_FALSE(available);
  RunFrames(1);
  EXPECT_TRUE(available);
  EXPECT_TRUE(task->IsCompleted());
  EXPECT_FALSE(task->fetched);
  EXPECT_EQ(task->error, "no address");
  EXPECT_EQ(server.requests(), 0);
}

}  // namespace
}  // namespace ib::test
