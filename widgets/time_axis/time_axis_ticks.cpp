// Tick labels under the plot of the dot chart and the event track: a value axis of
// plain numbers or of hours of the day, labelled by a caller's format or callback.
// The format comes from layout documents, so it reaches no printf: the kit's checked
// formatter writes it, and a format it refuses reads as "%g".
#include "widgets/kit.h"
#include "kiv_time_axis.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr int32_t kAxisLabelBytes = 64;
constexpr double kAxisZero = 1e-9; // values this near 0 show as 0
constexpr float kAxisNumberSpacing = 56.0f; // px a tick of an automatic number step
constexpr float kAxisHourSpacing = 34.0f;   // px at least between automatic hour ticks
constexpr double kAxisHourSteps[] = {0.25, 0.5, 1, 2, 3, 6, 12, 24, 48};
constexpr double kAxisWeek = 168.0;
constexpr float kAxisLabelGap = 6.0f; // px a label keeps from the last one drawn
// A caller's step may be as fine as it likes: the walk stops after this many ticks
// (wider than any screen at a tick a pixel), so a frame never runs on.
constexpr double kAxisMaxTicks = 4096.0;

double axis_shown_value(double v) { return fabs(v) < kAxisZero ? 0.0 : v; }

// The step of an axis without one of its own; 0 when none can be had.
double automatic_axis_step(const kiv_time_axis* axis, float width) {
    const double range = axis->end - axis->start;
    if (!(width > 0.0f)) return 0.0;
    if (axis->units == KIV_AXIS_HOURS) {
        for (double h : kAxisHourSteps)
            if (h * width / range >= kAxisHourSpacing) return h;
        return kAxisWeek;
    }
    const double wanted = range * kAxisNumberSpacing / width;
    const double b = pow(10.0, floor(log10(wanted)));
    const double q = wanted / b;
    const double h = q <= 1.0 ? b : (q <= 2.0 ? 2.0 * b : (q <= 5.0 ? 5.0 * b : 10.0 * b));
    return h > 0.0 && isfinite(h) ? h : 0.0;
}

} // namespace

extern "C" {

char* kiv_time_axis_value_label(kiv_ctx* ctx, const kiv_time_axis* axis, double value, int short_hours) {
    if (!ctx || !axis) return nullptr;
    const double v = axis_shown_value(value);
    if (axis->label_fn) {
        char* buffer = (char*)kiv_arena_alloc(ctx, kAxisLabelBytes);
        if (!buffer) return nullptr;
        memset(buffer, 0, kAxisLabelBytes);
        axis->label_fn(axis->label_user, v, buffer, kAxisLabelBytes);
        buffer[kAxisLabelBytes - 1] = 0;
        return buffer;
    }
    if (axis->units == KIV_AXIS_HOURS) {
        // The minute of the day for any sign; fmod is exact on whole numbers, and a
        // value that is not finite reads as midnight.
        double minute = fmod(fmod(round(60.0 * v), 1440.0) + 1440.0, 1440.0);
        if (!isfinite(minute)) minute = 0.0;
        const int32_t m = (int32_t)minute;
        if (short_hours && m % 60 == 0) return kiv_arena_printf(ctx, "%02d", (int)(m / 60));
        return kiv_arena_printf(ctx, "%02d:%02d", (int)(m / 60), (int)(m % 60));
    }
    const char* format = axis->format && *axis->format ? axis->format : "%g";
    char* text = kiv_kit_format_number(ctx, format, v);
    return text ? text : kiv_kit_format_number(ctx, "%g", v);
}

void kiv_time_axis_ticks(kiv_ctx* ctx, const kiv_time_axis* axis, float x, float width, float y, float clip_x,
                         float clip_w) {
    if (!ctx || !axis || !(axis->end > axis->start)) return;
    const double h = axis->step > 0.0 && isfinite(axis->step) ? axis->step : automatic_axis_step(axis, width);
    if (!(h > 0.0)) return;
    const double first = ceil(axis->start / h - 1e-9);
    if (!isfinite(first)) return;
    const double limit = axis->end + 1e-6 * h;
    const double range = axis->end - axis->start;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    float last_right = -1e9f;
    // Ticks by index: with a step far below the values' precision t + h == t, and
    // adding steps would never reach the end.
    for (double i = 0.0; i < kAxisMaxTicks; i += 1.0) {
        const double t = (first + i) * h;
        if (!(t <= limit)) break;
        const float tick_x = (float)((t - axis->start) / range) * width + x;
        const char* text = kiv_time_axis_value_label(ctx, axis, t, 1);
        if (!text) continue;
        const int32_t length = kiv_kit_text_length(text);
        const float lw = kiv_text_measure(ctx, KIV_FONT_MONO, size, text, length, 1);
        float label_x = fmaxf(tick_x - lw * 0.5f, clip_x);
        label_x = fminf(label_x, clip_x + clip_w - lw);
        if (!(label_x >= last_right + kAxisLabelGap)) continue;
        kiv_text_draw(ctx, KIV_FONT_MONO, size, label_x, y, muted, text, length, 1);
        last_right = label_x + lw;
    }
}

} // extern "C"
