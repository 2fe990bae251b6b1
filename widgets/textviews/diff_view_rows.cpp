// The diff view's display rows and drawing: rows with context lines and folds built
// from the cached hunks, lines prepared for drawing (cut, tabs expanded, word ranges
// mapped, line-end labels, syntax spans), the per-line block-comment states, and the
// row, fold, header and divider callbacks.
#include "widgets/kit.h"
#include "widgets/textviews/internal.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

namespace {

constexpr int32_t kDiffFirstRows = 256;
constexpr int32_t kDiffLineCut = 1024;     // bytes of a line that are drawn
// A UTF-8 character has at most 4 bytes, so moving back 3 is enough to reach its start.
constexpr int32_t kDiffLeastCut = 1021;    // the cut moves back no further on a character boundary
// Tokens beyond this many on a line are not lost: diff_draw_half draws the uncovered rest in the
// plain foreground colour.
constexpr int32_t kDiffMaxSpans = 256;
constexpr const char* kDiffFoldIcon = KIV_ICON_CHEVRONS_UP_DOWN;
constexpr const char* kDiffArrowIcon = KIV_ICON_ARROW_RIGHT;

// A block of `count` elements from the context's hooks: a size the platform cannot
// hold ends the process as a failed allocation does, never wraps.
void* diff_view_block(kiv_ctx* ctx, void* old, uint64_t count, uint64_t elem) {
    // The product may wrap for a huge count, but such a count already fails the first test. For
    // zero elements one is allocated, so a diff without hunks still has a valid array.
    const uint64_t bytes = count * elem;
    if (count > (uint64_t)INT32_MAX || bytes > (uint64_t)SIZE_MAX) kiv_mem_oom_abort();
    return kiv_mem_realloc(ctx, old, (size_t)(bytes ? bytes : elem));
}

// May move the array, so references into c->rows do not survive a push.
void diff_view_push(kiv_diff_view_cache* c, kiv_ctx* ctx, const kiv_diff_view_row& row) {
    if (c->row_count == c->row_capacity) {
        // Capacities run 256, 512, 1024 and so on. The 64-bit type lets a doubling past INT32_MAX
        // reach diff_view_block, which refuses it, instead of turning negative.
        const int64_t grown = c->row_capacity ? (int64_t)c->row_capacity * 2 : kDiffFirstRows;
        c->rows = (kiv_diff_view_row*)diff_view_block(ctx, c->rows, (uint64_t)grown, sizeof(kiv_diff_view_row));
        c->row_capacity = (int32_t)grown;
    }
    c->rows[c->row_count++] = row;
}

// 32-bit FNV-1a, which lets the engine remember the language as a number and not keep the host's
// string.
uint32_t diff_fnv(const char* text) {
    uint32_t h = 2166136261u;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) h = (h ^ *p) * 16777619u;
    return h;
}

// The descriptor of a name: "json" selects JSON mode with no descriptor name.
bool diff_lang(kiv_syntax_lang* lang, const char* language) {
    const bool json = strcmp(language, "json") == 0;
    kiv_syntax_lang_init(lang, json ? nullptr : language);
    return json;
}

const char* diff_eol_label(uint8_t end_kind) {
    return end_kind == KIV_DIFF_EOL_CRLF ? "CRLF" : end_kind == KIV_DIFF_EOL_LF ? "LF" : "No newline at end of file";
}

} // namespace

// Walks the gaps and hunks in text order, writing the unchanged lines before each hunk and then
// the hunk itself. The row array is reused, so its capacity stays. Fold flags are read here but
// not changed; diff_set_folds must have sized them for the current hunks.
void kiv_diff_view_build_rows(kiv_diff_view_cache* c, kiv_ctx* ctx, bool split, int32_t context, bool no_fold) {
    const kiv_diff_engine& e = c->engine;
    const int32_t hunks = e.hunk_count;
    c->row_count = 0;
    c->fold_count = 0;
    c->folded_lines = 0;
    c->hunk_first_row = (int32_t*)diff_view_block(ctx, c->hunk_first_row, (uint64_t)hunks, sizeof(int32_t));
    // Goes one past the last hunk to cover the unchanged tail. Without hunks that single pass
    // covers the whole text.
    for (int32_t i = 0; i <= hunks; i++) {
        int32_t n = 0, n2 = 0;
        if (i > 0) {
            n = e.hunks[i - 1].old_start + e.hunks[i - 1].old_count;
            n2 = e.hunks[i - 1].new_start + e.hunks[i - 1].new_count;
        }
        const int32_t end = i < hunks ? e.hunks[i].old_start : e.old_line_count;
        const int64_t d = (int64_t)end - n;
        const bool edge = hunks == 0 || i == 0 || i == hunks;
        // The lines left to hide once context is kept. For a gap of 20 and context 3 that is 14
        // between two hunks, 17 before the first or after the last, and all 20 when there are no
        // hunks. It can be negative for a short gap.
        const int64_t f = hunks == 0 ? d : edge ? d - context : d - 2 * (int64_t)context;
        // The leading gap hides from its first line, keeping context next to the hunk below; other
        // gaps show context first.
        const int64_t fold_at = hunks == 0 || i == 0 ? 0 : context;
        const bool opened = i < c->fold_open_count && c->fold_open[i];
        // Fewer than 3 hidden lines are not worth a fold row: a gap of 8 between hunks with
        // context 3 leaves 2 and is shown in full.
        const bool folds = !no_fold && f >= 3 && !opened;
        for (int64_t k = 0; k < d; k++) {
            if (folds && k == fold_at) {
                // The fold row carries its first hidden line on both sides, so the search that
                // restores the scroll position can compare it like any other row. Its gap index is
                // what a click uses to open it.
                diff_view_push(c, ctx, {(int32_t)(n + k), (int32_t)(n2 + k), -1, i, (int32_t)f, KIV_DIFF_ROW_FOLD});
                c->fold_count++;
                c->folded_lines += (int32_t)f;
                // The loop adds the last step. With k = 3 and f = 14, k goes to 16 and then 17,
                // the first context line after the fold.
                k += f - 1;
                continue;
            }
            diff_view_push(c, ctx, {(int32_t)(n + k), (int32_t)(n2 + k), -1, -1, 0, KIV_DIFF_ROW_CONTEXT});
        }
        if (i == hunks) break;
        const kiv_diff_hunk& h = e.hunks[i];
        // Recorded before the hunk's rows are pushed, as the count at this point is the index of
        // its first row.
        c->hunk_first_row[i] = c->row_count;
        if (split) {
            const int32_t rows = h.old_count > h.new_count ? h.old_count : h.new_count;
            for (int32_t j = 0; j < rows; j++) {
                // Lines are paired by position: 2 old and 5 new lines give 2 changed rows, then 3
                // added rows whose old line is -1.
                const bool has_old = j < h.old_count, has_new = j < h.new_count;
                const uint8_t kind = has_old && has_new ? KIV_DIFF_ROW_CHANGED
                                     : has_old           ? KIV_DIFF_ROW_REMOVED
                                                         : KIV_DIFF_ROW_ADDED;
                diff_view_push(c, ctx,
                               {has_old ? h.old_start + j : -1, has_new ? h.new_start + j : -1, i, -1, 0, kind});
            }
        } else {
            // Inline, the removed lines of a hunk come before its added ones, and the missing side
            // is -1.
            for (int32_t j = 0; j < h.old_count; j++)
                diff_view_push(c, ctx, {h.old_start + j, -1, i, -1, 0, KIV_DIFF_ROW_REMOVED});
            for (int32_t j = 0; j < h.new_count; j++)
                diff_view_push(c, ctx, {-1, h.new_start + j, i, -1, 0, KIV_DIFF_ROW_ADDED});
        }
    }
    c->rows_built = 1;
    // The settings used are kept so kiv_diff_view can tell when a change calls for a rebuild.
    c->split = split ? 1 : 0;
    c->context = context;
    c->no_fold = no_fold ? 1 : 0;
}

// Turns one line of the old (side 0) or new (side 1) text into what the drawing needs: expanded
// text, word ranges and syntax spans, with offsets into the expanded text. The results come from
// the frame's memory, so they must not be kept for a later one.
kiv_diff_prepared_line* kiv_diff_view_prepare_line(kiv_ctx* ctx, const kiv_diff_engine* e, int32_t side,
                                                   int32_t line, int32_t half_kind, const char* language) {
    kiv_diff_prepared_line* p = kiv_frame_record<kiv_diff_prepared_line>(ctx);
    // Kind 3 draws as filler. A negative line returns before any table is indexed.
    p->half_kind = line < 0 ? 3 : half_kind;
    if (line < 0) return p;
    const kiv_diff_line& l = (side ? e->new_lines : e->old_lines)[line];
    const uint8_t* bytes = (const uint8_t*)(side ? e->new_text : e->old_text) + l.offset;
    int32_t cut = (int32_t)l.length;
    // If the byte at the cut continues a character, the cut moves back to where it starts, so half
    // a character is not drawn. A 4-byte one starting at 1021 is left out whole.
    if (cut > kDiffLineCut) {
        cut = kDiffLineCut;
        while (cut > kDiffLeastCut && (bytes[cut] & 0xC0) == 0x80) cut--;
    }
    // A tab takes up to 4 columns: the copy needs at most 4 bytes a byte.
    p->text = (char*)kiv_arena_alloc(ctx, (uint64_t)cut * 4 + 1);
    // Maps a source byte to its place in the expanded text. The extra entry lets a range end
    // exactly at the cut.
    int32_t* map = (int32_t*)kiv_arena_alloc(ctx, ((uint64_t)cut + 1) * sizeof(int32_t));
    int32_t out = 0, column = 0;
    for (int32_t i = 0; i < cut; i++) {
        map[i] = out;
        const uint8_t b = bytes[i];
        if (b == '\t') {
            // Stops lie every 4 columns: in "a" followed by a tab, column 1 advances to 4, which
            // adds 3 spaces.
            const int32_t next = (column / 4 + 1) * 4;
            while (column < next) {
                p->text[out++] = ' ';
                column++;
            }
            continue;
        }
        // Other control characters become one space each, which keeps the map simple and the
        // columns aligned.
        p->text[out++] = b < 32 || b == 127 ? ' ' : (char)b;
        // UTF-8 continuation bytes do not advance the column, so a two-byte letter before a tab
        // counts as one column.
        if ((b & 0xC0) != 0x80) column++;
    }
    map[cut] = out;
    p->length = out;
    // A negative first index means that the line has no word ranges; the count is not read then.
    const int32_t first = (side ? e->new_first_range : e->old_first_range)[line];
    const int32_t count = first < 0 ? 0 : (side ? e->new_range_count : e->old_range_count)[line];
    if (count > 0) {
        p->words = (kiv_diff_range*)kiv_arena_alloc(ctx, (uint64_t)count * sizeof(kiv_diff_range));
        for (int32_t i = 0; i < count; i++) {
            const kiv_diff_range& r = e->range_pool[first + i];
            // Ranges past the cut are dropped and one crossing it is shortened, so word_count can
            // be less than count.
            if (r.start >= cut) continue;
            const int32_t end = r.start + r.length < cut ? r.start + r.length : cut;
            // Both ends go through the map, so a range covering just the tab in "a", tab, "b"
            // becomes start 1, length 3.
            p->words[p->word_count++] = {map[r.start], map[end] - map[r.start]};
        }
    }
    if (l.flags & KIV_DIFF_LINE_SAME) p->eol_label = diff_eol_label(l.end_kind);
    p->number = line + 1;
    // Tokenizing comes after the tabs are expanded, so span offsets fit p->text.
    if (language && language[0] && out > 0) {
        kiv_syntax_lang lang;
        const bool json = diff_lang(&lang, language);
        p->spans = (kiv_syntax_span*)kiv_arena_alloc(ctx, kDiffMaxSpans * sizeof(kiv_syntax_span));
        if (lang.plain) {
            p->spans[0] = {0, out, KIV_SYNTAX_PLAIN};
            p->span_count = 1;
        } else {
            const uint8_t* states = side ? e->new_line_states : e->old_line_states;
            // The state in which the line begins, as left by the lines above it; a missing table
            // counts as state 0.
            uint8_t state = states ? states[line] : 0;
            p->span_count = kiv_syntax_tokenize(&lang, json, p->text, out, &state, p->spans, kDiffMaxSpans);
        }
    }
    return p;
}

// Stores for each line the tokenizer state at its start, so a row in the middle of a text can be
// coloured without reading what is above it. It must run before kiv_diff_view_prepare_line.
// Repeated calls with an unchanged language return at once.
void kiv_diff_view_highlight(kiv_diff_engine* e, const char* language) {
    const uint32_t hash = diff_fnv(language);
    if (e->highlighted && e->language_hash == hash) return;
    e->highlighted = 1;
    e->language_hash = hash;
    kiv_syntax_lang lang;
    const bool json = diff_lang(&lang, language);
    for (int32_t side = 0; side < 2; side++) {
        uint8_t** states = side ? &e->new_line_states : &e->old_line_states;
        kiv_diff_free(e->allocator, *states);
        const int32_t count = side ? e->new_line_count : e->old_line_count;
        *states = (uint8_t*)kiv_diff_alloc(e->allocator, (uint64_t)count, 1);
        if (!*states) return;
        const kiv_diff_line* lines = side ? e->new_lines : e->old_lines;
        const char* text = side ? e->new_text : e->old_text;
        uint8_t state = 0;
        kiv_syntax_span none[1];
        for (int32_t i = 0; i < count; i++) {
            (*states)[i] = state;
            // The stored states stay 0, as a plain language carries nothing over.
            if (lang.plain) continue;
            // The same byte limit as for drawing, so what follows it on a long line does not
            // affect the next lines.
            const int32_t n = lines[i].length > (uint32_t)kDiffLineCut ? kDiffLineCut : (int32_t)lines[i].length;
            // Room for no spans is passed, because just the updated state is wanted here.
            kiv_syntax_tokenize(&lang, json, text + lines[i].offset, n, &state, none, 0);
        }
    }
}

// Index 0 is for removed and 1 for added in all the pairs, which diff_draw_half and the header
// rely on.
void kiv_diff_view_colors(kiv_ctx* ctx, kiv_diff_view_draw* d, kiv_color background) {
    const bool dark = kiv_theme_dark(ctx) == 1;
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_color tone[2] = {kiv_palette_get(ctx, KIV_PAL_DANGER), kiv_palette_get(ctx, KIV_PAL_SUCCESS)};
    d->foreground = fg;
    d->muted = muted;
    for (int32_t i = 0; i < 2; i++) {
        d->sign[i] = kiv_color_mix(fg, tone[i], dark ? 0.75f : 0.85f);
        d->number[i] = kiv_color_mix(muted, tone[i], 0.55f);
        // The tints are translucent and lie on top of each other: the gutter's over the line's,
        // and the stronger word tint over the line's.
        d->line_bg[i] = kiv_color_scale_alpha(tone[i], dark ? 0.13f : 0.085f);
        d->gutter_bg[i] = kiv_color_scale_alpha(tone[i], dark ? 0.08f : 0.07f);
        d->word[i] = kiv_color_scale_alpha(tone[i], dark ? 0.3f : 0.22f);
    }
    d->filler = kiv_color_scale_alpha(fg, dark ? 0.035f : 0.03f);
    d->fold_tint = kiv_color_scale_alpha(kiv_kit_accent_or_foreground(ctx), dark ? 0.06f : 0.045f);
    d->hover = kiv_palette_get(ctx, KIV_PAL_HOVER);
    d->hunk_bar = kiv_kit_accent_or_foreground(ctx);
    d->border = kiv_palette_get(ctx, KIV_PAL_BORDER);
    d->background = background;
}

namespace {

// One half of a row from its left edge h to its right edge; x_shift is the sideways
// scroll the text moves by.
void diff_draw_half(kiv_ctx* ctx, const kiv_diff_view_row_draw* r, const kiv_diff_prepared_line* p, float h,
                    float right, float top, bool split, float x_shift, int32_t old_number, int32_t new_number) {
    // These must be the metrics the row layout was computed with, so they come from the shared
    // record and are not measured again.
    const kiv_diff_view_draw* d = r->d;
    const float lh = d->line_height, fs = d->font_size, cw = d->char_width, nw = d->number_width;
    // The side has no line here, so neither number, sign nor text is drawn.
    if (p->half_kind == 3) {
        kiv_draw_rect(ctx, kiv_rect{h, top, right - h, lh}, nullptr, d->filler);
        return;
    }
    // An unchanged line also gets 1 here, but the tone is read just for changed halves.
    const int32_t tone = p->half_kind == 1 ? 0 : 1;
    const bool changed = p->half_kind == 1 || p->half_kind == 2;
    // With nw 14 and cw 7, a split half has its gutter end at 43, the sign at 32 and text at 47;
    // inline these are 67, 56 and 71. The text start is repeated in kiv_diff_view and in the fold
    // row, so change all three together.
    const float gutter = split ? 22.0f + nw + cw : 32.0f + 2.0f * nw + cw;
    const float sign_x = split ? h + 18.0f + nw : h + 28.0f + 2.0f * nw;
    const float text_x = split ? h + 26.0f + nw + cw : h + 36.0f + 2.0f * nw + cw;
    if (changed) {
        kiv_draw_rect(ctx, kiv_rect{h, top, right - h, lh}, nullptr, d->line_bg[tone]);
        kiv_draw_rect(ctx, kiv_rect{h, top, gutter, lh}, nullptr, d->gutter_bg[tone]);
    }
    float extent = kiv_text_block_height(ctx, KIV_FONT_MONO, fs);
    // Written as a negation so that a NaN height also falls back to the font size.
    if (!(extent > 0.0f)) extent = fs;
    const float ty = top + (lh - extent) * 0.5f;
    const kiv_color number_color = changed ? d->number[tone] : d->muted;
    char digits[16];
    const int32_t numbers[2] = {old_number, new_number};
    // Right edges of the number columns. A split half has one; inline the old number comes first
    // and the new one 10 px after it.
    const float number_right[2] = {h + 10.0f + nw, h + 20.0f + 2.0f * nw};
    for (int32_t i = 0; i < 2; i++) {
        // Zero marks a side without a line, so an added inline row leaves the first column empty.
        if (numbers[i] <= 0) continue;
        const int len = snprintf(digits, sizeof digits, "%d", (int)numbers[i]);
        const float w = kiv_text_measure_mono(ctx, fs, digits, len, 0);
        kiv_text_draw(ctx, KIV_FONT_MONO, fs, number_right[split ? 0 : i] - w, ty, number_color, digits, len, 0);
    }
    if (changed) kiv_text_draw(ctx, KIV_FONT_MONO, fs, sign_x, ty, d->sign[tone], tone ? "+" : "-", 1, 0);
    // Keeps text that is scrolled sideways off the gutter and the other half. The 2 px leave room
    // for a word box, which starts 1 px before its text. The clip is popped at the end, so do not
    // return in between.
    kiv_draw_push_clip(ctx, kiv_rect{text_x - 2.0f, top, right - (text_x - 2.0f), lh});
    const float x = text_x - x_shift;
    if (changed) {
        for (int32_t i = 0; i < p->word_count; i++) {
            const kiv_diff_range& w = p->words[i];
            // The text before the word is measured, not counted in characters, so boxes fit glyphs
            // of another width. They are drawn before the text to lie behind it.
            const float a = x + kiv_text_measure_mono(ctx, fs, p->text, w.start, 0);
            const float b = x + kiv_text_measure_mono(ctx, fs, p->text, w.start + w.length, 0);
            const float radii[4] = {3.0f, 3.0f, 3.0f, 3.0f};
            kiv_draw_rect(ctx, kiv_rect{a - 1.0f, top + 2.0f, b - a + 2.0f, lh - 4.0f}, radii, d->word[tone]);
        }
    }
    // The pen position. It adds up span widths, which is right as long as the spans follow one
    // another from byte 0.
    float end = x;
    if (p->span_count > 0) {
        for (int32_t i = 0; i < p->span_count; i++) {
            const kiv_syntax_span& s = p->spans[i];
            const char* run = p->text + s.start;
            const float w = kiv_text_measure_mono(ctx, fs, run, s.length, 0);
            // Blank runs are advanced over; a comment or string that starts with
            // spaces (a line inside a block comment) is still drawn.
            if (!(s.kind == KIV_SYNTAX_PLAIN && run[0] == ' '))
                kiv_text_draw(ctx, KIV_FONT_MONO, fs, end, ty, d->palette.colors[s.kind % 10], run, s.length, 1);
            // Advanced for blank runs too, or the text after them would move left.
            end += w;
        }
        // Draws what the spans do not reach, as when a line has more tokens than kDiffMaxSpans.
        const int32_t covered = p->spans[p->span_count - 1].start + p->spans[p->span_count - 1].length;
        if (covered < p->length) {
            kiv_text_draw(ctx, KIV_FONT_MONO, fs, end, ty, d->foreground, p->text + covered, p->length - covered, 1);
            end += kiv_text_measure_mono(ctx, fs, p->text + covered, p->length - covered, 0);
        }
    } else if (p->length > 0) {
        kiv_text_draw(ctx, KIV_FONT_MONO, fs, x, ty, d->foreground, p->text, p->length, 1);
        end = x + kiv_text_measure_mono(ctx, fs, p->text, p->length, 0);
    }
    if (p->eol_label) {
        // The line-end label follows the text after a gap of 1.5 characters; on an empty line it
        // starts where the text would.
        const float label_size = 0.92f * fs;
        float label_extent = kiv_text_block_height(ctx, KIV_FONT_REGULAR, label_size);
        if (!(label_extent > 0.0f)) label_extent = label_size;
        kiv_text_draw(ctx, KIV_FONT_REGULAR, label_size, p->length > 0 ? end + 1.5f * cw : end,
                      top + (lh - label_extent) * 0.5f, d->muted, p->eol_label, (int32_t)strlen(p->eol_label), 0);
    }
    kiv_draw_pop_clip(ctx);
}

} // namespace

// Takes the vertical place from the item, which scrolls, but the horizontal one from the viewport.
// So the numbers, signs and tints stay put sideways while the text alone moves.
void kiv_diff_view_row_draw_fn(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_diff_view_row_draw* r = (const kiv_diff_view_row_draw*)data;
    if (!r) return;
    const kiv_diff_view_draw* d = r->d;
    const kiv_item* view = kiv_item_at(ctx, d->viewport);
    if (!view) return;
    const float x0 = view->x, W = view->w, top = item->y, lh = d->line_height, fs = d->font_size;
    // The distance the content has moved left: a viewport at 100 and an item at 60 give 40.
    const float x_shift = x0 - item->x;
    if (r->kind == KIV_DIFF_ROW_FOLD) {
        const kiv_rect row = {x0, top, W, lh};
        // An opaque base first, then the tint, then the hover colour scaled by the fade, so 0 adds
        // nothing.
        kiv_draw_rect(ctx, row, nullptr, d->background);
        kiv_draw_rect(ctx, row, nullptr, d->fold_tint);
        kiv_draw_rect(ctx, row, nullptr, kiv_color_scale_alpha(d->hover, r->hover));
        const float sign_x = d->split ? x0 + 18.0f + d->number_width : x0 + 28.0f + 2.0f * d->number_width;
        const float text_x = d->split ? x0 + 26.0f + d->number_width + d->char_width
                                      : x0 + 36.0f + 2.0f * d->number_width + d->char_width;
        // The 12 px icon is centred on the middle of the sign column, in line with the plus and
        // minus signs of other rows.
        kiv_text_draw_icon(ctx, kDiffFoldIcon, kiv_rect{sign_x - 6.0f + d->char_width * 0.5f, top, 12.0f, lh}, 12.0f,
                           d->muted);
        const char* text = kiv_arena_printf(ctx, "%d unchanged line%s", (int)r->hidden, r->hidden == 1 ? "" : "s");
        const float size = 0.95f * fs;
        float extent = kiv_text_block_height(ctx, KIV_FONT_REGULAR, size);
        if (!(extent > 0.0f)) extent = size;
        kiv_text_draw(ctx, KIV_FONT_REGULAR, size, text_x, top + (lh - extent) * 0.5f, d->muted, text,
                      (int32_t)strlen(text), 0);
        return;
    }
    if (d->split) {
        // The pixel at mid belongs to the divider, so the right half starts one further: for a
        // width of 801 the halves are 0 to 400 and 401 to 801.
        const float mid = floorf(W * 0.5f);
        // A split half has one number column, so its number goes first and the 0 skips the second.
        diff_draw_half(ctx, r, r->left, x0, x0 + mid, top, true, x_shift, r->old_number, 0);
        diff_draw_half(ctx, r, r->right, x0 + mid + 1.0f, x0 + W, top, true, x_shift, r->new_number, 0);
    } else {
        diff_draw_half(ctx, r, r->left, x0, x0 + W, top, false, x_shift, r->old_number, r->new_number);
    }
    // Drawn last, as the gutter tints would otherwise cover it.
    if (r->in_current) kiv_draw_rect(ctx, kiv_rect{x0, top, 2.0f, lh}, nullptr, d->hunk_bar);
}

// Uses the viewport's rectangle, not that of the content it is attached to, so the line spans the
// view and stays in the middle during scrolling. The rounding must match the row callback's mid.
void kiv_diff_view_divider_draw(kiv_ctx* ctx, const kiv_item*, void* data) {
    const kiv_diff_view_draw* d = (const kiv_diff_view_draw*)data;
    const kiv_item* view = d ? kiv_item_at(ctx, d->viewport) : nullptr;
    if (!view) return;
    kiv_draw_rect(ctx, kiv_rect{view->x + floorf(view->w * 0.5f), view->y, 1.0f, view->h}, nullptr, d->border);
}

void kiv_diff_view_header_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_diff_view_draw* d = (const kiv_diff_view_draw*)data;
    if (!d) return;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm);
    // The centre leaves out the bottom border pixel: a header of 32 has it at 15.5.
    const float x = item->x, w = item->w, cy = item->y + (item->h - 1.0f) * 0.5f;
    kiv_draw_rect(ctx, kiv_rect{x, item->y + item->h - 1.0f, w, 1.0f}, nullptr, d->border);
    float reserved = 0.0f;
    if (d->hunk_count > 0) {
        const char* removed = kiv_arena_printf(ctx, "\xE2\x88\x92%d", (int)d->removed);
        const char* added = kiv_arena_printf(ctx, "+%d", (int)d->added);
        const float rw = kiv_text_measure_medium(ctx, size, removed, -1, 0);
        const float aw = kiv_text_measure_medium(ctx, size, added, -1, 0);
        kiv_text_draw_aligned_medium(ctx, size, x + w - 12.0f, cy, 2, d->sign[0], removed, 0);
        // The counts are laid out from the right edge: removed at the end, added 8 px to its left.
        kiv_text_draw_aligned_medium(ctx, size, x + w - 12.0f - rw - 8.0f, cy, 2, d->sign[1], added, 0);
        // Covers both counts, the 8 px between them and 20 px of clearance before a title. It
        // stays 0 without hunks, and the titles get the full width.
        reserved = rw + aw + 28.0f;
    }
    const kiv_color secondary = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    const float ty = cy - kiv_text_block_height(ctx, KIV_FONT_MEDIUM, size) * 0.5f;
    const char* old_title = d->old_title ? d->old_title : "";
    const char* new_title = d->new_title ? d->new_title : "";
    if (d->split) {
        // Rounded like the divider below, so that the two lines meet when header and viewport are
        // equally wide.
        const float half = floorf(w * 0.5f);
        kiv_text_draw_fit_medium(ctx, size, x + 12.0f, ty, half - 24.0f, secondary, old_title, -1);
        kiv_text_draw_fit_medium(ctx, size, x + half + 12.0f, ty, w - half - 24.0f - reserved, secondary, new_title,
                                 -1);
        kiv_draw_rect(ctx, kiv_rect{x + half, item->y, 1.0f, item->h - 1.0f}, nullptr, d->border);
        return;
    }
    const float free_width = w - 24.0f - reserved;
    if (old_title[0] && new_title[0] && strcmp(old_title, new_title) != 0) {
        // The old title gets at most half the space, less 14 px for its share of the arrow: 400 px
        // free leaves it 186.
        const float max_old = free_width * 0.5f - 14.0f;
        kiv_text_draw_fit_medium(ctx, size, x + 12.0f, ty, max_old, d->muted, old_title, -1);
        // The width really taken, so the arrow follows a short title closely. The new title then
        // gets all that remains.
        const float shown = fminf(kiv_text_measure_medium(ctx, size, old_title, -1, 0), max_old);
        const float icon_x = x + 12.0f + shown + 6.0f;
        kiv_text_draw_icon(ctx, kDiffArrowIcon, kiv_rect{icon_x, cy - 7.0f, 14.0f, 14.0f}, 14.0f, d->muted);
        kiv_text_draw_fit_medium(ctx, size, icon_x + 20.0f, ty, x + w - 12.0f - reserved - (icon_x + 20.0f),
                                 secondary, new_title, -1);
        return;
    }
    // Reached when the titles are equal or one is missing, so a single name is shown, without an
    // arrow.
    kiv_text_draw_fit_medium(ctx, size, x + 12.0f, ty, free_width, secondary, old_title[0] ? old_title : new_title,
                             -1);
}
