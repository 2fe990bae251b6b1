// Basic widgets: text styles, buttons and button groups, text fields, a scroll box,
// segmented controls and tabs, badges, avatars and cards, a reorderable task list and
// swipeable mail rows.
#include "gallery.h"

#include <initializer_list>
#include <stdio.h>

namespace {

// Shows the button options in three rows. A button call both declares the button and returns
// whether it was clicked, so the click is handled on the spot. The first row adds to g->clicks,
// the group sets g->span, and the results of the other buttons are dropped.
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
    // The label follows from the size, with "Large" as the fallback of the chain. A fourth size
    // added to this list would also read "Large" until it gets a case of its own.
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
    kiv_icon_button(ctx, KIV_ICON_SEARCH, &tip);
    kiv_item_close(ctx);
    open_row(ctx, 8);
    kiv_button_group_begin(ctx);
    const char* const spans[] = {"Day", "Week", "Month"};
    for (int32_t i = 0; i < 3; i++) {
        kiv_button_options o{};
        // The selection is read before the click is handled. With span 0, a click on "Month" still
        // draws "Day" as selected in this frame; span then becomes 2 and the next frame shows the
        // change.
        o.selected = i == g->span;
        if (kiv_button(ctx, spans[i], &o)) g->span = i;
    }
    kiv_button_group_end(ctx);
    // Placed after the variant buttons, so the number already includes a click made in this frame.
    kiv_textf(ctx, "Clicked %d times", g->clicks);
    kiv_item_close(ctx);
    // The second close ends the card, the first one the row. Each open_row and open_card needs its
    // own kiv_item_close, or the widgets that follow would land inside the box left open.
    kiv_item_close(ctx);
}

// The status button's run: busy for a while, then done or failed, then idle again.
void step_status(kiv_ctx* ctx, Gallery* g) {
    // Time spent in the current state. It is meaningful because each change of state also stamps
    // status_since, here and in the click handler of action_buttons_card.
    const double age = kiv_ctx_time(ctx) - g->status_since;
    // The parity of status_runs picks the outcome, and the click has already raised it: a run that
    // brings it to 1 ends in the error state, one that brings it to 2 in success. The second test
    // relies on the success and error states being numbered above busy, and idle not.
    int32_t next = g->status;
    if (g->status == KIV_BUTTON_STATE_BUSY && age > 1.5)
        next = g->status_runs % 2 ? KIV_BUTTON_STATE_ERROR : KIV_BUTTON_STATE_SUCCESS;
    else if (g->status > KIV_BUTTON_STATE_BUSY && age > 1.8)
        next = KIV_BUTTON_STATE_IDLE;
    // The time is stamped on a change alone. Stamping it in each frame would keep age near zero,
    // and no state would ever run out.
    if (next != g->status) {
        g->status = next;
        g->status_since = kiv_ctx_time(ctx);
    }
    // A state that ends by time brings no input with it, so another frame has to be asked for
    // while the button is not idle. With a wake every 0.1 the end of a state is noticed soon after
    // its limit. In the idle state the requests stop.
    if (g->status != KIV_BUTTON_STATE_IDLE) kiv_ctx_request_wake(ctx, 0.1f);
}

// Shows buttons whose click is more than a single press. The confirm, hold and first split button
// write what happened into g->action, which the caption at the bottom displays; the latest one
// overwrites the earlier text.
void action_buttons_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Action buttons", grow());
    open_row(ctx, 8);
    // Advances the state before the button is drawn, so a state that has just run out is not shown
    // for one more frame.
    step_status(ctx, g);
    kiv_status_button_options status{};
    status.busy_label = "Publishing";
    // A click starts a new run: state, start time and run count have to change together, since
    // step_status works out both the end and the outcome from them. The button was given the old
    // state, so "Publishing" appears in the next frame.
    if (kiv_status_button(ctx, "Publish", g->status, &status)) {
        g->status = KIV_BUTTON_STATE_BUSY;
        g->status_since = kiv_ctx_time(ctx);
        g->status_runs++;
    }
    // The size comes from sizeof, which works because action is an array inside Gallery. If it
    // became a pointer, sizeof would give the size of the pointer and cut the text short.
    if (kiv_confirm_button(ctx, "Delete project", nullptr)) snprintf(g->action, sizeof g->action, "Project deleted");
    kiv_hold_button_options hold{};
    hold.icon = KIV_ICON_TRIANGLE_ALERT;
    if (kiv_hold_button(ctx, "Hold to wipe", &hold)) snprintf(g->action, sizeof g->action, "Wiped");
    kiv_item_close(ctx);
    open_row(ctx, 8);
    const char* const saves[] = {"Save as copy", "Save and close", "Export"};
    // Runs parallel to saves, one entry per menu item, with null for an item that has no icon.
    // Both arrays need as many entries as the count passed to the button, 3 here.
    const char* const save_icons[] = {nullptr, nullptr, KIV_ICON_COPY};
    kiv_split_button_options split{};
    split.item_icons = save_icons;
    // The result is 0 for the main part and one more than the index for a menu item, hence the
    // minus one below: 2 means saves[1], "Save and close". A negative result matches neither test
    // and leaves the text as it was.
    const int32_t saved = kiv_split_button(ctx, "Save", saves, 3, &split);
    if (saved == 0) snprintf(g->action, sizeof g->action, "Saved");
    if (saved > 0) snprintf(g->action, sizeof g->action, "%s", saves[saved - 1]);
    kiv_split_button_options outline{};
    outline.variant = KIV_BUTTON_OUTLINE;
    outline.size = KIV_SIZE_SM;
    // Reuses the same items to show the outlined small form. Its result is dropped, so choosing an
    // item here does not change the caption.
    kiv_split_button(ctx, "Merge", saves, 3, &outline);
    kiv_code(ctx, "npm install kiv");
    kiv_copy_button(ctx, "install", "npm install kiv");
    kiv_theme_toggle(ctx);
    kiv_theme_switcher(ctx, &g->theme_choice, 1);
    kiv_item_close(ctx);
    caption(ctx, g->action[0] ? g->action : "Confirm asks twice; hold fills before it fires.");
    kiv_item_close(ctx);
}

// Takes no Gallery because nothing here has state to keep: the texts are constant and the link's
// result is not used.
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

// The widgets edit the character arrays in Gallery directly, which is how the text survives from
// one frame to the next. Each call passes the array's full size as its capacity, and the string
// ids tell the fields apart.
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
    // Low enough that the list has to scroll: the 19 gaps of 6 between 20 rows take 114 of the
    // 140, which leaves 26 for the rows themselves.
    o.height = fixed(140);
    o.gap = 6;
    o.fade_edges = 1;
    kiv_scroll_begin(ctx, &o);
    for (int32_t i = 1; i <= 20; i++) kiv_textf(ctx, "Row %d of a list longer than its box", (int)i);
    kiv_scroll_end(ctx);
    caption(ctx, "The wheel or the bar moves the view; the edges fade.");
    kiv_item_close(ctx);
}

// Icon-font glyphs the demos below use.
constexpr const char* kIconGrid = KIV_ICON_GRID;
constexpr const char* kIconList = KIV_ICON_LIST;
constexpr const char* kIconCalendar = KIV_ICON_CALENDAR;
constexpr const char* kIconHome = KIV_ICON_HOUSE;
constexpr const char* kIconActivity = KIV_ICON_ACTIVITY;
constexpr const char* kIconUsers = KIV_ICON_USERS;
constexpr const char* kIconShield = KIV_ICON_SHIELD;
constexpr const char* kIconCheck = KIV_ICON_CHECK;

// Shows the segmented control and the tabs. Each control receives the address of an index in
// Gallery and changes it in place, so there are no results to handle here.
void segmented_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Segmented control and tabs", grow());
    const char* ranges[] = {"Day", "Week", "Month", "Year"};
    open_row(ctx, 12);
    kiv_segmented_with_options(ctx, "gallery-range", ranges, 4, &g->range, nullptr);
    const char* views[] = {"##grid", "##list", "##calendar"};
    // Matched to views by position. A new view needs an entry in both arrays and a higher count in
    // the call.
    const char* view_icons[] = {kIconGrid, kIconList, kIconCalendar};
    kiv_segmented_options icons{};
    icons.icons = view_icons;
    icons.size = KIV_SIZE_SM;
    kiv_segmented_with_options(ctx, "gallery-view", views, 3, &g->view, &icons);
    kiv_item_close(ctx);
    const char* densities[] = {"Compact", "Comfortable", "Spacious"};
    // Both sizes, and the narrow one further down, edit the same g->density, so a choice in one
    // moves the other two. Their ids have to differ all the same, because each is a separate
    // widget.
    for (int32_t size : {KIV_SIZE_SM, KIV_SIZE_LG}) {
        kiv_segmented_options o{};
        o.size = size;
        kiv_segmented_with_options(ctx, size == KIV_SIZE_SM ? "gallery-density-sm" : "gallery-density-lg", densities,
                                   3, &g->density, &o);
    }
    caption(ctx, "Squeezed into 250 px, the segments pad less:");
    kiv_box_options narrow{};
    narrow.width = fixed(250);
    open_box(ctx, 0, narrow);
    kiv_segmented_with_options(ctx, "gallery-density-narrow", densities, 3, &g->density, nullptr);
    kiv_item_close(ctx);

    const char* sections[] = {"Overview", "Activity", "Members", "Billing", "Integrations", "Security", "Advanced"};
    // One entry per section, null where a tab has no icon. The array has to be as long as
    // sections, since the tabs are given a single count of 7 for both.
    const char* section_icons[] = {kIconHome, kIconActivity, kIconUsers, nullptr, nullptr, kIconShield, nullptr};
    kiv_tabs_options underline{};
    underline.icons = section_icons;
    kiv_tabs(ctx, "gallery-sections", sections, 7, &g->section, &underline);
    // Read after the tabs have had the chance to change it. g->section has to stay between 0 and 6
    // to index the array.
    kiv_textf(ctx, "Showing %s", sections[g->section]);
    const char* filters[] = {"All", "Open", "Closed", "Drafts"};
    kiv_tabs_options pill{};
    pill.variant = KIV_TABS_PILL;
    kiv_tabs(ctx, "gallery-filters", filters, 4, &g->filter_tab, &pill);
    // Changes the options object that the filter tabs have already used, so full width applies to
    // the plan tabs alone. Moving this line up would stretch both.
    pill.full_width = 1;
    const char* plans[] = {"Monthly", "Yearly"};
    kiv_tabs(ctx, "gallery-plan", plans, 2, &g->plan, &pill);
    kiv_item_close(ctx);
}

// Builds its samples from tables and holds no state. The badge loop runs once soft and once solid,
// which gives two wrapping rows of nine tones.
void badges_card(kiv_ctx* ctx) {
    open_card(ctx, "Badges and avatars", grow());
    const char* tones[] = {"Neutral", "Info", "Success", "Warning", "Danger", "Violet", "Teal", "Rose", "Accent"};
    for (uint8_t solid : {0, 1}) {
        kiv_box_options wrap{};
        wrap.dir = KIV_ROW;
        wrap.wrap = 1;
        wrap.gap = 6;
        wrap.width = grow();
        open_box(ctx, 0, wrap);
        // The tone is also the index into tones, so the names have to follow the order of the
        // KIV_TONE values, from neutral at 0 to accent at 8. A tone inserted in the middle needs
        // its name at the same place.
        for (int32_t tone = KIV_TONE_NEUTRAL; tone <= KIV_TONE_ACCENT; tone++) {
            kiv_badge_options o{};
            o.tone = tone;
            o.solid = solid;
            kiv_badge(ctx, tones[tone], &o);
        }
        kiv_item_close(ctx);
    }
    open_row(ctx, 6);
    kiv_badge_options dot{};
    dot.tone = KIV_TONE_SUCCESS;
    dot.dot = 1;
    dot.size = KIV_SIZE_SM;
    kiv_badge(ctx, "Live", &dot);
    kiv_badge_options icon{};
    icon.tone = KIV_TONE_INFO;
    icon.icon = kIconCheck;
    kiv_badge(ctx, "Verified", &icon);
    kiv_badge_options large{};
    large.tone = KIV_TONE_VIOLET;
    large.size = KIV_SIZE_LG;
    large.dot = 1;
    kiv_badge(ctx, "Large", &large);
    kiv_item_close(ctx);

    open_row(ctx, 10);
    struct Person {
        const char* name;
        const char* status;
        uint8_t square;
    };
    // The entries also cover the absent values: one has a name but no status, and the last has
    // neither, so the avatar's look without them is on show too.
    const Person people[] = {{"Ada Lovelace", "online", 0}, {"Grace Hopper", "busy", 0}, {"Alan Turing", "away", 0},
                             {"Edsger Dijkstra", "offline", 0}, {"Barbara Liskov", nullptr, 1}, {nullptr, nullptr, 0}};
    for (const Person& p : people) {
        kiv_avatar_options o{};
        o.status = p.status;
        o.square = p.square;
        kiv_avatar(ctx, p.name, &o);
    }
    kiv_avatar_options big{};
    big.size = 48;
    big.status = "online";
    kiv_avatar(ctx, "Ken Thompson", &big);
    kiv_item_close(ctx);
    const char* team[] = {"Ada Lovelace", "Grace Hopper", "Alan Turing", "Edsger Dijkstra",
                          "Barbara Liskov", "Ken Thompson", "Donald Knuth"};
    open_row(ctx, 16);
    kiv_avatar_group(ctx, team, 7, 4, 0);
    kiv_avatar_group(ctx, team, 3, 0, 24);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// Lays out four cards from one table. g->picked_card holds the table index of the chosen card, 2
// for "Starter" and 3 for "Team", so reordering demos changes what a stored choice refers to.
void cards_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Cards", grow());
    kiv_box_options wrap{};
    wrap.dir = KIV_ROW;
    wrap.wrap = 1;
    wrap.gap = 12;
    wrap.width = grow();
    open_box(ctx, 0, wrap);
    struct Demo {
        const char* id;
        const char* title;
        const char* line;
        uint8_t muted, hoverable;
    };
    const Demo demos[] = {{"gallery-card-plain", "Plain", "A surface with a border.", 0, 0},
                          {"gallery-card-muted", "Muted", "A quieter fill, no border.", 1, 0},
                          {"gallery-card-a", "Starter", "Hover lifts it; a click selects it.", 0, 1},
                          {"gallery-card-b", "Team", "Hover lifts it; a click selects it.", 0, 1}};
    for (int32_t i = 0; i < 4; i++) {
        kiv_card_options o{};
        o.id = demos[i].id;
        o.width = fixed(180);
        o.pad = 16;
        o.gap = 6;
        o.muted = demos[i].muted;
        o.hoverable = demos[i].hoverable;
        // Worked out before kiv_card_begin reports a click, so a newly picked card is drawn as
        // selected from the next frame on.
        o.selected = g->picked_card == i;
        if (kiv_card_begin(ctx, &o)) g->picked_card = i;
        kiv_label(ctx, demos[i].title);
        kiv_secondary(ctx, demos[i].line);
        kiv_item_parent_pop(ctx);
    }
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

constexpr const char* kMailLater = KIV_ICON_CLOCK;
constexpr const char* kMailDelete = KIV_ICON_TRASH;

// g->tasks holds the order, not the texts: tasks[i] is the number of the name shown in row i. With
// 2, 0, 1, 3, 4 the first row reads "Book the team lunch". Dragging rearranges these numbers, and
// names stays fixed.
void tasks_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Reorder list", grow());
    static const char* const names[] = {"Draft the release notes", "Review the layout fixes", "Book the team lunch",
                                        "Answer the support queue", "Plan the next sprint"};
    kiv_reorder_begin(ctx, "gallery-tasks", g->tasks, 5);
    for (int32_t i = 0; i < 5; i++) {
        // The item is identified by its row, not by the task number in it; the task number serves
        // to find the label alone.
        kiv_reorder_item_begin(ctx, i);
        // The remainder keeps larger numbers inside names: a stored 7 shows entry 2.
        kiv_label(ctx, names[g->tasks[i] % 5]);
        kiv_reorder_item_end(ctx);
    }
    kiv_reorder_end(ctx);
    caption(ctx, "Drag a row up or down; the others make room.");
    kiv_item_close(ctx);
}

// Declares three rows with the same actions and writes the one that fired into g->mail_action. The
// rows come from a constant table, so "Delete" changes the caption and the row stays.
void mail_card(kiv_ctx* ctx, Gallery* g) {
    open_card(ctx, "Swipe rows", grow());
    static const kiv_swipe_action left[] = {{kIconCheck, "Done", KIV_TONE_SUCCESS}, {kMailLater, "Later", KIV_TONE_WARNING}};
    static const kiv_swipe_action right[] = {{kMailDelete, "Delete", KIV_TONE_DANGER}};
    static const char* const subjects[] = {"Quarterly figures are in", "Lunch on Friday?", "Your parcel is on its way"};
    for (int32_t i = 0; i < 3; i++) {
        // The three rows share the id "mail", so the row number is pushed to keep them apart. The
        // pop follows right after the item ends, before the result is looked at, so it happens
        // whether or not an action fired.
        kiv_id_push_int(ctx, i);
        kiv_swipe_item_begin(ctx, "mail", left, 2, right, 1);
        kiv_label(ctx, subjects[i]);
        const int32_t fired = kiv_swipe_item_end(ctx);
        kiv_id_pop(ctx);
        if (fired >= 0) {
            // One number carries both side and index: below 100 it indexes left, from 100 on it
            // indexes right after subtracting 100. So 1 is "Later" and 100 is "Delete". A negative
            // value means that nothing fired.
            const kiv_swipe_action& a = fired >= 100 ? right[fired - 100] : left[fired];
            snprintf(g->mail_action, sizeof g->mail_action, "%s: %s", a.label, subjects[i]);
        }
    }
    caption(ctx, g->mail_action[0] ? g->mail_action : "Swipe a row sideways, or use the horizontal wheel.");
    kiv_item_close(ctx);
}

} // namespace

// Sets the order and grouping of the cards. Each open_cards is matched by a kiv_item_close after
// its last card; a card function leaves nothing open, so cards can be moved between groups freely.
void page_basic(kiv_ctx* ctx, Gallery* g) {
    buttons_card(ctx, g);
    action_buttons_card(ctx, g);
    open_cards(ctx);
    // A column nested in the group stacks the text and scroll cards, so together they stand beside
    // the fields card. The first close below ends this column, the second the group.
    open_cards(ctx, KIV_COLUMN);
    text_card(ctx);
    scroll_card(ctx);
    kiv_item_close(ctx);
    fields_card(ctx, g);
    kiv_item_close(ctx);
    open_cards(ctx);
    segmented_card(ctx, g);
    badges_card(ctx);
    kiv_item_close(ctx);
    cards_card(ctx, g);
    open_cards(ctx);
    tasks_card(ctx, g);
    mail_card(ctx, g);
    kiv_item_close(ctx);
}
