// Word rotate and number roll: slots whose width springs to their content and whose
// glyphs are drawn by a callback, so words and digits can slide past the slot's edges
// under a clip without moving the layout around them.
#include "internal.h"

#include <math.h>
#include <string.h>

namespace {

constexpr float kSlotHeight = 1.3f;       // of the size
constexpr float kRotateInterval = 2.4f;   // seconds a word stays when the caller gives none
constexpr float kRotateTravel = 0.9f;     // of the slot's height
constexpr float kRollTravel = 0.85f;      // of the line height
constexpr double kRollCascade = 0.035;    // seconds between columns starting to roll
constexpr float kSettled = 0.999f;        // a roll this far along shows its new character
constexpr int32_t kAffixMax = 23;         // bytes of a prefix or a suffix
constexpr int32_t kNumberMax = KIV_NUMBER_ROLL_COLUMNS; // bytes of the numeric part
constexpr int32_t kValueChars = 62;       // characters read as the value

// ---- Word rotate -----------------------------------------------------------------------------

const char* word_at(const char* const* words, int32_t i) { return words[i] ? words[i] : ""; }

// ---- Number roll -----------------------------------------------------------------------------

// A text cut around its number: the prefix runs to the first digit (a '-' right before
// it joins the number), the number to the last digit, the suffix is the rest.
struct number_split {
    int32_t start, end; // the numeric part: bytes [start, end)
    int32_t length;
};

number_split split_number(const char* text) {
    number_split s{};
    s.length = kiv_kit_text_length(text);
    int32_t first = -1, last = -1;
    for (int32_t i = 0; i < s.length; i++)
        if (kiv_chat_digit(text[i])) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) {
        s.start = s.end = s.length; // all prefix
        return s;
    }
    s.start = first > 0 && text[first - 1] == '-' ? first - 1 : first;
    s.end = last + 1;
    return s;
}

// The value a number text stands for: its digits in order with every '.' right after a
// digit, negative when a '-' comes before the first digit; read up to what cannot
// continue a decimal number (a second '.').
double number_value(const char* text) {
    char digits[kValueChars + 2];
    int32_t n = 0;
    bool negative = false, seen_digit = false, seen_point = false;
    for (int32_t i = 0; text[i] && n < kValueChars; i++) {
        const char c = text[i];
        if (kiv_chat_digit(c)) {
            digits[n++] = c;
            seen_digit = true;
        } else if (c == '.' && i > 0 && kiv_chat_digit(text[i - 1])) {
            if (seen_point) break;
            seen_point = true;
            digits[n++] = c;
        } else if (c == '-' && !seen_digit) {
            negative = true;
        }
    }
    digits[n] = 0;
    double value = 0.0;
    if (n > 0 && !kiv_kit_read_number(digits, &value)) value = 0.0;
    return negative ? -value : value;
}

// The numeric part cut into its UTF-8 characters, column 0 the last; the column count.
int32_t cut_columns(const char* text, number_split s, char (*columns)[5]) {
    char chars[KIV_NUMBER_ROLL_COLUMNS][5];
    int32_t n = 0;
    for (int32_t i = s.start; i < s.end && n < KIV_NUMBER_ROLL_COLUMNS;) {
        int32_t len = 1;
        while (i + len < s.end && len < 4 && ((uint8_t)text[i + len] & 0xC0u) == 0x80u) len++;
        memcpy(chars[n], text + i, (size_t)len);
        chars[n][len] = 0;
        n++;
        i += len;
    }
    for (int32_t j = 0; j < n; j++) memcpy(columns[j], chars[n - 1 - j], 5);
    return n;
}

void copy_bytes(char* out, const char* text, int32_t length) {
    memcpy(out, text, (size_t)length);
    out[length] = 0;
}

bool terminated(const char* s, size_t size) { return memchr(s, 0, size) != nullptr; }

// Whether a kept block reads as a number roll's: a block another widget left under the
// id would send the texts and the column walk out of their arrays.
bool roll_state_sound(const kiv_number_roll_state* st) {
    if (st->columns < 0 || st->columns > KIV_NUMBER_ROLL_COLUMNS || (st->direction != 1 && st->direction != -1))
        return false;
    if (!terminated(st->last, sizeof st->last) || !terminated(st->prefix, sizeof st->prefix) ||
        !terminated(st->suffix, sizeof st->suffix))
        return false;
    for (int32_t j = 0; j < KIV_NUMBER_ROLL_COLUMNS; j++)
        if (!terminated(st->from[j], 5) || !terminated(st->to[j], 5) || !isfinite(st->roll[j].position) ||
            !isfinite(st->roll[j].velocity) || !isfinite(st->start[j]))
            return false;
    return true;
}

void settle(kiv_number_roll_state* st, int32_t j) { st->roll[j] = kiv_spring{1.0f, 0.0f}; }

// Takes a new text: every column that shows another character, or is still rolling,
// rolls from what it shows now to its new character, each restarted column 35 ms
// after the one before it.
void roll_to(kiv_ctx* ctx, kiv_number_roll_state* st, const char* text, number_split s) {
    char next[KIV_NUMBER_ROLL_COLUMNS][5] = {};
    const int32_t count = cut_columns(text, s, next);
    copy_bytes(st->prefix, text, s.start);
    copy_bytes(st->suffix, text + s.end, s.length - s.end);
    if (!st->ready) {
        for (int32_t j = 0; j < count; j++) {
            memcpy(st->from[j], next[j], 5);
            memcpy(st->to[j], next[j], 5);
            settle(st, j);
        }
        st->columns = count;
        st->direction = 1;
        st->ready = 1;
    } else {
        st->direction = number_value(st->last) <= number_value(text) ? 1 : -1;
        const int32_t columns = st->columns > count ? st->columns : count;
        const double now = kiv_ctx_time(ctx);
        int32_t restarted = 0;
        for (int32_t j = columns - 1; j >= 0; j--) {
            char shown[5] = {};
            if (j < st->columns) memcpy(shown, st->roll[j].position >= 0.5f ? st->to[j] : st->from[j], 5);
            if (strcmp(shown, next[j]) != 0 || st->roll[j].position < kSettled) {
                memcpy(st->from[j], shown, 5);
                memcpy(st->to[j], next[j], 5);
                st->roll[j] = kiv_spring{0.0f, 0.0f};
                st->start[j] = now + kRollCascade * restarted++;
            } else {
                memcpy(st->from[j], next[j], 5);
                memcpy(st->to[j], next[j], 5);
                settle(st, j);
            }
        }
        st->columns = columns;
    }
    copy_bytes(st->last, text, s.length);
}

// Steps the rolling columns; a column waiting for its turn asks to be woken then. A
// column left empty on the left is dropped once it has rolled out.
void roll_step(kiv_ctx* ctx, kiv_number_roll_state* st) {
    const double now = kiv_ctx_time(ctx);
    const bool animate = kiv_kit_animations_on(ctx);
    for (int32_t j = 0; j < st->columns; j++) {
        kiv_spring* roll = &st->roll[j];
        if (roll->position == 1.0f && roll->velocity == 0.0f) continue;
        if (!animate) {
            settle(st, j);
        } else if (now >= st->start[j]) {
            kiv_anim_spring_unit(ctx, roll, 0.5f, 0.16f);
        } else {
            kiv_ctx_request_frame(ctx);
            kiv_ctx_request_wake(ctx, (float)(st->start[j] - now));
        }
    }
    while (st->columns > 0 && st->to[st->columns - 1][0] == 0 && st->roll[st->columns - 1].position >= kSettled)
        st->columns--;
}

// A character centred in a column of width w whose right edge is r.
void draw_centred(kiv_ctx* ctx, const kiv_number_roll_data* d, const char* c, float r, float w, float y,
                  float alpha) {
    if (!c[0] || !(alpha > 0.0f)) return;
    const float cw = kiv_text_measure(ctx, d->font, d->size, c, -1, 1);
    kiv_text_draw_n(ctx, d->font, d->size, r - w + (w - cw) / 2.0f, y, kiv_color_scale_alpha(d->color, alpha), c,
                    -1, 1);
}

} // namespace

extern "C" {

void kiv_word_rotate(kiv_ctx* ctx, const char* label, const char* const* words, int32_t count, float interval,
                     const kiv_text_effect_options* options) {
    const kiv_text_effect_options o = kiv_kit_options(options);
    const uint32_t id = kiv_id_hash(ctx, label);
    const float size = kiv_effect_size(ctx, o.size);
    const float height = kSlotHeight * size;
    if (!words || count <= 0) {
        const int32_t index = kiv_item_push_sized(ctx, id, kiv_fixed(0.0f), kiv_fixed(height));
        kiv_kit_set_last(ctx, id, index);
        return;
    }
    if (!(interval > 0.0f) || !isfinite(interval)) interval = kRotateInterval;
    kiv_word_rotate_state* st = kiv_kit_state_of<kiv_word_rotate_state>(ctx, id);
    const double now = kiv_ctx_time(ctx);
    if (!st->ready) {
        st->ready = 1;
        st->current = 0;
        st->previous = -1;
        st->switched = now;
        st->progress = kiv_spring{1.0f, 0.0f};
    } else if (st->current >= count || st->current < 0) {
        st->current = 0;
    }
    // Indices past the list (it got shorter, or the block is another widget's) show nothing.
    if (st->previous >= count || st->previous < -1) st->previous = -1;
    if (!isfinite(st->progress.position) || !isfinite(st->progress.velocity)) st->progress = kiv_spring{1.0f, 0.0f};
    if (count != 1 && kiv_kit_animations_on(ctx)) {
        if (now - st->switched >= (double)interval) {
            st->previous = st->current;
            st->progress = kiv_spring{0.0f, 0.0f};
            st->switched = now;
            st->current = (st->current + 1) % count;
        } else {
            kiv_ctx_request_wake(ctx, (float)((double)interval - (now - st->switched)) + 0.01f);
        }
    }
    kiv_anim_spring_unit(ctx, &st->progress, 0.55f, 0.12f);

    const char* current = word_at(words, st->current);
    const float target = kiv_text_measure_cstr(ctx, o.font, size, current, 0);
    if (!(st->width.position > 0.0f) || !isfinite(st->width.position + st->width.velocity))
        st->width = kiv_spring{target, 0.0f};
    kiv_anim_spring(ctx, &st->width, target, 0.5f, 0.0f);

    const int32_t index = kiv_item_push_sized(ctx, id, kiv_fixed(fmaxf(1.0f, st->width.position)), kiv_fixed(height));
    kiv_word_rotate_data* d = kiv_frame_record<kiv_word_rotate_data>(ctx);
    d->current = current;
    d->previous = st->previous >= 0 ? word_at(words, st->previous) : nullptr;
    d->progress = st->progress.position;
    d->font = o.font;
    d->size = size;
    d->color = kiv_widget_color(ctx, o.color, kiv_kit_accent_or_foreground(ctx));
    d->height = height;
    kiv_item_attach_draw(ctx, index, kiv_word_rotate_draw, d, false);
    kiv_kit_set_last(ctx, id, index);
}

void kiv_word_rotate_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_word_rotate_data* d = (const kiv_word_rotate_data*)data;
    if (!d || !item) return;
    const float h = item->h;
    const float top = item->y + (h - kiv_text_block_height(ctx, d->font, d->size)) / 2.0f;
    kiv_draw_push_clip(ctx, kiv_rect{item->x - 4.0f, item->y, item->w + 8.0f, h});
    const float p = fminf(d->progress, 1.2f);
    if (d->previous && p < 1.0f) {
        const float alpha = fmaxf(0.0f, 1.0f - 1.3f * p);
        if (alpha > 0.0f)
            kiv_text_draw_n(ctx, d->font, d->size, item->x, top - kRotateTravel * h * p,
                            kiv_color_scale_alpha(d->color, alpha), d->previous, -1, 0);
    }
    const float alpha = kiv_clamp01(1.2f * p);
    if (alpha > 0.0f && d->current)
        kiv_text_draw_n(ctx, d->font, d->size, item->x, top + kRotateTravel * h * (1.0f - p),
                        kiv_color_scale_alpha(d->color, alpha), d->current, -1, 0);
    kiv_draw_pop_clip(ctx);
}

void kiv_number_roll(kiv_ctx* ctx, const char* label, const char* text, const kiv_text_effect_options* options) {
    const kiv_text_effect_options o = kiv_kit_options(options);
    if (!text) text = "";
    const uint32_t id = kiv_id_hash(ctx, label);
    const float size = kiv_effect_size(ctx, o.size);
    const kiv_color color = kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    const number_split s = split_number(text);
    kiv_number_roll_state* st = kiv_kit_state_of<kiv_number_roll_state>(ctx, id);
    if (s.start > kAffixMax || s.length - s.end > kAffixMax || s.end - s.start > kNumberMax) {
        const int32_t index = kiv_kit_text(
            ctx, text, {.font = o.font, .size = size, .color = color, .line_height = kSlotHeight,
                        .flags = KIV_ITEM_TABULAR});
        kiv_item_at(ctx, index)->id = (int32_t)id;
        st->ready = 0;
        kiv_kit_set_last(ctx, id, index);
        return;
    }
    if (st->ready && !roll_state_sound(st)) st->ready = 0;
    if (!st->ready || strcmp(st->last, text) != 0) roll_to(ctx, st, text, s);
    roll_step(ctx, st);

    const float target = kiv_text_measure_cstr(ctx, o.font, size, text, 1);
    if (!(st->width.position > 0.0f) || !isfinite(st->width.position + st->width.velocity))
        st->width = kiv_spring{target, 0.0f};
    kiv_anim_spring(ctx, &st->width, target, 0.45f, 0.0f);

    const int32_t index = kiv_item_push_sized(ctx, id, kiv_fixed(fmaxf(1.0f, st->width.position)),
                                              kiv_fixed(kSlotHeight * size));
    kiv_number_roll_data* d = kiv_frame_record<kiv_number_roll_data>(ctx);
    d->state = *st;
    d->font = o.font;
    d->size = size;
    d->color = color;
    d->line_height = kSlotHeight * size;
    kiv_item_attach_draw(ctx, index, kiv_number_roll_draw, d, false);
    kiv_kit_set_last(ctx, id, index);
}

void kiv_number_roll_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_number_roll_data* d = (const kiv_number_roll_data*)data;
    if (!d || !item) return;
    const kiv_number_roll_state& st = d->state;
    const float top = item->y + (item->h - kiv_text_block_height(ctx, d->font, d->size)) / 2.0f;
    kiv_draw_push_clip(ctx, kiv_rect{item->x - 6.0f, item->y, item->w + 12.0f, item->h});
    kiv_text_draw_n(ctx, d->font, d->size, item->x, top, d->color, st.prefix, -1, 1);
    float r = item->x + item->w;
    const float suffix = kiv_text_measure(ctx, d->font, d->size, st.suffix, -1, 1);
    kiv_text_draw_n(ctx, d->font, d->size, r - suffix, top, d->color, st.suffix, -1, 1);
    r -= suffix;
    const float travel = kRollTravel * d->line_height * (float)st.direction;
    for (int32_t j = 0; j < st.columns && j < KIV_NUMBER_ROLL_COLUMNS; j++) {
        const float m = st.roll[j].position;
        const float wo = kiv_text_measure(ctx, d->font, d->size, st.from[j], -1, 1);
        const float wt = kiv_text_measure(ctx, d->font, d->size, st.to[j], -1, 1);
        const float w = wo + (wt - wo) * kiv_clamp01(m);
        if (m >= kSettled || strcmp(st.from[j], st.to[j]) == 0) {
            draw_centred(ctx, d, st.to[j], r, w, top, 1.0f);
        } else {
            draw_centred(ctx, d, st.from[j], r, w, top - m * travel, kiv_clamp01(1.0f - 1.4f * m));
            draw_centred(ctx, d, st.to[j], r, w, top + (1.0f - m) * travel, kiv_clamp01(1.3f * m));
        }
        r -= w;
    }
    kiv_draw_pop_clip(ctx);
}

} // extern "C"
