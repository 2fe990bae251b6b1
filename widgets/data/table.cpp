// The table's frame and header. kiv_table_begin opens the container, a sideways
// scroller, the content column with the header row and, for a table with a height,
// the body's scroll region; it records the columns in a frame-arena record that the
// row, cell and end calls continue. Tables nest: each frame keeps the one it replaced.
#include "internal.h"

#include <math.h>

namespace {

// Opens a table as a nest of items and leaves the innermost open for the rows that follow.
// kiv_table_begin links a new frame record in front of the enclosing table's, pushes the label's
// id scope, then opens container, scroller and content column, adds the header and, given a
// height, opens the body scroller. kiv_table_end pops the same levels and restores the previous
// frame, so each begin needs its end and a level added here needs a pop there. Sorting changes
// only the caller's sort record; the rows are the caller's to order.
constexpr float kEdge = 16.0f;           // px of the content width besides the columns
constexpr float kUnsizedColumn = 96.0f;  // px a column without a fixed width counts for
constexpr float kHeaderHeight = 38.0f;   // px
constexpr float kSortMark = 12.0f;       // px

// Makes the record current and keeps the one it replaces in previous, which kiv_table_end puts
// back. Zeroing it starts the row, group and stripe counters at 0 with no row open. The columns
// are kept by pointer, so the caller's array must live until the table ends.
kiv_table_frame* new_frame(kiv_ctx* ctx, uint32_t id, const kiv_table_column* columns, int32_t count,
                           const kiv_table_options& o) {
    kiv_table_frame* f = kiv_frame_record<kiv_table_frame>(ctx);
    memset(f, 0, sizeof *f);
    f->id = id;
    f->columns = columns;
    f->column_count = count;
    f->compact = o.compact;
    f->striped = o.striped;
    f->selectable = o.selectable;
    kiv_table_stacks* s = kiv_table_stacks_of(ctx, true);
    f->previous = s->table;
    s->table = f;
    return f;
}

// The 16 px of kEdge match the 8 px padding on both sides of the header and of each row. Columns
// fixed at 200 and 80 plus one that grows give 16 + 200 + 80 + 96 = 392.
float content_width(const kiv_table_column* columns, int32_t count) {
    double total = kEdge;
    for (int32_t i = 0; i < count; i++)
        total += columns[i].width.mode == KIV_SIZE_FIXED ? (double)columns[i].width.value : kUnsizedColumn;
    return (float)total;
}

// A plain table gets no fill, border or radius but is still clipped.
void open_container(kiv_ctx* ctx, uint32_t id, const kiv_table_options& o) {
    const bool framed = !o.plain;
    kiv_kit_box_open(ctx, id,
                     {.align_self = KIV_ALIGN_STRETCH,
                      .width = kiv_grow,
                      .height = o.height.mode != KIV_SIZE_FIT ? o.height : kiv_size_spec{},
                      .fill = framed ? kiv_palette_get(ctx, KIV_PAL_SURFACE) : 0,
                      .border = framed ? 1.0f : 0.0f,
                      .border_color = framed ? kiv_palette_get(ctx, KIV_PAL_BORDER) : 0,
                      .radius = framed ? kiv_kit_metrics(ctx).radius_control : 0.0f,
                      .flags = KIV_ITEM_CLIP});
}

// The sideways scroller: it takes the horizontal wheel (and Shift with the wheel) and
// leaves the vertical one to the body or an enclosing scroller.
void open_scroller(kiv_ctx* ctx, uint32_t id, bool has_height, kiv_color fade) {
    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = kiv_grow;
    // Without a height the scroller is left to fit its rows; with one it fills the container, so
    // that the body has a bounded space to scroll in.
    if (has_height) box.height = kiv_grow;
    kiv_kit_scroll_fade(ctx, id, fade);
    const int32_t index = kiv_scroll_box_begin(ctx, id, &box, 1);
    kiv_item_at(ctx, index)->flags &= ~(uint32_t)KIV_ITEM_SCROLL_Y;
}

// Stretches across the scroller but carries the columns' total as its fit width, in which a column
// without a fixed width counts 96 px.
void open_content_column(kiv_ctx* ctx, float width, bool has_height) {
    const int32_t index =
        kiv_kit_box_open(ctx, 0, {.align_self = KIV_ALIGN_STRETCH, .height = has_height ? kiv_grow : kiv_size_spec{}});
    kiv_item_at(ctx, index)->fit_width = width;
}

void open_header_row(kiv_ctx* ctx, bool plain) {
    const int32_t index = kiv_kit_box_open(ctx, 0,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .pad = kiv_pad_xy(8.0f, 0.0f),
                                            .width = kiv_grow,
                                            .height = kiv_fixed(kHeaderHeight),
                                            .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED)});
    if (!plain) {
        kiv_item* it = kiv_item_at(ctx, index);
        // Only the upper corners are rounded, as the rows follow below. The radius is 1 less than
        // the container's to sit inside its 1 px border, so 8 becomes 7, and it never falls below
        // 0.
        it->radii[0] = it->radii[1] = fmaxf(0.0f, kiv_kit_metrics(ctx).radius_control - 1.0f);
    }
}

// The id comes from the table's id and the column's index, so focus and hover belong to the
// position, not the title. A sortable column stays inert when the table has no sort record.
void push_header_cell(kiv_ctx* ctx, uint32_t table_id, int32_t i, const kiv_table_column& col, kiv_table_sort* sort) {
    const uint32_t id = kiv_id_hash_int(table_id ^ kiv_salt_table_header_scope, i);
    const bool sorts = col.sortable && sort;
    kiv_interaction in;
    // Cleared because the hover flag is read for the title colour even when the column does not
    // sort and no interaction fills it.
    memset(&in, 0, sizeof in);
    if (sorts) {
        kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE);
        // The click is applied before the mark is chosen and before kiv_table_begin returns, so
        // the icon shows the new order at once and the caller can submit its rows by it in the
        // same frame.
        if (in.clicked) kiv_table_sort_click(sort, i, col.default_descending);
    }

    // A fit width becomes grow, just as column_width does for the cells; the two must agree or the
    // header would not line up with the rows.
    const int32_t index = kiv_kit_box(ctx, id,
                                      {.dir = KIV_ROW,
                                       .align = KIV_ALIGN_CENTER,
                                       .gap = 4.0f,
                                       .pad = kiv_pad_xy(8.0f, 0.0f),
                                       .width = col.width.mode == KIV_SIZE_FIT ? kiv_grow : col.width,
                                       .height = kiv_grow,
                                       .flags = sorts ? (uint32_t)KIV_ITEM_HIT : 0u});
    kiv_item_at(ctx, index)->text_align = (uint8_t)col.align;
    if (sorts) {
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
        if (in.focused && in.focus_visible) kiv_item_attach_draw(ctx, index, kiv_table_focus_ring_draw, nullptr, true);
    }

    const bool sort_column = sorts && sort->column == i;
    // Title and mark become children of the cell until the pop below.
    kiv_item_parent_push(ctx, index);
    const int32_t title = kiv_item_text_font(
        ctx, col.title ? col.title : "", -1, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
        kiv_palette_get(ctx, in.hovered || sort_column ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_SECONDARY));
    kiv_item_at(ctx, title)->line_height = 1.3f;
    if (sorts) {
        const char* mark = sort_column ? (sort->descending ? kiv_icon_sort_descending : kiv_icon_sort_ascending) : kiv_icon_sortable;
        kiv_icon_glyph(ctx, mark, kSortMark, kiv_palette_get(ctx, sort_column ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_MUTED));
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

kiv_table_stacks* kiv_table_stacks_of(kiv_ctx* ctx, bool create) {
    return kiv_kit_frame_slot<kiv_table_stacks>(ctx, kiv_id_table_stacks, create);
}

// The innermost open table, or null when there is none; the row, cell and end calls test for that.
kiv_table_frame* kiv_table_current(kiv_ctx* ctx) {
    const kiv_table_stacks* s = kiv_table_stacks_of(ctx, false);
    return s ? s->table : nullptr;
}

extern "C" {

// Returns 1 in every case. The items it opens and the id scope it pushes stay open until
// kiv_table_end.
int kiv_table_begin(kiv_ctx* ctx, const char* label, const kiv_table_column* columns, int32_t count,
                    const kiv_table_options* options) {
    kiv_table_options o = kiv_kit_options(options);
    // Null columns are treated as none: the header is empty, and cells added later become plain
    // boxes.
    if (!columns || count < 0) count = 0;
    if (!label) label = "";
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_table_frame* f = new_frame(ctx, id, columns, count, o);
    // Pushed after the table's own id is hashed and before the body's, so that the body's id is
    // made within this table's scope and differs between tables with different labels.
    kiv_id_push(ctx, label);

    const bool has_height = o.height.mode != KIV_SIZE_FIT;
    open_container(ctx, id, o);
    // The scroller's edges fade into the table's background: the container's, or for a
    // plain table whatever lies under it.
    const kiv_color fade = o.plain ? kiv_parent_background(ctx) : kiv_palette_get(ctx, KIV_PAL_SURFACE);
    open_scroller(ctx, id ^ kiv_salt_table_scroller, has_height, fade);
    open_content_column(ctx, content_width(columns, count), has_height);

    open_header_row(ctx, o.plain);
    for (int32_t i = 0; i < count; i++) push_header_cell(ctx, id, i, columns[i], (kiv_table_sort*)o.sort);
    kiv_item_parent_pop(ctx);
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});

    // Tells kiv_table_end whether there is one more level to pop, and kiv_table_reveal_row whether
    // there is a body to scroll.
    f->has_body = has_height ? 1 : 0;
    if (!has_height) return 1;
    f->body_id = kiv_id_hash(ctx, kiv_subid_table_body);
    kiv_box_options body;
    memset(&body, 0, sizeof body);
    body.width = kiv_grow;
    body.height = kiv_grow;
    kiv_scroll_box_begin(ctx, f->body_id, &body, 0);
    return 1;
}

// A click on the current column flips its direction, and one on another column starts with that
// column's default. With column 2 descending, a click on 2 makes it ascending; a click on 0
// without the default then sorts by 0 ascending. No click returns to an unsorted state.
void kiv_table_sort_click(kiv_table_sort* sort, int32_t column, uint8_t default_descending) {
    if (!sort) return;
    if (sort->column == column) {
        sort->descending = sort->descending ? 0 : 1;
    } else {
        sort->column = column;
        sort->descending = default_descending ? 1 : 0;
    }
}

void kiv_table_focus_ring_draw(kiv_ctx* ctx, const kiv_item* item, void*) {
    const kiv_color ring = kiv_palette_get(ctx, KIV_PAL_FOCUS_RING);
    // The top byte is the alpha, so a transparent ring is skipped, as is an item that the 2 px
    // inset on each side leaves without area.
    if ((ring >> 24) == 0 || item->w - 4.0f <= 0.0f || item->h - 4.0f <= 0.0f) return;
    // Dividing by the scale turns device pixels back into logical ones: scale 2 gives 4 / 2 = 2.
    // The lower limit acts below scale 0.5, where 0.4 gives 1 / 0.4 = 2.5.
    const float scale = kiv_ctx_scale(ctx);
    const float radii[4] = {3.0f, 3.0f, 3.0f, 3.0f};
    // The width is whole device pixels: 2 per unit of scale, never below one.
    const float width = fmaxf(2.0f * scale, 1.0f) / scale;
    kiv_draw_rect_stroke(ctx, kiv_rect{item->x + 2.0f, item->y + 2.0f, item->w - 4.0f, item->h - 4.0f}, radii, 0, ring,
                         width);
}

} // extern "C"
