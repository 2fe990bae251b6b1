// The gantt chart: a task list beside a timeline of day columns, in one scroll box of
// bounded height whose header and task list stay in place while the timeline scrolls
// both ways under them; bars dragged by their middle or either end, moved and resized
// with the keys, clicked and activated. Only the rows in view are built. Its drawing
// is in gantt_draw.cpp.
#include "internal.h"
#include "planning.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>

namespace {

constexpr float kGanttDefaultDayWidth = 30.0f;  // px
constexpr float kGanttDefaultRowHeight = 40.0f; // px
constexpr float kGanttHeaderHeight = 52.0f;     // px: the month and day rows
constexpr float kGanttCompactWidth = 480.0f;    // px: a narrower chart lists its tasks compactly
constexpr float kGanttList = 230.0f;            // px: the task list's width
constexpr float kGanttCompactList = 128.0f;     // px: its compact width
constexpr float kGanttFitRowsHeight = 480.0f;   // px of rows a chart fitting its rows shows at most
constexpr float kGanttClickSlop = 3.0f;         // px sideways a press may move and still click
constexpr float kGanttEdge = 7.0f;              // px inside a bar's ends that drag that end

int32_t gantt_saturate(int64_t v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (int32_t)v; }

int32_t gantt_weekday(int64_t day) { return (int32_t)(((day + 3) % 7 + 7) % 7); }

int32_t gantt_effective_status(const kiv_gantt_task& t, int32_t today) {
    if (t.status != 0) return t.status;
    if (t.progress >= 1.0f) return 1;
    if (t.progress > 0.0f) return 2;
    return today < 1 || today < t.start ? 3 : 2;
}

struct gantt_view {
    float dw, rh, bh;
    int32_t days;
    bool read_only;
};

// Whole days for a sideways pointer travel. The quotient is made finite and bounded
// before it is rounded, so a tiny day width still gives a valid day.
int64_t gantt_day_steps(float dx, float dw) {
    const float q = dx / dw;
    const float bounded = q > -1.0e9f ? (q < 1.0e9f ? q : 1.0e9f) : (q == q ? -1.0e9f : 0.0f);
    return (int64_t)lroundf(bounded);
}

// The drag of the last frames: the task under the press follows the pointer in whole
// days once it has moved more than 3 px, and a release that stayed put is a click.
int32_t gantt_drag_update(kiv_ctx* ctx, uint32_t id, kiv_gantt_drag_state* st, kiv_gantt_task* tasks, int32_t count,
                          const gantt_view& v) {
    const float px = kiv_input_pointer(ctx).x;
    int32_t result;
    if (!kiv_item_drag_held(ctx, id, st, count, v.read_only, fabsf(px - st->press_x) > kGanttClickSlop, &result))
        return result;
    kiv_kit_cursor(ctx, id, false, true, st->mode == 1 ? KIV_CURSOR_SIZE_ALL : KIV_CURSOR_SIZE_WE);
    if (!st->moved || v.read_only) return -1;

    kiv_gantt_task& t = tasks[st->dragged - 1];
    const int64_t step = gantt_day_steps(px - st->press_x, v.dw);
    const int64_t s = st->start, e = st->end, days = v.days;
    if (st->mode == 1) {
        const int64_t start = std::min(days - (e - s), std::max<int64_t>(0, s + step));
        t.start = gantt_saturate(start);
        t.end = gantt_saturate(e + start - s);
    } else if (st->mode == 2) {
        t.start = gantt_saturate(std::min(e - 1, std::max<int64_t>(0, s + step)));
    } else {
        t.end = gantt_saturate(std::min(days, std::max(s + 1, e + step)));
    }
    return -1;
}

// The task list's header: "Task" at the bottom of the header's height, and its line.
void gantt_task_header(kiv_ctx* ctx, bool compact) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    kiv_kit_box_open(ctx, 0,
                     {.dir = KIV_ROW,
                      .align = KIV_ALIGN_END,
                      .pad = {.bottom = 9.0f, .left = compact ? 12.0f : 16.0f},
                      .width = kiv_grow,
                      .height = kiv_fixed(kGanttHeaderHeight),
                      .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED)});
    kiv_kit_text(ctx, "Task",
                 {.font = KIV_FONT_MEDIUM,
                  .size = kiv_text_scaled(ctx, m.text_xs),
                  .color = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED),
                  .line_height = 1.3f});
    kiv_item_parent_pop(ctx);
    kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
}

// The task list's rows in [first, end): the task's colour dot, name and, in the normal
// form, its owner's avatar; spacers stand for the rows above and below.
void gantt_task_rows(kiv_ctx* ctx, const kiv_gantt_task* tasks, int32_t count, int32_t first, int32_t end,
                     const kiv_color* colors, int32_t dragged, bool compact, const gantt_view& v) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    if (first > 0) kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed((float)first * v.rh)});
    for (int32_t k = first; k < end; k++) {
        const kiv_gantt_task& t = tasks[k];
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW,
                          .align = KIV_ALIGN_CENTER,
                          .gap = compact ? 8.0f : 10.0f,
                          .pad = {.right = compact ? 8.0f : 12.0f, .left = compact ? 12.0f : 16.0f},
                          .width = kiv_grow,
                          .height = kiv_fixed(v.rh),
                          .fill = dragged == k + 1 ? kiv_palette_get(ctx, KIV_PAL_HOVER) : 0});
        kiv_kit_box(ctx, 0, {.width = kiv_fixed(7.0f), .height = kiv_fixed(7.0f), .fill = colors[k - first], .radius = 3.5f});
        const int32_t name = kiv_kit_text(ctx, t.name,
                                          {.size = kiv_text_scaled(ctx, m.text_sm),
                                           .color = kiv_palette_get(ctx, KIV_PAL_FOREGROUND),
                                           .line_height = 1.3f});
        kiv_item_at(ctx, name)->width = kiv_grow;
        if (!compact && t.owner) {
            kiv_avatar_options avatar;
            memset(&avatar, 0, sizeof avatar);
            avatar.size = 22.0f;
            kiv_avatar(ctx, t.owner, &avatar);
        }
        kiv_item_parent_pop(ctx);
    }
    if (end < count) kiv_kit_box(ctx, 0, {.width = kiv_grow, .height = kiv_fixed((float)(count - end) * v.rh)});
}

// The timeline's header: one cell per run of days in one month, then one per day, today's
// number in the accent and weekend numbers fainter.
void gantt_header(kiv_ctx* ctx, int32_t s0, int32_t today, const gantt_view& v) {
    const kiv_metrics& m = kiv_kit_metrics(ctx);
    const float size = kiv_text_scaled(ctx, m.text_xs);
    const int32_t weekday = gantt_weekday(s0);
    kiv_kit_box_open(ctx, 0, {.height = kiv_fixed(kGanttHeaderHeight), .fill = kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED)});
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .height = kiv_fixed(24.0f)});
    for (int32_t i = 0; i < v.days;) {
        const kiv_date d = kiv_date_from_days(gantt_saturate((int64_t)s0 + i));
        int32_t run = 1;
        while (i + run < v.days && kiv_date_from_days(gantt_saturate((int64_t)s0 + i + run)).month == d.month) run++;
        kiv_kit_box_open(ctx, 0,
                         {.justify = KIV_JUSTIFY_END,
                          .pad = {.left = 8.0f},
                          .width = kiv_fixed((float)run * v.dw),
                          .height = kiv_grow,
                          .flags = KIV_ITEM_CLIP});
        kiv_kit_text(ctx, kiv_arena_printf(ctx, "%s %0*d", kiv_date_month_short_name(ctx, d.month - 1),
                                      kiv_kit_year_width(d.year), (int)d.year),
                     {.font = KIV_FONT_MEDIUM, .size = size, .color = kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY),
                      .line_height = 1.6f});
        kiv_item_parent_pop(ctx);
        i += run;
    }
    kiv_item_parent_pop(ctx);
    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .height = kiv_fixed(28.0f)});
    const kiv_color muted = kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    for (int32_t i = 0; i < v.days; i++) {
        const bool is_today = today >= 1 && i == today;
        const bool weekend = (i + weekday) % 7 > 4;
        kiv_kit_box_open(ctx, 0,
                         {.dir = KIV_ROW, .align = KIV_ALIGN_CENTER, .justify = KIV_JUSTIFY_CENTER,
                          .width = kiv_fixed(v.dw)});
        char text[16];
        snprintf(text, sizeof text, "%d", (int)kiv_date_from_days(gantt_saturate((int64_t)s0 + i)).day);
        kiv_kit_text(ctx, kiv_arena_strdup(ctx, text),
                     {.font = is_today ? KIV_FONT_MEDIUM : KIV_FONT_REGULAR,
                      .size = size,
                      .color = is_today ? kiv_kit_accent_or_foreground(ctx)
                                        : (weekend ? kiv_color_scale_alpha(muted, 0.7f) : muted),
                      .line_height = 1.3f,
                      .flags = KIV_ITEM_TABULAR});
        kiv_item_parent_pop(ctx);
    }
    kiv_item_parent_pop(ctx);
    kiv_item_parent_pop(ctx);
}

// The keys of a bar under visible focus: Left and Right move it a day, with Shift they
// move its end instead (never for a milestone).
void gantt_keys(kiv_ctx* ctx, kiv_gantt_task& t, const gantt_view& v) {
    const int32_t step = kiv_input_key_pressed(ctx, KIV_KEY_RIGHT) ? 1 : (kiv_input_key_pressed(ctx, KIV_KEY_LEFT) ? -1 : 0);
    if (step == 0) return;
    const int64_t s = t.start, e = t.end, days = v.days;
    if (!(kiv_input_mods(ctx) & KIV_MOD_SHIFT)) {
        const int64_t start = std::min(days - (e - s), std::max<int64_t>(0, s + step));
        t.start = gantt_saturate(start);
        t.end = gantt_saturate(start + (e - s));
    } else if (!t.milestone) {
        t.end = gantt_saturate(std::min(days, std::max(s + 1, e + step)));
    }
    kiv_kit_key_take(ctx, KIV_KEY_LEFT);
    kiv_kit_key_take(ctx, KIV_KEY_RIGHT);
}

// The bar's record: its colour, status, progress and the texts it draws.
kiv_gantt_bar* gantt_bar_record(kiv_ctx* ctx, const kiv_gantt_task& t, kiv_color color, int32_t status, bool hovered,
                                float width, int32_t s0) {
    kiv_gantt_bar* bar = kiv_frame_record<kiv_gantt_bar>(ctx);
    memset(bar, 0, sizeof *bar);
    bar->color = color;
    bar->status = status;
    bar->milestone = t.milestone ? 1 : 0;
    bar->hovered = hovered ? 1 : 0;
    bar->progress = status == 1 && !(t.progress > 0.0f) ? 1.0f : t.progress;
    const bool named = t.name && t.name[0];
    if (t.milestone) {
        const kiv_date d = kiv_date_from_days(gantt_saturate((int64_t)s0 + t.start));
        bar->label = kiv_arena_printf(ctx, "%s%s%s %d", named ? t.name : "", named ? " \xc2\xb7 " : "",
                                      kiv_date_month_short_name(ctx, d.month - 1), (int)d.day);
        return bar;
    }
    if (status == 3) return bar;
    const bool full = status == 1 && (!(t.progress > 0.0f) || t.progress > 1.0f);
    const float percent = full ? 100.0f : kiv_clamp01(t.progress) * 100.0f;
    const char* text = kiv_arena_printf(ctx, "%.0f%%", (double)percent);
    const float size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs);
    float need = kiv_widget_text_width(ctx, KIV_FONT_REGULAR, size, text, -1, 1) + 22.0f + 8.0f;
    if (named) need += kiv_widget_text_width(ctx, KIV_FONT_MEDIUM, size, t.name, -1, 0);
    if (width >= need) bar->percent = text;
    return bar;
}

// One task's bar: its activation and keys, the press that starts a drag, the bar as an
// overlay of the body, and its title.
int32_t gantt_task_bar(kiv_ctx* ctx, uint32_t id, kiv_gantt_drag_state* st, kiv_gantt_task* tasks, int32_t k,
                       kiv_color color, int32_t today, int32_t s0, const gantt_view& v) {
    kiv_gantt_task& t = tasks[k];
    const uint32_t bid = kiv_id_hash_int(id ^ kiv_salt_gantt_bars, k);
    kiv_interaction in;
    kiv_input_interact_release(&in, ctx, bid);
    const int32_t result = in.key_activated ? k : -1;
    const bool focus_shown = in.focused && in.focus_visible;
    if (focus_shown && !v.read_only) gantt_keys(ctx, t, v);

    const kiv_rect last = kiv_state_rect(ctx, bid);
    const float px = kiv_input_pointer(ctx).x;
    const bool near_left = !t.milestone && px < last.x + kGanttEdge;
    const bool near_right = !t.milestone && px > last.x + last.w - kGanttEdge;
    if (in.hovered && kiv_input_button_pressed(ctx, 0) && st->dragged < 1) {
        st->dragged = k + 1;
        st->moved = 0;
        st->press_x = px;
        st->read_only = (uint8_t)v.read_only;
        st->start = t.start;
        st->end = t.end;
        st->mode = near_left ? 2 : (near_right ? 3 : 1);
    }

    float x, w;
    if (t.milestone) {
        w = fmaxf(0.0f, v.bh + 4.0f);
        x = (float)t.start * v.dw - w * 0.5f;
    } else {
        w = fmaxf(v.dw - 4.0f, (float)((int64_t)t.end - t.start) * v.dw - 4.0f);
        x = (float)t.start * v.dw + 2.0f;
    }
    const float h = fmaxf(0.0f, v.bh);
    const bool lifted = st->dragged == k + 1 && st->moved && !v.read_only;
    const int32_t index = kiv_item_push_overlay(ctx, bid, x, (float)k * v.rh + 8.0f, w, h);
    kiv_kit_box_apply(ctx, index,
                      {.dir = KIV_ROW,
                       .align = KIV_ALIGN_CENTER,
                       .pad = {.right = 8.0f, .left = 10.0f},
                       .width = kiv_fixed(w),
                       .height = kiv_fixed(h),
                       .radius = 7.0f,
                       .flags = KIV_ITEM_HIT | (lifted ? (uint32_t)KIV_ITEM_OVERLAY_TOP : 0u)});
    if (lifted) {
        kiv_item* it = kiv_item_at(ctx, index);
        it->elevation = KIV_ELEVATION_RAISED;
        it->elevation_strength = 1.0f;
    }
    const int32_t status = gantt_effective_status(t, today);
    kiv_gantt_bar* bar = gantt_bar_record(ctx, t, color, status, in.hovered, w, s0);
    // A focused bar keeps its fill and progress under the ring.
    bar->focus = focus_shown ? 1.0f : 0.0f;
    kiv_item_attach_draw(ctx, index, kiv_gantt_bar_draw, bar, false);
    if (in.hovered && st->dragged < 1)
        kiv_kit_cursor(ctx, bid, false, true, near_left || near_right ? KIV_CURSOR_SIZE_WE : KIV_CURSOR_HAND);

    if (!t.milestone && w > 60.0f) {
        kiv_item_parent_push(ctx, index);
        kiv_kit_text(ctx, t.name,
                     {.font = KIV_FONT_MEDIUM,
                      .size = kiv_text_scaled(ctx, kiv_kit_metrics(ctx).text_xs),
                      .color = kiv_palette_get(ctx, status == 3 ? KIV_PAL_TEXT_SECONDARY : KIV_PAL_FOREGROUND),
                      .line_height = 1.2f});
        kiv_item_parent_pop(ctx);
    }
    return result;
}

// The body's draw record: the colours of this frame, and the dependency arrows that
// cross the rows [first, end) with copies of their tasks (the draw runs after the
// caller's array may be gone). Every task's link is read, an int a task; only the
// arrows in view are kept.
kiv_gantt_body_kept* gantt_body_record(kiv_ctx* ctx, const kiv_gantt_task* tasks, int32_t count, int32_t first,
                                       int32_t end, int32_t today, int32_t s0, const gantt_view& v) {
    kiv_gantt_body_kept* k = kiv_frame_record<kiv_gantt_body_kept>(ctx);
    kiv_gantt_frame* f = &k->frame;
    f->count = 0;
    f->days = v.days;
    f->today = today >= 1 ? today : -1;
    f->day_width = v.dw;
    f->row_height = v.rh;
    f->header_height = kGanttHeaderHeight;
    f->bar_height = v.bh;
    f->start_weekday = gantt_weekday(s0);
    const bool dark = kiv_theme_dark(ctx) != 0;
    const kiv_color base = kiv_kit_accent_or_foreground(ctx);
    f->weekend_shade = kiv_color_scale_alpha(kiv_palette_get(ctx, KIV_PAL_FOREGROUND), dark ? 0.022f : 0.025f);
    f->today_color = kiv_color_scale_alpha(base, 0.85f);
    f->today_fill = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_SURFACE_MUTED), base, dark ? 0.16f : 0.12f);
    f->arrow_color = kiv_color_mix(kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED), kiv_palette_get(ctx, KIV_PAL_SURFACE), 0.2f);
    f->today_text = kiv_date_today_name(ctx);
    int32_t shown = 0;
    kiv_gantt_arrow* arrows = nullptr;
    for (int pass = 0; pass < 2; pass++) {
        shown = 0;
        for (int32_t i = 0; i < count; i++) {
            const int32_t n = tasks[i].after;
            if (n < 0 || n >= count || n == i || (n < i ? n : i) >= end || (n > i ? n : i) < first) continue;
            if (arrows) arrows[shown] = kiv_gantt_arrow{tasks[n], tasks[i], n, i};
            shown++;
        }
        if (pass == 0 && shown > 0)
            arrows = (kiv_gantt_arrow*)kiv_arena_alloc(ctx, sizeof(kiv_gantt_arrow) * (uint64_t)shown);
        if (!arrows) break;
    }
    k->arrows = arrows;
    k->arrow_count = arrows ? shown : 0;
    return k;
}

// A box that stays at the scroll box's left edge while the timeline scrolls under it,
// drawn over it and catching the pointer there.
void gantt_pin_left(kiv_ctx* ctx, int32_t index, uint32_t id, float scroll_x) {
    kiv_item* it = kiv_item_at(ctx, index);
    it->offset_x = scroll_x;
    it->flags |= KIV_ITEM_ON_TOP;
    if (id) kiv_item_mark_hit(ctx, index, 0);
}

int32_t gantt_body(kiv_ctx* ctx, uint32_t id, kiv_gantt_task* tasks, int32_t count, const kiv_date* start,
                   int32_t days, const kiv_gantt_options& o) {
    gantt_view v;
    v.dw = o.day_width > 0.0f ? o.day_width : kGanttDefaultDayWidth;
    v.rh = o.row_height > 0.0f ? o.row_height : kGanttDefaultRowHeight;
    v.bh = v.rh - 16.0f;
    v.days = days;
    v.read_only = o.read_only != 0;
    const int32_t today = o.today >= 1 ? o.today : 0;
    const int32_t s0 = kiv_date_to_days(start);
    kiv_gantt_drag_state* st = kiv_kit_state_of<kiv_gantt_drag_state>(ctx, id);

    int32_t result = gantt_drag_update(ctx, id, st, tasks, count, v);

    const kiv_rect last = kiv_state_rect(ctx, id);
    const bool compact = kiv_state_rect_valid(ctx, id) && last.w > 0.0f && last.w < kGanttCompactWidth;
    const float list_w = compact ? kGanttCompactList : kGanttList;
    const float span = (float)days * v.dw;
    const float top = kGanttHeaderHeight + 1.0f; // the header and its line

    const int32_t root = kiv_planning_root_open(ctx, id, KIV_COLUMN, KIV_ALIGN_STRETCH, o.plain != 0);

    // One scroll box both ways, its height bounded: the task list stays at its left
    // edge and the header at its top while the timeline scrolls under them, and only
    // the rows in its view are built (10,000 tasks built every row: 105 times a frame
    // of 20).
    const uint32_t scroll_id = id ^ kiv_salt_gantt_timeline;
    kiv_box_options box;
    memset(&box, 0, sizeof box);
    box.width = kiv_grow;
    box.height = o.height;
    if (o.height.mode == KIV_SIZE_FIT) box.max_height = top + kGanttFitRowsHeight;
    const int32_t scroller = kiv_scroll_box_begin(ctx, scroll_id, &box, 1);
    const kiv_item* scroll_item = kiv_item_at(ctx, scroller);
    const float scroll_x = scroll_item->scroll_x, scroll_y = scroll_item->scroll_y;
    const float unlaid = o.height.mode == KIV_SIZE_FIXED ? o.height.value - top : kGanttFitRowsHeight;
    const kiv_kit_row_range rows = kiv_kit_rows_in_view(ctx, scroll_id, count, v.rh, top, 0.0, 2,
                                                        kiv_kit_ceil_count((double)unlaid / v.rh) + 2);
    const int32_t first = (int32_t)rows.first, end = (int32_t)rows.end;
    kiv_kit_box_open(ctx, 0, {.width = kiv_fixed(list_w + 1.0f + span)});

    // The header band: no height of its own, moved down with the scroll and drawn over
    // the rows; a spacer below keeps its room.
    // Its children hang from its top: centred on a band of no height they would stand
    // half above it, cut off by the scroll box.
    const int32_t band = kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .align = KIV_ALIGN_START, .height = kiv_fixed(0.0f)});
    kiv_item* band_item = kiv_item_at(ctx, band);
    band_item->offset_y = scroll_y;
    band_item->flags |= KIV_ITEM_ON_TOP;
    const int32_t corner = kiv_kit_box_open(ctx, id ^ kiv_salt_gantt_corner, {.width = kiv_fixed(list_w), .height = kiv_fixed(top)});
    gantt_pin_left(ctx, corner, id ^ kiv_salt_gantt_corner, scroll_x);
    gantt_task_header(ctx, compact);
    kiv_item_parent_pop(ctx);
    gantt_pin_left(ctx,
                   kiv_kit_box(ctx, 0, {.width = kiv_fixed(1.0f), .height = kiv_fixed(top), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)}),
                   0, scroll_x);
    // The dates catch the pointer, so bars scrolled under them are not hovered.
    const int32_t dates = kiv_kit_box_open(ctx, id ^ kiv_salt_gantt_header, {.width = kiv_fixed(span), .height = kiv_fixed(top)});
    kiv_item_mark_hit(ctx, dates, 0);
    gantt_header(ctx, s0, today, v);
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(span), .height = kiv_fixed(1.0f), .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)});
    kiv_gantt_body_kept* record = gantt_body_record(ctx, tasks, count, first, end, today, s0, v);
    if (today >= 1) {
        // Today's label, at the header's foot (the label is drawn 48 px above it), over
        // the header's fill.
        const int32_t label = kiv_kit_overlay_above(ctx, 0, -1, 0.0f, top, span, 0.0f);
        kiv_item_attach_draw(ctx, label, kiv_gantt_today_draw, &record->frame, false);
    }
    kiv_item_parent_pop(ctx); // the dates
    kiv_item_parent_pop(ctx); // the band
    kiv_kit_box(ctx, 0, {.width = kiv_fixed(list_w + 1.0f + span), .height = kiv_fixed(top)});

    kiv_kit_box_open(ctx, 0, {.dir = KIV_ROW, .height = kiv_fixed((float)count * v.rh)});
    kiv_color* colors = (kiv_color*)kiv_arena_alloc(ctx, sizeof(kiv_color) * (size_t)(end > first ? end - first : 1));
    for (int32_t k = first; k < end; k++) colors[k - first] = kiv_gantt_task_color(ctx, &tasks[k], o.today);
    const int32_t list = kiv_kit_box_open(ctx, id ^ kiv_salt_gantt_list,
                                          {.width = kiv_fixed(list_w),
                                           .height = kiv_fixed((float)count * v.rh),
                                           .fill = o.plain ? kiv_parent_background(ctx) : kiv_palette_get(ctx, KIV_PAL_SURFACE)});
    gantt_pin_left(ctx, list, id ^ kiv_salt_gantt_list, scroll_x);
    gantt_task_rows(ctx, tasks, count, first, end, colors, st->dragged, compact, v);
    kiv_item_parent_pop(ctx);
    gantt_pin_left(ctx,
                   kiv_kit_box(ctx, 0, {.width = kiv_fixed(1.0f), .height = kiv_fixed((float)count * v.rh),
                                        .fill = kiv_palette_get(ctx, KIV_PAL_BORDER)}),
                   0, scroll_x);

    const int32_t body = kiv_kit_box_open(ctx, id ^ kiv_salt_gantt_body,
                                          {.width = kiv_fixed(span), .height = kiv_fixed((float)count * v.rh)});
    kiv_item_attach_draw(ctx, body, kiv_gantt_body_draw_kept, record, false);
    for (int32_t k = first; k < end; k++) {
        const int32_t activated = gantt_task_bar(ctx, id, st, tasks, k, colors[k - first], today, s0, v);
        if (activated >= 0) result = activated;
    }
    if (today >= 1) {
        const int32_t marker = kiv_item_push_overlay(ctx, 0, 0.0f, 0.0f, span, (float)count * v.rh);
        kiv_item_attach_draw(ctx, marker, kiv_gantt_today_line_draw, &record->frame, false);
    }

    kiv_item_parent_pop(ctx); // the body
    kiv_item_parent_pop(ctx); // the rows' area
    kiv_item_parent_pop(ctx); // the content column
    kiv_item_parent_pop(ctx); // the scroll box
    kiv_item_parent_pop(ctx); // the root
    kiv_kit_set_last(ctx, id, root);
    return result;
}

} // namespace

extern "C" {

int32_t kiv_gantt(kiv_ctx* ctx, const char* label, kiv_gantt_task* tasks, int32_t count, const kiv_date* start,
                  int32_t days, const kiv_gantt_options* options) {
    if (!start || (!tasks && count > 0)) return -1;
    const kiv_gantt_options o = kiv_kit_options(options);
    return gantt_body(ctx, kiv_id_hash(ctx, label), tasks, count > 0 ? count : 0, start, days > 0 ? days : 0, o);
}

kiv_color kiv_gantt_task_color(kiv_ctx* ctx, const kiv_gantt_task* task, int32_t today) {
    if (!task) return kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    const kiv_gantt_task& t = *task;
    if (t.tone == 0) {
        if (t.milestone) return kiv_palette_get(ctx, KIV_PAL_WARNING);
        if (t.status == 1 || (t.status == 0 && t.progress >= 1.0f)) return kiv_palette_get(ctx, KIV_PAL_SUCCESS);
        if (t.status == 2 || (t.status == 0 && (t.progress > 0.0f || (today > 0 && today >= t.start))))
            return kiv_palette_get(ctx, KIV_PAL_SERIES_1);
        return kiv_palette_get(ctx, KIV_PAL_TEXT_MUTED);
    }
    // Tones 1..8 (info, success, warning, danger, violet, teal, rose, accent) are the
    // theme's tone colours.
    if (t.tone >= KIV_TONE_INFO && t.tone <= KIV_TONE_ACCENT) return kiv_theme_tone_color(ctx, t.tone);
    return kiv_palette_get(ctx, KIV_PAL_TEXT_SECONDARY);
}

} // extern "C"
