// The data grid's frame, header and end. kiv_data_grid_begin_cols lays out the grid
// item, the body's scroll box and the content column, whose first child is the header
// band: a zero-height item drawn over its siblings and moved down by the body's
// vertical offset, so the header stays at the top of the view while the rows scroll
// under it. Only the window of rows around the view is emitted; spacers above and
// below keep the scroll height that of every row. The grid keeps its column widths,
// current row, anchor and edited cell in its state block; the caller keeps its data,
// selection bytes and sort state.
#include "internal.h"
#include "core/upcalls_internal.h" // kiv_scroll_state

#include <math.h>
#include <string.h>

namespace {

constexpr float kGridHeaderHeight = 40.0f;   // px
constexpr float kGridMinHeight = 120.0f;     // px
constexpr float kGridRowHeight = 40.0f;      // px when the options give none
constexpr float kGridColumnWidth = 150.0f;   // px when a column gives none
constexpr float kGridMinColumn = 60.0f;      // px a resized column keeps at least
constexpr float kGridMaxColumn = 900.0f;     // px a resized column reaches at most
constexpr float kGridUnknownView = 400.0f;   // px the view counts for before it was laid out
constexpr float kGridFitSlack = 0.5f;        // px the columns may pass the view before one hides
constexpr int32_t kGridRowsAbove = 2;        // rows emitted above the first visible one
constexpr int32_t kGridRowsBeyond = 5;       // rows emitted beyond the visible count
constexpr int32_t kGridMaxColumns = 32;
constexpr float kGridHeaderPadX = 12.0f;     // px left and right in a header cell
constexpr float kGridHeaderGap = 4.0f;       // px between a header's title and its sort mark
constexpr float kGridSortMark = 12.0f;       // px
constexpr float kGridHandleHalf = 6.0f;      // px of the resize handle on each side of the edge
constexpr float kGridBarX = 5.0f, kGridBarY = 9.0f, kGridBarW = 2.0f, kGridBarH = 22.0f; // px in the handle
constexpr float kGridEmptyPad = 36.0f;       // px above and below "No rows"

kiv_table_stacks* grid_slot(kiv_ctx* ctx, bool create) { return kiv_table_stacks_of(ctx, create); }

void free_grid_saved(kiv_ctx* ctx, void* block) {
    kiv_grid_state* st = (kiv_grid_state*)block;
    kiv_mem_free(ctx, st->saved_full);
    st->saved_full = nullptr;
}

kiv_grid_state* grid_state(kiv_ctx* ctx, uint32_t id, const kiv_grid_column* columns, int32_t count) {
    kiv_grid_state* st = kiv_kit_state_owned<kiv_grid_state>(ctx, id, free_grid_saved);
    // A width comes from its column once; later changes of a column's width do not
    // override what the user dragged. A column the grid did not have before (a resized
    // width is never below 60) takes its width when it first comes.
    for (int32_t i = 0; i < count; i++)
        if (!(st->widths[i] > 0.0f)) st->widths[i] = columns[i].width > 0.0f ? columns[i].width : kGridColumnWidth;
    if (st->initialised) return st;
    st->resize_column = st->current = st->anchor = -1;
    st->editing_row = st->editing_column = -1;
    st->initialised = 1;
    return st;
}

// The caller's current row and anchor into the state; whether the current row moved
// to a row the body should bring into view.
bool take_caller_rows(kiv_grid_state* st, const kiv_grid_options& o, int32_t rows) {
    bool reveal = false;
    if (o.current) {
        const int32_t c = *o.current;
        if (c >= 0 && c < rows) {
            reveal = st->current >= 0 && st->current != c;
            st->current = c;
        } else if (c >= rows) {
            st->current = c;
        }
    }
    if (o.anchor && *o.anchor >= 0) st->anchor = *o.anchor;
    return reveal;
}

void give_caller_rows(const kiv_grid_state* st, const kiv_grid_options& o) {
    if (o.current) *o.current = st->current;
    if (o.anchor) *o.anchor = st->anchor;
}

float grid_view_height(const kiv_scroll_state* s) { return s->view_h > 0.0f ? s->view_h : kGridUnknownView; }

// Moves the body's target so the row lies in the view under the header.
void reveal_grid_row(kiv_ctx* ctx, kiv_scroll_state* s, int32_t row, float row_height) {
    const float view = grid_view_height(s);
    const float top = (float)((double)row * row_height + kGridHeaderHeight);
    s->target_y = fminf(s->target_y, top - kGridHeaderHeight);
    if (top + row_height > s->target_y + view) s->target_y = top + row_height - view;
    kiv_ctx_request_frame(ctx);
}

// Hides the columns that give way, highest priority first (the later of equals), while
// the columns pass the known view width; the last column standing never hides. The
// total width of the columns left.
double hide_columns(kiv_grid_frame* f, double total, float view_w) {
    if (!(view_w > 0.0f) || f->column_count <= 1) return total;
    int32_t shown = f->column_count;
    while (total > (double)view_w + kGridFitSlack && shown > 1) {
        int32_t best = -1;
        for (int32_t i = 0; i < f->column_count; i++) {
            const int32_t p = f->columns[i].hide_priority;
            if (!f->hidden[i] && p > 0 && (best < 0 || p >= f->columns[best].hide_priority)) best = i;
        }
        if (best < 0) break;
        f->hidden[best] = 1;
        total -= f->state->widths[best];
        shown--;
    }
    return total;
}

void lay_out_columns(kiv_grid_frame* f, float view_w) {
    double total = f->checkbox_column ? kiv_grid_check_width : 0.0;
    for (int32_t i = 0; i < f->column_count; i++) total += f->state->widths[i];
    total = hide_columns(f, total, view_w);
    f->last_visible = -1;
    for (int32_t i = f->column_count - 1; i >= 0 && f->last_visible < 0; i--)
        if (!f->hidden[i]) f->last_visible = i;
    const double spare = (double)view_w - total;
    f->extra_width = spare > 0.0 ? (float)spare : 0.0f;
    f->row_width = (float)total + f->extra_width;
}

void select_all_rows(kiv_grid_frame* f, uint8_t value) {
    if (f->row_count > 0) memset(f->options.selected, value, (size_t)f->row_count);
}

// Rows first..last selected, every other row not.
void select_grid_range(kiv_grid_frame* f, int32_t first, int32_t last) {
    select_all_rows(f, 0);
    for (int32_t r = first < 0 ? 0 : first; r <= last && r < f->row_count; r++) f->options.selected[r] = 1;
}

// The arrows, pages, Home and End move the current row; Shift extends the selection
// from the anchor; Space, Ctrl+A and Escape select.
void grid_keys(kiv_ctx* ctx, kiv_grid_frame* f, kiv_scroll_state* s) {
    kiv_grid_state* st = f->state;
    const int32_t rows = f->row_count;
    const int32_t old = st->current;
    const int64_t page = (int64_t)fmaxf(1.0f, floorf(s->view_h / f->row_height) - 1.0f);
    int64_t k = old < 0 ? 0 : old;
    if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) k += 1;
    if (kiv_input_key_pressed(ctx, KIV_KEY_UP)) k -= 1;
    if (kiv_input_key_pressed(ctx, KIV_KEY_PAGE_DOWN)) k += page;
    if (kiv_input_key_pressed(ctx, KIV_KEY_PAGE_UP)) k -= page;
    if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) k = 0;
    if (kiv_input_key_pressed(ctx, KIV_KEY_END)) k = rows - 1;
    const int32_t row = (int32_t)(k < 0 ? 0 : (k > rows - 1 ? rows - 1 : k));

    if (row != old) {
        if ((kiv_input_mods(ctx) & KIV_MOD_SHIFT) && f->options.selected) {
            if (st->anchor < 0) st->anchor = old >= 0 ? old : row;
            select_grid_range(f, st->anchor < row ? st->anchor : row, st->anchor < row ? row : st->anchor);
        } else {
            st->anchor = row;
        }
        st->current = row;
        reveal_grid_row(ctx, s, row, f->row_height);
    }
    if (!f->options.selected) return;
    if (kiv_input_key_pressed(ctx, KIV_KEY_SPACE)) f->options.selected[row] = f->options.selected[row] ? 0 : 1;
    if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_A)) select_all_rows(f, 1);
    if (kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) select_all_rows(f, 0);
}

// Whether any of the n bytes is set: the C runtime's block compare against zeros, as
// the header checkbox of a grid of a million rows reads its selection every frame.
bool any_row_selected(const uint8_t* bytes, int32_t n) {
    static const uint8_t kZeros[4096] = {};
    for (int32_t i = 0; i < n; i += (int32_t)sizeof kZeros) {
        const size_t m = (size_t)(n - i) < sizeof kZeros ? (size_t)(n - i) : sizeof kZeros;
        if (memcmp(bytes + i, kZeros, m) != 0) return true;
    }
    return false;
}

// What the header checkbox shows of the selection: none (0), all (the row count), or
// some (a count between).
int32_t count_selected(const kiv_grid_frame* f) {
    const int32_t n = f->row_count;
    const uint8_t* sel = f->options.selected;
    if (!any_row_selected(sel, n)) return 0;
    return memchr(sel, 0, (size_t)n) ? 1 : n;
}

void push_header_checkbox(kiv_ctx* ctx, kiv_grid_frame* f) {
    const uint32_t id = f->id ^ kiv_salt_data_grid_header_check;
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    const int32_t rows = f->row_count;
    int32_t on = count_selected(f);
    if (in.clicked && rows > 0) {
        const bool all = on == rows;
        select_all_rows(f, all ? 0 : 1);
        on = all ? 0 : rows;
    }
    kiv_grid_check_cell(ctx, id, in.hovered, on == rows && rows > 0, on > 0 && on < rows);
}

kiv_color grid_mark_color(kiv_ctx* ctx) {
    return kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT);
}

void push_handle_bar(kiv_ctx* ctx, int32_t handle, kiv_color color) {
    kiv_item_parent_push(ctx, handle);
    const int32_t bar = kiv_item_push_overlay_anon(ctx, kGridBarX, kGridBarY, kGridBarW, kGridBarH);
    kiv_item* it = kiv_item_at(ctx, bar);
    it->bg_color = color;
    kiv_kit_set_radii(it, 1.0f);
    kiv_item_parent_pop(ctx);
}

// The handle straddling the header cell's right edge: a press starts a resize, which
// keeps the pointer (the active id) until the button comes up, on or off the handle.
// It is pushed on the header row, placed against the cell and above every cell, so the
// next cell does not take its right half.
void push_resize_handle(kiv_ctx* ctx, kiv_grid_frame* f, int32_t i, int32_t cell) {
    kiv_grid_state* st = f->state;
    const uint32_t id = kiv_id_hash_int(f->id ^ kiv_salt_data_grid_resize, i);
    kiv_interaction in;
    kiv_input_interact_nofocus_release(&in, ctx, id);
    const kiv_vec2 pointer = kiv_input_pointer(ctx);
    if (in.hovered && kiv_input_button_pressed(ctx, 0)) {
        st->resize_column = i;
        st->resize_press_x = pointer.x;
        st->resize_start_width = st->widths[i];
    }
    const bool resizing = st->resize_column == i;
    if (resizing) {
        if (kiv_input_button_down(ctx, 0)) {
            const float w = kiv_clampf(st->resize_start_width + pointer.x - st->resize_press_x, kGridMinColumn,
                                       kGridMaxColumn);
            if (w != st->widths[i]) kiv_ctx_request_frame(ctx);
            st->widths[i] = w;
            kiv_kit_active_take(ctx, id);
        } else {
            st->resize_column = -1;
        }
    }
    const int32_t handle = kiv_kit_overlay_above(ctx, id, cell, st->widths[i] - kGridHandleHalf, 0.0f,
                                                 2.0f * kGridHandleHalf, kGridHeaderHeight);
    kiv_item_mark_hit(ctx, handle, 0);
    if (!resizing && !in.hovered) return;
    kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_WE);
    push_handle_bar(ctx, handle, resizing ? grid_mark_color(ctx) : kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG));
}

void grid_sort_click(kiv_grid_sort* sort, int32_t column, uint8_t descending_first) {
    if (sort->column == column) {
        sort->descending = sort->descending ? 0 : 1;
    } else {
        sort->column = column;
        sort->descending = descending_first ? 1 : 0;
    }
}

void push_grid_header_cell(kiv_ctx* ctx, kiv_grid_frame* f, int32_t i) {
    const kiv_grid_column& col = f->columns[i];
    kiv_grid_sort* sort = f->options.sort;
    const uint32_t id = kiv_id_hash_int(f->id ^ kiv_salt_data_grid_header_cells, i);
    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, id, col.sortable ? KIV_INTERACT_FOCUSABLE : 0);
    const float hover = kiv_anim_fade(ctx, id, in.hovered && col.sortable);
    if (in.clicked && col.sortable && sort) grid_sort_click(sort, i, col.descending_first);

    const int32_t cell = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .gap = kGridHeaderGap,
         .pad = kiv_pad_xy(kGridHeaderPadX, 0.0f),
         .width = kiv_fixed(kiv_grid_column_width(f, i)),
         .height = kiv_grow,
         .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), hover)});
    kiv_item_at(ctx, cell)->text_align = (uint8_t)col.align;
    if (col.sortable) {
        kiv_item_mark_hit(ctx, cell, 0);
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    }

    const bool sorted = sort && sort->column == i;
    kiv_kit_text(ctx, col.title,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                  .color = kiv_palette_get(ctx, sorted ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_SECONDARY),
                  .line_height = 1.3f});
    if (col.sortable) {
        if (sorted)
            kiv_icon_glyph(ctx, sort->descending ? kiv_icon_sort_descending : kiv_icon_sort_ascending, kGridSortMark,
                           kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
        else
            kiv_icon_glyph(ctx, kiv_icon_sortable, kGridSortMark,
                           kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.4f + 0.6f * hover));
    }
    kiv_item_parent_pop(ctx);
    if (!col.fixed) push_resize_handle(ctx, f, i, cell);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, cell, 1.0f);
}

// The header band, its row, the checkbox and the column cells.
// `scroll` is the body's content offset this frame.
void push_grid_header(kiv_ctx* ctx, kiv_grid_frame* f, const char* label, kiv_vec2 scroll) {
    const int32_t band = kiv_kit_box_open(
        ctx, 0, {.width = kiv_fixed(f->row_width), .height = kiv_fixed(0.0f), .flags = KIV_ITEM_ON_TOP});
    kiv_item_at(ctx, band)->offset_y = scroll.y;

    const int32_t row = kiv_kit_box_open(ctx, f->id ^ kiv_salt_data_grid_header,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .width = kiv_fixed(f->row_width),
                                          .height = kiv_fixed(kGridHeaderHeight),
                                          .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED)});
    kiv_item* it = kiv_item_at(ctx, row);
    const float top = fmaxf(kiv_kit_metrics(ctx).radius_control - 1.0f, 0.0f);
    it->radii[0] = scroll.x > 0.5f ? 0.0f : top;
    it->radii[1] = top;
    kiv_color* line = kiv_frame_record<kiv_color>(ctx);
    *line = kiv_palette_get(ctx, KIV_PAL_BORDER);
    kiv_item_attach_draw(ctx, row, kiv_hairline_bottom_draw, line, true);
    kiv_id_push(ctx, label);

    if (f->checkbox_column) push_header_checkbox(ctx, f);
    for (int32_t i = 0; i < f->column_count; i++)
        if (!f->hidden[i]) push_grid_header_cell(ctx, f, i);

    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the header row
    kiv_item_parent_pop(ctx); // the band
}

void grid_spacer(kiv_ctx* ctx, float width, double height) {
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(width), .height = kiv_fixed((float)height)});
}

int begin_grid(kiv_ctx* ctx, const char* label, const kiv_grid_column* columns, int32_t count, int32_t rows,
               int32_t* first_row, int32_t* end_row, const kiv_grid_options* options) {
    // Grids do not nest: one left open in this frame is closed first, so its levels
    // do not swallow the new one.
    if (kiv_grid_current(ctx)) kiv_data_grid_end(ctx);
    if (!label) label = "";
    if (!columns || count < 0) count = 0;
    if (count > kGridMaxColumns) count = kGridMaxColumns;

    kiv_grid_frame* f = kiv_frame_record<kiv_grid_frame>(ctx);
    memset(f, 0, sizeof *f);
    f->id = kiv_id_hash(ctx, label);
    f->scroll_id = f->id ^ kiv_salt_data_grid_scroll;
    f->columns = columns;
    f->column_count = count;
    f->row_count = rows > 0 ? rows : 0;
    f->options = kiv_kit_options(options);
    const kiv_grid_options& o = f->options;
    f->row_height = o.row_height > 0.0f ? o.row_height : kGridRowHeight;
    f->open_row = -1;
    f->state = grid_state(ctx, f->id, columns, count);
    kiv_grid_state* st = f->state;
    const bool reveal = take_caller_rows(st, o, f->row_count);

    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, f->scroll_id);
    f->checkbox_column = o.selected && !o.hide_checkboxes ? 1 : 0;
    // Without columns this leaves rows as wide as the view (the checkbox column at least).
    lay_out_columns(f, s->view_w);

    const double content_h = (double)f->row_count * f->row_height + kGridHeaderHeight;
    const float limit = s->view_h > 0.0f ? (float)fmax(0.0, content_h - s->view_h) : 0.0f;
    s->target_y = fminf(s->target_y, limit);
    s->offset_y = fminf(s->offset_y, limit);
    if (reveal) reveal_grid_row(ctx, s, st->current, f->row_height);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, f->id);
    f->focused = kiv_kit_has_focus(ctx, f->id) ? 1 : 0;
    if (f->focused && in.focus_on_top && f->row_count > 0 && st->editing_row < 0) grid_keys(ctx, f, s);
    give_caller_rows(st, o);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t grid = kiv_kit_box_open(ctx, f->id,
                                          {.width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width,
                                           .height = o.height.mode == KIV_SIZE_FIT ? kiv_grow : o.height,
                                           .min_height = kGridMinHeight,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = m.radius_control,
                                           // The border is drawn over the rows and the
                                           // header that reach the grid's edges.
                                           .flags = KIV_ITEM_CLIP});
    kiv_item_mark_hit(ctx, grid, 0);

    kiv_box_options box = kiv_kit_options<kiv_box_options>(nullptr);
    box.width = kiv_grow;
    box.height = kiv_grow;
    const int32_t body = kiv_scroll_box_begin(ctx, f->scroll_id, &box, 1);
    // The scroll box moved its offset by this frame's wheel and drag.
    s = kiv_kit_state_of<kiv_scroll_state>(ctx, f->scroll_id);

    const double rh = f->row_height;
    const double above = floor(((double)s->offset_y - kGridHeaderHeight) / rh) - kGridRowsAbove;
    const double visible = ceil((double)grid_view_height(s) / rh) + kGridRowsBeyond;
    const int32_t first = above > 0.0 ? (int32_t)fmin(above, (double)f->row_count) : 0;
    const int32_t end = (int32_t)fmin((double)f->row_count, (double)first + visible);
    f->first_row = first < end ? first : end;
    f->end_row = end;
    if (first_row) *first_row = f->first_row;
    if (end_row) *end_row = f->end_row;

    const kiv_item* body_item = kiv_item_at(ctx, body);
    const kiv_vec2 scroll = {body_item->scroll_x, body_item->scroll_y};
    kiv_kit_box_open(ctx, 0, {.width = kiv_fixed(f->row_width)});
    push_grid_header(ctx, f, label, scroll);
    grid_spacer(ctx, f->row_width, kGridHeaderHeight);
    if (f->first_row > 0) grid_spacer(ctx, f->row_width, (double)f->first_row * rh);

    if (f->focused) kiv_item_focus_ring(ctx, grid, in.focus_visible ? 1.0f : 0.0f);
    kiv_table_stacks* slot = grid_slot(ctx, true);
    slot->grid = f;
    slot->grid_frame = ctx->frame;
    return 1;
}

} // namespace

kiv_grid_frame* kiv_grid_current(kiv_ctx* ctx) {
    const kiv_table_stacks* s = grid_slot(ctx, false);
    return s && s->grid && s->grid_frame == ctx->frame ? s->grid : nullptr;
}

extern "C" {

int kiv_data_grid_begin_cols(kiv_ctx* ctx, const char* label, const kiv_grid_column* columns, int32_t count,
                             int32_t rows, int32_t* first_row, int32_t* end_row, const kiv_grid_options* options) {
    return begin_grid(ctx, label, columns, count, rows, first_row, end_row, options);
}

// The frame keeps the data pointer where the columns go; with a count of 0 it is never read.
int kiv_data_grid_begin(kiv_ctx* ctx, const char* label, void* data, int32_t rows, int32_t* first_row,
                        int32_t* end_row, const kiv_grid_options* options) {
    return begin_grid(ctx, label, (const kiv_grid_column*)data, 0, rows, first_row, end_row, options);
}

void kiv_data_grid_end(kiv_ctx* ctx) {
    kiv_grid_frame* f = kiv_grid_current(ctx);
    if (!f) return;
    kiv_data_grid_row_close(ctx, f);
    if (f->end_row < f->row_count)
        grid_spacer(ctx, f->row_width, (double)(f->row_count - f->end_row) * f->row_height);
    if (f->row_count == 0) {
        kiv_kit_box_open(ctx, 0,
                         {.align = KIV_ALIGN_CENTER,
                          .pad = {.top = kGridEmptyPad, .bottom = kGridEmptyPad},
                          .width = kiv_grow});
        kiv_kit_text(ctx, "No rows",
                     {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx); // the content column
    kiv_item_parent_pop(ctx); // the body
    kiv_item_parent_pop(ctx); // the grid
    grid_slot(ctx, false)->grid = nullptr;
    // The grid is the last child of the parent it was opened in.
    const kiv_item* parent = kiv_item_at(ctx, kiv_item_parent_top(ctx));
    kiv_kit_set_last(ctx, f->id, parent ? parent->last_child : -1);
}

int kiv_data_grid_body_rect(kiv_ctx* ctx, uint32_t grid_id, kiv_rect* body, float* row0_y) {
    if (!kiv_state_rect_valid(ctx, grid_id)) return 0;
    const kiv_rect r = kiv_state_rect(ctx, grid_id);
    const kiv_scroll_state* s = kiv_kit_state_find<kiv_scroll_state>(ctx, grid_id ^ kiv_salt_data_grid_scroll);
    if (body) *body = kiv_rect{r.x, r.y + kGridHeaderHeight, r.w, fmaxf(r.h - kGridHeaderHeight, 0.0f)};
    if (row0_y) *row0_y = r.y + kGridHeaderHeight - (s ? s->offset_y : 0.0f);
    return 1;
}

} // extern "C"
