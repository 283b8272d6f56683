/*
 * Builds shader programs and limits drawing to a rectangle. MakeProgram sends both sources through
 * Compile and links the results; each failure deletes what was made so far and returns 0.
 */
#include "platform/render/Gl.h"

#include <vector>

namespace ib::gl {
namespace {

GLuint Compile(GLenum type, const char* source, std::string& error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length can be 0; the extra zeroed bytes keep the text terminated even then.
    std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1) + 1, '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GLuint MakeProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vs) return 0;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  // Takes effect only at linking, so it must come before glLinkProgram.
  glBindAttribLocation(p, 0, "aPos");
  glLinkProgram(p);
  // Attached shaders are only marked here and go away with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<std::size_t>(len > 0 ? len : 1) + 1, '\0');
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void DrawInto(const ViewRect& rect, glm::ivec2 surface) {
  // On a 1280 high surface, a rectangle 100 down and 200 high gets y = 980.
  const GLint y = surface.y - rect.position.y - rect.size.y;
  glViewport(rect.position.x, y, rect.size.x, rect.size.y);
  // glClear ignores the viewport but obeys the scissor, which stays on afterwards.
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.position.x, y, rect.size.x, rect.size.y);
}

}  // namespace ib::gl
