// Runs inside tarn64.dll under Wine: chart values read as they do on Linux, through
// the DLL's own number writer, and still do under a comma-decimal C locale.
#include "kiv.h"
#include "tests/widgets/data/format_cases.h"
#include "widgets/data/kiv_data.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

namespace {

void expect_table(kiv_ctx* ctx) {
    for (const chartcases::FormatCase& c : chartcases::kFormatCases)
        EXPECT_STREQ(kiv_chart_format_value(ctx, c.format, c.value), c.text)
            << (c.format ? c.format : "(none)") << " of " << c.value;
}

TEST(WindowsChartFormat, TheTableHoldsInTheDll) {
    kiv_ctx* ctx = kiv_ctx_create(nullptr);
    kiv_ctx_begin_frame(ctx, 0.016f);
    expect_table(ctx);
    // The C runtime's locale is the DLL's too; a German one writes a comma point.
    if (setlocale(LC_ALL, "German_Germany.1252") || setlocale(LC_ALL, "de-DE")) {
        char c_runtime[32];
        snprintf(c_runtime, sizeof c_runtime, "%.1f", 1.5);
        EXPECT_STREQ(c_runtime, "1,5");
        expect_table(ctx);
        setlocale(LC_ALL, "C");
    }
    kiv_ctx_end_frame(ctx);
    kiv_ctx_destroy(ctx);
}

} // namespace
