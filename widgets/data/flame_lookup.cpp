// The flame graph's lookups over a sorted span array: the order itself, a span's
// parent, the span under a point and where a span was last drawn. Every search is a
// bisection over the array's own bounds, so an array the caller did not sort answers
// wrongly but never loops or reads past its end.
#include "widgets/kit.h"
#include "kiv_data.h"
#include "internal.h"
#include "widgets/time_axis/span_rows.h"

#include <algorithm>
#include <math.h>

namespace {

// A time's sort key: numbers in their order, then everything that is not a number.
bool flame_time_before(double a, double b) {
    const bool na = isnan(a), nb = isnan(b);
    if (na || nb) return !na && nb;
    return a < b;
}

// A strict weak order even with NaN times, which std::sort needs to stay inside the
// array.
bool flame_span_before(const kiv_flame_span& a, const kiv_flame_span& b) {
    if (a.depth != b.depth) return a.depth < b.depth;
    if (flame_time_before(a.start, b.start)) return true;
    if (flame_time_before(b.start, a.start)) return false;
    const bool na = isnan(a.end), nb = isnan(b.end);
    if (na || nb) return !na && nb;
    return a.end > b.end;
}

} // namespace

// First index in [lo, hi) whose depth is >= depth.
int32_t kiv_flame_depth_lower(const kiv_flame_span* spans, int32_t lo, int32_t hi, int32_t depth) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (spans[mid].depth < depth) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// First index in [lo, hi) whose start is > t (NaN starts count as greater).
int32_t kiv_flame_start_upper(const kiv_flame_span* spans, int32_t lo, int32_t hi, double t) {
    return kiv_span_start_after(spans, lo, hi, t);
}

extern "C" {

void kiv_flame_sort(kiv_flame_span* spans, int32_t count) {
    if (!spans || count < 2) return;
    std::sort(spans, spans + count, flame_span_before);
}

int32_t kiv_flame_parent(const kiv_flame_span* spans, int32_t count, int32_t index) {
    if (!spans || index < 0 || index >= count) return -1;
    const kiv_flame_span& child = spans[index];
    if (child.depth <= 0) return -1;
    const int32_t lo = kiv_flame_depth_lower(spans, 0, count, child.depth - 1);
    const int32_t hi = kiv_flame_depth_lower(spans, lo, count, child.depth);
    const int32_t after = kiv_flame_start_upper(spans, lo, hi, child.start);
    if (after <= lo) return -1;
    const kiv_flame_span& parent = spans[after - 1];
    if (parent.depth != child.depth - 1 || !(parent.end >= child.end)) return -1;
    return after - 1;
}

int32_t kiv_flame_hit(const kiv_flame_layout* layout, const kiv_flame_view* view, float x, float y) {
    if (!layout || !view || !layout->spans || layout->count <= 0 || !(layout->plot_w > 0.0f) ||
        !(layout->row_h > 0.0f))
        return -1;
    const double content_y = (double)view->scroll + ((double)y - (double)layout->plot_top);
    if (!(content_y >= 0.0)) return -1;
    if (!(x >= layout->plot_x - 1.0f && x <= layout->plot_x + layout->plot_w + 1.0f)) return -1;
    const double row_f = floor(content_y / (double)layout->row_h);
    if (!(row_f < (double)layout->depth_count)) return -1;
    const int32_t row = (int32_t)row_f;
    if (content_y - row_f * (double)layout->row_h >= (double)layout->row_h - 1.0) return -1; // the gap

    const kiv_flame_span* spans = layout->spans;
    const int32_t lo = kiv_flame_depth_lower(spans, 0, layout->count, row);
    const int32_t hi = kiv_flame_depth_lower(spans, lo, layout->count, row + 1);
    if (lo >= hi || spans[lo].depth != row) return -1;
    const double width = view->end - view->start;
    const double t = view->start + ((double)x - (double)layout->plot_x) / (double)layout->plot_w * width;
    const double pixel = width / (double)layout->plot_w;
    const int32_t next = kiv_flame_start_upper(spans, lo, hi, t);
    const int32_t candidate = next - 1;

    int32_t answer = -1;
    double reach = pixel; // how far a neighbour may start from t and still win
    if (candidate >= lo) {
        if (spans[candidate].end >= t) return candidate;
        const double gap = t - spans[candidate].end;
        if (gap <= pixel) {
            answer = candidate;
            reach = gap;
        }
    }
    if (next < hi && spans[next].start - t <= reach) answer = next;
    return answer;
}

kiv_rect kiv_flame_graph_span_rect(kiv_ctx* ctx, uint32_t id, const kiv_flame_span* span) {
    const kiv_rect none = {0.0f, 0.0f, 0.0f, 0.0f};
    if (!ctx || !span || span->depth < 0) return none;
    const kiv_flame_graph_state* s = kiv_kit_state_find<kiv_flame_graph_state>(ctx, id ^ kiv_salt_flame_graph_state);
    if (!s || !s->layout_valid || !(s->drawn_end > s->drawn_start)) return none;
    const double p = (double)s->plot_w / (s->drawn_end - s->drawn_start);
    const float x0 = (float)(s->plot_x + (span->start - s->drawn_start) * p);
    const float x1 = (float)(s->plot_x + (span->end - s->drawn_start) * p);
    if (!(x1 >= s->clip_x && x0 <= s->clip_x + s->clip_w)) return none;
    const float y = (float)((double)span->depth * s->row_h + s->plot_top - s->scroll);
    if (!(y + s->row_h - 1.0f >= s->clip_y && y <= s->clip_y + s->clip_h)) return none;
    return kiv_rect{x0, y, x1 - x0, s->row_h - 1.0f};
}

} // extern "C"
