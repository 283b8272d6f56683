/*
 * Works out from saved progress whether a shown level is one to ask on, then plays the prompt from
 * the stars to the closing animation. Init reads the saved values and ShowPrompt saves the level
 * and the appearance as soon as the panel opens, so a prompt left unanswered still counts as
 * shown. The answers then change the saved reminder, the try count or the rated flag, and the next
 * Init acts on them. Init has to run before AcceptRating, which adds to the try count Init loaded.
 */
#include "services/RateGame.h"

#include "persistence/CustomSettings.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Sequence.h"
#include "platform/media/UrlOpener.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Button.h"

namespace ib {

IB_REGISTER_COMPONENT(RateGame);

IB_AT_STARTUP(RegisterRateGameCalls) {
  RegisterMethod<RateGame, int>("RateApplication", &RateGame::RateApplication);
  RegisterMethod<RateGame>("AcceptRating", &RateGame::AcceptRating);
  RegisterMethod<RateGame>("RateLater", &RateGame::RateLater);
  RegisterMethod<RateGame>("ClosePanel", &RateGame::ClosePanel);
  RegisterMethod<RateGame>("ShowFeedBack", &RateGame::ShowFeedBack);
  RegisterMethod<RateGame>("ShowRateMarket", &RateGame::ShowRateMarket);
  RegisterMethod<RateGame, bool>("CloseWindow", &RateGame::CloseWindow);
}

void RateGame::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("firstAppearance", firstAppearance);
  v.Field("laterReaparition", laterReaparition);
  v.Field("badReviewReaparition", badReviewReaparition);
  v.Field("maxAskTimes", maxAskTimes);
  v.Field("remindRating", remindRating);
  v.Field("oldUserFirstAppearance", oldUserFirstAppearance);
  v.Field("sayThanksDuration", sayThanksDuration);
  v.Field("androidLink", androidLink);
  v.Field("globalAppId", globalAppId);
  v.Field("chinaAppId", chinaAppId);
  v.Field("chinaApplicationIdentifier", chinaApplicationIdentifier);
  v.Field("starButton", starButton);
  v.Field("mainPanel", mainPanel);
  v.Field("acceptButton", acceptButton);
  v.Field("thanksPanel", thanksPanel);
}

void RateGame::Init(int level) {
  currentLevel = level;
  if (PlayerPrefs::GetInt(kIsAppRated, 0) == 1) return;
  const int reminder = PlayerPrefs::GetInt(kRemindRating, remindRating);
  const int appeared = PlayerPrefs::GetInt(kRatingAppeared, 0);
  timesTryRated = PlayerPrefs::GetInt(kTimesRatingTry, 0);
  const int lastLevel = PlayerPrefs::GetInt(kLastLevelRated, 0);

  bool show = false;
  // The first unasked level past firstAppearance marks an old user. With the defaults, someone
  // first seen at level 12 is asked at level 14.
  if (appeared != 1 && level > firstAppearance && !isOldUser) {
    isOldUser = true;
    oldUserLevelDetection = level;
  }
  // The match is exact, so a fractional oldUserFirstAppearance matches no level and a level that
  // is passed over is not made up for later.
  if (isOldUser && appeared != 1 && level != lastLevel &&
      static_cast<float>(oldUserLevelDetection) + oldUserFirstAppearance == static_cast<float>(level))
    show = true;
  if (level != lastLevel && level == firstAppearance) show = true;
  // Repeats count from the level last asked on: asked at 8 with a reminder of 3, the next is 11.
  // The reminder > 0 test comes before the remainder and keeps it from dividing by zero, and the
  // last test stops a replay of the same level from asking twice.
  if (appeared == 1 && level > firstAppearance && timesTryRated < maxAskTimes && reminder > 0 &&
      (level - lastLevel) % reminder == 0 && level != lastLevel)
    show = true;
  if (show) ShowPrompt();
}

void RateGame::ShowPrompt() {
  Node* panel = mainPanel.get();
  if (!panel) {
    Log::Warning("(RateGame) no rating panel to show");
    return;
  }
  // Clears the mark and stars of an earlier showing. It does not disable the accept button, so
  // that is done separately below.
  RateApplication(0);
  if (!node()->activeSelf()) node()->SetActive(true);
  panel->SetActive(true);
  // A shrink still running from HidePanel would switch the reopened panel off when it completes.
  DOKill(panel, false);
  // From() animates from 0 up to the scale the panel has now. HidePanel leaves it at 0, so without
  // this reset it would grow from 0 to 0.
  panel->SetLocalScale(glm::vec3(1.0f));
  DOScale(panel, 0.0f, 0.3f).From();
  if (Button* accept = acceptButton.get()) accept->SetInteractable(false);
  PlayerPrefs::Batch together;
  PlayerPrefs::SetInt(kLastLevelRated, currentLevel);
  PlayerPrefs::SetInt(kRatingAppeared, 1);
}

void RateGame::RateApplication(int stars) {
  ratedApp = stars;
  if (stars >= 1) {
    if (Button* accept = acceptButton.get()) accept->SetInteractable(true);
  }
  for (std::size_t i = 0; i < starButton.size(); ++i) {
    Node* star = starButton[i].get();
    if (!star) continue;
    // A mark of 3 lights the stars at index 0, 1 and 2.
    const bool lit = static_cast<int>(i) < stars;
    for (std::size_t c = 0; c < star->ChildCount(); ++c) star->Child(c)->SetActive(lit);
  }
}

void RateGame::AcceptRating() {
  if (ratedApp < 1) return;  // the accept button waits for a star
  if (ratedApp < 4) {
    // With maxAskTimes at 2, the second low mark makes the count 2 and the repeat rule in Init
    // stops matching.
    ++timesTryRated;
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt(kRemindRating, badReviewReaparition);
    PlayerPrefs::SetInt(kTimesRatingTry, timesTryRated);
  } else {
    GoToStore();
  }
  HidePanel(true);
}

void RateGame::GoToStore() {
  // The desktop and Android take the player to the store page; iOS would rate in place under
  // the regional or the global app identifier.
  const std::string link = androidLink.empty() ? CustomSettings::GameSettings::Get().storeLink : androidLink;
  if (Application::isEditor) Log::Info("Application Rated");
  if (!link.empty()) UrlOpener::Open(link);
  PlayerPrefs::SetInt(kIsAppRated, 1);
}

void RateGame::RateLater() {
  PlayerPrefs::SetInt(kRemindRating, laterReaparition);
  HidePanel(false);
}

// Closing without an answer leaves the saved reminder alone, so the previous interval goes on
// applying.
void RateGame::ClosePanel() { HidePanel(false); }
void RateGame::ShowFeedBack() { HidePanel(false); }
void RateGame::ShowRateMarket() { HidePanel(false); }
void RateGame::CloseWindow(bool) { node()->SetActive(false); }

bool RateGame::showing() const {
  return (mainPanel && mainPanel->activeInHierarchy()) || (thanksPanel && thanksPanel->activeInHierarchy());
}

void RateGame::HidePanel(bool withThanks) {
  if (Node* panel = mainPanel.get()) {
    DOKill(panel, false);
    // The panel may be destroyed during the shrink, so the completion looks it up again through a
    // Ref.
    Ref<Node> keep(panel);
    DOScale(panel, 0.0f, 0.2f).OnComplete([keep] {
      if (Node* p = keep.get()) p->SetActive(false);
    });
  }
  if (withThanks) StartSequence(SayThanks());
}

// The first wait outlasts the 0.2 second shrink of the main panel, so the two do not overlap. With
// the default duration the whole thanks takes 0.3 + 0.8 + 0.3 = 1.4 seconds.
Task RateGame::SayThanks() {
  co_await Wait(0.3f);
  Node* panel = thanksPanel.get();
  if (!panel) co_return;
  panel->SetActive(true);
  panel->SetLocalScale(glm::vec3(0.0f));
  DOScale(panel, 1.0f, 0.3f);
  co_await Wait(0.3f + sayThanksDuration);
  DOScale(panel, 0.0f, 0.3f);
  co_await Wait(0.3f);
  panel->SetActive(false);
}

}  // namespace ib
