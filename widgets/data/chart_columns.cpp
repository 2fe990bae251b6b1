// Reduces a long series to what its pixel columns can show. A polyline through a
// column's samples covers, within that column, the span from its lowest to its highest
// value, entered at its first sample and left at its last; so the first, last, lowest
// and highest samples of every column, in order, cover the pixels all of them cover.
// Lines of a million points then cost a few vertices per column instead of four per
// point. A NaN breaks a line; the samples on either side of a break are kept, and so is
// one NaN of each run, so the reduced line breaks where the full one does.
#include "internal.h"

#include <math.h>
#include <xmmintrin.h>

namespace {

// Below this many samples per column a reduction saves too little to be worth its
// pass, and the line is drawn from every sample exactly as it always was.
constexpr double kReduceFromPerColumn = 2.0;
// Breaks honoured inside one column; further NaN runs in it are bridged, which keeps a
// column of alternating values and NaNs to a bounded number of points.
constexpr int32_t kBreaksPerColumn = 2;
// The most a column can keep: a bucket of eight (first, last, the extremes and their
// neighbours) around each honoured break, and the breaks' NaNs.
constexpr int64_t kMostPerColumn = (kBreaksPerColumn + 1) * 8 + kBreaksPerColumn;
// Where a reduced line sweeps from one extreme to the other, two points this far (in
// device pixels) inside the ends give the sweep the line's width; the ends keep the
// tapered tips the full line's many turns have there.
constexpr float kTurnInset = 3.0f;

// The first index in [from, end) whose value equals v, which one of them does.
int32_t first_equal(const float* values, int32_t from, int32_t end, float v) {
    const __m128 want = _mm_set1_ps(v);
    int32_t i = from;
    for (; i + 4 <= end; i += 4) {
        const int mask = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(values + i), want));
        if (mask) return i + __builtin_ctz((unsigned)mask);
    }
    while (values[i] != v) i++;
    return i;
}

struct column_bucket {
    int32_t first, last, low, high; // sample indices; first < 0 while empty
    float low_y, high_y;
};

struct column_picker {
    const float* ys; // the sample values, `stride` floats apart
    int32_t stride;
    int32_t* out;
    int32_t count, room;
    column_bucket b;
    int32_t breaks;     // breaks emitted in the current column
    int32_t pending_nan; // index of a NaN not yet emitted, or -1

    void start_bucket() { b.first = -1; }

    void add(int32_t i, float y) {
        if (b.first < 0) {
            b = column_bucket{i, i, i, i, y, y};
            return;
        }
        if (y < b.low_y) b.low_y = y, b.low = i;
        if (y > b.high_y) b.high_y = y, b.high = i;
        b.last = i;
    }

    float y(int32_t i) const { return ys[(int64_t)i * stride]; }

    void emit(int32_t i) {
        if ((count == 0 || out[count - 1] < i) && count < room) out[count++] = i;
    }

    // An extreme with the neighbours that end the flat runs reaching it from the
    // column's first or last sample, so a step or a one-sample spike keeps its corners.
    void emit_extreme(int32_t e) {
        const float v = y(e);
        if (e - 1 > b.first && y(e - 1) == y(b.first) && y(e - 1) != v) emit(e - 1);
        emit(e);
        if (e + 1 < b.last && y(e + 1) == y(b.last) && y(e + 1) != v) emit(e + 1);
    }

    // The bucket's samples in index order, each once.
    void flush() {
        if (b.first < 0) return;
        const int32_t a = b.low < b.high ? b.low : b.high, c = b.low < b.high ? b.high : b.low;
        emit(b.first);
        emit_extreme(a);
        emit_extreme(c);
        emit(b.last);
        start_bucket();
    }

    void new_column() {
        flush();
        breaks = 0;
    }

    void sample(int32_t i, float y) {
        if (y != y) {
            if (pending_nan < 0) pending_nan = i;
            return;
        }
        if (pending_nan >= 0) {
            if (b.first < 0 || breaks < kBreaksPerColumn) {
                flush();
                emit(pending_nan);
                breaks++;
            }
            pending_nan = -1;
        }
        add(i, y);
    }

    // A column of finite values after finite ones, scanned without the per-sample
    // bookkeeping of breaks; false, with nothing taken, when it holds a NaN.
    bool whole_column(const float* values, int32_t from, int32_t end) {
        float lo = 0.0f, hi = 0.0f;
        if (kiv_chart_extent(values + from, end - from, &lo, &hi)) return false;
        // The first of the lowest and of the highest, as a sample-by-sample scan finds them.
        const int32_t low = first_equal(values, from, end, lo), high = first_equal(values, from, end, hi);
        b = column_bucket{from, end - 1, low, high, lo, hi};
        flush();
        return true;
    }

    int32_t finish() {
        flush();
        if (pending_nan >= 0) emit(pending_nan);
        return count;
    }
};

// Column k covers device x from k to k + 1. A truncation stepped down for negative
// fractions: floorf is a library call on the older x86 targets, and this runs per point.
int64_t column_of(float x, float scale) {
    const float v = x * scale;
    const int64_t t = (int64_t)v;
    return t - (v < (float)t ? 1 : 0);
}

bool worth_reducing(int64_t count, float span, float scale) {
    const double columns = (double)span * (double)scale + 1.0;
    return span >= 0.0f && (double)count > kReduceFromPerColumn * columns;
}

column_picker make_picker(kiv_ctx* ctx, const float* ys, int32_t stride, int32_t count, float span, float scale) {
    // The columns a span touches, each keeping at most its share, and a last NaN.
    // (one more for rounding at the ends).
    const int64_t columns = (int64_t)((double)span * (double)scale) + 3;
    const int64_t most = columns * kMostPerColumn + 1;
    column_picker p;
    p.ys = ys;
    p.stride = stride;
    p.room = (int32_t)(most < count ? most : count);
    p.out = (int32_t*)kiv_arena_alloc(ctx, (uint64_t)p.room * sizeof(int32_t));
    p.count = 0;
    p.start_bucket();
    p.breaks = 0;
    p.pending_nan = -1;
    return p;
}

} // namespace

int32_t kiv_chart_column_end(float x0, float step, float scale, int32_t i, int32_t count) {
    // Found once a column from the column's right edge, not by a floor per sample.
    const int64_t column = column_of(x0 + (float)i * step, scale);
    const double edge = ceil(((double)(column + 1) / (double)scale - (double)x0) / (double)step);
    return edge >= (double)count ? count : edge > (double)i ? (int32_t)edge : i + 1;
}

bool kiv_chart_extent(const float* values, int64_t count, float* lo, float* hi) {
    // Four lanes at a time: MINPS and MAXPS keep the running value when the new one is
    // NaN, as v < lo ? v : lo does, so a NaN never becomes an extreme.
    __m128 low = _mm_set1_ps(INFINITY), high = _mm_set1_ps(-INFINITY), nan = _mm_setzero_ps();
    int64_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128 v = _mm_loadu_ps(values + i);
        low = _mm_min_ps(v, low);
        high = _mm_max_ps(v, high);
        nan = _mm_or_ps(nan, _mm_cmpunord_ps(v, v));
    }
    float l[4], h[4];
    _mm_storeu_ps(l, low);
    _mm_storeu_ps(h, high);
    bool any_nan = _mm_movemask_ps(nan) != 0;
    for (; i < count; i++) {
        const float v = values[i];
        any_nan |= v != v;
        l[0] = v < l[0] ? v : l[0];
        h[0] = v > h[0] ? v : h[0];
    }
    float a = l[0], b = h[0];
    for (int k = 1; k < 4; k++) {
        a = l[k] < a ? l[k] : a;
        b = h[k] > b ? h[k] : b;
    }
    *lo = a;
    *hi = b;
    return any_nan;
}

int32_t kiv_chart_pick_columns(kiv_ctx* ctx, const float* values, int32_t count, float x0, float step, float scale,
                               int32_t** out) {
    *out = nullptr;
    if (!values || count < 2 || !(step > 0.0f) || !(scale > 0.0f)) return -1;
    const float span = (float)(count - 1) * step;
    if (!worth_reducing(count, span, scale)) return -1;
    column_picker p = make_picker(ctx, values, 1, count, span, scale);
    int32_t i = 0;
    while (i < count) {
        const int32_t end = kiv_chart_column_end(x0, step, scale, i, count);
        // Values run upward where y runs down: the extremes are the same samples.
        if (p.pending_nan < 0 && p.whole_column(values, i, end)) {
            i = end;
        } else {
            for (; i < end; i++) p.sample(i, values[i]);
        }
        p.new_column();
    }
    *out = p.out;
    return p.finish();
}

// The points are read as their y values, two floats apart.
static_assert(sizeof(kiv_vec2) == 2 * sizeof(float), "kiv_vec2 is x then y");

int32_t kiv_chart_pick_points(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float scale, int32_t** out) {
    *out = nullptr;
    if (!points || count < 2 || !(scale > 0.0f)) return -1;
    const float span = points[count - 1].x - points[0].x;
    if (!worth_reducing(count, span, scale)) return -1;
    column_picker p = make_picker(ctx, &points[0].y, 2, count, span, scale);
    // The column's right edge in logical units: a comparison per point, not a floor.
    // Columns only move right, even where rounding puts a point on an edge.
    int64_t column = column_of(points[0].x, scale);
    float edge = (float)(column + 1) / scale;
    for (int32_t i = 0; i < count; i++) {
        if (points[i].x >= edge) {
            p.new_column();
            const int64_t c = column_of(points[i].x, scale);
            column = c > column ? c : column + 1;
            edge = (float)(column + 1) / scale;
        }
        p.sample(i, points[i].y);
    }
    *out = p.out;
    return p.finish();
}

namespace {

// Whether the segment from point k to k + 1 is a sweep from one extreme to the other:
// the line turns back at both of its ends, and the points before and after lie within
// its span. Such a segment stands for the many samples between a column's lowest and
// highest, whose strokes filled the span.
bool is_sweep(const kiv_vec2* p, int32_t k) {
    const float lo = fminf(p[k].y, p[k + 1].y), hi = fmaxf(p[k].y, p[k + 1].y);
    const bool back = (p[k].y - p[k - 1].y) * (p[k + 1].y - p[k].y) < 0.0f &&
                      (p[k + 1].y - p[k].y) * (p[k + 2].y - p[k + 1].y) < 0.0f;
    return back && p[k - 1].y >= lo && p[k - 1].y <= hi && p[k + 2].y >= lo && p[k + 2].y <= hi;
}

} // namespace

int32_t kiv_chart_widen_turns(kiv_ctx* ctx, const kiv_vec2* points, int32_t count, float scale, kiv_vec2** out) {
    // Reduced lines hold a few points a column; a count that could not grow threefold
    // is no reduced line, and is drawn as it is.
    if (count > INT32_MAX / 3) {
        *out = const_cast<kiv_vec2*>(points);
        return count;
    }
    kiv_vec2* w = (kiv_vec2*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * 3u * sizeof(kiv_vec2));
    int32_t n = 0;
    for (int32_t k = 0; k < count; k++) {
        w[n++] = points[k];
        if (k < 1 || k + 2 >= count || !is_sweep(points, k)) continue;
        const kiv_vec2 a = points[k], b = points[k + 1];
        const float len = fabsf(b.y - a.y) * scale;
        const float f = len > 4.0f * kTurnInset ? kTurnInset / len : 0.25f;
        w[n++] = kiv_vec2{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
        w[n++] = kiv_vec2{b.x - (b.x - a.x) * f, b.y - (b.y - a.y) * f};
    }
    *out = w;
    return n;
}
