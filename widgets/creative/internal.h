// Private declarations of the creative editors: what the timeline editor's frame, its
// gestures and its drawing share (the normalised options, the time-to-pixel mapping,
// the ruler scale, the time texts), its per-id state, and the frame record through
// which one call of the editor hands its values to the gesture steps.
#pragma once

#include "kiv_creative.h"
#include "widgets/kit.h"

// ---- Timeline: options, mapping, ruler, texts ------------------------------------------------

// The editor's options as one call uses them, worked out once before anything else.
struct kiv_timeline_range {
    float start, end;   // seconds; end above start (0 to 10 when either was not finite)
    float fps;          // above 0, at most 1000 (30 for 0, negative or not finite)
    float frame;        // 1 / fps, seconds
    float min_span;     // seconds: the smaller of 8 frames and the range length
    float row_height;   // logical pixels, at least 12 (26 for 0 or less)
    float height;       // the item's height: the option, else min(360, max(3, tracks) x row + 30)
    int32_t ruler;      // KIV_RULER_*, FRAMES for values outside the table
};

kiv_timeline_range kiv_timeline_normalize(const kiv_timeline_editor_options* options, int32_t track_count);

// A track's counts as the editor reads them: 0 without an array or for a negative count.
inline int32_t kiv_timeline_key_count(const kiv_timeline_track& t) { return t.keys && t.key_count > 0 ? t.key_count : 0; }
inline int32_t kiv_timeline_clip_count(const kiv_timeline_track& t) {
    return t.clips && t.clip_count > 0 ? t.clip_count : 0;
}
// The nesting level clamped to 0..1000.
inline int32_t kiv_timeline_depth(const kiv_timeline_track& t) {
    return t.depth < 0 ? 0 : (t.depth > 1000 ? 1000 : t.depth);
}
// A track's collapsed, hidden or locked byte: the editor toggles its lowest bit, so that
// bit alone is the flag.
inline bool kiv_timeline_flag(uint8_t v) { return (v & 1) != 0; }
// The first of count sorted keys whose x is at or after t (count when none is).
int32_t kiv_timeline_first_key_at(const kiv_curve_key* keys, int32_t count, double t);

// Pixels per second of the geometry's time axis over the view's span.
double kiv_timeline_pps(const kiv_timeline_geometry& geo, const kiv_timeline_view& view);
// The x of time t, and the time at x, for a time axis starting at time_x that shows
// view_start at pps pixels per second: worked in double, rounded to f32.
float kiv_timeline_time_to_x(float time_x, float view_start, double pps, double t);
float kiv_timeline_x_to_time(float time_x, float view_start, double pps, double x);
// t on the nearest frame (halves away from zero).
float kiv_timeline_snap(double t, float fps);
// The visible row under screen y, from the body top and the scroll; may lie outside
// the row list (-1 above the rows, or for a y that is not a number).
int32_t kiv_timeline_row_at(const kiv_timeline_geometry& geo, float scroll, float y);

// The ruler of one frame: the major tick step chosen so that labels keep apart, the
// minor step, and the ticks inside the view (tick i lies at time i x step).
struct kiv_timeline_ruler {
    double step;          // seconds between major ticks
    double minor_step;    // seconds between minor ticks; 0 when there are none
    double major_first;   // index of the first major tick
    int32_t major_count;  // at most 400
    double minor_first;   // index of the first minor tick
    int32_t minor_count;  // at most 2000
};

constexpr int32_t kiv_timeline_max_major_ticks = 400;
constexpr int32_t kiv_timeline_max_minor_ticks = 2000;

// The ruler for a view at pps pixels per second; labels are measured at the ruler
// text size (text_xs times the text scale) in the regular font with tabular digits.
kiv_timeline_ruler kiv_timeline_ruler_scale(kiv_ctx* ctx, int32_t ruler, float fps, float range_end,
                                            double view_start, double view_end, double pps);
// The ruler text size of the live style.
float kiv_timeline_ruler_text_size(const kiv_ctx* ctx);

// A point in time as tooltips and the readout show it: the timecode, "%.2f s" or
// "Frame %lld" by ruler mode (frame arena).
const char* kiv_timeline_format_time(kiv_ctx* ctx, int32_t ruler, float fps, float range_end, double t);
// A key's value: no decimals from 100 on, one from 10 on, else two; 0 below 0.005.
const char* kiv_timeline_format_value(kiv_ctx* ctx, float y);

// ---- Timeline: state and gestures ------------------------------------------------------------

// What the pointer is doing to the editor.
enum kiv_timeline_mode : int32_t {
    KIV_TIMELINE_IDLE = 0,
    KIV_TIMELINE_SCRUB = 1,       // dragging the time along the ruler
    KIV_TIMELINE_DRAG_KEYS = 2,   // moving the selected keys
    KIV_TIMELINE_MARQUEE = 3,     // selecting keys in a rectangle
    KIV_TIMELINE_MOVE_CLIP = 4,
    KIV_TIMELINE_CLIP_LEFT = 5,   // resizing a clip's left edge
    KIV_TIMELINE_CLIP_RIGHT = 6,  // resizing its right edge
    KIV_TIMELINE_PAN = 7,         // middle-button pan
    KIV_TIMELINE_LOOP_IN = 8,     // dragging the loop-in handle
    KIV_TIMELINE_LOOP_OUT = 9,
    KIV_TIMELINE_PRESSED = 10,    // pressed, no gesture chosen
};

// The editor's per-id state, at the widget id ^ kiv_salt_timeline_state; zero on creation.
struct kiv_timeline_state {
    int32_t mode;                    // kiv_timeline_mode
    float press_x, press_y;          // pointer at the press
    float pan_x, pan_y;              // pointer at the last pan step (also set at a press)
    uint8_t dragged;                 // moved more than 3 px from the press point
    uint8_t deferred_select;         // a press on a selected key or clip: select it alone on a click
    uint32_t mods;                   // kiv_mods at the press
    int32_t target_track, target_index; // the key or clip of the gesture
    int32_t pressed_row;             // visible row under the press (may lie outside the rows)
    float key_time;                  // the pressed key's time at the press
    float clip_start, clip_end, clip_offset; // the pressed clip's values at the press
    kiv_timeline_view own_view;      // when the option view is null
    float own_time;                  // when the time pointer is null
    int32_t own_selected_track, own_selected_key; // when the option pointers are null
    uint8_t initialised;
    kiv_spring fit_spring;           // the fit animation's unit spring
    uint8_t fitting;
    double fit_from[2], fit_to[2];   // view start and end when the fit began, and its target
    float last_time;                 // the time at the end of the previous call
    float focus_fade;                // 0..1, the focus ring's opacity
};

// The widget's state, its own selection set to none on first use.
kiv_timeline_state* kiv_timeline_state_get(kiv_ctx* ctx, uint32_t widget_id);

// The result record before a call changes anything: flags 0, counts 0, indices -1.
kiv_timeline_edit_result kiv_timeline_result_init();

// What one call of the editor hands its gesture steps. The editor fills it once a
// call, after flattening the rows and computing the geometry; the steps read it, change
// the caller's data through its pointers and report into the result and the outputs.
struct kiv_timeline_frame {
    kiv_timeline_track* tracks;    // null only with track_count 0
    int32_t track_count;
    const int32_t* rows;           // kiv_timeline_flatten's row list
    int32_t row_count;
    const int32_t* subtree_end;    // per track: a track has children when it exceeds index + 1
    kiv_timeline_geometry geo;
    kiv_timeline_view* view;       // the caller's or the state's
    double pps;                    // kiv_timeline_pps of geo and view
    kiv_timeline_range range;
    float* time;                   // the caller's or the state's
    float* loop_in;                // both null unless the loop region exists
    float* loop_out;
    int32_t* selected_track;       // the current track and key, the caller's or the state's
    int32_t* selected_key;
    float pointer_x, pointer_y;
    uint32_t mods;                 // kiv_mods held now
    uint8_t double_click;          // this press is the second of a double click
    uint8_t free_drag;             // the option: no snapping to frames
    kiv_timeline_state* state;
    kiv_timeline_edit_result* result;
    // Outputs of the steps.
    int32_t cursor;                // kiv_cursor wanted this frame, -1 for none
    uint8_t rows_changed;          // a collapse was toggled: flatten again
};

// Reaches and header cells, logical px: a key within this much of the pointer is hit,
// a loop handle too; the chevron cell of a row at depth d spans
// [header x + start + d x indent, header x + end + d x indent); the lock cell is the
// header's last 26 px and the hide cell the 22 px before it.
constexpr float kiv_timeline_key_reach = 7.0f;
constexpr float kiv_timeline_handle_reach = 5.0f;
constexpr float kiv_timeline_chevron_start = 4.0f;
constexpr float kiv_timeline_chevron_end = 26.0f;
constexpr float kiv_timeline_indent = 14.0f;
constexpr float kiv_timeline_lock_cell = 26.0f;
constexpr float kiv_timeline_hide_cell = 22.0f;

// What a header cell at pointer x holds for the row of track t.
enum kiv_timeline_header_part : int32_t {
    KIV_TIMELINE_HEADER_NONE = 0,
    KIV_TIMELINE_HEADER_CHEVRON = 1, // a parent's collapse toggle (anywhere in the compact header)
    KIV_TIMELINE_HEADER_HIDE = 2,    // the toggles: the full header only
    KIV_TIMELINE_HEADER_LOCK = 3,
};
kiv_timeline_header_part kiv_timeline_header_hit(const kiv_timeline_geometry& geo, const kiv_timeline_track& track,
                                                 bool parent, float x);

// A left-button press on the editor while no gesture runs: records the press and
// starts what it hits (ruler, loop handles, header toggles, rows).
void kiv_timeline_press(kiv_timeline_frame* f);
// A press in the time area of track row `track`: a key, a clip, a key insertion on a
// double click, else a marquee.
void kiv_timeline_press_row(kiv_timeline_frame* f, int32_t track);
// Every frame while the left button is down and a gesture runs, the press frame included.
void kiv_timeline_drag_update(kiv_timeline_frame* f);
// The left button is up: ends the gesture (deferred selection, marquee) and returns to idle.
void kiv_timeline_release(kiv_timeline_frame* f);
// Removes the selected keys and clips of the unlocked tracks; the current key follows
// its key or becomes -1. Counts and flags go into the result.
void kiv_timeline_delete_selection(kiv_timeline_track* tracks, int32_t count, int32_t current_track,
                                   int32_t* current_key, kiv_timeline_edit_result* result);

// ---- Curve plot ---------------------------------------------------------------------------------

// At most this many ticks, labels or grid lines on one axis.
constexpr int32_t kiv_curve_max_ticks = 64;
// The axis labels' line height at their size.
float kiv_curve_label_line(kiv_ctx* ctx, float size);
// An axis label: the caller's format when the kit accepts it, else the value with the
// step's decimals (a value under half a unit of the last decimal reads as 0). Arena text.
const char* kiv_curve_axis_text(kiv_ctx* ctx, const char* format, int32_t decimals, float value);
// The whole multiples of step in lo..hi: the first multiple (*first x step) and how many,
// at most kiv_curve_max_ticks; 0 for a step that is not positive or bounds not finite.
int32_t kiv_curve_tick_span(float lo, float hi, float step, int32_t* first);
// A value point on the screen inside a plot showing x_min..x_max and y_min..y_max, y up.
inline kiv_vec2 kiv_curve_to_screen(kiv_rect plot, float x_min, float x_max, float y_min, float y_max, float x,
                                    float y) {
    return kiv_vec2{plot.x + (x - x_min) / (x_max - x_min) * plot.w,
                    plot.y + plot.h - (y - y_min) / (y_max - y_min) * plot.h};
}

// ---- Curve editor rules -------------------------------------------------------------------------

// The editor's value range after repair (finite bounds, max above min) and the decimals
// of each axis's fields.
struct kiv_curve_range {
    float x_min, x_max, y_min, y_max;
    int32_t x_decimals, y_decimals;
};
kiv_curve_range kiv_curve_editor_range(const kiv_curve_editor_options& options);
// Decimals that show a hundredth of the range: 2 for a range of 1, 0 for 100; 0..6.
int32_t kiv_curve_axis_decimals(float range);
// A stored or caller selection, or -1 when it is below -1 or not below count.
int32_t kiv_curve_selection_read(int32_t selected, int32_t count);
// The value on the nearest multiple of half the tick step (halves away from zero); a
// step that is not a positive finite number leaves it.
float kiv_curve_snap(float value, float step);
// Inserts a key before the first key right of x, with zero handles and the mode of the
// key before it when that one is linear or step (else smooth); its index, or -1 when
// there is no array or count or the array is full (capacity below count counts as count).
int32_t kiv_curve_key_insert(kiv_curve_key* keys, int32_t* count, int32_t capacity, float x, float y);
// Removes key index while more than two keys remain; the index selected after it (the
// key that took its place, or the new last), or -1 when nothing was removed.
int32_t kiv_curve_key_remove(kiv_curve_key* keys, int32_t* count, int32_t index);
// Moves a key by whole arrow steps of 1 % of each axis range (0.1 % when fine), held
// between its neighbours and in the range; true when it moved.
bool kiv_curve_key_nudge(kiv_curve_key* keys, int32_t count, int32_t index, const kiv_curve_range& range,
                         int32_t dx, int32_t dy, bool fine);
