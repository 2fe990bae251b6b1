// What the cell charts share: the heatmaps' colour levels, empty colour and hover
// outline, the share text of the one-value charts, and the rule that picks white or
// near-black text on a caller's colour.
#include "internal.h"

#include <float.h>
#include <math.h>

namespace {

// chart.cpp keeps its own copy of this pair for the scale legend, so change both together, or the
// legend's empty swatch stops matching kiv_heatmap_empty_color.
constexpr float kCellEmptyDark = 0.07f, kCellEmptyLight = 0.055f; // foreground into the surface
constexpr float kCellFadePeriod = 0.14f;                          // seconds, times the animation speed
constexpr float kCellAppearPeriod = 0.7f;                         // seconds: the reveal spring
constexpr float kCellShownFade = 0.01f;                           // a card shows above this fade
constexpr float kDarkFillLimit = 0.52f;
// The hovered cell's ring: big cells get a wider, thicker one.
constexpr float kOutlineBigCell = 18.0f;
constexpr float kOutlineBigOffset = 2.5f, kOutlineBigWidth = 1.75f;
constexpr float kOutlineOffset = 1.5f, kOutlineWidth = 1.5f;

// From here on a percentage shows as a power of ten (a ring of a thousand billion laps).
constexpr double kPercentExponentFrom = 1e12;

} // namespace

extern "C" {
// One entry for each result 0 to 4 of kiv_heatmap_level_of. The scale legend repeats these shares
// from right to left in kScaleLevels.
const float kiv_heatmap_levels[5] = {0.0f, 0.27f, 0.52f, 0.76f, 1.0f};
}

// Takes p already in percent. 7 reads "7%", 7.3 reads "7.3%" and 42.6 reads "43%"; the decimal is
// chosen before rounding, so 9.96 reads "10.0%".
const char* kiv_chart_percent_text(kiv_ctx* ctx, double p) {
    if (!isfinite(p)) return kiv_kit_missing_text;
    if (fabs(p) >= kPercentExponentFrom)
        return kiv_arena_printf(ctx, "%s%%", kiv_chart_format_value(ctx, nullptr, (float)p));
    const bool whole = p == floor(p);
    return kiv_kit_format_number(ctx, p < 10.0 && !whole ? "%.1f%%" : "%.0f%%", p);
}

// 30 of 120 gives 25. A zero amount returns before the total is looked at, so 0 of 0 is 0 and not
// a division by zero.
double kiv_chart_share(float value, float total) {
    const float v = kiv_amount(value);
    if (v == 0.0f) return 0.0;
    // Written as a negation so that a NaN total fails it too. The NAN returned here becomes the
    // missing-value text in kiv_chart_percent_text.
    if (!(v <= total && total <= FLT_MAX)) return NAN;
    return 100.0 * (double)v / (double)total;
}

const char* kiv_chart_share_text(kiv_ctx* ctx, float value, float total) {
    return kiv_chart_percent_text(ctx, kiv_chart_share(value, total));
}

// The weights add up to 1, so the result runs from 0 for black to 1 for white. Grey 132 gives
// about 0.518 and counts as dark, grey 133 about 0.522 and does not. Alpha is not considered. The
// candlestick's price tag applies the same weights and limit separately.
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
    // The negated test sends NaN to level 0 along with small fractions.
    if (!(fraction >= 0.05f)) return 0;
    const float f = fminf(fraction, 1.0f);
    // The small subtraction keeps a quarter's upper edge in its own level: 0.25 gives 0.9999,
    // floored to 0, so level 1, while 0.26 gives level 2. A full 1.0 gives 3.9999 and so level 4.
    return kiv_clampi(1 + (int32_t)floorf(4.0f * f - 0.0001f), 1, 4);
}

float kiv_heatmap_cell_radius(float cell) { return kiv_clampf(0.22f * cell, 2.0f, 6.0f); }

void kiv_heatmap_outline(kiv_ctx* ctx, float x, float y, float cell, float opacity) {
    const bool big = cell >= kOutlineBigCell;
    const float d = big ? kOutlineBigOffset : kOutlineOffset;
    // The radius grows by the same offset as the box, which keeps the ring's corners concentric
    // with the cell's. A 20 px cell has radius 4.4, so its ring has 6.9 around a 25 px box.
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

void kiv_chart_item_card(kiv_ctx* ctx, kiv_chart_tooltip_card* card, const kiv_chart_item& item, const char* format,
                         kiv_color swatch, float total, float opacity, kiv_rect bounds) {
    kiv_chart_card_place(ctx, card, opacity, bounds);
    // An empty string stands in for a null label, so the title is never null.
    card->title = item.label ? item.label : "";
    card->row_count = 2;
    card->labels[0] = "Value";
    card->values[0] = kiv_chart_format_value(ctx, format, item.value);
    card->swatches[0] = swatch;
    card->labels[1] = "Share";
    card->values[1] = kiv_chart_share_text(ctx, item.value, total);
}

// The id is hashed first because the state, the interaction and the rectangle are all looked up by
// it.
kiv_heatmap_state* kiv_heatmap_begin(kiv_ctx* ctx, const char* label, uint32_t* id, kiv_interaction* in, kiv_rect* last) {
    *id = kiv_id_hash(ctx, label);
    kiv_heatmap_state* st = kiv_kit_state_of<kiv_heatmap_state>(ctx, *id);
    kiv_anim_spring_unit(ctx, &st->appear, kCellAppearPeriod, 0.0f);
    kiv_input_interact_nofocus(in, ctx, *id);
    *last = kiv_state_rect(ctx, *id);
    return st;
}

int32_t kiv_cell_chart_hover(kiv_ctx* ctx, float* fade_amount, int32_t* hovered, int32_t* last_hovered, int32_t hit,
                             int64_t count, float* fade) {
    *hovered = hit;
    // Kept when the pointer leaves: after a hit on 3 and then -1, the function still returns 3
    // until the fade has run down, so the card keeps its content while it disappears.
    if (hit >= 0) *last_hovered = hit;
    *fade = kiv_kit_hover_fade(ctx, fade_amount, hit >= 0, kCellFadePeriod, kCellFadePeriod);
    // The count check drops a remembered index that the data no longer reaches.
    return *fade > kCellShownFade && *last_hovered >= 0 && *last_hovered < count ? *last_hovered : -1;
}

void kiv_cell_chart_item(kiv_ctx* ctx, uint32_t id, int32_t index, bool hit, bool hand, kiv_item_draw_fn draw,
                         void* data) {
    kiv_item* it = kiv_item_mark_hit(ctx, index, 0);
    // Only the flag depends on the returned item and the hit; the draw callback is attached either
    // way.
    if (it && hit) it->flags |= KIV_ITEM_ON_TOP;
    kiv_item_attach_draw(ctx, index, draw, data, true);
    if (hand) kiv_kit_cursor(ctx, id, false, hit, KIV_CURSOR_HAND);
    kiv_kit_set_last(ctx, id, index);
}
