// The network waterfall: a header of column names over a time ruler, a virtual list of
// 26-px request rows whose bars are drawn from small per-row records, and a footer of
// totals with the phase legend. A frame costs the rows in view plus one pass over the
// requests for the axis end and the footer sums.
#include "widgets/devtools/internal.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/overlays/kiv_overlays.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// Builds the waterfall as layout items in one call to kiv_waterfall and leaves the pixels to two
// draw callbacks. It settles the selection and column widths, reduces the requests to one axis
// record, then adds header, list and footer in that order. The header's ruler and the bars hold a
// pointer to that same axis record, so it is filled before either is attached. Keys are handled
// before the rows are made, so a moved selection shows in the same frame. Rows and keys report
// through one shared result, while the selection is written through a pointer.
constexpr float kWaterfallRowHeight = 26.0f;
constexpr float kWaterfallDefaultHeight = 320.0f;
constexpr float kWaterfallNarrowBelow = 600.0f; // px of last frame's width
constexpr float kWaterfallFirstNameWidth = 208.0f;
constexpr float kWaterfallFirstView = 240.0f; // px of list assumed before it was laid out
constexpr float kWaterfallMinListHeight = 60.0f;
// Leaves free space after the last event: an end of 1000 gives an axis of 1040, so the longest bar
// stops at about 96% of the time width.
constexpr double kWaterfallAxisMargin = 1.04;
constexpr size_t kWaterfallTipBytes = 512;
// A line that starts at 447 still has 65 bytes for its text and the NUL.
constexpr size_t kWaterfallTipLinesBelow = 448; // a line starts only while fewer bytes are used
// Shown in the Size column when the size is zero, negative or NaN.
constexpr const char* kWaterfallDash = "\xe2\x80\x94";

// The index is the phase number that waterfall_phases and kiv_waterfall_phase_color use too, so
// the three orders have to change together.
const char* const kWaterfallPhaseNames[6] = {"Queued", "DNS", "Connect", "TLS", "Waiting", "Download"};

// Copies the values as they are, negatives included, so whoever reads the array has to test for a
// positive phase. The order is also the order in which a bar's pieces are laid from left to right.
void waterfall_phases(const kiv_waterfall_request& r, float out[6]) {
    out[0] = r.queued;
    out[1] = r.dns;
    out[2] = r.connect;
    out[3] = r.tls;
    out[4] = r.waiting;
    out[5] = r.download;
}

// Negative and NaN phases fail the comparison and add nothing: {5, -1, 0, 0, 20, 10} gives 35. The
// request's start is not part of the sum.
double waterfall_positive_sum(const float phases[6]) {
    double sum = 0.0;
    for (int32_t k = 0; k < 6; k++)
        if (phases[k] > 0.0f) sum += phases[k];
    return sum;
}

// The last path segment: after the last "/" that is followed by something other than
// the end, "#" or "?", looking no further than the first "#" or "?".
const char* waterfall_shown_name(const char* name) {
    // The result otherwise points into the caller's string, so it carries the query or fragment
    // with it and nothing has to be freed.
    if (!name) return "";
    const char* shown = name;
    // For "/api/users/?page=2" the slash before "users" is the last that counts, since the next
    // one is followed by "?", and the result is "users/?page=2". A name without a usable slash is
    // returned whole.
    for (const char* p = name; *p && *p != '#' && *p != '?'; p++)
        if (*p == '/' && p[1] && p[1] != '#' && p[1] != '?') shown = p + 1;
    return shown;
}

// Appends to the tooltip buffer; a line that does not fit is cut where the buffer ends.
void waterfall_tip_append(char* buffer, size_t* used, const char* format, const char* a, const char* b) {
    // snprintf returns the length it wanted, not what it wrote, so the sum is capped. With 500
    // bytes used and a 20-byte line there is room for 12, and used becomes 511, the place of the
    // NUL. A negative return leaves used alone.
    const int written = snprintf(buffer + *used, kWaterfallTipBytes - *used, format, a, b);
    if (written < 0) return;
    *used += (size_t)written < kWaterfallTipBytes - *used ? (size_t)written : kWaterfallTipBytes - 1 - *used;
}

// The name, cut at a character boundary so it leaves room for the NUL, then a line per
// positive phase and the total while fewer than 448 bytes are used.
const char* waterfall_tip(kiv_ctx* ctx, const kiv_waterfall_request& r) {
    // The text belongs to the context's arena, so no caller frees it.
    char* buffer = (char*)kiv_arena_alloc(ctx, kWaterfallTipBytes);
    if (!buffer) return nullptr;
    const char* name = r.name ? r.name : "";
    // The bound stops the scan of a very long name at the buffer's size.
    size_t used = strnlen(name, kWaterfallTipBytes);
    if (used >= kWaterfallTipBytes) {
        // name[used] is the first byte left out. While it is a UTF-8 continuation byte the cut
        // falls inside a character, so the cut moves back to that character's lead byte. A
        // three-byte character at 510 to 512 moves it from 511 to 510.
        used = kWaterfallTipBytes - 1;
        while (used > 0 && ((unsigned char)name[used] & 0xC0u) == 0x80u) used--;
    }
    memcpy(buffer, name, used);
    buffer[used] = 0;
    float phases[6];
    waterfall_phases(r, phases);
    for (int32_t k = 0; k < 6; k++) {
        // used does not shrink in this loop, so once the limit is reached the remaining phases are
        // passed over as well.
        if (!(phases[k] > 0.0f) || used >= kWaterfallTipLinesBelow) continue;
        waterfall_tip_append(buffer, &used, "\n%s  %s", kWaterfallPhaseNames[k],
                             kiv_duration_format(ctx, phases[k]));
    }
    // The total covers the positive phases alone; the start is given beside it, not added in.
    if (used < kWaterfallTipLinesBelow)
        waterfall_tip_append(buffer, &used, "\nTotal  %s, from %s",
                             kiv_duration_format(ctx, waterfall_positive_sum(phases)),
                             kiv_duration_format(ctx, r.start));
    return buffer;
}

// What one call works out for its header and rows. It lives on kiv_waterfall's stack, so draw
// callbacks, which run later, are given the axis record and not this struct. The focus flag and
// row fills are set after the header is built, which therefore can't use them. selection points at
// the caller's integer or at the widget's own state.
struct WaterfallFrame {
    uint32_t id, list;
    int32_t* selection;
    bool narrow, focused;
    float name_width;
    kiv_waterfall_axis* axis;
    kiv_kit_row_fills fills;
};

// Up, then Down, then Home and End; returns whether the selection changed.
bool waterfall_keys(kiv_ctx* ctx, int32_t* selection, int32_t count, kiv_waterfall_result* result) {
    // With nothing selected s is -1, and both Up and Down then choose row 0. At the ends they stay
    // put: with 5 rows, Down from 4 gives 4 and Up from 0 gives 0.
    const int32_t s = *selection, last = count - 1;
    int32_t d = s;
    if (kiv_input_key_pressed(ctx, KIV_KEY_UP))
        d = (s > 1 ? s : 1) - 1;
    else if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN))
        d = s + 1 < last ? s + 1 : last;
    if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) d = 0;
    // Tested after the others, so End wins when several of these keys are pressed in one frame.
    if (kiv_input_key_pressed(ctx, KIV_KEY_END)) d = last;
    // In an empty list Up and Home still compute row 0, which does not exist; the count test keeps
    // it from being stored.
    const bool moved = d != s && count > 0;
    if (moved) *selection = d;
    // Reads the selection after the move, so Down and Enter in the same frame activate the new
    // row.
    if (kiv_input_key_pressed(ctx, KIV_KEY_ENTER) && *selection >= 0) result->activated = *selection;
    // Clearing doesn't count as a move, so Escape alone asks for no scrolling.
    if (kiv_input_key_pressed(ctx, KIV_KEY_ESCAPE)) *selection = -1;
    return moved;
}

// A text item of fixed width. Header and rows pass the same widths, which is what keeps the
// columns under their titles.
int32_t waterfall_cell(kiv_ctx* ctx, const char* text, float width, int32_t font, float size, kiv_color color,
                       bool end = false) {
    const int32_t cell = kiv_kit_text(ctx, text, {.font = font, .size = size, .color = color, .line_height = 1.3f});
    kiv_item* it = kiv_item_at(ctx, cell);
    kiv_item_set_width(it, kiv_fixed(width), 0.0f);
    if (end) it->text_align = KIV_TEXT_END;
    return cell;
}

// The gap of 8, the left padding of 10 and the column widths repeat those of waterfall_row. Change
// them in both, or the ruler no longer stands over the bars.
void waterfall_header(kiv_ctx* ctx, const WaterfallFrame& f) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 8.0f,
                      .pad = {.left = 10.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(28.0f),
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                      .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER)});
    const float xs = kiv_text_scaled(ctx, m.text_xs);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    waterfall_cell(ctx, "Name", f.name_width, KIV_FONT_MEDIUM, xs, muted);
    if (!f.narrow) {
        waterfall_cell(ctx, "Method", 48.0f, KIV_FONT_MEDIUM, xs, muted);
        waterfall_cell(ctx, "Status", 44.0f, KIV_FONT_MEDIUM, xs, muted);
        waterfall_cell(ctx, "Type", 56.0f, KIV_FONT_MEDIUM, xs, muted);
        waterfall_cell(ctx, "Size", 60.0f, KIV_FONT_MEDIUM, xs, muted, true);
    } else {
        waterfall_cell(ctx, "Status", 44.0f, KIV_FONT_MEDIUM, xs, muted);
    }
    // Takes the width the fixed columns leave, as the bar cell of a row does, so both map a time
    // to the same x.
    const int32_t axis = kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_grow});
    // The drawing code measures time from the cell's left edge, so the cell is marked left to
    // right.
    kiv_item_at(ctx, axis)->text_direction = KIV_DIRECTION_LTR;
    // The ruler writes its step back into this record, which is why it is handed over writable.
    kiv_item_attach_draw(ctx, axis, kiv_waterfall_axis_draw, f.axis, false);
    kiv_item_parent_pop(ctx);
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
}

void waterfall_row(kiv_ctx* ctx, const WaterfallFrame& f, const kiv_waterfall_request& r, int32_t i,
                   kiv_waterfall_result* result) {
    // The id comes from the row's index and not from the request, so interaction state stays with
    // the position when the list changes.
    const uint32_t row = kiv_id_mix_u32(f.id ^ kiv_salt_waterfall_row_basis, (uint32_t)i);
    const uint32_t bar_id = row ^ kiv_salt_waterfall_bar_cell;
    kiv_interaction in, bar_in;
    kiv_input_interact_keep_focus(&in, ctx, row);
    kiv_input_interact_nofocus(&bar_in, ctx, bar_id);
    // The bar cell takes the pointer for its tooltip, so it stands for its row too.
    const bool hovered = in.hovered || bar_in.hovered;
    // The two ids are separate hit targets; a press on the bar has to select the row just as a
    // press on its text does.
    if (in.clicked || bar_in.clicked) {
        *f.selection = i;
        // Keys are read only while the list id has focus, so the focus goes to the list and not to
        // the row.
        kiv_kit_focus_take(ctx, f.list);
        result->clicked = i;
        if (kiv_kit_click_count(ctx) > 1) result->activated = i;
    }
    if (hovered) result->hovered = i;

    // Compared after the click is handled, so a clicked row gets its selected fill in this frame.
    const bool selected = *f.selection == i;
    const kiv_color fill = kiv_kit_row_fill(f.fills, selected, f.focused, hovered);
    kiv_kit_box_open(ctx, row,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = 8.0f,
                      .pad = {.left = 10.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kWaterfallRowHeight),
                      .fill = fill,
                      .flags = KIV_ITEM_HIT});

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float sm = kiv_text_scaled(ctx, m.text_sm), xs = kiv_text_scaled(ctx, m.text_xs);
    // A status of zero or less means no answer yet. So 404 is drawn in the danger colour, 0 and
    // 304 have a muted status, and 200 has the ordinary cell colour.
    const bool error = r.status >= 400, pending = r.status <= 0;
    const kiv_color danger = kiv_palette_get(ctx, KIV_PAL_DANGER);
    const kiv_color cells = error ? danger : kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const kiv_color status_color = error                                   ? danger
                                   : pending || (r.status >= 300 && r.status <= 399) ? kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED)
                                                                                     : cells;
    waterfall_cell(ctx, waterfall_shown_name(r.name), f.name_width, KIV_FONT_REGULAR, sm,
                   error ? danger : kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    if (!f.narrow) waterfall_cell(ctx, r.method ? r.method : "GET", 48.0f, KIV_FONT_MONO, xs, cells);
    if (pending)
        waterfall_cell(ctx, "pending", 44.0f, KIV_FONT_REGULAR, xs, status_color);
    else
        waterfall_cell(ctx, kiv_arena_printf(ctx, "%d", (int)r.status), 44.0f, KIV_FONT_MONO, xs, status_color);
    if (!f.narrow) {
        waterfall_cell(ctx, r.type ? r.type : "", 56.0f, KIV_FONT_REGULAR, xs, cells);
        waterfall_cell(ctx, r.size > 0.0 ? kiv_format_bytes(ctx, r.size) : kWaterfallDash, 60.0f, KIV_FONT_REGULAR,
                       xs, cells, true);
    }

    // Takes the rest of the row and is a hit target of its own, so the tooltip belongs to the bar
    // and not to the text columns.
    const int32_t bar = kiv_kit_box(ctx, bar_id, {.width = kiv_grow, .height = kiv_grow, .flags = KIV_ITEM_HIT});
    kiv_item_at(ctx, bar)->text_direction = KIV_DIRECTION_LTR;
    // Drawing happens after this function has returned, so the values are copied into a record
    // that lasts for the frame; the callback doesn't go back to the caller's requests.
    kiv_waterfall_row* record = kiv_frame_record<kiv_waterfall_row>(ctx);
    record->axis = f.axis;
    record->start = r.start;
    waterfall_phases(r, record->phases);
    kiv_item_attach_draw(ctx, bar, kiv_waterfall_bar_draw, record, false);
    kiv_item_parent_pop(ctx); // the row
    // The text is formatted just for a hovered bar, so the other rows in view cost no tooltip
    // work.
    if (bar_in.hovered && kiv_kit_active(ctx) == 0) kiv_tooltip_id(ctx, bar_id, waterfall_tip(ctx, r));
}

// The space between entries is each box's own padding, as the wrapping footer row sets no gap.
void waterfall_stat(kiv_ctx* ctx, const char* text, kiv_color color, float xs) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 5.0f, .pad = {2.0f, 14.0f, 2.0f, 0.0f}});
    kiv_kit_text(ctx, text, {.size = xs, .color = color, .line_height = 1.3f});
    kiv_item_parent_pop(ctx);
}

// finish is the true last end, without the margin that a.total carries.
void waterfall_footer(kiv_ctx* ctx, int32_t count, double bytes, double finish, const kiv_waterfall_axis& a) {
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .pad = {5.0f, 0.0f, 5.0f, 10.0f},
                      .width = kiv_grow,
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED),
                      .flags = KIV_ITEM_WRAP});
    const float xs = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    waterfall_stat(ctx, kiv_arena_printf(ctx, count == 1 ? "%d request" : "%d requests", (int)count), secondary, xs);
    waterfall_stat(ctx, kiv_format_bytes(ctx, bytes), secondary, xs);
    waterfall_stat(ctx, kiv_arena_printf(ctx, "Finished in %s", kiv_duration_format(ctx, finish)), secondary, xs);
    // A time of zero or less means the event has no time to show; the marker drawing uses the same
    // test.
    if (a.dom_content_loaded > 0.0)
        waterfall_stat(ctx, kiv_arena_printf(ctx, "DOMContentLoaded %s", kiv_duration_format(ctx, a.dom_content_loaded)),
                       kiv_theme_tone_color(ctx, KIV_TONE_INFO), xs);
    if (a.load > 0.0)
        waterfall_stat(ctx, kiv_arena_printf(ctx, "Load %s", kiv_duration_format(ctx, a.load)),
                       kiv_palette_get(ctx, KIV_PAL_DANGER), xs);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    // Starts at 1, so Queued has no legend entry.
    for (int32_t k = 1; k < 6; k++) {
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 5.0f, .pad = {2.0f, 10.0f, 2.0f, 0.0f}});
        // The swatch asks the same function as the bars, so legend and bars can't differ in
        // colour.
        kiv_kit_box(ctx, 0,
                    {.width = kiv_fixed(8.0f),
                     .height = kiv_fixed(8.0f),
                     .fill = kiv_waterfall_phase_color(ctx, k),
                     .radius = 2.0f});
        kiv_kit_text(ctx, kWaterfallPhaseNames[k], {.size = xs, .color = muted, .line_height = 1.3f});
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

kiv_waterfall_result kiv_waterfall(kiv_ctx* ctx, const char* label, const kiv_waterfall_request* requests,
                                   int32_t count, const kiv_waterfall_options* options) {
    const kiv_waterfall_options o = kiv_kit_options(options);
    kiv_waterfall_result result = {-1, -1, -1};
    // Two waterfalls without a label in one id scope hash the same name, so they need labels to
    // keep separate state.
    const char* name = label ? label : "waterfall";
    // From here on count alone guards access to requests: a null array is treated as an empty one.
    if (!requests || count < 0) count = 0;

    WaterfallFrame f{};
    f.id = kiv_id_hash(ctx, name);
    f.list = f.id ^ kiv_salt_waterfall_list;
    kiv_waterfall_state* st = kiv_kit_state_of<kiv_waterfall_state>(ctx, f.id ^ kiv_salt_waterfall_state);
    // A new state block can't be used as it comes, because a zero selection would mean the first
    // row.
    if (!st->initialised) {
        st->initialised = 1;
        st->own_selected = -1;
    }
    f.selection = o.selected ? o.selected : &st->own_selected;
    // Drops a selection the list no longer has: if it was 7 and there are now 5 requests, it
    // becomes -1. This writes to the caller's integer when one was given.
    if (*f.selection >= count || *f.selection < -1) *f.selection = -1;

    f.name_width = kWaterfallFirstNameWidth;
    // This frame's width is not known until layout, so the columns follow the last one; without it
    // the name column has its first width and the list is not narrow.
    if (kiv_state_rect_valid(ctx, f.id)) {
        const float w = kiv_state_rect(ctx, f.id).w;
        if (w > 0.0f) {
            f.narrow = w < kWaterfallNarrowBelow;
            // A width of 400 gives 144 px, 500 is held at 170 and 200 at 90; on the wide side 1000
            // gives 260 and 1200 is held at 300.
            f.name_width = f.narrow ? kiv_clampf(0.36f * w, 90.0f, 170.0f) : fminf(0.26f * w, 300.0f);
        }
    }

    // The one pass over every request: the last end and the bytes for the footer.
    double finish = 0.0, bytes = 0.0;
    for (int32_t i = 0; i < count; i++) {
        const kiv_waterfall_request& r = requests[i];
        // Counts a negative phase as zero, as the bar drawing does, so a bar's end and the axis
        // agree.
        const double end = r.start + (r.queued > 0.0f ? r.queued : 0.0f) + (r.dns > 0.0f ? r.dns : 0.0f) +
                           (r.connect > 0.0f ? r.connect : 0.0f) + (r.tls > 0.0f ? r.tls : 0.0f) +
                           (r.waiting > 0.0f ? r.waiting : 0.0f) + (r.download > 0.0f ? r.download : 0.0f);
        finish = end > finish ? end : finish;
        if (r.size > 0.0) bytes += r.size;
    }
    f.axis = kiv_frame_record<kiv_waterfall_axis>(ctx);
    // A marker can come after the last request: with finish 800 and load 1200 the axis runs to
    // 1248.
    const double end = fmax(finish, fmax(o.dom_content_loaded, o.load));
    // With nothing to show the axis is 1 long, so the drawing has a positive length to divide by.
    f.axis->total = end > 0.0 ? end * kWaterfallAxisMargin : 1.0;
    f.axis->dom_content_loaded = o.dom_content_loaded;
    f.axis->load = o.load;
    // Zero tells the bars that the ruler has not been drawn yet.
    f.axis->step = 0.0;

    // Positive is a height in pixels, negative fills the parent, and zero takes the default of
    // 320.
    const kiv_size_spec height = o.height > 0.0f   ? kiv_fixed(o.height)
                                 : o.height < 0.0f ? kiv_grow
                                                   : kiv_fixed(kWaterfallDefaultHeight);
    const int32_t outer = kiv_kit_box_open(ctx, f.id,
                                           {.width = o.width.mode == 0 ? kiv_grow : o.width,
                                            .height = height,
                                            .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                            .border = 1.0f,
                                            .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                            .radius = kiv_kit_metrics(ctx).radius_panel});
    // Scopes the ids made inside, such as the fixed name "rows", to this waterfall; the matching
    // pop comes after the footer.
    kiv_id_push(ctx, name);
    waterfall_header(ctx, f);

    kiv_interaction in;
    kiv_input_interact(&in, ctx, f.list);
    f.focused = kiv_kit_has_focus(ctx, f.list);
    // A focused text field keeps the arrow keys for itself. The request to scroll is stored in the
    // state because it may have to wait for a selection.
    if (f.focused && !kiv_kit_text_field_focused(ctx) && waterfall_keys(ctx, f.selection, count, &result))
        st->reveal = 1;

    const int32_t list = kiv_kit_box_open(
        ctx, f.list, {.width = kiv_grow, .height = kiv_grow, .min_height = kWaterfallMinListHeight, .flags = KIV_ITEM_HIT});
    if (in.focus_visible) kiv_item_focus_ring(ctx, list, 1.0f);
    // Done inside the open list and before its rows are chosen. A pending reveal stays set while
    // nothing is selected.
    if (st->reveal && *f.selection >= 0) {
        kiv_kit_list_reveal(ctx, *f.selection, kWaterfallRowHeight, kWaterfallFirstView, false);
        st->reveal = 0;
    }
    if (count > 0) {
        f.fills = kiv_kit_row_fills_get(ctx);
        int32_t first = 0, last = 0;
        // Receives the half-open range of rows to build, so requests outside it get no items in
        // this frame.
        kiv_virtual_list_begin(ctx, "rows", count, kWaterfallRowHeight, kiv_grow, &first, &last);
        for (int32_t i = first; i < last; i++) waterfall_row(ctx, f, requests[i], i, &result);
        kiv_virtual_list_end(ctx);
    } else {
        kiv_kit_list_empty(ctx, "No requests");
    }
    kiv_item_parent_pop(ctx); // the list

    waterfall_footer(ctx, count, bytes, finish, *f.axis);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx); // the frame
    kiv_kit_set_last(ctx, f.id, outer);
    return result;
}

} // extern "C"
