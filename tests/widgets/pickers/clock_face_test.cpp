// The clock-face time picker: values clamped and written back, the two hour rings
// split inside the outer numbers, minutes snapping every 6 degrees, the turn to the
// minutes after an hour drag, the header's mode buttons, a hand that takes the short
// way round, and a result that is true only when a value changed.
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

using kivtest::Ui;

namespace {


class ClockPicker : public testing::Test {
protected:
    void body() {
        kiv_box_options page{};
        page.pad = 20;
        kiv_column_begin(ctx(), &page);
        result = kiv_clock_picker(ctx(), "Alarm", &hour, &minute, size);
        kiv_item_parent_pop(ctx());
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() { return kiv_id_hash(ctx(), "Alarm"); }
    uint32_t dial() { return id() ^ 0xfaceu; }
    uint32_t button(int32_t mode) { return kiv_id_hash_int(id(), mode); }
    const kiv_clock_picker_state* state() {
        return (const kiv_clock_picker_state*)kiv_state_find(ctx(), id(), sizeof(kiv_clock_picker_state), 0);
    }
    // The point `radius` px from the dial's centre at `degrees` clockwise from 12.
    kiv_vec2 at(float degrees, float radius) {
        const kiv_rect r = kiv_state_rect(ctx(), dial());
        const float a = degrees * kiv_pi / 180.0f;
        return kiv_vec2{r.x + r.w / 2 + sinf(a) * radius, r.y + r.h / 2 - cosf(a) * radius};
    }
    // Presses on the dial at a point and holds; true when that frame returned true.
    bool press_at(kiv_vec2 p) {
        ui.move(p.x, p.y);
        frames(1);
        ui.press();
        frames(1);
        return result;
    }
    void release() {
        ui.release();
        frames(1);
    }
    void click(uint32_t target) { ui.click_through(target, [&] { body(); }); }

    Ui ui;
    int32_t hour = 9, minute = 30;
    float size = 0.0f;
    bool result = false;
};

TEST_F(ClockPicker, DefaultSizeAndClampedValues) {
    hour = -3;
    minute = 75;
    ui.frame([&] { body(); });
    EXPECT_TRUE(result);
    EXPECT_EQ(hour, 0);
    EXPECT_EQ(minute, 59);
    frames(2);
    EXPECT_FALSE(result); // in range and untouched
    const kiv_rect r = kiv_state_rect(ctx(), dial());
    EXPECT_EQ(r.w, 248.0f);
    EXPECT_EQ(r.h, 248.0f);
    size = 180.0f;
    frames(2);
    EXPECT_EQ(kiv_state_rect(ctx(), dial()).w, 180.0f);
}

TEST_F(ClockPicker, NullValuesBuildNothing) {
    bool r = true;
    int32_t m = 5;
    ui.frame([&] { r = kiv_clock_picker(ctx(), "Alarm", nullptr, &m, 0); });
    EXPECT_FALSE(r);
    EXPECT_EQ(kivtest::item_with_id(ctx(), id()), nullptr);
    ui.frame([&] { r = kiv_clock_picker(ctx(), "Alarm", &m, nullptr, 0); });
    EXPECT_FALSE(r);
    EXPECT_EQ(kivtest::item_with_id(ctx(), id()), nullptr);
}

// The dial's radius is 124: the inner ring's hits start inside 124 - 39 = 85 px.
TEST_F(ClockPicker, HourRings) {
    struct Case {
        float degrees, radius;
        int32_t hour;
    };
    const Case cases[] = {
        {90, 102, 3},  {90, 68, 15},  {0, 102, 12}, {0, 68, 0},    {210, 102, 7}, {210, 40, 19},
        {90, 86, 3},   {90, 84, 15},  {14, 102, 12}, {16, 102, 1}, {346, 68, 0},  {344, 68, 23},
        {90, 122, 3}, // at the rim, still the outer ring
    };
    frames(3);
    for (const Case& c : cases) {
        hour = 9;
        minute = 30;
        frames(1);
        EXPECT_TRUE(press_at(at(c.degrees, c.radius))) << c.degrees << " " << c.radius;
        EXPECT_EQ(hour, c.hour) << c.degrees << " " << c.radius;
        EXPECT_EQ(minute, 30);
        EXPECT_EQ(state()->mode, 0); // still hours while held
        release();
        EXPECT_EQ(state()->mode, 1); // the release turns to the minutes
        click(button(0));
        ASSERT_EQ(state()->mode, 0);
    }
}

TEST_F(ClockPicker, MinutesSnapEverySixDegrees) {
    struct Case {
        float degrees;
        int32_t minute;
    };
    const Case cases[] = {
        {210, 35}, {2.9f, 0}, {357.1f, 0}, {3.1f, 1}, {6, 1}, {42, 7}, {89, 15}, {353.9f, 59},
    };
    frames(3);
    click(button(1));
    ASSERT_EQ(state()->mode, 1);
    for (const Case& c : cases) {
        minute = 30;
        frames(1);
        press_at(at(c.degrees, 100));
        EXPECT_EQ(minute, c.minute) << c.degrees;
        EXPECT_EQ(hour, 9);
        release();
        EXPECT_EQ(state()->mode, 1) << "a minute drag stays on the minutes";
    }
}

TEST_F(ClockPicker, DragFollowsThePointerAndReleaseTurnsToTheMinutes) {
    frames(3);
    press_at(at(90, 102));
    EXPECT_EQ(hour, 3);
    // Dragging on, even off the dial, keeps setting the hour.
    const kiv_vec2 p = at(180, 300);
    ui.move(p.x, p.y);
    frames(1);
    EXPECT_TRUE(result);
    EXPECT_EQ(hour, 6);
    ui.move(p.x, p.y);
    frames(1);
    EXPECT_FALSE(result) << "the same hour again is no change";
    release();
    EXPECT_EQ(state()->mode, 1);
    EXPECT_EQ(hour, 6);
    EXPECT_EQ(minute, 30);
    // The hand springs from 6 o'clock to the minute, 30, which is the same place.
    frames(60);
    EXPECT_NEAR(state()->angle.position, kiv_pi, 1e-3);
    EXPECT_NEAR(state()->length.position, 1.0f, 1e-3);
}

// A tap whose press and release reach the same frame still sets the value, and after
// an hour it turns to the minutes.
TEST_F(ClockPicker, TapWithinOneFrame) {
    frames(3);
    const kiv_vec2 hour_at = at(90, 60);
    ui.move(hour_at.x, hour_at.y);
    ui.press();
    ui.release();
    frames(1);
    EXPECT_TRUE(result);
    EXPECT_EQ(hour, 15);
    frames(1);
    EXPECT_EQ(state()->mode, 1);
    const kiv_vec2 minute_at = at(210, 100);
    ui.move(minute_at.x, minute_at.y);
    ui.press();
    ui.release();
    frames(1);
    EXPECT_EQ(minute, 35);
    frames(1);
    EXPECT_EQ(state()->dragging, 0);
}

TEST_F(ClockPicker, HeaderButtonsSwitchTheMode) {
    frames(3);
    EXPECT_EQ(state()->mode, 0);
    click(button(1));
    EXPECT_EQ(state()->mode, 1);
    EXPECT_FALSE(result);
    click(button(1));
    EXPECT_EQ(state()->mode, 1);
    click(button(0));
    EXPECT_EQ(state()->mode, 0);
    EXPECT_EQ(hour, 9);
    EXPECT_EQ(minute, 30);
    // The header shows both values, the current mode's button tinted.
    const auto header = kivtest::children(ctx(), kivtest::item_with_id(ctx(), id())).at(0);
    const auto parts = kivtest::children(ctx(), header);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(kivtest::text_of(kivtest::children(ctx(), parts[0]).at(0)), "09");
    EXPECT_EQ(kivtest::text_of(parts[1]), ":");
    EXPECT_EQ(kivtest::text_of(kivtest::children(ctx(), parts[2]).at(0)), "30");
    EXPECT_NE(parts[0]->bg_color, 0u);
    EXPECT_EQ(parts[2]->bg_color, 0u);
    // From the keyboard: the click left the focus on the hours button; Tab moves it to
    // the minutes button and Enter presses that.
    ASSERT_EQ(kiv_focus_id(ctx()), button(0));
    ui.key(KIV_KEY_TAB);
    frames(2);
    ASSERT_EQ(kiv_focus_id(ctx()), button(1));
    ui.key(KIV_KEY_ENTER);
    frames(2);
    EXPECT_EQ(state()->mode, 1);
}

// Hours on the inner ring pull the hand in; the angle is the hour's on the clock.
TEST_F(ClockPicker, HandTargets) {
    struct Case {
        int32_t hour;
        float angle, length;
    };
    const Case cases[] = {{0, 0, 0}, {12, 0, 1}, {3, kiv_pi / 2, 1}, {15, kiv_pi / 2, 0}, {23, 11 * kiv_pi / 6, 0}};
    for (const Case& c : cases) {
        Ui fresh;
        int32_t h = c.hour, m = 0;
        fresh.frames(2, [&] { kiv_clock_picker(fresh.ctx(), "Alarm", &h, &m, 0); });
        const auto* st = (const kiv_clock_picker_state*)kiv_state_find(fresh.ctx(), kiv_id_hash(fresh.ctx(), "Alarm"),
                                                                       sizeof(kiv_clock_picker_state), 0);
        ASSERT_NE(st, nullptr);
        EXPECT_NEAR(st->angle.position, c.angle, 1e-4) << c.hour;
        EXPECT_EQ(st->length.position, c.length) << c.hour;
    }
}

// From 55 to 5 the hand turns clockwise through 12, never back round the dial.
TEST_F(ClockPicker, HandTakesTheShortWayRound) {
    minute = 55;
    frames(3);
    click(button(1));
    frames(60);
    const float from = state()->angle.position;
    EXPECT_NEAR(from, 55 * kiv_pi / 30, 1e-3);
    minute = 5;
    float last = from;
    for (int i = 0; i < 60; i++) {
        frames(1);
        const float a = state()->angle.position;
        EXPECT_GT(a, from - 0.05f) << "frame " << i; // never swings back toward 50, 45 ...
        last = a;
    }
    EXPECT_NEAR(last, 2 * kiv_pi + 5 * kiv_pi / 30, 1e-3);
    // And back from 5 to 55 anticlockwise through 12.
    minute = 55;
    frames(60);
    EXPECT_NEAR(state()->angle.position, 2 * kiv_pi - 5 * kiv_pi / 30, 1e-3);
}

// A right-to-left page does not mirror the clock.
TEST_F(ClockPicker, LaidOutLeftToRight) {
    frames(1);
    EXPECT_EQ(kivtest::item_with_id(ctx(), id())->text_direction, KIV_DIRECTION_LTR);
}

} // namespace
