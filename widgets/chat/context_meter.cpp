// The context meter: a small ring and percentage showing how much of a model's context
// window a conversation fills, warning at 80 % and 95 %, with a hover card of the exact
// usage, a breakdown bar with its legend, and a hint as the window fills.
#include "internal.h"
#include "widgets/data/kiv_data.h" // kiv_split_bar, kiv_chart_format_value

#include <math.h>

namespace {

constexpr float kMeterSmoothK = 0.3f; // seconds to 99 %, times the animation speed
constexpr float kMeterWarning = 0.8f;
constexpr float kMeterDanger = 0.95f;
constexpr float kMeterRing = 16.0f;    // px
constexpr float kMeterStroke = 2.5f;   // px
constexpr float kMeterCardWidth = 260.0f;
constexpr float kMeterCardDelay = 0.2f; // s

// Turns NaN and the infinities into 0, so one bad number from the caller cannot spread through the
// sums and ratios below.
float meter_finite(float v) { return isfinite(v) ? v : 0.0f; }

// A part's colour: its own, else the series colour of its index.
kiv_color meter_part_color(kiv_ctx* ctx, kiv_color color, int32_t index) {
    // The six series colours repeat, so the part with index 6 has the same default as the part
    // with index 0. The index must not be negative.
    return kiv_widget_color(ctx, color, kiv_palette_get(ctx, KIV_PAL_SERIES_1 + index % 6));
}

void meter_breakdown(kiv_ctx* ctx, const kiv_chart_item* parts, int32_t count, float capacity) {
    // One slot more than the caller's parts, for the free space added at the end. The copy leaves
    // the caller's array unchanged and lives in the arena, so nothing is freed here.
    auto* segments = (kiv_chart_item*)kiv_arena_alloc(ctx, (size_t)(count + 1) * sizeof(kiv_chart_item));
    double sum = 0.0;
    for (int32_t i = 0; i < count; i++) {
        segments[i] = parts[i];
        sum += meter_finite(parts[i].value);
    }
    // Parts of 30000 and 20000 in a window of 128000 leave 78000 free. When the parts add up to
    // more than the window, the free segment is 0 rather than negative. The sum is kept in double
    // so that many parts do not add up rounding errors.
    const double free_space = (double)capacity - sum;
    segments[count] = kiv_chart_item{"Free", free_space > 0.0 ? (float)free_space : 0.0f, KIV_COLOR_TOKEN(KIV_PAL_TRACK)};
    kiv_split_bar_options bar;
    memset(&bar, 0, sizeof bar);
    bar.height = 8.0f;
    // The rows below serve as the legend, with the exact values beside the names.
    bar.no_legend = 1;
    kiv_split_bar(ctx, "ctx-bar", segments, count + 1, &bar);

    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs + 0.5f);
    for (int32_t i = 0; i < count; i++) {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow});
        kiv_kit_box(ctx, 0,
                    {.width = kiv_fixed(8.0f),
                     .height = kiv_fixed(8.0f),
                     .fill = meter_part_color(ctx, parts[i].color, i),
                     .radius = 2.5f});
        const int32_t label = kiv_kit_text(
            ctx, parts[i].label,
            {.size = size, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), .line_height = 1.4f});
        // The name takes the spare width, so the values line up at the right edge.
        kiv_item_at(ctx, label)->width = kiv_grow;
        kiv_kit_text(ctx, kiv_chart_format_value(ctx, nullptr, meter_finite(parts[i].value)),
                     {.font = KIV_FONT_MEDIUM,
                      .size = size,
                      .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                      .line_height = 1.4f,
                      .flags = KIV_ITEM_TABULAR});
        kiv_item_parent_pop(ctx);
    }
}

// Receives the cleaned numbers and the true ratio u from kiv_context_meter, not the smoothed one,
// so the card's text and hint match the real usage while the ring is still moving.
void meter_card(kiv_ctx* ctx, const char* label, float used, float capacity, float u,
                const kiv_context_meter_options& o) {
    kiv_hover_card_options card;
    memset(&card, 0, sizeof card);
    card.placement = KIV_PLACE_TOP;
    card.width = kMeterCardWidth;
    card.delay = kMeterCardDelay;
    // When the card is not showing, nothing was opened, so kiv_popup_end must be skipped as well.
    if (!kiv_hover_card_begin(ctx, label, &card)) return;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_END, .width = kiv_grow});
    const int32_t title = kiv_kit_text(ctx, "Context",
                                       {.font = KIV_FONT_MEDIUM,
                                        .size = kiv_text_scaled(ctx, m.text_sm),
                                        .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                        .line_height = 1.3f});
    kiv_item_at(ctx, title)->width = kiv_grow;
    kiv_kit_text(ctx,
                 kiv_arena_printf(ctx, "%s / %s %s", kiv_chart_format_value(ctx, nullptr, used),
                                  kiv_chart_format_value(ctx, nullptr, capacity), o.unit ? o.unit : "tokens"),
                 {.size = kiv_text_scaled(ctx, m.text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.3f,
                  .flags = KIV_ITEM_TABULAR});
    kiv_item_parent_pop(ctx);
    if (o.parts && o.part_count > 0) meter_breakdown(ctx, (const kiv_chart_item*)o.parts, o.part_count, capacity);
    // Both limits are inclusive: exactly 0.8 already shows the first hint, and 0.95 replaces it
    // with the stronger one. Below 0.8 there is no hint.
    if (u >= kMeterWarning) {
        const bool danger = u >= kMeterDanger;
        kiv_kit_text(ctx,
                     danger ? "Nearly full: older messages will be summarized."
                            : "Filling up: consider starting a new conversation.",
                     {.size = kiv_text_scaled(ctx, m.text_xs),
                      .color = kiv_palette_get(ctx, danger ? KIV_PAL_DANGER : KIV_PAL_WARNING),
                      .line_height = 1.4f,
                      .wrap = 1});
    }
    kiv_popup_end(ctx);
}

} // namespace

extern "C" {

// Builds the trigger first and the hover card after it. Only the ring's length is eased; its
// colour, the percentage and the card follow the value at once.
void kiv_context_meter(kiv_ctx* ctx, const char* label, float used, float capacity,
                       const kiv_context_meter_options* options) {
    const kiv_context_meter_options o = kiv_kit_options(options);
    used = meter_finite(used);
    capacity = meter_finite(capacity);
    const uint32_t id = kiv_id_hash(ctx, label);
    // Not clamped: a conversation past its window reads above 100 %.
    const float u = capacity > 0.0f ? meter_finite(used / capacity) : 0.0f;
    float* shown = kiv_kit_state_of<float>(ctx, id);
    kiv_anim_smooth(ctx, shown, u, kMeterSmoothK);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    const int32_t trigger = kiv_kit_box_open(ctx, id,
                                             {.dir = KIV_ROW,
                                              .align = KIV_ALIGN_CENTER,
                                              .gap = 6.0f,
                                              .pad = {4.0f, 8.0f, 4.0f, 8.0f},
                                              .fill = in.hovered ? kiv_palette_get(ctx, KIV_PAL_HOVER) : 0,
                                              .radius = 12.0f,
                                              .flags = KIV_ITEM_HIT | kiv_item_clickable});
    // The ring is drawn through a callback that is handed this pointer, so its data sits in a
    // frame record rather than in a local variable that ends with this function.
    auto* ring = kiv_frame_record<kiv_context_meter_ring>(ctx);
    ring->fraction = *shown;
    ring->arc = u >= kMeterDanger    ? kiv_palette_get(ctx, KIV_PAL_DANGER)
                : u >= kMeterWarning ? kiv_palette_get(ctx, KIV_PAL_WARNING)
                                     : kiv_kit_accent_or_foreground(ctx);
    ring->track = kiv_palette_get(ctx, KIV_PAL_TRACK);
    const int32_t ring_item = kiv_item_push_sized(ctx, 0, kiv_fixed(kMeterRing), kiv_fixed(kMeterRing));
    kiv_item_attach_draw(ctx, ring_item, kiv_context_meter_ring_draw, ring, false);
    kiv_kit_text(ctx, kiv_arena_printf(ctx, "%.0f%%", 100.0 * (double)u),
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.3f,
                  .flags = KIV_ITEM_TABULAR});
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, trigger, 1.0f);
    // Makes the trigger the last item again before the card is built, since the ring and text came
    // after it.
    kiv_kit_set_last(ctx, id, trigger);
    meter_card(ctx, label, used, capacity, u, o);
    // Building the card can move the last item too, so it is set a second time for the caller's
    // next calls.
    kiv_kit_set_last(ctx, id, trigger);
}

void kiv_context_meter_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* ring = (const kiv_context_meter_ring*)data;
    if (!ring) return;
    const kiv_vec2 c = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    // The stroke is centred on this radius. A 16 px ring gives 8 - 1.5 = 6.5, and half of the 2.5
    // px stroke brings the outer edge to 7.75, just inside the item.
    const float r = item->w * 0.5f - 1.5f;
    kiv_draw_circle_stroke(ctx, c, r, kMeterStroke, ring->track);
    const float f = ring->fraction;
    // The arc starts at the top, at minus a quarter turn. A fraction of 0.25 ends at angle 0, the
    // right-hand side. Anything above 1 is drawn as one full turn, so usage past the window does
    // not overlap itself, and tiny or negative fractions draw only the track.
    if (f > 0.001f)
        kiv_draw_arc(ctx, c, r, -kiv_pi * 0.5f, fminf(f, 1.0f) * 2.0f * kiv_pi - kiv_pi * 0.5f, kMeterStroke, ring->arc);
}

} // extern "C"
