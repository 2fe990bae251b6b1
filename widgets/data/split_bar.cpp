// Split bar: a whole cut into proportional segments with 2 px gaps over a rounded
// track, growing in from the left, with a wrapped legend of swatch, name, value and
// share below. Pointing at a segment or an entry highlights that item and shows its
// card.
#include "internal.h"

#include <math.h>

namespace {

// Builds the bar anew at each call: the items are copied into a frame record, the pointer is
// tested against the rectangle of the frame before, and an item is pushed whose draw callback
// paints from that record. One legend layout and one segment layout serve hit testing, measuring
// and drawing, so a change to either moves what is seen and what can be pointed at together. The
// state kept between frames holds the hovered and last shown item, the fade and the growth, and
// the record carries what the draw needs of it.
constexpr float kSplitDefaultHeight = 10.0f; // bar height, logical pixels
constexpr float kSplitGap = 2.0f;            // between positive segments
constexpr float kSplitHitSlack = 1.0f;       // either side of a segment
constexpr float kSplitHitBelow = 6.0f;       // below the bar, still the bar
constexpr float kSplitSmallRadius = 3.0f;
constexpr float kSplitLegendTop = 14.0f;     // bar bottom to the first row
constexpr float kSplitRow = 20.0f;           // an entry's height
// The row height of 20 plus 6 px of space between rows.
constexpr float kSplitRowStep = 26.0f;
constexpr float kSplitEntryGap = 22.0f;
constexpr float kSplitSwatch = 8.0f, kSplitSwatchTop = 6.0f, kSplitSwatchRadius = 2.5f;
constexpr float kSplitLabelX = 14.0f;        // swatch and its gap
constexpr float kSplitValueGap = 8.0f;       // label to value text
constexpr float kSplitFirstWidth = 400.0f;   // the legend's width before the first frame
constexpr float kSplitDimmed = 0.5f;
constexpr float kSplitTrackDark = 0.07f, kSplitTrackLight = 0.055f;

// One placed legend entry. w spans swatch, label and value, while label_width is kept so that the
// draw can place the value without measuring again. value_text lives in the frame arena, so an
// entry must not outlive the frame.
struct split_entry {
    float x, top, w;
    float label_width;
    const char* value_text;
};

// The legend's entries from (x, top) in rows of width `width`, into out when given
// (room for count); the number of rows (0 for no items).
int32_t split_legend_layout(kiv_ctx* ctx, const kiv_chart_item* items, int32_t count, float sum, const char* format,
                            float x, float top, float width, split_entry* out) {
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    float pen = x, row = top;
    int32_t rows = count > 0 ? 1 : 0;
    for (int32_t i = 0; i < count; i++) {
        const char* label = items[i].label ? items[i].label : "";
        const char* value = kiv_arena_printf(ctx, "%s  %s", kiv_chart_format_value(ctx, format, items[i].value),
                                             kiv_chart_share_text(ctx, items[i].value, sum));
        const float lw = kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, s, label, -1, 0);
        const float w = lw + kSplitLabelX + kSplitValueGap + kiv_widget_text_width(ctx, KIV_FONT_REGULAR, s, value, -1, 1);
        // The first entry of a row never wraps, so one wider than the legend takes a row of its
        // own and leaves no empty row before it. With width 200 and two entries of 90, the pen
        // stands at 112 after the first, and 112 + 90 = 202 moves the second to the next row.
        if (pen > x && pen + w > x + width) {
            pen = x;
            row += kSplitRowStep;
            rows++;
        }
        if (out) out[i] = split_entry{pen, row, w, lw, value};
        pen += w + kSplitEntryGap;
    }
    return rows;
}

// Room for at least one rectangle is requested even without items; the layout then writes nothing
// to it.
kiv_rect* split_segments(kiv_ctx* ctx, const kiv_chart_item* items, int32_t n, float sum, float x, float y, float w,
                         float bar_height, float growth) {
    auto* rects = (kiv_rect*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(kiv_rect));
    kiv_split_bar_layout(x, y, w, items, n, sum, bar_height, growth, rects);
    return rects;
}

// The item under the pointer in last frame's rectangle, or -1.
int32_t split_hit(kiv_ctx* ctx, const kiv_split_bar_data* d, kiv_rect last, kiv_vec2 p) {
    const int32_t n = d->item_count;
    // Only the lower edge is tested, so the caller must already know that the pointer is over the
    // widget. The segments are laid out at growth 1, which makes them answer at their final places
    // while the drawn bar is still growing in.
    if (p.y < last.y + d->bar_height + kSplitHitBelow) {
        const kiv_rect* seg = split_segments(ctx, d->items, n, d->sum, last.x, last.y, last.w, d->bar_height, 1.0f);
        int32_t hit = -1;
        // The slack on each side is half the gap, so neighbouring ranges meet in its middle. For
        // segments ending at 49 and starting at 51, x = 50 belongs to the second. Should ranges
        // overlap, the later item wins.
        for (int32_t i = 0; i < n; i++)
            if (d->items[i].value > 0.0f && seg[i].x - kSplitHitSlack <= p.x && p.x < seg[i].x + seg[i].w + kSplitHitSlack)
                hit = i;
        return hit;
    }
    if (d->options.no_legend || n == 0) return -1;
    auto* entries = (split_entry*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(split_entry));
    // Uses the origin and width of the last rectangle in the way the draw does, so the entries
    // tested lie where they were painted.
    split_legend_layout(ctx, d->items, n, d->sum, d->options.format, last.x, last.y + d->bar_height + kSplitLegendTop,
                        last.w, entries);
    // An entry answers over its own width and 20 px height; the spaces between entries and between
    // rows hit nothing.
    for (int32_t i = 0; i < n; i++) {
        const split_entry& e = entries[i];
        if (e.x <= p.x && p.x < e.x + e.w && e.top <= p.y && p.y < e.top + kSplitRow) return i;
    }
    return -1;
}

} // namespace

extern "C" {

// Gaps are taken off the width before it is shared out, so at growth 1 segments and gaps fill it
// exactly. For width 200 and values 30, 0 and 70 with sum 100, 198 px are shared: the widths are
// 59.4, 0 and 138.6, the last starts at 61.4 and ends at 200. The sum must come from the same
// kiv_amount values, and out needs room for count rectangles.
void kiv_split_bar_layout(float x, float y, float width, const kiv_chart_item* items, int32_t count, float sum,
                          float bar_height, float growth, kiv_rect* out) {
    if (count <= 0 || !items || !out) return;
    int32_t positive = 0;
    for (int32_t i = 0; i < count; i++)
        if (kiv_amount(items[i].value) > 0.0f) positive++;
    // Without a positive item, positive - 1 would be -1 and widen the bar by a gap, hence the
    // separate case.
    const float usable = positive >= 1 ? width - kSplitGap * (float)(positive - 1) : width;
    float cursor = x;
    for (int32_t i = 0; i < count; i++) {
        const float v = kiv_amount(items[i].value);
        const float w = sum > 0.0f ? v / sum * usable * growth : 0.0f;
        out[i] = kiv_rect{cursor, y, w, bar_height};
        // An item without a positive amount adds no gap and gets a zero-width rectangle at the
        // cursor. The gap scales with growth too, so at 0.5 the whole row is half as long.
        if (v > 0.0f) cursor += w + kSplitGap * growth;
    }
}

// Returns the index of the item clicked in this call, or -1, also when the click lands on a gap or
// the bare track.
int32_t kiv_split_bar(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                      const kiv_split_bar_options* options) {
    const kiv_split_bar_options o = kiv_kit_options(options);
    const int32_t n = kiv_chart_entries(items, count);
    kiv_chart_call call;
    kiv_split_bar_state* st = kiv_chart_call_begin<kiv_split_bar_state>(ctx, label, &call);

    kiv_split_bar_data* d = kiv_frame_record<kiv_split_bar_data>(ctx);
    d->items = kiv_chart_items_copy(ctx, items, n);
    d->item_count = n;
    // Added up in double and narrowed once, so that many small values do not lose precision along
    // the way.
    double sum = 0.0;
    for (int32_t i = 0; i < n; i++) sum += kiv_amount(d->items[i].value);
    d->sum = kiv_float_of(sum);
    d->options = o;
    d->bar_height = o.height > 0.0f ? o.height : kSplitDefaultHeight;

    const int32_t hit = call.in.hovered && call.last.w > 0.0f ? split_hit(ctx, d, call.last, call.pointer) : -1;
    // shown keeps the last item hit after the pointer has left, so card and highlight fade out on
    // that item, while hovered falls to -1 at once.
    if (hit >= 0) st->shown = hit;
    st->hovered = hit;
    kiv_kit_hover_fade(ctx, &st->fade, hit >= 0, kiv_chart_fade_period, kiv_chart_fade_period);

    d->grow = st->grow.position;
    d->shown = -1;
    // The remembered index may come from a call with more items, so it is checked against the
    // present count before use.
    if (st->fade > kiv_chart_shown_fade && st->shown >= 0 && st->shown < n) {
        d->shown = st->shown;
        const kiv_chart_item& it = d->items[st->shown];
        kiv_chart_item_card(ctx, &d->card, it, o.format, kiv_chart_color(ctx, it.color, (uint32_t)st->shown), d->sum,
                            st->fade, call.last);
    }

    float legend = 0.0f;
    if (!o.no_legend) {
        // The height is needed before this frame's width is known, so rows are counted at the last
        // width and a resize can change the count one frame late. Three rows take 14 + 20 + 2 * 26
        // = 86 px.
        const float width = call.last.w > 0.0f ? call.last.w : kSplitFirstWidth;
        const int32_t rows = split_legend_layout(ctx, d->items, n, d->sum, o.format, 0.0f, 0.0f, width, nullptr);
        legend = rows > 0 ? kSplitLegendTop + kSplitRow + kSplitRowStep * (float)(rows - 1) : kSplitLegendTop;
    }
    kiv_item* item = kiv_chart_item_push(ctx, call.id, d->bar_height + legend, hit >= 0, kiv_split_bar_draw, d);
    item->width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow;
    return call.in.clicked ? hit : -1;
}

void kiv_split_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_split_bar_data* d = (const kiv_split_bar_data*)data;
    if (!d) return;
    const float x = item->x, y = item->y, w = item->w, h = d->bar_height;
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const float full_radius = h * 0.5f, small = fminf(kSplitSmallRadius, h * 0.5f);
    const float track_radii[4] = {full_radius, full_radius, full_radius, full_radius};
    kiv_draw_rect(ctx, kiv_rect{x, y, w, h}, track_radii,
                  kiv_color_mix(surface, kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                kiv_theme_dark(ctx) ? kSplitTrackDark : kSplitTrackLight));
    const int32_t n = d->items ? d->item_count : 0;
    if (n <= 0) {
        kiv_chart_tooltip(ctx, &d->card);
        return;
    }

    // Clamped so that a position beyond 1 cannot push segments past the track's end.
    const float g = kiv_clamp01(d->grow);
    const kiv_rect* seg = split_segments(ctx, d->items, n, d->sum, x, y, w, h, g);
    // The outermost positive items are looked up because zero items at either end draw nothing and
    // must not take the round ends.
    int32_t first = -1, last_positive = -1;
    for (int32_t i = 0; i < n; i++)
        if (d->items[i].value > 0.0f) {
            if (first < 0) first = i;
            last_positive = i;
        }
    const float opacity = d->card.opacity;
    const bool dimming = d->shown >= 0 && opacity > kiv_chart_shown_fade;
    for (int32_t i = 0; i < n; i++) {
        // Skips every segment at growth 0 and those of a bar narrower than its gaps, whose widths
        // come out negative. The negated tests drop NaN as well.
        if (!(d->items[i].value > 0.0f) || !(seg[i].w > 0.0f)) continue;
        // The index counts all items, zero ones included, so segment, legend swatch and card agree
        // on the colour.
        kiv_color c = kiv_chart_color(ctx, d->items[i].color, (uint32_t)i);
        // The other segments move towards the surface as the card appears, by half its opacity:
        // 0.6 mixes in 30 percent.
        if (dimming && i != d->shown) c = kiv_color_mix(c, surface, opacity * kSplitDimmed);
        // The right end takes the track's radius only when growth is nearly complete; until then
        // it lies inside the track and keeps the small one.
        const float left = i == first ? full_radius : small, right = i == last_positive && g > 0.99f ? full_radius : small;
        const float radii[4] = {left, right, right, left};
        kiv_draw_rect(ctx, seg[i], radii, c);
    }

    if (!d->options.no_legend) {
        auto* entries = (split_entry*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(split_entry));
        split_legend_layout(ctx, d->items, n, d->sum, d->options.format, x, y + h + kSplitLegendTop, w, entries);
        const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
        // Centres the text block in the row: a block of 16 px in the 20 px row starts 2 px down.
        const float inset = (kSplitRow - kiv_text_block_height(ctx, KIV_FONT_REGULAR, s)) * 0.5f;
        const float swatch_radii[4] = {kSplitSwatchRadius, kSplitSwatchRadius, kSplitSwatchRadius, kSplitSwatchRadius};
        const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
        for (int32_t i = 0; i < n; i++) {
            const split_entry& e = entries[i];
            const float a = dimming && i != d->shown ? kSplitDimmed : 1.0f;
            kiv_draw_rect(ctx, kiv_rect{e.x, e.top + kSplitSwatchTop, kSplitSwatch, kSplitSwatch}, swatch_radii,
                          kiv_color_scale_alpha(kiv_chart_color(ctx, d->items[i].color, (uint32_t)i), a));
            kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, s, e.x + kSplitLabelX, e.top + inset, kiv_color_scale_alpha(fg, a),
                            d->items[i].label ? d->items[i].label : "", -1, 0);
            // These offsets must match the sum that split_legend_layout measures as w, or values
            // would run into the next entry.
            kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, e.x + kSplitLabelX + e.label_width + kSplitValueGap, e.top + inset,
                            kiv_color_scale_alpha(muted, a), e.value_text, -1, 1);
        }
    }
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
