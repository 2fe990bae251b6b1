// The text field's display: line layout of multi-line fields, caret hit-testing and
// widths (bullets in a masked field), and the draw callbacks of the text area.
#include "core/draw_internal.h"
#include "core/input_internal.h"
#include "internal.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr char kBullet[] = "\xE2\x80\xA2"; // U+2022, what a masked field shows per character
constexpr int32_t kBulletBytes = 3;
constexpr int32_t kBulletStack = 1024;     // bytes of bullets built on the stack
constexpr float kCaretWidth = 1.5f;
constexpr float kSelectionPad = 1.0f;      // single-line selection reaches this past the text
constexpr float kSelectionRadius = 3.0f;
constexpr float kLineSelectionRadius = 2.0f;
constexpr float kLineSelectionTail = 4.0f; // a selection running on past a line's end
constexpr float kWheelOverflow = 0.5f;

bool field_is_continuation(uint8_t b) { return (b & 0xC0) == 0x80; }

int32_t code_points(const char* text, int32_t length) {
    int32_t n = 0;
    for (int32_t i = 0; i < length; i++) n += !field_is_continuation((uint8_t)text[i]);
    return n;
}

// A bullet count whose bytes stay inside an int32 length; none for a negative count.
int32_t clamp_bullets(int32_t n) {
    constexpr int32_t kMostBullets = (INT32_MAX - 4) / kBulletBytes;
    return n < 0 ? 0 : n > kMostBullets ? kMostBullets : n;
}

// A run of n bullets, on the stack when it fits, else in the frame arena.
struct Bullets {
    char stack[kBulletStack];
    char* text;
    int32_t length;

    Bullets(kiv_ctx* ctx, int32_t n) {
        n = clamp_bullets(n);
        int64_t bytes = (int64_t)n * kBulletBytes;
        text = bytes + 4 > kBulletStack ? (char*)kiv_arena_alloc(ctx, (uint64_t)bytes + 4) : stack;
        if (!text) {
            text = stack;
            n = 0;
            bytes = 0;
        }
        for (int32_t i = 0; i < n; i++) memcpy(text + (int64_t)i * kBulletBytes, kBullet, kBulletBytes);
        length = (int32_t)bytes;
        text[length] = 0;
    }
};

float bullet_width(kiv_ctx* ctx, const kiv_text_field_draw_data* f) {
    return kiv_text_measure(ctx, f->font, f->size, kBullet, kBulletBytes, 0);
}

// What the field shows for a byte range of its text: the text itself, or one bullet
// per code point.
struct Shown {
    const char* text;
    int32_t length;
};

Shown shown_range(kiv_ctx* ctx, const kiv_text_field_draw_data* f, int32_t from, int32_t to) {
    if (!f->masked) return Shown{f->text + from, to - from};
    int32_t n = clamp_bullets(code_points(f->text + from, to - from));
    char* bullets = (char*)kiv_arena_alloc(ctx, (uint64_t)n * kBulletBytes + 1);
    if (!bullets) return Shown{f->text, 0};
    for (int32_t i = 0; i < n; i++) memcpy(bullets + (int64_t)i * kBulletBytes, kBullet, kBulletBytes);
    return Shown{bullets, n * kBulletBytes};
}

void draw_range(kiv_ctx* ctx, const kiv_text_field_draw_data* f, float x, float top, int32_t from, int32_t to) {
    if (to <= from) return;
    Shown s = shown_range(ctx, f, from, to);
    kiv_text_draw(ctx, f->font, f->size, x, top, f->text_color, s.text, s.length, 0);
}

float width_between(kiv_ctx* ctx, const kiv_text_field_draw_data* f, int32_t line_start, int32_t offset) {
    return kiv_edit_run_width(ctx, f, f->text + line_start, offset - line_start);
}

// The caret's alpha: lit for half a second after a move, then blinking.
kiv_color blink(kiv_color color, double t) { return kiv_kit_caret_lit(t) ? color : (color & 0x00FFFFFFu); }

void draw_caret(kiv_ctx* ctx, float x, float top, float e, kiv_color color) {
    float s = ctx->scale;
    float snapped = roundf(x * s) / s - 0.5f;
    const float radii[4] = {0.75f, 0.75f, 0.75f, 0.75f};
    kiv_draw_rect(ctx, kiv_rect{snapped, top, kCaretWidth, e}, radii, color);
}

// The composition of an input method, shown inline at the caret with an underline.
struct Composed {
    float caret_x; // where the composition's own caret stands
    float end_x;   // end of the composition
};

Composed draw_composition(kiv_ctx* ctx, const kiv_text_field_draw_data* f, float x, float top, float e) {
    float w = kiv_text_measure(ctx, f->font, f->size, f->composition, f->composition_length, 0);
    kiv_text_draw(ctx, f->font, f->size, x, top, f->text_color, f->composition, f->composition_length, 0);
    kiv_draw_rect(ctx, kiv_rect{x, top + e - 1.5f, w, 1.0f}, nullptr, f->text_color);
    float cx = x + kiv_text_measure(ctx, f->font, f->size, f->composition, f->composition_caret, 0);
    return Composed{cx, x + w};
}

void draw_placeholder(kiv_ctx* ctx, const kiv_text_field_draw_data* f, const kiv_item* item, float top) {
    float w = kiv_text_measure(ctx, f->font, f->size, f->placeholder, -1, 0);
    float x = item->x;
    if (item->right_to_left && w < item->w) x = item->x + item->w - w;
    kiv_text_draw_fit(ctx, f->font, f->size, x, top, item->w, f->placeholder_color, f->placeholder, -1, 0);
}

bool composing(const kiv_text_field_draw_data* f) {
    return f->focused && f->composition && f->composition_length > 0;
}

void draw_single_line(kiv_ctx* ctx, const kiv_item* item, const kiv_text_field_draw_data* f, float e) {
    const float top = item->y + (item->h - e) * 0.5f;
    const float left = item->x - f->scroll_x;
    if (f->length == 0 && f->placeholder && !composing(f)) draw_placeholder(ctx, f, item, top);

    const int32_t lo = f->caret < f->anchor ? f->caret : f->anchor;
    const int32_t hi = f->caret < f->anchor ? f->anchor : f->caret;
    if (f->focused && lo != hi) {
        float x0 = left + width_between(ctx, f, 0, lo), x1 = left + width_between(ctx, f, 0, hi);
        const float radii[4] = {kSelectionRadius, kSelectionRadius, kSelectionRadius, kSelectionRadius};
        kiv_draw_rect(ctx, kiv_rect{x0, top - kSelectionPad, x1 - x0, e + 2.0f * kSelectionPad}, radii,
                      f->selection_color);
    }
    if (composing(f)) {
        float x = left + width_between(ctx, f, 0, f->caret);
        draw_range(ctx, f, left, top, 0, f->caret);
        Composed c = draw_composition(ctx, f, x, top, e);
        draw_range(ctx, f, c.end_x, top, f->caret, f->length);
        // The caret stays still inside the composition and within the area.
        draw_caret(ctx, fminf(c.caret_x, item->x + item->w - kCaretWidth), top, e, f->caret_color);
        return;
    }
    draw_range(ctx, f, left, top, 0, f->length);
    if (!f->focused || lo != hi) return;
    float x = left + width_between(ctx, f, 0, f->caret) - (f->caret == 0 ? 1.0f : 0.0f);
    kiv_color color = blink(f->caret_color, f->blink_time);
    if (x < item->x) {
        // Scrolled to the left edge: the caret may stand just outside the clip.
        kiv_draw_pop_clip(ctx);
        draw_caret(ctx, x, top, e, color);
        kiv_draw_push_clip(ctx, kiv_rect{item->x, item->y, item->w, item->h});
        return;
    }
    draw_caret(ctx, x, top, e, color);
}

void draw_multi_line(kiv_ctx* ctx, const kiv_item* item, const kiv_text_field_draw_data* f, float e) {
    const float lh = f->line_height;
    const float inset = (lh - e) * 0.5f;
    const int32_t lo = f->caret < f->anchor ? f->caret : f->anchor;
    const int32_t hi = f->caret < f->anchor ? f->anchor : f->caret;
    const int32_t caret_line = kiv_edit_caret_line(f->lines, f->line_count, f->caret);
    const float selection_radii[4] = {kLineSelectionRadius, kLineSelectionRadius, kLineSelectionRadius,
                                      kLineSelectionRadius};
    if (f->length == 0 && f->placeholder && !composing(f)) draw_placeholder(ctx, f, item, item->y - f->scroll_y + inset);

    for (int32_t i = 0; i < f->line_count; i++) {
        const kiv_text_line& line = f->lines[i];
        const float line_top = item->y - f->scroll_y + (float)i * lh;
        if (line_top + lh <= item->y || line_top >= item->y + item->h) continue;
        const float top = line_top + inset;
        int32_t end = line.end;
        // A hard break is not drawn.
        if (end > line.start && f->text[end - 1] == '\n') end--;

        if (f->focused && lo != hi && hi > line.start && lo <= line.end) {
            int32_t a = lo > line.start ? lo : line.start;
            int32_t b = hi < end ? hi : end;
            float x0 = item->x + width_between(ctx, f, line.start, a);
            float x1 = item->x + width_between(ctx, f, line.start, b);
            if (hi > line.end && i + 1 < f->line_count) x1 += kLineSelectionTail;
            if (x1 > x0)
                kiv_draw_rect(ctx, kiv_rect{x0, line_top, x1 - x0, lh}, selection_radii, f->selection_color);
        }
        if (composing(f) && i == caret_line) {
            float x = item->x + width_between(ctx, f, line.start, f->caret);
            draw_range(ctx, f, item->x, top, line.start, f->caret);
            Composed c = draw_composition(ctx, f, x, top, e);
            draw_range(ctx, f, c.end_x, top, f->caret, end);
            draw_caret(ctx, c.caret_x, top, e, blink(f->caret_color, f->blink_time));
            continue;
        }
        draw_range(ctx, f, item->x, top, line.start, end);
        if (f->focused && lo == hi && i == caret_line) {
            float x = item->x + width_between(ctx, f, line.start, f->caret);
            draw_caret(ctx, x, top, e, blink(f->caret_color, f->blink_time));
        }
    }
}

} // namespace

int32_t kiv_edit_caret_line(const kiv_text_line* lines, int32_t count, int32_t caret) {
    for (int32_t i = 0; i < count; i++) {
        if (lines[i].end < caret) continue;
        bool soft_wrap = i + 1 < count && caret == lines[i].end && caret == lines[i + 1].start;
        return soft_wrap ? i + 1 : i;
    }
    return count > 0 ? count - 1 : 0;
}

float kiv_edit_run_width(kiv_ctx* ctx, const kiv_text_field_draw_data* f, const char* text, int32_t n) {
    if (n <= 0) return 0.0f;
    if (f->masked) return kiv_edit_masked_width(ctx, f, text, n);
    return kiv_text_measure(ctx, f->font, f->size, text, n, 0);
}

extern "C" {

int32_t kiv_edit_layout_lines(kiv_ctx* ctx, int32_t font, float size, const char* text, int32_t length,
                              float width, int masked, kiv_text_line** out) {
    *out = nullptr;
    if (!text || length < 0) length = 0;
    if (!(width > 0.0f)) width = 1.0f;
    if (masked) {
        kiv_text_field_draw_data f{};
        f.font = font;
        f.size = size;
        const float b = bullet_width(ctx, &f);
        // Compared in double, so an infinite width or a tiny bullet fits the whole text
        // instead of converting an out-of-range float.
        const double per_line = b > 0.0f ? floor((double)width / (double)b) : (double)length;
        int32_t fit = per_line >= (double)length ? length : (int32_t)per_line;
        if (fit < 1) fit = 1;
        // Every code point may start a line, plus the line after a final line feed.
        kiv_text_line* lines = (kiv_text_line*)kiv_arena_alloc(ctx, ((uint64_t)length + 2) * sizeof(kiv_text_line));
        if (!lines) return 0;
        int32_t count = 0, start = 0, on_line = 0;
        for (int32_t i = 0; i < length; i++) {
            if (field_is_continuation((uint8_t)text[i])) continue;
            if (text[i] == '\n') {
                lines[count++] = kiv_text_line{start, i, (float)on_line * b};
                start = i + 1;
                on_line = 0;
                continue;
            }
            if (on_line == fit) {
                lines[count++] = kiv_text_line{start, i, (float)on_line * b};
                start = i;
                on_line = 0;
            }
            on_line++;
        }
        lines[count++] = kiv_text_line{start, length, (float)on_line * b};
        *out = lines;
        return count;
    }
    int32_t count = kiv_text_wrap_balanced(ctx, font, size, text, length, width, nullptr, 0);
    if (count < 1) count = 1;
    kiv_text_line* lines = (kiv_text_line*)kiv_arena_alloc(ctx, ((uint64_t)count + 1) * sizeof(kiv_text_line));
    if (!lines) return 0;
    int32_t got = kiv_text_wrap_balanced(ctx, font, size, text, length, width, lines, count);
    if (got < 1) {
        lines[0] = kiv_text_line{0, length, 0.0f};
        got = 1;
    }
    count = got < count ? got : count;
    // Blanks the breaker dropped at a soft wrap belong to the line they end.
    for (int32_t i = 0; i + 1 < count; i++)
        if (lines[i].end < lines[i + 1].start && text[lines[i].end] != '\n') lines[i].end = lines[i + 1].start;
    // A final line feed opens an empty last line, unless the breaker already gave one.
    if (length > 0 && text[length - 1] == '\n' && lines[count - 1].start < length)
        lines[count++] = kiv_text_line{length, length, 0.0f};
    lines[count - 1].end = length;
    *out = lines;
    return count;
}

int32_t kiv_edit_hit_test(kiv_ctx* ctx, const kiv_text_field_draw_data* f, const char* text, int32_t length,
                          float x) {
    if (!f->masked) return kiv_text_hit_test(ctx, f->font, f->size, text, length, x);
    const int32_t m = code_points(text, length);
    // Smallest k whose k bullets reach x.
    int32_t lo = 0, hi = m;
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        Bullets b(ctx, mid);
        if (kiv_text_measure(ctx, f->font, f->size, b.text, b.length, 0) >= x)
            hi = mid;
        else
            lo = mid + 1;
    }
    int32_t k = lo;
    if (k < 1) return 0;
    Bullets at_k(ctx, k), before(ctx, k - 1);
    float wk = kiv_text_measure(ctx, f->font, f->size, at_k.text, at_k.length, 0);
    float wb = kiv_text_measure(ctx, f->font, f->size, before.text, before.length, 0);
    if (x - wb <= wk - x) k -= 1;
    // The byte offset after k code points.
    int32_t seen = 0;
    for (int32_t i = 0; i < length; i++) {
        if (field_is_continuation((uint8_t)text[i])) continue;
        if (seen == k) return i;
        seen++;
    }
    return length;
}

float kiv_edit_masked_width(kiv_ctx* ctx, const kiv_text_field_draw_data* f, const char* text, int32_t length) {
    Bullets b(ctx, code_points(text, length));
    return kiv_text_measure(ctx, f->font, f->size, b.text, b.length, 0);
}

void kiv_text_field_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_text_field_draw_data* f = (const kiv_text_field_draw_data*)data;
    if (!f) return;
    kiv_draw_push_clip(ctx, kiv_rect{item->x, item->y, item->w, item->h});
    const float e = kiv_text_block_height(ctx, f->font, f->size);
    if (f->multiline)
        draw_multi_line(ctx, item, f, e);
    else
        draw_single_line(ctx, item, f, e);
    kiv_draw_pop_clip(ctx);
}

void kiv_text_field_draw_scrollable(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_text_field_draw(ctx, item, data);
    const kiv_text_field_draw_data* f = (const kiv_text_field_draw_data*)data;
    if (!f) return;
    const float below = (float)f->line_count * f->line_height - item->h - f->scroll_y;
    uint32_t flags = 0;
    if (f->scroll_y > kWheelOverflow) flags |= KIV_HIT_WHEEL_UP;
    if (below > kWheelOverflow) flags |= KIV_HIT_WHEEL_DOWN;
    if (!flags) return;
    // Only the directions the field can still scroll take the wheel from what lies below.
    kiv_kit_wheel_hit(ctx, item, flags);
}

} // extern "C"
