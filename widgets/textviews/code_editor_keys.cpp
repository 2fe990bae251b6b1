// The code editor's keys: navigation, the Ctrl commands, Backspace and Delete with
// tab stops, Enter with auto-indentation, Tab as block indent and outdent, typed text
// with the closing-brace dedent, and Esc. Every edit goes through the edit buffer, so
// one that does not fit the capacity is refused whole.
#include "internal.h"

#include "core/input_internal.h"
#include "widgets/kit_edit.h"
#include "widgets/kit.h"

#include <string.h>

namespace {

// A newline does not count as blank, so the scans that skip blanks stop at the end of a line even
// where their own bound is the end of the text, as in typed().
bool blank(char c) { return c == ' ' || c == '\t'; }

// Offset of the line's newline, or the end of the text on the last line. It reads line_starts[line
// + 1], so the table needs one entry beyond the last line.
int32_t line_end(const kiv_edit_buffer* b, int32_t line) { return b->line_starts[line + 1] - 1; }

int32_t presses(const kiv_ctx* ctx, int32_t key) { return ctx->input.key_presses[key]; }

// One frame's view of the editor, built on the stack by kiv_code_editor_keys. The pointers are
// borrowed and the modifiers are sampled once, while the caret, anchor and text are read again in
// each method because every edit can move them.
struct Keys {
    kiv_code_editor_frame* f;
    kiv_edit_buffer* b;
    kiv_code_editor_state* s;
    kiv_ctx* ctx;
    bool shift, ctrl, alt;

    int32_t sel_start() const { return kiv_edit_selection_start(&s->edit); }
    int32_t sel_end() const { return kiv_edit_selection_end(&s->edit); }
    bool selected() const { return s->edit.caret != s->edit.anchor; }
    int32_t tab() const { return b->tab_size; }

    // One indentation level: a tab, or tab-size spaces.
    int32_t unit(char* out) const {
        // `out` must have room for tab_size bytes; the callers pass 16-byte arrays. The return
        // value is the number of bytes written, with no terminator.
        if (b->use_tabs) {
            out[0] = '\t';
            return 1;
        }
        memset(out, ' ', (size_t)tab());
        return tab();
    }

    // Scratch memory from the context's arena, one byte larger than asked, so a request for zero
    // bytes still has a size.
    char* arena(int64_t n) const { return (char*)kiv_arena_alloc(ctx, (uint64_t)n + 1); }

    // The selection, or without one the caret's whole line with its newline.
    void copy_range(int32_t* from, int32_t* to) const {
        if (selected()) {
            *from = sel_start();
            *to = sel_end();
            return;
        }
        // The start of the line after the last one can lie past the text, hence the clamp to the
        // length. On the last line the range therefore has no newline.
        const int32_t line = kiv_edit_buffer_line_of(b, s->edit.caret);
        *from = b->line_starts[line];
        *to = b->line_starts[line + 1] > b->length ? b->length : b->line_starts[line + 1];
    }

    bool copy(int32_t from, int32_t to) const {
        return kiv_kit_clipboard_set(ctx, kiv_arena_strndup(ctx, b->text + from, to - from));
    }

    void ctrl_commands() {
        if (!ctrl) return;
        // Presses are counted rather than tested, so a key that repeats within one frame acts once
        // per press.
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_C); i++) {
            int32_t from, to;
            copy_range(&from, &to);
            copy(from, to);
        }
        // The range is worked out anew for each press, since the previous cut changed the text and
        // the line starts.
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_X); i++) {
            int32_t from, to;
            copy_range(&from, &to);
            // Nothing is deleted that the clipboard did not take.
            if (copy(from, to) && !b->read_only) kiv_edit_buffer_delete(b, from, to, KIV_EDIT_REPLACE);
        }
        // Without a selection sel_start and sel_end are both the caret, so the same call inserts
        // or replaces. A clipboard without text skips the press and leaves the selection alone.
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_V) && !b->read_only; i++) {
            const char* text = kiv_kit_clipboard_get(ctx);
            if (!text) continue;
            kiv_edit_buffer_replace(b, sel_start(), sel_end(), text, kiv_kit_text_length(text), KIV_EDIT_REPLACE);
            s->edit.last_push_time = 0;
        }
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_Z); i++) shift ? kiv_edit_buffer_redo(b) : kiv_edit_buffer_undo(b);
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_Y); i++) kiv_edit_buffer_redo(b);
    }

    // Removes, in this order of preference, the selection, the word to the left with Ctrl, the
    // spaces back to a tab stop inside the indentation, or one UTF-8 character.
    void backspace() {
        if (selected()) {
            kiv_edit_buffer_delete(b, sel_start(), sel_end(), KIV_EDIT_REPLACE);
            return;
        }
        const int32_t caret = s->edit.caret;
        if (caret <= 0) return;
        if (ctrl) {
            kiv_edit_buffer_delete(b, kiv_edit_word_left(b->text, caret), caret, KIV_EDIT_ERASE);
            return;
        }
        const int32_t start = b->line_starts[kiv_edit_buffer_line_of(b, caret)];
        int32_t first = start;
        while (first < caret && blank(b->text[first])) first++;
        // True when everything left of the caret on this line is blank and the nearest blank is a
        // space. After a tab, or after other text, the single-character delete below applies.
        if (first == caret && b->text[caret - 1] == ' ') {
            // Back to the previous tab stop, over spaces only.
            const int32_t column = kiv_edit_buffer_column(b, caret);
            // The minus one makes a caret already on a stop go back to the one before. With tab
            // size 4, column 7 gives 6 / 4 * 4 = 4 and removes three spaces; column 8 gives 7 / 4
            // * 4 = 4 and removes four.
            const int32_t stop = (column - 1) / tab() * tab();
            int32_t from = caret;
            // Stops at the first byte that is not a space, so in mixed indentation a tab ahead of
            // the spaces stays.
            for (int32_t c = column; c > stop && from > start && b->text[from - 1] == ' '; c--) from--;
            kiv_edit_buffer_delete(b, from, caret, KIV_EDIT_ERASE);
            return;
        }
        kiv_edit_buffer_delete(b, kiv_utf8_prev(b->text, caret), caret, KIV_EDIT_ERASE);
    }

    void forward_delete() {
        if (selected()) {
            kiv_edit_buffer_delete(b, sel_start(), sel_end(), KIV_EDIT_REPLACE);
            return;
        }
        const int32_t caret = s->edit.caret;
        if (caret >= b->length) return;
        // Steps by a whole UTF-8 character or, with Ctrl, to the next word boundary, so no
        // character is cut in half.
        const int32_t to = ctrl ? kiv_edit_word_right(b->text, b->length, caret) : kiv_utf8_next(b->text, b->length, caret);
        kiv_edit_buffer_delete(b, caret, to, KIV_EDIT_ERASE);
    }

    // Enter: a newline with the line's indentation, one level more after an opening
    // bracket (or a colon), and the closing bracket pushed to a line of its own.
    void newline() {
        // A selection is replaced by the newline: indentation and opening bracket are judged at
        // its start, the closing bracket at its end.
        const int32_t from = sel_start();
        int32_t to = sel_end();
        const int32_t line = kiv_edit_buffer_line_of(b, from);
        const int32_t start = b->line_starts[line];
        // Counts leading blanks no further than the caret. Enter in the middle of the indentation
        // repeats just the part to its left.
        int32_t lead = start;
        while (lead < from && blank(b->text[lead])) lead++;
        const int32_t indent = lead - start;
        // Blanks between the bracket and the caret are ignored, so "{  " still opens a level. If
        // nothing but blanks precedes the caret, `last` is 0 and matches no bracket.
        int32_t before = from - 1;
        while (before >= start && blank(b->text[before])) before--;
        const char last = before >= start ? b->text[before] : 0;
        const bool opens = (f->indent_class == KIV_CODE_INDENT_BRACE && (last == '{' || last == '[' || last == '(')) ||
                           (f->indent_class == KIV_CODE_INDENT_COLON && last == ':');
        bool split = false;
        if (opens && f->indent_class == KIV_CODE_INDENT_BRACE) {
            const char close = last == '{' ? '}' : last == '[' ? ']' : ')';
            const int32_t end = line_end(b, kiv_edit_buffer_line_of(b, to));
            int32_t after = to;
            while (after < end && blank(b->text[after])) after++;
            if (after < end && b->text[after] == close) {
                split = true;
                // Takes the blanks before the closing bracket into the replaced range; otherwise
                // they would add to the indentation written in front of it.
                to = after;
            }
        }
        char one[16];
        const int32_t u = opens ? unit(one) : 0;
        // Room for the largest case: two newlines, the indentation twice and one extra level.
        char* text = arena(2 + 2 * (int64_t)indent + u);
        int32_t n = 0;
        text[n++] = '\n';
        memcpy(text + n, b->text + start, (size_t)indent);
        n += indent;
        memcpy(text + n, one, (size_t)u);
        n += u;
        // Noted before the split part is added, because the caret belongs at the end of the first
        // new line. With four spaces of indentation, tab size 4 and the caret between "{" and "}",
        // the first line is a newline and eight spaces, so the caret lands at from + 9, and the
        // bracket follows on a line with four.
        const int32_t caret = from + n;
        if (split) {
            text[n++] = '\n';
            memcpy(text + n, b->text + start, (size_t)indent);
            n += indent;
        }
        // A refused edit leaves the text as it was, so the caret may move only on success.
        if (kiv_edit_buffer_replace(b, from, to, text, n, KIV_EDIT_REPLACE)) s->edit.caret = s->edit.anchor = caret;
    }

    // Where an offset lands after the block edit; `change` holds each line's change.
    int32_t map(int32_t p, int32_t first, int32_t last, const int32_t* change, bool indent, int32_t total) const {
        const int32_t range_start = b->line_starts[first], range_end = line_end(b, last);
        if (p < range_start) return p;
        if (p > range_end) return p + total;
        const int32_t line = kiv_edit_buffer_line_of(b, p);
        const int32_t ls = b->line_starts[line];
        int32_t above = 0;
        for (int32_t i = first; i < line; i++) above += change[i - first];
        const int32_t own = change[line - first];
        // An offset at the very start of a line stays there when indenting, so a selection from
        // column 0 also covers the new blanks. Elsewhere it moves with its text: if two lines gain
        // 4 and the second began at 10, offset 15 becomes 15 + 4 + 4 = 23.
        if (indent) return p + above + (p == ls ? 0 : own);
        const int32_t into = p - ls + own;
        // When outdenting, an offset inside the removed blanks falls back to the start of the line
        // instead of slipping onto the line above.
        return ls + above + (into > 0 ? into : 0);
    }

    // Rebuilds all touched lines in scratch memory and swaps them in with one replacement, so the
    // block changes as a single edit.
    void block_indent(bool outdent) {
        const int32_t a = sel_start(), e = sel_end();
        const int32_t first = kiv_edit_buffer_line_of(b, a);
        int32_t last = kiv_edit_buffer_line_of(b, e);
        // A selection that ends at column 0 of a line does not include any of its text, so that
        // line is left out.
        if (a != e && last > first && e == b->line_starts[last]) last--;
        const int32_t range_start = b->line_starts[first], range_end = line_end(b, last);
        const int32_t lines = last - first + 1;
        auto* change = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)lines * sizeof(int32_t));
        char one[16];
        const int32_t u = unit(one);
        char* text = arena((int64_t)(range_end - range_start) + (int64_t)lines * u);
        int32_t n = 0, total = 0;
        bool any = false;
        for (int32_t line = first; line <= last; line++) {
            const int32_t ls = b->line_starts[line], le = line_end(b, line);
            int32_t skip = 0, add = 0;
            if (!outdent) {
                // Empty lines get no indentation, which avoids trailing blanks on them.
                add = le > ls ? u : 0;
            } else if (le > ls && b->text[ls] == '\t') {
                skip = 1;
            } else {
                while (skip < tab() && ls + skip < le && b->text[ls + skip] == ' ') skip++;
            }
            memcpy(text + n, one, (size_t)add);
            n += add;
            memcpy(text + n, b->text + ls + skip, (size_t)(le - ls - skip));
            n += le - ls - skip;
            if (line < last) text[n++] = '\n';
            change[line - first] = add - skip;
            total += add - skip;
            any = any || add != skip;
        }
        // Without any change, as when outdenting lines that have no indentation, no edit is made.
        if (!any) return;
        const int32_t caret = map(s->edit.caret, first, last, change, !outdent, total);
        const int32_t anchor = map(s->edit.anchor, first, last, change, !outdent, total);
        if (!kiv_edit_buffer_replace(b, range_start, range_end, text, n, KIV_EDIT_REPLACE)) return;
        s->edit.caret = s->edit.caret_after = caret;
        s->edit.anchor = anchor;
    }

    void tab_key() {
        if (selected() || shift) {
            block_indent(shift);
            return;
        }
        char text[16];
        int32_t n = 1;
        text[0] = '\t';
        if (!b->use_tabs) {
            // Fills up to the next tab stop rather than adding a fixed width: with tab size 4,
            // column 6 gets two spaces and column 8 gets four.
            n = tab() - kiv_edit_buffer_column(b, s->edit.caret) % tab();
            memset(text, ' ', (size_t)n);
        }
        kiv_edit_buffer_replace(b, s->edit.caret, s->edit.caret, text, n, KIV_EDIT_REPLACE);
    }

    void typed(const char* text, int32_t n) {
        if (selected()) {
            kiv_edit_buffer_replace(b, sel_start(), sel_end(), text, n, KIV_EDIT_REPLACE);
            return;
        }
        const int32_t caret = s->edit.caret;
        // The dedent is for a lone "}" in brace languages. Longer text arriving in one frame goes
        // in unchanged.
        if (f->indent_class == KIV_CODE_INDENT_BRACE && n == 1 && text[0] == '}' && caret > 0 && blank(b->text[caret - 1])) {
            // Typed at the end of the line's leading blanks: one level comes off.
            const int32_t ls = b->line_starts[kiv_edit_buffer_line_of(b, caret)];
            int32_t lead = ls;
            while (lead < b->length && blank(b->text[lead])) lead++;
            if (lead == caret) {
                int32_t from = caret;
                if (b->text[caret - 1] == '\t') from--;
                else
                    while (from > ls && caret - from < tab() && b->text[from - 1] == ' ') from--;
                // The blanks are removed and the brace inserted in one replacement. With eight
                // leading spaces and tab size 4, `from` is caret - 4 and the brace ends up behind
                // four.
                kiv_edit_buffer_replace(b, from, caret, text, n, KIV_EDIT_TYPE);
                return;
            }
        }
        kiv_edit_buffer_replace(b, caret, caret, text, n, KIV_EDIT_TYPE);
    }

    // Each press undoes one thing: it closes the open bar, else drops the selection, else sets the
    // escape flag. Two presses in one frame take two of these steps.
    void escape() {
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_ESCAPE); i++) {
            if (s->bar_mode != 0) s->bar_mode = 0;
            else if (selected()) s->edit.anchor = s->edit.caret;
            else s->escape = 1;
        }
    }
};

} // namespace

void kiv_code_editor_keys(kiv_code_editor_frame* f) {
    kiv_ctx* ctx = f->buffer.ctx;
    const kiv_input_state& in = ctx->input;
    Keys k{f, &f->buffer, f->buffer.state, ctx, (in.mods & KIV_MOD_SHIFT) != 0, (in.mods & KIV_MOD_CTRL) != 0,
           (in.mods & KIV_MOD_ALT) != 0};
    kiv_code_editor_state* s = k.s;

    // The escape flag survives frames with no keys or with just Tab and Esc; typed text or any
    // other key clears it. This comes before escape(), so an Esc in the same frame can still set
    // it.
    bool other = in.text_len > 0;
    for (int32_t key = 1; key < kiv_key_count && !other; key++)
        other = in.key_presses[key] && key != KIV_KEY_TAB && key != KIV_KEY_ESCAPE;
    if (other) s->escape = 0;

    int32_t vertical = 0, pages = 0;
    // Caret movement is applied first, so commands and edits in the same frame act at the new
    // position. The order among different keys pressed within one frame is fixed by the calls
    // below, not by when they arrived.
    kiv_edit_buffer_move(f, &vertical, &pages);
    f->vertical_move = vertical + pages > 0;
    k.ctrl_commands();
    if (!f->buffer.read_only) {
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_BACKSPACE); i++) k.backspace();
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_DELETE); i++) k.forward_delete();
        // Enter and Tab are ignored with Ctrl held, whereas Backspace and Delete use it to remove
        // a word.
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_ENTER) && !k.ctrl; i++) k.newline();
        for (int32_t i = 0; i < presses(ctx, KIV_KEY_TAB) && !k.ctrl; i++) k.tab_key();
        // Ctrl blocks typed text so that a command does not also insert its letter. Ctrl with Alt
        // is let through, since AltGr characters can arrive that way.
        if (in.text_len > 0 && (!k.ctrl || k.alt)) k.typed(in.text, in.text_len);
    }
    k.escape();
}
