// Private helpers shared by the data widgets.
#pragma once

#include "widgets/kit.h"
#include "kiv_data.h"

// The raised body of a chart's hover card or readout: the level-2 shadows, then the
// raised surface with a hairline border (black at alpha 0x12 on a light palette).
void kiv_chart_card_body(kiv_ctx* ctx, kiv_rect rect, float radius);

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

// The sort marks of table and grid headers, icon-font glyphs: the sort column's
// direction, and the chevrons of the other sortable columns.
constexpr const char* kiv_icon_sort_descending = "\xEE\x81\x82"; // U+E042
constexpr const char* kiv_icon_sort_ascending = "\xEE\x81\x8A";  // U+E04A
constexpr const char* kiv_icon_sortable = "\xEE\x88\x91";        // U+E211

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
// ---- Knob and fader values (control_value.cpp) -------------------------------------------

// A control's range as it is edited: max <= min (or a bound that is not finite) edits
// min .. min + 1, a step of 0 or less (or not finite) means none, and the logarithmic
// scale holds only when min > 0.
struct kiv_control_range {
    float min, max, step;
    bool log_scale;
};
kiv_control_range kiv_control_range_of(float min, float max, float step, bool log_scale);
// The value's position in [0, 1]; NaN sits at 0.
float kiv_control_position(const kiv_control_range* r, float value);
// The value at a position: snapped to the step from min, then clamped to the range.
float kiv_control_value(const kiv_control_range* r, float t);
// The value label: the format (refused, null or empty: "%.0f"), then " " and the unit
// when it is not empty. An arena string.
char* kiv_control_value_label(kiv_ctx* ctx, const char* format, const char* unit, float value);
// The amounts of a knob's or fader's state that move alike.
struct kiv_control_motion {
    kiv_spring* shown; // the shown position
    float* hover;
    float* active;
    float* focus;
};
// The value's position; on first use (the flag clear, then set) the shown position
// starts there, so a control that appears does not sweep in.
float kiv_control_start(const kiv_control_range* range, float value, kiv_spring* shown, uint8_t* initialised);
// The interaction of a control's dial or track (a click on release) with the control's
// own disabled option pushed around it; whether the control is disabled.
bool kiv_control_interact(kiv_interaction* in, kiv_ctx* ctx, uint32_t id, bool disabled_option);
// What follows the drag: while enabled the reset, keys and wheel (kiv_control_step with
// key_step), then the value written back to *value; the shown position springs to it,
// or sits on it while dragged, and the hover, pressed and focus fades move. The value.
float kiv_control_settle(kiv_ctx* ctx, const kiv_control_range* range, const kiv_interaction* in, bool disabled,
                         uint32_t wheel_id, float t, float key_step, float reset_t, bool dragging,
                         const kiv_control_motion& motion, float* value);

// ---- Level meter (level_meter.cpp) ---------------------------------------------------------

// A meter record's palette colours: the track, the low, middle and high zones, the labels.
void kiv_level_meter_colors(kiv_ctx* ctx, kiv_level_meter_data* d);

// ---- Flame graph (flame_lookup.cpp) --------------------------------------------------------

// Bisections over a span array sorted by kiv_flame_sort, inside [lo, hi): the first
// span of at least that depth; the first whose start is past t.
int32_t kiv_flame_depth_lower(const kiv_flame_span* spans, int32_t lo, int32_t hi, int32_t depth);
int32_t kiv_flame_start_upper(const kiv_flame_span* spans, int32_t lo, int32_t hi, double t);

// ---- Waterfall phases (waterfall_draw.cpp) ----------------------------------------------------

// The colour of a request phase, 0 Queued .. 5 Download, as the bars and the legend show it.
kiv_color kiv_waterfall_phase_color(kiv_ctx* ctx, int32_t phase);
