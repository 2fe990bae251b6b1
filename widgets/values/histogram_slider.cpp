// The histogram slider: a distribution of the caller's bins drawn above a bare range
// slider, the bars inside the selected range coloured and the rest grey, under a header
// of the label and the range as text.
#include "widgets/values/internal.h"

#include <math.h>

namespace {

// Stacks a header, a box of bars and a headerless kiv_range in one column. The bars are painted
// later by kiv_histogram_slider_draw, which reads a frame record holding a copy of the samples,
// their peak and the eased range. The header and the record take low and high before kiv_range
// runs, so a change made there reaches them on the next call.
constexpr float kHistogramDefaultHeight = 56.0f;
constexpr char kHistogramDefaultFormat[] = "%.0f";
constexpr float kHistogramFade = 0.1f;        // s: the bars recolour over this smoothing
constexpr float kHistogramSideInset = 9.0f;   // logical pixels each side, under the thumbs' centres
constexpr float kHistogramBarGap = 2.0f;
constexpr float kHistogramStub = 1.5f;        // the least bar height
constexpr float kHistogramBarRadius = 2.0f;
constexpr float kHistogramTrackTuck = -6.0f;  // the range's track moved up under the bars

// The caller's format when the checked formatter takes it and it shows the number,
// else the plain one.
const char* histogram_text(kiv_ctx* ctx, const char* format, float v) {
    const bool usable = format && kiv_kit_format_shows_number(format);
    return kiv_kit_format_number(ctx, usable ? format : kHistogramDefaultFormat, v);
}

void histogram_header(kiv_ctx* ctx, const char* label, const char* format, float low, float high) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float size = kiv_text_scaled(ctx, m.text_body);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER});
    // A label may have nothing to display and still seed the id; the header then holds just the
    // range text.
    const int32_t shown = kiv_label_display_len(label);
    if (shown > 0)
        kiv_kit_text(ctx, label,
                     {.font = KIV_FONT_MEDIUM, .size = size, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                      .line_height = 1.35f},
                     shown);
    // The flexible spacer takes the free width and pushes the range text to the far side.
    kiv_item_spacer_flex(ctx);
    const char* range =
        kiv_arena_printf(ctx, "%s \xE2\x80\x93 %s", histogram_text(ctx, format, low), histogram_text(ctx, format, high));
    kiv_kit_text(ctx, range,
                 {.size = size,
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.35f,
                  .flags = KIV_ITEM_TABULAR});
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

int kiv_histogram_slider(kiv_ctx* ctx, const char* label, const float* samples, int32_t count, float* low,
                         float* high, float min, float max, const kiv_histogram_slider_options* options) {
    if (!ctx) return 0;
    const kiv_histogram_slider_options o = kiv_kit_options(options);
    // Without samples the header and the range still work; the draw just paints no bars.
    if (!samples || count < 0) count = 0;
    const float top = max > min ? max : min + 1.0f;
    const uint32_t id = kiv_id_hash(ctx, label);
    const float lo_value = low ? *low : min, hi_value = high ? *high : min;

    kiv_kit_box_open(ctx, id ^ kiv_salt_histogram_slider_column, {.gap = 8.0f, .width = kiv_grow});
    histogram_header(ctx, label, o.format, lo_value, hi_value);

    // Starting from 0 means negative and NaN samples never raise the peak. If no sample is above 0
    // the draw returns before dividing by it.
    float peak = 0.0f;
    for (int32_t i = 0; i < count; i++)
        if (samples[i] > peak) peak = samples[i];

    auto* st = kiv_kit_state_of<kiv_histogram_slider_state>(ctx, id ^ kiv_salt_histogram_slider_state);
    // Past 2^24 adding 1 changes nothing: the fractions still never divide by zero.
    const float span = top - min > 0.0f ? top - min : 1.0f;
    const float lo = (lo_value - min) / span, hi = (hi_value - min) / span;
    // Two zeros are taken as a fresh state, which starts at the current range so the bars don't
    // recolour from 0 on the first call.
    if (st->shown_low == 0.0f && st->shown_high == 0.0f) {
        st->shown_low = lo;
        st->shown_high = hi;
    }
    kiv_anim_smooth(ctx, &st->shown_low, lo, kHistogramFade);
    kiv_anim_smooth(ctx, &st->shown_high, hi, kHistogramFade);

    auto* d = kiv_frame_record<kiv_histogram_slider_draw_data>(ctx);
    if (count > 0) {
        // The draw runs after this call, so it gets its own copy and the caller may reuse the
        // samples at once.
        auto* copy = (float*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(float));
        memcpy(copy, samples, (size_t)count * sizeof(float));
        d->samples = copy;
    }
    d->count = count;
    d->shown_low = st->shown_low;
    d->shown_high = st->shown_high;
    d->peak = peak;
    d->in_range = kiv_kit_accent_or_foreground(ctx);
    d->out_of_range = kiv_palette_get(ctx, KIV_PAL_TRACK);
    const float height = o.height > 0.0f ? o.height : kHistogramDefaultHeight;
    const int32_t bars = kiv_kit_box(ctx, 0, {.align_self = KIV_ALIGN_STRETCH, .width = kiv_grow, .height = kiv_fixed(height)});
    kiv_item_attach_draw(ctx, bars, kiv_histogram_slider_draw, d, false);

    // Applies to the next range, so it must come right before kiv_range; the label and values
    // already stand in the header above.
    kiv_range_header_hide_next(ctx);
    const int changed = kiv_range(ctx, label, low, high, min, top);
    // Finds the track as the last item added, so nothing may add an item between kiv_range and
    // this line.
    if (kiv_item* track = kiv_item_at(ctx, kiv_kit_item_count(ctx) - 1)) track->offset_y = kHistogramTrackTuck;
    kiv_item_parent_pop(ctx);
    return changed;
}

void kiv_histogram_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_histogram_slider_draw_data*)data;
    if (!d || d->count <= 0 || !(d->peak > 0.0f) || !d->samples) return;
    // Bars share the width left between the insets: 218 px with 10 bins gives slots of 20 and bars
    // of 18. Each starts 1 px into its slot, which leaves 2 px between neighbours.
    const float slot = (item->w - 2.0f * kHistogramSideInset) / (float)d->count;
    // Slots narrower than 3 px give up the gap first, so many bins still show bars 1 px wide.
    const float bar = fmaxf(1.0f, slot - kHistogramBarGap);
    const kiv_color in_range = kiv_color_resolve(ctx, d->in_range);
    const kiv_color out_of_range = kiv_color_resolve(ctx, d->out_of_range);
    const float radii[4] = {kHistogramBarRadius, kHistogramBarRadius, kHistogramBarRadius, kHistogramBarRadius};
    const float bottom = item->y + item->h;
    for (int32_t i = 0; i < d->count; i++) {
        // A bar is judged by its centre. Four bins have centres 0.125, 0.375, 0.625 and 0.875, so
        // a range of 0.25 to 0.75 colours the middle two.
        const float o = ((float)i + 0.5f) / (float)d->count;
        const kiv_color color = d->shown_low <= o && o <= d->shown_high ? in_range : out_of_range;
        if ((color >> 24) == 0) continue;
        // In a 56 px box the peak stands 54 px high and half the peak 27. Zero and negative
        // samples keep the 1.5 px stub, so an empty bin still marks its place.
        const float t = fmaxf(kHistogramStub, d->samples[i] / d->peak * (item->h - 2.0f));
        kiv_draw_rect(ctx, kiv_rect{item->x + kHistogramSideInset + (float)i * slot + 1.0f, bottom - t, bar, t}, radii,
                      color);
    }
}

} // extern "C"
