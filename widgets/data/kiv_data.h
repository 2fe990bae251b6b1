/* kiv data display: the public surface of the data widgets. Valid C99 and C++. */
#ifndef KIV_DATA_H
#define KIV_DATA_H

#include "kiv.h"
/* kiv_date, the calendar heatmap's start day. */
#include "../pickers/kiv_pickers.h"
/* Time rulers, span bars and time-axis ticks, shared with the developer tools. */
#include "../time_axis/kiv_time_axis.h"

/* ---- Chart annotations ---- */

enum {
    KIV_ANNOTATION_MARKER = 0, /* vertical marker at x */
    KIV_ANNOTATION_LINE = 1,   /* horizontal dashed reference line at y */
    KIV_ANNOTATION_POINT = 2   /* highlighted point at (x, y) */
};

/* A caller's mark over a chart's plot, with an optional two-line label. */
typedef struct kiv_chart_annotation {
    uint32_t kind;      /* KIV_ANNOTATION_* */
    double x;           /* data x of markers and points */
    double y;           /* data y of reference lines and points */
    const char* label;  /* first label line, or null */
    const char* detail; /* second line (markers and points), or null */
    uint8_t accent;     /* default colour: the accent instead of the muted one */
    kiv_color color;    /* literal, palette token, or 0 for the default */
} kiv_chart_annotation;

/* One item of the one-value charts (funnel stages, split bar segments, bar list rows,
 * treemap tiles, waffle shares, activity rings), caller-owned. */
typedef struct kiv_chart_item {
    const char* label; /* null shows the empty text */
    float value;
    kiv_color color;   /* literal, palette token, or 0 for the series colour of the index */
} kiv_chart_item;

/* One flow of a sankey diagram, caller-owned. */
typedef struct kiv_sankey_flow {
    int32_t from, to; /* node indices */
    float value;
} kiv_sankey_flow;

/* A data grid's sort state, owned by the caller (the grid options' sort points to
 * one): the sort column's index and its direction. */
typedef struct kiv_grid_sort {
    int32_t column;
    uint8_t descending;
} kiv_grid_sort;

/* A tree table's callbacks: a node's label (UTF-8, may be null), and whether a drop at
 * the target node and place (KIV_TREE_DROP_*) is allowed. */
typedef const char* (*kiv_tree_label_fn)(void* user, int32_t node);
typedef int (*kiv_tree_can_drop_fn)(void* user, int32_t target, int32_t place);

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

/* ---- Chart annotations ---- */

/* A frame-arena copy of the caller's annotations with their texts copied; null when
 * annotations is null or count <= 0. */
KIV_API kiv_chart_annotation* kiv_chart_annotations_copy(kiv_ctx* ctx, const kiv_chart_annotation* annotations,
                                                         int32_t count);
/* Draws the annotations over a plot rectangle (logical pixels) whose edges show the data
 * ranges x_min..x_max (left to right) and y_min..y_max (bottom to top). Marker labels
 * start at label_top; with `gutter` labels may use 34 px right of the plot. Nothing
 * for a null array, count <= 0 or an empty range. */
KIV_API void kiv_chart_annotations_draw(kiv_ctx* ctx, const kiv_chart_annotation* annotations, int32_t count,
                                        kiv_rect plot, double x_min, double x_max, double y_min, double y_max,
                                        float label_top, int gutter);

/* ---- XY chart: line and bar charts ---- */

/* One series of an XY chart, caller-owned. */
typedef struct kiv_chart_series {
    const char* name;     /* legend and readout name, or null */
    const float* values;  /* by category index */
    int32_t count;        /* values; series may differ in length */
    kiv_color color;      /* literal, palette token, or 0 for the series colour of the index */
} kiv_chart_series;

/* The chart's block in the state map, under its id. */
typedef struct kiv_xy_chart_state {
    kiv_spring entrance;  /* rises to 1 once */
    kiv_spring crosshair; /* x of the line crosshair, logical pixels */
    float fade;           /* hover fade 0..1 */
    int32_t hovered;      /* hovered category, kept while the fade runs out */
    uint8_t crosshair_set;
    float plot_offset;    /* plot x from the plot item's x, written by the draw callback */
    float plot_width;     /* written by the draw callback; 0 before the first draw */
} kiv_xy_chart_state;

/* The draw record of the plot item, in the frame arena. */
typedef struct kiv_xy_chart_data {
    kiv_chart_series* series; /* arena copies of the series, their values and names */
    int32_t series_count;
    const char** labels;      /* arena copies ("" for null entries), or null */
    int32_t label_count;
    kiv_chart_options options; /* a copy; format copied, labels and annotations not used */
    kiv_chart_annotation* annotations;
    int32_t annotation_count;
    float entrance;
    int32_t hovered;          /* -1 when the fade is at or below 0.01 */
    float fade;
    float crosshair_x;        /* line kind */
    uint8_t kind;             /* 0 line, 1 bar */
    kiv_xy_chart_state* state;
} kiv_xy_chart_data;

/* A line (kind 0) or bar (kind 1) chart of the series over shared categories. The
 * caller's arrays need only live during the call. With labels and a label_count below
 * 1 the labels array must hold as many entries as the longest series has values.
 * A fixed range given with min > max is used as max..min. */
KIV_API void kiv_xy_chart(kiv_ctx* ctx, const char* label, const kiv_chart_series* series, int32_t count,
                          const kiv_chart_options* options, uint8_t kind);
KIV_API void kiv_line_chart(kiv_ctx* ctx, const char* label, const kiv_chart_series* series, int32_t count,
                            const kiv_chart_options* options);
KIV_API void kiv_bar_chart(kiv_ctx* ctx, const char* label, const kiv_chart_series* series, int32_t count,
                           const kiv_chart_options* options);
/* The layout-document form: no series, so it reserves the chart's space and draws
 * nothing; `series` is not read. */
KIV_API void kiv_xy_chart_doc(kiv_ctx* ctx, const char* label, const kiv_chart_series* series,
                              const kiv_chart_options* options, uint8_t kind);
/* Draw callback of the plot item; data is a kiv_xy_chart_data. */
KIV_API void kiv_xy_chart_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A curve through points of equally spaced x: 8 samples a segment and the last point,
 * 8 x (count - 1) + 1 points in the frame arena (the last point alone below 2). */
KIV_API void kiv_chart_smooth(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, kiv_vec2** out_points,
                              int32_t* out_count);
/* The drawing colour of series `index`. */
KIV_API kiv_color kiv_chart_series_color(kiv_ctx* ctx, const kiv_chart_series* series, int32_t index);
/* The readout card of the values at `index`, beside anchor_x in the plot rectangle. */
KIV_API void kiv_xy_chart_readout(kiv_ctx* ctx, const kiv_xy_chart_data* data, kiv_rect plot, float anchor_x,
                                  float centre_y, int32_t index);

/* ---- Donut chart ---- */

/* The ring item's draw record, in the frame arena. */
typedef struct kiv_donut_data {
    float* values;       /* copies clamped at 0 (one zero slot for count <= 0) */
    int32_t count;
    float sweep;
    int32_t hovered;     /* -1 when the fade is at or below 0.01 */
    float hover_fade;
    float total;         /* sum of the clamped values */
    const char* format;  /* copy, or null */
    const char** labels; /* copies ("" for null entries), or null without labels */
} kiv_donut_data;

/* Parts of a whole as a ring of slices, the figure in the hole and a legend of the
 * labels (none without labels). Reads width, height (ring diameter, 180 when <= 0),
 * no_legend and format of the options. Values below 0 and not-a-number count as 0. */
KIV_API void kiv_donut_chart(kiv_ctx* ctx, const char* label, const float* values, const char* const* labels,
                             int32_t count, const kiv_chart_options* options);
/* Draw callbacks of the ring (kiv_donut_data) and of a legend bar (kiv_donut_bar). */
KIV_API void kiv_donut_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Gauge ---- */

/* The gauge's draw record, in the frame arena. */
typedef struct kiv_gauge_data {
    float value;       /* the spring's position this frame */
    const char* label; /* copy, or null */
} kiv_gauge_data;

/* A 270-degree meter of a fraction 0..1 (clamped; not-a-number counts as 0) with its
 * percentage and the label as caption; size <= 0 means 140. Gauges without a label
 * share the id of "gauge". */
KIV_API void kiv_gauge(kiv_ctx* ctx, const char* label, float value, float size);
KIV_API void kiv_gauge_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Pattern meter ---- */

#define KIV_PATTERN_MAX_PARTS 32

/* One named part of a capacity, caller-owned. */
typedef struct kiv_pattern_part {
    const char* name; /* null shows as empty; text from "##" on is not shown */
    float value;      /* below 0 (or not a number) counts as 0 except in the value texts */
    kiv_color color;  /* literal, palette token, or anything else for the series colour */
    float shade;      /* dither density, clamped to 1; <= 0 takes kiv_pattern_levels */
} kiv_pattern_part;

/* A legend swatch's draw record. */
typedef struct kiv_pattern_swatch {
    kiv_color color;
    kiv_color background;
    float level;
} kiv_pattern_swatch;

/* The default dither density of a part index: 1.0, 0.66, 0.42, 0.24, 0.14, then 0.08. */
KIV_API float kiv_pattern_levels(int32_t index);
/* A capacity used by up to 32 parts: heading, dithered bar and legend. Returns the index
 * of the part shown this frame (pointed at, else the focused bar's selection), or -1. */
KIV_API int32_t kiv_pattern_meter(kiv_ctx* ctx, const char* label, const kiv_pattern_part* parts, int32_t count,
                                  const kiv_pattern_meter_options* options);
/* One legend entry: swatch, name (up to "##") and value text; id 0 is no hover target. */
KIV_API void kiv_pattern_legend_item(kiv_ctx* ctx, uint32_t id, const char* name, const char* value,
                                     const kiv_pattern_swatch* swatch);

/* ---- Radar chart ---- */

/* The radar chart's draw record, in the frame arena; the document adapter may build
 * one itself. Series names and axis labels are kept by pointer until the frame ends. */
typedef struct kiv_radar_chart_data {
    kiv_chart_series* series;  /* copies, values copied (one zeroed entry with none) */
    int32_t series_count;
    const char** axis_labels;  /* the caller's pointers (one null entry with no axes) */
    int32_t axis_count;
    float max;                 /* value at the outer ring */
    float step;                /* value between two rings */
    kiv_radar_chart_options options;
    float size;                /* diameter this frame, after narrowing */
    float grow;
    int32_t shown_axis;        /* -1 none */
    int32_t focus_series;      /* shows vertex dots and the value chip; -1 none */
    kiv_chart_tooltip_card card; /* its opacity is the hover fade */
} kiv_radar_chart_data;

/* Series over axes that radiate from twelve o'clock clockwise, with rings of a nice
 * scale. Returns the axis under the pointer when clicked this frame, else -1. Fewer
 * than three axes draw nothing. Values that are not numbers sit at the centre. */
KIV_API int32_t kiv_radar_chart(kiv_ctx* ctx, const char* label, const kiv_chart_series* series, int32_t series_count,
                                const char* const* axis_labels, int32_t axis_count,
                                const kiv_radar_chart_options* options);
KIV_API void kiv_radar_chart_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Funnel ---- */

/* The funnel's draw record, in the frame arena; the document adapter may build one
 * itself. Labels are kept by pointer until the frame ends. */
typedef struct kiv_funnel_data {
    kiv_chart_item* items;     /* copies, values below 0 and NaN as 0 (one zeroed entry with none) */
    int32_t count;
    float max_value;
    kiv_funnel_options options;
    kiv_color color;           /* the resolved base colour */
    float grow;
    int32_t shown;             /* -1 none */
    kiv_chart_tooltip_card card;
    float label_width;         /* the label column, widest label + 20 */
} kiv_funnel_data;

/* Stages as centred bars as wide as their share of the largest, with conversion
 * percentages. Returns the stage under the pointer when clicked this frame, else -1. */
KIV_API int32_t kiv_funnel(kiv_ctx* ctx, const char* label, const kiv_chart_item* stages, int32_t count,
                           const kiv_funnel_options* options);
KIV_API void kiv_funnel_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Split bar ---- */

/* The split bar's draw record, in the frame arena; the document adapter may build one
 * itself. Labels and the format are kept by pointer until the frame ends. */
typedef struct kiv_split_bar_data {
    kiv_chart_item* items;     /* copies, values below 0 and NaN as 0 */
    int32_t item_count;
    float sum;                 /* of the stored values */
    kiv_split_bar_options options;
    float bar_height;          /* after the default */
    float grow;
    int32_t shown;             /* -1 none */
    kiv_chart_tooltip_card card;
} kiv_split_bar_data;

/* A whole cut into proportional segments with 2 px gaps over a rounded track, and a
 * wrapped legend. Returns the item under the pointer (segment or legend entry) when
 * clicked this frame, else -1. */
KIV_API int32_t kiv_split_bar(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                              const kiv_split_bar_options* options);
/* The segments of a bar at (x, y) of the width, grown by `growth` from the left: one
 * rectangle per item into out (room for count). Values below 0 and NaN count as 0.
 * Nothing for count <= 0 or a null array. */
KIV_API void kiv_split_bar_layout(float x, float y, float width, const kiv_chart_item* items, int32_t count, float sum,
                                  float bar_height, float growth, kiv_rect* out);
KIV_API void kiv_split_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Heatmap and calendar heatmap ---- */

/* The colour levels of the heatmaps' five steps, from the empty grey (0) to the heat
 * colour (1). */
KIV_API extern const float kiv_heatmap_levels[5];

/* Where a heatmap's grid lies in a rectangle, logical pixels. */
typedef struct kiv_heatmap_layout {
    float label_width; /* the row-label column */
    float cell, gap;
    float grid_x, grid_y, grid_height;
} kiv_heatmap_layout;

/* The heatmap item's draw record, in the frame arena. */
typedef struct kiv_heatmap_data {
    float* values;               /* rows x cols, zeros when the caller gave none */
    int32_t rows, cols;
    float min, max;              /* the range the colours span */
    kiv_heatmap_options options; /* a copy; its labels and format copied too */
    kiv_color color;             /* the heat colour */
    float appear;
    int32_t hovered;             /* cell index, -1 for none */
    kiv_chart_tooltip_card card;
} kiv_heatmap_data;

/* A rows x cols matrix of values (row-major; null for all zero up to 65,536 cells,
 * and for no cells past that) as a grid of cells in five colour levels, with row and
 * column labels and the "Less"/"More" scale. Returns the clicked cell's index (row x
 * cols + column) in the frame of the click, else -1.
 * Negative counts count as 0; not-a-number values draw as the lowest level and stay
 * out of the automatic range. */
KIV_API int32_t kiv_heatmap(kiv_ctx* ctx, const char* label, const float* values, int32_t rows, int32_t cols,
                            const kiv_heatmap_options* options);
/* The grid's layout in a rectangle at (x, y) of a width (<= 0: none given, 480 used). */
KIV_API kiv_heatmap_layout kiv_heatmap_cells(kiv_ctx* ctx, float x, float y, float width, int32_t rows, int32_t cols,
                                             const kiv_heatmap_options* options);
KIV_API void kiv_heatmap_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* The calendar heatmap item's draw record, in the frame arena. */
typedef struct kiv_calendar_heatmap_data {
    float* values;     /* the days shown */
    int32_t count;
    int32_t offset;    /* weekday of the first day shown, Monday 0: empty cells above it */
    int32_t weeks;     /* columns */
    int32_t first_day; /* day number (since 1970-01-01) of the first day shown */
    float max;         /* largest value shown, at least 0 */
    float total;       /* sum of the positive values shown */
    float cell, gap;
    kiv_color color;   /* the heat colour */
    kiv_calendar_heatmap_options options; /* a copy; its texts copied too */
    float appear;
    int32_t hovered;   /* day index from the first day shown, -1 for none */
    kiv_chart_tooltip_card card;
} kiv_calendar_heatmap_data;

/* One value per day from *start (null: 1970-01-01) as week columns, Monday on top, with
 * month and weekday names and a legend with the total. The oldest weeks are left out
 * when last frame's width is too narrow. Returns the clicked day's index, counted from
 * the first day shown, in the frame of the click, else -1. */
KIV_API int32_t kiv_calendar_heatmap(kiv_ctx* ctx, const char* label, const kiv_date* start, const float* values,
                                     int32_t count, const kiv_calendar_heatmap_options* options);
KIV_API void kiv_calendar_heatmap_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Treemap ---- */

/* A tile's rectangle, logical pixels. */
typedef struct kiv_treemap_rect {
    float x, y, w, h;
} kiv_treemap_rect;

/* The treemap item's draw record, in the frame arena. */
typedef struct kiv_treemap_data {
    kiv_chart_item* items; /* copies, negative and not-a-number values as 0; labels by pointer */
    int32_t count;
    int32_t* order;        /* item indices by value, largest first, ties in the caller's order */
    float total;
    const char* format;    /* the options' pointer */
    float appear;
    int32_t hovered;       /* item index, -1 for none */
    int32_t selected;      /* item index, -1 for none */
    kiv_chart_tooltip_card card;
} kiv_treemap_data;

/* Weighted items as squarified tiles, largest first. A colour with alpha is drawn as
 * it is, a palette token as its slot, anything else as a neutral tint. Returns the
 * clicked item in the frame of the click, else -1; a click also toggles the options'
 * selected index. Labels and the format are read when the frame is drawn. */
KIV_API int32_t kiv_treemap(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                            const kiv_treemap_options* options);
/* The squarified tiles of the items in `order` within rect: a frame-arena array of
 * count rectangles, one per position of order (one zero rectangle for count < 1).
 * Items without area get zero-size rectangles at the corner. */
KIV_API kiv_treemap_rect* kiv_treemap_squarify(kiv_ctx* ctx, kiv_treemap_rect rect, const kiv_chart_item* items,
                                               const int32_t* order, int32_t count, float total);
KIV_API void kiv_treemap_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Waffle chart ---- */

/* The waffle item's draw record, in the frame arena. */
typedef struct kiv_waffle_data {
    kiv_chart_item* items; /* copies, negative and not-a-number values as 0; labels by pointer */
    int32_t count;
    int32_t* cell_map;     /* columns x rows: the owning item of each cell, -1 for none */
    int32_t columns, rows;
    float cell, gap;
    float total;
    const char* format;
    float grow;
    int32_t shown;         /* item the hover shows, -1 for none */
    kiv_chart_tooltip_card card;
    float min_width;       /* the grid, or the legend without its lead gap when wider */
    uint8_t legend_below;
} kiv_waffle_data;

/* The items' shares as a grid of cells (10 x 10 by default) filled column by column
 * from the bottom left, and a legend of shares right of it or below. Returns the item
 * under the pointer (a cell or a legend row) in the frame of a click, else -1. Labels
 * are read when the frame is drawn. */
KIV_API int32_t kiv_waffle(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                           const kiv_waffle_options* options);
KIV_API void kiv_waffle_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Sparkline ---- */

/* A small line of the values scaled to their own range, with a dot on the last one.
 * The values are copied; width fit means 120 px, height <= 0 means 32 px; colour 0
 * is the first series colour. */
KIV_API void kiv_sparkline(kiv_ctx* ctx, const float* values, int32_t count, kiv_size_spec width, float height,
                           kiv_color color);
/* Draw callback of the sparkline item; data is its frame record. */
KIV_API void kiv_sparkline_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Dot display ---- */

/* The draw record of a dot display, in the frame arena. */
typedef struct kiv_dot_display_data {
    uint8_t* glyphs;       /* one code per character (kiv_dot_font) */
    int32_t glyph_count;
    float pitch;           /* px between dot centres */
    float scroll_offset;   /* px of marquee phase; -1 when not scrolling */
    kiv_color lit;
    kiv_color dim;
    uint8_t draw_dim;
    int32_t align;         /* kiv_text_align */
} kiv_dot_display_data;

/* A text as a dot-matrix panel; a text wider than the item shrinks to fit or, with
 * marquee, scrolls through. Null shows nothing. */
KIV_API void kiv_dot_display(kiv_ctx* ctx, const char* text, const kiv_dot_display_options* options);
KIV_API void kiv_dot_display_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Readout ---- */

/* An instrument-style value: a caption above, the value in large monospaced digits
 * with its unit on the same baseline, and an optional detail line below. A null or
 * empty caption, unit or detail adds nothing; a null value shows "". */
KIV_API void kiv_readout(kiv_ctx* ctx, const char* caption, const char* value, const kiv_readout_options* options);


/* ---- Waterfall drawing and trace span rectangles ---- */

/* A waterfall's time axis, one per frame in the frame arena, shared by the header
 * cell and every row. */
typedef struct kiv_waterfall_axis {
    double total;              /* axis length in seconds */
    double dom_content_loaded; /* marker time, <= 0: none */
    double load;               /* marker time, <= 0: none */
    double step;               /* the header ruler's step this frame; 0 until it is drawn */
} kiv_waterfall_axis;

/* One request's bar, one per visible row per frame in the frame arena. */
typedef struct kiv_waterfall_bar {
    kiv_waterfall_axis* axis;
    double start;     /* seconds from the axis start */
    float phases[6];  /* Queued, DNS, Connect, TLS, Waiting, Download; <= 0: absent */
} kiv_waterfall_bar;

/* Draw callbacks: the header's time cell (data: kiv_waterfall_axis, whose step it
 * sets) and a row's timeline cell (data: kiv_waterfall_bar). */
KIV_API void kiv_waterfall_axis_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_waterfall_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* A trace view's span (widgets/devtools/kiv_devtools.h). Declared by its struct tag
 * alone: that header has the typedef, and C99 forbids repeating it. */
struct kiv_trace_span;
/* Where the trace view with widget id `id` drew the span in the current frame (ask
 * after the view's call); all zero when it did not. */
KIV_API kiv_rect kiv_trace_view_span_rect(kiv_ctx* ctx, uint32_t id, const struct kiv_trace_span* span);

/* ---- Flame graph ---- */

/* One span of a profile, in caller memory; an array sorted by kiv_flame_sort. */
typedef struct kiv_flame_span {
    const char* name; /* null or empty: no label, "Unnamed span" in the tooltip */
    double start;     /* seconds */
    double end;
    int32_t depth;    /* row, 0 the root row; a negative depth is ignored */
    uint32_t color;   /* colour index; 0: from a hash of the name */
} kiv_flame_span;

/* The visible window in seconds and the rows' scroll in px. */
typedef struct kiv_flame_view {
    double start, end;
    float scroll;
} kiv_flame_view;

typedef struct kiv_flame_graph_result {
    uint8_t selection_changed; /* the selected index differs from its value on entry */
    uint8_t view_changed;      /* start, end or scroll differ from their values on entry */
    int32_t hovered;           /* span under the pointer, -1 none */
    int32_t zoomed;            /* span zoomed to this frame by a double click, Enter or Space; -1 none */
} kiv_flame_graph_result;

/* The flame graph's block under its id XOR 0xf1a3. The draw callback writes the
 * layout of the frame it drew (plot_x .. drawn_end), which the next frame and
 * kiv_flame_graph_span_rect read. */
typedef struct kiv_flame_graph_state {
    int32_t press; /* 0 idle, 1 pressed, 2 dragging */
    float press_x, press_y, last_x, last_y;
    int32_t press_span; /* -1 none */
    uint8_t press_double;
    kiv_time_view_anim anim;
    float focus_fade;
    kiv_flame_view view; /* when the caller keeps none */
    int32_t selected;    /* when the caller keeps none; -1 none */
    uint8_t initialised;
    uint8_t layout_valid;
    float plot_x, plot_w, plot_top, row_h, scroll, clip_x, clip_y, clip_w, clip_h;
    double drawn_start, drawn_end;
} kiv_flame_graph_state;

/* What kiv_flame_hit needs of a drawn graph. */
typedef struct kiv_flame_layout {
    const kiv_flame_span* spans;
    int32_t count;
    int32_t depth_count;
    float plot_x, plot_w, plot_top, row_h;
} kiv_flame_layout;

/* The flame graph's draw record, built each frame in the frame arena: bars of the
 * visible rows, already styled. */
typedef struct kiv_flame_graph_data {
    kiv_flame_graph_state* state; /* where the drawn layout is stored */
    uint32_t canvas_id;           /* wheel region, 0 while disabled */
    kiv_span_bar* bars;
    int32_t bar_count, bar_capacity;
    uint8_t has_selected; /* the selected span is visible */
    kiv_span_bar selected;
    double view_start, view_end;
    double origin; /* start of the data; the ruler counts from it */
    float row_height, scroll, content_height;
    float focus_fade;
    uint8_t empty; /* no spans to show */
} kiv_flame_graph_data;

/* A profile as a flame graph: one row per depth on a zoomable, scrollable time axis.
 * spans may be null and count negative (no spans); view and selected, when given, are
 * kept by the caller (else by the widget); options may be null. A selection below -1
 * or not below count is reset to -1. */
KIV_API kiv_flame_graph_result kiv_flame_graph(kiv_ctx* ctx, const char* label, const kiv_flame_span* spans,
                                               int32_t count, kiv_flame_view* view, int32_t* selected,
                                               const kiv_flame_graph_options* options);
/* The draw callback (data: kiv_flame_graph_data). */
KIV_API void kiv_flame_graph_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Sorts in place by depth, then start, then end descending (the longer span first);
 * a time that is not a number sorts after every number. Nothing for a null array or a
 * count below 2. */
KIV_API void kiv_flame_sort(kiv_flame_span* spans, int32_t count);
/* The span of the row above that holds the span: the last of depth - 1 starting at or
 * before it, when it ends at or after it; -1 for an index out of range, a depth of 0
 * or less, or no such span. */
KIV_API int32_t kiv_flame_parent(const kiv_flame_span* spans, int32_t count, int32_t index);
/* The span drawn under (x, y), -1 none: nothing in the 1 px gap under each row, a
 * pixel of slack on either side of the plot and of every span, the nearer neighbour
 * winning. */
KIV_API int32_t kiv_flame_hit(const kiv_flame_layout* layout, const kiv_flame_view* view, float x, float y);
/* Where the flame graph with widget id `id` drew the span in its last drawn frame, not
 * clipped to its plot; all zero when it has no block or no usable layout, the span is
 * null or has a negative depth, or it lies wholly outside the plot. */
KIV_API kiv_rect kiv_flame_graph_span_rect(kiv_ctx* ctx, uint32_t id, const kiv_flame_span* span);

/* ---- Dot chart ---- */

/* One series of a dot chart, caller-owned. */
typedef struct kiv_dot_series {
    const float* values; /* sample_count samples, or null (0 everywhere) */
    const void* reserved; /* not read by the chart */
    uint8_t highlight;    /* drawn in the highlight colour (the accent) */
} kiv_dot_series;

/* What the chart reports: the selected sample (-1 none), its x and stacked total, and
 * whether it was clicked (a mouse click's x is the continuous x under the pointer). */
typedef struct kiv_dot_chart_result {
    int32_t index;
    double x;
    float total;
    uint8_t clicked;
} kiv_dot_chart_result;

/* The draw record of kiv_dot_chart_draw, in the frame arena. */
typedef struct kiv_dot_chart_data {
    float** series;        /* arena copies, sample_count values each; null entries for none */
    uint8_t* series_flags; /* highlight flag per series */
    int32_t series_count;  /* 0..16 */
    int32_t sample_count;
    double x_min, x_max;
    float y_min, y_max;
    float pitch;           /* dot pitch, logical pixels */
    float strip;           /* height of the marker-label strip above the plot */
    kiv_time_axis axis;
    const char* format;    /* readout value format, or null */
    const char* unit;      /* after the readout value, or null */
    kiv_axis_label_fn value_label_fn;
    void* value_label_user;
    uint8_t grid;          /* faint dots in unlit cells */
    uint8_t show_axis;
    uint8_t readout;
    int32_t selected;      /* the sample the readout shows, -1 none */
    float intro;           /* intro spring position */
    float focus;           /* focus fade */
    kiv_chart_annotation* annotations;
    int32_t annotation_count;
} kiv_dot_chart_data;

/* Stacked series as a matrix of dots: lit from the bottom up to each column's total,
 * with a readout of the sample under the pointer or chosen by the arrow keys (Shift
 * steps 10, Home and End, Escape hides it; Enter or Space picks the middle). At most
 * 16 series are read; the arrays need only live during the call. */
KIV_API kiv_dot_chart_result kiv_dot_chart(kiv_ctx* ctx, const char* id, const kiv_dot_series* series,
                                           int32_t series_count, int32_t sample_count,
                                           const kiv_dot_chart_options* options);
/* Draw callback of the chart's item; data is a kiv_dot_chart_data. */
KIV_API void kiv_dot_chart_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A series at a fractional sample index, linear between samples and held at the ends.
 * A sample counts only when 0 < value < 1e30 (else 0); 0 for null values or count <= 0. */
KIV_API float kiv_dot_sample(const float* values, int32_t count, double x);
/* A dashed horizontal line one pixel high from x0 to x1 at y: dashes of `dash` every
 * `period` pixels from x0, the last one cut at x1. Nothing unless x0 < x1, for a dash or
 * period of 0 or less, a colour of alpha 0 or a palette token of no slot. */
KIV_API void kiv_draw_dashed_hline(kiv_ctx* ctx, float x0, float x1, float y, float dash, float period,
                                   kiv_color color);

/* ---- Time histogram ---- */

/* One series of a time histogram, caller-owned. */
typedef struct kiv_time_histogram_series {
    const char* name;    /* legend and tooltip name, or null */
    const float* values; /* one per bucket, or null; values that are not finite count as 0 */
    int32_t tone;        /* KIV_TONE_*; 0: the series colour of the index */
} kiv_time_histogram_series;

typedef struct kiv_time_histogram_result {
    uint8_t changed;  /* the brush moved this frame */
    int32_t hovered;  /* the hovered bucket, -1 none */
} kiv_time_histogram_result;

/* The draw record of kiv_time_histogram_draw, in the frame arena. Times are seconds
 * since 1970-01-01 00:00 UTC. */
typedef struct kiv_time_histogram_data {
    double start;
    double bucket;        /* seconds a bucket */
    int32_t bucket_count;
    float** values;       /* per series, arena copies of the positive finite values (others 0; null: no bars) */
    kiv_color* colors;    /* per series, resolved */
    int32_t series_count;
    double brush_start, brush_end; /* no brush unless end > start */
    int32_t hovered;      /* -1 none */
    double value_max, value_step;
    double time_step;     /* seconds between ticks */
    int32_t utc_offset;   /* minutes east of UTC of the labels (0 in UTC) */
    uint8_t show_date;    /* ticks at local midnight show the date */
    uint8_t show_seconds; /* times show seconds */
    float* totals;        /* per bucket, the stack's sum (at most the largest float); null: summed from the values */
} kiv_time_histogram_data;

/* Counts over time: `bucket_count` buckets of `bucket` seconds (<= 0: 60) from `start`,
 * each a stack of one bar per series, over a value axis and local-time ticks. Dragging
 * selects whole buckets into the caller's brush pair (null: a private pair reset every
 * frame; end <= start: no brush) and a click clears it; a hovered bucket shows a
 * tooltip. The caller's arrays need only live during the call. */
KIV_API kiv_time_histogram_result kiv_time_histogram(kiv_ctx* ctx, const char* label, double start, double bucket,
                                                     int32_t bucket_count, const kiv_time_histogram_series* series,
                                                     int32_t series_count, double* brush_start, double* brush_end,
                                                     const kiv_time_histogram_options* options);
/* The layout documents' form: no buckets and no series, the brush pair as given. */
KIV_API void kiv_time_histogram_doc(kiv_ctx* ctx, const char* label, double* brush_start, double* brush_end,
                                    const kiv_time_histogram_options* options);
/* Draw callback of the chart's item; data is a kiv_time_histogram_data. */
KIV_API void kiv_time_histogram_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A time's axis label in the frame arena: the short month and day ("Mar 5") at a
 * local midnight when the date flag is set, else "06:30", or "06:30:00" with seconds. */
KIV_API char* kiv_time_axis_label(kiv_ctx* ctx, const kiv_time_histogram_data* data, double t);

/* ---- Event track ---- */

/* What an event track's call did this frame. */
typedef struct kiv_event_track_result {
    uint8_t changed;  /* times or count changed (a move, an add, a removal) */
    int32_t added;    /* index of the event added, -1 none */
    int32_t removed;  /* index an event was removed from, -1 none */
    int32_t selected; /* the selection after the call, -1 none */
    uint8_t dragging; /* an event is being dragged with the pointer */
} kiv_event_track_result;

/* The track's draw record, in the frame arena. */
typedef struct kiv_event_track_data {
    double* times; /* copy */
    int32_t count;
    double t0, t1;
    int32_t selection;   /* -1 none */
    int32_t hover;       /* the event under the pointer while nothing is dragged, -1 none */
    int32_t drag;        /* the dragged event once it moved, -1 none */
    kiv_time_axis axis;  /* format copied into the frame arena */
    uint8_t axis_shown;
    float focus;
} kiv_event_track_data;

/* Edits a list of event times between t0 and t1 (t1 <= t0: t0 .. t0 + 1), kept sorted
 * in the caller's array of `capacity` doubles: a click on a dot selects it and drags
 * it, a click on empty track adds one, a double-click removes one; while focused Up
 * and Down move the selection, Left and Right nudge it (ten times with Shift), Home and
 * End select the ends, Escape clears it, Enter or Space add an event after it, Delete
 * or Backspace remove it. *count is clamped to 0 .. capacity and written back (0 for null times or
 * a negative capacity; a null count counts as 0 and adds nothing); times are clamped
 * into the range (NaN as t0) and sorted on entry. */
KIV_API kiv_event_track_result kiv_event_track(kiv_ctx* ctx, const char* label, double* times, int32_t* count,
                                               int32_t capacity, double t0, double t1,
                                               const kiv_event_track_options* options);
KIV_API void kiv_event_track_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Scatter chart ---- */

/* One point of a scatter series. */
typedef struct kiv_scatter_point {
    float x, y;
} kiv_scatter_point;

/* One series of a scatter chart, caller-owned. A point whose x or y is not finite is
 * left out (no range, no disc, no hover). */
typedef struct kiv_scatter_series {
    const char* name;                /* legend and card title, or null */
    const kiv_scatter_point* points; /* count points */
    const float* sizes;              /* a size per point for bubbles, or null; below 0 and NaN count as 0 */
    int32_t count;
    kiv_color color; /* literal, palette token, or 0 for series slot 29 + index mod 6 */
} kiv_scatter_series;

/* Axis scales and plot rectangle of a scatter chart in a rectangle. */
typedef struct kiv_chart_plot {
    float x_min, x_max, x_step;
    float y_min, y_max, y_step;
    float max_size; /* largest size over the series that have sizes, 0 when none */
    float plot_x, plot_y, plot_w, plot_h;
} kiv_chart_plot;

/* The chart's draw record, in the frame arena. */
typedef struct kiv_scatter_chart_data {
    kiv_scatter_series* series; /* arena copies with their points, sizes and names; never null */
    int32_t count;
    kiv_scatter_chart_options options; /* a copy, its texts copied */
    float legend_extent;               /* legend height + 12 when a legend is shown, else 0 */
    float entrance;                    /* 0..1 */
    int32_t hovered_series, hovered_point; /* the point of the crosshair and card, -1 none */
    kiv_chart_tooltip_card card;
} kiv_scatter_chart_data;

/* Points of one or more series on nice axes, bubbles where a series has sizes, a legend
 * from two series on, and a card for the point nearest the pointer. Returns the global
 * index (points counted across the series in order) of the point clicked this frame,
 * else -1. The caller's arrays need only live during the call. */
KIV_API int32_t kiv_scatter_chart(kiv_ctx* ctx, const char* label, const kiv_scatter_series* series, int32_t count,
                                  const kiv_scatter_chart_options* options);
/* The scales and the plot rectangle of the series drawn in (x, y, w, h) with a legend
 * of `legend_extent` px above the plot. */
KIV_API kiv_chart_plot kiv_chart_plot_layout(kiv_ctx* ctx, float x, float y, float w, float h,
                                             const kiv_scatter_series* series, int32_t count,
                                             const kiv_scatter_chart_options* options, float legend_extent);
KIV_API void kiv_scatter_chart_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Radial gauge ---- */

/* A band of a radial gauge's range, caller-owned; bands ascend by threshold. */
typedef struct kiv_gauge_band {
    float threshold;   /* value units */
    int32_t tone;      /* KIV_TONE_NEUTRAL .. KIV_TONE_ACCENT */
    const char* label; /* chip text in the segments style, or null */
} kiv_gauge_band;

/* Styles of a radial gauge (its options' style). */
enum {
    KIV_GAUGE_AUTO = 0, /* segments with bands, else the arc */
    KIV_GAUGE_ARC = 1,
    KIV_GAUGE_SEGMENTS = 2,
    KIV_GAUGE_RING = 3
};

/* The gauge's draw record, in the frame arena. */
typedef struct kiv_radial_gauge_data {
    float fraction; /* shown, the spring's position */
    float min, max;
    float start, sweep; /* radians, y pointing down */
    float radius;
    float target_fraction; /* (target - min) / (max - min), not clamped */
    int32_t band_count;
    int32_t style; /* KIV_GAUGE_ARC, _SEGMENTS or _RING */
    uint8_t show_ticks;
    uint8_t show_target;
    const char* value_text;
    const char* unit;
    const char* label;
    const char* detail;
    const char* band_label;
    const char* format;
    kiv_gauge_band* bands;
    kiv_color value_color;
    kiv_color band_label_color;
} kiv_radial_gauge_data;

/* One value between min and max (max <= min counts as min + 1) as an arc, a row of
 * segments coloured by bands, or a ring, with its text, unit, label, band chip and
 * detail. The shown value springs toward a new one. A null label is "gauge". */
KIV_API void kiv_radial_gauge(kiv_ctx* ctx, const char* label, float value, float min, float max,
                              const kiv_radial_gauge_options* options);
KIV_API void kiv_radial_gauge_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Bar list ---- */

/* One drawn row, in the frame arena. */
typedef struct kiv_bar_list_row {
    const char* label; /* the caller's string ("" for null) */
    const char* value_text;
    float y;
    float fill; /* 0..1.05 */
    float hover;
    kiv_color color; /* resolved */
} kiv_bar_list_row;

/* The bar list's draw record, in the frame arena. */
typedef struct kiv_bar_list_data {
    kiv_bar_list_row* rows;
    int32_t row_count;
    float value_width; /* the widest value text */
} kiv_bar_list_data;

/* A ranked list of labelled bars, largest first unless the options keep the order, the
 * first max_rows shown; rows slide to their new places as values change. Returns the
 * caller's index of the row clicked this frame, else -1. Labels are kept by pointer
 * until the frame is drawn. */
KIV_API int32_t kiv_bar_list(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                             const kiv_bar_list_options* options);
KIV_API void kiv_bar_list_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Sankey diagram ---- */

/* Where everything of a diagram lies in one rectangle; arrays in the frame arena. */
typedef struct kiv_sankey_geometry {
    int32_t node_count, flow_count; /* flow_count: valid flows */
    const char* const* names;       /* the caller's, may be null */
    kiv_sankey_flow* flows;         /* the valid flows in the caller's order */
    int32_t* flow_index;            /* each valid flow's index in the caller's array, or null */
    kiv_rect* nodes;
    float* source_top;              /* top y of each ribbon where it leaves its source */
    float* target_top;              /* and where it enters its target */
    float scale;                    /* pixels per value unit */
    float* inflow;
    float* outflow;
    int32_t* column;
    int32_t max_column;
    int32_t* rank;                  /* colour rank of each sink by inflow, -1 for other nodes */
    float total;                    /* summed outflow of the nodes without inflow */
} kiv_sankey_geometry;

/* The draw record, in the frame arena. */
typedef struct kiv_sankey_data {
    kiv_sankey_geometry geometry; /* of the widget call: node count, names, valid flows */
    const char* format;           /* the caller's, kept by pointer */
    float node_width;
    float grow;
    int32_t shown_node;           /* -1 none */
    int32_t shown_flow;           /* index among the valid flows, -1 none */
    float fade;
    kiv_chart_tooltip_card card;
    uint32_t* colors;             /* copy of the options' colours, or null */
} kiv_sankey_data;

/* Flows between named nodes in columns by their depth, ribbons as thick as the flows.
 * Invalid flows (an index out of range, from == to, a value not above 0 or not
 * finite) are left out. Names (array and strings) and the format are kept by pointer
 * until the frame ends. Returns, on a click, the node under the pointer, node_count +
 * the caller's index of the flow under it, or -1; -1 in every other frame. */
KIV_API int32_t kiv_sankey(kiv_ctx* ctx, const char* label, const char* const* names, int32_t node_count,
                           const kiv_sankey_flow* flows, int32_t flow_count, const kiv_sankey_options* options);
/* The diagram's geometry in a rectangle; build_index also fills flow_index. */
KIV_API void kiv_sankey_layout(kiv_sankey_geometry* out, kiv_ctx* ctx, kiv_rect rect, const char* const* names,
                               int32_t node_count, const kiv_sankey_flow* flows, int32_t flow_count, float node_width,
                               const char* format, int build_index);
KIV_API void kiv_sankey_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Candlestick chart ---- */

/* One period of a price series, caller-owned. */
typedef struct kiv_candle {
    float open;
    float high;
    float low;   /* a candle with high < low (or NaN) is not drawn, but keeps its place */
    float close; /* close >= open makes the candle up */
    float volume; /* <= 0 draws no volume bar */
} kiv_candle;

/* The chart's view, in the state map under id ^ 0xCA4D2. Positions are in candle
 * units: candle i spans i .. i + 1. */
typedef struct kiv_candlestick_view {
    double start;       /* first visible position; may lie a little outside the data */
    double span;        /* candles across the plot */
    float lo, hi;       /* price range of the plot, moving toward the visible data */
    float axis_width;   /* the price-label column right of the plot; 60 until measured */
    float drag_x;       /* pointer x when the current drag began */
    double drag_start;  /* start when the current drag began */
    int32_t last_count; /* candle count of the previous call */
    int32_t cursor;     /* keyboard cursor candle */
    uint8_t initialised; /* the view has been fitted */
    uint8_t had_width;   /* the fit used the item's real width */
    uint8_t follow;      /* the view ends at the last candle, so new candles scroll in */
    uint8_t keyboard;    /* the cursor, not the pointer, chooses the shown candle */
} kiv_candlestick_view;

#define KIV_CANDLESTICK_OVERLAYS 4     /* overlay lines at most */
#define KIV_CANDLESTICK_TIME_LABELS 48 /* time-axis labels at most */

/* A time-axis label of the draw record. */
typedef struct kiv_candlestick_time_label {
    float x;          /* from the plot's left edge */
    const char* text; /* frame-arena copy */
} kiv_candlestick_time_label;

/* The draw record, in the frame arena. */
typedef struct kiv_candlestick_data {
    kiv_candle* candles; /* the visible slice of the caller's candles, or one bucket per pixel column */
    int32_t count;
    int32_t first;       /* caller's index of the first entry (0 for buckets) */
    uint8_t buckets;     /* entries are one-pixel buckets */
    uint8_t volume;      /* the volume pane is shown */
    uint8_t ohlc;
    double start, span;  /* the view */
    float lo, hi;        /* the current price range */
    float volume_max;    /* the largest volume among the entries */
    float axis_width;
    float* overlay_values; /* overlay k's value of entry j at k x count + j, NaN when missing */
    int32_t overlay_count;
    kiv_color overlay_colors[KIV_CANDLESTICK_OVERLAYS];
    kiv_candlestick_time_label time_labels[KIV_CANDLESTICK_TIME_LABELS];
    int32_t time_label_count;
    int32_t shown;        /* caller's index of the candle with crosshair and card, -1 none */
    float crosshair_y;
    uint8_t crosshair_line; /* the horizontal crosshair and its price tag (pointer mode) */
    float last_close;
    uint8_t last_up;
    uint8_t last_line;    /* the last-price line is drawn */
    const char* format;   /* frame-arena copy of the format, or "%.2f" */
    kiv_color up, down;
    uint32_t plot_id;     /* id ^ 0xCA4D1, under which the wheel region is registered */
    uint8_t wheel_region; /* register it (the chart is hovered or focused) */
    float focus_ring;     /* 1 under a visible focus, else 0 */
    kiv_chart_tooltip_card card;
} kiv_candlestick_data;

/* A price chart of candles (count <= 0 or null: none) with a volume pane, up to four
 * overlay lines and time labels from the options. The wheel zooms about the pointer, a
 * sideways or Shift wheel and drags pan, and under focus Left, Right, Home and End
 * step a cursor (Shift: 10), "=" and "-" zoom and "0" shows everything. A null label
 * means "candles". Returns the candle under the pointer (or the cursor while the keys
 * lead), -1 for none. */
KIV_API int32_t kiv_candlestick(kiv_ctx* ctx, const char* label, const kiv_candle* candles, int32_t count,
                                const kiv_candlestick_options* options);
/* Draw callback of the chart's item; data is a kiv_candlestick_data. */
KIV_API void kiv_candlestick_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Activity rings ---- */

#define KIV_ACTIVITY_RINGS_MAX 8

/* The draw record, in the frame arena. */
typedef struct kiv_activity_rings_data {
    kiv_chart_item* items; /* copies, values clamped at 0 */
    int32_t count;
    kiv_activity_rings_options options; /* copy; center and caption kept by pointer */
    float diameter;
    float thickness;
    float* values;         /* each ring's animated value this frame */
    int32_t shown;         /* -1 none */
    kiv_chart_tooltip_card card;
    float name_column;     /* widest legend name */
} kiv_activity_rings_data;

/* Up to 8 progress values (1.0 a full ring, up to four laps) as concentric rings, the
 * first outermost, with an optional centre text and legend. Labels, centre and
 * caption are kept by pointer until the frame ends. Returns the ring or legend row
 * clicked this frame, else -1. */
KIV_API int32_t kiv_activity_rings(kiv_ctx* ctx, const char* label, const kiv_chart_item* items, int32_t count,
                                   const kiv_activity_rings_options* options);
KIV_API void kiv_activity_rings_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Radio cards ---- */

/* One card of the caller's array. */
typedef struct kiv_radio_card {
    const char* title;       /* required */
    const char* description; /* second line, may be null */
    const char* icon;        /* icon-font glyph, may be null */
    const char* badge;       /* badge beside the title, may be null */
} kiv_radio_card;

/* Choices as a grid of cards (columns <= 0: the count below 4 cards, else 2); a click
 * or the arrow keys on the focused card select. Card i's id is kiv_id_hash_int(widget
 * id, i). Null cards count as none; a selection outside the cards selects none. True
 * in the frame the selected index changed. */
KIV_API bool kiv_radio_cards(kiv_ctx* ctx, const char* label, const kiv_radio_card* cards, int32_t count,
                             int32_t* selected, const kiv_radio_cards_options* options);

/* ---- Code input ---- */

/* A one-time code or PIN in min(length, 12) boxes: letters and digits typed fill the
 * next box, Backspace clears the last, Ctrl+V takes the clipboard's letters and digits,
 * Escape lets the focus go. buf holds length + 1 bytes. 1 in the frame the code becomes
 * complete, or changes while complete; 0 otherwise, and for a null buffer or a length
 * below 1. */
KIV_API uint8_t kiv_code_input(kiv_ctx* ctx, const char* label, char* buf, int32_t length);

/* ---- Tag input ---- */

/* The tags of a comma-separated list: commas and spaces between tags separate them,
 * spaces around a tag are not part of it. Writes the start and length of the first 64
 * (arrays may be null) and returns how many there are in all; 0 for a null buffer. */
KIV_API int32_t kiv_tag_split(const char* buffer, int32_t* starts, int32_t* lengths);
/* Appends the text, its outer spaces dropped, after ", " (alone into an empty buffer).
 * False, appending nothing, for an empty text or when its length plus the buffer's
 * plus 3 reaches the capacity. Duplicates are appended. */
KIV_API bool kiv_tag_append(char* buffer, int32_t capacity, const char* text);
/* Removes tag `index` (counted as the split counts, over every tag) and the separator
 * after it, or, for the last tag, the separator before it; nothing when there is no
 * such tag. */
KIV_API void kiv_tag_remove(char* buffer, int32_t index);
/* Edits the tags of the caller's buffer: removable chips (at most 64 shown) and a
 * field where a comma or Enter makes a tag and Backspace in the empty field removes
 * the last chip. A null buffer or a capacity below 1 shows no tags and writes nothing.
 * True in the frame the buffer changed. */
KIV_API bool kiv_tag_input(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                           const kiv_tag_input_options* options);
#ifdef __cplusplus
}
#endif

/* The tables, the data grid and the tree table, in a header of their own. */
#include "kiv_tables.h"

#endif
