// Layout documents: one document, loaded once, emitting every kind that is wired to
// its widget, with the event it reported last and the values its fields keep in the
// bindings store or in the host's variables; a small one holding a toast node is
// emitted only in the frame its button is pressed; a file explorer of a menu bar and
// five dock panels; and, behind a switch, the document with a node of every kind (a
// toast node among them queues a toast each frame).
#include "gallery.h"

#include "documents/generated/all_kinds_document.h"
#include "documents/kiv_documents.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <stdio.h>
#include <string.h>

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
      {"type": "icon_button", "id": "copy", "text": "\ue09e", "tooltip": "Copy"},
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

// Value inputs bound to the host's variables: floats by address through the colour
// slot, the wheel's row as an int, the title as a text; the number, the amount and the
// shortcut live in the nodes' scratch blocks.
constexpr const char* kValueInputs = R"({
  "root": {"type": "column", "gap": 10, "width": "grow", "children": [
    {"type": "heading", "text": "Value inputs", "level": 3},
    {"type": "inline_edit", "id": "title", "placeholder": "Untitled"},
    {"type": "row", "gap": 12, "align": "KIV_ALIGN_END", "children": [
      {"type": "number", "id": "qty", "label": "Quantity", "width": 140},
      {"type": "money_input", "id": "price", "label": "Price", "symbol": "$", "decimals": 2, "width": 160},
      {"type": "scrub", "id": "opacity", "text": "Opacity", "step": 0.01, "format": "%.2f"}]},
    {"type": "slider", "id": "volume", "text": "Volume", "show_value": true, "format": "%.2f", "step": 0.01},
    {"type": "ruler_slider", "id": "zoom", "text": "Zoom", "step": 0.05, "format": "%.2f"},
    {"type": "histogram_slider", "id": "range", "text": "Range", "format": "%.2f"},
    {"type": "row", "gap": 12, "align": "KIV_ALIGN_CENTER", "children": [
      {"type": "wheel_picker", "id": "day", "text": "Mon|Tue|Wed|Thu|Fri|Sat|Sun", "rows": 5, "width": 100},
      {"type": "column", "gap": 8, "children": [
        {"type": "shortcut_recorder", "id": "keys", "placeholder": "Record a shortcut"},
        {"type": "dropzone", "id": "files", "title": "Drop images", "accept": "png;jpg", "compact": true}]}]},
    {"type": "signature_pad", "id": "sig", "height": 110, "placeholder": "Sign here"},
    {"type": "canvas", "id": "board", "height": 24}
  ]}
})";

// Feedback and display kinds: a banner bound to the host's flag, numbers from the
// nodes' numeric properties.
constexpr const char* kFeedback = R"({
  "root": {"type": "column", "gap": 10, "width": "grow", "children": [
    {"type": "heading", "text": "Feedback and display", "level": 3},
    {"type": "banner", "id": "notice", "text": "A new version is ready", "tone": "KIV_TONE_INFO",
     "action": "Restart", "dismissible": true},
    {"type": "alert", "id": "saved", "text": "Settings saved", "tone": "KIV_TONE_SUCCESS",
     "description": "They apply to every project."},
    {"type": "row", "gap": 10, "align": "KIV_ALIGN_CENTER", "children": [
      {"type": "badge", "text": "Beta", "tone": "KIV_TONE_VIOLET"},
      {"type": "avatar", "text": "Ada Lovelace", "size": 32, "status": "online"},
      {"type": "spinner", "size": 24, "style": "KIV_SPINNER_ORBIT"},
      {"type": "progress_ring", "text": "Upload", "value": 0.64, "size": 72},
      {"type": "password_strength", "text": "correct horse 9"}]},
    {"type": "progress", "value": 0.4, "label": "Indexing", "show_value": true},
    {"type": "meter", "text": "Disk"},
    {"type": "metric", "text": "1,204", "delta": 12.5, "delta_label": "vs last week"},
    {"type": "timeline_item", "text": "Deployed to staging", "time": "09:41", "tone": "KIV_TONE_SUCCESS",
     "last": true},
    {"type": "expandable_text", "id": "about", "lines": 2, "text": "Documents describe a screen as a tree of nodes. Each node names its kind, its shown text and its properties, and the host binds its own variables to the nodes' ids, so a screen can change without a rebuild of the program that shows it."},
    {"type": "checklist", "id": "setup", "title": "Get started", "description": "Steps appear as the host adds them"},
    {"type": "empty_state", "id": "none", "text": "No reports yet", "description": "Reports show up here."}
  ]}
})";

// Boxes and popups whose contents are their children in the tree. Order among siblings matters
// here: the context menu stands right after the button that asks for a right click, and the hover
// card right after the link it tells about, so nothing should be put between them. This document
// is emitted with the same store as the other forms, so a new id has to be chosen with their ids
// in mind: equal ids share a value.
constexpr const char* kContainers = R"({
  "root": {"type": "column", "gap": 10, "width": "grow", "children": [
    {"type": "heading", "text": "Containers and popups", "level": 3},
    {"type": "row", "gap": 10, "align": "KIV_ALIGN_CENTER", "children": [
      {"type": "menu", "id": "file", "text": "File", "children": [
        {"type": "menu_item", "id": "new", "text": "New"},
        {"type": "menu_item", "id": "open", "text": "Open"}]},
      {"type": "user_menu", "id": "me", "text": "Ada Lovelace", "detail": "ada@example.com", "compact": true,
       "children": [{"type": "menu_item", "id": "profile", "text": "Profile"}]},
      {"type": "button", "id": "right", "text": "Right-click me"},
      {"type": "context_menu", "id": "ctx", "children": [
        {"type": "menu_item", "id": "copy", "text": "Copy"},
        {"type": "menu_item", "id": "paste", "text": "Paste"}]}]},
    {"type": "row", "gap": 10, "align": "KIV_ALIGN_CENTER", "children": [
      {"type": "link", "text": "@grace"},
      {"type": "hover_card", "id": "grace", "children": [
        {"type": "text", "text": "Grace Hopper: compilers and COBOL."}]},
      {"type": "button_group", "children": [
        {"type": "button", "id": "left", "text": "Left"},
        {"type": "button", "id": "middle", "text": "Middle"},
        {"type": "button", "id": "end", "text": "Right"}]}]},
    {"type": "card", "pad": 12, "gap": 6, "children": [
      {"type": "text", "text": "A card holding a veiled secret:"},
      {"type": "row", "children": [
        {"type": "veil_begin", "id": "secret", "label": "Click to reveal"},
        {"type": "text", "text": "The launch code is 0000."}]}]},
    {"type": "expandable_card", "id": "more", "text": "Release notes", "description": "What changed",
     "children": [{"type": "text", "text": "Containers and popups now come from documents."}]},
    {"type": "split", "id": "panes", "height": 60, "children": [
      {"type": "text", "text": "A split with every child in its first pane"}]},
    {"type": "scroll", "height": 60, "children": [
      {"type": "text", "text": "Scroll 1"}, {"type": "text", "text": "Scroll 2"},
      {"type": "text", "text": "Scroll 3"}, {"type": "text", "text": "Scroll 4"}]},
    {"type": "reorder", "id": "order", "children": [
      {"type": "reorder_item", "children": [{"type": "text", "text": "A plain row of a reorder list"}]}]},
    {"type": "swipe_item", "id": "swipe", "children": [{"type": "text", "text": "A swipe row without actions"}]}
  ]}
})";

// Pickers, dates and modals: the switches share their ids with the dialog and the
// sheet, so they open them; the calendars and the gantt sit in an accordion.
constexpr const char* kPickers = R"({
  "root": {"type": "column", "gap": 10, "width": "grow", "children": [
    {"type": "heading", "text": "Pickers, dates and modals", "level": 3},
    {"type": "row", "gap": 12, "align": "KIV_ALIGN_END", "children": [
      {"type": "select", "id": "fruit", "text": "Apple|Banana|Cherry", "label": "Fruit", "width": 160},
      {"type": "multi_select", "id": "tags", "text": "Bug|Feature|Question|Docs", "label": "Tags",
       "searchable": true, "max_chips": 2, "width": 280}]},
    {"type": "path_bar", "id": "where", "text": "home|ada|projects|kiv", "icon": "\ue0c0"},
    {"type": "date_range_picker", "id": "stay", "label": "Stay", "width": 280},
    {"type": "row", "gap": 16, "children": [
      {"type": "switch", "id": "prefs", "text": "Preferences dialog"},
      {"type": "switch", "id": "filters", "text": "Filters sheet"}]},
    {"type": "dialog", "id": "prefs", "text": "Preferences", "description": "A dialog from a document.",
     "children": [
      {"type": "checkbox", "id": "compact", "text": "Compact rows"},
      {"type": "dialog_footer", "children": [{"type": "button", "id": "done", "text": "Done"}]}]},
    {"type": "sheet", "id": "filters", "text": "Filters", "description": "400 px wide: the document gives no size.",
     "children": [{"type": "multi_select", "id": "status", "text": "Open|Closed|Merged", "label": "Status"}]},
    {"type": "virtual_list", "id": "list", "height": 60, "children": [
      {"type": "text", "text": "A virtual list without rows holds its children."}]},
    {"type": "query_builder", "id": "query"},
    {"type": "accordion", "id": "calendars", "text": "Calendars and the gantt chart", "children": [
      {"type": "month_calendar", "id": "month", "cell_height": 60},
      {"type": "week_calendar", "id": "week", "height": 240, "start_hour": 8, "end_hour": 18},
      {"type": "gantt", "id": "plan", "height": 160}]}
  ]}
})";

// A file explorer as a newcomer writes it: a menu bar whose View menu holds more items
// than its card (it scrolls), and a dockspace of five panels in three leaves, each
// panel's content its children. The View items are added at load.
constexpr const char* kExplorerHead = R"json({
  "root": {"type": "column", "gap": 8, "width": "grow", "children": [
    {"type": "menu_bar", "children": [
      {"type": "menu_bar_menu", "text": "File", "children": [
        {"type": "menu_item", "id": "open", "text": "Open folder", "shortcut": "Ctrl O"},
        {"type": "menu_item", "id": "quit", "text": "Quit"}]},
      {"type": "menu_bar_menu", "text": "View", "children": [)json";
// Begins by closing what the head left open: the View menu's children, the menu, the bar's
// children and the bar. The panels are siblings of the dockspace, not its children, and the layout
// string names them by their text, such as "Files", not by their id "files", so a renamed panel
// must be changed in both places. The json delimiter is needed because texts such as "main()" hold
// a parenthesis followed by a quote, which would end a plain raw string.
constexpr const char* kExplorerTail = R"json(]}]},
    {"type": "dockspace_begin", "id": "explorer", "height": 320,
     "layout": "dock1 h0.3([*Files,Outline],v0.7([*Editor,Preview],[*Log]))"},
    {"type": "dock_panel_begin", "id": "files", "text": "Files", "children": [
      {"type": "tree", "id": "src", "text": "src", "children": [
        {"type": "tree", "id": "main_c", "text": "main.c", "leaf": true},
        {"type": "tree", "id": "log_c", "text": "log.c", "leaf": true}]}]},
    {"type": "dock_panel_begin", "id": "outline", "text": "Outline", "children": [
      {"type": "label", "text": "main()"}, {"type": "label", "text": "read_log()"}]},
    {"type": "dock_panel_begin", "id": "editor", "text": "Editor", "children": [
      {"type": "code", "text": "int main(void) { return read_log(\"app.log\"); }"}]},
    {"type": "dock_panel_begin", "id": "preview", "text": "Preview", "children": [
      {"type": "text", "text": "The preview of the selected file."}]},
    {"type": "dock_panel_begin", "id": "log", "text": "Log", "children": [
      {"type": "muted", "text": "12:00:01  opened src"}, {"type": "muted", "text": "12:00:02  read app.log"}]}
  ]}
})json";

// The toast is the root itself, with no box around it. It is loaded along with the other documents
// but emitted only on a click, because emitting it on each frame would queue a toast each time.
constexpr const char* kToast = R"({
  "root": {"type": "toast", "id": "saved", "text": "Saved from a document", "description": "A toast node queues one toast each time it is emitted.", "tone": "KIV_TONE_SUCCESS"}
})";

// The host's variables the choices form edits.
struct ChoiceValues {
    // Bytes, as kiv_bind_bool takes their addresses. Each is bound to the id of its own name
    // except bold, which is bound to "format", the toggle group that starts with Bold.
    uint8_t notify = 1, sync = 0, beta = 0, bold = 0;
    // view and tab are positions in the node's text split at the bars: view 0 is List, 1 is Board
    // and 2 is Calendar.
    int32_t plan = 1, view = 0, tab = 0;
};

// The host's variables the value inputs edit.
struct InputValues {
    // Bound together with its size, so the edit node knows how much room it has; a new length here
    // carries over by sizeof.
    char title[64] = "Quarterly report";
    // low is just the lower end of the "range" slider; the upper end lives in that node's scratch
    // block in the store. The defaults here are the values the sliders start from.
    float opacity = 0.8f, volume = 0.5f, zoom = 0.5f, low = 0.2f;
    // Row of the wheel counted from 0, so 2 is Wed.
    int32_t day = 2;
};

// What the page keeps from frame to frame: the loaded trees, the stores and the host's variables.
// The store is given the addresses of fields in here, so the object must stay in one place for as
// long as the store is used; documents() sees to that with a static. A null tree stands for a
// document that is not loaded or failed to load, and the cards test for it before they emit.
struct Documents {
    kiv_doc_node* choices = nullptr;
    ChoiceValues values;
    kiv_doc_node* inputs = nullptr;
    InputValues input_values;
    kiv_doc_node* doc = nullptr;
    kiv_bind_store* store = nullptr;
    // Shared by all the loads, so it holds one message at a time and does not tell which document
    // it came from.
    char error[256] = "";
    // Outlives the frame of the event: it is overwritten only when a document reports a new one,
    // so the name stays readable after the click.
    char last[64] = "none yet"; // the last event any frame reported
    int32_t events = 0; // reported by the last frame
    kiv_doc_node* feedback = nullptr;
    uint8_t notice = 1; // the banner's flag
    kiv_doc_node* containers = nullptr;
    kiv_doc_node* pickers = nullptr;
    kiv_doc_node* toast = nullptr;
    kiv_doc_node* explorer = nullptr;
    bool every_kind = false;
    kiv_doc_node* all_kinds = nullptr; // loaded the first time it is shown
    kiv_bind_store* all_kinds_store = nullptr;
};

// Hands out the page's single state and fills it on the first call. Loading and binding happen
// together here, before anything is emitted, so the first frame already shows the host's values
// instead of empty fields.
Documents& documents() {
    static Documents d;
    // Either a loaded document or an error text marks the attempt as made. Later calls then return
    // at once, so the documents are not parsed again and the bindings and starting values are not
    // set a second time over the user's changes.
    if (!d.doc && !d.error[0]) {
        // The literals are passed with a length of 0 and end at their terminating null; the
        // explorer text, built at run time, is passed with its real length.
        d.doc = kiv_doc_load(kDocument, 0, d.error, sizeof d.error);
        // Created whether or not the first document loaded, since values_card and the explorer use
        // the store in either case.
        d.store = kiv_bind_store_create();
        d.choices = kiv_doc_load(kChoices, 0, d.error, sizeof d.error);
        // The split button's label lists its menu; the button itself shows only the first word.
        kiv_doc_set_text(d.choices, "export", "Export");
        ChoiceValues& v = d.values;
        // The first entry spells out std::pair because the list's element type is deduced from it;
        // the entries after it are bare braces that are converted to that type. If the first were
        // bare as well, there would be nothing to deduce from.
        for (auto [id, flag] : {std::pair{"notify", &v.notify}, {"sync", &v.sync}, {"beta", &v.beta}, {"format", &v.bold}})
            kiv_bind_bool(d.store, id, flag);
        for (auto [id, value] : {std::pair{"plan", &v.plan}, {"view", &v.view}, {"tab", &v.tab}})
            kiv_bind_int(d.store, id, value);
        d.inputs = kiv_doc_load(kValueInputs, 0, d.error, sizeof d.error);
        InputValues& in = d.input_values;
        kiv_bind_text(d.store, "title", in.title, sizeof in.title);
        // Only the address goes through the colour slot: the cast lets a float stand where a
        // kiv_color pointer is expected, and the slider nodes read it back as a float. These ids
        // must therefore stay with nodes that do so. For a node that took the slot for a colour,
        // the bytes would mean something else.
        for (auto [id, value] : {std::pair{"opacity", &in.opacity}, {"volume", &in.volume}, {"zoom", &in.zoom},
                                 {"range", &in.low}})
            kiv_bind_color(d.store, id, (kiv_color*)(void*)value);
        kiv_bind_int(d.store, "day", &in.day);
        // The upper end of the range has no host variable, so its starting value is written into
        // the node's scratch block. With low at 0.2 the card then reads "range 0.20 to 0.75". The
        // block can be null, hence the test. values_card asks for it with the same id and the same
        // last argument, and the two calls must stay alike.
        if (auto* high = (float*)kiv_bind_scratch(d.store, "range", 1)) *high = 0.75f;
        // The same for the price, but as a double: the block has to be written and read as the
        // type the money input keeps there. 1249.5 is shown as "1249.50".
        if (auto* price = (double*)kiv_bind_scratch(d.store, "price", 8)) *price = 1249.5;
        d.feedback = kiv_doc_load(kFeedback, 0, d.error, sizeof d.error);
        kiv_bind_bool(d.store, "notice", &d.notice);
        d.containers = kiv_doc_load(kContainers, 0, d.error, sizeof d.error);
        d.pickers = kiv_doc_load(kPickers, 0, d.error, sizeof d.error);
        d.toast = kiv_doc_load(kToast, 0, d.error, sizeof d.error);
        // Joins head, items and tail into one JSON text; neither half can be parsed alone, as the
        // head ends inside an open list.
        std::string explorer = kExplorerHead;
        // Adds the items view1 to view25. The comma goes before each item but the first, so the
        // list neither starts nor ends with one, which JSON would reject.
        for (int i = 1; i <= 25; i++)
            explorer += std::string(i > 1 ? "," : "") + "{\"type\": \"menu_item\", \"id\": \"view" +
                        std::to_string(i) + "\", \"text\": \"View item " + std::to_string(i) + "\"}";
        explorer += kExplorerTail;
        d.explorer = kiv_doc_load(explorer.c_str(), explorer.size(), d.error, sizeof d.error);
    }
    return d;
}

// Shows the values as plain text, partly from the host's variables and partly from the store,
// which proves that the bindings work both ways. It runs after the forms have been emitted, so it
// shows what they changed in this same frame.
void values_card(kiv_ctx* ctx, Documents& d) {
    open_card(ctx, "What the host reads", fixed(280));
    // One buffer serves every line. Notes can be longer than it; snprintf then cuts the text and
    // still ends it with a null.
    char line[320];
    snprintf(line, sizeof line, "Last event: %s", d.last);
    text(ctx, line, 14, KIV_FONT_MEDIUM);
    // Counts the documents of the first card. The explorer is emitted after this card, so its
    // events are added later, and the name of one shows up here on the next frame.
    snprintf(line, sizeof line, "Events this frame: %d", (int)d.events);
    caption(ctx, line);
    for (const char* id : {"name", "find", "notes"}) {
        const char* value = kiv_bind_get_text(d.store, id);
        // Passing null for %s is undefined, so an id without a text is shown as "".
        snprintf(line, sizeof line, "%s: \"%s\"", id, value ? value : "");
        caption(ctx, line);
    }
    const ChoiceValues& v = d.values;
    snprintf(line, sizeof line, "notify %d  sync %d  beta %d  bold %d", v.notify, v.sync, v.beta, v.bold);
    caption(ctx, line);
    snprintf(line, sizeof line, "plan %d  view %d  tab %d  notice %d", (int)v.plan, (int)v.view, (int)v.tab,
             (int)d.notice);
    caption(ctx, line);
    const InputValues& in = d.input_values;
    snprintf(line, sizeof line, "title \"%s\"  day %d", in.title, (int)in.day);
    caption(ctx, line);
    snprintf(line, sizeof line, "opacity %.2f  volume %.2f  zoom %.2f", (double)in.opacity, (double)in.volume,
             (double)in.zoom);
    caption(ctx, line);
    // The same ids and last arguments as in documents(), so these are the blocks filled there and
    // edited by the nodes since. A null block is printed as 0 for the numbers, and the shortcut's
    // line is left out.
    const auto* high = (const float*)kiv_bind_scratch(d.store, "range", 1);
    const auto* price = (const double*)kiv_bind_scratch(d.store, "price", 8);
    const auto* chord = (const kiv_chord*)kiv_bind_scratch(d.store, "keys", 8);
    snprintf(line, sizeof line, "range %.2f to %.2f  price %.2f", (double)in.low, high ? (double)*high : 0.0,
             price ? *price : 0.0);
    caption(ctx, line);
    // These ids have no host variable, so the store is asked for them. "tags" has a flag for each
    // option, and reading it as a single bool gives the first, Bug. "prefs" and "filters" are the
    // flags that each switch shares with its dialog or sheet, so they also tell whether that one
    // is open.
    snprintf(line, sizeof line, "fruit %d  first tag %d  preferences %d  filters %d", (int)kiv_bind_get_int(d.store, "fruit"),
             (int)kiv_bind_get_bool(d.store, "tags"), (int)kiv_bind_get_bool(d.store, "prefs"),
             (int)kiv_bind_get_bool(d.store, "filters"));
    caption(ctx, line);
    if (chord) {
        uint64_t packed;
        // kiv_chord_text takes the chord packed into an integer. Copying the bytes avoids reading
        // the block through a pointer of another type.
        memcpy(&packed, chord, sizeof packed);
        snprintf(line, sizeof line, "shortcut \"%s\"", kiv_chord_text(ctx, packed));
        caption(ctx, line);
    }
    kiv_item_close(ctx);
}

// Every kind of the registry, each under its own name, in a scroll box of its own with
// a store of its own, so its nodes never share values with the cards above.
void every_kind_card(kiv_ctx* ctx, Documents& d) {
    open_card(ctx, "Every kind", grow());
    kiv_switch(ctx, "Show a node of every kind", &d.every_kind, nullptr);
    // With the switch off nothing is emitted, so the toast node stops queueing toasts, while the
    // loaded tree and its store are kept for the next time.
    if (d.every_kind) {
        if (!d.all_kinds) {
            d.all_kinds = kiv_doc_load(kiv_all_kinds_document, 0, d.error, sizeof d.error);
            d.all_kinds_store = kiv_bind_store_create();
        }
        kiv_scroll_options o{};
        // The scroll box is known by this id, so it should differ from those of other scroll
        // boxes.
        o.id = "every kind";
        o.height = fixed(640);
        o.fade_edges = 1;
        kiv_scroll_begin(ctx, &o);
        // Both branches sit between the scroll's begin and end, so the two stay paired when the
        // document is missing. The count that kiv_doc_emit returns is dropped here, so events from
        // this card do not reach d.events or d.last.
        if (d.all_kinds)
            kiv_doc_emit(ctx, d.all_kinds, d.all_kinds_store);
        else
            caption(ctx, d.error);
        kiv_scroll_end(ctx);
    }
    kiv_item_close(ctx);
}

// The explorer document in a card of its own, under the events of the page's store.
void explorer_card(kiv_ctx* ctx, Documents& d) {
    open_card(ctx, "A file explorer from a document", grow());
    if (d.explorer) {
        // Uses the page's store, so the ids of the explorer live beside those of the forms. The
        // count is added to what the forms reported, not put in its place.
        d.events += kiv_doc_emit(ctx, d.explorer, d.store);
        const char* fired = kiv_bind_last_event(d.store);
        // An empty string means that nothing fired; skipping it keeps the earlier name in d.last.
        // A name too long for the buffer is cut.
        if (fired[0]) snprintf(d.last, sizeof d.last, "%s", fired);
    } else {
        caption(ctx, d.error);
    }
    kiv_item_close(ctx);
}

} // namespace

// Builds the page anew on each call. The order carries data: the forms are emitted first and set
// the event count and the last event, values_card then prints them, and the explorer adds its own
// afterwards.
void page_documents(kiv_ctx* ctx, Gallery*) {
    Documents& d = documents();
    open_cards(ctx);
    open_card(ctx, "Document", grow());
    if (!d.doc) {
        caption(ctx, d.error);
    } else {
        // Reset before the loop, because each document adds its count to the total.
        d.events = 0;
        // True only in the frame of the click, which is what limits the toast to one.
        const bool toast = kiv_button(ctx, "Queue a toast from a document", nullptr) != 0;
        // The documents appear in the card in this order. The toast's place holds a null pointer
        // of the same type when the button was not pressed; the conditional gives it the type
        // kiv_doc_node*, so the list's element type can still be deduced.
        for (kiv_doc_node* doc : {d.doc, d.choices, d.inputs, d.feedback, d.containers, d.pickers,
                                  toast ? d.toast : nullptr}) {
            // Skips the toast on ordinary frames and also any document that failed to load, so one
            // bad document does not take the others with it.
            if (!doc) continue;
            d.events += kiv_doc_emit(ctx, doc, d.store);
            // Read after each emit, not once at the end. If two documents report something in the
            // same frame, the later one in the list is kept.
            const char* fired = kiv_bind_last_event(d.store);
            if (fired[0]) snprintf(d.last, sizeof d.last, "%s", fired);
        }
        // d.doc needs no test in this branch. The toast is tested by its own pointer, not by the
        // click, so a failed load shows even if the button is not pressed. The explorer is left
        // out because its card shows the error itself.
        if (!d.choices || !d.inputs || !d.feedback || !d.containers || !d.pickers || !d.toast) caption(ctx, d.error);
    }
    kiv_item_close(ctx);
    values_card(ctx, d);
    // Ends the group that open_cards began, so the first two cards share it and the explorer and
    // the card of every kind follow outside it.
    kiv_item_close(ctx);
    explorer_card(ctx, d);
    every_kind_card(ctx, d);
}
