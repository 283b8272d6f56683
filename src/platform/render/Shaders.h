#pragma once
// The renderer's GLSL ES 3.00 programs and their uniform locations.

#include <string>

#include "platform/render/Gl.h"

namespace ib {

struct GpuProgram {
  GLuint id = 0;
  GLint model = -1, viewProj = -1, normalMat = -1, outline = -1, color = -1;
  GLint lightDir = -1, lightColor = -1, sky = -1, ground = -1, rim = -1, camPos = -1;
  GLint tex = -1, useTex = -1, fogColor = -1, fog = -1, shading = -1, shape = -1;
  GLint outlineColor = -1, outlineWidth = -1, screen = -1, atlas = -1, top = -1, bottom = -1;
  void Use() const { glUseProgram(id); }
};

class Shaders {
 public:
  // Compiles every program for the current context (once per context); false, logged, when a
  // program does not build.
  static bool Ensure();
  static const GpuProgram& Lit();
  static const GpuProgram& Unlit();
  static const GpuProgram& Particle();
  static const GpuProgram& Text();
  static const GpuProgram& Shadow();
  static const GpuProgram& Sky();
  // The UI program: 0 plain shapes and textures, 1 glyphs, 2 stars, arrows and icons.
  static const GpuProgram& Ui(int variant);
};

}  // namespace ib
