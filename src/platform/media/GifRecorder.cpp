/*
 * Collects pictures of a camera in LateUpdate and encodes them in the background. frames_ and
 * delays_ run in parallel and are trimmed together from the front. Encode gives a worker thread
 * its own copies, and the result enters bytes_ and encoded_ only through Collect, which the query
 * methods and SaveTo call on the caller's thread. So the members need no lock, but a finished job
 * goes unnoticed until somebody asks.
 */
#include "platform/media/GifRecorder.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/media/GifEncoder.h"
#include "platform/render/GpuDevice.h"

namespace ib {

IB_REGISTER_COMPONENT(GifRecorder);

void GifRecorder::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("camera", camera);
  v.Field("width", width);
  v.Field("height", height);
  v.Field("framesPerSecond", framesPerSecond);
  v.Field("frameInterval", frameInterval);
  v.Field("bufferSeconds", bufferSeconds);
  v.Field("dither", dither);
  v.Field("captureFormat", captureFormat);
}

GifRecorder::~GifRecorder() {
  if (job_.valid()) job_.wait();
}

void GifRecorder::OnDestroy() {
  if (job_.valid()) job_.wait();
}

// At 50 frames per second a frame lasts 2 hundredths of a second, the shortest delay CaptureFrame
// stores. The field can also be set directly, so the divisions elsewhere guard against zero
// themselves.
void GifRecorder::SetFPS(int fps) { framesPerSecond = std::clamp(fps, 1, 50); }

void GifRecorder::StartRecording() {
  frames_.clear();
  delays_.clear();
  recording_ = true;
  sinceLast_ = 0.0f;
  frameCounter_ = 0;
  encoded_ = false;
  bytes_.clear();
}

void GifRecorder::StopRecording() { recording_ = false; }

// Null when no camera is set; CaptureFrame then makes a plain grey picture.
RenderTexture* GifRecorder::Source() {
  Camera* cam = camera.get();
  if (!cam) return nullptr;
  if (RenderTexture* t = cam->targetTexture()) return t;
  // A screen camera records through a texture of its own from now on.
  own_ = std::make_shared<RenderTexture>(width, height, "GifRecorder");
  cam->SetTargetTexture(own_);
  return own_.get();
}

void GifRecorder::CaptureFrame() {
  RenderTexture* t = Source();
  Picture pic;
  int delay = 0;
  if (t) {
    pic = t->ReadPixels();
    if (!t->hasContent() && camera) pic = Picture(t->width(), t->height(), camera->backgroundColor);
  } else {
    pic = Picture(std::max(1, width), std::max(1, height), glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
  }
  if (frameInterval > 0) {
    // Estimated from the current frame's time alone: an interval of 4 at 60 frames per second
    // gives 6.67, rounded to 7.
    delay = static_cast<int>(std::lround(frameInterval * Time::unscaledDeltaTime() * 100.0f));
  } else {
    delay = static_cast<int>(std::lround(100.0f / static_cast<float>(std::max(1, framesPerSecond))));
  }
  frames_.push_back(std::move(pic));
  delays_.push_back(std::max(2, delay));
  // Keep the last few seconds only.
  int keep = std::max(1, static_cast<int>(std::ceil(bufferSeconds * 100.0f /
                                                    static_cast<float>(std::max(2, delays_.back())))));
  // The limit comes from the newest delay: 3 seconds at a delay of 7 is 300 / 7, rounded up to 43
  // frames.
  while (static_cast<int>(frames_.size()) > keep) {
    frames_.pop_front();
    delays_.pop_front();
  }
}

void GifRecorder::LateUpdate() {
  if (!recording_) return;
  ++frameCounter_;
  if (frameInterval > 0) {
    // Counted from StartRecording: an interval of 3 captures on the 3rd, 6th and 9th update.
    if (frameCounter_ % frameInterval == 0) CaptureFrame();
    return;
  }
  sinceLast_ += Time::unscaledDeltaTime();
  const float step = 1.0f / static_cast<float>(std::max(1, framesPerSecond));
  if (sinceLast_ + 1e-5f >= step) {
    sinceLast_ = std::fmod(sinceLast_, step);
    CaptureFrame();
  }
}

void GifRecorder::Encode() {
  recording_ = false;
  // An earlier job is waited for and its result is dropped, so this can block the caller.
  if (job_.valid()) job_.wait();
  encoded_ = false;
  bytes_.clear();
  // Without any recorded frames the GIF is a single picture taken now.
  if (frames_.empty()) CaptureFrame();
  std::vector<Picture> frames(frames_.begin(), frames_.end());
  std::vector<int> delays(delays_.begin(), delays_.end());
  GifOptions options;
  options.dither = dither;
  // The lambda holds copies and no pointer to the component, so recording may go on while it runs.
  job_ = std::async(std::launch::async, [frames = std::move(frames), delays = std::move(delays), options]() {
    std::string error;
    auto bytes = GifEncoder::Encode(frames, delays, options, error);
    return bytes;
  });
}

void GifRecorder::Collect() const {
  // A zero wait only asks whether the job is done. get() then leaves job_ invalid, which is how
  // isEncoding turns false and why the result is taken once.
  if (job_.valid() && job_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    bytes_ = job_.get();
    encoded_ = !bytes_.empty();
    if (!encoded_) Log::Error("The GIF could not be encoded");
  }
}

bool GifRecorder::isEncoding() const {
  Collect();
  return job_.valid();
}

bool GifRecorder::hasEncoded() const {
  Collect();
  return encoded_;
}

// The reference is to the member itself, which StartRecording and Encode empty.
const std::vector<std::uint8_t>& GifRecorder::encodedBytes() const {
  Collect();
  return bytes_;
}

bool GifRecorder::SaveTo(const std::string& path) {
  // Bytes that already exist are written again as they are; after a failed encoding this tries
  // anew.
  if (!job_.valid() && !encoded_) Encode();
  if (job_.valid()) job_.wait();
  Collect();
  if (!encoded_) return false;
  return GifEncoder::WriteFile(path, bytes_);
}

}  // namespace ib
