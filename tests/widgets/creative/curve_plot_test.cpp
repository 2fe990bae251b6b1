// The curve plot's layout: margins, tick counts asked of the nice scale, the decimals a
// step needs, and the y labels' width with the caller's format or without it.
#include "support/render.h"
#include "support/ui.h"
#include "widgets/creative/internal.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The plot layout's margins, steps and label texts are compared with values worked out separately
// from the same rect and range. nice_step asks the chart's nice scale for a given number of ticks
// and keeps only the step, so a layout can be checked against the tick count a case expects. The
// later tests cover the decimals a step needs and the formats a caller may pass, which together
// decide the label width and so the left margin.
float nice_step(float lo, float hi, int32_t ticks) {
    float a = 0, b = 0, step = 0;
    kiv_chart_nice_scale(lo, hi, ticks, &a, &b, &step);
    return step;
}

TEST(CurvePlotLayout, MarginsAndTheTickCountsAskedOfTheNiceScale) {
    struct Case {
        const char* name;
        kiv_rect rect;
        float x_min, x_max, y_min, y_max;
        // Counts requested from the nice scale, which may settle on a different number of ticks.
        int32_t y_ticks, x_ticks;
    };
    const Case cases[] = {
        {"300 x 100: too low for more than 2 y ticks", {10, 20, 300, 100}, 0, 10, 0, 1, 2, 2},
        {"1000 x 300: 10 x ticks, 5 y ticks", {0, 0, 1000, 300}, 0, 10, -3, 7, 5, 10},
        {"a tiny item still has a 1 px plot", {0, 0, 30, 20}, 0, 1, 0, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kivtest::Ui ui;
        kiv_ctx* ctx = ui.ctx();
        const kiv_curve_plot p = kiv_curve_plot_layout(ctx, c.rect, c.x_min, c.x_max, c.y_min, c.y_max, nullptr);
        const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs) + 0.5f;
        const float lh = kiv_text_block_height(ctx, KIV_FONT_REGULAR, s);
        EXPECT_FLOAT_EQ(p.label_size, s);
        EXPECT_FLOAT_EQ(p.y, c.rect.y + 12);
        // 12 px above, a label line and 14 px below. An item 20 px high is already at -6 before
        // the label line, so the floor of 1 applies.
        const float ph = c.rect.h - 12 - lh - 14;
        EXPECT_FLOAT_EQ(p.h, ph > 1 ? ph : 1);
        // The left margin follows the widest y label, so only its minimum is fixed; the width
        // below is derived from the margin found.
        EXPECT_GE(p.x - c.rect.x, 20.0f); // 12 + label + 8, or 20
        const float pw = c.rect.w - (p.x - c.rect.x) - 14;
        EXPECT_FLOAT_EQ(p.w, pw > 1 ? pw : 1);
        EXPECT_FLOAT_EQ(p.y_step, nice_step(c.y_min, c.y_max, c.y_ticks));
        EXPECT_FLOAT_EQ(p.x_step, nice_step(c.x_min, c.x_max, c.x_ticks));
    }
}

// 2.5 needs one decimal and 0.25 two. A step of 1e-7 stops at the limit of six, and 0 gives none.
TEST(CurvePlotLayout, DecimalsShowTheStepExactly) {
    const struct {
        float step;
        int32_t decimals;
    } cases[] = {{1, 0}, {0.25f, 2}, {2.5f, 1}, {0.001f, 3}, {1e-7f, 6}, {500, 0}, {0.5f, 1}, {0, 0}};
    for (const auto& c : cases) EXPECT_EQ(kiv_curve_step_decimals(c.step), c.decimals) << "step " << c.step;
}

// An accepted format brings its own precision, so "%.3f s" ignores the 0 decimals. One that does
// not take a float is refused and the default used: "%s" with one decimal prints 2.5. A value that
// rounds to zero loses its minus sign.
TEST(CurvePlotLayout, LabelsUseTheCheckedFormatAndFallBackOnARefusedOne) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        const char* format;
        int32_t decimals;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {nullptr, 2, 0.25f, "0.25"},    {nullptr, 0, 3.0f, "3"},         {nullptr, 1, -0.01f, "0.0"},
        {"%.3f s", 0, 1.5f, "1.500 s"}, {"%s", 1, 2.5f, "2.5"},          {"%n", 0, 4.0f, "4"},
        {"%d", 2, 1.0f, "1.00"},        {nullptr, 6, 1e-7f, "0.000000"},
    };
    ui.frame([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.format ? c.format : "(default)");
            EXPECT_STREQ(kiv_curve_axis_text(ctx, c.format, c.decimals, c.value), c.text);
        }
    });
}

// Only the format differs between the three layouts, so any shift of the plot's left edge comes
// from label width.
TEST(CurvePlotLayout, ARefusedFormatMeasuresLikeTheDefault) {
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const kiv_rect r = {0, 0, 400, 200};
    const kiv_curve_plot plain = kiv_curve_plot_layout(ctx, r, 0, 1, 0, 1000, nullptr);
    const kiv_curve_plot refused = kiv_curve_plot_layout(ctx, r, 0, 1, 0, 1000, "%s%s%s");
    const kiv_curve_plot wide = kiv_curve_plot_layout(ctx, r, 0, 1, 0, 1000, "%.4f units");
    EXPECT_FLOAT_EQ(refused.x, plain.x);
    EXPECT_GT(wide.x, plain.x);
}

} // namespace
