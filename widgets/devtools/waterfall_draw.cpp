// The waterfall's drawing: the time ruler of its header cell and each request's
// timing bar, which share one axis record per frame; and where a trace view drew a
// span, read from the layout the view leaves in its state block.
#include "widgets/kit.h"
#include "internal.h"

#include <math.h>

namespace {

// Turns times into pixels for the two waterfall callbacks and, apart from them, answers where a
// trace span lies. Both callbacks take the cell's width less the inset on both sides, divide it by
// the axis total and add the left inset, so equal cells put a time at the same x. The ruler
// callback stores its step in the axis record, and bars drawn after it use that step for their
// grid. The span lookup draws nothing: it repeats the view's arithmetic on the geometry stored in
// its state.
constexpr float kWaterfallInset = 10.0f; // px on both sides of the time cells
constexpr float kWaterfallMarkerTick = 6.0f;
constexpr float kWaterfallMarkerAlpha = 0.8f;
constexpr float kWaterfallQueuedAlpha = 0.6f;
constexpr float kWaterfallQueuedHeight = 2.0f;
constexpr float kWaterfallPhaseHeight = 10.0f;
constexpr float kWaterfallPhaseMaxRadius = 2.0f;
constexpr float kWaterfallWaitingShade = 0.55f;
// The loop counts from 1 and stops below this, so a tiny step costs at most 399 lines a row.
constexpr int32_t kWaterfallMaxGridLines = 400;

// Both callbacks divide by the total, so zero, negative, NaN and infinite totals are turned away
// here.
bool waterfall_axis_usable(const kiv_waterfall_axis* axis) {
    return axis && axis->total > 0.0 && isfinite(axis->total);
}

kiv_color waterfall_grid_color(kiv_ctx* ctx) {
    const kiv_color c = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    return kiv_theme_dark(ctx) ? kiv_color_scale_alpha(c, 0.8f) : c;
}

// The two markers' times and colours, DOMContentLoaded first.
struct waterfall_marker {
    double time;
    kiv_color color;
};
void waterfall_markers(kiv_ctx* ctx, const kiv_waterfall_axis* axis, waterfall_marker out[2]) {
    // The times are passed on unchecked; the loops that draw them skip those that are not above
    // zero.
    out[0] = {axis->dom_content_loaded,
              kiv_color_scale_alpha(kiv_theme_tone_color(ctx, KIV_TONE_INFO), kWaterfallMarkerAlpha)};
    out[1] = {axis->load, kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_DANGER), kWaterfallMarkerAlpha)};
}

} // namespace

// The numbers are those of the phase name table; 0 and unknown numbers get the neutral tone.
kiv_color kiv_waterfall_phase_color(kiv_ctx* ctx, int32_t phase) {
    switch (phase) {
    case 1: return kiv_theme_tone_color(ctx, KIV_TONE_TEAL);
    case 2: return kiv_theme_tone_color(ctx, KIV_TONE_WARNING);
    case 3: return kiv_theme_tone_color(ctx, KIV_TONE_VIOLET);
    // Mixed from the surface colour, so the shade follows the theme.
    case 4:
        return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_theme_tone_color(ctx, KIV_TONE_SUCCESS),
                             kWaterfallWaitingShade);
    case 5: return kiv_theme_tone_color(ctx, KIV_TONE_INFO);
    default: return kiv_theme_tone_color(ctx, KIV_TONE_NEUTRAL);
    }
}

extern "C" {

void kiv_waterfall_axis_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_waterfall_axis* axis = (kiv_waterfall_axis*)data;
    if (!item || !waterfall_axis_usable(axis)) return;
    const float left = item->x + kWaterfallInset;
    // A cell narrower than its two insets would give a negative width: at 12 px it would be -8,
    // and 1 is used instead.
    const float width = fmaxf(1.0f, item->w - 2.0f * kWaterfallInset);
    const kiv_rect rect = {item->x, item->y, item->w, item->h};
    // The step the ruler chose is kept so that the grid lines in the rows continue its ticks.
    axis->step = kiv_time_ruler_draw(ctx, rect, left, width, 0.0, axis->total, 0.0, 0.0f);
    const float p = (float)(width / axis->total);
    waterfall_marker markers[2];
    waterfall_markers(ctx, axis, markers);
    for (const waterfall_marker& m : markers) {
        if (!(m.time > 0.0)) continue;
        // Rounded down to a whole pixel here and in the rows, so the tick and the line below share
        // one column. With left 310, 400 px of width and a total of 1000, a time of 756 falls at
        // 612.4 and is drawn at 612.
        const float x = (float)floor(left + m.time * p);
        kiv_draw_rect(ctx, kiv_rect{x, item->y + item->h - kWaterfallMarkerTick, 1.0f, kWaterfallMarkerTick}, nullptr,
                      m.color);
    }
}

void kiv_waterfall_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_waterfall_bar* bar = (const kiv_waterfall_bar*)data;
    if (!item || !bar || !waterfall_axis_usable(bar->axis)) return;
    const kiv_waterfall_axis* axis = bar->axis;
    // Has to stay the same formula as in the ruler, or bars and ticks drift apart.
    const float p = (float)(fmaxf(1.0f, item->w - 2.0f * kWaterfallInset) / axis->total);
    const float left = item->x + kWaterfallInset;
    const float middle = item->y + item->h * 0.5f;

    // Rows drawn before the header find no step yet and show no grid.
    if (axis->step > 0.0 && item->h > 0.0f) {
        const kiv_color grid = waterfall_grid_color(ctx);
        // Each position is i times the step, not a running sum, so errors don't build up. The
        // small allowance keeps the last line when the total is a multiple of the step. A total of
        // 1040 with a step of 200 gives lines at 200 to 1000 and none at 0.
        for (int32_t i = 1; i < kWaterfallMaxGridLines && axis->total + 1e-9 >= (double)i * axis->step; i++) {
            const float x = (float)floor(left + (double)i * axis->step * p);
            kiv_draw_rect(ctx, kiv_rect{x, item->y, 1.0f, item->h}, nullptr, grid);
        }
    }

    float bx = (float)(left + bar->start * p);
    const float queued = bar->phases[0] * p;
    // Queued time is a thin line at mid-height, and the first coloured phase begins where it ends.
    if (bar->phases[0] > 0.0f && queued > 0.0f) {
        const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const kiv_color muted =
            kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kWaterfallQueuedAlpha);
        kiv_draw_rect(ctx, kiv_rect{bx, middle - kWaterfallQueuedHeight * 0.5f, queued, kWaterfallQueuedHeight}, radii,
                      muted);
        bx += queued;
    }
    // The arrays count Queued as 0, hence k + 1 for the phases drawn here.
    for (int32_t k = 0; k < 5; k++) {
        const float phase = bar->phases[k + 1];
        const float d = phase * p;
        if (!(phase > 0.0f) || !(d > 0.0f)) continue;
        // The radius is at most half the width: a piece 1 px wide gets corners of 0.5.
        const float r = fminf(kWaterfallPhaseMaxRadius, d * 0.5f);
        const float radii[4] = {r, r, r, r};
        // A phase too short to see is still drawn a pixel wide, but the phases after it
        // keep their true places.
        kiv_draw_rect(ctx, kiv_rect{bx, middle - kWaterfallPhaseHeight * 0.5f, fmaxf(1.0f, d), kWaterfallPhaseHeight},
                      radii, kiv_waterfall_phase_color(ctx, k + 1));
        // Moves on by the true width. A phase of 0.3 px is drawn 1 px wide, and the next one
        // starts 0.3 px along, over part of it.
        bx += d;
    }

    // Drawn last, so the lines stay visible across the bars.
    waterfall_marker markers[2];
    waterfall_markers(ctx, axis, markers);
    for (const waterfall_marker& m : markers) {
        if (!(m.time > 0.0)) continue;
        kiv_draw_rect(ctx, kiv_rect{(float)floor(left + m.time * p), item->y, 1.0f, item->h}, nullptr, m.color);
    }
}

// Gives the rectangle a span had in this frame's layout, or an empty one when it was not on view.
// The rectangle is not cut to the clip area, so a span partly in view can reach beyond it.
kiv_rect kiv_trace_view_span_rect(kiv_ctx* ctx, uint32_t id, const struct kiv_trace_span* span) {
    const kiv_rect none = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!ctx || !span) return none;
    const kiv_trace_view_state* s = kiv_kit_state_find<kiv_trace_view_state>(ctx, id ^ kiv_salt_trace_view_state);
    // The per-track arrays live in the arena of the frame that stored them: a layout
    // of another frame is never read.
    if (!s || !s->geom_valid || s->geom_frame != kiv_ctx_frame_number(ctx)) return none;
    // The span comes from the caller, so its track is checked before it indexes the per-track
    // arrays.
    if (span->track < 0 || span->track >= s->geom_track_count || span->depth < 0 || !s->geom_track_rows) return none;
    // A collapsed track has a place for depth 0 alone; deeper spans have no row.
    const bool collapsed = s->geom_track_collapsed && s->geom_track_collapsed[span->track];
    if (collapsed && span->depth != 0) return none;
    // A span that merely touches an edge of the time range does not count as visible.
    if (!(span->end > s->geom_start && span->start < s->geom_end)) return none;

    const double p = (double)s->geom_time_width / (s->geom_end - s->geom_start);
    const float x0 = (float)(s->geom_time_left + (span->start - s->geom_start) * p);
    const float x1 = (float)(s->geom_time_left + (span->end - s->geom_start) * p);
    const float clip_x = s->geom_clip[0], clip_y = s->geom_clip[1], clip_w = s->geom_clip[2], clip_h = s->geom_clip[3];
    if (x1 < clip_x || x0 > clip_x + clip_w) return none;
    // The stored value is the track's first row and the depth counts down from it. First row 4 and
    // depth 2 give row 6; at 20 px a row, a top of 50 and a scroll of 30, y is 140.
    const double row = (double)span->depth + (double)s->geom_track_rows[span->track];
    const float y = (float)(row * s->geom_row_height + s->geom_rows_top - s->geom_scroll);
    // A span is one pixel lower than its row, here and in the result.
    if (y + s->geom_row_height - 1.0f < clip_y || y > clip_y + clip_h) return none;
    return kiv_rect{x0, y, fmaxf(1.0f, x1 - x0), s->geom_row_height - 1.0f};
}

} // extern "C"
