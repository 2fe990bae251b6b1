// Cron expressions: the field grammar and whole-expression parse, the English
// sentences, and the next-run search against an independent minute scan in Python.
#include "frame_fixture.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>
#include <string>

namespace {

constexpr int64_t kHorizon = 1830LL * 86400;
constexpr int64_t kCycle = 146097LL * 86400; // 400 years: dates and weekdays repeat

// ---- Numbers and values ------------------------------------------------------------

TEST(CronValues, ParseUint) {
    struct Case {
        const char* text;
        int32_t length; // -1: the whole text
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"0", -1, true, 0},       {"0009", -1, true, 9},   {"1000", -1, true, 1000}, {"10009", -1, true, 10009},
        {"10010", -1, false, 0},  {"99999", -1, false, 0}, {"", -1, false, 0},       {"12a", -1, false, 0},
        {" 1", -1, false, 0},     {"-1", -1, false, 0},    {"123", 2, true, 12},     {"5", -3, false, 0},
    };
    for (const Case& c : cases) {
        int32_t value = -7;
        int32_t length = c.length == -1 ? (int32_t)strlen(c.text) : c.length;
        EXPECT_EQ(kiv_parse_uint(c.text, length, &value), c.ok ? 1 : 0) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text; // written only on success
    }
    EXPECT_EQ(kiv_parse_uint(nullptr, 1, nullptr), 0);
}

TEST(CronValues, NumbersAndThreeLetterNames) {
    const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
    const char* long_names[] = {"ja", nullptr, "JANUARY", "february"};
    struct Case {
        const char* text;
        const char* const* names;
        int32_t count, base;
        bool ok;
        int32_t value;
    };
    const Case cases[] = {
        {"12", months, 12, 1, true, 12},      {"jan", months, 12, 1, true, 1},    {"DEC", months, 12, 1, true, 12},
        {"mAy", months, 12, 1, true, 5},      {"janu", months, 12, 1, false, 0},  {"ja", months, 12, 1, false, 0},
        {"jan", nullptr, 0, 1, false, 0},     {"5x", months, 12, 1, false, 0},    {"x5", months, 12, 1, false, 0},
        {"jan", months, 3, 1, true, 1},       {"apr", months, 3, 1, false, 0},    {"Jan", long_names, 4, 10, true, 12},
        {"feb", long_names, 4, 10, true, 13}, {"jan", months, 12, INT32_MAX, true, INT32_MAX},
        {"feb", months, 12, INT32_MAX, false, 0}, // the base plus the index leaves the range
    };
    for (const Case& c : cases) {
        int32_t value = -7;
        EXPECT_EQ(kiv_cron_parse_value(c.text, (int32_t)strlen(c.text), c.names, c.count, c.base, &value), c.ok ? 1 : 0)
            << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text;
    }
}

// ---- Fields ------------------------------------------------------------------------------

uint64_t bits(std::initializer_list<int> values) {
    uint64_t m = 0;
    for (int v : values) m |= 1ull << v;
    return m;
}

uint64_t span(int from, int to) {
    uint64_t m = 0;
    for (int v = from; v <= to; v++) m |= 1ull << v;
    return m;
}

enum FieldKind { MINUTE, HOUR, DAY, MONTH, WEEKDAY };

struct FieldCase {
    FieldKind kind;
    const char* text;
    bool ok;
    uint64_t mask;
    uint8_t any;
};

int field(FieldKind kind, const char* text, uint64_t* mask, uint8_t* any) {
    static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    static const char* const kWeekdays[] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};
    int32_t n = (int32_t)strlen(text);
    switch (kind) {
    case MINUTE: return kiv_cron_parse_numeric(text, n, 0, 59, mask, any);
    case HOUR: return kiv_cron_parse_numeric(text, n, 0, 23, mask, any);
    case DAY: return kiv_cron_parse_numeric(text, n, 1, 31, mask, any);
    case MONTH: return kiv_cron_parse_field(text, n, 1, 12, kMonths, 12, 1, mask, any);
    case WEEKDAY: return kiv_cron_parse_field(text, n, 0, 6, kWeekdays, 7, 0, mask, any);
    }
    return 0;
}

TEST(CronFields, MasksAndAnyFlags) {
    const FieldCase cases[] = {
        {MINUTE, "*", true, span(0, 59), 1},
        {MINUTE, "*/15", true, bits({0, 15, 30, 45}), 0},
        {MINUTE, "5/15", true, bits({5, 20, 35, 50}), 0},
        {MINUTE, "1-10/3,20", true, bits({1, 4, 7, 10, 20}), 0},
        {MINUTE, "59,0", true, bits({0, 59}), 0},
        {MINUTE, "*,5", true, span(0, 59), 0},
        {MINUTE, "0-59/10000", true, bits({0}), 0},
        {HOUR, "*/6", true, bits({0, 6, 12, 18}), 0},
        {HOUR, "23", true, bits({23}), 0},
        {DAY, "*", true, span(1, 31), 1},
        {DAY, "1-31", true, span(1, 31), 0},
        {DAY, "*/1", true, span(1, 31), 0},
        {DAY, "*/10", true, bits({1, 11, 21, 31}), 0},
        {MONTH, "jan-MAR", true, bits({1, 2, 3}), 0},
        {MONTH, "*/3", true, bits({1, 4, 7, 10}), 0},
        {MONTH, "nov-12", true, bits({11, 12}), 0},
        {WEEKDAY, "*", true, span(0, 6), 1},
        {WEEKDAY, "1-5", true, span(1, 5), 0},
        {WEEKDAY, "7", true, bits({0}), 0},
        {WEEKDAY, "5-7", true, bits({0, 5, 6}), 0},
        {WEEKDAY, "0-7", true, span(0, 6), 0},
        {WEEKDAY, "sat,SUN", true, bits({0, 6}), 0},
        {WEEKDAY, "mon-fri/2", true, bits({1, 3, 5}), 0},
        {WEEKDAY, "*/2", true, bits({0, 2, 4, 6}), 0},
        // Failures: out of range, reversed, zero steps, empty items, stray text.
        {MINUTE, "60", false, 0, 0},
        {MINUTE, "10010", false, 0, 0},
        {HOUR, "24", false, 0, 0},
        {DAY, "0", false, 0, 0},
        {DAY, "32", false, 0, 0},
        {MONTH, "13", false, 0, 0},
        {MONTH, "0", false, 0, 0},
        {MONTH, "january", false, 0, 0},
        {WEEKDAY, "8", false, 0, 0},
        {WEEKDAY, "6-8", false, 0, 0},
        {WEEKDAY, "7/2", false, 0, 0},
        {WEEKDAY, "sund", false, 0, 0},
        {MINUTE, "5-1", false, 0, 0},
        {MINUTE, "*/0", false, 0, 0},
        {MINUTE, "1-5/0", false, 0, 0},
        {MINUTE, "1,,2", false, 0, 0},
        {MINUTE, "1,", false, 0, 0},
        {MINUTE, ",1", false, 0, 0},
        {MINUTE, "", false, 0, 0},
        {MINUTE, "1-", false, 0, 0},
        {MINUTE, "-1", false, 0, 0},
        {MINUTE, "1-2-3", false, 0, 0},
        {MINUTE, "1/2-3", false, 0, 0},
        {MINUTE, "1//2", false, 0, 0},
        {MINUTE, "/5", false, 0, 0},
        {MINUTE, "*-5", false, 0, 0},
        {MINUTE, "*/jan", false, 0, 0},
        {MINUTE, "**", false, 0, 0},
        {MINUTE, "jan", false, 0, 0},
        {MINUTE, "1 ", false, 0, 0},
    };
    for (const FieldCase& c : cases) {
        uint64_t mask = ~0ull;
        uint8_t any = 9;
        EXPECT_EQ(field(c.kind, c.text, &mask, &any), c.ok ? 1 : 0) << "\"" << c.text << "\"";
        if (c.ok) {
            EXPECT_EQ(mask, c.mask) << c.text;
            EXPECT_EQ(any, c.any) << c.text;
        } else {
            EXPECT_EQ(any, 0) << c.text; // cleared first
        }
    }
}

TEST(CronFields, BoundsOutsideTheMaskFail) {
    uint64_t mask;
    uint8_t any;
    EXPECT_EQ(kiv_cron_parse_numeric("63", 2, 0, 63, &mask, &any), 1);
    EXPECT_EQ(mask, 1ull << 63);
    EXPECT_EQ(kiv_cron_parse_numeric("64", 2, 0, 64, &mask, &any), 0);
    EXPECT_EQ(kiv_cron_parse_numeric("*", 1, -1, 10, &mask, &any), 0);
    EXPECT_EQ(kiv_cron_parse_numeric("*", 1, 10, 5, &mask, &any), 0);
    EXPECT_EQ(kiv_cron_parse_numeric("*", -1, 0, 5, &mask, &any), 0);
    EXPECT_EQ(kiv_cron_parse_numeric("*", 1, 0, 5, nullptr, &any), 0);
    EXPECT_EQ(kiv_cron_parse_numeric("*", 1, 0, 5, &mask, nullptr), 0);
}

// ---- Whole expressions ---------------------------------------------------------------------

TEST(CronParse, TextsThatFail) {
    const char* cases[] = {
        "", " \t ", "* * * *", "* * * * * *", "0 12 * january *", "0 0 * * 8", "60 * * * *", "* 24 * * *",
        "* * 0 * *", "* * * 13 *", "5-1 * * * *", "*/0 * * * *", "1,,2 * * * *", "1, * * * *",
        "10010 * * * *", "* * * * *\n", "*\n* * * *", "* * * * * ", // the last one is fine: see below
    };
    for (const char* text : cases) {
        kiv_cron c;
        memset(&c, 0x5a, sizeof c);
        bool expected_ok = strcmp(text, "* * * * * ") == 0;
        EXPECT_EQ(kiv_cron_parse(text, &c), expected_ok ? 1 : 0) << "\"" << text << "\"";
    }
    kiv_cron c;
    EXPECT_EQ(kiv_cron_parse(nullptr, &c), 0);
    EXPECT_EQ(kiv_cron_parse("* * * * *", nullptr), 0);
}

TEST(CronParse, FieldsIntoTheRecord) {
    kiv_cron c;
    ASSERT_EQ(kiv_cron_parse("* * * * *", &c), 1);
    EXPECT_EQ(c.minute_mask, span(0, 59));
    EXPECT_EQ(c.hour_mask, span(0, 23));
    EXPECT_EQ(c.day_mask, span(1, 31));
    EXPECT_EQ(c.month_mask, span(1, 12));
    EXPECT_EQ(c.weekday_mask, span(0, 6));
    EXPECT_EQ(c.day_any, 1);
    EXPECT_EQ(c.weekday_any, 1);

    ASSERT_EQ(kiv_cron_parse(" \t5,20 */6\t\t1,15  jan,JUL mon-fri  ", &c), 1);
    EXPECT_EQ(c.minute_mask, bits({5, 20}));
    EXPECT_EQ(c.hour_mask, bits({0, 6, 12, 18}));
    EXPECT_EQ(c.day_mask, bits({1, 15}));
    EXPECT_EQ(c.month_mask, bits({1, 7}));
    EXPECT_EQ(c.weekday_mask, span(1, 5));
    EXPECT_EQ(c.day_any, 0);
    EXPECT_EQ(c.weekday_any, 0);

    ASSERT_EQ(kiv_cron_parse("0 0 * * 7", &c), 1);
    EXPECT_EQ(c.weekday_mask, 1);
    EXPECT_EQ(c.weekday_any, 0);
}

// ---- Descriptions ----------------------------------------------------------------------------

using CronDescribe = InFrame;

TEST_F(CronDescribe, EveryRule) {
    struct Case {
        const char* text;
        const char* sentence; // null: does not parse
    };
    const Case cases[] = {
        {"* * * * *", "Every minute"},
        {"7 * * * *", "Every hour at :07"},
        {"*/15 * * * *", "Every 15 minutes"},
        {"0,20,40 * * * *", "Every 20 minutes"},
        {"*/7 * * * *", "Every 7 minutes"},
        {"5,20,35,50 * * * *", "4 times an hour"},
        {"0,10,30 * * * *", "3 times an hour"},
        {"0-58 * * * *", "59 times an hour"},
        {"* * * * 1", "Custom schedule"},             // every hour, chosen weekdays
        {"0 * * 1 *", "Custom schedule"},             // every hour, not every month
        {"30 * 1 * *", "Every hour at :30 on chosen days"},
        {"*/2 * 1 * *", "Custom schedule"},
        {"30 * 1 * 1", "Custom schedule"},
        {"30 * 1 2 *", "Custom schedule"},
        {"0 9 * * *", "Every day at 09:00"},
        {"0 9 * * 1-5", "Every weekday at 09:00"},
        {"0 9 * * mon,tue,wed,thu,fri", "Every weekday at 09:00"},
        {"0 9 * * sat,sun", "Every weekend at 09:00"},
        {"0 9 * * 0,6", "Every weekend at 09:00"},
        {"0 9 * * 6,7", "Every weekend at 09:00"},
        {"30 7 * * 1,4", "Every Monday and Thursday at 07:30"},
        {"0 8 * * 1,3,5", "Every Mon, Wed and Fri at 08:00"},
        {"5 23 * * 0", "Every Sunday at 23:05"},
        {"0 8 * * 0-6", "Every Mon, Tue, Wed, Thu, Fri, Sat and Sun at 08:00"},
        {"0 8 * * sun,sat,mon", "Every Mon, Sat and Sun at 08:00"},
        {"0 0 1 * *", "On day 1 of every month at 00:00"},
        {"15 18 28 * *", "On day 28 of every month at 18:15"},
        {"0 0 1 * 1", "Custom schedule"},
        {"0 12 * jan-MAR *", "Custom schedule"},
        {"0 9,17 * * *", "Custom schedule"},
        {"0,30 9 * * *", "Custom schedule"},
        {"0 0 1,15 * *", "Custom schedule"},
        {"0 12 * january *", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const char* sentence = kiv_cron_describe(ctx, c.text);
        if (c.sentence)
            EXPECT_STREQ(sentence, c.sentence) << c.text;
        else
            EXPECT_EQ(sentence, nullptr) << c.text;
    }
    EXPECT_EQ(kiv_cron_describe(nullptr, "* * * * *"), nullptr);
    EXPECT_EQ(kiv_cron_describe(ctx, nullptr), nullptr);
}

TEST_F(CronDescribe, WeekdaysFromTheHostsNames) {
    set_names({{24, "lundi"}, {27, "jeudi"}, {33, "mer"}});
    EXPECT_STREQ(kiv_cron_describe(ctx, "30 7 * * 1,4"), "Every lundi and jeudi at 07:30");
    EXPECT_STREQ(kiv_cron_describe(ctx, "0 8 * * 1,3,5"), "Every Mon, mer and Fri at 08:00");
}

bool valid_utf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = (unsigned char)s[i];
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; k++)
            if (((unsigned char)s[i + k] >> 6) != 2) return false;
        i += n;
    }
    return true;
}

// Long host names: the weekday list stops at 159 bytes, on a character boundary.
TEST_F(CronDescribe, OverlongListsAreCut) {
    std::string longs[7];
    for (int i = 0; i < 7; i++) {
        longs[i] = std::string(1, (char)('A' + i));
        for (int k = 0; k < 20; k++) longs[i] += "\xc3\xa9"; // é
        names.names[31 + i] = longs[i].c_str();
    }
    kiv_date_names_set(ctx, &names);
    std::string full = longs[0];
    for (int i = 1; i < 6; i++) full += ", " + longs[i];
    full += " and " + longs[6];
    std::string sentence = kiv_cron_describe(ctx, "0 8 * * 0-6");
    const std::string head = "Every ", tail = " at 08:00";
    ASSERT_EQ(sentence.compare(0, head.size(), head), 0);
    ASSERT_EQ(sentence.compare(sentence.size() - tail.size(), tail.size(), tail), 0);
    std::string list = sentence.substr(head.size(), sentence.size() - head.size() - tail.size());
    EXPECT_GE(list.size(), 158u);
    EXPECT_LE(list.size(), 159u);
    EXPECT_EQ(full.substr(0, list.size()), list);
    EXPECT_TRUE(valid_utf8(sentence));
}

// ---- Next runs ------------------------------------------------------------------------------

struct RunCase {
    const char* text;
    int64_t after;
    int32_t offset;
    int ok;
    int64_t next;
};

// Made by make_cron_cases.py (a minute scan over Python's datetime).
const RunCase kPythonRuns[] = {
    {"0 12 * * *", 1709640000LL, 0, 1, 1709726400LL}, // from exactly a run: the next day
    {"0 12 * * *", 1709639999LL, 0, 1, 1709640000LL}, // one second before a run
    {"0 9 * * *", 1709625540LL, 60, 1, 1709625600LL}, // one hour east: 08:00 UTC
    {"0 9 * * *", 1709625540LL, -300, 1, 1709647200LL}, // five hours west
    {"30 2 * * *", 1704060000LL, 330, 1, 1704142800LL}, // half-hour zone across a year end
    {"0 0 1 1 *", 1704065400LL, 60, 1, 1735686000LL}, // local new year before UTC's
    {"0 0 1 1 *", 1704069000LL, -60, 1, 1704070800LL}, // UTC new year before local's
    {"45 23 31 12 *", 1704074400LL, -180, 1, 1704077100LL}, // local still in the old year
    {"* * * * *", -1LL, 0, 1, 0LL}, // one second before 1970
    {"* * * * *", -60LL, 0, 1, 0LL}, // a whole minute before 1970
    {"* * * * *", -61LL, 0, 1, -60LL}, // floor division before 1970
    {"*/7 * * * *", -301240603LL, 0, 1, -301240380LL}, // steps before 1970
    {"0 0 1 1 *", -2195942400LL, 0, 1, -2177452800LL}, // the next new year from 1900
    {"15 10 * * 1", -172800LL, 120, 1, 375300LL}, // Monday across the epoch
    {"0 0 13 * 5", 1709337600LL, 0, 1, 1709856000LL}, // day 13 or a Friday: the Friday comes first
    {"0 0 13 * 5", 1725667200LL, 0, 1, 1726185600LL}, // day 13 or a Friday: the 13th is a Friday
    {"0 0 */1 * 1", 1709596800LL, 0, 1, 1709683200LL}, // */1 is not unrestricted: every day by OR
    {"0 0 * * 1", 1709596800LL, 0, 1, 1710115200LL}, // a bare star: weekdays alone
    {"0 0 1-31 * 0", 1709596800LL, 0, 1, 1709683200LL}, // a full range is not unrestricted
    {"0 0 * * 7", 1709596800LL, 0, 1, 1710028800LL}, // 7 is Sunday
    {"0 0 * * 5-7", 1709985600LL, 0, 1, 1710028800LL}, // Friday to Sunday
    {"0 12 * jan-MAR *", 1711929600LL, 0, 1, 1735732800LL}, // month names in any case
    {"0 8 * * mon,WED,fri", 1709802000LL, 0, 1, 1709884800LL}, // weekday names
    {"0 0 29 2 *", 1677628800LL, 0, 1, 1709164800LL}, // the next 29 February
    {"0 0 29 2 *", 3981398400LL, 0, 0, 0LL}, // 2100 is no leap year: beyond the horizon
    {"0 0 29 2 *", 4075574400LL, 0, 1, 4233686400LL}, // a run exactly at the horizon
    {"0 0 29 2 *", 4075574340LL, 0, 0, 0LL}, // a run one minute past the horizon
    {"0 0 30 2 *", 1704067200LL, 0, 0, 0LL}, // never runs
    {"0 0 31 2,4,6,9,11 *", 1704067200LL, 0, 0, 0LL}, // never runs, walking the whole horizon
    {"59 23 31 12 *", 253402214400LL, 0, 1, 253402300740LL}, // the last minute of year 9999
    {"59 23 31 12 *", 253402300740LL, 0, 0, 0LL}, // nothing after year 9999
    {"0 0 1 1 *", 253383811200LL, 0, 0, 0LL}, // the next new year is past 9999
    {"59 23 31 12 *", 253402293600LL, 60, 1, 253402297140LL}, // year 9999 counts in local time
    {"5,20,35,50 3-5 * * *", 1709617800LL, 0, 1, 1709694300LL}, // past the last set minute of the last hour
    {"0 0 1 * 1", 1711411200LL, 0, 1, 1711929600LL}, // the first of a month or a Monday
    {"0 0 31 * *", 1711929600LL, 0, 1, 1717113600LL}, // skips the months without a 31st
    {"0 0 * * *", 1709596800LL, 840, 1, 1709632800LL}, // fourteen hours east
    {"0 0 * * *", 1709596800LL, -720, 1, 1709640000LL}, // twelve hours west
    {"0 0 * * *", 1709596800LL, 4320, 1, 1709683200LL}, // an offset of three days
};

TEST(CronNextRun, MatchesThePythonScan) {
    for (const RunCase& c : kPythonRuns) {
        int64_t next = -7;
        EXPECT_EQ(kiv_cron_next_run(c.text, c.after, c.offset, &next), c.ok) << c.text << " after " << c.after;
        EXPECT_EQ(next, c.ok ? c.next : -7) << c.text << " after " << c.after;
    }
}

// Four hundred years on or back, every run moves by the same span: the search is the
// same in years Python cannot reach (before year 1 as well).
TEST(CronNextRun, RepeatsEveryFourHundredYears) {
    for (const RunCase& c : kPythonRuns) {
        if (!c.ok || c.after > 253402300799LL - 4 * kHorizon) continue; // far from year 9999
        for (int64_t k : {-1, -5, -6, 1, 17}) {
            int64_t next = 0;
            ASSERT_EQ(kiv_cron_next_run(c.text, c.after + k * kCycle, c.offset, &next), 1) << c.text << " " << k;
            EXPECT_EQ(next, c.next + k * kCycle) << c.text << " " << k;
        }
    }
}

TEST(CronNextRun, ExtremeTimesAndOffsets) {
    struct Case {
        int64_t after;
        int32_t offset;
    };
    // No answer: the local time, the horizon or the day number would leave its range,
    // or the year passes 9999.
    const Case none[] = {
        {INT64_MAX, 0},           {INT64_MIN, 0},          {INT64_MAX - kHorizon, 0}, {INT64_MAX - kHorizon + 1, 0},
        {INT64_MIN, -1},          {INT64_MAX, 1},          {INT64_MIN + 60, INT32_MIN}, {INT64_MAX - 60, INT32_MAX},
        {-185542587273600LL, 0}, // day INT32_MIN - 1 in local time
    };
    for (const Case& c : none) {
        int64_t next = -7;
        EXPECT_EQ(kiv_cron_next_run("* * * * *", c.after, c.offset, &next), 0) << c.after << " " << c.offset;
        EXPECT_EQ(next, -7);
    }
    // The largest offsets move local time about 4083 years either way; "0 0 * * *"
    // runs at the next local midnight.
    for (int32_t offset : {INT32_MAX, INT32_MIN, 0, 1, -1}) {
        for (int64_t after : {0LL, 1709640000LL, -62135596800LL /* 0001-01-01 */}) {
            int64_t local = after + (int64_t)offset * 60;
            int64_t day = local >= 0 ? local / 86400 : (local - 86399) / 86400;
            int64_t next = 0;
            ASSERT_EQ(kiv_cron_next_run("0 0 * * *", after, offset, &next), 1) << after << " " << offset;
            EXPECT_EQ(next, (day + 1) * 86400 - (int64_t)offset * 60) << after << " " << offset;
        }
    }
    int64_t next = 0;
    const int64_t first_day = (int64_t)INT32_MIN * 86400; // year -5877641
    EXPECT_EQ(kiv_cron_next_run("* * * * *", first_day, 0, &next), 1);
    EXPECT_EQ(next, first_day + 60);
    EXPECT_EQ(kiv_cron_next_run("* * * * *", 0, 0, nullptr), 0);
    EXPECT_EQ(kiv_cron_next_run(nullptr, 0, 0, &next), 0);
    EXPECT_EQ(kiv_cron_next_run("* * * *", 0, 0, &next), 0);
}

// ---- Hostile text -----------------------------------------------------------------------------

using CronHostile = InFrame;

// Whether the minute at `t` (local seconds) satisfies the record, checked directly.
bool matches(const kiv_cron& c, int64_t t) {
    int64_t day = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    int64_t second = t - day * 86400;
    kiv_date d = kiv_date_from_days((int32_t)day);
    int32_t weekday = (int32_t)(((day + 4) % 7 + 7) % 7);
    bool by_day = (c.day_mask >> d.day) & 1, by_weekday = (c.weekday_mask >> weekday) & 1;
    bool day_ok = c.day_any && c.weekday_any ? true
                  : c.day_any               ? by_weekday
                  : c.weekday_any           ? by_day
                                            : by_day || by_weekday;
    return ((c.month_mask >> d.month) & 1) && day_ok && ((c.hour_mask >> (second / 3600)) & 1) &&
           ((c.minute_mask >> (second / 60 % 60)) & 1);
}

// Random texts over the grammar's alphabet, run through every entry point under the
// sanitizers; whatever parses yields valid masks and runs that match them.
TEST_F(CronHostile, RandomTextsKeepTheInvariants) {
    const char alphabet[] = "0123456789012345*/,-  \t-/,*JanFEBsunMONdecSAT\n\x80\xff";
    const char* seeds[] = {"*/15 9-17 * * 1-5", "0 0 1,15 jan-jun *", "5 4 31 2,4 sat", "59 23 29 2 7"};
    uint64_t state = 0x9e3779b97f4a7c15ull;
    auto next_random = [&state] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int round = 0; round < 20000; round++) {
        std::string text;
        if (round % 2) {
            text = seeds[next_random() % 4]; // a valid text with a few bytes changed
            for (int k = (int)(next_random() % 3); k >= 0; k--)
                text[next_random() % text.size()] = alphabet[next_random() % (sizeof alphabet - 1)];
        } else {
            for (int n = (int)(next_random() % 32); n > 0; n--) text += alphabet[next_random() % (sizeof alphabet - 1)];
        }
        kiv_cron c;
        bool ok = kiv_cron_parse(text.c_str(), &c) == 1;
        const char* sentence = kiv_cron_describe(ctx, text.c_str());
        EXPECT_EQ(sentence != nullptr, ok) << text;
        int64_t after = (int64_t)(next_random() % 400000000000ull) - 100000000000LL;
        int32_t offset = (int32_t)(next_random() % 2881) - 1440;
        int64_t next = 0;
        bool found = kiv_cron_next_run(text.c_str(), after, offset, &next) == 1;
        if (!ok) {
            EXPECT_FALSE(found) << text;
            continue;
        }
        EXPECT_EQ(c.minute_mask >> 60, 0u) << text;
        EXPECT_EQ(c.hour_mask >> 24, 0u) << text;
        EXPECT_EQ(c.day_mask & 1, 0u) << text;
        EXPECT_EQ(c.month_mask & 0xe001, 0u) << text;
        EXPECT_EQ(c.weekday_mask >> 7, 0u) << text;
        if (found) {
            EXPECT_GT(next, after) << text;
            EXPECT_LE(next - after, kHorizon + 60) << text;
            EXPECT_EQ(next % 60, 0) << text;
            EXPECT_TRUE(matches(c, next + (int64_t)offset * 60)) << text << " at " << next;
        }
    }
}

} // namespace
