/* kiv public interface: text styles, labels, buttons, button groups, containers.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_BUTTONS_H
#define KIV_BUTTONS_H

/* The options records of the basic widgets, generated from the kind table. */
#include "../widgets/basic/generated/kiv_basic_options.h"

/* ---- Text styles, labels, icons, kbd and link ---- */

/* A styled text run. A cut-off one-line run shows its whole text as a tooltip. */
KIV_API void kiv_text(kiv_ctx* ctx, const char* text, const kiv_text_options* options);
KIV_API void kiv_textf(kiv_ctx* ctx, const char* format, ...)
#if defined(__MINGW32__)
    __attribute__((format(gnu_printf, 2, 3)))
#elif defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
/* Levels 1..4 (below 1: 1, above 4: 4). */
KIV_API void kiv_heading(kiv_ctx* ctx, const char* text, int32_t level);
/* Label and field label show the part before "##"; a null or empty field label adds nothing. */
KIV_API void kiv_label(kiv_ctx* ctx, const char* text);
KIV_API void kiv_field_label(kiv_ctx* ctx, const char* text);
KIV_API void kiv_secondary(kiv_ctx* ctx, const char* text);
KIV_API void kiv_muted(kiv_ctx* ctx, const char* text);
/* The error when it is not empty, else the hint when it is not empty, else nothing. */
KIV_API void kiv_field_hint(kiv_ctx* ctx, const char* hint, const char* error);
/* Monospaced text on a chip. */
KIV_API void kiv_code(kiv_ctx* ctx, const char* text);

/* One line of a label's visible part in the given font and size (not scaled). */
KIV_API void kiv_text_label(kiv_ctx* ctx, const char* label, int32_t font, float size, kiv_color color);
/* An icon-font glyph centred across its parent; nothing for a null icon. */
KIV_API void kiv_icon_glyph(kiv_ctx* ctx, const char* icon, float size, kiv_color color);
/* The same with defaults: size <= 0 gives 16, a transparent colour the foreground. */
KIV_API void kiv_icon(kiv_ctx* ctx, const char* icon, float size, kiv_color color);
/* An icon that cross-fades when its text (first 7 bytes) changes; state at the id. */
KIV_API void kiv_icon_crossfade(kiv_ctx* ctx, uint32_t id, const char* icon, float size, kiv_color color);
/* Key caps, one per space-separated word, left to right in every direction. */
KIV_API void kiv_kbd(kiv_ctx* ctx, const char* text);
/* Accent text underlined on hover; true in the frame it is clicked. */
KIV_API int kiv_link(kiv_ctx* ctx, const char* text);

/* Control border from rest (amount 0) to strong (1); negative amounts rest. */
KIV_API kiv_color kiv_control_border_color(kiv_ctx* ctx, float amount);
KIV_API kiv_color kiv_control_stroke_color(kiv_ctx* ctx, float amount);
/* The accent, or the secondary text colour under the neutral accent. */
KIV_API kiv_color kiv_accent_color(kiv_ctx* ctx);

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

/* ---- Box, row and column containers ---- */

/* Opens a container as the parent of what follows; close it with kiv_item_parent_pop.
 * Returns its id, 0 for an anonymous one. */
KIV_API uint32_t kiv_box_begin(kiv_ctx* ctx, const kiv_box_options* options);
KIV_API uint32_t kiv_row_begin(kiv_ctx* ctx, const kiv_box_options* options);
KIV_API uint32_t kiv_column_begin(kiv_ctx* ctx, const kiv_box_options* options);
/* An id from the widget's place under the current parent. */
KIV_API uint32_t kiv_id_auto(kiv_ctx* ctx, uint32_t salt);

/* ---- Texture calls, focus query and shared widget callbacks ---- */

/* The renderer's texture hooks; 0 when no create hook is installed. */
KIV_API uint64_t kiv_texture_create(kiv_ctx* ctx, int32_t width, int32_t height, const void* rgba);
/* stride <= 0: tightly packed rows. */
KIV_API void kiv_texture_update(kiv_ctx* ctx, uint64_t texture, int32_t x, int32_t y, int32_t width, int32_t height,
                                const void* rgba, int32_t stride);
KIV_API void kiv_texture_destroy(kiv_ctx* ctx, uint64_t texture);
/* The id has the focus and keyboard navigation made it visible. */
KIV_API int kiv_focus_visible_of(const kiv_ctx* ctx, uint32_t id);
/* Pops one parent level; returns the new depth. */
KIV_API int32_t kiv_container_end(kiv_ctx* ctx);
/* Content width available inside a laid-out item (draw time). */
KIV_API float kiv_item_available_width(kiv_ctx* ctx, const kiv_item* item);

/* Where a widget learns its available width after layout. */
typedef struct kiv_breakpoint {
    float available_width;
    uint8_t measured;
} kiv_breakpoint;
/* Draw callback, data = kiv_breakpoint: records the width and asks for a frame when it
 * crosses 312 px. */
KIV_API void kiv_breakpoint_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback: the focus ring at full strength (data not read). */
KIV_API void kiv_focus_ring_cb(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Tooltips ---- */

/* Tooltip of the last widget, shown after the pointer rests on it. */
KIV_API void kiv_tooltip(kiv_ctx* ctx, const char* text);
/* Tooltip of a part of a widget, keyed by the caller's id. */
KIV_API void kiv_tooltip_id(kiv_ctx* ctx, uint32_t id, const char* text);

#endif
