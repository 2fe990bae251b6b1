// The fader: thumb jumps and drags with and without Shift, keys and the reset, the tick
// labels and their column, the meter beside the track, the track's sizes, the disabled
// look and NaN.
#include "support/ui.h"
#include "widgets/values/internal.h"

#include <math.h>

#include <string>

using kivtest::Ui;

namespace {

// The track item's id is the label's hash with this value mixed in, while the root item carries
// the plain hash, so a test can look up the two separately.
constexpr uint32_t kTrackSalt = 0xfad0;

// One fader in its own Ui, with the values and options a test may change between frames. The label
// stays "Gain" throughout because both item ids are computed from it.
struct FaderRig {
    Ui ui;
    // Initialised from ui, so ui has to be declared first: members are built in declaration order.
    kiv_ctx* ctx = ui.ctx();
    float value = 0.5f;
    float min = 0, max = 1;
    kiv_fader_options o{};
    // Overwritten by each frame(), so it tells about the last frame alone.
    bool changed = false;

    uint32_t track() { return kiv_id_hash(ctx, "Gain") ^ kTrackSalt; }
    void frame() {
        ui.frame([&] { changed = kiv_fader(ctx, "Gain", &value, min, max, &o); });
    }
    const kiv_item* track_item() { return kivtest::item_with_id(ctx, track()); }
    // Null when the track item is not found. The tests fetch it again after a frame instead of
    // holding the pointer across frames.
    const kiv_fader_data* data() {
        const kiv_item* it = track_item();
        return it ? (const kiv_fader_data*)it->draw_data : nullptr;
    }
    const kiv_item* root() { return kivtest::item_with_id(ctx, kiv_id_hash(ctx, "Gain")); }
    // Lays the fader out and puts the pointer on the thumb of a vertical track.
    kiv_vec2 over_thumb() {
        // The rect and the label column read below are results of laid-out frames, so frames have
        // to run first. They also let the fader correct its value, which the thumb position then
        // uses.
        for (int i = 0; i < 3; i++) frame();
        const kiv_rect r = kiv_state_rect(ctx, track());
        // A linear share of the range, so min and max must differ.
        const float t = (value - min) / (max - min);
        // 15 is half the bare 30-px track and lies right of the label column. The thumb travels
        // between 8-px insets, from the bottom up: in a 160-px track, value 0.5 gives 160 - 8 -
        // 144 * 0.5 = 80 px below the top.
        const kiv_vec2 at = {r.x + data()->label_width + 15, r.y + r.h - 8 - (r.h - 16) * t};
        ui.move(at.x, at.y);
        frame();
        return at;
    }
    // Press and release get a frame each, so the fader sees the button down before it sees it up.
    void click() {
        ui.press();
        frame();
        ui.release();
        frame();
    }
};

// Each case presses, moves and compares with the 144-px travel: 36 px is 36 / 144 = 0.25 of the
// range, and a tenth of that, 0.025, with Shift.
TEST(Fader, PressesJumpAndDragsFollowThePointer) {
    struct Case {
        const char* name;
        float press_above; // px above the thumb's centre where the button goes down
        int32_t mods;      // held from the press on
        float up;          // px moved up after the press
        // With this set the total is 0.5 + 0.25 at full speed + 0.025 at a tenth = 0.775.
        bool shift_mid;    // Shift pressed after the first move, then `up` once more
        float want;
    };
    // The axis between the 8-px insets of a 160-px track is 144 px.
    const Case cases[] = {
        {"a press 30 px above jumps there", 30, 0, 0, false, 0.5f + 30.0f / 144.0f},
        {"a press within 10 px does not jump", 9, 0, 0, false, 0.5f},
        {"36 px up on the thumb", 0, 0, 36, false, 0.75f},
        {"36 px up with Shift", 0, KIV_MOD_SHIFT, 36, false, 0.525f},
        {"Shift mid-drag: no jump, then a tenth", 0, 0, 36, true, 0.775f},
        {"far below clamps at 0", 0, 0, -400, false, 0},
    };
    // A new rig per case, so no focus, held modifier or click from the case before can take part.
    for (const Case& c : cases) {
        FaderRig f;
        const kiv_vec2 at = f.over_thumb();
        f.ui.move(at.x, at.y - c.press_above);
        // Key 0 carries just the modifiers: Shift is held before the button goes down, and no key
        // press reaches the fader.
        kiv_input_key(f.ctx, 0, 0, c.mods);
        f.ui.press();
        f.frame();
        f.ui.move(at.x, at.y - c.press_above - c.up);
        f.frame();
        if (c.shift_mid) {
            // The pointer rests while Shift goes down. Were the whole drag scaled anew, the value
            // would fall from 0.75 to 0.525 in this frame.
            kiv_input_key(f.ctx, 0, 0, KIV_MOD_SHIFT);
            f.frame();
            EXPECT_NEAR(f.value, 0.75f, 1e-5f) << c.name << ": no jump";
            // Measured from the starting point, so this is 36 px beyond the last position and not
            // 72.
            f.ui.move(at.x, at.y - 2 * c.up);
            f.frame();
        }
        EXPECT_NEAR(f.value, c.want, 1e-5f) << c.name;
        EXPECT_EQ(f.ctx->cursor, KIV_CURSOR_SIZE_NS) << c.name;
        // Position and value are compared in the same frame: during a drag the thumb must not lag
        // behind on its spring.
        EXPECT_NEAR(f.data()->position, c.want, 1e-5f) << c.name << ": the thumb follows at once";
        f.ui.release();
        f.frame();
    }
}

TEST(Fader, HorizontalDragsAlongX) {
    FaderRig f;
    f.o.horizontal = 1;
    f.value = 0.25f;
    for (int i = 0; i < 3; i++) f.frame();
    const kiv_rect r = kiv_state_rect(f.ctx, f.track());
    // The same 8-px insets as the vertical track, now from the left. The 36 px moved below give
    // 0.25, so the default length leaves 144 px of travel here too.
    const float x = r.x + 8 + (r.w - 16) * 0.25f;
    f.ui.move(x, r.y + 15);
    f.frame();
    f.ui.press();
    f.frame();
    f.ui.move(x + 36, r.y + 15);
    f.frame();
    EXPECT_NEAR(f.value, 0.5f, 1e-5f);
    EXPECT_EQ(f.ctx->cursor, KIV_CURSOR_SIZE_WE);
}

// Each key case starts at 0.5 with a fresh fader; the wheel and the double-click then share one
// rig because the second press has to follow the first click.
TEST(Fader, KeysTheWheelAndTheReset) {
    struct Case {
        const char* name;
        int32_t key;
        int32_t mods;
        float want;
    };
    const Case cases[] = {
        {"Up", KIV_KEY_UP, 0, 0.51f},
        {"Shift+Down", KIV_KEY_DOWN, KIV_MOD_SHIFT, 0.4f},
        {"Page Up", KIV_KEY_PAGE_UP, 0, 0.6f},
        {"End", KIV_KEY_END, 0, 1},
        {"Delete resets", KIV_KEY_DELETE, 0, 0.2f},
    };
    for (const Case& c : cases) {
        FaderRig f;
        f.o.reset = 0.2f;
        f.over_thumb();
        // The click gives the fader the focus, without which the keys would move nothing.
        f.click();
        EXPECT_FLOAT_EQ(f.value, 0.5f) << c.name << ": a click on the thumb moves nothing";
        f.ui.key(c.key, c.mods);
        f.frame();
        EXPECT_NEAR(f.value, c.want, 1e-5f) << c.name;
        EXPECT_TRUE(f.changed) << c.name;
    }

    FaderRig f;
    f.o.reset = 0.2f;
    f.over_thumb();
    f.click();
    kiv_input_wheel(f.ctx, 0, 1);
    f.frame();
    EXPECT_NEAR(f.value, 0.51f, 1e-5f) << "the wheel while focused";
    // The second press at the same spot makes the double-click, although a wheel frame lies
    // between. The thumb has moved only 0.01 * 144 = 1.44 px, so the press is still on it and
    // cannot pass for a jump.
    f.ui.press();
    f.frame();
    EXPECT_NEAR(f.value, 0.2f, 1e-6f) << "a double-click resets";
}

TEST(Fader, TickLabelsAndTheirColumn) {
    FaderRig f;
    f.min = -60;
    f.max = 6;
    f.value = 0;
    const float ticks[] = {-60, -12, 0, 6};
    f.o.ticks = ticks;
    f.o.tick_count = 4;
    f.frame();
    const kiv_fader_data* d = f.data();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->tick_count, 4);
    const char* want[] = {"-60", "-12", "0", "6"};
    // Has to match the size the fader itself uses for tick labels, or the widths measured below
    // would differ from its column.
    const float size = kiv_text_scaled(f.ctx, kiv_kit_metrics(f.ctx).text_xs) * 0.92f;
    float widest = 0;
    for (int i = 0; i < 4; i++) {
        EXPECT_STREQ(d->tick_labels[i], want[i]);
        widest = fmaxf(widest, kiv_text_measure(f.ctx, KIV_FONT_REGULAR, size, want[i], -1, 1));
    }
    EXPECT_FLOAT_EQ(d->label_width, 10 + ceilf(widest));
    // The column is reserved on both sides, though the labels need one, which keeps the track in
    // the middle of its item.
    EXPECT_FLOAT_EQ(f.track_item()->width.value, 30 + 2 * d->label_width);

    float many[40];
    // Values 0 to 39 in a range that ends at 6: the count is cut to the first 32, while a tick
    // above the maximum keeps its value, as ticks[31] shows.
    for (int i = 0; i < 40; i++) many[i] = (float)i;
    f.o.ticks = many;
    f.o.tick_count = 40;
    f.frame();
    EXPECT_EQ(f.data()->tick_count, 32);
    EXPECT_FLOAT_EQ(f.data()->ticks[31], 31);

    f.o.horizontal = 1;
    f.frame();
    EXPECT_EQ(f.data()->label_width, 0) << "no label column beside a horizontal track";
}

TEST(Fader, TheMeterTakesTheFadersDecibelsOrItsOwnRange) {
    struct Case {
        const char* name;
        float min, max;
        int32_t channels;
        bool levels;
        int32_t count; // 0: no meter
        float lo, hi;
    };
    const Case cases[] = {
        {"10 channels show 8, over the fader's dB", -40, 10, 10, true, 8, -40, 10},
        {"a 0..1 fader's meter spans -60..6", 0, 1, 2, true, 2, -60, 6},
        {"no levels, no meter", -40, 10, 4, false, 0, 0, 0},
        {"no channels, no meter", -40, 10, 0, true, 0, 0, 0},
    };
    // Linear amplitudes, not decibels. The second is full scale, to set off the clip mark, and
    // there are more than the eight a meter shows.
    const float levels[10] = {0.25f, 1, 0.5f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f};
    for (const Case& c : cases) {
        FaderRig f;
        f.min = c.min;
        f.max = c.max;
        f.o.meter_levels = c.levels ? levels : nullptr;
        f.o.meter_channels = c.channels;
        f.frame();
        const kiv_fader_data* d = f.data();
        // Missing levels or a channel count of 0 each suffice to leave the meter out, and then no
        // width is reserved for it.
        if (c.count == 0) {
            EXPECT_EQ(d->meter, nullptr) << c.name;
            EXPECT_FLOAT_EQ(f.track_item()->width.value, 30) << c.name;
            continue;
        }
        ASSERT_NE(d->meter, nullptr) << c.name;
        EXPECT_EQ(d->meter->count, c.count) << c.name;
        EXPECT_FLOAT_EQ(d->meter->min_db, c.lo) << c.name;
        EXPECT_FLOAT_EQ(d->meter->max_db, c.hi) << c.name;
        EXPECT_FLOAT_EQ(d->meter->thickness, 4) << c.name;
        // Bars of 4 px with 2-px gaps: eight channels take 32 + 14 = 46 px, two take 10. The track
        // item adds its own 30 px and a 6-px gap, so 82 and 46.
        const float width = 4.0f * c.count + 2.0f * (c.count - 1);
        EXPECT_FLOAT_EQ(d->meter_width, width) << c.name;
        EXPECT_FLOAT_EQ(f.track_item()->width.value, 30 + width + 6) << c.name;
        // A -12 dB signal (amplitude 0.25) sits at -12 on the meter's scale.
        EXPECT_NEAR(d->meter->channels[0].level, 20 * log10f(0.25f), 1e-4f) << c.name;
        // Amplitude 1 is 0 dB, below the top of both scales (10 and 6), so clipping is judged by
        // the signal and not by the meter's range.
        EXPECT_EQ(d->meter->channels[1].clipped, 1) << c.name;
    }
}

// The parts add up: 30 px for the track, 16 for tick labels and 14 for a two-channel meter, which
// makes 60 with both.
TEST(Fader, HorizontalTrackHeights) {
    struct Case {
        const char* name;
        bool ticks;
        int32_t channels;
        float height;
    };
    const Case cases[] = {
        {"plain", false, 0, 30},
        {"ticks", true, 0, 46},
        {"2-channel meter", false, 2, 44},
        {"ticks and meter", true, 2, 60},
    };
    const float ticks[] = {0, 0.5f, 1};
    const float levels[] = {0.5f, 0.5f};
    for (const Case& c : cases) {
        FaderRig f;
        f.o.horizontal = 1;
        f.o.length = 200;
        f.o.ticks = c.ticks ? ticks : nullptr;
        // Left at 3 even when ticks is null: the null pointer alone must mean no ticks. The levels
        // below are the reverse, set while the channel count may be 0.
        f.o.tick_count = 3;
        f.o.meter_levels = levels;
        f.o.meter_channels = c.channels;
        f.frame();
        EXPECT_FLOAT_EQ(f.track_item()->height.value, c.height) << c.name;
        EXPECT_FLOAT_EQ(f.track_item()->width.value, 200) << c.name;
        EXPECT_FLOAT_EQ(f.root()->width.value, 200) << c.name;
    }
}

// A refused format falls back to one decimal, yet the unit is still appended.
TEST(Fader, ValueTextAndItsFormat) {
    struct Case {
        const char* format;
        const char* unit;
        const char* want;
    };
    const Case cases[] = {
        {nullptr, nullptr, "-3.5"},
        {"%.2f", "dB", "-3.50 dB"},
        {"%s", nullptr, "-3.5"}, // refused: the default format
        {"%n%f", "dB", "-3.5 dB"},
    };
    for (const Case& c : cases) {
        FaderRig f;
        f.min = -60;
        f.max = 6;
        f.value = -3.5f;
        f.o.format = c.format;
        f.o.unit = c.unit;
        f.frame();
        // The value's text is the root's first child.
        const std::vector<const kiv_item*> kids = kivtest::children(f.ctx, f.root());
        ASSERT_FALSE(kids.empty());
        EXPECT_EQ(kivtest::text_of(kids[0]), c.want) << (c.format ? c.format : "null");
    }
}

TEST(Fader, DisabledKeepsItsValueOnTheGridAndShowsNoCursorOrRing) {
    FaderRig f;
    f.max = 100;
    f.o.step = 5;
    f.o.disabled = 1;
    f.value = 7.3f;
    // 7.3 / 5 = 1.46 rounds to 1, so the frames inside have already written 5 back.
    const kiv_vec2 at = f.over_thumb();
    EXPECT_FLOAT_EQ(f.value, 5);
    EXPECT_FLOAT_EQ(f.root()->opacity, kiv_disabled_opacity);
    EXPECT_NE(f.ctx->cursor, KIV_CURSOR_SIZE_NS);
    f.ui.press();
    f.frame();
    // 50 px would be about 35 of the 100 units if the drag were taken.
    f.ui.move(at.x, at.y - 50);
    f.frame();
    f.ui.release();
    f.frame();
    f.ui.key(KIV_KEY_TAB);
    f.frame();
    f.ui.key(KIV_KEY_UP);
    // Enough frames for a hover or focus fade to become visible had one started.
    for (int i = 0; i < 20; i++) f.frame();
    EXPECT_FLOAT_EQ(f.value, 5);
    EXPECT_EQ(f.data()->focus, 0);
    EXPECT_EQ(f.data()->hover, 0);
    EXPECT_EQ(f.data()->wheel_active, 0);
}

TEST(Fader, NaNIsWrittenBackAsTheMinimumOnce) {
    FaderRig f;
    f.min = -10;
    f.max = 10;
    f.value = NAN;
    f.frame();
    EXPECT_EQ(f.value, -10);
    EXPECT_TRUE(f.changed);
    EXPECT_EQ(f.data()->position, 0);
    // The value is now a plain -10, so a second frame has nothing to correct and reports no
    // change.
    f.frame();
    EXPECT_FALSE(f.changed);
    // Again from a thumb at rest elsewhere: the spring heads for 0, never for NaN.
    f.value = 5;
    for (int i = 0; i < 5; i++) f.frame();
    f.value = NAN;
    // Checked after every frame, since a NaN taken into the spring would stay in all its later
    // positions.
    for (int i = 0; i < 5; i++) {
        f.frame();
        EXPECT_FALSE(isnan(f.data()->position));
    }
}

// changed starts as true, so the false can only come from the call. Without a label the id is
// hashed from "fader".
TEST(Fader, NullValueDoesNothingAndTheLastWidgetIsTheTrack) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    bool changed = true;
    ui.frame([&] { changed = kiv_fader(ctx, "x", nullptr, 0, 1, nullptr); });
    EXPECT_FALSE(changed);
    float v = 0.5f;
    uint32_t last = 0;
    ui.frame([&] {
        kiv_fader(ctx, nullptr, &v, 0, 1, nullptr);
        last = kiv_last_item_id(ctx);
    });
    EXPECT_EQ(last, kiv_id_hash(ctx, "fader") ^ kTrackSalt);
}

} // namespace
