// The hover fade charts keep in their own state: its steps (values from Python's
// math.exp), its two periods, its snaps and the frames it asks for.
#include "support/ui.h"

using kivtest::Ui;

namespace {

// One frame of a chart calling the fade; whether that frame asked for another.
struct Step {
    float value;
    bool wants_frame;
};

Step step(Ui& ui, float* fade, bool hovered, float dt = 1.0f / 60.0f) {
    Step s = {};
    ui.frame(
        [&] {
            s.value = kiv_kit_hover_fade(ui.ctx(), fade, hovered, 0.12f, 0.2f);
            s.wants_frame = kiv_ctx_wants_frame(ui.ctx()) != 0;
        },
        dt);
    return s;
}

TEST(KitHoverFade, StepsByItsOwnPeriodEachWay) {
    Ui ui;
    ui.frames(3, [] {});
    float fade = 0.0f;
    // 1 - exp(-4.6 x (1/60) / 0.12) = 0.4721214; then from 1 toward 0 over 0.2 s:
    // exp(-4.6 x (1/60) / 0.2) = 0.6815857.
    Step s = step(ui, &fade, true);
    EXPECT_NEAR(s.value, 0.4721214f, 1e-6f);
    EXPECT_EQ(fade, s.value);
    EXPECT_TRUE(s.wants_frame);
    fade = 1.0f;
    s = step(ui, &fade, false);
    EXPECT_NEAR(s.value, 0.6815857f, 1e-6f);
    EXPECT_TRUE(s.wants_frame);
    // A longer frame goes further: 1 - exp(-4.6 x (1/30) / 0.12) = 0.7213442.
    fade = 0.0f;
    EXPECT_NEAR(step(ui, &fade, true, 1.0f / 30.0f).value, 0.7213442f, 1e-6f);
}

TEST(KitHoverFade, SnapsWithinTwoThousandthsAndThenRests) {
    Ui ui;
    ui.frames(3, [] {});
    float fade = 0.9985f;
    Step s = step(ui, &fade, true);
    EXPECT_EQ(s.value, 1.0f);
    EXPECT_FALSE(s.wants_frame);
    fade = 0.0015f;
    s = step(ui, &fade, false);
    EXPECT_EQ(s.value, 0.0f);
    EXPECT_FALSE(s.wants_frame);
    // Running the whole way: it lands exactly and asks for nothing more.
    fade = 0.0f;
    int frames = 0;
    while (step(ui, &fade, true).wants_frame) ASSERT_LT(++frames, 120);
    EXPECT_EQ(fade, 1.0f);
}

TEST(KitHoverFade, JumpsInTheFirstFramesAndWithAnimationsOff) {
    Ui ui;
    float fade = 0.0f;
    // Frame 1: a chart that appears under the pointer shows its card at once; from
    // frame 2 on it moves.
    EXPECT_EQ(step(ui, &fade, true).value, 1.0f);
    EXPECT_NEAR(step(ui, &fade, false).value, 0.6815857f, 1e-6f);
    kiv_anim_set_off(ui.ctx(), 1);
    ui.frame();
    EXPECT_EQ(step(ui, &fade, false).value, 0.0f);
    EXPECT_EQ(step(ui, &fade, true).value, 1.0f);
}

} // namespace
