// The animated containers: a deck of suggestions swiped off to either side, a
// three-column board whose cards move by drag or by Space and the arrow keys, and a
// carousel of slides that steps by itself while the pointer is away.
#include "gallery.h"

#include "widgets/shell/kiv_shell.h"

#include <string>
#include <vector>

namespace {

struct Suggestion {
    const char* title;
    const char* detail;
    int32_t tone; // palette slot of its band
};

constexpr Suggestion kSuggestions[] = {
    {"Morning run", "5 km along the river, before the heat.", kSeries + 0},
    {"Read a chapter", "The next one of the book on your desk.", kSeries + 1},
    {"Call Grace", "She asked about the compiler notes.", kSeries + 2},
    {"Water the plants", "The fern by the window is dry.", kSeries + 3},
    {"Plan the week", "Three meetings, one release, no deadlines missed.", kSeries + 4},
};
constexpr int32_t kSuggestionCount = (int32_t)(sizeof kSuggestions / sizeof kSuggestions[0]);

struct Task {
    uint32_t id;
    std::string title;
};

struct Containers {
    int32_t next_card = 0; // the suggestion on top
    int32_t kept = 0, passed = 0;
    std::vector<std::vector<Task>> columns = {
        {{1, "Sketch the settings page"}, {2, "Collect icon requests"}, {3, "Write release notes"}},
        {{4, "Port the renderer"}, {5, "Review the dock layout"}},
        {{6, "Fix the caret blink"}},
    };
    uint32_t next_task = 7;
    std::string board_last = "nothing yet";
    int32_t slide = 0;
};

Containers state;

void deck_card(kiv_ctx* ctx) {
    open_card(ctx, "Card stack", fixed(380));
    const int32_t left = kSuggestionCount - state.next_card;
    kiv_card_stack_options deck{};
    deck.height = 180;
    kiv_card_stack_begin(ctx, "deck", left, &deck);
    for (int32_t i = 0; i < left && i < 4; i++) {
        const Suggestion& s = kSuggestions[state.next_card + i];
        kiv_card_stack_item_begin(ctx, i);
        kiv_box_options body{};
        body.pad = 18;
        body.gap = 6;
        body.width = grow();
        open_box(ctx, 0, body);
        kiv_box_options band{};
        band.height = fixed(6);
        band.width = fixed(40);
        band.radius = 3;
        band.bg = slot(s.tone);
        open_box(ctx, 0, band);
        kiv_item_close(ctx);
        text(ctx, s.title, 17, KIV_FONT_MEDIUM);
        caption(ctx, s.detail);
        kiv_item_close(ctx);
        kiv_card_stack_item_end(ctx);
    }
    const int32_t thrown = kiv_card_stack_end(ctx);
    if (thrown != 0) {
        (thrown > 0 ? state.kept : state.passed)++;
        state.next_card++;
    }
    kiv_textf(ctx, "Kept %d, passed %d, %d left.", state.kept, state.passed, left);
    caption(ctx, "Drag the top card past a third of its width or flick it; Left and Right throw it while it has "
                 "the focus.");
    if (left == 0 && kiv_button(ctx, "Deal again", nullptr)) state.next_card = state.kept = state.passed = 0;
    kiv_item_close(ctx);
}

void board_card(kiv_ctx* ctx) {
    open_card(ctx, "Kanban board", grow());
    const char* titles[] = {"To do", "In progress", "Done"};
    const kiv_color dots[] = {slot(kSeries), slot(kSeries + 2), slot(kSeries + 1)};
    kiv_kanban_begin(ctx, "board");
    for (size_t c = 0; c < state.columns.size(); c++) {
        kiv_kanban_column_options o{};
        o.dot = dots[c];
        o.limit = c == 1 ? 1 : 0;
        o.width = 240;
        if (kiv_kanban_column_begin(ctx, titles[c], (int32_t)state.columns[c].size(), &o)) {
            state.columns[c].push_back({state.next_task, "New task " + std::to_string(state.next_task)});
            state.next_task++;
            state.board_last = std::string("added a card to ") + titles[c];
        }
        for (const Task& t : state.columns[c]) {
            if (kiv_kanban_card_begin(ctx, t.id)) state.board_last = "clicked " + t.title;
            text(ctx, t.title.c_str(), 13);
            kiv_kanban_card_end(ctx);
        }
        kiv_kanban_column_end(ctx);
    }
    kiv_kanban_move m{};
    if (kiv_kanban_end(ctx, &m)) {
        // The board only reports the move: the columns are the host's to change.
        std::vector<Task>& from = state.columns[(size_t)m.from_column];
        for (size_t i = 0; i < from.size(); i++)
            if (from[i].id == m.card) {
                const Task moved = from[i];
                from.erase(from.begin() + (long)i);
                std::vector<Task>& to = state.columns[(size_t)m.to_column];
                to.insert(to.begin() + m.to_index, moved);
                state.board_last = "moved " + moved.title + " to " + titles[m.to_column];
                break;
            }
    }
    kiv_textf(ctx, "Last: %s.", state.board_last.c_str());
    caption(ctx, "Drag a card to another place or column. Tab to a card, Space picks it up, the arrows move it, "
                 "Enter or Space drops it and Escape puts it back. \"In progress\" has a limit of 1.");
    kiv_item_close(ctx);
}

void carousel_card(kiv_ctx* ctx) {
    open_card(ctx, "Carousel", grow());
    const char* names[] = {"Harbour", "Dunes", "Glacier", "Orchard", "Canyon"};
    kiv_carousel_options o{};
    o.height = 180;
    o.auto_advance = 4;
    o.loop = 1;
    kiv_carousel_begin(ctx, "photos", 5, &state.slide, &o);
    for (int32_t i = 0; i < 5; i++) {
        kiv_carousel_slide_begin(ctx);
        kiv_box_options fill{};
        fill.width = grow();
        fill.height = grow();
        fill.bg = slot(kSeries + i);
        fill.pad = 18;
        fill.justify = KIV_JUSTIFY_END;
        open_box(ctx, 0, fill);
        text(ctx, names[i], 22, KIV_FONT_MEDIUM, 0xFFFFFFFFu);
        kiv_item_close(ctx);
        kiv_carousel_slide_end(ctx);
    }
    kiv_carousel_end(ctx);
    kiv_textf(ctx, "Slide %d of 5.", (int)state.slide + 1);
    caption(ctx, "Drag or flick the track, use the horizontal wheel, the arrows, the dots, or Left and Right "
                 "under the focus. It steps every 4 s while the pointer is elsewhere.");
    kiv_item_close(ctx);
}

} // namespace

void page_containers(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    deck_card(ctx);
    carousel_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    board_card(ctx);
    kiv_item_close(ctx);
}
