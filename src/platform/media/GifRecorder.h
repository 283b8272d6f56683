#pragma once
// Records a camera into an animated GIF: while recording, every few frames it copies the
// picture of the camera's render texture (a camera that draws to the screen gets a texture of
// its own, of width × height), keeping the last bufferSeconds; Encode turns the frames into
// GIF bytes on a worker thread; SaveTo writes them to a file. Without a GPU the frames are
// plain pictures of the camera's background, so a run without rendering still gets its GIF.

#include <atomic>
#include <cstdint>
#include <deque>
#include <future>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/Picture.h"

namespace ib {

class GifRecorder : public Component {
  IB_COMPONENT(GifRecorder)
 public:
  Ref<Camera> camera;
  int width = 320;  // the texture made for a camera that draws to the screen
  int height = 320;
  int framesPerSecond = 15;
  int frameInterval = 0;  // > 0: a frame every this many game frames instead
  float bufferSeconds = 3.0f;
  bool dither = true;
  std::string captureFormat = "RGBA32";  // accepted for the share tools; frames are 8-bit RGBA

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;
  void OnDestroy() override;
  ~GifRecorder() override;

  // Starts recording (forgetting earlier frames).
  void StartRecording();
  // Stops recording, keeping the frames.
  void StopRecording();
  bool isRecording() const { return recording_; }
  // Stops recording and encodes the frames on a worker thread.
  void Encode();
  bool isEncoding() const;
  // True once encoded bytes exist.
  bool hasEncoded() const;
  // The encoded GIF (empty until hasEncoded).
  const std::vector<std::uint8_t>& encodedBytes() const;
  // Writes the GIF to a file (waiting for the encoding, or encoding first); false when there
  // is nothing to write or the file cannot be written.
  bool SaveTo(const std::string& path);
  // Sets the frames per second of the recording.
  void SetFPS(int fps);
  int frameCount() const { return static_cast<int>(frames_.size()); }
  // Takes one frame now.
  void CaptureFrame();

 private:
  RenderTexture* Source();
  void Collect() const;
  bool recording_ = false;
  float sinceLast_ = 0.0f;
  long long frameCounter_ = 0;
  std::deque<Picture> frames_;
  std::deque<int> delays_;
  std::shared_ptr<RenderTexture> own_;
  mutable std::future<std::vector<std::uint8_t>> job_;
  mutable std::vector<std::uint8_t> bytes_;
  mutable bool encoded_ = false;
};

}  // namespace ib
