// Layout documents: one document, loaded once, emitting every kind that is wired to
// its widget, with the event it reported last and the values its fields keep in the
// bindings store.
#include "gallery.h"

#include "documents/kiv_documents.h"

#include <initializer_list>
#include <utility>
#include <stdio.h>

namespace {

constexpr const char* kDocument = R"({
  "root": {"type": "column", "gap": 12, "width": "grow", "children": [
    {"type": "heading", "text": "A settings form", "level": 2},
    {"type": "secondary", "text": "Everything on this card comes from one JSON document."},
    {"type": "row", "gap": 8, "align": "KIV_ALIGN_CENTER", "children": [
      {"type": "label", "text": "Shortcut##keys"}, {"type": "kbd", "text": "Ctrl Shift P"},
      {"type": "code", "text": "kiv_doc_emit"}, {"type": "spacer"},
      {"type": "muted", "text": "muted"}, {"type": "separator"}, {"type": "link", "id": "help", "text": "Help"}]},
    {"type": "separator"},
    {"type": "menu_label", "text": "Profile"},
    {"type": "input", "id": "name", "placeholder": "Display name", "label": "Name"},
    {"type": "search", "id": "find"},
    {"type": "textarea", "id": "notes", "placeholder": "Notes", "height": 64},
    {"type": "nav_section", "text": "Actions"},
    {"type": "row", "gap": 8, "align": "KIV_ALIGN_CENTER", "children": [
      {"type": "button", "id": "save", "text": "Save", "variant": "KIV_BUTTON_PRIMARY"},
      {"type": "tooltip", "text": "Saves the form  \u00b7  Ctrl S"},
      {"type": "icon_button", "id": "copy", "text": "\ue0ba", "tooltip": "Copy"},
      {"type": "button_group", "children": [
        {"type": "button", "id": "day", "text": "Day"}, {"type": "button", "id": "week", "text": "Week"},
        {"type": "button", "id": "month", "text": "Month"}]}]},
    {"type": "scroll", "height": 70, "children": [
      {"type": "text", "text": "A scroll area holds what does not fit: this text and the picture slot below it."},
      {"type": "image", "width": 120, "height": 48, "radius": 8, "tint": "#6E8BFF"},
      {"type": "text", "text": "Its end closes one level, like every box."}]},
    {"type": "box", "dir": "KIV_ROW", "gap": 6, "children": [
      {"type": "muted", "text": "A time node draws nothing and reports the whole seconds since the start."},
      {"type": "time"}]}
  ]}
})";

// A form of buttons, toggles and choices whose values live in the host's variables.
constexpr const char* kChoices = R"({
  "root": {"type": "column", "gap": 10, "width": "grow", "children": [
    {"type": "heading", "text": "Buttons, toggles and choices", "level": 3},
    {"type": "checkbox", "id": "notify", "text": "Email me about replies", "description": "At most once a day"},
    {"type": "switch", "id": "sync", "text": "Sync over mobile data"},
    {"type": "row", "gap": 12, "children": [
      {"type": "radio", "id": "plan", "text": "Free plan"}, {"type": "chip", "id": "beta", "text": "Beta features"}]},
    {"type": "segmented", "id": "view", "text": "List|Board|Calendar"},
    {"type": "tabs", "id": "tab", "text": "General|Privacy|Advanced"},
    {"type": "toggle_group", "id": "format", "text": "Bold|Italic|Underline"},
    {"type": "row", "gap": 8, "align": "KIV_ALIGN_CENTER", "children": [
      {"type": "split_button", "id": "export", "text": "Export|As PDF|As CSV"},
      {"type": "confirm_button", "id": "delete", "text": "Delete", "variant": "KIV_BUTTON_DANGER"},
      {"type": "hold_button", "id": "reset", "text": "Hold to reset"},
      {"type": "copy_button", "id": "token", "text": "tok_3f9a"},
      {"type": "theme_toggle"}]},
    {"type": "column", "width": 220, "children": [
      {"type": "nav_item", "id": "inbox", "text": "Inbox", "badge": "4", "selected": true},
      {"type": "menu_item", "id": "rename", "text": "Rename", "shortcut": "F2"}, {"type": "menu_separator"},
      {"type": "menu_item", "id": "remove", "text": "Remove", "danger": true}]}
  ]}
})";

// The host's variables the choices form edits.
struct ChoiceValues {
    uint8_t notify = 1, sync = 0, beta = 0, bold = 0;
    int32_t plan = 1, view = 0, tab = 0;
};

struct Documents {
    kiv_doc_node* choices = nullptr;
    ChoiceValues values;
    kiv_doc_node* doc = nullptr;
    kiv_bind_store* store = nullptr;
    char error[256] = "";
    char last[64] = "none yet"; // the last event any frame reported
    int32_t events = 0; // reported by the last frame
};

Documents& documents() {
    static Documents d;
    if (!d.doc && !d.error[0]) {
        d.doc = kiv_doc_load(kDocument, 0, d.error, sizeof d.error);
        d.store = kiv_bind_store_create();
        d.choices = kiv_doc_load(kChoices, 0, d.error, sizeof d.error);
        // The split button's label lists its menu; the button itself shows only the first word.
        kiv_doc_set_text(d.choices, "export", "Export");
        ChoiceValues& v = d.values;
        for (auto [id, flag] : {std::pair{"notify", &v.notify}, {"sync", &v.sync}, {"beta", &v.beta}, {"format", &v.bold}})
            kiv_bind_bool(d.store, id, flag);
        for (auto [id, value] : {std::pair{"plan", &v.plan}, {"view", &v.view}, {"tab", &v.tab}})
            kiv_bind_int(d.store, id, value);
    }
    return d;
}

void values_card(kiv_ctx* ctx, Documents& d) {
    open_card(ctx, "What the host reads", fixed(280));
    char line[320];
    snprintf(line, sizeof line, "Last event: %s", d.last);
    text(ctx, line, 14, KIV_FONT_MEDIUM);
    snprintf(line, sizeof line, "Events this frame: %d", (int)d.events);
    caption(ctx, line);
    for (const char* id : {"name", "find", "notes"}) {
        const char* value = kiv_bind_get_text(d.store, id);
        snprintf(line, sizeof line, "%s: \"%s\"", id, value ? value : "");
        caption(ctx, line);
    }
    const ChoiceValues& v = d.values;
    snprintf(line, sizeof line, "notify %d  sync %d  beta %d  bold %d", v.notify, v.sync, v.beta, v.bold);
    caption(ctx, line);
    snprintf(line, sizeof line, "plan %d  view %d  tab %d", (int)v.plan, (int)v.view, (int)v.tab);
    caption(ctx, line);
    kiv_item_close(ctx);
}

} // namespace

void page_documents(kiv_ctx* ctx, Gallery*) {
    Documents& d = documents();
    open_cards(ctx);
    open_card(ctx, "Document", grow());
    if (!d.doc) {
        caption(ctx, d.error);
    } else {
        d.events = 0;
        for (kiv_doc_node* doc : {d.doc, d.choices}) {
            if (!doc) continue;
            d.events += kiv_doc_emit(ctx, doc, d.store);
            const char* fired = kiv_bind_last_event(d.store);
            if (fired[0]) snprintf(d.last, sizeof d.last, "%s", fired);
        }
        if (!d.choices) caption(ctx, d.error);
    }
    kiv_item_close(ctx);
    values_card(ctx, d);
    kiv_item_close(ctx);
}
