// Palette and query builder: a command palette over a few dozen commands, opened by
// Ctrl+K or a button, that reports the command chosen; a query builder over four
// fields with the one-line text of its tree and the people it lets through; the same
// tree read only; and a filter bar over the same people (add a filter from its menu,
// tick options in a chip's checklist, type a name, remove a chip with its x or clear
// everything).
#include "gallery.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>
#include <string.h>

namespace {

const char* const kQueryPagePlans[] = {"free", "pro", "team"};
const kiv_query_field kQueryPageFields[] = {
    {"Name", KIV_QUERY_TEXT, nullptr, 0},
    {"Age", KIV_QUERY_NUMBER, nullptr, 0},
    {"Active", KIV_QUERY_BOOL, nullptr, 0},
    {"Plan", KIV_QUERY_ENUM, (const char**)kQueryPagePlans, 3},
};
constexpr int32_t kQueryPageFieldCount = 4;

// The people the filter runs over: name, age, active, plan.
const char* const kQueryPagePeople[][4] = {
    {"Ada Lovelace", "36", "yes", "pro"},   {"Alan Turing", "41", "no", "team"},
    {"Grace Hopper", "85", "yes", "team"},  {"Katherine Johnson", "101", "yes", "free"},
    {"Edsger Dijkstra", "72", "no", "pro"}, {"Barbara Liskov", "84", "true", "pro"},
};

constexpr int32_t kQueryPageCapacity = 24;

struct QueryPage {
    uint8_t palette_open = 0;
    char chosen[96] = "Nothing chosen yet";
    kiv_query_node nodes[kQueryPageCapacity] = {};
    int32_t count = 0;
    bool seeded = false;
    int32_t filter_masks[2] = {0x6, 0}; // Plan is pro or team; Active any
    char filter_search[64] = "";
};

QueryPage query_page;

const char* const kSearchGlyph = KIV_ICON_SEARCH;
const char* const kPageGlyph = KIV_ICON_FILE;
const char* const kInfoGlyph = KIV_ICON_INFO;
const char* const kCheckGlyph = KIV_ICON_CIRCLE_CHECK;

const kiv_command kQueryPageCommands[] = {
    {"Open file", kPageGlyph, "File", "Ctrl O"},
    {"Save", kCheckGlyph, "File", "Ctrl S"},
    {"Save as", nullptr, "File", "Ctrl Shift S"},
    {"Close window", nullptr, "File", "Ctrl W"},
    {"Find in files", kSearchGlyph, "Edit", "Ctrl Shift F"},
    {"Replace", nullptr, "Edit", "Ctrl H"},
    {"Toggle offline mode", nullptr, "View", nullptr},
    {"Toggle sidebar", nullptr, "View", "Ctrl B"},
    {"Zoom in", nullptr, "View", "Ctrl +"},
    {"Zoom out", nullptr, "View", "Ctrl -"},
    {"Go to line", nullptr, "Go", "Ctrl G"},
    {"Go up one folder", nullptr, "Go", "Alt Up"},
    {"Open settings", kInfoGlyph, "Preferences", "Ctrl ,"},
    {"Change colour theme", nullptr, "Preferences", nullptr},
    {"Keyboard shortcuts", nullptr, "Preferences", "Ctrl K Ctrl S"},
    {"Report a problem", nullptr, "Help", nullptr},
};

kiv_query_node query_page_node(int32_t depth, uint8_t group, uint8_t any, int32_t field, int32_t op,
                               const char* value) {
    kiv_query_node n = {};
    n.depth = depth;
    n.is_group = group;
    n.join_any = any;
    n.field = field;
    n.op = op;
    snprintf(n.value, sizeof n.value, "%s", value);
    return n;
}

// Name contains "a" and (Age > 40 or Active is true) and Plan is not free.
void query_page_seed() {
    const kiv_query_node seed[] = {
        query_page_node(0, 1, 0, 0, 0, ""),   query_page_node(1, 0, 0, 0, 2, "a"),
        query_page_node(1, 1, 1, 0, 0, ""),   query_page_node(2, 0, 0, 1, 2, "40"),
        query_page_node(2, 0, 0, 2, 0, ""),   query_page_node(1, 0, 0, 3, 1, "free"),
    };
    memcpy(query_page.nodes, seed, sizeof seed);
    query_page.count = (int32_t)(sizeof seed / sizeof seed[0]);
    query_page.seeded = true;
}

void palette_card(kiv_ctx* ctx) {
    open_card(ctx, "Command palette", grow());
    caption(ctx, "Ctrl+K opens it. Type to rank the commands (letters in order, word starts first); "
                 "Up and Down move, Enter chooses, Esc closes.");
    if (kiv_input_chord_pressed(ctx, KIV_MOD_CTRL, KIV_KEY_K)) query_page.palette_open = 1;
    open_row(ctx, 8);
    kiv_button_options b{};
    b.icon = kSearchGlyph;
    if (kiv_button(ctx, "Open the palette", &b)) query_page.palette_open = 1;
    kiv_kbd(ctx, "Ctrl K");
    kiv_item_close(ctx);
    caption(ctx, query_page.chosen);
    kiv_item_close(ctx);

    const int32_t count = (int32_t)(sizeof kQueryPageCommands / sizeof kQueryPageCommands[0]);
    const int32_t chosen = kiv_command_palette(ctx, &query_page.palette_open, kQueryPageCommands, count);
    if (chosen >= 0) snprintf(query_page.chosen, sizeof query_page.chosen, "Chose: %s", kQueryPageCommands[chosen].label);
}

void builder_card(kiv_ctx* ctx) {
    open_card(ctx, "Query builder", grow());
    caption(ctx, "Groups match all or any of their conditions; narrower than 520 px, each condition takes two lines.");
    kiv_query_builder(ctx, "people filter", kQueryPageFields, kQueryPageFieldCount, query_page.nodes,
                      &query_page.count, kQueryPageCapacity, nullptr);
    char line[512];
    kiv_cond_tree_text(kQueryPageFields, kQueryPageFieldCount, query_page.nodes, query_page.count, line, sizeof line);
    text(ctx, line[0] ? line : "(everything)", 13.0f, KIV_FONT_MONO, slot(kTextSecondary));
    for (const auto& person : kQueryPagePeople) {
        const char* values[4] = {person[0], person[1], person[2], person[3]};
        const bool match =
            kiv_cond_tree_eval(kQueryPageFields, kQueryPageFieldCount, query_page.nodes, query_page.count, values);
        char row[128];
        snprintf(row, sizeof row, "%s  %s, %s, %s, %s", match ? "in " : "out", person[0], person[1], person[2],
                 person[3]);
        text(ctx, row, 13.0f, KIV_FONT_REGULAR, slot(match ? kForeground : kTextSecondary));
    }
    kiv_item_close(ctx);
}

void read_only_card(kiv_ctx* ctx) {
    open_card(ctx, "Read only", fixed(420));
    caption(ctx, "The same tree, shown without controls that change it.");
    kiv_query_options o{};
    o.read_only = 1;
    kiv_query_builder(ctx, "people filter (read only)", kQueryPageFields, kQueryPageFieldCount, query_page.nodes,
                      &query_page.count, kQueryPageCapacity, &o);
    kiv_item_close(ctx);
}

// The people through chips: Plan and Active match when nothing is chosen or the
// person's value is among the chosen options, and the search looks for the name.
void filter_card(kiv_ctx* ctx) {
    static const char* plans[] = {"free", "pro", "team"};
    static const char* active[] = {"yes", "no"};
    static const kiv_filter filters[] = {{"Plan", kPageGlyph, plans, 3}, {"Active", kCheckGlyph, active, 2}};
    QueryPage& q = query_page;
    open_card(ctx, "Filter bar", grow());
    kiv_filter_bar(ctx, "people chips", filters, 2, q.filter_masks, q.filter_search, sizeof q.filter_search);
    int32_t shown = 0;
    for (const auto& person : kQueryPagePeople) {
        int32_t plan = 0;
        while (plan < 3 && strcmp(plans[plan], person[3]) != 0) plan++;
        const int32_t on = strcmp(person[2], "no") == 0 ? 1 : 0;
        const bool plan_ok = q.filter_masks[0] == 0 || (plan < 3 && (q.filter_masks[0] >> plan & 1));
        const bool active_ok = q.filter_masks[1] == 0 || (q.filter_masks[1] >> on & 1);
        if (!plan_ok || !active_ok || (q.filter_search[0] && !strstr(person[0], q.filter_search))) continue;
        char row[128];
        snprintf(row, sizeof row, "%s, %s, %s", person[0], person[3], on ? "inactive" : "active");
        text(ctx, row, 13.0f, KIV_FONT_REGULAR, slot(kForeground));
        shown++;
    }
    if (shown == 0) caption(ctx, "Nobody matches these filters.");
    kiv_item_close(ctx);
}

} // namespace

void page_query(kiv_ctx* ctx, Gallery*) {
    if (!query_page.seeded) query_page_seed();
    open_cards(ctx, KIV_COLUMN);
    palette_card(ctx);
    open_cards(ctx);
    builder_card(ctx);
    read_only_card(ctx);
    kiv_item_close(ctx);
    filter_card(ctx);
    kiv_item_close(ctx);
}
