// The developer panels page: an editor's keymap (pick a modifier filter, hover a key for
// every binding on it, click a key), a project's test coverage as a tree table (click
// or use the arrows to fold and select, sort by a header, double-click or Enter opens
// a file), a status page of four services over ninety days (hover a bar for its day),
// and a feature-flag console (type a filter, flip a switch, click a share to edit it;
// narrow the window to see one environment at a time).
#include "gallery.h"

#include "widgets/devtools/kiv_devtools.h"

#include <stdio.h>

namespace {

// Draws four demo cards, each built in one pass: open the card, call its widget on sample data,
// turn the returned result into a caption, close the card. What must outlast a call, such as the
// key filter, the flags and the last message, sits in one shared DevPanels, while the sample
// tables are constants inside the functions. Widget results use a negative index for nothing
// happened, except the keymap, whose key must be above zero. An empty message buffer means no
// event yet, so the caption falls back to a hint.
struct DevPanels {
    int32_t filter = KIV_MOD_CTRL;
    char key_clicked[64] = "";
    char file_opened[96] = "";
    char day_hovered[96] = "";
    char flag_changed[96] = "";
    // One row per service, one column per day, as fractions of 1; -1 marks a day without
    // monitoring. The bars point into this array, so it has to outlive the call that draws them.
    float uptime[4][90] = {};
    bool filled = false;
    // Both inner arrays follow the order of envs in flags_card: dark_mode_default is on in all
    // three environments, with a share of 5 in Production.
    kiv_feature_flag flags[5] = {
        {"new_checkout", "One-page checkout with saved cards", {1, 1, 0}, {100, 40, 0}},
        {"search_v2", "Ranking by recency and clicks", {1, 0, 0}, {100, 0, 0}},
        {"dark_mode_default", nullptr, {1, 1, 1}, {100, 100, 5}},
        {"beta_banner", "Shows the beta notice above the toolbar", {0, 0, 0}, {0, 0, 0}},
        {"payments_retry", "Retries a declined card once after 30 s", {1, 1, 1}, {100, 50, 25}},
    };
};

DevPanels panels;

void keymap_card(kiv_ctx* ctx) {
    DevPanels& p = panels;
    // The last number indexes categories below, so 4 puts Run under Debug. Ctrl+D appears twice on
    // purpose of the data: one key can carry several bindings.
    static const kiv_key_binding bindings[] = {
        {KIV_MOD_CTRL, KIV_KEY_S, "Save", 0},
        {KIV_MOD_CTRL, KIV_KEY_O, "Open file", 0},
        {KIV_MOD_CTRL, KIV_KEY_N, "New file", 0},
        {KIV_MOD_CTRL, KIV_KEY_F, "Find", 1},
        {KIV_MOD_CTRL, KIV_KEY_H, "Replace", 1},
        {KIV_MOD_CTRL, KIV_KEY_G, "Go to line", 2},
        {KIV_MOD_CTRL, KIV_KEY_P, "Quick open", 2},
        {KIV_MOD_CTRL, KIV_KEY_D, "Duplicate line", 3},
        {KIV_MOD_CTRL, KIV_KEY_D, "Add next match", 3},
        {KIV_MOD_CTRL, KIV_KEY_SLASH, "Comment", 3},
        {KIV_MOD_CTRL, KIV_KEY_Z, "Undo", 3},
        {KIV_MOD_CTRL, KIV_KEY_Y, "Redo", 3},
        {KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_P, "Command palette", 2},
        {KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_F, "Find in files", 1},
        {KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_K, "Delete line", 3},
        {0, KIV_KEY_F5, "Run", 4},
        {0, KIV_KEY_F9, "Toggle breakpoint", 4},
        {0, KIV_KEY_F10, "Step over", 4},
        {0, KIV_KEY_F11, "Step into", 4},
        {KIV_MOD_SHIFT, KIV_KEY_F5, "Stop", 4},
        {KIV_MOD_ALT, KIV_KEY_UP, "Move line up", 3},
        {KIV_MOD_ALT, KIV_KEY_DOWN, "Move line down", 3},
        {KIV_MOD_ALT, KIV_KEY_LEFT, "Go back", 5},
        {KIV_MOD_ALT, KIV_KEY_RIGHT, "Go forward", 5},
    };
    static const char* const categories[] = {"File", "Search", "Navigate", "Edit", "Debug", "History"};
    open_card(ctx, "Keymap", grow());
    kiv_keymap_options o{};
    o.categories = categories;
    // Has to match the length of categories, and every index in bindings has to stay below it.
    o.category_count = 6;
    o.filter = &p.filter;
    const kiv_keymap_result r =
        kiv_keymap(ctx, "editor keys", bindings, (int32_t)(sizeof bindings / sizeof bindings[0]), &o);
    if (r.key > 0) snprintf(p.key_clicked, sizeof p.key_clicked, "Clicked %s", kiv_key_name(r.key));
    caption(ctx, p.key_clicked[0] ? p.key_clicked : "Hover a key for its bindings; click one to pick it.");
    kiv_item_close(ctx);
}

void coverage_card(kiv_ctx* ctx) {
    DevPanels& p = panels;
    // The numbers come in pairs, a total and then the covered part, which never exceeds it. The
    // last two files have nothing to cover.
    static const kiv_coverage_file files[] = {
        {"src/core/arena.cpp", 212, 204, 40, 37, 14, 14},
        {"src/core/layout.cpp", 880, 741, 310, 228, 46, 44},
        {"src/core/input.cpp", 640, 402, 190, 101, 38, 29},
        {"src/text/atlas.cpp", 410, 396, 88, 80, 22, 22},
        {"src/text/shaping.cpp", 520, 233, 160, 52, 30, 15},
        {"src/widgets/button.cpp", 310, 301, 72, 70, 18, 18},
        {"src/widgets/slider.cpp", 450, 380, 120, 93, 25, 24},
        {"src/widgets/table.cpp", 1320, 610, 420, 140, 70, 41},
        {"src/host/win32/window.cpp", 760, 0, 210, 0, 40, 0},
        {"tools/gen/kinds.py", 0, 0, 0, 0, 0, 0},
        {"README.md", 0, 0, 0, 0, 0, 0},
    };
    const int32_t count = (int32_t)(sizeof files / sizeof files[0]);
    open_card(ctx, "Coverage", grow());
    kiv_coverage_options o{};
    o.height = 300.0f;
    const kiv_coverage_result r = kiv_coverage(ctx, "project coverage", files, count, &o);
    // The path is copied into the buffer, so the message stays up in later calls that report no
    // file.
    if (r.file >= 0) snprintf(p.file_opened, sizeof p.file_opened, "Opened %s", files[r.file].path);
    char text[160];
    snprintf(text, sizeof text, "%.1f%% of lines covered. %s", r.percent,
             p.file_opened[0] ? p.file_opened : "Double-click a file or press Enter to open it.");
    caption(ctx, text);
    kiv_item_close(ctx);
}

void uptime_card(kiv_ctx* ctx) {
    DevPanels& p = panels;
    // Runs once, on the first call; the values follow from s and d alone, so the bars look the
    // same on every run.
    if (!p.filled) {
        for (int32_t s = 0; s < 4; s++) {
            for (int32_t d = 0; d < 90; d++) {
                // Later tests override earlier ones, so the order matters: service 0 on day 0
                // meets all three remainders and ends at 0.962, not 0.9995.
                float v = (d * 7 + s * 13) % 9 == 0 ? 0.9995f : 1.0f;
                if ((d * 31 + s * 17) % 23 == 0) v = 0.993f;
                if ((d * 11 + s * 5) % 41 == 0) v = 0.962f;
                if (s == 2 && (d == 61 || d == 62)) v = 0.71f;
                if (s == 3 && d < 30) v = -1.0f; // monitored for 60 days only
                p.uptime[s][d] = v;
            }
        }
        // Comes after the loops because they also write this cell: (89 * 11 + 5) % 41 is 0, which
        // had left 0.962 there.
        p.uptime[1][89] = 0.994f;
        p.filled = true;
    }
    const kiv_uptime_service services[] = {
        {"API", p.uptime[0], 90}, {"Dashboard", p.uptime[1], 90}, {"Webhooks", p.uptime[2], 90},
        {"Search", p.uptime[3], 90},
    };
    open_card(ctx, "Uptime", grow());
    kiv_uptime_options o{};
    o.year = 2024;
    o.month = 3;
    o.day = 14;
    const kiv_uptime_result r = kiv_uptime(ctx, "status page", services, 4, &o);
    // Days count from 0, so index 89 reads "day 90 of 90". Unlike the other cards, the caption
    // returns to its hint once no bar is hovered.
    if (r.service >= 0)
        snprintf(p.day_hovered, sizeof p.day_hovered, "%s, day %d of 90", services[r.service].name, r.day + 1);
    caption(ctx, r.service >= 0 ? p.day_hovered : "Hover a bar for its day.");
    kiv_item_close(ctx);
}

void flags_card(kiv_ctx* ctx) {
    DevPanels& p = panels;
    static const char* const envs[] = {"Development", "Staging", "Production"};
    open_card(ctx, "Feature flags", grow());
    const kiv_feature_flags_result r = kiv_feature_flags(ctx, "flags", p.flags, 5, envs, 3, nullptr);
    if (r.flag >= 0) {
        // Read after the widget call, so the caption shows what the array holds by then.
        const kiv_feature_flag& f = p.flags[r.flag];
        // Shares from 1 to 99 print as they are and others as 100: new_checkout in Staging gives
        // 40%, a stored 0 gives 100%.
        snprintf(p.flag_changed, sizeof p.flag_changed, "%s in %s: %s, %d%%", f.name, envs[r.env],
                 f.enabled[r.env] ? "on" : "off", f.rollout[r.env] > 0 && f.rollout[r.env] < 100 ? f.rollout[r.env] : 100);
    }
    caption(ctx, p.flag_changed[0] ? p.flag_changed : "Flip a switch or click a share to change it.");
    kiv_item_close(ctx);
}

} // namespace

// The first two cards stand on their own; the last two share the group from open_cards, which the
// final close ends. Each open needs its close, or later items would land inside the wrong parent.
void page_devpanels(kiv_ctx* ctx, Gallery*) {
    keymap_card(ctx);
    coverage_card(ctx);
    open_cards(ctx);
    uptime_card(ctx);
    flags_card(ctx);
    kiv_item_close(ctx);
}
