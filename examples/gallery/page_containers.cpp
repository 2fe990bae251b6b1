// Containers of the application shell: a launcher dock whose tiles grow under the
// pointer (narrow the window and they shrink and stop growing), spotlight cards whose
// glow follows the pointer (one with a beam running round its border), tab bars for
// bottom navigation, and quick-settings control tiles.
#include "gallery.h"

#include "widgets/shell/kiv_shell.h"

namespace {

constexpr const char* kLauncherMail = "\xEE\x86\x9E";
constexpr const char* kLauncherHome = "\xEE\x81\xB6";
constexpr const char* kLauncherCheck = "\xEE\x81\xAC";
constexpr const char* kLauncherTrash = "\xEE\x86\x8E";
constexpr const char* kLauncherPencil = "\xEE\x87\xB9";
constexpr const char* kLauncherSun = "\xEE\x85\xB8";
constexpr const char* kLauncherMoon = "\xEE\x84\x9E";

// What the page's widgets edit.
struct Launcher {
    const char* opened = "nothing yet";
    int32_t tab = 0;
    int32_t compact_tab = 2;
    uint8_t wifi = 1, bluetooth = 0, airplane = 0, focus = 1;
};

Launcher launcher;

void launcher_tile(kiv_ctx* ctx, const char* icon, const char* name, kiv_color color, uint8_t running, int32_t badge) {
    kiv_launcher_item_options o{};
    o.color = color;
    o.running = running;
    o.badge = badge;
    if (kiv_launcher_dock_item(ctx, icon, name, &o)) launcher.opened = name;
}

void dock_card(kiv_ctx* ctx) {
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
    wifi.detail = launcher.wifi ? "Home network" : nullptr;
    wifi.icon = kLauncherSun;
    kiv_control_tile(ctx, "Wi-Fi", &launcher.wifi, &wifi);
    kiv_control_tile(ctx, "Bluetooth", &launcher.bluetooth, nullptr);
    kiv_control_tile_options airplane{};
    airplane.color = 0xFF2F9E6Bu;
    airplane.icon = kLauncherMoon;
    kiv_control_tile(ctx, "Airplane mode", &launcher.airplane, &airplane);
    kiv_item_close(ctx);
    kiv_control_tile_options focus{};
    focus.wide = 1;
    focus.color = KIV_COLOR_TOKEN(kSeries + 3);
    focus.detail = "Until 18:00";
    kiv_control_tile(ctx, "Focus##tile", &launcher.focus, &focus);
    kiv_item_close(ctx);
}

} // namespace

void page_containers(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx, KIV_COLUMN);
    dock_card(ctx);
    spotlight_card(ctx);
    tab_bar_card(ctx);
    tiles_card(ctx);
    kiv_item_close(ctx);
}
