// Scalar evaluator of the per-pixel results every renderer must give for a draw
// list: the oracle the software rasteriser and the OpenGL renderer are checked
// against. Plain float maths at pixel centres, one pixel at a time; slow on purpose.
#pragma once

#include "kiv.h"

#include <stdint.h>

namespace kivtest {

struct MemoryTextures;

// Premultiplied colour, channels 0..1.
struct Rgba {
    float r, g, b, a;
};

// Texel lookup: the straight-alpha colour (0..1) of `texture` at (u, v). The texture
// is the command's, with 0 already replaced by the draw data's default texture.
// Mode 0 reads the red channel as coverage.
typedef Rgba (*TexelFn)(void* user, uint64_t texture, float u, float v);

struct TexelSource {
    TexelFn fn;
    void* user;
};

// Values interpolated to one pixel centre.
struct PixelVaryings {
    float color[4]; // straight, 0..1
    float uv[2];
    float local[2];
};

// Signed distance from a point (relative to the centre) to a rounded box; negative
// inside. The radius is chosen by quadrant and limited to the smaller half size.
float rounded_box_distance(float px, float py, float half_w, float half_h, const float radii[4]);
// Abramowitz-Stegun 7.1.26.
float erf_approx(float x);
// Bayer index 0..63 of pattern cell (qx, qy), each 0..7; the threshold is (m + 0.5) / 64.
int32_t bayer_index(int32_t qx, int32_t qy);

// The per-mode formula: `flat` is the vertex whose half size, radii, param, mode and
// border colour the triangle uses (its first); a null source reads opaque white.
Rgba shade_pixel(const kiv_vertex& flat, const PixelVaryings& at, uint64_t texture, const TexelSource* texels);

// The premultiplied colour that triangle number `triangle` (counted from the
// command's first index) of command `command` gives pixel (x, y). False when the
// pixel centre lies outside the triangle (top-left rule for centres on an edge) or
// outside the command's clip, rounded outward to whole pixels.
bool eval_triangle(const kiv_draw_data* dd, int32_t command, int32_t triangle, int32_t x, int32_t y,
                   const TexelSource* texels, Rgba* out);

// Every triangle of the frame composited source-over, in order, onto `under`.
Rgba eval_frame(const kiv_draw_data* dd, int32_t x, int32_t y, const TexelSource* texels, Rgba under);

// Bilinear lookup in the harness's in-memory textures (rows top down, texel centres at
// half-integers, edges clamped); a 1-channel texture reads as (v, v, v, 1).
TexelSource memory_texel_source(const MemoryTextures* store);

} // namespace kivtest
