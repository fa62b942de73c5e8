#pragma once
#include <string>

namespace engine {

// A linked GLSL program from two bodies and the header line of the context's language.
class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // `gles` picks "#version 300 es" (with precisions) over "#version 330 core".
  [[nodiscard]] bool Build(const char* vertexBody, const char* fragmentBody, bool gles,
                           std::string& error);
  [[nodiscard]] unsigned Id() const { return id_; }
  [[nodiscard]] int Uniform(const char* name) const;

 private:
  unsigned id_ = 0;
};

}  // namespace engine
