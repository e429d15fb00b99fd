#include "platform/backends/sdl/gl_presenter.h"

#include <cstring>
#include <vector>

#include "platform/cell.h"

namespace auralith::platform::sdl {

namespace {

// The colour texture holds the table's codes 0x100..0x20F: palette entries
// 0..255, then fixed colours 0..15 (fixed 0 is the background black). The
// table's 0x00RRGGBB words are BGRA bytes in memory, so they go up as they are.
constexpr int kColourTexels = kCellCodeCount - kPaletteFlag;
constexpr int kPaletteTexels = 256;

// GLSL 1.10: every desktop OpenGL 2.x and later driver takes it.
constexpr const char* kVertexShader = R"(#version 110
attribute vec2 corner;
varying vec2 place;
void main() {
  place = vec2(corner.x * 0.5 + 0.5, 0.5 - corner.y * 0.5);
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// A cell arrives as two bytes (low byte as luminance, high byte as alpha) and
// is decoded the way the colour table is laid out: 0x000 black, 0x0pp and
// 0x1pp palette entry pp, 0x20n fixed colour n.
constexpr const char* kFragmentShader = R"(#version 110
uniform sampler2D cells;
uniform sampler2D colours;
varying vec2 place;
void main() {
  vec4 code = texture2D(cells, place);
  float low = floor(code.r * 255.0 + 0.5);
  float high = floor(code.a * 255.0 + 0.5);
  float entry = low;
  if (high >= 2.0) {
    entry = 256.0 + mod(low, 16.0);
  } else if (high == 0.0 && low == 0.0) {
    entry = 256.0;
  }
  gl_FragColor = vec4(texture2D(colours, vec2((entry + 0.5) / 272.0, 0.5)).rgb, 1.0);
}
)";
static_assert(kColourTexels == 272, "the shader divides by the colour texture's width");

constexpr GLfloat kQuad[] = {-1.0F, -1.0F, 1.0F, -1.0F, -1.0F, 1.0F, 1.0F, 1.0F};
constexpr GLuint kCornerAttribute = 0;

GLuint Compile(const GlApi& gl, GLenum kind, const char* source, std::string& why) {
  const GLuint shader = gl.CreateShader(kind);
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  gl.GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  why = std::string("the OpenGL driver refused the look-up shader: ") + log.data();
  gl.DeleteShader(shader);
  return 0;
}

}  // namespace

std::unique_ptr<GlPresenter> GlPresenter::create(SDL_Window* window, PresentationCounters& counters,
                                                 std::string& why) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    why = std::string("no OpenGL context: ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<GlPresenter> presenter(new GlPresenter(context, counters));
  if (!presenter->build(why)) return nullptr;
  return presenter;
}

GlPresenter::GlPresenter(SDL_GLContext context, PresentationCounters& counters)
    : context_(context), counters_(counters) {}

GlPresenter::~GlPresenter() {
  // Deleting the context takes its textures and program with it.
  SDL_GL_DeleteContext(context_);
}

bool GlPresenter::makeCurrent(SDL_Window* window) const { return SDL_GL_MakeCurrent(window, context_) == 0; }

bool GlPresenter::build(std::string& why) {
  if (!gl_.load(why)) return false;
  const auto* renderer = reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(gl_.GetString(GL_VERSION));
  description_ =
      std::string(renderer != nullptr ? renderer : "?") + ", OpenGL " + (version != nullptr ? version : "?");
  if (renderer != nullptr) {
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"}) {
      if (std::strstr(renderer, name) != nullptr) softwareRasterizer_ = true;
    }
  }
  // Our own 60 Hz pacing decides when to show; waiting for vertical blank
  // here would only add to it.
  SDL_GL_SetSwapInterval(0);

  const GLuint vertex = Compile(gl_, GL_VERTEX_SHADER, kVertexShader, why);
  if (vertex == 0) return false;
  const GLuint fragment = Compile(gl_, GL_FRAGMENT_SHADER, kFragmentShader, why);
  if (fragment == 0) {
    gl_.DeleteShader(vertex);
    return false;
  }
  program_ = gl_.CreateProgram();
  gl_.AttachShader(program_, vertex);
  gl_.AttachShader(program_, fragment);
  gl_.BindAttribLocation(program_, kCornerAttribute, "corner");
  gl_.LinkProgram(program_);
  gl_.DeleteShader(vertex);
  gl_.DeleteShader(fragment);
  GLint linked = GL_FALSE;
  gl_.GetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    why = "the OpenGL driver could not link the look-up shader";
    return false;
  }
  gl_.UseProgram(program_);
  gl_.Uniform1i(gl_.GetUniformLocation(program_, "cells"), 0);
  gl_.Uniform1i(gl_.GetUniformLocation(program_, "colours"), 1);
  gl_.VertexAttribPointer(kCornerAttribute, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
  gl_.EnableVertexAttribArray(kCornerAttribute);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_DITHER);

  gl_.GenTextures(1, &colourTexture_);
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D, colourTexture_);
  gl_.useExactTexels();
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kColourTexels, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  gl_.ActiveTexture(GL_TEXTURE0);

  GLint maxSize = 0;
  gl_.GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  maxTextureSize_ = maxSize;
  if (gl_.GetError() != GL_NO_ERROR) {
    why = "the OpenGL driver failed to set up the look-up";
    return false;
  }
  return true;
}

void GlPresenter::syncPalette(const ColourTable& colours) {
  if (uploaded_ && colours.version() == uploadedVersion_) return;
  // The fixed colours never change: after the first upload only the palette goes.
  const int texels = uploaded_ ? kPaletteTexels : kColourTexels;
  gl_.ActiveTexture(GL_TEXTURE1);
  gl_.BindTexture(GL_TEXTURE_2D, colourTexture_);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl_.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texels, 1, GL_BGRA, GL_UNSIGNED_BYTE, colours.data() + kPaletteFlag);
  gl_.ActiveTexture(GL_TEXTURE0);
  counters_.paletteBytes += static_cast<std::uint64_t>(texels) * sizeof(std::uint32_t);
  uploadedVersion_ = colours.version();
  uploaded_ = true;
  ++paletteSerial_;
}

void GlPresenter::drawCells(GLuint cellsTexture, int drawableWidth, int drawableHeight) const {
  gl_.Viewport(0, 0, drawableWidth, drawableHeight);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindTexture(GL_TEXTURE_2D, cellsTexture);
  gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace auralith::platform::sdl
