// The kanban board: columns of cards that the user reorders by dragging them with the
// pointer, or by picking one up with Space and moving it with the arrow keys. The
// board never moves the host's data: a drop is reported once, as a move record, and
// the host applies it. Meanwhile the board opens a gap under the pointer, carries the
// card along and lets the dropped card settle into its new place.
#include "internal.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kKanbanBoardGap = 14.0f;           // px between columns
constexpr float kKanbanBoardPadBottom = 8.0f;
constexpr float kKanbanDragTravel = 5.0f;          // px the pointer moves before a press becomes a drag
constexpr float kKanbanLiftPeriod = 0.26f, kKanbanLiftBounce = 0.12f;
constexpr float kKanbanColumnWidth = 280.0f;
constexpr float kKanbanColumnReach = 7.0f;         // px beside a column that still drop on it
constexpr float kKanbanColumnMinHeight = 120.0f;
constexpr float kKanbanColumnGap = 8.0f;           // px between a column's cards
constexpr float kKanbanColumnInset = 8.0f;         // px of the column's side padding
constexpr float kKanbanColumnPadY = 10.0f;
constexpr float kKanbanCardsTop = 50.0f;           // px from a column's top to its first card
constexpr float kKanbanColumnMixDark = 0.55f;      // the dark column, from background toward surface
constexpr float kKanbanOutlineAlpha = 0.45f;       // of the accent: the target column's outline
constexpr float kKanbanOutlineMin = 0.01f;         // highlight below which no outline shows
constexpr float kKanbanEndGapSmoothing = 0.16f;
constexpr float kKanbanHeaderHeight = 32.0f;
constexpr float kKanbanDotSize = 8.0f;
constexpr float kKanbanAddSize = 26.0f;
constexpr const char* kKanbanGlyphAdd = KIV_ICON_PLUS;
constexpr float kKanbanCardPad = 12.0f;
constexpr float kKanbanCardRise = 1.5f;            // px a hovered card rises
constexpr float kKanbanCardPeriod = 0.4f;          // s of the gap and settle springs
constexpr float kKanbanSettleShown = 0.5f;         // px of settling left that keeps the card raised
constexpr float kKanbanCardLift = 0.03f;           // scale a lifted card gains
constexpr float kKanbanIndicatorDark = 0.07f, kKanbanIndicatorLight = 0.045f, kKanbanIndicatorNeutral = 0.025f;
constexpr float kKanbanIndicatorBorder = 0.4f;

// A column's block, at the column's id.
struct kiv_kanban_column_block {
    float highlight; // 0..1, the drop-target outline
    float end_gap;   // px opened below the last card for a card coming in
};

// A card's block, at its id ^ kiv_salt_kanban_card_block.
struct kiv_kanban_card_block {
    kiv_spring shift;    // px down: the gaps that open and close
    kiv_spring settle_x; // px from its place while a dropped card settles
    kiv_spring settle_y;
    float hover;
    int32_t drop_count;  // the board's count last seen
};

// Draw record of the target column's outline.
struct kiv_kanban_outline {
    kiv_color color;
    float radius;
};

kiv_kanban_frame* board_current(kiv_ctx* ctx) { return kiv_shell_bars_get(ctx)->kanban; }

bool board_pointer_drag(const kiv_kanban_drag* d) { return d->dragged != -1 && !d->keyboard; }

void kanban_outline_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_kanban_outline* o = (const kiv_kanban_outline*)data;
    const float r[4] = {o->radius, o->radius, o->radius, o->radius};
    kiv_draw_rect_hairline(ctx, kiv_rect{item->x, item->y, item->w, item->h}, r, 0, o->color);
}

// The pending press turns into a drag after 5 px of travel; a release first leaves it a click.
void board_start_drag(kiv_ctx* ctx, kiv_kanban_drag* d) {
    if (!d->press_pending) return;
    if (!kiv_input_button_down(ctx, 0)) {
        d->press_pending = 0;
        return;
    }
    if (d->dragged != -1) return;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const float dx = p.x - d->press_pos[0], dy = p.y - d->press_pos[1];
    if (dx * dx + dy * dy <= kKanbanDragTravel * kKanbanDragTravel) return;
    d->press_pending = 0;
    d->dragged = (int32_t)d->pressed_card;
    d->from_column = d->pressed_column;
    d->dropped = -1;
}

void board_keys(kiv_ctx* ctx, kiv_kanban_drag* d) {
    for (int32_t n = kiv_kit_key_take(ctx, KIV_KEY_UP); n > 0; n--) d->key_index = d->key_index > 0 ? d->key_index - 1 : 0;
    for (int32_t n = kiv_kit_key_take(ctx, KIV_KEY_DOWN); n > 0; n--) d->key_index++;
    for (int32_t n = kiv_kit_key_take(ctx, KIV_KEY_LEFT); n > 0; n--) d->key_column = d->key_column > 0 ? d->key_column - 1 : 0;
    for (int32_t n = kiv_kit_key_take(ctx, KIV_KEY_RIGHT); n > 0; n--)
        if (d->key_column < d->column_count - 1) d->key_column++;
    if (kiv_kit_key_take(ctx, KIV_KEY_ENTER) + kiv_kit_key_take(ctx, KIV_KEY_SPACE) > 0) d->drop_request = 1;
    if (kiv_kit_key_take(ctx, KIV_KEY_ESCAPE) > 0) {
        d->dragged = -1;
        d->keyboard = 0;
    }
    kiv_ctx_request_frame(ctx);
}

// A column's add button: a small icon button with its tooltip, kKanbanAddSize square.
bool add_card_button(kiv_ctx* ctx) {
    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.size = KIV_SIZE_SM;
    b.tooltip = "Add card";
    const bool clicked = kiv_icon_button(ctx, kKanbanGlyphAdd, &b) != 0;
    if (kiv_item* button = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
        button->width = kiv_fixed(kKanbanAddSize);
        button->height = kiv_fixed(kKanbanAddSize);
    }
    return clicked;
}

// The column's header: dot, title, count against the limit, and the "Add card" button
// (its click is the result).
bool column_header(kiv_ctx* ctx, int32_t column, const char* title, int32_t count, const kiv_kanban_column_options& o) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 8.0f,
                      .pad = {.right = 2.0f, .left = 6.0f},
                      .height = kiv_fixed(kKanbanHeaderHeight)});
    if (kiv_color_a(o.dot) != 0 || kiv_color_is_token(o.dot))
        kiv_kit_box(ctx, 0,
                    {.width = kiv_fixed(kKanbanDotSize),
                     .height = kiv_fixed(kKanbanDotSize),
                     .fill = kiv_widget_color(ctx, o.dot, 0),
                     .radius = kKanbanDotSize * 0.5f});
    kiv_kit_text(ctx, title,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.3f},
                 title ? kiv_label_display_len(title) : 0);
    const bool limited = o.limit > 0;
    const char* tally = limited ? kiv_arena_printf(ctx, "%d / %d", (int)count, (int)o.limit)
                                : kiv_arena_printf(ctx, "%d", (int)count);
    kiv_kit_text(ctx, tally,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_xs),
                  .color = kiv_palette_get(ctx, limited && count > o.limit ? KIV_PAL_DANGER : KIV_PAL_TEXT_MUTED),
                  .line_height = 1.3f});
    kiv_item_spacer_flex(ctx);
    kiv_id_push_int(ctx, column);
    const bool add = add_card_button(ctx);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    return add;
}

// The drop indicator of the target column: where the card will land, its height.
void column_indicator(kiv_ctx* ctx, const kiv_kanban_frame* f, float column_top) {
    kiv_item* it = kiv_item_at(ctx, f->indicator);
    if (!it) return;
    it->pos_y = f->target_pos[1] - column_top;
    it->height = kiv_fixed(f->drag->height);
    it->border_width = 1.0f;
    const bool dark = kiv_theme_dark(ctx) == 1;
    if (kiv_theme_accent(ctx) != 0) {
        const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
        it->bg_color = kiv_color_scale_alpha(accent, dark ? kKanbanIndicatorDark : kKanbanIndicatorLight);
        it->border_color = kiv_color_scale_alpha(accent, kKanbanIndicatorBorder);
    } else {
        it->bg_color = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), kKanbanIndicatorNeutral);
        it->border_color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    }
}

// Where the other cards make room: the hole the moved card left closes, and in the
// target column the cards below the drop point move down. The shift of this card.
float card_gap(kiv_kanban_frame* f, const kiv_rect& r, kiv_vec2 pointer) {
    const kiv_kanban_drag* d = f->drag;
    const float room = d->height + kKanbanColumnGap;
    float shift = f->column == d->from_column && f->passed ? -room : 0.0f;
    if (!f->column_is_target) return shift;
    const bool above = d->keyboard ? f->cards < d->key_index : r.y + shift + r.h * 0.5f < pointer.y;
    if (above) {
        f->target_index = f->cards + 1;
        f->target_pos[1] = r.y + shift + r.h + kKanbanColumnGap;
    } else {
        shift += room;
    }
    return shift;
}

// The moved card follows the pointer or its key target, raised above the others; the
// dropped card stays raised while it settles.
void card_raise(kiv_ctx* ctx, kiv_kanban_frame* f, kiv_item* it, const kiv_rect& r, bool moved, bool settling) {
    kiv_kanban_drag* d = f->drag;
    if (moved && r.w > 0.0f) {
        if (d->keyboard) {
            kiv_anim_spring(ctx, &d->key_x, d->key_target[0], kKanbanCardPeriod, 0.0f);
            kiv_anim_spring(ctx, &d->key_y, d->key_target[1], kKanbanCardPeriod, 0.0f);
            it->offset_x = d->key_x.position - r.x;
            it->offset_y = d->key_y.position - r.y;
        } else {
            const kiv_vec2 p = kiv_input_pointer(ctx);
            it->offset_x = p.x - d->grab[0] - r.x;
            it->offset_y = p.y - d->grab[1] - r.y;
            d->last_pos[0] = r.x;
            d->last_pos[1] = r.y;
        }
    }
    if (!moved && !settling) return;
    const float lift = d->lift.position;
    it->elevation = KIV_ELEVATION_FLOATING;
    it->elevation_strength = fmaxf(0.25f, lift);
    it->scale = 1.0f + kKanbanCardLift * lift;
    it->flags |= KIV_ITEM_ON_TOP;
    if (kiv_item* column = kiv_item_at(ctx, f->column_item)) column->flags |= KIV_ITEM_ON_TOP;
}

} // namespace

extern "C" {

void kiv_kanban_begin(kiv_ctx* ctx, const char* label) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_kanban_frame* f = kiv_frame_record<kiv_kanban_frame>(ctx);
    f->id = id;
    bool created = false;
    kiv_kanban_drag* d = f->drag = kiv_kit_state_of<kiv_kanban_drag>(ctx, id, &created);
    if (created) {
        d->dragged = -1;
        d->dropped = -1;
    }
    f->column = -1;
    f->column_item = -1;
    f->indicator = -1;
    f->target_column = -1;

    board_start_drag(ctx, d);
    kiv_anim_spring(ctx, &d->lift, d->dragged != -1 ? 1.0f : 0.0f, kKanbanLiftPeriod, kKanbanLiftBounce);
    if (d->dragged != -1 && d->keyboard) board_keys(ctx, d);
    if (board_pointer_drag(d)) {
        kiv_ctx_request_frame(ctx);
        kiv_kit_cursor(ctx, id, false, true, KIV_CURSOR_SIZE_ALL);
        kiv_kit_active_take(ctx, id);
    }
    const uint32_t scroll = id ^ kiv_salt_kanban_scroll;
    kiv_kit_scroll_fade(ctx, scroll, kiv_parent_background(ctx));
    kiv_kit_sideways_scroll_begin(ctx, scroll);
    f->row = kiv_kit_box_open(ctx, id,
                              {.dir = KIV_ROW,
                               .align = KIV_ALIGN_START,
                               .gap = kKanbanBoardGap,
                               .pad = {.bottom = kKanbanBoardPadBottom}});
    kiv_id_push(ctx, label);
    f->previous = bars->kanban;
    bars->kanban = f;
}

int kiv_kanban_column_begin(kiv_ctx* ctx, const char* title, int32_t count, const kiv_kanban_column_options* options) {
    kiv_kanban_frame* f = board_current(ctx);
    if (!f) return 0;
    // A document's column is a leaf that stays open: the next one closes it.
    if (f->column_open) kiv_kanban_column_end(ctx);
    const kiv_kanban_column_options o = kiv_kit_options(options);
    const kiv_kanban_drag* d = f->drag;
    const int32_t c = ++f->column;
    const uint32_t id = kiv_id_hash_int(f->id ^ kiv_salt_kanban_columns, c);
    const float width = o.width > 0.0f ? o.width : kKanbanColumnWidth;
    f->column_id = id;
    f->column_width = width;
    f->cards = 0;
    f->passed = 0;
    f->column_open = 1;

    const kiv_rect r = kiv_state_rect(ctx, id);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    bool target = false;
    if (board_pointer_drag(d))
        target = kiv_state_rect_valid(ctx, id) && p.x >= r.x - kKanbanColumnReach && p.x < r.x + r.w + kKanbanColumnReach;
    else if (d->dragged != -1)
        target = c == d->key_column;
    f->column_is_target = target ? 1 : 0;
    if (target) {
        f->target_column = c;
        f->target_index = 0;
        f->target_pos[0] = r.x + kKanbanColumnInset;
        f->target_pos[1] = r.y + kKanbanCardsTop;
    }
    kiv_kanban_column_block* block = kiv_kit_state_of<kiv_kanban_column_block>(ctx, id);
    const float highlight = kiv_anim_smooth(ctx, &block->highlight, target ? 1.0f : 0.0f, kiv_smooth_select);

    const bool dark = kiv_theme_dark(ctx) == 1;
    const kiv_color fill = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BACKGROUND),
                                                kiv_palette_get(ctx, KIV_PAL_SURFACE), kKanbanColumnMixDark)
                                : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    const float radius = kiv_kit_metrics(ctx).radius_panel;
    f->column_item = kiv_kit_box_open(ctx, id,
                                      {.gap = kKanbanColumnGap,
                                       .pad = kiv_pad_xy(kKanbanColumnInset, kKanbanColumnPadY),
                                       .width = kiv_fixed(width),
                                       .min_height = kKanbanColumnMinHeight,
                                       .fill = fill,
                                       .radius = radius});
    if (d->dragged != -1 && d->from_column == c) kiv_item_at(ctx, f->column_item)->flags |= KIV_ITEM_ON_TOP;
    if (highlight > kKanbanOutlineMin) {
        kiv_kanban_outline* line = kiv_frame_record<kiv_kanban_outline>(ctx);
        const kiv_color accent = kiv_theme_accent(ctx) != 0
                                     ? kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_ACCENT), kKanbanOutlineAlpha)
                                     : kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
        line->color = kiv_color_scale_alpha(accent, highlight);
        line->radius = radius;
        kiv_item_attach_draw(ctx, f->column_item, kanban_outline_draw, line, true);
    }
    f->indicator = kiv_item_push_overlay_anon(ctx, kKanbanColumnInset, kKanbanCardsTop, width - 2.0f * kKanbanColumnInset, 0.0f);
    kiv_kit_set_radii(kiv_item_at(ctx, f->indicator), kiv_kit_metrics(ctx).radius_control - 2.0f);

    const bool add = column_header(ctx, c, title, count, o);
    kiv_id_push_int(ctx, c);
    return add ? 1 : 0;
}

void kiv_kanban_column_end(kiv_ctx* ctx) {
    kiv_kanban_frame* f = board_current(ctx);
    if (!f || !f->column_open) return;
    const kiv_kanban_drag* d = f->drag;
    kiv_id_pop(ctx);
    kiv_kanban_column_block* block = kiv_kit_state_of<kiv_kanban_column_block>(ctx, f->column_id);
    const bool incoming = f->column_is_target && f->column != d->from_column;
    const float gap = kiv_anim_smooth(ctx, &block->end_gap, incoming ? d->height + kKanbanColumnGap : 0.0f, kKanbanEndGapSmoothing);
    if (gap > 0.5f) kiv_item_spacer(ctx, kiv_non_negative(gap - kKanbanColumnGap));
    if (f->column_is_target) column_indicator(ctx, f, kiv_state_rect(ctx, f->column_id).y);
    kiv_item_parent_pop(ctx);
    f->column_open = 0;
}

int kiv_kanban_card_begin(kiv_ctx* ctx, uint32_t card) {
    kiv_kanban_frame* f = board_current(ctx);
    if (!f) {
        kiv_item_parent_push(ctx, kiv_item_push_anon(ctx));
        kiv_id_push_int(ctx, (int32_t)card);
        return 0;
    }
    kiv_kanban_drag* d = f->drag;
    const uint32_t id = kiv_id_hash_int(f->id ^ kiv_salt_kanban_cards, (int32_t)card);
    kiv_interaction in;
    kiv_kit_interact(&in, ctx, id, false, KIV_INTERACT_FOCUSABLE | KIV_INTERACT_RELEASE_ONLY);
    const kiv_rect r = kiv_state_rect(ctx, id);
    const kiv_vec2 p = kiv_input_pointer(ctx);

    // A card at rest keeps no block: a board of thousands of cards adds nothing to the
    // state map until a drag, a hover or a drop moves them.
    const bool touched = d->dragged != -1 || in.hovered || (int32_t)card == d->dropped;
    kiv_kanban_card_block* b = (kiv_kanban_card_block*)kiv_kit_state(ctx, id ^ kiv_salt_kanban_card_block,
                                                                     sizeof(kiv_kanban_card_block), touched, nullptr);
    if (b->drop_count != d->drop_count) {
        b->shift = {0.0f, 0.0f};
        b->drop_count = d->drop_count;
    }
    if (d->drop_pending && (int32_t)card == d->dropped) {
        b->settle_x = {d->drop_offset[0], 0.0f};
        b->settle_y = {d->drop_offset[1], 0.0f};
        d->drop_pending = 0;
    }
    if (in.focus_visible && d->dragged == -1 && kiv_input_key_pressed(ctx, KIV_KEY_SPACE)) {
        kiv_kit_key_take(ctx, KIV_KEY_SPACE);
        d->dragged = (int32_t)card;
        d->from_column = f->column;
        d->keyboard = 1;
        d->drop_request = 0;
        d->key_column = f->column;
        d->key_index = f->cards;
        d->height = r.h;
        d->key_x = {r.x, 0.0f};
        d->key_y = {r.y, 0.0f};
        d->key_target[0] = r.x;
        d->key_target[1] = r.y;
        d->dropped = -1;
    }
    if (in.hovered && d->dragged == -1 && kiv_input_button_pressed(ctx, 0)) {
        d->press_pending = 1;
        d->pressed_card = card;
        d->pressed_column = f->column;
        d->height = r.h;
        d->press_pos[0] = p.x;
        d->press_pos[1] = p.y;
        d->grab[0] = p.x - r.x;
        d->grab[1] = p.y - r.y;
    }
    const bool moved = d->dragged != -1 && (int32_t)card == d->dragged;
    float shift = 0.0f;
    if (moved)
        f->passed = 1;
    else if (d->dragged != -1)
        shift = card_gap(f, r, p);
    if (!moved) f->cards++;
    kiv_anim_spring(ctx, &b->shift, shift, kKanbanCardPeriod, 0.0f);
    kiv_anim_spring(ctx, &b->settle_x, 0.0f, kKanbanCardPeriod, 0.0f);
    kiv_anim_spring(ctx, &b->settle_y, 0.0f, kKanbanCardPeriod, 0.0f);
    const float hover = kiv_kit_fade(ctx, &b->hover, in.hovered && d->dragged == -1);

    const kiv_color edge = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER),
                                         kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), hover);
    const int32_t index = kiv_kit_box(ctx, id,
                                      {.gap = 8.0f,
                                       .pad = kiv_pad_all(kKanbanCardPad),
                                       .width = kiv_grow,
                                       .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                       .border = 1.0f,
                                       .border_color = edge,
                                       .radius = kiv_kit_metrics(ctx).radius_control - 2.0f,
                                       .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_item* it = kiv_item_at(ctx, index);
    it->elevation = hover > 0.01f ? KIV_ELEVATION_RAISED : KIV_ELEVATION_RESTING;
    it->elevation_strength = hover > 0.01f ? 0.4f + 0.6f * hover : 1.0f;
    it->offset_x = b->settle_x.position;
    it->offset_y = b->shift.position + b->settle_y.position - kKanbanCardRise * hover;
    const bool settling = (int32_t)card == d->dropped &&
                          (fabsf(b->settle_x.position) > kKanbanSettleShown || fabsf(b->settle_y.position) > kKanbanSettleShown);
    card_raise(ctx, f, it, r, moved, settling);
    kiv_kit_cursor(ctx, id, false, in.hovered && d->dragged == -1, KIV_CURSOR_HAND);
    kiv_item_focus_ring(ctx, index, in.focus_visible ? 1.0f : 0.0f);
    kiv_kit_set_last(ctx, id, index);
    kiv_item_parent_push(ctx, index);
    kiv_id_push_int(ctx, (int32_t)card);
    return in.clicked && d->dragged == -1 ? 1 : 0;
}

void kiv_kanban_card_end(kiv_ctx* ctx) {
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
}

int kiv_kanban_end(kiv_ctx* ctx, kiv_kanban_move* move) {
    kiv_shell_bars* bars = kiv_shell_bars_get(ctx);
    kiv_kanban_frame* f = bars->kanban;
    if (!f) return 0;
    if (f->column_open) kiv_kanban_column_end(ctx);
    kiv_kanban_drag* d = f->drag;
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the board row
    kiv_item_parent_pop(ctx); // the scroll area
    d->column_count = f->column + 1;
    int result = 0;
    kiv_kanban_move m = {(uint32_t)d->dragged, d->from_column, f->target_column, f->target_index};
    if (d->dragged != -1 && d->keyboard && f->target_column >= 0) {
        d->key_target[0] = f->target_pos[0];
        d->key_target[1] = f->target_pos[1];
        d->key_index = f->target_index;
        if (d->drop_request) {
            d->drop_offset[0] = d->key_x.position - f->target_pos[0];
            d->drop_offset[1] = d->key_y.position - f->target_pos[1];
            d->dropped = d->dragged;
            d->drop_pending = 1;
            d->drop_count++;
            d->dragged = -1;
            d->keyboard = 0;
            result = 1;
        }
    } else if (board_pointer_drag(d) && !kiv_input_button_down(ctx, 0)) {
        const kiv_vec2 p = kiv_input_pointer(ctx);
        const float* from = f->target_column >= 0 ? f->target_pos : d->last_pos;
        d->drop_offset[0] = p.x - d->grab[0] - from[0];
        d->drop_offset[1] = p.y - d->grab[1] - from[1];
        if (f->target_column >= 0) {
            d->drop_count++;
            result = 1;
        }
        d->dropped = d->dragged;
        d->drop_pending = 1;
        d->dragged = -1;
    }
    if (result && move) *move = m;
    bars->kanban = f->previous;
    kiv_kit_set_last(ctx, f->id, f->row);
    return result;
}

} // extern "C"
