// Private declarations of the text engines, shared by the files of widgets/text/.
#pragma once

#include "kiv_textviews.h"

// ---- Diff memory ------------------------------------------------------------------
//
// The diff engines allocate through a caller's kiv_allocator and treat a null result
// as a failure to report, never as a reason to end the process. Sizes are computed in
// 64 bits, so a size the platform's size_t cannot hold fails instead of wrapping.

// `count` elements of `elem_size` bytes (never a zero-byte block); null on failure.
void* kiv_diff_alloc(const kiv_allocator* allocator, uint64_t count, uint64_t elem_size);
void kiv_diff_free(const kiv_allocator* allocator, void* block);
// Grows *data to hold `needed` elements: from 0 to 64, then doubling, and to the exact
// need once the capacity reaches 2^30. False (array untouched) when it cannot.
bool kiv_diff_grow(const kiv_allocator* allocator, void** data, int32_t* capacity, int64_t needed,
                   uint64_t elem_size);
// Hooks over the C runtime's malloc, realloc and free, user pointer null.
const kiv_allocator* kiv_diff_crt_allocator(void);

// kiv_diff_texts over any allocator; the public function passes the C runtime's.
int32_t kiv_diff_texts_with(const kiv_allocator* allocator, const char* old_text, uint64_t old_length,
                            const char* new_text, uint64_t new_length, uint32_t flags, kiv_diff_hunk* hunks,
                            int32_t max_hunks, kiv_diff_summary* summary);

// Texts are cut to this many bytes, so offsets and lengths fit the u32 line fields.
constexpr uint64_t KIV_DIFF_MAX_TEXT = 1073741808;
// Work caps: the line search of one run, and the word ranges of one run.
constexpr int64_t KIV_DIFF_LINE_WORK_CAP = 16777216;
constexpr int64_t KIV_DIFF_WORD_WORK_CAP = 4194304;
// Ranges a line may hold.
constexpr int32_t KIV_DIFF_MAX_LINE_RANGES = 64;

// ---- Edit buffer ----------------------------------------------------------------------
//
// The code editor's view of the caller's buffer for one frame: line starts, offsets to
// lines and visual columns (a tab runs to the next tab stop, every code point is one
// column), words, find matches, and edits that either fit the capacity whole or are
// refused. Rebuilt on every editor call; its arrays live in the frame arena.

struct kiv_edit_buffer {
    kiv_ctx* ctx;
    kiv_code_editor_state* state;
    char* text;
    uint64_t capacity;    // bytes, NUL included
    int32_t length;       // bytes
    int32_t* line_starts; // line_count + 1 entries; the last is length + 1
    int32_t line_count;
    int32_t longest_line; // bytes, newline excluded
    int32_t tab_size;     // 1..16
    uint8_t use_tabs;
    uint8_t read_only;
    uint8_t changed;
    uint8_t overflow;
    uint8_t scroll_to_caret;
    uint8_t centre;
};

// Rebuilds the line index from text and length; returns the longest line.
int32_t kiv_edit_buffer_index(kiv_edit_buffer* buffer);
// The line holding a byte offset.
int32_t kiv_edit_buffer_line_of(const kiv_edit_buffer* buffer, int32_t offset);
// The visual column of a byte offset in its line.
int32_t kiv_edit_buffer_column(const kiv_edit_buffer* buffer, int32_t offset);
// The offset in a line (clamped) nearest to a fractional visual column.
int32_t kiv_edit_buffer_offset_at(const kiv_edit_buffer* buffer, int32_t line, float column);
// The word, blank run or single character at an offset.
void kiv_edit_buffer_word_at(const kiv_edit_buffer* buffer, int32_t offset, int32_t* start, int32_t* end);
// Selects the next (direction 1) or previous match of the state's find text, wrapping;
// false when there is none.
bool kiv_edit_buffer_find(kiv_edit_buffer* buffer, int32_t start, int32_t direction);
// Replaces start..end (ordered and clamped to the text) with `length` bytes of text;
// carriage returns are dropped. An edit that does not fit is refused whole and sets
// overflow. Returns whether the text changed.
bool kiv_edit_buffer_replace(kiv_edit_buffer* buffer, int32_t start, int32_t end, const char* text, int32_t length,
                             int32_t kind);
bool kiv_edit_buffer_delete(kiv_edit_buffer* buffer, int32_t start, int32_t end, int32_t kind);
// One step back or forward through the history; false when there is none.
bool kiv_edit_buffer_undo(kiv_edit_buffer* buffer);
bool kiv_edit_buffer_redo(kiv_edit_buffer* buffer);
// Applies this frame's navigation keys to caret and anchor. Pages are whole lines of
// the view; the counts of vertical and page steps taken go to the outs.
void kiv_edit_buffer_move(kiv_edit_buffer* buffer, float view_height, float line_height, int32_t* vertical_steps,
                          int32_t* page_steps);
