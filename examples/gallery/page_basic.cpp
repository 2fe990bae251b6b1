// Basic widgets: text styles, buttons and button groups, text fields and a scroll box.
#include "gallery.h"

#include <initializer_list>

namespace {

void buttons_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Buttons", grow());
    struct Variant {
        const char* label;
        int32_t variant;
    };
    const Variant variants[] = {{"Primary", KIV_BUTTON_PRIMARY}, {"Secondary", KIV_BUTTON_SECONDARY},
                                {"Outline", KIV_BUTTON_OUTLINE}, {"Ghost", KIV_BUTTON_GHOST},
                                {"Danger", KIV_BUTTON_DANGER},   {"Link", KIV_BUTTON_LINK}};
    open_row(ctx, 8);
    for (const Variant& v : variants) {
        kiv_button_options o{};
        o.variant = v.variant;
        o.tooltip = "A button variant";
        if (kiv_button(ctx, v.label, &o)) g->clicks++;
    }
    kiv_item_close(ctx);
    open_row(ctx, 8);
    for (int32_t size : {KIV_SIZE_SM, KIV_SIZE_MD, KIV_SIZE_LG}) {
        kiv_button_options o{};
        o.size = size;
        o.variant = KIV_BUTTON_OUTLINE;
        kiv_button(ctx, size == KIV_SIZE_SM ? "Small" : size == KIV_SIZE_MD ? "Medium" : "Large", &o);
    }
    kiv_button_options busy{};
    busy.loading = 1;
    kiv_button(ctx, "Loading", &busy);
    kiv_button_options off{};
    off.disabled = 1;
    kiv_button(ctx, "Disabled", &off);
    kiv_button_options tip{};
    tip.tooltip = "Search";
    tip.shortcut = "Ctrl+K";
    kiv_icon_button(ctx, "\xEE\x85\x91", &tip);
    kiv_item_close(ctx);
    open_row(ctx, 8);
    kiv_button_group_begin(ctx);
    for (const char* label : {"Day", "Week", "Month"}) {
        kiv_button_options o{};
        o.selected = label[0] == 'W';
        kiv_button(ctx, label, &o);
    }
    kiv_button_group_end(ctx);
    kiv_textf(ctx, "Clicked %d times", g->clicks);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void text_card(kiv_ctx* ctx) {
    open_card(ctx, "Text styles", grow());
    kiv_heading(ctx, "Heading one", 1);
    kiv_heading(ctx, "Heading three", 3);
    kiv_label(ctx, "A label");
    kiv_secondary(ctx, "Secondary text for supporting lines.");
    kiv_muted(ctx, "Muted text for the least important things.");
    kiv_code(ctx, "kiv_app_run(&config, frame, &state);");
    open_row(ctx, 6);
    kiv_muted(ctx, "Shortcut");
    kiv_kbd(ctx, "Ctrl");
    kiv_kbd(ctx, "K");
    kiv_link(ctx, "A link");
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void fields_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Text fields", grow());
    kiv_input_options name{};
    name.label = "Name";
    name.hint = "As it should appear on the card";
    kiv_input(ctx, "name", g->name, (int32_t)sizeof g->name, &name);
    kiv_input_options search{};
    search.placeholder = "Search the gallery";
    kiv_search(ctx, "search", g->search, (int32_t)sizeof g->search, &search);
    kiv_input_options password{};
    password.label = "Password";
    password.password = 1;
    kiv_input(ctx, "password", g->password, (int32_t)sizeof g->password, &password);
    kiv_input_options notes{};
    notes.label = "Notes";
    kiv_textarea(ctx, "notes", g->notes, (int32_t)sizeof g->notes, &notes);
    kiv_item_close(ctx);
}

void scroll_card(kiv_ctx* ctx) {
    open_card(ctx, "Scroll box", grow());
    kiv_scroll_options o{};
    o.id = "gallery-list";
    o.height = fixed(140);
    o.gap = 6;
    o.fade_edges = 1;
    kiv_scroll_begin(ctx, &o);
    for (int32_t i = 1; i <= 20; i++) kiv_textf(ctx, "Row %d of a list longer than its box", (int)i);
    kiv_scroll_end(ctx);
    caption(ctx, "The wheel or the bar moves the view; the edges fade.");
    kiv_item_close(ctx);
}

} // namespace

void page_basic(kiv_ctx* ctx, Gallery* g) {
    buttons_card(ctx, g);
    open_cards(ctx);
    open_cards(ctx, KIV_COLUMN);
    text_card(ctx);
    scroll_card(ctx);
    kiv_item_close(ctx);
    fields_card(ctx, g);
    kiv_item_close(ctx);
}
