// The number field through public input: typed text, keys, its buttons and host
// changes, with hand-worked values.
#include "support/comma_locale.h"
#include "support/ui.h"

#include <locale.h>
#include <math.h>

#include <string>

using kivtest::Ui;

namespace {

// Drives a kiv_number field frame by frame and compares the bound value, the edit text and the
// drawn text with expected results. The fixture passes value, min, max and opt to the field in
// frame(), so a test edits those members and then runs a frame. Input is queued first and read by
// the next frame, and typing or keys need focus() beforehand. text() reads the field's stored
// buffer while shown() reads what was last drawn, so the two can be a frame apart.
constexpr const char* kDecrease = "\xEE\x84\x9C";
constexpr const char* kIncrease = "\xEE\x84\xBD";

class Number : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    double value = 0.0;
    // Wide enough that clamping stays out of the way unless a test narrows the range.
    double min = -1e9, max = 1e9;
    kiv_number_options opt{};
    uint32_t id = 0;
    int last = 0;

    void SetUp() override {
        kiv_ctx_set_display(ctx, 400, 300, 1);
        // Hashed inside a frame and outside any pushed scope, as frame() builds the field, so the
        // focus check and the XORed state lookups find the same id.
        ui.frame([&] { id = kiv_id_hash(ctx, "n"); });
    }
    int frame() {
        ui.frame([&] { last = kiv_number(ctx, "n", &value, min, max, &opt); });
        return last;
    }
    // The id of one of the field's buttons, as the field forms it in its own scope.
    uint32_t button_id(const char* glyph, const char* tooltip) {
        // The tooltip is hashed within the field's scope and that hash seeds the glyph's. The
        // frame run here does not build the field, so tests call this first and lay the field out
        // afterwards.
        uint32_t out = 0;
        ui.frame([&] {
            kiv_id_push(ctx, "n");
            out = kiv_id_hash_str(glyph, kiv_id_hash(ctx, tooltip));
            kiv_id_pop(ctx);
        });
        return out;
    }
    std::string text() {
        // An empty result can mean either no state block yet or an emptied field.
        auto* nt = (kiv_number_text*)kiv_state_find(ctx, id ^ 0x4E554Du, sizeof(kiv_number_text), 0);
        return nt ? std::string(nt->text) : std::string();
    }
    // The text the field's area drew in the last frame.
    std::string shown() {
        const kiv_item* area = kivtest::item_with_id(ctx, id ^ 0xED17u);
        if (!area || !area->draw_data) return {};
        auto* rec = (const kiv_text_field_draw_data*)area->draw_data;
        return std::string(rec->text, (size_t)rec->length);
    }
    void focus() {
        // The area's rectangle comes from state, so the field has to be laid out before it is read
        // and clicked.
        frame();
        frame();
        kiv_rect a = kiv_state_rect(ctx, id ^ 0xED17u);
        ui.move(a.x + 2, a.y + a.h * 0.5f);
        ui.press();
        frame();
        ui.release();
        frame();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(kiv_focus_id(ctx), id);
    }
    int key(int32_t k, int32_t mods = 0) {
        ui.key(k, mods);
        int r = frame();
        // An event without key or modifiers follows, so that Ctrl or Shift does not carry over
        // into the next input, such as the text retype() sends.
        kiv_input_key(ctx, 0, 0, 0);
        return r;
    }
    // Replaces the whole text by typing.
    int retype(const char* t) {
        // Selecting takes a frame of its own, so the typed text then replaces the selection. Only
        // the typing frame's result is returned.
        key(KIV_KEY_A, KIV_MOD_CTRL);
        kiv_input_text(ctx, t);
        return frame();
    }
    int click(uint32_t button) {
        frame();
        kiv_vec2 c = kivtest::centre_of(ctx, button);
        ui.move(c.x, c.y);
        frame();
        ui.press();
        int r = frame();
        ui.release();
        // The results of the press and release frames are joined, so a change counts whichever of
        // them reports it.
        return r | frame();
    }
};

// 1e999 is beyond the range of a double, so the value stays 5 while the typed text remains. Enter
// then formats the text from the value again.
TEST_F(Number, AnOverflowingExponentLeavesTheValueAndEnterRestoresItsText) {
    value = 5;
    focus();
    EXPECT_EQ(text(), "5");
    EXPECT_FALSE(retype("1e999"));
    EXPECT_EQ(value, 5.0);
    EXPECT_EQ(text(), "1e999");
    EXPECT_FALSE(key(KIV_KEY_ENTER));
    EXPECT_EQ(text(), "5");
    // The frame that re-formats asks for the next one, which shows the text.
    frame();
    EXPECT_EQ(shown(), "5");
}

TEST_F(Number, AtItsMaximumUpIsClampedAndTheIncreaseButtonIsDisabled) {
    min = 0;
    max = 10;
    value = 10;
    const uint32_t inc = button_id(kIncrease, "Increase");
    const uint32_t dec = button_id(kDecrease, "Decrease");
    focus();
    // 10 + 1 is clamped back to 10, and an unchanged value is not reported.
    EXPECT_FALSE(key(KIV_KEY_UP));
    EXPECT_EQ(value, 10.0);
    EXPECT_LT(kivtest::item_with_id(ctx, inc)->opacity, 1.0f);
    EXPECT_EQ(kivtest::item_with_id(ctx, dec)->opacity, 1.0f);
    EXPECT_FALSE(click(inc));
    EXPECT_EQ(value, 10.0);
    EXPECT_TRUE(click(dec));
    EXPECT_EQ(value, 9.0);
    EXPECT_EQ(text(), "9");
}

// From 1, Shift with step 0.5 moves by 5, giving 6 or -4. Steps 0 and -3 both count as 1, so Up
// gives 2 and Shift+Down gives 1 - 10 = -9.
TEST_F(Number, ShiftStepsTenStepsAndANonPositiveStepIsOne) {
    struct Case {
        double step;
        int32_t mods;
        int32_t key;
        double want;
    } cases[] = {
        {0.5, KIV_MOD_SHIFT, KIV_KEY_UP, 6.0},
        {0.5, 0, KIV_KEY_UP, 1.5},
        {0.5, KIV_MOD_SHIFT, KIV_KEY_DOWN, -4.0},
        {0.0, 0, KIV_KEY_UP, 2.0},
        {-3.0, KIV_MOD_SHIFT, KIV_KEY_DOWN, -9.0},
    };
    focus();
    for (const Case& c : cases) {
        value = 1;
        opt.step = c.step;
        frame();
        EXPECT_TRUE(key(c.key, c.mods)) << c.step;
        EXPECT_EQ(value, c.want) << c.step;
    }
}

TEST_F(Number, DecimalsShowOnceEditingEndsAndTheValueFollowsTheTyping) {
    opt.decimals = 2;
    value = 3;
    frame();
    EXPECT_EQ(shown(), "3.00");
    focus();
    EXPECT_TRUE(retype("3.1"));
    EXPECT_EQ(value, 3.1);
    EXPECT_EQ(text(), "3.1");
    // Enter turns "3.1" into "3.10" but leaves the value alone, so no change is reported.
    EXPECT_FALSE(key(KIV_KEY_ENTER));
    EXPECT_EQ(text(), "3.10");
    // The caret follows the new text to its end.
    auto* es = (kiv_edit_state*)kivtest::state_block(ctx, id, sizeof(kiv_edit_state));
    EXPECT_EQ(es->caret, 4);
    EXPECT_EQ(es->anchor, 4);
}

TEST_F(Number, AHostChangeShowsInTheSameFrameUnlessTheUserIsTyping) {
    value = 1;
    frame();
    value = 7;
    frame();
    EXPECT_EQ(shown(), "7");
    focus();
    retype("12");
    EXPECT_EQ(value, 12.0);
    value = 40; // the host's change while the user types
    EXPECT_FALSE(frame());
    EXPECT_EQ(text(), "12");
    // The host's 40 wins over the typed 12, because the text is rebuilt from the value.
    key(KIV_KEY_TAB); // leaving the field shows the value
    EXPECT_EQ(text(), "40");
}

// A leading blank, hex and exponents are accepted; a trailing blank, a comma, nan, inf and
// overflow are not. Refused rows ignore their want and must leave the value at 100, which no
// accepted row yields.
TEST_F(Number, OnlyAWholeFiniteNumberIsTaken) {
    struct Case {
        const char* typed;
        bool taken;
        double want;
    } cases[] = {
        {"12", true, 12},      {"-3.5", true, -3.5}, {"1e3", true, 1000}, {" 4", true, 4},
        {"0x10", true, 16},    {".5", true, 0.5},    {"4 ", false, 0},    {"abc", false, 0},
        {"2x", false, 0},      {"-", false, 0},      {"nan", false, 0},   {"inf", false, 0},
        {"-1e400", false, 0},  {"1,5", false, 0},
    };
    focus();
    for (const Case& c : cases) {
        value = 100;
        frame();
        retype(c.typed);
        EXPECT_EQ(value, c.taken ? c.want : 100.0) << c.typed;
        EXPECT_EQ(text(), c.typed) << "the typed text stays";
    }
    // An emptied field keeps the value.
    value = 100;
    frame();
    key(KIV_KEY_A, KIV_MOD_CTRL);
    key(KIV_KEY_BACKSPACE);
    EXPECT_EQ(value, 100.0);
    EXPECT_EQ(text(), "");
}

TEST_F(Number, TypedNumbersReadTheSameUnderACommaLocale) {
    if (!kivtest::use_comma_locale()) GTEST_SKIP() << "no comma locale";
    opt.decimals = 1;
    value = 0;
    focus();
    EXPECT_TRUE(retype("2.5"));
    // The locale is process-wide, so it is restored before the value is checked. The click and
    // typing ran under the comma locale; Enter formats under "C".
    setlocale(LC_ALL, "C");
    EXPECT_EQ(value, 2.5);
    key(KIV_KEY_ENTER);
    EXPECT_EQ(text(), "2.5");
}

// NaN compares false with both bounds, so it needs a defined result: the minimum, 2. Either
// correction of the host's value is reported as a change.
TEST_F(Number, AValueThatIsNotANumberIsClampedToTheMinimum) {
    min = 2;
    max = 8;
    value = NAN;
    EXPECT_TRUE(frame());
    EXPECT_EQ(value, 2.0);
    value = 50;
    EXPECT_TRUE(frame());
    EXPECT_EQ(value, 8.0);
    EXPECT_EQ(text(), "8");
}

TEST_F(Number, LabelSuffixAndDisabled) {
    opt.label = "Width##w";
    opt.suffix = "px";
    opt.disabled = 1;
    // 3 lies well inside the limits, so the dimmed button below can only come from the disabled
    // option.
    value = 3;
    const uint32_t inc = button_id(kIncrease, "Increase");
    frame();
    bool label = false, suffix = false;
    for (const kiv_item* it : kivtest::items(ctx)) {
        if (kivtest::text_of(it) == "Width") label = true;
        if (kivtest::text_of(it) == "px") {
            suffix = true;
            EXPECT_EQ(it->text_color, kivtest::slot(ctx, KIV_PAL_TEXT_MUTED));
        }
    }
    EXPECT_TRUE(label);
    EXPECT_TRUE(suffix);
    EXPECT_LT(kivtest::item_with_id(ctx, inc)->opacity, 1.0f);
    EXPECT_FALSE(click(inc));
    EXPECT_EQ(value, 3.0);
    // A null value builds nothing and reports nothing.
    int r = 1;
    ui.frame([&] { r = kiv_number(ctx, "n", nullptr, 0, 1, nullptr); });
    EXPECT_EQ(r, 0);
}

TEST_F(Number, TheButtonsCarryTheirTooltips) {
    value = 3;
    const uint32_t dec = button_id(kDecrease, "Decrease");
    frame();
    frame();
    kiv_vec2 c = kivtest::centre_of(ctx, dec);
    ui.move(c.x, c.y);
    // The pointer rests on the button long enough for the tooltip to appear.
    for (int i = 0; i < 90; i++) frame();
    EXPECT_EQ(kivtest::tooltip_text(ctx), "Decrease");
}

} // namespace
