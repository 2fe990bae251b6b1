// Glyph iteration over the built-in fonts: font choice along the fallback chain,
// kerning, tabular digits, icons and tracking.
#include "support/harness.h"
#include "text/internal.h"

#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

using kivtest::Harness;

struct Step {
    uint32_t cp;
    int32_t glyph, font;
    float x, advance, glyph_size, x_offset;
};

std::vector<Step> steps(kiv_ctx* ctx, int32_t font_id, float size, const char* text, int32_t length,
                        int tabular = 0) {
    std::vector<Step> out;
    if (length < 0) length = (int32_t)strlen(text);
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, kiv_font_resolve(ctx, font_id), size, tabular, text, length);
    while (kiv_glyph_next(&it)) out.push_back({it.cp, it.glyph, it.glyph_font, it.x, it.advance, it.glyph_size, it.x_offset});
    return out;
}

int32_t role(kiv_ctx* ctx, int32_t r) { return ctx->text.roles[r]; }

// Every step of a text, exactly; `general` steps without the font size's strip of
// printable ASCII, the way a code point outside it is stepped.
struct ExactStep {
    uint32_t cp;
    int32_t glyph, font, byte_start, byte_end;
    float x, advance, glyph_size, x_offset, pen_x;
    bool operator==(const ExactStep&) const = default;
};

std::vector<ExactStep> exact_steps(kiv_ctx* ctx, int32_t font_id, float size, const char* text, int tabular,
                                   bool general) {
    std::vector<ExactStep> out;
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, kiv_font_resolve(ctx, font_id), size, tabular, text, (int32_t)strlen(text));
    if (general) it.strip = nullptr;
    while (kiv_glyph_next(&it))
        out.push_back({it.cp, it.glyph, it.glyph_font, it.byte_start, it.byte_end, it.x, it.advance, it.glyph_size,
                       it.x_offset, it.pen_x});
    return out;
}

TEST(GlyphIter, TrackingBySize) {
    Harness h;
    const struct {
        float size, tracking;
    } kCases[] = {{10.0f, 0.10f}, {12.1f, 0.0f}, {14.0f, -0.087f}, {24.0f, -0.47f}};
    for (const auto& c : kCases) {
        kiv_glyph_iter it;
        kiv_glyph_iter_init(&it, h.ctx(), 0, c.size, 0, "a", 1);
        EXPECT_NEAR(it.tracking, c.tracking, 0.01f) << c.size;
    }
}

TEST(GlyphIter, KernedPairIsNarrowerThanItsParts) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    float av = kiv_text_measure(ctx, KIV_FONT_REGULAR, 20, "AV", -1, 0);
    float a = kiv_text_measure(ctx, KIV_FONT_REGULAR, 20, "A", -1, 0);
    float v = kiv_text_measure(ctx, KIV_FONT_REGULAR, 20, "V", -1, 0);
    EXPECT_LT(av, a + v - 0.5f);
    auto s = steps(ctx, KIV_FONT_REGULAR, 20, "AV", 2);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_LT(s[1].x, s[0].advance);
    EXPECT_FLOAT_EQ(av, s[1].x + s[1].advance);
    // The ASCII table and the direct lookup give the same pair value.
    const kiv_font& f = ctx->text.fonts.data[role(ctx, KIV_FONT_REGULAR)];
    ASSERT_NE(f.kern_table, nullptr);
    float direct = (float)kiv_stb_kern_advance(&f.info, f.ascii_glyph['A'], f.ascii_glyph['V']) / f.units_per_em;
    EXPECT_FLOAT_EQ(f.kern_table[('A' - 32) * 95 + ('V' - 32)], direct);
    EXPECT_LT(direct, 0.0f);
}

TEST(GlyphIter, TabularDigitsShareOneWidth) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    EXPECT_FLOAT_EQ(kiv_text_measure(ctx, KIV_FONT_REGULAR, 14, "1111", -1, 1),
                    kiv_text_measure(ctx, KIV_FONT_REGULAR, 14, "8888", -1, 1));
    EXPECT_LT(kiv_text_measure(ctx, KIV_FONT_REGULAR, 14, "1111", -1, 0),
              kiv_text_measure(ctx, KIV_FONT_REGULAR, 14, "8888", -1, 0));
    // A narrow digit is centred in the common width.
    auto s = steps(ctx, KIV_FONT_REGULAR, 14, "1", 1, 1);
    const kiv_font& f = ctx->text.fonts.data[role(ctx, KIV_FONT_REGULAR)];
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, 0, 14, 0, "1", 1);
    float tracking = it.tracking;
    float common = f.max_digit_advance * 14;
    float own = f.ascii_advance['1'] * 14;
    EXPECT_FLOAT_EQ(s[0].advance, common + tracking);
    EXPECT_FLOAT_EQ(s[0].x_offset, (common - own) / 2 + tracking / 2);
}

TEST(GlyphIter, IconInsideTextComesFromTheIconFont) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    auto s = steps(ctx, KIV_FONT_REGULAR, 14, "a\xEE\x81\xAE", -1); // U+E06E
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].font, role(ctx, KIV_FONT_ICON));
    EXPECT_NE(s[1].glyph, 0);
    EXPECT_FLOAT_EQ(s[1].glyph_size, 14 * 1.15f);
    const kiv_font& icon = ctx->text.fonts.data[role(ctx, KIV_FONT_ICON)];
    EXPECT_FLOAT_EQ(s[1].advance, kiv_font_glyph_advance(&icon, s[1].glyph) * 14 * 1.15f); // no tracking
    EXPECT_EQ(s[1].x_offset, 0.0f);
    EXPECT_FLOAT_EQ(s[1].x, s[0].x + s[0].advance); // no kerning across fonts
}

TEST(GlyphIter, FallbackChainAndMissingGlyphs) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    const char* kLeftArrow = "\xE2\x86\x90"; // in Inter, not in Geist Mono
    auto mono = steps(ctx, KIV_FONT_MONO, 14, kLeftArrow, -1);
    EXPECT_EQ(mono[0].font, role(ctx, KIV_FONT_REGULAR)); // mono's fallback
    EXPECT_FLOAT_EQ(mono[0].glyph_size, 14);

    // A copy of the mono font has no fallbacks: the first other font with the glyph.
    const kiv_font& m = ctx->text.fonts.data[role(ctx, KIV_FONT_MONO)];
    int32_t copy = kiv_font_add_memory(ctx, m.data, (int64_t)m.length, 1, 0);
    ASSERT_GE(copy, 16);
    auto other = steps(ctx, copy, 14, kLeftArrow, -1);
    EXPECT_EQ(other[0].font, 0);

    // A CJK code point no font has: glyph 0 of the run's font, its glyph-0 advance.
    auto cjk = steps(ctx, KIV_FONT_REGULAR, 14, "\xE4\xB8\xAD", -1); // U+4E2D
    EXPECT_EQ(cjk[0].glyph, 0);
    EXPECT_EQ(cjk[0].font, role(ctx, KIV_FONT_REGULAR));

    // A missing ASCII glyph (a control code) advances by tracking only.
    auto ctrl = steps(ctx, KIV_FONT_REGULAR, 14, "\x01", 1);
    EXPECT_EQ(ctrl[0].glyph, 0);
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, 0, 14, 0, "x", 1);
    EXPECT_FLOAT_EQ(ctrl[0].advance, it.tracking);
}

TEST(GlyphIter, KerningSplitAcrossFontsIsNotApplied) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    auto s = steps(ctx, KIV_FONT_MONO, 14, "T\xE2\x86\x90", -1);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_NE(s[0].font, s[1].font);
    EXPECT_FLOAT_EQ(s[1].x, s[0].x + s[0].advance);
}

TEST(GlyphIter, DecodingAndBytePositions) {
    Harness h;
    kiv_glyph_iter it;
    const char text[] = "a\xC3\xA9\xE2\x82"; // a, e acute, a cut 3-byte sequence
    kiv_glyph_iter_init(&it, h.ctx(), 0, 14, 0, text, 5);
    const struct {
        uint32_t cp;
        int32_t start, end;
    } kWant[] = {{'a', 0, 1}, {0xE9, 1, 3}, {0xFFFD, 3, 4}, {0xFFFD, 4, 5}};
    for (const auto& w : kWant) {
        ASSERT_EQ(kiv_glyph_next(&it), 1);
        EXPECT_EQ(it.cp, w.cp);
        EXPECT_EQ(it.byte_start, w.start);
        EXPECT_EQ(it.byte_end, w.end);
    }
    EXPECT_EQ(kiv_glyph_next(&it), 0);
}

// The strip of a font size steps printable ASCII by table; every step must equal the
// general one, through kerning pairs, tabular digits, fallbacks, icons, code points
// outside ASCII in between, and after a font changes its role.
TEST(GlyphIter, StripStepsEqualGeneralSteps) {
    const char* kTexts[] = {
        "AVATAR Wave, Tiny office: 1,234.50 $",
        "a\xEE\x81\xAE" "b T\xE2\x86\x90" "A \xC3\x89t\xC3\xA9 V",
        "Tab\tand\nnewline \x01 ~}|{",
        "1\xC3\xA9" "1 12:07 7A7",
    };
    const struct {
        const char* name;
        int32_t font;
        float size;
    } kRuns[] = {
        {"regular 14", KIV_FONT_REGULAR, 14.0f},
        {"medium 11.5", KIV_FONT_MEDIUM, 11.5f},
        {"mono 20", KIV_FONT_MONO, 20.0f},
        {"icon 16", KIV_FONT_ICON, 16.0f},
    };
    Harness h;
    kiv_ctx* ctx = h.ctx();
    auto check_all = [&](const char* when) {
        for (const auto& r : kRuns)
            for (const char* text : kTexts)
                for (int tabular : {0, 1}) {
                    SCOPED_TRACE(std::string(when) + ", " + r.name + ", tabular " + std::to_string(tabular) + ": " + text);
                    auto by_strip = exact_steps(ctx, r.font, r.size, text, tabular, false);
                    ASSERT_FALSE(by_strip.empty());
                    EXPECT_TRUE(by_strip == exact_steps(ctx, r.font, r.size, text, tabular, true));
                }
    };
    check_all("built-in roles");
    // The regular font taken as the icon font loses tracking and kerning.
    kiv_font_set_role(ctx, KIV_FONT_ICON, KIV_FONT_REGULAR);
    check_all("regular as icon");
}

TEST(GlyphIter, NothingToIterate) {
    Harness h;
    kiv_ctx* ctx = h.ctx();
    EXPECT_EQ(steps(ctx, 16 + 99, 14, "abc", 3).size(), 3u); // an unknown id resolves to font 0
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, 99, 14, 0, "abc", 3); // index out of range
    EXPECT_EQ(kiv_glyph_next(&it), 0);
    kiv_glyph_iter_init(&it, ctx, -1, 14, 0, "abc", 3);
    EXPECT_EQ(kiv_glyph_next(&it), 0);
    kiv_glyph_iter_init(&it, ctx, 0, 14, 0, "abc", -2); // negative length
    EXPECT_EQ(kiv_glyph_next(&it), 0);
    kiv_glyph_iter_init(&it, ctx, 0, 14, 0, nullptr, 3);
    EXPECT_EQ(kiv_glyph_next(&it), 0);
}

} // namespace
