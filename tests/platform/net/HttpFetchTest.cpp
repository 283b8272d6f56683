// One GET on a worker thread against a loopback server: what each kind of answer comes back
// as, time-outs and size limits, and that nothing waits for the server.

#include "platform/net/HttpFetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "LoopbackHttpServer.h"

namespace ib::test {
namespace {

using Status = HttpAnswer::Status;

// Waits (in wall time, as the worker works) until the fetch is done.
const HttpAnswer& Await(HttpFetch& fetch) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fetch.done() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(fetch.done());
  return fetch.answer();
}

TEST(HttpFetchTest, AnswersComeBackAsTheyWere) {
  struct Case {
    const char* what;
    LoopbackHttpServer::Reply reply;
    Status status;
    const char* body;
    const char* error;  // a part of the error text
  };
  const std::string justFits(1000, 'x');
  const Case cases[] = {
      {"a good answer", {200, R"({"Allow_Ads": "No"})"}, Status::Ok, R"({"Allow_Ads": "No"})", ""},
      {"an empty answer", {200, ""}, Status::Ok, "", ""},
      {"as large as allowed", {200, justFits}, Status::Ok, justFits.c_str(), ""},
      {"one byte too large", {200, justFits + "x"}, Status::TooLarge, "", "larger than 1000 bytes"},
      {"far too large", {200, std::string(300000, 'x')}, Status::TooLarge, "", "larger than 1000 bytes"},
      {"not found", {404, "missing"}, Status::Failed, "", "HTTP 404"},
      {"a server fault", {500, "{}"}, Status::Failed, "", "HTTP 500"},
      {"a hang-up", {200, "", false, true}, Status::Failed, "", ""},
  };
  LoopbackHttpServer server;
  HttpFetchOptions options;
  options.maxBytes = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetReply(c.reply);
    auto fetch = HttpFetch::Get(server.Url(), options);
    const HttpAnswer& a = Await(*fetch);
    EXPECT_EQ(a.status, c.status) << a.error;
    EXPECT_EQ(a.body, c.body);
    EXPECT_NE(a.error.find(c.error), std::string::npos) << a.error;
    EXPECT_EQ(a.ok(), c.status == Status::Ok);
  }
}

TEST(HttpFetchTest, ARefusedConnectionAndAnAddressOfAnotherKindFail) {
  for (const std::string& url : {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/x",
                                std::string("file:///etc/hostname"), std::string("ftp://127.0.0.1/x")}) {
    SCOPED_TRACE(url);
    auto fetch = HttpFetch::Get(url);
    const HttpAnswer& a = Await(*fetch);
    EXPECT_EQ(a.status, Status::Failed);
    EXPECT_FALSE(a.error.empty());
    EXPECT_TRUE(a.body.empty());
  }
}

TEST(HttpFetchTest, AnHttpsAddressNeverFallsBackToPlainHttp) {
  // The server speaks plain HTTP: the secure handshake never completes and no answer is taken.
  LoopbackHttpServer server;
  server.SetReply({200, R"({"Allow_Ads": "No"})"});
  HttpFetchOptions options;
  options.connectTimeoutMs = 500;
  auto fetch = HttpFetch::Get("https://127.0.0.1:" + std::to_string(server.port()) + "/config.json", options);
  const HttpAnswer& a = Await(*fetch);
  EXPECT_FALSE(a.ok());
  EXPECT_NE(a.error.find("SSL"), std::string::npos) << a.error;
  EXPECT_TRUE(a.body.empty());
}

TEST(HttpFetchTest, ASilentServerIsLeftAfterTheTimeOutWhileTheCallerGoesOn) {
  LoopbackHttpServer server;
  server.SetReply({200, "{}", true});
  HttpFetchOptions options;
  options.timeoutMs = 300;
  auto fetch = HttpFetch::Get(server.Url(), options);
  // The caller is back at once, long before the server would answer.
  EXPECT_FALSE(fetch->done());
  const HttpAnswer& a = Await(*fetch);
  EXPECT_EQ(a.status, Status::TimedOut) << a.error;
  server.Release();
}

TEST(HttpFetchTest, AHeldAnswerArrivesWhenTheServerLetsItGo) {
  LoopbackHttpServer server;
  server.SetReply({200, "late", true});
  auto fetch = HttpFetch::Get(server.Url());
  while (server.requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(fetch->done()) << "the server has not answered yet";
  server.Release();
  EXPECT_EQ(Await(*fetch).body, "late");
}

TEST(HttpFetchTest, DroppingAFetchUnderWayCancelsIt) {
  LoopbackHttpServer server;
  server.SetReply({200, "{}", true});
  auto fetch = HttpFetch::Get(server.Url());
  while (server.requests() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  const auto start = std::chrono::steady_clock::now();
  fetch.reset();  // joins the worker, which gives up instead of waiting for its time-out
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  server.Release();
}

}  // namespace
}  // namespace ib::test
