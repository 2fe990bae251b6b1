// Text measuring, caret hit-testing, greedy and balanced line breaking, min-content
// width and the ellipsis cut. Everything walks the glyph iterator, so the numbers
// agree exactly with what drawing places.
#include "internal.h"

#include <float.h>
#include <math.h>

namespace {

constexpr float kLineHeight = 1.45f; // the toolkit's line height, x the font size
// The one-line shortcut and the glyph walk both add this to the width. The two tests must use the
// same slack, or a text could count as fitting in one and break in the other.
constexpr float kBreakSlack = 0.01f; // px a line may exceed the width before it breaks
// Also the size of the arrays on the stack in the balanced breaker; a text with more lines than
// this gets the plain greedy result.
constexpr int32_t kBalancedMax = 96; // lines the balanced breaker refines
constexpr float kBalanceMinSize = 20.0f;
constexpr int32_t kBalanceMaxLines = 4;
// The search starts with a range of at most half the width, so nine halvings leave width / 1024:
// for 512 px, 256 px shrinks to 0.5 px.
constexpr int32_t kBalanceSteps = 9;
// Ten steps of 3% go no narrower than 70% of the width.
constexpr int32_t kLastLineSteps = 10;
constexpr float kLastLineStep = 0.03f; // fraction of the width taken off per step
// The UTF-8 bytes of one ellipsis character; its users pass the length 3, which leaves out the
// terminator.
constexpr char kEllipsis[] = "\xE2\x80\xA6";

// A negative length means the text ends at its terminator; a null text has length 0 whatever
// length was given.
int32_t length_of(const char* text, int32_t length) {
    return text ? (length < 0 ? (int32_t)strlen(text) : length) : 0;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Where a break puts its lines. With `lines` null it only counts, which is how the balanced
// breaker tries out a width cheaply.
struct line_sink {
    kiv_text_line* lines;
    int32_t max_lines;
    int32_t count;
};

// Offsets are bytes and `end` is exclusive. The count rises even when the line is not stored: five
// lines into room for two store two and count five, so a caller can see that its array was too
// small.
void emit(line_sink* s, int32_t start, int32_t end, float width) {
    if (s->lines && s->count < s->max_lines) s->lines[s->count] = kiv_text_line{start, end, width};
    s->count++;
}

bool has_byte(const char* text, int32_t from, int32_t to, char c) {
    for (int32_t i = from; i < to; i++)
        if (text[i] == c) return true;
    return false;
}

// The last line of a break, its trailing blanks left out; its width is measured only
// when the line is kept.
void emit_last(kiv_ctx* ctx, line_sink* s, int32_t font, float size, const char* text, int32_t start,
               int32_t length) {
    int32_t end = length;
    while (end > start && is_blank(text[end - 1])) end--;
    // Read before emit raises the count, so that it tells whether this very line will be stored.
    bool kept = s->lines && s->count < s->max_lines;
    emit(s, start, end, kept ? kiv_text_width_kept(ctx, font, size, text + start, end - start, 0) : 0.0f);
}

// Whether a text without line breaks, of this extent, is one line at the width as it
// stands: every glyph ends within the width and no blank trails to be cut.
bool fits_whole(const char* text, int32_t length, float width, const kiv_text_extent& e) {
    // Reads the last byte, so the length must be above 0; both callers check that first.
    return e.reach <= width + kBreakSlack && !is_blank(text[length - 1]);
}

// Greedy breaking in a resolved font; proportional digits. `whole`, when given, is the
// whole text's width and reach as measured this frame.
int32_t break_greedy(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, float width,
                     kiv_text_line* lines, int32_t max_lines, const kiv_text_extent* whole) {
    line_sink sink = {lines, max_lines, 0};
    // A negative length is an empty text here, not a terminated one as in length_of. An empty text
    // still yields one empty line.
    if (length < 0 || !text) length = 0;
    // A text without line breaks whose every glyph ends within the width stays one
    // line, and the kept widths know where its glyphs end without a walk.
    if (length > 0 && !has_byte(text, 0, length, '\n')) {
        kiv_text_extent e;
        if (whole)
            e = *whole;
        else
            e.width = kiv_text_width_kept(ctx, font, size, text, length, 0, &e.reach);
        if (fits_whole(text, length, width, e)) {
            emit(&sink, 0, length, e.width);
            return sink.count;
        }
        // Only trailing blanks stood in the way, since reach leaves them out and width counts
        // them. The text is one line, cut before those blanks and measured again without them.
        if (e.reach <= width + kBreakSlack) {
            emit_last(ctx, &sink, font, size, text, 0, length);
            return sink.count;
        }
    }
    // The iterator lays the text out as one long run, so line_x holds where the current line
    // starts in it and each width is a difference. With line_x 300 and a width of 100, a glyph at
    // 390 with advance 15 ends at 105 and overflows.
    int32_t line_start = 0;
    float line_x = 0.0f;
    int32_t blank = -1; // last break opportunity on this line
    float blank_width = 0.0f;
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, font, size, 0, text, length);
    while (kiv_glyph_next(&it)) {
        if (it.cp == '\n') {
            // The line ends before the newline byte, and blanks in front of it stay in the line
            // and its width.
            emit(&sink, line_start, it.byte_start, it.x - line_x);
            line_start = it.byte_end;
            line_x = it.pen_x;
            // The next line must not treat the glyph before the break as the neighbour of its
            // first glyph.
            it.prev_glyph = 0;
            blank = -1;
        } else if (it.cp == ' ' || it.cp == '\t') {
            // Later blanks replace earlier ones, so a break falls at the last blank before the
            // overflow. Blanks are handled ahead of the overflow test, so a blank beyond the width
            // does not itself start a new line.
            blank = it.byte_start;
            blank_width = it.x - line_x;
        } else if (it.x + it.advance - line_x > width + kBreakSlack && it.byte_start != line_start) {
            // With a blank on the line the word begun after it moves down whole; without one the
            // word is split before this glyph. The test against line_start above keeps a glyph
            // wider than the whole width on its own line, where breaking before it would emit an
            // empty one.
            if (blank >= 0) {
                emit(&sink, line_start, blank, blank_width);
                int32_t next = blank;
                while (next < it.byte_start && is_blank(text[next])) next++;
                line_start = next;
                // Part of the moved word has been walked already, so the new line's start is found
                // by stepping back over it. In "hello world" overflowing at byte 9, the line ends
                // at 5, next is 6, and if "wor" measures 27 with the pen at 92, line_x becomes 65.
                line_x = it.x - kiv_text_measure_run(ctx, font, size, text + next, it.byte_start - next, 0);
                blank = -1;
            } else {
                emit(&sink, line_start, it.byte_start, it.x - line_x);
                line_start = it.byte_start;
                line_x = it.x;
            }
        }
    }
    // Runs even when nothing is left, so a text ending in a newline gets an empty last line: "a\n"
    // gives 0 to 1 and 2 to 2.
    emit_last(ctx, &sink, font, size, text, line_start, length);
    return sink.count;
}

int32_t count_spaces(const char* text, int32_t from, int32_t to) {
    int32_t n = 0;
    for (int32_t i = from; i < to; i++) n += text[i] == ' ';
    return n;
}

bool has_blank(const char* text, const kiv_text_line& l) {
    return has_byte(text, l.start, l.end, ' ') || has_byte(text, l.start, l.end, '\t');
}

// Stores at most max_lines but returns the full count, the same contract as break_greedy.
int32_t copy_lines(const kiv_text_line* from, int32_t count, kiv_text_line* lines, int32_t max_lines) {
    if (lines)
        for (int32_t i = 0; i < count && i < max_lines; i++) lines[i] = from[i];
    return count;
}

} // namespace

// Breaks greedily first, which fixes the line count n, then looks for a narrower width that still
// gives n lines. Larger short texts are narrowed as far as that allows; otherwise a lone word on
// the last line is given company. When neither finds a better break, the greedy lines are
// returned.
int32_t kiv_text_wrap_balanced_measured(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                        float width, kiv_text_line* lines, int32_t max_lines,
                                        const kiv_text_extent* whole) {
    int32_t index = kiv_font_index(ctx, font);
    // An unresolved font gives no lines at all, while an empty text in a valid font gives one.
    if (index < 0) return 0;
    if (!text || length < 0) length = 0;
    // The common label: one line, measured this frame, nothing to balance.
    if (whole && length > 0 && fits_whole(text, length, width, *whole) && !has_byte(text, 0, length, '\n')) {
        if (lines && max_lines > 0) lines[0] = kiv_text_line{0, length, whole->width};
        return 1;
    }
    kiv_text_line greedy[kBalancedMax];
    int32_t n = break_greedy(ctx, index, size, text, length, width, greedy, kBalancedMax, whole);
    // The count ran past the array, so only the first lines were stored; the text is broken again
    // straight into the caller's array.
    if (n > kBalancedMax) return break_greedy(ctx, index, size, text, length, width, lines, max_lines, whole);
    if (n < 2) return copy_lines(greedy, n, lines, max_lines);

    const kiv_text_line& last = greedy[n - 1];
    const kiv_text_line& above = greedy[n - 2];
    // A newline anywhere turns this off, because the search treats the text as a single paragraph.
    bool balance = size >= kBalanceMinSize && n <= kBalanceMaxLines && !has_byte(text, 0, length, '\n');
    // The last line is a single word, and the line above has at least two spaces, so it can give
    // up a word and still keep two. A newline between them is a wanted break and is left alone.
    bool last_line = !has_blank(text, last) && count_spaces(text, above.start, above.end) >= 2 &&
                     !has_byte(text, above.end, last.start, '\n');

    // Narrower trial widths stop at the widest word: below it a word would be split
    // between characters to keep the line count.
    const float floor = balance || last_line ? kiv_text_min_width(ctx, font, size, text, length) : 0.0f;
    kiv_text_line trial[kBalancedMax];
    if (balance && floor < width) {
        // Bisection: high is always a width known to give n lines, beginning with the full width.
        float low = fmaxf(width / 2.0f, floor), high = width;
        for (int32_t step = 0; step < kBalanceSteps; step++) {
            float mid = (low + high) / 2.0f;
            // Passing no array makes this a pure count. `whole` holds for every trial width, as it
            // describes the unbroken text.
            if (break_greedy(ctx, index, size, text, length, mid, nullptr, 0, whole) == n)
                high = mid;
            else
                low = mid;
        }
        // Half a pixel is given back above the found width, and the count is confirmed, since the
        // lines copied out must number n. If high never moved, no trial kept n and the greedy
        // break stands.
        if (high < width && break_greedy(ctx, index, size, text, length, high + 0.5f, trial, kBalancedMax, whole) == n)
            return copy_lines(trial, n, lines, max_lines);
    }
    if (last_line) {
        // For a width of 400 the trials are 388, 376 and so on down to 280. The first that puts a
        // blank in the last line wins, so the lines stay as wide as possible.
        for (int32_t k = 1; k <= kLastLineSteps; k++) {
            float w = width * (1.0f - kLastLineStep * (float)k);
            if (w < floor) break;
            int32_t count = break_greedy(ctx, index, size, text, length, w, trial, kBalancedMax, whole);
            // Another line has appeared, and the loop gives up rather than let the text grow
            // taller.
            if (count != n) break;
            if (has_blank(text, trial[n - 1])) return copy_lines(trial, n, lines, max_lines);
        }
    }
    return copy_lines(greedy, n, lines, max_lines);
}

// Takes a resolved font index and walks every glyph. The result is the widest line, trailing
// blanks included, while reach is where the farthest non-blank glyph ends. With 10 px letters, 4
// px spaces and no kerning, "ab" plus two spaces gives width 28 and reach 20.
float kiv_text_measure_run(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular,
                           float* reach) {
    float widest = 0.0f, farthest = 0.0f;
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, font, size, tabular, text, length);
    while (kiv_glyph_next(&it)) {
        if (it.cp != '\n') {
            if (it.cp != ' ' && it.cp != '\t' && it.x + it.advance > farthest) farthest = it.x + it.advance;
            continue;
        }
        if (it.x > widest) widest = it.x;
        // Each line is measured from 0, so the pen goes back at a newline; the last line has none
        // and is compared at the return.
        it.pen_x = 0.0f;
        it.prev_glyph = 0;
    }
    if (reach) *reach = farthest;
    return it.pen_x > widest ? it.pen_x : widest;
}

// Resolves the font and the length before asking for the kept width. An unknown font or a null
// text gives zeros.
kiv_text_extent kiv_text_measure_extent(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                                       int tabular) {
    kiv_text_extent e = {0.0f, 0.0f};
    int32_t index = kiv_font_index(ctx, font);
    if (index >= 0 && text)
        e.width = kiv_text_width_kept(ctx, index, size, text, length_of(text, length), tabular, &e.reach);
    return e;
}

extern "C" {

float kiv_text_measure(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, int tabular) {
    return kiv_text_measure_extent(ctx, font, size, text, length, tabular).width;
}

float kiv_text_measure_medium(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular) {
    return kiv_text_measure(ctx, KIV_FONT_MEDIUM, size, text, length, tabular);
}

float kiv_text_measure_regular(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular) {
    return kiv_text_measure(ctx, KIV_FONT_REGULAR, size, text, length, tabular);
}

float kiv_text_measure_mono(kiv_ctx* ctx, float size, const char* text, int32_t length, int tabular) {
    return kiv_text_measure(ctx, KIV_FONT_MONO, size, text, length, tabular);
}

float kiv_text_measure_cstr(kiv_ctx* ctx, int32_t font, float size, const char* text, int tabular) {
    return kiv_text_measure(ctx, font, size, text, -1, tabular);
}

float kiv_text_measure_n(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length) {
    return kiv_text_measure(ctx, font, size, text, length, 0);
}

// Height counts newlines only and does no wrapping: at size 20 a line is 29 px, so "a\nb" is 58
// high, and an empty text is still one line high.
kiv_text_metrics kiv_text_size(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length) {
    int32_t n = length_of(text, length);
    int32_t lines = 1;
    for (int32_t i = 0; i < n; i++) lines += text[i] == '\n';
    float line_height = kLineHeight * size;
    kiv_text_metrics m = {0.0f, line_height * (float)lines, size, 0.0f, line_height};
    int32_t index = kiv_font_index(ctx, font);
    if (index < 0) return m;
    const kiv_font* f = &ctx->text.fonts.data[index];
    m.ascent = f->ascent * size;
    m.descent = f->descent * size;
    if (text) m.width = kiv_text_measure_run(ctx, index, size, text, n, 0);
    return m;
}

// Returns the byte offset of the caret position nearest x. A glyph's midpoint decides: for one at
// 20 with advance 10, x of 24 lands before it and 25 moves on to the next. Past the last midpoint
// the result is length.
int32_t kiv_text_hit_test(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length, float x) {
    int32_t index = kiv_font_index(ctx, font);
    // A negative length is no text here: the caret can only sit at 0.
    if (!(x > 0.0f) || index < 0 || !text || length < 0) return 0;
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, index, size, 0, text, length);
    while (kiv_glyph_next(&it))
        if (it.x + it.advance / 2.0f > x) return it.byte_start;
    return length;
}

int32_t kiv_text_break_lines(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                             float width, kiv_text_line* lines, int32_t max_lines) {
    int32_t index = kiv_font_index(ctx, font);
    if (index < 0) return 0;
    return break_greedy(ctx, index, size, text, length, width, lines, max_lines, nullptr);
}

int32_t kiv_text_wrap_balanced(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                               float width, kiv_text_line* lines, int32_t max_lines) {
    return kiv_text_wrap_balanced_measured(ctx, font, size, text, length, width, lines, max_lines, nullptr);
}
// The widest run between blanks and newlines, which is the narrowest width that splits no word.
// The loop goes one step past the end to close the last word, and a negative length gives 0.
float kiv_text_min_width(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length) {
    int32_t index = kiv_font_index(ctx, font);
    if (index < 0 || !text) return 0.0f;
    float widest = 0.0f;
    int32_t start = 0;
    for (int32_t i = 0; i <= length; i++) {
        if (i < length && text[i] != ' ' && text[i] != '\t' && text[i] != '\n') continue;
        if (i > start) {
            float w = kiv_text_width_kept(ctx, index, size, text + start, i - start, 0);
            if (w > widest) widest = w;
        }
        start = i + 1;
    }
    return widest;
}

void kiv_text_draw_fit(kiv_ctx* ctx, int32_t font, float size, float x, float y, float max_width, kiv_color color,
                       const char* text, int32_t length, int tabular) {
    int32_t index = kiv_font_index(ctx, font);
    if (index < 0 || !text) return;
    int32_t n = length_of(text, length);
    const float width = kiv_text_width_kept(ctx, index, size, text, n, tabular);
    // An infinite or NaN size has no glyphs to show.
    if (fabsf(size) <= FLT_MAX) kiv_text_draw_fit_width(ctx, index, size, x, y, max_width, color, text, n, tabular, width);
}

} // extern "C"

void kiv_text_draw_ellipsised(kiv_ctx* ctx, int32_t index, float size, float x, float y, float max_width,
                              kiv_color color, const char* text, int32_t n, int tabular) {
    // What remains for the text once the ellipsis has its place. With 100 px and a 12 px ellipsis,
    // 88 are left, so eight 10 px glyphs fit and the ellipsis starts at 80.
    float space = max_width - kiv_text_measure_run(ctx, index, size, kEllipsis, 3, 0);
    // Written as a negation so that NaN also returns. Without room for more than the ellipsis
    // nothing is drawn, not even the ellipsis.
    if (!(space > 0.0f)) return;
    int32_t end = 0;
    float prefix = 0.0f;
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, index, size, tabular, text, n);
    while (kiv_glyph_next(&it) && it.pen_x <= space) {
        end = it.byte_end;
        prefix = it.pen_x;
    }
    // The ellipsis should follow a word directly, so spaces at the cut are dropped; prefix still
    // counted them and has to be measured again.
    if (end > 0 && text[end - 1] == ' ') {
        while (end > 0 && text[end - 1] == ' ') end--;
        prefix = kiv_text_measure_run(ctx, index, size, text, end, tabular);
    }
    kiv_text_draw_resolved(ctx, index, size, x, y, color, text, end, tabular);
    kiv_text_state* t = &ctx->text;
    // The colour hook is called for the text's glyphs but not for the ellipsis, which takes the
    // plain colour. It has to be put back afterwards or later draws would lose it.
    auto hook = t->glyph_color_fn;
    t->glyph_color_fn = nullptr;
    kiv_text_draw_resolved(ctx, index, size, x + prefix, y, color, kEllipsis, 3, 0);
    t->glyph_color_fn = hook;
}

extern "C" {

void kiv_text_draw_fit_medium(kiv_ctx* ctx, float size, float x, float y, float max_width, kiv_color color,
                              const char* text, int32_t length) {
    kiv_text_draw_fit(ctx, KIV_FONT_MEDIUM, size, x, y, max_width, color, text, length, 0);
}

void kiv_text_draw_fit_regular(kiv_ctx* ctx, float size, float x, float y, float max_width, kiv_color color,
                               const char* text, int32_t length, int tabular) {
    kiv_text_draw_fit(ctx, KIV_FONT_REGULAR, size, x, y, max_width, color, text, length, tabular);
}

} // extern "C"
