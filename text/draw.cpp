// Text drawing: glyph quads from the atlas, placed on whole device pixels plus one of
// three sub-pixel phases, with the per-glyph colour hook of the render walk; the
// placing wrappers; and the text of layout items.
#include "core/draw_internal.h"
#include "internal.h"

#include <float.h>
#include <math.h>

namespace {

constexpr float kFarRight = 1e30f; // glyphs beyond this x end the run; a line beyond this y draws nothing

// Icons that point along the reading direction, each with its mirror image, for
// right-to-left items.
constexpr const char* kMirroredIcons[][2] = {
    {"\xEE\x81\xAE", "\xEE\x81\xAF"}, // U+E06E, U+E06F
    {"\xEE\x81\xB2", "\xEE\x81\xB3"}, // U+E072, U+E073
    {"\xEE\x81\x88", "\xEE\x81\x89"}, // U+E048, U+E049
};

const char* mirrored_icon(const char* text, int32_t length) {
    if (length != 3) return nullptr;
    for (const auto& pair : kMirroredIcons) {
        if (memcmp(text, pair[0], 3) == 0) return pair[1];
        if (memcmp(text, pair[1], 3) == 0) return pair[0];
    }
    return nullptr;
}

// floorf of a finite value, but for the sign of a zero result, which no glyph
// position keeps: below 2^23 in magnitude a float converts to a whole number
// exactly, and from there on it is whole already.
float floor_finite(float v) {
    if (!(fabsf(v) < 8388608.0f)) return v;
    const float whole = (float)(int32_t)v;
    return whole > v ? whole - 1.0f : whole;
}

// roundf, sign of zero included, without a library call for the positions text takes.
float round_of(float v) {
    if (!(fabsf(v) < 8388608.0f)) return roundf(v);
    float whole = (float)(int32_t)v;
    const float rest = v - whole; // exact
    if (rest >= 0.5f) whole += 1.0f;
    if (rest <= -0.5f) whole -= 1.0f;
    return copysignf(whole, v);
}

// The device pixel a glyph's pen falls in, and which third of it (0..2): the
// sub-pixel phase its bitmap was rasterised at.
inline int32_t pixel_phase(float device_x, float* pen) {
    *pen = floor_finite(device_x);
    const int32_t phase = (int32_t)((device_x - *pen) * 3.0f);
    return phase > 2 ? 2 : phase;
}

// A glyph cache entry as a quad, its texture coordinates at the atlas side of now;
// entry kiv_glyph_quad_none when the cache has no rendering of the glyph.
kiv_glyph_quad look_up(kiv_ctx* ctx, uint32_t glyph, int32_t font, float device_size, int32_t phase,
                       uint64_t frame) {
    kiv_glyph_quad q = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kiv_glyph_quad_none};
    const kiv_glyph_cache_entry* e = kiv_glyph_cache_get(ctx, glyph, font, device_size, phase, frame);
    if (!e) return q;
    const kiv_glyph_atlas* a = &ctx->text.atlas;
    const float aw = (float)a->width, ah = (float)a->height;
    q.x0 = e->x0;
    q.y0 = e->y0;
    q.w = e->w;
    q.h = e->h;
    q.u0 = e->atlas_x / aw;
    q.v0 = e->atlas_y / ah;
    q.u1 = (e->atlas_x + e->w) / aw;
    q.v1 = (e->atlas_y + e->h) / ah;
    q.entry = (int32_t)(e - a->entries);
    return q;
}

// The strip's quads start over when the atlas moved on since they were copied.
void keep_generation(kiv_glyph_strip* strip, uint32_t generation) {
    if (strip->generation == generation) return;
    for (auto& phase : strip->quads)
        for (kiv_glyph_quad& q : phase) q.entry = kiv_glyph_quad_unknown;
    strip->generation = generation;
}

// The quad of the glyph of this step at a phase, from the run's strip when it covers
// the glyph and from the glyph cache otherwise; null when nothing is drawn. A strip
// quad marks its cache entry used, as a cache look-up does.
const kiv_glyph_quad* glyph_quad(kiv_ctx* ctx, const kiv_glyph_iter& it, int32_t phase, uint64_t frame,
                                 kiv_glyph_quad* scratch) {
    kiv_glyph_atlas* a = &ctx->text.atlas;
    kiv_glyph_strip* strip = it.strip;
    const float device_size = ctx->scale * it.glyph_size;
    const uint32_t i = it.cp - kiv_strip_first;
    if (!strip || it.glyph_font != it.font || i >= kiv_strip_span || strip->stamp != it.strip_stamp ||
        strip->glyph[i] != it.glyph) {
        *scratch = look_up(ctx, (uint32_t)it.glyph, it.glyph_font, device_size, phase, frame);
        return scratch->entry >= 0 && scratch->w > 0.0f ? scratch : nullptr;
    }
    keep_generation(strip, a->generation);
    kiv_glyph_quad* q = &strip->quads[phase][i];
    if (q->entry == kiv_glyph_quad_unknown) {
        const kiv_glyph_quad fresh = look_up(ctx, (uint32_t)it.glyph, it.glyph_font, device_size, phase, frame);
        keep_generation(strip, a->generation); // the look-up may have grown the atlas
        *q = fresh;
    }
    if (q->entry < 0) return nullptr;
    a->entries[q->entry].last_used = (uint32_t)frame;
    return q->w > 0.0f ? q : nullptr;
}

// What stays the same for every glyph of a text being drawn.
struct text_run {
    const char* text;
    int32_t length;
    int32_t font;          // registry index
    float size;            // pixels
    float x;               // logical pixels
    float s;               // interface scale
    float baseline;        // of the run font, logical pixels
    float device_baseline; // the same in whole device pixels
    kiv_color color;
    uint64_t frame;
};

// Where a walk over a text stands between two glyphs: what the glyph iterator carries
// from one step to the next.
struct pen_state {
    int32_t pos; // byte of the next glyph
    float pen_x;
    uint32_t prev_cp;
    int32_t prev_glyph; // 0: none of the run font, which suppresses kerning
};

pen_state pen_of(const kiv_glyph_iter& it) {
    return pen_state{it.pos, it.pen_x, it.prev_cp, it.prev_font == it.font ? it.prev_glyph : 0};
}

// The iterator after the glyphs a strip walk took.
void resume(kiv_glyph_iter* it, const pen_state& p) {
    if (p.pos == it->pos) return;
    it->byte_start = p.pos - 1;
    it->byte_end = it->pos = p.pos;
    it->pen_x = p.pen_x;
    it->prev_cp = p.prev_cp;
    it->prev_glyph = p.prev_glyph;
    it->prev_font = it->font;
}

// Kerning against a start of a line or a glyph of another font: none.
constexpr float kNoKerning[kiv_strip_span] = {};

// Draws the printable ASCII glyphs from `pen` on, as long as the strip covers them;
// for a text in a font other than an icon font, at a device pixel or more, without a
// colour hook or tabular digits: the iterator's steps with their state in locals, the
// quads from the strip and written through a writer. Leaves `pen` after the last glyph
// taken; false when the text ends here (a glyph past the far right). Everything the
// loop reads more than once is copied to a local first: the vertex stores could
// otherwise alias it, and it would be read again after every quad.
// Inlined into both callers: most texts are one call of it, and its setup would
// otherwise cost as much as their glyphs. `Plain` is the run's: an identity transform,
// quads written through the writer.
template <bool Plain>
__attribute__((always_inline)) inline bool draw_strip_glyphs(kiv_ctx* ctx, kiv_glyph_strip* strip,
                                                           const text_run& run, kiv_glyph_run* quads,
                                                           pen_state* pen_at) {
    const int32_t font = run.font;
    int32_t pos = pen_at->pos;
    float pen_x = pen_at->pen_x;
    // The pair table's row of the glyph before: a pair with a character the font has
    // no glyph for holds 0 there, as do the rows of such characters, so every step
    // reads its adjustment from the row without asking whether the pair kerns. A pair
    // after a glyph outside the table is left to the iterator's step.
    kiv_font* run_font = &ctx->text.fonts.data[font];
    const float* kern_table = run_font->kern_table ? run_font->kern_table : kiv_font_kern_table(ctx, run_font);
    const float* kern_row = kNoKerning;
    if (pen_at->prev_glyph != 0) {
        const uint32_t p = pen_at->prev_cp - kiv_strip_first;
        if (p >= kiv_strip_span) return true;
        kern_row = kern_table + p * kiv_strip_span;
    }
    kiv_glyph_atlas* a = &ctx->text.atlas;
    keep_generation(strip, a->generation);
    const char* text = run.text;
    const int32_t length = run.length;
    const float size = run.size, x = run.x, s = run.s;
    const uint32_t frame = (uint32_t)run.frame;
    const __m128 baseline = _mm_setr_ps(0.0f, run.device_baseline, 0.0f, run.device_baseline);
    const __m128 tail = kiv_draw_glyph_tail(run.color);
    // Every box below is finite: the pen and the baseline stay within kFarRight.
    const __m128 clip = kiv_draw_glyph_run_finite_clip(quads);
    kiv_glyph_cache_entry* entries = a->entries;
    kiv_glyph_writer w = kiv_draw_glyph_writer_open(quads);
    bool more = true;
    while (pos < length) {
        const uint32_t i = (uint32_t)(uint8_t)text[pos] - kiv_strip_first;
        if (i >= kiv_strip_span) break;
        const int32_t glyph = strip->glyph[i];
        if (glyph == 0 && i != 0) break; // not in the font: the fallback chain's
        const float glyph_x = pen_x + kern_row[i] * size;
        kern_row = kern_table + i * kiv_strip_span;
        pen_x = glyph_x + strip->advance[i];
        pos++;
        const float gx = x + glyph_x;
        if (!(fabsf(gx) <= kFarRight)) {
            more = false;
            break;
        }
        if (i == 0) continue; // a space
        const float device_x = (gx + strip->x_offset[i]) * s;
        if (!(fabsf(device_x) <= kFarRight)) {
            more = false;
            break;
        }
        float pen;
        const int32_t phase = pixel_phase(device_x, &pen);
        kiv_glyph_quad* q = &strip->quads[phase][i];
        if (q->entry < 0) {
            if (q->entry == kiv_glyph_quad_none) continue;
            // A look-up may grow the atlas, which rescales the quads of the frame.
            kiv_draw_glyph_writer_close(quads, w);
            const kiv_glyph_quad fresh = look_up(ctx, (uint32_t)glyph, font, s * size, phase, run.frame);
            keep_generation(strip, a->generation);
            *q = fresh;
            entries = a->entries;
            w = kiv_draw_glyph_writer_open(quads);
            if (q->entry < 0) continue;
        }
        entries[q->entry].last_used = frame;
        if (!(q->w > 0.0f)) continue;
        // left, top, right, bottom: the pen on the baseline plus the bitmap's box.
        const __m128 xywh = _mm_loadu_ps(&q->x0);
        const __m128 corner = _mm_add_ps(_mm_setr_ps(pen, 0.0f, pen, 0.0f), baseline);
        const __m128 box = _mm_add_ps(_mm_add_ps(corner, _mm_shuffle_ps(xywh, xywh, _MM_SHUFFLE(1, 0, 1, 0))),
                                      _mm_shuffle_ps(_mm_setzero_ps(), xywh, _MM_SHUFFLE(3, 2, 0, 0)));
        const __m128 uv = _mm_loadu_ps(&q->u0);
        if (Plain)
            kiv_draw_glyph_writer_finite_quad(ctx, quads, &w, clip, box, uv, tail);
        else
            kiv_draw_glyph_quad(ctx, pen + q->x0, run.device_baseline + q->y0, pen + q->x0 + q->w,
                                run.device_baseline + q->y0 + q->h, q->u0, q->v0, q->u1, q->v1, run.color);
    }
    kiv_draw_glyph_writer_close(quads, w);
    if (pos != pen_at->pos) {
        // The last glyph taken is at pos - 1, a character of the strip.
        const int32_t last = (int32_t)(uint8_t)text[pos - 1];
        *pen_at = pen_state{pos, pen_x, (uint32_t)last, strip->glyph[last - (int32_t)kiv_strip_first]};
    }
    return more;
}

int32_t effective_align(const kiv_item* it) {
    bool rtl = it->right_to_left != 0;
    switch (it->text_align) {
    case KIV_TEXT_START: return rtl ? KIV_TEXT_RIGHT : KIV_TEXT_LEFT;
    case KIV_TEXT_END: return rtl ? KIV_TEXT_LEFT : KIV_TEXT_RIGHT;
    default: return it->text_align;
    }
}

// The glyphs from `pen` on through the glyph iterator, for whatever the strips do not
// cover; the runs of printable ASCII between them still go through the strip.
// Out of line: its iterator is large, and most texts never come here.
__attribute__((noinline)) void draw_stepped(kiv_ctx* ctx, text_run r, bool strips, int tabular,
                                          kiv_glyph_run* quads, pen_state pen) {
    kiv_text_state* t = &ctx->text;
    const int32_t index = r.font;
    const float s = r.s, x = r.x;
    const kiv_font* run = &t->fonts.data[index];
    const float cap_middle = r.baseline - run->cap_height * r.size * 0.5f;
    kiv_glyph_iter it;
    kiv_glyph_iter_init(&it, ctx, index, r.size, tabular, r.text, r.length);
    resume(&it, pen);
    for (;;) {
        if (it.strip && strips && !t->glyph_color_fn && it.strip->stamp == it.strip_stamp) {
            pen = pen_of(it);
            const bool more = quads->plain ? draw_strip_glyphs<true>(ctx, it.strip, r, quads, &pen)
                                           : draw_strip_glyphs<false>(ctx, it.strip, r, quads, &pen);
            resume(&it, pen);
            if (!more) break;
        }
        if (!kiv_glyph_next(&it)) break;
        float gx = x + it.x;
        if (!(fabsf(gx) <= kFarRight)) break; // also ends a run placed at infinity or NaN
        if (it.cp == '\t' || it.cp == '\n' || it.cp == ' ' || it.glyph == 0) continue;
        float glyph_baseline = r.device_baseline;
        if (it.glyph_font != index && t->fonts.data[it.glyph_font].is_icon)
            glyph_baseline = round_of((it.glyph_size * 0.5f + cap_middle) * s);
        if (!(s * it.glyph_size >= 1.0f)) continue;
        kiv_color c = r.color;
        if (t->glyph_color_fn) {
            float y_offset = 0.0f;
            c = t->glyph_color_fn(ctx, t->glyph_color_user, t->glyph_color_base + it.byte_start, gx,
                                  t->glyph_color_line_y, &y_offset, r.color);
            if ((c >> 24) == 0) continue;
            glyph_baseline += round_of(y_offset * s);
        }
        float device_x = (gx + it.x_offset) * s;
        if (!(fabsf(device_x) <= kFarRight)) break;
        float pen_at;
        const int32_t phase = pixel_phase(device_x, &pen_at);
        kiv_glyph_quad scratch;
        const kiv_glyph_quad* q = glyph_quad(ctx, it, phase, r.frame, &scratch);
        if (!q) continue;
        float left = pen_at + q->x0, top = glyph_baseline + q->y0;
        const float right = left + q->w, bottom = top + q->h;
        if (t->glyph_color_fn)
            kiv_draw_glyph_quad(ctx, left, top, right, bottom, q->u0, q->v0, q->u1, q->v1, c);
        else
            kiv_draw_glyph_run_quad(ctx, quads, left, top, right, bottom, q->u0, q->v0, q->u1, q->v1, c);
    }
}

} // namespace

void kiv_text_draw_resolved(kiv_ctx* ctx, int32_t index, float size, float x, float y, kiv_color color,
                            const char* text, int32_t length, int tabular) {
    color = kiv_color_resolved(ctx, color);
    if ((color >> 24) == 0 || length < 1) return;

    kiv_text_state* t = &ctx->text;
    const float s = ctx->scale;
    const kiv_font* run = &t->fonts.data[index];
    const float baseline = run->is_icon ? y + size : y + run->ascent * size;
    const text_run r = {text, length, index, size, x, s, baseline, round_of(baseline * s), color, ctx->frame};
    // A line placed at a NaN height would put NaN into every vertex, which no clip
    // culls; one at an infinite height is culled anyway.
    if (!(fabsf(r.device_baseline) <= kFarRight)) return;

    kiv_glyph_run quads;
    kiv_draw_glyph_run_begin(&ctx->draw, &quads);
    // A colour hook may draw, and may take itself away on the way: the run's command
    // is then found at its first quad, after whatever the hook added.
    if (t->glyph_color_fn) quads.command = -1;
    // A pair the font does not kern adds +0 to the pen there, which keeps a zero's sign
    // only at a positive size.
    const bool strips = !tabular && !run->is_icon && s * size >= 1.0f && size > 0.0f;
    // The common text is printable ASCII from end to end: drawn from the strip, with
    // no iterator set up.
    pen_state pen = {0, 0.0f, 0, 0};
    if (strips && !t->glyph_color_fn) {
        kiv_glyph_strip* strip = kiv_glyph_strip_find(ctx, index, size);
        if (strip) {
            const bool more = quads.plain ? draw_strip_glyphs<true>(ctx, strip, r, &quads, &pen)
                                          : draw_strip_glyphs<false>(ctx, strip, r, &quads, &pen);
            if (!more || pen.pos >= length) return;
        }
    }
    draw_stepped(ctx, r, strips, tabular, &quads, pen);
}

namespace {

// Where a line of width w starts in a one-line item's box: aligned when it fits.
float fitted_line_x(const kiv_item* it, float w, int32_t align) {
    float x = it->x;
    if (w < it->w && align == KIV_TEXT_CENTER) x += (it->w - w) / 2.0f;
    if (w < it->w && align == KIV_TEXT_RIGHT) x += it->w - w;
    return x;
}

} // namespace

extern "C" {

void kiv_text_draw(kiv_ctx* ctx, int32_t font, float size, float x, float y, kiv_color color, const char* text,
                   int32_t length, int tabular) {
    int32_t index = kiv_font_index(ctx, font);
    if (index < 0 || !text || length < 1) return;
    // An infinite or NaN size has no glyphs to show and would poison every position.
    if (!(fabsf(size) <= FLT_MAX)) return;
    kiv_text_draw_resolved(ctx, index, size, x, y, color, text, length, tabular);
}

void kiv_text_draw_n(kiv_ctx* ctx, int32_t font, float size, float x, float y, kiv_color color, const char* text,
                     int32_t length, int tabular) {
    if (text && length < 0) length = (int32_t)strlen(text);
    kiv_text_draw(ctx, font, size, x, y, color, text, length, tabular);
}

void kiv_text_draw_at(kiv_ctx* ctx, int32_t font, float size, kiv_vec2 point, kiv_color color, const char* text,
                      int32_t length) {
    kiv_text_draw_n(ctx, font, size, point.x, point.y, color, text, length, 0);
}

void kiv_text_draw_aligned(kiv_ctx* ctx, int32_t font, float size, float x, float y, int32_t align,
                           kiv_color color, const char* text, int tabular) {
    if (!text) return;
    float w = kiv_text_measure_cstr(ctx, font, size, text, tabular);
    if (align == 1) x -= w / 2.0f;
    if (align == 2) x -= w;
    float top = y - kiv_text_block_height(ctx, font, size) / 2.0f;
    kiv_text_draw_n(ctx, font, size, x, top, color, text, -1, tabular);
}

void kiv_text_draw_aligned_medium(kiv_ctx* ctx, float size, float x, float y, int32_t align, kiv_color color,
                                  const char* text, int tabular) {
    kiv_text_draw_aligned(ctx, KIV_FONT_MEDIUM, size, x, y, align, color, text, tabular);
}

void kiv_text_draw_aligned_regular(kiv_ctx* ctx, float size, float x, float y, int32_t align, kiv_color color,
                                   const char* text, int tabular) {
    kiv_text_draw_aligned(ctx, KIV_FONT_REGULAR, size, x, y, align, color, text, tabular);
}

void kiv_text_draw_icon(kiv_ctx* ctx, const char* icon, kiv_rect rect, float size, kiv_color color) {
    if (!icon) return;
    kiv_text_draw_n(ctx, KIV_FONT_ICON, size, rect.x + (rect.w - size) / 2.0f, rect.y + (rect.h - size) / 2.0f,
                    color, icon, -1, 0);
}

} // extern "C"

void kiv_text_draw_item(kiv_ctx* ctx, const kiv_item* it) {
    const char* text = it->text;
    int32_t length = it->text_len;
    if (!text || length <= 0) return;
    // The solver's record of a one-line text's width, unless another glyph is drawn.
    const kiv_text_line* measured =
        !(it->flags & KIV_ITEM_WRAP_TEXT) && it->line_count == 1 ? (const kiv_text_line*)it->lines : nullptr;
    if (it->right_to_left && it->font == KIV_FONT_ICON) {
        const char* partner = mirrored_icon(text, length);
        if (partner) {
            text = partner;
            measured = nullptr;
        }
    }
    const float size = it->font_size;
    if (!(fabsf(size) <= FLT_MAX)) return;
    const int32_t index = kiv_font_index(ctx, it->font);
    if (index < 0) return;
    const float pitch = it->line_height * size;
    const float first_top = it->y + (pitch - kiv_font_block_height(&ctx->text.fonts.data[index], size)) / 2.0f;
    const int32_t align = effective_align(it);
    const int tabular = (it->flags & KIV_ITEM_TABULAR) != 0;
    kiv_text_state* t = &ctx->text;
    if (it->glyph_color) {
        t->glyph_color_fn = it->glyph_color;
        t->glyph_color_user = it->glyph_color_data;
    }

    const kiv_text_line* lines = (const kiv_text_line*)it->lines;
    if ((it->flags & KIV_ITEM_WRAP_TEXT) && lines) {
        for (int32_t i = 0; i < it->line_count; i++) {
            const kiv_text_line& l = lines[i];
            float w = l.width;
            if (it->right_to_left || (tabular && align != KIV_TEXT_LEFT))
                w = kiv_text_measure(ctx, it->font, size, text + l.start, l.end - l.start, tabular);
            float x = it->x;
            if (align == KIV_TEXT_CENTER) x += (it->w - w) / 2.0f;
            if (align == KIV_TEXT_RIGHT) x += it->w - w;
            t->glyph_color_base = l.start;
            t->glyph_color_line_y = it->y + (float)i * pitch;
            kiv_text_draw_resolved(ctx, index, size, x, first_top + (float)i * pitch, it->text_color, text + l.start,
                                   l.end - l.start, tabular);
        }
    } else if (measured && measured->end == length) {
        // The solver's record covers the whole text, one line: the common label.
        const float w = measured->width;
        const float x = fitted_line_x(it, w, align);
        // The first line's places as the loop below works them out, a pitch that is not
        // finite included.
        t->glyph_color_base = 0;
        t->glyph_color_line_y = it->y + 0.0f * pitch;
        const float top = first_top + 0.0f * pitch;
        kiv_text_draw_fit_width(ctx, index, size, x, top, it->w, it->text_color, text, length, tabular, w);
    } else {
        int32_t start = 0;
        for (int32_t i = 0; start <= length; i++) {
            int32_t end = start;
            while (end < length && text[end] != '\n') end++;
            const float w = measured && end == measured->end
                                ? measured->width
                                : kiv_text_measure(ctx, it->font, size, text + start, end - start, tabular);
            const float x = fitted_line_x(it, w, align);
            t->glyph_color_base = start;
            t->glyph_color_line_y = it->y + (float)i * pitch;
            kiv_text_draw_fit_width(ctx, index, size, x, first_top + (float)i * pitch, it->w, it->text_color,
                                    text + start, end - start, tabular, w);
            start = end + 1;
        }
    }
    t->glyph_color_fn = nullptr;
    t->glyph_color_user = nullptr;
    t->glyph_color_base = 0;
}
