// Scatter chart: series of (x, y) points on nice axes, bubbles where a series has a
// size per point, a legend from two series on, points revealed from left to right, and
// for the point nearest the pointer a crosshair, the other series dimmed and a card.
// The widget call finds that point in last frame's plot; the draw callback paints from
// the frame-arena record alone.
#include "widgets/kit.h"
#include "kiv_data.h"
#include "internal.h"

#include <math.h>

#include <algorithm>

namespace {

constexpr float kScatterDefaultHeight = 280.0f;  // logical pixels
constexpr float kScatterLegendWidthBeforeLayout = 500.0f;
constexpr float kScatterLegendBelow = 12.0f;            // legend bottom to the plot area
constexpr float kScatterXMarginShare = 0.015f, kScatterYMarginShare = 0.03f;
constexpr int32_t kScatterXTicks = 5, kScatterYTicks = 4;
constexpr int32_t kScatterMaxTicks = 64;                // an axis labels at most this many ticks
constexpr float kScatterLabelGap = 10.0f, kScatterPlotRightInset = 4.0f; // beside the y labels, and at the right
constexpr float kScatterTopWithTitle = 22.0f, kScatterTopPlain = 6.0f;
constexpr float kScatterBottomWithTitle = 46.0f, kScatterBottomPlain = 26.0f;
constexpr float kScatterEntrancePeriodSeconds = 0.7f;
constexpr float kScatterFadePeriod = 0.14f;
constexpr float kScatterShown = 0.01f;
constexpr float kScatterReach = 576.0f;                 // 24 px squared: a point farther away is not hovered
constexpr float kScatterRadiusPull = 0.6f;              // of r squared, taken off a point's distance squared
constexpr float kScatterPlainRadius = 4.5f, kScatterBubbleRange = 11.0f, kScatterBubbleMin = 3.5f;
constexpr float kScatterHoverGrowth = 1.5f, kScatterHaloWidth = 1.5f;
constexpr float kScatterBubbleAlpha = 0.42f, kScatterDimmed = 0.45f;
constexpr float kScatterRevealSpan = 0.6f, kScatterRevealRate = 1.6f; // left to right over 60 % of the entrance
constexpr float kScatterMinRadius = 0.2f;
constexpr float kScatterOverflow = 30.0f;               // points may pass the plot's top and sides by this much
constexpr float kScatterTickLabelGap = 8.0f, kScatterXLabelDown = 14.0f, kScatterXTitleDown = 36.0f, kScatterYTitleUp = 14.0f;
constexpr float kScatterXLabelGap = 6.0f;          // at least this between two x labels
constexpr float kScatterBaselineStepShare = 0.01f;
// A series with more points than the plot has cells of a plain disc's size keeps one
// point a cell for drawing (the last, or a bubble's largest): a million points draw
// what the plot can show, and the hover still searches them all.
constexpr float kScatterCell = 2.0f * kScatterPlainRadius;

bool scatter_finite_point(const kiv_scatter_point& p) { return isfinite(p.x) && isfinite(p.y); }

float scatter_size_of(const kiv_scatter_series& s, int32_t i) { return s.sizes ? kiv_amount(s.sizes[i]) : 0.0f; }

// A point's radius before the entrance and hover: bubbles by the square root of their
// share of the largest size, plain points 4.5.
float scatter_base_radius(const kiv_scatter_series& s, int32_t i, float max_size) {
    if (!s.sizes || !(max_size > 0.0f)) return kScatterPlainRadius;
    return kScatterBubbleRange * sqrtf(scatter_size_of(s, i) / max_size) + kScatterBubbleMin;
}

float scatter_xs_text(const kiv_ctx* ctx) { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs); }

bool scatter_has_text(const char* text) { return text && text[0]; }

// The nice scale of lo..hi, widened by the margin only where the data comes too close to
// the scale's ends; a scale that starts at 0 keeps 0.
void scatter_axis_scale(float lo, float hi, float margin, int32_t ticks, float* out_min, float* out_max, float* out_step) {
    float a, b, step;
    kiv_chart_nice_scale(lo, hi, ticks, &a, &b, &step);
    const bool bottom_tight = lo - a < margin && a != 0.0f;
    if (b - hi < margin) kiv_chart_nice_scale(bottom_tight ? lo - margin : lo, hi + margin, ticks, &a, &b, &step);
    else if (bottom_tight) kiv_chart_nice_scale(lo - margin, hi, ticks, &a, &b, &step);
    *out_min = a;
    *out_max = b;
    *out_step = step;
}

// Ticks from min while at most max + step / 2, at most kScatterMaxTicks of them.
int32_t scatter_tick_count(float min, float max, float step) {
    if (!(step > 0.0f) || !isfinite(min) || !isfinite(max)) return 0;
    const float n = floorf((max + step * 0.5f - min) / step) + 1.0f;
    return n < 1.0f ? 0 : n > (float)kScatterMaxTicks ? kScatterMaxTicks : (int32_t)n;
}

// The tick texts of an axis from min by step, one unit and one number of decimals.
const char** scatter_axis_texts(kiv_ctx* ctx, const char* format, float min, float step, int32_t n) {
    float* values = (float*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(float));
    const char** texts = (const char**)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(char*));
    for (int32_t k = 0; k < n; k++) values[k] = min + (float)k * step;
    kiv_chart_axis_texts(ctx, format, values, n, step, 0, texts);
    return texts;
}

kiv_vec2 scatter_map_point(const kiv_chart_plot& p, kiv_scatter_point q) {
    return kiv_vec2{p.plot_x + (q.x - p.x_min) / (p.x_max - p.x_min) * p.plot_w,
                    p.plot_y + p.plot_h - (q.y - p.y_min) / (p.y_max - p.y_min) * p.plot_h};
}

// The grid of disc-sized cells over what the plot can show (the plot and the room points
// may pass it by).
struct ScatterCells {
    float x, y; // top-left, screen
    int32_t cols, rows;
    int64_t count() const { return (int64_t)cols * rows; }
    // The cell of a screen point, or -1 outside the grid.
    int64_t of(kiv_vec2 q) const {
        const float cx = floorf((q.x - x) / kScatterCell), cy = floorf((q.y - y) / kScatterCell);
        if (!(cx >= 0.0f && cx < (float)cols && cy >= 0.0f && cy < (float)rows)) return -1;
        return (int64_t)cy * cols + (int64_t)cx;
    }
};

ScatterCells scatter_cells_of(const kiv_chart_plot& p) {
    ScatterCells c;
    c.x = p.plot_x - kScatterOverflow;
    c.y = p.plot_y - kScatterOverflow;
    c.cols = (int32_t)kiv_clampf(ceilf((p.plot_w + 2.0f * kScatterOverflow) / kScatterCell), 1.0f, 4096.0f);
    c.rows = (int32_t)kiv_clampf(ceilf((p.plot_h + kScatterOverflow) / kScatterCell), 1.0f, 4096.0f);
    return c;
}

// The indices of the points of a series the record keeps, ascending, in the arena:
// every point while they are fewer than the cells, else one a cell, with `forced`
// (the hovered point, -1 none) kept in its cell. One pass over the points.
int32_t scatter_kept_points(kiv_ctx* ctx, const kiv_scatter_series& in, int32_t n, const kiv_chart_plot& p,
                            const ScatterCells& cells, int32_t forced, int32_t** out) {
    if ((int64_t)n <= cells.count()) {
        *out = nullptr;
        return n;
    }
    int32_t* cell = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)cells.count() * sizeof(int32_t));
    for (int64_t c = 0; c < cells.count(); c++) cell[c] = -1;
    auto keep = [&](int32_t i) {
        const kiv_vec2 q = scatter_map_point(p, in.points[i]);
        const int64_t c = cells.of(q);
        if (c < 0) return;
        if (in.sizes && cell[c] >= 0 && !(scatter_size_of(in, i) > scatter_size_of(in, cell[c]))) return;
        cell[c] = i;
    };
    for (int32_t i = 0; i < n; i++)
        if (scatter_finite_point(in.points[i])) keep(i);
    if (forced >= 0) {
        const int64_t c = cells.of(scatter_map_point(p, in.points[forced]));
        if (c >= 0) cell[c] = forced;
    }
    int32_t kept = 0;
    for (int64_t c = 0; c < cells.count(); c++)
        if (cell[c] >= 0) cell[kept++] = cell[c];
    // In the caller's order, so later points still draw over earlier ones.
    std::sort(cell, cell + kept);
    *out = cell;
    return kept;
}

// Arena copies of the series with the points kept for drawing; *hovered_point becomes
// the hovered point's place in its copy.
kiv_scatter_series* scatter_copy_series(kiv_ctx* ctx, const kiv_scatter_series* series, int32_t count,
                                        const kiv_chart_plot& p, int32_t hovered_series, int32_t* hovered_point) {
    // A zeroed series stands for none, so the record never holds a null array.
    kiv_scatter_series* out =
        (kiv_scatter_series*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(kiv_scatter_series));
    memset(out, 0, sizeof *out);
    const ScatterCells cells = scatter_cells_of(p);
    for (int32_t s = 0; s < count; s++) {
        const kiv_scatter_series& in = series[s];
        const int32_t n = in.points && in.count > 0 ? in.count : 0;
        int32_t* index = nullptr;
        const int32_t forced = s == hovered_series ? *hovered_point : -1;
        if (forced >= 0) *hovered_point = -1; // until it is found among the kept
        const int32_t kept = scatter_kept_points(ctx, in, n, p, cells, forced, &index);
        kiv_scatter_series& c = out[s];
        c.name = kiv_arena_strdup(ctx, in.name);
        c.count = kept;
        c.color = in.color;
        kiv_scatter_point* points =
            (kiv_scatter_point*)kiv_arena_alloc(ctx, (uint64_t)(kept > 0 ? kept : 1) * sizeof(kiv_scatter_point));
        float* sizes = in.sizes ? (float*)kiv_arena_alloc(ctx, (uint64_t)(kept > 0 ? kept : 1) * sizeof(float)) : nullptr;
        for (int32_t k = 0; k < kept; k++) {
            const int32_t i = index ? index[k] : k;
            points[k] = in.points[i];
            if (sizes) sizes[k] = in.sizes[i];
            if (i == forced) *hovered_point = k;
        }
        c.points = points;
        c.sizes = sizes;
    }
    return out;
}

kiv_scatter_chart_options scatter_copy_options(kiv_ctx* ctx, const kiv_scatter_chart_options& o) {
    kiv_scatter_chart_options c = o;
    c.x_label = kiv_arena_strdup(ctx, o.x_label);
    c.y_label = kiv_arena_strdup(ctx, o.y_label);
    c.x_format = kiv_arena_strdup(ctx, o.x_format);
    c.y_format = kiv_arena_strdup(ctx, o.y_format);
    return c;
}

bool scatter_shows_legend(int32_t count, const kiv_scatter_chart_options& o) { return count >= 2 && !o.no_legend; }

// The legend's labels and resolved colours, in the frame arena.
void scatter_legend_entries(kiv_ctx* ctx, const kiv_scatter_series* series, int32_t count, const char*** labels,
                    kiv_color** colors) {
    *labels = (const char**)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(char*));
    *colors = (kiv_color*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(kiv_color));
    for (int32_t s = 0; s < count; s++) {
        (*labels)[s] = series[s].name;
        (*colors)[s] = kiv_chart_color(ctx, series[s].color, (uint32_t)s);
    }
}

// The hovered point: the smallest d^2 - 0.6 r^2 under 576, the first on ties.
int32_t scatter_nearest_point(const kiv_chart_plot& p, const kiv_scatter_series* series, int32_t count, kiv_vec2 pointer) {
    int32_t best = -1, global = 0;
    float best_score = kScatterReach;
    for (int32_t s = 0; s < count; s++) {
        const kiv_scatter_series& ser = series[s];
        const int32_t n = ser.points && ser.count > 0 ? ser.count : 0;
        for (int32_t i = 0; i < n; i++, global++) {
            if (!scatter_finite_point(ser.points[i])) continue;
            const kiv_vec2 q = scatter_map_point(p, ser.points[i]);
            const float dx = q.x - pointer.x, dy = q.y - pointer.y;
            const float r = scatter_base_radius(ser, i, p.max_size);
            const float score = dx * dx + dy * dy - kScatterRadiusPull * r * r;
            if (score < best_score) {
                best_score = score;
                best = global;
            }
        }
    }
    return best;
}

// The series and the index in it of a global point index; false past the last point.
bool scatter_locate(const kiv_scatter_series* series, int32_t count, int32_t global, int32_t* out_series, int32_t* out_point) {
    if (global < 0) return false;
    for (int32_t s = 0; s < count; s++) {
        if (global < series[s].count) {
            *out_series = s;
            *out_point = global;
            return true;
        }
        global -= series[s].count;
    }
    return false;
}

// The card of point i of the caller's series s (`ser`), its title the record's copy.
void scatter_fill_card(kiv_ctx* ctx, kiv_scatter_chart_data* d, const kiv_scatter_series& ser, float fade,
                       kiv_rect bounds, int32_t s, int32_t i) {
    const kiv_scatter_chart_options& o = d->options;
    kiv_chart_tooltip_card& card = d->card;
    kiv_chart_card_place(ctx, &card, fade, bounds);
    card.title = d->series[s].name ? d->series[s].name : "";
    const char* x_name = scatter_has_text(o.x_label) ? o.x_label : "x";
    const char* y_name = scatter_has_text(o.y_label) ? o.y_label : "y";
    kiv_chart_card_row(card, x_name, kiv_chart_format_value(ctx, o.x_format, ser.points[i].x),
                    kiv_chart_color(ctx, ser.color, (uint32_t)s));
    kiv_chart_card_row(card, y_name, kiv_chart_format_value(ctx, o.y_format, ser.points[i].y), 0);
    if (ser.sizes) kiv_chart_card_row(card, "Size", kiv_chart_format_value(ctx, nullptr, scatter_size_of(ser, i)), 0);
}

void scatter_draw_grid(kiv_ctx* ctx, const kiv_chart_plot& p, const kiv_scatter_chart_options& o, float s) {
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_color baseline = kiv_palette_get(ctx, KIV_PAL_BORDER);
    const kiv_color subtle = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    const int32_t ny = scatter_tick_count(p.y_min, p.y_max, p.y_step);
    const char** y_texts = scatter_axis_texts(ctx, o.y_format, p.y_min, p.y_step, ny);
    for (int32_t k = 0; k < ny; k++) {
        const float v = p.y_min + (float)k * p.y_step;
        const float py = scatter_map_point(p, kiv_scatter_point{p.x_min, v}).y;
        const bool base = fabsf(v - p.y_min) <= kScatterBaselineStepShare * p.y_step;
        kiv_draw_rect(ctx, kiv_rect{p.plot_x, py - 0.5f, p.plot_w, 1.0f}, nullptr, base ? baseline : subtle);
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, s, p.plot_x - kScatterTickLabelGap, py, 2, muted, y_texts[k], 1);
    }
    // An x label that would touch the one before it is left out, as the time ruler
    // does: a narrow plot shows every second or third tick's text rather than a smear.
    const int32_t nx = scatter_tick_count(p.x_min, p.x_max, p.x_step);
    const char** x_texts = scatter_axis_texts(ctx, o.x_format, p.x_min, p.x_step, nx);
    float last_right = -INFINITY;
    for (int32_t k = 0; k < nx; k++) {
        const float u = p.x_min + (float)k * p.x_step;
        const float px = scatter_map_point(p, kiv_scatter_point{u, p.y_min}).x;
        const float tw = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, x_texts[k], -1, 1);
        if (!(px - tw * 0.5f >= last_right + kScatterXLabelGap)) continue;
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, s, px, p.plot_y + p.plot_h + kScatterXLabelDown, 1, muted,
                              x_texts[k], 1);
        last_right = px + tw * 0.5f;
    }
}

void scatter_draw_titles(kiv_ctx* ctx, const kiv_chart_plot& p, const kiv_scatter_chart_options& o, float x, float s) {
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    if (scatter_has_text(o.x_label))
        kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, s, p.plot_x + p.plot_w * 0.5f, p.plot_y + p.plot_h + kScatterXTitleDown, 1,
                              secondary, o.x_label, 0);
    if (scatter_has_text(o.y_label))
        kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, s, x, p.plot_y - kScatterYTitleUp, 0, secondary, o.y_label, 0);
}

void scatter_draw_points(kiv_ctx* ctx, const kiv_scatter_chart_data* d, const kiv_chart_plot& p, bool hover) {
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    kiv_draw_push_clip(ctx, kiv_rect{p.plot_x - kScatterOverflow, p.plot_y - kScatterOverflow, p.plot_w + 2.0f * kScatterOverflow,
                                     p.plot_h + kScatterOverflow});
    for (int32_t s = 0; s < d->count; s++) {
        const kiv_scatter_series& ser = d->series[s];
        const kiv_color color = kiv_chart_color(ctx, ser.color, (uint32_t)s);
        const bool dimmed = hover && s != d->hovered_series;
        const float alpha = (ser.sizes ? kScatterBubbleAlpha : 1.0f) * (dimmed ? kScatterDimmed : 1.0f);
        const kiv_color fill = kiv_color_scale_alpha(color, alpha);
        const kiv_color outline = kiv_color_scale_alpha(color, dimmed ? 0.5f : 1.0f);
        for (int32_t i = 0; i < ser.count; i++) {
            if (!scatter_finite_point(ser.points[i])) continue;
            const kiv_vec2 q = scatter_map_point(p, ser.points[i]);
            // A span past the float range has no scale: its points have no place.
            if (!isfinite(q.x) || !isfinite(q.y)) continue;
            const float e = kScatterRevealRate * d->entrance - (q.x - p.plot_x) / fmaxf(1.0f, p.plot_w) * kScatterRevealSpan;
            if (e < 0.0f) continue;
            float r = fminf(1.0f, e) * scatter_base_radius(ser, i, p.max_size);
            if (r <= kScatterMinRadius) continue;
            if (hover && s == d->hovered_series && i == d->hovered_point) r += kScatterHoverGrowth;
            kiv_draw_circle(ctx, q, r + kScatterHaloWidth, surface);
            kiv_draw_circle(ctx, q, r, fill);
            if (ser.sizes) kiv_draw_circle_stroke(ctx, q, r - 0.5f, 1.0f, outline);
        }
    }
    kiv_draw_pop_clip(ctx);
}

// The axes' scales and the largest size over every finite point: one pass.
kiv_chart_plot scatter_scales(const kiv_scatter_series* series, int32_t count) {
    kiv_chart_plot p;
    memset(&p, 0, sizeof p);
    float x_lo = INFINITY, x_hi = -INFINITY, y_lo = INFINITY, y_hi = -INFINITY;
    for (int32_t s = 0; s < count; s++) {
        const kiv_scatter_series& ser = series[s];
        const int32_t n = ser.points && ser.count > 0 ? ser.count : 0;
        for (int32_t i = 0; i < n; i++) {
            const kiv_scatter_point q = ser.points[i];
            if (!scatter_finite_point(q)) continue;
            x_lo = fminf(x_lo, q.x);
            x_hi = fmaxf(x_hi, q.x);
            y_lo = fminf(y_lo, q.y);
            y_hi = fmaxf(y_hi, q.y);
            p.max_size = fmaxf(p.max_size, scatter_size_of(ser, i));
        }
    }
    if (x_lo > x_hi) x_lo = y_lo = 0.0f, x_hi = y_hi = 1.0f; // no point: 0..1 on both axes
    // Points all on one x (or y) leave that axis no margin: the nice scale alone decides it.
    const float x_margin = kScatterXMarginShare * (x_hi - x_lo);
    const float y_margin = kScatterYMarginShare * (y_hi - y_lo);
    scatter_axis_scale(x_lo, x_hi, x_margin, kScatterXTicks, &p.x_min, &p.x_max, &p.x_step);
    scatter_axis_scale(y_lo, y_hi, y_margin, kScatterYTicks, &p.y_min, &p.y_max, &p.y_step);
    return p;
}

// The plot rectangle of scales in (x, y, w, h) with a legend of `legend_extent` px above.
void scatter_place(kiv_ctx* ctx, kiv_chart_plot* out, float x, float y, float w, float h,
                   const kiv_scatter_chart_options& o, float legend_extent) {
    kiv_chart_plot& p = *out;
    const float s = scatter_xs_text(ctx);
    float widest = 0.0f;
    const int32_t ny = scatter_tick_count(p.y_min, p.y_max, p.y_step);
    const char** y_texts = scatter_axis_texts(ctx, o.y_format, p.y_min, p.y_step, ny);
    for (int32_t k = 0; k < ny; k++) widest = fmaxf(widest, kiv_text_measure(ctx, KIV_FONT_REGULAR, s, y_texts[k], -1, 1));
    const float top = (scatter_has_text(o.y_label) ? kScatterTopWithTitle : kScatterTopPlain) + legend_extent;
    p.plot_x = x + widest + kScatterLabelGap;
    p.plot_w = w - widest - kScatterLabelGap - kScatterPlotRightInset;
    p.plot_y = y + top;
    p.plot_h = h - top - (scatter_has_text(o.x_label) ? kScatterBottomWithTitle : kScatterBottomPlain);
}

} // namespace

extern "C" {

kiv_chart_plot kiv_chart_plot_layout(kiv_ctx* ctx, float x, float y, float w, float h, const kiv_scatter_series* series,
                                     int32_t count, const kiv_scatter_chart_options* options, float legend_extent) {
    const kiv_scatter_chart_options o = kiv_kit_options(options);
    if (!series || count < 0) count = 0;
    kiv_chart_plot p = scatter_scales(series, count);
    scatter_place(ctx, &p, x, y, w, h, o, legend_extent);
    return p;
}

int32_t kiv_scatter_chart(kiv_ctx* ctx, const char* label, const kiv_scatter_series* series, int32_t count,
                          const kiv_scatter_chart_options* options) {
    const kiv_scatter_chart_options o = kiv_kit_options(options);
    if (!series || count < 0) count = 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    bool created = false;
    kiv_scatter_chart_state* st = kiv_kit_state_of<kiv_scatter_chart_state>(ctx, id, &created);
    if (created) st->hovered = st->last_hovered = -1;
    kiv_anim_spring_unit(ctx, &st->entrance, kScatterEntrancePeriodSeconds, 0.0f);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    const kiv_rect last = kiv_state_rect(ctx, id);

    kiv_scatter_chart_data* d = kiv_frame_record<kiv_scatter_chart_data>(ctx);
    memset(d, 0, sizeof *d);
    d->count = count;
    d->options = scatter_copy_options(ctx, o);
    // Every point is read twice a frame (three times while hovered): the scales, the
    // nearest point, and the cells the drawn points are kept in.
    d->scales = scatter_scales(series, count);
    if (scatter_shows_legend(count, o)) {
        const char** labels;
        kiv_color* colors;
        scatter_legend_entries(ctx, series, count, &labels, &colors);
        const float width = last.w > 0.0f ? last.w : kScatterLegendWidthBeforeLayout;
        d->legend_extent = kiv_chart_legend(ctx, 0.0f, 0.0f, width, labels, colors, count, -1, 0) + kScatterLegendBelow;
    }
    // The plot where the chart stood last frame; before it was placed, as wide as the
    // display.
    kiv_chart_plot p = d->scales;
    const float height = o.height > 0.0f ? o.height : kScatterDefaultHeight;
    if (last.w > 0.0f) scatter_place(ctx, &p, last.x, last.y, last.w, last.h, o, d->legend_extent);
    else scatter_place(ctx, &p, 0.0f, 0.0f, kiv_ctx_display_size(ctx).x, height, o, d->legend_extent);

    st->hovered = -1;
    if (in.hovered && last.w > 0.0f) st->hovered = scatter_nearest_point(p, series, count, kiv_input_pointer(ctx));
    if (st->hovered >= 0) st->last_hovered = st->hovered;
    const float fade = kiv_kit_hover_fade(ctx, &st->hover_fade, st->hovered >= 0, kScatterFadePeriod, kScatterFadePeriod);

    d->entrance = st->entrance.position;
    d->hovered_series = d->hovered_point = -1;
    int32_t s = -1, i = -1;
    const bool shown = fade > kScatterShown && scatter_locate(series, count, st->last_hovered, &s, &i) &&
                       scatter_finite_point(series[s].points[i]);
    if (!shown) s = i = -1;
    const int32_t point = i; // in the caller's series; i becomes its place in the copy
    d->series = scatter_copy_series(ctx, series, count, p, s, &i);
    if (shown) {
        scatter_fill_card(ctx, d, series[s], fade, last, s, point);
        if (i >= 0) {
            d->hovered_series = s;
            d->hovered_point = i;
        }
    }

    const bool pointed = st->hovered >= 0;
    const int32_t index = kiv_kit_box(ctx, id,
                                      {.width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow,
                                       .height = kiv_fixed(o.height > 0.0f ? o.height : kScatterDefaultHeight),
                                       .flags = KIV_ITEM_HIT | (pointed ? (uint32_t)KIV_ITEM_ON_TOP : 0u)});
    kiv_item_attach_draw(ctx, index, kiv_scatter_chart_draw, d, true);
    kiv_kit_cursor(ctx, id, false, pointed, KIV_CURSOR_HAND);
    kiv_kit_set_last(ctx, id, index);
    return pointed && in.clicked ? st->hovered : -1;
}

void kiv_scatter_chart_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_scatter_chart_data* d = (const kiv_scatter_chart_data*)data;
    if (!d) return;
    const float s = scatter_xs_text(ctx);
    kiv_chart_plot p = d->scales;
    scatter_place(ctx, &p, item->x, item->y, item->w, item->h, d->options, d->legend_extent);
    scatter_draw_grid(ctx, p, d->options, s);
    scatter_draw_titles(ctx, p, d->options, item->x, s);
    const bool hover = d->hovered_series >= 0 && d->card.opacity > kScatterShown;
    if (hover) {
        const kiv_vec2 q = scatter_map_point(p, d->series[d->hovered_series].points[d->hovered_point]);
        const kiv_color line = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), d->card.opacity);
        kiv_draw_rect(ctx, kiv_rect{q.x - 0.5f, q.y, 1.0f, p.plot_y + p.plot_h - q.y}, nullptr, line);
        kiv_draw_rect(ctx, kiv_rect{p.plot_x, q.y - 0.5f, q.x - p.plot_x, 1.0f}, nullptr, line);
    }
    scatter_draw_points(ctx, d, p, hover);
    if (scatter_shows_legend(d->count, d->options)) {
        const char** labels;
        kiv_color* colors;
        scatter_legend_entries(ctx, d->series, d->count, &labels, &colors);
        kiv_chart_legend(ctx, item->x, item->y, item->w, labels, colors, d->count, hover ? d->hovered_series : -1, 1);
    }
    if (d->card.opacity > kScatterShown && d->card.title) kiv_chart_tooltip(ctx, &d->card);
}

} // extern "C"
