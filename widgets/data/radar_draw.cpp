// The radar chart's draw callback: rings, spokes and axis labels, the ring labels on a
// side of an axis that no polygon crosses, the series, the value chip and the legend.
#include "internal.h"

#include <math.h>

namespace {

// Sizes the three label arrays in the draw callback. The ring count is clamped to it and the outer
// ring has no label, so at most 7 entries are filled.
constexpr int32_t kRadarMaxRings = 8;
constexpr float kRadarRingLabelScale = 0.92f; // of the axis text size
constexpr float kRadarRingLabelOut = 6.0f;    // along the axis, beyond the ring
constexpr float kRadarRingLabelHalf = 7.0f;   // half the label box's height
constexpr float kRadarRingLabelPad = 2.0f;    // each side of the text in its box
constexpr float kRadarPlateRadius = 5.0f;
constexpr float kRadarSampleStep = 2.0f;      // px between samples of a polygon edge
// Samples of one edge at most: a huge diameter must not cost a sample every 2 px.
constexpr int32_t kRadarMaxEdgeSamples = 1024;
// A later side must beat the best score by more than this, so rounding differences between
// mirrored axes leave the earlier one chosen.
constexpr float kRadarScoreMargin = 0.0001f;
constexpr float kRadarAxisLabelOut = 14.0f, kRadarAxisLabelOutY = 12.0f, kRadarAxisLabelDrop = 4.0f;
constexpr float kRadarOutline = 1.75f;
constexpr float kRadarDot = 9.9f, kRadarDotInner = 6.4f;       // diameters
constexpr float kRadarHotDot = 11.5f, kRadarHotDotInner = 8.0f; // on the hot axis
constexpr float kRadarChipPad = 14.0f, kRadarChipHeight = 18.0f, kRadarChipRadius = 6.0f;
constexpr float kRadarChipGap = 8.0f, kRadarChipUp = 22.0f;
constexpr kiv_color kRadarChipLightBorder = 0x16000000u; // black at alpha 0x16
constexpr float kRadarLegendSwatch = 14.0f, kRadarLegendGap = 16.0f, kRadarLegendDown = 34.0f;

// Passed as the align argument of the text calls: left starts the text at its anchor, right ends
// it there. radar_place shifts its boxes by the same rule, so a box covers the text drawn.
enum radar_align : int32_t { kRadarLeft = 0, kRadarCentred = 1, kRadarRight = 2 };

// One side of an axis where its ring labels may go.
struct radar_side {
    int32_t align;
    float offset; // px across the axis
    // A small penalty: the lowest score wins, so 0.05 mostly decides between the two sides of one
    // axis.
    float bonus;  // added to the score: the less natural sides
};

// The two candidate sides of an axis by its sine: A first, then B, each on its own side.
radar_side radar_candidate(float s, bool second) {
    if (!second) {
        // A steep axis has its text beside it, running away from the line. Axis 0 points up with
        // sine -1, so side A lies to its right, left-aligned, at no penalty, and side B to its
        // left at 0.05. For an axis pointing down the two swap, so the right side is still
        // preferred.
        if (s < -kiv_radar_side) return {kRadarLeft, 5.0f, 0.0f};
        if (s > kiv_radar_side) return {kRadarRight, 5.0f, 0.05f};
        // Close to horizontal, the labels sit below or above the axis, so they are centred and
        // kept 9 px away to clear half the box's height of 7.
        return {kRadarCentred, 9.0f, s > 0.0f ? 0.05f : 0.0f};
    }
    if (s > kiv_radar_side) return {kRadarLeft, 5.0f, 0.0f};
    if (s < -kiv_radar_side) return {kRadarRight, 5.0f, 0.05f};
    return {kRadarCentred, 9.0f, s < 0.0f ? 0.05f : 0.0f};
}

// One ring's label as radar_place lays it out. radar_ring_labels draws from it without measuring
// again.
struct radar_label {
    kiv_vec2 anchor;
    const char* text;
    kiv_rect box;
    // An edge crosses the box: the label is then drawn over the series on a plate instead of
    // beneath them.
    bool hit;
};

// Shared by the hit tests of one draw call; the arrays belong to the frame arena. The vertices
// ignore the grow animation, so the labels do not change sides while the polygons expand.
struct radar_geometry {
    kiv_vec2 centre;
    float r;
    int32_t n, m;
    const kiv_vec2* axes;     // n unit vectors
    const kiv_vec2* vertices; // m x n full-scale vertices
};

// Whether a sample of a polygon edge (every ~2 px, at most 1,025 a edge) lies in the box.
bool radar_box_hit(const radar_geometry& g, kiv_rect box) {
    for (int32_t s = 0; s < g.m; s++) {
        const kiv_vec2* v = g.vertices + (int64_t)s * g.n;
        for (int32_t i = 0; i < g.n; i++) {
            // The modulo joins the last vertex back to the first, closing the polygon.
            const kiv_vec2 a = v[i], b = v[(i + 1) % g.n];
            // No sample of an edge lies outside the edge's bounds.
            if (fmaxf(a.x, b.x) < box.x || fminf(a.x, b.x) >= box.x + box.w || fmaxf(a.y, b.y) < box.y ||
                fminf(a.y, b.y) >= box.y + box.h)
                continue;
            const float d = hypotf(b.x - a.x, b.y - a.y);
            const float steps = truncf(d / kRadarSampleStep);
            // Compared as a float before the cast, so a length too large for an int32_t takes the
            // cap instead of overflowing.
            const int32_t samples = steps < (float)kRadarMaxEdgeSamples ? (int32_t)steps : kRadarMaxEdgeSamples;
            for (int32_t j = 0; j <= samples; j++) {
                // Dividing by samples + 1 leaves out b, which is the next edge's first sample. A
                // 10 px edge gives 5, so six points at t = 0, 1/6 .. 5/6, about 1.7 px apart. An
                // edge of no length still tests a.
                const float t = (float)j / (float)(samples + 1);
                const float sx = a.x + (b.x - a.x) * t, sy = a.y + (b.y - a.y) * t;
                if (box.x <= sx && sx < box.x + box.w && box.y <= sy && sy < box.y + box.h) return true;
            }
        }
    }
    return false;
}

// Lays out the ring labels on one side of axis c; true when none of them is hit.
bool radar_place(kiv_ctx* ctx, const radar_geometry& g, const kiv_radar_chart_data* d, int32_t rings, float tr,
                 int32_t c, radar_side side, bool second, radar_label* out) {
    const kiv_vec2 u = g.axes[c];
    const float sign = second ? 1.0f : -1.0f;
    // The axis turned a quarter either way, scaled by the offset. For axis 0, u = (0, -1), the
    // first side gives (5, 0) and the second (-5, 0).
    const kiv_vec2 offset = {sign * u.y * side.offset, -sign * u.x * side.offset};
    bool clear = true;
    // The ring values read as one axis: one unit and one number of decimals.
    const int32_t n = rings > 1 ? rings - 1 : 1;
    float* values = (float*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(float));
    const char** texts = (const char**)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(char*));
    for (int32_t k = 1; k < rings; k++) values[k - 1] = (float)k * d->step;
    kiv_chart_axis_texts(ctx, d->options.format, values, rings - 1, d->step, 0, texts);
    for (int32_t k = 1; k < rings; k++) {
        radar_label& l = out[k - 1];
        // With a radius of 130 and four rings, the first label sits at 32.5 + 6 = 38.5 px from the
        // centre, before the sideways offset.
        const float along = g.r * (float)k / (float)rings + kRadarRingLabelOut;
        l.anchor = kiv_vec2{g.centre.x + u.x * along + offset.x, g.centre.y + u.y * along + offset.y};
        l.text = texts[k - 1];
        const float tw = kiv_text_measure(ctx, KIV_FONT_REGULAR, tr, l.text, -1, 1);
        // The distance from the box's text edge to the anchor. It has to agree with the alignment
        // used for drawing, or the hit test would check the wrong place.
        const float shift = side.align == kRadarLeft ? 0.0f : side.align == kRadarCentred ? tw * 0.5f : tw;
        l.box = kiv_rect{l.anchor.x - shift - kRadarRingLabelPad, l.anchor.y - kRadarRingLabelHalf,
                         tw + 2.0f * kRadarRingLabelPad, 2.0f * kRadarRingLabelHalf};
        l.hit = radar_box_hit(g, l.box);
        // The loop carries on after a hit: the fallback needs every label laid out, with its own
        // hit flag.
        if (l.hit) clear = false;
    }
    return clear;
}

// Scales the alpha byte and keeps the colour bytes. Adding 0.5 before the truncating cast rounds
// to nearest: alpha 255 at 0.12 is 30.6, stored as 31. The clamp keeps the result within a byte.
kiv_color radar_with_alpha(kiv_color c, float factor) {
    const float a = kiv_clampf((float)(c >> 24) * factor + 0.5f, 0.0f, 255.0f);
    return (c & 0x00FFFFFFu) | ((uint32_t)a << 24);
}

// A square whose corner radii are half its side, so `side` is the disc's diameter.
void radar_disc(kiv_ctx* ctx, kiv_vec2 at, float side, kiv_color color) {
    const float h = side * 0.5f;
    const float radii[4] = {h, h, h, h};
    kiv_draw_rect(ctx, kiv_rect{at.x - h, at.y - h, side, side}, radii, color);
}

void radar_ring_labels(kiv_ctx* ctx, const radar_label* labels, int32_t count, int32_t align, float tr, bool plated) {
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const float radii[4] = {kRadarPlateRadius, kRadarPlateRadius, kRadarPlateRadius, kRadarPlateRadius};
    for (int32_t i = 0; i < count; i++) {
        // The caller runs this twice over the same labels, once for each value of `plated`, so a
        // label is drawn in exactly one of the passes.
        if (labels[i].hit != plated) continue;
        if (plated) kiv_draw_rect(ctx, labels[i].box, radii, kiv_palette_get(ctx, KIV_PAL_SURFACE));
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, tr, labels[i].anchor.x, labels[i].anchor.y, align, muted,
                              labels[i].text, 1);
    }
}

void radar_chip(kiv_ctx* ctx, const kiv_radar_chart_data* d, kiv_vec2 q, float cx, float value, float t, float fade) {
    // The raw value is printed, while the vertex is held between the centre and the overshoot
    // limit, so a value beyond the scale still reads correctly.
    const char* text = kiv_chart_format_value(ctx, d->options.format, value);
    const float cw = kiv_text_measure(ctx, KIV_FONT_MEDIUM, t, text, -1, 1) + kRadarChipPad;
    // The chip opens towards the centre line: rightwards from a vertex on the left half, leftwards
    // from one on the right. The 1 px of tolerance keeps a vertical axis on the rightward case
    // when its cosine is not exactly zero.
    const float left = q.x <= cx + 1.0f ? q.x + kRadarChipGap : q.x - kRadarChipGap - cw;
    const float top = q.y - kRadarChipUp;
    const float radii[4] = {kRadarChipRadius, kRadarChipRadius, kRadarChipRadius, kRadarChipRadius};
    const kiv_color border = kiv_theme_dark(ctx) ? kiv_palette_get(ctx, KIV_PAL_BORDER) : kRadarChipLightBorder;
    // Box and text share one transform carrying the fade, and the pop below must match this push.
    kiv_draw_push_transform(ctx, 1.0f, 0.0f, 0.0f, fade, 0.0f, 0.0f);
    kiv_draw_rect_hairline(ctx, kiv_rect{left, top, cw, kRadarChipHeight}, radii,
                           kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED), border);
    kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, t, left + cw * 0.5f, top + kRadarChipHeight * 0.5f, kRadarCentred,
                          kiv_palette_get(ctx, KIV_PAL_FOREGROUND), text, 1);
    kiv_draw_pop_transform(ctx);
}

void radar_legend(kiv_ctx* ctx, const kiv_radar_chart_data* d, float x, float w, float top, float t) {
    const int32_t m = d->series_count;
    auto* labels = (const char**)kiv_arena_alloc(ctx, (uint64_t)m * sizeof(char*));
    auto* colors = (kiv_color*)kiv_arena_alloc(ctx, (uint64_t)m * sizeof(kiv_color));
    // m - 1 gaps between m entries. The caller draws a legend only for two or more series, so the
    // count and the allocations above are never zero.
    float total = kRadarLegendGap * (float)(m - 1);
    for (int32_t s = 0; s < m; s++) {
        labels[s] = d->series[s].name ? d->series[s].name : "";
        // The same colour lookup, with the same index, as the polygons use; changing one alone
        // would break the match.
        colors[s] = kiv_chart_color(ctx, d->series[s].color, (uint32_t)s);
        total += kRadarLegendSwatch + kiv_text_measure(ctx, KIV_FONT_REGULAR, t, labels[s], -1, 0);
    }
    // Entries wider than the item are limited to its width, which then also puts the left edge at
    // x.
    const float lw = fminf(total, w);
    kiv_chart_legend(ctx, x + (w - lw) * 0.5f, top, lw + 1.0f, labels, colors, m, -1, 1);
}

} // namespace

extern "C" {

void kiv_radar_chart_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_radar_chart_data* d = (const kiv_radar_chart_data*)data;
    // Fewer than three axes enclose no area, so nothing is drawn, the tooltip included. The
    // negated comparison also rejects a max that is not a number.
    if (!d || d->axis_count < 3 || !(d->max > 0.0f)) return;
    const int32_t n = d->axis_count;
    const int32_t m = d->series && d->series_count > 0 ? d->series_count : 0;
    const float fade = d->card.opacity;
    const bool dark = kiv_theme_dark(ctx) != 0;
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float tr = kRadarRingLabelScale * t;

    radar_geometry g;
    g.r = d->size * 0.5f;
    // Centred on the rectangle laid out this frame, whereas the diameter was fixed earlier, when
    // the chart was declared.
    g.centre = kiv_radar_centre(item->x, item->y, item->w, d->size);
    g.n = n;
    g.m = m;
    auto* axes = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_vec2));
    for (int32_t i = 0; i < n; i++) axes[i] = kiv_radar_axis(i, n);
    g.axes = axes;
    auto* full = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)(m > 0 ? m : 1) * (uint64_t)n * sizeof(kiv_vec2));
    for (int32_t s = 0; s < m; s++)
        for (int32_t i = 0; i < n; i++) {
            // An axis beyond the end of a series' values puts its vertex at the centre, as a zero
            // would.
            const float reach = i < d->series[s].count && d->series[s].values
                                    ? g.r * kiv_radar_reach(d->series[s].values[i], d->max)
                                    : 0.0f;
            full[(int64_t)s * n + i] = kiv_vec2{g.centre.x + axes[i].x * reach, g.centre.y + axes[i].y * reach};
        }
    g.vertices = full;

    // Rings: as many as the scale has steps, 1 to 8; labels only for two or more steps.
    const float steps = d->step > 0.0f ? d->max / d->step : 0.0f;
    // A max of 100 with a step of 25 gives 4 rings and 3 labels. A ratio under 0.5 gives 0, which
    // becomes one unlabelled ring. The cap of 1000 keeps the rounding within integer range.
    const int32_t raw = steps >= 0.5f ? (int32_t)lroundf(fminf(steps, 1000.0f)) : 0;
    const int32_t rings = kiv_clampi(raw, 1, kRadarMaxRings);
    const int32_t label_count = raw > 1 ? rings - 1 : 0;

    // Ring labels: the clear side of lowest score, else axis 0's first side as it is.
    radar_label fallback[kRadarMaxRings], trial[kRadarMaxRings], best[kRadarMaxRings];
    int32_t fallback_align = kRadarLeft, best_align = kRadarLeft;
    float best_score = 0.0f;
    bool found = false;
    for (int32_t c = 0; c < n && label_count > 0; c++) {
        for (int32_t second = 0; second < 2; second++) {
            const radar_side side = radar_candidate(axes[c].y, second != 0);
            const bool clear = radar_place(ctx, g, d, rings, tr, c, side, second != 0, trial);
            if (c == 0 && second == 0) {
                memcpy(fallback, trial, sizeof trial);
                fallback_align = side.align;
            }
            if (!clear) continue;
            // Favours axes near the vertical. With five axes, axis 0 scores 0, axis 1 about 0.48
            // and axis 2 about 0.29, before the side's penalty.
            const float score = 0.5f * fabsf(axes[c].x) + side.bonus;
            if (!found || score < best_score - kRadarScoreMargin) {
                memcpy(best, trial, sizeof trial);
                best_align = side.align;
                best_score = score;
                found = true;
            }
        }
    }
    const radar_label* labels = found ? best : fallback;
    const int32_t labels_align = found ? best_align : fallback_align;

    // Rings and spokes.
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color grid = radar_with_alpha(fg, dark ? 0.07f : 0.08f);
    const kiv_color outer = radar_with_alpha(fg, dark ? 0.12f : 0.14f);
    auto* ring = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_vec2));
    for (int32_t k = 1; k <= rings; k++) {
        const float rk = g.r * (float)k / (float)rings;
        for (int32_t i = 0; i < n; i++) ring[i] = kiv_vec2{g.centre.x + axes[i].x * rk, g.centre.y + axes[i].y * rk};
        kiv_draw_polyline(ctx, ring, n, 1.0f, k == rings ? outer : grid, 1);
    }
    // No axis is hot until the fade passes the threshold; the spoke, the label, the dots and the
    // chip all follow this one index.
    const int32_t hot = d->shown_axis >= 0 && d->shown_axis < n && fade > kiv_chart_shown_fade ? d->shown_axis : -1;
    for (int32_t i = 0; i < n; i++) {
        const kiv_vec2 u = axes[i];
        const kiv_color spoke =
            i == hot ? kiv_color_mix(grid, kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), fade) : grid;
        kiv_draw_line(ctx, g.centre, kiv_vec2{g.centre.x + u.x * g.r, g.centre.y + u.y * g.r}, 1.0f, spoke);
        const char* name = d->axis_labels ? d->axis_labels[i] : nullptr;
        if (!name || !name[0]) continue;
        float ly = g.centre.y + u.y * (g.r + kRadarAxisLabelOutY);
        int32_t align = kRadarCentred;
        // Labels to the side are anchored by their inner edge and extend outwards. Those near the
        // vertical stay centred and move up to 4 px further out: straight above, 12 + 4 = 16 px
        // from the ring.
        if (u.x > kiv_radar_side) align = kRadarLeft;
        else if (u.x < -kiv_radar_side) align = kRadarRight;
        else ly += kRadarAxisLabelDrop * u.y;
        kiv_text_draw_aligned(ctx, i == hot ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR, t,
                              g.centre.x + u.x * (g.r + kRadarAxisLabelOut), ly, align,
                              kiv_palette_get(ctx, i == hot ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_MUTED), name, 0);
    }
    // Labels no polygon crosses go under the series; the others wait until the series are drawn,
    // or the fills and outlines would cover their plates.
    radar_ring_labels(ctx, labels, label_count, labels_align, tr, false);

    // Series, grown out of the centre.
    const float grow = kiv_clamp01(d->grow);
    // One centre vertex plus n corners, and n triangles. These buffers are refilled for each
    // series.
    auto* mesh = (kiv_mesh_vertex*)kiv_arena_alloc(ctx, (uint64_t)(n + 1) * sizeof(kiv_mesh_vertex));
    auto* fan = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)n * 3u * sizeof(int32_t));
    auto* q = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_vec2));
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    for (int32_t s = 0; s < m; s++) {
        const kiv_color c = kiv_chart_color(ctx, d->series[s].color, (uint32_t)s);
        const kiv_color fill = radar_with_alpha(c, dark ? 0.12f : 0.10f);
        mesh[0] = kiv_mesh_vertex{g.centre.x, g.centre.y, fill};
        for (int32_t i = 0; i < n; i++) {
            const kiv_vec2 v = full[(int64_t)s * n + i];
            q[i] = kiv_vec2{g.centre.x + (v.x - g.centre.x) * grow, g.centre.y + (v.y - g.centre.y) * grow};
            mesh[i + 1] = kiv_mesh_vertex{q[i].x, q[i].y, fill};
            fan[3 * i] = 0;
            fan[3 * i + 1] = i + 1;
            // Corner i is mesh vertex i + 1, and the modulo closes the fan: with five axes the
            // last triangle is 0, 5, 1. Reaches are never negative, so the triangles around the
            // centre do not overlap.
            fan[3 * i + 2] = (i + 1) % n + 1;
        }
        kiv_draw_mesh(ctx, mesh, n + 1, fan, 3 * n);
        kiv_draw_polyline(ctx, q, n, kRadarOutline, c, 1);
        // Only the focus series gets dots; a focus of -1 matches none.
        if (s != d->focus_series) continue;
        for (int32_t i = 0; i < n; i++) {
            // A disc in the series colour with a smaller one in the surface colour on top leaves a
            // ring. Both size pairs leave (9.9 - 6.4) / 2 = (11.5 - 8) / 2 = 1.75 px, the
            // outline's width.
            radar_disc(ctx, q[i], i == hot ? kRadarHotDot : kRadarDot, c);
            radar_disc(ctx, q[i], i == hot ? kRadarHotDotInner : kRadarDotInner, surface);
        }
    }
    radar_ring_labels(ctx, labels, label_count, labels_align, tr, true);

    // The focus series' value on the hot axis; a value that is not a number has none.
    const int32_t f = d->focus_series;
    if (hot >= 0 && f >= 0 && f < m && hot < d->series[f].count && d->series[f].values &&
        !isnan(d->series[f].values[hot])) {
        const kiv_vec2 v = full[(int64_t)f * n + hot];
        // Scaled by grow like the dots, so the chip stays with its vertex during the animation.
        const kiv_vec2 at = {g.centre.x + (v.x - g.centre.x) * grow, g.centre.y + (v.y - g.centre.y) * grow};
        radar_chip(ctx, d, at, g.centre.x, d->series[f].values[hot], t, fade);
    }
    // The same condition reserves the legend's height in kiv_radar_chart; the two have to change
    // together.
    if (m > 1 && !d->options.no_legend) radar_legend(ctx, d, item->x, item->w, g.centre.y + g.r + kRadarLegendDown, t);
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
