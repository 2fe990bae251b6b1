// The flame graph's drawing: ruler band and ruler, the frame's bars and the selected
// one, the empty notice, the scroll thumb and the focus stroke; it leaves the layout it
// drew with in the widget's state for the next frame's hit tests and span rectangles.
#include "widgets/kit.h"
#include "kiv_data.h"

#include <math.h>

namespace {

// Paints one frame in a fixed order under two nested clips: the outer one, a pixel inside the
// item, holds everything, and the one below the ruler holds the bars, the notice and the thumb. A
// single scale, pixels per unit of time, decides whether the ruler and the bars are drawn and
// whether the stored layout counts as valid. The layout goes into the state with the same numbers
// the bars are drawn from, so kiv_flame_graph_span_rect can repeat the arithmetic later.
constexpr float kFlameDrawRuler = 24.0f;
constexpr float kFlameDrawInset = 8.0f;
// 29 is the ruler's 24, its 1-pixel line and 4 pixels of space; the 33 below adds 4 more under the
// plot. Change them together.
constexpr float kFlameDrawTop = 29.0f;
constexpr float kFlameDrawChrome = 33.0f;
constexpr float kFlameDrawGridTop = 26.0f; // the ruler band and its line
constexpr float kFlameThumbWidth = 3.0f, kFlameThumbRight = 6.0f, kFlameThumbMin = 16.0f;
constexpr float kFlameThumbRadius = 1.5f, kFlameThumbAlpha = 0.4f;
constexpr float kFlameThumbMinPlot = 8.0f;
constexpr float kFlameFocusStroke = 2.0f;

} // namespace

extern "C" {

void kiv_flame_graph_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_flame_graph_data* d = (kiv_flame_graph_data*)data;
    if (!ctx || !item || !d || !d->state) return;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    const float plot_w = fmaxf(1.0f, w - 2.0f * kFlameDrawInset);
    const double span = d->view_end - d->view_start;
    // A NaN, infinite, zero or negative span gives 0, which turns off the ruler and the bars. With
    // plot_w 800 and a span of 400, p is 2 pixels per unit.
    const double p = span > 0.0 && isfinite(span) ? (double)plot_w / span : 0.0;
    const kiv_rect rect = {x, y, w, h};
    if (d->canvas_id != 0) kiv_input_canvas_region(ctx, d->canvas_id, rect);

    const kiv_rect inner = {x + 1.0f, y + 1.0f, kiv_non_negative(w - 2.0f), kiv_non_negative(h - 2.0f)};
    kiv_draw_push_clip(ctx, inner);
    const float r = fmaxf(0.0f, kiv_kit_metrics(ctx).radius_panel - 1.0f);
    const float band_radii[4] = {r, r, 0.0f, 0.0f};
    kiv_draw_rect(ctx, kiv_rect{x, y, w, kFlameDrawRuler}, band_radii, kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED));
    kiv_draw_rect(ctx, kiv_rect{x, y + kFlameDrawRuler, w, 1.0f}, nullptr, kiv_palette_get(ctx, KIV_PAL_BORDER));
    if (p > 0.0)
        kiv_time_ruler_draw(ctx, kiv_rect{x, y, w, kFlameDrawRuler}, x + kFlameDrawInset, plot_w, d->view_start,
                            d->view_end, d->origin, h - kFlameDrawGridTop);

    kiv_flame_graph_state* st = d->state;
    // For h = 200 this runs from y + 25 to y + 199, which is also the bottom of inner.
    const kiv_rect clip = {x + 1.0f, y + kFlameDrawRuler + 1.0f, kiv_non_negative(w - 2.0f),
                           kiv_non_negative(h - kFlameDrawGridTop)};
    // The fields below are written even when this is 0, so a reader has to test the flag before
    // using them.
    st->layout_valid = !d->empty && p > 0.0 ? 1 : 0;
    st->plot_x = x + kFlameDrawInset;
    st->plot_w = plot_w;
    st->plot_top = y + kFlameDrawTop;
    st->row_h = d->row_height;
    st->scroll = d->scroll;
    st->clip_x = clip.x;
    st->clip_y = clip.y;
    st->clip_w = clip.w;
    st->clip_h = clip.h;
    st->drawn_start = d->view_start;
    st->drawn_end = d->view_end;

    kiv_draw_push_clip(ctx, clip);
    if (p > 0.0) {
        for (int32_t i = 0; i < d->bar_count; i++)
            kiv_span_bar_draw(ctx, d->view_start, d->row_height, d->scroll, &d->bars[i], x + kFlameDrawInset,
                              (float)p, y + kFlameDrawTop, clip.x, clip.w, 0);
        // Drawn after the loop so that it lies over the bars it overlaps.
        if (d->has_selected)
            kiv_span_bar_draw(ctx, d->view_start, d->row_height, d->scroll, &d->selected, x + kFlameDrawInset,
                              (float)p, y + kFlameDrawTop, clip.x, clip.w, 1);
    }
    if (d->empty) {
        const float size = kiv_kit_metrics(ctx).text_sm;
        const char* notice = "No spans";
        const float tw = kiv_text_measure(ctx, KIV_FONT_REGULAR, size, notice, -1, 0);
        const float th = kiv_text_block_height(ctx, KIV_FONT_REGULAR, size);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, clip.x + (clip.w - tw) * 0.5f, clip.y + (clip.h - th) * 0.5f,
                        kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), notice, -1, 0);
    }
    const float plot_h = h - kFlameDrawChrome;
    if (d->content_height > plot_h + 0.5f && plot_h > kFlameThumbMinPlot) {
        const float thumb = fmaxf(kFlameThumbMin, plot_h * plot_h / d->content_height);
        // More than 0.5 because of the test above, so the division by it below is sound.
        const float travel = d->content_height - plot_h;
        // With plot_h 200, content 800 and scroll 300, the thumb is 50 long, travel is 600 and the
        // thumb starts 75 below the plot's top. The clamp holds it at the ends when scroll is out
        // of range.
        const float top = y + kFlameDrawTop + (plot_h - thumb) * kiv_clamp01(d->scroll / travel);
        const float radii[4] = {kFlameThumbRadius, kFlameThumbRadius, kFlameThumbRadius, kFlameThumbRadius};
        kiv_draw_rect(ctx, kiv_rect{x + w - kFlameThumbRight, top, kFlameThumbWidth, thumb}, radii,
                      kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kFlameThumbAlpha));
    }
    // The plot clip ends before the focus stroke, which also runs around the ruler band.
    kiv_draw_pop_clip(ctx);

    if (d->focus_fade > 0.01f) {
        const float radii[4] = {r, r, r, r};
        const kiv_color ring =
            kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOCUS_RING), kiv_clamp01(d->focus_fade));
        kiv_draw_rect_stroke(ctx, inner, radii, 0u, ring, kFlameFocusStroke);
    }
    kiv_draw_pop_clip(ctx);
}

} // extern "C"
