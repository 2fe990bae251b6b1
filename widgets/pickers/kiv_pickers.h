/* kiv pickers, forms and dates: the public surface of the picker widgets and of the
 * schedule engines under them; the civil dates are in kiv_dates.h, included here.
 * Valid C99 and C++. */
#ifndef KIV_PICKERS_H
#define KIV_PICKERS_H

#include "kiv.h"
/* The navigation widgets were declared here before they had their own folder. */
#include "../navigation/kiv_navigation.h"

/* Civil dates, date names and clock texts (kiv_date first: the month calendar's options
 * hold dates). */
#include "../dates/kiv_dates.h"

/* The options records of this folder's widgets, generated from the kind table (the
 * month calendar's holds dates, so the date record comes first). */
#include "generated/kiv_pickers_options.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Emoji picker ---------------------------------------------------------------- */

/* A complete emoji chooser: search, skin tone, group tabs, a grid in sections and a
 * preview footer. Returns the UTF-8 text of the emoji picked in this frame (in the
 * frame arena, valid until the next frame), or null. A null label means "emoji". */
KIV_API const char* kiv_emoji_picker(kiv_ctx* ctx, const char* label, const kiv_emoji_picker_options* options);
/* Writes the sequence with the skin-tone modifier of tone 1..5 after each emoji
 * modifier base (a U+FE0F after one is dropped) into out, which holds 64 bytes: at
 * most 24 code points are read, writing stops past 55 bytes, and the result is
 * NUL-terminated. Any other tone copies the sequence unchanged. Bytes written. */
KIV_API int32_t kiv_emoji_apply_tone(const char* text, int32_t length, int32_t tone, char* out);

/* ---- Date names of a month calendar ------------------------------------------- */

/* The 12 month names and 7 three-letter weekday names a month calendar draws with:
 * the options' own arrays where given (copied as they are), else the date names. */
KIV_API void kiv_date_names_resolve(kiv_ctx* ctx, const kiv_month_calendar_options* options, const char* months[12],
                                    const char* weekdays[7]);

/* ---- Picker fields and the date picker ------------------------------------------ */

/* Opens the caption column of a dropdown picker (gap 6; the width rule, or grow) with
 * the label's text up to "##"; -1 and nothing pushed for a null label. The caller
 * closes it after the field. */
KIV_API int32_t kiv_picker_label(kiv_ctx* ctx, const char* label, kiv_size_spec width);
/* Pushes a picker's field item (not opened): a surface box of control height whose
 * border darkens with the hover fade (0..1, negative none) and takes the focus colour
 * while open; fill grows it across its parent, else the width rule, else the preferred
 * width. Returns its index. */
KIV_API int32_t kiv_picker_field(kiv_ctx* ctx, int32_t id, int hovered, float hover, int open, kiv_size_spec width,
                                 float preferred_width, int fill);

/* The calendar's block under its id: the month or page shown, and whether it was built
 * in the previous frame (an opening starts on the days view). */
typedef struct kiv_calendar_popup_state {
    int32_t view_year;
    int32_t view_month; /* 1..12 */
    uint8_t initialised;
    int32_t view;       /* 0 days, 1 months, 2 years */
    int32_t page_start; /* first year of the years page, a multiple of 12 */
    uint64_t last_frame;
} kiv_calendar_popup_state;

/* A field showing the date ("Mar 5, 2024") or the placeholder ("Pick a date"); a click
 * opens the calendar below it. True in the frame a day was picked: the value is written
 * and the popup closed. A null value, or year 0 and below, shows the placeholder; null
 * lets the user browse but not pick. */
KIV_API int kiv_date_picker(kiv_ctx* ctx, const char* label, kiv_date* value, const kiv_date_picker_options* options);
/* The calendar body inside the current parent: days, months and years views. True when
 * a day was clicked and written into value (never with a null value). */
KIV_API int kiv_calendar_popup(kiv_ctx* ctx, const char* label, kiv_date* value);

/* ---- Date ranges ------------------------------------------------------------------ */

/* A range of days; a year of 0 means the end is not set. */
typedef struct kiv_date_range {
    kiv_date start;
    kiv_date end;
} kiv_date_range;

/* The range calendar's block under its id: the first month shown, and the picking
 * between the first and the second click. */
typedef struct kiv_range_calendar_state {
    int32_t view_year;
    int32_t view_month; /* 1..12 */
    uint8_t initialised;
    uint8_t picking;     /* 1 after the first click until the second */
    int32_t hovered_day; /* day number of the day under the pointer last frame, 0 none */
} kiv_range_calendar_state;

/* What one day cell draws, in the frame arena. */
typedef struct kiv_range_day_cell {
    uint8_t in_range;  /* the band is drawn */
    uint8_t left_cap;  /* the band's left end is round */
    uint8_t right_cap; /* the band's right end is round */
    uint8_t endpoint;  /* the start or the other end: a filled circle */
    uint8_t today;     /* a ring */
    float hover;       /* the hover fade x 1.4 */
    kiv_color band_color, endpoint_color, hover_color, today_color;
} kiv_range_day_cell;

/* One or two months (months clamped to 1..2) side by side, Monday first. The first
 * click sets the start and clears the end, the range then follows the pointer until
 * the second click sets the end (the two swapped when it lies before the start). The
 * arrows page the months. True when a click changed the value; a null value builds
 * nothing and returns false. */
KIV_API int kiv_range_calendar(kiv_ctx* ctx, const char* label, kiv_date_range* value, int32_t months);
/* One month panel of the calendar `calendar_id` (its day cells' scope): sets *changed
 * on a click and writes the day number of a hovered day into *hovered. The arrows show
 * as asked; today is a day number. */
KIV_API void kiv_range_month(kiv_ctx* ctx, uint32_t calendar_id, kiv_range_calendar_state* state, int32_t year,
                             int32_t month, kiv_date_range* value, int* changed, int show_previous, int show_next,
                             int32_t today, int32_t* hovered);
/* Draw callback of a day cell: the band, the endpoint circle, the hover shade and
 * today's ring (data: a kiv_range_day_cell). */
KIV_API void kiv_range_day_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* A field showing the range ("Mar 4 – Mar 10, 2024") or the placeholder ("Pick a date
 * range"); a click opens the preset ranges and the range calendar, laid out by the
 * window's width. The popup stays open across the first calendar click and closes
 * after the second or a preset. True when a preset or a calendar click changed the
 * value; a null value builds nothing and returns false. */
KIV_API int kiv_date_range_picker(kiv_ctx* ctx, const char* label, kiv_date_range* value,
                                  const kiv_date_range_picker_options* options);

/* A field showing the hour and minute ("09:30", or "9:30 AM" twelve-hour) of the two
 * caller integers, clamped to 0..23 and 0..59; a click opens a popup of scrolling hour
 * and minute columns (and AM/PM). While the popup shows the clamped values are written
 * back every frame. True only in a frame in which a row or the other half of the day
 * was clicked. Null hour or minute: builds nothing and returns false. */
KIV_API int kiv_time_picker(kiv_ctx* ctx, const char* label, int32_t* hour, int32_t* minute,
                            const kiv_time_picker_options* options);
/* One scrolling column of the values 0, step, 2 x step, ... below count (a step below 1
 * is 1); the value's row is selected and, with scroll_to_value, put in the middle. A
 * clicked row writes its value to *out and returns true. */
KIV_API int kiv_time_picker_column(kiv_ctx* ctx, const char* label, int32_t count, int32_t value, int32_t step,
                                   int twelve_hour, int32_t* out, int scroll_to_value);
/* Draw callback of the columns' row: the fades at the top and bottom of its content. */
KIV_API void kiv_time_picker_fades_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* One unit of a countdown (days, hours, minutes, seconds), kept under
 * kiv_id_hash_int(unit index) in the countdown's scope. */
typedef struct kiv_countdown_digit {
    uint32_t current;  /* the value shown */
    uint32_t previous; /* the value rolling out */
    float progress;    /* 0..1 of the roll from previous to current */
    uint8_t initialised;
} kiv_countdown_digit;

/* The remaining seconds (negative and NaN: 0) as tiles of days, hours, minutes and
 * seconds ("01 02 03 04"), hide_days counting whole hours; changed digits roll in.
 * Tiles shrink in a narrow row (not below 52 px); the frame loop is woken at the next
 * whole second. The leading tile shows at most 2,147,483,647. */
KIV_API void kiv_countdown(kiv_ctx* ctx, const char* label, double seconds, const kiv_countdown_options* options);

/* The clock picker's block under the id of its label. */
typedef struct kiv_clock_picker_state {
    uint8_t mode;        /* 0 hours, 1 minutes */
    kiv_spring angle;    /* hand, radians clockwise from 12 o'clock */
    kiv_spring length;   /* hand length: 1 outer ring, 0 inner ring */
    uint8_t initialised;
    uint8_t dragging;
} kiv_clock_picker_state;

/* What the dial draws, in the frame arena. */
typedef struct kiv_clock_face {
    uint8_t mode;          /* 0 hours, 1 minutes */
    int32_t hour;
    int32_t minute;
    float angle;           /* the springs' positions */
    float length;
    kiv_color face;
    kiv_color number;       /* outer labels */
    kiv_color inner_number; /* inner hour labels */
    kiv_color hand;
    kiv_color hand_text;    /* the label under the knob and the minute dot */
} kiv_clock_face;

/* An hour and a minute on a round dial of `size` px (not above 0: 248) under two digit
 * buttons that choose the hours or the minutes. The values are clamped to 0..23 and
 * 0..59 and written back at once; a drag sets the hour (1-12 on the outer ring, 13-23
 * and 00 on the inner) or the minute, and releasing after an hour drag turns to the
 * minutes. True when either value differs from its value at entry. Null hour or
 * minute: builds nothing and returns false. */
KIV_API int kiv_clock_picker(kiv_ctx* ctx, const char* label, int32_t* hour, int32_t* minute, float size);
/* Draw callback of the dial: face, sprung hand and the ring labels. */
KIV_API void kiv_clock_face_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Month calendar ------------------------------------------------------------- */

/* One event of a calendar's array (the caller's; the widgets only read it). */
typedef struct kiv_calendar_event {
    const char* title; /* UTF-8; null reads as "" */
    kiv_date start;    /* first day */
    kiv_date end;      /* last day, inclusive; year 0 (or a day before the start): one day */
    float time;        /* start in hours after midnight (9.5 = 09:30), for timed events */
    uint8_t all_day;   /* no time of day: drawn as a bar */
    int32_t tone;      /* kiv_tone; KIV_TONE_NEUTRAL shows as KIV_TONE_INFO */
} kiv_calendar_event;

/* A timed single-day event in the sorted list of kiv_month_events_sort. */
typedef struct kiv_month_event_slot {
    int32_t day;   /* its day number */
    float time;
    int32_t index; /* in the caller's array */
} kiv_month_event_slot;

/* One positioned piece of a month grid. */
typedef struct kiv_month_segment {
    int16_t week;         /* row of the grid, 0 = first */
    int16_t first_column; /* 0..6 */
    int16_t last_column;  /* 0..6, not below the first */
    int16_t lane;         /* line inside the cells, 0 = top */
    uint8_t kind;         /* 0 span bar, 1 timed chip, 2 "+n more" marker */
    uint8_t continues_left;  /* the bar is cut at its left end */
    uint8_t continues_right; /* cut at its right end */
    int32_t event;        /* index in the caller's array; -1 for a marker */
    int32_t hidden;       /* a marker: the pieces of its day it stands for */
    int32_t first_day;    /* day number of the first column */
} kiv_month_segment;

/* The timed single-day events whose day lies in first_day..last_day, sorted by day,
 * time (not-a-number after every time) and index, in a new frame-arena array stored in
 * *out. Their number; null events or a count below 1 give an empty list. */
KIV_API int32_t kiv_month_events_sort(kiv_ctx* ctx, const kiv_calendar_event* events, int32_t count,
                                      int32_t first_day, int32_t last_day, kiv_month_event_slot** out);
/* Lays the events out over `weeks` rows of 7 days from day number grid_start, `lanes`
 * lines a cell (at least 1, at most 64 tracked), into out (room for 512): bars of the
 * spans, chips of the sorted slots under them, and a marker in the last lane of each
 * day with pieces left over. The number of segments written; 0 when weeks <= 0. */
KIV_API int32_t kiv_month_events_layout(const kiv_calendar_event* events, int32_t count, int32_t grid_start,
                                        int32_t weeks, int32_t lanes, const kiv_month_event_slot* slots,
                                        int32_t slot_count, kiv_month_segment* out);

/* The calendar's block under its id. */
typedef struct kiv_month_calendar_state {
    uint8_t initialised;
    int32_t popup_day;  /* day number of the day whose event popup was opened last; -1 none */
    int32_t cursor_day; /* day number of the keyboard cursor */
    uint8_t has_popup_day; /* popup_day names a day (day numbers before 1970 are negative) */
} kiv_month_calendar_state;

typedef struct kiv_month_calendar_result {
    int32_t event;         /* index of the event clicked this frame; -1 none */
    uint8_t date_changed;  /* a day was selected */
    uint8_t activated;     /* with a double click or Enter */
    uint8_t month_changed; /* the shown month changed */
} kiv_month_calendar_result;

/* What the grid's draw callback reads, in the frame arena: the caller's events are
 * copied, so drawing never reads the caller's array. */
typedef struct kiv_month_grid_frame {
    int32_t grid_start; /* day number of the top-left cell */
    int32_t weeks;
    int32_t today;         /* day number */
    int32_t selected;      /* day number; -1 none */
    int32_t hovered_event; /* -2 a marker, -1 none */
    int32_t hover_day;     /* -1 none */
    int32_t month;         /* shown month 1..12 */
    int32_t cursor;        /* keyboard cursor day */
    uint8_t compact;
    uint8_t has_selection;
    uint8_t focus_visible;
    uint8_t has_hover; /* hover_day names a day */
    kiv_month_segment* segments;
    int32_t segment_count;
    kiv_calendar_event* events; /* copies at their own indexes, of the events segments name */
    const char** titles; /* arena copies of their titles */
    const char** times;  /* their times of day, with the hour12 option */
    kiv_color line_color, text_color, muted_color, mark_color, mark_text_color, selected_shade, hover_shade;
} kiv_month_grid_frame;

/* One month as a grid of day cells with the events inside (bars, chips, "+n more"
 * markers whose popup lists the day), a header with the month, "Today" and the month
 * arrows, and keyboard navigation; narrower than 520 px a compact grid of dots over
 * the list of the selected day. view: the shown month, year 0 = today's (null: one
 * record shared by every calendar without a view). A null label means "month". */
KIV_API kiv_month_calendar_result kiv_month_calendar(kiv_ctx* ctx, const char* label, kiv_date* view,
                                                     const kiv_calendar_event* events, int32_t count,
                                                     const kiv_month_calendar_options* options);
/* Draw callback of the grid item: cells, day numbers, lines, bars, chips and markers,
 * or the compact form's dots. */
KIV_API void kiv_month_grid_draw(kiv_ctx* ctx, const kiv_item* item, const kiv_month_grid_frame* frame);

/* ---- Cron expressions ------------------------------------------------------------ */

/* A parsed five-field cron expression. The any flags are set only by a field that is
 * exactly "*". */
typedef struct kiv_cron {
    uint64_t minute_mask;  /* bit m: minute m, 0..59 */
    uint32_t hour_mask;    /* bit h: hour h, 0..23 */
    uint32_t day_mask;     /* bit d: day of month d, 1..31 */
    uint16_t month_mask;   /* bit m: month m, 1..12 */
    uint8_t weekday_mask;  /* bit w: weekday w, 0 Sunday .. 6 Saturday */
    uint8_t day_any;
    uint8_t weekday_any;
} kiv_cron;

/* `length` decimal digits, at most 10009; writes *value only on success. */
KIV_API int kiv_parse_uint(const char* text, int32_t length, int32_t* value);
/* One value of a field: digits, or a name of exactly three letters matched without
 * regard to ASCII case against the first three bytes of each name (giving name_base
 * plus its index). No range check. */
KIV_API int kiv_cron_parse_value(const char* text, int32_t length, const char* const* names, int32_t name_count,
                                 int32_t name_base, int32_t* value);
/* One field: a comma list of "*", values and ranges, each with an optional "/step".
 * lowest and highest must lie in 0..63; a field whose highest value is 6 (the
 * weekday) also takes 7, as 0. */
KIV_API int kiv_cron_parse_field(const char* text, int32_t length, int32_t lowest, int32_t highest,
                                 const char* const* names, int32_t name_count, int32_t name_base, uint64_t* mask,
                                 uint8_t* any);
KIV_API int kiv_cron_parse_numeric(const char* text, int32_t length, int32_t lowest, int32_t highest, uint64_t* mask,
                                   uint8_t* any);
/* Five fields (minute, hour, day of month, month, weekday) separated by spaces or
 * tabs; months and weekdays take their three-letter English names. */
KIV_API int kiv_cron_parse(const char* text, kiv_cron* out);
/* The first matching minute strictly after `after` (seconds since 1970 UTC), searched
 * in local time at one fixed offset (minutes east of UTC). 0 when the text does not
 * parse or no run comes within 1830 days and before the end of year 9999. */
KIV_API int kiv_cron_next_run(const char* text, int64_t after, int32_t utc_offset, int64_t* next);
/* An English sentence for the expression, constant or in the frame arena; null when
 * the text does not parse. Weekday words come from the date names. */
KIV_API const char* kiv_cron_describe(kiv_ctx* ctx, const char* text);

/* ---- Week calendar ----------------------------------------------------------------- */

/* One event of the caller's array; the calendar edits day, start and end in place
 * while the user drags it or moves it with the keys. */
typedef struct kiv_week_event {
    const char* title;
    const char* detail; /* third line, null none */
    int32_t day;        /* column 0..6 from the start date; other values are not shown */
    float start;        /* hours after midnight (13.5 = 13:30) */
    float end;
    int32_t tone;       /* a kiv_tone; 0 reads as the accent */
} kiv_week_event;

/* The calendar's block under its id: the drag of one event. */
typedef struct kiv_week_drag_state {
    int32_t dragged; /* index + 1 of the event under the press, 0 none */
    int32_t count;   /* the event count of the last frame */
    int32_t mode;    /* 1 move, 2 resize the end */
    float grab;      /* press y minus the box's top */
    uint8_t moved;   /* the pointer left the 4-px neighbourhood of the press */
    uint8_t read_only;
    float press_x, press_y;
} kiv_week_drag_state;

/* What the hour grid draws, in the frame arena. */
typedef struct kiv_week_grid_frame {
    float start_hour, end_hour, hour_height;
    float gutter;    /* 60 px of hour labels */
    float day_width;
    int32_t today;   /* today's column 0..6, -1 none */
    float now;       /* local hour + minute / 60 */
    kiv_color line_color, half_line_color, label_color, now_color;
} kiv_week_grid_frame;

/* Seven day columns from `start` with hour rows, the events as boxes placed by day and
 * time, and a now line across today's column. Events are dragged to another time or
 * day, resized by their bottom edge, moved with the arrow keys (Shift resizes) under
 * visible focus. The index of the event clicked this frame (pressed and released within
 * 4 px), else -1. A start of year 0 is the Monday of this week. A null start, or null
 * events with a positive count: -1 and nothing built. */
KIV_API int32_t kiv_week_calendar(kiv_ctx* ctx, const char* label, const kiv_date* start, kiv_week_event* events,
                                  int32_t count, const kiv_week_calendar_options* options);
/* Draw callback of the hour grid, data = kiv_week_grid_frame. */
KIV_API void kiv_week_grid_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
/* Draw callback of an event box's accent bar, data = the tone's kiv_color. */
KIV_API void kiv_week_event_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Gantt chart -------------------------------------------------------------------- */

/* One task of the caller's array; the chart edits start and end in place while the
 * user drags a bar or moves it with the keys. */
typedef struct kiv_gantt_task {
    const char* name;
    const char* owner; /* avatar in the task list, null none */
    int32_t start;     /* first day from the start date */
    int32_t end;       /* the day after the last */
    float progress;    /* 0..1 */
    int32_t tone;      /* 0 by status, 1..8 a kiv_tone, others the secondary text colour */
    int32_t after;     /* index of the task this one follows; itself or out of range: none */
    uint8_t milestone; /* a one-day diamond at its start */
    int32_t status;    /* 0 automatic, 1 done, 2 in progress, 3 not started */
} kiv_gantt_task;

/* The chart's block under its id: the drag of one bar. */
typedef struct kiv_gantt_drag_state {
    int32_t dragged; /* index + 1 of the task, 0 none */
    int32_t count;   /* the task count of the last frame */
    int32_t mode;    /* 1 move, 2 move the start, 3 move the end */
    int32_t start, end; /* the task's days at the press */
    float press_x;
    uint8_t moved;   /* the pointer went more than 3 px sideways */
    uint8_t read_only;
} kiv_gantt_drag_state;

/* What the timeline body and the today marker draw, in the frame arena. */
typedef struct kiv_gantt_frame {
    kiv_gantt_task* tasks; /* copies */
    int32_t count, days;
    int32_t today;         /* -1 none */
    float day_width, row_height, header_height, bar_height;
    int32_t start_weekday; /* 0 Monday */
    kiv_color weekend_shade, today_color, today_fill, arrow_color;
    const char* today_text;
} kiv_gantt_frame;

/* What one bar draws, in the frame arena. */
typedef struct kiv_gantt_bar {
    float progress;
    kiv_color color;
    int32_t status; /* the effective status */
    uint8_t milestone;
    uint8_t hovered;
    const char* percent; /* null none */
    const char* label;   /* a milestone's, null none */
    float focus;         /* strength of the focus ring drawn over the bar, 0 none */
} kiv_gantt_bar;

/* A task list beside a sideways-scrolling timeline of `days` day columns from `start`:
 * bars, milestones, weekend shading, dependency arrows and a today marker. Bars are
 * dragged by their middle or either end and moved with the arrow keys (Shift moves the
 * end) under visible focus. The index of the task clicked (pressed and released within
 * 3 px) or activated with Enter or Space this frame, else -1. A null start, or null
 * tasks with a positive count: -1 and nothing built; negative counts and days are 0. */
KIV_API int32_t kiv_gantt(kiv_ctx* ctx, const char* label, kiv_gantt_task* tasks, int32_t count,
                          const kiv_date* start, int32_t days, const kiv_gantt_options* options);
/* A task's colour by its tone, else its status and progress against today (< 1 none). */
KIV_API kiv_color kiv_gantt_task_color(kiv_ctx* ctx, const kiv_gantt_task* task, int32_t today);
/* Draw callbacks: the body's weekend shading and dependency arrows and the today
 * marker (data = kiv_gantt_frame), one bar (data = kiv_gantt_bar). */
KIV_API void kiv_gantt_body_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_gantt_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_gantt_today_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Schedule picker -------------------------------------------------------------- */

/* The schedule picker's block, under its id ^ 0x5c4e. */
typedef struct kiv_schedule_state {
    uint8_t initialised;
    int32_t mode;       /* 0 Minutes, 1 Hourly, 2 Daily, 3 Weekly, 4 Monthly, 5 Custom */
    uint32_t text_hash; /* of the buffer's text at the end of the last frame */
    int32_t every;      /* minute step of the Minutes mode, 1..59 */
    int32_t minute;     /* 0..59 */
    int32_t hour;       /* 0..23 */
    int32_t day;        /* day of month of the Monthly mode, 1..31 */
    uint8_t days[7];    /* Weekly: on flags from Monday to Sunday */
} kiv_schedule_state;

typedef struct kiv_schedule_result {
    uint8_t changed;  /* the picker rewrote the buffer, or the user edited it in Custom */
    uint8_t valid;    /* the buffer's text parses */
    int64_t next_run; /* first run after the reference time (seconds since 1970 UTC); 0 none */
} kiv_schedule_result;

/* Edits the cron text in `buffer` (`buffer_size` bytes) through six modes (Minutes,
 * Hourly, Daily, Weekly, Monthly, Custom) and shows its English summary and next runs
 * (null options: 3 runs, local time, now). The mode is worked out again from the text
 * whenever the text changed from outside. A text that runs to the buffer's end is cut
 * at its last byte. Null buffer or a size below 12: builds nothing, all zeros. */
KIV_API kiv_schedule_result kiv_schedule_picker(kiv_ctx* ctx, const char* label, char* buffer, uint64_t buffer_size,
                                                const kiv_schedule_options* options);

/* ---- Select --------------------------------------------------------------------- */

/* The select's block, under its id. */
typedef struct kiv_select_state {
    float hover;    /* 0..1, smoothed */
    char query[96]; /* the search text, NUL-terminated */
} kiv_select_state;

/* A field showing items[*selected] (or the placeholder, "Select" when null, while
 * *selected is outside 0..count-1) with a chevron; a click, Enter or Space, or Down and
 * Up under the keyboard focus open a menu of the entries below it, with the current one
 * highlighted, and a click on the open field closes it. Searchable: a search field
 * above the rows keeps the entries holding its text (letters A to Z in either case),
 * "No results" when none does. A chosen row is written to *selected; true when
 * *selected changed during the call. Disabled: drawn at 45 % opacity, never opens. */
KIV_API int kiv_select(kiv_ctx* ctx, const char* label, const char** items, int32_t count, int32_t* selected,
                       const kiv_select_options* options);

/* ---- Colour picker ---------------------------------------------------------------- */

/* The picker's block, under its id: the colour being edited in HSV, kept so that the
 * hue survives while saturation or value is 0. */
typedef struct kiv_color_picker_state {
    float hue;        /* degrees, 0..360 */
    float saturation; /* 0..1 */
    float value;      /* 0..1 */
    uint8_t initialised;  /* HSV was taken from a colour */
    kiv_color last_color; /* the colour as the last call left it */
} kiv_color_picker_state;

/* What kiv_color_sv_draw reads (the square's item draw data). */
typedef struct kiv_color_sv_data {
    float hue, saturation, value;
} kiv_color_sv_data;

/* A swatch of *color and its hex code; a click opens a popup with a saturation and
 * value square, a hue strip and eight presets. Edits write opaque RGB and keep the
 * colour's alpha byte. True when any byte of *color changed during the call. A null
 * color shows opaque black and changes nothing. */
KIV_API int kiv_color_picker(kiv_ctx* ctx, const char* label, kiv_color* color);
/* For the picker whose label hashes to id in its scope: takes the colour's HSV,
 * records it as the last colour and opens the popup under the trigger. */
KIV_API void kiv_color_picker_set(kiv_ctx* ctx, int32_t id, kiv_color color);
/* An opaque colour of hue (degrees, folded into 0..360), saturation and value (each
 * clamped to 0..1). */
KIV_API kiv_color kiv_color_hsv_to_rgb(float hue, float saturation, float value);
/* Item draw callbacks: the square (data a kiv_color_sv_data) and the hue strip (data
 * the hue, a float in degrees). */
KIV_API void kiv_color_sv_draw(kiv_ctx* ctx, const kiv_item* item, void* data);
KIV_API void kiv_color_hue_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Multi select ------------------------------------------------------------------- */

/* The multi select's block, under its id. */
typedef struct kiv_multi_select_state {
    float hover;     /* 0..1, smoothed */
    char search[96]; /* the dropdown's search text, NUL-terminated */
} kiv_multi_select_state;
/* A row's block, under the row's id: its highlight and check amounts, 0..1. */
typedef struct kiv_multi_select_row_state {
    float highlight;
    float check;
} kiv_multi_select_row_state;

/* A field showing the chosen items as chips with a remove button (max_chips of them,
 * 3 when 0 or less, then a "+n" badge), or the placeholder ("Select" when null). A
 * click, or Down under the keyboard focus, opens a dropdown with an optional search
 * field, the chosen count with "Select all" or "Clear", and a row with a check box per
 * item; a click on a row, or Enter or Space on the highlighted one, flips its byte. The
 * highlight is the dropdown's menu state (kiv_menu_nav, under the multi select's id ^
 * 0x4e7441): the first row when it opens, then the row the pointer moves over or Up and
 * Down move it to.
 * selected holds one byte per item, non-zero chosen. An item's text after "##" is not
 * shown. True when the selection changed during the call. A null list or selected, or
 * a negative count, shows no items. */
KIV_API int kiv_multi_select(kiv_ctx* ctx, const char* label, const char* const* items, int32_t count,
                             uint8_t* selected, const kiv_multi_select_options* options);
/* Item draw callback of a row's check box; data points to its check amount (f32). */
KIV_API void kiv_multi_select_check_draw(kiv_ctx* ctx, const kiv_item* item, void* data);

/* ---- Dialogs, sheets and the modal layer ------------------------------------------- */

/* The edge a sheet slides in from. */
typedef enum kiv_sheet_side {
    KIV_SIDE_RIGHT = 0,
    KIV_SIDE_LEFT = 1,
    KIV_SIDE_BOTTOM = 2,
    KIV_SIDE_TOP = 3
} kiv_sheet_side;

/* A modal's block, under its modal id (a dialog's title id ^ 0xd1a106, a sheet's
 * ^ 0x5ee7). Offsets and sizes are logical pixels. */
typedef struct kiv_modal_state {
    kiv_spring show;      /* 0 hidden .. 1 shown */
    uint64_t opened_frame;
    uint8_t open;         /* the open flag seen by the previous build */
    int32_t z;            /* stacking order, from the popups' counter when it opened */
    int32_t restore_focus; /* the id that held the keyboard focus when it opened */
    float offset_x, offset_y;               /* a dialog's displacement from the centre */
    float width_override, height_override;  /* a dialog's size set by resizing; 0 none */
    int32_t grab_mode;    /* 0 none, 16 dragging, else the edges being resized: 1 left, 2 right, 4 top, 8 bottom */
    float grab_pointer_x, grab_pointer_y;   /* the pointer when the grab began */
    float grab_offset_x, grab_offset_y;     /* the offsets when the grab began */
    float grab_width, grab_height;          /* the panel's size when the resize began */
    uint8_t scrim_pressed; /* the press on the scrim came while a click there could close it */
} kiv_modal_state;

/* A centred card over a scrim that dims the window: the title (up to "##", also its
 * id) and description above the caller's body, a close button unless asked not to.
 * Esc or a click on the scrim close it (*open = 0) unless persistent, and only while
 * it is the topmost modal and no popup is open; Esc not while a text field has the
 * focus. It keeps the keyboard focus inside and gives it back when it closes.
 * Draggable by its header, resizable by its edges, always inside the window. True
 * while it shows (also while it fades out, its content then inert): the caller builds
 * the body and calls kiv_dialog_end. A null open flag lets a closing dialog finish. */
KIV_API int kiv_dialog_begin(kiv_ctx* ctx, const char* title, uint8_t* open, const kiv_dialog_options* options);
/* Closes a dialog whose begin returned true; nothing when no modal is open. */
KIV_API void kiv_dialog_end(kiv_ctx* ctx);
/* A row for a dialog's buttons, at its end; pushed to the bottom of a dialog whose
 * height was set by resizing. Closed by kiv_dialog_footer_end. */
KIV_API void kiv_dialog_footer_begin(kiv_ctx* ctx);
KIV_API void kiv_dialog_footer_end(kiv_ctx* ctx);
/* A panel sliding in from a side of the window over a scrim, as the dialog behaves,
 * with a scrolling body ("#sheet-body") that the caller fills and closes with
 * kiv_sheet_end. */
KIV_API int kiv_sheet_begin(kiv_ctx* ctx, const char* title, uint8_t* open, const kiv_sheet_options* options);
/* Closes a sheet whose begin returned true; nothing when no modal is open. */
KIV_API void kiv_sheet_end(kiv_ctx* ctx);
/* The body the dialog and the sheet share, under the caller's modal id: size is a
 * dialog's width or a sheet's extent, side a kiv_sheet_side (any other value the
 * right), grab_flags 1 draggable and 2 resizable (dialogs only). True while shown; a
 * sheet (is_sheet) then ends with kiv_sheet_end, anything else with kiv_dialog_end. */
KIV_API int kiv_modal_begin(kiv_ctx* ctx, int32_t id, const char* title, uint8_t* open, const char* description,
                            float size, uint8_t persistent, uint8_t show_close_button, uint8_t is_sheet, int32_t side,
                            uint32_t grab_flags);
/* The edges the point lies within `grip` of, the point at most `margin` outside the
 * rectangle, as bits (1 left, 2 right, 4 top, 8 bottom); of two opposite edges only
 * the nearer one (the right or bottom when strictly nearer). 0 farther out, inside
 * away from the edges, or for a null rectangle. */
KIV_API uint32_t kiv_rect_edge_hit(const kiv_rect* r, float px, float py, float grip, float margin);


/* ---- Command palette -------------------------------------------------------------- */

/* One command, caller-owned. */
typedef struct kiv_command {
    const char* label;
    const char* icon;     /* icon-font text; null: none */
    const char* group;    /* heading shown while the query is empty; null: none */
    const char* shortcut; /* key names separated by spaces ("Ctrl K"); null: none */
} kiv_command;

/* The palette's block, under the id of "#command-palette". */
typedef struct kiv_command_palette_state {
    char query[1024];
    int32_t highlight; /* position in the filtered list */
    uint8_t open;
    kiv_spring show;
} kiv_command_palette_state;

/* A modal launcher: a search field over the commands, ranked by a subsequence match of
 * the query (spaces ignored, ASCII case folded), grouped under headings while the
 * query is empty. Up and Down move a highlight that wraps, Enter or a click chooses;
 * Esc or a click outside the panel closes it (*open = 0). Opening empties the query.
 * Returns the index into commands of the command chosen in this frame, which also
 * closes the palette (its Enter press is consumed), or -1. A null open pointer lets it
 * finish closing; a null commands array lists nothing. */
KIV_API int32_t kiv_command_palette(kiv_ctx* ctx, uint8_t* open, const kiv_command* commands, int32_t count);
/* The palette's query while it is open, else "". */
KIV_API const char* kiv_command_palette_query(kiv_ctx* ctx);

/* ---- Query conditions ------------------------------------------------------------ */

/* What a condition's field holds; any other type value reads as text. */
typedef enum kiv_query_type {
    KIV_QUERY_TEXT = 0,   /* is, is not, contains, does not contain, starts with, ends with */
    KIV_QUERY_NUMBER = 1, /* =, !=, >, >=, <, <= */
    KIV_QUERY_ENUM = 2,   /* is, is not */
    KIV_QUERY_BOOL = 3    /* is true, is false */
} kiv_query_type;

/* One field a condition can test, in a caller's array indexed from 0. */
typedef struct kiv_query_field {
    const char* name;     /* shown and rendered; null renders as "?" */
    int32_t type;         /* a kiv_query_type */
    const char** options; /* the allowed values of an enum field */
    int32_t option_count;
} kiv_query_field;

/* One node of a condition tree. A tree is an array in pre-order: a group's subtree is
 * the run of later nodes deeper than it; node 0 is the root group at depth 0. */
typedef struct kiv_query_node {
    int32_t depth;     /* nesting level; the root has 0 */
    uint8_t is_group;  /* 1 group, 0 condition */
    uint8_t join_any;  /* groups: 1 any child must match (or), 0 all of them (and) */
    int32_t field;     /* conditions: index into the field array */
    int32_t op;        /* conditions: operator index for the field's type */
    char value[64];    /* conditions: the compared value; read up to a NUL or 64 bytes */
} kiv_query_node;

/* The label of an operator of a field type ("contains", "<="); null when the index is
 * negative or not below the type's operator count. */
KIV_API const char* kiv_query_op_label(int32_t type, int32_t op);
/* Renders the tree as one line (Name contains "ab" and (Age > 30 or Active is true))
 * into out, snprintf-style: the return value is the length of the whole text, and a
 * nonzero out_size always gets a NUL-terminated prefix. A piece that renders nothing (a
 * condition on a missing field, an empty group) takes no join word with it. Null nodes
 * or a count below 1: the empty text, 0. Groups more than 64 levels deep render
 * nothing. */
KIV_API uint64_t kiv_cond_tree_text(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes,
                                    int32_t node_count, char* out, uint64_t out_size);
/* Whether a record matches the tree: values[i] is the text of field i (a null array or
 * entry reads as the empty text). Joins stop at the first child that decides them; a
 * condition on a missing field, an empty group and a group more than 64 levels deep
 * are true. Null nodes or a count below 1: true. Numbers read as strtod reads them in
 * the "C" locale. */
KIV_API int kiv_cond_tree_eval(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes,
                               int32_t node_count, const char** values);
/* One node of the tree and its subtree, at `level` group levels below the root (0: the
 * root, never wrapped in parentheses), appended to out at *position (characters
 * produced so far, also those that did not fit; out as kiv_cond_tree_text has it).
 * Returns the index after the node's subtree; an index outside the array returns it
 * unchanged and writes nothing. */
KIV_API int32_t kiv_cond_node_text(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes,
                                   int32_t node_count, int32_t index, int32_t level, char* out, uint64_t out_size,
                                   uint64_t* position);
/* Whether the node at index (and its subtree, `level` group levels below the root)
 * matches the record; an index outside the array is true. */
KIV_API int kiv_cond_node_eval(const kiv_query_field* fields, int32_t field_count, const kiv_query_node* nodes,
                               int32_t node_count, int32_t index, int32_t level, const char** values);

/* ---- Query builder ----------------------------------------------------------------- */

/* The editor of one kiv_query_builder call, for kiv_query_group_ui: what it works on
 * and the one structural edit it applies after the tree is built. */
typedef struct kiv_query_editor {
    kiv_ctx* ctx;
    kiv_query_options options;
    const kiv_query_field* fields;
    int32_t field_count;    /* 0 when fields is null */
    kiv_query_node* nodes;  /* the caller's array, or a frame-arena copy when display only */
    int32_t count;
    int32_t capacity;
    int32_t max_depth;      /* group levels, the root included */
    int32_t level;          /* group levels above the group being built */
    uint8_t editable;
    uint8_t compact;        /* rows of two lines */
    uint8_t changed;
    int32_t pending_target; /* first node of the edit; -1 none */
    int32_t pending_end;    /* a removal's end (exclusive) */
    uint8_t pending_insert; /* 1 insert, 0 remove */
    uint8_t pending_group;  /* the insert is a group with one condition */
    int32_t pending_depth;  /* depth of the inserted node */
} kiv_query_editor;

/* Edits a condition tree in the caller's array (count in and out, at most capacity
 * nodes): groups headed by "Match All/Any of these conditions" holding rows of field,
 * operator and value controls, with buttons to add conditions and groups (max_depth
 * levels, 3 by default) and to remove them. Values change in place; at most one
 * insert or removal is applied per frame, after the tree is built; node 0 is never
 * removed. An empty array gets its root group. Read only (or in a disabled scope) it
 * shows the tree and writes nothing. The label gives the id and is not drawn. True
 * when the tree changed; false and nothing built for null nodes, a null count or a
 * capacity below 1. Groups more than 64 levels deep are not shown. */
KIV_API int kiv_query_builder(kiv_ctx* ctx, const char* label, const kiv_query_field* fields, int32_t field_count,
                              kiv_query_node* nodes, int32_t* node_count, int32_t capacity,
                              const kiv_query_options* options);
/* Builds the group at index group and its subtree; the index after the subtree. */
KIV_API int32_t kiv_query_group_ui(kiv_query_editor* editor, int32_t group);

/* ---- Path bar ------------------------------------------------------------------------- */

/* What a path bar reports for one frame. */
typedef struct kiv_path_bar_result {
    int32_t clicked;  /* segment chosen this frame (on the trail or in the "more" menu); -1 none */
    char* submitted;  /* the path confirmed with Enter this frame (frame arena); null otherwise */
    uint8_t editing;  /* the bar shows its text field after this frame */
} kiv_path_bar_result;

/* A location as a trail of clickable segments that folds its middle into a "more"
 * menu when the bar is narrow, and turns into a text field on a click on the bar or
 * its last segment, or Ctrl+L. A segment's text after "##" is not shown; a null entry
 * counts as empty; a null list or a negative count shows none. */
KIV_API kiv_path_bar_result kiv_path_bar(kiv_ctx* ctx, const char* label, const char* const* segments,
                                         int32_t count, const kiv_path_bar_options* options);
/* With the menus option: true while the separator menu of the bar `label` is open,
 * *segment (may be null) then the segment it belongs to; the caller builds its items
 * and closes it with kiv_popup_end. False before the bar was first built, while it is
 * edited, or with no menu open. */
KIV_API int kiv_path_bar_menu_begin(kiv_ctx* ctx, const char* label, int32_t* segment);

/* ---- Filter bar ------------------------------------------------------------------- */

/* One filter of a filter bar; the caller keeps a bit mask per filter, bit j set when
 * option j is chosen. At most 32 filters and 32 options a filter are shown. */
typedef struct kiv_filter {
    const char* label;         /* the chip's, the popup heading's and the add menu's name */
    const char* icon;          /* icon-font text for the chip and the menu; null: none */
    const char** options;      /* option texts */
    int32_t option_count;
} kiv_filter;

/* The bar's block, under its id: bit i keeps filter i's chip shown while its mask is
 * still 0 (added from the menu before an option was chosen). */
typedef struct kiv_filter_bar_state {
    uint32_t shown;
} kiv_filter_bar_state;

/* A wrapping row of filter controls: a search field over `search` when given (size
 * bytes), a chip per filter with a nonzero mask or a shown bit ("is" and "any", the
 * option, or "%d selected"), each opening a checklist of its options that flips the
 * mask's bits and stays open, an x that clears and hides the chip, a "Filter" menu
 * adding a chip for a filter not shown, and "Clear all" for the masks (or, with none
 * set, the search text). True when anything changed this frame. Null filters or
 * values, or a count of 0 or less, show no filter. */
KIV_API int kiv_filter_bar(kiv_ctx* ctx, const char* label, const kiv_filter* filters, int32_t count,
                           int32_t* values, char* search, uint64_t search_size);

#ifdef __cplusplus
}
#endif

#endif
