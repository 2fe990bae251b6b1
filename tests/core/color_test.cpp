/*
 * Checks the colour functions from the conversions up: sRGB to OKLab and back, then mixing and
 * lightness built on OKLab, then alpha, WCAG contrast, HSV and the sRGB curve. Expected values are
 * literals or published figures where possible. The contrast tests measure with a local ratio
 * helper over the library's own luminance, so the luminance reference figures must hold for the
 * other contrast results to mean anything. The tests share no mutable state and need no context or
 * frame.
 */
#include "core/color_internal.h"

#include <gtest/gtest.h>
#include <math.h>

namespace {

// Red sits in the lowest byte and alpha in the highest, so opaque red is 0xFF0000FF. Nothing is
// masked: a channel above 255 would spill into the next one.
constexpr kiv_color rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// WCAG ratio: the lighter luminance plus 0.05 over the darker plus 0.05. Sorting with fmax and
// fmin makes the argument order irrelevant. Black and white give 1.05 / 0.05 = 21. Alpha is
// ignored.
double contrast(kiv_color x, kiv_color y) {
    double a = kiv_color_luminance(kiv_color_r(x), kiv_color_g(x), kiv_color_b(x));
    double b = kiv_color_luminance(kiv_color_r(y), kiv_color_g(y), kiv_color_b(y));
    return (fmax(a, b) + 0.05) / (fmin(a, b) + 0.05);
}

// Published OKLab coordinates of the sRGB primaries and white (OKLab's reference
// values, also those of CSS Color 4).
struct LabCase {
    uint8_t r, g, b;
    // The OKLab b axis is called bb because b is already the blue byte.
    float L, a, bb;
};
constexpr LabCase kPublishedLab[] = {
    {255, 0, 0, 0.627955f, 0.224863f, 0.125846f},
    {0, 255, 0, 0.866440f, -0.233888f, 0.179498f},
    {0, 0, 255, 0.452014f, -0.032457f, -0.311528f},
    {255, 255, 255, 1.0f, 0.0f, 0.0f},
    {0, 0, 0, 0.0f, 0.0f, 0.0f},
};

TEST(ColorMaths, PrimariesMatchPublishedOklab) {
    for (const LabCase& c : kPublishedLab) {
        kiv_oklab lab = kiv_color_srgb_to_oklab(c.r, c.g, c.b);
        EXPECT_NEAR(lab.L, c.L, 2e-4) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_NEAR(lab.a, c.a, 2e-4);
        EXPECT_NEAR(lab.b, c.bb, 2e-4);
    }
}

TEST(ColorMaths, OklchOfPublishedRedGivesRed) {
    // CSS Color 4: red is oklch(0.627955 0.257683 29.2339).
    EXPECT_EQ(kiv_color_oklch(0.627955f, 0.257683f, 29.2339f), rgba(255, 0, 0));
    // Half of 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(kiv_color_oklcha(0.627955f, 0.257683f, 29.2339f, 0.5f), rgba(255, 0, 0, 128));
}

TEST(ColorMaths, RoundTripKeepsBytes) {
    // The steps 15, 17 and 51 all divide 255, so both ends of each channel are covered: 18 * 16 *
    // 6 = 1728 colours. Each channel may come back one off.
    for (uint32_t r = 0; r < 256; r += 15)
        for (uint32_t g = 0; g < 256; g += 17)
            for (uint32_t b = 0; b < 256; b += 51) {
                kiv_color back = kiv_color_from_oklab(kiv_color_srgb_to_oklab((uint8_t)r, (uint8_t)g, (uint8_t)b), 1.0f);
                EXPECT_NEAR(kiv_color_r(back), r, 1);
                EXPECT_NEAR(kiv_color_g(back), g, 1);
                EXPECT_NEAR(kiv_color_b(back), b, 1);
                EXPECT_EQ(kiv_color_a(back), 255);
            }
}

TEST(ColorMaths, FromOklabClampsOutOfGamutAndAlpha) {
    EXPECT_EQ(kiv_color_from_oklab(kiv_oklab{2.0f, 0, 0}, 3.0f), rgba(255, 255, 255, 255));
    EXPECT_EQ(kiv_color_from_oklab(kiv_oklab{-1.0f, 0, 0}, -1.0f), rgba(0, 0, 0, 0));
    // A NaN alpha must end as 0, not reach the conversion to a byte.
    EXPECT_EQ(kiv_color_a(kiv_color_from_oklab(kiv_oklab{0.5f, 0, 0}, NAN)), 0);
}

TEST(ColorMix, BlackAndWhiteMeetAtTheOklabMidpoint) {
    // OKLab L 0.5 is sRGB 99 (computed independently); the sRGB byte midpoint would be 128.
    kiv_color mid = kiv_color_mix(rgba(0, 0, 0), rgba(255, 255, 255), 0.5f);
    EXPECT_EQ(mid, rgba(99, 99, 99));
    EXPECT_NEAR(kiv_color_srgb_to_oklab(99, 99, 99).L, 0.5f, 0.003f);
}

TEST(ColorMix, EndsAndOutOfRangeT) {
    kiv_color a = rgba(10, 20, 30, 40), b = rgba(200, 100, 50, 250);
    // At or beyond an end the input comes back bit for bit, alpha included, with no rounding from
    // a trip through OKLab.
    EXPECT_EQ(kiv_color_mix(a, b, 0.0f), a);
    EXPECT_EQ(kiv_color_mix(a, b, -3.0f), a);
    EXPECT_EQ(kiv_color_mix(a, b, 1.0f), b);
    EXPECT_EQ(kiv_color_mix(a, b, 7.0f), b);
}

TEST(ColorMix, TransparentEndsGiveNothingAndAddNoHue) {
    EXPECT_EQ(kiv_color_mix(rgba(255, 0, 0, 0), rgba(0, 0, 255, 0), 0.5f), 0u);
    // Colours weigh in by their alpha, so the transparent blue adds no hue: red stays pure and
    // only alpha halves, 127.5 rounding to 128.
    kiv_color m = kiv_color_mix(rgba(255, 0, 0), rgba(0, 0, 255, 0), 0.5f);
    EXPECT_EQ(m, rgba(255, 0, 0, 128));
}

TEST(ColorMix, TokensAreNotResolved) {
    // Mixing works on the raw word; callers resolve tokens first.
    kiv_color token = 0x001DC500u | 11;
    // The token's top byte is 0, so it reads as fully transparent and the mix gives 0.
    EXPECT_EQ(kiv_color_mix(token, token, 0.5f), 0u);
}

TEST(ColorOps, SetLightnessKeepsAlpha) {
    kiv_color c = kiv_color_set_lightness(rgba(255, 0, 0, 77), 1.0f, 0.0f);
    EXPECT_EQ(c, rgba(255, 255, 255, 77));
    // Blue at lightness 0.5 with a last argument of 0 loses its hue and lands on the same grey 99
    // as the black and white midpoint.
    kiv_color g = kiv_color_set_lightness(rgba(0, 0, 255, 200), 0.5f, 0.0f);
    EXPECT_EQ(g, rgba(99, 99, 99, 200));
}

struct AlphaCase {
    kiv_color in;
    float factor;
    uint32_t alpha;
};
// 255 * 0.5 is 127.5 and rounds to 128. The factor 1e30 shows that the product is clamped before
// it becomes an integer, and NaN gives 0.
constexpr AlphaCase kAlphaCases[] = {
    {rgba(1, 2, 3, 255), 0.5f, 128}, {rgba(1, 2, 3, 255), 2.0f, 255}, {rgba(1, 2, 3, 100), -1.0f, 0},
    {rgba(1, 2, 3, 10), 0.0f, 0},    {rgba(1, 2, 3, 255), 1e30f, 255}, {rgba(1, 2, 3, 255), NAN, 0},
};

TEST(ColorOps, ScaleAlpha) {
    for (const AlphaCase& c : kAlphaCases) {
        kiv_color out = kiv_color_scale_alpha(c.in, c.factor);
        // The mask leaves out alpha, so this proves the three colour bytes are untouched.
        EXPECT_EQ(out & 0x00FFFFFFu, c.in & 0x00FFFFFFu);
        EXPECT_EQ(kiv_color_a(out), c.alpha) << c.factor;
    }
}

// WCAG figures: black on white 21:1, #767676 on white 4.54:1 (the lightest grey that
// passes AA), #777777 4.48:1, pure red 4.00:1, pure blue 8.59:1.
struct WcagCase {
    kiv_color fg;
    double ratio;
};
constexpr WcagCase kWcag[] = {
    {rgba(0, 0, 0), 21.0},  {rgba(0x76, 0x76, 0x76), 4.54}, {rgba(0x77, 0x77, 0x77), 4.48},
    {rgba(255, 0, 0), 4.00}, {rgba(0, 0, 255), 8.59},
};

TEST(ColorContrast, WcagReferenceFigures) {
    EXPECT_FLOAT_EQ(kiv_color_luminance(255, 255, 255), 1.0f);
    EXPECT_FLOAT_EQ(kiv_color_luminance(0, 0, 0), 0.0f);
    // The figures have two decimals, so the tolerance is half of the last digit.
    for (const WcagCase& c : kWcag) EXPECT_NEAR(contrast(c.fg, rgba(255, 255, 255)), c.ratio, 0.005);
}

TEST(ColorContrast, ReadableOn) {
    EXPECT_EQ(kiv_color_readable_on(0, 0, 0), rgba(255, 255, 255));
    // On white only the properties are fixed, not the exact colour: enough contrast, a neutral
    // grey and full opacity.
    kiv_color on_white = kiv_color_readable_on(255, 255, 255);
    EXPECT_GE(contrast(on_white, rgba(255, 255, 255)), 4.5);
    EXPECT_EQ(kiv_color_r(on_white), kiv_color_g(on_white));
    EXPECT_EQ(kiv_color_g(on_white), kiv_color_b(on_white));
    EXPECT_EQ(kiv_color_a(on_white), 255);
}

TEST(ColorContrast, EnsureContrast) {
    kiv_color bg = rgba(0x20, 0x20, 0x20);
    kiv_color good = rgba(240, 240, 240, 77);
    EXPECT_EQ(kiv_color_ensure_contrast(good, bg, 4.5f), good);
    // A dark background pushes the colour lighter, keeping its alpha.
    kiv_color fixed = kiv_color_ensure_contrast(rgba(0x40, 0x30, 0x80, 90), bg, 4.5f);
    EXPECT_GE(contrast(fixed, bg), 4.5);
    EXPECT_EQ(kiv_color_a(fixed), 90);
    // An unreachable ratio stops after 24 steps of 0.025: from L 0 at most L 0.6.
    kiv_color capped = kiv_color_ensure_contrast(rgba(0, 0, 0), rgba(0, 0, 0), 30.0f);
    // 30:1 is above the 21:1 maximum, so only the step limit can end the search.
    EXPECT_NEAR(kiv_color_srgb_to_oklab(kiv_color_r(capped), kiv_color_g(capped), kiv_color_b(capped)).L, 0.6f,
                0.003f);
}

struct HsvCase {
    uint8_t r, g, b;
    float h, s, v;
};
// Black and grey have no hue and must give 0 for it, with no division by zero. For 255, 0, 128 the
// hue is 60 * (0 - 128) / 255 = -30.118, wrapped by 360 to 329.882.
constexpr HsvCase kHsv[] = {
    {255, 0, 0, 0, 1, 1},       {0, 255, 0, 120, 1, 1}, {0, 0, 255, 240, 1, 1},  {255, 0, 255, 300, 1, 1},
    {255, 0, 128, 329.882f, 1, 1}, {0, 0, 0, 0, 0, 0},  {128, 128, 128, 0, 0, 128 / 255.0f},
    {255, 255, 0, 60, 1, 1},
};

TEST(ColorOps, RgbToHsv) {
    for (const HsvCase& c : kHsv) {
        float h, s, v;
        kiv_color_rgb_to_hsv(c.r, c.g, c.b, &h, &s, &v);
        EXPECT_NEAR(h, c.h, 0.01f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
    }
}

TEST(ColorOps, SrgbTransferCurve) {
    EXPECT_DOUBLE_EQ(kiv_srgb_decode(0), 0.0);
    EXPECT_DOUBLE_EQ(kiv_srgb_decode(255), 1.0);
    // 10 / 255 is about 0.0392, just under the 0.04045 where the sRGB curve leaves its linear
    // part.
    EXPECT_NEAR(kiv_srgb_decode(10), 10 / 255.0 / 12.92, 1e-12); // linear toe
    // All 256 bytes must survive exactly, with no one-off allowance as in the OKLab round trip.
    for (int i = 0; i < 256; i++) EXPECT_EQ(kiv_srgb_encode(kiv_srgb_decode((uint8_t)i)), i);
    EXPECT_EQ(kiv_srgb_encode(-0.5), 0);
    EXPECT_EQ(kiv_srgb_encode(4.0), 255);
    EXPECT_EQ(kiv_srgb_encode(NAN), 0);
}

} // namespace
