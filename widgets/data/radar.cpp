// Radar chart: series compared over axes that radiate from twelve o'clock clockwise,
// polygonal rings of a nice scale, and one filled polygon per series. Pointing picks
// the nearest axis and the series whose vertex on it is closest.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kRadarDefaultSize = 260.0f; // outer ring's diameter, logical pixels
constexpr float kRadarMinSize = 110.0f;     // narrowing stops here
constexpr float kRadarSideRoom = 180.0f;    // preferred width beyond the diameter
constexpr float kRadarExtraHeight = 52.0f;  // above and below the outer ring
constexpr float kRadarLegendRoom = 30.0f;
constexpr float kRadarHoverReach = 36.0f;   // beyond the outer ring
constexpr float kRadarSideLabelPad = 18.0f;

// The side labels' widest width + 18, which the chart keeps free on either side.
float radar_side_allowance(kiv_ctx* ctx, const char* const* labels, int32_t n, float t) {
    float allowance = 0.0f;
    for (int32_t i = 0; labels && i < n; i++) {
        if (!labels[i] || !(fabsf(kiv_radar_axis(i, n).x) > kiv_radar_side)) continue;
        allowance = fmaxf(allowance, kRadarSideLabelPad + kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, t, labels[i], -1, 0));
    }
    return allowance;
}

// The outer ring's value and the step between rings: `max` and a quarter of it, else
// the nice scale of 0 .. the largest finite value (0 .. 1 when there is none above 0).
void radar_scale(const kiv_radar_chart_options& o, const kiv_chart_series* series, int32_t m, int32_t n, float* max,
                 float* step) {
    if (o.max > 0.0f && isfinite(o.max)) {
        *max = o.max;
        *step = 0.25f * o.max;
        return;
    }
    float top = 0.0f;
    for (int32_t s = 0; s < m; s++) {
        const int32_t count = series[s].values ? (series[s].count < n ? series[s].count : n) : 0;
        for (int32_t j = 0; j < count; j++) {
            const float v = series[s].values[j];
            // A value that is not a finite number cannot set the scale.
            if (isfinite(v) && v > top) top = v;
        }
    }
    kiv_chart_nice_scale(0.0f, top > 0.0f ? top : 1.0f, 4, nullptr, max, step);
    // Values near the float range overflow the scale's rounding.
    if (!(*max > 0.0f) || !(*step > 0.0f)) {
        *max = 1.0f;
        *step = 0.25f;
    }
}

// Arena copies of the series (one zeroed entry for none) and their values (a zero for
// a null array, one float for none); names stay pointers.
kiv_chart_series* radar_copy_series(kiv_ctx* ctx, const kiv_chart_series* series, int32_t m) {
    auto* out = (kiv_chart_series*)kiv_arena_alloc(ctx, (uint64_t)(m > 0 ? m : 1) * sizeof(kiv_chart_series));
    for (int32_t s = 0; s < m; s++) {
        out[s] = series[s];
        const int32_t count = kiv_chart_entries(series[s].values, series[s].count);
        float* values = kiv_chart_values_copy(ctx, series[s].values, count);
        out[s].values = values;
        out[s].count = count;
    }
    return out;
}

const char** radar_copy_labels(kiv_ctx* ctx, const char* const* labels, int32_t n) {
    auto* out = (const char**)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(char*));
    if (labels && n > 0) memcpy((void*)out, (const void*)labels, (size_t)n * sizeof(char*));
    return out;
}

} // namespace

kiv_vec2 kiv_radar_axis(int32_t i, int32_t n) {
    const float a = 2.0f * kiv_pi * (float)i / (float)n - 0.5f * kiv_pi;
    return kiv_vec2{cosf(a), sinf(a)};
}

float kiv_radar_reach(float value, float max) {
    const float f = value / max;
    return f > 0.0f ? (f < kiv_radar_overshoot ? f : kiv_radar_overshoot) : 0.0f;
}

extern "C" {

int32_t kiv_radar_chart(kiv_ctx* ctx, const char* label, const kiv_chart_series* series, int32_t series_count,
                        const char* const* axis_labels, int32_t axis_count, const kiv_radar_chart_options* options) {
    const kiv_radar_chart_options o = kiv_kit_options(options);
    const int32_t n = kiv_chart_entries(axis_labels, axis_count);
    const int32_t m = series && series_count > 0 ? series_count : 0;
    kiv_chart_call call;
    kiv_radar_chart_state* st = kiv_chart_call_begin<kiv_radar_chart_state>(ctx, label, &call);
    const kiv_rect last = call.last;

    const float full = o.size > 0.0f && isfinite(o.size) ? o.size : kRadarDefaultSize;
    const float smallest = fminf(full, kRadarMinSize);
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float allowance = radar_side_allowance(ctx, axis_labels, n, t);
    float size = full;
    if (last.w > 0.0f && last.w < full + kRadarSideRoom) size = kiv_clampf(floorf(last.w - 2.0f * allowance), smallest, full);

    float max = 1.0f, step = 0.25f;
    radar_scale(o, series, m, n, &max, &step);

    // Hover, on last frame's rectangle at this frame's diameter.
    const float r = size * 0.5f;
    const kiv_vec2 centre = kiv_radar_centre(last.x, last.y, last.w, size);
    const kiv_vec2 p = call.pointer;
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    int32_t hovered = -1;
    if (call.in.hovered && n >= 3 && dx * dx + dy * dy < (r + kRadarHoverReach) * (r + kRadarHoverReach)) {
        float a = atan2f(dy, dx) + 0.5f * kiv_pi;
        if (a < 0.0f) a += 2.0f * kiv_pi;
        hovered = (int32_t)(lroundf(a / (2.0f * kiv_pi) * (float)n) % n);
        st->shown = hovered;
    }
    st->hovered = hovered;
    kiv_kit_hover_fade(ctx, &st->fade, hovered >= 0, kiv_chart_fade_period, kiv_chart_fade_period);

    kiv_radar_chart_data* d = kiv_frame_record<kiv_radar_chart_data>(ctx);
    d->series = radar_copy_series(ctx, series, m);
    d->series_count = m;
    d->axis_labels = radar_copy_labels(ctx, axis_labels, n);
    d->axis_count = n;
    d->max = max;
    d->step = step;
    d->options = o;
    d->size = size;
    d->grow = st->grow.position;
    d->card.opacity = st->fade;

    // The emphasised axis, and the series nearest the pointer on it.
    int32_t shown = -1, focus = m - 1;
    if (!(st->fade <= kiv_chart_shown_fade)) {
        if (st->shown < 0 || st->shown >= n) {
            focus = kiv_clampi(st->focus, 0, m - 1);
        } else {
            shown = st->shown;
            const kiv_vec2 u = kiv_radar_axis(shown, n);
            float nearest = INFINITY;
            for (int32_t s = 0; s < m; s++) {
                if (d->series[s].count <= shown) continue;
                const float reach = r * kiv_radar_reach(d->series[s].values[shown], max);
                const float vx = centre.x + u.x * reach - p.x, vy = centre.y + u.y * reach - p.y;
                if (vx * vx + vy * vy < nearest) {
                    nearest = vx * vx + vy * vy;
                    focus = s;
                }
            }
            st->focus = focus;
        }
    }
    if (m == 0) focus = st->focus = -1;
    d->shown_axis = shown;
    d->focus_series = focus;

    const float legend = m > 1 && !o.no_legend ? kRadarLegendRoom : 0.0f;
    kiv_item* it =
        kiv_chart_item_push(ctx, call.id, size + kRadarExtraHeight + legend, hovered >= 0, kiv_radar_chart_draw, d);
    kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, full + kRadarSideRoom);
    it->align_self = KIV_ALIGN_START;
    it->min_width = fminf(2.0f * allowance + smallest, full + kRadarSideRoom);
    it->flags |= KIV_ITEM_SHRINK_TO_MIN;
    return call.in.clicked && hovered >= 0 ? hovered : -1;
}

} // extern "C"
