// Cron expressions: the five-field parser into bit masks, the search for the next
// run after a moment, and a short English sentence for the schedule. Nothing here
// allocates except the sentence, which lives in the frame arena.
#include "../../core/internal.h"
#include "widgets/dates/dates.h"
#include "kiv_pickers.h"

#include <stdio.h>
#include <string.h>

namespace {

// Stored in lower case, but the lookup folds both sides, so "JAN" matches too. The month field's
// name_base of 1 makes entry 0 stand for 1.
constexpr const char* kMonthNames[12] = {"jan", "feb", "mar", "apr", "may", "jun",
                                         "jul", "aug", "sep", "oct", "nov", "dec"};
// Sunday comes first, so an entry's index is also its bit in weekday_mask.
constexpr const char* kWeekdayNames[7] = {"sun", "mon", "tue", "wed", "thu", "fri", "sat"};

constexpr int32_t kLargestBeforeDigit = 1000; // so the largest number read is 10009
constexpr int32_t kWeekdayHighest = 6;        // the weekday field, which also takes 7 as Sunday
// 1830 days is a little over five years, enough to reach from one 29 February to the next across
// an ordinary four-year gap. A match further off counts as none.
constexpr int64_t kHorizon = 1830LL * 86400;  // seconds of local time searched
constexpr int32_t kMaxSteps = 200000;
constexpr int32_t kLastYear = 9999;
constexpr int32_t kListBytes = 160; // the weekday list of a sentence, terminator included

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char fold_case(char c) { return c >= 'A' && c <= 'Z' ? (char)(c + ('a' - 'A')) : c; }

// Index of the first or last c in the slice, or -1. The length bounds the scan because slices of
// an expression are not terminated where they end.
int32_t find(const char* text, int32_t length, char c, bool last) {
    int32_t found = -1;
    for (int32_t i = 0; i < length; i++) {
        if (text[i] != c) continue;
        found = i;
        if (!last) break;
    }
    return found;
}

// Both bounds are inclusive. The name at index i stands for name_base + i, and names may be null
// for a field that takes numbers only.
struct field_rules {
    int32_t lowest, highest;
    const char* const* names;
    int32_t name_count, name_base;
};

// One comma-separated item: "*", a value or a range, each with an optional "/step".
bool parse_item(const char* text, int32_t length, const field_rules& f, uint64_t* mask) {
    // Splitting at the last slash leaves any earlier one in the range part, where value parsing
    // rejects it: "1/2/3" fails on "1/2".
    int32_t slash = find(text, length, '/', true);
    int32_t step = 1;
    int32_t range_length = length;
    if (slash >= 0) {
        // An empty step, as in "5/", fails in the number parser. A step of 0 must be refused here,
        // or the loop that sets the bits would never advance.
        if (!kiv_parse_uint(text + slash + 1, length - slash - 1, &step) || step < 1) return false;
        range_length = slash;
    }
    int32_t start, end;
    if (range_length == 1 && text[0] == '*') {
        start = f.lowest;
        end = f.highest;
    } else {
        // A leading dash leaves an empty start value and a second dash ends up in the end value;
        // both fail to parse.
        int32_t dash = find(text, range_length, '-', false);
        if (dash >= 0) {
            if (!kiv_cron_parse_value(text, dash, f.names, f.name_count, f.name_base, &start) ||
                !kiv_cron_parse_value(text + dash + 1, range_length - dash - 1, f.names, f.name_count, f.name_base,
                                      &end))
                return false;
        } else {
            if (!kiv_cron_parse_value(text, range_length, f.names, f.name_count, f.name_base, &start)) return false;
            // A single value with a step runs on to the top of the field: "5/15" in the minutes
            // gives 5, 20, 35 and 50, while plain "5" gives only itself.
            end = slash >= 0 ? f.highest : start;
        }
    }
    // The upper bound alone identifies the weekday field, so a caller of the public field parsers
    // who passes a highest of 6 gets the rule for 7 as well.
    bool weekday = f.highest == kWeekdayHighest;
    // Ranges do not wrap: "fri-mon" is 5 to 1 and fails. "5-7" passes because 7 is allowed as an
    // end.
    if (start < f.lowest || end > (weekday ? 7 : f.highest) || start > end) return false;
    // Bits are added to what earlier items of the list have set. In the weekday field "5-7" sets
    // bits 5, 6 and 0.
    for (int32_t v = start; v <= end; v += step) *mask |= 1ull << (weekday && v == 7 ? 0 : v);
    return true;
}

bool parse_field(const char* text, int32_t length, const field_rules& f, uint64_t* mask, uint8_t* any) {
    if (mask) *mask = 0;
    if (any) *any = 0;
    if (!mask || !any || !text || length <= 0) return false;
    // Every value must have a bit in the 64-bit mask.
    if (f.lowest < 0 || f.highest > 63 || f.lowest > f.highest) return false;
    // The loop runs one step past the last character so that the end of the text closes the final
    // item like a comma does.
    for (int32_t begin = 0, i = 0; i <= length; i++) {
        if (i < length && text[i] != ',') continue;
        // An item of no characters, from "1,,2" or a trailing comma, fails the whole field.
        if (i == begin || !parse_item(text + begin, i - begin, f, mask)) return false;
        begin = i + 1;
    }
    *any = length == 1 && text[0] == '*';
    return true;
}

// When both day fields are restricted, matching either is enough: "0 0 13 * 5" runs on the 13th
// and also on every Friday. A field left at "*" has no say, otherwise its full mask would make
// every day match. Weekday 0 is Sunday.
bool day_matches(const kiv_cron& c, int32_t day, int32_t weekday) {
    bool by_day = (c.day_mask >> day) & 1;
    bool by_weekday = (c.weekday_mask >> weekday) & 1;
    if (c.day_any && c.weekday_any) return true;
    if (c.day_any) return by_weekday;
    if (c.weekday_any) return by_day;
    return by_day || by_weekday;
}

// The builtin is undefined for zero, hence the guard. A result of 0 can mean bit 0 or an empty
// mask, so callers check the bit count as well.
int32_t first_bit(uint64_t bits) { return bits ? __builtin_ctzll(bits) : 0; }
int32_t bit_count(uint64_t bits) { return __builtin_popcountll(bits); }

// The weekday list of a sentence: pieces are appended until one no longer fits; that
// one is cut on a character boundary, so the sentence stays valid UTF-8, and the
// list ends there.
struct day_list {
    char text[kListBytes];
    // Bytes used, without the terminator.
    int32_t length;
    bool full;
};

void append(day_list* list, const char* piece) {
    if (list->full) return;
    // One byte stays reserved for the terminator.
    int32_t room = kListBytes - 1 - list->length;
    size_t length = strlen(piece);
    int32_t n = (int32_t)length;
    // Compared as size_t, so a length too large for int32_t is caught here and the narrowed n is
    // replaced before the copy.
    if (length > (size_t)room) {
        n = kiv_utf8_clamp(piece, room + 1, room);
        list->full = true;
    }
    memcpy(list->text + list->length, piece, (size_t)n);
    list->length += n;
    list->text[list->length] = 0;
}

// The chosen weekdays from Monday to Sunday: long names for one or two, short ones
// for more, joined with ", " and a closing " and ".
void weekday_list(kiv_ctx* ctx, uint8_t weekday_mask, day_list* list) {
    // The count is needed up front: it picks long or short names and tells which piece is the
    // last.
    int32_t count = bit_count(weekday_mask & 0x7f);
    int32_t written = 0;
    list->text[0] = 0;
    list->length = 0;
    list->full = false;
    for (int32_t k = 0; k < 7; k++) {
        // Display order starts on Monday and cron's on Sunday: k = 0 maps to bit 1, and k = 6 to
        // bit 0.
        int32_t cron_weekday = (k + 1) % 7;
        if (!((weekday_mask >> cron_weekday) & 1)) continue;
        if (written > 0) append(list, written == count - 1 ? " and " : ", ");
        append(list, count <= 2 ? kiv_date_weekday_name(ctx, k) : kiv_date_weekday_short_name(ctx, k));
        written++;
    }
}

// Picks a sentence from the masks, from the most regular schedule to the least, and falls back to
// a fixed text when none would fit. The result is either a literal or a frame arena string.
const char* describe(kiv_ctx* ctx, const kiv_cron& c) {
    // Bits outside each field's range are dropped so that the counts below can be compared with
    // 60, 24 and 1.
    uint64_t minutes = c.minute_mask & ((1ull << 60) - 1);
    uint32_t hours = c.hour_mask & ((1u << 24) - 1);
    uint32_t days = c.day_mask & 0xfffffffeu;
    int32_t cm = bit_count(minutes), ch = bit_count(hours), cd = bit_count(days);
    int32_t m0 = first_bit(minutes), h0 = first_bit(hours), d0 = first_bit(days);
    bool all_months = (c.month_mask & 0x1ffe) == 0x1ffe;
    constexpr const char* kCustom = "Custom schedule";

    if (ch == 24) {
        if (c.day_any && c.weekday_any && all_months) {
            if (cm == 60) return "Every minute";
            if (cm == 1) return kiv_arena_printf(ctx, "Every hour at :%02d", m0);
            int32_t g = first_bit(minutes & (minutes - 1));
            uint64_t multiples = 0;
            for (int32_t m = 0; g > 0 && m < 60; m += g) multiples |= 1ull << m;
            if (m0 == 0 && minutes == multiples) return kiv_arena_printf(ctx, "Every %d minutes", g);
            return kiv_arena_printf(ctx, "%d times an hour", cm);
        }
        // With the day open, what got here is limited by weekday or month, which no hourly
        // sentence covers.
        if (c.day_any) return kCustom;
        if (cm == 1 && all_months && c.weekday_any)
            return kiv_arena_printf(ctx, "Every hour at :%02d on chosen days", m0);
        return kCustom;
    }
    // Past this point there is exactly one time of day, so m0 and h0 describe it fully.
    if (cm != 1 || ch != 1 || !all_months) return kCustom;
    char time[8];
    snprintf(time, sizeof time, "%02d:%02d", h0, m0);
    if (c.day_any && c.weekday_any) return kiv_arena_printf(ctx, "Every day at %s", time);
    if (c.day_any) {
        uint8_t weekdays = c.weekday_mask & 0x7f;
        if (weekdays == 0x3e) return kiv_arena_printf(ctx, "Every weekday at %s", time); // Monday..Friday
        if (weekdays == 0x41) return kiv_arena_printf(ctx, "Every weekend at %s", time); // Sunday, Saturday
        // "0-6" also lands here and lists all seven names, since only a bare "*" sets weekday_any.
        day_list list;
        weekday_list(ctx, weekdays, &list);
        return kiv_arena_printf(ctx, "Every %s at %s", list.text, time);
    }
    if (cd == 1 && c.weekday_any) return kiv_arena_printf(ctx, "On day %d of every month at %s", d0, time);
    return kCustom;
}

} // namespace

extern "C" {

// Digits only: signs, blanks and empty text fail, and value is written only on success.
int kiv_parse_uint(const char* text, int32_t length, int32_t* value) {
    if (!text || !value || length <= 0) return 0;
    int32_t v = 0;
    for (int32_t i = 0; i < length; i++) {
        // The limit is tested before multiplying, so v cannot overflow however many digits follow;
        // leading zeros are harmless.
        if (!is_digit(text[i]) || v > kLargestBeforeDigit) return 0;
        v = v * 10 + (text[i] - '0');
    }
    *value = v;
    return 1;
}

// The first character decides: a digit means the whole slice must be a number, anything else must
// be a three-letter name. Ranges are checked by the caller.
int kiv_cron_parse_value(const char* text, int32_t length, const char* const* names, int32_t name_count,
                         int32_t name_base, int32_t* value) {
    if (!text || !value || length <= 0) return 0;
    if (is_digit(text[0])) return kiv_parse_uint(text, length, value);
    if (!names || length != 3) return 0;
    for (int32_t i = 0; i < name_count; i++) {
        const char* name = names[i];
        if (!name) continue;
        int32_t k = 0;
        while (k < 3 && name[k] && fold_case(name[k]) == fold_case(text[k])) k++;
        if (k < 3) continue;
        // Added in 64 bits, as a caller's name_base may lie near the int32_t limits.
        int64_t v = (int64_t)name_base + i;
        if (v < INT32_MIN || v > INT32_MAX) return 0;
        *value = (int32_t)v;
        return 1;
    }
    return 0;
}

int kiv_cron_parse_field(const char* text, int32_t length, int32_t lowest, int32_t highest, const char* const* names,
                         int32_t name_count, int32_t name_base, uint64_t* mask, uint8_t* any) {
    return parse_field(text, length, field_rules{lowest, highest, names, name_count, name_base}, mask, any);
}

// Without a name table, a token that starts with a letter fails.
int kiv_cron_parse_numeric(const char* text, int32_t length, int32_t lowest, int32_t highest, uint64_t* mask,
                           uint8_t* any) {
    return parse_field(text, length, field_rules{lowest, highest, nullptr, 0, 0}, mask, any);
}

// The output is cleared first and filled only once all five fields have parsed, so a failure
// leaves zeros. Only blanks and tabs separate fields; a newline becomes part of a field and makes
// it fail.
int kiv_cron_parse(const char* text, kiv_cron* out) {
    if (!out) return 0;
    memset(out, 0, sizeof *out);
    if (!text) return 0;
    const char* start[5];
    int32_t length[5];
    int32_t count = 0;
    for (const char* p = text;;) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p) break;
        if (count == 5) return 0; // a sixth field
        const char* s = p;
        while (*p && *p != ' ' && *p != '\t') p++;
        if ((size_t)(p - s) > (size_t)INT32_MAX) return 0;
        start[count] = s;
        length[count++] = (int32_t)(p - s);
    }
    if (count < 5) return 0;
    const field_rules fields[5] = {
        {0, 59, nullptr, 0, 0},
        {0, 23, nullptr, 0, 0},
        {1, 31, nullptr, 0, 0},
        {1, 12, kMonthNames, 12, 1},
        {0, kWeekdayHighest, kWeekdayNames, 7, 0},
    };
    uint64_t masks[5];
    uint8_t any[5];
    for (int32_t i = 0; i < 5; i++)
        if (!parse_field(start[i], length[i], fields[i], &masks[i], &any[i])) return 0;
    // The narrowing casts lose nothing, because parse_item has kept each value within its field's
    // bounds.
    out->minute_mask = masks[0];
    out->hour_mask = (uint32_t)masks[1];
    out->day_mask = (uint32_t)masks[2];
    out->month_mask = (uint16_t)masks[3];
    out->weekday_mask = (uint8_t)masks[4];
    out->day_any = any[2];
    out->weekday_any = any[4];
    return 1;
}

// Works in local seconds, with utc_offset in minutes held fixed for the whole search, and shifts
// the answer back at the end. Each turn tests month, day, hour and minute in that order and jumps
// to the start of the next candidate unit. Without a result, next is left untouched.
int kiv_cron_next_run(const char* text, int64_t after, int32_t utc_offset, int64_t* next) {
    kiv_cron c;
    if (!next || !kiv_cron_parse(text, &c)) return 0;
    // Everything runs in 64 bits; a local time or horizon beyond them has no answer.
    int64_t shift = (int64_t)utc_offset * 60;
    int64_t local, horizon;
    if (__builtin_add_overflow(after, shift, &local) || __builtin_add_overflow(local, kHorizon, &horizon)) return 0;
    // The next whole minute, strictly later even when `after` lies on one.
    int64_t candidate = (kiv_floor_div(local, 60) + 1) * 60;
    for (int32_t steps = 0; candidate <= horizon;) {
        // Floor division keeps moments before day 0 right: -60 belongs to day -1 at second 86340,
        // where plain division would give day 0.
        int64_t day = kiv_floor_div(candidate, 86400);
        if (day < INT32_MIN || day > INT32_MAX) return 0;
        kiv_date date = kiv_date_from_days((int32_t)day);
        if (date.year > kLastYear) return 0;
        int64_t second = candidate - day * 86400;
        int32_t hour = (int32_t)(second / 3600);
        // Whole months, days and hours that cannot match are skipped at once.
        if (!((c.month_mask >> date.month) & 1)) {
            kiv_date first = date.month == 12 ? kiv_date{date.year + 1, 1, 1} : kiv_date{date.year, date.month + 1, 1};
            candidate = (int64_t)kiv_date_to_days(&first) * 86400;
        } else if (!day_matches(c, date.day, (int32_t)(((day + 4) % 7 + 7) % 7))) {
            // Day 0 is a Thursday, hence the 4 in the weekday above; the second modulo keeps
            // negative days in 0..6, so day -5 gives 6, Saturday.
            candidate = (day + 1) * 86400;
        } else if (!((c.hour_mask >> hour) & 1)) {
            // After hour 23 this is midnight of the next day, whose month and day are then tested
            // afresh.
            candidate = day * 86400 + (int64_t)(hour + 1) * 3600;
        } else if ((c.minute_mask >> (second / 60 % 60)) & 1) {
            *next = candidate - shift;
            return 1;
        } else {
            candidate += 60;
        }
        if (++steps >= kMaxSteps) return 0;
    }
    // The horizon was passed, as with "0 0 31 2 *", a date that never comes.
    return 0;
}

// Null for a null context or an expression that does not parse. Otherwise the caller must not free
// the text, nor keep it beyond the frame arena's life.
const char* kiv_cron_describe(kiv_ctx* ctx, const char* text) {
    kiv_cron c;
    if (!ctx || !kiv_cron_parse(text, &c)) return nullptr;
    return describe(ctx, c);
}

} // extern "C"
