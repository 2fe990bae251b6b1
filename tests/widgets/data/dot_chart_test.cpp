// The dot chart: the sampling rule, the dashed guide line, the matrix of cells in its
// plot, the y range, which dots light (whole, partly or not at all) and in what shade,
// the selection by pointer and keys with the result it reports, and the readout.
#include "support/draw_probe.h"
#include "support/ui.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/data/kiv_data.h"

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::DrawnQuad;

TEST(DotSample, CleansAndInterpolates) {
    const float rising[] = {0, 10, 20, 30};
    const float dirty[] = {-5, NAN, 1e30f, INFINITY, 8};
    const float one[] = {7};
    const struct {
        const char* what;
        const float* values;
        int32_t count;
        double x;
        float want;
    } cases[] = {
        {"null values", nullptr, 4, 1.0, 0},
        {"no samples", rising, 0, 1.0, 0},
        {"negative count", rising, -3, 1.0, 0},
        {"one sample anywhere", one, 1, 5.5, 7},
        {"at 0", rising, 4, 0.0, 0},
        {"left of 0", rising, 4, -2.0, 0},
        {"not a number", rising, 4, NAN, 0},
        {"between samples", rising, 4, 1.25, 12.5f},
        {"on a sample", rising, 4, 2.0, 20},
        {"at the end", rising, 4, 3.0, 30},
        {"past the end", rising, 4, 99.0, 30},
        {"negative counts as 0", dirty, 5, 0.0, 0},
        {"NaN counts as 0", dirty, 5, 1.0, 0},
        {"1e30 counts as 0", dirty, 5, 2.0, 0},
        {"infinity counts as 0", dirty, 5, 3.0, 0},
        {"toward a clean sample", dirty, 5, 3.5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(kiv_dot_sample(c.values, c.count, c.x), c.want);
    }
}

TEST(DashedGuideLine, DashesAlongTheLine) {
    kivtest::Ui ui;
    constexpr kiv_color kInk = 0xFF3366CCu;
    struct piece {
        float x, w;
    };
    const struct {
        const char* what;
        float x0, x1, dash, period;
        kiv_color color;
        std::vector<piece> want;
    } cases[] = {
        {"two whole dashes", 100, 110, 3, 6, kInk, {{100, 3}, {106, 3}}},
        {"the last dash cut at the end", 100, 108, 3, 6, kInk, {{100, 3}, {106, 2}}},
        {"a dash longer than the line", 100, 102, 5, 6, kInk, {{100, 2}}},
        {"a period of 0 draws nothing", 100, 110, 3, 0, kInk, {}},
        {"a negative period draws nothing", 100, 110, 3, -6, kInk, {}},
        {"a NaN period draws nothing", 100, 110, 3, NAN, kInk, {}},
        {"no dash length", 100, 110, 0, 6, kInk, {}},
        {"an empty line", 110, 110, 3, 6, kInk, {}},
        {"a reversed line", 110, 100, 3, 6, kInk, {}},
        {"a transparent colour", 100, 110, 3, 6, 0x003366CCu, {}},
        {"a token of no slot", 100, 110, 3, 6, KIV_COLOR_TOKEN(40), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto quads = drawcallback::drawn(
            ui, [&](kiv_ctx* ctx) { kiv_draw_dashed_hline(ctx, c.x0, c.x1, 50, c.dash, c.period, c.color); });
        std::vector<DrawnQuad> boxes;
        for (const DrawnQuad& q : quads)
            if (q.mode == 1 && q.y >= 49.5f && q.y <= 50.5f) boxes.push_back(q);
        ASSERT_EQ(boxes.size(), c.want.size());
        for (size_t i = 0; i < boxes.size(); i++) {
            EXPECT_FLOAT_EQ(boxes[i].x, c.want[i].x);
            EXPECT_FLOAT_EQ(boxes[i].w, c.want[i].w);
            EXPECT_FLOAT_EQ(boxes[i].h, 1.0f);
            EXPECT_EQ(boxes[i].color, kInk);
        }
    }
    // A palette token draws in its slot's live colour.
    const auto quads = drawcallback::drawn(
        ui, [&](kiv_ctx* ctx) { kiv_draw_dashed_hline(ctx, 0, 10, 50, 3, 6, KIV_COLOR_TOKEN(KIV_PAL_ACCENT)); });
    EXPECT_EQ(kivtest::boxes_with_color(quads, kivtest::slot(ui.ctx(), KIV_PAL_ACCENT)).size(), 2u);
}

// A chart 300 x 200 at the display's top left, its options and series set per test.
class DotChart : public testing::Test {
protected:
    DotChart() {
        kiv_ctx_set_display(ctx, 800, 600, 1.0f);
        kiv_anim_set_off(ctx, 1);
        o.width = kiv_size_spec{KIV_SIZE_FIXED, 300};
        o.height = 200;
        o.no_axis = 1;
    }
    uint32_t id() { return kiv_id_hash(ctx, "load"); }
    const kiv_draw_data* run(int frames = 1) {
        const kiv_draw_data* dd = nullptr;
        for (int i = 0; i < frames; i++)
            dd = ui.frame([&] {
                result = kiv_dot_chart(ctx, "load", series.data(), (int32_t)series.size(), samples, &o);
            });
        return dd;
    }
    const kiv_dot_chart_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, id());
        return it ? (const kiv_dot_chart_data*)it->draw_data : nullptr;
    }
    // The dots of a frame of one size (lit 0.68 of the pitch, grid 0.26).
    static std::vector<DrawnQuad> dots(const kiv_draw_data* dd, float side) {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : kivtest::drawn_quads(dd))
            if (q.mode == 1 && fabsf(q.w - side) < 0.01f && fabsf(q.h - side) < 0.01f) out.push_back(q);
        return out;
    }
    // The dots of the column whose centre is x.
    static std::vector<DrawnQuad> column(const std::vector<DrawnQuad>& all, float x) {
        std::vector<DrawnQuad> out;
        for (const DrawnQuad& q : all)
            if (fabsf(q.x + q.w * 0.5f - x) < 0.01f) out.push_back(q);
        return out;
    }
    void focus() {
        kiv_focus_set(ctx, id());
        run();
    }

    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_dot_chart_options o{};
    std::vector<kiv_dot_series> series;
    int32_t samples = 0;
    kiv_dot_chart_result result{};
};

TEST_F(DotChart, TheMatrixIsCentredInThePlot) {
    const kiv_draw_data* dd = run(2);
    // 300 - 34 = 266 px of plot: 44 columns of 6 px and a pixel to spare each side;
    // 200 px: 33 rows and a pixel above and below.
    const auto grid = dots(dd, 0.26f * 6);
    ASSERT_EQ(grid.size(), 44u * 33u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const DrawnQuad& q : grid) {
        left = fminf(left, q.x + q.w * 0.5f);
        right = fmaxf(right, q.x + q.w * 0.5f);
        top = fminf(top, q.y + q.h * 0.5f);
        bottom = fmaxf(bottom, q.y + q.h * 0.5f);
    }
    EXPECT_FLOAT_EQ(left, 1 + 3);
    EXPECT_FLOAT_EQ(right, 1 + 3 + 43 * 6);
    EXPECT_FLOAT_EQ(bottom, 200 - 1 - 3);
    EXPECT_FLOAT_EQ(top, 200 - 1 - 3 - 32 * 6);
    EXPECT_NEAR(grid[0].radii[0], 0.13f * 6, 0.01f);
    // The grid colour: the foreground at 0.12 of its alpha in the light theme.
    const kiv_color fg = kivtest::slot(ctx, KIV_PAL_FOREGROUND);
    EXPECT_EQ(grid[0].color, kiv_color_scale_alpha(fg, 0.12f));

    // Without the grid nothing is drawn; the axis strip takes 18 px off the plot's height.
    o.no_grid = 1;
    EXPECT_TRUE(dots(run(), 0.26f * 6).empty());
    o.no_grid = 0;
    o.no_axis = 0;
    EXPECT_EQ(dots(run(), 0.26f * 6).size(), 44u * 30u);
}

TEST_F(DotChart, PitchClamps) {
    const struct {
        float pitch, want;
    } cases[] = {{1, 3}, {3, 3}, {100, 40}, {0, 6}, {-4, 6}, {NAN, 6}, {12.5f, 12.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        o.pitch = c.pitch;
        run();
        ASSERT_NE(data(), nullptr);
        EXPECT_FLOAT_EQ(data()->pitch, c.want);
    }
    // Pitch 40 in a plot 32 px wide has no column: nothing at all is drawn.
    o.pitch = 40;
    o.width = kiv_size_spec{KIV_SIZE_FIXED, 66};
    EXPECT_TRUE(kivtest::drawn_quads(run()).empty());
}

TEST_F(DotChart, Ranges) {
    std::vector<float> rise(11), other(11, 4.0f);
    for (int i = 0; i < 11; i++) rise[i] = 10.0f * (float)i;
    const struct {
        const char* what;
        int series;
        int32_t samples;
        float min, max;
        double x_min, x_max;
        float y_min, y_max;
        double want_x_min, want_x_max;
    } cases[] = {
        {"automatic: 1.08 x the largest total", 1, 11, 0, 0, 0, 0, 0, 108, 0, 10},
        {"automatic over stacked series", 2, 11, 0, 0, 0, 0, 0, 1.08f * 104, 0, 10},
        {"ordered", 1, 11, 20, 60, 0, 0, 20, 60, 0, 10},
        {"reversed", 1, 11, 60, 20, 0, 0, 20, 60, 0, 10},
        {"a bound that is not a number", 1, 11, NAN, 60, 0, 0, 0, 108, 0, 10},
        {"no samples", 1, 0, 0, 0, 0, 0, 0, 1, 0, 1},
        {"one sample", 1, 1, 0, 0, 0, 0, 0, 0, 0, 1}, // rise[0] = 0: nothing above 0
        {"an increasing x range", 1, 11, 0, 0, 5, 25, 0, 108, 5, 25},
        {"a decreasing x range", 1, 11, 0, 0, 25, 5, 0, 108, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        series = {{rise.data(), nullptr, 0}};
        if (c.series == 2) series.push_back({other.data(), nullptr, 0});
        samples = c.samples;
        o.min = c.min;
        o.max = c.max;
        o.x_min = c.x_min;
        o.x_max = c.x_max;
        run();
        const float want_max = c.samples == 1 ? 1.0f : c.y_max;
        EXPECT_FLOAT_EQ(data()->y_min, c.y_min);
        EXPECT_FLOAT_EQ(data()->y_max, want_max);
        EXPECT_DOUBLE_EQ(data()->x_min, c.want_x_min);
        EXPECT_DOUBLE_EQ(data()->x_max, c.want_x_max);
        EXPECT_DOUBLE_EQ(data()->axis.start, c.want_x_min);
        EXPECT_DOUBLE_EQ(data()->axis.end, c.want_x_max);
    }
}

TEST_F(DotChart, AConstantSeriesLightsWholePartialAndGridDots) {
    // 33 rows over 0..100: rows 0..15 lie wholly under 50, row 16 holds 50 half way,
    // rows 17..32 lie above it.
    std::vector<float> flat(5, 50.0f);
    series = {{flat.data(), nullptr, 0}};
    samples = 5;
    o.min = 0;
    o.max = 100;
    const kiv_draw_data* dd = run(2);
    const auto lit = dots(dd, 0.68f * 6);
    const auto grid = dots(dd, 0.26f * 6);
    ASSERT_EQ(lit.size(), 44u * 17u);
    EXPECT_EQ(grid.size(), 44u * 16u);
    const kiv_color fg = kivtest::slot(ctx, KIV_PAL_FOREGROUND);
    const kiv_color whole = kiv_color_scale_alpha(fg, 0.9f);
    const double band = 100.0 / 33.0, coverage = (50.0 - 16 * band) / band;
    const kiv_color partial = kiv_color_scale_alpha(whole, 0.35f + 0.65f * (float)coverage);
    const auto first = column(lit, 4);
    ASSERT_EQ(first.size(), 17u);
    int whole_dots = 0, partial_dots = 0;
    float top_whole = 1e9f, partial_y = 0;
    for (const DrawnQuad& q : first) {
        if (q.color == whole) whole_dots++, top_whole = fminf(top_whole, q.y);
        if (q.color == partial) partial_dots++, partial_y = q.y;
    }
    EXPECT_EQ(whole_dots, 16);
    EXPECT_EQ(partial_dots, 1);
    EXPECT_FLOAT_EQ(partial_y, top_whole - 6); // the partial dot is the top one
    EXPECT_NEAR(first[0].radii[0], 0.34f * 6, 0.01f);
}

TEST_F(DotChart, ARisingSeriesOnTheAutomaticScale) {
    std::vector<float> rise(11);
    for (int i = 0; i < 11; i++) rise[i] = 10.0f * (float)i;
    series = {{rise.data(), nullptr, 0}};
    samples = 11;
    const auto lit = dots(run(2), 0.68f * 6);
    // The last column reaches 100 of 108: 33 x 100 / 108 = 30.6 rows, so 30 whole dots
    // and a partial one with 0.56 of its band covered; the first column is empty.
    const auto last = column(lit, 4 + 43 * 6);
    EXPECT_EQ(last.size(), 31u);
    EXPECT_TRUE(column(lit, 4).empty());
    const kiv_color whole = kiv_color_scale_alpha(kivtest::slot(ctx, KIV_PAL_FOREGROUND), 0.9f);
    int fainter = 0;
    for (const DrawnQuad& q : last) fainter += kiv_color_a(q.color) < kiv_color_a(whole) ? 1 : 0;
    EXPECT_EQ(fainter, 1);
}

TEST_F(DotChart, AFlaggedSeriesStandsOut) {
    std::vector<float> low(4, 30.0f), high(4, 30.0f);
    samples = 4;
    o.min = 0;
    o.max = 100;
    const kiv_color fg = kivtest::slot(ctx, KIV_PAL_FOREGROUND);
    for (int32_t accent : {2, 0}) {
        SCOPED_TRACE(accent);
        kiv_theme_set_accent(ctx, accent);
        run(2);
        const kiv_color highlight = accent ? kivtest::slot(ctx, KIV_PAL_ACCENT) : fg;
        // Unflagged: series 0 at 0.9, series 1 at 0.55 of the foreground's alpha. Of
        // 33 rows over 0..100 the first holds rows 0..9; the second 10..18 and a part
        // of row 19.
        series = {{low.data(), nullptr, 0}, {high.data(), nullptr, 0}};
        auto lit = dots(run(), 0.68f * 6);
        EXPECT_EQ(kivtest::boxes_with_color(lit, kiv_color_scale_alpha(fg, 0.9f)).size(), 44u * 10u);
        EXPECT_EQ(kivtest::boxes_with_color(lit, kiv_color_scale_alpha(fg, 0.55f)).size(), 44u * 9u);
        // The second flagged: its dots in the highlight colour, the first's at 0.56.
        series[1].highlight = 1;
        lit = dots(run(), 0.68f * 6);
        EXPECT_EQ(kivtest::boxes_with_color(lit, highlight).size(), 44u * 9u);
        EXPECT_EQ(kivtest::boxes_with_color(lit, kiv_color_scale_alpha(fg, 0.56f)).size(), 44u * 10u);
    }
}

TEST_F(DotChart, SelectionByPointerAndKeys) {
    std::vector<float> a(21), b(21, 1.0f);
    for (int i = 0; i < 21; i++) a[i] = (float)i;
    series = {{a.data(), nullptr, 0}, {b.data(), nullptr, 0}};
    samples = 21;
    o.x_min = 100;
    o.x_max = 300; // 10 a sample
    run(2);
    EXPECT_EQ(result.index, -1);

    // Enter on the focused chart picks the middle sample, and reports the click.
    focus();
    ui.key(KIV_KEY_TAB); // the keyboard shows the focus
    kiv_focus_set(ctx, id());
    run();
    ui.key(KIV_KEY_ENTER);
    run();
    EXPECT_EQ(result.index, 10);
    EXPECT_DOUBLE_EQ(result.x, 200);
    EXPECT_FLOAT_EQ(result.total, 11);
    EXPECT_EQ(result.clicked, 1);
    run();
    EXPECT_EQ(result.clicked, 0);
    EXPECT_EQ(result.index, 10);

    const struct {
        const char* what;
        int32_t key, mods, want;
    } steps[] = {
        {"right", KIV_KEY_RIGHT, 0, 11},        {"shift right", KIV_KEY_RIGHT, KIV_MOD_SHIFT, 20},
        {"right stops at the end", KIV_KEY_RIGHT, 0, 20}, {"left", KIV_KEY_LEFT, 0, 19},
        {"shift left", KIV_KEY_LEFT, KIV_MOD_SHIFT, 9}, {"shift left stops at 0", KIV_KEY_LEFT, KIV_MOD_SHIFT, 0},
        {"end", KIV_KEY_END, 0, 20},            {"home", KIV_KEY_HOME, 0, 0},
        {"escape hides the readout", KIV_KEY_ESCAPE, 0, -1},
        {"a key selects again, from the middle", KIV_KEY_RIGHT, 0, 11},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        kiv_input_key(ctx, s.key, 1, s.mods);
        kiv_input_key(ctx, s.key, 0, s.mods);
        run();
        EXPECT_EQ(result.index, s.want);
        EXPECT_EQ(data()->selected, s.want);
    }

    // The pointer wins over the keys: at a quarter of the plot it selects sample 5.
    const float plot_w = 300 - 34;
    ui.move(plot_w * 0.25f, 100);
    kiv_input_key(ctx, KIV_KEY_END, 1, 0);
    kiv_input_key(ctx, KIV_KEY_END, 0, 0);
    run();
    EXPECT_EQ(result.index, 5);
    EXPECT_DOUBLE_EQ(result.x, 150);
    EXPECT_FLOAT_EQ(result.total, 6);
    // A click reports the continuous x under the pointer.
    ui.press();
    run();
    ui.release();
    run();
    EXPECT_EQ(result.clicked, 1);
    EXPECT_DOUBLE_EQ(result.x, 100 + 200 * (double)0.25f);
    // Escape under the pointer hides it for the frame; the pointer selects again next.
    ui.key(KIV_KEY_ESCAPE);
    run();
    EXPECT_EQ(result.index, -1);
    run();
    EXPECT_EQ(result.index, 5);
    // Over the gutter the pointer is off the plot: nothing is selected.
    ui.move(plot_w + 10, 100);
    run();
    EXPECT_EQ(result.index, -1);
}

TEST_F(DotChart, OneSampleAndNone) {
    std::vector<float> one = {42};
    series = {{one.data(), nullptr, 0}};
    samples = 1;
    o.x_min = 3;
    o.x_max = 9;
    o.min = 0;
    o.max = 100;
    run(2);
    focus();
    ui.key(KIV_KEY_TAB);
    kiv_focus_set(ctx, id());
    run();
    ui.key(KIV_KEY_ENTER);
    const kiv_draw_data* dd = run();
    EXPECT_EQ(result.index, 0);
    EXPECT_DOUBLE_EQ(result.x, 3); // x_min
    EXPECT_FLOAT_EQ(result.total, 42);
    // Every column shows the one sample, none emphasised: all at 0.9 of the alpha.
    const auto lit = dots(dd, 0.68f * 6);
    const kiv_color whole = kiv_color_scale_alpha(kivtest::slot(ctx, KIV_PAL_FOREGROUND), 0.9f);
    EXPECT_EQ(kivtest::boxes_with_color(lit, whole).size(), 44u * 13u);

    // No samples: nothing to select by keys, Enter or the pointer, and no click.
    samples = 0;
    ui.key(KIV_KEY_ENTER);
    run();
    EXPECT_EQ(result.index, -1);
    EXPECT_EQ(result.clicked, 0);
    ui.click_at(50, 100);
    run();
    run();
    EXPECT_EQ(result.index, -1);
    EXPECT_EQ(result.clicked, 0);
    ASSERT_NE(data(), nullptr);
    EXPECT_EQ(data()->series[0], nullptr);
}

// The readout's backing box: the one box of the background at 0.82 of its alpha.
const DrawnQuad* dot_readout_box(kiv_ctx* ctx, const std::vector<DrawnQuad>& quads) {
    const kiv_color backing = kiv_color_scale_alpha(kivtest::slot(ctx, KIV_PAL_BACKGROUND), 0.82f);
    for (const DrawnQuad& q : quads)
        if (q.mode == 1 && q.color == backing) return &q;
    return nullptr;
}

TEST_F(DotChart, TheReadoutFlipsAtTheEdgeAndStaysInside) {
    std::vector<float> v = {10, 100, 10, 10, 100};
    series = {{v.data(), nullptr, 0}};
    samples = 5;
    o.min = 0;
    o.max = 100;
    o.format = "%.1f";
    o.unit = "req/s";
    run(2);
    const float plot_w = 300 - 34;
    // Sample 1 (100, at the top): the label goes right of the point and is pushed down
    // to the chart's top.
    ui.move(plot_w * 0.25f, 100);
    auto quads = kivtest::drawn_quads(run());
    const DrawnQuad* box = dot_readout_box(ctx, quads);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->y, 0);
    EXPECT_FLOAT_EQ(box->x, plot_w * 0.25f + 9 - 3);
    // The last sample's label would pass the right edge: it flips to the left.
    ui.move(plot_w - 1, 100);
    quads = kivtest::drawn_quads(run());
    box = dot_readout_box(ctx, quads);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->x + box->w - 3, plot_w - 9);
    // The text: the x label, the value in the format and the unit.
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const char* want = "4 \xC2\xB7 100.0 req/s";
    EXPECT_FLOAT_EQ(box->w, kiv_text_measure(ctx, KIV_FONT_MONO, s, want, -1, 1) + 6);
    // A format a document could send that is not one number's reads as "%.0f"; the
    // readout is off with no_readout.
    o.format = "%s%n";
    quads = kivtest::drawn_quads(run());
    box = dot_readout_box(ctx, quads);
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->w, kiv_text_measure(ctx, KIV_FONT_MONO, s, "4 \xC2\xB7 100 req/s", -1, 1) + 6);
    o.no_readout = 1;
    EXPECT_EQ(dot_readout_box(ctx, kivtest::drawn_quads(run())), nullptr);
}

TEST_F(DotChart, MarkerLabelsTakeAStripAboveThePlot) {
    const kiv_chart_annotation marks[] = {
        {KIV_ANNOTATION_MARKER, 2, 0, "deploy", "v2.1", 1, 0},
        {KIV_ANNOTATION_LINE, 0, 50, "target", nullptr, 0, 0},
    };
    o.annotations = marks;
    o.annotation_count = 2;
    run();
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    EXPECT_FLOAT_EQ(data()->strip, 2 * kiv_text_block_height(ctx, KIV_FONT_MONO, s) + 6);
    EXPECT_EQ(data()->annotation_count, 2);
    EXPECT_STREQ(data()->annotations[0].label, "deploy");
    // One line when the marker has only a label; none for a reference line alone.
    const kiv_chart_annotation one_line[] = {{KIV_ANNOTATION_MARKER, 2, 0, nullptr, "v2", 0, 0}};
    o.annotations = one_line;
    o.annotation_count = 1;
    run();
    EXPECT_FLOAT_EQ(data()->strip, kiv_text_block_height(ctx, KIV_FONT_MONO, s) + 6);
    o.annotations = marks + 1;
    run();
    EXPECT_FLOAT_EQ(data()->strip, 0);
    // A count without an array copies nothing.
    o.annotations = nullptr;
    o.annotation_count = 3;
    run();
    EXPECT_EQ(data()->annotation_count, 0);
}

TEST_F(DotChart, SixteenSeriesAtMostAndTheIntroSweeps) {
    std::vector<float> v(3, 1.0f);
    series.assign(20, kiv_dot_series{v.data(), nullptr, 0});
    samples = 3;
    run();
    EXPECT_EQ(data()->series_count, 16);
    EXPECT_FLOAT_EQ(result.total, 0);
    EXPECT_FLOAT_EQ(data()->y_max, 1.08f * 16);

    // With animations on, a new chart starts with no data columns and sweeps in.
    kivtest::Ui fresh;
    kiv_ctx* f = fresh.ctx();
    kiv_ctx_set_display(f, 800, 600, 1.0f);
    float intro = -1;
    auto body = [&] {
        kiv_dot_chart(f, "sweep", series.data(), 1, samples, &o);
        intro = ((const kiv_dot_chart_data*)kivtest::item_with_id(f, kiv_id_hash(f, "sweep"))->draw_data)->intro;
    };
    fresh.frames(3, [] {}); // a context's first frames snap every animation
    fresh.frames(3, body);
    const float early = intro;
    fresh.frames(120, body);
    EXPECT_LT(early, 0.5f);
    EXPECT_FLOAT_EQ(intro, 1.0f);
}

} // namespace
