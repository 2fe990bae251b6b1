// The code editor's view: how far the text scrolls and how the caret stays in view,
// the scroll-bar thumbs, the bracket pair, find counting, and the text area with the
// record its draw callback paints from. Only the visible lines are copied.
#include "internal.h"

#include "core/input_internal.h"
#include "widgets/kit_edit.h"
#include "widgets/kit.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kViewPad = 6.0f;             // text area padding above and below the lines
constexpr float kViewTextInset = 8.0f;       // from the gutter to column 0
constexpr float kScrollSlack = 32.0f;    // room right of the longest line
constexpr float kStrip = 12.0f;          // press strips of the scroll bars
constexpr float kMinThumb = 28.0f;
constexpr int32_t kMarkLookBack = 4096;  // bytes: marks starting this far above the view still reach it
constexpr double kBarLinger = 0.9;       // seconds the bars stay after scrolling
constexpr float kBarFadeIn = 0.12f, kBarFadeOut = 0.3f;


// The colour with its alpha times k, rounded and clamped.

bool is_open(char c) { return c == '(' || c == '[' || c == '{'; }
bool is_close(char c) { return c == ')' || c == ']' || c == '}'; }
// Expects one of the six brackets: anything not listed, "}" included, yields "{".
char partner_of(char c) {
    switch (c) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case ')': return '(';
    case ']': return '[';
    default: return '{';
    }
}

// The partner of the bracket at `at`, counting nesting of that kind only; -1 when none.
int32_t bracket_partner(const kiv_edit_buffer* b, int32_t at) {
    const char c = b->text[at], p = partner_of(c);
    const int32_t step = is_open(c) ? 1 : -1;
    int32_t depth = 0;
    // Walks forward from an opening bracket and backward from a closing one. In "((a))" from
    // offset 0, the second "(" raises depth to 1, the first ")" lowers it to 0 and the last ")" is
    // found at depth 0. Brackets inside strings and comments count too, and an unmatched one costs
    // a scan to the end of the text.
    for (int32_t i = at + step; i >= 0 && i < b->length; i += step) {
        if (b->text[i] == c) depth++;
        else if (b->text[i] == p && depth-- == 0) return i;
    }
    return -1;
}

// Folds ASCII letters only; the bytes of other UTF-8 characters compare exactly.
uint8_t fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? (uint8_t)(c + 32) : c; }

// Has no bounds check: the caller ensures that n bytes can be read from both pointers.
bool match_at(const char* text, const char* needle, int32_t n) {
    for (int32_t i = 0; i < n; i++)
        if (fold((uint8_t)text[i]) != fold((uint8_t)needle[i])) return false;
    return true;
}

// Visible lines: first, and one past the last.
void visible_lines(const kiv_code_editor_frame* f, int32_t* first, int32_t* end) {
    const kiv_code_editor_state* s = f->buffer.state;
    const double lh = f->line_height;
    // Line i is drawn at kViewPad + i * line_height - scroll_y, and this solves for i. With line
    // height 20, scroll 100 and view height 200, the first line is floor(94 / 20) = 4 and the end
    // is ceil(312 / 20) + 1 = 17. Limits are checked as doubles before the conversion to int.
    double a = floor((s->scroll_y - kViewPad) / lh);
    double e = ceil((s->scroll_y + f->view_height + 2 * kViewPad) / lh) + 1;
    const int32_t count = f->buffer.line_count;
    *first = a > 0 ? (a < count ? (int32_t)a : count) : 0;
    *end = e < count ? (e > *first ? (int32_t)e : *first) : count;
}

// The block-comment state at the start of a line, from the lines above it.
uint8_t comment_state_at(const kiv_code_editor_frame* f, int32_t line) {
    if (!f->lang.block_comments) return 0;
    const kiv_edit_buffer* b = &f->buffer;
    int32_t state = 0;
    // Carries the state through every line from the top of the text, because a comment opened far
    // above can still be open here. The cost grows with the line number.
    for (int32_t i = 0; i < line; i++)
        state = kiv_syntax_comment_state(&f->lang, b->text, b->line_starts[i], b->line_starts[i + 1] - 1, state);
    return (uint8_t)state;
}

// The marks that reach the visible bytes first..last, copied into the arena.
void visible_marks(const kiv_code_editor_frame* f, kiv_code_editor_draw_data* r, int32_t first, int32_t last) {
    if (!f->marks || f->mark_count <= 0) return;
    const int64_t from = (int64_t)first - kMarkLookBack;
    int32_t lo = 0, hi = f->mark_count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (f->marks[mid].start < from) lo = mid + 1;
        else hi = mid;
    }
    int32_t n = 0;
    // Counts first so that the array can be allocated at its exact size; the filling loop below
    // must keep the same two conditions.
    for (int32_t i = lo; i < f->mark_count && f->marks[i].start <= last; i++) n += f->marks[i].end >= first;
    if (n == 0) return;
    auto* out = (kiv_code_editor_mark*)kiv_arena_alloc(f->buffer.ctx, (uint64_t)n * sizeof(kiv_code_editor_mark));
    int32_t k = 0;
    for (int32_t i = lo; i < f->mark_count && f->marks[i].start <= last; i++)
        if (f->marks[i].end >= first) out[k++] = f->marks[i];
    r->marks = out;
    r->mark_count = n;
}

void fill_colours(kiv_ctx* ctx, const kiv_code_editor_frame* f, kiv_code_editor_draw_data* r) {
    const bool dark = f->dark != 0;
    const bool accent = kiv_theme_accent(ctx) != 0;
    // Without a theme accent, a fixed colour serves for selection, find matches and the first mark
    // colour, while the caret takes the foreground.
    const kiv_color focus = accent ? kiv_palette_get(ctx, KIV_PAL_ACCENT) : kiv_color_oklch(0.6f, 0.13f, 250.0f);
    const kiv_color fg = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    r->number_color = kiv_color_scale_alpha(muted, 0.7f);
    r->caret_number_color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
    r->band_color = kiv_color_scale_alpha(fg, dark ? 0.05f : 0.04f);
    // An inactive editor keeps its selection visible, but in a tint of the foreground instead of
    // the focus colour.
    r->selection_color = f->active ? kiv_color_scale_alpha(focus, accent ? 0.26f : 0.28f)
                                   : kiv_color_scale_alpha(fg, dark ? 0.12f : 0.08f);
    r->find_fill = kiv_color_scale_alpha(focus, 0.12f);
    r->find_border = kiv_color_scale_alpha(focus, dark ? 0.55f : 0.45f);
    r->bracket_fill = kiv_color_scale_alpha(fg, dark ? 0.1f : 0.06f);
    r->bracket_border = kiv_color_scale_alpha(muted, 0.55f);
    r->caret_color = accent ? kiv_palette_get(ctx, KIV_PAL_ACCENT) : fg;
    r->placeholder_color = muted;
    r->edge_color = kiv_palette_get(ctx, KIV_PAL_BORDER);
    r->thumb_color = r->caret_color;
    const float k = dark ? 0.34f : 0.26f;
    r->mark_colors[0] = kiv_color_scale_alpha(focus, k);
    // Mark colours 1 to 6 follow the series palette, which relies on its six entries having
    // consecutive values.
    for (int32_t i = 1; i < 7; i++)
        r->mark_colors[i] = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_SERIES_1 + i - 1), k);
    kiv_syntax_palette_init(ctx, &r->palette);
}

} // namespace

// Stores the area and derives the scroll limits from it. The scrolling, thumb, strip and layout
// functions read these fields, so this has to run before them whenever size or text changes.
void kiv_code_editor_geometry(kiv_code_editor_frame* f, float x, float y, float w, float h) {
    kiv_code_editor_state* s = f->buffer.state;
    const kiv_edit_buffer* b = &f->buffer;
    f->x = x;
    f->y = y;
    f->w = w;
    f->h = h;
    // The lower bounds of one pixel and one line keep both extents positive in a very small area.
    f->text_width = fmaxf(1.0f, w - f->gutter - kViewTextInset);
    f->view_height = fmaxf(f->line_height, h - 2 * kViewPad);
    const double content = (double)b->line_count * f->line_height;
    // With 30 lines of 20 and a height of 212, the view height is 200 and the limit 600 - 200 =
    // 400. Content that fits gives 0, which also means that there is no vertical bar.
    f->max_scroll_y = content > f->view_height ? content - f->view_height : 0.0;
    const float cw = f->char_width;
    const int32_t longest = b->longest_line > 1 ? b->longest_line : 1;
    float most = (float)longest * cw + kScrollSlack - f->text_width;
    const float caret = (float)kiv_edit_buffer_column(b, s->edit.caret) * cw + kScrollSlack - f->text_width;
    // The caret's column counts alongside the longest line, so the range always reaches the caret.
    f->max_scroll_x = fmaxf(0.0f, fmaxf(most, caret));
    // Written as a negation so that a NaN is reset as well as a negative value; the
    // self-comparison for scroll_x does the same.
    if (!(s->scroll_y >= 0.0)) s->scroll_y = 0.0;
    if (s->scroll_y > f->max_scroll_y) s->scroll_y = f->max_scroll_y;
    s->scroll_x = kiv_clampf(s->scroll_x == s->scroll_x ? s->scroll_x : 0.0f, 0.0f, f->max_scroll_x);
}

void kiv_code_editor_scroll_into_view(kiv_code_editor_frame* f) {
    kiv_edit_buffer* b = &f->buffer;
    kiv_code_editor_state* s = b->state;
    if (b->scroll_to_caret) {
        const double lh = f->line_height;
        const double top = (double)kiv_edit_buffer_line_of(b, s->edit.caret) * lh;
        bool moved = true;
        if (s->scroll_y > top) s->scroll_y = top;
        else if (top + lh > s->scroll_y + f->view_height) s->scroll_y = top + lh - f->view_height;
        else moved = false;
        if (moved && b->centre) {
            const double n = floor((top - f->view_height / 2.0) / lh + 0.5);
            s->scroll_y = n > 0 ? n * lh + kViewPad : 0.0;
        }
        const float tw = f->text_width;
        // The margin kept on either side of the caret is four characters, but at most a quarter of
        // the width, so that the two margins cannot overlap in a narrow view.
        const float m = fminf(4.0f * f->char_width, 0.25f * tw);
        const float c = (float)kiv_edit_buffer_column(b, s->edit.caret) * f->char_width;
        if (c < s->scroll_x + m) s->scroll_x = c - m;
        if (c > s->scroll_x + tw - m) s->scroll_x = c - tw + m;
        if (b->centre && (c < s->scroll_x || c > s->scroll_x + tw)) s->scroll_x = c - tw / 2.0f;
    }
    // The steps above may overshoot: a caret at column 0 asks for a scroll of -m, which is brought
    // back to 0 here.
    if (!(s->scroll_y >= 0.0)) s->scroll_y = 0.0;
    if (s->scroll_y > f->max_scroll_y) s->scroll_y = f->max_scroll_y;
    s->scroll_x = kiv_clampf(s->scroll_x, 0.0f, f->max_scroll_x);
}

// Gives -1 above the first line and can exceed the line count below the last, so a caller that
// needs a real line has to clamp.
int32_t kiv_code_editor_pointer_line(const kiv_code_editor_frame* f, float pointer_y) {
    const double row = floor(((double)pointer_y - (f->y + kViewPad - f->buffer.state->scroll_y)) / f->line_height);
    // Clamped as a double: a pointer far outside never reaches the integer conversion.
    return row < -1.0 ? -1 : row > (double)INT32_MAX / 2 ? INT32_MAX / 2 : (int32_t)row;
}

// The column is fractional and may be negative left of the text; rounding is left to the caller.
// Without a measured character width it is 0.
float kiv_code_editor_pointer_column(const kiv_code_editor_frame* f, float pointer_x) {
    if (!(f->char_width > 0.0f)) return 0.0f;
    const float origin = f->x + f->gutter + kViewTextInset - f->buffer.state->scroll_x;
    return (pointer_x - origin) / f->char_width;
}

kiv_code_editor_thumb kiv_code_editor_vertical_thumb(const kiv_code_editor_frame* f) {
    kiv_code_editor_thumb t;
    t.track_start = f->y;
    t.track = f->h - 6.0f;
    const double most = f->max_scroll_y;
    // The thumb takes the visible share of the track. With a height of 206 and a limit of 618, the
    // track is 200 and the thumb 206 / 824 of it, which is 50; at full scroll it starts 153 below
    // the top and ends 3 short of the bottom.
    t.length = fmaxf(kMinThumb, (float)(f->h / (f->h + most)) * t.track);
    t.start = f->y + 3.0f + (most > 0 ? (t.track - t.length) * (float)(f->buffer.state->scroll_y / most) : 0.0f);
    return t;
}

kiv_code_editor_thumb kiv_code_editor_horizontal_thumb(const kiv_code_editor_frame* f) {
    kiv_code_editor_thumb t;
    const float wide = f->w - f->gutter;
    t.track_start = f->x + f->gutter;
    // The track is shortened by one strip when there is a vertical bar, so the two do not meet in
    // the corner.
    t.track = wide - 6.0f - (f->max_scroll_y > 0 ? kStrip : 0.0f);
    const float most = f->max_scroll_x;
    t.length = fmaxf(kMinThumb, wide / (most + wide) * t.track);
    t.start = t.track_start + 3.0f + (most > 0 ? (t.track - t.length) * f->buffer.state->scroll_x / most : 0.0f);
    return t;
}

// Returns 0 for neither, 1 for the vertical strip and 2 for the horizontal one. The vertical is
// tested first and so owns the corner; a direction that cannot scroll has no strip.
int32_t kiv_code_editor_strip_at(const kiv_code_editor_frame* f, kiv_vec2 p) {
    const bool inside = p.x >= f->x && p.x < f->x + f->w && p.y >= f->y && p.y < f->y + f->h;
    if (!inside) return 0;
    if (f->max_scroll_y > 0 && p.x >= f->x + f->w - kStrip) return 1;
    if (f->max_scroll_x > 0 && p.y >= f->y + f->h - kStrip && p.x >= f->x + f->gutter) return 2;
    return 0;
}

void kiv_code_editor_brackets(kiv_code_editor_frame* f) {
    // Both fields are set together or both stay -1, so testing `bracket` alone is enough, as the
    // layout does.
    f->bracket = f->bracket_match = -1;
    const kiv_edit_buffer* b = &f->buffer;
    const kiv_edit_state* s = &b->state->edit;
    if (s->caret != s->anchor || !f->active) return;
    // The bracket before the caret takes precedence over the one after it. If it has no partner
    // the search ends there, without trying the other.
    const int32_t tries[2] = {s->caret - 1, s->caret};
    for (int32_t at : tries) {
        if (at < 0 || at >= b->length) continue;
        const char c = b->text[at];
        if (!is_open(c) && !is_close(c)) continue;
        const int32_t partner = bracket_partner(b, at);
        if (partner < 0) return;
        f->bracket = at;
        f->bracket_match = partner;
        return;
    }
}

void kiv_code_editor_count_matches(const kiv_code_editor_frame* f, int32_t* count, int32_t* index) {
    *count = *index = 0;
    const kiv_edit_buffer* b = &f->buffer;
    const kiv_code_editor_state* s = b->state;
    const int32_t n = (int32_t)strnlen(s->find_text, sizeof s->find_text - 1);
    if (n == 0) return;
    const int32_t start = kiv_edit_selection_start(&s->edit), end = kiv_edit_selection_end(&s->edit);
    bool selected = false;
    // Advances one byte at a time, so overlapping matches count: "aa" occurs three times in
    // "aaaa". The loop bound keeps match_at inside the text.
    for (int32_t i = 0; i + n <= b->length; i++) {
        if (!match_at(b->text + i, s->find_text, n)) continue;
        (*count)++;
        // Counts the matches before the selection. With matches at 2, 9 and 15 and the one at 9
        // selected, this gives 1 and the reported index is 2; the index is 0 when the selection is
        // not itself a match.
        if (i < start) (*index)++;
        if (i == start && end - start == n) selected = true;
    }
    *index = selected ? *index + 1 : 0;
}

void kiv_code_editor_layout(kiv_code_editor_frame* f) {
    kiv_ctx* ctx = f->buffer.ctx;
    const kiv_edit_buffer* b = &f->buffer;
    kiv_code_editor_state* s = b->state;

    const int32_t area = kiv_item_push_sized(ctx, f->focus_id, kiv_grow,
                                             kiv_grow);
    kiv_item* it = kiv_item_at(ctx, area);
    it->flags |= KIV_ITEM_HIT | kiv_item_clickable;
    it->align_self = KIV_ALIGN_STRETCH;

    auto* r = kiv_frame_record<kiv_code_editor_draw_data>(ctx);
    // Fields that are set conditionally below, such as the find text, the marks and first_column,
    // rely on this zeroing for their empty value.
    memset((void*)r, 0, sizeof *r);
    r->wheel_id = f->wheel_id;
    int32_t first = 0, end = 0;
    visible_lines(f, &first, &end);
    const int32_t from = b->line_starts[first];
    // Leaves out the newline of the last visible line.
    const int32_t to = end > first ? b->line_starts[end] - 1 : from;
    r->text = kiv_arena_strndup(ctx, b->text + from, to - from);
    // Caret, anchor and marks keep their whole-text offsets in the record; this value relates them
    // to the copied text.
    r->text_offset = from;
    r->first_line = first;
    r->line_count = end - first;
    r->total_lines = b->line_count;
    // One entry more than there are lines, so each line's length comes from the next start. Lines
    // starting at 100 and 110 with the next at 125 become 0, 10 and 25.
    auto* starts = (int32_t*)kiv_arena_alloc(ctx, ((uint64_t)r->line_count + 1) * sizeof(int32_t));
    for (int32_t i = 0; i <= r->line_count; i++) starts[i] = b->line_starts[first + i] - from;
    r->starts = starts;
    r->comment_state = comment_state_at(f, first);
    r->json = f->json;
    r->empty = b->length == 0;
    r->focused = f->focused;
    r->active = f->active;
    r->read_only = b->read_only;
    r->lang = f->lang;
    r->tab_size = b->tab_size;
    r->caret = s->edit.caret;
    r->anchor = s->edit.anchor;
    r->caret_line = kiv_edit_buffer_line_of(b, s->edit.caret);
    r->caret_column = kiv_edit_buffer_column(b, s->edit.caret);
    const int32_t brackets[2] = {f->bracket, f->bracket_match};
    for (int32_t i = 0; i < 2; i++) {
        const bool shown = f->bracket >= 0;
        r->bracket_line[i] = shown ? kiv_edit_buffer_line_of(b, brackets[i]) : -1;
        r->bracket_column[i] = shown ? kiv_edit_buffer_column(b, brackets[i]) : -1;
    }
    const int32_t find_length = (int32_t)strnlen(s->find_text, sizeof s->find_text - 1);
    // Matches are handed over for highlighting only while the bar is in mode 1 and the search text
    // is not empty.
    if (s->bar_mode == 1 && find_length > 0) {
        r->find_text = kiv_arena_strndup(ctx, s->find_text, find_length);
        r->find_length = find_length;
    }
    visible_marks(f, r, from, to);
    r->placeholder = f->placeholder;
    r->font_size = f->font_size;
    r->line_height = f->line_height;
    r->char_width = f->char_width;
    r->gutter = f->gutter;
    r->last_height = f->area_known ? f->h : 0.0f;
    r->scroll_y = s->scroll_y;
    r->max_scroll_y = f->max_scroll_y;
    r->scroll_x = s->scroll_x;
    r->max_scroll_x = f->max_scroll_x;
    r->blink_time = kiv_kit_caret_time(ctx);
    fill_colours(ctx, f, r);
    if (f->char_width > 0.0f) {
        // One spare column on each side covers partly visible characters. With scroll 80,
        // character width 8 and text width 400, the range is 9 to 62.
        const double a = floor(s->scroll_x / f->char_width) - 1;
        const double e = ceil((s->scroll_x + f->text_width + kViewTextInset) / f->char_width) + 1;
        r->first_column = a > 0 ? (int32_t)fmin(a, (double)INT32_MAX / 2) : 0;
        r->last_column = (int32_t)fmin(e, (double)INT32_MAX / 2);
    } else {
        // With no character width the columns cannot be worked out, so the range starts at 0 and
        // is practically unlimited.
        r->last_column = INT32_MAX / 2;
    }

    // The bars show while used, while the text that can scroll is hovered, and for a
    // while after the last scroll.
    const int32_t under = f->area_known ? kiv_code_editor_strip_at(f, kiv_input_pointer(ctx)) : 0;
    const bool can_scroll = f->max_scroll_y > 0 || f->max_scroll_x > 0;
    const double since = kiv_ctx_time(ctx) - s->last_scroll_time;
    const bool lingering = s->last_scroll_time > 0 && since >= 0 && since < kBarLinger;
    // Asks for a frame just after the time is up, so the bars start to fade even without input:
    // 0.5 seconds after a scroll, the wake comes in 0.41.
    if (lingering) kiv_ctx_request_wake(ctx, (float)(kBarLinger - since) + 0.01f);
    const bool on = s->bar_drag != 0 || under != 0 || (f->hovered && can_scroll) || lingering;
    r->bar_opacity = kiv_kit_hover_fade(ctx, &s->bar_opacity, on, kBarFadeIn, kBarFadeOut);
    // A bar being dragged stays the hot one even when the pointer has left its strip.
    r->hot_bar = s->bar_drag ? s->bar_drag : under;

    kiv_item_attach_draw(ctx, area, kiv_code_editor_draw, r, false);
}
