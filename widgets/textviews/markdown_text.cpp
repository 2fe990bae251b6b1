// Rich-text lines of the markdown widget: styled runs wrapped word by word into
// fragments, one text item that paints them (code backgrounds, a synthetic oblique,
// strikethrough, link underlines and focus rings), and the links' hit regions, fades,
// tooltips and results. The text is placed here, not by the solver: the item only asks
// for its height and its parent's width.
#include "widgets/textviews/markdown.h"

#include "core/draw_internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

// Narrower requests are wrapped as if this wide, so a very thin column overflows its box instead
// of breaking after nearly every character.
constexpr float kMinWrapWidth = 24.0f;
constexpr int32_t kFirstFragments = 32;
constexpr float kShear = 0.2f; // x per unit of height above the baseline

// Only these four bytes separate words. A no-break space in UTF-8 is none of them, so it stays
// inside its word and the line can't wrap there.
bool is_white(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

struct run_font {
    int32_t font;
    float size;
};

// Code is tested first, so a run that is both code and strong uses the code font. Emphasis picks
// no font here; it is produced by slanting the glyphs when they are drawn.
run_font font_of(const kiv_md_text_style* style, uint8_t run_style) {
    if (run_style & KIV_MD_CODE) return {style->code_font, style->code_size};
    return {(run_style & KIV_MD_STRONG) ? style->strong_font : style->font, style->size};
}

// Bytes of the UTF-8 sequence starting at s[0], within n.
int32_t utf8_step(const char* s, int32_t n) {
    // Starts at one, so a caller stepping by the result always advances, even over a stray
    // continuation byte. A lead byte followed by two bytes of the form 10xxxxxx gives 3; a
    // sequence cut off by n gives what is left.
    int32_t k = 1;
    while (k < n && ((uint8_t)s[k] & 0xC0) == 0x80) k++;
    return k;
}

// The wrapping pass: runs in, fragments and line count out.
struct wrapper {
    kiv_ctx* ctx;
    const kiv_md_inline* content;
    const kiv_md_text_style* style;
    kiv_md_fragment_list list;
    float m; // wrap width
    float p; // pen x
    int32_t alignment;
    int32_t lines;         // finished lines
    int32_t line_first;    // first fragment of the current line
    bool pending;          // whitespace waits before the next word
    // Run and byte of the first whitespace in the gap. They decide the font the space is measured
    // in and whether the source byte itself can be drawn; both are meaningful only while pending
    // is set.
    int32_t pending_run;
    const char* pending_at;

    float measure(int32_t run, const char* s, int32_t n) const {
        const run_font f = font_of(style, content->runs[run].style);
        return kiv_text_measure(ctx, f.font, f.size, s, n, 0);
    }

    // Closes the current line: its fragments were placed from x = 0 and are shifted only now, once
    // the line's full width p is known. With m = 200 and p = 120, centring moves them by 40 and
    // right alignment by 80. A line already wider than m is not shifted, so it never starts left
    // of the item.
    void finish_line() {
        float shift = 0.0f;
        if (p < m) {
            if (alignment == KIV_TEXT_CENTER) shift = (m - p) * 0.5f;
            if (alignment == KIV_TEXT_RIGHT) shift = m - p;
        }
        for (int32_t f = line_first; f < list.count; f++) list.items[f].x += shift;
        lines++;
        // The list carries the line number that kiv_md_fragment_push stamps on new fragments, so
        // it must move together with lines.
        list.line = lines;
        line_first = list.count;
        p = 0.0f;
    }

    // The end (exclusive) of the word's piece inside run r from byte j.
    int32_t piece_end(int32_t r, int32_t j) const {
        const kiv_md_run& run = content->runs[r];
        while (j < run.length && !is_white(run.text[j])) j++;
        return j;
    }

    bool is_code(int32_t r) const { return (content->runs[r].style & KIV_MD_CODE) != 0; }

    // Walks the word from (r, j), calling fn(run, start, end) per piece; leaves the
    // run and byte where the word ended (whitespace, a break run or the end).
    template <typename F>
    void each_piece(int32_t r, int32_t j, int32_t* out_r, int32_t* out_j, F fn) const {
        for (;;) {
            const int32_t end = piece_end(r, j);
            if (end > j) fn(r, j, end);
            // Stopping before the end of the run means whitespace was met. Reaching the end says
            // nothing yet, because the next run may continue the word; empty runs are passed over
            // without a call.
            if (end < content->runs[r].length) {
                *out_r = r;
                *out_j = end;
                return;
            }
            r++;
            j = 0;
            if (r >= content->run_count || (content->runs[r].style & KIV_MD_BREAK)) {
                *out_r = r;
                *out_j = 0;
                return;
            }
        }
    }

    // Code padding belongs to the ends of the run, not to each word: in a code run "a b" the piece
    // "a" gets the left padding and "b" the right. The measuring and placing passes both use this,
    // so their widths agree.
    float piece_width(int32_t r, int32_t a, int32_t b) const {
        float w = measure(r, content->runs[r].text + a, b - a);
        if (is_code(r)) {
            if (a == 0) w += style->code_padding;
            if (b == content->runs[r].length) w += style->code_padding;
        }
        return w;
    }

    // Places a piece of a word too wide for a line, character by character. The pen starts at p
    // because an earlier piece of the same word may already be on this line, and p is left after
    // the last character for the next piece.
    void place_piece_broken(int32_t r, int32_t a, int32_t b) {
        const kiv_md_run& run = content->runs[r];
        float frag_x = p;
        float w = is_code(r) && a == 0 ? style->code_padding : 0.0f;
        int32_t start = a, chars = 0;
        for (int32_t k = a; k < b;) {
            const int32_t step = utf8_step(run.text + k, b - k);
            const float cw = measure(r, run.text + k, step);
            // Requiring a character in the fragment keeps an empty one from being pushed: a
            // character wider than the whole line still gets placed, alone, and overflows.
            if (frag_x + w + cw > m && frag_x + w > 0.0f && chars > 0) {
                kiv_md_fragment_push(&list, content->runs, r, run.text + start, k - start, frag_x, w);
                // finish_line reads p for the alignment shift, so the pen has to be brought up to
                // the end of this fragment first.
                p = frag_x + w;
                finish_line();
                frag_x = 0.0f;
                w = 0.0f;
                start = k;
                chars = 0;
            }
            w += cw;
            chars++;
            k += step;
        }
        if (is_code(r) && b == run.length) w += style->code_padding;
        if (b > start) kiv_md_fragment_push(&list, content->runs, r, run.text + start, b - start, frag_x, w);
        p = frag_x + w;
    }

    // Greedy wrapping: each turn consumes a break, some whitespace or one whole word. Whitespace
    // is only remembered, and becomes a space once the next word is known to fit on the same line,
    // so none is left at the start or end of a wrapped line.
    void run() {
        const int32_t count = content->run_count;
        int32_t r = 0, j = 0;
        while (r < count) {
            const kiv_md_run& run = content->runs[r];
            if (run.style & KIV_MD_BREAK) {
                // Runs even when the line has no fragments, so two breaks in a row leave a blank
                // line. Whitespace waiting before the break is dropped.
                finish_line();
                pending = false;
                r++;
                j = 0;
                continue;
            }
            if (j >= run.length) {
                r++;
                j = 0;
                continue;
            }
            if (is_white(run.text[j])) {
                // Only the first whitespace of a gap is recorded, so a gap spread over several
                // runs still collapses to one space in the first run's font.
                if (!pending) {
                    pending = true;
                    pending_run = r;
                    pending_at = run.text + j;
                }
                while (j < run.length && is_white(run.text[j])) j++;
                continue;
            }
            float word = 0.0f;
            int32_t next_r = r, next_j = j;
            each_piece(r, j, &next_r, &next_j, [&](int32_t pr, int32_t a, int32_t b) { word += piece_width(pr, a, b); });
            if (pending && p > 0.0f) {
                const run_font f = font_of(style, content->runs[pending_run].style);
                const float space = kiv_text_measure(ctx, f.font, f.size, " ", 1, 0);
                // The space counts towards the fit: with m = 100, p = 60, a space of 4 and a word
                // of 38, the total is 102, so the line ends and the space is dropped with it.
                if (p + space + word > m) {
                    finish_line();
                } else if (space > 0.0f) {
                    // Pointing at the source byte when it is a real space lets the push join word,
                    // space and next word into one fragment. A tab or newline is replaced by a
                    // literal space, which starts a fragment of its own.
                    const char* text = *pending_at == ' ' ? pending_at : " ";
                    kiv_md_fragment_push(&list, content->runs, pending_run, text, 1, p, space);
                    p += space;
                }
            } else if (!pending && p > 0.0f && p + word > m) {
                finish_line();
            }
            pending = false;
            // Decided once for the whole word, because p moves as pieces are placed and word
            // covers all of them. A word that fails here is too wide even for an empty line, since
            // the tests above have already moved it to one.
            const bool fits = word <= m - p;
            each_piece(r, j, &next_r, &next_j, [&](int32_t pr, int32_t a, int32_t b) {
                if (fits) {
                    const float w = piece_width(pr, a, b);
                    kiv_md_fragment_push(&list, content->runs, pr, content->runs[pr].text + a, b - a, p, w);
                    p += w;
                } else {
                    place_piece_broken(pr, a, b);
                }
            });
            r = next_r;
            j = next_j;
        }
        // Text ending in a break has no open fragments here, so it gains no extra line. Empty
        // content ends with zero lines and thus an item of zero height.
        if (list.count > line_first) finish_line();
    }
};

// The widest line of the runs laid out without wrapping.
float unwrapped_width(kiv_ctx* ctx, const kiv_md_inline* content, const kiv_md_text_style* style) {
    float widest = 0.0f, line = 0.0f;
    for (int32_t r = 0; r < content->run_count; r++) {
        const kiv_md_run& run = content->runs[r];
        if (run.style & KIV_MD_BREAK) {
            line = 0.0f;
            continue;
        }
        const run_font f = font_of(style, run.style);
        line += kiv_text_measure(ctx, f.font, f.size, run.text, run.length, 0);
        if (run.style & KIV_MD_CODE) line += 2.0f * style->code_padding;
        // Updated after each run rather than at the end of a line, so a break needs only to reset
        // the sum and the last line needs no separate step.
        widest = fmaxf(widest, line);
    }
    return widest;
}

// A colour's alpha times k, rounded and clamped.

// A link's hover and focus amounts, under its id.
struct link_state {
    float hover;
    float focus;
};

} // namespace

// Appends a fragment on list->line, or extends the last one when the text follows it directly in
// memory within the same run and line. "foo" at 0 with width 20, a space at 20 with width 4 and
// "bar" at 24 with width 18 end as one fragment of width 42. Growing replaces items, so a
// reference into the list must not be kept across a push.
void kiv_md_fragment_push(kiv_md_fragment_list* list, const kiv_md_run* runs, int32_t run_index, const char* text,
                          int32_t length, float x, float width) {
    if (list->count > 0) {
        kiv_md_fragment& last = list->items[list->count - 1];
        if (last.line == list->line && last.run == run_index && last.text + last.length == text) {
            last.length += length;
            last.width = x + width - last.x;
            return;
        }
    }
    if (list->count == list->capacity) {
        const int32_t capacity = list->capacity > 0 ? list->capacity * 2 : kFirstFragments;
        kiv_md_fragment* grown =
            (kiv_md_fragment*)kiv_arena_alloc(list->ctx, (uint64_t)capacity * sizeof(kiv_md_fragment));
        if (list->count > 0) memcpy(grown, list->items, (size_t)list->count * sizeof(kiv_md_fragment));
        list->items = grown;
        list->capacity = capacity;
    }
    const kiv_md_run& run = runs[run_index];
    // The last field marks the fragment holding a code run's first byte. Only that one has left
    // padding in its width, and drawing insets its text to match; continuations after a wrap begin
    // flush.
    list->items[list->count++] = kiv_md_fragment{
        text, length, x, width, list->line, run_index, run.link, run.style,
        (uint8_t)((run.style & KIV_MD_CODE) && text == run.text)};
}

float kiv_md_layout_runs(kiv_md_renderer* renderer, const kiv_md_inline* content, const kiv_md_text_style* style,
                         kiv_color color, int32_t alignment, float width) {
    kiv_ctx* ctx = renderer->ctx;
    wrapper w = {};
    w.ctx = ctx;
    w.content = content;
    w.style = style;
    w.list.ctx = ctx;
    w.m = width > kMinWrapWidth ? width : kMinWrapWidth;
    w.alignment = alignment;
    w.run();

    const int32_t first_link = renderer->link_counter;
    // Advances by all links of the content, shown or not, so the next text's links get numbers,
    // and from them ids, that don't overlap these.
    renderer->link_counter += content->link_count;

    kiv_md_text_draw* d = kiv_frame_record<kiv_md_text_draw>(ctx);
    d->fragments = w.list.items;
    d->count = w.list.count;
    d->style = *style;
    d->text_color = color;
    // A custom colour overrides the link colour too, which leaves the underline to tell links from
    // text; drawing makes it stronger in that case.
    d->link_color = renderer->custom_color ? color : renderer->link_color;
    d->code_background = renderer->code_background;
    d->custom_color = renderer->custom_color;
    // The extra element keeps the size above zero for text without links. The draw record holds
    // these pointers already, and the fades are written through them further down.
    float* hover = (float*)kiv_arena_alloc(ctx, (uint64_t)(content->link_count + 1) * sizeof(float));
    float* focus = (float*)kiv_arena_alloc(ctx, (uint64_t)(content->link_count + 1) * sizeof(float));
    d->link_hover = hover;
    d->link_focus = focus;

    const int32_t item = kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed((float)w.lines * style->line_height)});
    kiv_item_attach_draw(ctx, item, kiv_md_draw_text, d, false);

    if (content->link_count > 0) {
        // Which links a fragment shows; only those take part.
        uint8_t* shown = (uint8_t*)kiv_arena_alloc(ctx, (uint64_t)content->link_count);
        for (int32_t f = 0; f < w.list.count; f++)
            if (w.list.items[f].link >= 0 && w.list.items[f].link < content->link_count) shown[w.list.items[f].link] = 1;
        uint32_t* ids = (uint32_t*)kiv_arena_alloc(ctx, (uint64_t)content->link_count * sizeof(uint32_t));
        int32_t* anchors = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)content->link_count * sizeof(int32_t));
        const uint32_t seed = renderer->id ^ kiv_salt_markdown_link_basis ^ kiv_fnv_basis;
        for (int32_t i = 0; i < content->link_count; i++) {
            anchors[i] = -1;
            if (shown[i] && !content->links[i].pending) ids[i] = kiv_sub_id(seed, first_link + i);
        }
        kiv_item_parent_push(ctx, item);
        // Neighbouring fragments of one link on one line share a hit region, so a link with a
        // strong word in it has no gaps. A link wrapped over two lines gets two regions under the
        // same id, and its anchor is the first.
        for (int32_t f = 0; f < w.list.count;) {
            const kiv_md_fragment& a = w.list.items[f];
            int32_t g = f + 1;
            while (g < w.list.count && w.list.items[g].link == a.link && w.list.items[g].line == a.line) g++;
            if (a.link >= 0 && ids[a.link] != 0) {
                const kiv_md_fragment& z = w.list.items[g - 1];
                const float right = z.x + z.width;
                const int32_t o = kiv_item_push_overlay(ctx, ids[a.link], a.x, (float)a.line * style->line_height,
                                                        fmaxf(1.0f, right - a.x), style->line_height);
                kiv_item_at(ctx, o)->flags |= KIV_ITEM_HIT | kiv_item_clickable;
                if (anchors[a.link] < 0) anchors[a.link] = o;
            }
            f = g;
        }
        kiv_item_parent_pop(ctx);

        for (int32_t i = 0; i < content->link_count; i++) {
            if (ids[i] == 0) continue;
            const kiv_md_link& link = content->links[i];
            kiv_interaction in;
            kiv_input_interact(&in, ctx, ids[i]);
            link_state* st = kiv_kit_state_of<link_state>(ctx, ids[i]);
            hover[i] = kiv_kit_fade(ctx, &st->hover, in.hovered);
            focus[i] = kiv_kit_fade(ctx, &st->focus, in.focus_visible);
            // The target is given by pointer and length, so both branches build a terminated
            // string in the arena. A www link has no scheme of its own and gets one here.
            char* target = link.www ? kiv_arena_printf(ctx, "http://%.*s", (int)link.target_length, link.target)
                                    : kiv_arena_strndup(ctx, link.target, (int32_t)link.target_length);
            kiv_kit_cursor(ctx, ids[i], false, in.hovered, KIV_CURSOR_HAND);
            if (renderer->result) {
                if (in.hovered) renderer->result->hovered = target;
                if (in.clicked) renderer->result->clicked = target;
            }
            if (!link.autolink) {
                // The regions were all pushed before this loop, so the last item is set back to
                // this link's first region ahead of the tooltip call.
                kiv_kit_set_last(ctx, ids[i], anchors[i]);
                kiv_tooltip(ctx, in.hovered ? target : "");
            }
        }
    }
    return renderer->fit_content ? unwrapped_width(ctx, content, style) : 0.0f;
}

void kiv_md_draw_text(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_md_text_draw* d = (const kiv_md_text_draw*)data;
    if (!d) return;
    const kiv_md_text_style& s = d->style;
    const float lh = s.line_height;
    const float ascent = kiv_text_ascent(ctx, s.font, s.size);
    const float block = kiv_text_block_height(ctx, s.font, s.size);
    const float rule = fmaxf(1.0f, s.size / 13.0f);
    const kiv_color text_color = kiv_color_resolve(ctx, d->text_color);
    const kiv_color link_color = kiv_color_resolve(ctx, d->link_color);
    const kiv_transform* t = kiv_draw_top_transform(ctx);
    for (int32_t i = 0; i < d->count; i++) {
        const kiv_md_fragment& f = d->fragments[i];
        const run_font font = font_of(&s, f.style);
        const float top = item->y + (float)f.line * lh;
        // The text block is centred in the line: with a line height of 20, a block of 16 and an
        // ascent of 12, the baseline is 14 below the top. It comes from the body font for all
        // fragments, so code and strong text sit on the same line.
        const float baseline = top + (lh - block) * 0.5f + ascent;
        const float x = item->x + f.x;
        const kiv_color color = f.link >= 0 ? link_color : text_color;
        float text_x = x;
        if (f.style & KIV_MD_CODE) {
            const float h = 1.5f * s.code_size;
            const float radii[4] = {4.0f, 4.0f, 4.0f, 4.0f};
            kiv_draw_rect(ctx, kiv_rect{x, top + (lh - h) * 0.5f, f.width, h}, radii, d->code_background);
            if (f.code_start) text_x += s.code_padding;
        }
        // Taken after the code background and before the glyphs, so the slant below touches only
        // this fragment's text.
        const int32_t first_vertex = kiv_kit_vertex_count(ctx);
        // The call takes the top of the text, so each font subtracts its own ascent to land on the
        // shared baseline.
        kiv_text_draw(ctx, font.font, font.size, text_x, baseline - kiv_text_ascent(ctx, font.font, font.size), color,
                      f.text, f.length, 0);
        if (f.style & KIV_MD_EMPHASIS) {
            // The vertices are already in device pixels, so the baseline is converted the same way
            // before comparing. A vertex 10 pixels above it moves 2 to the right, one below it
            // moves left, and one on it stays put.
            const float device_baseline = baseline * ctx->scale * t->scale + t->offset_y;
            int32_t count;
            kiv_vertex* drawn = kiv_kit_vertices_from(ctx, first_vertex, &count);
            for (int32_t v = 0; v < count; v++) drawn[v].pos[0] += kShear * (device_baseline - drawn[v].pos[1]);
        }
        if (f.style & KIV_MD_STRIKE)
            kiv_draw_rect(ctx, kiv_rect{x, baseline - 0.3f * s.size, f.width, rule}, nullptr, color);
        if (f.link >= 0) {
            const float hover = d->link_hover[f.link];
            // Underline opacity runs from 0.35 to 1 with the hover fade, or from 0.8 to 1 with a
            // custom colour; half-way through the fade these give 0.675 and 0.9.
            const float k = d->custom_color ? 0.8f + 0.2f * hover : 0.35f + 0.65f * hover;
            kiv_draw_rect(ctx, kiv_rect{x, baseline + fmaxf(1.5f, 0.14f * font.size), f.width, rule}, nullptr,
                          kiv_color_scale_alpha(link_color, k));
            const float focus = d->link_focus[f.link];
            if (focus > 0.01f) {
                const float radii[4] = {4.0f, 4.0f, 4.0f, 4.0f};
                kiv_draw_focus_ring(ctx, kiv_rect{x - 2.0f, top + 1.0f, f.width + 4.0f, lh - 2.0f}, radii, focus);
            }
        }
    }
}
