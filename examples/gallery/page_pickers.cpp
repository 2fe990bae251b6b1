// Pickers: date pickers with and without a caption, date range pickers with a caption
// and presets and without presets, time pickers in the 24- and
// 12-hour forms, with a caption and with a 15-minute step, the clock-face picker, and
// countdowns (normal, hours only, compact) running down from the moment the page first
// showed; a schedule picker under a field holding the same cron text; a month calendar
// with spans, all-day events and a crowded day in this month, and the same events in
// a narrow card, where it takes its compact form; colour pickers, one of them
// translucent, and a button that opens one from outside.
#include "gallery.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

namespace {

struct Pickers {
    kiv_date due = {2024, 3, 5};
    kiv_date start = {0, 0, 0};
    kiv_date_range stay = {{2024, 3, 4}, {2024, 3, 10}};
    kiv_date_range trip = {{0, 0, 0}, {0, 0, 0}};
    int32_t alarm_hour = 7, alarm_minute = 30;
    int32_t meeting_hour = 14, meeting_minute = 0;
    int32_t slot_hour = 9, slot_minute = 45;
    int32_t wake_hour = 6, wake_minute = 45;
    char cron[64] = "0 9 * * 1-5";
    double countdown_start = -1.0; // context time the countdowns started at
    kiv_date month_view = {0, 0, 0};
    kiv_date month_selected = {0, 0, 0};
    kiv_date compact_view = {0, 0, 0};
    kiv_date compact_selected = {0, 0, 0};
    const char* month_opened = nullptr; // title of the event clicked last
    kiv_calendar_event month_events[12] = {};
    int32_t month_event_count = 0;
    kiv_color accent = 0xFFEF6205u;    // #0562EF
    kiv_color highlight = 0x8020ADF3u; // #F3AD20 at half alpha
    kiv_color label_colour = 0xFF4B8600u;
};

Pickers state;

void dates_card(kiv_ctx* ctx) {
    open_card(ctx, "Date pickers", grow());
    kiv_date_picker_options due{};
    due.label = "Due date";
    kiv_date_picker(ctx, "due", &state.due, &due);
    kiv_date_picker_options start{};
    start.placeholder = "Start date";
    kiv_date_picker(ctx, "start", &state.start, &start);
    kiv_date_picker(ctx, "browse only", nullptr, nullptr);
    kiv_item_close(ctx);
}

void ranges_card(kiv_ctx* ctx) {
    open_card(ctx, "Date range pickers", grow());
    kiv_date_range_picker_options stay{};
    stay.label = "Stay";
    kiv_date_range_picker(ctx, "stay", &state.stay, &stay);
    kiv_date_range_picker_options trip{};
    trip.placeholder = "Trip dates (no presets)";
    trip.no_presets = 1;
    kiv_date_range_picker(ctx, "trip", &state.trip, &trip);
    kiv_item_close(ctx);
}

void times_card(kiv_ctx* ctx) {
    open_card(ctx, "Time pickers", grow());
    kiv_time_picker(ctx, "alarm", &state.alarm_hour, &state.alarm_minute, nullptr);
    kiv_time_picker_options meeting{};
    meeting.label = "Meeting";
    meeting.twelve_hour = 1;
    kiv_time_picker(ctx, "meeting", &state.meeting_hour, &state.meeting_minute, &meeting);
    kiv_time_picker_options slot{};
    slot.label = "Slot (15-minute steps)";
    slot.minute_step = 15;
    kiv_time_picker(ctx, "slot", &state.slot_hour, &state.slot_minute, &slot);
    kiv_item_close(ctx);
}

void clock_card(kiv_ctx* ctx) {
    open_card(ctx, "Clock picker", kiv_size_spec{KIV_SIZE_FIT, 0});
    kiv_clock_picker(ctx, "wake", &state.wake_hour, &state.wake_minute, 0);
    char line[48];
    snprintf(line, sizeof line, "Wake up at %02d:%02d", (int)state.wake_hour, (int)state.wake_minute);
    caption(ctx, line);
    kiv_item_close(ctx);
}

// The field and the picker share one buffer: typing in the field is a change from
// outside, and the picker works its mode out again.
void schedule_card(kiv_ctx* ctx) {
    open_card(ctx, "Schedule picker", grow());
    kiv_input_options field{};
    field.label = "Cron text";
    kiv_input(ctx, "cron text", state.cron, (int32_t)sizeof state.cron, &field);
    kiv_schedule_options o{};
    o.next_count = 5;
    kiv_schedule_picker(ctx, "backup", state.cron, sizeof state.cron, &o);
    kiv_item_close(ctx);
}

// The translucent one keeps its alpha through every edit; the button opens the last
// picker from outside with a colour of its own.
void colours_card(kiv_ctx* ctx) {
    open_card(ctx, "Colour pickers", kiv_size_spec{KIV_SIZE_FIT, 0});
    open_row(ctx, 12);
    kiv_color_picker(ctx, "accent colour", &state.accent);
    kiv_color_picker(ctx, "highlight colour", &state.highlight);
    kiv_item_close(ctx);
    open_row(ctx, 12);
    kiv_color_picker(ctx, "label colour", &state.label_colour);
    const uint32_t label_id = kiv_last_item_id(ctx);
    if (kiv_button(ctx, "Reset to rose", nullptr)) {
        state.label_colour = 0xFF3A40D1u;
        kiv_color_picker_set(ctx, (int32_t)label_id, state.label_colour);
    }
    kiv_item_close(ctx);
    char line[48];
    snprintf(line, sizeof line, "Highlight alpha %u of 255", (unsigned)(state.highlight >> 24));
    caption(ctx, line);
    kiv_item_close(ctx);
}

void countdowns_card(kiv_ctx* ctx) {
    open_card(ctx, "Countdowns", grow());
    const double now = kiv_ctx_time(ctx);
    if (state.countdown_start < 0.0) state.countdown_start = now;
    const double left = 2.0 * 86400.0 + 3.0 * 3600.0 + 25.0 * 60.0 + 12.5 - (now - state.countdown_start);
    kiv_countdown(ctx, "launch", left, nullptr);
    kiv_countdown_options hours{};
    hours.hide_days = 1;
    kiv_countdown(ctx, "hours", left, &hours);
    kiv_countdown_options compact{};
    compact.compact = 1;
    kiv_countdown(ctx, "compact", left, &compact);
    kiv_item_close(ctx);
}

// The sample events, in the month of `today` (days past its end roll into the next).
void month_events_make(kiv_date today) {
    struct Sample {
        const char* title;
        int32_t first, last; // days of the month; last 0: one day
        float time;          // hours; negative: all day
        int32_t tone;
    };
    constexpr Sample kSamples[] = {
        {"Design sprint", 3, 7, -1.0f, KIV_TONE_VIOLET},  {"Offsite", 12, 0, -1.0f, KIV_TONE_TEAL},
        {"Dentist", 9, 0, 8.25f, KIV_TONE_ROSE},          {"Stand-up", 15, 0, 9.0f, KIV_TONE_INFO},
        {"Design review", 15, 0, 10.5f, KIV_TONE_SUCCESS}, {"Lunch with Ana", 15, 0, 12.0f, KIV_TONE_WARNING},
        {"Interview", 15, 0, 14.0f, KIV_TONE_ROSE},        {"Retro", 15, 0, 16.5f, KIV_TONE_NEUTRAL},
        {"Conference", 19, 22, -1.0f, KIV_TONE_ACCENT},    {"Release", 27, 0, 17.0f, KIV_TONE_DANGER},
        {"Vacation", 26, 33, -1.0f, KIV_TONE_TEAL},
    };
    int32_t n = 0;
    for (const Sample& s : kSamples) {
        kiv_calendar_event& e = state.month_events[n++];
        e.title = s.title;
        e.start = kiv_date{today.year, today.month, s.first};
        if (s.last) e.end = kiv_date_from_days(kiv_date_to_days(&e.start) + (s.last - s.first));
        e.all_day = s.time < 0.0f ? 1 : 0;
        e.time = s.time;
        e.tone = s.tone;
    }
    state.month_event_count = n;
}

void month_card(kiv_ctx* ctx) {
    open_card(ctx, "Month calendar", grow());
    kiv_month_calendar_options o{};
    o.selected = &state.month_selected;
    const kiv_month_calendar_result r =
        kiv_month_calendar(ctx, "month", &state.month_view, state.month_events, state.month_event_count, &o);
    if (r.event >= 0) state.month_opened = state.month_events[r.event].title;
    char line[96];
    if (state.month_opened) {
        snprintf(line, sizeof line, "Opened \"%s\"", state.month_opened);
    } else if (state.month_selected.year != 0) {
        snprintf(line, sizeof line, "Selected %d-%02d-%02d", (int)state.month_selected.year,
                 (int)state.month_selected.month, (int)state.month_selected.day);
    } else {
        snprintf(line, sizeof line, "Click a day, an event or \"+n more\"; arrows, PgUp/PgDn and Home move the cursor");
    }
    caption(ctx, line);
    kiv_item_close(ctx);
}

void compact_month_card(kiv_ctx* ctx) {
    open_card(ctx, "Compact month calendar", fixed(380));
    kiv_month_calendar_options o{};
    o.selected = &state.compact_selected;
    o.first_weekday = 6;
    o.hour12 = 1;
    kiv_month_calendar(ctx, "compact month", &state.compact_view, state.month_events, state.month_event_count, &o);
    kiv_item_close(ctx);
}

} // namespace

void page_pickers(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    dates_card(ctx);
    ranges_card(ctx);
    times_card(ctx);
    countdowns_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    clock_card(ctx);
    schedule_card(ctx);
    colours_card(ctx);
    kiv_item_close(ctx);
    if (state.month_event_count == 0) month_events_make(kiv_date_today());
    open_cards(ctx);
    month_card(ctx);
    compact_month_card(ctx);
    kiv_item_close(ctx);
}
