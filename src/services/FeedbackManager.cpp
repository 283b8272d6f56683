/*
 * Turns kills in quick succession into a combo count and an animated message. Update runs the
 * clock, AddKillCount compares it with the allowed gap, and IncreaseCombo makes the message on the
 * first step of a chain or refreshes the one held in lastComboText on later steps. Both ways end
 * in ShakeThenShrink, which hides the message after a pause. The two haptic methods are separate
 * from this: they pair a vibration with a sound and need no instance.
 */
#include "services/FeedbackManager.h"

#include "persistence/AutoLocalizedText.h"
#include "persistence/TextKeys.h"
#include <algorithm>

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/media/Haptics.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"
#include "platform/audio/Audio.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(FeedbackManager);

void FeedbackManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("comboMessageTemplate", comboMessageTemplate);
  v.Field("comboPositions", comboPositions);
  v.Field("colorByMilestone", colorByMilestone);
  v.Field("messageParent", messageParent);
  v.Field("currentCombo", currentCombo);
  v.Field("minTimeToCombo", minTimeToCombo);
  v.Field("timeSinceLastCombo", timeSinceLastCombo);
  v.Field("comboMessageDuration", comboMessageDuration);
  v.Field("milestoneInterval", milestoneInterval);
}

void FeedbackManager::PlaySuccessHaptic() {
  Haptics::Play(HapticPattern::Success);
  Audio::Play(sounds::kWin);
}

void FeedbackManager::PlayFailureHaptic() {
  Haptics::Play(HapticPattern::Failure);
  Audio::Play(sounds::kLose);
}

void FeedbackManager::Update() {
  GameManager* gm = GameManager::get();
  if (gm && gm->currentState == GameState::Playing) timeSinceLastCombo += Time::deltaTime();
}

void FeedbackManager::AddKillCount() {
  // With a gap of 1 second and the combo at 0, kills 0.4 and 0.6 seconds after the one before give
  // 1 and 2, and one after 1.3 seconds sets it to 0. A gap of exactly 1 is too slow. The clock
  // restarts in both cases.
  if (timeSinceLastCombo < minTimeToCombo) {
    IncreaseCombo();
  } else {
    currentCombo = 0;
  }
  timeSinceLastCombo = 0.0f;
}

std::string FeedbackManager::ComboText(int combo) { return "Combo x" + std::to_string(combo); }

// With interval 3 and four colours, combos 1 and 2 take entry 0, 3 to 5 take entry 1, and 12 gives
// step 4, which is clamped to entry 3. An interval of 0 or less stays on entry 0 and avoids the
// division; an empty list gives white.
glm::vec4 FeedbackManager::MilestoneColor(const std::vector<glm::vec4>& colors, int combo, int interval) {
  if (colors.empty()) return glm::vec4(1.0f);
  const int step = interval > 0 ? combo / interval : 0;
  return colors[static_cast<std::size_t>(std::clamp(step, 0, static_cast<int>(colors.size()) - 1))];
}

void FeedbackManager::IncreaseCombo() {
  ++currentCombo;
  if (currentCombo == 1) {
    // With no positions set, the count has still gone up but no message is made.
    if (comboPositions.empty()) return;
    NewMessage(comboPositions[static_cast<std::size_t>(Random::Range(0, static_cast<int>(comboPositions.size())))]);
  } else {
    RefreshMessage();
  }
}

void FeedbackManager::NewMessage(glm::vec2 at) {
  Engine* e = engine();
  if (!e || comboMessageTemplate.empty()) return;
  Node* parent = messageParent ? messageParent.get() : node();
  Node* made = e->Templates().Instantiate(comboMessageTemplate.name, parent);
  Text* text = made ? made->GetComponentInChildren<Text>(true) : nullptr;
  if (!text) return;
  lastComboText = text;
  AutoLocalizedText::Show(text, textkeys::COMBO, {std::to_string(currentCombo)}, ComboText(currentCombo));
  text->SetColor(MilestoneColor(colorByMilestone, currentCombo, milestoneInterval));
  made->SetActive(true);
  // Turns fractions into screen units: (0.25, 0.5) on a 1080 by 1920 screen becomes (270, 960).
  made->SetPosition(glm::vec3(at.x * Screen::width, at.y * Screen::height, 0.0f));
  // Tilted towards the middle of the screen.
  made->SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, at.x > 0.5f ? -15.0f : 15.0f));
  // Read before the scale is set to zero, so the pop ends at the template's own size.
  const glm::vec3 scale = made->LocalScale();
  made->SetLocalScale(glm::vec3(0.0f));
  DOScale(made, scale, 0.15f).SetEase(Ease::OutBack);
  ShakeThenShrink(50.0f);
}

void FeedbackManager::RefreshMessage() {
  if (!lastComboText) return;
  Node* message = lastComboText->node();
  lastComboText->SetColor(MilestoneColor(colorByMilestone, currentCombo, milestoneInterval));
  AutoLocalizedText::Show(lastComboText.get(), textkeys::COMBO, {std::to_string(currentCombo)}, ComboText(currentCombo));
  // Stops the earlier shake and scaling, including a shrink still waiting out its delay, which
  // would otherwise hide the message just as it is refreshed.
  DOKill(message);
  // The current scale cannot serve as the goal here, because the message may be caught in the
  // middle of shrinking or already at 0.
  DOScale(message, 1.0f, 0.15f).SetEase(Ease::OutBack);
  ShakeThenShrink(30.0f);
}

void FeedbackManager::ShakeThenShrink(float strength) {
  if (!lastComboText) return;
  Node* message = lastComboText->node();
  RectTransform* rt = message->GetComponent<RectTransform>();
  if (!rt) return;
  Ref<Node> shown(message);
  const float hold = comboMessageDuration;
  // With the default hold of 0.5, the message shakes for 0.5 seconds, rests for 0.5 and shrinks in
  // 0.15, so it is gone after 1.15. It is scaled to 0 and not destroyed, so RefreshMessage can
  // bring the same one back.
  DOShakeAnchorPos(rt, 0.5f, glm::vec2(strength), 10, 90.0f, true).OnComplete([shown, hold] {
    if (shown) DOScale(shown.get(), 0.0f, 0.15f).SetDelay(hold);
  });
}

}  // namespace ib
