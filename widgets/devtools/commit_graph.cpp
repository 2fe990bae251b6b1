// The commit graph: a virtual list of 30-px rows, each a lane cell drawn from the cached
// lane model, the row's ref badges, the message's first line, author, date and short
// id. Only the rows in view are built; the per-frame cost over the whole history is the
// topology hash.
#include "widgets/devtools/internal.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/overlays/kiv_overlays.h"

#include <string.h>

namespace {

// Shared by the list, the row boxes and the scroll to the selection; if they differed, the keys
// would scroll to the wrong place.
constexpr float kGraphRowHeight = 30.0f;     // px
constexpr float kGraphDefaultHeight = 320.0f;
constexpr float kGraphNarrowBelow = 560.0f;  // px of last frame's width
constexpr float kGraphFirstView = 240.0f;    // px of list assumed before it was laid out
constexpr int32_t kGraphMaxBadges = 8;
constexpr int32_t kGraphShortId = 7;         // bytes of the id shown in a row
constexpr char kGraphTagPrefix[] = "tag: ";
// The length without the terminator; it must follow any change to the prefix.
constexpr int32_t kGraphTagPrefixLength = 5;
constexpr char kGraphTagIcon[] = KIV_ICON_TAG;
constexpr char kGraphBranchIcon[] = KIV_ICON_GIT_BRANCH;

const char* or_empty(const char* s) { return s ? s : ""; }

// The keys of this frame on the focused list; returns whether the selection moved.
bool graph_keys(kiv_ctx* ctx, int32_t* selection, int32_t count, kiv_commit_graph_result* result) {
    // The caller ensures count is above 0, so last is a valid row. All four movement keys are
    // taken up front, even when one overrides another: End wins, then Home, Up and Down.
    const int32_t s = *selection, last = count - 1;
    const bool down = kiv_kit_key_take(ctx, KIV_KEY_DOWN) > 0, up = kiv_kit_key_take(ctx, KIV_KEY_UP) > 0;
    const bool home = kiv_kit_key_take(ctx, KIV_KEY_HOME) > 0, end = kiv_kit_key_take(ctx, KIV_KEY_END) > 0;
    bool moved = false;
    if (end) {
        moved = s != last;
        *selection = last;
    } else {
        // From no selection (-1) both Up and Down go to row 0. Up on row 0 gives -1, which is
        // rejected below, so the keys never clear a selection; Down on the last row is held there
        // and does not count as a move.
        int32_t d = s;
        if (home)
            d = 0;
        else if (up)
            d = s < 0 ? 0 : s - 1;
        else if (down)
            d = (s > -1 ? s : -1) + 1;
        if (d < 0) d = -1;
        if (d > last) d = last;
        if (d != s && d != -1) {
            *selection = d;
            moved = true;
        }
    }
    // Read after the move, so Enter pressed in the same frame as an arrow activates the new row.
    // With no selection it stores -1, the value for "none".
    if (kiv_kit_key_take(ctx, KIV_KEY_ENTER) > 0) result->activated = *selection;
    return moved;
}

// The token points into the refs string and has no terminator of its own, hence the explicit
// length, which the caller keeps above 0.
void push_badge(kiv_ctx* ctx, const char* token, int32_t length) {
    kiv_badge_options o{};
    o.size = KIV_SIZE_SM;
    // The length is tested first so memcmp stays inside the token, and it must exceed the prefix
    // so that a name is left over.
    const bool tag = length > kGraphTagPrefixLength && memcmp(token, kGraphTagPrefix, kGraphTagPrefixLength) == 0;
    if (tag) {
        token += kGraphTagPrefixLength;
        length -= kGraphTagPrefixLength;
        o.tone = KIV_TONE_VIOLET;
        o.icon = kGraphTagIcon;
    } else {
        // A slash alone decides the tone: "main" gets the success tone, while "origin/main" and
        // "feature/x" both get the neutral one.
        o.tone = memchr(token, '/', (size_t)length) ? KIV_TONE_NEUTRAL : KIV_TONE_SUCCESS;
        o.icon = kGraphBranchIcon;
    }
    char* text = (char*)kiv_arena_alloc(ctx, (uint64_t)length + 1);
    memcpy(text, token, (size_t)length);
    text[length] = 0;
    kiv_badge(ctx, text, &o);
}

// One badge per comma-separated ref name, at most eight.
void push_badges(kiv_ctx* ctx, const char* refs) {
    if (!refs) return;
    const char* p = refs;
    // The count rises per badge, not per comma, so empty entries use up none of the eight. "HEAD
    // -> main, tag: v1.0, origin/main" gives three badges, each name trimmed of spaces on both
    // sides.
    for (int32_t shown = 0; shown < kGraphMaxBadges;) {
        while (*p == ' ' || *p == ',') p++;
        if (!*p) break;
        const char* start = p;
        while (*p && *p != ',') p++;
        const char* stop = p;
        while (stop > start && stop[-1] == ' ') stop--;
        push_badge(ctx, start, (int32_t)(stop - start));
        shown++;
    }
}

// Values shared by the rows of one frame. selection points at the caller's variable or at the
// state's own, so a change by key or click is seen by whatever reads it next.
struct GraphFrame {
    uint32_t id, content;
    const kiv_commit_graph_state* state;
    int32_t* selection;
    bool narrow, focused;
    kiv_kit_row_fills fills;
    kiv_color lane_colors[6], surface;
};

void push_row(kiv_ctx* ctx, const GraphFrame& f, const kiv_commit_graph_entry& e, int32_t r,
              kiv_commit_graph_result* result) {
    // Derived from the row index, so it names a position, not a commit. The input query and the
    // box below must use the same id.
    const uint32_t row = kiv_id_mix_u32(f.id ^ kiv_salt_commit_graph_row_basis, (uint32_t)r);
    kiv_interaction in;
    kiv_input_interact_keep_focus(&in, ctx, row);
    if (in.clicked) {
        *f.selection = r;
        // Focus goes to the content box, not the row, because the arrow keys are read for that id.
        kiv_kit_focus_take(ctx, f.content);
        result->clicked = r;
        // A double click reports the row as clicked and as activated.
        if (kiv_kit_click_count(ctx) > 1) result->activated = r;
    }
    if (in.hovered) result->hovered = r;

    const bool selected = *f.selection == r;
    const kiv_color fill = kiv_kit_row_fill(f.fills, selected, f.focused, in.hovered);
    kiv_kit_box_open(ctx, row,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 10.0f,
                      .pad = {.right = 12.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kGraphRowHeight),
                      .fill = fill,
                      .flags = KIV_ITEM_HIT});

    // The width follows the lanes used by the whole graph, not by this row, so the text columns
    // line up from row to row.
    const int32_t cell = kiv_kit_box(
        ctx, 0, {.width = kiv_fixed(kiv_commit_graph_column_width(f.state->lanes_used)), .height = kiv_grow});
    kiv_item_at(ctx, cell)->text_direction = KIV_DIRECTION_LTR;
    // The lanes are drawn through a callback, so what it needs is gathered in a frame record
    // instead of on this function's stack.
    kiv_commit_lane_cell* c = kiv_frame_record<kiv_commit_lane_cell>(ctx);
    c->row = f.state->lane_rows[r];
    c->lanes_used = f.state->lanes_used;
    c->selected = selected ? 1 : 0;
    memcpy(c->lane_colors, f.lane_colors, sizeof c->lane_colors);
    c->surface = f.surface;
    kiv_item_attach_draw(ctx, cell, kiv_commit_graph_draw_lanes, c, false);

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sm = kiv_text_scaled(ctx, m.text_sm), xs = kiv_text_scaled(ctx, m.text_xs);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 6.0f, .width = kiv_grow});
    // In a narrow view the badges would crowd out the message, so they appear on the selected row
    // alone.
    if (selected || !f.narrow) push_badges(ctx, e.refs);
    const char* message = or_empty(e.message);
    const char* newline = strchr(message, '\n');
    // "Fix crash\n\nDetails" shows its first 9 bytes; the tooltip gives the full message.
    const int32_t first_line = newline ? (int32_t)(newline - message) : (int32_t)strlen(message);
    const int32_t text = kiv_kit_text(
        ctx, message, {.size = sm, .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND), .line_height = 1.3f}, first_line);
    // The message takes the space left by the fixed columns, which keeps author, date and id
    // aligned.
    kiv_item_set_width(kiv_item_at(ctx, text), kiv_grow, 0.0f);
    kiv_item_parent_pop(ctx);

    if (!f.narrow) {
        const int32_t author = kiv_kit_text(
            ctx, or_empty(e.author), {.size = xs, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), .line_height = 1.3f});
        kiv_item_set_width(kiv_item_at(ctx, author), kiv_fixed(120.0f), 0.0f);
        const int32_t date = kiv_kit_text(
            ctx, or_empty(e.date), {.size = xs, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), .line_height = 1.3f});
        kiv_item_set_width(kiv_item_at(ctx, date), kiv_fixed(96.0f), 0.0f);
    }
    const char* id = or_empty(e.id);
    // Bounded by strnlen, so an id shorter than seven bytes is shown whole.
    const int32_t id_length = (int32_t)strnlen(id, kGraphShortId);
    const int32_t short_id = kiv_kit_text(
        ctx, id, {.font = KIV_FONT_MONO, .size = xs, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), .line_height = 1.3f},
        id_length);
    kiv_item* short_item = kiv_item_at(ctx, short_id);
    kiv_item_set_width(short_item, kiv_fixed(60.0f), 0.0f);
    short_item->text_direction = KIV_DIRECTION_LTR;
    kiv_item_parent_pop(ctx); // the row

    // The tooltip also carries the author and date that a narrow view leaves out, and a longer
    // piece of the id.
    if (in.hovered && kiv_kit_active(ctx) == 0 && e.message)
        kiv_tooltip_id(ctx, row,
                       kiv_arena_printf(ctx, "%s\n%s \xc2\xb7 %s \xc2\xb7 %.12s", e.message, or_empty(e.author),
                                        or_empty(e.date), id));
}

} // namespace

extern "C" {

// Runs one frame in a fixed order: bring the selection into range, update the lanes, apply the
// keys, scroll, then build the rows. Each step relies on the ones before it. The result fields
// stay -1 unless something happened.
kiv_commit_graph_result kiv_commit_graph(kiv_ctx* ctx, const char* label, const kiv_commit_graph_entry* entries,
                                         int32_t count, const kiv_commit_graph_options* options) {
    const kiv_commit_graph_options o = kiv_kit_options(options);
    kiv_commit_graph_result result = {-1, -1, -1};
    const char* name = label ? label : "";
    if (!entries || count < 0) count = 0;

    GraphFrame f{};
    f.id = kiv_id_hash(ctx, name);
    f.content = f.id ^ kiv_salt_commit_graph_content;
    kiv_commit_graph_state* st = kiv_kit_state_owned<kiv_commit_graph_state>(
        ctx, f.id ^ kiv_salt_commit_graph_state, kiv_commit_graph_state_free);
    if (!st->initialised) {
        st->initialised = 1;
        // 0 would mean that the first row is selected.
        st->own_selection = -1;
        st->topology_hash = 0;
    }
    f.selection = o.selected ? o.selected : &st->own_selection;
    // The history may have shrunk since the last frame. This also writes to the caller's variable,
    // and an empty graph always ends up with no selection.
    if (*f.selection >= count || *f.selection < -1) *f.selection = -1;
    kiv_commit_graph_assign_lanes(ctx, st, entries, count);
    f.state = st;

    // On the first frame there is no stored rectangle, so the wide form is used.
    if (kiv_state_rect_valid(ctx, f.id)) {
        const kiv_rect last = kiv_state_rect(ctx, f.id);
        f.narrow = last.w > 0.0f && last.w < kGraphNarrowBelow;
    }

    kiv_interaction in;
    kiv_input_interact(&in, ctx, f.content);
    f.focused = kiv_kit_has_focus(ctx, f.content);
    // graph_keys stands last because it takes the keys it reads: without focus, without rows or
    // while a text field has focus, they are left for others. Clicks request no scroll, as a
    // clicked row is already in view.
    if (f.focused && count > 0 && !kiv_kit_text_field_focused(ctx) && graph_keys(ctx, f.selection, count, &result))
        st->scroll_pending = 1;

    kiv_id_push(ctx, name);
    const kiv_size_spec height = o.height > 0.0f   ? kiv_fixed(o.height)
                                 : o.height < 0.0f ? kiv_grow
                                                   : kiv_fixed(kGraphDefaultHeight);
    const int32_t outer = kiv_kit_box_open(ctx, f.id,
                                           {.width = o.width.mode == 0 ? kiv_grow : o.width,
                                            .height = height,
                                            .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                            .border = 1.0f,
                                            .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                            .radius = kiv_kit_metrics(ctx).radius_control});
    kiv_item_focus_ring(ctx, outer, in.focus_visible ? 1.0f : 0.0f);
    kiv_kit_box_open(ctx, f.content, {.width = kiv_grow, .height = kiv_grow, .flags = KIV_ITEM_HIT});

    // Done before the list begins, inside the content box, and after the keys, so the reveal uses
    // the row just selected.
    if (st->scroll_pending && *f.selection >= 0) {
        kiv_kit_list_reveal(ctx, *f.selection, kGraphRowHeight, kGraphFirstView, true);
        st->scroll_pending = 0;
    }

    if (count > 0) {
        f.surface = kiv_palette_get(ctx, KIV_PAL_SURFACE);
        f.fills = kiv_kit_row_fills_get(ctx);
        // Relies on the six series colours being consecutive in the palette enum.
        for (int32_t k = 0; k < 6; k++) f.lane_colors[k] = kiv_palette_get(ctx, KIV_PAL_SERIES_1 + k);
        int32_t first = 0, last = 0;
        kiv_virtual_list_begin(ctx, "rows", count, kGraphRowHeight, kiv_grow, &first, &last);
        for (int32_t r = first; r < last; r++) push_row(ctx, f, entries[r], r, &result);
        kiv_virtual_list_end(ctx);
    } else {
        kiv_kit_list_empty(ctx, "No commits");
    }

    // Two boxes were opened, so two pops are needed, on the empty path as well.
    kiv_item_parent_pop(ctx); // the content
    kiv_item_parent_pop(ctx); // the outer box
    kiv_id_pop(ctx);
    kiv_kit_set_last(ctx, f.id, outer);
    return result;
}

} // extern "C"
