// Thousands formatting as a table, and the money input through public input: its two
// forms, the typing filter, rounding on focus loss and host changes.
#include "support/comma_locale.h"
#include "support/ui.h"

#include <locale.h>
#include <math.h>

#include <string>

using kivtest::Ui;

namespace {

constexpr uint32_t kMoneyStateSalt = 0x3077u;
constexpr uint32_t kMoneyAreaSalt = 0xED17u; // the text field's area

TEST(FormatThousands, GroupsSignsBoundsAndNonFiniteAmounts) {
    struct Row {
        double x;
        int32_t decimals;
        const char* expect; // null: refused
    };
    const Row rows[] = {
        {0.0, 2, "0.00"},
        {-0.0, 2, "0.00"},
        {-0.001, 2, "0.00"}, // rounds to zero: no "-0.00"
        {-0.005, 2, "-0.01"},
        {1234567.5, 2, "1,234,567.50"},
        {999.0, 0, "999"},
        {1000.0, 0, "1,000"},
        {-1000.0, 2, "-1,000.00"},
        {123456.0, 0, "123,456"},
        {1234567.0, 0, "1,234,567"},
        {0.125, 2, "0.12"}, // an exact half rounds as "%.2f" does, to even
        {12.5, -1, "12.500000"},
        {1e15, 0, "1,000,000,000,000,000"},
        {1.0, 61, "1.0000000000000000000000000000000000000000000000000000000000000"}, // 63 bytes
        {1.0, 62, nullptr},                                                               // 64 bytes
        {-1.0, 61, nullptr},                                                              // the sign makes 64
        {1e20, 35, "100,000,000,000,000,000,000.00000000000000000000000000000000000"},    // 63 with the commas
        {1e20, 36, nullptr},
        {1e70, 2, nullptr},
        {INFINITY, 2, nullptr},
        {-INFINITY, 2, nullptr},
        {NAN, 2, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << " with " << r.decimals);
        char out[64];
        const int ok = kiv_format_thousands(out, r.x, r.decimals);
        if (!r.expect) {
            EXPECT_FALSE(ok);
            continue;
        }
        ASSERT_TRUE(ok);
        EXPECT_STREQ(out, r.expect);
    }
}

class Money : public ::testing::Test {
protected:
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    double value = 0.0;
    kiv_money_input_options opt{};
    uint32_t id = 0;
    char other[16] = {}; // a second field after it, for Tab to move to

    void SetUp() override {
        kiv_ctx_set_display(ctx, 400, 300, 1);
        ui.frame([&] { id = kiv_id_hash(ctx, "Price"); });
    }
    int frame() {
        int r = 0;
        ui.frame([&] {
            r = kiv_money_input(ctx, "Price", &value, &opt);
            kiv_input(ctx, "Other", other, sizeof other, nullptr);
        });
        return r;
    }
    std::string text() {
        auto* st = (kiv_money_input_state*)kiv_state_find(ctx, id ^ kMoneyStateSalt, sizeof(kiv_money_input_state), 0);
        return st ? std::string(st->text) : std::string();
    }
    // What the field drew in the last frame (the placeholder when empty).
    std::string shown(bool* placeholder = nullptr) {
        const kiv_item* area = kivtest::item_with_id(ctx, id ^ kMoneyAreaSalt);
        if (!area || !area->draw_data) return "?";
        auto* rec = (const kiv_text_field_draw_data*)area->draw_data;
        if (placeholder) *placeholder = rec->length == 0;
        return rec->length == 0 && rec->placeholder ? std::string(rec->placeholder) : std::string(rec->text, (size_t)rec->length);
    }
    // Clicks into the field; the result of the click frames.
    int focus() {
        frame();
        frame();
        const kiv_rect a = kiv_state_rect(ctx, id ^ kMoneyAreaSalt);
        ui.move(a.x + 2, a.y + a.h * 0.5f);
        ui.press();
        int r = frame();
        ui.release();
        r |= frame();
        EXPECT_EQ(kiv_focus_id(ctx), id);
        return r;
    }
    int type(const char* t) {
        kiv_input_text(ctx, t);
        return frame();
    }
    // Tab moves the focus on; the result of that frame.
    int blur() {
        ui.key(KIV_KEY_TAB);
        const int r = frame();
        EXPECT_NE(kiv_focus_id(ctx), id);
        return r;
    }
};

TEST_F(Money, SeparatedWithoutTheFocusPlainWithIt) {
    struct Row {
        double amount;
        int32_t decimals;
        const char* unfocused;
        const char* focused;
    };
    const Row rows[] = {
        {1234567.5, 0, "1,234,567.50", "1234567.50"},
        {0.0, 0, "0.00", "0.00"}, // focused: an empty text showing its placeholder
        {-1000.0, 0, "-1,000.00", "-1000.00"},
        {1234.56, -1, "1,235", "1235"},
        {0.0, -1, "0", "0"},
        {2.5, 3, "2.500", "2.500"},
        {1e70, 0, "1e+70", "1e+70"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.unfocused);
        ui.frame([&] { kiv_focus_set(ctx, 0); });
        opt.decimals = r.decimals;
        value = r.amount;
        // A fresh label: the widget's state starts over.
        const std::string label = std::string("Price ") + r.unfocused;
        ui.frame([&] { id = kiv_id_hash(ctx, label.c_str()); });
        int changed = 0;
        auto body = [&] { changed |= kiv_money_input(ctx, label.c_str(), &value, &opt); };
        ui.frame(body);
        ui.frame(body);
        EXPECT_EQ(shown(), r.unfocused);
        const kiv_rect a = kiv_state_rect(ctx, id ^ kMoneyAreaSalt);
        ui.move(a.x + 2, a.y + a.h * 0.5f);
        ui.press();
        ui.frame(body);
        // The click focuses the field inside its own call: the plain form is in the
        // buffer at once, and on screen from the frame the widget asked for.
        EXPECT_EQ(text(), r.amount == 0.0 ? "" : r.focused);
        EXPECT_TRUE(kiv_ctx_wants_frame(ctx));
        ui.release();
        ui.frame(body);
        bool placeholder = false;
        EXPECT_EQ(shown(&placeholder), r.focused);
        EXPECT_EQ(placeholder, r.amount == 0.0);
        EXPECT_FALSE(changed);
        EXPECT_EQ(value, r.amount);
    }
}

TEST_F(Money, TypingIsFilteredToDigitsAndOneSeparator) {
    struct Row {
        const char* typed;
        int32_t decimals;
        const char* text;
        double amount;
    };
    const std::string nines(63, '9'); // too long to show with separators
    const Row rows[] = {
        {"12,345.678", 0, "12.34", 12.34},
        {nines.c_str(), 0, "0.00", 0.0}, // the amount's own text comes back
        {"-5", 0, "5", 5.0},
        {"1 000", 0, "1000", 1000.0},
        {"abc", 0, "", 0.0},
        {"3.14159", 3, "3.141", 3.141},
        {"12.5", -1, "125", 125.0},
        {"7.", 0, "7.", 7.0},
        {".5", 0, ".5", 0.5},
        // Digits a double cannot hold as typed are refused, not changed: the text
        // before them stays.
        {"9007199254740993", 0, "", 0.0},
        {"9007199254740992", 0, "9007199254740992", 9007199254740992.0},
        {"0012.50", 0, "0012.50", 12.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.typed);
        opt.decimals = r.decimals;
        value = 0.0;
        focus();
        type(r.typed);
        EXPECT_EQ(text(), r.text);
        EXPECT_EQ(value, r.amount);
        blur();
    }
}

TEST_F(Money, LosingTheFocusRoundsAndSeparatesInTheSameFrame) {
    value = 0.0;
    focus();
    EXPECT_TRUE(type("1234.5"));
    EXPECT_EQ(value, 1234.5);
    EXPECT_FALSE(blur());
    EXPECT_EQ(text(), "1,234.50");
    EXPECT_EQ(shown(), "1,234.50");

    // Emptied while focused: the amount is 0.
    focus();
    kiv_input_key(ctx, KIV_KEY_A, 1, KIV_MOD_CTRL);
    kiv_input_key(ctx, KIV_KEY_A, 0, 0);
    frame();
    ui.key(KIV_KEY_BACKSPACE);
    EXPECT_TRUE(frame());
    EXPECT_EQ(value, 0.0);
    blur();
    EXPECT_EQ(text(), "0.00");
}

TEST_F(Money, NinesTypedOneByOneStopWhereTheDoubleStopsHoldingThem) {
    value = 0.0;
    focus();
    for (int i = 0; i < 23; i++) type("9");
    EXPECT_EQ(text(), std::string(15, '9'));
    EXPECT_EQ(value, 999999999999999.0);
    blur();
    EXPECT_EQ(text(), "999,999,999,999,999.00");
}

TEST_F(Money, AnAmountLongerThanItsTextNeverComesBackChanged) {
    value = 1234567.891;
    focus();
    EXPECT_EQ(text(), "1234567.89");
    EXPECT_FALSE(blur());
    EXPECT_EQ(value, 1234567.891);
    EXPECT_EQ(text(), "1,234,567.89");
}

TEST_F(Money, HostChangesReachTheTextWhileUnfocused) {
    value = 5.0;
    frame();
    EXPECT_EQ(text(), "5.00");
    struct Row {
        double amount;
        const char* text;
    };
    const Row rows[] = {{-1000.0, "-1,000.00"}, {1e70, "1e+70"}, {-0.001, "0.00"}, {42.0, "42.00"}};
    for (const Row& r : rows) {
        value = r.amount;
        EXPECT_FALSE(frame()) << "the host's change is not the widget's";
        EXPECT_EQ(text(), r.text);
    }
    value = NAN;
    EXPECT_TRUE(frame()) << "NaN compares as changed";
    int r = 1;
    ui.frame([&] { r = kiv_money_input(ctx, "Price", nullptr, nullptr); });
    EXPECT_EQ(r, 0);
}

TEST_F(Money, PlaceholdersFollowTheDecimals) {
    const int32_t decimals[] = {0, 2, -1};
    const char* expect[] = {"0.00", "0.00", "0"};
    for (int i = 0; i < 3; i++) {
        opt.decimals = decimals[i];
        value = 0.0;
        focus();
        bool placeholder = false;
        EXPECT_EQ(shown(&placeholder), expect[i]);
        EXPECT_TRUE(placeholder);
        blur();
    }
}

TEST_F(Money, TypedAmountsReadTheSameUnderACommaLocale) {
    if (!kivtest::use_comma_locale()) GTEST_SKIP() << "no comma locale";
    value = 0.0;
    focus();
    type("2.5");
    const double typed = value;
    blur();
    const std::string shown_text = text();
    setlocale(LC_ALL, "C");
    EXPECT_EQ(typed, 2.5);
    EXPECT_EQ(shown_text, "2.50");
}

} // namespace
