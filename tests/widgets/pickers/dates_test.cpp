// Civil dates and date names: day numbers against Python's datetime and a plain
// day-by-day walk, name folding and host overrides, the clock texts, and today's
// date through the clock seam.
#include "frame_fixture.h"
#include "widgets/dates/dates.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string>

namespace {

// One date beside its day number, where 1970-01-01 is 0 and earlier days are negative: 1969-12-31
// is -1. Rows are checked in both directions, so a row must hold a real calendar date. One with
// month 13 would convert to a number but never come back as written.
struct DayCase {
    int32_t year, month, day;
    int32_t days;
};

// Made by make_date_cases.py (Python's datetime).
constexpr DayCase kPythonDays[] = {
    {1, 1, 1, -719162}, {1, 2, 28, -719104}, {1, 3, 1, -719103}, {1, 12, 31, -718798},
    {4, 1, 1, -718067}, {4, 2, 28, -718009}, {4, 2, 29, -718008}, {4, 3, 1, -718007},
    {4, 12, 31, -717702}, {99, 1, 1, -683368}, {99, 2, 28, -683310}, {99, 3, 1, -683309},
    {99, 12, 31, -683004}, {100, 1, 1, -683003}, {100, 2, 28, -682945}, {100, 3, 1, -682944},
    {100, 12, 31, -682639}, {200, 1, 1, -646479}, {200, 2, 28, -646421}, {200, 3, 1, -646420},
    {200, 12, 31, -646115}, {207, 10, 11, -643640}, {300, 1, 1, -609955}, {300, 2, 28, -609897},
    {300, 3, 1, -609896}, {300, 12, 31, -609591}, {373, 9, 18, -583032}, {400, 1, 1, -573431},
    {400, 2, 28, -573373}, {400, 2, 29, -573372}, {400, 3, 1, -573371}, {400, 12, 31, -573066},
    {538, 4, 5, -522933}, {595, 11, 2, -501903}, {720, 9, 19, -456292}, {981, 10, 2, -360950},
    {1206, 5, 23, -278903}, {1567, 11, 3, -146887}, {1582, 1, 1, -141714}, {1582, 2, 28, -141656},
    {1582, 3, 1, -141655}, {1582, 12, 31, -141350}, {1600, 1, 1, -135140}, {1600, 2, 28, -135082},
    {1600, 2, 29, -135081}, {1600, 3, 1, -135080}, {1600, 12, 31, -134775}, {1700, 1, 1, -98615},
    {1700, 2, 28, -98557}, {1700, 3, 1, -98556}, {1700, 12, 31, -98251}, {1800, 1, 1, -62091},
    {1800, 2, 28, -62033}, {1800, 3, 1, -62032}, {1800, 12, 31, -61727}, {1899, 1, 1, -25932},
    {1899, 2, 28, -25874}, {1899, 3, 1, -25873}, {1899, 12, 31, -25568}, {1900, 1, 1, -25567},
    {1900, 2, 28, -25509}, {1900, 3, 1, -25508}, {1900, 12, 31, -25203}, {1969, 1, 1, -365},
    {1969, 2, 28, -307}, {1969, 3, 1, -306}, {1969, 12, 31, -1}, {1970, 1, 1, 0},
    {1970, 2, 28, 58}, {1970, 3, 1, 59}, {1970, 12, 31, 364}, {1999, 1, 1, 10592},
    {1999, 2, 28, 10650}, {1999, 3, 1, 10651}, {1999, 12, 31, 10956}, {2000, 1, 1, 10957},
    {2000, 2, 28, 11015}, {2000, 2, 29, 11016}, {2000, 3, 1, 11017}, {2000, 12, 31, 11322},
    {2001, 1, 1, 11323}, {2001, 2, 28, 11381}, {2001, 3, 1, 11382}, {2001, 12, 31, 11687},
    {2024, 1, 1, 19723}, {2024, 2, 28, 19781}, {2024, 2, 29, 19782}, {2024, 3, 1, 19783},
    {2024, 12, 31, 20088}, {2038, 1, 1, 24837}, {2038, 2, 28, 24895}, {2038, 3, 1, 24896},
    {2038, 12, 31, 25201}, {2100, 1, 1, 47482}, {2100, 2, 28, 47540}, {2100, 3, 1, 47541},
    {2100, 12, 31, 47846}, {2168, 3, 15, 72392}, {2394, 3, 14, 154935}, {2400, 1, 1, 157054},
    {2400, 2, 28, 157112}, {2400, 2, 29, 157113}, {2400, 3, 1, 157114}, {2400, 12, 31, 157419},
    {2458, 9, 6, 178487}, {2544, 8, 15, 209876}, {2663, 9, 24, 253379}, {3057, 12, 3, 397355},
    {3253, 7, 25, 468812}, {3414, 3, 24, 527492}, {3871, 11, 6, 694635}, {4274, 11, 26, 841848},
    {4379, 7, 20, 880069}, {4827, 8, 13, 1043722}, {4842, 10, 30, 1049279}, {4931, 12, 21, 1081837},
    {5093, 9, 20, 1140915}, {5108, 9, 23, 1146396}, {5232, 5, 19, 1191560}, {5296, 3, 19, 1214875},
    {5558, 1, 11, 1310500}, {5794, 2, 14, 1396732}, {5833, 11, 20, 1411255}, {5867, 9, 22, 1423614},
    {5950, 7, 3, 1453848}, {5974, 5, 15, 1462565}, {6350, 7, 4, 1599946}, {6729, 2, 17, 1738236},
    {6870, 2, 24, 1789743}, {6918, 6, 8, 1807378}, {7499, 5, 19, 2019564}, {7536, 7, 14, 2033134},
    {8023, 7, 6, 2210999}, {8231, 6, 2, 2286935}, {8253, 2, 26, 2294875}, {8441, 6, 16, 2363651},
    {8792, 9, 30, 2491957}, {9031, 6, 10, 2579137}, {9039, 4, 24, 2582012}, {9187, 10, 24, 2636251},
    {9399, 11, 9, 2713699}, {9953, 8, 9, 2915951}, {9999, 1, 1, 2932532}, {9999, 2, 28, 2932590},
    {9999, 3, 1, 2932591}, {9999, 12, 31, 2932896},
};

// Worked by hand: dates outside datetime's years 1..9999, from 0000-03-01 = -719468
// (1970-01-01 lies 1969 years, 477 leap days and 306 more days later), and two leap
// days.
constexpr DayCase kHandDays[] = {
    {0, 3, 1, -719468}, {0, 2, 29, -719469}, {0, 1, 1, -719528}, {-1, 12, 31, -719529},
    {-400, 3, 1, -719468 - 146097}, {10000, 1, 1, 2932897}, {2000, 2, 29, 11016}, {2024, 2, 29, 19782},
};

// Checks both directions on one row. The checks are EXPECTs, so a wrong row is reported and the
// rest of the table still runs. A failure towards days prints the date, and one towards the date
// prints the day number, which is the input in each case.
void expect_day_number(const DayCase& c) {
    kiv_date date{c.year, c.month, c.day};
    EXPECT_EQ(kiv_date_to_days(&date), c.days) << c.year << "-" << c.month << "-" << c.day;
    kiv_date back = kiv_date_from_days(c.days);
    EXPECT_EQ(back.year, c.year) << c.days;
    EXPECT_EQ(back.month, c.month) << c.days;
    EXPECT_EQ(back.day, c.day) << c.days;
}

TEST(CivilDates, DayNumbersMatchTheOracle) {
    for (const DayCase& c : kPythonDays) expect_day_number(c);
    for (const DayCase& c : kHandDays) expect_day_number(c);
}

// The test's own leap rule, kept apart from the code under test so that the day-by-day walk
// doesn't inherit its mistakes. 2024 and 2000 are leap years, 1900 is not.
bool leap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// Takes months from 1 to 12, since m - 1 indexes the table directly.
int32_t month_length(int32_t y, int32_t m) {
    constexpr int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : kLengths[m - 1];
}

// Every day of years 1 to 9999, counted one by one from 0001-01-01.
TEST(CivilDates, EveryDayOfYearsOneTo9999) {
    // The walk takes its start from the first row of the table, so that row has to stay
    // 0001-01-01.
    int32_t expected = kPythonDays[0].days; // 0001-01-01
    int32_t mismatches = 0;
    // The counter moves on once per day in the innermost loop and is never set again at a month or
    // year start. One wrong month length would therefore shift every later day.
    for (int32_t y = 1; y <= 9999; y++)
        for (int32_t m = 1; m <= 12; m++)
            for (int32_t d = 1; d <= month_length(y, m); d++, expected++) {
                kiv_date date{y, m, d};
                kiv_date back = kiv_date_from_days(expected);
                // The walk covers 3652059 days, so both directions are folded into one plain
                // comparison instead of four EXPECTs a day.
                if (kiv_date_to_days(&date) != expected || back.year != y || back.month != m || back.day != d) {
                    // Reports the first four mismatches only. The count goes on, so the check
                    // after the loop still gives the full total.
                    if (++mismatches < 5) ADD_FAILURE() << y << "-" << m << "-" << d;
                }
            }
    EXPECT_EQ(mismatches, 0);
    // The counter stands one past the last day here. This checks the walk itself: had it skipped
    // or added a day, it would not end on the known number for 9999-12-31.
    EXPECT_EQ(expected - 1, 2932896); // 9999-12-31
}

// The calendar repeats every 400 years (146097 days), over the whole 32-bit range of
// day numbers, and a date survives the round trip at both ends of it.
TEST(CivilDates, WholeCyclesBeyondTheOracle) {
    for (int64_t cycle = -14000; cycle <= 14000; cycle += 7) {
        // 0000-03-01, 2000-02-29 and 9999-12-31, moved by whole cycles.
        for (const DayCase& c : {kHandDays[0], kHandDays[6], kPythonDays[std::size(kPythonDays) - 1]}) {
            // Worked out in 64 bits and range-checked before the cast back to 32. For cycle 7,
            // 0000-03-01 becomes -719468 + 7 × 146097 = 303211, which is 2800-03-01.
            int64_t days = c.days + cycle * 146097;
            if (days < INT32_MIN || days > INT32_MAX) continue;
            // Only the year moves. A span of whole 400-year cycles keeps month and day, 29
            // February included.
            kiv_date date{(int32_t)(c.year + cycle * 400), c.month, c.day};
            EXPECT_EQ(kiv_date_to_days(&date), days) << date.year;
            kiv_date back = kiv_date_from_days((int32_t)days);
            EXPECT_EQ(back.year, date.year);
            EXPECT_EQ(back.month, c.month);
            EXPECT_EQ(back.day, c.day);
        }
    }
    // The ends of the 32-bit range and the places where arithmetic could slip. -719469 is
    // 0000-02-29, the day before the 1 March that starts a cycle. Adding 719468 to INT32_MAX -
    // 719468 just fits in 32 bits, while the next value would overflow.
    for (int32_t days : {INT32_MIN, INT32_MIN + 1, -719468 - 1, INT32_MAX - 719468, INT32_MAX - 719467, INT32_MAX}) {
        kiv_date date = kiv_date_from_days(days);
        EXPECT_EQ(kiv_date_to_days(&date), days);
        // The round trip alone is not enough, because out-of-range fields carry: a result such as
        // month 13 could still convert back to the right number.
        EXPECT_GE(date.month, 1);
        EXPECT_LE(date.month, 12);
        EXPECT_GE(date.day, 1);
        EXPECT_LE(date.day, 31);
    }
}

// Fields outside their range are carried into the neighbouring ones: month 13 of 2023 gives 19723,
// the number of 2024-01-01. When the result leaves the 32-bit range, it stops at the nearest end
// instead of wrapping, whichever of the three fields was extreme.
TEST(CivilDates, OutOfRangeFieldsCarryAndExtremesSaturate) {
    struct Case {
        kiv_date date;
        int32_t days;
    };
    const Case cases[] = {
        {{2023, 13, 1}, 19723},         // month 13: January 2024
        {{2024, 0, 1}, 19692},          // month 0: December 2023
        {{2024, 3, 0}, 19782},          // day 0: the last day of February
        {{2024, 1, 32}, 19754},         // day 32: 1 February
        {{INT32_MAX, 12, 31}, INT32_MAX},
        {{INT32_MIN, 1, 1}, INT32_MIN},
        {{2024, 1, INT32_MAX}, INT32_MAX},
        {{2024, INT32_MIN, 1}, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kiv_date_to_days(&c.date), c.days) << c.date.year << " " << c.date.month << " " << c.date.day;
    // Null gives the same number as 1970-01-01, so a caller cannot tell the two apart by the
    // result.
    EXPECT_EQ(kiv_date_to_days(nullptr), 0);
}

// ---- Date names --------------------------------------------------------------------

using DateNames = InFrame;

// Name indexes count from 0, with Monday as weekday 0, while kiv_date months count from 1. Any
// index folds into range, negative ones too: -13 + 24 = 11 is December. C++'s % alone would leave
// -1 there. INT32_MAX is 7 × 306783378 + 1, hence Tuesday.
TEST_F(DateNames, IndexesFoldIntoRange) {
    struct Case {
        const char* (*name)(kiv_ctx*, int32_t);
        int32_t index;
        const char* expected;
    };
    const Case cases[] = {
        {kiv_date_month_name, 0, "January"},          {kiv_date_month_name, -1, "December"},
        {kiv_date_month_name, 12, "January"},         {kiv_date_month_name, -13, "December"},
        {kiv_date_month_short_name, 4, "May"},        {kiv_date_month_short_name, 8, "Sep"},
        {kiv_date_month_short_name, INT32_MIN, "May"}, // -2147483648 = 12 × -178956971 + 4
        {kiv_date_weekday_name, 0, "Monday"},         {kiv_date_weekday_name, -1, "Sunday"},
        {kiv_date_weekday_name, 7, "Monday"},         {kiv_date_weekday_name, INT32_MAX, "Tuesday"},
        {kiv_date_weekday_short_name, 3, "Thu"},      {kiv_date_weekday_short_name, -8, "Sun"},
        {kiv_date_weekday_min_name, 5, "Sa"},         {kiv_date_weekday_min_name, 13, "Su"},
    };
    for (const Case& c : cases) EXPECT_STREQ(c.name(ctx, c.index), c.expected) << c.index;
    EXPECT_STREQ(kiv_date_today_name(ctx), "Today");
    // The names need no context: with null the built-in English words are returned.
    EXPECT_STREQ(kiv_date_month_name(nullptr, 1), "February");
}

// The slots used here follow one layout: long months from 0, short months from 12, long weekdays
// from 24, short ones from 31, two-letter ones from 38, and today's word at 45. Short May is thus
// 12 + 4 = 16 and short Sunday 31 + 6 = 37. A null slot falls back to English on its own, without
// touching its neighbours.
TEST_F(DateNames, HostSlotsReplaceWordsOneByOne) {
    EXPECT_EQ(kiv_date_names_get(ctx), nullptr);
    // Short May (long May, slot 4, stays null), Monday, short and two-letter Sunday.
    set_names({{16, "mai"}, {24, "lundi"}, {37, "dim"}, {44, "di"}, {45, "Aujourd'hui"}});
    // The getter returns the host's own table by address, so the table has to outlive its use by
    // the context.
    EXPECT_EQ(kiv_date_names_get(ctx), &names);
    EXPECT_STREQ(kiv_date_month_name(ctx, 4), "May");
    EXPECT_STREQ(kiv_date_month_short_name(ctx, 4), "mai");
    EXPECT_STREQ(kiv_date_weekday_name(ctx, 7), "lundi");
    EXPECT_STREQ(kiv_date_weekday_name(ctx, 1), "Tuesday");
    EXPECT_STREQ(kiv_date_weekday_short_name(ctx, -1), "dim");
    EXPECT_STREQ(kiv_date_weekday_min_name(ctx, 6), "di");
    EXPECT_STREQ(kiv_date_today_name(ctx), "Aujourd'hui");
    // Borrowed, not copied: a change to the host's table shows at once.
    names.names[4] = "mai";
    EXPECT_STREQ(kiv_date_month_name(ctx, 4), "mai");
    // Null takes the host table away, and every word is built in again.
    kiv_date_names_set(ctx, nullptr);
    EXPECT_EQ(kiv_date_names_get(ctx), nullptr);
    EXPECT_STREQ(kiv_date_month_short_name(ctx, 4), "May");
    EXPECT_STREQ(kiv_date_today_name(ctx), "Today");
}

TEST_F(DateNames, ResolveTakesTheCalendarsArraysOrTheDateNames) {
    set_names({{0, "janvier"}, {1, "février"}, {31, "lun"}});
    // The null in the second place shows that a calendar's own array is taken whole. Unlike a null
    // host slot, it isn't filled in from the date names.
    const char* own_months[12] = {"M1", nullptr, "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10", "M11", "M12"};
    const char* own_weekdays[7] = {"W1", "W2", "W3", "W4", "W5", "W6", "W7"};

    const char* months[12];
    const char* weekdays[7];
    kiv_date_names_resolve(ctx, nullptr, months, weekdays);
    EXPECT_STREQ(months[0], "janvier");
    EXPECT_STREQ(months[2], "March");
    EXPECT_STREQ(weekdays[0], "lun");
    EXPECT_STREQ(weekdays[6], "Sun");

    // Months and weekdays are chosen separately. With only month_names set, the weekdays still
    // come from the date names: "lun" from the host's slot 31.
    kiv_month_calendar_options options = {};
    options.month_names = own_months;
    kiv_date_names_resolve(ctx, &options, months, weekdays);
    for (int i = 0; i < 12; i++) EXPECT_EQ(months[i], own_months[i]); // copied as they are, null too
    EXPECT_STREQ(weekdays[0], "lun");

    options.month_names = nullptr;
    options.weekday_names = own_weekdays;
    kiv_date_names_resolve(ctx, &options, months, weekdays);
    EXPECT_STREQ(months[1], "février");
    EXPECT_STREQ(months[11], "December");
    // EXPECT_EQ on these pointers compares addresses, so it shows that the strings themselves are
    // passed on, not copies.
    for (int i = 0; i < 7; i++) EXPECT_EQ(weekdays[i], own_weekdays[i]);
}

// ---- Clock texts ---------------------------------------------------------------------

using ClockTexts = InFrame;

// Hours are rounded to the nearest minute before they are split, so 11.999 (719.94 minutes) reads
// 12:00, and 23.9999 reaches 24:00 and shows as 0:00. Negative hours are not wrapped to the day
// before: -3 reads 0:00, not 21:00. The 12-hour form drops the minutes on a full hour, the 24-hour
// form keeps them.
TEST_F(ClockTexts, TimeOfDay) {
    struct Case {
        float hours;
        const char* h24;
        const char* h12;
    };
    const Case cases[] = {
        {13.5f, "13:30", "1:30p"}, {12.0f, "12:00", "12p"},   {0.0f, "0:00", "12a"},     {24.0f, "0:00", "12a"},
        {-3.0f, "0:00", "12a"},    {23.9999f, "0:00", "12a"}, {9.0833333f, "9:05", "9:05a"}, {9.0f, "9:00", "9a"},
        {11.999f, "12:00", "12p"}, {0.5f, "0:30", "12:30a"},  {23.5f, "23:30", "11:30p"}, {1e30f, "0:00", "12a"},
        {INFINITY, "0:00", "12a"}, {-INFINITY, "0:00", "12a"}, {NAN, "0:00", "12a"},
        {1.125f, "1:08", "1:08a"}, // 67.5 minutes: a half rounds up
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(kiv_time_of_day_text(ctx, c.hours, 0), c.h24) << c.hours;
        EXPECT_STREQ(kiv_time_of_day_text(ctx, c.hours, 1), c.h12) << c.hours;
    }
    // Unlike the month names, the clock texts need a context and give null without one.
    EXPECT_EQ(kiv_time_of_day_text(nullptr, 1.0f, 0), nullptr);
}

// Seconds are cut off, not rounded, and minutes run on past 60 with no hours part: 3725 is 62 × 60
// + 5. Negative values and NaN read 0:00. Large ones stop at INT32_MAX seconds, 35791394 × 60 + 7.
// 2147483520 is the largest float below 2^31, so it is the last value shown exactly.
TEST_F(ClockTexts, Duration) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {59.9f, "0:59"},          {-5.0f, "0:00"},        {3725.0f, "62:05"},     {0.0f, "0:00"},
        {60.0f, "1:00"},          {NAN, "0:00"},          {-INFINITY, "0:00"},    {INFINITY, "35791394:07"},
        {1e20f, "35791394:07"},   {2147483520.0f, "35791392:00"}, {2147483648.0f, "35791394:07"},
    };
    for (const Case& c : cases) EXPECT_STREQ(kiv_duration_text(ctx, c.seconds), c.text) << c.seconds;
    EXPECT_EQ(kiv_duration_text(nullptr, 1.0f), nullptr);
}

// ---- Today through the clock seam ----------------------------------------------------

// A clock whose breakdowns the test chooses, so nothing reads the machine's clock.
struct FakeClock {
    // The clock's functions are plain pointers with no argument for user data, so their state has
    // to be static. It outlives each test, which is why SetUp sets all of it again.
    static inline int64_t now_value;
    static inline bool local_ok, utc_ok;
    static inline kiv_clock_time local_fields, utc_fields;
    static int64_t now() { return now_value; }
    // The time argument is ignored and the chosen fields are returned for any moment. On failure
    // && stops first and leaves *out untouched; otherwise the comma copies the fields and yields
    // true.
    static bool local(int64_t, kiv_clock_time* out) { return local_ok && (*out = local_fields, true); }
    static bool utc(int64_t, kiv_clock_time* out) { return utc_ok && (*out = utc_fields, true); }
};

class Today : public testing::Test {
protected:
    // Puts local time one hour ahead of UTC with the year end in between, so day, month and year
    // all differ. The fourth field is the day of the year from 0: 364 for 31 December 2023, 0 for
    // 1 January.
    void SetUp() override {
        FakeClock::now_value = 1704065400; // 2023-12-31 23:30 UTC
        FakeClock::local_ok = FakeClock::utc_ok = true;
        FakeClock::local_fields = {2024, 1, 1, 0, 0, 30};
        FakeClock::utc_fields = {2023, 12, 31, 364, 23, 30};
        kiv_clock_set(&clock_);
    }
    // Null brings the system clock back, so later tests don't run on the fake one.
    void TearDown() override { kiv_clock_set(nullptr); }
    const kiv_clock clock_ = {FakeClock::now, FakeClock::local, FakeClock::utc};
};

void expect_date(kiv_date d, int32_t year, int32_t month, int32_t day) {
    EXPECT_EQ(d.year, year);
    EXPECT_EQ(d.month, month);
    EXPECT_EQ(d.day, day);
}

TEST_F(Today, IsTheLocalDate) {
    expect_date(kiv_date_today(), 2024, 1, 1);
    // In minutes: one day ahead is 1440, plus 0:30 (30), minus 23:30 (1410), which leaves 60.
    EXPECT_EQ(kiv_date_utc_offset(0), 60); // 366 + 0 - 364 days across the year end count as +1
}

// Each step switches off one more source. Without local time the UTC date is used and the offset
// is 0; without either, the date is 1970-01-01.
TEST_F(Today, FallsBackToUtcThenToTheEpoch) {
    FakeClock::local_ok = false;
    expect_date(kiv_date_today(), 2023, 12, 31);
    EXPECT_EQ(kiv_date_utc_offset(0), 0);
    FakeClock::utc_ok = false;
    expect_date(kiv_date_today(), 1970, 1, 1);
}

TEST_F(Today, ReadsTheRuntimeBreakdownOfTheSeamsTime) {
    kiv_clock_set(nullptr);
    // Copied after the reset, while the system clock is the current one, so that its breakdown
    // functions can be paired with the fixed time below.
    const kiv_clock system = *kiv_clock_current();
    const kiv_clock fixed_now = {FakeClock::now, system.local, system.utc};
    kiv_clock_set(&fixed_now);
    // The C runtime's UTC breakdown: 2023-12-31 23:30.
    kiv_clock_time t;
    // An ASSERT, because t has no value to compare if the breakdown fails. Only the UTC fields are
    // checked, as the local ones depend on the machine's time zone.
    ASSERT_TRUE(system.utc(FakeClock::now_value, &t));
    EXPECT_EQ(t.year, 2023);
    EXPECT_EQ(t.yday, 364);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 30);
    // A year that no date can hold fails the breakdown, as does one the C runtime
    // cannot reach.
    EXPECT_TRUE(system.utc(67767976233532799, &t)); // the last second of year 2147483647
    EXPECT_EQ(t.year, INT32_MAX);
    // One second later the year would be 2147483648, which no longer fits in 32 bits.
    EXPECT_FALSE(system.utc(67767976233532800, &t));
    EXPECT_FALSE(system.utc(INT64_MAX, &t));
    // With this time both breakdowns fail, so the real functions take the same path to the epoch
    // and a zero offset as the fake ones did.
    FakeClock::now_value = INT64_MAX;
    expect_date(kiv_date_today(), 1970, 1, 1);
    EXPECT_EQ(kiv_date_utc_offset(INT64_MAX), 0);
}

} // namespace
