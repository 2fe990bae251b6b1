// The blame view: a source file in 20-px virtual rows, each with its commit's gutter
// (author, age and short id at the top of a run of lines from one commit), an age bar,
// a line number and the syntax-coloured code. Only the rows in view are built; the
// per-line comment states that colouring needs are kept per id and rebuilt only when
// the caller passes another lines array, count or language.
#include "widgets/devtools/internal.h"
#include "widgets/navigation/kiv_navigation.h"
#include "widgets/overlays/kiv_overlays.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

namespace {

// The list measures with this height and each row box is fixed to it, so the two must stay equal
// or the visible range drifts from the drawn rows.
constexpr float kBlameRowHeight = 20.0f;      // px
constexpr float kBlameDefaultHeight = 360.0f; // px
// Compared with the width from the previous frame, since this frame's layout is not known yet
// while the rows are built.
constexpr float kBlameCompactBelow = 560.0f;  // px of last frame's width
constexpr float kBlameCompactGutter = 52.0f;  // px
constexpr float kBlameGutterShare = 0.32f;    // of the width
constexpr float kBlameGutterMin = 200.0f, kBlameGutterMax = 300.0f;
constexpr float kBlameCodeSize = 12.5f, kBlameCompactCodeSize = 11.5f; // px before the text scale
// The comment scan and the drawing share this cut, so a comment opened past byte 2000 affects
// neither the row nor the lines below it.
constexpr int32_t kBlameLineCut = 2000;       // bytes of a line shown and tokenized
constexpr int32_t kBlameShortId = 7;          // bytes of the id shown
constexpr float kBlameNumberPad = 10.0f;      // px beside the widest line number
constexpr float kBlameCodeGap = 14.0f;        // px between the numbers and the code

const char* blame_or_empty(const char* s) { return s ? s : ""; }

// strnlen stops at the cut, so a huge line costs at most 2000 bytes of reading and the result fits
// an int32_t. A null line counts as empty.
int32_t blame_cut_length(const char* line) { return line ? (int32_t)strnlen(line, kBlameLineCut) : 0; }

// Initials: the first character of each of the first two space-separated words, ASCII
// letters upper-cased; a multi-byte character is kept whole.
const char* blame_initials(kiv_ctx* ctx, const char* author) {
    // Two words of at most four bytes each, plus the terminator, make 9. "ada lovelace" gives
    // "AL", and a null or blank author gives an empty string.
    char* out = (char*)kiv_arena_alloc(ctx, 9);
    int32_t n = 0, words = 0;
    const unsigned char* p = (const unsigned char*)blame_or_empty(author);
    while (*p && words < 2) {
        while (*p == ' ') p++;
        // Trailing spaces end the text here, before they could count as a word.
        if (!*p) break;
        // The lead byte tells the UTF-8 length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
        // three; 0xF0 >> 3 is 30, so four. Any other byte from 0x80 up is taken alone.
        int32_t bytes = *p < 0x80 ? 1 : (*p >> 5) == 6 ? 2 : (*p >> 4) == 14 ? 3 : (*p >> 3) == 30 ? 4 : 1;
        // The test of p[k] stops at the terminator when a character is cut short, so nothing past
        // the string is read.
        for (int32_t k = 0; k < bytes && p[k]; k++) {
            const unsigned char c = p[k];
            out[n++] = (char)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        words++;
        while (*p && *p != ' ') p++;
    }
    out[n] = 0;
    return out;
}

// The comment state at the start of every line, when another array, count or language
// came in than the cached one.
void blame_update_cache(kiv_ctx* ctx, kiv_blame_state* st, const char* const* lines, int32_t count, const char* lang) {
    // The keys are compared as pointers, not by content: text edited in place under the same
    // array, count and language keeps the old states. Without a language nothing is coloured, so
    // the cache is left as it was.
    if (!lang || (st->cached_lines == lines && st->cached_count == count && st->cached_lang == lang)) return;
    st->cached_lines = lines;
    st->cached_count = count;
    st->cached_lang = lang;
    // The buffer only grows here. Its old contents are not carried over because the loop below
    // rewrites every entry, and the capacity is zeroed along with the pointer so the two agree
    // between free and allocation.
    if (st->capacity < count) {
        kiv_mem_free(ctx, st->comment_states);
        st->comment_states = nullptr;
        st->capacity = 0;
        const int32_t size = count > 1 ? count : 1;
        st->comment_states = (uint8_t*)kiv_mem_alloc(ctx, (size_t)size);
        st->capacity = size;
    }
    kiv_syntax_lang language;
    kiv_syntax_lang_init(&language, lang);
    // The tokenizer's block-comment state at each line's end, found without making its
    // spans (JSON mode differs from the language only in what it calls a key).
    const bool comments = !language.plain;
    int32_t state = 0;
    for (int32_t i = 0; i < count; i++) {
        st->comment_states[i] = (uint8_t)state;
        const char* line = lines[i];
        // A null line passes the state through unchanged, and a plain language leaves every entry
        // at 0.
        if (comments && line) state = kiv_syntax_comment_state(&language, line, 0, blame_cut_length(line), state);
    }
}

// What the rows of one frame have in common. kiv_blame fills it before the list starts and
// blame_row takes it as const, so the rows agree on sizes, time and colours.
struct BlameFrame {
    uint32_t id;
    const kiv_blame_commit* commits;
    int32_t commit_count;
    const int32_t* commit_of;
    const char* lang;
    const kiv_blame_state* state;
    int64_t now;
    int64_t oldest, newest; // over the dated commits
    bool compact;
    float code_size, gutter, number_width;
    int32_t first_line;
    kiv_syntax_palette palette;
};

// The commit index of a line, or -1 when there is no map or the entry lies outside the commit
// array. Callers index commits only after testing for -1.
int32_t blame_commit_of(const BlameFrame& f, int32_t line) {
    if (!f.commit_of) return -1;
    const int32_t c = f.commit_of[line];
    return c >= 0 && c < f.commit_count ? c : -1;
}

// now - time, held at the ends of the i64 range instead of overflowing.
int64_t blame_age_seconds(int64_t now, int64_t time) {
    // Overflow with a negative time means the difference was too large, otherwise too small. The
    // low end later reads as "now", like any other time in the future.
    int64_t s;
    if (!__builtin_sub_overflow(now, time, &s)) return s;
    return time < 0 ? INT64_MAX : INT64_MIN;
}

// Despite the name, 0 is the oldest and 1 the newest. With dates from 100 to 300, a commit at 250
// gives 150 / 200 = 0.75, which the drawing turns into a bar alpha of 0.15 + 0.85 * 0.75, about
// 0.79.
float blame_age_fraction(const BlameFrame& f, int64_t time) {
    if (time == 0) return 0.0f; // undated: shaded as the oldest
    // A single date, or equal dates, would divide by zero; such commits count as newest.
    if (f.newest <= f.oldest) return 1.0f;
    // In doubles: the differences of far-apart i64 times overflow.
    return kiv_clamp01((float)(((double)time - (double)f.oldest) / ((double)f.newest - (double)f.oldest)));
}

void blame_row(kiv_ctx* ctx, const BlameFrame& f, const char* const* lines, int32_t i, bool first_visible,
               kiv_blame_result* result) {
    const int32_t commit = blame_commit_of(f, i);
    // The order of the tests matters: the null map and row 0 are ruled out before commit_of[i - 1]
    // is read. The first row built starts a block even in the middle of a run, so the author stays
    // readable after scrolling.
    const bool block_start = first_visible || !f.commit_of || i == 0 || f.commit_of[i - 1] != f.commit_of[i];
    const uint32_t row_id = kiv_sub_id(f.id, i);
    // The interaction, the gutter box, the cursor and the tooltip must share this id, as it ties
    // the hit area to its input. Hovering the code part therefore does not pick a commit.
    const uint32_t gutter_id = row_id ^ kiv_salt_blame_gutter;
    kiv_interaction in;
    kiv_input_interact_nofocus(&in, ctx, gutter_id);
    if (commit >= 0) {
        // The result holds commit indices, not line numbers.
        if (in.hovered) result->hovered = commit;
        if (in.clicked) result->clicked = commit;
    }

    kiv_blame_row_data* d = kiv_frame_record<kiv_blame_row_data>(ctx);
    const char* line = lines[i];
    d->length = blame_cut_length(line);
    // The row is drawn through a callback attached below, so the text it needs goes into the
    // frame's arena together with its record.
    d->text = kiv_arena_strndup(ctx, blame_or_empty(line), d->length);
    d->lang = f.lang;
    // The index is checked against the cached count, and the array may be null when no line was
    // ever scanned.
    d->in_comment = f.lang && i < f.state->cached_count && f.state->comment_states ? f.state->comment_states[i] : 0;
    d->code_size = f.code_size;
    d->gutter_width = f.gutter;
    d->number_width = f.number_width;
    d->line_number = f.first_line + i;
    d->block_start = block_start ? 1 : 0;
    d->palette = f.palette;
    const char* age_text = nullptr;
    if (commit >= 0) {
        const kiv_blame_commit& c = f.commits[commit];
        // This is the hover of the previous frame, because the new one is stored after the last
        // row. That lets rows above the pointer light up together with those below it.
        d->hovered_commit = commit == f.state->hovered ? 1 : 0;
        d->age = blame_age_fraction(f, c.time);
        d->author = f.compact ? blame_initials(ctx, c.author) : kiv_arena_strdup(ctx, blame_or_empty(c.author));
        // An undated commit keeps a null age text, which the drawing skips and the tooltip shows
        // as an empty field.
        if (c.time != 0) age_text = kiv_relative_time(ctx, blame_age_seconds(f.now, c.time));
        d->age_text = age_text;
        const char* id = blame_or_empty(c.id);
        d->short_id = kiv_arena_strndup(ctx, id, (int32_t)strnlen(id, kBlameShortId));
    }

    const int32_t row = kiv_kit_box_open(ctx, row_id, {.width = kiv_grow, .height = kiv_fixed(kBlameRowHeight)});
    kiv_item_attach_draw(ctx, row, kiv_blame_row_draw, d, false);
    kiv_kit_box(ctx, gutter_id, {.width = kiv_fixed(f.gutter), .height = kiv_grow, .flags = KIV_ITEM_HIT});
    kiv_item_parent_pop(ctx);

    if (commit >= 0 && in.hovered) {
        kiv_kit_cursor(ctx, gutter_id, false, true, KIV_CURSOR_HAND);
        // No tooltip while some item is active, for instance during a press.
        if (kiv_kit_active(ctx) == 0) {
            const kiv_blame_commit& c = f.commits[commit];
            kiv_tooltip_id(ctx, gutter_id,
                           kiv_arena_printf(ctx, "%s\n%s \xc2\xb7 %s \xc2\xb7 %.7s", blame_or_empty(c.summary),
                                            blame_or_empty(c.author), blame_or_empty(age_text),
                                            blame_or_empty(c.id)));
        }
    }
}

} // namespace

extern "C" {

// Turns elapsed seconds into a short phrase by falling through rising limits, each division
// rounding down. Negative ages fall under the first limit. Some results are literals and others
// arena strings, so a caller must not free them.
const char* kiv_relative_time(kiv_ctx* ctx, int64_t s) {
    if (s < 60) return "now";
    if (s < 3600) return kiv_arena_printf(ctx, "%d min ago", (int)(s / 60));
    if (s < 86400) return s / 3600 == 1 ? "1 hour ago" : kiv_arena_printf(ctx, "%d hours ago", (int)(s / 3600));
    // Days run up to 14, so 13 days is the largest count. "yesterday" means 24 to 48 hours ago,
    // not the calendar day before.
    if (s < 1209600) return s / 86400 == 1 ? "yesterday" : kiv_arena_printf(ctx, "%d days ago", (int)(s / 86400));
    // Weeks start at 1209600 / 604800 = 2 and months at 5184000 / 2592000 = 2, so neither needs a
    // singular form. The last months before a year print as 12.
    if (s < 5184000) return kiv_arena_printf(ctx, "%d weeks ago", (int)(s / 604800));
    if (s < 31536000) return kiv_arena_printf(ctx, "%d months ago", (int)(s / 2592000));
    // Kept in 64 bits, because a saturated age gives far more years than an int can hold.
    const int64_t years = s / 31536000;
    return years == 1 ? "1 year ago" : kiv_arena_printf(ctx, "%lld years ago", (long long)years);
}

// Builds the view for one frame: it refreshes the comment states, works out the sizes and date
// range, then lays out the rows in view. The order counts, since the rows read the cache, the
// number width and the palette. Returned indices are -1 when no commit was hovered or clicked.
kiv_blame_result kiv_blame(kiv_ctx* ctx, const char* label, const char* const* lines, int32_t line_count,
                           const int32_t* commit_of, const kiv_blame_commit* commits, int32_t commit_count,
                           const kiv_blame_options* options) {
    const kiv_blame_options o = kiv_kit_options(options);
    kiv_blame_result result = {-1, -1};
    const char* name = label ? label : "";
    if (!lines || line_count < 0) {
        lines = nullptr;
        line_count = 0;
    }
    if (!commits || commit_count < 0) {
        commits = nullptr;
        commit_count = 0;
    }

    BlameFrame f{};
    f.id = kiv_id_hash(ctx, name);
    kiv_blame_state* st = kiv_kit_state_owned<kiv_blame_state>(ctx, f.id ^ kiv_salt_blame_state, kiv_blame_state_release);
    // 0 is a valid commit index, so "nothing hovered" has to be set explicitly on first use.
    if (!st->initialised) {
        st->initialised = 1;
        st->hovered = -1;
    }
    blame_update_cache(ctx, st, lines, line_count, o.lang);
    f.state = st;
    f.commits = commits;
    f.commit_count = commit_count;
    f.commit_of = commit_of;
    f.lang = o.lang;

    f.now = o.now != 0 ? o.now : (int64_t)time(nullptr);
    // The range starts at 0, which is no usable minimum or maximum, so the first dated commit sets
    // both ends. Undated ones are skipped, or a 0 would stretch the range.
    bool dated = false;
    for (int32_t c = 0; c < commit_count; c++) {
        const int64_t t = commits[c].time;
        if (t == 0) continue;
        if (!dated || t < f.oldest) f.oldest = t;
        if (!dated || t > f.newest) f.newest = t;
        dated = true;
    }

    // Before the first layout the width stays 0, which selects the wide form with the smallest
    // gutter.
    float width = 0.0f;
    if (kiv_state_rect_valid(ctx, f.id)) width = kiv_state_rect(ctx, f.id).w;
    f.compact = width > 0.0f && width < kBlameCompactBelow;
    f.code_size = kiv_text_scaled(ctx, f.compact ? kBlameCompactCodeSize : kBlameCodeSize);
    // A width of 800 gives a gutter of 256; 560 would give 179 and is raised to 200, and 1000
    // would give 320 and is held at 300.
    f.gutter = f.compact ? kBlameCompactGutter
                         : (width > 0.0f ? kiv_clampf(kBlameGutterShare * width, kBlameGutterMin, kBlameGutterMax)
                                         : kBlameGutterMin);

    // The last number must stay an i32: a first line near the top of the range starts lower.
    const int32_t shown = line_count > 1 ? line_count : 1;
    f.first_line = o.first_line < 1 ? 1 : o.first_line;
    // With 10 lines the highest first line is INT32_MAX - 9, which puts the last at INT32_MAX. As
    // shown is at least 1, the expression itself cannot overflow.
    if (f.first_line > INT32_MAX - shown + 1) f.first_line = INT32_MAX - shown + 1;
    // The last number has the most digits and the font is monospaced, so it sets the column for
    // every row: 10 lines from 95 end at 104 and need three digits.
    const char* widest = kiv_arena_printf(ctx, "%d", f.first_line - 1 + shown);
    f.number_width = kBlameNumberPad + kiv_text_measure_mono(ctx, f.code_size, widest, -1, 1);

    // A positive height is fixed, a negative one fills the parent and 0 takes the default.
    const kiv_size_spec height = o.height > 0.0f   ? kiv_fixed(o.height)
                                 : o.height < 0.0f ? kiv_grow
                                                   : kiv_fixed(kBlameDefaultHeight);
    const int32_t root = kiv_kit_box_open(ctx, f.id,
                                          {.width = o.width.mode == 0 ? kiv_grow : o.width,
                                           .height = height,
                                           .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                           .border = 1.0f,
                                           .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                           .radius = kiv_kit_metrics(ctx).radius_control,
                                           .flags = KIV_ITEM_CLIP});
    kiv_item_at(ctx, root)->text_direction = KIV_DIRECTION_LTR;
    // Puts the list's "lines" id under this view's name, so views with different labels keep
    // separate lists. It must be popped after the list ends.
    kiv_id_push(ctx, name);
    int32_t first = 0, last = 0;
    kiv_virtual_list_begin(ctx, "lines", line_count, kBlameRowHeight, kiv_grow, &first, &last);
    // Must come before the loop, as each row copies the palette into its own record.
    kiv_syntax_palette_init(ctx, &f.palette);
    for (int32_t i = first; i < last; i++) blame_row(ctx, f, lines, i, i == first, &result);
    kiv_virtual_list_end(ctx);
    kiv_id_pop(ctx);
    kiv_item_parent_pop(ctx);

    // Written even when it is -1, so the highlight goes away once the pointer leaves the gutters.
    st->hovered = result.hovered;
    kiv_kit_set_last(ctx, f.id, root);
    return result;
}

void kiv_blame_row_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_blame_row_data* d = (const kiv_blame_row_data*)data;
    if (!d) return;
    const float x = item->x, y = item->y, w = item->w, h = item->h;
    const float none[4] = {0, 0, 0, 0};
    // A theme without an accent colour falls back to the info tone, for both the highlight and the
    // age bar.
    const kiv_color tint = kiv_theme_accent(ctx) != 0 ? kiv_palette_get(ctx, KIV_PAL_ACCENT)
                                                      : kiv_theme_tone_color(ctx, KIV_TONE_INFO);
    const kiv_color subtle = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);

    if (d->hovered_commit)
        kiv_draw_rect(ctx, kiv_rect{x, y, w, h}, none,
                      kiv_color_scale_alpha(tint, kiv_theme_dark(ctx) == 1 ? 0.12f : 0.07f));
    if (d->block_start) kiv_draw_rect(ctx, kiv_rect{x, y, w, 1.0f}, none, subtle);
    // The alpha runs from 0.15 to 1, so even the oldest commit keeps a visible bar.
    kiv_draw_rect(ctx, kiv_rect{x, y, 3.0f, h}, none, kiv_color_scale_alpha(tint, 0.15f + 0.85f * d->age));

    if (d->block_start && d->author) {
        const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
        const float top = y + (h - kiv_text_block_height(ctx, KIV_FONT_REGULAR, size)) * 0.5f;
        kiv_draw_push_clip(ctx, kiv_rect{x, y, kiv_non_negative(d->gutter_width - 8.0f), h});
        const float author_x = x + 10.0f;
        const float author_end = author_x + kiv_text_measure_medium(ctx, size, d->author, -1, 0);
        kiv_text_draw_n(ctx, KIV_FONT_MEDIUM, size, author_x, top, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                        d->author, -1, 0);
        // The id only where it clears the author (never in the compact gutter, which
        // has room for the initials), and the age only where it fits whole before the
        // id, so no two texts are drawn over each other.
        float age_end = x + d->gutter_width - 8.0f;
        if (d->short_id) {
            // With a gutter of 200 and an id 50 wide, the id starts at x + 136. It is drawn if the
            // author ends by x + 128, and the age must then end by x + 130.
            const float id_x = x + d->gutter_width - 14.0f - kiv_text_measure_mono(ctx, size, d->short_id, -1, 1);
            if (id_x >= author_end + 8.0f) {
                kiv_text_draw_n(ctx, KIV_FONT_MONO, size, id_x, top, muted, d->short_id, -1, 1);
                age_end = id_x - 6.0f;
            }
        }
        if (d->age_text && author_end + 8.0f + kiv_text_measure_regular(ctx, size, d->age_text, -1, 0) <= age_end)
            kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, author_end + 8.0f, top, muted, d->age_text, -1, 0);
        kiv_draw_pop_clip(ctx);
    }
    kiv_draw_rect(ctx, kiv_rect{x + d->gutter_width - 1.0f, y, 1.0f, h}, none, subtle);

    const float code_top = y + (h - kiv_text_block_height(ctx, KIV_FONT_MONO, d->code_size)) * 0.5f;
    // The longest i32 takes 11 characters plus the terminator, so 16 bytes are enough.
    char number[16];
    snprintf(number, sizeof number, "%d", d->line_number);
    const float number_w = kiv_text_measure_mono(ctx, d->code_size, number, -1, 1);
    const float numbers_end = x + d->gutter_width + d->number_width;
    // Starting at the column's end minus the text's own width aligns the numbers to the right.
    kiv_text_draw_n(ctx, KIV_FONT_MONO, d->code_size, numbers_end - number_w, code_top,
                  kiv_color_scale_alpha(muted, 0.8f), number, -1, 1);

    const float code_x = numbers_end + kBlameCodeGap;
    const float right = x + w;
    // Returning before the clip is pushed keeps push and pop paired when no room or no text is
    // left.
    if (code_x >= right || d->length <= 0) return;
    kiv_draw_push_clip(ctx, kiv_rect{code_x, y, right - code_x, h});
    // A local copy, since the tokenizer gets a pointer to the state; the record keeps the value
    // for the start of the line.
    uint8_t state = d->in_comment;
    kiv_syntax_draw_line(ctx, d->lang, d->text, d->length, &state, code_x, code_top, d->code_size, &d->palette, right);
    kiv_draw_pop_clip(ctx);
}

// Frees what the state block owns, not the block itself. Clearing the cache keys with the buffer
// means a later update cannot match stale keys and read freed states.
void kiv_blame_state_release(kiv_ctx* ctx, void* block) {
    kiv_blame_state* st = (kiv_blame_state*)block;
    if (!st) return;
    kiv_mem_free(ctx, st->comment_states);
    st->comment_states = nullptr;
    st->capacity = 0;
    st->cached_lines = nullptr;
    st->cached_count = 0;
    st->cached_lang = nullptr;
}

} // extern "C"
