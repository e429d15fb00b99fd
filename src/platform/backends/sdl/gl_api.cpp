#include "platform/backends/sdl/gl_api.h"

namespace auralith::platform::sdl {

bool GlApi::load(std::string& why) {
// `name` is a member here and a piece of a string there, so it cannot be
// parenthesised.
#define AURALITH_GL_LOAD(name, type)                                \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (name == nullptr) { /* NOLINT(bugprone-macro-parentheses) */   \
    why = "the OpenGL driver has no gl" #name;                      \
    return false;                                                   \
  }
  AURALITH_GL_FUNCTIONS(AURALITH_GL_LOAD)
#undef AURALITH_GL_LOAD
  return true;
}

}  // namespace auralith::platform::sdl
