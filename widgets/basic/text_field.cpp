// The text field: one editable text widget, single- or multi-line, over a buffer the
// caller owns. Each frame it takes the mouse and the keys, edits the buffer through
// the edit operations, keeps the caret in view and rebuilds its elements.
#include "widgets/kit_edit.h"
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr const char* kClearGlyph = KIV_ICON_X;
constexpr const char* kShowGlyph = KIV_ICON_EYE;
constexpr const char* kHideGlyph = KIV_ICON_EYE_OFF;
constexpr const char* kSearchGlyph = KIV_ICON_SEARCH;
constexpr float kWheelStep = 40.0f;            // logical px per wheel notch
constexpr float kCaretMargin = 2.0f;           // room kept right of the caret, single-line
constexpr float kMultiDefaultHeight = 96.0f;
constexpr float kMultiMinHeight = 80.0f;
constexpr float kMinWidth = 80.0f;


// Everything one build of a field works on.
struct Field {
    kiv_ctx* ctx;
    uint32_t id;
    kiv_edit_target t; // the caller's buffer and the field's edit state
    kiv_edit_state* s; // t.state
    kiv_input_options o;
    kiv_text_field_draw_data* rec; // font, size and masking are set before any measuring
    bool multiline;
    bool editing;
    kiv_rect area; // the text area's rectangle in the last frame
    kiv_text_line* lines;
    int32_t line_count;
    int32_t result;
    bool changed;
    bool vertical; // the caret moved by lines this frame
};

bool field_has_selection(const Field& f) { return f.s->caret != f.s->anchor; }

int32_t field_prev_char(const Field& f, int32_t offset) { return offset > 0 ? kiv_utf8_prev(f.t.text, offset) : 0; }

void lay_out(Field& f) {
    if (!f.multiline) return;
    f.line_count = kiv_edit_layout_lines(f.ctx, f.rec->font, f.rec->size, f.t.text, f.t.length, f.area.w,
                                         f.rec->masked, &f.lines);
}

void apply(Field& f, const kiv_edit_op& op) {
    if (kiv_edit_apply(f.ctx, &f.t, op, kiv_ctx_time(f.ctx))) f.changed = true;
}

kiv_edit_op op_of(int32_t kind) {
    kiv_edit_op op;
    memset(&op, 0, sizeof op);
    op.kind = kind;
    op.repeat = 1;
    return op;
}

// The offset at x (from the line's left edge) on display line i; a soft wrap keeps the
// caret on the line it was aimed at.
int32_t offset_in_line(Field& f, int32_t i, float x) {
    const kiv_text_line& l = f.lines[i];
    int32_t offset = l.start + kiv_edit_hit_test(f.ctx, f.rec, f.t.text + l.start, l.end - l.start, x);
    if (offset == l.end && i + 1 < f.line_count && l.end == f.lines[i + 1].start && l.start < l.end)
        offset = field_prev_char(f, offset);
    return offset;
}

// The boundary nearest the pointer, and in `under` the code point the pointer lies on:
// the one before that boundary when the pointer is left of it.
int32_t offset_at_pointer(Field& f, int32_t* under) {
    const kiv_vec2 p = kiv_input_pointer(f.ctx);
    float x = p.x - f.area.x;
    int32_t start = 0, offset = 0;
    if (!f.multiline) {
        x += f.s->scroll_x;
        offset = kiv_edit_hit_test(f.ctx, f.rec, f.t.text, f.t.length, x);
    } else {
        // Clamped as a float: a pointer at a non-finite place gives no row, and the first
        // line stands for it.
        const float row = floorf((p.y - f.area.y + f.s->scroll_y) / f.rec->line_height);
        int32_t line = 0;
        if (row >= (float)(f.line_count - 1))
            line = f.line_count - 1;
        else if (row > 0.0f)
            line = (int32_t)row;
        start = f.lines[line].start;
        offset = offset_in_line(f, line, x);
    }
    *under = offset;
    if (offset > start) {
        const char* text = f.t.text + start;
        float w = f.rec->masked ? kiv_edit_masked_width(f.ctx, f.rec, text, offset - start)
                                : kiv_text_measure(f.ctx, f.rec->font, f.rec->size, text, offset - start, 0);
        if (x < w) *under = field_prev_char(f, offset);
    }
    return offset;
}

void follow_mouse(Field& f, const kiv_interaction& ia) {
    kiv_ctx* ctx = f.ctx;
    const bool pressed = kiv_input_button0_pressed(ctx) != 0;
    const bool down = kiv_input_button0_down(ctx) != 0;
    kiv_edit_state* s = f.s;
    if (ia.active && (pressed || down) && f.area.w > 0.0f) {
        int32_t under = 0;
        const int32_t offset = offset_at_pointer(f, &under);
        const int32_t clicks = kiv_kit_click_count(ctx);
        kiv_edit_op op = op_of(KIV_EDIT_OP_MOVE_TO);
        op.to = offset;
        if (pressed) {
            if (clicks >= 3) {
                op.kind = KIV_EDIT_OP_SELECT_ALL;
            } else if (clicks == 2 || ia.double_clicked) {
                // The word the pointer lies on; on a gap, the words on both sides.
                // Taken from the code point under the pointer, not the nearest
                // boundary, so the right half of a word's last letter is that word.
                bool on_word = kiv_edit_is_word_byte((uint8_t)f.t.text[under]);
                op.kind = KIV_EDIT_OP_SELECT;
                op.from = kiv_edit_word_left(f.t.text, on_word ? under + 1 : under);
                op.to = kiv_edit_word_right(f.t.text, f.t.length, under);
            } else {
                op.extend = (kiv_input_mods(ctx) & KIV_MOD_SHIFT) != 0;
            }
            apply(f, op);
            s->dragging = 1;
        } else if (s->dragging && clicks < 2) {
            op.extend = 1;
            apply(f, op);
        }
        kiv_kit_caret_moved(ctx);
        s->preferred_x = -1.0f;
    }
    if (!down) s->dragging = 0;
}

// Copies the selection through the platform hook; a password field never does.
bool copy_selection(Field& f) {
    if (f.o.password || !field_has_selection(f)) return false;
    const int32_t from = kiv_edit_selection_start(f.s);
    const char* copy = kiv_arena_strndup(f.ctx, f.t.text + from, kiv_edit_selection_end(f.s) - from);
    return kiv_kit_clipboard_set(f.ctx, copy);
}

// Up and Down: the offset one display line away at the preferred x, which a run of
// Up and Down keeps.
int32_t vertical_target(Field& f, int direction) {
    kiv_edit_state* s = f.s;
    const int32_t j = kiv_edit_caret_line(f.lines, f.line_count, s->caret);
    const kiv_text_line& l = f.lines[j];
    const float x = s->preferred_x >= 0.0f ? s->preferred_x
                                           : kiv_edit_run_width(f.ctx, f.rec, f.t.text + l.start, s->caret - l.start);
    const int32_t target = j + direction;
    s->preferred_x = x;
    f.vertical = true;
    if (target < 0) return 0;
    if (target >= f.line_count) return f.t.length;
    return offset_in_line(f, target, x);
}

int32_t line_start(Field& f) { return f.lines[kiv_edit_caret_line(f.lines, f.line_count, f.s->caret)].start; }

int32_t line_end(Field& f) {
    const int32_t j = kiv_edit_caret_line(f.lines, f.line_count, f.s->caret);
    const kiv_text_line& l = f.lines[j];
    int32_t end = l.end;
    // On a soft-wrapped line the caret stops before a trailing blank (or bullet), so it
    // stays on the line.
    bool soft = j + 1 < f.line_count && l.end == f.lines[j + 1].start && l.end > l.start;
    if (soft && (f.rec->masked || f.t.text[end - 1] == ' ')) end = field_prev_char(f, end);
    return end;
}

// Escape collapses a selection; with none it lets the focus go.
void escape(Field& f) {
    if (field_has_selection(f)) {
        apply(f, op_of(KIV_EDIT_OP_COLLAPSE));
        return;
    }
    kiv_kit_focus_drop(f.ctx, f.id);
    f.s->was_focused = 0;
    f.result |= KIV_FIELD_BLURRED;
}

// The frame's operations: the field resolves those that need its display lines, the
// clipboard or the focus, and applies the rest to its buffer.
void handle_keys(Field& f) {
    const kiv_edit_ops ops = kiv_edit_ops_from_frame(f.ctx, f.multiline);
    for (int32_t i = 0; i < ops.count; i++) {
        kiv_edit_op op = ops.ops[i];
        switch (op.kind) {
        case KIV_EDIT_OP_LINE_UP:
        case KIV_EDIT_OP_LINE_DOWN:
            op.to = vertical_target(f, op.kind == KIV_EDIT_OP_LINE_UP ? -1 : 1);
            op.kind = KIV_EDIT_OP_MOVE_TO;
            break;
        case KIV_EDIT_OP_LINE_START:
        case KIV_EDIT_OP_LINE_END:
            op.to = op.kind == KIV_EDIT_OP_LINE_START ? line_start(f) : line_end(f);
            op.kind = KIV_EDIT_OP_MOVE_TO;
            break;
        case KIV_EDIT_OP_COPY: copy_selection(f); continue;
        case KIV_EDIT_OP_SUBMIT: f.result |= KIV_FIELD_SUBMITTED; continue;
        case KIV_EDIT_OP_ESCAPE: escape(f); continue;
        case KIV_EDIT_OP_CUT:
            // Cut deletes only what it could copy.
            if (!copy_selection(f)) continue;
            break;
        default: break;
        }
        if (!f.editing && kiv_edit_op_edits(op.kind)) continue;
        if (op.kind == KIV_EDIT_OP_PASTE) {
            op.text = kiv_kit_clipboard_get(f.ctx);
            op.length = kiv_kit_text_length(op.text);
        }
        apply(f, op);
    }
}

void scroll_to_caret(Field& f, bool moved) {
    kiv_edit_state* s = f.s;
    if (!f.multiline) {
        const float w = f.area.w;
        if (!(w > 0.0f)) return;
        const float c = kiv_edit_run_width(f.ctx, f.rec, f.t.text, s->caret);
        const float t = kiv_edit_run_width(f.ctx, f.rec, f.t.text, f.t.length);
        if (c - s->scroll_x > w - kCaretMargin) s->scroll_x = c - w + kCaretMargin;
        if (c - s->scroll_x < 0.0f) s->scroll_x = c;
        if (w - kCaretMargin > t - s->scroll_x) s->scroll_x = fmaxf(0.0f, t - w + kCaretMargin);
        return;
    }
    const float h = f.area.h;
    if (!(h > 0.0f)) return;
    const float lh = f.rec->line_height;
    if (f.changed || moved || s->dragging) {
        const float y = (float)kiv_edit_caret_line(f.lines, f.line_count, s->caret) * lh;
        if (y - s->scroll_y < 0.0f) s->scroll_y = y;
        if (y - s->scroll_y > h - lh) s->scroll_y = y - (h - lh);
    }
    s->scroll_y = kiv_clampf(s->scroll_y, 0.0f, fmaxf(0.0f, (float)f.line_count * lh - h));
}

void report_ime_rect(Field& f) {
    kiv_edit_state* s = f.s;
    float xywh[4];
    if (f.multiline) {
        const int32_t j = kiv_edit_caret_line(f.lines, f.line_count, s->caret);
        const kiv_text_line& l = f.lines[j];
        xywh[0] = f.area.x + kiv_edit_run_width(f.ctx, f.rec, f.t.text + l.start, s->caret - l.start);
        xywh[1] = f.area.y + (float)j * f.rec->line_height - s->scroll_y;
        xywh[3] = f.rec->line_height;
    } else {
        xywh[0] = f.area.x + kiv_edit_run_width(f.ctx, f.rec, f.t.text, s->caret) - s->scroll_x;
        xywh[1] = f.area.y;
        xywh[3] = f.area.h;
    }
    xywh[2] = 1.0f;
    kiv_kit_ime_rect(f.ctx, xywh);
}

void focused_processing(Field& f, const kiv_interaction& ia) {
    kiv_ctx* ctx = f.ctx;
    kiv_edit_state* s = f.s;
    if (!s->was_focused) f.result |= KIV_FIELD_FOCUSED;
    s->was_focused = 1;
    kiv_kit_focus_text(ctx, f.id);
    lay_out(f);
    follow_mouse(f, ia);
    const int32_t caret = s->caret, anchor = s->anchor;
    handle_keys(f);
    // Escape may have let the focus go.
    const bool moved = s->caret != caret || s->anchor != anchor;
    if (f.changed) {
        f.result |= KIV_FIELD_CHANGED;
        lay_out(f);
    }
    if (f.changed || moved) {
        kiv_kit_caret_moved(ctx);
        if (!f.vertical) s->preferred_x = -1.0f;
    }
    scroll_to_caret(f, moved);
    if (kiv_kit_has_focus(ctx, f.id)) report_ime_rect(f);
}

// Colours of the caret and the selection: the accent, or neutral tones under the
// neutral accent.
void field_colors(kiv_ctx* ctx, kiv_text_field_draw_data* rec) {
    const bool neutral = kiv_theme_accent(ctx) == 0;
    const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
    rec->text_color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    rec->placeholder_color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    rec->caret_color = neutral ? kiv_palette_get(ctx, KIV_PAL_FOREGROUND) : accent;
    if (neutral)
        rec->selection_color = (kiv_color_oklch(0.6f, 0.13f, 250.0f) & 0x00FFFFFFu) | (71u << 24);
    else
        rec->selection_color = kiv_color_scale_alpha(accent, 0.26f);
}

void fill_record(Field& f) {
    kiv_ctx* ctx = f.ctx;
    kiv_text_field_draw_data* rec = f.rec;
    kiv_edit_state* s = f.s;
    rec->text = kiv_arena_strndup(ctx, f.t.text, f.t.length);
    rec->length = f.t.length;
    rec->caret = s->caret;
    rec->anchor = s->anchor;
    rec->focused = kiv_kit_has_focus(ctx, f.id);
    rec->multiline = f.multiline;
    rec->scroll_x = s->scroll_x;
    rec->scroll_y = s->scroll_y;
    rec->blink_time = kiv_kit_caret_time(ctx);
    rec->placeholder = f.o.placeholder;
    rec->line_count = f.line_count;
    rec->lines = f.lines;
    field_colors(ctx, rec);
    if (rec->focused && !rec->masked) {
        int32_t caret = 0;
        const char* composition = kiv_input_ime_text(ctx, &caret);
        int32_t n = (int32_t)strlen(composition);
        if (n > 0) {
            rec->composition = kiv_arena_strndup(ctx, composition, n);
            rec->composition_length = n;
            rec->composition_caret = caret < 0 ? 0 : (caret > n ? n : caret);
        }
    }
}

bool given(const char* text) { return text && *text; }

kiv_color border_color(kiv_ctx* ctx, const kiv_edit_state* s, const kiv_input_options& o) {
    if (given(o.error)) return kiv_palette_get(ctx, KIV_PAL_DANGER);
    kiv_color rest = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                   0.5f * s->hover_fade);
    return kiv_color_mix(rest, kiv_accent_color(ctx), s->focus_fade);
}

kiv_size_spec spec(int32_t mode, float value) { return kiv_size_spec{mode, value}; }

// A muted prefix or suffix text at the field's size.
void side_text(Field& f, const char* text) {
    int32_t i = kiv_item_text(f.ctx, text, f.rec->font, f.rec->size, kiv_palette_get(f.ctx, KIV_PAL_TEXT_MUTED), 0);
    kiv_item* it = kiv_item_at(f.ctx, i);
    it->line_height = 1.3f;
    it->align_self = KIV_ALIGN_CENTER;
}

// The clear button; a click empties the buffer as one undo step and keeps the focus.
void field_clear_button(Field& f, int32_t box) {
    kiv_ctx* ctx = f.ctx;
    kiv_button_options b{};
    b.size = KIV_SIZE_SM;
    kiv_id_push_int(ctx, (int32_t)f.id);
    const int clicked = kiv_icon_button(ctx, kClearGlyph, &b);
    kiv_id_pop(ctx);
    kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx));
    if (it) {
        it->width = spec(KIV_SIZE_FIXED, 22.0f);
        it->height = spec(KIV_SIZE_FIXED, 22.0f);
        it->offset_y = 0.0f;
    }
    kiv_item_at(ctx, box)->pad_right = 8.0f;
    if (!clicked) return;
    apply(f, op_of(KIV_EDIT_OP_CLEAR));
    f.s->scroll_x = 0.0f;
    kiv_kit_focus_take(ctx, f.id);
    f.result |= KIV_FIELD_CHANGED;
}

void reveal_button(Field& f, int32_t box, bool inert) {
    kiv_ctx* ctx = f.ctx;
    kiv_edit_state* s = f.s;
    kiv_button_options b{};
    b.size = KIV_SIZE_SM;
    b.tooltip = s->revealed ? "Hide password" : "Show password";
    b.disabled = inert;
    b.color = KIV_COLOR_TOKEN(KIV_PAL_TEXT_MUTED);
    kiv_id_push_int(ctx, (int32_t)f.id);
    const int clicked = kiv_icon_button(ctx, s->revealed ? kHideGlyph : kShowGlyph, &b);
    kiv_id_pop(ctx);
    kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx));
    if (it) {
        it->width = spec(KIV_SIZE_FIXED, 26.0f);
        it->height = spec(KIV_SIZE_FIXED, 26.0f);
    }
    kiv_item_at(ctx, box)->pad_right = 6.0f;
    if (clicked) s->revealed = !s->revealed;
}

struct Look {
    bool bare;
    bool inert;
    bool wheel;
    const char* icon;
    bool focus_visible;
};

// Builds the field's elements; returns the index of its box.
int32_t build_elements(Field& f, const Look& look) {
    kiv_ctx* ctx = f.ctx;
    const kiv_input_options& o = f.o;
    kiv_edit_state* s = f.s;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool wrapper = !look.bare && (given(o.label) || given(o.hint) || given(o.error));
    const bool grow_tall = f.multiline && o.height < 0.0f;

    if (wrapper) {
        kiv_kit_box_open(ctx, 0,
                         {.gap = 6.0f,
                          .width = o.width.mode != KIV_SIZE_FIT ? o.width : kiv_grow,
                          .height = grow_tall ? kiv_grow : kiv_size_spec{}});
        int32_t shown = kiv_label_display_len(o.label);
        if (shown > 0) {
            int32_t t = kiv_item_text_medium(ctx, o.label, shown, kiv_text_scaled(ctx, m.text_body),
                                             kiv_palette_get(ctx, KIV_PAL_FOREGROUND), 0);
            kiv_item_at(ctx, t)->line_height = 1.35f;
        }
    }

    const float control = kiv_control_height(ctx, o.size);
    const float nominal = f.multiline ? (o.height > 0.0f ? o.height : kMultiDefaultHeight) : control;
    int32_t box = kiv_item_push(ctx, f.id);
    {
        kiv_item* it = kiv_item_at(ctx, box);
        it->dir = KIV_ROW;
        it->align = f.multiline ? KIV_ALIGN_START : KIV_ALIGN_CENTER;
        it->gap = 8.0f;
        it->min_width = kMinWidth;
        it->width = wrapper ? spec(KIV_SIZE_GROW, 1.0f)
                            : (o.width.mode != KIV_SIZE_FIT ? o.width : spec(KIV_SIZE_GROW, 1.0f));
        if (!f.multiline) {
            it->height = spec(KIV_SIZE_FIXED, control);
        } else if (o.height < 0.0f) {
            it->height = spec(KIV_SIZE_GROW, 1.0f);
            it->min_height = kMultiMinHeight;
        } else {
            it->height = spec(KIV_SIZE_FIXED, nominal);
        }
    }
    if (!look.bare) {
        // The border's hover and focus tints are mixed in already.
        const kiv_color fill = kiv_palette_get(ctx, look.inert ? KIV_PAL_SURFACE_MUTED : KIV_PAL_SURFACE);
        const kiv_color border = border_color(ctx, s, o);
        const kiv_kit_look box_look = {
            .height = 0.0f,
            .pad_x = 12.0f,
            .radius = kiv_kit_radius(ctx, nominal),
            .fill = fill,
            .fill_hover = fill,
            .fill_held = fill,
            .border = border,
            .border_hover = border,
        };
        kiv_kit_control_item(ctx, box, box_look, s->hover_fade, false, look.inert);
        kiv_item* it = kiv_item_at(ctx, box);
        if (look.icon) it->pad_left = 10.0f;
        if (f.multiline) it->pad_top = it->pad_bottom = 8.0f;
    } else {
        // Bare drops only the chrome: the field still takes the mouse and dims when
        // disabled, as the search boxes and composers built on it rely on.
        kiv_item* it = kiv_item_at(ctx, box);
        it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
        it->opacity = look.inert ? kiv_disabled_opacity : 1.0f;
    }
    kiv_item_parent_push(ctx, box);

    if (given(o.prefix)) {
        side_text(f, o.prefix);
        kiv_item_at(ctx, box)->gap = 4.0f;
    }
    if (look.icon) {
        kiv_kit_box_open(ctx, 0, {.pad = {.top = f.multiline ? (f.rec->line_height - 16.0f) * 0.5f : 0.0f}});
        kiv_item_icon_16(ctx, look.icon, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
        kiv_item_parent_pop(ctx);
    }

    int32_t area = kiv_item_push_sized(ctx, f.id ^ kiv_salt_text_field_area, spec(KIV_SIZE_GROW, 1.0f),
                                       f.multiline ? spec(KIV_SIZE_GROW, 1.0f)
                                                   : spec(KIV_SIZE_FIXED, f.rec->line_height));
    {
        kiv_item* it = kiv_item_at(ctx, area);
        it->align_self = f.multiline ? KIV_ALIGN_STRETCH : KIV_ALIGN_CENTER;
        it->draw_data = f.rec;
        it->draw = look.wheel ? kiv_text_field_draw_scrollable : kiv_text_field_draw;
    }

    if (given(o.suffix)) side_text(f, o.suffix);
    if (o.clearable && f.t.length > 0 && !look.inert && !o.read_only) field_clear_button(f, box);
    if (o.password) reveal_button(f, box, look.inert);

    kiv_item_parent_pop(ctx);
    if (!look.bare && s->focus_fade > 0.01f && look.focus_visible) {
        float* strength = kiv_frame_record<float>(ctx);
        *strength = s->focus_fade;
        kiv_item_attach_draw(ctx, box, kiv_focus_ring_cb, strength, true);
    }

    if (wrapper) {
        const bool error = given(o.error);
        if (error || given(o.hint)) {
            int32_t t = kiv_item_text_wrap(ctx, error ? o.error : o.hint, -1, KIV_FONT_REGULAR, kiv_text_scaled(ctx, m.text_sm),
                                           kiv_palette_get(ctx, error ? KIV_PAL_DANGER : KIV_PAL_TEXT_SECONDARY), 1);
            kiv_item_at(ctx, t)->line_height = 1.4f;
        }
        kiv_item_parent_pop(ctx);
    }
    return box;
}

// The buffer's length, never read past its capacity: a buffer without a NUL inside
// it is cut at the last whole character that leaves room for one.
int32_t bounded_length(char* buffer, int32_t capacity) {
    const void* nul = memchr(buffer, 0, (size_t)capacity);
    if (nul) return (int32_t)((const char*)nul - buffer);
    int32_t n = kiv_utf8_clamp(buffer, capacity, capacity - 1);
    buffer[n] = 0;
    return n;
}

} // namespace

extern "C" {

int32_t kiv_text_field(kiv_ctx* ctx, uint32_t id, char* buffer, int32_t capacity, const kiv_input_options* options,
                       int multiline, int bare, const char* lead_icon) {
    // Id 0 names no state entry (it marks a free slot) and is the focus id while
    // nothing is focused: a field under it could keep no state and would take every key.
    if (!buffer || capacity <= 0 || id == 0) return 0;
    Field f{};
    f.ctx = ctx;
    f.id = id;
    if (options) f.o = *options;
    f.multiline = multiline != 0;
    const bool inert = f.o.disabled || kiv_is_disabled(ctx);
    f.editing = !inert && !f.o.read_only;
    const bool wheel = !inert && f.multiline;
    const uint32_t area_id = id ^ kiv_salt_text_field_area;

    // The block comes before the interaction: a field may take the focus on first use.
    kiv_edit_state* s =
        kiv_kit_state_owned<kiv_edit_state>(ctx, id, kiv_edit_state_release);
    f.s = s;
    f.t = kiv_edit_target{buffer, bounded_length(buffer, capacity), capacity, (uint8_t)f.multiline, s};
    bool took_focus = false;
    if (!s->initialised) {
        kiv_edit_state_init(ctx, id, s);
        if (f.o.autofocus) {
            kiv_kit_focus_take(ctx, id);
            took_focus = true;
        }
    }
    if (kiv_kit_take_select_all(ctx, id, took_focus || kiv_kit_has_focus(ctx, id))) {
        apply(f, op_of(KIV_EDIT_OP_SELECT_ALL));
        s->scroll_x = 0.0f;
    }

    kiv_interaction ia;
    kiv_kit_interact(&ia, ctx, id, inert, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY | KIV_INTERACT_NO_KEYS);
    kiv_kit_cursor(ctx, id, inert, ia.hovered, KIV_CURSOR_IBEAM);

    f.rec = (kiv_text_field_draw_data*)kiv_arena_alloc(ctx, sizeof(kiv_text_field_draw_data));
    if (!kiv_kit_take_field_font(ctx, &f.rec->font, &f.rec->size)) {
        const kiv_metrics& m = kiv_kit_metrics(ctx);
        f.rec->font = KIV_FONT_REGULAR;
        f.rec->size = kiv_text_scaled(ctx, f.o.size == KIV_SIZE_SM ? m.text_sm : m.text_body);
    }
    f.rec->line_height = f.rec->size * (f.rec->size > 18.0f ? 1.3f : 1.5f);
    f.area = kiv_state_rect(ctx, area_id);
    f.rec->masked = f.o.password && !s->revealed;

    // The caller may have changed the buffer: keep the caret on a character boundary.
    s->caret = kiv_utf8_clamp(buffer, f.t.length, s->caret);
    s->anchor = kiv_utf8_clamp(buffer, f.t.length, s->anchor);

    if (kiv_kit_has_focus(ctx, id)) {
        focused_processing(f, ia);
    } else {
        if (s->was_focused) f.result |= KIV_FIELD_BLURRED;
        s->was_focused = 0;
        s->dragging = 0;
        // An unfocused line shows its start, not where the caret was last scrolled to.
        if (!f.multiline) s->scroll_x = 0.0f;
    }
    if (f.multiline && !f.lines) lay_out(f);

    if (wheel && f.area.h > 0.0f) {
        float d = kiv_input_wheel_take(ctx, area_id);
        if (d != 0.0f) {
            lay_out(f);
            float most = fmaxf(0.0f, (float)f.line_count * f.rec->line_height - f.area.h);
            s->scroll_y = kiv_clampf(s->scroll_y - kWheelStep * d, 0.0f, most);
        }
    }

    // The focus fade follows the focus after the keys, which Escape may have let go.
    kiv_kit_fade(ctx, &s->hover_fade, ia.hovered);
    kiv_kit_fade(ctx, &s->focus_fade, kiv_kit_has_focus(ctx, id));

    fill_record(f);
    const char* icon = given(f.o.icon) ? f.o.icon : (given(lead_icon) ? lead_icon : nullptr);
    kiv_kit_set_last(ctx, id, build_elements(f, Look{bare != 0, inert, wheel, icon, ia.focus_visible != 0}));
    return f.result;
}

int32_t kiv_input(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity, const kiv_input_options* options) {
    return kiv_text_field(ctx, kiv_id_hash(ctx, label), buffer, capacity, options, 0, 0, nullptr);
}

int32_t kiv_textarea(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity,
                     const kiv_input_options* options) {
    return kiv_text_field(ctx, kiv_id_hash(ctx, label), buffer, capacity, options, 1, 0, nullptr);
}

int32_t kiv_search(kiv_ctx* ctx, const char* label, char* buffer, int32_t capacity, const kiv_input_options* options) {
    kiv_input_options o{};
    if (options) o = *options;
    o.clearable = 1;
    if (!o.placeholder) o.placeholder = "Search";
    return kiv_text_field(ctx, kiv_id_hash(ctx, label), buffer, capacity, &o, 0, 0, kSearchGlyph);
}

} // extern "C"
