// Byte-level editing shared by every text widget: insertion under a capacity that
// never cuts a character, deletion, word boundaries, the undo history, and the edit
// operations that the keys and typed text of a frame become.
#include "kit_edit.h"
#include "salts.h"

#include "core/input_internal.h"

#include <stdio.h>

namespace {

// Once 48 snapshots are held, the next push frees the oldest and shifts the other 47 down by one.
constexpr int32_t kHistory = 48;      // undo steps kept
constexpr double kMergeWindow = 1.0;  // seconds within which small edits merge

// UTF-8 bytes after the first of a character have the form 10xxxxxx (0x80 to 0xBF), so a cut just
// before such a byte splits a character.
bool is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The slot owns its copy, so it is cleared together with the free and keeps no dangling pointer.
void free_snapshot(kiv_ctx* ctx, kiv_edit_state* s, int32_t i) {
    kiv_mem_free(ctx, s->snapshots[i]);
    s->snapshots[i] = nullptr;
}

// Only the caret is stored with a snapshot, so restoring collapses any selection. The new length
// is not reported: a caller that keeps one must measure the text again, as apply_once does.
void restore(kiv_edit_state* s, char* buffer, int32_t capacity, int32_t index) {
    const char* snap = s->snapshots[index];
    int32_t len = (int32_t)strlen(snap);
    // Text longer than the buffer is cut, and cut where a character ends.
    if (len > capacity - 1) len = kiv_utf8_clamp(snap, len, capacity - 1);
    memcpy(buffer, snap, (size_t)len);
    buffer[len] = 0;
    // The stored caret belongs to the uncut text, so it can lie past the end when the snapshot was
    // shortened.
    int32_t caret = s->snapshot_carets[index];
    if (caret > len) caret = len;
    if (caret < 0) caret = 0;
    s->caret = s->anchor = caret;
}

} // namespace

extern "C" {

// Returns the bytes really added, which can be fewer than text_len because carriage returns are
// dropped and the rest is cut to the room left. The buffer must be NUL-terminated at *length, and
// text must not overlap it, since the tail moves before text is read.
int32_t kiv_edit_insert(char* buffer, int32_t* length, int32_t capacity, int32_t offset, const char* text,
                        int32_t text_len, int multiline) {
    if (!buffer || !length || !text || text_len <= 0) return 0;
    if (offset < 0 || offset > *length) return 0;
    int64_t n = 0;
    for (int32_t i = 0; i < text_len; i++) n += text[i] != '\r';
    // One byte stays reserved for the terminator: capacity 8 with 5 bytes of text leaves room for
    // 2. A capacity of 0 gives a negative room, which the check on take turns into 0.
    int64_t room = (int64_t)capacity - *length - 1;
    int64_t take = n < room ? n : room;
    if (take <= 0) return 0;

    // k counts source bytes and counted only those that take room. With room for 2, "a\r\nb" stops
    // at k = 3 with counted = 2.
    int32_t k = 0;
    int64_t counted = 0;
    while (k < text_len && counted < take) counted += text[k++] != '\r';
    // Cut inside a character: give back that character alone, keep every complete one.
    if (k < text_len && is_continuation((uint8_t)text[k])) {
        // With room for 2, "aé" (61 C3 A9) stops at k = 2, before A9. The search finds C3 at 1, so
        // counted and k both drop to 1 and only "a" goes in.
        int32_t lead = k - 1;
        while (lead >= 0 && is_continuation((uint8_t)text[lead])) lead--;
        if (lead >= 0 && (uint8_t)text[lead] >= 0xC0) {
            counted -= k - lead;
            k = lead;
        }
    }
    if (counted <= 0) return 0;

    int32_t count = (int32_t)counted;
    // The extra byte carries the terminator along with the tail, so the text stays terminated
    // without a separate write.
    memmove(buffer + offset + count, buffer + offset, (size_t)(*length - offset) + 1);
    char* out = buffer + offset;
    for (int32_t i = 0; i < k; i++) {
        char c = text[i];
        if (c == '\r') continue;
        // One byte replaces one byte, so the gap opened for count bytes is still filled exactly.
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

// Clamps the range to the text and closes the gap with the tail and its terminator. An empty or
// reversed range changes nothing.
void kiv_edit_delete(char* buffer, int32_t* length, int32_t from, int32_t to) {
    if (!buffer || !length) return;
    if (from < 0) from = 0;
    if (to > *length) to = *length;
    if (from >= to) return;
    memmove(buffer + from, buffer + to, (size_t)(*length - to) + 1);
    *length -= to - from;
}

// Every byte of a multi-byte character counts as a word byte, so a word move never stops inside
// one. Non-ASCII punctuation therefore joins the word beside it.
int kiv_edit_is_word_byte(uint8_t b) {
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_' || b >= 0x80;
}

// Skips separators, then the word before them: in "foo bar", 7 goes to 4, and 4 goes to 0.
int32_t kiv_edit_word_left(const char* text, int32_t offset) {
    if (offset <= 0) return offset;
    int32_t i = offset - 1;
    while (i >= 0 && !kiv_edit_is_word_byte((uint8_t)text[i])) i--;
    if (i < 0) return 0;
    while (i >= 0 && kiv_edit_is_word_byte((uint8_t)text[i])) i--;
    return i + 1;
}

// Stops at the end of a word, not at the start of the next: in "foo bar", 0 goes to 3, and 3 goes
// to 7.
int32_t kiv_edit_word_right(const char* text, int32_t length, int32_t offset) {
    if (offset >= length) return offset;
    int32_t i = offset < 0 ? 0 : offset;
    while (i < length && !kiv_edit_is_word_byte((uint8_t)text[i])) i++;
    while (i < length && kiv_edit_is_word_byte((uint8_t)text[i])) i++;
    return i;
}

// Call it before changing the text, because the snapshot must hold what undo should bring back.
void kiv_edit_undo_push(kiv_ctx* ctx, kiv_edit_state* s, const char* text, int32_t kind) {
    kiv_edit_undo_push_at(ctx, s, text, kind, kiv_ctx_time(ctx));
}

// While position equals count, the buffer holds text that is not in the history; otherwise it
// stands at snapshots[position]. After one edit from "" to "a", undo stores "a" at index 1 and
// restores index 0; redo then moves to index 1.
int kiv_edit_undo(kiv_ctx* ctx, kiv_edit_state* s, char* buffer, int32_t capacity, int redo) {
    if (!buffer || capacity <= 0) return 0;
    if (redo) {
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
        // The push left position after the saved present. This steps onto it, and the decrement
        // below goes on to the text before the last edit.
        s->position -= 1;
    }
    if (s->position <= 0) return 0;
    s->position -= 1;
    restore(s, buffer, capacity, s->position);
    return 1;
}

// Acts once per state block. The destructor is needed because the snapshots are separate
// allocations that the block only points to.
void kiv_edit_state_init(kiv_ctx* ctx, uint32_t id, kiv_edit_state* s) {
    if (s->initialised) return;
    s->initialised = 1;
    s->preferred_x = -1.0f;
    kiv_state_set_destructor(ctx, id, kiv_edit_state_release);
}

void kiv_edit_state_release(kiv_ctx* ctx, void* state) {
    auto* s = (kiv_edit_state*)state;
    for (int32_t i = 0; i < s->count && i < kHistory; i++) free_snapshot(ctx, s, i);
    // With the count at zero, a second release frees nothing.
    s->count = 0;
}

} // extern "C"

// Stores the text and caret as they are before an edit, or stores nothing when the edit merges, so
// that one undo takes back the whole run.
void kiv_edit_undo_push_at(kiv_ctx* ctx, kiv_edit_state* s, const char* text, int32_t kind, double t) {
    // Merging needs an earlier snapshot, no undo in between, the same kind of edit, and a caret
    // still where the last edit left it. Typing at 10.0, 10.5 and 11.2 is one step, as each gap is
    // under a second; a key at 12.3 starts another.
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
        // The oldest copy must be freed before the shift overwrites its pointer.
        free_snapshot(ctx, s, 0);
        memmove(&s->snapshots[0], &s->snapshots[1], sizeof(s->snapshots[0]) * (kHistory - 1));
        memmove(&s->snapshot_carets[0], &s->snapshot_carets[1], sizeof(s->snapshot_carets[0]) * (kHistory - 1));
        // The shift leaves the last pointer in two slots; clearing the upper one keeps a single
        // owner for each copy.
        s->snapshots[kHistory - 1] = nullptr;
        s->count = kHistory - 1;
    }
    size_t len = text ? strlen(text) : 0;
    char* copy = (char*)kiv_mem_alloc(ctx, len + 1);
    if (len) memcpy(copy, text, len);
    copy[len] = 0;
    s->snapshots[s->count] = copy;
    // This is the caret before the edit, so undo puts it back where the edit began.
    s->snapshot_carets[s->count] = s->caret;
    s->count += 1;
    s->position = s->count;
}

// ---- Edit operations ------------------------------------------------------------------

namespace {

bool has_selection(const kiv_edit_state* s) { return s->caret != s->anchor; }

int32_t prev_char(const kiv_edit_target* t, int32_t offset) { return offset > 0 ? kiv_utf8_prev(t->text, offset) : 0; }
int32_t next_char(const kiv_edit_target* t, int32_t offset) {
    return offset < t->length ? kiv_utf8_next(t->text, t->length, offset) : t->length;
}

void place(kiv_edit_state* s, int32_t caret, bool extend) {
    s->caret = caret;
    if (!extend) s->anchor = caret;
}

// Must run before the text or the caret changes, since both are captured here.
void record(kiv_ctx* ctx, kiv_edit_target* t, int32_t kind, double time) {
    kiv_edit_undo_push_at(ctx, t->state, t->text, kind, time);
}

// Collapses the selection at from even when the range is empty, so from must already lie within
// the text.
void delete_range(kiv_edit_target* t, int32_t from, int32_t to) {
    kiv_edit_delete(t->text, &t->length, from, to);
    place(t->state, from, false);
}

// Without a selection both ends are equal and nothing is removed, so callers need not test for one
// first.
void delete_selection(kiv_edit_target* t) {
    delete_range(t, kiv_edit_selection_start(t->state), kiv_edit_selection_end(t->state));
}

// Advances the caret by the bytes that went in, not by those offered. The cut flag is only ever
// set in these operations, never cleared, so the caller resets it.
void insert_at_caret(kiv_edit_target* t, const char* text, int32_t length) {
    int32_t n = kiv_edit_insert(t->text, &t->length, t->capacity, t->state->caret, text, length, t->multiline);
    place(t->state, t->state->caret + n, false);
    // Carriage returns are dropped on purpose; any other byte left out was cut.
    int32_t given = 0;
    for (int32_t i = 0; i < length; i++) given += text[i] != '\r';
    if (n < given) t->cut = 1;
}

// One code point or word to the side of the caret; a plain move collapses a selection
// to the side it goes toward.
void step(kiv_edit_target* t, const kiv_edit_op& op, bool left) {
    kiv_edit_state* s = t->state;
    int32_t caret;
    // Word moves are tested first: with a selection and no Shift they still start from the caret
    // rather than collapsing to an end.
    if (op.by_word)
        caret = left ? kiv_edit_word_left(t->text, s->caret) : kiv_edit_word_right(t->text, t->length, s->caret);
    else if (has_selection(s) && !op.extend)
        caret = left ? kiv_edit_selection_start(s) : kiv_edit_selection_end(s);
    else
        caret = left ? prev_char(t, s->caret) : next_char(t, s->caret);
    place(s, caret, op.extend);
}

// Backspace and Delete: the selection as a replacement, else a code point or word on
// their side of the caret as an erasure, which merges with the erasures before it.
void erase(kiv_ctx* ctx, kiv_edit_target* t, const kiv_edit_op& op, double time) {
    kiv_edit_state* s = t->state;
    if (has_selection(s)) {
        record(ctx, t, KIV_EDIT_REPLACE, time);
        delete_selection(t);
        return;
    }
    // Repeats within one frame share the same time and find the caret where the last one left it,
    // so three Backspaces make one undo step.
    record(ctx, t, KIV_EDIT_ERASE, time);
    if (op.kind == KIV_EDIT_OP_BACKSPACE)
        delete_range(t, op.by_word ? kiv_edit_word_left(t->text, s->caret) : prev_char(t, s->caret), s->caret);
    else
        delete_range(t, s->caret,
                     op.by_word ? kiv_edit_word_right(t->text, t->length, s->caret) : next_char(t, s->caret));
}

// Text over the selection. Typing without a selection needs room for a byte; a pasted
// text always replaces the selection and never merges with what follows.
bool put_text(kiv_ctx* ctx, kiv_edit_target* t, const kiv_edit_op& op, double time) {
    kiv_edit_state* s = t->state;
    const bool replacing = has_selection(s);
    const bool paste = op.kind == KIV_EDIT_OP_PASTE;
    if (!op.text || op.length <= 0) return false;
    // Checked before recording, so typing into a full field adds no undo step. With a selection
    // the deletion frees room first.
    if (!paste && !replacing && t->length >= t->capacity - 1) {
        t->cut = 1;
        return false;
    }
    record(ctx, t, paste || replacing ? KIV_EDIT_REPLACE : KIV_EDIT_TYPE, time);
    delete_selection(t);
    insert_at_caret(t, op.text, op.length);
    if (paste) s->last_push_time = 0.0;
    return true;
}

// One repeat of an operation; true when the text counts as changed.
bool apply_once(kiv_ctx* ctx, kiv_edit_target* t, const kiv_edit_op& op, double time) {
    kiv_edit_state* s = t->state;
    auto clamp = [t](int32_t offset) { return kiv_utf8_clamp(t->text, t->length, offset); };
    switch (op.kind) {
    case KIV_EDIT_OP_LEFT: step(t, op, true); return false;
    case KIV_EDIT_OP_RIGHT: step(t, op, false); return false;
    case KIV_EDIT_OP_TEXT_START: place(s, 0, op.extend); return false;
    case KIV_EDIT_OP_TEXT_END: place(s, t->length, op.extend); return false;
    case KIV_EDIT_OP_MOVE_TO: place(s, clamp(op.to), op.extend); return false;
    case KIV_EDIT_OP_SELECT:
        // The anchor may end up after the caret; the selection helpers put the two in order.
        s->anchor = clamp(op.from);
        s->caret = clamp(op.to);
        return false;
    case KIV_EDIT_OP_SELECT_ALL:
        s->anchor = 0;
        s->caret = t->length;
        return false;
    case KIV_EDIT_OP_COLLAPSE: s->anchor = s->caret; return false;
    case KIV_EDIT_OP_BACKSPACE:
    case KIV_EDIT_OP_DELETE: erase(ctx, t, op, time); return true;
    case KIV_EDIT_OP_TYPE:
    case KIV_EDIT_OP_PASTE: return put_text(ctx, t, op, time);
    case KIV_EDIT_OP_NEWLINE:
        // Unlike typed text, a line feed is refused in a full buffer even when a selection would
        // make room.
        if (t->length >= t->capacity - 1) {
            t->cut = 1;
            return false;
        }
        // Recorded as a replacement, so a line break never merges with the typing before or after
        // it.
        record(ctx, t, KIV_EDIT_REPLACE, time);
        delete_selection(t);
        insert_at_caret(t, "\n", 1);
        return true;
    case KIV_EDIT_OP_CUT:
        record(ctx, t, KIV_EDIT_REPLACE, time);
        delete_selection(t);
        return true;
    case KIV_EDIT_OP_CLEAR:
        record(ctx, t, KIV_EDIT_REPLACE, time);
        delete_range(t, 0, t->length);
        s->last_push_time = 0.0;
        return true;
    case KIV_EDIT_OP_UNDO:
    case KIV_EDIT_OP_REDO:
        if (!kiv_edit_undo(ctx, s, t->text, t->capacity, op.kind == KIV_EDIT_OP_REDO)) return false;
        // Undo rewrites the buffer without touching the target's length, which later operations
        // rely on.
        t->length = (int32_t)strlen(t->text);
        return true;
    default: return false;
    }
}

} // namespace

int32_t kiv_edit_selection_start(const kiv_edit_state* s) { return s->caret < s->anchor ? s->caret : s->anchor; }

int32_t kiv_edit_selection_end(const kiv_edit_state* s) { return s->caret < s->anchor ? s->anchor : s->caret; }

// Must list each kind for which apply_once can return true; one left out would be reported as not
// editing.
bool kiv_edit_op_edits(int32_t kind) {
    switch (kind) {
    case KIV_EDIT_OP_BACKSPACE:
    case KIV_EDIT_OP_DELETE:
    case KIV_EDIT_OP_TYPE:
    case KIV_EDIT_OP_NEWLINE:
    case KIV_EDIT_OP_PASTE:
    case KIV_EDIT_OP_CUT:
    case KIV_EDIT_OP_CLEAR:
    case KIV_EDIT_OP_UNDO:
    case KIV_EDIT_OP_REDO: return true;
    default: return false;
    }
}

// Keeps one flag per field between calls: a cut sets it, a change or leaving clears it, and a cut
// wins when both come together. The salt keeps its key apart from the field's own id.
bool kiv_edit_note_cut(kiv_ctx* ctx, uint32_t field_id, bool cut, bool changed_or_left) {
    const uint32_t key = field_id ^ kiv_salt_text_field_cut;
    // Most fields are never cut: their block is made by the first cut only.
    if (!cut && !kiv_state_find(ctx, key, sizeof(uint8_t), 0)) return false;
    uint8_t* notice = (uint8_t*)kiv_state_get(ctx, key, sizeof(uint8_t));
    if (cut)
        *notice = 1;
    else if (changed_or_left)
        *notice = 0;
    return *notice != 0;
}

// Only looks the flag up; a field without a block reads as not cut.
bool kiv_edit_cut_noted(kiv_ctx* ctx, uint32_t field_id) {
    const uint8_t* notice = (const uint8_t*)kiv_state_find(ctx, field_id ^ kiv_salt_text_field_cut, sizeof(uint8_t), 0);
    return notice && *notice;
}

const char* kiv_edit_cut_notice(kiv_ctx* ctx, int32_t capacity) {
    // The terminator takes one byte, so a capacity of 64 is reported as 63.
    return kiv_arena_printf(ctx, "Text cut to fit: this box holds %d bytes", (int)(capacity > 0 ? capacity - 1 : 0));
}

// Updates length, cut and the state through target, so a caller that keeps its own length must
// copy it back afterwards.
bool kiv_edit_apply(kiv_ctx* ctx, kiv_edit_target* target, const kiv_edit_op& op, double time) {
    if (!target || !target->text || !target->state || target->capacity <= 0) return false;
    bool changed = false;
    // A repeat of 0, as in a zeroed operation, still acts once.
    for (int32_t n = op.repeat > 1 ? op.repeat : 1; n > 0; n--) {
        if (apply_once(ctx, target, op, time)) {
            changed = true;
            // Set after each changing repeat, so that the next push can tell whether the caret has
            // moved since.
            target->state->caret_after = target->state->caret;
        }
    }
    return changed;
}

kiv_edit_ops kiv_edit_ops_from_frame(const kiv_ctx* ctx, bool multiline) {
    kiv_edit_ops out;
    memset(&out, 0, sizeof out);
    const kiv_input_state& in = ctx->input;
    const bool shift = (in.mods & KIV_MOD_SHIFT) != 0;
    const bool ctrl = (in.mods & KIV_MOD_CTRL) != 0;
    const bool alt = (in.mods & KIV_MOD_ALT) != 0;
    auto add = [&](int32_t kind, int32_t repeat = 1) -> kiv_edit_op* {
        if (repeat <= 0) return nullptr;
        // There is no bounds check: the calls below add at most 17 operations to an array of 20,
        // so new keys must stay within that.
        kiv_edit_op* op = &out.ops[out.count++];
        op->kind = kind;
        op->repeat = repeat;
        op->extend = shift;
        op->by_word = ctrl;
        return op;
    };
    auto pressed = [&](int32_t key) { return kiv_input_key_pressed(ctx, key) != 0; };

    // Presses become one operation with a repeat count, and a count of 0 adds none. The order is
    // fixed here, not the order in which the keys went down.
    add(KIV_EDIT_OP_LEFT, in.key_presses[KIV_KEY_LEFT]);
    add(KIV_EDIT_OP_RIGHT, in.key_presses[KIV_KEY_RIGHT]);
    if (multiline && pressed(KIV_KEY_UP)) add(KIV_EDIT_OP_LINE_UP);
    if (multiline && pressed(KIV_KEY_DOWN)) add(KIV_EDIT_OP_LINE_DOWN);
    // Ctrl+Home and Ctrl+End reach the ends of the whole text.
    const bool whole = ctrl || !multiline;
    if (pressed(KIV_KEY_HOME)) add(whole ? KIV_EDIT_OP_TEXT_START : KIV_EDIT_OP_LINE_START);
    if (pressed(KIV_KEY_END)) add(whole ? KIV_EDIT_OP_TEXT_END : KIV_EDIT_OP_LINE_END);
    if (ctrl) {
        if (pressed(KIV_KEY_A)) add(KIV_EDIT_OP_SELECT_ALL);
        if (pressed(KIV_KEY_C)) add(KIV_EDIT_OP_COPY);
        if (pressed(KIV_KEY_X)) add(KIV_EDIT_OP_CUT);
        // Carries no text yet: the widget must fill in text and length, or put_text does nothing.
        if (pressed(KIV_KEY_V)) add(KIV_EDIT_OP_PASTE);
        if (pressed(KIV_KEY_Z)) add(shift ? KIV_EDIT_OP_REDO : KIV_EDIT_OP_UNDO);
        if (pressed(KIV_KEY_Y)) add(KIV_EDIT_OP_REDO);
    }
    add(KIV_EDIT_OP_BACKSPACE, in.key_presses[KIV_KEY_BACKSPACE]);
    add(KIV_EDIT_OP_DELETE, in.key_presses[KIV_KEY_DELETE]);
    if (pressed(KIV_KEY_ENTER)) add(!multiline || ctrl ? KIV_EDIT_OP_SUBMIT : KIV_EDIT_OP_NEWLINE);
    // Ctrl alone makes shortcuts; Ctrl with Alt (AltGr) still types.
    if (in.text_len > 0 && (!ctrl || alt)) {
        // The default repeat of 1 means add cannot return null here.
        kiv_edit_op* op = add(KIV_EDIT_OP_TYPE);
        // Points at the frame's input instead of copying it, so the operation must be used while
        // that input still stands.
        op->text = in.text;
        op->length = in.text_len;
    }
    if (pressed(KIV_KEY_ESCAPE)) add(KIV_EDIT_OP_ESCAPE);
    return out;
}
