#pragma once
// The window (or offscreen surface) and its OpenGL ES 3.0 context. One device lives for the
// whole process and is reused by every render system made in it: tearing a Mesa context down
// and up again costs time and leaks inside the driver, and phones keep one surface anyway.

#include <glm/glm.hpp>
#include <string>

struct SDL_Window;

namespace ib {

struct GpuDeviceOptions {
  bool offscreen = false;  // SDL's offscreen video driver with EGL, no window on the desktop
  int width = 720;
  int height = 1280;
  std::string title = "Inkbrawl";
};

class GpuDevice {
 public:
  // Opens (or reuses) the device. A window request with no display falls back to offscreen
  // with one message; null, with the reason in error, when no GL context can be made.
  static GpuDevice* Open(const GpuDeviceOptions& options, std::string& error);
  // The open device; null when there is none.
  static GpuDevice* Current();
  // Counts the contexts made in this process: GPU objects made under another one are stale.
  static unsigned Generation();
  // True when a context is current (GPU work may be issued).
  static bool Ready();

  bool offscreen() const { return offscreen_; }
  SDL_Window* window() const { return window_; }
  // The size of the surface the screen draws into, in pixels.
  glm::ivec2 DrawableSize() const;
  // Resizes the surface (offscreen runs and tests; a real window is sized by the player).
  void Resize(int width, int height);
  // Shows the frame; offscreen, first waits for the frame before it to be drawn.
  void Swap();
  // Samples per pixel of the screen surface.
  int samples() const { return samples_; }
  const std::string& rendererName() const { return renderer_; }

 private:
  bool Create(const GpuDeviceOptions& options, std::string& error);
  void Destroy();
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  void* lastFrame_ = nullptr;  // the fence of the last offscreen frame shown
  bool offscreen_ = false;
  int samples_ = 0;
  std::string renderer_;
};

}  // namespace ib
