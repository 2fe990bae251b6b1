// Glyph iteration: one step per code point, with the font chosen through the fallback
// chain, kerning, tabular digits and size-dependent tracking applied; and the strips
// of printable ASCII per font size that the common step reads instead.
#include "internal.h"

#include <math.h>

namespace {

constexpr float kIconFallbackScale = 1.15f; // an icon taken as fallback sits a little larger than the text
constexpr uint32_t kPrivateUseFirst = 0xE000;
constexpr uint32_t kPrivateUseLast = 0xF8FF;
// The kerning table covers the strip's characters, U+0020..U+007E.
constexpr int32_t kKernFirst = (int32_t)kiv_strip_first;
constexpr int32_t kKernSpan = (int32_t)kiv_strip_span;

bool is_digit(uint32_t cp) { return cp >= '0' && cp <= '9'; }

// Sizes and scales are compared by their exact bits, so a cached value answers only for the very
// float it was made for; 0.0 and -0.0 count as two sizes.
uint32_t bits_of(float v) {
    uint32_t bits;
    memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Glyph 0 means the font lacks the character; the fallback search and the kerning both rely on
// that.
int32_t glyph_of(const kiv_font* font, uint32_t cp) {
    return cp < 128 ? font->ascii_glyph[cp] : kiv_font_glyph(font, cp);
}

// Pair adjustment per em, GPOS first, else "kern".
float pair_kern(const kiv_font* font, int32_t a, int32_t b) {
    return (float)kiv_stb_kern_advance(&font->info, a, b) / font->units_per_em;
}

} // namespace

// Built on the first request and then kept on the font, so later calls cost one pointer test. Rows
// are the left character and columns the right one, in units per em: with 95 characters from
// U+0020, "AV" sits at (0x41 - 0x20) * 95 + (0x56 - 0x20) = 3189.
const float* kiv_font_kern_table(kiv_ctx* ctx, kiv_font* font) {
    if (font->kern_table) return font->kern_table;
    float* t = (float*)kiv_mem_alloc(ctx, sizeof(float) * kKernSpan * kKernSpan);
    for (int32_t i = 0; i < kKernSpan; i++) {
        int32_t a = font->ascii_glyph[kKernFirst + i];
        for (int32_t j = 0; j < kKernSpan; j++) {
            int32_t b = font->ascii_glyph[kKernFirst + j];
            t[i * kKernSpan + j] = a && b ? pair_kern(font, a, b) : 0.0f;
        }
    }
    font->kern_table = t;
    return t;
}

namespace {

// Both characters must pass before the table is indexed, or the index would fall outside it. The
// zero prev_cp of a fresh iterator fails here too.
bool kern_table_pair(uint32_t a, uint32_t b) {
    return a >= 0x20 && a <= 0x7E && b >= 0x20 && b <= 0x7E;
}

// Extra advance per glyph at a pixel size: tighter as text grows. A text walk starts
// at every measure and draw, so each size's value is kept rather than worked out again.
float tracking_of(kiv_text_state* t, float size) {
    const uint32_t bits = bits_of(size);
    // The top three bits of the product pick a slot from 0 to 7. Two sizes sharing a slot simply
    // overwrite each other, which costs a recalculation and never gives a wrong value, since the
    // full bits are compared next.
    kiv_text_tracking* slot = &t->tracking[(bits * 0x9E3779B1u) >> 29];
    if (slot->known && slot->size_bits == bits) return slot->tracking;
    slot->size_bits = bits;
    slot->known = 1;
    // The sign changes near 12.1 pixels: size 10 gives about +0.10 pixels per glyph, size 16 about
    // -0.18.
    slot->tracking = size * (0.185f * (float)exp(-0.1745 * (double)size) - 0.0223f);
    return slot->tracking;
}

// Advance and shift inside it of a glyph of `font` at `glyph_size`, proportional
// digits; the general step and the strips both take them from here.
void place_glyph(const kiv_font* font, uint32_t cp, int32_t glyph, float glyph_size, int tabular, float tracking,
                 float* advance_out, float* x_offset_out) {
    // The stored advance belongs to the font's own glyph for this character; any other glyph has
    // its advance looked up. Both are per em.
    float own = (cp < 128 && glyph == font->ascii_glyph[cp]) ? font->ascii_advance[cp]
                                                             : kiv_font_glyph_advance(font, glyph);
    float advance = own * glyph_size;
    float x_offset = 0.0f;
    // Each digit gets the widest digit's advance and is centred in it: with a common width of 12
    // and an own advance of 8, the digit shifts right by 2.
    if (tabular && is_digit(cp) && font->max_digit_advance > 0.0f) {
        float common = font->max_digit_advance * glyph_size;
        x_offset = (common - advance) / 2.0f;
        advance = common;
    }
    // Half the tracking goes before the glyph and half after. It is added after the digit widths
    // are evened out, so tabular digits stay equally wide.
    if (!font->is_icon) {
        x_offset += tracking / 2.0f;
        advance += tracking;
    }
    *advance_out = advance;
    *x_offset_out = x_offset;
}

// Leaves stamp and generation to the caller, which sets them once the contents are complete.
void fill_strip(kiv_glyph_strip* s, const kiv_font* font, int32_t index, uint32_t size_bits, uint32_t scale_bits,
                float size, float tracking) {
    s->font = index;
    s->size_bits = size_bits;
    s->scale_bits = scale_bits;
    s->is_icon = font->is_icon;
    s->tracking = tracking;
    for (uint32_t i = 0; i < kiv_strip_span; i++) {
        const uint32_t cp = kiv_strip_first + i;
        s->glyph[i] = font->ascii_glyph[cp];
        place_glyph(font, cp, s->glyph[i], size, 0, tracking, &s->advance[i], &s->x_offset[i]);
    }
}

// A zero stamp marks an empty or forgotten slot, whatever its other fields still say.
bool holds(const kiv_glyph_strip* s, int32_t font, uint32_t size_bits, uint32_t scale_bits) {
    return s->stamp && s->font == font && s->size_bits == size_bits && s->scale_bits == scale_bits;
}

} // namespace

// The result points into a shared ring of slots, and a later call may refill that slot for another
// font or size. A holder has to compare the stamp it saved with the slot's before relying on the
// contents.
kiv_glyph_strip* kiv_glyph_strip_of(kiv_ctx* ctx, int32_t font, float size) {
    kiv_text_state* t = &ctx->text;
    if (font < 0 || font >= t->fonts.count) return nullptr;
    const uint32_t size_bits = bits_of(size), scale_bits = bits_of(ctx->scale);
    if (!t->strips) {
        const uint64_t bytes = sizeof(kiv_glyph_strip) * (uint64_t)kiv_strip_slots;
        t->strips = (kiv_glyph_strip*)kiv_mem_alloc(ctx, (size_t)bytes);
        // Zeroed stamps make every new slot count as empty.
        memset((void*)t->strips, 0, (size_t)bytes);
    }
    for (int32_t k = 0; k < kiv_strip_slots; k++) {
        if (holds(&t->strips[k], font, size_bits, scale_bits)) {
            t->strip_last = k;
            return &t->strips[k];
        }
    }
    // Slots are replaced in turn, regardless of how recently they were used.
    const int32_t k = t->strip_next;
    t->strip_next = (k + 1) % kiv_strip_slots;
    t->strip_last = k;
    kiv_glyph_strip* s = &t->strips[k];
    fill_strip(s, &t->fonts.data[font], font, size_bits, scale_bits, size, tracking_of(t, size));
    // A stamp is never 0, and a slot filled again never keeps the stamp it had.
    if (++t->strip_stamp == 0) t->strip_stamp = 1;
    s->stamp = t->strip_stamp;
    s->generation = t->atlas.generation - 1; // its quads are looked up on first use
    return s;
}

// Keeps the memory and the stamp counter, so a slot filled later gets a fresh stamp rather than
// one an iterator may still hold.
void kiv_glyph_strips_forget(kiv_ctx* ctx) {
    kiv_text_state* t = &ctx->text;
    if (t->strips)
        for (int32_t k = 0; k < kiv_strip_slots; k++) t->strips[k].stamp = 0;
}

// Strip pointers handed out earlier dangle after this; the next kiv_glyph_strip_of allocates
// again.
void kiv_glyph_strips_free(kiv_ctx* ctx) {
    kiv_text_state* t = &ctx->text;
    kiv_mem_free(ctx, t->strips);
    t->strips = nullptr;
    t->strip_next = t->strip_last = 0;
}

void kiv_glyph_iter_init(kiv_glyph_iter* it, kiv_ctx* ctx, int32_t font, float size, int tabular, const char* text,
                         int32_t length) {
    *it = kiv_glyph_iter{};
    it->ctx = ctx;
    it->font = font;
    it->size = size;
    it->tabular = tabular ? 1 : 0;
    it->text = text;
    // Null text becomes length 0, so the first step reports the end without reading it.
    it->length = text ? length : 0;
    // No font has index -1, so the first glyph is never kerned.
    it->prev_font = -1;
    kiv_glyph_strip* strip = kiv_glyph_strip_find(ctx, font, size);
    if (strip) {
        it->tracking = strip->tracking;
        it->strip = strip;
        it->strip_stamp = strip->stamp;
        // May still be null; kiv_glyph_next_any fills it in when the run's font first needs its
        // table.
        it->kern = ctx->text.fonts.data[font].kern_table;
    } else {
        it->tracking = tracking_of(&ctx->text, size);
    }
}

int kiv_glyph_next_any(kiv_glyph_iter* it) {
    kiv_text_state* t = &it->ctx->text;
    if (it->pos >= it->length || it->font < 0 || it->font >= t->fonts.count) return 0;

    uint32_t cp = (uint8_t)it->text[it->pos];
    // The cast keeps bytes from 0x80 up positive, so they reach the decoder instead of passing as
    // ASCII.
    int32_t used = cp < 0x80 ? 1 : kiv_utf8_decode(it->text + it->pos, it->length - it->pos, &cp);
    it->byte_start = it->pos;
    it->pos += used;
    it->byte_end = it->pos;

    kiv_font* fonts = t->fonts.data;
    const kiv_font* run = &fonts[it->font];
    int32_t chosen = it->font;
    int32_t glyph = glyph_of(run, cp);
    float glyph_size = it->size;
    // The search goes from the font's own fallbacks to the icon font for private-use characters,
    // then to any other font that holds no icons. The first hit wins; with none, glyph 0 of the
    // run's font is used. A missing space does not start a search.
    if (glyph == 0 && cp != ' ') {
        for (int32_t i = 0; i < run->fallback_count && glyph == 0; i++) {
            int32_t f = run->fallbacks[i];
            if (f < 0 || f >= t->fonts.count) continue;
            glyph = glyph_of(&fonts[f], cp);
            if (glyph == 0) continue;
            chosen = f;
            // Size 20 becomes 23 for a borrowed icon; a run set in the icon font itself keeps its
            // size.
            if (fonts[f].is_icon && f != it->font) glyph_size = kIconFallbackScale * it->size;
        }
        int32_t icon = t->roles[KIV_FONT_ICON];
        if (glyph == 0 && cp >= kPrivateUseFirst && cp <= kPrivateUseLast && icon >= 0 && icon < t->fonts.count &&
            icon != it->font) {
            glyph = glyph_of(&fonts[icon], cp);
            if (glyph) {
                chosen = icon;
                if (fonts[icon].is_icon) glyph_size = kIconFallbackScale * it->size;
            }
        }
        for (int32_t f = 0; f < t->fonts.count && glyph == 0; f++) {
            if (f == it->font || fonts[f].is_icon) continue;
            glyph = glyph_of(&fonts[f], cp);
            if (glyph) chosen = f;
        }
        if (glyph == 0) chosen = it->font;
    }
    kiv_font* font = &fonts[chosen];

    float kern = 0.0f;
    // Kerning on either side of a digit would shift it out of its column.
    bool tabular_stop = it->tabular && (is_digit(cp) || is_digit(it->prev_cp));
    // Glyph indices mean something only within one font, so a change of font breaks the pair.
    if (it->prev_font == chosen && it->prev_glyph != 0 && glyph != 0 && !tabular_stop && !font->is_icon) {
        float k;
        if (kern_table_pair(it->prev_cp, cp)) {
            const float* table = kiv_font_kern_table(it->ctx, font);
            // Only the run's own table is kept on the iterator, not that of a fallback font.
            if (chosen == it->font) it->kern = table;
            k = table[(it->prev_cp - kKernFirst) * kKernSpan + (cp - kKernFirst)];
        } else {
            k = pair_kern(font, it->prev_glyph, glyph);
        }
        kern = k * glyph_size;
    }

    float advance, x_offset;
    place_glyph(font, cp, glyph, glyph_size, it->tabular, it->tracking, &advance, &x_offset);

    it->cp = cp;
    it->glyph = glyph;
    it->glyph_font = chosen;
    it->glyph_size = glyph_size;
    // Kerning moves the glyph and everything after it but stays out of advance: pen 30, kern -1
    // and advance 9 give x 29 and a new pen of 38.
    it->x = it->pen_x + kern;
    it->advance = advance;
    it->x_offset = x_offset;
    it->pen_x = it->x + advance;
    it->prev_cp = cp;
    it->prev_glyph = glyph;
    it->prev_font = chosen;
    return 1;
}
