// The candlestick chart's draw callback: price grid and labels, time labels, candles
// (OHLC bars, or one-pixel buckets) with their volume bars, overlay lines, the
// last-price line and tag, the crosshair, the focus ring and the card. It draws the
// entries the widget handed over, never the whole series.
#include "internal.h"

#include <float.h>
#include <math.h>
#include <string.h>

namespace {

constexpr float kCandleGridSpacing = 40.0f;    // px of price area a grid line
constexpr float kCandleMostGridLines = 256.0f; // however tall the price area
constexpr float kCandleGridLabelX = 8.0f;      // right of the plot
constexpr float kCandleLastClear = 16.0f;      // grid labels give way this near the last price
constexpr float kCandleTimeLabelY = 13.0f;     // below the plot, the labels' middle
constexpr float kCandleTimeRuleAlpha = 0.6f;
constexpr float kCandleBodyShare = 0.68f;      // of the pitch
constexpr float kCandleBodyMin = 3.0f;         // narrower bodies are drawn as the wick alone
constexpr float kCandleRoundFrom = 6.0f;       // bodies this wide get rounded corners
constexpr float kCandleBodyRadius = 1.5f;
constexpr float kCandleOhlcBar = 1.5f;
constexpr float kCandleOhlcTick = 2.0f;        // shortest tick
constexpr float kCandleVolumeDark = 0.42f, kCandleVolumeLight = 0.32f;
constexpr float kCandleHoverPad = 2.0f, kCandleHoverRadius = 3.0f, kCandleHoverAlpha = 0.06f;
constexpr float kCandleOverlayWidth = 1.5f;
constexpr float kCandleDashStep = 6.0f, kCandleDash = 3.0f, kCandleDashAlpha = 0.7f;
constexpr float kCandleTagGap = 2.0f, kCandleTagPad = 5.0f, kCandleTagHeight = 18.0f, kCandleTagRadius = 4.0f;
constexpr float kCandleTagDark = 0.52f;         // below this luminance the tag's text is white
constexpr kiv_color kCandleTagTextDark = 0xFF141414u; // (20, 20, 20)
constexpr kiv_color kCandleTagTextLight = 0xFFFFFFFFu;
constexpr float kCandleShownFade = 0.01f;

void candle_rule_h(kiv_ctx* ctx, float x, float y, float w, kiv_color color) {
    kiv_draw_rect(ctx, kiv_rect{x, y - 0.5f, w, 1.0f}, nullptr, color);
}
void candle_rule_v(kiv_ctx* ctx, float x, float y, float h, kiv_color color) {
    kiv_draw_rect(ctx, kiv_rect{x - 0.5f, y, 1.0f, h}, nullptr, color);
}
void candle_round_rect(kiv_ctx* ctx, kiv_rect r, float radius, kiv_color color) {
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_rect(ctx, r, radius > 0.0f ? radii : nullptr, color);
}

// A price tag in the label column: a rounded box with the text at its left.
void candle_tag(kiv_ctx* ctx, const kiv_candle_geometry& g, float y, const char* text, float size, kiv_color fill,
                kiv_color ink) {
    const float tw = text ? kiv_text_measure_medium(ctx, size, text, -1, 1) : 0.0f;
    candle_round_rect(ctx, kiv_rect{g.x + g.pw + kCandleTagGap, y - kCandleTagHeight * 0.5f, tw + 2.0f * kCandleTagPad,
                                    kCandleTagHeight},
                      kCandleTagRadius, fill);
    if (text) kiv_text_draw_aligned_medium(ctx, size, g.x + g.pw + kCandleTagGap + kCandleTagPad, y, 0, ink, text, 1);
}

void candle_grid(kiv_ctx* ctx, const kiv_candlestick_data* d, const kiv_candle_geometry& g, float size) {
    float gmin = 0.0f, gmax = 0.0f, gstep = 0.0f;
    const float lines = g.d / kCandleGridSpacing;
    const int32_t ticks = lines >= 2.0f ? (int32_t)fminf(lines, kCandleMostGridLines) : 2;
    kiv_chart_nice_scale(d->lo, d->hi, ticks, &gmin, &gmax, &gstep);
    if (!(gstep > 0.0f)) return;
    const float yl = d->last_line ? kiv_candle_y(g, d->lo, d->hi, d->last_close) : -1e9f;
    const kiv_color rule = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // The prices of the lines inside lo..hi, then their texts as one axis: the default
    // two decimals, more where the step needs them.
    // A nice step is at least two thirds of span / ticks, so the range holds at most
    // 1.5 ticks + 2 lines; the bound also stops a step lost in a huge price's rounding.
    const int32_t most = 2 * ticks + 3;
    int32_t first = 0;
    while (first < most && gmin + (float)first * gstep < d->lo - 0.01f * gstep) first++;
    int32_t n = 0;
    while (first + n < most && gmin + (float)(first + n) * gstep <= d->hi + 0.01f * gstep) n++;
    float* values = (float*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(float));
    const char** texts = (const char**)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(char*));
    // Only the lines the clip shows (and one either side) are formatted and drawn: a
    // price area a document makes 1e38 px tall has its 256 lines far apart.
    const kiv_rect vis = kiv_kit_clip_visible(ctx, kiv_rect{g.x, g.pb - g.d, g.pw, g.d});
    int32_t shown = 0;
    for (int32_t i = 0; i < n; i++) {
        const float v = gmin + (float)(first + i) * gstep;
        const float y = kiv_candle_y(g, d->lo, d->hi, v);
        if (y >= vis.y - kCandleGridSpacing && y <= vis.y + vis.h + kCandleGridSpacing) values[shown++] = v;
    }
    n = shown;
    const bool own_format = d->format && strcmp(d->format, kiv_candle_default_format) == 0;
    kiv_chart_axis_texts(ctx, own_format ? nullptr : d->format, values, n, gstep, own_format ? 2 : 0, texts);
    for (int32_t i = 0; i < n; i++) {
        const float y = kiv_candle_y(g, d->lo, d->hi, values[i]);
        candle_rule_h(ctx, g.x, y, g.pw, rule);
        if (fabsf(y - yl) < kCandleLastClear) continue;
        if (texts[i]) kiv_text_draw_aligned_regular(ctx, size, g.x + g.pw + kCandleGridLabelX, y, 0, muted, texts[i], 1);
    }
}

void candle_time_axis(kiv_ctx* ctx, const kiv_candlestick_data* d, const kiv_candle_geometry& g, float size) {
    const kiv_color rule = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE), kCandleTimeRuleAlpha);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    for (int32_t i = 0; i < d->time_label_count; i++) {
        const kiv_candlestick_time_label& l = d->time_labels[i];
        candle_rule_v(ctx, g.x + l.x, g.top, g.ph, rule);
        kiv_text_draw_aligned_regular(ctx, size, g.x + l.x, g.top + g.ph + kCandleTimeLabelY, 1, muted, l.text, 0);
    }
}

float candle_centre(const kiv_candlestick_data* d, const kiv_candle_geometry& g, int32_t j) {
    if (d->buckets) return g.x + (float)j + 0.5f;
    return g.x + (float)(((double)d->first + j + 0.5 - d->start) * g.pitch);
}

float candle_body_width(const kiv_candlestick_data* d, const kiv_candle_geometry& g) {
    if (d->buckets) return 1.0f;
    return fmaxf(1.0f, floorf(kCandleBodyShare * (float)g.pitch));
}

void candle_entry(kiv_ctx* ctx, const kiv_candlestick_data* d, const kiv_candle_geometry& g, int32_t j, float cw,
                  kiv_color hover_box) {
    const kiv_candle& e = d->candles[j];
    // NaN prices and high < low draw nothing; neither do infinite ones, which the
    // price range leaves out as well.
    if (!(e.high >= e.low) || !(e.high <= FLT_MAX) || !(e.low >= -FLT_MAX)) return;
    const float cx = candle_centre(d, g, j);
    const kiv_color c = e.close >= e.open ? d->up : d->down;
    if (d->volume && d->volume_max > 0.0f && e.volume > 0.0f) {
        const float b = e.volume / d->volume_max * g.vh;
        const float share = kiv_theme_dark(ctx) ? kCandleVolumeDark : kCandleVolumeLight;
        kiv_draw_rect(ctx, kiv_rect{cx - cw * 0.5f, g.vt + g.vh - b, cw, b}, nullptr, kiv_color_scale_alpha(c, share));
    }
    const float yh = kiv_candle_y(g, d->lo, d->hi, e.high), yl = kiv_candle_y(g, d->lo, d->hi, e.low);
    const float hgt = fmaxf(1.0f, yl - yh);
    if (d->buckets || cw < kCandleBodyMin) {
        kiv_draw_rect(ctx, kiv_rect{cx - 0.5f, yh, 1.0f, hgt}, nullptr, c);
    } else if (d->ohlc) {
        const float t = fmaxf(kCandleOhlcTick, cw * 0.5f);
        const float half = kCandleOhlcBar * 0.5f;
        kiv_draw_rect(ctx, kiv_rect{cx - half, yh, kCandleOhlcBar, hgt}, nullptr, c);
        kiv_draw_rect(ctx, kiv_rect{cx - t, kiv_candle_y(g, d->lo, d->hi, e.open) - half, t, kCandleOhlcBar}, nullptr, c);
        kiv_draw_rect(ctx, kiv_rect{cx, kiv_candle_y(g, d->lo, d->hi, e.close) - half, t, kCandleOhlcBar}, nullptr, c);
    } else {
        const float yo = kiv_candle_y(g, d->lo, d->hi, e.open), yc = kiv_candle_y(g, d->lo, d->hi, e.close);
        kiv_draw_rect(ctx, kiv_rect{cx - 0.5f, yh, 1.0f, hgt}, nullptr, c);
        candle_round_rect(ctx, kiv_rect{cx - cw * 0.5f, fminf(yo, yc), cw, fmaxf(1.0f, fabsf(yo - yc))},
                          cw >= kCandleRoundFrom ? kCandleBodyRadius : 0.0f, c);
    }
    if (!d->buckets && d->first + j == d->shown)
        candle_round_rect(ctx,
                          kiv_rect{cx - cw * 0.5f - kCandleHoverPad, yh - kCandleHoverPad, cw + 2.0f * kCandleHoverPad,
                                   hgt + 2.0f * kCandleHoverPad},
                          kCandleHoverRadius, hover_box);
}

// Each overlay as open polylines through its values, broken at every NaN; a lone
// point between two breaks draws nothing.
void candle_overlays(kiv_ctx* ctx, const kiv_candlestick_data* d, const kiv_candle_geometry& g) {
    if (d->count <= 0 || d->overlay_count <= 0) return;
    kiv_vec2* points = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)d->count * sizeof(kiv_vec2));
    for (int32_t k = 0; k < d->overlay_count; k++) {
        const float* values = d->overlay_values + (int64_t)k * d->count;
        int32_t run = 0;
        for (int32_t j = 0; j <= d->count; j++) {
            const float v = j < d->count ? values[j] : NAN;
            if (v == v) {
                points[run++] = kiv_vec2{candle_centre(d, g, j), kiv_candle_y(g, d->lo, d->hi, v)};
                continue;
            }
            if (run >= 2) kiv_draw_polyline(ctx, points, run, kCandleOverlayWidth, d->overlay_colors[k], 0);
            run = 0;
        }
    }
}

void candle_last_price(kiv_ctx* ctx, const kiv_candlestick_data* d, const kiv_candle_geometry& g, float size) {
    if (!d->last_line || !(d->last_close >= d->lo && d->last_close <= d->hi)) return;
    const kiv_color c = d->last_up ? d->up : d->down;
    const float yl = kiv_candle_y(g, d->lo, d->hi, d->last_close);
    const kiv_color dash = kiv_color_scale_alpha(c, kCandleDashAlpha);
    const float right = g.x + g.pw;
    for (int32_t i = 0;; i++) {
        const float px = g.x + (float)i * kCandleDashStep;
        if (!(px < right)) break;
        kiv_draw_rect(ctx, kiv_rect{px, yl - 0.5f, fminf(kCandleDash, right - px), 1.0f}, nullptr, dash);
    }
    const float luminance = (0.2126f * (float)kiv_color_r(c) + 0.7152f * (float)kiv_color_g(c) +
                             0.0722f * (float)kiv_color_b(c)) / 255.0f;
    candle_tag(ctx, g, yl, kiv_chart_format_value(ctx, d->format, d->last_close), size, c,
               luminance < kCandleTagDark ? kCandleTagTextLight : kCandleTagTextDark);
}

void candle_crosshair(kiv_ctx* ctx, const kiv_candlestick_data* d, const kiv_candle_geometry& g, float size) {
    const float a = d->card.opacity;
    if (d->shown < 0 || !(a > kCandleShownFade)) return;
    const kiv_color k = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), a);
    const float sx = g.x + (float)(((double)d->shown + 0.5 - d->start) * g.pitch);
    if (sx >= g.x && sx <= g.x + g.pw) candle_rule_v(ctx, sx, g.top, g.ph, k);
    const float y = d->crosshair_y;
    if (!d->crosshair_line || !(y >= g.top && y <= g.pb)) return;
    candle_rule_h(ctx, g.x, y, g.pw, k);
    const float price = d->lo + (g.pb - y) / g.d * (d->hi - d->lo);
    candle_tag(ctx, g, y, kiv_chart_format_value(ctx, d->format, price), size,
               kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), a),
               kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), a));
}

} // namespace

extern "C" {

void kiv_candlestick_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_candlestick_data* d = (const kiv_candlestick_data*)data;
    if (!d || !item) return;
    const kiv_rect rect{item->x, item->y, item->w, item->h};
    const kiv_candle_geometry g = kiv_candle_layout(rect, d->axis_width, d->span, d->volume != 0);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    if (d->wheel_region) kiv_input_canvas_region(ctx, d->plot_id, rect);
    candle_grid(ctx, d, g, size);
    candle_time_axis(ctx, d, g, size);
    candle_rule_h(ctx, g.x, g.pb, g.pw, kiv_palette_get(ctx, KIV_PAL_BORDER));

    kiv_draw_push_clip(ctx, kiv_rect{g.x, g.top, g.pw, g.ph});
    const float cw = candle_body_width(d, g);
    const kiv_color hover_box = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kCandleHoverAlpha);
    for (int32_t j = 0; j < d->count; j++) candle_entry(ctx, d, g, j, cw, hover_box);
    candle_overlays(ctx, d, g);
    kiv_draw_pop_clip(ctx);

    candle_last_price(ctx, d, g, size);
    candle_crosshair(ctx, d, g, size);
    if (d->focus_ring > kCandleShownFade) kiv_draw_focus_ring(ctx, rect, item->radii, d->focus_ring);
    if (d->card.opacity > kCandleShownFade && d->card.title) kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
