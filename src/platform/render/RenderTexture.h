#pragma once
// A picture a camera renders into (the preview camera, the GIF camera), shown in the UI by its
// id and read back to the CPU. Named render textures are shared: templates and scenes refer
// to them by name.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/Picture.h"

namespace ib {

class RenderTexture {
 public:
  RenderTexture(int width, int height, std::string name = "");
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  // The named texture, made at this size when it does not exist yet.
  static std::shared_ptr<RenderTexture> Get(const std::string& name, int width = 512, int height = 512);
  // The named texture; null when there is none.
  static std::shared_ptr<RenderTexture> Find(const std::string& name);
  // The texture with this id (as the UI holds it); null when it is gone.
  static RenderTexture* FromId(unsigned id);

  const std::string& name() const { return name_; }
  // A number for the UI to name this texture by (never 0).
  unsigned id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void Resize(int width, int height);
  // True once a camera drew into it.
  bool hasContent() const { return rendered_; }

  // Binds it as the target of drawing (GPU only).
  void BeginRender();
  // Finishes drawing into it (resolves the smoothing samples).
  void EndRender();
  // The GL texture to sample (GPU only; 0 without one).
  unsigned glTexture() const;
  // Its pixels, top row first; a picture of the clear colour when nothing could draw.
  Picture ReadPixels() const;
  // The colour it holds when no GPU draws into it.
  glm::vec4 fallbackColor{0.5f, 0.5f, 0.5f, 1.0f};

 private:
  void Ensure() const;
  void Release() const;
  std::string name_;
  unsigned id_;
  int width_, height_;
  bool rendered_ = false;
  mutable unsigned generation_ = 0;
  mutable unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
  mutable unsigned fbo_ = 0, texture_ = 0, depth_ = 0;
  mutable int samples_ = 0;
};

}  // namespace ib
