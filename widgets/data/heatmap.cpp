// Heatmap: a matrix of values as a grid of rounded cells in five colour levels, row
// labels at the left, column labels below and the "Less"/"More" scale under them. The
// grid reveals itself column by column; the pointed cell is outlined, its row and
// column labels stand out and a card names it.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kHeatDefaultWidth = 480.0f;  // logical pixels, when no width is known
constexpr float kHeatLabelColumnPad = 12.0f; // row-label column beyond its widest label
constexpr float kHeatLabelRight = 10.0f;     // row labels end this far left of the grid
// Gaps shrink with the cells: 5 px for the wide layout, 3 px below it, and 2 px only when a known
// width cannot hold 12 px cells.
constexpr float kHeatWideGap = 5.0f, kHeatGap = 3.0f, kHeatTightGap = 2.0f;
constexpr float kHeatWideFrom = 20.0f; // cells this big keep the wide gap
constexpr float kHeatMinCell = 12.0f, kHeatMaxCell = 28.0f, kHeatTightMinCell = 6.0f;
constexpr float kHeatColumnLabelBand = 22.0f, kHeatColumnLabelMid = 13.0f, kHeatColumnLabelSpace = 6.0f;
constexpr float kHeatLegendBand = 30.0f, kHeatLegendTop = 10.0f, kHeatLegendMaxCell = 12.0f;
constexpr float kHeatRangeRoomWords = 16.0f, kHeatRangeRoom = 12.0f;
constexpr float kHeatShownFade = 0.01f, kHeatEmphasis = 0.5f;
// The reveal runs left to right: a column starts 0.8 / cols of the spring later.
constexpr float kHeatRevealRate = 1.8f, kHeatRevealStagger = 0.8f;

// Layout measures the row labels at this size and the draw callback prints them at it, so the
// label column fits its text.
float heat_text_size(const kiv_ctx* ctx) { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs); }

// The colour of a value at full reveal: its level of the range, from the empty grey.
kiv_color heat_level_color(kiv_color base, kiv_color heat, float v, float min, float max) {
    // The division needs max to differ from min, which is why heat_range widens a single-valued
    // range. A not-a-number value takes level 0, the empty grey.
    return kiv_color_mix(base, heat, kiv_heatmap_levels[kiv_heatmap_level_of((v - min) / (max - min))]);
}

// The colour range: the options' when they give an ordered finite one, else the values'
// own (not-a-number left out), one wide when every value is the same.
void heat_range(const kiv_heatmap_options& o, const float* values, int64_t n, float* min, float* max) {
    // Testing the difference rejects infinite ends as well as a span too large for a float; a
    // not-a-number end already fails the comparison. Equal ends, such as 0 and 0, fall through to
    // the values.
    if (o.min < o.max && isfinite(o.max - o.min)) {
        *min = o.min;
        *max = o.max;
        return;
    }
    // fminf and fmaxf return the other operand when one is not-a-number, so such values drop out.
    // If nothing else is present, lo stays above hi and the range becomes 0..1 below.
    float lo = INFINITY, hi = -INFINITY;
    for (int64_t i = 0; values && i < n; i++) {
        lo = fminf(lo, values[i]);
        hi = fmaxf(hi, values[i]);
    }
    if (!values && n > 0) lo = hi = 0.0f;
    if (!(lo <= hi)) {
        lo = 0.0f;
        hi = 1.0f;
    }
    // When every value is 7 the range becomes 7..8, so heat_level_color divides by 1 rather than 0
    // and each cell gets fraction 0.
    if (lo == hi) hi = lo + 1.0f;
    *min = lo;
    *max = hi;
}

// An arena copy of a caller's label array (null entries stay null).
const char* const* copy_labels(kiv_ctx* ctx, const char* const* labels, int32_t n) {
    if (!labels) return nullptr;
    // Both the array and its strings are copied, because the draw callback reads them through the
    // record after the caller's call has returned. At least one slot is requested, even for n = 0.
    const char** out = (const char**)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(char*));
    for (int32_t i = 0; i < n; i++) out[i] = labels[i] ? kiv_arena_strdup(ctx, labels[i]) : nullptr;
    return out;
}

// A missing array and a missing entry both come back as null, so callers need one test. The index
// is not checked against the label count.
const char* label_at(const char* const* labels, int32_t i) { return labels ? labels[i] : nullptr; }

void fill_heat_card(kiv_ctx* ctx, kiv_heatmap_data* d, float fade, kiv_rect bounds) {
    // Cells are numbered row by row: with 7 columns, element 16 is row 2, column 2. This needs
    // hovered >= 0 and cols > 0, and the record's values, range, colour and labels must already be
    // set.
    const int32_t row = d->hovered / d->cols, col = d->hovered % d->cols;
    const char* r = label_at(d->options.row_labels, row);
    const char* c = label_at(d->options.column_labels, col);
    kiv_chart_tooltip_card& card = d->card;
    kiv_chart_card_place(ctx, &card, fade, bounds);
    // Missing labels fall back to numbers counted from 1, so row 2, column 2 without labels reads
    // "Row 3", the dot, then "3".
    card.title = kiv_arena_printf(ctx, "%s \xC2\xB7 %s", r ? r : kiv_arena_printf(ctx, "Row %d", row + 1),
                                  c ? c : kiv_arena_printf(ctx, "%d", col + 1));
    card.row_count = 1;
    card.labels[0] = "Value";
    const float v = d->values[d->hovered];
    card.values[0] = kiv_chart_format_value(ctx, d->options.format, v);
    // The swatch shows the colour at full reveal, even while the cell itself is still fading in.
    card.swatches[0] = heat_level_color(kiv_heatmap_empty_color(ctx), d->color, v, d->min, d->max);
}

// The pointed cell of last frame's grid, or -1; a gap belongs to the cell before it.
int32_t heat_hit(kiv_ctx* ctx, const kiv_heatmap_layout& l, int32_t rows, int32_t cols) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const float pitch = l.cell + l.gap;
    // With a 20 px cell and a 5 px gap, a pointer 48 px into the grid gives 48 / 25 = 1.92, so
    // column 1, although it lies in the gap after that cell. floorf matters left of the grid: -0.3
    // becomes -1 and is rejected, where truncation would give column 0.
    const float row = floorf((p.y - l.grid_y) / pitch), col = floorf((p.x - l.grid_x) / pitch);
    // The bounds are tested as floats before the casts, and the negated form also turns away
    // not-a-number.
    if (!(row >= 0.0f && row < (float)rows && col >= 0.0f && col < (float)cols)) return -1;
    const int64_t index = (int64_t)row * cols + (int64_t)col;
    return index <= INT32_MAX ? (int32_t)index : -1;
}

void draw_heat_column_labels(kiv_ctx* ctx, const kiv_heatmap_data* d, const kiv_heatmap_layout& l, int32_t hot_col,
                             float t) {
    const float pitch = l.cell + l.gap, mid = l.grid_y + l.grid_height + kHeatColumnLabelMid;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // Starting at minus infinity lets the first label through whatever its width.
    float last_right = -INFINITY;
    for (int32_t j = 0; j < d->cols; j++) {
        const char* text = d->options.column_labels[j];
        if (!text) continue;
        const bool hot = j == hot_col;
        const int32_t font = hot ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR;
        const float w = kiv_text_measure(ctx, font, t, text, -1, 0);
        const float cx = l.grid_x + (float)j * pitch + l.cell * 0.5f;
        // Labels are placed greedily from the left. With centres at 10, 35 and 60 and texts 30 px
        // wide, the first ends at 25, the second would start at 20, short of 31, and is skipped,
        // and the third starts at 45 and is drawn. The pointed column's label skips this test, so
        // it shows even over a neighbour.
        if (!hot && cx - w * 0.5f < last_right + kHeatColumnLabelSpace) continue;
        kiv_text_draw_aligned(ctx, font, t, cx, mid, 1, hot ? fg : muted, text, 0);
        last_right = cx + w * 0.5f;
    }
}

// The scale under the labels, with its words while they fit, and the range text at
// the left while the scale leaves it room.
void draw_heat_legend(kiv_ctx* ctx, const kiv_heatmap_data* d, const kiv_heatmap_layout& l, float top, float t) {
    const float lc = fminf(kHeatLegendMaxCell, l.cell);
    // The last column has no gap after it, so one gap is taken off to align the scale with the
    // grid's right edge.
    const float right = l.grid_x + (float)d->cols * (l.cell + l.gap) - l.gap;
    const char* range = kiv_arena_printf(ctx, "%s \xE2\x80\x93 %s", kiv_chart_format_value(ctx, d->options.format, d->min),
                                         kiv_chart_format_value(ctx, d->options.format, d->max));
    const float rw = kiv_text_measure(ctx, KIV_FONT_REGULAR, t, range, -1, 1);
    float left = kiv_chart_scale_legend(ctx, d->color, right, top, lc, l.grid_x + rw + kHeatRangeRoomWords, 1);
    // A returned left edge equal to the right one means the scale took no room, so it is tried
    // again without its words and with a smaller margin beside the range text.
    if (left == right) left = kiv_chart_scale_legend(ctx, d->color, right, top, lc, l.grid_x + rw + kHeatRangeRoom, 0);
    const float text_x = l.grid_x - l.label_width;
    // The range text starts at the left of the row labels, not of the grid. For a 60 px text
    // starting at 0, the scale must begin at 72 or later.
    if (left >= text_x + rw + kHeatRangeRoom)
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, t, text_x, top + lc * 0.5f, 0,
                              kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), range, 1);
}

} // namespace

extern "C" {

// Shared by kiv_heatmap, for hit testing and sizing, and by kiv_heatmap_draw, for painting. Both
// must pass the same counts and equivalent options, or the pointed cell would not match the drawn
// one.
kiv_heatmap_layout kiv_heatmap_cells(kiv_ctx* ctx, float x, float y, float width, int32_t rows, int32_t cols,
                                     const kiv_heatmap_options* options) {
    const kiv_heatmap_options o = kiv_kit_options(options);
    rows = rows > 0 ? rows : 0;
    cols = cols > 0 ? cols : 0;
    kiv_heatmap_layout l = {};
    if (o.row_labels && rows > 0) {
        const float t = heat_text_size(ctx);
        float widest = 0.0f;
        for (int32_t i = 0; i < rows; i++)
            if (o.row_labels[i]) widest = fmaxf(widest, kiv_text_measure(ctx, KIV_FONT_REGULAR, t, o.row_labels[i], -1, 0));
        // Labels end 10 px left of the grid, so the 12 px pad leaves 2 px before the widest one.
        // An array holding only null entries still reserves the pad.
        l.label_width = kHeatLabelColumnPad + widest;
    }
    const bool given = width > 0.0f;
    const float w = given ? width : kHeatDefaultWidth;
    // The divisor is kept at 1 or more so that zero columns do not divide by zero.
    const float c = (float)(cols > 1 ? cols : 1), between = (float)cols - 1.0f;
    // A cell size from the options wins over the width, so the grid may come out wider than the
    // space it is given.
    if (o.cell > 0.0f) {
        l.cell = o.cell;
        l.gap = o.cell < kHeatWideFrom ? kHeatGap : kHeatWideGap;
    } else {
        const float u = w - l.label_width;
        // Without labels in 480 px, 12 columns give (480 - 55) / 12 = 35.4, capped at 28 with the
        // wide gap. 20 columns give 19.25, under 20, so the next branch retries with the 3 px gap
        // and gets 21.15.
        const float wide = (u - kHeatWideGap * between) / c;
        if (wide >= kHeatMinCell && fminf(wide, kHeatMaxCell) >= kHeatWideFrom) {
            l.cell = fminf(wide, kHeatMaxCell);
            l.gap = kHeatWideGap;
        } else {
            const float t = (u - kHeatGap * between) / c;
            l.cell = t < kHeatMinCell ? kHeatMinCell : fminf(t, kHeatMaxCell);
            l.gap = kHeatGap;
            // Raising cells to 12 px can overflow the width: 40 columns in 480 px take 40 x 15 - 3
            // = 597. The 2 px gap then gives (480 - 78) / 40 = 10.05 px cells, which fit exactly.
            // Below 6 px the cell stops shrinking and the grid overflows. The half pixel absorbs
            // rounding, and the default width never triggers this step.
            if (given && (float)cols * (l.cell + l.gap) + l.label_width - l.gap > width + 0.5f) {
                l.gap = kHeatTightGap;
                const float tight = (u - kHeatTightGap * between) / c;
                l.cell = tight < kHeatTightMinCell ? kHeatTightMinCell : fminf(tight, kHeatMinCell);
            }
        }
    }
    l.grid_x = x + l.label_width;
    l.grid_y = y;
    // Seven rows of 20 px cells with 5 px gaps give 170. With no rows the result is minus one gap,
    // which the item's height adds into a sum clamped at zero.
    l.grid_height = (float)rows * (l.cell + l.gap) - l.gap;
    return l;
}

int32_t kiv_heatmap(kiv_ctx* ctx, const char* label, const float* values, int32_t rows, int32_t cols,
                    const kiv_heatmap_options* options) {
    const kiv_heatmap_options o = kiv_kit_options(options);
    rows = rows > 0 ? rows : 0;
    cols = cols > 0 ? cols : 0;
    // The product is taken in 64 bits, so large counts cannot wrap round and slip under the limit.
    if (!values && (int64_t)rows * cols > kiv_chart_null_entries) rows = cols = 0;
    const int64_t n = (int64_t)rows * cols;

    uint32_t id;
    kiv_interaction in;
    kiv_rect last;
    kiv_heatmap_state* st = kiv_heatmap_begin(ctx, label, &id, &in, &last);
    // This frame's rectangle is not known yet, so the pointer is tested against the layout of last
    // frame's.
    const kiv_heatmap_layout l = kiv_heatmap_cells(ctx, last.x, last.y, last.w, rows, cols, &o);

    // The count test keeps heat_hit away from a grid without cells.
    const int32_t hit = in.hovered && n > 0 ? heat_hit(ctx, l, rows, cols) : -1;
    float fade;
    // The shown element outlives the hit while the card fades out. Passing n keeps a remembered
    // element from indexing past a grid that has since shrunk.
    const int32_t shown = kiv_cell_chart_hover(ctx, &st->hover_fade, &st->hovered, &st->last_hovered, hit, n, &fade);

    kiv_heatmap_data* d = kiv_frame_record<kiv_heatmap_data>(ctx);
    d->values = kiv_chart_values_copy(ctx, values, n);
    d->rows = rows;
    d->cols = cols;
    // The range is read from the copy, where infinities are already not-a-number, so one infinite
    // value cannot stretch it.
    heat_range(o, d->values, n, &d->min, &d->max);
    d->options = o;
    // Assigning the options copied the caller's pointers; these lines replace them with arena
    // copies.
    d->options.row_labels = copy_labels(ctx, o.row_labels, rows);
    d->options.column_labels = copy_labels(ctx, o.column_labels, cols);
    d->options.format = o.format ? kiv_arena_strdup(ctx, o.format) : nullptr;
    d->color = kiv_heatmap_heat_color(ctx, o.color);
    d->appear = st->appear.position;
    d->hovered = shown;
    // The card comes last because it reads the values, range, colour, labels and format set above.
    if (d->hovered >= 0) fill_heat_card(ctx, d, fade, last);

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    // An explicit width wins. Otherwise fixed cells ask for exactly their content, so 10 columns
    // of 20 px with a 50 px label column give 10 x 25 + 50 - 5 = 295, and fluid cells grow into
    // the space offered.
    if (o.width.mode != KIV_SIZE_FIT) it->width = o.width;
    else if (o.cell > 0.0f) it->width = kiv_fixed(kiv_non_negative((float)cols * (l.cell + l.gap) + l.label_width - l.gap));
    else it->width = kiv_grow;
    // Fluid cells were sized from last frame's width, so after a resize the height follows one
    // frame later.
    it->height = kiv_fixed(kiv_non_negative(l.grid_height + (o.column_labels ? kHeatColumnLabelBand : 0.0f) + kHeatLegendBand));
    kiv_cell_chart_item(ctx, id, index, hit >= 0, true, kiv_heatmap_draw, d);
    // A click reports the cell hit now, not the shown one, so a card still fading out cannot
    // return a stale index.
    return in.clicked && hit >= 0 ? hit : -1;
}

void kiv_heatmap_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_heatmap_data* d = (const kiv_heatmap_data*)data;
    if (!d) return;
    // The layout is worked out again from the item's current rectangle, which can differ from last
    // frame's used for the hit test.
    const kiv_heatmap_layout l = kiv_heatmap_cells(ctx, item->x, item->y, item->w, d->rows, d->cols, &d->options);
    const float pitch = l.cell + l.gap, t = heat_text_size(ctx);
    const float r = kiv_heatmap_cell_radius(l.cell);
    const float radii[4] = {r, r, r, r};
    // Label emphasis switches on at half opacity, while the outline below fades in from almost
    // nothing.
    const bool emphasis = d->hovered >= 0 && d->card.opacity > kHeatEmphasis;
    const int32_t hot_row = emphasis ? d->hovered / d->cols : -1, hot_col = emphasis ? d->hovered % d->cols : -1;
    const kiv_color base = kiv_heatmap_empty_color(ctx);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // Labels as tall as several rows are thinned to every k-th one.
    const int32_t k = (int32_t)fmaxf(1.0f, ceilf(kiv_text_block_height(ctx, KIV_FONT_REGULAR, t) / pitch));

    // Without columns there is no grid to label.
    for (int32_t i = 0; d->cols > 0 && i < d->rows; i++) {
        const float y = l.grid_y + (float)i * pitch;
        const char* text = label_at(d->options.row_labels, i);
        // With k = 2, rows 0, 2, 4 and so on keep their labels; the pointed row is labelled even
        // when thinning would drop it.
        if (text && (i % k == 0 || i == hot_row)) {
            const bool hot = i == hot_row;
            kiv_text_draw_aligned(ctx, hot ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR, t, l.grid_x - kHeatLabelRight,
                                  y + l.cell * 0.5f, 2, hot ? fg : muted, text, 0);
        }
        const float* row = d->values + (int64_t)i * d->cols;
        for (int32_t j = 0; j < d->cols; j++) {
            const kiv_color heat = heat_level_color(base, d->color, row[j], d->min, d->max);
            // Halfway through the spring, in a grid of 10 columns, column 0 is at 0.9 and column 5
            // at 0.9 - 0.4 = 0.5. At the end each column has passed 1 and is clamped, since less
            // than 0.8 is taken from 1.8.
            const float reveal = kiv_clamp01(kHeatRevealRate * d->appear - kHeatRevealStagger * (float)j / (float)d->cols);
            kiv_draw_rect(ctx, kiv_rect{l.grid_x + (float)j * pitch, y, l.cell, l.cell}, radii,
                          kiv_color_mix(base, heat, reveal));
        }
    }
    // The outline follows the cell loop so that neighbouring cells do not paint over it.
    if (d->hovered >= 0 && d->card.opacity > kHeatShownFade)
        kiv_heatmap_outline(ctx, l.grid_x + (float)(d->hovered % d->cols) * pitch,
                            l.grid_y + (float)(d->hovered / d->cols) * pitch, l.cell, d->card.opacity);

    float below = l.grid_y + l.grid_height;
    if (d->options.column_labels) {
        draw_heat_column_labels(ctx, d, l, hot_col, t);
        below += kHeatColumnLabelBand;
    }
    draw_heat_legend(ctx, d, l, below + kHeatLegendTop, t);
    // The card is drawn last so that it covers the cells, labels and scale.
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
