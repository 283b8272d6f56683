/*
 * Draws each frame in a fixed order and saves pictures of it on request. The plug-in at the end
 * adds the system to the engine only when a device has opened and the shaders have built. OnRender
 * then draws, writes the screenshots that are due and swaps, in that order. A null device_ marks a
 * system that cannot draw, and the drawing and capture calls check it first.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/Material.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/ScreenView.h"
#include "platform/render/Shaders.h"
#include "platform/render/TubeMesh.h"
#include "platform/render/UiRenderer.h"

namespace ib {

RenderSystem::RenderSystem(const RunOptions& options)
    : requests_(options.screenshots),
      done_(options.screenshots.size(), false),
      every_(options.every),
      lastFrame_(options.frames) {
  Font::InstallMeasure();
  GpuDeviceOptions o;
  o.offscreen = options.headless;
  o.width = std::max(1, options.windowWidth);
  o.height = std::max(1, options.windowHeight);
  device_ = GpuDevice::Open(o, error_);
  if (!device_) return;
  if (!Shaders::Ensure()) {
    error_ = "the shaders do not build";
    // Clearing the pointer makes ok() false, so a device without working shaders counts as no
    // device.
    device_ = nullptr;
    return;
  }
  ScreenView::Configure(o.width, o.height);
  // The surface obtained may differ from the size asked for, so the real size replaces it when it
  // is known.
  glm::ivec2 size = device_->DrawableSize();
  if (size.x > 0 && size.y > 0) ScreenView::SetWindowSize(size);
}

RenderSystem::~RenderSystem() {
  if (!device_) return;  // never drew: the plug-in already said why
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    // Requests without a frame number are left out when every_ is set, since they repeat and have
    // no single frame to miss.
    if (!done_[i] && (requests_[i].frame >= 0 || every_ <= 0)) {
      Log::Warning("Screenshot " + requests_[i].file + " was not taken: the run ended before its frame");
    }
  }
}

std::string RenderSystem::NumberedPath(const std::string& path, long long frame) {
  std::filesystem::path p(path);
  char num[32];
  std::snprintf(num, sizeof(num), "_%06lld", frame);
  // A path without an extension gets one: "out/shot" at frame 7 becomes "out/shot_000007.png".
  std::string ext = p.has_extension() ? p.extension().string() : std::string(".png");
  return (p.parent_path() / (p.stem().string() + num + ext)).string();
}

// Only queues the path; TakeScreenshots writes it during the next OnRender, so a bare DrawFrame
// leaves it waiting.
void RenderSystem::RequestScreenshot(const std::string& path) { pending_.push_back(path); }

void RenderSystem::DrawFrame() {
  if (!device_) return;
  const glm::ivec2 window = device_->DrawableSize();
  if (window.x <= 0 || window.y <= 0) return;
  // The window may have changed size since the input saw it (or without telling it).
  ScreenView::SetWindowSize(window);
  const ViewRect view = ScreenView::view();

  // Tubes filled this frame build their meshes before anything is drawn.
  const std::vector<TubeMesh*> tubes = TubeMesh::All();
  for (TubeMesh* t : tubes) t->Refresh();

  std::vector<Camera*> cams;
  for (Camera* c : Camera::All()) {
    if (c->isActiveAndEnabled()) cams.push_back(c);
  }
  // A stable sort keeps cameras of equal depth in the order Camera::All gives them, so overlapping
  // views do not change places between frames.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  // Cameras with a target texture go first, so the screen's cameras can show this frame's result.
  for (Camera* c : cams) {
    if (c->targetTexture()) SceneRenderer::RenderCamera(*c, view, window);
  }
  // The bars beside the view are black; the view starts dark grey under its cameras.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window.x, window.y);
  // glClear obeys the scissor and the depth mask, so both are reset first; otherwise part of the
  // window or the old depth could survive.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  gl::DrawInto(view, window);
  glClearColor(0.12f, 0.12f, 0.16f, 1.0f);
  // Only colour is cleared here, as depth and stencil were already cleared for the whole window.
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  for (Camera* c : cams) {
    if (!c->targetTexture()) SceneRenderer::RenderCamera(*c, view, window);
  }
  UiRenderer::DrawSources(view, window);
  ++framesDrawn_;
  // The error is read every frame but logged once per run, so a lasting fault does not flood the
  // log.
  if (GLenum e = glGetError(); e != GL_NO_ERROR && !reportedGlError_) {
    reportedGlError_ = true;
    Log::Warning("OpenGL reported error " + std::to_string(e) + " while drawing a frame");
  }
}

void RenderSystem::OnRender() {
  if (!device_) return;
  DrawFrame();
  // Must come before the swap, after which the back buffer's contents are no longer defined.
  TakeScreenshots();
  device_->Swap();
}

Picture RenderSystem::CaptureScreen() const {
  if (!device_) return {};
  glm::ivec2 size = device_->DrawableSize();
  Picture img(size.x, size.y);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  img.FlipRows();
  // The screen is opaque whatever the blending left in its alpha.
  for (std::size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
  return img;
}

bool RenderSystem::WriteScreenshot(const std::string& path) {
  Picture img = CaptureScreen();
  if (img.empty() || !img.WritePng(path)) return false;
  Log::Info("Screenshot " + path);
  return true;
}

void RenderSystem::TakeScreenshots() {
  const long long frame = engine()->clock().frameCount;
  // The last frame is the one where quitting was requested or the frame limit is reached; a limit
  // of 0 or less means none.
  const bool last = Application::quitRequested || (lastFrame_ > 0 && frame >= lastFrame_);
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    const ScreenshotRequest& r = requests_[i];
    if (r.frame >= 0) {
      // Uses >= so a request still fires if its exact frame was not drawn: one for frame 120 is
      // met at 121. done_ keeps it to one try.
      if (!done_[i] && frame >= r.frame) {
        WriteScreenshot(r.file);
        done_[i] = true;
      }
    } else if (every_ > 0) {
      // With every_ at 60 this writes frames 60, 120 and so on, each to its own numbered file.
      if (frame % every_ == 0) {
        WriteScreenshot(NumberedPath(r.file, frame));
        done_[i] = true;
      }
    } else if (last && !done_[i]) {
      WriteScreenshot(r.file);
      done_[i] = true;
    }
  }
  for (auto& p : pending_) WriteScreenshot(p);
  pending_.clear();
}

IB_PLUGIN(Render, 50) {
  Font::InstallMeasure();
  std::string materials = Application::contentPath + "/materials.json";
  // With an error code passed, exists reports trouble as false instead of throwing, and the
  // materials file stays optional.
  std::error_code ec;
  if (std::filesystem::exists(materials, ec)) MaterialLibrary::LoadFile(materials);
  // Without a GPU the window is still the size asked for, so layouts and projections match a
  // rendered run.
  ScreenView::Configure(options.windowWidth, options.windowHeight);
  if (options.noRender) {
    if (!options.screenshots.empty()) Log::Warning("--screenshot: no picture can be taken with --no-render");
    return;
  }
  auto system = std::make_unique<RenderSystem>(options);
  if (!system->ok()) {
    Log::Error("No OpenGL ES 3.0 context could be made (" + system->error() + "): running without rendering");
    if (!options.screenshots.empty()) Log::Warning("--screenshot: no picture can be taken without rendering");
    // Records for the rest of the program that nothing will be drawn; the failed system is
    // destroyed on return.
    Application::noRender = true;
    return;
  }
  // Device and size are read before the move below, which leaves system empty.
  GpuDevice* d = system->device();
  glm::ivec2 size = d->DrawableSize();
  Log::Info(std::string(d->offscreen() ? "Rendering offscreen " : "Rendering in a window ") +
            std::to_string(size.x) + "x" + std::to_string(size.y) + " (" + d->rendererName() + ")");
  engine.AddSystem(std::move(system));
}

}  // namespace ib
