// The OpenGL entry points the palette look-up uses, fetched through SDL from
// whatever driver made the context. Nothing links against libGL: a machine
// without a usable driver still runs, on the CPU path.
#pragma once

#include <SDL.h>
#include <SDL_opengl.h>

#include <string>

namespace auralith::platform::sdl {

// X(name, type) for every function the painters call.
#define AURALITH_GL_FUNCTIONS(X)                       \
  X(GetError, decltype(&glGetError))                   \
  X(GetString, decltype(&glGetString))                 \
  X(GetIntegerv, decltype(&glGetIntegerv))             \
  X(GenTextures, decltype(&glGenTextures))             \
  X(DeleteTextures, decltype(&glDeleteTextures))       \
  X(BindTexture, decltype(&glBindTexture))             \
  X(TexParameteri, decltype(&glTexParameteri))         \
  X(TexImage2D, decltype(&glTexImage2D))               \
  X(TexSubImage2D, decltype(&glTexSubImage2D))         \
  X(PixelStorei, decltype(&glPixelStorei))             \
  X(Viewport, decltype(&glViewport))                   \
  X(Disable, decltype(&glDisable))                     \
  X(DrawArrays, decltype(&glDrawArrays))               \
  X(ActiveTexture, PFNGLACTIVETEXTUREPROC)             \
  X(CreateShader, PFNGLCREATESHADERPROC)               \
  X(ShaderSource, PFNGLSHADERSOURCEPROC)               \
  X(CompileShader, PFNGLCOMPILESHADERPROC)             \
  X(GetShaderiv, PFNGLGETSHADERIVPROC)                 \
  X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)       \
  X(DeleteShader, PFNGLDELETESHADERPROC)               \
  X(CreateProgram, PFNGLCREATEPROGRAMPROC)             \
  X(AttachShader, PFNGLATTACHSHADERPROC)               \
  X(BindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)   \
  X(LinkProgram, PFNGLLINKPROGRAMPROC)                 \
  X(GetProgramiv, PFNGLGETPROGRAMIVPROC)               \
  X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)     \
  X(DeleteProgram, PFNGLDELETEPROGRAMPROC)             \
  X(UseProgram, PFNGLUSEPROGRAMPROC)                   \
  X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)   \
  X(Uniform1i, PFNGLUNIFORM1IPROC)                     \
  X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC) \
  X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)

struct GlApi {
#define AURALITH_GL_MEMBER(name, type) type name = nullptr;
  AURALITH_GL_FUNCTIONS(AURALITH_GL_MEMBER)
#undef AURALITH_GL_MEMBER

  // Fetches every entry point for the current context; on failure names the
  // first one missing in `why`.
  bool load(std::string& why);

  // Makes the bound 2D texture give back exactly the texel a point falls in,
  // never a blend of neighbours, and nothing from beyond its edges.
  void useExactTexels() const {
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
};

}  // namespace auralith::platform::sdl
