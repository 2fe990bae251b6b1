/* kiv data display: the public surface of the data widgets. Valid C99 and C++. */
#ifndef KIV_DATA_H
#define KIV_DATA_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_data_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Chart foundations: value text, axis scales, colours and legends ---- */

/* The text of a chart value, in the frame arena. A format is a printf-style format of
 * literal text, "%%" and at most one f, F, e, E, g or G conversion; anything else, and
 * a null or empty format, gives the magnitude text ("2.5B", "1.5M", "12k", "1.2k", "42",
 * "3.14", "12.3"). A format holding "$", the euro or the pound sign groups the text's
 * first run of digits by thousands; a zero value drops a trailing B, K, M or k after
 * "0". The text is the same under every C locale and on every build. */
KIV_API char* kiv_chart_format_value(kiv_ctx* ctx, const char* format, float value);
/* Axis bounds and a tick step of 1, 2, 2.5, 5 or 10 times a power of ten covering
 * lo..hi in about `ticks` steps (callers pass 2 or more; below 1 counts as 1). An
 * empty, reversed or unordered range grows upward from lo. A lo that is not a number,
 * an infinite bound, or a span beyond the float range writes NaN to all three. */
KIV_API void kiv_chart_nice_scale(float lo, float hi, int32_t ticks, float* out_min, float* out_max,
                                  float* out_step);
/* The smallest span the nice scale keeps: max(|lo|, |hi|) x 16 float epsilons x ticks. */
KIV_API float kiv_chart_scale_epsilon(float lo, float hi, float ticks);
/* A drawable series colour: a colour with alpha as it is, a palette token as its live
 * slot (transparent outside 1..34), anything else the series colour of the index. */
KIV_API kiv_color kiv_chart_color(kiv_ctx* ctx, kiv_color color, uint32_t index);
/* A wrapping row of swatches and labels at (x, y), drawn when `draw` is set; entries
 * other than the highlighted one (none when negative) are dimmed. Colours are drawn as
 * given (resolve them with kiv_chart_color). Returns the height used, the same whether
 * drawn or not: 18 for one line plus 22 for each further line; 0 for a count of 0. */
KIV_API float kiv_chart_legend(kiv_ctx* ctx, float x, float y, float available_width, const char* const* labels,
                               const kiv_color* colors, int32_t count, int32_t highlighted, int draw);
/* The "Less" [five graded cells] "More" legend of the heatmaps, laid out leftward from
 * `right`, cells of side `cell` from the empty colour to `high` (a literal colour).
 * Returns its left edge, or `right` unchanged (drawing nothing) when it would pass
 * `left_limit`. */
KIV_API float kiv_chart_scale_legend(kiv_ctx* ctx, kiv_color high, float right, float top, float cell,
                                     float left_limit, int with_labels);

/* ---- Chart tooltip card ---- */

#define KIV_CHART_TOOLTIP_ROWS 8

/* The hover card a chart fills during its call and draws last in its draw callback.
 * Strings are frame-arena strings or literals; the card owns nothing. */
typedef struct kiv_chart_tooltip_card {
    float opacity;            /* 0..1, the chart's hover fade; drawn only above 0.01 */
    float anchor_x, anchor_y; /* the point the card sits beside, logical pixels */
    float bounds_x, bounds_y, bounds_w; /* the chart's rectangle, which flips the card */
    float bounds_h;
    const char* title; /* medium font; no title, no card */
    int32_t row_count; /* 0..8 */
    const char* labels[KIV_CHART_TOOLTIP_ROWS];
    const char* values[KIV_CHART_TOOLTIP_ROWS];
    kiv_color swatches[KIV_CHART_TOOLTIP_ROWS]; /* alpha 0: no swatch */
} kiv_chart_tooltip_card;

/* Draws the card beside its anchor (right and above, flipped left or below when it
 * would leave the bounds), faded by its opacity. Nothing without a card, a title or an
 * opacity above 0.01; rows beyond 8 are not drawn. */
KIV_API void kiv_chart_tooltip(kiv_ctx* ctx, const kiv_chart_tooltip_card* card);

/* ---- Sparkline ---- */

/* A small line of the values scaled to their own range, with a dot on the last one.
 * The values are copied; width fit means 120 px, height <= 0 means 32 px; colour 0
 * is the first series colour. */
KIV_API void kiv_sparkline(kiv_ctx* ctx, const float* values, int32_t count, kiv_size_spec width, float height,
                           kiv_color color);
/* Draw callback of the sparkline item; data is its frame record. */
KIV_API void kiv_sparkline_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#ifdef __cplusplus
}
#endif

#endif
