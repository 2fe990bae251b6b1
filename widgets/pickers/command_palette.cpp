// The command palette: a modal launcher on the topmost layer, a search field over the
// caller's commands ranked by a subsequence match, grouped while the query is empty.
// The list builds only the rows near its view (spacers stand for the rest), so a
// frame costs the match of every command plus what shows, however many there are.
#include "core/upcalls_internal.h" // kiv_scroll_state
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace {

// Above every dialog and popup, below the toasts and the tooltip.
constexpr int32_t kPaletteZ = 2147418112;
constexpr float kPaletteOpenPeriod = 0.28f;  // seconds of the show spring
constexpr float kPaletteClosePeriod = 0.16f;
constexpr float kPaletteGone = 0.01f;        // show amount at which a closing palette is gone
constexpr float kPaletteScrimShare = 0.7f;   // of the scrim colour's alpha
constexpr float kPaletteTopMin = 24.0f;      // px above the panel at least
constexpr float kPaletteTopShare = 0.14f;    // of the window height above the panel
constexpr float kPaletteWidth = 580.0f;      // px
constexpr float kPaletteSideRoom = 32.0f;    // px the panel leaves across a narrow window
constexpr float kPaletteRise = 8.0f;         // px the panel rises by while it opens
constexpr kiv_color kPaletteLightBorder = 0x12000000u; // black at alpha 18
constexpr float kPaletteListMax = 340.0f;    // px
constexpr float kPaletteListPad = 6.0f;
constexpr float kPaletteRowHeight = 40.0f;
constexpr float kPaletteRowSpare = 6.0f;     // px left between a revealed row and the list's edge
constexpr float kPaletteSlack = 2.0f * kPaletteRowHeight; // px built beyond each end of the view
constexpr float kPaletteIconSize = 16.0f;
constexpr float kPaletteLineHeight = 1.3f;
constexpr float kPaletteEmptyPad = 28.0f;
constexpr float kPaletteHeadingPadFirst = 4.0f, kPaletteHeadingPadLater = 10.0f, kPaletteHeadingPadBottom = 4.0f;
constexpr float kPaletteHeadingPadLeft = 10.0f;
constexpr int32_t kPaletteQueryBytes = (int32_t)sizeof(((kiv_command_palette_state*)nullptr)->query);

constexpr const char* kPalettePlaceholder = "Type a command or search";
constexpr const char* kPaletteNoResults = "No results found";
constexpr const char* kPaletteSearchGlyph = KIV_ICON_SEARCH;

struct palette_hint {
    const char* keys;
    const char* label;
};
constexpr palette_hint kPaletteHints[] = {
    {"\xE2\x86\x91 \xE2\x86\x93", "Navigate"}, // arrows up and down
    {"\xE2\x86\xB5", "Select"},                // return
    {"Esc", "Close"},
};

char palette_fold(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// The matches of the query in display order: with an empty query every command in
// array order; otherwise those the query matches, best score first, ties in array
// order. Arrays in the frame arena; their count.
int32_t palette_matches(kiv_ctx* ctx, const char* query, const kiv_command* commands, int32_t count,
                        int32_t** out_indices) {
    int32_t* indices = (int32_t*)kiv_arena_alloc(ctx, sizeof(int32_t) * (size_t)(count > 0 ? count : 1));
    *out_indices = indices;
    if (!query[0]) {
        for (int32_t i = 0; i < count; i++) indices[i] = i;
        return count;
    }
    kiv_command_match* matches =
        (kiv_command_match*)kiv_arena_alloc(ctx, sizeof(kiv_command_match) * (size_t)(count > 0 ? count : 1));
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        const int32_t score = kiv_command_match_score(query, commands[i].label);
        if (score >= 0) matches[n++] = kiv_command_match{i, score};
    }
    kiv_command_matches_sort(matches, n);
    for (int32_t i = 0; i < n; i++) indices[i] = matches[i].index;
    return n;
}

int palette_match_order(const void* a, const void* b) {
    const kiv_command_match* x = (const kiv_command_match*)a;
    const kiv_command_match* y = (const kiv_command_match*)b;
    if (x->score != y->score) return x->score > y->score ? -1 : 1;
    return x->index < y->index ? -1 : (x->index > y->index ? 1 : 0);
}

void palette_divider(kiv_ctx* ctx) {
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
}

// The panel: a raised card near the top, fading and growing in with the show amount,
// never running past the window's bottom (the list gives up its height first).
void palette_push_panel(kiv_ctx* ctx, uint32_t id, float k, float top) {
    const int32_t index = kiv_kit_box_open(
        ctx, id ^ kiv_salt_modal_panel,
        {.fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_RAISED),
         .border = 1.0f,
         .border_color = kiv_theme_dark(ctx) == 1 ? kiv_palette_get(ctx, KIV_PAL_BORDER) : kPaletteLightBorder,
         .radius = kiv_kit_metrics(ctx).radius_panel,
         .flags = KIV_ITEM_HIT_SURFACE | KIV_ITEM_CLIP,
         .opacity = k});
    kiv_item* it = kiv_item_at(ctx, index);
    it->width = kiv_fixed(kiv_non_negative(fminf(kPaletteWidth, ctx->width - kPaletteSideRoom)));
    it->max_height = kiv_non_negative(ctx->height - top - kPaletteTopMin);
    it->elevation = KIV_ELEVATION_FLOATING;
    it->scale = 0.96f + 0.04f * k;
    it->offset_y = -kPaletteRise * (1.0f - k);
}

float palette_heading_height(const kiv_ctx* ctx, bool first) {
    const float text = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm) * kPaletteLineHeight;
    return (first ? kPaletteHeadingPadFirst : kPaletteHeadingPadLater) + kPaletteHeadingPadBottom + text;
}

void palette_push_heading(kiv_ctx* ctx, const char* group, bool first) {
    kiv_kit_box_open(ctx, 0,
                     {.pad = {.top = first ? kPaletteHeadingPadFirst : kPaletteHeadingPadLater,
                              .bottom = kPaletteHeadingPadBottom,
                              .left = kPaletteHeadingPadLeft}});
    kiv_kit_text(ctx, group,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = kPaletteLineHeight});
    kiv_item_parent_pop(ctx);
}

// One command row; whether it was clicked. A hover that follows the pointer's motion
// takes the highlight (a resting pointer leaves the keyboard's).
struct palette_row_result {
    int32_t item;
    bool clicked;
    bool took_highlight;
};
palette_row_result palette_push_row(kiv_ctx* ctx, uint32_t id, const kiv_command& c, bool highlighted) {
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, id);
    const bool took = in.hovered && kiv_kit_pointer_moved(ctx);
    highlighted = highlighted || took;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t row = kiv_kit_box_open(ctx, id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .gap = 12.0f,
                                          .pad = {.right = 12.0f, .left = 12.0f},
                                          .width = kiv_grow,
                                          .height = kiv_fixed(kPaletteRowHeight),
                                          .fill = highlighted ? kiv_palette_get(ctx, KIV_PAL_PRESSED) : 0,
                                          .radius = fmaxf(6.0f, m.radius_panel - 6.0f),
                                          .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, id, false, in.hovered != 0, KIV_CURSOR_HAND);
    if (c.icon)
        kiv_kit_text(ctx, c.icon,
                     {.font = KIV_FONT_ICON,
                      .size = kPaletteIconSize,
                      .color = kiv_palette_get(ctx, highlighted ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.0f,
                      .align_self = KIV_ALIGN_CENTER});
    const int32_t label = kiv_kit_text(ctx, c.label ? c.label : "",
                                       {.size = kiv_text_scaled(ctx, m.text_body + 0.5f),
                                        .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                        .line_height = kPaletteLineHeight});
    kiv_item_at(ctx, label)->width = kiv_grow;
    if (c.shortcut) kiv_kbd(ctx, c.shortcut);
    kiv_item_parent_pop(ctx);
    return {row, in.clicked != 0, took};
}

// Moves the list's target so the highlighted row, at content offset y, lies inside the
// view with a few pixels to spare.
void palette_reveal(kiv_scroll_state* s, float y) {
    const float top = y - s->target_y, bottom = top + kPaletteRowHeight;
    if (bottom > s->view_h) s->target_y += bottom - s->view_h + kPaletteRowSpare;
    else if (top < 0.0f) s->target_y -= kPaletteRowSpare - top;
    s->target_y = kiv_non_negative(s->target_y);
}

// What the list walk knows of its frame.
struct palette_list {
    const kiv_command* commands;
    const int32_t* matches;
    int32_t n;
    bool grouped;   // headings shown (no query)
    bool active;
    bool enter;     // Enter pressed this frame
    bool revealing; // Up or Down pressed this frame
    uint32_t id;    // the palette's
};

// The rows of the matches; the index of the command chosen, or -1. Rows and headings
// away from the view are spacers of their exact height, so the scroll box keeps the
// whole list's extent.
int32_t palette_push_rows(kiv_ctx* ctx, const palette_list& l, kiv_command_palette_state* st, kiv_scroll_state* s,
                          float scroll_y) {
    const float view = s->view_h > 0.0f ? s->view_h : kPaletteListMax;
    const float from = scroll_y - kPaletteSlack, to = scroll_y + view + kPaletteSlack;
    float y = kPaletteListPad, skipped = 0.0f;
    const auto shown = [&](float h) {
        if (y + h <= from || y >= to) {
            skipped += h;
            return false;
        }
        if (skipped > 0.0f) kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(skipped)});
        skipped = 0.0f;
        return true;
    };
    int32_t chosen = -1, highlighted_item = -1;
    const char* heading = nullptr;
    for (int32_t i = 0; i < l.n; i++) {
        const kiv_command& c = l.commands[l.matches[i]];
        if (l.grouped && c.group && (!heading || strcmp(c.group, heading) != 0)) {
            const float h = palette_heading_height(ctx, heading == nullptr);
            if (shown(h)) palette_push_heading(ctx, c.group, heading == nullptr);
            heading = c.group;
            y += h;
        }
        const bool lit = st->highlight == i;
        if (lit && l.active && l.revealing && s->view_h > 0.0f) palette_reveal(s, y);
        if (shown(kPaletteRowHeight)) {
            const palette_row_result r = palette_push_row(ctx, kiv_id_hash_int(l.id, l.matches[i]), c, lit);
            if (r.took_highlight && i != st->highlight) {
                // The row the keyboard had lit is already built: it goes dark.
                if (highlighted_item >= 0) kiv_item_at(ctx, highlighted_item)->bg_color = 0;
                st->highlight = i;
            }
            if (st->highlight == i) highlighted_item = r.item;
            if (r.clicked && l.active) chosen = l.matches[i];
        }
        if (lit && l.active && l.enter) chosen = l.matches[i];
        y += kPaletteRowHeight;
    }
    if (skipped > 0.0f) kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(skipped)});
    return chosen;
}

void palette_push_empty(kiv_ctx* ctx) {
    kiv_kit_box_open(ctx, 0,
                     {.align = KIV_ALIGN_CENTER, .pad = {.top = kPaletteEmptyPad, .bottom = kPaletteEmptyPad}, .width = kiv_grow});
    kiv_kit_text(ctx, kPaletteNoResults,
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
    kiv_item_parent_pop(ctx);
}

void palette_push_footer(kiv_ctx* ctx) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const int32_t footer = kiv_kit_box_open(ctx, 0,
                                            {.dir = KIV_ROW,
                                             .gap = 16.0f,
                                             .pad = kiv_pad_xy(14.0f, 10.0f),
                                             .width = kiv_grow,
                                             .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                                             .flags = KIV_ITEM_WRAP});
    kiv_item* it = kiv_item_at(ctx, footer);
    const float bottom = kiv_non_negative(m.radius_panel - 1.0f);
    it->radii[0] = it->radii[1] = 0.0f;
    it->radii[2] = it->radii[3] = bottom;
    for (const palette_hint& h : kPaletteHints) {
        kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f});
        kiv_kbd(ctx, h.keys);
        kiv_kit_text(ctx, h.label,
                     {.size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = kPaletteLineHeight});
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
}

uint32_t palette_query_id(kiv_ctx* ctx) {
    kiv_id_push(ctx, kiv_subid_command_palette_scope);
    const uint32_t id = kiv_id_hash(ctx, kiv_subid_command_palette_query);
    kiv_id_pop(ctx);
    return id;
}

} // namespace

int32_t kiv_command_match_score(const char* query, const char* label) {
    if (!query) return 0;
    if (!label) label = "";
    int32_t score = 0, run = 0;
    int32_t at = 0; // label byte after the previous match
    for (const char* q = query; *q; q++) {
        if (*q == ' ') continue;
        const char want = palette_fold(*q);
        for (;;) {
            if (!label[at]) return -1;
            if (palette_fold(label[at]) == want) break;
            run = 0;
            at++;
        }
        score += run + (at == 0 || label[at - 1] == ' ' ? 5 : 2);
        run++;
        at++;
    }
    return score;
}

void kiv_command_matches_sort(kiv_command_match* matches, int32_t count) {
    if (count > 1) qsort(matches, (size_t)count, sizeof *matches, palette_match_order);
}

extern "C" {

int32_t kiv_command_palette(kiv_ctx* ctx, uint8_t* open, const kiv_command* commands, int32_t count) {
    if (!commands || count < 0) count = 0;
    const uint32_t id = kiv_id_hash(ctx, kiv_subid_command_palette_id);
    const uint32_t scrim_id = id ^ kiv_salt_modal_scrim;
    const uint32_t query_id = palette_query_id(ctx);
    const bool opening = open && *open;
    // A palette that never opened keeps no block.
    kiv_command_palette_state* st = opening ? kiv_kit_state_of<kiv_command_palette_state>(ctx, id)
                                            : kiv_kit_state_find<kiv_command_palette_state>(ctx, id);
    if (!st) return -1;

    float show;
    kiv_interaction scrim;
    if (opening) {
        if (!st->open) {
            st->query[0] = 0;
            st->highlight = 0;
        }
        st->open = 1;
        show = kiv_anim_spring(ctx, &st->show, 1.0f, kPaletteOpenPeriod, 0.0f);
        if (kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) {
            *open = 0;
            kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
        }
        kiv_input_interact_nofocus(&scrim, ctx, scrim_id);
        if (scrim.clicked && !scrim.key_activated) *open = 0;
    } else {
        st->open = 0;
        show = kiv_anim_spring(ctx, &st->show, 0.0f, kPaletteClosePeriod, 0.0f);
        if (show <= kPaletteGone) {
            st->show = kiv_spring{0.0f, 0.0f};
            if (kiv_kit_has_focus(ctx, query_id)) kiv_kit_focus_drop(ctx, query_id);
            return -1;
        }
        kiv_input_interact_nofocus(&scrim, ctx, scrim_id);
    }
    bool active = open && *open;
    if (active && kiv_is_disabled(ctx)) active = false;
    else if (active) kiv_kit_modal_raise(ctx, id, kPaletteZ);
    // The field lets the keys go as soon as the palette stops taking them.
    if (!active && kiv_kit_has_focus(ctx, query_id)) kiv_kit_focus_drop(ctx, query_id);
    const float k = kiv_clamp01(show);

    const float top = fmaxf(kPaletteTopMin, kPaletteTopShare * ctx->height);
    kiv_item_push_layer(ctx, id, kPaletteZ, 0, KIV_ATTACH_WINDOW, 0.0f);
    kiv_kit_box_open(ctx, scrim_id,
                     {.dir = KIV_STACK,
                      .align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_START,
                      .pad = {.top = top},
                      .width = kiv_grow,
                      .height = kiv_grow,
                      .fill = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_SCRIM), kPaletteScrimShare * k),
                      .flags = KIV_ITEM_HIT});
    if (!active) kiv_disabled_push(ctx, 1); // inert while it closes
    kiv_focus_scope_push(ctx, id, 1);
    kiv_id_push(ctx, kiv_subid_command_palette_scope);
    palette_push_panel(ctx, id, k, top);

    // The search box; the field holds the keyboard while the palette is open.
    kiv_kit_box_open(ctx, 0, {.pad = kiv_pad_xy(10.0f, 8.0f), .width = kiv_grow});
    if (active && !kiv_kit_has_focus(ctx, query_id)) kiv_kit_focus_take(ctx, query_id);
    kiv_input_options field{};
    field.placeholder = kPalettePlaceholder;
    field.size = KIV_SIZE_LG;
    if (kiv_text_field(ctx, query_id, st->query, kPaletteQueryBytes, &field, 0, 1, kPaletteSearchGlyph) &
        KIV_FIELD_CHANGED)
        st->highlight = 0;
    kiv_item_parent_pop(ctx);
    palette_divider(ctx);

    int32_t* matches = nullptr;
    const int32_t n = palette_matches(ctx, st->query, commands, count, &matches);
    const bool down = kiv_input_key_pressed(ctx, KIV_KEY_DOWN) != 0, up = kiv_input_key_pressed(ctx, KIV_KEY_UP) != 0;
    if (n > 0 && active) {
        if (down) st->highlight = (st->highlight + 1) % n;
        if (up) st->highlight = (st->highlight + n - 1) % n;
    }
    st->highlight = kiv_clampi(st->highlight, 0, n > 0 ? n - 1 : 0);

    const uint32_t list_id = kiv_id_hash(ctx, kiv_subid_command_palette_list);
    kiv_scroll_state* s = kiv_kit_state_of<kiv_scroll_state>(ctx, list_id);
    kiv_box_options list{};
    list.width = kiv_grow;
    list.max_height = kPaletteListMax;
    list.pad = kPaletteListPad;
    const int32_t scroll = kiv_scroll_box_begin(ctx, list_id, &list, 0);
    int32_t chosen = -1;
    if (n == 0) {
        palette_push_empty(ctx);
    } else {
        const palette_list l = {commands, matches, n, st->query[0] == 0, active,
                                kiv_input_key_pressed(ctx, KIV_KEY_ENTER) != 0, up || down, id};
        chosen = palette_push_rows(ctx, l, st, s, kiv_item_at(ctx, scroll)->scroll_y);
    }
    kiv_item_parent_pop(ctx); // the list
    palette_divider(ctx);
    palette_push_footer(ctx);

    kiv_item_parent_pop(ctx); // the panel
    kiv_id_pop(ctx);
    kiv_focus_scope_pop(ctx);
    if (!active) kiv_disabled_pop(ctx);
    kiv_item_parent_pop(ctx); // the scrim
    kiv_item_layer_end(ctx);

    if (chosen >= 0 && open) {
        *open = 0;
        kiv_kit_key_take(ctx, KIV_KEY_ENTER);
    }
    if (!open || !*open) st->open = 0;
    return chosen;
}

const char* kiv_command_palette_query(kiv_ctx* ctx) {
    const kiv_command_palette_state* st =
        kiv_kit_state_of<kiv_command_palette_state>(ctx, kiv_id_hash(ctx, kiv_subid_command_palette_id));
    return st->open ? st->query : "";
}

} // extern "C"
