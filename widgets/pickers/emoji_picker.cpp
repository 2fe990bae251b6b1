// The emoji picker: a search field and a skin-tone button, group tabs, a scrolling
// grid of emoji in sections with sticky headings and a footer that previews the emoji
// under the pointer or the keyboard highlight. The table lives with the context's
// emoji state; the picker keeps its query, filter, scroll and highlight in its own
// block and returns the text picked in this frame.
#include "internal.h"
#include "kiv_pickers.h"
#include "text/internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// Each frame kiv_emoji_picker loads the state block, builds the header, rebuilds the filter if its
// inputs changed, then measures the grid, applies pointer and keys, advances the scroll and emits
// tabs, grid and footer. The order matters: the search field edits the query that the filter check
// compares, and the geometry is computed from the filter's sections. Pointer, tabs and keys meet
// in the state block, where they set a highlight or a scroll target that the animation step
// resolves. Positions are indices into the filter list, which sections cut into runs, and a pick
// goes through one function whichever input caused it.
constexpr float kMaxWidth = 360.0f;
constexpr float kDefaultHeight = 280.0f; // pixels of the grid's view
constexpr float kDefaultCell = 26.0f;
constexpr float kCellGap = 12.0f;        // pitch = cell size + this
constexpr float kHeading = 30.0f;
constexpr float kFirstWidth = 340.0f;    // grid width before its first layout
constexpr float kUsableInset = 12.0f;
constexpr int32_t kMinColumns = 4;
constexpr float kDragThreshold = 6.0f;   // pixels a press moves before it scrolls
constexpr float kWheelStep = 48.0f;      // pixels per notch
// Equal to kHeading, so revealing the first row under a heading brings the heading fully into view
// as well.
constexpr float kRevealMargin = 30.0f;
constexpr float kScrollSmooth = 0.12f;   // seconds to 99 %, times the animation speed
// Distance in pixels at which the animation counts as finished; it must stay below the one-pixel
// tolerance in active_group.
constexpr float kScrollSettle = 0.5f;
constexpr float kToneCell = 36.0f;
constexpr float kTabHeight = 34.0f;
constexpr float kTabMaxWidth = 40.0f;
constexpr float kFooterHeight = 48.0f;
constexpr float kPreviewSize = 28.0f;
constexpr float kHintSize = 13.0f;
constexpr int32_t kNameBytes = 256;
constexpr int32_t kGroupCount = 10;

constexpr const char* kGroupNames[kGroupCount] = {
    "Recent", "Smileys & emotion", "People & body", "Animals & nature", "Food & drink",
    "Travel & places", "Activities", "Objects", "Symbols", "Flags",
};
// Tab glyphs: the icon font's clock for the recent group, then one emoji per group.
constexpr const char* kTabGlyphs[kGroupCount] = {
    KIV_ICON_CLOCK,     "\xF0\x9F\x98\x80", "\xF0\x9F\x91\x8B", "\xF0\x9F\x90\xBB",
    "\xF0\x9F\x8D\x94", "\xE2\x9C\x88\xEF\xB8\x8F", "\xE2\x9A\xBD", "\xF0\x9F\x92\xA1",
    "\xF0\x9F\x94\xA3", "\xF0\x9F\x8F\x81",
};
// The raised hand alone and with each skin tone.
constexpr const char* kToneSamples[6] = {
    "\xE2\x9C\x8B",
    "\xE2\x9C\x8B\xF0\x9F\x8F\xBB",
    "\xE2\x9C\x8B\xF0\x9F\x8F\xBC",
    "\xE2\x9C\x8B\xF0\x9F\x8F\xBD",
    "\xE2\x9C\x8B\xF0\x9F\x8F\xBE",
    "\xE2\x9C\x8B\xF0\x9F\x8F\xBF",
};
constexpr const char* kSearchGlyph = KIV_ICON_SEARCH;

// The grid's layout for this frame, from its last-frame rectangle.
struct geometry {
    // Pitch is the distance from one cell's left or top edge to the next, and margin is the space
    // left of the first column; view is the visible height and max_scroll the largest scroll
    // offset, both in pixels.
    float pitch, cell, width, view, margin, max_scroll;
    int32_t columns;
};

// Search results form a section without a heading, so hit testing and height sums must go through
// this function instead of adding kHeading directly.
float heading_of(int32_t group) { return group == kiv_emoji_group_search ? 0.0f : kHeading; }

// Division rounded up: 17 emoji in 8 columns give (17 + 7) / 8 = 3 rows, and an empty section
// gives 0. The column count must be positive, which measure ensures with its minimum.
int32_t rows_of(int32_t count, int32_t columns) { return (count + columns - 1) / columns; }

// With 17 emoji, 8 columns, a pitch of 38 and a heading of 30 this is 3 * 38 + 30 = 144.
float section_height(const kiv_emoji_section& s, const geometry& g) {
    return (float)rows_of(s.count, g.columns) * g.pitch + heading_of(s.group);
}

// Top of section k in content pixels.
float section_top(const kiv_emoji_picker_state* st, const geometry& g, int32_t k) {
    float top = 0.0f;
    // Sums the sections before k, so k equal to the section count gives the full content height;
    // measure relies on that.
    for (int32_t i = 0; i < k; i++) top += section_height(st->sections[i], g);
    return top;
}

// Derives the columns and scroll range from the rectangle the grid had in the last frame, since
// this frame's layout is not known yet. With a width of 340 and a cell of 26 the pitch is 38, (340
// - 12) / 38 rounds down to 8 columns, and the margin is (340 - 304) / 2 = 18. The state's
// sections must already be current.
geometry measure(kiv_ctx* ctx, const kiv_emoji_picker_state* st, uint32_t grid_id, float cell, float height) {
    geometry g;
    g.cell = cell;
    g.pitch = cell + kCellGap;
    const bool known = kiv_state_rect_valid(ctx, grid_id) != 0;
    const kiv_rect r = known ? kiv_state_rect(ctx, grid_id) : kiv_rect{0, 0, kFirstWidth, height};
    g.width = r.w;
    g.view = known ? r.h : height;
    const float usable = g.width - kUsableInset;
    const float fit = floorf(usable / g.pitch);
    // The comparison and the cap happen in floating point, so the value converted to an integer is
    // always between 4 and 4096.
    g.columns = fit > (float)kMinColumns ? (int32_t)fminf(fit, 4096.0f) : kMinColumns;
    g.margin = floorf((g.width - (float)g.columns * g.pitch) / 2.0f);
    // Needs pitch and columns from the lines above, because section heights are computed from
    // them.
    const float total = section_top(st, g, st->section_count);
    // The left margin is reused as space below the last row. A total of 500 with a margin of 18
    // and a view of 280 allows scrolling to 238; content shorter than the view gives 0.
    g.max_scroll = fmaxf(0.0f, total + g.margin - g.view);
    return g;
}

// Since max_scroll is at least 0, the result lies within 0 to max_scroll.
float clamp_scroll(float y, const geometry& g) { return fminf(fmaxf(0.0f, y), g.max_scroll); }

// The section holding grid index `index`, and the index's place in it.
bool locate(const kiv_emoji_picker_state* st, int32_t index, int32_t* section, int32_t* k) {
    // Sections cover half-open ranges, so an index matches at most the run it lies in and an empty
    // section matches nothing. On failure the outputs keep the values the caller gave them.
    for (int32_t i = 0; i < st->section_count; i++) {
        const kiv_emoji_section& s = st->sections[i];
        if (index >= s.first && index < s.first + s.count) {
            *section = i;
            *k = index - s.first;
            return true;
        }
    }
    return false;
}

// The grid index under a point of the grid (pixels relative to its top left), -1 none.
int32_t cell_at(const kiv_emoji_picker_state* st, const geometry& g, float x, float y) {
    if (x < g.margin) return -1;
    const int32_t column = (int32_t)floorf((x - g.margin) / g.pitch);
    // The space right of the last column is wider than nothing whenever the width is not an exact
    // multiple of the pitch; it belongs to no cell.
    if (column >= g.columns) return -1;
    // Adding the scroll turns a position in the view into one in the content, the space section
    // tops are measured in.
    const float content_y = y + st->scroll;
    float top = 0.0f;
    for (int32_t i = 0; i < st->section_count; i++) {
        const kiv_emoji_section& s = st->sections[i];
        const float rows_top = top + heading_of(s.group);
        const float rows_bottom = rows_top + (float)rows_of(s.count, g.columns) * g.pitch;
        // A point on a heading lies above rows_top and below every later section, so it passes no
        // test and ends as -1.
        if (content_y >= rows_top && content_y < rows_bottom) {
            // With a pitch of 38, 8 columns and rows starting at 30, a content y of 110 in column
            // 3 gives row 2 and index 2 * 8 + 3 = 19.
            const int32_t index = (int32_t)floorf((content_y - rows_top) / g.pitch) * g.columns + column;
            // The last row may be partly filled: index 19 in a section of 17 is blank space, not
            // the first cells of the next section.
            return index < s.count ? s.first + index : -1;
        }
        top = rows_bottom;
    }
    return -1;
}

// Where a highlight move lands; `to_search` when Up leaves the first row of the grid.
struct move_result {
    int32_t highlight;
    bool to_search;
};

// Computes the target of one key without changing the state. Left, Right, Home and End treat the
// filter as one flat list, while Up and Down work in rows of the section and cross into the
// neighbouring one. The filter must not be empty, or End would return -1; keyboard checks this
// first.
move_result move(const kiv_emoji_picker_state* st, const geometry& g, int32_t key) {
    const int32_t last = st->filter_count - 1;
    const int32_t h = st->highlight;
    if (key == KIV_KEY_HOME) return {0, false};
    if (key == KIV_KEY_END) return {last, false};
    // With no highlight, or one left beyond a filter that has shrunk, the arrow keys start at the
    // first emoji, Up included.
    if (h < 0 || h > last) return {0, false};
    int32_t si = 0, k = 0;
    if (!locate(st, h, &si, &k)) return {0, false};
    const kiv_emoji_section& s = st->sections[si];
    const int32_t c = g.columns, row = k / c, column = k % c;
    switch (key) {
    case KIV_KEY_LEFT: return {h > 0 ? h - 1 : 0, false};
    case KIV_KEY_RIGHT: return {h < last ? h + 1 : last, false};
    case KIV_KEY_DOWN:
        // The target is held to the section's last emoji: with 8 columns and 17 emoji, Down from
        // place 12 aims at 20 and lands on 16.
        if (row < rows_of(s.count, c) - 1) return {s.first + (int32_t)fminf((float)((row + 1) * c + column), (float)(s.count - 1)), false};
        if (si + 1 < st->section_count) {
            const kiv_emoji_section& n = st->sections[si + 1];
            // Crossing into the next section keeps the column, or takes its last emoji when the
            // first row is shorter than that. This counts on a section having at least one emoji.
            return {n.first + (column < n.count ? column : n.count - 1), false};
        }
        return {h, false};
    case KIV_KEY_UP:
        if (row > 0) return {s.first + (row - 1) * c + column, false};
        if (si > 0) {
            const kiv_emoji_section& p = st->sections[si - 1];
            // Aims at the same column in the previous section's last row. For 17 emoji in 8
            // columns and column 4 that is 2 * 8 + 4 = 20, past the end, so the last emoji at 16
            // is used.
            const int32_t target = (rows_of(p.count, c) - 1) * c + column;
            return {p.first + (target < p.count ? target : p.count - 1), false};
        }
        return {-1, true};
    default: return {h, false};
    }
}

// Moves the target so the highlighted row shows with the reveal margin above it.
void reveal(kiv_emoji_picker_state* st, const geometry& g) {
    int32_t si = 0, k = 0;
    // Without a highlight in the current sections the target stays as it is.
    if (!locate(st, st->highlight, &si, &k)) return;
    const float row_top = section_top(st, g, si) + heading_of(st->sections[si].group) +
                          (float)(k / g.columns) * g.pitch;
    const float row_bottom = row_top + g.pitch;
    // Compares with the target and not the current scroll, so key presses during an animation
    // build on where it is heading. For a view of 280 at target 0, a row from 334 to 372 moves the
    // target to 372 - 280 = 92, just enough to show it.
    if (row_top - kRevealMargin < st->scroll_target)
        st->scroll_target = fmaxf(0.0f, row_top - kRevealMargin);
    else if (row_bottom > st->scroll_target + g.view)
        st->scroll_target = row_bottom - g.view;
    st->animating = 1;
}

// Top of the first section of tab `group`, or -1 when that group has none.
float group_top(const kiv_emoji_picker_state* st, const geometry& g, int32_t group) {
    // Scans by group because groups without emoji may have no section, so a tab number is not a
    // section index.
    for (int32_t i = 0; i < st->section_count; i++)
        if (st->sections[i].group == group) return i == 0 ? 0.0f : section_top(st, g, i);
    // Real tops are 0 or more, so callers test for a value below 0 to leave the scroll alone.
    return -1.0f;
}

// A tab or tone cell: the tab draw, then a ring while the keyboard focus is on it.
struct cell_record {
    kiv_emoji_tab_cell cell;
    uint8_t focus_visible;
};

// The ring is drawn after the tab so that it lies over the background and glyph.
void cell_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    cell_record* r = (cell_record*)data;
    kiv_emoji_tab_draw(ctx, item, &r->cell);
    if (r->focus_visible) kiv_draw_focus_ring(ctx, kiv_rect{item->x, item->y, item->w, item->h}, item->radii, 1.0f);
}

// Valid just for items made by kiv_emoji_picker_cell, whose draw data is a cell_record; another
// item's data would be misread by the cast. It lets tabs adjust a cell between its creation and
// its drawing.
kiv_emoji_tab_cell* cell_of(kiv_ctx* ctx, int32_t index) {
    return &((cell_record*)kiv_item_at(ctx, index)->draw_data)->cell;
}

// Everything the frame's steps share.
struct picker_frame {
    // A copy of the caller's options, all zero when none were passed; the zero fields then select
    // the defaults.
    kiv_emoji_picker_options o;
    kiv_emoji_picker_state* st;
    kiv_emoji_font* emoji; // null without a usable font and table
    kiv_emoji_recent* recent;
    // The caller's buffer or the one in the state block, with its capacity below; pick writes to
    // whichever was chosen.
    char* recent_buffer;
    uint64_t recent_capacity;
    // Points at the caller's value or the state's own, so a choice in the tone row is written
    // straight to its owner. It is held to 0 to 5 before use as an index into kToneSamples.
    int32_t* tone;
    const char* const* names;
    // Stays null unless pick succeeds in this frame, and becomes the picker's return value.
    const char* picked;
};

// The one path for clicks, Enter and Space: resolves the filter entry to text in the current tone,
// keeps a copy to return, moves the highlight there and records it as recent. A bad index or a
// missing font leaves everything unchanged.
void pick(kiv_ctx* ctx, picker_frame& f, int32_t index) {
    kiv_emoji_picker_state* st = f.st;
    if (!f.emoji || index < 0 || index >= st->filter_count) return;
    kiv_emoji_text t;
    kiv_emoji_picker_text(&t, f.emoji, f.recent, st->filter[index], *f.tone);
    if (t.length <= 0) return;
    // The text sits in a local struct, so it is copied to the context's arena to outlast this
    // call; the extra byte carries the terminator.
    char* copy = (char*)kiv_arena_alloc(ctx, (size_t)t.length + 1);
    memcpy(copy, t.text, (size_t)t.length + 1);
    f.picked = copy;
    st->highlight = index;
    // The next frame reads this buffer again, and a changed count or hash then makes the picker
    // rebuild its filter.
    kiv_emoji_recent_write(f.recent_buffer, f.recent_capacity, t.text, t.length, f.recent);
}

// The tone choices: six cells in place of the search row.
void tone_choices(kiv_ctx* ctx, picker_frame& f) {
    // Value 0 is the plain emoji and 1 to 5 are the tones, matching the order of kToneSamples.
    for (int32_t t = 0; t <= 5; t++) {
        // The cells share one sub-id, so the loop number goes on the id stack to give each a
        // distinct id; the pop must follow before the next round.
        kiv_id_push_int(ctx, t);
        const uint32_t id = kiv_id_hash(ctx, kiv_subid_emoji_picker_tone);
        kiv_id_pop(ctx);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, id);
        const kiv_size_spec side = {KIV_SIZE_FIXED, kToneCell};
        const int32_t index = kiv_emoji_picker_cell(ctx, id, in.focus_visible, side, kToneCell, kToneSamples[t], 0);
        const kiv_color hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
        // The current tone keeps the full hover colour, and another cell under the pointer gets it
        // at 60 percent, so the two remain distinguishable.
        if (t == *f.tone)
            kiv_item_at(ctx, index)->bg_color = hover;
        else if (in.hovered)
            kiv_item_at(ctx, index)->bg_color = kiv_color_scale_alpha(hover, 0.6f);
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
        if (in.clicked) {
            *f.tone = t;
            f.st->tones_open = 0;
            // Forces a filter rebuild later in this same frame, since the check in
            // kiv_emoji_picker does not compare the tone itself.
            f.st->valid = 0;
        }
    }
}

// The search field (or its stand-in) and the tone button.
void search_row(kiv_ctx* ctx, picker_frame& f, uint32_t search_id) {
    if (f.o.no_search) {
        // An invisible growing box takes the field's place and keeps the tone button at the right
        // end of the row.
        kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f)});
    } else {
        kiv_input_options field;
        memset(&field, 0, sizeof field);
        field.placeholder = f.o.placeholder ? f.o.placeholder : "Search emoji";
        field.clearable = 1;
        field.width = kiv_grow;
        // The field edits the state's query in place, so text typed in this frame is already there
        // when the filter check runs.
        kiv_text_field(ctx, search_id, f.st->query, kiv_emoji_query_bytes, &field, 0, 0, kSearchGlyph);
    }
    if (f.o.no_tones) return;
    const uint32_t id = kiv_id_hash(ctx, kiv_subid_emoji_picker_tones);
    kiv_interaction in;
    kiv_input_interact(&in, ctx, id);
    const int32_t index =
        kiv_emoji_picker_cell(ctx, id, in.focus_visible, kiv_fixed(kToneCell), kToneCell, kToneSamples[*f.tone], 0);
    if (in.hovered) kiv_item_at(ctx, index)->bg_color = kiv_palette_get(ctx, KIV_PAL_HOVER);
    kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
    // The header has already chosen its branch for this frame, so the choices appear in the next
    // one.
    if (in.clicked) f.st->tones_open = 1;
}

// Returns before opening a box when both parts are switched off, so no empty padded row remains
// above the tabs.
void picker_header(kiv_ctx* ctx, picker_frame& f, uint32_t search_id) {
    if (f.o.no_search && f.o.no_tones) return;
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 6.0f,
                      .pad = {.top = 10.0f, .right = 10.0f, .bottom = 6.0f, .left = 10.0f},
                      .width = kiv_grow});
    if (f.st->tones_open)
        tone_choices(ctx, f);
    else
        search_row(ctx, f, search_id);
    kiv_item_parent_pop(ctx);
}

// Pointer on the grid: hover, wheel, press and drag; returns the hovered index.
int32_t grid_pointer(kiv_ctx* ctx, picker_frame& f, const geometry& g, uint32_t grid_id,
                     const kiv_interaction& in) {
    // Uses last frame's rectangle because the grid item is created later in the frame. The press
    // is tracked in the state over several frames: the first held frame records it, movement may
    // turn it into a drag, and the first frame without the hold resolves it.
    kiv_emoji_picker_state* st = f.st;
    int32_t hovered = -1;
    // While dragging no cell counts as hovered, so the moving content neither flashes highlights
    // nor changes the footer.
    if (kiv_state_rect_valid(ctx, grid_id) && !st->dragging) {
        const kiv_rect r = kiv_state_rect(ctx, grid_id);
        const kiv_vec2 p = kiv_input_pointer(ctx);
        if (p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h)
            hovered = cell_at(st, g, p.x - r.x, p.y - r.y);
        if (hovered >= 0) kiv_ctx_set_cursor(ctx, KIV_CURSOR_HAND);
    }
    // Must be the same combination that grid stores in its draw record, or the wheel would be
    // looked up under a different id.
    const uint32_t wheel_id = grid_id ^ kiv_salt_emoji_picker_grid_wheel;
    if (kiv_kit_wheel_target(ctx, wheel_id)) {
        // A wheel value of -1 adds 48 pixels to the target. The scroll then jumps there directly,
        // which also ends an animation in progress.
        st->scroll_target = clamp_scroll(st->scroll_target - kWheelStep * kiv_kit_wheel(ctx).y, g);
        st->scroll = st->scroll_target;
        st->animating = 0;
        kiv_kit_wheel_consume(ctx, false, true);
    }
    const float y = kiv_input_pointer(ctx).y;
    if (in.held && !st->pressed) {
        st->pressed = 1;
        st->dragging = 0;
        // The scroll at the moment of the press is kept so that dragging computes from a fixed
        // start and does not accumulate rounding.
        st->press_y = y;
        st->press_scroll = st->scroll;
        st->pressed_cell = hovered;
    } else if (in.held) {
        // Once set, dragging lasts until release, so returning to the starting point does not turn
        // the gesture back into a click.
        if (fabsf(y - st->press_y) > kDragThreshold) st->dragging = 1;
        if (st->dragging) {
            // The content follows the pointer: pressed at scroll 100 and moved up by 20 pixels,
            // the scroll becomes 100 - (-20) = 120.
            st->scroll = st->scroll_target = clamp_scroll(st->press_scroll - (y - st->press_y), g);
            st->animating = 0;
        }
    } else if (st->pressed) {
        // Enter and Space click the focused grid too; the keyboard step picks for those.
        const bool released_here = in.clicked && !in.key_activated;
        // A pick needs press and release on the same cell with no drag between them; sliding off
        // to another emoji cancels it.
        if (!st->dragging && released_here && hovered >= 0 && hovered == st->pressed_cell) pick(ctx, f, hovered);
        st->pressed = 0;
        st->dragging = 0;
    }
    return hovered;
}

// When several of these keys arrive in one frame they are applied in this order, each from where
// the one before left the highlight.
constexpr int32_t kGridKeys[] = {KIV_KEY_LEFT, KIV_KEY_RIGHT, KIV_KEY_HOME, KIV_KEY_END, KIV_KEY_UP, KIV_KEY_DOWN};

bool pressed(kiv_ctx* ctx, int32_t key) { return kiv_input_key_pressed(ctx, key) != 0; }

// Keys while the search field or the grid holds the focus.
void keyboard(kiv_ctx* ctx, picker_frame& f, const geometry& g, uint32_t search_id, uint32_t grid_id) {
    // With focus on the grid, every key in kGridKeys navigates and Enter or Space picks. With
    // focus on the search field, just Up, Down and Enter act here, which leaves Left, Right, Home,
    // End and Space to text editing.
    kiv_emoji_picker_state* st = f.st;
    const bool grid = kiv_kit_has_focus(ctx, grid_id);
    const bool search = kiv_kit_has_focus(ctx, search_id);
    // The check for an empty filter also protects move, which needs a last index of at least 0.
    if ((!grid && !search) || st->filter_count <= 0 || st->tones_open) return;
    auto apply = [&](int32_t key) {
        const move_result m = move(st, g, key);
        if (m.to_search) {
            // Up from the first row hands the focus back to the search field; if the field already
            // has it, clearing the highlight is enough.
            if (grid) kiv_kit_focus_take(ctx, search_id);
            st->highlight = -1;
        } else {
            st->highlight = m.highlight;
            // Scrolling is left to animate later in this frame, so several moves lead to one
            // reveal of the final highlight.
            st->reveal = 1;
        }
        if (key == KIV_KEY_UP || key == KIV_KEY_DOWN) kiv_kit_key_take(ctx, key);
    };
    if (grid) {
        for (int32_t key : kGridKeys)
            if (pressed(ctx, key)) apply(key);
        // Without a highlight the first emoji is picked, so in the search field typing and
        // pressing Enter takes the top result.
        if (pressed(ctx, KIV_KEY_ENTER) || pressed(ctx, KIV_KEY_SPACE)) pick(ctx, f, st->highlight >= 0 ? st->highlight : 0);
        return;
    }
    if (pressed(ctx, KIV_KEY_DOWN)) {
        apply(KIV_KEY_DOWN);
        // With an empty query Down also moves the focus into the grid. With text in the field the
        // focus stays, so the user can go on typing while the highlight moves.
        if (st->query[0] == 0) kiv_kit_focus_take(ctx, grid_id);
    }
    if (pressed(ctx, KIV_KEY_UP)) apply(KIV_KEY_UP);
    if (pressed(ctx, KIV_KEY_ENTER)) pick(ctx, f, st->highlight >= 0 ? st->highlight : 0);
}

void animate(kiv_ctx* ctx, kiv_emoji_picker_state* st, const geometry& g) {
    // The reveal comes first because it sets the target that the rest of the function clamps and
    // follows.
    if (st->reveal) {
        reveal(st, g);
        st->reveal = 0;
    }
    // Repeated each frame because a new query or width can shorten the content and leave the old
    // target out of range.
    st->scroll_target = clamp_scroll(st->scroll_target, g);
    if (st->animating) {
        kiv_anim_smooth(ctx, &st->scroll, st->scroll_target, kScrollSmooth);
        if (fabsf(st->scroll - st->scroll_target) < kScrollSettle)
            st->animating = 0;
        else
            kiv_ctx_request_frame(ctx);
    }
    // Also needed without an animation, when the content has shrunk under a resting scroll.
    st->scroll = clamp_scroll(st->scroll, g);
}

// The group of the section at the top of the view, -1 with a query.
int32_t active_group(const kiv_emoji_picker_state* st, const geometry& g) {
    // Search results do not belong to one tab, so none is marked as active.
    if (st->query[0] != 0) return -1;
    int32_t group = -1;
    float top = 0.0f;
    for (int32_t i = 0; i < st->section_count; i++) {
        // The last section starting at or above the view's top wins. The extra pixel covers an
        // animation that settles up to half a pixel short of a section, which would otherwise mark
        // the tab before it.
        if (top <= st->scroll + 1.0f) group = st->sections[i].group;
        top += section_height(st->sections[i], g);
    }
    return group;
}

// Emits the tab row and handles its clicks. The animation step has already run, so a target set
// here is followed from the next frame on.
void tabs(kiv_ctx* ctx, picker_frame& f, const geometry& g) {
    kiv_emoji_picker_state* st = f.st;
    const int32_t active = active_group(st, g);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .justify = KIV_JUSTIFY_BETWEEN, .pad = kiv_pad_xy(8.0f, 0.0f), .width = kiv_grow});
    const kiv_color underline =
        kiv_palette_get(ctx, kiv_theme_accent(ctx) == 0 ? KIV_PAL_FOREGROUND : KIV_PAL_ACCENT);
    for (int32_t group = 0; group < kGroupCount; group++) {
        // Without recent emoji the first tab is left out, while the others keep their group
        // numbers and thus their ids.
        if (group == 0 && f.recent->count == 0) continue;
        kiv_id_push_int(ctx, group);
        const uint32_t id = kiv_id_hash(ctx, kiv_subid_emoji_picker_tab);
        kiv_id_pop(ctx);
        kiv_interaction in;
        kiv_input_interact(&in, ctx, id);
        const int32_t index = kiv_emoji_picker_cell(ctx, id, in.focus_visible, kiv_grow,
                                                    kTabHeight, kTabGlyphs[group], group == 0);
        // Tabs grow to share the row but stop at this width; the row's justification spreads what
        // is left between them.
        kiv_item_at(ctx, index)->max_width = kTabMaxWidth;
        kiv_emoji_tab_cell* cell = cell_of(ctx, index);
        cell->opacity = 0.5f;
        if (in.hovered) {
            kiv_item_at(ctx, index)->bg_color = kiv_palette_get(ctx, KIV_PAL_HOVER);
            cell->opacity = 1.0f;
        }
        if (group == active) {
            cell->opacity = 1.0f;
            cell->selected = 1;
            cell->underline = underline;
        }
        kiv_kit_cursor(ctx, id, false, in.hovered, KIV_CURSOR_HAND);
        // The tooltip call takes no id, so the tab is registered as the last item before it.
        kiv_kit_set_last(ctx, id, index);
        kiv_tooltip(ctx, f.names[group]);
        if (!in.clicked) continue;
        if (st->query[0] != 0) {
            st->query[0] = 0;
            // Under a query the group's section does not exist yet, so the jump waits for the
            // rebuild that the cleared query causes next frame. The number is stored plus one
            // because 0 means that no jump is pending.
            st->pending_tab = group + 1;
            continue;
        }
        const float top = group_top(st, g, group);
        // A click on a tab whose group has no section leaves the scroll where it is.
        if (top >= 0.0f) {
            st->scroll_target = clamp_scroll(top, g);
            st->animating = 1;
        }
    }
    kiv_item_parent_pop(ctx);
}

void separator(kiv_ctx* ctx) {
    kiv_kit_box(ctx, 0,
                {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE)});
}

// The name of a grid index: an entry's, or for a recent word that of the entry whose
// emoji, plain or with one of the tones, it is; empty when none is.
const char* name_of(const picker_frame& f, int32_t grid_index, int32_t* length) {
    const kiv_emoji_font* e = f.emoji;
    *length = 0;
    // The value is a filter entry, not a position in the grid: 0 and up index the emoji table,
    // negative ones stand for recent words. The name is returned with its length, which the caller
    // must use to find its end.
    if (grid_index >= 0) {
        *length = e->entries[grid_index].name_length;
        return e->table_text + e->entries[grid_index].name_offset;
    }
    // Maps -1 to recent word 0, -2 to word 1 and so on; a word beyond the current list yields an
    // empty name.
    const int32_t k = -1 - grid_index;
    if (k >= f.recent->count) return "";
    const char* word = f.recent->words[k];
    const int32_t word_length = (int32_t)strlen(word);
    for (int32_t i = 0; i < e->entry_count; i++) {
        const kiv_emoji_entry& entry = e->entries[i];
        const char* emoji = e->table_text + entry.emoji_offset;
        // Table text is addressed by offset and length, so lengths are compared first and the
        // bytes after that.
        bool same = entry.emoji_length == word_length && memcmp(emoji, word, (size_t)word_length) == 0;
        // Tones are tried just for entries that accept one and did not match plain, because a
        // recent word is stored with the tone it was picked in.
        for (int32_t tone = 1; !same && entry.tone && tone <= 5; tone++) {
            char toned[64];
            const int32_t n = kiv_emoji_apply_tone(emoji, entry.emoji_length, tone, toned);
            same = n == word_length && memcmp(toned, word, (size_t)n) == 0;
        }
        if (same) {
            *length = entry.name_length;
            return e->table_text + entry.name_offset;
        }
    }
    return "";
}

void footer(kiv_ctx* ctx, picker_frame& f, int32_t hovered) {
    separator(ctx);
    // The row is created before the font check, so the footer keeps its height even when it has
    // nothing to show.
    const int32_t row = kiv_kit_box(ctx, 0,
                                    {.dir = KIV_ROW,
                                     .align = KIV_ALIGN_CENTER,
                                     .gap = 10.0f,
                                     .pad = kiv_pad_xy(12.0f, 0.0f),
                                     .width = kiv_grow,
                                     .height = kiv_fixed(kFooterHeight)});
    if (!f.emoji) return;
    kiv_item_parent_push(ctx, row);
    const kiv_emoji_picker_state* st = f.st;
    // The pointer takes precedence over the keyboard highlight.
    int32_t shown = hovered >= 0 ? hovered : st->highlight;
    // A highlight can outlive the filter it was made for; past the end it falls back to the hint
    // instead of reading beyond the list.
    if (shown >= st->filter_count) shown = -1;
    if (shown >= 0) {
        kiv_emoji_text t;
        kiv_emoji_picker_text(&t, f.emoji, f.recent, st->filter[shown], *f.tone);
        kiv_emoji(ctx, t.text, kPreviewSize);
        int32_t length = 0;
        const char* name = name_of(f, st->filter[shown], &length);
        char* label = (char*)kiv_arena_alloc(ctx, kNameBytes);
        memcpy(label, name, (size_t)length);
        label[length] = 0;
        // Capitalises the first ASCII letter and stops: 'a' is 97, and 97 - 32 = 65 is 'A'. Other
        // characters before it, including the bytes of multi-byte text, are passed over, and a
        // letter already in upper case stays.
        for (char* c = label; *c; c++) {
            if ((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')) {
                if (*c >= 'a') *c = (char)(*c - 32);
                break;
            }
        }
        const int32_t text = kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(20.0f)});
        kiv_item_attach_draw(ctx, text, kiv_emoji_label_draw, label, false);
    } else {
        kiv_text_label(ctx, f.o.hint ? f.o.hint : "Pick an emoji", KIV_FONT_REGULAR,
                       kiv_text_scaled(ctx, kHintSize), kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    }
    kiv_item_parent_pop(ctx);
}

// Creates the grid item and fills a frame record with what the draw function needs. Hit testing in
// cell_at and the drawing must agree, so pitch, margin and columns come from the same geometry.
void grid(kiv_ctx* ctx, picker_frame& f, const geometry& g, uint32_t grid_id, int32_t hovered, bool show_highlight,
          float height) {
    const kiv_emoji_picker_state* st = f.st;
    const int32_t index =
        kiv_kit_box(ctx, grid_id,
                    {.width = kiv_grow, .height = kiv_fixed(height), .flags = KIV_ITEM_HIT | kiv_item_clickable});
    kiv_emoji_grid_record* r = kiv_frame_record<kiv_emoji_grid_record>(ctx);
    memset(r, 0, sizeof *r);
    r->emoji = f.emoji;
    r->picker = f.st;
    r->heading = kHeading;
    r->pitch = g.pitch;
    r->cell_size = g.cell;
    r->margin = g.margin;
    r->columns = g.columns;
    r->no_font = f.emoji ? 0 : 1;
    // Without a font the section count stays 0 from the memset and no_font is set, so the record
    // refers to no filter.
    if (f.emoji) {
        r->section_count = st->section_count;
        memcpy(r->sections, st->sections, sizeof r->sections);
        // The sections are copied but the filter is shared by pointer, so it must not be
        // reallocated before the grid is drawn.
        r->filter = st->filter;
    }
    r->recent = f.recent;
    r->hovered = hovered;
    r->highlight = st->highlight;
    // The highlight ring depends on visible focus in the grid, while the footer previews the
    // highlight regardless of it.
    r->show_highlight = show_highlight ? 1 : 0;
    r->scroll = st->scroll;
    r->tone = *f.tone;
    r->group_names = f.names;
    r->empty_text = f.o.empty_text ? f.o.empty_text : "No emoji found";
    r->wheel_id = grid_id ^ kiv_salt_emoji_picker_grid_wheel;
    r->hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    r->muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    r->focus = kiv_palette_get(ctx, KIV_PAL_FOCUS_RING);
    kiv_item_attach_draw(ctx, index, kiv_emoji_grid_draw, r, false);
}

// The container item under the picker's id, pushed as the parent; its index.
int32_t container(kiv_ctx* ctx, uint32_t id, const kiv_emoji_picker_options& o) {
    // A fit width counts as none given: the picker then grows up to 360 pixels. Any other mode is
    // used as passed, with a limit too large to matter.
    const bool sized = o.width.mode != KIV_SIZE_FIT;
    return kiv_kit_box_open(ctx, id,
                            {.align_self = KIV_ALIGN_STRETCH,
                             .width = sized ? o.width : kiv_grow,
                             .max_width = sized ? 1e9f : kMaxWidth,
                             .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                             .border = 1.0f,
                             .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                             .radius = kiv_kit_metrics(ctx).radius_panel,
                             .flags = KIV_ITEM_CLIP});
}

kiv_emoji_picker_state* state_of(kiv_ctx* ctx, uint32_t id) {
    // Looking up first lets the start values below be set once, at creation; setting them each
    // frame would wipe the highlight and the pressed cell.
    kiv_emoji_picker_state* st = kiv_kit_state_find_owned<kiv_emoji_picker_state>(ctx, id, kiv_emoji_picker_state_free);
    if (st) return st;
    st = kiv_kit_state_owned<kiv_emoji_picker_state>(ctx, id, kiv_emoji_picker_state_free);
    // Index 0 is a real emoji, so "none" must be stored explicitly as -1.
    st->highlight = -1;
    st->pressed_cell = -1;
    return st;
}

} // namespace

// Registered with the state block as its release function. It frees the filter the block owns, not
// the block, and clears pointer and counts so they no longer describe released memory.
void kiv_emoji_picker_state_free(kiv_ctx* ctx, void* block) {
    kiv_emoji_picker_state* st = (kiv_emoji_picker_state*)block;
    kiv_mem_free(ctx, st->filter);
    st->filter = nullptr;
    st->filter_count = st->filter_capacity = 0;
}

// Builds a clickable item with a cell_record attached and returns its index, so the caller can
// still change colours and cell fields. The text is kept by pointer and must last until the cell
// is drawn; null gives a length of 0.
int32_t kiv_emoji_picker_cell(kiv_ctx* ctx, uint32_t id, int focus_visible, kiv_size_spec width, float height,
                              const char* text, int icon) {
    const int32_t index = kiv_kit_box(
        ctx, id, {.width = width, .height = kiv_fixed(height), .radius = 8.0f, .flags = KIV_ITEM_HIT | kiv_item_clickable});
    cell_record* r = kiv_frame_record<cell_record>(ctx);
    memset(r, 0, sizeof *r);
    r->cell.text = text;
    r->cell.length = text ? (int32_t)strlen(text) : 0;
    r->cell.opacity = 1.0f;
    r->cell.icon = icon ? 1 : 0;
    r->focus_visible = focus_visible ? 1 : 0;
    kiv_item_attach_draw(ctx, index, cell_draw, r, false);
    return index;
}

// Call it every frame with the same label, which identifies the state block. Returns the text
// picked in this frame from the arena, or null when there was no pick or no context.
extern "C" const char* kiv_emoji_picker(kiv_ctx* ctx, const char* label, const kiv_emoji_picker_options* options) {
    if (!ctx) return nullptr;
    picker_frame f;
    memset(&f, 0, sizeof f);
    if (options) f.o = *options;
    // Pickers without a label in the same id scope end up with the same id, and so with the same
    // state.
    if (!label) label = "emoji";
    const uint32_t id = kiv_id_hash(ctx, label);

    // Without a usable font or table f.emoji stays null; the frame is still laid out, but with no
    // tabs, an empty filter and picks ignored.
    kiv_emoji_font* emoji = kiv_emoji_usable(ctx);
    if (emoji && kiv_emoji_table_prepare(ctx, emoji)) {
        kiv_emoji_table_test(emoji);
        f.emoji = emoji;
    }
    kiv_emoji_picker_state* st = state_of(ctx, id);
    f.st = st;
    f.tone = f.o.tone ? f.o.tone : &st->own_tone;
    // The clamp writes through the pointer, so an out-of-range value supplied by the caller is
    // corrected in the caller's variable too.
    if (*f.tone < 0) *f.tone = 0;
    if (*f.tone > 5) *f.tone = 5;
    if (f.o.recent && f.o.recent_capacity > 0) {
        f.recent_buffer = f.o.recent;
        f.recent_capacity = f.o.recent_capacity;
    } else {
        f.recent_buffer = st->own_recent;
        f.recent_capacity = sizeof st->own_recent;
    }
    // Lives in a frame record and not on the stack because the grid's draw record keeps a pointer
    // to it.
    f.recent = kiv_frame_record<kiv_emoji_recent>(ctx);
    kiv_emoji_recent_read(f.recent_buffer, f.recent_capacity, f.recent);
    f.names = f.o.group_names ? f.o.group_names : kGroupNames;
    const float height = f.o.height > 0.0f ? f.o.height : kDefaultHeight;
    const float cell = f.o.cell_size > 0.0f ? f.o.cell_size : kDefaultCell;

    // Handled before the header is built, so the search row is back in this same frame; the key is
    // taken because closing the choices has used it up.
    if (st->tones_open && kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) {
        st->tones_open = 0;
        kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
    }

    // The ids of the search field, grid, tabs and tone cells are made under this label, so two
    // pickers with different labels do not share them. The matching pop is at the end.
    kiv_id_push(ctx, label);
    const uint32_t search_id = kiv_id_hash(ctx, kiv_subid_emoji_picker_search);
    const uint32_t grid_id = kiv_id_hash(ctx, kiv_subid_emoji_picker_grid);
    const int32_t box = container(ctx, id, f.o);
    picker_header(ctx, f, search_id);

    if (f.emoji) {
        // The filter is rebuilt just when the query, the recent list, the count of tested entries
        // or the valid flag calls for it.
        const bool changed = !st->valid || strcmp(st->query, st->last_query) != 0 ||
                             st->recent_count != f.recent->count || st->recent_hash != f.recent->hash ||
                             st->tested != f.emoji->entries_tested;
        if (changed) kiv_emoji_filter_build(ctx, st, f.emoji, f.recent);
    } else {
        st->filter_count = st->section_count = 0;
    }
    // Must follow the rebuild, as the scroll range depends on the new sections.
    geometry g = measure(ctx, st, grid_id, cell, height);
    if (st->pending_tab > 0 && st->query[0] == 0) {
        const float top = group_top(st, g, st->pending_tab - 1);
        // Completes a tab click made during a search. It jumps without animation, because the old
        // scroll position belonged to the search results.
        if (top >= 0.0f) st->scroll = st->scroll_target = clamp_scroll(top, g);
        st->animating = 0;
        // Cleared even when the group has no section, so the request cannot fire at some later
        // time.
        st->pending_tab = 0;
    }

    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, grid_id);
    const int32_t hovered = grid_pointer(ctx, f, g, grid_id, in);
    keyboard(ctx, f, g, search_id, grid_id);
    // Runs after pointer and keys so that their new targets and reveals take effect in the frame
    // being drawn.
    animate(ctx, st, g);

    if (f.emoji) tabs(ctx, f, g);
    separator(ctx);
    grid(ctx, f, g, grid_id, hovered, in.focused && in.focus_visible, height);
    if (!f.o.no_preview) footer(ctx, f, hovered);

    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    // The tabs registered themselves as the last item, so the container is set again for calls
    // that follow the picker.
    kiv_kit_set_last(ctx, id, box);
    return f.picked;
}
