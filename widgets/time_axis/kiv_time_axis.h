/* kiv time axes: the time rulers and span bars of the flame graph, the trace view and
 * the waterfall, and the tick labels under the dot chart and the event track. Included
 * by kiv_data.h; valid C99 and C++. */
#ifndef KIV_TIME_AXIS_H
#define KIV_TIME_AXIS_H

#include "kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A time axis's label callback: writes a NUL-terminated label for the value into the
 * buffer (64 zeroed bytes; a longer label is cut at 63). */
typedef void (*kiv_axis_label_fn)(void* user, double value, char* buffer, int32_t size);

/* ---- Time rulers and span bars ----
 * Times are seconds (f64), geometry logical pixels (f32). Texts live in the frame
 * arena until the next frame begins. */

/* A visible window's zoom from one window to another; the owning widget steps the
 * spring with kiv_anim_spring_unit and calls kiv_time_view_lerp with its value. */
typedef struct kiv_time_view_anim {
    kiv_spring spring; /* progress 0..1; 0, 0 when an animation starts */
    uint8_t animating;
    double from_start, from_end;
    double to_start, to_end;
} kiv_time_view_anim;

/* One bar ready to be drawn, built per frame in the frame arena. The owner sets start,
 * end, row and kind and zeroes the rest; kiv_span_style fills colours and label. */
typedef struct kiv_span_bar {
    double start, end;
    int32_t row;          /* row on the vertical axis */
    uint8_t kind;         /* 0 plain, 1 highlighted, 2 merged slivers (never labelled) */
    kiv_color fill;
    kiv_color text_color; /* 0 without a label */
    char* label;          /* arena copy of the span's name, or null */
    int32_t label_len;    /* bytes in label */
} kiv_span_bar;

/* A tidy step near the wanted one: 1, 2 or 5 times a power of ten up to 20 s, then
 * 30 s ... 1 day, then 1, 2 or 5 times a power of ten of days; 1 for a wanted step
 * that is not positive or not a number. */
KIV_API double kiv_time_tick_step(double wanted);
/* The ruler's step for a plot of that width (at least 1) over start..end: about one
 * tick per 72 px, widened (at most 12 times) until 16 px remain beside the widest
 * label; labels are measured only while the window holds at most 200 ticks. 1 for an
 * empty or reversed window or a width that is not positive. */
KIV_API double kiv_time_ruler_step(kiv_ctx* ctx, float plot_width, double start, double end, double origin);
/* x of tick k: plot_x + (k x step - (start - origin)) x pixels_per_second. */
KIV_API float kiv_time_tick_x(float plot_x, double pixels_per_second, double start, double origin, double k,
                              double step);
/* The label of a tick value at the precision of the step: "1.5 s", "250 ms",
 * "1 h 30 min", "-1 min 30 s". A value that is not finite reads as 0, a step that is
 * not positive as a second. */
KIV_API char* kiv_duration_label(kiv_ctx* ctx, double value, double step);
/* A duration in the unit its size calls for, sign kept: "4.20 ms", "2.50 min",
 * "12.0 s", "-5.00 s". */
KIV_API char* kiv_duration_format(kiv_ctx* ctx, double duration);
/* Draws a time ruler in the rectangle: a 1 x 5 mark and a label per tick (at most 400,
 * a label that would come within 6 px of the right end is left out) and, when
 * grid_height > 0, grid lines of that length below it. Returns the step used (nothing
 * is drawn for an empty window). */
KIV_API double kiv_time_ruler_draw(kiv_ctx* ctx, kiv_rect rect, float plot_x, float plot_width, double start,
                                   double end, double origin, float grid_height);
/* The window at progress t of the animation: the width changes geometrically about
 * the time that keeps its place, or both ends move linearly when the widths are
 * equal (a pan) or one is not positive. Progress 0 and 1 give the two windows. */
KIV_API void kiv_time_view_lerp(const kiv_time_view_anim* anim, double t, double* out_start, double* out_end);
/* Fills a bar's colours and label from a colour list (packed colours or palette
 * tokens; without a list, the six series colours) and a colour index (0: a hash of the
 * name, so a name keeps its colour everywhere the same list is used). Bars 40 px wide
 * or more with a name get a label. */
KIV_API void kiv_span_style(kiv_ctx* ctx, kiv_span_bar* bar, const uint32_t* colors, uint32_t color_count,
                            const char* name, uint32_t color_index, uint8_t highlighted, double width);
/* Draws one bar on its row, clipped with 4 px of slack to the clip span; a selected
 * bar is at least 3 px wide and outlined in the accent. */
KIV_API void kiv_span_bar_draw(kiv_ctx* ctx, double view_start, float row_height, float scroll,
                               const kiv_span_bar* bar, float plot_x, float pixels_per_second, float plot_top,
                               float clip_left, float clip_width, uint8_t selected);

/* ---- Time-axis ticks ---- */

enum { KIV_AXIS_NUMBER = 0, KIV_AXIS_HOURS = 1 };

/* A horizontal value axis under a plot. */
typedef struct kiv_time_axis {
    double start, end;  /* values at the plot's left and right ends; valid when end > start */
    double step;        /* tick spacing; <= 0 or not a number: automatic */
    int32_t units;      /* KIV_AXIS_NUMBER or KIV_AXIS_HOURS (labelled as the hour of the day) */
    const char* format; /* number format with one floating conversion; null or empty: "%g" */
    kiv_axis_label_fn label_fn; /* when set, every label comes from it */
    void* label_user;
} kiv_time_axis;

/* One value's label: the callback's text, the hour of the day ("06:00"; "06" with
 * short_hours on the hour) or the number in the format (a format other than literal
 * text and one floating conversion formats as "%g"). Values within 1e-9 of 0 show 0.
 * Null only when formatting failed. */
KIV_API char* kiv_time_axis_value_label(kiv_ctx* ctx, const kiv_time_axis* axis, double value, int short_hours);
/* Draws the tick labels of the axis along a text line at y, centred on their ticks,
 * kept inside clip_x..clip_x + clip_w; a label closer than 6 px to the last one drawn
 * is left out. An automatic step gives a tick per 56 px (numbers) or 34 px (hours). */
KIV_API void kiv_time_axis_ticks(kiv_ctx* ctx, const kiv_time_axis* axis, float x, float width, float y,
                                 float clip_x, float clip_w);

#ifdef __cplusplus
}
#endif

#endif
