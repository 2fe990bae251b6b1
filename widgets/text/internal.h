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
