// The week calendar: the hour range and its fallbacks, side-by-side and cascaded events,
// drags with their clamps, quarter hours and cancellations, the click threshold, the
// keys, read-only, the header's dates and weekday names, the now line's wake-up.
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Wednesday 15 May 2024, 10:30:20 local time.
struct WeekClock {
    // The 20 seconds past the minute matter: the wake-up test expects 40 seconds, the rest of that
    // minute.
    static int64_t now() { return 1715769020; }
    static bool fields(int64_t, kiv_clock_time* out) {
        *out = {2024, 5, 15, 135, 10, 30};
        return true;
    }
};
// One function fills both the local and the UTC breakdown and ignores the moment it is given, so
// the zone of the machine running the tests has no influence.
const kiv_clock kWeekClock = {WeekClock::now, WeekClock::fields, WeekClock::fields};

constexpr kiv_date kMonday = {2024, 5, 13};

// A calendar with its inputs and last outputs. Each frame passes the current fields to the widget
// and stores what it returned, so a test changes a field and runs a frame to see the effect. The
// clock is set without a context: of two weeks alive at once, the first destroyed takes it from
// both, so neither may run frames after that.
struct Week {
    Ui ui;
    kiv_date start = kMonday;
    std::vector<kiv_week_event> events;
    int32_t count = -2; // -2: the vector's size
    kiv_week_calendar_options options = {};
    bool disabled = false;
    int32_t result = -1;
    float wake = -1.0f;

    Week() {
        kiv_clock_set(&kWeekClock);
        kiv_ctx_set_display(ctx(), 900, 800, 1.0f);
    }
    ~Week() { kiv_clock_set(nullptr); }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "week"); }
    // An event is identified by its index in the array, not by its content, so inserting or
    // removing one ahead of it gives it another id.
    uint32_t event_id(int32_t k) const { return kiv_id_hash_int(id() ^ 0xe7u, k); }
    void body() {
        if (disabled) kiv_disabled_push(ctx(), 1);
        // An empty vector is passed as null with a count of 0, which the calendar accepts and
        // draws as an empty week.
        result = kiv_week_calendar(ctx(), "week", &start, events.empty() ? nullptr : events.data(),
                                   count == -2 ? (int32_t)events.size() : count, &options);
        // Read inside the frame, right after the calendar has had its chance to ask for a wake-up.
        wake = kiv_ctx_wake_delay(ctx());
        if (disabled) kiv_disabled_pop(ctx());
    }
    void frame() { ui.frame([&] { body(); }); }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    // The rectangle comes from a frame already laid out, so at least one must have run before
    // this, cw() or box() is used.
    kiv_rect grid() { return kiv_state_rect(ctx(), id() ^ 0x6e1du); }
    // The first 60 pixels lie left of the day columns; the seven days share the rest equally. A
    // grid 900 wide gives (900 - 60) / 7 = 120 per day.
    float cw() { return (grid().w - 60.0f) / 7.0f; }
    kiv_rect box(int32_t k) { return kiv_state_rect(ctx(), event_id(k)); }
    // Null while the grid is not built. The hours, today's column and the now line are read from
    // the data the grid item carries for drawing.
    const kiv_week_grid_frame* grid_frame() {
        const kiv_item* it = kivtest::item_with_id(ctx(), id() ^ 0x6e1du);
        return it ? (const kiv_week_grid_frame*)it->draw_data : nullptr;
    }
    // Presses at (x, y), moves by (dx, dy) with the button held, releases: one frame each.
    void drag(float x, float y, float dx, float dy) {
        // The frame before the press lets the calendar see the pointer over the box first. The
        // move is a single jump, so clamps are tested from one large step. Nothing runs after the
        // release frame: another frame would overwrite the result a click reports there.
        ui.move(x, y);
        frame();
        ui.press();
        frame();
        ui.move(x + dx, y + dy);
        frame();
        ui.release();
        frame();
    }
    // The texts of the header's columns: each column's weekday name and day number.
    std::vector<std::string> header() {
        std::vector<std::string> out;
        // Walks down by position: root, scroll area, column, and the first row in it, which is the
        // header. A change to that nesting breaks this helper before it breaks any expectation.
        const kiv_item* root = kivtest::item_with_id(ctx(), id());
        const kiv_item* scroll = kivtest::children(ctx(), root).at(0);
        const kiv_item* column = kivtest::children(ctx(), scroll).at(0);
        const kiv_item* row = kivtest::children(ctx(), column).at(0);
        for (const kiv_item* day : kivtest::children(ctx(), row)) {
            std::vector<const kiv_item*> kids = kivtest::children(ctx(), day);
            // Only entries with exactly two children, a name and a box around the number, count as
            // days; others in the row are passed over.
            if (kids.size() != 2) continue;
            out.push_back(kivtest::text_of(kids[0]) + " " + kivtest::text_of(kivtest::children(ctx(), kids[1]).at(0)));
        }
        return out;
    }
};

// The day is a column from 0 to 6 counted from the week's start, not a weekday, and hours are
// fractions: 9.25 is 9:15.
kiv_week_event event(int32_t day, float start, float end, const char* title = "Event") {
    return kiv_week_event{title, nullptr, day, start, end, 0};
}

// A range whose end is not after its start falls back to 7 to 21, while one that merely reaches
// outside the day is cut to 0 to 24. A start that is not a number counts as 0 and leaves the end
// alone.
TEST(WeekCalendarHours, RangeAndFallbacks) {
    struct Case {
        float start, end;
        float want_start, want_end;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 7.0f, 21.0f},          // all defaults
        {9.0f, 9.0f, 7.0f, 21.0f},          // end = start
        {12.0f, 8.0f, 7.0f, 21.0f},         // end before start
        {8.0f, 18.0f, 8.0f, 18.0f},
        {0.0f, 24.0f, 0.0f, 24.0f},
        {-1e9f, 1e9f, 0.0f, 24.0f},         // a document's absurd hours stay within the day
        {1e9f, 1e9f, 7.0f, 21.0f},
        {-1e9f, -1e9f, 7.0f, 21.0f},
        {NAN, 10.0f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        // A new week per case, so no scroll position or other kept state reaches the next one.
        Week w;
        w.options.start_hour = c.start;
        w.options.end_hour = c.end;
        w.frames(2);
        const kiv_week_grid_frame* f = w.grid_frame();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->start_hour, c.want_start) << c.start << " " << c.end;
        EXPECT_EQ(f->end_hour, c.want_end) << c.start << " " << c.end;
        // Each hour is 52 pixels high and the grid adds one more: 7 to 21 gives 14 * 52 + 1 = 729.
        EXPECT_FLOAT_EQ(w.grid().h, (c.want_end - c.want_start) * 52.0f + 1.0f);
    }
}

// The height option sizes the outer view, and the grid inside keeps its own height. By default 460
// pixels show part of a 729 pixel grid; with 40 pixels an hour the grid is 561 high inside a view
// of 300.
TEST(WeekCalendarHours, HeightRuleAndHourHeight) {
    Week w;
    w.frames(2);
    const kiv_rect fit = kiv_state_rect(w.ctx(), w.id() ^ 0x5c3u);
    EXPECT_FLOAT_EQ(fit.h, 460.0f);
    w.options.height = {KIV_SIZE_FIXED, 300.0f};
    w.options.hour_height = 40.0f;
    w.frames(2);
    EXPECT_FLOAT_EQ(kiv_state_rect(w.ctx(), w.id() ^ 0x5c3u).h, 300.0f);
    EXPECT_FLOAT_EQ(w.grid().h, 14.0f * 40.0f + 1.0f);
}

TEST(WeekCalendarLayout, OverlapsSideBySideOrCascaded) {
    struct Case {
        const char* name;
        kiv_week_event a, b;
        bool cascade;
    };
    const Case cases[] = {
        {"starts within half an hour", event(2, 9.0f, 10.0f), event(2, 9.25f, 11.0f), false},
        {"starts an hour apart", event(2, 9.0f, 12.0f), event(2, 10.0f, 11.0f), true},
    };
    for (const Case& c : cases) {
        Week w;
        w.events = {c.a, c.b};
        w.frames(3);
        const kiv_rect g = w.grid();
        const float cw = w.cw();
        // 63 is the 60 pixels left of the days plus an inset of 3. With the same inset on the
        // right, a column leaves cw - 6 for its boxes.
        const float x0 = g.x + 2.0f * cw + 63.0f;
        const kiv_rect a = w.box(0), b = w.box(1);
        EXPECT_FLOAT_EQ(a.x, x0) << c.name;
        if (c.cascade) {
            // The later box shifts right by 0.3 of the column, at most 32 pixels: a column 100
            // wide gives 30, one 120 wide would give 36 and is held at 32. Both boxes still reach
            // the same right edge.
            const float indent = fminf(0.3f * cw, 32.0f);
            EXPECT_FLOAT_EQ(a.w, cw - 6.0f - 2.0f) << c.name;
            EXPECT_FLOAT_EQ(b.x, x0 + indent) << c.name;
            EXPECT_FLOAT_EQ(b.w, cw - 6.0f - indent - 2.0f) << c.name;
        } else {
            // Two equal lanes, each box giving up 2 pixels as a gap: a column 120 wide has lanes
            // of 57 and boxes of 55.
            const float lw = (cw - 6.0f) / 2.0f;
            EXPECT_FLOAT_EQ(a.w, lw - 2.0f) << c.name;
            EXPECT_FLOAT_EQ(b.x, x0 + lw) << c.name;
            EXPECT_FLOAT_EQ(b.w, lw - 2.0f) << c.name;
        }
        // A box starts one pixel below its hour line and ends one above the next: 9 to 10 lies 105
        // pixels below the grid's top and is 50 high.
        EXPECT_FLOAT_EQ(a.y, g.y + (c.a.start - 7.0f) * 52.0f + 1.0f) << c.name;
        EXPECT_FLOAT_EQ(a.h, (c.a.end - c.a.start) * 52.0f - 2.0f) << c.name;
    }
}

TEST(WeekCalendarLayout, HiddenEventsGetNoBox) {
    Week w;
    // The first five must stay hidden: a day past either end of the week, an event ending exactly
    // at the start hour, one starting exactly at the end hour, and a start that is not a number.
    w.events = {event(7, 9.0f, 10.0f), event(-1, 9.0f, 10.0f), event(0, 5.0f, 7.0f), event(0, 21.0f, 22.0f),
                event(0, NAN, 10.0f), event(0, 20.5f, 23.0f), event(6, -1e9f, 1e9f)};
    // Needed because boxes outside the view are not built: in the default 460 pixels the event at
    // 20:30 could be missing for that reason alone.
    w.options.height = {KIV_SIZE_FIXED, 14.0f * 52.0f + 2.0f}; // the whole day in view
    w.frames(2);
    for (int32_t k = 0; k < 5; k++) EXPECT_EQ(kivtest::item_with_id(w.ctx(), w.event_id(k)), nullptr) << k;
    // One that only begins before the end hour is shown, cut at the grid's end.
    EXPECT_NE(kivtest::item_with_id(w.ctx(), w.event_id(5)), nullptr);
    EXPECT_FLOAT_EQ(w.box(5).h, 0.5f * 52.0f - 2.0f);
    // One of a billion hours either way fills the day's column.
    EXPECT_FLOAT_EQ(w.box(6).y, w.grid().y + 1.0f);
    EXPECT_FLOAT_EQ(w.box(6).h, 14.0f * 52.0f - 2.0f);
}

// The event lasts 2.5 hours, so its latest start is 21 - 2.5 = 18.5. The clamp moves both ends
// together and never shortens it. At 20 pixels the start would be 10.38, which rounds to 10.5.
TEST(WeekCalendarDrag, MovesStayInsideTheHoursAndKeepTheDuration) {
    struct Case {
        float dy;
        float want_start, want_end;
    };
    const Case cases[] = {
        {-2000.0f, 7.0f, 9.5f},  // above the start hour
        {2000.0f, 18.5f, 21.0f}, // below: it ends at the end hour
        {52.0f, 11.0f, 13.5f},   // one hour later
        {20.0f, 10.5f, 13.0f},   // 0.38 h: the nearest quarter hour
    };
    for (const Case& c : cases) {
        Week w;
        w.events = {event(1, 10.0f, 12.5f)};
        w.frames(3);
        const kiv_rect b = w.box(0);
        w.drag(b.x + b.w * 0.5f, b.y + 20.0f, 0.0f, c.dy);
        EXPECT_FLOAT_EQ(w.events[0].start, c.want_start) << c.dy;
        EXPECT_FLOAT_EQ(w.events[0].end, c.want_end) << c.dy;
        EXPECT_EQ(w.events[0].day, 1) << c.dy;
        EXPECT_EQ(w.result, -1) << c.dy;
    }
}

// Moving by whole column widths keeps the pointer at the same place within a column, so the day
// changes by exactly that number: 1 + 3 gives 4, while 20 either way stops at 6 or 0.
TEST(WeekCalendarDrag, SidewaysChangesTheDayWithinTheWeek) {
    for (float columns : {1.0f, 3.0f, 20.0f, -20.0f}) {
        Week w;
        w.events = {event(1, 10.0f, 11.0f)};
        w.frames(3);
        const kiv_rect b = w.box(0);
        w.drag(b.x + 10.0f, b.y + 10.0f, columns * w.cw(), 0.0f);
        EXPECT_EQ(w.events[0].day, std::min(6, std::max(0, 1 + (int)columns))) << columns;
        EXPECT_FLOAT_EQ(w.events[0].start, 10.0f) << columns;
    }
}

TEST(WeekCalendarDrag, ResizeByTheBottomEdgeInQuarterHours) {
    struct Case {
        float dy;
        float want_end;
    };
    const Case cases[] = {
        {-2000.0f, 10.25f}, // never shorter than a quarter hour
        {2000.0f, 21.0f},   // never past the end hour
        {26.0f, 12.5f},
        {12.0f, 12.25f},    // the pointer at 12.15 h: the nearest quarter
    };
    for (const Case& c : cases) {
        Week w;
        w.events = {event(3, 10.0f, 12.0f)};
        w.frames(3);
        const kiv_rect b = w.box(0);
        // Three pixels above the bottom edge grabs the edge instead of the box. That point is at
        // 11.92 h, as the box ends a pixel short of the 12 o'clock line; 26 pixels lower is 12.42
        // h, which rounds to 12.5.
        w.drag(b.x + b.w * 0.5f, b.y + b.h - 3.0f, 0.0f, c.dy);
        EXPECT_FLOAT_EQ(w.events[0].start, 10.0f) << c.dy;
        EXPECT_FLOAT_EQ(w.events[0].end, c.want_end) << c.dy;
    }
}

// The distance is the sum of both directions, not the straight line: (2, 2) makes 4 and is a
// click, (3, 2) makes 5 and is not, though it is only 3.6 pixels away.
TEST(WeekCalendarDrag, ClickWithinFourPixels) {
    struct Case {
        float dx, dy;
        int32_t want;
    };
    const Case cases[] = {{0, 0, 0}, {4, 0, 0}, {2, 2, 0}, {0, -4, 0}, {5, 0, -1}, {3, 2, -1}, {0, 30, -1}};
    for (const Case& c : cases) {
        Week w;
        w.events = {event(0, 9.0f, 11.0f)};
        w.frames(3);
        const kiv_rect b = w.box(0);
        w.drag(b.x + b.w * 0.5f, b.y + 20.0f, c.dx, c.dy);
        EXPECT_EQ(w.result, c.want) << c.dx << "," << c.dy;
    }
}

TEST(WeekCalendarDrag, CancelledWhenTheEventsShrinkTheUiIsDisabledOrReadOnlyChanges) {
    enum Change { kShrink, kGrow, kDisable, kReadOnly };
    struct Case {
        Change change;
        bool survives;
    };
    const Case cases[] = {{kShrink, false}, {kGrow, true}, {kDisable, false}, {kReadOnly, false}};
    for (const Case& c : cases) {
        Week w;
        w.events = {event(0, 9.0f, 10.0f), event(4, 14.0f, 15.0f)};
        w.frames(3);
        const kiv_rect b = w.box(0);
        w.ui.move(b.x + 10.0f, b.y + 10.0f);
        w.frame();
        w.ui.press();
        w.frame();
        // The dragged event 0 is still in the array; the smaller count alone ends the drag.
        if (c.change == kShrink) w.count = 1;
        // Growing may move the vector's storage in the middle of a drag; body() fetches the
        // pointer anew each frame, so the drag goes on with the new array.
        if (c.change == kGrow) w.events.push_back(event(5, 9.0f, 10.0f));
        if (c.change == kDisable) w.disabled = true;
        if (c.change == kReadOnly) w.options.read_only = 1;
        // The change gets a frame of its own before the pointer moves, so the drag has already
        // ended when the 104 pixels, two hours, arrive.
        w.frame();
        w.ui.move(b.x + 10.0f, b.y + 10.0f + 104.0f);
        w.frame();
        EXPECT_FLOAT_EQ(w.events[0].start, c.survives ? 11.0f : 9.0f) << c.change;
        w.ui.release();
        w.frame();
        EXPECT_EQ(w.result, -1) << c.change;
    }
}

// Each press moves a quarter hour, or a day sideways; Shift moves only the end. Twelve presses up
// would reach 6:00 from 9:00 but stop at 7:00 with the hour's length kept.
TEST(WeekCalendarKeys, MoveResizeAndChangeDayUnderVisibleFocus) {
    struct Case {
        int32_t key, mods, presses;
        int32_t want_day;
        float want_start, want_end;
    };
    const Case cases[] = {
        {KIV_KEY_DOWN, 0, 1, 5, 9.25f, 10.25f},
        {KIV_KEY_UP, 0, 12, 5, 7.0f, 8.0f},                         // stops at the start hour
        {KIV_KEY_DOWN, 0, 60, 5, 20.0f, 21.0f},                     // ends at the end hour
        {KIV_KEY_UP, KIV_MOD_SHIFT, 1, 5, 9.0f, 9.75f},
        {KIV_KEY_UP, KIV_MOD_SHIFT, 10, 5, 9.0f, 9.25f},            // down to a quarter hour
        {KIV_KEY_DOWN, KIV_MOD_SHIFT, 100, 5, 9.0f, 21.0f},
        {KIV_KEY_RIGHT, 0, 1, 6, 9.0f, 10.0f},
        {KIV_KEY_RIGHT, 0, 3, 6, 9.0f, 10.0f},                      // never past column 6
        {KIV_KEY_LEFT, 0, 9, 0, 9.0f, 10.0f},
    };
    for (const Case& c : cases) {
        Week w;
        w.events = {event(5, 9.0f, 10.0f)};
        w.frames(2);
        // The keys act on the focused box, and with a single event the first Tab reaches it.
        w.ui.key(KIV_KEY_TAB);
        w.frame();
        for (int32_t i = 0; i < c.presses; i++) {
            w.ui.key(c.key, c.mods);
            w.frame();
        }
        EXPECT_EQ(w.events[0].day, c.want_day) << c.key << " x" << c.presses;
        EXPECT_FLOAT_EQ(w.events[0].start, c.want_start) << c.key << " x" << c.presses;
        EXPECT_FLOAT_EQ(w.events[0].end, c.want_end) << c.key << " x" << c.presses;
    }
}

// A drag from the body and one from the bottom edge both leave the event alone, yet a press that
// moves by (1, 1) still reports index 0.
TEST(WeekCalendarReadOnly, NeitherDragsNorKeysButClicks) {
    Week w;
    w.options.read_only = 1;
    w.events = {event(2, 9.0f, 11.0f)};
    w.frames(3);
    kiv_rect b = w.box(0);
    w.drag(b.x + 10.0f, b.y + 10.0f, 0.0f, 200.0f);
    EXPECT_FLOAT_EQ(w.events[0].start, 9.0f);
    w.drag(b.x + 10.0f, b.y + b.h - 2.0f, 0.0f, 200.0f);
    EXPECT_FLOAT_EQ(w.events[0].end, 11.0f);
    w.drag(b.x + 10.0f, b.y + 10.0f, 1.0f, 1.0f);
    EXPECT_EQ(w.result, 0);
    w.ui.key(KIV_KEY_TAB);
    w.frame();
    w.ui.key(KIV_KEY_DOWN);
    w.ui.key(KIV_KEY_RIGHT);
    w.frame();
    EXPECT_EQ(w.events[0].day, 2);
    EXPECT_FLOAT_EQ(w.events[0].start, 9.0f);
}

// Columns run from the given start, whatever its weekday, and a zero date stands for the current
// week from its Monday. Today is a column index, 15 - 13 = 2 for the week of the 13th, or -1 when
// the week does not hold it.
TEST(WeekCalendarHeader, EachColumnNamesItsOwnDate) {
    struct Case {
        kiv_date start;
        std::vector<std::string> want;
        int32_t today;
    };
    const Case cases[] = {
        {kMonday, {"Mon 13", "Tue 14", "Wed 15", "Thu 16", "Fri 17", "Sat 18", "Sun 19"}, 2},
        {{2024, 5, 15}, {"Wed 15", "Thu 16", "Fri 17", "Sat 18", "Sun 19", "Mon 20", "Tue 21"}, 0},
        {{0, 0, 0}, {"Mon 13", "Tue 14", "Wed 15", "Thu 16", "Fri 17", "Sat 18", "Sun 19"}, 2}, // this week
        {{2024, 5, 27}, {"Mon 27", "Tue 28", "Wed 29", "Thu 30", "Fri 31", "Sat 1", "Sun 2"}, -1},
    };
    for (const Case& c : cases) {
        Week w;
        w.start = c.start;
        w.frames(2);
        EXPECT_EQ(w.header(), c.want) << c.start.day;
        ASSERT_NE(w.grid_frame(), nullptr);
        EXPECT_EQ(w.grid_frame()->today, c.today) << c.start.day;
    }
}

TEST(WeekCalendarClock, NowLineAndItsWakeUpAtTheNextMinute) {
    Week w;
    w.frames(2);
    ASSERT_NE(w.grid_frame(), nullptr);
    // Half past ten as a fraction of hours: 10 + 30 / 60.
    EXPECT_FLOAT_EQ(w.grid_frame()->now, 10.5f);
    EXPECT_FLOAT_EQ(w.wake, 40.0f);
    // Another week shows no now line and asks for no wake-up.
    w.start = {2024, 6, 3};
    w.frames(2);
    EXPECT_EQ(w.grid_frame()->today, -1);
    EXPECT_FLOAT_EQ(w.wake, -1.0f);
}

// Null events are refused only when the count promises some; with a count of 0 the empty week is
// built, and a negative count is treated the same way.
TEST(WeekCalendarInput, MissingStartOrEventsBuildNothing) {
    struct Case {
        bool null_start;
        bool null_events;
        int32_t count;
        int32_t want_result;
        bool builds;
    };
    const Case cases[] = {
        {true, false, 1, -1, false},
        {false, true, 3, -1, false},
        {false, true, 0, -1, true},
        {false, false, -5, -1, true},
    };
    for (const Case& c : cases) {
        Week w;
        kiv_week_event one = event(0, 9.0f, 10.0f);
        // Starts at 0, a valid event index, so the -1 expected below can only come from the call.
        int32_t result = 0;
        w.ui.frames(2, [&] {
            result = kiv_week_calendar(w.ctx(), "week", c.null_start ? nullptr : &w.start, c.null_events ? nullptr : &one,
                                       c.count, nullptr);
        });
        EXPECT_EQ(result, c.want_result);
        EXPECT_EQ(kivtest::item_with_id(w.ctx(), w.id()) != nullptr, c.builds);
        EXPECT_EQ(kivtest::item_with_id(w.ctx(), w.event_id(0)), nullptr);
    }
}

TEST(WeekCalendarFocus, AFocusedBoxKeepsItsAccentBar) {
    Week w;
    w.events = {event(1, 9.0f, 11.0f)};
    w.frames(2);
    w.ui.key(KIV_KEY_TAB);
    w.frames(2);
    const kiv_item* box = kivtest::item_with_id(w.ctx(), w.event_id(0));
    ASSERT_NE(box, nullptr);
    const kiv_draw_data* dd = w.ui.frame([&] { w.body(); });
    const std::vector<kivtest::DrawnQuad> quads = kivtest::drawn_quads(dd);
    const kiv_rect b = w.box(0);
    // The bar stands 3 pixels inside the box and 4 from its top and bottom: for 9 to 11 the box is
    // 102 high and the bar 94.
    EXPECT_NE(kivtest::box_at(quads, b.x + 3.0f, b.y + 4.0f, 3.0f, b.h - 8.0f, 0.6f), nullptr);
}

// Boxes below the hour view are not built: 280 evening events add nothing to a week of
// 14 morning events until the wheel brings the evening into view, where a click on one
// reports it.
TEST(WeekCalendarLayout, EveningsBelowTheViewAreBuiltWhenScrolledTo) {
    auto mornings = [] {
        std::vector<kiv_week_event> out;
        // The integer division gives each day two events that do not overlap: 8:00 to 8:45 for the
        // first seven, 9:00 to 9:45 for the rest.
        for (int32_t i = 0; i < 14; i++) out.push_back(event(i % 7, 8.0f + (float)(i / 7), 8.75f + (float)(i / 7)));
        return out;
    };
    Week few, many;
    few.events = mornings();
    many.events = mornings();
    for (int32_t i = 0; i < 280; i++) many.events.push_back(event(i % 7, 18.0f + (float)(i % 10) * 0.25f, 19.0f));
    few.frames(3);
    many.frames(3);
    EXPECT_LE(kivtest::items(many.ctx()).size(), kivtest::items(few.ctx()).size() * 3 / 2);
    const int32_t evening = 14 + 3; // day 3, 18:45
    EXPECT_EQ(kivtest::item_with_id(many.ctx(), many.event_id(evening)), nullptr);

    // A copy taken before scrolling. The grid itself moves up under the wheel, but this point
    // stays fixed on the screen, inside the view.
    const kiv_rect grid = many.grid();
    for (int32_t turn = 0; turn < 30; turn++)
        many.ui.wheel_at({grid.x + 200.0f, grid.y + 200.0f}, 0.0f, -3.0f, 0, [&] { many.body(); });
    // Lets the scrolling come to rest, so that the box's rectangle read below is still where the
    // click lands.
    many.frames(40);
    ASSERT_NE(kivtest::item_with_id(many.ctx(), many.event_id(evening)), nullptr);
    const kiv_rect box = many.box(evening);
    many.ui.click_point(box.x + box.w * 0.5f, box.y + 6.0f, [&] { many.body(); });
    EXPECT_EQ(many.result, evening);
}

} // namespace

