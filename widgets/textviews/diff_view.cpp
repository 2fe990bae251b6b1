// The diff view: an old and a new text as scrolling rows, side by side when wide
// enough, else inline, with folded unchanged stretches, a current hunk moved by keys,
// clicks or the host, and items only for the rows in view.
#include "widgets/kit.h"
#include "core/upcalls_internal.h" // kiv_scroll_state
#include "widgets/textviews/internal.h"

#include <initializer_list>
#include <math.h>

namespace {

// Longer texts are cut to this many bytes before they are compared, so lines past the cut do not
// show up in the result.
constexpr uint64_t kDiffViewMaxText = 1073741808; // bytes of a text that are compared
constexpr float kDiffDefaultSize = 12.0f;
// Used when the host gives no positive split_min_width. It is held against the width laid out last
// frame, not the current one.
constexpr float kDiffSplitWidth = 560.0f;
constexpr float kDiffHeaderHeight = 32.0f;
// The cap covers the header and the borders too, not just the rows.
constexpr float kDiffMaxAutoHeight = 420.0f;
// Row r starts at r * line height + this, so conversions between rows and scroll offsets have to
// add or subtract it.
constexpr float kDiffPad = 4.0f; // above the first row, below the last

// Lives between frames under the widget's id. It owns the cache, which diff_view_release frees.
// The fields start as zero bytes, and `initialised` marks that those needing -1 have been set.
struct diff_view_state {
    kiv_diff_view_cache* cache;
    // Index into the engine's hunks, or -1 for none. It is clamped again whenever the hunk count
    // may have shrunk.
    int32_t current;
    // The value handed to the host at the end of the last frame. A host value that differs from it
    // means the host moved the hunk itself.
    int32_t last_reported;
    uint8_t initialised;
    // Stays set over several frames if need be, until the scroll box has laid out the height that
    // the target is computed from.
    uint8_t scroll_pending;
    // Zero until a first frame has ended. Without it a host that starts at hunk 0 would match the
    // zeroed last_reported and be ignored.
    uint8_t reported;
    int32_t hovered_row;
    float hover_fade;
    // Grows as rows come into view and returns to zero when the texts are compared again. It sets
    // the sideways scroll range.
    double widest; // px: the widest text measured so far
};

// The engine and the array pointers live inside the cache block, so that block has to go last. A
// state can exist without a cache, since kiv_diff_view_rows creates one for a label that was not
// drawn yet.
void diff_view_release(kiv_ctx* ctx, void* block) {
    diff_view_state* s = (diff_view_state*)block;
    kiv_diff_view_cache* c = s->cache;
    if (!c) return;
    kiv_diff_reset(&c->engine);
    kiv_mem_free(ctx, c->rows);
    kiv_mem_free(ctx, c->hunk_first_row);
    kiv_mem_free(ctx, c->fold_open);
    kiv_mem_free(ctx, c);
    s->cache = nullptr;
}

// The salt gives this state a key of its own, apart from those of the root, the content and the
// scroll box, which derive from the same id.
diff_view_state* diff_view_state_of(kiv_ctx* ctx, uint32_t e) {
    return kiv_kit_state_owned<diff_view_state>(ctx, e ^ kiv_salt_diff_view_state, diff_view_release);
}

// The sizes are compared first, so memcmp stays within both buffers. Two empty texts match without
// touching `kept`, which may be null.
bool diff_same_text(const char* kept, uint64_t kept_size, const char* text, uint64_t size) {
    return kept_size == size && (size == 0 || (kept && memcmp(kept, text, (size_t)size) == 0));
}

// Gap i lies before hunk i and one more follows the last hunk, so 2 hunks have 3 flags. Rows must
// be rebuilt afterwards for the flags to show.
void diff_set_folds(kiv_ctx* ctx, kiv_diff_view_cache* c, uint8_t open) {
    const int32_t count = c->engine.hunk_count + 1;
    c->fold_open = (uint8_t*)kiv_mem_realloc(ctx, c->fold_open, (size_t)count);
    memset(c->fold_open, open, (size_t)count);
    c->fold_open_count = count;
}

// Split rows pair old with new lines, so the longer side decides; inline rows stack them. With 2
// old and 5 new lines that is 5 or 7 rows. It must agree with what kiv_diff_view_build_rows
// pushes.
int32_t diff_hunk_rows(const kiv_diff_hunk& h, bool split) {
    return split ? (h.old_count > h.new_count ? h.old_count : h.new_count) : h.old_count + h.new_count;
}

// At least 2, so the gutter keeps its width when a text grows from 9 to 10 lines; 1234 gives 4.
int32_t diff_digits(int32_t n) {
    int32_t digits = 1;
    while (n >= 10) {
        n /= 10;
        digits++;
    }
    return digits < 2 ? 2 : digits;
}

// The row at a vertical offset of the content, clamped to the rows.
int32_t diff_row_at(float offset, float lh, int32_t rows) {
    // With a line height of 21, offset 46 gives (46 - 4) / 21 = row 2. An offset inside the top
    // padding gives -1, which the clamp turns into row 0.
    const int32_t row = (int32_t)floorf((offset - kDiffPad) / lh);
    return kiv_clampi(row, 0, rows > 0 ? rows - 1 : 0);
}

} // namespace

extern "C" {

// Runs one frame: compare, build rows, take input, then create items. Input comes before the items
// so that a click or key shows at once, while sizes and rectangles are those laid out last frame.
// Folds changed by input rebuild the rows on the spot, because the later steps index them.
kiv_diff_view_result kiv_diff_view(kiv_ctx* ctx, const char* label, const char* old_text, const char* new_text,
                                   const kiv_diff_view_options* options) {
    const kiv_diff_view_options o = kiv_kit_options(options);
    kiv_diff_view_result result;
    memset(&result, 0, sizeof result);
    const uint32_t e = kiv_id_hash(ctx, label);
    // The content takes focus, hover and clicks under its own id, so the header does not react to
    // them.
    const uint32_t content_id = e ^ kiv_salt_diff_view_content;
    const uint32_t scroll_id = e ^ kiv_salt_diff_view_scroll;
    diff_view_state* st = diff_view_state_of(ctx, e);
    // Zero is a valid hunk and a valid row, so "none" has to be written explicitly once.
    if (!st->initialised) {
        st->current = -1;
        st->hovered_row = -1;
        st->initialised = 1;
    }
    if (!st->cache) {
        st->cache = (kiv_diff_view_cache*)kiv_mem_alloc(ctx, sizeof(kiv_diff_view_cache));
        memset(st->cache, 0, sizeof(kiv_diff_view_cache));
        // Has to follow the memset, which would wipe it, and come before the first comparison.
        st->cache->engine.allocator = kiv_kit_allocator(ctx);
    }
    kiv_diff_view_cache* c = st->cache;
    kiv_diff_engine* engine = &c->engine;
    // Taken before any clamp, host value, click or key, so current_changed covers all of these
    // causes.
    const int32_t began = st->current;

    // 2. The comparison, again only when a text or the end-of-line option changed.
    if (!old_text) old_text = "";
    if (!new_text) new_text = "";
    uint64_t old_size = strlen(old_text), new_size = strlen(new_text);
    if (old_size > kDiffViewMaxText) old_size = kDiffViewMaxText;
    if (new_size > kDiffViewMaxText) new_size = kDiffViewMaxText;
    const uint8_t ignore_eol = o.ignore_eol ? 1 : 0;
    // Contents are compared, not pointers, so a host may pass a fresh copy of the same text each
    // frame at no cost but the memcmp. A failed comparison does not count as cached and is tried
    // again next frame.
    const bool cached = !engine->failed && engine->old_text && engine->ignore_eol == ignore_eol &&
                        diff_same_text(engine->old_text, engine->old_size, old_text, old_size) &&
                        diff_same_text(engine->new_text, engine->new_size, new_text, new_size);
    if (!cached) {
        kiv_diff_lines(engine, old_text, old_size, new_text, new_size, ignore_eol, 1);
        result.recomputed = 1;
        // The old rows index lines and hunks of the previous comparison, so they must not be used
        // any more.
        c->rows_built = 0;
        // Fold flags are numbered by gap, and the gaps have just changed, so they all close.
        diff_set_folds(ctx, c, 0);
        // With hunk 5 current and 3 hunks left this gives 2; with no hunks it gives -1.
        if (st->current > engine->hunk_count - 1) st->current = engine->hunk_count - 1;
        st->widest = 0.0;
    }
    const int32_t hunks = engine->hunk_count;

    // 3. Syntax states.
    const char* language = o.language && o.language[0] ? o.language : nullptr;
    // Needs the line tables of the finished comparison, and must run before lines are prepared,
    // since they start from the states it stores.
    if (language) kiv_diff_view_highlight(engine, language);

    // 4. Metrics.
    const float fs = kiv_text_scaled(ctx, o.size > 0.0f ? o.size : kDiffDefaultSize);
    // A scaled size of 12 gives a whole 21. The lower bound of 1 matters because row positions are
    // divided by this.
    const float lh = fmaxf(1.0f, roundf(1.75f * fs));
    // Measured over 16 characters and averaged, which evens out rounding in a single advance.
    const float cw = kiv_text_measure_mono(ctx, fs, "0000000000000000", 16, 0) / 16.0f;
    // Both gutters take the width of the longer text, so the two halves line up.
    const int32_t most_lines = engine->old_line_count > engine->new_line_count ? engine->old_line_count
                                                                                : engine->new_line_count;
    const float nw = cw * (float)diff_digits(most_lines);

    // 5. Split decision, by last frame's width.
    const bool known = kiv_state_rect_valid(ctx, e) != 0;
    const kiv_rect last = kiv_state_rect(ctx, e);
    const float split_min = o.split_min_width > 0.0f ? o.split_min_width : kDiffSplitWidth;
    bool split = o.mode == KIV_DIFF_SPLIT;
    if (known)
        split = split && last.w >= split_min;
    else
        kiv_ctx_request_frame(ctx);

    // 6. Rows, keeping the same text at the top when only the settings changed.
    const int32_t context = o.context > 0 ? o.context : 3;
    const bool no_fold = o.no_fold != 0;
    // May be null, for instance before the scroll box has been opened once; the uses below test
    // for that.
    kiv_scroll_state* scroll = kiv_kit_state_find<kiv_scroll_state>(ctx, scroll_id);
    if (!c->rows_built) {
        kiv_diff_view_build_rows(c, ctx, split, context, no_fold);
    } else if (c->split != (uint8_t)split || c->context != context || c->no_fold != (uint8_t)no_fold) {
        // Old and new line of the top row. On an inline added row keep_old stays -1 and the new
        // line is searched for instead.
        int32_t keep_old = -1, keep_new = -1;
        if (c->row_count > 0) {
            // The lines are copied out before the rebuild, because that overwrites the array this
            // reference points into.
            const kiv_diff_view_row& top = c->rows[diff_row_at(scroll ? scroll->offset_y : 0.0f, lh, c->row_count)];
            keep_old = top.old_line;
            keep_new = top.new_line;
        }
        kiv_diff_view_build_rows(c, ctx, split, context, no_fold);
        // Finds the first row at or past the kept line. Rows without a line on that side hold -1
        // and are passed over. If the line is now inside a fold, the search ends on the row after
        // it.
        int32_t row = 0;
        while (row < c->row_count &&
               (keep_old >= 0 ? c->rows[row].old_line < keep_old : c->rows[row].new_line < keep_new))
            row++;
        // Offset and target are set together, so the view does not travel from its old place.
        if (scroll && row < c->row_count) scroll->offset_y = scroll->target_y = (float)row * lh + kDiffPad;
    }

    // 7. Current hunk, from the host's pointer when it moved it.
    if (st->current > hunks - 1) st->current = hunks - 1;
    if (o.current_hunk) {
        // Clamped before it is compared, so a host value of 9 with 3 hunks counts as 2 and is not
        // seen as a change if 2 is already current.
        int32_t t = *o.current_hunk < -1 ? -1 : *o.current_hunk;
        if (t > hunks - 1) t = hunks - 1;
        // With 2 reported last frame, a host still holding 2 leaves the user's choice alone, while
        // a host that wrote 5 moves the hunk and scrolls to it.
        if (!st->reported || (t != st->last_reported && t != st->current)) {
            st->current = t;
            if (t >= 0) st->scroll_pending = 1;
        }
    }

    // 8. Sizes.
    const bool titled = (o.old_title && o.old_title[0]) || (o.new_title && o.new_title[0]);
    const float hh = titled ? kDiffHeaderHeight : 0.0f;
    // Counts the rows before this frame's input. A fold opened below makes the automatic height
    // follow next frame; step 11 computes its own height.
    const float ch = (float)c->row_count * lh + 2.0f * kDiffPad;
    // Three rows of 21 with a header give 63 + 8 + 32 + 2 = 105. At least two rows are allowed
    // for, which leaves room for the message of an empty view. The last 2 are the top and bottom
    // borders.
    const float auto_height = fminf(kDiffMaxAutoHeight, fmaxf(ch, 2.0f * lh + 2.0f * kDiffPad) + hh + 2.0f);
    const float height = o.height > 0.0f ? o.height : auto_height;
    // Before the scroll box has a size, the view is estimated from the outer size less header and
    // borders, and from a width of 600 when nothing was laid out.
    const bool viewed = scroll && scroll->view_h > 0.0f;
    const float vh = viewed ? scroll->view_h : fmaxf(0.0f, height - hh - 2.0f);
    const float vw = viewed ? scroll->view_w : (known ? last.w - 2.0f : 600.0f);
    const float max_offset = fmaxf(0.0f, ch - vh);

    // 9. Pointer.
    kiv_interaction in;
    kiv_input_interact_ex(&in, ctx, content_id, KIV_INTERACT_FOCUSABLE);
    st->hovered_row = -1;
    const kiv_rect content_rect = kiv_state_rect(ctx, content_id);
    if (in.hovered && c->row_count > 0) {
        const kiv_vec2 p = kiv_input_pointer(ctx);
        // The content's rectangle moves with the scrolling, so the offset is not added here. A
        // pointer in the padding or below the last row hits no row, where diff_row_at would clamp
        // to one.
        const int32_t row = (int32_t)floorf((p.y - content_rect.y - kDiffPad) / lh);
        if (row >= 0 && row < c->row_count) st->hovered_row = row;
    }
    const bool fold_hovered = st->hovered_row >= 0 && c->rows[st->hovered_row].kind == KIV_DIFF_ROW_FOLD;
    kiv_kit_cursor(ctx, content_id, false, fold_hovered, KIV_CURSOR_HAND);
    if (in.clicked && st->hovered_row >= 0) {
        // This reference is invalid once the rows are rebuilt, so row.gap is read before that
        // call.
        const kiv_diff_view_row& row = c->rows[st->hovered_row];
        if (row.kind == KIV_DIFF_ROW_FOLD) {
            if (row.gap < c->fold_open_count) c->fold_open[row.gap] = 1;
            kiv_diff_view_build_rows(c, ctx, split, context, no_fold);
        } else if (row.hunk >= 0) {
            // No scroll is requested, as the clicked row is already in view.
            st->current = row.hunk;
        }
    }

    // 10. Keys.
    float target_y = scroll ? scroll->target_y : 0.0f;
    if (kiv_kit_has_focus(ctx, content_id)) {
        const int32_t mods = kiv_input_mods(ctx);
        // Combinations with Ctrl or Super are left to others. Escape is handled outside this test.
        if (!(mods & (KIV_MOD_CTRL | KIV_MOD_SUPER))) {
            const bool alt = (mods & KIV_MOD_ALT) != 0;
            // Alt with Down or Up does the same as N or P; while Alt is held the letters and the
            // plain scrolling keys do nothing here.
            const bool next = alt ? kiv_input_key_pressed(ctx, KIV_KEY_DOWN) : kiv_input_key_pressed(ctx, KIV_KEY_N);
            const bool prev = alt ? kiv_input_key_pressed(ctx, KIV_KEY_UP) : kiv_input_key_pressed(ctx, KIV_KEY_P);
            if ((next || prev) && hunks > 0) {
                // The row nearest the top edge: with rows of 21, target 46 gives row 2 and target
                // 57 gives row 3.
                const int32_t top = (int32_t)floorf((target_y - kDiffPad) / lh + 0.5f);
                int32_t h = st->current;
                if (next) {
                    if (h >= 0) {
                        h = h + 1 < hunks ? h + 1 : hunks - 1;
                    } else {
                        // With no current hunk, the first one starting at or below the top is
                        // taken, or the last if all start above it. For hunks at rows 4, 20 and 40
                        // with row 20 on top, next picks index 1 and previous index 0.
                        h = hunks - 1;
                        for (int32_t i = 0; i < hunks; i++)
                            if (c->hunk_first_row[i] >= top) {
                                h = i;
                                break;
                            }
                    }
                } else if (h >= 0) {
                    h = h > 0 ? h - 1 : 0;
                } else {
                    h = 0;
                    for (int32_t i = hunks - 1; i >= 0; i--)
                        if (c->hunk_first_row[i] < top) {
                            h = i;
                            break;
                        }
                }
                st->current = h;
                // Set even when the hunk stays the same, so N on the last hunk brings it back into
                // view.
                st->scroll_pending = 1;
            }
            if (!alt && scroll) {
                const bool shift = (mods & KIV_MOD_SHIFT) != 0;
                // One row of the old page stays visible, and a very low view still moves by a row.
                const float page = fmaxf(lh, vh - lh);
                bool moved = false;
                // Each key starts from the same place, so two keys in one frame do not add up; the
                // later test wins.
                const float from = target_y;
                if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) target_y = from + lh, moved = true;
                if (kiv_input_key_pressed(ctx, KIV_KEY_UP)) target_y = from - lh, moved = true;
                if (kiv_input_key_pressed(ctx, KIV_KEY_PAGE_DOWN)) target_y = from + page, moved = true;
                if (kiv_input_key_pressed(ctx, KIV_KEY_PAGE_UP)) target_y = from - page, moved = true;
                if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) target_y = 0.0f, moved = true;
                if (kiv_input_key_pressed(ctx, KIV_KEY_END)) target_y = max_offset, moved = true;
                if (moved) scroll->target_y = kiv_clampf(target_y, 0.0f, max_offset);
                if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT)) scroll->target_x = fmaxf(0.0f, scroll->target_x - 8.0f * cw);
                if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT)) scroll->target_x += 8.0f * cw;
                if (kiv_input_key_pressed(ctx, KIV_KEY_E)) {
                    // E opens the folds and Shift+E closes them. The rebuild must follow at once,
                    // since step 11 reads hunk_first_row.
                    diff_set_folds(ctx, c, shift ? 0 : 1);
                    kiv_diff_view_build_rows(c, ctx, split, context, no_fold);
                }
            }
        }
        // Escape is taken just when there is a hunk to deselect, so otherwise it stays available
        // to whatever encloses the view.
        if (st->current >= 0 && kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) {
            kiv_kit_key_take(ctx, KIV_KEY_ESCAPE);
            st->current = -1;
        }
    }

    // 11. The current hunk into view, once the box has laid out this content height.
    const float rows_h = (float)c->row_count * lh + 2.0f * kDiffPad;
    if (st->scroll_pending && st->current >= 0 && st->current < hunks) {
        // Compares with the height given to the content item below. While they differ, as after a
        // fold has opened, the request stays pending and another frame is asked for.
        if (!scroll || fabsf(scroll->content_h - fmaxf(rows_h, vh)) > 1.0f) {
            kiv_ctx_request_frame(ctx);
        } else {
            const kiv_diff_hunk& h = engine->hunks[st->current];
            const float top = (float)c->hunk_first_row[st->current] * lh + kDiffPad;
            const float bottom = top + (float)diff_hunk_rows(h, c->split != 0) * lh;
            // A hunk that is wholly visible at the target does not move the view.
            if (top < scroll->target_y || bottom > scroll->target_y + vh) {
                // With a view of 400 and rows of 21, a hunk of 10 rows gets 63 px above it; one of
                // 20 rows exceeds three quarters of the view and gets a single row, to show more
                // of itself.
                const float margin = bottom - top <= 0.75f * vh ? fminf(0.25f * vh, 3.0f * lh) : lh;
                scroll->target_y = kiv_clampf(top - margin, 0.0f, fmaxf(0.0f, rows_h - vh));
            }
            st->scroll_pending = 0;
        }
    } else {
        // Drops a request whose hunk is gone, for example after Escape, so it cannot fire for a
        // later one.
        st->scroll_pending = 0;
    }

    // 12. Hover fade of a fold row.
    const bool fold_lit = st->hovered_row >= 0 && st->hovered_row < c->row_count &&
                          c->rows[st->hovered_row].kind == KIV_DIFF_ROW_FOLD;
    kiv_kit_hover_fade(ctx, &st->hover_fade, fold_lit, 0.1f, 0.1f);

    // 13. Items.
    const bool dark = kiv_theme_dark(ctx) == 1;
    const kiv_color background = dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                                      kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.4f)
                                      : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    const kiv_size_spec width = o.width.mode == 0 ? kiv_grow : o.width;
    // A negative height fills the parent, zero fits the rows up to the cap, and a positive one is
    // fixed.
    const kiv_size_spec root_height = o.height < 0.0f ? kiv_grow : kiv_fixed(height);
    const int32_t root = kiv_kit_box_open(ctx, e,
                                          {.width = width,
                                           .height = root_height,
                                           .fill = background,
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = kiv_kit_metrics(ctx).radius_control,
                                           .flags = KIV_ITEM_CLIP});
    kiv_item* first = kiv_item_at(ctx, root);
    // The drawing measures from the left edge, so an inherited direction is replaced; one set
    // explicitly is kept.
    if (first && first->text_direction == KIV_DIRECTION_INHERIT) first->text_direction = KIV_DIRECTION_LTR;
    // One record shared by the header, divider and row callbacks. It holds the title pointers as
    // given, so the host's strings must last until the header is drawn.
    kiv_diff_view_draw* d = kiv_frame_record<kiv_diff_view_draw>(ctx);
    d->font_size = fs;
    d->line_height = lh;
    d->char_width = cw;
    d->number_width = nw;
    d->split = c->split;
    d->highlighted = language != nullptr;
    kiv_diff_view_colors(ctx, d, background);
    if (language) kiv_syntax_palette_init(ctx, &d->palette);
    d->old_title = o.old_title;
    d->new_title = o.new_title;
    d->added = engine->added_lines;
    d->removed = engine->removed_lines;
    d->hunk_count = hunks;
    if (titled) {
        const int32_t header = kiv_kit_box(ctx, 0,
                                           {.width = kiv_grow,
                                            .height = kiv_fixed(kDiffHeaderHeight),
                                            .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE)});
        kiv_item_attach_draw(ctx, header, kiv_diff_view_header_draw, d, false);
    }
    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = kiv_grow;
    box.height = kiv_grow;
    d->viewport = kiv_scroll_box_begin(ctx, scroll_id, &box, 1);

    // The space for text and what the widest line needs of it.
    const float text_start = c->split ? 26.0f + nw + cw : 36.0f + 2.0f * nw + cw;
    const float space = (c->split ? floorf(vw * 0.5f) : vw) - text_start;
    const int32_t columns = engine->old_max_columns > engine->new_max_columns ? engine->old_max_columns
                                                                               : engine->new_max_columns;
    // Columns count up to 1024, as no more bytes of a line are drawn. Glyphs wider than cw are
    // covered by the widest measured text, which is updated further down and so takes effect next
    // frame.
    const float needed = fmaxf(fminf((float)columns * cw, 1024.0f * cw), (float)st->widest) + 3.0f * cw;
    const float overflow = fmaxf(0.0f, needed - space);
    // At least as tall as the view, so the space below a short diff also takes focus. The minimum
    // width is what gives the box something to scroll sideways.
    const int32_t content = kiv_kit_box(ctx, content_id,
                                        {.width = kiv_grow,
                                         .height = kiv_fixed(fmaxf(rows_h, vh)),
                                         .min_width = overflow > 0.0f ? vw + overflow : 0.0f,
                                         .flags = KIV_ITEM_HIT});
    if (c->split && c->row_count > 0) kiv_item_attach_draw(ctx, content, kiv_diff_view_divider_draw, d, true);
    kiv_item_parent_push(ctx, content);
    if (c->row_count == 0) {
        kiv_kit_box_open(ctx, 0, {.align = KIV_ALIGN_CENTER, .justify = KIV_JUSTIFY_CENTER, .width = kiv_grow,
                                  .height = kiv_grow});
        kiv_kit_text(ctx, engine->failed ? "Not enough memory to compare these texts" : "Both texts are empty",
                     {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
        kiv_item_parent_pop(ctx);
    } else {
        const float offset = scroll ? scroll->offset_y : 0.0f;
        // Two spare rows on either side cover scrolling before the next frame. With rows of 21,
        // offset 424 and a view of 400, this builds rows 18 to 41.
        const int32_t from = (int32_t)fmaxf(0.0f, floorf((offset - kDiffPad) / lh) - 2.0f);
        const int32_t to = (int32_t)fminf((float)c->row_count, ceilf((vh + offset) / lh) + 2.0f);
        // One spacer replaces the rows above, so the first built row lands at its true offset.
        // Nothing is needed below, as the content's height is fixed.
        kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed((float)from * lh + kDiffPad)});
        for (int32_t i = from; i < to; i++) {
            const kiv_diff_view_row& row = c->rows[i];
            kiv_diff_view_row_draw* r = kiv_frame_record<kiv_diff_view_row_draw>(ctx);
            r->d = d;
            r->kind = row.kind;
            // The first test matters when no hunk is current: context and fold rows also hold -1
            // and would match.
            r->in_current = row.hunk >= 0 && row.hunk == st->current;
            r->hover = i == st->hovered_row ? st->hover_fade : 0.0f;
            r->hidden = row.hidden;
            // A missing line is -1 and becomes 0, which the drawing leaves blank.
            r->old_number = row.old_line + 1;
            r->new_number = row.new_line + 1;
            if (row.kind != KIV_DIFF_ROW_FOLD) {
                // Half kinds are 0 for unchanged, 1 for removed and 2 for added;
                // kiv_diff_view_prepare_line itself sets 3 for a missing side.
                const int32_t old_kind = row.kind == KIV_DIFF_ROW_CONTEXT ? 0 : 1;
                const int32_t new_kind = row.kind == KIV_DIFF_ROW_CONTEXT ? 0 : 2;
                if (c->split) {
                    r->left = kiv_diff_view_prepare_line(ctx, engine, 0, row.old_line, old_kind, language);
                    r->right = kiv_diff_view_prepare_line(ctx, engine, 1, row.new_line, new_kind, language);
                } else if (row.kind == KIV_DIFF_ROW_ADDED) {
                    // Inline rows use the left half alone, so an added line is put there from the
                    // new text.
                    r->left = kiv_diff_view_prepare_line(ctx, engine, 1, row.new_line, 2, language);
                } else {
                    r->left = kiv_diff_view_prepare_line(ctx, engine, 0, row.old_line, old_kind, language);
                }
                for (kiv_diff_prepared_line* p : {r->left, r->right})
                    if (p && p->length > 0)
                        st->widest = fmax(st->widest, (double)kiv_text_measure_mono(ctx, fs, p->text, p->length, 0));
            }
            const int32_t item = kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(lh)});
            kiv_item_attach_draw(ctx, item, kiv_diff_view_row_draw_fn, r, false);
        }
    }
    kiv_item_parent_pop(ctx);

    // 14. Close, focus ring, report.
    kiv_scroll_end(ctx);
    if (kiv_kit_has_focus(ctx, content_id) && in.focus_visible) kiv_item_focus_ring(ctx, root, 1.0f);
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, e, root);
    // Written back after input, so the next frame can tell a host's change from our own report.
    if (o.current_hunk) *o.current_hunk = st->current;
    st->last_reported = st->current;
    st->reported = 1;
    result.added_lines = engine->added_lines;
    result.removed_lines = engine->removed_lines;
    result.hunk_count = hunks;
    result.current_hunk = st->current;
    result.current_changed = st->current != began;
    result.inline_rows = c->split ? 0 : 1;
    result.fold_count = c->fold_count;
    result.folded_lines = c->folded_lines;
    result.approximate = engine->approximate;
    return result;
}

// Returns the total row count whatever is copied, so a caller can pass null rows to learn the size
// first. It reads the rows of the latest kiv_diff_view for the same id and gives 0 before there
// are any. A range that runs past the end is cut short.
int32_t kiv_diff_view_rows(kiv_ctx* ctx, const char* label, kiv_diff_row* rows, int32_t first, int32_t count) {
    const diff_view_state* st = diff_view_state_of(ctx, kiv_id_hash(ctx, label));
    const kiv_diff_view_cache* c = st->cache;
    if (!c || !c->rows_built) return 0;
    if (rows && first >= 0 && count > 0) {
        for (int32_t i = 0; i < count && first + i < c->row_count; i++) {
            const kiv_diff_view_row& r = c->rows[first + i];
            rows[i] = {r.kind, r.old_line, r.new_line, r.hunk, r.hidden};
        }
    }
    return c->row_count;
}

} // extern "C"
