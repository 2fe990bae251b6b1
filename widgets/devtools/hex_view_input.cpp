// The hex view's mouse, wheel, keyboard, typing, copy and goto, and its scrolling.
#include <math.h>

#include "internal.h"
#include "widgets/salts.h"

namespace {

// Copies beyond this many source bytes are cut: the clipboard text grows threefold.
constexpr uint64_t kiv_hex_copy_cap = 4194304;

// The far end of the selection from `from`: the selection's last byte when `from` is
// its first and it holds more than one, else its first; `from` itself without one.
uint64_t kiv_hex_anchor(const kiv_hex_selection& sel, uint64_t from) {
    // For bytes 10 to 14, a cursor on 10 gives 14 and a cursor on 14 gives 10. This lets a drag or
    // a shifted key go on from the cursor without the anchor being stored anywhere.
    if (sel.length == 0) return from;
    if (from == sel.start && sel.length > 1) return sel.start + sel.length - 1;
    return sel.start;
}

// Both ends are included and may come in either order: anchor 14 to 10 gives start 10, length 5,
// with the cursor on 10. The result holds at least one byte.
void kiv_hex_select(kiv_hex_selection& sel, uint64_t anchor, uint64_t to) {
    sel.cursor = to;
    sel.start = anchor < to ? anchor : to;
    sel.length = (anchor < to ? to - anchor : anchor - to) + 1;
}

int kiv_hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The selection (at most the cap) as "00 41 FF", or with `text` as printable
// characters and dots, to the clipboard; whether a hook took it.
bool kiv_hex_copy(kiv_ctx* ctx, const uint8_t* data, const kiv_hex_selection& sel, bool text) {
    // Expects a selection that is not empty and lies inside the data. With no bytes the hex form
    // would have no slot for its terminator.
    const uint64_t n = sel.length < kiv_hex_copy_cap ? sel.length : kiv_hex_copy_cap;
    // In hex each byte takes two digits and a space, and the last space's slot holds the
    // terminator: 3 bytes need 9 characters.
    const size_t size = (size_t)(text ? n + 1 : 3 * n);
    char* out = (char*)kiv_mem_alloc(ctx, size);
    if (!out) kiv_mem_oom_abort();
    static const char digits[] = "0123456789ABCDEF";
    const uint8_t* p = data + sel.start;
    if (text) {
        for (uint64_t i = 0; i < n; i++) out[i] = p[i] >= 32 && p[i] <= 126 ? (char)p[i] : '.';
        out[n] = 0;
    } else {
        for (uint64_t i = 0; i < n; i++) {
            out[3 * i] = digits[p[i] >> 4];
            out[3 * i + 1] = digits[p[i] & 15];
            out[3 * i + 2] = i + 1 < n ? ' ' : 0;
        }
    }
    const bool taken = kiv_kit_clipboard_set(ctx, out);
    kiv_mem_free(ctx, out);
    return taken;
}

// Moves the cursor by the navigation keys pressed this frame; whether any was.
bool kiv_hex_navigate(kiv_ctx* ctx, const kiv_hex_view_frame& f, uint64_t* x) {
    // Needs data: with length 0 the last index would wrap.
    const uint64_t last = f.length - 1, per_row = (uint64_t)f.layout.bytes_per_row;
    const double rows_in_page = floor(f.visible_rows) - 1.0;
    // A page is one row less than the whole rows visible, so one row stays in sight, and at least
    // one row. With 10.4 rows of 16 bytes it is 9 rows, or 144 bytes.
    const uint64_t page = per_row * (uint64_t)(rows_in_page > 1.0 ? rows_in_page : 1.0);
    const bool ctrl = (kiv_input_mods(ctx) & KIV_MOD_CTRL) != 0;
    bool any = false;
    uint64_t v = *x;
    if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT)) {
        any = true;
        if (v > 0) v--;
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT)) {
        any = true;
        if (v < last) v++;
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_UP)) {
        any = true;
        if (v >= per_row) v -= per_row;
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) {
        any = true;
        if (last - v >= per_row) v += per_row;
        else if (v / per_row < last / per_row) v = last;
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_PAGE_UP)) {
        any = true;
        // Less than a page from the top, the cursor goes to the first row and keeps its column.
        v = v < page ? v % per_row : v - page;
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_PAGE_DOWN)) {
        any = true;
        v = last - v < page ? last : v + page;
    }
    const bool home = kiv_input_key_pressed(ctx, KIV_KEY_HOME) != 0;
    const bool end = kiv_input_key_pressed(ctx, KIV_KEY_END) != 0;
    bool decided = false;
    if (home) {
        any = true;
        if (ctrl) {
            // Ctrl with both keys at once goes to the end, and decided stops the End branch from
            // running again.
            v = end ? last : 0;
            decided = true;
        } else {
            v -= v % per_row;
        }
    }
    if (end && !decided) {
        any = true;
        if (ctrl) {
            v = last;
        } else {
            const uint64_t row_end = v - v % per_row + (per_row - 1);
            v = row_end < last ? row_end : last;
        }
    }
    *x = v;
    return any;
}

// Brings the cursor's row into view, centred for a goto.
void kiv_hex_reveal(kiv_ctx* ctx, kiv_hex_view_frame& f, bool centre) {
    // Works on the target and not on the current scroll, so keys pressed during an easing build on
    // where it is heading. The result may lie outside the range; the caller clamps it.
    kiv_hex_view_state& st = *f.state;
    const double row = (double)(f.selection->cursor / (uint64_t)f.layout.bytes_per_row);
    const double t = f.visible_rows;
    if (centre) {
        // A row already in full view is left alone. Otherwise its middle goes to the middle of the
        // view: row 100 with 10 rows visible gives 95.5, a view from 95.5 to 105.5.
        if (st.scroll_target > row || row + 1.0 > st.scroll_target + t) st.scroll_target = row - t / 2.0 + 0.5;
    } else if (row < st.scroll_target) {
        st.scroll_target = row;
    } else if (row + 1.0 > st.scroll_target + t) {
        st.scroll_target = row + 1.0 - t;
    }
    kiv_ctx_request_frame(ctx);
}

} // namespace

void kiv_hex_view_interact(kiv_ctx* ctx, kiv_hex_view_frame& f) {
    kiv_hex_view_state& st = *f.state;
    kiv_hex_selection& sel = *f.selection;
    const bool has_data = f.length > 0;
    const float e = f.row_height, o = f.rows_top, m = f.body_height;
    const double t = f.visible_rows, u = f.max_scroll;
    const double now = kiv_ctx_time(ctx);
    const float dt = kiv_ctx_dt(ctx);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const bool down = kiv_input_button_down(ctx, 0) != 0;
    const bool shift = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;

    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, f.body_id);
    f.focus_visible = in.focus_visible != 0;
    const bool strip = u > 0.0 && in.hovered && f.body_known && p.x >= f.body.x + f.body.w - 12.0f;
    const float thumb = fmaxf(28.0f, (float)(t / (t + u)) * (m - 6.0f));
    const float lx = p.x - f.body.x;
    // The row under the pointer with its fraction, the inverse of the draw callback's row
    // position.
    const double rr = (double)(p.y - o - 4.0f) / (double)e + st.scroll;
    const bool in_rows = p.y >= o && rr >= 0.0 && rr < (double)f.rows;

    if (f.body_known && has_data) {
        if (kiv_input_button_pressed(ctx, 0) && in.hovered) {
            st.nibble_pending = 0;
            if (strip) {
                st.thumb_dragging = 1;
                const float top = o + 3.0f + (float)(st.scroll / u) * (m - 6.0f - thumb);
                // Pressing the thumb keeps the point that was grabbed. Pressing the track beside
                // it uses half the thumb, which centres the thumb on the pointer.
                st.grab_offset = p.y >= top && p.y < top + thumb ? p.y - top : thumb * 0.5f;
            } else if (p.y >= o) {
                if (in_rows) {
                    // With clamping on and data present the hit is a real byte, so the casts to
                    // unsigned below hold.
                    const int64_t b = kiv_hex_hit_column(&f.layout, lx, (uint64_t)floor(rr), f.length, 1);
                    const uint64_t anchor = shift ? kiv_hex_anchor(sel, sel.cursor) : (uint64_t)b;
                    kiv_hex_select(sel, anchor, (uint64_t)b);
                    st.drag_selecting = 1;
                } else {
                    sel.length = 0;
                }
            }
        }
        // Clamping is off here, so a pointer beside the cells or past the last byte hovers
        // nothing.
        if (in.hovered && !in.active && !strip && in_rows)
            f.result.hovered = kiv_hex_hit_column(&f.layout, lx, (uint64_t)floor(rr), f.length, 0);
        if (st.thumb_dragging && in.active && down) {
            // The inverse of the thumb position in the draw callback: its travel is the track less
            // its own height. The floor of 1 avoids dividing by zero when the thumb fills the
            // track.
            const float frac = kiv_clamp01((p.y - o - 3.0f - st.grab_offset) / fmaxf(1.0f, m - 6.0f - thumb));
            // Current and target scroll are set together so the thumb follows the pointer without
            // easing.
            st.scroll = st.scroll_target = (double)frac * u;
            st.activity_time = now;
        }
        if (st.drag_selecting && in.active && down) {
            double speed = 0.0;
            // Rows per unit of kiv_ctx_dt, growing with the distance outside: 40 px above with 20
            // px rows gives 40 * 8 / 20 + 6 = 22. The frame requested below keeps the scrolling
            // going while the pointer rests.
            if (p.y < o) speed = -((double)(o - p.y) * 8.0 / e + 6.0);
            else if (p.y > o + m) speed = (double)(p.y - o - m) * 8.0 / e + 6.0;
            if (speed != 0.0) {
                const double moved = fmin(fmax(st.scroll + speed * dt, 0.0), u);
                st.scroll = st.scroll_target = moved;
                kiv_ctx_request_frame(ctx);
            }
            double row = floor((double)(p.y - o - 4.0f) / (double)e + st.scroll);
            // The row is held to those in view, so a pointer far outside selects up to the visible
            // edge and the scrolling brings in the rest.
            row = fmax(row, floor(st.scroll));
            row = fmin(row, ceil(st.scroll + t) - 1.0);
            row = fmin(fmax(row, 0.0), (double)f.rows - 1.0);
            const int64_t b = kiv_hex_hit_column(&f.layout, lx, (uint64_t)row, f.length, 1);
            if (b >= 0 && (uint64_t)b != sel.cursor) kiv_hex_select(sel, kiv_hex_anchor(sel, sel.cursor), (uint64_t)b);
        }
    }
    if (!down) {
        st.drag_selecting = 0;
        st.thumb_dragging = 0;
    }

    if (kiv_kit_wheel_target(ctx, f.wheel_id) && u > 0.0) {
        const float steps = kiv_kit_wheel(ctx).y;
        if (steps != 0.0f) {
            st.scroll_target -= (double)steps * 3.0;
            st.activity_time = now;
            kiv_kit_wheel_consume(ctx, false, true);
        }
    }

    const bool focused = kiv_kit_has_focus(ctx, f.body_id);
    bool centre = false, reveal = false;
    if (st.goto_pending) {
        // Cleared even when there is no data, so a goto on an empty view is dropped and does not
        // wait for data.
        st.goto_pending = 0;
        if (has_data) {
            const uint64_t to = st.goto_offset < f.length ? st.goto_offset : f.length - 1;
            sel.start = sel.cursor = to;
            sel.length = 1;
            st.nibble_pending = 0;
            centre = reveal = true;
        }
    }
    if (focused && has_data) {
        const int32_t mods = kiv_input_mods(ctx);
        const bool ctrl = (mods & KIV_MOD_CTRL) != 0;
        const uint64_t w = sel.cursor;
        uint64_t x = w;
        if (kiv_hex_navigate(ctx, f, &x)) {
            // Shift keeps the far end of the selection, found from the cursor before the move;
            // without it the selection becomes the one byte at the new cursor.
            kiv_hex_select(sel, shift ? kiv_hex_anchor(sel, w) : x, x);
            st.nibble_pending = 0;
            reveal = true;
        }
        if (ctrl && kiv_input_key_pressed(ctx, KIV_KEY_A)) {
            sel.start = 0;
            sel.length = f.length;
            sel.cursor = f.length - 1;
        }
        bool skip_rest = false;
        if (ctrl && kiv_input_key_pressed(ctx, KIV_KEY_C)) {
            if (sel.length > 0) f.result.copied = kiv_hex_copy(ctx, f.data, sel, shift) ? 1 : 0;
            else skip_rest = true;
        }
        // The key is taken only if there is a selection to clear.
        if (!skip_rest && sel.length > 0 && kiv_kit_key_take(ctx, KIV_KEY_ESCAPE)) {
            sel.length = 0;
            st.nibble_pending = 0;
        }
        const bool plain = (mods & (KIV_MOD_CTRL | KIV_MOD_ALT | KIV_MOD_SUPER)) == 0;
        if (!skip_rest && f.edit && plain && ctx->input.text_len > 0) {
            // The cursor may have moved since the first digit, for example by Ctrl+A; the next
            // digit must then start a new byte.
            if (st.nibble_pending && st.nibble_offset != sel.cursor) st.nibble_pending = 0;
            uint64_t lo = UINT64_MAX, hi = 0;
            for (int32_t i = 0; i < ctx->input.text_len; i++) {
                const int digit = kiv_hex_digit(ctx->input.text[i]);
                if (digit < 0) continue;
                const uint64_t at = sel.cursor;
                uint8_t& byte = f.edit[at];
                // The first digit replaces the high half at once and the second the low half, then
                // the cursor moves on: '4' and 'F' typed on 00 give 40, then 4F. On the last byte
                // the cursor stays, so further digits overwrite that byte.
                if (!st.nibble_pending) {
                    byte = (uint8_t)((byte & 0x0F) | (digit << 4));
                    st.nibble_pending = 1;
                    st.nibble_offset = at;
                } else {
                    byte = (uint8_t)((byte & 0xF0) | digit);
                    st.nibble_pending = 0;
                    if (sel.cursor < f.length - 1) sel.cursor++;
                }
                lo = at < lo ? at : lo;
                hi = at > hi ? at : hi;
                sel.start = sel.cursor;
                sel.length = 1;
            }
            // The bounds start crossed, so this holds only if a hex digit was typed; other text is
            // left undropped. Three digits from byte 5 touch bytes 5 and 6 and report start 5,
            // length 2.
            if (lo <= hi) {
                f.result.edited = 1;
                f.result.edit_start = lo;
                f.result.edit_length = hi - lo + 1;
                kiv_kit_typed_text_drop(ctx);
                kiv_kit_focus_take_visible(ctx, f.body_id);
                reveal = true;
            }
        }
    }
    if (reveal) kiv_hex_reveal(ctx, f, centre);

    // The wheel, a reveal or shorter data can each leave the scroll out of range, so the limits
    // are applied after all of them.
    st.scroll_target = fmin(fmax(st.scroll_target, 0.0), u);
    if (st.scroll > u) st.scroll = u;
    const float speed = ctx->theme.live.anim_speed;
    // The exponential makes the easing independent of the frame rate: at speed 1 about 99% of the
    // distance is covered in 0.14, since exp(-4.6) is about 0.01. A speed of zero goes straight to
    // the target.
    if (speed > 0.0f && dt > 0.0f && st.scroll != st.scroll_target) {
        // Rows, not a fraction: kept in f64 and snapped within a hundredth of a row.
        st.scroll += (st.scroll_target - st.scroll) * (1.0 - exp(-4.6 * (double)dt / (0.14 * (double)speed)));
        if (fabs(st.scroll_target - st.scroll) < 0.01) st.scroll = st.scroll_target;
        else kiv_ctx_request_frame(ctx);
    } else {
        st.scroll = st.scroll_target;
    }

    f.bar_hot = st.thumb_dragging || strip;
    const double since = now - st.activity_time;
    const bool recent = st.activity_time > 0.0 && since < 0.9;
    // Asks to be woken just after the 0.9 runs out, since without input there might be no frame in
    // which the bar could begin to fade.
    if (recent) kiv_ctx_request_wake(ctx, (float)(0.9 - since + 0.01));
    kiv_kit_hover_fade(ctx, &st.bar_fade, st.thumb_dragging || f.bar_hot || recent, 0.12f, 0.3f);
}

extern "C" void kiv_hex_view_goto(kiv_ctx* ctx, const char* label, uint64_t offset) {
    kiv_hex_view_state* st =
        kiv_kit_state_find<kiv_hex_view_state>(ctx, kiv_id_hash(ctx, label) ^ kiv_salt_hex_view_state, true);
    if (!st) return;
    st->goto_offset = offset;
    st->goto_pending = 1;
    kiv_ctx_request_frame(ctx);
}
