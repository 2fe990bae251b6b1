// The markdown block pass: lines become paragraphs, headings, code blocks, thematic
// breaks, block quotes and tables, each pushed as the next child of the current parent
// with the spacing table's gap before it. The recognisers are pure functions of one
// line; the pass reads every line once per frame and keeps nothing between frames.
#include "widgets/textviews/markdown.h"

#include "widgets/kit.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr float kQuoteIndent = 14.0f;   // px times the scale
constexpr float kCodeFitExtra = 42.0f;  // px around the widest code line
constexpr int32_t kMaxInfo = 23;        // bytes of a fence's language
// At a size of 13 these give inline code of size 12 with 4 of padding. kiv_md_make_style
// multiplies both by the style's own size, so code inside a heading grows with the heading.
constexpr float kCodeSizeRatio = 12.0f / 13.0f;
constexpr float kCodePadRatio = 4.0f / 13.0f;

enum class block_kind { none, paragraph, heading, code, list, quote, rule, table };

bool blank_byte(char c) { return c == ' ' || c == '\t'; }

// An empty line and a line of spaces and tabs both count as blank. A line that fails this test
// therefore holds a byte past its indentation, which is what makes later reads of rest.text[0]
// valid.
bool is_blank(const kiv_md_line& l) {
    for (int32_t i = 0; i < l.length; i++)
        if (!blank_byte(l.text[i])) return false;
    return true;
}

// Columns of leading whitespace, and the bytes they take.
int32_t block_indent_of(const kiv_md_line& l, int32_t* bytes) {
    int32_t col = 0, i = 0;
    // A tab moves to the next multiple of 4, so a space followed by a tab gives column 4 from 2
    // bytes. Callers compare the columns with the limit of 3 but slice by the bytes; the two
    // cannot stand in for each other.
    for (; i < l.length && blank_byte(l.text[i]); i++) col = l.text[i] == '\t' ? col / 4 * 4 + 4 : col + 1;
    if (bytes) *bytes = i;
    return col;
}

// The offset moves together with the text pointer, so a slice still knows its place in the text
// that was split and offset + length stays usable for the streaming tests. No bytes are copied,
// and `to` is exclusive.
kiv_md_line slice(const kiv_md_line& l, int32_t from, int32_t to) {
    return kiv_md_line{l.text + from, to - from, l.offset + from};
}

// A blank line comes out with length 0: the first loop consumes it whole and the second has
// nothing left to do.
kiv_md_line trimmed(const kiv_md_line& l) {
    int32_t a = 0, b = l.length;
    while (a < b && blank_byte(l.text[a])) a++;
    while (b > a && blank_byte(l.text[b - 1])) b--;
    return slice(l, a, b);
}

// Leading whitespace removed while its columns stay below `columns`; a tab that
// crosses the limit goes whole.
kiv_md_line strip_columns(const kiv_md_line& l, int32_t columns) {
    int32_t col = 0, i = 0;
    // The first other byte stops the loop as well, so a line with less indentation loses just what
    // it has. With a limit of 4, six spaces leave two; with a limit of 2, a space and a tab both
    // go, since the tab starts at column 1 and ends at 4.
    while (i < l.length && col < columns && blank_byte(l.text[i])) {
        col = l.text[i] == '\t' ? col / 4 * 4 + 4 : col + 1;
        i++;
    }
    return slice(l, i, l.length);
}

// Blanks between the marks are ignored: "- - -" reaches n = 3 and is a break, "--" stops at 2, and
// "*-*" fails at its second mark. Leading blanks are skipped too, so the limit on indentation is
// left to the caller.
bool thematic_break(const kiv_md_line& rest) {
    char mark = 0;
    int32_t n = 0;
    for (int32_t i = 0; i < rest.length; i++) {
        const char c = rest.text[i];
        if (blank_byte(c)) continue;
        if (c != '*' && c != '-' && c != '_') return false;
        if (mark && c != mark) return false;
        mark = c;
        n++;
    }
    return n >= 3;
}

// 1 for a '=' underline, 2 for '-', else 0.
int32_t setext_underline(const kiv_md_line& l) {
    int32_t bytes = 0;
    if (block_indent_of(l, &bytes) > 3) return 0;
    // The run must be unbroken. "- - -" fails at its first inner blank and stays free to be a
    // thematic break, while a single '-' is enough for level 2.
    const kiv_md_line t = trimmed(slice(l, bytes, l.length));
    if (t.length == 0 || (t.text[0] != '=' && t.text[0] != '-')) return 0;
    for (int32_t i = 0; i < t.length; i++)
        if (t.text[i] != t.text[0]) return 0;
    return t.text[0] == '=' ? 1 : 2;
}

bool starts_quote(const kiv_md_line& l) {
    int32_t bytes = 0;
    // The length test comes before the read because on a blank line `bytes` equals the length.
    return block_indent_of(l, &bytes) <= 3 && bytes < l.length && l.text[bytes] == '>';
}

// A quoted line without its marker and the one blank after it.
kiv_md_line quoted(const kiv_md_line& l) {
    int32_t bytes = 0;
    block_indent_of(l, &bytes);
    // Valid only for a line that starts_quote accepted, since the byte at `bytes` is skipped as
    // the marker without a look. ">  a" gives " a": the remaining indentation is left for the
    // inner pass to judge.
    int32_t from = bytes + 1;
    if (from < l.length && blank_byte(l.text[from])) from++;
    return slice(l, from, l.length);
}

float gap_units(block_kind kind, int32_t heading_level, bool setext, block_kind previous, bool compact, bool tight) {
    // The first matching test decides, so the order ranks the rules. A heading right after a rule
    // gets 16 and not 24, and a paragraph after a heading gets 8 even in a tight list. The results
    // are units; gap_before multiplies them by the scale.
    if (kind == block_kind::rule) return compact ? 10.0f : 16.0f;
    if (previous == block_kind::rule) return compact ? 10.0f : 16.0f;
    if (kind == block_kind::heading) {
        if (compact) return 12.0f;
        return setext || heading_level <= 2 ? 24.0f : 18.0f;
    }
    if (previous == block_kind::heading) return compact ? 4.0f : 8.0f;
    if (tight) return 4.0f;
    return compact ? 8.0f : 12.0f;
}

// Lines joined by LF (none after the last), NUL-terminated in the frame arena.
char* join_code(kiv_ctx* ctx, const kiv_md_line* lines, int32_t count) {
    // Room for each line and an LF, plus 1 for the NUL: "ab" and "c" reserve 6 bytes and use 5. A
    // count of 0 gives an empty string.
    int64_t size = 1;
    for (int32_t i = 0; i < count; i++) size += (int64_t)lines[i].length + 1;
    char* out = (char*)kiv_arena_alloc(ctx, (uint64_t)size);
    int64_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        memcpy(out + n, lines[i].text, (size_t)lines[i].length);
        n += lines[i].length;
        if (i + 1 < count) out[n++] = '\n';
    }
    out[n] = 0;
    return out;
}

// One instance handles one array of lines under one parent. `previous` and `first` choose the gap
// before the next block, and `widest` collects the width that kiv_md_render_blocks returns. Nested
// quotes get a new instance through that function, so their first block has no gap above it.
// Whatever must run on across nesting, such as the code block counter, lives in the renderer.
struct block_pass {
    kiv_md_renderer* r;
    kiv_md_block_ctx block;
    block_kind previous;
    bool first;
    float widest;

    // Call this before the block pushes its own items, while the parent is still the one the block
    // belongs to. The gap is an ordinary child of that parent, so a later call would put it below
    // or inside the block.
    void gap_before(block_kind kind, int32_t level = 0, bool setext = false) {
        if (!first) {
            const float g = gap_units(kind, level, setext, previous, r->compact, block.tight) * r->scale;
            if (g > 0.0f) kiv_md_gap(r->ctx, g);
        }
        // Updated after the gap is chosen, because gap_units needs the kind of the block before
        // this one.
        first = false;
        previous = kind;
    }

    void keep(float w) { widest = fmaxf(widest, w); }

    void code(const kiv_md_line* lines, int32_t count, const char* lang) {
        gap_before(block_kind::code);
        kiv_ctx* ctx = r->ctx;
        const char* text = join_code(ctx, lines, count);
        char label[24];
        // The counter belongs to the renderer, so the labels run on as code0, code1 and so forth
        // through nested quotes, where a counter in the pass would start again and repeat a label.
        snprintf(label, sizeof label, "code%d", (int)r->code_block_counter++);
        kiv_code_block_options o;
        memset(&o, 0, sizeof o);
        o.lang = lang;
        o.size = r->base_size;
        kiv_code_block_ltr(ctx, label, text, &o);
        if (!r->fit_content) return;
        // The options above take the base size as it is, while measuring needs the scaled one.
        const float size = kiv_text_scaled(ctx, r->base_size);
        float w = 0.0f;
        for (int32_t i = 0; i < count; i++)
            w = fmaxf(w, kiv_text_measure(ctx, KIV_FONT_MONO, size, lines[i].text, lines[i].length, 0));
        keep(w + kCodeFitExtra);
    }

    int32_t indented_code(const kiv_md_line* lines, int32_t count, int32_t i) {
        int32_t last = i;
        for (int32_t k = i + 1; k < count; k++) {
            if (is_blank(lines[k])) continue;
            if (block_indent_of(lines[k], nullptr) <= 3) break;
            last = k;
        }
        const int32_t n = last - i + 1;
        kiv_md_line* content = (kiv_md_line*)kiv_arena_alloc(r->ctx, (uint64_t)n * sizeof(kiv_md_line));
        for (int32_t k = 0; k < n; k++) content[k] = strip_columns(lines[i + k], 4);
        code(content, n, "text");
        return last + 1;
    }

    // The fence opened at line i; returns the line after its closing line (count
    // when it runs to the end).
    int32_t fenced_code(const kiv_md_line* lines, int32_t count, int32_t i, int32_t indent, uint8_t fence,
                        int32_t run, kiv_md_line info) {
        // With `close` starting at count, a fence that is not closed takes all the remaining
        // lines, as happens while a code block is still streaming in.
        int32_t k = i + 1, close = count;
        for (; k < count; k++) {
            int32_t bytes = 0;
            if (block_indent_of(lines[k], &bytes) > 3) continue;
            int32_t j = bytes, n = 0;
            while (j < lines[k].length && (uint8_t)lines[k].text[j] == fence) {
                j++;
                n++;
            }
            // The closing run may be longer than the opening one but not shorter, and only blanks
            // may follow it. After an opener of 3, "````" closes the block while "``` x" remains
            // content.
            if (n < run) continue;
            while (j < lines[k].length && blank_byte(lines[k].text[j])) j++;
            if (j == lines[k].length) {
                close = k;
                break;
            }
        }
        const int32_t n = close - (i + 1);
        // n is 0 when the closing line directly follows the opener; the extra element keeps the
        // request above zero.
        kiv_md_line* content = (kiv_md_line*)kiv_arena_alloc(r->ctx, (uint64_t)(n + 1) * sizeof(kiv_md_line));
        // Takes off at most the opener's own indentation: under a fence at column 2, a line with
        // five leading spaces keeps three.
        for (int32_t c = 0; c < n; c++) content[c] = strip_columns(lines[i + 1 + c], indent);
        char* lang = (char*)kiv_arena_alloc(r->ctx, kMaxInfo + 1);
        // Capital ASCII letters are folded, so "CPP" selects "cpp". A missing word, or one longer
        // than kMaxInfo bytes, falls back to "text".
        if (info.length >= 1 && info.length <= kMaxInfo) {
            for (int32_t c = 0; c < info.length; c++) {
                const char ch = info.text[c];
                lang[c] = ch >= 'A' && ch <= 'Z' ? (char)(ch + 32) : ch;
            }
        } else {
            memcpy(lang, "text", 5);
        }
        code(content, n, lang);
        return close < count ? close + 1 : count;
    }

    void heading(int32_t level, bool setext, const char* text, int32_t length, bool partial) {
        gap_before(block_kind::heading, level, setext);
        keep(kiv_md_render_heading(r, block.width, block.color, level, text, length, partial));
    }

    int32_t quote(const kiv_md_line* lines, int32_t count, int32_t i) {
        // Find the quote's end before taking room for its lines: room for every line
        // left would make a text of many short quotes quadratic.
        bool lazy_ok = false;
        int32_t k = i;
        for (; k < count; k++) {
            const kiv_md_line& l = lines[k];
            if (starts_quote(l)) {
                // A marked line with content lets unmarked lines follow it: "> a" then "b" are
                // both quoted, while ">" then "b" ends the quote before "b". Joined lines leave
                // the flag alone, so several can follow in a row.
                lazy_ok = !is_blank(quoted(l));
            } else if (!(lazy_ok && !is_blank(l) && !kiv_md_line_interrupts(&l))) {
                break;
            }
        }
        // At least 1, since run comes here only for a line that starts_quote accepts.
        const int32_t n = k - i;
        kiv_md_line* content = (kiv_md_line*)kiv_arena_alloc(r->ctx, (uint64_t)n * sizeof(kiv_md_line));
        for (int32_t c = 0; c < n; c++) content[c] = starts_quote(lines[i + c]) ? quoted(lines[i + c]) : lines[i + c];
        gap_before(block_kind::quote);
        kiv_ctx* ctx = r->ctx;
        const float pad = kQuoteIndent * r->scale;
        const int32_t item = kiv_kit_box(ctx, 0, {.pad = {.left = pad}, .width = kiv_grow});
        kiv_color* bar = kiv_frame_record<kiv_color>(ctx);
        *bar = r->quote_bar_color;
        kiv_item_attach_draw(ctx, item, kiv_md_draw_quote_bar, bar, false);
        // The box is the parent just while the inner pass runs. Push and pop must stay paired, or
        // the blocks after the quote would land inside it.
        kiv_item_parent_push(ctx, item);
        // The inner width gives up the pad so that text wraps inside the box, and the depth grows
        // by one so that kiv_md_render_blocks can end the recursion.
        const kiv_md_block_ctx inner = {block.width - pad, block.depth + 1, 0, r->secondary_color};
        const float w = kiv_md_render_blocks(r, content, n, inner);
        kiv_item_parent_pop(ctx);
        keep(pad + w);
        return k;
    }

    int32_t list(const kiv_md_line* lines, int32_t count, int32_t i) {
        kiv_md_list gathered;
        kiv_md_gather_list(r->ctx, lines, count, i, &gathered);
        gap_before(block_kind::list);
        keep(kiv_md_render_list(r, &block, lines, &gathered));
        return gathered.end_line;
    }

    // A paragraph or setext heading from line i; returns the line after it.
    int32_t paragraph(const kiv_md_line* lines, int32_t count, int32_t i) {
        int32_t end = i + 1;
        int32_t level = 0;
        bool held_back = false;
        int32_t align[32];
        while (end < count) {
            const kiv_md_line& l = lines[end];
            // Asked before kiv_md_line_interrupts, which would also accept "---" as a thematic
            // break. In this order "Title" over "---" becomes a level 2 heading.
            const int32_t underline = setext_underline(l);
            if (underline) {
                // An underline at the very end of a streaming source may still change: "-" can
                // grow into "- item". Until more text arrives the lines above are drawn as a
                // paragraph, and the return value steps over the underline so it does not flash up
                // as a rule or a list.
                if (r->streaming && l.offset + l.length >= r->source_length)
                    held_back = true;
                else
                    level = underline;
                break;
            }
            if (is_blank(l) || kiv_md_line_interrupts(&l) || kiv_md_detect_table(r, lines, count, end, align) > 0)
                break;
            end++;
        }
        const int32_t n = end - i;
        if (level) {
            int32_t length = 0;
            const char* text = nullptr;
            if (n == 1) {
                const kiv_md_line t = trimmed(lines[i]);
                text = t.text;
                length = t.length;
            } else {
                text = kiv_md_join_lines(r, lines + i, n, &length);
            }
            // Not partial, even while streaming: the underline behind it shows that the heading's
            // text is complete.
            heading(level, true, text, length, false);
            return end + 1;
        }
        gap_before(block_kind::paragraph);
        keep(kiv_md_render_paragraph(r, &block, lines + i, n));
        return held_back ? end + 1 : end;
    }

    void run(const kiv_md_line* lines, int32_t count) {
        int32_t i = 0;
        // Each turn has to move i past the lines it used; a new branch that returned i unchanged
        // would loop forever.
        while (i < count) {
            const kiv_md_line& l = lines[i];
            if (is_blank(l)) {
                i++;
                continue;
            }
            int32_t bytes = 0;
            const int32_t indent = block_indent_of(l, &bytes);
            if (indent > 3) {
                i = indented_code(lines, count, i);
                continue;
            }
            const kiv_md_line rest = slice(l, bytes, l.length);
            uint8_t fence = 0;
            int32_t fence_run = 0, level = 0;
            kiv_md_line info = {}, heading_text = {};
            kiv_md_list_marker marker;
            int32_t table_align[32];
            // The order settles lines that fit more than one form. "- - -" and "* * *" also look
            // like list items, so the thematic break is tried before the list marker, and the
            // paragraph takes what nothing else claimed.
            if (kiv_md_parse_fence(&rest, &fence, &fence_run, &info)) {
                i = fenced_code(lines, count, i, indent, fence, fence_run, info);
            } else if (kiv_md_parse_atx_heading(&rest, &level, &heading_text)) {
                const bool partial = r->streaming && l.offset + l.length >= r->content_length;
                heading(level, false, heading_text.text, heading_text.length, partial);
                i++;
            } else if (thematic_break(rest)) {
                gap_before(block_kind::rule);
                kiv_kit_box(r->ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = r->rule_color});
                i++;
            } else if (rest.length > 0 && rest.text[0] == '>') {
                i = quote(lines, count, i);
            } else if (kiv_md_parse_list_marker(rest.text, rest.length, &marker)) {
                i = list(lines, count, i);
            } else if (kiv_md_detect_table(r, lines, count, i, table_align) > 0) {
                gap_before(block_kind::table);
                float fit = 0.0f;
                i = kiv_md_render_table(r, &block, lines, count, i, &fit);
                keep(fit);
            } else {
                i = paragraph(lines, count, i);
            }
        }
    }
};

} // namespace

bool kiv_md_is_blank(const kiv_md_line* line) { return is_blank(*line); }

int32_t kiv_md_indent(const kiv_md_line* line, int32_t* bytes) { return block_indent_of(*line, bytes); }

kiv_md_line kiv_md_strip_columns(const kiv_md_line* line, int32_t columns) { return strip_columns(*line, columns); }

bool kiv_md_thematic_break(const kiv_md_line* rest) { return thematic_break(*rest); }

kiv_md_line* kiv_md_split_lines(kiv_ctx* ctx, const char* text, int32_t length, int32_t* count) {
    *count = 0;
    if (!text || length <= 0) return nullptr;
    // One more than the number of LFs is an upper bound, as a final LF does not open another line.
    int64_t n = 1;
    for (int32_t i = 0; i < length; i++) n += text[i] == '\n';
    kiv_md_line* lines = (kiv_md_line*)kiv_arena_alloc(ctx, (uint64_t)n * sizeof(kiv_md_line));
    int32_t start = 0, made = 0;
    for (int32_t i = 0; i <= length; i++) {
        if (i < length && text[i] != '\n') continue;
        int32_t end = i;
        if (end > start && text[end - 1] == '\r') end--; // before the LF, or the source's last byte
        // "a\n" yields one line: after the LF, start is 2 and equals the length. The test on
        // `made` limits this to text that already gave a line.
        if (i == length && start == length && made > 0) break;
        lines[made++] = kiv_md_line{text + start, end - start, start};
        start = i + 1;
    }
    *count = made;
    return lines;
}

bool kiv_md_parse_atx_heading(const kiv_md_line* line, int32_t* level, kiv_md_line* text) {
    const kiv_md_line& l = *line;
    int32_t n = 0;
    while (n < l.length && l.text[n] == '#') n++;
    if (n < 1 || n > 6) return false;
    // "#a" is plain text, while "##" alone is an empty level 2 heading.
    if (n < l.length && !blank_byte(l.text[n])) return false;
    kiv_md_line rest = trimmed(slice(l, n, l.length));
    // A closing run of '#' goes with the blanks before it, unless it is glued to a word.
    int32_t end = rest.length;
    while (end > 0 && rest.text[end - 1] == '#') end--;
    // "# a ##" leaves "a", "# a#" keeps "a#", and "# ##" leaves an empty heading because the run
    // reaches the start of the text.
    if (end < rest.length && (end == 0 || blank_byte(rest.text[end - 1]))) {
        while (end > 0 && blank_byte(rest.text[end - 1])) end--;
        rest.length = end;
    }
    *level = n;
    *text = rest;
    return true;
}

bool kiv_md_parse_fence(const kiv_md_line* line, uint8_t* fence_char, int32_t* run_length, kiv_md_line* info) {
    const kiv_md_line& l = *line;
    if (l.length <= 2) return false;
    const char c = l.text[0];
    if (c != '`' && c != '~') return false;
    int32_t n = 0;
    while (n < l.length && l.text[n] == c) n++;
    if (n < 3) return false;
    const kiv_md_line rest = trimmed(slice(l, n, l.length));
    // A backtick fence may not have another backtick on its line, which leaves "```x```" to the
    // inline parser as a code span. Tilde fences have no such limit.
    for (int32_t i = 0; c == '`' && i < rest.length; i++)
        if (rest.text[i] == '`') return false;
    int32_t word = 0;
    while (word < rest.length && !blank_byte(rest.text[word])) word++;
    *fence_char = (uint8_t)c;
    *run_length = n;
    *info = slice(rest, 0, word);
    return true;
}

// Tells whether a line ends the paragraph above it without a blank line between. It also bounds
// lazy quote lines, so both stop at the same kinds of line. Tables and setext underlines depend on
// neighbouring lines and are tested in paragraph().
bool kiv_md_line_interrupts(const kiv_md_line* line) {
    if (is_blank(*line)) return false;
    int32_t bytes = 0;
    // Indented code cannot interrupt: such a line simply continues the paragraph.
    if (block_indent_of(*line, &bytes) > 3) return false;
    const kiv_md_line rest = slice(*line, bytes, line->length);
    uint8_t fence = 0;
    int32_t run = 0, level = 0;
    kiv_md_line scratch = {};
    if (kiv_md_parse_fence(&rest, &fence, &run, &scratch)) return true;
    if (kiv_md_parse_atx_heading(&rest, &level, &scratch)) return true;
    if (rest.text[0] == '>' || thematic_break(rest)) return true;
    kiv_md_list_marker marker;
    if (!kiv_md_parse_list_marker(rest.text, rest.length, &marker)) return false;
    const kiv_md_line content = trimmed(slice(rest, marker.width, rest.length));
    // An empty item does not interrupt, nor does an ordered one that starts at another number, so
    // a wrapped line beginning "2. " stays in its sentence while "1. x" starts a list.
    return content.length > 0 && (!marker.ordered || marker.number == 1);
}

kiv_md_text_style kiv_md_make_style(int32_t font, int32_t strong_font, float size, float line_height_ratio) {
    kiv_md_text_style style;
    style.font = font;
    style.strong_font = strong_font;
    style.code_font = KIV_FONT_MONO;
    style.size = size;
    style.code_size = size * kCodeSizeRatio;
    style.line_height = size * line_height_ratio;
    style.code_padding = size * kCodePadRatio;
    return style;
}

float kiv_md_render_blocks(kiv_md_renderer* renderer, const kiv_md_line* lines, int32_t count, kiv_md_block_ctx block) {
    // Past the depth limit the nonblank lines become one paragraph with their markers left in.
    // This is what ends the recursion through quote().
    if (block.depth > KIV_MD_MAX_DEPTH) {
        kiv_md_line* kept = (kiv_md_line*)kiv_arena_alloc(renderer->ctx, (uint64_t)(count + 1) * sizeof(kiv_md_line));
        int32_t n = 0;
        for (int32_t i = 0; i < count; i++)
            if (!is_blank(lines[i])) kept[n++] = lines[i];
        return n > 0 ? kiv_md_render_paragraph(renderer, &block, kept, n) : 0.0f;
    }
    block_pass pass = {renderer, block, block_kind::none, true, 0.0f};
    pass.run(lines, count);
    return pass.widest;
}

kiv_md_text_style kiv_md_body_style(const kiv_md_renderer* renderer) {
    return kiv_md_make_style(KIV_FONT_REGULAR, KIV_FONT_MEDIUM, kiv_text_scaled(renderer->ctx, renderer->base_size),
                             renderer->compact ? 1.5f : 1.6f);
}

float kiv_md_render_paragraph(kiv_md_renderer* renderer, const kiv_md_block_ctx* block, const kiv_md_line* lines,
                              int32_t count) {
    kiv_ctx* ctx = renderer->ctx;
    int32_t length = 0;
    const char* text = nullptr;
    if (count == 1) {
        const kiv_md_line t = trimmed(lines[0]);
        text = t.text;
        length = t.length;
    } else {
        text = kiv_md_join_lines(renderer, lines, count, &length);
    }
    const kiv_md_text_style style = kiv_md_body_style(renderer);
    const kiv_md_line& last = lines[count - 1];
    // The end of the text can cut markup in half only in the block that touches it, so earlier
    // paragraphs are parsed as complete.
    const bool partial = renderer->streaming && last.offset + last.length >= renderer->content_length;
    const kiv_md_inline content = kiv_md_parse_inline(ctx, text, length, partial);
    return kiv_md_layout_runs(renderer, &content, &style, block->color, KIV_TEXT_LEFT, block->width);
}

float kiv_md_render_heading(kiv_md_renderer* renderer, float width, kiv_color color, int32_t level, const char* text,
                            int32_t length, bool partial) {
    kiv_ctx* ctx = renderer->ctx;
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    float token = 0.0f; // 0: the base size itself
    if (renderer->compact) {
        if (level == 1) token = m.h4;
        if (level == 2) token = m.text_lg;
    } else {
        if (level == 1) token = m.h2;
        if (level == 2) token = m.h3;
        if (level == 3) token = m.h4;
        if (level == 4) token = m.text_lg;
    }
    // The metric counts as a ratio to text_body, so headings follow the renderer's base size: a
    // token of twice text_body gives twice the base size. Levels without a token keep the base
    // size.
    const float z = token > 0.0f && m.text_body > 0.0f ? renderer->base_size * token / m.text_body : renderer->base_size;
    // Compared before kiv_text_scaled, so text scaling does not switch the font.
    const bool display = z >= 26.0f;
    const int32_t font = display ? KIV_FONT_DISPLAY : KIV_FONT_MEDIUM;
    const kiv_md_text_style style = kiv_md_make_style(font, font, kiv_text_scaled(ctx, z), display ? 1.2f : 1.35f);
    const kiv_md_inline content = kiv_md_parse_inline(ctx, text, length, partial);
    return kiv_md_layout_runs(renderer, &content, &style, level == 6 ? renderer->secondary_color : color,
                              KIV_TEXT_LEFT, width);
}

void kiv_md_gap(kiv_ctx* ctx, float height) {
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(1.0f), .height = kiv_fixed(height)});
}

void kiv_md_draw_quote_bar(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!data) return;
    const kiv_color color = kiv_color_resolve(ctx, *(const kiv_color*)data);
    // The quote's left pad is kQuoteIndent times the scale, so the division gives the scale back:
    // at scale 2 the bar is 6 wide, and at 0.5 the floor of 0.8 keeps it at 2.4.
    const float w = 3.0f * fmaxf(0.8f, item->pad_left / kQuoteIndent);
    // The negated comparisons also turn away NaN, which a plain `<= 0` would let through.
    if ((color >> 24) == 0 || !(w > 0.0f) || !(item->h > 0.0f)) return;
    const float radii[4] = {w * 0.5f, w * 0.5f, w * 0.5f, w * 0.5f};
    kiv_draw_rect(ctx, kiv_rect{item->x, item->y, w, item->h}, radii, color);
}
