// Dithered fills: a level drawn as an ordered 8 x 8 Bayer pattern. The pixel stage
// (vertex mode 5) does the thresholding; this file decides what the vertices carry.
#include "draw_internal.h"

#include <math.h>

namespace {

constexpr float kDefaultCell = 2.0f;      // logical pixels per cell
// The half size given to a pattern without a clip rectangle; the centre is then 0, so local holds
// the plain pixel position.
constexpr float kNoClipHalf = 1000000.0f; // pixels: a clip that never cuts
constexpr kiv_color kWhite = 0x00FFFFFFu; // the level rides in the alpha byte

// Level 0..1 to a byte: negative gives 0, above 1 counts as 1.
uint32_t level_byte(float level) {
    // Written as a negated test so that a NaN also gives 0 and never reaches the cast.
    if (!(level > 0.0f)) return 0;
    // Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128, while 0.001 gives
    // 0.755 and so 0, which row_runs skips.
    return (uint32_t)(fminf(level, 1.0f) * 255.0f + 0.5f);
}

// One mode-5 vertex at a pixel position.
void dither_vertex(const kiv_dither_pattern* p, float x, float y, uint32_t level, kiv_vertex* v) {
    v->pos[0] = x;
    v->pos[1] = y;
    // The uv pair counts cells from the pattern's origin, not from the shape, so shapes sharing an
    // origin, cell and phase continue one pattern. With origin 10 and cell 4, x = 18 gives 2 plus
    // the phase.
    v->uv[0] = (x - p->origin_x) / p->cell + p->phase_x;
    v->uv[1] = (y - p->origin_y) / p->cell + p->phase_y;
    // Here local and half describe the clip rectangle rather than the shape being filled.
    v->local[0] = x - p->clip_cx;
    v->local[1] = y - p->clip_cy;
    v->half[0] = p->clip_hw;
    v->half[1] = p->clip_hh;
    memcpy(v->radii, p->clip_radii, sizeof v->radii);
    v->param = p->threshold;
    v->mode = (float)KIV_VERTEX_MODE_DITHER;
    // The colour field carries only the level, 128 becoming 0x80FFFFFF; the colour to paint
    // travels in border_color.
    v->color = kWhite | (level << 24);
    v->border_color = p->color;
}

// Runs of equal non-zero level bytes in one grid row; calls emit(first, end, byte).
template <typename Emit>
void row_runs(const float* row, int32_t columns, Emit emit) {
    // Levels are compared as bytes, so 0.5 and 0.501 both become 128 and share a run. The grid
    // walks each row twice, counting and then writing, and relies on both walks finding the same
    // runs.
    int32_t c = 0;
    while (c < columns) {
        const uint32_t b = level_byte(row[c]);
        int32_t end = c + 1;
        while (end < columns && level_byte(row[end]) == b) end++;
        if (b != 0) emit(c, end, b);
        c = end;
    }
}

} // namespace

extern "C" {

// Turns a style into pixel values under the current transform. On 0 there is nothing to draw and
// out is left unwritten, so callers must test the result first.
int kiv_dither_prepare(kiv_ctx* ctx, const kiv_dither_style* style, kiv_dither_pattern* out) {
    if (!style || !out) return 0;
    const kiv_color color = kiv_color_resolve(ctx, style->color);
    if ((color >> 24) == 0) return 0;
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    const float k = ctx->scale * t->scale;
    const float cell = style->cell > 0.0f ? style->cell : kDefaultCell;
    // Cells are whole pixels and at least one wide: a cell of 2 at k = 1.25 is 2.5 and rounds to
    // 3. With the rounded origin, this puts cell edges on pixel boundaries.
    out->cell = fmaxf(1.0f, roundf(cell * k));
    out->origin_x = roundf(style->origin_x * k + t->offset_x);
    out->origin_y = roundf(style->origin_y * k + t->offset_y);
    out->phase_x = roundf(style->phase_x);
    out->phase_y = roundf(style->phase_y);
    if (style->clip_w > 0.0f && style->clip_h > 0.0f) {
        out->clip_hw = style->clip_w * k * 0.5f;
        out->clip_hh = style->clip_h * k * 0.5f;
        out->clip_cx = style->clip_x * k + t->offset_x + out->clip_hw;
        out->clip_cy = style->clip_y * k + t->offset_y + out->clip_hh;
        // No corner radius may pass half the clip's shorter side.
        const float limit = fminf(out->clip_hw, out->clip_hh);
        for (int i = 0; i < 4; i++) out->clip_radii[i] = fminf(style->clip_radii[i] * k, limit);
    } else {
        out->clip_cx = out->clip_cy = 0.0f;
        out->clip_hw = out->clip_hh = kNoClipHalf;
        memset(out->clip_radii, 0, sizeof out->clip_radii);
    }
    // The inner fmaxf turns a NaN into 0 before the upper limit applies.
    out->threshold = fminf(fmaxf(style->threshold, 0.0f), 1.0f);
    // Opacity fades the painted colour and leaves the levels alone.
    out->color = kiv_color_fade(color, t->opacity);
    out->transform = *t;
    // Must precede the caller's reservation, which picks its command by this texture.
    ctx->draw.texture = 0;
    return 1;
}

void kiv_draw_dither_mesh(kiv_ctx* ctx, const kiv_dither_style* style, const kiv_dither_vertex* vertices, int32_t n,
                          const int32_t* indices, int32_t m) {
    // A bad caller index must never make a renderer read outside the vertex array.
    m = kiv_draw_mesh_index_count(n, indices, m);
    kiv_dither_pattern p;
    // A non-zero m implies n > 0, so vertices[0] below exists.
    if (m == 0 || !vertices || !kiv_dither_prepare(ctx, style, &p)) return;
    const float k = ctx->scale * p.transform.scale;
    const float ox = p.transform.offset_x, oy = p.transform.offset_y;
    kiv_bounds b = kiv_bounds_at(vertices[0].x * k + ox, vertices[0].y * k + oy);
    for (int32_t i = 1; i < n; i++) kiv_bounds_add(&b, vertices[i].x * k + ox, vertices[i].y * k + oy);
    if (kiv_draw_culled_bounds(ctx, b, 0.0f)) return;
    uint32_t base = 0;
    kiv_vertex* v = kiv_draw_reserve(ctx, n, m, &base);
    for (int32_t i = 0; i < n; i++)
        dither_vertex(&p, vertices[i].x * k + ox, vertices[i].y * k + oy, level_byte(vertices[i].level), &v[i]);
    // The reservation has counted the vertices and the command's indices, but not the list's
    // index_count, which still marks where these indices start and moves on after they are
    // written.
    uint32_t* idx = ctx->draw.indices + ctx->draw.index_count;
    for (int32_t i = 0; i < m; i++) idx[i] = base + (uint32_t)indices[i];
    ctx->draw.index_count += m;
}

void kiv_draw_dither_quad(kiv_ctx* ctx, const kiv_dither_style* style, const kiv_dither_vertex* vertices) {
    constexpr int32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    kiv_draw_dither_mesh(ctx, style, vertices, 4, kQuad, 6);
}

void kiv_draw_dither_ramp(kiv_ctx* ctx, const kiv_dither_style* style, kiv_rect r, float from, float to,
                          int vertical) {
    // One positive end is enough to draw; the negated tests also turn away NaN sizes.
    if (!(r.w > 0.0f) || !(r.h > 0.0f) || (!(from > 0.0f) && !(to > 0.0f))) return;
    const float right = r.x + r.w, bottom = r.y + r.h;
    // Top-left is always from and bottom-right always to. A horizontal 0 to 1 ramp has 1 at
    // top-right and 0 at bottom-left; a vertical one swaps them.
    const float tr = vertical ? from : to, bl = vertical ? to : from;
    const kiv_dither_vertex v[4] = {{r.x, r.y, from}, {right, r.y, tr}, {right, bottom, to}, {r.x, bottom, bl}};
    kiv_draw_dither_quad(ctx, style, v);
}

void kiv_draw_dither_grid(kiv_ctx* ctx, const kiv_dither_style* style, int32_t column, int32_t row,
                          int32_t columns, int32_t rows, const float* levels) {
    kiv_dither_pattern p;
    if (columns <= 0 || rows <= 0 || !levels || !kiv_dither_prepare(ctx, style, &p)) return;
    const float x0 = p.origin_x + (float)column * p.cell, y0 = p.origin_y + (float)row * p.cell;
    const kiv_bounds all{x0, y0, x0 + (float)columns * p.cell, y0 + (float)rows * p.cell};
    if (kiv_draw_culled_bounds(ctx, all, 0.0f)) return;
    // Counted in 64 bits because columns times rows can pass the int32 range.
    int64_t runs = 0;
    for (int32_t r = 0; r < rows; r++)
        row_runs(levels + (int64_t)r * columns, columns, [&](int32_t, int32_t, uint32_t) { runs++; });
    // One reservation for every run; beyond the 32-bit counts nothing is drawn.
    if (runs == 0 || runs > INT32_MAX / 6) return;
    uint32_t base = 0;
    kiv_vertex* v = kiv_draw_reserve(ctx, (int32_t)(4 * runs), (int32_t)(6 * runs), &base);
    for (int32_t r = 0; r < rows; r++) {
        const float top = p.origin_y + (float)((double)row + r) * p.cell;
        const float bottom = top + p.cell;
        row_runs(levels + (int64_t)r * columns, columns, [&](int32_t first, int32_t end, uint32_t b) {
            // Each edge is computed from the origin, so where one run ends and the next begins
            // both get the identical x. The sum is taken in double because column + first could
            // overflow int32.
            const float left = p.origin_x + (float)((double)column + first) * p.cell;
            const float right = p.origin_x + (float)((double)column + end) * p.cell;
            dither_vertex(&p, left, top, b, &v[0]);
            dither_vertex(&p, right, top, b, &v[1]);
            dither_vertex(&p, right, bottom, b, &v[2]);
            dither_vertex(&p, left, bottom, b, &v[3]);
            // The vertex pointer and base advance together, four per run, to stay within the
            // single reservation.
            v += 4;
            kiv_draw_quad_indices(ctx, base);
            base += 4;
        });
    }
}

} // extern "C"
