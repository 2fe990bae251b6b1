// Chart foundations shared by every chart, gauge and instrument: the text of a value,
// nice axis scales, series colours and the two legends drawn from draw callbacks.
#include "internal.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// ---- Value text ----

// The magnitude table of values without a format: the first row whose threshold
// |value| reaches gives the format and the divisor (single precision).
struct magnitude_row {
    float threshold;
    const char* format;
    float divisor;
};
constexpr magnitude_row kMagnitudes[] = {
    {1e9f, "%.1fB", 1e9f},
    {1e6f, "%.1fM", 1e6f},
    {1e4f, "%.0fk", 1000.0f},
    {1e3f, "%.1fk", 1000.0f},
};

bool has_currency_sign(const char* format) {
    return strchr(format, '$') || strstr(format, "\xE2\x82\xAC") || strstr(format, "\xC2\xA3");
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A "," after every digit of the text's first run of digits that has a positive
// multiple of three digits after it within the run; later runs are left alone.
char* group_first_digit_run(kiv_ctx* ctx, char* text) {
    const char* run = text;
    while (*run && !is_digit(*run)) run++;
    int32_t n = 0;
    while (is_digit(run[n])) n++;
    if (n <= 3) return text;
    const uint64_t length = strlen(text);
    char* out = (char*)kiv_arena_alloc(ctx, length + (uint64_t)((n - 1) / 3) + 1);
    const size_t before = (size_t)(run - text);
    memcpy(out, text, before);
    char* w = out + before;
    for (int32_t i = 0; i < n; i++) {
        *w++ = run[i];
        const int32_t after = n - 1 - i;
        if (after > 0 && after % 3 == 0) *w++ = ',';
    }
    strcpy(w, run + n);
    return out;
}

// A zero shown as "0k" or "0.0M" says nothing the bare number does not.
void trim_zero_suffix(char* text) {
    const size_t n = strlen(text);
    if (n < 2 || text[n - 2] != '0') return;
    const char last = text[n - 1];
    if (last == 'B' || last == 'K' || last == 'M' || last == 'k') text[n - 1] = 0;
}

// From here on a value shows as a power of ten: "1000000020040877342720.0B" says no
// more than "1e30". A caller's format is kept up to a thousand times further, past
// where a float's seven digits would be padded with invented ones.
constexpr float kExponentFrom = 1e12f;
constexpr float kFormatExponentFrom = 1e15f;

// "1.0e+30" as "1e30", "-1.5e+30" as "-1.5e30": a trailing ".0", the exponent's plus
// and its leading zeros go. Rewritten in place; the text only shrinks.
void compact_exponent(char* text) {
    char* e = strchr(text, 'e');
    if (!e) return;
    char* w = e;
    if (w - text >= 2 && w[-1] == '0' && w[-2] == '.') w -= 2;
    *w++ = 'e';
    const char* r = e + 1;
    if (*r == '+') r++;
    else if (*r == '-') *w++ = *r++;
    while (*r == '0' && r[1]) r++;
    memmove(w, r, strlen(r) + 1);
}

char* format_by_magnitude(kiv_ctx* ctx, float value) {
    // -0 would print as "-0": an axis tick computed from a negative zero reads "0".
    if (value == 0.0f) value = 0.0f;
    const float m = fabsf(value);
    if (m >= kExponentFrom) {
        char* text = kiv_kit_format_number(ctx, "%.1e", (double)value);
        if (text) compact_exponent(text);
        return text;
    }
    for (const magnitude_row& row : kMagnitudes)
        if (m >= row.threshold) return kiv_kit_format_number(ctx, row.format, (double)(value / row.divisor));
    // Every magnitude of 2^23 and up is whole, which truncf already says.
    const char* format = truncf(m) == m ? "%.0f" : m < 10.0f ? "%.2f" : "%.1f";
    return kiv_kit_format_number(ctx, format, (double)value);
}

// ---- Nice scale ----

constexpr float kScaleEpsilon = 1.1920929e-7f; // FLT_EPSILON
constexpr float kScaleEpsilonTicks = 16.0f;

// Powers of ten from 1e-45 (the smallest that is a non-zero float) to 1e38 as doubles
// (the literals round exactly), so the decade of a float span is found by comparison
// rather than by a C runtime's log10, which rounds differently on different builds.
constexpr int32_t kDecadeLow = -45;
constexpr double kDecades[] = {
    1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33, 1e-32,
    1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21, 1e-20, 1e-19, 1e-18, 1e-17,
    1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,  1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,
    1e-1,  1e0,   1e1,   1e2,   1e3,   1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,
    1e14,  1e15,  1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,  1e28,
    1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,
};
constexpr int32_t kDecadeCount = (int32_t)(sizeof kDecades / sizeof kDecades[0]);
static_assert(kDecadeLow + kDecadeCount - 1 == 38, "the decades end at 1e38");

// 10^floor(log10(raw)) as a float, for a positive finite raw; raws below the table
// take its first entry, so the step never becomes 0.
float decade_of(float raw) {
    int32_t k = 0;
    while (k + 1 < kDecadeCount && kDecades[k + 1] <= (double)raw) k++;
    return (float)kDecades[k];
}

// The step's multiple of its decade: 1, 2, 2.5, 5 or 10.
float nice_multiple(float f) {
    if (f < 1.5f) return 1.0f;
    if (f < 2.25f) return 2.0f;
    if (f < 3.5f) return 2.5f;
    if (f < 7.5f) return 5.0f;
    return 10.0f;
}

// ---- Axis texts ----

// An axis without a caller's format counts in powers of ten past this many decimals.
constexpr int32_t kAxisMostDecimals = 6;
constexpr int32_t kAxisDecimalsSearched = 12;
// How near a whole number a scaled step must come to count as one, of the step.
constexpr double kAxisWholeShare = 1e-3;

// floor(log10(m)) of a positive finite magnitude, by the decade table.
int32_t decade_exponent(double m) {
    int32_t k = 0;
    while (k + 1 < kDecadeCount && kDecades[k + 1] <= m) k++;
    return kDecadeLow + k;
}

// The fewest decimals that write every multiple of the step exactly (0.25 needs 2).
int32_t step_decimals(double step) {
    double scaled = step;
    for (int32_t d = 0; d < kAxisDecimalsSearched; d++, scaled *= 10.0)
        if (fabs(scaled - nearbyint(scaled)) <= kAxisWholeShare * scaled) return d;
    return kAxisDecimalsSearched;
}

// One unit for the whole axis: a magnitude letter, or a power of ten past the letters.
struct axis_unit {
    double size;
    const char* letter; // "B", "M", "k" or ""
    int32_t exponent;   // used when the letter is null
};

// An axis below ten thousand counts in plain numbers: "0, 250 ... 1000" reads better
// than "0, 0.25k ... 1.00k", and four digits fit a label column.
constexpr double kAxisLettersFrom = 1e4;

axis_unit unit_of_axis(double m) {
    if (m >= (double)kExponentFrom) return axis_unit{pow(10.0, decade_exponent(m)), nullptr, decade_exponent(m)};
    for (const magnitude_row& row : kMagnitudes)
        if (m >= (double)row.threshold && m >= kAxisLettersFrom)
            return axis_unit{(double)row.divisor, row.format + strlen(row.format) - 1, 0};
    return axis_unit{1.0, "", 0};
}

// ---- Legends ----

constexpr float kLegendSwatch = 8.0f;       // side of a swatch, logical pixels
constexpr float kLegendSwatchRadius = 2.5f;
constexpr float kLegendSwatchTop = 5.0f;     // below the line's top
constexpr float kLegendLabelX = 13.0f;       // label start after the swatch's left edge
constexpr float kLegendEntryExtra = 14.0f;   // entry width beyond its label
constexpr float kLegendEntryGap = 16.0f;
constexpr float kLegendLine = 18.0f;         // height of one line
constexpr float kLegendLineStep = 22.0f;     // top of one line to the next
constexpr float kLegendDimmed = 0.45f;

constexpr int32_t kScaleCells = 5;
constexpr float kScaleLevels[kScaleCells] = {1.0f, 0.76f, 0.52f, 0.27f, 0.0f}; // right to left
constexpr float kScaleCellGap = 4.0f;
constexpr float kScaleLabelGap = 8.0f;
constexpr float kScaleEmptyDark = 0.07f;  // foreground mixed into the surface
constexpr float kScaleEmptyLight = 0.055f;

float legend_text_size(const kiv_ctx* ctx) { return kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs); }

} // namespace

extern "C" {

char* kiv_chart_format_value(kiv_ctx* ctx, const char* format, float value) {
    // A value no axis can hold reads as missing, with or without a format.
    if (!isfinite(value)) return kiv_arena_strdup(ctx, kiv_kit_missing_text);
    if (fabsf(value) >= kFormatExponentFrom) return format_by_magnitude(ctx, value);
    char* text = format && *format ? kiv_kit_format_number(ctx, format, (double)value) : nullptr;
    if (!text) return format_by_magnitude(ctx, value);
    if (has_currency_sign(format)) text = group_first_digit_run(ctx, text);
    if (value == 0.0f) trim_zero_suffix(text);
    return text;
}

float kiv_chart_scale_epsilon(float lo, float hi, float ticks) {
    return fmaxf(fabsf(lo), fabsf(hi)) * kScaleEpsilon * kScaleEpsilonTicks * ticks;
}

void kiv_chart_nice_scale(float lo, float hi, int32_t ticks, float* out_min, float* out_max, float* out_step) {
    // Callers pass 2 or more; a count below 1 would divide by zero or flip the step.
    const float n = ticks >= 1 ? (float)ticks : 1.0f;
    const float eps = kiv_chart_scale_epsilon(lo, hi, n);
    if (lo < hi) {
        if (eps > hi - lo) hi = lo + eps;
    } else {
        hi = lo + fmaxf(1.0f, eps);
    }
    const float raw = (hi - lo) / n;
    float lower = NAN, upper = NAN, step = NAN;
    if (isfinite(lo) && isfinite(hi) && isfinite(raw)) {
        const float base = decade_of(raw);
        step = base * nice_multiple(raw / base);
        lower = floorf(lo / step) * step;
        upper = ceilf(hi / step) * step;
        if (0.5f * step > upper - lower) upper = lower + step;
        if (!isfinite(step) || !isfinite(lower) || !isfinite(upper)) lower = upper = step = NAN;
    }
    if (out_min) *out_min = lower;
    if (out_max) *out_max = upper;
    if (out_step) *out_step = step;
}

} // extern "C"

void kiv_chart_axis_texts(kiv_ctx* ctx, const char* format, const float* values, int32_t count, float step,
                          int32_t min_decimals, const char** out) {
    double m = 0.0;
    for (int32_t i = 0; i < count; i++)
        if (isfinite(values[i])) m = fmax(m, fabs((double)values[i]));
    // A caller's format says how its numbers read; an axis with no span has no step.
    if (kiv_kit_format_shows_number(format) || !(step > 0.0f) || !isfinite(step) || m == 0.0) {
        for (int32_t i = 0; i < count; i++) out[i] = kiv_chart_format_value(ctx, format, values[i]);
        return;
    }
    axis_unit unit = unit_of_axis(m);
    int32_t decimals = step_decimals((double)step / unit.size);
    // Past six decimals the digits before them say little: count in the step's powers.
    if (decimals > kAxisMostDecimals && unit.size == 1.0) {
        unit = axis_unit{pow(10.0, decade_exponent(m)), nullptr, decade_exponent(m)};
        decimals = step_decimals((double)step / unit.size);
    }
    if (decimals < min_decimals) decimals = min_decimals;
    if (decimals > kAxisDecimalsSearched) decimals = kAxisDecimalsSearched;
    char number[24];
    if (unit.letter) snprintf(number, sizeof number, "%%.%df%s", (int)decimals, unit.letter);
    else snprintf(number, sizeof number, "%%.%dfe%d", (int)decimals, (int)unit.exponent);
    for (int32_t i = 0; i < count; i++) {
        // A zero reads "0" in any unit: it needs no decimals to differ from its neighbours.
        if (values[i] == 0.0f) out[i] = "0";
        else out[i] = kiv_kit_format_number(ctx, number, (double)values[i] / unit.size);
    }
}

float* kiv_chart_values_copy(kiv_ctx* ctx, const float* values, int32_t n) {
    float* out = (float*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(float));
    for (int32_t i = 0; values && i < n; i++) out[i] = kiv_finite_or_nan(values[i]);
    return out;
}

extern "C" {

kiv_color kiv_chart_color(kiv_ctx* ctx, kiv_color color, uint32_t index) {
    if (kiv_color_a(color) != 0) return color;
    const uint32_t slot = color & 0xFFu;
    if (kiv_color_is_token(color)) return kiv_palette_get(ctx, (int32_t)slot);
    return kiv_palette_get(ctx, KIV_PAL_SERIES_1 + (int32_t)(index % 6u));
}

float kiv_chart_legend(kiv_ctx* ctx, float x, float y, float available_width, const char* const* labels,
                       const kiv_color* colors, int32_t count, int32_t highlighted, int draw) {
    if (count == 0) return 0.0f;
    const float s = legend_text_size(ctx);
    const float t = kiv_text_block_height(ctx, KIV_FONT_REGULAR, s);
    const kiv_color label_color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const float radii[4] = {kLegendSwatchRadius, kLegendSwatchRadius, kLegendSwatchRadius, kLegendSwatchRadius};
    float pen_x = x, pen_y = y;
    for (int32_t i = 0; i < count; i++) {
        const char* label = labels && labels[i] ? labels[i] : "";
        const float w = kLegendEntryExtra + kiv_text_measure(ctx, KIV_FONT_REGULAR, s, label, -1, 0);
        // The first entry of a line stays on it, however wide.
        if (pen_x > x && pen_x + w > x + available_width) {
            pen_x = x;
            pen_y += kLegendLineStep;
        }
        if (draw) {
            const float dim = highlighted < 0 || i == highlighted ? 1.0f : kLegendDimmed;
            const kiv_color swatch = colors ? kiv_color_fade(colors[i], dim) : 0;
            kiv_draw_rect(ctx, kiv_rect{pen_x, pen_y + kLegendSwatchTop, kLegendSwatch, kLegendSwatch}, radii,
                          swatch);
            kiv_text_draw_n(ctx, KIV_FONT_REGULAR, s, pen_x + kLegendLabelX, pen_y + (kLegendLine - t) * 0.5f,
                            kiv_color_fade(label_color, dim), label, -1, 0);
        }
        pen_x += w + kLegendEntryGap;
    }
    return pen_y - y + kLegendLine;
}

float kiv_chart_scale_legend(kiv_ctx* ctx, kiv_color high, float right, float top, float cell, float left_limit,
                             int with_labels) {
    const float s = legend_text_size(ctx);
    const float w_more = with_labels ? kiv_text_measure(ctx, KIV_FONT_REGULAR, s, "More", -1, 0) : 0.0f;
    const float w_less = with_labels ? kiv_text_measure(ctx, KIV_FONT_REGULAR, s, "Less", -1, 0) : 0.0f;
    const float radius = fminf(fmaxf(0.22f * cell, 2.0f), 6.0f) * 0.8f;
    const float half = cell * 0.5f;
    const float cells_width = (float)kScaleCells * (cell + kScaleCellGap) - kScaleCellGap;
    const float needed = with_labels ? cells_width + w_more + w_less + 2.0f * kScaleLabelGap : cells_width;
    if (left_limit > right - needed) return right;

    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    float pen = right;
    if (with_labels) {
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, s, right - w_more, top + half, 0, muted, "More", 0);
        pen = right - w_more - kScaleLabelGap;
    }
    const kiv_color empty = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                          kiv_theme_dark(ctx) ? kScaleEmptyDark : kScaleEmptyLight);
    const float k = kiv_ctx_scale(ctx);
    const float radii[4] = {radius * k, radius * k, radius * k, radius * k};
    for (int32_t i = 0; i < kScaleCells; i++) {
        if (i > 0) pen -= kScaleCellGap;
        pen -= cell;
        const kiv_color fill = kiv_color_resolve(ctx, kiv_color_mix(empty, high, kScaleLevels[i]));
        if (cell <= 0.0f || kiv_color_a(fill) == 0) continue;
        // A core box in device pixels, as the heatmap cells beside it are drawn.
        const kiv_color fills[4] = {fill, fill, fill, fill};
        kiv_draw_box(ctx, (pen + half) * k, (top + half) * k, half * k, half * k, 1.0f, radii, 0.0f,
                     KIV_VERTEX_MODE_BOX, fills, 0, 0, nullptr);
    }
    if (!with_labels) return pen;
    kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, s, pen - kScaleLabelGap, top + half, 2, muted, "Less", 0);
    return pen - kScaleLabelGap - w_less;
}

} // extern "C"
