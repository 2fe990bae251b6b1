// Private declarations of the date functions: the clock seam, the only place that
// reads the system clock and asks the C runtime to break a moment down into calendar
// fields, and the division that day and minute arithmetic before 1970 needs.
#pragma once

#include <stdint.h>

// a / b rounded toward minus infinity (b > 0), so times before 1970 fall into the
// minute and day that contain them.
inline int64_t kiv_floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// A moment broken down into local or UTC calendar fields.
struct kiv_clock_time {
    int64_t year;   // full year (the C runtime's year + 1900)
    int32_t month;  // 1..12
    int32_t day;    // 1..31
    int32_t yday;   // 0..365, days since 1 January
    int32_t hour;   // 0..23
    int32_t minute; // 0..59
};

struct kiv_clock {
    int64_t (*now)(void); // seconds since 1970-01-01 00:00 UTC
    // False when the C runtime cannot break t (seconds since 1970 UTC) down.
    bool (*local)(int64_t t, kiv_clock_time* out);
    bool (*utc)(int64_t t, kiv_clock_time* out);
};

// The clock the date functions read: the C runtime's unless a test installed its own.
const kiv_clock* kiv_clock_current(void);
// Installs `clock` in place of the C runtime's, process-wide (null: the C runtime's
// again), so tests never depend on the wall clock or on the machine's time zone.
void kiv_clock_set(const kiv_clock* clock);
