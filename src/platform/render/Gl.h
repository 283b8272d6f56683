#pragma once
// The OpenGL ES 3 headers and the small helpers the renderer shares (shader programs).

#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <string>

#include "platform/render/ScreenView.h"

namespace ib::gl {

// Compiles and links a program from vertex and fragment sources; 0 (with the log in error)
// when either fails.
GLuint MakeProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// Draws into this rectangle of a surface only (viewport and scissor); the rectangle is measured
// from the surface's top left, as the game measures, and turned into GL's bottom-left terms.
void DrawInto(const ViewRect& rect, glm::ivec2 surface);

}  // namespace ib::gl
