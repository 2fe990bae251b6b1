// The XY chart's drawing: the value axis, category labels, lines or bars, annotations
// and the hover readout, from the record the widget call filled. The plot geometry is
// written back to the chart's state for the next frame's hover test.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kTickTarget = 4.0f;   // steps the automatic scale aims for
constexpr float kLabelGapX = 10.0f;   // tick labels' right edge to the plot, logical pixels
constexpr float kRightInset = 2.0f;
constexpr float kTopInset = 6.0f;
constexpr float kCategoryBand = 22.0f; // under the plot, for category labels
constexpr float kBareBand = 4.0f;
constexpr float kBottomInset = 8.0f;
constexpr float kMinPlot = 10.0f;      // a plot this small or smaller draws nothing
constexpr float kCategoryTop = 8.0f;   // plot bottom to the category labels
constexpr float kCategoryCrowd = 8.0f; // a label this close to the previous one is skipped
// Taken as the smaller of this and half the label's width, so a narrow label stays centred on its
// point. The same distance bounds the whole label row on both sides.
constexpr float kEdgeOverhang = 4.0f;  // how far the end labels of a line chart pass their point
constexpr float kGridDash = 2.0f, kGridPitch = 6.0f;
constexpr float kGridDark = 0.09f, kGridLight = 0.11f;
constexpr float kZeroLine = 0.01f;     // of a step: a tick this close to 0 is the zero line
constexpr float kPlotLineWidth = 2.0f;
constexpr float kDitherLine = 0.5f, kDitherBase = 0.1f;
// Both area pairs are indexed by the theme flag, 0 for light and 1 for dark, so the order of the
// two values matters.
constexpr float kAreaOne[2] = {0.12f, 0.144f};      // light, dark
constexpr float kAreaSeveral[2] = {0.096f, 0.1152f};
constexpr float kMarkerHalo = 5.5f, kMarkerDot = 3.5f;
constexpr float kCardBelowMarker = 30.0f;
constexpr float kBarShare = 0.5f, kBarMax = 28.0f;
constexpr float kGroupShare = 0.56f, kGroupGap = 3.0f, kGroupBarMax = 18.0f;
constexpr float kBarMin = 2.0f;
constexpr float kBarRadiusShare = 0.3f, kBarRadiusMax = 4.0f;
constexpr float kColumnDark = 0.04f, kColumnLight = 0.035f;
// At or below this fade, the hover marks, the hovered column and the readouts are skipped rather
// than drawn nearly invisible.
constexpr float kPlotShownFade = 0.01f;
constexpr float kPillHeight = 24.0f, kPillRadius = 8.0f, kPillPad = 10.0f;
// The value gap of 23 is made of the 10 before the swatch, the 8 of the swatch and 5 between
// swatch and value. Changing the swatch size means changing this too.
constexpr float kPillSwatchGap = 10.0f, kPillValueGap = 23.0f;
constexpr float kPillAbove = 32.0f, kPillOverTop = 10.0f;
constexpr float kPlotSwatch = 8.0f, kPlotSwatchRadius = 2.5f;
constexpr float kCardPad = 10.0f, kCardRow = 18.0f, kCardExtra = 22.0f, kCardRadius = 12.0f;
// The swatch column of 14 is the 8 of the swatch plus 6 before the series name.
constexpr float kCardSwatchWidth = 14.0f, kCardValueGap = 18.0f;
constexpr float kCardGapX = 14.0f, kCardLeftSlack = 40.0f, kCardSlackY = 8.0f;
constexpr int32_t kSmoothSamples = 8;

// The 12 fixed-range step candidates, as multiples of a tenth of the range's decade.
constexpr double kStepMultiples[] = {1, 2, 2.5, 5, 10, 20, 25, 50, 100, 200, 250, 500};
// The quotient is the range divided by a candidate step. It has to lie within the low and high
// bounds and within kStepWhole of a whole number; the distance to kStepIdeal ranks those that
// pass.
constexpr double kStepQuotientLow = 2.5, kStepQuotientHigh = 6.5, kStepWhole = 0.001, kStepIdeal = 4.0;

// A step of 0 marks an axis that cannot be drawn; value_axis sets it and kiv_xy_chart_draw stops
// on it.
struct axis {
    float min, max, step;
};

// The plot rectangle in the item's coordinates, with step the horizontal distance between two
// neighbouring indices.
struct geometry {
    float x0, y0, w, h, step;
    axis a;
    float bottom() const { return y0 + h; }
    // Larger values get smaller y. With h 170 and an axis of 0 to 100, the value 25 lies 42.5
    // above the bottom. It divides by max - min, so it relies on value_axis having refused an axis
    // whose max does not exceed its min. Values outside the axis give positions outside the plot.
    float y_of(float v) const { return bottom() - (v - a.min) / (a.max - a.min) * h; }
};

// The count of the longest series, which sets the number of categories and the length of the
// running sums. Series may be shorter than this, so the other functions test an index against each
// series' own count.
int32_t longest(const kiv_xy_chart_data* d) {
    int32_t k = 0;
    for (int32_t i = 0; i < d->series_count; i++)
        if (d->series[i].count > k) k = d->series[i].count;
    return k;
}


// 10^e with e the largest whole number whose power does not pass r (r > 0, finite).
double decade_below(double r) {
    double e = floor(log10(r));
    // The logarithm can round to the wrong side when r is at or near a power of ten, so both
    // neighbours are checked with the power itself. For r = 250 the floor is already 2 and neither
    // line changes it.
    if (pow(10.0, e) > r) e -= 1.0;
    if (pow(10.0, e + 1.0) <= r) e += 1.0;
    return pow(10.0, e);
}

// A fixed range keeps its bounds when one of the candidate steps divides it into
// 2.5 to 6.5 whole steps (closest to 4 wins); otherwise the nice scale rounds it out.
axis fixed_axis(float lo, float hi) {
    // Worked in double so that the whole-number test below is not upset by float rounding. For 0
    // to 100 the base is 10 and the candidates 20 and 25 give 5 and 4 steps, so 25 wins. For 0 to
    // 7 the nearest candidates give 7, 3.5 and 2.8 steps; none passes, and the nice scale takes
    // over.
    const double r = (double)hi - (double)lo;
    const double base = decade_below(r) / 10.0;
    double best = -1.0, best_score = 0.0;
    for (double k : kStepMultiples) {
        const double c = base * k;
        const double q = r / c;
        if (q < kStepQuotientLow || q > kStepQuotientHigh || fabs(q - round(q)) > kStepWhole) continue;
        const double score = fabs(q - kStepIdeal);
        // The comparison is strict, so of two equally good candidates the smaller step, met first,
        // stays.
        if (best < 0.0 || score < best_score) {
            best = c;
            best_score = score;
        }
    }
    if (best > 0.0) return axis{lo, hi, (float)best};
    axis a;
    kiv_chart_nice_scale(lo, hi, (int32_t)kTickTarget, &a.min, &a.max, &a.step);
    return a;
}

// The value axis of the data, or none (step not positive) when nothing can be scaled.
axis value_axis(const kiv_xy_chart_data* d, int32_t k, float* running) {
    // The inverted infinities stand for no data yet: unless some extent replaces them, lo <= hi
    // fails below and no automatic scale is made.
    float lo = INFINITY, hi = -INFINITY;
    if (d->options.stacked) {
        for (int32_t j = 0; j < k; j++) running[j] = 0.0f;
        // A series shorter than k adds nothing past its own end, so the totals there come from the
        // longer ones.
        for (int32_t i = 0; i < d->series_count; i++)
            for (int32_t j = 0; j < d->series[i].count; j++) running[j] += d->series[i].values[j];
        kiv_chart_extent(running, k, &lo, &hi);
    } else {
        for (int32_t i = 0; i < d->series_count; i++) {
            float l = 0.0f, h = 0.0f;
            kiv_chart_extent(d->series[i].values, d->series[i].count, &l, &h);
            lo = fminf(lo, l);
            hi = fmaxf(hi, h);
        }
    }
    axis a = {0.0f, 0.0f, 0.0f};
    // These locals hide the C functions fmin and fmax inside this function; the calls below are
    // the float forms, fminf and fmaxf. Equal bounds mean that no fixed range was asked for.
    const float fmin = d->options.min, fmax = d->options.max;
    if (fmin != fmax && isfinite(fmin) && isfinite(fmax)) {
        // Given the wrong way round, the range still spans the two values.
        a = fixed_axis(fminf(fmin, fmax), fmaxf(fmin, fmax));
    } else if (lo <= hi) {
        // Bars always take 0 into the range, since they grow from it. Lines do so only when the
        // lowest value is not negative and at most 45% of the highest: 30 to 100 starts at 0,
        // while 50 to 100 starts from 50 and keeps its detail.
        const float from = d->kind == 1 ? fminf(lo, 0.0f) : (lo >= 0.0f && lo <= 0.45f * hi ? 0.0f : lo);
        kiv_chart_nice_scale(from, hi, (int32_t)kTickTarget, &a.min, &a.max, &a.step);
    }
    // Written as negated comparisons so that a NaN also fails them. The callers' divisions by max
    // - min and the tick loop depend on this check.
    if (!(a.step > 0.0f) || !isfinite(a.min) || !(a.max > a.min) || !isfinite(a.max)) a.step = 0.0f;
    return a;
}

// Half a step of slack keeps the last tick when float rounding puts it slightly above max. An axis
// of 0 to 100 by 25 gives 5 ticks, both ends included. The step has to be positive for the loop to
// end.
int32_t tick_count(const axis& a) {
    int32_t n = 0;
    while (a.min + (float)n * a.step <= a.max + a.step * 0.5f) n++;
    return n;
}

float axis_text_size(const kiv_ctx* ctx) { return kiv_kit_metrics(ctx).text_xs - 0.5f; }

// Draws each tick's line and its text. With no_grid set the lines are left out but the texts
// remain. `texts` holds one string per tick, in the order of the values recomputed here.
void draw_grid(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g, const char* const* texts, int32_t ticks,
               float s) {
    const float scale = kiv_ctx_scale(ctx);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color zero = kiv_palette_get(ctx, KIV_PAL_BORDER);
    const kiv_color dash = kiv_color_fade(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), dark ? kGridDark : kGridLight);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const float bh = kiv_text_block_height(ctx, KIV_FONT_REGULAR, s);
    for (int32_t i = 0; i < ticks; i++) {
        const float v = g.a.min + (float)i * g.a.step;
        // Whole device rows, so a 1-px line is one row wide at any scale.
        const float yy = roundf(g.y_of(v) * scale) / scale + 0.5f / scale;
        if (!d->options.no_grid) {
            // The tick is a computed sum and may miss 0 by a rounding error, so it is compared
            // with a hundredth of a step. The zero line is solid, the others dashed.
            if (fabsf(v) < kZeroLine * g.a.step) {
                kiv_draw_rect(ctx, kiv_rect{g.x0, yy - 0.5f, g.w, 1.0f}, nullptr, zero);
            } else {
                const float end = g.x0 + g.w;
                // The last dash is shortened to the plot's right edge so that none sticks out.
                for (float x = g.x0; x < end; x += kGridPitch)
                    kiv_draw_rect(ctx, kiv_rect{x, yy - 0.5f, fminf(kGridDash, end - x), 1.0f}, nullptr, dash);
            }
        }
        // Right-aligned: the widest text starts at the item's left edge, because the plot's offset
        // was made from that same width.
        const float tw = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, texts[i], -1, 1);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, g.x0 - kLabelGapX - tw, yy - bh * 0.5f, muted, texts[i], -1, 1);
    }
}

// A bar's category is centred in its slot, while a line's point sits on the slot's edge. With a
// bar step of 22, index 0 lies 11 right of x0; on a line chart it lies exactly on x0.
float category_x(const kiv_xy_chart_data* d, const geometry& g, int32_t i) {
    return d->kind == 1 ? g.x0 + ((float)i + 0.5f) * g.step : g.x0 + (float)i * g.step;
}

void draw_categories(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g, int32_t k, float s) {
    // Labels past the last category are ignored, and missing ones simply leave their categories
    // bare.
    const int32_t n = d->label_count < k ? d->label_count : k;
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    // Labels stay inside the chart: none passes the plot's ends by more than a line
    // chart's end labels pass their points, and one wider than that band is cut.
    const float left = g.x0 - kEdgeOverhang, right = g.x0 + g.w + kEdgeOverhang;
    float previous_end = -INFINITY;
    for (int32_t i = 0; i < n; i++) {
        // The hovered label switches weight halfway through the fade. It is measured in the weight
        // it is drawn in, so its neighbour may be skipped while it is wider.
        const bool hot = i == d->hovered && d->fade > 0.5f;
        const int32_t font = hot ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR;
        const float lw = kiv_text_measure(ctx, font, s, d->labels[i], -1, 0);
        const float cx = category_x(d, g, i);
        float x = cx - lw * 0.5f;
        // The end labels of a line chart are not centred, since their points lie on the plot's
        // edges. A label 40 wide starts 4 left of the first point, and at the last point it ends 4
        // right of it.
        if (d->kind == 0 && i == 0) x = cx - fminf(lw * 0.5f, kEdgeOverhang);
        if (d->kind == 0 && i == k - 1) x = cx + fminf(lw * 0.5f, kEdgeOverhang) - lw;
        // The left bound is applied last, so a label wider than the whole band starts at `left`
        // and runs past `right`, which is the case cut below.
        x = fmaxf(left, fminf(x, right - lw));
        // previous_end moves only when a label is drawn, so a skipped label takes no room from the
        // next one. Starting it at minus infinity lets the first label through.
        if (x < previous_end + kCategoryCrowd) continue;
        const kiv_color color = hot ? foreground : muted;
        if (x + lw <= right) {
            kiv_text_draw_n(ctx, font, s, x, g.bottom() + kCategoryTop, color, d->labels[i], -1, 0);
            previous_end = x + lw;
        } else {
            kiv_text_draw_fit(ctx, font, s, x, g.bottom() + kCategoryTop, right - x, color, d->labels[i], -1, 0);
            previous_end = right;
        }
    }
}

// The band between a line and its base as mesh indices: two vertices a point.
int32_t* band_indices(kiv_ctx* ctx, int32_t points) {
    const int32_t segments = points - 1;
    int32_t* idx = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)segments * 6u * sizeof(int32_t));
    for (int32_t j = 0; j < segments; j++) {
        int32_t* t = idx + (int64_t)j * 6;
        t[0] = 2 * j, t[1] = 2 * j + 2, t[2] = 2 * j + 3;
        t[3] = 2 * j, t[4] = 2 * j + 3, t[5] = 2 * j + 1;
    }
    return idx;
}

// Fills between a line and its base. Dither takes precedence and applies to every series; the
// plain area is given to the first series alone. `line` and `base` must have `count` points each,
// paired by index.
void draw_band(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g, const kiv_vec2* line,
               const kiv_vec2* base, int32_t count, int32_t index, kiv_color color) {
    if (count < 2) return;
    const int32_t* idx = nullptr;
    if (d->options.dither) {
        kiv_dither_vertex* v = (kiv_dither_vertex*)kiv_arena_alloc(ctx, (uint64_t)count * 2u * sizeof(kiv_dither_vertex));
        for (int32_t j = 0; j < count; j++) {
            // Strength is set per vertex, strong at the line and weak at the base.
            v[2 * j] = kiv_dither_vertex{line[j].x, line[j].y, kDitherLine};
            v[2 * j + 1] = kiv_dither_vertex{base[j].x, base[j].y, kDitherBase};
        }
        idx = band_indices(ctx, count);
        kiv_dither_style style;
        memset(&style, 0, sizeof style);
        style.color = color;
        style.origin_x = g.x0;
        style.origin_y = g.y0;
        kiv_draw_dither_mesh(ctx, &style, v, count * 2, idx, (count - 1) * 6);
    } else if (d->options.area && index == 0) {
        const int dark = kiv_theme_dark(ctx) ? 1 : 0;
        const kiv_color c = kiv_color_fade(color, d->series_count > 1 ? kAreaSeveral[dark] : kAreaOne[dark]);
        kiv_mesh_vertex* v = (kiv_mesh_vertex*)kiv_arena_alloc(ctx, (uint64_t)count * 2u * sizeof(kiv_mesh_vertex));
        for (int32_t j = 0; j < count; j++) {
            v[2 * j] = kiv_mesh_vertex{line[j].x, line[j].y, c};
            v[2 * j + 1] = kiv_mesh_vertex{base[j].x, base[j].y, c};
        }
        idx = band_indices(ctx, count);
        kiv_draw_mesh(ctx, v, count * 2, idx, (count - 1) * 6);
    }
}

// One series' line and base points, as the fill draws them, and the points its
// stroke draws (the line's own, or a reduced line's with its turns widened).
struct series_line {
    kiv_vec2* line;
    kiv_vec2* base;
    int32_t count;
    kiv_vec2* stroke;
    int32_t stroke_count;
};

// Keeps the points a series' pixel columns need; the base of an unstacked line stays
// flat under them.
void keep_points(kiv_ctx* ctx, const kiv_xy_chart_data* d, series_line* l, const int32_t* keep, int32_t kept,
                 float yb) {
    // Copies into new arrays instead of compacting in place, then redirects the struct, keeping
    // line and base paired under the same kept indices.
    kiv_vec2* p = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)kept * sizeof(kiv_vec2));
    kiv_vec2* q = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)kept * sizeof(kiv_vec2));
    for (int32_t k = 0; k < kept; k++) {
        p[k] = l->line[keep[k]];
        q[k] = d->options.stacked ? l->base[keep[k]] : kiv_vec2{p[k].x, yb};
    }
    l->line = p;
    l->base = q;
    l->count = kept;
}

// The line of series s over the running sums below it (stacked), then the sums raised
// by it. A series of more than about two values a device column keeps only the values
// its columns need (chart_columns.cpp); a smoothed one is smoothed through those, and
// the curve reduced again.
series_line series_points(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g, const kiv_chart_series& s,
                          float* running, float yb) {
    const int32_t c = s.count;
    const bool stacked = d->options.stacked != 0;
    const float scale = kiv_ctx_scale(ctx);
    const float* tops = s.values;
    // The tops are computed for every value before the reduction, because the columns have to be
    // picked by the stacked heights that are drawn, not by the raw values.
    if (stacked) {
        float* t = (float*)kiv_arena_alloc(ctx, (uint64_t)c * sizeof(float));
        for (int32_t j = 0; j < c; j++) t[j] = s.values[j] + running[j];
        tops = t;
    }
    int32_t* keep = nullptr;
    const int32_t kept = kiv_chart_pick_columns(ctx, tops, c, g.x0, g.step, scale, &keep);
    // A negative result means no reduction: all c points are used and the index is the loop
    // counter itself.
    const int32_t n = kept < 0 ? c : kept;
    series_line l = {(kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_vec2)),
                     (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_vec2)), n, nullptr, 0};
    for (int32_t k = 0; k < n; k++) {
        const int32_t j = keep ? keep[k] : k;
        // x comes from the original index, not from the position among the kept points, so a
        // reduced line keeps its horizontal place.
        const float x = g.x0 + (float)j * g.step;
        l.line[k] = kiv_vec2{x, g.y_of(tops[j])};
        l.base[k] = kiv_vec2{x, stacked ? g.y_of(running[j]) : yb};
    }
    // This has to follow the base points above, which need the sums without this series. It covers
    // every value, including those the reduction dropped, because the next series may keep other
    // indices.
    if (stacked)
        for (int32_t j = 0; j < c; j++) running[j] += s.values[j];
    // Two points stay a straight segment. The smoothing would bend it: its half-strength tangents
    // put the curve at about 20% of the height a quarter of the way along.
    if (d->options.smooth && n > 2) {
        kiv_vec2* curve = nullptr;
        int32_t count = n;
        kiv_chart_smooth(ctx, l.line, n, &curve, &count);
        if (stacked) {
            int32_t base_count = 0;
            // The base gets its own curve through the same number of points as the line, so both
            // come out with equal counts and still pair up by index. Passing l.base as input and
            // output works because the function holds its own copy of the input pointer and writes
            // the output after reading the points.
            kiv_chart_smooth(ctx, l.base, n, &l.base, &base_count);
        } else {
            l.base = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(kiv_vec2));
            // The flat base needs new x positions, as the curve has more points than the line it
            // came from.
            for (int32_t j = 0; j < count; j++) l.base[j] = kiv_vec2{curve[j].x, yb};
        }
        l.line = curve;
        l.count = count;
        // The curve has 8 samples for each segment, so a series that was just reduced would be
        // dense again. A series that needed no reduction keeps its whole curve.
        if (kept >= 0) {
            const int32_t again = kiv_chart_pick_points(ctx, l.line, l.count, scale, &keep);
            if (again >= 0) keep_points(ctx, d, &l, keep, again, yb);
        }
    }
    l.stroke = l.line;
    l.stroke_count = l.count;
    // The fill keeps the true line; the widened turns go to the stroke alone.
    if (kept >= 0) l.stroke_count = kiv_chart_widen_turns(ctx, l.line, l.count, scale, &l.stroke);
    return l;
}

// Fills are drawn for all series first and strokes in a second pass, so a later series' fill
// cannot cover an earlier line.
void draw_lines(kiv_ctx* ctx, const kiv_xy_chart_data* d, const kiv_item* item, const geometry& g, int32_t k,
                float* running) {
    const float r = kiv_clampf(d->entrance, 0.0f, 1.0f);
    // The base is the zero line, moved to the nearest end of the axis when 0 is outside it. On an
    // axis of 50 to 100 the fill therefore ends at the plot's bottom.
    const float yb = g.y_of(kiv_clampf(0.0f, g.a.min, g.a.max));
    // The lines are revealed left to right as the entrance rises.
    kiv_draw_push_clip(ctx, kiv_rect{g.x0 - 4.0f, item->y, (g.w + 8.0f) * r, item->h});
    // value_axis left the full totals in this buffer. Without the reset, the first series would be
    // stacked on top of the whole chart.
    if (running)
        for (int32_t j = 0; j < k; j++) running[j] = 0.0f;
    const int32_t n = d->series_count;
    series_line* lines = (series_line*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(series_line));
    for (int32_t i = 0; i < n; i++) {
        if (d->series[i].count <= 0) continue;
        lines[i] = series_points(ctx, d, g, d->series[i], running, yb);
        draw_band(ctx, d, g, lines[i].line, lines[i].base, lines[i].count, i, kiv_chart_series_color(ctx, d->series, i));
    }
    for (int32_t i = 0; i < n; i++)
        if (lines[i].stroke_count > 0)
            kiv_draw_polyline(ctx, lines[i].stroke, lines[i].stroke_count, kPlotLineWidth,
                              kiv_chart_series_color(ctx, d->series, i), 0);
    kiv_draw_pop_clip(ctx);
}

// The crosshair stands at the record's crosshair_x, while the markers stand at the hovered index's
// own x. Stacked markers are placed on the running sum, matching the lines. The highest marker
// sets the height of the card.
void draw_line_hover(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g) {
    const int32_t h = d->hovered;
    if (h < 0 || !(d->fade > kPlotShownFade)) return;
    kiv_draw_rect(ctx, kiv_rect{d->crosshair_x - 0.5f, g.y0, 1.0f, g.h}, nullptr,
                  kiv_color_fade(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), d->fade));
    const kiv_color halo = kiv_color_fade(kiv_palette_get(ctx, KIV_PAL_SURFACE), d->fade);
    float top = g.bottom(), sum = 0.0f;
    for (int32_t i = 0; i < d->series_count; i++) {
        const kiv_chart_series& s = d->series[i];
        if (h >= s.count) continue;
        sum = d->options.stacked ? sum + s.values[h] : s.values[h];
        const kiv_vec2 at = {g.x0 + (float)h * g.step, g.y_of(sum)};
        kiv_draw_circle(ctx, at, kMarkerHalo, halo);
        kiv_draw_circle(ctx, at, kMarkerDot, kiv_color_fade(kiv_chart_series_color(ctx, d->series, i), d->fade));
        // Smaller y is higher up, so the minimum finds the highest marker.
        top = fminf(top, at.y);
    }
    kiv_xy_chart_readout(ctx, d, kiv_rect{g.x0, g.y0, g.w, g.h}, d->crosshair_x, top + kCardBelowMarker, h);
}

// One bar fills half the step, up to 28 wide: 20 at a step of 40, and 28 rather than 50 at a step
// of 100. A group shares 56% of the step after its gaps: three series at a step of 60 get (33.6 -
// 6) / 3 = 9.2 each. On very narrow steps the lower bound of 2 wins and neighbouring bars may
// overlap.
float bar_width(const kiv_xy_chart_data* d, float step) {
    const int32_t n = d->series_count;
    const bool one = d->options.stacked || n == 1;
    const float want = one ? kBarShare * step : (kGroupShare * step - (float)(n - 1) * kGroupGap) / (float)n;
    const float cap = one ? kBarMax : kGroupBarMax;
    return want > cap ? cap : fmaxf(want, kBarMin);
}

// The bars' shared measures: width, group width, corner radius and the base line.
struct bar_shape {
    float bw, gw, q, yb, reveal;
};

// Series j's bar of value v (already grown by the entrance) at category centre cx, on
// the running stack sum a (raised by v), drawn unless `measure_only`; returns its top.
float bar_at(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g, const bar_shape& b, float cx, int32_t j,
             float v, float* a, bool measure_only) {
    kiv_rect rect;
    if (d->options.stacked) {
        const float y1 = g.y_of(v + *a), y2 = g.y_of(*a);
        // A negative value steps back down from the sum, so the rectangle is built from the upper
        // edge and the absolute height.
        rect = kiv_rect{cx - b.bw * 0.5f, fminf(y1, y2), b.bw, fabsf(y1 - y2)};
        *a += v;
    } else {
        const float y1 = g.y_of(v);
        // Bars stand side by side within the centred group. With three bars of 9.2 and a group of
        // 33.6, bar 1 starts at cx - 16.8 + 12.2 = cx - 4.6, which centres it.
        rect = kiv_rect{cx - b.gw * 0.5f + (float)j * (b.bw + kGroupGap), fminf(y1, b.yb), b.bw, fabsf(y1 - b.yb)};
    }
    if (measure_only) return rect.y;
    // Positive bars round their top, negative ones their bottom; in a stack only the
    // last series' top is rounded, as it closes the stack.
    const float top_q = v >= 0.0f && (!d->options.stacked || j == d->series_count - 1) ? b.q : 0.0f;
    const float bottom_q = v < 0.0f ? b.q : 0.0f;
    const float radii[4] = {top_q, top_q, bottom_q, bottom_q};
    kiv_draw_rect(ctx, rect, radii, kiv_chart_color(ctx, d->series[j].color, (uint32_t)j));
    return rect.y;
}

// The top of category i's highest bar, or the plot's bottom when it has none.
float category_top(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g, const bar_shape& b, int32_t i) {
    const float cx = g.x0 + ((float)i + 0.5f) * g.step;
    float top = g.bottom(), a = 0.0f;
    for (int32_t j = 0; j < d->series_count; j++)
        if (i < d->series[j].count) top = fminf(top, bar_at(ctx, d, g, b, cx, j, d->series[j].values[i] * b.reveal, &a, true));
    return top;
}

// Bars narrower than a device pixel: the categories of each device column draw, per
// series, the one bar of the largest magnitude (its sign kept), at the column's middle.
void draw_bar_columns(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g, const bar_shape& b, int32_t k) {
    const float scale = kiv_ctx_scale(ctx);
    const float centre0 = g.x0 + 0.5f * g.step;
    int32_t from = 0;
    while (from < k) {
        const int32_t to = kiv_chart_column_end(centre0, g.step, scale, from, k);
        // The mean of the centres of categories from to to - 1. For categories 4 to 6, to is 7 and
        // the middle is 5.5 steps from x0, the centre of category 5.
        const float cx = g.x0 + (float)(from + to) * 0.5f * g.step;
        float a = 0.0f;
        for (int32_t j = 0; j < d->series_count; j++) {
            const kiv_chart_series& s = d->series[j];
            // A shorter series may end inside this column or before it; then the range is partly
            // or wholly empty and pick can stay -1, which draws nothing.
            const int32_t end = to < s.count ? to : s.count;
            int32_t pick = -1;
            // Starting below zero lets a column of zeros still pick a value, and the strict
            // comparison keeps the first of equal magnitudes.
            float largest = -1.0f;
            for (int32_t i = from; i < end; i++) {
                const float m = fabsf(s.values[i]);
                if (m > largest) {
                    largest = m;
                    pick = i;
                }
            }
            if (pick >= 0) bar_at(ctx, d, g, b, cx, j, s.values[pick] * b.reveal, &a, false);
        }
        // The loop advances only through kiv_chart_column_end, so it relies on that returning an
        // index beyond `from`.
        from = to;
    }
}

// Draws the bars; returns the top of the hovered category's highest bar (the plot's
// bottom when it has none).
float draw_bars(kiv_ctx* ctx, const kiv_xy_chart_data* d, const geometry& g, int32_t k) {
    const int32_t n = d->series_count;
    bar_shape b;
    b.reveal = kiv_clampf(d->entrance, 0.0f, 1.0f);
    b.yb = g.y_of(kiv_clampf(0.0f, g.a.min, g.a.max));
    b.bw = bar_width(d, g.step);
    // For the three bars of 9.2 this gives 33.6, the 56% of the step they were cut from, unless a
    // width bound has changed them.
    b.gw = d->options.stacked ? b.bw : (float)n * b.bw + (float)(n - 1) * kGroupGap;
    b.q = fminf(kBarRadiusShare * b.bw, kBarRadiusMax);
    const int32_t h = d->hovered;
    const bool hot = h >= 0 && h < k && d->fade > kPlotShownFade;
    // The hovered column is drawn before the bars so that it lies behind them. At a step of 60 the
    // inset is 4, the column 52 wide and the radius 8; at a step of 25 they are 2, 21 and 5.25.
    if (hot) {
        const float inset = fminf(4.0f, 0.08f * g.step);
        const float cw = g.step - 2.0f * inset;
        const float radius = fminf(8.0f, cw / 4.0f);
        const float radii[4] = {radius, radius, radius, radius};
        const float alpha = d->fade * (kiv_theme_dark(ctx) ? kColumnDark : kColumnLight);
        kiv_draw_rect(ctx, kiv_rect{g.x0 + (float)h * g.step + inset, g.y0 - 4.0f, cw, g.h + 4.0f}, radii,
                      kiv_color_fade(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), alpha));
    }
    // More categories than device columns means a step below one device pixel, where separate bars
    // would only be painted over each other.
    if ((float)k > g.w * kiv_ctx_scale(ctx)) {
        draw_bar_columns(ctx, d, g, b, k);
    } else {
        for (int32_t i = 0; i < k; i++) {
            const float cx = g.x0 + ((float)i + 0.5f) * g.step;
            float a = 0.0f;
            for (int32_t j = 0; j < n; j++)
                if (i < d->series[j].count) bar_at(ctx, d, g, b, cx, j, d->series[j].values[i] * b.reveal, &a, false);
        }
    }
    return h >= 0 && h < k ? category_top(ctx, d, g, b, h) : g.bottom();
}

// Indices without a label are shown counted from one, so index 4 reads "#5". The result is either
// the record's own string or one from the arena.
const char* readout_title(kiv_ctx* ctx, const kiv_xy_chart_data* d, int32_t index) {
    if (d->labels && index < d->label_count) return d->labels[index];
    return kiv_arena_printf(ctx, "#%d", index + 1);
}

// Shows a one-line pill above the hovered bar, or the larger card when the pill would be wider
// than the item.
void draw_bar_readout(kiv_ctx* ctx, const kiv_xy_chart_data* d, const kiv_item* item, const geometry& g, int32_t k,
                      float top) {
    const int32_t h = d->hovered;
    if (h < 0 || h >= k || !(d->fade > kPlotShownFade)) return;
    const float s = kiv_kit_metrics(ctx).text_xs;
    const char* title = readout_title(ctx, d, h);
    const float title_w = kiv_text_measure(ctx, KIV_FONT_MEDIUM, s, title, -1, 0);
    const int32_t n = d->series_count;
    const char** values = (const char**)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(char*));
    float* widths = (float*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(float));
    float need = title_w + 2.0f * kPillPad;
    for (int32_t i = 0; i < n; i++) {
        // values and widths stay unset for a series without this index, so the drawing loop below
        // has to skip exactly the same series.
        if (h >= d->series[i].count) continue;
        values[i] = kiv_chart_format_value(ctx, d->options.format, d->series[i].values[h]);
        widths[i] = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, values[i], -1, 1);
        // A title 40 wide and two values 20 wide need 40 + 20 + 2 * 43 = 146.
        need += widths[i] + kPillValueGap;
    }
    const float cx = g.x0 + ((float)h + 0.5f) * g.step;
    if (need > item->w) {
        kiv_xy_chart_readout(ctx, d, kiv_rect{g.x0, g.y0, g.w, g.h}, cx + g.step / 4.0f, g.y0 + 0.4f * g.h, h);
        return;
    }
    float px = cx - need * 0.5f;
    // The width check above guarantees that need fits the item, so the pill can always be moved
    // fully inside it.
    px = px < item->x ? item->x : fminf(px, item->x + item->w - need);
    // The pill is 24 high, so 32 above the bar leaves a gap of 8. Over high bars it stops at 10
    // above the item's top and may cover the bar.
    const float py = fmaxf(top - kPillAbove, item->y - kPillOverTop);
    // The fade goes in through the pushed transform, so the colours below are passed unfaded. It
    // has to be popped before returning.
    kiv_draw_push_transform(ctx, 1.0f, 0.0f, 0.0f, d->fade, 0.0f, 0.0f);
    kiv_chart_card_body(ctx, kiv_rect{px, py, need, kPillHeight}, kPillRadius);
    const float text_top = py + (kPillHeight - kiv_text_block_height(ctx, KIV_FONT_MEDIUM, s)) * 0.5f;
    kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, s, px + kPillPad, text_top, kiv_palette_get(ctx, KIV_PAL_FOREGROUND), title, -1, 0);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const float radii[4] = {kPlotSwatchRadius, kPlotSwatchRadius, kPlotSwatchRadius, kPlotSwatchRadius};
    float cursor = px + kPillPad + title_w;
    for (int32_t i = 0; i < n; i++) {
        if (h >= d->series[i].count) continue;
        kiv_draw_rect(ctx, kiv_rect{cursor + kPillSwatchGap, py + 8.0f, kPlotSwatch, kPlotSwatch}, radii,
                      kiv_chart_series_color(ctx, d->series, i));
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, cursor + kPillValueGap, text_top, secondary, values[i], -1, 1);
        cursor += kPillValueGap + widths[i];
    }
    kiv_draw_pop_transform(ctx);
}

// One Hermite sample of the segment y0 -> y1 with tangents m0 and m1 at t.
float hermite(float y0, float y1, float m0, float m1, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * y0 + (t3 - 2.0f * t2 + t) * m0 + (-2.0f * t3 + 3.0f * t2) * y1 +
           (t3 - t2) * m1;
}

} // namespace

extern "C" {

// A null `series` is allowed and passes 0 as the colour, leaving the choice to the index.
kiv_color kiv_chart_series_color(kiv_ctx* ctx, const kiv_chart_series* series, int32_t index) {
    return kiv_chart_color(ctx, series ? series[index].color : 0, (uint32_t)index);
}

// Returns a curve that passes through every input point, with x running linearly between
// neighbours. The output is arena memory, separate from the input, even for none or one point.
void kiv_chart_smooth(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, kiv_vec2** out_points,
                      int32_t* out_count) {
    // Empty input still yields a real pointer, with a count of 0, so callers need not test for
    // null.
    if (!points || count < 1) {
        *out_points = (kiv_vec2*)kiv_arena_alloc(ctx, sizeof(kiv_vec2));
        *out_count = 0;
        return;
    }
    if (count < 2) {
        kiv_vec2* last = (kiv_vec2*)kiv_arena_alloc(ctx, sizeof(kiv_vec2));
        *last = points[count - 1];
        *out_points = last;
        *out_count = 1;
        return;
    }
    float* m = (float*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(float));
    // An end has one neighbour, so it takes half of its single difference; inner points take half
    // the difference across both neighbours. Heights 0, 10, 4 give tangents 5, 2 and -3.
    m[0] = (points[1].y - points[0].y) * 0.5f;
    m[count - 1] = (points[count - 1].y - points[count - 2].y) * 0.5f;
    for (int32_t i = 1; i < count - 1; i++) m[i] = (points[i + 1].y - points[i - 1].y) * 0.5f;
    // A tangent against its segment's direction would overshoot the segment's ends.
    for (int32_t i = 0; i + 1 < count; i++) {
        // In the example 0, 10, 4 the second segment falls, so the middle tangent of 2 becomes 0
        // and the curve is level at its peak of 10 instead of rising past it.
        const float dy = points[i + 1].y - points[i].y;
        if (dy > 0.0f) {
            m[i] = fmaxf(m[i], 0.0f);
            m[i + 1] = fmaxf(m[i + 1], 0.0f);
        } else if (dy < 0.0f) {
            m[i] = fminf(m[i], 0.0f);
            m[i + 1] = fminf(m[i + 1], 0.0f);
        }
    }
    // Three points give 8 * 2 + 1 = 17 samples. Counted in 64 bits, since eight times a large
    // count would overflow an int32_t.
    const int64_t n = (int64_t)kSmoothSamples * (count - 1) + 1;
    kiv_vec2* out = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_vec2));
    int64_t w = 0;
    // Each segment emits t from 0 to 7/8. Its end is the next segment's first sample, so no point
    // is doubled, and the very last one is added after the loop.
    for (int32_t i = 0; i + 1 < count; i++)
        for (int32_t s = 0; s < kSmoothSamples; s++) {
            const float t = (float)s / (float)kSmoothSamples;
            out[w++] = kiv_vec2{points[i].x + (points[i + 1].x - points[i].x) * t,
                                hermite(points[i].y, points[i + 1].y, m[i], m[i + 1], t)};
        }
    out[w++] = points[count - 1];
    *out_points = out;
    // Past INT32_MAX points no draw call could take the curve anyway.
    *out_count = n > INT32_MAX ? INT32_MAX : (int32_t)n;
}

// Lays out and draws the hover card: a title row, then one row for each series that has a value at
// `index`. The anchor and centre are wishes; the card is moved to stay near the plot. It is used
// for lines, and for bars when their pill does not fit.
void kiv_xy_chart_readout(kiv_ctx* ctx, const kiv_xy_chart_data* d, kiv_rect plot, float anchor_x, float centre_y,
                          int32_t index) {
    if (!d || index < 0 || !(d->fade > kPlotShownFade)) return;
    const float s = kiv_kit_metrics(ctx).text_sm;
    const float t = kiv_text_block_height(ctx, KIV_FONT_MEDIUM, s);
    const char* title = readout_title(ctx, d, index);
    const int32_t n = d->series_count;
    // At least one entry is requested, so a chart without series does not ask for an empty block.
    const char** values = (const char**)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(char*));
    float* widths = (float*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(float));
    float content = kiv_text_measure(ctx, KIV_FONT_MEDIUM, s, title, -1, 0);
    for (int32_t i = 0; i < n; i++) {
        const kiv_chart_series& se = d->series[i];
        if (index >= se.count) continue;
        values[i] = kiv_chart_format_value(ctx, d->options.format, se.values[index]);
        widths[i] = kiv_text_measure(ctx, KIV_FONT_MEDIUM, s, values[i], -1, 1);
        const float name = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, se.name ? se.name : "", -1, 0);
        // The card is as wide as its widest row: swatch column, name, gap and value, or the title
        // if that is wider.
        content = fmaxf(content, name + kCardSwatchWidth + kCardValueGap + widths[i]);
    }
    const float cw = content + 2.0f * kCardPad;
    // Every series counts here, including those whose row is skipped, so the height stays the same
    // from index to index. Two series give 3 * 18 + 22 = 76: padding of 10, title of 18, 2 of
    // space, rows of 36 and padding of 10.
    const float ch = (float)(n + 1) * kCardRow + kCardExtra;
    float x = anchor_x + kCardGapX;
    // The card goes right of the anchor and flips to the left when it would pass the plot's right
    // edge. After the flip it may reach up to 40 past the plot's left edge, over the tick labels.
    if (x + cw > plot.x + plot.w) x = anchor_x - kCardGapX - cw;
    x = fmaxf(x, plot.x - kCardLeftSlack);
    float y = fmaxf(centre_y - ch * 0.5f, plot.y - kCardSlackY);
    // The lower bound is applied last, so a card taller than the plot and its slack keeps its
    // bottom in place and extends upwards.
    if (y + ch > plot.y + plot.h + kCardSlackY) y = plot.y + plot.h + kCardSlackY - ch;

    kiv_draw_push_transform(ctx, 1.0f, 0.0f, 0.0f, d->fade, 0.0f, 0.0f);
    kiv_chart_card_body(ctx, kiv_rect{x, y, cw, ch}, kCardRadius);
    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const float inset = (kCardRow - t) * 0.5f;
    kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, s, x + kCardPad, y + kCardPad + inset, foreground, title, -1, 0);
    const float radii[4] = {kPlotSwatchRadius, kPlotSwatchRadius, kPlotSwatchRadius, kPlotSwatchRadius};
    float row = y + kCardPad + kCardRow + 2.0f;
    for (int32_t i = 0; i < n; i++) {
        const kiv_chart_series& se = d->series[i];
        // Must match the skip in the measuring loop, as values and widths were not filled for
        // these series. The row does not advance, so the remaining rows close up.
        if (index >= se.count) continue;
        kiv_draw_rect(ctx, kiv_rect{x + kCardPad, row + 5.0f, kPlotSwatch, kPlotSwatch}, radii,
                      kiv_chart_series_color(ctx, d->series, i));
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, x + kCardPad + kCardSwatchWidth, row + inset, secondary,
                        se.name ? se.name : "", -1, 0);
        kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, s, x + cw - kCardPad - widths[i], row + inset, foreground, values[i], -1, 1);
        row += kCardRow;
    }
    kiv_draw_pop_transform(ctx);
}

// Scales the values, measures the tick texts, fixes the geometry from their width and then paints
// from back to front: grid, labels, data, annotations, hover readout. The order matters, since
// later parts cover earlier ones and the plot cannot be placed before its labels are measured.
void kiv_xy_chart_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_xy_chart_data* d = (const kiv_xy_chart_data*)data;
    if (!d || d->series_count < 1) return;
    const int32_t k = longest(d);
    if (k == 0) return;
    // The per-index sums of a stack; other charts need none.
    float* running = d->options.stacked ? (float*)kiv_arena_alloc(ctx, (uint64_t)k * sizeof(float)) : nullptr;
    const axis a = value_axis(d, k, running);
    if (!(a.step > 0.0f)) return;

    // The same size is used for measuring and for drawing, so the left margin fits the tick texts.
    const float s = axis_text_size(ctx);
    const int32_t ticks = tick_count(a);
    const char** texts = (const char**)kiv_arena_alloc(ctx, (uint64_t)ticks * sizeof(char*));
    float* values = (float*)kiv_arena_alloc(ctx, (uint64_t)ticks * sizeof(float));
    for (int32_t i = 0; i < ticks; i++) values[i] = a.min + (float)i * a.step;
    kiv_chart_axis_texts(ctx, d->options.format, values, ticks, a.step, 0, texts);
    float lw = 0.0f;
    for (int32_t i = 0; i < ticks; i++) lw = fmaxf(lw, kiv_text_measure(ctx, KIV_FONT_REGULAR, s, texts[i], -1, 1));
    const bool has_labels = d->labels && d->label_count > 0;
    geometry g;
    g.a = a;
    // An item 300 wide with tick texts 24 wide puts the plot 34 from its left edge and leaves it
    // 300 - 24 - 10 - 2 = 264 wide.
    g.x0 = item->x + lw + kLabelGapX;
    g.w = item->w - lw - kLabelGapX - kRightInset;
    g.y0 = item->y + kTopInset;
    // An item 200 high with labels gets a plot of 170 starting 6 down, so 24 remain beneath it for
    // the category row.
    g.h = item->h - (has_labels ? kCategoryBand : kBareBand) - kBottomInset;
    // Returns before the state is written, so a chart too small to draw leaves the earlier
    // geometry in place.
    if (g.w <= kMinPlot || g.h <= kMinPlot) return;
    if (d->state) {
        // Stored relative to the item's left edge, so it stays valid if the item has moved by the
        // next frame.
        d->state->plot_offset = lw + kLabelGapX;
        d->state->plot_width = g.w;
    }
    // Bars divide the width into k slots, lines into the k - 1 spaces between points: at 264 wide,
    // 12 bars are 22 apart and 12 points 24. A single point uses the full width, which avoids a
    // division by zero.
    g.step = d->kind == 1 ? g.w / (float)k : (k > 1 ? g.w / (float)(k - 1) : g.w);

    draw_grid(ctx, d, g, texts, ticks, s);
    if (has_labels) draw_categories(ctx, d, g, k, s);
    const kiv_rect plot = {g.x0, g.y0, g.w, g.h};
    const bool ranged = d->options.x_max > d->options.x_min;
    if (d->kind == 1) {
        const float top = draw_bars(ctx, d, g, k);
        // Without a given range, annotations are placed by category index. Index 0 is the centre
        // of the first bar, so the plot's edges lie half a category further out.
        double x_min = -0.5, x_max = (double)k - 0.5;
        if (ranged) {
            // The given range names the first and last bar centres. For 0 to 10 over 11 bars the
            // half step is 0.5 and the plot spans -0.5 to 10.5.
            const double half = k > 1 ? (d->options.x_max - d->options.x_min) / (double)(k - 1) / 2.0 : 0.0;
            x_min = d->options.x_min - half;
            x_max = d->options.x_max + half;
        }
        kiv_chart_annotations_draw(ctx, d->annotations, d->annotation_count, plot, x_min, x_max, a.min, a.max, g.y0, 0);
        draw_bar_readout(ctx, d, item, g, k, top);
        return;
    }
    draw_lines(ctx, d, item, g, k, running);
    // With a single point the index range would run from 0 to 0 and give annotations no width to
    // be placed in.
    if (k > 1)
        kiv_chart_annotations_draw(ctx, d->annotations, d->annotation_count, plot,
                                   ranged ? d->options.x_min : 0.0, ranged ? d->options.x_max : (double)(k - 1), a.min,
                                   a.max, g.y0, 0);
    draw_line_hover(ctx, d, g);
}

} // extern "C"
