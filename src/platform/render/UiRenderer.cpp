/*
 * Draws a finished UiBatch over whatever framebuffer is bound, from one vertex buffer and with two
 * programs: one for runs without a texture, one for runs with one. init has to succeed first, with
 * a GL context current; it links the programs, uploads the font atlas and records the vertex
 * layout. draw then sends the whole vertex list, maps reference pixels to clip space with a
 * uniform and issues one call per run that has vertices. Runs are drawn in list order, because
 * blended quads depend on what is already beneath them.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cstddef>

namespace kb::render {

namespace {

// GLSL ES wants #version on the very first line, so the text begins directly after the
// parenthesis.
const char* kUiVs = R"(#version 300 es
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_text;
uniform vec4 u_map;  // scale x, scale y, offset x, offset y: reference pixels to clip space
out vec2 v_uv;
out vec4 v_color;
out float v_text;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_text = a_text;
  gl_Position = vec4(a_pos * u_map.xy + u_map.zw, 0.0, 1.0);
}
)";

// Plain quads and text in one program with one texture read: the font atlas, whose
// coverage is the alpha of a glyph.
const char* kSolidFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_text;
uniform sampler2D u_font;
out vec4 o_color;
void main() {
  float a = v_text > 0.5 ? texture(u_font, v_uv).r : 1.0;
  o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

const char* kTexturedFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_text;
uniform sampler2D u_tex;
out vec4 o_color;
void main() { o_color = v_color * texture(u_tex, v_uv); }
)";

}  // namespace

// Names are 0 until init creates them, so a renderer that stopped early in init frees just what it
// made. The GL context must still be current.
UiRenderer::~UiRenderer() {
  if (solid_) glDeleteProgram(solid_);
  if (textured_) glDeleteProgram(textured_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (font_texture_) glDeleteTextures(1, &font_texture_);
}

bool UiRenderer::init() {
  solid_ = link_program("ui", kUiVs, kSolidFs);
  textured_ = link_program("ui textured", kUiVs, kTexturedFs);
  if (!solid_ || !textured_) return false;
  solid_map_ = glGetUniformLocation(solid_, "u_map");
  textured_map_ = glGetUniformLocation(textured_, "u_map");
  glUseProgram(solid_);
  // A sampler's unit is stored in its program, so setting it once is enough. The font sits on unit
  // 1 and run textures on unit 0, so changing runs leaves the font bound.
  glUniform1i(glGetUniformLocation(solid_, "u_font"), 1);
  glUseProgram(textured_);
  glUniform1i(glGetUniformLocation(textured_, "u_tex"), 0);
  font_.load();  // without a font the UI still draws, without its texts
  glGenTextures(1, &font_texture_);
  glBindTexture(GL_TEXTURE_2D, font_texture_);
  // Atlas rows are one byte per pixel without padding; under GL's default alignment of 4, a width
  // that is not a multiple of 4 would be read skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (font_.loaded()) {
    // Only the GPU needs the picture from here on.
    std::vector<uint8_t> pixels = font_.take_pixels();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED,
                 GL_UNSIGNED_BYTE, pixels.data());
  } else {
    const unsigned char none = 0;
    // One texel of zero coverage stands in for the atlas, so the sampler still has a valid texture
    // to read.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &none);
  }
  // GL's default minifying filter expects mipmaps. This texture has none and would count as
  // incomplete without this line.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, x));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, u));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, r));
  glEnableVertexAttribArray(3);
  // The vertex array remembers the buffer and these offsets, so draw only has to bind it. A change
  // to UiVertex must be matched here and in the locations of kUiVs.
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(UiVertex, text));
  glBindVertexArray(0);
  return true;
}

void UiRenderer::draw(const UiBatch& batch, const UiViewport& vp, RenderStats& stats) {
  stats.ui_quads += batch.quads();
  if (batch.vertices().empty()) return;
  glViewport(0, 0, vp.width, vp.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so an opaque target stays opaque: source alpha 0.5 over 1 gives 0.5
  // + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // x' = (x * scale + offset) / width * 2 - 1, and y flips (the UI's y runs down).
  float sx = 2 * vp.scale / vp.width, sy = -2 * vp.scale / vp.height;
  // In a 1600 x 720 window the scale is 1 and offset_x is 160, so reference x 0 lands at 320 /
  // 1600 - 1 = -0.8 and x 1280 at 0.8.
  float ox = 2 * vp.offset_x / vp.width - 1, oy = 1 - 2 * vp.offset_y / vp.height;
  for (auto [program, loc] : {std::pair{solid_, solid_map_}, std::pair{textured_, textured_map_}}) {
    glUseProgram(program);
    glUniform4f(loc, sx, sy, ox, oy);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, font_texture_);
  glActiveTexture(GL_TEXTURE0);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = batch.vertices().size() * sizeof(UiVertex);
  if (bytes > capacity_) {
    // Grows to at least double and does not shrink, so a slowly growing UI seldom reallocates:
    // 1200 bytes into a store of 1000 makes it 2000.
    capacity_ = std::max(bytes, capacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, batch.vertices().data());
  // No program has the name 0, so the first run drawn always binds its own; the uniform loop above
  // left textured_ in use.
  GLuint current = 0;
  for (const UiRun& run : batch.runs()) {
    if (run.count == 0) continue;
    GLuint program = run.texture ? textured_ : solid_;
    if (program != current) glUseProgram(current = program);
    if (run.texture) glBindTexture(GL_TEXTURE_2D, run.texture);
    glDrawArrays(GL_TRIANGLES, run.first, run.count);
    ++stats.draw_calls;
    ++stats.ui_batches;
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
}

}  // namespace kb::render
