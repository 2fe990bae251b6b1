// Private declarations of the software rasteriser's files (soft.cpp and its
// neighbours): the records every path shares, the pixel operations more than one path
// inlines, and what each file offers the others. soft.cpp opens with a map of them.
#pragma once

#include "host/internal.h"

#include <emmintrin.h>
#include <math.h>
#include <string.h>

// The caches of the fast paths, by bit; soft.cpp lists what each saves. They change no
// byte of a frame: tests turn them off and compare.
enum : uint32_t {
    KIV_SOFT_CACHE_LAST_PIXEL = 1u << 0,
    KIV_SOFT_CACHE_INTERIOR = 1u << 1,
    KIV_SOFT_CACHE_MIDDLE_ROWS = 1u << 2,
    KIV_SOFT_CACHE_CORNER_ROWS = 1u << 3,
    KIV_SOFT_CACHE_KEPT_BOXES = 1u << 4,
    KIV_SOFT_CACHE_GLYPH_GROUPS = 1u << 5,
    KIV_SOFT_CACHE_GLYPH_TABLE = 1u << 6,
    KIV_SOFT_CACHE_KEPT_GLYPHS = 1u << 7,
    KIV_SOFT_CACHE_ACROSS_BANDS = 1u << 8,
    KIV_SOFT_CACHE_ALL = (1u << 9) - 1,
};
// For tests and benchmarks: the caches that renders begun from now on may use (every
// one by default); returns the set before.
uint32_t kiv_soft_set_caches(uint32_t caches);
uint32_t kiv_soft_caches(void);

namespace kiv_soft {

constexpr float kGaussScale = 150.58823f; // table entries per unit of x
constexpr float kAlphaSkip = 0.0005f;     // at or below: the pixel stays
constexpr float kAlphaOpaque = 0.9995f;   // at or above: the pixel is replaced
constexpr float kSpanOpaque = 0.999f;     // plain spans of boxes store opaque from here

// byte / 255 for every byte, exactly as the division gives it.
struct UnitTable {
    float v[256];
};
constexpr UnitTable make_unit_table() {
    UnitTable t{};
    for (int i = 0; i < 256; i++) t.v[i] = (float)i / 255.0f;
    return t;
}
constexpr UnitTable kUnit = make_unit_table();

// NaN gives 0.
inline float clamp01(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
inline uint8_t to_byte(float v) { return (uint8_t)(int)(clamp01(v) * 255.0f + 0.5f); }

// Mode number as the pixel stage reads it: nearest integer, truncating; values that
// name no mode are shaded as images.
inline int32_t mode_of(const kiv_vertex* v) {
    float m = v->mode;
    if (!(m > -1.5f && m < 5.5f)) return KIV_VERTEX_MODE_IMAGE;
    return (int32_t)(m + 0.5f);
}

inline void unpack(kiv_color c, float out[4]) {
    out[0] = kUnit.v[c & 0xff];
    out[1] = kUnit.v[(c >> 8) & 0xff];
    out[2] = kUnit.v[(c >> 16) & 0xff];
    out[3] = kUnit.v[c >> 24];
}

// What a triangle or quad takes from its first vertex.
struct Shape {
    int32_t mode;
    float hx, hy;
    float radii[4];
    float param;
    float border[4];
    const kiv_soft_texture* coverage; // bound 1-channel texture
    const kiv_soft_texture* image;    // bound 4-channel texture
};

inline Shape shape_of(const kiv_vertex* v, const kiv_soft_texture* tex) {
    Shape s;
    s.mode = mode_of(v);
    s.hx = v->half[0];
    s.hy = v->half[1];
    for (int i = 0; i < 4; i++) s.radii[i] = v->radii[i];
    s.param = v->param;
    unpack(v->border_color, s.border);
    s.coverage = tex && tex->channels == 1 ? tex : nullptr;
    s.image = tex && tex->channels == 4 ? tex : nullptr;
    return s;
}

// Where a band writes: its target, pixel order and integer clip.
struct Raster {
    uint8_t* target;
    int64_t stride;
    int32_t ri, bi; // byte positions of red and blue
    int32_t x0, y0, x1, y1;
};

inline Raster raster_of(const kiv_soft_band* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Raster r;
    r.target = b->target;
    r.stride = b->stride;
    r.ri = b->pixel_order == 1 ? 2 : 0;
    r.bi = 2 - r.ri;
    r.x0 = x0;
    r.y0 = y0;
    r.x1 = x1;
    r.y1 = y1;
    return r;
}

inline uint8_t* row_of(const Raster& r, int32_t y) { return r.target + (int64_t)y * r.stride; }

// A local position seen from the rounded box's nearest corner: the corner's radius
// and the position's offsets past the corner circle's centre.
struct CornerOffset {
    float qx, qy, rad;
};

// The last pixel a plain span blended in its colour, and the result: what lies under
// a box is mostly one colour, and the rows of a box start alike.
struct LastBlend {
    float colour[4]; // premultiplied
    bool held;
    uint32_t in, out;
    bool keeps; // KIV_SOFT_CACHE_LAST_PIXEL
};

inline void last_blend_init(LastBlend* lb, uint32_t caches) {
    memset(lb->colour, 0, sizeof lb->colour);
    lb->held = false;
    lb->in = lb->out = 0;
    lb->keeps = caches & KIV_SOFT_CACHE_LAST_PIXEL;
}

// The row's colour of a quad whose top and bottom edges may differ.
inline void row_colour(const kiv_vertex* tl, const kiv_vertex* bl, float t, float c[4]) {
    if (tl->color == bl->color) {
        unpack(tl->color, c);
        return;
    }
    uint8_t a[4], b[4];
    memcpy(a, &tl->color, 4);
    memcpy(b, &bl->color, 4);
    for (int k = 0; k < 4; k++) c[k] = ((float)a[k] + ((float)b[k] - (float)a[k]) * t) / 255.0f;
}

// One edge of a triangle for the inside test. Its function is evaluated from the
// endpoint that sorts first, so two triangles sharing the edge get exactly opposite
// values and a pixel centre on it belongs to one of them only.
struct Edge {
    double ax, ay, dx, dy;
    double sign;
    bool takes_zero; // the top-left rule
};

// A quad the rectangle path draws, and what every row of it shares: its pixels are
// columns x0..x1 - 1 of rows y0..y1 - 1, inside the clip `r`.
struct QuadRow {
    const kiv_vertex* tl;
    const kiv_vertex* bl;
    float left, top, bottom;
    float du, dv; // per pixel along x, per row along y
    const Shape* s;
    Raster r;
    int32_t x0, y0, x1, y1;
    bool gradient; // top and bottom colours differ: each row works out its own
};

inline float quad_u(const QuadRow& q, int32_t x) { return q.tl->uv[0] + ((float)x + 0.5f - q.left) * q.du; }
inline float quad_lx(const QuadRow& q, int32_t x) { return ((float)x + 0.5f - q.tl->pos[0]) + q.tl->local[0]; }

// What a row's local y and texel v are worked out from, read into a local once per
// quad: the rows store bytes, which may alias the quad's records, so values read
// through them are loaded anew for every row.
struct RowMap {
    float pos_y, local_y; // of the quad's top-left vertex
    float uv_y, top, dv;
};

inline RowMap row_map(const QuadRow& q) { return RowMap{q.tl->pos[1], q.tl->local[1], q.tl->uv[1], q.top, q.dv}; }
inline float row_ly(const RowMap& m, float cy) { return (cy - m.pos_y) + m.local_y; }
inline float row_v(const RowMap& m, float cy) { return m.uv_y + (cy - m.top) * m.dv; }

// Calls draw_row(row, cy) for every row of the quad, top down, cy being the row's
// centre, with c holding the row's colour. The quad's values are read into locals
// first, as for RowMap.
template <typename F>
inline void quad_rows(const QuadRow& q, float c[4], F&& draw_row) {
    const int32_t y1 = q.y1;
    const int64_t stride = q.r.stride;
    const bool gradient = q.gradient;
    const float top = q.top, height = q.bottom - q.top;
    uint8_t* row = row_of(q.r, q.y0);
    for (int32_t y = q.y0; y < y1; y++, row += stride) {
        const float cy = (float)y + 0.5f;
        if (gradient) row_colour(q.tl, q.bl, (cy - top) / height, c);
        draw_row(row, cy);
    }
}

// ---- Four pixels at once ---------------------------------------------------------
// A group holds four neighbouring pixels of one row, lane i the i-th from the lowest
// address. Every lane goes through the same correctly rounded operations, in the same
// order, as the one-pixel code (the minimum and maximum with their operands placed so
// that NaN picks the same side as kiv_minf and kiv_maxf), so the bytes are the same.

// Premultiplied colours of a group, one channel per vector: R, G, B, A.
struct Lanes {
    __m128 ch[4];
};

inline __m128 pick(__m128 mask, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

// clamp01 of every lane.
inline __m128 clamp01_4(__m128 v) { return _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f)); }

// blend() of each lane of `s` in `mask` over the group's stored pixels; the other
// lanes keep theirs.
inline __m128i blend4(__m128i stored, const Lanes& s, __m128 mask, int32_t ri) {
    const __m128 a = s.ch[3];
    mask = _mm_and_ps(mask, _mm_cmpgt_ps(a, _mm_set1_ps(kAlphaSkip)));
    // An opaque lane keeps nothing of the pixel under it: 0 + s is s, and its alpha
    // byte comes out 255 as blend() stores it.
    const __m128 opaque = _mm_cmpge_ps(a, _mm_set1_ps(kAlphaOpaque));
    const __m128 keep = _mm_andnot_ps(opaque, _mm_sub_ps(_mm_set1_ps(1.0f), a));
    // Red goes to byte ri, blue to the other of bytes 0 and 2.
    const __m128 src[4] = {ri ? s.ch[2] : s.ch[0], s.ch[1], ri ? s.ch[0] : s.ch[2], a};
    __m128i packed = _mm_setzero_si128();
    for (int k = 0; k < 4; k++) {
        const __m128i byte = _mm_and_si128(_mm_srli_epi32(stored, 8 * k), _mm_set1_epi32(0xff));
        const __m128 under = _mm_div_ps(_mm_cvtepi32_ps(byte), _mm_set1_ps(255.0f));
        const __m128 v = clamp01_4(_mm_add_ps(_mm_mul_ps(under, keep), src[k]));
        const __m128i out = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
        packed = _mm_or_si128(packed, _mm_slli_epi32(out, 8 * k));
    }
    const __m128i m = _mm_castps_si128(mask);
    return _mm_or_si128(_mm_and_si128(m, packed), _mm_andnot_si128(m, stored));
}

// Lanes 0 .. n - 1 of a mask when `low`, else lanes 4 - n .. 3.
inline __m128 lanes_mask(int32_t n, bool low) {
    static constexpr int32_t kOn[12] = {0, 0, 0, 0, -1, -1, -1, -1, 0, 0, 0, 0};
    return _mm_castsi128_ps(_mm_loadu_si128((const __m128i*)(low ? kOn + 8 - n : kOn + n)));
}

// The pixels of a group that a walk or span holds: all four, or the `n` from its low
// end when `low`, else from its high end. A group at the end of a span never reads or
// writes past it; the lanes it does not hold read as 0.
inline __m128i load_group(const uint8_t* px, int32_t n, bool low) {
    if (n == 4) return _mm_loadu_si128((const __m128i*)px); // most groups, ahead of the jump table
    uint32_t one;
    switch (low ? n : 8 - n) {
    case 1: // lane 0
        memcpy(&one, px, 4);
        return _mm_cvtsi32_si128((int32_t)one);
    case 2: // lanes 0, 1
        return _mm_loadl_epi64((const __m128i*)px);
    case 3: // lanes 0 .. 2
        memcpy(&one, px + 8, 4);
        return _mm_unpacklo_epi64(_mm_loadl_epi64((const __m128i*)px), _mm_cvtsi32_si128((int32_t)one));
    case 7: // lane 3
        memcpy(&one, px + 12, 4);
        return _mm_slli_si128(_mm_cvtsi32_si128((int32_t)one), 12);
    case 6: // lanes 2, 3
        return _mm_slli_si128(_mm_loadl_epi64((const __m128i*)(px + 8)), 8);
    case 5: // lanes 1 .. 3
        memcpy(&one, px + 4, 4);
        return _mm_unpacklo_epi64(_mm_slli_si128(_mm_cvtsi32_si128((int32_t)one), 4),
                                  _mm_loadl_epi64((const __m128i*)(px + 8)));
    default: return _mm_loadu_si128((const __m128i*)px);
    }
}

inline void store_group(uint8_t* px, int32_t n, bool low, __m128i pixels) {
    if (n == 4) {
        _mm_storeu_si128((__m128i*)px, pixels);
        return;
    }
    uint32_t one;
    switch (low ? n : 8 - n) {
    case 1:
        one = (uint32_t)_mm_cvtsi128_si32(pixels);
        memcpy(px, &one, 4);
        return;
    case 2: _mm_storel_epi64((__m128i*)px, pixels); return;
    case 3:
        _mm_storel_epi64((__m128i*)px, pixels);
        one = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(pixels, 8));
        memcpy(px + 8, &one, 4);
        return;
    case 7:
        one = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(pixels, 12));
        memcpy(px + 12, &one, 4);
        return;
    case 6: _mm_storel_epi64((__m128i*)(px + 8), _mm_srli_si128(pixels, 8)); return;
    case 5:
        one = (uint32_t)_mm_cvtsi128_si32(_mm_srli_si128(pixels, 4));
        memcpy(px + 4, &one, 4);
        _mm_storel_epi64((__m128i*)(px + 8), _mm_srli_si128(pixels, 8));
        return;
    default: _mm_storeu_si128((__m128i*)px, pixels); return;
    }
}

// Blends the group whose lowest pixel is at px, lanes outside `mask` untouched.
inline void blend_group(uint8_t* px, int32_t n, bool low, const Lanes& s, __m128 mask, int32_t ri) {
    store_group(px, n, low, blend4(load_group(px, n, low), s, mask, ri));
}

// (float)x + 0.5 for the group whose lowest pixel is x.
inline __m128 centres4(int32_t x) {
    return _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), _mm_set_epi32(3, 2, 1, 0))), _mm_set1_ps(0.5f));
}

// What a walk along one box or shadow row shares, in vectors: the quad's part set once
// per quad, the row's part once per row, none of it read again through the shape.
struct EdgeRow {
    __m128 pos, local; // of the quad's top-left vertex, x
    __m128 hx;
    __m128 rad_left, rad_right; // the corner radius where local x < 0 and where not
    __m128 ay_hy;               // |local y| - half height
    __m128 colour[5];           // straight, one channel each, then all four in one
    __m128 border[4];
    __m128 param;
    bool bordered;    // param > 0
    float shadow_den; // what a shadow divides the distance by
};

// The offsets of a group from the corner centre, as box_distance4 takes them.
struct GroupOffsets {
    __m128 rad, qx, qy;
};

// Rows of a box or shadow quad kept for the rows below (soft_box.cpp says when a row
// may take a kept row's bytes).
constexpr int32_t kRowMemoPixels = 512;   // wider rows between the corners are drawn each time
constexpr int32_t kCornerRowPixels = 128; // and wider corner rows
constexpr int32_t kCornerRows = 16;       // corner rows kept
constexpr int32_t kCornerSlots = 32;      // hash slots for them

struct KeptRow {
    bool held;
    int32_t pixels;
    float ay; // |local y|, or -1 for every row between the corners
    float rad_left, rad_right;
    float colour[4];
    uint8_t* under; // the pixels before drawing
    uint8_t* over;  // and after
};

struct RowMemo {
    KeptRow middle;
    int32_t misses; // of `middle`, in a row
    KeptRow corner[kCornerRows];
    int32_t corners;                  // held
    int8_t slot[kCornerSlots];        // corner row by hash of |local y|, -1 for none
    uint8_t middle_pixels[2][kRowMemoPixels * 4];
    uint8_t corner_pixels[kCornerRows][2][kCornerRowPixels * 4];
};

struct CornerCredit {
    int32_t credit; // twice the rows found less the rows kept, at most kCornerMisses
    int32_t rest;   // box quads left to keep no corner rows
};

// What the rows of one box or shadow quad hand on to the rows below: the interior's
// bounds for the last interior limit, and the quad's own values.
struct BoxMemo {
    bool bounds_held;
    float lim;
    int32_t a, b;
    // The quad's own values, set before its first row.
    bool keeps_rows;    // half sizes small enough for kept rows
    float inset;        // from the box edge to where coverage is full (shadow factor 1)
    float rad;          // the largest corner radius as it applies
    float middle_below; // rows with |local y| up to this lie between the corners
    float full_below;   // rows up to this have the widest interior, hx - inset
    float edge_below;   // rows up to this one narrowed by the radius; beyond, none
    float lim_full, lim_corner;
    float radii[2][2]; // left and right corner radius as they apply, rows above the centre and the rest
    EdgeRow edge;
    RowMemo* row;         // the band's kept box rows, or `own`
    RowMemo own;
    CornerCredit* credit; // the band's, or null: no corner rows kept
    uint32_t caches;      // the caches its rows may use
};

// The last box shapes a band drew, for later quads of a shape a whole number of pixels
// to their side (soft_box.cpp).
constexpr int32_t kKeptBoxSlots = 32;

// What a box quad's pixels depend on besides its position: four-byte fields only, so
// that keys compare and hash as plain bytes.
struct BoxKey {
    int32_t mode;
    float hx, hy, radii[4], param, border[4], local_x;
};

struct KeptBox {
    bool held;
    uint32_t used; // stamp of the last quad that took it
    uint32_t sign; // hash of the key and the position's fraction, looked at first
    BoxKey key;
    float x;        // the quad's left position
    int32_t x0, x1; // and the columns x0..x1 - 1 it drew in the band
    RowMemo row;
};

struct KeptBoxes {
    uint32_t stamp;
    KeptBox slot[kKeptBoxSlots];
};

// A glyph quad of up to kGlyphGroups groups works out its texel positions once for
// all its rows.
constexpr int32_t kGlyphGroups = 32;

// The texels under one group: `bits` the lanes inside the texture (none: skip the
// group), `index` their texel indices, `side` when all `n` lanes read the four texels
// from `first` side by side; `outside` the lanes past the span's end, `keep` the bytes
// of four side-by-side texels that fall in the span.
struct GlyphGroup {
    __m128i index;
    __m128i outside;
    int32_t bits;
    int32_t first;
    uint32_t keep;
    bool side;
};

// What the rows of one glyph quad share.
struct GlyphQuad {
    __m128 u0, left, du; // quad_u's terms
    __m128 size;         // the texture's width
    bool held;           // groups below hold the quad's groups from x0
    GlyphGroup group[kGlyphGroups];
};

// Glyph pixels over one plain stored pixel, by coverage byte (soft_glyph.cpp).
struct GlyphMemo {
    bool held;       // colour below
    bool has_under;  // under below
    bool full;       // the table holds every coverage byte
    int32_t seen;    // groups over `under` since it was set
    int32_t changes; // of `under` since the table was last filled
    int32_t rest;    // rows left to pass by
    uint32_t under;
    float colour[4];
    uint32_t pixel[256];
};

// Glyph quads drawn over one plain pixel, kept for later quads of the band.
constexpr int32_t kKeptGlyphPixels = 16; // wider quads are not kept
constexpr int32_t kKeptGlyphRows = 24;   // nor taller ones
constexpr int32_t kKeptGlyphSlots = 32;  // quads kept, found by hash

struct KeptGlyph {
    bool held;
    const kiv_soft_texture* texture;
    int32_t pixels, rows;
    float colour[4];
    uint32_t under;
    int32_t first[kKeptGlyphPixels / 4]; // each group's first texel
    int32_t ty[kKeptGlyphRows];          // each row's texel row, -1 for none
    uint32_t out[kKeptGlyphRows][kKeptGlyphPixels];
};

struct KeptGlyphs {
    KeptGlyph slot[kKeptGlyphSlots];
    int32_t credit; // twice the quads found less the quads kept, at most kKeptGlyphMisses
    int32_t rest;   // glyph quads left to keep none
};

// What the quads of one band hand on to the quads after them.
struct BandMemo {
    GlyphMemo glyphs;
    CornerCredit corners;
    KeptGlyphs kept_glyphs;
    KeptBoxes* boxes; // null: each box quad keeps its rows for itself alone
    uint32_t caches;  // the caches its quads may use
};

// A walk that clears its band as it goes: the rows from the band's top to `to` are
// cleared.
struct ClearAhead {
    uint32_t value;
    int32_t to;
};

// What drawing one command's primitives inside a band shares.
struct CommandDraw {
    const kiv_soft_band* b;
    const kiv_vertex* v;
    const uint32_t* idx;
    const kiv_soft_texture* tex;
    Raster r; // the command's clip inside the band
    BandMemo* memo;
    ClearAhead* ahead; // null when the band was cleared before the walk
};

// ---- What each file offers the others ------------------------------------------------

// soft_shade.cpp: the shadow table, plain spans, triangles and quads shaded pixel by pixel.
void fill_gauss_table();
void fill_span(const Raster& r, uint8_t* row, int32_t x0, int32_t x1, const float c[4], float opaque_at,
               LastBlend* lb);
void raster_triangle(const Raster& r, const kiv_soft_texture* tex, const kiv_vertex* v0, const kiv_vertex* v1,
                     const kiv_vertex* v2);
void plain_quad(const QuadRow& q, float c[4], uint32_t caches);
void shaded_quad(const QuadRow& q, float c[4]);

// soft_box.cpp: box and shadow quads.
void box_quad(const QuadRow& q, float c[4], BandMemo* band, uint32_t caches);
void kept_boxes_init(KeptBoxes* boxes);

// soft_glyph.cpp: glyph quads whose texels map one to one onto pixels.
bool one_to_one(const QuadRow& q);
void glyph_quad(const QuadRow& q, float c[4], BandMemo* band, uint32_t caches);
void glyph_memos_init(BandMemo* m);

} // namespace kiv_soft
