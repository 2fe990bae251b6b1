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
    // like the one before takes the result worked out for that one. The others are
    // blended one by one, or through the tables once the colour has blended enough
    // pixels: the tables hold exactly what blending gives.
    {
        bool tables = bt->valid && memcmp(bt->colour, p, sizeof bt->colour) == 0;
        if (!tables && memcmp(bt->recent, p, sizeof bt->recent) != 0) {
            memcpy(bt->recent, p, sizeof bt->recent);
            bt->recent_pixels = 0;
        }
        uint32_t last_in = 0, last_out = 0;
        bool have_last = false;
        for (int32_t x = x0; x < x1; x++, px += 4) {
            // Four pixels at once while they all equal the one before.
            if (have_last) {
                const __m128i same_in = _mm_set1_epi32((int32_t)last_in);
                const __m128i same_out = _mm_set1_epi32((int32_t)last_out);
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

// Shaded box and shadow pixels that are known to equal one shaded before.
// Beside a straight side (the offset past the corner centre is at most 0 across the
// side and larger along it) the distance depends on the column alone, so the rows of
// a box of one colour repeat each other's edge pixels there. Beyond a straight top
// or bottom side (the offset along it is at most the one across it, and at most 0) the
// distance depends on the row alone, so such a row is one colour on either side. Each
// remembered colour keeps the corner radius it came from: the radius depends on the
// quarter of the box.
struct ShadeMemo {
    float rad;
    int8_t state; // 0: nothing yet, then one of the Shaded values
    float out[4];
};

enum Shaded : int8_t { kUntouched = 1, kBlended = 2, kFull = 3 };

struct BoxMemo {
    static constexpr int32_t kColumns = 128; // remembered per side, from the quad's edge inwards
    bool columns_hold;                       // the quad's rows share one colour
    int32_t x0, x1;                          // the quad's pixel columns
    ShadeMemo left[kColumns], right[kColumns];
    ShadeMemo row[2]; // this row's: left and right half
};

ShadeMemo* memo_for(BoxMemo* m, const CornerOffset& o, int32_t x, float lx) {
    if (o.qy <= 0.0f && o.qx > o.qy) {
        if (!m->columns_hold) return nullptr;
        if (x - m->x0 < BoxMemo::kColumns) return &m->left[x - m->x0];
        if (m->x1 - 1 - x < BoxMemo::kColumns) return &m->right[m->x1 - 1 - x];
        return nullptr;
    }
    if (o.qx <= o.qy && o.qx <= 0.0f) return &m->row[lx < 0.0f ? 0 : 1];
    return nullptr;
}

// Whether a box or shadow pixel at distance d is covered fully, so that it takes the
// box's plain colour as the interior's spans store it.
template <int32_t M>
inline bool covered(const Shape& s, float d) {
    if (M == KIV_VERTEX_MODE_BOX)
        return clamp01(0.5f - d) == 1.0f && (!(s.param > 0.0f) || clamp01(0.5f - (d + s.param)) == 1.0f);
    float x = d / (kiv_maxf(s.param, 0.01f) * 1.4142135f);
    return x <= 2.8f && gauss_factor(x) == 1.0f;
}

// Box or shadow pixels of one quad row from `from` towards `to` (excluded), shaded
// once where a memo holds them. With `stop_covered` the walk ends at the first fully
// covered pixel, whose position it returns: along a row the distance to the box
// grows with the distance from its centre line, so every pixel from there to the
// centre is covered too.
template <int32_t M>
int32_t shade_box_edge(const Raster& r, uint8_t* row, const QuadRow& q, int32_t from, int32_t to, const float c[4],
                       float ly, BoxMemo* memo, bool stop_covered) {
    const Shape& s = *q.s;
    const int32_t step = from <= to ? 1 : -1;
    for (int32_t x = from; x != to; x += step) {
        uint8_t* px = row + (int64_t)x * 4;
        float lx = quad_lx(q, x);
        CornerOffset o = corner_offset(s, lx, ly);
        ShadeMemo* m = memo_for(memo, o, x, lx);
        if (m && m->state != 0 && m->rad == o.rad) {
            if (m->state == kFull && stop_covered) return x;
            if (m->state != kUntouched) blend(px, m->out, r.ri, r.bi);
            continue;
        }
        float d = box_distance(o);
        float out[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        bool drawn = shade_box<M>(s, c, d, out);
        bool full = drawn && covered<M>(s, d);
        if (m) {
            m->rad = o.rad;
            m->state = full ? kFull : drawn ? kBlended : kUntouched;
            memcpy(m->out, out, sizeof out);
        }
        if (full && stop_covered) return x;
        if (drawn) blend(px, out, r.ri, r.bi);
    }
    return to;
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

// A box or shadow row: the interior gets the plain colour, the rest is shaded. The
// interior starts at the inset where every row is covered, or at the first covered
// pixel from either end when that comes sooner (most of a rounded corner's rows).
void box_row(const Raster& r, uint8_t* row, const QuadRow& q, int32_t x0, int32_t x1, const float c[4], float ly,
             BlendTables* bt, BoxMemo* memo) {
    const Shape& s = *q.s;
    bool shadow = s.mode == KIV_VERTEX_MODE_SHADOW;
    // Inset from the box edge beyond which coverage is full (shadow factor 1).
    float inset = shadow ? 5.656854f * kiv_maxf(s.param, 0.01f) : kiv_maxf(s.param, 0.0f) + 0.5f;
    float rad = kiv_maxf(kiv_maxf(s.radii[0], s.radii[1]), kiv_maxf(s.radii[2], s.radii[3]));
    rad = kiv_maxf(kiv_minf(rad, kiv_minf(s.hx, s.hy)), 0.0f);
    float ay = fabsf(ly), lim;
    if (ay <= s.hy - inset - rad)
        lim = s.hx - inset;
    else if (ay <= s.hy - inset)
        lim = s.hx - inset - rad;
    else
        lim = -1.0f;
    // The interior is where |local x| <= lim, worked out near where it should start.
    // Without one in the row's pixels the row parts at the box's centre line: the
    // walks from either end below stay in their own half, where the distance to the box
    // only falls towards the centre.
    double centre = (double)q.tl->pos[0] - q.tl->local[0] - 0.5;
    auto inside = [&](int32_t x) { return fabsf(quad_lx(q, x)) <= lim; };
    int32_t a = lim >= 0.0f ? first_inside(x0, x1, kiv_soft_clamp(ceil(centre - lim), x0, x1), inside) : x1, b;
    if (a < x1)
        b = first_inside(x1 - 1, a - 1, kiv_soft_clamp(floor(centre + lim), a - 1, x1 - 1), inside) + 1;
    else
        a = b = first_inside(x0, x1, kiv_soft_clamp(ceil(centre), x0, x1), [&](int32_t x) { return quad_lx(q, x) >= 0.0f; });
    memo->row[0].state = memo->row[1].state = 0;
    // Interior spans store a colour as opaque from their own threshold, shaded pixels
    // from the blend's: covered pixels join a span only where the two agree.
    const float opaque_at = shadow ? kAlphaOpaque : kSpanOpaque;
    const bool join = !(c[3] >= opaque_at && c[3] < kAlphaOpaque);
    if (shadow) {
        a = shade_box_edge<KIV_VERTEX_MODE_SHADOW>(r, row, q, x0, a, c, ly, memo, join);
        b = shade_box_edge<KIV_VERTEX_MODE_SHADOW>(r, row, q, x1 - 1, b - 1, c, ly, memo, join) + 1;
    } else {
        a = shade_box_edge<KIV_VERTEX_MODE_BOX>(r, row, q, x0, a, c, ly, memo, join);
        b = shade_box_edge<KIV_VERTEX_MODE_BOX>(r, row, q, x1 - 1, b - 1, c, ly, memo, join) + 1;
    }
    fill_span(r, row, a, b, c, opaque_at, bt);
}

// A glyph row whose texels map one to one onto pixels: nearest texel, zero skipped.
void glyph_row(const Raster& r, uint8_t* row, const QuadRow& q, int32_t x0, int32_t x1, const float c[4], float v) {
    const kiv_soft_texture* t = q.s->coverage;
    int32_t ty = texel_index((float)t->height * v, t->height);
    if (ty < 0) return;
    const uint8_t* texels = t->pixels + (int64_t)ty * t->width;
    uint8_t* px = row + (int64_t)x0 * 4;
    for (int32_t x = x0; x < x1; x++, px += 4) {
        int32_t tx = texel_index((float)t->width * quad_u(q, x), t->width);
        if (tx < 0 || texels[tx] == 0) continue;
        float a = c[3] * kUnit.v[texels[tx]];
        float out[4] = {c[0] * a, c[1] * a, c[2] * a, a};
        blend(px, out, r.ri, r.bi);
    }
}

// What drawing one command's primitives inside a band shares.
struct CommandDraw {
    const kiv_soft_band* b;
    const kiv_vertex* v;
    const uint32_t* idx;
    const kiv_soft_texture* tex;
    Raster r; // the command's clip inside the band
};

// False when the command's clip leaves nothing of the band.
bool begin_command(const kiv_soft_band* b, const kiv_draw_cmd* cmd, CommandDraw* c) {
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
    return true;
}

// False when the vertices all lie on the far side of one edge of the clip: both paths
// draw only between the floor and the ceiling of a primitive's extent. A NaN
// coordinate keeps the primitive.
bool may_reach(const Raster& r, const kiv_vertex* const* v, int n) {
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < n; i++) {
        const double x = v[i]->pos[0], y = v[i]->pos[1];
        left &= x <= r.x0;
        right &= x >= r.x1;
        above &= y <= r.y0;
        below &= y >= r.y1;
    }
    return !(left | right | above | below);
}

void draw_triangle(const CommandDraw& c, uint64_t k) {
    const kiv_vertex* v[3] = {&c.v[c.idx[k]], &c.v[c.idx[k + 1]], &c.v[c.idx[k + 2]]};
    if (may_reach(c.r, v, 3)) raster_triangle(c.r, c.tex, v[0], v[1], v[2]);
}

// A quad the rectangle path does not take is drawn as its two triangles.
void draw_quad(const CommandDraw& c, uint64_t k) {
    const kiv_vertex* a = &c.v[c.idx[k]];
    const kiv_vertex* v[4] = {a, a + 1, a + 2, a + 3};
    if (!may_reach(c.r, v, 4)) return;
    if (kiv_soft_raster_quad(c.b, a, a + 1, a + 2, a + 3, c.tex, c.r.x0, c.r.y0, c.r.x1, c.r.y1)) return;
    draw_triangle(c, k);
    draw_triangle(c, k + 3);
}

void draw_command(const kiv_soft_band* b, const kiv_draw_cmd* cmd) {
    CommandDraw c;
    if (!begin_command(b, cmd, &c)) return;
    kiv_soft_walk_command(
        b->draw_data, cmd, [&](uint64_t k) { draw_quad(c, k); }, [&](uint64_t k) { draw_triangle(c, k); });
}

// The band within its target; false when nothing of it is left.
bool clamp_band(const kiv_soft_band* job, kiv_soft_band* b) {
    if (!job || !job->draw_data || !job->target) return false;
    *b = *job;
    if (b->x0 < 0) b->x0 = 0;
    if (b->y0 < 0) b->y0 = 0;
    if (b->x1 > b->width) b->x1 = b->width;
    if (b->y1 > b->height) b->y1 = b->height;
    const kiv_draw_data* dd = b->draw_data;
    return b->x0 < b->x1 && b->y0 < b->y1 && dd->commands && dd->indices && dd->vertices;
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

const kiv_soft_texture* kiv_soft_texture_find(const kiv_soft_renderer* r, uint64_t id) {
    return live_slot(const_cast<kiv_soft_renderer*>(r), id);
}

extern "C" {

kiv_soft_renderer* kiv_soft_renderer_create(void) {
    kiv_soft_renderer* r = (kiv_soft_renderer*)calloc(1, sizeof(kiv_soft_renderer));
    if (!r) return nullptr;
    if (kiv_soft_gauss_table[0] == 0.0f) fill_gauss_table();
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
    int32_t x0 = kiv_soft_clamp(ceil((double)left - 0.5), cx0, cx1), x1 = kiv_soft_clamp(ceil((double)right - 0.5), cx0, cx1);
    int32_t y0 = kiv_soft_clamp(ceil((double)top - 0.5), cy0, cy1), y1 = kiv_soft_clamp(ceil((double)bottom - 0.5), cy0, cy1);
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
    BoxMemo memo;
    if (s.mode == KIV_VERTEX_MODE_BOX || s.mode == KIV_VERTEX_MODE_SHADOW) {
        memo.columns_hold = tl->color == bl->color;
        memo.x0 = x0;
        memo.x1 = x1;
        int32_t used = x1 - x0 < BoxMemo::kColumns ? x1 - x0 : BoxMemo::kColumns;
        for (int32_t i = 0; i < used; i++) memo.left[i].state = memo.right[i].state = 0;
    }
    BlendTables bt;
    bt.valid = false;
    bt.recent_pixels = 0;
    memset(bt.recent, 0, sizeof bt.recent);
    float c[4];
    for (int32_t y = y0; y < y1; y++) {
        float cy = (float)y + 0.5f;
        row_colour(tl, bl, (cy - top) / (bottom - top), c);
        float ly = (cy - tl->pos[1]) + tl->local[1];
        float v = tl->uv[1] + (cy - top) * q.dv;
        uint8_t* row = row_of(r, y);
        switch (s.mode) {
        case KIV_VERTEX_MODE_SOLID:
            fill_span(r, row, x0, x1, c, kSpanOpaque, &bt);
            break;
        case KIV_VERTEX_MODE_BOX:
        case KIV_VERTEX_MODE_SHADOW:
            box_row(r, row, q, x0, x1, c, ly, &bt, &memo);
            break;
        case KIV_VERTEX_MODE_GLYPH:
            if (!s.coverage)
                fill_span(r, row, x0, x1, c, kSpanOpaque, &bt);
            else if (one_to_one)
                glyph_row(r, row, q, x0, x1, c, v);
            else
                shade_span(r, row, q, x0, x1, c, ly, v);
            break;
        default:
            shade_span(r, row, q, x0, x1, c, ly, v);
            break;
        }
    }
    return 1;
}

void kiv_soft_band_worker(const kiv_soft_band* job) {
    kiv_soft_band b;
    if (!clamp_band(job, &b)) return;
    const kiv_draw_data* dd = b.draw_data;
    for (int32_t i = 0; i < dd->command_count; i++) draw_command(&b, &dd->commands[i]);
}

} // extern "C"

void kiv_soft_band_draw(const kiv_soft_band* job, const kiv_soft_prim* prims, int64_t count) {
    kiv_soft_band b;
    if (!clamp_band(job, &b)) return;
    const kiv_draw_data* dd = b.draw_data;
    CommandDraw c;
    int64_t i = 0;
    while (i < count) {
        const uint32_t command = prims[i].command;
        if (!begin_command(&b, &dd->commands[command], &c)) {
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
