#pragma once
// The render system: opens the window (or the offscreen surface of --headless), draws every
// frame after LateUpdate — the cameras rendering into textures, then the screen's cameras in
// depth order, then the UI — writes the screenshots asked for on the command line and shows
// the frame. The render plug-in installs it from the program's options; with --no-render
// there is none and nothing touches the GPU.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"
#include "platform/render/Picture.h"

namespace ib {

class GpuDevice;

class RenderSystem : public EngineSystem {
 public:
  // Opens the device for these options (offscreen with headless); check ok() afterwards.
  explicit RenderSystem(const RunOptions& options);
  ~RenderSystem() override;

  // True when a GL context exists and frames are drawn.
  bool ok() const { return device_ != nullptr; }
  // Why the device could not be opened.
  const std::string& error() const { return error_; }
  GpuDevice* device() const { return device_; }

  void OnRender() override;

  // Draws the frame now (what OnRender does, without showing it).
  void DrawFrame();
  // The frame last drawn, as a picture (top row first); empty without a GPU.
  Picture CaptureScreen() const;
  // Writes a PNG of the next drawn frame.
  void RequestScreenshot(const std::string& path);
  // How many frames it drew.
  long long framesDrawn() const { return framesDrawn_; }

  // The file an --every screenshot of a frame goes to: "shot.png" -> "shot_000120.png".
  static std::string NumberedPath(const std::string& path, long long frame);

 private:
  void TakeScreenshots();
  bool WriteScreenshot(const std::string& path);
  GpuDevice* device_ = nullptr;
  std::string error_;
  std::vector<ScreenshotRequest> requests_;
  std::vector<bool> done_;
  std::vector<std::string> pending_;
  int every_ = 0;
  long long lastFrame_ = -1;
  long long framesDrawn_ = 0;
  bool reportedGlError_ = false;
};

}  // namespace ib
