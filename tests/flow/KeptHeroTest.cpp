// The hero kept from a won level survives the reload; once the drawing phases take it back to
// build on, it belongs to the scene again and goes with the next reload.

#include <gtest/gtest.h>

#include "FlowTest.h"
#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"

namespace ib::test {
namespace {

class KeptHeroTest : public FlowTest {
 protected:
  ~KeptHeroTest() override { CharacterManager::previousDefender = nullptr; }

  // A hero kept as the end of a won level keeps it: marked to survive the reload.
  StickmanDefender* KeepHero() {
    Node* n = engine->CreateNode("Kept hero");
    n->dontDestroyOnLoad = true;
    auto* hero = n->AddComponent<StickmanDefender>();
    CharacterManager::previousDefender = hero;
    return hero;
  }
};

TEST_F(KeptHeroTest, HeroTakenBackToBuildOnGoesWithTheSceneAgain) {
  UseLayouts(3);
  GameManager* gm = LoadGame();
  CharacterManager* cm = gm->characterManager.get();
  auto* blank = engine->CreateNode("Blank hero")->AddComponent<StickmanDefender>();
  cm->currentDefender = blank;
  // With nothing kept the blank stays the hero being built.
  cm->BuildOnKeptHero();
  EXPECT_EQ(cm->currentDefender.get(), blank);

  Ref<StickmanDefender> hero = KeepHero();
  cm->BuildOnKeptHero();
  EXPECT_EQ(cm->currentDefender.get(), hero.get());
  EXPECT_FALSE(CharacterManager::previousDefender);
  EXPECT_FALSE(hero->node()->dontDestroyOnLoad);

  gm->RestartGame();
  NextFrame();
  EXPECT_FALSE(hero) << "a hero no longer kept must not outlive its scene";
}

}  // namespace
}  // namespace ib::test
