// Progress bars and meters. A bar springs toward its fraction and draws plain or as an
// ordered-dither pattern; an indeterminate bar sweeps a segment (or a dithered glow)
// across its track. A meter is a header over a bar whose tone warns near the maximum.
#include "internal.h"
#include "widgets/kit.h"

#include <limits.h>
#include <math.h>

namespace {

constexpr const char* kDefaultLabel = "progress";
constexpr float kSpringPeriod = 0.4f; // seconds
constexpr float kHeaderGap = 8.0f;
constexpr float kHeaderLineHeight = 1.3f;
constexpr float kHeightPlain = 6.0f, kHeightDither = 8.0f;
constexpr double kPhaseSteps = 10.0; // dither phase steps a second
constexpr int32_t kPhaseCount = 8;   // the phase walks through 0..7 cells

// Indeterminate sweeps: the plain segment's pace (sweeps a second) and share of the
// width; the dithered glow's pace (widths a second), its half width (px, and share of
// the width), its reach in half widths and its segment count.
constexpr double kSweepRate = 0.75;
constexpr float kSegmentShare = 0.35f;
constexpr double kGlowRate = 0.42;
constexpr float kGlowHalfMax = 110.0f, kGlowHalfShare = 0.22f;
constexpr float kGlowReach = 1.8f;
constexpr int32_t kGlowSegments = 24;
constexpr float kFillGlow = 60.0f; // px of glow past a dithered fill's end

// Meter tones: above these fractions the bar warns, then alarms.
constexpr float kMeterWarning = 0.75f, kMeterDanger = 0.9f;

// The percentage of the fraction as passed, rounded half away from zero, without a
// float-to-int conversion that is undefined: not a number shows 0, values past the
// int range stop at its ends.
int32_t percent_of(float fraction) {
    const float v = fraction * 100.0f;
    if (v != v) return 0;
    const float r = v < 0.0f ? -floorf(0.5f - v) : floorf(v + 0.5f);
    if (r >= 2147483647.0f) return INT32_MAX;
    if (r <= -2147483648.0f) return INT32_MIN;
    return (int32_t)r;
}


// A header text of the bar's row: body size, the slot's colour, line height 1.3.
int32_t header_text(kiv_ctx* ctx, const char* text, int32_t length, int32_t color_slot) {
    const int32_t index = kiv_item_text_wrap(ctx, text, length, KIV_FONT_REGULAR,
                                             kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                                             kiv_palette_get(ctx, color_slot), 0);
    kiv_item_at(ctx, index)->line_height = kHeaderLineHeight;
    return index;
}

kiv_color fill_color(const kiv_ctx* ctx, const kiv_progress_options& o) {
    if (o.tone != KIV_TONE_NEUTRAL) return kiv_theme_tone_color(ctx, o.tone);
    if (!o.dither) return kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    return kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_FOREGROUND);
}

// The determinate dither's phase this frame, and the wake-up for its next step: it
// steps only while the bar is part-way and animations run.
float dither_phase(kiv_ctx* ctx, float shown) {
    if (!kiv_kit_animations_on(ctx) || !(shown > 0.0f && shown < 1.0f)) return 0.0f;
    const double t = kiv_ctx_time(ctx);
    const double step = floor(kPhaseSteps * t);
    kiv_ctx_request_wake(ctx, (float)fmax(0.0, (step + 1.0) / kPhaseSteps - t));
    return (float)fmod(step, (double)kPhaseCount);
}

float fraction_of(double t) { return (float)(t - floor(t)); }

void draw_plain(kiv_ctx* ctx, const kiv_progress_draw_data& d, const kiv_rect& r, const float* radii, bool rtl) {
    if (d.indeterminate) {
        const float u = fraction_of(kSweepRate * d.time);
        const float s = kSegmentShare * r.w;
        float left = u * u * (3.0f - 2.0f * u) * (r.w + s) + (r.x - s);
        if (rtl) left = 2.0f * r.x + r.w - left - s;
        kiv_draw_push_clip(ctx, r);
        kiv_draw_rect(ctx, kiv_rect{left, r.y, s, r.h}, radii, d.fill);
        kiv_draw_pop_clip(ctx);
        kiv_ctx_request_frame(ctx);
        return;
    }
    if (!(d.shown > 0.0f)) return;
    // Never narrower than a circle, never wider than the track.
    const float w = fminf(r.w, fmaxf(r.h, r.w * fminf(d.shown, 1.0f)));
    kiv_draw_rect(ctx, kiv_rect{rtl ? r.x + r.w - w : r.x, r.y, w, r.h}, radii, d.fill);
}

void draw_dithered(kiv_ctx* ctx, const kiv_progress_draw_data& d, const kiv_rect& r, const float* radii, bool rtl) {
    // The bar's fill colour, default cells from its top-left, clipped to its rounded rectangle.
    kiv_dither_style style = kiv_dither_clipped(d.fill, 0.0f, kiv_vec2{r.x, r.y}, r, radii);
    const bool animated = kiv_kit_animations_on(ctx);
    if (d.indeterminate) {
        float c = animated ? r.x + (float)(fmod(kGlowRate * d.time, 1.5) - 0.25) * r.w : r.x + 0.5f * r.w;
        if (rtl) c = 2.0f * r.x + r.w - c;
        const float u = fminf(kGlowHalfMax, kGlowHalfShare * r.w);
        const float from = c - kGlowReach * u, step = 2.0f * kGlowReach * u / (float)kGlowSegments;
        auto level = [&](float x) { return fminf(1.0f, 1.08f * expf(-1.6f * ((x - c) / u) * ((x - c) / u))); };
        for (int32_t k = 0; k < kGlowSegments; k++) {
            const float x0 = from + step * (float)k, x1 = x0 + step;
            if (x1 <= r.x || x0 >= r.x + r.w) continue;
            kiv_draw_dither_ramp(ctx, &style, kiv_rect{x0, r.y, step, r.h}, level(x0), level(x1), 0);
        }
        if (animated) kiv_ctx_request_frame(ctx);
        return;
    }
    if (!(d.shown > 0.0f)) return;
    const float p = fminf(d.shown, 1.0f);
    const float fill = roundf(0.5f * r.w * p) * 2.0f; // whole pairs of pixels
    const float glow = fminf(1.0f, 20.0f * p);
    style.phase_x = rtl ? d.dither_phase : -d.dither_phase;
    if (rtl) {
        kiv_draw_dither_ramp(ctx, &style, kiv_rect{r.x + r.w - fill, r.y, fill, r.h}, 1.0f, 1.0f, 0);
        kiv_draw_dither_ramp(ctx, &style, kiv_rect{r.x + r.w - fill - kFillGlow, r.y, kFillGlow, r.h}, 0.0f, glow, 0);
    } else {
        kiv_draw_dither_ramp(ctx, &style, kiv_rect{r.x, r.y, fill, r.h}, 1.0f, 1.0f, 0);
        kiv_draw_dither_ramp(ctx, &style, kiv_rect{r.x + fill, r.y, kFillGlow, r.h}, glow, 0.0f, 0);
    }
}

} // namespace

kiv_dither_style kiv_dither_clipped(kiv_color color, float cell, kiv_vec2 origin, kiv_rect clip, const float* radii) {
    kiv_dither_style s;
    memset(&s, 0, sizeof s);
    s.color = color;
    s.cell = cell;
    s.origin_x = origin.x;
    s.origin_y = origin.y;
    s.clip_x = clip.x;
    s.clip_y = clip.y;
    s.clip_w = clip.w;
    s.clip_h = clip.h;
    for (int i = 0; i < 4; i++) s.clip_radii[i] = radii[i];
    return s;
}

extern "C" {

void kiv_progress(kiv_ctx* ctx, float fraction, const kiv_progress_options* options) {
    kiv_progress_options o = kiv_kit_options(options);

    // The state's id is positional: two bars of one label keep their own springs while
    // the elements before each stay the same.
    const uint32_t named = kiv_id_hash(ctx, o.label ? o.label : kDefaultLabel);
    const uint32_t id = kiv_sub_id(named, kiv_kit_item_count(ctx));
    const float target = kiv_clamp01(fraction);
    const float shown = kiv_anim_spring_id(ctx, id, target, kSpringPeriod, 0.0f);

    const bool header = o.label || o.show_value;
    if (header) {
        kiv_kit_box_open(ctx, 0, {.gap = kHeaderGap, .width = o.width});
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW});
        if (o.label) header_text(ctx, o.label, kiv_label_display_len(o.label), KIV_PAL_FOREGROUND);
        kiv_item_spacer_flex(ctx);
        if (o.show_value && !o.indeterminate) {
            const char* value = kiv_arena_printf(ctx, "%d%%", (int)percent_of(fraction));
            kiv_item_at(ctx, header_text(ctx, value, -1, KIV_PAL_TEXT_SECONDARY))->flags |= KIV_ITEM_TABULAR;
        }
        kiv_item_parent_pop(ctx);
    }

    const float height = o.height > 0.0f ? o.height : (o.dither ? kHeightDither : kHeightPlain);
    const bool own_width = !header && o.width.mode != KIV_SIZE_FIT;
    const int32_t bar = kiv_kit_box(ctx, 0,
                                    {.align_self = own_width ? KIV_ALIGN_NATURAL : KIV_ALIGN_STRETCH,
                                     .width = own_width ? o.width : kiv_grow,
                                     .height = kiv_fixed(height)});

    kiv_progress_draw_data* d = kiv_frame_record<kiv_progress_draw_data>(ctx);
    d->shown = shown;
    d->indeterminate = o.indeterminate;
    d->dither = o.dither;
    d->track = kiv_palette_get(ctx, KIV_PAL_TRACK);
    d->fill = fill_color(ctx, o);
    d->time = kiv_ctx_time(ctx);
    d->dither_phase = o.dither && !o.indeterminate ? dither_phase(ctx, shown) : 0.0f;
    kiv_item_attach_draw(ctx, bar, kiv_progress_draw, d, false);

    if (header) kiv_item_parent_pop(ctx);
}

void kiv_meter(kiv_ctx* ctx, const char* label, float value, float max, const char* unit) {
    kiv_kit_box_open(ctx, 0, {.gap = kHeaderGap});
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 6.0f});
    header_text(ctx, label, kiv_label_display_len(label), KIV_PAL_FOREGROUND);
    kiv_item_spacer_flex(ctx);
    // The numbers are written by the toolkit, so the header reads the same under every locale.
    const char* text = kiv_arena_printf(ctx, "%s / %s %s", kiv_kit_format_number(ctx, "%g", value),
                                        kiv_kit_format_number(ctx, "%g", max), unit ? unit : "");
    kiv_item_at(ctx, header_text(ctx, text, -1, KIV_PAL_TEXT_SECONDARY))->flags |= KIV_ITEM_TABULAR;
    kiv_item_parent_pop(ctx);

    const float fraction = max > 0.0f ? value / max : 0.0f;
    kiv_progress_options o;
    memset(&o, 0, sizeof o);
    o.tone = fraction > kMeterDanger ? KIV_TONE_DANGER : (fraction > kMeterWarning ? KIV_TONE_WARNING : KIV_TONE_NEUTRAL);
    kiv_id_push(ctx, label);
    kiv_progress(ctx, fraction, &o);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
}

void kiv_progress_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_progress_draw_data& d = *(const kiv_progress_draw_data*)data;
    const kiv_rect r{item->x, item->y, item->w, item->h};
    if (!(r.w > 0.0f) || !(r.h > 0.0f)) return;
    const float radius = r.h * 0.5f;
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, r, radii, d.track);
    const bool rtl = item->right_to_left != 0;
    if (d.dither)
        draw_dithered(ctx, d, r, radii, rtl);
    else
        draw_plain(ctx, d, r, radii, rtl);
}

} // extern "C"
