// Metric cards: a label, a large value, the change coloured by whether it is good,
// and a sparkline of the recent values when there are at least two.
#include "widgets/kit.h"
#include "widgets/data/kiv_data.h"

namespace {

constexpr const char* kArrowUp = KIV_ICON_TRENDING_UP;
constexpr const char* kArrowDown = KIV_ICON_TRENDING_DOWN;
constexpr float kValueSize = 28.0f;
constexpr float kSparkHeight = 36.0f;

int32_t push_line(kiv_ctx* ctx, const char* text, int32_t font, float size, kiv_color color, float line_height,
                  bool tabular) {
    const int32_t index = kiv_item_text_wrap(ctx, text, -1, font, size, color, 0);
    kiv_item* it = kiv_item_at(ctx, index);
    it->line_height = line_height;
    if (tabular) it->flags |= KIV_ITEM_TABULAR;
    return index;
}

// The change beside the value: up or down, in the success colour when it is good
// (a rise, or a fall where lower is better; a zero shown by its label is good).
void push_delta(kiv_ctx* ctx, const kiv_metric_options& o) {
    const bool good = o.lower_is_better ? o.delta <= 0.0f : o.delta >= 0.0f;
    const kiv_color color = kiv_palette_get(ctx, good ? KIV_PAL_SUCCESS : KIV_PAL_DANGER);
    const int32_t row = kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 3.0f});
    kiv_item_at(ctx, row)->pad_bottom = 4.0f;
    kiv_icon_glyph(ctx, o.delta < 0.0f ? kArrowDown : kArrowUp, 14.0f, color);
    const char* text = o.delta_label ? o.delta_label : kiv_kit_format_number(ctx, "%+.1f%%", o.delta);
    push_line(ctx, text, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm), color, 1.2f, true);
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

void kiv_metric(kiv_ctx* ctx, const char* label, const char* value, const kiv_metric_options* options) {
    kiv_metric_options o = kiv_kit_options(options);
    const float body = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);

    kiv_card_options card;
    memset(&card, 0, sizeof card);
    card.pad = 20.0f;
    card.gap = 10.0f;
    card.width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width;
    kiv_card_begin(ctx, &card);

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 8.0f});
    kiv_icon_glyph(ctx, o.icon, 16.0f, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    push_line(ctx, label, KIV_FONT_REGULAR, body, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 1.3f, false);
    kiv_item_parent_pop(ctx);

    const int32_t row = kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 10.0f});
    kiv_item* r = kiv_item_at(ctx, row);
    r->align = KIV_ALIGN_END;
    r->flags |= KIV_ITEM_WRAP;
    r->width = kiv_grow;
    push_line(ctx, value, KIV_FONT_DISPLAY, kiv_text_scaled(ctx, kValueSize),
              kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND)), 1.1f, true);
    // Not a number is a change too: it shows, as a bad one.
    if (o.delta != 0.0f || o.delta_label) push_delta(ctx, o);
    kiv_item_parent_pop(ctx);

    if (o.spark && o.spark_count > 1) {
        const bool bad_trend = o.lower_is_better ? o.delta > 0.0f : o.delta < 0.0f;
        kiv_item_spacer(ctx, 2.0f);
        kiv_sparkline(ctx, o.spark, o.spark_count, kiv_grow, kSparkHeight,
                      KIV_COLOR_TOKEN(bad_trend ? KIV_PAL_DANGER : KIV_PAL_SERIES_1));
    }
    kiv_item_parent_pop(ctx);
}

} // extern "C"
