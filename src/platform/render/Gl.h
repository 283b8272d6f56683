#pragma once
// The OpenGL ES 3 headers and the small helpers the renderer shares (shader programs).

#include <GLES3/gl3.h>

#include <string>

namespace ib::gl {

// Compiles and links a program from vertex and fragment sources; 0 (with the log in error)
// when either fails.
GLuint MakeProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace ib::gl
