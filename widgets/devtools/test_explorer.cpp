// The test explorer: an outline of suites and tests with derived suite statuses,
// passed counts and durations, collapsible suites, a message row under each failed
// test, status toggles, a name filter and run buttons. One linear pass builds the
// aggregates and the display rows in the frame arena; only the rows in view are built.
#include "widgets/basic/kiv_buttons.h"
#include "widgets/basic/kiv_controls.h"
#include "widgets/basic/kiv_fields.h"
#include "widgets/devtools/internal.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/overlays/kiv_overlays.h"

#include <string.h>

namespace {

// Draws a flat test list, nested by depth alone, as an outline, and hands user requests back as
// indices without running anything itself. kiv_test_explorer drives a frame: it builds the tree so
// that the toolbar has counts, builds it again with what the toolbar changed, then handles keys
// and draws rows. kiv_test_tree_build does the sums on plain arrays and needs no context. Its
// display array links the parts: a value of 0 or more is an entry's index, a negative one the
// message row of entry ~value. Selection, toggles, filter and collapsed keys outlive the frame in
// kiv_test_explorer_state.
constexpr float kTestsRowHeight = 28.0f;
constexpr float kTestsDefaultHeight = 320.0f;
constexpr float kTestsNarrowBelow = 480.0f; // px of last frame's width
constexpr float kTestsFirstView = 240.0f;
constexpr float kTestsMinListHeight = 80.0f;
constexpr int32_t kTestsMaxOpen = 64; // open suites aggregated at once
constexpr const char* kTestsRunIcon = KIV_ICON_PLAY;

int32_t tests_depth(const kiv_test_case& t) { return kiv_clampi(t.depth, 0, kTestsMaxOpen - 1); }

// An entry is a suite only because the next one is deeper; nothing in the data marks it. With
// depths 0, 1, 1, 0 only index 0 is a suite, and the last entry of a list never is one.
bool tests_is_suite(const kiv_test_case* tests, int32_t count, int32_t i) {
    return i + 1 < count && tests[i + 1].depth > tests[i].depth;
}

bool tests_collapsed(const uint32_t* keys, int32_t n, uint32_t key) {
    for (int32_t k = 0; k < n; k++)
        if (keys[k] == key) return true;
    return false;
}

// Tries the filter at each offset where it still fits, so a filter longer than the name ends in
// false without a comparison. An unnamed test matches no filter.
bool tests_name_has(const char* name, const char* filter) {
    if (!name || !name[0]) return false;
    const uint32_t n = (uint32_t)strlen(filter), length = (uint32_t)strlen(name);
    for (uint32_t at = 0; at + n <= length; at++)
        if (kiv_log_matches_at(name + at, filter, n)) return true;
    return false;
}

// The toggle a status answers to (-1: always shown).
int32_t tests_toggle_of(int32_t status) {
    switch (status) {
    case KIV_TEST_PASSED: return 0;
    case KIV_TEST_FAILED: return 1;
    case KIV_TEST_SKIPPED:
    case KIV_TEST_CANCELED: return 2;
    default: return -1;
    }
}

// The order of the checks is the priority: one failure outweighs everything, and unfinished work
// outweighs passes. 5 passed and 1 running gives running; 3 passed and 2 skipped gives passed.
int32_t tests_suite_status(const kiv_test_node& n) {
    if (n.failed > 0) return KIV_TEST_FAILED;
    if (n.running > 0) return KIV_TEST_RUNNING;
    if (n.pending > 0) return KIV_TEST_PENDING;
    if (n.passed > 0) return KIV_TEST_PASSED;
    if (n.skipped > 0) return KIV_TEST_SKIPPED;
    return KIV_TEST_PENDING;
}

// Lives for one kiv_test_explorer call and is passed by reference. tree.result points at the
// result member of this same struct, so a copy would still write its counts into the original.
struct TestsFrame {
    uint32_t id, list;
    kiv_test_explorer_state* state;
    const kiv_test_case* tests;
    int32_t count;
    kiv_test_tree tree;
    bool narrow, focused;
    float indent;
    kiv_kit_row_fills fills;
    kiv_test_explorer_result result;
};

// A key is stored at most once, which lets tests_expand stop at the first match. Once the array is
// full the request is dropped and the suite stays open.
void tests_collapse(kiv_test_explorer_state* st, uint32_t key) {
    if (tests_collapsed(st->collapsed, st->collapsed_count, key) || st->collapsed_count >= KIV_TESTS_MAX_COLLAPSED)
        return;
    st->collapsed[st->collapsed_count++] = key;
}

void tests_expand(kiv_test_explorer_state* st, uint32_t key) {
    for (int32_t k = 0; k < st->collapsed_count; k++)
        if (st->collapsed[k] == key) {
            // The last key fills the gap, so the order is not kept: removing A from {A, B, C}
            // leaves {C, B}. Lookups scan the whole array and do not depend on order.
            st->collapsed[k] = st->collapsed[--st->collapsed_count];
            return;
        }
}

void tests_toggle(kiv_test_explorer_state* st, uint32_t key) {
    if (tests_collapsed(st->collapsed, st->collapsed_count, key))
        tests_expand(st, key);
    else
        tests_collapse(st, key);
}

// Runs twice a frame, each time with fresh arrays. If either allocation fails both pointers become
// null and display_count stays 0, which is what keeps tests_keys and the row loop away from the
// nodes.
void tests_build(kiv_ctx* ctx, TestsFrame& f) {
    f.tree.nodes = (kiv_test_node*)kiv_arena_alloc(ctx, (uint64_t)(f.count > 0 ? f.count : 1) * sizeof(kiv_test_node));
    // Two slots per entry, because a failed test can add a message row after its own. An empty
    // list still asks for one element, so that null can only mean a failed allocation.
    f.tree.display = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)(f.count > 0 ? 2 * f.count : 1) * sizeof(int32_t));
    f.tree.display_count = 0;
    if (!f.tree.nodes || !f.tree.display) {
        f.tree.nodes = nullptr;
        f.tree.display = nullptr;
        return;
    }
    kiv_test_tree_build(&f.tree);
}

// Needs at least one display row and valid nodes; the caller checks display_count for both. The
// steps run in sequence, so Left, Right and Enter act on the entry an arrow key has just selected.
void tests_keys(kiv_ctx* ctx, TestsFrame& f) {
    kiv_test_explorer_state* st = f.state;
    const int32_t* display = f.tree.display;
    const int32_t rows = f.tree.display_count;
    int32_t w = -1;
    // The test for selected >= 0 matters: the message row of test 0 is stored as ~0, which is -1,
    // and would otherwise match "nothing selected". w stays -1 too when the selected entry has no
    // row, for example when it is filtered out.
    for (int32_t r = 0; r < rows && st->selected >= 0; r++)
        if (display[r] == st->selected) w = r;
    int32_t to = w;
    if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) {
        for (int32_t r = w + 1; r < rows; r++)
            if (display[r] >= 0) {
                to = r;
                break;
            }
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_UP)) {
        // Row 0 is an entry, since a message row follows its test, so from row 0 or 1, or with no
        // current row, Up goes there. Further down it steps over message rows: with rows 0, 1, ~1,
        // 2 and w = 3, it passes r = 2 and lands on r = 1.
        to = w < 2 ? 0 : w;
        for (int32_t r = w - 1; w >= 2 && r >= 0; r--)
            if (display[r] >= 0) {
                to = r;
                break;
            }
    }
    if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) to = 0;
    // The last row may be the message of a failed test, which cannot be selected, so End searches
    // backwards for an entry.
    if (kiv_input_key_pressed(ctx, KIV_KEY_END))
        for (int32_t r = rows - 1; r >= 0; r--)
            if (display[r] >= 0) {
                to = r;
                break;
            }
    if (to != w && to >= 0 && to < rows) {
        st->selected = display[to];
        st->reveal = 1;
    }

    const int32_t s = st->selected;
    if (s < 0 || s >= f.count) return;
    const bool left = kiv_input_key_pressed(ctx, KIV_KEY_LEFT), right = kiv_input_key_pressed(ctx, KIV_KEY_RIGHT);
    // In a right-to-left layout the arrows swap meaning. kiv_test_explorer attaches the probe for
    // st->rtl only after the keys are handled, so the value used here dates from before this
    // frame's list was built.
    const bool collapse = st->rtl ? right : left, expand = st->rtl ? left : right;
    const bool suite = f.tree.nodes[s].group != 0;
    const uint32_t key = kiv_test_group_key(f.tests, s);
    if (collapse) {
        // An open suite is collapsed first. On a test or an already collapsed suite the same key
        // moves to the parent, the nearest earlier entry of smaller depth; at depth 0 there is
        // none and the selection stays. The display rows are already built, so a changed key
        // affects them from the next build.
        if (suite && !tests_collapsed(st->collapsed, st->collapsed_count, key)) {
            tests_collapse(st, key);
        } else {
            const int32_t depth = tests_depth(f.tests[s]);
            for (int32_t p = s - 1; p >= 0; p--)
                if (tests_depth(f.tests[p]) < depth) {
                    st->selected = p;
                    st->reveal = 1;
                    break;
                }
        }
    } else if (expand && suite) {
        tests_expand(st, key);
    }
    // Enter reports suites as well as tests, unlike a double click, which toggles a suite.
    if (kiv_input_key_pressed(ctx, KIV_KEY_ENTER)) f.result.activated = s;
}

void tests_toolbar(kiv_ctx* ctx, TestsFrame& f) {
    kiv_test_explorer_state* st = f.state;
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 8.0f, .width = kiv_grow, .flags = KIV_ITEM_WRAP});
    kiv_button_options run{};
    run.size = KIV_SIZE_SM;
    run.icon = kTestsRunIcon;
    if (kiv_button(ctx, f.narrow ? "Run" : "Run all", &run)) f.result.run_all = 1;
    static const char* const icons[3] = {KIV_ICON_CIRCLE_CHECK, KIV_ICON_CIRCLE_X, KIV_ICON_CHEVRONS_RIGHT};
    // The counts come from the first tests_build of the frame, so that has to run before the
    // toolbar. They cover the whole list, whatever the toggles and the filter leave out.
    const char* labels[3] = {kiv_arena_printf(ctx, "%d", (int)f.result.passed),
                             kiv_arena_printf(ctx, "%d", (int)f.result.failed),
                             kiv_arena_printf(ctx, "%d", (int)f.result.skipped)};
    kiv_toggle_group_options toggles{};
    toggles.icons = icons;
    toggles.size = KIV_SIZE_SM;
    kiv_toggle_group(ctx, "status", labels, 3, st->show, &toggles);
    kiv_input_options field{};
    field.placeholder = "Filter tests";
    field.icon = KIV_ICON_SEARCH;
    field.clearable = 1;
    field.size = KIV_SIZE_SM;
    field.width = kiv_grow;
    kiv_text_field(ctx, kiv_id_hash(ctx, "filter"), st->filter, (int32_t)sizeof st->filter, &field, 0, 0, nullptr);
    // This goes by the last item index, so it has to follow the text field directly, before
    // another widget is built.
    if (kiv_item* it = kiv_item_at(ctx, kiv_kit_last_index(ctx))) it->min_width = 120.0f;
    kiv_item_parent_pop(ctx);
}

// Indentation stops growing at 12 levels, so that deep entries keep room for their names: with an
// indent of 16 the padding is at most 12 * 16 + 8 = 200 px.
float tests_pad(const TestsFrame& f, const kiv_test_case& t) {
    return (float)kiv_clampi(t.depth, 0, 12) * f.indent + 8.0f;
}

// Only called for rows that kiv_test_tree_build added, and it adds one only for a message that is
// neither null nor empty, so strchr has a string to search. The height must stay kTestsRowHeight,
// because the virtual list places all rows by that one number.
void tests_message_row(kiv_ctx* ctx, const TestsFrame& f, int32_t i) {
    const kiv_test_case& t = f.tests[i];
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .pad = {.right = 8.0f, .left = tests_pad(f, t) + 40.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kTestsRowHeight)});
    // Only the first line fits the row: "expected 3\ngot 4" shows its first 10 characters. The
    // tooltip of the test's own row carries the full text.
    const char* newline = strchr(t.message, '\n');
    const int32_t text = kiv_kit_text(
        ctx, t.message,
        {.font = KIV_FONT_MONO,
         .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
         .color = kiv_palette_get(ctx, KIV_PAL_DANGER)},
        newline ? (int32_t)(newline - t.message) : -1);
    kiv_item_set_width(kiv_item_at(ctx, text), kiv_grow, 0.0f);
    kiv_item_parent_pop(ctx);
}

// "%.0f ms" below a second in text_muted, else "%.2f s" in warning; null for none.
const char* tests_duration(kiv_ctx* ctx, double seconds, kiv_color* color) {
    // The unit is chosen before rounding: 0.25 gives "250 ms", 0.9996 still gives "1000 ms", and
    // 1.5 gives "1.50 s".
    if (seconds < 1.0) {
        *color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
        return kiv_kit_format_number(ctx, "%.0f ms", seconds * 1000.0);
    }
    *color = kiv_palette_get(ctx, KIV_PAL_WARNING);
    return kiv_kit_format_number(ctx, "%.2f s", seconds);
}

void tests_entry_row(kiv_ctx* ctx, TestsFrame& f, int32_t i) {
    kiv_test_explorer_state* st = f.state;
    const kiv_test_case& t = f.tests[i];
    const kiv_test_node& n = f.tree.nodes[i];
    const bool suite = n.group != 0;
    const uint32_t key = kiv_test_group_key(f.tests, i);
    // The id comes from the entry's key and not from its display row, so scrolling or filtering
    // does not hand one test's hover or press to another.
    const uint32_t row = f.id ^ (key * kiv_salt_test_explorer_group_step);
    kiv_interaction in;
    // The row itself does not take the focus. A click passes it to the list, because tests_keys
    // runs only while the list has it.
    kiv_input_interact_keep_focus(&in, ctx, row);
    if (in.clicked) {
        st->selected = i;
        kiv_kit_focus_take(ctx, f.list);
        if (kiv_kit_click_count(ctx) > 1) {
            if (suite)
                tests_toggle(st, key);
            else
                f.result.activated = i;
        }
    }
    const bool selected = st->selected == i;
    // The row stays hovered while the pointer is on its chevron or its run button, so
    // the button it shows does not hide the moment the pointer reaches it.
    const char* run_tooltip = suite ? "Run these tests" : "Run this test";
    kiv_id_push_int(ctx, i);
    // Works out the id of the run button before it is built. The pushed index, icon and tooltip
    // must be the same as at the kiv_icon_button call below, or the hover would be held for an id
    // that no item has.
    const uint32_t run_id = kiv_kit_icon_button_id(ctx, kTestsRunIcon, run_tooltip);
    kiv_id_pop(ctx);
    const uint32_t chevron = row ^ kiv_salt_test_explorer_chevron;
    const uint32_t controls[2] = {run_id, suite ? chevron : 0u};
    const bool hovered = kiv_kit_hover_holds(ctx, in.hovered, controls, 2);
    const kiv_color fill = kiv_kit_row_fill(f.fills, selected, f.focused, hovered);
    kiv_kit_box_open(ctx, row,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 6.0f,
                      .pad = {.right = 6.0f, .left = tests_pad(f, t)},
                      .width = kiv_grow,
                      .height = kiv_fixed(kTestsRowHeight),
                      .fill = fill,
                      .flags = KIV_ITEM_HIT});
    if (suite) {
        kiv_interaction c;
        kiv_input_interact_nofocus(&c, ctx, chevron);
        if (c.clicked) tests_toggle(st, key);
        // Read after the click is handled, so the chevron shows the new state at once, while the
        // display rows follow on the next frame.
        const bool collapsed = tests_collapsed(st->collapsed, st->collapsed_count, key);
        const int32_t icon = kiv_item_icon(ctx, collapsed ? KIV_ICON_CHEVRON_RIGHT : KIV_ICON_CHEVRON_DOWN,
                                           kiv_palette_get(ctx, c.hovered ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_MUTED));
        kiv_item* it = kiv_item_at(ctx, icon);
        // The icon gets an id and hit flag of its own, so a click on it toggles the suite without
        // also counting as a click on the row.
        it->id = (int32_t)chevron;
        it->flags |= KIV_ITEM_HIT;
    } else {
        // Takes the place of the chevron, so that tests keep the same columns as suites.
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(14.0f), .height = kiv_fixed(14.0f)});
    }
    kiv_status_icon(ctx, suite ? tests_suite_status(n) : t.status, 0);
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sm = kiv_text_scaled(ctx, m.text_sm), xs = kiv_text_scaled(ctx, m.text_xs);
    const int32_t name = kiv_kit_text(ctx, t.name ? t.name : "",
                                      {.font = suite ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
                                       .size = sm,
                                       .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                       .line_height = 1.3f});
    kiv_item_set_width(kiv_item_at(ctx, name), kiv_grow, 0.0f);
    if (suite && !f.narrow) {
        // Each test below the suite raised exactly one of these five counters, so the sum is their
        // number, filtered ones included: 3 passed, 1 failed and 1 skipped reads "3/5".
        const int32_t all = n.passed + n.failed + n.skipped + n.running + n.pending;
        kiv_kit_text(ctx, kiv_arena_printf(ctx, "%d/%d", (int)n.passed, (int)all),
                     {.size = xs, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), .flags = KIV_ITEM_TABULAR});
    }
    const double seconds = suite ? (double)n.duration : (double)t.duration;
    // A test that ran in 0 seconds still shows "0 ms", but for a pending or skipped one 0 means
    // there is nothing to show. A negative duration is not shown, nor is a suite's sum of 0.
    const bool timed = suite ? n.duration > 0.0f
                             : t.duration > 0.0f ||
                                   (t.duration == 0.0f && t.status != KIV_TEST_PENDING && t.status != KIV_TEST_SKIPPED);
    if (timed) {
        kiv_color color = 0;
        const char* text = tests_duration(ctx, seconds, &color);
        const int32_t cell = kiv_kit_text(ctx, text, {.size = xs, .color = color, .flags = KIV_ITEM_TABULAR});
        kiv_item_at(ctx, cell)->text_direction = KIV_DIRECTION_LTR;
    }
    if (in.clicked || selected || hovered) {
        kiv_id_push_int(ctx, i);
        kiv_button_options run{};
        run.variant = KIV_BUTTON_GHOST;
        run.size = KIV_SIZE_SM;
        run.tooltip = run_tooltip;
        if (kiv_icon_button(ctx, kTestsRunIcon, &run)) f.result.run_index = i;
        kiv_id_pop(ctx);
    } else {
        // Reserves the button's space, so the name and duration do not shift when the pointer
        // enters the row.
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(28.0f), .height = kiv_fixed(28.0f)});
    }
    kiv_item_parent_pop(ctx);
    if (!suite && in.hovered && kiv_kit_active(ctx) == 0 && t.message && t.message[0])
        kiv_tooltip_id(ctx, row, t.message);
}

} // namespace

// Mixes index and name, so two suites of the same name have separate keys. The key changes when a
// suite is renamed or entries are inserted before it, and the suite then counts as open again. i
// must be a valid index; a null name counts as empty.
uint32_t kiv_test_group_key(const kiv_test_case* tests, int32_t i) {
    const uint32_t seed = (kiv_salt_test_explorer_group_base + (uint32_t)i * kiv_salt_test_explorer_group_step) ^ kiv_fnv_basis;
    const char* name = tests[i].name;
    return kiv_id_mix(seed, name ? name : "", name ? (int64_t)strlen(name) : 0);
}

extern "C" {

// The caller provides nodes for count entries and display for up to 2 * count values. result,
// show, filter and display may be null: no totals are kept, every status is shown, every name
// matches, or no rows are written.
void kiv_test_tree_build(kiv_test_tree* tree) {
    if (!tree) return;
    // Cleared before the early returns, so that a call without tests or nodes leaves an empty
    // outline and not the numbers of an earlier one.
    tree->display_count = 0;
    kiv_test_explorer_result* r = tree->result;
    if (r) r->passed = r->failed = r->skipped = r->total = 0;
    const kiv_test_case* tests = tree->tests;
    const int32_t count = tests && tree->count > 0 ? tree->count : 0;
    kiv_test_node* nodes = tree->nodes;
    if (!nodes || count == 0) return;
    const char* filter = tree->filter && tree->filter[0] ? tree->filter : nullptr;
    static const uint8_t all_shown[3] = {1, 1, 1};
    const uint8_t* show = tree->show ? tree->show : all_shown;
    // Holds the suites that enclose the current entry, outermost first. Entries at the same depth
    // or deeper are popped before each step: for depths 0, 1, 2, 1 the stack is {0, 1} at index 2,
    // and index 3 pops it back to {0}.
    int32_t stack[kTestsMaxOpen];
    int32_t open = 0;
    for (int32_t i = 0; i < count; i++) {
        const kiv_test_case& t = tests[i];
        kiv_test_node& n = nodes[i];
        n = kiv_test_node{};
        const int32_t depth = tests_depth(t);
        while (open > 0 && tests_depth(tests[stack[open - 1]]) >= depth) open--;
        if (tests_is_suite(tests, count, i)) {
            n.group = 1;
            // Depths on the stack rise strictly and are clamped to 0..63, so it cannot outgrow its
            // 64 slots; the check guards the array should that change.
            if (open < kTestsMaxOpen) stack[open++] = i;
            continue;
        }
        if (r) {
            r->total++;
            if (t.status == KIV_TEST_PASSED) r->passed++;
            if (t.status == KIV_TEST_FAILED) r->failed++;
            if (t.status == KIV_TEST_SKIPPED || t.status == KIV_TEST_CANCELED) r->skipped++;
        }
        const int32_t toggle = tests_toggle_of(t.status);
        // Only tests are matched, never suite names: a suite appears because a test below it
        // matches, not because its own name does.
        const bool matches = (toggle < 0 || show[toggle]) && (!filter || tests_name_has(t.name, filter));
        // For a test this is 0 or 1, for a suite the number of matching tests below it. The second
        // pass drops entries with 0, which leaves out suites without a match.
        n.visible = matches ? 1 : 0;
        // Every test is added directly to all its open ancestors, so suites need no summing
        // afterwards. The status counters and durations ignore the filter; only visible depends on
        // it.
        for (int32_t k = 0; k < open; k++) {
            kiv_test_node& a = nodes[stack[k]];
            switch (t.status) {
            case KIV_TEST_PASSED: a.passed++; break;
            case KIV_TEST_FAILED: a.failed++; break;
            case KIV_TEST_RUNNING: a.running++; break;
            case KIV_TEST_SKIPPED:
            case KIV_TEST_CANCELED: a.skipped++; break;
            default: a.pending++; break;
            }
            // The comparison is false for negative values and for NaN, so neither can spoil a
            // suite's sum.
            if (t.duration >= 0.0f) a.duration += t.duration;
            if (matches) a.visible++;
        }
    }
    int32_t* display = tree->display;
    if (!display) return;
    for (int32_t i = 0; i < count; i++) {
        const kiv_test_node& n = nodes[i];
        if (n.visible <= 0) continue;
        display[tree->display_count++] = i;
        if (n.group && tests_collapsed(tree->collapsed, tree->collapsed_count, kiv_test_group_key(tests, i))) {
            while (i + 1 < count && tests[i + 1].depth > tests[i].depth) i++;
            continue;
        }
        // The complement stays negative even for index 0, where a minus sign would not: test 4
        // gives the rows 4 and -5, and ~(-5) is 4 again.
        if (!n.group && tests[i].status == KIV_TEST_FAILED && tests[i].message && tests[i].message[0])
            display[tree->display_count++] = ~i;
    }
}

kiv_test_explorer_result kiv_test_explorer(kiv_ctx* ctx, const char* label, const kiv_test_case* tests, int32_t count,
                                           const kiv_test_explorer_options* options) {
    const kiv_test_explorer_options o = kiv_kit_options(options);
    const char* name = label ? label : "";
    if (!tests || count < 0) count = 0;

    TestsFrame f{};
    f.result = kiv_test_explorer_result{-1, -1, -1, 0, 0, 0, 0, 0};
    f.tests = tests;
    f.count = count;
    f.id = kiv_id_hash(ctx, name);
    f.list = f.id ^ kiv_salt_test_explorer_list;
    kiv_test_explorer_state* st = kiv_kit_state_of<kiv_test_explorer_state>(ctx, f.id ^ kiv_salt_test_explorer_state);
    f.state = st;
    // Zeroed state would mean test 0 selected and all toggles off, so the first frame sets both.
    if (!st->initialised) {
        st->initialised = 1;
        memset(st->show, 1, sizeof st->show);
        st->selected = -1;
    }
    // The selection is kept as an index between frames, so it is dropped once the list has become
    // too short for it.
    if (st->selected >= count || st->selected < -1) st->selected = -1;
    // Guarantees a terminator before the filter is read as a string.
    st->filter[sizeof st->filter - 1] = 0;
    // Without a rectangle from an earlier frame the wide layout is used. A width of 479 is narrow,
    // 480 is not.
    if (kiv_state_rect_valid(ctx, f.id)) {
        const float w = kiv_state_rect(ctx, f.id).w;
        f.narrow = w > 0.0f && w < kTestsNarrowBelow;
    }
    f.indent = f.narrow ? 12.0f : 16.0f;
    // The tree reads show, filter and the collapsed keys through pointers into the state, so
    // toolbar changes reach it directly. Only collapsed_count is a copy, which is why it is set
    // again before the second build.
    f.tree = kiv_test_tree{tests, count, st->show, st->filter, st->collapsed, st->collapsed_count, nullptr, nullptr, 0,
                           &f.result};
    tests_build(ctx, f);

    // A positive height is fixed, a negative one fills the space available, and 0 means the
    // default of 320 px.
    const kiv_size_spec height = o.height > 0.0f   ? kiv_fixed(o.height)
                                 : o.height < 0.0f ? kiv_grow
                                                   : kiv_fixed(kTestsDefaultHeight);
    const int32_t outer =
        kiv_kit_box_open(ctx, f.id, {.gap = 8.0f, .width = o.width.mode == 0 ? kiv_grow : o.width, .height = height});
    kiv_id_push(ctx, name);
    tests_toolbar(ctx, f);
    // A toggle or filter changed by the toolbar applies in this frame.
    f.tree.collapsed_count = st->collapsed_count;
    tests_build(ctx, f);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, f.list);
    f.focused = kiv_kit_has_focus(ctx, f.list);
    // While a text field has the focus, arrows, Home and End belong to its cursor and must not
    // move the selection.
    if (f.focused && !kiv_kit_text_field_focused(ctx) && f.tree.display_count > 0) tests_keys(ctx, f);

    const int32_t list = kiv_kit_box_open(ctx, f.list,
                                          {.width = kiv_grow,
                                           .height = kiv_grow,
                                           .min_height = kTestsMinListHeight,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = kiv_kit_metrics(ctx).radius_control,
                                           .flags = KIV_ITEM_HIT | KIV_ITEM_CLIP});
    kiv_item_attach_draw(ctx, list, kiv_item_rtl_probe, &st->rtl, false);
    if (in.focus_visible) kiv_kit_focus_ring_over(ctx, list, 1.0f);

    // Turns the selected entry into its display row and asks for the scroll before the virtual
    // list picks its range. The request is cleared even if the entry has no row, so it cannot
    // cause a scroll later. Clicks never set it, as a clicked row is already in view.
    if (st->reveal) {
        for (int32_t r = 0; r < f.tree.display_count; r++)
            if (f.tree.display[r] == st->selected) {
                kiv_kit_list_reveal_margin(ctx, r, kTestsRowHeight, kTestsFirstView);
                break;
            }
        st->reveal = 0;
    }

    if (f.tree.display_count == 0) {
        kiv_kit_list_empty(ctx, count == 0 ? "No tests" : "No tests match the filters");
    } else {
        f.fills = kiv_kit_row_fills_get(ctx);
        int32_t first = 0, last = 0;
        kiv_virtual_list_begin(ctx, "rows", f.tree.display_count, kTestsRowHeight, kiv_grow, &first, &last);
        for (int32_t r = first; r < last; r++) {
            const int32_t d = f.tree.display[r];
            if (d >= 0)
                tests_entry_row(ctx, f, d);
            else
                tests_message_row(ctx, f, ~d);
        }
        kiv_virtual_list_end(ctx);
    }
    kiv_item_parent_pop(ctx); // the list
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the outer item
    kiv_kit_set_last(ctx, f.id, outer);
    // Read last, so that it includes this frame's keys and clicks.
    f.result.selected = st->selected;
    return f.result;
}

} // extern "C"
