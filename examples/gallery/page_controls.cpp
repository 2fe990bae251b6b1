// Controls and menus: checkboxes, switches and radios in every state, sliders and a
// range, a popover, menus with label and icon triggers and a submenu, a context menu.
#include "gallery.h"

#include <initializer_list>

namespace {

// The values the page's controls edit.
struct Controls {
    bool remember = true, newsletter = false, partial = true, locked = true;
    bool wifi = true, bluetooth = false, airplane = false;
    int32_t size = 1;
    float volume = 40.0f, opacity = 75.0f, balance = 50.0f;
    float low = 20.0f, high = 80.0f;
    bool word_wrap = true;
    const char* last_action = "nothing yet";
};

Controls state;

void toggles_card(kiv_ctx* ctx) {
    open_card(ctx, "Checkbox, switch and radio", grow());
    kiv_checkbox(ctx, "Remember me", &state.remember, nullptr);
    kiv_toggle_options described{};
    described.description = "One email a month, no more.";
    kiv_checkbox(ctx, "Newsletter", &state.newsletter, &described);
    kiv_toggle_options partial{};
    partial.indeterminate = 1;
    kiv_checkbox(ctx, "Select all (some selected)", &state.partial, &partial);
    kiv_toggle_options off{};
    off.disabled = 1;
    kiv_checkbox(ctx, "Disabled", &state.locked, &off);
    kiv_switch(ctx, "Wi-Fi", &state.wifi, nullptr);
    kiv_switch(ctx, "Bluetooth", &state.bluetooth, nullptr);
    kiv_switch(ctx, "Airplane mode", &state.airplane, &off);
    const char* sizes[] = {"Small", "Medium", "Large"};
    kiv_radio_group(ctx, "Size", sizes, 3, &state.size);
    kiv_item_close(ctx);
}

void sliders_card(kiv_ctx* ctx) {
    open_card(ctx, "Slider and range", grow());
    kiv_slider_options shown{};
    shown.show_value = 1;
    kiv_slider(ctx, "Volume", &state.volume, 0.0f, 100.0f, &shown);
    kiv_slider_options stepped{};
    stepped.show_value = 1;
    stepped.step = 5.0f;
    stepped.format = "%.0f%%";
    kiv_slider(ctx, "Opacity (steps of 5)", &state.opacity, 0.0f, 100.0f, &stepped);
    kiv_slider_options off{};
    off.show_value = 1;
    off.disabled = 1;
    kiv_slider(ctx, "Balance (disabled)", &state.balance, 0.0f, 100.0f, &off);
    kiv_range(ctx, "Price", &state.low, &state.high, 0.0f, 100.0f);
    caption(ctx, "Drag past an end: the track stretches.");
    kiv_item_close(ctx);
}

void file_menu(kiv_ctx* ctx) {
    if (!kiv_menu_begin(ctx, "File", nullptr)) return;
    kiv_menu_heading(ctx, "Document");
    kiv_menu_item_options save{};
    save.shortcut = "Ctrl+S";
    if (kiv_menu_item(ctx, "Save", &save)) state.last_action = "Save";
    kiv_menu_item_options open{};
    open.icon = "\xEE\x85\x91";
    open.shortcut = "Ctrl+O";
    if (kiv_menu_item(ctx, "Open", &open)) state.last_action = "Open";
    kiv_menu_options sub{};
    sub.variant = KIV_BUTTON_GHOST;
    sub.placement = KIV_PLACE_RIGHT_START;
    if (kiv_menu_begin(ctx, "Open recent", &sub)) {
        for (const char* name : {"notes.txt", "plan.md", "budget.csv"})
            if (kiv_menu_item(ctx, name, nullptr)) state.last_action = name;
        kiv_menu_end(ctx);
    }
    kiv_menu_separator(ctx);
    kiv_menu_item_options wrap{};
    wrap.checked = state.word_wrap;
    if (kiv_menu_item(ctx, "Word wrap", &wrap)) state.word_wrap = !state.word_wrap;
    kiv_menu_item_options print{};
    print.disabled = 1;
    kiv_menu_item(ctx, "Print", &print);
    kiv_menu_item_options remove{};
    remove.danger = 1;
    if (kiv_menu_item(ctx, "Delete", &remove)) state.last_action = "Delete";
    kiv_menu_end(ctx);
}

void popups_card(kiv_ctx* ctx) {
    open_card(ctx, "Popovers and menus", grow());
    open_row(ctx, 8);
    file_menu(ctx);
    kiv_menu_options icon{};
    icon.icon_only = 1;
    if (kiv_menu_begin(ctx, "More actions", &icon)) {
        if (kiv_menu_item(ctx, "Duplicate", nullptr)) state.last_action = "Duplicate";
        if (kiv_menu_item(ctx, "Rename", nullptr)) state.last_action = "Rename";
        kiv_menu_end(ctx);
    }
    kiv_button_options details{};
    details.variant = KIV_BUTTON_OUTLINE;
    if (kiv_button(ctx, "Details", &details)) kiv_popup_toggle(ctx, "Details");
    kiv_popover_options pop{};
    pop.width = 240.0f;
    if (kiv_popover_begin(ctx, "Details", &pop)) {
        text(ctx, "Popover", 14, KIV_FONT_MEDIUM);
        caption(ctx, "Floating content next to the button that opened it. Escape or a click outside closes it.");
        kiv_popover_end(ctx);
    }
    kiv_item_close(ctx);

    kiv_button_options area{};
    area.variant = KIV_BUTTON_OUTLINE;
    area.full_width = 1;
    area.size = KIV_SIZE_LG;
    kiv_button(ctx, "Right-click for a menu", &area);
    if (kiv_context_menu_begin(ctx, "area-menu")) {
        if (kiv_menu_item(ctx, "Cut", nullptr)) state.last_action = "Cut";
        if (kiv_menu_item(ctx, "Copy", nullptr)) state.last_action = "Copy";
        if (kiv_menu_item(ctx, "Paste", nullptr)) state.last_action = "Paste";
        kiv_context_menu_end(ctx);
    }
    kiv_textf(ctx, "Last action: %s", state.last_action);
    kiv_item_close(ctx);
}

} // namespace

void page_controls(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    toggles_card(ctx);
    sliders_card(ctx);
    popups_card(ctx);
    kiv_item_close(ctx);
}
