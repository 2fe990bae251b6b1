// Private declarations of the OpenGL renderer: the GL entry points it loads, the GL
// constants it passes, and its record. No GL header is needed: the renderer takes
// every entry point from a loader, so it builds and is tested on every target.
#pragma once

#include "kiv.h"

#include <stddef.h>

// The calling convention of GL entry points: the system's on 32-bit Windows.
#if defined(_WIN32)
#  define KIV_GLAPI __stdcall
#else
#  define KIV_GLAPI
#endif

// The entry points in load order: result type, name, parameter types. GLenum,
// GLuint and GLbitfield are u32; GLint and GLsizei i32; GLsizeiptr ptrdiff_t.
#define KIV_GL_ENTRY_POINTS(X)                                                                                \
    X(void, glEnable, (uint32_t))                                                                             \
    X(void, glDisable, (uint32_t))                                                                            \
    X(void, glBlendFunc, (uint32_t, uint32_t))                                                                \
    X(void, glBlendEquation, (uint32_t))                                                                      \
    X(void, glViewport, (int32_t, int32_t, int32_t, int32_t))                                                 \
    X(void, glScissor, (int32_t, int32_t, int32_t, int32_t))                                                  \
    X(void, glClearColor, (float, float, float, float))                                                       \
    X(void, glClear, (uint32_t))                                                                              \
    X(void, glGenTextures, (int32_t, uint32_t*))                                                              \
    X(void, glDeleteTextures, (int32_t, const uint32_t*))                                                     \
    X(void, glBindTexture, (uint32_t, uint32_t))                                                              \
    X(void, glTexParameteri, (uint32_t, uint32_t, int32_t))                                                   \
    X(void, glTexImage2D, (uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, const void*)) \
    X(void, glTexSubImage2D,                                                                                  \
      (uint32_t, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, const void*))               \
    X(void, glPixelStorei, (uint32_t, int32_t))                                                               \
    X(void, glActiveTexture, (uint32_t))                                                                      \
    X(void, glDrawElements, (uint32_t, int32_t, uint32_t, const void*))                                       \
    X(const uint8_t*, glGetString, (uint32_t))                                                                \
    X(void, glGenBuffers, (int32_t, uint32_t*))                                                               \
    X(void, glDeleteBuffers, (int32_t, const uint32_t*))                                                      \
    X(void, glBindBuffer, (uint32_t, uint32_t))                                                               \
    X(void, glBufferData, (uint32_t, ptrdiff_t, const void*, uint32_t))                                       \
    X(void, glGenVertexArrays, (int32_t, uint32_t*))                                                          \
    X(void, glDeleteVertexArrays, (int32_t, const uint32_t*))                                                 \
    X(void, glBindVertexArray, (uint32_t))                                                                    \
    X(void, glEnableVertexAttribArray, (uint32_t))                                                            \
    X(void, glVertexAttribPointer, (uint32_t, int32_t, uint32_t, uint8_t, int32_t, const void*))              \
    X(uint32_t, glCreateShader, (uint32_t))                                                                   \
    X(void, glShaderSource, (uint32_t, int32_t, const char* const*, const int32_t*))                          \
    X(void, glCompileShader, (uint32_t))                                                                      \
    X(void, glGetShaderiv, (uint32_t, uint32_t, int32_t*))                                                    \
    X(void, glGetShaderInfoLog, (uint32_t, int32_t, int32_t*, char*))                                         \
    X(void, glDeleteShader, (uint32_t))                                                                       \
    X(uint32_t, glCreateProgram, ())                                                                          \
    X(void, glAttachShader, (uint32_t, uint32_t))                                                             \
    X(void, glLinkProgram, (uint32_t))                                                                        \
    X(void, glGetProgramiv, (uint32_t, uint32_t, int32_t*))                                                   \
    X(void, glGetProgramInfoLog, (uint32_t, int32_t, int32_t*, char*))                                        \
    X(void, glDeleteProgram, (uint32_t))                                                                      \
    X(void, glUseProgram, (uint32_t))                                                                         \
    X(int32_t, glGetUniformLocation, (uint32_t, const char*))                                                 \
    X(void, glUniform1i, (int32_t, int32_t))                                                                  \
    X(void, glUniform2f, (int32_t, float, float))                                                             \
    X(void, glBindAttribLocation, (uint32_t, uint32_t, const char*))                                          \
    X(void, glReadPixels, (int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, void*))                    \
    X(void, glFinish, ())

// The GL values the renderer passes.
enum : uint32_t {
    // Primitive mode for glDrawElements, which takes three indices per triangle and drops an
    // incomplete last one.
    KIV_GL_TRIANGLES = 0x0004,
    KIV_GL_ONE = 0x0001,
    // As destination factor beside KIV_GL_ONE for the source, this gives src + dst x (1 - src
    // alpha), which is right only for colours already multiplied by their alpha: half-transparent
    // white must arrive as 0.5, 0.5, 0.5, 0.5, and over black it stays 0.5.
    KIV_GL_ONE_MINUS_SRC_ALPHA = 0x0303,
    KIV_GL_CULL_FACE = 0x0B44,
    KIV_GL_DEPTH_TEST = 0x0B71,
    KIV_GL_BLEND = 0x0BE2,
    // glScissor counts y from the bottom of the target: rows 10..30 from the top of a target 100
    // high start at y = 70. While enabled, the test limits glClear as well as drawing.
    KIV_GL_SCISSOR_TEST = 0x0C11,
    // Counted in pixels, not bytes, and 0 means rows as long as the uploaded width. It is context
    // state, so a value left set also applies to the next upload.
    KIV_GL_UNPACK_ROW_LENGTH = 0x0CF2,
    // GL starts with 4, which rounds each source row up to 4 bytes: a one-channel image 5 wide
    // would be read 8 bytes per row, so tightly packed rows need 1.
    KIV_GL_UNPACK_ALIGNMENT = 0x0CF5,
    // The same rounding for the rows glReadPixels writes; rows of 4-byte pixels are multiples of 4
    // already.
    KIV_GL_PACK_ALIGNMENT = 0x0D05,
    KIV_GL_TEXTURE_2D = 0x0DE1,
    KIV_GL_UNSIGNED_BYTE = 0x1401,
    // The index type of glDrawElements that matches uint32_t indices.
    KIV_GL_UNSIGNED_INT = 0x1405,
    KIV_GL_FLOAT = 0x1406,
    KIV_GL_RED = 0x1903,
    KIV_GL_RGBA = 0x1908,
    KIV_GL_RENDERER = 0x1F01,
    KIV_GL_VERSION = 0x1F02,
    // A filter without mipmaps. GL's default minifying filter reads mipmaps, so a texture with
    // only level 0 stays incomplete, and does not sample its image, until
    // KIV_GL_TEXTURE_MIN_FILTER is set.
    KIV_GL_LINEAR = 0x2601,
    KIV_GL_TEXTURE_MAG_FILTER = 0x2800,
    KIV_GL_TEXTURE_MIN_FILTER = 0x2801,
    KIV_GL_TEXTURE_WRAP_S = 0x2802,
    KIV_GL_TEXTURE_WRAP_T = 0x2803,
    KIV_GL_COLOR_BUFFER_BIT = 0x4000,
    KIV_GL_FUNC_ADD = 0x8006,
    KIV_GL_RGBA8 = 0x8058,
    // Keeps linear filtering at a border from blending in texels of the opposite edge, as the
    // default repeat would.
    KIV_GL_CLAMP_TO_EDGE = 0x812F,
    // The storage format, passed to glTexImage2D beside the pixel format KIV_GL_RED; KIV_GL_RGBA8
    // pairs with KIV_GL_RGBA likewise.
    KIV_GL_R8 = 0x8229,
    // glActiveTexture takes this plus the unit number, while a sampler uniform takes the bare
    // unit: 0 there, not 0x84C0.
    KIV_GL_TEXTURE0 = 0x84C0,
    KIV_GL_ARRAY_BUFFER = 0x8892,
    // This binding belongs to the bound vertex array object, whereas KIV_GL_ARRAY_BUFFER's does
    // not: glVertexAttribPointer records the buffer bound at the time of its call.
    KIV_GL_ELEMENT_ARRAY_BUFFER = 0x8893,
    KIV_GL_STREAM_DRAW = 0x88E0,
    KIV_GL_FRAGMENT_SHADER = 0x8B30,
    KIV_GL_VERTEX_SHADER = 0x8B31,
    // Asked through glGetShaderiv, and KIV_GL_LINK_STATUS through glGetProgramiv: a failed compile
    // or link raises no GL error, so only these tell.
    KIV_GL_COMPILE_STATUS = 0x8B81,
    KIV_GL_LINK_STATUS = 0x8B82,
};

// One entry of the texture table; texture id i + 1 is entry i.
struct kiv_gl_texture {
    uint32_t name; // GL texture name, 0: a free entry
    int32_t channels; // 1 or 4
    int32_t width, height;
};

struct kiv_gl_renderer {
// Turns each list entry into a function pointer member, such as void(KIV_GLAPI*
// glEnable)(uint32_t). The calling convention is part of the type, because a mismatch on 32-bit
// Windows would unbalance the stack.
#define KIV_GL_FIELD(ret, name, params) ret(KIV_GLAPI* name) params;
    KIV_GL_ENTRY_POINTS(KIV_GL_FIELD)
#undef KIV_GL_FIELD
    uint32_t program;
    uint32_t vertex_array, vertex_buffer, index_buffer;
    // Signed because glGetUniformLocation gives -1 for a uniform the linked program does not use,
    // and glUniform calls ignore -1. The values hold for this program's link only.
    int32_t viewport_location, texture_location; // of "u_viewport" and "u_tex"
    uint8_t embedded;                            // GL_VERSION names "OpenGL ES"
    uint8_t software;                            // GL_RENDERER names a software rasteriser
    // Growing the table may move it, so a pointer to an entry must not be kept across a texture
    // creation; ids survive because they are positions. Id 1 is textures[0], and id 0 names no
    // entry.
    kiv_gl_texture* textures;
    int32_t texture_count, texture_capacity;
};

// kiv_gl_texture_create with the table grown through `grow` (realloc's contract):
// the seam through which tests make the growth fail.
typedef void* (*kiv_gl_realloc_fn)(void* block, size_t size);
// By realloc's contract a null result leaves the old block valid and still owned, so the result
// must be checked before it replaces the table pointer, and a null block asks for a new one.
uint64_t kiv_gl_texture_create_with(kiv_gl_renderer* r, kiv_gl_realloc_fn grow, int32_t width, int32_t height,
                                    int32_t channels, const void* pixels);
