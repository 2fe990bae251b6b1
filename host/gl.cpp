// The OpenGL 3.3 renderer: one program, one vertex array and two streaming buffers
// draw a whole frame, one scissor rectangle and at most one texture bind per command.
// It takes every GL entry point from a loader and knows nothing of windows, so the
// same code serves a WGL window, a host's own context and the tests' contexts.
#include "host/gl_internal.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Renderer texts that name a software rasteriser (case-sensitive substrings).
constexpr const char* kSoftwareRenderers[] = {"llvmpipe",    "softpipe",    "swrast",
                                              "SwiftShader", "Software Rasterizer",
                                              "GDI Generic", "Apple Software Renderer",
                                              "Microsoft Basic Render"};

constexpr const char kDesktopPrefix[] = "#version 330 core\n";
constexpr const char kEmbeddedPrefix[] = "#version 300 es\nprecision highp float;\nprecision highp int;\n";
constexpr int32_t kLogBytes = 1024;     // shader and program logs are cut to this
constexpr int32_t kFirstTextures = 16; // entries of the texture table; it doubles from there

struct Attribute {
    const char* name;
    int32_t components;
    uint32_t type;
    uint8_t normalised;
    size_t offset; // in kiv_vertex
};
// Location i is entry i, bound by name before linking.
constexpr Attribute kAttributes[] = {
    {"a_pos", 2, KIV_GL_FLOAT, 0, offsetof(kiv_vertex, pos)},
    {"a_uv", 2, KIV_GL_FLOAT, 0, offsetof(kiv_vertex, uv)},
    {"a_local", 2, KIV_GL_FLOAT, 0, offsetof(kiv_vertex, local)},
    {"a_half", 2, KIV_GL_FLOAT, 0, offsetof(kiv_vertex, half)},
    {"a_radii", 4, KIV_GL_FLOAT, 0, offsetof(kiv_vertex, radii)},
    {"a_params", 2, KIV_GL_FLOAT, 0, offsetof(kiv_vertex, param)}, // param, then mode
    {"a_color", 4, KIV_GL_UNSIGNED_BYTE, 1, offsetof(kiv_vertex, color)},
    {"a_bcolor", 4, KIV_GL_UNSIGNED_BYTE, 1, offsetof(kiv_vertex, border_color)},
};
static_assert(sizeof(kiv_vertex) == 64, "the vertex layout the attributes describe");

// Everything a shape shares is flat: the draw list gives all vertices of a shape the
// same values, so the provoking vertex does not matter.
constexpr const char kVertexShader[] = R"(
uniform vec2 u_viewport;
in vec2 a_pos;
in vec2 a_uv;
in vec2 a_local;
in vec2 a_half;
in vec4 a_radii;
in vec2 a_params;
in vec4 a_color;
in vec4 a_bcolor;
out vec2 v_uv;
out vec2 v_local;
out vec4 v_color;
flat out vec2 v_half;
flat out vec4 v_radii;
flat out vec2 v_params;
flat out vec4 v_bcolor;
void main() {
    v_uv = a_uv;
    v_local = a_local;
    v_color = a_color;
    v_half = a_half;
    v_radii = a_radii;
    v_params = a_params;
    v_bcolor = a_bcolor;
    gl_Position = vec4(a_pos.x / u_viewport.x * 2.0 - 1.0, 1.0 - a_pos.y / u_viewport.y * 2.0, 0.0, 1.0);
}
)";

// The per-mode pixel formulas of the draw list, premultiplied out: 4 solid, 0 glyph
// coverage, then on the rounded-box distance 1 box with border, 2 shadow, 5 dither
// and 3 (any other value) textured box.
constexpr const char kFragmentShader[] = R"(
uniform sampler2D u_tex;
in vec2 v_uv;
in vec2 v_local;
in vec4 v_color;
flat in vec2 v_half;
flat in vec4 v_radii;
flat in vec2 v_params;
flat in vec4 v_bcolor;
out vec4 o_color;

float box_distance(vec2 p) {
    float r = p.x < 0.0 ? (p.y < 0.0 ? v_radii.x : v_radii.w) : (p.y < 0.0 ? v_radii.y : v_radii.z);
    r = min(r, min(v_half.x, v_half.y));
    vec2 q = abs(p) - v_half + r;
    return min(max(q.x, q.y), 0.0) + length(max(q, 0.0)) - r;
}

// Abramowitz-Stegun 7.1.26, odd in x.
float erf_approx(float x) {
    float ax = abs(x);
    float t = 1.0 / (1.0 + 0.3275911 * ax);
    float poly = ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t;
    float y = 1.0 - poly * exp(-ax * ax);
    return x < 0.0 ? -y : y;
}

// Bits from 5 down to 0: a0, qy0, a1, qy1, a2, qy2 with a = qx xor qy.
int bayer_index(ivec2 q) {
    int a = q.x ^ q.y;
    return ((a & 1) << 5) | ((q.y & 1) << 4) | ((a & 2) << 2) | ((q.y & 2) << 1) | ((a & 4) >> 1) | ((q.y & 4) >> 2);
}

void main() {
    vec4 c = v_color;
    int mode = int(v_params.y + 0.5);
    if (mode == 4) {
        o_color = vec4(c.rgb * c.a, c.a);
        return;
    }
    if (mode == 0) {
        float a = c.a * texture(u_tex, v_uv).r;
        o_color = vec4(c.rgb * a, a);
        return;
    }
    float d = box_distance(v_local);
    if (mode == 1) {
        float outer = clamp(0.5 - d, 0.0, 1.0);
        float inner = v_params.x > 0.0 ? clamp(0.5 - (d + v_params.x), 0.0, 1.0) : outer;
        float f = c.a * inner;
        float e = v_bcolor.a * (outer - inner);
        o_color = vec4(c.rgb * f + v_bcolor.rgb * e, f + e);
    } else if (mode == 2) {
        float s = max(v_params.x, 0.01);
        float a = c.a * 0.5 * (1.0 - erf_approx(d / (s * 1.41421356)));
        o_color = vec4(c.rgb * a, a);
    } else if (mode == 5) {
        float t = (float(bayer_index(ivec2(floor(v_uv)) & 7)) + 0.5) / 64.0;
        float e = v_bcolor.a * clamp(0.5 - d, 0.0, 1.0);
        o_color = v_params.x <= t && t < c.a ? vec4(v_bcolor.rgb * e, e) : vec4(0.0);
    } else {
        vec4 x = texture(u_tex, v_uv);
        float w = c.a * clamp(0.5 - d, 0.0, 1.0);
        o_color = vec4(x.rgb * x.a * c.rgb * w, x.a * w);
    }
}
)";

// Fetches every entry point, even past a missing one; the last missing name, or null.
const char* load_entry_points(kiv_gl_renderer* r, kiv_gl_loader_fn loader) {
    const char* missing = nullptr;
#define KIV_GL_LOAD(ret, name, params)                                      \
    r->name = reinterpret_cast<ret(KIV_GLAPI*) params>(loader(#name));     \
    if (!r->name) missing = #name;
    KIV_GL_ENTRY_POINTS(KIV_GL_LOAD)
#undef KIV_GL_LOAD
    return missing;
}

bool names_software_rasteriser(const char* text) {
    for (const char* name : kSoftwareRenderers)
        if (strstr(text, name)) return true;
    return false;
}

// One "%d" of scanf: white space, an optional sign and at least one digit, saturated
// to 32 bits. Returns where reading stopped, or null when no number starts here.
const char* read_int(const char* s, int32_t* out) {
    while (*s == ' ' || (*s >= '\t' && *s <= '\r')) s++;
    bool negative = *s == '-';
    if (*s == '+' || *s == '-') s++;
    if (*s < '0' || *s > '9') return nullptr;
    int64_t v = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        if (v <= INT32_MAX) v = v * 10 + (*s - '0');
    if (negative) v = -v;
    *out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
    return s;
}

// A shader or program log: at most kLogBytes - 1 bytes, always terminated.
template <typename LogFn>
void read_log(LogFn fn, uint32_t object, char log[kLogBytes]) {
    int32_t length = 0;
    log[0] = 0;
    fn(object, kLogBytes, &length, log);
    log[length >= 0 && length < kLogBytes ? length : kLogBytes - 1] = 0;
}

// Program from both shaders with the attribute locations bound by name; false (with
// the reason on the error stream) leaves no GL object behind.
bool build_program(kiv_gl_renderer* r) {
    uint32_t vs = kiv_gl_compile_shader(r, KIV_GL_VERTEX_SHADER, kVertexShader);
    if (!vs) return false;
    uint32_t fs = kiv_gl_compile_shader(r, KIV_GL_FRAGMENT_SHADER, kFragmentShader);
    if (!fs) {
        r->glDeleteShader(vs);
        return false;
    }
    uint32_t program = r->glCreateProgram();
    r->glAttachShader(program, vs);
    r->glAttachShader(program, fs);
    for (uint32_t i = 0; i < sizeof kAttributes / sizeof kAttributes[0]; i++)
        r->glBindAttribLocation(program, i, kAttributes[i].name);
    r->glLinkProgram(program);
    r->glDeleteShader(vs);
    r->glDeleteShader(fs);
    int32_t linked = 0;
    r->glGetProgramiv(program, KIV_GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[kLogBytes];
        read_log(r->glGetProgramInfoLog, program, log);
        fprintf(stderr, "kiv: program link failed: %s\n", log);
        r->glDeleteProgram(program);
        return false;
    }
    r->program = program;
    return true;
}

void build_vertex_array(kiv_gl_renderer* r) {
    r->viewport_location = r->glGetUniformLocation(r->program, "u_viewport");
    r->texture_location = r->glGetUniformLocation(r->program, "u_tex");
    r->glGenVertexArrays(1, &r->vertex_array);
    r->glGenBuffers(1, &r->vertex_buffer);
    r->glGenBuffers(1, &r->index_buffer);
    r->glBindVertexArray(r->vertex_array);
    r->glBindBuffer(KIV_GL_ARRAY_BUFFER, r->vertex_buffer);
    r->glBindBuffer(KIV_GL_ELEMENT_ARRAY_BUFFER, r->index_buffer);
    for (uint32_t i = 0; i < sizeof kAttributes / sizeof kAttributes[0]; i++) {
        const Attribute& a = kAttributes[i];
        r->glEnableVertexAttribArray(i);
        r->glVertexAttribPointer(i, a.components, a.type, a.normalised, (int32_t)sizeof(kiv_vertex),
                                 (const void*)(uintptr_t)a.offset);
    }
    r->glBindVertexArray(0);
}

kiv_gl_texture* live_entry(kiv_gl_renderer* r, uint64_t id) {
    if (!r || id == 0 || id > (uint64_t)r->texture_count) return nullptr;
    kiv_gl_texture* t = &r->textures[id - 1];
    return t->name ? t : nullptr;
}

// Pixel edges of a clip rectangle are kept within +-2^30, so the scissor arithmetic
// below stays inside 64 bits and its results clamp to 32.
constexpr double kClipLimit = 1073741824.0;
double clip_edge(double v) { return v < -kClipLimit ? -kClipLimit : v > kClipLimit ? kClipLimit : v; }
int32_t gl_clamp_i32(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v; }

// Swaps n bytes between two rows through a small buffer on the stack, so turning a
// frame upright never needs an allocation that could fail.
void swap_bytes(uint8_t* a, uint8_t* b, uint64_t n) {
    uint8_t chunk[1024];
    while (n) {
        size_t k = n < sizeof chunk ? (size_t)n : sizeof chunk;
        memcpy(chunk, a, k);
        memcpy(a, b, k);
        memcpy(b, chunk, k);
        a += k;
        b += k;
        n -= k;
    }
}

} // namespace

uint64_t kiv_gl_texture_create_with(kiv_gl_renderer* r, kiv_gl_realloc_fn grow, int32_t width, int32_t height,
                                    int32_t channels, const void* pixels) {
    // Only coverage and RGBA exist: other channel counts would have GL read past the
    // caller's pixels.
    if (!r || (channels != 1 && channels != 4)) return 0;
    int32_t i = 0;
    while (i < r->texture_count && r->textures[i].name) i++;
    if (i == r->texture_capacity) {
        int64_t capacity = r->texture_capacity ? (int64_t)r->texture_capacity * 2 : kFirstTextures;
        uint64_t bytes = (uint64_t)capacity * sizeof(kiv_gl_texture);
        if (capacity > INT32_MAX || bytes > SIZE_MAX) return 0;
        kiv_gl_texture* grown = (kiv_gl_texture*)grow(r->textures, (size_t)bytes);
        if (!grown) return 0;
        r->textures = grown;
        r->texture_capacity = (int32_t)capacity;
    }
    uint32_t name = 0;
    r->glGenTextures(1, &name);
    if (!name) return 0;
    r->glBindTexture(KIV_GL_TEXTURE_2D, name);
    r->glTexParameteri(KIV_GL_TEXTURE_2D, KIV_GL_TEXTURE_MIN_FILTER, KIV_GL_LINEAR);
    r->glTexParameteri(KIV_GL_TEXTURE_2D, KIV_GL_TEXTURE_MAG_FILTER, KIV_GL_LINEAR);
    r->glTexParameteri(KIV_GL_TEXTURE_2D, KIV_GL_TEXTURE_WRAP_S, KIV_GL_CLAMP_TO_EDGE);
    r->glTexParameteri(KIV_GL_TEXTURE_2D, KIV_GL_TEXTURE_WRAP_T, KIV_GL_CLAMP_TO_EDGE);
    r->glPixelStorei(KIV_GL_UNPACK_ALIGNMENT, 1);
    r->glPixelStorei(KIV_GL_UNPACK_ROW_LENGTH, 0);
    bool coverage = channels == 1;
    r->glTexImage2D(KIV_GL_TEXTURE_2D, 0, coverage ? KIV_GL_R8 : KIV_GL_RGBA8, width, height, 0,
                    coverage ? KIV_GL_RED : KIV_GL_RGBA, KIV_GL_UNSIGNED_BYTE, pixels);
    if (i == r->texture_count) r->texture_count++;
    r->textures[i] = kiv_gl_texture{name, channels, width, height};
    return (uint64_t)i + 1;
}

extern "C" {

kiv_gl_renderer* kiv_gl_renderer_create(kiv_gl_loader_fn loader) {
    if (!loader) return nullptr;
    kiv_gl_renderer* r = (kiv_gl_renderer*)calloc(1, sizeof(kiv_gl_renderer));
    if (!r) return nullptr;
    if (const char* missing = load_entry_points(r, loader)) {
        fprintf(stderr, "kiv: OpenGL function %s not available\n", missing);
        free(r);
        return nullptr;
    }
    const char* renderer_text = (const char*)r->glGetString(KIV_GL_RENDERER);
    r->software = renderer_text && names_software_rasteriser(renderer_text);
    // An unreadable version text passes: only a version known to be too old is refused.
    if (const char* version = (const char*)r->glGetString(KIV_GL_VERSION)) {
        r->embedded = strstr(version, "OpenGL ES") != nullptr;
        int32_t major = 0, minor = 0;
        if (!r->embedded && kiv_gl_parse_version(version, &major, &minor) == 2 &&
            (major < 3 || (major == 3 && minor < 3))) {
            fprintf(stderr, "kiv: OpenGL 3.3 required, have %s\n", version);
            free(r);
            return nullptr;
        }
    }
    if (!build_program(r)) {
        free(r);
        return nullptr;
    }
    build_vertex_array(r);
    return r;
}

void kiv_gl_renderer_destroy(kiv_gl_renderer* r) {
    if (!r) return;
    for (int32_t i = 0; i < r->texture_count; i++)
        if (r->textures[i].name) r->glDeleteTextures(1, &r->textures[i].name);
    free(r->textures);
    r->glDeleteBuffers(1, &r->vertex_buffer);
    r->glDeleteBuffers(1, &r->index_buffer);
    r->glDeleteVertexArrays(1, &r->vertex_array);
    r->glDeleteProgram(r->program);
    free(r);
}

uint32_t kiv_gl_compile_shader(kiv_gl_renderer* r, uint32_t type, const char* source) {
    if (!r || !source) return 0;
    uint32_t shader = r->glCreateShader(type);
    const char* sources[2] = {r->embedded ? kEmbeddedPrefix : kDesktopPrefix, source};
    r->glShaderSource(shader, 2, sources, nullptr);
    r->glCompileShader(shader);
    int32_t compiled = 0;
    r->glGetShaderiv(shader, KIV_GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    char log[kLogBytes];
    read_log(r->glGetShaderInfoLog, shader, log);
    fprintf(stderr, "kiv: shader compile failed: %s\n", log);
    r->glDeleteShader(shader);
    return 0;
}

int32_t kiv_gl_parse_version(const char* text, int32_t* major, int32_t* minor) {
    if (!text) return 0;
    int32_t value = 0;
    const char* s = read_int(text, &value);
    if (!s) return 0;
    if (major) *major = value;
    if (*s != '.' || !(s = read_int(s + 1, &value))) return 1;
    if (minor) *minor = value;
    return 2;
}

void kiv_gl_render(kiv_gl_renderer* r, const kiv_draw_data* dd, int clear) {
    if (!r || !dd) return;
    r->glViewport(0, 0, dd->width, dd->height);
    if (clear) {
        kiv_color c = dd->clear_color;
        float a = (float)(c >> 24) / 255.0f;
        r->glClearColor((float)(c & 0xFF) / 255.0f * a, (float)((c >> 8) & 0xFF) / 255.0f * a,
                        (float)((c >> 16) & 0xFF) / 255.0f * a, a);
        r->glClear(KIV_GL_COLOR_BUFFER_BIT);
    }
    // Without vertices every index would name a vertex that is not there.
    if (dd->index_count <= 0 || !dd->indices || dd->vertex_count <= 0 || !dd->vertices) return;
    const uint64_t index_total = (uint64_t)dd->index_count;
    const uint64_t vertex_bytes = (uint64_t)dd->vertex_count * sizeof(kiv_vertex);
    const uint64_t index_bytes = index_total * sizeof(uint32_t);
    if (vertex_bytes > (uint64_t)PTRDIFF_MAX || index_bytes > (uint64_t)PTRDIFF_MAX) return;

    r->glEnable(KIV_GL_BLEND);
    r->glBlendEquation(KIV_GL_FUNC_ADD);
    r->glBlendFunc(KIV_GL_ONE, KIV_GL_ONE_MINUS_SRC_ALPHA);
    r->glDisable(KIV_GL_DEPTH_TEST);
    r->glDisable(KIV_GL_CULL_FACE);
    r->glEnable(KIV_GL_SCISSOR_TEST);
    r->glUseProgram(r->program);
    r->glUniform2f(r->viewport_location, (float)dd->width, (float)dd->height);
    r->glUniform1i(r->texture_location, 0);
    r->glActiveTexture(KIV_GL_TEXTURE0);
    r->glBindVertexArray(r->vertex_array);

    r->glBindBuffer(KIV_GL_ARRAY_BUFFER, r->vertex_buffer);
    r->glBufferData(KIV_GL_ARRAY_BUFFER, (ptrdiff_t)vertex_bytes, dd->vertices, KIV_GL_STREAM_DRAW);
    r->glBindBuffer(KIV_GL_ELEMENT_ARRAY_BUFFER, r->index_buffer);
    r->glBufferData(KIV_GL_ELEMENT_ARRAY_BUFFER, (ptrdiff_t)index_bytes, dd->indices, KIV_GL_STREAM_DRAW);

    uint32_t bound = 0;
    bool drawn = false;
    for (int32_t i = 0; dd->commands && i < dd->command_count; i++) {
        const kiv_draw_cmd* cmd = &dd->commands[i];
        // A range that runs past the index array is cut at its end.
        uint64_t first = cmd->first_index;
        if (first >= index_total) continue;
        uint64_t count = index_total - first < cmd->index_count ? index_total - first : cmd->index_count;
        if (count == 0) continue;
        double x0 = clip_edge(floor(cmd->clip[0])), y0 = clip_edge(floor(cmd->clip[1]));
        double x1 = clip_edge(ceil((double)cmd->clip[0] + cmd->clip[2]));
        double y1 = clip_edge(ceil((double)cmd->clip[1] + cmd->clip[3]));
        if (!(x0 < x1) || !(y0 < y1)) continue;
        // GL counts scissor rows from the bottom.
        r->glScissor((int32_t)x0, gl_clamp_i32((int64_t)dd->height - (int64_t)y1), gl_clamp_i32((int64_t)(x1 - x0)),
                     gl_clamp_i32((int64_t)(y1 - y0)));
        const kiv_gl_texture* t = live_entry(r, cmd->texture ? cmd->texture : dd->default_texture);
        uint32_t name = t ? t->name : 0;
        if (!drawn || name != bound) r->glBindTexture(KIV_GL_TEXTURE_2D, name);
        bound = name;
        drawn = true;
        r->glDrawElements(KIV_GL_TRIANGLES, (int32_t)count, KIV_GL_UNSIGNED_INT,
                          (const void*)(uintptr_t)(first * sizeof(uint32_t)));
    }

    r->glDisable(KIV_GL_SCISSOR_TEST);
    r->glBindVertexArray(0);
    r->glUseProgram(0);
}

void kiv_gl_render_checked(kiv_gl_renderer* r, const kiv_draw_data* dd, int clear) {
    if (r && dd) kiv_gl_render(r, dd, clear);
}

void kiv_gl_read_pixels(kiv_gl_renderer* r, int32_t width, int32_t height, void* rgba) {
    if (!r || !rgba || width <= 0 || height <= 0) return;
    const uint64_t row = (uint64_t)width * 4u;
    if (row * (uint64_t)height > SIZE_MAX) return;
    r->glFinish();
    r->glPixelStorei(KIV_GL_PACK_ALIGNMENT, 1);
    r->glReadPixels(0, 0, width, height, KIV_GL_RGBA, KIV_GL_UNSIGNED_BYTE, rgba);
    // GL hands rows bottom-up.
    uint8_t* px = (uint8_t*)rgba;
    for (int32_t i = 0; i < height / 2; i++)
        swap_bytes(px + (size_t)(row * (uint64_t)i), px + (size_t)(row * (uint64_t)(height - 1 - i)), row);
}

int kiv_gl_is_software(const kiv_gl_renderer* r) { return r && r->software; }

kiv_texture_ops* kiv_gl_texture_ops(kiv_texture_ops* ops, kiv_gl_renderer* r) {
    if (!ops) return nullptr;
    ops->user = r;
    ops->create = kiv_gl_texture_create;
    ops->update = kiv_gl_texture_update;
    ops->destroy = kiv_gl_texture_destroy;
    return ops;
}

uint64_t kiv_gl_texture_create(void* renderer, int32_t width, int32_t height, int32_t channels,
                               const void* pixels) {
    return kiv_gl_texture_create_with((kiv_gl_renderer*)renderer, realloc, width, height, channels, pixels);
}

void kiv_gl_texture_update(void* renderer, uint64_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                           const void* pixels, int32_t stride) {
    kiv_gl_renderer* r = (kiv_gl_renderer*)renderer;
    kiv_gl_texture* t = live_entry(r, id);
    // A negative stride has no GL row length: GL would read rows forward from pixels.
    if (!t || !pixels || stride < 0) return;
    bool coverage = t->channels == 1;
    r->glBindTexture(KIV_GL_TEXTURE_2D, t->name);
    r->glPixelStorei(KIV_GL_UNPACK_ALIGNMENT, 1);
    r->glPixelStorei(KIV_GL_UNPACK_ROW_LENGTH, stride / t->channels);
    r->glTexSubImage2D(KIV_GL_TEXTURE_2D, 0, x, y, width, height, coverage ? KIV_GL_RED : KIV_GL_RGBA,
                       KIV_GL_UNSIGNED_BYTE, pixels);
    r->glPixelStorei(KIV_GL_UNPACK_ROW_LENGTH, 0);
}

void kiv_gl_texture_destroy(void* renderer, uint64_t id) {
    kiv_gl_renderer* r = (kiv_gl_renderer*)renderer;
    kiv_gl_texture* t = live_entry(r, id);
    if (!t) return;
    r->glDeleteTextures(1, &t->name);
    t->name = 0;
}

} // extern "C"
