// The month calendar's event layout: the caller's events become the positioned pieces
// of a month grid (bars across week rows, timed chips stacked under them, a "+n more"
// marker where a cell runs out of lines). Pure computation over caller arrays; only the
// sorted slot list takes frame-arena memory.
#include "widgets/kit.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <stdlib.h>

namespace {

constexpr int32_t kMonthMaxSegments = 512; // the caller's buffer
constexpr int32_t kMonthTrackedLanes = 64; // per week row
constexpr uint8_t kMonthRemoved = 255;     // a piece cut out while placing markers

// Before any number, a time that is not a number comes last, and two of them tie, so
// the order is total: qsort may read out of bounds for a comparison that is not.
int month_time_order(float a, float b) {
    const bool na = isnan(a), nb = isnan(b);
    if (na || nb) return (int)na - (int)nb;
    return a < b ? -1 : (a > b ? 1 : 0);
}

int month_slot_compare(const void* pa, const void* pb) {
    const kiv_month_event_slot* a = (const kiv_month_event_slot*)pa;
    const kiv_month_event_slot* b = (const kiv_month_event_slot*)pb;
    if (a->day != b->day) return a->day < b->day ? -1 : 1;
    if (int t = month_time_order(a->time, b->time)) return t;
    return a->index < b->index ? -1 : (a->index > b->index ? 1 : 0);
}

kiv_month_segment month_piece(int32_t week, int64_t first, int64_t last, int32_t lane, uint8_t kind, bool left,
                              bool right, int32_t event, int32_t hidden, int64_t first_day) {
    kiv_month_segment s;
    s.week = (int16_t)week;
    s.first_column = (int16_t)first;
    s.last_column = (int16_t)last;
    s.lane = (int16_t)lane;
    s.kind = kind;
    s.continues_left = left ? 1 : 0;
    s.continues_right = right ? 1 : 0;
    s.event = event;
    s.hidden = hidden;
    s.first_day = (int32_t)first_day;
    return s;
}

// The row's pieces in the last lane that cover column d give the day up to its marker;
// each one counts as hidden. Walks back from the newest piece to the row's first.
int32_t month_cut_for_marker(kiv_month_segment* out, int32_t* n, int32_t row_first, int32_t d, int32_t lane,
                             int64_t ws) {
    int32_t cut = 0;
    for (int32_t k = *n - 1; k >= row_first; k--) {
        kiv_month_segment& s = out[k];
        if ((s.kind != 0 && s.kind != 1) || s.lane != lane || s.first_column > d || s.last_column < d) continue;
        cut++;
        if (s.first_column == s.last_column || s.kind == 1) {
            s.kind = kMonthRemoved;
        } else if (s.first_column == d) {
            s.first_column = (int16_t)(d + 1);
            s.first_day++;
            s.continues_left = 1;
        } else if (s.last_column == d) {
            s.last_column = (int16_t)(d - 1);
            s.continues_right = 1;
        } else if (*n < kMonthMaxSegments) {
            kiv_month_segment tail = s;
            tail.first_column = (int16_t)(d + 1);
            tail.first_day = (int32_t)(ws + d + 1);
            tail.continues_left = 1;
            s.last_column = (int16_t)(d - 1);
            s.continues_right = 1;
            out[(*n)++] = tail;
        }
    }
    return cut;
}

// Drops the removed pieces from `from` on, keeping the order of the others.
int32_t month_compact(kiv_month_segment* out, int32_t from, int32_t n) {
    int32_t kept = from;
    for (int32_t k = from; k < n; k++)
        if (out[k].kind != kMonthRemoved) out[kept++] = out[k];
    return kept;
}

} // namespace

void kiv_month_event_extent(const kiv_calendar_event* e, int32_t* s, int32_t* end) {
    *s = kiv_date_to_days(&e->start);
    *end = *s;
    if (e->end.year != 0) {
        const int32_t last = kiv_date_to_days(&e->end);
        if (last > *s) *end = last;
    }
}

int kiv_month_time_order(float a, float b) { return month_time_order(a, b); }

void kiv_month_slots_sort(kiv_month_event_slot* slots, int32_t count) {
    if (count > 1) qsort(slots, (size_t)count, sizeof *slots, month_slot_compare);
}

extern "C" {

int32_t kiv_month_events_sort(kiv_ctx* ctx, const kiv_calendar_event* events, int32_t count, int32_t first_day,
                              int32_t last_day, kiv_month_event_slot** out) {
    if (out) *out = nullptr;
    if (!ctx || !out) return 0;
    if (!events || count < 0) count = 0;
    kiv_month_event_slot* slots =
        (kiv_month_event_slot*)kiv_arena_alloc(ctx, (uint64_t)(count > 0 ? count : 1) * sizeof(kiv_month_event_slot));
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++) {
        int32_t s, e;
        kiv_month_event_extent(&events[i], &s, &e);
        if (events[i].all_day || e > s || s < first_day || s > last_day) continue;
        slots[n++] = kiv_month_event_slot{s, events[i].time, i};
    }
    kiv_month_slots_sort(slots, n);
    *out = slots;
    return n;
}

int32_t kiv_month_events_layout(const kiv_calendar_event* events, int32_t count, int32_t grid_start, int32_t weeks,
                                int32_t lanes, const kiv_month_event_slot* slots, int32_t slot_count,
                                kiv_month_segment* out) {
    if (weeks <= 0 || !out) return 0;
    if (!events || count < 0) count = 0;
    if (!slots || slot_count < 0) slot_count = 0;
    // A segment's lane is 16 bits wide.
    lanes = kiv_clampi(lanes, 1, INT16_MAX);
    int32_t n = 0;
    int32_t cursor = 0; // into the slots, carried from row to row
    for (int32_t w = 0; w < weeks; w++) {
        // Day numbers near the ends of the 32-bit range: the row's days in 64 bits.
        const int64_t ws = (int64_t)grid_start + 7 * (int64_t)w, we = ws + 6;
        const int32_t row_first = n;
        uint8_t lane_end[kMonthTrackedLanes] = {}; // first free column of each lane
        int32_t used[7] = {};                      // lines taken in each column
        int32_t hidden[7] = {};                    // pieces of each column without a line

        // Spans: the multi-day ones first, then the one-day all-day ones.
        for (int pass = 0; pass < 2; pass++) {
            for (int32_t i = 0; i < count; i++) {
                int32_t s, e;
                kiv_month_event_extent(&events[i], &s, &e);
                const bool take = pass == 0 ? e > s : (events[i].all_day && e == s);
                if (!take || s > we || e < ws) continue;
                const int64_t c0 = (s > ws ? s : ws) - ws, c1 = (e < we ? e : we) - ws;
                int32_t j = 0;
                while (j < kMonthTrackedLanes && lane_end[j] > c0) j++;
                if (j == kMonthTrackedLanes) continue; // no line at all: absent from this row
                lane_end[j] = (uint8_t)(c1 + 1);
                for (int64_t c = c0; c <= c1; c++) used[c] = used[c] > j + 1 ? used[c] : j + 1;
                if (j < lanes && n < kMonthMaxSegments) {
                    out[n++] = month_piece(w, c0, c1, j, 0, s < ws, e > we, i, 0, ws + c0);
                } else {
                    for (int64_t c = c0; c <= c1; c++) hidden[c]++;
                }
            }
        }

        // Timed chips under the bars of their day, in sorted order.
        while (cursor < slot_count && slots[cursor].day < ws) cursor++;
        for (; cursor < slot_count && slots[cursor].day <= we; cursor++) {
            const kiv_month_event_slot& slot = slots[cursor];
            // A slot naming no event of the array would send the grid reading past it.
            if (slot.index < 0 || slot.index >= count) continue;
            const int64_t d = slot.day - ws;
            if (used[d] < lanes && n < kMonthMaxSegments) {
                out[n++] = month_piece(w, d, d, used[d], 1, false, false, slot.index, 0, slot.day);
            } else {
                hidden[d]++;
            }
            used[d]++;
        }

        // Markers take the last lane of each day with pieces left over.
        for (int32_t d = 0; d < 7; d++) {
            if (hidden[d] <= 0) continue;
            const int32_t h = hidden[d] + month_cut_for_marker(out, &n, row_first, d, lanes - 1, ws);
            if (n < kMonthMaxSegments) out[n++] = month_piece(w, d, d, lanes - 1, 2, false, false, -1, h, ws + d);
        }
        n = month_compact(out, row_first, n);
    }
    return n;
}

} // extern "C"
