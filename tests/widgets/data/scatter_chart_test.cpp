// The scatter chart: its plot layout (nice scales widened only where the data comes
// close, the y labels' width, titles and legend), the nearest point by the pointer,
// bubble and plain discs with their halos, the legend pushing the plot down, the card,
// the left-to-right entrance and clicks.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "widgets/data/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::DrawnQuad;

constexpr float kW = 600.0f, kH = 300.0f;

// The widest y tick label, as the layout measures it.
float widest_y_label(kiv_ctx* ctx, float lo, float hi, float step, const char* format) {
    // The size and font have to match what the layout measures with, as the plot's left edge and
    // width are compared with this result.
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    std::vector<float> values;
    // Each tick is computed from its index, so rounding does not add up, and the half step of
    // slack keeps the last tick when the sum lands just above hi. For 0 to 1.25 by 0.25 this gives
    // six values. The step must be positive: with a step of 0 and lo not above hi the loop would
    // not end.
    for (int k = 0; lo + (float)k * step <= hi + step * 0.5f; k++) values.push_back(lo + (float)k * step);
    // Sized before the call, which writes one text for each value through the raw pointer.
    std::vector<const char*> texts(values.size());
    kiv_chart_axis_texts(ctx, format, values.data(), (int32_t)values.size(), step, 0, texts.data());
    float w = 0.0f;
    for (const char* t : texts) w = fmaxf(w, kiv_text_measure(ctx, KIV_FONT_REGULAR, s, t, -1, 1));
    return w;
}

TEST(ScatterPlotLayout, ScalesAndPlotRectangle) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_scatter_point a[] = {{10, 0}, {90, 50}};
    const kiv_scatter_point b[] = {{0, -20}, {100, 50}, {40, 10}};
    // The NaN takes no part in the maximum, so this series has a largest size of 9.
    const float b_sizes[] = {1, 9, NAN};
    const kiv_scatter_point same_x[] = {{5, 1}, {5, 3}};
    // Three of the five points are dropped. Had they counted, the y values 300 and -80 would
    // stretch the scale and the sizes 50, 70 and 90 would win; the two that stay give y 0..50 and
    // a largest size of 2.
    const kiv_scatter_point with_nan[] = {{NAN, 300}, {10, 0}, {INFINITY, -80}, {90, 50}, {20, NAN}};
    const float nan_sizes[] = {50, 1, 70, 2, 90};
    float same_lo, same_hi, same_step;
    // The bounds for a single x value come from the scale function itself, so that case checks
    // that the layout passes them on without widening them further.
    kiv_chart_nice_scale(5, 5, 5, &same_lo, &same_hi, &same_step);
    struct row {
        const char* what;
        kiv_scatter_series series;
        bool titles;
        float legend;
        float x_min, x_max, x_step, y_min, y_max, y_step, max_size;
    };
    const row cases[] = {
        // 0..100 leaves room above 90; 50 is the top of 0..50, so y grows to 60.
        {"10..90 / 0..50", {"a", a, nullptr, 2, 0}, false, 0.0f, 0, 100, 20, 0, 60, 10, 0},
        // x: 100 is tight at the top, 0 stays; y: tight at both ends, -20 is not 0.
        {"0..100 / -20..50 with sizes", {"b", b, b_sizes, 3, 0}, true, 30.0f, 0, 120, 20, -40, 60, 20, 9},
        {"equal x", {"c", same_x, nullptr, 2, 0}, false, 0.0f, same_lo, same_hi, same_step, 0.5f, 3.5f, 0.5f, 0},
        {"no points", {"d", a, nullptr, 0, 0}, false, 0.0f, 0, 1.2f, 0.2f, 0, 1.25f, 0.25f, 0},
        // Points with a coordinate that is not finite count nowhere, not even their sizes.
        {"a NaN point", {"e", with_nan, nan_sizes, 5, 0}, false, 0.0f, 0, 100, 20, 0, 60, 10, 2},
    };
    for (const row& c : cases) {
        SCOPED_TRACE(c.what);
        kiv_scatter_chart_options o{};
        if (c.titles) {
            o.x_label = "Spend";
            o.y_label = "Return";
        }
        ui.frame([&] {
            const kiv_chart_plot p = kiv_chart_plot_layout(ctx, 20, 10, kW, kH, &c.series, 1, &o, c.legend);
            EXPECT_FLOAT_EQ(p.x_min, c.x_min);
            EXPECT_FLOAT_EQ(p.x_max, c.x_max);
            EXPECT_FLOAT_EQ(p.x_step, c.x_step);
            EXPECT_FLOAT_EQ(p.y_min, c.y_min);
            EXPECT_FLOAT_EQ(p.y_max, c.y_max);
            EXPECT_FLOAT_EQ(p.y_step, c.y_step);
            EXPECT_FLOAT_EQ(p.max_size, c.max_size);
            const float widest = widest_y_label(ctx, c.y_min, c.y_max, c.y_step, nullptr);
            // The space above the plot is 22 px with titles and 6 px without, plus the legend. For
            // the row with titles and a legend of 30 that is 52, so the plot starts at y 62 and is
            // 300 - 52 - 46 = 202 px high.
            const float top = (c.titles ? 22.0f : 6.0f) + c.legend;
            EXPECT_FLOAT_EQ(p.plot_x, 20 + widest + 10);
            // The 14 px are the 10 px gap between labels and plot plus 4 px kept free at the right
            // edge.
            EXPECT_FLOAT_EQ(p.plot_w, kW - widest - 14);
            EXPECT_FLOAT_EQ(p.plot_y, 10 + top);
            EXPECT_FLOAT_EQ(p.plot_h, kH - top - (c.titles ? 46.0f : 26.0f));
        });
    }
    // No series at all is the empty plot, and a y format widens the label column.
    kiv_scatter_chart_options dollars{};
    dollars.y_format = "$%.0f";
    ui.frame([&] {
        // The series pointer is null while the count says 3, so the layout has to go by the
        // pointer and not read three series.
        const kiv_chart_plot p = kiv_chart_plot_layout(ctx, 0, 0, kW, kH, nullptr, 3, &dollars, 0);
        EXPECT_FLOAT_EQ(p.x_max, 1.2f);
        EXPECT_FLOAT_EQ(p.plot_x, widest_y_label(ctx, 0, 1.25f, 0.25f, "$%.0f") + 10);
    });
}

// Drives one chart with the fixed name "scatter" through simulated frames and reads back its item
// data, its kept state and its drawn quads. A test calls run first, since data, state and at all
// look at what the last frames left behind.
class Scatter : public testing::Test {
protected:
    // At a scale of 1 the pixel distances and radii in the tests can be written as plain numbers.
    Scatter() { kiv_ctx_set_display(ctx, 800, 600, 1.0f); }
    // Hashes the same name that run gives the chart; if the two differed, none of the lookups
    // below would find it.
    uint32_t id() { return kiv_id_hash(ctx, "scatter"); }
    // Repeats the same chart for the given number of frames and returns the draw data of the last
    // one, or null for zero frames. The result is overwritten in each frame, so a click reported
    // before the last frame is lost to the caller.
    const kiv_draw_data* run(const std::vector<kiv_scatter_series>& s, int frames = 1, int32_t* result = nullptr) {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < frames; i++)
            dd = ui.frame([&] {
                const int32_t r = kiv_scatter_chart(ctx, "scatter", s.data(), (int32_t)s.size(), &options);
                if (result) *result = r;
            });
        return dd;
    }
    // Belongs to the frame just run, so tests ask for it again after each run. It is null when no
    // item has the id.
    const kiv_scatter_chart_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_scatter_chart_data*)it->draw_data : nullptr;
    }
    kiv_scatter_chart_state* state() {
        return (kiv_scatter_chart_state*)kiv_state_find(ctx, id(), sizeof(kiv_scatter_chart_state), 0);
    }
    // Where a point of the series was drawn in the last frame's rectangle.
    kiv_vec2 at(const std::vector<kiv_scatter_series>& s, kiv_scatter_point q) {
        // The layout is worked out again from the item's last rectangle and legend extent, so the
        // series and the options must be the ones last passed to run, or the position will not
        // match the drawing.
        const kiv_rect r = kiv_state_rect(ctx, id());
        const kiv_chart_plot p = kiv_chart_plot_layout(ctx, r.x, r.y, r.w, r.h, s.data(), (int32_t)s.size(), &options,
                                                       data() ? data()->legend_extent : 0.0f);
        // Maps the value linearly into the plot, with y turned over because pixels grow downwards.
        // With x 0..100 and y 0..60 the point (90, 50) lies at 0.9 of the width and 5/6 of the
        // height up from the bottom.
        return kiv_vec2{p.plot_x + (q.x - p.x_min) / (p.x_max - p.x_min) * p.plot_w,
                        p.plot_y + p.plot_h - (q.y - p.y_min) / (p.y_max - p.y_min) * p.plot_h};
    }
    // The disc of this radius and colour centred at the point, or null.
    static const DrawnQuad* disc(const std::vector<DrawnQuad>& quads, kiv_vec2 c, float r, kiv_color color) {
        // A quad is stored by its top left corner, hence the centre minus the radius. The colour
        // must match exactly, alpha included, while position and width may be off by less than
        // 0.02 px.
        for (const DrawnQuad& q : quads)
            if (q.mode == 1 && q.color == color && fabsf(q.x - (c.x - r)) < 0.02f && fabsf(q.y - (c.y - r)) < 0.02f &&
                fabsf(q.w - 2 * r) < 0.02f)
                return &q;
        return nullptr;
    }

    // Must stay above ctx, which is initialised from it in declaration order.
    kivtest::Ui ui;
    kiv_ctx* const ctx = ui.ctx();
    // Shared by run and at, so a test that changes it before run gets matching positions from at.
    kiv_scatter_chart_options options{};
};

const kiv_scatter_point kPlain[] = {{10, 0}, {90, 50}};
const kiv_scatter_point kBubbles[] = {{30, 20}, {70, 40}};
// The ratio of 1 to 4 makes the square root exact: the radii are 11 x 0.5 + 3.5 = 9 and 11 x 1 +
// 3.5 = 14.5.
const float kBubbleSizes[] = {1, 4};

TEST_F(Scatter, NearestPointWithin24Px) {
    const std::vector<kiv_scatter_series> s = {{"plain", kPlain, nullptr, 2, 0}, {"bubbles", kBubbles, kBubbleSizes, 2, 0}};
    // Long enough for the entrance to finish, so that both points of each series are shown.
    run(s, 90);
    // A plain point reaches 24 px (d^2 - 12.15 < 576); the larger bubble (r 14.5) 26 px.
    const struct {
        const char* what;
        kiv_scatter_point point;
        float dx, dy;
        // Counts through the series in order: the two plain points are 0 and 1, the bubbles 2 and
        // 3, and -1 means no point. For a plain point 24 px gives 576 - 12.15 = 563.85, inside the
        // limit of 576, and 25 px gives 612.85, outside it.
        int32_t hovered;
    } cases[] = {
        {"plain at 24", kPlain[0], 24, 0, 0},
        {"plain at 25", kPlain[0], 25, 0, -1},
        {"plain at 24 below", kPlain[1], 0, 24, 1},
        {"bubble at 26", kBubbles[1], -26, 0, 3},
        {"bubble at 27", kBubbles[1], -27, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kiv_vec2 p = at(s, c.point);
        ui.move(p.x + c.dx, p.y + c.dy);
        run(s, 2);
        EXPECT_EQ(state()->hovered, c.hovered);
    }
}

TEST_F(Scatter, HoveredDiscGrowsOthersDimAndCardFills) {
    // Only x gets a title, so the card shows both the given label and the fallback "y".
    options.x_label = "Spend";
    const std::vector<kiv_scatter_series> s = {{"plain", kPlain, nullptr, 2, 0}, {"bubbles", kBubbles, kBubbleSizes, 2, 0}};
    run(s, 90);
    const kiv_vec2 p = at(s, kBubbles[0]);
    // Slightly off the centre, to show that the grown disc stays on its point and does not follow
    // the pointer.
    ui.move(p.x + 3, p.y);
    // The growth and the dimming are animated; 40 frames let them settle before exact radii and
    // alphas are compared.
    const auto quads = kivtest::drawn_quads(run(s, 40));
    // A series colour of 0 takes the chart colour of the series' position, here 0 and 1.
    const kiv_color plain = kiv_chart_color(ctx, 0, 0), bubble = kiv_chart_color(ctx, 0, 1);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    // The hovered bubble: 11 x sqrt(1/4) + 3.5 = 9, grown by 1.5, at 42 % alpha, its halo 1.5 wider.
    EXPECT_NE(disc(quads, p, 10.5f, kiv_color_scale_alpha(bubble, 0.42f)), nullptr);
    EXPECT_NE(disc(quads, p, 12.0f, surface), nullptr);
    // The other series at 45 % of its alpha, at its plain radius.
    EXPECT_NE(disc(quads, at(s, kPlain[0]), 4.5f, kiv_color_scale_alpha(plain, 0.45f)), nullptr);
    const kiv_scatter_chart_data* d = data();
    EXPECT_EQ(d->hovered_series, 1);
    // This index counts within the series, unlike the one in the state, which would be 2 for the
    // same point.
    EXPECT_EQ(d->hovered_point, 0);
    EXPECT_STREQ(d->card.title, "bubbles");
    // Stops the test if the count is wrong, before the rows are read by index.
    ASSERT_EQ(d->card.row_count, 3);
    EXPECT_STREQ(d->card.labels[0], "Spend");
    EXPECT_STREQ(d->card.values[0], "30");
    EXPECT_EQ(d->card.swatches[0], bubble);
    EXPECT_STREQ(d->card.labels[1], "y");
    EXPECT_STREQ(d->card.values[1], "20");
    EXPECT_STREQ(d->card.labels[2], "Size");
    EXPECT_STREQ(d->card.values[2], "1");
    // Leaving, the card and the crosshair fade out with the last point, then go.
    ui.move(-50, -50);
    run(s, 2);
    // The state lets go of the point at once, while the item data keeps naming it until the fade
    // is over.
    EXPECT_EQ(state()->hovered, -1);
    EXPECT_EQ(data()->hovered_series, 1);
    run(s, 60);
    EXPECT_EQ(data()->hovered_series, -1);
    EXPECT_EQ(data()->card.title, nullptr);
}

TEST_F(Scatter, BubblesPlainPointsAndHalos) {
    // An opaque literal is drawn as given. The two series thus cover a literal colour and a
    // palette token.
    const kiv_color literal = 0xFF2060C0u;
    const std::vector<kiv_scatter_series> s = {{"plain", kPlain, nullptr, 2, literal},
                                               {"bubbles", kBubbles, kBubbleSizes, 2, KIV_COLOR_TOKEN(KIV_PAL_DANGER)}};
    const auto quads = kivtest::drawn_quads(run(s, 90));
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    const struct {
        const char* what;
        kiv_scatter_point point;
        float radius;
        kiv_color color;
    } cases[] = {
        {"plain, full alpha", kPlain[0], 4.5f, literal},
        {"plain, second", kPlain[1], 4.5f, literal},
        {"smaller bubble", kBubbles[0], 9.0f, kiv_color_scale_alpha(danger, 0.42f)},
        {"largest bubble", kBubbles[1], 14.5f, kiv_color_scale_alpha(danger, 0.42f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kiv_vec2 p = at(s, c.point);
        EXPECT_NE(disc(quads, p, c.radius, c.color), nullptr);
        // The halo is a separate, wider disc in the surface colour, here with radii of 6, 10.5 and
        // 16.
        EXPECT_NE(disc(quads, p, c.radius + 1.5f, surface), nullptr) << "halo";
    }
    // A token of a slot past 34 draws nothing; NaN and negative sizes are the smallest bubble.
    const float odd_sizes[] = {NAN, -3, 4};
    const kiv_scatter_point three[] = {{0, 0}, {50, 50}, {100, 100}};
    const std::vector<kiv_scatter_series> t = {{"odd", three, odd_sizes, 3, 0}, {"none", kPlain, nullptr, 2, KIV_COLOR_TOKEN(40)}};
    // Two frames are enough because the chart kept its state under the same id and its entrance
    // has already run.
    const auto q2 = kivtest::drawn_quads(run(t, 2));
    const kiv_color series = kiv_chart_color(ctx, 0, 0);
    EXPECT_NE(disc(q2, at(t, three[0]), 3.5f, kiv_color_scale_alpha(series, 0.42f)), nullptr);
    EXPECT_NE(disc(q2, at(t, three[1]), 3.5f, kiv_color_scale_alpha(series, 0.42f)), nullptr);
    // Checks that the points are left out of the draw list, not added with a colour of 0 that
    // nobody would see.
    EXPECT_TRUE(kivtest::boxes_with_color(q2, 0).empty());
}

TEST_F(Scatter, LegendFromTwoSeriesMovesThePlot) {
    const kiv_color series0 = kiv_chart_color(ctx, 0, 0);
    const struct {
        const char* what;
        int32_t count;
        uint8_t no_legend;
        float extent;
    } cases[] = {{"one series", 1, 0, 0}, {"two series", 2, 0, 30}, {"two, no_legend", 2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        options.no_legend = c.no_legend;
        std::vector<kiv_scatter_series> s = {{"plain", kPlain, nullptr, 2, 0}, {"bubbles", kBubbles, kBubbleSizes, 2, 0}};
        // Cuts the list to the plain series for the first case. The y scale stays 0..60 either
        // way, since the plain series holds the highest point.
        s.resize((size_t)c.count);
        const auto quads = kivtest::drawn_quads(run(s, 90));
        EXPECT_FLOAT_EQ(data()->legend_extent, c.extent);
        const kiv_rect r = kiv_state_rect(ctx, id());
        // The plot's top (y 60) lies 6 px under the item's top, and the legend's extent more.
        EXPECT_NE(disc(quads, at(s, kPlain[1]), 4.5f, series0), nullptr);
        // With 60 as the upper end of the y scale, this is the plot's top edge.
        const float top = at(s, kiv_scatter_point{10, 60}).y;
        EXPECT_FLOAT_EQ(top, r.y + 6 + c.extent);
        // The legend's swatches are 8 px boxes at the item's top.
        const bool swatch = kivtest::box_at(quads, r.x, r.y + 5, 8, 8) != nullptr;
        // Tests both ways: the swatch must be there with a legend and missing without one.
        EXPECT_EQ(swatch, c.extent > 0);
    }
}

TEST_F(Scatter, EntranceRevealsFromLeftToRight) {
    const std::vector<kiv_scatter_series> s = {{"plain", kPlain, nullptr, 2, 0xFF2060C0u}};
    // Without these empty frames the entrance would jump to its end and both points would appear
    // together.
    ui.frames(3, [] {}); // springs snap in a context's first frames
    std::vector<DrawnQuad> quads;
    bool left_first = false;
    // Stops at the first frame that shows exactly one disc. If both came at once, the loop would
    // run out and the assertion below would fail.
    for (int i = 0; i < 40 && !left_first; i++) {
        quads = kivtest::drawn_quads(run(s, 1));
        const size_t shown = kivtest::boxes_with_color(quads, 0xFF2060C0u).size();
        left_first = shown == 1;
    }
    ASSERT_TRUE(left_first) << "the left point appears before the right one";
    // Copied out, because the list it comes from is a temporary that is gone after this line.
    const DrawnQuad left = kivtest::boxes_with_color(quads, 0xFF2060C0u)[0];
    EXPECT_NEAR(left.x + left.w * 0.5f, at(s, kPlain[0]).x, 0.01f);
    quads = kivtest::drawn_quads(run(s, 90));
    EXPECT_EQ(kivtest::boxes_with_color(quads, 0xFF2060C0u).size(), 2u);
}

TEST_F(Scatter, ClicksReportTheGlobalIndex) {
    const std::vector<kiv_scatter_series> s = {{"plain", kPlain, nullptr, 2, 0}, {"bubbles", kBubbles, kBubbleSizes, 2, 0}};
    run(s, 90);
    // Neither an index nor the -1 for no click, so a result that was never written cannot pass.
    int32_t result = -2;
    const struct {
        const char* what;
        kiv_scatter_point point;
        float dx;
        int32_t clicked;
    } cases[] = {{"a plain point", kPlain[1], 0, 1}, {"a bubble", kBubbles[1], 5, 3}, {"empty space", kBubbles[1], 60, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const kiv_vec2 p = at(s, c.point);
        ui.move(p.x + c.dx, p.y);
        // The chart takes in the new pointer position before the button goes down. Press and
        // release then get a frame each, and the click is reported in the frame of the release.
        run(s, 2);
        ui.press();
        run(s, 1);
        ui.release();
        run(s, 1, &result);
        EXPECT_EQ(result, c.clicked);
        run(s, 1, &result);
        EXPECT_EQ(result, -1) << "only in the frame of the click";
    }
}

TEST_F(Scatter, NoSeriesDrawsAxesOverZeroToOne) {
    int32_t result = 0;
    // A null list, a negative count and null options are all accepted at once. The result starts
    // at 0 so that the -1 must come from the chart.
    const kiv_draw_data* dd = ui.frame([&] { result = kiv_scatter_chart(ctx, "scatter", nullptr, -4, nullptr); });
    EXPECT_EQ(result, -1);
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->count, 0);
    // The item data holds a usable pointer even though null was passed in.
    EXPECT_NE(data()->series, nullptr);
    EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx, id())->h, 280.0f);
    dd = ui.frame([&] { kiv_scatter_chart(ctx, "scatter", nullptr, 0, nullptr); });
    // Six y grid lines (0 .. 1.25), the first in border.
    const auto quads = kivtest::drawn_quads(dd);
    // The lines stand at 0, 0.25, 0.5, 0.75, 1 and 1.25: one in the border colour and five in the
    // subtle one.
    EXPECT_EQ(kivtest::boxes_with_color(quads, kiv_palette_get(ctx, KIV_PAL_BORDER)).size(), 1u);
    EXPECT_EQ(kivtest::boxes_with_color(quads, kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE)).size(), 5u);
}

TEST_F(Scatter, RangesPastTheFloatScaleDrawNoPoints) {
    // A span that overflows a float has no nice scale: no ticks, no discs, no hover, and
    // nothing that is not a number reaches the draw list.
    const kiv_scatter_point huge[] = {{-3e38f, 0}, {3e38f, 1}};
    const std::vector<kiv_scatter_series> s = {{"huge", huge, nullptr, 2, 0xFF2060C0u}};
    const kiv_draw_data* dd = run(s, 60);
    const kiv_rect r = kiv_state_rect(ctx, id());
    // Aims at the middle of the item, because at would divide by a range that has no usable scale
    // here.
    ui.move(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
    dd = run(s, 3);
    EXPECT_EQ(state()->hovered, -1);
    const auto quads = kivtest::drawn_quads(dd);
    EXPECT_TRUE(kivtest::boxes_with_color(quads, 0xFF2060C0u).empty());
    // Covers every quad of the frame, so a bad coordinate in the axes or the grid would show up
    // too.
    for (const DrawnQuad& q : quads) EXPECT_TRUE(isfinite(q.x) && isfinite(q.y) && isfinite(q.w) && isfinite(q.h));
}

} // namespace
