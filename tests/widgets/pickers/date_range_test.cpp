// The range calendar (clicks, the preview, band caps, grids, paging) and the range
// picker around it (field texts, presets from a fixed today, layouts by the window's
// width, the popup's opening and closing).
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

#include <optional>
#include <string>
#include <vector>

using kivtest::slot;
using kivtest::Ui;

namespace {

// Today for the tests; nothing reads the machine's clock.
kiv_clock_time g_range_today = {2024, 3, 15, 74, 12, 0};
// now() stays fixed while fields() hands out g_range_today, so a test moves today by assigning
// that variable. The stamp passed in is ignored.
struct RangeClock {
    static int64_t now() { return 1710504000; }
    static bool fields(int64_t, kiv_clock_time* out) {
        *out = g_range_today;
        return true;
    }
};
const kiv_clock kRangeClock = {RangeClock::now, RangeClock::fields, RangeClock::fields};

// Turns a date into a day count, so that two dates compare as one number and a failure prints two
// integers. It takes a copy because the library call needs an address.
int32_t days_of(kiv_date d) { return kiv_date_to_days(&d); }

// Drives the range calendar on its own. RangePicker below inherits the value, the change counter
// and the clock, but builds its frames with the picker instead.
class RangeCalendar : public testing::Test {
protected:
    void SetUp() override {
        // Some tests assign another today, and the variable outlives the fixture, so it is put
        // back before each test.
        g_range_today = {2024, 3, 15, 74, 12, 0};
        kiv_clock_set(&kRangeClock);
    }
    void TearDown() override { kiv_clock_set(nullptr); }

    void body() {
        kiv_box_options col{};
        col.pad = 20;
        kiv_column_begin(ctx(), &col);
        result = kiv_range_calendar(ctx(), "rc", &value, months) != 0;
        // Counts the frames that reported a change, which lets a test catch a click that reports
        // twice as well as one that reports nothing.
        if (result) changes++;
        kiv_item_parent_pop(ctx());
    }
    void frames(int n) { u->frames(n, [&] { body(); }); }
    kiv_ctx* ctx() const { return u->ctx(); }

    uint32_t calendar_id() { return kiv_id_hash(ctx(), "rc"); }
    // Day cells are keyed by day count, so a date has one id whichever panel shows it.
    uint32_t day_id(kiv_date d) { return kiv_id_hash_int(calendar_id(), days_of(d)); }
    uint32_t arrow_id(const char* icon, const char* tooltip) {
        kiv_id_push(ctx(), "rc");
        // The tooltip is hashed first, in the calendar's scope, and the result seeds the hash of
        // the icon. Swapping the two would give another id.
        const uint32_t id = kiv_id_hash_str(icon, kiv_id_hash(ctx(), tooltip));
        kiv_id_pop(ctx());
        return id;
    }
    // The item has to be laid out already, since its centre comes from the last frame.
    void hover(uint32_t id) {
        const kiv_vec2 c = kivtest::centre_of(ctx(), id);
        u->move(c.x, c.y);
        frames(2);
    }
    // Clicks the id (laid out first); the number of frames that reported a change.
    int click(uint32_t id) {
        frames(2);
        hover(id);
        // Reset after the hover frames, so that just the press and release frames are counted.
        changes = 0;
        u->press();
        frames(1);
        u->release();
        frames(1);
        // Taken before the closing frame, which is there to rebuild the cells from the changed
        // value.
        const int seen = changes;
        frames(1);
        return seen;
    }
    // Expects exactly one reporting frame. That holds for the first click of a range too, as
    // setting the start alone is already a change.
    void click_day(int32_t y, int32_t m, int32_t d) { EXPECT_EQ(click(day_id({y, m, d})), 1) << y << "-" << m << "-" << d; }

    // Gives the data the cell is drawn from, or null when the day is not in a panel. It describes
    // the last frame, so tests fetch it again after running more.
    const kiv_range_day_cell* cell(kiv_date d) {
        const kiv_item* it = kivtest::item_with_id(ctx(), day_id(d));
        return it ? (const kiv_range_day_cell*)it->draw_data : nullptr;
    }
    // The day numbers of the cells with the band, and of the endpoints.
    std::vector<int32_t> banded(int32_t y, int32_t m) {
        std::vector<int32_t> out;
        // Runs to 31, which fits March, the month the tests ask about. Days without a cell are
        // skipped.
        for (int32_t d = 1; d <= 31; d++)
            if (const kiv_range_day_cell* c = cell({y, m, d}); c && c->in_range) out.push_back(d);
        return out;
    }
    std::vector<int32_t> endpoints(int32_t y, int32_t m) {
        std::vector<int32_t> out;
        for (int32_t d = 1; d <= 31; d++)
            if (const kiv_range_day_cell* c = cell({y, m, d}); c && c->endpoint) out.push_back(d);
        return out;
    }
    std::vector<const kiv_item*> panels() {
        return kivtest::children(ctx(), kivtest::item_with_id(ctx(), calendar_id()));
    }
    std::string title(const kiv_item* panel) {
        const kiv_item* header = kivtest::children(ctx(), panel).at(0);
        // The header has three children, with the title in the middle. A panel without an arrow on
        // one side still has an item there, so the index holds for both panels.
        return kivtest::text_of(kivtest::children(ctx(), header).at(1));
    }
    kiv_range_calendar_state* state() {
        return (kiv_range_calendar_state*)kiv_state_get(ctx(), calendar_id(), sizeof(kiv_range_calendar_state));
    }

    std::optional<Ui> u{std::in_place};
    // Zeroed dates have the year 0, which means unset, so tests start without a range unless they
    // fill this in.
    kiv_date_range value = {};
    int32_t months = 1;
    bool result = false;
    int changes = 0;
};

// The first click sets the start and clears the end. The second click, on the 4th, lies before the
// start on the 10th, so the two are exchanged and the stored range still runs forward.
TEST_F(RangeCalendar, SecondClickBeforeTheStartSwapsTheEnds) {
    click_day(2024, 3, 10);
    EXPECT_EQ(value.start.day, 10);
    EXPECT_EQ(value.end.year, 0);
    // picking is 1 between the two clicks and 0 once the range is complete; it decides whether the
    // next click ends a range or starts one.
    EXPECT_EQ(state()->picking, 1);
    click_day(2024, 3, 4);
    EXPECT_EQ(days_of(value.start), days_of({2024, 3, 4}));
    EXPECT_EQ(days_of(value.end), days_of({2024, 3, 10}));
    EXPECT_EQ(state()->picking, 0);
    frames(1);
    EXPECT_EQ(banded(2024, 3), (std::vector<int32_t>{4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(endpoints(2024, 3), (std::vector<int32_t>{4, 10}));
    // A third click starts a new range.
    click_day(2024, 3, 20);
    EXPECT_EQ(value.start.day, 20);
    // The old end must be gone, or the new start on the 20th would come with an end on the 10th.
    EXPECT_EQ(value.end.year, 0);
}

// A range of one day is complete, with start and end equal, but has no second day to join up to,
// so the cell gets its circle and no band.
TEST_F(RangeCalendar, OneDayTwiceIsOneEndpointWithoutABand) {
    click_day(2024, 3, 12);
    click_day(2024, 3, 12);
    EXPECT_EQ(days_of(value.start), days_of(value.end));
    // The pointer is moved off the cells so that hovering plays no part in what is checked.
    u->move(1, 1);
    frames(2);
    EXPECT_TRUE(banded(2024, 3).empty());
    EXPECT_EQ(endpoints(2024, 3), (std::vector<int32_t>{12}));
}

// Between the clicks, the hovered day stands in for the end while the stored value stays as it is.
// With the pointer on no day, just the start is marked.
TEST_F(RangeCalendar, PreviewFollowsThePointerWhilePicking) {
    click_day(2024, 3, 4);
    hover(day_id({2024, 3, 8}));
    EXPECT_EQ(banded(2024, 3), (std::vector<int32_t>{4, 5, 6, 7, 8}));
    EXPECT_EQ(endpoints(2024, 3), (std::vector<int32_t>{4, 8}));
    hover(day_id({2024, 3, 1})); // before the start: the band runs back to it
    EXPECT_EQ(banded(2024, 3), (std::vector<int32_t>{1, 2, 3, 4}));
    u->move(1, 1);
    frames(2);
    EXPECT_TRUE(banded(2024, 3).empty());
    EXPECT_EQ(endpoints(2024, 3), (std::vector<int32_t>{4}));
    // While a new range is picked over an old one, the old end shows until hovered away.
    value = {{2024, 3, 4}, {2024, 3, 6}};
    // One click has been made, so the calendar is still picking, and the pointer rests on no day.
    // The end on the 6th therefore comes from the value and not from a preview.
    frames(2);
    EXPECT_EQ(banded(2024, 3), (std::vector<int32_t>{4, 5, 6}));
}

// The band is cut where a row or a month ends, so it needs a rounded left side at the range's
// start, on Mondays and on the 1st, and a rounded right side at the range's end, on Sundays and on
// the last day of a month.
TEST_F(RangeCalendar, BandEndsAreRoundAtRangeEndsWeeksAndMonths) {
    struct Case {
        kiv_date_range range;
        kiv_date view;
        kiv_date day;
        bool left, right;
    };
    // In the first range, the 9th to the 12th of March 2024, Saturday to Tuesday, the week breaks
    // after Sunday the 10th. That gives two pieces with two rounded sides each: 9 to 10 and 11 to
    // 12.
    const Case cases[] = {
        {{{2024, 3, 9}, {2024, 3, 12}}, {2024, 3, 1}, {2024, 3, 9}, true, false},   // range start, a Saturday
        {{{2024, 3, 9}, {2024, 3, 12}}, {2024, 3, 1}, {2024, 3, 10}, false, true},  // Sunday
        {{{2024, 3, 9}, {2024, 3, 12}}, {2024, 3, 1}, {2024, 3, 11}, true, false},  // Monday
        {{{2024, 3, 9}, {2024, 3, 12}}, {2024, 3, 1}, {2024, 3, 12}, false, true},  // range end
        {{{2024, 2, 27}, {2024, 3, 5}}, {2024, 2, 1}, {2024, 2, 29}, false, true},  // the month's last day
        {{{2024, 2, 27}, {2024, 3, 5}}, {2024, 2, 1}, {2024, 3, 1}, true, false},   // the next month's first
        {{{2024, 2, 27}, {2024, 3, 5}}, {2024, 2, 1}, {2024, 2, 28}, false, false}, // inside
    };
    // The second range runs from February into March, so both months have to be on show for its
    // cells to exist.
    months = 2;
    for (const Case& c : cases) {
        u.reset();
        // The view month is kept in the context's state. A new Ui makes the first frame take it
        // from the view date given in the case.
        u.emplace();
        value = {c.view, {}};
        frames(1); // the view starts from the start's month
        value = c.range;
        frames(2);
        const kiv_range_day_cell* d = cell(c.day);
        ASSERT_TRUE(d) << c.day.month << "-" << c.day.day;
        EXPECT_TRUE(d->in_range);
        EXPECT_EQ(d->left_cap != 0, c.left) << c.day.month << "-" << c.day.day;
        EXPECT_EQ(d->right_cap != 0, c.right) << c.day.month << "-" << c.day.day;
    }
}

// The cells number at least 35, and beyond that just as many as the month needs. Saturday the 1st
// with 31 days takes 5 blanks + 31 = 36, and the sixth row is not filled up to 42.
TEST_F(RangeCalendar, GridsHoldFiveRowsOrSixWhenNeeded) {
    struct Case {
        kiv_date month;
        size_t cells;
        size_t trailing_empty;
    };
    const Case cases[] = {
        {{2025, 3, 1}, 36, 0}, // 31 days from a Saturday: the sixth row holds the 31st only
        {{2021, 2, 1}, 35, 7}, // 28 days from a Monday: a fifth row of empty cells
        {{2024, 3, 1}, 35, 0}, // 31 days from a Friday fill five rows
        {{2024, 9, 1}, 36, 0}, // 30 days from a Sunday
    };
    for (const Case& c : cases) {
        u.reset();
        u.emplace();
        value = {c.month, {}};
        frames(2);
        const kiv_item* grid = kivtest::children(ctx(), panels().at(0)).at(1);
        std::vector<const kiv_item*> cells;
        for (const kiv_item* it : kivtest::children(ctx(), grid))
            if (!(it->flags & KIV_ITEM_TEXT)) cells.push_back(it);
        ASSERT_EQ(cells.size(), c.cells) << c.month.year << "-" << c.month.month;
        size_t empty = 0;
        // Counts back from the end and stops at the last real day, so blank cells before the 1st
        // do not enter the count.
        for (size_t i = cells.size(); i > 0 && cells[i - 1]->id == 0; i--) empty++;
        EXPECT_EQ(empty, c.trailing_empty);
        EXPECT_EQ(kivtest::children(ctx(), grid).size() - cells.size(), 7u); // the weekday heads
    }
}

// Two months are shown as one spread: the previous arrow sits in the first panel, the next arrow
// in the second. A click moves both panels by one month, so the second month becomes the first.
TEST_F(RangeCalendar, PanelsShowOneArrowEachAndPageTogether) {
    // These icon strings are part of the arrows' ids through arrow_id(), so they have to equal the
    // ones the calendar draws.
    const char* prev = "\xEE\x81\xAE";
    const char* next = "\xEE\x81\xAF";
    months = 2;
    value = {{2024, 12, 5}, {}};
    frames(2);
    ASSERT_EQ(panels().size(), 2u);
    EXPECT_EQ(title(panels()[0]), "December 2024");
    EXPECT_EQ(title(panels()[1]), "January 2025");
    const kiv_item* first_header = kivtest::children(ctx(), panels()[0]).at(0);
    const kiv_item* second_header = kivtest::children(ctx(), panels()[1]).at(0);
    EXPECT_EQ((uint32_t)kivtest::children(ctx(), first_header).at(0)->id, arrow_id(prev, "Previous month"));
    // An item with id 0 fills the side that has no arrow, which keeps the title in the middle and
    // cannot be clicked.
    EXPECT_EQ(kivtest::children(ctx(), first_header).at(2)->id, 0);
    EXPECT_EQ(kivtest::children(ctx(), second_header).at(0)->id, 0);
    EXPECT_EQ((uint32_t)kivtest::children(ctx(), second_header).at(2)->id, arrow_id(next, "Next month"));

    // Paging leaves the value alone, so no frame reports a change.
    EXPECT_EQ(click(arrow_id(next, "Next month")), 0);
    EXPECT_EQ(title(panels()[0]), "January 2025");
    EXPECT_EQ(title(panels()[1]), "February 2025");
    click(arrow_id(prev, "Previous month"));
    click(arrow_id(prev, "Previous month"));
    EXPECT_EQ(title(panels()[0]), "November 2024");
    // The view stays where the arrows left it when a day of the second panel is picked.
    click_day(2024, 12, 3);
    EXPECT_EQ(title(panels()[0]), "November 2024");
}

// Requests below 1 show one month and those above 2 show two. One Ui serves all six, so the number
// of panels can also change from one frame to the next.
TEST_F(RangeCalendar, MonthsClampToOneOrTwo) {
    const int32_t asked[] = {0, -4, 1, 2, 3, 5};
    const size_t shown[] = {1, 1, 1, 2, 2, 2};
    for (size_t i = 0; i < 6; i++) {
        months = asked[i];
        frames(1);
        EXPECT_EQ(panels().size(), shown[i]) << asked[i];
        // The header keeps its three children whether one or two panels are shown, which title()
        // relies on.
        EXPECT_EQ(kivtest::children(ctx(), panels().at(0)).at(0)->child_count, 3);
    }
    EXPECT_EQ(title(panels()[0]), "March 2024"); // today's month without a start
}

// A start that is no real date must still give a month to show. Months outside 1 to 12 open on
// January of the same year, and negative years work like others.
TEST_F(RangeCalendar, OddValuesShowAMonthAndStayClickable) {
    struct Case {
        kiv_date start;
        const char* title;
    };
    const Case cases[] = {
        {{2024, 13, 40}, "January 2024"},          // a month past December opens on January
        {{2024, 0, 1}, "January 2024"},
        {{INT32_MAX, 12, 31}, "December 2147483647"}, // the arrows cannot page past the last year
        {{-5, 2, 29}, "February -5"},
    };
    months = 2;
    for (const Case& c : cases) {
        u.reset();
        u.emplace();
        value = {c.start, {}};
        frames(2);
        EXPECT_EQ(title(panels().at(0)), c.title);
        // After December of the last year an int32_t can hold there is no next month to show, so
        // the second panel is dropped.
        EXPECT_EQ(panels().size(), c.start.year == INT32_MAX ? 1u : 2u);
    }
    const char* next = "\xEE\x81\xAF";
    // The Ui still holds the last case, February and March of the year -5. One step on, March is
    // the first panel and its 1st can be clicked.
    click(arrow_id(next, "Next month"));
    EXPECT_EQ(title(panels().at(0)), "March -5");
    EXPECT_EQ(click(day_id({-5, 3, 1})), 1);
    EXPECT_EQ(days_of(value.start), days_of({-5, 3, 1}));
}

// Without a value, both widgets return 0 before adding an item. Equal counts show that a caller's
// layout is left untouched.
TEST_F(RangeCalendar, NullValueBuildsNothing) {
    int32_t before = -1, after = -1;
    u->frame([&] {
        before = kiv_kit_item_count(ctx());
        EXPECT_EQ(kiv_range_calendar(ctx(), "rc", nullptr, 2), 0);
        EXPECT_EQ(kiv_date_range_picker(ctx(), "rp", nullptr, nullptr), 0);
        after = kiv_kit_item_count(ctx());
    });
    EXPECT_EQ(before, after);
}

// ---- The range picker ---------------------------------------------------------------------

class RangePicker : public RangeCalendar {
protected:
    void picker() {
        kiv_box_options col{};
        col.pad = 20;
        kiv_column_begin(ctx(), &col);
        // Feeds the same result and counter as body(), so clicks are counted alike. "Stay" is the
        // id of the field; a caption would come from the options.
        result = kiv_date_range_picker(ctx(), "Stay", &value, &options) != 0;
        if (result) changes++;
        kiv_item_parent_pop(ctx());
    }
    void pframes(int n) { u->frames(n, [&] { picker(); }); }
    uint32_t field_id() { return kiv_id_hash(ctx(), "Stay"); }
    uint32_t popup_id() { return field_id() ^ 0xda7fu; }
    // The lookup gives null while there is no popup under this id, which counts as closed.
    bool open() {
        const kiv_popup* p = kiv_popup_lookup(ctx(), popup_id(), 0);
        return p && p->open;
    }
    const kiv_item* shown_item() { return kivtest::children(ctx(), kivtest::item_with_id(ctx(), field_id())).at(1); }
    void open_popup(float window) {
        // The display size has to be set before the click, since the popup's layout depends on the
        // window's width. The 20 frames after the click let the popup settle, so that item
        // positions read later are final.
        kiv_ctx_set_display(ctx(), window, 900, 1.0f);
        u->click_through(field_id(), [&] { picker(); });
        pframes(20);
        // A failed ASSERT leaves this helper alone; the calling test carries on after it.
        ASSERT_TRUE(open());
    }
    // The item of a text this frame built.
    const kiv_item* text_item(const std::string& text) {
        // The text has to match in full, and the first match in item order is taken. Null means
        // that no such text was built.
        for (const kiv_item* it : kivtest::items(ctx()))
            if ((it->flags & KIV_ITEM_TEXT) && kivtest::text_of(it) == text) return it;
        return nullptr;
    }
    // Clicks the centre of an item laid out in the last frame; frames that changed.
    int click_item(const kiv_item* it) {
        // The centre is copied out first, because the frames below rebuild the items that the
        // pointer refers to.
        const float x = it->x + it->w * 0.5f, y = it->y + it->h * 0.5f;
        u->move(x, y);
        pframes(2);
        changes = 0;
        u->press();
        pframes(1);
        u->release();
        pframes(1);
        const int seen = changes;
        pframes(1);
        return seen;
    }
    int click_text(const char* text) {
        const kiv_item* it = text_item(text);
        EXPECT_TRUE(it) << text;
        return it ? click_item(it) : 0;
    }
    // The row of each preset, by label: checked rows carry the check mark after the text.
    bool checked(const char* label) {
        const kiv_item* t = text_item(label);
        // The row is the parent of the label: one child means the label alone, two mean label and
        // mark. A label that is not found counts as unchecked.
        return t && kivtest::children(ctx(), kiv_item_at(ctx(), t->parent)).size() == 2;
    }
    // The calendar's day cells (in the popup's scope) found by their draw callback.
    const kiv_item* day_cell(int32_t day_number) {
        // The popup's id scope is not at hand here, so day_id() cannot name these cells. They are
        // known by their draw callback, and blank cells by their id of 0.
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->draw == kiv_range_day_draw && it->id != 0 && day_number_of(it) == day_number) return it;
        return nullptr;
    }
    // Works a cell's date out from what is shown: the cell's own number, and the month and year in
    // the title of its panel, two parents up. A cell "4" under "March 2024" becomes the day count
    // of 4 March 2024.
    int32_t day_number_of(const kiv_item* it) {
        const std::vector<const kiv_item*> kids = kivtest::children(ctx(), it);
        const kiv_item* panel = kiv_item_at(ctx(), kiv_item_at(ctx(), it->parent)->parent);
        const std::string month = title(panel);
        const int32_t d = std::stoi(kivtest::text_of(kids.at(0)));
        const char* names[] = {"January", "February", "March", "April", "May", "June", "July",
                               "August", "September", "October", "November", "December"};
        for (int32_t m = 0; m < 12; m++)
            if (month.rfind(names[m], 0) == 0)
                return days_of({std::stoi(month.substr(month.find(' ') + 1)), m + 1, d});
        return 0;
    }
    kiv_date_range_picker_options options = {};
};

TEST_F(RangePicker, FieldShowsTheRangeOrThePlaceholder) {
    struct Case {
        kiv_date_range range;
        const char* placeholder;
        const char* text;
        bool muted;
    };
    // The year is written once, at the end, when both dates share it, and twice when they do not.
    // A start alone shows as a single date. Without a start the placeholder appears, even if an
    // end is set.
    const Case cases[] = {
        {{{2024, 3, 4}, {2024, 3, 10}}, nullptr, "Mar 4 \xE2\x80\x93 Mar 10, 2024", false},
        {{{2024, 12, 28}, {2025, 1, 3}}, nullptr, "Dec 28, 2024 \xE2\x80\x93 Jan 3, 2025", false},
        {{{2024, 3, 4}, {}}, nullptr, "Mar 4, 2024", false},
        {{{}, {2024, 3, 10}}, nullptr, "Pick a date range", true},
        {{{}, {}}, "When?", "When?", true},
    };
    for (const Case& c : cases) {
        value = c.range;
        options.placeholder = c.placeholder;
        pframes(1);
        EXPECT_EQ(kivtest::text_of(shown_item()), c.text);
        EXPECT_EQ(shown_item()->text_color == slot(ctx(), KIV_PAL_TEXT_MUTED), c.muted) << c.text;
    }
    kiv_date_names names = {};
    // The replaced short name is used for both ends of the range.
    names.names[14] = "mars";
    kiv_date_names_set(ctx(), &names);
    value = {{2024, 3, 4}, {2024, 3, 10}};
    pframes(1);
    EXPECT_EQ(kivtest::text_of(shown_item()), "mars 4 \xE2\x80\x93 mars 10, 2024");
    pframes(2);
    EXPECT_EQ(kiv_state_rect(ctx(), field_id()).w, 280.0f);
    EXPECT_EQ(kiv_state_rect(ctx(), field_id()).h, kiv_kit_metrics(ctx()).control_md);
}

// Ranges include both ends, and those for the current month or year stop at today. Each case moves
// today through g_range_today before the popup is built.
TEST_F(RangePicker, PresetsCountFromToday) {
    struct Case {
        kiv_clock_time today;
        const char* preset;
        kiv_date start, end;
    };
    // With today on 10 March, the last 7 days are 10 - 6 = 4 March to the 10th. The last 30 go
    // back 29 days: 9 to reach 1 March, one more to 29 February, and 19 more to the 10th. The
    // other cases cross a year end and leap and common Februaries.
    const Case cases[] = {
        {{2024, 1, 15, 14, 9, 0}, "Last month", {2023, 12, 1}, {2023, 12, 31}},
        {{2024, 1, 15, 14, 9, 0}, "This month", {2024, 1, 1}, {2024, 1, 15}},
        {{2024, 1, 15, 14, 9, 0}, "This year", {2024, 1, 1}, {2024, 1, 15}},
        {{2024, 3, 10, 69, 9, 0}, "Last month", {2024, 2, 1}, {2024, 2, 29}},
        {{2024, 3, 10, 69, 9, 0}, "Last 7 days", {2024, 3, 4}, {2024, 3, 10}},
        {{2024, 3, 10, 69, 9, 0}, "Last 30 days", {2024, 2, 10}, {2024, 3, 10}},
        {{2024, 3, 10, 69, 9, 0}, "Today", {2024, 3, 10}, {2024, 3, 10}},
        {{2024, 3, 1, 60, 9, 0}, "Yesterday", {2024, 2, 29}, {2024, 2, 29}},
        {{2023, 3, 10, 68, 9, 0}, "Last month", {2023, 2, 1}, {2023, 2, 28}},
    };
    for (const Case& c : cases) {
        u.reset();
        u.emplace();
        g_range_today = c.today;
        value = {};
        // A window of 1000 has room for the presets, which a click by label needs.
        open_popup(1000);
        EXPECT_GE(click_text(c.preset), 1) << c.preset;
        EXPECT_EQ(days_of(value.start), days_of(c.start)) << c.today.year << "-" << c.today.month << " " << c.preset;
        EXPECT_EQ(days_of(value.end), days_of(c.end)) << c.today.year << "-" << c.today.month << " " << c.preset;
        // A preset sets both ends at once, so the popup closes after a single click.
        EXPECT_FALSE(open()) << c.preset;
    }
}

TEST_F(RangePicker, ThePresetEqualToTheValueIsChecked) {
    g_range_today = {2024, 1, 15, 14, 9, 0};
    value = {{2024, 1, 1}, {2024, 1, 15}};
    open_popup(1000);
    // This month and This year are the same range in January.
    const char* labels[] = {"Today", "Yesterday", "Last 7 days", "Last 30 days", "This month", "Last month", "This year"};
    const bool expected[] = {false, false, false, false, true, false, true};
    for (int i = 0; i < 7; i++) EXPECT_EQ(checked(labels[i]), expected[i]) << labels[i];
    // An open range matches no preset. Both ends are compared, so a start equal to today is not
    // enough.
    value = {{2024, 1, 15}, {}}; // Today's start without an end
    pframes(1);
    for (const char* label : labels) EXPECT_FALSE(checked(label)) << label;
    value = {{2024, 1, 15}, {2024, 1, 15}};
    pframes(1);
    EXPECT_TRUE(checked("Today"));
}

// Room is given up in steps as the window narrows: first the second month goes, then the presets
// move from the side to a grid above the calendar. Without presets, two months fit in a window
// where they would not fit beside them.
TEST_F(RangePicker, LayoutFollowsTheWindowWidth) {
    struct Case {
        float window;
        bool no_presets;
        size_t months;
        int32_t presets_dir; // -1: no presets
    };
    const Case cases[] = {
        {700, false, 1, KIV_COLUMN}, // presets beside one month
        {440, false, 1, KIV_GRID},   // presets in two columns above one month
        {730, false, 2, KIV_COLUMN},
        {600, true, 2, -1},
        {560, true, 1, -1},
    };
    for (const Case& c : cases) {
        u.reset();
        u.emplace();
        options.no_presets = c.no_presets;
        value = {{2024, 3, 4}, {2024, 3, 10}};
        open_popup(c.window);
        size_t panels_seen = 0;
        // Month panels are counted by their fixed width of 252, so this number has to follow the
        // panel's width if that changes.
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->width.mode == KIV_SIZE_FIXED && it->width.value == 252.0f) panels_seen++;
        EXPECT_EQ(panels_seen, c.months) << c.window;
        const kiv_item* today = text_item("Today");
        if (c.presets_dir < 0) {
            EXPECT_FALSE(today) << c.window;
            continue;
        }
        ASSERT_TRUE(today) << c.window;
        // From the label up to its row, and from the row to the container that holds all the
        // presets.
        const kiv_item& container = *kiv_item_at(ctx(), kiv_item_at(ctx(), today->parent)->parent);
        EXPECT_EQ(container.dir, c.presets_dir) << c.window;
        EXPECT_EQ(container.dir == KIV_GRID ? container.columns : 0, container.dir == KIV_GRID ? 2 : 0);
        // The separator after the presets: one pixel across the layout.
        const kiv_item& separator = *kiv_item_at(ctx(), container.next_sibling);
        EXPECT_EQ(separator.bg_color, slot(ctx(), KIV_PAL_BORDER));
        // The line runs across the layout: presets above the calendar make it 1 px high, presets
        // beside it make it 1 px wide.
        const kiv_size_spec thin = c.presets_dir == KIV_GRID ? separator.height : separator.width;
        EXPECT_EQ(thin.value, 1.0f) << c.window;
    }
}

// The first click reports a change but leaves the range open, so closing on any change would shut
// the popup too early. It closes when the second click completes the range.
TEST_F(RangePicker, PopupStaysOpenAfterTheFirstClickAndClosesAfterTheSecond) {
    value = {};
    open_popup(1000);
    const kiv_item* fourth = day_cell(days_of({2024, 3, 4}));
    ASSERT_TRUE(fourth);
    EXPECT_EQ(click_item(fourth), 1);
    EXPECT_TRUE(open());
    EXPECT_EQ(value.start.day, 4);
    EXPECT_EQ(kivtest::text_of(shown_item()), "Mar 4, 2024");
    // Looked up anew, since the click ran frames that rebuilt the items.
    const kiv_item* tenth = day_cell(days_of({2024, 3, 10}));
    ASSERT_TRUE(tenth);
    EXPECT_EQ(click_item(tenth), 1);
    EXPECT_FALSE(open());
    EXPECT_EQ(kivtest::text_of(shown_item()), "Mar 4 \xE2\x80\x93 Mar 10, 2024");
}

} // namespace
