// Donut chart: parts of a whole as a ring of slices that sweeps in, the hovered (or
// largest, or total) figure in the hole, and a legend of rows with percentages and
// bars beside or below the ring, arranged by last frame's width.
#include "widgets/kit.h"
#include "internal.h"

#include <math.h>

namespace {

// A build step and two draw callbacks share a per-frame record. kiv_donut_chart tests the pointer
// against the ring's rectangle from last frame, advances the sweep and hover fade kept in its
// state, copies the values into the record and pushes the ring and legend items. kiv_donut_draw
// and kiv_donut_legend_bar_draw then paint from the record alone, so the caller's arrays need not
// outlive the call. Hit test and ring draw take their geometry from the same function and walk the
// slices clockwise from twelve o'clock, so they must stay in step.
constexpr float kDefaultDiameter = 180.0f; // logical pixels
constexpr float kLegendMin = 132.0f;
constexpr float kLegendTextGap = 16.0f; // label to percentage at least
constexpr float kLegendSlack = 2.0f;
constexpr float kRowGap = 24.0f, kColumnGap = 16.0f;
constexpr float kRowNeeds = 120.0f;     // ring width a row arrangement keeps at least
constexpr float kSmallRing = 80.0f;
constexpr float kLegendRowsGap = 14.0f, kEntryGap = 6.0f, kEntryRowGap = 8.0f;
constexpr float kLegendBar = 4.0f;
constexpr float kLineHeight = 1.3f;
constexpr float kDimmed = 0.4f;          // legend rows of other slices, times the fade
constexpr float kSliceDimmed = 0.45f;    // slices other than the hovered one
constexpr float kHoverThicken = 3.0f;
constexpr float kSweepPeriod = 1.0f;     // seconds
constexpr float kFadePeriod = 0.14f;
constexpr float kShownFade = 0.01f;
// About 0.001 rad short of a full turn, so a sweep that settles a hair under 1 does not leave a
// sliver of track.
constexpr float kFullSweep = 6.2821856f; // the track is hidden from here on
constexpr float kThicknessShare = 0.085f, kThicknessMin = 6.0f, kRingInset = 4.0f, kSliceGap = 4.0f;
constexpr float kFigureShare = 0.19f, kFigureMin = 14.0f, kFigureUp = 0.62f, kCaptionDown = 0.42f;

// The ring of a square of side m: its thickness and the radius of its centre line.
struct ring {
    float thickness, radius;
};
// Half the thickness and the inset come off the half side, so the outer edge stays 4 px inside the
// square. For m = 180 the thickness is 15.3 and the radius 90 - 7.65 - 4 = 78.35; for m = 60 the
// share gives 5.1, so the minimum of 6 applies and the radius is 23.
ring ring_of(float m) {
    const float t = fmaxf(kThicknessMin, kThicknessShare * m);
    return ring{t, m * 0.5f - t * 0.5f - kRingInset};
}

// The slice under the pointer in last frame's ring, or -1.
int32_t hit_slice(kiv_ctx* ctx, uint32_t chart_id, const float* values, int32_t count, float total) {
    const kiv_rect r = kiv_state_rect(ctx, chart_id);
    // Written as negated comparisons so that NaN is turned away too; a total of 0 would divide by
    // zero in the loop below.
    if (!(r.w > 0.0f) || !(total > 0.0f)) return -1;
    const float m = fminf(r.w, r.h);
    // A ring too small to have a radius has nothing to point at.
    if (!(ring_of(m).radius > 0.0f)) return -1;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    const float d = hypotf(p.x - cx, p.y - cy);
    // The band that reacts is wider than the ring drawn: for m = 180 it runs from 45 to 90 px,
    // while the ring covers about 70.7 to 86.
    if (!(d > 0.25f * m && d < 0.5f * m)) return -1;
    // From twelve o'clock, clockwise.
    float a = atan2f(p.y - cy, p.x - cx) + kiv_pi * 0.5f;
    // Only the upper left quarter comes out negative: halfway between nine and twelve gives -pi/4,
    // which becomes 7pi/4.
    if (a < 0.0f) a += 2.0f * kiv_pi;
    float end = 0.0f;
    for (int32_t i = 0; i < count; i++) {
        // Ends are measured on the full circle, whatever the sweep has reached. Values 1, 1, 2 end
        // at pi/2, pi and 2pi, so a pointer at four o'clock falls in slice 1.
        end += 2.0f * kiv_pi * kiv_amount(values[i]) / total;
        if (end >= a) return i;
    }
    // Reached when rounding leaves the last end just short of a pointer close to twelve o'clock.
    return -1;
}

// Negative values count as 0 in the percentages too: "-125%" of a ring that does not
// show the slice would contradict it.
const char* percent_text(kiv_ctx* ctx, float value, float total) {
    return kiv_kit_format_number(ctx, "%.0f%%", kiv_chart_share(value, total));
}

// Colours repeat after six slices: slice 6 has the colour of slice 0. Ring and legend both come
// here, so they match.
kiv_color series_slot(const kiv_ctx* ctx, int32_t i) { return kiv_palette_get(ctx, KIV_PAL_SERIES_1 + i % 6); }

// Builds a column of entries, each holding a text row and a bar. Every box opened needs its own
// pop: one for the row, one for the entry and a last one for the column. The percentages come from
// the caller, which measured the same strings to get n_width.
void push_legend(kiv_ctx* ctx, const kiv_donut_data* d, const float* values, const char* const* percents, float n_width,
                 float t) {
    kiv_kit_box_open(ctx, 0, {.gap = kLegendRowsGap, .min_width = n_width});
    float vmax = 0.0f;
    // Bars are scaled to the largest value, not the total: values 10 and 40 give bars of 0.25 and
    // 1 beside 20% and 80%.
    for (int32_t j = 0; j < d->count; j++) vmax = fmaxf(vmax, d->values[j]);
    const float sweep = fminf(fmaxf(d->sweep, 0.0f), 1.0f);
    const kiv_kit_text_look label = {.size = t, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                                     .line_height = kLineHeight, .flags = KIV_ITEM_NO_SHRINK};
    const kiv_kit_text_look pct = {.font = KIV_FONT_MEDIUM, .size = t, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                   .line_height = kLineHeight, .flags = KIV_ITEM_TABULAR};
    for (int32_t j = 0; j < d->count; j++) {
        // At full fade the other rows stand at 0.6, at half fade at 0.8.
        const float opacity = d->hovered == -1 || d->hovered == j ? 1.0f : 1.0f - kDimmed * d->hover_fade;
        kiv_kit_box_open(ctx, 0, {.gap = kEntryGap, .width = kiv_grow, .opacity = opacity});
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = kEntryRowGap, .width = kiv_grow});
        kiv_kit_text(ctx, d->labels[j], label);
        // The growing spacer pushes the percentage to the right edge; its minimum is the same gap
        // that n_width allows for.
        kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .min_width = kLegendTextGap});
        kiv_kit_text(ctx, percents[j], pct);
        kiv_item_parent_pop(ctx);

        // The draw callback gets this pointer, so the bar lives in a frame record and not on the
        // stack.
        kiv_donut_bar* bar = kiv_frame_record<kiv_donut_bar>(ctx);
        bar->fraction = vmax > 0.0f ? kiv_amount(values[j]) / vmax * sweep : 0.0f;
        bar->color = series_slot(ctx, j);
        const int32_t b = kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(kLegendBar)});
        kiv_item_attach_draw(ctx, b, kiv_donut_legend_bar_draw, bar, false);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

void kiv_donut_chart(kiv_ctx* ctx, const char* label, const float* values, const char* const* labels, int32_t count,
                     const kiv_chart_options* options) {
    kiv_chart_options o = kiv_kit_options(options);
    // From here on a count of 0 stands for missing values too, so the loops below never touch a
    // null array.
    if (!values || count < 0) count = 0;

    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_donut_state* st = kiv_kit_state_of<kiv_donut_state>(ctx, id);
    // The ring has an id of its own: the rectangle under id gives the width of the whole donut,
    // the one under chart_id the square for the hit test.
    const uint32_t chart_id = id ^ kiv_salt_donut_ring;
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, chart_id);
    double sum = 0.0;
    for (int32_t i = 0; i < count; i++) sum += kiv_amount(values[i]);
    const float total = kiv_float_of(sum);

    const int32_t hit = in.hovered ? hit_slice(ctx, chart_id, values, count, total) : -1;
    kiv_anim_spring_unit(ctx, &st->sweep, kSweepPeriod, 0.0f);
    // The index is kept when the pointer leaves, so the fade out still knows which slice to
    // release.
    if (hit >= 0) st->hovered = hit;
    kiv_kit_hover_fade(ctx, &st->hover_fade, hit >= 0, kFadePeriod, kFadePeriod);

    kiv_donut_data* d = kiv_frame_record<kiv_donut_data>(ctx);
    // At least one element is requested, so an empty chart does not ask for zero bytes.
    d->values = (float*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(float));
    for (int32_t i = 0; i < count; i++) d->values[i] = kiv_amount(values[i]);
    d->count = count;
    d->sweep = st->sweep.position;
    d->hovered = st->hover_fade > kShownFade ? st->hovered : -1;
    d->hover_fade = st->hover_fade;
    d->total = total;
    d->format = kiv_arena_strdup(ctx, o.format);
    if (labels) {
        d->labels = (const char**)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(char*));
        // A null label becomes an empty string, which lets the draw look at its first character
        // without a check.
        for (int32_t i = 0; i < count; i++) d->labels[i] = labels[i] ? kiv_arena_strdup(ctx, labels[i]) : "";
    }

    // Sizes, from last frame's width of the whole donut.
    const float diameter = o.height > 0.0f ? o.height : kDefaultDiameter;
    const float last_w = kiv_state_rect(ctx, id).w;
    const bool legend = labels && !o.no_legend;
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    const char** percents = (const char**)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(char*));
    float n_width = 0.0f;
    if (legend) {
        float lw = 0.0f, pw = 0.0f;
        for (int32_t i = 0; i < count; i++) {
            percents[i] = percent_text(ctx, values[i], total);
            lw = fmaxf(lw, kiv_widget_text_width(ctx, KIV_FONT_REGULAR, t, d->labels[i], -1, 0));
            pw = fmaxf(pw, kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, t, percents[i], -1, 1));
        }
        // Label and percentage widths of 110 and 30 give 110 + 16 + 30 + 2 = 158; 70 and 30 give
        // 118, so the minimum of 132 holds.
        n_width = count > 0 ? fmaxf(kLegendMin, lw + kLegendTextGap + pw + kLegendSlack) : kLegendMin;
    }
    bool row = true;
    float k = diameter;
    if (!legend) {
        if (last_w >= kRowNeeds) k = fminf(diameter, last_w);
        else if (last_w > 0.0f) k = fmaxf(kSmallRing, last_w);
    } else if (last_w > 0.0f) {
        // With a legend of 132 the row needs a width of 276. At 300 the ring gets 144; at 260 only
        // 104 would be left, so the legend goes below and the ring is back at its default 180.
        if (last_w - kRowGap - n_width >= kRowNeeds) {
            k = fminf(diameter, last_w - kRowGap - n_width);
        } else {
            row = false;
            k = fminf(diameter, fmaxf(kRowNeeds, last_w));
        }
    }

    const int32_t root = kiv_kit_box_open(ctx, id,
                                          {.dir = row ? KIV_ROW : KIV_COLUMN,
                                           .align = row ? KIV_ALIGN_CENTER : KIV_ALIGN_START,
                                           .gap = row ? kRowGap : kColumnGap});
    kiv_item* r = kiv_item_at(ctx, root);
    if (o.width.mode != KIV_SIZE_FIT) {
        r->width = o.width;
    } else {
        // Asks for the width of the full row, 24 + 180 + 132 = 336 by default, even when this
        // frame stacks a column. A width taken from the column would come back as last_w and could
        // hold the chart in that arrangement.
        kiv_item_set_width(r, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, legend ? kRowGap + diameter + n_width : diameter);
        r->align_self = KIV_ALIGN_START;
        r->min_width = legend ? fmaxf(kRowNeeds, n_width) : kSmallRing;
        r->flags |= KIV_ITEM_SHRINK_TO_MIN;
    }
    // Must carry chart_id, since hit_slice reads this item's rectangle in the next frame. It is
    // pushed before the legend, which puts the ring first in either arrangement.
    const int32_t ring_item = kiv_item_push_sized(ctx, chart_id, kiv_fixed(k), kiv_fixed(k));
    kiv_item* ri = kiv_item_mark_hit(ctx, ring_item, 0);
    if (in.hovered) ri->flags |= KIV_ITEM_ON_TOP;
    kiv_item_attach_draw(ctx, ring_item, kiv_donut_draw, d, false);
    if (legend) push_legend(ctx, d, values, percents, n_width, t);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, chart_id, ring_item);
}

void kiv_donut_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_donut_data* d = (const kiv_donut_data*)data;
    if (!d) return;
    const float m = fminf(item->w, item->h);
    const ring g = ring_of(m);
    // Under about 14 px there is no ring left to draw (and the gap angle has no radius).
    if (!(g.radius > 0.0f)) return;
    const kiv_vec2 c = {item->x + item->w * 0.5f, item->y + item->h * 0.5f};
    // The gap as an angle on the centre line: 4 / 78.35 is about 0.051 rad for a ring of 180.
    const float gap = kSliceGap / g.radius;
    // With a total of 0 the values are 0 as well; dividing by 1 gives empty slices in place of
    // NaN.
    const float divisor = d->total > 0.0f ? d->total : 1.0f;
    const float swept = 2.0f * kiv_pi * fminf(fmaxf(d->sweep, 0.0f), 1.0f);
    if (!(swept >= kFullSweep)) {
        const kiv_color track = kiv_palette_get(ctx, KIV_PAL_TRACK);
        // Halves the alpha rounding up: 255 becomes 128 and 1 stays 1, so a visible track does not
        // vanish.
        const kiv_color half = (track & 0x00FFFFFFu) | ((uint32_t)((kiv_color_a(track) + 1u) / 2u) << 24);
        // Covers what the sweep has not reached, up to 3pi/2, which is twelve o'clock one turn on.
        kiv_draw_arc(ctx, c, g.radius, swept - kiv_pi * 0.5f, 4.712389f, g.thickness, half);
    }
    float start = -kiv_pi * 0.5f;
    for (int32_t i = 0; i < d->count; i++) {
        // Slices grow together as the sweep runs: a quarter share at half sweep spans pi/4.
        const float u = d->values[i] / divisor * swept;
        // A slice no wider than the gap would end before it starts, so it is left out; start still
        // moves past it and the later slices keep their places.
        if (u > 0.0f && u - gap > 0.0f) {
            kiv_color color = series_slot(ctx, i);
            float thickness = g.thickness;
            if (i == d->hovered) thickness += kHoverThicken * d->hover_fade;
            else if (d->hovered >= 0) color = kiv_color_fade(color, 1.0f - kSliceDimmed * d->hover_fade);
            kiv_draw_arc(ctx, c, g.radius, start + gap * 0.5f, start + u - gap * 0.5f, thickness, color);
        }
        start += u;
    }

    // The figure: the hovered slice, else the largest one for a percentage format, else
    // the total.
    int32_t chosen = -1;
    float value = d->total;
    // The figure switches halfway through the fade. The bound on count matters because the kept
    // index can lie past the end once the caller passes fewer values.
    if (d->hovered >= 0 && d->hovered < d->count && d->hover_fade > 0.5f) {
        chosen = d->hovered;
    } else if (d->format && strstr(d->format, "%%")) {
        // Ties go to the first slice, and with no slices chosen stays -1, which leaves the total.
        for (int32_t i = 0; i < d->count; i++)
            if (chosen < 0 || d->values[i] > d->values[chosen]) chosen = i;
    }
    if (chosen >= 0) value = d->values[chosen];
    const float s = fmaxf(kFigureMin, kFigureShare * m);
    const float l = kiv_text_block_height(ctx, KIV_FONT_DISPLAY, s);
    const char* figure = kiv_chart_format_value(ctx, d->format, value);
    const float fw = kiv_text_measure(ctx, KIV_FONT_DISPLAY, s, figure, -1, 1);
    // The figure spans 0.62 of its line height above the centre to 0.38 below; the caption starts
    // at 0.42, just clear of it.
    kiv_text_draw_n(ctx, KIV_FONT_DISPLAY, s, c.x - fw * 0.5f, c.y - kFigureUp * l,
                    kiv_palette_get(ctx, KIV_PAL_FOREGROUND), figure, -1, 1);
    const char* caption = "Total";
    if (chosen >= 0)
        caption = d->labels && d->labels[chosen][0] ? d->labels[chosen] : percent_text(ctx, value, divisor);
    const float cs = kiv_kit_metrics(ctx).text_sm;
    const float cw = kiv_text_measure(ctx, KIV_FONT_REGULAR, cs, caption, -1, 1);
    kiv_text_draw_n(ctx, KIV_FONT_REGULAR, cs, c.x - cw * 0.5f, c.y + kCaptionDown * l,
                    kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), caption, -1, 1);
}

void kiv_donut_legend_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_donut_bar* bar = (const kiv_donut_bar*)data;
    if (!bar) return;
    const float h = item->h, r = h * 0.5f;
    const float radii[4] = {r, r, r, r};
    const kiv_color track = kiv_palette_get(ctx, KIV_PAL_TRACK);
    if (kiv_color_a(track) != 0 && item->w > 0.0f && h > 0.0f) kiv_draw_rect(ctx, kiv_rect{item->x, item->y, item->w, h}, radii, track);
    if (!(bar->fraction >= 0.0f)) return;
    const float f = item->w * fminf(bar->fraction, 1.0f);
    // Rounded ends need a width of at least the height. A shorter bar becomes a full dot faded by
    // its share: 2 px of a 4 px high bar gives half strength, and 0.5 px or less draws nothing.
    if (f >= h) kiv_draw_rect(ctx, kiv_rect{item->x, item->y, f, h}, radii, bar->color);
    else if (f > 0.5f) kiv_draw_circle(ctx, kiv_vec2{item->x + r, item->y + r}, r, kiv_color_fade(bar->color, f / h));
}

} // extern "C"
