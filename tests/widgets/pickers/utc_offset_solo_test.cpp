// The UTC offset and today's date through the C runtime's own local-time breakdown,
// under fixed POSIX time zones. Its own process: it changes TZ.
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

namespace {

void use_zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
}

// Seconds since 1970 of a UTC date and time.
int64_t utc(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute) {
    kiv_date d{year, month, day};
    return (int64_t)kiv_date_to_days(&d) * 86400 + hour * 3600 + minute * 60;
}

struct OffsetCase {
    const char* tz; // POSIX: "UTC-1" lies one hour east of UTC
    int64_t t;
    int32_t offset;
    kiv_date today;
};

TEST(UtcOffset, AcrossYearEnds) {
    const OffsetCase cases[] = {
        // 00:30 local on 1 January, after a common and after a leap year.
        {"UTC-1", utc(2022, 12, 31, 23, 30), 60, {2023, 1, 1}},
        {"UTC-1", utc(2024, 12, 31, 23, 30), 60, {2025, 1, 1}},
        {"UTC-1", utc(2024, 6, 15, 12, 0), 60, {2024, 6, 15}},
        // 23:30 local on 31 December while UTC has entered the new year.
        {"UTC+5", utc(2024, 1, 1, 4, 30), -300, {2023, 12, 31}},
        {"UTC+5", utc(2025, 1, 1, 4, 30), -300, {2024, 12, 31}},
        {"UTC+5", utc(2024, 3, 1, 2, 0), -300, {2024, 2, 29}},
        {"UTC+5", utc(1969, 12, 31, 20, 0), -300, {1969, 12, 31}},
        {"UTC-5:45", utc(2023, 12, 31, 18, 20), 345, {2024, 1, 1}},
        {"UTC", utc(2024, 12, 31, 23, 59), 0, {2024, 12, 31}},
    };
    static int64_t now;
    kiv_clock_set(nullptr);
    const kiv_clock* system = kiv_clock_current();
    const kiv_clock fixed = {[] { return now; }, system->local, system->utc};
    kiv_clock_set(&fixed);
    for (const OffsetCase& c : cases) {
        use_zone(c.tz);
        EXPECT_EQ(kiv_date_utc_offset(c.t), c.offset) << c.tz << " " << c.t;
        now = c.t;
        kiv_date today = kiv_date_today();
        EXPECT_EQ(today.year, c.today.year) << c.tz << " " << c.t;
        EXPECT_EQ(today.month, c.today.month) << c.tz << " " << c.t;
        EXPECT_EQ(today.day, c.today.day) << c.tz << " " << c.t;
    }
    kiv_clock_set(nullptr);
}

TEST(UtcOffset, FollowsDaylightSaving) {
    use_zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(kiv_date_utc_offset(utc(2024, 1, 15, 12, 0)), 60);
    EXPECT_EQ(kiv_date_utc_offset(utc(2024, 7, 15, 12, 0)), 120);
    EXPECT_EQ(kiv_date_utc_offset(utc(2024, 3, 31, 0, 59)), 60);
    EXPECT_EQ(kiv_date_utc_offset(utc(2024, 3, 31, 1, 0)), 120);
}

TEST(UtcOffset, ZeroWhenTheMomentCannotBeBrokenDown) {
    use_zone("UTC-1");
    EXPECT_EQ(kiv_date_utc_offset(INT64_MAX), 0);
    EXPECT_EQ(kiv_date_utc_offset(INT64_MIN), 0);
}

} // namespace
