// Byte-level editing shared by every text widget: insertion under a capacity that
// never cuts a character, deletion, word boundaries, and the undo history.
#include "kiv.h"

#include <stdio.h>
#include <string.h>

namespace {

// The snapshot and caret arrays in kiv_edit_state need at least this many slots, since the shift
// in kiv_edit_undo_push moves kHistory - 1 entries.
constexpr int32_t kHistory = 48;      // undo steps kept
constexpr double kMergeWindow = 1.0;  // seconds within which small edits merge

bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

void free_snapshot(kiv_ctx* ctx, kiv_edit_state* s, int32_t i) {
    kiv_mem_free(ctx, s->snapshots[i]);
    s->snapshots[i] = nullptr;
}

// Needs a capacity of at least 1, which kiv_edit_undo checks. The new length is not reported, so a
// caller that keeps one must measure the buffer again.
void restore(kiv_edit_state* s, char* buffer, int32_t capacity, int32_t index) {
    const char* snap = s->snapshots[index];
    int32_t len = (int32_t)strlen(snap);
    // Text longer than the buffer is cut, and cut where a character ends.
    if (len > capacity - 1) len = kiv_utf8_clamp(snap, len, capacity - 1);
    memcpy(buffer, snap, (size_t)len);
    buffer[len] = 0;
    // The caret was saved against the full snapshot, so it is held inside what was copied. Setting
    // the anchor to it drops any selection.
    int32_t caret = s->snapshot_carets[index];
    if (caret > len) caret = len;
    if (caret < 0) caret = 0;
    s->caret = s->anchor = caret;
}

} // namespace

extern "C" {

// Returns the bytes inserted, which can be fewer than text_len, or 0 with the buffer untouched.
// Carriage returns are dropped and take no room.
int32_t kiv_edit_insert(char* buffer, int32_t* length, int32_t capacity, int32_t offset, const char* text,
                        int32_t text_len, int multiline) {
    if (!buffer || !length || !text || text_len <= 0) return 0;
    if (offset < 0 || offset > *length) return 0;
    int64_t n = 0;
    for (int32_t i = 0; i < text_len; i++) n += text[i] != '\r';
    // One byte stays reserved for the terminator.
    int64_t room = (int64_t)capacity - *length - 1;
    int64_t take = n < room ? n : room;
    if (take <= 0) return 0;

    int32_t k = 0;
    int64_t counted = 0;
    while (k < text_len && counted < take) counted += text[k++] != '\r';
    // Cut inside a character: give back that character alone, keep every complete one.
    if (k < text_len && is_continuation((uint8_t)text[k])) {
        // With room for 2 bytes, "aé" (61 C3 A9) stops at k = 2 on A9. The lead byte C3 is at 1,
        // so counted and k both become 1 and only "a" goes in.
        int32_t lead = k - 1;
        while (lead >= 0 && is_continuation((uint8_t)text[lead])) lead--;
        if (lead >= 0 && (uint8_t)text[lead] >= 0xC0) {
            counted -= k - lead;
            k = lead;
        }
    }
    if (counted <= 0) return 0;

    int32_t count = (int32_t)counted;
    // The extra byte carries the terminator along with the tail.
    memmove(buffer + offset + count, buffer + offset, (size_t)(*length - offset) + 1);
    char* out = buffer + offset;
    for (int32_t i = 0; i < k; i++) {
        char c = text[i];
        if (c == '\r') continue;
        // One byte replaces one byte, so the total still matches the gap opened above.
        if (!multiline && (c == '\t' || c == '\n')) c = ' ';
        *out++ = c;
    }
    *length += count;
    return count;
}

int32_t kiv_edit_insert_lines(char* buffer, int32_t* length, int32_t capacity, int32_t offset, const char* text,
                              int32_t text_len) {
    return kiv_edit_insert(buffer, length, capacity, offset, text, text_len, 1);
}

// Offsets are clamped to the text but not moved to character boundaries, so the caller must pass
// whole characters.
void kiv_edit_delete(char* buffer, int32_t* length, int32_t from, int32_t to) {
    if (!buffer || !length) return;
    if (from < 0) from = 0;
    if (to > *length) to = *length;
    if (from >= to) return;
    memmove(buffer + from, buffer + to, (size_t)(*length - to) + 1);
    *length -= to - from;
}

// Counting every byte from 0x80 up as part of a word keeps word moves from stopping inside a
// multi-byte character.
int kiv_edit_is_word_byte(uint8_t b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

// Skips separators, then the word before them: in "ab cd, " offset 7 gives 3, the start of "cd".
int32_t kiv_edit_word_left(const char* text, int32_t offset) {
    if (offset <= 0) return offset;
    int32_t i = offset - 1;
    while (i >= 0 && !kiv_edit_is_word_byte((uint8_t)text[i])) i--;
    if (i < 0) return 0;
    while (i >= 0 && kiv_edit_is_word_byte((uint8_t)text[i])) i--;
    return i + 1;
}

// Stops at the end of a word, not at the start of the next: in "ab cd, " offset 2 gives 5.
int32_t kiv_edit_word_right(const char* text, int32_t length, int32_t offset) {
    if (offset >= length) return offset;
    int32_t i = offset < 0 ? 0 : offset;
    while (i < length && !kiv_edit_is_word_byte((uint8_t)text[i])) i++;
    while (i < length && kiv_edit_is_word_byte((uint8_t)text[i])) i++;
    return i;
}

// Call it before the edit changes the text: each snapshot holds the text and caret to return to. A
// null text is stored as an empty string.
void kiv_edit_undo_push(kiv_ctx* ctx, kiv_edit_state* s, const char* text, int32_t kind) {
    double t = kiv_ctx_time(ctx);
    if (t - s->last_push_time < kMergeWindow && s->position != 0 && s->position == s->count &&
        kind == s->last_kind && kind != KIV_EDIT_REPLACE && s->caret == s->caret_after) {
        // The edit continues the previous one: keep merging while each follows closely.
        s->last_push_time = t;
        return;
    }
    s->last_kind = kind;
    s->last_push_time = t;
    // A new edit after an undo discards the steps that redo could have brought back.
    for (int32_t i = s->position; i < s->count; i++) free_snapshot(ctx, s, i);

    s->count = s->position;
    if (s->count == kHistory) {
        free_snapshot(ctx, s, 0);
        memmove(&s->snapshots[0], &s->snapshots[1], sizeof(s->snapshots[0]) * (kHistory - 1));
        memmove(&s->snapshot_carets[0], &s->snapshot_carets[1], sizeof(s->snapshot_carets[0]) * (kHistory - 1));
        // After the shift this slot still holds the pointer that the slot before it now owns.
        s->snapshots[kHistory - 1] = nullptr;
        s->count = kHistory - 1;
    }
    size_t len = text ? strlen(text) : 0;
    char* copy = (char*)kiv_mem_alloc(ctx, len + 1);
    if (len) memcpy(copy, text, len);
    copy[len] = 0;
    s->snapshots[s->count] = copy;
    s->snapshot_carets[s->count] = s->caret;
    s->count += 1;
    s->position = s->count;
}

// While position is below count, the snapshot at position is the text on show. After one edit
// count is 1; undo saves the present as snapshot 1 and restores 0, and redo then restores 1.
int kiv_edit_undo(kiv_ctx* ctx, kiv_edit_state* s, char* buffer, int32_t capacity, int redo) {
    if (!buffer || capacity <= 0) return 0;
    if (redo) {
        // The last snapshot is the saved present, so redo stops at count - 1.
        if (s->position + 1 >= s->count) return 0;
        s->position += 1;
        restore(s, buffer, capacity, s->position);
        return 1;
    }
    if (s->position == s->count) {
        if (s->position == 0) return 0;
        // Save the present first, so that redo can come back to it.
        kiv_edit_undo_push(ctx, s, buffer, KIV_EDIT_REPLACE);
        s->last_push_time = 0.0;
        s->position -= 1;
    }
    if (s->position <= 0) return 0;
    s->position -= 1;
    restore(s, buffer, capacity, s->position);
    return 1;
}

// Count and position are not set here, so the state must start zeroed.
void kiv_edit_state_init(kiv_ctx* ctx, uint32_t id, kiv_edit_state* s) {
    if (s->initialised) return;
    s->initialised = 1;
    s->preferred_x = -1.0f;
    kiv_state_set_destructor(ctx, id, kiv_edit_state_release);
}

void kiv_edit_state_release(kiv_ctx* ctx, void* state) {
    auto* s = (kiv_edit_state*)state;
    for (int32_t i = 0; i < s->count && i < kHistory; i++) free_snapshot(ctx, s, i);
    // With count at zero, a second release frees nothing.
    s->count = 0;
}

} // extern "C"
