// The tree table's rows and name cells: the rows between the grid's first and end row
// are handed out one at a time, "Loading" rows are laid out in passing, and the name
// cell indents its text by depth under a chevron that expands and collapses the node.
#include "internal.h"
#include "widgets/navigation/kiv_navigation.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kTreeLevel = 16.0f;           // px an indent level
constexpr float kTreeGuideX = 22.0f;          // px from the cell's left to the first guide
constexpr float kTreeReserveName = 82.0f;     // px a name cell keeps besides its indent
constexpr float kTreeReserveIcon = 106.0f;    // the same with an icon
constexpr float kTreeReservePlaceholder = 120.0f;
constexpr float kTreeChevronBox = 20.0f;      // px
constexpr float kTreeChevronSize = 14.0f;     // px
constexpr float kTreeChevronRadius = 6.0f;    // px
constexpr float kTreeChevronPeriod = 0.32f;   // seconds of the rotation spring
constexpr float kTreeChevronHover = 0.14f;    // seconds of the hover fade
constexpr float kTreeChevronHoverAlpha = 1.2f;
constexpr float kTreeNameGap = 6.0f;          // px after the chevron
constexpr float kTreeIconSize = 16.0f;        // px
constexpr float kTreeIconGap = 8.0f;          // px after the icon
constexpr float kTreeSpinnerLead = 26.0f;     // px before a placeholder's spinner
constexpr float kTreeSpinnerSize = 14.0f;     // px
constexpr float kTreeSpinnerGap = 8.0f;       // px between the spinner and "Loading"
constexpr float kTreeLineHeight = 1.3f;
constexpr float kTreeDraggedOpacity = 0.45f; // of a dragged row and its subtree

// A chevron's block, under its id.
struct kiv_tree_chevron_state {
    kiv_spring turn; // 0 collapsed .. 1 expanded
    float hover;
    uint8_t initialised;
};

// FNV-1a over the node index's four bytes from the table's basis, then the id hash's
// finaliser; never 0.
uint32_t tree_chevron_id(uint32_t table_id, int32_t node) {
    return kiv_id_mix_u32(table_id ^ kiv_salt_tree_table_node_basis, (uint32_t)node);
}

void tree_fixed_spacer(kiv_ctx* ctx, float width) { kiv_kit_box(ctx, 0, {.width = kiv_fixed(width)}); }

// The indent of the open cell, with its guides.
void tree_indent(kiv_ctx* ctx, const kiv_tree_table_frame* f, int32_t cell, int32_t depth, float reserve) {
    const float indent = kiv_tree_table_indent(f, depth, reserve);
    if (indent <= 0.0f) return;
    if (f->options.guides) {
        kiv_tree_guides* g = kiv_frame_record<kiv_tree_guides>(ctx);
        *g = {.levels = (int32_t)lroundf(indent / kTreeLevel),
              .x = kTreeGuideX,
              .step = kTreeLevel,
              .color = KIV_COLOR_TOKEN(KIV_PAL_BORDER_SUBTLE)};
        kiv_item_attach_draw(ctx, cell, kiv_tree_guides_draw, g, false);
    }
    tree_fixed_spacer(ctx, indent);
}

int32_t tree_open_cell(kiv_ctx* ctx) {
    kiv_data_grid_cell(ctx);
    const int32_t cell = kiv_item_parent_top(ctx);
    kiv_item_at(ctx, cell)->gap = 0.0f;
    return cell;
}

void tree_placeholder(kiv_ctx* ctx, const kiv_tree_table_frame* f, int32_t depth) {
    const int32_t cell = tree_open_cell(ctx);
    tree_indent(ctx, f, cell, depth, kTreeReservePlaceholder);
    tree_fixed_spacer(ctx, kTreeSpinnerLead);
    kiv_item_spinner_default(ctx, kTreeSpinnerSize);
    tree_fixed_spacer(ctx, kTreeSpinnerGap);
    kiv_kit_text(ctx, "Loading",
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = kTreeLineHeight});
}

void tree_chevron(kiv_ctx* ctx, kiv_tree_table_frame* f, int32_t node) {
    const uint32_t id = tree_chevron_id(f->id, node);
    kiv_tree_chevron_state* cs = kiv_kit_state_of<kiv_tree_chevron_state>(ctx, id);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    if (in.secondary_pressed) kiv_tree_table_open_menu(ctx, f, f->current_row);
    kiv_tree_node* n = &f->nodes[node];
    if (in.clicked) {
        if (n->flags & KIV_TREE_EXPANDED) kiv_tree_table_collapse(ctx, f, node);
        else kiv_tree_table_expand(ctx, f, node);
        kiv_kit_focus_take(ctx, f->id);
    }
    const float target = (n->flags & KIV_TREE_EXPANDED) ? 1.0f : 0.0f;
    if (!cs->initialised) {
        cs->turn.position = target;
        cs->initialised = 1;
    }
    kiv_anim_spring(ctx, &cs->turn, target, kTreeChevronPeriod, 0.0f);
    const float fade = kiv_kit_hover_fade(ctx, &cs->hover, in.hovered, kTreeChevronHover, kTreeChevronHover);
    const int32_t box = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_STACK,
         .align = KIV_ALIGN_CENTER,
         .justify = KIV_JUSTIFY_CENTER,
         .width = kiv_fixed(kTreeChevronBox),
         .height = kiv_fixed(kTreeChevronBox),
         .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_HOVER), kTreeChevronHoverAlpha * fade),
         .radius = kTreeChevronRadius});
    kiv_item_mark_hit(ctx, box, 0);
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    kiv_chevron(ctx, cs->turn.position * kiv_pi * 0.5f - kiv_pi * 0.5f, kTreeChevronSize,
                kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kiv_palette_get(ctx, KIV_PAL_FOREGROUND), fade));
    kiv_item_parent_pop(ctx);
}

// While dragging: the dragged rows fade, and the row under the indicator draws it.
void tree_drag_row(kiv_ctx* ctx, const kiv_tree_table_frame* f, int32_t pos) {
    const int32_t node = f->rows[pos].node;
    if (node >= 0 && f->dragged) {
        int32_t n = node;
        for (int64_t steps = 0; steps <= f->count && (uint32_t)n < (uint32_t)f->count; steps++) {
            if (f->dragged[n]) {
                kiv_item_at(ctx, kiv_item_parent_top(ctx))->opacity = kTreeDraggedOpacity;
                break;
            }
            n = f->nodes[n].parent;
        }
    }
    if (f->state->indicator_kind != 0 && f->state->indicator_row == pos) kiv_tree_table_drag_indicator(ctx, f);
}

} // namespace

extern "C" {

int32_t kiv_tree_table_row(kiv_ctx* ctx) {
    kiv_tree_table_frame* f = kiv_tree_table_current_frame(ctx);
    if (!f) return -1;
    while (f->next_row < f->end_row) {
        const int32_t pos = f->next_row++;
        const bool clicked = kiv_data_grid_row(ctx, pos) != 0;
        const int32_t node = f->rows[pos].node;
        kiv_tree_table_state* st = f->state;
        if (f->options.draggable && node >= 0 && !st->dragging) {
            if (kiv_data_grid_row_pressed(ctx, 0)) {
                st->press_pending = 1;
                st->pressed_node = node;
                st->press_x = ctx->input.press_pos.x;
                st->press_y = ctx->input.press_pos.y;
            }
            if (kiv_data_grid_row_pressed(ctx, 1)) kiv_tree_table_open_menu(ctx, f, pos);
        } else {
            if (f->options.draggable && st->dragging) tree_drag_row(ctx, f, pos);
            if (kiv_data_grid_row_pressed(ctx, 1)) kiv_tree_table_open_menu(ctx, f, pos);
        }
        if (node >= 0) {
            f->current_row = pos;
            if (clicked) {
                f->state->current = node;
                if (!(kiv_input_mods(ctx) & (KIV_MOD_SHIFT | KIV_MOD_CTRL))) {
                    f->replace = 1;
                    if (kiv_kit_click_count(ctx) >= 2) f->result.activated = node;
                }
            }
            return node;
        }
        f->current_row = -1;
        tree_placeholder(ctx, f, f->rows[pos].depth);
    }
    f->current_row = -1;
    return -1;
}

void kiv_tree_table_name(kiv_ctx* ctx, const char* text, const char* icon) {
    kiv_tree_table_frame* f = kiv_tree_table_current_frame(ctx);
    if (!f || f->current_row < 0) {
        kiv_data_grid_cell_text(ctx, text);
        return;
    }
    const int32_t node = f->rows[f->current_row].node;
    kiv_tree_table_state* st = f->state;
    if (st->dragging && st->drag_count > 0 && st->drag_list[0] == node && icon && strlen(icon) < sizeof st->drag_icon)
        memcpy(st->drag_icon, icon, strlen(icon) + 1);
    const int32_t cell = tree_open_cell(ctx);
    const kiv_item* item = kiv_item_at(ctx, cell);
    if (item->width.mode == KIV_SIZE_FIXED && item->width.value > 0.0f)
        kiv_item_at(ctx, cell)->id = (int32_t)(f->id ^ kiv_salt_tree_table_name_cell);
    tree_indent(ctx, f, cell, f->rows[f->current_row].depth, icon ? kTreeReserveIcon : kTreeReserveName);
    if (kiv_tree_table_has_children(f, node)) tree_chevron(ctx, f, node);
    else tree_fixed_spacer(ctx, kTreeChevronBox);
    tree_fixed_spacer(ctx, kTreeNameGap);
    if (icon) {
        kiv_icon_glyph(ctx, icon, kTreeIconSize, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
        tree_fixed_spacer(ctx, kTreeIconGap);
    }
    kiv_text_options t = kiv_kit_options<kiv_text_options>(nullptr);
    t.nowrap = 1;
    t.line_height = kTreeLineHeight;
    kiv_text(ctx, text ? text : "", &t);
}

void kiv_tree_guides_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_tree_guides* g = (const kiv_tree_guides*)data;
    if (!g) return;
    const kiv_color color = kiv_color_resolve(ctx, g->color);
    if ((color >> 24) == 0 || item->h <= 0.0f) return;
    for (int32_t i = 0; i < g->levels; i++) {
        const float x = floorf(item->x + g->x + g->step * (float)i);
        kiv_draw_rect(ctx, {x, item->y, 1.0f, item->h}, nullptr, color);
    }
}

} // extern "C"
