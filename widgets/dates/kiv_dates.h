/* kiv civil dates: day numbers of the proleptic Gregorian calendar, today's date and
 * the UTC offset, the date words with a host's replacements, and two clock texts.
 * Shared by the pickers, the data widgets and the shell; included by kiv_pickers.h.
 * Valid C99 and C++. */
#ifndef KIV_DATES_H
#define KIV_DATES_H

#include "kiv.h"

/* A date of the proleptic Gregorian calendar in astronomical year numbering (year 0
 * exists, negative years lie before it). Date widgets read year 0 as "no date". Day
 * numbers count days since 1970-01-01 (day 0); weekday indexes count from Monday (0)
 * to Sunday (6). */
typedef struct kiv_date {
    int32_t year;
    int32_t month; /* 1..12 */
    int32_t day;   /* 1..31 */
} kiv_date;

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Civil dates --------------------------------------------------------------- */

/* The day number of a date. Months and days outside their ranges carry over
 * arithmetically; a result beyond the 32-bit range saturates; null gives 0. */
KIV_API int32_t kiv_date_to_days(const kiv_date* date);
/* The date of a day number; exact inverse of kiv_date_to_days. */
KIV_API kiv_date kiv_date_from_days(int32_t days);
/* Today in local time; the UTC date when the local breakdown fails, 1970-01-01 when
 * that fails too. */
KIV_API kiv_date kiv_date_today(void);
/* Minutes east of UTC of the local time zone at t (seconds since 1970 UTC), daylight
 * saving included; 0 when the C runtime cannot break t down. */
KIV_API int32_t kiv_date_utc_offset(int64_t t);

/* ---- Date names ------------------------------------------------------------------ */

/* A host's date words, 46 slots: 0-11 month names from January, 12-23 short month
 * names, 24-30 weekday names from Monday, 31-37 three-letter and 38-44 two-letter
 * weekday names, 45 the word for today. A null slot keeps the built-in English word. */
typedef struct kiv_date_names {
    const char* names[46];
} kiv_date_names;

/* Installs a host table in the context (null: English again). The table and its
 * strings are borrowed, never copied: keep them alive while installed. */
KIV_API void kiv_date_names_set(kiv_ctx* ctx, const kiv_date_names* table);
KIV_API const kiv_date_names* kiv_date_names_get(kiv_ctx* ctx);
/* Name lookups; any index folds into range (-1 is the last entry). Months count from
 * January (0), weekdays from Monday (0). Never null. */
KIV_API const char* kiv_date_month_name(kiv_ctx* ctx, int32_t month);
KIV_API const char* kiv_date_month_short_name(kiv_ctx* ctx, int32_t month);
KIV_API const char* kiv_date_weekday_name(kiv_ctx* ctx, int32_t weekday);
KIV_API const char* kiv_date_weekday_short_name(kiv_ctx* ctx, int32_t weekday);
KIV_API const char* kiv_date_weekday_min_name(kiv_ctx* ctx, int32_t weekday);
KIV_API const char* kiv_date_today_name(kiv_ctx* ctx);

/* Clock time of `hours` since midnight, in the frame arena: "13:30" or, twelve-hour,
 * "1:30p", "12a". Negative hours and NaN read as midnight. */
KIV_API const char* kiv_time_of_day_text(kiv_ctx* ctx, float hours, int32_t twelve_hour);
/* "%d:%02d" of whole minutes and seconds, in the frame arena ("62:05"); negative and
 * NaN read as 0. */
KIV_API const char* kiv_duration_text(kiv_ctx* ctx, float seconds);

#ifdef __cplusplus
}
#endif

#endif
