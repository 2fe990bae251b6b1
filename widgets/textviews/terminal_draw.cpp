// The terminal's scrollback drawing: the visible rows of the line buffer wrapped at the
// widget's column count, colour sequences read as select graphic rendition, the mouse
// selection, block elements as exact cell rectangles and a thin scroll bar.
#include "widgets/textviews/internal.h"

#include "core/color_internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// The sixteen named colours, 0xRRGGBB: black, red, green, yellow, blue, magenta, cyan,
// white, then the bright ones. The terminal's own, whatever the theme's colours.
constexpr uint32_t kTerminalDarkColors[16] = {
    0x52525B, 0xFF6B6B, 0x5BD18B, 0xF5C451, 0x6AA8FF, 0xD38CF2, 0x4FD1D9, 0xD4D4D8,
    0x71717A, 0xFF8F8F, 0x7EE2A8, 0xFFD97A, 0x93C0FF, 0xE2ADF7, 0x7FE3E9, 0xFAFAFA,
};
// Used with a light theme, with the same index order as the dark table.
constexpr uint32_t kTerminalLightColors[16] = {
    0x27272A, 0xC4302B, 0x2E7D32, 0x9A6700, 0x1F5FBF, 0x8E3FB0, 0x0F7C84, 0x71717A,
    0x52525B, 0xE5484D, 0x30A46C, 0xB08300, 0x3E7BFA, 0xAB4ABA, 0x12A4AD, 0x18181B,
};
// Channel levels of the 6 x 6 x 6 cube.
constexpr uint32_t kTerminalCubeLevels[6] = {0, 95, 135, 175, 215, 255};
// Parameters of one sequence beyond this count are ignored.
constexpr int32_t kTerminalSgrParams = 16;

// The pointer mapping in terminal.cpp subtracts the same 10 and 6 pixels; change them together, or
// the mouse selects beside the text.
constexpr float kTerminalTextLeft = 10.0f, kTerminalTextTop = 6.0f;
constexpr float kTerminalBoldOffset = 0.45f; // pixels: the second pass of bold text
constexpr float kTerminalDimAlpha = 0.6f;

// Lives for one drawing of one terminal. It borrows the record and holds no position of its own:
// the methods get the row or column they draw as arguments.
struct terminal_painter {
    kiv_ctx* ctx;
    const kiv_terminal_draw_record* r;
    float x, y, w, h;
    float text_x;  // x of column 0
    float extent;  // the mono font's line block
    float scale;   // device pixels per logical pixel
    bool dark;
    kiv_color surface;

    // The scroll is subtracted in double before the cast, so large row numbers lose no precision.
    // Row 12 at scroll 10.5 with rows of 19 lies 6 + 28.5 pixels below the top.
    float row_top(int64_t row) const {
        return y + kTerminalTextTop + (float)(((double)row - r->scroll) * r->line_height);
    }
    // Rounds to whole device pixels: at scale 2, 10.3 becomes 21 / 2 = 10.5.
    float snap(float v) const { return roundf(v * scale) / scale; }

    void cell_rect(float x0, float y0, float x1, float y1, kiv_color c) const {
        // The edges are rounded, not the width, so two cells that share an edge meet without a gap
        // or an overlap.
        const float sx0 = snap(x0), sy0 = snap(y0);
        kiv_draw_rect(ctx, kiv_rect{sx0, sy0, snap(x1) - sx0, snap(y1) - sy0}, nullptr, c);
    }

    // Selected cells of one line, row by row; the line end shows as one more cell.
    void selection(uint64_t number, uint32_t columns, int64_t first_row, int64_t rows) const {
        if (!r->selection || number < r->selection_start_line || number > r->selection_end_line) return;
        const int64_t from = number == r->selection_start_line ? r->selection_start_column : 0;
        // A line whose selection goes on into the next gets one cell more than its text, which
        // also makes a selected empty line visible.
        const int64_t to = number == r->selection_end_line ? r->selection_end_column : (int64_t)columns + 1;
        const int64_t m = r->columns;
        for (int64_t k = 0; k < rows; k++) {
            const int64_t lo = from > k * m ? from : k * m;
            // The last row has no right limit, so the extra cell for the line end still shows
            // after a full row.
            const int64_t row_end = k + 1 < rows ? (k + 1) * m : INT64_MAX;
            // Columns 70 to 100 in a wrap of 80 give 70 to 80 in the first row and, in the second,
            // 20 cells from its left edge.
            const int64_t hi = to < row_end ? to : row_end;
            if (hi <= lo) continue;
            kiv_draw_rect(ctx,
                          kiv_rect{text_x + (float)(lo - k * m) * r->cell_width, row_top(first_row + k),
                                   (float)(hi - lo) * r->cell_width, r->line_height},
                          nullptr, r->selection_color);
        }
    }

    // A block element U+2580..U+2593 filling its cell, or part of it.
    void block(uint32_t code, float cx, float top, kiv_color c) const {
        const float cw = r->cell_width, lh = r->line_height;
        const uint32_t k = code - 0x2580;
        // The upper half block.
        if (k == 0) {
            cell_rect(cx, top, cx + cw, top + lh * 0.5f, c);
        } else if (k <= 8) {
            // Lower blocks grow by eighths from the bottom: U+2584 has k = 4 and fills half the
            // cell.
            cell_rect(cx, top + lh - lh * (float)k / 8.0f, cx + cw, top + lh, c);
        } else if (k <= 15) {
            // Left blocks shrink by eighths: U+2589 has k = 9 and fills 7/8 of the width, U+258F
            // has k = 15 and fills 1/8.
            cell_rect(cx, top, cx + cw * (float)(16 - k) / 8.0f, top + lh, c);
        } else if (k == 16) {
            cell_rect(cx + cw * 0.5f, top, cx + cw, top + lh, c);
        } else {
            // The three shades fill the cell at 25, 50 and 75 percent of the colour's alpha.
            cell_rect(cx, top, cx + cw, top + lh, kiv_color_scale_alpha(c, 0.25f * (float)(k - 16)));
        }
    }

    // A quick test on UTF-8 bytes without decoding. The first check covers U+0580 to U+07FF, the
    // second U+FB00 to U+FEFF; a single hit decides for the whole run.
    static bool right_to_left(const char* t, int32_t n) {
        for (int32_t i = 0; i < n; i++) {
            const uint8_t c = (uint8_t)t[i];
            if (c >= 0xD6 && c <= 0xDF) return true;
            if (c == 0xEF && i + 1 < n && (uint8_t)t[i + 1] >= 0xAC && (uint8_t)t[i + 1] <= 0xBB) return true;
        }
        return false;
    }

    // One run of text inside one row: its background, glyphs and underline.
    void run(const char* t, int32_t n, uint32_t column, uint32_t count, int64_t row,
             const kiv_terminal_style& style) const {
        kiv_color text = style.has_fg ? style.fg : r->text_color;
        kiv_color back = style.has_bg ? style.bg : 0;
        bool has_back = style.has_bg;
        // Inverse swaps the colours after defaults are filled in; without a background of its own,
        // the text takes the surface colour.
        if (style.inverse) {
            back = text;
            has_back = true;
            text = style.has_bg ? style.bg : surface;
        }
        // Comes after the swap, so dim fades the glyphs and leaves an inverse background at full
        // strength.
        if (style.dim) text = kiv_color_scale_alpha(text, kTerminalDimAlpha);
        const float top = row_top(row);
        const float left = text_x + (float)(column % (uint32_t)r->columns) * r->cell_width;
        const float width = (float)count * r->cell_width;
        if (has_back) kiv_draw_rect(ctx, kiv_rect{left, top, width, r->line_height}, nullptr, back);
        const float glyph_top = top + (r->line_height - extent) * 0.5f;
        // Such a run is drawn as one piece, since placing its characters cell by cell from the
        // left would reverse their order. Leading spaces are skipped and added to the position
        // instead.
        if (right_to_left(t, n)) {
            int32_t skip = 0;
            while (skip < n && t[skip] == ' ') skip++;
            kiv_text_draw(ctx, KIV_FONT_MONO, r->text_size, left + (float)skip * r->cell_width, glyph_top, text,
                          t + skip, n - skip, 0);
        } else {
            // Other text is placed one character per cell, so it stays on the grid whatever width
            // a glyph has.
            float cx = left;
            for (int32_t i = 0; i < n;) {
                int32_t next = i + 1;
                while (next < n && ((uint8_t)t[next] & 0xC0) == 0x80) next++;
                uint32_t code = 0;
                kiv_utf8_decode(t + i, next - i, &code);
                // Drawn as rectangles that fill the cell, so neighbouring blocks join whatever the
                // font's glyphs look like.
                if (code >= 0x2580 && code <= 0x2593) {
                    block(code, cx, top, text);
                } else if (t[i] != ' ') {
                    kiv_text_draw(ctx, KIV_FONT_MONO, r->text_size, cx, glyph_top, text, t + i, next - i, 0);
                    if (style.bold)
                        kiv_text_draw(ctx, KIV_FONT_MONO, r->text_size, cx + kTerminalBoldOffset, glyph_top, text,
                                      t + i, next - i, 0);
                }
                cx += r->cell_width;
                i = next;
            }
        }
        if (style.underline) kiv_draw_rect(ctx, kiv_rect{left, top + r->line_height - 3.0f, width, 1.0f}, nullptr, text);
    }

    // The line's text from its first row on; rows above the view are passed over.
    void content(const char* t, uint32_t length, int64_t first_row) const {
        // Each line starts with the default style; a colour left on at the end of one line does
        // not carry over to the next.
        kiv_terminal_style style{};
        const uint32_t m = (uint32_t)r->columns;
        uint32_t column = 0;
        for (uint32_t i = 0; i < length;) {
            if (t[i] == 27) {
                uint32_t j = i + 1;
                if (j < length && t[j] == '[') j++;
                const uint32_t params = j;
                while (j < length && !((uint8_t)t[j] >= 0x40 && (uint8_t)t[j] <= 0x7E)) j++;
                if (j >= length) return; // its final byte is missing: nothing follows
                // Only sequences ending in m change the style. Others are skipped without effect
                // and take up no column.
                if (t[j] == 'm') kiv_terminal_sgr(&style, t + params, (int32_t)(j - params), dark);
                i = j + 1;
                continue;
            }
            // A run up to the next escape or the end of the row.
            const uint32_t row_end = (column / m + 1) * m;
            uint32_t j = i, count = 0;
            while (j < length && t[j] != 27) {
                const uint8_t c = (uint8_t)t[j];
                const bool lead = c < 0x80 || c > 0xBF;
                // Breaks only before the first byte of a character, so its continuation bytes are
                // not split off into the next row.
                if (lead && column + count == row_end) break;
                if (lead) count++;
                j++;
            }
            const int64_t row = first_row + column / m;
            const float top = row_top(row);
            // Later runs are on this row or lower, so nothing more of the line can be visible.
            if (top > y + h) return;
            if (top + r->line_height >= y) run(t + i, (int32_t)(j - i), column, count, row, style);
            // Counted for rows above the view as well, because the position of all later text
            // depends on it.
            column += count;
            i = j;
        }
    }

    void scroll_bar() const {
        const double content = r->total_rows * r->line_height;
        // No bar when it is faded out or when the content fits the view.
        if (!(r->scroll_bar_visibility > 0.01f) || !(content > h)) return;
        // The thumb has the view's share of the content, but at least 24 pixels: a view of 280
        // over 1900 pixels gives about 41.
        const float thumb = fmaxf(24.0f, (float)((double)h * h / content));
        // The same limit that terminal_measure sets for the scroll, so the thumb touches the
        // bottom exactly at the end.
        const double most = r->total_rows - (double)(h - 12.0f) / r->line_height;
        double at = most > 0.0 ? r->scroll / most : 1.0;
        at = at < 0.0 ? 0.0 : at > 1.0 ? 1.0 : at;
        const float radii[4] = {1.5f, 1.5f, 1.5f, 1.5f};
        kiv_draw_rect(ctx, kiv_rect{x + w - 6.0f, y + (h - thumb) * (float)at, 3.0f, thumb}, radii,
                      kiv_color_scale_alpha(r->scroll_bar_color, r->scroll_bar_visibility));
    }
};

// A parameter with one more decimal digit, saturating instead of wrapping.
uint32_t terminal_param(uint32_t value, uint8_t digit) {
    // Tests before multiplying: 429496729 followed by 5 is still exact, while followed by 6 it
    // would pass 32 bits and becomes UINT32_MAX.
    return value > (UINT32_MAX - digit) / 10 ? UINT32_MAX : value * 10 + digit;
}

} // namespace

// Finds the line that covers row stop and puts that line's first row in first. If stop is negative
// or past the end, it returns the line count and the total of rows.
int32_t kiv_terminal_rows_walk(const kiv_line_buffer* b, int32_t per_row, double stop, int64_t* first) {
    int64_t rows = 0;
    int32_t k = 0;
    // Splits the ring into two straight runs, which saves a modulo per line. With capacity 100,
    // start 90 and 30 lines, it reads 10 from index 90 and then 20 from index 0.
    const int32_t head = b->line_capacity - b->start < b->count ? b->line_capacity - b->start : b->count;
    const kiv_line_buffer_line* runs[2] = {b->lines + b->start, b->lines};
    const int32_t lengths[2] = {head, b->count - head};
    for (int32_t run = 0; run < 2; run++) {
        const kiv_line_buffer_line* l = runs[run];
        for (int32_t i = 0; i < lengths[run]; i++, k++) {
            const int64_t next = rows + kiv_terminal_rows_of(l[i].columns, per_row);
            if (stop >= 0.0 && (double)next > stop) {
                *first = rows;
                return k;
            }
            rows = next;
        }
    }
    *first = rows;
    return k;
}

kiv_color kiv_terminal_color(int32_t n, bool dark) {
    n &= 0xFF;
    if (n < 16) return kiv_rgb_hex(dark ? kTerminalDarkColors[n] : kTerminalLightColors[n]);
    if (n < 232) {
        // The cube index is split in base 6. For 208, k = 192 gives the digits 5, 2 and 0, which
        // are the levels 255, 135 and 0.
        const int32_t k = n - 16;
        return kiv_rgb_hex(kTerminalCubeLevels[k / 36] << 16 | kTerminalCubeLevels[(k / 6) % 6] << 8 |
                           kTerminalCubeLevels[k % 6]);
    }
    // The grey ramp in steps of ten; the mask takes off the multiple of 256. 232 gives 2312 & 255
    // = 8, and 255 gives 238.
    const uint32_t grey = (uint32_t)(10 * n - 8) & 0xFFu;
    return kiv_rgb_hex(grey << 16 | grey << 8 | grey);
}

// Reads the numbers first and then applies them in order to the style passed in, so attributes not
// mentioned keep their value.
void kiv_terminal_sgr(kiv_terminal_style* style, const char* params, int32_t length, bool dark) {
    uint32_t p[kTerminalSgrParams] = {};
    // Starts at one, so an empty parameter list is read as a single 0, which resets the style.
    int32_t count = 1;
    for (int32_t i = 0; i < length; i++) {
        const char c = params[i];
        if (c == ';' || c == ':') {
            if (count == kTerminalSgrParams) break;
            count++;
        } else if (c >= '0' && c <= '9') {
            p[count - 1] = terminal_param(p[count - 1], (uint8_t)(c - '0'));
        }
    }
    for (int32_t i = 0; i < count; i++) {
        const uint32_t code = p[i];
        if (code == 0) {
            *style = kiv_terminal_style{};
        } else if (code == 1) {
            style->bold = 1;
        } else if (code == 2) {
            style->dim = 1;
        } else if (code == 4) {
            style->underline = 1;
        } else if (code == 7) {
            style->inverse = 1;
        } else if (code == 22) {
            style->bold = style->dim = 0;
        } else if (code == 24) {
            style->underline = 0;
        } else if (code == 27) {
            style->inverse = 0;
        } else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) {
            // Both ranges map onto the sixteen named colours: 31 gives 1 and 91 gives 9.
            style->fg = kiv_terminal_color((int32_t)(code >= 90 ? code - 82 : code - 30), dark);
            style->has_fg = 1;
        } else if ((code >= 40 && code <= 47) || (code >= 100 && code <= 107)) {
            style->bg = kiv_terminal_color((int32_t)(code >= 100 ? code - 92 : code - 40), dark);
            style->has_bg = 1;
        } else if (code == 39) {
            // Clearing the flag is enough, because the stored colour is read only while the flag
            // is set.
            style->has_fg = 0;
        } else if (code == 49) {
            style->has_bg = 0;
        } else if (code == 38 || code == 48) {
            kiv_color c = 0;
            bool set = false;
            // An indexed colour takes three parameters, as in 38;5;208; skipping the two extra
            // ones keeps them from being read as codes.
            if (i + 2 < count && p[i + 1] == 5) {
                c = kiv_terminal_color((int32_t)(p[i + 2] & 0xFF), dark);
                set = true;
                i += 2;
            } else if (i + 4 < count && p[i + 1] == 2) {
                c = kiv_rgb_hex((p[i + 2] & 0xFF) << 16 | (p[i + 3] & 0xFF) << 8 | (p[i + 4] & 0xFF));
                set = true;
                i += 4;
            }
            if (set && code == 38) {
                style->fg = c;
                style->has_fg = 1;
            } else if (set) {
                style->bg = c;
                style->has_bg = 1;
            }
        }
    }
}

namespace {

// Looks a line up by its running number, which has to be one the buffer still holds.
const kiv_line_buffer_line& terminal_held(const kiv_line_buffer* b, uint64_t number) {
    const uint64_t k = number - (b->generation - (uint64_t)b->count);
    return b->lines[((uint64_t)b->start + k) % (uint64_t)b->line_capacity];
}

// The table can be used only for the same buffer, line array, wrap width and generation it was
// brought up to date with.
bool terminal_rows_current(const kiv_terminal_rows* rows, const kiv_line_buffer* b, int32_t per_row) {
    return rows && rows->valid && rows->buffer == b && rows->lines == b->lines && rows->per_row == per_row &&
           rows->generation == b->generation && rows->known_to == b->generation - 1;
}

void terminal_scrollback(kiv_ctx* ctx, const kiv_item* item, const kiv_terminal_draw_record* r,
                         const kiv_terminal_rows* rows) {
    // Registered before the checks below, so the region exists for the wheel even when there is
    // nothing to draw.
    kiv_input_canvas_region(ctx, (uint32_t)r->wheel_id, kiv_rect{item->x, item->y, item->w, item->h});
    const kiv_line_buffer* b = r->buffer;
    if (!b || b->line_capacity <= 0 || r->columns <= 0 || !(r->line_height > 0.0f)) return;
    terminal_painter p{ctx, r, item->x, item->y, item->w, item->h, item->x + kTerminalTextLeft, 0.0f,
                       ctx->scale > 0.0f ? ctx->scale : 1.0f, kiv_theme_dark(ctx) == 1,
                       kiv_palette_get(ctx, KIV_PAL_SURFACE)};
    p.extent = kiv_text_block_height(ctx, KIV_FONT_MONO, r->text_size);

    const double whole = floor(r->scroll);
    // Between two whole rows the clip starts at the next full one, so no cut row shows at the top.
    // At scroll 10.5 with rows of 19, row 11 starts 15.5 pixels down and row 10 is hidden.
    const float clip_top = r->scroll > whole ? p.row_top((int64_t)whole + 1) : item->y + 3.0f;
    kiv_draw_push_clip(ctx, kiv_rect{item->x, clip_top, item->w, item->y + item->h - 3.0f - clip_top});
    const uint64_t oldest = b->generation - (uint64_t)b->count;
    int64_t first_row = 0;
    // Starts with the line that covers the top row, which may itself begin above the view.
    for (int32_t k = kiv_terminal_rows_find(rows, b, r->columns, whole, &first_row); k < b->count; k++) {
        if (p.row_top(first_row) > item->y + item->h) break;
        const kiv_line_buffer_line& l = b->lines[(b->start + k) % b->line_capacity];
        const int64_t shown = kiv_terminal_rows_of(l.columns, r->columns);
        p.selection(oldest + (uint64_t)k, l.columns, first_row, shown);
        p.content(b->bytes + l.offset, l.length, first_row);
        first_row += shown;
    }
    kiv_draw_pop_clip(ctx);
    // Drawn after the clip is removed, as the bar runs over the full height of the item.
    p.scroll_bar();
}

} // namespace

void kiv_terminal_rows_free(kiv_ctx* ctx, kiv_terminal_rows* rows) {
    kiv_mem_free(ctx, rows->before);
    // Zeroes the slot count along with the pointer, so a later update allocates anew.
    memset(rows, 0, sizeof *rows);
}

// Keeps, for each held line, the number of rows before it, so that a row can be found without
// walking the whole buffer. Later calls add only the lines that are new since the last one.
void kiv_terminal_rows_update(kiv_ctx* ctx, kiv_terminal_rows* rows, const kiv_line_buffer* b, int32_t per_row) {
    if (!b || b->line_capacity <= 0 || b->count <= 0) {
        rows->valid = 0;
        return;
    }
    const uint64_t oldest = b->generation - (uint64_t)b->count, newest = b->generation - 1;
    // Starts over when the table belongs to other content, when lines were dropped before they
    // were counted, or when the ring is too small for the lines held.
    const bool fresh = !rows->valid || rows->buffer != b || rows->lines != b->lines || rows->per_row != per_row ||
                       b->generation < rows->generation || rows->known_to < oldest || rows->known_to > newest ||
                       (int64_t)b->count > rows->slots;
    if (fresh) {
        // A ring of a power of two at least the lines held: its slots never collide,
        // and it grows with the lines held, not with the table's capacity.
        int64_t slots = 64;
        while (slots < (int64_t)b->count) slots *= 2;
        if (slots != rows->slots) {
            kiv_mem_free(ctx, rows->before);
            rows->before = (int64_t*)kiv_mem_alloc(ctx, sizeof(int64_t) * (size_t)slots);
            rows->slots = slots;
        }
        rows->buffer = b;
        rows->lines = b->lines;
        rows->per_row = per_row;
        rows->known_to = oldest;
        // Counting may start at any value, since terminal_rows_find's caller-facing result comes
        // from differences between entries.
        rows->before[oldest & (uint64_t)(rows->slots - 1)] = 0;
        rows->valid = 1;
    }
    // The slot count is a power of two, so the mask replaces a modulo.
    const uint64_t mask = (uint64_t)(rows->slots - 1);
    // With known_to 10 and newest 13 this fills the entries 11, 12 and 13. The newest line's own
    // rows are not stored, so it can still grow without spoiling the table.
    for (uint64_t x = rows->known_to; x < newest; x++)
        rows->before[(x + 1) & mask] = rows->before[x & mask] + kiv_terminal_rows_of(terminal_held(b, x).columns, per_row);
    rows->known_to = newest;
    rows->generation = b->generation;
}

// Gives the same result as kiv_terminal_rows_walk, by bisection instead of a scan. A missing or
// stale table falls back to that walk.
int32_t kiv_terminal_rows_find(const kiv_terminal_rows* rows, const kiv_line_buffer* b, int32_t per_row, double stop,
                               int64_t* first) {
    if (!terminal_rows_current(rows, b, per_row)) return kiv_terminal_rows_walk(b, per_row, stop, first);
    const uint64_t mask = (uint64_t)(rows->slots - 1);
    const uint64_t oldest = b->generation - (uint64_t)b->count, newest = b->generation - 1;
    // The oldest line's entry is subtracted throughout, because lines dropped from the buffer are
    // still included in the stored sums.
    const int64_t base = rows->before[oldest & mask];
    const int64_t complete = rows->before[newest & mask] - base; // rows of every line but the current
    // The newest line is measured now, as the table holds no entry for its end.
    const int64_t total = complete + kiv_terminal_rows_of(terminal_held(b, newest).columns, per_row);
    if (stop < 0.0 || !((double)total > stop)) {
        *first = total;
        return b->count;
    }
    // The first line that ends after `stop`: the line x ends where x + 1 begins.
    uint64_t lo = oldest, hi = newest;
    while (lo < hi) {
        const uint64_t mid = lo + (hi - lo) / 2;
        if ((double)(rows->before[(mid + 1) & mask] - base) > stop) hi = mid;
        else lo = mid + 1;
    }
    *first = rows->before[lo & mask] - base;
    return (int32_t)(lo - oldest);
}

// Draws with a row table that is kept between frames, while the function below passes none and so
// walks the lines each time.
void kiv_terminal_scrollback_draw_kept(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* kept = (const kiv_terminal_draw_kept*)data;
    if (kept) terminal_scrollback(ctx, item, &kept->record, kept->rows);
}

extern "C" void kiv_terminal_scrollback_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* r = (const kiv_terminal_draw_record*)data;
    if (r) terminal_scrollback(ctx, item, r, nullptr);
}
