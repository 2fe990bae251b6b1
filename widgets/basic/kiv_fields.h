/* kiv basic widgets: text fields (one-line, multi-line, search), the number field, the
 * value fields (scrub field, money input, inline edit, shortcut recorder), the dropzone
 * and image input with the dropped-file helpers, and the edit operations and undo that
 * every text widget shares.
 * Included by kiv.h; a host includes kiv.h. Valid C99 and C++. */
#ifndef KIV_FIELDS_H
#define KIV_FIELDS_H

#include "../../core/kiv.h"

#ifdef __cplusplus
extern "C" {
#endif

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

/* ---- Value fields: scrub field, money input, inline edit, shortcut recorder ---- */

/* A scrub field's block in the state map, under the label's id. */
typedef struct kiv_scrub_state {
    uint8_t editing;        /* the pill is a text field */
    uint8_t moved;          /* the current press has dragged more than 3 px */
    char text[48];          /* the edit buffer */
    float active;           /* fade of hovered-or-dragging, 0..1 */
    float drag_start_x;     /* pointer x at the press */
    float drag_start_value; /* value at the press */
    float shown_fraction;   /* the bottom bar's animated position, 0..1 */
    uint8_t initialised;
} kiv_scrub_state;

/* What kiv_scrub_draw reads, in the frame arena (16 bytes). */
typedef struct kiv_scrub_draw_data {
    float fraction;  /* 0..1 of the bar drawn in the fill colour */
    float active;    /* 0..1 */
    kiv_color fill;  /* a token resolves */
    kiv_color line;
} kiv_scrub_draw_data;

/* A compact numeric pill: its label (or icon), value and suffix, with a bar along the
 * bottom edge between min and max. Dragging sideways moves the value one step a pixel
 * on the step grid (Shift: a tenth of a step); a click without dragging turns it into
 * a text field (id: the label's id ^ 0x5c2b) that commits on Enter or when it loses
 * the focus; arrows step it under the keyboard focus (Shift: ten steps). True when
 * *value changed (a NaN value counts as changed); false for a null value. */
KIV_API int kiv_scrub(kiv_ctx* ctx, const char* label, float* value, float min, float max,
                      const kiv_scrub_options* options);
/* Draw callback of the pill's bottom bar, data = kiv_scrub_draw_data. */
KIV_API void kiv_scrub_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* A money input's block in the state map, under the label's id ^ 0x3077. */
typedef struct kiv_money_input_state {
    char text[64];       /* the field's buffer: what is shown */
    uint8_t was_focused; /* the field held the focus at the end of the last frame */
    uint8_t formatted;   /* the display text has been made at least once */
    uint8_t edited;      /* the text was typed into since the field took the focus */
    double shown_value;  /* the amount the text showed at the end of the last frame */
} kiv_money_input_state;

/* x with `decimals` digits after the point (a negative count: 6, as "%.*f" takes it)
 * and ',' between groups of three integer digits, into out (64 bytes, NUL-terminated);
 * '-' only before a non-zero amount. The same under every C locale. False, with out
 * unspecified, for an infinite or NaN x or a text of 64 bytes or more. */
KIV_API int kiv_format_thousands(char* out, double x, int32_t decimals);
/* A text field over the caller's amount: 1,234.50 while it does not have the focus,
 * the plain number while it does; typing keeps digits and one decimal separator, and
 * the amount follows every number typed, rounded to the decimals when the field lets
 * the focus go. True when *value changed (NaN compares as changed); false for a null
 * value. */
KIV_API int kiv_money_input(kiv_ctx* ctx, const char* label, double* value, const kiv_money_input_options* options);

/* An inline edit's block in the state map, under the label's id; its saved copy is
 * the context's, freed with the block. */
typedef struct kiv_inline_edit_state {
    uint8_t editing;
    char* saved;           /* the text as editing began, NUL-terminated, or null */
    int32_t saved_capacity; /* bytes of saved */
    float hover;           /* fade of the pencil icon, 0..1 */
} kiv_inline_edit_state;

/* Text that reads as a label until it is clicked (or Enter is pressed on it under the
 * keyboard focus): then a borderless field (id: the label's id ^ 0x1d17) edits the
 * caller's NUL-terminated buffer of capacity bytes in place. Enter or leaving the
 * field commits, Esc restores the whole text from before editing. True in the frame
 * an edit is committed with a text that differs from the one it began with. */
KIV_API int kiv_inline_edit(kiv_ctx* ctx, const char* label, char* text, int32_t capacity,
                            const kiv_inline_edit_options* options);

/* A keyboard shortcut: 8 bytes, which read as one little-endian u64 are the chord
 * ((uint64_t)key << 32) | modifiers. */
typedef struct kiv_chord {
    uint32_t modifiers; /* kiv_mods bits */
    uint32_t key;       /* kiv_key 1..73; 0: no shortcut */
} kiv_chord;

/* A shortcut recorder's block in the state map, under the label's id. */
typedef struct kiv_shortcut_recorder_state {
    uint8_t recording;
    float hover;          /* 0..1 */
    float recording_fade; /* 0..1 */
} kiv_shortcut_recorder_state;

/* What kiv_shortcut_recorder_dot_draw reads, in the frame arena. */
typedef struct kiv_shortcut_recorder_dot_data {
    float fade;      /* 0..1 */
    double time;     /* context seconds when it was built: the halo's pulse */
    kiv_color color; /* a token resolves */
} kiv_shortcut_recorder_dot_data;

/* The chord as text in the frame arena: "Ctrl ", "Win ", "Alt ", "Shift " for its
 * modifier bits, in that order, then the key's name (empty for a key above 73); ""
 * when the chord has no key (below 2^32). */
KIV_API const char* kiv_chord_text(kiv_ctx* ctx, uint64_t chord);
/* A field that records a shortcut into *chord: click it (or press Enter or Space under
 * the keyboard focus), then press a key with any modifiers. Esc or Tab alone cancel,
 * Backspace or Delete alone clear; its Clear button clears too. True when *chord
 * changed in this frame; false for a null chord. */
KIV_API int kiv_shortcut_recorder(kiv_ctx* ctx, const char* label, kiv_chord* chord,
                                  const kiv_shortcut_recorder_options* options);
/* The same, its key caps reading left to right inside right-to-left layouts. */
KIV_API int kiv_shortcut_recorder_ltr(kiv_ctx* ctx, const char* label, kiv_chord* chord,
                                      const kiv_shortcut_recorder_options* options);
/* Draw callback of the recording dot, data = kiv_shortcut_recorder_dot_data. */
KIV_API void kiv_shortcut_recorder_dot_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* ---- Dropzone, image input and dropped files ---- */

/* Whether a file name's extension (after its last '.', which must follow its last
 * '/' and '\\') is in the accept list: tokens separated by spaces, ',' and ';', each
 * with an optional leading "*." or ".", compared without case ("png;*.JPG"). A null
 * or empty list accepts every file, a name ending in '.' is always accepted, a name
 * without an extension only by the empty list; a null path never. */
KIV_API int kiv_accept_match(const char* path, const char* accept);
/* Claims the frame's dropped files when the drop point lies in the rectangle (x <= px
 * < x + w, y <= py < y + h) and no widget claimed them before: adds the refused ones
 * to *rejected (may be null), removes them from the table keeping the others' order
 * (read them with kiv_input_drop_path) and returns how many were accepted. 0 without
 * a drop, inside a disabled scope or for a rectangle of no width. */
KIV_API int32_t kiv_drop_take_files(kiv_ctx* ctx, kiv_rect rect, const char* accept, int32_t* rejected);

/* A dropzone's block in the state map, under the label's id. */
typedef struct kiv_dropzone_state {
    float hover;          /* 0..1 */
    float drag;           /* 0..1, files are dragged over it */
    kiv_spring lift;      /* follows drag */
    double feedback_time; /* context time of the last drop, 0 none */
    uint32_t accepted, rejected; /* files of that drop */
} kiv_dropzone_state;

/* What kiv_dropzone_draw reads, in the frame arena. */
typedef struct kiv_dropzone_frame {
    kiv_color outline;
    float drag;
} kiv_dropzone_frame;

/* A dashed area that files are dropped on: it lights up while files are dragged over
 * it, takes the dropped files the options' accept list names and says for 2.2 s how
 * many were added. Returns the files accepted this frame when any, else -1 when it was
 * clicked (the host opens its file dialog), else 0. */
KIV_API int32_t kiv_dropzone(kiv_ctx* ctx, const char* label, const kiv_dropzone_options* options);
/* Draw callback of the zone, data = kiv_dropzone_frame. */
KIV_API void kiv_dropzone_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* An image input's block in the state map, under the label's id. */
typedef struct kiv_image_input_state {
    float hover;     /* 0..1 */
    float drag;      /* 0..1 */
    kiv_spring pop;  /* scale, 1 at rest */
} kiv_image_input_state;

/* What kiv_image_input_draw reads, in the frame arena. */
typedef struct kiv_image_input_frame {
    float hover;
    kiv_color overlay; /* opaque black */
    kiv_color ring;
    float drag;
} kiv_image_input_frame;

/* A round avatar of the name (size <= 0: 88 px) that takes one dropped image (png,
 * jpg, jpeg, bmp, gif, tga): the image becomes a texture in *texture, the one it held
 * before destroyed through the texture hook. Returns 1 when a new image was loaded this
 * frame, -1 when clicked, else 0; an image that does not load leaves *texture as it was. */
KIV_API int32_t kiv_image_input(kiv_ctx* ctx, const char* label, const char* name, uint64_t* texture, float size);
/* Draw callback of the avatar's hover veil and drag ring, data = kiv_image_input_frame. */
KIV_API void kiv_image_input_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Edit operations and undo ---- */

/* Per-field edit record: caret, selection and a 48-step undo history. Offsets are
 * bytes of a NUL-terminated UTF-8 buffer that belongs to the caller. */
typedef struct kiv_edit_state {
    int32_t caret;
    int32_t anchor; /* equal to caret when nothing is selected */
    float scroll_x;
    float scroll_y;
    float preferred_x; /* -1: none */
    uint8_t dragging;
    float hover_fade;
    float focus_fade;
    char* snapshots[48]; /* from the context's allocator */
    int32_t snapshot_carets[48];
    int32_t count;
    int32_t position;
    double last_push_time; /* 0 forces a new step */
    int32_t last_kind;
    int32_t caret_after;
    uint8_t was_focused;
    uint8_t initialised;
    uint8_t revealed;
} kiv_edit_state;

/* Undo kinds: typing merges, single deletions merge, everything else stands alone. */
enum { KIV_EDIT_TYPE = 1, KIV_EDIT_ERASE = 2, KIV_EDIT_REPLACE = 3 };

/* Inserts at offset without passing capacity - 1 bytes or cutting a character; CR is
 * dropped, and without `multiline` TAB and LF become spaces. Returns bytes inserted. */
KIV_API int32_t kiv_edit_insert(char* buffer, int32_t* length, int32_t capacity, int32_t offset, const char* text,
                                int32_t text_len, int multiline);
KIV_API int32_t kiv_edit_insert_lines(char* buffer, int32_t* length, int32_t capacity, int32_t offset,
                                      const char* text, int32_t text_len);
KIV_API void kiv_edit_delete(char* buffer, int32_t* length, int32_t from, int32_t to);
KIV_API int kiv_edit_is_word_byte(uint8_t byte);
KIV_API int32_t kiv_edit_word_left(const char* text, int32_t offset);
KIV_API int32_t kiv_edit_word_right(const char* text, int32_t length, int32_t offset);
KIV_API void kiv_edit_undo_push(kiv_ctx* ctx, kiv_edit_state* state, const char* text, int32_t kind);
/* One undo (redo 0) or redo (redo 1) step into the buffer; 0 when there is none. */
KIV_API int kiv_edit_undo(kiv_ctx* ctx, kiv_edit_state* state, char* buffer, int32_t capacity, int redo);
KIV_API void kiv_edit_state_init(kiv_ctx* ctx, uint32_t id, kiv_edit_state* state);
KIV_API void kiv_edit_state_release(kiv_ctx* ctx, void* state);

#ifdef __cplusplus
}
#endif

#endif
