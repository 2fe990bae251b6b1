// Time-axis labels: a value's label on number and hour axes, through formats and
// callbacks; and the tick labels drawn under a plot, checked against a placement
// worked out here from the rule (walking the ticks by adding the step, labels by
// snprintf and by hand) for the axes of the design and for crowded ones.
#include "support/harness.h"
#include "tests/widgets/data/draw_callback.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

kiv_time_axis number_time_axis(double start, double end, double step = 0, const char* format = nullptr) {
    kiv_time_axis a{};
    a.start = start;
    a.end = end;
    a.step = step;
    a.units = KIV_AXIS_NUMBER;
    a.format = format;
    return a;
}

kiv_time_axis hours_time_axis(double start, double end, double step = 0) {
    kiv_time_axis a = number_time_axis(start, end, step);
    a.units = KIV_AXIS_HOURS;
    return a;
}

void axis_label_in_brackets(void* user, double value, char* buffer, int32_t size) {
    ++*(int*)user;
    snprintf(buffer, (size_t)size, "[%g]", value);
}

void axis_label_too_long(void*, double, char* buffer, int32_t size) {
    memset(buffer, 'x', (size_t)size); // no NUL at all
}

TEST(TimeAxisValueLabel, TableOfHoursNumbersFormatsAndCallbacks) {
    kivtest::Harness h;
    h.begin();
    kiv_ctx* ctx = h.ctx();
    const struct {
        kiv_time_axis axis;
        double value;
        int short_hours;
        const char* text;
    } cases[] = {
        {hours_time_axis(0, 24), 6, 0, "06:00"},
        {hours_time_axis(0, 24), 6, 1, "06"},
        {hours_time_axis(0, 24), 6.25, 1, "06:15"},
        {hours_time_axis(0, 24), -1.5, 0, "22:30"},
        {hours_time_axis(0, 24), -24, 1, "00"},
        {hours_time_axis(0, 24), 24, 1, "00"},
        {hours_time_axis(0, 24), 49.5, 0, "01:30"},
        {hours_time_axis(0, 24), 0.125, 0, "00:08"},  // 7.5 minutes: halves round away from zero
        {hours_time_axis(0, 24), -0.125, 0, "23:52"},
        {hours_time_axis(0, 24), 1e15, 0, "16:00"},   // whole minutes far past any day
        {hours_time_axis(0, 24), NAN, 0, "00:00"},
        {number_time_axis(0, 1), 0.5, 0, "0.5"},
        {number_time_axis(0, 1), -1e-12, 0, "0"},         // a rounding remnant shows as 0
        {number_time_axis(0, 1), 1e-17, 0, "0"},
        {number_time_axis(0, 1), 2e-9, 0, "2e-09"},
        {number_time_axis(0, 1, 0, ""), 1234567, 0, "1.23457e+06"},
        {number_time_axis(0, 1, 0, "%.1f ms"), 2.25, 0, "2.2 ms"},
        {number_time_axis(0, 1, 0, "%+.0f%%"), 12, 0, "+12%"},
        {number_time_axis(0, 1, 0, "%s"), 2.5, 0, "2.5"},  // refused formats read as %g
        {number_time_axis(0, 1, 0, "%n"), 2.5, 0, "2.5"},
        {number_time_axis(0, 1, 0, "%d"), 2.5, 0, "2.5"},
        {number_time_axis(0, 1, 0, "%f %f"), 2.5, 0, "2.5"},
        {number_time_axis(0, 1, 0, "%*f"), 2.5, 0, "2.5"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(kiv_time_axis_value_label(ctx, &c.axis, c.value, c.short_hours), c.text)
            << c.value << " " << (c.axis.format ? c.axis.format : "(none)");

    // A callback gives every label, units and format aside, and sees 0 for a remnant.
    int calls = 0;
    kiv_time_axis with_fn = hours_time_axis(0, 24);
    with_fn.format = "%s";
    with_fn.label_fn = axis_label_in_brackets;
    with_fn.label_user = &calls;
    EXPECT_STREQ(kiv_time_axis_value_label(ctx, &with_fn, 6, 1), "[6]");
    EXPECT_STREQ(kiv_time_axis_value_label(ctx, &with_fn, -1e-10, 0), "[0]");
    EXPECT_EQ(calls, 2);
    with_fn.label_fn = axis_label_too_long;
    const char* cut = kiv_time_axis_value_label(ctx, &with_fn, 1, 0);
    EXPECT_EQ(strlen(cut), 63u);
    EXPECT_EQ(kiv_time_axis_value_label(ctx, nullptr, 1, 0), nullptr);
    h.end();
}

// Where each label should go, by the rule: walk the ticks by adding the step, centre
// each label on its tick, keep it in the clip span and drop it when it starts less
// than 6 px after the last one drawn.
struct placed_axis_label {
    std::string text;
    float x, w;
};

std::string expected_axis_label(const kiv_time_axis& a, double t) {
    char buffer[64];
    if (fabs(t) < 1e-9) t = 0;
    if (a.units == KIV_AXIS_HOURS) {
        long m = lround(60 * t);
        m = ((m % 1440) + 1440) % 1440;
        if (m % 60 == 0)
            snprintf(buffer, sizeof buffer, "%02ld", m / 60);
        else
            snprintf(buffer, sizeof buffer, "%02ld:%02ld", m / 60, m % 60);
    } else {
        snprintf(buffer, sizeof buffer, a.format ? a.format : "%g", t);
    }
    return buffer;
}

std::vector<placed_axis_label> expected_axis_placement(kiv_ctx* ctx, const kiv_time_axis& a, double h, float x, float width,
                                       float clip_x, float clip_w) {
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    std::vector<placed_axis_label> out;
    float right = -1e9f;
    for (double t = ceil(a.start / h - 1e-9) * h; t <= a.end + 1e-6 * h; t += h) {
        const std::string text = expected_axis_label(a, t);
        const float lw = kiv_text_measure(ctx, KIV_FONT_MONO, size, text.c_str(), (int32_t)text.size(), 1);
        const float tick = (float)((t - a.start) / (a.end - a.start)) * width + x;
        const float lx = fminf(fmaxf(tick - lw / 2, clip_x), clip_x + clip_w - lw);
        if (lx < right + 6) continue;
        out.push_back({text, lx, lw});
        right = lx + lw;
    }
    return out;
}

struct time_axis_case {
    const char* what;
    kiv_time_axis axis;
    double step; // the step the rule picks (the axis's own when it has one)
    float x, width, clip_x, clip_w;
};

class TimeAxisTicks : public testing::TestWithParam<time_axis_case> {};

TEST_P(TimeAxisTicks, LabelsWhereTheRulePlacesThem) {
    const time_axis_case& c = GetParam();
    kivtest::Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const auto quads = drawcallback::drawn(
        ui, [&](kiv_ctx* cx) { kiv_time_axis_ticks(cx, &c.axis, c.x, c.width, 300, c.clip_x, c.clip_w); });
    const std::vector<placed_axis_label> want = expected_axis_placement(ctx, c.axis, c.step, c.x, c.width, c.clip_x, c.clip_w);
    ASSERT_FALSE(want.empty());
    std::vector<kivtest::DrawnQuad> glyphs;
    for (const kivtest::DrawnQuad& q : quads)
        if (q.mode == KIV_VERTEX_MODE_GLYPH) glyphs.push_back(q);
    // Glyphs come label by label, one a character (the labels here have no spaces).
    size_t next = 0;
    for (const placed_axis_label& p : want) {
        ASSERT_LE(next + p.text.size(), glyphs.size()) << c.what << ": " << p.text;
        float left = 1e9f, right = -1e9f;
        for (size_t i = 0; i < p.text.size(); i++, next++) {
            left = fminf(left, glyphs[next].x);
            right = fmaxf(right, glyphs[next].x + glyphs[next].w);
            EXPECT_EQ(glyphs[next].color, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
            EXPECT_NEAR(glyphs[next].y, 300, 20);
        }
        EXPECT_GE(left, p.x - 1.0f) << c.what << ": " << p.text;
        EXPECT_LE(right, p.x + p.w + 1.0f) << c.what << ": " << p.text;
        EXPECT_LE(right, c.clip_x + c.clip_w + 1.0f) << c.what << ": " << p.text;
    }
    EXPECT_EQ(next, glyphs.size()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Axes, TimeAxisTicks,
    testing::Values(
        time_axis_case{"0..100 on 560 px: 0, 10 .. 100", number_time_axis(0, 100), 10, 20, 560, 20, 594},
        time_axis_case{"0..1 on 100 px: 0 and 1", number_time_axis(0, 1), 1, 20, 100, 20, 134},
        time_axis_case{"hours 0..24 on 400 px: every 3 h, 24 h as 00", hours_time_axis(0, 24), 3, 20, 400, 20, 434},
        time_axis_case{"hours over 90 minutes: every quarter", hours_time_axis(0, 1.5), 0.25, 20, 400, 20, 434},
        time_axis_case{"negative numbers", number_time_axis(-50, 50), 20, 20, 300, 20, 334},
        time_axis_case{"a format", number_time_axis(0, 2, 0, "%.2f"), 0.2, 20, 560, 20, 594},
        time_axis_case{"crowded: a step of 1 over 0..1000", number_time_axis(0, 1000, 1), 1, 20, 300, 20, 334},
        time_axis_case{"crowded hours: every 5 minutes", hours_time_axis(20, 30, 1.0 / 12), 1.0 / 12, 20, 300, 20, 334},
        time_axis_case{"the last label pushed left inside the clip", number_time_axis(0, 100, 12.5), 12.5, 20, 560, 20, 560},
        time_axis_case{"a clip span narrower than a label", number_time_axis(0, 100, 50), 50, 20, 560, 300, 10}),
    [](const testing::TestParamInfo<time_axis_case>& i) { return "axis" + std::to_string(i.index); });

TEST(TimeAxisTicksEdges, NothingForAnEmptyAxisOrAnAutomaticStepWithoutWidth) {
    kivtest::Ui ui;
    const struct {
        kiv_time_axis axis;
        float width;
    } cases[] = {{number_time_axis(5, 5), 300},  {number_time_axis(5, 1), 300}, {number_time_axis(0, 10), 0},
                 {hours_time_axis(0, 24), -4},   {number_time_axis(NAN, 1), 300}, {number_time_axis(0, INFINITY), 300}};
    for (const auto& c : cases) {
        const auto quads = drawcallback::drawn(
            ui, [&](kiv_ctx* cx) { kiv_time_axis_ticks(cx, &c.axis, 20, c.width, 300, 0, 800); });
        EXPECT_TRUE(quads.empty()) << c.axis.start << ".." << c.axis.end << " on " << c.width;
    }
}

TEST(TimeAxisTicksEdges, AStepTooFineForTheValuesStillEnds) {
    kivtest::Ui ui;
    // At 1e9 a step of 1e-9 no longer moves a value (t + h == t); the ticks are taken
    // by index and stop after 4096.
    const kiv_time_axis axes[] = {number_time_axis(0, 1e9, 1e-9), number_time_axis(1e9, 2e9, 1e-9),
                                  hours_time_axis(-1e12, 1e12, 1e-3)};
    for (const kiv_time_axis& a : axes) {
        const auto quads =
            drawcallback::drawn(ui, [&](kiv_ctx* cx) { kiv_time_axis_ticks(cx, &a, 20, 700, 300, 0, 800); });
        EXPECT_FALSE(quads.empty()) << a.start;
    }
}

TEST(TimeAxisTicksEdges, CallbackLabelsForEveryTick) {
    kivtest::Ui ui;
    int calls = 0;
    kiv_time_axis a = hours_time_axis(0, 24);
    a.label_fn = axis_label_in_brackets;
    a.label_user = &calls;
    drawcallback::drawn(ui, [&](kiv_ctx* cx) { kiv_time_axis_ticks(cx, &a, 20, 400, 300, 20, 434); });
    EXPECT_EQ(calls, 9); // every 3 h from 0 to 24, each formatted once
}

} // namespace
