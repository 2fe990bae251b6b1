// The gradient slider, the step slider and the option action driven through the
// public pointer and key calls: header texts per track and format, the colour out,
// steps with exact ends, the jump, keys, reversed ranges, right to left, the tool
// button and the disabled state; positions, labels and extreme ends of the step
// slider; the option action's chips and action. Animations off and scale 2 as well.
#include "support/ui.h"
#include "widgets/values/internal.h"

#include <math.h>
#include <stdint.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Drives the two sliders and the option action with simulated pointer and key input and checks the
// written value, the returned bits and the texts shown. ToolRig sets up the context, and a derived
// rig per widget holds the arguments that its body passes on each frame, so a test changes a field
// and runs another frame to see the effect. Positions come from the rectangles of an earlier
// layout, so at least one frame has to run before a press. Each frame overwrites the rig's result,
// which is why bits are saved or gathered where an interaction spans several frames.
std::vector<std::string> texts_of(kiv_ctx* ctx) {
    std::vector<std::string> out;
    for (const kiv_item* it : kivtest::items(ctx))
        if (it->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(it));
    return out;
}

// Compares whole item texts, so a search for \"42\" is not satisfied by an item that reads \"42
// px\".
bool shows(kiv_ctx* ctx, const std::string& s) {
    for (const std::string& t : texts_of(ctx))
        if (t == s) return true;
    return false;
}

struct ToolRig {
    Ui ui;
    explicit ToolRig(float scale = 1.0f, int32_t direction = KIV_DIRECTION_LTR, bool animations = true)
        : ui(options(direction)) {
        kiv_ctx_set_display(ui.ctx(), 600, 300, scale);
        if (!animations) kiv_anim_set_off(ui.ctx(), 1);
    }
    // One static slot per direction keeps the pointer valid for the Ui's constructor and stops one
    // direction from overwriting another. The direction is the index, so it must lie in 0 to 3.
    static const kiv_ctx_options* options(int32_t direction) {
        static kiv_ctx_options o[4] = {};
        o[direction].text_direction = direction;
        return &o[direction];
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    // A point on a track at fraction f of the span its thumb's centre can take.
    kiv_vec2 along(uint32_t track, float inset, float f) {
        // The fraction runs from the left edge in both text directions. On a track 600 wide with
        // an inset of 12, f = 0.25 lands at 12 + 0.25 * 576 = 156 from the left.
        const kiv_rect t = kiv_state_rect(ctx(), track);
        return {t.x + inset + f * (t.w - 2.0f * inset), t.y + t.h * 0.5f};
    }
};

struct GradientSliderRig : ToolRig {
    float value = 0.0f, min = 0.0f, max = 100.0f;
    kiv_gradient_slider_options o = {};
    uint32_t result = 0;
    uint32_t color = 0;
    using ToolRig::ToolRig;
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "Tint"); }
    // Has to match the id the slider gives its track, since the rectangle, focus and draw data
    // lookups all go through it.
    uint32_t track() const { return id() ^ 0x67a5u; }
    void body() {
        // Pointed at the rig's own field on each call, so after a frame the field holds the colour
        // the slider reported.
        o.color_out = &color;
        result = kiv_gradient_slider(ctx(), "Tint", &value, min, max, &o);
    }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        ui.frames(n, [&] { body(); });
    }
    kiv_vec2 at(float f) { return along(track(), 12.0f, f); }
    // Reads what the slider attached to its track for drawing, which includes the animated thumb
    // position. It is null when the last frame had no such item, so tests assert on it before use.
    const kiv_gradient_slider_track_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx(), track());
        return it ? (const kiv_gradient_slider_track_data*)it->draw_data : nullptr;
    }
    // Presses at fraction f (one frame), then releases (one frame); the press frame's bits.
    uint32_t press_at(float f) {
        const kiv_vec2 p = at(f);
        ui.move(p.x, p.y);
        // The move gets a frame of its own, so the slider has seen the pointer over the track
        // before the button goes down.
        frame();
        ui.press();
        frame();
        // Saved here because the release frame below overwrites the result.
        const uint32_t r = result;
        ui.release();
        frame();
        return r;
    }
    // Tabs with one frame per key until the track has focus, giving up after 20. A fatal gtest
    // assertion returns without a value, so this helper must stay void.
    void focus_track() {
        for (int n = 0; n < 20 && kiv_focus_id(ctx()) != track(); n++) {
            ui.key(KIV_KEY_TAB);
            frame();
        }
        ASSERT_EQ(kiv_focus_id(ctx()), track());
    }
};

TEST(GradientSlider, HeaderTextsPerTrackAndFormat) {
    const kiv_gradient_stop own[2] = {{0.0f, 0xFF000000u}, {1.0f, 0xFFFFFFFFu}};
    struct Case {
        const char* what;
        int32_t track;
        float value, min, max;
        const char* format;
        const char* value_text;
        bool own_stops;
        std::string want;
    };
    // Opacity shows the place in the range, so 0.25 in 0..1 reads 25%. The degree sign is the two
    // UTF-8 bytes C2 B0. A refused format falls back to the track's own text, not to an empty one.
    const Case cases[] = {
        {"hue in degrees", KIV_GRADIENT_HUE, 120, 0, 360, nullptr, nullptr, false, "120\xc2\xb0"},
        {"an unknown track is hue", 9, 200, 0, 360, nullptr, nullptr, false, "200\xc2\xb0"},
        {"temperature in kelvin", KIV_GRADIENT_TEMPERATURE, 6500, 2000, 10000, nullptr, nullptr, false, "6500 K"},
        {"opacity in percent of the range", KIV_GRADIENT_OPACITY, 0.25f, 0, 1, nullptr, nullptr, false, "25%"},
        {"own stops: the plain value", KIV_GRADIENT_TEMPERATURE, 42.4f, 0, 100, nullptr, nullptr, true, "42"},
        {"a format kept", KIV_GRADIENT_HUE, 120, 0, 360, "%.1f deg", nullptr, false, "120.0 deg"},
        {"%s refused", KIV_GRADIENT_HUE, 120, 0, 360, "%s", nullptr, false, "120\xc2\xb0"},
        {"%n refused", KIV_GRADIENT_HUE, 120, 0, 360, "%n", nullptr, false, "120\xc2\xb0"},
        {"two conversions refused", KIV_GRADIENT_HUE, 120, 0, 360, "%f %f", nullptr, false, "120\xc2\xb0"},
        {"an integer conversion refused", KIV_GRADIENT_HUE, 120, 0, 360, "%d", nullptr, false, "120\xc2\xb0"},
        {"the value text wins", KIV_GRADIENT_HUE, 120, 0, 360, "%.1f", "Auto", false, "Auto"},
    };
    for (const Case& c : cases) {
        GradientSliderRig g;
        g.o.track = c.track;
        g.o.format = c.format;
        g.o.value = c.value_text;
        // The track stays at temperature in this case, which shows that own stops win over it:
        // 42.4 reads \"42\" with no K.
        if (c.own_stops) {
            g.o.stops = own;
            g.o.stop_count = 2;
        }
        g.value = c.value;
        g.min = c.min;
        g.max = c.max;
        g.frame();
        EXPECT_TRUE(shows(g.ctx(), c.want)) << c.what;
        // Showing a value must not round or rewrite it, and without input no bit is set.
        EXPECT_EQ(g.value, c.value) << c.what;
        EXPECT_EQ(g.result, 0u) << c.what;
    }
}

TEST(GradientSlider, TheColourUnderTheThumb) {
    struct Case {
        const char* what;
        int32_t track;
        float value, min, max;
        kiv_color color;
        kiv_color want;
        uint8_t translucent;
    };
    // Colours hold alpha in the top byte, then blue, green and red, so 0xFF0000FF is opaque red.
    // The opacity case gives 0.25 * 255 = 63.75, rounded to 64, which is the 0x40 in front of the
    // unchanged colour.
    const Case cases[] = {
        {"green at 120 degrees", KIV_GRADIENT_HUE, 120, 0, 360, 0, 0xFF00FF00u, 0},
        {"red at both ends of the hue circle", KIV_GRADIENT_HUE, 360, 0, 360, 0, 0xFF0000FFu, 0},
        {"the warm end of temperature", KIV_GRADIENT_TEMPERATURE, 10000, 2000, 10000, 0, 0xFF4AB4E8u, 0},
        {"the opacity ramp's alpha", KIV_GRADIENT_OPACITY, 0.25f, 0, 1, 0xFF336699u, 0x40336699u, 1},
        {"the opacity ramp ignores the colour's alpha", KIV_GRADIENT_OPACITY, 1, 0, 1, 0x10336699u, 0xFF336699u, 1},
    };
    for (const Case& c : cases) {
        GradientSliderRig g;
        g.o.track = c.track;
        g.o.color = c.color;
        g.value = c.value;
        g.min = c.min;
        g.max = c.max;
        g.frame();
        EXPECT_EQ(g.color, c.want) << c.what;
        ASSERT_NE(g.data(), nullptr);
        EXPECT_EQ(g.data()->translucent, c.translucent) << c.what;
    }
    // Colour 0 ramps the accent (or the foreground under the neutral accent).
    GradientSliderRig g;
    g.o.track = KIV_GRADIENT_OPACITY;
    // At the top of the range the ramp is fully opaque, so the expected accent has its alpha
    // forced to 255.
    g.value = 1.0f;
    g.max = 1.0f;
    g.frame();
    EXPECT_EQ(g.color, kiv_kit_accent_or_foreground(g.ctx()) | 0xFF000000u);
}

TEST(GradientSlider, StepsSnapButTheEndsStayExact) {
    struct Case {
        float scale;
        bool animations;
    };
    // Pairs scale 2 with animations off, so both settings are covered in two passes.
    for (const Case& k : {Case{1.0f, true}, Case{2.0f, false}}) {
        SCOPED_TRACE(k.scale);
        struct Press {
            float at;
            float want;
        };
        // With a step of 10 over 0..100, a press at 0.47 means 47 and snaps to 50, and 0.93 snaps
        // down to 90. The comparison is exact, so the ends must come out as 0 and 100 without
        // rounding error.
        for (const Press& p : {Press{0.47f, 50.0f}, Press{0.0f, 0.0f}, Press{1.0f, 100.0f}, Press{0.93f, 90.0f}}) {
            // A new rig for each press makes every one start from 30, so no result depends on the
            // press before it.
            GradientSliderRig g(k.scale, KIV_DIRECTION_LTR, k.animations);
            g.o.step = 10.0f;
            g.value = 30.0f;
            g.frames(2);
            g.press_at(p.at);
            EXPECT_EQ(g.value, p.want) << p.at;
        }
    }
}

TEST(GradientSlider, APressJumpsTheValueAndTheThumbSpringsAfter) {
    GradientSliderRig g;
    // Starting at 80 puts the thumb far from the target at 0.3, which leaves a visible gap between
    // the value and the thumb right after the press.
    g.value = 80.0f;
    g.frames(3);
    const kiv_vec2 p = g.at(0.3f);
    g.ui.move(p.x, p.y);
    g.frame();
    g.ui.press();
    g.frame();
    EXPECT_NEAR(g.value, 30.0f, 0.2f) << "written at once";
    EXPECT_EQ(g.result & 1u, 1u);
    ASSERT_NE(g.data(), nullptr);
    EXPECT_GT(g.data()->position, 0.5f) << "the thumb has not arrived yet";
    // The button stays down while the spring settles, so the move that follows is a drag and not a
    // new press.
    g.frames(60);
    EXPECT_NEAR(g.data()->position, 0.3f, 0.01f);
    // Dragging on from there moves the thumb with the pointer.
    const kiv_vec2 q = g.at(0.6f);
    g.ui.move(q.x, q.y);
    g.frame();
    EXPECT_NEAR(g.data()->position, 0.6f, 0.01f);
    g.ui.release();
    g.frame();
}

TEST(GradientSlider, KeysReversedRangesAndRightToLeft) {
    {
        GradientSliderRig g;
        g.value = 50.0f;
        g.frames(2);
        g.focus_track();
        g.ui.key(KIV_KEY_LEFT, KIV_MOD_SHIFT);
        g.frame();
        // Shift steps by a tenth of 0..100, from 50 to 40; the plain key below steps by a
        // hundredth, from 40 to 41.
        EXPECT_NEAR(g.value, 40.0f, 1e-4f) << "Shift: a tenth of the range";
        g.ui.key(KIV_KEY_RIGHT);
        g.frame();
        EXPECT_NEAR(g.value, 41.0f, 1e-4f);
        g.ui.key(KIV_KEY_END);
        g.frame();
        EXPECT_EQ(g.value, 100.0f);
    }
    {
        GradientSliderRig g;
        // The range 5..2 becomes 5..6, so 5.5 is a valid start and a press at the right end gives
        // 6.
        g.min = 5.0f;
        g.max = 2.0f;
        g.value = 5.5f;
        g.frames(2);
        g.press_at(1.0f);
        EXPECT_EQ(g.value, 6.0f) << "max below min reads as min + 1";
    }
    {
        GradientSliderRig g(1.0f, KIV_DIRECTION_RTL);
        g.value = 50.0f;
        g.frames(3);
        g.press_at(0.98f); // near the right end
        // The fraction counts from the left, so 0.98 in right to left means 1 - 0.98 = 0.02 of the
        // range, or 2.
        EXPECT_NEAR(g.value, 2.0f, 0.5f) << "right to left: the right end is min";
        g.focus_track();
        g.ui.key(KIV_KEY_RIGHT);
        g.frame();
        EXPECT_LT(g.value, 2.0f) << "Right decreases";
    }
}

TEST(GradientSlider, ToolButtonAndDisabled) {
    GradientSliderRig g;
    g.o.tool = "\xee\x84\x8b";
    g.o.tool_tooltip = "Pick";
    g.value = 50.0f;
    g.frames(2);
    const uint32_t tool = g.id() ^ 0x7001u;
    uint32_t bits = 0;
    // The click spans several frames and the result keeps just the latest, so the bits are ORed
    // together.
    g.ui.click_through(tool, [&] {
        g.body();
        bits |= g.result;
    });
    // Exactly 2 means the tool was clicked and the value bit, 1, never came up.
    EXPECT_EQ(bits, 2u);
    EXPECT_EQ(g.value, 50.0f);
    // The track stays the last item even though a tool button was given.
    EXPECT_EQ(g.ctx()->layout.last_item_id, g.track());
    // Disabled: neither the pointer nor the keys nor the tool do anything, at 45 %.
    g.o.disabled = 1;
    bits = 0;
    g.ui.click_through(tool, [&] {
        g.body();
        bits |= g.result;
    });
    EXPECT_EQ(bits, 0u);
    // On an enabled slider this press would write 90.
    g.press_at(0.9f);
    EXPECT_EQ(g.value, 50.0f);
    EXPECT_FLOAT_EQ(kivtest::item_with_id(g.ctx(), g.id())->opacity, 0.45f);
}

struct StepRig : ToolRig {
    int32_t value = 0, start = 0, end = 10;
    kiv_step_slider_options o = {};
    uint32_t result = 0;
    using ToolRig::ToolRig;
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "Steps"); }
    uint32_t track() const { return id() ^ 0x57e9u; }
    void body() { result = kiv_step_slider(ctx(), "Steps", &value, start, end, &o); }
    void frame() {
        ui.frame([&] { body(); });
    }
    void frames(int n) {
        ui.frames(n, [&] { body(); });
    }
    void press_at(float f) {
        // The step slider's thumb centre keeps 10 from the track's ends, where the gradient slider
        // keeps 12.
        const kiv_vec2 p = along(track(), 10.0f, f);
        ui.move(p.x, p.y);
        frame();
        ui.press();
        frame();
        ui.release();
        frame();
    }
    const kiv_step_track_data* data() {
        const kiv_item* it = kivtest::item_with_id(ctx(), track());
        return it ? (const kiv_step_track_data*)it->draw_data : nullptr;
    }
};

TEST(StepSlider, PositionsRangesAndClamping) {
    struct Case {
        const char* what;
        int32_t start, end, value;
        float press; // < 0: no press
        int32_t want;
        uint32_t bits;
        int32_t positions;
    };
    // The middle of 1..50 is 1 + 0.5 * 49 = 25.5, which rounds to 26. The full 32-bit range has
    // more positions than an int32_t can count, so the count stops at INT32_MAX while both ends
    // remain reachable.
    const Case cases[] = {
        {"the middle of 1..50 rounds half away from zero", 1, 50, 10, 0.5f, 26, 1, 50},
        {"5..5 reads as 5..6", 5, 5, 5, 1.0f, 6, 1, 2},
        {"80 above 50 is written back as 50 without a change bit", 0, 50, 80, -1.0f, 50, 0, 51},
        {"below the start: the start", 3, 9, -7, -1.0f, 3, 0, 7},
        {"the whole i32 range", INT32_MIN, INT32_MAX, 0, 1.0f, INT32_MAX, 1, INT32_MAX},
        {"the whole i32 range, its start", INT32_MIN, INT32_MAX, 0, 0.0f, INT32_MIN, 1, INT32_MAX},
    };
    for (const Case& c : cases) {
        for (float scale : {1.0f, 2.0f}) {
            StepRig s(scale, KIV_DIRECTION_LTR, scale == 1.0f);
            s.start = c.start;
            s.end = c.end;
            s.value = c.value;
            s.frame();
            uint32_t bits = s.result; // the first frame's: a clamp is no change
            s.frame();
            if (c.press >= 0.0f) {
                s.press_at(c.press);
                bits = 0;
                // The release frame inside press_at has already replaced the result, so a change
                // is read from the value itself.
                bits |= s.value != c.value ? 1u : 0u;
            }
            EXPECT_EQ(s.value, c.want) << c.what << " at scale " << scale;
            EXPECT_EQ(bits, c.bits) << c.what;
            ASSERT_NE(s.data(), nullptr);
            EXPECT_EQ(s.data()->positions, c.positions) << c.what;
        }
    }
}

TEST(StepSlider, HeaderLabelsFormatsAndKeys) {
    const char* const labels[3] = {"Draft", "Good", "Best"};
    struct Case {
        const char* what;
        const char* const* labels;
        const char* format;
        const char* value_text;
        std::string want;
    };
    const Case cases[] = {
        {"the value", nullptr, nullptr, nullptr, "1"},
        {"the position's label", labels, nullptr, nullptr, "Good"},
        {"the value text wins", labels, nullptr, "Auto", "Auto"},
        {"a format kept", nullptr, "%d steps", nullptr, "1 steps"},
        {"a float format refused", nullptr, "%f", nullptr, "1"},
        {"two conversions refused", nullptr, "%d %d", nullptr, "1"},
        {"%s refused", nullptr, "%s", nullptr, "1"},
    };
    for (const Case& c : cases) {
        StepRig s;
        // The range 0..2 has three positions, one for each label, and value 1 picks the second,
        // \"Good\".
        s.end = 2;
        s.value = 1;
        s.o.labels = c.labels;
        s.o.format = c.format;
        s.o.value = c.value_text;
        s.frame();
        EXPECT_TRUE(shows(s.ctx(), c.want)) << c.what;
    }
    StepRig s;
    s.end = 20;
    s.value = 5;
    s.frames(2);
    for (int n = 0; n < 20 && kiv_focus_id(s.ctx()) != s.track(); n++) {
        s.ui.key(KIV_KEY_TAB);
        s.frame();
    }
    s.ui.key(KIV_KEY_RIGHT);
    s.frame();
    EXPECT_EQ(s.value, 6);
    EXPECT_EQ(s.result, 1u);
    // Shift moves ten positions here, from 6 to 16, against one for the plain key.
    s.ui.key(KIV_KEY_RIGHT, KIV_MOD_SHIFT);
    s.frame();
    EXPECT_EQ(s.value, 16);
    s.ui.key(KIV_KEY_HOME);
    s.frame();
    EXPECT_EQ(s.value, 0);
}

TEST(StepSlider, DisabledStillClampsButIgnoresInput) {
    StepRig s;
    s.o.disabled = 1;
    s.o.tool = "Auto";
    s.end = 10;
    s.value = 40;
    s.frames(2);
    // The value is pulled into 0..10 even while disabled, and the press at the start must then
    // leave it at 10, not 0.
    EXPECT_EQ(s.value, 10);
    s.press_at(0.0f);
    EXPECT_EQ(s.value, 10);
    EXPECT_FLOAT_EQ(kivtest::item_with_id(s.ctx(), s.id())->opacity, 0.45f);
    uint32_t bits = 0;
    s.ui.click_through(s.id() ^ 0x7001u, [&] {
        s.body();
        bits |= s.result;
    });
    EXPECT_EQ(bits, 0u);
    // The same click after enabling reports the tool bit, which proves that the zero above came
    // from the disabled state and not from a click that missed.
    s.o.disabled = 0;
    s.ui.click_through(s.id() ^ 0x7001u, [&] {
        s.body();
        bits |= s.result;
    });
    EXPECT_EQ(bits, 2u);
    // Here the whole slider's id is the last item, unlike the gradient slider, which leaves its
    // track.
    EXPECT_EQ(s.ctx()->layout.last_item_id, s.id());
}

struct OptionRig : ToolRig {
    const char* items[3] = {"Fast", "Balanced", "Best"};
    // The count is kept apart from the array so a test can pass 0 chips with the same items.
    int32_t count = 3, selected = 0;
    kiv_option_action_options o = {};
    const char* action = "Run";
    uint32_t result = 0;
    void body() { result = kiv_option_action(ctx(), "Mode", items, count, &selected, action, &o); }
};

TEST(OptionAction, ChipsAndTheAction) {
    OptionRig r;
    uint32_t bits = 0;
    const auto body = [&] {
        r.body();
        bits |= r.result;
    };
    r.ui.frames(2, body);
    // The segment showing "Best".
    kiv_vec2 best = {};
    // The chip is found by its text and clicked at the centre of that item, so the test needs no
    // knowledge of how chip ids are formed.
    for (const kiv_item* it : kivtest::items(r.ctx()))
        if (kivtest::text_of(it) == "Best") best = {it->x + it->w * 0.5f, it->y + it->h * 0.5f};
    r.ui.click_point(best.x, best.y, body);
    EXPECT_EQ(r.selected, 2);
    EXPECT_EQ(bits, 1u);
    bits = 0;
    // The action's id is formed like the tool button's on the sliders.
    const uint32_t action = kiv_id_hash(r.ctx(), "Mode") ^ 0x7001u;
    r.ui.click_through(action, body);
    EXPECT_EQ(bits, 2u);
    EXPECT_EQ(r.ctx()->layout.last_item_id, kiv_id_hash(r.ctx(), "Mode"));
    // No chips: the frame and the action alone.
    r.count = 0;
    r.ui.frame(body);
    EXPECT_FALSE(shows(r.ctx(), "Fast"));
    EXPECT_TRUE(shows(r.ctx(), "Run"));
    EXPECT_TRUE(shows(r.ctx(), "Mode"));
}

} // namespace
