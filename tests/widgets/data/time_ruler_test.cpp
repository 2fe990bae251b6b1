// Time rulers: tidy steps, tick labels and duration texts as tables of cases, the
// ruler's step search over windows from nanoseconds to years against labels measured
// here, one ruler's marks, grid and labels as drawn, and the zoom between windows.
#include "support/harness.h"
#include "support/render.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>

namespace {

// Inputs that are not real times. NaN compares false with everything, so a plain end <= start test
// would let it through, which is why the tables list it apart from empty and reversed windows.
constexpr double kRulerNaN = NAN, kRulerInf = INFINITY;

// A wanted step goes up to the next tidy one, or stays if it is tidy already: 20 stays 20, 21
// becomes 30. Above a minute the ladder follows clock units, so 600.5 s becomes 900 s (15 min) and
// 100000 s becomes two days. Zero, negative and NaN wishes fall back to 1, while infinity stays
// infinite.
TEST(TimeTickStep, TableOfWantedSteps) {
    const struct {
        double wanted, step;
    } cases[] = {
        {0.3, 0.5},     {0.0031, 0.005}, {7, 10},      {20, 20},        {21, 30},       {45, 60},
        {86400, 86400}, {100000, 172800}, {0, 1},      {-5, 1},         {kRulerNaN, 1},      {1, 1},
        {1.5, 2},       {2e-9, 2e-9},    {3e-9, 5e-9}, {600.5, 900},    {50000, 86400}, {86401, 172800},
        {400000, 432000}, {1e7, 17280000},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(kiv_time_tick_step(c.wanted), c.step) << c.wanted;
    EXPECT_TRUE(isinf(kiv_time_tick_step(kRulerInf)));
}

// The step decides how fine the text is and the value supplies the amount. A step of 0.5 ms gives
// 12.5 ms one decimal, and 0.4 s at a step of 1 s reads "0 s". From seconds up, the value is split
// into units: 90061 = 86400 + 3600 + 60 + 1. A value that is not finite is shown as zero in the
// step's unit.
TEST(DurationLabel, TableOfTickLabelsInEveryUnitAndSign) {
    kivtest::Harness h;
    h.begin();
    const struct {
        double value, step;
        const char* text;
    } cases[] = {
        {1.5, 0.5, "1.5 s"},
        {0.25, 0.05, "250 ms"},
        {0.4, 1, "0 s"},
        {0, 60, "0 min"},
        {172800 + 3600, 3600, "2 d 1 h"},
        {5400, 1800, "1 h 30 min"},
        {3725, 1, "1 h 2 min 5 s"},
        {-90, 30, "-1 min 30 s"},
        {-0.25, 0.05, "-250 ms"},
        {0.0125, 0.0005, "12.5 ms"},
        {2.5e-6, 5e-7, "2.5 \xC2\xB5s"},
        {-4e-6, 1e-6, "-4 \xC2\xB5s"},
        {3e-9, 1e-9, "3 ns"},
        {1.5e-9, 1e-12, "1.500 ns"}, // decimals stop at 3
        {-1e-13, 1e-3, "0 ms"},      // a rounding remnant of zero shows as zero
        {86400 * 3, 86400, "3 d"},
        {-7200, 3600, "-2 h"},
        {90061, 1, "1 d 1 h 1 min 1 s"},
        {5, kRulerNaN, "5 s"}, // a step that is no step counts as a second
        {5, 0, "5 s"},
        {kRulerNaN, 60, "0 min"},
        {kRulerInf, 1, "0 s"},
        {-kRulerInf, 0.5, "0.0 s"},
        {1e300, 86400, "9000000000000000000 d"}, // counted up to the integer limit, never past it
    };
    for (const auto& c : cases) EXPECT_STREQ(kiv_duration_label(h.ctx(), c.value, c.step), c.text) << c.value;
    h.end();
}

// Unlike a tick label, this text has no step to follow: the size of the duration picks one unit,
// and three significant digits are kept, so 150 s is 2.50 min and 250000 s is 2.89 d. The sign
// plays no part in choosing the unit. Durations that are not finite share one placeholder text.
TEST(DurationFormat, TableOfDurationTextsInEveryUnitAndSign) {
    kivtest::Harness h;
    h.begin();
    const struct {
        double duration;
        const char* text;
    } cases[] = {
        {0.0042, "4.20 ms"},        {150, "2.50 min"},     {12, "12.0 s"},       {250000, "2.89 d"},
        {-5, "-5.00 s"},            {-250000, "-2.89 d"},  {0, "0.00 ns"},       {5e-9, "5.00 ns"},
        {123e-9, "123 ns"},         {45e-6, "45.0 \xC2\xB5s"}, {-2e-6, "-2.00 \xC2\xB5s"}, {-0.5, "-500 ms"},
        {7200, "2.00 h"},           {36000, "10.0 h"},     {-36000, "-10.0 h"},  {8640000, "100 d"},
        {600, "10.0 min"},          {59.5, "59.5 s"},      {1, "1.00 s"},        {kRulerInf, "\xE2\x80\x94"},
        {kRulerNaN, "\xE2\x80\x94"},    {-kRulerInf, "\xE2\x80\x94"},
    };
    for (const auto& c : cases) EXPECT_STREQ(kiv_duration_format(h.ctx(), c.duration), c.text) << c.duration;
    h.end();
}

// The expected x is plot_x + (origin + k * step - start) * pps. In the second row that is 10 + (0
// + 15 - 5) * 2 = 30. Ticks left of the plot keep their negative x and are not clamped.
TEST(TimeTickX, PlacesTickKFromTheOrigin) {
    const struct {
        float plot_x;
        double pps, start, origin, k, step;
        float x;
    } cases[] = {
        {10, 2, 0, 0, 3, 5, 40},       // 15 s in at 2 px/s
        {10, 2, 5, 0, 3, 5, 30},       // the window starts 5 s in
        {0, 100, 1002, 1000, 1, 1, -100}, // k x step counts from the origin
        {0, 1e9, 0, 0, -2, 1e-9, -2},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(kiv_time_tick_x(c.plot_x, c.pps, c.start, c.origin, c.k, c.step), c.x) << c.k;
}

// The widest tick label of a window at a step, measured here from the labels' texts.
float widest_ruler_label(kiv_ctx* ctx, double start, double end, double origin, double step) {
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    float widest = 0;
    // The 1e-9 of slack, in steps, keeps a tick that falls on either end of the window when the
    // division rounds to the wrong side. From -3 to 2 at a step of 1, k runs from -3 to 2, six
    // labels. A label shows k * step, the time since the origin, not the absolute time.
    for (double k = ceil((start - origin) / step - 1e-9); k <= floor((end - origin) / step + 1e-9); k++)
        widest = fmaxf(widest, kiv_text_measure(ctx, KIV_FONT_REGULAR, size, kiv_duration_label(ctx, k * step, step),
                                                -1, 1));
    return widest;
}

TEST(TimeRulerStep, LeavesSixteenPixelsBesideTheWidestLabelFromNanosecondsToYears) {
    kivtest::Harness h;
    h.begin();
    kiv_ctx* ctx = h.ctx();
    const double year = 365.25 * 86400;
    const struct {
        double start, end, origin;
    } windows[] = {
        {0, 1e-9, 0},         {0, 7e-9, 0},       {1e-6, 3e-6, 0},   {0, 0.0042, 0},   {0.5, 0.75, 0.5},
        {-3, 2, 0},           {0, 59, 0},         {0, 3600, 0},      {100, 5500, 0},   {0, 86400, 0},
        {0, 7 * 86400, 0},    {0, year, 0},       {0, 12 * year, 0}, {-year, 0, 0},    {1000, 1000.001, 1000},
    };
    for (float width : {120.0f, 640.0f, 1600.0f}) {
        for (const auto& w : windows) {
            const double step = kiv_time_ruler_step(ctx, width, w.start, w.end, w.origin);
            // This is the last tick index less the first, so one below the number of ticks.
            // Checking it first also bounds the loop in widest_ruler_label, which measures a text
            // for each tick.
            const double ticks = floor((w.end - w.origin) / step + 1e-9) - ceil((w.start - w.origin) / step - 1e-9);
            ASSERT_LE(ticks, 200) << w.start << ".." << w.end << " on " << width;
            // Pixels per second are rounded to float before being multiplied back up to pixels per
            // tick.
            const double spacing = (double)(float)(width / (w.end - w.start)) * step;
            EXPECT_GE(spacing, 16.0 + widest_ruler_label(ctx, w.start, w.end, w.origin, step))
                << w.start << ".." << w.end << " on " << width << " px, step " << step;
            // The step is a tidy one: the tidy step of itself.
            EXPECT_DOUBLE_EQ(kiv_time_tick_step(step), step);
        }
    }
    h.end();
}

// With no usable length or width there is no scale to search on, so the step is exactly 1.0,
// compared without a tolerance. Callers can then still divide by it.
TEST(TimeRulerStep, AnEmptyOrReversedWindowOrNoWidthTakesOneSecond) {
    kivtest::Harness h;
    h.begin();
    const struct {
        float width;
        double start, end;
    } cases[] = {{100, 5, 5}, {100, 5, 1}, {0, 0, 1}, {-10, 0, 1}, {100, kRulerNaN, 1}, {100, -kRulerInf, kRulerInf}};
    for (const auto& c : cases) EXPECT_EQ(kiv_time_ruler_step(h.ctx(), c.width, c.start, c.end, 0), 1.0);
    h.end();
}

// A ruler 400 x 24 at (20, 40) with its plot inset 10 px, over 0..10 s.
struct ruler_draw_scene {
    kiv_rect rect = {20, 40, 400, 24};
    // The plot ends at 30 + 380 = 410, 10 px short of the ruler's right end at 420. The check on
    // the last label depends on this gap.
    float plot_x = 30, plot_w = 380;
    double start = 0, end = 10, origin = 0;
    // Height of the grid lines below the ruler; 0 draws none.
    float grid = 100;
};

// The parameter is 0 for light and 1 for dark.
class TimeRulerDraw : public testing::TestWithParam<int> {};

TEST_P(TimeRulerDraw, MarksGridAndLabelsOfEveryTickWithTheLastLabelSkipped) {
    const kiv_ctx_options o = kivtest::picture_options(GetParam());
    kivtest::Ui ui(&o);
    kiv_ctx* ctx = ui.ctx();
    const ruler_draw_scene s;
    double step = 0;
    const auto quads = drawcallback::drawn(ui, [&](kiv_ctx* c) {
        step = kiv_time_ruler_draw(c, s.rect, s.plot_x, s.plot_w, s.start, s.end, s.origin, s.grid);
    });
    // The tick count below divides by the step, so a zero step must stop the test here.
    ASSERT_GT(step, 0);
    EXPECT_DOUBLE_EQ(step, kiv_time_ruler_step(ctx, s.plot_w, s.start, s.end, s.origin));
    // Both end ticks count, hence the + 1: a step of 2 s would give 5 - 0 + 1 = 6. The origin is
    // left out because it is 0 in this scene.
    const int32_t ticks = (int32_t)(floor(s.end / step + 1e-9) - ceil(s.start / step - 1e-9)) + 1;

    const kiv_color mark = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    kiv_color grid = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    // Boxes are found by their colour, so the dark theme's fainter grid has to be matched with the
    // same alpha scaling.
    if (GetParam()) grid = kiv_color_scale_alpha(grid, 0.8f);
    const auto marks = kivtest::boxes_with_color(quads, mark);
    const auto lines = kivtest::boxes_with_color(quads, grid);
    ASSERT_EQ((int32_t)marks.size(), ticks);
    ASSERT_EQ((int32_t)lines.size(), ticks);
    for (int32_t k = 0; k < ticks; k++) {
        // Marks and grid lines sit on whole pixels. With a step of 2 s, tick 1 is at 30 + 0.2 *
        // 380 = 106.
        const float x = floorf(s.plot_x + (float)(k * step / (s.end - s.start)) * s.plot_w);
        EXPECT_NEAR(marks[k].x, x, 0.01f);
        // The mark stands on the ruler's bottom edge, from 59 to 64; its grid line starts 1 px
        // below that edge, at 65.
        EXPECT_NEAR(marks[k].y, s.rect.y + s.rect.h - 5, 0.01f);
        EXPECT_NEAR(marks[k].w, 1, 0.01f);
        EXPECT_NEAR(marks[k].h, 5, 0.01f);
        EXPECT_NEAR(lines[k].x, x, 0.01f);
        EXPECT_NEAR(lines[k].y, s.rect.y + s.rect.h + 1, 0.01f);
        EXPECT_NEAR(lines[k].h, s.grid, 0.01f);
    }
    // Every label lies between its tick and the next; the last tick (at the plot's
    // right end) would run past the ruler's end less 6 px, so it has none.
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // A tick at 10 s is at x = 410, and its label would begin 4 px later at 414, which is already
    // the limit of 420 - 6.
    const float last_x = marks.back().x;
    for (const kivtest::DrawnQuad& q : quads) {
        if (q.mode != KIV_VERTEX_MODE_GLYPH || q.color != muted) continue;
        EXPECT_LE(q.x + q.w, s.rect.x + s.rect.w - 6 + 1);
        EXPECT_LT(q.x, last_x);
    }
    // The loop above passes if no glyph matches, so this makes sure that labels were drawn at all.
    // The start check allows 1 px of slack.
    const kivtest::DrawnQuad text = kivtest::glyph_bounds(quads, muted);
    EXPECT_GT(text.w, 0);
    EXPECT_GE(text.x, marks[0].x + 4 - 1);
}

INSTANTIATE_TEST_SUITE_P(Themes, TimeRulerDraw, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& i) { return std::string(i.param ? "dark" : "light"); });

// A plain TEST can share the name TimeRulerDraw with the fixture because the parameterised suite
// is registered as Themes/TimeRulerDraw.
TEST(TimeRulerDraw, DrawsNothingForAnEmptyWindowOrWithoutGridHeightNoGrid) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_rect rect = {0, 0, 300, 24};
    auto empty = drawcallback::drawn(ui, [&](kiv_ctx* c) { kiv_time_ruler_draw(c, rect, 0, 300, 4, 4, 0, 50); });
    EXPECT_TRUE(empty.empty());
    auto no_grid = drawcallback::drawn(ui, [&](kiv_ctx* c) { kiv_time_ruler_draw(c, rect, 0, 300, 0, 1, 0, 0); });
    EXPECT_TRUE(kivtest::boxes_with_color(no_grid, kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE)).empty());
    // The marks must still be there, or the missing grid would prove nothing.
    EXPECT_FALSE(kivtest::boxes_with_color(no_grid, kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG)).empty());
}

TEST(TimeRulerDraw, AWindowTooFineForTwelveWideningsTakesTheTwelfthAndDrawsAtMostFourHundredTicks) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // A second over a billion pixels: the search starts at 0.1 us a tick (ten million
    // ticks), widens twelve times to 1 ms and stops there, unchecked, with 1001 ticks.
    const kiv_rect rect = {0, 0, 790, 24};
    double step = 0;
    auto quads = drawcallback::drawn(ui, [&](kiv_ctx* c) { step = kiv_time_ruler_draw(c, rect, 0, 1e9f, 0, 1, 0, 0); });
    // Tidy steps rise 1, 2, 5, 10, so three widenings make a decade and twelve make four: 1e-7 s
    // becomes 1e-3 s.
    EXPECT_DOUBLE_EQ(step, 1e-3);
    EXPECT_LE(kivtest::boxes_with_color(quads, kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG)).size(), 400u);
}

// A zoom changes the width by a constant ratio: from 100 to 10, halfway is 100 * sqrt(0.1) =
// 31.62. The time at 44.44 % of both windows stays put, so the start is 44.44 - 0.4444 * 31.62 =
// 30.39. Equal widths have no such fixed time and a zero width has no ratio, so both cases move
// the ends linearly.
TEST(TimeViewLerp, ZoomsGeometricallyAboutTheFixedTimeAndPansLinearly) {
    const struct {
        double from_start, from_end, to_start, to_end, t, start, end, tolerance;
    } cases[] = {
        {0, 100, 40, 50, 0.5, 30.39, 62.01, 0.005}, // width sqrt(1000) about 44.44
        {0, 100, 40, 50, 0, 0, 100, 0},
        {0, 100, 40, 50, 1, 40, 50, 0},
        {0, 10, 5, 15, 0.5, 2.5, 12.5, 1e-12},     // equal widths: a pan
        {0, 10, 5, 15, 0.25, 1.25, 11.25, 1e-12},
        {3, 3, 0, 8, 0.5, 1.5, 5.5, 1e-12},        // no width to zoom from: linear
        {0, 8, 2, 2, 0.5, 1, 5, 1e-12},
    };
    for (const auto& c : cases) {
        kiv_time_view_anim anim{};
        anim.from_start = c.from_start;
        anim.from_end = c.from_end;
        anim.to_start = c.to_start;
        anim.to_end = c.to_end;
        // No case expects -1, so an output left unwritten fails.
        double start = -1, end = -1;
        kiv_time_view_lerp(&anim, c.t, &start, &end);
        EXPECT_NEAR(start, c.start, c.tolerance) << c.t;
        EXPECT_NEAR(end, c.end, c.tolerance) << c.t;
    }
    // A zoom keeps the time at the fixed point in place at every progress.
    kiv_time_view_anim anim{};
    anim.from_end = 100;
    anim.to_start = 40;
    anim.to_end = 50;
    // The fixed time f has the same fraction in both windows: f / 100 = (f - 40) / 10, which gives
    // f = 4000 / 90.
    const double fixed = 4000.0 / 90.0;
    for (double t = 0.1; t < 1; t += 0.2) {
        double start, end;
        kiv_time_view_lerp(&anim, t, &start, &end);
        EXPECT_NEAR((fixed - start) / (end - start), fixed / 100.0, 1e-12) << t;
    }
    // Null arguments must simply return; there is no result to compare.
    kiv_time_view_lerp(nullptr, 0.5, nullptr, nullptr);
    kiv_time_view_lerp(&anim, 0.5, nullptr, nullptr);
}

} // namespace
