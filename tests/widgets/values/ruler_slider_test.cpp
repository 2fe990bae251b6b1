// The ruler slider: 9 px a step, the overshoot past the ends, flings, the keys, the
// wheel and its snapping, a range of no width, and the value text.
#include "support/render.h"
#include "support/ui.h"

#include <math.h>

#include <string>

using kivtest::Ui;
using kivtest::item_with_id;
using kivtest::text_of;

namespace {

// Test bed for one ruler. ui must stay declared before ctx, whose initialiser reads it. The
// constructor already runs three frames with default options, so a test that changes options
// afterwards has to run further frames before it relies on them.
struct Ruler {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    kiv_ruler_slider_options options{};
    float value, min, max;
    int result = 0;

    explicit Ruler(float start = 50.0f, float lo = 0.0f, float hi = 100.0f) : value(start), min(lo), max(hi) {
        frames(3);
    }
    void frame() {
        ui.frame([&] {
            const kiv_box_options page = kivtest::page_box(20);
            kiv_column_begin(ctx, &page);
            // Holds the last frame's answer and is not summed up, so a test must read it right
            // after the frame it cares about.
            result = kiv_ruler_slider(ctx, "Volume", &value, min, max, &options);
            kiv_item_parent_pop(ctx);
        });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    // The part that takes the pointer and the focus has its own id, made from the label's hash
    // with a fixed XOR. The state looked up in state() is stored under the plain label hash
    // instead, so the two ids can't be swapped.
    uint32_t ruler() { return kiv_id_hash(ctx, "Volume") ^ 0x2017u; }
    kiv_vec2 centre() { return kivtest::centre_of(ctx, ruler()); }
    const kiv_ruler_slider_state* state() {
        return (const kiv_ruler_slider_state*)kiv_state_find(ctx, kiv_id_hash(ctx, "Volume"),
                                                             sizeof(kiv_ruler_slider_state), 0);
    }
    // Presses at the centre, moves by dx, holds (so no fling is left), releases.
    void drag(float dx, int hold = 40) {
        const kiv_vec2 c = centre();
        ui.move(c.x, c.y);
        frame();
        ui.press();
        frame();
        ui.move(c.x + dx, c.y);
        frame();
        frames(hold);
        ui.release();
        frame();
    }
};

TEST(RulerSlider, DragsMoveAStepPerSpacing) {
    struct Case {
        const char* what;
        float spacing, step, dx, after;
    } cases[] = {
        {"9 px left is one step up", 0.0f, 0.0f, -9.0f, 51.0f},
        {"9 px right is one step down", 0.0f, 0.0f, 9.0f, 49.0f},
        {"half a step rounds away from zero", 0.0f, 0.0f, -4.5f, 51.0f},
        {"wider spacing", 20.0f, 0.0f, -60.0f, 53.0f},
        {"half steps snap from min", 0.0f, 0.5f, -13.0f, 50.5f},
    };
    // A spacing or step of 0 selects the defaults, 9 px and 1. For the last case, 13 / 9 = 1.44
    // steps of 0.5 make 50.72, which snaps to 50.5. For the half step, 4.5 / 9 gives 50.5, which
    // rounds to 51.
    for (const Case& c : cases) {
        Ruler r;
        r.options.spacing = c.spacing;
        r.options.step = c.step;
        r.frames(2);
        r.drag(c.dx);
        EXPECT_FLOAT_EQ(r.value, c.after) << c.what;
    }
}

TEST(RulerSlider, OvershootIsThreeStepsAndSpringsBack) {
    Ruler r(2.0f);
    const kiv_vec2 c = r.centre();
    r.ui.move(c.x, c.y);
    r.frame();
    r.ui.press();
    r.frame();
    r.ui.move(c.x + 200.0f, c.y);
    r.frame();
    // 200 px to the right is 22.2 steps down, which would put the position at -20.2. It is held
    // three steps below min, while the value handed to the caller stops at min.
    EXPECT_FLOAT_EQ(r.state()->position.position, -3.0f);
    EXPECT_FLOAT_EQ(r.value, 0.0f);
    r.frames(40);
    r.ui.release();
    // After the release the position needs time to return. The value must stay at 0 throughout, so
    // the spring may not leak into what the caller gets.
    for (int i = 0; i < 120; i++) r.frame();
    EXPECT_FLOAT_EQ(r.value, 0.0f);
    EXPECT_NEAR(r.state()->position.position, 0.0f, 0.01f);
}

TEST(RulerSlider, AFlingAddsUpToSixtyStepsTimesPointEighteen) {
    // The wide range keeps max out of the way, so the drag and the fling both count in full.
    Ruler r(20.0f, 0.0f, 1000.0f);
    // 900 px in one frame: far above 60 steps/s, so the fling adds 60 x 0.18 = 10.8 steps.
    r.drag(-900.0f, 0);
    // The drag gives 900 / 9 = 100 steps and the fling 10.8, so the ruler heads for 130.8 and
    // snaps to 131.
    EXPECT_FLOAT_EQ(r.value, 20.0f + 100.0f + 11.0f);
}

TEST(RulerSlider, KeysStepByOneOrByTheMajorTicks) {
    struct Case {
        const char* what;
        int32_t key, mods;
        float start, after;
    } cases[] = {
        {"right", KIV_KEY_RIGHT, 0, 50, 51},       {"up", KIV_KEY_UP, 0, 50, 51},
        {"left", KIV_KEY_LEFT, 0, 50, 49},         {"down", KIV_KEY_DOWN, 0, 50, 49},
        {"shift right", KIV_KEY_RIGHT, KIV_MOD_SHIFT, 50, 60}, {"clamped at max", KIV_KEY_RIGHT, KIV_MOD_SHIFT, 95, 100},
        {"keys do not snap", KIV_KEY_RIGHT, 0, 50.25f, 51.25f},
    };
    for (const Case& c : cases) {
        Ruler r(c.start);
        // Focus goes to the ruler's own id, not the label's hash, because that is the item that
        // handles the keys.
        kiv_focus_set(r.ctx, r.ruler());
        r.frames(2);
        // Shift widens the move from 1 to 10: 50 becomes 60, while 95 would become 105 and stops
        // at 100. Keys add to the value as it is, so 50.25 gives 51.25 and not a whole number.
        kiv_input_key(r.ctx, c.key, 1, c.mods);
        r.frame();
        EXPECT_FLOAT_EQ(r.value, c.after) << c.what;
        EXPECT_EQ(r.result, 1) << c.what;
    }
}

TEST(RulerSlider, MaxNotAboveMinWorksOverOne) {
    // Both an equal and a lower max are replaced by min + 1, so the range is 5 to 6. The first key
    // reaches 6; the second has nowhere to go and must report no change.
    for (float max : {5.0f, 4.0f}) {
        Ruler r(5.0f, 5.0f, max);
        kiv_focus_set(r.ctx, r.ruler());
        r.frames(2);
        r.ui.key(KIV_KEY_RIGHT);
        r.frame();
        EXPECT_FLOAT_EQ(r.value, 6.0f);
        r.ui.key(KIV_KEY_RIGHT);
        r.frame();
        EXPECT_FLOAT_EQ(r.value, 6.0f);
        EXPECT_EQ(r.result, 0);
    }
}

TEST(RulerSlider, TheWheelStepsAtLeastAStepAndSnaps) {
    struct Case {
        const char* what;
        float step, start, dx, dy, after;
    } cases[] = {
        {"a notch down adds a step", 1.0f, 50.0f, 0.0f, -1.0f, 51.0f},
        {"three notches up", 1.0f, 50.0f, 0.0f, 3.0f, 47.0f},
        {"a small notch is a step, then snapped", 0.5f, 1.3f, 0.0f, -0.2f, 2.0f},
        {"sideways without routing", 1.0f, 50.0f, 2.0f, 0.0f, 48.0f},
        {"clamped at min", 1.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Ruler r(c.start);
        r.options.step = c.step;
        r.frames(2);
        const kiv_vec2 p = r.centre();
        // The wheel acts on what lies under the pointer, so the pointer is placed and a frame run
        // before the wheel input is sent.
        r.ui.move(p.x, p.y);
        r.frame();
        kiv_input_wheel(r.ctx, c.dx, c.dy);
        r.frame();
        // In the small notch case a delta of 0.2 still moves one whole step: 1.3 + 0.5 = 1.8,
        // which then snaps to the nearest multiple of 0.5, 2.0.
        EXPECT_FLOAT_EQ(r.value, c.after) << c.what;
    }
}

TEST(RulerSlider, NotANumberIsAChangeToMin) {
    Ruler r(50.0f, 10.0f, 20.0f);
    // Set after the constructor's frames, so the next frame is the first to meet it and its result
    // shows the repair being reported as a change.
    r.value = NAN;
    r.frame();
    EXPECT_EQ(r.result, 1);
    EXPECT_FLOAT_EQ(r.value, 10.0f);
}

TEST(RulerSlider, ShowsTheValueInItsFormatWithTheUnit) {
    struct Case {
        const char* format;
        const char* text;
    } cases[] = {{nullptr, "42"}, {"%.1f", "42.0"}, {"%s", "42"}, {"%d", "42"}, {"abc", "42"}};
    // A format that can't print one float, such as %s or %d, or one with no conversion, such as
    // abc, falls back to the plain number.
    for (const Case& c : cases) {
        Ruler r(42.0f);
        r.options.format = c.format;
        r.options.unit = "dB";
        r.frame();
        bool value = false, unit = false;
        // Value and unit are separate items, so the search runs over all items and remembers
        // whether either text turned up, whatever their order.
        for (const kiv_item* it : kivtest::items(r.ctx)) {
            value = value || text_of(it) == c.text;
            unit = unit || text_of(it) == "dB";
        }
        EXPECT_TRUE(value) << (c.format ? c.format : "null");
        EXPECT_TRUE(unit);
    }
}

TEST(RulerSlider, TicksFadeTowardTheEdgesAndMajorOnesAreLabelled) {
    Ruler r(50.0f);
    r.frames(2);
    // Repeats the body of Ruler::frame() because that helper drops the draw data, which is needed
    // here.
    const kiv_draw_data* dd = r.ui.frame([&] {
        const kiv_box_options page = kivtest::page_box(20);
        kiv_column_begin(r.ctx, &page);
        kiv_ruler_slider(r.ctx, "Volume", &r.value, r.min, r.max, &r.options);
        kiv_item_parent_pop(r.ctx);
    });
    const kiv_rect box = kiv_state_rect(r.ctx, r.ruler());
    // The marker stands at the middle of the box. A tick n steps away is centred 9n px from it, so
    // five steps are 45 px and nine are 81, less half the tick's 1 px width to reach its left
    // edge.
    const float cx = box.x + box.w * 0.5f;
    const auto quads = kivtest::drawn_quads(dd);
    // The tick under the marker is a major one (50 is a multiple of 10), 18 px, at full alpha.
    const kivtest::DrawnQuad* under = kivtest::box_at(quads, cx - 0.5f, box.y + 8.0f, 1.0f, 18.0f, 0.05f);
    ASSERT_NE(under, nullptr);
    // Shifting by 24 leaves the alpha byte, so the comparison ignores the colour channels.
    EXPECT_EQ(under->color >> 24, kiv_palette_get(r.ctx, KIV_PAL_TEXT_SECONDARY) >> 24);
    // Five steps away: a middle tick, 12 px; nine steps: a minor one, 8 px, fainter.
    const kivtest::DrawnQuad* middle = kivtest::box_at(quads, cx + 45.0f - 0.5f, box.y + 8.0f, 1.0f, 12.0f, 0.05f);
    const kivtest::DrawnQuad* minor = kivtest::box_at(quads, cx + 81.0f - 0.5f, box.y + 8.0f, 1.0f, 8.0f, 0.05f);
    ASSERT_NE(middle, nullptr);
    ASSERT_NE(minor, nullptr);
    // The fade depends on the distance from the marker: the tick 81 px away must have a lower
    // alpha than the one at 45 px.
    EXPECT_GT(middle->color >> 24, minor->color >> 24);
}

} // namespace
