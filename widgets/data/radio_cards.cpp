// Radio cards: mutually exclusive choices as a grid of cards, each with an optional
// icon, a title, an optional badge and description, and a round mark. A click or the
// arrow keys select; the selection lives in the caller's value, and only the fades
// and the card's direction (written back by the mark's draw callback) persist.
#include "internal.h"


// Walks the cards once per call. For a card it reads input, updates the selection, advances two
// fades, then opens the items and hangs the mark's drawing on them. A card's lasting block is
// found by an id hashed from the group's id and the card's index. The mark's callback runs with a
// pointer into that block, so the layout direction it stores there is what a later call reads to
// decide which arrow key means next. Input comes before the fades and colours, which follow the
// selection just made.
static_assert(sizeof(kiv_radio_card_state) == 12, "a card's block is 12 bytes");

namespace {

constexpr float kCardGap = 12.0f;            // px between cards
constexpr float kCardMinColumn = 220.0f;     // px a grid column takes at least
constexpr float kCardPad = 16.0f;            // px
constexpr float kCardMark = 18.0f;           // px of the radio mark
constexpr float kCardIconBoxW = 20.0f, kCardIconBoxH = 22.0f, kCardIconSize = 18.0f; // px
constexpr float kCardMarkDot = 3.5f;         // px of the dot's radius when fully selected
constexpr float kCardDotVisible = 0.02f;     // selection fade above which the dot shows

// A positive column count from the caller wins. Otherwise up to three cards share one row and
// larger sets use two columns: 3 cards give 3 columns, 5 cards give 2.
int32_t radio_cards_columns(const kiv_radio_cards_options& o, int32_t count) {
    if (o.columns > 0) return o.columns;
    return count < 4 ? count : 2;
}

// The card's text column: title (with its badge) and description.
void radio_card_text(kiv_ctx* ctx, const kiv_radio_card& card) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.gap = 3.0f, .width = kiv_grow});
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_START, .gap = 8.0f, .width = kiv_grow});
    const int32_t title = kiv_kit_text(ctx, card.title,
                                       {.font = KIV_FONT_MEDIUM,
                                        .size = kiv_text_scaled(ctx, m.text_body),
                                        .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                        .line_height = 1.35f,
                                        .wrap = 1});
    // The growing title takes the width the badge leaves, which puts the badge at the row's far
    // end.
    kiv_item_at(ctx, title)->width = kiv_grow;
    if (card.badge) {
        kiv_badge_options b{};
        b.tone = KIV_TONE_ACCENT;
        b.size = KIV_SIZE_SM;
        kiv_badge(ctx, card.badge, &b);
    }
    // Closes the title row, so that the description lands in the column below it and not beside
    // the badge.
    kiv_item_parent_pop(ctx);
    if (card.description)
        kiv_kit_text(ctx, card.description,
                     {.size = kiv_text_scaled(ctx, m.text_sm), .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), .wrap = 1});
    kiv_item_parent_pop(ctx);
}

} // namespace

bool kiv_radio_cards(kiv_ctx* ctx, const char* label, const kiv_radio_card* cards, int32_t count, int32_t* selected,
                     const kiv_radio_cards_options* options) {
    const kiv_radio_cards_options o = kiv_kit_options(options);
    // A null array counts as empty: the grid is still opened and closed, the loop does not run,
    // and the result is false.
    if (!cards) count = 0;
    int32_t own = -1; // without the caller's value the choice lasts the call
    if (!selected) selected = &own;
    // Kept for the return value, which reports a change and not a click: clicking the chosen card
    // again gives false.
    const int32_t before = *selected;
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_id_push(ctx, label);

    const int32_t grid = kiv_item_push(ctx, id);
    kiv_box_options style{};
    style.dir = KIV_GRID;
    style.columns = radio_cards_columns(o, count);
    style.gap = kCardGap;
    style.min_column_width = kCardMinColumn;
    kiv_item_apply_style(ctx, grid, &style);
    kiv_item_parent_push(ctx, grid);

    const kiv_color mark_color = kiv_kit_accent_or_foreground(ctx);
    // Lets one card per call act on the arrows. A press moves the focus to a neighbour that the
    // loop may reach next; without the flag that card could act on the same press and carry the
    // selection further.
    bool keys_taken = false;
    for (int32_t i = 0; i < count; i++) {
        const kiv_radio_card& card = cards[i];
        // The id depends on the index and not on the card's content, so when the caller reorders
        // the cards the fades stay with the positions.
        const uint32_t card_id = kiv_id_hash_int(id, i);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, card_id);
        // Written at once, so this card and the later ones see the new choice in this call.
        // Earlier cards have already aimed their fades at the old value and follow in the next
        // call.
        if (in.clicked) *selected = i;
        kiv_radio_card_state* st = kiv_kit_state_of<kiv_radio_card_state>(ctx, card_id);

        if (in.focus_visible && !keys_taken) {
            keys_taken = true;
            const bool rtl = st->right_to_left != 0;
            const bool next = kiv_input_key_pressed(ctx, rtl ? KIV_KEY_LEFT : KIV_KEY_RIGHT) ||
                              kiv_input_key_pressed(ctx, KIV_KEY_DOWN);
            const bool previous = kiv_input_key_pressed(ctx, rtl ? KIV_KEY_RIGHT : KIV_KEY_LEFT) ||
                                  kiv_input_key_pressed(ctx, KIV_KEY_UP);
            // Steps count from the focused card, not from the selected one: with card 1 focused
            // and card 3 selected, next selects card 2. There is no wrapping at either end, and
            // next wins when both directions are pressed.
            if (next && i < count - 1) {
                *selected = i + 1;
                kiv_kit_focus_take_visible(ctx, kiv_id_hash_int(id, i + 1));
            } else if (previous && i > 0) {
                *selected = i - 1;
                kiv_kit_focus_take_visible(ctx, kiv_id_hash_int(id, i - 1));
            }
        }

        // Read after the click and the keys, so the fades below start towards the new choice
        // without a call's delay.
        const bool chosen = *selected == i;
        // The first call puts the fade straight on its target, so a card that starts out selected
        // does not animate in.
        if (!st->initialised) {
            st->selection = chosen ? 1.0f : 0.0f;
            st->initialised = 1;
        }
        const float sel = kiv_anim_smooth(ctx, &st->selection, chosen ? 1.0f : 0.0f, kiv_smooth_select);
        const float hover = kiv_kit_hover_fade(ctx, &st->hover, in.hovered != 0, kiv_smooth_hover, kiv_smooth_hover);

        // Hover is mixed first and selection over it, so at full selection the border is the mark
        // colour whether or not the card is hovered.
        const kiv_color border = kiv_color_mix(
            kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER), kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), hover),
            mark_color, sel);
        // Fill and border width follow the selection fade: at 0.5 the fill is 30 % of the way to
        // the subtle accent and the border is 1.25 px.
        const int32_t item = kiv_kit_box_open(
            ctx, card_id,
            {.dir = KIV_ROW,
             .align = KIV_ALIGN_START,
             .gap = 12.0f,
             .pad = kiv_pad_all(kCardPad),
             .fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_ACCENT_SUBTLE), 0.6f * sel),
             .border = 1.0f + 0.5f * sel,
             .border_color = border,
             .radius = kiv_kit_metrics(ctx).radius_control,
             .flags = KIV_ITEM_HIT | kiv_item_clickable});
        kiv_kit_cursor(ctx, card_id, false, in.hovered != 0, KIV_CURSOR_HAND);

        if (card.icon) {
            kiv_kit_box_open(ctx, 0,
                             {.dir = KIV_STACK,
                              .align = KIV_ALIGN_CENTER,
                              .justify = KIV_JUSTIFY_CENTER,
                              .width = kiv_fixed(kCardIconBoxW),
                              .height = kiv_fixed(kCardIconBoxH)});
            const int32_t icon = kiv_kit_text(
                ctx, card.icon,
                {.font = KIV_FONT_ICON,
                 .size = kCardIconSize,
                 .color = kiv_palette_get(ctx, chosen ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_SECONDARY),
                 .line_height = 1.0f});
            kiv_item_at(ctx, icon)->text_align = KIV_TEXT_CENTER;
            kiv_item_parent_pop(ctx);
        }
        radio_card_text(ctx, card);

        const int32_t mark = kiv_kit_box(ctx, 0, {.width = kiv_fixed(kCardMark), .height = kiv_fixed(kCardMark)});
        // The callback gets this record by pointer, so it comes from frame storage and not from
        // the loop's stack. Its direction pointer leads into the card's lasting block.
        kiv_radio_mark* r = kiv_frame_record<kiv_radio_mark>(ctx);
        r->selection = sel;
        r->hover = hover;
        r->right_to_left = &st->right_to_left;
        kiv_item_attach_draw(ctx, mark, kiv_radio_mark_draw, r, false);

        kiv_item_parent_pop(ctx); // the card
        if (in.focus_visible) {
            float* strength = kiv_frame_record<float>(ctx);
            *strength = 1.0f;
            kiv_item_attach_draw(ctx, item, kiv_focus_ring_cb, strength, true);
        }
    }
    kiv_item_parent_pop(ctx); // the grid
    kiv_id_pop(ctx);
    return *selected != before;
}

// Paints the mark from the fades in the record, and reports the item's direction back through it.
void kiv_radio_mark_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_radio_mark* r = (const kiv_radio_mark*)data;
    if (!r || !item) return;
    // Stored before the size test, so the arrow keys learn the direction even when the mark has no
    // area to paint.
    if (r->right_to_left) *r->right_to_left = item->right_to_left;
    const float w = item->w, h = item->h;
    // Written as negated comparisons so that a NaN size is turned away too.
    if (!(w > 0.0f) || !(h > 0.0f)) return;
    const kiv_color checked = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    // Hover takes the ring at most halfway to the muted text colour, and selection then covers
    // that with the primary colour.
    const kiv_color ring = kiv_color_mix(
        kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      0.5f * kiv_clamp01(r->hover)),
        checked, r->selection);
    const kiv_color fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), checked, r->selection);
    const float radius = w * 0.5f;
    const float radii[4] = {radius, radius, radius, radius};
    const kiv_rect circle = {item->x + w * 0.5f - radius, item->y + h * 0.5f - radius, w, w};
    // The draw call keeps the border at least one device pixel wide at any scale.
    kiv_draw_rect_border(ctx, circle, radii, fill, ring, 1.0f);
    // The dot's radius grows with the fade, 1.75 px at 0.5, and the threshold skips a speck too
    // small to see.
    if (r->selection > kCardDotVisible)
        kiv_draw_circle(ctx, kiv_vec2{item->x + w * 0.5f, item->y + w * 0.5f}, kCardMarkDot * r->selection,
                        kiv_palette_get(ctx, KIV_PAL_PRIMARY_FOREGROUND));
}
