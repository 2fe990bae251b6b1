// Runs inside tarn64.dll under Wine: day numbers come out as on Linux, and the UTC
// offset goes through the C runtime's 64-bit local and UTC breakdowns.
#include "kiv.h"
#include "widgets/pickers/kiv_pickers.h"

#include <gtest/gtest.h>

TEST(WindowsDates, DayNumbersRoundTrip) {
    struct Case {
        kiv_date date;
        int32_t days;
    };
    const Case cases[] = {
        {{1970, 1, 1}, 0},         {{1969, 12, 31}, -1},      {{2000, 2, 29}, 11016},
        {{2024, 2, 29}, 19782},    {{0, 3, 1}, -719468},      {{9999, 12, 31}, 2932896},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kiv_date_to_days(&c.date), c.days);
        kiv_date back = kiv_date_from_days(c.days);
        EXPECT_EQ(back.year, c.date.year);
        EXPECT_EQ(back.month, c.date.month);
        EXPECT_EQ(back.day, c.date.day);
    }
}

TEST(WindowsDates, UtcOffsetIsAWholeZone) {
    // Whatever zone Wine reports, an offset is a whole number of quarter hours
    // within a day, and a moment past the runtime's range has none.
    for (int64_t t : {0LL, 1709640000LL, 4102444800LL}) {
        int32_t offset = kiv_date_utc_offset(t);
        EXPECT_EQ(offset % 15, 0) << t;
        EXPECT_LE(offset, 14 * 60) << t;
        EXPECT_GE(offset, -12 * 60) << t;
    }
    EXPECT_EQ(kiv_date_utc_offset(INT64_MAX), 0);
}

TEST(WindowsDates, CronSearchAndSentence) {
    int64_t next = 0;
    ASSERT_EQ(kiv_cron_next_run("0 9 * * *", 1709625540LL, 60, &next), 1);
    EXPECT_EQ(next, 1709625600LL);
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_begin_frame(ctx, 0.016f);
    EXPECT_STREQ(kiv_cron_describe(ctx, "0 8 * * 1,3,5"), "Every Mon, Wed and Fri at 08:00");
    EXPECT_STREQ(kiv_time_of_day_text(ctx, 13.5f, 1), "1:30p");
    kiv_ctx_end_frame(ctx);
    kiv_ctx_destroy(ctx);
}
