// The API explorer: a filter field over a bordered list of endpoints grouped under
// collapsible headers; a row's click or Enter opens its parameter table and "Try it".
// The visible order is one pass over the endpoints a frame (group names hashed into an
// arena table); in a scrolling list only the rows near the view are built, the rest
// stand as spacers of their last measured heights, so a frame costs the rows shown.
#include "core/upcalls_internal.h" // kiv_scroll_state of the list
#include "widgets/basic/kiv_fields.h"
#include "widgets/devtools/internal.h"

#include <math.h>
#include <string.h>

namespace {

// Each call to kiv_api_explorer builds the widget for one frame: it gathers ids, kept state and
// theme values in an ApiFrame, runs the filter field, and sorts the matching endpoints by group
// into an ApiList. Arrow and Enter keys are applied to that list before api_rows walks it, so a
// moved selection or a toggled row shows in the same frame. Filter text, open rows, collapsed
// groups and measured heights live in the context under ids derived from the label, while the
// lists are arena scratch rebuilt per call. Clicks are handled inside api_header and api_row just
// before they draw.
constexpr float kApiCompactBelow = 520.0f; // px of last frame's width
// Endpoints from index 512 on can be selected but not opened: the toggles and api_expanded test
// the index against this bound before touching the flags.
constexpr int32_t kApiExpandSlots = 512;
// With 32 groups collapsed, a click on a further open header changes nothing.
constexpr int32_t kApiMaxCollapsed = 32;
constexpr int32_t kApiFilterBytes = 96;
// Longest method text a badge shows: "OPTIONS" just fits, and longer words are cut.
constexpr int32_t kApiMethodBytes = 7;
// Applied once to decide what is built, and a second time in api_rows to decide which rows have
// their rectangle looked up.
constexpr float kApiOverscan = 240.0f;     // px built above and below the view
constexpr float kApiFirstView = 600.0f;    // px of view assumed before the list was laid out
constexpr float kApiHeaderGuess = 34.0f;   // px of a header or row before one was measured
constexpr float kApiRowGuess = 36.0f;
constexpr float kApiParamGuess = 28.0f;    // px a parameter adds to open details, unmeasured
constexpr char kApiOtherGroup[] = "Other";
constexpr char kApiFilterIcon[] = KIV_ICON_SEARCH;
constexpr char kApiTryIcon[] = KIV_ICON_PLAY;
constexpr char kApiOpenIcon[] = KIV_ICON_CHEVRON_DOWN;
constexpr char kApiClosedIcon[] = KIV_ICON_CHEVRON_RIGHT;

// Heights last measured, so rows that are not built keep their place.
struct kiv_api_explorer_measure {
    // Zero means not measured yet, and the guess constants stand in. The row height comes from
    // closed rows.
    float header, row;
};

// Null and empty groups merge with a group literally called "Other", since groups are matched by
// their text.
const char* api_group_name(const kiv_api_endpoint& e) { return e.group && e.group[0] ? e.group : kApiOtherGroup; }
// Derived from the text alone, so a collapsed group stays collapsed when endpoints are reordered
// or its group number changes between frames.
uint32_t api_group_key(const char* name) { return kiv_id_mix(kiv_fnv_basis, name, (int64_t)strlen(name)); }

// An empty filter shows even an endpoint without path and summary. Otherwise a match in either
// text is enough; method and group name are not searched.
bool api_visible(const kiv_api_endpoint& e, const char* filter) {
    if (!filter[0]) return true;
    if (!e.path && !e.summary) return false;
    return (e.path && kiv_text_contains_nocase(e.path, filter)) || (e.summary && kiv_text_contains_nocase(e.summary, filter));
}

// The visible endpoints in group order, and for each the index of its group.
struct ApiList {
    int32_t* order;  // endpoint indices
    int32_t* group;  // group of each entry of order
    int32_t count;
    // The arrays from here on are indexed by group number, given in order of first appearance. The
    // names point at the endpoints' own strings or at kApiOtherGroup, not at copies.
    const char** group_names;
    uint32_t* group_keys;
    int32_t* group_counts; // visible endpoints per group
    int32_t group_total;
};

// Numbers the groups through a hash table, then places the visible endpoints by counting sort,
// which avoids comparing endpoints with each other. Groups A, B, A, C, all visible, give counts 2,
// 1, 1 and starts 0, 2, 3, so order becomes 0, 2, 1, 3 and group 0, 0, 1, 2.
ApiList api_visible_list(kiv_ctx* ctx, const kiv_api_endpoint* endpoints, int32_t count, const char* filter) {
    ApiList l{};
    if (count <= 0) return l;
    const size_t n = (size_t)count;
    int32_t* group_of = (int32_t*)kiv_arena_alloc(ctx, n * sizeof(int32_t));
    uint8_t* shown = (uint8_t*)kiv_arena_alloc(ctx, n);
    l.group_names = (const char**)kiv_arena_alloc(ctx, n * sizeof(const char*));
    l.group_keys = (uint32_t*)kiv_arena_alloc(ctx, n * sizeof(uint32_t));
    l.group_counts = (int32_t*)kiv_arena_alloc(ctx, n * sizeof(int32_t));
    // A power of two, so that masking can replace the modulo, and at least twice the endpoint
    // count, so that an empty slot remains and probing ends. For 20 endpoints the size goes 16,
    // 32, 64.
    uint64_t slots = 16;
    while (slots < 2 * (uint64_t)n) slots *= 2;
    int32_t* table = (int32_t*)kiv_arena_alloc(ctx, slots * sizeof(int32_t)); // group + 1, 0 empty
    memset(table, 0, slots * sizeof(int32_t));
    for (int32_t i = 0; i < count; i++) {
        const char* name = api_group_name(endpoints[i]);
        const uint32_t key = api_group_key(name);
        uint64_t s = key & (slots - 1);
        int32_t g = -1;
        while (table[s]) {
            const int32_t k = table[s] - 1;
            // The key comparison rejects most mismatches cheaply; the string comparison keeps two
            // names with equal keys apart.
            if (l.group_keys[k] == key && strcmp(l.group_names[k], name) == 0) {
                g = k;
                break;
            }
            s = (s + 1) & (slots - 1);
        }
        // Probing stopped at an empty slot s, which the new group takes. This happens before the
        // filter is consulted, so group order does not shift while the user types; a group left
        // with no visible endpoint gets no entry in order and hence no header.
        if (g < 0) {
            g = l.group_total++;
            table[s] = g + 1;
            l.group_names[g] = name;
            l.group_keys[g] = key;
            l.group_counts[g] = 0;
        }
        group_of[i] = g;
        shown[i] = api_visible(endpoints[i], filter) ? 1 : 0;
        if (shown[i]) {
            l.group_counts[g]++;
            l.count++;
        }
    }
    // Room for one entry even when nothing matches, so the request is not for zero bytes.
    l.order = (int32_t*)kiv_arena_alloc(ctx, (size_t)(l.count > 0 ? l.count : 1) * sizeof(int32_t));
    l.group = (int32_t*)kiv_arena_alloc(ctx, (size_t)(l.count > 0 ? l.count : 1) * sizeof(int32_t));
    int32_t* next = (int32_t*)kiv_arena_alloc(ctx, (size_t)l.group_total * sizeof(int32_t));
    // Running sums turn the counts into the first position of each group in order.
    for (int32_t g = 0, at = 0; g < l.group_total; g++) {
        next[g] = at;
        at += l.group_counts[g];
    }
    // Going through the endpoints in ascending index keeps the caller's order within a group.
    for (int32_t i = 0; i < count; i++)
        if (shown[i]) {
            const int32_t at = next[group_of[i]]++;
            l.order[at] = i;
            l.group[at] = group_of[i];
        }
    return l;
}

// Returns the key's position in the collapsed set, or -1 for an open group.
int32_t api_collapsed_at(const kiv_api_explorer_state* st, uint32_t key) {
    for (int32_t k = 0; k < st->collapsed_count && k < kApiMaxCollapsed; k++)
        if (st->collapsed[k] == key) return k;
    return -1;
}

void api_toggle_group(kiv_api_explorer_state* st, uint32_t key) {
    const int32_t at = api_collapsed_at(st, key);
    if (at >= 0) {
        // The last key fills the gap, as the order of the set has no meaning. If the removed key
        // is itself the last, it is copied onto itself and then dropped by the count.
        st->collapsed[at] = st->collapsed[st->collapsed_count - 1];
        st->collapsed_count--;
    } else if (st->collapsed_count < kApiMaxCollapsed) {
        st->collapsed[st->collapsed_count++] = key;
    }
}

// Down and Up over the visible order, Enter and Space on the selection.
void api_keys(kiv_ctx* ctx, kiv_api_explorer_state* st, const ApiList& l, int32_t* selection) {
    // Position of the selection in the visible order; stays -1 when nothing is selected or the
    // filter hides the selected endpoint.
    int32_t h = -1;
    for (int32_t k = 0; k < l.count && *selection >= 0; k++)
        if (l.order[k] == *selection) {
            h = k;
            break;
        }
    // Both keys are taken before either is tested, so Up is consumed even when Down wins.
    const bool down = kiv_kit_key_take(ctx, KIV_KEY_DOWN) > 0, up = kiv_kit_key_take(ctx, KIV_KEY_UP) > 0;
    if (down || up) {
        // Without a visible selection both keys go to the first entry; otherwise the step stops at
        // the ends. With 3 entries and h = 2, Down stays at 2. The list must not be empty, which
        // the caller checks, because order[0] would then hold no endpoint.
        const int32_t to = h < 0 ? 0 : down ? (h + 1 < l.count ? h + 1 : l.count - 1) : (h > 0 ? h - 1 : 0);
        *selection = l.order[to];
        // Makes api_rows build the selected row even outside the view, and stays set until api_row
        // has dealt with it.
        st->scroll_pending = 1;
    }
    // Read after the arrows, so Down and Enter arriving in one frame toggle the row just reached.
    const bool enter = kiv_kit_key_take(ctx, KIV_KEY_ENTER) > 0, space = kiv_kit_key_take(ctx, KIV_KEY_SPACE) > 0;
    if ((enter || space) && *selection >= 0 && *selection < kApiExpandSlots)
        st->expanded[*selection] = st->expanded[*selection] ? 0 : 1;
}

// Values shared by the building functions during one call. It points at the caller's stack and at
// context state, so it must not be kept beyond the call. The scroll id is set only when the list
// scrolls.
struct ApiFrame {
    uint32_t id, list, scroll;
    kiv_api_explorer_state* st;
    kiv_api_explorer_measure* measure;
    // Either the caller's variable or own_selection, holding an endpoint index or -1; writing
    // through it updates whichever owns the selection.
    int32_t* selection;
    bool compact, focused, scrolls;
    kiv_kit_row_fills fills;
    kiv_color surface, muted;
    bool dark;
    float sm, xs, scale;
    kiv_api_explorer_result* result;
};

// The method colour by its first letters, either case.
kiv_color api_method_color(kiv_ctx* ctx, const char* method) {
    auto lower = [](char c) { return (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    // The second letter is read only if the first exists, so null and empty methods stay within
    // bounds.
    const char a = method ? lower(method[0]) : 0, b = a ? lower(method[1]) : 0;
    int32_t tone = -1;
    if (a == 'g')
        tone = KIV_TONE_INFO;
    else if (a == 'p')
        tone = b == 'o' ? KIV_TONE_SUCCESS : b == 'u' ? KIV_TONE_WARNING : KIV_TONE_TEAL;
    else if (a == 'd')
        tone = KIV_TONE_DANGER;
    // Methods with other first letters, such as HEAD or OPTIONS, and a missing method use the
    // muted text colour.
    return tone < 0 ? kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED) : kiv_theme_tone_color(ctx, tone);
}

void api_method_badge(kiv_ctx* ctx, const ApiFrame& f, const char* method) {
    const kiv_color color = api_method_color(ctx, method);
    // The fixed width lets the paths of neighbouring rows start at the same x, whatever the
    // method's length.
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .pad = {.top = 2.0f, .bottom = 2.0f},
                      .width = kiv_fixed(f.compact ? 52.0f : 62.0f),
                      .fill = kiv_color_scale_alpha(color, f.dark ? 0.18f : 0.12f),
                      .radius = 4.0f});
    // The question mark survives only for a null method; an empty one overwrites it with an empty
    // text.
    char text[kApiMethodBytes + 1] = "?";
    if (method) {
        int32_t n = 0;
        for (; n < kApiMethodBytes && method[n]; n++)
            text[n] = method[n] >= 'a' && method[n] <= 'z' ? (char)(method[n] - 'a' + 'A') : method[n];
        text[n] = 0;
    }
    // The buffer is gone when this function returns, so the text is formatted into the frame arena
    // for the item to use. The contrast step adjusts the tone against the list surface to keep
    // small letters readable.
    kiv_kit_text(ctx, kiv_arena_printf(ctx, "%s", text),
                 {.font = KIV_FONT_MONO,
                  .size = (f.compact ? 10.5f : 11.0f) * f.scale,
                  .color = kiv_color_ensure_contrast(color, f.surface, 4.5f)});
    kiv_item_parent_pop(ctx);
}

// Reserves a box of the measured size and attaches a record from which kiv_api_path_draw paints
// the path, since a single text item has one colour and the path needs two.
void api_path(kiv_ctx* ctx, const ApiFrame& f, const kiv_api_endpoint& e) {
    kiv_api_path_data* d = kiv_frame_record<kiv_api_path_data>(ctx);
    d->path = kiv_arena_printf(ctx, "%s", e.path ? e.path : "");
    d->size = f.sm;
    d->color = e.deprecated ? f.muted : kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    d->param_color = kiv_theme_tone_color(ctx, kiv_theme_accent(ctx) != 0 ? KIV_TONE_ACCENT : KIV_TONE_VIOLET);
    d->deprecated = e.deprecated;
    // One pixel beyond the measured width leaves slack against clipping the last glyph, as the
    // draw function clips to this box.
    const float width = kiv_text_measure_mono(ctx, f.sm, d->path, -1, 1) + 1.0f;
    const int32_t item = kiv_kit_box(ctx, 0, {.width = kiv_fixed(width), .height = kiv_fixed(roundf(1.5f * f.sm))});
    // Slashes and braces would change places in a right-to-left layout, so the path is pinned left
    // to right.
    kiv_item_at(ctx, item)->text_direction = KIV_DIRECTION_LTR;
    kiv_item_attach_draw(ctx, item, kiv_api_path_draw, d, false);
}

void api_param_row(kiv_ctx* ctx, const ApiFrame& f, const kiv_api_param& p) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_START, .gap = 10.0f, .width = kiv_grow, .flags = KIV_ITEM_WRAP});
    // A fixed name cell lines up the following columns; its left-to-right direction keeps the
    // required mark after the name.
    const int32_t cell = kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .gap = 2.0f, .width = kiv_fixed(f.compact ? 110.0f : 150.0f)});
    kiv_item_at(ctx, cell)->text_direction = KIV_DIRECTION_LTR;
    kiv_kit_text(ctx, p.name ? p.name : "",
                 {.font = KIV_FONT_MONO, .size = f.sm, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), .flags = KIV_ITEM_CLIP});
    if (p.required) kiv_kit_text(ctx, "*", {.font = KIV_FONT_MEDIUM, .size = f.sm, .color = kiv_palette_get(ctx, KIV_PAL_DANGER)});
    kiv_item_parent_pop(ctx);
    // Joins location and type with a middle dot, as in "query · string", or shows whichever is
    // present. With neither, the empty text still takes its fixed width, so descriptions stay
    // aligned.
    const char* detail = p.location && p.type ? kiv_arena_printf(ctx, "%s \xc2\xb7 %s", p.location, p.type)
                         : p.location           ? p.location
                         : p.type               ? p.type
                                                : "";
    const int32_t d = kiv_kit_text(ctx, detail, {.size = f.xs, .color = f.muted});
    kiv_item_set_width(kiv_item_at(ctx, d), kiv_fixed(110.0f), 0.0f);
    if (p.description) {
        const int32_t text =
            kiv_kit_text(ctx, p.description, {.size = f.xs, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), .wrap = 1});
        kiv_item* it = kiv_item_at(ctx, text);
        kiv_item_set_width(it, kiv_grow, 0.0f);
        // A floor for the growing description, so that it moves to a new line of the wrapping row
        // instead of being squeezed into a sliver.
        it->min_width = 160.0f;
    }
    kiv_item_parent_pop(ctx);
}

void api_details(kiv_ctx* ctx, const ApiFrame& f, const kiv_api_endpoint& e, int32_t index) {
    // Scopes the ids of the panel and its button to this endpoint, so several open panels don't
    // share them. api_row_height repeats this push and the "details" hash to find the panel's
    // rectangle; the two must stay in step.
    kiv_id_push_int(ctx, index);
    // The wide left padding of 82 is the row's own 10, the 62 of the badge and the gap of 10,
    // which puts the parameters under the path. Compact rows give up that indent to save width.
    kiv_kit_box_open(ctx, kiv_id_hash(ctx, "details"),
                     {.gap = 8.0f, .pad = {4.0f, 12.0f, 12.0f, f.compact ? 12.0f : 82.0f}, .width = kiv_grow});
    // A positive count with a null array is treated as no parameters.
    if (e.param_count <= 0 || !e.params) {
        kiv_kit_text(ctx, "No parameters", {.size = f.xs, .color = f.muted});
    } else {
        for (int32_t k = 0; k < e.param_count; k++) api_param_row(ctx, f, e.params[k]);
    }
    kiv_button_options o{};
    o.variant = KIV_BUTTON_DEFAULT;
    o.size = KIV_SIZE_SM;
    o.icon = kApiTryIcon;
    // Reports the index in the caller's array, not the position in the filtered list.
    if (kiv_button(ctx, "Try it", &o)) f.result->try_it = index;
    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
}

// Built from the endpoint index, so a row keeps its id, and with it its measured rectangle, while
// the filter changes its place.
uint32_t api_row_id(const ApiFrame& f, int32_t index) { return kiv_id_mix_u32(f.id, (uint32_t)index); }
// Mixing in the widget id separates equal group names in two explorers.
uint32_t api_header_id(const ApiFrame& f, uint32_t key) { return key ^ f.id ^ kiv_salt_api_explorer_header; }
bool api_expanded(const ApiFrame& f, int32_t index) { return index < kApiExpandSlots && f.st->expanded[index]; }

void api_row(kiv_ctx* ctx, const ApiFrame& f, const kiv_api_endpoint& e, int32_t index) {
    const uint32_t id = api_row_id(f, index);
    kiv_interaction in;
    kiv_input_interact_keep_focus(&in, ctx, id);
    // Handled before the box is opened, so the fill and the details below already reflect this
    // click.
    if (in.clicked) {
        *f.selection = index;
        // The list, not the row, holds the focus, so the arrow keys work right after a click.
        kiv_kit_focus_take(ctx, f.list);
        if (index < kApiExpandSlots) f.st->expanded[index] = f.st->expanded[index] ? 0 : 1;
    }
    const bool selected = *f.selection == index;
    // Selection outranks hover, and its fill tells whether the list has the keyboard.
    const kiv_color fill = selected ? (f.focused ? f.fills.selected_focused : f.fills.selected_idle)
                           : in.hovered ? f.fills.hover
                                        : 0;
    kiv_kit_box_open(ctx, id,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 10.0f,
                      .pad = kiv_pad_xy(10.0f, 6.0f),
                      .width = kiv_grow,
                      .fill = fill,
                      .flags = KIV_ITEM_HIT | KIV_ITEM_WRAP});
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    api_method_badge(ctx, f, e.method);
    api_path(ctx, f, e);
    if (e.summary && e.summary[0]) {
        const int32_t summary = kiv_kit_text(ctx, e.summary, {.size = f.xs, .color = f.muted, .flags = KIV_ITEM_CLIP});
        kiv_item* it = kiv_item_at(ctx, summary);
        // The summary takes the width left over and may shrink to 80 px before it wraps to a new
        // line.
        kiv_item_set_width(it, kiv_grow, 0.0f);
        it->min_width = 80.0f;
    }
    if (e.deprecated) {
        kiv_badge_options b{};
        b.tone = KIV_TONE_WARNING;
        b.size = KIV_SIZE_SM;
        kiv_badge(ctx, "Deprecated", &b);
    }
    kiv_item_parent_pop(ctx);
    if (selected && f.st->scroll_pending) {
        // Kept until the row has a rectangle to bring into view (a row built for the
        // first time gets one in the next frame).
        if (!f.scrolls || (kiv_state_rect_valid(ctx, id) && kiv_state_rect_valid(ctx, f.scroll))) {
            f.st->scroll_pending = 0;
            if (f.scrolls) kiv_scroll_into_view_if_known(ctx, f.scroll, id);
        }
    }
    // Opened after the row's box is closed: a click among the details does not toggle the row, and
    // the row's rectangle measures the row alone.
    if (api_expanded(f, index)) api_details(ctx, f, e, index);
}

void api_header(kiv_ctx* ctx, const ApiFrame& f, const ApiList& l, int32_t g) {
    const uint32_t key = l.group_keys[g];
    const uint32_t id = api_header_id(f, key);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    if (in.clicked) api_toggle_group(f.st, key);
    // Read after the toggle, so the chevron matches the new state at once.
    const bool collapsed = api_collapsed_at(f.st, key) >= 0;
    kiv_kit_box_open(ctx, id,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 6.0f,
                      .pad = kiv_pad_xy(10.0f, 7.0f),
                      .width = kiv_grow,
                      .fill = kiv_palette_get(ctx, in.hovered ? KIV_PAL_HOVER : KIV_PAL_SURFACE_MUTED),
                      .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    kiv_kit_text(ctx, collapsed ? kApiClosedIcon : kApiOpenIcon,
                 {.font = KIV_FONT_ICON, .size = 14.0f, .color = f.muted, .line_height = 1.0f, .align_self = KIV_ALIGN_CENTER});
    const int32_t name = kiv_kit_text(ctx, l.group_names[g],
                                      {.font = KIV_FONT_MEDIUM, .size = f.sm, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND)});
    kiv_item_set_width(kiv_item_at(ctx, name), kiv_grow, 0.0f);
    // Counts the endpoints that pass the filter, not the group's full size.
    kiv_kit_text(ctx, kiv_arena_printf(ctx, "%d", (int)l.group_counts[g]), {.size = f.xs, .color = f.muted});
    kiv_item_parent_pop(ctx);
}

// The height a part of the list takes: its last measured one while it is built, else
// the last measured height of its kind.
float api_header_height(kiv_ctx* ctx, const ApiFrame& f, uint32_t id) {
    // A measured header also refreshes the shared height, which then stands in for headers not yet
    // built.
    if (kiv_state_rect_valid(ctx, id)) {
        f.measure->header = kiv_state_rect(ctx, id).h;
        return f.measure->header;
    }
    return f.measure->header > 0.0f ? f.measure->header : kApiHeaderGuess;
}
// Closed rows far from the view return the shared height without a lookup, which keeps long lists
// cheap. Open rows are looked up wherever they are, because their heights differ too much for one
// shared value.
float api_row_height(kiv_ctx* ctx, const ApiFrame& f, const kiv_api_endpoint& e, int32_t index, bool near) {
    const float row = f.measure->row > 0.0f ? f.measure->row : kApiRowGuess;
    const bool expanded = api_expanded(f, index);
    // Only rows near the view were built last frame: the others are not looked up.
    if (!near && !expanded) return row;
    const uint32_t id = api_row_id(f, index);
    float h = row;
    if (kiv_state_rect_valid(ctx, id)) {
        h = kiv_state_rect(ctx, id).h;
        // Open rows leave the shared height alone.
        if (!expanded) f.measure->row = h;
    }
    if (!expanded) return h;
    kiv_id_push_int(ctx, index);
    const uint32_t details = kiv_id_hash(ctx, "details");
    kiv_id_pop(ctx);
    if (kiv_state_rect_valid(ctx, details)) return h + kiv_state_rect(ctx, details).h;
    // Estimate for a panel not yet measured: one more row for padding and button, plus 28 per
    // parameter, counting the "No parameters" line as one. With 3 parameters and nothing measured
    // this gives 36 + 36 + 84 = 156.
    return h + row + kApiParamGuess * (float)(e.param_count > 0 ? e.param_count : 1);
}

// Emits the skipped height gathered so far as one box and resets it. It must run before a built
// header or row, or that part would land too high.
void api_spacer(kiv_ctx* ctx, float* pending) {
    if (*pending <= 0.0f) return;
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(*pending)});
    *pending = 0.0f;
}

// The groups and rows; in a scrolling list only those within the overscan of the view
// (and the selection while keys move it) are built, the others stand as spacers.
void api_rows(kiv_ctx* ctx, const ApiFrame& f, const kiv_api_endpoint* endpoints, const ApiList& l) {
    // Without a scroll box these bounds cover everything, so all parts are built and the zero
    // heights used below do no harm.
    float top = -1e30f, bottom = 1e30f;
    if (f.scrolls) {
        // No state exists before the first layout, so the top of the list and an assumed view are
        // used. At offset 1000 with a view of 500, the built range runs from 760 to 1740.
        const kiv_scroll_state* s = kiv_kit_state_find<kiv_scroll_state>(ctx, f.scroll);
        const float offset = s ? s->offset_y : 0.0f;
        const float view = s && s->view_h > 0.0f ? s->view_h : kApiFirstView;
        top = offset - kApiOverscan;
        bottom = offset + view + kApiOverscan;
    }
    // y is the position in the full content, built or not; pending is the part of it not yet given
    // to a box.
    float y = 0.0f, pending = 0.0f;
    int32_t previous = -1;
    for (int32_t k = 0; k < l.count; k++) {
        const int32_t g = l.group[k];
        // Entries of a group are adjacent in order, so a change of group marks the one place for
        // its header.
        if (g != previous) {
            previous = g;
            const float h = f.scrolls ? api_header_height(ctx, f, api_header_id(f, l.group_keys[g])) : 0.0f;
            if (y + h >= top && y <= bottom) {
                api_spacer(ctx, &pending);
                api_header(ctx, f, l, g);
            } else {
                pending += h;
            }
            y += h;
        }
        // After the header: its click applies in the frame it comes.
        if (api_collapsed_at(f.st, l.group_keys[g]) >= 0) continue;
        const int32_t i = l.order[k];
        // Wider than the built range, as the view may have moved since last frame: with a range of
        // 760 to 1740, rows touching 520 to 1980 qualify.
        const bool near = y + kApiOverscan >= top && y <= bottom + kApiOverscan;
        const float h = f.scrolls ? api_row_height(ctx, f, endpoints[i], i, near) : 0.0f;
        // A row reached by keys may lie outside the range; building it anyway gives it the
        // rectangle that scrolling to it requires.
        const bool wanted = *f.selection == i && f.st->scroll_pending;
        if ((y + h >= top && y <= bottom) || wanted) {
            api_spacer(ctx, &pending);
            api_row(ctx, f, endpoints[i], i);
        } else {
            pending += h;
        }
        // Advances by the same height whether the row was built or skipped, so later positions
        // don't depend on that choice.
        y += h;
    }
    // The trailing spacer keeps the content at full height, and with it the scroll range.
    api_spacer(ctx, &pending);
}

} // namespace

extern "C" {

// Paints the path in runs, switching colour at braces: "/users/{id}/posts" becomes "/users/",
// "{id}" and "/posts".
void kiv_api_path_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* d = (const kiv_api_path_data*)data;
    if (!d || !d->path) return;
    kiv_draw_push_clip(ctx, kiv_rect{item->x, item->y, item->w, item->h});
    const float top = item->y + (item->h - d->size) * 0.5f;
    float x = item->x;
    for (const char* p = d->path; *p;) {
        const bool param = *p == '{';
        const char* end = param ? strchr(p, '}') : strchr(p, '{');
        // A parameter run includes its closing brace, and an unclosed one extends to the end of
        // the text. Either kind of run holds at least one byte, so the loop advances.
        const char* stop = param ? (end ? end + 1 : p + strlen(p)) : (end ? end : p + strlen(p));
        const int32_t n = (int32_t)(stop - p);
        kiv_text_draw(ctx, KIV_FONT_MONO, d->size, x, top, param ? d->param_color : d->color, p, n, 1);
        x += kiv_text_measure_mono(ctx, d->size, p, n, 1);
        p = stop;
    }
    // x has reached the end of the text, so the strike line of a deprecated path spans exactly
    // what was drawn.
    if (d->deprecated) kiv_draw_rect(ctx, kiv_rect{item->x, top + 0.55f * d->size, x - item->x, 1.0f}, nullptr, d->color);
    kiv_draw_pop_clip(ctx);
}

kiv_api_explorer_result kiv_api_explorer(kiv_ctx* ctx, const char* label, const kiv_api_endpoint* endpoints,
                                         int32_t count, const kiv_api_explorer_options* options) {
    // -1 in both fields means nothing selected and no "Try it" pressed.
    kiv_api_explorer_result result = {-1, -1};
    if (!ctx) return result;
    const kiv_api_explorer_options o = kiv_kit_options(options);
    if (!endpoints || count < 0) count = 0;
    const char* name = label ? label : "";

    ApiFrame f{};
    f.result = &result;
    f.id = kiv_id_hash(ctx, name);
    f.list = f.id ^ kiv_salt_api_explorer_list;
    f.st = kiv_kit_state_of<kiv_api_explorer_state>(ctx, f.id ^ kiv_salt_api_explorer_state);
    // Done once per state: a selection of 0 would name the first endpoint, so "none" has to be
    // written explicitly.
    if (!f.st->initialised) {
        f.st->initialised = 1;
        f.st->own_selection = -1;
    }
    // Guarantees a terminator before the buffer is read as a string.
    f.st->filter[kApiFilterBytes - 1] = 0;
    f.measure = kiv_kit_state_of<kiv_api_explorer_measure>(ctx, f.id ^ kiv_salt_api_explorer_measure);
    f.selection = o.selected ? o.selected : &f.st->own_selection;
    // Drops a selection left over from a longer list, also in the caller's variable: index 7 with
    // 5 endpoints becomes -1.
    if (*f.selection < -1 || *f.selection >= count) *f.selection = -1;
    // The width comes from the previous layout, so the first frame uses the wide form.
    if (kiv_state_rect_valid(ctx, f.id)) {
        const float w = kiv_state_rect(ctx, f.id).w;
        f.compact = w > 0.0f && w < kApiCompactBelow;
    }

    // Positive heights are fixed, negative ones fill the parent, and zero lets the content decide;
    // zero also turns scrolling off further down.
    const kiv_size_spec height = o.height > 0.0f ? kiv_fixed(o.height) : o.height < 0.0f ? kiv_grow : kiv_size_spec{};
    const int32_t root =
        kiv_kit_box_open(ctx, f.id, {.gap = 8.0f, .width = o.width.mode != 0 ? o.width : kiv_grow, .height = height});
    kiv_id_push(ctx, name);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    f.sm = kiv_text_scaled(ctx, m.text_sm);
    f.xs = kiv_text_scaled(ctx, m.text_xs);
    f.scale = kiv_text_scaled(ctx, 1.0f);
    f.surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    f.muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    f.dark = kiv_theme_dark(ctx) != 0;
    f.fills = kiv_kit_row_fills_get(ctx);

    kiv_input_options filter{};
    filter.placeholder = "Filter endpoints";
    filter.clearable = 1;
    filter.size = KIV_SIZE_SM;
    filter.width = kiv_grow;
    // Runs before the list is gathered, so typed text filters in the same frame.
    kiv_text_field(ctx, kiv_id_hash(ctx, "filter"), f.st->filter, kApiFilterBytes, &filter, 0, 0, kApiFilterIcon);

    const ApiList l = api_visible_list(ctx, endpoints, count, f.st->filter);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, f.list);
    f.focused = kiv_kit_has_focus(ctx, f.list);
    // Keys go to the list only while it has the focus and no text field does, so Space and Enter
    // stay with the field during typing.
    if (f.focused && !kiv_kit_text_field_focused(ctx) && l.count > 0) api_keys(ctx, f.st, l, f.selection);

    const int32_t list = kiv_kit_box_open(ctx, f.list,
                                          {.width = kiv_grow,
                                           .height = o.height != 0.0f ? kiv_grow : kiv_size_spec{},
                                           .fill = f.surface,
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = m.radius_control,
                                           .flags = KIV_ITEM_CLIP | KIV_ITEM_HIT});
    kiv_item_focus_ring(ctx, list, in.focus_visible ? 1.0f : 0.0f);
    f.scrolls = o.height != 0.0f;
    if (f.scrolls) {
        kiv_scroll_options scroll{};
        scroll.id = "list";
        scroll.width = kiv_grow;
        scroll.height = kiv_grow;
        kiv_scroll_begin(ctx, &scroll);
        // Hashed from the same string as scroll.id, so api_rows and api_row can find this box's
        // offset and rectangle.
        f.scroll = kiv_id_hash(ctx, "list");
    }
    if (l.count == 0) {
        kiv_kit_box_open(ctx, 0, {.pad = {14.0f, 0.0f, 14.0f, 12.0f}});
        // Tells a filter without matches from an explorer that was given no endpoints.
        kiv_kit_text(ctx, count > 0 ? "No endpoints match" : "No endpoints", {.size = f.sm, .color = f.muted});
        kiv_item_parent_pop(ctx);
    } else {
        api_rows(ctx, f, endpoints, l);
    }
    if (f.scrolls) kiv_item_parent_pop(ctx); // the scroll box
    kiv_item_parent_pop(ctx);                 // the list
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the root
    kiv_kit_set_last(ctx, f.id, root);
    // Taken after keys and clicks have been applied, so the caller sees this frame's selection.
    result.selected = *f.selection;
    return result;
}

} // extern "C"
