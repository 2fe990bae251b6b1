// One row of timed spans turned into the frame's bars, for the widgets that lay spans on
// a time axis (the flame graph, the trace view): the searches over a row sorted by
// start, the frame's bar list, and the walk that merges runs of spans narrower than a
// pixel into one bar. A span type needs f64 `start` and `end`; the spans of one row do
// not overlap, so their ends ascend as their starts do.
#pragma once

#include "widgets/kit.h"
#include "kiv_time_axis.h"

#include <math.h>

// The first span of [lo, hi) that starts after t (a NaN start counts as after).
template <typename Span>
int32_t kiv_span_start_after(const Span* spans, int32_t lo, int32_t hi, double t) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (spans[mid].start <= t) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The first span of [lo, hi) whose end lies after t.
template <typename Span>
int32_t kiv_span_end_after(const Span* spans, int32_t lo, int32_t hi, double t) {
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (spans[mid].end <= t) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// The same, searching outward from lo in doubling steps before halving: a merged run
// skips about a pixel's worth of spans a step, so a step costs the log of what one
// pixel holds, not of the whole row.
template <typename Span>
int32_t kiv_span_end_after_near(const Span* spans, int32_t lo, int32_t hi, double t) {
    int32_t step = 1, probe = lo;
    while (probe < hi && spans[probe].end <= t) {
        lo = probe + 1;
        probe = hi - probe > step ? probe + step : hi;
        step = step < INT32_MAX / 2 ? step * 2 : step;
    }
    return kiv_span_end_after(spans, lo, probe, t);
}

// A zeroed record at the end of a frame's bar list, which grows from 256 records by
// doubling in the frame arena; null when the arena has no room.
kiv_span_bar* kiv_span_bar_push(kiv_ctx* ctx, kiv_span_bar** bars, int32_t* count, int32_t* capacity);
// A merged run's bar on that list: the run's times on `row`, kind 2, the sliver's fill
// and no label; false when the arena has no room.
bool kiv_span_bar_push_run(kiv_ctx* ctx, kiv_span_bar** bars, int32_t* count, int32_t* capacity, double left,
                           double right, int32_t row, kiv_color fill);

// The bars of one row's spans [lo, hi) in the window [start, end) at `ppt` pixels a
// second, from the first span that reaches into it: plain(i, px) for a span at least a
// pixel wide, merged(left, right) for a run of narrower ones at least a pixel wide
// together (a narrower run shows nothing). Runs are found by searches, never by
// walking their spans. Either call answering false (no room for the bar) ends the walk.
template <typename Span, typename Plain, typename Merged>
void kiv_span_row_bars(const Span* spans, int32_t lo, int32_t hi, double start, double end, double ppt, Plain plain,
                       Merged merged) {
    const double pixel = 1.0 / ppt;
    int32_t i = kiv_span_end_after(spans, lo, hi, start);
    while (i < hi && spans[i].start < end) {
        const double px = (spans[i].end - spans[i].start) * ppt;
        if (px >= 1.0) {
            if (!plain(i, px)) return;
            i++;
            continue;
        }
        const double left = spans[i].start;
        double right = spans[i].end;
        int32_t j = i + 1;
        for (;;) {
            // Every span ending within a pixel of the run joins it at once...
            const int32_t swallowed = kiv_span_end_after_near(spans, j, hi, right + pixel);
            if (swallowed > j) {
                right = fmax(right, spans[swallowed - 1].end);
                j = swallowed;
            }
            // ...and so does a narrow one that starts within a pixel of it.
            if (j < hi && (spans[j].end - spans[j].start) * ppt < 1.0 && spans[j].start <= right + pixel) {
                right = fmax(right, spans[j].end);
                j++;
                continue;
            }
            break;
        }
        if ((right - left) * ppt >= 1.0 && !merged(left, right)) return;
        i = j;
    }
}
