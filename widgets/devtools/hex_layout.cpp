// The hex view's columns: fitting them to a width, mapping a pointer x to a byte, and
// painting a highlighted run of cells.
#include <math.h>

#include "internal.h"

namespace {

// The columns for n bytes per row with the normal (12 px) or tight (8 px) margins.
kiv_hex_layout kiv_hex_geometry(float cw, int32_t digits, int32_t n, bool ascii, bool tight) {
    kiv_hex_layout l{};
    const float margin = tight ? 8.0f : 12.0f;
    l.bytes_per_row = n;
    l.offset_digits = digits;
    l.show_ascii = ascii ? 1 : 0;
    l.char_width = cw;
    l.margin_left = margin;
    l.margin_right = margin;
    // The offset column is its digits plus the left margin, then a gap of 2 characters, or 1.5
    // when tight. With 8 digits at cw 7 and normal margins the cells start at 56 + 12 + 14 = 82.
    l.hex_x = (float)digits * cw + margin + (tight ? 1.5f : 2.0f) * cw;
    l.group_gap = cw;
    const float hex_end = kiv_hex_cells_end(l);
    l.ascii_x = hex_end + 2.0f * cw;
    l.total_width = (ascii ? l.ascii_x + (float)n * cw : hex_end) + margin;
    return l;
}

} // namespace

kiv_hex_layout kiv_hex_layout_fit(float cw, int32_t digits, int32_t bytes_per_row, bool ascii, float width) {
    int32_t n = bytes_per_row == 8 || bytes_per_row == 32 ? bytes_per_row : 16;
    kiv_hex_layout l = kiv_hex_geometry(cw, digits, n, ascii, false);
    // A width of zero or less means it is not known yet, so the preferred layout is returned
    // unfitted. Otherwise space is given up in order: halve the row down to 8 bytes, drop the
    // ASCII column, tighten the margins, and last 4 bytes per row, which is returned even if it is
    // still too wide.
    if (width <= 0.0f || l.total_width <= width) return l;
    while (n > 8) {
        n /= 2;
        l = kiv_hex_geometry(cw, digits, n, ascii, false);
        if (l.total_width <= width) return l;
    }
    if (ascii) {
        l = kiv_hex_geometry(cw, digits, 8, false, false);
        if (l.total_width <= width) return l;
    }
    l = kiv_hex_geometry(cw, digits, 8, false, true);
    if (l.total_width <= width) return l;
    return kiv_hex_geometry(cw, digits, 4, false, true);
}

int32_t kiv_hex_offset_digits(uint64_t base_offset, uint64_t length) {
    int32_t digits = 0;
    if (length > 0) {
        // Tests for wrap-around before adding: a last offset past 64 bits gets the full 16 digits.
        if (base_offset > UINT64_MAX - (length - 1)) return 16;
        for (uint64_t v = base_offset + (length - 1); v != 0; v >>= 4) digits++;
    } else {
        for (uint64_t v = base_offset; v != 0; v >>= 4) digits++;
    }
    // Rounds up to an even count: a last offset of 0x10000 needs 5 digits and gets 6.
    digits += digits & 1;
    return digits < 4 ? 4 : digits;
}

extern "C" {

int64_t kiv_hex_hit_column(const kiv_hex_layout* layout, float x, uint64_t row, uint64_t length, int clamp) {
    if (!layout || layout->bytes_per_row <= 0) return -1;
    const kiv_hex_layout& l = *layout;
    const float cw = l.char_width;
    const int32_t n = l.bytes_per_row;
    const float hex_end = kiv_hex_cells_end(l);
    int32_t column = -1;
    if (x >= l.hex_x - cw * 0.5f && x <= hex_end + cw * 0.5f) {
        column = n - 1;
        for (int32_t i = 0; i + 1 < n; i++) {
            // The boundary lies halfway between the end of one cell's two digits and the start of
            // the next, so the gap is shared by both.
            const float mid = (kiv_hex_cell_x(l, i) + 2.0f * cw + kiv_hex_cell_x(l, i + 1)) * 0.5f;
            if (x < mid) {
                column = i;
                break;
            }
        }
    } else if (l.show_ascii && x >= l.ascii_x - cw * 0.5f && x <= l.ascii_x + (float)n * cw + cw * 0.5f) {
        // The accepted area reaches half a character past each side, where the division gives -1
        // or n; the clamp brings those back to a real column.
        column = kiv_clampi((int32_t)floorf((x - l.ascii_x) / cw), 0, n - 1);
    } else if (clamp) {
        // Between the two columns the nearer one decides: close to the ASCII side means its first
        // character, close to the hex side the row's last cell.
        const bool gap_right = l.show_ascii && x > (hex_end + l.ascii_x) * 0.5f && x < l.ascii_x;
        column = x < l.hex_x || gap_right ? 0 : n - 1;
    }
    if (column >= 0) {
        const uint64_t per_row = (uint64_t)n;
        // Keeps row * per_row + column within 64 bits.
        if (row <= (UINT64_MAX - (uint64_t)column) / per_row) {
            const uint64_t byte = row * per_row + (uint64_t)column;
            if (byte < length && byte <= (uint64_t)INT64_MAX) return (int64_t)byte;
        }
    }
    // A position past the data becomes the last byte when clamping: with length 20 and 16 per row,
    // row 1 column 9 is byte 25 and gives 19. Empty data still gives -1.
    if (clamp && length > 0) return (int64_t)(length - 1 > (uint64_t)INT64_MAX ? (uint64_t)INT64_MAX : length - 1);
    return -1;
}

void kiv_hex_view_draw_range(kiv_ctx* ctx, const kiv_hex_view_draw* draw, float x, float y, int32_t first,
                             int32_t last, kiv_color color) {
    // Both columns are inclusive and count within one row, so a run over several rows needs a call
    // for each.
    if (!ctx || !draw || first > last) return;
    const kiv_color c = kiv_color_resolve(ctx, color);
    if ((c >> 24) == 0) return;
    const kiv_hex_layout& l = draw->layout;
    const float cw = l.char_width;
    const float radii[4] = {4.0f, 4.0f, 4.0f, 4.0f};
    const float top = y + 1.0f;
    const float h = draw->row_height - 2.0f;
    const float left = x + kiv_hex_cell_x(l, first) - 0.4f * cw;
    const float right = x + kiv_hex_cell_x(l, last) + 2.0f * cw + 0.4f * cw;
    if (right - left > 0.0f && h > 0.0f) kiv_draw_rect(ctx, {left, top, right - left, h}, radii, c);
    if (l.show_ascii && h > 0.0f) {
        const float ax = x + l.ascii_x + (float)first * cw - 1.0f;
        kiv_draw_rect(ctx, {ax, top, (float)(last - first + 1) * cw + 2.0f, h}, radii, c);
    }
}

} // extern "C"
