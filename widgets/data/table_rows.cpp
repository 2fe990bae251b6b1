// The rows, cells and end of a table that kiv_table_begin opened. Rows are numbered
// from 0 in every table every frame, so a row keeps its id (and its hover) while the
// rows before it stay the same. A row is a parent until the next row, group row or
// the table's end; a cell until the next cell opener or the row's close.
#include "internal.h"

#include <math.h>
#include <stdarg.h>

static_assert(sizeof(kiv_table_group_state) == 16);

namespace {

constexpr float kRowHeight = 44.0f;        // px
constexpr float kCompactRowHeight = 36.0f; // px
constexpr float kRowPad = 8.0f;            // px left and right of a row
constexpr float kHoverFactor = 0.1f;       // seconds of the hover fades, times the animation speed
constexpr float kGroupPeriod = 0.32f;      // seconds of a group's open spring
constexpr float kChevronSize = 14.0f;      // px
constexpr float kStripeAlpha = 0.018f;     // of the foreground, on odd rows of a striped table
constexpr float kGroupAlpha = 0.035f;      // of the foreground, a group row's resting fill
constexpr float kCellGap = 8.0f;
constexpr float kCellPadY = 6.0f;
constexpr float kCellPadX = 8.0f;
constexpr float kCellLineHeight = 1.3f;

kiv_size_spec column_width(const kiv_table_frame* f, int32_t c) {
    const kiv_size_spec w = f->columns[c].width;
    return w.mode == KIV_SIZE_FIT ? kiv_grow : w;
}

// Closes the open cell and pads the row with empty boxes of the missing columns.
void close_row(kiv_ctx* ctx, kiv_table_frame* f) {
    if (!f->row_open) return;
    if (f->current_column > 0) kiv_item_parent_pop(ctx);
    for (; f->current_column < f->column_count; f->current_column++)
        kiv_kit_box(ctx, 0, {.width = column_width(f, f->current_column)});
    kiv_item_parent_pop(ctx);
    f->row_open = 0;
    f->first_cell_open = 0;
}

// The 1-px line above every row and group row but the first.
void divider(kiv_ctx* ctx, kiv_table_frame* f) {
    if (f->line_counter > 0)
        kiv_kit_box(ctx, 0,
                    {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE)});
    f->line_counter++;
}

// Opens the row's item, its cells to follow; a focus ring over it while it holds the
// visible focus.
void open_row(kiv_ctx* ctx, kiv_table_frame* f, uint32_t id, const kiv_interaction& in, kiv_color bg) {
    const int32_t index = kiv_kit_box_open(ctx, id,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .pad = kiv_pad_xy(kRowPad, 0.0f),
                                            .width = kiv_grow,
                                            .min_height = f->compact ? kCompactRowHeight : kRowHeight,
                                            .fill = bg});
    kiv_item_mark_hit(ctx, index, 0);
    if (in.focused && in.focus_visible) kiv_item_attach_draw(ctx, index, kiv_table_focus_ring_draw, nullptr, true);
    f->row_open = 1;
    f->current_column = 0;
}

} // namespace

extern "C" {

int kiv_table_row(kiv_ctx* ctx, int selected) {
    kiv_table_frame* f = kiv_table_current(ctx);
    if (!f) return 0;
    close_row(ctx, f);
    divider(ctx, f);
    const uint32_t n = f->row_counter++;
    const int32_t s = f->stripe_counter++;

    const uint32_t id = kiv_id_hash_int(f->id ^ kiv_salt_table_rows, (int32_t)n);
    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, id, f->selectable ? KIV_INTERACT_FOCUSABLE : 0);
    const float hover = kiv_anim_fade_scaled(ctx, id, in.hovered, kHoverFactor);

    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color stripe = f->striped && (s & 1) ? kiv_color_scale_alpha(foreground, kStripeAlpha) : 0;
    const kiv_color bg = selected ? kiv_palette_get(ctx, KIV_PAL_ACCENT_SUBTLE)
                                  : kiv_color_mix(stripe, kiv_palette_get(ctx, KIV_PAL_HOVER), hover);
    if (f->selectable) kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    open_row(ctx, f, id, in, bg);
    return in.clicked ? 1 : 0;
}

int kiv_table_group_row(kiv_ctx* ctx, uint8_t* open, const kiv_table_group_row_options* options) {
    kiv_table_frame* f = kiv_table_current(ctx);
    if (!f) return 0;
    close_row(ctx, f);
    divider(ctx, f);
    const uint32_t g = f->group_counter++;
    f->stripe_counter = 0;

    const uint32_t id = kiv_id_hash_int(f->id ^ kiv_salt_table_groups, (int32_t)g);
    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, options && options->disabled, KIV_INTERACT_FOCUSABLE);

    kiv_table_group_state* st = kiv_kit_state_of<kiv_table_group_state>(ctx, id);
    bool changed = false;
    float target = 1.0f;
    if (open) {
        const uint8_t old = *open ? 1 : 0;
        uint8_t now = old ^ (in.clicked ? 1 : 0);
        if (in.focused && in.focus_visible) {
            const int32_t collapse = st->right_to_left ? KIV_KEY_RIGHT : KIV_KEY_LEFT;
            const int32_t expand = st->right_to_left ? KIV_KEY_LEFT : KIV_KEY_RIGHT;
            if (kiv_input_key_pressed(ctx, collapse))
                now = 0;
            else if (kiv_input_key_pressed(ctx, expand))
                now = 1;
        }
        *open = now;
        changed = now != old;
        target = now ? 1.0f : 0.0f;
    }
    if (!st->initialised) {
        st->open.position = target;
        st->initialised = 1;
    }
    kiv_anim_spring(ctx, &st->open, target, kGroupPeriod, 0.0f);
    kiv_kit_hover_fade(ctx, &st->hover, in.hovered, kHoverFactor, kHoverFactor);

    const kiv_color foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color bg = kiv_color_mix(kiv_color_scale_alpha(foreground, kGroupAlpha),
                                       kiv_palette_get(ctx, KIV_PAL_PRESSED), st->hover);
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    open_row(ctx, f, id, in, bg);
    kiv_table_next_cell(ctx, f);

    kiv_color chevron = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), foreground, st->hover);
    if (disabled) chevron = kiv_color_scale_alpha(chevron, kiv_disabled_opacity);
    const float amount = kiv_clamp01(st->open.position);
    kiv_chevron_data* d = kiv_chevron(ctx, amount * kiv_pi * 0.5f - kiv_pi * 0.5f, kChevronSize, chevron);
    d->rtl_out = &st->right_to_left;
    f->first_cell_open = 1;
    return changed ? 1 : 0;
}

int32_t kiv_table_next_cell(kiv_ctx* ctx, kiv_table_frame* f) {
    if (!f) return -1;
    const int32_t c = f->current_column;
    if (c > 0) kiv_item_parent_pop(ctx);
    f->current_column = c + 1;
    // A cell past the declared columns is a plain box.
    if (c >= f->column_count) return kiv_kit_box_open(ctx, 0, {});
    const int32_t index = kiv_kit_box_open(ctx, 0,
                                           {.dir = KIV_ROW,
                                            .align = KIV_ALIGN_CENTER,
                                            .gap = kCellGap,
                                            .pad = kiv_pad_xy(kCellPadX, kCellPadY),
                                            .width = column_width(f, c)});
    kiv_item_at(ctx, index)->text_align = (uint8_t)f->columns[c].align;
    return index;
}

void kiv_table_cell(kiv_ctx* ctx) {
    kiv_table_frame* f = kiv_table_current(ctx);
    if (!f || !f->row_open) return;
    if (f->first_cell_open) {
        f->first_cell_open = 0;
        return;
    }
    kiv_table_next_cell(ctx, f);
}

void kiv_table_cell_text(kiv_ctx* ctx, const char* text) {
    bool numeric = false;
    if (kiv_table_frame* f = kiv_table_current(ctx)) {
        if (f->row_open) kiv_table_cell(ctx);
        const int32_t c = f->current_column;
        numeric = c >= 1 && c <= f->column_count && f->columns[c - 1].align == KIV_TEXT_RIGHT;
    }
    kiv_kit_text(ctx, text,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = kCellLineHeight,
                  .flags = numeric ? (uint32_t)KIV_ITEM_TABULAR : 0u});
}

void kiv_table_cell_textf(kiv_ctx* ctx, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const char* text = format ? kiv_arena_vprintf(ctx, format, args) : nullptr;
    va_end(args);
    kiv_table_cell_text(ctx, text);
}

void kiv_table_reveal_row(kiv_ctx* ctx, int32_t row) {
    const kiv_table_frame* f = kiv_table_current(ctx);
    if (!f || !f->has_body || row < 0) return;
    kiv_scroll_into_view_if_known(ctx, f->body_id, kiv_id_hash_int(f->id ^ kiv_salt_table_rows, row));
}

void kiv_table_end(kiv_ctx* ctx) {
    kiv_table_frame* f = kiv_table_current(ctx);
    if (!f) return;
    close_row(ctx, f);
    if (f->has_body) kiv_item_parent_pop(ctx);
    // The inner column, the sideways scroller and the table's root item.
    for (int i = 0; i < 3; i++) kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    kiv_table_stacks_of(ctx, true)->table = f->previous;
}

} // extern "C"
