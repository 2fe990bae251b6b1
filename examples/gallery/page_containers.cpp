// Containers of the application shell: a launcher dock whose tiles grow under the
// pointer (narrow the window and they shrink and stop growing), spotlight cards whose
// glow follows the pointer (one with a beam running round its border), tab bars for
// bottom navigation, and quick-settings control tiles; then the animated containers: a
// deck of suggestions swiped off to either side, a carousel of slides that steps by
// itself while the pointer is away, and a three-column board whose cards move by drag
// or by Space and the arrow keys.
#include "gallery.h"

#include "widgets/shell/kiv_shell.h"

#include <string>
#include <vector>

namespace {

// Borrowed glyphs: the dock, the tab bars and the control tiles share these names, so changing one
// changes it wherever it appears. The sun, for example, marks both the Weather tile and the Wi-Fi
// control.
constexpr const char* kLauncherMail = KIV_ICON_UPLOAD;
constexpr const char* kLauncherHome = KIV_ICON_CIRCLE;
constexpr const char* kLauncherCheck = KIV_ICON_CHECK;
constexpr const char* kLauncherTrash = KIV_ICON_TRASH;
constexpr const char* kLauncherPencil = KIV_ICON_PENCIL;
constexpr const char* kLauncherSun = KIV_ICON_SUN;
constexpr const char* kLauncherMoon = KIV_ICON_MOON;

// What the page's widgets edit.
struct Launcher {
    // Holds the pointer handed to launcher_tile, not a copy, so tile names must outlive the call.
    // String literals do.
    const char* opened = "nothing yet";
    // Index into the tabs array of tab_bar_card, 0 to 3. Each bar has its own index, so two bars
    // over the same tabs keep separate selections.
    int32_t tab = 0;
    int32_t compact_tab = 2;
    // Passed by address to the control tiles, which edit them in place.
    uint8_t wifi = 1, bluetooth = 0, airplane = 0, focus = 1;
};

// Lives at namespace scope because the page is rebuilt on each call: a local would lose the
// selection and the switches between calls.
Launcher launcher;

// Submits one tile and records its name when the dock item returns nonzero. Call it between
// kiv_launcher_dock_begin and kiv_launcher_dock_end. A color of 0 is the same as leaving that
// option unset.
void launcher_tile(kiv_ctx* ctx, const char* icon, const char* name, kiv_color color, uint8_t running, int32_t badge) {
    kiv_launcher_item_options o{};
    o.color = color;
    o.running = running;
    o.badge = badge;
    if (kiv_launcher_dock_item(ctx, icon, name, &o)) launcher.opened = name;
}

void dock_card(kiv_ctx* ctx) {
    // Leaves the card open as the parent of what follows. Each open_card, open_row or open_box
    // needs one kiv_item_close, innermost first, or later cards end up nested in this one.
    open_card(ctx, "Launcher dock", grow());
    caption(ctx, "Tiles near the pointer grow; Tab and Enter open them from the keyboard.");
    kiv_item_spacer(ctx, 36); // room for the magnified tiles
    kiv_launcher_dock_begin(ctx, "launcher", nullptr);
    launcher_tile(ctx, kLauncherMail, "Mail", 0xFFE07A2Fu, 1, 7);
    launcher_tile(ctx, kLauncherHome, "Home", 0, 1, 0);
    launcher_tile(ctx, kLauncherPencil, "Notes", KIV_COLOR_TOKEN(kSeries), 0, 0);
    launcher_tile(ctx, kLauncherCheck, "Tasks", KIV_COLOR_TOKEN(kSeries + 2), 1, 250);
    kiv_launcher_dock_separator(ctx);
    launcher_tile(ctx, kLauncherSun, "Weather", 0, 0, 0);
    launcher_tile(ctx, kLauncherMoon, "Night shift", 0, 0, 0);
    kiv_launcher_dock_separator(ctx);
    launcher_tile(ctx, kLauncherTrash, "Bin", 0, 0, 0);
    kiv_launcher_dock_end(ctx);
    // Comes after the tiles, so a tile opened in this call is already named here.
    kiv_textf(ctx, "Opened: %s", launcher.opened);
    kiv_item_close(ctx);
}

void spotlight_card(kiv_ctx* ctx) {
    open_card(ctx, "Spotlight cards", grow());
    open_row(ctx, 16, grow());
    kiv_spotlight_options plain{};
    plain.height = fixed(120);
    kiv_spotlight_begin(ctx, "spotlight-plain", &plain);
    text(ctx, "Glow", 16, KIV_FONT_MEDIUM);
    caption(ctx, "Move the pointer over the card: the glow follows it and stays where it left.");
    kiv_spotlight_end(ctx);
    // Starts as a copy of the plain options, so both cards stay 120 high. Only the beam and its
    // colour differ.
    kiv_spotlight_options beam = plain;
    beam.beam = 1;
    beam.color = KIV_COLOR_TOKEN(kSeries + 1);
    kiv_spotlight_begin(ctx, "spotlight-beam", &beam);
    text(ctx, "Beam", 16, KIV_FONT_MEDIUM);
    caption(ctx, "A light runs round the border while animations are on.");
    kiv_spotlight_end(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void tab_bar_card(kiv_ctx* ctx) {
    open_card(ctx, "Tab bar", grow());
    const kiv_tab_bar_tab tabs[] = {
        {kLauncherHome, "Home", 0}, {kLauncherMail, "Inbox", 12}, {kLauncherCheck, "Tasks", 3}, {kLauncherPencil, "Notes", 0}};
    // The 4 must equal the length of tabs, as the bar receives a bare pointer. Both bars read the
    // same array.
    kiv_tab_bar(ctx, "bottom-nav", tabs, 4, &launcher.tab, nullptr);
    caption(ctx, "Click a tab, or focus one with Tab and move with Left and Right.");
    kiv_tab_bar_options compact{};
    compact.labels_on_selected_only = 1;
    compact.width = fixed(320);
    kiv_tab_bar(ctx, "compact-nav", tabs, 4, &launcher.compact_tab, &compact);
    caption(ctx, "Labels on the selected tab only.");
    kiv_item_close(ctx);
}

void tiles_card(kiv_ctx* ctx) {
    open_card(ctx, "Control tiles", grow());
    open_row(ctx, 12, grow());
    kiv_control_tile_options wifi{};
    // Read before the tile runs, so a click that clears wifi drops the detail line at the next
    // call, not in this one.
    wifi.detail = launcher.wifi ? "Home network" : nullptr;
    wifi.icon = kLauncherSun;
    kiv_control_tile(ctx, "Wi-Fi", &launcher.wifi, &wifi);
    kiv_control_tile(ctx, "Bluetooth", &launcher.bluetooth, nullptr);
    kiv_control_tile_options airplane{};
    airplane.color = 0xFF2F9E6Bu;
    airplane.icon = kLauncherMoon;
    kiv_control_tile(ctx, "Airplane mode", &launcher.airplane, &airplane);
    // Ends the row of three tiles; the wide Focus tile that follows is a child of the card itself.
    kiv_item_close(ctx);
    kiv_control_tile_options focus{};
    focus.wide = 1;
    focus.color = KIV_COLOR_TOKEN(kSeries + 3);
    focus.detail = "Until 18:00";
    kiv_control_tile(ctx, "Focus##tile", &launcher.focus, &focus);
    kiv_item_close(ctx);
}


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
// Derived from the array, 5 at present, so adding a suggestion needs no other edit.
constexpr int32_t kSuggestionCount = (int32_t)(sizeof kSuggestions / sizeof kSuggestions[0]);

struct Task {
    // The board reports a moved card by this number alone, so it must be unique across the columns
    // and stay with the task when it moves.
    uint32_t id;
    std::string title;
};

struct Containers {
    // Runs from 0 to kSuggestionCount. It equals kept plus passed, because a throw raises it
    // together with one of them and dealing again clears all three.
    int32_t next_card = 0; // the suggestion on top
    int32_t kept = 0, passed = 0;
    // Column order must match titles and dots in board_card, which are indexed by the same number.
    // A fourth column here needs a fourth entry in both.
    std::vector<std::vector<Task>> columns = {
        {{1, "Sketch the settings page"}, {2, "Collect icon requests"}, {3, "Write release notes"}},
        {{4, "Port the renderer"}, {5, "Review the dock layout"}},
        {{6, "Fix the caret blink"}},
    };
    // The first id after the six above. It only grows, so an id is not used twice.
    uint32_t next_task = 7;
    std::string board_last = "nothing yet";
    int32_t slide = 0;
};

Containers state;

void deck_card(kiv_ctx* ctx) {
    open_card(ctx, "Card stack", fixed(380));
    // Fixed for the rest of the call: a throw reported below lowers it at the next one. With
    // next_card at 3 it is 2.
    const int32_t left = kSuggestionCount - state.next_card;
    kiv_card_stack_options deck{};
    deck.height = 180;
    kiv_card_stack_begin(ctx, "deck", left, &deck);
    // Submits at most four cards, top one first, though the stack is told the full count. With
    // next_card at 3 the loop reads suggestions 3 and 4 and stops; the i < left test keeps the
    // index inside the array.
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
        // The band has no children; it is closed at once so that the title lands below it in the
        // body box and not inside it.
        kiv_item_close(ctx);
        text(ctx, s.title, 17, KIV_FONT_MEDIUM);
        caption(ctx, s.detail);
        kiv_item_close(ctx);
        kiv_card_stack_item_end(ctx);
    }
    const int32_t thrown = kiv_card_stack_end(ctx);
    // The sign gives the side: positive counts as kept, negative as passed, and 0 means no card
    // was thrown.
    if (thrown != 0) {
        (thrown > 0 ? state.kept : state.passed)++;
        state.next_card++;
    }
    kiv_textf(ctx, "Kept %d, passed %d, %d left.", state.kept, state.passed, left);
    caption(ctx, "Drag the top card past a third of its width or flick it; Left and Right throw it while it has "
                 "the focus.");
    // The button is submitted only once the deck is empty, since && skips the call otherwise.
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
        // Only the middle column gets a limit. It starts with two tasks, so it is over the limit
        // from the first call.
        o.limit = c == 1 ? 1 : 0;
        o.width = 240;
        // Nonzero asks for a new card. It is appended before the loop over the tasks, so it is
        // drawn in this same call and no iterator is live when the vector grows. The size passed
        // in is still the old one.
        if (kiv_kanban_column_begin(ctx, titles[c], (int32_t)state.columns[c].size(), &o)) {
            // The id also goes into the title, so the first added card is "New task 7".
            state.columns[c].push_back({state.next_task, "New task " + std::to_string(state.next_task)});
            state.next_task++;
            state.board_last = std::string("added a card to ") + titles[c];
        }
        for (const Task& t : state.columns[c]) {
            // The task's id, not its position, identifies the card, so it can still be found after
            // others move.
            if (kiv_kanban_card_begin(ctx, t.id)) state.board_last = "clicked " + t.title;
            text(ctx, t.title.c_str(), 13);
            kiv_kanban_card_end(ctx);
        }
        kiv_kanban_column_end(ctx);
    }
    kiv_kanban_move m{};
    // Moves are applied here, after the loops over the columns have ended. Changing a vector
    // inside them would invalidate their iterators.
    if (kiv_kanban_end(ctx, &m)) {
        // The board only reports the move: the columns are the host's to change.
        std::vector<Task>& from = state.columns[(size_t)m.from_column];
        for (size_t i = 0; i < from.size(); i++)
            if (from[i].id == m.card) {
                // Has to be a copy: erase shifts the later tasks down, and a reference would then
                // name another task or none.
                const Task moved = from[i];
                from.erase(from.begin() + (long)i);
                std::vector<Task>& to = state.columns[(size_t)m.to_column];
                // The index counts places with the card already taken out, which matters when both
                // columns are the same. Moving 1 to index 2 in 1, 2, 3 leaves 2, 3 after the erase
                // and 2, 3, 1 after the insert.
                to.insert(to.begin() + m.to_index, moved);
                state.board_last = "moved " + moved.title + " to " + titles[m.to_column];
                // Stops at once, because the erase has changed the vector being searched.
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
    // The slide count 5 is repeated in kiv_carousel_begin, in the loop and in the text below;
    // change them together.
    const char* names[] = {"Harbour", "Dunes", "Glacier", "Orchard", "Canyon"};
    kiv_carousel_options o{};
    o.height = 180;
    o.auto_advance = 4;
    o.loop = 1;
    // Takes the address of state.slide so that stepping, dragging and the dots share one
    // zero-based index, which the text below shows plus one.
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

// Stacks the first four cards in a column, then opens a group for the deck and carousel and
// another for the board. Each group is closed before the next opens, which keeps them siblings.
void page_containers(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx, KIV_COLUMN);
    dock_card(ctx);
    spotlight_card(ctx);
    tab_bar_card(ctx);
    tiles_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    deck_card(ctx);
    carousel_card(ctx);
    kiv_item_close(ctx);
    open_cards(ctx);
    board_card(ctx);
    kiv_item_close(ctx);
}
