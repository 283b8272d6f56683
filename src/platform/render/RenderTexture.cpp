/*
 * Manages off-screen images that cameras draw into and materials or callers read back. GPU objects
 * are made late, by Ensure, and belong to one device generation; after a device change they are
 * made anew on the next use. Drawing goes between BeginRender and EndRender, and with
 * multisampling the texture gets the new image only in EndRender. Two registries find textures by
 * name, which also keeps them alive, and by id, which does not.
 */
#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuDevice.h"

namespace ib {
namespace {
// Holds shared ownership, and no function here removes an entry, so a named texture outlives its
// last outside user.
std::map<std::string, std::shared_ptr<RenderTexture>>& Named() {
  static std::map<std::string, std::shared_ptr<RenderTexture>> n;
  return n;
}
// Holds plain pointers: the constructor adds one and the destructor removes it, so FromId returns
// null for a texture that is gone.
std::unordered_map<unsigned, RenderTexture*>& ById() {
  static std::unordered_map<unsigned, RenderTexture*> m;
  return m;
}
// Counting starts at 1, so FromId(0) finds nothing.
unsigned g_nextId = 1;
}  // namespace

RenderTexture::RenderTexture(int width, int height, std::string name)
    : name_(std::move(name)), id_(g_nextId++), width_(std::max(1, width)), height_(std::max(1, height)) {
  ById()[id_] = this;
}

RenderTexture::~RenderTexture() {
  Release();
  ById().erase(id_);
}

std::shared_ptr<RenderTexture> RenderTexture::Get(const std::string& name, int width, int height) {
  auto& n = Named();
  auto it = n.find(name);
  // The size matters only on creation: asking for "map" at 256x256 and later at 512x512 returns
  // the 256x256 texture both times.
  if (it != n.end()) return it->second;
  auto t = std::make_shared<RenderTexture>(width, height, name);
  n[name] = t;
  return t;
}

std::shared_ptr<RenderTexture> RenderTexture::Find(const std::string& name) {
  auto it = Named().find(name);
  return it == Named().end() ? nullptr : it->second;
}

RenderTexture* RenderTexture::FromId(unsigned id) {
  auto it = ById().find(id);
  return it == ById().end() ? nullptr : it->second;
}

void RenderTexture::Resize(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // Compared after clamping, so asking a 1x1 texture for 0x0 changes nothing and keeps its image.
  if (width == width_ && height == height_) return;
  Release();
  width_ = width;
  height_ = height;
  // The old image is gone, so ReadPixels gives the fallback colour until the next EndRender. The
  // id stays, but the GL texture name has to be fetched again.
  rendered_ = false;
}

void RenderTexture::Release() const {
  // Names made by an earlier device mean nothing to the present one, where the same numbers may
  // belong to other objects, so they are only forgotten.
  if (generation_ == GpuDevice::Generation() && GpuDevice::Ready()) {
    if (msFbo_) glDeleteFramebuffers(1, &msFbo_);
    if (msColor_) glDeleteRenderbuffers(1, &msColor_);
    if (msDepth_) glDeleteRenderbuffers(1, &msDepth_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
  }
  msFbo_ = msColor_ = msDepth_ = fbo_ = texture_ = depth_ = 0;
  generation_ = 0;
}

void RenderTexture::Ensure() const {
  if (!GpuDevice::Ready()) return;
  if (fbo_ && generation_ == GpuDevice::Generation()) return;
  msFbo_ = msColor_ = msDepth_ = fbo_ = texture_ = depth_ = 0;
  generation_ = GpuDevice::Generation();
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists, and GL's default minifying filter expects mipmaps; without this line the
  // texture would count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  // Four samples, resolved into the texture after drawing, like the screen.
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::min(4, static_cast<int>(maxSamples));
  if (samples_ > 1) {
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    // If the multisampled target is refused, its objects are deleted and samples_ becomes 0, which
    // sends the code into the single-sample branch below.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("Render texture " + name_ + ": no smoothing samples");
      glDeleteFramebuffers(1, &msFbo_);
      glDeleteRenderbuffers(1, &msColor_);
      glDeleteRenderbuffers(1, &msDepth_);
      msFbo_ = msColor_ = msDepth_ = 0;
      samples_ = 0;
    }
  }
  // Only in this case does fbo_ need its own depth and stencil; otherwise drawing goes to msFbo_
  // and fbo_ just receives the resolved colour.
  if (samples_ <= 1) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Error("Render texture " + name_ + " cannot be drawn into");
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTexture::BeginRender() {
  if (!GpuDevice::Ready()) return;
  Ensure();
  // Bound after Ensure, which leaves framebuffer 0 bound when it has built the objects.
  glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : fbo_);
  glViewport(0, 0, width_, height_);
}

void RenderTexture::EndRender() {
  if (!GpuDevice::Ready()) return;
  if (msFbo_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
    // A multisample resolve in OpenGL ES needs equal rectangles and matching colour formats, so
    // msColor_ and the texture must both stay RGBA8 at the same size.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  rendered_ = true;
}

// The first call may create the objects, which changes the bound texture and leaves framebuffer 0
// bound.
unsigned RenderTexture::glTexture() const {
  if (!GpuDevice::Ready()) return 0;
  Ensure();
  return texture_;
}

Picture RenderTexture::ReadPixels() const {
  // Without a device or a finished render the caller still gets a picture of the right size,
  // filled with the fallback colour.
  if (!GpuDevice::Ready() || !rendered_) return Picture(width_, height_, fallbackColor);
  Ensure();
  Picture img(width_, height_);
  // Reads the resolved framebuffer, since glReadPixels cannot read a multisampled one; the result
  // is the image as of the last EndRender.
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  img.FlipRows();
  return img;
}

}  // namespace ib
