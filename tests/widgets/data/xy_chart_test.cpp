// Line and bar charts: the value axis read back from the grid rows it draws, the plot
// rectangle and its write-back, hover indices, bar widths and corners, smoothing, the
// legend row, the document form and a steady frame's allocations.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

using kivtest::DrawnQuad;

// Opaque colours given to a series by hand, so that its bars can be picked out of the drawn quads
// by exact colour.
constexpr kiv_color kRed = 0xFF2040E0u, kGreen = 0xFF30B050u, kBlue = 0xFFE07020u;

// The tests check what was drawn and what was written back to state, not the chart's internals.
// Helpers that use plot() need at least one frame drawn with the chart first, since they read the
// rectangle and the state that frame left behind.
class XyChart : public testing::Test {
protected:
    // A chart of one or more series under "chart", alone in a 640-wide frame column.
    const kiv_draw_data* chart(const std::vector<kiv_chart_series>& series, const kiv_chart_options& o, uint8_t kind) {
        return ui.frame([&] { kiv_xy_chart(ctx, "chart", series.data(), (int32_t)series.size(), &o, kind); });
    }
    kiv_xy_chart_state* state() {
        return (kiv_xy_chart_state*)kiv_state_find(ctx, id(), sizeof(kiv_xy_chart_state), 0);
    }
    uint32_t id() { return kiv_id_hash(ctx, "chart"); }
    uint32_t plot_id() { return id() ^ 0x9107u; }
    kiv_rect plot_item() { return kiv_state_rect(ctx, plot_id()); }
    // The plot area of the last draw: x, top, width, height (no category labels).
    kiv_rect plot() {
        // The left edge and the width come from the chart's own write-back, while the top and
        // height are the plot item less 6 px at each end. The default 220 px item gives a plot of
        // 208 px.
        const kiv_rect r = plot_item();
        return kiv_rect{r.x + state()->plot_offset, r.y + 6.0f, state()->plot_width, r.h - 12.0f};
    }
    // Rows of the value grid: the solid zero line (border colour, plot wide) and the
    // tops of the dashed rows, sorted.
    struct grid {
        std::vector<float> rows;
        // Stays NaN when no zero line was drawn, which is how a test tells an axis that leaves out
        // zero.
        float zero = NAN;
    };
    grid grid_of(const kiv_draw_data* dd) {
        const auto quads = kivtest::drawn_quads(dd);
        const kiv_rect p = plot();
        const float dark = kiv_theme_dark(ctx) ? 0.09f : 0.11f;
        const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        // Rebuilds the dash colour exactly, because the search is by equal colour: the
        // foreground's alpha is scaled and rounded to the nearest step. An opaque foreground gives
        // 255 x 0.11 + 0.5, cut to 28, in the light theme and 23 in the dark one.
        const kiv_color dash = (foreground & 0x00FFFFFFu) | ((uint32_t)((float)(foreground >> 24) * dark + 0.5f) << 24);
        grid g;
        // A dashed row is many quads at one y; the set folds them into a single entry and keeps
        // the rows sorted from top to bottom.
        std::set<float> rows;
        for (const DrawnQuad& q : kivtest::boxes_with_color(quads, dash))
            if (q.h == 1.0f) rows.insert(q.y);
        // The border colour may be used by other boxes, so only a 1 px line as wide as the plot
        // counts as the zero line. It joins the rows too, because it stands in for the dashes at
        // its tick.
        for (const DrawnQuad& q : kivtest::boxes_with_color(quads, kiv_palette_get(ctx, KIV_PAL_BORDER)))
            if (q.h == 1.0f && fabsf(q.w - p.w) < 0.01f) {
                g.zero = q.y;
                rows.insert(q.y);
            }
        g.rows.assign(rows.begin(), rows.end());
        return g;
    }
    // The row of value v on an axis lo..hi over the plot.
    float row_of(float v, float lo, float hi) {
        const kiv_rect p = plot();
        // The low end sits on the plot's bottom edge and y grows downwards, hence the subtraction.
        // On an axis of 0..100 over 208 px, the value 50 lies 104 px above the bottom. The result
        // is rounded to a whole pixel, as grid lines are.
        return roundf(p.y + p.h - (v - lo) / (hi - lo) * p.h);
    }
    std::vector<DrawnQuad> boxes(const kiv_draw_data* dd, kiv_color c) {
        return kivtest::boxes_with_color(kivtest::drawn_quads(dd), c);
    }
    // Takes a fraction of the plot, not of the whole item, so the value labels on the left do not
    // shift the result. The move takes effect in the next frame drawn.
    void hover_at(float fraction) {
        const kiv_rect p = plot();
        ui.move(p.x + p.w * fraction, p.y + p.h * 0.5f);
    }

    // ui has to be declared before ctx: members are initialised in declaration order, and ctx is
    // taken from ui.
    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
};

TEST_F(XyChart, ValueAxisTicks) {
    const float rising[] = {60, 70, 85, 100}, small[] = {3, 7}, mixed[] = {-20, 50}, mid[] = {50};
    // A min and max of 0 leave the range to the data. Then the line chart's axis starts at 60 and
    // has no zero line, while bars of -20 and 50 get -20..60 in steps of 20. A fixed 0..7 widens
    // to 0..8 so that five ticks fall on even steps of 2.
    const struct {
        const char* what;
        std::vector<float> values;
        uint8_t kind;
        float min, max;          // options
        float axis_lo, axis_hi;  // expected axis
        int ticks;
        bool zero_line;
    } cases[] = {
        {"fixed 0..100", {mid, mid + 1}, 1, 0, 100, 0, 100, 5, true},
        {"fixed 0..7 has no candidate", {small, small + 2}, 1, 0, 7, 0, 8, 5, true},
        {"fixed range given reversed", {mid, mid + 1}, 1, 100, 0, 0, 100, 5, true},
        {"line data 60..100", {rising, rising + 4}, 0, 0, 0, 60, 100, 5, false},
        {"bars with negatives", {mixed, mixed + 2}, 1, 0, 0, -20, 60, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_chart_options o{};
        o.min = c.min;
        o.max = c.max;
        const kiv_chart_series s = {"s", c.values.data(), (int32_t)c.values.size(), 0};
        // One frame to settle the layout under the new options; the grid is read from the second.
        chart({s}, o, c.kind);
        const grid g = grid_of(chart({s}, o, c.kind));
        ASSERT_EQ((int)g.rows.size(), c.ticks);
        const float step = (c.axis_hi - c.axis_lo) / (float)(c.ticks - 1);
        // Rows run from the top down while ticks count up from the low end, so tick i is row ticks
        // - 1 - i. For 60..100 with five ticks the step is 10, and tick 0 (60) is the last row.
        // The tolerance of 0.51 allows for rounding to whole pixels.
        for (int i = 0; i < c.ticks; i++)
            EXPECT_NEAR(g.rows[(size_t)(c.ticks - 1 - i)], row_of(c.axis_lo + step * (float)i, c.axis_lo, c.axis_hi), 0.51f)
                << "tick " << i;
        EXPECT_EQ(!std::isnan(g.zero), c.zero_line);
        if (c.zero_line) {
            EXPECT_NEAR(g.zero, row_of(0.0f, c.axis_lo, c.axis_hi), 0.51f);
        }
    }
}

TEST_F(XyChart, ReversedFixedRangeKeepsBarsInsideThePlot) {
    const float v[] = {50, 100};
    kiv_chart_options o{};
    o.min = 100;
    o.max = 0;
    const kiv_chart_series s = {"s", v, 2, kRed};
    // Many frames are drawn first so that the bars are measured at their resting height.
    ui.frames(120, [&] { kiv_bar_chart(ctx, "chart", &s, 1, &o); });
    const auto bars = boxes(chart({s}, o, 1), kRed);
    ASSERT_EQ(bars.size(), 2u);
    const kiv_rect p = plot();
    for (const DrawnQuad& b : bars) {
        EXPECT_GE(b.y, p.y - 0.01f);
        EXPECT_LE(b.y + b.h, p.y + p.h + 0.01f);
    }
    // The value 50 on an axis of 0..100 fills half the plot, which holds only if the reversed
    // bounds were put in order before scaling.
    EXPECT_NEAR(bars[0].h, p.h * 0.5f, 0.01f);
}

TEST_F(XyChart, PlotRectangleIsWrittenBack) {
    const float v[] = {0, 1000};
    const kiv_chart_series s = {"s", v, 2, 0};
    kiv_chart_options o{};
    chart({s}, o, 0);
    chart({s}, o, 0);
    // Ticks 0, 250 ... 1000, in plain numbers below ten thousand: the widest label
    // sets the plot's left edge.
    float lw = 0.0f;
    // Must be the same size the chart uses for its tick labels, or the measured widths, and with
    // them both expectations on the plot, no longer agree.
    const float s_text = kiv_kit_metrics(ctx).text_xs - 0.5f;
    for (const char* tick : {"0", "250", "500", "750", "1000"})
        lw = std::max(lw, kiv_text_measure(ctx, KIV_FONT_REGULAR, s_text, tick, -1, 1));
    const kiv_rect item = plot_item();
    EXPECT_FLOAT_EQ(item.h, 220.0f);
    EXPECT_FLOAT_EQ(state()->plot_offset, lw + 10.0f);
    // The plot ends 2 px before the item's right edge: item width - (lw + 10) - 2. With a label 22
    // px wide and an item of 400 px, the offset is 32 and the width 366.
    EXPECT_FLOAT_EQ(state()->plot_width, item.w - lw - 12.0f);
}

TEST_F(XyChart, TooSmallDrawsAndWritesBackNothing) {
    const float v[] = {1, 2, 3};
    const char* labels[] = {"a", "b", "c"};
    const kiv_chart_series s = {"s", v, 3, kRed};
    const struct {
        const char* what;
        float width, height;
        bool labels;
    } cases[] = {{"narrow", 20.0f, 0.0f, false}, {"low with labels", 0.0f, 40.0f, true}, {"low", 0.0f, 22.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new Ui for each case, so that a plot written back by an earlier case cannot hide a
        // missing reset or be read as this one's.
        kivtest::Ui fresh;
        kiv_ctx* fctx = fresh.ctx();
        kiv_chart_options o{};
        // A width or height of 0 in the table leaves the chart's default, so each case is small in
        // one direction only.
        if (c.width > 0) o.width = kiv_size_spec{KIV_SIZE_FIXED, c.width};
        o.height = c.height;
        if (c.labels) o.labels = labels;
        fresh.frames(3, [&] { kiv_bar_chart(fctx, "chart", &s, 1, &o); });
        // The pointer over such a plot finds no area: no hover, no readout.
        const kiv_rect r = kiv_state_rect(fctx, kiv_id_hash(fctx, "chart") ^ 0x9107u);
        fresh.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
        const kiv_draw_data* dd = fresh.frame([&] { kiv_bar_chart(fctx, "chart", &s, 1, &o); });
        EXPECT_TRUE(kivtest::boxes_with_color(kivtest::drawn_quads(dd), kRed).empty());
        auto* st = (kiv_xy_chart_state*)kiv_state_find(fctx, kiv_id_hash(fctx, "chart"), sizeof(kiv_xy_chart_state), 0);
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->plot_width, 0.0f);
        EXPECT_EQ(st->plot_offset, 0.0f);
        if (c.width > 0) {
            EXPECT_EQ(st->fade, 0.0f);
        }
    }
}

TEST_F(XyChart, HoverIndexFromLastFramesPlot) {
    const float five[] = {1, 2, 3, 4, 5}, four[] = {1, 2, 3, 4};
    // Lines pick the nearest point and bars the category under the pointer. Five points span four
    // gaps: 0.6 x 4 = 2.4 gives 2 and 0.9 x 4 = 3.6 gives 4. Four bars take the whole part: 0.55 x
    // 4 = 2.2 gives 2 and 0.49 x 4 = 1.96 gives 1.
    const struct {
        const char* what;
        const float* values;
        int32_t count;
        uint8_t kind;
        float fraction;
        int32_t hovered;
    } cases[] = {
        {"line, left edge", five, 5, 0, 0.0f, 0},
        {"line at 60 %", five, 5, 0, 0.6f, 2},
        {"line at 90 %", five, 5, 0, 0.9f, 4},
        {"bars at 55 %", four, 4, 1, 0.55f, 2},
        {"bars at 49 %", four, 4, 1, 0.49f, 1},
        {"bars at the right edge", four, 4, 1, 0.999f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kiv_chart_series s = {"s", c.values, c.count, 0};
        kiv_chart_options o{};
        // The index is worked out from the plot of the frame before, so the plot must have been
        // written back before the pointer moves.
        chart({s}, o, c.kind);
        chart({s}, o, c.kind);
        hover_at(c.fraction);
        chart({s}, o, c.kind);
        EXPECT_EQ(state()->hovered, c.hovered);
        // The cases share one chart id and so one state. Leaving the chart and letting the readout
        // fade keeps this hover out of the next case.
        ui.move(-50, -50);
        ui.frames(30, [&] { kiv_xy_chart(ctx, "chart", &s, 1, &o, c.kind); });
    }
}

TEST_F(XyChart, ReadoutFadesOutOnItsLastIndex) {
    const float v[] = {1, 2, 3, 4, 5};
    const kiv_chart_series s = {"s", v, 5, 0};
    kiv_chart_options o{};
    auto body = [&] { kiv_line_chart(ctx, "chart", &s, 1, &o); };
    ui.frames(3, body);
    // With five points, 0.75 x 4 = 3 lands exactly on index 3.
    hover_at(0.75f);
    ui.frames(30, body);
    EXPECT_FLOAT_EQ(state()->fade, 1.0f);
    EXPECT_EQ(state()->hovered, 3);
    ui.move(-50, -50);
    ui.frames(3, body);
    EXPECT_GT(state()->fade, 0.01f);
    // The index outlives the hover while the readout is still visible; clearing it at once would
    // make the fading readout jump or lose its values.
    EXPECT_EQ(state()->hovered, 3);
    ui.frames(12, body); // 0.25 s in all
    EXPECT_LT(state()->fade, 0.01f);
}

// One point leaves no gap between points to divide the width by, so its position needs a rule of
// its own.
TEST_F(XyChart, SinglePointCrosshairSitsOnThePlotsLeftEdge) {
    const float v[] = {4};
    const kiv_chart_series s = {"s", v, 1, 0};
    kiv_chart_options o{};
    auto body = [&] { kiv_line_chart(ctx, "chart", &s, 1, &o); };
    ui.frames(3, body);
    hover_at(0.5f);
    const kiv_draw_data* dd = ui.frame(body);
    const kiv_rect p = plot();
    const kiv_color cross = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    bool found = false;
    // The crosshair is known by its shape, 1 px wide and as tall as the plot. Alpha is masked out
    // of the comparison because the hover is only one frame old and the fade may still be under
    // way.
    for (const DrawnQuad& q : kivtest::drawn_quads(dd))
        if (q.mode == 1 && (q.color & 0x00FFFFFFu) == (cross & 0x00FFFFFFu) && q.w == 1.0f && fabsf(q.h - p.h) < 0.01f) {
            // The line is centred on the point, so its left side is half a pixel to the left of
            // the plot's edge.
            EXPECT_FLOAT_EQ(q.x + 0.5f, p.x);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(XyChart, GroupedBarWidth) {
    const float a[] = {3, 4}, b[] = {2, 5}, c[] = {1, 6};
    std::vector<kiv_chart_series> s = {{"a", a, 2, kRed}, {"b", b, 2, kGreen}, {"c", c, 2, kBlue}};
    kiv_chart_options o{};
    o.no_legend = 1;
    o.width = kiv_size_spec{KIV_SIZE_FIXED, 400};
    // A first pass at any sufficient width, only to learn the offset the labels need. Since the
    // plot is the item's width less that offset and 2 px, the second width can then be chosen to
    // give exactly 180 px.
    chart(s, o, 1);
    // Two categories of 90 px each.
    o.width.value = 180.0f + state()->plot_offset + 2.0f;
    ui.frames(120, [&] { kiv_xy_chart(ctx, "chart", s.data(), 3, &o, 1); });
    const kiv_draw_data* dd = chart(s, o, 1);
    ASSERT_FLOAT_EQ(state()->plot_width, 180.0f);
    const auto reds = boxes(dd, kRed), greens = boxes(dd, kGreen);
    ASSERT_EQ(reds.size(), 2u);
    ASSERT_EQ(greens.size(), 2u);
    // The group takes 56 % of the 90 px category, 50.4 px. Less two gaps of 3 px that leaves 44.4
    // px for three bars, 14.8 px each.
    EXPECT_NEAR(reds[0].w, 14.8f, 1e-4f);
    EXPECT_NEAR(greens[0].x - reds[0].x, 14.8f + 3.0f, 1e-4f);
    // The group of 3 x 14.8 + 2 x 3 is centred on its category.
    const kiv_rect p = plot();
    EXPECT_NEAR(reds[0].x + (3 * 14.8f + 6.0f) * 0.5f, p.x + 45.0f, 1e-3f);
}

TEST_F(XyChart, BarCorners) {
    const float lower[] = {4, 4}, upper[] = {2}, negative[] = {-3, 5};
    kiv_chart_options o{};
    o.no_legend = 1;
    const float q = 4.0f; // min(0.3 x bar width, 4) for these wide bars
    {
        SCOPED_TRACE("stack: only the last series of the array rounds its top");
        o.stacked = 1;
        // The upper series has one value only, so in the second category the lower bar is the top
        // of the stack. It still has to stay square, because the rounding goes by place in the
        // array.
        std::vector<kiv_chart_series> s = {{"lower", lower, 2, kRed}, {"upper", upper, 1, kGreen}};
        ui.frames(120, [&] { kiv_bar_chart(ctx, "chart", s.data(), 2, &o); });
        const kiv_draw_data* dd = chart(s, o, 1);
        const auto reds = boxes(dd, kRed), greens = boxes(dd, kGreen);
        ASSERT_EQ(reds.size(), 2u);
        ASSERT_EQ(greens.size(), 1u);
        for (const DrawnQuad& b : reds)
            for (float r : b.radii) EXPECT_EQ(r, 0.0f); // square, also where it tops the stack
        // Radii 0 and 1 are the top corners, 2 and 3 the bottom ones.
        EXPECT_FLOAT_EQ(greens[0].radii[0], q);
        EXPECT_FLOAT_EQ(greens[0].radii[1], q);
        EXPECT_EQ(greens[0].radii[2], 0.0f);
        EXPECT_NEAR(greens[0].y + greens[0].h, reds[0].y, 0.01f); // sits on the lower series
    }
    {
        SCOPED_TRACE("negative bars hang from the zero line with rounded bottoms");
        o.stacked = 0;
        const kiv_chart_series s = {"n", negative, 2, kBlue};
        ui.frames(120, [&] { kiv_bar_chart(ctx, "chart", &s, 1, &o); });
        const kiv_draw_data* dd = chart({s}, o, 1);
        const grid g = grid_of(dd);
        const auto bars = boxes(dd, kBlue);
        ASSERT_EQ(bars.size(), 2u);
        // The grid line is rounded to a whole pixel and the bar need not be, hence the tolerance
        // of a full pixel.
        EXPECT_NEAR(bars[0].y, g.zero, 1.0f);
        EXPECT_EQ(bars[0].radii[0], 0.0f);
        EXPECT_FLOAT_EQ(bars[0].radii[2], q);
        EXPECT_FLOAT_EQ(bars[0].radii[3], q);
        EXPECT_FLOAT_EQ(bars[1].radii[0], q);
        EXPECT_EQ(bars[1].radii[3], 0.0f);
    }
}

TEST_F(XyChart, SmoothCurve) {
    ui.frame([&] {
        const kiv_vec2 hill[] = {{0, 0}, {10, 10}, {20, 10}, {30, 0}};
        kiv_vec2* out = nullptr;
        int32_t n = 0;
        kiv_chart_smooth(ctx, hill, 4, &out, &n);
        // Each segment is cut into eight steps and the last point is added: 3 x 8 + 1 = 25. Input
        // point k is therefore out[8k], and out[12] is the middle of the second segment. A failed
        // ASSERT here leaves only the lambda, not the test.
        ASSERT_EQ(n, 25);
        EXPECT_FLOAT_EQ(out[12].x, 15.0f);
        // The tangents at the two upper points are (10 - 0) / 2 = 5 and (0 - 10) / 2 = -5. Halfway
        // along, the curve is at 10 + (5 + 5) / 8 = 11.25.
        EXPECT_FLOAT_EQ(out[12].y, 11.25f); // the flat middle bulges
        for (int i = 0; i <= 8; i++) {      // the rising segment stays within its ends
            EXPECT_GE(out[i].y, 0.0f);
            EXPECT_LE(out[i].y, 10.0f);
        }
        EXPECT_EQ(out[24].x, 30.0f);
        EXPECT_EQ(out[24].y, 0.0f);

        // The tangent at the third point (9 / 2 up) is held at 0 on the falling segment
        // before it, so that segment does not dip below its lower end.
        const kiv_vec2 dip[] = {{0, 0}, {10, 1}, {20, 0}, {30, 10}};
        kiv_chart_smooth(ctx, dip, 4, &out, &n);
        // Points 8 to 16 are the falling segment from 1 to 0. With the tangent of 4.5 left in
        // place, the curve would reach about -0.48 at out[14].
        for (int i = 8; i <= 16; i++) EXPECT_GE(out[i].y, 0.0f) << i;

        const kiv_vec2 one[] = {{3, 4}};
        // A single point has no segment to cut up and comes back as it is.
        kiv_chart_smooth(ctx, one, 1, &out, &n);
        ASSERT_EQ(n, 1);
        EXPECT_EQ(out[0].x, 3.0f);
    });
}

TEST_F(XyChart, LegendRowOnlyForTwoSeriesOrMore) {
    const float v[] = {1, 2};
    for (int32_t count : {1, 2, 3}) {
        SCOPED_TRACE(count);
        std::vector<kiv_chart_series> s((size_t)count, kiv_chart_series{"name", v, 2, 0});
        kiv_chart_options o{};
        chart(s, o, 0);
        const kiv_item* outer = kivtest::item_with_id(ctx, id());
        ASSERT_NE(outer, nullptr);
        // The legend, when there is one, comes before the plot, so the plot is the last child in
        // both cases.
        const auto kids = kivtest::children(ctx, outer);
        ASSERT_EQ(kids.size(), count >= 2 ? 2u : 1u);
        EXPECT_EQ((uint32_t)kids.back()->id, plot_id());
        if (count >= 2) {
            EXPECT_EQ(kivtest::children(ctx, kids[0]).size(), (size_t)count);
            EXPECT_FLOAT_EQ(kids[1]->y - (kids[0]->y + kids[0]->h), 12.0f);
        }
        o.no_legend = 1;
        chart(s, o, 0);
        EXPECT_EQ(kivtest::children(ctx, kivtest::item_with_id(ctx, id())).size(), 1u);
    }
    // After the call the last item is the plot, not the column around it, so a caller that
    // attaches something to the last item gets the plot.
    EXPECT_EQ(kiv_last_item_id(ctx), plot_id());
}

TEST_F(XyChart, DocumentFormReservesThePlotAndDrawsNothing) {
    const char* labels[] = {"a", "b"};
    kiv_chart_options o{};
    o.labels = labels;
    o.label_count = 2;
    // A frame without the chart gives the baseline; an equal vertex count afterwards means that
    // the chart added no geometry.
    const int32_t empty = ui.frame()->vertex_count;
    const kiv_draw_data* dd = ui.frame([&] { kiv_xy_chart_doc(ctx, "chart", nullptr, &o, 1); });
    EXPECT_EQ(dd->vertex_count, empty);
    const kiv_item* p = kivtest::item_with_id(ctx, plot_id());
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->h, 220.0f);
    EXPECT_EQ(kiv_last_item_id(ctx), plot_id());
}

// With a count of 0 the labels array must hold as many entries as the longest series, here five,
// since that many are read from it.
TEST_F(XyChart, LabelCountZeroReadsTheLongestSeriesLength) {
    const float a[] = {1, 2, 3}, b[] = {1, 2, 3, 4, 5};
    const char* labels[] = {"Mon", "Tue", "Wed", "Thu", "Fri"};
    const std::vector<kiv_chart_series> s = {{"a", a, 3, 0}, {"b", b, 5, 0}};
    kiv_chart_options o{};
    o.labels = labels;
    const kiv_xy_chart_data* d = nullptr;
    ui.frame([&] {
        kiv_line_chart(ctx, "chart", s.data(), 2, &o);
        // The draw data is examined inside the frame that built it, while the item and what it
        // points to are still current.
        d = (const kiv_xy_chart_data*)kivtest::item_with_id(ctx, plot_id())->draw_data;
        ASSERT_EQ(d->label_count, 5);
        EXPECT_STREQ(d->labels[4], "Fri");
        // Equal text at a different address: the chart draws from its own copy of the label, not
        // from the caller's string.
        EXPECT_NE((const void*)d->labels[4], (const void*)labels[4]);
    });
}

TEST_F(XyChart, SteadyFrameAllocatesNothing) {
    const float a[] = {3, 5, 2, 8, 6, 9}, b[] = {1, 2, 2, 3, 5, 4};
    const char* labels[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun"};
    const kiv_chart_annotation marks[] = {{KIV_ANNOTATION_MARKER, 2.0, 0.0, "release", "v2", 1, 0},
                                          {KIV_ANNOTATION_LINE, 0.0, 6.0, "target", nullptr, 0, 0}};
    const std::vector<kiv_chart_series> s = {{"a", a, 6, 0}, {"b", b, 6, 0}};
    kiv_chart_options o{};
    o.labels = labels;
    o.area = 1;
    o.smooth = 1;
    o.annotations = marks;
    o.annotation_count = 2;
    auto body = [&] {
        kiv_line_chart(ctx, "lines", s.data(), 2, &o);
        kiv_bar_chart(ctx, "bars", s.data(), 2, &o);
    };
    ui.frames(5, body);
    // The pointer is put over the charts and left there, so that what hovering needs is allocated
    // before counting starts.
    ui.move(200, 150);
    ui.frames(30, body);
    // Reallocations are counted as well, so a buffer that still grows from frame to frame is
    // caught.
    const int64_t before = ui.h.alloc.mallocs + ui.h.alloc.reallocs;
    ui.frames(3, body);
    EXPECT_EQ(ui.h.alloc.mallocs + ui.h.alloc.reallocs, before);
}

} // namespace
