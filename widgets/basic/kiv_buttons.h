/* kiv basic widgets: buttons and their colours, button groups, copy, hold and split
 * buttons, the theme toggle and switcher, the two-face button morph with confirm and
 * status buttons, and the speed dial.
 * Included by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_BUTTONS_H
#define KIV_BUTTONS_H

#include "../../core/kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Buttons and button colours ---- */

typedef enum kiv_button_variant {
    KIV_BUTTON_DEFAULT = 0, /* SECONDARY; GHOST for icon buttons and inside button groups */
    KIV_BUTTON_SECONDARY = 1,
    KIV_BUTTON_PRIMARY = 2,
    KIV_BUTTON_OUTLINE = 3,
    KIV_BUTTON_GHOST = 4,
    KIV_BUTTON_DANGER = 5,
    KIV_BUTTON_LINK = 6
} kiv_button_variant;

/* A variant's colour scheme. */
typedef struct kiv_button_colors {
    kiv_color bg, bg_hover, bg_active;
    kiv_color fg;
    kiv_color border; /* no border when transparent */
    kiv_color border_hover;
} kiv_button_colors;

/* A button's block in the state map, kept only while it is touched or animating. */
typedef struct kiv_button_state {
    float hover;       /* 0..1 */
    kiv_spring press;  /* press scale, rests at 1 */
    float focus;       /* focus-ring amount 0..1 */
} kiv_button_state;

/* Each is true in the frame the button is clicked, unless disabled or loading. */
KIV_API int kiv_button(kiv_ctx* ctx, const char* label, const kiv_button_options* options);
/* Same-glyph icon buttons are told apart by their tooltips. */
KIV_API int kiv_icon_button(kiv_ctx* ctx, const char* icon, const kiv_button_options* options);
KIV_API int kiv_icon_button_with_id(kiv_ctx* ctx, uint32_t id, const char* icon, const kiv_button_options* options);
/* An icon button when icon is not null (the label is then ignored), else a label button. */
KIV_API int kiv_button_with_id(kiv_ctx* ctx, uint32_t id, const char* label, const char* icon,
                               const kiv_button_options* options);
KIV_API kiv_button_colors kiv_button_colors_get(kiv_ctx* ctx, int32_t variant, int selected);

/* ---- Button groups ---- */

/* Opens a joined strip of buttons as the parent; returns the parent depth before it. */
KIV_API int32_t kiv_button_group_begin(kiv_ctx* ctx);
/* Joins the buttons (shared corners, tighter padding when squeezed) and closes the strip. */
KIV_API void kiv_button_group_end(kiv_ctx* ctx);
/* Draw callback of the strip: dividers between the buttons. */
KIV_API void kiv_button_group_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Copy, hold and split buttons, theme toggle and switcher ---- */

/* An icon button that copies the text; "Copied" and a check mark for 1.6 s after a
 * copy the clipboard took (a null text copies nothing and still shows it). */
KIV_API int kiv_copy_button(kiv_ctx* ctx, const char* label, const char* text);

/* The hold button's block, under its label id ^ 0x401d. */
typedef struct kiv_hold_button_state {
    float progress;     /* 0..1 */
    kiv_spring release; /* drains the progress back once let go */
    uint8_t fired;      /* this press already fired */
} kiv_hold_button_state;

/* True in the frame a hold of the pointer, or of Space or Enter under visible focus,
 * completes; once per press. */
KIV_API int kiv_hold_button(kiv_ctx* ctx, const char* label, const kiv_hold_button_options* options);
/* Draw callback of its item: the sheen, then the held share filled from the left. */
KIV_API void kiv_hold_button_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* 0 when the main part was clicked, 1 + i when menu item i was chosen, -1 otherwise.
 * items: count labels. */
KIV_API int32_t kiv_split_button(kiv_ctx* ctx, const char* label, const char* const* items, int32_t count,
                                 const kiv_split_button_options* options);
/* Draw callback of its strip: the divider before the chevron; data = kiv_color. */
KIV_API void kiv_split_button_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* True when clicked: the theme has flipped between light and dark. */
KIV_API int kiv_theme_toggle(kiv_ctx* ctx);
/* *choice: 0 light, 1 dark, 2 system (only with with_system; stored, the theme is left
 * alone). True when the choice changed. */
KIV_API int kiv_theme_switcher(kiv_ctx* ctx, int32_t* choice, int with_system);

/* ---- Two-face button morph, confirm and status buttons ---- */

/* One face: an icon glyph, "spin" for a spinner, or null; a label (the part before
 * "##" shown, may be null); the colours. */
typedef struct kiv_button_face_desc {
    const char* icon;
    const char* label;
    kiv_button_colors colors;
} kiv_button_face_desc;

/* Kept by the widget that morphs, inside its own block; zero at first. */
typedef struct kiv_button_morph_state {
    kiv_spring width; /* item width */
    kiv_spring scale; /* press scale */
    float hover;      /* 0..1 */
    float focus;      /* focus-ring amount 0..1 */
    uint8_t initialised;
} kiv_button_morph_state;

typedef struct kiv_confirm_button_state {
    kiv_button_morph_state morph_state;
    uint8_t armed;
    double armed_time; /* context time of the arming click */
    kiv_spring morph;  /* 0 the normal face, 1 the confirm face */
} kiv_confirm_button_state;

enum {
    KIV_BUTTON_STATE_IDLE = 0,
    KIV_BUTTON_STATE_BUSY = 1,
    KIV_BUTTON_STATE_SUCCESS = 2,
    KIV_BUTTON_STATE_ERROR = 3
};

typedef struct kiv_status_button_state {
    kiv_button_morph_state morph_state;
    int32_t current, previous; /* KIV_BUTTON_STATE_* */
    float progress;            /* 0..1 of the change from previous to current */
} kiv_status_button_state;

/* Natural width of a face in a size class. */
KIV_API float kiv_button_width(kiv_ctx* ctx, const kiv_button_face_desc* face, int32_t size);
/* One face's content inside the current parent, faded and lifted by offset_y. */
KIV_API void kiv_button_face(kiv_ctx* ctx, const kiv_button_face_desc* face, int32_t size, kiv_color color,
                             float opacity, float offset_y);
/* Draw callback of a face's spinner; data = kiv_color. */
KIV_API void kiv_button_face_spinner_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* The button item holding both faces, t of the way from a to b (0..1); its width
 * springs to b's natural width when width_from_b is set, else a's. bar > 0: a bottom
 * bar of that share of the width. Returns the id. */
KIV_API uint32_t kiv_button_morph(kiv_ctx* ctx, uint32_t id, kiv_button_morph_state* state, int hovered, int held,
                                  int focus_visible, const kiv_button_face_desc* a, const kiv_button_face_desc* b,
                                  float t, int width_from_b, int32_t size, float bar);
/* Draw callback of the morph item: the bottom bar. */
KIV_API void kiv_button_morph_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* True in the frame of the confirming second click. */
KIV_API int kiv_confirm_button(kiv_ctx* ctx, const char* label, const kiv_confirm_button_options* options);
/* True when clicked while idle; state: KIV_BUTTON_STATE_*. */
KIV_API int kiv_status_button(kiv_ctx* ctx, const char* label, int32_t state,
                              const kiv_status_button_options* options);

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

#ifdef __cplusplus
}
#endif

#endif
