/*
 * Works out the colour of a draw list one pixel at a time, with no state kept between calls.
 * eval_frame walks the commands and their triangles in order and blends what eval_triangle gives.
 * eval_triangle tests clip and coverage, interpolates the vertex values and passes them to
 * shade_pixel, which picks a formula by vertex mode. Texels come through a TexelSource callback.
 * Colours are straight up to shade_pixel and premultiplied after it.
 */
#include "support/pixel_eval.h"

#include "support/harness.h"

#include <math.h>

namespace kivtest {
namespace {

constexpr Rgba kOpaqueWhite = {1.0f, 1.0f, 1.0f, 1.0f};

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Byte i of a 0xAABBGGRR colour, so i = 3 is alpha.
float channel(kiv_color c, int i) { return (float)((c >> (8 * i)) & 0xFFu) / 255.0f; }

Rgba texel(const TexelSource* src, uint64_t texture, float u, float v) {
    return src && src->fn ? src->fn(src->user, texture, u, v) : kOpaqueWhite;
}

// Twice the signed area of (a, b, p): positive when p lies left of a -> b in y-down axes.
float edge_function(const float* a, const float* b, float px, float py) {
    return (b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]);
}

// Whether a centre exactly on the edge a -> b (triangle oriented to positive area)
// belongs to this triangle.
bool top_left(const float* a, const float* b) { return b[1] < a[1] || (b[1] == a[1] && b[0] > a[0]); }

Rgba memory_texel(void* user, uint64_t texture, float u, float v) {
    const MemoryTextures* store = static_cast<const MemoryTextures*>(user);
    // Ids are slot numbers plus one, so 0 must be caught before the subtraction below.
    if (texture == 0 || texture > store->textures.size()) return kOpaqueWhite;
    const Texture& t = store->textures[texture - 1];
    if (!t.alive || t.width <= 0 || t.height <= 0 || t.channels <= 0) return kOpaqueWhite;
    // At width 4, u = 0.5 gives fx = 1.5, an equal mix of texels 1 and 2.
    const float fx = u * (float)t.width - 0.5f, fy = v * (float)t.height - 0.5f;
    const float x0 = floorf(fx), y0 = floorf(fy);
    const float tx = fx - x0, ty = fy - y0;
    float sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < 2; j++) {
        for (int i = 0; i < 2; i++) {
            int32_t xi = (int32_t)x0 + i, yi = (int32_t)y0 + j;
            // Each neighbour is clamped on its own: u = 0 gives x0 = -1, and both columns then
            // read texel 0.
            xi = xi < 0 ? 0 : (xi >= t.width ? t.width - 1 : xi);
            yi = yi < 0 ? 0 : (yi >= t.height ? t.height - 1 : yi);
            const float w = (i ? tx : 1.0f - tx) * (j ? ty : 1.0f - ty);
            const uint8_t* p = &t.pixels[((size_t)yi * t.width + xi) * t.channels];
            for (int c = 0; c < 4; c++) {
                const float byte = t.channels == 1 ? (c == 3 ? 255.0f : p[0]) : (c < t.channels ? p[c] : 255.0f);
                sum[c] += w * byte;
            }
        }
    }
    return Rgba{sum[0] / 255.0f, sum[1] / 255.0f, sum[2] / 255.0f, sum[3] / 255.0f};
}

} // namespace

float rounded_box_distance(float px, float py, float half_w, float half_h, const float radii[4]) {
    // Radii run clockwise from the top left in y-down axes, so index 3 is the bottom left.
    int corner = px < 0.0f ? (py < 0.0f ? 0 : 3) : (py < 0.0f ? 1 : 2);
    const float radius = fminf(radii[corner], fminf(half_w, half_h));
    // With half sizes 10 and radius 4, point (10, 0) gives q = (4, -6) and distance 0; the corner
    // (10, 10) gives about 1.66.
    const float qx = fabsf(px) - half_w + radius, qy = fabsf(py) - half_h + radius;
    const float ox = fmaxf(qx, 0.0f), oy = fmaxf(qy, 0.0f);
    return fminf(fmaxf(qx, qy), 0.0f) + sqrtf(ox * ox + oy * oy) - radius;
}

float erf_approx(float x) {
    // The polynomial holds for x >= 0 only; erf is odd, so the sign is put back at the end.
    const float ax = fabsf(x);
    const float t = 1.0f / (1.0f + 0.3275911f * ax);
    const float poly = ((((1.061405429f * t - 1.453152027f) * t + 1.421413741f) * t - 0.284496736f) * t +
                        0.254829592f) * t;
    const float y = 1.0f - poly * expf(-ax * ax);
    return x < 0.0f ? -y : y;
}

// Low bits of qx ^ qy and qy become high bits of the index, which sets neighbouring cells far
// apart: (0, 0) gives 0, (1, 0) gives 32, (0, 1) gives 48.
int32_t bayer_index(int32_t qx, int32_t qy) {
    const int32_t a = qx ^ qy;
    return ((a & 1) << 5) | ((qy & 1) << 4) | (((a >> 1) & 1) << 3) | (((qy >> 1) & 1) << 2) |
           (((a >> 2) & 1) << 1) | ((qy >> 2) & 1);
}

Rgba shade_pixel(const kiv_vertex& flat, const PixelVaryings& at, uint64_t texture, const TexelSource* texels) {
    const float* c = at.color;
    const int32_t mode = (int32_t)floorf(flat.mode + 0.5f);
    const float k = flat.param;
    if (mode == KIV_VERTEX_MODE_SOLID) return Rgba{c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]};
    if (mode == KIV_VERTEX_MODE_GLYPH) {
        const float a = c[3] * texel(texels, texture, at.uv[0], at.uv[1]).r;
        return Rgba{c[0] * a, c[1] * a, c[2] * a, a};
    }
    const float d = rounded_box_distance(at.local[0], at.local[1], flat.half[0], flat.half[1], flat.radii);
    const float b[4] = {channel(flat.border_color, 0), channel(flat.border_color, 1), channel(flat.border_color, 2),
                        channel(flat.border_color, 3)};
    if (mode == KIV_VERTEX_MODE_BOX) {
        // Coverage ramps over one pixel centred on the edge, so d = 0 gives 0.5.
        const float outer = clamp01(0.5f - d);
        // The border fills the ring between the outer edge and one k further in: with k = 2, d =
        // -2 gives half fill, half border.
        const float inner = k > 0.0f ? clamp01(0.5f - (d + k)) : outer;
        const float f = c[3] * inner, e = b[3] * (outer - inner);
        return Rgba{c[0] * f + b[0] * e, c[1] * f + b[1] * e, c[2] * f + b[2] * e, f + e};
    }
    if (mode == KIV_VERTEX_MODE_SHADOW) {
        // The lower limit keeps the division below finite when param is 0.
        const float s = fmaxf(k, 0.01f);
        // Gaussian falloff with deviation s: d = 0 gives half the alpha, d = s about 0.16 of it.
        const float a = c[3] * 0.5f * (1.0f - erf_approx(d / (s * 1.41421356f)));
        return Rgba{c[0] * a, c[1] * a, c[2] * a, a};
    }
    if (mode == KIV_VERTEX_MODE_DITHER) {
        const int32_t qx = (int32_t)floorf(at.uv[0]) & 7, qy = (int32_t)floorf(at.uv[1]) & 7;
        const float t = ((float)bayer_index(qx, qy) + 0.5f) / 64.0f;
        // param is the inclusive lower bound and vertex alpha the exclusive upper one: 0.25 and
        // 0.5 keep indices 16 to 31, a quarter of the cells.
        if (!(k <= t && t < c[3])) return Rgba{0, 0, 0, 0};
        const float e = b[3] * clamp01(0.5f - d);
        return Rgba{b[0] * e, b[1] * e, b[2] * e, e};
    }
    // Any remaining mode is a tinted image; the texel is straight, so its colour is multiplied by
    // its own alpha here.
    const float v = clamp01(0.5f - d);
    const Rgba x = texel(texels, texture, at.uv[0], at.uv[1]);
    const float w = c[3] * v;
    return Rgba{x.r * x.a * c[0] * w, x.g * x.a * c[1] * w, x.b * x.a * c[2] * w, x.a * w};
}

bool eval_triangle(const kiv_draw_data* dd, int32_t command, int32_t triangle, int32_t x, int32_t y,
                   const TexelSource* texels, Rgba* out) {
    if (command < 0 || command >= dd->command_count || triangle < 0) return false;
    const kiv_draw_cmd& cmd = dd->commands[command];
    if ((float)x < floorf(cmd.clip[0]) || (float)x >= ceilf(cmd.clip[0] + cmd.clip[2]) ||
        (float)y < floorf(cmd.clip[1]) || (float)y >= ceilf(cmd.clip[1] + cmd.clip[3]))
        return false;
    // 64-bit sums cannot wrap, so the range test below holds for large indices too.
    const uint64_t first = (uint64_t)cmd.first_index + 3u * (uint64_t)triangle;
    if (first + 3 > (uint64_t)cmd.first_index + cmd.index_count || first + 3 > (uint64_t)dd->index_count) return false;
    const kiv_vertex* v[3];
    for (int i = 0; i < 3; i++) {
        const uint32_t index = dd->indices[first + i];
        if (index >= (uint32_t)dd->vertex_count) return false;
        v[i] = &dd->vertices[index];
    }
    const float area = edge_function(v[0]->pos, v[1]->pos, v[2]->pos[0], v[2]->pos[1]);
    if (fabsf(area) < 1e-8f) return false;
    const float px = (float)x + 0.5f, py = (float)y + 0.5f;
    float w[3];
    for (int i = 0; i < 3; i++) {
        const kiv_vertex* a = v[(i + 1) % 3];
        const kiv_vertex* b = v[(i + 2) % 3];
        // Dividing by the signed area makes inside weights positive for either winding; w[i]
        // belongs to the vertex opposite this edge.
        w[i] = edge_function(a->pos, b->pos, px, py) / area;
        if (w[i] < 0.0f) return false;
        // A triangle of negative area has its edges reversed first, so a centre on an edge shared
        // by two triangles is drawn once.
        if (w[i] == 0.0f && !(area > 0.0f ? top_left(a->pos, b->pos) : top_left(b->pos, a->pos))) return false;
    }
    PixelVaryings at;
    // Equal corners skip the weights, whose rounding could shift a flat colour.
    const bool same = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
    // Colour is interpolated per byte, unless all three corners carry the same one.
    for (int c = 0; c < 4; c++) {
        float sum = 0.0f;
        for (int i = 0; i < 3 && !same; i++) sum += w[i] * (float)((v[i]->color >> (8 * c)) & 0xFFu);
        at.color[c] = same ? channel(v[0]->color, c) : sum / 255.0f;
    }
    for (int j = 0; j < 2; j++) {
        at.uv[j] = w[0] * v[0]->uv[j] + w[1] * v[1]->uv[j] + w[2] * v[2]->uv[j];
        at.local[j] = w[0] * v[0]->local[j] + w[1] * v[1]->local[j] + w[2] * v[2]->local[j];
    }
    const uint64_t texture = cmd.texture ? cmd.texture : dd->default_texture;
    *out = shade_pixel(*v[0], at, texture, texels);
    return true;
}

Rgba eval_frame(const kiv_draw_data* dd, int32_t x, int32_t y, const TexelSource* texels, Rgba under) {
    Rgba dst = under;
    for (int32_t c = 0; c < dd->command_count; c++) {
        const int32_t triangles = (int32_t)(dd->commands[c].index_count / 3);
        for (int32_t t = 0; t < triangles; t++) {
            Rgba src;
            if (!eval_triangle(dd, c, t, x, y, texels, &src)) continue;
            const float keep = 1.0f - src.a;
            // Premultiplied source-over: a source alpha of 0.25 keeps 0.75 of what lies below, so
            // triangle order matters.
            dst = Rgba{src.r + dst.r * keep, src.g + dst.g * keep, src.b + dst.b * keep, src.a + dst.a * keep};
        }
    }
    return dst;
}

TexelSource memory_texel_source(const MemoryTextures* store) {
    // The cast only fits the void pointer; memory_texel reads it as const. The store must outlive
    // the source.
    return TexelSource{memory_texel, const_cast<MemoryTextures*>(store)};
}

} // namespace kivtest
