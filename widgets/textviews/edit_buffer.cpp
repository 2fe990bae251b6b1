// The code editor's edit buffer: the line index over the caller's text, columns with
// tab stops, words, find, and edits made on the shared edit operations under this
// buffer's rule that an edit which does not fit the capacity is refused whole.
#include "internal.h"

#include "core/input_internal.h"
#include "widgets/kit_edit.h"

#include <math.h>
#include <string.h>

namespace {

// UTF-8 bytes 0x80..0xBF follow a lead byte, so column counting and word edges pass over them to
// keep whole code points together.
bool buffer_is_continuation(uint8_t c) { return (c & 0xC0) == 0x80; }

// 0 word, 1 blank, 2 anything else (a newline included).
int32_t char_class(uint8_t c) {
    // The word class comes from the shared edit operations' own test, so word selection here
    // agrees with theirs on what a word byte is.
    if (kiv_edit_is_word_byte(c)) return 0;
    if (c == ' ' || c == '\t') return 1;
    return 2;
}

// Held to 1..16, so the tab stop arithmetic that divides by it cannot meet a zero.
int32_t tab_size(const kiv_edit_buffer* b) { return b->tab_size < 1 ? 1 : b->tab_size > 16 ? 16 : b->tab_size; }

int32_t buffer_clamp_offset(const kiv_edit_buffer* b, int32_t offset) {
    return offset < 0 ? 0 : offset > b->length ? b->length : offset;
}

// Capacities beyond what an i32 length can use act as the largest one it can.
int32_t capacity32(const kiv_edit_buffer* b) { return b->capacity > INT32_MAX ? INT32_MAX : (int32_t)b->capacity; }

// The offset of the line's newline, or the text length for the last line, thanks to the extra
// entry the index stores. For "ab\ncd" the starts are 0, 3, 6, so the ends are 2 and 5.
int32_t buffer_line_end(const kiv_edit_buffer* b, int32_t line) { return b->line_starts[line + 1] - 1; }

// Folds ASCII letters only; other bytes compare exactly, so an accented letter matches only in its
// own case.
uint8_t buffer_fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? (uint8_t)(c + 32) : c; }

// Does no bounds check: at + n must not pass the text length, which scan ensures.
bool matches_at(const char* text, int32_t at, const char* needle, int32_t n) {
    for (int32_t i = 0; i < n; i++)
        if (buffer_fold((uint8_t)text[at + i]) != buffer_fold((uint8_t)needle[i])) return false;
    return true;
}

// The first match starting in from..to - 1 (step 1) or the last one (step -1); -1 when none.
int32_t scan(const kiv_edit_buffer* b, const char* needle, int32_t n, int32_t from, int32_t to, int32_t step) {
    // With length 10 and n 3 the last start is 7, so `to` is cut to 8. Only the start is bounded
    // by `to`; the match itself may run past it.
    int32_t last = b->length - n; // the last place a match can start
    if (to > last + 1) to = last + 1;
    if (from >= to) return -1;
    // Both bounds are tested because the walk leaves the range at `to` when stepping up and at
    // `from` when stepping down.
    for (int32_t i = step > 0 ? from : to - 1; i >= from && i < to; i += step)
        if (matches_at(b->text, i, needle, n)) return i;
    return -1;
}

// Both the text and b->length must be final before this runs, since the line index is rebuilt from
// them. The column of -1 makes the next vertical move measure it afresh from the caret.
void after_edit(kiv_edit_buffer* b) {
    b->changed = 1;
    b->scroll_to_caret = 1;
    b->state->preferred_column = -1;
    kiv_edit_buffer_index(b);
}

bool restore_step(kiv_edit_buffer* b, int redo) {
    if (b->read_only) return false;
    if (!kiv_edit_undo(b->ctx, &b->state->edit, b->text, capacity32(b), redo)) return false;
    // The undo call is not given the length, so it is measured again from the terminating zero
    // before the index is rebuilt.
    b->length = (int32_t)strlen(b->text);
    after_edit(b);
    return true;
}

// With extend the anchor stays, so the selection runs from it to the new caret; without, the
// selection collapses.
void place(kiv_edit_state* s, int32_t caret, bool extend) {
    s->caret = caret;
    if (!extend) s->anchor = caret;
}

// The first non-blank of the caret's line, or the line start when the caret is there.
int32_t home_of(const kiv_edit_buffer* b, int32_t caret) {
    int32_t line = kiv_edit_buffer_line_of(b, caret);
    int32_t start = b->line_starts[line];
    int32_t first = start;
    while (first < buffer_line_end(b, line) && (b->text[first] == ' ' || b->text[first] == '\t')) first++;
    // In "  foo" at the start of the text, a caret at 5 goes to 2, from 2 to 0, and from 0 back to
    // 2.
    return caret == first ? start : first;
}

// Lines a page moves: the view's whole lines less one, at least one.
int32_t page_lines(float view_height, float line_height) {
    // The negated comparisons also turn away NaN, which then pages by one line.
    if (!(line_height > 0) || !(view_height > 0)) return 1;
    // A view 205 high with lines of 20 holds 10 whole lines and moves 9, keeping one line of
    // context.
    double lines = floor((double)view_height / (double)line_height) - 1;
    return lines < 1 ? 1 : lines > INT32_MAX / 256 ? INT32_MAX / 256 : (int32_t)lines;
}

} // namespace

// Counts the newlines first to size the array, then fills it. It must run again after each change
// to the text, as the other functions trust line_starts and line_count. An empty text still has
// one line. The result is the longest line in bytes, not in columns.
int32_t kiv_edit_buffer_index(kiv_edit_buffer* b) {
    int32_t lines = 1;
    for (int32_t i = 0; i < b->length; i++) lines += b->text[i] == '\n';
    b->line_starts = (int32_t*)kiv_frame_alloc(b->ctx, ((uint64_t)lines + 1) * sizeof(int32_t));
    if (!b->line_starts) kiv_mem_oom_abort();
    int32_t line = 0;
    b->line_starts[0] = 0;
    for (int32_t i = 0; i < b->length; i++)
        if (b->text[i] == '\n') b->line_starts[++line] = i + 1;
    // The extra entry acts as if a newline followed the text, so the last line's end comes out as
    // b->length without a special case.
    b->line_starts[lines] = b->length + 1;
    b->line_count = lines;
    b->longest_line = 0;
    for (int32_t i = 0; i < lines; i++) {
        int32_t width = b->line_starts[i + 1] - 1 - b->line_starts[i];
        if (width > b->longest_line) b->longest_line = width;
    }
    return b->longest_line;
}

// Binary search for the last line that starts at or before the offset; an offset on a newline
// belongs to the line that newline ends.
int32_t kiv_edit_buffer_line_of(const kiv_edit_buffer* b, int32_t offset) {
    int32_t lo = 0, hi = b->line_count - 1;
    while (lo < hi) {
        // Rounds up: with hi = lo + 1, rounding down would give mid = lo, and lo = mid would loop
        // forever.
        int32_t mid = lo + (hi - lo + 1) / 2;
        if (b->line_starts[mid] <= offset) lo = mid;
        else hi = mid - 1;
    }
    return lo;
}

// Walks from the line's start, counting one column per code point. With tab size 4, "a\tb" puts
// offsets 1, 2 and 3 at columns 1, 4 and 5.
int32_t kiv_edit_buffer_column(const kiv_edit_buffer* b, int32_t offset) {
    offset = buffer_clamp_offset(b, offset);
    int32_t ts = tab_size(b);
    int32_t column = 0;
    for (int32_t i = b->line_starts[kiv_edit_buffer_line_of(b, offset)]; i < offset; i++) {
        uint8_t c = (uint8_t)b->text[i];
        if (c == '\t') column = (column / ts + 1) * ts;
        else if (!buffer_is_continuation(c)) column++;
    }
    return column;
}

// The reverse of kiv_edit_buffer_column: a column inside a character goes to the nearer edge, and
// one past the end of the line stops before its newline.
int32_t kiv_edit_buffer_offset_at(const kiv_edit_buffer* b, int32_t line, float column) {
    if (line < 0) line = 0;
    if (line > b->line_count - 1) line = b->line_count - 1;
    if (!(column == column)) column = 0; // NaN
    int32_t ts = tab_size(b);
    int32_t p = b->line_starts[line];
    int32_t end = buffer_line_end(b, line);
    double d = 0;
    while (p < end) {
        // d and e are the character's left and right columns. A leading tab of size 4 spans 0 to
        // 4, so column 1.5 stays before it and column 2 lands after it.
        double e = b->text[p] == '\t' ? (floor(d / ts) + 1) * ts : d + 1;
        if ((double)column < (d + e) / 2) break;
        p++;
        while (p < end && buffer_is_continuation((uint8_t)b->text[p])) p++;
        d = e;
    }
    return p;
}

void kiv_edit_buffer_word_at(const kiv_edit_buffer* b, int32_t offset, int32_t* out_start, int32_t* out_end) {
    int32_t p = buffer_clamp_offset(b, offset);
    const char* t = b->text;
    // At the end of a line or of the text the character before is used; an empty line has none and
    // gives an empty range.
    if (p == b->length || t[p] == '\n') {
        if (p == 0 || t[p - 1] == '\n') {
            *out_start = *out_end = p;
            return;
        }
        p--;
    }
    int32_t cls = char_class((uint8_t)t[p]);
    int32_t start = p, end = p + 1;
    if (cls == 2) {
        // One code point: back to its lead byte, on over its continuation bytes.
        while (start > 0 && buffer_is_continuation((uint8_t)t[start])) start--;
        while (end < b->length && buffer_is_continuation((uint8_t)t[end])) end++;
    } else {
        while (start > 0 && char_class((uint8_t)t[start - 1]) == cls) start--;
        while (end < b->length && char_class((uint8_t)t[end]) == cls) end++;
    }
    *out_start = start;
    *out_end = end;
}

// Searches from start and wraps once round the text, selecting the match with the caret at its
// end. On failure the selection and scroll requests are left as they were.
bool kiv_edit_buffer_find(kiv_edit_buffer* b, int32_t start, int32_t direction) {
    const char* needle = b->state->find_text;
    // The bounded length keeps the read inside find_text even when no terminating zero is found.
    int32_t n = (int32_t)strnlen(needle, sizeof b->state->find_text - 1);
    if (n == 0 || n > b->length) return false;
    start = buffer_clamp_offset(b, start);
    int32_t at;
    if (direction == 1) {
        at = scan(b, needle, n, start, b->length, 1);
        // The second pass takes starts below `start`, so a match that begins before it and runs
        // across it is still found.
        if (at < 0) at = scan(b, needle, n, 0, start, 1);
    } else {
        // Directions other than 1 search backwards: the last match starting before `start`, then
        // the last one from the end down to it.
        at = scan(b, needle, n, 0, start, -1);
        if (at < 0) at = scan(b, needle, n, start, b->length, -1);
    }
    if (at < 0) return false;
    kiv_edit_state* s = &b->state->edit;
    s->anchor = at;
    s->caret = at + n;
    b->scroll_to_caret = 1;
    b->centre = 1;
    b->state->preferred_column = -1;
    return true;
}

// Deletion, insertion and replacement share this path. The refusals come before the undo push, so
// a refused edit leaves text, caret and history alone.
bool kiv_edit_buffer_replace(kiv_edit_buffer* b, int32_t start, int32_t end, const char* text, int32_t length,
                             int32_t kind) {
    if (b->read_only) return false;
    if (!text || length < 0) length = 0;
    if (start > end) {
        int32_t swap = start;
        start = end;
        end = swap;
    }
    start = buffer_clamp_offset(b, start);
    end = buffer_clamp_offset(b, end);
    int64_t inserted = 0;
    // Carriage returns are left out of the count, which both the capacity test and the final caret
    // offset depend on.
    for (int32_t i = 0; i < length; i++) inserted += text[i] != '\r';
    // The 1 is for the terminating zero: replacing 3 bytes by 5 in a text of 10 needs 10 - 3 + 5 +
    // 1 = 13. The sum is 64-bit so that a huge insertion cannot wrap.
    if ((int64_t)b->length - (end - start) + inserted + 1 > (int64_t)capacity32(b)) {
        b->overflow = 1;
        return false;
    }
    if (inserted == 0 && start == end) return false;
    kiv_edit_state* s = &b->state->edit;
    // Pushed while the text still holds its old contents, which are what undo has to bring back.
    kiv_edit_undo_push(b->ctx, s, b->text, kind);
    kiv_edit_delete(b->text, &b->length, start, end);
    kiv_edit_insert_lines(b->text, &b->length, capacity32(b), start, text, length);
    s->caret = s->anchor = start + (int32_t)inserted;
    s->caret_after = s->caret;
    after_edit(b);
    return true;
}

bool kiv_edit_buffer_delete(kiv_edit_buffer* b, int32_t start, int32_t end, int32_t kind) {
    return kiv_edit_buffer_replace(b, start, end, nullptr, 0, kind);
}

bool kiv_edit_buffer_undo(kiv_edit_buffer* b) { return restore_step(b, 0); }

bool kiv_edit_buffer_redo(kiv_edit_buffer* b) { return restore_step(b, 1); }

// The key groups run in order, each starting from the caret the one before left: sides, vertical,
// Home, End, then select all.
void kiv_edit_buffer_move(kiv_code_editor_frame* frame, int32_t* vertical_steps, int32_t* page_steps) {
    kiv_edit_buffer* b = &frame->buffer;
    const float view_height = frame->view_height, line_height = frame->line_height;
    const kiv_input_state& in = b->ctx->input;
    const bool shift = (in.mods & KIV_MOD_SHIFT) != 0;
    const bool ctrl = (in.mods & KIV_MOD_CTRL) != 0;
    const bool whole = ctrl || (in.mods & KIV_MOD_SUPER) != 0;
    kiv_code_editor_state* es = b->state;
    kiv_edit_state* s = &es->edit;
    kiv_edit_target target = {b->text, b->length, capacity32(b), 1, s};
    constexpr int32_t kSideKeys[] = {KIV_KEY_LEFT, KIV_KEY_RIGHT};
    for (int32_t key : kSideKeys) {
        if (!in.key_presses[key]) continue;
        kiv_edit_op op = {};
        op.kind = key == KIV_KEY_LEFT ? KIV_EDIT_OP_LEFT : KIV_EDIT_OP_RIGHT;
        op.repeat = in.key_presses[key];
        op.extend = shift;
        op.by_word = ctrl;
        kiv_edit_apply(b->ctx, &target, op, kiv_ctx_time(b->ctx));
        b->scroll_to_caret = 1;
    }

    int32_t up = in.key_presses[KIV_KEY_UP], down = in.key_presses[KIV_KEY_DOWN];
    int32_t page_up = in.key_presses[KIV_KEY_PAGE_UP], page_down = in.key_presses[KIV_KEY_PAGE_DOWN];
    if (up || down || page_up || page_down) {
        int32_t page = page_lines(view_height, line_height);
        // Presses in opposite directions cancel out, and the 64-bit sum keeps large repeats from
        // wrapping.
        int64_t line = (int64_t)kiv_edit_buffer_line_of(b, s->caret) + down - up + (int64_t)page * (page_down - page_up);
        // Measured only on the first vertical move of a run, so passing from column 20 through a
        // line of 5 columns and on to a longer one returns to 20.
        if (es->preferred_column < 0) es->preferred_column = kiv_edit_buffer_column(b, s->caret);
        int32_t caret = line < 0                  ? 0
                        : line >= b->line_count ? b->length
                                                : kiv_edit_buffer_offset_at(b, (int32_t)line, (float)es->preferred_column);
        place(s, caret, shift);
        if (page_up || page_down) {
            // The view scrolls by as many lines as the page step, so the caret keeps roughly its
            // place in it.
            es->scroll_y += (double)page * (page_down - page_up) * line_height;
            if (!(es->scroll_y > 0)) es->scroll_y = 0;
        }
        b->scroll_to_caret = 1;
    }
    if (vertical_steps) *vertical_steps = up + down;
    if (page_steps) *page_steps = page_up + page_down;

    // One step per press, because home_of alternates: two presses in a frame can end elsewhere
    // than one.
    for (int32_t i = 0; i < in.key_presses[KIV_KEY_HOME]; i++) {
        place(s, whole ? 0 : home_of(b, s->caret), shift);
        b->scroll_to_caret = 1;
    }
    for (int32_t i = 0; i < in.key_presses[KIV_KEY_END]; i++) {
        place(s, whole ? b->length : buffer_line_end(b, kiv_edit_buffer_line_of(b, s->caret)), shift);
        b->scroll_to_caret = 1;
    }
    if (ctrl && in.key_presses[KIV_KEY_A]) {
        s->anchor = 0;
        s->caret = b->length;
        b->scroll_to_caret = 1;
    }
}
