/*
 * Start reads the stored level number, collects one reward multiplier for each entry of the level
 * list, lets PlanLevelsBar turn both into five plain records, and paints those onto the images and
 * texts it was given. The planning step touches neither scene nor preferences, so it depends on
 * its two arguments alone. Nothing here repaints the bar if the stored level changes after Start.
 */
#include "meta/LevelsBarManager.h"

#include "flow/GameManager.h"
#include "flow/LevelIndices.h"
#include "flow/LevelView.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib {

IB_REGISTER_COMPONENT(LevelsBarManager);

std::array<LevelBubble, 5> PlanLevelsBar(int shownLevel, const std::vector<int>& layoutMultipliers) {
  // A level below 1 counts as 1, so start can't go negative. Level 7 gives current 6 and start 5,
  // so the bubbles show 6 to 10.
  const int current = std::max(shownLevel, 1) - 1;  // levels played so far
  const int start = current - current % 5;
  const int n = static_cast<int>(layoutMultipliers.size());
  std::array<LevelBubble, 5> out;
  for (int i = 0; i < 5; ++i) {
    const int a = start + i;
    LevelBubble& b = out[static_cast<std::size_t>(i)];
    b.shownLevel = a + 1;
    b.state = a < current ? LevelBubble::State::Completed
                          : (a == current ? LevelBubble::State::Current : LevelBubble::State::Ahead);
    if (a >= current && n > 0) {
      // a + 1 is the level the bubble shows, and n > 0 above keeps an empty list from being
      // indexed.
      const int multiplier = layoutMultipliers[static_cast<std::size_t>(WrapIndex(ReplayWins(a + 1, n).slot, n))];
      b.bonusIcon = multiplier == 5;
      b.specialIcon = !b.bonusIcon && multiplier == 4;
    }
  }
  return out;
}

void LevelsBarManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("levelTexts", levelTexts);
  v.Field("levelBubbles", levelBubbles);
  v.Field("specialLevelIcons", specialLevelIcons);
  v.Field("bonusLevelIcons", bonusLevelIcons);
  v.Field("bossLevelIcons", bossLevelIcons);
  v.Field("completedLevelColor", completedLevelColor);
  v.Field("currentLevelColor", currentLevelColor);
  v.Field("currentRealLevel", currentRealLevel);
}

namespace {

template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
  // A list may hold fewer than five entries: a missing one reads as null and the caller skips that
  // part of the bubble. i must not be negative.
  return i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
}

// The reward multiplier of every layout of the level list, read from the layouts themselves.
std::vector<int> LayoutMultipliers(Engine* engine) {
  std::vector<int> out;
  GameManager* gm = GameManager::get();
  if (!gm || !engine) return out;
  for (const TemplateRef& layout : gm->levels) {
    const Node* root = engine->Templates().Has(layout.name) ? engine->Templates().Get(layout.name) : nullptr;
    const LevelView* view = root ? root->GetComponent<LevelView>() : nullptr;
    // A layout with no template or no LevelView still adds a 0, because positions here must match
    // those in gm->levels. A 0 gives no icon.
    out.push_back(view ? view->levelRewardMultiplier : 0);
  }
  return out;
}

}  // namespace

void LevelsBarManager::Start() {
  const int shown = PlayerPrefs::GetInt("Current Fake Level", 1);
  currentRealLevel = shown - 1;
  const auto bubbles = PlanLevelsBar(shown, LayoutMultipliers(engine()));
  for (int i = 0; i < 5; ++i) {
    const LevelBubble& b = bubbles[static_cast<std::size_t>(i)];
    if (Image* icon = At(bonusLevelIcons, i)) icon->node()->SetActive(b.bonusIcon);
    if (Image* icon = At(specialLevelIcons, i)) icon->node()->SetActive(b.specialIcon);
    if (Text* label = At(levelTexts, i)) label->SetText(std::to_string(b.shownLevel));
    Image* bubble = At(levelBubbles, i);
    if (!bubble) continue;
    // A bubble still ahead matches neither test and keeps the colour it already has.
    if (b.state == LevelBubble::State::Completed) bubble->SetColor(completedLevelColor);
    if (b.state == LevelBubble::State::Current) {
      bubble->SetColor(currentLevelColor);
      DOScale(bubble->node(), 1.03f, 0.75f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
    }
  }
}

}  // namespace ib
