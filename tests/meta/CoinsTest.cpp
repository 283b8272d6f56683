// Coins on a bare engine with physics: the stored balance and its starting grant, the counter
// and its punch, coins in a level picked up by the hero and flying to the counter, the reward
// burst that pays an amount over flying coin images, and what a kill at any moment of either
// leaves in the data folder.

#include <memory>
#include <numeric>

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include "TestEngine.h"
#include "combat/StickmanDefender.h"
#include "meta/CurrencyManager.h"
#include "meta/ICoinsButton.h"
#include "meta/QuarnCoin.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/Plugins.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/media/Haptics.h"
#include "platform/net/Analytics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/FxManager.h"

namespace ib::test {
namespace {

// Stands in for the magnet power-up's attraction sphere: only its class name matters.
class MagnetTrigger : public Component {
  IB_COMPONENT(MagnetTrigger)
};

// A reward button: its coins start from a node on the screen.
class TestCoinsButton : public ICoinsButton {
 public:
  explicit TestCoinsButton(Node* at, int amount) : at_(at), amount_(amount) {}
  Node* GetCoinPosition() override { return at_; }
  int GetCurrency() override { return amount_; }
  void DisableButton() override { ++disabled; }
  int disabled = 0;

 private:
  Node* at_;
  int amount_;
};

class CoinsTest : public EngineTest {
 protected:
  CoinsTest() {
    SetUpEngine();
    EXPECT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::DeleteAll();
    Application::persistentDataPath = dir.path();
    Analytics::ClearEvents();
    Haptics::ClearRecord();
    savedSettings = CustomSettings::GameSettings::Get();
    CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  }
  // The engine with the program's plug-ins (no rendering) and the burst's coin image.
  void SetUpEngine() {
    RunOptions options;
    options.noRender = true;
    InstallPlugins(*engine, options);
    auto coin = std::make_unique<Node>("ClaimCoin");
    coin->AddComponent<RectTransform>()->SetSizeDelta({40, 40});
    coin->AddComponent<Image>();
    engine->Templates().Add("ClaimCoin", std::move(coin));
  }
  // A new start of the game on the same data folder.
  void Restart() {
    engine.reset();
    engine = std::make_unique<Engine>();
    SetUpEngine();
  }
  ~CoinsTest() override {
    CustomSettings::GameSettings::Get() = savedSettings;
    Application::persistentDataPath.clear();
    engine.reset();
    PlayerPrefs::Close();
  }

  // The game scene's pieces: a camera looking down the level, the counter in a canvas and the
  // effects manager. The counter wakes with its fields set, as in the scene.
  void BuildScene(int initialCurrency = 0) {
    Node* camera = engine->CreateNode("Main Camera");
    camera->SetTag("MainCamera");
    camera->SetPosition({0, 8, -8});
    camera->SetEulerAngles({40, 0, 0});
    camera->AddComponent<Camera>();
    canvas = engine->CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();

    auto coins = std::make_unique<Node>("Coins");
    Node* pill = coins->AddChild("Counter");
    pill->AddComponent<RectTransform>()->Set({1, 0}, {1, 0}, {-20, 100}, {200, 80}, {1, 0});
    Node* icon = pill->AddChild("Icon");
    icon->AddComponent<RectTransform>()->SetSizeDelta({60, 60});
    auto* iconImage = icon->AddComponent<Image>();
    Node* amount = pill->AddChild("Amount");
    amount->AddComponent<RectTransform>();
    auto* text = amount->AddComponent<Text>();
    auto* manager = coins->AddComponent<CurrencyManager>();
    manager->currencyText = text;
    manager->currencyImage = iconImage;
    manager->counter = pill;
    manager->initialCurrency = initialCurrency;
    Node* placed = coins.get();
    engine->AddToScene(std::move(coins));
    placed->SetParent(canvas, false);
    fx = engine->CreateNode("Fx")->AddComponent<FxManager>();
    fx->coinTemplate = {"ClaimCoin"};
    fx->initialDelay = 0.0f;
  }

  CurrencyManager* coins() const { return CurrencyManager::get(); }
  std::string CounterText() const { return coins()->currencyText->text; }

  // A hero as the game builds one: a body shape on its own node, and a moving part below it
  // that is a body of its own (so a coin between them is touched twice in one step).
  StickmanDefender* MakeHero(glm::vec3 at) {
    Node* n = engine->CreateNode("Hero");
    n->SetLayer(Layers::IndexOf("MainCharacter"));
    n->SetPosition(at);
    for (Node* part : {n, n->AddChild("Skeleton")}) {
      auto* body = part->AddComponent<Rigidbody>();
      body->SetIsKinematic(true);
      body->SetUseGravity(false);
      part->SetLayer(Layers::IndexOf("MainCharacter"));
      part->AddComponent<BoxCollider>()->SetSize({0.8f, 1.6f, 0.8f});
    }
    return n->AddComponent<StickmanDefender>();
  }
  // A coin lying on the ground with its tall pick-up box.
  QuarnCoin* MakeCoin(glm::vec3 at) {
    Node* n = engine->CreateNode("Coin");
    n->SetLayer(Layers::IndexOf("Powerup"));
    n->SetPosition(at);
    auto* box = n->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetCenter({0, 0.975f, 0});
    box->SetSize({0.6f, 1.95f, 0.6f});
    return n->AddComponent<QuarnCoin>();
  }
  // Runs frames until the condition holds (at most ten seconds of play).
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i) RunFrames(1);
    return done();
  }
  // The coins analytics say were granted, less those spent.
  static int AnalyticsBalance() {
    int sum = 0;
    for (const AnalyticsEvent& e : Analytics::Events()) {
      if (e.name.rfind(CurrencyManager::kGrantEvent, 0) == 0) sum += static_cast<int>(*e.value);
      if (e.name == CurrencyManager::kSpendEvent) sum -= static_cast<int>(*e.value);
    }
    return sum;
  }
  // What a fresh start of the game would read: the engine dies at once, the folder is reopened.
  int BalanceAfterKill() {
    engine.reset();
    PlayerPrefs::Close();
    EXPECT_TRUE(PlayerPrefs::Open(dir.path()));
    return PlayerPrefs::GetInt("Coins", 0);
  }

  TempDir dir;
  CustomSettings::GameSettings savedSettings;
  Node* canvas = nullptr;
  FxManager* fx = nullptr;
};

TEST_F(CoinsTest, TheStartingGrantIsGivenOnceWithItsFlagInOneWrite) {
  const long long before = PlayerPrefs::CommitCount();
  BuildScene(50);
  EXPECT_EQ(PlayerPrefs::CommitCount() - before, 1) << "the grant and its flag in one transaction";
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 50);
  EXPECT_EQ(PlayerPrefs::GetInt("InitialCurrencyAdded"), 1);
  EXPECT_EQ(coins()->currentCoins(), 50);
  EXPECT_EQ(CounterText(), "50");

  // The next start reads the balance and grants nothing.
  PlayerPrefs::SetInt("Coins", 12);
  Restart();
  BuildScene(50);
  EXPECT_EQ(coins()->currentCoins(), 12);
  EXPECT_EQ(AnalyticsBalance(), 50);
}

TEST_F(CoinsTest, EveryChangeIsStoredAndReportedAndNothingClamps) {
  BuildScene();
  struct Step {
    int add, subtract, balance;
  };
  for (const Step& s : {Step{20, 0, 20}, Step{0, 5, 15}, Step{0, 40, -25}, Step{30, 0, 5}}) {
    if (s.add) coins()->AddCoins(s.add);
    if (s.subtract) coins()->SubstractCoins(s.subtract);
    EXPECT_EQ(coins()->currentCoins(), s.balance);
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), s.balance);
    EXPECT_EQ(CounterText(), std::to_string(s.balance));
    EXPECT_EQ(AnalyticsBalance(), s.balance);
  }
  // The property changes the counter but not the store.
  coins()->SetCurrentCoins(99);
  EXPECT_EQ(CounterText(), "99");
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
}

// A purchase or a chest's prize changes the coins inside a batch: the analytics log hears of
// the change only once the batch is stored, so a kill inside it leaves no report of coins the
// player does not have.
TEST_F(CoinsTest, ACoinChangeIsReportedOnlyOnceItsBatchIsStored) {
  BuildScene();
  {
    PlayerPrefs::Batch together;
    coins()->AddCoins(40);
    coins()->SubstractCoins(15);
    EXPECT_EQ(AnalyticsBalance(), 0) << "a kill here keeps neither change, so none is reported yet";
  }
  EXPECT_EQ(AnalyticsBalance(), 25);

  // A batch that could not be stored reports nothing.
  PlayerPrefs::Close();
  SQLite::Database(dir.File("prefs.db"), SQLite::OPEN_READWRITE)
      .exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Refused' "
            "BEGIN SELECT RAISE(ABORT, 'no'); END");
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  {
    PlayerPrefs::Batch together;
    coins()->SubstractCoins(10);
    PlayerPrefs::SetInt("Refused", 0);
  }
  EXPECT_EQ(AnalyticsBalance(), 25);
  EXPECT_EQ(BalanceAfterKill(), 25);
}

TEST_F(CoinsTest, ChangesDuringAPunchChangeTheNumberButStartNoSecondPunch) {
  BuildScene();
  RunSeconds(0.5f);  // the punch of the counter's first showing is over
  Node* pill = coins()->counter.get();
  ASSERT_FALSE(coins()->coinsAnimating);
  coins()->AddCoins(1);
  EXPECT_TRUE(coins()->coinsAnimating);
  float largest = 0.0f;
  for (int frame = 0; frame < 60 && coins()->coinsAnimating; ++frame) {
    RunFrames(1);
    if (frame == 5) {
      coins()->AddCoins(1);
      EXPECT_EQ(CounterText(), "2") << "the number changes at once";
    }
    largest = std::max(largest, pill->LocalScale().x);
  }
  EXPECT_FALSE(coins()->coinsAnimating);
  EXPECT_NEAR(largest, 1.15f, 0.02f) << "one punch: a second one would have grown it further";
  EXPECT_NEAR(pill->LocalScale().x, 1.0f, 1e-4f) << "no second punch piled on the first";
}

TEST_F(CoinsTest, TheHerosBodyPicksACoinOnceAndItFliesToTheCounter) {
  BuildScene();
  MakeHero({0, 0.8f, 0});  // both body shapes touch the coin in the same physics step
  QuarnCoin* coin = MakeCoin({0, 0, 0});
  Ref<Node> coinNode(coin->node());
  RunFrames(2);
  ASSERT_TRUE(coin->alreadyPicked);
  EXPECT_EQ(coins()->currentCoins(), 1) << "granted once, at the pickup";
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
  EXPECT_FALSE(coin->GetComponent<BoxCollider>()->enabled());
  EXPECT_EQ(coinNode->Parent(), Camera::Main()->node()) << "it flies in the camera's space";
  EXPECT_EQ(coins()->shownCoins(), 0) << "the counter waits for the coin";
  EXPECT_EQ(Haptics::Count(HapticPattern::LightImpact), 2) << "the pickup's own and the rate-limited one";

  ASSERT_TRUE(RunUntil([&] { return !coinNode->activeSelf(); }));
  EXPECT_EQ(coins()->shownCoins(), 1);
  EXPECT_EQ(CounterText(), "1");
  EXPECT_EQ(coins()->currentCoins(), 1) << "arriving adds nothing more";
  EXPECT_EQ(AnalyticsBalance(), 1);
}

TEST_F(CoinsTest, OnlyTheHeroPicksCoinsUpNeverTheMagnetsSphere) {
  BuildScene();
  StickmanDefender* hero = MakeHero({0, 0.8f, 20});
  Node* sphere = hero->node()->AddChild("Magnet");
  sphere->SetLayer(Layers::IndexOf("MainCharacter"));
  sphere->SetLocalPosition({0, 0, -20});
  sphere->AddComponent<BoxCollider>()->SetIsTrigger(true);
  sphere->AddComponent<MagnetTrigger>();
  QuarnCoin* byMagnet = MakeCoin({0, 0, 0});
  Node* stranger = engine->CreateNode("Stranger");
  stranger->SetLayer(Layers::IndexOf("MainCharacter"));
  stranger->SetPosition({5, 0.8f, 0});
  stranger->AddComponent<Rigidbody>()->SetIsKinematic(true);
  stranger->AddComponent<BoxCollider>();
  QuarnCoin* byStranger = MakeCoin({5, 0, 0});
  RunFrames(3);
  EXPECT_FALSE(byMagnet->alreadyPicked);
  EXPECT_FALSE(byStranger->alreadyPicked);
  EXPECT_EQ(coins()->currentCoins(), 0);
}

TEST_F(CoinsTest, ACoinInTheAirWhenTheHeroDiesOrTheGameIsKilledIsKept) {
  BuildScene();
  StickmanDefender* hero = MakeHero({0, 0.8f, 0});
  QuarnCoin* coin = MakeCoin({0, 0, 0});
  Ref<Node> coinNode(coin->node());
  RunFrames(2);
  ASSERT_TRUE(coin->flying());
  Destroy(hero->node());
  ASSERT_TRUE(RunUntil([&] { return !coinNode->activeSelf(); })) << "the flight goes on without its hero";
  EXPECT_EQ(coins()->shownCoins(), 1);

  // A second coin, and the game dies while it flies.
  StickmanDefender* next = MakeHero({3, 0.8f, 0});
  QuarnCoin* second = MakeCoin({3, 0, 0});
  RunFrames(2);
  ASSERT_TRUE(second->flying());
  (void)next;
  EXPECT_EQ(BalanceAfterKill(), 2);
}

TEST_F(CoinsTest, MakeBiggerColliderGrowsThePickUpBoxTallerThanWide) {
  BuildScene();
  QuarnCoin* coin = MakeCoin({0, 0, 0});
  coin->MakeBiggerCollider(12.0f);
  EXPECT_EQ(coin->GetComponent<BoxCollider>()->size(), glm::vec3(12.0f, 39.0f, 12.0f));
}

TEST_F(CoinsTest, ACoinThrownOutOfACrateLandsThenSettlesOnTheGround) {
  BuildScene();
  QuarnCoin* coin = MakeCoin({0, 0.4f, 10});
  DOJump(coin->node(), {1, 0.4f, 9}, 0.7f, 1, 0.4f);
  RunSeconds(0.3f);
  EXPECT_GT(coin->node()->Position().y, 0.3f) << "the jump is not cut short";
  RunSeconds(0.6f);
  EXPECT_NEAR(coin->node()->Position().x, 1.0f, 1e-4f) << "where the jump took it";
  EXPECT_NEAR(coin->node()->Position().y, 0.0f, 1e-4f);
}

// --- The reward burst ---

TEST_F(CoinsTest, ABurstSplitsItsAmountOverTheImagesWithTheRemainderAtOnce) {
  struct Case {
    int amount, images, perImage, atOnce;
  };
  for (const Case& c : {Case{75, 10, 7, 5}, Case{47, 10, 4, 7}, Case{7, 10, 0, 7}, Case{30, 3, 10, 0}}) {
    SCOPED_TRACE(c.amount);
    Restart();
    PlayerPrefs::DeleteAll();
    Analytics::ClearEvents();
    BuildScene();
    fx->totalCoins = c.images;
    Node* origin = engine->CreateNode("Button", canvas);
    origin->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {200, 80}, {0.5f, 0.5f});
    TestCoinsButton button(origin, c.amount);
    int ended = 0;
    fx->ClaimCoins(&button, [&] { ++ended; }, c.amount);
    EXPECT_EQ(button.disabled, 1);
    EXPECT_EQ(coins()->currentCoins(), c.amount) << "the whole amount is the player's at once";
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), c.amount);
    EXPECT_EQ(coins()->shownCoins(), 0);

    // Every number the counter shows on the way: the remainder when the images set off, then
    // one share more with every arrival.
    std::vector<int> shown;
    for (int frame = 0; frame < 600 && ended == 0; ++frame) {
      RunFrames(1);
      if (shown.empty() || shown.back() != coins()->shownCoins()) shown.push_back(coins()->shownCoins());
    }
    EXPECT_EQ(ended, 1);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.amount);
    for (int value : shown) {
      const int shares = value - c.atOnce;
      const bool onTheWay = value == 0 || (shares >= 0 && (c.perImage ? shares % c.perImage == 0 : shares == 0));
      EXPECT_TRUE(onTheWay) << value;
    }
    if (c.perImage > 0) {
      EXPECT_GT(shown.size(), 3u) << "the images arrive one after another";
    }
    EXPECT_EQ(origin->ChildCount(), 0u) << "every image is gone";
    EXPECT_EQ(AnalyticsBalance(), c.amount);
  }
}

TEST_F(CoinsTest, ARadiusOfZeroKeepsTheManagersOwnAndAMultiplierReplacesIt) {
  BuildScene();
  fx->spawningRadius = 33.0f;
  fx->ClaimCoins(nullptr, {}, 0, 0.0f, 0.0f);
  EXPECT_EQ(fx->spawningRadius, 33.0f);
  EXPECT_EQ(fx->scaleMutliplier, 1.0f);
  fx->ClaimCoins(nullptr, {}, 0, 80.0f, 1.5f);
  EXPECT_EQ(fx->spawningRadius, 80.0f);
  EXPECT_EQ(fx->scaleMutliplier, 1.5f);
}

TEST_F(CoinsTest, AKillAtAnyMomentOfABurstLeavesTheRewardWhollyPaid) {
  // Killed before, mid-way through and after the images fly: the balance is the old one plus
  // the whole reward every time, never a part of it.
  for (float killAt : {0.0f, 0.3f, 0.8f, 3.0f}) {
    SCOPED_TRACE(killAt);
    Restart();
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("Coins", 100);
    PlayerPrefs::SetInt("InitialCurrencyAdded", 1);
    BuildScene();
    Node* origin = engine->CreateNode("Button", canvas);
    origin->AddComponent<RectTransform>();
    TestCoinsButton button(origin, 47);
    const long long before = PlayerPrefs::CommitCount();
    fx->ClaimCoins(&button, {}, 47);
    EXPECT_EQ(PlayerPrefs::CommitCount() - before, 1) << "one write";
    if (killAt > 0.0f) RunSeconds(killAt);
    EXPECT_EQ(BalanceAfterKill(), 147);
  }
}

TEST_F(CoinsTest, ABurstCutShortStillShowsItsCoinsOnTheCounter) {
  BuildScene();
  Node* origin = engine->CreateNode("Button", canvas);
  origin->AddComponent<RectTransform>();
  TestCoinsButton button(origin, 40);
  fx->ClaimCoins(&button, {}, 40);
  RunSeconds(0.3f);
  Destroy(origin);  // the screen with the button goes away with the images on it
  ASSERT_TRUE(RunUntil([&] { return coins()->shownCoins() == 40; }));
  EXPECT_EQ(coins()->currentCoins(), 40);

  TestCoinsButton gone(nullptr, 10);
  fx->ClaimCoins(&gone, {}, 10);
  fx->node()->SetActive(false);
  EXPECT_EQ(coins()->shownCoins(), 50) << "the effects went away: the counter catches up";
}

TEST_F(CoinsTest, TheCoinHapticIsLimitedToOneEverySeventyFiveThousandths) {
  BuildScene();
  RunFrames(1);
  fx->CoinVibration();
  RunSeconds(0.05f);
  fx->CoinVibration();
  EXPECT_EQ(Haptics::Count(HapticPattern::LightImpact), 1);
  RunSeconds(0.05f);
  fx->CoinVibration();
  EXPECT_EQ(Haptics::Count(HapticPattern::LightImpact), 2);
}

}  // namespace
}  // namespace ib::test
