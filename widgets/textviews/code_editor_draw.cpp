// The code editor's draw callback: wheel routing for the render walk, then gutter,
// current line, selection, marks, find matches, bracket pair, syntax-coloured text,
// placeholder, caret and scroll bars, all from the frame's record.
#include "internal.h"

#include "core/draw_internal.h"
#include "core/input_internal.h"
#include "core/upcalls_internal.h"
#include "widgets/kit.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

constexpr float kDrawPad = 6.0f;
constexpr float kDrawTextInset = 8.0f;
constexpr float kNumberGap = 10.0f;     // between the line numbers and the gutter's edge
constexpr float kContentReach = 1.0e6f; // content height that keeps the wheel routed here

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool continuation(uint8_t c) { return (c & 0xC0) == 0x80; }

// Moves one byte along the column grid. With a tab of 4, a tab character at column 5 leads to 8
// and one at column 8 to 12. Continuation bytes add nothing, so a code point takes one column
// whatever its byte length. The tab size must not be 0.
int32_t next_column(int32_t column, uint8_t c, int32_t tab) {
    if (c == '\t') return (column / tab + 1) * tab;
    return continuation(c) ? column : column + 1;
}

// One visible line, without its newline. The text is not NUL-terminated, so length bounds each
// read; offset ties its bytes to the caret, anchor and marks, which count from the start of the
// whole buffer.
struct Line {
    const char* text;
    int32_t length;
    int32_t index; // buffer line
    float top;
    int32_t offset; // of its first byte in the buffer
};

// Holds what the drawing steps share for one callback. It is filled by position, so the field
// order matters, and origin and extent are set right afterwards, before the first method that uses
// them.
struct Painter {
    kiv_ctx* ctx;
    const kiv_code_editor_draw_data* r;
    float x, y, w, h;
    float origin; // x of column 0
    float extent; // E: the mono font's line block
    int32_t tab;

    float column_x(int32_t column) const { return origin + (float)column * r->char_width; }

    // Walks from the start of the line, because tabs and multi-byte characters make columns differ
    // from bytes. A byte beyond the line gives the column of its end.
    int32_t column_of(const Line& l, int32_t byte) const {
        int32_t column = 0;
        for (int32_t i = 0; i < byte && i < l.length; i++) column = next_column(column, (uint8_t)l.text[i], tab);
        return column;
    }

    void rect(float rx, float ry, float rw, float rh, float radius, kiv_color c) const {
        const float radii[4] = {radius, radius, radius, radius};
        kiv_draw_rect(ctx, kiv_rect{rx, ry, rw, rh}, radii, c);
    }

    void selection(const Line& l) const {
        const int32_t a = r->caret < r->anchor ? r->caret : r->anchor;
        const int32_t b = r->caret < r->anchor ? r->anchor : r->caret;
        const int32_t end = l.offset + l.length;
        if (a == b || b < l.offset || a > end) return;
        const int32_t c0 = column_of(l, (a > l.offset ? a : l.offset) - l.offset);
        const int32_t c1 = column_of(l, (b < end ? b : end) - l.offset);
        // A selection running past the line gets a short tail for the newline, which also makes
        // selected empty lines visible. For a line of 5 bytes at offset 10 and a selection of 12
        // to 20, columns 2 to 5 are filled, plus the tail.
        const float more = b > end ? 0.6f * r->char_width : 0.0f;
        rect(column_x(c0), l.top, (float)(c1 - c0) * r->char_width + more, r->line_height, 2.0f, r->selection_color);
    }

    void marks(const Line& l) const {
        const int32_t end = l.offset + l.length;
        for (int32_t i = 0; i < r->mark_count; i++) {
            const kiv_code_editor_mark& m = r->marks[i];
            if (m.end < l.offset || m.start > end) continue;
            const int32_t c0 = column_of(l, (m.start > l.offset ? m.start : l.offset) - l.offset);
            const int32_t c1 = column_of(l, (m.end < end ? m.end : end) - l.offset);
            float left = column_x(c0), width = (float)(c1 - c0) * r->char_width;
            // Widens an empty or very narrow mark to 2 pixels, so a mark at the end of a line can
            // still be seen.
            if (width < 2.0f) {
                left -= 1.0f;
                width = 2.0f;
            }
            const int32_t colour = m.color < 0 ? 0 : m.color > 6 ? 6 : m.color;
            rect(left, l.top + 1.0f, width, r->line_height - 2.0f, 2.0f, r->mark_colors[colour]);
        }
    }

    // Compares byte by byte, folding only ASCII letters, so other characters must match exactly.
    // The start advances one byte at a time, and overlapping hits are each boxed: "aa" in "aaa"
    // gives two.
    void find_matches(const Line& l) const {
        const int32_t n = r->find_length;
        for (int32_t i = 0; i + n <= l.length; i++) {
            bool same = true;
            for (int32_t k = 0; k < n && same; k++) {
                uint8_t p = (uint8_t)l.text[i + k], q = (uint8_t)r->find_text[k];
                if (p >= 'A' && p <= 'Z') p = (uint8_t)(p + 32);
                if (q >= 'A' && q <= 'Z') q = (uint8_t)(q + 32);
                same = p == q;
            }
            if (!same) continue;
            const int32_t c0 = column_of(l, i), c1 = column_of(l, i + n);
            const kiv_rect box{column_x(c0) - 1.0f, l.top + 1.0f, (float)(c1 - c0) * r->char_width + 2.0f,
                               r->line_height - 2.0f};
            const float radii[4] = {3.0f, 3.0f, 3.0f, 3.0f};
            kiv_draw_rect_border(ctx, box, radii, r->find_fill, r->find_border, 1.0f);
        }
    }

    void brackets(const Line& l) const {
        for (int32_t i = 0; i < 2; i++) {
            // Columns were worked out beforehand; an entry whose line is not among the visible
            // ones is never drawn.
            if (r->bracket_line[i] != l.index) continue;
            const kiv_rect box{column_x(r->bracket_column[i]) - 0.5f, l.top + 2.0f, r->char_width + 1.0f,
                               r->line_height - 4.0f};
            const float radii[4] = {3.0f, 3.0f, 3.0f, 3.0f};
            kiv_draw_rect_border(ctx, box, radii, r->bracket_fill, r->bracket_border, 1.0f);
        }
    }

    // Draws the visible code points of bytes from..to of a span, starting at a column;
    // tabs only move the column.
    void run(const Line& l, int32_t from, int32_t to, int32_t column, kiv_color colour) const {
        // Neighbouring visible characters are gathered into one draw call. A start of -1 means
        // nothing is pending; a tab or a character outside the visible columns flushes what was
        // gathered.
        int32_t start = -1, start_column = 0;
        auto flush = [&](int32_t end) {
            if (start >= 0)
                kiv_text_draw(ctx, KIV_FONT_MONO, r->font_size, column_x(start_column), text_top(l), colour,
                              l.text + start, end - start, 1);
            start = -1;
        };
        for (int32_t i = from; i < to;) {
            // Steps over a whole code point, so a draw call does not begin or end inside one.
            int32_t next = i + 1;
            while (next < to && continuation((uint8_t)l.text[next])) next++;
            const bool shown = l.text[i] != '\t' && column >= r->first_column && column < r->last_column;
            if (!shown) {
                flush(i);
            } else if (start < 0) {
                start = i;
                start_column = column;
            }
            column = next_column(column, (uint8_t)l.text[i], tab);
            i = next;
        }
        flush(to);
    }

    float text_top(const Line& l) const { return l.top + (r->line_height - extent) * 0.5f; }

    // Tokenizes the line only up to the last visible column; returns the comment state
    // the next line starts in.
    uint8_t text(const Line& l, uint8_t state, kiv_syntax_span* spans) const {
        // The cut lands after the last visible column and is then moved past continuation bytes,
        // so the tokenizer never gets half a character. For very long lines this limits tokenizing
        // to the part that can show.
        int32_t cut = 0, column = 0;
        while (cut < l.length && column < r->last_column) column = next_column(column, (uint8_t)l.text[cut++], tab);
        while (cut < l.length && continuation((uint8_t)l.text[cut])) cut++;
        const int32_t count = kiv_syntax_lang_spans(&r->lang, r->json, l.text, cut, &state, spans, cut + 1);
        int32_t at = 0;
        column = 0;
        for (int32_t i = 0; i < count; i++) {
            const kiv_syntax_span& s = spans[i];
            // Bytes between spans are not drawn, but they still have to advance the column.
            for (; at < s.start; at++) column = next_column(column, (uint8_t)l.text[at], tab);
            if (column >= r->last_column) break;
            // A kind outside the ten palette entries falls back to colour 0.
            run(l, s.start, s.start + s.length, column, r->palette.colors[s.kind < 10 ? s.kind : 0]);
        }
        // The hidden rest of the line is still scanned for comment marks. Otherwise a block
        // comment opened beyond the right edge would leave the next line in the wrong state.
        if (cut < l.length && r->lang.block_comments)
            state = (uint8_t)kiv_syntax_comment_state(&r->lang, l.text, cut, l.length, state);
        return state;
    }

    void gutter() const {
        if (!(r->gutter > 8.0f)) return;
        char number[16];
        for (int32_t i = 0; i < r->line_count; i++) {
            const int32_t line = r->first_line + i;
            snprintf(number, sizeof number, "%d", line + 1);
            // Multiplied and scrolled in double, then narrowed, since a float loses whole pixels
            // once line positions pass about 16.7 million.
            const float top = y + kDrawPad + (float)((double)line * r->line_height - r->scroll_y);
            const kiv_color c = line == r->caret_line && r->active ? r->caret_number_color : r->number_color;
            kiv_text_draw_aligned(ctx, KIV_FONT_MONO, r->font_size, x + r->gutter - kNumberGap,
                                  top + r->line_height * 0.5f, 2, c, number, 1);
        }
        // The dividing edge appears only when text has been scrolled under the gutter.
        if (r->scroll_x > 0.5f) rect(x + r->gutter, y, 1.0f, h, 0.0f, r->edge_color);
    }

    void caret() const {
        if (!r->focused || r->caret_line < r->first_line || r->caret_line >= r->first_line + r->line_count) return;
        if (!kiv_kit_caret_lit(r->blink_time)) return;
        const float s = ctx->scale > 0.0f ? ctx->scale : 1.0f;
        // Snaps to a device pixel, then shifts by half the caret's width to centre it. At scale
        // 1.5, x = 10.2 becomes 15.3, rounds to 15, returns to 10 and ends at 9.25.
        const float cx = roundf(column_x(r->caret_column) * s) / s - 0.75f;
        const float top = y + kDrawPad + (float)((double)r->caret_line * r->line_height - r->scroll_y);
        rect(cx, top + (r->line_height - extent) * 0.5f, 1.5f, extent, 0.75f, r->caret_color);
    }

    void bars() const {
        if (!(r->bar_opacity > 0.01f)) return;
        // The thumb functions take a frame, so a temporary one is filled with the recorded scroll
        // values. Sharing them with the mouse code keeps the drawn thumb and the draggable one in
        // the same place. The local state must outlive these calls, and does so only within this
        // method.
        kiv_code_editor_frame f = {};
        kiv_code_editor_state s = {};
        s.scroll_y = r->scroll_y;
        s.scroll_x = r->scroll_x;
        f.buffer.state = &s;
        f.x = x;
        f.y = y;
        f.w = w;
        f.h = h;
        f.gutter = r->gutter;
        f.max_scroll_y = r->max_scroll_y;
        f.max_scroll_x = r->max_scroll_x;
        auto thumb = [&](bool hot, kiv_rect box) {
            const float radius = hot ? 4.0f : 3.0f;
            const kiv_color c = kiv_color_fade(r->thumb_color, (hot ? 0.38f : 0.26f) * r->bar_opacity);
            rect(box.x, box.y, box.w, box.h, radius, c);
        };
        if (r->max_scroll_y > 0) {
            // A hot bar is 8 pixels thick instead of 6 and grows inward, keeping its 3-pixel gap
            // to the edge.
            const bool hot = r->hot_bar == 1;
            const float thick = hot ? 8.0f : 6.0f;
            const kiv_code_editor_thumb t = kiv_code_editor_vertical_thumb(&f);
            thumb(hot, kiv_rect{x + w - thick - 3.0f, t.start, thick, t.length});
        }
        if (r->max_scroll_x > 0) {
            const bool hot = r->hot_bar == 2;
            const float thick = hot ? 8.0f : 6.0f;
            const kiv_code_editor_thumb t = kiv_code_editor_horizontal_thumb(&f);
            thumb(hot, kiv_rect{t.start, y + h - thick - 3.0f, t.length, thick});
        }
    }
};

// The wheel goes to the editor, which scrolls itself: the core's routing sees a
// scrolling rectangle under the wheel id, with room to move while the text can.
void route_wheel(kiv_ctx* ctx, const kiv_item* item, const kiv_code_editor_draw_data* r) {
    auto* scroll = kiv_kit_state_of<kiv_scroll_state>(ctx, r->wheel_id);
    scroll->view_w = item->w;
    scroll->view_h = item->h;
    scroll->content_w = r->max_scroll_x + item->w;
    // With vertical room left, the content is reported far taller than the view; with none, it
    // equals the view and offers no vertical movement.
    scroll->content_h = r->max_scroll_y > 0 ? item->h + kContentReach : item->h;
    // Clip rectangles are in device pixels, hence the division by the scale. The hit area is the
    // item's overlap with the innermost clip, so parts hidden by a surrounding container do not
    // catch the wheel. A clip must already be on the stack.
    const float* c = ctx->draw.clip.rects[ctx->draw.clip.depth - 1];
    const float s = ctx->scale;
    const kiv_rect a = kiv_draw_transform_rect(ctx, kiv_rect{item->x, item->y, item->w, item->h});
    const float x0 = fmaxf(a.x, c[0] / s), y0 = fmaxf(a.y, c[1] / s);
    const float x1 = fminf(a.x + a.w, (c[0] + c[2]) / s), y1 = fminf(a.y + a.h, (c[1] + c[3]) / s);
    kiv_hit_rect_push(ctx, r->wheel_id, kiv_rect{x0, y0, x1 - x0, y1 - y0}, KIV_ITEM_SCROLL_X | KIV_ITEM_SCROLL_Y);
    // If the area has grown more than half a pixel beyond the recorded height, the recorded lines
    // may not fill it, so another frame is requested.
    if (r->last_height > 0.0f && item->h > r->last_height + 0.5f) kiv_ctx_request_frame(ctx);
}

} // namespace

// Paints in layers, back to front, from the record alone. The outer clip holds the gutter and
// scroll bars, and an inner one holds the text.
void kiv_code_editor_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const auto* r = (const kiv_code_editor_draw_data*)data;
    if (!r) return;
    route_wheel(ctx, item, r);
    // The tab size is raised to at least 1 because the column arithmetic divides by it.
    Painter p{ctx, r, item->x, item->y, item->w, item->h, 0.0f, 0.0f, r->tab_size < 1 ? 1 : r->tab_size};
    p.origin = item->x + r->gutter + kDrawTextInset - r->scroll_x;
    p.extent = kiv_text_block_height(ctx, KIV_FONT_MONO, r->font_size);

    kiv_draw_push_clip(ctx, kiv_rect{item->x, item->y, item->w, item->h});
    const bool selected = r->caret != r->anchor;
    // The current-line band comes before the gutter so that it runs beneath the numbers, and it is
    // left out while there is a selection.
    if (r->active && !selected) {
        const float top = item->y + kDrawPad + (float)((double)r->caret_line * r->line_height - r->scroll_y);
        p.rect(item->x, top, item->w, r->line_height, 0.0f, r->band_color);
    }
    p.gutter();

    // Keeps text scrolled sideways from painting over the line numbers.
    kiv_draw_push_clip(ctx, kiv_rect{item->x + r->gutter, item->y, item->w - r->gutter, item->h});
    int32_t longest = 0;
    for (int32_t i = 0; i < r->line_count; i++) {
        // Subtracting 1 drops the newline. The starts array needs an entry after the last visible
        // line, for that line's end.
        const int32_t n = r->starts[i + 1] - 1 - r->starts[i];
        if (n > longest) longest = n;
    }
    // One scratch array serves every line in turn; the extra element covers the capacity of cut +
    // 1 that the tokenizer is given, even for an empty line.
    auto* spans = (kiv_syntax_span*)kiv_arena_alloc(ctx, ((uint64_t)longest + 1) * sizeof(kiv_syntax_span));
    uint8_t state = r->comment_state;
    for (int32_t i = 0; i < r->line_count; i++) {
        Line l;
        l.text = r->text + r->starts[i];
        l.length = r->starts[i + 1] - 1 - r->starts[i];
        l.index = r->first_line + i;
        l.top = item->y + kDrawPad + (float)((double)l.index * r->line_height - r->scroll_y);
        l.offset = r->text_offset + r->starts[i];
        // Selection, marks, matches and brackets go down first so the glyphs stay readable on top.
        p.selection(l);
        p.marks(l);
        if (r->find_text) p.find_matches(l);
        p.brackets(l);
        // Each line returns the comment state for the next, so the lines must be painted in order,
        // starting from the state recorded for the first visible one.
        state = p.text(l, state, spans);
    }
    if (r->empty && r->placeholder && *r->placeholder)
        kiv_text_draw(ctx, KIV_FONT_MONO, r->font_size, p.origin, p.text_top(Line{r->text, 0, 0, item->y + kDrawPad, 0}),
                      r->placeholder_color, r->placeholder, (int32_t)strlen(r->placeholder), 0);
    p.caret();
    kiv_draw_pop_clip(ctx);
    // Drawn after the inner clip is gone and over everything else, so the horizontal bar is not
    // cut at the gutter.
    p.bars();
    kiv_draw_pop_clip(ctx);
}
