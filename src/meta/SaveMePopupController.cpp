/*
 * Runs a timed offer that ends either in a lost level or in a reward handed to the screen flow.
 * OnEnable resets the state, Update drains the time and ClosePopup ends the level at zero. A press
 * freezes the countdown and the level's stopwatch until OnViewVideo gets the answer. The flag
 * watchingVideo_ ties these together: while it is set, Update and ClosePopup cannot close the
 * offer, and OnViewVideo ignores an answer that arrives without it.
 */
#include "meta/SaveMePopupController.h"

#include <cmath>

#include "creation/DrawManager.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "meta/RewardedVideo.h"
#include "persistence/AutoLocalizedText.h"
#include "persistence/CustomSettings.h"
#include "persistence/TextKeys.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(SaveMePopupController);

IB_AT_STARTUP(RegisterSaveMePopupCalls) {
  RegisterMethod<SaveMePopupController>("OnViewVideoPress", &SaveMePopupController::OnViewVideoPress);
  RegisterMethod<SaveMePopupController>("ClosePopup", &SaveMePopupController::ClosePopup);
}

SaveMePopupController::SaveMePopupController() = default;
SaveMePopupController::~SaveMePopupController() = default;

void SaveMePopupController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("tittleText", tittleText);
  v.Field("countdownText", countdownText);
  v.Field("countdown", countdown);
  v.Field("currentTime", currentTime);
  v.Field("activeCountdown", activeCountdown);
  v.Field("tittleBackgroundImage", tittleBackgroundImage);
  v.Field("mainBackgroundImage", mainBackgroundImage);
  v.Field("dotsCircleImage", dotsCircleImage);
  v.Field("skipTittleColor", skipTittleColor);
  v.Field("skipmainBGColor", skipmainBGColor);
  v.Field("skipDotsCircleColor", skipDotsCircleColor);
  v.Field("currentShowtime", currentShowtime);
  v.Field("minTimesToSkip", minTimesToSkip);
  v.Field("isSkipGameMode", isSkipGameMode);
}

namespace {

// Without the publisher's services (or in the editor) the reward comes without a video.
std::optional<Stopwatch>* PhaseStopwatch() {
  DrawManager* dm = DrawManager::get();
  return dm ? &dm->chrono : nullptr;
}

}  // namespace

void SaveMePopupController::OnEnable() {
  activeCountdown = true;
  currentTime = static_cast<float>(countdown);
  watchingVideo_ = false;
  // With minTimesToSkip at 2, the first showing counts 1 and stays a save-me offer; the second
  // reaches 2, switches the mode and resets the count. The mode is not switched back here, so a
  // third showing counts 1 and still offers the skip.
  currentShowtime += 1;
  if (currentShowtime == minTimesToSkip) {
    isSkipGameMode = true;
    currentShowtime = 0;
  }
  if (isSkipGameMode) {
    if (tittleText) AutoLocalizedText::Show(tittleText.get(), textkeys::SKIP_LEVEL, {}, "SKIP LEVEL");
    if (tittleBackgroundImage) tittleBackgroundImage->SetColor(skipTittleColor);
    if (mainBackgroundImage) mainBackgroundImage->SetColor(skipmainBGColor);
    if (dotsCircleImage) dotsCircleImage->SetColor(skipDotsCircleColor);
  }
  ShowCountdown();
  Log::Info(std::string("SaveMePopupController shows the ") + (isSkipGameMode ? "skip-level" : "save-me") + " offer");
}

void SaveMePopupController::Update() {
  // The level ended some other way while the hero was down (its last enemy fell to a blast):
  // the offer has nothing left to save, and must not stand over the results.
  GameManager* gm = GameManager::get();
  // Hides the node directly instead of through ClosePopup, which would call EndGame(false) on a
  // level that has already ended. During a video the check waits, and OnViewVideo looks at
  // gameEnded itself.
  if (gm && gm->gameEnded && !watchingVideo_) {
    activeCountdown = false;
    node()->SetActive(false);
    return;
  }
  if (!activeCountdown) return;
  currentTime -= Time::deltaTime();
  ShowCountdown();
  if (currentTime <= 0.0f) ClosePopup();
}

void SaveMePopupController::ShowCountdown() {
  // Truncated: 4 shows through the first second of five, 0 through the last.
  if (countdownText) countdownText->SetText(std::to_string(static_cast<int>(std::trunc(std::max(currentTime, 0.0f)))));
}

void SaveMePopupController::ClosePopup() {
  // The video covers the offer while it plays; its answer decides.
  if (watchingVideo_) return;
  // The countdown is stopped and the node hidden before EndGame runs, so the offer is already gone
  // when the level's end is handled.
  activeCountdown = false;
  currentTime = static_cast<float>(countdown);
  node()->SetActive(false);
  Log::Info("SaveMePopupController closed: the level is lost");
  if (GameManager* gm = GameManager::get()) gm->EndGame(false);
}

void SaveMePopupController::OnViewVideoPress() {
  if (watchingVideo_) return;
  MaxAdsManager* ads = RewardedVideo::Ads();
  const bool grants = RewardedVideo::GrantsWithoutVideo();
  // Past this line either no video is needed or ads is non-null and ready, which is what makes the
  // dereference in the Show call below valid.
  if (!grants && !(ads && ads->IsRewardedReady())) return;
  activeCountdown = false;
  // Must be set before either path below, because OnViewVideo returns at once when it is unset,
  // and the path without a video calls it directly.
  watchingVideo_ = true;
  // The stopwatch is optional twice over: there may be no DrawManager, or its chrono may be empty.
  // OnViewVideo starts it again on success and failure alike.
  if (auto* chrono = PhaseStopwatch(); chrono && *chrono) (*chrono)->Stop();
  if (grants) {
    OnViewVideo(true);
    return;
  }
  RewardedVideo::Show(*ads, this, &SaveMePopupController::OnViewVideo, false);
}

void SaveMePopupController::OnViewVideo(bool success) {
  if (!watchingVideo_) return;  // an answer nobody asked for
  watchingVideo_ = false;
  // The play time goes on from where it stopped: the video is not time spent playing.
  if (auto* chrono = PhaseStopwatch(); chrono && *chrono) (*chrono)->Start();
  if (!success) {
    Log::Info("SaveMePopupController: the video gave no reward; the countdown goes on");
    // currentTime was not touched during the video, so an offer stopped at 3.2 seconds resumes
    // from 3.2. If the level ended meanwhile, the next Update hides the offer.
    activeCountdown = true;
    return;
  }
  GameManager* gm = GameManager::get();
  // A level that ended during the video has nothing to save or skip, so the offer closes without
  // giving the reward.
  if (gm && gm->gameEnded) {
    node()->SetActive(false);
    return;
  }
  UIManager* ui = gm ? gm->uIManager.get() : nullptr;
  if (!ui) {
    Log::Warning("(SaveMePopupController) no screen flow in the scene: the reward cannot be given");
    node()->SetActive(false);
    return;
  }
  if (isSkipGameMode) {
    ui->OnSuccessfulSkipVideo();
  } else {
    ui->OnSuccessfulSaveMeVideo();
  }
}

}  // namespace ib
