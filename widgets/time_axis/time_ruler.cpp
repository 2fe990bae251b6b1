// Time rulers: tidy tick steps in seconds, tick labels and duration texts, the ruler
// itself, and the zoom between two visible windows. Shared by the flame graph and the
// developer tools' trace view and waterfall. Nothing here keeps state; texts live in
// the frame arena.
#include "widgets/kit.h"
#include "kiv_time_axis.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr double kRulerTickSpacing = 72.0; // px a tick the step search starts from
constexpr int32_t kRulerWidenings = 12;
constexpr double kRulerMeasuredTicks = 200.0; // more ticks than this: widen without measuring
constexpr double kRulerIndexLimit = 4e15;     // tick indices past this lose whole-number precision
constexpr float kRulerLabelRoom = 16.0f;      // px beside the widest label
constexpr double kRulerMaxTicks = 400.0;
constexpr double kRulerIndexSlack = 1e-9;
constexpr float kRulerMarkHeight = 5.0f;
constexpr float kRulerLabelInset = 4.0f; // px right of the tick
constexpr float kRulerRightMargin = 6.0f;

// Whole-minute-ish steps between 20 s and a day, seconds.
constexpr double kClockSteps[] = {30, 60, 120, 300, 600, 900, 1800, 3600, 7200, 10800, 21600, 43200, 86400};

// 1, 2, 5 or 10 times the power of ten at or below s (s > 0).
double tidy_decade_step(double s) {
    const double b = pow(10.0, floor(log10(s)));
    const double r = s / b;
    if (r <= 1.0) return b;
    if (r <= 2.0) return 2.0 * b;
    if (r <= 5.0) return 5.0 * b;
    return 10.0 * b;
}

struct duration_unit {
    const char* name;
    int64_t seconds;
};
constexpr duration_unit kLabelUnits[] = {{"d", 86400}, {"h", 3600}, {"min", 60}, {"s", 1}};
constexpr int32_t kLabelUnitCount = 4;
// llround is undefined past the long long range; every count below this is exact enough.
constexpr double kLabelCountLimit = 9.0e18;

// A number in a fixed number of decimals and a unit, written by the kit so the text
// reads the same under every locale.
char* number_with_unit(kiv_ctx* ctx, double value, int32_t decimals, const char* unit) {
    char format[24];
    snprintf(format, sizeof format, "%%.%df %s", (int)decimals, unit);
    return kiv_kit_format_number(ctx, format, value);
}

// The widest tick label of ticks first..last (at most a couple of hundred), px.
float widest_tick_label(kiv_ctx* ctx, double first, double last, double step, float size) {
    float widest = 0.0f;
    for (double k = first; k <= last; k += 1.0) {
        const char* label = kiv_duration_label(ctx, k * step, step);
        if (label) widest = fmaxf(widest, kiv_text_measure(ctx, KIV_FONT_REGULAR, size, label, -1, 1));
    }
    return widest;
}

double first_tick_index(double start, double origin, double step) {
    return ceil((start - origin) / step - kRulerIndexSlack);
}
double last_tick_index(double end, double origin, double step) {
    return floor((end - origin) / step + kRulerIndexSlack);
}

bool window_valid(double start, double end, float plot_width) {
    const double span = end - start;
    return span > 0.0 && isfinite(span) && plot_width > 0.0f;
}

} // namespace

extern "C" {

double kiv_time_tick_step(double s) {
    if (!(s > 0.0)) return 1.0;
    if (s <= 20.0) return tidy_decade_step(s);
    if (s <= 86400.0) {
        for (double step : kClockSteps)
            if (step >= s) return step;
    }
    return tidy_decade_step(s / 86400.0) * 86400.0;
}

double kiv_time_ruler_step(kiv_ctx* ctx, float plot_width, double start, double end, double origin) {
    if (!window_valid(start, end, plot_width)) return 1.0;
    const double span = end - start;
    const float pixels_per_second = (float)(plot_width / span);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    double step = kiv_time_tick_step(span * kRulerTickSpacing / plot_width);
    for (int32_t attempt = 0; attempt < kRulerWidenings; attempt++) {
        const double first = first_tick_index(start, origin, step), last = last_tick_index(end, origin, step);
        if (last - first <= kRulerMeasuredTicks) {
            float needed = kRulerLabelRoom;
            if (fabs(first) < kRulerIndexLimit && fabs(last) < kRulerIndexLimit)
                needed += widest_tick_label(ctx, first, last, step, size);
            if (pixels_per_second * step >= needed) return step;
        }
        step = kiv_time_tick_step(1.01 * step);
    }
    return step;
}

float kiv_time_tick_x(float plot_x, double pixels_per_second, double start, double origin, double k, double step) {
    return (float)(plot_x + (k * step - (start - origin)) * pixels_per_second);
}

char* kiv_duration_label(kiv_ctx* ctx, double value, double step) {
    if (!isfinite(value)) value = 0.0;
    if (!(step > 0.0)) step = 1.0;
    if (step < 1.0) {
        const char* unit = "ns";
        double divisor = 1e-9;
        if (step >= 0.1) {
            unit = "s";
            divisor = 1.0;
        } else if (step >= 1e-5) {
            unit = "ms";
            divisor = 1e-3;
        } else if (step >= 1e-8) {
            unit = "\xC2\xB5s";
            divisor = 1e-6;
        }
        const double decimals = ceil(-log10(step / divisor) - 1e-9);
        const int32_t places = decimals <= 0.0 ? 0 : (decimals >= 3.0 ? 3 : (int32_t)decimals);
        return number_with_unit(ctx, fabs(value) < 1e-12 ? 0.0 : value / divisor, places, unit);
    }
    // The smallest unit shown is the largest one the step reaches (seconds at least).
    int32_t smallest = 0;
    while (smallest < kLabelUnitCount - 1 && step < (double)kLabelUnits[smallest].seconds) smallest++;
    const duration_unit& unit = kLabelUnits[smallest];
    double count = fabs(value) / (double)unit.seconds;
    if (count > kLabelCountLimit) count = kLabelCountLimit;
    long long n = llround(count);
    if (n == 0) return kiv_arena_printf(ctx, "0 %s", unit.name);
    char text[64] = {0};
    int32_t length = 0;
    if (value < 0.0) text[length++] = '-';
    const char* separator = "";
    for (int32_t u = 0; u <= smallest; u++) {
        const long long per = (long long)(kLabelUnits[u].seconds / unit.seconds);
        const long long c = n / per;
        n -= c * per;
        if (c == 0) continue;
        // At most "-104166666666666 d 16 h 0 min 0 s" (the count is below 9e18): it fits.
        const int written = snprintf(text + length, sizeof text - (size_t)length, "%s%lld %s", separator, c,
                                     kLabelUnits[u].name);
        if (written < 0 || length + written >= (int32_t)sizeof text) break;
        length += written;
        separator = " ";
    }
    text[length] = 0;
    return kiv_arena_strdup(ctx, text);
}

char* kiv_duration_format(kiv_ctx* ctx, double d) {
    // No unit fits a duration that is not a number or endless.
    if (!isfinite(d)) return kiv_arena_strdup(ctx, kiv_kit_missing_text);
    const double a = fabs(d);
    const char* unit = "s";
    double scaled = d;
    bool whole_allowed = false; // the units that may show no decimals
    if (a < 1e-6) {
        unit = "ns";
        scaled = d * 1e9;
        whole_allowed = true;
    } else if (a < 1e-3) {
        unit = "\xC2\xB5s";
        scaled = d * 1e6;
        whole_allowed = true;
    } else if (a < 1.0) {
        unit = "ms";
        scaled = d * 1000.0;
        whole_allowed = true;
    } else if (a >= 86400.0) {
        unit = "d";
        scaled = d / 86400.0;
        whole_allowed = true;
    } else if (a >= 3600.0) {
        unit = "h";
        scaled = d / 3600.0;
    } else if (a >= 60.0) {
        unit = "min";
        scaled = d / 60.0;
    }
    const double size = fabs(scaled);
    const int32_t places = whole_allowed && size >= 100.0 ? 0 : (size >= 10.0 ? 1 : 2);
    return number_with_unit(ctx, scaled, places, unit);
}

double kiv_time_ruler_draw(kiv_ctx* ctx, kiv_rect rect, float plot_x, float plot_width, double start, double end,
                           double origin, float grid_height) {
    const double step = kiv_time_ruler_step(ctx, plot_width, start, end, origin);
    if (!window_valid(start, end, plot_width) || !isfinite(step)) return step;
    const double first = first_tick_index(start, origin, step), last = last_tick_index(end, origin, step);
    if (!(first <= last) || !isfinite(first) || !isfinite(last)) return step;
    const int32_t count = (int32_t)fmin(last - first + 1.0, kRulerMaxTicks);

    kiv_color grid = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    if (kiv_theme_dark(ctx)) grid = kiv_color_scale_alpha(grid, 0.8f);
    const kiv_color mark = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float label_top = rect.y + (rect.h - 4.0f - kiv_text_block_height(ctx, KIV_FONT_REGULAR, size)) * 0.5f;
    const float label_limit = rect.x + rect.w - kRulerRightMargin;
    const double span = end - start;
    for (int32_t i = 0; i < count; i++) {
        const double t = (first + (double)i) * step;
        const float x = (float)floor(plot_x + (t - (start - origin)) * plot_width / span);
        if (grid_height > 0.0f) kiv_draw_rect(ctx, kiv_rect{x, rect.y + rect.h + 1.0f, 1.0f, grid_height}, nullptr, grid);
        kiv_draw_rect(ctx, kiv_rect{x, rect.y + rect.h - kRulerMarkHeight, 1.0f, kRulerMarkHeight}, nullptr, mark);
        const char* label = kiv_duration_label(ctx, t, step);
        if (!label) continue;
        const int32_t length = kiv_kit_text_length(label);
        const float width = kiv_text_measure(ctx, KIV_FONT_REGULAR, size, label, length, 1);
        // A label that would run into the ruler's right end is left out, never cut.
        if (x + kRulerLabelInset + width <= label_limit)
            kiv_text_draw(ctx, KIV_FONT_REGULAR, size, x + kRulerLabelInset, label_top, muted, label, length, 1);
    }
    return step;
}

void kiv_time_view_lerp(const kiv_time_view_anim* anim, double t, double* out_start, double* out_end) {
    if (!anim) return;
    double start, end;
    const double w0 = anim->from_end - anim->from_start, w1 = anim->to_end - anim->to_start;
    if (t == 0.0) {
        start = anim->from_start;
        end = anim->from_end;
    } else if (t == 1.0) {
        start = anim->to_start;
        end = anim->to_end;
    } else if (w0 > 0.0 && w1 > 0.0 && fabs(w1 - w0) >= 1e-6 * w0) {
        // Zooming: the width changes by the same factor each moment, about the one time
        // that sits at the same fraction of both windows.
        const double w = exp(log(w0) + (log(w1) - log(w0)) * t);
        const double fixed = (anim->from_start * w1 - anim->to_start * w0) / (w1 - w0);
        start = fixed - (fixed - anim->from_start) / w0 * w;
        end = start + w;
    } else {
        start = anim->from_start + (anim->to_start - anim->from_start) * t;
        end = anim->from_end + (anim->to_end - anim->from_end) * t;
    }
    if (out_start) *out_start = start;
    if (out_end) *out_end = end;
}

} // extern "C"
