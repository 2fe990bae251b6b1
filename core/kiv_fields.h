/* kiv public interface: scroll boxes, scroll bars, text fields.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_FIELDS_H
#define KIV_FIELDS_H

/* ---- Scroll boxes and scroll bars ---- */

/* The persistent block of a scroll box, under the box's id; its fields are private
 * (the layout solver and the wheel routing read and write them). */
typedef struct kiv_scroll_state kiv_scroll_state;

/* Opens a scroll box for the id as the parent of what follows: the wheel, a dragged
 * bar and kiv_scroll_to move its view. Vertical scrolling is always on. Item index. */
KIV_API int32_t kiv_scroll_box_begin(kiv_ctx* ctx, uint32_t id, const kiv_box_options* box, int horizontal);
KIV_API int32_t kiv_scroll_begin(kiv_ctx* ctx, const kiv_scroll_options* options);
/* Pops one parent level; returns the parent depth left. */
KIV_API int32_t kiv_scroll_end(kiv_ctx* ctx);
/* The render walk's call for every scrolling item: edge fades, bars and the bar's
 * hit strip; clip is the visible rectangle the item received (logical pixels). */
KIV_API void kiv_scroll_draw(kiv_ctx* ctx, const kiv_item* item, kiv_rect clip);
/* Moves the named box (in the current id scope) smoothly to vertical offset max(0, y). */
KIV_API void kiv_scroll_to(kiv_ctx* ctx, const char* label, float y);
/* Moves the box's target so that the child's last-frame rectangle lies in its view. */
KIV_API kiv_scroll_state* kiv_scroll_into_view(kiv_ctx* ctx, uint32_t box, uint32_t child);
/* The same, only when both ids have a last-frame rectangle. */
KIV_API void kiv_scroll_into_view_if_known(kiv_ctx* ctx, uint32_t box, uint32_t child);
KIV_API void kiv_scroll_into_view_label(kiv_ctx* ctx, const char* box_label, uint32_t child);
/* The first opaque background from the current parent up (alpha 255), else palette
 * slot 1. */
KIV_API kiv_color kiv_parent_background(kiv_ctx* ctx);

/* ---- Text fields ---- */

/* Result bits of the text fields. */
enum {
    KIV_FIELD_CHANGED = 1,   /* the buffer changed (and every Backspace or Delete press) */
    KIV_FIELD_SUBMITTED = 2, /* Enter; Ctrl+Enter in a multi-line field */
    KIV_FIELD_FOCUSED = 4,   /* gained the keyboard focus this frame */
    KIV_FIELD_BLURRED = 8    /* lost it (Escape, or the focus moved elsewhere) */
};

/* The draw record of a field's text area, in the frame arena; filled at build time. */
typedef struct kiv_text_field_draw_data {
    const char* text; /* arena copy of the buffer */
    int32_t length;
    int32_t caret;
    int32_t anchor;
    uint8_t focused;
    uint8_t masked;    /* password shown as bullets */
    uint8_t multiline;
    float scroll_x, scroll_y;
    double blink_time; /* seconds since the caret last moved */
    int32_t font;
    float size;
    const char* placeholder;
    kiv_color text_color;
    kiv_color placeholder_color;
    kiv_color caret_color;
    kiv_color selection_color;
    float line_height;
    int32_t line_count;         /* multi-line only */
    kiv_text_line* lines;       /* multi-line only, frame arena */
    const char* composition;    /* IME composition, null when none */
    int32_t composition_length;
    int32_t composition_caret;
} kiv_text_field_draw_data;

/* The editable text field: edits the caller's NUL-terminated UTF-8 buffer in place,
 * never past capacity. Bare mode leaves the frame (wrapper, label, hint, background,
 * border, padding, focus ring) to the caller. lead_icon is used when the options give
 * no icon. Returns KIV_FIELD_* bits; 0 for a null buffer, capacity 0 or id 0. */
KIV_API int32_t kiv_text_field(kiv_ctx* ctx, uint32_t id, char* buffer, int32_t capacity,
                               const kiv_input_options* options, int multiline, int bare, const char* lead_icon);
/* Single-line, multi-line and search fronts; the label only names the field. */
KIV_API int32_t kiv_input(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                          const kiv_input_options* options);
KIV_API int32_t kiv_textarea(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                             const kiv_input_options* options);
KIV_API int32_t kiv_search(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                           const kiv_input_options* options);
/* Display lines of a multi-line field at a width (frame arena, in *out); the count. */
KIV_API int32_t kiv_edit_layout_lines(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                      float width, int masked, kiv_text_line** out);
/* Caret offset nearest to x in a one-line run, in the record's font; bullets when masked. */
KIV_API int32_t kiv_edit_hit_test(kiv_ctx* ctx, const kiv_text_field_draw_data* field, const char* text,
                                  int32_t length, float x);
/* Width of the bullets standing for the first length bytes of a text. */
KIV_API float kiv_edit_masked_width(kiv_ctx* ctx, const kiv_text_field_draw_data* field, const char* text,
                                    int32_t length);
/* Draw callbacks of the text area; data is the kiv_text_field_draw_data. The scrollable
 * one also lets the wheel reach a multi-line field that can still scroll. */
KIV_API void kiv_text_field_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_text_field_draw_scrollable(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Number field ---- */

/* A number field's text block in the state map, under the field's id ^ 0x4E554D. */
typedef struct kiv_number_text {
    char text[64];     /* the text being edited, NUL-terminated */
    double last_value; /* the value the text was last made from or parsed into */
    uint8_t initialised;
} kiv_number_text;

/* A text field over the caller's value with decrease and increase buttons in its box:
 * the text stays as typed while focused and the value follows every whole, finite
 * number typed; Up and Down step (Shift: ten steps); the value is clamped to
 * min..max. True when the value differs from its value at the call (NaN counts as
 * different); false for a null value. */
KIV_API int kiv_number(kiv_ctx* ctx, const char* label, double* value, double min, double max,
                       const kiv_number_options* options);

#endif
