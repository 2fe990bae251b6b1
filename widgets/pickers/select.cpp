// The select: a picker field showing the chosen entry of a caller's array, and a menu
// popup of the entries under it, with a search field that filters them when asked
// for. The popup, its menu rows and the search field are the basic widgets'; the
// select wires them together and keeps the query and the hover fade.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <initializer_list>
#include <math.h>

namespace {

constexpr float kSelectPreferredWidth = 220.0f; // natural width of a trigger without a width rule
constexpr float kSelectPadLeft = 12.0f, kSelectPadRight = 10.0f;
constexpr float kSelectLineHeight = 1.3f;
constexpr float kSelectPopupPad = 6.0f;
constexpr float kSelectListMaxHeight = 300.0f;
constexpr float kSelectRowHeight = 32.0f; // a menu row's
constexpr int32_t kSelectQueryBytes = 96; // of kiv_select_state::query, the NUL included

constexpr const char* kSelectPlaceholder = "Select";
constexpr const char* kSelectSearchPlaceholder = "Search";
constexpr const char* kSelectNoResults = "No results";
constexpr const char* kSelectChevronGlyph = KIV_ICON_CHEVRONS_UP_DOWN;
constexpr const char* kSelectSearchGlyph = KIV_ICON_SEARCH;

bool select_valid_index(int32_t index, int32_t count) { return index >= 0 && index < count; }

// Opens the popup with the current entry highlighted and the query emptied. A popup
// opened from the keyboard keeps its highlight while the pointer rests on a row.
void select_open_popup(kiv_ctx* ctx, uint32_t popup_id, kiv_select_state* st, int32_t current, int32_t count,
                bool keyboard) {
    kiv_popup_set_open(ctx, popup_id, 1);
    kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
    if (!p) return;
    p->at_point = 0;
    st->query[0] = 0;
    kiv_menu_nav* nav = kiv_menu_nav_get(ctx, popup_id);
    nav->highlighted = select_valid_index(current, count) ? current : -1;
    nav->keyboard = keyboard ? 1 : 0;
}

// A click on the trigger flips the popup (a key activation only opens it); Down or Up
// under the visible focus open a closed one. The popup's entry is taken only when it
// opens, so selects that stay closed hold none of the 32.
void select_open_or_close(kiv_ctx* ctx, const kiv_interaction& in, uint32_t popup_id, kiv_select_state* st,
                   int32_t current, int32_t count) {
    kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
    const bool open = p && p->open;
    if (open) {
        if (in.clicked && !in.key_activated) {
            kiv_popup_set_open(ctx, popup_id, 0);
            p->at_point = 0;
            st->query[0] = 0;
        }
        return;
    }
    if (in.clicked) {
        select_open_popup(ctx, popup_id, st, current, count, in.key_activated != 0);
        // The menu would otherwise take this Enter as a choice of its highlighted row.
        if (in.key_activated) kiv_kit_key_take(ctx, KIV_KEY_ENTER);
        return;
    }
    const bool arrow = kiv_input_key_pressed(ctx, KIV_KEY_DOWN) || kiv_input_key_pressed(ctx, KIV_KEY_UP);
    if (in.focused && in.focus_visible && arrow) {
        select_open_popup(ctx, popup_id, st, current, count, true);
        kiv_kit_key_take(ctx, KIV_KEY_DOWN);
        kiv_kit_key_take(ctx, KIV_KEY_UP);
    }
}

// The trigger's content: the chosen entry with its icon, or the placeholder, and the
// chevron.
void select_push_trigger_content(kiv_ctx* ctx, const char* const* items, int32_t count, int32_t current,
                          const kiv_select_options& o) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool chosen = select_valid_index(current, count);
    if (chosen && o.icons && o.icons[current])
        kiv_item_icon_16(ctx, o.icons[current], kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    const char* shown = chosen ? (items[current] ? items[current] : "") : (o.placeholder ? o.placeholder : kSelectPlaceholder);
    const int32_t text = kiv_kit_text(
        ctx, shown,
        {.size = kiv_text_scaled(ctx, m.text_body),
         .color = kiv_palette_get(ctx, chosen ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_MUTED),
         .line_height = kSelectLineHeight});
    kiv_item_at(ctx, text)->width = kiv_grow;
    kiv_item_icon_16(ctx, kSelectChevronGlyph, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
}

// The popup's body: the search field, then the rows that pass the query in a scroll
// box, or "No results".
void select_push_popup_content(kiv_ctx* ctx, uint32_t popup_id, uint32_t query_id, kiv_select_state* st,
                        const char* const* items, int32_t count, int32_t* current, const kiv_select_options& o,
                        bool open) {
    if (o.searchable) kiv_picker_push_search(ctx, popup_id, query_id, st->query, kSelectQueryBytes, open);

    const kiv_picker_rows rows = kiv_picker_rows_open(ctx, popup_id, items, count, o.searchable ? st->query : nullptr,
                                                      kSelectRowHeight, kSelectListMaxHeight);
    for (int32_t r = rows.first; r < rows.end; r++) {
        const int32_t i = kiv_picker_rows_item(rows, r);
        kiv_id_push_int(ctx, i);
        kiv_menu_item_options row{};
        row.icon = o.icons ? o.icons[i] : nullptr;
        row.checked = i == *current;
        if (kiv_menu_item(ctx, items[i] ? items[i] : "", &row)) *current = i;
        kiv_id_pop(ctx);
    }
    kiv_picker_rows_close(ctx, rows, kSelectRowHeight);
}

} // namespace

uint32_t kiv_picker_query_id(kiv_ctx* ctx, uint32_t popup_id) {
    kiv_id_push_int(ctx, (int32_t)popup_id); // the scope the popup opens for its content
    const uint32_t query_id = kiv_id_hash(ctx, kiv_subid_select_query);
    kiv_id_pop(ctx);
    return query_id;
}

void kiv_picker_push_search(kiv_ctx* ctx, uint32_t popup_id, uint32_t query_id, char* text, int32_t capacity,
                            bool open) {
    const kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
    if (open && p && p->opened_frame + 1 == kiv_ctx_frame_number(ctx)) kiv_kit_focus_take(ctx, query_id);
    kiv_kit_box_open(ctx, 0, {.pad = {.top = 2.0f, .bottom = 4.0f}});
    kiv_input_options field{};
    field.placeholder = kSelectSearchPlaceholder;
    field.size = KIV_SIZE_SM;
    field.autofocus = open ? 1 : 0;
    kiv_text_field(ctx, query_id, text, capacity, &field, 0, 0, kSelectSearchGlyph);
    kiv_item_parent_pop(ctx);
}

// The rows of an open dropdown of 100,000 entries were all built every frame: 6,000
// times a frame of a dropdown of 16 (bench/picker_lists_bench.cpp). Now a frame builds
// the rows in view and, with a search, tests each entry once.
kiv_picker_rows kiv_picker_rows_open(kiv_ctx* ctx, uint32_t popup_id, const char* const* texts, int32_t count,
                                     const char* search, float row_height, float max_height) {
    kiv_picker_rows r{};
    r.count = count;
    if (search && search[0] && count > 0) {
        int32_t* shown = (int32_t*)kiv_frame_alloc(ctx, sizeof(int32_t) * (uint64_t)count);
        r.count = 0;
        for (int32_t i = 0; i < count; i++)
            if (!kiv_picker_search_hides(texts[i] ? texts[i] : "", search)) shown[r.count++] = i;
        r.items = shown;
    }
    const uint32_t list_id = kiv_id_hash(ctx, kiv_subid_select_list);
    const kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
    const kiv_menu_nav* nav = kiv_menu_nav_get(ctx, popup_id);
    const bool opened = p && p->open && p->opened_frame == kiv_ctx_frame_number(ctx);
    // A key moved the highlight or acts on it: its row is built wherever the wheel left
    // the view.
    bool keyed = false;
    for (int32_t key : {KIV_KEY_DOWN, KIV_KEY_UP, KIV_KEY_ENTER, KIV_KEY_SPACE}) keyed |= kiv_input_key_pressed(ctx, key) != 0;
    if ((opened || keyed) && nav->highlighted >= 0 && nav->highlighted < r.count)
        kiv_kit_scroll_reveal(ctx, list_id, (double)nav->highlighted * row_height, row_height, max_height);
    const int64_t unlaid = kiv_kit_ceil_count((double)max_height / row_height) + 2;
    const kiv_kit_row_range range = kiv_kit_rows_in_view(ctx, list_id, r.count, row_height, 0.0, 0.0, 2, unlaid);
    r.first = (int32_t)range.first;
    r.end = (int32_t)range.end;

    kiv_box_options list{};
    list.width = kiv_grow;
    list.max_height = max_height;
    kiv_scroll_box_begin(ctx, list_id, &list, 0);
    if (r.first > 0) kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed((float)r.first * row_height)});
    kiv_kit_menu_rows_skip(ctx, r.first);
    return r;
}

void kiv_picker_rows_close(kiv_ctx* ctx, const kiv_picker_rows& r, float row_height) {
    if (r.end < r.count) kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed((float)(r.count - r.end) * row_height)});
    kiv_kit_menu_rows_skip(ctx, r.count - r.end);
    if (r.count == 0) kiv_picker_push_no_results(ctx);
    kiv_item_parent_pop(ctx); // the list
}

bool kiv_picker_search_hides(const char* text, const char* search) {
    return search && search[0] && (!text[0] || !kiv_text_contains_nocase(text, search));
}

void kiv_picker_push_no_results(kiv_ctx* ctx) {
    kiv_kit_box_open(ctx, 0, {.pad = {.top = 10.0f, .bottom = 10.0f, .left = 10.0f}});
    kiv_kit_text(ctx, kSelectNoResults,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
    kiv_item_parent_pop(ctx);
}

void kiv_picker_hand_focus_back(kiv_ctx* ctx, uint32_t id, uint32_t query_id, bool disabled) {
    if (!kiv_kit_has_focus(ctx, query_id)) return;
    kiv_kit_focus_drop(ctx, query_id);
    if (!disabled) kiv_kit_focus_take(ctx, id);
}

extern "C" {

int kiv_select(kiv_ctx* ctx, const char* label, const char** items, int32_t count, int32_t* selected,
               const kiv_select_options* options) {
    const kiv_select_options o = kiv_kit_options(options);
    if (!items || count < 0) count = 0;
    int32_t own = -1;
    int32_t* current = selected ? selected : &own;
    const int32_t before = *current;

    const uint32_t id = kiv_id_hash(ctx, label);
    const uint32_t popup_id = id ^ kiv_salt_select_popup;
    const uint32_t query_id = kiv_picker_query_id(ctx, popup_id);
    kiv_select_state* st = kiv_kit_state_of<kiv_select_state>(ctx, id);

    kiv_interaction in;
    const bool disabled = kiv_kit_interact(&in, ctx, id, o.disabled != 0, KIV_INTERACT_FOCUSABLE);
    select_open_or_close(ctx, in, popup_id, st, *current, count);
    const kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 0);
    const bool open = p && p->open;
    kiv_kit_fade(ctx, &st->hover, in.hovered != 0);

    const int32_t column = kiv_picker_label(ctx, o.label, o.width);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t trigger =
        kiv_picker_field(ctx, (int32_t)id, in.hovered, st->hover, open, o.width, kSelectPreferredWidth, column >= 0);
    kiv_item* it = kiv_item_at(ctx, trigger);
    it->height = kiv_fixed(m.control_md);
    it->min_height = 0.0f;
    it->pad_top = it->pad_bottom = 0.0f;
    it->pad_left = kSelectPadLeft;
    it->pad_right = kSelectPadRight;
    it->opacity = disabled ? kiv_disabled_opacity : 1.0f;
    kiv_item_parent_push(ctx, trigger);
    select_push_trigger_content(ctx, items, count, *current, o);
    kiv_item_parent_pop(ctx);
    if (in.focused && in.focus_visible) kiv_item_focus_ring(ctx, trigger, 1.0f);
    if (column >= 0) kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, id, trigger);

    const bool searching = open && o.searchable;
    if (!searching) kiv_picker_hand_focus_back(ctx, id, query_id, disabled);
    if (p && kiv_popup_begin(ctx, popup_id, id, KIV_PLACE_BOTTOM_START, 0.0f, kSelectPopupPad, 0.0f, 1)) {
        select_push_popup_content(ctx, popup_id, query_id, st, items, count, current, o, open);
        kiv_popup_end(ctx);
    }
    // A chosen row closes the popup in this very frame.
    p = kiv_popup_lookup(ctx, popup_id, 0);
    if (!(p && p->open && o.searchable)) kiv_picker_hand_focus_back(ctx, id, query_id, disabled);
    return *current != before;
}

} // extern "C"
