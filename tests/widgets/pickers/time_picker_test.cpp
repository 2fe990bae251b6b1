// The time picker: the field's text, values written back only while the popup shows,
// the half-day rule of the twelve-hour columns, minute steps, centring in the first
// frames after opening, and a result that is true only for clicks.
#include "core/upcalls_internal.h"
#include "support/ui.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string>
#include <vector>

using kivtest::slot;
using kivtest::Ui;

namespace {

class TimePicker : public testing::Test {
protected:
    void body() {
        result = kiv_time_picker(ctx(), "At", &hour, &minute, &options);
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t field_id() { return kiv_id_hash(ctx(), "At"); }
    uint32_t popup_id() { return field_id() ^ 0x7177u; }
    std::string shown() {
        return kivtest::text_of(kivtest::children(ctx(), kivtest::item_with_id(ctx(), field_id())).at(1));
    }
    bool is_open() {
        const kiv_popup* p = kiv_popup_lookup(ctx(), popup_id(), 0);
        return p && p->open;
    }
    void open() {
        ui.click_through(field_id(), [&] { body(); });
        ASSERT_TRUE(is_open());
        frames(1);
    }
    // A column's id and the id of its row of value v, in the popup's scope.
    uint32_t column_id(const char* label) {
        kiv_id_push_int(ctx(), (int32_t)popup_id());
        const uint32_t id = kiv_id_hash(ctx(), label);
        kiv_id_pop(ctx());
        return id;
    }
    uint32_t row_id(const char* column, int32_t v) { return kiv_id_hash_int(column_id(column), v); }
    uint32_t half_id(bool pm) { return kiv_id_hash_int(field_id(), pm ? 168 : 169); }
    // The texts of a column's rows, in order.
    std::vector<std::string> rows(const char* column) {
        std::vector<std::string> out;
        const kiv_item* c = kivtest::item_with_id(ctx(), column_id(column));
        if (!c) return out;
        for (const kiv_item* r : kivtest::children(ctx(), c)) out.push_back(kivtest::text_of(kivtest::children(ctx(), r).at(0)));
        return out;
    }
    const kiv_item* selected_row(const char* column) {
        const kiv_item* c = kivtest::item_with_id(ctx(), column_id(column));
        for (const kiv_item* r : kivtest::children(ctx(), c))
            if (r->bg_color == slot(ctx(), KIV_PAL_PRIMARY)) return r;
        return nullptr;
    }
    // Clicks a row already on screen; whether the click's frame returned true.
    bool click(uint32_t id) {
        const kiv_vec2 c = kivtest::centre_of(ctx(), id);
        ui.move(c.x, c.y);
        frames(1);
        ui.press();
        frames(1);
        ui.release();
        frames(1);
        const bool r = result;
        frames(1);
        return r;
    }

    Ui ui;
    int32_t hour = 9, minute = 30;
    kiv_time_picker_options options = {};
    bool result = false;
};

TEST_F(TimePicker, FieldTextsInBothForms) {
    struct Case {
        int32_t hour, minute;
        bool twelve;
        const char* text;
    };
    const Case cases[] = {
        {0, 5, false, "00:05"},  {0, 5, true, "12:05 AM"}, {12, 5, true, "12:05 PM"}, {23, 5, true, "11:05 PM"},
        {9, 30, false, "09:30"}, {9, 30, true, "9:30 AM"}, {30, -4, false, "23:00"},  {-7, 99, true, "12:59 AM"},
    };
    for (const Case& c : cases) {
        hour = c.hour;
        minute = c.minute;
        options.twelve_hour = c.twelve;
        frames(1);
        EXPECT_EQ(shown(), c.text);
        // Closed, the caller's values stay as they were.
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
        EXPECT_FALSE(result);
    }
}

TEST_F(TimePicker, OpeningWritesTheClampedValuesBackWithoutAResult) {
    hour = 30;
    minute = -4;
    open();
    EXPECT_EQ(hour, 23);
    EXPECT_EQ(minute, 0);
    EXPECT_FALSE(result);
    frames(3);
    EXPECT_FALSE(result);
    EXPECT_TRUE(is_open());
}

TEST_F(TimePicker, TwelveHourClicksKeepTheHalfOfTheDay) {
    options.twelve_hour = 1;
    hour = 15;
    minute = 0;
    open();
    frames(10);
    EXPECT_EQ(rows("#h").front(), "12");
    EXPECT_TRUE(click(row_id("#h", 4)));
    EXPECT_EQ(hour, 16);
    EXPECT_TRUE(click(half_id(false)));
    EXPECT_EQ(hour, 4);
    EXPECT_FALSE(click(half_id(false))); // the current half does nothing
    EXPECT_EQ(hour, 4);
    EXPECT_TRUE(is_open()); // picking does not close
}

TEST_F(TimePicker, MinuteSteps) {
    struct Case {
        int32_t step, minute;
        std::vector<std::string> rows;
        bool selects;
    };
    const Case cases[] = {
        {15, 30, {"00", "15", "30", "45"}, true},
        {15, 20, {"00", "15", "30", "45"}, false},
        {0, 10, {"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}, true},
        {-3, 10, {"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"}, true},
    };
    for (const Case& c : cases) {
        options.minute_step = c.step;
        minute = c.minute;
        open();
        EXPECT_EQ(rows("#m"), c.rows) << c.step;
        EXPECT_EQ(selected_row("#m") != nullptr, c.selects) << c.minute;
        EXPECT_EQ(shown(), "09:" + std::to_string(c.minute));
        kiv_popup_close_all(ctx());
        frames(20);
    }
}

TEST_F(TimePicker, ColumnsCentreOnlyRightAfterOpening) {
    hour = 20;
    open();
    frames(5);
    auto* s = (kiv_scroll_state*)kiv_state_get(ctx(), column_id("#h"), sizeof(kiv_scroll_state));
    EXPECT_EQ(s->target_y, 34.0f * 20);
    // The user scrolls away: it stays where they left it.
    s->target_y = 0.0f;
    frames(30);
    EXPECT_EQ(s->target_y, 0.0f);
    EXPECT_LT(s->offset_y, 1.0f);
}

TEST_F(TimePicker, NullValuesBuildNothing) {
    int32_t n = 0;
    ui.frame([&] {
        EXPECT_FALSE(kiv_time_picker(ctx(), "At", nullptr, &minute, nullptr));
        EXPECT_FALSE(kiv_time_picker(ctx(), "At", &hour, nullptr, nullptr));
        n = kiv_kit_item_count(ctx());
    });
    EXPECT_LE(n, 1); // at most the frame's root
}

TEST(TimePickerColumn, StepsBelowOneAndHugeCountsEnd) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    int32_t out = -1;
    int32_t count = 0;
    ui.frame([&] {
        const int32_t before = kiv_kit_item_count(ctx);
        kiv_time_picker_column(ctx, "c", 3, 1, 0, 0, &out, 0);
        count = kiv_kit_item_count(ctx) - before;
    });
    EXPECT_EQ(count, 1 + 3 * 2); // the box, three rows with their texts
    ui.frame([&] {
        const int32_t before = kiv_kit_item_count(ctx);
        kiv_time_picker_column(ctx, "d", INT32_MAX, 0, INT32_MAX - 1, 0, &out, 1);
        count = kiv_kit_item_count(ctx) - before;
    });
    EXPECT_EQ(count, 1 + 2 * 2); // 0 and INT32_MAX - 1
}

} // namespace
