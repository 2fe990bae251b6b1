// The software rasteriser: the texture store behind the renderer's texture hooks, and
// the pixel pipeline that draws a frame's commands inside one row band. Every pixel's
// value depends only on the draw data and the pixel, never on the band it falls in,
// so banded and partial repaints give the same bytes as one full pass.
#include "host/internal.h"

#include <emmintrin.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

float kiv_soft_gauss_table[1026];

namespace {

constexpr uint64_t kMaxTextureBytes = 0x7fffffff; // larger textures are refused
constexpr int32_t kFirstSlots = 16;
constexpr float kGaussScale = 150.58823f;         // table entries per unit of x
constexpr float kAlphaSkip = 0.0005f;             // at or below: the pixel stays
constexpr float kAlphaOpaque = 0.9995f;           // at or above: the pixel is replaced
constexpr float kSpanOpaque = 0.999f;             // plain spans of boxes store opaque from here
constexpr int32_t kTableBlends = 256;             // pixels of a colour blended one by one before tables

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

// Abramowitz-Stegun 7.1.26, odd in x.
double erf_approx(double x) {
    double ax = fabs(x);
    double t = 1.0 / (1.0 + 0.3275911 * ax);
    double poly = ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t;
    double y = 1.0 - poly * exp(-ax * ax);
    return x < 0.0 ? -y : y;
}

void fill_gauss_table() {
    for (int j = 0; j < 1026; j++) {
        double x = (double)j * 6.8 / 1024.0 - 4.0;
        kiv_soft_gauss_table[j] = (float)(0.5 * (1.0 - erf_approx(x)));
    }
}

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

Shape shape_of(const kiv_vertex* v, const kiv_soft_texture* tex) {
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

Raster raster_of(const kiv_soft_band* b, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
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

inline CornerOffset corner_offset(const Shape& s, float px, float py) {
    float rad = px < 0.0f ? (py < 0.0f ? s.radii[0] : s.radii[3]) : (py < 0.0f ? s.radii[1] : s.radii[2]);
    float lim = kiv_minf(s.hx, s.hy);
    if (rad > lim) rad = lim;
    return CornerOffset{fabsf(px) - s.hx + rad, fabsf(py) - s.hy + rad, rad};
}

// Signed distance to the rounded box, negative inside.
inline float box_distance(const CornerOffset& o) {
    float mx = kiv_maxf(o.qx, 0.0f), my = kiv_maxf(o.qy, 0.0f);
    return kiv_minf(kiv_maxf(o.qx, o.qy), 0.0f) + sqrtf(mx * mx + my * my) - o.rad;
}

inline float box_distance(const Shape& s, float px, float py) { return box_distance(corner_offset(s, px, py)); }

// The shadow factor at x = distance / (sigma x sqrt 2), for x <= 2.8.
inline float gauss_factor(float x) {
    if (x <= -4.0f) return 1.0f;
    float f = (x + 4.0f) * kGaussScale;
    int32_t i = (int32_t)f;
    if (i > 1023) return kiv_soft_gauss_table[1024];
    return kiv_soft_gauss_table[i] + (kiv_soft_gauss_table[i + 1] - kiv_soft_gauss_table[i]) * (f - (float)i);
}

// Low three bits of floor(t), with coordinates beyond any texture kept defined.
inline int32_t dither_cell(float t) {
    float f = floorf(t);
    f = f > -1073741824.0f ? (f < 1073741824.0f ? f : 1073741824.0f) : -1073741824.0f;
    return (int32_t)f & 7;
}

inline float dither_threshold(float u, float v) {
    int32_t qx = dither_cell(u), qy = dither_cell(v);
    int32_t a = qx ^ qy;
    int32_t m = ((a & 1) << 5) | ((qy & 1) << 4) | ((a & 2) << 2) | ((qy & 2) << 1) | ((a & 4) >> 1) | ((qy & 4) >> 2);
    return ((float)m + 0.5f) / 64.0f;
}

// The premultiplied colour of a box (M = BOX) or shadow pixel at distance d from the
// box edge; false leaves the pixel untouched.
template <int32_t M>
inline bool shade_box(const Shape& s, const float c[4], float d, float out[4]) {
    if (M == KIV_VERTEX_MODE_BOX) {
        if (0.5f - d < 0.0f) return false;
        float outer = clamp01(0.5f - d);
        float inner = s.param > 0.0f ? clamp01(0.5f - (d + s.param)) : outer;
        float f = c[3] * inner, e = s.border[3] * (outer - inner);
        out[0] = c[0] * f + s.border[0] * e;
        out[1] = c[1] * f + s.border[1] * e;
        out[2] = c[2] * f + s.border[2] * e;
        out[3] = f + e;
        return true;
    }
    float x = d / (kiv_maxf(s.param, 0.01f) * 1.4142135f);
    if (!(x <= 2.8f)) return false;
    float a = c[3] * gauss_factor(x);
    out[0] = c[0] * a;
    out[1] = c[1] * a;
    out[2] = c[2] * a;
    out[3] = a;
    return true;
}

// The premultiplied colour of one pixel in mode M; false leaves the pixel untouched.
// c is the straight colour, (lx, ly) the local position, (u, v) the texture position.
template <int32_t M>
inline bool shade_as(const Shape& s, const float c[4], float lx, float ly, float u, float v, float out[4]) {
    float a;
    switch (M) {
    case KIV_VERTEX_MODE_SOLID:
        a = c[3];
        break;
    case KIV_VERTEX_MODE_GLYPH:
        a = s.coverage ? c[3] * kiv_soft_sample_alpha(s.coverage->width, s.coverage->height, s.coverage->pixels, u, v)
                       : c[3];
        break;
    case KIV_VERTEX_MODE_BOX:
    case KIV_VERTEX_MODE_SHADOW: return shade_box<M>(s, c, box_distance(s, lx, ly), out);
    case KIV_VERTEX_MODE_DITHER: {
        float d = box_distance(s, lx, ly);
        if (0.5f - d < 0.0f) return false;
        float t = dither_threshold(u, v);
        if (!(s.param <= t && t < c[3])) return false;
        float e = s.border[3] * clamp01(0.5f - d);
        out[0] = s.border[0] * e;
        out[1] = s.border[1] * e;
        out[2] = s.border[2] * e;
        out[3] = e;
        return true;
    }
    default: {
        float d = box_distance(s, lx, ly);
        if (0.5f - d < 0.0f) return false;
        float w = c[3] * clamp01(0.5f - d);
        if (s.image) {
            float x[4];
            kiv_soft_sample_rgba(s.image, u, v, x);
            out[0] = c[0] * x[0] * w;
            out[1] = c[1] * x[1] * w;
            out[2] = c[2] * x[2] * w;
            out[3] = x[3] * w;
        } else {
            out[0] = c[0] * w;
            out[1] = c[1] * w;
            out[2] = c[2] * w;
            out[3] = w;
        }
        return true;
    }
    }
    out[0] = c[0] * a;
    out[1] = c[1] * a;
    out[2] = c[2] * a;
    out[3] = a;
    return true;
}

// Calls f.template operator()<M>() with the shape's mode as a constant, so the per-pixel
// loops are compiled once per mode and carry no mode test.
template <typename F>
inline void with_mode(int32_t mode, F&& f) {
    switch (mode) {
    case KIV_VERTEX_MODE_GLYPH: f.template operator()<KIV_VERTEX_MODE_GLYPH>(); break;
    case KIV_VERTEX_MODE_BOX: f.template operator()<KIV_VERTEX_MODE_BOX>(); break;
    case KIV_VERTEX_MODE_SHADOW: f.template operator()<KIV_VERTEX_MODE_SHADOW>(); break;
    case KIV_VERTEX_MODE_SOLID: f.template operator()<KIV_VERTEX_MODE_SOLID>(); break;
    case KIV_VERTEX_MODE_DITHER: f.template operator()<KIV_VERTEX_MODE_DITHER>(); break;
    default: f.template operator()<KIV_VERTEX_MODE_IMAGE>(); break;
    }
}

// Source-over of a premultiplied colour into one stored pixel. The four channels go
// through the same steps as to_byte(byte / 255 x (1 - a) + s) side by side: each step
// is one correctly rounded operation, so the bytes are those of one channel at a time.
inline void blend(uint8_t* px, const float s[4], int32_t ri, int32_t bi) {
    float a = s[3];
    if (!(a > kAlphaSkip)) return;
    if (a >= kAlphaOpaque) {
        px[ri] = to_byte(s[0]);
        px[1] = to_byte(s[1]);
        px[bi] = to_byte(s[2]);
        px[3] = 255;
        return;
    }
    float ordered[4];
    ordered[ri] = s[0];
    ordered[1] = s[1];
    ordered[bi] = s[2];
    ordered[3] = a;
    int32_t stored;
    memcpy(&stored, px, 4);
    const __m128i zero = _mm_setzero_si128();
    __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(stored), zero), zero);
    __m128 under = _mm_div_ps(_mm_cvtepi32_ps(wide), _mm_set1_ps(255.0f));
    __m128 v = _mm_add_ps(_mm_mul_ps(under, _mm_set1_ps(1.0f - a)), _mm_loadu_ps(ordered));
    // max(v, 0) takes 0 for NaN, as clamp01 does.
    v = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_set1_ps(0.5f)));
    bytes = _mm_packus_epi16(_mm_packs_epi32(bytes, zero), zero);
    stored = _mm_cvtsi128_si32(bytes);
    memcpy(px, &stored, 4);
}

// Per-channel results of blending one colour over every stored byte, for translucent
// spans over many different pixels; built once a colour has blended kTableBlends
// pixels one by one.
struct BlendTables {
    float colour[4];
    bool valid;
    uint8_t t[4][256]; // indexed by the pixel's byte position
    // The colour of the latest pixels blended one by one, and how many there were: the
    // rows of one box share a colour.
    float recent[4];
    int32_t recent_pixels;
    // The last pixel blended in that colour and its result, when held: the rows of a
    // box over a plain background start alike.
    bool have_last;
    uint32_t last_in, last_out;
};

void build_tables(BlendTables* bt, const float p[4], int32_t ri, int32_t bi) {
    if (bt->valid && memcmp(bt->colour, p, sizeof bt->colour) == 0) return;
    memcpy(bt->colour, p, sizeof bt->colour);
    bt->valid = true;
    float k = 1.0f - p[3];
    for (int v = 0; v < 256; v++) {
        float s = kUnit.v[v] * k;
        bt->t[ri][v] = to_byte(s + p[0]);
        bt->t[1][v] = to_byte(s + p[1]);
        bt->t[bi][v] = to_byte(s + p[2]);
        bt->t[3][v] = to_byte(s + p[3]);
    }
}

// Pixels x0..x1 - 1 of a row in one plain colour (straight c), full coverage.
void fill_span(const Raster& r, uint8_t* row, int32_t x0, int32_t x1, const float c[4], float opaque_at,
               BlendTables* bt) {
    if (x0 >= x1) return;
    float p[4] = {c[0] * c[3], c[1] * c[3], c[2] * c[3], c[3]};
    if (!(p[3] > kAlphaSkip)) return;
    uint8_t* px = row + (int64_t)x0 * 4;
    if (p[3] >= opaque_at) {
        uint8_t bytes[4];
        bytes[r.ri] = to_byte(p[0]);
        bytes[1] = to_byte(p[1]);
        bytes[r.bi] = to_byte(p[2]);
        bytes[3] = 255;
        uint32_t packed;
        memcpy(&packed, bytes, 4);
        for (int32_t x = x0; x < x1; x++, px += 4) memcpy(px, &packed, 4);
        return;
    }
    // Whole pixels in and out; what lies under a box is mostly one colour, so a pixel
    // like the last one blended in this colour, in this row or an earlier one, takes
    // the result worked out for that one. The others are blended one by one, or
    // through the tables once the colour has blended enough pixels: the tables hold
    // exactly what blending gives.
    {
        if (memcmp(bt->recent, p, sizeof bt->recent) != 0) {
            memcpy(bt->recent, p, sizeof bt->recent);
            bt->recent_pixels = 0;
            bt->have_last = false;
        }
        bool tables = bt->valid && memcmp(bt->colour, p, sizeof bt->colour) == 0;
        uint32_t last_in = bt->last_in, last_out = bt->last_out;
        bool have_last = bt->have_last;
        for (int32_t x = x0; x < x1; x++, px += 4) {
            // Eight, then four pixels at once while they all equal the one before.
            if (have_last) {
                const __m128i same_in = _mm_set1_epi32((int32_t)last_in);
                const __m128i same_out = _mm_set1_epi32((int32_t)last_out);
                while (x + 8 <= x1 &&
                       _mm_movemask_epi8(_mm_and_si128(
                           _mm_cmpeq_epi32(_mm_loadu_si128((const __m128i*)px), same_in),
                           _mm_cmpeq_epi32(_mm_loadu_si128((const __m128i*)(px + 16)), same_in))) == 0xFFFF) {
                    _mm_storeu_si128((__m128i*)px, same_out);
                    _mm_storeu_si128((__m128i*)(px + 16), same_out);
                    x += 8;
                    px += 32;
                }
                while (x + 4 <= x1 &&
                       _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128((const __m128i*)px), same_in)) == 0xFFFF) {
                    _mm_storeu_si128((__m128i*)px, same_out);
                    x += 4;
                    px += 16;
                }
                if (x >= x1) break;
            }
            uint32_t in;
            memcpy(&in, px, 4);
            if (!have_last || in != last_in) {
                uint8_t b[4];
                memcpy(b, &in, 4);
                if (!tables && ++bt->recent_pixels > kTableBlends) {
                    build_tables(bt, p, r.ri, r.bi);
                    tables = true;
                }
                if (tables) {
                    b[0] = bt->t[0][b[0]];
                    b[1] = bt->t[1][b[1]];
                    b[2] = bt->t[2][b[2]];
                    b[3] = bt->t[3][b[3]];
                } else {
                    blend(b, p, r.ri, r.bi);
                }
                last_in = in;
                memcpy(&last_out, b, 4);
                have_last = true;
            }
            memcpy(px, &last_out, 4);
        }
        bt->last_in = last_in;
        bt->last_out = last_out;
        bt->have_last = have_last;
    }
}

// One edge of a triangle for the inside test. Its function is evaluated from the
// endpoint that sorts first, so two triangles sharing the edge get exactly opposite
// values and a pixel centre on it belongs to one of them only.
struct Edge {
    double ax, ay, dx, dy;
    double sign;
    bool takes_zero; // the top-left rule
};

Edge edge_of(const kiv_vertex* a, const kiv_vertex* b) {
    Edge e;
    double x0 = a->pos[0], y0 = a->pos[1], x1 = b->pos[0], y1 = b->pos[1];
    // Oriented to positive area (clockwise on screen): left edges run up, top edges run right.
    e.takes_zero = y1 < y0 || (y1 == y0 && x1 > x0);
    bool flip = x1 < x0 || (x1 == x0 && y1 < y0);
    e.sign = flip ? -1.0 : 1.0;
    if (flip) {
        double tx = x0, ty = y0;
        x0 = x1;
        y0 = y1;
        x1 = tx;
        y1 = ty;
    }
    e.ax = x0;
    e.ay = y0;
    e.dx = x1 - x0;
    e.dy = y1 - y0;
    return e;
}

// Where an edge meets the line y = yc, widening [lo, hi]; an edge that does not
// reach the line leaves them.
inline void cross_row(const kiv_vertex* a, const kiv_vertex* b, double yc, double* lo, double* hi) {
    double ya = a->pos[1], yb = b->pos[1];
    if (!((ya <= yc && yc <= yb) || (yb <= yc && yc <= ya))) return;
    double xs[2];
    int32_t n = 0;
    if (ya == yb) {
        xs[n++] = a->pos[0];
        xs[n++] = b->pos[0];
    } else {
        xs[n++] = a->pos[0] + (yc - ya) * ((double)b->pos[0] - a->pos[0]) / (yb - ya);
    }
    for (int32_t i = 0; i < n; i++) {
        if (xs[i] < *lo) *lo = xs[i];
        if (xs[i] > *hi) *hi = xs[i];
    }
}

void raster_triangle(const Raster& r, const kiv_soft_texture* tex, const kiv_vertex* v0, const kiv_vertex* v1,
                     const kiv_vertex* v2) {
    double area = ((double)v2->pos[1] - v0->pos[1]) * ((double)v1->pos[0] - v0->pos[0]) -
                  ((double)v2->pos[0] - v0->pos[0]) * ((double)v1->pos[1] - v0->pos[1]);
    if (!(fabs(area) >= 1e-8)) return;
    // Orient to positive area; the shape still comes from the first vertex.
    const kiv_vertex* p[3] = {v0, v1, v2};
    if (area < 0.0) {
        p[1] = v2;
        p[2] = v1;
        area = -area;
    }
    float min_x = kiv_minf(kiv_minf(v0->pos[0], v1->pos[0]), v2->pos[0]);
    float max_x = kiv_maxf(kiv_maxf(v0->pos[0], v1->pos[0]), v2->pos[0]);
    float min_y = kiv_minf(kiv_minf(v0->pos[1], v1->pos[1]), v2->pos[1]);
    float max_y = kiv_maxf(kiv_maxf(v0->pos[1], v1->pos[1]), v2->pos[1]);
    int32_t bx0 = kiv_soft_clamp(floor(min_x), r.x0, r.x1), bx1 = kiv_soft_clamp(ceil(max_x), r.x0, r.x1);
    int32_t by0 = kiv_soft_clamp(floor(min_y), r.y0, r.y1), by1 = kiv_soft_clamp(ceil(max_y), r.y0, r.y1);
    if (bx0 >= bx1 || by0 >= by1) return;

    const Edge e[3] = {edge_of(p[1], p[2]), edge_of(p[2], p[0]), edge_of(p[0], p[1])};
    const Shape s = shape_of(v0, tex);
    const bool flat = v0->color == v1->color && v0->color == v2->color;
    float c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (flat) unpack(v0->color, c);
    uint8_t cb[3][4];
    for (int i = 0; i < 3; i++) memcpy(cb[i], &p[i]->color, 4);
    const double inv_area = 1.0 / area;

    with_mode(s.mode, [&]<int32_t M>() {
        for (int32_t y = by0; y < by1; y++) {
            double yc = (double)y + 0.5;
            double lo = INFINITY, hi = -INFINITY;
            cross_row(v0, v1, yc, &lo, &hi);
            cross_row(v1, v2, yc, &lo, &hi);
            cross_row(v2, v0, yc, &lo, &hi);
            if (!(lo <= hi)) continue;
            int32_t x0 = kiv_soft_clamp(floor(lo) - 1.0, bx0, bx1);
            int32_t x1 = kiv_soft_clamp(ceil(hi) + 1.0, bx0, bx1);
            double row_term[3];
            for (int i = 0; i < 3; i++) row_term[i] = e[i].dx * (yc - e[i].ay);
            uint8_t* px = row_of(r, y) + (int64_t)x0 * 4;
            for (int32_t x = x0; x < x1; x++, px += 4) {
                double xc = (double)x + 0.5;
                double w[3];
                bool inside = true;
                for (int i = 0; i < 3; i++) {
                    double f = e[i].sign * (row_term[i] - e[i].dy * (xc - e[i].ax));
                    if (!(f > 0.0 || (f == 0.0 && e[i].takes_zero))) {
                        inside = false;
                        break;
                    }
                    w[i] = f * inv_area;
                }
                if (!inside) continue;
                float l0 = (float)w[0], l1 = (float)w[1], l2 = (float)w[2];
                if (!flat)
                    for (int k = 0; k < 4; k++)
                        c[k] = (l0 * cb[0][k] + l1 * cb[1][k] + l2 * cb[2][k]) / 255.0f;
                float u = l0 * p[0]->uv[0] + l1 * p[1]->uv[0] + l2 * p[2]->uv[0];
                float v = l0 * p[0]->uv[1] + l1 * p[1]->uv[1] + l2 * p[2]->uv[1];
                float lx = l0 * p[0]->local[0] + l1 * p[1]->local[0] + l2 * p[2]->local[0];
                float ly = l0 * p[0]->local[1] + l1 * p[1]->local[1] + l2 * p[2]->local[1];
                float out[4];
                if (shade_as<M>(s, c, lx, ly, u, v, out)) blend(px, out, r.ri, r.bi);
            }
        }
    });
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

// The texel under a pixel centre at texel position t (size x u), truncated; -1 when
// that index lies outside the texture.
inline int32_t texel_index(float t, int32_t size) {
    if (!(t > -1.0f && t < (float)size)) return -1;
    return (int32_t)t;
}

// What every row of a fast-path quad shares.
struct QuadRow {
    const kiv_vertex* tl;
    float left, top;
    float du, dv; // per pixel along x, per row along y
    const Shape* s;
};

inline float quad_u(const QuadRow& q, int32_t x) { return q.tl->uv[0] + ((float)x + 0.5f - q.left) * q.du; }
inline float quad_lx(const QuadRow& q, int32_t x) { return ((float)x + 0.5f - q.tl->pos[0]) + q.tl->local[0]; }

// Shades pixels x0..x1 - 1 of one quad row one by one.
void shade_span(const Raster& r, uint8_t* row, const QuadRow& q, int32_t x0, int32_t x1, const float c[4], float ly,
                float v) {
    if (x0 >= x1) return;
    with_mode(q.s->mode, [&]<int32_t M>() {
        uint8_t* px = row + (int64_t)x0 * 4;
        for (int32_t x = x0; x < x1; x++, px += 4) {
            float out[4];
            if (shade_as<M>(*q.s, c, quad_lx(q, x), ly, quad_u(q, x), v, out)) blend(px, out, r.ri, r.bi);
        }
    });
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

// gauss_factor of four values; a lane that gauss_factor would not be given (NaN, or
// above 2.8) comes out as anything, but reads only inside the table.
inline __m128 gauss_factor4(__m128 x) {
    const __m128 f = _mm_mul_ps(_mm_add_ps(x, _mm_set1_ps(4.0f)), _mm_set1_ps(kGaussScale));
    const __m128i i = _mm_cvttps_epi32(f);
    const __m128i top = _mm_cmpgt_epi32(i, _mm_set1_epi32(1023));
    const __m128i below_zero = _mm_cmpgt_epi32(_mm_setzero_si128(), i);
    const __m128i at = _mm_andnot_si128(below_zero, _mm_or_si128(_mm_and_si128(top, _mm_set1_epi32(1023)),
                                                                 _mm_andnot_si128(top, i)));
    alignas(16) int32_t index[4];
    alignas(16) float lo[4], hi[4];
    _mm_store_si128((__m128i*)index, at);
    for (int k = 0; k < 4; k++) {
        lo[k] = kiv_soft_gauss_table[index[k]];
        hi[k] = kiv_soft_gauss_table[index[k] + 1];
    }
    const __m128 a = _mm_load_ps(lo), b = _mm_load_ps(hi);
    const __m128 between = _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), _mm_sub_ps(f, _mm_cvtepi32_ps(i))));
    const __m128 beyond = pick(_mm_castsi128_ps(top), _mm_set1_ps(kiv_soft_gauss_table[1024]), between);
    return pick(_mm_cmple_ps(x, _mm_set1_ps(-4.0f)), _mm_set1_ps(1.0f), beyond);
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

// The quad's part of an edge row, set once per quad.
void edge_quad(const QuadRow& q, EdgeRow* e) {
    const Shape& s = *q.s;
    e->pos = _mm_set1_ps(q.tl->pos[0]);
    e->local = _mm_set1_ps(q.tl->local[0]);
    e->hx = _mm_set1_ps(s.hx);
    for (int k = 0; k < 4; k++) e->border[k] = _mm_set1_ps(s.border[k]);
    e->param = _mm_set1_ps(s.param);
    e->bordered = s.param > 0.0f;
    e->shadow_den = kiv_maxf(s.param, 0.01f) * 1.4142135f;
}

// The corner radii of a row at local y, left and right, as they apply.
inline void row_radii(const Shape& s, float ly, float* left, float* right) {
    const float lim = kiv_minf(s.hx, s.hy);
    *left = ly < 0.0f ? s.radii[0] : s.radii[3];
    *right = ly < 0.0f ? s.radii[1] : s.radii[2];
    if (*left > lim) *left = lim;
    if (*right > lim) *right = lim;
}

// The row's part: its corner radii, its offset from the straight sides and its colour.
void edge_row(const float c[4], float ly, float left, float right, float hy, EdgeRow* e) {
    e->rad_left = _mm_set1_ps(left);
    e->rad_right = _mm_set1_ps(right);
    e->ay_hy = _mm_set1_ps(fabsf(ly) - hy);
    for (int k = 0; k < 4; k++) e->colour[k] = _mm_set1_ps(c[k]);
    e->colour[4] = _mm_loadu_ps(c);
}

// The offsets of a group from the corner centre, as box_distance4 takes them.
struct GroupOffsets {
    __m128 rad, qx, qy;
};

inline GroupOffsets group_offsets(const EdgeRow& e, __m128 lx) {
    const __m128 rad = pick(_mm_cmplt_ps(lx, _mm_setzero_ps()), e.rad_left, e.rad_right);
    const __m128 abs_lx = _mm_andnot_ps(_mm_set1_ps(-0.0f), lx);
    return GroupOffsets{rad, _mm_add_ps(_mm_sub_ps(abs_lx, e.hx), rad), _mm_add_ps(e.ay_hy, rad)};
}

// box_distance of four pixels from their offsets.
inline __m128 box_distance4(const GroupOffsets& o) {
    const __m128 zero = _mm_setzero_ps();
    const __m128 mx = _mm_max_ps(zero, o.qx), my = _mm_max_ps(zero, o.qy);
    const __m128 sq = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(mx, mx), _mm_mul_ps(my, my)));
    return _mm_sub_ps(_mm_add_ps(_mm_min_ps(zero, _mm_max_ps(o.qy, o.qx)), sq), o.rad);
}

// shade_box<M> of four pixels at distances d: their colours, the lanes it draws, and
// among those the ones covered fully (covered<M>).
template <int32_t M>
inline Lanes shade_box4(const EdgeRow& e, __m128 d, __m128* drawn, __m128* full) {
    Lanes out;
    const __m128 one = _mm_set1_ps(1.0f);
    if (M == KIV_VERTEX_MODE_BOX) {
        const __m128 t = _mm_sub_ps(_mm_set1_ps(0.5f), d);
        *drawn = _mm_cmpnlt_ps(t, _mm_setzero_ps());
        const __m128 outer = clamp01_4(t);
        const __m128 inner = e.bordered ? clamp01_4(_mm_sub_ps(_mm_set1_ps(0.5f), _mm_add_ps(d, e.param))) : outer;
        // Without a border inner is outer, so one test serves both cases of covered<M>.
        *full = _mm_and_ps(*drawn, _mm_and_ps(_mm_cmpeq_ps(outer, one), _mm_cmpeq_ps(inner, one)));
        const __m128 f = _mm_mul_ps(e.colour[3], inner);
        if (!e.bordered) {
            // The border's share is a finite colour times 0: adding it changes no bit.
            for (int k = 0; k < 3; k++) out.ch[k] = _mm_mul_ps(e.colour[k], f);
            out.ch[3] = f;
            return out;
        }
        const __m128 b = _mm_mul_ps(e.border[3], _mm_sub_ps(outer, inner));
        for (int k = 0; k < 3; k++)
            out.ch[k] = _mm_add_ps(_mm_mul_ps(e.colour[k], f), _mm_mul_ps(e.border[k], b));
        out.ch[3] = _mm_add_ps(f, b);
        return out;
    }
    const __m128 x = _mm_div_ps(d, _mm_set1_ps(e.shadow_den));
    *drawn = _mm_cmple_ps(x, _mm_set1_ps(2.8f));
    const __m128 factor = _mm_and_ps(*drawn, gauss_factor4(x));
    *full = _mm_and_ps(*drawn, _mm_cmpeq_ps(factor, one));
    const __m128 a = _mm_mul_ps(e.colour[3], factor);
    for (int k = 0; k < 3; k++) out.ch[k] = _mm_mul_ps(e.colour[k], a);
    out.ch[3] = a;
    return out;
}

// True when no pixel of a walk is touched: the pixel nearest its end, the one nearest
// the box among them, gets no coverage. Along a walk the local x keeps its sign, so
// the corner radius stays, and the distance only falls towards the end; with finite
// local x at both ends that holds for every pixel in between. Only rows beyond a
// straight top or bottom side can be untouched: others are not tried.
template <int32_t M>
bool walk_untouched(const QuadRow& q, const EdgeRow& e, float ly, int32_t from, int32_t last) {
    if (!(fabsf(ly) > q.s->hy)) return false;
    const float first_lx = quad_lx(q, from), last_lx = quad_lx(q, last);
    if (!isfinite(first_lx) || !isfinite(last_lx)) return false;
    const float d = _mm_cvtss_f32(box_distance4(group_offsets(e, _mm_set1_ps(last_lx))));
    if (M == KIV_VERTEX_MODE_BOX) return 0.5f - d <= 0.0f;
    return d / e.shadow_den > 2.8f;
}

// A one-group walk of an earlier row of the same quad, kept for the rows beside a
// straight side. There the offset past the corner centre along the side, qy, is at
// most 0 and at most the offset across it, qx: the distance then depends on qx and
// the radius alone, so a row with the same qx, radius and colour shades the group
// alike, and pixels stored alike blend alike.
struct WalkMemo {
    bool held;
    int32_t from, to;
    bool stop_covered;
    __m128 qx, rad, colour;
    Lanes out;
    __m128 mask;
    int32_t result; // what the walk returned
    bool have_pixels;
    __m128i under, over; // the group's pixels before and after the last blend
};

// Whether the distance of every lane depends on qx and the radius alone.
inline bool beside_side(const GroupOffsets& o) {
    return _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(o.qy, _mm_setzero_ps()), _mm_cmpge_ps(o.qx, o.qy))) == 0xf;
}

inline bool same_bits(__m128 a, __m128 b) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_castps_si128(a), _mm_castps_si128(b))) == 0xffff;
}

// Blends a remembered group, reusing its last result where the pixels under it repeat.
inline void blend_remembered(uint8_t* px, int32_t n, bool low, WalkMemo* m, int32_t ri) {
    const __m128i stored = load_group(px, n, low);
    if (!m->have_pixels || _mm_movemask_epi8(_mm_cmpeq_epi32(stored, m->under)) != 0xffff) {
        m->under = stored;
        m->over = blend4(stored, m->out, m->mask, ri);
        m->have_pixels = true;
    }
    store_group(px, n, low, m->over);
}

// Box or shadow pixels of one quad row from `from` towards `to` (excluded), four at a
// time. With `stop_covered` the walk ends at the first fully covered pixel, whose
// position it returns: along a row the distance to the box grows with the distance
// from its centre line, so every pixel from there to the centre is covered too.
template <int32_t M>
[[gnu::always_inline]] inline int32_t shade_box_edge(const Raster& r, uint8_t* row, const QuadRow& q, int32_t from, int32_t to, const EdgeRow& e,
                       float ly, bool stop_covered, WalkMemo* memo) {
    if (from == to) return to;
    const int32_t step = from <= to ? 1 : -1;
    if (walk_untouched<M>(q, e, ly, from, to - step)) return to;
    const bool up = step > 0;
    const int32_t ri = r.ri;
    for (int32_t x = from; x != to;) {
        const int32_t left = up ? to - x : x - to;
        const int32_t n = left < 4 ? left : 4;
        const int32_t lo = up ? x : x - 3; // the group's lowest pixel
        const __m128 lx = _mm_add_ps(_mm_sub_ps(centres4(lo), e.pos), e.local);
        const GroupOffsets o = group_offsets(e, lx);
        const bool first = x == from, side = first && beside_side(o);
        if (side && memo->held && memo->from == from && memo->to == to && memo->stop_covered == stop_covered &&
            same_bits(memo->qx, o.qx) && same_bits(memo->rad, o.rad) && same_bits(memo->colour, e.colour[4])) {
            blend_remembered(row + (int64_t)lo * 4, n, up, memo, ri);
            return memo->result;
        }
        __m128 drawn, full;
        const Lanes out = shade_box4<M>(e, box_distance4(o), &drawn, &full);
        const __m128 valid = n == 4 ? _mm_castsi128_ps(_mm_set1_epi32(-1)) : lanes_mask(n, up);
        __m128 mask = _mm_and_ps(drawn, valid);
        int32_t stop = -1;
        const int full_bits = _mm_movemask_ps(_mm_and_ps(full, valid));
        if (stop_covered && full_bits) {
            // The first covered lane in walk order; only the lanes before it blend.
            stop = up ? __builtin_ctz((unsigned)full_bits) : 31 - __builtin_clz((unsigned)full_bits);
            mask = _mm_and_ps(mask, lanes_mask(up ? stop : 3 - stop, up));
        }
        const int32_t result = stop >= 0 ? lo + stop : n == left ? to : INT32_MIN;
        if (side && result != INT32_MIN) {
            *memo = WalkMemo{true, from, to, stop_covered, o.qx, o.rad, e.colour[4], out, mask, result, false,
                             _mm_setzero_si128(), _mm_setzero_si128()};
            blend_remembered(row + (int64_t)lo * 4, n, up, memo, ri);
            return result;
        }
        if (_mm_movemask_ps(mask)) blend_group(row + (int64_t)lo * 4, n, up, out, mask, ri);
        if (stop >= 0) return lo + stop;
        x += up ? n : -n;
    }
    return to;
}

// Both walks of a box or shadow row, from x0 up to *a and from x1 - 1 down to *b - 1,
// leaving in *a and *b the ends of the interior they stopped at. One call serves both:
// most walks shade a group or two, and a call of its own would cost each about as much
// as one group.
template <int32_t M>
[[gnu::noinline]] void shade_box_edges(const Raster& r, uint8_t* row, const QuadRow& q, int32_t x0, int32_t x1,
                                       int32_t* a, int32_t* b, const EdgeRow& e, float ly, bool stop_covered,
                                       WalkMemo* left, WalkMemo* right) {
    *a = shade_box_edge<M>(r, row, q, x0, *a, e, ly, stop_covered, left);
    *b = shade_box_edge<M>(r, row, q, x1 - 1, *b - 1, e, ly, stop_covered, right) + 1;
}

// The first x from `from` towards `to` (excluded) where `inside` holds, or `to`, for an
// `inside` that holds on one run of x: the walk starts at `guess` and goes back to the
// run's start, or on to it, and only reads every x from `from` when the run lies
// behind the guess.
template <typename F>
int32_t first_inside(int32_t from, int32_t to, int32_t guess, F&& inside) {
    const int32_t step = from <= to ? 1 : -1;
    auto before_end = [&](int32_t x) { return step > 0 ? x < to : x > to; };
    int32_t x = guess;
    if (step > 0 ? x < from : x > from) x = from;
    if (before_end(x) && inside(x)) {
        while (x != from && inside(x - step)) x -= step;
        return x;
    }
    while (before_end(x) && !inside(x)) x += step;
    if (before_end(x)) return x;
    for (x = from; before_end(x) && !inside(x);) x += step;
    return x;
}

// Rows of a box or shadow quad kept for the rows below. A row depends on its local y
// only through |local y| and the corner radii of its half, so a corner row gives the
// bytes of the row as far from the centre line on the other side when the radii,
// colour and stored pixels match. Between the corners every pixel's distance to the
// box depends on its local x and the radii alone (the offset past the corner centre
// along the side is at most -inset, below the offset across it for every pixel the
// walks shade), so there any later row over the same pixels gets the bytes of an
// earlier one.
constexpr int32_t kRowMemoPixels = 512;    // wider rows between the corners are drawn each time
constexpr int32_t kCornerRowPixels = 128;  // and wider corner rows
constexpr int32_t kCornerRows = 16;        // corner rows kept
constexpr int32_t kCornerSlots = 32;       // hash slots for them
constexpr float kRowMemoSize = 1048576.0f; // half sizes up to this round finely enough
constexpr int32_t kRowMemoMisses = 4;      // misses in a row after which a quad stops looking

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

void row_memo_init(RowMemo* m) {
    m->middle.held = false;
    m->middle.under = m->middle_pixels[0];
    m->middle.over = m->middle_pixels[1];
    m->misses = m->corners = 0;
    memset(m->slot, -1, sizeof m->slot);
}

// Whether a kept row, found by its |local y|, was drawn as a row with these radii and
// colour over these pixels.
inline bool kept_row_matches(const KeptRow& k, int32_t pixels, float left, float right, const float c[4],
                             const uint8_t* span) {
    return k.held && k.pixels == pixels && memcmp(&k.rad_left, &left, 4) == 0 &&
           memcmp(&k.rad_right, &right, 4) == 0 &&
           _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_loadu_si128((const __m128i*)k.colour),
                                             _mm_loadu_si128((const __m128i*)c))) == 0xffff &&
           memcmp(k.under, span, (size_t)pixels * 4) == 0;
}

void keep_row_key(KeptRow* k, int32_t pixels, float ay, float left, float right, const float c[4],
                  const uint8_t* span) {
    k->held = false;
    k->pixels = pixels;
    k->ay = ay;
    k->rad_left = left;
    k->rad_right = right;
    memcpy(k->colour, c, sizeof k->colour);
    memcpy(k->under, span, (size_t)pixels * 4);
}

// The corner row kept for |local y| = ay, or a new one while there is room; null
// when neither.
KeptRow* corner_row(RowMemo* m, float ay) {
    uint32_t bits;
    memcpy(&bits, &ay, 4);
    static_assert(kCornerSlots == 32, "the hash keeps five bits");
    uint32_t at = (bits * 0x9e3779b1u) >> 27;
    for (; m->slot[at] >= 0; at = (at + 1) & (kCornerSlots - 1)) {
        KeptRow* k = &m->corner[m->slot[at]];
        if (memcmp(&k->ay, &ay, 4) == 0) return k;
    }
    if (m->corners == kCornerRows) return nullptr;
    m->slot[at] = (int8_t)m->corners;
    KeptRow* k = &m->corner[m->corners];
    k->held = false;
    k->ay = ay;
    k->under = m->corner_pixels[m->corners][0];
    k->over = m->corner_pixels[m->corners][1];
    m->corners++;
    return k;
}

// Where the rows on the other side rarely match (boxes over busy content or off the
// pixel grid), keeping corner rows costs more than it saves: once rows kept outrun
// twice the rows found by kCornerMisses, the quads of a band keep none for the next
// kCornerRest box quads.
constexpr int32_t kCornerMisses = 16;
constexpr int32_t kCornerRest = 256;

struct CornerCredit {
    int32_t credit; // twice the rows found less the rows kept, at most kCornerMisses
    int32_t rest;   // box quads left to keep no corner rows
};

// What the rows of one box or shadow quad hand on to the rows below: the walks beside
// its straight sides, and the interior's bounds for the last interior limit.
struct BoxMemo {
    WalkMemo left, right;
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
};

// Box quads of one shape whose left edges lie a whole number of pixels apart, as equal
// buttons in a column or the rows of a list, give the pixels the same distance from
// their left edge the same local x, float for float, and so the same bytes over the
// same pixels; a band keeps the rows of the last shapes it drew for the quads after
// them. The offset is taken as whole only where it is exact: both positions multiples
// of 1/65536 below 2^20, whose difference a double holds.
constexpr int32_t kKeptBoxSlots = 32;
constexpr double kKeptBoxGrid = 65536.0, kKeptBoxFar = 1048576.0;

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

// Whether `x` lies on the grid where whole-pixel offsets are exact.
inline bool on_box_grid(float x) {
    const double g = (double)x * kKeptBoxGrid;
    return fabs((double)x) < kKeptBoxFar && g == floor(g);
}

// The rows kept for a box of this quad's shape a whole number of pixels to its side,
// or the least recently used slot taken anew for them; null when the quad is off the
// grid.
RowMemo* kept_box(KeptBoxes* boxes, const QuadRow& q, int32_t x0, int32_t x1) {
    const Shape& s = *q.s;
    const float x = q.tl->pos[0];
    if (!on_box_grid(x)) return nullptr;
    BoxKey key;
    key.mode = s.mode;
    key.hx = s.hx;
    key.hy = s.hy;
    memcpy(key.radii, s.radii, sizeof key.radii);
    key.param = s.param;
    memcpy(key.border, s.border, sizeof key.border);
    key.local_x = q.tl->local[0];
    static_assert(sizeof(BoxKey) % 4 == 0, "the key hashes as whole words");
    uint32_t words[sizeof(BoxKey) / 4 + 1];
    memcpy(words, &key, sizeof key);
    words[sizeof(BoxKey) / 4] = (uint32_t)(((double)x - floor((double)x)) * kKeptBoxGrid);
    uint32_t sign = 0x9e3779b1u;
    for (uint32_t w : words) {
        sign = (sign ^ w) * 0x85ebca6bu;
        sign ^= sign >> 13;
    }
    KeptBox* oldest = &boxes->slot[0];
    const uint32_t stamp = ++boxes->stamp;
    for (KeptBox& k : boxes->slot) {
        if (k.held && k.sign == sign && memcmp(&k.key, &key, sizeof key) == 0) {
            const int32_t dx = x0 - k.x0;
            if (x1 - k.x1 == dx && (double)x - (double)k.x == (double)dx) {
                k.used = stamp;
                k.row.misses = 0;
                return &k.row;
            }
        }
        if (!k.held || k.used < oldest->used) oldest = &k;
        if (!oldest->held) break;
    }
    KeptBox& k = *oldest;
    k.held = true;
    k.used = stamp;
    k.sign = sign;
    k.key = key;
    k.x = x;
    k.x0 = x0;
    k.x1 = x1;
    row_memo_init(&k.row);
    return &k.row;
}

void box_quad(const QuadRow& q, BoxMemo* memo) {
    const Shape& s = *q.s;
    const bool shadow = s.mode == KIV_VERTEX_MODE_SHADOW;
    memo->left.held = memo->right.held = memo->bounds_held = false;
    memo->inset = shadow ? 5.656854f * kiv_maxf(s.param, 0.01f) : kiv_maxf(s.param, 0.0f) + 0.5f;
    const float largest = kiv_maxf(kiv_maxf(s.radii[0], s.radii[1]), kiv_maxf(s.radii[2], s.radii[3]));
    memo->rad = kiv_maxf(kiv_minf(largest, kiv_minf(s.hx, s.hy)), 0.0f);
    const float inset = memo->inset, rad = memo->rad;
    memo->keeps_rows = fabsf(s.hx) <= kRowMemoSize && fabsf(s.hy) <= kRowMemoSize;
    // Between the corners with a pixel's margin, not the bare bound: the rounding of
    // the offsets then cannot bring the offset along the side up to the one across it.
    memo->middle_below = s.hy - inset - rad - 1.0f;
    memo->full_below = s.hy - inset - rad;
    memo->edge_below = s.hy - inset;
    memo->lim_full = s.hx - inset;
    memo->lim_corner = s.hx - inset - rad;
    row_radii(s, -1.0f, &memo->radii[0][0], &memo->radii[0][1]);
    row_radii(s, 0.0f, &memo->radii[1][0], &memo->radii[1][1]);
    edge_quad(q, &memo->edge);
}

// A box or shadow row: the interior gets the plain colour, the rest is shaded. The
// interior starts at the inset where every row is covered, or at the first covered
// pixel from either end when that comes sooner (most of a rounded corner's rows).
template <int32_t M>
void box_row(const Raster& r, uint8_t* row, const QuadRow& q, int32_t x0, int32_t x1, const float c[4], float ly,
             BlendTables* bt, BoxMemo* memo) {
    const float ay = fabsf(ly);
    const int32_t pixels = x1 - x0;
    // row_radii of the row; a NaN local y takes the lower half's, as there.
    const float* radii = memo->radii[ly < 0.0f ? 0 : 1];
    const float left = radii[0], right = radii[1];
    KeptRow* kept = nullptr;
    if (memo->keeps_rows) {
        const bool middle = ay <= memo->middle_below;
        const float key = middle ? -1.0f : ay;
        if (middle && pixels <= kRowMemoPixels && memo->row->misses < kRowMemoMisses)
            kept = &memo->row->middle;
        else if (!middle && pixels <= kCornerRowPixels && memo->credit)
            kept = corner_row(memo->row, key);
        if (kept) {
            uint8_t* span = row + (int64_t)x0 * 4;
            const bool found = kept_row_matches(*kept, pixels, left, right, c, span);
            if (middle) {
                memo->row->misses = found ? 0 : memo->row->misses + 1;
            } else {
                // A row found saves drawing it; a row kept costs two copies.
                CornerCredit* cc = memo->credit;
                if (found)
                    cc->credit = cc->credit + 2 < kCornerMisses ? cc->credit + 2 : kCornerMisses;
                else
                    cc->credit--;
                if (cc->credit < -kCornerMisses) {
                    cc->credit = 0;
                    cc->rest = kCornerRest;
                }
            }
            if (found) {
                memcpy(span, kept->over, (size_t)pixels * 4);
                return;
            }
            keep_row_key(kept, pixels, key, left, right, c, span);
        }
    }
    const float lim = ay <= memo->full_below ? memo->lim_full : ay <= memo->edge_below ? memo->lim_corner : -1.0f;
    // The interior is where |local x| <= lim, worked out near where it should start.
    // Without one in the row's pixels the row parts at the box's centre line: the
    // walks from either end below stay in their own half, where the distance to the box
    // only falls towards the centre.
    // The bounds depend on the limit alone, which most rows of a box share.
    int32_t a, b;
    if (memo->bounds_held && memo->lim == lim) {
        a = memo->a;
        b = memo->b;
    } else {
        double centre = (double)q.tl->pos[0] - q.tl->local[0] - 0.5;
        auto inside = [&](int32_t x) { return fabsf(quad_lx(q, x)) <= lim; };
        a = lim >= 0.0f ? first_inside(x0, x1, kiv_soft_clamp(ceil(centre - lim), x0, x1), inside) : x1;
        if (a < x1)
            b = first_inside(x1 - 1, a - 1, kiv_soft_clamp(floor(centre + lim), a - 1, x1 - 1), inside) + 1;
        else
            a = b = first_inside(x0, x1, kiv_soft_clamp(ceil(centre), x0, x1),
                                 [&](int32_t x) { return quad_lx(q, x) >= 0.0f; });
        memo->bounds_held = true;
        memo->lim = lim;
        memo->a = a;
        memo->b = b;
    }
    // Interior spans store a colour as opaque from their own threshold, shaded pixels
    // from the blend's: covered pixels join a span only where the two agree.
    const float opaque_at = M == KIV_VERTEX_MODE_SHADOW ? kAlphaOpaque : kSpanOpaque;
    const bool join = !(c[3] >= opaque_at && c[3] < kAlphaOpaque);
    EdgeRow& e = memo->edge;
    edge_row(c, ly, left, right, q.s->hy, &e);
    shade_box_edges<M>(r, row, q, x0, x1, &a, &b, e, ly, join, &memo->left, &memo->right);
    fill_span(r, row, a, b, c, opaque_at, bt);
    if (kept) {
        memcpy(kept->over, row + (int64_t)x0 * 4, (size_t)pixels * 4);
        kept->held = true;
    }
}

// A glyph row whose texels map one to one onto pixels: nearest texel, zero skipped,
// four pixels at a time. Along x a quad's texel positions are the same on every row,
// so a quad of up to kGlyphGroups groups works them out once for all its rows.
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

GlyphGroup glyph_group(const GlyphQuad& g, int32_t x, int32_t n, int32_t width) {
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

void glyph_quad(const QuadRow& q, int32_t x0, int32_t x1, GlyphQuad* g) {
    const int32_t width = q.s->coverage->width;
    g->u0 = _mm_set1_ps(q.tl->uv[0]);
    g->left = _mm_set1_ps(q.left);
    g->du = _mm_set1_ps(q.du);
    g->size = _mm_set1_ps((float)width);
    g->held = x1 - x0 <= kGlyphGroups * 4;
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

// Where the same glyphs rarely come again over the same pixel (text over busy
// content, or in many colours), keeping them costs more than it saves: once quads kept
// outrun twice the quads found by kKeptGlyphMisses, the band keeps none for the next
// kKeptGlyphRest glyph quads.
constexpr int32_t kKeptGlyphMisses = 16;
constexpr int32_t kKeptGlyphRest = 256;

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
};

void band_memo_init(BandMemo* m, KeptBoxes* boxes = nullptr) {
    m->boxes = boxes;
    if (boxes) {
        boxes->stamp = 0;
        for (KeptBox& k : boxes->slot) k.held = false;
    }
    m->glyphs.held = false;
    m->glyphs.changes = m->glyphs.rest = 0;
    m->corners.credit = m->corners.rest = 0;
    for (KeptGlyph& k : m->kept_glyphs.slot) k.held = false;
    m->kept_glyphs.credit = m->kept_glyphs.rest = 0;
}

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
inline bool span_holds(const uint8_t* span, int32_t pixels, uint32_t pixel) {
    const __m128i want = _mm_set1_epi32((int32_t)pixel);
    for (int32_t x = 0; x < pixels; x += 4) {
        const int32_t n = pixels - x < 4 ? pixels - x : 4;
        const __m128i outside = _mm_andnot_si128(_mm_castps_si128(lanes_mask(n, true)), _mm_set1_epi32(-1));
        const __m128i same = _mm_cmpeq_epi32(load_group(span + (int64_t)x * 4, n, true), want);
        if (_mm_movemask_epi8(_mm_or_si128(same, outside)) != 0xffff) return false;
    }
    return true;
}

// Copies a span of up to kKeptGlyphPixels pixels.
inline void copy_span(uint8_t* to, const uint8_t* from, int32_t pixels) {
    for (int32_t x = 0; x < pixels; x += 4) {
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

// False when the command's clip leaves nothing of the band.
bool begin_command(const kiv_soft_band* b, const kiv_draw_cmd* cmd, BandMemo* memo, CommandDraw* c,
                   ClearAhead* ahead = nullptr) {
    const kiv_draw_data* dd = b->draw_data;
    int32_t x0 = kiv_soft_clamp(floor(cmd->clip[0]), b->x0, b->x1);
    int32_t y0 = kiv_soft_clamp(floor(cmd->clip[1]), b->y0, b->y1);
    int32_t x1 = kiv_soft_clamp(ceil((double)cmd->clip[0] + cmd->clip[2]), b->x0, b->x1);
    int32_t y1 = kiv_soft_clamp(ceil((double)cmd->clip[1] + cmd->clip[3]), b->y0, b->y1);
    if (x0 >= x1 || y0 >= y1) return false;
    c->b = b;
    c->v = dd->vertices;
    c->idx = kiv_soft_command_indices(dd, cmd);
    c->tex = kiv_soft_texture_find(b->renderer, cmd->texture ? cmd->texture : dd->default_texture);
    c->r = raster_of(b, x0, y0, x1, y1);
    c->memo = memo;
    c->ahead = ahead;
    return true;
}

// False when the vertices all lie on the far side of one edge of the clip: both paths
// draw only between the floor and the ceiling of a primitive's extent. A NaN
// coordinate keeps the primitive.
bool may_reach(const Raster& r, const kiv_vertex* const* v, int n) {
    // Each side is given up at the first vertex on its near side, mostly the first.
    auto all = [&](auto&& beyond) {
        for (int i = 0; i < n; i++)
            if (!beyond((double)v[i]->pos[0], (double)v[i]->pos[1])) return false;
        return true;
    };
    return !(all([&](double x, double) { return x <= r.x0; }) || all([&](double x, double) { return x >= r.x1; }) ||
             all([&](double, double y) { return y <= r.y0; }) || all([&](double, double y) { return y >= r.y1; }));
}

// Clears the band's rows down to the lowest a primitive may draw in, the ceiling of
// its extent (every row of the clip for a NaN), when the walk clears as it goes.
void clear_ahead(const CommandDraw& c, const kiv_vertex* const* v, int n) {
    ClearAhead* a = c.ahead;
    if (!a) return;
    float bottom = v[0]->pos[1];
    bool nan = bottom != bottom;
    for (int i = 1; i < n; i++) {
        nan |= v[i]->pos[1] != v[i]->pos[1];
        bottom = kiv_maxf(bottom, v[i]->pos[1]);
    }
    const int32_t to = nan ? c.r.y1 : kiv_soft_ceil_within(bottom, c.r.y0, c.r.y1);
    if (to <= a->to) return;
    kiv_soft_clear_rect(c.b->target, c.b->stride, a->value, c.b->x0, a->to, c.b->x1, to);
    a->to = to;
}

void draw_triangle(const CommandDraw& c, uint64_t k) {
    const kiv_vertex* v[3] = {&c.v[c.idx[k]], &c.v[c.idx[k + 1]], &c.v[c.idx[k + 2]]};
    if (!may_reach(c.r, v, 3)) return;
    clear_ahead(c, v, 3);
    raster_triangle(c.r, c.tex, v[0], v[1], v[2]);
}

// The rectangle fast path; quads share `band` when given.
int raster_quad(const kiv_soft_band* b, const kiv_vertex* tl, const kiv_vertex* tr, const kiv_vertex* br,
                const kiv_vertex* bl, const kiv_soft_texture* tex, int32_t cx0, int32_t cy0, int32_t cx1, int32_t cy1,
                BandMemo* band) {
    float left = tl->pos[0], right = tr->pos[0], top = tl->pos[1], bottom = bl->pos[1];
    if (!(tl->pos[1] == tr->pos[1] && tr->pos[0] == br->pos[0] && bl->pos[1] == br->pos[1] &&
          tl->pos[0] == bl->pos[0] && left < right && top < bottom))
        return 0;
    if (tl->color != tr->color || bl->color != br->color) return 0;
    const Shape s = shape_of(tl, tex);
    if (s.mode == KIV_VERTEX_MODE_DITHER) return 0;
    if (cx0 < 0) cx0 = 0;
    if (cy0 < 0) cy0 = 0;
    if (cx1 > b->width) cx1 = b->width;
    if (cy1 > b->height) cy1 = b->height;

    // Pixel centres inside [left, right) x [top, bottom).
    int32_t x0 = kiv_soft_ceil_within((double)left - 0.5, cx0, cx1);
    int32_t x1 = kiv_soft_ceil_within((double)right - 0.5, cx0, cx1);
    int32_t y0 = kiv_soft_ceil_within((double)top - 0.5, cy0, cy1);
    int32_t y1 = kiv_soft_ceil_within((double)bottom - 0.5, cy0, cy1);
    if (x0 >= x1 || y0 >= y1) return 1;

    const Raster r = raster_of(b, cx0, cy0, cx1, cy1);
    QuadRow q;
    q.tl = tl;
    q.left = left;
    q.top = top;
    q.du = (tr->uv[0] - tl->uv[0]) / (right - left);
    q.dv = (bl->uv[1] - tl->uv[1]) / (bottom - top);
    q.s = &s;
    bool one_to_one = s.coverage && fabsf((float)s.coverage->width * q.du - 1.0f) < 0.001f &&
                      fabsf((float)s.coverage->height * q.dv - 1.0f) < 0.001f;
    BlendTables bt;
    bt.valid = bt.have_last = false;
    bt.recent_pixels = 0;
    memset(bt.recent, 0, sizeof bt.recent);
    // Every row's colour; a quad whose top and bottom colours differ works it out per row.
    const bool gradient = tl->color != bl->color;
    float c[4];
    row_colour(tl, bl, ((float)y0 + 0.5f - top) / (bottom - top), c);
    auto rows = [&](auto&& draw_row) {
        uint8_t* row = row_of(r, y0);
        for (int32_t y = y0; y < y1; y++, row += r.stride) {
            const float cy = (float)y + 0.5f;
            if (gradient) row_colour(tl, bl, (cy - top) / (bottom - top), c);
            draw_row(row, cy);
        }
    };
    auto local_y = [&](float cy) { return (cy - tl->pos[1]) + tl->local[1]; };
    auto texel_v = [&](float cy) { return tl->uv[1] + (cy - top) * q.dv; };
    switch (s.mode) {
    case KIV_VERTEX_MODE_BOX:
    case KIV_VERTEX_MODE_SHADOW: {
        BoxMemo memo;
        box_quad(q, &memo);
        memo.row = band && band->boxes && memo.keeps_rows ? kept_box(band->boxes, q, x0, x1) : nullptr;
        if (!memo.row) {
            memo.row = &memo.own;
            row_memo_init(memo.row);
        }
        memo.credit = nullptr;
        if (band) {
            if (band->corners.rest > 0)
                band->corners.rest--;
            else
                memo.credit = &band->corners;
        }
        if (s.mode == KIV_VERTEX_MODE_BOX)
            rows([&](uint8_t* row, float cy) {
                box_row<KIV_VERTEX_MODE_BOX>(r, row, q, x0, x1, c, local_y(cy), &bt, &memo);
            });
        else
            rows([&](uint8_t* row, float cy) {
                box_row<KIV_VERTEX_MODE_SHADOW>(r, row, q, x0, x1, c, local_y(cy), &bt, &memo);
            });
        break;
    }
    case KIV_VERTEX_MODE_GLYPH:
        if (s.coverage && one_to_one) {
            GlyphQuad glyph;
            glyph_quad(q, x0, x1, &glyph);
            GlyphMemo* memo = band ? &band->glyphs : nullptr;
            __m128 colour[4];
            glyph_colour(c, memo, colour);
            bool found = false;
            KeptGlyph* kept = band && !gradient ? kept_glyph(&band->kept_glyphs, q, glyph, x0, x1, y0, y1, c,
                                                             texel_v((float)y0 + 0.5f), &found)
                                                : nullptr;
            if (!kept) {
                rows([&](uint8_t* row, float cy) {
                    if (gradient) glyph_colour(c, memo, colour);
                    glyph_row(r, row, q, glyph, x0, x1, colour, texel_v(cy), memo);
                });
                break;
            }
            // Rows over the kept quad's pixel that read the kept texel rows are copied;
            // a quad not found is kept while every row lies over its first pixel.
            const int32_t pixels = x1 - x0;
            uint8_t* first = row_of(r, y0) + (int64_t)x0 * 4;
            bool keeping = !found;
            if (keeping) memcpy(&kept->under, first, 4);
            int32_t k = 0;
            rows([&](uint8_t* row, float cy) {
                uint8_t* span = row + (int64_t)x0 * 4;
                const float v = texel_v(cy);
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
            break;
        }
        if (s.coverage) {
            rows([&](uint8_t* row, float cy) { shade_span(r, row, q, x0, x1, c, local_y(cy), texel_v(cy)); });
            break;
        }
        [[fallthrough]];
    case KIV_VERTEX_MODE_SOLID:
        rows([&](uint8_t* row, float) { fill_span(r, row, x0, x1, c, kSpanOpaque, &bt); });
        break;
    default:
        rows([&](uint8_t* row, float cy) { shade_span(r, row, q, x0, x1, c, local_y(cy), texel_v(cy)); });
        break;
    }
    return 1;
}

// A quad the rectangle path does not take is drawn as its two triangles.
void draw_quad(const CommandDraw& c, uint64_t k) {
    const kiv_vertex* a = &c.v[c.idx[k]];
    const kiv_vertex* v[4] = {a, a + 1, a + 2, a + 3};
    if (!may_reach(c.r, v, 4)) return;
    clear_ahead(c, v, 4);
    if (raster_quad(c.b, a, a + 1, a + 2, a + 3, c.tex, c.r.x0, c.r.y0, c.r.x1, c.r.y1, c.memo)) return;
    draw_triangle(c, k);
    draw_triangle(c, k + 3);
}

void draw_command(const kiv_soft_band* b, const kiv_draw_cmd* cmd, BandMemo* memo, ClearAhead* ahead = nullptr) {
    CommandDraw c;
    if (!begin_command(b, cmd, memo, &c, ahead)) return;
    kiv_soft_walk_command(
        b->draw_data, cmd, [&](uint64_t k) { draw_quad(c, k); }, [&](uint64_t k) { draw_triangle(c, k); });
}

// The band within its target; false when nothing of it is left.
bool band_within(const kiv_soft_band* job, kiv_soft_band* b) {
    if (!job || !job->target) return false;
    *b = *job;
    if (b->x0 < 0) b->x0 = 0;
    if (b->y0 < 0) b->y0 = 0;
    if (b->x1 > b->width) b->x1 = b->width;
    if (b->y1 > b->height) b->y1 = b->height;
    return b->x0 < b->x1 && b->y0 < b->y1;
}

// The band within its target; false when nothing of it is left or there is nothing
// to draw.
bool clamp_band(const kiv_soft_band* job, kiv_soft_band* b) {
    if (!job || !job->draw_data || !band_within(job, b)) return false;
    const kiv_draw_data* dd = b->draw_data;
    return dd->commands && dd->indices && dd->vertices;
}

kiv_soft_texture* live_slot(kiv_soft_renderer* r, uint64_t id) {
    if (!r || id == 0 || id > (uint64_t)r->slot_count) return nullptr;
    kiv_soft_texture* t = &r->slots[id - 1];
    return t->live ? t : nullptr;
}

// A texel position limited to -1 .. size (NaN gives -1): beyond that the clamped
// texel indices no longer change, and the integer conversion stays defined.
inline float limit_texel(float f, int32_t size) { return f > -1.0f ? (f < (float)size ? f : (float)size) : -1.0f; }

int32_t clamp_i32(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v; }

} // namespace

void kiv_soft_clear_rect(uint8_t* target, int32_t stride, uint32_t value, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    const __m128i four = _mm_set1_epi32((int32_t)value);
    for (int32_t y = y0; y < y1; y++) {
        uint8_t* px = target + (int64_t)y * stride + (int64_t)x0 * 4;
        int32_t x = x0;
        for (; x + 16 <= x1; x += 16, px += 64) {
            _mm_storeu_si128((__m128i*)px, four);
            _mm_storeu_si128((__m128i*)(px + 16), four);
            _mm_storeu_si128((__m128i*)(px + 32), four);
            _mm_storeu_si128((__m128i*)(px + 48), four);
        }
        for (; x + 4 <= x1; x += 4, px += 16) _mm_storeu_si128((__m128i*)px, four);
        for (; x < x1; x++, px += 4) memcpy(px, &value, 4);
    }
}

const kiv_soft_texture* kiv_soft_texture_find(const kiv_soft_renderer* r, uint64_t id) {
    return live_slot(const_cast<kiv_soft_renderer*>(r), id);
}

extern "C" {

kiv_soft_renderer* kiv_soft_renderer_create(void) {
    kiv_soft_renderer* r = (kiv_soft_renderer*)calloc(1, sizeof(kiv_soft_renderer));
    if (!r) return nullptr;
    // Once per process, and no renderer made on another thread meanwhile reads the
    // table half filled.
    static const bool gauss_filled = (fill_gauss_table(), true);
    (void)gauss_filled;
    int32_t n = kiv_processor_count();
    r->band_threads = n < 1 ? 1 : n > 8 ? 8 : n;
    return r;
}

void kiv_soft_renderer_destroy(kiv_soft_renderer* r) {
    if (!r) return;
    for (int32_t i = 0; i < r->slot_count; i++) free(r->slots[i].pixels);
    free(r->slots);
    free(r->tile_hashes);
    free(r->tile_hashes_prev);
    free(r->tile_marks);
    kiv_soft_bins_destroy(r->bins);
    kiv_workers_destroy((kiv_workers*)r->workers);
    free(r);
}

int kiv_soft_set_threads(kiv_soft_renderer* r, int32_t n) {
    if (!r) return 0;
    r->band_threads = n <= 0 ? 1 : n > 32 ? 32 : n;
    return 1;
}

kiv_texture_ops* kiv_soft_texture_ops(kiv_texture_ops* ops, kiv_soft_renderer* r) {
    if (!ops) return nullptr;
    ops->user = r;
    ops->create = kiv_soft_texture_create;
    ops->update = kiv_soft_texture_update;
    ops->destroy = kiv_soft_texture_destroy;
    return ops;
}

uint64_t kiv_soft_texture_create(void* renderer, int32_t width, int32_t height, int32_t channels,
                                 const void* pixels) {
    kiv_soft_renderer* r = (kiv_soft_renderer*)renderer;
    if (!r || channels < 1 || channels > 4) return 0;
    if (width <= 0 || height <= 0) {
        width = height = 1;
        pixels = nullptr;
    }
    uint64_t bytes = (uint64_t)width * (uint64_t)height * (uint64_t)channels;
    if (bytes > kMaxTextureBytes) return 0;

    int32_t i = 0;
    while (i < r->slot_count && r->slots[i].live) i++;
    if (i == r->slot_count) {
        if (r->slot_count == r->slot_capacity) {
            int64_t cap = r->slot_capacity ? (int64_t)r->slot_capacity * 2 : kFirstSlots;
            uint64_t size = (uint64_t)cap * sizeof(kiv_soft_texture);
            if (cap > INT32_MAX || size > SIZE_MAX) kiv_mem_oom_abort();
            kiv_soft_texture* grown = (kiv_soft_texture*)realloc(r->slots, (size_t)size);
            if (!grown) kiv_mem_oom_abort();
            r->slots = grown;
            r->slot_capacity = (int32_t)cap;
        }
        r->slots[r->slot_count++] = kiv_soft_texture{};
    }
    uint64_t id = (uint64_t)i + 1;
    kiv_soft_texture_touch(r, id, 0, 0, width, height);
    kiv_soft_texture* t = &r->slots[i];
    t->width = width;
    t->height = height;
    t->channels = channels;
    t->live = 1;
    t->pixels = (uint8_t*)malloc((size_t)bytes);
    if (!t->pixels) kiv_mem_oom_abort();
    if (pixels)
        memcpy(t->pixels, pixels, (size_t)bytes);
    else
        memset(t->pixels, 0, (size_t)bytes);
    return id;
}

void kiv_soft_texture_update(void* renderer, uint64_t id, int32_t x, int32_t y, int32_t w, int32_t h,
                             const void* pixels, int32_t stride) {
    kiv_soft_renderer* r = (kiv_soft_renderer*)renderer;
    kiv_soft_texture* t = live_slot(r, id);
    if (!t || !pixels) return;
    kiv_soft_texture_touch(r, id, x, y, clamp_i32((int64_t)x + w), clamp_i32((int64_t)y + h));
    int64_t c0 = x > 0 ? x : 0;
    int64_t c1 = (int64_t)x + w < t->width ? (int64_t)x + w : t->width;
    if (c0 >= c1 || h <= 0) return;
    // Only source rows that land inside the texture are read.
    int64_t r0 = y < 0 ? -(int64_t)y : 0;
    int64_t r1 = (int64_t)t->height - y < h ? (int64_t)t->height - y : h;
    size_t row_bytes = (size_t)((c1 - c0) * t->channels);
    const uint8_t* src = (const uint8_t*)pixels + (c0 - x) * t->channels;
    for (int64_t row = r0; row < r1; row++)
        memcpy(t->pixels + (((int64_t)y + row) * t->width + c0) * t->channels, src + row * stride, row_bytes);
}

void kiv_soft_texture_destroy(void* renderer, uint64_t id) {
    kiv_soft_texture* t = live_slot((kiv_soft_renderer*)renderer, id);
    if (!t) return;
    free(t->pixels);
    t->pixels = nullptr;
    t->live = 0;
}

float kiv_soft_sample_alpha(int32_t width, int32_t height, const uint8_t* pixels, float u, float v) {
    if (!pixels || width <= 0 || height <= 0) return 0.0f;
    float fx = limit_texel(u * (float)width - 0.5f, width);
    float fy = limit_texel(v * (float)height - 0.5f, height);
    float flx = floorf(fx), fly = floorf(fy);
    int32_t x0 = (int32_t)flx, y0 = (int32_t)fly;
    float tx = fx - flx, ty = fy - fly;
    int32_t xa = x0 < 0 ? 0 : x0 > width - 1 ? width - 1 : x0;
    int32_t xb = x0 + 1 < 0 ? 0 : x0 + 1 > width - 1 ? width - 1 : x0 + 1;
    int32_t ya = y0 < 0 ? 0 : y0 > height - 1 ? height - 1 : y0;
    int32_t yb = y0 + 1 < 0 ? 0 : y0 + 1 > height - 1 ? height - 1 : y0 + 1;
    const uint8_t* ra = pixels + (int64_t)ya * width;
    const uint8_t* rb = pixels + (int64_t)yb * width;
    float top = (float)ra[xa] * (1.0f - tx) + (float)ra[xb] * tx;
    float bottom = (float)rb[xa] * (1.0f - tx) + (float)rb[xb] * tx;
    return (top * (1.0f - ty) + bottom * ty) / 255.0f;
}

void kiv_soft_sample_rgba(const kiv_soft_texture* t, float u, float v, float* out) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (!t || !t->pixels || t->channels != 4 || t->width <= 0 || t->height <= 0) return;
    float fx = limit_texel(u * (float)t->width - 0.5f, t->width);
    float fy = limit_texel(v * (float)t->height - 0.5f, t->height);
    float flx = floorf(fx), fly = floorf(fy);
    int32_t x0 = (int32_t)flx, y0 = (int32_t)fly;
    float tx = fx - flx, ty = fy - fly;
    int32_t xs[2] = {x0 < 0 ? 0 : x0 > t->width - 1 ? t->width - 1 : x0,
                     x0 + 1 < 0 ? 0 : x0 + 1 > t->width - 1 ? t->width - 1 : x0 + 1};
    int32_t ys[2] = {y0 < 0 ? 0 : y0 > t->height - 1 ? t->height - 1 : y0,
                     y0 + 1 < 0 ? 0 : y0 + 1 > t->height - 1 ? t->height - 1 : y0 + 1};
    float wx[2] = {1.0f - tx, tx}, wy[2] = {1.0f - ty, ty};
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 2; i++) {
            const uint8_t* p = t->pixels + ((int64_t)ys[j] * t->width + xs[i]) * 4;
            float w = wx[i] * wy[j];
            float a = (float)p[3];
            out[0] += (float)p[0] * a / 65025.0f * w;
            out[1] += (float)p[1] * a / 65025.0f * w;
            out[2] += (float)p[2] * a / 65025.0f * w;
            out[3] += a / 255.0f * w;
        }
}

int kiv_soft_raster_quad(const kiv_soft_band* b, const kiv_vertex* tl, const kiv_vertex* tr, const kiv_vertex* br,
                         const kiv_vertex* bl, const kiv_soft_texture* tex, int32_t cx0, int32_t cy0, int32_t cx1,
                         int32_t cy1) {
    return raster_quad(b, tl, tr, br, bl, tex, cx0, cy0, cx1, cy1, nullptr);
}

void kiv_soft_band_worker(const kiv_soft_band* job) {
    kiv_soft_band b;
    if (!clamp_band(job, &b)) return;
    const kiv_draw_data* dd = b.draw_data;
    BandMemo memo;
    band_memo_init(&memo);
    for (int32_t i = 0; i < dd->command_count; i++) draw_command(&b, &dd->commands[i], &memo);
}

} // extern "C"

// A memo holds only what its quads compute from their own inputs within one region,
// whose textures do not change while it is drawn, so what a band draws does not depend
// on the bands before it.
struct kiv_soft_memo {
    uint64_t region;
    const kiv_soft_band* band; // the band it was last handed, drawn in parts
    BandMemo memo;
    KeptBoxes* boxes; // null when it could not be had
};

void kiv_soft_band_clear_walk(const kiv_soft_band* job, uint32_t clear, kiv_soft_memo* kept) {
    kiv_soft_band b;
    if (!band_within(job, &b)) return;
    if (!clamp_band(job, &b)) {
        kiv_soft_clear_rect(b.target, b.stride, clear, b.x0, b.y0, b.x1, b.y1);
        return;
    }
    const kiv_draw_data* dd = b.draw_data;
    BandMemo memo;
    band_memo_init(&memo, kept ? kept->boxes : nullptr);
    // The kept memo's boxes now hold this walk's rows, not its region's.
    if (kept) kept->region = 0;
    ClearAhead ahead{clear, b.y0};
    for (int32_t i = 0; i < dd->command_count; i++) draw_command(&b, &dd->commands[i], &memo, &ahead);
    kiv_soft_clear_rect(b.target, b.stride, clear, b.x0, ahead.to, b.x1, b.y1);
}

kiv_soft_memo* kiv_soft_memo_create(void) {
    kiv_soft_memo* m = (kiv_soft_memo*)malloc(sizeof(kiv_soft_memo));
    if (m) {
        m->region = 0;
        m->band = nullptr;
        m->boxes = (KeptBoxes*)malloc(sizeof(KeptBoxes));
    }
    return m;
}

void kiv_soft_memo_destroy(kiv_soft_memo* memo) {
    if (memo) free(memo->boxes);
    free(memo);
}

void kiv_soft_band_draw(const kiv_soft_band* job, const kiv_soft_prim* prims, int64_t count, kiv_soft_memo* kept,
                        uint64_t region) {
    kiv_soft_band b;
    if (!clamp_band(job, &b)) return;
    const kiv_draw_data* dd = b.draw_data;
    BandMemo own;
    if (!kept) {
        band_memo_init(&own);
    } else if (kept->region != region) {
        band_memo_init(&kept->memo, kept->boxes);
        kept->region = region;
        kept->band = job;
    } else if (kept->band != job) {
        // Boxes cut by the band's edges find no corner rows on their far side, which
        // the credit counts against keeping any; a band starts it anew.
        kept->memo.corners.credit = kept->memo.corners.rest = 0;
        kept->band = job;
    }
    BandMemo& memo = kept ? kept->memo : own;
    CommandDraw c;
    int64_t i = 0;
    while (i < count) {
        const uint32_t command = prims[i].command;
        if (!begin_command(&b, &dd->commands[command], &memo, &c)) {
            while (i < count && prims[i].command == command) i++;
            continue;
        }
        for (; i < count && prims[i].command == command; i++) {
            if (prims[i].quad)
                draw_quad(c, prims[i].at);
            else
                draw_triangle(c, prims[i].at);
        }
    }
}
