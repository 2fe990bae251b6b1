// Planning: a week calendar over this week with overlapping events side by side and
// cascaded, and a gantt chart of a small project with progress, a task not started,
// milestones and dependencies, today marked. Drag the events and bars, pull their ends,
// or Tab to one and use the arrow keys (Shift resizes).
#include "gallery.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

namespace {

struct Planning {
    kiv_week_event events[8] = {
        {"Standup", nullptr, 0, 9.0f, 9.5f, 0},
        {"Design review", "Room 4", 1, 9.0f, 12.0f, KIV_TONE_VIOLET},
        {"Lunch with Sam", nullptr, 1, 10.0f, 11.0f, KIV_TONE_SUCCESS},
        {"Pairing", nullptr, 2, 9.0f, 10.0f, KIV_TONE_INFO},
        {"Interview", "Backend role", 2, 9.25f, 11.0f, KIV_TONE_WARNING},
        {"Focus time", nullptr, 3, 13.0f, 16.0f, KIV_TONE_TEAL},
        {"Release", "Tag and ship", 4, 14.0f, 16.5f, KIV_TONE_DANGER},
        {"Retro", nullptr, 4, 10.0f, 11.0f, KIV_TONE_ROSE},
    };
    kiv_gantt_task tasks[7] = {
        {"Research", "Ada Lovelace", 0, 5, 1.0f, 0, -1, 0, 0},
        {"Design", "Grace Hopper", 4, 11, 0.6f, 0, 0, 0, 0},
        {"Design sign-off", nullptr, 11, 12, 0.0f, 0, 1, 1, 0},
        {"Build", "Alan Turing", 11, 22, 0.2f, 0, 2, 0, 0},
        {"Docs", "Katherine Johnson", 15, 24, 0.0f, KIV_TONE_VIOLET, 1, 0, 3},
        {"Beta", nullptr, 24, 25, 0.0f, 0, 3, 1, 0},
        {"Launch", "Margaret Hamilton", 25, 28, 0.0f, KIV_TONE_ACCENT, 5, 0, 0},
    };
    int32_t clicked_event = -1, clicked_task = -1;
};

Planning state;

void week_card(kiv_ctx* ctx) {
    open_card(ctx, "Week calendar", grow());
    const kiv_date this_week = {0, 0, 0};
    kiv_week_calendar_options o{};
    o.start_hour = 8.0f;
    o.end_hour = 18.0f;
    o.height = fixed(360.0f);
    const int32_t clicked = kiv_week_calendar(ctx, "week", &this_week, state.events, 8, &o);
    if (clicked >= 0) state.clicked_event = clicked;
    char line[96];
    snprintf(line, sizeof line, "Clicked: %s",
             state.clicked_event >= 0 ? state.events[state.clicked_event].title : "nothing yet");
    caption(ctx, line);
    kiv_item_close(ctx);
}

void gantt_card(kiv_ctx* ctx) {
    open_card(ctx, "Gantt chart", grow());
    const kiv_date today = kiv_date_today();
    // The plan starts eight days ago, so today falls inside it.
    const kiv_date start = kiv_date_from_days(kiv_date_to_days(&today) - 8);
    kiv_gantt_options o{};
    o.today = 8;
    const int32_t clicked = kiv_gantt(ctx, "plan", state.tasks, 7, &start, 30, &o);
    if (clicked >= 0) state.clicked_task = clicked;
    char line[96];
    snprintf(line, sizeof line, "Picked: %s", state.clicked_task >= 0 ? state.tasks[state.clicked_task].name : "nothing yet");
    caption(ctx, line);
    kiv_item_close(ctx);
}

} // namespace

void page_planning(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx, KIV_COLUMN);
    week_card(ctx);
    gantt_card(ctx);
    kiv_item_close(ctx);
}
