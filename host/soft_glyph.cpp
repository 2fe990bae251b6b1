// Glyph quads whose texels map one to one onto pixels: nearest texel, zero skipped,
// four pixels at a time. Along x a quad's texel positions are the same on every row,
// so a quad of up to kGlyphGroups groups works them out once for all its rows. Glyphs
// over one plain pixel take their pixels from a table by coverage byte, and small
// quads are kept for later quads that show the same texels the same way.
#include "host/soft_internal.h"

namespace kiv_soft {

namespace {

// The texel under a pixel centre at texel position t (size x u), truncated; -1 when
// that index lies outside the texture.
inline int32_t texel_index(float t, int32_t size) {
    if (!(t > -1.0f && t < (float)size)) return -1;
    return (int32_t)t;
}

// The texels under the group of n pixels from x. Inlined where it is used: called, it
// cost about 1 % more of the 1,000-button frame of frame_cost_bench (callgrind).
[[gnu::always_inline]] inline GlyphGroup glyph_group(const GlyphQuad& g, int32_t x, int32_t n, int32_t width) {
    // texel_index of quad_u at each pixel.
    const __m128 at = _mm_mul_ps(g.size, _mm_add_ps(g.u0, _mm_mul_ps(_mm_sub_ps(centres4(x), g.left), g.du)));
    const __m128 inside = _mm_and_ps(_mm_cmpgt_ps(at, _mm_set1_ps(-1.0f)), _mm_cmplt_ps(at, g.size));
    GlyphGroup out;
    out.bits = _mm_movemask_ps(_mm_and_ps(inside, lanes_mask(n, true)));
    out.index = _mm_cvttps_epi32(at);
    const int32_t first = _mm_cvtsi128_si32(out.index);
    const __m128i side_by_side =
        _mm_cmpeq_epi32(out.index, _mm_add_epi32(_mm_set1_epi32(first), _mm_set_epi32(3, 2, 1, 0)));
    out.side = out.bits == (1 << n) - 1 && (_mm_movemask_ps(_mm_castsi128_ps(side_by_side)) & out.bits) == out.bits &&
               first <= width - 4;
    out.first = first;
    out.outside = _mm_andnot_si128(_mm_castps_si128(lanes_mask(n, true)), _mm_set1_epi32(-1));
    out.keep = n == 4 ? 0xffffffffu : (1u << 8 * n) - 1;
    return out;
}

void glyph_groups(const QuadRow& q, int32_t x0, int32_t x1, GlyphQuad* g, uint32_t caches) {
    const int32_t width = q.s->coverage->width;
    g->u0 = _mm_set1_ps(q.tl->uv[0]);
    g->left = _mm_set1_ps(q.left);
    g->du = _mm_set1_ps(q.du);
    g->size = _mm_set1_ps((float)width);
    g->held = (caches & KIV_SOFT_CACHE_GLYPH_GROUPS) && x1 - x0 <= kGlyphGroups * 4;
    if (!g->held) return;
    for (int32_t x = x0, i = 0; x < x1; x += 4, i++) g->group[i] = glyph_group(*g, x, x1 - x < 4 ? x1 - x : 4, width);
}

// The four glyph pixels of a group: coverage bytes `texel` in the colour over the
// stored pixels `under`; a lane without coverage keeps its pixel.
inline __m128i glyph_over(const __m128 colour[4], __m128i texel, __m128i under, int32_t ri) {
    const __m128 drawn = _mm_castsi128_ps(_mm_cmpgt_epi32(texel, _mm_setzero_si128()));
    const __m128 a = _mm_mul_ps(colour[3], _mm_div_ps(_mm_cvtepi32_ps(texel), _mm_set1_ps(255.0f)));
    const Lanes out{{_mm_mul_ps(colour[0], a), _mm_mul_ps(colour[1], a), _mm_mul_ps(colour[2], a), a}};
    return blend4(under, out, drawn, ri);
}

// Glyph pixels over one plain stored pixel, by coverage byte: text mostly lies on a
// plain background and a label's glyphs share one colour, so the table serves many
// quads of a band (whose pixel order is one). It is filled, through glyph_over, once
// kGlyphTableAfter groups have met the same colour and background. Where the
// background keeps changing first (text over busy content), looking costs more than
// it saves: after kGlyphChanges changes without a table the memo rests for
// kGlyphRest rows.
constexpr int32_t kGlyphTableAfter = 24;
constexpr int32_t kGlyphChanges = 16;
constexpr int32_t kGlyphRest = 256;

void glyph_memo_fill(GlyphMemo* m, const __m128 colour[4], int32_t ri) {
    const __m128i under = _mm_set1_epi32((int32_t)m->under);
    for (int32_t t = 0; t < 256; t += 4) {
        const __m128i texel = _mm_add_epi32(_mm_set1_epi32(t), _mm_set_epi32(3, 2, 1, 0));
        _mm_storeu_si128((__m128i*)(m->pixel + t), glyph_over(colour, texel, under, ri));
    }
    m->full = true;
    m->changes = 0;
}

// Glyph quads drawn over one plain pixel, kept for later quads of the band that show
// the same texels the same way in the same colour over the same pixel: a label's
// letters repeat, and labels mostly lie on plain backgrounds. A later quad copies the
// kept rows that it reads alike over that pixel, and draws any other row.
//
// Where the same glyphs rarely come again over the same pixel (text over busy
// content, or in many colours), keeping them costs more than it saves: once quads kept
// outrun twice the quads found by kKeptGlyphMisses, the band keeps none for the next
// kKeptGlyphRest glyph quads.
constexpr int32_t kKeptGlyphMisses = 16;
constexpr int32_t kKeptGlyphRest = 256;

// The colour of a glyph quad's rows, one channel per vector; the band's table starts
// anew for another colour.
void glyph_colour(const float c[4], GlyphMemo* memo, __m128 colour[4]) {
    for (int k = 0; k < 4; k++) colour[k] = _mm_set1_ps(c[k]);
    if (memo && (!memo->held ||
                 _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128((const __m128i*)memo->colour),
                                                   _mm_loadu_si128((const __m128i*)c))) != 0xffff)) {
        memo->held = true;
        memo->has_under = memo->full = false;
        memcpy(memo->colour, c, sizeof memo->colour);
    }
}

void glyph_row(const Raster& r, uint8_t* row, const QuadRow& q, const GlyphQuad& g, int32_t x0, int32_t x1,
               const __m128 colour[4], float v, GlyphMemo* memo) {
    const kiv_soft_texture* t = q.s->coverage;
    int32_t ty = texel_index((float)t->height * v, t->height);
    if (ty < 0) return;
    const uint8_t* texels = t->pixels + (int64_t)ty * t->width;
    const int32_t ri = r.ri;
    if (memo && memo->rest > 0) {
        memo->rest--;
        memo = nullptr;
    }
    for (int32_t x = x0, i = 0; x < x1; x += 4, i++) {
        const int32_t n = x1 - x < 4 ? x1 - x : 4;
        GlyphGroup own;
        const GlyphGroup& grp = g.held ? g.group[i] : (own = glyph_group(g, x, n, t->width));
        const int bits = grp.bits;
        if (!bits) continue;
        uint8_t* px = row + (int64_t)x * 4;
        __m128i texel;
        if (grp.side) {
            // Texels side by side, as a one-to-one glyph row mostly reads them; lanes
            // past the span's end read 0.
            uint32_t four;
            memcpy(&four, texels + grp.first, 4);
            four &= grp.keep;
            if (!four) continue;
            if (memo && memo->full) {
                // Over the table's pixel, each lane takes its coverage byte's entry.
                const __m128i under = load_group(px, n, true);
                const __m128i same = _mm_cmpeq_epi32(under, _mm_set1_epi32((int32_t)memo->under));
                if (_mm_movemask_epi8(_mm_or_si128(same, grp.outside)) == 0xffff) {
                    const uint32_t* table = memo->pixel;
                    store_group(px, n, true,
                                _mm_set_epi32((int32_t)table[four >> 24], (int32_t)table[four >> 16 & 0xff],
                                              (int32_t)table[four >> 8 & 0xff], (int32_t)table[four & 0xff]));
                    continue;
                }
            }
            const __m128i zero = _mm_setzero_si128();
            texel = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int32_t)four), zero), zero);
        } else {
            alignas(16) int32_t tx[4], cover[4];
            _mm_store_si128((__m128i*)tx, grp.index);
            for (int k = 0; k < 4; k++) cover[k] = bits >> k & 1 ? texels[tx[k]] : 0;
            texel = _mm_load_si128((const __m128i*)cover);
        }
        if (!_mm_movemask_epi8(_mm_cmpgt_epi32(texel, _mm_setzero_si128()))) continue;
        const __m128i under = load_group(px, n, true);
        if (memo) {
            // Over one plain pixel each lane's result depends on its coverage byte alone.
            const __m128i same = _mm_cmpeq_epi32(under, _mm_shuffle_epi32(under, 0));
            if (_mm_movemask_epi8(_mm_or_si128(same, grp.outside)) == 0xffff) {
                const uint32_t pixel = (uint32_t)_mm_cvtsi128_si32(under);
                if (!memo->has_under || pixel != memo->under) {
                    memo->has_under = true;
                    memo->full = false;
                    memo->seen = 0;
                    memo->under = pixel;
                    if (++memo->changes > kGlyphChanges) {
                        memo->changes = 0;
                        memo->rest = kGlyphRest;
                        memo->has_under = false;
                        store_group(px, n, true, glyph_over(colour, texel, under, ri));
                        memo = nullptr;
                        continue;
                    }
                }
                if (!memo->full && ++memo->seen >= kGlyphTableAfter) glyph_memo_fill(memo, colour, ri);
                if (memo->full) {
                    alignas(16) int32_t cover[4];
                    _mm_store_si128((__m128i*)cover, texel);
                    const uint32_t* table = memo->pixel;
                    store_group(px, n, true,
                                _mm_set_epi32((int32_t)table[cover[3]], (int32_t)table[cover[2]],
                                              (int32_t)table[cover[1]], (int32_t)table[cover[0]]));
                    continue;
                }
            }
        }
        store_group(px, n, true, glyph_over(colour, texel, under, ri));
    }
}

// The texel row of a glyph row at texel position v, -1 for none.
inline int32_t glyph_texel_row(const kiv_soft_texture* t, float v) { return texel_index((float)t->height * v, t->height); }

// Whether every pixel of a span of up to kKeptGlyphPixels holds `pixel`.
// The loops name the constant bound so that they unroll: unrolled, they take about
// 5 % less of the 1,000-button frame of frame_cost_bench (callgrind).
inline bool span_holds(const uint8_t* span, int32_t pixels, uint32_t pixel) {
    const __m128i want = _mm_set1_epi32((int32_t)pixel);
    for (int32_t x = 0; x < kKeptGlyphPixels && x < pixels; x += 4) {
        const int32_t n = pixels - x < 4 ? pixels - x : 4;
        const __m128i outside = _mm_andnot_si128(_mm_castps_si128(lanes_mask(n, true)), _mm_set1_epi32(-1));
        const __m128i same = _mm_cmpeq_epi32(load_group(span + (int64_t)x * 4, n, true), want);
        if (_mm_movemask_epi8(_mm_or_si128(same, outside)) != 0xffff) return false;
    }
    return true;
}

// Copies a span of up to kKeptGlyphPixels pixels.
inline void copy_span(uint8_t* to, const uint8_t* from, int32_t pixels) {
    for (int32_t x = 0; x < kKeptGlyphPixels && x < pixels; x += 4) {
        const int32_t n = pixels - x < 4 ? pixels - x : 4;
        store_group(to + (int64_t)x * 4, n, true, load_group(from + (int64_t)x * 4, n, true));
    }
}

// The kept quad that a glyph quad may copy rows from, when `found`; else the slot to
// keep it in, emptied, or null when the quad cannot be kept. Only quads whose groups
// all read their texels side by side are kept: then each group's first texel and each
// row's texel row say what the quad reads.
KeptGlyph* kept_glyph(KeptGlyphs* kg, const QuadRow& q, const GlyphQuad& g, int32_t x0, int32_t x1, int32_t y0,
                      int32_t y1, const float c[4], float v0, bool* found) {
    const int32_t pixels = x1 - x0, rows = y1 - y0;
    if (!g.held || pixels > kKeptGlyphPixels || rows > kKeptGlyphRows) return nullptr;
    if (kg->rest > 0) {
        kg->rest--;
        return nullptr;
    }
    const int32_t groups = (pixels + 3) / 4;
    for (int32_t i = 0; i < groups; i++)
        if (!g.group[i].side) return nullptr;
    const kiv_soft_texture* t = q.s->coverage;
    const uint32_t h = (uint32_t)(uintptr_t)t * 0x9e3779b1u ^ (uint32_t)glyph_texel_row(t, v0) * 0x85ebca77u ^
                       (uint32_t)g.group[0].first * 0xc2b2ae3du ^ (uint32_t)(pixels << 8 | rows) * 0x27d4eb2fu;
    static_assert(kKeptGlyphSlots == 32, "the hash keeps five bits");
    KeptGlyph* k = &kg->slot[(h * 0x9e3779b1u) >> 27];
    bool same = k->held && k->texture == t && k->pixels == pixels && k->rows == rows &&
                memcmp(k->colour, c, sizeof k->colour) == 0;
    for (int32_t i = 0; same && i < groups; i++) same = k->first[i] == g.group[i].first;
    *found = same;
    if (same) {
        kg->credit = kg->credit + 2 < kKeptGlyphMisses ? kg->credit + 2 : kKeptGlyphMisses;
    } else if (--kg->credit < -kKeptGlyphMisses) {
        kg->credit = 0;
        kg->rest = kKeptGlyphRest;
    }
    if (!same) {
        k->held = false;
        k->texture = t;
        k->pixels = pixels;
        k->rows = rows;
        memcpy(k->colour, c, sizeof k->colour);
        for (int32_t i = 0; i < groups; i++) k->first[i] = g.group[i].first;
    }
    return k;
}

} // namespace

bool one_to_one(const QuadRow& q) {
    const kiv_soft_texture* t = q.s->coverage;
    return t && fabsf((float)t->width * q.du - 1.0f) < 0.001f && fabsf((float)t->height * q.dv - 1.0f) < 0.001f;
}

void glyph_memos_init(BandMemo* m) {
    m->glyphs.held = false;
    m->glyphs.changes = m->glyphs.rest = 0;
    for (KeptGlyph& k : m->kept_glyphs.slot) k.held = false;
    m->kept_glyphs.credit = m->kept_glyphs.rest = 0;
}

void glyph_quad(const QuadRow& q, float c[4], BandMemo* band, uint32_t caches) {
    const Raster r = q.r;
    const int32_t x0 = q.x0, x1 = q.x1;
    // Redundant, as the rectangle path draws no empty quad, but it tells the compiler
    // that kept spans hold a pixel: without it the kept rows cost about 1 % more of the
    // frame of frame_cost_bench.
    if (x0 >= x1) return;
    const RowMap m = row_map(q);
    GlyphQuad glyph;
    glyph_groups(q, x0, x1, &glyph, caches);
    GlyphMemo* memo = band && (caches & KIV_SOFT_CACHE_GLYPH_TABLE) ? &band->glyphs : nullptr;
    __m128 colour[4];
    glyph_colour(c, memo, colour);
    bool found = false;
    KeptGlyph* kept = band && !q.gradient && (caches & KIV_SOFT_CACHE_KEPT_GLYPHS)
                          ? kept_glyph(&band->kept_glyphs, q, glyph, x0, x1, q.y0, q.y1, c,
                                       row_v(m, (float)q.y0 + 0.5f), &found)
                          : nullptr;
    if (!kept) {
        quad_rows(q, c, [&](uint8_t* row, float cy) {
            if (q.gradient) glyph_colour(c, memo, colour);
            glyph_row(r, row, q, glyph, x0, x1, colour, row_v(m, cy), memo);
        });
        return;
    }
    // Rows over the kept quad's pixel that read the kept texel rows are copied; a quad
    // not found is kept while every row lies over its first pixel.
    const int32_t pixels = x1 - x0;
    uint8_t* first = row_of(r, q.y0) + (int64_t)x0 * 4;
    bool keeping = !found;
    if (keeping) memcpy(&kept->under, first, 4);
    int32_t k = 0;
    quad_rows(q, c, [&](uint8_t* row, float cy) {
        uint8_t* span = row + (int64_t)x0 * 4;
        const float v = row_v(m, cy);
        const int32_t ty = glyph_texel_row(q.s->coverage, v);
        const bool plain = span_holds(span, pixels, kept->under);
        if (found && plain && kept->ty[k] == ty) {
            copy_span(span, (const uint8_t*)kept->out[k], pixels);
        } else {
            glyph_row(r, row, q, glyph, x0, x1, colour, v, memo);
            if (keeping && plain) {
                kept->ty[k] = ty;
                copy_span((uint8_t*)kept->out[k], span, pixels);
            } else {
                keeping = false;
            }
        }
        k++;
    });
    kept->held = found || keeping;
}

} // namespace kiv_soft
