// The month calendar driven through the public input calls with today fixed: grid
// sizes, the compact form's threshold, the header buttons, clicks on days, chips and
// markers, the marker popup, the keyboard cursor and the shown month following it.
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Takes the date by value so a braced literal can be passed where kiv_date_to_days wants a
// pointer. The result is a day number, the same unit as the record's grid_start, today, cursor and
// selected, so dates can be compared and subtracted as integers.
int32_t month_days_of(kiv_date d) { return kiv_date_to_days(&d); }

// Time is in hours with minutes as a fraction, so 13.5 is half past one in the afternoon. A zero
// end leaves the event on its start day. The title pointer is stored as given, so the string must
// outlive the event.
kiv_calendar_event month_event(const char* title, kiv_date start, float time, kiv_date end = {}, bool all_day = false) {
    kiv_calendar_event e = {};
    e.title = title;
    e.start = start;
    e.end = end;
    e.time = time;
    e.all_day = all_day ? 1 : 0;
    return e;
}

// What the calendar reported over the frames of one action.
struct MonthSeen {
    // -1 stands for no event, because 0 is a valid index into the events array.
    int32_t event = -1;
    bool date_changed = false, activated = false, month_changed = false;
};

// Each test sets the members, runs frames that draw one calendar from them, and reads back three
// things: the accumulated results in seen, the dates the calendar wrote through view and selected,
// and the grid's draw record. Positions for the pointer come from the last drawn frame, so a
// change to the members needs frames before a click can aim at it.
class MonthCalendar : public testing::Test {
protected:
    void SetUp() override {
        kiv_ctx_set_display(ctx(), 1000, 1000, 1.0f);
        options.today = {2024, 1, 17};
        // The calendar writes the chosen day through this pointer, so tests read the outcome
        // straight from the member.
        options.selected = &selected;
    }

    kiv_ctx* ctx() const { return ui.ctx(); }

    void body() {
        kiv_box_options col{};
        // Read anew in each frame, so a test may change width before it runs any frames.
        col.width = {KIV_SIZE_FIXED, width};
        kiv_column_begin(ctx(), &col);
        const kiv_month_calendar_result r =
            kiv_month_calendar(ctx(), "cal", &view, events.data(), (int32_t)events.size(), &options);
        // A result lasts for one frame. Overwriting only on a real index, and OR-ing the flags
        // below, keeps it from being erased by the idle frames that follow.
        if (r.event >= 0) seen.event = r.event;
        seen.date_changed |= r.date_changed != 0;
        seen.activated |= r.activated != 0;
        seen.month_changed |= r.month_changed != 0;
        kiv_item_parent_pop(ctx());
    }
    void frames(int n) { ui.frames(n, [&] { body(); }); }

    uint32_t id() { return kiv_id_hash(ctx(), "cal"); }
    // Has to match the way the calendar derives its grid's id from its own, or the lookups below
    // find nothing.
    uint32_t grid_id() { return id() ^ 0x6a1du; }
    // A header button's id: label buttons hash their label, icon buttons their icon
    // seeded by the tooltip, inside the calendar's scope.
    uint32_t button_id(const char* label) {
        // The id stack must be pushed and popped in pairs, since anything left on it would change
        // the ids hashed afterwards.
        kiv_id_push(ctx(), "cal");
        const uint32_t b = kiv_id_hash(ctx(), label);
        kiv_id_pop(ctx());
        return b;
    }
    uint32_t arrow_id(const char* icon, const char* tooltip) {
        kiv_id_push(ctx(), "cal");
        const uint32_t b = kiv_id_hash_str(icon, kiv_id_hash(ctx(), tooltip));
        kiv_id_pop(ctx());
        return b;
    }
    // Null until the grid has been drawn. Tests fetch the record again after running frames rather
    // than keep an old pointer.
    const kiv_month_grid_frame* record() {
        const kiv_item* it = kivtest::item_with_id(ctx(), grid_id());
        return it ? (const kiv_month_grid_frame*)it->draw_data : nullptr;
    }

    // Presses and releases at a point, one frame each after a frame of hovering.
    MonthSeen click_at(float x, float y, int clicks = 1) {
        // Cleared first, so the returned copy covers this action alone and not the frames that led
        // up to it.
        seen = MonthSeen();
        ui.move(x, y);
        frames(1);
        for (int i = 0; i < clicks; i++) {
            ui.press();
            frames(1);
            ui.release();
            frames(1);
        }
        // One more frame after the last release, so that a result or view change arriving a frame
        // late is still gathered.
        frames(1);
        return seen;
    }
    MonthSeen click(uint32_t target) {
        // Lets the layout settle after any change to the members, so the centre is taken from the
        // target's current rectangle. Whatever these frames report is dropped by the reset in
        // click_at.
        frames(2);
        const kiv_vec2 c = kivtest::centre_of(ctx(), target);
        return click_at(c.x, c.y);
    }
    // The top of a day's cell, above its lanes.
    kiv_vec2 day_point(kiv_date d) {
        // Needs a drawn grid and a date inside it; a day outside gives a point beyond the grid's
        // rectangle.
        const kiv_month_grid_frame* f = record();
        const kiv_rect r = kiv_state_rect(ctx(), grid_id());
        // Days since the first cell give column and row. With the grid starting on 1 January 2024,
        // the 10th has k = 9, so column 2 and row 1, and the point lies 104 + 10 = 114 pixels
        // below the grid's top in the full form.
        const int32_t k = month_days_of(d) - f->grid_start;
        const float cw = r.w / 7.0f, rh = r.h / (float)f->weeks;
        return kiv_vec2{r.x + (float)(k % 7) * cw + cw * 0.5f, r.y + (float)(k / 7) * rh + 10.0f};
    }
    MonthSeen click_day(kiv_date d, int clicks = 1) {
        frames(2);
        const kiv_vec2 p = day_point(d);
        return click_at(p.x, p.y, clicks);
    }
    // The centre of the first piece of this kind (and event, unless -1) in the grid.
    kiv_vec2 piece_point(int kind, int32_t event = -1) {
        const kiv_month_grid_frame* f = record();
        const kiv_rect r = kiv_state_rect(ctx(), grid_id());
        for (int32_t k = 0; k < f->segment_count; k++) {
            const kiv_month_segment& s = f->segments[k];
            // Kind 1 is an event's chip and kind 2 the marker of a crowded day, as the tests below
            // use them.
            if (s.kind != kind || (event >= 0 && s.event != event)) continue;
            const float cw = r.w / 7.0f, rh = r.h / (float)f->weeks;
            // Mirrors the grid's own geometry: a piece is inset 3 pixels at either side of the
            // columns it spans, lanes start 26 pixels down the cell and follow every 19, and 8.5
            // reaches the middle of a piece. For one column 100 wide in lane 1 that is x = 3 + 94
            // / 2 = 50 and y = 26 + 19 + 8.5 = 53.5 within the cell.
            return kiv_vec2{r.x + s.first_column * cw + 3.0f + ((s.last_column - s.first_column + 1) * cw - 6.0f) * 0.5f,
                            r.y + s.week * rh + 26.0f + s.lane * 19.0f + 8.5f};
        }
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded and the caller carries on with the point 0, 0.
        ADD_FAILURE() << "no piece of kind " << kind;
        return kiv_vec2{0, 0};
    }
    // The key goes to whatever holds the focus, so a test clicks a day first to give it to the
    // grid.
    MonthSeen press_key(int32_t key) {
        seen = MonthSeen();
        ui.key(key);
        frames(1);
        return seen;
    }
    bool popup_open() {
        // The lookup gives null when there is no such popup, which counts as closed.
        const kiv_popup* p = kiv_popup_lookup(ctx(), id() ^ 0x6a1eu, 0);
        return p && p->open;
    }
    // Rows are keyed by the event's index in the array, not by their place in the popup, so a test
    // can ask for a given event's row directly.
    uint32_t popup_row_id(int32_t index) { return kiv_id_hash_int(id() ^ 0x6a20u, index); }
    // The compact form's list is keyed by event index too, from a different base, so its rows do
    // not share ids with the popup's.
    uint32_t list_row_id(int32_t index) { return kiv_id_hash_int(id() ^ 0x811c3b24u ^ 0x811c9dc5u, index); }

    Ui ui;
    // Wide enough for the full form; tests of the compact form lower it below 520.
    float width = 800.0f;
    kiv_date view = {2024, 1, 1};
    // A zero date means that nothing is selected.
    kiv_date selected = {};
    kiv_month_calendar_options options = {};
    std::vector<kiv_calendar_event> events;
    MonthSeen seen;
};

// The number of rows is the days before the 1st plus the month's length, rounded up to whole
// weeks. December 2024 begins on a Sunday: from Monday that is 6 + 31 = 37 days and six rows, from
// Sunday 0 + 31 and five.
TEST_F(MonthCalendar, GridRowsFollowTheMonthAndTheFirstWeekday) {
    struct Case {
        kiv_date month;
        // Counts from 0 for Monday to 6 for Sunday.
        int32_t first_weekday;
        int32_t weeks;
        kiv_date grid_start;
    };
    const Case cases[] = {
        {{2021, 2, 1}, 0, 4, {2021, 2, 1}},   // begins on a Monday, 28 days
        {{2024, 12, 1}, 0, 6, {2024, 11, 25}}, // a Sunday the 1st, 31 days
        {{2024, 12, 1}, 6, 5, {2024, 12, 1}},  // the same from Sunday
        {{2024, 2, 1}, 2, 5, {2024, 1, 31}},   // Wednesday first, a leap February
        {{2024, 6, 1}, 9, 6, {2024, 5, 26}},   // first weekday clamped to Sunday
        {{-1, 1, 1}, 0, 5, {-2, 12, 28}},      // before year 0
    };
    for (const Case& c : cases) {
        view = c.month;
        options.first_weekday = c.first_weekday;
        frames(2);
        const kiv_month_grid_frame* f = record();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->weeks, c.weeks) << c.month.year << "-" << c.month.month;
        EXPECT_EQ(f->grid_start, month_days_of(c.grid_start)) << c.month.year << "-" << c.month.month;
        // Rows have a fixed height in the full form, so the grid grows with the number of weeks
        // instead of squeezing them.
        EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx(), grid_id())->h, 104.0f * (float)c.weeks);
    }
}

// Uses no fixture, because each width needs a fresh context: the form is chosen from the rectangle
// of the previous frame, and a reused context would already have one in its first frame.
TEST(MonthCalendarWidth, CompactBelow520PixelsFromTheSecondFrame) {
    struct Case {
        float width;
        bool compact;
    };
    // 519 and 520 sit on either side of the threshold and show that 520 itself is still full.
    for (const Case c : {Case{519.0f, true}, Case{520.0f, false}, Case{300.0f, true}}) {
        Ui ui;
        kiv_ctx* ctx = ui.ctx();
        kiv_ctx_set_display(ctx, 1000, 1000, 1.0f);
        kiv_date view = {2024, 1, 1};
        kiv_month_calendar_options options = {};
        options.today = {2024, 1, 17};
        auto body = [&] {
            kiv_box_options col{};
            col.width = {KIV_SIZE_FIXED, c.width};
            kiv_column_begin(ctx, &col);
            kiv_month_calendar(ctx, "cal", &view, nullptr, 0, &options);
            kiv_item_parent_pop(ctx);
        };
        const uint32_t grid = kiv_id_hash(ctx, "cal") ^ 0x6a1du;
        // Looks the item up on each call, since the record belongs to the frame just drawn.
        auto frame_of = [&] { return (const kiv_month_grid_frame*)kivtest::item_with_id(ctx, grid)->draw_data; };
        ui.frame(body);
        EXPECT_EQ(frame_of()->compact, 0) << "the first frame has no rectangle yet";
        ui.frame(body);
        EXPECT_EQ(frame_of()->compact, c.compact ? 1 : 0) << c.width;
        const float cell = c.compact ? 46.0f : 104.0f;
        EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx, grid)->h, cell * (float)frame_of()->weeks) << c.width;
    }
}

TEST_F(MonthCalendar, HeaderButtonsChangeTheMonth) {
    view = {2024, 3, 1};
    MonthSeen s = click(button_id("Today"));
    EXPECT_TRUE(s.month_changed);
    EXPECT_EQ(view.year, 2024);
    EXPECT_EQ(view.month, 1);
    // The button moves the keyboard cursor to today as well as the shown month.
    EXPECT_EQ(record()->cursor, month_days_of({2024, 1, 17}));
    s = click(button_id("Today"));
    EXPECT_FALSE(s.month_changed) << "today's month was already shown";

    struct Case {
        kiv_date from;
        const char* icon;
        const char* tooltip;
        kiv_date to;
    };
    // Stepping past either end of the year has to carry into the year, also for negative years,
    // where the month before January of -1 is December of -2.
    const Case cases[] = {
        {{2024, 12, 1}, "\xEE\x81\xAF", "Next month", {2025, 1, 1}},
        {{2024, 1, 1}, "\xEE\x81\xAE", "Previous month", {2023, 12, 1}},
        {{-1, 1, 1}, "\xEE\x81\xAE", "Previous month", {-2, 12, 1}},
    };
    for (const Case& c : cases) {
        // Paging is relative to the caller's date, so writing view between clicks is enough to
        // start each case afresh.
        view = c.from;
        s = click(arrow_id(c.icon, c.tooltip));
        EXPECT_TRUE(s.month_changed) << c.from.year << "-" << c.from.month;
        EXPECT_EQ(view.year, c.to.year) << c.from.year << "-" << c.from.month;
        EXPECT_EQ(view.month, c.to.month) << c.from.year << "-" << c.from.month;
    }
}

TEST_F(MonthCalendar, TheViewStartsAtTodayAndStaysInRange) {
    // An all-zero view counts as unset and is filled in with today's month.
    view = {0, 0, 0};
    frames(1);
    EXPECT_EQ(view.year, 2024);
    EXPECT_EQ(view.month, 1);
    // A month out of range is clamped, not carried into the next or previous year: 15 becomes 12
    // and -3 becomes 1. The corrected value is written back to the caller's date.
    view = {2024, 15, 1};
    frames(1);
    EXPECT_EQ(view.month, 12);
    view = {2024, -3, 1};
    frames(1);
    EXPECT_EQ(view.month, 1);
    // The year is clamped as well, here to 5000000.
    view = {2000000000, 5, 1};
    frames(1);
    EXPECT_EQ(view.year, 5000000);
}

TEST_F(MonthCalendar, TodayComesFromTheClockWhenNotGiven) {
    struct Clock {
        static int64_t now() { return 0; }
        static bool fields(int64_t, kiv_clock_time* out) {
            *out = {2031, 7, 9, 189, 12, 0};
            return true;
        }
    };
    // Static, so the table stays valid for as long as the library may hold the pointer to it.
    static const kiv_clock clock = {Clock::now, Clock::fields, Clock::fields};
    kiv_clock_set(&clock);
    // A zero today is what makes the calendar ask the clock.
    options.today = {};
    view = {};
    frames(2);
    // The clock is set without a context, so it is put back before the checks and does not reach
    // other tests. The record still holds the day read during the frames above.
    kiv_clock_set(nullptr);
    EXPECT_EQ(view.year, 2031);
    EXPECT_EQ(view.month, 7);
    EXPECT_EQ(record()->today, month_days_of({2031, 7, 9}));
}

TEST_F(MonthCalendar, ClickingADaySelectsItAndADoubleClickActivates) {
    MonthSeen s = click_day({2024, 1, 10});
    EXPECT_TRUE(s.date_changed);
    EXPECT_FALSE(s.activated);
    EXPECT_EQ(selected.year, 2024);
    EXPECT_EQ(selected.month, 1);
    EXPECT_EQ(selected.day, 10);
    EXPECT_EQ(record()->selected, month_days_of({2024, 1, 10}));

    // Two press and release pairs on one spot make the double click. The first of them already
    // selects the day, so activation comes on top of the selection.
    s = click_day({2024, 1, 12}, 2);
    EXPECT_TRUE(s.activated);
    EXPECT_EQ(selected.day, 12);

    // A trailing day of the next month: the focused grid shows its month.
    s = click_day({2024, 2, 2});
    EXPECT_TRUE(s.date_changed);
    EXPECT_TRUE(s.month_changed);
    EXPECT_EQ(view.month, 2);
    EXPECT_EQ(selected.month, 2);
    EXPECT_EQ(selected.day, 2);
}

TEST_F(MonthCalendar, AClickAfterPagingSelectsTheDayUnderThePointer) {
    // The cursor rests in January; the press that focuses the grid must not bring
    // January back before the release.
    click_day({2024, 1, 10});
    click(arrow_id("\xEE\x81\xAF", "Next month"));
    ASSERT_EQ(view.month, 2);
    const MonthSeen s = click_day({2024, 2, 14});
    EXPECT_TRUE(s.date_changed);
    // The flag gathers every frame of the click, so even a brief jump back to January would show
    // here although view ended up in February.
    EXPECT_FALSE(s.month_changed);
    EXPECT_EQ(view.month, 2);
    EXPECT_EQ(selected.month, 2);
    EXPECT_EQ(selected.day, 14);
}

TEST_F(MonthCalendar, WithoutASelectedPointerAClickStillReports) {
    options.selected = nullptr;
    MonthSeen s = click_day({2024, 1, 10});
    EXPECT_TRUE(s.date_changed);
    // click_at has already run a frame past the release; with no pointer to keep the date in, the
    // selection must be gone by now.
    frames(1);
    EXPECT_EQ(record()->has_selection, 0) << "the selection shows only in the frame of the click";
}

// A key moves the cursor and the selection together, and the view changes only when the new day
// falls in another month.
TEST_F(MonthCalendar, KeysMoveTheCursorAndTheMonthFollows) {
    struct Case {
        kiv_date from;
        int32_t key;
        kiv_date to;
        bool month_changed;
    };
    // Page keys keep the day of the month but stop at the month's last day, so 31 January gives 28
    // February in 2023 and 29 in 2024. Up and Down move seven days: 29 January plus 7 is 5
    // February. Home goes to today, not to the start of the week.
    const Case cases[] = {
        {{2023, 1, 31}, KIV_KEY_PAGE_DOWN, {2023, 2, 28}, true},
        {{2024, 1, 31}, KIV_KEY_PAGE_DOWN, {2024, 2, 29}, true},
        {{2024, 1, 31}, KIV_KEY_RIGHT, {2024, 2, 1}, true},
        {{2024, 1, 29}, KIV_KEY_DOWN, {2024, 2, 5}, true},
        {{2024, 1, 10}, KIV_KEY_UP, {2024, 1, 3}, false},
        {{2024, 1, 10}, KIV_KEY_LEFT, {2024, 1, 9}, false},
        {{2024, 1, 10}, KIV_KEY_PAGE_UP, {2023, 12, 10}, true},
        {{2024, 1, 3}, KIV_KEY_HOME, {2024, 1, 17}, false},
    };
    for (const Case& c : cases) {
        // The starting day must be in the shown grid for the click to reach it. That click also
        // focuses the grid and places the cursor.
        view = {c.from.year, c.from.month, 1};
        click_day(c.from);
        // Drops what the click reported, so the flags checked below come from the key alone.
        seen = MonthSeen();
        ui.key(c.key);
        frames(1);
        const std::string where = std::to_string(c.from.month) + "/" + std::to_string(c.from.day) + " key " +
                                  std::to_string(c.key);
        EXPECT_EQ(selected.year, c.to.year) << where;
        EXPECT_EQ(selected.month, c.to.month) << where;
        EXPECT_EQ(selected.day, c.to.day) << where;
        EXPECT_TRUE(seen.date_changed) << where;
        EXPECT_EQ(seen.month_changed, c.month_changed) << where;
        EXPECT_EQ(view.month, c.to.month) << where;
        EXPECT_EQ(record()->cursor, month_days_of(c.to)) << where;
    }
}

TEST_F(MonthCalendar, EnterActivatesAndSpaceSelects) {
    click_day({2024, 1, 10});
    MonthSeen s = press_key(KIV_KEY_ENTER);
    EXPECT_TRUE(s.activated);
    EXPECT_TRUE(s.date_changed);
    s = press_key(KIV_KEY_SPACE);
    EXPECT_FALSE(s.activated);
    EXPECT_TRUE(s.date_changed);
    // Keys reach only the focused grid.
    click(button_id("Today"));
    s = press_key(KIV_KEY_RIGHT);
    EXPECT_FALSE(s.date_changed);
}

TEST_F(MonthCalendar, AChipReportsItsEventWithoutSelecting) {
    events = {month_event("Stand-up", {2024, 1, 10}, 9.5f), month_event("Lunch", {2024, 1, 10}, 12.0f)};
    frames(2);
    // Asks for the second event's chip, since index 1 cannot be confused with a zeroed result.
    const kiv_vec2 p = piece_point(1, 1);
    MonthSeen s = click_at(p.x, p.y);
    EXPECT_EQ(s.event, 1);
    EXPECT_FALSE(s.date_changed);
    EXPECT_EQ(selected.year, 0);
    // The cursor still moves to the chip's day, though the selection does not.
    EXPECT_EQ(record()->cursor, month_days_of({2024, 1, 10}));
}

// Five of the six events touch 10 January, the trip by spanning it from the 8th to the 12th, which
// is enough to put a marker on that day.
TEST_F(MonthCalendar, TheMarkerPopupListsItsDayInArrayOrder) {
    events = {
        month_event("D", {2024, 1, 10}, 15.0f),
        month_event("Elsewhere", {2024, 1, 11}, 9.0f),
        month_event("A", {2024, 1, 10}, 9.0f),
        month_event("Trip", {2024, 1, 8}, 0.0f, {2024, 1, 12}),
        month_event("C", {2024, 1, 10}, 11.0f),
        month_event("B", {2024, 1, 10}, 10.0f),
    };
    frames(2);
    const kiv_vec2 marker = piece_point(2);
    MonthSeen s = click_at(marker.x, marker.y);
    EXPECT_FALSE(s.date_changed);
    // Opening the popup is not a choice of event, so no index is reported yet.
    EXPECT_EQ(s.event, -1);
    ASSERT_TRUE(popup_open());
    // The rows need frames of their own before they have rectangles to compare.
    frames(2);
    const int32_t listed[] = {0, 2, 3, 4, 5};
    float last_y = -1.0f;
    for (int32_t i : listed) {
        ASSERT_TRUE(kiv_state_rect_valid(ctx(), popup_row_id(i))) << i;
        const kiv_rect r = kiv_state_rect(ctx(), popup_row_id(i));
        // Strictly growing positions prove the order: D at three in the afternoon stays above A at
        // nine because it comes first in the array.
        EXPECT_GT(r.y, last_y) << "row of event " << i;
        last_y = r.y;
    }
    // Event 1 falls on the 11th, so it must have no row.
    EXPECT_EQ(kivtest::item_with_id(ctx(), popup_row_id(1)), nullptr);
    s = click(popup_row_id(4));
    EXPECT_EQ(s.event, 4);
    EXPECT_FALSE(popup_open());
}

TEST_F(MonthCalendar, ThePopupClosesWhenItsDayLeavesTheGrid) {
    // Five events on one day crowd it enough to produce a marker.
    for (int i = 0; i < 5; i++) events.push_back(month_event("Busy", {2024, 1, 24}, 9.0f + i));
    frames(2);
    const kiv_vec2 marker = piece_point(2);
    click_at(marker.x, marker.y);
    ASSERT_TRUE(popup_open());
    // February's grid begins on 29 January.
    click(arrow_id("\xEE\x81\xAF", "Next month"));
    frames(1);
    EXPECT_FALSE(popup_open());
}

TEST_F(MonthCalendar, TheLayoutFollowsAMonthChange) {
    events = {month_event("February", {2024, 2, 14}, 9.0f)};
    frames(2);
    // January's grid runs from the 1st to 4 February, so an event on the 14th gets no piece until
    // the month changes.
    const kiv_month_grid_frame* f = record();
    int32_t found = 0;
    for (int32_t k = 0; k < f->segment_count; k++) found += f->segments[k].event == 0;
    EXPECT_EQ(found, 0) << "14 February lies outside January's grid";
    click(arrow_id("\xEE\x81\xAF", "Next month"));
    // The click ran new frames, so the record has to be fetched again before counting.
    f = record();
    found = 0;
    for (int32_t k = 0; k < f->segment_count; k++) found += f->segments[k].event == 0;
    EXPECT_EQ(found, 1);
    EXPECT_STREQ(f->titles[0], "February");
}

TEST_F(MonthCalendar, TheDrawRecordHoldsCopies) {
    std::string title = "Review";
    // The event points into title's own buffer, so the assignment further down would show in the
    // record if it had kept the pointer. The second event has a null title, which must come out as
    // an empty string.
    events = {month_event(title.c_str(), {2024, 1, 10}, 13.5f), month_event(nullptr, {2024, 1, 11}, 9.0f)};
    options.hour12 = 1;
    frames(2);
    const kiv_month_grid_frame* f = record();
    title = "Changed";
    EXPECT_STREQ(f->titles[0], "Review");
    EXPECT_STREQ(f->events[0].title, "Review");
    // Compares addresses, not text: the record's title must live in storage of its own.
    EXPECT_NE(f->events[0].title, events[0].title);
    EXPECT_STREQ(f->times[0], "1:30p");
    EXPECT_STREQ(f->titles[1], "");
}

TEST_F(MonthCalendar, CompactFormListsTheSelectedDay) {
    width = 400.0f;
    events = {
        month_event("Late", {2024, 1, 17}, 18.0f),
        month_event("Early", {2024, 1, 17}, 8.0f),
        month_event("Conference", {2024, 1, 16}, 0.0f, {2024, 1, 18}),
        month_event("Holiday", {2024, 1, 17}, 0.0f, {}, true),
    };
    // The first frame has no width to judge by, the second turns compact, and the third runs with
    // that form in place.
    frames(3);
    ASSERT_EQ(record()->compact, 1);
    EXPECT_FLOAT_EQ(kivtest::item_with_id(ctx(), grid_id())->h, 46.0f * (float)record()->weeks);
    // Nothing selected: the cursor's day, today. Spans first in array order, then times.
    const int32_t order[] = {2, 3, 1, 0};
    float last_y = -1.0f;
    for (int32_t i : order) {
        ASSERT_TRUE(kiv_state_rect_valid(ctx(), list_row_id(i))) << i;
        const kiv_rect r = kiv_state_rect(ctx(), list_row_id(i));
        EXPECT_GT(r.y, last_y) << "row of event " << i;
        last_y = r.y;
    }
    bool three_days = false;
    // Searches the text of all items, as the label's own id is not known here. The 16th to the
    // 18th, both counted, makes three days.
    for (const kiv_item* it : kivtest::items(ctx())) three_days |= kivtest::text_of(it) == "3 days";
    EXPECT_TRUE(three_days);

    MonthSeen s = click(list_row_id(1));
    EXPECT_EQ(s.event, 1);

    // A day without events swaps the rows for a message.
    click_day({2024, 1, 20});
    bool none = false;
    for (const kiv_item* it : kivtest::items(ctx())) none |= kivtest::text_of(it) == "No events";
    EXPECT_TRUE(none);
    EXPECT_NE(kivtest::item_with_id(ctx(), id() ^ 0xa6e0u), nullptr);
}

TEST_F(MonthCalendar, TwoCalendarsWithoutAViewShareTheirMonth) {
    auto two = [&] {
        kiv_month_calendar(ctx(), "first", nullptr, nullptr, 0, &options);
        kiv_month_calendar(ctx(), "second", nullptr, nullptr, 0, &options);
    };
    ui.frames(2, two);
    auto month_of = [&](const char* label) {
        return ((const kiv_month_grid_frame*)kivtest::item_with_id(ctx(), kiv_id_hash(ctx(), label) ^ 0x6a1du)
                    ->draw_data)
            ->month;
    };
    // Read from the record instead of assumed, since the check below only needs the step from
    // whatever month is shown.
    const int32_t before = month_of("second");
    EXPECT_EQ(month_of("first"), before);
    // Built by hand because arrow_id is bound to the fixture's own calendar label.
    kiv_id_push(ctx(), "first");
    const uint32_t next = kiv_id_hash_str("\xEE\x81\xAF", kiv_id_hash(ctx(), "Next month"));
    kiv_id_pop(ctx());
    const kiv_vec2 c = kivtest::centre_of(ctx(), next);
    // click_at would draw the fixture's single calendar, so the click is spelled out here with
    // both drawn in each frame.
    ui.move(c.x, c.y);
    ui.frame(two);
    ui.press();
    ui.frame(two);
    ui.release();
    ui.frames(2, two);
    // The month after, wrapping at the year's end: 1 gives 2, and 12 gives 12 % 12 + 1 = 1. The
    // click went to the first calendar, so the second shows that the month is shared.
    EXPECT_EQ(month_of("second"), before % 12 + 1);
    EXPECT_EQ(month_of("first"), month_of("second"));
}

TEST_F(MonthCalendar, NullInputsReadAsDefaults) {
    uint32_t last = 0;
    auto body = [&] {
        // A null label falls back to "month" for the id, and a null events array counts as empty
        // whatever count comes with it.
        kiv_month_calendar(ctx(), nullptr, &view, nullptr, 5, nullptr);
        // Read straight after the call, before another item can take its place as the last one.
        last = kiv_last_item_id(ctx());
    };
    ui.frames(2, body);
    const kiv_item* grid = kivtest::item_with_id(ctx(), kiv_id_hash(ctx(), "month") ^ 0x6a1du);
    ASSERT_NE(grid, nullptr);
    const kiv_month_grid_frame* f = (const kiv_month_grid_frame*)grid->draw_data;
    EXPECT_EQ(f->segment_count, 0);
    EXPECT_EQ(last, kiv_id_hash(ctx(), "month") ^ 0x6a1du) << "a tooltip called next attaches to the grid";
    // Without a context nothing can be drawn, yet the result must still say -1, as a zero would
    // name the first event.
    const kiv_month_calendar_result r = kiv_month_calendar(nullptr, "x", &view, nullptr, 0, nullptr);
    EXPECT_EQ(r.event, -1);
}

} // namespace
