// Prompt suggestions: the starter cards of an empty chat, in a grid. A hovered card
// tints and slides a small arrow into its top-right corner; a pressed one shrinks.
#include "internal.h"

namespace {

// XORed into the widget's id before the card index is mixed in, so card ids start from another
// seed than the grid's own id.
constexpr uint32_t kSuggestionCardSalt = 0x811c9465u;
constexpr int32_t kSuggestionColumns = 2;
constexpr float kSuggestionMinColumn = 200.0f; // px
constexpr float kSuggestionPressed = 0.98f;
constexpr float kSuggestionArrow = 14.0f;     // px
// 12 px of margin plus the arrow's own 14 px, so at rest the arrow sits as far from the right edge
// as from the top.
constexpr float kSuggestionArrowInset = 26.0f; // px from the card's right edge
constexpr float kSuggestionArrowShift = 3.0f;  // px up and right on hover
constexpr const char kSuggestionArrowGlyph[] = KIV_ICON_ARROW_UP_RIGHT;

// The arrow in the card's top-right corner, outside the card until its width is known.
void suggestion_arrow(kiv_ctx* ctx, uint32_t card, float fade) {
    // The card is still open here and this frame's layout has not given it a width, so the
    // rectangle kept in its state is used.
    const kiv_rect last = kiv_state_rect_valid(ctx, card) ? kiv_state_rect(ctx, card) : kiv_rect{0, 0, 0, 0};
    // A 300 px card gives x = 274: the arrow covers 274 to 288 and leaves 12 px.
    const float x = last.w > 0.0f ? last.w - kSuggestionArrowInset : -100.0f;
    const int32_t arrow = kiv_item_push_overlay_anon(ctx, x, 12.0f, kSuggestionArrow, kSuggestionArrow);
    kiv_item* it = kiv_item_at(ctx, arrow);
    it->dir = KIV_STACK;
    it->align = KIV_ALIGN_CENTER;
    it->justify = KIV_JUSTIFY_CENTER;
    it->offset_x = kSuggestionArrowShift * fade;
    it->offset_y = -kSuggestionArrowShift * fade;
    // Opacity is held at 0.001 or more, so a card at rest does not pass an exact 0.
    it->opacity = fade > 0.001f ? fade : 0.001f;
    kiv_item_parent_push(ctx, arrow);
    kiv_kit_text(ctx, kSuggestionArrowGlyph,
                 {.font = KIV_FONT_ICON,
                  .size = kSuggestionArrow,
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.0f});
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

// Builds the grid and handles its input in one pass. Returns the index of the card clicked in this
// call, or -1. A null or empty list still opens and closes the grid, so the parent stack stays
// balanced.
int32_t kiv_prompt_suggestions(kiv_ctx* ctx, const char* label, const kiv_prompt_suggestion* items, int32_t count,
                               const kiv_prompt_suggestions_options* options) {
    const kiv_prompt_suggestions_options o = kiv_kit_options(options);
    if (!items) count = 0;
    const uint32_t id = kiv_id_hash(ctx, label);
    const int32_t grid = kiv_kit_box_open(ctx, id, {.dir = KIV_GRID, .gap = 10.0f, .width = kiv_grow});
    kiv_item* g = kiv_item_at(ctx, grid);
    // Zero or a negative number of columns selects the default of two.
    g->columns = o.columns >= 1 ? o.columns : kSuggestionColumns;
    g->min_column_width = kSuggestionMinColumn;

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    int32_t clicked = -1;
    for (int32_t i = 0; i < count; i++) {
        const kiv_prompt_suggestion& s = items[i];
        // The id comes from the position, not the title: cards with equal titles keep separate
        // state, and after a reorder the hover and press state stay with the slot.
        const uint32_t card = kiv_id_mix_u32(id ^ kSuggestionCardSalt, (uint32_t)i);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, card);
        if (in.clicked) clicked = i;
        auto* st = kiv_kit_state_of<kiv_prompt_suggestion_state>(ctx, card);
        const float fade = kiv_kit_fade(ctx, &st->hover, in.hovered != 0);
        // The spring's position is the card's scale. A state that starts at 0 is moved to the
        // resting 1 first, or the card would grow from nothing.
        if (st->press.position <= 0.0f) st->press.position = 1.0f;
        kiv_anim_spring(ctx, &st->press, in.held ? kSuggestionPressed : 1.0f, kiv_press_period, kiv_press_bounce);

        // The hover fade drives the fill, the border and the arrow together. The fill's share of
        // foreground goes from 0 to 0.03 in a light theme and from 0.04 to 0.07 in a dark one.
        const int32_t index = kiv_kit_box_open(
            ctx, card,
            {.dir = KIV_ROW,
             .align = KIV_ALIGN_START,
             .gap = 12.0f,
             .pad = {12.0f, 14.0f, 12.0f, 14.0f},
             .fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), fg, 0.03f * fade + (dark ? 0.04f : 0.0f)),
             .border = 1.0f,
             .border_color =
                 kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), fade),
             .radius = m.radius_panel,
             .flags = KIV_ITEM_HIT | kiv_item_clickable});
        kiv_item_at(ctx, index)->scale = st->press.position;
        kiv_kit_cursor(ctx, card, false, in.hovered != 0, KIV_CURSOR_HAND);
        if (s.icon) {
            kiv_kit_box_open(ctx, 0,
                             {.dir = KIV_STACK,
                              .align = KIV_ALIGN_CENTER,
                              .justify = KIV_JUSTIFY_CENTER,
                              .width = kiv_fixed(18.0f),
                              .height = kiv_fixed(20.0f)});
            kiv_kit_text(ctx, s.icon,
                         {.font = KIV_FONT_ICON,
                          .size = 16.0f,
                          .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                          .line_height = 1.0f});
            kiv_item_parent_pop(ctx);
        }
        kiv_kit_box_open(ctx, 0, {.gap = 2.0f, .width = kiv_grow});
        kiv_kit_text(ctx, s.title,
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, m.text_sm),
                      .color = fg,
                      .line_height = 1.35f,
                      .wrap = 1});
        if (s.description)
            kiv_kit_text(ctx, s.description,
                         {.size = kiv_text_scaled(ctx, m.text_xs + 0.5f),
                          .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                          .line_height = 1.4f,
                          .wrap = 1});
        kiv_item_parent_pop(ctx);
        // Has to run before the card is popped, since the overlay attaches to the item that is the
        // current parent.
        suggestion_arrow(ctx, card, fade);
        kiv_item_parent_pop(ctx);
        if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, index, 1.0f);
    }
    kiv_item_parent_pop(ctx);
    // Names the grid as the last widget, in place of a card, for calls that refer to the one
    // before them.
    kiv_kit_set_last(ctx, id, grid);
    return clicked;
}

} // extern "C"
