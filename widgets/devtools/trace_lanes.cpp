// The geometry of a trace without a window: the order spans are kept in, the lanes
// that turn tracks and depths into rows and find the time extent, the lookups of one
// track's spans at one depth and of the span under a point, and the curve of a link.
#include "internal.h"
#include "widgets/time_axis/span_rows.h"

#include <math.h>

namespace {

// Rows a track may take below its first: deeper spans share the last row's count.
constexpr int32_t kTraceMaxDepth = 4096;
constexpr int32_t kTraceCurvePoints = 25;
constexpr float kTraceCurveSteps = 24.0f;
constexpr float kTraceCurveReach = 80.0f;  // px an end may lie beyond the time area
constexpr float kTraceCurveMinHandle = 24.0f;
constexpr float kTraceEndSlack = 1.0f;     // px around the time area that still shows an arrival

// (track, depth) of a span against a key, track first: <0, 0, >0.
int trace_key_order(const kiv_trace_span& s, int32_t track, int32_t depth) {
    if (s.track != track) return s.track < track ? -1 : 1;
    if (s.depth != depth) return s.depth < depth ? -1 : 1;
    return 0;
}

// The first span in [lo, hi) not before (track, depth).
int32_t trace_key_lower(const kiv_trace_span* spans, int32_t lo, int32_t hi, int32_t track, int32_t depth) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (trace_key_order(spans[mid], track, depth) < 0) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The first span in [lo, hi) of a later track than `track`.
int32_t trace_track_upper(const kiv_trace_span* spans, int32_t lo, int32_t hi, int32_t track) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (spans[mid].track <= track) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The extent as the lanes gather it: the first time taken sets both ends.
struct trace_extent {
    bool found = false;
    double start = 0.0, end = 0.0;
    void take(double a, double b) {
        if (!found) {
            found = true;
            start = a;
            end = b;
            return;
        }
        if (a < start) start = a;
        if (b > end) end = b;
    }
};

// Sift-down of a max-heap over [0, n): touches only indices below n and ends whatever
// the comparison answers, which a NaN time leaves without any order.
void trace_sift_down(kiv_trace_span* spans, int64_t root, int64_t n) {
    for (;;) {
        int64_t child = 2 * root + 1;
        if (child >= n) return;
        if (child + 1 < n && kiv_trace_span_compare(&spans[child], &spans[child + 1]) < 0) child++;
        if (kiv_trace_span_compare(&spans[root], &spans[child]) >= 0) return;
        const kiv_trace_span t = spans[root];
        spans[root] = spans[child];
        spans[child] = t;
        root = child;
    }
}

} // namespace

extern "C" {

int kiv_trace_span_compare(const kiv_trace_span* a, const kiv_trace_span* b) {
    if (!a || !b) return 0;
    const int key = trace_key_order(*a, b->track, b->depth);
    if (key != 0) return key;
    if (isnan(a->start) || isnan(b->start)) return 1;
    if (a->start != b->start) return a->start < b->start ? -1 : 1;
    if (isnan(a->end) || isnan(b->end)) return 1;
    if (a->end == b->end) return 0;
    return a->end > b->end ? -1 : 1;
}

// A heap sort: no memory of its own, and it swaps spans only, so every span stays
// whatever the comparison answers. The (track, depth) part of the order is a true
// order, so tracks and depths come out sorted even when times are NaN.
void kiv_trace_spans_sort(kiv_trace_span* spans, int32_t count) {
    if (!spans || count <= 1) return;
    for (int32_t i = count / 2 - 1; i >= 0; i--) trace_sift_down(spans, i, count);
    for (int32_t n = count - 1; n > 0; n--) {
        const kiv_trace_span t = spans[0];
        spans[0] = spans[n];
        spans[n] = t;
        trace_sift_down(spans, 0, n);
    }
}

void kiv_trace_span_range(const kiv_trace_span* spans, const kiv_trace_track* lanes, int32_t track, int32_t depth,
                          int32_t* out_first, int32_t* out_end) {
    int32_t lo = 0, hi = 0;
    // A lane record with a negative first index names no spans: searching from it
    // would read before the array.
    if (spans && lanes && track >= 0 && lanes[track].first >= 0) {
        lo = lanes[track].first;
        hi = lanes[track].end;
        if (hi < lo) hi = lo;
    }
    const int32_t first = trace_key_lower(spans, lo, hi, track, depth);
    int32_t a = first, b = hi;
    while (a < b) {
        const int32_t mid = a + (b - a) / 2;
        if (trace_key_order(spans[mid], track, depth) <= 0) a = mid + 1;
        else b = mid;
    }
    if (out_first) *out_first = first;
    if (out_end) *out_end = a;
}

void kiv_trace_layout_lanes(kiv_ctx* ctx, kiv_trace_layout* layout, const kiv_trace_view_options* options) {
    if (!ctx || !layout) return;
    const int32_t tracks = layout->track_count > 0 ? layout->track_count : 0;
    const int32_t count = layout->spans && layout->span_count > 0 ? layout->span_count : 0;
    const kiv_trace_span* spans = layout->spans;
    kiv_trace_track* lanes = (kiv_trace_track*)kiv_arena_alloc(ctx, (uint64_t)(tracks > 0 ? tracks : 1) *
                                                                         sizeof(kiv_trace_track));
    layout->lanes = lanes;
    trace_extent extent;
    int32_t row = 0, lo = 0;
    for (int32_t t = 0; lanes && t < tracks; t++) {
        kiv_trace_track& lane = lanes[t];
        lane.first = trace_key_lower(spans, lo, count, t, 0);
        // The track ends where the next track begins, its spans of negative depth
        // included: they belong to no lane, and must not give this one its depth.
        lane.end = trace_track_upper(spans, lane.first, count, t);
        lane.first_row = row;
        lane.max_depth = 0;
        lane.row_count = 1;
        if (lane.first < lane.end) {
            lane.max_depth = kiv_clampi(spans[lane.end - 1].depth, 0, kTraceMaxDepth);
            if (!layout->tracks || !layout->tracks[t].collapsed) lane.row_count = lane.max_depth + 1;
            for (int32_t d = 0; d <= lane.max_depth; d++) {
                int32_t first = 0, end = 0;
                kiv_trace_span_range(spans, lanes, t, d, &first, &end);
                if (first < end) extent.take(spans[first].start, spans[end - 1].end);
            }
        }
        row += lane.row_count;
        lo = lane.end;
    }
    if (options && options->markers && options->marker_count > 0)
        for (int32_t m = 0; m < options->marker_count; m++)
            if (isfinite(options->markers[m].time)) extent.take(options->markers[m].time, options->markers[m].time);
    layout->row_count = lanes ? row : 0;
    if (!extent.found || !isfinite(extent.start)) {
        layout->extent_start = 0.0;
        layout->extent_end = 1.0;
    } else if (extent.start < extent.end && isfinite(extent.end)) {
        layout->extent_start = extent.start;
        layout->extent_end = extent.end;
    } else {
        layout->extent_start = extent.start;
        layout->extent_end = extent.start + 1.0;
    }
}

int32_t kiv_trace_hit_span(const kiv_trace_layout* layout, const kiv_trace_viewport* viewport, float x, float y,
                           int32_t* out_lane) {
    if (out_lane) *out_lane = -1;
    if (!layout || !viewport || !layout->lanes || !(layout->row_height > 0.0f)) return -1;
    const float rh = layout->row_height;
    const float ry = viewport->scroll + (y - layout->rows_top);
    if (!(ry >= 0.0f)) return -1;
    const double row_at = floor((double)ry / rh);
    if (!(row_at < (double)INT32_MAX)) return -1;
    const int32_t row = (int32_t)row_at;
    int32_t lane = -1;
    for (int32_t t = 0; t < layout->track_count; t++) {
        const kiv_trace_track& l = layout->lanes[t];
        if (l.first_row <= row && row - l.first_row < l.row_count) {
            lane = t;
            break;
        }
    }
    if (lane < 0) return -1;
    if (out_lane) *out_lane = lane;
    if (!(layout->time_width > 0.0f)) return -1;
    if (x < layout->time_left - 1.0f || x > layout->time_left + layout->time_width + 1.0f) return -1;
    if (ry - (float)row * rh > rh - 1.0f) return -1;
    int32_t first = 0, end = 0;
    kiv_trace_span_range(layout->spans, layout->lanes, lane, row - layout->lanes[lane].first_row, &first, &end);
    if (first >= end) return -1;
    const double len = viewport->end - viewport->start;
    const double t = (double)(x - layout->time_left) / layout->time_width * len + viewport->start;
    const double p = len / layout->time_width; // one pixel of time
    const int32_t u = kiv_span_start_after(layout->spans, first, end, t), c = u - 1;
    int32_t candidate = -1;
    double d = p;
    if (c >= first) {
        const double over = t - layout->spans[c].end;
        if (over <= 0.0) return c;
        if (over <= p) {
            candidate = c;
            d = over;
        }
    }
    if (u < end && layout->spans[u].start - t <= d) return u;
    return candidate;
}

void kiv_trace_link_curve(kiv_trace_link_path* out, float x0, float y0, float x1, float y1, float left,
                          float right) {
    if (!out) return;
    out->end_visible = x1 >= left - kTraceEndSlack && x1 <= right + kTraceEndSlack ? 1 : 0;
    x0 = kiv_clampf(x0, left - kTraceCurveReach, right + kTraceCurveReach);
    x1 = kiv_clampf(x1, left - kTraceCurveReach, right + kTraceCurveReach);
    const float h = fmaxf(kTraceCurveMinHandle, fabsf(x1 - x0) * 0.5f);
    const kiv_vec2 p[4] = {{x0, y0}, {x0 + h, y0}, {x1 - h, y1}, {x1, y1}};
    for (int32_t i = 0; i < kTraceCurvePoints; i++) {
        const float t = (float)i / kTraceCurveSteps, s = 1.0f - t;
        const float w0 = s * s * s, w1 = 3.0f * s * s * t, w2 = 3.0f * s * t * t, w3 = t * t * t;
        out->points[i] = kiv_vec2{w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
                                  w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y};
    }
}

} // extern "C"
