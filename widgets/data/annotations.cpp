// Chart annotations: markers, reference lines and points laid over a plot, with labels
// placed so that they do not overlap. Charts copy the caller's array at their call and
// draw it from their draw callback.
#include "widgets/kit.h"
#include "kiv_data.h"

#include <math.h>

namespace {

// Lays out and draws the annotations of one chart. A chart copies the caller's array into the
// arena, then its draw callback hands that copy to the draw function with the plot rectangle and
// value ranges. Drawing takes three passes over the array: choose a label box for each marker or
// point, draw the marks, then draw the text. The passes share one array of boxes indexed like the
// annotations, and a box whose width is not above zero means no label. Placement has to come
// first, because a marker line starts below its own label.
constexpr float kLabelGap = 6.0f;      // between a mark and its label, logical pixels
constexpr float kEdgeSlack = 4.0f;     // labels may pass the plot by this on either side
constexpr float kGutter = 34.0f;       // right of the plot, for charts that keep a gutter
constexpr float kGutterLabelMax = 28.0f; // widest reference-line label set in the gutter
constexpr float kPointClear = 4.0f;    // between a point and the label above it
constexpr float kMarkerClear = 3.0f;   // between a label box and its marker line
constexpr float kBlockGap = 2.0f;      // between label blocks moved down
// Heights tried for one label, the first included, before it settles for a place that may overlap.
constexpr int32_t kRounds = 8;
constexpr float kPointRadius = 3.5f;
constexpr float kDash = 3.0f, kDashPitch = 6.0f;
constexpr float kBackingRadius = 3.0f;
constexpr float kBackingAlpha = 0.86f;

struct ranges {
    kiv_rect plot;
    double x_min, x_max, y_min, y_max;
    float bottom() const { return plot.y + plot.h; }
    // Divides by the range, so x_max must exceed x_min; the draw function returns early otherwise.
    // With plot.x 10, width 200 and a range of 0 to 10, x = 5 lands at 110.
    float px(double x) const { return plot.x + (float)((x - x_min) / (x_max - x_min)) * plot.w; }
    // Screen y grows downwards, so the value is taken up from the bottom: y_min lands on the
    // bottom edge and y_max on plot.y.
    float py(double y) const { return bottom() - (float)((y - y_min) / (y_max - y_min)) * plot.h; }
    // Both ends count as inside. A NaN fails the comparisons, so it is treated as out of range.
    bool x_in(double x) const { return x >= x_min && x <= x_max; }
    bool y_in(double y) const { return y >= y_min && y <= y_max; }
};

bool is_mark(const kiv_chart_annotation& a) {
    return a.kind == KIV_ANNOTATION_MARKER || a.kind == KIV_ANNOTATION_POINT;
}

// Boxes that only touch do not overlap. An entry without width stands for an annotation that has
// no label box and blocks nothing.
bool overlaps(const kiv_rect& a, const kiv_rect& b) {
    if (!(a.w > 0.0f) || !(b.w > 0.0f)) return false;
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool box_free(const kiv_rect& box, const kiv_rect* placed, int32_t count) {
    for (int32_t j = 0; j < count; j++)
        if (overlaps(box, placed[j])) return false;
    return true;
}

// The caller's colour, else `fallback` for the default.
kiv_color annotation_color(const kiv_ctx* ctx, const kiv_chart_annotation& a, kiv_color fallback) {
    if (kiv_color_a(a.color) != 0) return a.color;
    // Reached only with zero alpha. 0x001DC502 goes to kiv_color_resolve, while 0x001DC500 or a
    // plain 0 takes the fallback.
    if ((a.color & 0xFFFFFF00u) == 0x001DC500u && (a.color & 0xFFu) != 0) return kiv_color_resolve(ctx, a.color);
    return fallback;
}

kiv_color accent_default(const kiv_ctx* ctx) {
    const int32_t accent = kiv_theme_accent(ctx);
    return kiv_palette_get(ctx, accent >= 1 && accent <= 7 ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND);
}

// Must be drawn before its text, which it separates from the plot beneath.
void draw_backing(kiv_ctx* ctx, kiv_rect r) {
    const float radii[4] = {kBackingRadius, kBackingRadius, kBackingRadius, kBackingRadius};
    kiv_draw_rect(ctx, r, radii, kiv_color_fade(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), kBackingAlpha));
}

} // namespace

extern "C" {

kiv_chart_annotation* kiv_chart_annotations_copy(kiv_ctx* ctx, const kiv_chart_annotation* annotations,
                                                 int32_t count) {
    if (!annotations || count <= 0) return nullptr;
    kiv_chart_annotation* out =
        (kiv_chart_annotation*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(kiv_chart_annotation));
    for (int32_t i = 0; i < count; i++) {
        // The struct copy brings the caller's string pointers along, so both are replaced at once
        // by arena copies; the caller's strings need not last until the draw callback.
        out[i] = annotations[i];
        out[i].label = kiv_arena_strdup(ctx, annotations[i].label);
        out[i].detail = kiv_arena_strdup(ctx, annotations[i].detail);
    }
    return out;
}

void kiv_chart_annotations_draw(kiv_ctx* ctx, const kiv_chart_annotation* annotations, int32_t count,
                                kiv_rect plot, double x_min, double x_max, double y_min, double y_max,
                                float label_top, int gutter) {
    // The negated tests also refuse ranges that are not numbers.
    if (!annotations || count <= 0 || !(x_max > x_min) || !(y_max > y_min)) return;
    const ranges m = {plot, x_min, x_max, y_min, y_max};
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float o = kiv_text_block_height(ctx, KIV_FONT_MONO, s);
    // With a gutter, labels may reach into it on the right but not pass the plot on the left;
    // without one, both sides get the same small slack.
    const float left = gutter ? plot.x : plot.x - kEdgeSlack;
    const float right = plot.x + plot.w + (gutter ? kGutter : kEdgeSlack);

    // Label placement: right of the mark, else left of it, else a block lower.
    kiv_rect* boxes = (kiv_rect*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(kiv_rect));
    // Each label is tested against the boxes of earlier entries only, so array order is priority.
    // Skipped entries are never written, yet later reads test their width, so the boxes rely on
    // zeroed arena memory.
    for (int32_t i = 0; i < count; i++) {
        const kiv_chart_annotation& a = annotations[i];
        if (!is_mark(a) || (!a.label && !a.detail) || !m.x_in(a.x)) continue;
        // The centre of the one-pixel marker line. A mark at 57.3 covers pixel 57 and gives 57.5,
        // so a right-hand label starts at 63.5 and a left-hand one ends at 51.5.
        const float p = floorf(m.px(a.x)) + 0.5f;
        float lw = 0.0f, bh = 0.0f;
        if (a.label) {
            lw = kiv_text_measure(ctx, KIV_FONT_MONO, s, a.label, -1, 1);
            bh += o;
        }
        if (a.detail) {
            lw = fmaxf(lw, kiv_text_measure(ctx, KIV_FONT_MONO, s, a.detail, -1, 1));
            bh += o;
        }
        // A point's label ends 4 px above the point's centre, half a pixel clear of its 3.5 px
        // circle.
        const float y0 = a.kind == KIV_ANNOTATION_POINT ? m.py(a.y) - bh - kPointClear : label_top;
        const float xr = p + kLabelGap, xl = p - kLabelGap - lw;
        // Moving a label down does not change its horizontal fit, so this is settled once, before
        // the rounds.
        const bool right_fits = xr >= left && xr + lw <= right;
        const bool left_fits = xl >= left && xl + lw <= right;
        bool placed = false;
        float t = y0;
        for (int32_t round = 0; round < kRounds && !placed; round++) {
            // The box is the text plus 2 px on either side; the label pass adds those 2 px back to
            // find the text's left edge.
            const kiv_rect on_right = {xr - 2.0f, t, lw + 4.0f, bh};
            const kiv_rect on_left = {xl - 2.0f, t, lw + 4.0f, bh};
            if (right_fits && box_free(on_right, boxes, i)) {
                boxes[i] = on_right;
                placed = true;
            } else if (left_fits && box_free(on_left, boxes, i)) {
                boxes[i] = on_left;
                placed = true;
            } else {
                // Both sides are taken at this height. A block 24 px high next tries 26 px lower.
                t += bh + kBlockGap;
            }
        }
        if (!placed) {
            // Back at the first height, overlap allowed. The right bound is applied last and wins:
            // with bounds 0 and 100 and a label 120 wide, the text starts at -20.
            const float x = fminf(fmaxf(xr, left), right - lw);
            boxes[i] = kiv_rect{x - 2.0f, y0, lw + 4.0f, bh};
        }
    }

    // Marks.
    const float bottom = m.bottom();
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    for (int32_t i = 0; i < count; i++) {
        const kiv_chart_annotation& a = annotations[i];
        if (a.kind == KIV_ANNOTATION_MARKER && m.x_in(a.x)) {
            // The line starts under its label so that it does not cross the text. A label pushed
            // down past the plot's bottom leaves no line to draw.
            const float top = boxes[i].w > 0.0f ? boxes[i].y + boxes[i].h + kMarkerClear : plot.y;
            if (top < bottom)
                kiv_draw_rect(ctx, kiv_rect{floorf(m.px(a.x)), top, 1.0f, bottom - top}, nullptr,
                              annotation_color(ctx, a, a.accent ? accent_default(ctx) : muted));
        } else if (a.kind == KIV_ANNOTATION_POINT && m.x_in(a.x)) {
            kiv_draw_circle(ctx, kiv_vec2{m.px(a.x), m.py(a.y)}, kPointRadius,
                            annotation_color(ctx, a, a.accent ? accent_default(ctx) : muted));
        } else if (a.kind == KIV_ANNOTATION_LINE && m.y_in(a.y)) {
            const float ly = floorf(m.py(a.y));
            const kiv_color dash = annotation_color(
                ctx, a, a.accent ? accent_default(ctx) : kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG));
            const float end = plot.x + plot.w;
            // Dashes of 3 px every 6 px, the last one cut at the plot's edge: in a plot 98 px wide
            // it starts at 96 and is 2 px long.
            for (float x = plot.x; x < end; x += kDashPitch)
                kiv_draw_rect(ctx, kiv_rect{x, ly, fminf(kDash, end - x), 1.0f}, nullptr, dash);
        }
    }

    // Labels.
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    // A separate pass, so that text and backings lie over all the marks, including those of later
    // entries.
    for (int32_t i = 0; i < count; i++) {
        const kiv_chart_annotation& a = annotations[i];
        if (a.kind == KIV_ANNOTATION_LINE) {
            if (!a.label || !m.y_in(a.y)) continue;
            const float ly = floorf(m.py(a.y));
            const float tw = kiv_text_measure(ctx, KIV_FONT_MONO, s, a.label, -1, 1);
            float x, top;
            // The widest label allowed here, 28 px, plus the 6 px gap fills the 34 px gutter
            // exactly. Wider text moves inside the plot, above its line and on a backing. Neither
            // position is checked against the label boxes.
            if (gutter && tw <= kGutterLabelMax) {
                x = plot.x + plot.w + kLabelGap;
                top = ly + 0.5f - o * 0.5f;
            } else {
                x = plot.x + plot.w - tw - 2.0f;
                top = ly + 0.5f - o - 2.0f;
                draw_backing(ctx, kiv_rect{x - 3.0f, top, tw + 6.0f, o});
            }
            kiv_text_draw_n(ctx, KIV_FONT_MONO, s, x, top, annotation_color(ctx, a, a.accent ? accent_default(ctx) : muted),
                            a.label, -1, 1);
            continue;
        }
        const kiv_rect b = boxes[i];
        if (!is_mark(a) || !(b.w > 0.0f)) continue;
        // A marker label that stays above the plot has nothing behind it and gets no backing; one
        // moved down into the plot does.
        if (a.kind == KIV_ANNOTATION_POINT || b.y + b.h > plot.y + 1.0f)
            draw_backing(ctx, kiv_rect{b.x - 1.0f, b.y, b.w + 2.0f, b.h});
        if (a.label)
            kiv_text_draw_n(ctx, KIV_FONT_MONO, s, b.x + 2.0f, b.y,
                            annotation_color(ctx, a, a.accent ? accent_default(ctx) : foreground), a.label, -1, 1);
        // The detail takes the second line, or the first when there is no label.
        if (a.detail) kiv_text_draw_n(ctx, KIV_FONT_MONO, s, b.x + 2.0f, a.label ? b.y + o : b.y, muted, a.detail, -1, 1);
    }
}

} // extern "C"
