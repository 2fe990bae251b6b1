/* kiv creative editors: the public surface of the curve, gradient and timeline editors
 * and the image tools, and of the key curves under them. Valid C99 and C++. */
#ifndef KIV_CREATIVE_H
#define KIV_CREATIVE_H

#include "kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_creative_options.h"
/* The canvas view that the canvas controls step. */
#include "../canvas/kiv_canvas.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Key curves ---- */

/* Key modes; any other value behaves as KIV_CURVE_SMOOTH. The mode of a key decides
 * the segment that starts at it (step, line or Bezier) and whether its own handles
 * are used (free) or automatic. */
typedef enum kiv_curve_mode {
    KIV_CURVE_SMOOTH = 0, /* automatic tangents that never overshoot */
    KIV_CURVE_FREE = 1,   /* the key's own handle offsets */
    KIV_CURVE_LINEAR = 2, /* a straight line to the next key */
    KIV_CURVE_STEP = 3    /* the key's value held up to the next key */
} kiv_curve_mode;

/* The labels of the four modes, in mode order: "Smooth", "Free", "Linear", "Step". */
KIV_API extern const char* const kiv_curve_mode_names[4];

/* One key of a caller-owned curve; arrays are ordered by non-decreasing x (two
 * neighbours may share an x). Handle offsets are in value units. */
typedef struct kiv_curve_key {
    float x;      /* time or input value */
    float y;      /* the curve's value at the key */
    float in_dx;  /* incoming handle, used when free: 0 or negative */
    float in_dy;
    float out_dx; /* outgoing handle, used when free: 0 or positive */
    float out_dy;
    uint8_t mode; /* kiv_curve_mode */
} kiv_curve_key;

/* The automatic slope (dy/dx) of interior key i (0 < i < count - 1): the secant over
 * both neighbours, 0 at a local extremum or beside a flat or zero-width secant, and at
 * most three times the smaller neighbouring secant, so smooth curves never overshoot.
 * 0 for a null array or i <= 0. */
KIV_API float kiv_curve_auto_slope(const kiv_curve_key* keys, int32_t i);
/* The handle offsets of segment i (key i to key i + 1, 0 <= i < count - 1): the
 * outgoing handle of key i and the incoming handle of key i + 1. A free handle never
 * points backwards nor past the segment's other key; an automatic one is a third of
 * the width along the key's automatic slope (flat at the curve's ends). Zeros outside
 * the range. */
KIV_API void kiv_curve_segment_controls(const kiv_curve_key* keys, int32_t count, int32_t i, float* out_dx,
                                        float* out_dy, float* in_dx, float* in_dy);
/* The curve's value at x: the end keys' values outside them (and for a NaN x, the
 * first key's), else the segment's step, line or Bezier value. 0 for a null array or
 * count < 1. */
KIV_API float kiv_curve_eval(const kiv_curve_key* keys, int32_t count, float x);
/* The screen point of a key's outgoing (outgoing != 0) or incoming handle inside a
 * plot rectangle showing x_min..x_max and y_min..y_max (y grows upwards), at least
 * 18 px from the key. 0, nothing written, when the key has no such handle: index out
 * of range, a linear or step key, no segment on that side, a zero-width segment, or
 * (incoming) a linear or step key before it. */
KIV_API int kiv_curve_handle_point(const kiv_curve_key* keys, int32_t count, int32_t index, int outgoing,
                                   kiv_rect plot, float x_min, float x_max, float y_min, float y_max,
                                   kiv_vec2* out);
/* Makes the key free with the handles it showed as a smooth key (a third of each
 * neighbouring width along its automatic slope), so the curve keeps its shape. */
KIV_API void kiv_curve_key_make_free(kiv_curve_key* keys, int32_t count, int32_t index);
/* Moves the key toward (new_x, new_y), held between its neighbours' x and inside the
 * range; a NaN coordinate keeps the old one. 1 when the key changed. */
KIV_API int kiv_curve_key_move(kiv_curve_key* keys, int32_t count, int32_t index, float x_min, float x_max,
                               float y_min, float y_max, float new_x, float new_y);

/* ---- Curve plot ---- */

/* Where a curve plot sits inside its item and how its axes are ticked. */
typedef struct kiv_curve_plot {
    float x, y, w, h;       /* the plot area, logical px */
    float x_step, y_step;   /* tick steps in value units */
    int32_t x_decimals;     /* decimals that show the x step exactly, 0..6 */
    int32_t y_decimals;
    float label_size;       /* text size of the axis labels */
} kiv_curve_plot;

/* Splits an item rectangle into the plot area and its label margins (12 px above, a
 * label line and 14 px below, the widest y label and 20 px to the left, 14 px to the
 * right) and picks nice tick steps: about one y tick per 44 px (2..8) and one x tick
 * per 84 px (2..10). y_format is a number format checked by the kit; a refused or null
 * one prints the step's decimals. */
KIV_API kiv_curve_plot kiv_curve_plot_layout(kiv_ctx* ctx, kiv_rect rect, float x_min, float x_max, float y_min,
                                             float y_max, const char* y_format);
/* The decimals that show a tick step exactly: the first k in 0..5 where step x 10^k is
 * within a thousandth of itself of a whole number, else 6. */
KIV_API int32_t kiv_curve_step_decimals(float step);

/* What the curve editor hands its plot's draw callback for one frame (frame arena). */
typedef struct kiv_curve_draw_data {
    kiv_curve_key* keys;  /* a copy of the keys, at least one slot */
    int32_t count;
    float x_min, x_max, y_min, y_max; /* repaired: finite, max above min */
    const char* y_format; /* null: the step's decimals */
    const char* x_format;
    int32_t selected;     /* -1 none */
    int32_t focused;      /* the key showing the keyboard focus, -1 none */
    int32_t hovered_handle; /* -1 none, 0 incoming, 1 outgoing */
    int32_t active_handle;
    uint8_t hovering;     /* the pointer is over the plot: the readout shows */
    float readout_x, readout_y;
    uint8_t show_playhead;
    float playhead;
    float* highlights;    /* per key, 0..1 */
    kiv_color curve_color;
} kiv_curve_draw_data;

/* Draw callback of the curve editor's plot item; data is a kiv_curve_draw_data. */
KIV_API void kiv_curve_editor_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Curve editor ---- */

/* Returned by value from every call of the curve editor; indices -1 for none. */
typedef struct kiv_curve_edit_result {
    uint8_t changed;  /* positions, handles, modes or the count changed */
    int32_t added;    /* the key added this frame */
    int32_t removed;  /* the key removed this frame */
    int32_t selected; /* the selection after this frame */
    uint8_t hovering; /* the pointer rests over the plot: hover_x and hover_y hold */
    float hover_x;    /* the x value under the pointer */
    float hover_y;    /* the curve's value there */
} kiv_curve_edit_result;

/* The curve editor's block under its id XOR 0x5c0e. */
typedef struct kiv_curve_editor_state {
    int32_t selected;         /* -1 none */
    float drag_dx, drag_dy;   /* grabbed point minus the pointer at the press */
    uint8_t initialised;
} kiv_curve_editor_state;

/* Edits `*count` keys of `keys` (room for max(*count, capacity)) in a plot with axes:
 * double-click adds a key, keys and the selected key's handles drag, arrows nudge the
 * focused key, Delete and the remove button delete down to two keys, and an inspector
 * row edits the selected key's mode and coordinates. A null array or count gives an
 * empty editor that adds nothing; a null options record reads as zeros. */
KIV_API kiv_curve_edit_result kiv_curve_editor(kiv_ctx* ctx, const char* label, kiv_curve_key* keys, int32_t* count,
                                               int32_t capacity, const kiv_curve_editor_options* options);

/* ---- Gradient editor ---- */

/* Returned by value from every call of the gradient editor; indices -1 for none. */
typedef struct kiv_gradient_edit_result {
    uint8_t changed;  /* positions, colours or the count changed this frame */
    int32_t added;    /* the stop added this frame */
    int32_t removed;  /* the stop removed this frame */
    int32_t selected; /* the selection after this frame; -1 only without stops */
} kiv_gradient_edit_result;

/* The gradient editor's block under its id XOR 0x6e5d. */
typedef struct kiv_gradient_editor_state {
    int32_t selected;    /* when the options give no selection */
    float drag_offset;   /* pointer x minus the dragged stop's x at the press */
    uint8_t pulled_off;  /* the dragged stop is pulled away from the bar */
    uint8_t initialised;
} kiv_gradient_editor_state;

/* What the editor's bar item draws from (frame arena). */
typedef struct kiv_gradient_bar_data {
    kiv_gradient_stop* stops; /* a copy */
    int32_t count;
    kiv_color surface;        /* the checker's base */
    kiv_color checker;        /* the checker's cells */
    kiv_color outline;        /* the faint outline */
    uint8_t translucent;      /* a stop's alpha is below 255: the checker shows through */
} kiv_gradient_bar_data;

/* What the editor's stop track draws from (frame arena); indices -1 for none. */
typedef struct kiv_gradient_stops_data {
    kiv_gradient_stop* stops; /* a copy */
    int32_t count;
    int32_t selected, focused, hovered, pulled_off;
    float pull_offset;        /* px the pulled-off marker is drawn below its place */
    kiv_color checker_base, checker_cell;
    kiv_color outline;        /* markers' outline */
    kiv_color outline_hover;  /* the hovered marker's */
    kiv_color outline_selected;
    kiv_color fill;           /* markers' body */
    kiv_color faint;          /* the swatches' outline */
} kiv_gradient_stops_data;

/* Draw callbacks of the editor's bar and of its stop track. */
KIV_API void kiv_gradient_editor_draw_bar(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_gradient_editor_draw_stops(kiv_ctx* ctx, const kiv_item* item, void* data);

/* Edits `*count` stops of `stops` (room for max(*count, capacity)): a press on the bar
 * or the empty track adds a stop of the colour shown there and goes on dragging it,
 * markers drag sideways and are pulled off beyond 32 px above or below to remove them,
 * arrows nudge the focused marker (Shift: finer), Delete removes it, a double click or
 * Enter opens the colour popover, and an inspector row edits the selected stop's
 * colour, location and opacity. At least two stops always remain. A null array or
 * count gives an editor that adds nothing; null options read as zeros. */
KIV_API kiv_gradient_edit_result kiv_gradient_editor(kiv_ctx* ctx, const char* label, kiv_gradient_stop* stops,
                                                     int32_t* count, int32_t capacity,
                                                     const kiv_gradient_editor_options* options);

/* ---- Timeline tracks, clips and time text ----
 * The caller's tracks for the timeline editor: each carries a key curve whose x is a
 * time in seconds, and a list of clips; a depth number makes the tracks a tree. Every
 * operation here is pure over the caller's memory, except the texts, which come from
 * the frame arena and live until the next frame begins. */

/* Ruler modes of the editor: what the ruler labels and the time texts show. */
typedef enum kiv_ruler_mode {
    KIV_RULER_FRAMES = 0,  /* frame numbers; times read "Frame 12" */
    KIV_RULER_SECONDS = 1, /* "1.5 s"; times read "1.50 s" */
    KIV_RULER_TIMECODE = 2 /* mm:ss:ff, or h:mm:ss:ff once the range reaches an hour */
} kiv_ruler_mode;

/* One clip of a track; a track's clips are sorted by start and do not overlap. */
typedef struct kiv_timeline_clip {
    float start;       /* seconds */
    float end;         /* seconds, above start */
    float offset;      /* seconds into the clip's material that play at start */
    const char* label; /* may be null; the part from "##" on is never shown */
    uint8_t selected;
} kiv_timeline_clip;

/* One track. The editor reads the lowest bit of collapsed, hidden and locked and flips
 * them by toggling it; store 0 or 1. A track whose next track is deeper is a parent. */
typedef struct kiv_timeline_track {
    const char* name;         /* UTF-8, may be null; the part from "##" on is never shown */
    const char* icon;         /* glyphs of the icon font shown before the name, may be null */
    int32_t depth;            /* 0 for a root; read clamped to 0..1000 */
    uint8_t collapsed;        /* a parent's descendants are left out of the rows */
    uint8_t hidden;           /* shown dimmed, still editable */
    uint8_t locked;           /* keys and clips cannot be selected, moved, inserted or deleted */
    uint8_t color;            /* 0 automatic; 1..6 chart series colour 1..6 */
    kiv_curve_key* keys;      /* sorted by non-decreasing x (seconds), may be null */
    int32_t key_count;        /* negative reads as 0 */
    int32_t key_capacity;     /* room in keys; insertion stops there */
    uint8_t* selected;        /* one flag per key, may be null: then no key can be selected or moved */
    kiv_timeline_clip* clips; /* may be null */
    int32_t clip_count;       /* negative reads as 0 */
} kiv_timeline_track;

/* The visible time span and the rows' vertical scroll (pixels, 0 at the top). */
typedef struct kiv_timeline_view {
    float start, end; /* seconds */
    float scroll;
} kiv_timeline_view;

/* Returned by value from every call of the editor; flags are 0 or 1, indices -1 for none. */
typedef struct kiv_timeline_edit_result {
    uint8_t changed;           /* tracks, keys, clips or the loop region changed */
    uint8_t time_changed;      /* the time differs from its value at the start of the call */
    uint8_t scrubbed;          /* a ruler drag set the time */
    uint8_t play_toggled;      /* Space while the editor had the keyboard */
    uint8_t selection_changed; /* a selection flag changed */
    uint8_t view_changed;      /* the view's start, end or scroll changed */
    uint8_t keys_moved;        /* selected keys were moved */
    int32_t inserted_track;    /* a key inserted by double-click: its track */
    int32_t inserted_key;      /* and its index */
    int32_t deleted_keys;      /* counts of this call */
    int32_t deleted_clips;
    int32_t clip_track;        /* the clip moved or resized this call */
    int32_t clip_index;
    int32_t toggled_track;     /* whose collapsed, hidden or locked flag was toggled */
    int32_t selected_track;    /* the current track and key at the end of the call */
    int32_t selected_key;
    int32_t hover_track;       /* the key under the pointer */
    int32_t hover_key;
} kiv_timeline_edit_result;

/* Header column modes. */
enum {
    KIV_TIMELINE_HEADER_FULL = 0,   /* chevrons, names, hide and lock toggles */
    KIV_TIMELINE_HEADER_NAMES = 1,  /* chevrons and names */
    KIV_TIMELINE_HEADER_COMPACT = 2 /* a 40-px column: colour swatch and icon or initial */
};

/* The editor's rectangle split into the ruler (28 px and a 1-px line), the header
 * column and the body; the time axis keeps 10 px free at both ends of the body. */
typedef struct kiv_timeline_geometry {
    float x, y, w, h;
    int32_t header_mode; /* KIV_TIMELINE_HEADER_* */
    float header_width;
    float body_x, body_width;
    float time_x, time_width; /* x of the view start and the axis width */
    float body_top, body_height;
    float row_height;
} kiv_timeline_geometry;

/* The rows of the tree, in order. rows gets the visible tracks' indices (room for
 * count), subtree_end each track's index past its last descendant, colors each track's
 * series colour index 0..5 (own colour, else the root's turn, else the parent's). A
 * collapsed track hides its descendants; only sixteen ancestors are open at once,
 * tracks nested deeper count as leaves. Any output may be null. Returns the row count. */
KIV_API int32_t kiv_timeline_flatten(const kiv_timeline_track* tracks, int32_t count, int32_t* rows,
                                     int32_t* subtree_end, uint8_t* colors);
/* Splits the editor's rectangle: the header column from the requested width
 * (track_width, 0 or less automatic) and the widget's width, full with toggles only
 * from 160 px on, compact at 40 px. */
KIV_API kiv_timeline_geometry kiv_timeline_layout(kiv_rect rect, float row_height, float track_width, int toggles);
/* Keeps the view inside the range with a span of at least min_span (or the whole
 * range when that is shorter); an empty, reversed or not finite span shows the whole
 * range. The scroll is left alone. */
KIV_API void kiv_timeline_clamp_view(kiv_timeline_view* view, float range_start, float range_end, float min_span);
/* "mm:ss:ff" (minutes not wrapped), or "h:mm:ss:ff" with hours, counting fps rounded
 * to whole frames a second (at least one); a leading "-" before negative times. A time
 * that is not finite reads as 0. */
KIV_API const char* kiv_timeline_format_timecode(kiv_ctx* ctx, double t, float fps, int with_hours);
/* A ruler label of the mode at time t for ticks `step` seconds apart: the frame number,
 * seconds with the step's decimals ("1.5 s"), or the timecode (with hours once the
 * range end reaches 3600 s). */
KIV_API const char* kiv_timeline_format_tick(kiv_ctx* ctx, int32_t ruler, float fps, float range_end, double t,
                                             double step);
/* The key nearest to t within the tolerance (seconds), a selected key winning a tie
 * with an earlier one; -1 when none. */
KIV_API int32_t kiv_timeline_hit_key(const kiv_timeline_track* track, float t, float tolerance);
/* The clip under pointer x (1 px of slack each side) for a time axis starting at
 * time_x showing view_start at pps pixels per second; *zone (may be null) gets 1 on
 * the left edge, 2 on the right edge, 0 on the body or on a miss. -1 when none. */
KIV_API int32_t kiv_timeline_hit_clip(const kiv_timeline_track* track, float time_x, float view_start, double pps,
                                      float pointer_x, int32_t* zone);
/* Clears every key flag and clip selection of every track, locked or not; non-zero
 * when any was set. */
KIV_API int kiv_timeline_clear_selection(kiv_timeline_track* tracks, int32_t count);
/* Moves the selected keys of the unlocked tracks by delta seconds as a group held
 * inside the range; keys that were on frames land on frames when snapping. The anchor
 * key (anchor_track, *anchor_key) lands exactly on anchor_time when the range did not
 * hold the group back (NAN for none). Moved tracks are re-sorted, flags travelling
 * with their keys, and *anchor_key and *current_key (on current_track) follow their
 * keys; either pointer may be null. 1 when a key moved; 0 for no selection or a delta
 * that is not finite. */
KIV_API int kiv_timeline_move_selected_keys(kiv_timeline_track* tracks, int32_t count, float delta, int snap,
                                            float fps, float range_start, float range_end, int32_t anchor_track,
                                            int32_t* anchor_key, float anchor_time, int32_t current_track,
                                            int32_t* current_key);

/* ---- Timeline editor ----
 * A multi-track timeline: a ruler with the playhead (the caller's time) and an
 * optional loop region, a tree of tracks in a header column, and per track row its
 * clips and keys. The wheel zooms, pans and scrolls, the middle button pans, F fits
 * the range, and the keys step frames, jump between keys and edit the selection. */

/* tracks and count: null or a negative count mean no tracks. time: the playhead in
 * seconds, null to keep it in the editor's state; one that is not finite becomes the
 * range start. label: "timeline" when null. */
KIV_API kiv_timeline_edit_result kiv_timeline_editor(kiv_ctx* ctx, const char* label, kiv_timeline_track* tracks,
                                                     int32_t count, float* time,
                                                     const kiv_timeline_editor_options* options);

/* Flags of a row in the draw record. */
enum {
    KIV_TIMELINE_ROW_PARENT = 0x1,
    KIV_TIMELINE_ROW_COLLAPSED = 0x2,    /* only with PARENT */
    KIV_TIMELINE_ROW_HIDDEN = 0x4,
    KIV_TIMELINE_ROW_LOCKED = 0x8,
    KIV_TIMELINE_ROW_CURRENT = 0x10,     /* the current track */
    KIV_TIMELINE_ROW_HEADER_HOVER = 0x20, /* the pointer is over the row's header */
    KIV_TIMELINE_ROW_CHEVRON_HOVER = 0x40,
    KIV_TIMELINE_ROW_HIDE_HOVER = 0x80,
    KIV_TIMELINE_ROW_LOCK_HOVER = 0x100
};
/* Flags of a key mark and of a clip in the draw record. */
enum {
    KIV_TIMELINE_MARK_SELECTED = 0x1, /* shown selected */
    KIV_TIMELINE_MARK_HOVERED = 0x2,
    KIV_TIMELINE_MARK_HIDDEN = 0x4,   /* on a hidden track */
    KIV_TIMELINE_MARK_SUMMARY = 0x8,  /* one mark for a parent's pixel column */
    KIV_TIMELINE_CLIP_LEFT_GRIP = 0x10,
    KIV_TIMELINE_CLIP_RIGHT_GRIP = 0x20
};
/* Key marker shapes. */
enum { KIV_TIMELINE_SHAPE_DIAMOND = 0, KIV_TIMELINE_SHAPE_CIRCLE = 1, KIV_TIMELINE_SHAPE_SQUARE = 2 };

/* One visible row as the draw callback gets it. */
typedef struct kiv_timeline_row_draw {
    int32_t row;         /* visible row number */
    const char* name;    /* frame-arena copy cut at "##"; null when empty or absent */
    const char* icon;    /* frame-arena copy; null when empty or absent */
    int32_t name_length; /* bytes */
    int32_t depth;       /* 0..64 */
    uint8_t color;       /* series colour index 0..5 */
    uint16_t flags;      /* KIV_TIMELINE_ROW_* */
} kiv_timeline_row_draw;

typedef struct kiv_timeline_key_draw {
    float time;    /* seconds */
    int32_t row;   /* visible row number */
    uint8_t shape; /* KIV_TIMELINE_SHAPE_* */
    uint8_t flags; /* KIV_TIMELINE_MARK_* */
    uint8_t color; /* series colour index */
} kiv_timeline_key_draw;

typedef struct kiv_timeline_clip_draw {
    float start, end; /* seconds */
    int32_t row;
    uint8_t color;
    uint8_t flags;     /* KIV_TIMELINE_MARK_SELECTED, _HIDDEN, KIV_TIMELINE_CLIP_*_GRIP */
    const char* label; /* frame-arena copy cut at "##", may be null */
    int32_t label_length;
} kiv_timeline_clip_draw;

/* What one frame of the editor hands its draw callback (frame arena): only the rows
 * in the vertical window and the keys and clips within 8 px of the time window. */
typedef struct kiv_timeline_draw_data {
    uint32_t region_id; /* the wheel region, 0 while the editor is disabled */
    float view_start, view_end, scroll, row_height;
    float track_width;
    uint8_t toggles;
    float range_start, range_end, fps;
    int32_t ruler;
    float time; /* clamped to the range */
    uint8_t has_loop;
    float loop_in, loop_out;
    int32_t hovered_handle;     /* 0 none, 1 loop in, 2 loop out */
    int32_t visible_row_count;  /* rows of the whole row list */
    kiv_timeline_row_draw* rows;
    int32_t row_count;
    kiv_timeline_key_draw* keys;
    int32_t key_count, key_capacity;
    kiv_timeline_clip_draw* clips;
    int32_t clip_count, clip_capacity;
    uint8_t has_marquee;
    float marquee_x, marquee_y, marquee_w, marquee_h;
    float focus_fade;
    uint8_t empty; /* no tracks */
} kiv_timeline_draw_data;

/* Draw callback of the editor's item; data is a kiv_timeline_draw_data. */
KIV_API void kiv_timeline_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A band of the body in a colour or palette token, its lower corners rounded where
 * they meet the panel's rounded lower corners (panel radius less one). */
KIV_API void kiv_timeline_draw_band(kiv_ctx* ctx, kiv_rect panel, float panel_radius, kiv_rect band, kiv_color color);
/* A vertical rule from top_y down to the panel's inner lower edge, stopping on its
 * rounded corner. */
KIV_API void kiv_timeline_draw_rule(kiv_ctx* ctx, kiv_rect panel, float panel_radius, float x, float top_y, float width,
                                    kiv_color color);
/* A key marker of half size s about (x, y): KIV_TIMELINE_SHAPE_*, any other a diamond. */
KIV_API void kiv_timeline_draw_key_shape(kiv_ctx* ctx, float x, float y, float s, int32_t shape, kiv_color color);

/* ---- Image viewer ---- */

/* The caller's view of an image viewer: screen pixels per image pixel (0 or less:
 * fit the viewport) and the image point, in image pixels, at the viewport's centre.
 * A record holding a value that is not finite reads as fit mode. */
typedef struct kiv_image_view {
    float zoom;
    float center_x;
    float center_y;
} kiv_image_view;

/* Per-id state: springs of the drawn zoom and centre, and the drag anchor. */
typedef struct kiv_image_viewer_state {
    kiv_spring zoom, cx, cy;
    float anchor_x, anchor_y;   /* pointer at the start of the drag */
    float anchor_cx, anchor_cy; /* centre at the start of the drag, image px */
    uint8_t initialised;
    uint8_t dragging;
} kiv_image_viewer_state;

/* The viewport's draw record, in the frame arena. */
typedef struct kiv_image_viewer_data {
    uint64_t texture;
    float image_w, image_h;
    float zoom, center_x, center_y; /* as drawn: the springs' positions */
    int32_t wheel_id;               /* the wheel region registered by the draw callback */
    uint8_t checkerboard;
} kiv_image_viewer_data;

/* One texture in a viewport zoomed with the wheel about the pointer, panned by dragging
 * and with the arrow keys under the focus ("=", "-", "1" for 100 %, "0" for fit), a
 * double click toggling 100 % and fit, and a floating toolbar. Image sizes below 1
 * count as 1; a null view draws in fit mode. 1 when the view changed in this call. */
KIV_API int kiv_image_viewer(kiv_ctx* ctx, const char* label, uint64_t texture, int32_t image_w, int32_t image_h,
                             kiv_image_view* view, const kiv_image_viewer_options* options);
KIV_API void kiv_image_viewer_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* The texture stretched over the destination but drawn only where it overlaps the clip,
 * its uv cut to match; a corner of the overlap is rounded by the radius only where it
 * is the clip's own corner (within half a pixel). Nothing for an empty overlap. */
KIV_API void kiv_draw_image_clipped(kiv_ctx* ctx, uint64_t texture, float dx, float dy, float dw, float dh,
                                    float clip_x, float clip_y, float clip_w, float clip_h, float radius,
                                    kiv_color tint);

/* ---- Cropper ---- */

/* The caller's crop rectangle, in image pixels; a width or height of 0 or less (or a
 * value that is not finite) asks for the default rectangle. */
typedef struct kiv_crop_rect {
    float x, y, w, h;
} kiv_crop_rect;

/* Per-id state: the drag under way and where it started. */
typedef struct kiv_cropper_state {
    int32_t mode;              /* 0 none, 1 move, 2 new rectangle, 3 top, 4 bottom, 5 right, 6 left edge,
                                  7 top-right, 8 top-left, 9 bottom-right, 10 bottom-left corner */
    float press_x, press_y;    /* pointer at the press, image px */
    float rect_x, rect_y, rect_w, rect_h; /* the rectangle at the press */
    float grid_fade;           /* 0..1, the thirds grid and the size pill */
} kiv_cropper_state;

/* The cropper's draw record, in the frame arena. */
typedef struct kiv_cropper_data {
    uint64_t texture;
    float image_w, image_h;
    kiv_crop_rect crop; /* after this call */
    uint8_t round;
    float grid_fade;
} kiv_cropper_data;

/* An image fitted into its box with a crop rectangle that is moved by dragging inside
 * it, resized by its corners and edges (an aspect kept when locked, never past the
 * image), redrawn by pressing outside it, and moved by the arrow keys under the focus
 * (10 px with Shift). Image sizes below 1 count as 1; a null rectangle uses one of the
 * call's. 1 when the rectangle changed in this call, the default placement included. */
KIV_API int kiv_cropper(kiv_ctx* ctx, const char* label, uint64_t texture, int32_t image_w, int32_t image_h,
                        kiv_crop_rect* crop, const kiv_cropper_options* options);
KIV_API void kiv_cropper_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Fills the outer rectangle outside the inner one (its edges snapped to device pixels);
 * with a radius above half a pixel the clear area gets rounded corners, a circle at
 * half the side. */
KIV_API void kiv_draw_crop_mask(kiv_ctx* ctx, kiv_rect outer, kiv_rect inner, float radius, kiv_color color);

/* ---- Canvas controls ---- */

/* One caller-defined toggle of the canvas controls. */
typedef struct kiv_canvas_toggle {
    const char* icon;    /* UTF-8 glyph; null shows U+E076 */
    const char* tooltip; /* or null */
    uint8_t* on;         /* flipped by a click; may be null */
} kiv_canvas_toggle;

/* Per-id state of the canvas controls. */
typedef struct kiv_canvas_controls_state {
    float canvas_w, canvas_h; /* as the watch last saw the canvas */
    uint8_t rtl;              /* the canvas runs right to left */
    uint8_t valid;            /* the watch has seen it */
    float target, shown;      /* zoom */
    float anchor_x, anchor_y; /* content point held at the canvas centre */
    float fit_cx, fit_cy;     /* the framed content's centre */
    float last_zoom;          /* the view's zoom as the last call left it */
    uint8_t animating, fit_animating, initialised;
    float hover_fade, focus_fade; /* of the percentage readout */
} kiv_canvas_controls_state;

/* A floating zoom bar over the item laid out just before it (the canvas): zoom in and
 * out through the steps, a percentage that resets to 100 %, Fit framing the content
 * rectangle, and the caller's toggles; changes glide about the canvas centre. Bits: 1
 * the zoom target changed (or a Fit press while the fit glide runs), 2 Fit pressed, 4 a
 * toggle clicked. 0 and nothing built for a null view or without a last item. The last
 * item stays the canvas. */
KIV_API uint32_t kiv_canvas_controls(kiv_ctx* ctx, const char* label, kiv_canvas_view* view,
                                     const kiv_canvas_controls_options* options);
/* The bar's draw callback: notes the canvas's size and direction for the next frame. */
KIV_API void kiv_canvas_controls_watch(kiv_ctx* ctx, const kiv_item* item, void* data);
/* ---- Selection ring and selection bar ---- */

/* What the ring's draw callback reads (frame arena). */
typedef struct kiv_selection_ring_data {
    int32_t target;       /* index of the item the ring surrounds */
    kiv_color color;      /* the ring and the tag's fill */
    kiv_color text_color; /* the tag's text */
    float radius;         /* the target's corner radius */
    const char* name;     /* the tag's text (arena copy), or null */
} kiv_selection_ring_data;

/* A ring, with an optional name tag, around the widget laid out just before it, drawn
 * over it without changing the layout. The colour: alpha as it is; a palette token
 * resolves now; any other colour with alpha 0 is the accent, or the foreground under
 * the neutral accent. Nothing when no widget came before it in the frame. */
KIV_API void kiv_selection_ring(kiv_ctx* ctx, kiv_color color, const kiv_selection_ring_options* options);
KIV_API void kiv_selection_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* One action of the selection bar. */
typedef struct kiv_action_item {
    const char* icon;  /* glyph text or null */
    const char* label; /* text or null */
    int32_t tone;      /* KIV_TONE_*; 0 draws the action in the secondary text colour */
} kiv_action_item;

/* The bar's per-id state. */
typedef struct kiv_selection_bar_state {
    kiv_spring show;   /* 0 hidden .. 1 shown */
    int32_t count;     /* the count last shown, kept while the bar fades out */
    float hover, focus; /* the clear button's fades */
} kiv_selection_bar_state;

/* A floating bar under the anchor while anything is selected: the count, a clear
 * button and the actions. -1 nothing happened (also while hidden or fading out), -2
 * the selection was cleared (the clear button or Esc; the options' flags are zeroed),
 * i >= 0 the action i was clicked. With options->flags the count argument is ignored:
 * the count is the number of non-zero bytes among item_count. */
KIV_API int32_t kiv_selection_bar(kiv_ctx* ctx, const char* label, int32_t count, const kiv_action_item* actions,
                                  int32_t action_count, const kiv_selection_bar_options* options);

/* ---- Result card and status tag ---- */

/* The card's per-id state. */
typedef struct kiv_result_card_state {
    float focus;       /* focus-ring fade */
    kiv_spring press;  /* the card's scale, 1 at rest */
} kiv_result_card_state;

/* What the card's draw callback reads (frame arena). */
typedef struct kiv_result_card_data {
    uint64_t texture;            /* 0: the placeholder fill */
    float image_w, image_h;      /* the image's pixels, for the cover crop */
    kiv_color border, placeholder;
} kiv_result_card_data;

/* A clickable image card: the image cropped to cover, a scrim with a white title and
 * caption at the bottom, an optional badge at the top left. True when clicked. */
KIV_API int kiv_result_card(kiv_ctx* ctx, const char* label, uint64_t texture, const char* title,
                            const kiv_result_card_options* options);
KIV_API void kiv_result_card_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* data points to the focus fade (f32). */
KIV_API void kiv_result_card_focus_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* Statuses of the status tag; values above KIV_STATUS_NONE read as it. */
typedef enum kiv_status {
    KIV_STATUS_PENDING = 0,
    KIV_STATUS_IN_PROGRESS = 1,
    KIV_STATUS_SUBMITTED = 2,
    KIV_STATUS_IN_REVIEW = 3,
    KIV_STATUS_SUCCESS = 4,
    KIV_STATUS_FAILED = 5,
    KIV_STATUS_EXPIRED = 6,
    KIV_STATUS_NONE = 7
} kiv_status;

/* A removable tag's per-id state. */
typedef struct kiv_status_tag_state {
    float highlight, focus;
    kiv_spring press;
} kiv_status_tag_state;

/* A tinted pill naming a job's state. True when a removable tag was clicked, or Delete
 * or Backspace was pressed while it held the keyboard focus; always false otherwise.
 * A null label uses the status's name. */
KIV_API int kiv_status_tag(kiv_ctx* ctx, const char* label, uint32_t status, const kiv_status_tag_options* options);
/* The turning spinner of "In progress"; data points to its colour (kiv_color). */
KIV_API void kiv_status_tag_spinner_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Tour ---- */

/* One step of a tour. */
typedef struct kiv_tour_step {
    uint32_t target;    /* the widget's id as it hashes it; 0 none */
    const char* title;  /* or null */
    const char* body;   /* or null */
    uint32_t placement; /* KIV_PLACE_BOTTOM_START .. KIV_PLACE_LEFT: the card against the target */
} kiv_tour_step;

/* The tour's per-id state. */
typedef struct kiv_tour_state {
    kiv_spring x, y, w, h; /* the spotlight */
    kiv_spring show;
    int32_t faded_step;    /* the step the card's fade was last reset for */
    int32_t shown_step;
    uint8_t initialised;
    uint8_t moving;
} kiv_tour_state;

/* What the spotlight's draw callback reads (frame arena). */
typedef struct kiv_tour_spotlight {
    float x, y, w, h;
    float radius;
    float show;
    uint8_t has_target;
    kiv_color scrim, ring;
    float ring_alpha;
} kiv_tour_spotlight;

/* Results of kiv_tour. */
enum {
    KIV_TOUR_NONE = 0,
    KIV_TOUR_NEXT = 1,
    KIV_TOUR_BACK = 2,
    KIV_TOUR_DONE = 3,
    KIV_TOUR_CLOSED = 4
};

/* A guided tour: the window dimmed but for a spotlight around the current step's
 * target, and a card with the step's texts and Back / Next / Done. The tour runs while
 * *current >= 0; on KIV_TOUR_NEXT or _BACK *current moves, on _DONE or _CLOSED it
 * becomes -1. Nothing is drawn and 0 returned for null steps or current, a count of 0
 * or less, or *current < 0. */
KIV_API uint32_t kiv_tour(kiv_ctx* ctx, const char* label, const kiv_tour_step* steps, int32_t count,
                          int32_t* current, const kiv_tour_options* options);
KIV_API void kiv_tour_spotlight_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#ifdef __cplusplus
}
#endif

#endif
