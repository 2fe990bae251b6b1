// The multi select: a picker field holding the chosen items as removable chips, over a
// dropdown of rows with check boxes, a chosen count with "Select all" or "Clear", and a
// search field when asked for. The caller owns the items and one byte per item; the
// widget keeps the search text, the hover fade, the highlighted row and each row's
// highlight and check amounts.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <initializer_list>
#include <math.h>
#include <stdio.h>

namespace {

constexpr float kMultiFieldWidth = 300.0f; // natural width of a field without a width rule
constexpr int32_t kMultiDefaultChips = 3;
constexpr float kMultiChipsGap = 4.0f;
constexpr float kMultiChipHeight = 24.0f, kMultiChipPadLeft = 9.0f, kMultiChipPadRight = 3.0f;
constexpr float kMultiChipRemoveSize = 18.0f;
constexpr float kMultiBadgePad = 7.0f; // a small badge's padding at each side
constexpr float kMultiPopupPad = 6.0f;
constexpr float kMultiHeaderButtonHeight = 24.0f;
constexpr float kMultiListMaxHeight = 280.0f;
constexpr float kMultiRowHeight = 32.0f, kMultiRowPad = 10.0f;
constexpr float kMultiCheckSize = 16.0f, kMultiCheckRadius = 5.0f, kMultiCheckInset = 3.5f;
constexpr float kMultiCheckThickness = 1.6f;
constexpr float kMultiRowHighlightK = 0.1f; // smoothing of a row's highlight
constexpr int32_t kMultiSearchBytes = 96;   // of kiv_multi_select_state::search, the NUL included

constexpr const char* kMultiPlaceholder = "Select";
constexpr const char* kMultiNoneSelected = "None selected";
constexpr const char* kMultiClear = "Clear##ms";
constexpr const char* kMultiSelectAll = "Select all##ms";
constexpr const char* kMultiRemoveGlyph = KIV_ICON_X;
constexpr const char* kMultiChevronGlyph = KIV_ICON_CHEVRONS_UP_DOWN;

// The items the caller passed, read safely: a null entry is an empty text.
struct multi_items {
    const char* const* texts;
    uint8_t* selected;
    int32_t count;
    const char* at(int32_t i) const { return texts[i] ? texts[i] : ""; }
};

// The chosen items: bytes that are not 0, each counted once whatever its value.
int32_t multi_chosen(const multi_items& m) {
    int32_t n = 0;
    for (int32_t i = 0; i < m.count; i++) n += m.selected[i] != 0;
    return n;
}

// A click on the closed field opens the dropdown with an empty search; Down under the
// visible focus opens it keeping the search. A pointer click on the open field closes
// it; a key activation leaves it open. The key that opened it is taken, so the rows
// built below in this frame do not act on it.
void multi_open_or_close(kiv_ctx* ctx, const kiv_interaction& in, uint32_t popup_id, kiv_multi_select_state* st) {
    kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
    const bool open = p && p->open;
    if (open) {
        if (in.clicked && !in.key_activated) {
            kiv_popup_set_open(ctx, popup_id, 0);
            st->search[0] = 0;
        }
        return;
    }
    const bool down = in.focused && in.focus_visible && kiv_input_key_pressed(ctx, KIV_KEY_DOWN);
    if (!in.clicked && !down) return;
    kiv_popup_set_open(ctx, popup_id, 1);
    kiv_popup* opened = kiv_popup_lookup(ctx, popup_id, 0);
    if (!opened) return;
    opened->at_point = 0;
    kiv_menu_nav_get(ctx, popup_id)->highlighted = 0; // the first row shown
    if (in.clicked) st->search[0] = 0;
    kiv_kit_key_take(ctx, KIV_KEY_ENTER);
    kiv_kit_key_take(ctx, KIV_KEY_SPACE);
    kiv_kit_key_take(ctx, KIV_KEY_DOWN);
}

// One chip: the item's text and a remove button in the item's own id scope. Whether
// the button was clicked.
bool multi_push_chip(kiv_ctx* ctx, const multi_items& m, int32_t i) {
    const kiv_metrics& met = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .align_self = KIV_ALIGN_NATURAL,
                      .gap = 1.0f,
                      .pad = {.right = kMultiChipPadRight, .left = kMultiChipPadLeft},
                      .height = kiv_fixed(kMultiChipHeight),
                      .fill = kiv_palette_get(ctx, KIV_PAL_PRESSED),
                      .radius = kMultiChipHeight * 0.5f});
    const char* text = m.at(i);
    kiv_kit_text(ctx, text,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, met.text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.2f},
                 kiv_label_display_len(text));
    kiv_id_push_int(ctx, i);
    kiv_button_options remove{};
    remove.size = KIV_SIZE_SM;
    const bool clicked = kiv_icon_button(ctx, kMultiRemoveGlyph, &remove) != 0;
    kiv_item* button = kiv_item_at(ctx, kiv_kit_last_index(ctx));
    if (button) {
        button->width = button->height = kiv_fixed(kMultiChipRemoveSize);
        button->min_width = button->min_height = 0.0f;
    }
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);
    return clicked;
}

// A chip's width: its padding, the item's text, the gap and the remove button.
float multi_chip_width(kiv_ctx* ctx, const char* text) {
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    return kMultiChipPadLeft + kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, text, kiv_label_display_len(text), 0) +
           1.0f + kMultiChipRemoveSize + kMultiChipPadRight;
}

// The width of the "+n" badge, a small badge's padding around its text.
float multi_badge_width(kiv_ctx* ctx, int32_t rest) {
    char more[16];
    const int32_t n = snprintf(more, sizeof more, "+%d", (int)rest);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    return 2.0f * kMultiBadgePad + kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, more, n, 0);
}

// The chips row inside the field: a chip per chosen item while whole chips fit beside
// the "+n" badge, up to the limit, the badge for the rest, or the placeholder. The
// row's width is last frame's (unknown at first: the limit alone counts). Whether a
// chip was removed.
bool multi_push_chips(kiv_ctx* ctx, uint32_t id, const char* label, const multi_items& m,
                      const kiv_multi_select_options& o) {
    const kiv_metrics& met = kiv_kit_metrics(ctx);
    const uint32_t row_id = id ^ kiv_salt_multi_select_chips;
    const float room = kiv_state_rect_valid(ctx, row_id) ? kiv_state_rect(ctx, row_id).w : INFINITY;
    const int32_t row = kiv_kit_box_open(ctx, row_id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .gap = kMultiChipsGap,
                                          .width = kiv_grow,
                                          .min_height = met.control_md - 8.0f,
                                          .flags = KIV_ITEM_CLIP});
    kiv_id_push(ctx, label);
    const int32_t limit = o.max_chips > 0 ? o.max_chips : kMultiDefaultChips;
    const int32_t chosen = multi_chosen(m);
    int32_t shown = 0;
    float used = 0.0f;
    bool removed = false;
    for (int32_t i = 0; i < m.count && shown < limit; i++) {
        if (!m.selected[i]) continue;
        const float gap = shown > 0 ? kMultiChipsGap : 0.0f;
        const float chip = multi_chip_width(ctx, m.at(i));
        const int32_t rest = chosen - shown - 1;
        const float badge = rest > 0 ? kMultiChipsGap + multi_badge_width(ctx, rest) : 0.0f;
        if (used + gap + chip + badge > room + 0.5f) break;
        used += gap + chip;
        shown++;
        if (multi_push_chip(ctx, m, i)) {
            m.selected[i] = 0;
            removed = true;
        }
    }
    kiv_id_pop(ctx);
    if (shown < chosen) {
        char more[16];
        snprintf(more, sizeof more, "+%d", (int)(chosen - shown));
        kiv_badge_options badge{};
        badge.size = KIV_SIZE_SM;
        kiv_badge(ctx, more, &badge);
    }
    if (chosen == 0) {
        kiv_kit_text(ctx, o.placeholder ? o.placeholder : kMultiPlaceholder,
                     {.size = kiv_text_scaled(ctx, met.text_body),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .line_height = 1.3f});
        kiv_item_at(ctx, row)->pad_left = 2.0f;
    }
    kiv_item_parent_pop(ctx);
    return removed;
}

// "None selected" or "%d selected", and the button that clears every byte when all are
// chosen and sets every one otherwise. Whether it was pressed.
bool multi_push_header(kiv_ctx* ctx, const multi_items& m) {
    const kiv_metrics& met = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .pad = {.top = 2.0f, .right = 2.0f, .bottom = 2.0f, .left = 10.0f},
                      .width = kiv_grow});
    const int32_t chosen = multi_chosen(m);
    char line[32];
    if (chosen == 0)
        snprintf(line, sizeof line, "%s", kMultiNoneSelected);
    else
        snprintf(line, sizeof line, "%d selected", (int)chosen);
    const int32_t text = kiv_kit_text(ctx, line,
                                      {.font = KIV_FONT_MEDIUM,
                                       .size = kiv_text_scaled(ctx, met.text_sm),
                                       .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                       .line_height = 1.3f});
    kiv_item_at(ctx, text)->width = kiv_grow;
    const bool all = chosen == m.count;
    kiv_button_options button{};
    button.variant = KIV_BUTTON_GHOST;
    button.size = KIV_SIZE_SM;
    const bool pressed = kiv_button(ctx, all ? kMultiClear : kMultiSelectAll, &button) != 0;
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
        it->height = kiv_fixed(kMultiHeaderButtonHeight);
        it->min_height = 0.0f;
    }
    kiv_item_parent_pop(ctx);
    if (pressed)
        for (int32_t i = 0; i < m.count; i++) m.selected[i] = all ? 0 : 1;
    return pressed;
}

// One row of the list at position `place` among the rows shown. The highlighted place
// is the menu's keyboard state, which counts the rows for Up and Down. Whether it flipped.
bool multi_push_row(kiv_ctx* ctx, const multi_items& m, int32_t i, int32_t place, uint32_t popup_id,
                    const kiv_multi_select_options& o) {
    const kiv_metrics& met = kiv_kit_metrics(ctx);
    const char* text = m.at(i);
    kiv_id_push_int(ctx, i);
    const uint32_t row_id = kiv_id_hash(ctx, text);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, row_id);
    kiv_menu_nav* nav = kiv_menu_nav_get(ctx, popup_id); // fetched per row: row blocks may move it
    nav->counted++;
    const bool lit = kiv_kit_menu_row_lit(ctx, nav, place, in.hovered != 0);
    kiv_multi_select_row_state* rs = kiv_kit_state_of<kiv_multi_select_row_state>(ctx, row_id);
    kiv_anim_smooth(ctx, &rs->highlight, lit ? 1.0f : 0.0f, kMultiRowHighlightK);
    kiv_anim_smooth(ctx, &rs->check, m.selected[i] ? 1.0f : 0.0f, kiv_smooth_select);

    kiv_kit_box_open(ctx, row_id,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .align_self = KIV_ALIGN_STRETCH,
                      .gap = kMultiRowPad,
                      .pad = kiv_pad_xy(kMultiRowPad, 0.0f),
                      .width = kiv_grow,
                      .height = kiv_fixed(kMultiRowHeight),
                      .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_PRESSED), kiv_clamp01(rs->highlight)),
                      .radius = fmaxf(6.0f, met.radius_panel - 6.0f),
                      .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, row_id, false, in.hovered, KIV_CURSOR_HAND);
    const int32_t box = kiv_kit_box(
        ctx, 0,
        {.align_self = KIV_ALIGN_CENTER, .width = kiv_fixed(kMultiCheckSize), .height = kiv_fixed(kMultiCheckSize)});
    float* amount = kiv_frame_record<float>(ctx);
    *amount = rs->check;
    kiv_item_attach_draw(ctx, box, kiv_multi_select_check_draw, amount, false);
    if (o.icons && o.icons[i]) kiv_item_icon_16(ctx, o.icons[i], kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    const int32_t label = kiv_kit_text(ctx, text,
                                       {.size = kiv_text_scaled(ctx, met.text_body),
                                        .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                        .line_height = 1.3f},
                                       kiv_label_display_len(text));
    kiv_item_at(ctx, label)->width = kiv_grow;
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);

    // Keys act only in a live dropdown (a closing one is disabled), and Space only while
    // no text field takes it as a typed space.
    bool key = false;
    if (lit && !kiv_is_disabled(ctx)) {
        key = kiv_kit_key_take(ctx, KIV_KEY_ENTER) > 0;
        if (!kiv_kit_text_field_focused(ctx)) key = kiv_kit_key_take(ctx, KIV_KEY_SPACE) > 0 || key;
    }
    if (!in.clicked && !key) return false;
    m.selected[i] = m.selected[i] ? 0 : 1;
    return true;
}

// The dropdown's body: search, header, and the rows that pass the search or "No results".
bool multi_push_dropdown(kiv_ctx* ctx, uint32_t popup_id, uint32_t query_id, kiv_multi_select_state* st,
                         const multi_items& m, const kiv_multi_select_options& o) {
    if (o.searchable) {
        const kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
        kiv_picker_push_search(ctx, popup_id, query_id, st->search, kMultiSearchBytes, p && p->open);
    }
    bool changed = multi_push_header(ctx, m);

    const kiv_picker_rows rows = kiv_picker_rows_open(ctx, popup_id, m.texts, m.count, o.searchable ? st->search : nullptr,
                                                      kMultiRowHeight, kMultiListMaxHeight);
    for (int32_t r = rows.first; r < rows.end; r++) changed |= multi_push_row(ctx, m, kiv_picker_rows_item(rows, r), r, popup_id, o);
    kiv_picker_rows_close(ctx, rows, kMultiRowHeight);
    return changed;
}

} // namespace

extern "C" {

int kiv_multi_select(kiv_ctx* ctx, const char* label, const char* const* items, int32_t count, uint8_t* selected,
                     const kiv_multi_select_options* options) {
    const kiv_multi_select_options o = kiv_kit_options(options);
    const multi_items m = {items, selected, items && selected && count > 0 ? count : 0};

    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t popup_id = id ^ kiv_salt_multi_select_popup;
    const uint32_t query_id = kiv_picker_query_id(ctx, popup_id);
    kiv_multi_select_state* st = kiv_kit_state_of<kiv_multi_select_state>(ctx, id);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    multi_open_or_close(ctx, in, popup_id, st);
    const kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
    const bool open = p && p->open;
    kiv_kit_fade(ctx, &st->hover, in.hovered != 0);

    const int32_t column = kiv_picker_label(ctx, o.label, o.width);
    const int32_t field =
        kiv_picker_field(ctx, (int32_t)id, in.hovered, st->hover, open, o.width, kMultiFieldWidth, column >= 0);
    kiv_item_parent_push(ctx, field);
    bool changed = multi_push_chips(ctx, id, label, m, o);
    kiv_item_icon_16(ctx, kMultiChevronGlyph, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, field, 1.0f);
    if (column >= 0) kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, field);

    if (!(open && o.searchable)) kiv_picker_hand_focus_back(ctx, id, query_id, false);
    if (p && kiv_popup_begin(ctx, popup_id, id, KIV_PLACE_BOTTOM_START, 0.0f, kMultiPopupPad, 0.0f, 1)) {
        changed |= multi_push_dropdown(ctx, popup_id, query_id, st, m, o);
        kiv_popup_end(ctx);
    }
    return changed;
}

void kiv_multi_select_check_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const float a = *(const float*)data;
    const kiv_color strong = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color on = kiv_palette_get(ctx, KIV_PAL_PRIMARY);
    const kiv_color border = a <= 0.0f ? strong : (a >= 1.0f ? on : kiv_color_mix(strong, on, a));
    const kiv_color fill = a <= 0.0f ? surface : (a >= 1.0f ? on : kiv_color_mix(surface, on, a));
    const kiv_rect r = {item->x, item->y, item->w, item->h};
    constexpr float radii[4] = {kMultiCheckRadius, kMultiCheckRadius, kMultiCheckRadius, kMultiCheckRadius};
    kiv_draw_rect_border(ctx, r, radii, fill, border, 1.0f);
    if (a <= 0.02f) return;
    const kiv_rect mark = {r.x + kMultiCheckInset, r.y + kMultiCheckInset, r.w - 2.0f * kMultiCheckInset,
                           r.h - 2.0f * kMultiCheckInset};
    kiv_draw_checkmark(ctx, mark, a, kMultiCheckThickness, kiv_palette_get(ctx, KIV_PAL_PRIMARY_FOREGROUND));
}

} // extern "C"
