// The kit's checked number formats: which formats pass, and the text of those that
// do, against values worked out with Python's % (which follows C) and against the C
// library's own snprintf in the C locale over generated formats.
#include "support/harness.h"
#include "widgets/kit.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <random>
#include <string>
#include <vector>

namespace {

class KitFormat : public testing::Test {
protected:
    void SetUp() override { h.begin(); }
    void TearDown() override { h.end(); }
    std::string format(const char* f, double v) {
        const char* text = kiv_kit_format_number(h.ctx(), f, v);
        return text ? text : "(refused)";
    }
    kivtest::Harness h;
};

TEST_F(KitFormat, WritesWhatPrintfWrites) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"%.2f", 1234567.875, "1234567.88"},
        {"%.0f", 0.5, "0"},
        {"%.0f", 2.5, "2"},
        {"%.0f", 3.5, "4"},
        {"%e", 12345.678, "1.234568e+04"},
        {"%.3E", -0.000123, "-1.230E-04"},
        {"%g", 1e9, "1e+09"},
        {"%g", 100000.0, "100000"},
        {"%g", 1e6, "1e+06"},
        {"%g", 0.0001, "0.0001"},
        {"%g", 0.00001, "1e-05"},
        {"%g", 1.5e-05, "1.5e-05"},
        {"%g", 123456789.0, "1.23457e+08"},
        {"%g", 0.0, "0"},
        {"%.0g", 0.5, "0.5"},
        {"%.3g", 1234.0, "1.23e+03"},
        {"%.10g", 1.0 / 3.0, "0.3333333333"},
        {"%10.4g|", 3.14159265, "     3.142|"},
        {"%G", 1e-10, "1E-10"},
        {"%#g", 1.0, "1.00000"},
        {"%#g", 1e-05, "1.00000e-05"},
        {"%#.3g", 100.0, "100."},
        {"%#.0f", 3.0, "3."},
        {"%#.0e", 3.0, "3.e+00"},
        {"%#.0G", 2e20, "2.E+20"},
        {"%+.1f", 2.25, "+2.2"},
        {"% .1f", 1.5, " 1.5"},
        {"%08.2f", -3.14159, "-0003.14"},
        {"%-8.2f|", 3.14159, "3.14    |"},
        {"%-+10.3e|", 0.001, "+1.000e-03|"},
        {"%%%+08.3e", -1234.5, "%-1.234e+03"},
        {"%lf", 2.5, "2.500000"},
        {"%e", 0.0, "0.000000e+00"},
        {"%.1f%%", 12.5, "12.5%"},
        {"Total %.0f units", 42.0, "Total 42 units"},
        {"100%%", 7.0, "100%"},
        {"", 7.0, ""},
        // Infinities and NaN give the missing mark alone: no padding, sign or unit.
        {"%8.2f", INFINITY, "\xE2\x80\x94"},
        {"%08.2f", INFINITY, "\xE2\x80\x94"},
        {"%-6F|", INFINITY, "\xE2\x80\x94"},
        {"%+.1f", -INFINITY, "\xE2\x80\x94"},
        {"%+e ms", INFINITY, "\xE2\x80\x94"},
        {"%g", NAN, "\xE2\x80\x94"},
        {"%g", -NAN, "\xE2\x80\x94"},
        {"Total %E%%", NAN, "\xE2\x80\x94"},
        {"100%%", NAN, "100%"}, // no number shown, nothing missing
        // What rounds to zero reads as zero, unsigned unless the format asks for a sign.
        {"%.0f%%", -0.3, "0%"},
        {"%.2f", -0.001, "0.00"},
        {"%+.1f", -0.01, "+0.0"},
        {"%.1e", -1e-300, "-1.0e-300"},
        {"%g", -0.0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(format(c.format, c.value), c.text) << c.format;
}

TEST_F(KitFormat, WidthAndPrecisionStopAt127) {
    EXPECT_EQ(format("%.127f", 1.0), "1." + std::string(127, '0'));
    EXPECT_EQ(format("%127.1f", 1.0), std::string(124, ' ') + "1.0");
    EXPECT_EQ(format("%.3f", 1e300).size(), 305u);
    EXPECT_EQ(format("%.128f", 1.0), "(refused)");
    EXPECT_EQ(format("%128f", 1.0), "(refused)");
    EXPECT_EQ(format("%99999999999999999999f", 1.0), "(refused)");
}

TEST_F(KitFormat, RefusesAllButOneFloatingConversion) {
    const char* refused[] = {
        "%s", "%n", "%d", "%i", "%x", "%c", "%p", "%a", "%*f", "%.*f", "%1$f", "%'f", "%Lf", "%hf", "%llf",
        "%f %f", "%f%g", "%", "abc%", "%.", "% ", "%-", "%5", "%.2", "%l", "%%%", "%.2fs%s",
    };
    for (const char* f : refused) EXPECT_EQ(format(f, 1.0), "(refused)") << f;
    EXPECT_EQ(kiv_kit_format_number(h.ctx(), nullptr, 1.0), nullptr);
}

// A format made of the pieces a format may hold, in a random order and number.
std::string generated_format(std::mt19937& rng) {
    static const char* const literals[] = {"", "x", "%%", " total ", "$", "\xE2\x82\xAC", "k"};
    static const char flags[] = "-+ #0";
    static const char types[] = "fFeEgG";
    std::string f = literals[rng() % 7];
    f += '%';
    for (int n = (int)(rng() % 4); n > 0; n--) f += flags[rng() % 5];
    if (rng() % 2) f += std::to_string(rng() % 40);
    if (rng() % 3) f += "." + std::to_string(rng() % 25);
    if (rng() % 5 == 0) f += 'l';
    f += types[rng() % 6];
    f += literals[rng() % 7];
    return f;
}

double generated_value(std::mt19937_64& rng) {
    static const double special[] = {0.0, -0.0, 0.5, 1.0, 9.5, 99.95, 1e-5, 123456.789, 1e9, 1e21, 1e-300,
                                     3.4028234663852886e38, INFINITY, -INFINITY, NAN, -NAN};
    if (rng() % 4 == 0) return special[rng() % 16];
    // Any float widened, as charts pass them; the bits cover every exponent.
    uint32_t bits = (uint32_t)rng();
    float f;
    memcpy(&f, &bits, sizeof f);
    return (double)f;
}

// Whether a printed number has no non-zero digit before its exponent (the generated
// literals hold no digits and no 'e').
bool shows_zero(const char* text) {
    for (const char* c = text; *c && *c != 'e' && *c != 'E'; c++)
        if (*c >= '1' && *c <= '9') return false;
    return true;
}

TEST_F(KitFormat, MatchesTheCLibraryInTheCLocale) {
    std::mt19937 rng(40);
    std::mt19937_64 values(41);
    char expected[1024];
    for (int i = 0; i < 20000; i++) {
        const std::string f = generated_format(rng);
        const double v = generated_value(values);
        const char* text = kiv_kit_format_number(h.ctx(), f.c_str(), v);
        ASSERT_NE(text, nullptr) << f;
        // Where the toolkit departs from printf on purpose (the missing mark, no sign on
        // a zero) the table above holds the cases; here every other value must match.
        if (!isfinite(v)) continue;
        snprintf(expected, sizeof expected, f.c_str(), v);
        if (signbit(v) && shows_zero(expected)) snprintf(expected, sizeof expected, f.c_str(), -v);
        ASSERT_STREQ(text, expected) << f << " of " << v;
    }
}

} // namespace

// Integer formats: the conversions must match the values given, one for one.
TEST_F(KitFormat, IntegerFormatsTakeExactlyTheirValues) {
    struct Case {
        const char* format;
        std::vector<int64_t> values;
        const char* text; // null: refused
    };
    const Case cases[] = {
        {"%d selected", {2}, "2 selected"},
        {"%d of %d", {3, 12}, "3 of 12"},
        {"Step %i/%i (100%%)", {1, 4}, "Step 1/4 (100%)"},
        {"[%-4d|%04d|%+d|% d]", {7, 7, 7, 7}, "[7   |0007|+7| 7]"},
        {"%.3d %ld %lld", {5, -6, 9000000000LL}, "005 -6 9000000000"},
        {"%000000000 3d|", {3}, " 03|"}, // a flag repeated past any count still counts once
        {"no number", {}, "no number"},
        {"%d", {}, nullptr},
        {"%d %d", {1}, nullptr},
        {"%d", {1, 2}, nullptr},
        {"%s", {1}, nullptr},
        {"%n", {1}, nullptr},
        {"%f", {1}, nullptr},
        {"%*d", {1}, nullptr},
        {"%x", {1}, nullptr},
        {"%128d", {1}, nullptr},
        {"%d%", {1}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const char* text = kiv_kit_format_ints(h.ctx(), c.format, c.values.data(), (int32_t)c.values.size());
        if (c.text)
            EXPECT_STREQ(text, c.text);
        else
            EXPECT_EQ(text, nullptr) << text;
    }
    EXPECT_EQ(kiv_kit_format_ints(h.ctx(), nullptr, nullptr, 0), nullptr);
}
