// The problems panel: diagnostics grouped by file under collapsible headers, with
// severity toggles that count every problem and a filter. Grouping goes through an
// open-addressing table and a counting sort in the frame arena, so a frame costs time
// linear in the problems; only the rows in view are built.
#include "widgets/basic/kiv_controls.h"
#include "widgets/basic/kiv_display.h"
#include "widgets/basic/kiv_fields.h"
#include "widgets/devtools/internal.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/overlays/kiv_overlays.h"

#include <string.h>

namespace {

// Rows must all have this height: the virtual list and the scroll to the selection both compute
// positions from it.
constexpr float kProblemsRowHeight = 28.0f;
constexpr float kProblemsDefaultHeight = 300.0f;
constexpr float kProblemsNarrowBelow = 520.0f; // px of last frame's width
constexpr float kProblemsFirstView = 240.0f;
constexpr float kProblemsMinListHeight = 80.0f;
constexpr uint32_t kProblemsGroupBasis = 0x811c06ceu;
// Problems without a file share one group under this name, and the filter can match it like a
// path.
constexpr const char* kProblemsNoFile = "No file";

// This table and the two after it are indexed by severity, in the same order as the counts and the
// show flags in the state.
const char* const kProblemsToggleNames[4] = {"Errors", "Warnings", "Info", "Hints"};
const char* const kProblemsIcons[4] = {KIV_ICON_CIRCLE_X, KIV_ICON_TRIANGLE_ALERT, KIV_ICON_INFO, KIV_ICON_CIRCLE_HELP};
const int32_t kProblemsIconSlots[4] = {KIV_PAL_DANGER, KIV_PAL_WARNING, KIV_PAL_INFO, KIV_PAL_TEXT_MUTED};

// Keeps severity usable as an index into the four-entry arrays: -1 counts as an error, 7 as a
// hint.
int32_t problem_severity(int32_t s) { return kiv_clampi(s, 0, 3); }

// The result is not null, which the strcmp, strlen and hashing of group names depend on.
const char* problem_file(const kiv_problem& p) { return p.file && p.file[0] ? p.file : kProblemsNoFile; }

// Whether the needle occurs in the text, ASCII letters compared without case.
bool problems_text_has(const char* text, const char* needle, uint32_t n) {
    if (!text) return false;
    const uint32_t length = (uint32_t)strlen(text);
    // The bound keeps the comparison inside the text: with 8 characters and a needle of 3, the
    // last start is 5. A needle longer than the text makes no pass at all.
    for (uint32_t at = 0; at + n <= length; at++)
        if (kiv_log_matches_at(text + at, needle, n)) return true;
    return false;
}

struct ProblemGroup {
    // Borrowed from the first problem of the group, or the constant for a missing file; it is not
    // copied.
    const char* name;
    // Hash of the name. The state stores this rather than the group's index, because indices shift
    // from frame to frame as the filter changes.
    uint32_t key;
    int32_t count; // shown problems
    int32_t first; // where its problems start in the sorted list
};

// This frame's groups and display rows: a header is -(group + 1), a problem its index.
struct ProblemsLayout {
    ProblemGroup* groups = nullptr;
    int32_t group_count = 0;
    // Adding one before negating keeps the header of group 0 (-1) apart from problem 0 (0).
    int32_t* display = nullptr;
    int32_t display_count = 0;
    int32_t* group_of = nullptr; // per shown problem, in `shown` order
    int32_t shown = 0;
    // Totals per severity, including problems that the toggles or the filter hide.
    int32_t counts[4] = {0, 0, 0, 0};
};

bool problems_collapsed(const kiv_problems_state* st, uint32_t key) {
    for (int32_t k = 0; k < st->collapsed_count; k++)
        if (st->collapsed[k] == key) return true;
    return false;
}

void problems_collapse(kiv_problems_state* st, uint32_t key) {
    // A key is stored once, so a single removal is enough to expand the group again. When the list
    // is full, further groups stay open.
    if (problems_collapsed(st, key) || st->collapsed_count >= KIV_PROBLEMS_MAX_COLLAPSED) return;
    st->collapsed[st->collapsed_count++] = key;
}

void problems_expand(kiv_problems_state* st, uint32_t key) {
    for (int32_t k = 0; k < st->collapsed_count; k++)
        if (st->collapsed[k] == key) {
            // Fills the gap with the last key instead of shifting: removing A from A, B, C leaves
            // C, B. The order carries no meaning.
            st->collapsed[k] = st->collapsed[--st->collapsed_count];
            return;
        }
}

void problems_toggle(kiv_problems_state* st, uint32_t key) {
    if (problems_collapsed(st, key))
        problems_expand(st, key);
    else
        problems_collapse(st, key);
}

// Counts every problem by severity, keeps those the toggles and the filter pass, groups
// them by file in order of first appearance and lays out the display rows.
bool problems_group(kiv_ctx* ctx, const kiv_problems_state* st, const kiv_problem* problems, int32_t count,
                    ProblemsLayout* out) {
    // A power of two, so a mask can replace the modulo, and at least twice the count: 100 problems
    // give 256 slots. At most half the slots fill up, so a probe meets an empty one and ends.
    uint32_t table_size = 16;
    while (table_size < 2u * (uint32_t)count) table_size *= 2u;
    int32_t* table = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)table_size * sizeof(int32_t));
    int32_t* kept = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(int32_t));
    int32_t* kept_group = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(int32_t));
    // Sized for the worst case, in which each problem has a file of its own.
    out->groups = (ProblemGroup*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(ProblemGroup));
    if (!table || !kept || !kept_group || !out->groups) return false;
    // Setting all bytes to 0xff makes each slot -1, the mark for empty.
    memset(table, 0xff, (size_t)table_size * sizeof(int32_t));
    const uint32_t filter_length = (uint32_t)strnlen(st->filter, sizeof st->filter);
    for (int32_t i = 0; i < count; i++) {
        const kiv_problem& p = problems[i];
        const int32_t severity = problem_severity(p.severity);
        // Counted before the toggle test, so the number on a switched-off toggle still tells what
        // it hides.
        out->counts[severity]++;
        if (!st->show[severity]) continue;
        const char* file = problem_file(p);
        // One match in message, file, code or source is enough to keep the problem.
        if (filter_length > 0 && !problems_text_has(p.message, st->filter, filter_length) &&
            !problems_text_has(file, st->filter, filter_length) &&
            !problems_text_has(p.code, st->filter, filter_length) &&
            !problems_text_has(p.source, st->filter, filter_length))
            continue;
        const uint32_t key = kiv_problems_group_key(file);
        uint32_t slot = key & (table_size - 1u);
        // Linear probing with wrap-around. The key is compared first as the cheap test; strcmp
        // then keeps two files with the same hash in separate groups.
        while (table[slot] >= 0 && (out->groups[table[slot]].key != key || strcmp(out->groups[table[slot]].name, file)))
            slot = (slot + 1u) & (table_size - 1u);
        if (table[slot] < 0) {
            table[slot] = out->group_count;
            // The count starts at zero because the line after this block adds the current problem
            // for new and known groups alike.
            out->groups[out->group_count++] = ProblemGroup{file, key, 0, 0};
        }
        out->groups[table[slot]].count++;
        // The two arrays run in parallel: position k holds a problem's index and its group.
        kept[out->shown] = i;
        kept_group[out->shown++] = table[slot];
    }
    // The counting sort: each group's problems in array order, groups in order of
    // first appearance.
    int32_t at = 0;
    // Running sum of the counts: groups of 3, 1 and 2 problems start at 0, 3 and 4.
    for (int32_t g = 0; g < out->group_count; g++) {
        out->groups[g].first = at;
        at += out->groups[g].count;
    }
    int32_t* sorted = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(out->shown > 0 ? out->shown : 1) * sizeof(int32_t));
    int32_t* fill = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(out->group_count > 0 ? out->group_count : 1) * sizeof(int32_t));
    // Room for one header per group and one row per shown problem, the most there can be when
    // nothing is collapsed.
    out->display = (int32_t*)kiv_arena_alloc(
        ctx, (uint64_t)(out->shown + out->group_count > 0 ? out->shown + out->group_count : 1) * sizeof(int32_t));
    if (!sorted || !fill || !out->display) return false;
    // A separate write cursor per group, since the sort advances it and the starts are needed
    // again below.
    for (int32_t g = 0; g < out->group_count; g++) fill[g] = out->groups[g].first;
    // Walking the kept problems in order keeps that order within a group. With groups 0, 1, 0 the
    // starts are 0 and 2, so the problems go to places 0, 2 and 1.
    for (int32_t k = 0; k < out->shown; k++) sorted[fill[kept_group[k]]++] = kept[k];
    for (int32_t g = 0; g < out->group_count; g++) {
        // The header goes in even for a collapsed group; it is the row that opens the group again.
        out->display[out->display_count++] = -(g + 1);
        if (problems_collapsed(st, out->groups[g].key)) continue;
        for (int32_t k = 0; k < out->groups[g].count; k++) out->display[out->display_count++] = sorted[out->groups[g].first + k];
    }
    return true;
}

// Compares keys only and returns the first group that matches, or -1.
int32_t problems_find_group(const ProblemsLayout& l, uint32_t key) {
    for (int32_t g = 0; g < l.group_count; g++)
        if (l.groups[g].key == key) return g;
    return -1;
}

// The display row holding the selection, -1 when it is not shown.
int32_t problems_position(const ProblemsLayout& l, const kiv_problems_state* st) {
    for (int32_t r = 0; r < l.display_count; r++) {
        const int32_t d = l.display[r];
        // A selected problem takes precedence; the group key is looked at only when selected is
        // negative.
        if (st->selected >= 0 ? d == st->selected : d < 0 && l.groups[-d - 1].key == st->selected_group) return r;
    }
    return -1;
}

// Sets both fields together so that a problem and a header are not selected at once. The row must
// be within the display rows.
void problems_select_row(kiv_problems_state* st, const ProblemsLayout& l, int32_t r) {
    const int32_t d = l.display[r];
    st->selected = d >= 0 ? d : -1;
    // Zero stands for no selected group.
    st->selected_group = d >= 0 ? 0u : l.groups[-d - 1].key;
}

struct ProblemsFrame {
    uint32_t id, list;
    kiv_problems_state* state;
    const kiv_problem* problems;
    int32_t count;
    ProblemsLayout layout;
    bool narrow, focused;
    // Filled in just before the rows are built; the toolbar and the key handling run earlier and
    // must not read it.
    kiv_kit_row_fills fills;
    kiv_problems_result result;
};

// Runs only when there is at least one display row, so last is zero or more and the clamp below
// has a valid range.
void problems_keys(kiv_ctx* ctx, ProblemsFrame& f) {
    kiv_problems_state* st = f.state;
    const ProblemsLayout& l = f.layout;
    const int32_t last = l.display_count - 1, p = problems_position(l, st);
    // Up from row 0 gives -1, which is a real move that clamps back to 0, so the mark for no move
    // has to be another value.
    int32_t to = -2; // no move
    if (kiv_input_key_pressed(ctx, KIV_KEY_UP))
        to = p < 0 ? 0 : p - 1;
    else if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN))
        to = p < 0 ? 0 : p + 1;
    // Tested after the arrows, so Home and End win if pressed in the same frame.
    if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) to = 0;
    if (kiv_input_key_pressed(ctx, KIV_KEY_END)) to = last;
    if (to != -2) {
        problems_select_row(st, l, kiv_clampi(to, 0, last));
        // Read later in the same frame by kiv_problems, which scrolls the row into view.
        st->reveal = 1;
    }

    // The group of the selection: its header's, or its problem's file (shown or not).
    uint32_t group = st->selected_group;
    // Uses the selection as it stands after the move above. A problem row leaves selected_group at
    // zero, so its group is derived from the file.
    if (st->selected >= 0 && st->selected < f.count) group = kiv_problems_group_key(problem_file(f.problems[st->selected]));
    const bool left = kiv_input_key_pressed(ctx, KIV_KEY_LEFT), right = kiv_input_key_pressed(ctx, KIV_KEY_RIGHT);
    // The arrows swap in a right-to-left layout, so that the one pointing back along the reading
    // direction collapses.
    const bool collapse = st->rtl ? right : left, expand = st->rtl ? left : right;
    if (group != 0 && collapse) {
        // The display rows were laid out before the keys were read, so the rows vanish in the next
        // frame. The selection moves to the header because the problem's own row would no longer
        // be there.
        problems_collapse(st, group);
        st->selected = -1;
        st->selected_group = group;
        st->reveal = 1;
    } else if (group != 0 && expand) {
        problems_expand(st, group);
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_ENTER)) {
        // Enter opens a selected problem through the result; on a header it folds or unfolds the
        // group.
        if (st->selected >= 0)
            f.result.activated = st->selected;
        else if (st->selected_group != 0)
            problems_toggle(st, st->selected_group);
    }
}

kiv_color problems_row_fill(const ProblemsFrame& f, bool selected, bool hovered) {
    // Selection takes priority over hover, and zero leaves the row without a fill.
    if (selected) return f.focused ? f.fills.selected_focused : f.fills.selected_idle;
    return hovered ? f.fills.hover : 0;
}

int32_t problems_text(kiv_ctx* ctx, const char* text, int32_t font, float size, int32_t slot) {
    return kiv_kit_text(ctx, text, {.font = font, .size = size, .color = kiv_palette_get(ctx, slot), .line_height = 1.3f});
}

void problems_problem_row(kiv_ctx* ctx, ProblemsFrame& f, int32_t index) {
    kiv_problems_state* st = f.state;
    const kiv_problem& p = f.problems[index];
    // Based on the problem's index, not the display row, so it stays the same when the filter or a
    // collapsed group moves the row.
    const uint32_t row = kiv_id_mix_u32(f.id ^ kiv_salt_problems_row_basis, (uint32_t)index);
    kiv_interaction in;
    kiv_input_interact_keep_focus(&in, ctx, row);
    // Done before the box is opened so the fill shows the new selection at once. Focus goes to the
    // list, not the row, because the arrow keys are handled there.
    if (in.clicked) {
        st->selected = index;
        st->selected_group = 0;
        kiv_kit_focus_take(ctx, f.list);
        // The first click selects; a second in quick succession also reports the problem as
        // activated.
        if (kiv_kit_click_count(ctx) > 1) f.result.activated = index;
    }
    kiv_kit_box_open(ctx, row,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 8.0f,
                      .pad = {.right = 8.0f, .left = 30.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kProblemsRowHeight),
                      .fill = problems_row_fill(f, st->selected == index, in.hovered),
                      .flags = KIV_ITEM_HIT});
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sm = kiv_text_scaled(ctx, m.text_sm), xs = kiv_text_scaled(ctx, m.text_xs);
    const int32_t severity = problem_severity(p.severity);
    kiv_kit_text(ctx, kProblemsIcons[severity],
                 {.font = KIV_FONT_ICON, .size = 14.0f, .color = kiv_palette_get(ctx, kProblemsIconSlots[severity])});
    const int32_t message = problems_text(ctx, p.message ? p.message : "", KIV_FONT_REGULAR, sm, KIV_PAL_FOREGROUND);
    // The message takes the spare width, which keeps origin and position at the end of the row.
    kiv_item_set_width(kiv_item_at(ctx, message), kiv_grow, 0.0f);
    if (!f.narrow && (p.source || p.code)) {
        // With both parts the text reads like lint(E12); with one, that part stands alone.
        const char* origin = p.source && p.code ? kiv_arena_printf(ctx, "%s(%s)", p.source, p.code)
                             : p.source          ? p.source
                                                 : p.code;
        problems_text(ctx, origin, KIV_FONT_MONO, xs, KIV_PAL_TEXT_MUTED);
    }
    if (p.line > 0) {
        const char* at = p.column >= 1 ? kiv_arena_printf(ctx, "%d:%d", (int)p.line, (int)p.column)
                                       : kiv_arena_printf(ctx, "%d", (int)p.line);
        const int32_t cell = problems_text(ctx, at, KIV_FONT_MONO, xs, KIV_PAL_TEXT_SECONDARY);
        kiv_item* it = kiv_item_at(ctx, cell);
        it->flags |= KIV_ITEM_TABULAR;
        // Fixed left to right, or the line and column could trade places around the colon in
        // right-to-left text.
        it->text_direction = KIV_DIRECTION_LTR;
    }
    kiv_item_parent_pop(ctx);
    if (in.hovered && p.message && kiv_kit_active(ctx) == 0)
        kiv_tooltip_id(ctx, row,
                       p.line > 0 ? kiv_arena_printf(ctx, "%s\n%s:%d:%d", p.message, problem_file(p), (int)p.line,
                                                     (int)p.column)
                                  : p.message);
}

void problems_header_row(kiv_ctx* ctx, ProblemsFrame& f, int32_t g) {
    kiv_problems_state* st = f.state;
    const ProblemGroup& group = f.layout.groups[g];
    // Derived from the group's key rather than its index, so the header keeps its identity when
    // filtering adds or removes groups above it.
    const uint32_t row = ((group.key * kiv_salt_problems_group_step) ^ f.id) ^ kiv_salt_problems_header;
    kiv_interaction in;
    kiv_input_interact_keep_focus(&in, ctx, row);
    if (in.clicked) {
        // The toggle changes the state only; the display rows follow in the next frame. Selecting
        // the header keeps the selection on a visible row when its group closes.
        problems_toggle(st, group.key);
        st->selected = -1;
        st->selected_group = group.key;
        kiv_kit_focus_take(ctx, f.list);
    }
    const bool selected = st->selected < 0 && st->selected_group == group.key;
    kiv_kit_box_open(ctx, row,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 6.0f,
                      .pad = {.right = 8.0f, .left = 8.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kProblemsRowHeight),
                      .fill = selected ? f.fills.selected_idle : in.hovered ? f.fills.hover : 0,
                      .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, row, false, in.hovered, KIV_CURSOR_HAND);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sm = kiv_text_scaled(ctx, m.text_sm), xs = kiv_text_scaled(ctx, m.text_xs);
    kiv_item_icon(ctx, problems_collapsed(st, group.key) ? KIV_ICON_CHEVRON_RIGHT : KIV_ICON_CHEVRON_DOWN,
                  kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    kiv_kit_text(ctx, KIV_ICON_FILE,
                 {.font = KIV_FONT_ICON, .size = 14.0f, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY)});
    // Finds what follows the last slash or backslash. For src/ui/a.cpp the base starts at 7, and
    // the directory below is the first 7 - 1 = 6 characters, src/ui.
    const char* base = group.name;
    for (const char* c = group.name; *c; c++)
        if (*c == '/' || *c == '\\') base = c + 1;
    problems_text(ctx, base, KIV_FONT_MEDIUM, sm, KIV_PAL_FOREGROUND);
    if (base > group.name && !f.narrow) {
        const int32_t dir = kiv_kit_text(
            ctx, group.name, {.size = xs, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), .line_height = 1.3f},
            (int32_t)(base - group.name) - 1);
        kiv_item_set_width(kiv_item_at(ctx, dir), kiv_grow, 0.0f);
    } else {
        // With no directory to take the spare width, an empty box does so and keeps the badge at
        // the right edge.
        kiv_kit_box(ctx, 0, {.width = kiv_grow});
    }
    kiv_badge_options badge{};
    badge.tone = KIV_TONE_NEUTRAL;
    badge.size = KIV_SIZE_SM;
    // Counts the shown problems of the group, so it shrinks with the filter, unlike the numbers on
    // the toggles.
    kiv_badge(ctx, kiv_arena_printf(ctx, "%d", (int)group.count), &badge);
    kiv_item_parent_pop(ctx);
}

// Grouping has already run when this is called, so an edit to the toggles or the filter takes
// effect in the next frame's rows.
void problems_toolbar(kiv_ctx* ctx, ProblemsFrame& f) {
    kiv_problems_state* st = f.state;
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow, .flags = KIV_ITEM_WRAP});
    const char* labels[4];
    for (int32_t k = 0; k < 4; k++)
        labels[k] = f.narrow ? kiv_arena_printf(ctx, "%d", (int)f.layout.counts[k])
                             : kiv_arena_printf(ctx, "%s %d", kProblemsToggleNames[k], (int)f.layout.counts[k]);
    kiv_toggle_group_options toggles{};
    toggles.icons = kProblemsIcons;
    kiv_toggle_group(ctx, "severity", labels, 4, st->show, &toggles);
    kiv_input_options field{};
    field.placeholder = "Filter problems";
    field.icon = KIV_ICON_SEARCH;
    field.clearable = 1;
    field.size = KIV_SIZE_SM;
    field.width = kiv_grow;
    // The number of matches appears only while a filter is typed; it respects the toggles too.
    if (st->filter[0]) field.suffix = kiv_arena_printf(ctx, "%d", (int)f.layout.shown);
    kiv_text_field(ctx, kiv_id_hash(ctx, "filter"), st->filter, (int32_t)sizeof st->filter, &field, 0, 0, nullptr);
    // The minimum width lets the field wrap to a line of its own before it gets too small to type
    // in.
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) it->min_width = 140.0f;
    kiv_item_parent_pop(ctx);
}

// Tells an empty problem list apart from one hidden entirely by the toggles or the filter.
void problems_empty(kiv_ctx* ctx, bool none_at_all) {
    kiv_kit_box_open(ctx, 0,
                     {.align = KIV_ALIGN_CENTER,
                      .justify = KIV_JUSTIFY_CENTER,
                      .gap = 6.0f,
                      .width = kiv_grow,
                      .height = kiv_grow});
    kiv_icon_glyph(ctx, none_at_all ? KIV_ICON_CIRCLE_CHECK : KIV_ICON_FUNNEL, 20.0f,
                   kiv_palette_get(ctx, none_at_all ? KIV_PAL_SUCCESS : KIV_PAL_TEXT_MUTED));
    kiv_kit_text(ctx, none_at_all ? "No problems" : "No problems match the filters",
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
    kiv_item_parent_pop(ctx);
}

} // namespace

// Keys are stored in the panel's state between frames, so the same name has to give the same key
// each time. The name must not be null.
uint32_t kiv_problems_group_key(const char* name) {
    return kiv_id_mix(kProblemsGroupBasis, name, (int64_t)strlen(name));
}

extern "C" {

kiv_problems_result kiv_problems(kiv_ctx* ctx, const char* label, const kiv_problem* problems, int32_t count,
                                 const kiv_problems_options* options) {
    const kiv_problems_options o = kiv_kit_options(options);
    const char* name = label ? label : "";
    // With a null array the count drops to zero, so no problem is read below.
    if (!problems || count < 0) count = 0;

    ProblemsFrame f{};
    f.result = {-1, -1, 0};
    f.problems = problems;
    f.count = count;
    f.id = kiv_id_hash(ctx, name);
    // The outer item, the list and the stored state get ids of their own, all derived from the
    // panel's.
    f.list = f.id ^ kiv_salt_problems_list;
    kiv_problems_state* st = kiv_kit_state_of<kiv_problems_state>(ctx, f.id ^ kiv_salt_problems_state);
    f.state = st;
    // Runs once per panel. Without it the zero in selected would mean that the first problem is
    // selected.
    if (!st->initialised) {
        st->initialised = 1;
        memset(st->show, 1, sizeof st->show);
        st->selected = -1;
    }
    // The caller may pass fewer problems than in the last frame: a selection of 9 with 5 problems
    // is dropped.
    if (st->selected >= count || st->selected < -1) st->selected = -1;
    // This count bounds the loops over the collapsed keys and indexes the array, so it has to be
    // in range before grouping.
    if (st->collapsed_count < 0 || st->collapsed_count > KIV_PROBLEMS_MAX_COLLAPSED) st->collapsed_count = 0;
    // Makes certain that the filter ends within its buffer before anything reads it as a string.
    st->filter[sizeof st->filter - 1] = 0;
    if (kiv_state_rect_valid(ctx, f.id)) {
        const float w = kiv_state_rect(ctx, f.id).w;
        f.narrow = w > 0.0f && w < kProblemsNarrowBelow;
    }
    // When the arena runs out, the partly filled layout is replaced by an empty one, so no null or
    // unfinished array is walked.
    if (!problems_group(ctx, st, problems, count, &f.layout)) f.layout = ProblemsLayout{};
    // A selected header is forgotten once its group has no shown problems. A selected problem is
    // kept while hidden, so it is still selected when the filter is cleared.
    if (st->selected < 0 && st->selected_group != 0 && problems_find_group(f.layout, st->selected_group) < 0)
        st->selected_group = 0;

    // Positive is a height in px, negative fills the parent, and zero takes the default of 300.
    const kiv_size_spec height = o.height > 0.0f   ? kiv_fixed(o.height)
                                 : o.height < 0.0f ? kiv_grow
                                                   : kiv_fixed(kProblemsDefaultHeight);
    const int32_t outer =
        kiv_kit_box_open(ctx, f.id, {.gap = 8.0f, .width = o.width.mode == 0 ? kiv_grow : o.width, .height = height});
    // Scopes the fixed names used below, such as filter and rows, to this panel so that two panels
    // do not share ids.
    kiv_id_push(ctx, name);
    if (!o.no_toolbar) problems_toolbar(ctx, f);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, f.list);
    f.focused = kiv_kit_has_focus(ctx, f.list);
    // The last test leaves arrows, Home, End and Enter to a text field while one has focus.
    if (f.focused && f.layout.display_count > 0 && !kiv_kit_text_field_focused(ctx)) problems_keys(ctx, f);

    const int32_t list = kiv_kit_box_open(ctx, f.list,
                                          {.width = kiv_grow,
                                           .height = kiv_grow,
                                           .min_height = kProblemsMinListHeight,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = kiv_kit_metrics(ctx).radius_control,
                                           .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    // The probe stores the layout direction in the state when the list is drawn, so problems_keys
    // works with the direction of an earlier frame.
    kiv_item_attach_draw(ctx, list, kiv_item_rtl_probe, &st->rtl, false);
    if (in.focus_visible) kiv_kit_focus_ring_over(ctx, list, 1.0f);

    // Looked up after the keys, so that it is the row just moved to.
    const int32_t position = problems_position(f.layout, st);
    if (st->reveal && position >= 0)
        kiv_kit_list_reveal(ctx, position, kProblemsRowHeight, kProblemsFirstView, false);
    // Cleared even if the selection has no row, or the list would jump later when the row
    // reappears.
    st->reveal = 0;

    if (f.layout.display_count == 0) {
        problems_empty(ctx, count == 0);
    } else {
        f.fills = kiv_kit_row_fills_get(ctx);
        int32_t first = 0, last = 0;
        // Yields the range to build, with last excluded; rows outside it cost nothing but their
        // share of the scroll height.
        kiv_virtual_list_begin(ctx, "rows", f.layout.display_count, kProblemsRowHeight, kiv_grow, &first, &last);
        for (int32_t r = first; r < last; r++) {
            const int32_t d = f.layout.display[r];
            // Undoes the encoding of the display rows: -1 is group 0, -3 is group 2.
            if (d >= 0)
                problems_problem_row(ctx, f, d);
            else
                problems_header_row(ctx, f, -d - 1);
        }
        kiv_virtual_list_end(ctx);
    }
    kiv_item_parent_pop(ctx); // the list
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the outer item
    // Later calls that refer to the last item should reach the whole panel, not a row or badge
    // built inside it.
    kiv_kit_set_last(ctx, f.id, outer);
    // Read at the end so that keys and clicks of this frame are included; it is -1 while a header
    // is selected.
    f.result.selected = st->selected;
    f.result.shown = f.layout.shown;
    return f.result;
}

} // extern "C"
