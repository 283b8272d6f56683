#pragma once
// The five-star rating prompt. It shows first at shown level firstAppearance, comes back every
// "remindRating" levels (3 after "later", 20 after a mark below four, at most maxAskTimes times
// after low marks) and sends players who give four or five stars to the store page, after
// which it never shows again. Its progress lives under "isAppRated", "remindRating",
// "ratingAppeared", "timesRatingTry" and "lastLevelRated".
//
// A player who passed firstAppearance before the prompt existed (an old user) is asked
// oldUserFirstAppearance levels after the level where that was seen. The detection is kept
// across level loads: held by the prompt of one level only, it would be made again on every
// level and the old user would never be asked.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

namespace ib {

class RateGame : public Component {
  IB_COMPONENT(RateGame)
 public:
  static constexpr const char* kIsAppRated = "isAppRated";
  static constexpr const char* kRemindRating = "remindRating";
  static constexpr const char* kRatingAppeared = "ratingAppeared";
  static constexpr const char* kTimesRatingTry = "timesRatingTry";
  static constexpr const char* kLastLevelRated = "lastLevelRated";

  int firstAppearance = 8;
  int laterReaparition = 3;
  int badReviewReaparition = 20;
  int maxAskTimes = 2;
  int remindRating = 3;
  float oldUserFirstAppearance = 2.0f;
  float sayThanksDuration = 0.5f;
  std::string androidLink;  // empty: the settings' store link
  std::string globalAppId;
  std::string chinaAppId;
  std::string chinaApplicationIdentifier;  // empty: the settings' one

  std::vector<Ref<Node>> starButton;
  Ref<Node> mainPanel;
  Ref<Button> acceptButton;
  Ref<Node> thanksPanel;

  int ratedApp = 0;
  int timesTryRated = 0;
  int currentLevel = 0;
  static inline bool isOldUser = false;
  static inline int oldUserLevelDetection = 0;

  void Fields(FieldVisitor& v) override;

  // Prepares the prompt for this shown level and shows it when the level is one to ask on.
  void Init(int level);
  // A star (1 to 5) chosen; 0 unlights them all.
  void RateApplication(int stars);
  // The accept button: a low mark brings the prompt back later, a good one goes to the store.
  void AcceptRating();
  // "Later": asks again in laterReaparition levels.
  void RateLater();
  void ClosePanel();
  void ShowFeedBack();
  void ShowRateMarket();
  // Hides the whole prompt.
  void CloseWindow(bool isRated);
  // Whether the prompt is on screen.
  bool showing() const;

 private:
  void ShowPrompt();
  void GoToStore();
  void HidePanel(bool withThanks);
  Task SayThanks();
};

}  // namespace ib
