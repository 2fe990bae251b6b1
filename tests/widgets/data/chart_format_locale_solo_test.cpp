// Chart values read the same under a locale whose decimal point is a comma: "1.5k",
// not "1,5k", and "$1,234,567.50" with its one kind of comma. A process of its own: it
// switches the process locale.
#include "support/comma_locale.h"
#include "support/harness.h"
#include "tests/widgets/data/format_cases.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

TEST(ChartFormatLocale, TheTableHoldsUnderACommaDecimalLocale) {
    if (!kivtest::use_comma_locale())
        GTEST_SKIP() << "no " << kivtest::comma_locale << " locale and localedef could not build one";
    char c_library[32];
    snprintf(c_library, sizeof c_library, "%.1f", 1.5);
    ASSERT_STREQ(c_library, "1,5") << "the C library no longer follows the locale: this test shows nothing";

    kivtest::Harness h;
    h.begin();
    for (const chartcases::FormatCase& c : chartcases::kFormatCases)
        EXPECT_STREQ(kiv_chart_format_value(h.ctx(), c.format, c.value), c.text)
            << (c.format ? c.format : "(none)") << " of " << c.value;
    h.end();
    setlocale(LC_ALL, "C");
}

} // namespace
