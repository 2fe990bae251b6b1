// The code editor's bars: find (match counting, previous and next, compact below 360
// px) and go to line, one row at the top of the box, with the keys that open and
// close them.
#include "internal.h"

#include "core/input_internal.h"
#include "widgets/kit_edit.h"
#include "widgets/kit.h"

#include <stdio.h>
#include <string.h>

namespace {

constexpr const char* kSearchGlyph = KIV_ICON_SEARCH;
constexpr const char* kPreviousGlyph = KIV_ICON_CHEVRON_UP;
constexpr const char* kNextGlyph = KIV_ICON_CHEVRON_DOWN;
constexpr const char* kCloseGlyph = KIV_ICON_X;
constexpr const char* kGotoGlyph = KIV_ICON_ARROW_DOWN;
constexpr float kCompactWidth = 360.0f;

// Returns the focus to the text, since the bar's field will not be laid out again. A row already
// under way is still finished this frame; the next call skips it.
void close_bar(kiv_code_editor_frame* f) {
    f->buffer.state->bar_mode = 0;
    kiv_kit_focus_take(f->buffer.ctx, f->focus_id);
}

bool icon_button(kiv_ctx* ctx, const char* glyph, const char* tooltip, const char* shortcut, bool disabled) {
    kiv_button_options o{};
    o.variant = KIV_BUTTON_GHOST;
    o.size = KIV_SIZE_SM;
    o.tooltip = tooltip;
    o.shortcut = shortcut;
    o.disabled = disabled;
    return kiv_icon_button(ctx, glyph, &o) != 0;
}

// Picks the wording: match 3 of 12 reads "3 of 12" or, compact, "3/12". With no current match
// (index 0) it reads "12 matches" or "12", and with none found "No results" or "0".
void count_label(kiv_ctx* ctx, int32_t count, int32_t index, bool compact) {
    char text[48];
    if (index > 0) snprintf(text, sizeof text, compact ? "%d/%d" : "%d of %d", index, count);
    else if (count > 0 && compact) snprintf(text, sizeof text, "%d", count);
    else if (count > 0) snprintf(text, sizeof text, "%d match%s", count, count == 1 ? "" : "es");
    else snprintf(text, sizeof text, "%s", compact ? "0" : "No results");
    const kiv_color colour = kiv_palette_get(ctx, count > 0 ? KIV_PAL_TEXT_SECONDARY : KIV_PAL_TEXT_MUTED);
    const int32_t t = kiv_item_text(ctx, text, KIV_FONT_REGULAR, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                    colour, 0);
    kiv_item* it = kiv_item_at(ctx, t);
    it->line_height = 1.3f;
    it->pad_left = it->pad_right = 4.0f;
}

// Lays out the find field, count and step buttons, and runs the searches they trigger. A
// successful search moves the editor's selection, which is how the next one knows where to start.
void find_row(kiv_code_editor_frame* f, bool compact) {
    kiv_ctx* ctx = f->buffer.ctx;
    kiv_code_editor_state* s = f->buffer.state;
    kiv_edit_buffer* b = &f->buffer;
    // A one-time flag: taking the focus each frame would make it impossible to click back into the
    // text.
    if (s->bar_opened) kiv_kit_focus_take(ctx, f->find_id);
    s->bar_opened = 0;
    kiv_input_options o{};
    o.placeholder = "Find";
    o.icon = compact ? nullptr : kSearchGlyph;
    o.size = KIV_SIZE_SM;
    o.width = kiv_grow;
    const int32_t bits = kiv_input(ctx, kiv_subid_code_editor_find, s->find_text, sizeof s->find_text, &o);
    const int32_t from = kiv_edit_selection_start(&s->edit);
    const bool selected = s->edit.caret != s->edit.anchor;
    const bool backward = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
    // Searching again from the selection's start lets a growing term keep its match: with "fo"
    // selected at 10, typing another "o" can still match at 10.
    if (bits & KIV_FIELD_CHANGED) kiv_edit_buffer_find(b, from, 1);
    // Forward, the search starts one byte past the start of a selection so that it leaves the
    // current match. Shift searches backward from the start itself.
    if (bits & KIV_FIELD_SUBMITTED) kiv_edit_buffer_find(b, backward ? from : from + (selected ? 1 : 0), backward ? -1 : 1);

    const bool empty = s->find_text[0] == 0;
    // Counted after the field's own searches, so the label already reflects them.
    kiv_code_editor_count_matches(f, &f->match_count, &f->match_index);
    if (!empty) count_label(ctx, f->match_count, f->match_index, compact);
    const bool none = empty || f->match_count == 0;
    bool moved = false;
    if (icon_button(ctx, kPreviousGlyph, "Previous match", "Shift Enter", none))
        moved = kiv_edit_buffer_find(b, kiv_edit_selection_start(&s->edit), -1);
    if (icon_button(ctx, kNextGlyph, "Next match", "Enter", none)) {
        // Tested anew, because a search from the field above may have changed the selection since
        // it was first read.
        const bool any = s->edit.caret != s->edit.anchor;
        moved = kiv_edit_buffer_find(b, kiv_edit_selection_start(&s->edit) + (any ? 1 : 0), 1);
    }
    // The label catches up next frame; the result is this frame's.
    if (moved) kiv_code_editor_count_matches(f, &f->match_count, &f->match_index);
}

void goto_row(kiv_code_editor_frame* f, bool compact) {
    kiv_ctx* ctx = f->buffer.ctx;
    kiv_code_editor_state* s = f->buffer.state;
    if (s->bar_opened) kiv_kit_focus_take(ctx, f->goto_id);
    s->bar_opened = 0;
    // The field draws its placeholder after this call returns: it lives in the frame arena.
    constexpr int32_t kPlaceholder = 48;
    char* placeholder = (char*)kiv_arena_alloc(ctx, kPlaceholder);
    snprintf(placeholder, kPlaceholder, "Go to line, 1 to %d", f->buffer.line_count);
    kiv_input_options o{};
    o.placeholder = compact ? "Go to line" : placeholder;
    o.icon = compact ? nullptr : kGotoGlyph;
    o.size = KIV_SIZE_SM;
    o.width = kiv_grow;
    const int32_t bits = kiv_input(ctx, kiv_subid_code_editor_go_to, s->goto_text, sizeof s->goto_text, &o);
    int32_t line = 0, column = 0;
    // Submitting text without a leading number does nothing, and the bar stays open for a
    // correction.
    if ((bits & KIV_FIELD_SUBMITTED) && kiv_code_editor_parse_goto(s->goto_text, &line, &column)) {
        kiv_code_editor_go_to(f, line, column);
        close_bar(f);
    }
}

// Decimal digits from *p, saturating; false when there is none.
bool parse_number(const char** p, int32_t* out) {
    const char* c = *p;
    if (*c < '0' || *c > '9') return false;
    int64_t n = 0;
    // The sum is formed in 64 bits and held at INT32_MAX after each digit, so "99999999999" gives
    // 2147483647 with no overflow. The caller's pointer moves only on success.
    for (; *c >= '0' && *c <= '9'; c++) n = n * 10 + (*c - '0') > INT32_MAX ? INT32_MAX : n * 10 + (*c - '0');
    *out = (int32_t)n;
    *p = c;
    return true;
}

} // namespace

// Reads "line" or "line:column". "12:5" gives 12 and 5; "12" and "12:" give column 1; "abc" fails.
// Text after the numbers is ignored, and range limits are left to the go-to function.
bool kiv_code_editor_parse_goto(const char* text, int32_t* line, int32_t* column) {
    const char* p = text;
    while (*p == ' ') p++;
    if (!parse_number(&p, line)) return false;
    *column = 1;
    if (*p == ':') {
        p++;
        if (!parse_number(&p, column)) *column = 1;
    }
    return true;
}

void kiv_code_editor_go_to(kiv_code_editor_frame* f, int32_t line, int32_t column) {
    kiv_edit_buffer* b = &f->buffer;
    kiv_code_editor_state* s = b->state;
    const int32_t l = line < 1 ? 1 : line > b->line_count ? b->line_count : line;
    // Widened before subtracting, so the smallest int32_t does not overflow.
    const int64_t c = (int64_t)column - 1;
    s->edit.caret = s->edit.anchor = kiv_edit_buffer_offset_at(b, l - 1, c > 0 ? (float)c : 0.0f);
    b->scroll_to_caret = 1;
    b->centre = 1;
    s->preferred_column = -1;
}

// Runs before the text area's keys. Each shortcut is taken as it is used, and when both arrive in
// one frame the go-to bar wins because it is handled last.
void kiv_code_editor_bar_keys(kiv_code_editor_frame* f) {
    kiv_ctx* ctx = f->buffer.ctx;
    kiv_code_editor_state* s = f->buffer.state;
    const kiv_input_state& in = ctx->input;
    if (in.mods & KIV_MOD_CTRL) {
        if (in.key_presses[KIV_KEY_F] && kiv_kit_key_take(ctx, KIV_KEY_F)) {
            const int32_t from = kiv_edit_selection_start(&s->edit), to = kiv_edit_selection_end(&s->edit);
            const int32_t n = to - from;
            // Only a selection within one line that fits the field seeds the search; otherwise the
            // earlier search text stays.
            if (n >= 1 && n <= (int32_t)sizeof s->find_text - 1 && !memchr(f->buffer.text + from, '\n', (size_t)n)) {
                memcpy(s->find_text, f->buffer.text + from, (size_t)n);
                s->find_text[n] = 0;
            }
            s->bar_mode = 1;
            s->bar_opened = 1;
        }
        if (in.key_presses[KIV_KEY_G] && kiv_kit_key_take(ctx, KIV_KEY_G)) {
            s->bar_mode = 2;
            s->goto_text[0] = 0;
            s->bar_opened = 1;
        }
    }
    // Escape closes the bar only from one of its fields. With the focus in the text, the key is
    // left for the text's own handling.
    const bool in_bar = kiv_kit_has_focus(ctx, f->find_id) || kiv_kit_has_focus(ctx, f->goto_id);
    if (in_bar && in.key_presses[KIV_KEY_ESCAPE] && kiv_kit_key_take(ctx, KIV_KEY_ESCAPE)) close_bar(f);
}

void kiv_code_editor_bar(kiv_code_editor_frame* f, const char* label, float editor_width) {
    kiv_ctx* ctx = f->buffer.ctx;
    kiv_code_editor_state* s = f->buffer.state;
    if (s->bar_mode != 1 && s->bar_mode != 2) return;
    // A width of 0 means the box has no earlier layout, so the full form is used.
    const bool compact = editor_width > 0.0f && editor_width < kCompactWidth;
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 4.0f,
                      .pad = kiv_pad_all(6.0f),
                      .width = kiv_grow,
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE)});
    // Gives the fields the same ids the editor computed for its focus tests.
    kiv_id_push(ctx, label);
    if (s->bar_mode == 1) find_row(f, compact);
    else goto_row(f, compact);
    if (icon_button(ctx, kCloseGlyph, "Close", "Esc", false)) close_bar(f);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
}
