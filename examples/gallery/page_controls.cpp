// Controls and menus: checkboxes, switches and radios in every state, sliders and a
// range, a popover, menus with label and icon triggers and a submenu, a context menu,
// and a property panel of scrub fields, money inputs, inline titles and a shortcut
// recorder.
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
    // The property panel.
    float x = 120.0f, y = 48.0f, rotation = 15.0f, layer_opacity = 80.0f, corner = 8.0f;
    double price = 1234567.5, budget = 25000.0;
    char board[64] = "Launch plan";
    char layer[64] = "";
    kiv_chord save = {KIV_MOD_CTRL, KIV_KEY_S};
    kiv_chord search = {KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_F};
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

// A right-to-left row: the recorder's caps still read left to right.
void open_rtl_row(kiv_ctx* ctx) {
    const int32_t row = kiv_item_push(ctx, 0);
    kiv_item* it = kiv_item_at(ctx, row);
    it->dir = KIV_ROW;
    it->align = KIV_ALIGN_CENTER;
    it->gap = 8.0f;
    it->width = grow();
    it->text_direction = KIV_DIRECTION_RTL;
    kiv_item_parent_push(ctx, row);
}

void properties_card(kiv_ctx* ctx) {
    open_card(ctx, "Property panel", grow());
    kiv_inline_edit(ctx, "Board title", state.board, sizeof state.board, nullptr);
    kiv_inline_edit_options small{};
    small.size = 12.0f;
    small.placeholder = "Unnamed layer";
    kiv_inline_edit(ctx, "Layer title", state.layer, sizeof state.layer, &small);
    open_row(ctx, 8, grow());
    kiv_scrub_options px{};
    px.suffix = "px";
    px.width = grow();
    kiv_scrub(ctx, "X", &state.x, 0.0f, 1920.0f, &px);
    kiv_scrub(ctx, "Y", &state.y, 0.0f, 1080.0f, &px);
    kiv_item_close(ctx);
    open_row(ctx, 8, grow());
    kiv_scrub_options degrees{};
    degrees.step = 1.0f;
    degrees.suffix = "\xC2\xB0";
    degrees.width = grow();
    kiv_scrub(ctx, "Rotation", &state.rotation, -180.0f, 180.0f, &degrees);
    kiv_scrub_options percent{};
    percent.format = "%.0f%%";
    percent.width = grow();
    kiv_scrub(ctx, "Opacity##layer", &state.layer_opacity, 0.0f, 100.0f, &percent);
    kiv_item_close(ctx);
    kiv_scrub_options radius{};
    radius.step = 0.5f;
    radius.format = "%.1f";
    kiv_scrub(ctx, "Corner radius", &state.corner, 0.0f, 32.0f, &radius);
    kiv_money_input_options price{};
    price.label = "Price";
    price.code = "USD";
    kiv_money_input(ctx, "Price##money", &state.price, &price);
    kiv_money_input_options budget{};
    budget.label = "Budget (whole euros)";
    budget.symbol = "\xE2\x82\xAC";
    budget.decimals = -1;
    kiv_money_input(ctx, "Budget##money", &state.budget, &budget);
    text(ctx, "Shortcuts", 13, KIV_FONT_MEDIUM);
    kiv_shortcut_recorder(ctx, "Save shortcut", &state.save, nullptr);
    open_rtl_row(ctx);
    text(ctx, "Search", 13);
    kiv_shortcut_recorder_options grown{};
    grown.width = grow();
    kiv_shortcut_recorder_ltr(ctx, "Search shortcut", &state.search, &grown);
    kiv_item_close(ctx);
    caption(ctx, "Drag a value sideways, or click it to type. Shift drags in tenths.");
    kiv_item_close(ctx);
}

} // namespace

void page_controls(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    toggles_card(ctx);
    sliders_card(ctx);
    popups_card(ctx);
    properties_card(ctx);
    kiv_item_close(ctx);
}
