// The picker field and caption, the date picker's field and popup, and the calendar's
// three views: grids, paging, picking, the title's cycle and the cell size.
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

#include <optional>
#include <string>
#include <vector>

using kivtest::slot;
using kivtest::Ui;

namespace {

// Today is 15 May 2024 for every test here; nothing reads the machine's clock.
struct May15 {
    // Both members give fixed answers, so a test reads the same date whichever way the widgets ask
    // for the time.
    static int64_t now() { return 1715774400; }
    // The time stamp passed in is ignored, so no time zone can shift the date. The return value of
    // true reports that the fields were filled.
    static bool fields(int64_t, kiv_clock_time* out) {
        *out = {2024, 5, 15, 135, 12, 0};
        return true;
    }
};
const kiv_clock kMay15 = {May15::now, May15::fields, May15::fields};

// Each test builds the calendar frame by frame through body() and then inspects the items of the
// last frame. value, width and has_value are read again on each frame, so a test changes them
// between frames.
class Calendar : public testing::Test {
protected:
    // The clock is set without a context, so it is not tied to one Ui. It has to be in place
    // before the first frame, and TearDown takes it away again for the tests that follow.
    void SetUp() override { kiv_clock_set(&kMay15); }
    void TearDown() override { kiv_clock_set(nullptr); }

    // The calendar alone at the root, as the date picker builds it inside its popup.
    void body() {
        // The padding of 20 on each side matters to CellsFollowTheCalendarsWidth, which adds 40 to
        // get the column's outer width.
        kiv_box_options col{};
        col.pad = 20;
        col.width = width;
        kiv_column_begin(ctx(), &col);
        // result is overwritten on each frame, so a pick has to be read right after the frame that
        // reports it. A null pointer stands for a calendar without a value.
        result = kiv_calendar_popup(ctx(), "#cal", has_value ? &value : nullptr);
        kiv_item_parent_pop(ctx());
    }
    void frames(int n) { u->frames(n, [&] { body(); }); }
    kiv_ctx* ctx() const { return u->ctx(); }
    // View month and view mode live in the context's state, so a new Ui is what makes the calendar
    // start from value again. value, width and has_value keep what the test gave them.
    void fresh() {
        u.reset();
        u.emplace();
    }

    // Hashed outside a frame, at the root scope, which matches body() because it pushes no id
    // scope around the calendar.
    uint32_t calendar_id() { return kiv_id_hash(ctx(), "#cal"); }
    // The title and arrows are hashed inside the calendar's own scope, so the push here has to
    // name the same label as body() does. The pop leaves the scope as it was.
    uint32_t part_id(const char* label) {
        kiv_id_push(ctx(), "#cal");
        const uint32_t id = kiv_id_hash(ctx(), label);
        kiv_id_pop(ctx());
        return id;
    }
    // The key is the date written as one number: 10 May 2024 gives 2024 * 10000 + 5 * 100 + 10 =
    // 20240510.
    uint32_t day_id(int32_t y, int32_t m, int32_t d) { return kiv_id_hash_int(calendar_id(), y * 10000 + m * 100 + d); }
    // Years and months share a seed that differs from that of the days. The minus sign keeps them
    // apart for years after 0: the year 2020 has the key -2020, while June 2020 has 202006.
    uint32_t year_id(int32_t y) { return kiv_id_hash_int(calendar_id() ^ 0x9e3779b9u, -y); }
    uint32_t month_id(int32_t y, int32_t m) { return kiv_id_hash_int(calendar_id() ^ 0x9e3779b9u, y * 100 + m); }

    // Clicks the id (laid out first) and returns whether the click's frame picked.
    bool click(uint32_t id) {
        // The cell must have been laid out before its centre can be read, hence frames first and
        // the lookup after them.
        frames(2);
        const kiv_vec2 c = kivtest::centre_of(ctx(), id);
        u->move(c.x, c.y);
        frames(1);
        // Press and release each get a frame of their own, since the widgets see the pointer once
        // per frame.
        u->press();
        frames(1);
        u->release();
        frames(1);
        // Saved before the next frame, which overwrites result. That last frame is still needed,
        // so that title() and cells() show what the click led to.
        const bool picked = result;
        frames(1);
        return picked;
    }

    // The size has to be that of the calendar's own state struct, as the same id and type are
    // shared with the widget.
    kiv_calendar_popup_state* state() {
        return (kiv_calendar_popup_state*)kiv_state_get(ctx(), calendar_id(), sizeof(kiv_calendar_popup_state));
    }
    std::string title() { return kivtest::text_of(kivtest::children(ctx(), kivtest::item_with_id(ctx(), part_id("#title")))[0]); }

    // The cells of the body grid (after the weekday heads in the days view).
    std::vector<const kiv_item*> cells() {
        const kiv_item* cal = kivtest::item_with_id(ctx(), calendar_id());
        // The calendar's first child is the header with the title and arrows, the second is the
        // grid of whichever view is showing.
        const kiv_item* grid = kivtest::children(ctx(), cal).at(1);
        std::vector<const kiv_item*> out;
        for (const kiv_item* c : kivtest::children(ctx(), grid)) {
            if (c->flags & KIV_ITEM_TEXT) continue; // a weekday head
            // Day cells carry their id themselves. A month or year cell is wrapped in an item with
            // id 0, so its only interesting part is that item's first child. Callers get the
            // clickable cell in all three views.
            out.push_back(c->id != 0 ? c : kivtest::children(ctx(), c).at(0)); // a month or year cell sits in a slot
        }
        return out;
    }
    std::string cell_text(const kiv_item* cell) { return kivtest::text_of(kivtest::children(ctx(), cell).at(0)); }

    // Held in an optional so that fresh() can destroy the context and build another within one
    // test.
    std::optional<Ui> u{std::in_place};
    kiv_size_spec width = {KIV_SIZE_FIT, 0};
    kiv_date value = {2024, 5, 10};
    bool has_value = true;
    bool result = false;
};

// The days view has a fixed 6 * 7 = 42 cells. The days left over before and after the month are
// filled from its neighbours and drawn in the muted colour.
TEST_F(Calendar, DaysGridsRunMondayFirstWithOutsideDays) {
    struct Case {
        kiv_date shown;
        const char* first;
        const char* last;
        bool first_outside;
    };
    // March 2024 has 4 days of February before it, then 31 of its own, which leaves 42 - 35 = 7 of
    // April. April starts on a Monday, so 30 of its own days leave 12 of May.
    const Case cases[] = {
        {{2024, 3, 5}, "26", "7", true},  // Friday the 1st: Monday 26 February .. Sunday 7 April
        {{2024, 4, 9}, "1", "12", false}, // Monday the 1st: no days of March
        {{-1, 1, 15}, "28", "7", true},   // January of year -1 began on a Friday
    };
    for (const Case& c : cases) {
        fresh();
        value = c.shown;
        frames(2);
        const std::vector<const kiv_item*> grid = cells();
        ASSERT_EQ(grid.size(), 42u);
        EXPECT_EQ(cell_text(grid.front()), c.first) << c.shown.year << "-" << c.shown.month;
        EXPECT_EQ(cell_text(grid.back()), c.last);
        const kiv_color outside = slot(ctx(), KIV_PAL_TEXT_MUTED);
        // Compared as a bool because the first cell belongs to the month itself when the 1st is a
        // Monday.
        EXPECT_EQ(kivtest::children(ctx(), grid.front()).at(0)->text_color == outside, c.first_outside);
        // At most 6 days lead in and 31 follow, 37 in all, so the last of the 42 cells lies in the
        // next month whatever month is shown.
        EXPECT_EQ(kivtest::children(ctx(), grid.back()).at(0)->text_color, outside);
    }
}

// Three days of one month are compared: the value (10), today by the fixed clock (15), and a day
// that is neither (16).
TEST_F(Calendar, SelectedAndTodayCellsStandOut) {
    value = {2024, 5, 10};
    frames(2);
    const kiv_item* selected = kivtest::item_with_id(ctx(), day_id(2024, 5, 10));
    const kiv_item* today = kivtest::item_with_id(ctx(), day_id(2024, 5, 15));
    const kiv_item* plain = kivtest::item_with_id(ctx(), day_id(2024, 5, 16));
    // The pointers are dereferenced below, so a missing cell has to end the test here.
    ASSERT_TRUE(selected && today && plain);
    EXPECT_EQ(selected->bg_color, slot(ctx(), KIV_PAL_PRIMARY));
    EXPECT_EQ(kivtest::children(ctx(), selected)[0]->text_color, slot(ctx(), KIV_PAL_PRIMARY_FOREGROUND));
    EXPECT_EQ(today->border_width, 1.0f);
    EXPECT_EQ(today->border_color, slot(ctx(), KIV_PAL_BORDER_STRONG));
    EXPECT_EQ(kivtest::children(ctx(), today)[0]->font, KIV_FONT_MEDIUM);
    EXPECT_EQ(plain->border_width, 0.0f);
    EXPECT_EQ(kivtest::children(ctx(), plain)[0]->font, KIV_FONT_REGULAR);
}

TEST_F(Calendar, PickingAnOutsideDayMovesTheView) {
    value = {2024, 5, 10};
    // 1 May 2024 is a Wednesday, so the grid opens with 29 and 30 April. The 30th can be clicked
    // without paging first.
    EXPECT_TRUE(click(day_id(2024, 4, 30)));
    EXPECT_EQ(value.year, 2024);
    EXPECT_EQ(value.month, 4);
    EXPECT_EQ(value.day, 30);
    EXPECT_EQ(state()->view_month, 4);
    EXPECT_EQ(title(), "April 2024");
}

// With a null value the calendar has nowhere to write a pick. It still draws, opening on the month
// of the fixed clock, and a click on a day reports nothing.
TEST_F(Calendar, WithoutAValueNothingIsPicked) {
    has_value = false;
    frames(2);
    EXPECT_EQ(title(), "May 2024"); // today's month
    EXPECT_FALSE(click(day_id(2024, 5, 20)));
    EXPECT_EQ(title(), "May 2024");
}

TEST_F(Calendar, ArrowsPageAcrossYearEnds) {
    value = {2024, 12, 1};
    // Paging moves the view alone, so the arrow's click does not count as a pick.
    EXPECT_FALSE(click(part_id("#next")));
    EXPECT_EQ(title(), "January 2025");
    // From January 2025 the first click goes back over the year end to December 2024, the second
    // to November.
    click(part_id("#prev"));
    click(part_id("#prev"));
    EXPECT_EQ(title(), "November 2024");

    fresh();
    value = {2024, 1, 1};
    click(part_id("#prev"));
    EXPECT_EQ(title(), "December 2023");
}

// The title leads from days to months to years, and picking a cell leads back down one view at a
// time. The view's year and month change on the way while value keeps its date.
TEST_F(Calendar, TitleClimbsToMonthsAndYearsAndCellsComeBack) {
    value = {2025, 2, 3};
    click(part_id("#title"));
    EXPECT_EQ(title(), "2025");
    EXPECT_EQ(cells().size(), 12u);
    click(part_id("#title"));
    // Year pages hold 12 years and start at a multiple of 12: 2025 falls in 168 * 12 = 2016 up to
    // 2027.
    EXPECT_EQ(title(), "2016 \xE2\x80\x93 2027");
    EXPECT_EQ(cell_text(cells().front()), "2016");
    EXPECT_EQ(cell_text(cells().back()), "2027");
    click(part_id("#next"));
    EXPECT_EQ(title(), "2028 \xE2\x80\x93 2039");
    click(part_id("#prev"));
    // The arrow has just returned to the page from 2016 to 2027, so the cell for 2020 exists to be
    // clicked.
    click(year_id(2020));
    EXPECT_EQ(title(), "2020");
    click(month_id(2020, 6));
    EXPECT_EQ(title(), "June 2020");
    EXPECT_EQ(cells().size(), 42u);
    EXPECT_EQ(value.year, 2025); // browsing writes nothing
}

// The page start has to round down, not toward zero. -5 / 12 rounded down is -1, which gives -12
// to -1; rounding toward zero would give the page from 0 to 11, without -5 in it.
TEST_F(Calendar, YearsBeforeZeroPageAndTitleAsNumbers) {
    value = {-5, 3, 1};
    click(part_id("#title"));
    click(part_id("#title"));
    EXPECT_EQ(title(), "-12 \xE2\x80\x93 -1"); // the page holding -5 starts at a multiple of 12
}

TEST_F(Calendar, ReopeningStartsOnTheDaysViewOfTheMonthLastSeen) {
    value = {2024, 5, 10};
    click(part_id("#next"));
    click(part_id("#title"));
    // This confirms the months view is up before the calendar goes away, otherwise the return to
    // the days view below would prove nothing.
    EXPECT_EQ(title(), "2024");
    u->frame(); // a frame without the calendar: its popup closed
    frames(1);
    EXPECT_EQ(title(), "June 2024");
}

// Picking a month replaces the months grid with the days grid, so the focused cell is gone. The
// focus moves to the title, which is there in each view, and the keyboard user keeps a place.
TEST_F(Calendar, KeyboardPickOfAMonthHandsTheFocusToTheTitle) {
    value = {2024, 5, 10};
    click(part_id("#title"));
    const uint32_t march = month_id(2024, 3);
    kiv_focus_set(ctx(), march);
    frames(2);
    u->key(KIV_KEY_ENTER);
    frames(2);
    EXPECT_EQ(title(), "March 2024");
    EXPECT_EQ(kiv_focus_id(ctx()), part_id("#title"));
}

// Seven cells share the width with 12 px left over at the natural size: 7 * 34 + 12 = 250, and 7 *
// 28 + 12 = 208. At 226 the share is (226 - 12) / 7 = 30.57, and the cell gets 30.
TEST_F(Calendar, CellsFollowTheCalendarsWidth) {
    struct Case {
        float width;
        float cell;
    };
    for (const Case c : {Case{0.0f, 34.0f}, Case{208.0f, 28.0f}, Case{226.0f, 30.0f}}) {
        fresh();
        // A case width of 0 means the column fits its content. Otherwise 40 is added for the
        // column's padding, so that the calendar itself gets exactly the case's width.
        width = c.width > 0 ? kiv_size_spec{KIV_SIZE_FIXED, c.width + 40.0f} : kiv_size_spec{KIV_SIZE_FIT, 0};
        frames(3);
        EXPECT_EQ(kiv_state_rect(ctx(), calendar_id()).w, c.width > 0 ? c.width : 250.0f);
        EXPECT_EQ(kivtest::item_with_id(ctx(), day_id(2024, 5, 10))->height.value, c.cell) << c.width;
    }
}

// ---- The picker field and caption --------------------------------------------------------

TEST(PickerField, BorderFollowsHoverAndOpen) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    struct Case {
        float hover;
        bool open;
        int32_t accent;
        float toward_muted; // -1: the focus colour of the accent
    };
    // The hover amount is clamped to 0..1 and then halved for the mix: 4 acts as 1 and gives 0.5,
    // while 0.5 gives 0.25. Negative amounts and NaN count as no hover. An open field shows the
    // focus colour whatever the hover.
    const Case cases[] = {
        {-1.0f, false, 1, 0.0f}, {0.0f, false, 1, 0.0f}, {1.0f, false, 1, 0.5f}, {4.0f, false, 1, 0.5f},
        {0.5f, false, 1, 0.25f}, {NAN, false, 1, 0.0f},  {1.0f, true, 1, -1.0f}, {0.0f, true, 0, -1.0f},
    };
    for (const Case& c : cases) {
        kiv_theme_set_accent(ctx, c.accent);
        int32_t index = -1;
        ui.frame([&] { index = kiv_picker_field(ctx, 7, 0, c.hover, c.open, {KIV_SIZE_FIT, 0}, 100.0f, 0); });
        const kiv_color strong = kivtest::slot(ctx, KIV_PAL_BORDER_STRONG);
        // With accent 0 the focus colour comes from the secondary text slot instead of the accent
        // slot.
        const kiv_color focus = kivtest::slot(ctx, c.accent ? KIV_PAL_ACCENT : KIV_PAL_TEXT_SECONDARY);
        const kiv_color want = c.toward_muted < 0.0f ? focus
                               : c.toward_muted > 0.0f
                                   ? kiv_color_mix(strong, kivtest::slot(ctx, KIV_PAL_TEXT_MUTED), c.toward_muted)
                                   : strong;
        EXPECT_EQ(kiv_item_at(ctx, index)->border_color, want) << c.hover << " " << c.open << " " << c.accent;
    }
    // The accent is still 0 from the last case. The two slots have to differ here, or that case
    // could not tell which one the field took.
    EXPECT_NE(kivtest::slot(ctx, KIV_PAL_ACCENT), kivtest::slot(ctx, KIV_PAL_TEXT_SECONDARY));
}

TEST(PickerField, CaptionColumnAndWidthRules) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    const uint32_t id = 99;
    // Builds a caption and a field as the pickers do. The label call returns the index of a column
    // it left open, or -1 when there is none, so the pops have to match: one for the field, one
    // for that column if present, one for the root.
    auto build = [&](const char* label, kiv_size_spec width) {
        // Starts at -2, a value that cannot be mistaken for the -1 of a missing caption.
        int32_t column = -2;
        ui.frames(3, [&] {
            kiv_box_options root{};
            root.width = {KIV_SIZE_FIXED, 500};
            kiv_column_begin(ctx, &root);
            column = kiv_picker_label(ctx, label, width);
            kiv_item_parent_push(ctx, kiv_picker_field(ctx, (int32_t)id, 0, 0.0f, 0, width, 180.0f, column >= 0));
            kiv_item_text(ctx, "x", KIV_FONT_REGULAR, 14, 0xFF000000u, 0);
            kiv_item_parent_pop(ctx);
            if (column >= 0) kiv_item_parent_pop(ctx);
            kiv_item_parent_pop(ctx);
        });
        return column;
    };
    EXPECT_EQ(build(nullptr, {KIV_SIZE_FIT, 0}), -1);
    EXPECT_EQ(kiv_state_rect(ctx, id).w, 180.0f); // the preferred width, whatever the content

    // The part from ## on is left out of the shown caption.
    const int32_t column = build("Start##from", {KIV_SIZE_FIT, 0});
    ASSERT_GE(column, 0);
    const kiv_item* caption = kivtest::children(ctx, kiv_item_at(ctx, column)).at(0);
    EXPECT_EQ(kivtest::text_of(caption), "Start");
    EXPECT_EQ(kiv_state_rect(ctx, id).w, 500.0f); // the column grows and the field fills it

    // An empty label differs from a null one: the column is made, but without a caption in it.
    const int32_t empty = build("", {KIV_SIZE_FIXED, 240});
    ASSERT_GE(empty, 0);
    EXPECT_EQ(kiv_item_at(ctx, empty)->child_count, 1); // just the field
    EXPECT_EQ(kiv_state_rect(ctx, id).w, 240.0f);
}

// ---- The date picker ------------------------------------------------------------------------

class DatePicker : public Calendar {
protected:
    void picker() {
        // The label "Due" serves as the id here. The caption comes from options.label, so changing
        // the caption leaves field_id() valid.
        picked = kiv_date_picker(ctx(), "Due", has_value ? &value : nullptr, &options);
    }
    void pframes(int n) { u->frames(n, [&] { picker(); }); }
    uint32_t field_id() { return kiv_id_hash(ctx(), "Due"); }
    std::string shown() {
        const kiv_item* field = kivtest::item_with_id(ctx(), field_id());
        // The field's second child is its text, either the date or the placeholder.
        return kivtest::text_of(kivtest::children(ctx(), field).at(1));
    }
    kiv_color shown_color() {
        return kivtest::children(ctx(), kivtest::item_with_id(ctx(), field_id())).at(1)->text_color;
    }
    kiv_date_picker_options options = {};
    bool picked = false;
};

TEST_F(DatePicker, ShowsTheDateOrThePlaceholder) {
    struct Case {
        kiv_date date;
        bool has;
        const char* placeholder;
        const char* text;
        bool muted;
    };
    // A year of 0 or below counts as no date, so the placeholder is shown even though month and
    // day are filled in. A null value does the same.
    const Case cases[] = {
        {{2024, 3, 5}, true, nullptr, "Mar 5, 2024", false},
        {{2024, 12, 31}, true, "When?", "Dec 31, 2024", false},
        {{0, 3, 5}, true, nullptr, "Pick a date", true},
        {{-3, 3, 5}, true, "When?", "When?", true},
        {{2024, 3, 5}, false, nullptr, "Pick a date", true},
    };
    for (const Case& c : cases) {
        value = c.date;
        has_value = c.has;
        options.placeholder = c.placeholder;
        pframes(1);
        EXPECT_EQ(shown(), c.text);
        EXPECT_EQ(shown_color() == slot(ctx(), KIV_PAL_TEXT_MUTED), c.muted) << c.text;
    }
    kiv_date_names names = {};
    // Just the short name of March is replaced; the day and year keep their places in the text.
    names.names[14] = "mars";
    kiv_date_names_set(ctx(), &names);
    value = {2024, 3, 5};
    has_value = true;
    pframes(1);
    EXPECT_EQ(shown(), "mars 5, 2024");
}

TEST_F(DatePicker, FieldWidthAndCaption) {
    pframes(3);
    EXPECT_EQ(kiv_state_rect(ctx(), field_id()).w, 220.0f);
    options.label = "Due date";
    options.width = {KIV_SIZE_FIXED, 300};
    pframes(3);
    EXPECT_EQ(kiv_state_rect(ctx(), field_id()).w, 300.0f);
    EXPECT_EQ(kiv_state_rect(ctx(), field_id()).h, kiv_kit_metrics(ctx()).control_md);
}

TEST_F(DatePicker, OpensPicksAndCloses) {
    value = {2024, 5, 10};
    u->click_through(field_id(), [&] { picker(); });
    // The popup's id is derived from the field's id with this constant, so it has to match the one
    // in the picker.
    const uint32_t popup = field_id() ^ 0xda7eu;
    ASSERT_TRUE(kiv_popup_lookup(ctx(), popup, 0) && kiv_popup_lookup(ctx(), popup, 0)->open);
    EXPECT_EQ(kivtest::item_with_id(ctx(), field_id())->border_color, slot(ctx(), KIV_PAL_TEXT_SECONDARY)); // neutral accent
    pframes(20); // the popup springs open

    // The calendar's id lives in the popup's scope: it is the item with the calendar's
    // minimum width.
    uint32_t cal = 0;
    for (const kiv_item* it : kivtest::items(ctx()))
        if (it->id != 0 && it->min_width == 208.0f) cal = (uint32_t)it->id;
    ASSERT_NE(cal, 0u);
    // day_id() would hash from the root scope and miss, so the same date key is hashed with the id
    // found above. The clicks are written out because click() runs body(), not the picker.
    const uint32_t day = kiv_id_hash_int(cal, 20240520);
    const kiv_vec2 c = kivtest::centre_of(ctx(), day);
    u->move(c.x, c.y);
    pframes(1);
    u->press();
    pframes(1);
    u->release();
    pframes(1);
    EXPECT_TRUE(picked);
    EXPECT_EQ(value.day, 20);
    // The pick writes the value, reports it and closes the popup, all by the end of the release
    // frame. The frame after it reports nothing.
    EXPECT_FALSE(kiv_popup_lookup(ctx(), popup, 0)->open);
    pframes(1);
    EXPECT_FALSE(picked);
    EXPECT_EQ(shown(), "May 20, 2024");
}

TEST_F(DatePicker, PopupFitsTheCalendarUnderAnyField) {
    // The card holds the calendar (250 px of cells) and its padding, however wide the
    // field it hangs from; a narrow field's card is no narrower either.
    const float widths[] = {120, 220, 630};
    for (const float w : widths) {
        u.emplace();
        options.width = {KIV_SIZE_FIXED, w};
        u->click_through(field_id(), [&] { picker(); });
        pframes(20);
        EXPECT_EQ(kiv_state_rect(ctx(), field_id()).w, w);
        // 250 px of calendar and 24 px of padding make 274. The fields of 120 and 220 are narrower
        // than that and the one of 630 is wider, so neither kind may set the card's width.
        EXPECT_NEAR(kiv_state_rect(ctx(), field_id() ^ 0xda7eu).w, 274.0f, 1.0f) << w;
    }
}

} // namespace
