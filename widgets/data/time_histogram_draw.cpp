// Drawing of the time histogram: the value axis, the stacked bars, the time ticks and
// the brush. Buckets narrower than a device pixel are drawn a pixel column at a time
// (the one bucket of each column with the tallest stack, or the hovered one), so the
// bars cost what the plot shows however many buckets it holds.
#include "internal.h"

#include <math.h>

namespace {

constexpr double kHistAxisSlack = 1e-9;  // the top tick may pass the maximum by this
constexpr double kHistTickSlack = 1e-6;  // seconds a tick may pass the end
constexpr float kHistLabelGap = 6.0f;    // value labels to the plot
constexpr float kHistDarkGrid = 0.8f;    // alpha of the dark theme's inner grid lines
constexpr float kHistWideBar = 6.0f;     // buckets from this wide are inset
constexpr float kHistBarInset = 0.5f, kHistMinBar = 0.5f;
constexpr float kHistDimmed = 0.7f;      // alpha of the other buckets while one is hovered
constexpr float kHistMarkHeight = 4.0f;
constexpr float kHistTimeLabelDrop = 5.0f; // plot bottom to the time labels
constexpr float kHistTimeLabelGap = 8.0f;  // a time label keeps this from the last one drawn
constexpr float kHistBrushFill = 0.1f, kHistBrushEdge = 1.5f;

struct hist_plot {
    float left, top, w, h;
    float bottom() const { return top + h; }
};

void draw_value_axis(kiv_ctx* ctx, const kiv_time_histogram_data* d, const hist_plot& p, float size) {
    const double max = d->value_max, step = d->value_step;
    if (!(step > 0.0) || !(max > 0.0) || !isfinite(max) || !isfinite(step)) return;
    const kiv_color zero = kiv_palette_get(ctx, KIV_PAL_BORDER);
    kiv_color grid = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    if (kiv_theme_dark(ctx)) grid = kiv_color_scale_alpha(grid, kHistDarkGrid);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const float line_h = kiv_text_block_height(ctx, KIV_FONT_REGULAR, size);
    // Lines closer than a pixel cannot be told apart: no more of them than the plot
    // has rows, whatever step a record brings.
    const double most = (double)p.h + 2.0;
    int32_t n = 0;
    while ((double)n <= most && (double)n * step <= max + kHistAxisSlack) n++;
    float* values = (float*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(float));
    const char** texts = (const char**)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(char*));
    for (int32_t k = 0; k < n; k++) values[k] = kiv_float_of((double)k * step);
    kiv_chart_axis_texts(ctx, nullptr, values, n, kiv_float_of(step), 0, texts);
    for (int32_t k = 0; k < n; k++) {
        const double v = (double)k * step;
        const float y = floorf(p.bottom() - (float)(v / max) * p.h);
        kiv_draw_rect(ctx, kiv_rect{p.left, y, p.w, 1.0f}, nullptr, k == 0 ? zero : grid);
        const char* text = texts[k];
        const float tw = kiv_text_measure(ctx, KIV_FONT_REGULAR, size, text, -1, 1);
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, p.left - kHistLabelGap - tw, y + 0.5f - line_h * 0.5f, muted, text,
                        -1, 1);
    }
}

// Bucket i's stack at x, `w` wide, from the plot's bottom.
void draw_stack(kiv_ctx* ctx, const kiv_time_histogram_data* d, const hist_plot& p, int32_t i, float x, float w,
                bool dimmed) {
    float y = p.bottom();
    const float scale = p.h / (float)d->value_max;
    for (int32_t k = 0; k < d->series_count; k++) {
        const float* values = d->values[k];
        const float v = values ? values[i] : 0.0f;
        if (!(v > 0.0f)) continue;
        const float h = v * scale;
        y -= h;
        const kiv_color c = dimmed ? kiv_color_scale_alpha(d->colors[k], kHistDimmed) : d->colors[k];
        kiv_draw_rect(ctx, kiv_rect{x, y, w, h}, nullptr, c);
    }
}

// Bucket i's stack: the record's sum, else the values summed.
float stack_height(const kiv_time_histogram_data* d, int32_t i) {
    if (d->totals) return d->totals[i];
    float sum = 0.0f;
    for (int32_t k = 0; k < d->series_count; k++) {
        const float* values = d->values[k];
        if (values && values[i] > 0.0f) sum += values[i];
    }
    return sum;
}

void draw_bars(kiv_ctx* ctx, const kiv_time_histogram_data* d, const hist_plot& p) {
    const int32_t n = d->bucket_count, hovered = d->hovered;
    if (n < 1 || !(d->value_max > 0.0) || !d->values) return;
    const float b = p.w / (float)n;
    const float scale = kiv_ctx_scale(ctx);
    if ((float)n <= p.w * scale) {
        const bool wide = b >= kHistWideBar;
        const float inset = wide ? kHistBarInset : 0.0f;
        const float bw = fmaxf(wide ? b - 1.0f : b, kHistMinBar);
        for (int32_t i = 0; i < n; i++)
            draw_stack(ctx, d, p, i, p.left + (float)i * b + inset, bw, hovered >= 0 && i != hovered);
        return;
    }
    // A device column at a time: its buckets' union reaches as high as the tallest.
    int32_t from = 0;
    while (from < n) {
        const int32_t to = kiv_chart_column_end(p.left, b, scale, from, n);
        int32_t pick = from;
        if (hovered >= from && hovered < to) {
            pick = hovered;
        } else {
            float tallest = -1.0f;
            for (int32_t i = from; i < to; i++) {
                const float h = stack_height(d, i);
                if (h > tallest) tallest = h, pick = i;
            }
        }
        draw_stack(ctx, d, p, pick, p.left + (float)from * b, fmaxf((float)(to - from) * b, kHistMinBar),
                   hovered >= 0 && pick != hovered);
        from = to;
    }
}

void draw_time_axis(kiv_ctx* ctx, const kiv_time_histogram_data* d, const hist_plot& p, const kiv_item* item,
                    float size) {
    const double start = d->start, end = d->start + (double)d->bucket_count * d->bucket, u = d->time_step;
    if (!(end > start) || !(u > 0.0) || !isfinite(end - start)) return;
    const double offset = (double)d->utc_offset * 60.0;
    const double first = ceil((start + offset) / u) * u - offset;
    const double count = floor((end + kHistTickSlack - first) / u) + 1.0;
    if (!(count >= 1.0)) return;
    // Ticks closer than a pixel would pile up: every stride-th one keeps a pixel apart.
    const double stride = fmax(1.0, ceil(count / ((double)p.w * (double)kiv_ctx_scale(ctx) + 1.0)));
    const kiv_color mark = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const float right = item->x + item->w;
    float last_end = -1e30f;
    for (double k = 0.0; k < count; k += stride) {
        const double t = first + k * u;
        if (!(t <= end + kHistTickSlack)) break;
        const float x = floorf(p.left + (float)((t - start) / (end - start)) * p.w);
        kiv_draw_rect(ctx, kiv_rect{x, p.bottom(), 1.0f, kHistMarkHeight}, nullptr, mark);
        const char* text = kiv_time_axis_label(ctx, d, t);
        const float lw = kiv_text_measure(ctx, KIV_FONT_REGULAR, size, text, -1, 1);
        const float lx = fmaxf(item->x, fminf(x - lw * 0.5f, right - lw));
        if (lx < last_end + kHistTimeLabelGap) continue;
        kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, lx, p.bottom() + kHistTimeLabelDrop, muted, text, -1, 1);
        last_end = lx + lw;
    }
}

void draw_brush(kiv_ctx* ctx, const kiv_time_histogram_data* d, const hist_plot& p) {
    const double span = (double)d->bucket_count * d->bucket;
    if (!(d->brush_end > d->brush_start) || !(span > 0.0)) return;
    const float x0 = kiv_clampf(p.left + (float)((d->brush_start - d->start) / span) * p.w, p.left, p.left + p.w);
    const float x1 = kiv_clampf(p.left + (float)((d->brush_end - d->start) / span) * p.w, p.left, p.left + p.w);
    const kiv_color c = kiv_kit_accent_or_foreground(ctx);
    kiv_draw_rect(ctx, kiv_rect{x0, p.top, x1 - x0, p.h}, nullptr, kiv_color_scale_alpha(c, kHistBrushFill));
    kiv_draw_rect(ctx, kiv_rect{x0, p.top, kHistBrushEdge, p.h}, nullptr, c);
    kiv_draw_rect(ctx, kiv_rect{x1 - kHistBrushEdge, p.top, kHistBrushEdge, p.h}, nullptr, c);
}

} // namespace

extern "C" {

void kiv_time_histogram_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_time_histogram_data* d = (const kiv_time_histogram_data*)data;
    if (!ctx || !item || !d) return;
    const hist_plot p = {item->x + kiv_time_histogram_plot_left, item->y + kiv_time_histogram_plot_top,
                         fmaxf(1.0f, item->w - kiv_time_histogram_plot_left - kiv_time_histogram_plot_right),
                         fmaxf(1.0f, item->h - kiv_time_histogram_plot_top - kiv_time_histogram_plot_bottom)};
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    draw_value_axis(ctx, d, p, size);
    draw_bars(ctx, d, p);
    draw_time_axis(ctx, d, p, item, size);
    draw_brush(ctx, d, p);
}

} // extern "C"
