// The terminal: a line buffer shown as a wrapping scrollback with mouse selection and
// copy, and below it a prompt with a one-line input that keeps a history. It runs no
// program; the host feeds the buffer and reads the submitted lines.
#include "widgets/textviews/internal.h"

#include "core/input_internal.h"
#include "widgets/kit_edit.h"
#include "widgets/kit.h"
#include "widgets/salts.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kTerminalDefaultSize = 13.0f;    // text size, pixels
constexpr float kTerminalDefaultHeight = 320.0f; // box height, pixels
constexpr float kTerminalInputHeight = 34.0f;
constexpr float kTerminalGuessWidth = 580.0f;  // usable text width before the first layout
constexpr float kTerminalGuessView = 280.0f;   // view height before the first layout, no fixed height
constexpr float kTerminalWheelRows = 3.0f;     // rows a notch scrolls
// Entries kept; adding one more to a full history drops the oldest.
constexpr int32_t kTerminalHistory = 32;
constexpr int32_t kTerminalHistoryBytes = 255; // kept of an entry, NUL apart
constexpr uint32_t kTerminalCopyBlock = 262144;
// Hashed with the widget's id as its seed, so the input's id follows from that of its terminal.
constexpr const char* kTerminalInputName = "#term-input";

// Sizes and scroll limits worked out afresh in a call of kiv_terminal and not stored between
// frames.
struct terminal_metrics {
    float size, cell, line_height;
    // Stays zero while known is false, which is why the mouse code checks known before it maps the
    // pointer.
    float x, y, w, h; // the scrollback's rectangle of the last frame
    bool known;
    int32_t columns;  // M
    double total;     // T
    // Counted in rows, not pixels, like the scroll position it limits.
    double max_scroll; // S
};

// Here k counts from the oldest held line, and the array is a ring. With a capacity of 100 and
// start 98, k = 3 is found at index 1.
const kiv_line_buffer_line& terminal_line(const kiv_line_buffer* b, int32_t k) {
    return b->lines[(b->start + k) % b->line_capacity];
}

// Lines have running numbers that do not shift when the ring drops old ones, so a selection stays
// on its text. With generation 150 and 100 lines held, the numbers are 50 to 149.
uint64_t terminal_oldest_number(const kiv_line_buffer* b) { return b->generation - (uint64_t)b->count; }

// Derives the wrap width and scroll range from the rectangle laid out in the last frame, because
// this frame's layout is not known yet. Before there is one, guessed sizes stand in.
terminal_metrics terminal_measure(kiv_ctx* ctx, const kiv_terminal_options& o, const kiv_line_buffer* b,
                                  uint32_t scrollback_id) {
    terminal_metrics m{};
    m.size = kiv_text_scaled(ctx, o.size > 0.0f ? o.size : kTerminalDefaultSize);
    const float zero = kiv_text_measure_mono(ctx, m.size, "0", 1, 1);
    // A font that measures nothing gets a cell of 0.6 times the text size, which keeps the
    // division below meaningful.
    m.cell = zero > 0.0f ? zero : 0.6f * m.size;
    m.line_height = ceilf(1.45f * m.size);
    // Written as a negated test so that NaN is caught too; the line height is a divisor here and
    // in the drawing.
    if (!(m.line_height >= 1.0f)) m.line_height = 1.0f;
    m.known = kiv_state_rect_valid(ctx, scrollback_id) != 0;
    float usable, view;
    if (m.known) {
        const kiv_rect r = kiv_state_rect(ctx, scrollback_id);
        m.x = r.x;
        m.y = r.y;
        m.w = r.w;
        m.h = r.h;
        // Ten pixels on each side, the left ten being where the drawing puts column 0.
        usable = r.w - 20.0f;
        view = r.h;
    } else {
        usable = kTerminalGuessWidth;
        // A fixed height of 320 gives 280, the same as the guess used when no height is set.
        view = o.height > 0.0f ? o.height - 40.0f : kTerminalGuessView;
    }
    const float fit = floorf(usable / m.cell);
    // At least 8 columns, so wrapping never divides by zero, and a cap before the cast, since a
    // float beyond the int32 range cannot be converted. A usable width of 580 with a cell of 7.8
    // gives 74.
    m.columns = fit > 8.0f ? (fit < 1.0e6f ? (int32_t)fit : 1000000) : 8;
    if (b) {
        int64_t rows = 0;
        // A negative stop makes the walk run to the end and report the number of all wrapped rows.
        kiv_terminal_rows_walk(b, m.columns, -1.0, &rows);
        m.total = (double)rows;
    }
    // Twelve pixels of the view are padding. With 100 rows of 19 pixels in a view of 280, 268 / 19
    // = 14.1 rows fit and the scroll ends at about 85.9.
    const double most = m.total - (double)(view - 12.0f) / m.line_height;
    m.max_scroll = most > 0.0 ? most : 0.0;
    return m;
}

// The buffer's line and column under the pointer (the last line past the end).
void terminal_pointer_cell(const kiv_ctx* ctx, const terminal_metrics& m, const kiv_line_buffer* b, double scroll,
                           uint64_t* line, uint32_t* column) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    // Turns the pointer's height into a row of the whole buffer, past the 6 pixels above the first
    // row. At 44 pixels below the top, with rows of 19 and a scroll of 10, this is row 12.
    double r = (double)(p.y - m.y - 6.0f) / m.line_height + scroll;
    if (!(r > 0.0)) r = 0.0;
    int64_t first = 0; // first row of line k
    int32_t k = kiv_terminal_rows_walk(b, m.columns, r, &first);
    if (k == b->count) {
        k = b->count - 1;
        // Past the end the walk reports the total number of rows, so the last line's own rows are
        // taken off to get back to its first.
        first -= kiv_terminal_rows_of(terminal_line(b, k).columns, m.columns);
    }
    const kiv_line_buffer_line& l = terminal_line(b, k);
    // Adding a half rounds to the nearest cell boundary, so the right half of a character selects
    // the position after it. With a cell of 7.8, 25 pixels give 3 and 28 give 4.
    const float cell = floorf((p.x - m.x - 10.0f) / m.cell + 0.5f);
    const int64_t within = cell > 0.0f ? (cell < (float)m.columns ? (int64_t)cell : m.columns) : 0;
    const double into = floor(r) - (double)first;
    // Limited before the cast, because a huge double would not fit the integer.
    const int64_t whole = into > 0.0 ? (int64_t)fmin(into, 2147483647.0) : 0;
    // The column counts along the unwrapped line: cell 5 in the third row of an 80 column wrap is
    // 5 + 80 * 2 = 165. Beyond the text it falls back to the line's end.
    const int64_t c = within + (int64_t)m.columns * whole;
    *line = terminal_oldest_number(b) + (uint64_t)k;
    *column = c < (int64_t)l.columns ? (uint32_t)c : l.columns;
}

bool terminal_cell_before(uint64_t line_a, uint32_t col_a, uint64_t line_b, uint32_t col_b) {
    return line_a < line_b || (line_a == line_b && col_a < col_b);
}

// Positions in reading order, the end column exclusive. The state itself keeps the ends as anchor
// and moving end.
struct terminal_selection {
    uint64_t start_line, end_line;
    uint32_t start_column, end_column;
};

// Dragging upwards puts the moving end before the anchor; the two are swapped in the result and
// the state is left as it is.
terminal_selection terminal_ordered(const kiv_terminal_state* s) {
    if (terminal_cell_before(s->end_line, s->end_column, s->anchor_line, s->anchor_column))
        return {s->end_line, s->anchor_line, s->end_column, s->anchor_column};
    return {s->anchor_line, s->end_line, s->anchor_column, s->end_column};
}

// The selected text without its escape sequences, lines joined by LF, at most
// kTerminalCopyBlock - 2 bytes; `out` holds kTerminalCopyBlock bytes.
void terminal_selected_text(const kiv_line_buffer* b, const terminal_selection& sel, char* out) {
    uint32_t n = 0;
    // The check comes before each byte, so n reaches at most this value and the closing NUL still
    // fits.
    const uint32_t limit = kTerminalCopyBlock - 2;
    const uint64_t oldest = terminal_oldest_number(b);
    // Lines that have left the ring since the selection was made are skipped.
    const uint64_t first = sel.start_line > oldest ? sel.start_line : oldest;
    for (uint64_t number = first; number <= sel.end_line && number < b->generation && n < limit; number++) {
        if (number != first) out[n++] = '\n';
        const kiv_line_buffer_line& l = terminal_line(b, (int32_t)(number - oldest));
        const char* t = b->bytes + l.offset;
        // If the first selected line is gone, no held line matches its number, so the oldest
        // remaining one is copied from column 0.
        const uint32_t from = number == sel.start_line ? sel.start_column : 0;
        const uint32_t to = number == sel.end_line ? sel.end_column : UINT32_MAX;
        uint32_t column = 0;
        for (uint32_t i = 0; i < l.length && n < limit;) {
            const uint8_t c = (uint8_t)t[i];
            // An escape sequence takes up no column: the escape, an optional bracket and
            // everything up to the final byte are passed over. In "\x1b[2m" that is four bytes.
            if (c == 27) {
                i++;
                if (i < l.length && t[i] == '[') i++;
                while (i < l.length && !((uint8_t)t[i] >= 0x40 && (uint8_t)t[i] <= 0x7E)) i++;
                i++;
                continue;
            }
            // Only a byte that begins a character moves the column; UTF-8 continuation bytes
            // follow the decision made for their first byte. With from 2 and to 4, "abcdef" yields
            // "cd": c raises the column to 3, d to 4, and e stops the line.
            if (c < 0x80 || c > 0xBF) {
                if (column >= to) break;
                column++;
            }
            if (column > from) out[n++] = (char)c;
            i++;
        }
    }
    out[n] = 0;
}

void terminal_copy(kiv_ctx* ctx, const kiv_line_buffer* b, const kiv_terminal_state* s) {
    // Without a platform clipboard there is nothing to do, so the large block is not allocated.
    if (!ctx->platform.clipboard_set) return;
    char* text = (char*)kiv_mem_alloc(ctx, kTerminalCopyBlock);
    terminal_selected_text(b, terminal_ordered(s), text);
    kiv_kit_clipboard_set(ctx, text);
    kiv_mem_free(ctx, text);
}

// Replaces the input text, cut to leave room for the closing NUL, and moves the field's caret to
// its end.
void terminal_set_input(kiv_ctx* ctx, kiv_terminal_state* s, uint32_t input_id, const char* text) {
    const int32_t n = kiv_utf8_clamp(text, kiv_kit_text_length(text), (int32_t)sizeof s->input - 1);
    memmove(s->input, text, (size_t)n);
    s->input[n] = 0;
    // The field keeps its caret apart from the text, so both ends of its selection have to follow,
    // or they would still refer to the old text. Before the field has any state there is nothing
    // to move.
    auto* field = kiv_kit_state_find_owned<kiv_edit_state>(ctx, input_id, kiv_edit_state_release);
    if (field) field->caret = field->anchor = n;
    // A select-all left for the field would undo the caret placed here.
    kiv_kit_take_select_all(ctx, input_id, true);
}

// The position runs from 0, the oldest entry, to history_count, one past the newest, which stands
// for an empty line. With three entries the first Up goes from 3 to 2 and shows the newest; Down
// from there empties the input. Text typed before browsing is not kept.
void terminal_history_step(kiv_ctx* ctx, kiv_terminal_state* s, uint32_t input_id, int32_t step) {
    if (!s->browsing) {
        s->browsing = 1;
        s->history_position = s->history_count;
    }
    s->history_position = kiv_clampi(s->history_position + step, 0, s->history_count);
    terminal_set_input(ctx, s, input_id, s->history_position < s->history_count ? s->history[s->history_position] : "");
}

// Empty lines and a repeat of the newest entry are not stored; an equal entry further back does
// not prevent it.
void terminal_history_add(kiv_terminal_state* s) {
    if (!s->input[0]) return;
    const int32_t n = kiv_utf8_clamp(s->input, kiv_kit_text_length(s->input), kTerminalHistoryBytes);
    const char* newest = s->history_count > 0 ? s->history[s->history_count - 1] : nullptr;
    // Compares the shortened text, so lines that differ only after the stored bytes count as a
    // repeat.
    if (newest && (int32_t)strlen(newest) == n && memcmp(newest, s->input, (size_t)n) == 0) return;
    if (s->history_count == kTerminalHistory) {
        // Moves entries 1 to 31 down by one over the oldest, which frees the last slot. The ranges
        // overlap, hence memmove.
        memmove(s->history[0], s->history[1], sizeof s->history[0] * (kTerminalHistory - 1));
        s->history_count--;
    }
    char* entry = s->history[s->history_count++];
    memcpy(entry, s->input, (size_t)n);
    entry[n] = 0;
}

// What the steps of one kiv_terminal call pass to each other. Only the state behind s lasts until
// the next frame.
struct terminal_frame {
    kiv_ctx* ctx;
    kiv_terminal_options o;
    kiv_line_buffer* buffer; // null when absent or disabled
    kiv_terminal_state* s;
    uint32_t id, scrollback_id, wheel_id, input_id;
    terminal_metrics m;
    kiv_interaction ia;
};

// Has to run before terminal_mouse, which maps the pointer with the scroll position settled here.
void terminal_wheel(terminal_frame& f) {
    kiv_terminal_state* s = f.s;
    const double most = f.m.max_scroll;
    if (kiv_kit_wheel_target(f.ctx, f.wheel_id)) {
        const float notches = kiv_kit_wheel(f.ctx).y;
        if (notches != 0.0f) {
            s->scroll -= (double)kTerminalWheelRows * notches;
            // Half a row short of the end still counts as the end, so the view goes on following
            // new lines. One notch up from 85.9 gives 82.9 and lets go.
            s->stick = s->scroll >= most - 0.5;
            kiv_kit_wheel_consume(f.ctx, true, true);
        }
    }
    // The end may have moved since the last frame; a view that sticks moves with it. The limits
    // come afterwards, for a buffer that has become shorter.
    if (s->stick) s->scroll = most;
    if (!(s->scroll >= 0.0)) s->scroll = 0.0;
    if (s->scroll > most) s->scroll = most;
    // Also sticks a view that got to the end without the wheel, such as by dragging or because the
    // content shrank.
    if (s->scroll >= most - 0.01) s->stick = 1;
}

void terminal_mouse(terminal_frame& f) {
    kiv_ctx* ctx = f.ctx;
    kiv_terminal_state* s = f.s;
    const bool cells = f.m.known && f.buffer;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    // A press sets both ends to the same cell and drops the earlier selection; nothing is selected
    // until the pointer has moved.
    if (f.ia.active && kiv_input_button_pressed(ctx, 0) && cells) {
        terminal_pointer_cell(ctx, f.m, f.buffer, s->scroll, &s->anchor_line, &s->anchor_column);
        s->end_line = s->anchor_line;
        s->end_column = s->anchor_column;
        s->dragging = 1;
        s->selection = 0;
        s->press_x = p.x;
        s->press_y = p.y;
    } else if (s->dragging && kiv_input_button_down(ctx, 0) && cells) {
        terminal_pointer_cell(ctx, f.m, f.buffer, s->scroll, &s->end_line, &s->end_column);
        // A click that wobbles by up to 3 pixels, both directions added, selects nothing. Once
        // set, the flag holds even if the pointer comes back.
        if (fabsf(p.x - s->press_x) + fabsf(p.y - s->press_y) > 3.0f) s->selection = 1;
        if (p.y < f.m.y) {
            // Above the box the view scrolls half a row a frame. The frame requested below keeps
            // it going while the pointer rests.
            s->scroll = s->scroll - 0.5 > 0.0 ? s->scroll - 0.5 : 0.0;
            // Without this, terminal_wheel would put the view back at the end in the next frame.
            s->stick = 0;
            kiv_ctx_request_frame(ctx);
        } else if (p.y > f.m.y + f.m.h) {
            s->scroll = s->scroll + 0.5 < f.m.max_scroll ? s->scroll + 0.5 : f.m.max_scroll;
            kiv_ctx_request_frame(ctx);
        }
    }
    // Kept apart from the chain above so that a drag also ends when the buffer or the rectangle is
    // missing. Focus moves on release, not on the press.
    if (s->dragging && !kiv_input_button_down(ctx, 0)) {
        s->dragging = 0;
        kiv_kit_focus_take(ctx, f.o.no_input ? f.scrollback_id : f.input_id);
    }
}

// Whether the input line holds a selection of its own, which its field copies.
bool terminal_input_selected(terminal_frame& f) {
    if (!kiv_kit_has_focus(f.ctx, f.input_id)) return false;
    const auto* field = kiv_kit_state_find_owned<kiv_edit_state>(f.ctx, f.input_id, kiv_edit_state_release);
    return field && field->caret != field->anchor;
}

// Runs before the input field is built, so the keys taken here are dealt with ahead of the field.
void terminal_keys(terminal_frame& f, kiv_terminal_result* result) {
    kiv_ctx* ctx = f.ctx;
    kiv_terminal_state* s = f.s;
    const bool input_focused = kiv_kit_has_focus(ctx, f.input_id);
    if (!input_focused && !kiv_kit_has_focus(ctx, f.scrollback_id)) return;
    // Ctrl+C has three meanings: the field copies its own selection, a scrollback selection is
    // copied and dropped, and otherwise it interrupts, which empties the input and tells the host.
    if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_C) && !terminal_input_selected(f)) {
        kiv_kit_key_take(ctx, KIV_KEY_C);
        if (s->selection) {
            if (f.buffer) terminal_copy(ctx, f.buffer, s);
            s->selection = 0;
        } else {
            kiv_line_buffer_append(f.buffer, "^C\n", 3);
            terminal_set_input(ctx, s, f.input_id, "");
            result->interrupted = 1;
        }
    }
    if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_L)) {
        kiv_kit_key_take(ctx, KIV_KEY_L);
        kiv_line_buffer_clear(f.buffer);
        // The old position and selection refer to lines that were cleared, so the view starts
        // again at the end.
        s->scroll = 0.0;
        s->stick = 1;
        s->selection = 0;
    }
    if (input_focused && s->history_count > 0) {
        const int32_t up = kiv_input_key_pressed(ctx, KIV_KEY_UP), down = kiv_input_key_pressed(ctx, KIV_KEY_DOWN);
        if (up || down) {
            kiv_kit_key_take(ctx, KIV_KEY_UP);
            kiv_kit_key_take(ctx, KIV_KEY_DOWN);
            terminal_history_step(ctx, s, f.input_id, (down ? 1 : 0) - (up ? 1 : 0));
        }
    }
}

// Scroll, sizes and colours are copied into the record, but the buffer goes in as a pointer, so it
// has to live until the frame is drawn.
kiv_terminal_draw_record* terminal_record(terminal_frame& f) {
    kiv_ctx* ctx = f.ctx;
    const kiv_terminal_state* s = f.s;
    const bool dark = kiv_theme_dark(ctx) == 1;
    auto* r = kiv_frame_record<kiv_terminal_draw_record>(ctx);
    r->buffer = f.buffer;
    r->scroll = s->scroll;
    r->columns = f.m.columns;
    r->cell_width = f.m.cell;
    r->line_height = f.m.line_height;
    r->text_size = f.m.size;
    r->selection = s->selection;
    // The painter compares line numbers against start and end and relies on this order.
    const terminal_selection sel = terminal_ordered(s);
    r->selection_start_line = sel.start_line;
    r->selection_start_column = sel.start_column;
    r->selection_end_line = sel.end_line;
    r->selection_end_column = sel.end_column;
    r->text_color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    r->selection_color = kiv_color_scale_alpha(kiv_kit_accent_or_foreground(ctx), dark ? 0.3f : 0.18f);
    r->scroll_bar_color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    // The bar shows under the pointer, or whenever the view has been scrolled away from the end.
    r->scroll_bar_visibility = f.ia.hovered ? 1.0f : (s->stick ? 0.0f : 1.0f);
    r->total_rows = f.m.total;
    r->wheel_id = (int32_t)f.wheel_id;
    return r;
}

int32_t terminal_root(terminal_frame& f) {
    kiv_ctx* ctx = f.ctx;
    const bool dark = kiv_theme_dark(ctx) == 1;
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    // A height of zero means the default and a positive one is fixed; a negative one makes the box
    // grow and leaves this value unused.
    const float height = f.o.height > 0.0f ? f.o.height : kTerminalDefaultHeight;
    return kiv_kit_box_open(
        ctx, f.id,
        {.width = f.o.width.mode != KIV_SIZE_FIT ? f.o.width : kiv_grow,
         .height = f.o.height < 0.0f ? kiv_grow : kiv_fixed(height),
         .fill = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BACKGROUND), surface, 0.5f) : surface,
         .border = 1.0f,
         .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
         .radius = kiv_kit_metrics(ctx).radius_control,
         .flags = KIV_ITEM_CLIP});
}

void terminal_input_row(terminal_frame& f, kiv_terminal_result* result) {
    kiv_ctx* ctx = f.ctx;
    kiv_terminal_state* s = f.s;
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE)});
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .pad = {.right = 10.0f, .left = 10.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kTerminalInputHeight)});
    const char* prompt = f.o.prompt ? f.o.prompt : "$ ";
    const kiv_color prompt_color =
        kiv_palette_get(ctx, kiv_theme_accent(ctx) != 0 ? KIV_PAL_ACCENT : KIV_PAL_TEXT_SECONDARY);
    kiv_kit_text(ctx, prompt, {.font = KIV_FONT_MONO, .size = f.m.size, .color = prompt_color, .flags = KIV_ITEM_NO_SHRINK});
    kiv_input_options io{};
    io.width = kiv_grow;
    kiv_kit_field_font_once(ctx, KIV_FONT_MONO, f.m.size);
    const int32_t bits = kiv_text_field(ctx, f.input_id, s->input, (int32_t)sizeof s->input, &io, 0, 1, nullptr);
    const int32_t field_index = kiv_kit_last_index(ctx);
    // Editing a recalled line ends the browsing, so the next Up starts from the newest entry
    // again.
    if (bits & KIV_FIELD_CHANGED) s->browsing = 0;
    if (bits & KIV_FIELD_SUBMITTED) {
        // Echoes the line into the scrollback with a dimmed prompt. Submitting ls with the default
        // prompt appends "\x1b[2m$ \x1b[0mls\n".
        if (f.buffer) {
            kiv_line_buffer_append(f.buffer, "\x1b[2m", 4);
            kiv_line_buffer_append(f.buffer, prompt, -1);
            kiv_line_buffer_append(f.buffer, "\x1b[0m", 4);
            kiv_line_buffer_append(f.buffer, s->input, -1);
            kiv_line_buffer_append(f.buffer, "\n", 1);
        }
        // The history entry and the result are both taken from the input, so they must come before
        // it is emptied.
        terminal_history_add(s);
        const int32_t n = kiv_kit_text_length(s->input);
        result->submitted = (char*)kiv_arena_alloc(ctx, (uint64_t)n + 1);
        memcpy(result->submitted, s->input, (size_t)n);
        terminal_set_input(ctx, s, f.input_id, "");
        s->browsing = 0;
        // The metrics of this frame were taken before the echo; sticking lets the next frame,
        // requested here, scroll down to it.
        s->stick = 1;
        kiv_ctx_request_frame(ctx);
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, f.input_id, field_index);
}

} // namespace

extern "C" {

// Handles input against the last frame's layout first and then builds the items, so the record for
// drawing already has the new scroll and selection. The result starts empty and is filled only by
// an interrupt or a submitted line.
kiv_terminal_result kiv_terminal(kiv_ctx* ctx, const char* label, kiv_line_buffer* buffer,
                                 const kiv_terminal_options* options) {
    kiv_terminal_result result{};
    if (!ctx) return result;
    terminal_frame f{};
    f.ctx = ctx;
    f.o = kiv_kit_options(options);
    // A buffer with no line capacity is treated as absent, since the ring index is taken modulo
    // that capacity.
    f.buffer = buffer && buffer->line_capacity > 0 ? buffer : nullptr;
    f.id = kiv_id_hash(ctx, label ? label : "terminal");
    f.scrollback_id = f.id ^ kiv_salt_terminal_scrollback;
    f.wheel_id = f.id ^ kiv_salt_terminal_wheel;
    f.input_id = kiv_id_hash_str(kTerminalInputName, f.id);

    // 1. State, 2. wheel, 3.-5. pointer and selection, 6. keys.
    f.s = kiv_kit_state_of<kiv_terminal_state>(ctx, f.id);
    // A new terminal starts at the end of its content and follows it.
    if (!f.s->initialised) {
        f.s->initialised = 1;
        f.s->stick = 1;
    }
    f.m = terminal_measure(ctx, f.o, f.buffer, f.scrollback_id);
    terminal_wheel(f);
    kiv_input_interact_nofocus_release(&f.ia, ctx, f.scrollback_id);
    kiv_kit_cursor(ctx, f.scrollback_id, false, f.ia.hovered, KIV_CURSOR_IBEAM);
    terminal_mouse(f);
    // Remembered to notice whether the keys changed the buffer, as that makes the row count and
    // scroll limit out of date.
    const uint64_t generation = f.buffer ? f.buffer->generation : 0;
    terminal_keys(f, &result);
    // The keys may have cleared the buffer or added a line to it.
    if (f.buffer && f.buffer->generation != generation) {
        f.m = terminal_measure(ctx, f.o, f.buffer, f.scrollback_id);
        if (f.s->stick) f.s->scroll = f.m.max_scroll;
        if (f.s->scroll > f.m.max_scroll) f.s->scroll = f.m.max_scroll;
    }

    // 7. Root, 8. scrollback, 9.-11. the input row.
    const int32_t root = terminal_root(f);
    const int32_t scrollback =
        kiv_kit_box(ctx, f.scrollback_id, {.width = kiv_grow, .height = kiv_grow, .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    kiv_item_attach_draw(ctx, scrollback, kiv_terminal_scrollback_draw, terminal_record(f), false);
    if (!f.o.no_input) terminal_input_row(f, &result);
    kiv_item_parent_pop(ctx);

    // 12. The last widget, and the text direction of a code view.
    if (f.o.no_input) kiv_kit_set_last(ctx, f.scrollback_id, scrollback);
    kiv_item* it = kiv_item_at(ctx, root);
    // Only an inherited direction is replaced; one that was set explicitly stays.
    if (it && it->text_direction == KIV_DIRECTION_INHERIT) it->text_direction = KIV_DIRECTION_LTR;
    return result;
}

} // extern "C"
