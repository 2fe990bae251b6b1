// Colour maths. Mixing, lightness steps and contrast fixes all work in OKLab, so
// equal steps look equal; the packed kiv_color stays sRGB with straight alpha.
// Arithmetic runs in double so that every target rounds to the same bytes.
#include "color_internal.h"

#include <math.h>

namespace {

// Linear sRGB to cone response (LMS), the revision published with OKLab.
constexpr double kRgbToLms[3][3] = {
    {0.4122214708, 0.5363325363, 0.0514459929},
    {0.2119034982, 0.6806995451, 0.1073969566},
    {0.0883024619, 0.2817188376, 0.6299787005},
};
// Cube-rooted LMS to L, a, b.
constexpr double kLmsToLab[3][3] = {
    {0.2104542553, 0.7936177850, -0.0040720468},
    {1.9779984951, -2.4285922050, 0.4505937099},
    {0.0259040371, 0.7827717662, -0.8086757660},
};
// L, a, b to cube-rooted LMS.
constexpr double kLabToLms[3][3] = {
    {1.0, 0.3963377774, 0.2158037573},
    {1.0, -0.1055613458, -0.0638541728},
    {1.0, -0.0894841775, -1.2914855480},
};
// LMS to linear sRGB.
constexpr double kLmsToRgb[3][3] = {
    {4.0767416621, -3.3077115913, 0.2309699292},
    {-1.2684380046, 2.6097574011, -0.3413193965},
    {-0.0041960863, -0.7034186147, 1.7076147010},
};

constexpr double kPi = 3.14159265358979323846;

// WCAG luminance weights of linear R, G, B.
constexpr double kLuminanceWeights[3] = {0.2126, 0.7152, 0.0722};

// Lightness step and chroma damping of one contrast-fixing step, and their count.
constexpr float kContrastStepL = 0.025f;
constexpr float kContrastChromaKeep = 0.97f;
constexpr int kContrastSteps = 24;
// Above this background luminance text goes darker, else lighter.
constexpr double kLightBackground = 0.18;

void mul3(const double m[3][3], const double in[3], double out[3]) {
    for (int i = 0; i < 3; i++) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

uint8_t alpha_byte(float alpha) {
    // NaN counts as transparent, like a negative alpha.
    if (!(alpha > 0.0f)) return 0;
    if (alpha > 1.0f) alpha = 1.0f;
    return (uint8_t)(int)(alpha * 255.0f + 0.5f);
}

kiv_color pack(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (kiv_color)r | ((kiv_color)g << 8) | ((kiv_color)b << 16) | ((kiv_color)a << 24);
}

kiv_oklab oklab_of(kiv_color c) { return kiv_color_srgb_to_oklab(kiv_color_r(c), kiv_color_g(c), kiv_color_b(c)); }

double luminance_of(kiv_color c) { return kiv_color_luminance(kiv_color_r(c), kiv_color_g(c), kiv_color_b(c)); }

double contrast_ratio(double y1, double y2) {
    double hi = y1 > y2 ? y1 : y2;
    double lo = y1 > y2 ? y2 : y1;
    return (hi + 0.05) / (lo + 0.05);
}

} // namespace

double kiv_srgb_decode(uint8_t byte) {
    double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
}

uint8_t kiv_srgb_encode(double v) {
    // Out-of-gamut values clamp; NaN counts as 0.
    if (!(v > 0.0)) v = 0.0;
    if (v > 1.0) v = 1.0;
    double c = v <= 0.0031308 ? 12.92 * v : 1.055 * pow(v, 1.0 / 2.4) - 0.055;
    return (uint8_t)(int)(c * 255.0 + 0.5);
}

extern "C" {

kiv_oklab kiv_color_srgb_to_oklab(uint8_t r, uint8_t g, uint8_t b) {
    double rgb[3] = {kiv_srgb_decode(r), kiv_srgb_decode(g), kiv_srgb_decode(b)};
    double lms[3];
    mul3(kRgbToLms, rgb, lms);
    for (double& v : lms) v = cbrt(v);
    double lab[3];
    mul3(kLmsToLab, lms, lab);
    return kiv_oklab{(float)lab[0], (float)lab[1], (float)lab[2]};
}

kiv_color kiv_color_from_oklab(kiv_oklab lab, float alpha) {
    double in[3] = {lab.L, lab.a, lab.b};
    double lms[3];
    mul3(kLabToLms, in, lms);
    for (double& v : lms) v = v * v * v;
    double rgb[3];
    mul3(kLmsToRgb, lms, rgb);
    return pack(kiv_srgb_encode(rgb[0]), kiv_srgb_encode(rgb[1]), kiv_srgb_encode(rgb[2]), alpha_byte(alpha));
}

kiv_color kiv_color_oklcha(float L, float chroma, float hue, float alpha) {
    double h = hue * kPi / 180.0;
    return kiv_color_from_oklab(kiv_oklab{L, (float)(chroma * cos(h)), (float)(chroma * sin(h))}, alpha);
}

kiv_color kiv_color_oklch(float L, float chroma, float hue) { return kiv_color_oklcha(L, chroma, hue, 1.0f); }

kiv_color kiv_color_mix(kiv_color a, kiv_color b, float t) {
    if (t <= 0.0f) return a;
    if (t >= 1.0f) return b;
    float alpha_a = kiv_color_a(a) / 255.0f;
    float alpha_b = kiv_color_a(b) / 255.0f;
    float alpha = alpha_a + (alpha_b - alpha_a) * t;
    if (alpha <= 0.0001f) return 0;
    // Premultiplied: each end weighs by its own alpha, so a transparent end adds no hue.
    float wa = alpha_a * (1.0f - t);
    float wb = alpha_b * t;
    kiv_oklab la = oklab_of(a);
    kiv_oklab lb = oklab_of(b);
    kiv_oklab out = {(wa * la.L + wb * lb.L) / alpha, (wa * la.a + wb * lb.a) / alpha,
                     (wa * la.b + wb * lb.b) / alpha};
    return kiv_color_from_oklab(out, alpha);
}

kiv_color kiv_color_set_lightness(kiv_color color, float L, float chroma_factor) {
    kiv_oklab lab = oklab_of(color);
    kiv_color rgb = kiv_color_from_oklab(kiv_oklab{L, lab.a * chroma_factor, lab.b * chroma_factor}, 1.0f);
    return (rgb & 0x00FFFFFFu) | (color & 0xFF000000u);
}

kiv_color kiv_color_scale_alpha(kiv_color color, float factor) {
    float scaled = kiv_color_a(color) * factor + 0.5f;
    // Compared before the cast: a huge or NaN product must not reach the integer conversion.
    int alpha = !(scaled > 0.0f) ? 0 : scaled >= 255.0f ? 255 : (int)scaled;
    return (color & 0x00FFFFFFu) | ((kiv_color)alpha << 24);
}

float kiv_color_luminance(uint8_t r, uint8_t g, uint8_t b) {
    return (float)(kLuminanceWeights[0] * kiv_srgb_decode(r) + kLuminanceWeights[1] * kiv_srgb_decode(g) +
                   kLuminanceWeights[2] * kiv_srgb_decode(b));
}

kiv_color kiv_color_ensure_contrast(kiv_color color, kiv_color background, float target_ratio) {
    double yb = luminance_of(background);
    float step = yb > kLightBackground ? -kContrastStepL : kContrastStepL;
    float alpha = kiv_color_a(color) / 255.0f;
    kiv_oklab lab = oklab_of(color);
    kiv_color current = color;
    for (int i = 0; i < kContrastSteps; i++) {
        if (contrast_ratio(luminance_of(current), yb) >= target_ratio) return current;
        lab.L += step;
        lab.L = lab.L < 0.0f ? 0.0f : lab.L > 1.0f ? 1.0f : lab.L;
        lab.a *= kContrastChromaKeep;
        lab.b *= kContrastChromaKeep;
        current = kiv_color_from_oklab(lab, alpha);
    }
    return current;
}

kiv_color kiv_color_readable_on(uint8_t r, uint8_t g, uint8_t b) {
    return kiv_color_ensure_contrast(0xFFFFFFFFu, pack(r, g, b, 255), 4.5f);
}

void kiv_color_rgb_to_hsv(uint8_t r, uint8_t g, uint8_t b, float* out_hue, float* out_saturation,
                          float* out_value) {
    float rf = r / 255.0f, gf = g / 255.0f, bf = b / 255.0f;
    float max = fmaxf(rf, fmaxf(gf, bf));
    float min = fminf(rf, fminf(gf, bf));
    float delta = max - min;
    float hue = 0.0f;
    if (delta > 0.0f) {
        if (max == rf)
            hue = 60.0f * fmodf((gf - bf) / delta, 6.0f);
        else if (max == gf)
            hue = 60.0f * ((bf - rf) / delta + 2.0f);
        else
            hue = 60.0f * ((rf - gf) / delta + 4.0f);
        if (hue < 0.0f) hue += 360.0f;
    }
    *out_hue = hue;
    *out_saturation = max > 0.0f ? delta / max : 0.0f;
    *out_value = max;
}

} // extern "C"
