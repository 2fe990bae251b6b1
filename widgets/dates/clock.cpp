// The C runtime's clock: _time64, _localtime64_s and _gmtime64_s on Windows; time,
// localtime_r and gmtime_r natively, where they back the tests.
#ifndef _WIN32
// A 64-bit time_t on the 32-bit native build too, so it covers the range of the
// Windows runtime's 64-bit functions.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64
#endif

#include "dates.h"

#include <time.h>

namespace {

bool from_tm(const struct tm& tm, kiv_clock_time* out) {
    int64_t year = (int64_t)tm.tm_year + 1900;
    // A year that no kiv_date can hold counts as a failed breakdown.
    if (year < INT32_MIN || year > INT32_MAX) return false;
    out->year = year;
    out->month = tm.tm_mon + 1;
    out->day = tm.tm_mday;
    out->yday = tm.tm_yday;
    out->hour = tm.tm_hour;
    out->minute = tm.tm_min;
    return true;
}

#ifdef _WIN32

int64_t system_now(void) { return (int64_t)_time64(nullptr); }

bool system_local(int64_t t, kiv_clock_time* out) {
    __time64_t v = (__time64_t)t;
    struct tm tm;
    return _localtime64_s(&tm, &v) == 0 && from_tm(tm, out);
}

bool system_utc(int64_t t, kiv_clock_time* out) {
    __time64_t v = (__time64_t)t;
    struct tm tm;
    return _gmtime64_s(&tm, &v) == 0 && from_tm(tm, out);
}

#else

int64_t system_now(void) { return (int64_t)time(nullptr); }

bool system_local(int64_t t, kiv_clock_time* out) {
    time_t v = (time_t)t;
    struct tm tm;
    return (int64_t)v == t && localtime_r(&v, &tm) && from_tm(tm, out);
}

bool system_utc(int64_t t, kiv_clock_time* out) {
    time_t v = (time_t)t;
    struct tm tm;
    return (int64_t)v == t && gmtime_r(&v, &tm) && from_tm(tm, out);
}

#endif

constexpr kiv_clock kSystemClock = {system_now, system_local, system_utc};
const kiv_clock* g_clock = &kSystemClock;

} // namespace

const kiv_clock* kiv_clock_current(void) { return g_clock; }

void kiv_clock_set(const kiv_clock* clock) { g_clock = clock ? clock : &kSystemClock; }
