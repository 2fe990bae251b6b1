// The text of chart values, as data: the unit tests, the run under a comma-decimal
// locale and the Windows smoke test all check this one table. Values are exact in
// single precision and away from rounding ties, so the expected text is what any
// correct printf gives for the value widened to double (checked with Python's %).
#pragma once

#include <math.h>

namespace chartcases {

constexpr const char* kMissing = "\xE2\x80\x94"; // an em dash

struct FormatCase {
    const char* format; // null: no format
    float value;
    const char* text;
};

inline const FormatCase kFormatCases[] = {
    // Without a format: one row of the magnitude table each, and its edges.
    {nullptr, 2.5e9f, "2.5B"},
    {nullptr, -2.5e9f, "-2.5B"},
    {nullptr, 1e9f, "1.0B"},
    {nullptr, 1.5e6f, "1.5M"},
    {nullptr, 16777216.0f, "16.8M"},
    {nullptr, 12345.0f, "12k"},
    {nullptr, 1e4f, "10k"},
    {nullptr, 1234.0f, "1.2k"},
    {nullptr, 1000.0f, "1.0k"},
    {nullptr, 9999.0f, "10.0k"},
    {nullptr, 999.5f, "999.5"},
    {nullptr, 42.0f, "42"},
    {nullptr, -7.0f, "-7"},
    {nullptr, 3.14159f, "3.14"},
    {nullptr, 12.34f, "12.3"},
    {nullptr, 0.0f, "0"},
    {nullptr, -0.0f, "0"},
    {nullptr, -0.5f, "-0.50"},
    {nullptr, 0.001f, "0.00"},
    // From a thousand billions on, a power of ten: 25 digits of "B" say nothing.
    {nullptr, 999.9e9f, "999.9B"},
    {nullptr, 1e12f, "1e12"},
    {nullptr, 1e30f, "1e30"},
    {nullptr, -1.5e30f, "-1.5e30"},
    {nullptr, 3.4028235e38f, "3.4e38"},
    {nullptr, 9.96e30f, "1e31"},
    // Not a number and the infinities read as missing, with or without a format.
    {nullptr, NAN, kMissing},
    {nullptr, -NAN, kMissing},
    {nullptr, INFINITY, kMissing},
    {nullptr, -INFINITY, kMissing},
    // An empty format is no format.
    {"", 1234.0f, "1.2k"},
    // The caller's format, grouped only for a currency sign and only in the first run.
    {"$%.2f", 1234567.5f, "$1,234,567.50"},
    {"%.2f", 1234567.5f, "1234567.50"},
    {"\xE2\x82\xAC%.0f", 999.0f, "\xE2\x82\xAC" "999"},
    {"\xE2\x82\xAC%.0f", 1000.0f, "\xE2\x82\xAC" "1,000"},
    {"\xC2\xA3%.2f", 1234567.25f, "\xC2\xA3" "1,234,567.25"},
    {"$%.0f", -1234.0f, "$-1,234"},
    {"$%.0f", 16777216.0f, "$16,777,216"},
    {"%.0f USD $", 123456.0f, "123,456 USD $"},
    {"Q1 $%.0f", 123456.0f, "Q1 $123456"},
    {"$%.2e", 1234567.5f, "$1.23e+06"},
    // Zero trim: only an exact zero, only after "0", only B, K, M and k.
    {"%.1fM", 0.0f, "0.0"},
    {"%.1fM", 0.04f, "0.0M"},
    {"%.0fk", 0.0f, "0"},
    {"%.0fB", 0.0f, "0"},
    {"%.0fK", 0.0f, "0"},
    {"%.0fx", 0.0f, "0x"},
    {"%.0f%%", 0.0f, "0%"},
    {"$%.0fk", 0.0f, "$0"},
    // Flags, widths and the other conversions.
    {"%.1f%%", 12.5f, "12.5%"},
    {"%+.1f", 2.5f, "+2.5"},
    {"%08.2f", -3.0625f, "-0003.06"},
    {"%-7.1f|", 2.5f, "2.5    |"},
    {"%g", 1e9f, "1e+09"},
    {"%G", 1.5e-10f, "1.5E-10"},
    {"%.3e", 1234.75f, "1.235e+03"},
    {"%#.0f", 3.0f, "3."},
    {"%lf", 0.25f, "0.250000"},
    {"%8.2f", INFINITY, kMissing},
    {"%.0f%%", -INFINITY, kMissing},
    {"%F", NAN, kMissing},
    // A format is kept up to 1e15; past it the value shows as a power of ten.
    {"$%.0f", 1e14f, "$100,000,000,376,832"},
    {"%.2f", 1e30f, "1e30"},
    // A value that rounds to zero has no sign.
    {"%.0f%%", -0.3f, "0%"},
    {"%.1f", -0.04f, "0.0"},
    // Refused formats give the magnitude text.
    {"%s", 42.0f, "42"},
    {"%n", 1234.0f, "1.2k"},
    {"%d", 12345.0f, "12k"},
    {"%*f", 3.14159f, "3.14"},
    {"%.*f", 2.5e9f, "2.5B"},
    {"%f %f", 1.5e6f, "1.5M"},
    {"%", 42.0f, "42"},
    {"%Lf", 42.0f, "42"},
    {"%.128f", 42.0f, "42"},
};

} // namespace chartcases
