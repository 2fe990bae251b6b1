// The schedule picker: which mode and values a text gives, the texts the modes write
// with the values they keep, typing in Custom against a host's change of the text,
// the summary and the run list in UTC and in local time, and short buffers.
#include "support/ui.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

#include <string.h>
#include <time.h>

#include <array>
#include <string>
#include <vector>

using kivtest::Ui;

namespace {

constexpr int64_t kTuesdayNoon = 1709640000; // 2024-03-05 12:00 UTC, a Tuesday

class SchedulePicker : public testing::Test {
protected:
    void body() { result = kiv_schedule_picker(ctx(), "Backup", buffer, size, options_ptr); }
    void frames(int n) { ui.frames(n, [&] { body(); }); }
    void set(const char* text) { snprintf(buffer, sizeof buffer, "%s", text); }
    kiv_ctx* ctx() const { return ui.ctx(); }
    uint32_t id() { return kiv_id_hash(ctx(), "Backup"); }
    const kiv_schedule_state* state() {
        return (const kiv_schedule_state*)kiv_state_find(ctx(), id() ^ 0x5c4eu, sizeof(kiv_schedule_state), 0);
    }
    // A control's id in the picker's scope.
    uint32_t inner(const char* name) {
        kiv_id_push(ctx(), "Backup");
        const uint32_t inner_id = kiv_id_hash(ctx(), name);
        kiv_id_pop(ctx());
        return inner_id;
    }
    uint32_t segment(int32_t mode) { return kiv_sub_id(inner("mode"), mode); }
    uint32_t day_toggle(int32_t day) { return kiv_id_hash_int(inner("days"), day); }
    // Clicks an item on screen; whether any frame of the click reported a change.
    bool click(uint32_t target) {
        const kiv_vec2 c = kivtest::centre_of(ctx(), target);
        ui.move(c.x, c.y);
        frames(1);
        ui.press();
        frames(1);
        bool changed = result.changed;
        ui.release();
        frames(1);
        changed |= result.changed != 0;
        frames(1);
        return changed;
    }
    // Focuses a text area by a click at its left end.
    void focus(uint32_t area) {
        const kiv_rect a = kiv_state_rect(ctx(), area);
        ui.move(a.x + 2, a.y + a.h * 0.5f);
        frames(1);
        ui.press();
        frames(1);
        ui.release();
        frames(1);
    }
    // Ctrl+A, then the modifiers let go so typed text is taken.
    void select_all() {
        ui.key(KIV_KEY_A, KIV_MOD_CTRL);
        kiv_input_key(ctx(), 0, 0, 0);
        frames(1);
    }
    std::vector<std::string> texts() {
        std::vector<std::string> out;
        for (const kiv_item* it : kivtest::items(ctx()))
            if (it->flags & KIV_ITEM_TEXT) out.push_back(kivtest::text_of(it));
        return out;
    }
    bool shows(const std::string& text) {
        for (const std::string& t : texts())
            if (t == text) return true;
        return false;
    }
    std::vector<std::string> run_lines() {
        std::vector<std::string> out;
        for (const std::string& t : texts())
            if (t.find("\xC2\xB7") != std::string::npos) out.push_back(t);
        return out;
    }

    Ui ui;
    char buffer[64] = "";
    uint64_t size = sizeof buffer;
    kiv_schedule_options options = {{}, kTuesdayNoon, 1, 3};
    const kiv_schedule_options* options_ptr = &options;
    kiv_schedule_result result = {};
};

TEST_F(SchedulePicker, ModesDerivedFromTheText) {
    struct Case {
        const char* text;
        int32_t mode, every, minute, hour, day;
        std::array<uint8_t, 7> days; // Monday .. Sunday
    };
    constexpr std::array<uint8_t, 7> kWorkdays = {1, 1, 1, 1, 1, 0, 0};
    const Case cases[] = {
        {"*/15 * * * *", 0, 15, 0, 9, 1, kWorkdays},
        {"* * * * *", 0, 1, 0, 9, 1, kWorkdays},
        {"0,20,40 * * * *", 0, 20, 0, 9, 1, kWorkdays},
        {"*/7 * * * *", 0, 7, 0, 9, 1, kWorkdays}, // 0, 7 .. 56
        {"7,37 * * * *", 5, 15, 0, 9, 1, kWorkdays}, // not multiples of 7 from 0
        {"0,25 * * * *", 5, 15, 0, 9, 1, kWorkdays}, // 50 is missing
        {"30 * * * *", 1, 15, 30, 9, 1, kWorkdays},
        {"0 9 * * *", 2, 15, 0, 9, 1, kWorkdays},
        {"7 18 * * *", 2, 15, 7, 18, 1, kWorkdays}, // a minute off the time picker's step
        {"0 9 * * 1,3,5", 3, 15, 0, 9, 1, {1, 0, 1, 0, 1, 0, 0}},
        {"0 9 * * 0-6", 3, 15, 0, 9, 1, {1, 1, 1, 1, 1, 1, 1}},
        {"45 6 * * 7", 3, 15, 45, 6, 1, {0, 0, 0, 0, 0, 0, 1}},
        {"0 9 15 * *", 4, 15, 0, 9, 15, kWorkdays},
        {"0 9 15 * 1", 5, 15, 0, 9, 1, kWorkdays},
        {"0 9 * 6 *", 5, 15, 0, 9, 1, kWorkdays},
        {"0 9 1,15 * *", 5, 15, 0, 9, 1, kWorkdays},
        {"0 9,17 * * *", 5, 15, 0, 9, 1, kWorkdays},
        {"*/15 9 * * *", 5, 15, 0, 9, 1, kWorkdays},
        {"30 * 1 * *", 5, 15, 0, 9, 1, kWorkdays},
        {"nonsense", 5, 15, 0, 9, 1, kWorkdays},
        {"", 5, 15, 0, 9, 1, kWorkdays},
    };
    for (const Case& c : cases) {
        set(c.text);
        frames(1);
        const kiv_schedule_state* st = state();
        ASSERT_NE(st, nullptr);
        EXPECT_EQ(st->mode, c.mode) << c.text;
        EXPECT_EQ(st->every, c.every) << c.text;
        EXPECT_EQ(st->minute, c.minute) << c.text;
        EXPECT_EQ(st->hour, c.hour) << c.text;
        EXPECT_EQ(st->day, c.day) << c.text;
        EXPECT_EQ(std::vector<uint8_t>(st->days, st->days + 7), std::vector<uint8_t>(c.days.begin(), c.days.end()))
            << c.text;
        EXPECT_STREQ(buffer, c.text) << "deriving never writes";
        EXPECT_FALSE(result.changed) << c.text;
    }
}

// Switching modes writes the new mode's text from the values the state keeps; Custom
// writes nothing.
TEST_F(SchedulePicker, ModeSwitchesWriteTheirTexts) {
    set("0 9 * * 1,3,5");
    frames(3);
    ASSERT_EQ(state()->mode, 3);
    struct Step {
        int32_t mode;
        const char* text;
    };
    const Step steps[] = {
        {4, "0 9 1 * *"},        // the day keeps its default 1
        {0, "*/15 * * * *"},     // every keeps its default 15
        {3, "0 9 * * 1,3,5"},    // the days the text gave
        {5, "0 9 * * 1,3,5"},    // Custom leaves the text
        {2, "0 9 * * *"},
        {1, "0 * * * *"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(click(segment(s.mode)), s.mode != 5) << s.mode;
        EXPECT_EQ(state()->mode, s.mode);
        EXPECT_STREQ(buffer, s.text) << s.mode;
    }
}

TEST_F(SchedulePicker, MinutesStepOfOneWritesEveryMinute) {
    set("*/15 * * * *");
    frames(3);
    focus(inner("every") ^ 0xED17u);
    select_all();
    kiv_input_text(ctx(), "1");
    frames(1);
    EXPECT_TRUE(result.changed);
    EXPECT_STREQ(buffer, "* * * * *");
    EXPECT_EQ(state()->mode, 0);
    EXPECT_EQ(state()->every, 1);
    kiv_input_text(ctx(), "2");
    frames(1);
    EXPECT_STREQ(buffer, "*/12 * * * *");
}

// The Daily row's time picker: a clicked minute row writes the text; a minute off the
// picker's 5-minute step stays until a row is clicked.
TEST_F(SchedulePicker, DailyTimeFromThePickersRows) {
    set("7 18 * * *");
    frames(3);
    ASSERT_EQ(state()->mode, 2);
    const uint32_t field = inner("time");
    click(field);
    EXPECT_STREQ(buffer, "7 18 * * *") << "opening writes nothing";
    kiv_id_push(ctx(), "Backup");
    kiv_id_push_int(ctx(), (int32_t)(field ^ 0x7177u));
    const uint32_t minute_column = kiv_id_hash(ctx(), "#m");
    kiv_id_pop(ctx());
    kiv_id_pop(ctx());
    frames(5);
    EXPECT_TRUE(click(kiv_id_hash_int(minute_column, 10)));
    EXPECT_STREQ(buffer, "10 18 * * *");
    EXPECT_EQ(state()->mode, 2);
}

TEST_F(SchedulePicker, WeeklyKeepsItsLastDay) {
    set("0 9 * * 3");
    frames(3);
    ASSERT_EQ(state()->mode, 3);
    EXPECT_FALSE(click(day_toggle(2))); // Wednesday, the only day
    EXPECT_EQ(state()->days[2], 1);
    EXPECT_STREQ(buffer, "0 9 * * 3");
    EXPECT_TRUE(click(day_toggle(6))); // Sunday comes last, as 0
    EXPECT_STREQ(buffer, "0 9 * * 3,0");
    EXPECT_TRUE(click(day_toggle(2)));
    EXPECT_STREQ(buffer, "0 9 * * 0");
}

// The user's typing in Custom never re-derives the mode; the host's change does.
TEST_F(SchedulePicker, TypingInCustomAgainstAHostChange) {
    set("0 9 15 * 1");
    frames(3);
    ASSERT_EQ(state()->mode, 5);
    focus(inner("cron") ^ 0xED17u);
    select_all();
    bool changed = false;
    for (const char* ch : {"0", " ", "9", " ", "*", " ", "*", " ", "*"}) {
        kiv_input_text(ctx(), ch);
        frames(1);
        changed |= result.changed != 0;
        EXPECT_EQ(state()->mode, 5) << buffer;
    }
    EXPECT_TRUE(changed);
    EXPECT_STREQ(buffer, "0 9 * * *"); // a Daily text, still in Custom
    frames(2);
    EXPECT_EQ(state()->mode, 5);
    EXPECT_FALSE(result.changed);

    set("30 * * * *"); // the host's own change
    frames(1);
    EXPECT_EQ(state()->mode, 1);
    EXPECT_EQ(state()->minute, 30);
    EXPECT_FALSE(result.changed);
}

TEST_F(SchedulePicker, CustomShowsTheErrorWhileTheTextFails) {
    set("0 9 * *");
    frames(2);
    EXPECT_EQ(state()->mode, 5);
    EXPECT_TRUE(shows("Five fields: minute hour day month weekday"));
    EXPECT_TRUE(shows("Not a valid schedule"));
    EXPECT_FALSE(result.valid);
    EXPECT_EQ(result.next_run, 0);
    EXPECT_TRUE(run_lines().empty());
    set("0 9 * * *");
    click(segment(5));
    EXPECT_FALSE(shows("Five fields: minute hour day month weekday"));
    EXPECT_TRUE(shows("Every day at 09:00"));
}

TEST_F(SchedulePicker, SummaryAndRuns) {
    struct Case {
        const char* text;
        int32_t next_count;
        const char* sentence;
        int64_t next;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"0 9 * * 1-5", 3, "Every weekday at 09:00", 1709715600,
         {"Wed, Mar 6 \xC2\xB7 09:00", "Thu, Mar 7 \xC2\xB7 09:00", "Fri, Mar 8 \xC2\xB7 09:00"}},
        {"0 12 * * *", 1, "Every day at 12:00", 1709726400, {"Wed, Mar 6 \xC2\xB7 12:00"}}, // not the reference minute
        {"30 * * * *", 0, "Every hour at :30", 1709641800, {}},
        {"0 0 30 2 *", 3, "Custom schedule (never runs)", 0, {}},
        {"0 0 29 2 *", 2, "Custom schedule", 1835395200, {"Tue, Feb 29 \xC2\xB7 00:00", "Sun, Feb 29 \xC2\xB7 00:00"}},
        {"bad", 3, "Not a valid schedule", 0, {}},
    };
    for (const Case& c : cases) {
        set(c.text);
        options.next_count = c.next_count;
        frames(2);
        EXPECT_TRUE(shows(c.sentence)) << c.text;
        EXPECT_EQ(result.valid, strcmp(c.text, "bad") != 0) << c.text;
        EXPECT_EQ(result.next_run, c.next) << c.text;
        EXPECT_EQ(run_lines(), c.lines) << c.text;
    }
    // The list stops at the first search that fails: nothing runs after year 9999.
    set("59 23 31 12 *");
    options.now = 253402214400; // 9999-12-31 00:00
    options.next_count = 3;
    frames(1);
    EXPECT_EQ(result.next_run, 253402300740);
    EXPECT_EQ(run_lines(), std::vector<std::string>({"Fri, Dec 31 \xC2\xB7 23:59"}));
}

TEST_F(SchedulePicker, AtMostTenRunsAndThreeByDefault) {
    set("*/5 * * * *");
    options.next_count = 25;
    frames(2);
    const std::vector<std::string> lines = run_lines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), "Tue, Mar 5 \xC2\xB7 12:05");
    EXPECT_EQ(lines.back(), "Tue, Mar 5 \xC2\xB7 12:50");
    options_ptr = nullptr; // null options: three runs from the clock, in local time
    frames(2);
    EXPECT_EQ(run_lines().size(), 3u);
}

// Local time: the offset at the reference time, applied to the search and the lines.
TEST_F(SchedulePicker, LocalTimeUsesTheOffsetAtTheReference) {
    struct East90 {
        static bool breakdown(int64_t t, kiv_clock_time* out) {
            const time_t v = (time_t)t;
            struct tm tm;
            if (!gmtime_r(&v, &tm)) return false;
            *out = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_yday, tm.tm_hour, tm.tm_min};
            return true;
        }
        static int64_t now() { return kTuesdayNoon; }
        static bool local(int64_t t, kiv_clock_time* out) { return breakdown(t + 90 * 60, out); }
    };
    const kiv_clock clock = {East90::now, East90::local, East90::breakdown};
    kiv_clock_set(&clock);
    set("0 9 * * *");
    options.utc = 0;
    options.next_count = 2;
    frames(2);
    EXPECT_EQ(result.next_run, 1709715600 - 90 * 60); // 09:00 at UTC+1:30 on Wednesday
    EXPECT_EQ(run_lines(), std::vector<std::string>({"Wed, Mar 6 \xC2\xB7 09:00", "Thu, Mar 7 \xC2\xB7 09:00"}));
    options.utc = 1;
    frames(1);
    EXPECT_EQ(result.next_run, 1709715600);
    kiv_clock_set(nullptr);
}

TEST_F(SchedulePicker, ShortAndUnterminatedBuffers) {
    set("0 9 * * *");
    size = 11;
    frames(1);
    EXPECT_EQ(result.changed, 0);
    EXPECT_EQ(result.valid, 0);
    EXPECT_EQ(result.next_run, 0);
    EXPECT_EQ(kivtest::item_with_id(ctx(), id()), nullptr);
    EXPECT_EQ(state(), nullptr);
    kiv_schedule_result r = {1, 1, 1};
    ui.frame([&] { r = kiv_schedule_picker(ctx(), "Backup", nullptr, 64, nullptr); });
    EXPECT_EQ(r.changed + r.valid, 0);
    EXPECT_EQ(r.next_run, 0);

    // A short buffer keeps a long text cut, which may then be invalid.
    size = 13;
    set("0 9 * * 1-6");
    frames(2);
    ASSERT_EQ(state()->mode, 3);
    click(day_toggle(6));
    EXPECT_STREQ(buffer, "0 9 * * 1,2,");
    EXPECT_FALSE(result.valid);
    EXPECT_TRUE(shows("Not a valid schedule"));
    EXPECT_EQ(state()->mode, 3) << "the picker's own write does not re-derive";

    // A text that fills the buffer without its terminator is cut at the last byte.
    memset(buffer, '1', sizeof buffer);
    size = 16;
    frames(1);
    EXPECT_EQ(buffer[15], '\0');
    EXPECT_EQ(std::string(buffer), std::string(15, '1'));
    EXPECT_EQ(buffer[16], '1');
}

} // namespace
