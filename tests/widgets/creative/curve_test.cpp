// Key curves: automatic slopes, segment handles, evaluation against closed forms and
// an independent bisection of the Bezier, handle points in a plot, conversion to free
// handles and constrained moves.
#include "widgets/creative/kiv_creative.h"

#include <gtest/gtest.h>

#include <math.h>
#include <vector>

namespace {

kiv_curve_key key(float x, float y, uint8_t mode = KIV_CURVE_SMOOTH) {
    kiv_curve_key k = {};
    k.x = x;
    k.y = y;
    k.mode = mode;
    return k;
}

kiv_curve_key free_key(float x, float y, float in_dx, float in_dy, float out_dx, float out_dy) {
    kiv_curve_key k = key(x, y, KIV_CURVE_FREE);
    k.in_dx = in_dx;
    k.in_dy = in_dy;
    k.out_dx = out_dx;
    k.out_dy = out_dy;
    return k;
}

float eval(const std::vector<kiv_curve_key>& keys, float x) {
    return kiv_curve_eval(keys.data(), (int32_t)keys.size(), x);
}

// The Bezier value of one segment at x by plain bisection of x(t) in long double,
// sharing nothing with the library's solver: control points as given.
double bezier_oracle(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3, double x) {
    auto cubic = [](double a, double b, double c, double d, double t) {
        double s = 1 - t;
        return s * s * s * a + 3 * s * s * t * b + 3 * s * t * t * c + t * t * t * d;
    };
    long double lo = 0, hi = 1;
    for (int i = 0; i < 200; i++) {
        long double mid = (lo + hi) / 2;
        if (cubic(x0, x1, x2, x3, (double)mid) < x)
            lo = mid;
        else
            hi = mid;
    }
    return cubic(y0, y1, y2, y3, (double)((lo + hi) / 2));
}

TEST(CurveEval, EndsSingleKeyAndMissingArrays) {
    EXPECT_EQ(kiv_curve_eval(nullptr, 3, 0.5f), 0.0f);
    std::vector<kiv_curve_key> one = {key(2, 7)};
    EXPECT_EQ(kiv_curve_eval(one.data(), 0, 2.0f), 0.0f);
    EXPECT_EQ(kiv_curve_eval(one.data(), -1, 2.0f), 0.0f);
    for (float x : {-1e30f, 0.0f, 2.0f, 3.0f, INFINITY, -INFINITY, NAN}) EXPECT_EQ(eval(one, x), 7.0f) << x;

    std::vector<kiv_curve_key> keys = {key(0, 1), key(1, 4), key(3, -2)};
    for (float x : {-5.0f, 0.0f, -INFINITY, NAN}) EXPECT_EQ(eval(keys, x), 1.0f) << x;
    for (float x : {3.0f, 3.5f, INFINITY}) EXPECT_EQ(eval(keys, x), -2.0f) << x;
}

TEST(CurveEval, SmoothEndsEaseInAndOut) {
    // Flat end tangents put the handles at a third and two thirds: x(t) = t and the
    // value is the smoothstep 3x^2 - 2x^3.
    std::vector<kiv_curve_key> keys = {key(0, 0), key(1, 1)};
    EXPECT_FLOAT_EQ(eval(keys, 0.5f), 0.5f);
    for (int i = 0; i <= 20; i++) {
        float x = (float)i / 20.0f;
        EXPECT_NEAR(eval(keys, x), 3 * x * x - 2 * x * x * x, 2e-6) << x;
    }
}

TEST(CurveSlope, ExtremaClampAndSecant) {
    struct Case {
        kiv_curve_key a, k, b;
        float slope;
    };
    const Case cases[] = {
        {key(0, 0), key(1, 1), key(2, 0), 0.0f},      // a peak
        {key(0, 0), key(1, 0), key(2, 5), 0.0f},      // a flat secant on the left
        {key(0, 0), key(1, 0.1f), key(2, 10), 0.3f},  // limited to 3 x the smaller secant
        {key(0, 0), key(1, 1), key(3, 3), 1.0f},      // the secant over both neighbours
        {key(0, 4), key(2, 2), key(3, 0), -4.0f / 3}, // falling
        {key(1, 0), key(1, 1), key(2, 2), 0.0f},      // zero width on the left
        {key(0, 0), key(1, 1), key(1, 2), 0.0f},      // zero width on the right
    };
    for (const Case& c : cases) {
        kiv_curve_key keys[3] = {c.a, c.k, c.b};
        EXPECT_NEAR(kiv_curve_auto_slope(keys, 1), c.slope, 1e-6) << c.k.x << "," << c.k.y;
    }
    kiv_curve_key keys[3] = {key(0, 0), key(1, 1), key(2, 2)};
    EXPECT_EQ(kiv_curve_auto_slope(keys, 0), 0.0f);
    EXPECT_EQ(kiv_curve_auto_slope(nullptr, 1), 0.0f);
}

TEST(CurveEval, PeakStaysAtItsKey) {
    std::vector<kiv_curve_key> keys = {key(0, 0), key(1, 1), key(2, 0)};
    EXPECT_EQ(eval(keys, 1.0f), 1.0f);
    for (int i = 0; i <= 400; i++) EXPECT_LE(eval(keys, (float)i / 200.0f), 1.0f);
}

TEST(CurveEval, SmoothKeysNeverOvershoot) {
    // Rising values give a curve that never falls, however uneven the steps.
    std::vector<std::vector<kiv_curve_key>> runs = {
        {key(0, 0), key(1, 0.1f), key(2, 10)},
        {key(0, 0), key(0.1f, 5), key(3, 5.5f), key(3.2f, 9), key(10, 9.01f)},
        {key(-4, -100), key(-3.9f, 0), key(0, 0.001f), key(50, 1)},
    };
    for (const auto& keys : runs) {
        float x0 = keys.front().x, x1 = keys.back().x;
        float last = eval(keys, x0);
        for (int i = 1; i <= 4000; i++) {
            float x = x0 + (x1 - x0) * (float)i / 4000.0f;
            float y = eval(keys, x);
            EXPECT_GE(y, last - 1e-5f * fabsf(last)) << x;
            last = y;
        }
    }
}

TEST(CurveEval, BezierAgainstBisection) {
    // Free handles that make x(t) far from linear, including flat ends where the
    // Newton step has no slope to work with and bisection must carry the solve.
    struct Case {
        kiv_curve_key a, b;
    };
    const Case cases[] = {
        {free_key(0, 0, 0, 0, 0.9f, 3), free_key(1, 1, -0.9f, -3, 0, 0)},
        {free_key(0, 0, 0, 0, 0, 2), free_key(2, 1, -2, 0, 0, 0)},
        {free_key(0, 0, 0, 0, 4, -1), free_key(4, 2, 0, 1, 0, 0)},
        {free_key(1, 5, 0, 0, 0.01f, 0), free_key(3, -5, -1.99f, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        std::vector<kiv_curve_key> keys = {c.a, c.b};
        float ox, oy, ix, iy;
        kiv_curve_segment_controls(keys.data(), 2, 0, &ox, &oy, &ix, &iy);
        for (int i = 1; i < 100; i++) {
            float x = c.a.x + (c.b.x - c.a.x) * (float)i / 100.0f;
            double expected = bezier_oracle(c.a.x, c.a.y, c.a.x + ox, c.a.y + oy, c.b.x + ix, c.b.y + iy, c.b.x, c.b.y, x);
            EXPECT_NEAR(eval(keys, x), expected, 2e-4) << x;
        }
    }
}

TEST(CurveHandles, FreeHandlesAreShortenedAndNeverBackwards) {
    struct Case {
        kiv_curve_key a, b;
        float ox, oy, ix, iy;
    };
    const Case cases[] = {
        // Twice the width: used as the width, its rise halved.
        {free_key(0, 0, 0, 0, 2, 1), free_key(1, 1, -0.25f, -0.5f, 0, 0), 1, 0.5f, -0.25f, -0.5f},
        // Backward handles have no length in x.
        {free_key(0, 0, 0, 0, -1, 0.75f), free_key(1, 1, 0.5f, 0.25f, 0, 0), 0, 0.75f, 0, 0.25f},
        {free_key(0, 0, 0, 0, 0, 0), free_key(2, 0, -8, 4, 0, 0), 0, 0, -2, 1},
        // Automatic handles: a third of the width along the key's slope, flat at the ends.
        {key(0, 0), key(3, 6), 1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        kiv_curve_key keys[2] = {c.a, c.b};
        float ox = -9, oy = -9, ix = -9, iy = -9;
        kiv_curve_segment_controls(keys, 2, 0, &ox, &oy, &ix, &iy);
        EXPECT_FLOAT_EQ(ox, c.ox);
        EXPECT_FLOAT_EQ(oy, c.oy);
        EXPECT_FLOAT_EQ(ix, c.ix);
        EXPECT_FLOAT_EQ(iy, c.iy);
    }
    // An interior smooth key's handles follow its automatic slope on both sides.
    kiv_curve_key keys[3] = {key(0, 0), key(1, 1), key(3, 3)};
    float ox, oy, ix, iy;
    kiv_curve_segment_controls(keys, 3, 1, &ox, &oy, &ix, &iy);
    EXPECT_FLOAT_EQ(ox, 2.0f / 3);
    EXPECT_FLOAT_EQ(oy, 2.0f / 3);
    kiv_curve_segment_controls(keys, 3, 0, &ox, &oy, &ix, &iy);
    EXPECT_FLOAT_EQ(ix, -1.0f / 3);
    EXPECT_FLOAT_EQ(iy, -1.0f / 3);
    // Outside the segments every offset is 0.
    for (int32_t i : {-1, 2, 5}) {
        ox = oy = ix = iy = 9;
        kiv_curve_segment_controls(keys, 3, i, &ox, &oy, &ix, &iy);
        EXPECT_EQ(ox + oy + ix + iy, 0.0f) << i;
    }
}

TEST(CurveEval, StepLinearAndZeroWidth) {
    std::vector<kiv_curve_key> step = {key(0, 2, KIV_CURVE_STEP), key(1, 5)};
    for (float x : {0.0f, 0.25f, 0.999f}) EXPECT_EQ(eval(step, x), 2.0f) << x;
    EXPECT_EQ(eval(step, 1.0f), 5.0f);

    std::vector<kiv_curve_key> line = {key(0, 2, KIV_CURVE_LINEAR), key(4, 10)};
    EXPECT_FLOAT_EQ(eval(line, 1.0f), 4.0f);
    EXPECT_FLOAT_EQ(eval(line, 3.0f), 8.0f);

    // Two keys at one x: the curve jumps there and takes the right key's value.
    std::vector<kiv_curve_key> jump = {key(0, 0, KIV_CURVE_LINEAR), key(1, 1, KIV_CURVE_LINEAR),
                                       key(1, 3, KIV_CURVE_LINEAR), key(2, 3)};
    EXPECT_FLOAT_EQ(eval(jump, 0.5f), 0.5f);
    EXPECT_EQ(eval(jump, 1.0f), 3.0f);
    EXPECT_FLOAT_EQ(eval(jump, 0.9999f), 0.9999f);

    // Mode values outside the table behave as smooth.
    std::vector<kiv_curve_key> odd = {key(0, 0, 200), key(1, 1, 4)};
    EXPECT_FLOAT_EQ(eval(odd, 0.5f), 0.5f);
    EXPECT_NEAR(eval(odd, 0.25f), 3 * 0.0625f - 2 * 0.015625f, 2e-6);
}

TEST(CurveMakeFree, KeepsTheCurve) {
    std::vector<kiv_curve_key> keys = {key(0, 0), key(0.7f, 2), key(1.5f, 1.2f), key(2, 1.3f),
                                       key(2, 3),  key(3.1f, -1), key(4, 0)};
    std::vector<float> before;
    for (int i = 0; i < 50; i++) before.push_back(eval(keys, -0.2f + 4.4f * (float)i / 49.0f));
    for (int32_t i = 0; i < (int32_t)keys.size(); i++) kiv_curve_key_make_free(keys.data(), (int32_t)keys.size(), i);
    for (const kiv_curve_key& k : keys) EXPECT_EQ(k.mode, KIV_CURVE_FREE);
    for (int i = 0; i < 50; i++) EXPECT_EQ(eval(keys, -0.2f + 4.4f * (float)i / 49.0f), before[(size_t)i]) << i;
    // The handles of the first key: no incoming length, a flat outgoing third.
    EXPECT_EQ(keys[0].in_dx, 0.0f);
    EXPECT_FLOAT_EQ(keys[0].out_dx, 0.7f / 3);
    EXPECT_EQ(keys[0].out_dy, 0.0f);
    // Out of range: nothing changes.
    kiv_curve_key_make_free(keys.data(), 7, 7);
    kiv_curve_key_make_free(keys.data(), 7, -1);
    kiv_curve_key_make_free(nullptr, 7, 0);
}

TEST(CurveMove, HeldBetweenNeighboursAndInsideTheRange) {
    struct Case {
        int32_t index;
        float nx, ny;
        int changed;
        float x, y;
    };
    const Case cases[] = {
        {1, 5.0f, 0.5f, 1, 2.0f, 0.5f},   // past the right neighbour: stops at its x
        {1, -3.0f, 0.5f, 1, 0.0f, 0.5f},  // past the left one
        {1, 1.5f, -7.0f, 1, 1.5f, -1.0f}, // below y_min
        {1, 1.5f, 9.0f, 1, 1.5f, 1.0f},   // above y_max
        {1, 1.0f, 0.25f, 0, 1.0f, 0.25f}, // where it is: no change
        {0, -5.0f, 0.25f, 1, -1.0f, 0.25f},
        {2, 9.0f, 0.25f, 1, 3.0f, 0.25f},
        {1, NAN, 0.75f, 1, 1.0f, 0.75f}, // a NaN keeps that coordinate
        {1, 1.25f, NAN, 1, 1.25f, 0.25f},
        {1, NAN, NAN, 0, 1.0f, 0.25f},
        {3, 1.0f, 1.0f, 0, 0, 0}, // out of range
        {-1, 1.0f, 1.0f, 0, 0, 0},
    };
    for (const Case& c : cases) {
        kiv_curve_key keys[3] = {key(0, 0.25f), key(1, 0.25f), key(2, 0.25f)};
        kiv_curve_key before[3] = {keys[0], keys[1], keys[2]};
        EXPECT_EQ(kiv_curve_key_move(keys, 3, c.index, -1, 3, -1, 1, c.nx, c.ny), c.changed) << c.index << " " << c.nx;
        for (int32_t i = 0; i < 3; i++) {
            if (i == c.index) {
                EXPECT_EQ(keys[i].x, c.x) << c.index << " " << c.nx;
                EXPECT_EQ(keys[i].y, c.y) << c.index << " " << c.ny;
            } else {
                EXPECT_EQ(keys[i].x, before[i].x);
            }
        }
    }
    // Neighbours closer than the range's ends hold the key even when they cross:
    // then x does not move at all.
    kiv_curve_key crossed[3] = {key(2, 0), key(1, 0), key(0.5f, 0)};
    EXPECT_EQ(kiv_curve_key_move(crossed, 3, 1, -10, 10, -1, 1, 5.0f, 0.5f), 1);
    EXPECT_EQ(crossed[1].x, 1.0f);
    EXPECT_EQ(crossed[1].y, 0.5f);
}

TEST(CurveHandlePoint, ScreenPositionsAndTheMinimumDistance) {
    const kiv_rect plot = {10, 20, 200, 100}; // x 0..2 -> 200 px, y 0..1 -> 100 px
    kiv_vec2 p = {-1, -1};
    // A long free handle lands where the mapping puts it.
    kiv_curve_key far[2] = {free_key(0, 0, 0, 0, 1, 0.5f), key(2, 1)};
    ASSERT_EQ(kiv_curve_handle_point(far, 2, 0, 1, plot, 0, 2, 0, 1, &p), 1);
    EXPECT_FLOAT_EQ(p.x, 110);
    EXPECT_FLOAT_EQ(p.y, 70);
    // A handle on its key sits 18 px beside it: right going out, left coming in.
    kiv_curve_key flat[2] = {free_key(0, 0.5f, 0, 0, 0, 0), free_key(2, 0.5f, 0, 0, 0, 0)};
    ASSERT_EQ(kiv_curve_handle_point(flat, 2, 0, 1, plot, 0, 2, 0, 1, &p), 1);
    EXPECT_FLOAT_EQ(p.x, 28);
    EXPECT_FLOAT_EQ(p.y, 70);
    ASSERT_EQ(kiv_curve_handle_point(flat, 2, 1, 0, plot, 0, 2, 0, 1, &p), 1);
    EXPECT_FLOAT_EQ(p.x, 192);
    EXPECT_FLOAT_EQ(p.y, 70);
    // A short one is pushed out to 18 px along its own direction (3-4-5 here).
    kiv_curve_key shorty[2] = {free_key(0, 0, 0, 0, 0.06f, 0.08f), key(2, 1)};
    ASSERT_EQ(kiv_curve_handle_point(shorty, 2, 0, 1, plot, 0, 2, 0, 1, &p), 1);
    EXPECT_NEAR(p.x, 10 + 18 * 0.6f, 1e-4);
    EXPECT_NEAR(p.y, 120 - 18 * 0.8f, 1e-4);
}

TEST(CurveHandlePoint, KeysWithoutAHandle) {
    const kiv_rect plot = {0, 0, 100, 100};
    kiv_vec2 p = {-1, -1};
    struct Case {
        std::vector<kiv_curve_key> keys;
        int32_t index;
        int outgoing;
    };
    const Case cases[] = {
        {{key(0, 0), key(1, 1)}, 1, 1},                              // last key, outgoing
        {{key(0, 0), key(1, 1)}, 0, 0},                              // first key, incoming
        {{key(0, 0, KIV_CURVE_LINEAR), key(1, 1)}, 0, 1},            // a linear key
        {{key(0, 0), key(1, 1, KIV_CURVE_STEP), key(2, 0)}, 1, 0},   // a step key
        {{key(0, 0, KIV_CURVE_STEP), key(1, 1)}, 1, 0},              // after a step key
        {{key(0, 0), key(1, 1), key(1, 2)}, 1, 1},                   // zero width to the right
        {{key(0, 0), key(1, 1), key(1, 2)}, 2, 0},                   // zero width to the left
        {{key(0, 0), key(1, 1)}, 2, 1},                              // past the end
        {{key(0, 0), key(1, 1)}, -1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kiv_curve_handle_point(c.keys.data(), (int32_t)c.keys.size(), c.index, c.outgoing, plot, 0, 2, 0, 2, &p),
                  0)
            << c.index;
        EXPECT_EQ(p.x, -1.0f);
    }
    kiv_curve_key ok[2] = {key(0, 0), key(1, 1)};
    EXPECT_EQ(kiv_curve_handle_point(nullptr, 2, 0, 1, plot, 0, 2, 0, 2, &p), 0);
    EXPECT_EQ(kiv_curve_handle_point(ok, 2, 0, 1, plot, 0, 2, 0, 2, nullptr), 1);
}

TEST(CurveModes, Names) {
    EXPECT_STREQ(kiv_curve_mode_names[KIV_CURVE_SMOOTH], "Smooth");
    EXPECT_STREQ(kiv_curve_mode_names[KIV_CURVE_FREE], "Free");
    EXPECT_STREQ(kiv_curve_mode_names[KIV_CURVE_LINEAR], "Linear");
    EXPECT_STREQ(kiv_curve_mode_names[KIV_CURVE_STEP], "Step");
    EXPECT_EQ(sizeof(kiv_curve_key), 28u);
}

} // namespace
