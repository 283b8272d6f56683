// The start-up's remote configuration against a loopback server: values that come are stored
// in the game database and read by the ad rules; values of the wrong form, missing keys and
// answers that bring nothing leave the stored values; the event comes once either way, and the
// frames never wait for the server.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "LoopbackHttpServer.h"
#include "persistence/CustomSettings.h"
#include "persistence/DbFixture.h"
#include "platform/core/Application.h"
#include "platform/net/Analytics.h"
#include "platform/net/RemoteConfig.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib::test {
namespace {

// Names and values of the RSettings rows as a fresh database holds them. Tests that expect nothing
// to change compare each row with these, as text.
const char* const kShipped[][2] = {{"Allow_Ads", "Yes"},
                                   {"Interstitials_Min_Level", "3"},
                                   {"Banner_Min_Level", "3"},
                                   {"Time_Between_Interstitials", "30"},
                                   {"Interstitials_Frequency_levels", "5"},
                                   {"Autorig_Enabled", "Yes"},
                                   {"Premade_Weapons_Start_Level", "6"}};

class RemoteSettingsTest : public DbFixture {
 protected:
  RemoteSettingsTest() {
    savedSettings = CustomSettings::GameSettings::Get();
    Analytics::ClearRemoteValues();
    db = Start();
    HttpFetchOptions options;
    // Both limits are within easy reach of a test: a held reply costs 0.4 seconds, and an answer
    // padded with 4000 blanks is past 2048 bytes.
    options.timeoutMs = 400;
    options.maxBytes = 2048;
    remote = engine->AddSystem(std::make_unique<RemoteConfig>(server.Url(), options));
  }
  ~RemoteSettingsTest() override {
    // The settings, the editor flag and the remote values outlive the engine, so each is put back
    // for the next test.
    CustomSettings::GameSettings::Get() = savedSettings;
    Application::isEditor = false;
    Analytics::ClearRemoteValues();
  }

  // The services node as its template has it; its creation starts the attempts.
  ServicesManager* StartServices() {
    Node* n = engine->CreateNode("ServicesManager");
    // The node stays inactive while it is put together, so the ad rules and the listener are in
    // place before the services start. An event raised early would otherwise go uncounted.
    n->SetActive(false);
    services = n->AddComponent<ServicesManager>();
    rules = n->AddChild("AdsManager")->AddComponent<MaxAdsManager>();
    services->onRemoteConfigFetched.AddListener([this] { ++fetchedEvents; });
    n->SetActive(true);
    return services;
  }
  // Frames until the values are in (the server answers in its own time).
  bool RunUntilRetrieved() {
    // The limit is in real time because the server answers in real time, while frames advance game
    // time. The short sleep leaves the server's threads room to run. On a time-out the flag comes
    // back false, so callers assert on it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ServicesManager::remoteInfoRetrieved && std::chrono::steady_clock::now() < until) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ServicesManager::remoteInfoRetrieved;
  }
  std::string Stored(const std::string& name) const {
    return Read("SELECT value FROM RSettings WHERE name = '" + name + "'");
  }
  void ExpectShippedValues() const {
    for (const auto& row : kShipped) EXPECT_EQ(Stored(row[0]), row[1]) << row[0];
  }

  CustomSettings::GameSettings savedSettings;
  LoopbackHttpServer server;
  DbManager* db = nullptr;
  RemoteConfig* remote = nullptr;
  ServicesManager* services = nullptr;
  MaxAdsManager* rules = nullptr;
  int fetchedEvents = 0;
};

TEST_F(RemoteSettingsTest, FetchedValuesAreStoredAndTheAdRulesReadThem) {
  // This answer lacks Banner_Min_Level, to show what a missing key does, and has inter_timer,
  // which is not among the shipped rows.
  server.SetReply({200, R"({"Allow_Ads": "No", "Interstitials_Min_Level": "7", "Premade_Weapons_Start_Level": "2",
                             "Interstitials_Frequency_levels": "3", "Autorig_Enabled": "No",
                             "Time_Between_Interstitials": "60", "inter_timer": "45"})"});
  StartServices();
  EXPECT_TRUE(log.Has("Trying to connect to Remote Config"));
  ASSERT_TRUE(RunUntilRetrieved());
  EXPECT_EQ(fetchedEvents, 1);
  EXPECT_EQ(Stored("Allow_Ads"), "No");
  EXPECT_EQ(Stored("Interstitials_Min_Level"), "7");
  EXPECT_EQ(Stored("Premade_Weapons_Start_Level"), "2");
  EXPECT_EQ(Stored("Autorig_Enabled"), "No");
  EXPECT_EQ(Stored("Time_Between_Interstitials"), "60");
  // The key the answer lacks keeps its stored value.
  EXPECT_TRUE(log.Has("There's no Banner_Min_Level Key in remote config"));
  EXPECT_EQ(Stored("Banner_Min_Level"), "3");

  // The ad rules initialised from them, with the analytics service's timer.
  EXPECT_FALSE(rules->allowAds);
  EXPECT_EQ(rules->levelToStartShowingInterstitials, 7);
  EXPECT_FLOAT_EQ(rules->interstitialsFrequency, 3.0f);
  // The timer of 45 from inter_timer wins over the 60 just stored under
  // Time_Between_Interstitials.
  EXPECT_FLOAT_EQ(rules->timeBetweenInterstitials, 45.0f);
  EXPECT_TRUE(rules->interstitialsCanBeNulledByRewards) << "from the database only";

  // No more attempts once the values are in.
  RunSeconds(11.0f);
  EXPECT_EQ(server.requests(), 1);
  EXPECT_EQ(fetchedEvents, 1);
}

TEST_F(RemoteSettingsTest, NumbersThatAreNotWholeNumbersAreSkipped) {
  struct Case {
    const char* value;
    const char* stored;
  };
  // The first five keep the stored 3: a word, a fraction, a leading blank, an empty text and a
  // number beyond a 32-bit int. A minus sign is allowed, so -1 is stored just as 12 is.
  const Case cases[] = {{"two", "3"}, {"2.5", "3"}, {" 4", "3"}, {"", "3"}, {"9999999999", "3"},
                        {"12", "12"}, {"-1", "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Put back to 3 in each pass, so that a value stored by an earlier case cannot decide a later
    // one.
    db->SetRemoteSetting("Banner_Min_Level", "3");
    RunSeconds(static_cast<float>(ServicesManager::kCacheExpirationSeconds));  // the last answer is stale
    server.SetReply({200, std::string(R"({"Allow_Ads": "maybe", "Banner_Min_Level": ")") + c.value + "\"}"});
    // The old services go at once, before new ones are made, because a second services node gives
    // way to the first. There are none yet in the first pass.
    if (services) engine->DestroyImmediate(services->node());
    StartServices();
    ASSERT_TRUE(RunUntilRetrieved());
    EXPECT_EQ(Stored("Banner_Min_Level"), c.stored);
    EXPECT_EQ(Stored("Allow_Ads"), "maybe") << "any text is a switch, off unless it is Yes";
    if (std::string(c.value) != c.stored) {
      EXPECT_TRUE(log.Has(std::string("(ServicesManager) the remote value '") + c.value +
                          "' of Banner_Min_Level is not a whole number; skipped"));
    }
  }
}

TEST_F(RemoteSettingsTest, AnswersThatBringNothingKeepTheStoredValuesAndStillRaiseTheEvent) {
  struct Case {
    const char* what;
    LoopbackHttpServer::Reply reply;
    bool refused = false;
  };
  // The two flags set to true differ: in the time-out row it belongs to the reply and holds it
  // back past the client's 400 ms, in the last row it is refused and sends the client to a closed
  // port. Where an answer has a body, the body says No, so reading it by mistake would turn
  // allowAds off.
  const Case cases[] = {
      {"garbage", {200, "Allow_Ads=No"}},
      {"a list", {200, R"([{"Allow_Ads": "No"}])"}},
      {"too large", {200, R"({"Allow_Ads": "No", "pad": ")" + std::string(4000, ' ') + "\"}"}},
      {"a server fault", {500, R"({"Allow_Ads": "No"})"}},
      {"a time-out", {200, R"({"Allow_Ads": "No"})", true}},
      {"a refused connection", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetReply(c.reply);
    remote->SetUrl(c.refused ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()) + "/c.json"
                             : server.Url());
    if (services) engine->DestroyImmediate(services->node());
    fetchedEvents = 0;
    StartServices();
    ASSERT_TRUE(RunUntilRetrieved());
    EXPECT_EQ(fetchedEvents, 1);
    EXPECT_TRUE(log.Has("the stored ones stay", true));
    ExpectShippedValues();
    EXPECT_TRUE(rules->allowAds);
    // Lets go the worker that still holds the time-out reply; for the other replies it changes
    // nothing.
    server.Release();
  }
}

TEST_F(RemoteSettingsTest, WithNoAddressTheGameRunsOnItsStoredValues) {
  remote->SetUrl("");
  db->SetRemoteSetting("Interstitials_Min_Level", "4");
  StartServices();
  RunFrames(1);
  EXPECT_TRUE(ServicesManager::remoteInfoRetrieved);
  EXPECT_EQ(fetchedEvents, 1);
  EXPECT_EQ(rules->levelToStartShowingInterstitials, 4);
  EXPECT_EQ(Stored("Interstitials_Min_Level"), "4");
  EXPECT_FALSE(log.Has("Key in remote config", true)) << "nothing came, so nothing is missing";

  // The settings file's address is used when the command line gave none.
  engine->DestroyImmediate(services->node());
  server.SetReply({200, R"({"Interstitials_Min_Level": "8"})"});
  // The fetcher's own address is still empty from above, so the request can reach the server only
  // through this setting.
  CustomSettings::GameSettings::Get().remoteConfigUrl = server.Url();
  StartServices();
  ASSERT_TRUE(RunUntilRetrieved());
  EXPECT_EQ(Stored("Interstitials_Min_Level"), "8");
}

TEST_F(RemoteSettingsTest, ASlowServerHoldsNoFrameAndLaterAttemptsWaitForItsAnswer) {
  HttpFetchOptions patient;
  // A minute outlasts the held reply; with the fixture's 400 ms the fetch would time out and raise
  // the event before the server is released.
  patient.timeoutMs = 60000;
  remote = engine->AddSystem(std::make_unique<RemoteConfig>(server.Url(), patient));
  server.SetReply({200, R"({"Premade_Weapons_Start_Level": "2"})", true});
  StartServices();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server.requests() == 0 && std::chrono::steady_clock::now() < until) {
    RunFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(server.requests(), 1);
  // Twelve seconds of frames while the server thinks: three attempts, one request.
  const long long before = engine->clock().frameCount;
  RunSeconds(12.0f);
  // Twelve seconds at 60 frames a second are 720 frames; one less is allowed for rounding.
  EXPECT_GE(engine->clock().frameCount - before, 12 * 60 - 1);
  EXPECT_FALSE(ServicesManager::remoteInfoRetrieved);
  EXPECT_EQ(fetchedEvents, 0);
  int attempts = 0;
  for (const LogLine& l : log.Lines()) attempts += l.text == "Trying to connect to Remote Config";
  EXPECT_EQ(attempts, 3);
  EXPECT_EQ(server.requests(), 1);

  server.Release();
  ASSERT_TRUE(RunUntilRetrieved());
  EXPECT_EQ(fetchedEvents, 1);
  EXPECT_EQ(Stored("Premade_Weapons_Start_Level"), "2");
}

TEST_F(RemoteSettingsTest, AValueChangedWhileTheFetchIsUnderWayIsNotUndoneByStaleDefaults) {
  struct Case {
    const char* what;
    LoopbackHttpServer::Reply reply;
  };
  // Both replies are held until Release. The second then closes the connection without a byte, so
  // the fetch fails after the wait.
  const Case cases[] = {
      {"an answer without that key", {200, R"({"Premade_Weapons_Start_Level": "2"})", true}},
      {"an answer that never comes", {200, "", true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    db->SetRemoteSetting("Autorig_Enabled", "Yes");
    RunSeconds(static_cast<float>(ServicesManager::kCacheExpirationSeconds));
    server.SetReply(c.reply);
    if (services) engine->DestroyImmediate(services->node());
    StartServices();  // this attempt's defaults hold "Yes"
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.requests() == 0 && std::chrono::steady_clock::now() < until) RunFrames(1);
    // Falls between the start of the attempt and its answer. Writing the attempt's defaults back
    // for a key that did not come would turn this No into Yes again.
    db->SetRemoteSetting("Autorig_Enabled", "No");  // the drawing mode switched meanwhile
    server.Release();
    ASSERT_TRUE(RunUntilRetrieved());
    EXPECT_EQ(Stored("Autorig_Enabled"), "No");
    server.SetReply({});
  }
}

TEST_F(RemoteSettingsTest, InTheEditorNoAttemptIsMade) {
  Application::isEditor = true;
  StartServices();
  RunSeconds(6.0f);
  EXPECT_FALSE(log.Has("Trying to connect to Remote Config"));
  EXPECT_EQ(fetchedEvents, 0);
  EXPECT_EQ(server.requests(), 0);
}

}  // namespace
}  // namespace ib::test
