// Shimmer and gradient text: one ordinary text item each (laid out, wrapped and
// measured like any other) whose glyph colours come from a hook the render walk calls
// per glyph, so the effect costs nothing in layout and follows the final rectangle.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kShimmerSpeed = 0.6f;     // sweeps a second when the caller gives none
constexpr float kShimmerBand = 3.2f;      // band width, times the text size
constexpr float kShimmerFalloff = 2.2f;   // exp(-k d^2) over the band's distance d
constexpr float kShimmerStillMix = 0.35f; // toward the foreground with animations off
constexpr float kGradientDrift = 0.12f;   // widths a second
constexpr float kGradientToMix = 0.6f;    // default end: the start this far toward the foreground

} // namespace

float kiv_effect_size(const kiv_ctx* ctx, float size) {
    return kiv_text_scaled(ctx, size > 0.0f && isfinite(size) ? size : kiv_kit_metrics(ctx).text_body);
}

int32_t kiv_effect_text(kiv_ctx* ctx, const char* text, int32_t font, float size, kiv_color color, bool nowrap,
                        kiv_size_spec width) {
    const int32_t index = kiv_item_text_wrap(ctx, text, -1, font, size, color, nowrap ? 0 : 1);
    if (width.mode != KIV_SIZE_FIT) kiv_item_set_width(kiv_item_at(ctx, index), width, 0.0f);
    return index;
}

extern "C" {

void kiv_shimmer_text(kiv_ctx* ctx, const char* text, const kiv_text_effect_options* options) {
    kiv_text_effect_options o = kiv_kit_options(options);
    const kiv_color base = kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    const float size = kiv_effect_size(ctx, o.size);
    const int32_t index = kiv_effect_text(ctx, text, o.font, size, base, o.nowrap != 0, o.width);
    kiv_item* it = kiv_item_at(ctx, index);
    if (!kiv_kit_animations_on(ctx)) {
        it->text_color = kiv_color_mix(base, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kShimmerStillMix);
        return;
    }
    // A rate that is not a positive finite number would make the period 0 or NaN.
    const bool own_speed = o.speed > 0.0f && isfinite(o.speed);
    const double period = 1.0 / (own_speed ? (double)o.speed : (double)kShimmerSpeed);
    kiv_shimmer_glyph_data* d = kiv_frame_record<kiv_shimmer_glyph_data>(ctx);
    d->item = index;
    d->phase = (float)(fmod(kiv_ctx_time(ctx), period) / period);
    d->highlight = kiv_theme_dark(ctx) ? 0xFFFFFFFFu : kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    d->band = kShimmerBand * size;
    it->glyph_color = kiv_shimmer_glyph;
    it->glyph_color_data = d;
    kiv_ctx_request_frame(ctx);
}

kiv_color kiv_shimmer_glyph(kiv_ctx* ctx, void* data, int32_t, float glyph_x, float, float*, kiv_color color) {
    const kiv_shimmer_glyph_data* d = (const kiv_shimmer_glyph_data*)data;
    const kiv_item* it = d ? kiv_item_at(ctx, d->item) : nullptr;
    if (!it || !(d->band > 0.0f)) return color;
    const float centre = (it->x - d->band) + (it->w + 2.0f * d->band) * d->phase;
    const float distance = (glyph_x - centre) / d->band;
    const float strength = fminf(1.0f, expf(-kShimmerFalloff * distance * distance));
    if (!(strength > 0.0f)) return color;
    if (strength >= 1.0f) return d->highlight;
    return kiv_color_mix(color, d->highlight, strength);
}

void kiv_gradient_text(kiv_ctx* ctx, const char* text, const kiv_gradient_text_options* options) {
    kiv_gradient_text_options o = kiv_kit_options(options);
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const int32_t index = kiv_effect_text(ctx, text, o.font, kiv_effect_size(ctx, o.size), foreground, false, o.width);
    kiv_gradient_glyph_data* d = kiv_frame_record<kiv_gradient_glyph_data>(ctx);
    d->item = index;
    d->from = kiv_widget_color(ctx, o.from, kiv_kit_accent_or_foreground(ctx));
    d->to = kiv_widget_color(ctx, o.to, kiv_color_mix(d->from, foreground, kGradientToMix));
    d->phase = 0.0f;
    if (o.animate && kiv_kit_animations_on(ctx)) {
        d->phase = (float)fmod((double)kGradientDrift * kiv_ctx_time(ctx), 1.0);
        kiv_ctx_request_frame(ctx);
    }
    kiv_item* it = kiv_item_at(ctx, index);
    it->glyph_color = kiv_gradient_glyph;
    it->glyph_color_data = d;
}

kiv_color kiv_gradient_glyph(kiv_ctx* ctx, void* data, int32_t, float glyph_x, float, float*, kiv_color color) {
    const kiv_gradient_glyph_data* d = (const kiv_gradient_glyph_data*)data;
    const kiv_item* it = d ? kiv_item_at(ctx, d->item) : nullptr;
    if (!it) return color;
    const float u = (it->w > 0.0f ? (glyph_x - it->x) / it->w : 0.0f) + d->phase;
    const float f = u - floorf(u);
    const float t = f < 0.5f ? 2.0f * f : 2.0f * (1.0f - f);
    const kiv_color mixed = t <= 0.0f ? d->from : t >= 1.0f ? d->to : kiv_color_mix(d->from, d->to, t);
    const uint32_t alpha = ((color >> 24) * (mixed >> 24)) / 255u;
    return (mixed & 0x00FFFFFFu) | (alpha << 24);
}

} // extern "C"
