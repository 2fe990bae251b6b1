// The knob: drags with and without Shift, the reset, the logarithmic and bipolar
// scales, its width, the disabled look, NaN and the last widget.
#include "support/ui.h"
#include "widgets/values/internal.h"

#include <math.h>

using kivtest::Ui;

namespace {

// Turns the knob's id into its dial's id. It has to match the value the widget uses, or lookups
// through dial() miss.
constexpr uint32_t kDialSalt = 0x4b0b;

// Holds one knob's value, range and options, which frame() passes in anew each time; changed is
// the result of the last such call. ui must stay ahead of ctx, which is initialised from it.
struct KnobRig {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    float value = 0;
    float min = 0, max = 1;
    kiv_knob_options o{};
    bool changed = false;

    uint32_t dial() { return kiv_id_hash(ctx, "Gain") ^ kDialSalt; }
    void frame() {
        ui.frame([&] { changed = kiv_knob(ctx, "Gain", &value, min, max, &o); });
    }
    // Lays the knob out and puts the pointer on the dial's centre.
    kiv_vec2 over() {
        for (int i = 0; i < 3; i++) frame();
        const kiv_rect r = kiv_state_rect(ctx, dial());
        const kiv_vec2 c = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        ui.move(c.x, c.y);
        // The knob needs a frame with the pointer on it before a press arrives. The returned
        // centre is the point that drags are measured from.
        frame();
        return c;
    }
    // Press and release get a frame each, so neither is lost. The tests also use a click to give
    // the knob focus, and as the first half of a double click.
    void click() {
        ui.press();
        frame();
        ui.release();
        frame();
    }
    // The dial's item carries the draw data, while root() carries the width and opacity. The tests
    // fetch both again after a frame instead of keeping the pointers.
    const kiv_knob_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx, dial());
        return it ? (const kiv_knob_data*)it->draw_data : nullptr;
    }
    const kiv_item* root() { return kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Gain")); }
};

TEST(Knob, DragsCoverTheRangeIn200PixelsAndAFifthOfThatWithShift) {
    struct Case {
        const char* name;
        int32_t mods;       // held from the press on
        float up;           // px moved up
        bool shift_mid;     // Shift pressed after the first move, then `up` once more
        float want;
    };
    // Plain drags cover the range in 200 px, so 100 px adds 0.5 to 0.25. With Shift the same 100
    // px adds 0.05, a tenth, giving 0.3. Moving 300 px down would reach -1.25 and stops at 0.
    const Case cases[] = {
        {"100 px up", 0, 100, false, 0.75f},
        {"with Shift", KIV_MOD_SHIFT, 100, false, 0.3f},
        {"below the bottom", 0, -300, false, 0},
        {"Shift mid-drag: no jump, then a tenth", 0, 50, true, 0.5f + 0.025f},
    };
    for (const Case& c : cases) {
        KnobRig k;
        k.value = 0.25f;
        const kiv_vec2 at = k.over();
        kiv_input_key(k.ctx, 0, 0, c.mods);
        k.ui.press();
        k.frame();
        k.ui.move(at.x, at.y - c.up);
        k.frame();
        if (c.shift_mid) {
            // Shift changes here without a move. Rescaling the whole drag would drop the value
            // from 0.5 to 0.275, so the finer rate may apply only to movement from this point on.
            kiv_input_key(k.ctx, 0, 0, KIV_MOD_SHIFT);
            k.frame();
            EXPECT_NEAR(k.value, 0.5f, 1e-5f) << c.name << ": no jump";
            // Positions count from the press, so twice the distance means 50 px more, worth 0.025
            // with Shift held.
            k.ui.move(at.x, at.y - 2 * c.up);
            k.frame();
        }
        EXPECT_NEAR(k.value, c.want, 1e-5f) << c.name;
        EXPECT_EQ(k.ctx->cursor, KIV_CURSOR_SIZE_NS) << c.name;
        // The shown position follows the pointer at once while dragged.
        EXPECT_NEAR(k.data()->position, c.want, 1e-5f) << c.name;
        k.ui.release();
        k.frame();
    }
}

TEST(Knob, DoubleClickResetsToTheNearestValueInRange) {
    const std::pair<float, float> cases[] = {{0.8f, 0.8f}, {5, 1}, {-2, 0}};
    for (const auto& [reset, want] : cases) {
        KnobRig k;
        k.value = 0.4f;
        k.o.reset = reset;
        k.over();
        // The first click must leave 0.4 alone. The reset comes on the second press, before its
        // release, and a reset outside 0..1 lands on the nearer end.
        k.click();
        EXPECT_NEAR(k.value, 0.4f, 1e-6f);
        k.ui.press();
        k.frame();
        EXPECT_NEAR(k.value, want, 1e-6f) << reset;
        EXPECT_TRUE(k.changed);
        k.ui.release();
        k.frame();
    }
}

TEST(Knob, ScalesAndOrigins) {
    struct Case {
        const char* name;
        float min, max, value;
        bool log, bipolar;
        float position, origin;
    };
    // On a log scale the middle is the geometric mean: the square root of 20 * 20000 is about
    // 632.46. A min of 0 or less has no logarithm, so the scale turns linear, and 5 in -10..10
    // sits at 15/20 = 0.75.
    const Case cases[] = {
        {"log 20..20000: the middle", 20, 20000, 632.455532f, true, false, 0.5f, 0},
        {"log 0.1..10: 1 in the middle", 0.1f, 10, 1, true, false, 0.5f, 0},
        {"log with min 0 is linear", 0, 10, 5, true, false, 0.5f, 0},
        {"log with min below 0 is linear", -10, 10, 5, true, false, 0.75f, 0},
        {"the bipolar middle", -1, 1, 0, false, true, 0.5f, 0.5f},
        {"an unset range edits 0..1", 0, 0, 0.25f, false, false, 0.25f, 0},
    };
    for (const Case& c : cases) {
        KnobRig k;
        k.min = c.min;
        k.max = c.max;
        k.value = c.value;
        k.o.log_scale = c.log;
        k.o.bipolar = c.bipolar;
        k.frame();
        ASSERT_NE(k.data(), nullptr);
        EXPECT_NEAR(k.data()->position, c.position, 1e-5f) << c.name;
        EXPECT_EQ(k.data()->origin, c.origin) << c.name;
        // Showing a value must not alter it beyond rounding. For the value 0 the tolerance is 0
        // too, so it must come back exactly.
        EXPECT_NEAR(k.value, c.value, fabsf(c.value) * 1e-5f) << c.name;
    }
}

TEST(Knob, LogKeysMoveOnePercentOfTheTravel) {
    KnobRig k;
    k.min = 20;
    k.max = 20000;
    k.o.log_scale = 1;
    k.value = 632.455532f;
    k.over();
    k.click();
    const float before = k.value;
    k.ui.key(KIV_KEY_UP);
    k.frame();
    // The range spans a factor of 1000, so one percent of the travel multiplies the value by
    // 1000^0.01, about 1.0715: 632.46 becomes about 677.7.
    EXPECT_NEAR(k.value / before, powf(1000.0f, 0.01f), 1e-4f);
}

TEST(Knob, TheWheelTurnsItOnlyOnceFocusedAndIsUsedUp) {
    KnobRig k;
    k.value = 0.5f;
    k.over();
    kiv_input_wheel(k.ctx, 0, 1);
    k.frame();
    EXPECT_FLOAT_EQ(k.value, 0.5f);
    k.click();
    kiv_input_wheel(k.ctx, 0, 1);
    // Starts at a non-zero value, so the 0 checked below must come from kiv_kit_wheel. It is read
    // after the knob in the same frame, to show what the knob left over.
    kiv_vec2 left = {1, 1};
    k.ui.frame([&] {
        kiv_knob(k.ctx, "Gain", &k.value, 0, 1, &k.o);
        left = kiv_kit_wheel(k.ctx);
    });
    EXPECT_NEAR(k.value, 0.51f, 1e-6f);
    EXPECT_EQ(left.y, 0);
}

TEST(Knob, WidthHoldsTheWidestValueAndAtMostTwiceTheSizeForTheCaption) {
    KnobRig k;
    const float vs = kiv_text_scaled(k.ctx, kiv_kit_metrics(k.ctx).text_sm);
    k.min = -60;
    k.max = 6;
    k.o.format = "%.1f";
    k.o.unit = "dB";
    k.o.size = 20;
    k.frame();
    const float widest = kiv_control_value_width(k.ctx, vs, "%.1f", "dB", -60, 6);
    // Makes sure the text, not the 20 px dial, decides the width checked next.
    ASSERT_GT(widest, 20);
    EXPECT_FLOAT_EQ(k.root()->width.value, widest);
    k.value = 6; // a narrower value keeps the width
    k.frame();
    EXPECT_FLOAT_EQ(k.root()->width.value, widest);
    // With the value hidden the caption is what could widen the knob, and it stops at 2 * 20 = 40
    // px. A label starting with ## adds no width, which leaves the dial's 20.
    k.o.hide_value = 1;
    k.o.label = "A caption far wider than the dial itself";
    k.frame();
    EXPECT_FLOAT_EQ(k.root()->width.value, 40);
    k.o.label = "##hidden";
    k.frame();
    EXPECT_FLOAT_EQ(k.root()->width.value, 20);
}

TEST(Knob, DisabledKeepsItsValueOnTheGridAndShowsNoHover) {
    KnobRig k;
    k.max = 100;
    k.o.step = 5;
    k.o.disabled = 1;
    // On a grid of 5 from 0, 7.3 is 1.46 steps and rounds to 5, even though the knob is disabled.
    k.value = 7.3f;
    const kiv_vec2 at = k.over();
    EXPECT_FLOAT_EQ(k.value, 5);
    EXPECT_FLOAT_EQ(k.root()->opacity, kiv_disabled_opacity);
    EXPECT_NE(k.ctx->cursor, KIV_CURSOR_SIZE_NS);
    k.ui.press();
    k.frame();
    // On an enabled knob this drag would add half the range, 50.
    k.ui.move(at.x, at.y - 100);
    k.frame();
    k.ui.key(KIV_KEY_END);
    k.frame();
    EXPECT_FLOAT_EQ(k.value, 5);
    EXPECT_EQ(k.data()->hover, 0);
    EXPECT_EQ(k.data()->focus, 0);
    EXPECT_EQ(k.data()->wheel_active, 0);
}

TEST(Knob, NaNIsWrittenBackAsTheMinimumOnceAndTheLastWidgetIsTheDial) {
    KnobRig k;
    k.min = 2;
    k.max = 4;
    k.value = NAN;
    k.frame();
    EXPECT_TRUE(k.changed);
    EXPECT_EQ(k.value, 2);
    EXPECT_EQ(k.data()->position, 0);
    // The first frame stored 2 in place of NaN, so the second finds a valid value and must report
    // no change.
    k.frame();
    EXPECT_FALSE(k.changed);
    EXPECT_EQ(kiv_last_item_id(k.ctx), k.dial());
    float* none = nullptr;
    // A null value pointer, here with null options as well, must return false.
    k.ui.frame([&] { EXPECT_FALSE(kiv_knob(k.ctx, "Gain", none, 0, 1, nullptr)); });
}

} // namespace
