// The value rules of the knob and the fader: value <-> position with the step and the
// logarithmic scale, the keys and the wheel that move a position, and the widest label.
#include "support/ui.h"
#include "widgets/values/internal.h"

#include <math.h>

#include <initializer_list>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

TEST(ControlValue, RangesMapToPositionsAndBack) {
    struct Case {
        float min, max, step;
        bool log;
        float value, t;    // value -> position
        float at, back;    // position -> value
    };
    const Case cases[] = {
        {0, 1, 0, false, 0.5f, 0.5f, 0.25f, 0.25f},
        {0, 100, 5, false, 150, 1, 0.53f, 55},           // above the range; snapped to 5
        {-10, 10, 5, false, -3, 0.35f, 0.625f, 5},       // a half step rounds away from min
        {0.1f, 10, 0, true, 1, 0.5f, 0.5f, 1},           // log: 1 in the middle
        {20, 20000, 0, true, 20, 0, 0.5f, 632.455532f},  // log: the geometric middle
        {20, 20000, 10, true, 5, 0, 0.5f, 630},          // log snaps from min too; below min sits at 0
        {0, 10, 0, true, 5, 0.5f, 0.5f, 5},              // min <= 0: linear
        {-10, 10, 0, true, 0, 0.5f, 0.75f, 5},           // the bipolar middle
        {0, 0, 0, false, 0.5f, 0.5f, 1, 1},              // an unset range edits 0..1
        {5, 2, 0, false, 5.5f, 0.5f, 1, 6},              // max <= min: min .. min + 1
        {-1, 1, 0.3f, false, 1, 1, 1, 1},                // the last grid step lies past max: clamped
        {0, INFINITY, 0, false, 0.5f, 0.5f, 1, 1},       // a bound that is not finite
        {0, 100, 0, false, NAN, 0, NAN, 0},              // NaN sits at min
    };
    for (const Case& c : cases) {
        const kiv_control_range r = kiv_control_range_of(c.min, c.max, c.step, c.log);
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " step " << c.step << " log " << c.log);
        EXPECT_NEAR(kiv_control_position(&r, c.value), c.t, 1e-5f) << c.value;
        EXPECT_NEAR(kiv_control_value(&r, c.at), c.back, fabsf(c.back) * 1e-5f + 1e-5f) << c.at;
    }
}

// One frame of kiv_control_step with these keys pressed (and released) before it.
struct StepCase {
    const char* name;
    std::vector<int32_t> keys;
    int32_t mods;
    bool reset, focused;
    float t, min, max, step, want;
};

TEST(ControlValue, KeysMoveThePositionInOrder) {
    constexpr float kReset = 0.3f;
    const StepCase cases[] = {
        {"up", {KIV_KEY_UP}, 0, false, true, 0.5f, 0, 1, 0, 0.51f},
        {"right", {KIV_KEY_RIGHT}, 0, false, true, 0.5f, 0, 1, 0, 0.51f},
        {"down", {KIV_KEY_DOWN}, 0, false, true, 0.5f, 0, 1, 0, 0.49f},
        {"left", {KIV_KEY_LEFT}, 0, false, true, 0.5f, 0, 1, 0, 0.49f},
        {"shift up", {KIV_KEY_UP}, KIV_MOD_SHIFT, false, true, 0.5f, 0, 1, 0, 0.6f},
        {"page up", {KIV_KEY_PAGE_UP}, 0, false, true, 0.5f, 0, 1, 0, 0.6f},
        {"page down", {KIV_KEY_PAGE_DOWN}, 0, false, true, 0.5f, 0, 1, 0, 0.4f},
        {"shift page up: no more", {KIV_KEY_PAGE_UP}, KIV_MOD_SHIFT, false, true, 0.5f, 0, 1, 0, 0.6f},
        {"home", {KIV_KEY_HOME}, 0, false, true, 0.5f, 0, 1, 0, 0},
        {"end", {KIV_KEY_END}, 0, false, true, 0.5f, 0, 1, 0, 1},
        {"delete", {KIV_KEY_DELETE}, 0, false, true, 0.9f, 0, 1, 0, kReset},
        {"backspace", {KIV_KEY_BACKSPACE}, 0, false, true, 0.9f, 0, 1, 0, kReset},
        {"up and down cancel", {KIV_KEY_UP, KIV_KEY_DOWN}, 0, false, true, 0.5f, 0, 1, 0, 0.5f},
        {"up and page up add", {KIV_KEY_UP, KIV_KEY_PAGE_UP}, 0, false, true, 0.5f, 0, 1, 0, 0.61f},
        {"end over home", {KIV_KEY_END, KIV_KEY_HOME}, 0, false, true, 0.5f, 0, 1, 0, 1},
        {"home after the arrows", {KIV_KEY_UP, KIV_KEY_HOME}, 0, false, true, 0.5f, 0, 1, 0, 0},
        {"delete over all", {KIV_KEY_HOME, KIV_KEY_END, KIV_KEY_UP, KIV_KEY_DELETE}, 0, false, true, 0.5f, 0, 1, 0,
         kReset},
        {"unfocused", {KIV_KEY_UP, KIV_KEY_END}, 0, false, false, 0.5f, 0, 1, 0, 0.5f},
        {"reset request", {}, 0, true, false, 0.9f, 0, 1, 0, kReset},
        {"reset request, then the keys", {KIV_KEY_UP}, 0, true, true, 0.9f, 0, 1, 0, kReset + 0.01f},
        {"clamped at the top", {KIV_KEY_PAGE_UP}, 0, false, true, 0.95f, 0, 1, 0, 1},
        {"clamped at the bottom", {KIV_KEY_DOWN}, KIV_MOD_SHIFT, false, true, 0.05f, 0, 1, 0, 0},
        {"step 5 over 0..100", {KIV_KEY_UP}, 0, false, true, 0.5f, 0, 100, 5, 0.55f},
        {"step 5, shift", {KIV_KEY_DOWN}, KIV_MOD_SHIFT, false, true, 0.75f, 0, 100, 5, 0.25f},
        {"step 5, page down", {KIV_KEY_PAGE_DOWN}, 0, false, true, 0.75f, 0, 100, 5, 0.25f},
        {"an unset range edits 0..1", {KIV_KEY_UP}, 0, false, true, 0.5f, 0, 0, 0, 0.51f},
        {"outside [0, 1] comes back", {}, 0, false, true, 1.7f, 0, 1, 0, 1},
        {"NaN comes back as 0", {}, 0, false, true, NAN, 0, 1, 0, 0},
    };
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    for (const StepCase& c : cases) {
        kiv_input_key(ctx, 0, 0, c.mods);
        if (c.keys.size() == 1) ui.key(c.keys[0], c.mods);
        float got = -1;
        ui.frame([&] {
            // The intake lets one such press into a frame; the order among several is
            // still the control's to keep, so they are set here together.
            if (c.keys.size() > 1)
                for (int32_t k : c.keys) ctx->input.key_presses[k] = 1;
            got = kiv_control_step(ctx, c.reset, c.focused, 0, c.t, c.min, c.max, c.step, kReset);
        });
        EXPECT_NEAR(got, c.want, 1e-5f) << c.name;
    }
    EXPECT_FLOAT_EQ(kiv_control_step(nullptr, false, true, 0, 0.5f, 0, 1, 0, 0), 0.5f);
}

TEST(ControlValue, TheWheelMovesOnlyOnItsRegionAndIsUsedUp) {
    constexpr uint32_t kRegion = 0x5100, kOther = 0x5200;
    struct Case {
        const char* name;
        float x;        // pointer over the region (x < 100) or beside it
        uint32_t wheel_id;
        float dx, dy;
        int32_t mods;
        float want;
    };
    const Case cases[] = {
        {"notch up", 50, kRegion, 0, 1, 0, 0.51f},
        {"notch down", 50, kRegion, 0, -1, 0, 0.49f},
        {"shift: a quarter", 50, kRegion, 0, 1, KIV_MOD_SHIFT, 0.5025f},
        {"a tilt to the right adds", 50, kRegion, -1, 0, 0, 0.51f},
        {"vertical first", 50, kRegion, -1, -2, 0, 0.48f},
        {"beside the region", 150, kRegion, 0, 1, 0, 0.5f},
        {"another id's region", 50, kOther, 0, 1, 0, 0.5f},
    };
    for (const Case& c : cases) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        auto body = [&] { kiv_input_canvas_region(ctx, kRegion, kiv_rect{0, 0, 100, 100}); };
        ui.move(c.x, 50);
        ui.frames(2, body);
        kiv_input_key(ctx, 0, 0, c.mods);
        kiv_input_wheel(ctx, c.dx, c.dy);
        float got = -1;
        kiv_vec2 left = {};
        ui.frame([&] {
            body();
            got = kiv_control_step(ctx, false, false, c.wheel_id, 0.5f, 0, 1, 0, 0);
            left = kiv_kit_wheel(ctx);
        });
        EXPECT_NEAR(got, c.want, 1e-6f) << c.name;
        // Used up when it moved the control; left for others when it did not.
        const bool moved = got != 0.5f;
        EXPECT_EQ(left.x == 0 && left.y == 0, moved) << c.name;
    }
}

float measured(kiv_ctx* ctx, float size, const char* text) {
    return kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, text, kiv_kit_text_length(text), 1);
}

TEST(ControlValue, TheWidestLabelCoversTheRange) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    constexpr float kSize = 13;
    struct Case {
        const char* format;
        const char* unit;
        float min, max;
        const char* widest;
        std::vector<const char*> narrower;
    };
    const Case cases[] = {
        {"%.0f", nullptr, 0, 100, "100", {"0", "50", "11"}},
        {"%.1f", "dB", -60, 6, "-59.9 dB", {"-60.0", "6.0 dB", "-27.0 dB"}},
        {"%.1f", "", 0, 1, "0.5", {}},
        {"%s", "Hz", 0, 100, "100 Hz", {}},     // a refused format shows as "%.0f"
        {nullptr, nullptr, 0, 0, "1", {}},      // an unset range: 0..1
        {"%.2f", nullptr, -1, 1, "-1.00", {"1.00"}},
    };
    for (const Case& c : cases) {
        const float w = kiv_control_value_width(ctx, kSize, c.format, c.unit, c.min, c.max);
        SCOPED_TRACE(c.widest);
        EXPECT_EQ(w, ceilf(measured(ctx, kSize, c.widest)));
        for (const char* n : c.narrower) EXPECT_GE(w, measured(ctx, kSize, n)) << n;
    }
    // The medium font, so a bold label would not fit.
    EXPECT_GT(measured(ctx, kSize, "100"), 0);
    EXPECT_EQ(kiv_control_value_width(ctx, kSize * 2, "%.0f", nullptr, 0, 100),
              ceilf(measured(ctx, kSize * 2, "100")));
    EXPECT_EQ(kiv_control_value_width(nullptr, kSize, "%.0f", nullptr, 0, 100), 0);
}

} // namespace
