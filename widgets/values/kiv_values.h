/* kiv value controls: the public surface of the sliders, the knob, the fader, the level
 * meter and the creative tool controls (gradient, step and ratio sliders, option action,
 * palette strip, seed field, aspect picker) with the tool frame and the gradient drawing
 * they share. Included by kiv.h. Valid C99 and C++. */
#ifndef KIV_VALUES_H
#define KIV_VALUES_H

#include "../../core/kiv.h"
/* The options records of this folder's widgets, generated from the kind table. */
#include "generated/kiv_values_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Slider and range ---- */

/* What kiv_slider_draw reads, filled in the frame arena when the track is built. */
typedef struct kiv_slider_draw_data {
    float value_position; /* 0..1; the high thumb of a range */
    float overshoot;      /* pixels the track stretches past an end (0 for a range) */
    float emphasis;       /* 0..1, hovered or dragged */
    float active;         /* 0..1, dragged (0 for a range) */
    float focus;          /* focus-ring amount 0..1 */
    float low_position;   /* range only */
    uint8_t range;
    uint8_t low_focused;  /* the range's low thumb is the one the keys move */
    uint8_t* right_to_left; /* the widget's state: the callback writes the item's direction here */
} kiv_slider_draw_data;

/* 1 when *value changed (to or from NaN included; a NaN value is taken as min).
 * max <= min makes the range [min, min + 1]. */
KIV_API int kiv_slider(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                       const kiv_slider_options* options);
/* Two thumbs on one track; 1 when either value changed. min >= max spans 1. */
KIV_API int kiv_range(kiv_ctx* ctx, const char* label, float* low, float* high, float min, float max);
/* A normalised value moved by this frame's arrows (swap: Left grows it), Shift for ten
 * steps, Home and End; clamped to 0..1. */
KIV_API float kiv_slider_keys(kiv_ctx* ctx, float value, float step, int swap);
/* The header row of sliders, ranges and meters: the label's visible part on the left,
 * the value text (null: none) on the right. Returns the parent depth after the row. */
KIV_API int32_t kiv_label_value_row(kiv_ctx* ctx, const char* label, const char* value_text);
/* Draw callback of slider and range tracks, data = kiv_slider_draw_data. */
KIV_API void kiv_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Ruler slider and histogram slider ---- */

/* A ruler slider's block in the state map, under the label's id. */
typedef struct kiv_ruler_slider_state {
    kiv_spring position;   /* the value under the marker, in value units */
    uint8_t dragging;
    uint8_t initialised;
    float drag_start_x;    /* logical pixels */
    float drag_start_position;
    float fling_velocity;  /* value units per second */
    float last_x;
    double last_time;      /* context time, seconds */
    float active;          /* 0..1, hovered or dragged */
} kiv_ruler_slider_state;

/* What kiv_ruler_slider_draw reads, filled in the frame arena when the ruler is built. */
typedef struct kiv_ruler_slider_draw_data {
    float position, min, max, step, spacing;
    int32_t major_every;
    const char* format;    /* checked number format of the labels, in the frame arena */
    kiv_color tick, label_tick, label_text, marker;
    uint8_t focus_shown;
} kiv_ruler_slider_draw_data;

/* A ruler dragged sideways under a fixed marker, with the value shown large above it:
 * drags overshoot by up to 3 steps and fling, the wheel and the arrows step (Shift:
 * major_every steps), values snap to whole steps from min. max <= min works over
 * [min, min + 1]. True when the value changed in this frame (to or from NaN
 * included); false for a null value. */
KIV_API int kiv_ruler_slider(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                             const kiv_ruler_slider_options* options);
/* Draw callback of the ruler, data = kiv_ruler_slider_draw_data. */
KIV_API void kiv_ruler_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* A histogram slider's block in the state map, under the label's id ^ 0x4156. */
typedef struct kiv_histogram_slider_state {
    float shown_low, shown_high; /* the fractions the bars are coloured by, 0..1 */
} kiv_histogram_slider_state;

/* What kiv_histogram_slider_draw reads, filled in the frame arena when the slider is built. */
typedef struct kiv_histogram_slider_draw_data {
    const float* samples; /* frame-arena copy */
    int32_t count;
    float shown_low, shown_high;
    float peak;           /* the largest sample, at least 0 */
    kiv_color in_range, out_of_range;
} kiv_histogram_slider_draw_data;

/* Bars of count bin heights (null or count < 0: none) over a bare range slider on
 * the caller's low and high, with a header of the label and "low – high"; bars inside
 * the range take the accent. max <= min works over [min, min + 1]. True when the range
 * changed. */
KIV_API int kiv_histogram_slider(kiv_ctx* ctx, const char* label, const float* samples, int32_t count, float* low,
                                 float* high, float min, float max, const kiv_histogram_slider_options* options);
/* Draw callback of the bars, data = kiv_histogram_slider_draw_data. */
KIV_API void kiv_histogram_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Knob and fader values ---- */

/* A control's position t in [0, 1] after this frame: a reset request sets reset_t; while
 * focused the arrow keys move it by a unit (the step's share of the range, or 0.01; ten
 * with Shift), Page Up / Page Down by ten units, Home to 0, End to 1 (over Home), Delete
 * or Backspace to reset_t (over all); when the frame's wheel goes to wheel_id, a notch
 * moves it by a unit (a quarter with Shift; a sideways notch to the right counts as up)
 * and the wheel is used up. A range with max <= min edits min .. min + 1. */
KIV_API float kiv_control_step(kiv_ctx* ctx, bool reset_request, bool focused, uint32_t wheel_id, float t,
                               float min, float max, float step, float reset_t);
/* The width, in whole logical pixels, that the control's value label needs anywhere in
 * min .. max: the format (refused, null or empty: "%.0f") and, when not empty, a space
 * and the unit, in the medium font at text_size with tabular digits. */
KIV_API float kiv_control_value_width(kiv_ctx* ctx, float text_size, const char* format, const char* unit,
                                      float min, float max);

/* ---- Knob ---- */

/* A knob's state under its id: the shown position's spring, the drag segment's anchor,
 * the hover, pressed and focus-ring fades. */
typedef struct kiv_knob_state {
    kiv_spring shown;
    float anchor_y;     /* pointer y where the drag segment began */
    float anchor_t;     /* position there */
    float hover, active, focus;
    uint8_t initialised;
    uint8_t dragging;
    uint8_t anchor_shift; /* Shift held when the segment began */
} kiv_knob_state;

/* The dial's draw record. */
typedef struct kiv_knob_data {
    float position;       /* shown, 0..1 */
    float origin;         /* where the value arc starts: 0, or 0.5 when bipolar */
    float hover, active, focus;
    kiv_color value_color, track_color, body_color, rim_color, indicator_color;
    uint32_t wheel_id;    /* the wheel region's id */
    uint8_t wheel_active; /* enabled and focused: the dial takes the wheel */
} kiv_knob_data;

/* A rotary control for *value in min .. max (max <= min: min .. min + 1): drag up to
 * raise it (200 px for the range, 2000 with Shift), the keys and the wheel while
 * focused, a double-click, Delete or Backspace for the reset value. The value is
 * written back snapped and clamped every frame (NaN as min). True when it changed;
 * false, doing nothing, for a null value. */
KIV_API bool kiv_knob(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                      const kiv_knob_options* options);
KIV_API void kiv_knob_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Level meter ---- */

/* One channel's ballistics: the bar's and the peak marker's dB, the seconds since the
 * peak was last raised, and the clip flag (an amplitude of 1.0 or more arrived; cleared
 * only by a click on the meter's lit lamps). */
typedef struct kiv_meter_channel {
    float level;
    float peak;
    float hold_time;
    uint8_t clipped;
} kiv_meter_channel;

/* A meter's state under its id. */
typedef struct kiv_level_meter_state {
    kiv_meter_channel channels[8];
    uint8_t initialised;
} kiv_level_meter_state;

/* The bars' draw record, also the argument of kiv_level_meter_bars. */
typedef struct kiv_level_meter_data {
    kiv_meter_channel channels[8];
    int32_t count;     /* channels in use, 1..8 */
    float min_db;      /* bottom of the scale */
    float max_db;      /* top of the scale */
    float thickness;   /* of one bar */
    float scale_width; /* the label column left of vertical bars; 0 without labels */
    uint8_t horizontal;
    uint8_t scale;     /* dB labels */
    uint8_t segmented; /* LED segments instead of solid zones */
    kiv_color track_color;
    kiv_color low_color;  /* below -18 dB */
    kiv_color mid_color;  /* -18 dB up to -6 dB */
    kiv_color high_color; /* -6 dB and above */
    kiv_color label_color;
} kiv_level_meter_data;

/* The clip lamps' draw record. */
typedef struct kiv_level_meter_clip_data {
    int32_t count;
    float thickness;
    float scale_width;
    uint8_t horizontal;
    uint8_t clipped[8];
    kiv_color clip_color;
    kiv_color idle_color;
} kiv_level_meter_clip_data;

/* One step of the ballistics for count (1..8) channels: levels are linear amplitudes
 * (null: silence); a bar jumps up at once and falls by decay dB a second, a peak holds
 * for hold seconds and then falls as fast, never below its bar. dt counts up to 0.1 s.
 * True while some bar or peak is still falling. */
KIV_API bool kiv_meter_update(float dt, kiv_meter_channel* channels, const float* levels, int32_t count,
                              float min_db, float max_db, float hold, float decay);
/* Bars in dB for up to eight channels (channels <= 0: one) with clip lamps above (or
 * right of) them. levels are this frame's linear amplitudes, null for silence. True in
 * the frame the user clicked the lit lamps, which then go dark. */
KIV_API bool kiv_level_meter(kiv_ctx* ctx, const char* id, const float* levels, int32_t channels,
                             const kiv_level_meter_options* options);
/* The scale and the bars of a record in a rectangle. */
KIV_API void kiv_level_meter_bars(kiv_ctx* ctx, const kiv_level_meter_data* record, float x, float y, float w,
                                  float h);
KIV_API void kiv_level_meter_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_level_meter_clip_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Fader ---- */

/* A fader's state under its id (160 bytes): the shown position's spring, the drag
 * segment's anchor, the hover, pressed and focus-ring fades, and its meter's channels. */
typedef struct kiv_fader_state {
    kiv_spring shown;
    float anchor;   /* pointer coordinate along the axis where the drag segment began */
    float anchor_t; /* position there */
    float hover, active, focus;
    uint8_t initialised;
    uint8_t dragging;
    uint8_t anchor_shift;      /* Shift held when the segment began */
    uint8_t meter_initialised; /* the channels were set to silence */
    kiv_meter_channel meter[8];
} kiv_fader_state;

/* The track's draw record, in the frame arena. */
typedef struct kiv_fader_data {
    float position; /* shown, 0..1 */
    float hover, active, focus;
    float label_width; /* the tick-label column left of a vertical track; 0 horizontal or without ticks */
    uint8_t horizontal;
    float* ticks;       /* arena copy */
    char** tick_labels; /* "%g" of each tick */
    int32_t tick_count; /* 0..32 */
    float min, max;
    kiv_color track_color, thumb_color, rim_color, tick_color, grip_color, tick_label_color;
    uint32_t wheel_id;    /* the wheel region's id */
    uint8_t wheel_active; /* enabled and focused: the track takes the wheel */
    kiv_level_meter_data* meter; /* null without a meter */
    float meter_width;           /* of the meter block across the axis */
} kiv_fader_data;

/* A mixing-desk slider for *value in min .. max (max <= min: min .. min + 1), vertical
 * unless the options say horizontal: drag the thumb (a press more than 10 px off it
 * jumps it there first; a tenth of the movement with Shift), the keys and the wheel
 * while focused, a double-click, Delete or Backspace for the reset value. Up to 32
 * tick marks with labels and a meter of up to 8 channels beside the track. The value
 * is written back snapped and clamped every frame (NaN as min). True when it changed;
 * false, doing nothing, for a null value. */
KIV_API bool kiv_fader(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                       const kiv_fader_options* options);
KIV_API void kiv_fader_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Gradient stops and gradient bar ---- */

/* One colour stop of a caller-owned gradient. Arrays are kept ordered by
 * non-decreasing pos; two stops may share a position, and the first of them in the
 * array then gives the colour on both sides. */
typedef struct kiv_gradient_stop {
    float pos;       /* 0..1 along the gradient */
    kiv_color color; /* bytes R, G, B, A */
} kiv_gradient_stop;

/* The gradient's colour at pos: the first stop's colour below the first stop (and for a
 * NaN pos), the last one's above the last, else the sRGB bytes (alpha included) of
 * the stops around pos mixed linearly and rounded. 0 for null stops or count < 1. */
KIV_API kiv_color kiv_gradient_color_at(const kiv_gradient_stop* stops, int32_t count, float pos);
/* Moves stop `index`, whose pos changed, to its place in the order; equal positions
 * never swap, so a stop moved onto another's position stays on its side (a NaN pos
 * sorts as 0). Its new index; `index` unchanged when it is outside the array. */
KIV_API int32_t kiv_gradient_stop_resort(kiv_gradient_stop* stops, int32_t count, int32_t index);
/* A rounded rectangle (corner radius r, at most half the shorter side) filled with the
 * gradient from position 0 at the left to 1 at the right, as one mesh of 18 + count
 * slices: eight segments a quarter circle at the ends and one slice at every stop, so
 * hard edges stay exact. Transparent without stops. */
KIV_API void kiv_gradient_bar_draw(kiv_ctx* ctx, kiv_rect rect, float r, const kiv_gradient_stop* stops,
                                   int32_t count);
/* A checkerboard of cell x cell squares in the rectangle (corner radius a): the base
 * colour, and every other cell from the top-left one in the cell colour, kept out of
 * the rounded corners (1-px slices fill the round ends of a pill). A cell size that is
 * not a positive number, or cells too many to tell apart, give the base fill alone. */
KIV_API void kiv_gradient_checker_draw(kiv_ctx* ctx, kiv_rect rect, float a, float cell, kiv_color base,
                                       kiv_color cell_color);

/* ---- Slider thumb and step track ---- */

/* The round knob of the creative sliders filling the rectangle: two soft shadows below
 * (stronger in a dark theme) and a near-white body (palette slot 23) with a faint rim. */
KIV_API void kiv_slider_thumb_draw(kiv_ctx* ctx, kiv_rect rect);

/* What a step slider hands its track's draw callback (frame arena). */
typedef struct kiv_step_track_data {
    int32_t positions;        /* selectable positions, end - start + 1 */
    float value;              /* the thumb's place, 0..1 */
    float focus_fade;         /* 0..1, the focus ring's strength */
    float press_fade;         /* 0..1, shrinks the thumb while pressed */
    kiv_color track_color;    /* the whole track */
    kiv_color fill_color;     /* the part before the thumb */
    kiv_color dot_ahead;      /* dots at or after the thumb */
    kiv_color dot_behind;     /* dots before it */
    uint8_t* right_to_left;   /* receives the track's resolved direction (1 right to left); may be null */
} kiv_step_track_data;

/* Draw callback of a step slider's track item: a 4-px track inset 10 px at both ends,
 * its filled part, a dot per position while they stand at least 8 px apart, and the
 * thumb (20 px, 6 % smaller at a full press) with its focus ring; mirrored right to
 * left, whose flag it writes back for the slider's next frame. */
KIV_API void kiv_step_track_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Tool frame ---- */

/* The frame of a creative tool widget: a column under `id` (a card unless plain) with
 * a header of the label's shown part and the value text (either may be null), then an
 * open content row for the tool's controls. The caller pushes its controls, pops both
 * levels and makes `id` the last widget. The frame's outer item index. */
KIV_API int32_t kiv_tool_frame_begin(kiv_ctx* ctx, uint32_t id, const char* label, const char* value,
                                     uint8_t plain);
/* Draw callback that draws nothing and writes whether the item was laid out right to
 * left (1) or not (0) into the byte that data points to. */
KIV_API void kiv_item_rtl_probe(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Aspect picker ---- */

/* One ratio of the aspect picker. */
typedef struct kiv_aspect_ratio {
    int32_t w, h;      /* ratio terms */
    const char* label; /* null shows "w:h" */
} kiv_aspect_ratio;

/* The picker's block under its id: a hover fade per chip and the row's direction. */
typedef struct kiv_aspect_picker_state {
    float hover[33];
    uint8_t right_to_left;
} kiv_aspect_picker_state;

/* What a chip's preview draws from (frame arena). */
typedef struct kiv_aspect_preview_data {
    kiv_color border;
    kiv_color fill;
    uint8_t dashed;
} kiv_aspect_preview_data;

/* A row of equal chips, one per ratio (the built-in 1:1, 4:5, 3:2, 16:9, 9:16 and 21:9
 * without options or ratios; at most 32), each a small box of its shape above its
 * text, and a "Custom" chip after them when asked. The header shows the pixel size of
 * the choice for the base resolution. Arrows move the choice, mirrored right to left.
 * *index is written back within the chips; true when it differs from its value on
 * entry. Nothing is built, and false returned, without chips or a null index. */
KIV_API int kiv_aspect_picker(kiv_ctx* ctx, const char* label, int32_t* index,
                              const kiv_aspect_picker_options* options);
/* Draw callback of a chip's preview box; data is a kiv_aspect_preview_data. */
KIV_API void kiv_aspect_preview_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Gradient slider ---- */

/* The gradient slider's tracks; any other value behaves as KIV_GRADIENT_HUE. */
typedef enum kiv_gradient_track {
    KIV_GRADIENT_HUE = 0,         /* the hue circle */
    KIV_GRADIENT_TEMPERATURE = 1, /* colour temperature */
    KIV_GRADIENT_OPACITY = 2      /* one colour from transparent to opaque */
} kiv_gradient_track;

/* The built-in ramps: the hue circle (red, yellow, green, cyan, blue, magenta, red at
 * sixths) and colour temperature (cool blue through white to warm amber). */
KIV_API extern const kiv_gradient_stop kiv_gradient_hue_stops[7];
KIV_API extern const kiv_gradient_stop kiv_gradient_temperature_stops[4];

/* The gradient slider's block under its id. */
typedef struct kiv_gradient_slider_state {
    kiv_spring spring;       /* the thumb's shown place, 0..1 */
    float focus_fade, press_fade;
    uint8_t initialised;
    uint8_t dragging;
    uint8_t right_to_left;   /* the track's direction as last laid out */
} kiv_gradient_slider_state;

/* What the slider's track draws from (frame arena). */
typedef struct kiv_gradient_slider_track_data {
    const kiv_gradient_stop* stops;
    int32_t count;
    uint8_t translucent;     /* a stop is not opaque: the checker shows through */
    float position;          /* the thumb, 0..1 */
    float press_fade, focus_fade;
    kiv_color surface, checker;
    kiv_color thumb;         /* the colour under the thumb as it looks on the card */
    uint8_t* right_to_left;  /* receives the track's direction; may be null */
} kiv_gradient_slider_track_data;

/* A tool slider over a colour gradient (hue, temperature, one colour's opacity, or the
 * caller's stops) in a tool frame whose header shows the value; an optional colour dot
 * and tool button follow the track. *value moves by pointer (a press away from the
 * thumb jumps, the thumb springs after it) and by the arrow keys, Home and End (Shift:
 * ten times), snapped to the step but exact at both ends; max <= min reads as min + 1.
 * Bits: 1 the value changed, 2 the tool button was clicked. 0 and nothing built for a
 * null value. */
KIV_API uint32_t kiv_gradient_slider(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                                     const kiv_gradient_slider_options* options);
/* Draw callback of the slider's track; data is a kiv_gradient_slider_track_data. */
KIV_API void kiv_gradient_slider_track_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of a round colour dot; data points to its kiv_color. */
KIV_API void kiv_color_dot_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Step slider and option action ---- */

/* The step slider's block under its track id. */
typedef struct kiv_step_slider_state {
    kiv_spring spring;       /* the thumb, 0..1 */
    float hover_fade, focus_fade, press_fade;
    uint8_t initialised;
    uint8_t right_to_left;   /* written by the track's draw callback */
} kiv_step_slider_state;

/* An integer from start to end (end <= start reads as start + 1) on a track with a dot
 * per position, in a tool frame whose header shows the value, its label from `labels`
 * or the value through `format`; an optional tool button follows. *value is always
 * written back within the range. Bits: 1 the user moved the value (a value clamped
 * into the range is no change), 2 the tool button was clicked. 0 and nothing built
 * for a null value. */
KIV_API uint32_t kiv_step_slider(kiv_ctx* ctx, const char* label, int32_t* value, int32_t start, int32_t end,
                                 const kiv_step_slider_options* options);
/* One of `count` texts picked with a segmented control in a tool frame, with an
 * optional action button (null action: none). Bits: 1 *selected changed, 2 the action
 * button was clicked. */
KIV_API uint32_t kiv_option_action(kiv_ctx* ctx, const char* label, const char* const* items, int32_t count,
                                   int32_t* selected, const char* action, const kiv_option_action_options* options);

/* ---- Ratio slider ---- */

/* The ratio slider's block under its id. */
typedef struct kiv_ratio_slider_state {
    kiv_spring spring;      /* the drawn split, 0..1 */
    float hover_fade, focus_fade;
    uint8_t initialised;
    uint8_t dragging;
    uint8_t right_to_left;  /* the bar's direction as last laid out */
} kiv_ratio_slider_state;

/* What the ratio slider's bar draws from (frame arena). */
typedef struct kiv_ratio_slider_data {
    float position;         /* the split, 0..1 */
    float hover_fade, focus_fade;
    float size;             /* of the texts, px */
    int32_t percent;        /* the left part's, 0..100 */
    uint8_t labels;         /* the labels fit beside the percentages */
    const char* left;
    int32_t left_len;       /* bytes of the shown parts */
    const char* right;
    int32_t right_len;
    kiv_color left_fill, left_label, left_percent;
    kiv_color right_fill, right_label, right_percent;
    kiv_color grip;
    uint8_t* right_to_left; /* receives the bar's direction; may be null */
} kiv_ratio_slider_data;

/* A whole split between two named parts: a tinted left part (*value, 0..1) and a
 * neutral right part, each with its label and percentage, divided by a grip that drags
 * and moves with the arrow keys (Shift: ten steps), mirrored right to left. The split
 * keeps each part room for its texts (only the percentages when both labels do not
 * fit); *value is written only when the user moves it. True when it changed. */
KIV_API int kiv_ratio_slider(kiv_ctx* ctx, const char* left, const char* right, float* value,
                             const kiv_ratio_slider_options* options);
/* Draw callback of the bar; data is a kiv_ratio_slider_data. */
KIV_API void kiv_ratio_slider_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* A part's label (its first label_len bytes, at most 63) and "n%" in the mono font at
 * `size`, 14 px in from the part's outer edge (the right one when right_edge), the
 * label outermost; the label only when show_label. Clipped to the part. */
KIV_API void kiv_ratio_part_text_draw(kiv_ctx* ctx, kiv_rect part, int right_edge, const char* label,
                                      int32_t label_len, int32_t percent, kiv_color label_color,
                                      kiv_color percent_color, float size, int show_label);

/* ---- Palette strip and seed field ---- */

/* The palette strip's block under its id. */
typedef struct kiv_palette_strip_state {
    float highlight[16];    /* per swatch, 0..1 */
    uint8_t right_to_left;  /* the strip's direction as last laid out */
} kiv_palette_strip_state;

/* What a swatch draws from (frame arena). */
typedef struct kiv_palette_swatch_data {
    kiv_color color;
    kiv_color text;         /* of the hex code and the lock */
    float radii[4];         /* top-left, top-right, bottom-right, bottom-left */
    float highlight;        /* 0..1: the hex code shows */
    uint8_t focused;
    uint8_t locked;
    char hex[8];            /* "RRGGBB" */
} kiv_palette_swatch_data;

/* Up to 16 caller colours as one joined strip in a tool frame: a swatch widens and
 * shows its hex code under the pointer or the keyboard (arrows move between swatches,
 * mirrored right to left), a click locks or unlocks it (with a locks array of one byte
 * per colour), and "Shuffle" draws new OKLCH colours for the unlocked swatches from the
 * caller's xorshift32 state (options.seed). Bits: 1 a lock changed or the colours were
 * drawn anew, 2 Shuffle was clicked. 0 and nothing built for null colours or count <= 0. */
KIV_API uint32_t kiv_palette_strip(kiv_ctx* ctx, const char* label, kiv_color* colors, uint8_t* locks,
                                   int32_t count, const kiv_palette_strip_options* options);
/* Draw callback of a swatch; data is a kiv_palette_swatch_data. */
KIV_API void kiv_palette_swatch_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* The seed field's block under its id. */
typedef struct kiv_seed_field_state {
    char previous[12];      /* the seed before the last roll, as text */
    int32_t rolls;          /* rolls so far: mixed into the next one */
    double roll_start;      /* seconds */
    uint8_t rolling;
    float hover_fade, focus_fade;
    kiv_spring press;       /* the dice's scale, 1 at rest */
    uint8_t press_started;
} kiv_seed_field_state;

/* What the seed number draws from (frame arena). */
typedef struct kiv_seed_number_data {
    char previous[12];      /* the seed before the roll */
    char current[12];
    float elapsed;          /* seconds since the roll */
    float size;             /* of the digits, px */
    uint8_t rolling;
    kiv_color color;
} kiv_seed_number_data;

/* What the dice button draws from (frame arena). */
typedef struct kiv_seed_dice_data {
    kiv_color color;
    float focus_fade;
} kiv_seed_dice_data;

/* A generation seed in a tool frame: the number (rolling like an odometer after a
 * roll), the mode text, a dice button that rolls a new 10-digit seed from the old one,
 * and, with a fixed flag, a lock button that holds the seed (the dice does nothing
 * while it is held). Bits: 1 a new seed or the fixed flag changed, 2 a new seed was
 * rolled. 0 and nothing built for a null seed. */
KIV_API uint8_t kiv_seed_field(kiv_ctx* ctx, const char* label, uint32_t* seed, uint8_t* fixed,
                               const kiv_seed_field_options* options);
/* Draw callbacks of the seed number and of the dice button. */
KIV_API void kiv_seed_number_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_seed_dice_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

#ifdef __cplusplus
}
#endif

#endif
