// The keymap: the filter segments with their binding counts, the category legend, the
// conflict count, and a drawn keyboard whose caps show what is bound under the filter.
// The keyboard's unit comes from last frame's width, so the caps follow a resize one
// frame late, as every compact layout does.
#include "widgets/devtools/internal.h"
#include "widgets/overlays/kiv_overlays.h"

#include <string.h>

namespace {

// Builds one frame of a keyboard display for a list of key bindings and reports the clicked key
// and the number of conflicts. kiv_keymap pushes the header first, so a filter picked there
// already applies to the caps of the same frame. It then derives a geometry from the keyboard's
// last measured width, turns the static layout tables into pixel rectangles, finds the cap under
// the pointer and colours the caps. Two parallel arrays carry the data: caps[k] holds what is
// drawn, and keys[k] points at the table entry it came from. The caps and colours go into memory
// that outlives the call, because kiv_keymap_draw_keys reads them later.
constexpr float kKeymapFirstWidth = 760.0f;  // px assumed before the keyboard was measured
constexpr float kKeymapClusterFrom = 600.0f; // px: the navigation cluster shows from here
constexpr float kKeymapMaxUnit = 46.0f;      // px of one key unit at most
// The cluster's right edge: its last column starts at 17.5 and is one unit wide. Moving or adding
// cluster keys beyond that needs this value raised too, or they are laid out past the measured
// width.
constexpr float kKeymapWideUnits = 18.5f;    // the block and the cluster, in units
// The entry widths of each row, gaps included, add up to this, for example 1.25 * 7 + 6.25 = 15 in
// the bottom row. A row edited to another sum loses its flush right edge or runs into the cluster.
constexpr float kKeymapBlockUnits = 15.0f;   // the block alone
// One unit for the keys and a quarter unit of gap. kiv_keymap's board height of 6.25 units is this
// plus the five other rows, so the two must change together.
constexpr float kKeymapFunctionRow = 1.25f;  // units the function row takes with its gap
// Includes the terminating NUL, so a tooltip holds at most 511 bytes of text.
constexpr int32_t kKeymapTooltipBytes = 512;
constexpr char kKeymapWarningIcon[] = KIV_ICON_TRIANGLE_ALERT;

constexpr int32_t kKeymapRows = 6;
constexpr int32_t kKeymapRowLength[kKeymapRows] = {16, 14, 14, 13, 12, 8}; // entries, gaps included

// An entry without a label is a gap; widths in units.
constexpr kiv_keymap_key kKeymapRow0[] = {
    {"Esc", KIV_KEY_ESCAPE, 0, 1.0f}, {nullptr, 0, 0, 1.0f},       {"F1", KIV_KEY_F1, 0, 1.0f},
    {"F2", KIV_KEY_F2, 0, 1.0f},      {"F3", KIV_KEY_F3, 0, 1.0f}, {"F4", KIV_KEY_F4, 0, 1.0f},
    {nullptr, 0, 0, 0.5f},            {"F5", KIV_KEY_F5, 0, 1.0f}, {"F6", KIV_KEY_F6, 0, 1.0f},
    {"F7", KIV_KEY_F7, 0, 1.0f},      {"F8", KIV_KEY_F8, 0, 1.0f}, {nullptr, 0, 0, 0.5f},
    {"F9", KIV_KEY_F9, 0, 1.0f},      {"F10", KIV_KEY_F10, 0, 1.0f}, {"F11", KIV_KEY_F11, 0, 1.0f},
    {"F12", KIV_KEY_F12, 0, 1.0f},
};
// From here down the rows have no gaps, so each entry becomes a cap.
constexpr kiv_keymap_key kKeymapRow1[] = {
    {"`", KIV_KEY_GRAVE, 0, 1.0f}, {"1", KIV_KEY_1, 0, 1.0f}, {"2", KIV_KEY_2, 0, 1.0f},
    {"3", KIV_KEY_3, 0, 1.0f},     {"4", KIV_KEY_4, 0, 1.0f}, {"5", KIV_KEY_5, 0, 1.0f},
    {"6", KIV_KEY_6, 0, 1.0f},     {"7", KIV_KEY_7, 0, 1.0f}, {"8", KIV_KEY_8, 0, 1.0f},
    {"9", KIV_KEY_9, 0, 1.0f},     {"0", KIV_KEY_0, 0, 1.0f}, {"-", KIV_KEY_MINUS, 0, 1.0f},
    {"=", KIV_KEY_EQUAL, 0, 1.0f}, {"Bksp", KIV_KEY_BACKSPACE, 0, 2.0f},
};
constexpr kiv_keymap_key kKeymapRow2[] = {
    {"Tab", KIV_KEY_TAB, 0, 1.5f}, {"Q", KIV_KEY_Q, 0, 1.0f},           {"W", KIV_KEY_W, 0, 1.0f},
    {"E", KIV_KEY_E, 0, 1.0f},     {"R", KIV_KEY_R, 0, 1.0f},           {"T", KIV_KEY_T, 0, 1.0f},
    {"Y", KIV_KEY_Y, 0, 1.0f},     {"U", KIV_KEY_U, 0, 1.0f},           {"I", KIV_KEY_I, 0, 1.0f},
    {"O", KIV_KEY_O, 0, 1.0f},     {"P", KIV_KEY_P, 0, 1.0f},           {"[", KIV_KEY_LEFT_BRACKET, 0, 1.0f},
    {"]", KIV_KEY_RIGHT_BRACKET, 0, 1.0f}, {"\\", KIV_KEY_BACKSLASH, 0, 1.5f},
};
// Caps has neither a key code nor a modifier bit, which is what makes style_caps mark it inert;
// Menu in the bottom row is the same.
constexpr kiv_keymap_key kKeymapRow3[] = {
    {"Caps", 0, 0, 1.75f},         {"A", KIV_KEY_A, 0, 1.0f},         {"S", KIV_KEY_S, 0, 1.0f},
    {"D", KIV_KEY_D, 0, 1.0f},     {"F", KIV_KEY_F, 0, 1.0f},         {"G", KIV_KEY_G, 0, 1.0f},
    {"H", KIV_KEY_H, 0, 1.0f},     {"J", KIV_KEY_J, 0, 1.0f},         {"K", KIV_KEY_K, 0, 1.0f},
    {"L", KIV_KEY_L, 0, 1.0f},     {";", KIV_KEY_SEMICOLON, 0, 1.0f}, {"'", KIV_KEY_APOSTROPHE, 0, 1.0f},
    {"Enter", KIV_KEY_ENTER, 0, 2.25f},
};
// Modifier keys carry a mod bit and key code 0. They light up from the filter, never match a
// binding, and a click on one reports 0, the same as no click.
constexpr kiv_keymap_key kKeymapRow4[] = {
    {"Shift", 0, KIV_MOD_SHIFT, 2.25f}, {"Z", KIV_KEY_Z, 0, 1.0f},      {"X", KIV_KEY_X, 0, 1.0f},
    {"C", KIV_KEY_C, 0, 1.0f},          {"V", KIV_KEY_V, 0, 1.0f},      {"B", KIV_KEY_B, 0, 1.0f},
    {"N", KIV_KEY_N, 0, 1.0f},          {"M", KIV_KEY_M, 0, 1.0f},      {",", KIV_KEY_COMMA, 0, 1.0f},
    {".", KIV_KEY_PERIOD, 0, 1.0f},     {"/", KIV_KEY_SLASH, 0, 1.0f},  {"Shift", 0, KIV_MOD_SHIFT, 2.75f},
};
constexpr kiv_keymap_key kKeymapRow5[] = {
    {"Ctrl", 0, KIV_MOD_CTRL, 1.25f}, {"Win", 0, KIV_MOD_SUPER, 1.25f}, {"Alt", 0, KIV_MOD_ALT, 1.25f},
    {"Space", KIV_KEY_SPACE, 0, 6.25f}, {"Alt", 0, KIV_MOD_ALT, 1.25f}, {"Win", 0, KIV_MOD_SUPER, 1.25f},
    {"Menu", 0, 0, 1.25f},            {"Ctrl", 0, KIV_MOD_CTRL, 1.25f},
};

// The navigation cluster, one unit each, at its unit position.
struct KeymapClusterKey {
    // Counted as in the row tables, where 0 is the function row, so a cluster key lines up with
    // the block's row of the same number.
    int32_t row;
    // Left edge in units from the block's left edge. The block ends at 15, so the first column at
    // 15.5 leaves half a unit between them.
    float x;
    kiv_keymap_key key;
};
// Keys without a neighbour, such as the up arrow, need no gap entries, because each position is
// given outright instead of being summed from widths.
constexpr KeymapClusterKey kKeymapCluster[] = {
    {1, 16.5f, {"Home", KIV_KEY_HOME, 0, 1.0f}},   {1, 17.5f, {"PgUp", KIV_KEY_PAGE_UP, 0, 1.0f}},
    {2, 15.5f, {"Del", KIV_KEY_DELETE, 0, 1.0f}},  {2, 16.5f, {"End", KIV_KEY_END, 0, 1.0f}},
    {2, 17.5f, {"PgDn", KIV_KEY_PAGE_DOWN, 0, 1.0f}}, {4, 16.5f, {"\xe2\x86\x91", KIV_KEY_UP, 0, 1.0f}},
    {5, 15.5f, {"\xe2\x86\x90", KIV_KEY_LEFT, 0, 1.0f}}, {5, 16.5f, {"\xe2\x86\x93", KIV_KEY_DOWN, 0, 1.0f}},
    {5, 17.5f, {"\xe2\x86\x92", KIV_KEY_RIGHT, 0, 1.0f}},
};

const char* keymap_or_empty(const char* s) { return s ? s : ""; }

} // namespace

// The tables have static storage, so the entry addresses that kiv_keymap_build_keys hands out stay
// valid after it returns.
const kiv_keymap_key* const kiv_keymap_layout[kKeymapRows] = {kKeymapRow0, kKeymapRow1, kKeymapRow2,
                                                              kKeymapRow3, kKeymapRow4, kKeymapRow5};
const int32_t kiv_keymap_layout_length[kKeymapRows] = {kKeymapRowLength[0], kKeymapRowLength[1], kKeymapRowLength[2],
                                                     kKeymapRowLength[3], kKeymapRowLength[4], kKeymapRowLength[5]};
// The lengths are written by hand apart from the tables, and the layout loop trusts them. These
// checks stop the build when a key is added or removed without its length, which would otherwise
// drop keys or read past a table.
static_assert(sizeof kKeymapRow0 / sizeof kKeymapRow0[0] == kKeymapRowLength[0]);
static_assert(sizeof kKeymapRow1 / sizeof kKeymapRow1[0] == kKeymapRowLength[1]);
static_assert(sizeof kKeymapRow2 / sizeof kKeymapRow2[0] == kKeymapRowLength[2]);
static_assert(sizeof kKeymapRow3 / sizeof kKeymapRow3[0] == kKeymapRowLength[3]);
static_assert(sizeof kKeymapRow4 / sizeof kKeymapRow4[0] == kKeymapRowLength[4]);
static_assert(sizeof kKeymapRow5 / sizeof kKeymapRow5[0] == kKeymapRowLength[5]);

// The remainder of a negative number is negative or zero in C++, hence the second step: -1 gives
// -1, then 5, then 5, while 7 gives 1. The index therefore stays within 0..5 for any category.
kiv_color kiv_keymap_category_color(kiv_ctx* ctx, int32_t category) {
    return kiv_theme_tone_color(ctx, kiv_keymap_category_tones[((category % 6) + 6) % 6]);
}

// Counts each binding that has a later one with the same key and exactly the same modifiers, so
// three bindings on one chord give 2. Bindings with key 0 are skipped. It compares pairs, so the
// time grows with the square of the count, and kiv_keymap calls it on each call.
int32_t kiv_keymap_conflicts(const kiv_key_binding* bindings, int32_t count) {
    int32_t conflicts = 0;
    for (int32_t i = 0; i < count; i++) {
        if (bindings[i].key == 0) continue;
        for (int32_t j = i + 1; j < count; j++) {
            if (bindings[j].key == bindings[i].key && bindings[j].mods == bindings[i].mods) {
                // One later match is enough; without the break, three equal chords would count 3
                // instead of 2.
                conflicts++;
                break;
            }
        }
    }
    return conflicts;
}

// Picks the unit and whether the cluster shows, then centres what is left over. A width of 1000
// would give 54.1 px a unit, is held at 46, and leaves an inset of (1000 - 851) / 2 = 74.5 px.
// Without a usable width it assumes 760 px, which gives about 41 px a unit.
kiv_keymap_geometry kiv_keymap_geometry_of(bool measured, float width, bool no_function_row) {
    kiv_keymap_geometry g;
    float u = measured ? width : 0.0f;
    // Showing the cluster makes the caps smaller: just under 600 px the block alone has about 39.9
    // px a unit, while at 600 px the unit drops to 32.4.
    if (u >= kKeymapClusterFrom) {
        g.unit = kiv_fmin(u / kKeymapWideUnits, kKeymapMaxUnit);
        g.cluster = true;
    } else if (u > 0.0f) {
        // No upper limit is needed here, since widths below 600 px keep the unit under 40.
        g.unit = u / kKeymapBlockUnits;
        g.cluster = false;
    } else {
        u = kKeymapFirstWidth;
        g.unit = u / kKeymapWideUnits;
        g.cluster = true;
    }
    g.inset = kiv_non_negative((u - (g.cluster ? kKeymapWideUnits : kKeymapBlockUnits) * g.unit) * 0.5f);
    g.row_offset = no_function_row ? 0.0f : kKeymapFunctionRow;
    return g;
}

// Writes caps and their table entries in step and returns how many, at most kiv_keymap_max_keys;
// both arrays need room for that many. Positions are relative to the keyboard's top left corner.
// Colours, flags and actions are left zero for style_caps to fill in.
int32_t kiv_keymap_build_keys(const kiv_keymap_geometry& g, bool no_function_row, kiv_keymap_cap* caps,
                              const kiv_keymap_key** keys) {
    int32_t n = 0;
    auto place = [&](const kiv_keymap_key& k, int32_t row, float xu) {
        if (n >= kiv_keymap_max_keys) return;
        // Row 0 sits at the top, and the others follow below the row offset. With the function
        // row, row 1 starts at 1.25 units; without it the offset is 0 and row 1 starts at 0.
        const float y = row == 0 ? 2.0f : ((float)row + g.row_offset - 1.0f) * g.unit + 2.0f;
        kiv_keymap_cap& c = caps[n];
        // The caps come from arena memory that is not cleared here first, and style_caps only adds
        // flags with |=, so stale bits would stay. It also leaves the action null for unbound
        // keys.
        memset(&c, 0, sizeof c);
        // Each cap gives up 2 px on every side, which leaves 4 px between neighbours. At 40 px a
        // unit and no inset, A starts at 1.75 * 40 + 2 = 72, is 36 wide and ends at 108, and S
        // starts at 112.
        c.x = xu * g.unit + g.inset + 2.0f;
        c.y = y;
        c.w = k.width * g.unit - 4.0f;
        c.h = g.unit - 4.0f;
        c.label = k.label;
        keys[n++] = &k;
    };
    for (int32_t row = no_function_row ? 1 : 0; row < kKeymapRows; row++) {
        float xu = 0.0f;
        for (int32_t i = 0; i < kiv_keymap_layout_length[row]; i++) {
            const kiv_keymap_key& k = kiv_keymap_layout[row][i];
            if (k.label) place(k, row, xu);
            // Gaps advance the position too, although they place no cap.
            xu += k.width;
        }
    }
    // The loop must bind its element by reference, because place keeps the address of the key; a
    // copy would leave keys pointing at a dead local.
    if (g.cluster)
        for (const KeymapClusterKey& c : kKeymapCluster) place(c.key, c.row, c.x);
    return n;
}

namespace {

// Appends to the tooltip's buffer, cutting what does not fit.
void keymap_append(char* out, int32_t* used, const char* text) {
    // One byte is held back for the NUL, so *used never passes 511 and the write below stays
    // inside the buffer.
    const int32_t room = kKeymapTooltipBytes - 1 - *used;
    if (room <= 0) return;
    // strnlen stops at the room left, so longer text is cut rather than copied whole.
    const int32_t n = (int32_t)strnlen(text, (size_t)room);
    memcpy(out + *used, text, (size_t)n);
    *used += n;
    out[*used] = 0;
}

// The filter segments, with the number of bindings under each.
void push_filter(kiv_ctx* ctx, const kiv_key_binding* bindings, int32_t count, int32_t* filter) {
    const char* labels[5];
    // Segment 0 shows as selected when *filter equals none of the five. The value itself is kept
    // until kiv_segmented reports a change, and the caps go on using it.
    int32_t selected = 0;
    for (int32_t s = 0; s < 5; s++) {
        const kiv_keymap_filter& f = kiv_keymap_mod_filters[s];
        int32_t n = 0;
        for (int32_t i = 0; i < count; i++)
            if ((int32_t)bindings[i].mods == f.mods) n++;
        labels[s] = n > 0 ? kiv_arena_printf(ctx, "%s %d", f.name, n) : f.name;
    }
    for (int32_t s = 0; s < 5; s++) {
        if (kiv_keymap_mod_filters[s].mods == *filter) {
            selected = s;
            break;
        }
    }
    if (kiv_segmented(ctx, "mods", labels, nullptr, 5, &selected, 0, KIV_SIZE_SM, 0))
        *filter = kiv_keymap_mod_filters[kiv_clampi(selected, 0, 4)].mods;
}

// The swatch colour comes from the position in the list through the same function that colours the
// caps, so categories must stand in the order their binding indices use. Entries 0 and 6 share a
// colour.
void push_legend(kiv_ctx* ctx, const char* const* categories, int32_t category_count) {
    const float sm = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    for (int32_t i = 0; i < category_count; i++) {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f});
        kiv_kit_box(ctx, 0,
                    {.width = kiv_fixed(10.0f), .height = kiv_fixed(10.0f), .fill = kiv_keymap_category_color(ctx, i),
                     .radius = 3.0f});
        kiv_kit_text(ctx, keymap_or_empty(categories[i]), {.size = sm, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)});
        kiv_item_parent_pop(ctx);
    }
}

void push_conflicts(kiv_ctx* ctx, int32_t conflicts) {
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f});
    kiv_item_icon(ctx, kKeymapWarningIcon, danger);
    kiv_kit_text(ctx, kiv_arena_printf(ctx, "%d conflict%s", conflicts, conflicts == 1 ? "" : "s"),
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm), .color = danger});
    kiv_item_parent_pop(ctx);
}

// The caps' colours and flags under the filter, and the hovered cap.
void style_caps(kiv_ctx* ctx, kiv_keymap_cap* caps, const kiv_keymap_key** keys, int32_t n,
                const kiv_key_binding* bindings, int32_t count, int32_t filter, int32_t hovered) {
    // The steps below overwrite each other on purpose, later ones winning: plain surface, active
    // modifier, bound key, several bindings, hover. Hover replaces only the fill, so a conflict
    // keeps its danger edge under the pointer.
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
    const kiv_color border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    const kiv_color active_edge = kiv_kit_accent_or_foreground(ctx);
    const float tint = kiv_theme_dark(ctx) ? 0.16f : 0.1f;
    for (int32_t k = 0; k < n; k++) {
        kiv_keymap_cap& c = caps[k];
        const kiv_keymap_key& key = *keys[k];
        c.fill = surface;
        c.edge = border;
        if (key.key == 0 && key.mod == 0) c.flags |= KIV_KEYMAP_CAP_INERT;
        // A filter may hold several bits, and each modifier cap tests only its own, so a
        // Ctrl+Shift filter lights both Ctrl and both Shift caps.
        if (key.mod != 0 && (filter & key.mod) != 0) {
            c.flags |= KIV_KEYMAP_CAP_ACTIVE_MOD;
            c.edge = active_edge;
            c.fill = kiv_palette_get(ctx, KIV_PAL_PRESSED);
        }
        if (key.key != 0) {
            int32_t on_key = 0, first = -1;
            for (int32_t i = 0; i < count; i++) {
                if ((int32_t)bindings[i].key == key.key && (int32_t)bindings[i].mods == filter) {
                    // The earliest binding in the caller's array supplies the action text and the
                    // category colour.
                    if (first < 0) first = i;
                    on_key++;
                }
            }
            if (on_key > 0) {
                c.flags |= KIV_KEYMAP_CAP_BOUND;
                c.action = keymap_or_empty(bindings[first].action);
                c.category = kiv_keymap_category_color(ctx, bindings[first].category);
                c.fill = kiv_color_mix(surface, c.category, tint);
            }
            // Two matches here share both the key and the modifiers, so they are a conflict by the
            // rule of kiv_keymap_conflicts. The action text becomes the number of bindings, while
            // the strip keeps the first one's category.
            if (on_key > 1) {
                c.flags |= KIV_KEYMAP_CAP_SEVERAL;
                c.edge = kiv_palette_get(ctx, KIV_PAL_DANGER);
                c.action = kiv_arena_printf(ctx, "%d actions", on_key);
            }
        }
        if (k == hovered) {
            c.flags |= KIV_KEYMAP_CAP_HOVERED;
            c.fill = kiv_palette_get(ctx, KIV_PAL_HOVER);
        }
    }
}

} // namespace

// Lists the bindings of one key under all modifiers, not just the filter's, one per line in array
// order, such as "Ctrl Shift S  Save as". Returns null when the key has none. The text is built on
// the stack, so the arena copy is what the caller may keep for the frame. The caller keeps code 0
// out, since it would match bindings without a key.
const char* kiv_keymap_tooltip(kiv_ctx* ctx, const kiv_key_binding* bindings, int32_t count, int32_t code) {
    char text[kKeymapTooltipBytes];
    text[0] = 0;
    int32_t used = 0;
    bool first = true;
    for (int32_t i = 0; i < count; i++) {
        const kiv_key_binding& b = bindings[i];
        if ((int32_t)b.key != code) continue;
        if (!first) keymap_append(text, &used, "\n");
        first = false;
        if (b.mods & KIV_MOD_CTRL) keymap_append(text, &used, "Ctrl ");
        if (b.mods & KIV_MOD_SUPER) keymap_append(text, &used, "Win ");
        if (b.mods & KIV_MOD_ALT) keymap_append(text, &used, "Alt ");
        if (b.mods & KIV_MOD_SHIFT) keymap_append(text, &used, "Shift ");
        keymap_append(text, &used, kiv_key_name((int32_t)b.key));
        keymap_append(text, &used, "  ");
        keymap_append(text, &used, keymap_or_empty(b.action));
    }
    // Each match appends at least the two spaces, so used stays 0 only when nothing matched.
    return used > 0 ? kiv_arena_strdup(ctx, text) : nullptr;
}

extern "C" {

// Order matters throughout: the header may change the filter before the caps are styled, the
// keyboard's old rectangle is read before its item is opened, and the tooltip is pushed while the
// keyboard is still the open parent.
kiv_keymap_result kiv_keymap(kiv_ctx* ctx, const char* label, const kiv_key_binding* bindings, int32_t count,
                             const kiv_keymap_options* options) {
    const kiv_keymap_options o = kiv_kit_options(options);
    // Done before anything reads the array, so the loops over bindings run zero times for a null
    // array.
    if (!bindings || count < 0) count = 0;
    const char* name = label ? label : "";
    const uint32_t id = kiv_id_hash(ctx, name);
    // The keyboard needs an id of its own, apart from the outer box, because its measured
    // rectangle, pointer input and tooltips hang on it.
    const uint32_t keyboard_id = id ^ kiv_salt_keymap_keyboard;
    int32_t* own = kiv_kit_state_of<int32_t>(ctx, id ^ kiv_salt_keymap_state);
    int32_t* filter = o.filter ? o.filter : own;
    kiv_keymap_result result = {0, kiv_keymap_conflicts(bindings, count)};

    kiv_id_push(ctx, name);
    const int32_t outer = kiv_kit_box_open(ctx, id, {.gap = 12.0f, .width = o.width.mode == 0 ? kiv_grow : o.width});
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 12.0f, .width = kiv_grow, .flags = KIV_ITEM_WRAP});
    push_filter(ctx, bindings, count, filter);
    if (o.categories && o.category_count > 0) push_legend(ctx, o.categories, o.category_count);
    if (result.conflicts > 0) push_conflicts(ctx, result.conflicts);
    kiv_item_parent_pop(ctx); // the header

    const bool measured = kiv_state_rect_valid(ctx, keyboard_id) != 0;
    const kiv_rect board = kiv_state_rect(ctx, keyboard_id);
    const kiv_keymap_geometry g = kiv_keymap_geometry_of(measured, board.w, o.no_function_row != 0);
    // In the arena because the draw callback reads the caps after this call has returned. The keys
    // array is used only within this call and can stay on the stack.
    kiv_keymap_cap* caps = (kiv_keymap_cap*)kiv_arena_alloc(ctx, sizeof(kiv_keymap_cap) * kiv_keymap_max_keys);
    const kiv_keymap_key* keys[kiv_keymap_max_keys];
    const int32_t n = kiv_keymap_build_keys(g, o.no_function_row != 0, caps, keys);

    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, keyboard_id);
    int32_t hovered = -1;
    // Before the first measurement the caps are laid out for an assumed width and there is no
    // board origin to subtract, so nothing is hovered.
    if (in.hovered && measured) {
        const kiv_vec2 p = kiv_input_pointer(ctx);
        const float px = p.x - board.x, py = p.y - board.y;
        // Left and top edges are inside, right and bottom edges outside. The gaps between caps hit
        // nothing, so the pointer there shows no tooltip and a click reports no key.
        for (int32_t k = 0; k < n && hovered < 0; k++)
            if (caps[k].x <= px && px < caps[k].x + caps[k].w && caps[k].y <= py && py < caps[k].y + caps[k].h)
                hovered = k;
    }
    style_caps(ctx, caps, keys, n, bindings, count, *filter, hovered);
    if (hovered >= 0) kiv_kit_cursor(ctx, keyboard_id, false, true, KIV_CURSOR_HAND);

    // Units from the top to the bottom of the last row: with the function row, row 5 starts at
    // 5.25 and ends at 6.25; without it, it starts at 4 and ends at 5. At 40 px a unit that is 250
    // or 200 px.
    const float rows = o.no_function_row ? 5.0f : 6.25f;
    const int32_t board_item = kiv_kit_box_open(
        ctx, keyboard_id, {.width = kiv_grow, .height = kiv_fixed(rows * g.unit), .flags = KIV_ITEM_HIT});
    // Cap positions are measured from the left edge, and the keyboard keeps that order in
    // right-to-left layouts too.
    kiv_item_at(ctx, board_item)->text_direction = KIV_DIRECTION_LTR;
    kiv_keymap_keys_data* d = kiv_frame_record<kiv_keymap_keys_data>(ctx);
    d->caps = caps;
    d->count = n;
    d->unit = g.unit;
    d->foreground = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    d->muted = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0.7f);
    d->secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    kiv_item_attach_draw(ctx, board_item, kiv_keymap_draw_keys, d, false);

    if (hovered >= 0) {
        const int32_t code = keys[hovered]->key;
        if (in.clicked) result.key = code;
        const char* tip = code != 0 && count > 0 ? kiv_keymap_tooltip(ctx, bindings, count, code) : nullptr;
        if (tip && kiv_kit_active(ctx) == 0) {
            // Adding 1 keeps the first cap's tooltip id from being the keyboard's own, since a
            // factor of 0 would leave the XOR without effect. The step gives each cap a different
            // id, so moving to another key starts another tooltip.
            const uint32_t tip_id = keyboard_id ^ ((uint32_t)(hovered + 1) * kiv_salt_keymap_tooltip_step);
            const kiv_keymap_cap& c = caps[hovered];
            kiv_item_push_overlay(ctx, tip_id, c.x, c.y, c.w, c.h);
            kiv_tooltip_id(ctx, tip_id, tip);
        }
    }
    // The pops mirror the opens, innermost first; a missing one would put the caller's next items
    // inside this widget.
    kiv_item_parent_pop(ctx); // the keyboard
    kiv_item_parent_pop(ctx); // the outer box
    kiv_id_pop(ctx);
    kiv_kit_set_last(ctx, id, outer);
    return result;
}

void kiv_keymap_draw_keys(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_keymap_keys_data* d = (const kiv_keymap_keys_data*)data;
    if (!d || !d->caps) return;
    const float a = d->unit;
    const float b = kiv_clampf(0.27f * a, 8.0f, 12.0f);
    float action_size = kiv_fmax(0.22f * a, 7.0f);
    if (0.27f * a >= 12.0f) action_size = kiv_fmin(action_size, 10.5f); // beside a capped label
    const float radius = kiv_fmin(0.16f * a, 6.0f);
    const float radii[4] = {radius, radius, radius, radius};
    const float m = kiv_clampf(0.14f * a, 3.0f, 6.0f);
    const float strip_radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float action_block = kiv_text_block_height(ctx, KIV_FONT_REGULAR, action_size);
    for (int32_t k = 0; k < d->count; k++) {
        const kiv_keymap_cap& c = d->caps[k];
        const float x = item->x + c.x, y = item->y + c.y;
        const bool thick = (c.flags & (KIV_KEYMAP_CAP_SEVERAL | KIV_KEYMAP_CAP_ACTIVE_MOD)) != 0;
        kiv_draw_rect_border(ctx, kiv_rect{x, y, c.w, c.h}, radii, c.fill, c.edge, thick ? 1.5f : 1.0f);
        const bool bound = (c.flags & KIV_KEYMAP_CAP_BOUND) != 0;
        // A 2 px strip in the category colour that ends 2 px above the cap's bottom. The category
        // is set only for bound caps, so the flag has to be tested first.
        if (bound) kiv_draw_rect(ctx, kiv_rect{x + 3.0f, y + c.h - 4.0f, c.w - 6.0f, 2.0f}, strip_radii, c.category);
        const kiv_color color = (c.flags & KIV_KEYMAP_CAP_INERT) ? d->muted : bound ? d->foreground : d->secondary;
        const float room = c.w - 2.0f * m;
        float size = b;
        if (c.label) {
            const float width = kiv_text_measure(ctx, KIV_FONT_MEDIUM, b, c.label, -1, 0);
            // Shrinks a wide label in proportion, but not below 70 % of the normal size. At 10.8
            // px with 24.8 px of room, a label measuring 31 px is drawn at 8.64 px; the floor
            // would be 7.56 px.
            if (width > room) size = kiv_fmax(0.7f * b, b * room / width);
            kiv_text_draw_fit_medium(ctx, size, x + m, y + 0.7f * m, room, color, c.label, -1);
        }
        // The action shows only if the cap is tall enough for a full-size label line, the action
        // line and one margin; on small keyboards the strip and tint alone mark a bound key.
        if (c.action && c.action[0] &&
            c.h >= kiv_text_block_height(ctx, KIV_FONT_REGULAR, b) + action_block + m)
            kiv_text_draw_fit_regular(ctx, action_size, x + m, y + c.h - action_block - m - 1.0f, room, d->secondary,
                                      c.action, -1, 0);
    }
}

} // extern "C"
