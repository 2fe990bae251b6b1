// The scrub field through public input: drags on the step grid, the click that opens
// its text field, typed numbers, where the focus goes, arrows, and the bottom bar.
#include "support/comma_locale.h"
#include "support/ui.h"

#include <locale.h>
#include <math.h>

#include <string>

using kivtest::Ui;

namespace {

// XORed with the pill's id, this gives the id of its text field, so the focus tells which of the
// two is active.
constexpr uint32_t kScrubFieldSalt = 0x5c2bu;

class Scrub : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    float value = 0.0f;
    float min = 0.0f, max = 100.0f;
    kiv_scrub_options opt{};
    const char* label = "Width";
    uint32_t id = 0;
    bool esc_left = false; // an Esc press was still there for a widget after the scrub

    void SetUp() override {
        kiv_ctx_set_display(ctx, 400, 300, 1);
        relabel("Width");
    }
    // A scrub of its own: every row of a table starts fresh.
    void relabel(const char* name) {
        label = name;
        // The scrub's state is kept under this id, so a new label starts without the edit or drag
        // of the row before.
        ui.frame([&] { id = kiv_id_hash(ctx, label); });
    }
    int frame() {
        int r = 0;
        ui.frame([&] {
            r = kiv_scrub(ctx, label, &value, min, max, &opt);
            // Read after the scrub in the same frame, so it is true only if the scrub left the key
            // unconsumed.
            esc_left = kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE) != 0;
        });
        return r;
    }
    const kiv_scrub_state* state() { return (const kiv_scrub_state*)kiv_state_find(ctx, id, sizeof(kiv_scrub_state), 0); }
    // The state can be missing before the scrub has first run, hence the null test.
    bool editing() { return state() && state()->editing; }
    uint32_t edit_id() const { return id ^ kScrubFieldSalt; }
    // Presses on the pill, moves the pointer dx, releases; the frames' results or'ed.
    int drag(float dx, int32_t mods = 0) {
        // The pill's position comes from earlier frames, so it is laid out before its centre is
        // asked for.
        frame();
        frame();
        const kiv_vec2 c = kivtest::centre_of(ctx, id);
        ui.move(c.x, c.y);
        frame();
        if (mods) kiv_input_key(ctx, 0, 1, mods);
        ui.press();
        int r = frame();
        ui.move(c.x + dx, c.y);
        // The change may be reported in the press, move or release frame, so the results are
        // combined.
        r |= frame();
        ui.release();
        r |= frame();
        if (mods) kiv_input_key(ctx, 0, 0, 0);
        return r;
    }
    int key(int32_t k, int32_t mods = 0) {
        ui.key(k, mods);
        const int r = frame();
        // Drops the modifiers again, so that Shift does not leak into the next key or drag.
        kiv_input_key(ctx, 0, 0, 0);
        return r;
    }
    // Opens the text field with a click, types the text over the whole value, then
    // presses Enter; the result of the Enter frame.
    int type_and_enter(const char* text) {
        // A drag of 0 px is a click. The frame after it lets the open field run once before the
        // text arrives.
        drag(0.0f);
        EXPECT_TRUE(editing());
        frame();
        kiv_input_text(ctx, text);
        frame();
        return key(KIV_KEY_ENTER);
    }
    float bar() {
        const kiv_item* it = kivtest::item_with_id(ctx, id);
        // With the focus shown the pill's callback draws the ring too; its record still
        // begins with the bar's.
        return it && it->draw ? ((const kiv_scrub_draw_data*)it->draw_data)->fraction : -1.0f;
    }
};

// Shorter moves than 4 px count as a click, leave the value alone and open the field. Otherwise
// the value moves by one step per pixel, snaps to the grid and is clamped: 2.4 + 5 = 7.4 gives 7.
// Without a usable step it is a hundredth of the range, so 10 px over 0..200 give 10 x 2 = 20.
TEST_F(Scrub, DragsMoveOneStepAPixelOnTheStepGrid) {
    struct Row {
        const char* what;
        float step, min, max, start, dx;
        int32_t mods;
        float expect;
        bool opens;
    };
    const Row rows[] = {
        {"3 px is a click", 1, 0, 100, 0, 3, 0, 0, true},
        {"4 px drags", 1, 0, 100, 0, 4, 0, 4, false},
        {"10 px right", 1, 0, 100, 0, 10, 0, 10, false},
        {"10 px left", 1, 0, 100, 50, -10, 0, 40, false},
        {"Shift: a tenth of a step", 1, 0, 100, 0, 10, KIV_MOD_SHIFT, 1.0f, false},
        {"default step: a hundredth of the range", 0, 0, 200, 0, 10, 0, 20, false},
        {"a step that is not a number falls back", NAN, 0, 200, 0, 10, 0, 20, false},
        {"the grid, not the start, decides", 1, 0, 100, 2.4f, 5, 0, 7, false},
        {"clamped at max", 1, 0, 100, 95, 20, 0, 100, false},
        {"min = max: step 1, clamped back", 0, 5, 5, 5, 10, 0, 5, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        relabel(r.what);
        opt.step = r.step;
        min = r.min;
        max = r.max;
        value = r.start;
        drag(r.dx, r.mods);
        EXPECT_FLOAT_EQ(value, r.expect);
        EXPECT_EQ(editing(), r.opens);
        // A click hands the focus to the text field, a drag leaves it on the pill.
        EXPECT_EQ(kiv_focus_id(ctx), r.opens ? edit_id() : id);
    }
}

TEST_F(Scrub, AClickOpensTheFieldWithTheWholeValueSelected) {
    value = 42;
    drag(0.0f);
    ASSERT_TRUE(editing());
    EXPECT_STREQ(state()->text, "42");
    frame();
    // Typing replaces the selection: the whole value was selected.
    kiv_input_text(ctx, "7");
    frame();
    EXPECT_STREQ(state()->text, "7");
    EXPECT_TRUE(key(KIV_KEY_ENTER));
    EXPECT_EQ(value, 7.0f);
}

TEST_F(Scrub, APressAndReleaseInOneFrameOpensTheField) {
    value = 42;
    frame();
    frame();
    const kiv_vec2 c = kivtest::centre_of(ctx, id);
    ui.move(c.x, c.y);
    frame();
    ui.press();
    // Both events are queued before one frame, so the click must be recognised without a frame in
    // which the button is down.
    ui.release();
    frame();
    frame();
    EXPECT_TRUE(editing());
    EXPECT_EQ(kiv_focus_id(ctx), edit_id());
}

TEST_F(Scrub, TypedTextsCommitOnlyAsWholeFiniteNumbersClamped) {
    struct Row {
        const char* typed;
        float expect;
    };
    // Sixty nines are too large for a float but still finite as a double, so they clamp to 100,
    // while 1e999 overflows to infinity and is rejected. Rejected texts keep the 50.
    const std::string long_number(60, '9');
    const Row rows[] = {
        {"12.5", 12.5f},  {"12abc", 50},  {"1e999", 50}, {"", 50},  {"abc", 50},
        {"nan", 50},      {"500", 100},   {"-5", 0},     {" 7", 7}, {long_number.c_str(), 100},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        value = 50;
        type_and_enter(r.typed);
        EXPECT_EQ(value, r.expect);
        EXPECT_FALSE(editing());
        EXPECT_EQ(kiv_focus_id(ctx), id) << "Enter gives the focus back to the pill";
    }
}

TEST_F(Scrub, EscEnterAndAClickElsewhereLeaveTheFocusWhereTheyShould) {
    value = 10;
    drag(0.0f);
    frame();
    kiv_input_text(ctx, "60");
    frame();
    // Esc drops the typed 60, so the frame reports no change and the value stays 10.
    EXPECT_FALSE(key(KIV_KEY_ESCAPE));
    EXPECT_FALSE(esc_left) << "the Esc press is consumed";
    EXPECT_FALSE(editing());
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(kiv_focus_id(ctx), id);

    drag(0.0f);
    frame();
    kiv_input_text(ctx, "60");
    frame();
    EXPECT_TRUE(key(KIV_KEY_ENTER));
    EXPECT_EQ(value, 60.0f);
    EXPECT_EQ(kiv_focus_id(ctx), id);

    drag(0.0f);
    frame();
    kiv_input_text(ctx, "25");
    frame();
    // A point in the corner of the window, off the pill. Leaving the field this way commits like
    // Enter, but the focus does not return to the pill.
    ui.click_at(390, 290);
    EXPECT_TRUE(frame());
    EXPECT_EQ(value, 25.0f);
    EXPECT_FALSE(editing());
    EXPECT_NE(kiv_focus_id(ctx), id);
    EXPECT_NE(kiv_focus_id(ctx), edit_id());
}

TEST_F(Scrub, ArrowsStepUnderTheFocusAndEnterOpensTheField) {
    opt.step = 2;
    value = 50;
    frame();
    key(KIV_KEY_TAB);
    ASSERT_EQ(kiv_focus_id(ctx), id);
    struct Row {
        int32_t key, mods;
        float expect;
    };
    // Each row goes on from the value before it. Shift makes an arrow move ten steps, here 20,
    // whereas it slows a drag down; 90 + 20 is clamped to 100.
    const Row rows[] = {
        {KIV_KEY_RIGHT, 0, 52}, {KIV_KEY_UP, 0, 54},   {KIV_KEY_LEFT, 0, 52},
        {KIV_KEY_DOWN, 0, 50},  {KIV_KEY_RIGHT, KIV_MOD_SHIFT, 70}, {KIV_KEY_UP, KIV_MOD_SHIFT, 90},
        {KIV_KEY_UP, KIV_MOD_SHIFT, 100}, {KIV_KEY_DOWN, KIV_MOD_SHIFT, 80},
    };
    for (const Row& r : rows) {
        EXPECT_TRUE(key(r.key, r.mods));
        EXPECT_EQ(value, r.expect) << "key " << r.key << " mods " << r.mods;
    }
    key(KIV_KEY_ENTER);
    EXPECT_TRUE(editing());
    EXPECT_EQ(kiv_focus_id(ctx), edit_id());
    EXPECT_STREQ(state()->text, "80");
}

TEST_F(Scrub, TheBarStartsInPlaceAndGlidesAfterAStep) {
    value = 25;
    frame();
    EXPECT_FLOAT_EQ(bar(), 0.25f);
    frame();
    frame();
    key(KIV_KEY_TAB);
    opt.step = 50;
    key(KIV_KEY_RIGHT);
    // Arrows add the step to the value as it is: 25 + 50 = 75, although 75 is no multiple of 50.
    ASSERT_EQ(value, 75.0f);
    const float first = bar();
    EXPECT_GT(first, 0.25f);
    EXPECT_LT(first, 0.75f);
    for (int i = 0; i < 60; i++) frame();
    EXPECT_FLOAT_EQ(bar(), 0.75f);
    // min = max: an empty bar.
    min = max = 5;
    // The range is zero here, so the fraction has no divisor and must come out as 0 instead of
    // NaN.
    value = 5;
    for (int i = 0; i < 60; i++) frame();
    EXPECT_EQ(bar(), 0.0f);
}

TEST_F(Scrub, ANullValueOrANaNValue) {
    // Starts at 1, so the 0 has to come from the call.
    int r = 1;
    ui.frame([&] { r = kiv_scrub(ctx, "Width", nullptr, 0, 1, nullptr); });
    EXPECT_EQ(r, 0);
    value = NAN;
    EXPECT_TRUE(frame()) << "a NaN value counts as changed";
}

// Under a comma locale the C library would print 1,50 and stop reading "2.5" at the point, giving
// 2.
TEST_F(Scrub, TypedNumbersReadTheSameUnderACommaLocale) {
    if (!kivtest::use_comma_locale()) GTEST_SKIP() << "no comma locale";
    opt.format = "%.2f";
    value = 1.5f;
    drag(0.0f);
    // Copied, because the typing below changes the field's text.
    const std::string shown = state()->text;
    frame();
    kiv_input_text(ctx, "2.5");
    frame();
    key(KIV_KEY_ENTER);
    // Restored before the checks, so the tests that follow run in the C locale again.
    setlocale(LC_ALL, "C");
    EXPECT_EQ(shown, "1.50");
    EXPECT_EQ(value, 2.5f);
}

} // namespace
