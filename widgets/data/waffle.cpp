// Waffle chart: the shares of a few items as a grid of cells filled column by column
// from the bottom left, each item owning cells in proportion to its value, and a
// legend of the shares right of the grid or, when the widget is narrow, below it.
#include "internal.h"

#include <math.h>

namespace {

// Splits a fixed number of cells among the items and draws them with a legend. The widget call
// turns the values into cell counts and writes them to a cell map, which both the hit test and the
// draw callback read. Map indices run up each column from the bottom and then on to the next
// column, so the two must convert between index and position in the same way. Whether the legend
// goes beside or below the grid depends on last frame's width, so it follows a resize one frame
// later.
constexpr float kWaffleDefaultCell = 18.0f; // logical pixels
constexpr float kWaffleGap = 3.0f, kWaffleSmallGap = 2.0f, kWaffleSmallBelow = 12.0f;
constexpr int32_t kWaffleDefaultSide = 10, kWaffleMaxSide = 60; // columns and rows
constexpr float kWaffleLegendExtra = 96.0f; // legend beyond its widest name: lead gap, swatch, share
constexpr float kWaffleLegendLead = 18.0f;  // between the grid and a legend beside it
constexpr float kWaffleLegendRow = 26.0f, kWaffleLegendRowMid = 9.0f;
constexpr float kWaffleBelowGap = 16.0f, kWaffleBelowHit = 12.0f, kWaffleRightHit = 10.0f, kWaffleRightTop = 4.0f;
constexpr float kWaffleSwatch = 10.0f, kWaffleSwatchRadius = 3.0f, kWaffleNameX = 18.0f;
constexpr float kWaffleCellRadius = 0.22f;  // of the cell side
constexpr float kWaffleMuted = 0.55f;       // other items' cells toward the surface, times the fade
constexpr float kWaffleRowDimmed = 0.5f;
constexpr float kWaffleGrowPeriod = 0.7f;   // seconds
constexpr float kWaffleShownFade = 0.01f;

// Anything below 1 means the default of 10, and 60 is the cap, so a grid has at most 3600 cells.
int32_t side_of(int32_t n) { return n < 1 ? kWaffleDefaultSide : (n > kWaffleMaxSide ? kWaffleMaxSide : n); }

// Cells per item by largest remainder: the floors of the exact shares, then one more
// cell each for the largest remainders (ties to the lowest index) until all are given.
// The shares are taken in double, so amounts whose float total overflows still split.
void hand_out_cells(kiv_ctx* ctx, const kiv_chart_item* items, int32_t n, int32_t cells, int32_t* counts) {
    // Values 5, 3, 1 over 10 cells give exact shares of 5.56, 3.33 and 1.11. The floors hand out 9
    // cells, and the last goes to the first item for its remainder of 0.56: 6, 3, 1.
    double total = 0.0;
    for (int32_t i = 0; i < n; i++) total += kiv_amount(items[i].value);
    // Without a positive total nothing is written, so counts must come in zeroed.
    if (!(total > 0.0) || n < 1) return;
    float* rest = (float*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(float));
    int32_t given = 0;
    for (int32_t i = 0; i < n; i++) {
        // The cap keeps rounding from giving one item more than the whole grid.
        const double q = fmin((double)kiv_amount(items[i].value) / total * (double)cells, (double)cells);
        const double whole = floor(q);
        counts[i] = (int32_t)whole;
        rest[i] = (float)(q - whole);
        given += counts[i];
    }
    while (given < cells) {
        int32_t best = 0;
        for (int32_t i = 1; i < n; i++)
            if (rest[i] > rest[best]) best = i;
        counts[best]++;
        // Below any real remainder, so an item that got an extra cell does not get another before
        // the rest have had theirs.
        rest[best] = -1.0f;
        given++;
    }
}

// The item of last frame's grid cell or legend row under the pointer, or -1.
int32_t waffle_hit(kiv_ctx* ctx, kiv_rect last, const kiv_waffle_data* d, float grid_w, float grid_h) {
    // Needs the grid sizes, cell map, legend side and count in d. The grid is tested first, so a
    // pointer over an unowned cell returns -1 without trying the legend.
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const float pitch = d->cell + d->gap;
    // The pitch includes the gap, so the gap right of and below a cell counts as part of it.
    const float col = floorf((p.x - last.x) / pitch), row = floorf((p.y - last.y) / pitch);
    // Screen rows count from the top and map rows from the bottom. With 10 rows, the top cell of
    // column 2 is 2 * 10 + 9 - 0 = 29.
    if (col >= 0.0f && col < (float)d->columns && row >= 0.0f && row < (float)d->rows)
        return d->cell_map[(int32_t)col * d->rows + d->rows - 1 - (int32_t)row];
    float entry = -1.0f;
    if (d->legend_below) {
        // Starts 12 below the grid, so the first 26 px band is centred on 25, where the legend
        // draws its first row (16 + 9). Beside the grid the bands start at the top edge, centred
        // on 13 = 4 + 9.
        const float top = last.y + grid_h + kWaffleBelowHit;
        if (p.y >= top) entry = floorf((p.y - top) / kWaffleLegendRow);
    } else if (p.x > last.x + grid_w + kWaffleRightHit) {
        entry = floorf((p.y - last.y) / kWaffleLegendRow);
    }
    return entry >= 0.0f && entry < (float)d->count ? (int32_t)entry : -1;
}

void draw_waffle_legend(kiv_ctx* ctx, const kiv_waffle_data* d, const kiv_item* item, bool dim) {
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    const float pitch = d->cell + d->gap, grid_h = (float)d->rows * pitch - d->gap;
    const float lx = d->legend_below ? item->x : item->x + (float)d->columns * pitch + kWaffleLegendLead;
    const float ly = d->legend_below ? item->y + grid_h + kWaffleBelowGap : item->y + kWaffleRightTop;
    // Below the grid the shares align to the minimum width at most, so they stay near their names
    // in a wide item.
    const float share_right = item->x + (d->legend_below ? fminf(item->w, d->min_width) : item->w);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const float radii[4] = {kWaffleSwatchRadius, kWaffleSwatchRadius, kWaffleSwatchRadius, kWaffleSwatchRadius};
    for (int32_t i = 0; i < d->count; i++) {
        const float cy = ly + kWaffleLegendRowMid + kWaffleLegendRow * (float)i;
        // While an item is highlighted, the other rows drop to half alpha.
        const float a = dim && i != d->shown ? kWaffleRowDimmed : 1.0f;
        kiv_draw_rect(ctx, kiv_rect{lx, cy - kWaffleSwatch * 0.5f, kWaffleSwatch, kWaffleSwatch}, radii,
                      kiv_color_scale_alpha(kiv_chart_color(ctx, d->items[i].color, (uint32_t)i), a));
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, s, lx + kWaffleNameX, cy, 0, kiv_color_scale_alpha(secondary, a),
                              d->items[i].label ? d->items[i].label : "", 0);
        kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, s, share_right, cy, 2, kiv_color_scale_alpha(fg, a),
                              kiv_chart_share_text(ctx, d->items[i].value, d->total), 1);
    }
}

} // namespace

extern "C" {

int32_t kiv_waffle(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                   const kiv_waffle_options* options) {
    const kiv_waffle_options o = kiv_kit_options(options);
    count = items && count > 0 ? count : 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_waffle_state* st = kiv_kit_state_of<kiv_waffle_state>(ctx, id);
    // Advances the entrance; kiv_waffle_draw later reads its position from the record.
    kiv_anim_spring_unit(ctx, &st->grow, kWaffleGrowPeriod, 0.0f);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    const kiv_rect last = kiv_state_rect(ctx, id);

    kiv_waffle_data* d = kiv_frame_record<kiv_waffle_data>(ctx);
    d->columns = side_of(o.columns);
    d->rows = side_of(o.rows);
    d->cell = o.cell > 0.0f ? o.cell : kWaffleDefaultCell;
    // The small gap applies only to an explicit cell size under 12.
    d->gap = o.cell > 0.0f && o.cell < kWaffleSmallBelow ? kWaffleSmallGap : kWaffleGap;
    const int32_t cells = d->columns * d->rows;
    const float pitch = d->cell + d->gap;
    // The last column and row have no gap after them: 10 cells of 18 with gaps of 3 take 207, not
    // 210.
    const float grid_w = (float)d->columns * pitch - d->gap, grid_h = (float)d->rows * pitch - d->gap;

    d->items = (kiv_chart_item*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(kiv_chart_item));
    double total = 0.0;
    for (int32_t i = 0; i < count; i++) {
        d->items[i] = items[i];
        d->items[i].value = kiv_amount(items[i].value);
        total += d->items[i].value;
    }
    d->total = kiv_float_of(total);
    d->count = count;
    int32_t* owned = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(int32_t));
    // Uses the cleaned copies, and must run before the map is filled from the counts.
    hand_out_cells(ctx, d->items, count, cells, owned);
    d->cell_map = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)cells * sizeof(int32_t));
    // Each item's cells are consecutive in the map, in the caller's order; cells that nobody owns
    // get -1. The bound on next keeps the writes inside the map.
    int32_t next = 0;
    for (int32_t i = 0; i < count; i++)
        for (int32_t k = 0; k < owned[i] && next < cells; k++) d->cell_map[next++] = i;
    while (next < cells) d->cell_map[next++] = -1;
    d->format = o.format;

    const float text = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    float widest = 0.0f;
    for (int32_t i = 0; i < count; i++)
        widest = fmaxf(widest, kiv_text_measure(ctx, KIV_FONT_REGULAR, text, d->items[i].label ? d->items[i].label : "", -1, 0));
    const float legend_w = widest + kWaffleLegendExtra;
    // A legend below the grid has no lead gap, so that part is taken off its width again.
    d->min_width = fmaxf(grid_w, legend_w - kWaffleLegendLead);
    // The item asks for grid plus legend; if it got less last frame, the legend moves below. Half
    // a pixel of slack keeps rounding from triggering this, and before the first layout the legend
    // stays beside the grid.
    d->legend_below = last.w > 0.0f && last.w < legend_w + grid_w - 0.5f ? 1 : 0;

    // Comes after the cell map and legend side are set, since the hit test reads both.
    const int32_t hit = in.hovered ? waffle_hit(ctx, last, d, grid_w, grid_h) : -1;
    float fade;
    d->shown = kiv_cell_chart_hover(ctx, &st->fade, &st->hovered, &st->shown, hit, count, &fade);
    d->grow = st->grow.position;
    if (d->shown >= 0)
        kiv_chart_item_card(ctx, &d->card, d->items[d->shown], d->format,
                            kiv_chart_color(ctx, d->items[d->shown].color, (uint32_t)d->shown), d->total, fade, last);

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    // Asks for the side by side width but may shrink to the minimum width, which is what lets the
    // legend move below.
    kiv_item_set_width(it, kiv_size_spec{KIV_SIZE_FIT, 0.0f}, legend_w + grid_w);
    it->min_width = d->min_width;
    it->flags |= KIV_ITEM_SHRINK_TO_MIN;
    it->align_self = KIV_ALIGN_START;
    const float legend_h = (float)count * kWaffleLegendRow;
    // Stacked, the heights add up; side by side, the taller part decides.
    it->height = kiv_fixed(d->legend_below ? grid_h + kWaffleBelowGap + legend_h : fmaxf(grid_h, legend_h));
    kiv_cell_chart_item(ctx, id, index, hit >= 0, false, kiv_waffle_draw, d);
    return in.clicked ? hit : -1;
}

void kiv_waffle_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_waffle_data* d = (const kiv_waffle_data*)data;
    if (!d) return;
    const int32_t cells = d->columns * d->rows;
    const float pitch = d->cell + d->gap, r = d->cell * kWaffleCellRadius;
    const float radii[4] = {r, r, r, r};
    const kiv_color empty = kiv_heatmap_empty_color(ctx), surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    // Dimming stops once the card has all but faded out.
    const bool dim = d->shown >= 0 && d->card.opacity > kWaffleShownFade;
    for (int32_t i = 0; i < cells; i++) {
        const int32_t owner = d->cell_map[i];
        kiv_color own = owner >= 0 ? kiv_chart_color(ctx, d->items[owner].color, (uint32_t)owner) : empty;
        // Unowned cells are dimmed too, as their owner of -1 never equals the shown item.
        if (dim && owner != d->shown) own = kiv_color_mix(own, surface, d->card.opacity * kWaffleMuted);
        // Cells fill in map order. Of 100 cells, cell 50 starts at a grow of 0.25 and is full at
        // 0.75; the last is full at 0.995, just before the spring reaches 1.
        const float o = kiv_clamp01(2.0f * d->grow - (float)i / (float)cells);
        // Inverse of the index in waffle_hit: with 10 rows, cell 29 lands in column 2 at the top.
        // Change both together.
        kiv_draw_rect(ctx,
                      kiv_rect{item->x + (float)(i / d->rows) * pitch, item->y + (float)(d->rows - 1 - i % d->rows) * pitch,
                               d->cell, d->cell},
                      radii, kiv_color_mix(empty, own, o));
    }
    draw_waffle_legend(ctx, d, item, dim);
    // Comes last so that the card covers grid and legend.
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
