// Time histogram: counts in equal time buckets, one stacked bar per series a bucket,
// over a value axis and ticks on round local times. Dragging across the plot selects
// whole buckets into the caller's brush, a click clears it, and a hovered bucket shows
// its time range and values in a tooltip. The drawing is time_histogram_draw.cpp.
#include "internal.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>

namespace {

constexpr double kHistDefaultBucket = 60.0; // seconds
constexpr float kHistDefaultHeight = 140.0f;
constexpr float kHistTickPixels = 28.0f;    // plot height a value tick
constexpr float kHistUnknownHeight = 100.0f; // the plot height ticks are counted for before the first layout
constexpr float kHistUnknownWidth = 500.0f;  // and the width time steps are chosen for
constexpr float kHistPressSlack = 2.0f;      // a press this far left of the plot still starts a brush
constexpr float kHistDragSlop = 3.0f;        // pixels a press moves before it drags
// Time-axis steps, seconds: the first that leaves 78 px between ticks; the first four
// show seconds. Past them whole days, then four weeks.
constexpr float kHistTickSpacing = 78.0f;
constexpr double kHistTimeSteps[] = {1, 5, 15, 30, 60, 300, 900, 1800, 3600, 10800, 21600, 43200};
constexpr int32_t kHistSecondSteps = 4;
constexpr double kHistDaySteps[] = {86400, 172800, 604800};
constexpr double kHistFourWeeks = 2419200.0;
constexpr double kHistDay = 86400.0;
constexpr int32_t kHistTipBytes = 512;
constexpr int32_t kHistTipLinesUpTo = 447; // series lines are added while the text is at most this long
constexpr float kHistColumnGap = 8.0f;
constexpr float kHistLegendIndent = 40.0f, kHistLegendGap = 16.0f, kHistEntryGap = 6.0f;
constexpr float kHistSwatch = 8.0f, kHistSwatchRadius = 2.0f;
constexpr double kHistThousands = 10000.0; // totals from here read as "12.3k"
constexpr double kHistMostTicks = 256.0;
constexpr double kHistPowers = 1e12;       // and from here as a power of ten ("1e30")

// A value as the sums and bars count it: only a positive finite one counts (an
// infinite one would make the value axis's step infinite).
constexpr float kHistLargest = 3.402823466e38f;
float counted_value(float v) { return v > 0.0f && v <= kHistLargest ? v : 0.0f; }

// The nice step for a raw step: 1, 2, 5 or 10 times a power of ten, not below it.
double nice_step(double raw) {
    const double p = pow(10.0, floor(log10(raw)));
    const double r = raw / p;
    return r <= 1.0 ? p : (r <= 2.0 ? 2.0 * p : (r <= 5.0 ? 5.0 * p : 10.0 * p));
}

// The value axis over the largest stacked sum, a tick per 28 px of plot height.
void value_axis(kiv_time_histogram_data* d, double largest, bool known, float plot_h) {
    const double m = d->bucket_count > 0 && largest > 1.0 ? largest : 1.0;
    // However tall a document makes the plot, at most 256 ticks: a line per 28 px of
    // 1e9 px would be 36 million lines and labels a frame.
    const double ticks = fmin((known ? plot_h : kHistUnknownHeight) / kHistTickPixels, kHistMostTicks);
    const double s = nice_step(ticks >= 1.0 ? m / ticks : m);
    d->value_step = s;
    d->value_max = fmax(s, ceil(m / s) * s);
}

// The time-axis step for the span and plot width, with its date and seconds flags.
void time_axis(kiv_time_histogram_data* d, double span, float width) {
    d->show_seconds = 0;
    d->show_date = 1;
    d->time_step = kHistFourWeeks;
    if (!(span > 0.0)) return;
    int32_t i = 0;
    for (double step : kHistTimeSteps) {
        if (step / span * (double)width >= kHistTickSpacing) {
            d->time_step = step;
            d->show_seconds = i < kHistSecondSteps ? 1 : 0;
            d->show_date = span > kHistDay ? 1 : 0;
            return;
        }
        i++;
    }
    for (double step : kHistDaySteps)
        if (step / span * (double)width >= kHistTickSpacing) {
            d->time_step = step;
            return;
        }
}

kiv_color series_color(kiv_ctx* ctx, int32_t tone, int32_t index) {
    return tone == 0 ? kiv_palette_get(ctx, KIV_PAL_SERIES_1 + index % 6) : kiv_theme_tone_color(ctx, tone);
}

// The largest of the values (all 0 or more), in four running maxima so the compares
// overlap instead of waiting on each other.
float lane_max(const float* v, int32_t n) {
    float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int32_t j = 0; j < 4; j++) lanes[j] = v[i + j] > lanes[j] ? v[i + j] : lanes[j];
    for (; i < n; i++) lanes[0] = v[i] > lanes[0] ? v[i] : lanes[0];
    return fmaxf(fmaxf(lanes[0], lanes[1]), fmaxf(lanes[2], lanes[3]));
}

// One series into the record: its copy holding the values as they count, its values
// added to the stacks' sums (which stop at the largest float rather than become
// infinite), and its own sum, the return value. Simple passes, each of which the
// compiler turns into vector code; the sum runs in four lanes so its adds overlap.
double copy_values(const float* from, float* copy, float* stacks, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        const float c = counted_value(from[i]);
        const float t = stacks[i] + c;
        copy[i] = c;
        stacks[i] = t < kHistLargest ? t : kHistLargest;
    }
    double lanes[4] = {0.0, 0.0, 0.0, 0.0};
    int32_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (int32_t j = 0; j < 4; j++) lanes[j] += (double)copy[i + j];
    for (; i < n; i++) lanes[0] += (double)copy[i];
    return (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
}

// The record's series: copies holding the values as they count (positive and finite,
// else 0), the colours, the stacks' sums into d->totals (zeroed, a value per bucket),
// and each series' own sum into `totals`.
void copy_series(kiv_ctx* ctx, kiv_time_histogram_data* d, const kiv_time_histogram_series* series, double* totals) {
    const int32_t s = d->series_count, n = d->bucket_count;
    d->values = (float**)kiv_arena_alloc(ctx, (uint64_t)(s > 0 ? s : 1) * sizeof(float*));
    d->colors = (kiv_color*)kiv_arena_alloc(ctx, (uint64_t)(s > 0 ? s : 1) * sizeof(kiv_color));
    d->values[0] = nullptr;
    d->colors[0] = 0;
    for (int32_t k = 0; k < s; k++) {
        d->colors[k] = series_color(ctx, series[k].tone, k);
        d->values[k] = nullptr;
        totals[k] = 0.0;
        if (!series[k].values || n == 0) continue;
        d->values[k] = (float*)kiv_arena_alloc_unfilled(ctx, (uint64_t)n * sizeof(float));
        totals[k] = copy_values(series[k].values, d->values[k], d->totals, n);
    }
}

// The brush over the whole buckets between the press and the pointer's time.
void brush_range(const kiv_time_histogram_data* d, double press, double t, double* brush_start, double* brush_end) {
    const double a = fmin(press, t), b = fmax(press, t);
    const double end = d->start + (double)d->bucket_count * d->bucket;
    *brush_start = fmax(d->start, floor((a - d->start) / d->bucket) * d->bucket + d->start);
    *brush_end = fmin(end, ceil((b - d->start) / d->bucket) * d->bucket + d->start);
}

// The brush's press, drag and click for this frame.
void brush_step(kiv_ctx* ctx, kiv_time_histogram_brush* b, const kiv_interaction& in, const kiv_time_histogram_data* d,
                bool active, float left, float width, double* brush_start, double* brush_end, uint32_t id) {
    if (kiv_is_disabled(ctx) || !active) {
        b->mode = 0;
        return;
    }
    const float px = kiv_input_pointer(ctx).x;
    const double span = (double)d->bucket_count * d->bucket;
    const double t = d->start + (double)kiv_clamp01((px - left) / width) * span;
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    if (in.hovered && kiv_input_button_pressed(ctx, 0) && px >= left - kHistPressSlack) {
        b->mode = 1;
        b->press_x = px;
        b->press_time = t;
    }
    if (b->mode == 1) {
        if (!down) {
            // A press that never dragged is a click: it clears the brush.
            *brush_start = 0.0;
            *brush_end = 0.0;
            b->mode = 0;
        } else if (fabsf(px - b->press_x) > kHistDragSlop) {
            b->mode = 2;
        }
    }
    if (b->mode == 2) {
        brush_range(d, b->press_time, t, brush_start, brush_end);
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_WE);
        if (!down) b->mode = 0;
    }
}

// Appends as much of the text as the buffer has room for, cut between characters.
void append_bounded(char* buffer, int32_t* used, const char* text) {
    const int32_t room = kHistTipBytes - 1 - *used;
    if (room <= 0 || !text) return;
    const int32_t n = kiv_utf8_clamp(text, kiv_kit_text_length(text), room);
    memcpy(buffer + *used, text, (size_t)n);
    *used += n;
    buffer[*used] = 0;
}

// The hovered bucket's tooltip on an overlay over the bucket.
void bucket_tooltip(kiv_ctx* ctx, uint32_t id, int32_t chart, const kiv_time_histogram_data* d,
                    const kiv_time_histogram_series* series, int32_t k, float width, float height) {
    const uint32_t tip = id ^ ((uint32_t)k * kiv_salt_time_histogram_bucket_step) ^ kiv_salt_time_histogram_bucket;
    const float bucket_w = width / (float)d->bucket_count;
    kiv_item_parent_push(ctx, chart);
    kiv_item_push_overlay(ctx, tip, kiv_time_histogram_plot_left + (float)k * bucket_w, kiv_time_histogram_plot_top,
                          fmaxf(1.0f, bucket_w), height);
    kiv_item_parent_pop(ctx);
    kiv_tooltip_id(ctx, tip, kiv_time_histogram_tip_text(ctx, d, series, k));
}

const char* total_text(kiv_ctx* ctx, double total) {
    if (total >= kHistPowers) return kiv_chart_format_value(ctx, nullptr, kiv_float_of(total));
    if (total >= kHistThousands) return kiv_kit_format_number(ctx, "%.1fk", total / 1000.0);
    return kiv_kit_format_number(ctx, "%.0f", total);
}

void push_legend(kiv_ctx* ctx, const kiv_time_histogram_data* d, const kiv_time_histogram_series* series,
                 const double* totals) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = kHistLegendGap,
                      .pad = {.left = kHistLegendIndent},
                      .flags = KIV_ITEM_WRAP});
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    for (int32_t k = 0; k < d->series_count; k++) {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kHistEntryGap});
        kiv_kit_box(ctx, 0,
                    {.width = kiv_fixed(kHistSwatch),
                     .height = kiv_fixed(kHistSwatch),
                     .fill = d->colors[k],
                     .radius = kHistSwatchRadius});
        kiv_kit_text(ctx, series[k].name ? series[k].name : "", {.size = size, .color = secondary});
        kiv_kit_text(ctx, total_text(ctx, totals[k]), {.size = size, .color = muted, .flags = KIV_ITEM_TABULAR});
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
}

// Whole seconds of a time, kept where the day number fits 32 bits (a time beyond that,
// or not a number, has no date to show).
int64_t whole_seconds(double t) {
    constexpr double kLimit = 2147483647.0 * kHistDay;
    const double s = floor(t);
    if (!(s == s)) return 0;
    return (int64_t)(s < -kLimit ? -kLimit : (s > kLimit ? kLimit : s));
}

} // namespace

const char* kiv_time_histogram_tip_text(kiv_ctx* ctx, const kiv_time_histogram_data* d,
                                        const kiv_time_histogram_series* series, int32_t k) {
    char text[kHistTipBytes];
    int32_t used = 0;
    text[0] = 0;
    const double from = d->start + (double)k * d->bucket;
    append_bounded(text, &used, kiv_time_axis_label(ctx, d, from));
    append_bounded(text, &used, " \xE2\x80\x93 ");
    append_bounded(text, &used, kiv_time_axis_label(ctx, d, from + d->bucket));
    for (int32_t s = 0; s < d->series_count && used <= kHistTipLinesUpTo; s++) {
        append_bounded(text, &used, "\n");
        append_bounded(text, &used, series[s].name ? series[s].name : "");
        // As the bars count it: a value that is not finite is 0.
        const float v = series[s].values && isfinite(series[s].values[k]) ? series[s].values[k] : 0.0f;
        append_bounded(text, &used, "  ");
        append_bounded(text, &used, kiv_chart_format_value(ctx, "%.0f", v));
    }
    return kiv_arena_strdup(ctx, text);
}

extern "C" {

char* kiv_time_axis_label(kiv_ctx* ctx, const kiv_time_histogram_data* data, double t) {
    if (!ctx) return nullptr;
    const int64_t s = whole_seconds(t) + (data ? (int64_t)data->utc_offset * 60 : 0);
    const int64_t day_seconds = (int64_t)kHistDay;
    int64_t day = s / day_seconds, second = s % day_seconds;
    if (second < 0) {
        second += day_seconds;
        day -= 1;
    }
    if (data && data->show_date && second == 0 && day >= INT32_MIN && day <= INT32_MAX) {
        const kiv_date date = kiv_date_from_days((int32_t)day);
        return kiv_arena_printf(ctx, "%s %d", kiv_date_month_short_name(ctx, date.month - 1), (int)date.day);
    }
    const int hours = (int)(second / 3600), minutes = (int)(second / 60 % 60), seconds = (int)(second % 60);
    if (data && data->show_seconds) return kiv_arena_printf(ctx, "%02d:%02d:%02d", hours, minutes, seconds);
    return kiv_arena_printf(ctx, "%02d:%02d", hours, minutes);
}

kiv_time_histogram_result kiv_time_histogram(kiv_ctx* ctx, const char* label, double start, double bucket,
                                             int32_t bucket_count, const kiv_time_histogram_series* series,
                                             int32_t series_count, double* brush_start, double* brush_end,
                                             const kiv_time_histogram_options* options) {
    kiv_time_histogram_result result = {0, -1};
    if (!ctx) return result;
    const kiv_time_histogram_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_time_histogram_brush* b = kiv_kit_state_of<kiv_time_histogram_brush>(ctx, id ^ kiv_salt_time_histogram_brush);
    double own[2] = {0.0, 0.0};
    if (!brush_start || !brush_end) {
        brush_start = &own[0];
        brush_end = &own[1];
    }
    const double entry_start = *brush_start, entry_end = *brush_end;

    kiv_time_histogram_data* d = kiv_frame_record<kiv_time_histogram_data>(ctx);
    memset(d, 0, sizeof *d);
    d->start = start;
    // A length that is not a positive number would leave no buckets to step through.
    d->bucket = bucket > 0.0 && isfinite(bucket) ? bucket : kHistDefaultBucket;
    d->bucket_count = bucket_count > 0 ? bucket_count : 0;
    d->series_count = series && series_count > 0 ? series_count : 0;
    const int32_t n = d->bucket_count;
    const double end = start + (double)n * d->bucket;

    const bool known = kiv_state_rect_valid(ctx, id);
    const kiv_rect last = known ? kiv_state_rect(ctx, id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    const float left = last.x + kiv_time_histogram_plot_left;
    const float width = fmaxf(1.0f, last.w - kiv_time_histogram_plot_left - kiv_time_histogram_plot_right);
    const float height = fmaxf(1.0f, last.h - kiv_time_histogram_plot_top - kiv_time_histogram_plot_bottom);
    const bool active = known && n >= 1;

    kiv_interaction in;
    kiv_input_interact_nofocus_release(&in, ctx, id);
    brush_step(ctx, b, in, d, active, left, width, brush_start, brush_end, id);
    // A NaN at entry or now counts as a change.
    result.changed = !(*brush_start == entry_start) || !(*brush_end == entry_end) ? 1 : 0;
    d->brush_start = *brush_start;
    d->brush_end = *brush_end;

    d->totals = (float*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(float)); // zeroed
    double* series_totals = (double*)kiv_arena_alloc(ctx, (uint64_t)(d->series_count > 0 ? d->series_count : 1) * sizeof(double));
    copy_series(ctx, d, series, series_totals);
    value_axis(d, (double)lane_max(d->totals, n), known, height);
    time_axis(d, end - start, known ? width : kHistUnknownWidth);
    d->utc_offset = o.utc ? 0 : kiv_date_utc_offset(whole_seconds(start));

    d->hovered = -1;
    const float px = kiv_input_pointer(ctx).x;
    if (active && in.hovered && b->mode != 2 && px >= left && px <= left + width)
        d->hovered = (int32_t)fmin((double)(px - left) / (double)width * (double)n, (double)(n - 1));
    result.hovered = d->hovered;

    kiv_kit_box_open(ctx, 0, {.gap = kHistColumnGap, .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow});
    kiv_item* it = kiv_chart_item_push(ctx, id, o.height > 0.0f ? o.height : kHistDefaultHeight, false,
                                       kiv_time_histogram_draw, d);
    it->width = kiv_grow;
    it->align_self = KIV_ALIGN_STRETCH;
    it->text_direction = KIV_DIRECTION_LTR; // the chart is never mirrored
    const int32_t chart = kiv_kit_last_index(ctx);
    if (d->hovered >= 0 && kiv_kit_active(ctx) == 0)
        bucket_tooltip(ctx, id, chart, d, series, d->hovered, width, height);
    if (d->series_count > 1) push_legend(ctx, d, series, series_totals);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, chart);
    return result;
}

void kiv_time_histogram_doc(kiv_ctx* ctx, const char* label, double* brush_start, double* brush_end,
                            const kiv_time_histogram_options* options) {
    kiv_time_histogram(ctx, label, 0.0, kHistDefaultBucket, 0, nullptr, 0, brush_start, brush_end, options);
}

} // extern "C"
