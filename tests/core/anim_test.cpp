/*
 * Drives the animation helpers one frame at a time through a Harness and checks the value, the
 * stored state and want_frame, the flag by which an unfinished animation asks for another frame.
 * Each helper is called between begin and end, since its step comes from the frame's time. The
 * first frame snaps, so tests of motion warm up before they start. Plain springs and smoothing
 * keep their state in the test's own variables, while the fades and the id springs find theirs in
 * the context under an id.
 */
#include "core/color_internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>
#include <math.h>

using kivtest::Harness;

namespace {

// A frame whose animations advance by dt: the frame before asks for another, so the
// step is not shortened as after an idle wait.
void busy_frame(Harness& h, float dt) {
    h.begin(dt);
    kiv_ctx_request_frame(h.ctx());
    h.end();
}

// Past the first frame, where everything snaps; the last frame was busy.
void warm_up(Harness& h) {
    busy_frame(h, 1.0f / 60.0f);
    busy_frame(h, 1.0f / 60.0f);
}

TEST(Spring, FirstFrameSnaps) {
    Harness h;
    h.begin();
    // Starts with a velocity so the checks below show that snapping clears it as well as moving
    // the position.
    kiv_spring s = {0.0f, 3.0f};
    EXPECT_EQ(kiv_anim_spring(h.ctx(), &s, 1.0f, 0.4f, 0.0f), 1.0f);
    EXPECT_EQ(s.position, 1.0f);
    EXPECT_EQ(s.velocity, 0.0f);
    EXPECT_FALSE(h.ctx()->want_frame);
    h.end();
}

TEST(Spring, SpeedFactorZeroSnapsEverything) {
    Harness h;
    warm_up(h);
    kiv_anim_set_off(h.ctx(), 1);
    h.begin();
    kiv_spring s = {0.0f, 0.0f};
    float v = 0.0f;
    EXPECT_EQ(kiv_anim_spring(h.ctx(), &s, 5.0f, 0.4f, 0.3f), 5.0f);
    EXPECT_EQ(kiv_anim_spring_unit(h.ctx(), &s, 0.4f, 0.3f), 1.0f);
    EXPECT_EQ(s.velocity, 0.0f);
    EXPECT_EQ(kiv_anim_smooth(h.ctx(), &v, 2.0f, 0.14f), 2.0f);
    EXPECT_EQ(v, 2.0f);
    EXPECT_EQ(kiv_anim_fade(h.ctx(), 42, 1), 1.0f);
    EXPECT_EQ(kiv_anim_spring_id(h.ctx(), 43, 1.0f, 0.4f, 0.0f), 1.0f);
    // A first call would land on its target anyway; this second one, with a new target, is the one
    // that proves the snap.
    EXPECT_EQ(kiv_anim_spring_id(h.ctx(), 43, 9.0f, 0.4f, 0.0f), 9.0f);
    EXPECT_FALSE(h.ctx()->want_frame);
    h.end();
}

TEST(Spring, DegenerateTimesSnapInsteadOfNaN) {
    Harness h;
    warm_up(h);
    h.begin();
    // NAN compares false with everything, so a test such as p <= 0 would let it through into the
    // position.
    const float periods[] = {0.0f, -1.0f, NAN};
    for (float p : periods) {
        kiv_spring s = {0.0f, 2.0f};
        EXPECT_EQ(kiv_anim_spring(h.ctx(), &s, 1.0f, p, 0.0f), 1.0f) << p;
        EXPECT_EQ(s.position, 1.0f);
        EXPECT_EQ(s.velocity, 0.0f);
    }
    const float factors[] = {0.0f, -0.5f, NAN};
    for (float k : factors) {
        float v = 0.0f;
        EXPECT_EQ(kiv_anim_smooth(h.ctx(), &v, 1.0f, k), 1.0f) << k;
        EXPECT_EQ(v, 1.0f);
    }
    EXPECT_FALSE(h.ctx()->want_frame);
    h.end();
}

TEST(Spring, CriticallyDampedSettlesWithoutOvershoot) {
    Harness h;
    warm_up(h);
    kiv_spring s = {0.0f, 0.0f};
    // Analytic critically damped response from rest: 1 - (1 + w t) e^(-w t), w = 2 pi / 0.4.
    const double omega = 2.0 * M_PI / 0.4;
    float last = 0.0f;
    int frames = 0;
    for (; frames < 120; frames++) {
        h.begin(1.0f / 60.0f);
        float x = kiv_anim_spring(h.ctx(), &s, 1.0f, 0.4f, 0.0f);
        bool wants = h.ctx()->want_frame;
        h.end();
        double t = (frames + 1) / 60.0;
        // Semi-implicit Euler at 1/240 s stays within a few hundredths of the exact curve.
        EXPECT_NEAR(x, 1.0 - (1.0 + omega * t) * exp(-omega * t), 0.03) << t;
        EXPECT_GE(x, last);
        EXPECT_LE(x, 1.0f);
        last = x;
        // Exact equality is reached because a spring that is close and slow enough is set to its
        // target; from then on it wants no frame.
        if (x == 1.0f) {
            EXPECT_FALSE(wants);
            break;
        }
        EXPECT_TRUE(wants);
    }
    // About 0.53 s to come within 0.0025 of the target.
    EXPECT_GE(frames, 28);
    // frames counts from 0, so 0.53 s x 60 gives an index of about 31, inside both bounds.
    EXPECT_LE(frames, 40);
    EXPECT_EQ(s.velocity, 0.0f);
}

TEST(Spring, BounceOvershoots) {
    Harness h;
    warm_up(h);
    kiv_spring s = {0.0f, 0.0f};
    float peak = 0.0f;
    for (int i = 0; i < 60; i++) {
        h.begin(1.0f / 60.0f);
        float x = kiv_anim_spring_unit(h.ctx(), &s, 0.4f, 0.5f);
        h.end();
        peak = fmaxf(peak, x);
    }
    EXPECT_GT(peak, 1.05f);
}

TEST(Spring, LongFramesStepOnlyATenthOfASecond) {
    Harness a, b;
    warm_up(a);
    warm_up(b);
    kiv_spring sa = {0.0f, 0.0f}, sb = {0.0f, 0.0f};
    a.begin(0.5f); // clamped to 0.25, then to 0.1 for springs
    b.begin(0.1f);
    ASSERT_EQ(a.ctx()->anim_dt, 0.25f);
    float xa = kiv_anim_spring(a.ctx(), &sa, 1.0f, 0.4f, 0.0f);
    float xb = kiv_anim_spring(b.ctx(), &sb, 1.0f, 0.4f, 0.0f);
    // Exact equality holds because both springs take the same steps from the same state.
    EXPECT_EQ(xa, xb);
    EXPECT_EQ(sa.velocity, sb.velocity);
    a.end();
    b.end();
}

TEST(Spring, TargetScaledTolerance) {
    Harness h;
    warm_up(h);
    h.begin(0.0f); // no time passes: only the settle test runs
    kiv_spring s = {1000.0f - 0.5f, 0.0f};
    EXPECT_EQ(kiv_anim_spring(h.ctx(), &s, 1000.0f, 0.4f, 0.0f), 1000.0f); // within 0.502
    // 0.51 lies just outside the tolerance, and with no time passing the spring is returned where
    // it stood.
    s = {1000.0f - 0.51f, 0.0f};
    EXPECT_EQ(kiv_anim_spring(h.ctx(), &s, 1000.0f, 0.4f, 0.0f), 1000.0f - 0.51f);
    // Position is 0.0024 off both here and below, so only the speed decides: 0.024 is slow enough
    // to settle and 0.026 is not.
    s = {1.0f - 0.0024f, 0.024f};
    EXPECT_EQ(kiv_anim_spring_unit(h.ctx(), &s, 0.4f, 0.0f), 1.0f);
    s = {1.0f - 0.0024f, 0.026f};
    EXPECT_NE(kiv_anim_spring_unit(h.ctx(), &s, 0.4f, 0.0f), 1.0f);
    EXPECT_TRUE(h.ctx()->want_frame);
    h.end();
}

TEST(Spring, SpeedFactorStretchesTime) {
    Harness a, b;
    warm_up(a);
    warm_up(b);
    b.ctx()->theme.live.anim_speed = 2.0f; // twice as slow
    kiv_spring sa = {0.0f, 0.0f}, sb = {0.0f, 0.0f};
    for (int i = 0; i < 6; i++) {
        busy_frame(a, 1.0f / 60.0f);
        a.begin(1.0f / 60.0f);
        kiv_anim_spring(a.ctx(), &sa, 1.0f, 0.8f, 0.0f);
        a.end();
        b.begin(1.0f / 60.0f);
        kiv_anim_spring(b.ctx(), &sb, 1.0f, 0.4f, 0.0f);
        b.end();
    }
    // A period of 0.4 at factor 2 and one of 0.8 at the default factor come to the same motion;
    // small last-bit differences of the arithmetic are allowed for.
    EXPECT_FLOAT_EQ(sa.position, sb.position);
}

TEST(SpringId, StartsAtItsFirstTargetThenAnimates) {
    Harness h;
    warm_up(h);
    h.begin();
    EXPECT_EQ(kiv_anim_spring_id_default(h.ctx(), 77, 3.0f), 3.0f);
    EXPECT_FALSE(h.ctx()->want_frame);
    // The spring's state lies under the id with a constant mixed in, so this lookup with 77 itself
    // finds nothing.
    EXPECT_EQ(kiv_state_find(h.ctx(), 77, 1, 0), nullptr);
    EXPECT_NE(kiv_state_find(h.ctx(), 77 ^ 0x00A11A11u, 9, 0), nullptr);
    h.end();
    float last = 3.0f;
    int frames = 0;
    while (frames < 200) {
        h.begin();
        float x = kiv_anim_spring_id_default(h.ctx(), 77, 0.0f);
        h.end();
        frames++;
        EXPECT_LT(x, last);
        last = x;
        if (x == 0.0f) break;
    }
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 60);
}

TEST(Smooth, MovesTheExpectedShareEachFrame) {
    Harness h;
    warm_up(h);
    h.begin(1.0f / 60.0f);
    float v = 0.0f;
    float out = kiv_anim_smooth(h.ctx(), &v, 1.0f, 0.14f);
    EXPECT_NEAR(out, 0.422f, 0.0005f); // 1 - e^(-4.6 (1/60) / 0.14)
    EXPECT_EQ(out, v);
    EXPECT_TRUE(h.ctx()->want_frame);
    h.end();
    // 99 % of the way after k seconds.
    v = 0.0f;
    // 30 frames of 1/60 s make 0.5 s, which is k, so e^(-4.6), about 1 %, of the way is left: v
    // ends near 9.9.
    for (int i = 0; i < 30; i++) {
        h.begin(1.0f / 60.0f);
        kiv_anim_smooth(h.ctx(), &v, 10.0f, 0.5f);
        h.end();
    }
    EXPECT_NEAR(v, 10.0f * (1.0f - expf(-4.6f)), 0.001f);
}

TEST(Smooth, SnapsWithinTolerance) {
    Harness h;
    warm_up(h);
    h.begin(0.0f);
    float v = 0.9985f;
    EXPECT_EQ(kiv_anim_smooth(h.ctx(), &v, 1.0f, 0.14f), 1.0f);
    EXPECT_EQ(v, 1.0f);
    // The gap is 0.0025 here against 0.0015 above, so the tolerance lies between the two.
    v = 0.9975f;
    EXPECT_EQ(kiv_anim_smooth(h.ctx(), &v, 1.0f, 0.14f), 0.9975f);
    h.end();
}

TEST(Fade, OffWithoutStateCostsNothing) {
    Harness h;
    warm_up(h);
    h.begin();
    int32_t before = h.ctx()->state.count;
    EXPECT_EQ(kiv_anim_fade(h.ctx(), 1234, 0), 0.0f);
    EXPECT_EQ(h.ctx()->state.count, before);
    EXPECT_EQ(kiv_state_rect_valid(h.ctx(), 1234), 0);
    // An entry without a block does not get one either.
    kiv_state_entry_get(h.ctx(), 555);
    EXPECT_EQ(kiv_anim_fade(h.ctx(), 555, 0), 0.0f);
    EXPECT_EQ(kiv_state_entry_get(h.ctx(), 555)->block, nullptr);
    h.end();
}

TEST(Fade, RisesThenFallsBackToZero) {
    Harness h;
    warm_up(h);
    float last = 0.0f;
    for (int i = 0; i < 60; i++) {
        h.begin(1.0f / 60.0f);
        float f = kiv_anim_fade(h.ctx(), 99, 1);
        h.end();
        // Not strictly greater, because the fade stays at 1 once it has arrived.
        EXPECT_GE(f, last);
        last = f;
    }
    EXPECT_EQ(last, 1.0f);
    for (int i = 0; i < 60; i++) {
        h.begin(1.0f / 60.0f);
        // The scaled call uses the same id and so continues from the 1 left by the first loop.
        float f = kiv_anim_fade_scaled(h.ctx(), 99, 0, 0.3f);
        h.end();
        EXPECT_LE(f, last);
        last = f;
    }
    EXPECT_EQ(last, 0.0f);
    h.begin();
    EXPECT_EQ(kiv_anim_fade(h.ctx(), 99, 0), 0.0f);
    EXPECT_FALSE(h.ctx()->want_frame);
    h.end();
}

} // namespace
