// One row of timed spans turned into the frame's bars, for the widgets that lay spans on
// a time axis (the flame graph, the trace view): the searches over a row sorted by
// start, the frame's bar list, and the walk that merges runs of spans narrower than a
// pixel into one bar. A span type needs f64 `start` and `end`. The spans of one row
// should not overlap, so that their ends ascend as their starts do; a row whose spans
// do overlap still costs what its pixel columns show (see kiv_span_row_bars).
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

// The same, searching outward from lo in doubling steps before halving (a column's
// worth of spans is passed over in the log of what the column holds).
template <typename Span>
int32_t kiv_span_start_after_near(const Span* spans, int32_t lo, int32_t hi, double t) {
    int32_t step = 1, probe = lo;
    while (probe < hi && spans[probe].start <= t) {
        lo = probe + 1;
        probe = hi - probe > step ? probe + step : hi;
        step = step < INT32_MAX / 2 ? step * 2 : step;
    }
    return kiv_span_start_after(spans, lo, probe, t);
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

// The first span of [lo, hi) whose end lies after t, looked for first `guess` spans on
// from lo: a merge step over evenly packed spans swallows about as many as the step
// before, so it reads two neighbouring records where a search from lo read the log of a
// pixel's worth spread over that many (the whole-trace frame of a million spans, 45 to
// a pixel, spent most of its time there); a guess that is off costs the log of how far.
template <typename Span>
int32_t kiv_span_end_after_from(const Span* spans, int32_t lo, int32_t hi, double t, int32_t guess) {
    const int32_t at = guess < hi - lo ? lo + guess : hi;
    if (at == lo || spans[at - 1].end <= t) return kiv_span_end_after_near(spans, at, hi, t);
    // spans[high] ends after t: the answer lies in [lo, high], found outward from high.
    int32_t high = at - 1, step = 1;
    for (;;) {
        const int32_t probe = high - lo > step ? high - step : lo - 1;
        if (probe < lo) return kiv_span_end_after(spans, lo, high, t);
        if (spans[probe].end <= t) return kiv_span_end_after(spans, probe + 1, high, t);
        high = probe;
        step = step < INT32_MAX / 2 ? step * 2 : step;
    }
}

// A zeroed record at the end of a frame's bar list, which grows from 256 records by
// doubling in the frame arena; null when the arena has no room.
kiv_span_bar* kiv_span_bar_push(kiv_ctx* ctx, kiv_span_bar** bars, int32_t* count, int32_t* capacity);
// A merged run's bar on that list: the run's times on `row`, kind 2, the sliver's fill
// and no label; false when the arena has no room.
bool kiv_span_bar_push_run(kiv_ctx* ctx, kiv_span_bar** bars, int32_t* count, int32_t* capacity, double left,
                           double right, int32_t row, kiv_color fill);

// Spans a pixel column may hold that start under the bars drawn before them (only
// rows whose spans overlap have any): past this many, the column's other spans are
// passed over by a search, so overlapping spans cost what their columns show.
constexpr int32_t kiv_span_column_overlaps = 2;

// The bars of one row's spans [lo, hi) in the window [start, end) at `ppt` pixels a
// second, from the first span that reaches into it: plain(i, px) for a span at least a
// pixel wide, merged(left, right) for a run of narrower ones at least a pixel wide
// together (a narrower run shows nothing). Runs are found by searches, never by
// walking their spans. Either call answering false (no room for the bar) ends the walk.
// Spans that overlap (which a row should not hold) are bounded by pixel column: one
// that starts and ends under the bars drawn so far shows nothing, and a column takes at
// most kiv_span_column_overlaps spans starting under them, the rest of its spans
// passed over; a row whose spans do not overlap never has such a span.
template <typename Span, typename Plain, typename Merged>
void kiv_span_row_bars(const Span* spans, int32_t lo, int32_t hi, double start, double end, double ppt, Plain plain,
                       Merged merged) {
    const double pixel = 1.0 / ppt;
    int32_t i = kiv_span_end_after(spans, lo, hi, start);
    double reach = -INFINITY; // where the bars drawn so far end
    double column = NAN;      // the pixel column of the last span starting under them
    int32_t overlaps = 0;     // spans of that column that did
    int32_t stride = 1;       // spans the last merge step swallowed
    while (i < hi && spans[i].start < end) {
        if (spans[i].start < reach) {
            const double c = floor((spans[i].start - start) * ppt);
            if (c != column) {
                column = c;
                overlaps = 0;
            }
            if (++overlaps > kiv_span_column_overlaps) {
                const int32_t next = kiv_span_start_after_near(spans, i, hi, start + (c + 1.0) * pixel);
                i = next > i ? next : i + 1; // a start rounded onto the column's edge still moves on
                continue;
            }
            if (spans[i].end <= reach) {
                i++;
                continue;
            }
        }
        const double px = (spans[i].end - spans[i].start) * ppt;
        if (px >= 1.0) {
            if (!plain(i, px)) return;
            reach = fmax(reach, spans[i].end);
            i++;
            continue;
        }
        const double left = spans[i].start;
        double right = spans[i].end;
        int32_t j = i + 1;
        for (;;) {
            // Every span ending within a pixel of the run joins it at once...
            const int32_t swallowed = kiv_span_end_after_from(spans, j, hi, right + pixel, stride);
            if (swallowed > j) {
                stride = swallowed - j;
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
        if ((right - left) * ppt >= 1.0) {
            if (!merged(left, right)) return;
            reach = fmax(reach, right);
        }
        i = j;
    }
}
