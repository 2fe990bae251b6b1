// The filter bar: a wrapping row above a list or table with an optional search field,
// a chip per active filter that opens a checklist of its options, a "Filter" menu that
// adds a chip for a filter not yet shown, and "Clear all". The caller keeps one bit mask
// per filter; the bar keeps only which chips stay visible while their masks are still 0.
#include "widgets/basic/kiv_controls.h" // kiv_grid_checkbox
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr int32_t kFilterMax = 32; // filters and options a bar shows
constexpr float kFilterChipHeight = 30.0f;
constexpr float kFilterRemoveSize = 22.0f;
constexpr float kFilterSearchWidth = 200.0f;
constexpr float kFilterPopupWidth = 220.0f;
constexpr float kFilterPopupPad = 6.0f;
constexpr float kFilterRowHeight = 32.0f;
constexpr const char* kFilterRemoveGlyph = KIV_ICON_X;
constexpr const char* kFilterAddGlyph = KIV_ICON_FUNNEL;
constexpr const char* kFilterSearchGlyph = KIV_ICON_SEARCH;

struct FilterBarFrame {
    const kiv_filter* filters;
    int32_t* values;
    int32_t n;
    kiv_filter_bar_state* state;
    bool changed = false;
};

int32_t filter_option_count(const kiv_filter& f) {
    if (!f.options || f.option_count <= 0) return 0;
    return f.option_count < kFilterMax ? f.option_count : kFilterMax;
}

uint32_t filter_chip_id(kiv_ctx* ctx, int32_t i) {
    kiv_id_push_int(ctx, i);
    const uint32_t id = kiv_id_hash(ctx, kiv_subid_filter_bar_chip);
    kiv_id_pop(ctx);
    return id;
}

// "is" and what the mask chooses: "any", the one option, or how many are chosen.
void filter_chip_summary(kiv_ctx* ctx, const kiv_filter& f, uint32_t mask) {
    const kiv_metrics& met = kiv_kit_metrics(ctx);
    const float size = kiv_text_scaled(ctx, met.text_sm);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    kiv_kit_text(ctx, "is", {.size = size, .color = muted, .line_height = 1.2f});
    const int32_t chosen = __builtin_popcount(mask);
    const char* word = "any";
    if (chosen == 1) {
        const int32_t bit = __builtin_ctz(mask);
        if (f.options && bit < f.option_count && f.options[bit]) word = f.options[bit];
    } else if (chosen >= 2) {
        const int64_t k = chosen;
        word = kiv_kit_format_ints(ctx, "%d selected", &k, 1);
    }
    kiv_kit_text(ctx, word,
                 {.font = KIV_FONT_MEDIUM,
                  .size = size,
                  .color = chosen ? kiv_palette_get(ctx, KIV_PAL_FOREGROUND) : muted,
                  .line_height = 1.2f});
}

// One option of a chip's popup: a click flips its bit, and the popup stays open.
void filter_option_row(kiv_ctx* ctx, FilterBarFrame& f, int32_t i, int32_t j) {
    const kiv_metrics& met = kiv_kit_metrics(ctx);
    const char* text = f.filters[i].options[j] ? f.filters[i].options[j] : "";
    kiv_id_push_int(ctx, j);
    const uint32_t row = kiv_id_hash(ctx, text);
    kiv_id_pop(ctx);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, row);
    if (in.clicked) {
        f.values[i] = (int32_t)((uint32_t)f.values[i] ^ (1u << j));
        f.changed = true;
    }
    const float hover = kiv_anim_fade_scaled(ctx, row, in.hovered, 0.1f);
    kiv_kit_box_open(ctx, row,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .align_self = KIV_ALIGN_STRETCH,
                      .gap = 10.0f,
                      .pad = kiv_pad_xy(10.0f, 0.0f),
                      .width = kiv_grow,
                      .height = kiv_fixed(kFilterRowHeight),
                      .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_PRESSED), hover),
                      .radius = fmaxf(6.0f, met.radius_panel - 6.0f),
                      .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, row, false, in.hovered, KIV_CURSOR_HAND);
    kiv_grid_checkbox(ctx, row ^ kiv_salt_filter_bar_check, ((uint32_t)f.values[i] >> j) & 1u, 0);
    kiv_kit_text(ctx, text,
                 {.size = kiv_text_scaled(ctx, met.text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.3f});
    kiv_item_parent_pop(ctx);
}

// Filter i's chip: a click opens its checklist, which stays lit while open; the x
// button clears the filter and hides the chip.
void filter_chip(kiv_ctx* ctx, FilterBarFrame& f, int32_t i) {
    const kiv_metrics& met = kiv_kit_metrics(ctx);
    const kiv_filter& filter = f.filters[i];
    kiv_id_push_int(ctx, i);
    const uint32_t id = kiv_id_hash(ctx, kiv_subid_filter_bar_chip);
    const uint32_t popup = id ^ kiv_salt_filter_bar_popup;
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    // The entry is made by the first click, so chips never opened hold no popup slot.
    const kiv_popup* p = kiv_popup_lookup(ctx, popup, 0);
    if (kiv_kit_popup_trigger_for(ctx, popup, id, in.clicked != 0, p && p->open)) p = kiv_popup_lookup(ctx, popup, 0);
    const bool open = p && p->open;
    const float lit = kiv_anim_fade(ctx, id, in.hovered || open);

    const int32_t item = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW,
         .align = KIV_ALIGN_CENTER,
         .align_self = KIV_ALIGN_CENTER,
         .gap = 6.0f,
         .pad = {.right = 4.0f, .left = 10.0f},
         .height = kiv_fixed(kFilterChipHeight),
         .fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                               0.04f + 0.04f * lit),
         .border = 1.0f,
         .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER_STRONG),
         .radius = fminf(met.radius_control, 15.0f),
         .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    if (filter.icon) kiv_item_icon(ctx, filter.icon, secondary);
    kiv_kit_text(ctx, filter.label ? filter.label : "",
                 {.size = kiv_text_scaled(ctx, met.text_sm), .color = secondary, .line_height = 1.2f});
    filter_chip_summary(ctx, filter, (uint32_t)f.values[i]);

    kiv_button_options remove{};
    remove.tooltip = "Remove filter";
    remove.size = KIV_SIZE_SM;
    remove.width = kiv_fixed(kFilterRemoveSize);
    const bool removed = kiv_icon_button(ctx, kFilterRemoveGlyph, &remove) != 0;
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) {
        it->height = kiv_fixed(kFilterRemoveSize);
        it->min_height = 0.0f;
    }
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, item, 1.0f);

    if (removed) {
        f.values[i] = 0;
        f.state->shown &= ~(1u << i);
        // A popup left open without its chip would never be built again to close.
        kiv_popup_set_open(ctx, popup, 0);
        f.changed = true;
    }
    if (p && kiv_popup_begin(ctx, popup, id, KIV_PLACE_BOTTOM_START, kFilterPopupWidth, kFilterPopupPad, 0.0f, 1)) {
        kiv_menu_heading(ctx, filter.label ? filter.label : "");
        for (int32_t j = 0, m = filter_option_count(filter); j < m; j++) filter_option_row(ctx, f, i, j);
        kiv_popup_end(ctx);
    }
    kiv_id_pop(ctx);
}

// The "Filter" menu of the filters without a chip; choosing one shows its chip and
// opens its checklist at once.
void filter_add_menu(kiv_ctx* ctx, FilterBarFrame& f) {
    bool any = false;
    for (int32_t i = 0; i < f.n && !any; i++) any = f.values[i] == 0 && !(f.state->shown >> i & 1u);
    if (!any) return;
    kiv_menu_options o{};
    o.icon = kFilterAddGlyph;
    o.variant = KIV_BUTTON_GHOST;
    o.placement = KIV_PLACE_BOTTOM_START;
    const int32_t trigger = kiv_kit_item_count(ctx); // the menu's button is its first item
    int32_t added = -1;
    const bool open = kiv_menu_begin(ctx, "Filter##add", &o) != 0;
    if (kiv_item* it = kiv_item_at(ctx, trigger)) {
        it->height = kiv_fixed(kFilterChipHeight);
        it->min_height = 0.0f;
    }
    if (!open) return;
    for (int32_t i = 0; i < f.n; i++) {
        if (f.values[i] != 0 || (f.state->shown >> i & 1u)) continue;
        kiv_id_push_int(ctx, i);
        kiv_menu_item_options item{};
        item.icon = f.filters[i].icon;
        if (kiv_menu_item(ctx, f.filters[i].label ? f.filters[i].label : "", &item)) added = i;
        kiv_id_pop(ctx);
    }
    kiv_menu_end(ctx);
    if (added < 0) return;
    // Choosing closed every popup; the new chip's opens after, to pick options at once.
    f.state->shown |= 1u << added;
    kiv_popup_set_open(ctx, filter_chip_id(ctx, added) ^ kiv_salt_filter_bar_popup, 1);
}

void filter_clear_all(kiv_ctx* ctx, FilterBarFrame& f, char* search) {
    bool any = false;
    for (int32_t i = 0; i < f.n && !any; i++) any = f.values[i] != 0;
    if (!any && !(search && search[0])) return;
    kiv_button_options o{};
    o.variant = KIV_BUTTON_LINK;
    o.size = KIV_SIZE_SM;
    if (!kiv_button(ctx, "Clear all", &o)) return;
    for (int32_t i = 0; i < f.n; i++) {
        f.values[i] = 0;
        // A chip that goes away takes its open checklist with it.
        if (kiv_popup* p = kiv_popup_lookup(ctx, filter_chip_id(ctx, i) ^ kiv_salt_filter_bar_popup, 0); p && p->open)
            kiv_popup_set_open(ctx, (uint32_t)p->id, 0);
    }
    f.state->shown = 0;
    if (search) search[0] = 0;
    f.changed = true;
}

} // namespace

extern "C" int kiv_filter_bar(kiv_ctx* ctx, const char* label, const kiv_filter* filters, int32_t count,
                              int32_t* values, char* search, uint64_t search_size) {
    if (!ctx) return 0;
    const char* name = label ? label : "";
    const uint32_t id = kiv_id_hash(ctx, name);
    FilterBarFrame f;
    f.filters = filters;
    f.values = values;
    // Without the masks there is nothing to show a filter by.
    f.n = filters && values && count > 0 ? (count < kFilterMax ? count : kFilterMax) : 0;
    f.state = kiv_kit_state_of<kiv_filter_bar_state>(ctx, id);

    kiv_id_push(ctx, name);
    const int32_t bar = kiv_kit_box_open(
        ctx, id,
        {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow, .flags = KIV_ITEM_WRAP});
    const bool has_search = search && search_size > 0;
    if (has_search) {
        kiv_input_options field{};
        field.placeholder = "Search";
        field.clearable = 1;
        field.size = KIV_SIZE_SM;
        field.width = kiv_fixed(kFilterSearchWidth);
        field.icon = kFilterSearchGlyph;
        const int32_t capacity = search_size < (uint64_t)INT32_MAX ? (int32_t)search_size : INT32_MAX;
        if (kiv_text_field(ctx, kiv_id_hash(ctx, kiv_subid_filter_bar_search), search, capacity, &field, 0, 0,
                           nullptr) &
            KIV_FIELD_CHANGED)
            f.changed = true;
    }
    for (int32_t i = 0; i < f.n; i++)
        if (f.values[i] != 0 || (f.state->shown >> i & 1u)) filter_chip(ctx, f, i);
    filter_add_menu(ctx, f);
    filter_clear_all(ctx, f, has_search ? search : nullptr);
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    kiv_kit_set_last(ctx, id, bar);
    return f.changed ? 1 : 0;
}
