// The rows and cells of the open data grid: a row selects on clicks and closes the one
// before it; a cell closes the cell before it; an editable cell turns into a text
// field on a double click or Enter and back on Enter, Escape or focus loss; a tree
// cell indents a label under a disclosure box.
#include "internal.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kGridRowHoverFactor = 0.1f;   // seconds of the row's hover fade, times the animation speed
constexpr float kGridStripeAlpha = 0.02f;     // of the foreground, on odd rows of a striped grid
constexpr float kGridSelectDark = 0.16f;      // of the accent over the surface, selected rows, dark theme
constexpr float kGridSelectLight = 0.09f;     // the same in the light theme
constexpr float kGridCellPadX = 12.0f;        // px left and right in a cell
constexpr float kGridCellGap = 8.0f;          // px between a cell's children
constexpr float kGridCursorBar = 2.0f;        // px of the keyboard cursor's bar
constexpr float kGridTextLineHeight = 1.3f;
constexpr float kGridTreeIndent = 18.0f;          // px a level
constexpr float kGridTreeGap = 6.0f;              // px between a tree cell's parts
constexpr float kGridTreeBox = 20.0f;             // px of the disclosure box, and of the gap without one
constexpr float kGridTreeBoxRadius = 4.0f;        // px
constexpr float kGridTreeChevron = 14.0f;         // px
constexpr float kGridTreeIcon = 16.0f;            // px
constexpr float kGridTreeHoverAlpha = 1.2f;       // the hover tint's alpha, times the hover amount
constexpr float kGridTreeHoverPeriod = 0.14f;     // seconds of the disclosure box's hover fade
constexpr float kGridTreePeriod = 0.26f;          // seconds of the open spring
constexpr float kGridTreeBounce = 0.12f;
constexpr int32_t kGridSavedBytes = 255;      // of the edited text kept in the state record

// A tree cell's block, under its label's id ^ 0x7CE1.
struct kiv_grid_tree_state {
    kiv_spring open;
    float hover;
    uint8_t initialised;
};
static_assert(sizeof(kiv_grid_tree_state) == 16);

bool row_in_range(const kiv_grid_frame* f, int32_t r) { return r >= 0 && r < f->row_count; }

// A click's selection: Shift a range from the anchor (the anchor stays), Ctrl toggles
// the row and anchors there, a plain click selects the row alone.
void click_select(kiv_ctx* ctx, kiv_grid_frame* f, int32_t r) {
    uint8_t* sel = f->options.selected;
    kiv_grid_state* st = f->state;
    const int32_t mods = kiv_input_mods(ctx);
    f->selection_edited = 1;
    if (mods & KIV_MOD_SHIFT) {
        const int32_t a = st->anchor >= 0 ? st->anchor : r;
        const int32_t lo = a < r ? a : r, hi = a < r ? r : a;
        for (int32_t i = 0; i < f->row_count; i++) sel[i] = i >= lo && i <= hi ? 1 : 0;
    } else if (mods & KIV_MOD_CTRL) {
        if (row_in_range(f, r)) sel[r] = sel[r] ? 0 : 1;
        st->anchor = r;
    } else {
        if (f->row_count > 0) memset(sel, 0, (size_t)f->row_count);
        if (row_in_range(f, r)) sel[r] = 1;
        st->anchor = r;
    }
}

kiv_color row_background(kiv_ctx* ctx, const kiv_grid_frame* f, int32_t r, float hover, bool selected) {
    if (selected) {
        if (kiv_theme_accent(ctx) == 0) return kiv_palette_get(ctx, KIV_PAL_PRESSED);
        return kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_ACCENT),
                             kiv_theme_dark(ctx) ? kGridSelectDark : kGridSelectLight);
    }
    const kiv_color stripe =
        f->options.striped && (r & 1) ? kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kGridStripeAlpha)
                                      : 0;
    return kiv_color_mix(stripe, kiv_palette_get(ctx, KIV_PAL_HOVER), hover);
}

// Closes the open cell and opens the next one: a column's cell, a zero-size box for a
// hidden column, a plain box beyond the columns.
bool open_grid_cell(kiv_ctx* ctx, kiv_grid_frame* f) {
    if (!f || !f->row_open) return false;
    if (f->cell_index > 0) kiv_item_parent_pop(ctx);
    const int32_t k = f->cell_index++;
    if (k >= f->column_count) {
        kiv_kit_box_open(ctx, 0, {});
    } else if (f->hidden[k]) {
        kiv_kit_box_open(ctx, 0, {.width = kiv_fixed(0.0f), .height = kiv_fixed(0.0f)});
    } else {
        const int32_t cell = kiv_kit_box_open(ctx, 0,
                                              {.dir = KIV_ROW,
                                               .align = KIV_ALIGN_CENTER,
                                               .gap = kGridCellGap,
                                               .pad = kiv_pad_xy(kGridCellPadX, 0.0f),
                                               .width = kiv_fixed(kiv_grid_column_width(f, k)),
                                               .height = kiv_grow});
        kiv_item_at(ctx, cell)->text_align = (uint8_t)f->columns[k].align;
    }
    return true;
}

kiv_kit_text_look cell_text_look(kiv_ctx* ctx) {
    return {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
            .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
            .line_height = kGridTextLineHeight};
}

int32_t bounded_length(const char* text, int32_t capacity) {
    const void* nul = memchr(text, 0, (size_t)capacity);
    return nul ? (int32_t)((const char*)nul - text) : capacity;
}

// Keeps the text as it was when the edit began: cut to 255 bytes in the record, and
// whole through the allocator, so Escape gives back a long text intact.
void save_edit_text(kiv_ctx* ctx, kiv_grid_state* st, const char* text, int32_t length) {
    const int32_t kept = length < kGridSavedBytes ? length : kGridSavedBytes;
    memcpy(st->saved, text, (size_t)kept);
    st->saved[kept] = 0;
    kiv_mem_free(ctx, st->saved_full);
    st->saved_full = (char*)kiv_mem_alloc(ctx, (size_t)length + 1);
    memcpy(st->saved_full, text, (size_t)length);
    st->saved_full[length] = 0;
    st->saved_length = length;
}

// The saved text back into the buffer, cut to its capacity at a character's start.
void restore_edit_text(const kiv_grid_state* st, char* buffer, int32_t capacity) {
    const char* saved = st->saved_full ? st->saved_full : st->saved;
    int32_t n = st->saved_full ? st->saved_length : (int32_t)strlen(st->saved);
    if (n > capacity - 1) {
        n = capacity - 1;
        while (n > 0 && ((uint8_t)saved[n] & 0xC0) == 0x80) n--;
    }
    memcpy(buffer, saved, (size_t)n);
    buffer[n] = 0;
}

bool edit_text_changed(const kiv_grid_state* st, const char* buffer, int32_t capacity) {
    const int32_t n = bounded_length(buffer, capacity);
    if (!st->saved_full) return n != (int32_t)strlen(st->saved) || memcmp(buffer, st->saved, (size_t)n) != 0;
    return n != st->saved_length || memcmp(buffer, st->saved_full, (size_t)n) != 0;
}

void end_edit(kiv_ctx* ctx, kiv_grid_state* st) {
    st->editing_row = st->editing_column = -1;
    kiv_mem_free(ctx, st->saved_full);
    st->saved_full = nullptr;
    st->saved_length = 0;
}

void start_edit(kiv_ctx* ctx, kiv_grid_state* st, int32_t row, int32_t column, const char* buffer, int32_t capacity,
                uint32_t field) {
    st->editing_row = row;
    st->editing_column = column;
    save_edit_text(ctx, st, buffer, bounded_length(buffer, capacity));
    kiv_kit_focus_take(ctx, field);
    kiv_kit_select_all_request(ctx, field);
}

int32_t show_cell_text(kiv_ctx* ctx, const char* buffer, int32_t capacity) {
    return kiv_kit_text(ctx, buffer, cell_text_look(ctx), bounded_length(buffer, capacity));
}

// The cell being edited: its text field, or on Escape the saved text back as a plain
// text. 1 when the edit ended with Enter, or on focus loss with a changed text.
int edit_in_field(kiv_ctx* ctx, kiv_grid_frame* f, uint32_t field, char* buffer, int32_t capacity) {
    kiv_grid_state* st = f->state;
    if (kiv_kit_has_focus(ctx, field) && kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) {
        restore_edit_text(st, buffer, capacity);
        kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
        end_edit(ctx, st);
        kiv_kit_focus_take(ctx, f->id);
        show_cell_text(ctx, buffer, capacity);
        return 0;
    }
    kiv_input_options io = kiv_kit_options<kiv_input_options>(nullptr);
    io.size = KIV_SIZE_SM;
    io.width = kiv_grow; // the cell's width, however narrow the column
    const int32_t result = kiv_text_field(ctx, field, buffer, capacity, &io, 0, 0, nullptr);
    if (result & KIV_FIELD_SUBMITTED) {
        end_edit(ctx, st);
        kiv_kit_focus_take(ctx, f->id);
        return 1;
    }
    if (kiv_kit_has_focus(ctx, field)) return 0;
    const bool changed = edit_text_changed(st, buffer, capacity);
    end_edit(ctx, st);
    return changed ? 1 : 0;
}

bool pointer_in(kiv_ctx* ctx, uint32_t id) {
    if (!kiv_state_rect_valid(ctx, id)) return false;
    const kiv_rect r = kiv_state_rect(ctx, id);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h;
}

} // namespace

void kiv_grid_check_cell(kiv_ctx* ctx, uint32_t id, bool hovered, bool checked, bool indeterminate) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .width = kiv_fixed(kiv_grid_check_width),
                      .height = kiv_grow});
    kiv_grid_checkbox(ctx, id, checked, indeterminate);
    kiv_kit_cursor(ctx, id, false, hovered, KIV_CURSOR_HAND);
    kiv_item_parent_pop(ctx);
}

extern "C" {

int kiv_data_grid_row(kiv_ctx* ctx, int32_t r) {
    kiv_grid_frame* f = kiv_grid_current(ctx);
    if (!f) return 0;
    kiv_data_grid_row_close(ctx, f);
    kiv_grid_state* st = f->state;
    const kiv_grid_options& o = f->options;

    const uint32_t id = kiv_id_hash_int(f->id ^ kiv_salt_table_rows, r);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    f->double_click = in.double_clicked || (in.clicked && kiv_kit_click_count(ctx) > 1) ? 1 : 0;
    f->primary_press = in.hovered && kiv_input_button_pressed(ctx, 0) ? 1 : 0;
    f->secondary_press = in.secondary_pressed;
    if (in.clicked) {
        if (st->editing_row < 0) kiv_kit_focus_take(ctx, f->id);
        if (o.selected) click_select(ctx, f, r);
        st->current = r;
        if (o.current) *o.current = st->current;
        if (o.anchor) *o.anchor = st->anchor;
    }
    // The checkbox's click lands before the row's colour is chosen, so the row shows
    // its new selection in the same frame.
    const uint32_t check = id ^ kiv_salt_data_grid_row_check;
    kiv_interaction box;
    memset(&box, 0, sizeof box);
    if (f->checkbox_column) {
        kiv_input_interact_nofocus(&box, ctx, check);
        if (box.clicked && row_in_range(f, r)) {
            o.selected[r] = o.selected[r] ? 0 : 1;
            f->selection_edited = 1;
            st->anchor = r;
            if (o.anchor) *o.anchor = r;
        }
    }
    const bool selected = o.selected && row_in_range(f, r) && o.selected[r];

    const float hover = kiv_anim_fade_scaled(ctx, id, in.hovered, kGridRowHoverFactor);
    const int32_t row = kiv_kit_box_open(ctx, id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .width = kiv_fixed(f->row_width),
                                          .height = kiv_fixed(f->row_height),
                                          .fill = row_background(ctx, f, r, hover, selected)});
    kiv_color* line = kiv_frame_record<kiv_color>(ctx);
    *line = r == f->row_count - 1 ? 0 : kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    kiv_item_attach_draw(ctx, row, kiv_hairline_bottom_draw, line, true);
    kiv_item_mark_hit(ctx, row, 0);

    if (f->focused && r == st->current && ctx->focus_visible) {
        const int32_t bar = kiv_item_push_overlay_anon(ctx, 0.0f, 0.0f, kGridCursorBar, f->row_height);
        kiv_item_at(ctx, bar)->bg_color =
            kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT);
    }
    kiv_id_push_int(ctx, r);
    f->open_row = r;
    f->cell_index = 0;
    f->row_open = 1;
    if (f->checkbox_column) kiv_grid_check_cell(ctx, check, box.hovered, selected, false);
    return in.clicked ? 1 : 0;
}

void kiv_data_grid_row_close(kiv_ctx* ctx, kiv_grid_frame* f) {
    if (!f || !f->row_open) return;
    if (f->cell_index > 0) kiv_item_parent_pop(ctx);
    for (int32_t k = f->cell_index; k < f->column_count; k++)
        if (!f->hidden[k]) kiv_kit_box(ctx, 0, {.width = kiv_fixed(kiv_grid_column_width(f, k)), .height = kiv_grow});
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    f->row_open = 0;
}

void kiv_data_grid_cell(kiv_ctx* ctx) { open_grid_cell(ctx, kiv_grid_current(ctx)); }

void kiv_data_grid_cell_text(kiv_ctx* ctx, const char* text) {
    bool numeric = false;
    if (kiv_grid_frame* f = kiv_grid_current(ctx)) {
        open_grid_cell(ctx, f);
        const int32_t c = f->cell_index;
        numeric = c >= 1 && c <= f->column_count && f->columns[c - 1].align == KIV_TEXT_RIGHT;
    }
    kiv_text_options t = kiv_kit_options<kiv_text_options>(nullptr);
    t.nowrap = 1;
    t.tabular = numeric ? 1 : 0;
    t.line_height = kGridTextLineHeight;
    kiv_text(ctx, text ? text : "", &t);
}

int kiv_data_grid_cell_edit(kiv_ctx* ctx, char* buffer, int32_t capacity) {
    if (!open_grid_cell(ctx, kiv_grid_current(ctx))) return 0;
    return kiv_data_grid_edit_text(ctx, buffer, capacity);
}

int kiv_data_grid_edit_text(kiv_ctx* ctx, char* buffer, int32_t capacity) {
    kiv_grid_frame* f = kiv_grid_current(ctx);
    if (!f || !f->row_open || f->cell_index <= 0 || !buffer || capacity <= 0) return 0;
    kiv_grid_state* st = f->state;
    const int32_t row = f->open_row, column = f->cell_index - 1;
    const int32_t keys[3] = {row, column, (int32_t)kiv_salt_data_grid_cell_key};
    const uint32_t id = kiv_id_hash_ints(f->id, keys, 3);
    const uint32_t field = id ^ kiv_salt_data_grid_cell_editor;
    if (st->editing_row == row && st->editing_column == column) return edit_in_field(ctx, f, field, buffer, capacity);

    const bool hovered = pointer_in(ctx, id);
    bool start = hovered && f->double_click;
    if (!start && f->focused && row == st->current && st->editing_row < 0 &&
        kiv_input_key_pressed(ctx, KIV_KEY_ENTER) && !kiv_kit_popup_above(ctx)) {
        kiv_kit_key_take(ctx, KIV_KEY_ENTER);
        start = true;
    }
    const int32_t text = show_cell_text(ctx, buffer, capacity);
    kiv_item* it = kiv_item_at(ctx, text);
    it->id = (int32_t)id;
    it->width = kiv_grow;
    if (hovered && ctx->hot_id != 0) kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_IBEAM);
    if (start) start_edit(ctx, st, row, column, buffer, capacity, field);
    return 0;
}

int kiv_data_grid_tree_cell(kiv_ctx* ctx, const char* label, int32_t depth, int has_children, uint8_t* open,
                            const char* icon) {
    if (!label) label = "";
    const uint32_t id = kiv_id_hash(ctx, label) ^ kiv_salt_data_grid_tree_cell;
    kiv_grid_tree_state* st = kiv_kit_state_of<kiv_grid_tree_state>(ctx, id);
    const float target = open && *open ? 1.0f : 0.0f;
    if (!st->initialised) {
        st->open.position = target;
        st->initialised = 1;
    }
    kiv_anim_spring(ctx, &st->open, target, kGridTreePeriod, kGridTreeBounce);

    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = kGridTreeGap,
                      .pad = {.left = kGridTreeIndent * (float)(depth > 0 ? depth : 0)},
                      .width = kiv_grow});
    bool toggled = false;
    if (has_children) {
        kiv_interaction in;
        kiv_input_interact_nofocus(&in, ctx, id);
        kiv_kit_hover_fade(ctx, &st->hover, in.hovered, kGridTreeHoverPeriod, kGridTreeHoverPeriod);
        if (in.clicked && open) {
            *open = *open ? 0 : 1;
            toggled = true;
        }
        const int32_t box = kiv_kit_box_open(
            ctx, id,
            {.dir = KIV_STACK,
             .align = KIV_ALIGN_CENTER,
             .justify = KIV_JUSTIFY_CENTER,
             .width = kiv_fixed(kGridTreeBox),
             .height = kiv_fixed(kGridTreeBox),
             .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), kGridTreeHoverAlpha * st->hover),
             .radius = kGridTreeBoxRadius});
        kiv_item_mark_hit(ctx, box, 0);
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
        kiv_chevron(ctx, st->open.position * kiv_pi * 0.5f - kiv_pi * 0.5f, kGridTreeChevron,
                    kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
        kiv_item_parent_pop(ctx);
    } else {
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(kGridTreeBox)});
    }
    kiv_icon_glyph(ctx, icon, kGridTreeIcon, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    kiv_kit_text(ctx, label,
                 {.font = has_children ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = kGridTextLineHeight},
                 kiv_label_display_len(label));
    kiv_item_parent_pop(ctx);
    return toggled ? 1 : 0;
}

int kiv_data_grid_row_pressed(kiv_ctx* ctx, int32_t button) {
    const kiv_grid_frame* f = kiv_grid_current(ctx);
    if (!f || !f->row_open) return 0;
    return button == 1 ? f->secondary_press : f->primary_press;
}

} // extern "C"
