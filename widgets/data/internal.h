// Private helpers shared by the data widgets.
#pragma once

#include "widgets/kit.h"
#include "kiv_data.h"

// ---- The widgets' state blocks and draw records -------------------------------------
// Records only this family reads: no public call takes or returns them.

/* The donut's block in the state map, under its id. */
typedef struct kiv_donut_state {
    kiv_spring sweep;  /* sweep-in progress 0 -> 1 */
    float hover_fade;  /* 0..1 */
    int32_t hovered;   /* last slice under the pointer, kept while the fade runs out */
} kiv_donut_state;

/* A legend bar's draw record. */
typedef struct kiv_donut_bar {
    float fraction; /* 0..1 of the bar's width */
    kiv_color color;
} kiv_donut_bar;

/* The meter's block in the state map, under its id. */
typedef struct kiv_pattern_state {
    int32_t selected;  /* keyboard selection, -1 for none */
    int32_t shown;     /* part last shown */
    float hover_fade;  /* 0..1 */
    uint8_t rtl;       /* the bar was laid out right to left when last drawn */
    uint8_t initialised;
} kiv_pattern_state;

/* One segment of the bar, in the frame arena. */
typedef struct kiv_pattern_segment {
    float start, end; /* fractions 0..1 of the bar */
    float level;      /* dither density */
    kiv_color color;  /* resolved */
} kiv_pattern_segment;

/* The bar's draw record, in the frame arena. */
typedef struct kiv_pattern_data {
    kiv_pattern_segment* segments;
    int32_t count;
    int32_t shown;
    float hover_fade;
    float focus;          /* 1 while the bar shows a visible keyboard focus */
    kiv_color track;
    kiv_color background; /* the opaque background the bar sits on */
    kiv_pattern_state* state;
} kiv_pattern_data;

/* The radar chart's block in the state map, under its id. */
typedef struct kiv_radar_chart_state {
    kiv_spring grow;  /* entrance 0 -> 1, once */
    float fade;       /* hover emphasis 0..1 */
    int32_t hovered;  /* axis under the pointer this frame, -1 none */
    int32_t shown;    /* axis last hovered, kept while the emphasis fades */
    int32_t focus;    /* series last found nearest to the pointer */
} kiv_radar_chart_state;

/* The funnel's block in the state map, under its id. */
typedef struct kiv_funnel_state {
    kiv_spring grow;  /* entrance 0 -> 1, once */
    float fade;       /* hover emphasis 0..1 */
    int32_t hovered;  /* stage under the pointer this frame, -1 none */
    int32_t shown;    /* stage last hovered, kept while the emphasis fades */
} kiv_funnel_state;

/* The split bar's block in the state map, under its id. */
typedef struct kiv_split_bar_state {
    kiv_spring grow;  /* entrance 0 -> 1, once */
    float fade;       /* hover emphasis 0..1 */
    int32_t hovered;  /* item under the pointer this frame, -1 none */
    int32_t shown;    /* item last hovered, kept while the emphasis fades */
} kiv_split_bar_state;

/* The heatmaps' and the treemap's block in the state map, under the widget's id. */
typedef struct kiv_heatmap_state {
    kiv_spring appear;    /* the reveal, 0 -> 1 once per block */
    float hover_fade;     /* 0..1 */
    int32_t hovered;      /* element under the pointer, -1 for none */
    int32_t last_hovered; /* kept while the fade runs out */
} kiv_heatmap_state;

/* The waffle's block in the state map, under its id. */
typedef struct kiv_waffle_state {
    kiv_spring grow;  /* the fill, 0 -> 1 once per block */
    float fade;       /* hover fade 0..1 */
    int32_t hovered;  /* item under the pointer, -1 for none */
    int32_t shown;    /* item last hovered */
} kiv_waffle_state;

/* A group row's block, under its id: the open spring, the hover amount, whether the
 * spring was set from the caller's flag, and the row's resolved right-to-left flag
 * (written by the chevron's draw callback). */
typedef struct kiv_table_group_state {
    kiv_spring open;
    float hover;
    uint8_t initialised;
    uint8_t right_to_left;
} kiv_table_group_state;

/* The indent guides of a name cell (frame arena); the draw callback. */
typedef struct kiv_tree_guides {
    int32_t levels;
    float x;    /* of the first line, px from the item's left */
    float step; /* px between lines */
    kiv_color color;
} kiv_tree_guides;

/* The chart's block in the state map, under its id. */
typedef struct kiv_dot_chart_state {
    kiv_spring intro; /* sweeps in from the left, 0 -> 1 */
    int32_t selected; /* the keyboard's selection */
    uint8_t keyboard; /* the selection comes from the keyboard */
    float focus;      /* focus-ring fade */
} kiv_dot_chart_state;

/* The brush drag, in the state map under the id ^ 0x7415. */
typedef struct kiv_time_histogram_brush {
    int32_t mode;       /* 0 idle, 1 pressed, 2 dragging */
    float press_x;
    double press_time;
} kiv_time_histogram_brush;

/* An event track's state under its id. */
typedef struct kiv_event_track_state {
    int32_t drag;      /* dragged event, -1 none */
    int32_t selection; /* used without the options' `selected`, -1 none */
    float press_x;     /* pointer x where the drag began */
    uint8_t moved;     /* the drag went past 2 px */
    uint8_t initialised;
    float focus;       /* focus-ring fade 0..1 */
} kiv_event_track_state;

/* The chart's block in the state map, under its id. */
typedef struct kiv_scatter_chart_state {
    kiv_spring entrance; /* rises to 1 once */
    float hover_fade;    /* 0..1 */
    int32_t hovered;     /* global point index, -1 none */
    int32_t last_hovered; /* kept while the card fades out, -1 none */
} kiv_scatter_chart_state;

/* The gauge's block in the state map, under its id. */
typedef struct kiv_radial_gauge_state {
    float position; /* shown fraction 0..1 */
    float velocity;
    uint8_t initialised;
} kiv_radial_gauge_state;

/* A row's block in the state map, under the row id (the widget's id and the label). */
typedef struct kiv_bar_list_row_state {
    kiv_spring y;    /* offset from the item top, logical pixels */
    kiv_spring fill; /* bar length, a share of the largest value */
    float hover;     /* 0..1 */
    uint8_t initialised;
} kiv_bar_list_row_state;

/* The diagram's block in the state map, under its id. An element index below the node
 * count is a node; node count + k is the k-th valid flow. */
typedef struct kiv_sankey_state {
    kiv_spring grow; /* ribbons growing in, 0 -> 1 */
    float fade;      /* hover emphasis 0..1 */
    int32_t hovered; /* element under the pointer this frame, -1 none */
    int32_t shown;   /* element last hovered, kept while the emphasis fades out */
} kiv_sankey_state;

/* The chart's block in the state map, under its id. */
typedef struct kiv_candlestick_state {
    float fade;      /* card emphasis 0..1 */
    int32_t hovered; /* candle under the pointer or the keyboard cursor this frame, -1 none */
    int32_t shown;   /* candle last shown, kept while the card fades out */
} kiv_candlestick_state;

/* The rings' block in the state map, under their id. */
typedef struct kiv_activity_rings_state {
    float fade;      /* hover emphasis 0..1 */
    int32_t hovered; /* -1 none */
    int32_t shown;   /* item last hovered */
    kiv_spring rings[KIV_ACTIVITY_RINGS_MAX];
} kiv_activity_rings_state;

/* A card's block in the state map, under its id (12 bytes). */
typedef struct kiv_radio_card_state {
    float selection, hover; /* fades, 0..1 */
    uint8_t initialised;
    uint8_t right_to_left;  /* the card's direction, written by the mark's draw callback */
} kiv_radio_card_state;

/* The radio mark's draw record (frame arena). */
typedef struct kiv_radio_mark {
    float selection, hover;
    uint8_t* right_to_left; /* the card state's byte */
} kiv_radio_mark;

/* The code input's block in the state map, under its id. */
typedef struct kiv_code_input_state {
    uint8_t complete; /* the code was complete at the end of the last call */
} kiv_code_input_state;

/* The tag input's block in the state map, under its id: the text being typed (96
 * bytes, NUL included) and the box's hover fade. */
typedef struct kiv_tag_input_state {
    char text[96];
    float hover;
} kiv_tag_input_state;

// ---- Draw callbacks only this family attaches ------------------------------------------

extern "C" {
void kiv_donut_legend_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_pattern_meter_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_pattern_swatch_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of the focus outline 2 px inside a header cell or row; no data. */
void kiv_table_focus_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_tree_guides_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
void kiv_radio_mark_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
} // extern "C"

// The raised body of a chart's hover card or readout: the level-2 shadows, then the
// raised surface with a hairline border (black at alpha 0x12 on a light palette).
void kiv_chart_card_body(kiv_ctx* ctx, kiv_rect rect, float radius);

// The most entries a null array stands for in the charts that read a null array as zeros
// (funnel, split bar, treemap, heatmap, calendar heatmap, radar, sankey names). Such a
// count is backed by nothing the caller holds: INT_MAX of it would have the chart copy
// and lay out two billion zeros, ending in the out-of-memory abort or hours in a frame.
// Past the bound the null array is empty, as a null array is in every other chart; up
// to it, zeros as before. 65,536 is far past any chart that can be read: a heatmap of
// 256 x 256 cells, a funnel 3.5 million pixels tall.
constexpr int64_t kiv_chart_null_entries = 65536;

// The entries a count stands for: the count (0 when negative) with an array, and with a
// null one the same up to kiv_chart_null_entries, 0 past it.
inline int32_t kiv_chart_entries(const void* array, int64_t count) {
    if (count <= 0 || (!array && count > kiv_chart_null_entries)) return 0;
    return (int32_t)count;
}

// ---- Radar, funnel and split bar (radar.cpp, funnel.cpp, split_bar.cpp) -------------------

// A frame-arena copy of the caller's items (zeroed ones for a null array, one zeroed
// entry for none), values below 0, NaN and infinities as 0; labels stay pointers.
inline kiv_chart_item* kiv_chart_items_copy(kiv_ctx* ctx, const kiv_chart_item* items, int32_t n) {
    auto* out = (kiv_chart_item*)kiv_arena_alloc(ctx, (uint64_t)(n > 0 ? n : 1) * sizeof(kiv_chart_item));
    for (int32_t i = 0; i < n; i++) {
        if (items) out[i] = items[i];
        out[i].value = kiv_amount(out[i].value);
    }
    return out;
}

// The tick texts of an axis whose values step by `step`. With a caller's format each
// reads as kiv_chart_format_value gives it. Without one the axis reads in one unit (the
// magnitude letter of its largest tick, or a power of ten from 1e12 on or where more
// than six decimals would be needed) and one number of decimals (at least
// min_decimals), enough that no two ticks read alike: 5.00, 5.25 ... 6.00, not 5, 5.25
// ... 6. A zero reads "0". Strings in the frame arena (or static).
void kiv_chart_axis_texts(kiv_ctx* ctx, const char* format, const float* values, int32_t count, float step,
                          int32_t min_decimals, const char** out);

// A frame-arena copy of n values (one zeroed slot for none or a null array) with every
// infinity made not-a-number: a chart shows an infinite value as it shows a missing one.
float* kiv_chart_values_copy(kiv_ctx* ctx, const float* values, int32_t n);

// What the radar, the funnel and the split bar read first: their id, the interaction,
// last frame's rectangle (zeros before the first) and the pointer.
struct kiv_chart_call {
    uint32_t id;
    kiv_interaction in;
    kiv_rect last;
    kiv_vec2 pointer;
};
constexpr float kiv_chart_grow_period = 0.7f; // seconds of a chart's entrance
constexpr float kiv_chart_fade_period = 0.14f;
constexpr float kiv_chart_shown_fade = 0.01f; // the emphasis shows above this
// The call's start; the chart's state block (whose first field is its entrance spring),
// the entrance stepped.
template <typename State>
State* kiv_chart_call_begin(kiv_ctx* ctx, const char* label, kiv_chart_call* call) {
    call->id = kiv_id_hash(ctx, label);
    State* st = kiv_kit_state_of<State>(ctx, call->id);
    kiv_anim_spring_unit(ctx, &st->grow, kiv_chart_grow_period, 0.0f);
    kiv_input_interact_nofocus(&call->in, ctx, call->id);
    call->last = kiv_state_rect_valid(ctx, call->id) ? kiv_state_rect(ctx, call->id) : kiv_rect{0.0f, 0.0f, 0.0f, 0.0f};
    call->pointer = kiv_input_pointer(ctx);
    return st;
}
// The chart's item under its id, of the fixed height: a hover target drawn after its
// children, and after its siblings while `on_top`; it becomes the last widget.
inline kiv_item* kiv_chart_item_push(kiv_ctx* ctx, uint32_t id, float height, bool on_top, kiv_item_draw_fn draw,
                                     void* data) {
    const int32_t index = kiv_item_push(ctx, id);
    kiv_item* it = kiv_item_mark_hit(ctx, index, 0);
    it->height = kiv_fixed(height);
    if (on_top) it->flags |= KIV_ITEM_ON_TOP;
    kiv_item_attach_draw(ctx, index, draw, data, true);
    kiv_kit_set_last(ctx, id, index);
    return it;
}
// ---- Time histogram (time_histogram.cpp, time_histogram_draw.cpp) ------------------------

// The plot inside the chart's item, logical pixels: 40 from its left edge (value
// labels), 4 from its right, 6 from its top and 20 from its bottom (time labels).
constexpr float kiv_time_histogram_plot_left = 40.0f, kiv_time_histogram_plot_right = 4.0f;
constexpr float kiv_time_histogram_plot_top = 6.0f, kiv_time_histogram_plot_bottom = 20.0f;

// The tooltip text of bucket k (its time range, then "name  value" lines while the text
// is at most 447 bytes), built in 512 bytes cut between characters. Frame arena.
const char* kiv_time_histogram_tip_text(kiv_ctx* ctx, const kiv_time_histogram_data* d,
                                        const kiv_time_histogram_series* series, int32_t k);

// ---- Radar chart (radar.cpp, radar_draw.cpp) -------------------------------------------

constexpr float kiv_radar_overshoot = 1.15f; // how far past the outer ring a value may reach
constexpr float kiv_radar_top = 26.0f;       // item top to the outer ring's top, logical pixels
// Axes whose |cos| passes this have their labels beside the chart, left or right; axes
// whose |sin| passes it take ring labels beside them rather than centred on them.
constexpr float kiv_radar_side = 0.3f;
// The unit vector of axis i of n: axis 0 straight up, then clockwise on screen.
kiv_vec2 kiv_radar_axis(int32_t i, int32_t n);
// The centre of a chart at (x, y) and width w whose outer ring has the diameter `size`.
inline kiv_vec2 kiv_radar_centre(float x, float y, float w, float size) {
    return kiv_vec2{x + w * 0.5f, y + kiv_radar_top + size * 0.5f};
}
// A value's share of the outer radius, 0 .. 1.15; a value that is not a number sits at
// the centre.
float kiv_radar_reach(float value, float max);

// ---- Candlestick chart (candlestick.cpp, candlestick_draw.cpp) ----------------------------

// Where the candlestick's parts lie in its rectangle (logical pixels): the plot left of
// the price-label column, the time labels under it, the volume pane at its foot.
struct kiv_candle_geometry {
    float x, top;   // the plot's left edge and top
    float pw, ph;   // plot width and height
    float vh;       // volume pane height, 0 without the pane
    float d;        // price area height
    float pb;       // price area bottom
    float vt;       // volume pane top
    double pitch;   // px a candle
};
kiv_candle_geometry kiv_candle_layout(kiv_rect r, float axis_width, double span, bool volume);
// The prices' format when the caller gives none: two decimals, on the axis as many
// more as its step needs.
constexpr const char kiv_candle_default_format[] = "%.2f";
// The y of a price in the price area of lo..hi.
inline float kiv_candle_y(const kiv_candle_geometry& g, float lo, float hi, float v) {
    return g.pb - (v - lo) / (hi - lo) * g.d;
}

// ---- Long series (chart_columns.cpp) ----------------------------------------------------

// The samples a line through a long series needs to draw the same device pixels: per
// pixel column its first, last, lowest and highest, in order, with the NaNs that break
// the line. The samples lie at x = x0 + i x step (logical pixels) and are drawn at
// `scale` device pixels a logical one. Returns how many sample indices *out holds (a
// frame-arena array), or -1, with *out null, when the series has no more than about two
// samples a column: then every sample is drawn.
int32_t kiv_chart_pick_columns(kiv_ctx* ctx, const float* values, int32_t count, float x0, float step, float scale,
                               int32_t** out);
// A stroke narrows to nothing where its line turns back, so a reduced line drawn from
// a column's lowest sample straight to its highest would be a sliver where the full
// line, through every sample between, has its width. This copies the points into *out
// (frame arena) with two points added just inside each such sweep (a segment turning
// back at both ends, its neighbours within its span); returns their count.
int32_t kiv_chart_widen_turns(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float scale, kiv_vec2** out);
// The first sample index past sample i's device column, for `count` samples at
// x = x0 + i x step (logical pixels) drawn at `scale` device pixels a logical one.
int32_t kiv_chart_column_end(float x0, float step, float scale, int32_t i, int32_t count);
// The lowest and highest of the values into *lo and *hi, NaN skipped (infinity and
// -infinity when there are none); true when any value is NaN.
bool kiv_chart_extent(const float* values, int64_t count, float* lo, float* hi);
// The same for points whose x never decreases (a curve through a reduced series).
int32_t kiv_chart_pick_points(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float scale, int32_t** out);

// The innermost table open now, or null (table.cpp).
kiv_table_frame* kiv_table_current(kiv_ctx* ctx);
// The tables and the data grid open now, a frame-scoped slot under kiv_id_table_stacks
// (made by the first table or grid of a frame, emptied by every frame begin).
struct kiv_table_stacks {
    kiv_table_frame* table; // the innermost open table, in the frame arena
    kiv_grid_frame* grid;   // the open data grid, in the frame arena
    uint64_t grid_frame;    // the frame it was begun in: it is never current in another
};
kiv_table_stacks* kiv_table_stacks_of(kiv_ctx* ctx, bool create);

// The sort marks of table and grid headers, icon-font glyphs: the sort column's
// direction, and the chevrons of the other sortable columns.
constexpr const char* kiv_icon_sort_descending = KIV_ICON_ARROW_DOWN;
constexpr const char* kiv_icon_sort_ascending = KIV_ICON_ARROW_UP;
constexpr const char* kiv_icon_sortable = KIV_ICON_CHEVRONS_UP_DOWN;

// The data grid open in this frame, or null (data_grid.cpp).
kiv_grid_frame* kiv_grid_current(kiv_ctx* ctx);
constexpr float kiv_grid_check_width = 44.0f; // px of a grid's checkbox column
// A checkbox cell of the grid's checkbox column, the hand over the checkbox while hovered.
void kiv_grid_check_cell(kiv_ctx* ctx, uint32_t id, bool hovered, bool checked, bool indeterminate);
// Column k's width in the grid's rows, the spare width added to the last visible one.
inline float kiv_grid_column_width(const kiv_grid_frame* f, int32_t k) {
    return f->state->widths[k] + (k == f->last_visible ? f->extra_width : 0.0f);
}

// ---- Tree table (tree_table.cpp, tree_table_rows.cpp) --------------------------------------

// The tree table open in this frame, or null.
kiv_tree_table_frame* kiv_tree_table_current_frame(kiv_ctx* ctx);
// The visible rows from the nodes' links, depth first from the root, at most
// 2 x count + 2 of them (which also ends cyclic links).
void kiv_tree_table_flatten(kiv_ctx* ctx, kiv_tree_table_frame* f);
// Expands node n, asking for a lazy node's children (64 requests a frame at most).
void kiv_tree_table_expand(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t n);
void kiv_tree_table_collapse(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t n);
bool kiv_tree_table_has_children(const kiv_tree_table_frame* f, int32_t n);
// The context menu is asked for through this frame.
bool kiv_tree_table_menu_enabled(const kiv_ctx* ctx, const kiv_tree_table_frame* f);
// Opens the context menu for row pos at the pointer (nothing for a placeholder, while
// the menu is not asked for, or while a drag is pending or under way).
void kiv_tree_table_open_menu(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t pos);
// Opens the context menu on a node at a point.
void kiv_tree_table_show_menu(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t node, kiv_vec2 at);
// The indent of a depth, cut to whole levels that leave `reserve` + 24 px of the name
// cell's last width.
float kiv_tree_table_indent(const kiv_tree_table_frame* f, int32_t depth, float reserve);
// The drag step of a draggable table's begin: true when hovering expanded a node.
bool kiv_tree_table_drag(kiv_ctx* ctx, kiv_tree_table_frame* f);
// The selected nodes in tree order, none under a selected ancestor, into the state's list.
void kiv_tree_table_drag_list(kiv_ctx* ctx, kiv_tree_table_frame* f);
// The drop indicator over the open row, and the ghost by the pointer.
void kiv_tree_table_drag_indicator(kiv_ctx* ctx, const kiv_tree_table_frame* f);
void kiv_tree_table_drag_ghost(kiv_ctx* ctx, const kiv_tree_table_frame* f);
// The block's destructor: frees the owned arrays.
void kiv_tree_table_state_free(kiv_ctx* ctx, void* block);

// ---- Dot display (dot_display.cpp) ------------------------------------------------------

// The 5 x 7 glyphs, 7 row bytes each, top row first, bit 4 the leftmost dot: codes
// 0..94 for U+0020..U+007E, 95 the degree sign, 96 the bullet, 97 a box for the rest.
extern const uint8_t kiv_dot_font[98][7];
// One code per character of the UTF-8 text into out (room for the text's length);
// the number of codes.
int32_t kiv_dot_codes(const char* text, int32_t length, uint8_t* out);

// ---- Cell charts: heatmaps, treemap, waffle (cell_charts.cpp) ---------------------------

// A percentage as the one-value charts print it: one decimal below 10 when not whole
// ("4.5%"), else none ("5%", "12%"); a power of ten from 1e12 on; the missing mark when
// it is not a number. Frame arena.
const char* kiv_chart_percent_text(kiv_ctx* ctx, double percent);
// The share of a value in a total, 0..100, in double so that 100 times a value near
// the float limit still has one. A value that is not a positive finite number counts
// as 0 (nothing of anything is 0); a value the total does not cover (an empty, smaller
// or overflowing total) has no share: not-a-number.
double kiv_chart_share(float value, float total);
// The share of a value in a total, by the percentage rule. A value that is not a
// positive finite number counts as 0, so nothing of nothing is "0%"; a share the total
// does not cover (a value above an overflowing, empty or smaller total) reads as
// missing rather than above 100 %.
const char* kiv_chart_share_text(kiv_ctx* ctx, float value, float total);
// Whether text on a fill of this literal colour reads better in white: the fill's
// luminance, 0.2126 R + 0.7152 G + 0.0722 B of its bytes over 255, lies below 0.52.
bool kiv_chart_fill_is_dark(kiv_color fill);
// The empty cell of the heatmaps and the waffle: the foreground a little into the surface.
kiv_color kiv_heatmap_empty_color(kiv_ctx* ctx);
// The heat colour of a widget's option: a colour with alpha, a palette token's slot, or
// the accent.
kiv_color kiv_heatmap_heat_color(kiv_ctx* ctx, kiv_color option);
// The level 0..4 of a fraction of the range: 0 below 0.05 and for not-a-number, the
// whole range at 4.
int32_t kiv_heatmap_level_of(float fraction);
// A cell's corner radius.
float kiv_heatmap_cell_radius(float cell);
// The ring around a hovered cell at (x, y), faded by the card's opacity.
void kiv_heatmap_outline(kiv_ctx* ctx, float x, float y, float cell, float opacity);
// Opacity, anchor (the pointer) and bounds (last frame's rectangle) of a chart's card.
void kiv_chart_card_place(kiv_ctx* ctx, kiv_chart_tooltip_card* card, float opacity, kiv_rect bounds);
// Appends a row to a chart's card while it has fewer than eight (a null value shows
// nothing); further rows are dropped.
inline void kiv_chart_card_row(kiv_chart_tooltip_card& card, const char* label, const char* value, kiv_color swatch) {
    if (card.row_count >= KIV_CHART_TOOLTIP_ROWS) return;
    card.labels[card.row_count] = label;
    card.values[card.row_count] = value ? value : "";
    card.swatches[card.row_count] = swatch;
    card.row_count++;
}
// The card of one item of a one-value chart: its label, "Value" with the swatch
// (alpha 0: none) and "Share" of the total.
void kiv_chart_item_card(kiv_ctx* ctx, kiv_chart_tooltip_card* card, const kiv_chart_item& item, const char* format,
                         kiv_color swatch, float total, float opacity, kiv_rect bounds);
// The start of the heatmaps' and the treemap's call: their block under the label's id
// with its reveal stepped, the interaction and last frame's rectangle.
kiv_heatmap_state* kiv_heatmap_begin(kiv_ctx* ctx, const char* label, uint32_t* id, kiv_interaction* in, kiv_rect* last);
// The hover step of the cell charts: the element hit this frame (-1: none) becomes the
// hovered one and the fade follows. Returns the element to show (the last one hit,
// while the fade lasts and it is below `count`), or -1; *fade gets the fade.
int32_t kiv_cell_chart_hover(kiv_ctx* ctx, float* fade_amount, int32_t* hovered, int32_t* last_hovered, int32_t hit,
                             int64_t count, float* fade);
// The end of a cell chart's call: its item a hover target drawn by `draw` after its
// children, raised over its siblings while an element is hit (with the hand cursor
// when `hand`), and the context's last widget.
void kiv_cell_chart_item(kiv_ctx* ctx, uint32_t id, int32_t index, bool hit, bool hand, kiv_item_draw_fn draw,
                         void* data);
// ---- Flame graph (flame_lookup.cpp) --------------------------------------------------------

// Bisections over a span array sorted by kiv_flame_sort, inside [lo, hi): the first
// span of at least that depth; the first whose start is past t.
int32_t kiv_flame_depth_lower(const kiv_flame_span* spans, int32_t lo, int32_t hi, int32_t depth);
int32_t kiv_flame_start_upper(const kiv_flame_span* spans, int32_t lo, int32_t hi, double t);

