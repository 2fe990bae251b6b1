/* kiv basic widgets: checkbox, switch and radio, slider and range, segmented controls,
 * toggle groups, chips and counted toggle chips, ratings, the signature pad, the wheel
 * picker, ruler and histogram sliders, and the
 * focus query and ring every control shares.
 * Included by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_CONTROLS_H
#define KIV_CONTROLS_H

#include "../../core/kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Checkbox, switch and radio ---- */

typedef enum kiv_toggle_kind { KIV_TOGGLE_CHECKBOX = 0, KIV_TOGGLE_SWITCH = 1, KIV_TOGGLE_RADIO = 2 } kiv_toggle_kind;

/* What kiv_toggle_draw reads, filled in the frame arena when the control is built. */
typedef struct kiv_toggle_draw_data {
    float on_position, on_velocity; /* the on spring: 0 off, 1 on, overshooting */
    float hover;                    /* 0..1 */
    float press;                    /* press spring position, 1 while held */
    float focus;                    /* focus-ring amount 0..1 */
    uint8_t indeterminate;
    int32_t kind;                   /* kiv_toggle_kind */
} kiv_toggle_draw_data;

/* Each returns 1 in the frame a click flips *value; 0 (value kept) when disabled. */
KIV_API int kiv_checkbox(kiv_ctx* ctx, const char* label, bool* value, const kiv_toggle_options* options);
KIV_API int kiv_switch(kiv_ctx* ctx, const char* label, bool* value, const kiv_toggle_options* options);
/* 1 when a click made `option` the selection; radios of one label differ by option. */
KIV_API int kiv_radio(kiv_ctx* ctx, const char* label, int32_t* selected, int32_t option,
                      const kiv_toggle_options* options);
/* A column of radios, one per label, whose options are their indices. */
KIV_API int kiv_radio_group(kiv_ctx* ctx, const char* label, const char* const* labels, int32_t count,
                            int32_t* selected);
/* The body of the three: the control and its label, animated toward `on`. Returns the
 * interaction; *disabled (may be null) tells whether the control was inert. */
KIV_API kiv_interaction kiv_toggle_core(kiv_ctx* ctx, uint32_t id, int32_t kind, int on, const char* label,
                                        const kiv_toggle_options* options, int* disabled);
/* Draw callback of the control, data = kiv_toggle_draw_data. */
KIV_API void kiv_toggle_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Segmented control ---- */

/* Looks of kiv_segmented. */
typedef enum kiv_segmented_style {
    KIV_SEGMENTED_CONTROL = 0,   /* segments on a tinted track, a raised thumb behind the selected one */
    KIV_SEGMENTED_UNDERLINE = 1, /* a tab strip with a sliding underline */
    KIV_SEGMENTED_PILL = 2       /* a tab strip with a sliding pill */
} kiv_segmented_style;

/* At most this many segments are shown; further entries are ignored. */
#define KIV_SEGMENTED_MAX 32

/* A segmented control's block in the state map, under the control's id. */
typedef struct kiv_segmented_state {
    float thumb_x;    /* thumb left edge relative to the control, logical pixels */
    float thumb_w;    /* thumb width */
    kiv_spring left;  /* the thumb's left edge */
    kiv_spring right; /* the thumb's right edge */
    uint8_t started;  /* the springs have been placed once */
    float hover[KIV_SEGMENTED_MAX]; /* per-segment hover amount 0..1 */
} kiv_segmented_state;

/* A row of mutually exclusive segments over the caller's selected index. labels: count
 * strings (null entries allowed, the part before "##" shown); icons: count icon-font
 * strings or null. Writes a clicked segment, or the neighbour the arrow keys reach
 * under keyboard focus, and clamps *selected into the shown segments. True when
 * *selected changed; false with nothing built for count <= 0 or a null selected. */
KIV_API int kiv_segmented(kiv_ctx* ctx, const char* label, const char* const* labels, const char* const* icons,
                          int32_t count, int32_t* selected, int32_t style, int32_t size, int full_width);
/* The segmented-control look with the options' size, full width and icons. */
KIV_API int kiv_segmented_with_options(kiv_ctx* ctx, const char* label, const char* const* labels, int32_t count,
                                       int32_t* selected, const kiv_segmented_options* options);

/* ---- Toggle group ---- */

/* At most this many segments are built; further entries are ignored. */
#define KIV_TOGGLE_GROUP_MAX 32

/* A toggle group's block in the state map, under the group's id. */
typedef struct kiv_toggle_group_state {
    float highlight[KIV_TOGGLE_GROUP_MAX]; /* 0..1 per segment, follows its on byte */
    float hover[KIV_TOGGLE_GROUP_MAX];     /* 0..1 per segment */
    uint8_t initialised;                   /* the highlights were set once without a fade */
} kiv_toggle_group_state;

/* A bordered bar of toggle buttons over the caller's on bytes (one per segment, 0 or
 * 1): exclusive (a click turns on the clicked one and every other off) or independent
 * (a click flips the clicked one). labels: count strings, may be null (the part before
 * "##" shown, or the tooltip of an icon-only segment). True in the frame a segment was
 * clicked; false with nothing built for count < 1 or a null on. */
KIV_API int kiv_toggle_group(kiv_ctx* ctx, const char* name, const char* const* labels, int32_t count, uint8_t* on,
                             const kiv_toggle_group_options* options);

/* ---- Chips and counted toggle chips ---- */

/* A pill that may be selected: 1 when clicked; a click flips *selected when given. */
KIV_API int kiv_chip(kiv_ctx* ctx, const char* label, bool* selected, const kiv_chip_options* options);

/* One chip: the widget rewrites count and on. */
typedef struct kiv_count_chip {
    const char* icon; /* icon-font text; may be null */
    int32_t count;
    uint8_t on;
} kiv_count_chip;

/* A chip's block in the state map, under the chip's id. */
typedef struct kiv_count_chip_state {
    int32_t shown;     /* the count the display rolls to */
    int32_t previous;  /* the count it rolls from */
    float roll;        /* 0..1 */
    int32_t direction; /* +1 the count went up, -1 down */
    float on_fade;     /* 0..1 */
    kiv_spring bump;   /* the icon's scale, 1 at rest */
    uint8_t initialised;
} kiv_count_chip_state;

/* A row of pill chips with an icon and a count each: turning a chip on adds one to its
 * count, turning it off takes one away (never below 0). Returns the index of the chip
 * toggled this frame, or -1; count <= 0 builds an empty row. */
KIV_API int32_t kiv_count_chips(kiv_ctx* ctx, const char* label, kiv_count_chip* chips, int32_t count);

/* ---- Rating ---- */

/* count stars (0 or less: 5, at most 16) over the caller's rating; clicking the
 * current rating clears it. 1 in the frame a star is clicked; 0 for a null value. */
KIV_API int kiv_rating(kiv_ctx* ctx, const char* label, int* value, int count);
/* Draw callback of a star, data = its frame record. */
KIV_API void kiv_rating_star_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Signature pad ---- */

/* A pad's strokes, in the state map under the label's id. Points are stored at the
 * reference width: x from the pad's left edge, y from its top with the signing line
 * where it was while the pad was that wide. Arrays come from the allocator hooks. */
typedef struct kiv_signature_pad_state {
    float* points;          /* x, y pairs */
    int32_t point_count;
    int32_t point_capacity; /* 0, then 512, doubling up to 65,536 */
    float* widths;          /* per point, logical pixels */
    int32_t* stroke_starts; /* the first point of every stroke after the first */
    int32_t stroke_count;   /* entries in stroke_starts */
    int32_t stroke_capacity;
    uint8_t drawing;        /* a stroke is in progress */
    double last_time;       /* context time of the last added point, seconds */
    float reference_width;  /* the pad's width while it was empty */
} kiv_signature_pad_state;

/* What kiv_signature_pad_draw reads, filled in the frame arena when the pad is built. */
typedef struct kiv_signature_pad_draw_data {
    const float* points;
    const float* widths;
    const int32_t* stroke_starts;
    int32_t stroke_count;
    int32_t point_count;
    kiv_color ink, line, muted;
    const char* placeholder;
    uint8_t empty;
    float reference_width;
} kiv_signature_pad_draw_data;

/* A freehand ink area: strokes drawn with the pointer, thinner the faster it moves; a
 * "Clear" button while it holds points. True in a frame in which a point was added or
 * the pad was cleared with its button. */
KIV_API int kiv_signature_pad(kiv_ctx* ctx, const char* label, const kiv_signature_pad_options* options);
/* The pad's point count. Writes (each pointer may be null) its points (x, y pairs,
 * valid until the pad next changes) and a boundary list: the stroke starts (at most
 * 4095) followed, when there are points, by the point count, so stroke k runs from
 * the boundary before it (0 for the first) to boundary k. The list lives in one
 * process-wide buffer that the next call overwrites. A missing pad is created empty. */
KIV_API int32_t kiv_signature_pad_strokes(kiv_ctx* ctx, const char* label, const float** points,
                                          const int32_t** boundaries, int32_t* boundary_count);
/* Empties the pad, keeping its arrays; a missing pad is created empty. Null without a
 * context. */
KIV_API kiv_signature_pad_state* kiv_signature_pad_clear(kiv_ctx* ctx, const char* label);
/* Destroy callback of the pad's state entry: frees the arrays and clears the pointers. */
KIV_API void kiv_signature_pad_free(kiv_ctx* ctx, void* state);
/* Draw callback of the canvas, data = kiv_signature_pad_draw_data. */
KIV_API void kiv_signature_pad_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Wheel picker ---- */

/* A wheel picker's block in the state map, under the label's id. */
typedef struct kiv_wheel_picker_state {
    kiv_spring position;   /* rows; the row under the band is the position */
    uint8_t dragging;
    uint8_t initialised;
    float drag_start_y;    /* logical pixels */
    float drag_start_position;
    float fling_velocity;  /* rows per second */
    float last_y;
    double last_time;      /* context time, seconds */
} kiv_wheel_picker_state;

/* What kiv_wheel_picker_draw reads, filled in the frame arena when the wheel is built. */
typedef struct kiv_wheel_picker_draw_data {
    const char* const* rows; /* frame-arena copies of the shown part of the rows that can
                                show, rows[k] being row first_row + k (null: nothing) */
    int32_t count;           /* rows of the caller's list */
    int32_t first_row;       /* may be negative or past the list: with loop it wraps */
    int32_t window;          /* entries in rows */
    float position;          /* rows */
    int32_t visible_rows;
    float row_height;        /* 34 */
    uint8_t loop, join_left, join_right, focus_shown;
    kiv_color band, text, muted;
    float text_size;         /* pixels, the text scale applied */
} kiv_wheel_picker_draw_data;

/* A drum of count text rows (the part of a row before "##" is shown; a null row shows
 * nothing) over the caller's selected row, dragged, flung, turned with the wheel or
 * with Up and Down, and sprung onto a row; loop makes it endless, the join options
 * let wheels stand side by side as one. *index is clamped into the rows (and written
 * back). True when *index differs from its value at the call; false with nothing
 * built for count < 1 or a null index. */
KIV_API int kiv_wheel_picker(kiv_ctx* ctx, const char* label, const char* const* rows, int32_t count,
                             int32_t* index, const kiv_wheel_picker_options* options);
/* Draw callback of the wheel, data = kiv_wheel_picker_draw_data. */
KIV_API void kiv_wheel_picker_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Grid checkbox and hairline (the data grid's, the filter bar's) ---- */

/* A grid checkbox's amounts for one frame, 0..1 each (its state block holds the same
 * two, under the checkbox's id). */
typedef struct kiv_grid_checkbox_data {
    float check;
    float dash;
} kiv_grid_checkbox_data;

/* A 16 x 16 checkbox item under the id, its amounts easing toward checked and
 * indeterminate. This frame's amounts. It only draws and marks the id as a hit target:
 * the caller reads the click on the same id and keeps the flag, e.g.
 *     kiv_interaction ia;
 *     kiv_input_interact(&ia, ctx, id);
 *     if (ia.clicked) row->done = !row->done;
 *     kiv_grid_checkbox(ctx, id, row->done, 0); */
KIV_API kiv_grid_checkbox_data* kiv_grid_checkbox(kiv_ctx* ctx, uint32_t id, int checked, int indeterminate);
/* Draw callback of the checkbox; data = kiv_grid_checkbox_data. */
KIV_API void kiv_grid_checkbox_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of a 1-px line along an item's bottom edge; data = a kiv_color (palette
 * tokens allowed; transparent draws nothing). */
KIV_API void kiv_hairline_bottom_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Focus of a control ---- */

/* The id has the focus and keyboard navigation made it visible. */
KIV_API int kiv_focus_visible_of(const kiv_ctx* ctx, uint32_t id);
/* Draw callback: the focus ring at full strength (data not read). */
KIV_API void kiv_focus_ring_cb(kiv_ctx* ctx, const kiv_item* item, void* data);

#ifdef __cplusplus
}
#endif

#endif
