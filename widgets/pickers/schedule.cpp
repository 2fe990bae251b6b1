// The schedule picker: a cron text in the caller's buffer edited through six plain
// modes (every n minutes, hourly, daily, weekly, monthly, raw text), with an English
// summary and the next run times under the controls. The mode and its values are
// worked out again from the text only when the text changed from outside.
#include "widgets/kit.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>
#include <string.h>

namespace {

enum schedule_mode : int32_t { kMinutes = 0, kHourly, kDaily, kWeekly, kMonthly, kCustom, kModeCount };

constexpr const char* kModeLabels[kModeCount] = {"Minutes", "Hourly", "Daily", "Weekly", "Monthly", "Custom"};
constexpr uint64_t kSmallestBuffer = 12;
constexpr int32_t kDefaultNextCount = 3;
constexpr int32_t kMaxRuns = 10;
constexpr float kColumnGap = 12.0f;
constexpr float kModeRowHeight = 36.0f, kModeRowGap = 10.0f;
constexpr float kSummaryGap = 8.0f, kIconSize = 15.0f;
constexpr float kRunsIndent = kIconSize + kSummaryGap; // the run lines start under the sentence
constexpr float kRunsGap = 2.0f;
constexpr float kSentenceLineHeight = 1.4f, kRunLineHeight = 1.5f;
constexpr float kNumberWidth = 104.0f, kTimeWidth = 112.0f;
constexpr int32_t kDayListBytes = 32;

constexpr const char* kIconSchedule = KIV_ICON_CLOCK;
constexpr const char* kIconInvalid = KIV_ICON_CIRCLE_ALERT;

// A number field's value as the whole number nearest to it, within lo..hi.
int32_t rounded(double v, int32_t lo, int32_t hi) {
    const double r = v + 0.5;
    if (!(r >= (double)lo)) return lo; // NaN too
    if (r >= (double)hi) return hi;
    return (int32_t)r;
}

// The state as the text says: one of the five plain modes when its shape is theirs,
// else Custom; values the text does not give keep their defaults.
void derive(kiv_schedule_state* st, const char* text) {
    st->mode = kCustom;
    st->every = 15;
    st->minute = 0;
    st->hour = 9;
    st->day = 1;
    for (int32_t d = 0; d < 7; d++) st->days[d] = d < 5;
    kiv_cron c;
    if (!kiv_cron_parse(text, &c)) return;
    const uint64_t minutes = c.minute_mask & ((1ull << 60) - 1);
    const uint32_t hours = c.hour_mask & ((1u << 24) - 1);
    const uint32_t days = c.day_mask & 0xfffffffeu;
    const int32_t cm = __builtin_popcountll(minutes), ch = __builtin_popcount(hours), cd = __builtin_popcount(days);
    const int32_t m0 = minutes ? __builtin_ctzll(minutes) : 0;
    const int32_t h0 = hours ? __builtin_ctz(hours) : 0;
    const int32_t d0 = days ? __builtin_ctz(days) : 0;
    if ((c.month_mask & 0x1ffe) != 0x1ffe) return;
    if (ch == 24 && c.day_any && c.weekday_any) {
        if (cm == 1) {
            st->mode = kHourly;
            st->minute = m0;
            return;
        }
        const uint64_t from_one = minutes & ~1ull;
        const int32_t g = from_one ? __builtin_ctzll(from_one) : 0;
        if (cm == 60) {
            st->mode = kMinutes;
            st->every = 1;
            return;
        }
        uint64_t multiples = 0;
        for (int32_t m = 0; g > 0 && m < 60; m += g) multiples |= 1ull << m;
        if (m0 == 0 && g > 0 && minutes == multiples) {
            st->mode = kMinutes;
            st->every = g;
        }
        return;
    }
    if (cm != 1 || ch != 1) return;
    st->minute = m0;
    st->hour = h0;
    if (c.day_any && c.weekday_any) {
        st->mode = kDaily;
    } else if (c.day_any) {
        st->mode = kWeekly;
        for (int32_t d = 0; d < 7; d++) st->days[d] = (c.weekday_mask >> ((d + 1) % 7)) & 1;
    } else if (cd == 1 && c.weekday_any) {
        st->mode = kMonthly;
        st->day = d0;
    }
}

// The text of a plain mode into the caller's buffer (cut by its size like snprintf).
void write_text(const kiv_schedule_state* st, char* buffer, size_t size) {
    switch (st->mode) {
    case kMinutes:
        if (st->every < 2) {
            snprintf(buffer, size, "* * * * *");
        } else {
            snprintf(buffer, size, "*/%d * * * *", (int)st->every);
        }
        break;
    case kHourly:
        snprintf(buffer, size, "%d * * * *", (int)st->minute);
        break;
    case kDaily:
        snprintf(buffer, size, "%d %d * * *", (int)st->minute, (int)st->hour);
        break;
    case kWeekly: {
        char list[kDayListBytes] = "";
        int32_t length = 0;
        for (int32_t d = 0; d < 7; d++) {
            if (!st->days[d]) continue;
            length += snprintf(list + length, sizeof list - (size_t)length, "%s%d", length > 0 ? "," : "",
                               (int)((d + 1) % 7));
        }
        if (length == 0) snprintf(list, sizeof list, "1");
        snprintf(buffer, size, "%d %d * * %s", (int)st->minute, (int)st->hour, list);
        break;
    }
    case kMonthly:
        snprintf(buffer, size, "%d %d %d * *", (int)st->minute, (int)st->hour, (int)st->day);
        break;
    default:
        break;
    }
}

int32_t caption(kiv_ctx* ctx, const char* text) {
    return kiv_item_text(ctx, text, KIV_FONT_REGULAR, kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_sm),
                         kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0);
}

// The time picker of the Daily, Weekly and Monthly rows: no caption, 24-hour form,
// the default minute step.
bool time_of_day(kiv_ctx* ctx, kiv_schedule_state* st) {
    kiv_time_picker_options o;
    memset(&o, 0, sizeof o);
    o.width = kiv_fixed(kTimeWidth);
    return kiv_time_picker(ctx, "time", &st->hour, &st->minute, &o) != 0;
}

// "at" and the time picker, in a row of their own so they wrap together.
bool at_time(kiv_ctx* ctx, kiv_schedule_state* st) {
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kModeRowGap});
    caption(ctx, "at");
    const bool changed = time_of_day(ctx, st);
    kiv_item_parent_pop(ctx);
    return changed;
}

// A width of 0 leaves the number field its natural width.
bool number_field(kiv_ctx* ctx, const char* name, int32_t* value, int32_t lo, int32_t hi, float width,
                  const char* suffix) {
    kiv_number_options o;
    memset(&o, 0, sizeof o);
    o.step = 1.0;
    if (width > 0.0f) o.width = kiv_fixed(width);
    o.suffix = suffix;
    double v = *value;
    if (!kiv_number(ctx, name, &v, lo, hi, &o)) return false;
    *value = rounded(v, lo, hi);
    return true;
}

// The controls of the current mode. Returns whether a plain mode's control changed;
// a Custom edit reports through *edited.
bool mode_controls(kiv_ctx* ctx, kiv_schedule_state* st, char* buffer, uint64_t size, bool* edited) {
    switch (st->mode) {
    case kMinutes:
        caption(ctx, "Every");
        // The step buttons and the suffix would leave the value no room in a narrower
        // field: the natural width shows all three.
        return number_field(ctx, "every", &st->every, 1, 59, 0.0f, "minutes");
    case kHourly:
        caption(ctx, "Every hour at minute");
        return number_field(ctx, "minute", &st->minute, 0, 59, kNumberWidth, nullptr);
    case kDaily:
        caption(ctx, "Every day at");
        return time_of_day(ctx, st);
    case kWeekly: {
        const char* names[7];
        for (int32_t d = 0; d < 7; d++) names[d] = kiv_date_weekday_min_name(ctx, d);
        kiv_toggle_group_options o;
        memset(&o, 0, sizeof o);
        o.size = KIV_SIZE_SM;
        uint8_t before[7];
        memcpy(before, st->days, sizeof before);
        bool changed = kiv_toggle_group(ctx, "days", names, 7, st->days, &o) != 0;
        bool any = false;
        for (uint8_t on : st->days) any |= on != 0;
        // A schedule runs on at least one day: the last one cannot be turned off.
        if (changed && !any) {
            memcpy(st->days, before, sizeof before);
            changed = false;
        }
        return at_time(ctx, st) || changed;
    }
    case kMonthly: {
        caption(ctx, "On day");
        const bool changed = number_field(ctx, "day", &st->day, 1, 31, kNumberWidth, nullptr);
        return at_time(ctx, st) || changed;
    }
    default: {
        kiv_cron c;
        kiv_input_options o;
        memset(&o, 0, sizeof o);
        o.width = kiv_grow;
        o.placeholder = "minute hour day month weekday";
        if (!kiv_cron_parse(buffer, &c)) o.error = "Five fields: minute hour day month weekday";
        // Cron fields read left to right in every language.
        const int32_t wrap = kiv_kit_box_open(ctx, 0, {.width = kiv_grow});
        kiv_item_at(ctx, wrap)->text_direction = KIV_DIRECTION_LTR;
        const int32_t capacity = size > (uint64_t)INT32_MAX ? INT32_MAX : (int32_t)size;
        *edited = (kiv_input(ctx, "cron", buffer, capacity, &o) & KIV_FIELD_CHANGED) != 0;
        kiv_item_parent_pop(ctx);
        return false;
    }
    }
}

void summary(kiv_ctx* ctx, const char* sentence, bool never, const char* text, bool show_text) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = kSummaryGap, .width = kiv_grow});
    const int32_t icon = kiv_item_text(ctx, sentence ? kIconSchedule : kIconInvalid, KIV_FONT_ICON, kIconSize,
                                       kiv_palette_get(ctx, sentence ? KIV_PAL_TEXT_SECONDARY : KIV_PAL_DANGER), 0);
    kiv_item_at(ctx, icon)->line_height = 1.0f;
    const char* shown = !sentence ? "Not a valid schedule"
                                  : (never ? kiv_arena_printf(ctx, "%s (never runs)", sentence) : sentence);
    const int32_t t = kiv_item_text_medium(ctx, shown, -1, kiv_text_scaled(ctx, m.text_sm), kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                           1);
    kiv_item* it = kiv_item_at(ctx, t);
    it->width = kiv_grow;
    it->line_height = kSentenceLineHeight;
    if (show_text) {
        const int32_t code = kiv_item_text(ctx, text, KIV_FONT_MONO, kiv_text_scaled(ctx, m.text_xs),
                                           kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), 0);
        kiv_item_at(ctx, code)->text_direction = KIV_DIRECTION_LTR;
    }
    kiv_item_parent_pop(ctx);
}

// The next runs from the first one on, in the local time of the search.
void run_list(kiv_ctx* ctx, const char* text, int64_t first, int32_t offset, int32_t count) {
    kiv_kit_box_open(ctx, 0, {.gap = kRunsGap, .pad = {.left = kRunsIndent}, .width = kiv_grow});
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    int64_t run = first;
    for (int32_t i = 0; i < count; i++) {
        // A run never lies past year 9999, so the local time and its day number fit.
        const int64_t local = run + (int64_t)offset * 60;
        const int64_t day = kiv_floor_div(local, 86400);
        const int64_t second = local - day * 86400;
        const kiv_date date = kiv_date_from_days((int32_t)day);
        const int32_t weekday = (int32_t)(((day + 3) % 7 + 7) % 7);
        char line[96];
        snprintf(line, sizeof line, "%s, %s %d \xC2\xB7 %02d:%02d", kiv_date_weekday_short_name(ctx, weekday),
                 kiv_date_month_short_name(ctx, date.month - 1), (int)date.day, (int)(second / 3600),
                 (int)(second / 60 % 60));
        const int32_t t = kiv_item_text(ctx, line, KIV_FONT_REGULAR, size, kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY), 0);
        kiv_item* it = kiv_item_at(ctx, t);
        it->flags |= KIV_ITEM_TABULAR;
        it->line_height = kRunLineHeight;
        if (i + 1 < count && !kiv_cron_next_run(text, run, offset, &run)) break;
    }
    kiv_item_parent_pop(ctx);
}

} // namespace

extern "C" {

kiv_schedule_result kiv_schedule_picker(kiv_ctx* ctx, const char* label, char* buffer, uint64_t buffer_size,
                                        const kiv_schedule_options* options) {
    kiv_schedule_result result;
    memset(&result, 0, sizeof result);
    if (!buffer || buffer_size < kSmallestBuffer) return result;
    kiv_schedule_options o;
    memset(&o, 0, sizeof o);
    if (options) {
        o = *options;
    } else {
        o.next_count = kDefaultNextCount;
    }
    // A text that runs to the end of the buffer is cut at its last byte, as a write
    // that does not fit would be, so nothing reads past the buffer.
    if (!memchr(buffer, 0, buffer_size > (uint64_t)SIZE_MAX ? SIZE_MAX : (size_t)buffer_size))
        buffer[buffer_size - 1] = 0;
    const size_t size = buffer_size > (uint64_t)SIZE_MAX ? SIZE_MAX : (size_t)buffer_size;

    const uint32_t id = kiv_id_hash(ctx, label);
    auto* st = kiv_kit_state_of<kiv_schedule_state>(ctx, id ^ kiv_salt_schedule_state);
    const uint32_t hash = kiv_id_hash_str(buffer, kiv_salt_schedule_state);
    if (!st->initialised || st->text_hash != hash) {
        derive(st, buffer);
        st->initialised = 1;
    }

    kiv_id_push(ctx, label);
    const int32_t column =
        kiv_kit_box_open(ctx, id, {.gap = kColumnGap, .width = o.width.mode == KIV_SIZE_FIT ? kiv_grow : o.width});

    int32_t mode = st->mode;
    bool rewrite = false;
    if (kiv_segmented(ctx, "mode", kModeLabels, nullptr, kModeCount, &mode, 0, KIV_SIZE_SM, 0)) {
        st->mode = mode;
        rewrite = mode != kCustom;
    }

    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_CENTER,
                      .gap = kModeRowGap,
                      .width = kiv_grow,
                      .min_height = kModeRowHeight,
                      .flags = KIV_ITEM_WRAP});
    bool edited = false;
    rewrite |= mode_controls(ctx, st, buffer, buffer_size, &edited);
    kiv_item_parent_pop(ctx);

    if (rewrite && st->mode != kCustom) {
        write_text(st, buffer, size);
        result.changed = 1;
    }
    if (edited) result.changed = 1;
    st->text_hash = kiv_id_hash_str(buffer, kiv_salt_schedule_state);

    const int64_t now = o.now != 0 ? o.now : kiv_clock_current()->now();
    const int32_t offset = o.utc ? 0 : kiv_date_utc_offset(now);
    const char* sentence = kiv_cron_describe(ctx, buffer);
    int64_t next = 0;
    const bool runs = sentence && kiv_cron_next_run(buffer, now, offset, &next);
    summary(ctx, sentence, sentence && !runs, buffer, st->mode != kCustom);
    if (runs && o.next_count >= 1) run_list(ctx, buffer, next, offset, o.next_count < kMaxRuns ? o.next_count : kMaxRuns);

    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    kiv_kit_set_last(ctx, id, column);
    result.valid = sentence != nullptr;
    result.next_run = runs ? next : 0;
    return result;
}

} // extern "C"
