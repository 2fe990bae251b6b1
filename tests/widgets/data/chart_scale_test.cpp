// Nice axis scales, their epsilon and chart colours.
#include "support/harness.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

struct ScaleCase {
    float lo, hi;
    int32_t ticks;
    float min, max, step;
};

void expect_scale(const ScaleCase& c) {
    float min = -1.0f, max = -1.0f, step = -1.0f;
    kiv_chart_nice_scale(c.lo, c.hi, c.ticks, &min, &max, &step);
    // Exact: the scale is single precision throughout, on every build.
    EXPECT_EQ(min, c.min) << c.lo << ".." << c.hi << " in " << c.ticks;
    EXPECT_EQ(max, c.max) << c.lo << ".." << c.hi << " in " << c.ticks;
    EXPECT_EQ(step, c.step) << c.lo << ".." << c.hi << " in " << c.ticks;
}

TEST(ChartScale, WorkedRanges) {
    const ScaleCase cases[] = {
        {0.0f, 97.0f, 4, 0.0f, 100.0f, 25.0f},
        {0.0f, 1.0f, 4, 0.0f, 1.0f, 0.25f},
        {5.0f, 5.0f, 4, 5.0f, 6.0f, 0.25f},     // empty: hi becomes lo + 1
        {-3.0f, 7.0f, 5, -4.0f, 8.0f, 2.0f},
        {0.0f, 9.0f, 4, 0.0f, 10.0f, 2.5f},
        {0.0f, 9.0f, 5, 0.0f, 10.0f, 2.0f},
        {-7.0f, -3.0f, 4, -7.0f, -3.0f, 1.0f},
        {-7.0f, -3.0f, 5, -7.0f, -3.0f, 1.0f},  // a raw 0.8 rounds up to a whole decade
        {0.0f, 0.0f, 4, 0.0f, 1.0f, 0.25f},
        {10.0f, 0.0f, 4, 10.0f, 11.0f, 0.25f},   // reversed: grows up from lo
        {0.0f, 75.0f, 2, 0.0f, 100.0f, 50.0f},
        {0.0f, 1e-45f, 4, 0.0f, 1e-45f, 1e-45f}, // below the smallest decade: never a zero step
    };
    for (const ScaleCase& c : cases) expect_scale(c);
}

// Rows from tests/widgets/data/make_scale_cases.py: spans from wide to below the
// epsilon, at magnitudes from 1e-7 to 1e9.
TEST(ChartScale, MatchesAnIndependentSinglePrecisionReading) {
    const ScaleCase kPythonScales[] = {
        {15897532.0f, 120692056.0f, 5, 0.0f, 140000000.0f, 20000000.0f},
        {-0.743255258f, -0.743254542f, 6, -0.743255973f, -0.743246019f, 9.99999997e-07f},
        {5.49925403e-08f, 1.52826817e-06f, 4, 0.0f, 1.99999999e-06f, 4.99999999e-07f},
        {69979760.0f, 69979768.0f, 5, 69979696.0f, 69980496.0f, 100.0f},
        {-0.00049907522f, -0.00049907458f, 10, -0.000499075977f, -0.000499064976f, 9.99999972e-10f},
        {-0.000185227284f, -0.000184245655f, 5, -0.0001854f, -0.000184200006f, 2.00000002e-07f},
        {4.75340271f, 4.75340891f, 5, 4.75339985f, 4.75344992f, 9.99999975e-06f},
        {-76.3577728f, -76.3557968f, 4, -76.3579941f, -76.3554916f, 0.000499999966f},
        {-133164768.0f, -133164640.0f, 4, -133165000.0f, -133163752.0f, 250.0f},
        {-8.22793766e-07f, 3.9993472e-07f, 4, -9.99999997e-07f, 4.99999999e-07f, 2.49999999e-07f},
        {-0.773045957f, -0.77304399f, 5, -0.773046017f, -0.77303797f, 9.99999997e-07f},
        {-42995320.0f, -42995212.0f, 4, -42995400.0f, -42994900.0f, 100.0f},
        {9.15559722e-05f, 9.15561322e-05f, 6, 9.15558048e-05f, 9.15572018e-05f, 2.00000003e-10f},
        {0.0592726842f, 0.203929365f, 6, 0.049999997f, 0.224999994f, 0.0249999985f},
        {0.174445778f, 0.174446613f, 4, 0.174445748f, 0.174447253f, 2.49999999e-07f},
        {-1.19385469f, 14.7733793f, 4, -5.0f, 15.0f, 5.0f},
        {-0.0389454849f, 0.0116029475f, 4, -0.0399999991f, 0.0199999996f, 0.00999999978f},
        {-6734.99609f, -1751.51099f, 4, -7000.0f, -1000.0f, 1000.0f},
        {6.07364063e-06f, 6.12088479e-06f, 6, 6.06999993e-06f, 6.12999975e-06f, 9.99999994e-09f},
        {-378177440.0f, 645865152.0f, 6, -400000000.0f, 800000000.0f, 200000000.0f},
        {6.50779248e-06f, 1.9382649e-05f, 5, 4.99999987e-06f, 1.99999995e-05f, 2.49999994e-06f},
        {-3.93525113e-07f, -3.93524317e-07f, 6, -3.93525511e-07f, -3.93520509e-07f, 4.99999998e-13f},
        {501.463226f, 501.463959f, 10, 501.462952f, 501.472961f, 0.000999999931f},
        {17.4377117f, 17.4377632f, 10, 17.4377003f, 17.4380493f, 2.49999994e-05f},
        {5.54202337e-08f, 4.84189854e-07f, 10, 5.00000006e-08f, 4.99999999e-07f, 5.00000006e-08f},
        {-43593.207f, 107321.984f, 10, -60000.0f, 120000.0f, 20000.0f},
        {-3.89292524e-07f, 1.32696883e-07f, 4, -4.00000005e-07f, 2.00000002e-07f, 1.00000001e-07f},
        {0.017391609f, 0.0173916146f, 5, 0.0173915997f, 0.0173917748f, 2.50000003e-08f},
        {-0.327187836f, -0.315148801f, 2, -0.330000013f, -0.315000027f, 0.00500000035f},
        {-0.0411524586f, 0.0555992909f, 6, -0.0599999987f, 0.0599999987f, 0.0199999996f},
        {-471008064.0f, 989194752.0f, 6, -500000000.0f, 1e+09f, 250000000.0f},
        {-341679.219f, -322257.281f, 6, -342500.0f, -320000.0f, 2500.0f},
    };
    for (const ScaleCase& c : kPythonScales) expect_scale(c);
}

TEST(ChartScale, EpsilonIsWhatTheScaleWidensTo) {
    EXPECT_EQ(kiv_chart_scale_epsilon(-3.0f, 7.0f, 5.0f), 7.0f * 1.1920929e-7f * 16.0f * 5.0f);
    EXPECT_EQ(kiv_chart_scale_epsilon(-8.0f, 2.0f, 4.0f), 8.0f * 1.1920929e-7f * 16.0f * 4.0f);
    EXPECT_EQ(kiv_chart_scale_epsilon(0.0f, 0.0f, 4.0f), 0.0f);
    // A span below the epsilon is widened to it: 1e6 .. 1e6 + 1/16 in 4 ticks becomes
    // 1e6 .. 1e6 + eps, whose quarter rounds to a step of 2.
    const float eps = kiv_chart_scale_epsilon(1e6f, 1e6f + 0.0625f, 4.0f);
    ASSERT_GT(eps, 0.0625f);
    float min, max, step;
    kiv_chart_nice_scale(1e6f, 1e6f + 0.0625f, 4, &min, &max, &step);
    EXPECT_EQ(step, 2.0f);
    EXPECT_EQ(min, 1e6f);
    EXPECT_EQ(max, ceilf((1e6f + eps) / 2.0f) * 2.0f);
}

TEST(ChartScale, BadInputGivesNoStepToLoopOn) {
    // A tick count below 1 counts as 1.
    expect_scale({0.0f, 97.0f, 0, 0.0f, 100.0f, 100.0f});
    expect_scale({0.0f, 97.0f, -3, 0.0f, 100.0f, 100.0f});
    // An unordered hi counts as an empty range.
    expect_scale({2.0f, NAN, 4, 2.0f, 3.0f, 0.25f});
    // A lo that is not a number, infinite bounds, or a span past the float range: NaN
    // everywhere, so a caller's tick loop runs no step.
    const float bad[][2] = {{NAN, 1.0f}, {0.0f, INFINITY}, {-INFINITY, 0.0f}, {-3e38f, 3e38f}};
    for (const auto& b : bad) {
        float min = 0.0f, max = 0.0f, step = 0.0f;
        kiv_chart_nice_scale(b[0], b[1], 4, &min, &max, &step);
        EXPECT_TRUE(isnan(min) && isnan(max) && isnan(step)) << b[0] << ".." << b[1];
    }
    // Null outputs are skipped.
    kiv_chart_nice_scale(0.0f, 1.0f, 4, nullptr, nullptr, nullptr);
}

TEST(ChartColor, LiteralTokenOrSeries) {
    kivtest::Harness h;
    kiv_ctx* ctx = h.ctx();
    const kiv_color* live = kiv_theme_palette(ctx);
    struct Case {
        kiv_color color;
        uint32_t index;
        kiv_color expected;
    };
    const Case cases[] = {
        {0x80123456u, 0, 0x80123456u},                 // alpha: as it is, whatever the index
        {0x01000000u, 5, 0x01000000u},
        {KIV_COLOR_TOKEN(11), 3, live[KIV_PAL_ACCENT]},  // token: the live slot
        {KIV_COLOR_TOKEN(34), 0, live[34]},
        {KIV_COLOR_TOKEN(40), 0, 0},                   // a tone slot: tokens stop at 34
        {0x001DC5FFu, 0, 0},
        {0, 7, live[30]},                              // nothing: series slot 29 + index mod 6
        {0, 0, live[29]},
        {0x00123456u, 2, live[31]},                    // alpha 0, not a token
        {0x001DC500u, 4, live[33]},                    // the token form without a slot
        {0, 0xFFFFFFFFu, live[32]},                    // an unsigned modulo: 4294967295 mod 6 = 3
    };
    for (const Case& c : cases) EXPECT_EQ(kiv_chart_color(ctx, c.color, c.index), c.expected) << std::hex << c.color;
    // The series colours follow the palette: another accent gives other colours.
    const kiv_color before = kiv_chart_color(ctx, 0, 0);
    kiv_theme_init(ctx, 1, 4);
    EXPECT_EQ(kiv_chart_color(ctx, 0, 0), kiv_theme_palette(ctx)[29]);
    EXPECT_NE(kiv_chart_color(ctx, 0, 0), before);
}

} // namespace
