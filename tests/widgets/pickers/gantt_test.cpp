// The gantt chart: bar and milestone geometry, drags of the bar and of either end with
// their clamps, the click threshold, the compact task list, the keys, the colours by
// tone and status, the today marker, and drags over a vanishing day width.
#include "support/ui.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>

#include <string>
#include <vector>

using kivtest::Ui;

namespace {

// Runs a chart through headless frames, feeds it pointer and key input, and reads back what it
// laid out and what it wrote into the tasks. The Gantt fixture owns the task array and options and
// rebuilds the chart in every frame; since the chart edits the array in place, a test checks drags
// and keys by looking at its own tasks afterwards. Rectangles and draw records are found by ids
// that repeat the widget's hashing, so frames have to run before anything is read. The colour and
// arrow tests call their functions directly, with no chart built.
constexpr kiv_date kGanttStart = {2024, 5, 13}; // a Monday

struct Gantt {
    Ui ui;
    std::vector<kiv_gantt_task> tasks;
    int32_t days = 20;
    kiv_gantt_options options = {};
    float width = 0.0f; // of the column around it; 0: the page's
    // Overwritten by every frame, so a click has to be read right after the frame that reports it.
    // It is the row's index, which makes 0 a click on the first task and -1 no click.
    int32_t result = -1;

    // Fixed sizes keep the expected numbers whole: 20 days of 30 px make 600 px, and a 40 px row
    // holds a 24 px bar with 8 px above and below.
    Gantt() {
        kiv_ctx_set_display(ctx(), 1000, 600, 1.0f);
        options.day_width = 30.0f;
        options.row_height = 40.0f;
    }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() const { return kiv_id_hash(ui.ctx(), "plan"); }
    // Mirrors the widget's own id scheme: the chart's id with a salt seeds a hash of the row
    // index. The id belongs to the row, not to the task, so removing or reordering tasks changes
    // which task it finds.
    uint32_t bar_id(int32_t k) const { return kiv_id_hash_int(id() ^ 0x6a7u, k); }
    void body() {
        kiv_box_options col{};
        if (width > 0.0f) col.width = {KIV_SIZE_FIXED, width};
        kiv_column_begin(ctx(), &col);
        // An empty vector is passed as an explicit null with a count of 0, because data() of an
        // empty vector may or may not be null.
        result = kiv_gantt(ctx(), "plan", tasks.empty() ? nullptr : tasks.data(), (int32_t)tasks.size(), &kGanttStart,
                           days, &options);
        kiv_item_parent_pop(ctx());
    }
    void frame() { ui.frame([&] { body(); }); }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    kiv_rect bar(int32_t k) { return kiv_state_rect(ctx(), bar_id(k)); }
    // The body's origin is the zero point for bar positions: day 0 starts at its left edge and row
    // 0 at its top.
    kiv_rect body_rect() { return kiv_state_rect(ctx(), id() ^ 0xb0d7u); }
    // The cast is unchecked, so k must name a row whose item carries a kiv_gantt_bar. Null means
    // that the last frame built no item with that id.
    const kiv_gantt_bar* bar_record(int32_t k) {
        const kiv_item* it = kivtest::item_with_id(ctx(), bar_id(k));
        return it ? (const kiv_gantt_bar*)it->draw_data : nullptr;
    }
    // Takes a start point in window coordinates and a horizontal distance. Hover, press, travel
    // and release each get a frame of their own, so the chart sees them as separate steps;
    // afterwards result holds what the release frame returned.
    void drag(float x, float y, float dx) {
        ui.move(x, y);
        frame();
        ui.press();
        frame();
        ui.move(x + dx, y);
        frame();
        ui.release();
        frame();
    }
};

// The end day is exclusive: task(2, 5) covers days 2, 3 and 4. The after field needs its -1
// because zero-initialising would leave 0 there, which is a row index.
kiv_gantt_task task(int32_t start, int32_t end, const char* name = "Task") {
    kiv_gantt_task t = {};
    t.name = name;
    t.start = start;
    t.end = end;
    t.after = -1;
    return t;
}

// Given a span of one day, so that start and end move together under drags and keys as they do for
// a bar.
kiv_gantt_task milestone(int32_t start, const char* name = "Ship") {
    kiv_gantt_task t = task(start, start + 1, name);
    t.milestone = 1;
    return t;
}

TEST(GanttGeometry, BarsAndMilestones) {
    struct Case {
        kiv_gantt_task t;
        float x, w; // relative to the body
    };
    // A bar is inset 2 px at both ends, so task(2, 5) starts at 62 and is 90 - 4 = 86 wide. The
    // milestone on day 3 is 28 wide around the line at 90, hence 76.
    const Case cases[] = {
        {task(2, 5), 2 * 30.0f + 2.0f, 3 * 30.0f - 4.0f},
        {task(4, 4), 4 * 30.0f + 2.0f, 30.0f - 4.0f},  // end = start: one day less 4 px
        {task(6, 3), 6 * 30.0f + 2.0f, 30.0f - 4.0f},  // end before start as well
        {milestone(3), 3 * 30.0f - 14.0f, 28.0f},      // centred on its start line, rh - 12 wide
    };
    for (const Case& c : cases) {
        Gantt g;
        // The filler task pushes the case down to row 1, so the vertical check covers the row
        // offset as well: 40 for the row above plus 8 of inset.
        g.tasks = {task(0, 1), c.t};
        g.frames(3);
        const kiv_rect body = g.body_rect();
        const kiv_rect b = g.bar(1);
        EXPECT_FLOAT_EQ(b.x - body.x, c.x) << c.t.start << "-" << c.t.end;
        EXPECT_FLOAT_EQ(b.w, c.w) << c.t.start << "-" << c.t.end;
        EXPECT_FLOAT_EQ(b.y - body.y, 40.0f + 8.0f);
        EXPECT_FLOAT_EQ(b.h, 24.0f);
    }
}

TEST(GanttGeometry, MilestoneLabelAndPercentages) {
    Gantt g;
    kiv_gantt_task half = task(0, 10, "Build");
    half.progress = 0.5f;
    kiv_gantt_task done = task(0, 10, "Docs");
    done.status = 1;
    // Two days give a bar of 60 - 4 = 56 px, too little for this name and "25%" together.
    kiv_gantt_task narrow = task(0, 2, "A long task name");
    narrow.progress = 0.25f;
    g.tasks = {half, done, task(0, 10, "Later"), milestone(4, "Ship"), milestone(5, ""), narrow};
    g.frames(3);
    EXPECT_STREQ(g.bar_record(0)->percent, "50%");
    EXPECT_STREQ(g.bar_record(1)->percent, "100%"); // done without progress
    // Status 1 overrides the task's own progress, which is still 0 here; the record holds the
    // resolved value.
    EXPECT_FLOAT_EQ(g.bar_record(1)->progress, 1.0f);
    EXPECT_EQ(g.bar_record(2)->percent, nullptr);   // not started: no percentage
    // The task's own status is 0. With no progress and no today set, the chart resolves it to 3,
    // the same value a caller can set by hand.
    EXPECT_EQ(g.bar_record(2)->status, 3);
    // The date is the chart's first day plus the task's start, 13 + 4 = 17. With an empty name the
    // separator goes too and the date stands alone, as the next row shows.
    EXPECT_STREQ(g.bar_record(3)->label, "Ship \xc2\xb7 May 17");
    EXPECT_STREQ(g.bar_record(4)->label, "May 18");
    EXPECT_EQ(g.bar_record(5)->percent, nullptr); // does not fit beside the name
}

TEST(GanttDrag, MovesAndEndsStopAtTheirLimits) {
    struct Case {
        const char* name;
        float grab; // px from the bar's left edge
        float dx;
        int32_t start, end;
    };
    // The bar of task(5, 9) is 4 x 30 - 4 = 116 px wide, so 3 px and 113 px grab its ends and 40
    // px its middle. A move keeps the four days, so the last start is 20 - 4 = 16. A dragged end
    // stops one day short of the other. Travel is rounded to the nearest day: 61 px is two days,
    // and 29 px is already one.
    const Case cases[] = {
        {"move left past day 0", 40.0f, -3000.0f, 0, 4},
        {"move right past the end", 40.0f, 3000.0f, 16, 20},
        {"move two days", 40.0f, 61.0f, 7, 11},
        {"start handle to the right", 3.0f, 3000.0f, 8, 9},
        {"start handle to the left", 3.0f, -3000.0f, 0, 9},
        {"end handle to the left", 113.0f, -3000.0f, 5, 6},
        {"end handle to the right", 113.0f, 3000.0f, 5, 20},
        {"end handle one day", 113.0f, 29.0f, 5, 10},
    };
    for (const Case& c : cases) {
        Gantt g;
        g.tasks = {task(5, 9)};
        g.frames(3);
        const kiv_rect b = g.bar(0);
        g.drag(b.x + c.grab, b.y + b.h * 0.5f, c.dx);
        EXPECT_EQ(g.tasks[0].start, c.start) << c.name;
        EXPECT_EQ(g.tasks[0].end, c.end) << c.name;
        // Travel beyond the click threshold counts as a drag, even where a clamp cuts the move
        // short.
        EXPECT_EQ(g.result, -1) << c.name;
    }
}

TEST(GanttDrag, ClickWithinThreePixels) {
    for (float dx : {0.0f, 3.0f, -3.0f, 4.0f, -4.0f}) {
        Gantt g;
        // The bar under test sits in row 1, so that a reported click can be told from a first
        // row's 0.
        g.tasks = {task(0, 1), task(2, 8)};
        g.frames(3);
        const kiv_rect b = g.bar(1);
        g.drag(b.x + 50.0f, b.y + 10.0f, dx);
        // The threshold is inclusive. At 4 px the press is no longer a click, yet 4 / 30 of a day
        // rounds to zero, so the task stays where it was in all five cases.
        EXPECT_EQ(g.result, fabsf(dx) <= 3.0f ? 1 : -1) << dx;
        EXPECT_EQ(g.tasks[1].start, 2) << dx;
    }
}

TEST(GanttDrag, ReadOnlyClicksButNeverMoves) {
    Gantt g;
    g.options.read_only = 1;
    g.tasks = {task(2, 8)};
    g.frames(3);
    const kiv_rect b = g.bar(0);
    // On an editable chart 200 px would be 6.67 days, rounded to 7, and the task would start on
    // day 9.
    g.drag(b.x + 50.0f, b.y + 10.0f, 200.0f);
    EXPECT_EQ(g.tasks[0].start, 2);
    EXPECT_EQ(g.result, -1);
    // Two pixels stay within the click threshold, so the row index 0 comes back even though
    // editing is off.
    g.drag(b.x + 50.0f, b.y + 10.0f, 2.0f);
    EXPECT_EQ(g.result, 0);
}

// The day width shrinks to 1e-20 px while a bar is held: the pointer's travel is then
// an enormous number of days, which must still land on the last (or first) day.
TEST(GanttDrag, AVanishingDayWidthStillGivesValidDays) {
    struct Case {
        kiv_gantt_task t;
        float dx;
        int32_t start, end;
    };
    // At 1e-20 px a day, 10 px is 1e21 days, far beyond int32_t, so the day count has to be
    // limited before it becomes an integer. Three days in a ten-day chart then start on day 7 at
    // the latest, and the one-day milestone on day 9.
    const Case cases[] = {
        {task(2, 5), 10.0f, 7, 10},
        {task(2, 5), -10.0f, 0, 3},
        {milestone(4), 10.0f, 9, 10},
    };
    for (const Case& c : cases) {
        Gantt g;
        g.days = 10;
        g.tasks = {c.t};
        g.frames(3);
        const kiv_rect b = g.bar(0);
        // The centre is clear of both end handles, so the press starts a move rather than a
        // resize.
        const float x = b.x + b.w * 0.5f, y = b.y + b.h * 0.5f;
        g.ui.move(x, y);
        g.frame();
        g.ui.press();
        g.frame();
        // Shrunk after the press, since the bar has to be wide enough to grab first. From here on
        // the same travel is divided by the tiny width.
        g.options.day_width = 1e-20f;
        g.ui.move(x + c.dx, y);
        g.frame();
        g.ui.release();
        g.frame();
        EXPECT_EQ(g.tasks[0].start, c.start) << c.dx;
        EXPECT_EQ(g.tasks[0].end, c.end) << c.dx;
    }
}

TEST(GanttDrag, CancelledWhenTheTasksShrink) {
    Gantt g;
    g.tasks = {task(2, 4), task(6, 8)};
    g.frames(3);
    const kiv_rect b = g.bar(0);
    g.ui.move(b.x + 20.0f, b.y + 10.0f);
    g.frame();
    g.ui.press();
    g.frame();
    // The held task itself stays; a changed count is enough to drop the drag. The frame that
    // follows lets the chart notice this before the pointer moves.
    g.tasks.pop_back();
    g.frame();
    // This is 60 px from the press, two days, so a drag still alive would set the start to 4.
    g.ui.move(b.x + 80.0f, b.y + 10.0f);
    g.frame();
    EXPECT_EQ(g.tasks[0].start, 2);
    g.ui.release();
    g.frame();
    // The cancelled press does not turn into a click when the button comes up.
    EXPECT_EQ(g.result, -1);
}

TEST(GanttList, CompactBelow480Pixels) {
    struct Case {
        float width;
        float list;
        bool avatar;
    };
    // The boundary belongs to the wide layout: at 480 px the list is already 230 px and the
    // owner's avatar is there, while at 479 px it is 128 px without one.
    const Case cases[] = {{479.0f, 128.0f, false}, {480.0f, 230.0f, true}, {900.0f, 230.0f, true}};
    for (const Case& c : cases) {
        Gantt g;
        g.width = c.width;
        kiv_gantt_task t = task(1, 3, "Design");
        t.owner = "Ada Lovelace";
        g.tasks = {t};
        g.frames(3);
        const kiv_item* root = kivtest::item_with_id(g.ctx(), g.id());
        ASSERT_NE(root, nullptr);
        // Confirms that the chart took the column's whole width, which is what the layout choice
        // depends on.
        EXPECT_FLOAT_EQ(root->w, c.width);
        const kiv_item* list = kivtest::children(g.ctx(), root).at(0);
        EXPECT_FLOAT_EQ(list->w, c.list) << c.width;
        // Two other children come before the first task's row in the list.
        const kiv_item* row = kivtest::children(g.ctx(), list).at(2);
        EXPECT_EQ(kivtest::children(g.ctx(), row).size(), c.avatar ? 3u : 2u) << c.width;
    }
}

TEST(GanttKeys, MoveAndResizeUnderVisibleFocus) {
    struct Case {
        kiv_gantt_task t;
        int32_t key, mods, presses;
        int32_t start, end;
        int32_t result;
    };
    // Plain arrows move the task and keep its length, so 30 presses to the right from day 3 take
    // effect 14 times and stop at 17. Shift moves the end alone: nine presses to the left bring 6
    // down to 4 and no further. A milestone ignores the resize, and Enter and Space report the row
    // as a click does.
    const Case cases[] = {
        {task(3, 6), KIV_KEY_RIGHT, 0, 1, 4, 7, -1},
        {task(3, 6), KIV_KEY_LEFT, 0, 5, 0, 3, -1},       // stops at day 0
        {task(3, 6), KIV_KEY_RIGHT, 0, 30, 17, 20, -1},   // and at the last day
        {task(3, 6), KIV_KEY_RIGHT, KIV_MOD_SHIFT, 2, 3, 8, -1},
        {task(3, 6), KIV_KEY_LEFT, KIV_MOD_SHIFT, 9, 3, 4, -1}, // a day at least
        {milestone(3), KIV_KEY_RIGHT, KIV_MOD_SHIFT, 2, 3, 4, -1},
        {task(3, 6), KIV_KEY_ENTER, 0, 1, 3, 6, 0},
        {task(3, 6), KIV_KEY_SPACE, 0, 1, 3, 6, 0},
    };
    for (const Case& c : cases) {
        Gantt g;
        g.tasks = {c.t};
        g.frames(2);
        // Tab puts the keyboard focus on the only bar; the keys below act on whichever bar has it.
        g.ui.key(KIV_KEY_TAB);
        g.frame();
        // Each press gets its own frame, so every step starts from the days the previous one wrote
        // back.
        for (int32_t i = 0; i < c.presses; i++) {
            g.ui.key(c.key, c.mods);
            g.frame();
        }
        EXPECT_EQ(g.tasks[0].start, c.start) << c.key << " x" << c.presses;
        EXPECT_EQ(g.tasks[0].end, c.end) << c.key << " x" << c.presses;
        EXPECT_EQ(g.result, c.result) << c.key;
    }
}

TEST(GanttColors, ByToneElseByStatusAndProgress) {
    Ui ui;
    kiv_ctx* ctx = ui.ctx();
    // The live palette itself: the tone slots lie beyond what kiv_palette_get answers.
    auto slot = [&](int32_t n) { return kiv_theme_palette(ctx)[n]; };
    struct Case {
        int32_t tone, status;
        float progress;
        uint8_t milestone;
        int32_t start, today;
        int32_t want_slot;
    };
    // The cases follow the order of precedence. A non-zero tone wins over milestone, status and
    // progress, and an unknown one such as 9 or -1 falls back to the secondary text colour. With
    // tone 0 a milestone comes first, then the status, then the progress, and last whether the
    // start day has been reached, which needs a today of at least 1.
    const Case cases[] = {
        {0, 0, 0.0f, 1, 0, 0, KIV_PAL_WARNING},
        {0, 1, 0.0f, 0, 0, 0, KIV_PAL_SUCCESS},
        {0, 0, 1.0f, 0, 0, 0, KIV_PAL_SUCCESS},
        {0, 2, 0.0f, 0, 5, 0, KIV_PAL_SERIES_1},
        {0, 0, 0.3f, 0, 5, 0, KIV_PAL_SERIES_1},
        {0, 0, 0.0f, 0, 5, 5, KIV_PAL_SERIES_1},  // started today
        {0, 0, 0.0f, 0, 5, 4, KIV_PAL_TEXT_MUTED}, // starts tomorrow
        {0, 0, 0.0f, 0, 0, 0, KIV_PAL_TEXT_MUTED}, // no today: not started
        {0, 3, 0.9f, 0, 0, 9, KIV_PAL_TEXT_MUTED},
        {1, 1, 1.0f, 0, 0, 0, KIV_PAL_TONE_INFO},
        {2, 0, 0.0f, 0, 0, 0, KIV_PAL_SUCCESS},
        {3, 0, 0.0f, 0, 0, 0, KIV_PAL_WARNING},
        {4, 0, 0.0f, 0, 0, 0, KIV_PAL_DANGER},
        {5, 0, 0.0f, 0, 0, 0, KIV_PAL_TONE_VIOLET},
        {6, 0, 0.0f, 0, 0, 0, KIV_PAL_TONE_TEAL},
        {7, 0, 0.0f, 0, 0, 0, KIV_PAL_TONE_ROSE},
        {8, 0, 0.0f, 1, 0, 0, KIV_PAL_ACCENT},
        {9, 0, 0.0f, 0, 0, 0, KIV_PAL_TEXT_SECONDARY},
        {-1, 0, 0.0f, 0, 0, 0, KIV_PAL_TEXT_SECONDARY},
    };
    for (const Case& c : cases) {
        kiv_gantt_task t = task(c.start, c.start + 2);
        t.tone = c.tone;
        t.status = c.status;
        t.progress = c.progress;
        t.milestone = c.milestone;
        EXPECT_EQ(kiv_gantt_task_color(ctx, &t, c.today), slot(c.want_slot)) << c.tone << " " << c.status;
    }
}

TEST(GanttToday, MarkedOnlyForDayOneAndLater) {
    // Zero stands for no today, although day 0 is a valid column, and negative values count the
    // same.
    for (int32_t today : {0, -3, 3}) {
        Gantt g;
        g.options.today = today;
        g.tasks = {task(1, 4)};
        g.frames(2);
        int32_t markers = 0;
        // The marker is recognised by its draw function, so the test needs no id for it.
        for (const kiv_item* it : kivtest::items(g.ctx()))
            if (it->draw == kiv_gantt_today_draw) markers++;
        EXPECT_EQ(markers, today >= 1 ? 1 : 0) << today;
        // Without today a task with no progress has not started.
        EXPECT_EQ(g.bar_record(0)->status, today >= 1 ? 2 : 3) << today;
    }
}

TEST(GanttInput, MissingStartOrTasksBuildNothing) {
    Ui ui;
    kiv_gantt_task one = task(0, 2);
    // Starting from 0, a valid row index, shows that each -1 below really came from the call.
    int32_t results[3] = {0, 0, 0};
    ui.frames(2, [&] {
        results[0] = kiv_gantt(ui.ctx(), "a", &one, 1, nullptr, 10, nullptr);
        results[1] = kiv_gantt(ui.ctx(), "b", nullptr, 4, &kGanttStart, 10, nullptr);
        // Unlike the null array with a count of 4, a negative count is taken as no tasks and
        // negative days as no days. The chart is built, with a body of zero size.
        results[2] = kiv_gantt(ui.ctx(), "c", nullptr, -4, &kGanttStart, -10, nullptr);
    });
    EXPECT_EQ(results[0], -1);
    EXPECT_EQ(results[1], -1);
    EXPECT_EQ(results[2], -1);
    EXPECT_EQ(kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "a")), nullptr);
    EXPECT_EQ(kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "b")), nullptr);
    const kiv_item* empty = kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), "c") ^ 0xb0d7u);
    ASSERT_NE(empty, nullptr);
    EXPECT_FLOAT_EQ(empty->w, 0.0f);
    EXPECT_FLOAT_EQ(empty->h, 0.0f);
}

TEST(GanttFocus, AFocusedBarKeepsItsFill) {
    Gantt g;
    g.tasks = {task(2, 8)};
    g.frames(2);
    g.ui.key(KIV_KEY_TAB);
    g.frames(2);
    const kiv_gantt_bar* rec = g.bar_record(0);
    ASSERT_NE(rec, nullptr);
    // The record carries the focus as a number for the bar's own draw function, which must remain
    // the item's draw function.
    EXPECT_EQ(rec->focus, 1.0f);
    const kiv_item* it = kivtest::item_with_id(g.ctx(), g.bar_id(0));
    EXPECT_EQ(it->draw, kiv_gantt_bar_draw);
}

} // namespace

namespace {

TEST(GanttArrows, FromAMilestoneTipAnSCurveOrADrop) {
    struct Case {
        // P0 to P3 run from the predecessor to the dependent, with P3 3 px before the dependent's
        // bar: for task(4, 6) that is 122 - 3 = 119. The S-curve needs at least 14 px between P0
        // and P3. Otherwise the line leaves the bar 1 px beyond its edge, at 20 + 12 + 1 = 33,
        // usually 12 px left of P3: 89 - 12 = 77. A milestone far enough to the left starts 1 px
        // below its tip, at 20 + 9 + 1 = 30.
        const char* name;
        kiv_gantt_task pre, dep;
        bool dep_above; // the dependent's row is above the predecessor's
        float day_width;
        kiv_vec2 p0, p1, p2, p3;
    };
    // Rows 40 px, bars 24 px: the milestone half-size m is min(0.4 x 24, 9) = 9.
    const Case cases[] = {
        {"well right: S-curve", task(0, 3), task(4, 6), false, 30.0f, {90, 20}, {114.5f, 20}, {95, 60}, {119, 60}},
        {"exactly 14 px: S-curve", task(0, 2), task(3, 5), false, 15.0f, {30, 20}, {54, 20}, {30, 60}, {44, 60}},
        {"13 px: drop", task(0, 2), task(3, 5), false, 14.0f, {29, 33}, {29, 60}, {31, 60}, {41, 60}},
        {"overlapping: drop", task(0, 3), task(3, 5), false, 30.0f, {77, 33}, {77, 60}, {79, 60}, {89, 60}},
        {"row above: rise", task(0, 3), task(3, 5), true, 30.0f, {77, 47}, {77, 20}, {79, 20}, {89, 20}},
        {"milestone: from its tip", milestone(2), task(5, 7), false, 30.0f, {60, 30}, {60, 60}, {62, 60}, {149, 60}},
        {"milestone too close: drop", milestone(2), task(2, 4), false, 30.0f, {66, 33}, {66, 60}, {68, 60}, {59, 60}},
    };
    for (const Case& c : cases) {
        // Array order is row order, so swapping the two tasks is what puts the dependent above; n
        // and i follow the swap.
        kiv_gantt_task tasks[2] = {c.dep_above ? c.dep : c.pre, c.dep_above ? c.pre : c.dep};
        kiv_gantt_frame f = {};
        f.tasks = tasks;
        f.count = 2;
        f.day_width = c.day_width;
        f.row_height = 40.0f;
        f.bar_height = 24.0f;
        const int32_t n = c.dep_above ? 1 : 0, i = c.dep_above ? 0 : 1;
        kiv_vec2 p[4];
        kiv_gantt_arrow_points(&f, 0.0f, 0.0f, n, i, p);
        const kiv_vec2 want[4] = {c.p0, c.p1, c.p2, c.p3};
        for (int32_t k = 0; k < 4; k++) {
            EXPECT_FLOAT_EQ(p[k].x, want[k].x) << c.name << " P" << k;
            EXPECT_FLOAT_EQ(p[k].y, want[k].y) << c.name << " P" << k;
        }
    }
}

TEST(PlanningPlain, NoFrameWhenPlain) {
    for (int plain = 0; plain < 2; plain++) {
        Ui ui;
        const kiv_date start = {2024, 5, 13};
        kiv_week_calendar_options week{};
        week.plain = (uint8_t)plain;
        kiv_gantt_options gantt{};
        gantt.plain = (uint8_t)plain;
        // A null array is fine with a count of 0, so both roots exist and can be compared.
        ui.frames(2, [&] {
            kiv_week_calendar(ui.ctx(), "week", &start, nullptr, 0, &week);
            kiv_gantt(ui.ctx(), "plan", nullptr, 0, &start, 5, &gantt);
        });
        for (const char* label : {"week", "plan"}) {
            const kiv_item* root = kivtest::item_with_id(ui.ctx(), kiv_id_hash(ui.ctx(), label));
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->bg_color, plain ? 0u : kivtest::slot(ui.ctx(), KIV_PAL_SURFACE)) << label;
            EXPECT_EQ(root->border_width, plain ? 0.0f : 1.0f) << label;
            EXPECT_EQ(root->radii[0], plain ? 0.0f : kiv_kit_metrics(ui.ctx()).radius_panel) << label;
            // The direction is fixed to left to right whether or not the frame is drawn.
            EXPECT_EQ(root->text_direction, KIV_DIRECTION_LTR) << label;
        }
    }
}

} // namespace
