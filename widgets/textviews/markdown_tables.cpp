// Pipe tables of the markdown widget: splitting a row into cells, reading the delimiter
// row's alignments, finding where a table starts (also while a streaming text is still
// arriving), and laying the table out in the data-display table with column widths
// taken from the cells' contents. Every row is split once per frame and everything
// lives in the frame arena, so a hostile row costs one pass over its bytes.
#include "widgets/textviews/markdown.h"

#include "widgets/data/kiv_data.h"
#include "widgets/kit.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr int32_t kMaxColumns = 32;
constexpr float kCellPad = 16.0f;       // px: a cell's padding on both sides together
constexpr float kTableExtra = 18.0f;    // px the table adds to the sum of its columns
constexpr float kMinColumn = 48.0f;     // px times the scale
constexpr float kMaxColumn = 360.0f;    // px times the scale
constexpr float kShrinkFloor = 120.0f;  // px times the scale: a column keeps this much
constexpr int32_t kShrinkRounds = 4;

bool table_blank_byte(char c) { return c == ' ' || c == '\t'; }

bool has_byte(const kiv_md_line& l, char c) { return l.length > 0 && memchr(l.text, c, (size_t)l.length) != nullptr; }

// Whether the line runs to the end of the source (a line still being typed).
bool reaches(const kiv_md_line& l, int32_t end) { return (int64_t)l.offset + l.length >= end; }

kiv_md_line trim(const kiv_md_line& l) {
    int32_t a = 0, b = l.length;
    while (a < b && table_blank_byte(l.text[a])) a++;
    while (b > a && table_blank_byte(l.text[b - 1])) b--;
    return kiv_md_line{l.text + a, b - a, l.offset + a};
}

// Calls cell(index, slice) for every cell of the row, in order; returns the count.
template <typename F>
int32_t each_cell(const kiv_md_line& line, F cell) {
    kiv_md_line rest = trim(line);
    if (rest.length > 0 && rest.text[0] == '|') rest = kiv_md_line{rest.text + 1, rest.length - 1, rest.offset + 1};
    if (rest.length > 0 && rest.text[rest.length - 1] == '|' && (rest.length < 2 || rest.text[rest.length - 2] != '\\'))
        rest.length--;
    int32_t count = 0, start = 0;
    for (int32_t i = 0; i <= rest.length; i++) {
        if (i < rest.length && (rest.text[i] != '|' || (i > 0 && rest.text[i - 1] == '\\'))) continue;
        cell(count++, trim(kiv_md_line{rest.text + start, i - start, rest.offset + start}));
        start = i + 1;
    }
    return count;
}

// The alignment of a delimiter cell, or 0 when the cell is not one; a cell still being
// typed (empty, ':' or '::') is accepted only when `typing`.
int32_t delimiter_alignment(const kiv_md_line& c, bool typing) {
    if (typing) {
        if (c.length == 0 || (c.length == 1 && c.text[0] == ':')) return KIV_TEXT_LEFT;
        if (c.length == 2 && c.text[0] == ':' && c.text[1] == ':') return KIV_TEXT_CENTER;
    }
    int32_t a = 0, b = c.length;
    const bool left = a < b && c.text[a] == ':';
    if (left) a++;
    const bool right = b > a && c.text[b - 1] == ':';
    if (right) b--;
    if (a >= b) return 0;
    for (int32_t i = a; i < b; i++)
        if (c.text[i] != '-') return 0;
    if (left && right) return KIV_TEXT_CENTER;
    return right ? KIV_TEXT_RIGHT : KIV_TEXT_LEFT;
}

// How a table found at a line is laid out: its header, whether a delimiter row follows,
// and the body rows after it.
struct table_shape {
    int32_t header_cells;
    bool delimiter;
    int32_t end; // the line after the last body row
};

table_shape find_table(const kiv_md_renderer* r, const kiv_md_line* lines, int32_t count, int32_t index,
                       int32_t* align) {
    for (int32_t c = 0; c < kMaxColumns; c++) align[c] = KIV_TEXT_LEFT;
    const table_shape none = {0, false, index};
    if (index < 0 || index >= count) return none;
    const kiv_md_line& header = lines[index];
    if (kiv_md_is_blank(&header) || kiv_md_indent(&header, nullptr) > 3 || !has_byte(header, '|')) return none;
    const int32_t h = kiv_md_split_table_row(&header, nullptr);
    if (index + 1 < count && kiv_md_indent(&lines[index + 1], nullptr) <= 3) {
        const kiv_md_line& row = lines[index + 1];
        const bool partial = r->streaming && reaches(row, r->source_length);
        const int32_t d = kiv_md_parse_table_delimiter(&row, align, partial);
        if (d == h || (partial && d >= 1 && d <= h)) {
            int32_t end = index + 2;
            while (end < count && !kiv_md_is_blank(&lines[end]) && has_byte(lines[end], '|')) end++;
            return table_shape{h, true, end};
        }
        for (int32_t c = 0; c < kMaxColumns; c++) align[c] = KIV_TEXT_LEFT;
    }
    const kiv_md_line first = trim(header);
    if (r->streaming && reaches(header, r->source_length) && first.text[0] == '|')
        return table_shape{h, false, index + 1};
    return none;
}

// The cell's width on one line: runs measured in their own fonts, a break starting a
// new line, plus the cell's padding.
float natural_width(kiv_ctx* ctx, const kiv_md_inline& cell, const kiv_md_text_style& style) {
    float widest = 0.0f, line = 0.0f;
    for (int32_t i = 0; i < cell.run_count; i++) {
        const kiv_md_run& run = cell.runs[i];
        if (run.style & KIV_MD_BREAK) {
            widest = fmaxf(widest, line);
            line = 0.0f;
        } else if (run.style & KIV_MD_CODE) {
            line += kiv_text_measure(ctx, style.code_font, style.code_size, run.text, run.length, 0) +
                    2.0f * style.code_padding;
        } else {
            const int32_t font = (run.style & KIV_MD_STRONG) ? style.strong_font : style.font;
            line += kiv_text_measure(ctx, font, style.size, run.text, run.length, 0);
        }
    }
    return fmaxf(widest, line) + kCellPad;
}

// The header cell's plain text: the runs' bytes, a line break as one space.
const char* plain_title(kiv_ctx* ctx, const kiv_md_inline& cell) {
    int64_t size = 1;
    for (int32_t i = 0; i < cell.run_count; i++) size += (cell.runs[i].style & KIV_MD_BREAK) ? 1 : cell.runs[i].length;
    char* out = (char*)kiv_arena_alloc(ctx, (uint64_t)size);
    int64_t n = 0;
    for (int32_t i = 0; i < cell.run_count; i++) {
        const kiv_md_run& run = cell.runs[i];
        if (run.style & KIV_MD_BREAK) {
            out[n++] = ' ';
        } else {
            memcpy(out + n, run.text, (size_t)run.length);
            n += run.length;
        }
    }
    out[n] = 0;
    return out;
}

float sum_of(const float* values, int32_t n) {
    float sum = 0.0f;
    for (int32_t c = 0; c < n; c++) sum += values[c];
    return sum;
}

// Column widths that make the table as wide as `width`: a narrower table grows every
// column in proportion; a wider one takes width, in up to four rounds, from the
// columns wider than their header or the shrink floor, whichever is larger.
void fit_columns(float* widths, const float* header_widths, int32_t n, float width, float scale) {
    const float columns = sum_of(widths, n);
    const float table = kTableExtra + columns;
    if (table < width && columns > 0.0f) {
        const float extra = width - table;
        for (int32_t c = 0; c < n; c++) widths[c] += extra * widths[c] / columns;
        return;
    }
    float current = table;
    for (int32_t round = 0; round < kShrinkRounds && current > width + 0.5f; round++) {
        const float excess = current - width;
        float give[kMaxColumns];
        float can = 0.0f;
        for (int32_t c = 0; c < n; c++) {
            give[c] = fmaxf(0.0f, widths[c] - fmaxf(header_widths[c], kShrinkFloor * scale));
            can += give[c];
        }
        if (can <= 0.0f) break;
        const float taken = fminf(can, excess) / can;
        for (int32_t c = 0; c < n; c++) widths[c] -= give[c] * taken;
        current = kTableExtra + sum_of(widths, n);
    }
}

} // namespace

int32_t kiv_md_split_table_row(const kiv_md_line* line, kiv_md_line* cells) {
    if (!line) return 0;
    return each_cell(*line, [&](int32_t i, const kiv_md_line& c) {
        if (cells && i < kMaxColumns) cells[i] = c;
    });
}

int32_t kiv_md_parse_table_delimiter(const kiv_md_line* line, int32_t* align, bool partial) {
    if (!line || !has_byte(*line, '|') || (!partial && !has_byte(*line, '-'))) return 0;
    int32_t found[kMaxColumns];
    const int32_t total = kiv_md_split_table_row(line, nullptr);
    bool valid = true;
    each_cell(*line, [&](int32_t i, const kiv_md_line& c) {
        const int32_t a = delimiter_alignment(c, partial && i == total - 1);
        if (a == 0) valid = false;
        if (i < kMaxColumns) found[i] = a;
    });
    if (!valid) return 0;
    if (align) memcpy(align, found, (size_t)(total < kMaxColumns ? total : kMaxColumns) * sizeof(int32_t));
    return total;
}

int32_t kiv_md_detect_table(kiv_md_renderer* renderer, const kiv_md_line* lines, int32_t count, int32_t index,
                            int32_t* align) {
    return find_table(renderer, lines, count, index, align).header_cells;
}

int32_t kiv_md_render_table(kiv_md_renderer* renderer, const kiv_md_block_ctx* block, const kiv_md_line* lines,
                            int32_t count, int32_t index, float* fit_width) {
    kiv_ctx* ctx = renderer->ctx;
    int32_t align[kMaxColumns];
    const table_shape shape = find_table(renderer, lines, count, index, align);
    *fit_width = 0.0f;
    if (shape.header_cells == 0) return index;
    const int32_t n = shape.header_cells < kMaxColumns ? shape.header_cells : kMaxColumns;
    const int32_t first_body = shape.delimiter ? index + 2 : shape.end;
    const int32_t body_rows = shape.end - first_body;
    const int32_t rows = body_rows + 1; // the header first

    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float header_base = m.text_body > 0.0f ? renderer->base_size * m.text_sm / m.text_body : renderer->base_size;
    const kiv_md_text_style body = kiv_md_body_style(renderer);
    const kiv_md_text_style head =
        kiv_md_make_style(KIV_FONT_MEDIUM, KIV_FONT_MEDIUM, kiv_text_scaled(ctx, header_base), 1.3f);

    kiv_md_inline* cells = (kiv_md_inline*)kiv_arena_alloc(ctx, (uint64_t)rows * n * sizeof(kiv_md_inline));
    int32_t* cell_counts = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)rows * sizeof(int32_t));
    float widths[kMaxColumns], header_widths[kMaxColumns];
    const float s = renderer->scale;
    for (int32_t c = 0; c < n; c++) widths[c] = 0.0f;
    for (int32_t row = 0; row < rows; row++) {
        const kiv_md_line& line = lines[row == 0 ? index : first_body + row - 1];
        kiv_md_line split[kMaxColumns];
        const int32_t found = kiv_md_split_table_row(&line, split);
        const int32_t shown = found < n ? found : n;
        cell_counts[row] = shown;
        const bool last_row = row == rows - 1 && renderer->streaming && reaches(line, renderer->content_length);
        const kiv_md_text_style& style = row == 0 ? head : body;
        for (int32_t c = 0; c < shown; c++) {
            kiv_md_inline& cell = cells[(int64_t)row * n + c];
            cell = kiv_md_parse_inline(ctx, split[c].text, split[c].length, last_row && c == shown - 1);
            const float w = natural_width(ctx, cell, style);
            if (row == 0) header_widths[c] = w;
            widths[c] = fmaxf(widths[c], w);
        }
    }
    for (int32_t c = 0; c < n; c++) {
        widths[c] = fminf(fmaxf(widths[c], kMinColumn * s), kMaxColumn * s);
        header_widths[c] = fmaxf(header_widths[c], kMinColumn * s);
    }
    *fit_width = kTableExtra + sum_of(widths, n);
    fit_columns(widths, header_widths, n, block->width, s);

    kiv_table_column* columns = (kiv_table_column*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_table_column));
    for (int32_t c = 0; c < n; c++) {
        columns[c].title = plain_title(ctx, cells[c]);
        columns[c].width = kiv_fixed(widths[c]);
        columns[c].align = align[c];
    }
    char label[24];
    snprintf(label, sizeof label, "table%d", (int)renderer->table_counter++);
    kiv_table_options options;
    memset(&options, 0, sizeof options);
    options.compact = 1;
    kiv_table_begin(ctx, label, columns, n, &options);
    for (int32_t row = 1; row < rows; row++) {
        kiv_table_row(ctx, 0);
        for (int32_t c = 0; c < n; c++) {
            kiv_table_cell(ctx);
            if (c < cell_counts[row])
                kiv_md_layout_runs(renderer, &cells[(int64_t)row * n + c], &body, block->color, align[c],
                                   widths[c] - kCellPad);
        }
    }
    kiv_table_end(ctx);
    return shape.end;
}
