// Colour gradients over caller-owned stop arrays: the colour at a position, keeping
// the order after a stop moved, and the two pictures the gradient widgets share: the
// gradient bar as one mesh and the checkerboard that shows through translucent stops.
#include "widgets/values/internal.h"

#include <math.h>

namespace {

// A stop's position as the drawing and the ordering read it: NaN counts as 0, so no
// NaN reaches a vertex or a comparison that sorts.
float gradient_stop_key(float pos) { return pos == pos ? pos : 0.0f; }

uint8_t gradient_channel(kiv_color c, int shift) { return (uint8_t)((c >> shift) & 0xFFu); }

// 1 - cos of k x 11.25 degrees, k = 0..8: where the slices of a rounded end fall,
// as a fraction of the radius measured from the bar's edge.
constexpr float kEndSlices[9] = {0.0f,       0.01921475f, 0.076120496f, 0.1685304f, 0.29289323f,
                                 0.4444298f, 0.6173166f,  0.80490977f,  1.0f};

// The slices of a bar: positions and the two vertices each; a slice closer than this
// to the one before it in x order adds nothing.
constexpr float kSliceMinStep = 0.001f;

// A checker with more cells than this is finer than any picture of it: the base fill
// stands for it.
constexpr double kCheckerMaxCells = 1 << 20;

void checker_rect(kiv_ctx* ctx, float x0, float y0, float x1, float y1, kiv_color color) {
    if (x1 - x0 > 0.0f && y1 - y0 > 0.0f) kiv_draw_rect(ctx, kiv_rect{x0, y0, x1 - x0, y1 - y0}, nullptr, color);
}

// The part of one cell (clipped to cx0..cx1, cy0..cy1) that lies in a round end of a
// pill, as 1-px vertical slices stepping outward from the straight band, each as tall
// as the end circle's chord at its outer edge. `from` is the band's edge, `toward`
// the end's outer edge; `centre` the circle's centre x.
void checker_end_slices(kiv_ctx* ctx, float from, float toward, float centre, float cy, float a, float cx0,
                        float cx1, float cy0, float cy1, kiv_color color) {
    const float dir = toward < from ? -1.0f : 1.0f;
    // The slices run over the cell's part of the end.
    float inner = dir < 0.0f ? fminf(from, cx1) : fmaxf(from, cx0);
    const float outer = dir < 0.0f ? fmaxf(toward, cx0) : fminf(toward, cx1);
    while ((outer - inner) * dir > 0.01f) {
        const float edge = dir < 0.0f ? fmaxf(inner - 1.0f, outer) : fminf(inner + 1.0f, outer);
        const float dx = edge - centre;
        const float half = sqrtf(fmaxf(0.0f, a * a - dx * dx));
        const float top = fmaxf(cy - half, cy0), bottom = fminf(cy + half, cy1);
        if (dir < 0.0f)
            checker_rect(ctx, edge, top, inner, bottom, color);
        else
            checker_rect(ctx, inner, top, edge, bottom, color);
        inner = edge;
    }
}

} // namespace

kiv_color kiv_gradient_color_at(const kiv_gradient_stop* stops, int32_t count, float pos) {
    if (!stops || count < 1) return 0;
    int32_t lo = -1, hi = -1;
    for (int32_t i = 0; i < count; i++) {
        const float p = stops[i].pos;
        // Strict comparisons keep the first of equal positions on both sides.
        if (p <= pos && (lo < 0 || p > stops[lo].pos)) lo = i;
        if (p >= pos && (hi < 0 || p < stops[hi].pos)) hi = i;
    }
    if (lo < 0 && hi < 0) return stops[0].color;
    if (lo < 0) return stops[hi].color;
    if (hi < 0) return stops[lo].color;
    const float span = stops[hi].pos - stops[lo].pos;
    if (!(span > 0.0f)) return stops[lo].color;
    const float f = (pos - stops[lo].pos) / span;
    const kiv_color a = stops[lo].color, b = stops[hi].color;
    kiv_color out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = gradient_channel(a, shift), cb = gradient_channel(b, shift);
        const float c = ca + (cb - ca) * f + 0.5f;
        const uint32_t v = c <= 0.0f ? 0u : (c >= 255.0f ? 255u : (uint32_t)c);
        out |= v << shift;
    }
    return out;
}

int32_t kiv_gradient_stop_resort(kiv_gradient_stop* stops, int32_t count, int32_t index) {
    if (!stops || index < 0 || index >= count) return index;
    int32_t k = index;
    while (k > 0 && gradient_stop_key(stops[k - 1].pos) > gradient_stop_key(stops[k].pos)) {
        const kiv_gradient_stop t = stops[k - 1];
        stops[k - 1] = stops[k];
        stops[k] = t;
        k--;
    }
    while (k < count - 1 && gradient_stop_key(stops[k + 1].pos) < gradient_stop_key(stops[k].pos)) {
        const kiv_gradient_stop t = stops[k + 1];
        stops[k + 1] = stops[k];
        stops[k] = t;
        k++;
    }
    return k;
}

void kiv_gradient_bar_draw(kiv_ctx* ctx, kiv_rect rect, float r, const kiv_gradient_stop* stops, int32_t count) {
    if (!ctx || !(rect.w > 0.0f) || !(rect.h > 0.0f)) return;
    const int32_t n_stops = stops && count > 0 ? count : 0;
    // A radius beyond half the shorter side would let the ends' insets cross.
    r = kiv_clampf(kiv_non_negative(r), 0.0f, fminf(rect.w, rect.h) * 0.5f);
    const int64_t slices = 18 + (int64_t)n_stops;
    if (slices > INT32_MAX / 6) return;
    float* xs = (float*)kiv_frame_alloc(ctx, sizeof(float) * (uint64_t)slices);
    kiv_mesh_vertex* v = (kiv_mesh_vertex*)kiv_frame_alloc(ctx, sizeof(kiv_mesh_vertex) * 2 * (uint64_t)slices);
    int32_t* idx = (int32_t*)kiv_frame_alloc(ctx, sizeof(int32_t) * 6 * (uint64_t)slices);
    if (!xs || !v || !idx) return;
    int32_t n = 0;
    for (float k : kEndSlices) {
        xs[n++] = rect.x + k * r;
        xs[n++] = rect.x + rect.w - k * r;
    }
    for (int32_t i = 0; i < n_stops; i++) xs[n++] = rect.x + kiv_clamp01(gradient_stop_key(stops[i].pos)) * rect.w;
    // Insertion sort: the list is nearly in order (the stops are).
    for (int32_t i = 1; i < n; i++) {
        const float x = xs[i];
        int32_t j = i - 1;
        while (j >= 0 && xs[j] > x) {
            xs[j + 1] = xs[j];
            j--;
        }
        xs[j + 1] = x;
    }
    int32_t nv = 0, ni = 0;
    for (int32_t i = 0; i < n; i++) {
        const float xsl = xs[i];
        if (i > 0 && !(xsl - xs[i - 1] >= kSliceMinStep)) continue;
        const float dv = fmaxf(rect.x + r - xsl, xsl - (rect.x + rect.w - r));
        const float inset = dv > 0.0f ? r - sqrtf(fmaxf(0.0f, r * r - dv * dv)) : 0.0f;
        const kiv_color c = n_stops ? kiv_gradient_color_at(stops, n_stops, (xsl - rect.x) / rect.w) : 0;
        v[nv] = kiv_mesh_vertex{xsl, rect.y + inset, c};
        v[nv + 1] = kiv_mesh_vertex{xsl, rect.y + rect.h - inset, c};
        if (nv > 0) {
            const int32_t q[6] = {nv - 2, nv, nv + 1, nv - 2, nv + 1, nv - 1};
            for (int32_t t = 0; t < 6; t++) idx[ni++] = q[t];
        }
        nv += 2;
    }
    if (ni > 0) kiv_draw_mesh(ctx, v, nv, idx, ni);
}

void kiv_gradient_checker_draw(kiv_ctx* ctx, kiv_rect rect, float a, float cell, kiv_color base,
                               kiv_color cell_color) {
    if (!ctx || !(rect.w > 0.0f) || !(rect.h > 0.0f)) return;
    a = kiv_clampf(kiv_non_negative(a), 0.0f, fminf(rect.w, rect.h) * 0.5f);
    const float radii[4] = {a, a, a, a};
    kiv_draw_rect(ctx, rect, radii, base);
    if (!(cell > 0.0f) || !isfinite(cell)) return;
    const double rows = ceil((double)rect.h / cell), cols = ceil((double)rect.w / cell);
    if (rows * cols > kCheckerMaxCells) return;
    const float x = rect.x, y = rect.y, right = rect.x + rect.w, bottom = rect.y + rect.h;
    const float band_x0 = x + a, band_x1 = right - a; // the straight band across
    const float band_y0 = y + a, band_y1 = bottom - a; // the straight band down
    const bool pill = rect.h - 2.0f * a < 0.5f;
    const float cy = y + rect.h * 0.5f;
    for (int32_t i = 0; i < (int32_t)rows; i++) {
        const float cy0 = y + (float)i * cell, cy1 = fminf(cy0 + cell, bottom);
        for (int32_t j = i % 2; j < (int32_t)cols; j += 2) {
            const float cx0 = x + (float)j * cell, cx1 = fminf(cx0 + cell, right);
            // Across the band at full cell height; down the band beside it, so no
            // square is drawn twice.
            checker_rect(ctx, fmaxf(cx0, band_x0), cy0, fminf(cx1, band_x1), cy1, cell_color);
            const float vy0 = fmaxf(cy0, band_y0), vy1 = fminf(cy1, band_y1);
            checker_rect(ctx, cx0, vy0, fminf(cx1, band_x0), vy1, cell_color);
            checker_rect(ctx, fmaxf(cx0, band_x1), vy0, cx1, vy1, cell_color);
            if (pill) {
                checker_end_slices(ctx, band_x0, x, band_x0, cy, a, cx0, cx1, cy0, cy1, cell_color);
                checker_end_slices(ctx, band_x1, right, band_x1, cy, a, cx0, cx1, cy0, cy1, cell_color);
            }
        }
    }
}
