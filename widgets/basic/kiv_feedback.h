/* kiv basic widgets: progress bars, rings and meters, the password strength meter,
 * skeletons, alerts and empty states, timeline items, the onboarding checklist, and
 * the spinners.
 * Included by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_FEEDBACK_H
#define KIV_FEEDBACK_H

#include "../../core/kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Progress bars and meters ---- */

/* The bar's draw record, filled when the bar is built. */
typedef struct kiv_progress_draw_data {
    float shown;           /* the springing fraction the bar shows, 0..1 */
    uint8_t indeterminate; /* a sweeping segment instead of a fill */
    uint8_t dither;        /* drawn as an ordered-dither pattern */
    kiv_color track;
    kiv_color fill;
    double time;        /* context time at build, seconds */
    float dither_phase; /* cells the determinate pattern has stepped, 0..7 */
} kiv_progress_draw_data;

/* A bar of the fraction, clamped to 0..1 (not a number: 0), springing toward it, with
 * an optional header of the label and the percentage. */
KIV_API void kiv_progress(kiv_ctx* ctx, float fraction, const kiv_progress_options* options);
/* The label, "value / max unit", and a bar of value / max (0 when max <= 0) that turns
 * amber above 75 % and red above 90 %. */
KIV_API void kiv_meter(kiv_ctx* ctx, const char* label, float value, float max, const char* unit);
/* Draw callback of the bar, data = kiv_progress_draw_data. */
KIV_API void kiv_progress_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Progress ring and password strength ---- */

/* The ring's draw record, filled when the ring is built. */
typedef struct kiv_progress_ring_frame {
    float value;         /* the springing value, 0..1 */
    const char* caption; /* the label before "##" (frame arena), null when that is empty */
} kiv_progress_ring_frame;

/* A ring of the value, clamped to 0..1 (not a number: 0) and springing toward it,
 * with the percentage in the middle and the label's text before "##" as a caption.
 * A size of 0 or less means 96. */
KIV_API void kiv_progress_ring(kiv_ctx* ctx, const char* label, float value, float size);
/* Draw callback of the ring, data = kiv_progress_ring_frame. */
KIV_API void kiv_progress_ring_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* The password's score 0..4 from its byte classes and length, shown as four segments
 * and the verdict ("Too short" to "Strong"); null or empty scores 0 and shows no
 * verdict. */
KIV_API int32_t kiv_password_strength(kiv_ctx* ctx, const char* password);

/* ---- Skeletons ---- */

/* A skeleton group of this frame: a column whose skeletons share one shimmer. */
typedef struct kiv_skeleton_group kiv_skeleton_group;
struct kiv_skeleton_group {
    kiv_skeleton_group* outer; /* the enclosing group, null at the outermost */
    float x, y, w, h;          /* the column's rectangle, filled when it is drawn */
    uint8_t dither;
    float phase;     /* seconds, stepped 20 times a second in a dithered group */
    float next_step; /* seconds to the next phase step, 0 when it does not step */
};

/* A skeleton's draw record. */
typedef struct kiv_skeleton_draw_data {
    double time;     /* context time at build, seconds */
    kiv_color base;  /* the block */
    kiv_color shimmer;
    kiv_skeleton_group* group; /* null outside a group */
} kiv_skeleton_draw_data;

/* A grey placeholder block: width fit means grow, height <= 0 means 14. */
KIV_API void kiv_skeleton(kiv_ctx* ctx, kiv_size_spec width, float height);
/* Opens a column whose skeletons shimmer together; close it with kiv_skeleton_group_end. */
KIV_API void kiv_skeleton_group_begin(kiv_ctx* ctx, const kiv_skeleton_group_options* options);
/* Closes the innermost open group; nothing without one. */
KIV_API void kiv_skeleton_group_end(kiv_ctx* ctx);
/* Draw callbacks: a skeleton (data = kiv_skeleton_draw_data) and a group's column,
 * which records its rectangle (data = kiv_skeleton_group). */
KIV_API void kiv_skeleton_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_skeleton_group_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Alerts and empty states ---- */

/* A tone-coloured panel with an icon, the title and a description. 1 while shown; 0
 * once dismissed, from the frame of the dismissing click on. */
KIV_API int kiv_alert(kiv_ctx* ctx, const char* title, const kiv_alert_options* options);
/* A centred icon, title and description with an optional action button: 1 when the
 * action was clicked. */
KIV_API int kiv_empty_state(kiv_ctx* ctx, const char* title, const kiv_empty_state_options* options);

/* ---- Banners ---- */

/* A full-width bar with the label's text before "##" in the tone's colour (neutral
 * means the accent), an optional icon, action link and dismiss button. It slides shut
 * when the visible flag (null: always shown) is cleared, and takes no room once shut;
 * the dismiss button (only with a flag) clears the flag. True when the action was
 * clicked this frame. */
KIV_API int kiv_banner(kiv_ctx* ctx, const char* label, bool* visible, const kiv_banner_options* options);
/* Draw callback of the banner's bottom hairline, data = its colour (kiv_color). */
KIV_API void kiv_banner_line_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Veils ---- */

/* The veil item's draw record, in the frame arena. */
typedef struct kiv_veil_frame {
    int32_t id;
    float reveal; /* 0 covered .. 1 revealed */
    float phase;  /* seconds of shimmer, stepped 12 times a second */
    float radius;
    float focus;            /* 1 while the focus ring shows, else 0 */
    uint8_t active;         /* the cover takes hover and clicks */
    kiv_color color;        /* the cover, tokens resolved */
    kiv_color shimmer_color; /* the cover mixed 18 % toward the foreground */
    const char* label;      /* on the cover (frame arena), or null */
    const char* hint;       /* under the label, or null */
} kiv_veil_frame;

/* A container whose content stays under a dithered cover until a click reveals it;
 * under a closed cover the content is inert. Without a flag the veil stays covered.
 * A mouse click on revealed content covers it again only with the toggle option; the
 * keyboard always does. True when a click changed the flag this frame. The content
 * follows, then kiv_veil_end. */
KIV_API int kiv_veil_begin(kiv_ctx* ctx, const char* label, bool* revealed, const kiv_veil_options* options);
/* Closes the innermost open veil; nothing without one. */
KIV_API void kiv_veil_end(kiv_ctx* ctx);
/* Draw callback of the veil item after its children, data = kiv_veil_frame. */
KIV_API void kiv_veil_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Timeline items and the onboarding checklist ---- */

/* One entry of a vertical timeline: a marker on a rail that runs down to the next
 * entry (none below the last), the title with its time, and a description. */
KIV_API void kiv_timeline_item(kiv_ctx* ctx, const char* title, const kiv_timeline_item_options* options);

/* One step of a checklist, in the caller's array. */
typedef struct kiv_checklist_item {
    const char* label;
    const char* description; /* null: none */
    const char* action;      /* the action button's label, null: none */
    uint8_t done;            /* toggled by the step's check button */
} kiv_checklist_item;

/* A check button's draw record. */
typedef struct kiv_checklist_check_frame {
    float done;  /* 0..1, fading toward the step's flag */
    float hover; /* 0..1 */
    kiv_color fill, ring, check;
} kiv_checklist_check_frame;

/* A card of steps with a progress line and ring; the current step (the first not
 * done) is open with its description and action. Returns the current step's index in
 * the frame its action was clicked, else -1 (always -1 with a null array or a count of
 * 0 or less, which shows the header only). */
KIV_API int32_t kiv_checklist(kiv_ctx* ctx, const char* label, kiv_checklist_item* items, int32_t count,
                              const kiv_checklist_options* options);
/* Draw callback of the check buttons, data = kiv_checklist_check_frame. */
KIV_API void kiv_checklist_check_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Spinners and the status spinner ---- */

/* The spinner's pictures: a vector arc, or one of fourteen dot-matrix pictures. */
typedef enum kiv_spinner_style {
    KIV_SPINNER_ARC = 0,
    KIV_SPINNER_COMET = 1,
    KIV_SPINNER_DOT_MATRIX = 2,
    KIV_SPINNER_FILL_DRAIN = 3,
    KIV_SPINNER_RADAR = 4,
    KIV_SPINNER_RIPPLE = 5,
    KIV_SPINNER_UPLOAD = 6,
    KIV_SPINNER_DOWNLOAD = 7,
    KIV_SPINNER_TRANSFER = 8,
    KIV_SPINNER_ORBIT = 9,
    KIV_SPINNER_BOUNCE = 10,
    KIV_SPINNER_SCAN = 11,
    KIV_SPINNER_PULSE = 12,
    KIV_SPINNER_SPIRAL = 13,
    KIV_SPINNER_PLASMA = 14
} kiv_spinner_style;

/* One row of kiv_spinner_styles. */
typedef struct kiv_spinner_style_row {
    float width_factor;     /* the item's width is roundf(width_factor x size) */
    float steps_per_second; /* the rate of the stepped animation (unused by the arc) */
    float still_phase;      /* seconds: the picture shown while animations are off */
} kiv_spinner_style_row;

/* Indexed by kiv_spinner_style. */
KIV_API extern const kiv_spinner_style_row kiv_spinner_styles[15];

/* A dot-matrix spinner's draw record, in the frame arena. */
typedef struct kiv_spinner_frame {
    int32_t style;       /* 1..14, or 0 for a status mark */
    float phase;         /* seconds of animation, below 3600 */
    float wake;          /* seconds until the next step; 0: none */
    float cell;          /* logical pixels of one grid cell */
    int32_t mark;        /* 0 none, 1 success check, 2 failure cross */
    float mark_level;    /* 0..1 */
    uint8_t glyph;       /* nonzero: the check or cross is cut out of the disc */
    kiv_color colors[4]; /* planes 0..3: track, dim, main, strong */
} kiv_spinner_frame;

/* The draw callback's working grid: four planes of levels, columns x rows each, row by
 * row; plane k is drawn in colour k of the frame. Levels above 1 count as 1, levels
 * below 0 draw nothing. */
typedef struct kiv_spinner_grid {
    int32_t columns, rows;
    float phase; /* seconds */
    float* planes[4];
} kiv_spinner_grid;

/* A status spinner's block in the state map, under the label's id. */
typedef struct kiv_status_spinner_state {
    int32_t state;  /* the last state seen */
    uint8_t seen;   /* the record has been filled */
    double changed; /* context seconds when the state last changed */
} kiv_status_spinner_state;

/* A busy indicator of size x size (the width scaled by the style's width factor); a
 * size that is not a finite number above 0 is 20. Dot-matrix styles step at their
 * rate and ask for one wake-up at the next step instead of continuous frames. Null
 * options: the arc in text_secondary. */
KIV_API void kiv_spinner(kiv_ctx* ctx, float size, const kiv_spinner_options* options);
/* The progress of one task: state 1 busy (a comet), 2 success (a check), 3 failure (a
 * cross) on a disc that grows in for 0.35 s, holds until 1.8 s and fades out by 2.4 s,
 * or holds for good with keep; a change of state restarts it. Any other state shows
 * nothing but keeps its room. True while something is drawn. */
KIV_API int kiv_status_spinner(kiv_ctx* ctx, const char* label, uint32_t state,
                               const kiv_status_spinner_options* options);
/* Draw callback of the dot-matrix styles and the status marks, data = kiv_spinner_frame. */
KIV_API void kiv_spinner_grid_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Chevron bands running up (direction +1) or down around the centre column, written
 * into one plane (0..3; another value writes nothing). */
KIV_API void kiv_spinner_grid_chevrons(kiv_spinner_grid* grid, float centre_column, int32_t direction, int32_t plane);
/* Raises to level every cell of one plane closer than radius to (x, y), in cells; cells
 * outside the grid are never written. */
KIV_API void kiv_spinner_grid_disc(int32_t columns, int32_t rows, float* levels, float x, float y, float radius,
                                   float level);

#ifdef __cplusplus
}
#endif

#endif
