/*
 * Shows the share button with a pop and a repeating heartbeat, and keeps the GIF camera on the
 * hero while it is up. OnEnable starts ShowButton, which frames the hero at once and begins the
 * heartbeat and the recording when the pop ends. LateUpdate then re-aims the camera each frame for
 * as long as shown_ is set, and OnDisable clears that flag. A click hands the recording over to be
 * saved and shared.
 */
#include "services/ShareButtonController.h"

#include <algorithm>
#include <cmath>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "creation/DrawManager.h"
#include "flow/GameAnalytics.h"
#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/media/GifRecorder.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/ValueTweens.h"
#include "services/GifSharingManager.h"

namespace ib {

IB_REGISTER_COMPONENT(ShareButtonController);

IB_AT_STARTUP(RegisterShareButtonCalls) {
  RegisterMethod<ShareButtonController>("OnShareButtonClick", &ShareButtonController::OnShareButtonClick);
}

void ShareButtonController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("shareButton", shareButton);
  v.Field("maxHeartBeatSize", maxHeartBeatSize);
  v.Field("middleHeartBeatSize", middleHeartBeatSize);
  v.Field("heartPeriod", heartPeriod);
  v.Field("heartBeatPartDuration", heartBeatPartDuration);
  v.Field("heartPartEase", heartPartEase);
  v.Field("currentGroundDefenderCopy", currentGroundDefenderCopy);
}

// Must be read before OnEnable sets the scale to 0, or the pop would have 0 as its target.
void ShareButtonController::Awake() { panelScale_ = node()->LocalScale(); }

void ShareButtonController::OnEnable() {
  GameManager* gm = GameManager::get();
  // The first index that shows the button is 3. Below that the node is scaled to nothing but stays
  // active.
  if (gm && gm->currentFakeLevelIndex > 2) {
    ShowButton();
  } else {
    node()->SetLocalScale(glm::vec3(0.0f));
  }
}

void ShareButtonController::OnDisable() {
  shown_ = false;
  // The copy is destroyed along with the display, so none is left in the scene after the button
  // goes.
  if (currentGroundDefenderCopy) Destroy(currentGroundDefenderCopy.get());
  currentGroundDefenderCopy = nullptr;
}

void ShareButtonController::ShowButton() {
  node()->SetLocalScale(glm::vec3(0.0f));
  // Recording waits for the 0.3 second pop, and by then the camera has been set on the hero. The
  // Ref covers a component destroyed during the pop.
  DOScale(node(), panelScale_, 0.3f).OnComplete([self = Ref<ShareButtonController>(this)] {
    if (!self) return;
    self->StartSequence(self->HeartBeat(0.0f));
    if (GifSharingManager* sharing = GifSharingManager::get()) sharing->RecordGIF();
  });
  shown_ = true;
  if (Node* hero = HeroInPlay()) {
    if (DrawManager* draw = DrawManager::get()) draw->SetupPreviewCam(hero, 0.06f, true);
    // FrameHero goes last, here and in LateUpdate, so that its camera position is the one that
    // stands.
    FrameHero(hero);
  }
}

// The ground defender takes precedence over the current defender, and the result is null when
// there is neither.
Node* ShareButtonController::HeroInPlay() const {
  CharacterManager* cm = CharacterManager::get();
  if (!cm) return nullptr;
  if (cm->currentGroundDefender) return cm->currentGroundDefender->node();
  return cm->currentDefender ? cm->currentDefender->node() : nullptr;
}

void ShareButtonController::LateUpdate() {
  // The hero walks on in its victory: the camera keeps it in the picture.
  if (!shown_) return;
  Node* hero = HeroInPlay();
  DrawManager* draw = DrawManager::get();
  if (!hero || !draw) return;
  draw->SetupPreviewCam(hero, 0.06f, false);
  FrameHero(hero);
}

void ShareButtonController::FrameHero(Node* hero) {
  // The drawing's offsets fit the small hero of the drawing zone; the hero in the level is
  // bigger, so the camera steps back along its own view until the whole hero is in the GIF.
  GifSharingManager* sharing = GifSharingManager::get();
  Camera* cam = sharing ? sharing->gifCamera.get() : nullptr;
  if (!cam) return;
  bool any = false;
  BoundingBox box;
  for (Renderer* r : hero->GetComponentsInChildren<Renderer>(false)) {
    // A disabled renderer is not drawn, so its bounds would push the camera back for nothing.
    if (!r->enabled()) continue;
    const BoundingBox b = r->bounds();
    if (any) {
      box.Encapsulate(b);
    } else {
      // The first bounds replace the empty box. Growing a default box instead could take in space
      // the hero does not fill.
      box = b;
    }
    any = true;
  }
  if (!any) return;
  // The largest half-size counts, so a wide pose fits as well as a tall one, and 1.2 leaves a
  // margin around it.
  const float half = std::max(box.extents.y, std::max(box.extents.x, box.extents.z)) * 1.2f;
  // With extents of 0.5, 1 and 0.4 and a field of view of 60 degrees, half is 1.2 and the distance
  // is 1.2 / 0.577 + 0.4, about 2.48. The added depth makes room for the parts of the hero nearer
  // than its centre.
  const float distance = half / std::tan(glm::radians(cam->fieldOfView * 0.5f)) + box.extents.z;
  Node* c = cam->node();
  c->SetPosition(box.center - c->Forward() * distance);
}

Task ShareButtonController::HeartBeat(float startDelay) {
  co_await Wait(startDelay);
  for (;;) {
    co_await Wait(heartPeriod);
    Node* button = shareButton.get();
    if (!button) co_return;
    // Read while no beat is running, thanks to the wait at the end of the loop. Taken in mid-beat,
    // it would make the button's resting size drift.
    const glm::vec3 rest = button->LocalScale();
    beat_ = DOSequence(button);
    // Two swells with a partial dip between them, then back to rest. One round takes heartPeriod
    // plus four times heartBeatPartDuration.
    for (float size : {maxHeartBeatSize, middleHeartBeatSize, maxHeartBeatSize}) {
      beat_.Append(DOScale(button, size, heartBeatPartDuration).SetEase(heartPartEase));
    }
    beat_.Append(DOScale(button, rest, heartBeatPartDuration).SetEase(heartPartEase));
    // Only plain pointers in awaited lambdas: the compiler mishandles captured objects there.
    co_await WaitUntil([this] { return !beat_.IsActive(); });
  }
}

void ShareButtonController::OnShareButtonClick() {
  if (GifSharingManager* sharing = GifSharingManager::get()) sharing->SaveAndShareGif();
  GameManager* gm = GameManager::get();
  // The event is sent on each click while analytics are on, even if there is no sharing manager.
  if (gm && GameAnalytics::Enabled()) GameAnalytics::GifSharing(gm->LevelEventName());
}

void ShareButtonController::SetFPS(int fps) {
  GifSharingManager* sharing = GifSharingManager::get();
  if (sharing && sharing->recorder) sharing->recorder->SetFPS(fps);
  Log::Info("Setting FPS: " + std::to_string(fps));
}

void ShareButtonController::DebugShare(const char* format) {
  GifSharingManager* sharing = GifSharingManager::get();
  // The format is set before the new recording starts, so that the recording uses it.
  if (sharing && sharing->recorder) sharing->recorder->captureFormat = format;
  Log::Info(std::string("Recording Format: ") + format);
  if (sharing) sharing->CustomRecordGIF();
}

void ShareButtonController::DebugShareETC2_RGBA8() { DebugShare("ETC2_RGBA8"); }
void ShareButtonController::DebugShareETC_RGB4() { DebugShare("ETC_RGB4"); }
void ShareButtonController::DebugSharePVRTC_RGB2() { DebugShare("PVRTC_RGB2"); }
void ShareButtonController::DebugShareDXT1() { DebugShare("DXT1"); }
void ShareButtonController::DebugShareRGB565() { DebugShare("RGB565"); }

}  // namespace ib
