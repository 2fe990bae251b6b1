// Feedback and navigation: progress bars, rings and meters, skeleton groups, alerts of
// each tone, banners of each tone, a veiled secret, expandable cards and text, chips, a navigation sidebar, an empty state, metric cards, a password
// meter, a timeline, an onboarding checklist, a confirm popover, the spinners in every
// style and status spinners that follow a task.
#include "gallery.h"

#include <initializer_list>

namespace {

// What the page's demos keep between frames.
struct FeedbackDemo {
    // A fraction from 0 to 1, read by the plain bar and the first dithered bar of the progress
    // card and by the "Upload" ring further down the page, so the three agree. The two step
    // buttons are its only writers and clamp it at both ends.
    float upload = 0.62f;
    // One flag for each label in chips_card, matched by index; the loop there runs to a literal 5,
    // so the array, the labels and the bound must change together.
    bool chips[5] = {true, false, true, false, false};
    int32_t nav = 1;       // the selected entry of the main group
    int32_t workspace = 0; // of the second group
    int32_t created = 0;   // clicks of the empty state's action
    int32_t picks = 0;     // clicks of the chip without a flag
    // The input edits this buffer in place and the strength meter reads it back. The starting text
    // takes 7 characters and the rest is zero-filled.
    char password[64] = "hunter2";
    // This page never writes to the steps itself: a click on a step's action only raises
    // step_actions. The count of 4 is repeated as a literal in checklist_card.
    kiv_checklist_item steps[4] = {
        {"Create a project", "Give it a name and pick a template.", "Create project", 1},
        {"Invite your team", "Teammates see every project you share with them.", "Invite people", 0},
        {"Connect a repository", "Deploys start on every push.", "Connect", 0},
        {"Go live", "Point your domain at the first deploy.", "Add domain", 0},
    };
    int32_t step_actions = 0; // clicks of the current step's action
    int32_t deleted = 0;      // confirmations of the delete popover
    uint32_t task = 1;        // the status spinners' state: 1 busy, 2 done, 3 failed, 0 idle
    bool keep_mark = false;
    // Shown flags, one per entry of the table in banners_card and matched by index. The reset
    // button sets them all back to true.
    bool banners[5] = {true, true, true, true, true};
    int32_t banner_actions = 0; // clicks of the banners' actions
    bool secret = false;        // the veiled key is revealed
    // Open flags of the expandable cards: "Sharing" starts open and "Advanced" starts closed.
    bool cards[2] = {true, false};
};

// The cards are declared afresh on each pass, so whatever must last lives in this one instance.
// Widgets are handed pointers into it, which stay valid because it has static storage.
FeedbackDemo demo;

// Icon-font glyphs the demos use.
constexpr const char* kIconHome = KIV_ICON_HOUSE;
constexpr const char* kIconActivity = KIV_ICON_ACTIVITY;
constexpr const char* kIconUsers = KIV_ICON_USERS;
constexpr const char* kIconShield = KIV_ICON_SHIELD;
constexpr const char* kIconCalendar = KIV_ICON_CALENDAR;
constexpr const char* kIconGrid = KIV_ICON_GRID;
constexpr const char* kIconList = KIV_ICON_LIST;

// The first bar is declared before the buttons, so it has already taken the old fraction when a
// click changes it and catches up on the next pass. The dithered bar below the buttons reads the
// new value in the same pass.
void progress_card(kiv_ctx* ctx) {
    open_card(ctx, "Progress", grow());
    kiv_progress_options header{};
    header.label = "Uploading photos";
    header.show_value = 1;
    kiv_progress(ctx, demo.upload, &header);
    open_row(ctx, 8);
    kiv_button_options small{};
    small.size = KIV_SIZE_SM;
    small.variant = KIV_BUTTON_OUTLINE;
    // Testing against 0.1 before subtracting keeps the fraction from going below zero. From 0.62,
    // five clicks lead to 0.12, the sixth to 0.02, and the seventh sets exactly 0.
    if (kiv_button(ctx, "-10%", &small)) demo.upload = demo.upload > 0.1f ? demo.upload - 0.1f : 0.0f;
    // The mirror image of the step down: 0.62 goes to 0.72, 0.82 and 0.92, and since 0.92 is not
    // below 0.9 the next click sets exactly 1.
    if (kiv_button(ctx, "+10%", &small)) demo.upload = demo.upload < 0.9f ? demo.upload + 0.1f : 1.0f;
    caption(ctx, "The fill springs to the new value.");
    kiv_item_close(ctx);
    for (int32_t tone : {KIV_TONE_NEUTRAL, KIV_TONE_SUCCESS, KIV_TONE_WARNING, KIV_TONE_DANGER}) {
        kiv_progress_options o{};
        o.tone = tone;
        // The fill is derived from the tone's numeric value, so each tone gets a different length:
        // a value of 2 gives 0.6. A value above 4 would pass 1.0, so mind this line when adding a
        // tone to the list.
        kiv_progress(ctx, 0.2f + 0.2f * (float)tone, &o);
    }
    caption(ctx, "Dithered, with its pattern stepping while part-way:");
    kiv_progress_options dither{};
    dither.dither = 1;
    kiv_progress(ctx, demo.upload, &dither);
    // The options are reused, and the tone is set after the first dithered bar has been declared,
    // so it applies to the second one.
    dither.tone = KIV_TONE_TEAL;
    kiv_progress(ctx, 0.3f, &dither);
    caption(ctx, "Indeterminate, plain and dithered:");
    kiv_progress_options busy{};
    busy.indeterminate = 1;
    busy.label = "Syncing";
    busy.show_value = 1;
    kiv_progress(ctx, 0.0f, &busy);
    kiv_progress_options glow{};
    glow.indeterminate = 1;
    glow.dither = 1;
    kiv_progress(ctx, 0.0f, &glow);
    kiv_item_close(ctx);
}

// The pairs are amount and limit: 42 of 100, 6.4 of 8 and 9600 of 10000, that is 42%, 80% and 96%,
// which shows the meter at a middling, a high and a nearly full level.
void meters_card(kiv_ctx* ctx) {
    open_card(ctx, "Meters", grow());
    kiv_meter(ctx, "Storage", 42, 100, "GB");
    kiv_meter(ctx, "Memory", 6.4f, 8, "GB");
    kiv_meter(ctx, "Requests", 9600, 10000, "per day");
    kiv_item_close(ctx);
}

// Declares one placeholder layout for whichever options it is given, so the plain and the dithered
// groups differ in style alone. All the skeletons must come between the group's begin and end
// calls, and both inner boxes must be closed before the end.
void skeleton_lines(kiv_ctx* ctx, const kiv_skeleton_group_options& o) {
    kiv_skeleton_group_begin(ctx, &o);
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 12;
    row.align = KIV_ALIGN_CENTER;
    row.width = grow();
    open_box(ctx, 0, row);
    // A 40 by 40 block at the left; the box opened next stacks two lines beside it, and the row
    // centres the two against each other.
    kiv_skeleton(ctx, fixed(40), 40);
    kiv_box_options lines{};
    lines.gap = 6;
    lines.width = grow();
    open_box(ctx, 0, lines);
    kiv_skeleton(ctx, fixed(160), 14);
    kiv_skeleton(ctx, grow(), 10);
    // This closes the column of lines and the next call closes the row, so the two skeletons after
    // them span the group instead of sitting beside the block.
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    kiv_skeleton(ctx, grow(), 0);
    // The percentage is written as 70, not as the fraction 0.7.
    kiv_skeleton(ctx, kiv_size_spec{KIV_SIZE_PERCENT, 70}, 0);
    kiv_skeleton_group_end(ctx);
}

void skeletons_card(kiv_ctx* ctx) {
    open_card(ctx, "Skeletons", grow());
    kiv_skeleton_group_options plain{};
    skeleton_lines(ctx, plain);
    caption(ctx, "Dithered: 2-px cells, one slanted band for the group.");
    kiv_skeleton_group_options dither{};
    dither.dither = 1;
    skeleton_lines(ctx, dither);
    kiv_item_close(ctx);
}

// Declares one alert per table row. No dismissed flag is passed in, unlike the banners, so this
// page has no state with which to bring a dismissed alert back.
void alerts_card(kiv_ctx* ctx) {
    open_card(ctx, "Alerts", grow());
    struct Demo {
        int32_t tone;
        const char* title;
        const char* description;
    };
    const Demo demos[] = {
        {KIV_TONE_NEUTRAL, "Heads up", "Maintenance is planned for Sunday night."},
        {KIV_TONE_INFO, "New version", "Version 2.4 is out; restart to update."},
        {KIV_TONE_SUCCESS, "Payment received", "Thank you, your invoice is settled."},
        {KIV_TONE_WARNING, "Trial ending", "Your trial ends in three days."},
        {KIV_TONE_DANGER, "Build failed", "Two tests failed on the main branch. Dismiss this and it stays gone."},
    };
    for (const Demo& d : demos) {
        kiv_alert_options o{};
        o.tone = d.tone;
        o.description = d.description;
        // Just the info and danger rows can be dismissed; the other three stay for good, so the
        // card shows both kinds.
        o.dismissible = d.tone == KIV_TONE_DANGER || d.tone == KIV_TONE_INFO;
        kiv_alert(ctx, d.title, &o);
    }
    kiv_item_close(ctx);
}

// Each banner gets the address of its own flag in demo.banners, which lets the page bring it back
// later. The loop bound of 5 has to match both that array and the table below.
void banners_card(kiv_ctx* ctx) {
    open_card(ctx, "Banners", grow());
    struct Demo {
        int32_t tone;
        const char* label;
        const char* action;
    };
    // Every label ends in a different ## suffix, which keeps the labels distinct even if two
    // messages were given the same wording. A null action is a banner without an action button.
    const Demo demos[] = {
        {KIV_TONE_NEUTRAL, "A new workspace layout is available.##b0", "Try it"},
        {KIV_TONE_INFO, "Scheduled maintenance on Sunday from 02:00 to 04:00.##b1", nullptr},
        {KIV_TONE_SUCCESS, "Your changes were published.##b2", "View site"},
        {KIV_TONE_WARNING, "Your card expires this month.##b3", "Update"},
        {KIV_TONE_DANGER, "Two deploys failed.##b4", "Open logs"},
    };
    for (int i = 0; i < 5; i++) {
        kiv_banner_options o{};
        o.tone = demos[i].tone;
        o.action = demos[i].action;
        o.icon = i == 0 ? kIconShield : nullptr;
        o.dismissible = 1;
        // The return value reports a click on the action, not a dismissal; the dismissal goes
        // through the flag.
        if (kiv_banner(ctx, demos[i].label, &demo.banners[i], &o)) demo.banner_actions++;
    }
    // One banner narrow enough to stack its action under the message.
    kiv_box_options narrow{};
    narrow.width = {KIV_SIZE_FIXED, 300.0f};
    open_box(ctx, 0, narrow);
    kiv_banner_options o{};
    o.tone = KIV_TONE_WARNING;
    o.icon = kIconCalendar;
    o.action = "Renew now";
    // With a null flag and dismissible left at zero, this banner is always declared and the reset
    // button below has no effect on it.
    kiv_banner(ctx, "Your plan renews in three days.##narrow", nullptr, &o);
    kiv_item_close(ctx);
    kiv_button_options b{};
    b.size = KIV_SIZE_SM;
    // The loop takes each flag by reference, since a copy would leave the array unchanged. The
    // banners were declared earlier in this pass, so they come back on the next one.
    if (kiv_button(ctx, "Show the banners again", &b))
        for (bool& shown : demo.banners) shown = true;
    kiv_item_close(ctx);
}

// The content between begin and end is declared whether or not the veil is lifted: begin's result
// is not tested, and end is called unconditionally. The reveal state is kept in demo.secret, so it
// survives from pass to pass.
void veil_card(kiv_ctx* ctx) {
    open_card(ctx, "Veil", grow());
    kiv_veil_options o{};
    o.label = "Reveal the API key";
    o.hint = "Click to show it; press Enter to hide it again";
    o.radius = 8.0f;
    o.width = grow();
    kiv_veil_begin(ctx, "api-key", &demo.secret, &o);
    kiv_box_options pad{};
    pad.pad = 16.0f;
    pad.gap = 8.0f;
    open_box(ctx, 0, pad);
    kiv_text(ctx, "sk-live-4f9a-12c7-88e0-b3d1", nullptr);
    kiv_button_options b{};
    b.size = KIV_SIZE_SM;
    kiv_button(ctx, "Copy", &b);
    // The padded box was opened inside the veil, so it has to be closed before the veil ends.
    kiv_item_close(ctx);
    kiv_veil_end(ctx);
    kiv_item_close(ctx);
}

void expandables_card(kiv_ctx* ctx) {
    open_card(ctx, "Expandable card and text", grow());
    kiv_expandable_card_options o{};
    o.description = "Who can see and edit this project.";
    o.icon = kIconUsers;
    o.badge = "3 members";
    o.badge_tone = KIV_TONE_INFO;
    // Begin tells whether the card's content should be declared now. The end call belongs inside
    // the if, paired with a begin that returned true; this differs from the veil and the skeleton
    // group, whose end calls are unconditional.
    if (kiv_expandable_card_begin(ctx, "Sharing", &demo.cards[0], &o)) {
        kiv_text(ctx, "Ada Lovelace, owner", nullptr);
        kiv_text(ctx, "Grace Hopper, editor", nullptr);
        kiv_text(ctx, "Alan Turing, viewer", nullptr);
        kiv_expandable_card_end(ctx);
    }
    // A fresh options struct rather than a reuse of the first, so the "3 members" badge and its
    // tone do not carry over to this card.
    kiv_expandable_card_options p{};
    p.description = "Keys, webhooks and deploy hooks.";
    p.icon = kIconShield;
    if (kiv_expandable_card_begin(ctx, "Advanced", &demo.cards[1], &p)) {
        kiv_text(ctx, "Nothing here is needed for a first deploy.", nullptr);
        kiv_expandable_card_end(ctx);
    }
    // The clamp fades into the card, not the page behind it.
    kiv_expandable_text_options t{};
    t.fade_to = slot(kSurfaceRaised);
    // No open flag is passed here, unlike the two cards above; the text is identified by the
    // string "release-notes".
    kiv_expandable_text(ctx, "release-notes",
                        "This release rewrites the sync engine. Files now upload in parallel, large folders "
                        "open instantly, and conflicts are shown side by side instead of as copies. The "
                        "desktop app uses half the memory it used before, and the first sync of a new "
                        "device is three times faster. Offline edits are kept in a journal, so nothing is "
                        "lost when the connection drops in the middle of a save.",
                        &t);
    kiv_item_close(ctx);
}

void chips_card(kiv_ctx* ctx) {
    open_card(ctx, "Chips", grow());
    const char* labels[] = {"Remote", "Full time", "Design", "Engineering", "Contract"};
    open_row(ctx, 8);
    for (int32_t i = 0; i < 5; i++) {
        kiv_chip_options o{};
        // Only index 2, "Design", and index 3, "Engineering", get an icon, so the row mixes chips
        // with and without one. Reordering the labels moves the icons to other words.
        o.icon = i == 2 ? kIconGrid : (i == 3 ? kIconList : nullptr);
        kiv_chip(ctx, labels[i], &demo.chips[i], &o);
    }
    kiv_chip_options off{};
    off.disabled = 1;
    // A local is enough because the chip is disabled: the flag starts as false on every pass and
    // nothing needs to be remembered.
    bool archived = false;
    kiv_chip(ctx, "Archived", &archived, &off);
    kiv_item_close(ctx);
    open_row(ctx, 8);
    kiv_chip_options plus{};
    plus.icon = kIconCalendar;
    // With no flag to toggle, the return value is what matters: it is true on a click. The text
    // after it reads the counter once it has been raised, so the new total shows in the same pass.
    if (kiv_chip(ctx, "Pick a date", nullptr, &plus)) demo.picks++;
    kiv_textf(ctx, "A chip without a flag acts as a button: %d clicks", (int)demo.picks);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// Two lists of entries, each with its own selected index in demo. The page does the selecting: it
// tells an entry whether it is selected and stores the index when one is clicked.
void nav_card(kiv_ctx* ctx) {
    open_card(ctx, "Navigation", fixed(260));
    const char* labels[] = {"Home", "Activity", "Members", "Security"};
    const char* icons[] = {kIconHome, kIconActivity, kIconUsers, kIconShield};
    const char* badges[] = {nullptr, "12", nullptr, "3"};
    kiv_box_options column{};
    column.gap = 2;
    column.width = grow();
    open_box(ctx, 0, column);
    for (int32_t i = 0; i < 4; i++) {
        kiv_nav_item_options o{};
        o.icon = icons[i];
        o.badge = badges[i];
        // The comparison comes before the click is handled, so the clicked entry is marked from
        // the next pass on. Going from Members to Activity, entry 1 is declared unselected, nav
        // becomes 1, and entry 2 then no longer matches.
        o.selected = i == demo.nav;
        if (kiv_nav_item(ctx, labels[i], &o)) demo.nav = i;
    }
    kiv_item_close(ctx);
    caption(ctx, "Workspace");
    open_box(ctx, 0, column);
    const char* spaces[] = {"Design", "Research", "Marketing"};
    for (int32_t i = 0; i < 3; i++) {
        kiv_nav_item_options o{};
        // Names a separate group for these entries; the first list leaves the field unset. Without
        // it both lists would fall into the same group although their selections are independent.
        o.group = "workspace";
        o.icon = kIconGrid;
        o.selected = i == demo.workspace;
        if (kiv_nav_item(ctx, spaces[i], &o)) demo.workspace = i;
    }
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

void empty_card(kiv_ctx* ctx) {
    open_card(ctx, "Empty state", grow());
    kiv_empty_state_options o{};
    o.icon = kIconList;
    o.description = "Projects you create or are invited to appear here.";
    o.action = "New project";
    if (kiv_empty_state(ctx, "No projects yet", &o)) demo.created++;
    // Hidden until the first click. The check follows the widget, so the line appears in the same
    // pass as the click that raises the counter.
    if (demo.created > 0) kiv_textf(ctx, "New project clicked %d times", (int)demo.created);
    kiv_item_close(ctx);
}

void metrics_row(kiv_ctx* ctx) {
    // Static, so the arrays are set up once and the spark pointers in the table stay valid after
    // the function returns.
    static const float revenue[] = {32, 35, 34, 38, 41, 40, 44, 47, 48};
    static const float latency[] = {240, 230, 236, 220, 210, 205, 198, 190, 182};
    static const float errors[] = {0.4f, 0.5f, 0.45f, 0.6f, 0.7f, 0.65f, 0.8f, 0.9f};
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 16;
    row.wrap = 1;
    row.width = grow();
    row.align = KIV_ALIGN_STRETCH;
    open_box(ctx, 0, row);
    struct Card {
        const char* label;
        const char* value;
        float delta;
        const char* delta_label;
        // Tells whether a fall is good news: latency at -8 with this set is an improvement, while
        // the error rate at +0.3 with it set is a worsening.
        uint8_t lower_is_better;
        const float* spark;
        // Written by hand as 9, 9 and 8, because the pointer beside it carries no length. Change
        // it with the array, or the chart would read past the end; "Seats" pairs a null pointer
        // with 0.
        int32_t spark_count;
        const char* icon;
    };
    const Card cards[] = {{"Revenue", "$48,210", 12.5f, nullptr, 0, revenue, 9, kIconActivity},
                          {"p95 latency", "182 ms", -8.0f, nullptr, 1, latency, 9, nullptr},
                          {"Error rate", "0.9%", 0.3f, "+0.3 pts", 1, errors, 8, nullptr},
                          {"Seats", "24", 0.0f, "no change", 0, nullptr, 0, kIconUsers}};
    for (const Card& c : cards) {
        kiv_metric_options o{};
        o.delta = c.delta;
        o.delta_label = c.delta_label;
        o.lower_is_better = c.lower_is_better;
        o.spark = c.spark;
        o.spark_count = c.spark_count;
        o.icon = c.icon;
        // All four cards grow with the same weight of 1, so they share the row evenly, and the row
        // may wrap when it gets too narrow.
        o.width = kiv_size_spec{KIV_SIZE_GROW, 1};
        kiv_metric(ctx, c.label, c.value, &o);
    }
    kiv_item_close(ctx);
}

void password_card(kiv_ctx* ctx) {
    open_card(ctx, "Password strength", grow());
    kiv_input_options o{};
    o.label = "New password";
    o.password = 1;
    o.placeholder = "At least 12 characters";
    // The capacity comes from sizeof, which works because password is an array member; with a
    // pointer it would give the pointer's size instead.
    kiv_input(ctx, "##new-password", demo.password, (int32_t)sizeof demo.password, &o);
    // Comes after the input and reads the same buffer, so an edit made in this pass is scored at
    // once.
    kiv_password_strength(ctx, demo.password);
    caption(ctx, "Mix cases, digits and symbols; twelve bytes or more scores best.");
    kiv_item_close(ctx);
}

void rings_card(kiv_ctx* ctx) {
    open_card(ctx, "Progress rings", grow());
    open_row(ctx, 16);
    kiv_progress_ring(ctx, "Queued", 0.0f, 0.0f);
    kiv_progress_ring(ctx, "Synced", 0.37f, 0.0f);
    kiv_progress_ring(ctx, "##done", 1.0f, 72.0f);
    kiv_item_close(ctx);
    caption(ctx, "The upload's ring follows the bar above:");
    // Page order matters here: progress_card runs before rings_card, so a click on a step button
    // reaches this ring in the same pass.
    kiv_progress_ring(ctx, "Upload", demo.upload, 120.0f);
    kiv_item_close(ctx);
}

void timeline_card(kiv_ctx* ctx) {
    open_card(ctx, "Timeline", grow());
    struct Entry {
        const char* title;
        const char* time;
        const char* description;
        const char* icon;
        int32_t tone;
    };
    const Entry entries[] = {
        {"Deployed to production", "2 min ago", "Build 1482 passed every check.", nullptr, KIV_TONE_SUCCESS},
        {"Review requested", "1 h ago", "Ana asked for a second look at the cache change.", kIconUsers, KIV_TONE_ACCENT},
        {"Build failed", "Yesterday", "A test timed out on the 32-bit runner.", nullptr, KIV_TONE_DANGER},
        {"Branch created", "Mon", nullptr, kIconCalendar, KIV_TONE_NEUTRAL},
    };
    const int32_t n = (int32_t)(sizeof entries / sizeof entries[0]);
    for (int32_t i = 0; i < n; i++) {
        kiv_timeline_item_options o{};
        o.time = entries[i].time;
        o.description = entries[i].description;
        o.icon = entries[i].icon;
        o.tone = entries[i].tone;
        // Set for the final entry alone, index 3 of 4. Both the loop bound and this test use the
        // computed count, so entries can be added or removed without touching them.
        o.last = i == n - 1;
        kiv_timeline_item(ctx, entries[i].title, &o);
    }
    kiv_item_close(ctx);
}

// The checklist is a card of its own.
void checklist_card(kiv_ctx* ctx) {
    kiv_box_options column{};
    column.gap = 8;
    column.width = grow();
    open_box(ctx, 0, column);
    // Zero counts as a click and a negative result means none, so a plain truth test would miss
    // zero and count the negative case instead.
    if (kiv_checklist(ctx, "Onboarding", demo.steps, 4, nullptr) >= 0) demo.step_actions++;
    if (demo.step_actions > 0) kiv_textf(ctx, "Step actions clicked %d times", (int)demo.step_actions);
    kiv_item_close(ctx);
}

void confirm_card(kiv_ctx* ctx) {
    open_card(ctx, "Confirm popover", grow());
    caption(ctx, "Enter confirms, Escape or Cancel keeps the file.");
    kiv_button_options danger{};
    danger.variant = KIV_BUTTON_DANGER;
    // The string passed to the toggle must equal the one given to kiv_confirm_popover below, as it
    // is what ties the button to its popover. The visible title is set separately in the options.
    if (kiv_button(ctx, "Delete file", &danger)) kiv_popup_toggle(ctx, "Delete report?");
    kiv_confirm_popover_options o{};
    o.title = "Delete report.pdf?";
    o.description = "The file goes to the bin for 30 days, then it is gone.";
    o.confirm_label = "Delete";
    o.danger = 1;
    // Called on every pass, not just after a click on the button; the popup's own open state
    // decides whether it shows. A true result means the deletion was confirmed, so cancelling
    // leaves the counter alone.
    if (kiv_confirm_popover(ctx, "Delete report?", &o)) demo.deleted++;
    if (demo.deleted > 0) kiv_textf(ctx, "Deleted %d times", (int)demo.deleted);
    kiv_item_close(ctx);
}

// Every style at 20 and at 64 px, each with its name under it.
void spinners_card(kiv_ctx* ctx) {
    // Indexed directly by the style value, so the order must follow the KIV_SPINNER constants from
    // ARC to PLASMA, with values from 0 to 14. A new style needs a name here as well.
    static const char* const names[15] = {"Arc",      "Comet",  "Dot matrix", "Fill and drain", "Radar",
                                          "Ripple",   "Upload", "Download",   "Transfer",       "Orbit",
                                          "Bounce",   "Scan",   "Pulse",      "Spiral",         "Plasma"};
    open_card(ctx, "Spinners", grow());
    caption(ctx, "Fifteen styles at 20 px; the dot-matrix ones step and wake the window only per step.");
    // The test against 32 separates the two passes: 20 takes the small branches with a gap of 14
    // and bare spinners, 64 the large ones with a gap of 18 and named cells.
    for (float size : {20.0f, 64.0f}) {
        kiv_box_options row{};
        row.dir = KIV_ROW;
        row.gap = size < 32.0f ? 14.0f : 18.0f;
        row.wrap = 1;
        row.width = grow();
        row.align = KIV_ALIGN_END;
        open_box(ctx, 0, row);
        for (int32_t style = KIV_SPINNER_ARC; style <= KIV_SPINNER_PLASMA; style++) {
            kiv_spinner_options o{};
            o.style = style;
            if (size < 32.0f) {
                kiv_spinner(ctx, size, &o);
                // Skips the cell, which is opened further down, so the close at the end of the
                // loop body is paired with a cell in the large pass only.
                continue;
            }
            kiv_box_options cell{};
            cell.gap = 6;
            cell.align = KIV_ALIGN_CENTER;
            open_box(ctx, 0, cell);
            kiv_spinner(ctx, size, &o);
            kiv_muted(ctx, names[style]);
            kiv_item_close(ctx);
        }
        kiv_item_close(ctx);
        // Placed after the row is closed and limited to the first pass, so the caption lands
        // between the two rows.
        if (size < 32.0f) caption(ctx, "The same at 64 px:");
    }
    kiv_item_close(ctx);
}

// Three tasks share one state: busy shows the comet, done and failed a mark that grows,
// holds and fades, or stays with "Keep".
void status_card(kiv_ctx* ctx) {
    open_card(ctx, "Status spinner", grow());
    open_row(ctx, 12);
    static const char* const tasks[3] = {"Uploading files", "Building", "Deploying"};
    // All three spinners get the same demo.task and differ by their name, so one button changes
    // them together.
    for (const char* task : tasks) {
        kiv_status_spinner_options o{};
        o.keep = demo.keep_mark ? 1 : 0;
        o.size = 24;
        kiv_status_spinner(ctx, task, demo.task, &o);
        kiv_muted(ctx, task);
    }
    kiv_item_close(ctx);
    open_row(ctx, 8);
    kiv_button_options small{};
    small.size = KIV_SIZE_SM;
    small.variant = KIV_BUTTON_OUTLINE;
    // The buttons come after the spinners, which have already taken the old state in this pass;
    // the change shows on the next one.
    if (kiv_button(ctx, "Busy", &small)) demo.task = 1;
    if (kiv_button(ctx, "Succeed", &small)) demo.task = 2;
    if (kiv_button(ctx, "Fail", &small)) demo.task = 3;
    if (kiv_button(ctx, "Idle", &small)) demo.task = 0;
    kiv_checkbox(ctx, "Keep the mark", &demo.keep_mark, nullptr);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
}

// Cards side by side that move to the next line in a narrow window.
void open_section(kiv_ctx* ctx) {
    kiv_box_options row{};
    row.dir = KIV_ROW;
    row.gap = 16;
    row.wrap = 1;
    row.width = grow();
    row.align = KIV_ALIGN_START;
    // The box is left open on return: cards declared next become its children, and the caller must
    // end the section with its own kiv_item_close.
    open_box(ctx, 0, row);
}

} // namespace

// Lays out the cards in sections, top to bottom. Each card closes what it opens, so the closes
// here pair only with open_section and open_cards; one too many or too few would shift the nesting
// of everything after it.
void page_feedback(kiv_ctx* ctx, Gallery*) {
    metrics_row(ctx);
    open_section(ctx);
    progress_card(ctx);
    // Stacks the next two cards in a column beside the progress card. The first close after them
    // ends this column, the second the section.
    open_cards(ctx, KIV_COLUMN);
    meters_card(ctx);
    skeletons_card(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    open_section(ctx);
    alerts_card(ctx);
    open_cards(ctx, KIV_COLUMN);
    chips_card(ctx);
    empty_card(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    // The navigation card sits in a group of its own between two sections, so a single close is
    // enough.
    open_cards(ctx);
    nav_card(ctx);
    kiv_item_close(ctx);
    open_section(ctx);
    open_cards(ctx, KIV_COLUMN);
    password_card(ctx);
    rings_card(ctx);
    confirm_card(ctx);
    kiv_item_close(ctx);
    timeline_card(ctx);
    checklist_card(ctx);
    kiv_item_close(ctx);
    open_section(ctx);
    banners_card(ctx);
    open_cards(ctx, KIV_COLUMN);
    veil_card(ctx);
    expandables_card(ctx);
    kiv_item_close(ctx);
    kiv_item_close(ctx);
    open_section(ctx);
    spinners_card(ctx);
    status_card(ctx);
    kiv_item_close(ctx);
}
