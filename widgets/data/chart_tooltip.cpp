// The chart tooltip card: a title and up to eight swatch, label and value rows beside
// the pointer, drawn last by a chart's draw callback. It is no layout item and no
// popup, so it is placed here by its own rules and may pass the chart's edges.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kPad = 10.0f;        // inside the card, logical pixels
constexpr float kRow = 18.0f;        // height of the title line and of each row
constexpr float kRowsExtra = 2.0f;   // between the title and the rows, when there are any
constexpr float kSwatch = 8.0f;
constexpr float kSwatchRadius = 2.5f;
constexpr float kSwatchTop = 5.0f;   // below the row's top
constexpr float kSwatchWidth = 14.0f; // a swatch and its gap before the label
constexpr float kValueGap = 18.0f;   // at least between label and value
constexpr float kRadius = 12.0f;
constexpr float kAnchorGapX = 14.0f; // between the anchor and the card's near side
constexpr float kAboveGap = 10.0f;   // between the card's bottom and the anchor
constexpr float kBelowGap = 18.0f;   // between the anchor and a card placed below it
constexpr float kOverhangRight = 20.0f; // how far the card may pass the bounds' right edge
constexpr float kOverhangTop = 30.0f;   // and their top
constexpr int32_t kElevation = 2;
constexpr kiv_color kLightBorder = 0x12000000u; // black at alpha 18

bool has_swatch(kiv_color c) { return kiv_color_a(c) != 0; }

} // namespace

void kiv_chart_card_body(kiv_ctx* ctx, kiv_rect rect, float radius) {
    const float radii[4] = {radius, radius, radius, radius};
    kiv_draw_elevation(ctx, rect, radii, kElevation, 1.0f);
    const kiv_color border = kiv_theme_dark(ctx) ? kiv_palette_get(ctx, KIV_PAL_BORDER) : kLightBorder;
    kiv_draw_rect_hairline(ctx, rect, radii, kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED), border);
}

extern "C" {

void kiv_chart_tooltip(kiv_ctx* ctx, const kiv_chart_tooltip_card* card) {
    if (!card || !card->title || !(card->opacity > 0.01f)) return;
    const int32_t rows = card->row_count < 0 ? 0 : card->row_count > KIV_CHART_TOOLTIP_ROWS ? KIV_CHART_TOOLTIP_ROWS
                                                                                                : card->row_count;
    // The card's text is not scaled by the style's text scale.
    const float s = kiv_kit_metrics(ctx).text_sm;
    const float t = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, s);

    float content = kiv_text_measure(ctx, KIV_FONT_MEDIUM, s, card->title, -1, 0);
    float value_widths[KIV_CHART_TOOLTIP_ROWS];
    for (int32_t i = 0; i < rows; i++) {
        const float label = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, card->labels[i], -1, 0);
        value_widths[i] = kiv_text_measure(ctx, KIV_FONT_MEDIUM, s, card->values[i], -1, 1);
        const float row = label + (has_swatch(card->swatches[i]) ? kSwatchWidth : 0.0f) + kValueGap + value_widths[i];
        content = fmaxf(content, row);
    }
    const float w = content + 2.0f * kPad;
    const float h = (float)(rows + 1) * kRow + 2.0f * kPad + (rows > 0 ? kRowsExtra : 0.0f);

    float x = card->anchor_x + kAnchorGapX;
    if (x + w > card->bounds_x + card->bounds_w + kOverhangRight) x = card->anchor_x - kAnchorGapX - w;
    float y = card->anchor_y - h - kAboveGap;
    if (card->bounds_y - kOverhangTop > y) y = card->anchor_y + kBelowGap;

    // Everything below fades with the card.
    kiv_draw_push_transform(ctx, 1.0f, 0.0f, 0.0f, card->opacity, 0.0f, 0.0f);
    kiv_chart_card_body(ctx, kiv_rect{x, y, w, h}, kRadius);

    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const float inset = (kRow - t) * 0.5f;
    kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, s, x + kPad, y + kPad + inset, foreground, card->title, -1, 0);
    const float swatch_radii[4] = {kSwatchRadius, kSwatchRadius, kSwatchRadius, kSwatchRadius};
    for (int32_t i = 0; i < rows; i++) {
        const float top = y + kPad + kRow + kRowsExtra + (float)i * kRow;
        float label_x = x + kPad;
        if (has_swatch(card->swatches[i])) {
            kiv_draw_rect(ctx, kiv_rect{x + kPad, top + kSwatchTop, kSwatch, kSwatch}, swatch_radii, card->swatches[i]);
            label_x += kSwatchWidth;
        }
        if (card->labels[i]) kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, label_x, top + inset, secondary, card->labels[i], -1, 0);
        if (card->values[i])
            kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, s, x + w - kPad - value_widths[i], top + inset, foreground,
                            card->values[i], -1, 1);
    }
    kiv_draw_pop_transform(ctx);
}

} // extern "C"
