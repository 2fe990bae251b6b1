/* kiv public interface: toggle groups, the speed dial, counted toggle chips and the
 * signature pad, compound widgets that draw their own parts.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_COMPOUND_H
#define KIV_COMPOUND_H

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

/* ---- Speed dial ---- */

/* At most this many actions are built; further entries are ignored. */
#define KIV_SPEED_DIAL_MAX 16

/* One action of a speed dial. */
typedef struct kiv_speed_dial_action {
    const char* icon;  /* icon-font text */
    const char* label; /* shown on a chip beside the button; may be null */
} kiv_speed_dial_action;

/* A speed dial's block in the state map, under the dial's id. */
typedef struct kiv_speed_dial_state {
    uint8_t open;
    kiv_spring open_spring; /* the position is the open amount */
    kiv_spring press;       /* the main button's scale, 1 at rest */
    float hover;            /* 0..1 */
    int32_t z;              /* z order of the action layer; 0 until first opened */
} kiv_speed_dial_state;

/* A round floating action button that unfolds a column of labelled actions beside it.
 * Returns the index of the action clicked this frame (the dial then closes), else -1. */
KIV_API int32_t kiv_speed_dial(kiv_ctx* ctx, const char* label, const kiv_speed_dial_action* actions, int32_t count,
                               const kiv_speed_dial_options* options);

/* ---- Counted toggle chips ---- */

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

#endif
