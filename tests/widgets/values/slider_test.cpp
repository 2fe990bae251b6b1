/*
 * Drives the one-value slider, the two-thumb range and their shared key handling by queuing input,
 * running a frame that consumes it, and comparing the caller's floats and the recorded draw data
 * with the expected numbers. Pointer tests first need a frame that lays out the track, because
 * press positions are computed from its stored rectangle. The values belong to the test and the
 * widgets change them through pointers. Change reports are added up over the frames, so a test can
 * also prove that nothing was reported.
 */
#include "support/ui.h"

#include "widgets/values/internal.h"

#include <math.h>
#include <functional>
#include <string>

using kivtest::Ui;

namespace {

// The track's id is the label's hash with a fixed XOR, while the plain hash names the column that
// holds header and track. The range uses another constant, so the two kinds of track differ even
// under the same label.
uint32_t slider_track(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0x51u; }
uint32_t range_track(kiv_ctx* ctx, const char* label) { return kiv_id_hash(ctx, label) ^ 0x52u; }

const kiv_slider_draw_data* track_record(kiv_ctx* ctx, uint32_t track) {
    const kiv_item* it = kivtest::item_with_id(ctx, track);
    // The draw function is compared before the cast, so another kind of item's record is not read
    // as a slider's. Null means that the track is absent or drawn by something else.
    return it && it->draw == kiv_slider_draw ? (const kiv_slider_draw_data*)it->draw_data : nullptr;
}

// The window x of a normalised position on the track's usable span.
float x_at(kiv_ctx* ctx, uint32_t track, float u) {
    // The usable span leaves 9 px free at both ends. On a track 218 px wide, u = 0.5 lands at 9 +
    // 0.5 x 200 = 109 px from its left edge.
    kiv_rect r = kiv_state_rect(ctx, track);
    return r.x + 9.0f + u * (r.w - 18.0f);
}

float y_of(kiv_ctx* ctx, uint32_t track) { return kivtest::centre_of(ctx, track).y; }

// The texts of the header row above a track: label and value.
std::string header_value(kiv_ctx* ctx, uint32_t column_id) {
    const kiv_item* column = kivtest::item_with_id(ctx, column_id);
    // With fewer than two children the column holds just the track and has no header row.
    // Otherwise the row comes first and its last item counts as the value only if it has the
    // tabular flag.
    if (!column || column->child_count < 2) return "<none>";
    const kiv_item* row = kiv_item_at(ctx, column->first_child);
    const kiv_item* value = kiv_item_at(ctx, row->last_child);
    return (value->flags & KIV_ITEM_TABULAR) ? kivtest::text_of(value) : "<none>";
}

// Test bed for one slider. Its constructor runs no frame, so options set right after it already
// apply to the first one and a change reported there is still counted. changes adds up the reports
// and is not reset between frames.
struct Slider {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    float value;
    float min, max;
    kiv_slider_options o{};
    int changes = 0;
    explicit Slider(float v, float lo = 0.0f, float hi = 100.0f) : value(v), min(lo), max(hi) {}
    void frame() {
        ui.frame([&] { changes += kiv_slider(ctx, "Volume", &value, min, max, &o); });
    }
    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    uint32_t track() { return slider_track(ctx, "Volume"); }
    // Needs an earlier frame, since the target comes from the track's stored rectangle. The button
    // is still down on return, so the caller can go on to drag and must release it.
    void press_at(float u) {
        ui.move(x_at(ctx, track(), u), y_of(ctx, track()));
        frame();
        ui.press();
        frame();
    }
    void key(int32_t k, int32_t mods = 0) {
        ui.key(k, mods);
        kiv_input_key(ctx, 0, 0, mods); // keep the modifiers as the host would after the key
        frame();
    }
};

TEST(Slider, MaxNotAboveMinSpansOne) {
    struct Case {
        float value, min, max, expected;
    };
    const Case cases[] = {{5.5f, 5.0f, 5.0f, 5.5f}, {7.0f, 5.0f, 5.0f, 6.0f}, {7.0f, 5.0f, 2.0f, 6.0f},
                          {4.0f, 5.0f, 5.0f, 5.0f}};
    // A max that is not above min gives the range min to min + 1. For a min of 5, 7 is pulled to 6
    // and 4 to 5, without any input, while 5.5 is left alone.
    for (const Case& c : cases) {
        Slider s(c.value, c.min, c.max);
        s.frames(2);
        EXPECT_FLOAT_EQ(s.value, c.expected) << c.value << " in " << c.min << ".." << c.max;
    }
}

TEST(Slider, NaNIsTakenAsMinAndReportedAsAChange) {
    Slider s(NAN, 10.0f, 20.0f);
    // One frame is enough: the slider writes min back at once, counts that as a change and already
    // draws the thumb at the start.
    s.frame();
    EXPECT_EQ(s.value, 10.0f);
    EXPECT_EQ(s.changes, 1);
    const kiv_slider_draw_data* d = track_record(s.ctx, s.track());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->value_position, 0.0f);
}

TEST(Slider, AValueNobodyMovedStaysExactlyAsItIs) {
    Slider s(33.3f, 0.0f, 100.0f);
    s.frames(5);
    // Compared for exact equality, because converting the value to a track position and back could
    // shift its last bits and would then look like a change.
    EXPECT_EQ(s.value, 33.3f);
    EXPECT_EQ(s.changes, 0);
}

TEST(Slider, SteppedDragSnapsToTheStep) {
    Slider s(0.0f);
    s.o.step = 5.0f;
    s.frames(3);
    // 0.42 of the range is 42, which lies between the steps 40 and 45 and snaps to the nearer one.
    s.press_at(0.42f);
    EXPECT_FLOAT_EQ(s.value, 40.0f);
    EXPECT_GE(s.changes, 1);
    s.ui.release();
    s.frame();
}

TEST(Slider, ArrowKeysStepShiftTimesTenHomeAndEnd) {
    struct Case {
        const char* name;
        float step, start;
        int32_t key, mods;
        float expected;
    };
    const Case cases[] = {
        {"step right", 5.0f, 40.0f, KIV_KEY_RIGHT, 0, 45.0f},
        {"step up", 5.0f, 40.0f, KIV_KEY_UP, 0, 45.0f},
        {"step left", 5.0f, 40.0f, KIV_KEY_LEFT, 0, 35.0f},
        {"shift step", 5.0f, 40.0f, KIV_KEY_RIGHT, KIV_MOD_SHIFT, 90.0f},
        {"shift step clamps", 5.0f, 60.0f, KIV_KEY_RIGHT, KIV_MOD_SHIFT, 100.0f},
        {"one percent", 0.0f, 40.0f, KIV_KEY_RIGHT, 0, 41.0f},
        {"one percent down", 0.0f, 40.0f, KIV_KEY_DOWN, 0, 39.0f},
        {"home", 0.0f, 40.0f, KIV_KEY_HOME, 0, 0.0f},
        {"end", 0.0f, 40.0f, KIV_KEY_END, 0, 100.0f},
    };
    // Without a step an arrow moves one percent of the range, here 1. Shift multiplies by ten: 40
    // + 10 x 5 = 90, while 60 + 50 = 110 is cut to 100.
    for (const Case& c : cases) {
        Slider s(c.start);
        s.o.step = c.step;
        s.frames(3);
        kiv_focus_set(s.ctx, s.track());
        s.frames(2);
        s.key(c.key, c.mods);
        EXPECT_NEAR(s.value, c.expected, 1e-4f) << c.name;
    }
}

TEST(Slider, OvershootPastTheEndFollowsThePointerThenSpringsBack) {
    Slider s(50.0f);
    s.frames(3);
    s.press_at(0.5f);
    const kiv_rect r = kiv_state_rect(s.ctx, s.track());
    // The usable span ends 9 px before the right edge, so this puts the pointer 70 px past its
    // end. The value stops at max, and the excess shows up in the drawn overshoot alone.
    s.ui.move(r.x + r.w - 9.0f + 70.0f, y_of(s.ctx, s.track()));
    s.frames(2);
    EXPECT_EQ(s.value, 100.0f);
    const float expected = 22.0f * (1.0f - expf(-1.0f)); // about 13.9 px
    EXPECT_NEAR(track_record(s.ctx, s.track())->overshoot, expected, 1e-3f);
    s.ui.release();
    // Keeps the smallest overshoot seen on the way back. A spring that swings past its rest goes
    // below zero before it settles, which the final value alone could not show.
    float lowest = 1e9f;
    for (int i = 0; i < 90; i++) {
        s.frame();
        lowest = fminf(lowest, track_record(s.ctx, s.track())->overshoot);
    }
    EXPECT_LT(lowest, -0.1f) << "the spring back bounces past rest";
    EXPECT_NEAR(track_record(s.ctx, s.track())->overshoot, 0.0f, 0.01f);
}

TEST(Slider, FormatsFromDocumentsAreChecked) {
    struct Case {
        const char* format;
        float value;
        const char* shown;
    };
    const Case cases[] = {
        {nullptr, 42.4f, "42"},
        {"%.1f", 42.5f, "42.5"},
        {"%.0f%%", 42.0f, "42%"},
        {"Vol %6.2f dB", 7.25f, "Vol   7.25 dB"},
        {"%s", 42.0f, "42"},
        {"%n", 42.0f, "42"},
        {"%d", 42.0f, "42"},
        {"%f and %f", 42.0f, "42"},
        {"%*f", 42.0f, "42"},
        // Formats that would show no number at all.
        {"%%", 42.0f, "42"},
        {"abc", 42.0f, "42"},
        {"", 42.0f, "42"},
    };
    // One float conversion with width, precision, plain text and %% is accepted. A star or a
    // second conversion would read arguments that a single value doesn't supply, so those formats
    // fall back. In the padded case %6.2f turns 7.25 into two spaces and four characters, after
    // the format's own space.
    for (const Case& c : cases) {
        Slider s(c.value);
        s.o.show_value = 1;
        s.o.format = c.format;
        s.frame();
        EXPECT_EQ(header_value(s.ctx, kiv_id_hash(s.ctx, "Volume")), c.shown) << (c.format ? c.format : "null");
    }
}

TEST(Slider, HeaderOnlyWithAVisibleLabelOrAValue) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    float v = 3.0f;
    // A label starting with ## still gives the id but is not shown, and null options ask for no
    // value, so nothing is left to put in a header.
    ui.frame([&] { kiv_slider(ctx, "##hidden", &v, 0.0f, 10.0f, nullptr); });
    EXPECT_EQ(kivtest::item_with_id(ctx, kiv_id_hash(ctx, "##hidden"))->child_count, 1) << "only the track";
    ui.frame([&] { kiv_slider(ctx, "Shown", &v, 0.0f, 10.0f, nullptr); });
    EXPECT_EQ(kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Shown"))->child_count, 2);
}

TEST(Range, CoincidingThumbsPickHighAndSpaceSwitches) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    float low = 50.0f, high = 50.0f;
    int changes = 0;
    auto body = [&] { changes += kiv_range(ctx, "Span", &low, &high, 0.0f, 100.0f); };
    const uint32_t track = range_track(ctx, "Span");
    ui.frames(3, body);
    ui.move(x_at(ctx, track, 0.5f), y_of(ctx, track));
    ui.frame(body);
    ui.press();
    ui.frame(body);
    // Both thumbs sit at 50, so the press alone can't tell which was taken. Dragging to 0.7 shows
    // it by which value moves.
    ui.move(x_at(ctx, track, 0.7f), y_of(ctx, track));
    ui.frame(body);
    ui.release();
    ui.frame(body);
    EXPECT_NEAR(high, 70.0f, 1e-3f) << "the press took the high thumb";
    EXPECT_EQ(low, 50.0f);
    EXPECT_GE(changes, 1);

    // Back together, focused from the keyboard: Space hands the keys to the low thumb.
    high = 50.0f;
    // Drops the focus left by the mouse press, so that Tab brings it back as keyboard focus.
    kiv_focus_set(ctx, 0);
    ui.frames(2, body);
    ui.key(KIV_KEY_TAB);
    // The badge fades in, so several frames pass before d->focus is checked.
    ui.frames(20, body);
    ASSERT_EQ(kiv_focus_id(ctx), track);
    const kiv_slider_draw_data* d = track_record(ctx, track);
    EXPECT_EQ(d->low_focused, 0);
    EXPECT_GT(d->focus, 0.01f) << "the chevron badge shows while the thumbs coincide";
    ui.key(KIV_KEY_SPACE);
    ui.frame(body);
    EXPECT_EQ(track_record(ctx, track)->low_focused, 1);
    ui.key(KIV_KEY_LEFT);
    ui.frame(body);
    EXPECT_NEAR(low, 49.0f, 1e-3f);
    EXPECT_EQ(high, 50.0f);
    // From 49 two presses ask for 51, beyond the high thumb at 50, so the low thumb stops there
    // and high is left unchanged.
    ui.key(KIV_KEY_RIGHT);
    ui.key(KIV_KEY_RIGHT);
    ui.frame(body);
    EXPECT_NEAR(low, 50.0f, 1e-3f) << "the low thumb never passes the high one";
}

TEST(Range, HeaderShowsBothValuesUnlessHiddenOnce) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    float low = 20.0f, high = 80.0f;
    const uint32_t id = kiv_id_hash(ctx, "Price");
    ui.frame([&] { kiv_range(ctx, "Price", &low, &high, 0.0f, 100.0f); });
    // The bytes are the UTF-8 form of an en dash. The space after them also ends the last hex
    // escape, which would otherwise swallow the digits 80.
    EXPECT_EQ(header_value(ctx, id), "20 \xE2\x80\x93 80");
    ui.frame([&] {
        // Has to come before the range it applies to, in the same frame; that range uses the flag
        // up, so the next frame shows the header again.
        kiv_range_header_hide_next(ctx);
        kiv_range(ctx, "Price", &low, &high, 0.0f, 100.0f);
    });
    EXPECT_EQ(kivtest::item_with_id(ctx, id)->child_count, 1);
    ui.frame([&] { kiv_range(ctx, "Price", &low, &high, 0.0f, 100.0f); });
    EXPECT_EQ(kivtest::item_with_id(ctx, id)->child_count, 2) << "the flag hides one header only";
}

TEST(SliderKeys, SwappedArrowsAndClamping) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        const char* name;
        float value, step;
        int swap;
        int32_t key;
        float expected;
    };
    const Case cases[] = {
        {"left lowers", 0.5f, 0.1f, 0, KIV_KEY_LEFT, 0.4f},
        {"left raises when swapped", 0.5f, 0.1f, 1, KIV_KEY_LEFT, 0.6f},
        {"down lowers when swapped too", 0.5f, 0.1f, 1, KIV_KEY_DOWN, 0.4f},
        {"clamped at 1", 0.95f, 0.1f, 0, KIV_KEY_RIGHT, 1.0f},
        {"clamped at 0", 0.05f, 0.1f, 0, KIV_KEY_LEFT, 0.0f},
        {"NaN rests at 0", NAN, 0.1f, 0, KIV_KEY_A, 0.0f},
    };
    // Values here are normalised to 0..1. Swapping flips left and right but not up and down, as in
    // a mirrored layout. The NaN case sends a key that the function doesn't handle, to show that
    // the repair needs no arrow key.
    for (const Case& c : cases) {
        ui.key(c.key);
        // Starts outside 0..1, so a body that never ran could not pass for a valid result.
        float out = -1.0f;
        ui.frame([&] { out = kiv_slider_keys(ctx, c.value, c.step, c.swap); });
        EXPECT_NEAR(out, c.expected, 1e-6f) << c.name;
    }
}

} // namespace
