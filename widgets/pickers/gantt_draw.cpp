// The gantt chart's drawing: weekend shading and dependency arrows under the bars, the
// bars and milestones, and the today line with its label.
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// Evaluates the cubic Bezier by its Bernstein weights, which sum to 1. At t = 0 the result is p[0]
// and at t = 1 it is p[3].
kiv_vec2 gantt_cubic(const kiv_vec2* p, float t) {
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3.0f * u * u * t, c = 3.0f * u * t * t, d = t * t * t;
    return kiv_vec2{a * p[0].x + b * p[1].x + c * p[2].x + d * p[3].x, a * p[0].y + b * p[1].y + c * p[2].y + d * p[3].y};
}

// The arrow from `pre` on row n to `dep` on row i.
void gantt_arrow(kiv_ctx* ctx, const kiv_gantt_frame* f, float x, float y, const kiv_gantt_task& pre, int32_t n,
                 const kiv_gantt_task& dep, int32_t i) {
    kiv_vec2 p[4];
    kiv_gantt_arrow_points_of(f, x, y, pre, n, dep, i, p);
    kiv_vec2 samples[25];
    // Dividing by 24 rather than 25 makes the last of the 25 samples land on p[3], so the curve
    // reaches the arrow head's tip.
    for (int32_t k = 0; k < 25; k++) samples[k] = gantt_cubic(p, (float)k / 24.0f);
    kiv_draw_bezier_points(ctx, samples, 1.25f, f->arrow_color);
    // The head follows the curve's last chord, from sample 23 to the tip, so it turns with the
    // direction in which the line arrives.
    const float ux = p[3].x - samples[23].x, uy = p[3].y - samples[23].y;
    const float len = sqrtf(ux * ux + uy * uy);
    // Written as a negated test so that a NaN length leaves here as well as a zero one, before the
    // division.
    if (!(len > 0.0f)) return;
    const kiv_vec2 u = {ux / len, uy / len};
    const kiv_vec2 base = {p[3].x - 5.0f * u.x, p[3].y - 5.0f * u.y};
    // The unit direction turned by 90 degrees: each stroke of the head ends 5 px behind the tip
    // and 3 px to one side.
    const kiv_vec2 side = {-u.y * 3.0f, u.x * 3.0f};
    kiv_draw_line(ctx, p[3], kiv_vec2{base.x + side.x, base.y + side.y}, 1.4f, f->arrow_color);
    kiv_draw_line(ctx, p[3], kiv_vec2{base.x - side.x, base.y - side.y}, 1.4f, f->arrow_color);
}

void gantt_weekends(kiv_ctx* ctx, const kiv_gantt_frame* f, const kiv_item* item) {
    const float x = item->x, y = item->y, h = item->h, dw = f->day_width;
    // Weekday 0 is Monday, so remainders 5 and 6 are the weekend. With start_weekday 3, columns 2
    // and 3 are shaded and column 4 wraps to 0. A negative start_weekday would break this, as %
    // keeps the sign.
    for (int32_t i = 0; i < f->days; i++)
        if ((i + f->start_weekday) % 7 > 4) kiv_draw_rect(ctx, kiv_rect{x + (float)i * dw, y, dw, h}, nullptr, f->weekend_shade);
}

void gantt_fill(kiv_ctx* ctx, kiv_rect r, float radius, kiv_color color) {
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, r, radii, color);
}

} // namespace

// Reads f->tasks without a check: n and i must be valid indices, and the frame must carry its task
// copies.
void kiv_gantt_arrow_points(const kiv_gantt_frame* f, float x, float y, int32_t n, int32_t i, kiv_vec2 p[4]) {
    kiv_gantt_arrow_points_of(f, x, y, f->tasks[n], n, f->tasks[i], i, p);
}

void kiv_gantt_arrow_points_of(const kiv_gantt_frame* f, float x, float y, const kiv_gantt_task& pre, int32_t n,
                               const kiv_gantt_task& dep, int32_t i, kiv_vec2 p[4]) {
    const float dw = f->day_width, rh = f->row_height, bh = f->bar_height;
    const float ys = y + (float)n * rh + rh * 0.5f, yd = y + (float)i * rh + rh * 0.5f;
    // Half the diamond's diagonal. kiv_gantt_bar_draw uses the same formula on its item's height,
    // so the two must change together for arrows to meet the tips.
    const float m = fminf(0.4f * bh, 9.0f);
    const float xs = x + (float)pre.start * dw;
    // For a bar the offsets cancel and xe is exactly end * dw, while xd is 1 px before the
    // dependent's start. With dw = 20, end 5 and dependent start 6 the gap is 119 - 100 = 19, an
    // S-curve; with start 5 it is -1, a drop.
    const float xe = x + 2.0f + (pre.milestone ? (float)pre.start * dw + m : (float)pre.end * dw - 2.0f);
    const float xd = x - 3.0f + (dep.milestone ? (float)dep.start * dw - m : (float)dep.start * dw + 2.0f);
    p[3] = kiv_vec2{xd, yd};
    if (pre.milestone && xd - xs >= 10.0f) {
        p[0] = kiv_vec2{xs, yd > ys ? ys + m + 1.0f : ys - m + 1.0f};
        p[1] = kiv_vec2{xs, yd};
        p[2] = kiv_vec2{xs + 2.0f, yd};
    } else if (xd - xe >= 14.0f) {
        p[0] = kiv_vec2{xe, ys};
        // Control points only pull the curve and may cross: with xe = 100 and xd = 119, p[1] is at
        // 124 and p[2] at 100, which keeps both ends nearly level in a short gap.
        p[1] = kiv_vec2{fmaxf(xe + 14.0f, (xe + xd) * 0.5f) + 10.0f, ys};
        p[2] = kiv_vec2{fmaxf(xe, xd - 24.0f), yd};
    } else {
        const float s = yd > ys ? 1.0f : -1.0f;
        // Drops 12 px before the target, but at least 6 px right of the predecessor's start, so a
        // dependent that starts earlier is reached by a line running back to the left.
        const float xa = fmaxf(xs + 6.0f, xd - 12.0f);
        p[0] = kiv_vec2{xa, ys + (bh * 0.5f + 1.0f) * s};
        p[1] = kiv_vec2{xa, yd};
        p[2] = kiv_vec2{xa + 2.0f, yd};
    }
}

extern "C" {

void kiv_gantt_body_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gantt_frame* f = (const kiv_gantt_frame*)data;
    if (!f) return;
    gantt_weekends(ctx, f, item);
    for (int32_t i = 0; i < f->count; i++) {
        const int32_t n = f->tasks[i].after;
        // A task following itself or an index outside the array has no arrow; the test must
        // precede the read of f->tasks[n].
        if (n >= 0 && n < f->count && n != i) gantt_arrow(ctx, f, item->x, item->y, f->tasks[n], n, f->tasks[i], i);
    }
}

void kiv_gantt_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gantt_bar* b = (const kiv_gantt_bar*)data;
    if (!b) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float cy = r.y + r.h * 0.5f;
    const float ts = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float radius = item->radii[0];
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    if (b->milestone) {
        const float c = fminf(9.0f, 0.4f * r.h), cx = r.x + r.w * 0.5f;
        const kiv_vec2 pts[4] = {{cx, cy - c}, {cx + c, cy}, {cx, cy + c}, {cx - c, cy}};
        kiv_draw_quad(ctx, pts[0], pts[1], pts[2], pts[3], kiv_color_scale_alpha(b->color, b->hovered ? 0.26f : 0.16f));
        kiv_draw_polyline(ctx, pts, 4, 1.5f, b->color, 1);
        if (b->label) kiv_text_draw_aligned_medium(ctx, ts, cx + c + 7.0f, cy, 0, b->color, b->label, 0);
    } else if (b->status == 3) {
        // A task not started shows neither progress nor percent, even when those fields are set.
        gantt_fill(ctx, r, radius, kiv_color_mix(surface, b->color, b->hovered ? 0.16f : 0.10f));
        kiv_draw_rect_dashed(ctx, r, radius, kiv_color_mix(surface, b->color, 0.45f), 1.0f, 3.0f, 3.0f);
    } else {
        gantt_fill(ctx, r, radius, kiv_color_mix(surface, b->color, b->hovered ? 0.22f : 0.16f));
        if (b->progress > 0.0f) {
            // Clips a full-size bar instead of drawing a narrower one, so the filled part keeps
            // the bar's rounded corners and ends in a straight cut. Progress 0.5 on a 120 px bar
            // shows 60 px; values above 1 fill the bar.
            kiv_draw_push_clip(ctx, kiv_rect{r.x, r.y, fminf(b->progress, 1.0f) * r.w, r.h});
            gantt_fill(ctx, r, radius, kiv_color_mix(surface, b->color, b->status == 1 ? 0.32f : 0.55f));
            kiv_draw_pop_clip(ctx);
        }
        // Drawn after the clip is popped, otherwise a low progress would cut the text off.
        if (b->percent)
            kiv_text_draw_aligned_regular(ctx, ts - 0.5f, r.x + r.w - 8.0f, cy, 2,
                                          b->status == 1 ? b->color : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                          b->percent, 1);
    }
    if (b->focus > 0.0f) kiv_item_focus_ring_draw(ctx, item, (void*)&b->focus);
}

void kiv_gantt_today_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gantt_frame* f = (const kiv_gantt_frame*)data;
    // Besides -1 for no marker, this drops a today past the last column, which would be drawn
    // beyond the timeline.
    if (!f || f->today < 0 || f->today >= f->days) return;
    const float x = item->x, y = item->y, h = item->h;
    // The middle of today's column: today 3 with 20 px days gives x + 70.
    // kiv_gantt_today_line_draw repeats this formula, and the label stays over the line only while
    // both agree.
    const float lx = x + ((float)f->today + 0.5f) * f->day_width;
    kiv_draw_rect(ctx, kiv_rect{lx - 0.625f, y, 1.25f, h}, nullptr, f->today_color);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs) - 0.5f;
    const char* text = f->today_text ? f->today_text : "";
    const float tw = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, text, -1, 0);
    // The label lies above the item, from y - 48 to y - 29, with 6 px of padding on each side of
    // the text. A clip at the item's top would hide it.
    gantt_fill(ctx, kiv_rect{lx - (tw + 12.0f) * 0.5f, y - 48.0f, tw + 12.0f, 19.0f}, 6.0f, f->today_fill);
    kiv_text_draw_aligned_medium(ctx, size, lx, y - 39.0f, 1, f->today_color, text, 0);
}

} // extern "C"

// Unlike kiv_gantt_body_draw, this never touches frame.tasks: each arrow brings its own task
// copies and row numbers, and is drawn without an index check.
void kiv_gantt_body_draw_kept(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gantt_body_kept* k = (const kiv_gantt_body_kept*)data;
    if (!k) return;
    gantt_weekends(ctx, &k->frame, item);
    for (int32_t a = 0; a < k->arrow_count; a++) {
        const kiv_gantt_arrow& arrow = k->arrows[a];
        gantt_arrow(ctx, &k->frame, item->x, item->y, arrow.pre, arrow.pre_row, arrow.dep, arrow.dep_row);
    }
}

void kiv_gantt_today_line_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_gantt_frame* f = (const kiv_gantt_frame*)data;
    if (!f || f->today < 0 || f->today >= f->days) return;
    const float lx = item->x + ((float)f->today + 0.5f) * f->day_width;
    kiv_draw_rect(ctx, kiv_rect{lx - 0.625f, item->y, 1.25f, item->h}, nullptr, f->today_color);
}
