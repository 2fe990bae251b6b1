// The hex view: entry clamping, the column fit, the items, the rows copied for drawing,
// the ranges and their tooltip, and the body's draw callback.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "internal.h"
#include "widgets/salts.h"

namespace {

// A byte's two upper-case hex digits.
void kiv_hex_byte_text(uint8_t b, char out[2]) {
    static const char digits[] = "0123456789ABCDEF";
    // High digit first, so 0x4F gives '4' then 'F'. No terminator is written; callers pass the
    // text length themselves.
    out[0] = digits[b >> 4];
    out[1] = digits[b & 15];
}

void kiv_hex_view_draw_body(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_hex_view_draw& d = *(const kiv_hex_view_draw*)data;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    // Registered under the same condition as the wheel handling in kiv_hex_view_interact, which
    // needs something to scroll.
    if (d.max_scroll > 0.0) kiv_input_wheel_region(ctx, d.wheel_id, {x, y, w, h}, {x, y, w, h});
    if (d.no_data) {
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_body);
        kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, size, x + w * 0.5f, y + h * 0.5f, 1, d.muted, "No data", 0);
        return;
    }
    // The recorded layout was fitted to the body rect known while the view was being built. The
    // fit is repeated with the width the item really has, and a different column set asks for
    // another frame. This frame still paints the recorded layout, because the copied bytes and the
    // row numbers were worked out from its bytes per row.
    const kiv_hex_layout refit = kiv_hex_layout_fit(d.layout.char_width, d.layout.offset_digits,
                                                    d.requested_bytes_per_row, d.requested_ascii != 0, w);
    if (refit.bytes_per_row != d.layout.bytes_per_row || refit.show_ascii != d.layout.show_ascii)
        kiv_ctx_request_frame(ctx);
    const kiv_hex_layout& l = d.layout;
    const float cw = l.char_width, e = d.row_height, s = d.font_size;
    const float text_dy = (e - kiv_text_block_height(ctx, KIV_FONT_MONO, s)) * 0.5f;
    const uint64_t per_row = (uint64_t)l.bytes_per_row;
    const bool hovering = d.hovered >= 0;
    const int32_t hover_col = hovering ? (int32_t)((uint64_t)d.hovered % per_row) : -1;
    // UINT64_MAX stands for no row, so the comparison with r below fails for every row drawn.
    const uint64_t hover_row = hovering ? (uint64_t)d.hovered / per_row : UINT64_MAX;
    char cell[2];
    if (d.header_shown) {
        for (int32_t i = 0; i < l.bytes_per_row; i++) {
            const kiv_color c = i == hover_col ? d.strong : d.muted;
            kiv_hex_byte_text((uint8_t)i, cell);
            kiv_text_draw(ctx, KIV_FONT_MONO, s, x + kiv_hex_cell_x(l, i), y + text_dy, c, cell, 2, 0);
            // An ASCII cell is one character wide, so its heading shows just the low digit: column
            // 0x1A is headed "1A" over the hex and "A" here.
            if (l.show_ascii) kiv_text_draw(ctx, KIV_FONT_MONO, s, x + l.ascii_x + (float)i * cw, y + text_dy, c, cell + 1, 1, 0);
        }
        kiv_draw_rect(ctx, {x, y + d.header_height - 1.0f, w, 1.0f}, nullptr, d.border);
    }
    // The first row may be scrolled partly out at the top; the clip keeps it from painting over
    // the header.
    kiv_draw_push_clip(ctx, {x, y + d.header_height, w, h - d.header_height});
    const float box_r[4] = {4, 4, 4, 4}, ascii_r[4] = {3, 3, 3, 3}, bar_r[4] = {2, 2, 2, 2};
    char offset[16];
    for (uint64_t k = 0; k < d.row_count; k++) {
        const uint64_t r = d.first_row + k;
        // The subtraction is done in double and narrowed afterwards. Far into large data a float
        // could not hold the row number exactly: row 100000001 at scroll 100000000.5 must come out
        // as 0.5. The 4 px of padding has to match the one kiv_hex_view_interact subtracts when it
        // turns a pointer y into a row.
        const float top = y + d.header_height + 4.0f + (float)((double)r - d.scroll) * e;
        const uint64_t b0 = r * per_row;
        // The last row may be short: with length 20 and 16 per row, row 1 starts at 16 and has 4
        // bytes. The recorded rows all start inside the data, so n is at least 1.
        const uint64_t n = d.length - b0 < per_row ? d.length - b0 : per_row;
        const uint64_t row_last = b0 + n - 1;
        // The copy begins at first_row, so it is indexed by k, not by the absolute row r.
        const uint8_t* bytes = d.bytes + k * per_row;
        for (int32_t i = 0; i < d.range_count; i++) {
            const kiv_hex_range_draw& rg = d.ranges[i];
            // A range's end is exclusive while row_last and the columns passed on are inclusive.
            // For a range 10 to 20 with 16 per row, row 0 paints columns 10 to 15 and row 1 paints
            // 0 to 3. Ranges are painted in order, so a later one covers an earlier one, and the
            // selection then goes over them all.
            if (rg.end <= b0 || rg.start > row_last) continue;
            const uint64_t a = rg.start > b0 ? rg.start - b0 : 0;
            const uint64_t z = (rg.end - 1 < row_last ? rg.end - 1 : row_last) - b0;
            kiv_hex_view_draw_range(ctx, &d, x, top, (int32_t)a, (int32_t)z, rg.fill);
        }
        if (d.has_selection && d.selection_last >= b0 && d.selection_first <= row_last) {
            const uint64_t a = d.selection_first > b0 ? d.selection_first - b0 : 0;
            const uint64_t z = (d.selection_last < row_last ? d.selection_last : row_last) - b0;
            kiv_hex_view_draw_range(ctx, &d, x, top, (int32_t)a, (int32_t)z, d.selection);
        }
        if (r == hover_row) {
            const float hx = x + kiv_hex_cell_x(l, hover_col);
            kiv_draw_rect(ctx, {hx - 3.0f, top + 1.0f, 2.0f * cw + 6.0f, e - 2.0f}, box_r, d.hover);
            if (l.show_ascii)
                kiv_draw_rect(ctx, {x + l.ascii_x + (float)hover_col * cw - 1.0f, top + 1.0f, cw + 2.0f, e - 2.0f}, ascii_r,
                              d.hover);
        }
        const bool cursor_here = d.cursor_shown && d.cursor >= b0 && d.cursor <= row_last;
        if (cursor_here) {
            const int32_t cc = (int32_t)(d.cursor - b0);
            const float cx = x + kiv_hex_cell_x(l, cc);
            kiv_draw_rect_border(ctx, {cx - 3.0f, top + 1.0f, 2.0f * cw + 6.0f, e - 2.0f}, box_r, 0, d.cursor_color, 1.5f);
            if (l.show_ascii)
                kiv_draw_rect_border(ctx, {x + l.ascii_x + (float)cc * cw - 1.0f, top + 1.0f, cw + 2.0f, e - 2.0f}, ascii_r,
                                     0, d.cursor_color, 1.5f);
            // Half a byte has been typed: the bar marks the second digit, which is the one the
            // next key replaces.
            if (d.nibble_pending)
                kiv_draw_rect(ctx, {cx + cw, top + 4.0f, cw, e - 8.0f}, bar_r, kiv_color_scale_alpha(d.cursor_color, 0.28f));
        }
        uint64_t address = d.base_offset + b0;
        // Filled from the right, one hex digit per step, which leaves leading zeros in place. The
        // buffer's 16 characters are enough because kiv_hex_offset_digits returns 16 at most.
        for (int32_t i = l.offset_digits - 1; i >= 0; i--, address >>= 4) offset[i] = "0123456789ABCDEF"[address & 15];
        const kiv_color oc = r == hover_row || cursor_here ? d.strong : d.muted;
        kiv_text_draw(ctx, KIV_FONT_MONO, s, x + l.margin_left, top + text_dy, oc, offset, l.offset_digits, 0);
        for (uint64_t j = 0; j < n; j++) {
            const uint64_t b = b0 + j;
            kiv_color lc = d.text;
            // Searched backwards so the text takes its colour from the last range holding the
            // byte, the same one whose fill lies on top.
            for (int32_t i = d.range_count - 1; i >= 0; i--)
                if (b >= d.ranges[i].start && b < d.ranges[i].end) {
                    lc = d.ranges[i].text;
                    break;
                }
            const bool marked = (d.has_selection && b >= d.selection_first && b <= d.selection_last) ||
                                (hovering && b == (uint64_t)d.hovered);
            // A selected or hovered byte gives up its range's text colour. Zero bytes, and the
            // dots for unprintable ones, then use the stronger of the two dim colours.
            if (marked) lc = d.text;
            const kiv_color dim = marked ? d.strong : d.muted;
            const uint8_t v = bytes[j];
            kiv_hex_byte_text(v, cell);
            kiv_text_draw(ctx, KIV_FONT_MONO, s, x + kiv_hex_cell_x(l, (int32_t)j), top + text_dy, v == 0 ? dim : lc, cell,
                          2, 0);
            if (l.show_ascii) {
                const bool printable = v >= 32 && v <= 126;
                const char ch = printable ? (char)v : '.';
                kiv_text_draw(ctx, KIV_FONT_MONO, s, x + l.ascii_x + (float)j * cw, top + text_dy, printable ? lc : dim, &ch,
                              1, 0);
            }
        }
    }
    kiv_draw_pop_clip(ctx);
    if (d.max_scroll > 0.0 && d.bar_fade > 0.01f) {
        const double t = d.visible_rows, u = d.max_scroll;
        const float m = h - d.header_height;
        // The thumb's share of the track is the visible rows over all rows, with a floor of 28 px.
        // For 100 rows with 10 visible, u is 90; on a 300 px track the thumb is 30 px, and at
        // scroll 45 it sits 135 px down. kiv_hex_view_interact repeats this formula to find the
        // thumb under the pointer, so the two must change together.
        const float bh = fmaxf(28.0f, (float)(t / (u + t)) * (m - 6.0f));
        const float bw = d.bar_hot ? 8.0f : 6.0f;
        const float by = y + d.header_height + 3.0f + (float)(d.scroll / u) * (m - 6.0f - bh);
        const float rr = d.bar_hot ? 4.0f : 3.0f;
        const float radii[4] = {rr, rr, rr, rr};
        kiv_draw_rect(ctx, {x + w - bw - 3.0f, by, bw, bh}, radii,
                      kiv_color_scale_alpha(d.cursor_color, d.bar_fade * (d.bar_hot ? 0.38f : 0.26f)));
    }
}

} // namespace

extern "C" {

// The order matters: the selection is clamped to the data, the layout is fitted to the body's last
// known rect, and input is handled; after that the items are made and the draw record filled, so
// the picture already shows this frame's input.
kiv_hex_view_result kiv_hex_view(kiv_ctx* ctx, const char* label, const uint8_t* data, uint64_t length,
                                 kiv_hex_selection* selection, const kiv_hex_view_options* options) {
    const kiv_hex_view_options o = kiv_kit_options(options);
    kiv_hex_view_frame f{};
    f.edit = o.edit_data;
    // An editable buffer takes the place of data, so typed bytes are the ones shown. A null
    // pointer counts as length 0 whatever length was passed.
    f.data = o.edit_data ? o.edit_data : data;
    f.length = f.data ? length : 0;
    const bool has_data = f.length > 0;
    f.id = kiv_id_hash(ctx, label);
    f.body_id = f.id ^ kiv_salt_hex_view_body;
    f.wheel_id = f.id ^ kiv_salt_hex_view_wheel;
    f.state = kiv_kit_state_of<kiv_hex_view_state>(ctx, f.id ^ kiv_salt_hex_view_state);
    kiv_hex_view_state& st = *f.state;
    f.selection = selection ? selection : &st.selection;
    kiv_hex_selection& sel = *f.selection;
    // The data may be shorter than when the selection was made. A selection starting past the end
    // is emptied and one running over it is cut: start 8 with length 10 in 12 bytes keeps 4.
    // Comparing against f.length - sel.start avoids a sum that could overflow.
    if (has_data) {
        if (sel.cursor >= f.length) sel.cursor = f.length - 1;
        if (sel.start >= f.length) sel.length = 0;
        else if (sel.length > f.length - sel.start) sel.length = f.length - sel.start;
    } else {
        sel = kiv_hex_selection{};
    }
    // Taken after the clamping, so the changed flag reports what input did and not the clamping
    // itself.
    const kiv_hex_selection entry = sel;

    const float s = kiv_text_scaled(ctx, o.size > 0.0f && isfinite(o.size) ? o.size : 12.0f);
    // A font so small its rows round to no height would leave nothing to divide the body by.
    f.row_height = fmaxf(floorf(1.7f * s + 0.5f), 1.0f);
    const float cw = kiv_text_measure_mono(ctx, s, "0000000000000000", 16, 0) / 16.0f;
    const int32_t requested = o.bytes_per_row == 8 || o.bytes_per_row == 32 ? o.bytes_per_row : 16;
    const int32_t digits = kiv_hex_offset_digits(o.base_offset, f.length);
    const bool header = has_data && !o.no_header;
    f.header = header ? f.row_height + 1.0f : 0.0f;
    f.body_known = kiv_state_rect_valid(ctx, f.body_id) != 0;
    f.body = f.body_known ? kiv_state_rect(ctx, f.body_id) : kiv_rect{};
    // Without a rect the fit below gets width 0 and returns the preferred layout; the extra frame
    // lets it be fitted once the rect is there.
    if (!f.body_known) kiv_ctx_request_frame(ctx);
    f.layout = kiv_hex_layout_fit(cw, digits, requested, !o.no_ascii, f.body_known ? f.body.w : 0.0f);
    const uint64_t per_row = (uint64_t)f.layout.bytes_per_row;
    // Rounds up without adding to the length first, which could overflow: 17 bytes at 16 per row
    // make 2 rows.
    f.rows = has_data ? (f.length - 1) / per_row + 1 : 0;
    const float content = has_data ? (float)f.rows * f.row_height + 8.0f : 96.0f;
    // The automatic height is the rows with 8 px of padding, the header and 2 px of border, at
    // most 320. Three rows of 20 px under a 21 px header give 68 + 21 + 2 = 91.
    const float auto_height = fminf(content + f.header + 2.0f, 320.0f);
    const float widget_height = o.height > 0.0f ? o.height : auto_height;
    f.body_height = (f.body_known ? f.body.h : widget_height - 2.0f) - f.header;
    f.rows_top = f.body.y + f.header;
    // Counts fractions of a row, and is at least 1 so that a body too small for its padding still
    // gives usable scroll and thumb values.
    f.visible_rows = fmax(1.0, (double)(f.body_height - 8.0f) / (double)f.row_height);
    f.max_scroll = fmax((double)f.rows - f.visible_rows, 0.0);
    // Zero would mean that the first byte is hovered, so -1 is set before input is handled.
    f.result.hovered = -1;

    // Has to run before the record is filled: it can change the scroll, the selection, the hovered
    // byte and, when editing, the data that is copied below.
    kiv_hex_view_interact(ctx, f);

    // Items.
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color background =
        dark ? kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), kiv_palette_get(ctx, KIV_PAL_BACKGROUND), 0.4f)
             : kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED);
    kiv_kit_box_look root{};
    root.width = o.width.mode == 0 ? kiv_grow : o.width;
    // A negative height grows with the parent, zero is automatic and a positive one is fixed. When
    // growing, widget_height serves just as the estimate until the body's rect is known.
    root.height = o.height < 0.0f ? kiv_grow : kiv_fixed(widget_height);
    root.fill = background;
    root.border = 1.0f;
    root.border_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
    root.radius = kiv_kit_metrics(ctx).radius_control;
    const int32_t root_index = kiv_kit_box_open(ctx, f.id, root);
    kiv_item* root_item = kiv_item_at(ctx, root_index);
    if (root_item->text_direction == 0) root_item->text_direction = KIV_DIRECTION_LTR;
    kiv_kit_box_look body_look{};
    body_look.width = kiv_grow;
    body_look.height = kiv_grow;
    const int32_t body_index = kiv_kit_box(ctx, f.body_id, body_look);
    kiv_item_mark_hit(ctx, body_index, 1);
    const bool focused = kiv_kit_has_focus(ctx, f.body_id);
    // The body holds the focus, but the ring goes around the root so that it encloses the border.
    if (focused && f.focus_visible) kiv_item_focus_ring(ctx, root_index, 1.0f);

    kiv_hex_view_draw* d = kiv_frame_record<kiv_hex_view_draw>(ctx);
    d->layout = f.layout;
    // The request is kept as it was before fitting, so the draw callback can repeat the fit from
    // the same starting point.
    d->requested_bytes_per_row = requested;
    d->requested_ascii = o.no_ascii ? 0 : 1;
    d->wheel_id = f.wheel_id;
    d->font_size = s;
    d->row_height = f.row_height;
    d->header_height = f.header;
    d->bar_fade = st.bar_fade;
    d->scroll = st.scroll;
    d->max_scroll = f.max_scroll;
    d->visible_rows = f.visible_rows;
    d->length = f.length;
    d->base_offset = o.base_offset;
    d->header_shown = header ? 1 : 0;
    d->no_data = has_data ? 0 : 1;
    d->has_selection = sel.length > 0 ? 1 : 0;
    d->selection_first = sel.start;
    // The last byte is inclusive. An empty selection repeats its start rather than computing start
    // - 1, which would wrap at 0; has_selection keeps it from being painted.
    d->selection_last = sel.length > 0 ? sel.start + sel.length - 1 : sel.start;
    d->bar_hot = f.bar_hot ? 1 : 0;
    d->cursor_shown = has_data && focused ? 1 : 0;
    // A half-typed byte is marked just while the cursor is still on it.
    d->nibble_pending = st.nibble_pending && st.nibble_offset == sel.cursor ? 1 : 0;
    d->cursor = sel.cursor;
    d->hovered = f.result.hovered;
    d->text = fg;
    d->muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    d->strong = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    d->border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    d->hover = kiv_color_scale_alpha(fg, dark ? 0.14f : 0.09f);
    if (kiv_theme_accent(ctx) != 0) {
        const kiv_color accent = kiv_palette_get(ctx, KIV_PAL_ACCENT);
        d->selection = kiv_color_mix(background, accent, dark ? 0.32f : 0.22f);
        d->cursor_color = accent;
    } else {
        d->selection = kiv_color_mix(background, fg, dark ? 0.2f : 0.13f);
        d->cursor_color = fg;
    }

    // The rows in view, and their bytes.
    if (has_data) {
        uint64_t first = (uint64_t)floor(st.scroll);
        if (first > f.rows - 1) first = f.rows - 1;
        // The 8 px of padding is visible too, so it is added in rows. At scroll 2.5 with 10 rows
        // visible and 20 px rows, 2.5 + 10 + 0.4 rounds up to 13, plus one spare gives 14: rows 2
        // to 13 are drawn. The comparison with f.rows is made in double, before the conversion to
        // an integer.
        const double end_real = ceil(st.scroll + f.visible_rows + 8.0 / f.row_height) + 1.0;
        const uint64_t end = end_real >= (double)f.rows ? f.rows : (uint64_t)end_real;
        d->first_row = first;
        d->row_count = end > first ? end - first : 0;
        const uint64_t from = first * per_row;
        const uint64_t to = end * per_row < f.length ? end * per_row : f.length;
        const uint64_t count = to > from ? to - from : 0;
        // Only the rows in view are copied, so the cost follows the height of the view and not the
        // length of the data. The draw callback reads this copy and does not depend on the
        // caller's buffer.
        uint8_t* copy = (uint8_t*)kiv_arena_alloc(ctx, count > 0 ? count : 1);
        if (count > 0) memcpy(copy, f.data + from, (size_t)count);
        d->bytes = copy;

        // Ranges over the copied bytes, in the caller's order.
        if (o.ranges && o.range_count > 0) {
            kiv_hex_range_draw* out =
                (kiv_hex_range_draw*)kiv_arena_alloc(ctx, sizeof(kiv_hex_range_draw) * (uint64_t)o.range_count);
            int32_t n = 0;
            for (int32_t i = 0; i < o.range_count; i++) {
                const kiv_hex_range& r = o.ranges[i];
                if (r.length == 0 || r.start >= f.length) continue;
                // Cuts the range at the end of the data by comparing lengths, so a huge r.length
                // cannot overflow the sum.
                const uint64_t stop = r.start + (r.length < f.length - r.start ? r.length : f.length - r.start);
                if (stop <= from || r.start >= to) continue;
                const kiv_color tone = kiv_theme_tone_color(ctx, r.tone);
                out[n++] = {r.start, stop, kiv_color_scale_alpha(tone, dark ? 0.22f : 0.15f),
                            kiv_color_mix(fg, tone, dark ? 0.22f : 0.3f)};
            }
            d->ranges = out;
            d->range_count = n;
        }
    }
    kiv_item_attach_draw(ctx, body_index, kiv_hex_view_draw_body, d, false);

    // The tooltip of the last labelled range under the pointer.
    bool tipped = false;
    if (f.result.hovered >= 0 && o.ranges && o.range_count > 0) {
        const uint64_t b = (uint64_t)f.result.hovered;
        // Goes backwards so the topmost range wins, but one without a label is passed over and a
        // labelled range beneath it can still answer.
        for (int32_t i = o.range_count - 1; i >= 0 && !tipped; i--) {
            const kiv_hex_range& r = o.ranges[i];
            if (!r.label || !r.label[0] || r.length == 0 || r.start >= f.length) continue;
            const uint64_t inside = r.length < f.length - r.start ? r.length : f.length - r.start;
            if (b < r.start || b - r.start >= inside) continue;
            // Each range gets its own anchor id, so moving from one to another changes the
            // tooltip's owner. Using i + 1 keeps the first range's id from being the body's own.
            const uint32_t anchor = f.body_id ^ ((uint32_t)(i + 1) * kiv_salt_hex_view_range_step);
            const uint64_t col = b % per_row, row = b / per_row;
            kiv_item_parent_push(ctx, body_index);
            // The anchor covers the hovered hex cell, placed with the same offsets as the hover
            // box in the draw callback.
            kiv_item_push_overlay(ctx, anchor, kiv_hex_cell_x(f.layout, (int32_t)col) - 3.0f,
                                  f.header + 4.0f + (float)((double)row - st.scroll) * f.row_height,
                                  2.0f * cw + 6.0f, f.row_height);
            const char* text =
                kiv_arena_printf(ctx, "%s, %llu byte%s", r.label, (unsigned long long)inside, inside == 1 ? "" : "s");
            kiv_tooltip_id(ctx, anchor, text);
            kiv_item_parent_pop(ctx);
            st.tooltip_id = anchor;
            tipped = true;
        }
    }
    if (!tipped && st.tooltip_id != 0) {
        // Leaving the range starts the tooltip's delay again for the next one.
        kiv_tooltip_state* tip = kiv_kit_state_find<kiv_tooltip_state>(ctx, kiv_id_tooltip_state);
        // Cleared only while this view's anchor is the owner, so a tooltip that now belongs to
        // something else keeps its delay.
        if (tip && tip->hover_owner == st.tooltip_id) tip->hover_owner = 0;
        st.tooltip_id = 0;
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_set_last(ctx, f.id, root_index);

    kiv_hex_view_result& res = f.result;
    res.start = sel.start;
    res.length = sel.length;
    res.cursor = sel.cursor;
    res.changed = sel.start != entry.start || sel.length != entry.length || sel.cursor != entry.cursor ? 1 : 0;
    return res;
}

} // extern "C"
