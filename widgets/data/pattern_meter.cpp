// Pattern meter: a capacity used by a few named parts, as a heading, a rounded bar of
// segments dithered at decreasing densities, and a wrapping legend with an optional
// "Free" entry. Pointing at a segment or its legend entry, or walking the focused bar
// with the arrow keys, shows one part: the others dim and the heading describes it.
#include "widgets/kit.h"
#include "internal.h"

#include <math.h>

namespace {

constexpr float kLevels[] = {1.0f, 0.66f, 0.42f, 0.24f, 0.14f, 0.08f}; // by part index, the last for the rest
constexpr int32_t kLevelCount = (int32_t)(sizeof kLevels / sizeof kLevels[0]);
constexpr float kMeterColumnGap = 10.0f, kHeadingGap = 8.0f, kMeterLegendGap = 18.0f, kMeterEntryGap = 7.0f;
constexpr float kDefaultBar = 18.0f; // logical pixels
constexpr float kMeterSwatch = 14.0f, kMeterSwatchRadius = 3.0f;
constexpr float kBarRadius = 6.0f;
constexpr float kSegmentGap = 2.0f;
// Applied in full when hover_fade reaches 1: a dimmed segment moves 45% of the way to the track
// colour and keeps 1 - 0.55 = 45% of its density.
constexpr float kDimColour = 0.45f, kDimDensity = 0.55f;
constexpr float kMeterLineHeight = 1.3f;
constexpr float kMeterFadePeriod = 0.14f;
// kiv_sub_id starts its hash from id ^ 0x811c9dc5; the meter's parts start theirs from
// K ^ 0x811b7b14.
constexpr uint32_t kSubIdBasis = 0x811c9dc5u;

// Text up to "##", which only keeps ids apart.
int32_t shown_length(const char* text) {
    if (!text) return 0;
    const char* cut = strstr(text, "##");
    return cut ? (int32_t)(cut - text) : kiv_kit_text_length(text);
}

// A colour with any alpha is used as it is. With zero alpha the upper three bytes decide: 0x001DC5
// marks a value for kiv_color_resolve, whatever its low byte. Anything else, plain 0 included,
// takes a series colour by index, repeating every six parts (part 7 gets the same one as part 1).
kiv_color part_color(const kiv_ctx* ctx, kiv_color c, int32_t index) {
    if (kiv_color_a(c) != 0) return c;
    if ((c & 0xFFFFFF00u) == 0x001DC500u) return kiv_color_resolve(ctx, c);
    return kiv_palette_get(ctx, KIV_PAL_SERIES_1 + index % 6);
}

// A value's text through the meter's format, with the unit after a space.
const char* value_text(kiv_ctx* ctx, const kiv_pattern_meter_options& o, float value) {
    const char* number = kiv_chart_format_value(ctx, o.format ? o.format : "%g", value);
    if (!o.unit || !o.unit[0]) return number;
    return kiv_arena_printf(ctx, "%s %s", number, o.unit);
}

// The bar's pixel edge of a fraction: an even pixel, halves away from zero, and never
// past the bar's end (a bar of odd width would round its end one pixel beyond it).
float even_edge(float fraction, float w) {
    // The comparisons are written so that a NaN fraction becomes 0. With w = 101, a fraction of
    // 0.5 gives 25.25, rounded to 25, so edge 50; a fraction of 1 gives 50.5, rounded to 51, so
    // 102, which fminf brings back to 101.
    const float f = fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
    return fminf(2.0f * roundf(f * w * 0.5f), w);
}

// XOR with kSubIdBasis cancels the one kiv_sub_id applies, so the hash starts from k ^
// kiv_salt_pattern_meter_part_basis. The hover test and the legend entries must both take their
// ids from here, or pointing at an entry would no longer find its part.
uint32_t part_id(uint32_t k, int32_t i) { return kiv_sub_id(k ^ kiv_salt_pattern_meter_part_basis ^ kSubIdBasis, i); }

// The colour behind the meter: the innermost open parent with an opaque background.
kiv_color effective_background(kiv_ctx* ctx) {
    // Climbs the parent links from the innermost open item; a translucent background is passed
    // over, not blended. If none is opaque, the palette's background is used with its alpha forced
    // to 255.
    for (int32_t i = kiv_item_parent_top(ctx); i >= 0;) {
        const kiv_item* it = kiv_item_at(ctx, i);
        if (!it) break;
        if (kiv_color_a(it->bg_color) == 255) return it->bg_color;
        i = it->parent;
    }
    return kiv_palette_get(ctx, KIV_PAL_BACKGROUND) | 0xFF000000u;
}

// The keyboard walk of the focused bar; right to left swaps the arrows.
int32_t walk_keys(kiv_ctx* ctx, int32_t selected, int32_t n, bool rtl) {
    // Needs n > 0, which the caller checks. Both arrows are taken before either is applied. From
    // -1 (nothing selected) forward enters at part 0 and backward at n - 1; at the ends the walk
    // stops instead of wrapping. Escape comes last, so it wins over the other keys of the same
    // frame.
    const bool forward = kiv_kit_key_take(ctx, rtl ? KIV_KEY_LEFT : KIV_KEY_RIGHT) > 0;
    const bool backward = kiv_kit_key_take(ctx, rtl ? KIV_KEY_RIGHT : KIV_KEY_LEFT) > 0;
    if (forward) selected = selected < 0 ? 0 : (selected + 1 < n ? selected + 1 : n - 1);
    if (backward) selected = selected < 0 ? n - 1 : (selected > 0 ? selected - 1 : 0);
    if (kiv_kit_key_take(ctx, KIV_KEY_HOME) > 0) selected = 0;
    if (kiv_kit_key_take(ctx, KIV_KEY_END) > 0) selected = n - 1;
    if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) selected = -1;
    return selected;
}

void push_text(kiv_ctx* ctx, const char* text, int32_t length, int32_t font, float size, kiv_color color, bool tabular) {
    kiv_item* t = kiv_item_at(ctx, kiv_item_text_font(ctx, text, length, font, size, color));
    t->line_height = kMeterLineHeight;
    if (tabular) t->flags |= KIV_ITEM_TABULAR;
}

// Builds one of three texts on the right: the shown part's name, value and share; else the sum
// against the total; else the sum alone. Shown is -1 for no part, otherwise it must be a valid
// index into parts.
void push_heading(kiv_ctx* ctx, const kiv_pattern_meter_options& o, const kiv_pattern_part* parts, int32_t shown,
                  float sum, float scale) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = kHeadingGap, .width = kiv_grow});
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
    if (o.label)
        push_text(ctx, o.label, shown_length(o.label), KIV_FONT_MEDIUM, size, kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  false);
    kiv_item_spacer_flex(ctx);
    const char* value;
    if (shown >= 0) {
        const kiv_pattern_part& p = parts[shown];
        const double share = kiv_chart_share(p.value, scale);
        // The NaN test has to come before the cast, since converting NaN to int is undefined.
        // Otherwise the share is rounded to the nearest whole number: 37.5 becomes floor(38.0),
        // shown as 38%.
        const char* pct = isnan(share) ? kiv_kit_missing_text : kiv_arena_printf(ctx, "%d%%", (int)floor(share + 0.5));
        value = kiv_arena_printf(ctx, "%.*s \xC2\xB7 %s \xC2\xB7 %s", (int)shown_length(p.name), p.name ? p.name : "",
                                 value_text(ctx, o, p.value), pct);
    } else if (o.total > 0.0f) {
        // Only the total goes through value_text, so the unit appears once, as in "30 / 100 GB".
        value = kiv_arena_printf(ctx, "%s / %s", kiv_chart_format_value(ctx, o.format ? o.format : "%g", sum),
                                 value_text(ctx, o, o.total));
    } else {
        value = value_text(ctx, o, sum);
    }
    push_text(ctx, value, -1, KIV_FONT_REGULAR, size, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), true);
    kiv_item_parent_pop(ctx);
}

// All four corners carry the same level, so the density is even across the rectangle.
void dither_rect(kiv_ctx* ctx, const kiv_dither_style& style, kiv_rect r, float level) {
    const kiv_dither_vertex v[4] = {
        {r.x, r.y, level}, {r.x + r.w, r.y, level}, {r.x + r.w, r.y + r.h, level}, {r.x, r.y + r.h, level}};
    kiv_draw_dither_quad(ctx, &style, v);
}

} // namespace

extern "C" {

// Clamps at both ends: a negative index gives 1.0, and index 9 gives the last level, 0.08.
float kiv_pattern_levels(int32_t index) {
    if (index < 0) index = 0;
    return kLevels[index < kLevelCount ? index : kLevelCount - 1];
}

// Input is resolved first, against ids and the rectangle of the previous layout, so that the
// heading and segments built afterwards already reflect this frame's part. Returns the index of
// the shown part, or -1.
int32_t kiv_pattern_meter(kiv_ctx* ctx, const char* label, const kiv_pattern_part* parts, int32_t count,
                          const kiv_pattern_meter_options* options) {
    kiv_pattern_meter_options o = kiv_kit_options(options);
    const int32_t n = !parts || count < 0 ? 0 : count > KIV_PATTERN_MAX_PARTS ? KIV_PATTERN_MAX_PARTS : count;
    const uint32_t k = kiv_id_hash(ctx, label);
    kiv_pattern_state* st = kiv_kit_state_of<kiv_pattern_state>(ctx, k);
    if (!st->initialised) {
        st->initialised = 1;
        // Index 0 is a real part, so "none selected" has to be set explicitly on first use.
        st->selected = -1;
    }
    // Added up in double and narrowed once. The hit test and the segments below pass each value
    // through kiv_amount too, so their running positions agree with this sum.
    double amounts = 0.0;
    for (int32_t i = 0; i < n; i++) amounts += kiv_amount(parts[i].value);
    const float sum = kiv_float_of(amounts);
    // Parts that exceed the total stretch the scale instead of running off the bar: a total of 100
    // with a sum of 120 scales to 120. Without a total the parts fill the whole bar.
    const float scale = o.total > 0.0f ? fmaxf(o.total, sum) : sum;

    const uint32_t bar_id = k ^ kiv_salt_pattern_meter_bar;
    kiv_interaction bar;
    kiv_input_interact(&bar, ctx, bar_id);
    int32_t pointed = -1;
    for (int32_t i = 0; i < n; i++) {
        kiv_interaction in;
        // Legend entries only report hovering; the bar is the meter's one keyboard stop.
        kiv_input_interact_nofocus(&in, ctx, part_id(k, i));
        if (in.hovered) pointed = i;
    }
    const kiv_rect last = kiv_state_rect(ctx, bar_id);
    if (bar.hovered && last.w > 0.0f && scale > 0.0f) {
        const float px = kiv_input_pointer(ctx).x;
        // Distance from the bar's reading start. The direction is the one kiv_pattern_meter_draw
        // stored when the bar was last drawn.
        const float d = st->rtl ? last.x + last.w - px : px - last.x;
        float before = 0.0f;
        for (int32_t i = 0; i < n; i++) {
            const float v = kiv_amount(parts[i].value);
            // Uses the same rounding as the drawing, so the pointer matches the painted edges.
            // With a 200 px bar and parts of 30 and 20 on a scale of 100, the edges are 60 and
            // 100, and a distance of 75 picks part 1. A part rounded to no width can't match.
            if (d >= even_edge(before / scale, last.w) && d < even_edge((before + v) / scale, last.w)) pointed = i;
            before += v;
        }
    }
    if (bar.focused) {
        if (bar.focus_on_top && n > 0) st->selected = walk_keys(ctx, st->selected, n, st->rtl != 0);
        // The count may have shrunk since the last frame; with no parts this gives -1.
        if (st->selected > n - 1) st->selected = n - 1;
    } else {
        st->selected = -1;
    }
    // The pointer takes precedence over the keyboard selection, which stays stored and returns
    // when the pointer leaves.
    const int32_t shown = pointed >= 0 ? pointed : bar.focused ? st->selected : -1;
    // Kept when nothing is shown any more, so that while hover_fade runs out the drawing still
    // knows which segment to leave undimmed.
    if (shown >= 0) st->shown = shown;
    kiv_kit_hover_fade(ctx, &st->hover_fade, shown >= 0, kMeterFadePeriod, kMeterFadePeriod);

    const kiv_color background = effective_background(ctx);
    const kiv_color track = kiv_palette_get(ctx, KIV_PAL_TRACK);
    kiv_kit_box_open(ctx, 0, {.gap = kMeterColumnGap, .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow});
    push_heading(ctx, o, parts, shown, sum, scale);

    // The draw callback runs after this function returns, so what it needs is copied into frame
    // memory, not left in locals.
    kiv_pattern_data* d = kiv_frame_record<kiv_pattern_data>(ctx);
    d->segments = (kiv_pattern_segment*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(kiv_pattern_segment));
    d->count = n;
    float before = 0.0f;
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    for (int32_t i = 0; i < n; i++) {
        const float v = kiv_amount(parts[i].value);
        kiv_pattern_segment& s = d->segments[i];
        s.start = scale > 0.0f ? before / scale : 0.0f;
        s.end = scale > 0.0f ? (before + v) / scale : 0.0f;
        // A positive shade overrides the level by index and is capped at 1; zero or less means
        // "use the index".
        s.level = parts[i].shade > 0.0f ? fminf(parts[i].shade, 1.0f) : kiv_pattern_levels(i);
        s.color = o.grayscale ? foreground : part_color(ctx, parts[i].color, i);
        before += v;
    }
    d->shown = st->shown;
    d->hover_fade = st->hover_fade;
    d->focus = bar.focus_visible ? 1.0f : 0.0f;
    d->track = track;
    d->background = background;
    // Gives the draw callback a way to write the layout direction back for the next frame's hit
    // test.
    d->state = st;
    const int32_t bar_index = kiv_kit_box(ctx, bar_id,
                                          {.align_self = KIV_ALIGN_STRETCH,
                                           .width = kiv_grow,
                                           .height = kiv_fixed(o.height > 0.0f ? o.height : kDefaultBar),
                                           .flags = KIV_ITEM_HIT});
    kiv_item_attach_draw(ctx, bar_index, kiv_pattern_meter_draw, d, false);

    if (!o.no_legend) {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = kMeterLegendGap, .flags = KIV_ITEM_WRAP});
        for (int32_t i = 0; i < n; i++) {
            const kiv_pattern_swatch sw = {d->segments[i].color, background, d->segments[i].level};
            kiv_pattern_legend_item(ctx, part_id(k, i), parts[i].name, value_text(ctx, o, parts[i].value), &sw);
        }
        const char* free_label = o.free_label ? o.free_label : "Free";
        // Listed only while part of the total is unused, and an empty free_label turns it off. Id
        // 0 keeps it out of hit testing, and level 0 leaves its swatch plain track colour.
        if (sum < o.total && free_label[0]) {
            const kiv_pattern_swatch sw = {track, track, 0.0f};
            kiv_pattern_legend_item(ctx, 0, free_label, value_text(ctx, o, o.total - sum), &sw);
        }
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    // Registers the bar as the last item, in place of the column or a legend entry built after it.
    kiv_kit_set_last(ctx, bar_id, bar_index);
    return shown;
}

// A nonzero id makes the entry hittable. The swatch is copied into a frame record because callers
// may pass a local, as the meter does in its loop, and it is read only at drawing time.
void kiv_pattern_legend_item(kiv_ctx* ctx, uint32_t id, const char* name, const char* value,
                             const kiv_pattern_swatch* swatch) {
    kiv_kit_box_open(ctx, id,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = kMeterEntryGap,
                      .flags = id ? (uint32_t)KIV_ITEM_HIT : 0u});
    const int32_t sw = kiv_kit_box(ctx, 0, {.width = kiv_fixed(kMeterSwatch), .height = kiv_fixed(kMeterSwatch)});
    kiv_pattern_swatch* rec = kiv_frame_record<kiv_pattern_swatch>(ctx);
    if (swatch) *rec = *swatch;
    kiv_item_attach_draw(ctx, sw, kiv_pattern_swatch_draw, rec, false);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    push_text(ctx, name ? name : "", shown_length(name), KIV_FONT_REGULAR, size, kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
              false);
    push_text(ctx, value ? value : "", -1, KIV_FONT_REGULAR, size, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), true);
    kiv_item_parent_pop(ctx);
}

void kiv_pattern_swatch_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_pattern_swatch* s = (const kiv_pattern_swatch*)data;
    if (!s) return;
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    const float radii[4] = {kMeterSwatchRadius, kMeterSwatchRadius, kMeterSwatchRadius, kMeterSwatchRadius};
    if (kiv_color_a(kiv_color_resolve(ctx, s->background)) != 0 && r.w > 0.0f && r.h > 0.0f)
        kiv_draw_rect(ctx, r, radii, s->background);
    // Written as a negation so that a NaN level also stops here, leaving just the background
    // square.
    if (!(s->level > 0.0f)) return;
    kiv_dither_style style;
    memset(&style, 0, sizeof style);
    style.color = s->color;
    style.origin_x = r.x;
    style.origin_y = r.y;
    style.clip_x = r.x, style.clip_y = r.y, style.clip_w = r.w, style.clip_h = r.h;
    for (float& c : style.clip_radii) c = kMeterSwatchRadius;
    dither_rect(ctx, style, r, s->level);
}

void kiv_pattern_meter_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_pattern_data* d = (const kiv_pattern_data*)data;
    if (!d) return;
    const bool rtl = item->right_to_left != 0;
    if (d->state) d->state->rtl = rtl ? 1 : 0;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    // The radius never exceeds half the height: a bar 8 px high gets 4 instead of 6.
    const float r = fminf(kBarRadius, h * 0.5f);
    const float radii[4] = {r, r, r, r};
    kiv_draw_rect(ctx, kiv_rect{x, y, w, h}, radii, d->track);
    kiv_dither_style style;
    memset(&style, 0, sizeof style);
    // The dither pattern is anchored at the bar's reading start, one origin for all segments, so
    // it runs on unbroken from one to the next.
    style.origin_x = rtl ? x + w : x;
    style.origin_y = y;
    style.clip_x = x, style.clip_y = y, style.clip_w = w, style.clip_h = h;
    for (float& c : style.clip_radii) c = r;
    for (int32_t i = 0; i < d->count && h > 0.0f; i++) {
        const kiv_pattern_segment& s = d->segments[i];
        const float u = even_edge(s.start, w), v = even_edge(s.end, w);
        // Skips parts too small for a pixel pair: 0.4% of 200 px is 0.8, which rounds to edge 0.
        if (u >= v) continue;
        // Every segment that stops short of the bar's end leaves a gap before the next.
        const float g = v < w - 0.5f ? kSegmentGap : 0.0f;
        const float left = rtl ? x + w - v : x + u;
        // Covers the track over the segment's full width, gap included, so the background colour
        // shows in the gap and between the dither dots. The track stays visible only past the last
        // segment.
        kiv_draw_rect(ctx, kiv_rect{left, y, v - u, h}, nullptr, d->background);
        const float dim = i == d->shown ? 0.0f : d->hover_fade;
        // At full fade an undimmed level of 0.42 drops to 0.45 * 0.42 = 0.189; the shown segment
        // has dim 0 and keeps its level.
        const float density = (1.0f - kDimDensity * dim) * s.level;
        if (v - u - g > 0.0f && density > 0.0f) {
            style.color = kiv_color_mix(s.color, d->track, kDimColour * dim);
            // The gap belongs at the segment's end in reading order, which is its left side when
            // running right to left.
            dither_rect(ctx, style, kiv_rect{rtl ? left + g : left, y, v - u - g, h}, density);
        }
    }
    kiv_draw_focus_ring(ctx, kiv_rect{x, y, w, h}, radii, d->focus);
}

} // extern "C"
