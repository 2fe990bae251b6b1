// Civil dates and date names: day numbers of the proleptic Gregorian calendar,
// today's date and the UTC offset from the clock seam, the English date words with
// the host's per-context replacements, and two small clock-text formatters.
#include "dates.h"
#include "kiv_dates.h"
#include "widgets/kit.h"

#include <math.h>

namespace {

constexpr int32_t kNameSlots = 46;
constexpr int32_t kMonthBase = 0, kMonthShortBase = 12, kWeekdayBase = 24, kWeekdayShortBase = 31,
                  kWeekdayMinBase = 38, kTodaySlot = 45;

// The built-in English date words, in slot order.
constexpr const char* kiv_date_name_table[kNameSlots] = {
    "January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
    "November", "December",
    "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec",
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday",
    "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun",
    "Mo", "Tu", "We", "Th", "Fr", "Sa", "Su",
    "Today",
};

// Days from 0000-03-01 to 1970-01-01.
constexpr int64_t kEpochShift = 719468;
constexpr int64_t kDaysPerEra = 146097; // 400 Gregorian years

// The era arithmetic runs in 64 bits: with any 32-bit year, month and day nothing
// overflows, and only the result is brought back into range.
int32_t saturate(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v; }

const char* name_slot(kiv_ctx* ctx, int32_t slot) {
    const char* const* host = ctx ? kiv_kit_date_names(ctx) : nullptr;
    return host && host[slot] ? host[slot] : kiv_date_name_table[slot];
}

// -1 names the last entry and n the first.
int32_t fold(int32_t index, int32_t n) { return (index % n + n) % n; }

} // namespace

extern "C" {

int32_t kiv_date_to_days(const kiv_date* date) {
    if (!date) return 0;
    // Years begin on 1 March, so the leap day closes a year.
    int64_t y = (int64_t)date->year - (date->month <= 2 ? 1 : 0);
    int64_t era = kiv_floor_div(y, 400);
    int64_t yoe = y - era * 400;
    int64_t mp = date->month > 2 ? (int64_t)date->month - 3 : (int64_t)date->month + 9;
    int64_t doy = (153 * mp + 2) / 5 + date->day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return saturate(era * kDaysPerEra + doe - kEpochShift);
}

kiv_date kiv_date_from_days(int32_t days) {
    int64_t z = (int64_t)days + kEpochShift;
    int64_t era = kiv_floor_div(z, kDaysPerEra);
    int64_t doe = z - era * kDaysPerEra;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    kiv_date d;
    d.day = (int32_t)(doy - (153 * mp + 2) / 5 + 1);
    d.month = (int32_t)(mp < 10 ? mp + 3 : mp - 9);
    d.year = (int32_t)(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

kiv_date kiv_date_today(void) {
    const kiv_clock* clock = kiv_clock_current();
    int64_t now = clock->now();
    kiv_clock_time t;
    if (clock->local(now, &t) || clock->utc(now, &t)) return kiv_date{(int32_t)t.year, t.month, t.day};
    return kiv_date{1970, 1, 1};
}

int32_t kiv_date_utc_offset(int64_t t) {
    const kiv_clock* clock = kiv_clock_current();
    kiv_clock_time local, utc;
    if (!clock->local(t, &local) || !clock->utc(t, &utc)) return 0;
    int64_t days = (local.year - utc.year) * 366 + local.yday - utc.yday;
    // The two breakdowns lie at most a day apart; across a year end the year term
    // overshoots, and the sign alone says which way.
    if (days > 1) days = 1;
    if (days < -1) days = -1;
    return (int32_t)(days * 1440 + (local.hour - utc.hour) * 60 + (local.minute - utc.minute));
}

void kiv_date_names_set(kiv_ctx* ctx, const kiv_date_names* table) {
    if (ctx) kiv_kit_date_names_set(ctx, table ? table->names : nullptr);
}

const kiv_date_names* kiv_date_names_get(kiv_ctx* ctx) {
    // The context keeps the table's first member; a pointer to a standard-layout
    // record's first member converts back to the record.
    return ctx && kiv_kit_date_names(ctx) ? reinterpret_cast<const kiv_date_names*>(kiv_kit_date_names(ctx)) : nullptr;
}

const char* kiv_date_month_name(kiv_ctx* ctx, int32_t month) { return name_slot(ctx, kMonthBase + fold(month, 12)); }

const char* kiv_date_month_short_name(kiv_ctx* ctx, int32_t month) {
    return name_slot(ctx, kMonthShortBase + fold(month, 12));
}

const char* kiv_date_weekday_name(kiv_ctx* ctx, int32_t weekday) {
    return name_slot(ctx, kWeekdayBase + fold(weekday, 7));
}

const char* kiv_date_weekday_short_name(kiv_ctx* ctx, int32_t weekday) {
    return name_slot(ctx, kWeekdayShortBase + fold(weekday, 7));
}

const char* kiv_date_weekday_min_name(kiv_ctx* ctx, int32_t weekday) {
    return name_slot(ctx, kWeekdayMinBase + fold(weekday, 7));
}

const char* kiv_date_today_name(kiv_ctx* ctx) { return name_slot(ctx, kTodaySlot); }

const char* kiv_time_of_day_text(kiv_ctx* ctx, float hours, int32_t twelve_hour) {
    if (!ctx) return nullptr;
    int32_t hour = 0, minute = 0;
    // NaN fails the comparison and reads as midnight, like a negative hour.
    if (hours >= 0.0f) {
        int32_t m = (int32_t)roundf(fminf(hours, 24.0f) * 60.0f);
        hour = m / 60 % 24;
        minute = m % 60;
    }
    if (!twelve_hour) return kiv_arena_printf(ctx, "%d:%02d", hour, minute);
    int32_t h = hour % 12 == 0 ? 12 : hour % 12;
    char suffix = hour < 12 ? 'a' : 'p';
    return minute ? kiv_arena_printf(ctx, "%d:%02d%c", h, minute, suffix) : kiv_arena_printf(ctx, "%d%c", h, suffix);
}

const char* kiv_duration_text(kiv_ctx* ctx, float seconds) {
    if (!ctx) return nullptr;
    // Clamped before converting: a float beyond the int range has no defined conversion.
    int32_t s = 0;
    if (seconds >= 2147483647.0f)
        s = INT32_MAX;
    else if (seconds > 0.0f)
        s = (int32_t)seconds;
    return kiv_arena_printf(ctx, "%d:%02d", s / 60, s % 60);
}

} // extern "C"
