// The log view: the toolbar, the bordered list of the matching lines (only the rows in
// view are built), follow mode, the hover fade and the row draw callback.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/upcalls_internal.h"
#include "internal.h"
#include "widgets/salts.h"

namespace {

// Builds the log panel anew on every call and draws its visible rows through a callback.
// kiv_log_view runs the toolbar first, then refreshes the cached matches, then reads mouse and
// keys, so a changed filter, level or clear takes effect in the same frame. The state block keeps
// what lasts between frames, while the frame struct carries ids, sizes and requests from step to
// step. After input, the scroll box opens, kiv_log_follow settles the scroll target, and
// kiv_log_push_row makes one record per row in view. kiv_log_row_draw later paints from those
// records alone.
constexpr const char* kiv_log_icon_search = KIV_ICON_SEARCH;
constexpr const char* kiv_log_icon_follow = KIV_ICON_ARROW_DOWN;
constexpr const char* kiv_log_icon_copy = KIV_ICON_COPY;
constexpr const char* kiv_log_icon_copied = KIV_ICON_CHECK;
constexpr const char* kiv_log_icon_clear = KIV_ICON_TRASH;
constexpr double kiv_log_copied_seconds = 1.2;              // the check mark after a copy
constexpr float kiv_log_narrow_width = 460.0f;              // one-letter level labels below
// The 12.0f added to the content height here and in the key scrolling is twice this pad, and
// kiv_log_view_mouse subtracts the same 6 from the pointer, so these numbers change together.
constexpr float kiv_log_list_pad = 6.0f;                    // above the first row and below the last
constexpr float kiv_log_unknown_view = 300.0f;              // view height before the first layout

// Indexed by level from 0 to 4, in the order of st->levels and of the bits in the match mask.
const char* const kiv_log_level_labels[5] = {"Trace", "Debug", "Info", "Warn", "Error"};
const char* const kiv_log_level_letters[5] = {"T", "D", "I", "W", "E"};

// Stands in for a missing log: no storage, no lines.
const kiv_log_buffer kiv_log_empty_header = {};

// Edits st->levels, st->search and st->follow in place and leaves the copy to the caller through
// f.copy_requested. It runs before the matches are refreshed, so st->match_count is still the
// count of the previous call.
void kiv_log_view_toolbar(kiv_ctx* ctx, kiv_log_view_frame& f, kiv_log_buffer* log, uint32_t id) {
    kiv_log_view_state* st = f.state;
    kiv_box_options box = kiv_kit_options<kiv_box_options>(nullptr);
    box.dir = KIV_ROW;
    box.width = kiv_grow;
    box.gap = 8.0f;
    box.wrap = 1;
    box.align = KIV_ALIGN_CENTER;
    kiv_box_begin(ctx, &box);

    // The width is the one recorded for the root item earlier, since this frame has no layout yet.
    // An unknown width counts as 0 and keeps the full words; a known 400 is under 460 and gives
    // the letters.
    const float last_width = kiv_state_rect_valid(ctx, id) ? kiv_state_rect(ctx, id).w : 0.0f;
    const bool narrow = last_width > 0.0f && last_width < kiv_log_narrow_width;
    const char* labels[5];
    for (int32_t k = 0; k < 5; k++) {
        labels[k] = narrow ? kiv_log_level_letters[k] : kiv_log_level_labels[k];
        // Only warnings and errors show a count, and only above zero: three warnings read "Warn
        // 3", or "W 3" when narrow. The count covers the lines held in the log, whatever the
        // filter.
        if (k >= KIV_LOG_WARN && f.log->level_counts[k] > 0)
            labels[k] = kiv_arena_printf(ctx, "%s %d", labels[k], f.log->level_counts[k]);
    }
    kiv_toggle_group_options levels{};
    levels.size = KIV_SIZE_SM;
    kiv_toggle_group(ctx, "levels", labels, 5, st->levels, &levels);

    kiv_input_options field = kiv_kit_options<kiv_input_options>(nullptr);
    field.placeholder = "Filter lines";
    field.clearable = 1;
    field.size = KIV_SIZE_SM;
    field.width = kiv_grow;
    // The count belongs to the filter only once the cache was built for the text shown.
    if (st->search[0] && strcmp(st->search, st->filter) == 0)
        field.suffix = kiv_arena_printf(ctx, "%d found", st->match_count);
    // The field edits st->search only. st->filter keeps the text the cache was built with until
    // kiv_log_view_update_matches sees the two differ.
    kiv_text_field(ctx, kiv_id_hash(ctx, "search"), st->search, (int32_t)sizeof st->search, &field, 0, 0,
                   kiv_log_icon_search);
    // The last index must be read before another item is added, or the minimum width would land on
    // the wrong item.
    kiv_item* field_item = kiv_item_at(ctx, kiv_kit_last_index(ctx));
    if (field_item) field_item->min_width = 140.0f;

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 4.0f});
    // The toggle writes straight into st->follow, so the old value is kept to tell the moment it
    // is switched on from a frame where it was on already.
    const uint8_t was_following = st->follow;
    const char* follow_label = "Follow";
    const char* follow_icon = kiv_log_icon_follow;
    kiv_toggle_group_options follow{};
    follow.icons = &follow_icon;
    follow.size = KIV_SIZE_SM;
    kiv_toggle_group(ctx, "follow", &follow_label, 1, &st->follow, &follow);
    // 1e9 stands for as far down as possible. While follow mode holds, kiv_log_follow replaces it
    // with the exact bottom later in the frame.
    if (st->follow && !was_following) kiv_kit_state_of<kiv_scroll_state>(ctx, f.scroll_id)->target_y = 1e9f;

    kiv_button_options copy = kiv_kit_options<kiv_button_options>(nullptr);
    copy.size = KIV_SIZE_SM;
    copy.tooltip = "Copy lines";
    copy.disabled = st->match_count == 0 ? 1 : 0;
    const char* copy_icon = kiv_log_icon_copy;
    // A copy_time of 0 means nothing was copied yet. The wake brings the copy icon back without
    // any input: 0.5 seconds after a copy, it is set for 1.2 - 0.5 + 0.01 = 0.71 seconds ahead.
    const double since = kiv_ctx_time(ctx) - st->copy_time;
    if (st->copy_time > 0.0 && since < kiv_log_copied_seconds) {
        copy_icon = kiv_log_icon_copied;
        copy.color = kiv_palette_get(ctx, KIV_PAL_SUCCESS);
        kiv_ctx_request_wake(ctx, (float)(kiv_log_copied_seconds - since) + 0.01f);
    }
    // The id stays the copy icon's while the check mark stands in for it.
    const uint32_t copy_id = kiv_id_hash_str(kiv_log_icon_copy, kiv_id_hash(ctx, copy.tooltip));
    if (kiv_icon_button_with_id(ctx, copy_id, copy_icon, &copy)) f.copy_requested = true;

    kiv_button_options clear = kiv_kit_options<kiv_button_options>(nullptr);
    clear.size = KIV_SIZE_SM;
    clear.tooltip = "Clear log";
    clear.disabled = !log || log->count == 0 ? 1 : 0;
    // The clear keeps log->total, so sequence numbers go on and the cached matches all fall below
    // the oldest held number; the refresh that follows drops them. The selection and cursor name
    // lines that are gone and are reset here.
    if (kiv_icon_button(ctx, kiv_log_icon_clear, &clear) && log) {
        kiv_log_clear(log);
        st->selection_active = 0;
        st->cursor_valid = 0;
    }
    kiv_item_parent_pop(ctx); // the follow, copy and clear row
    kiv_item_parent_pop(ctx); // the toolbar
}

kiv_color kiv_log_alpha(kiv_color c, float factor) { return kiv_color_scale_alpha(c, factor); }

// Fills the one style record that all rows of this frame point to, so colours, column offsets and
// the filter are worked out once and not per row.
kiv_log_row_style* kiv_log_style(kiv_ctx* ctx, const kiv_log_view_frame& f, float size, kiv_color list_fill) {
    kiv_log_row_style* rs = kiv_frame_record<kiv_log_row_style>(ctx);
    memset(rs, 0, sizeof *rs);
    const bool dark = kiv_theme_dark(ctx) != 0;
    rs->font_size = size;
    rs->line_height = f.row_height;
    rs->timestamps = f.timestamps ? 1 : 0;
    rs->time_x = 12.0f;
    // Columns follow from the widest text each can hold. With 7 pixels a character, the twelve of
    // the time give 84 + 12 + 14 = 110 for the level, and the five of "error" give 110 + 35 + 14 =
    // 159 for the text. Without timestamps the level moves to 12 and the text to 61.
    rs->level_x = f.timestamps ? kiv_text_measure_mono(ctx, size, "00:00:00.000", -1, 0) + 12.0f + 14.0f : rs->time_x;
    rs->text_x = rs->level_x + kiv_text_measure_mono(ctx, size, "error", -1, 0) + 14.0f;
    // Takes the filter the matches were built with, so the marks in a row agree with the reason it
    // is listed. With no filter, search_text stays null and the row draw skips the marks.
    const int32_t n = (int32_t)strlen(f.state->filter);
    if (n > 0) {
        rs->search_text = kiv_arena_strdup(ctx, f.state->filter);
        rs->search_length = n;
    }
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_color warning = kiv_palette_get(ctx, KIV_PAL_WARNING);
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    const kiv_color text[5] = {muted, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), fg,
                               kiv_color_mix(fg, warning, dark ? 0.45f : 0.35f),
                               kiv_color_mix(fg, danger, dark ? 0.5f : 0.4f)};
    const kiv_color label[5] = {muted, muted, kiv_palette_get(ctx, KIV_PAL_INFO), warning, danger};
    // The first three levels have no tint; the row draw fills a level background only when its
    // alpha is above 0.
    const kiv_color background[5] = {0, 0, 0, kiv_log_alpha(warning, dark ? 0.1f : 0.08f),
                                     kiv_log_alpha(danger, dark ? 0.12f : 0.07f)};
    for (int32_t k = 0; k < 5; k++) {
        rs->text_colors[k] = text[k];
        rs->label_colors[k] = label[k];
        rs->row_backgrounds[k] = background[k];
    }
    rs->time_color = muted;
    rs->hover_color = kiv_palette_get(ctx, KIV_PAL_HOVER);
    // A theme without an accent takes its selection, cursor and match colours from the pressed and
    // foreground colours instead.
    if (kiv_theme_accent(ctx) != 0) {
        const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
        rs->selection_color = kiv_color_mix(list_fill, accent, dark ? 0.18f : 0.11f);
        rs->cursor_color = accent;
        rs->match_color = kiv_log_alpha(accent, dark ? 0.32f : 0.2f);
    } else {
        rs->selection_color = kiv_palette_get(ctx, KIV_PAL_PRESSED);
        rs->cursor_color = fg;
        rs->match_color = kiv_log_alpha(fg, dark ? 0.32f : 0.2f);
    }
    return rs;
}

// Follow mode: the wheel, a key or the thumb leave it; the wheel, the thumb or End at
// the bottom take it up again; while it holds, the view stays at the bottom.
void kiv_log_follow(kiv_ctx* ctx, const kiv_log_view_frame& f, kiv_scroll_state* s, float wheel_y) {
    kiv_log_view_state* st = f.state;
    // The height comes from this frame's matches, so the bottom already counts new lines: 100 rows
    // of 22 give 2212, and with a view of 300 the bottom is 1912. Content shorter than the view
    // gives 0.
    const float content = (float)st->match_count * f.row_height + 12.0f;
    const float bottom = fmaxf(content - f.view_height, 0.0f);
    // Uses the sizes held in the scroll state, not the new content height above, so fresh lines
    // alone do not make a view resting at the end look scrolled away. One pixel of slack absorbs
    // rounding.
    const bool at_bottom = s->target_y >= fmaxf(s->content_h - s->view_h, 0.0f) - 1.0f;
    if (st->follow) {
        // A positive wheel value scrolls up. Dragging the thumb ends follow mode only once it is
        // off the bottom, so merely grabbing it there changes nothing.
        if (wheel_y > 0.0f || f.key_left_last_row || (s->dragging && !at_bottom)) {
            st->follow = 0;
        } else if (s->target_y != bottom) {
            s->target_y = bottom;
            kiv_ctx_request_frame(ctx);
        }
    } else if ((wheel_y < 0.0f || s->dragging || f.follow_requested) && at_bottom) {
        st->follow = 1;
        s->target_y = bottom;
    }
}

// Turns match i into a frame record and a box of fixed height with the draw callback attached. A
// match whose line the log no longer holds adds no box.
void kiv_log_push_row(kiv_ctx* ctx, const kiv_log_view_frame& f, const kiv_log_row_style* rs, int32_t i,
                      bool show_cursor) {
    kiv_log_view_state* st = f.state;
    const uint64_t n = st->matches[i];
    // Sequence numbers run up to total, and the held lines are the last count of them: with total
    // 1000 and count 200 the oldest is 800, and number 850 is index 50. The range test comes first
    // because the difference is unsigned and would wrap below the oldest.
    const uint64_t oldest = f.log->total - (uint64_t)f.log->count;
    if (n < oldest || n >= f.log->total) return;
    const char* text = nullptr;
    const kiv_log_line* l = kiv_log_get(f.log, (int32_t)(n - oldest), &text);
    if (!l) return;
    kiv_log_row* row = kiv_frame_record<kiv_log_row>(ctx);
    memset(row, 0, sizeof *row);
    int32_t shown = (int32_t)l->length;
    if (l->length > (uint32_t)kiv_log_row_cut) {
        shown = kiv_log_row_cut;
        // Never cut inside a UTF-8 sequence.
        while (shown > 0 && ((uint8_t)text[shown] & 0xC0) == 0x80) shown--;
    }
    // The draw callback reads the row after this function returns, and a later add may reuse the
    // ring's bytes, so the row gets its own copy. The extra byte is for the NUL.
    char* copy = (char*)kiv_arena_alloc(ctx, (uint64_t)shown + 1);
    memcpy(copy, text, (size_t)shown);
    copy[shown] = 0;
    row->style = rs;
    row->text = copy;
    row->length = shown;
    row->remaining = (int32_t)(l->length - (uint32_t)shown);
    if (f.timestamps) kiv_log_time_text(l->time, row->time_text);
    row->level = l->level;
    // The cursor may lie above or below the anchor, so the ends are sorted first. Both ends belong
    // to the selection, and comparing sequence numbers keeps it on the same lines when rows shift.
    const uint64_t lo = st->anchor < st->cursor ? st->anchor : st->cursor;
    const uint64_t hi = st->anchor < st->cursor ? st->cursor : st->anchor;
    row->selected = st->selection_active && n >= lo && n <= hi ? 1 : 0;
    row->cursor = show_cursor && st->cursor_valid && n == st->cursor ? 1 : 0;
    row->hover_fade = i == f.hovered_row ? st->hover_fade : 0.0f;
    // Only built rows are measured, so the horizontal extent grows as wider lines come into view
    // and shrinks again only when the cache is rebuilt. The sample text reserves six digits for
    // the count of bytes left out.
    float width = kiv_text_measure_mono(ctx, rs->font_size, copy, shown, 0);
    if (row->remaining > 0) width += kiv_text_measure_mono(ctx, rs->font_size, "  ... 000000 more bytes", -1, 0);
    if (width > st->max_text_width) st->max_text_width = width;
    const int32_t index = kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(f.row_height)});
    kiv_item_attach_draw(ctx, index, kiv_log_row_draw, row, false);
}

// A log that holds lines but lists none is told apart from one with no lines at all; a null log
// arrives here as the empty header and counts as the latter.
void kiv_log_empty_text(kiv_ctx* ctx, const kiv_log_buffer* log) {
    kiv_kit_box_open(ctx, 0,
                     {.align = KIV_ALIGN_CENTER, .justify = KIV_JUSTIFY_CENTER, .width = kiv_grow, .height = kiv_grow});
    kiv_kit_text(ctx, log->count > 0 ? "No lines match the filter" : "No log lines yet",
                 {.size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)});
    kiv_item_parent_pop(ctx);
}

} // namespace

// Rounds to whole milliseconds before splitting, so a carry reaches the seconds: 3661.5 becomes
// 3661500 and prints 01:01:01.500. Hours wrap at 24, so 86400 prints 00:00:00.000. Negative, huge
// or not-a-number input prints as zero time. The remainders bound every field, so the result takes
// 12 characters and a NUL.
void kiv_log_time_text(double seconds, char out[16]) {
    uint64_t ms = 0;
    // Not-a-number fails both tests, and converting it to an integer is undefined.
    if (seconds >= 0.0 && seconds <= 1e12) ms = (uint64_t)(seconds * 1000.0 + 0.5);
    snprintf(out, 16, "%02u:%02u:%02u.%03u", (unsigned)(ms / 3600000 % 24), (unsigned)(ms / 60000 % 60),
             (unsigned)(ms / 1000 % 60), (unsigned)(ms % 1000));
}

// An unknown level reads as info, as in the row draw. No name is longer than five characters; the
// level column and the size sum in kiv_log_view_copy depend on that.
const char* kiv_log_level_name(uint8_t level) {
    static const char* const names[5] = {"trace", "debug", "info", "warn", "error"};
    return names[level < 5 ? level : (uint8_t)KIV_LOG_INFO];
}

extern "C" {

// The match array belongs to the state block and must go back through the same context allocator
// that kiv_log_match_append grows it with.
void kiv_log_view_state_free(kiv_ctx* ctx, void* block) {
    kiv_log_view_state* st = (kiv_log_view_state*)block;
    kiv_mem_free(ctx, st->matches);
    st->matches = nullptr;
    st->match_capacity = 0;
    st->match_count = 0;
}

void kiv_log_view(kiv_ctx* ctx, const char* label, kiv_log_buffer* log, const kiv_log_view_options* options) {
    if (!ctx) return;
    const kiv_log_view_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_log_view_frame f{};
    f.state = kiv_kit_state_owned<kiv_log_view_state>(ctx, id ^ kiv_salt_log_view_state, kiv_log_view_state_free);
    kiv_log_view_state* st = f.state;
    // The first call for this id starts with follow mode and every level on; later calls keep what
    // the user has set.
    if (!st->initialised) {
        st->initialised = 1;
        st->follow = 1;
        memset(st->levels, 1, sizeof st->levels);
    }
    f.log = log ? log : &kiv_log_empty_header;
    f.list_id = id ^ kiv_salt_log_view_rows;
    f.scroll_id = id ^ kiv_salt_log_view_scroll;
    f.timestamps = o.timestamps != 0;
    f.hovered_row = -1;

    // A height of 0 means 320, a positive one is taken as given, and a negative one makes the root
    // grow instead.
    const float widget_height = o.height > 0.0f ? o.height : 320.0f;
    const int32_t root = kiv_kit_box_open(ctx, id,
                                          {.gap = 8.0f,
                                           .width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width,
                                           .height = o.height < 0.0f ? kiv_grow : kiv_fixed(widget_height)});
    kiv_item* root_item = kiv_item_at(ctx, root);
    // The row draw places its columns at offsets from the left edge, so the panel reads left to
    // right unless a direction is already set on the item.
    if (root_item->text_direction == KIV_DIRECTION_INHERIT) root_item->text_direction = KIV_DIRECTION_LTR;

    // A size that is zero, negative or not finite becomes 12 before scaling. Rows are whole pixels
    // high: 12 gives 21.6 + 0.5, floored to 22.
    const float size = kiv_text_scaled(ctx, o.size > 0.0f && isfinite(o.size) ? o.size : 12.0f);
    // A size so small its rows round to nothing would leave nothing to divide by.
    f.row_height = fmaxf(floorf(size * 1.8f + 0.5f), 1.0f);
    // Only looks the scroll state up, as there may be none before the first layout. The view
    // height is therefore the last known one, or 300 until then.
    const kiv_scroll_state* known = kiv_kit_state_find<kiv_scroll_state>(ctx, f.scroll_id);
    f.view_height = known && known->view_h > 0.0f ? known->view_h : kiv_log_unknown_view;

    kiv_id_push(ctx, label);
    if (!o.no_toolbar) kiv_log_view_toolbar(ctx, f, log, id);
    // Mouse and keys turn row numbers into entries of st->matches, so the cache has to be current
    // before either runs. The copy comes last because both the toolbar button and Ctrl+C may ask
    // for it.
    kiv_log_view_update_matches(ctx, f);
    kiv_log_view_mouse(ctx, f);
    kiv_log_view_keys(ctx, f);
    if (f.copy_requested) kiv_log_view_copy(ctx, f);
    kiv_kit_hover_fade(ctx, &st->hover_fade, f.hovered_row >= 0 && !f.list_active, 0.1f, 0.1f);

    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color list_fill =
        dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.4f)
             : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    const int32_t container = kiv_kit_box_open(ctx, 0,
                                               {.width = kiv_grow,
                                                .height = kiv_grow,
                                                .min_height = 80.0f,
                                                .fill = list_fill,
                                                .border = 1.0f,
                                                .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                                .radius = kiv_kit_metrics(ctx).radius_control});
    const bool show_cursor = kiv_kit_has_focus(ctx, f.list_id) && f.focus_visible;
    if (show_cursor) kiv_item_focus_ring(ctx, container, 1.0f);

    // The box uses the wheel up as it opens; follow mode reads it first.
    const float wheel_y = kiv_kit_wheel_target(ctx, f.scroll_id) ? kiv_kit_wheel(ctx).y : 0.0f;
    kiv_box_options box = kiv_kit_options<kiv_box_options>(nullptr);
    box.width = kiv_grow;
    box.height = kiv_grow;
    const int32_t scroll_box = kiv_scroll_box_begin(ctx, f.scroll_id, &box, 1);
    // Runs after the box has opened, so the target it sets for follow mode is not moved again by
    // the wheel handling there.
    kiv_log_follow(ctx, f, kiv_kit_state_of<kiv_scroll_state>(ctx, f.scroll_id), wheel_y);

    const float h = f.row_height, g = f.view_height;
    const int32_t count = st->match_count;
    // The list is as tall as all matches together though few rows are built, 22012 for 1000 rows
    // of 22, which keeps the scroll range right. It is at least as tall as the view, so the space
    // below a short list still takes clicks.
    const int32_t list = kiv_kit_box(ctx, f.list_id,
                                     {.width = kiv_grow, .height = kiv_fixed(fmaxf((float)count * h + 12.0f, g))});
    kiv_item_mark_hit(ctx, list, 1);
    kiv_item_parent_push(ctx, list);
    const kiv_log_row_style* rs = kiv_log_style(ctx, f, size, list_fill);
    if (count > 0) {
        // Finds the rows in view with two spare on each side. At y 2200, with rows of 22 and a
        // view of 300, first is 99 - 2 = 97 and end is 114 + 2 = 116, so rows 97 to 115 are built.
        // The limits are applied in double before the casts, and a position past the end leaves an
        // empty range.
        const double y = (double)kiv_item_at(ctx, scroll_box)->scroll_y;
        const double first = fmax(floor((y - kiv_log_list_pad) / h) - 2.0, 0.0);
        const double end = fmin((double)count, ceil((y + g) / h) + 2.0);
        const int32_t end_row = end > 0.0 ? (int32_t)end : 0;
        const int32_t start = first < end ? (int32_t)first : end_row;
        // One spacer replaces the rows skipped above: 97 rows of 22 and the pad of 6 make 2140,
        // which puts row 97 where it belongs.
        kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed((float)start * h + kiv_log_list_pad)});
        for (int32_t i = start; i < end_row; i++) kiv_log_push_row(ctx, f, rs, i, show_cursor);
    } else {
        kiv_log_empty_text(ctx, f.log);
    }
    // Set after the rows are pushed, because each may have raised max_text_width.
    kiv_item_at(ctx, list)->min_width = rs->text_x + st->max_text_width + 12.0f;
    kiv_item_parent_pop(ctx); // the row list
    kiv_item_parent_pop(ctx); // the scroll box
    kiv_item_parent_pop(ctx); // the container
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the root
    kiv_kit_set_last(ctx, id, root);
}

// Paints from back to front: background, cursor bar, time and level, match marks, then the text.
// It reads only the record and its style, never the log.
void kiv_log_row_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_log_row& row = *(const kiv_log_row*)data;
    const kiv_log_row_style& rs = *row.style;
    const float x = item->x, y = item->y, w = item->w, h = item->h, s = rs.font_size;
    const uint8_t level = row.level < 5 ? row.level : (uint8_t)KIV_LOG_INFO;
    // The selection colour replaces both the level tint and the hover fade.
    if (row.selected) {
        kiv_draw_rect(ctx, {x, y, w, h}, nullptr, rs.selection_color);
    } else {
        if (kiv_color_a(rs.row_backgrounds[level]) > 0) kiv_draw_rect(ctx, {x, y, w, h}, nullptr, rs.row_backgrounds[level]);
        if (row.hover_fade > 0.0f)
            kiv_draw_rect(ctx, {x, y, w, h}, nullptr, kiv_color_scale_alpha(rs.hover_color, row.hover_fade));
    }
    if (row.cursor) kiv_draw_rect(ctx, {x, y, 2.0f, h}, nullptr, rs.cursor_color);
    const float top = y + (h - kiv_text_block_height(ctx, KIV_FONT_MONO, s)) * 0.5f;
    if (rs.timestamps)
        kiv_text_draw(ctx, KIV_FONT_MONO, s, x + rs.time_x, top, rs.time_color, row.time_text,
                      (int32_t)strlen(row.time_text), 0);
    const char* name = kiv_log_level_name(level);
    kiv_text_draw(ctx, KIV_FONT_MONO, s, x + rs.level_x, top, rs.label_colors[level], name, (int32_t)strlen(name), 0);
    const float text_x = x + rs.text_x;
    // Only the shown part is searched, so a line matched by text beyond the cut is listed without
    // a mark.
    if (rs.search_text && rs.search_length > 0) {
        const float radii[4] = {3, 3, 3, 3};
        const int32_t n = rs.search_length;
        // The index moves by one after a miss and by the whole length after a hit, so marks never
        // overlap: "aa" in "aaaa" is marked at 0 and 2.
        for (int32_t i = 0; i + n <= row.length;) {
            if (!kiv_log_matches_at(row.text + i, rs.search_text, (uint32_t)n)) {
                i++;
                continue;
            }
            // Both edges are measured from the start of the row, so the mark lines up with the
            // text as it is drawn in one run.
            const float from = kiv_text_measure_mono(ctx, s, row.text, i, 0);
            const float to = kiv_text_measure_mono(ctx, s, row.text, i + n, 0);
            kiv_draw_rect(ctx, {text_x + from - 1.0f, y + 3.0f, to - from + 2.0f, h - 6.0f}, radii, rs.match_color);
            i += n;
        }
    }
    kiv_text_draw(ctx, KIV_FONT_MONO, s, text_x, top, rs.text_colors[level], row.text, row.length, 0);
    if (row.remaining > 0) {
        char more[48];
        // Even a ten-digit number needs only 27 characters, so nothing is cut and m is the exact
        // length to draw.
        const int m = snprintf(more, sizeof more, "  ... %d more bytes", row.remaining);
        const float after = kiv_text_measure_mono(ctx, s, row.text, row.length, 0);
        kiv_text_draw(ctx, KIV_FONT_MONO, s, text_x + after, top, rs.time_color, more, m, 0);
    }
}

} // extern "C"
