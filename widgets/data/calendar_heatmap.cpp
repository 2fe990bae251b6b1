// Calendar heatmap: one value per day as week columns, Monday on top, month names above
// and weekday names at the left, with the total and the colour scale below. Levels
// are taken against the largest day; a narrow widget leaves out its oldest weeks.
#include "internal.h"

#include <math.h>

namespace {

// Shows a run of daily values as a grid of week columns with a hover card and a legend. The widget
// call works out the grid, drops the oldest weeks if the width is short, copies what drawing needs
// into a frame record and finds the day under the pointer; the draw callback later paints from
// that record alone. Day indexes count from the first day shown, and adding the offset, the
// weekday of that day, gives the grid slot: slot / 7 is the column and slot % 7 the row. Hit
// testing, drawing and the outline all depend on this mapping.
constexpr float kCalWeekdayColumn = 32.0f; // px left of the grid for the weekday names
constexpr float kCalMonthBand = 20.0f;     // px above the grid for the month names
constexpr float kCalMonthMid = 8.0f, kCalMonthSpace = 4.0f;
constexpr float kCalLegendTop = 12.0f, kCalLegendBelow = 2.0f, kCalLegendMaxCell = 12.0f;
constexpr float kCalDefaultCell = 11.0f, kCalSmallCell = 10.0f;
constexpr float kCalGap = 3.0f, kCalSmallGap = 2.0f;
constexpr float kCalTotalRoom = 12.0f, kCalTotalSpace = 9.0f;
constexpr float kCalShownFade = 0.01f, kCalEmphasis = 0.5f;
constexpr float kCalRevealRate = 1.8f, kCalRevealStagger = 0.8f;
constexpr int32_t kCalLabelledWeekdays[] = {0, 2, 4}; // Mon, Wed, Fri
// Day 0, 1970-01-01, was a Thursday: weekday 3 counted from Monday.
constexpr int32_t kCalEpochWeekday = 3;

// Monday 0 .. Sunday 6 of a day number, before 1970 as well.
int32_t weekday_of(int32_t day) {
    // The sum is made in 64 bits so that a day near INT32_MAX cannot overflow. The remainder keeps
    // the sign of a negative sum: day -4 gives -1, corrected to 6, a Sunday.
    const int32_t m = (int32_t)(((int64_t)day + kCalEpochWeekday) % 7);
    return m < 0 ? m + 7 : m;
}

// The level colour of a day against the largest day shown, at full reveal.
kiv_color day_level_color(kiv_color base, kiv_color heat, float v, float max) {
    // Zero, negative and NaN values stay at level 0, the empty colour.
    int32_t level = 0;
    if (v > 0.0f && max > 0.0f) {
        float f = v / max;
        if (!(f == f)) f = 1.0f; // an infinite day against an infinite largest
        // The small subtraction puts an exact quarter in the lower level: 0.25 gives 1, 0.26 gives
        // 2 and 1.0 gives 4. The clamp lifts the tiniest positive share to 1, so a day with a
        // value never looks empty.
        level = kiv_clampi((int32_t)floorf(4.0f * fminf(f, 1.0f) - 0.0001f) + 1, 1, 4);
    }
    return kiv_color_mix(base, heat, kiv_heatmap_levels[level]);
}

// Sizes in px. The pitch is the distance from one cell's start to the next, the gap included.
struct cal_metrics {
    float cell, gap, pitch, legend_cell;
};
// The widget call and the draw callback both derive their sizes here from the same option, so the
// hit areas match the painted cells. A cell of 8 gives a pitch of 10, and 14 gives 17 with a
// legend cell of 12. Zero, a negative size or NaN takes the default, 11 with a pitch of 14.
cal_metrics cal_metrics_of(float cell) {
    cal_metrics m;
    if (cell >= kCalSmallCell) m.cell = cell, m.gap = kCalGap;
    else if (cell > 0.0f) m.cell = cell, m.gap = kCalSmallGap;
    else m.cell = kCalDefaultCell, m.gap = kCalGap;
    m.pitch = m.cell + m.gap;
    m.legend_cell = fminf(m.cell, kCalLegendMaxCell);
    return m;
}

// Reads the record's values, largest value, colour and first day, so those must be set before the
// call. The swatch ignores the reveal animation and shows the final colour.
void fill_calendar_card(kiv_ctx* ctx, kiv_calendar_heatmap_data* d, int32_t day, float fade, kiv_rect bounds) {
    const int32_t n = d->first_day + day;
    const kiv_date date = kiv_date_from_days(n);
    kiv_chart_tooltip_card& card = d->card;
    kiv_chart_card_place(ctx, &card, fade, bounds);
    card.title = kiv_arena_printf(ctx, "%s, %s %d, %d", kiv_date_weekday_short_name(ctx, weekday_of(n)),
                                  kiv_date_month_short_name(ctx, date.month - 1), (int)date.day, (int)date.year);
    card.row_count = 1;
    card.labels[0] = d->options.unit ? d->options.unit : "Value";
    card.values[0] = kiv_chart_format_value(ctx, d->options.format, d->values[day]);
    card.swatches[0] = day_level_color(kiv_heatmap_empty_color(ctx), d->color, d->values[day], d->max);
}

// The total and the scale, right-aligned to the grid; the total only while the scale
// leaves it room.
void draw_calendar_legend(kiv_ctx* ctx, const kiv_calendar_heatmap_data* d, float x, float gx, float top,
                          const cal_metrics& m, float t) {
    // The last column has no gap after it: 10 weeks at a pitch of 14 with a gap of 3 end 137 px
    // from gx.
    const float right = gx + (float)d->weeks * m.pitch - m.gap;
    if (!d->options.unit) {
        // The call returns the legend's left edge. A result equal to right means it took no width,
        // so a second call is made with the last argument 0.
        if (kiv_chart_scale_legend(ctx, d->color, right, top, m.legend_cell, x, 1) == right)
            kiv_chart_scale_legend(ctx, d->color, right, top, m.legend_cell, x, 0);
        return;
    }
    const char* text = kiv_arena_printf(ctx, "%s %s", kiv_chart_format_value(ctx, d->options.format, d->total),
                                        d->options.unit);
    const float tw = kiv_text_measure(ctx, KIV_FONT_REGULAR, t, text, -1, 1);
    // The first try keeps the total's width and 12 px free. With gx 32 and text 80 wide the scale
    // may not pass 124 to the left. If that yields nothing, the scale gets the whole width, and
    // the total is drawn only if the scale still starts at 121 or later.
    float left = kiv_chart_scale_legend(ctx, d->color, right, top, m.legend_cell, gx + tw + kCalTotalRoom, 1);
    if (left == right) left = kiv_chart_scale_legend(ctx, d->color, right, top, m.legend_cell, x, 0);
    if (left >= gx + tw + kCalTotalSpace)
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, t, gx, top + m.legend_cell * 0.5f, 0,
                              kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), text, 1);
}

// Month names over the columns whose first day is in a month's first week; a name that
// would run into the one before is left out, and so is the last column's.
void draw_calendar_months(kiv_ctx* ctx, const kiv_calendar_heatmap_data* d, float gx, float y, float pitch, float t,
                          const kiv_date* hot) {
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // Lets the first column's name pass the spacing test.
    float last_right = -INFINITY;
    for (int32_t j = 0; j + 1 < d->weeks; j++) {
        // Column 0 can be a partial week, so its first day is the first day shown; later columns
        // start on a Monday. With an offset of 3, column 1 starts at day index 4.
        const kiv_date first = kiv_date_from_days(d->first_day + (j > 0 ? 7 * j - d->offset : 0));
        const float left = gx + (float)j * pitch;
        // A Monday dated 1 to 7 occurs once a month, so a month is named once across the later
        // columns. Column 0 is named whatever its date.
        if (!(j == 0 || first.day <= 7) || !(left > last_right + kCalMonthSpace)) continue;
        // The year is compared too, since a long grid can show the same month twice.
        const bool emphasis = hot && hot->month == first.month && hot->year == first.year;
        const int32_t font = emphasis ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR;
        const char* name = kiv_date_month_short_name(ctx, first.month - 1);
        kiv_text_draw_aligned(ctx, font, t, left, y + kCalMonthMid, 0, emphasis ? fg : muted, name, 0);
        last_right = left + kiv_text_measure(ctx, font, t, name, -1, 0);
    }
}

} // namespace

extern "C" {

int32_t kiv_calendar_heatmap(kiv_ctx* ctx, const char* label, const kiv_date* start, const float* values,
                             int32_t count, const kiv_calendar_heatmap_options* options) {
    const kiv_calendar_heatmap_options o = kiv_kit_options(options);
    count = kiv_chart_entries(values, count);
    uint32_t id;
    kiv_interaction in;
    kiv_rect last;
    kiv_heatmap_state* st = kiv_heatmap_begin(ctx, label, &id, &in, &last);

    // Far enough from the ends of the day numbers that every day shown, and the week
    // before the first, has one.
    const int64_t from = kiv_date_to_days(start);
    // Compared in 64 bits, because the limits and the start date may not fit in 32 until clamped.
    int32_t first_day = (int32_t)(from < (int64_t)INT32_MIN + 7 ? (int64_t)INT32_MIN + 7
                                  : from > (int64_t)INT32_MAX - count - 7 ? (int64_t)INT32_MAX - count - 7 : from);
    int32_t offset = weekday_of(first_day);
    // Rounds up to whole columns, counting the blank slots before the first day: 30 days from a
    // Thursday, offset 3, fill 33 slots and need 5 weeks.
    int32_t weeks = (int32_t)(((int64_t)count + offset + 6) / 7);
    const cal_metrics m = cal_metrics_of(o.cell);
    const float natural = (float)weeks * m.pitch + kCalWeekdayColumn - m.gap;
    int32_t skip = 0;
    // Trimming uses the rectangle from kiv_heatmap_begin, since this call's item is pushed only
    // further down. While that has no width, all weeks are kept. The half pixel keeps rounding
    // from dropping a week.
    if (last.w > 0.0f && natural > last.w + 0.5f) {
        // The natural width solved for weeks, at least one. A width of 200 at a pitch of 14 and a
        // gap of 3 gives 171 / 14, so 12 weeks, which need 197 px.
        const int32_t keep = (int32_t)fmaxf(1.0f, floorf((last.w - kCalWeekdayColumn + m.gap) / m.pitch));
        if (keep < weeks) {
            // Whole weeks go, so the first day shown is a Monday.
            skip = 7 * (weeks - keep) - offset;
            // Going from 20 weeks to 12 with an offset of 3 skips 53 days. At least one week is
            // kept, so the count stays above zero. The first day, count, offset and weeks must
            // change together, or the slots no longer match the dates.
            first_day += skip;
            count -= skip;
            offset = 0;
            weeks = keep;
        }
    }

    kiv_calendar_heatmap_data* d = kiv_frame_record<kiv_calendar_heatmap_data>(ctx);
    d->values = kiv_chart_values_copy(ctx, values ? values + skip : nullptr, count);
    d->count = count;
    d->offset = offset;
    d->weeks = weeks;
    d->first_day = first_day;
    // Summed in double so that small days are not lost against a large running total. Negative and
    // NaN days add nothing.
    double total = 0.0;
    for (int32_t i = 0; i < count; i++) {
        const float v = d->values[i];
        if (v > 0.0f) total += v;
        if (v > d->max) d->max = v;
    }
    d->total = kiv_float_of(total);
    d->cell = m.cell;
    d->gap = m.gap;
    d->color = kiv_heatmap_heat_color(ctx, o.color);
    d->options = o;
    // The options were copied with the caller's pointers, and the draw callback reads the unit
    // after this call has returned, so the strings are copied as well.
    d->options.format = o.format ? kiv_arena_strdup(ctx, o.format) : nullptr;
    d->options.unit = o.unit ? kiv_arena_strdup(ctx, o.unit) : nullptr;
    d->appear = st->appear.position;

    int32_t hit = -1;
    if (in.hovered) {
        const kiv_vec2 p = kiv_input_pointer(ctx);
        // Dividing by the pitch gives the gap after a cell to that cell. The range is checked
        // while still in float, before the casts, so a pointer far away cannot overflow an
        // integer.
        const float col = floorf((p.x - last.x - kCalWeekdayColumn) / m.pitch);
        const float row = floorf((p.y - last.y - kCalMonthBand) / m.pitch);
        if (col >= 0.0f && col < (float)weeks && row >= 0.0f && row < 7.0f) {
            // Blank slots of a partial week fall outside the count. With an offset of 3, column 2,
            // row 4 is day 15, while column 0, row 1 gives -2 and hits nothing.
            const int32_t day = (int32_t)col * 7 + (int32_t)row - offset;
            if (day >= 0 && day < count) hit = day;
        }
    }
    float fade;
    // Drawing follows the day returned here, while clicks go by the raw hit.
    d->hovered = kiv_cell_chart_hover(ctx, &st->hover_fade, &st->hovered, &st->last_hovered, hit, count, &fade);
    if (d->hovered >= 0) fill_calendar_card(ctx, d, d->hovered, fade, last);

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, natural);
    it->align_self = KIV_ALIGN_START;
    // With the default cell this is 95 for the rows, 20 for the months, 12 and 2 around the legend
    // and 11 for its cells, 140 px in all.
    it->height = kiv_fixed(7.0f * m.pitch - m.gap + kCalMonthBand + kCalLegendTop + m.legend_cell + kCalLegendBelow);
    kiv_cell_chart_item(ctx, id, index, hit >= 0, false, kiv_calendar_heatmap_draw, d);
    return in.clicked && hit >= 0 ? hit : -1;
}

void kiv_calendar_heatmap_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_calendar_heatmap_data* d = (const kiv_calendar_heatmap_data*)data;
    if (!d) return;
    const cal_metrics m = cal_metrics_of(d->options.cell);
    const float x = item->x, y = item->y, gx = x + kCalWeekdayColumn, gy = y + kCalMonthBand;
    const float t = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float r = kiv_heatmap_cell_radius(m.cell);
    const float radii[4] = {r, r, r, r};
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // The bold weekday and month need the card more than half opaque; the cell outline shows from
    // a far lower opacity.
    const bool emphasis = d->hovered >= 0 && d->card.opacity > kCalEmphasis;
    const int32_t hot_weekday = emphasis ? (d->hovered + d->offset) % 7 : -1;
    const kiv_date hot_date = kiv_date_from_days(d->first_day + (emphasis ? d->hovered : 0));

    for (int32_t w : kCalLabelledWeekdays) {
        // The hovered weekday is drawn below in the medium font, so it is skipped here to avoid
        // drawing it twice. A Tuesday is named only that way.
        if (w == hot_weekday) continue;
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, t, x, gy + (float)w * m.pitch + m.cell * 0.5f, 0, muted,
                              kiv_date_weekday_short_name(ctx, w), 0);
    }
    if (hot_weekday >= 0)
        kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, t, x, gy + (float)hot_weekday * m.pitch + m.cell * 0.5f, 0, fg,
                              kiv_date_weekday_short_name(ctx, hot_weekday), 0);
    draw_calendar_months(ctx, d, gx, y, m.pitch, t, emphasis ? &hot_date : nullptr);

    const kiv_color base = kiv_heatmap_empty_color(ctx);
    for (int32_t j = 0; j < d->weeks; j++) {
        // Later columns start later. With 10 weeks and appear at 0.5, column 0 is at 0.9 and
        // column 5 at 0.5; at 1 every column is fully revealed.
        const float reveal = kiv_clamp01(kCalRevealRate * d->appear - kCalRevealStagger * (float)j / (float)d->weeks);
        for (int32_t row = 0; row < 7; row++) {
            const int32_t day = 7 * j + row - d->offset;
            if (day < 0 || day >= d->count) continue;
            const kiv_color heat = day_level_color(base, d->color, d->values[day], d->max);
            kiv_draw_rect(ctx, kiv_rect{gx + (float)j * m.pitch, gy + (float)row * m.pitch, m.cell, m.cell}, radii,
                          kiv_color_mix(base, heat, reveal));
        }
    }
    if (d->hovered >= 0 && d->card.opacity > kCalShownFade) {
        // The reverse of the hit test: day 15 with an offset of 3 is slot 18, column 2, row 4.
        const int32_t at = d->hovered + d->offset;
        kiv_heatmap_outline(ctx, gx + (float)(at / 7) * m.pitch, gy + (float)(at % 7) * m.pitch, m.cell,
                            d->card.opacity);
    }
    draw_calendar_legend(ctx, d, x, gx, gy + 7.0f * m.pitch + kCalLegendTop, m, t);
    // Drawn last so that the card lies over the cells and the legend.
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
