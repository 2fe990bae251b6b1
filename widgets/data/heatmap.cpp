// Heatmap: a matrix of values as a grid of rounded cells in five colour levels, row
// labels at the left, column labels below and the "Less"/"More" scale under them. The
// grid reveals itself column by column; the pointed cell is outlined, its row and
// column labels stand out and a card names it.
#include "internal.h"
#include "core/draw_internal.h" // kiv_draw_clip_logical

#include <math.h>

namespace {

constexpr float kHeatDefaultWidth = 480.0f;  // logical pixels, when no width is known
constexpr float kHeatLabelColumnPad = 12.0f; // row-label column beyond its widest label
constexpr float kHeatLabelRight = 10.0f;     // row labels end this far left of the grid
constexpr float kHeatWideGap = 5.0f, kHeatGap = 3.0f, kHeatTightGap = 2.0f;
constexpr float kHeatWideFrom = 20.0f; // cells this big keep the wide gap
constexpr float kHeatMinCell = 12.0f, kHeatMaxCell = 28.0f, kHeatTightMinCell = 6.0f;
constexpr float kHeatColumnLabelBand = 22.0f, kHeatColumnLabelMid = 13.0f, kHeatColumnLabelSpace = 6.0f;
constexpr float kHeatLegendBand = 30.0f, kHeatLegendTop = 10.0f, kHeatLegendMaxCell = 12.0f;
constexpr float kHeatRangeRoomWords = 16.0f, kHeatRangeRoom = 12.0f;
constexpr float kHeatShownFade = 0.01f, kHeatEmphasis = 0.5f;
// The reveal runs left to right: a column starts 0.8 / cols of the spring later.
constexpr float kHeatRevealRate = 1.8f, kHeatRevealStagger = 0.8f;
// The cells kept for drawing reach half a display beyond the screen where the grid
// stood last frame, so a scroll of less meets kept cells.
constexpr float kHeatWindowMargin = 0.5f;

float heat_text_size(const kiv_ctx* ctx) { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs); }

// The five level colours of a frame, mixed once: a cell picks its level's.
struct HeatLevels {
    kiv_color color[5];
    HeatLevels(kiv_color base, kiv_color heat) {
        for (int i = 0; i < 5; i++) color[i] = kiv_color_mix(base, heat, kiv_heatmap_levels[i]);
    }
};

int32_t heat_level(float v, float min, float max) { return kiv_heatmap_level_of((v - min) / (max - min)); }

// The colour range: the options' when they give an ordered finite one, else the values'
// own (not-a-number left out), one wide when every value is the same.
void heat_range(const kiv_heatmap_options& o, const float* values, int64_t n, float* min, float* max) {
    if (o.min < o.max && isfinite(o.max - o.min)) {
        *min = o.min;
        *max = o.max;
        return;
    }
    float lo = INFINITY, hi = -INFINITY;
    for (int64_t i = 0; values && i < n; i++) {
        const float v = kiv_finite_or_nan(values[i]);
        lo = fminf(lo, v);
        hi = fmaxf(hi, v);
    }
    if (!values && n > 0) lo = hi = 0.0f;
    if (!(lo <= hi)) {
        lo = 0.0f;
        hi = 1.0f;
    }
    if (lo == hi) hi = lo + 1.0f;
    *min = lo;
    *max = hi;
}

// An arena copy of a caller's label array (null entries stay null).
const char* const* copy_labels(kiv_ctx* ctx, const char* const* labels, int32_t n) {
    if (!labels) return nullptr;
    const char** out = (const char**)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(char*));
    for (int32_t i = 0; i < n; i++) out[i] = labels[i] ? kiv_arena_strdup(ctx, labels[i]) : nullptr;
    return out;
}

const char* label_at(const char* const* labels, int32_t i) { return labels ? labels[i] : nullptr; }

void fill_heat_card(kiv_ctx* ctx, kiv_heatmap_data* d, float v, float fade, kiv_rect bounds) {
    const int32_t row = d->hovered / d->cols, col = d->hovered % d->cols;
    const char* r = label_at(d->options.row_labels, row);
    const char* c = label_at(d->options.column_labels, col);
    kiv_chart_tooltip_card& card = d->card;
    kiv_chart_card_place(ctx, &card, fade, bounds);
    card.title = kiv_arena_printf(ctx, "%s \xC2\xB7 %s", r ? r : kiv_arena_printf(ctx, "Row %d", row + 1),
                                  c ? c : kiv_arena_printf(ctx, "%d", col + 1));
    card.row_count = 1;
    card.labels[0] = "Value";
    card.values[0] = kiv_chart_format_value(ctx, d->options.format, v);
    card.swatches[0] = kiv_color_mix(kiv_heatmap_empty_color(ctx), d->color, kiv_heatmap_levels[heat_level(v, d->min, d->max)]);
}

// The pointed cell of last frame's grid, or -1; a gap belongs to the cell before it.
int32_t heat_hit(kiv_ctx* ctx, const kiv_heatmap_layout& l, int32_t rows, int32_t cols) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const float pitch = l.cell + l.gap;
    const float row = floorf((p.y - l.grid_y) / pitch), col = floorf((p.x - l.grid_x) / pitch);
    if (!(row >= 0.0f && row < (float)rows && col >= 0.0f && col < (float)cols)) return -1;
    const int64_t index = (int64_t)row * cols + (int64_t)col;
    return index <= INT32_MAX ? (int32_t)index : -1;
}

// The labels of columns [c0, c1), those drawn.
void draw_heat_column_labels(kiv_ctx* ctx, const kiv_heatmap_data* d, const kiv_heatmap_layout& l, int32_t hot_col,
                             float t, int32_t c0, int32_t c1) {
    const float pitch = l.cell + l.gap, mid = l.grid_y + l.grid_height + kHeatColumnLabelMid;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    float last_right = -INFINITY;
    for (int32_t j = c0; j < c1; j++) {
        const char* text = d->options.column_labels[j];
        if (!text) continue;
        const bool hot = j == hot_col;
        const int32_t font = hot ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR;
        const float w = kiv_text_measure(ctx, font, t, text, -1, 0);
        const float cx = l.grid_x + (float)j * pitch + l.cell * 0.5f;
        if (!hot && cx - w * 0.5f < last_right + kHeatColumnLabelSpace) continue;
        kiv_text_draw_aligned(ctx, font, t, cx, mid, 1, hot ? fg : muted, text, 0);
        last_right = cx + w * 0.5f;
    }
}

// The scale under the labels, with its words while they fit, and the range text at
// the left while the scale leaves it room.
void draw_heat_legend(kiv_ctx* ctx, const kiv_heatmap_data* d, const kiv_heatmap_layout& l, float top, float t) {
    const float lc = fminf(kHeatLegendMaxCell, l.cell);
    const float right = l.grid_x + (float)d->cols * (l.cell + l.gap) - l.gap;
    const char* range = kiv_arena_printf(ctx, "%s \xE2\x80\x93 %s", kiv_chart_format_value(ctx, d->options.format, d->min),
                                         kiv_chart_format_value(ctx, d->options.format, d->max));
    const float rw = kiv_text_measure(ctx, KIV_FONT_REGULAR, t, range, -1, 1);
    float left = kiv_chart_scale_legend(ctx, d->color, right, top, lc, l.grid_x + rw + kHeatRangeRoomWords, 1);
    if (left == right) left = kiv_chart_scale_legend(ctx, d->color, right, top, lc, l.grid_x + rw + kHeatRangeRoom, 0);
    const float text_x = l.grid_x - l.label_width;
    if (left >= text_x + rw + kHeatRangeRoom)
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, t, text_x, top + lc * 0.5f, 0,
                              kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), range, 1);
}

// The cells of `count` along one axis, `pitch` apart from `start`, that lie within the
// margin around a screen side of `screen` pixels: [*first, *end).
void heat_window(float start, float pitch, float cell, int32_t count, float screen, int32_t* first, int32_t* end) {
    const float margin = kHeatWindowMargin * screen;
    const float lo = floorf((-margin - start - cell) / pitch) + 1.0f, hi = ceilf((screen + margin - start) / pitch);
    *first = (int32_t)kiv_clampf(lo, 0.0f, (float)count);
    *end = (int32_t)kiv_clampf(hi, (float)*first, (float)count);
}

// The cells of the draw record's window that meet the clip: [r0, r1) x [c0, c1) of the grid.
void heat_drawn_cells(kiv_ctx* ctx, const kiv_heatmap_data* d, const kiv_heatmap_layout& l, int32_t* r0, int32_t* r1,
                      int32_t* c0, int32_t* c1) {
    const kiv_rect clip = kiv_draw_clip_logical(ctx);
    const float pitch = l.cell + l.gap;
    *r0 = kiv_clampi((int32_t)floorf((clip.y - l.grid_y) / pitch), d->first_row, d->first_row + d->window_rows);
    *r1 = kiv_clampi((int32_t)ceilf((clip.y + clip.h - l.grid_y) / pitch), *r0, d->first_row + d->window_rows);
    *c0 = kiv_clampi((int32_t)floorf((clip.x - l.grid_x) / pitch), d->first_col, d->first_col + d->window_cols);
    *c1 = kiv_clampi((int32_t)ceilf((clip.x + clip.w - l.grid_x) / pitch), *c0, d->first_col + d->window_cols);
}

} // namespace

extern "C" {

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
        l.label_width = kHeatLabelColumnPad + widest;
    }
    const bool given = width > 0.0f;
    const float w = given ? width : kHeatDefaultWidth;
    const float c = (float)(cols > 1 ? cols : 1), between = (float)cols - 1.0f;
    if (o.cell > 0.0f) {
        l.cell = o.cell;
        l.gap = o.cell < kHeatWideFrom ? kHeatGap : kHeatWideGap;
    } else {
        const float u = w - l.label_width;
        const float wide = (u - kHeatWideGap * between) / c;
        if (wide >= kHeatMinCell && fminf(wide, kHeatMaxCell) >= kHeatWideFrom) {
            l.cell = fminf(wide, kHeatMaxCell);
            l.gap = kHeatWideGap;
        } else {
            const float t = (u - kHeatGap * between) / c;
            l.cell = t < kHeatMinCell ? kHeatMinCell : fminf(t, kHeatMaxCell);
            l.gap = kHeatGap;
            if (given && (float)cols * (l.cell + l.gap) + l.label_width - l.gap > width + 0.5f) {
                l.gap = kHeatTightGap;
                const float tight = (u - kHeatTightGap * between) / c;
                l.cell = tight < kHeatTightMinCell ? kHeatTightMinCell : fminf(tight, kHeatMinCell);
            }
        }
    }
    l.grid_x = x + l.label_width;
    l.grid_y = y;
    l.grid_height = (float)rows * (l.cell + l.gap) - l.gap;
    return l;
}

int32_t kiv_heatmap(kiv_ctx* ctx, const char* label, const float* values, int32_t rows, int32_t cols,
                    const kiv_heatmap_options* options) {
    const kiv_heatmap_options o = kiv_kit_options(options);
    rows = rows > 0 ? rows : 0;
    cols = cols > 0 ? cols : 0;
    if (!values && (int64_t)rows * cols > kiv_chart_null_entries) rows = cols = 0;
    const int64_t n = (int64_t)rows * cols;

    uint32_t id;
    kiv_interaction in;
    kiv_rect last;
    kiv_heatmap_state* st = kiv_heatmap_begin(ctx, label, &id, &in, &last);
    const kiv_heatmap_layout l = kiv_heatmap_cells(ctx, last.x, last.y, last.w, rows, cols, &o);

    const int32_t hit = in.hovered && n > 0 ? heat_hit(ctx, l, rows, cols) : -1;
    float fade;
    const int32_t shown = kiv_cell_chart_hover(ctx, &st->hover_fade, &st->hovered, &st->last_hovered, hit, n, &fade);

    kiv_heatmap_data* d = kiv_frame_record<kiv_heatmap_data>(ctx);
    d->rows = rows;
    d->cols = cols;
    // Only the cells the display can show are kept for drawing, found where the grid
    // stood last frame (at the top-left before it was placed): a grid of millions of
    // cells keeps a window of the display's size, not a copy of the caller's matrix.
    const kiv_vec2 display = kiv_ctx_display_size(ctx);
    const float pitch = l.cell + l.gap;
    int32_t r1, c1;
    heat_window(l.grid_y, pitch, l.cell, rows, display.y, &d->first_row, &r1);
    heat_window(l.grid_x, pitch, l.cell, cols, display.x, &d->first_col, &c1);
    d->window_rows = r1 - d->first_row;
    d->window_cols = c1 - d->first_col;
    const int64_t kept = (int64_t)d->window_rows * d->window_cols;
    d->values = (float*)kiv_arena_alloc(ctx, (uint64_t)(kept > 0 ? kept : 1) * sizeof(float));
    // An infinity is kept as a missing value: it has no level to colour.
    for (int32_t i = 0; values && i < d->window_rows; i++) {
        const float* from = values + (int64_t)(d->first_row + i) * cols + d->first_col;
        float* to = d->values + (int64_t)i * d->window_cols;
        for (int32_t j = 0; j < d->window_cols; j++) to[j] = kiv_finite_or_nan(from[j]);
    }
    heat_range(o, values, n, &d->min, &d->max);
    d->options = o;
    d->options.row_labels = copy_labels(ctx, o.row_labels, rows);
    d->options.column_labels = copy_labels(ctx, o.column_labels, cols);
    d->options.format = o.format ? kiv_arena_strdup(ctx, o.format) : nullptr;
    d->color = kiv_heatmap_heat_color(ctx, o.color);
    d->appear = st->appear.position;
    d->hovered = shown;
    if (d->hovered >= 0) fill_heat_card(ctx, d, values ? values[d->hovered] : 0.0f, fade, last);

    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_at(ctx, index);
    if (o.width.mode != KIV_SIZE_FIT) it->width = o.width;
    else if (o.cell > 0.0f) it->width = kiv_fixed(kiv_non_negative((float)cols * (l.cell + l.gap) + l.label_width - l.gap));
    else it->width = kiv_grow;
    it->height = kiv_fixed(kiv_non_negative(l.grid_height + (o.column_labels ? kHeatColumnLabelBand : 0.0f) + kHeatLegendBand));
    kiv_cell_chart_item(ctx, id, index, hit >= 0, true, kiv_heatmap_draw, d);
    return in.clicked && hit >= 0 ? hit : -1;
}

void kiv_heatmap_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_heatmap_data* d = (const kiv_heatmap_data*)data;
    if (!d) return;
    const kiv_heatmap_layout l = kiv_heatmap_cells(ctx, item->x, item->y, item->w, d->rows, d->cols, &d->options);
    const float pitch = l.cell + l.gap, t = heat_text_size(ctx);
    const float r = kiv_heatmap_cell_radius(l.cell);
    const float radii[4] = {r, r, r, r};
    const bool emphasis = d->hovered >= 0 && d->card.opacity > kHeatEmphasis;
    const int32_t hot_row = emphasis ? d->hovered / d->cols : -1, hot_col = emphasis ? d->hovered % d->cols : -1;
    const kiv_color base = kiv_heatmap_empty_color(ctx);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // Labels as tall as several rows are thinned to every k-th one.
    const int32_t k = (int32_t)fmaxf(1.0f, ceilf(kiv_text_block_height(ctx, KIV_FONT_REGULAR, t) / pitch));

    // Only the cells that meet the clip are drawn, in their level's colour: the five
    // are mixed once a frame, and once a column for the reveal while it runs. (Mixing
    // per cell, in OKLab, made a plain grid of cells cost 13 times the same rounded
    // boxes drawn in one colour; see bench/heatmap_bench.cpp.)
    int32_t r0, r1, c0, c1;
    heat_drawn_cells(ctx, d, l, &r0, &r1, &c0, &c1);
    if (d->cols == 0) r1 = r0; // without columns there is no grid to label
    const HeatLevels levels(base, d->color);
    for (int32_t i = r0; i < r1; i++) {
        const float y = l.grid_y + (float)i * pitch;
        const char* text = label_at(d->options.row_labels, i);
        if (text && (i % k == 0 || i == hot_row)) {
            const bool hot = i == hot_row;
            kiv_text_draw_aligned(ctx, hot ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR, t, l.grid_x - kHeatLabelRight,
                                  y + l.cell * 0.5f, 2, hot ? fg : muted, text, 0);
        }
    }
    for (int32_t j = c0; j < c1; j++) {
        const float reveal = kiv_clamp01(kHeatRevealRate * d->appear - kHeatRevealStagger * (float)j / (float)d->cols);
        HeatLevels column = levels;
        if (reveal < 1.0f)
            for (kiv_color& c : column.color) c = kiv_color_mix(base, c, reveal);
        const float x = l.grid_x + (float)j * pitch;
        for (int32_t i = r0; i < r1; i++) {
            const float v = d->values[(int64_t)(i - d->first_row) * d->window_cols + (j - d->first_col)];
            kiv_draw_rect(ctx, kiv_rect{x, l.grid_y + (float)i * pitch, l.cell, l.cell}, radii,
                          column.color[heat_level(v, d->min, d->max)]);
        }
    }
    if (d->hovered >= 0 && d->card.opacity > kHeatShownFade)
        kiv_heatmap_outline(ctx, l.grid_x + (float)(d->hovered % d->cols) * pitch,
                            l.grid_y + (float)(d->hovered / d->cols) * pitch, l.cell, d->card.opacity);

    float below = l.grid_y + l.grid_height;
    if (d->options.column_labels) {
        draw_heat_column_labels(ctx, d, l, hot_col, t, c0, c1);
        below += kHeatColumnLabelBand;
    }
    draw_heat_legend(ctx, d, l, below + kHeatLegendTop, t);
    kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
