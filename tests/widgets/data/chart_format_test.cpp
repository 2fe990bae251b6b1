// The text of chart values: the magnitude table, a caller's format with currency
// grouping and zero trim, and refused formats, from the shared table of cases.
#include "support/harness.h"
#include "tests/widgets/data/format_cases.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChartFormat, TableOfValueTexts) {
    kivtest::Harness h;
    h.begin();
    for (const chartcases::FormatCase& c : chartcases::kFormatCases) {
        const char* text = kiv_chart_format_value(h.ctx(), c.format, c.value);
        ASSERT_NE(text, nullptr) << (c.format ? c.format : "(none)");
        EXPECT_STREQ(text, c.text) << (c.format ? c.format : "(none)") << " of " << c.value;
    }
    h.end();
}

// Grouping by hand-worked expectations for every run length around the thresholds.
TEST(ChartFormat, CurrencyGroupsEveryThirdDigitFromTheRight) {
    kivtest::Harness h;
    h.begin();
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {1.0f, "$1"},         {12.0f, "$12"},           {123.0f, "$123"},           {1234.0f, "$1,234"},
        {12345.0f, "$12,345"}, {123456.0f, "$123,456"}, {1234567.0f, "$1,234,567"}, {12345678.0f, "$12,345,678"},
    };
    for (const auto& c : cases) EXPECT_STREQ(kiv_chart_format_value(h.ctx(), "$%.0f", c.value), c.text);
    // Only the first run: the fraction and later numbers in the text stay as printed.
    EXPECT_STREQ(kiv_chart_format_value(h.ctx(), "$%.4f", 1024.0f), "$1,024.0000");
    h.end();
}

// The text lives in the frame arena; a format's own text is never changed in place.
TEST(ChartFormat, LeavesTheCallersFormatAlone) {
    kivtest::Harness h;
    h.begin();
    char format[] = "$%.0fk";
    const char* text = kiv_chart_format_value(h.ctx(), format, 0.0f);
    EXPECT_STREQ(text, "$0");
    EXPECT_STREQ(format, "$%.0fk");
    EXPECT_NE((const void*)text, (const void*)format);
    h.end();
}

} // namespace
