// The coverage table: the tree of the caller's files (rebuilt only when a path or a
// count changes), a header that sorts, and a virtual list of 30-px rows with a bar and
// the percentages. The row list is kept with the tree and made again only when the
// tree, the sort or a fold changes, so a steady frame costs the signature and the rows
// in view.
#include "widgets/devtools/internal.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/overlays/kiv_overlays.h"

#include <inttypes.h>
#include <string.h>

namespace {

constexpr float kCoverageRowHeight = 30.0f;   // px, rows and header
constexpr float kCoverageMaxHeight = 360.0f;  // px of the default height
// Compared with the width the table itself had, not the window's. Below it the Branches and
// Functions columns go, and the bar and the indent shrink.
constexpr float kCoverageCompactBelow = 560.0f;
constexpr float kCoverageFirstView = 240.0f;  // px of list assumed before it was laid out
constexpr float kCoverageLinesCell = 54.0f;
constexpr float kCoverageOtherCell = 70.0f;
constexpr int32_t kCoverageMaxIndent = 10;    // depth levels indented at most
constexpr char kCoverageDash[] = "\xe2\x80\x94";
constexpr char kCoverageArrowDown[] = KIV_ICON_ARROW_DOWN;
constexpr char kCoverageArrowUp[] = KIV_ICON_ARROW_UP;
constexpr char kCoverageChevronFolded[] = KIV_ICON_CHEVRON_RIGHT;
constexpr char kCoverageChevronOpen[] = KIV_ICON_CHEVRON_DOWN;
constexpr char kCoverageFolder[] = KIV_ICON_FOLDER;
constexpr char kCoverageFolderOpen[] = KIV_ICON_FOLDER_OPEN;
constexpr char kCoverageFileIcon[] = KIV_ICON_FILE;

// What one kiv_coverage call shares with its helpers. The id seeds the row ids, while list_id is
// the one that holds keyboard focus. The fills are set only after the header and the keys have
// run, so only push_row may read them; result.file is written by Enter or by a double click.
struct CoverageFrame {
    uint32_t id, list_id;
    kiv_coverage_state* st;
    bool compact, focused;
    float bar_width, indent, low, high;
    kiv_kit_row_fills fills;
    kiv_coverage_result result;
};

// Returns -1 when there is nothing to measure, which keeps "no lines" apart from "none covered": 0
// of 0 gives -1 and shows a dash, 0 of 8 gives 0.0, 45 of 60 gives 75.0.
double coverage_percent(int64_t covered, int64_t total) {
    return total > 0 ? (double)covered * 100.0 / (double)total : -1.0;
}

// Makes the row list again when the tree, the sort or a fold changed.
void refresh_rows(kiv_ctx* ctx, kiv_coverage_state* st) {
    if (st->rows_valid) return;
    kiv_mem_free(ctx, st->rows);
    // Sized by st->count because the number of visible rows is known only once the flatten
    // returns; an empty tree still gets one slot.
    st->rows = (int32_t*)kiv_mem_alloc(ctx, sizeof(int32_t) * (size_t)(st->count > 0 ? st->count : 1));
    st->row_count = kiv_coverage_flatten(ctx, st, st->rows);
    st->rows_valid = 1;
    // The selection is a row position, so a list that got shorter can leave it past the end: row 9
    // of a list now 6 long becomes -1, none.
    if (st->selected >= st->row_count) st->selected = -1;
}

// Handles the click before drawing, so the label colour and the arrow already show the new sort in
// the frame of the click.
void header_cell(kiv_ctx* ctx, CoverageFrame& f, const char* label, int32_t column, float width) {
    kiv_coverage_state* st = f.st;
    const uint32_t cell = kiv_id_hash(ctx, label);
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, cell);
    if (in.clicked) {
        // A second click on the sorted column flips its direction; a click on another column
        // starts from that column's own default.
        if (st->sort_column == column) {
            st->descending = st->descending ? 0 : 1;
        } else {
            st->sort_column = column;
            st->descending = column == 0 ? 0 : 1; // names read A to Z, figures best first
        }
        // Only marks the list stale. The second refresh_rows in kiv_coverage rebuilds it after the
        // header and before any row is pushed.
        st->rows_valid = 0;
    }
    kiv_kit_cursor(ctx, cell, false, in.hovered, KIV_CURSOR_HAND);
    const bool sorting = st->sort_column == column;
    // Column 0 grows and ignores the width passed in. The figure columns are fixed and push their
    // label to the end, above the end-aligned percentages.
    kiv_kit_box_open(ctx, cell,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .justify = column == 0 ? KIV_JUSTIFY_START : KIV_JUSTIFY_END,
                      .gap = 4.0f,
                      .width = column == 0 ? kiv_grow : kiv_fixed(width),
                      .height = kiv_grow,
                      .flags = KIV_ITEM_HIT});
    kiv_kit_text(ctx, label,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                  .color = kiv_palette_get(ctx, sorting ? KIV_PAL_FOREGROUND : KIV_PAL_TEXT_MUTED)});
    if (sorting) {
        const int32_t arrow = kiv_item_icon(ctx, st->descending ? kCoverageArrowDown : kCoverageArrowUp,
                                            kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
        kiv_item_at(ctx, arrow)->font_size = 12.0f;
    }
    kiv_item_parent_pop(ctx);
}

// The gap, the padding and the fixed widths here must equal those in push_row, since nothing else
// keeps the labels above their columns.
void push_header(kiv_ctx* ctx, CoverageFrame& f) {
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 12.0f,
                      .pad = kiv_pad_xy(12.0f, 0.0f),
                      .width = kiv_grow,
                      .height = kiv_fixed(kCoverageRowHeight),
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED)});
    header_cell(ctx, f, "File", 0, 0.0f);
    // One label spans two row items, the bar and the Lines figure, with the gap between them: 90 +
    // 12 + 54 = 156 px, or 56 + 12 + 54 = 122 px when compact.
    header_cell(ctx, f, "Lines", 1, f.bar_width + 12.0f + kCoverageLinesCell);
    if (!f.compact) {
        header_cell(ctx, f, "Branches", 2, kCoverageOtherCell);
        header_cell(ctx, f, "Functions", 3, kCoverageOtherCell);
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
}

// Up, Down, Left, Right and Enter on the focused list; whether the selection moved.
bool coverage_keys(kiv_ctx* ctx, CoverageFrame& f) {
    kiv_coverage_state* st = f.st;
    // Kept to tell a move from a mere fold: only a move makes the caller scroll the selection into
    // view.
    const int32_t before = st->selected;
    // Every press counts: keys typed faster than the frames still move row by row.
    for (int32_t n = kiv_kit_key_take(ctx, KIV_KEY_DOWN); n > 0; n--)
        st->selected = kiv_clampi(st->selected + 1, 0, st->row_count - 1);
    // Runs after the Down presses, so three Downs and one Up from row 4 of a long list end on row
    // 6. With nothing selected (-1), either key lands on row 0. The clamp needs at least one row,
    // which the caller checks.
    for (int32_t n = kiv_kit_key_take(ctx, KIV_KEY_UP); n > 0; n--)
        st->selected = kiv_clampi(st->selected - 1, 0, st->row_count - 1);
    const bool right = kiv_kit_key_take(ctx, KIV_KEY_RIGHT) > 0, left = kiv_kit_key_take(ctx, KIV_KEY_LEFT) > 0;
    const bool enter = kiv_kit_key_take(ctx, KIV_KEY_ENTER) > 0;
    if (st->selected >= 0 && st->selected < st->row_count) {
        // Still the list from the start of the frame, even if a header click has just marked it
        // stale, so the selected index and the rows agree.
        const int32_t node = st->rows[st->selected];
        const bool directory = st->nodes[node].file < 0;
        const bool folded = kiv_coverage_is_folded(st, node) != 0;
        // Right only opens and Left only closes; on a directory already in that state, or on a
        // file, they do nothing.
        if (directory && ((right && folded) || (left && !folded))) kiv_coverage_toggle(st, node);
        if (enter) {
            if (directory)
                kiv_coverage_toggle(st, node);
            else
                f.result.file = st->nodes[node].file;
        }
    }
    // A fold alone returns false, so opening a directory does not scroll the list.
    return st->selected != before;
}

// Each limit belongs to the better band: with 50 and 80, 49.9 is danger, 50 is warning and 80 is
// success. Callers must sort out the -1 of coverage_percent first, or it would come out as danger.
kiv_color percent_color(kiv_ctx* ctx, double value, float low, float high) {
    return kiv_palette_get(ctx, value < low ? KIV_PAL_DANGER : value < high ? KIV_PAL_WARNING : KIV_PAL_SUCCESS);
}

void push_name_cell(kiv_ctx* ctx, const CoverageFrame& f, int32_t node) {
    const kiv_coverage_node& n = f.st->nodes[node];
    // Deep paths stop moving right: depth 14 is indented as 10, which is 160 px at the full indent
    // and 100 px when compact.
    const float depth = (float)(n.depth < kCoverageMaxIndent ? n.depth : kCoverageMaxIndent);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 6.0f,
                      .pad = {.left = depth * f.indent},
                      .width = kiv_grow,
                      .flags = KIV_ITEM_CLIP});
    const bool directory = n.file < 0;
    if (directory) {
        const bool folded = kiv_coverage_is_folded(f.st, node) != 0;
        kiv_item_icon(ctx, folded ? kCoverageChevronFolded : kCoverageChevronOpen, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
        kiv_item_icon(ctx, folded ? kCoverageFolder : kCoverageFolderOpen, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY));
    } else {
        // An empty box where a directory has its chevron, so file icons line up with folder icons.
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(14.0f), .height = kiv_fixed(14.0f)});
        kiv_item_icon(ctx, kCoverageFileIcon, kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED));
    }
    const int32_t text = kiv_kit_text(ctx, n.name,
                                      {.font = directory ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
                                       .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                                       .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                       .flags = KIV_ITEM_CLIP},
                                      n.name_length);
    // Keeps file names reading left to right even when the interface runs right to left.
    kiv_item_at(ctx, text)->text_direction = KIV_DIRECTION_LTR;
    kiv_item_parent_pop(ctx);
}

// Needs a fresh row list and r below row_count. A click is handled before the row is drawn, so the
// row shows as selected at once; a fold made here reaches the list only at the next refresh_rows,
// in the next call.
void push_row(kiv_ctx* ctx, CoverageFrame& f, int32_t r) {
    kiv_coverage_state* st = f.st;
    const int32_t node = st->rows[r];
    const kiv_coverage_node& n = st->nodes[node];
    // Keyed by node rather than by r, so hover and press stay with the same entry when a sort or a
    // fold moves it to another row.
    const uint32_t row = kiv_id_mix_u32(f.id, (uint32_t)node);
    kiv_interaction in;
    kiv_input_interact_keep_focus(&in, ctx, row);
    // One click selects and folds or unfolds a directory; a file is reported to the caller only
    // from the second click of a double click.
    if (in.clicked) {
        st->selected = r;
        // Focus goes to the list and not to the row, because the keys are read only while list_id
        // has it.
        kiv_kit_focus_take(ctx, f.list_id);
        if (n.file < 0)
            kiv_coverage_toggle(st, node);
        else if (kiv_kit_click_count(ctx) >= 2)
            f.result.file = n.file;
    }
    kiv_kit_cursor(ctx, row, false, in.hovered, KIV_CURSOR_HAND);
    const bool selected = st->selected == r;
    const kiv_color fill = kiv_kit_row_fill(f.fills, selected, f.focused, in.hovered);
    kiv_kit_box_open(ctx, row,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 12.0f,
                      .pad = kiv_pad_xy(12.0f, 0.0f),
                      .width = kiv_grow,
                      .height = kiv_fixed(kCoverageRowHeight),
                      .fill = fill,
                      .flags = KIV_ITEM_HIT});
    push_name_cell(ctx, f, node);

    const double lines = coverage_percent(n.lines_covered, n.lines_total);
    const int32_t bar = kiv_kit_box(ctx, 0, {.width = kiv_fixed(f.bar_width), .height = kiv_fixed(12.0f)});
    // The bar is drawn by a callback after layout, when this function has returned, so its data
    // lives in a frame record and not on the stack.
    kiv_coverage_bar_data* d = kiv_frame_record<kiv_coverage_bar_data>(ctx);
    // A row with nothing to measure (-1) becomes 0 and draws only the track; the dash beside it
    // tells it from a true 0%.
    d->percent = lines > 0.0 ? (float)lines : 0.0f;
    d->fill = lines < 0.0 ? kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED) : percent_color(ctx, lines, f.low, f.high);
    d->track = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    kiv_item_attach_draw(ctx, bar, kiv_coverage_bar_draw, d, false);
    kiv_coverage_percent_cell(ctx, lines, kCoverageLinesCell, f.low, f.high);
    if (!f.compact) {
        kiv_coverage_percent_cell(ctx, coverage_percent(n.branches_covered, n.branches_total), kCoverageOtherCell,
                                  f.low, f.high);
        kiv_coverage_percent_cell(ctx, coverage_percent(n.functions_covered, n.functions_total), kCoverageOtherCell,
                                  f.low, f.high);
    }
    kiv_item_parent_pop(ctx);

    // No tooltip while something is being pressed. The branches line is left out when there are
    // none to count.
    if (in.hovered && kiv_kit_active(ctx) == 0) {
        const char* tip =
            n.branches_total >= 1
                ? kiv_arena_printf(ctx, "%" PRId64 " of %" PRId64 " lines\n%" PRId64 " of %" PRId64 " branches",
                                   n.lines_covered, n.lines_total, n.branches_covered, n.branches_total)
                : kiv_arena_printf(ctx, "%" PRId64 " of %" PRId64 " lines", n.lines_covered, n.lines_total);
        kiv_tooltip_id(ctx, row, tip);
    }
}

} // namespace

extern "C" {

// The order matters: the tree and the rows must be current before the height and the total are
// read, and the header and the keys must run before the second refresh so that the list shows
// their effect. The sort, the folds and the selection live in state found by the label's id.
kiv_coverage_result kiv_coverage(kiv_ctx* ctx, const char* label, const kiv_coverage_file* files, int32_t count,
                                 const kiv_coverage_options* options) {
    const kiv_coverage_options o = kiv_kit_options(options);
    // A null array counts as no files; the table and its header are still drawn.
    if (!files || count < 0) count = 0;
    const char* name = label ? label : "";
    CoverageFrame f{};
    // A file of -1 means none was opened in this frame.
    f.result = {-1, 0.0f};
    f.id = kiv_id_hash(ctx, name);
    f.list_id = f.id ^ kiv_salt_coverage_list;
    kiv_coverage_state* st =
        kiv_kit_state_owned<kiv_coverage_state>(ctx, f.id ^ kiv_salt_coverage_state, kiv_coverage_state_release);
    f.st = st;
    const uint32_t signature = kiv_coverage_signature(files, count);
    // Must come before the build, while initialised is still unset: a zeroed state would otherwise
    // start with row 0 selected.
    if (!st->initialised) st->selected = -1;
    // The signature alone would not do on the first call, as it could happen to equal the one in
    // the new state.
    if (!st->initialised || signature != st->signature) {
        kiv_coverage_build(ctx, st, files, count);
        st->signature = signature;
    }
    refresh_rows(ctx, st);
    // Node 0 holds the totals of the whole tree and is read even with no files, so the build must
    // always leave a root.
    const kiv_coverage_node& root = st->nodes[0];
    const double all = coverage_percent(root.lines_covered, root.lines_total);
    f.result.percent = all > 0.0 ? (float)all : 0.0f;

    // Uses the width remembered from an earlier layout, so the first frame takes the full form and
    // a resize switches the form a frame late.
    if (kiv_state_rect_valid(ctx, f.id)) {
        const float w = kiv_state_rect(ctx, f.id).w;
        f.compact = w > 0.0f && w < kCoverageCompactBelow;
    }
    f.bar_width = f.compact ? 56.0f : 90.0f;
    f.indent = f.compact ? 10.0f : 16.0f;
    f.low = o.low > 0.0f ? o.low : 50.0f;
    f.high = o.high > 0.0f ? o.high : 80.0f;

    // Positive is a fixed height, negative fills the parent, and zero fits the rows plus the
    // header up to the cap: 5 rows give 6 * 30 + 4 = 184 px, while 12 rows would need 394 and get
    // 360. It counts the rows before this frame's clicks and keys, so a fold resizes the table one
    // frame later.
    const kiv_size_spec height =
        o.height > 0.0f   ? kiv_fixed(o.height)
        : o.height < 0.0f ? kiv_grow
                          : kiv_fixed(kiv_fmin(kCoverageMaxHeight, (float)(st->row_count + 1) * kCoverageRowHeight + 4.0f));
    const int32_t outer = kiv_kit_box_open(ctx, f.id,
                                           {.width = o.width.mode == 0 ? kiv_grow : o.width,
                                            .height = height,
                                            .fill = o.plain ? 0 : kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                            .border = o.plain ? 0.0f : 1.0f,
                                            .border_color = o.plain ? 0 : kiv_palette_get(ctx, KIV_PAL_BORDER),
                                            .radius = o.plain ? 0.0f : kiv_kit_metrics(ctx).radius_control,
                                            .flags = KIV_ITEM_CLIP});
    kiv_id_push(ctx, name);
    push_header(ctx, f);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, f.list_id);
    f.focused = kiv_kit_has_focus(ctx, f.list_id);
    bool reveal = false;
    // The keys are left alone while a text field has the focus, and the row count is checked
    // because coverage_keys clamps to row_count - 1.
    if (f.focused && !kiv_kit_text_field_focused(ctx) && st->row_count > 0) reveal = coverage_keys(ctx, f);
    refresh_rows(ctx, st); // a sort or a fold from the header or the keys shows at once

    kiv_kit_box_open(ctx, f.list_id, {.width = kiv_grow, .height = kiv_grow, .flags = KIV_ITEM_HIT});
    // The ring goes round the whole table: the outer box clips what lies outside the list.
    kiv_item_focus_ring(ctx, outer, in.focus_visible ? 1.0f : 0.0f);
    // Comes after the refresh, so the index refers to the new list; the refresh may also have
    // cleared the selection.
    if (reveal && st->selected >= 0) kiv_kit_list_reveal(ctx, st->selected, kCoverageRowHeight, kCoverageFirstView, true);
    f.fills = kiv_kit_row_fills_get(ctx);
    int32_t first = 0, last = 0;
    kiv_virtual_list_begin(ctx, "rows", st->row_count, kCoverageRowHeight, kiv_grow, &first, &last);
    // Only the rows in view are pushed. The second bound keeps r inside the row list whatever
    // range the virtual list gives.
    for (int32_t r = first; r < last && r < st->row_count; r++) push_row(ctx, f, r);
    kiv_virtual_list_end(ctx);
    kiv_item_parent_pop(ctx); // the list box
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the outer box
    kiv_kit_set_last(ctx, f.id, outer);
    return f.result;
}

// A negative value prints a muted dash, others one decimal, so 83.333 reads 83.3%. Equal-width
// digits and end alignment keep the figures in line down the column.
void kiv_coverage_percent_cell(kiv_ctx* ctx, double value, float width, float low, float high) {
    const bool none = value < 0.0;
    const int32_t t = kiv_kit_text(ctx, none ? kCoverageDash : kiv_arena_printf(ctx, "%.1f%%", value),
                                   {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                                    .color = none ? kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED) : percent_color(ctx, value, low, high),
                                    .flags = KIV_ITEM_TABULAR});
    kiv_item* it = kiv_item_at(ctx, t);
    kiv_item_set_width(it, kiv_fixed(width), 0.0f);
    it->text_align = KIV_TEXT_END;
}

void kiv_coverage_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_coverage_bar_data* d = (const kiv_coverage_bar_data*)data;
    if (!d) return;
    constexpr float kBar = 6.0f;
    const float radii[4] = {3.0f, 3.0f, 3.0f, 3.0f};
    const float y = item->y + (item->h - kBar) * 0.5f;
    if (kiv_color_a(d->track) != 0 && item->w > 0.0f) kiv_draw_rect(ctx, kiv_rect{item->x, y, item->w, kBar}, radii, d->track);
    // Written as a negation so that a NaN stops here as well as zero.
    if (!(d->percent > 0.0f)) return;
    // At least 3 px, so slight coverage stays visible: in a 90-px bar 50% is 45 px, while 1% would
    // be 0.9 and becomes 3.
    const float w = kiv_fmax(3.0f, d->percent * item->w / 100.0f);
    // In a right-to-left layout the fill grows from the right edge: a 45-px fill in a 90-px bar at
    // x = 100 starts at 145.
    const float x = item->right_to_left ? item->x + item->w - w : item->x;
    kiv_draw_rect(ctx, kiv_rect{x, y, w, kBar}, radii, d->fill);
}

} // extern "C"
