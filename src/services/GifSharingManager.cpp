/*
 * Records a short GIF, then writes it to a file and hands it to the share sheet. Recording and
 * sharing are separate sequences that meet through two flags: the recording sets gifRecorded or
 * recordFailed_ when encoding ends, and the share waits for either. The path of the written file
 * is kept, so a repeated share can reuse it.
 */
#include "services/GifSharingManager.h"

#include <filesystem>

#include "flow/GameManager.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/media/GifRecorder.h"
#include "platform/media/ShareSheet.h"
#include "platform/render/Camera.h"
#include "services/ToastMessage.h"

namespace ib {

IB_REGISTER_COMPONENT(GifSharingManager);

void GifSharingManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("gifCamera", gifCamera);
  v.Field("toast", toast);
  v.Field("gifsFolder", gifsFolder);
}

void GifSharingManager::Awake() {
  recorder = node()->GetComponent<GifRecorder>();
  // Without a gifCamera the recorder keeps the camera it already has.
  if (recorder && gifCamera) recorder->camera = gifCamera;
}

void GifSharingManager::Update() {
  if (!Application::isEditor) return;
  if (Input::GetKeyDown(KeyCode::Q)) RecordGIF();
  if (Input::GetKeyDown(KeyCode::S)) SaveAndShareGif();
}

void GifSharingManager::RecordGIF() { StartSequence(RecordSequence(false)); }

void GifSharingManager::CustomRecordGIF() { StartSequence(RecordSequence(true)); }

Task GifSharingManager::RecordSequence(bool thenShare) {
  if (!recorder) {
    Log::Warning("(GifSharingManager) no GIF recorder on " + node()->name());
    co_return;
  }
  Log::Info(thenShare ? "Custom Recording gif" : "Recording gif");
  recordFailed_ = false;
  recorder->StartRecording();
  // Real time, so a paused or slowed game does not stretch the recording.
  co_await WaitRealtime(2.0f);
  recorder->Encode();
  Log::Info("Gif Encoded");
  // (Only plain pointers in awaited lambdas: the compiler mishandles captured objects there.)
  co_await WaitUntil([this] { return !recorder || !recorder->isEncoding(); });
  // The recorder can go away during the wait, which also ends it, so it is tested again before
  // use.
  if (!recorder) co_return;
  gifRecorded = recorder->hasEncoded();
  recordFailed_ = !gifRecorded;
  if (thenShare && gifRecorded) SaveAndShareGif();
}

void GifSharingManager::SaveAndShareGif() {
  // Holds from the request until the wait ends, so repeated presses give one share.
  if (currentlySaving) return;
  currentlySaving = true;
  StartSequence(ShareSequence());
}

Task GifSharingManager::ShareSequence() {
  co_await WaitUntil([this] { return gifRecorded || recordFailed_; });
  // Cleared before the outcome is known, so a failed GIF does not block a later request.
  currentlySaving = false;
  if (!gifRecorded) {
    Toast("The GIF could not be made");
    co_return;
  }
  Log::Info("Sharing gif");
  Share();
}

void GifSharingManager::Share() {
  namespace fs = std::filesystem;
  // One file per GIF: a second share of the same GIF shares the same file again.
  if (sharedPath_.empty()) {
    GameManager* gm = GameManager::get();
    const std::string base = "Replay-" + (gm ? gm->LevelEventName() : std::string("Level"));
    const fs::path folder = fs::path(Application::persistentDataPath) / gifsFolder;
    fs::path path = folder / (base + ".gif");
    std::error_code ec;
    // Takes the first free name: with the plain name and "-2" present, the file becomes "-3". The
    // error code keeps exists from throwing, and an error reads as a free name.
    for (int n = 2; fs::exists(path, ec) && n < 1000; ++n) path = folder / (base + "-" + std::to_string(n) + ".gif");
    if (!recorder || !recorder->SaveTo(path.string())) {
      Log::Warning("(GifSharingManager) the GIF could not be written to " + path.string());
      Toast("Could not save the GIF in " + gifsFolder + "/");
      return;
    }
    // Set only after a successful write, so the next share after a failure tries to write again.
    sharedPath_ = path.string();
  }
  ShareSheet::ShareFile(sharedPath_, "Replay", "Sharing", "image/gif");
  Toast("Saved " + gifsFolder + "/" + fs::path(sharedPath_).filename().string());
}

void GifSharingManager::Toast(const std::string& message) {
  Log::Info("(GifSharingManager) " + message);
  if (toast) toast->Show(message);
}

}  // namespace ib
