// Controls and menus: checkboxes, switches and radios in every state, sliders and a
// range, joined hour and minute wheels, a ruler, a histogram range, dropzones and an
// image input, a popover, menus with label and icon triggers and a submenu, a context
// menu, and a property panel of scrub fields, money inputs, inline titles and a shortcut
// recorder.
#include "gallery.h"

#include <initializer_list>

namespace {

// The values the page's controls edit.
struct Controls {
    bool remember = true, newsletter = false, partial = true, locked = true;
    bool wifi = true, bluetooth = false, airplane = false;
    // Index into the sizes array of toggles_card; 1 selects "Medium".
    int32_t size = 1;
    float volume = 40.0f, opacity = 75.0f, balance = 50.0f;
    float low = 20.0f, high = 80.0f;
    bool word_wrap = true;
    // Only ever points at string literals, so nothing is copied or freed.
    const char* last_action = "nothing yet";
    // The property panel.
    float x = 120.0f, y = 48.0f, rotation = 15.0f, layer_opacity = 80.0f, corner = 8.0f;
    double price = 1234567.5, budget = 25000.0;
    // Edited in place by kiv_inline_edit, which is given sizeof as the capacity: 63 characters and
    // the terminator. Turning this into a pointer would make sizeof yield the pointer's size.
    char board[64] = "Launch plan";
    char layer[64] = "";
    kiv_chord save = {KIV_MOD_CTRL, KIV_KEY_S};
    kiv_chord search = {KIV_MOD_CTRL | KIV_MOD_SHIFT, KIV_KEY_F};
    // Positions on the wheels, not clock values. The minutes go in steps of five, so 9 and 6 read
    // as 09:30.
    int32_t hour = 9, minute = 6;
    float temperature = 21.5f;
    float price_low = 120.0f, price_high = 640.0f;
    // Running total of the image zone only; the document zone and the portrait don't add to it.
    int32_t files_added = 0;
    uint64_t portrait = 0;
    const char* last_drop = "nothing dropped yet";
};

// Keeps the values between calls, as the widgets are submitted anew each time and edit them
// through pointers. The unnamed namespace lets another page use the same name.
Controls state;

void toggles_card(kiv_ctx* ctx) {
    open_card(ctx, "Checkbox, switch and radio", grow());
    kiv_checkbox(ctx, "Remember me", &state.remember, nullptr);
    kiv_toggle_options described{};
    described.description = "One email a month, no more.";
    kiv_checkbox(ctx, "Newsletter", &state.newsletter, &described);
    kiv_toggle_options partial{};
    // Set on each call whatever state.partial holds, so the mixed mark doesn't depend on the
    // value.
    partial.indeterminate = 1;
    kiv_checkbox(ctx, "Select all (some selected)", &state.partial, &partial);
    kiv_toggle_options off{};
    // These options serve both the disabled checkbox and the disabled switch below.
    off.disabled = 1;
    kiv_checkbox(ctx, "Disabled", &state.locked, &off);
    kiv_switch(ctx, "Wi-Fi", &state.wifi, nullptr);
    kiv_switch(ctx, "Bluetooth", &state.bluetooth, nullptr);
    kiv_switch(ctx, "Airplane mode", &state.airplane, &off);
    const char* sizes[] = {"Small", "Medium", "Large"};
    // The 3 must match the length of sizes, as the group receives a bare pointer.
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
    // A printf pattern in which the doubled percent sign prints one: 75 appears as "75%".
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

// A price distribution: a broad hump with a second, smaller one.
constexpr float kPriceBins[] = {2, 4, 7, 12, 18, 25, 31, 34, 33, 29, 24, 19, 15, 13, 14, 17, 19, 18, 14, 9, 6, 4, 2, 1};

void wheels_card(kiv_ctx* ctx) {
    open_card(ctx, "Wheel, ruler and histogram", grow());
    // The lengths 24 and 12 are repeated in the picker calls, and the alarm text indexes these
    // arrays directly, so labels and counts have to change together.
    static const char* const hours[] = {"00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
                                        "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"};
    static const char* const minutes[] = {"00", "05", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55"};
    // A gap of 0 lets the two wheels touch; join_right on the hours and join_left on the minutes
    // then make them look like one.
    open_row(ctx, 0);
    kiv_wheel_picker_options left{};
    left.loop = 1;
    left.join_right = 1;
    kiv_wheel_picker(ctx, "Hour", hours, 24, &state.hour, &left);
    kiv_wheel_picker_options right{};
    right.loop = 1;
    right.join_left = 1;
    kiv_wheel_picker(ctx, "Minute", minutes, 12, &state.minute, &right);
    kiv_item_close(ctx);
    // Runs after both pickers, so it shows the positions they have just set.
    kiv_textf(ctx, "Alarm at %s:%s", hours[state.hour], minutes[state.minute]);
    kiv_ruler_slider_options ruler{};
    ruler.step = 0.5f;
    ruler.format = "%.1f";
    // Split in two because a hex escape takes in as many hex digits as follow, and C is one:
    // joined up, "\xB0C" would be a single escape too large for a char.
    ruler.unit = "\xC2\xB0" "C";
    kiv_ruler_slider(ctx, "Temperature", &state.temperature, 10.0f, 30.0f, &ruler);
    kiv_histogram_slider_options prices{};
    prices.format = "$%.0f";
    // The suffix keeps this string apart from the plain "Price" of the range in sliders_card. The
    // bin count comes from the array, 24 at present, so bins can be added without touching the
    // call.
    kiv_histogram_slider(ctx, "Price##bins", kPriceBins, (int32_t)(sizeof kPriceBins / sizeof kPriceBins[0]),
                         &state.price_low, &state.price_high, 0.0f, 1000.0f, &prices);
    caption(ctx, "Drag or flick the wheels and the ruler; the wheel and the arrows step them.");
    kiv_item_close(ctx);
}

void drops_card(kiv_ctx* ctx) {
    open_card(ctx, "Dropzones and image input", grow());
    kiv_dropzone_options images{};
    images.title = "Drop images here";
    images.accept = "png, jpg, jpeg, gif";
    images.height = 150.0f;
    // One number carries two events: above 0 it is how many files were added, below 0 the zone was
    // clicked, and 0 means neither.
    const int32_t added = kiv_dropzone(ctx, "images", &images);
    if (added > 0) state.files_added += added;
    if (added < 0) state.last_drop = "the zone was clicked";
    kiv_dropzone_options compact{};
    compact.compact = 1;
    compact.title = "Attach a document";
    compact.description = "PDF or text";
    compact.accept = "pdf;txt;md";
    // Only a drop is handled here; a click on this zone leaves last_drop as it was.
    if (kiv_dropzone(ctx, "documents", &compact) > 0) state.last_drop = "a document";
    open_row(ctx, 14);
    // Uses the same signs as the dropzones: positive for a new picture, negative for a click.
    const int32_t picked = kiv_image_input(ctx, "portrait", "Ada Lovelace", &state.portrait, 72.0f);
    if (picked > 0) state.last_drop = "a new portrait";
    if (picked < 0) state.last_drop = "the portrait was clicked";
    kiv_box_options text_column{};
    text_column.gap = 2;
    open_box(ctx, 0, text_column);
    text(ctx, "Profile picture", 14, KIV_FONT_MEDIUM);
    caption(ctx, "Drop a PNG or JPEG on the avatar.");
    // Closes the text column; the next line closes the row that holds it beside the avatar.
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    kiv_textf(ctx, "Images added: %d; last: %s", state.files_added, state.last_drop);
    kiv_item_close(ctx);
}

void file_menu(kiv_ctx* ctx) {
    // Items are submitted, and kiv_menu_end called, only when begin returns nonzero. The submenu,
    // the context menu and the popover follow the same rule, so an early return here leaves
    // nothing open.
    if (!kiv_menu_begin(ctx, "File", nullptr)) return;
    kiv_menu_heading(ctx, "Document");
    kiv_menu_item_options save{};
    save.shortcut = "Ctrl+S";
    if (kiv_menu_item(ctx, "Save", &save)) state.last_action = "Save";
    kiv_menu_item_options open{};
    open.icon = KIV_ICON_SEARCH;
    open.shortcut = "Ctrl+O";
    if (kiv_menu_item(ctx, "Open", &open)) state.last_action = "Open";
    kiv_menu_options sub{};
    sub.variant = KIV_BUTTON_GHOST;
    sub.placement = KIV_PLACE_RIGHT_START;
    // A submenu is simply a menu begun inside another. Its own kiv_menu_end must come before the
    // parent's, or the items after it would join the wrong menu.
    if (kiv_menu_begin(ctx, "Open recent", &sub)) {
        // The names are literals with static storage, so last_action may keep the pointer after
        // the loop ends.
        for (const char* name : {"notes.txt", "plan.md", "budget.csv"})
            if (kiv_menu_item(ctx, name, nullptr)) state.last_action = name;
        kiv_menu_end(ctx);
    }
    kiv_menu_separator(ctx);
    kiv_menu_item_options wrap{};
    // Copied before the item runs, so a click flips word_wrap now and the check mark follows at
    // the next call.
    wrap.checked = state.word_wrap;
    if (kiv_menu_item(ctx, "Word wrap", &wrap)) state.word_wrap = !state.word_wrap;
    kiv_menu_item_options print{};
    print.disabled = 1;
    // The result is ignored because the item is disabled and has no action.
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
    // The same "Details" string names the popup in the toggle and in kiv_popover_begin; if they
    // differed, the button would open nothing. Toggling comes first, so begin sees the new state.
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
    // Receives its own name but no target, so its place straight after the wide button is what
    // ties the two together here. Keep other widgets from slipping in between.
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
    // Builds the row by hand to set its text direction. The pointer is used up before another item
    // is pushed, and the last step makes the row the parent of what follows, so the caller owes it
    // a kiv_item_close.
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
    // Shared by X and Y: both grow, so they divide the row between them, and only their upper
    // bounds differ.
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
    // The suffix tells this field apart from the two other "Price" widgets on the page; the
    // visible label is set through the options.
    kiv_money_input(ctx, "Price##money", &state.price, &price);
    kiv_money_input_options budget{};
    budget.label = "Budget (whole euros)";
    budget.symbol = "\xE2\x82\xAC";
    // Zero is what the price options above leave in this field, so whole amounts need a value of
    // their own.
    budget.decimals = -1;
    kiv_money_input(ctx, "Budget##money", &state.budget, &budget);
    text(ctx, "Shortcuts", 13, KIV_FONT_MEDIUM);
    kiv_shortcut_recorder(ctx, "Save shortcut", &state.save, nullptr);
    open_rtl_row(ctx);
    text(ctx, "Search", 13);
    kiv_shortcut_recorder_options grown{};
    grown.width = grow();
    // The left-to-right variant, because the row around it runs right to left and a chord such as
    // Ctrl+Shift+F must keep its order.
    kiv_shortcut_recorder_ltr(ctx, "Search shortcut", &state.search, &grown);
    // Ends the right-to-left row, so the caption goes back to the card's own direction.
    kiv_item_close(ctx);
    caption(ctx, "Drag a value sideways, or click it to type. Shift drags in tenths.");
    kiv_item_close(ctx);
}

} // namespace

// Submits the six cards into one group. Each card function closes what it opens, so the single
// close here matches open_cards; the cards can be reordered freely, as none reads what another
// sets.
void page_controls(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    toggles_card(ctx);
    sliders_card(ctx);
    wheels_card(ctx);
    drops_card(ctx);
    popups_card(ctx);
    properties_card(ctx);
    kiv_item_close(ctx);
}
