/*
 * Compiles a vertex and a fragment body behind the header for desktop GL or GL ES, and links them
 * into one program that the object owns. A failed step returns false with the driver's log in the
 * error text. Building, lookups and destruction all need the GL context to be current.
 */
#include "GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {
namespace {

constexpr const char* kDesktopHeader = "#version 330 core\n";
constexpr const char* kEsHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\n"
    "precision highp sampler2DShadow;\n";

GLuint Compile(GLenum stage, const char* header, const char* body, std::string& error) {
  const GLuint s = glCreateShader(stage);
  // GLSL wants #version before any other code, so the header goes first and the bodies must not
  // carry their own.
  const char* parts[2] = {header, body};
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // The extra zero byte keeps the text terminated even when the driver reports a length of 0.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(s, length, nullptr, log.data());
    error =
        std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vertexBody, const char* fragmentBody, bool gles,
                      std::string& error) {
  const char* header = gles ? kEsHeader : kDesktopHeader;
  const GLuint vs = Compile(GL_VERTEX_SHADER, header, vertexBody, error);
  if (!vs) return false;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, header, fragmentBody, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked here; GL frees them together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(id_, length, nullptr, log.data());
    error = std::string("link: ") + log.data();
    return false;
  }
  return true;
}

// Gives -1 for a name that is not an active uniform, including one the linker dropped as unused.
int GlProgram::Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

}  // namespace engine
