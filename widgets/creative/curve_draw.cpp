// The curve editor's plot, drawn by its item's draw callback on the final rectangle:
// grid, frame, axis labels, then under a clip the curve, playhead, hover readout,
// handles and keys. Everything temporary comes from the frame arena.
#include "widgets/creative/internal.h"

#include <math.h>

namespace {

// Compared with the laid out plot size, not the item's; the early return in kiv_curve_editor_draw
// comes before the clip is pushed, so nothing is left to pop.
constexpr float kPlotMinSide = 8.0f; // a plot smaller than this draws nothing
constexpr float kHalfLineMinPixels = 18.0f; // half an x step this wide gets its own line
constexpr float kHalfLineAlpha = 0.55f;
constexpr float kYLabelSpacing = 2.0f; // px beyond a label line between y labels
constexpr float kXLabelSpacing = 10.0f; // px between x labels
constexpr float kXLabelInset = 4.0f;
constexpr float kXLabelTop = 6.0f; // px below the plot
constexpr float kLabelGap = 8.0f; // px between y labels and the plot
constexpr float kExtensionWidth = 1.5f;
constexpr float kExtensionAlpha = 0.4f;
constexpr float kCurveWidth = 2.0f;
constexpr int32_t kMinSamples = 8;
constexpr int32_t kMaxSamples = 64;
constexpr float kPlayheadWidth = 1.5f;
constexpr float kPlayheadAlpha = 0.55f;
constexpr float kHandleLineAlpha = 0.8f;
constexpr float kFocusSquare = 18.0f;

// What one draw call shares among its helpers. The at method maps curve values to screen points
// through the same plot and ranges for grid, labels, curve and keys, so they line up with each
// other.
struct CurvePlotFrame {
    kiv_ctx* ctx;
    const kiv_curve_draw_data* d;
    kiv_rect plot;
    float scale;
    kiv_vec2 at(float x, float y) const {
        return kiv_curve_to_screen(plot, d->x_min, d->x_max, d->y_min, d->y_max, x, y);
    }
};

// Left edge of a 1 px line at screen x, on the device pixel grid.
float curve_grid_left(float sx, float scale) { return (roundf(sx * scale) + 0.5f) / scale - 0.5f; }

// True when value is not a whole multiple of step. With step 0.5, the value 0.75 gives 1.5, half a
// unit from the nearest integer, so it is off; 1.0 gives 2 and is on. The 0.001 tolerance absorbs
// float rounding in the division.
bool curve_off_step(float value, float step) {
    const float q = value / step;
    return fabsf(q - roundf(q)) > 0.001f;
}

void curve_draw_grid(const CurvePlotFrame& f, const kiv_curve_plot& p) {
    const kiv_curve_draw_data& d = *f.d;
    const kiv_color line = kiv_palette_get(f.ctx, KIV_PAL_BORDER_SUBTLE);
    const kiv_color faint = kiv_color_scale_alpha(line, kHalfLineAlpha);
    for (int axis = 0; axis < 2; axis++) {
        const float step = axis == 0 ? p.x_step : p.y_step;
        const float lo = axis == 0 ? d.x_min : d.y_min;
        const float hi = axis == 0 ? d.x_max : d.y_max;
        const float span_px = axis == 0 ? f.plot.w : f.plot.h;
        // Pixels covered by half a step. On a 400 px wide plot spanning 0 to 1, a step of 0.25
        // gives 50 px, so lines are drawn every 0.125 with the odd ones faint; a step of 0.05
        // gives 10 px, under 18, so only full steps are drawn.
        const float half_px = 0.5f * step / (hi - lo) * span_px;
        const float t = half_px >= kHalfLineMinPixels ? 0.5f * step : step;
        int32_t first = 0;
        const int32_t n = kiv_curve_tick_span(lo, hi, t, &first);
        for (int32_t i = 0; i < n; i++) {
            // Multiplying the tick index keeps rounding error from building up across the lines,
            // as it would with repeated addition, and curve_off_step relies on that precision.
            const float v = (float)(first + i) * t;
            const kiv_color c = curve_off_step(v, step) ? faint : line;
            if (axis == 0) {
                const float left = curve_grid_left(f.at(v, d.y_min).x, f.scale);
                kiv_draw_rect(f.ctx, kiv_rect{left, f.plot.y, 1.0f, f.plot.h}, nullptr, c);
            } else {
                const float top = curve_grid_left(f.at(d.x_min, v).y, f.scale);
                kiv_draw_rect(f.ctx, kiv_rect{f.plot.x, top, f.plot.w, 1.0f}, nullptr, c);
            }
        }
    }
}

void curve_draw_labels(const CurvePlotFrame& f, const kiv_curve_plot& p, kiv_rect item) {
    const kiv_curve_draw_data& d = *f.d;
    kiv_ctx* ctx = f.ctx;
    const float s = p.label_size;
    const float lh = kiv_curve_label_line(ctx, s);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    int32_t first = 0;
    int32_t n = kiv_curve_tick_span(d.y_min, d.y_max, p.y_step, &first);
    float last_y = 0.0f;
    for (int32_t i = 0; i < n; i++) {
        const float v = (float)(first + i) * p.y_step;
        const float sy = f.at(d.x_min, v).y;
        // Ticks rise in value, so sy falls on screen. A skipped label leaves last_y alone, so the
        // distance is measured from the last label drawn: with a 14 px line and ticks 10 px apart,
        // every second tick is labelled. The first tick is always labelled, which gives last_y its
        // meaning.
        if (i > 0 && last_y - sy < lh + kYLabelSpacing) continue;
        const char* text = kiv_curve_axis_text(ctx, d.y_format, p.y_decimals, v);
        const float w = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, text, -1, 1);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, f.plot.x - kLabelGap - w, sy - lh * 0.5f, muted, text, -1, 1);
        last_y = sy;
    }
    n = kiv_curve_tick_span(d.x_min, d.x_max, p.x_step, &first);
    bool drawn = false;
    float last_right = 0.0f;
    for (int32_t i = 0; i < n; i++) {
        const float v = (float)(first + i) * p.x_step;
        const char* text = kiv_curve_axis_text(ctx, d.x_format, p.x_decimals, v);
        const float w = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, text, -1, 1);
        float left = f.at(v, d.y_min).x - w * 0.5f;
        // The label is centred under its tick, then pushed back inside the item. The left limit is
        // applied last, so a label too wide for the item keeps its beginning visible.
        left = fminf(left, item.x + item.w - kXLabelInset - w);
        left = fmaxf(left, item.x + kXLabelInset);
        // Tested after the clamping, because pushing an edge label inward can bring it onto its
        // neighbour. Until something has been drawn, last_right holds no real position.
        if (drawn && left < last_right + kXLabelSpacing) continue;
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, left, f.plot.y + f.plot.h + kXLabelTop, muted, text, -1, 1);
        drawn = true;
        last_right = left + w;
    }
}

// Picks the number of straight pieces for one cubic from the length of its control polygon, about
// one per 3 px. Legs of 90 px give 30 pieces, 12 px is raised to 8 and 600 px is cut to 64. The
// negated test sends NaN to the minimum, and the upper bound is checked before the cast so a huge
// value is never converted.
int32_t curve_samples(kiv_vec2 a, kiv_vec2 b, kiv_vec2 c, kiv_vec2 e) {
    const float legs = hypotf(b.x - a.x, b.y - a.y) + hypotf(c.x - b.x, c.y - b.y) + hypotf(e.x - c.x, e.y - c.y);
    const float n = legs / 3.0f;
    if (!(n >= (float)kMinSamples)) return kMinSamples;
    return n >= (float)kMaxSamples ? kMaxSamples : (int32_t)n;
}

// Reads k[0] and k[count - 1] at once, so the caller must make sure there is at least one key.
void curve_draw_line(const CurvePlotFrame& f, kiv_color color) {
    const kiv_curve_draw_data& d = *f.d;
    const kiv_curve_key* k = d.keys;
    const int32_t count = d.count;
    const kiv_color ext = kiv_color_scale_alpha(color, kExtensionAlpha);
    const kiv_vec2 head = f.at(k[0].x, k[0].y);
    const kiv_vec2 tail = f.at(k[count - 1].x, k[count - 1].y);
    const float right = f.plot.x + f.plot.w;
    // Outside the keys the curve holds the end key's value, as kiv_curve_eval returns it, so faint
    // level lines run from the end keys to the plot's sides. Gaps of half a pixel or less are left
    // out.
    if (head.x > f.plot.x + 0.5f) kiv_draw_line(f.ctx, kiv_vec2{f.plot.x, head.y}, head, kExtensionWidth, ext);
    if (tail.x < right - 0.5f) kiv_draw_line(f.ctx, tail, kiv_vec2{right, tail.y}, kExtensionWidth, ext);
    if (count < 2) return;
    // An upper bound on the points: the head, plus at most kMaxSamples per segment. Three keys
    // need up to 129 points and get 200. The factor 66 must not fall below kMaxSamples, since the
    // loop writes without checking. The 64-bit product cannot overflow for any int32 count.
    const int64_t room = 66 * (int64_t)count + 2;
    kiv_vec2* pts = (kiv_vec2*)kiv_frame_alloc(f.ctx, (uint64_t)room * sizeof(kiv_vec2));
    if (!pts) return;
    int32_t n = 0;
    pts[n++] = head;
    for (int32_t i = 0; i + 1 < count; i++) {
        const kiv_vec2 a = f.at(k[i].x, k[i].y);
        const kiv_vec2 b = f.at(k[i + 1].x, k[i + 1].y);
        const uint8_t mode = k[i].mode;
        // Two keys at the same x make a vertical jump whatever the mode, so this test comes before
        // the step and cubic branches.
        if (k[i + 1].x <= k[i].x || mode == KIV_CURVE_LINEAR) {
            pts[n++] = b;
        } else if (mode == KIV_CURVE_STEP) {
            pts[n++] = kiv_vec2{b.x, a.y};
            pts[n++] = b;
        } else {
            float odx = 0, ody = 0, idx = 0, idy = 0;
            kiv_curve_segment_controls(k, count, i, &odx, &ody, &idx, &idy);
            // The incoming offsets belong to key i + 1 and have a dx of zero or less. The cubic is
            // then evaluated on screen points, which matches kiv_curve_eval as long as the screen
            // mapping is linear on both axes.
            const kiv_vec2 c1 = f.at(k[i].x + odx, k[i].y + ody);
            const kiv_vec2 c2 = f.at(k[i + 1].x + idx, k[i + 1].y + idy);
            const int32_t samples = curve_samples(a, c1, c2, b);
            // Starts at 1 because the segment's first point is already in the array as the end of
            // the previous one. At the last sample t is exactly 1, so the segment ends on key b
            // without a gap.
            for (int32_t j = 1; j <= samples; j++) {
                const float t = (float)j / (float)samples, u = 1.0f - t;
                const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
                pts[n++] =
                    kiv_vec2{w0 * a.x + w1 * c1.x + w2 * c2.x + w3 * b.x, w0 * a.y + w1 * c1.y + w2 * c2.y + w3 * b.y};
            }
        }
    }
    kiv_draw_polyline(f.ctx, pts, n, kCurveWidth, color, 0);
}

// Draws a ring as two filled discs, the outer one first, so the ring's visible width is the
// difference of the radii: 5.0 and 3.5 leave 1.5 px.
void curve_dot(kiv_ctx* ctx, kiv_vec2 at, float outer, kiv_color ring, float inner, kiv_color fill) {
    kiv_draw_circle(ctx, at, outer, ring);
    kiv_draw_circle(ctx, at, inner, fill);
}

} // namespace

void kiv_curve_editor_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_curve_draw_data* d = (const kiv_curve_draw_data*)data;
    if (!ctx || !item || !d) return;
    const kiv_rect box = {item->x, item->y, item->w, item->h};
    // The editor calls the same layout function with last frame's rectangle to read the pointer,
    // so what is drawn and what is clicked agree once the size settles.
    const kiv_curve_plot p = kiv_curve_plot_layout(ctx, box, d->x_min, d->x_max, d->y_min, d->y_max, d->y_format);
    if (p.w < kPlotMinSide || p.h < kPlotMinSide) return;
    const CurvePlotFrame f = {ctx, d, kiv_rect{p.x, p.y, p.w, p.h}, kiv_ctx_scale(ctx)};
    curve_draw_grid(f, p);
    kiv_draw_rect_stroke(ctx, kiv_rect{p.x - 0.5f, p.y - 0.5f, p.w + 1.0f, p.h + 1.0f}, nullptr, 0,
                         kiv_palette_get(ctx, KIV_PAL_BORDER), 1.0f);
    curve_draw_labels(f, p, box);
    // Labels are drawn before this clip because the x labels start 6 px below the plot and would
    // be cut. The clip ends 7 px below the plot, which leaves room for the 6.5 px disc of a
    // selected key lying on the bottom edge.
    kiv_draw_push_clip(ctx, kiv_rect{box.x + 1.0f, box.y + 1.0f, box.w - 2.0f, p.y + p.h + kXLabelTop - box.y});
    const kiv_color curve = d->curve_color;
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const bool has_keys = d->keys && d->count >= 1;
    if (has_keys) curve_draw_line(f, curve);
    // A playhead on either end of the range is drawn; one outside it, or NaN, is not.
    if (d->show_playhead && d->x_min <= d->playhead && d->playhead <= d->x_max) {
        const float sx = f.at(d->playhead, d->y_min).x;
        const float r[4] = {0.75f, 0.75f, 0.75f, 0.75f};
        kiv_draw_rect(ctx, kiv_rect{roundf(sx * f.scale) / f.scale - 0.75f, p.y, kPlayheadWidth, p.h}, r,
                      kiv_color_scale_alpha(fg, kPlayheadAlpha));
        if (has_keys)
            curve_dot(ctx, f.at(d->playhead, kiv_curve_eval(d->keys, d->count, d->playhead)), 5.0f, surface, 3.5f, fg);
    }
    if (d->hovering && has_keys) {
        const kiv_vec2 at = f.at(d->readout_x, d->readout_y);
        kiv_draw_rect(ctx, kiv_rect{curve_grid_left(at.x, f.scale), p.y, 1.0f, p.h}, nullptr,
                      kiv_palette_get(ctx, KIV_PAL_BORDER));
        curve_dot(ctx, at, 4.5f, surface, 3.0f, curve);
    }
    // Falls back to -1 when the index is out of range, so no key matches it below and no handles
    // are drawn.
    const int32_t sel = has_keys && d->selected >= 0 && d->selected < d->count ? d->selected : -1;
    if (sel >= 0) {
        const kiv_vec2 key = f.at(d->keys[sel].x, d->keys[sel].y);
        const kiv_color stem = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kHandleLineAlpha);
        for (int outgoing = 0; outgoing < 2; outgoing++) {
            kiv_vec2 h = {};
            if (!kiv_curve_handle_point(d->keys, d->count, sel, outgoing, f.plot, d->x_min, d->x_max, d->y_min,
                                        d->y_max, &h))
                continue;
            kiv_draw_line(ctx, key, h, 1.0f, stem);
            // The loop variable doubles as the handle's code, 0 for incoming and 1 for outgoing;
            // any other value, such as the editor's -1, matches neither. The active colour wins
            // over the hovered one.
            const kiv_color knob = d->active_handle == outgoing ? curve
                : d->hovered_handle == outgoing                 ? fg
                                                                : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
            curve_dot(ctx, h, 4.75f, surface, 3.5f, knob);
        }
    }
    // The first pass draws all keys but the selected one, the second only the selected one, so it
    // lies on top where keys overlap.
    for (int pass = 0; pass < 2 && has_keys; pass++) {
        for (int32_t i = 0; i < d->count; i++) {
            if ((i == sel) != (pass == 1)) continue;
            const kiv_vec2 at = f.at(d->keys[i].x, d->keys[i].y);
            if (i == sel) {
                curve_dot(ctx, at, 6.5f, surface, 5.0f, curve);
            } else {
                const float lit = d->highlights ? kiv_clamp01(d->highlights[i]) : 0.0f;
                curve_dot(ctx, at, 4.75f, curve, 3.0f, kiv_color_mix(surface, curve, lit * 0.35f));
            }
            if (i == d->focused) {
                const float r[4] = {9.0f, 9.0f, 9.0f, 9.0f};
                const float half = kFocusSquare * 0.5f;
                kiv_draw_rect_stroke(ctx, kiv_rect{at.x - half, at.y - half, kFocusSquare, kFocusSquare}, r, 0,
                                     kiv_palette_get(ctx, KIV_PAL_FOCUS_RING), 2.0f);
            }
        }
    }
    kiv_draw_pop_clip(ctx);
}
