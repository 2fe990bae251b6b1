/*
 * Checks the named size tokens against a table of expected values in each of three densities, then
 * the name rules of the lookup, the list of names and what a density change does to a context. The
 * density is shared by the whole process, so the fixture puts it back after each test and the
 * tests don't depend on their order. A call that is given a context also rewrites that context's
 * live metrics, which the last test compares with a second context that was not told.
 */
#include "core/color_internal.h"
#include "support/harness.h"

#include <gtest/gtest.h>

using kivtest::Harness;

namespace {

// The density is process-wide: every test leaves it comfortable, as it starts.
class Tokens : public testing::Test {
protected:
    // Runs even when an ASSERT ends a test early, so a failed test can't pass its density on to
    // the next one.
    void TearDown() override { kiv_density_set(nullptr, KIV_DENSITY_COMFORTABLE); }
};

struct TokenRow {
    const char* name;
    // Indexed by the density number itself, so the column order must stay 0, 1, 2: "md" in density
    // 2 is 16.
    float values[3]; // compact, comfortable, spacious
};
// Row order counts too, because the names test compares this table with the library's list
// position by position.
constexpr TokenRow kTable[21] = {
    {"none", {0, 0, 0}},          {"xs", {4, 4, 6}},           {"sm", {6, 8, 10}},
    {"md", {8, 12, 16}},          {"lg", {12, 16, 22}},        {"xl", {16, 24, 32}},
    {"xxl", {24, 32, 44}},        {"control_sm", {26, 30, 34}}, {"control_md", {30, 36, 42}},
    {"control_lg", {36, 44, 50}}, {"radius_control", {8, 10, 12}}, {"radius_panel", {12, 14, 16}},
    {"radius_surface", {14, 18, 22}}, {"text_xs", {10, 11, 12}}, {"text_sm", {11, 12, 13}},
    {"text_body", {12, 13, 15}},  {"text_lg", {14, 15, 17}},   {"h1", {32, 36, 40}},
    {"h2", {25, 28, 32}},         {"h3", {20, 22, 26}},        {"h4", {15, 17, 20}},
};

TEST_F(Tokens, EveryTokenInEveryDensity) {
    EXPECT_EQ(kiv_density_get(), KIV_DENSITY_COMFORTABLE);
    for (int32_t d = 0; d < 3; d++) {
        ASSERT_EQ(kiv_density_set(nullptr, d), 1);
        EXPECT_EQ(kiv_density_get(), d);
        for (const TokenRow& row : kTable) {
            // The fallback of -7 appears nowhere in the table. A fallback of 0 would let an
            // unknown name pass for "none".
            EXPECT_EQ(kiv_token_value(row.name, -7.0f), row.values[d]) << row.name << " density " << d;
            char at[32] = "@";
            strcat(at, row.name);
            EXPECT_EQ(kiv_token_value(at, -7.0f), row.values[d]) << at;
        }
    }
}

// One leading "@" is optional, case is ignored and the whole name must match; otherwise the
// caller's fallback comes back unchanged.
TEST_F(Tokens, LookupRules) {
    EXPECT_EQ(kiv_token_value("md", -1), 12);
    EXPECT_EQ(kiv_token_value("@md", -1), 12);
    EXPECT_EQ(kiv_token_value("@MD", -1), 12);
    EXPECT_EQ(kiv_token_value("@Control_MD", -1), 36);
    EXPECT_EQ(kiv_token_value("@", -1), -1);
    EXPECT_EQ(kiv_token_value("medium", -1), -1);
    EXPECT_EQ(kiv_token_value("mdx", -1), -1);
    EXPECT_EQ(kiv_token_value("@@md", -1), -1);
    EXPECT_EQ(kiv_token_value("", 5), 5);
    EXPECT_EQ(kiv_token_value(nullptr, 5), 5);
    EXPECT_TRUE(kiv_token_is_known("h4"));
    EXPECT_TRUE(kiv_token_is_known("@none"));
    EXPECT_FALSE(kiv_token_is_known("h5"));
    EXPECT_FALSE(kiv_token_is_known(nullptr));
}

TEST_F(Tokens, NamesListEndsWithNull) {
    for (int pass = 0; pass < 2; pass++) {
        int32_t count = 0;
        const char* const* names = kiv_token_names(&count);
        EXPECT_EQ(count, 21);
        for (int i = 0; i < 21; i++) EXPECT_STREQ(names[i], kTable[i].name);
        // The terminator sits just past the counted names, at index 21.
        EXPECT_EQ(names[21], nullptr);
    }
    EXPECT_NE(kiv_token_names(nullptr), nullptr);
}

TEST_F(Tokens, UnknownDensityChangesNothing) {
    // Starts from a density other than the default, so a rejected call that fell back to
    // comfortable would be noticed.
    ASSERT_EQ(kiv_density_set(nullptr, 2), 1);
    EXPECT_EQ(kiv_density_set(nullptr, 3), 0);
    EXPECT_EQ(kiv_density_set(nullptr, -1), 0);
    EXPECT_EQ(kiv_density_get(), 2);
}

TEST_F(Tokens, DensityRewritesOnlyTheLiveMetrics) {
    Harness a, b;
    ASSERT_EQ(kiv_density_set(a.ctx(), KIV_DENSITY_COMPACT), 1);
    EXPECT_EQ(kiv_control_height(a.ctx(), KIV_SIZE_LG), 36);
    EXPECT_EQ(kiv_control_height(a.ctx(), KIV_SIZE_SM), 26);
    EXPECT_EQ(kiv_control_height(a.ctx(), KIV_SIZE_MD), 30);
    // A size outside the known ones gets the medium height, 30 in compact.
    EXPECT_EQ(kiv_control_height(a.ctx(), 7), 30);
    // Compact column of the table above, with the radii first, then control heights, text sizes
    // and headings.
    const kiv_metrics compact = {8, 12, 14, 26, 30, 36, 10, 11, 12, 14, 32, 25, 20, 15};
    EXPECT_EQ(memcmp(&a.ctx()->theme.live.metrics, &compact, sizeof compact), 0);
    EXPECT_EQ(a.ctx()->theme.target.metrics.control_md, 36); // target keeps its own
    // Another context keeps its metrics until told; token lookups follow at once.
    EXPECT_EQ(kiv_control_height(b.ctx(), KIV_SIZE_MD), 36);
    EXPECT_EQ(kiv_token_value("control_md", 0), 30);
    // The density survives a theme transition.
    kiv_theme_set_dark(a.ctx(), 1);
    // The target still holds 36 for control_md, so a transition that blended metrics towards it
    // would move the live value away from 30.
    a.frames(40);
    EXPECT_EQ(memcmp(&a.ctx()->theme.live.metrics, &compact, sizeof compact), 0);
}

} // namespace
