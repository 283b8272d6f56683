// The saved hero on the shipped game: a hero drawn through the input layer is saved with the
// developer key S and built again with L, and the rebuilt hero has the same parts, hanging on
// the same attach points with the same roles, shapes and colours, and the same weapon.

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "creation/CharacterDataManager.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TubeMesh.h"
#include "platform/store/PlayerPrefs.h"

namespace ib::test {
namespace {

class SavedHeroScenario : public GameScenario {
 protected:
  ~SavedHeroScenario() override { Application::isEditor = false; }
  void Press(KeyCode key) {
    engine->GetSystem<InputSystem>()->PressKey(key);
    RunFrames(4);
  }
  int Refusals() const {
    int n = 0;
    for (auto& line : log.Lines()) n += line.text.find("(CharacterDataManager) the saved hero is ") == 0 ? 1 : 0;
    return n;
  }
  // Every fighter of the scene other than the one sent into the level.
  std::vector<StickmanDefender*> OtherHeroes(const StickmanDefender* sent) const {
    std::vector<StickmanDefender*> out;
    for (auto& root : engine->Roots()) {
      for (StickmanDefender* d : root->GetComponentsInChildren<StickmanDefender>(true))
        if (d != sent) out.push_back(d);
    }
    return out;
  }
};

glm::vec4 ColorOf(const MonsterBodyPart& p) { return p.node()->GetComponent<MeshRenderer>()->sharedMaterial()->color(); }

TEST_F(SavedHeroScenario, TheDeveloperKeysSaveTheDrawnHeroAndBuildItAgainAlike) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero();
  StickmanDefender* saved = characters()->currentGroundDefender.get();
  ASSERT_NE(saved, nullptr);
  ASSERT_TRUE(saved->hasWeapon);

  // Time stands still, so that the saved hero keeps its pose while both are compared.
  Time::SetTimeScale(0.0f);
  Press(KeyCode::S);  // outside a developer run the keys do nothing
  EXPECT_EQ(PlayerPrefs::GetString("SavedMonster"), "");
  Application::isEditor = true;
  Press(KeyCode::S);
  const std::string record = PlayerPrefs::GetString("SavedMonster");
  ASSERT_FALSE(record.empty());
  EXPECT_EQ(CountLog("Saved character " + record), 1);

  Press(KeyCode::L);
  std::vector<StickmanDefender*> others = OtherHeroes(saved);
  StickmanDefender* rebuilt = nullptr;
  for (StickmanDefender* d : others)
    if (!d->node()->GetComponentsInChildren<MonsterBodyPart>(true).empty()) rebuilt = d;
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NEAR(glm::length(rebuilt->node()->Position()), 0.0f, 1e-3f) << "the rebuilt hero stands at the origin";

  auto before = saved->node()->GetComponentsInChildren<MonsterBodyPart>(true);
  auto after = rebuilt->node()->GetComponentsInChildren<MonsterBodyPart>(true);
  ASSERT_EQ(after.size(), before.size());
  ASSERT_GE(before.size(), 5u);
  for (std::size_t i = 0; i < before.size(); ++i) {
    SCOPED_TRACE(before[i]->node()->name());
    EXPECT_EQ(after[i]->node()->name(), before[i]->node()->name());
    EXPECT_EQ(rebuilt->AttachPointIndexOf(after[i]->node()), saved->AttachPointIndexOf(before[i]->node()));
    EXPECT_EQ(after[i]->bodyPart, before[i]->bodyPart);
    EXPECT_EQ(after[i]->tube()->points, before[i]->tube()->points);
    EXPECT_FLOAT_EQ(after[i]->tube()->radius, before[i]->tube()->radius);
    EXPECT_EQ(ColorOf(*after[i]), ColorOf(*before[i]));
    // Where the part lies on its hero.
    const glm::vec3 a = rebuilt->node()->InverseTransformPoint(after[i]->node()->Position());
    const glm::vec3 b = saved->node()->InverseTransformPoint(before[i]->node()->Position());
    EXPECT_LT(glm::distance(a, b), 1e-3f);
    for (const char* cap : {"Start Cap", "End Cap"}) EXPECT_NE(after[i]->node()->Find(cap), nullptr) << cap;
  }
  ASSERT_TRUE(rebuilt->hasWeapon);
  Node* w0 = saved->currentProjectile.get();
  Node* w1 = rebuilt->currentProjectile.get();
  ASSERT_NE(w1, nullptr);
  EXPECT_EQ(w1->Parent()->name(), w0->Parent()->name());
  EXPECT_EQ(w1->GetComponentsInChildren<TubeMesh>(true).size(), w0->GetComponentsInChildren<TubeMesh>(true).size());
  Time::SetTimeScale(1.0f);
}

TEST_F(SavedHeroScenario, ABrokenRecordBuildsNothingAndSaysWhyOnce) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  CharacterDataManager* tool = CharacterDataManager::get();
  ASSERT_NE(tool, nullptr);
  const std::size_t heroes = OtherHeroes(nullptr).size();
  for (const char* text : {"", "not json", "{\"serializableTransform\": 3}"}) {
    const int before = Refusals();
    EXPECT_EQ(tool->LoadCharacter(text), nullptr) << text;
    RunFrames(2);
    EXPECT_EQ(Refusals(), before + 1) << text;
  }
  EXPECT_EQ(OtherHeroes(nullptr).size(), heroes);
}

// The index mappings: a name carries the copy suffix or not; an unknown index is the first entry.
TEST_F(SavedHeroScenario, MaterialsAndWeaponsTravelAsTheirIndex) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  CharacterDataManager* tool = CharacterDataManager::get();
  ASSERT_GE(tool->materials.size(), 3u);
  Material m;
  m.name = tool->materials[2];
  EXPECT_EQ(tool->MaterialToName(m), "2");
  m.name = tool->materials[2] + "(Clone) (Instance)";
  EXPECT_EQ(tool->MaterialToName(m), "2");
  m.name = "Ink";  // shorter than the suffix, and no material of the list
  EXPECT_EQ(tool->MaterialToName(m), "0");
  EXPECT_EQ(tool->NameToMaterial("99")->name, tool->materials[0]);
  EXPECT_EQ(tool->NameToMaterial("1")->name, tool->materials[1]);

  Node* root = engine->CreateNode("Root");
  root->AddChild("Twin")->AddChild("Inner");
  Node* last = root->AddChild("Twin");
  EXPECT_EQ(CharacterDataManager::GetChildWithName(root, "Twin"), last);
  EXPECT_EQ(CharacterDataManager::GetChildWithName(root, "Nobody"), nullptr);
}

}  // namespace
}  // namespace ib::test
