// The curve editor's plot: the split of its item into the plot area and the axis label
// margins, the tick steps and the label texts. The editor lays the plot out on the last
// frame's rectangle to map the pointer, and its draw callback again on the final one.
#include "widgets/creative/internal.h"
#include "widgets/data/kiv_data.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr float kPlotTop = 12.0f; // px above the plot
constexpr float kPlotBelowLabels = 14.0f; // px below the plot besides the x labels' line
constexpr float kPlotRight = 14.0f; // px right of the plot
constexpr float kYLabelOuter = 12.0f; // px left of the widest y label
constexpr float kYLabelGap = 8.0f; // px between the y labels and the plot
constexpr float kNoLabelMargin = 20.0f; // left margin when no y tick falls in range
constexpr float kYTickPixels = 44.0f;
constexpr float kXTickPixels = 84.0f;
constexpr int32_t kMaxDecimals = 6;

int32_t curve_plot_ticks(float pixels, float per_tick, int32_t lo, int32_t hi) {
    const float wanted = pixels / per_tick;
    if (!(wanted >= (float)lo)) return lo; // also NaN
    return wanted >= (float)hi ? hi : (int32_t)wanted;
}

float curve_plot_step(float lo, float hi, int32_t ticks) {
    float nice_min = 0, nice_max = 0, step = 0;
    kiv_chart_nice_scale(lo, hi, ticks, &nice_min, &nice_max, &step);
    return step;
}

} // namespace

int32_t kiv_curve_step_decimals(float step) {
    double v = fabs((double)step);
    if (!isfinite(v)) return 0;
    // Relative to the scaled step, so that a step of 0.001 or 1e-7 still finds its digits.
    for (int32_t k = 0; k < kMaxDecimals; k++, v *= 10.0)
        if (fabs(v - round(v)) <= 0.001 * v) return k;
    return kMaxDecimals;
}

float kiv_curve_label_line(kiv_ctx* ctx, float size) { return kiv_text_block_height(ctx, KIV_FONT_REGULAR, size); }

const char* kiv_curve_axis_text(kiv_ctx* ctx, const char* format, int32_t decimals, float value) {
    if (format) {
        if (const char* text = kiv_kit_format_number(ctx, format, (double)value)) return text;
    }
    decimals = kiv_clampi(decimals, 0, kMaxDecimals);
    // Below half a unit of the last decimal the label reads "0", never "-0.00".
    if (fabsf(value) < 0.5f * powf(10.0f, (float)-decimals)) value = 0.0f;
    char own[8];
    snprintf(own, sizeof own, "%%.%df", (int)decimals);
    const char* text = kiv_kit_format_number(ctx, own, (double)value);
    return text ? text : "";
}

int32_t kiv_curve_tick_span(float lo, float hi, float step, int32_t* first) {
    *first = 0;
    if (!(step > 0.0f) || !isfinite(lo) || !isfinite(hi)) return 0;
    const double f = ceil((double)lo / step - 0.0001);
    const double n = floor(((double)hi - f * step) / step + 0.0001) + 1.0;
    if (!(n >= 1.0) || !(fabs(f) < 1e9)) return 0;
    *first = (int32_t)f;
    return n > (double)kiv_curve_max_ticks ? kiv_curve_max_ticks : (int32_t)n;
}

kiv_curve_plot kiv_curve_plot_layout(kiv_ctx* ctx, kiv_rect rect, float x_min, float x_max, float y_min, float y_max,
                                     const char* y_format) {
    kiv_curve_plot p{};
    if (!ctx) return p;
    const float s = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs) + 0.5f;
    const float lh = kiv_curve_label_line(ctx, s);
    const float ph = rect.h - kPlotTop - (lh + kPlotBelowLabels);
    p.y_step = curve_plot_step(y_min, y_max, curve_plot_ticks(ph, kYTickPixels, 2, 8));
    p.y_decimals = kiv_curve_step_decimals(p.y_step);
    int32_t first = 0;
    const int32_t n = kiv_curve_tick_span(y_min, y_max, p.y_step, &first);
    float widest = 0.0f;
    for (int32_t i = 0; i < n; i++) {
        const char* text = kiv_curve_axis_text(ctx, y_format, p.y_decimals, (float)(first + i) * p.y_step);
        const float w = kiv_text_measure(ctx, KIV_FONT_REGULAR, s, text, -1, 1);
        if (w > widest) widest = w;
    }
    const float left = n > 0 ? kYLabelOuter + widest + kYLabelGap : kNoLabelMargin;
    const float pw = rect.w - left - kPlotRight;
    p.x_step = curve_plot_step(x_min, x_max, curve_plot_ticks(pw, kXTickPixels, 2, 10));
    p.x_decimals = kiv_curve_step_decimals(p.x_step);
    p.x = rect.x + left;
    p.y = rect.y + kPlotTop;
    p.w = pw > 1.0f ? pw : 1.0f;
    p.h = ph > 1.0f ? ph : 1.0f;
    p.label_size = s;
    return p;
}
