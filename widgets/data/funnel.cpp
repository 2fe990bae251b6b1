// Funnel: one centred bar per stage, as wide as its share of the largest, joined to
// the bar above by a faint trapezoid, with the stage names on the left and the
// conversion percentages on the right. Pointing at a stage's band dims the others and
// shows its card; the bars grow in one after another.
#include "internal.h"

#include <initializer_list>
#include <math.h>

namespace {

// Works in two steps: kiv_funnel copies the stages into a frame record, settles hover, colours and
// card there, and pushes an item whose draw callback, kiv_funnel_draw, reads that record. The
// widget's state keeps the last pointed-at stage and its fade between calls, so the card can fade
// out after the pointer has left. Drawing walks down the stages and carries each bar's width to
// the next one, whose connector starts from it. Hover, height and drawing share the same vertical
// spacing, so the constants for it must agree.
constexpr float kFunnelBand = 54.0f;     // one stage: its bar and the gap below, logical pixels
// Bar and gap must add up to kFunnelBand: the height is summed from these two, while drawing steps
// by the band. Three stages give 40 * 3 + 14 * 2 = 148, and the third bar ends at 54 * 2 + 40 =
// 148.
constexpr float kFunnelBar = 40.0f;
constexpr float kFunnelGap = 14.0f;
constexpr float kFunnelMiddle = 20.0f;   // band top to the bar's middle
// Half the gap, so the space between two bars is split evenly between their bands.
constexpr float kFunnelHoverLead = 7.0f; // a band starts this far above its bar
constexpr float kFunnelLabelPad = 20.0f; // label column beyond the widest label
constexpr float kFunnelRightColumn = 64.0f;
constexpr float kFunnelMinBar = 6.0f;
constexpr float kFunnelRadius = 8.0f;
// The rate is 1 plus the stagger, so even the last bar reaches full width by the time grow is 1.
constexpr float kFunnelStagger = 0.6f, kFunnelGrowRate = 1.6f;
constexpr float kFunnelFadeStep = 0.13f; // default colours toward the surface, per stage
constexpr float kFunnelDim = 0.3f;       // other stages toward the surface while one is shown
constexpr float kFunnelConnector = 0.16f;
constexpr float kFunnelValueInside = 20.0f; // a bar must pass its value text by this much
constexpr float kFunnelValueGap = 8.0f, kFunnelColumnGap = 6.0f;
constexpr kiv_color kFunnelDarkInk = 0xFF141414u, kFunnelLightInk = 0xFFFFFFFFu; // values inside bars
constexpr float kFunnelUpper = 7.0f, kFunnelLower = 9.0f; // the two conversion lines around the middle

int32_t funnel_band_at(float pointer_y, float top, int32_t n) {
    // With top 100, a pointer at 146 gives 53 / 54, stage 0, and one at 147 gives 54 / 54, stage
    // 1. floorf matters above the first band, where a plain cast would turn -0.2 into stage 0.
    // Only the height is tested; the caller checks that the widget is hovered.
    const float band = floorf((pointer_y - top + kFunnelHoverLead) / kFunnelBand);
    return band >= 0.0f && band < (float)n ? (int32_t)band : -1;
}

// The stage's colour: its own, else the base faded toward the surface down the funnel.
kiv_color funnel_stage_color(kiv_ctx* ctx, const kiv_funnel_data* d, int32_t i) {
    // Stage 0 keeps the base colour and stage 3 goes 39% of the way to the surface.
    const kiv_color faded = kiv_color_mix(d->color, kiv_palette_get(ctx, KIV_PAL_SURFACE), kFunnelFadeStep * (float)i);
    return kiv_widget_color(ctx, d->items[i].color, faded);
}

float funnel_bar_width(const kiv_funnel_data* d, int32_t i, float area) {
    const int32_t n = d->count;
    // Of three stages, the last subtracts 0.4: it starts at grow 0.25 and is full at 0.875, while
    // the first is full at 0.625. n must not be 0, which the draw callback rules out before its
    // loop.
    const float g = kiv_clamp01(kFunnelGrowRate * d->grow - kFunnelStagger * (float)i / (float)n);
    const float share = d->max_value > 0.0f ? d->items[i].value / d->max_value : 0.0f;
    // The minimum also covers a zero share and an area that has gone negative in a narrow widget.
    return fmaxf(kFunnelMinBar, share * area * g);
}

void funnel_conversions(kiv_ctx* ctx, const kiv_funnel_data* d, int32_t i, float right, float middle, float value_end,
                        float t, float ts) {
    const char* first = kiv_chart_share_text(ctx, d->items[i].value, d->items[0].value);
    const char* second = nullptr;
    // For stage 1 the previous stage is the first one, so a second line would only repeat the
    // first.
    if (i >= 2) {
        const char* p2 = kiv_chart_share_text(ctx, d->items[i].value, d->items[i - 1].value);
        for (const char* form : {"%s of previous", "%s of prev."}) {
            const char* text = kiv_arena_printf(ctx, form, p2);
            // The longer wording is tried first. With right 300, value_end 226 and a text 70 wide,
            // 230 falls short of 232 and the shorter form gets its turn; if neither fits, the line
            // is dropped.
            if (right - kiv_text_measure(ctx, KIV_FONT_REGULAR, ts, text, -1, 1) >= value_end + kFunnelColumnGap) {
                second = text;
                break;
            }
        }
    }
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    if (!second) {
        kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, t, right, middle, 2, fg, first, 1);
        return;
    }
    kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, t, right, middle - kFunnelUpper, 2, fg, first, 1);
    kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, ts, right, middle + kFunnelLower, 2,
                          kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), second, 1);
}

} // namespace

extern "C" {

// Returns the index of the stage clicked in this call, or -1.
int32_t kiv_funnel(kiv_ctx* ctx, const char* label, const kiv_chart_item* stages, int32_t count,
                   const kiv_funnel_options* options) {
    const kiv_funnel_options o = kiv_kit_options(options);
    const int32_t n = kiv_chart_entries(stages, count);
    kiv_chart_call call;
    kiv_funnel_state* st = kiv_chart_call_begin<kiv_funnel_state>(ctx, label, &call);
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);

    kiv_funnel_data* d = kiv_frame_record<kiv_funnel_data>(ctx);
    d->items = kiv_chart_items_copy(ctx, stages, n);
    d->count = n;
    d->options = o;
    float widest = 0.0f;
    for (int32_t i = 0; i < n; i++) {
        // Reads max_value before anything here has set it, so the record has to arrive zeroed.
        d->max_value = fmaxf(d->max_value, d->items[i].value);
        const char* name = d->items[i].label ? d->items[i].label : "";
        // Measured in the medium weight because the pointed-at stage's name is drawn in it; the
        // column then needn't shift on hover.
        widest = fmaxf(widest, kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, t, name, -1, 0));
    }
    d->label_width = widest + kFunnelLabelPad;

    const int32_t hovered = call.in.hovered && n > 0 ? funnel_band_at(call.pointer.y, call.last.y, n) : -1;
    // Left alone when nothing is hovered, so the card keeps its stage while the fade runs out.
    if (hovered >= 0) st->shown = hovered;
    st->hovered = hovered;
    kiv_kit_hover_fade(ctx, &st->fade, hovered >= 0, kiv_chart_fade_period, kiv_chart_fade_period);

    const kiv_color fallback = kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_SERIES_1);
    d->color = kiv_widget_color(ctx, o.color, fallback);
    d->grow = st->grow.position;
    d->shown = -1;
    // The state outlives the call and the stage count may have shrunk since, so shown is checked
    // against n before it indexes the items.
    if (st->fade > kiv_chart_shown_fade && st->shown >= 0 && st->shown < n) {
        const int32_t s = st->shown;
        const kiv_chart_item& stage = d->items[s];
        d->shown = s;
        kiv_chart_tooltip_card& c = d->card;
        kiv_chart_card_place(ctx, &c, st->fade, call.last);
        c.title = stage.label ? stage.label : "";
        c.labels[0] = "Count";
        c.values[0] = kiv_chart_format_value(ctx, o.format, stage.value);
        c.labels[1] = "Of the first stage";
        c.values[1] = kiv_chart_share_text(ctx, stage.value, d->items[0].value);
        c.row_count = 2;
        // The first stage has none before it, so its card stops at two rows.
        if (s > 0) {
            c.labels[2] = "From the stage before";
            c.values[2] = kiv_chart_share_text(ctx, stage.value, d->items[s - 1].value);
            c.row_count = 3;
        }
    }

    const float height = n > 0 ? kFunnelBar * (float)n + kFunnelGap * (float)(n - 1) : 0.0f;
    kiv_item* it = kiv_chart_item_push(ctx, call.id, height, hovered >= 0, kiv_funnel_draw, d);
    // The bars take their widths from the item's, so a fit width is replaced by growing.
    it->width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow;
    return call.in.clicked && hovered >= 0 ? hovered : -1;
}

void kiv_funnel_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_funnel_data* d = (const kiv_funnel_data*)data;
    if (!d || !d->items || d->count <= 0) return;
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    const float ts = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    // What the two text columns leave. An item 600 wide with a label column of 120 leaves 416, and
    // the bars centre on 328, not on the item's own middle.
    const float area = item->w - d->label_width - kFunnelRightColumn;
    const float centre = item->x + d->label_width + area * 0.5f;
    const float right = item->x + item->w;
    // Dimming follows the card's opacity, so the two fade together.
    const float fade = d->card.opacity;
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const float radii[4] = {kFunnelRadius, kFunnelRadius, kFunnelRadius, kFunnelRadius};
    float above = 0.0f; // the previous bar's width
    for (int32_t i = 0; i < d->count; i++) {
        const kiv_chart_item& stage = d->items[i];
        const float top = item->y + kFunnelBand * (float)i, middle = top + kFunnelMiddle;
        const float bw = funnel_bar_width(d, i, area);
        const bool hot = i == d->shown && fade > kiv_chart_shown_fade;
        kiv_color c = funnel_stage_color(ctx, d, i);
        // Done before the connector, the bar and the value's ink are chosen, so all three follow
        // the dimmed colour.
        if (!hot && d->shown >= 0) c = kiv_color_mix(c, surface, kFunnelDim * fade);
        if (i > 0) {
            // The lower edge of the bar above: its top is 54 higher and it is 40 tall.
            const float bottom = top - kFunnelGap;
            // The 0.5 rounds the cast below: an opaque 255 gives 41.3, stored as 41.
            const float alpha = kiv_clampf((float)(c >> 24) * kFunnelConnector + 0.5f, 0.0f, 255.0f);
            kiv_draw_quad(ctx, kiv_vec2{centre - above * 0.5f, bottom}, kiv_vec2{centre + above * 0.5f, bottom},
                          kiv_vec2{centre + bw * 0.5f, top}, kiv_vec2{centre - bw * 0.5f, top},
                          (c & 0x00FFFFFFu) | ((uint32_t)alpha << 24));
        }
        kiv_draw_rect(ctx, kiv_rect{centre - bw * 0.5f, top, bw, kFunnelBar}, radii, c);

        const char* value = kiv_chart_format_value(ctx, d->options.format, stage.value);
        const float tw = kiv_text_measure(ctx, KIV_FONT_MEDIUM, t, value, -1, 1);
        float value_end = centre + bw * 0.5f;
        // A value 30 wide goes inside a bar wider than 50; otherwise it stands to the right, and
        // value_end moves past it so that the conversion text keeps clear.
        if (bw > tw + kFunnelValueInside) {
            kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, t, centre, middle, 1,
                                  kiv_chart_fill_is_dark(c) ? kFunnelLightInk : kFunnelDarkInk, value, 1);
        } else {
            const float left = centre + bw * 0.5f + kFunnelValueGap;
            kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, t, left, middle, 0, fg, value, 1);
            value_end = left + tw;
        }
        kiv_text_draw_aligned(ctx, hot ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR, t, item->x, middle, 0, fg,
                              stage.label ? stage.label : "", 0);
        funnel_conversions(ctx, d, i, right, middle, value_end, t, ts);
        above = bw;
    }
    // Comes after the loop so that the card lies over every stage.
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
