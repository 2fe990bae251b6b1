// What the cell charts share: the heatmaps' colour levels, empty colour and hover
// outline, the share text of the one-value charts, and the rule that picks white or
// near-black text on a caller's colour.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kCellEmptyDark = 0.07f, kCellEmptyLight = 0.055f; // foreground into the surface
constexpr float kCellFadePeriod = 0.14f;                          // seconds, times the animation speed
constexpr float kDarkFillLimit = 0.52f;
// The hovered cell's ring: big cells get a wider, thicker one.
constexpr float kOutlineBigCell = 18.0f;
constexpr float kOutlineBigOffset = 2.5f, kOutlineBigWidth = 1.75f;
constexpr float kOutlineOffset = 1.5f, kOutlineWidth = 1.5f;

} // namespace

extern "C" {
const float kiv_heatmap_levels[5] = {0.0f, 0.27f, 0.52f, 0.76f, 1.0f};
}

const char* kiv_chart_share_text(kiv_ctx* ctx, float value, float total) {
    if (!(total > 0.0f)) return "0%";
    const float p = 100.0f * kiv_non_negative(value) / total;
    const bool whole = p == floorf(p);
    return kiv_kit_format_number(ctx, p < 10.0f && !whole ? "%.1f%%" : "%.0f%%", (double)p);
}

bool kiv_chart_fill_is_dark(kiv_color fill) {
    const float l = (0.2126f * (float)kiv_color_r(fill) + 0.7152f * (float)kiv_color_g(fill) +
                     0.0722f * (float)kiv_color_b(fill)) / 255.0f;
    return l < kDarkFillLimit;
}

kiv_color kiv_heatmap_empty_color(kiv_ctx* ctx) {
    return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                         kiv_theme_dark(ctx) ? kCellEmptyDark : kCellEmptyLight);
}

kiv_color kiv_heatmap_heat_color(kiv_ctx* ctx, kiv_color option) {
    return kiv_widget_color(ctx, option, kiv_palette_get(ctx, KIV_PAL_ACCENT));
}

int32_t kiv_heatmap_level_of(float fraction) {
    if (!(fraction >= 0.05f)) return 0;
    const float f = fminf(fraction, 1.0f);
    return kiv_clampi(1 + (int32_t)floorf(4.0f * f - 0.0001f), 1, 4);
}

float kiv_heatmap_cell_radius(float cell) { return kiv_clampf(0.22f * cell, 2.0f, 6.0f); }

void kiv_heatmap_outline(kiv_ctx* ctx, float x, float y, float cell, float opacity) {
    const bool big = cell >= kOutlineBigCell;
    const float d = big ? kOutlineBigOffset : kOutlineOffset;
    const float r = kiv_heatmap_cell_radius(cell) + d;
    const float radii[4] = {r, r, r, r};
    kiv_draw_rect_border(ctx, kiv_rect{x - d, y - d, cell + 2.0f * d, cell + 2.0f * d}, radii, 0,
                         kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), opacity),
                         big ? kOutlineBigWidth : kOutlineWidth);
}

void kiv_chart_card_place(kiv_ctx* ctx, kiv_chart_tooltip_card* card, float opacity, kiv_rect bounds) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    card->opacity = opacity;
    card->anchor_x = p.x;
    card->anchor_y = p.y;
    card->bounds_x = bounds.x;
    card->bounds_y = bounds.y;
    card->bounds_w = bounds.w;
    card->bounds_h = bounds.h;
}

float kiv_cell_chart_fade(kiv_ctx* ctx, float* fade, bool hit) {
    return kiv_kit_hover_fade(ctx, fade, hit, kCellFadePeriod, kCellFadePeriod);
}
