// The XY chart's widget call: line and bar charts of number series over shared
// categories. It reads last frame's plot geometry for the hover index, steps the
// entrance, hover and crosshair animations, lays out the legend and the plot item, and
// hands arena copies of everything to the draw callback (xy_chart_draw.cpp).
#include "internal.h"

#include <math.h>

namespace {

constexpr float kChartGap = 12.0f;            // between legend and plot, logical pixels
constexpr float kChartLegendGap = 16.0f;      // between legend entries
constexpr float kChartLegendEntryGap = 6.0f;  // between swatch and name
constexpr float kChartSwatch = 8.0f;
constexpr float kChartSwatchRadius = 2.5f;
constexpr float kChartLineHeight = 1.3f;
constexpr float kChartDefaultHeight = 220.0f;
// Before the first draw wrote the plot geometry back, the plot is assumed to start
// 40 px into the item and to end 2 px before its right edge.
constexpr float kFallbackOffset = 40.0f;
constexpr float kFallbackInset = 42.0f;
constexpr float kEntrancePeriod = 0.9f; // seconds
constexpr float kFadeIn = 0.12f, kFadeOut = 0.2f;
constexpr float kCrosshairPeriod = 0.22f;
constexpr float kCrosshairJumpFade = 0.05f; // below it the crosshair jumps instead of gliding
constexpr float kChartShownFade = 0.01f;

int32_t longest_count(const kiv_chart_series* series, int32_t count) {
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++)
        if (series[i].values && series[i].count > n) n = series[i].count;
    return n;
}

kiv_chart_series* copy_series(kiv_ctx* ctx, const kiv_chart_series* series, int32_t count) {
    // A zeroed block stands for no series, so the record never holds a null array.
    kiv_chart_series* out =
        (kiv_chart_series*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(kiv_chart_series));
    for (int32_t i = 0; i < count; i++) {
        out[i] = series[i];
        out[i].name = kiv_arena_strdup(ctx, series[i].name);
        // A series without a values array has nothing to read, whatever its count says.
        const int32_t c = series[i].values ? series[i].count : 0;
        // An infinity is a gap, as NaN is: no axis reaches it.
        float* values = kiv_chart_values_copy(ctx, series[i].values, c);
        out[i].values = values;
        out[i].count = c;
    }
    return out;
}

const char** copy_labels(kiv_ctx* ctx, const char* const* labels, int32_t count) {
    if (!labels) return nullptr;
    const char** out = (const char**)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(char*));
    for (int32_t i = 0; i < count; i++) out[i] = labels[i] ? kiv_arena_strdup(ctx, labels[i]) : "";
    return out;
}

// The record's copy of the options, its labels and its annotations.
void fill_record(kiv_ctx* ctx, kiv_xy_chart_data* d, const kiv_chart_options& o, int32_t longest) {
    d->options = o;
    d->options.labels = nullptr;
    d->options.annotations = nullptr;
    d->options.format = kiv_arena_strdup(ctx, o.format);
    d->label_count = o.labels ? (o.label_count >= 1 ? o.label_count : longest) : 0;
    d->labels = copy_labels(ctx, o.labels, d->label_count);
    d->annotations = kiv_chart_annotations_copy(ctx, o.annotations, o.annotation_count);
    d->annotation_count = d->annotations ? o.annotation_count : 0;
}

void chart_push_legend(kiv_ctx* ctx, const kiv_chart_series* series, int32_t count) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = kChartLegendGap, .flags = KIV_ITEM_WRAP});
    const kiv_kit_text_look name = {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                    .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                    .line_height = kChartLineHeight};
    for (int32_t i = 0; i < count; i++) {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kChartLegendEntryGap});
        kiv_kit_box(ctx, 0,
                    {.width = kiv_fixed(kChartSwatch),
                     .height = kiv_fixed(kChartSwatch),
                     .fill = kiv_chart_series_color(ctx, series, i),
                     .radius = kChartSwatchRadius});
        kiv_kit_text(ctx, series[i].name ? series[i].name : "", name);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
}

// The outer column (made the parent) and the plot item; returns the plot's index.
int32_t push_items(kiv_ctx* ctx, uint32_t id, uint32_t plot_id, const kiv_chart_options& o,
                   const kiv_chart_series* legend, int32_t legend_count, bool hovered) {
    kiv_kit_box_open(ctx, id, {.gap = kChartGap, .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow});
    if (legend && !o.no_legend && legend_count >= 2) chart_push_legend(ctx, legend, legend_count);
    // The hovered plot draws after its siblings, so its readout lies on top.
    return kiv_kit_box(ctx, plot_id,
                       {.align_self = KIV_ALIGN_STRETCH,
                        .width = kiv_grow,
                        .height = kiv_fixed(o.height > 0.0f ? o.height : kChartDefaultHeight),
                        .flags = KIV_ITEM_HIT | (hovered ? (uint32_t)KIV_ITEM_ON_TOP : 0u)});
}

void finish(kiv_ctx* ctx, int32_t plot, uint32_t plot_id, kiv_xy_chart_data* d) {
    kiv_item_attach_draw(ctx, plot, kiv_xy_chart_draw, d, false);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, plot_id, plot);
}

} // namespace

extern "C" {

void kiv_xy_chart(kiv_ctx* ctx, const char* label, const kiv_chart_series* series, int32_t count,
                  const kiv_chart_options* options, uint8_t kind) {
    kiv_chart_options o = kiv_kit_options(options);
    if (!series || count < 0) count = 0;
    const bool bars = kind == 1;

    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_xy_chart_state* st = kiv_kit_state_of<kiv_xy_chart_state>(ctx, id);
    const uint32_t plot_id = id ^ kiv_salt_xy_chart_plot;
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, plot_id);
    const kiv_rect last = kiv_state_rect(ctx, plot_id);
    const int32_t n = longest_count(series, count);

    // Last frame's plot area, or the fallback before the first draw.
    const bool drawn = st->plot_width > 0.0f;
    const float px = last.x + (drawn ? st->plot_offset : kFallbackOffset);
    const float pw = drawn ? st->plot_width : last.w - kFallbackInset;

    kiv_anim_spring_unit(ctx, &st->entrance, kEntrancePeriod, 0.0f);
    // A plot narrower than the fallback inset has no area to point into yet.
    const bool hover = in.hovered && n > 0 && last.w > 0.0f && pw > 0.0f;
    if (hover) {
        const float t = (kiv_input_pointer(ctx).x - px) / pw;
        const float at = bars ? floorf((float)n * t) : floorf((float)(n - 1) * t + 0.5f);
        st->hovered = at < 0.0f ? 0 : at > (float)(n - 1) ? n - 1 : (int32_t)at;
    }
    kiv_kit_hover_fade(ctx, &st->fade, hover, kFadeIn, kFadeOut);

    const int32_t plot = push_items(ctx, id, plot_id, o, series, count, in.hovered);
    kiv_xy_chart_data* d = kiv_frame_record<kiv_xy_chart_data>(ctx);
    d->series = copy_series(ctx, series, count);
    d->series_count = count;
    fill_record(ctx, d, o, n);
    d->entrance = st->entrance.position;
    d->fade = st->fade;
    d->hovered = st->fade > kChartShownFade ? st->hovered : -1;
    d->kind = bars ? 1 : 0;
    d->state = st;

    if (!bars && last.w > 0.0f && n >= 1) {
        const float target = n > 1 ? px + (float)st->hovered * pw / (float)(n - 1) : px;
        if (!st->crosshair_set || st->fade < kCrosshairJumpFade) {
            st->crosshair.position = target;
            st->crosshair.velocity = 0.0f;
            st->crosshair_set = 1;
        }
        d->crosshair_x = kiv_anim_spring(ctx, &st->crosshair, target, kCrosshairPeriod, 0.0f);
    }
    finish(ctx, plot, plot_id, d);
}

void kiv_line_chart(kiv_ctx* ctx, const char* label, const kiv_chart_series* series, int32_t count,
                    const kiv_chart_options* options) {
    kiv_xy_chart(ctx, label, series, count, options, 0);
}

void kiv_bar_chart(kiv_ctx* ctx, const char* label, const kiv_chart_series* series, int32_t count,
                   const kiv_chart_options* options) {
    kiv_xy_chart(ctx, label, series, count, options, 1);
}

void kiv_xy_chart_doc(kiv_ctx* ctx, const char* label, const kiv_chart_series*, const kiv_chart_options* options,
                      uint8_t kind) {
    kiv_chart_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_xy_chart_state* st = kiv_kit_state_of<kiv_xy_chart_state>(ctx, id);
    const uint32_t plot_id = id ^ kiv_salt_xy_chart_plot;
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, plot_id);
    kiv_anim_spring_unit(ctx, &st->entrance, kEntrancePeriod, 0.0f);
    kiv_kit_hover_fade(ctx, &st->fade, false, kFadeIn, kFadeOut);

    const int32_t plot = push_items(ctx, id, plot_id, o, nullptr, 0, false);
    kiv_xy_chart_data* d = kiv_frame_record<kiv_xy_chart_data>(ctx);
    d->series = copy_series(ctx, nullptr, 0);
    fill_record(ctx, d, o, 0);
    d->entrance = st->entrance.position;
    d->fade = st->fade;
    d->hovered = st->fade > kChartShownFade ? st->hovered : -1;
    d->kind = kind == 1 ? 1 : 0;
    d->state = st;
    finish(ctx, plot, plot_id, d);
}

} // extern "C"
