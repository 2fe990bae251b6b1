// The month calendar: a month of day cells with the caller's events inside (bars,
// chips and "+n more" markers laid out by month_layout.cpp), a header with the month,
// "Today" and the month arrows, keyboard navigation, a popup listing a crowded day's
// events, and below 520 px a compact grid of dots over the list of one day.
#include "widgets/kit.h"
#include "widgets/dates/dates.h"
#include "widgets/pickers/internal.h"
#include "widgets/pickers/kiv_pickers.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr float kMonthCompactBelow = 520.0f; // px of the calendar's width
constexpr float kMonthCellHeight = 104.0f;
constexpr float kMonthCompactCellHeight = 46.0f;
constexpr float kMonthLaneTop = 26.0f; // from a cell's top to its first lane
constexpr float kMonthLaneStep = 19.0f;
constexpr float kMonthLaneBottom = 4.0f;
constexpr int32_t kMonthCompactLanes = 99;
constexpr int32_t kMonthSegmentRoom = 512;
constexpr float kMonthPopupWidth = 240.0f;
constexpr float kMonthPopupPad = 10.0f;
constexpr float kMonthPopupGap = 4.0f;
constexpr float kMonthColumnFallback = 100.0f; // px a column is taken to be before the grid was laid out
constexpr float kMonthDayPad = 8.0f;           // day numbers start this far into a cell
// Shown years stay within this many years of year 0, so every cell's day number, and
// a week either side, fits in 32 bits.
constexpr int32_t kMonthYearLimit = 5000000;

// The FNV offset basis kiv_id_hash_int starts from XOR its seed: the list's rows start
// from id ^ kiv_salt_month_calendar_list_basis instead, so their seed is this XOR that.
constexpr uint32_t kMonthFnvBasis = 0x811c9dc5u;

constexpr const char* kMonthIconPrev = KIV_ICON_CHEVRON_LEFT;
constexpr const char* kMonthIconNext = KIV_ICON_CHEVRON_RIGHT;

// The shown month of every calendar called without a view.
kiv_date g_month_calendar_shared_view = {0, 0, 0};

const int32_t kMonthFirstDay = [] {
    const kiv_date d = {-kMonthYearLimit, 1, 1};
    return kiv_date_to_days(&d);
}();
const int32_t kMonthLastDay = [] {
    const kiv_date d = {kMonthYearLimit, 12, 31};
    return kiv_date_to_days(&d);
}();

int32_t month_day_clamp(int64_t day) {
    return (int32_t)(day < kMonthFirstDay ? kMonthFirstDay : (day > kMonthLastDay ? kMonthLastDay : day));
}

int32_t month_length(int32_t year, int32_t month) {
    constexpr int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The month `delta` months from the date's, floor-divided so the months before year 0
// step like the others; false (nothing moves) past the year limit.
bool month_step(int32_t* year, int32_t* month, int32_t delta) {
    const int64_t n = (int64_t)*year * 12 + (*month - 1) + delta;
    const int64_t y = kiv_floor_div(n, 12);
    if (y < -kMonthYearLimit || y > kMonthYearLimit) return false;
    *year = (int32_t)y;
    *month = (int32_t)(n - y * 12) + 1;
    return true;
}

// The grid of one month and what it holds this frame.
struct month_grid {
    int32_t year, month;
    int32_t start; // day number of the top-left cell
    int32_t weeks; // 4 to 6
    int32_t lanes;
    kiv_month_segment* segments; // room for 512, in the frame arena
    int32_t segment_count;
    // The caller's events that touch the grid's days, in array order, and the index of
    // each in the caller's array (frame arena).
    const kiv_calendar_event* near;
    const int32_t* near_index;
    int32_t near_count;
};

// Gathers the events that touch days first..last into g. The layout reads its events
// twice a week row: over the caller's whole array, 100,000 events of other months cost
// 13 plain passes a frame; gathered, one (bench/month_calendar_bench.cpp). The copy
// grows by doubling, so the arena holds about what touches the grid.
void month_gather(kiv_ctx* ctx, month_grid* g, const kiv_calendar_event* events, int32_t count, int32_t first,
                  int32_t last) {
    kiv_calendar_event* near = nullptr;
    int32_t* index = nullptr;
    int32_t n = 0, room = 0;
    for (int32_t i = 0; i < count; i++) {
        int32_t s, e;
        kiv_month_event_extent(&events[i], &s, &e);
        if (s > last || e < first) continue;
        if (n == room) {
            room = room > 0 ? room * 2 : 64;
            kiv_calendar_event* grown = (kiv_calendar_event*)kiv_arena_alloc(ctx, sizeof(kiv_calendar_event) * (uint64_t)room);
            int32_t* grown_index = (int32_t*)kiv_arena_alloc(ctx, sizeof(int32_t) * (uint64_t)room);
            if (n > 0) {
                memcpy(grown, near, sizeof(kiv_calendar_event) * (size_t)n);
                memcpy(grown_index, index, sizeof(int32_t) * (size_t)n);
            }
            near = grown;
            index = grown_index;
        }
        near[n] = events[i];
        index[n++] = i;
    }
    g->near = near;
    g->near_index = index;
    g->near_count = n;
}

void month_grid_lay_out(kiv_ctx* ctx, month_grid* g, const kiv_date& view, int32_t first_weekday,
                        const kiv_calendar_event* events, int32_t count) {
    g->year = view.year;
    g->month = view.month;
    const kiv_date first_of = {view.year, view.month, 1};
    const int32_t first = kiv_date_to_days(&first_of);
    const int32_t weekday = (int32_t)((((int64_t)first + 3) % 7 + 7) % 7);
    const int32_t lead = (weekday - first_weekday + 7) % 7;
    g->start = first - lead;
    g->weeks = (lead + month_length(view.year, view.month) + 6) / 7;
    const int32_t last = g->start + 7 * g->weeks - 1;
    month_gather(ctx, g, events, count, g->start, last);
    kiv_month_event_slot* slots = nullptr;
    const int32_t slot_count = kiv_month_events_sort(ctx, g->near, g->near_count, g->start, last, &slots);
    g->segment_count = kiv_month_events_layout(g->near, g->near_count, g->start, g->weeks, g->lanes, slots, slot_count,
                                               g->segments);
    // The pieces name the caller's events.
    for (int32_t k = 0; k < g->segment_count; k++)
        if (g->segments[k].event >= 0) g->segments[k].event = g->near_index[g->segments[k].event];
}

// The events to list for a day: the gathered ones when the day lies in the grid.
struct month_day_events {
    const kiv_calendar_event* events;
    const int32_t* index; // the caller's index of each; null: the caller's array itself
    int32_t count;
    int32_t caller_index(int32_t k) const { return index ? index[k] : k; }
};

month_day_events month_events_of_day(const month_grid& g, int32_t day, const kiv_calendar_event* events, int32_t count) {
    if (day >= g.start && (int64_t)day < (int64_t)g.start + 7 * (int64_t)g.weeks) return {g.near, g.near_index, g.near_count};
    return {events, nullptr, count};
}

// What the pointer is over in the grid, from last frame's rectangle.
struct month_hover {
    bool day_valid = false;
    int32_t day = -1;
    int32_t event = -1;  // the piece's event, -1 none
    bool marker = false; // the piece is a "+n more" marker
    bool piece = false;
};

month_hover month_hover_read(kiv_ctx* ctx, uint32_t grid_id, bool hovered, const month_grid& g, bool compact) {
    month_hover h;
    if (!hovered || !kiv_state_rect_valid(ctx, grid_id)) return h;
    const kiv_rect r = kiv_state_rect(ctx, grid_id);
    if (!(r.w > 0.0f)) return h;
    const float cw = r.w / 7.0f, rh = r.h / (float)g.weeks;
    const kiv_vec2 p = kiv_input_pointer(ctx);
    // Floats first: a row height of 0 gives no number, which no range holds.
    const float column = floorf((p.x - r.x) / cw), row = floorf((p.y - r.y) / rh);
    if (!(row >= 0.0f && row < (float)g.weeks && column >= 0.0f && column < 7.0f)) return h;
    h.day_valid = true;
    h.day = g.start + 7 * (int32_t)row + (int32_t)column;
    if (compact) return h;
    for (int32_t k = 0; k < g.segment_count; k++) {
        const kiv_rect b = kiv_month_piece_box(g.segments[k], r.x, r.y, cw, rh);
        if (p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h) {
            h.piece = true;
            h.event = g.segments[k].event;
            h.marker = g.segments[k].kind == 2;
            kiv_kit_cursor(ctx, grid_id, false, true, KIV_CURSOR_HAND);
            break;
        }
    }
    return h;
}

// One frame's reading of the calendar, filled as the steps run.
struct month_frame {
    kiv_month_calendar_result result;
    kiv_month_calendar_state* st;
    kiv_date* view;
    kiv_date* selected_out; // the caller's selected date, or null
    bool has_selection;
    int32_t selected;
};

void month_select(month_frame* f, int32_t day) {
    if (f->selected_out) *f->selected_out = kiv_date_from_days(day);
    f->result.date_changed = 1;
    f->has_selection = true;
    f->selected = day;
}

// Shows the month of a day; whether the shown month changed.
bool month_show_day(month_frame* f, int32_t day) {
    const kiv_date d = kiv_date_from_days(day);
    if (d.year == f->view->year && d.month == f->view->month) return false;
    f->view->year = d.year;
    f->view->month = d.month;
    f->result.month_changed = 1;
    return true;
}

// The header: the month and year, "Today" and the month arrows.
void month_header(kiv_ctx* ctx, month_frame* f, const char* month_name, bool compact, int32_t today) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .gap = 4.0f, .width = kiv_grow});
    char title[160];
    snprintf(title, sizeof title, "%s %0*d", month_name, kiv_kit_year_width(f->view->year), f->view->year);
    const int32_t t = kiv_kit_text(ctx, title,
                                   {.font = KIV_FONT_MEDIUM,
                                    .size = kiv_text_scaled(ctx, m.text_body + (compact ? 1.0f : 3.0f)),
                                    .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                    .line_height = 1.3f});
    kiv_item_at(ctx, t)->width = kiv_grow;

    kiv_button_options b;
    memset(&b, 0, sizeof b);
    b.variant = KIV_BUTTON_OUTLINE;
    b.size = KIV_SIZE_SM;
    if (kiv_button(ctx, kiv_date_today_name(ctx), &b)) {
        f->st->cursor_day = today;
        month_show_day(f, today);
    }
    b.variant = KIV_BUTTON_GHOST;
    b.tooltip = "Previous month";
    if (kiv_icon_button(ctx, kMonthIconPrev, &b) && month_step(&f->view->year, &f->view->month, -1))
        f->result.month_changed = 1;
    b.tooltip = "Next month";
    if (kiv_icon_button(ctx, kMonthIconNext, &b) && month_step(&f->view->year, &f->view->month, 1))
        f->result.month_changed = 1;
    kiv_item_parent_pop(ctx);
}

// The weekday names over the columns; the compact form shows the first character of
// the date names' short forms.
void month_weekday_row(kiv_ctx* ctx, const char* const* names, bool own_names, int32_t first_weekday, bool compact) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .width = kiv_grow});
    for (int32_t i = first_weekday; i < first_weekday + 7; i++) {
        const char* name = names[i % 7] ? names[i % 7] : "";
        int32_t length = -1;
        if (compact && !own_names && name[0]) {
            length = 1;
            while (length < 7 && ((unsigned char)name[length] & 0xC0) == 0x80) length++;
        }
        const int32_t t = kiv_kit_text(ctx, name,
                                       {.font = KIV_FONT_MEDIUM,
                                        .size = kiv_text_scaled(ctx, m.text_xs),
                                        .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                                        .line_height = 1.6f},
                                       length);
        kiv_item* it = kiv_item_at(ctx, t);
        it->width = kiv_grow;
        it->text_align = compact ? KIV_TEXT_CENTER : KIV_TEXT_LEFT;
        if (!compact) it->pad_left = kMonthDayPad;
    }
    kiv_item_parent_pop(ctx);
}

// The keyboard step while the grid holds the focus: the cursor moves, the shown month
// follows it, and a move or Enter or Space selects.
void month_keys(kiv_ctx* ctx, month_frame* f, int32_t cursor, bool moved, int32_t today) {
    const bool keys = !kiv_kit_popup_above(ctx);
    int64_t c = cursor;
    if (keys) {
        if (kiv_input_key_pressed(ctx, KIV_KEY_DOWN)) {
            c += 7, moved = true;
        } else if (kiv_input_key_pressed(ctx, KIV_KEY_UP)) {
            c -= 7, moved = true;
        } else if (kiv_input_key_pressed(ctx, KIV_KEY_RIGHT)) {
            c += 1, moved = true;
        } else if (kiv_input_key_pressed(ctx, KIV_KEY_LEFT)) {
            c -= 1, moved = true;
        }
        const bool page_up = kiv_input_key_pressed(ctx, KIV_KEY_PAGE_UP) != 0;
        if (page_up || kiv_input_key_pressed(ctx, KIV_KEY_PAGE_DOWN)) {
            kiv_date d = kiv_date_from_days(month_day_clamp(c));
            if (month_step(&d.year, &d.month, page_up ? -1 : 1)) {
                const int32_t length = month_length(d.year, d.month);
                d.day = d.day < length ? d.day : length;
                c = kiv_date_to_days(&d);
            }
            moved = true;
        }
        if (kiv_input_key_pressed(ctx, KIV_KEY_HOME)) {
            c = today;
            moved = true;
        }
    }
    const int32_t day = month_day_clamp(c);
    f->st->cursor_day = day;
    const bool enter = keys && kiv_input_key_pressed(ctx, KIV_KEY_ENTER);
    const bool space = keys && kiv_input_key_pressed(ctx, KIV_KEY_SPACE);
    if (enter) f->result.activated = 1;
    // The shown month follows the cursor when it moves, not while it rests: a month
    // paged to with the arrows stays shown when a press gives the grid the focus, so
    // the release lands on the day that was under the pointer.
    if (!enter && !space && !moved) return;
    month_show_day(f, day);
    month_select(f, day);
}

// The title of an event, "" for none.
const char* month_title(const kiv_calendar_event& e) { return e.title ? e.title : ""; }

// An event's row of the popup or the day list, opened: hovered, it takes the hover
// tint and the hand. Its interaction goes to *in.
int32_t month_event_row_open(kiv_ctx* ctx, uint32_t row_id, float gap, kiv_kit_pad pad, float radius,
                             kiv_interaction* in) {
    kiv_input_interact(in, ctx, row_id);
    const int32_t row = kiv_kit_box_open(ctx, row_id,
                                         {.dir = KIV_ROW,
                                          .align = KIV_ALIGN_CENTER,
                                          .gap = gap,
                                          .pad = pad,
                                          .width = kiv_grow,
                                          .fill = in->hovered ? kiv_palette_get(ctx, KIV_PAL_HOVER) : 0,
                                          .radius = radius,
                                          .flags = KIV_ITEM_HIT});
    kiv_kit_cursor(ctx, row_id, false, in->hovered, KIV_CURSOR_HAND);
    return row;
}

// The rows of the popup that lists the events of one day, in array order.
void month_popup_rows(kiv_ctx* ctx, month_frame* f, uint32_t id, uint32_t popup_id, int32_t day,
                      const char* const* months, const month_day_events& list, int hour12) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const kiv_date date = kiv_date_from_days(day);
    char heading[160];
    const char* month_name = months[date.month - 1] ? months[date.month - 1] : "";
    snprintf(heading, sizeof heading, "%s %d", month_name, date.day);
    kiv_kit_text(ctx, heading,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.6f});
    for (int32_t k = 0; k < list.count; k++) {
        const kiv_calendar_event& ev = list.events[k];
        int32_t s, e;
        kiv_month_event_extent(&ev, &s, &e);
        if (day < s || day > e) continue;
        const int32_t i = list.caller_index(k);
        const uint32_t row_id = kiv_id_hash_int(id ^ kiv_salt_month_calendar_popup_rows, i);
        kiv_interaction in;
        const int32_t row = month_event_row_open(ctx, row_id, 8.0f, kiv_pad_xy(6.0f, 5.0f), 6.0f, &in);
        if (in.clicked) {
            kiv_popup_set_open(ctx, popup_id, 0);
            f->result.event = i;
        }
        const kiv_color tone = kiv_month_tone_color(ctx, ev.tone);
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(8.0f), .height = kiv_fixed(8.0f), .fill = tone, .radius = 4.0f});
        const int32_t t = kiv_kit_text(ctx, month_title(ev),
                                       {.size = kiv_text_scaled(ctx, m.text_sm),
                                        .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                        .line_height = 1.3f});
        kiv_item_at(ctx, t)->width = kiv_grow;
        const bool span = ev.all_day || e > s;
        kiv_kit_text(ctx, span ? "All day" : kiv_time_of_day_text(ctx, ev.time, hour12),
                     {.size = kiv_text_scaled(ctx, m.text_xs),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .flags = KIV_ITEM_TABULAR});
        kiv_item_parent_pop(ctx);
        kiv_item_focus_ring(ctx, row, in.focus_visible ? 1.0f : 0.0f);
    }
}

// The compact form's list of one day: its spans in array order, then its timed events
// by time (equal times in array order), or "No events".
void month_day_list(kiv_ctx* ctx, month_frame* f, uint32_t id, int32_t day, const char* const* months,
                    const char* const* own_weekdays, const month_day_events& list, int hour12) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, id ^ kiv_salt_month_calendar_list,
                     {.gap = 2.0f, .pad = {.top = 6.0f}, .width = kiv_grow});
    const kiv_date date = kiv_date_from_days(day);
    const int32_t weekday = (int32_t)((((int64_t)day + 3) % 7 + 7) % 7);
    const char* month_name = months[date.month - 1] ? months[date.month - 1] : "";
    char heading[200];
    if (own_weekdays) {
        snprintf(heading, sizeof heading, "%s %d %s", own_weekdays[weekday] ? own_weekdays[weekday] : "", date.day,
                 month_name);
    } else {
        snprintf(heading, sizeof heading, "%s, %d %s", kiv_date_weekday_name(ctx, weekday), date.day, month_name);
    }
    kiv_kit_text(ctx, heading,
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_sm),
                  .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                  .line_height = 1.6f});

    // Spans first, then the timed events in the order the grid's sort gives them.
    kiv_month_event_slot* order =
        (kiv_month_event_slot*)kiv_arena_alloc(ctx, (uint64_t)(list.count > 0 ? list.count : 1) * sizeof(kiv_month_event_slot));
    int32_t spans = 0, n = 0;
    for (int32_t k = 0; k < list.count; k++) {
        int32_t s, e;
        kiv_month_event_extent(&list.events[k], &s, &e);
        if (day >= s && day <= e && (list.events[k].all_day || e > s)) order[n++] = {s, 0.0f, k};
    }
    spans = n;
    for (int32_t k = 0; k < list.count; k++) {
        int32_t s, e;
        kiv_month_event_extent(&list.events[k], &s, &e);
        if (day == s && !list.events[k].all_day && e == s) order[n++] = {s, list.events[k].time, k};
    }
    kiv_month_slots_sort(order + spans, n - spans);

    const uint32_t row_scope = id ^ kiv_salt_month_calendar_list_basis ^ kMonthFnvBasis;
    for (int32_t k = 0; k < n; k++) {
        const kiv_calendar_event& ev = list.events[order[k].index];
        const int32_t i = list.caller_index(order[k].index);
        const uint32_t row_id = kiv_id_hash_int(row_scope, i);
        kiv_interaction in;
        const int32_t row = month_event_row_open(ctx, row_id, 10.0f, kiv_pad_xy(8.0f, 7.0f), m.radius_control, &in);
        if (in.clicked) f->result.event = i;
        const kiv_color tone = kiv_month_tone_color(ctx, ev.tone);
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(3.0f), .height = kiv_fixed(30.0f), .fill = tone, .radius = 1.5f});
        kiv_kit_box_open(ctx, 0, {.width = kiv_grow});
        kiv_kit_text(ctx, month_title(ev),
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                      .line_height = 1.35f});
        int32_t s, e;
        kiv_month_event_extent(&ev, &s, &e);
        const char* when;
        if (e > s) {
            // Spans reach across the whole 32-bit day range: their length in 64 bits.
            when = kiv_arena_printf(ctx, "%lld days", (long long)e - (long long)s + 1);
        } else if (ev.all_day) {
            when = "All day";
        } else {
            when = kiv_time_of_day_text(ctx, ev.time, hour12);
        }
        kiv_kit_text(ctx, when,
                     {.size = kiv_text_scaled(ctx, m.text_xs),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.3f,
                      .flags = KIV_ITEM_TABULAR});
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
        kiv_item_focus_ring(ctx, row, in.focus_visible ? 1.0f : 0.0f);
    }
    if (n == 0) {
        kiv_kit_text(ctx, "No events",
                     {.size = kiv_text_scaled(ctx, m.text_sm),
                      .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .line_height = 1.8f});
    }
    kiv_item_parent_pop(ctx);
}

// The grid's draw record: the layout and copies of every event a piece names.
kiv_month_grid_frame* month_grid_record(kiv_ctx* ctx, const month_grid& g, const month_frame& f,
                                        const month_hover& h, int32_t today, bool compact, bool focus_visible,
                                        const kiv_calendar_event* events, int32_t count, int hour12) {
    kiv_month_grid_frame* r = kiv_frame_record<kiv_month_grid_frame>(ctx);
    r->grid_start = g.start;
    r->weeks = g.weeks;
    r->today = today;
    r->selected = f.has_selection ? f.selected : -1;
    r->hovered_event = h.marker ? -2 : h.event;
    r->hover_day = h.day_valid ? h.day : -1;
    r->month = g.month;
    r->cursor = f.st->cursor_day;
    r->compact = compact ? 1 : 0;
    r->has_selection = f.has_selection ? 1 : 0;
    r->focus_visible = focus_visible ? 1 : 0;
    r->has_hover = h.day_valid ? 1 : 0;
    r->segments = g.segments;
    r->segment_count = g.segment_count;
    // Copies at the caller's indexes, up to the last event a piece names; only those
    // slots are written and read, so they are not cleared: clearing a slot per event
    // cost a pass over 100,000 events of other months a frame.
    int32_t named = 0;
    for (int32_t k = 0; k < g.segment_count; k++)
        if (g.segments[k].event >= named) named = g.segments[k].event + 1;
    const uint64_t room = (uint64_t)(named > 0 ? named : 1);
    r->events = (kiv_calendar_event*)kiv_arena_alloc_unfilled(ctx, room * sizeof(kiv_calendar_event));
    r->titles = (const char**)kiv_arena_alloc_unfilled(ctx, room * sizeof(char*));
    r->times = (const char**)kiv_arena_alloc_unfilled(ctx, room * sizeof(char*));
    for (int32_t k = 0; k < g.segment_count; k++) {
        const int32_t i = g.segments[k].event;
        if (i < 0 || i >= count) continue;
        r->events[i] = events[i];
        r->titles[i] = kiv_arena_strdup(ctx, month_title(events[i]));
        r->events[i].title = r->titles[i];
        r->times[i] = kiv_time_of_day_text(ctx, events[i].time, hour12);
    }
    const bool neutral = kiv_theme_accent(ctx) == 0;
    r->line_color = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    r->text_color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
    r->muted_color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    r->mark_color = kiv_kit_accent_or_foreground(ctx);
    r->mark_text_color = kiv_palette_get(ctx, neutral ? KIV_PAL_BACKGROUND : KIV_PAL_ACCENT_FOREGROUND);
    const kiv_color surface = kiv_palette_get(ctx, KIV_PAL_SURFACE), fg = r->text_color;
    r->selected_shade = kiv_color_mix(surface, fg, 0.045f);
    r->hover_shade = kiv_color_mix(surface, fg, 0.025f);
    return r;
}

void month_grid_draw_cb(kiv_ctx* ctx, const kiv_item* item, void* data) {
    kiv_month_grid_draw(ctx, item, (const kiv_month_grid_frame*)data);
}

} // namespace

extern "C" {

void kiv_date_names_resolve(kiv_ctx* ctx, const kiv_month_calendar_options* options, const char* months[12],
                            const char* weekdays[7]) {
    const char* const* own_months = options ? options->month_names : nullptr;
    const char* const* own_weekdays = options ? options->weekday_names : nullptr;
    for (int32_t i = 0; months && i < 12; i++) months[i] = own_months ? own_months[i] : kiv_date_month_name(ctx, i);
    for (int32_t i = 0; weekdays && i < 7; i++)
        weekdays[i] = own_weekdays ? own_weekdays[i] : kiv_date_weekday_short_name(ctx, i);
}

kiv_month_calendar_result kiv_month_calendar(kiv_ctx* ctx, const char* label, kiv_date* view,
                                             const kiv_calendar_event* events, int32_t count,
                                             const kiv_month_calendar_options* options) {
    month_frame f = {};
    f.result.event = -1;
    if (!ctx) return f.result;
    const kiv_month_calendar_options o = kiv_kit_options(options);
    if (!events || count < 0) {
        events = nullptr;
        count = 0;
    }
    const int32_t first_weekday = kiv_clampi(o.first_weekday, 0, 6);
    const char* name = label ? label : "month";
    const uint32_t id = kiv_id_hash(ctx, name);
    const uint32_t grid_id = id ^ kiv_salt_month_calendar_grid;
    const uint32_t popup_id = id ^ kiv_salt_month_calendar_popup;
    const kiv_metrics& m = kiv_kit_metrics(ctx);

    // Today, brought into the shown years (a far date in the options saturates).
    const kiv_date given_today = o.today.year != 0 ? o.today : kiv_date_today();
    const int32_t today = month_day_clamp(kiv_date_to_days(&given_today));
    const kiv_date today_date = kiv_date_from_days(today);

    f.view = view ? view : &g_month_calendar_shared_view;
    if (f.view->year == 0) {
        f.view->year = today_date.year;
        f.view->month = today_date.month;
    }
    f.view->month = kiv_clampi(f.view->month, 1, 12);
    f.view->year = kiv_clampi(f.view->year, -kMonthYearLimit, kMonthYearLimit);

    f.st = kiv_kit_state_of<kiv_month_calendar_state>(ctx, id);
    f.selected_out = o.selected;
    f.has_selection = o.selected && o.selected->year != 0;
    f.selected = f.has_selection ? month_day_clamp(kiv_date_to_days(o.selected)) : -1;
    if (!f.st->initialised) {
        f.st->initialised = 1;
        f.st->popup_day = -1;
        f.st->has_popup_day = 0;
        f.st->cursor_day = f.has_selection ? f.selected : today;
    }

    kiv_id_push(ctx, name);
    const kiv_rect own = kiv_state_rect(ctx, id);
    const bool compact = kiv_state_rect_valid(ctx, id) && own.w > 0.0f && own.w < kMonthCompactBelow;
    const char* months[12];
    const char* weekdays[7];
    kiv_date_names_resolve(ctx, &o, months, weekdays);

    kiv_kit_box_open(ctx, id, {.align_self = KIV_ALIGN_STRETCH, .gap = 8.0f, .width = kiv_grow});
    const char* month_name = months[f.view->month - 1] ? months[f.view->month - 1] : "";
    month_header(ctx, &f, month_name, compact, today);
    month_weekday_row(ctx, weekdays, o.weekday_names != nullptr, first_weekday, compact);

    float cell_height = isfinite(o.cell_height) && o.cell_height > 0.0f ? o.cell_height : kMonthCellHeight;
    month_grid g = {};
    if (compact) {
        cell_height = kMonthCompactCellHeight;
        g.lanes = kMonthCompactLanes;
    } else {
        const float lanes = floorf((cell_height - kMonthLaneTop - kMonthLaneBottom) / kMonthLaneStep);
        g.lanes = lanes < 1.0f ? 1 : (lanes > kMonthCompactLanes ? kMonthCompactLanes : (int32_t)lanes);
    }
    g.segments = (kiv_month_segment*)kiv_arena_alloc(ctx, kMonthSegmentRoom * sizeof(kiv_month_segment));
    month_grid_lay_out(ctx, &g, *f.view, first_weekday, events, count);

    kiv_interaction in;
    kiv_kit_interact(&in, ctx, grid_id, false, KIV_INTERACT_FOCUSABLE);
    month_hover h = month_hover_read(ctx, grid_id, in.hovered != 0, g, compact);

    bool moved = false;
    if (in.released && h.day_valid) {
        f.st->cursor_day = h.day;
        if (h.piece && !h.marker) {
            f.result.event = h.event;
        } else if (h.piece) {
            f.st->popup_day = h.day;
            f.st->has_popup_day = 1;
            kiv_popup_set_open(ctx, popup_id, 1);
        } else {
            if (in.double_clicked || kiv_kit_click_count(ctx) > 1) f.result.activated = 1;
            if (in.focused) {
                moved = true;
            } else {
                month_select(&f, h.day);
            }
        }
    }
    if (in.focused) month_keys(ctx, &f, f.st->cursor_day, moved, today);

    if (f.view->year != g.year || f.view->month != g.month) month_grid_lay_out(ctx, &g, *f.view, first_weekday, events, count);
    if (f.result.month_changed) h = month_hover();

    const int32_t grid = kiv_kit_box(ctx, grid_id,
                                     {.align_self = KIV_ALIGN_STRETCH,
                                      .width = kiv_grow,
                                      .height = kiv_fixed((float)g.weeks * cell_height),
                                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                                      .border = compact ? 0.0f : 1.0f,
                                      .border_color = kiv_palette_get(ctx, KIV_PAL_BORDER),
                                      .radius = compact ? 0.0f : m.radius_control,
                                      .flags = KIV_ITEM_HIT});
    kiv_month_grid_frame* record =
        month_grid_record(ctx, g, f, h, today, compact, in.focus_visible != 0, events, count, o.hour12);
    kiv_item_attach_draw(ctx, grid, month_grid_draw_cb, record, false);

    if (compact) {
        const int32_t day = f.has_selection ? f.selected : f.st->cursor_day;
        month_day_list(ctx, &f, id, day, months, o.weekday_names, month_events_of_day(g, day, events, count), o.hour12);
    } else {
        const kiv_popup* p = kiv_popup_lookup(ctx, popup_id, 1);
        if (p && p->open && f.st->has_popup_day) {
            const int64_t offset = (int64_t)f.st->popup_day - g.start;
            if (offset >= 0 && offset / 7 < g.weeks) {
                const kiv_rect r = kiv_state_rect(ctx, grid_id);
                const float cw = kiv_state_rect_valid(ctx, grid_id) ? r.w / 7.0f : kMonthColumnFallback;
                const uint32_t anchor = id ^ kiv_salt_month_calendar_anchor;
                kiv_item_parent_push(ctx, grid);
                kiv_item_push_overlay(ctx, anchor, (float)(offset % 7) * cw,
                                      (float)(g.lanes - 1) * kMonthLaneStep + (float)(offset / 7) * cell_height +
                                          kMonthLaneTop,
                                      cw, kMonthLaneStep);
                kiv_item_parent_pop(ctx);
                if (kiv_popup_begin(ctx, popup_id, anchor, KIV_PLACE_BOTTOM_START, kMonthPopupWidth, kMonthPopupPad,
                                    kMonthPopupGap, 0)) {
                    month_popup_rows(ctx, &f, id, popup_id, f.st->popup_day, months,
                                     month_events_of_day(g, f.st->popup_day, events, count), o.hour12);
                    kiv_popup_end(ctx);
                }
            } else {
                kiv_popup_set_open(ctx, popup_id, 0);
            }
        }
    }

    kiv_item_parent_pop(ctx);
    kiv_id_pop(ctx);
    kiv_kit_set_last(ctx, grid_id, grid);
    return f.result;
}

} // extern "C"
