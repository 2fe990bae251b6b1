// Box and shadow quads: each row's interior is a plain span, and the walks from either
// end towards it shade four pixels at a time. Rows, walks and whole quads of a shape
// are kept for the rows and quads after them, over the same pixels.
#include "host/soft_internal.h"

namespace kiv_soft {

namespace {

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

// Box or shadow pixels of one quad row from `from` towards `to` (excluded), four at a
// time. With `stop_covered` the walk ends at the first fully covered pixel, whose
// position it returns: along a row the distance to the box grows with the distance
// from its centre line, so every pixel from there to the centre is covered too.
template <int32_t M>
[[gnu::always_inline]] inline int32_t shade_box_edge(const Raster& r, uint8_t* row, const QuadRow& q, int32_t from, int32_t to, const EdgeRow& e,
                       float ly, bool stop_covered) {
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
                                       int32_t* a, int32_t* b, const EdgeRow& e, float ly, bool stop_covered) {
    *a = shade_box_edge<M>(r, row, q, x0, *a, e, ly, stop_covered);
    *b = shade_box_edge<M>(r, row, q, x1 - 1, *b - 1, e, ly, stop_covered) + 1;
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
constexpr float kRowMemoSize = 1048576.0f; // half sizes up to this round finely enough
constexpr int32_t kRowMemoMisses = 4;      // misses in a row after which a quad stops looking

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

// Box quads of one shape whose left edges lie a whole number of pixels apart, as equal
// buttons in a column or the rows of a list, give the pixels the same distance from
// their left edge the same local x, float for float, and so the same bytes over the
// same pixels; a band keeps the rows of the last shapes it drew for the quads after
// them. The offset is taken as whole only where it is exact: both positions multiples
// of 1/65536 below 2^20, whose difference a double holds.
constexpr double kKeptBoxGrid = 65536.0, kKeptBoxFar = 1048576.0;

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

void begin_box(const QuadRow& q, BoxMemo* memo, uint32_t caches) {
    const Shape& s = *q.s;
    const bool shadow = s.mode == KIV_VERTEX_MODE_SHADOW;
    memo->caches = caches;
    memo->bounds_held = false;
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
             LastBlend* lb, BoxMemo* memo) {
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
        memo->bounds_held = memo->caches & KIV_SOFT_CACHE_INTERIOR;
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
    shade_box_edges<M>(r, row, q, x0, x1, &a, &b, e, ly, join);
    fill_span(r, row, a, b, c, opaque_at, lb);
    if (kept) {
        memcpy(kept->over, row + (int64_t)x0 * 4, (size_t)pixels * 4);
        kept->held = true;
    }
}

} // namespace

void kept_boxes_init(KeptBoxes* boxes) {
    boxes->stamp = 0;
    for (KeptBox& k : boxes->slot) k.held = false;
}

void box_quad(const QuadRow& q, float c[4], BandMemo* band, uint32_t caches) {
    BoxMemo memo;
    begin_box(q, &memo, caches);
    memo.row = band && band->boxes && memo.keeps_rows ? kept_box(band->boxes, q, q.x0, q.x1) : nullptr;
    if (!memo.row) {
        memo.row = &memo.own;
        row_memo_init(memo.row);
    }
    // Without middle rows kept, the quad starts as one that has stopped looking.
    if (!(caches & KIV_SOFT_CACHE_MIDDLE_ROWS)) memo.row->misses = kRowMemoMisses;
    memo.credit = nullptr;
    if (band && (caches & KIV_SOFT_CACHE_CORNER_ROWS)) {
        if (band->corners.rest > 0)
            band->corners.rest--;
        else
            memo.credit = &band->corners;
    }
    LastBlend lb;
    last_blend_init(&lb, caches);
    const Raster r = q.r;
    const int32_t x0 = q.x0, x1 = q.x1;
    const RowMap m = row_map(q);
    if (q.s->mode == KIV_VERTEX_MODE_BOX)
        quad_rows(q, c, [&](uint8_t* row, float cy) {
            box_row<KIV_VERTEX_MODE_BOX>(r, row, q, x0, x1, c, row_ly(m, cy), &lb, &memo);
        });
    else
        quad_rows(q, c, [&](uint8_t* row, float cy) {
            box_row<KIV_VERTEX_MODE_SHADOW>(r, row, q, x0, x1, c, row_ly(m, cy), &lb, &memo);
        });
}

} // namespace kiv_soft
