// The week calendar: seven day columns of hour rows with the caller's events as boxes,
// overlapping events side by side or cascaded, a now line across today, and events
// dragged, resized, moved with the keys and clicked.
#include "widgets/dates/dates.h"
#include "internal.h"
#include "planning.h"

#include <math.h>
#include <stdio.h>

namespace {

constexpr float kWeekGutter = 60.0f;       // px of hour labels left of the columns
constexpr float kWeekHeaderHeight = 56.0f; // px
constexpr float kWeekContentWidth = 592.0f; // px the content asks for; narrower scrolls sideways
constexpr float kWeekFallbackDay = 110.0f;  // px a column before the grid has been laid out
constexpr float kWeekFitHeight = 460.0f;    // px of the hour area when its height rule fits
constexpr float kWeekDefaultHourHeight = 52.0f;
constexpr float kWeekDefaultStart = 7.0f, kWeekDefaultEnd = 21.0f; // hours
constexpr float kWeekQuarter = 0.25f;       // hours: the drag and key step, the shortest event
constexpr float kWeekClickSlop = 4.0f;      // px (x + y distance) a press may move and still click
constexpr float kWeekResizeEdge = 7.0f;     // px above a box's bottom edge that resize
constexpr float kWeekShortBox = 30.0f;      // px: a shorter box puts its text in one row

// An hour option within the day; not-a-number reads as midnight, so a document's
// absurd hours never make the hour loop run long.
float week_hour_in_day(float v) { return v > 0.0f ? (v < 24.0f ? v : 24.0f) : 0.0f; }

// floor(v) within 0..6; not-a-number gives 0.
int32_t week_day_column(float v) {
    const float f = floorf(v);
    return f > 0.0f ? (f < 6.0f ? (int32_t)f : 6) : 0;
}

struct week_clock_reading {
    int32_t today;   // day number
    float now;       // local hour + minute / 60
    int32_t seconds; // into the current minute
};

// One reading of the clock for the date and the time, so both agree across midnight.
week_clock_reading week_clock_read() {
    const kiv_clock* clock = kiv_clock_current();
    const int64_t t = clock->now();
    kiv_clock_time f = {1970, 1, 1, 0, 0, 0};
    if (!clock->local(t, &f) && !clock->utc(t, &f)) f = {1970, 1, 1, 0, 0, 0};
    const kiv_date d = {(int32_t)f.year, f.month, f.day};
    week_clock_reading r;
    r.today = kiv_date_to_days(&d);
    r.now = (float)f.hour + (float)f.minute / 60.0f;
    // Time zones are whole minutes away from UTC, so the seconds are the UTC ones.
    r.seconds = (int32_t)(t - kiv_floor_div(t, 60) * 60);
    return r;
}

int32_t week_weekday(int64_t day) { return (int32_t)(((day + 3) % 7 + 7) % 7); }

struct week_view {
    float start_hour, end_hour, hour_height;
    bool read_only;
    kiv_rect grid;   // last frame's hour grid
    bool grid_known;
    float cw;        // day column width
};

// The drag of the last frames, before anything is built: the event under the press
// follows the pointer once it has moved, and a release that stayed put is a click.
int32_t week_drag_update(kiv_ctx* ctx, uint32_t id, kiv_week_drag_state* st, kiv_week_event* events,
                         int32_t count, const week_view& v) {
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const bool far = fabsf(p.x - st->press_x) + fabsf(p.y - st->press_y) > kWeekClickSlop;
    int32_t result;
    if (!kiv_item_drag_held(ctx, id, st, count, v.read_only, far, &result)) return result;
    const int32_t cursor = st->mode == 2 ? KIV_CURSOR_SIZE_NS : KIV_CURSOR_SIZE_ALL;
    if (!v.read_only) kiv_kit_cursor(ctx, id, false, true, cursor);
    if (!st->moved || !v.grid_known || v.read_only) return -1;

    kiv_week_event& e = events[st->dragged - 1];
    const float py = p.y - v.grid.y;
    if (st->mode == 1) {
        const float duration = e.end - e.start;
        e.day = week_day_column((p.x - v.grid.x - kWeekGutter) / v.cw);
        const float candidate = roundf(((py - st->grab) / v.hour_height + v.start_hour) * 4.0f) / 4.0f;
        e.start = candidate < v.start_hour ? v.start_hour : fminf(candidate, v.end_hour - duration);
        e.end = e.start + duration;
    } else {
        const float candidate = roundf((py / v.hour_height + v.start_hour) * 4.0f) / 4.0f;
        e.end = e.start + kWeekQuarter > candidate ? e.start + kWeekQuarter : fminf(v.end_hour, candidate);
    }
    return -1;
}

// The header: a gutter, then each day's short weekday name over its day of month in a
// circle, today's in the accent.
void week_header(kiv_ctx* ctx, int32_t s0, int32_t today_column) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool neutral = kiv_theme_accent(ctx) == 0;
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .width = kiv_grow, .height = kiv_fixed(kWeekHeaderHeight)});
    kiv_item_spacer(ctx, kWeekGutter);
    for (int32_t i = 0; i < 7; i++) {
        const int32_t day = s0 + i;
        const bool today = i == today_column;
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .gap = 8.0f,
                          .width = kiv_grow});
        // Each column names its own date's weekday, whatever weekday the week starts on.
        kiv_kit_text(ctx, kiv_date_weekday_short_name(ctx, week_weekday(day)),
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, m.text_xs),
                      .color = today ? kiv_kit_accent_or_foreground(ctx) : kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                      .line_height = 1.3f});
        kiv_color fill = 0, number = kiv_palette_get(ctx, KIV_PAL_FOREGROUND);
        if (today) {
            fill = kiv_palette_get(ctx, neutral ? KIV_PAL_PRIMARY : KIV_PAL_ACCENT);
            number = kiv_palette_get(ctx, neutral ? KIV_PAL_PRIMARY_FOREGROUND : KIV_PAL_ACCENT_FOREGROUND);
        }
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_STACK,
                          .align = KIV_ALIGN_CENTER,
                          .justify = KIV_JUSTIFY_CENTER,
                          .width = kiv_fixed(30.0f),
                          .height = kiv_fixed(30.0f),
                          .fill = fill,
                          .radius = 15.0f});
        char text[16];
        snprintf(text, sizeof text, "%d", (int)kiv_date_from_days(day).day);
        kiv_kit_text(ctx, kiv_arena_strdup(ctx, text),
                     {.font = KIV_FONT_DISPLAY,
                      .size = kiv_text_scaled(ctx, 16.0f),
                      .color = number,
                      .line_height = 1.0f,
                      .flags = KIV_ITEM_TABULAR});
        kiv_item_parent_pop(ctx);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
}

// Lanes, columns and "near" of the events on days 0..6 (others are never shown):
// an event takes the lowest lane no earlier overlapping event of its day holds, spans
// as many columns as the deepest lane it overlaps, and is near when an overlapping
// event starts within half an hour of it.
struct week_placement {
    int32_t* lane;
    int32_t* columns;
    uint8_t* near;
};

bool week_overlap(const kiv_week_event& a, const kiv_week_event& b) { return a.start < b.end && b.start < a.end; }

week_placement week_place(kiv_ctx* ctx, const kiv_week_event* events, int32_t count) {
    week_placement p;
    p.lane = (int32_t*)kiv_arena_alloc(ctx, sizeof(int32_t) * (size_t)count);
    p.columns = (int32_t*)kiv_arena_alloc(ctx, sizeof(int32_t) * (size_t)count);
    p.near = (uint8_t*)kiv_arena_alloc(ctx, (size_t)count);
    // The events of each day in array order, so only a day's events are compared.
    int32_t* order = (int32_t*)kiv_arena_alloc(ctx, sizeof(int32_t) * (size_t)count);
    int32_t first[8] = {0};
    for (int32_t i = 0; i < count; i++)
        if (events[i].day >= 0 && events[i].day <= 6) first[events[i].day + 1]++;
    for (int32_t d = 0; d < 7; d++) first[d + 1] += first[d];
    int32_t fill[7];
    for (int32_t d = 0; d < 7; d++) fill[d] = first[d];
    for (int32_t i = 0; i < count; i++) {
        p.lane[i] = 0;
        p.columns[i] = 1;
        p.near[i] = 0;
        if (events[i].day >= 0 && events[i].day <= 6) order[fill[events[i].day]++] = i;
    }
    // taken[j] == stamp: lane j is held by an earlier overlapping event of this one.
    int32_t* taken = (int32_t*)kiv_arena_alloc(ctx, sizeof(int32_t) * (size_t)(count + 1));
    for (int32_t j = 0; j <= count; j++) taken[j] = -1;
    for (int32_t d = 0; d < 7; d++) {
        for (int32_t a = first[d]; a < first[d + 1]; a++) {
            const int32_t i = order[a];
            for (int32_t b = first[d]; b < a; b++)
                if (week_overlap(events[order[b]], events[i])) taken[p.lane[order[b]]] = i;
            int32_t j = 0;
            while (taken[j] == i) j++;
            p.lane[i] = j;
        }
        for (int32_t a = first[d]; a < first[d + 1]; a++) {
            const int32_t i = order[a];
            int32_t columns = p.lane[i] + 1;
            for (int32_t b = first[d]; b < first[d + 1]; b++) {
                const int32_t k = order[b];
                if (k == i || !week_overlap(events[k], events[i])) continue;
                if (p.lane[k] + 1 > columns) columns = p.lane[k] + 1;
                if (fabsf(events[k].start - events[i].start) < 0.5f) p.near[i] = 1;
            }
            p.columns[i] = columns;
        }
    }
    return p;
}

// Hours and minutes of a time; an hour's last half minute rounds up to the next hour.
void week_hm(float t, int* h, int* mi) {
    const float c = t > -1.0e6f ? (t < 1.0e6f ? t : 1.0e6f) : (t == t ? -1.0e6f : 0.0f);
    int hour = (int)c;
    int minute = (int)roundf((c - (float)hour) * 60.0f);
    if (minute >= 60) {
        hour++;
        minute -= 60;
    } else if (minute <= -60) {
        hour--;
        minute += 60;
    }
    *h = hour;
    *mi = minute < 0 ? -minute : minute;
}

const char* week_time_text(kiv_ctx* ctx, float t) {
    int h, mi;
    week_hm(t, &h, &mi);
    return kiv_arena_printf(ctx, "%d:%02d", h, mi);
}

// What a focused box draws: its accent bar with the focus ring over it.
struct week_focused_paint {
    kiv_color tone;
    float focus;
};

void week_focused_box_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    week_focused_paint* paint = (week_focused_paint*)data;
    kiv_week_event_bar_draw(ctx, item, &paint->tone);
    kiv_item_focus_ring_draw(ctx, item, &paint->focus);
}

struct week_box_geometry {
    float x, y, w, h;
    float m;          // the event's height before the 18-px minimum
    float lane_width; // the width before the 2-px inset
};

week_box_geometry week_box_of(const kiv_week_event& e, const week_view& v, int32_t lane, int32_t columns, bool cascade) {
    const float x0 = (float)e.day * v.cw + kWeekGutter + 3.0f;
    const float lw = (v.cw - 6.0f) / (float)columns;
    const float indent = fminf(0.3f * v.cw, 32.0f) * (float)lane;
    week_box_geometry g;
    g.x = cascade ? x0 + indent : x0 + (float)lane * lw;
    g.lane_width = cascade ? v.cw - 6.0f - indent : lw;
    g.w = fmaxf(0.0f, g.lane_width - 2.0f);
    const float top = fmaxf(e.start, v.start_hour);
    g.y = (top - v.start_hour) * v.hour_height + 1.0f;
    g.m = (fminf(e.end, v.end_hour) - top) * v.hour_height - 2.0f;
    g.h = fmaxf(18.0f, g.m);
    return g;
}

// The text of a box: the title, then the start time beside it in a short box, or the
// time range (the start alone when the range does not fit) and the detail below it.
void week_box_contents(kiv_ctx* ctx, const kiv_week_event& e, const week_box_geometry& g, kiv_color tone) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color tc = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), tone, dark ? 0.2f : 0.45f);
    const kiv_color time_color = kiv_color_scale_alpha(tc, 0.75f);
    const float ts = kiv_text_scaled(ctx, m.text_xs);
    const float title_size = kiv_text_scaled(ctx, m.text_xs + 0.5f);
    const char* title = e.title ? e.title : "";
    kiv_kit_text(ctx, title, {.font = KIV_FONT_MEDIUM, .size = title_size, .color = tc, .line_height = 1.3f});
    if (g.m < kWeekShortBox) {
        const char* start = week_time_text(ctx, e.start);
        const float need = kiv_widget_text_width(ctx, KIV_FONT_REGULAR, ts, start, -1, 1) +
                           kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, title_size, title, -1, 0) + 6.0f;
        if (g.w - 18.0f >= need)
            kiv_kit_text(ctx, start, {.size = ts, .color = time_color, .flags = KIV_ITEM_TABULAR});
        return;
    }
    if (g.m <= 34.0f || g.lane_width <= 78.0f) return;
    int sh, sm, eh, em;
    week_hm(e.start, &sh, &sm);
    week_hm(e.end, &eh, &em);
    const char* range = kiv_arena_printf(ctx, "%d:%02d \xe2\x80\x93 %d:%02d", sh, sm, eh, em);
    if (kiv_widget_text_width(ctx, KIV_FONT_REGULAR, ts, range, -1, 1) > g.w - 18.0f) range = week_time_text(ctx, e.start);
    const kiv_kit_text_look look = {.size = ts, .color = time_color, .line_height = 1.3f, .flags = KIV_ITEM_TABULAR};
    kiv_kit_text(ctx, range, look);
    if (g.m > 54.0f && e.detail) kiv_kit_text(ctx, e.detail, look);
}

// One shown event: its keys, the press that starts a drag, and its box.
void week_event(kiv_ctx* ctx, uint32_t id, kiv_week_drag_state* st, kiv_week_event* events, int32_t k,
                const week_placement& place, const week_view& v) {
    kiv_week_event& e = events[k];
    const uint32_t eid = kiv_id_hash_int(id ^ kiv_salt_week_calendar_events, k);
    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, eid);
    const bool focus_shown = in.focused && in.focus_visible;

    if (focus_shown && !v.read_only) {
        float step = 0.0f;
        int32_t day_step = 0;
        const bool down = kiv_input_key_pressed(ctx, KIV_KEY_DOWN), up = kiv_input_key_pressed(ctx, KIV_KEY_UP);
        const bool right = kiv_input_key_pressed(ctx, KIV_KEY_RIGHT), left = kiv_input_key_pressed(ctx, KIV_KEY_LEFT);
        if (down || up) step = down ? kWeekQuarter : -kWeekQuarter;
        day_step = right ? 1 : (left ? -1 : 0);
        if (step != 0.0f) {
            if (kiv_input_mods(ctx) & KIV_MOD_SHIFT) {
                e.end = e.start + kWeekQuarter > e.end + step ? e.start + kWeekQuarter : fminf(v.end_hour, e.end + step);
            } else {
                const float duration = e.end - e.start;
                e.start = e.start + step < v.start_hour ? v.start_hour : fminf(v.end_hour - duration, e.start + step);
                e.end = e.start + duration;
            }
            kiv_kit_key_take(ctx, KIV_KEY_UP);
            kiv_kit_key_take(ctx, KIV_KEY_DOWN);
        }
        if (day_step != 0) {
            e.day = kiv_clampi(e.day + day_step, 0, 6);
            kiv_kit_key_take(ctx, KIV_KEY_LEFT);
            kiv_kit_key_take(ctx, KIV_KEY_RIGHT);
        }
    }

    const kiv_rect last = kiv_state_rect(ctx, eid);
    const kiv_vec2 p = kiv_input_pointer(ctx);
    const bool near_bottom = !v.read_only && p.y > last.y + last.h - kWeekResizeEdge;
    const bool idle = st->dragged < 1;
    if (in.hovered && kiv_input_button_pressed(ctx, 0) && idle) {
        st->dragged = k + 1;
        st->moved = 0;
        st->read_only = (uint8_t)v.read_only;
        st->press_x = p.x;
        st->press_y = p.y;
        st->mode = near_bottom ? 2 : 1;
        st->grab = p.y - last.y;
    }

    const bool cascade = place.columns[k] >= 2 && !place.near[k];
    const week_box_geometry g = week_box_of(e, v, place.lane[k], place.columns[k], cascade);
    const int32_t index = kiv_item_push_overlay(ctx, eid, g.x, g.y, g.w, g.h);
    const kiv_color tone = kiv_theme_tone_color(ctx, e.tone != 0 ? e.tone : KIV_TONE_ACCENT);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const float f = in.hovered ? (dark ? 0.30f : 0.20f) : (dark ? 0.24f : 0.14f);
    const bool shortbox = g.m < kWeekShortBox;
    const bool lifted = st->dragged == k + 1 && st->moved && !v.read_only;
    kiv_kit_box_apply(ctx, index,
                      {.dir = shortbox ? KIV_ROW : KIV_COLUMN,
                       .align = shortbox ? KIV_ALIGN_CENTER : KIV_ALIGN_DEFAULT,
                       .gap = shortbox ? 6.0f : 1.0f,
                       .pad = {shortbox ? 0.0f : 5.0f, 6.0f, shortbox ? 0.0f : 4.0f, 12.0f},
                       .width = kiv_fixed(g.w),
                       .height = kiv_fixed(g.h),
                       .fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE), tone, f),
                       .border = cascade && place.lane[k] >= 1 ? 1.5f : 0.0f,
                       .border_color = kiv_palette_get(ctx, KIV_PAL_SURFACE),
                       .radius = 6.0f,
                       .flags = KIV_ITEM_CLIP | KIV_ITEM_HIT | (lifted ? (uint32_t)KIV_ITEM_OVERLAY_TOP : 0u)});
    kiv_item* it = kiv_item_at(ctx, index);
    if (lifted) {
        it->elevation = KIV_ELEVATION_FLOATING;
        it->elevation_strength = 1.0f;
    }
    // A focused box keeps its accent bar under the ring.
    if (focus_shown) {
        week_focused_paint* paint = kiv_frame_record<week_focused_paint>(ctx);
        paint->tone = tone;
        paint->focus = 1.0f;
        kiv_item_attach_draw(ctx, index, week_focused_box_draw, paint, false);
    } else {
        kiv_color* bar = kiv_frame_record<kiv_color>(ctx);
        *bar = tone;
        kiv_item_attach_draw(ctx, index, kiv_week_event_bar_draw, bar, false);
    }
    if (in.hovered && st->dragged < 1)
        kiv_kit_cursor(ctx, eid, false, true, near_bottom ? KIV_CURSOR_SIZE_NS : KIV_CURSOR_HAND);

    kiv_item_parent_push(ctx, index);
    week_box_contents(ctx, e, g, tone);
    kiv_item_parent_pop(ctx);
}

// The placement kept with the day, start and end of each event it was made from (their
// bits, so a time that is not a number compares as itself). Placing compares every
// pair of a day's events: for 280 evening events below the view that cost more than the
// rest of the frame (bench/planning_bench.cpp, BM_WeekEveningsBelowTheView), where a
// frame that finds the times unchanged pays one compare a event.
struct week_placement_key {
    int32_t day;
    uint32_t start, end;
};

struct week_placement_kept {
    week_placement_key* keys; // through the allocator hooks, as are the three below
    int32_t* lane;
    int32_t* columns;
    uint8_t* near;
    int32_t count, capacity;
    uint8_t valid;
};

void week_placement_release(kiv_ctx* ctx, void* block) {
    week_placement_kept* k = (week_placement_kept*)block;
    kiv_mem_free(ctx, k->keys);
    kiv_mem_free(ctx, k->lane);
    kiv_mem_free(ctx, k->columns);
    kiv_mem_free(ctx, k->near);
    memset(k, 0, sizeof *k);
}

week_placement_key week_key_of(const kiv_week_event& e) {
    week_placement_key key;
    key.day = e.day;
    memcpy(&key.start, &e.start, sizeof key.start);
    memcpy(&key.end, &e.end, sizeof key.end);
    return key;
}

week_placement week_place_kept(kiv_ctx* ctx, uint32_t id, const kiv_week_event* events, int32_t count) {
    week_placement_kept* k =
        kiv_kit_state_owned<week_placement_kept>(ctx, id ^ kiv_salt_week_calendar_placement, week_placement_release);
    bool same = k->valid && k->count == count;
    for (int32_t i = 0; same && i < count; i++) {
        const week_placement_key key = week_key_of(events[i]);
        same = memcmp(&key, &k->keys[i], sizeof key) == 0;
    }
    if (same) return week_placement{k->lane, k->columns, k->near};
    const week_placement p = week_place(ctx, events, count);
    if (count > k->capacity) {
        week_placement_release(ctx, k);
        k->keys = (week_placement_key*)kiv_mem_alloc(ctx, sizeof(week_placement_key) * (size_t)count);
        k->lane = (int32_t*)kiv_mem_alloc(ctx, sizeof(int32_t) * (size_t)count);
        k->columns = (int32_t*)kiv_mem_alloc(ctx, sizeof(int32_t) * (size_t)count);
        k->near = (uint8_t*)kiv_mem_alloc(ctx, (size_t)count);
        if (!k->keys || !k->lane || !k->columns || !k->near) {
            week_placement_release(ctx, k);
            return p;
        }
        k->capacity = count;
    }
    for (int32_t i = 0; i < count; i++) k->keys[i] = week_key_of(events[i]);
    memcpy(k->lane, p.lane, sizeof(int32_t) * (size_t)count);
    memcpy(k->columns, p.columns, sizeof(int32_t) * (size_t)count);
    memcpy(k->near, p.near, (size_t)count);
    k->count = count;
    k->valid = 1;
    return p;
}

int32_t week_calendar_body(kiv_ctx* ctx, uint32_t id, const kiv_date* start, kiv_week_event* events, int32_t count,
                           const kiv_week_calendar_options& o) {
    week_view v;
    v.start_hour = week_hour_in_day(o.start_hour);
    v.end_hour = week_hour_in_day(o.end_hour);
    if (v.end_hour <= v.start_hour) {
        v.start_hour = kWeekDefaultStart;
        v.end_hour = kWeekDefaultEnd;
    }
    v.hour_height = o.hour_height > 0.0f ? o.hour_height : kWeekDefaultHourHeight;
    v.read_only = o.read_only != 0;
    kiv_week_drag_state* st = kiv_kit_state_of<kiv_week_drag_state>(ctx, id);

    const uint32_t grid_id = id ^ kiv_salt_week_calendar_hour_grid;
    v.grid_known = kiv_state_rect_valid(ctx, grid_id) != 0;
    v.grid = kiv_state_rect(ctx, grid_id);
    v.cw = v.grid_known && v.grid.w > kWeekGutter ? (v.grid.w - kWeekGutter) / 7.0f : kWeekFallbackDay;

    const week_clock_reading clock = week_clock_read();
    int64_t s0 = start->year == 0 ? (int64_t)clock.today - week_weekday(clock.today) : kiv_date_to_days(start);
    if (s0 > INT32_MAX - 6) s0 = INT32_MAX - 6;
    const int64_t offset = (int64_t)clock.today - s0;
    const int32_t today_column = offset >= 0 && offset <= 6 ? (int32_t)offset : -1;

    const int32_t result = week_drag_update(ctx, id, st, events, count, v);

    const int32_t root = kiv_planning_root_open(ctx, id, KIV_COLUMN, KIV_ALIGN_DEFAULT, o.plain != 0);

    kiv_box_options across;
    memset(&across, 0, sizeof across);
    across.width = kiv_grow;
    const int32_t sideways = kiv_scroll_box_begin(ctx, id ^ kiv_salt_week_calendar_scroll_x, &across, 1);
    kiv_item_at(ctx, sideways)->flags &= ~(uint32_t)KIV_ITEM_SCROLL_Y;
    const int32_t column = kiv_kit_box_open(ctx, 0, {.align_self = KIV_ALIGN_STRETCH});
    kiv_item_at(ctx, column)->fit_width = kWeekContentWidth;

    week_header(ctx, (int32_t)s0, today_column);
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});

    kiv_box_options hours;
    memset(&hours, 0, sizeof hours);
    hours.width = kiv_grow;
    hours.height = o.height.mode == KIV_SIZE_FIT ? kiv_fixed(kWeekFitHeight) : o.height;
    kiv_scroll_box_begin(ctx, id ^ kiv_salt_week_calendar_scroll_y, &hours, 0);

    const int32_t grid = kiv_kit_box_open(
        ctx, grid_id, {.width = kiv_grow, .height = kiv_fixed((v.end_hour - v.start_hour) * v.hour_height + 1.0f)});
    kiv_week_grid_frame* frame = kiv_frame_record<kiv_week_grid_frame>(ctx);
    frame->start_hour = v.start_hour;
    frame->end_hour = v.end_hour;
    frame->hour_height = v.hour_height;
    frame->gutter = kWeekGutter;
    frame->day_width = v.cw;
    frame->today = today_column;
    frame->now = clock.now;
    frame->line_color = kiv_palette_get(ctx, KIV_PAL_BORDER_SUBTLE);
    frame->half_line_color = kiv_color_scale_alpha(frame->line_color, 0.5f);
    frame->label_color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    frame->now_color = kiv_palette_get(ctx, KIV_PAL_DANGER);
    kiv_item_attach_draw(ctx, grid, kiv_week_grid_draw, frame, false);

    // The now line moves at the next whole minute.
    if (today_column >= 0) kiv_ctx_request_wake(ctx, (float)(60 - clock.seconds));

    if (count > 0) {
        // Only the boxes in the hour view (and 40 px either side) are built, with the
        // one under a drag and the focused one wherever they are: 280 evening events
        // below the view made the frame 8 times one without them
        // (bench/planning_bench.cpp, BM_WeekEveningsBelowTheView).
        const float grid_h = (v.end_hour - v.start_hour) * v.hour_height + 1.0f;
        const float unlaid = hours.height.mode == KIV_SIZE_FIXED ? hours.height.value : kWeekFitHeight;
        const kiv_kit_row_range view = kiv_kit_rows_in_view(ctx, id ^ kiv_salt_week_calendar_scroll_y, kiv_kit_ceil_count(grid_h),
                                                            1.0, 0.0, 0.0, 40, kiv_kit_ceil_count(unlaid) + 40);
        const week_placement place = week_place_kept(ctx, id, events, count);
        for (int32_t k = 0; k < count; k++) {
            const kiv_week_event& e = events[k];
            if (e.day < 0 || e.day > 6 || !(e.end > v.start_hour) || !(e.start < v.end_hour)) continue;
            const week_box_geometry g = week_box_of(e, v, 0, 1, false); // its rows, whatever its lane
            const bool seen = g.y + g.h >= (float)view.first && g.y <= (float)view.end;
            if (!seen && st->dragged != k + 1 && kiv_focus_id(ctx) != kiv_id_hash_int(id ^ kiv_salt_week_calendar_events, k))
                continue;
            week_event(ctx, id, st, events, k, place, v);
        }
    }

    kiv_item_parent_pop(ctx); // the grid
    kiv_item_parent_pop(ctx); // the hour scroll box
    kiv_item_parent_pop(ctx); // the content column
    kiv_item_parent_pop(ctx); // the sideways scroll box
    kiv_item_parent_pop(ctx); // the root
    kiv_kit_set_last(ctx, id, root);
    return result;
}

} // namespace

extern "C" {

int32_t kiv_week_calendar(kiv_ctx* ctx, const char* label, const kiv_date* start, kiv_week_event* events,
                          int32_t count, const kiv_week_calendar_options* options) {
    if (!start || (!events && count > 0)) return -1;
    const kiv_week_calendar_options o = kiv_kit_options(options);
    return week_calendar_body(ctx, kiv_id_hash(ctx, label), start, events, count > 0 ? count : 0, o);
}

void kiv_week_grid_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    const kiv_week_grid_frame* f = (const kiv_week_grid_frame*)data;
    if (!f) return;
    const float x = item->x, y = item->y, w = item->w, h = item->h, g = f->gutter;
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    const float block = kiv_text_block_height(ctx, KIV_FONT_REGULAR, size);
    const int32_t first = (int32_t)f->start_hour, last = (int32_t)f->end_hour;
    for (int32_t i = first; i <= last; i++) {
        const float yi = ((float)i - f->start_hour) * f->hour_height + y;
        if ((float)i < f->end_hour) {
            kiv_draw_rect(ctx, kiv_rect{x + g, yi, w - g, 1.0f}, nullptr, f->line_color);
            kiv_draw_rect(ctx, kiv_rect{x + g, yi + f->hour_height * 0.5f, w - g, 1.0f}, nullptr, f->half_line_color);
        }
        if ((float)i > f->start_hour && (float)i < f->end_hour) {
            char text[8];
            snprintf(text, sizeof text, "%02d:00", (int)i);
            const float tw = kiv_widget_text_width(ctx, KIV_FONT_REGULAR, size, text, -1, 1);
            kiv_text_draw_n(ctx, KIV_FONT_REGULAR, size, x + g - 10.0f - tw, yi - block * 0.5f, f->label_color, text, -1, 1);
        }
    }
    if (h > 0.0f && (f->line_color >> 24) != 0)
        for (int32_t j = 0; j < 7; j++)
            kiv_draw_rect(ctx, kiv_rect{x + g + (float)j * f->day_width, y, 1.0f, h}, nullptr, f->line_color);
    if (f->today >= 0 && f->start_hour <= f->now && f->now <= f->end_hour) {
        const float yn = (f->now - f->start_hour) * f->hour_height + y;
        const float xn = x + g + (float)f->today * f->day_width;
        const float radii[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        kiv_draw_rect(ctx, kiv_rect{xn, yn - 1.0f, f->day_width, 2.0f}, radii, f->now_color);
        kiv_draw_circle(ctx, kiv_vec2{xn, yn}, 4.5f, f->now_color);
    }
}

void kiv_week_event_bar_draw(kiv_ctx* ctx, const kiv_item* item, void* data) {
    if (!data) return;
    const kiv_color color = kiv_color_resolve(ctx, *(const kiv_color*)data);
    const float h = item->h - 8.0f;
    if (h <= 0.0f || (color >> 24) == 0) return;
    const float r = fminf(1.5f, h * 0.5f);
    const float radii[4] = {r, r, r, r};
    kiv_draw_rect(ctx, kiv_rect{item->x + 3.0f, item->y + 4.0f, 3.0f, h}, radii, color);
}

} // extern "C"
