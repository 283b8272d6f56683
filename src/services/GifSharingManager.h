#pragma once
// The hero's GIF: two seconds of the preview camera recorded and encoded (on a worker
// thread), then shared on the player's word. On the desktop a share writes the GIF into the
// data folder's gifs/ (a new file per GIF, never over an older share: there the file is what
// was shared) and hands it to the share sheet; a toast names the file, or says why it could
// not be written. A share asked for while the GIF is still being made waits for it, once.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class Camera;
class GifRecorder;
class ToastMessage;

class GifSharingManager : public Component {
  IB_COMPONENT(GifSharingManager)
  IB_SINGLETON(GifSharingManager)
 public:
  Ref<GifRecorder> recorder;  // on the same node, taken at creation
  Ref<Camera> gifCamera;
  Ref<ToastMessage> toast;
  std::string gifsFolder = "gifs";  // under the data folder
  bool gifRecorded = false;
  bool currentlySaving = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // The editor's keys: Q records, S shares.
  void Update() override;
  // Records two seconds of the camera and encodes them.
  void RecordGIF();
  // Shares the GIF once it is ready; a second call while waiting does nothing.
  void SaveAndShareGif();
  // Records, encodes and shares in one go (the developer buttons).
  void CustomRecordGIF();
  // The file the GIF was shared as (empty before the first share).
  const std::string& sharedPath() const { return sharedPath_; }

 private:
  Task RecordSequence(bool thenShare);
  Task ShareSequence();
  void Share();
  void Toast(const std::string& message);
  bool recordFailed_ = false;
  std::string sharedPath_;
};

}  // namespace ib
