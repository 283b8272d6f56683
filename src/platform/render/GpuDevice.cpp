#include "platform/render/GpuDevice.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

namespace ib {
namespace {
std::unique_ptr<GpuDevice> g_device;
unsigned g_generation = 0;

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

bool InitVideo(bool offscreen, std::string& error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* current = SDL_GetCurrentVideoDriver();
    bool isOffscreen = current && std::string(current) == "offscreen";
    if (isOffscreen == offscreen) return true;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  // A window goes to the display the desktop names (X11 or Wayland), never silently offscreen.
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  bool hasX = x && *x, hasWayland = w && *w;
  const char* drivers = offscreen             ? "offscreen"
                        : hasX && !hasWayland ? "x11"
                        : !hasX && hasWayland ? "wayland"
                                              : "x11,wayland";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace

GpuDevice* GpuDevice::Current() { return g_device.get(); }
unsigned GpuDevice::Generation() { return g_generation; }
bool GpuDevice::Ready() { return g_device != nullptr; }

GpuDevice* GpuDevice::Open(const GpuDeviceOptions& options, std::string& error) {
  GpuDeviceOptions wanted = options;
  if (!wanted.offscreen && !HasDisplay()) {
    Log::Warning("No display found: rendering offscreen");
    wanted.offscreen = true;
  }
  if (g_device) {
    if (g_device->offscreen_ == wanted.offscreen) {
      SDL_GL_MakeCurrent(g_device->window_, g_device->context_);
      g_device->Resize(wanted.width, wanted.height);
      return g_device.get();
    }
    g_device->Destroy();
    g_device.reset();
  }
  auto d = std::make_unique<GpuDevice>();
  if (!d->Create(wanted, error)) {
    if (wanted.offscreen) return nullptr;
    // A display that refuses a window still leaves the offscreen surface.
    Log::Warning("No window could be opened (" + error + "): rendering offscreen");
    wanted.offscreen = true;
    error.clear();
    d = std::make_unique<GpuDevice>();
    if (!d->Create(wanted, error)) return nullptr;
  }
  g_device = std::move(d);
  ++g_generation;
  return g_device.get();
}

bool GpuDevice::Create(const GpuDeviceOptions& options, std::string& error) {
  if (!InitVideo(options.offscreen, error)) return false;
  offscreen_ = options.offscreen;
  // No high-DPI surface: the drawable then measures in the same pixels as touches.
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!offscreen_) flags |= SDL_WINDOW_RESIZABLE;
  // Four samples smooth the tube silhouettes; drivers that refuse get a plain surface.
  for (int samples : {4, 0}) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options.width, options.height, flags);
    if (!window_) {
      error = SDL_GetError();
      continue;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) break;
    error = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!window_ || !context_) {
    if (error.empty()) error = "no OpenGL ES 3.0 context";
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // A virtual clock drives headless runs; a window waits for the display.
  SDL_GL_SetSwapInterval(offscreen_ ? 0 : 1);
  GLint s = 0;
  glGetIntegerv(GL_SAMPLES, &s);
  samples_ = s;
  const GLubyte* r = glGetString(GL_RENDERER);
  const char* driver = SDL_GetCurrentVideoDriver();
  renderer_ = std::string(driver ? driver : "?") + ", " + (r ? reinterpret_cast<const char*>(r) : "unknown");
  error.clear();
  return true;
}

void GpuDevice::Destroy() {
  if (context_ && lastFrame_) glDeleteSync(static_cast<GLsync>(lastFrame_));
  lastFrame_ = nullptr;
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

glm::ivec2 GpuDevice::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

void GpuDevice::Resize(int width, int height) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w == width && h == height) return;
  if (!offscreen_) {
    SDL_SetWindowSize(window_, width, height);
    return;
  }
  // SDL's offscreen surface keeps the size it was made with, whatever the window is told: a new
  // window brings a surface of the new size, and the context (with everything made in it) moves
  // over to it.
  SDL_Window* resized =
      SDL_CreateWindow(SDL_GetWindowTitle(window_), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                       height, SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL);
  if (!resized || SDL_GL_MakeCurrent(resized, context_) != 0) {
    Log::Warning(std::string("The offscreen surface could not be resized: ") + SDL_GetError());
    if (resized) SDL_DestroyWindow(resized);
    SDL_GL_MakeCurrent(window_, context_);
    return;
  }
  SDL_DestroyWindow(window_);
  window_ = resized;
}

void GpuDevice::Swap() {
  SDL_GL_SwapWindow(window_);
  if (!offscreen_) return;
  // Nothing paces an offscreen surface: without a wait a software GL queues frame after frame,
  // holding each one's geometry, and a headless run grows by gigabytes. One frame may be in
  // flight while the next is built.
  if (lastFrame_) {
    glClientWaitSync(static_cast<GLsync>(lastFrame_), GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(static_cast<GLsync>(lastFrame_));
  }
  lastFrame_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
}

}  // namespace ib
