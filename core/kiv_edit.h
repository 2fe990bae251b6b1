/* kiv public interface: edit operations and undo, shared by every text widget.
 * Included by kiv.h, inside its extern "C" block; include kiv.h, not this file. */
#ifndef KIV_EDIT_H
#define KIV_EDIT_H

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

#endif
