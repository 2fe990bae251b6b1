// The plain shading path: every pixel shaded and blended one at a time, as triangles,
// quads of the image and dither modes and scaled glyph quads are drawn, and the plain
// spans of solid quads and box interiors. shade_as and blend are the reference every
// faster path in the other soft_*.cpp files gives the bytes of.
#include "host/soft_internal.h"

float kiv_soft_gauss_table[1026];

namespace kiv_soft {

namespace {

// Abramowitz-Stegun 7.1.26, odd in x.
double erf_approx(double x) {
    double ax = fabs(x);
    double t = 1.0 / (1.0 + 0.3275911 * ax);
    double poly = ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t;
    double y = 1.0 - poly * exp(-ax * ax);
    return x < 0.0 ? -y : y;
}

} // namespace

void fill_gauss_table() {
    for (int j = 0; j < 1026; j++) {
        double x = (double)j * 6.8 / 1024.0 - 4.0;
        kiv_soft_gauss_table[j] = (float)(0.5 * (1.0 - erf_approx(x)));
    }
}

namespace {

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

// The straight colour c at alpha a, premultiplied, into out; true, as the shading steps
// return it for a pixel they draw.
inline bool premultiplied(const float c[4], float a, float out[4]) {
    out[0] = c[0] * a;
    out[1] = c[1] * a;
    out[2] = c[2] * a;
    out[3] = a;
    return true;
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
    return premultiplied(c, c[3] * gauss_factor(x), out);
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
        return premultiplied(s.border, s.border[3] * clamp01(0.5f - d), out);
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
            return true;
        }
        return premultiplied(c, w, out);
    }
    }
    return premultiplied(c, a, out);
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

} // namespace

// Pixels x0..x1 - 1 of a row in one plain colour (straight c), full coverage.
void fill_span(const Raster& r, uint8_t* row, int32_t x0, int32_t x1, const float c[4], float opaque_at,
               LastBlend* lb) {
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
    // the result worked out for that one; the others are blended one by one.
    if (memcmp(lb->colour, p, sizeof lb->colour) != 0) {
        memcpy(lb->colour, p, sizeof lb->colour);
        lb->held = false;
    }
    const bool keeps = lb->keeps;
    uint32_t last_in = lb->in, last_out = lb->out;
    bool have_last = lb->held;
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
            blend(b, p, r.ri, r.bi);
            last_in = in;
            memcpy(&last_out, b, 4);
            have_last = keeps;
        }
        memcpy(px, &last_out, 4);
    }
    lb->in = last_in;
    lb->out = last_out;
    lb->held = have_last;
}

namespace {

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

} // namespace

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

void plain_quad(const QuadRow& q, float c[4], uint32_t caches) {
    LastBlend lb;
    last_blend_init(&lb, caches);
    const Raster r = q.r;
    const int32_t x0 = q.x0, x1 = q.x1;
    quad_rows(q, c, [&](uint8_t* row, float) { fill_span(r, row, x0, x1, c, kSpanOpaque, &lb); });
}

void shaded_quad(const QuadRow& q, float c[4]) {
    const Raster r = q.r;
    const int32_t x0 = q.x0, x1 = q.x1;
    const RowMap m = row_map(q);
    quad_rows(q, c, [&](uint8_t* row, float cy) { shade_span(r, row, q, x0, x1, c, row_ly(m, cy), row_v(m, cy)); });
}

} // namespace kiv_soft
