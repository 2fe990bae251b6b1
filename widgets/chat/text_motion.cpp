// Typewriter and text reveal: the whole text is laid out at once as one text item, so
// the layout never jumps while it comes in; only the glyph hook decides which glyphs
// show, how strongly and how low.
#include "internal.h"

#include <math.h>

namespace {

constexpr uint32_t kTypewriterBasis = 0x811c9a24u;
constexpr uint32_t kRevealBasis = 0x811c9f22u;
constexpr float kTypeRate = 45.0f;       // characters a second when the caller gives none
constexpr float kBoostAfter = 120.0f;    // hidden bytes typed at the plain rate
constexpr float kCaretWidth = 2.0f;
constexpr float kCaretHeight = 0.76f;    // of the font's block height
constexpr float kRevealStagger = 0.045f; // seconds between words when the caller gives none
constexpr float kRevealFade = 0.55f;     // seconds a word takes to come in
constexpr float kRevealDrop = 7.0f;      // px a word rises
constexpr float kRevealAlphaRate = 1.4f; // opaque after 1 / 1.4 of the fade

uint32_t text_hash(uint32_t basis, const char* text, int32_t length) { return kiv_id_mix(basis, text, length); }

bool positive(float v) { return v > 0.0f && isfinite(v); }

// The text item both widgets push: the whole text, in the caller's colour or the
// foreground.
int32_t push_text(kiv_ctx* ctx, const char* text, const kiv_text_effect_options& o) {
    const kiv_color color = kiv_widget_color(ctx, o.color, kiv_palette_get(ctx, KIV_PAL_FOREGROUND));
    return kiv_effect_text(ctx, text, o.font, kiv_effect_size(ctx, o.size), color, o.nowrap != 0, o.width);
}

// Brings the state to the text: a restart unless the text only grew at its end.
void typewriter_follow(kiv_ctx* ctx, kiv_typewriter_state* st, const char* text, int32_t length) {
    // A block another widget left under this id reads as one to start afresh.
    bool restart = !st->ready || st->length < 0 || length < st->length || st->shown < 0 || st->shown > st->length ||
                   !(st->carry >= 0.0f && st->carry < 1e9f);
    if (!restart) restart = text_hash(kTypewriterBasis, text, st->length) != st->text_hash;
    if (restart) {
        st->carry = 0.0f;
        st->shown = 0;
        st->started = kiv_ctx_time(ctx);
        st->ready = 1;
    }
    st->length = length;
    st->text_hash = text_hash(kTypewriterBasis, text, length);
}

// Types what this frame owes. A character is never split: a step goes past every
// UTF-8 continuation byte after the one it reveals.
void typewriter_type(kiv_ctx* ctx, kiv_typewriter_state* st, const char* text, float speed, float delay) {
    if (st->shown > st->length) st->shown = st->length;
    if (!kiv_kit_animations_on(ctx)) {
        st->shown = st->length;
        return;
    }
    const double waited = kiv_ctx_time(ctx) - st->started;
    if (waited < (double)delay && st->shown < st->length) {
        kiv_ctx_request_wake(ctx, (float)((double)delay - waited));
        return;
    }
    if (st->shown >= st->length) return;
    const float rate = positive(speed) ? speed : kTypeRate;
    const float hidden = (float)(st->length - st->shown);
    const float boost = hidden > kBoostAfter ? hidden / kBoostAfter : 1.0f;
    st->carry += rate * kiv_ctx_dt(ctx) * boost;
    while (st->carry >= 1.0f && st->shown < st->length) {
        st->shown = kiv_utf8_next(text, st->length, st->shown);
        st->carry -= 1.0f;
    }
    // What a long frame owed beyond the end would otherwise type the next appended
    // text at once; only the fraction carries over.
    if (st->shown >= st->length) st->carry -= floorf(st->carry);
    kiv_ctx_request_frame(ctx);
}

// A word begins where a non-space follows a space, so runs of spaces stay with the word
// before them.
bool word_starts(const char* text, int32_t i) { return i > 0 && text[i - 1] == ' ' && text[i] != ' '; }

// The number of the text's last word (0 for one word), saturating at 65535.
uint16_t last_word(const char* text, int32_t length) {
    uint16_t w = 0;
    for (int32_t i = 1; i < length && w < 65535; i++) w += word_starts(text, i) ? 1 : 0;
    return w;
}

// The word number of every byte, in the frame arena.
uint16_t* number_words(kiv_ctx* ctx, const char* text, int32_t length) {
    uint16_t* words = (uint16_t*)kiv_arena_alloc(ctx, (uint64_t)(length > 0 ? length : 1) * sizeof(uint16_t));
    uint16_t w = 0;
    for (int32_t i = 0; i < length; i++) {
        if (word_starts(text, i) && w < 65535) w++;
        words[i] = w;
    }
    return words;
}

} // namespace

extern "C" {

int kiv_typewriter(kiv_ctx* ctx, const char* label, const char* text, const kiv_text_effect_options* options) {
    const kiv_text_effect_options o = kiv_kit_options(options);
    if (!text) text = "";
    const int32_t length = kiv_kit_text_length(text);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_typewriter_state* st = kiv_kit_state_of<kiv_typewriter_state>(ctx, id);
    typewriter_follow(ctx, st, text, length);
    typewriter_type(ctx, st, text, o.speed, positive(o.delay) ? o.delay : 0.0f);

    const int32_t index = push_text(ctx, text, o);
    kiv_item* it = kiv_item_at(ctx, index);
    if (st->shown < length) {
        kiv_typewriter_glyph_data* d = kiv_frame_record<kiv_typewriter_glyph_data>(ctx);
        d->shown = st->shown;
        d->caret = o.caret != 0;
        d->size = it->font_size;
        d->font = it->font;
        d->caret_color = kiv_kit_accent_or_foreground(ctx);
        d->length = length;
        it->glyph_color = kiv_typewriter_glyph;
        it->glyph_color_data = d;
    }
    kiv_kit_set_last(ctx, id, index);
    return st->shown >= length ? 1 : 0;
}

kiv_color kiv_typewriter_glyph(kiv_ctx* ctx, void* data, int32_t byte_index, float glyph_x, float line_y, float*,
                               kiv_color color) {
    kiv_typewriter_glyph_data* d = (kiv_typewriter_glyph_data*)data;
    if (!d || byte_index < d->shown) return color;
    if (d->caret && !d->caret_drawn) {
        d->caret_drawn = 1;
        const float h = kiv_text_block_height(ctx, d->font, d->size);
        const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const kiv_rect caret = {glyph_x + 2.0f, line_y + (1.45f * d->size - h) / 2.0f + 0.12f * h, kCaretWidth,
                                kCaretHeight * h};
        kiv_draw_rect(ctx, caret, radii, d->caret_color);
    }
    return 0;
}

void kiv_text_reveal(kiv_ctx* ctx, const char* label, const char* text, const kiv_text_effect_options* options) {
    const kiv_text_effect_options o = kiv_kit_options(options);
    if (!text) text = "";
    const int32_t length = kiv_kit_text_length(text);
    const uint32_t id = kiv_id_hash(ctx, label);
    kiv_text_reveal_state* st = kiv_kit_state_of<kiv_text_reveal_state>(ctx, id);
    const uint32_t hash = text_hash(kRevealBasis, text, length);
    if (!st->ready || st->text_hash != hash) {
        st->text_hash = hash;
        st->ready = 1;
        st->started = kiv_ctx_time(ctx);
    }
    const int32_t index = push_text(ctx, text, o);
    kiv_kit_set_last(ctx, id, index);
    if (!kiv_kit_animations_on(ctx)) return;

    const float delay = positive(o.delay) ? o.delay : 0.0f;
    const float elapsed = (float)(kiv_ctx_time(ctx) - st->started) - delay;
    const float stagger = positive(o.speed) ? 1.0f / o.speed : kRevealStagger;
    // The last word's number is all the end needs; the numbers themselves only while
    // the words are still coming in.
    if (!(elapsed < (float)last_word(text, length) * stagger + kRevealFade)) return;
    kiv_text_reveal_glyph_data* d = kiv_frame_record<kiv_text_reveal_glyph_data>(ctx);
    d->words = number_words(ctx, text, length);
    d->count = length;
    d->elapsed = elapsed;
    d->stagger = stagger;
    d->fade = kRevealFade;
    kiv_item* it = kiv_item_at(ctx, index);
    it->glyph_color = kiv_text_reveal_glyph;
    it->glyph_color_data = d;
    kiv_ctx_request_frame(ctx);
}

kiv_color kiv_text_reveal_glyph(kiv_ctx*, void* data, int32_t byte_index, float, float, float* y_offset,
                                kiv_color color) {
    const kiv_text_reveal_glyph_data* d = (const kiv_text_reveal_glyph_data*)data;
    if (!d || !(d->fade > 0.0f)) return color;
    const float word = byte_index >= 0 && byte_index < d->count ? (float)d->words[byte_index] : 0.0f;
    const float b = (d->elapsed - word * d->stagger) / d->fade;
    if (!(b >= 0.0f)) {
        if (y_offset) *y_offset = kRevealDrop;
        return 0;
    }
    const float rest = 1.0f - fminf(b, 1.0f);
    if (y_offset) *y_offset = kRevealDrop * rest * rest * rest;
    return kiv_color_scale_alpha(color, fminf(1.0f, kRevealAlphaRate * b));
}

} // extern "C"
