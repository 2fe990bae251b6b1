// Dialogs, sheets and selects: selects plain, captioned with icons, searchable over a
// long list and disabled; multi selects with chips and a "+n" badge, searchable with
// icons, and with two chips at most; a dialog that drags by its header and resizes by its edges,
// with a field and a select inside; a dialog that opens a second one above it; a
// persistent one; and a sheet from each side of the window.
#include "gallery.h"
#include "widgets/pickers/kiv_pickers.h"

#include <stdio.h>

namespace {

// State of the page, kept in one instance because the cards are rebuilt on each call and hold
// nothing themselves. The int32_t fields other than saved are indices into the name arrays below;
// the bytes are on/off flags. A button opens a dialog or sheet by setting its flag to 1, and the
// dialog gets the flag's address, so it can be closed from either side by writing 0.
struct Dialogs {
    int32_t fruit = -1;
    int32_t status = 1;
    int32_t country = 0;
    int32_t locked = 2;
    uint8_t editor = 0, stacked = 0, confirm = 0, persistent = 0;
    uint8_t sheets[4] = {0, 0, 0, 0};
    char name[64] = "Quarterly report";
    int32_t dialog_colour = 0;
    int32_t saved = 0;
    // One byte for each entry of kToppings, so the two lengths must stay equal. At the start
    // Cheese, Olives, Peppers and Basil are on, one more than the three chips the tooltip speaks
    // of.
    uint8_t toppings[6] = {1, 0, 1, 1, 0, 1};
    // Needs as many bytes as kCountries has names, now 43: the multi select gets its count from
    // the names and a bare pointer to these flags, so a country added there needs a byte here.
    uint8_t visited[43] = {};
    uint8_t labels[4] = {1, 1, 1, 0};
};

Dialogs dialogs;

const char* const kFruits[] = {"Apple", "Banana", "Cherry", "Damson", "Elderberry"};
const char* const kStatus[] = {"Draft", "In review", "Published"};
// Runs parallel to kStatus: the icon at an index belongs to the status at the same index.
const char* const kStatusIcons[] = {KIV_ICON_FILE, KIV_ICON_INFO, KIV_ICON_CIRCLE_CHECK};
const char* const kCountries[] = {
    "Argentina", "Australia", "Austria",   "Belgium",     "Brazil",       "Canada",        "Chile",
    "China",     "Colombia",  "Czechia",   "Denmark",     "Egypt",        "Finland",       "France",
    "Germany",   "Greece",    "Hungary",   "India",       "Indonesia",    "Ireland",       "Israel",
    "Italy",     "Japan",     "Kenya",     "Mexico",      "Netherlands",  "New Zealand",   "Nigeria",
    "Norway",    "Peru",      "Poland",    "Portugal",    "South Africa", "South Korea",   "Spain",
    "Sweden",    "Switzerland", "Thailand", "Turkey",     "Ukraine",      "United Kingdom", "United States",
    "Vietnam"};
const char* const kColours[] = {"Slate", "Ocean", "Forest", "Sunset"};
const char* const kToppings[] = {"Cheese", "Mushrooms", "Olives", "Peppers", "Onions", "Basil"};
const char* const kLabels[] = {"Bug##label", "Feature##label", "Question##label", "Docs##label"};
const char* const kLabelIcons[] = {KIV_ICON_FILE, KIV_ICON_INFO, KIV_ICON_CIRCLE_CHECK, KIV_ICON_FILE};

constexpr int32_t count_of(const char* const* items, size_t bytes) { return (int32_t)(bytes / sizeof *items); }
// Takes the name of an array, not a pointer: sizeof a pointer is the pointer's own size, which
// would give a count of 1. With 8-byte pointers kFruits takes 40 bytes, and 40 / 8 gives 5.
#define GALLERY_COUNT(a) count_of(a, sizeof a)

void selects_card(kiv_ctx* ctx) {
    open_card(ctx, "Selects", grow());
    kiv_select_options plain{};
    plain.placeholder = "Pick a fruit";
    // The cast drops the const of the array's elements, which the parameter type does not have.
    // The index starts at -1, which matches no fruit, so this is the select that needs a
    // placeholder.
    kiv_select(ctx, "Fruit", (const char**)kFruits, GALLERY_COUNT(kFruits), &dialogs.fruit, &plain);

    kiv_select_options icons{};
    icons.label = "Status";
    icons.icons = (const char**)kStatusIcons;
    kiv_select(ctx, "Status", (const char**)kStatus, GALLERY_COUNT(kStatus), &dialogs.status, &icons);
    kiv_tooltip(ctx, "Where the document stands");

    kiv_select_options search{};
    search.label = "Country";
    search.searchable = 1;
    kiv_select(ctx, "Country", (const char**)kCountries, GALLERY_COUNT(kCountries), &dialogs.country, &search);

    kiv_select_options off{};
    off.label = "Locked";
    off.disabled = 1;
    kiv_select(ctx, "Locked", (const char**)kFruits, GALLERY_COUNT(kFruits), &dialogs.locked, &off);
    kiv_item_close(ctx);
}

void multi_selects_card(kiv_ctx* ctx) {
    open_card(ctx, "Multi selects", grow());
    kiv_multi_select_options toppings{};
    toppings.label = "Toppings";
    kiv_multi_select(ctx, "Toppings", kToppings, GALLERY_COUNT(kToppings), dialogs.toppings, &toppings);
    kiv_tooltip(ctx, "Three chips, then a count of the rest");

    kiv_multi_select_options visited{};
    visited.label = "Countries visited";
    visited.placeholder = "None yet";
    visited.searchable = 1;
    kiv_multi_select(ctx, "Visited", kCountries, GALLERY_COUNT(kCountries), dialogs.visited, &visited);

    kiv_multi_select_options labels{};
    labels.label = "Labels (two chips at most)";
    labels.icons = kLabelIcons;
    // Three of the four labels are on at the start, so one is already over this limit.
    labels.max_chips = 2;
    kiv_multi_select(ctx, "Labels", kLabels, GALLERY_COUNT(kLabels), dialogs.labels, &labels);
    kiv_item_close(ctx);
}

void editor_dialog(kiv_ctx* ctx) {
    kiv_dialog_options o{};
    o.description = "Drag the header to move it; drag an edge to resize it.";
    o.draggable = 1;
    o.resizable = 1;
    // A closed dialog returns here, before any of its widgets are built; kiv_dialog_end is reached
    // only after a begin that returned nonzero.
    if (!kiv_dialog_begin(ctx, "Edit report", &dialogs.editor, &o)) return;
    kiv_input_options field{};
    field.placeholder = "Name";
    kiv_text_field(ctx, kiv_id_hash(ctx, "Name"), dialogs.name, sizeof dialogs.name, &field, 0, 0, nullptr);
    kiv_select_options colour{};
    colour.label = "Colour";
    kiv_select(ctx, "Colour", (const char**)kColours, GALLERY_COUNT(kColours), &dialogs.dialog_colour, &colour);
    kiv_dialog_footer_begin(ctx);
    kiv_button_options ghost{};
    ghost.variant = KIV_BUTTON_GHOST;
    if (kiv_button(ctx, "Cancel", &ghost)) dialogs.editor = 0;
    // There is nothing to copy on saving, since the field and the select write straight into
    // dialogs. The flag is cleared in the middle of the body, so the footer and the dialog must
    // still be ended below.
    if (kiv_button(ctx, "Save", nullptr)) {
        dialogs.saved++;
        dialogs.editor = 0;
    }
    kiv_dialog_footer_end(ctx);
    kiv_dialog_end(ctx);
}

// The two dialogs are siblings, each with its own flag: the second begins after the first has
// ended, not inside its body.
void stacked_dialogs(kiv_ctx* ctx) {
    kiv_dialog_options first{};
    first.description = "This one opens a second dialog above it; Esc closes the one on top.";
    if (kiv_dialog_begin(ctx, "Delete files", &dialogs.stacked, &first)) {
        caption(ctx, "12 files are selected.");
        kiv_dialog_footer_begin(ctx);
        // The second dialog's begin further down reads this flag in the same call, so it need not
        // wait a frame.
        if (kiv_button(ctx, "Delete", nullptr)) dialogs.confirm = 1;
        kiv_dialog_footer_end(ctx);
        kiv_dialog_end(ctx);
    }
    kiv_dialog_options second{};
    second.description = "The files cannot be brought back.";
    second.width = 360;
    if (kiv_dialog_begin(ctx, "Are you sure?", &dialogs.confirm, &second)) {
        kiv_dialog_footer_begin(ctx);
        kiv_button_options ghost{};
        ghost.variant = KIV_BUTTON_GHOST;
        if (kiv_button(ctx, "Keep them", &ghost)) dialogs.confirm = 0;
        // Clears both flags, so the first dialog goes too, while "Keep them" clears confirm alone
        // and returns to it.
        if (kiv_button(ctx, "Delete for good", nullptr)) dialogs.confirm = dialogs.stacked = 0;
        kiv_dialog_footer_end(ctx);
        kiv_dialog_end(ctx);
    }
}

// No code on this page clears dialogs.persistent; that is left to the dialog's close button,
// through the address passed to kiv_dialog_begin.
void persistent_dialog(kiv_ctx* ctx) {
    kiv_dialog_options o{};
    o.description = "Esc and clicks outside leave it open; the close button closes it.";
    o.persistent = 1;
    if (!kiv_dialog_begin(ctx, "Installing update", &dialogs.persistent, &o)) return;
    caption(ctx, "Step 2 of 3: copying files.");
    kiv_dialog_end(ctx);
}

void dialogs_card(kiv_ctx* ctx) {
    open_card(ctx, "Dialogs", grow());
    caption(ctx, "Dialogs stack in the order they open; only the top one reacts to Esc and to clicks on the "
                 "dimmed window around it.");
    open_row(ctx, 8);
    if (kiv_button(ctx, "Edit report", nullptr)) dialogs.editor = 1;
    if (kiv_button(ctx, "Two dialogs", nullptr)) dialogs.stacked = 1;
    if (kiv_button(ctx, "Persistent", nullptr)) dialogs.persistent = 1;
    // Closes the row of buttons; the second close below ends the card.
    kiv_item_close(ctx);
    char line[64];
    snprintf(line, sizeof line, "Saved %d times", (int)dialogs.saved);
    caption(ctx, line);
    kiv_item_close(ctx);
    // The dialogs come after the card is closed, so they are not laid out inside it, and after the
    // buttons, so a flag set by a click is seen in the same call. They are called whether open or
    // not, as each tests its own flag.
    editor_dialog(ctx);
    stacked_dialogs(ctx);
    persistent_dialog(ctx);
}

void sheets_card(kiv_ctx* ctx) {
    static const char* const titles[4] = {"Details", "Filters", "Activity", "Search"};
    static const char* const buttons[4] = {"Right", "Left", "Bottom", "Top"};
    open_card(ctx, "Sheets", grow());
    caption(ctx, "A panel that slides in from a side of the window; its body scrolls.");
    open_row(ctx, 8);
    // The index serves as side, as flag and as place in both name arrays, so their order must
    // follow the side values: button 2, "Bottom", opens the sheet titled "Activity".
    for (int32_t side = 0; side < 4; side++)
        if (kiv_button(ctx, buttons[side], nullptr)) dialogs.sheets[side] = 1;
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    for (int32_t side = 0; side < 4; side++) {
        kiv_sheet_options o{};
        o.side = side;
        // The sides from KIV_SIDE_BOTTOM on get a size of 260; the others pass 0 and name no size.
        o.size = side >= KIV_SIDE_BOTTOM ? 260.0f : 0.0f;
        o.description = "Everything here scrolls inside the sheet.";
        // The flags are independent, so a closed sheet skips only its own body and the loop goes
        // on to the next side.
        if (!kiv_sheet_begin(ctx, titles[side], &dialogs.sheets[side], &o)) continue;
        for (int i = 1; i <= 30; i++) {
            char line[48];
            snprintf(line, sizeof line, "%s entry %d", titles[side], i);
            kiv_text(ctx, line, nullptr);
        }
        kiv_sheet_end(ctx);
    }
}

} // namespace

void page_dialogs(kiv_ctx* ctx, Gallery*) {
    open_cards(ctx);
    selects_card(ctx);
    multi_selects_card(ctx);
    dialogs_card(ctx);
    sheets_card(ctx);
    // Closes what open_cards opened; each card above has closed itself.
    kiv_item_close(ctx);
}
