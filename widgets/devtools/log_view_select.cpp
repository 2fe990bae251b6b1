// The log view's work on sequence numbers: the cache of matching lines, the selection
// by mouse and keyboard, and the copy of lines to the clipboard.
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "core/upcalls_internal.h"
#include "internal.h"

namespace {

// Keeps the list of matching lines, the selection and the clipboard text in terms of sequence
// numbers, which stay with a line while its place in the ring changes. A line's number is the log
// total at the moment it was added, so the held lines run from total - count up to total - 1.
// kiv_log_view_update_matches must run first in a frame, because the mouse, key and copy steps
// index st->matches. That array is kept in ascending order, which the binary search and the range
// walks rely on. Cursor and anchor may name lines that have since gone, so they are looked up
// again before use.
uint64_t kiv_log_oldest_number(const kiv_log_buffer* log) { return log->total - (uint64_t)log->count; }

// The held line with sequence number n, or null once it is gone.
const kiv_log_line* kiv_log_line_of(const kiv_log_buffer* log, uint64_t n, const char** text) {
    const uint64_t oldest = kiv_log_oldest_number(log);
    if (n < oldest || n >= log->total) return nullptr;
    return kiv_log_get(log, (int32_t)(n - oldest), text);
}

// Whether `text` holds `needle`, ASCII letters compared without case.
bool kiv_log_contains(const char* text, uint32_t length, const char* needle, uint32_t n) {
    if (n > length) return false;
    for (uint32_t i = 0; i + n <= length; i++)
        if (kiv_log_matches_at(text + i, needle, n)) return true;
    return false;
}

void kiv_log_match_append(kiv_ctx* ctx, kiv_log_view_state* st, const kiv_log_buffer* log, uint64_t n) {
    if (st->match_count == st->match_capacity) {
        // Doubles from 256 but stops at the line capacity, since no more lines than that can be
        // held: a log of 1000 grows through 256 and 512 to 1000. The last test makes sure there is
        // room for the entry about to be written.
        int64_t grown = st->match_capacity == 0 ? 256 : (int64_t)st->match_capacity * 2;
        if (grown > log->line_capacity) grown = log->line_capacity;
        if (grown < (int64_t)st->match_count + 1) grown = (int64_t)st->match_count + 1;
        st->matches = (uint64_t*)kiv_mem_realloc(ctx, st->matches, (size_t)grown * sizeof(uint64_t));
        st->match_capacity = (int32_t)grown;
    }
    st->matches[st->match_count++] = n;
}

kiv_scroll_state* kiv_log_scroll(kiv_ctx* ctx, const kiv_log_view_frame& f) {
    return kiv_kit_state_of<kiv_scroll_state>(ctx, f.scroll_id);
}

// Moves the cursor to row `row`, extending the selection with Shift.
void kiv_log_move_cursor(kiv_log_view_state* st, int32_t row, bool shift) {
    // The row must be a valid index into st->matches; both callers check or clamp it first.
    const uint64_t line = st->matches[row];
    // Without Shift the range starts anew at this line. With Shift an active selection keeps its
    // anchor, and otherwise the old cursor becomes it: from cursor 40, Shift to 55 selects 40 to
    // 55.
    if (!shift) st->anchor = line;
    else if (!st->selection_active) st->anchor = st->cursor_valid ? st->cursor : line;
    st->cursor = line;
    st->selection_active = 1;
    st->cursor_valid = 1;
}

} // namespace

// Returns the first index whose number is at least n, or match_count when there is none. For
// matches 3, 7, 9 the number 7 gives 1, 8 gives 2 and 10 gives 3.
int32_t kiv_log_view_lower_bound(const kiv_log_view_state* st, uint64_t n) {
    int32_t lo = 0, hi = st->match_count;
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (st->matches[mid] < n) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Rebuilds the cache when the log, the levels or the filter changed; otherwise it drops the
// matches that left the ring and scans only lines added since the last call.
void kiv_log_view_update_matches(kiv_ctx* ctx, kiv_log_view_frame& f) {
    kiv_log_view_state* st = f.state;
    const kiv_log_buffer* log = f.log;
    uint32_t mask = 0;
    for (uint32_t k = 0; k < 5; k++)
        if (st->levels[k]) mask |= 1u << k;
    const uint64_t oldest = kiv_log_oldest_number(log);
    int32_t dropped = 0;
    // scanned_to never passes the total of a log that only grows, so a smaller total means the log
    // was started over and the cached numbers no longer fit it.
    if (log != st->cached_log || mask != st->cached_mask || strcmp(st->search, st->filter) != 0 ||
        log->total < st->scanned_to) {
        memcpy(st->filter, st->search, sizeof st->filter);
        st->cached_log = log;
        st->cached_mask = mask;
        st->match_count = 0;
        // Starting at the oldest held line makes the loop below scan the whole ring. The width is
        // reset with it, so a long line that is now filtered out stops widening the list.
        st->scanned_to = oldest;
        st->max_text_width = 0.0f;
    } else {
        // The order is ascending, so lost lines form a prefix: with matches 3, 7, 9 and oldest 8,
        // two are dropped. The ranges overlap, hence memmove.
        dropped = kiv_log_view_lower_bound(st, oldest);
        if (dropped > 0) {
            memmove(st->matches, st->matches + dropped, (size_t)(st->match_count - dropped) * sizeof(uint64_t));
            st->match_count -= dropped;
        }
        // Lines that came and went between two calls are skipped.
        if (st->scanned_to < oldest) st->scanned_to = oldest;
    }
    const uint32_t filter_length = (uint32_t)strlen(st->filter);
    for (uint64_t n = st->scanned_to; n < log->total; n++) {
        const char* text = nullptr;
        const kiv_log_line* l = kiv_log_line_of(log, n, &text);
        if (!l || !(mask & (1u << l->level))) continue;
        if (filter_length > 0 && !kiv_log_contains(text, l->length, st->filter, filter_length)) continue;
        kiv_log_match_append(ctx, st, log, n);
    }
    st->scanned_to = log->total;
    // Once every selected line has gone there is nothing left to show selected.
    if (st->selection_active) {
        const uint64_t high = st->anchor > st->cursor ? st->anchor : st->cursor;
        if (st->match_count == 0 || high < st->matches[0]) st->selection_active = 0;
    }
    kiv_scroll_state* s = kiv_log_scroll(ctx, f);
    f.shown_bottom = s->target_y >= fmaxf(s->content_h - s->view_h, 0.0f) - 1.0f;
    // Lost rows shift the rest up, so the view moves by the same amount and the reader keeps the
    // same lines: 5 rows of 22 take 110 off. Offset and target move together so that no scroll
    // motion results. In follow mode kiv_log_follow sets the target instead.
    if (dropped > 0 && !st->follow) {
        const float by = (float)dropped * f.row_height;
        s->offset_y = fmaxf(s->offset_y - by, 0.0f);
        s->target_y = fmaxf(s->target_y - by, 0.0f);
    }
}

void kiv_log_view_mouse(kiv_ctx* ctx, kiv_log_view_frame& f) {
    kiv_log_view_state* st = f.state;
    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, f.list_id);
    f.list_active = in.active != 0;
    f.focus_visible = in.focus_visible != 0;
    f.hovered_row = -1;
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    if (kiv_state_rect_valid(ctx, f.list_id)) {
        const float top = kiv_state_rect(ctx, f.list_id).y;
        // Undoes the row layout: a pointer at 100 over a list top of 20 gives (100 - 20 - 6) / 22
        // = 3.36, so row 3.
        const double at = floor((double)(kiv_input_pointer(ctx).y - top - 6.0f) / (double)f.row_height);
        const int32_t count = st->match_count;
        const bool on_row = at >= 0.0 && at < (double)count;
        // The range is tested in double before the cast. A position above the rows becomes -1 and
        // one below becomes count, which the drag below clamps to the first or last row.
        const int32_t r = on_row ? (int32_t)at : (at < 0.0 ? -1 : count);
        if ((in.hovered || in.active) && on_row) f.hovered_row = r;
        if (kiv_input_button_pressed(ctx, 0) && in.hovered) {
            if (on_row) {
                const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
                kiv_log_move_cursor(st, r, shift && st->cursor_valid);
                st->dragging = 1;
            } else {
                // A press beside the rows drops the selection but leaves the cursor as the place
                // the keys go on from.
                st->selection_active = 0;
            }
        }
        // A drag moves only the cursor; the anchor stays on the line first pressed.
        if (st->dragging && in.active && down && count > 0) {
            st->cursor = st->matches[kiv_clampi(r, 0, count - 1)];
            st->selection_active = 1;
        }
    }
    if (!down) st->dragging = 0;
}

void kiv_log_view_keys(kiv_ctx* ctx, kiv_log_view_frame& f) {
    kiv_log_view_state* st = f.state;
    const int32_t count = st->match_count;
    if (!kiv_kit_has_focus(ctx, f.list_id) || count <= 0) return;
    const int32_t last = count - 1;
    // The keys start from the cursor's row. If its line is gone or filtered out, the next match
    // after it is used, or the last row when there is none; without a cursor they start from the
    // last row.
    int64_t b = last;
    if (st->cursor_valid) {
        const int32_t at = kiv_log_view_lower_bound(st, st->cursor);
        b = at < count ? at : last;
    }
    // A page is one row less than fits, so a row stays in sight: 300 / 22 gives 13 rows and a page
    // of 12. It is never less than 1.
    const double rows = floor((double)f.view_height / (double)f.row_height);
    const int64_t page = (int64_t)(rows > 2.0 ? fmin(rows, 1e9) : 2.0) - 1;
    const uint8_t* presses = ctx->input.key_presses;
    const int32_t up = presses[KIV_KEY_UP], down = presses[KIV_KEY_DOWN], page_down = presses[KIV_KEY_PAGE_DOWN];
    b += (int64_t)down - up + page * page_down;
    int64_t target = -1;
    const bool end = presses[KIV_KEY_END] > 0;
    // One move per frame: End wins over Home, Home over Page Up, and that over the arrows and Page
    // Down. A target of -1 means no such key was pressed.
    if (end) target = last;
    else if (presses[KIV_KEY_HOME] > 0) target = 0;
    else if (presses[KIV_KEY_PAGE_UP] > 0) target = b - page > 0 ? b - page : 0;
    else if (up || down || page_down) target = b > 0 ? b : 0;
    if (target >= 0) {
        const int32_t row = (int32_t)(target < last ? target : last);
        kiv_log_move_cursor(st, row, (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0);
        // kiv_log_follow reads these two later in the frame: landing on any other row than the
        // last leaves follow mode, and End asks to take it up again.
        if (row < last) f.key_left_last_row = true;
        if (end) f.follow_requested = true;
        kiv_scroll_state* s = kiv_log_scroll(ctx, f);
        // Scrolls no further than needed to show the row with its padding. Row 50 of height 22 has
        // its top at 1100, and a view of 300 needs a target between 834 and 1100.
        const float h = f.row_height, top = (float)row * h;
        if (s->target_y > top) s->target_y = top;
        if (top + h + 12.0f > s->target_y + f.view_height) s->target_y = top + h + 12.0f - f.view_height;
        kiv_ctx_request_frame(ctx);
    }
    if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_A)) {
        st->anchor = st->matches[0];
        st->cursor = st->matches[last];
        st->selection_active = 1;
        st->cursor_valid = 1;
    }
    if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_C)) f.copy_requested = true;
    // Escape is taken only when there is a selection to drop, so otherwise the key is left for
    // others.
    if (st->selection_active && kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) {
        kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
        st->selection_active = 0;
    }
}

void kiv_log_view_copy(kiv_ctx* ctx, kiv_log_view_frame& f) {
    kiv_log_view_state* st = f.state;
    const kiv_log_buffer* log = f.log;
    st->copy_time = kiv_ctx_time(ctx);
    if (!ctx->platform.clipboard_set || st->match_count == 0) return;
    // Without a selection every match is copied. With one, the walk still goes over st->matches,
    // so lines hidden by the filter inside the range are left out.
    uint64_t lo = st->matches[0], hi = st->matches[st->match_count - 1];
    if (st->selection_active) {
        lo = st->anchor < st->cursor ? st->anchor : st->cursor;
        hi = st->anchor < st->cursor ? st->cursor : st->anchor;
    }
    // The lower end may itself be gone or filtered out; the copy then starts at the next match
    // after it.
    const int32_t first = kiv_log_view_lower_bound(st, lo);
    // Each line takes its bytes and at most 20 more: "00:00:00.000 error " and the LF.
    uint64_t size = 1;
    // This walk and the one that writes must visit the same lines, as the first sizes the block
    // for the second.
    for (int32_t k = first; k < st->match_count && st->matches[k] <= hi; k++) {
        const kiv_log_line* l = kiv_log_line_of(log, st->matches[k], nullptr);
        if (l) size += (uint64_t)l->length + 20;
    }
    // A block a 32-bit build cannot address copies nothing rather than a wrapped size.
    if (size > (uint64_t)SIZE_MAX) return;
    char* out = (char*)kiv_mem_alloc(ctx, (size_t)size);
    uint64_t used = 0;
    for (int32_t k = first; k < st->match_count && st->matches[k] <= hi; k++) {
        const char* text = nullptr;
        const kiv_log_line* l = kiv_log_line_of(log, st->matches[k], &text);
        if (!l) continue;
        char prefix[40];
        char time_text[16];
        int p;
        if (f.timestamps) {
            kiv_log_time_text(l->time, time_text);
            p = snprintf(prefix, sizeof prefix, "%s %-5s ", time_text, kiv_log_level_name(l->level));
        } else {
            p = snprintf(prefix, sizeof prefix, "%-5s ", kiv_log_level_name(l->level));
        }
        // Checks prefix, text and LF against the space left, keeping the last byte of the block
        // for the NUL.
        if (used + (uint64_t)p + l->length + 1 > size - 1) break;
        memcpy(out + used, prefix, (size_t)p);
        memcpy(out + used + p, text, l->length);
        used += (uint64_t)p + l->length;
        // kiv_log_commit has turned control characters into spaces, so each log line makes exactly
        // one line of the copied text.
        out[used++] = '\n';
    }
    if (used > 0) used--; // the last LF
    out[used] = 0;
    kiv_kit_clipboard_set(ctx, out);
    kiv_mem_free(ctx, out);
}
