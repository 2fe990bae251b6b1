// The feedback and display kinds through kiv_doc_emit: each node builds what its
// widget called directly builds, the numeric properties, the reports (the password's
// score, the checklist's 0), a banner bound to a host byte, and the confirm popover
// opened by a popover kind under the same id.

#include "emitted.h"
#include "support/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using doctest::emitted;
using kivtest::Ui;

namespace {

// What a frame built: each item's size, colours and text, in order.
using item_look = std::tuple<int32_t, int32_t, uint32_t, uint32_t, std::string>;

// Widths and heights are rounded, so a difference below a pixel, such as 31.8 against 32.2, still
// compares equal. Position, id and draw data are left out: two builds that differ only in those
// give the same list.
std::vector<item_look> looks(kiv_ctx* ctx) {
    std::vector<item_look> out;
    for (const kiv_item* it : kivtest::items(ctx))
        out.emplace_back((int32_t)std::lround(it->w), (int32_t)std::lround(it->h), it->bg_color, it->text_color,
                         kivtest::text_of(it));
    return out;
}

// One node as JSON beside the direct call that has to build the same items. The call receives the
// context because each side of the comparison runs in a context of its own.
struct direct_case {
    const char* json;
    std::function<void(kiv_ctx*)> call;
};

// Both sides run without host values, so this compares looks alone; reports and bound values are
// left to the tests below.
TEST(DocFeedbackKinds, EachNodeBuildsWhatItsWidgetBuilds) {
    // The three progress cases fix how "value" is read: 0.25 arrives as 0.25, while a missing
    // value and the string "0.75" both have to look like 0, so a string isn't converted to a
    // number.
    const direct_case cases[] = {
        {R"({"type":"alert","id":"n","text":"Saved","tone":"KIV_TONE_SUCCESS","description":"All good"})",
         [](kiv_ctx* ctx) {
             // Zeroed options stand for the members the JSON doesn't name. A node that filled in
             // another value for one of them would show up as a different look.
             kiv_alert_options o{};
             o.tone = KIV_TONE_SUCCESS;
             o.description = "All good";
             kiv_alert(ctx, "Saved", &o);
         }},
        {R"({"type":"banner","id":"n","text":"Update ready","action":"Restart"})",
         [](kiv_ctx* ctx) {
             kiv_banner_options o{};
             o.action = "Restart";
             // The node has no store and so no host byte to read. What it builds is expected to
             // match a banner that is not visible.
             bool visible = false;
             kiv_banner(ctx, "Update ready", &visible, &o);
         }},
        {R"({"type":"badge","id":"n","text":"New","tone":"KIV_TONE_INFO"})",
         [](kiv_ctx* ctx) {
             kiv_badge_options o{};
             o.tone = KIV_TONE_INFO;
             kiv_badge(ctx, "New", &o);
         }},
        {R"({"type":"avatar","id":"n","text":"Ada Lovelace","size":40})",
         [](kiv_ctx* ctx) {
             kiv_avatar_options o{};
             o.size = 40.0f;
             kiv_avatar(ctx, "Ada Lovelace", &o);
         }},
        {R"({"type":"metric","id":"n","text":"1,204"})", [](kiv_ctx* ctx) { kiv_metric(ctx, "1,204", "1,204", nullptr); }},
        {R"({"type":"empty_state","id":"n","text":"No files","description":"Drop one here"})",
         [](kiv_ctx* ctx) {
             kiv_empty_state_options o{};
             o.description = "Drop one here";
             kiv_empty_state(ctx, "No files", &o);
         }},
        {R"({"type":"expandable_text","id":"n","text":"A short paragraph."})",
         [](kiv_ctx* ctx) { kiv_expandable_text(ctx, "n", "A short paragraph.", nullptr); }},
        {R"({"type":"progress","id":"n","value":0.25})", [](kiv_ctx* ctx) { kiv_progress(ctx, 0.25f, nullptr); }},
        {R"({"type":"progress","id":"n"})", [](kiv_ctx* ctx) { kiv_progress(ctx, 0.0f, nullptr); }},
        {R"({"type":"progress","id":"n","value":"0.75"})", [](kiv_ctx* ctx) { kiv_progress(ctx, 0.0f, nullptr); }},
        {R"({"type":"meter","id":"n","text":"Disk"})", [](kiv_ctx* ctx) { kiv_meter(ctx, "Disk", 0.0f, 0.0f, "Disk"); }},
        {R"({"type":"progress_ring","id":"n","text":"Sync","value":0.5,"size":80})",
         [](kiv_ctx* ctx) { kiv_progress_ring(ctx, "Sync", 0.5f, 80.0f); }},
        {R"({"type":"password_strength","id":"n","text":"hunter2"})",
         [](kiv_ctx* ctx) { kiv_password_strength(ctx, "hunter2"); }},
        {R"({"type":"spinner","id":"n","size":32,"style":"KIV_SPINNER_RADAR"})",
         [](kiv_ctx* ctx) {
             kiv_spinner_options o{};
             // The size goes in as an argument of its own and only the style through the options,
             // although the node names them side by side.
             o.style = KIV_SPINNER_RADAR;
             kiv_spinner(ctx, 32.0f, &o);
         }},
        {R"({"type":"status_spinner","id":"n"})", [](kiv_ctx* ctx) { kiv_status_spinner(ctx, "n", 0, nullptr); }},
        {R"({"type":"timeline_item","id":"n","text":"Deployed","time":"09:41"})",
         [](kiv_ctx* ctx) {
             kiv_timeline_item_options o{};
             o.time = "09:41";
             kiv_timeline_item(ctx, "Deployed", &o);
         }},
        {R"({"type":"checklist","id":"n","title":"Get started","description":"Three steps"})",
         [](kiv_ctx* ctx) {
             kiv_checklist_options o{};
             o.title = "Get started";
             o.description = "Three steps";
             // The node carries no steps, so the direct call passes a null list with a count of 0;
             // only the title and the description are left to compare.
             kiv_checklist(ctx, "n", nullptr, 0, &o);
         }},
        {R"({"type":"skeleton_group_begin","id":"n","gap":6})",
         [](kiv_ctx* ctx) {
             kiv_skeleton_group_options o{};
             o.gap = 6.0f;
             kiv_skeleton_group_begin(ctx, &o);
         }},
    };
    for (const direct_case& c : cases) {
        // The false leaves the document without a store, so no node can pick up a bound value that
        // the direct call doesn't have.
        emitted doc(c.json, false);
        // Both sides run the same number of frames, so a widget that animates or settles over
        // several frames is compared at the same moment.
        doc.frames(3);
        const std::vector<item_look> from_node = looks(doc.ctx());
        Ui ui;
        ui.frames(3, [&] { c.call(ui.ctx()); });
        // The lists are compared item by item in build order; an extra, missing or reordered item
        // fails as well as a changed colour.
        EXPECT_EQ(from_node, looks(ui.ctx())) << c.json;
        // Two empty lists would be equal too, so the node's side must also have built something.
        EXPECT_GT(from_node.size(), 0u) << c.json;
    }
}

// The total of a frame isn't a plain count of changes: the password node adds its score, so a
// strong password gives 4 and an empty one 0, which reads as no event.
TEST(DocFeedbackKinds, ReportsOfScoreAndChecklist) {
    struct report_case {
        const char* json;
        int32_t events;
    };
    const report_case cases[] = {
        {R"({"type":"password_strength","id":"p","text":"correct-Horse-battery-9"})", 4},
        {R"({"type":"password_strength","id":"p","text":""})", 0},
        {R"({"type":"checklist","id":"c","title":"Get started"})", 0},
        {R"({"type":"status_spinner","id":"s"})", 0},
    };
    for (const report_case& c : cases) {
        emitted doc(c.json);
        doc.frames(2);
        // The events hold the total of the latest frame only, so a score of 4 is still 4 after two
        // frames, not 8.
        EXPECT_EQ(doc.events, c.events) << c.json;
    }
}

// The host's byte hides the banner once its dismiss button is pressed.
TEST(DocFeedbackKinds, BannerBoundToAHostByte) {
    emitted doc(R"({"type":"banner","id":"note","text":"Update ready","dismissible":true})");
    uint8_t shown = 1;
    // The byte is bound by address before the first frame, so the banner starts visible and can
    // later write its dismissal straight into it.
    kiv_bind_bool(doc.store, "note", &shown);
    doc.frames(3);
    // The test doesn't know the button's id, so it searches for an item that has one and measures
    // 24 by 24. The search doesn't stop at a match: the last one wins.
    const kiv_item* dismiss = nullptr;
    for (const kiv_item* it : kivtest::items(doc.ctx()))
        if (it->id != 0 && std::lround(it->w) == 24 && std::lround(it->h) == 24) dismiss = it;
    ASSERT_NE(dismiss, nullptr);
    // Half of 24 is 12, which puts the pointer on the button's centre. The position is read here,
    // before the next frame builds the items again.
    doc.ui.move(dismiss->x + 12.0f, dismiss->y + 12.0f);
    doc.frame();
    // Move, press and release each get a frame of their own, so the button sees the pointer arrive
    // before it goes down and sees it down before it comes up.
    doc.ui.press();
    doc.frame();
    doc.ui.release();
    doc.frame();
    EXPECT_EQ(shown, 0);
    // The byte is already 0, but the banner takes some frames to slide shut, so its item is looked
    // for only after those have run.
    doc.frames(40);
    // The outer item's id comes from the banner's text, not from the node id "note", so changing
    // the text in the JSON means changing it here too.
    const uint32_t outer = kiv_id_hash(doc.ctx(), "Update ready") ^ 0xba22u;
    EXPECT_EQ(kivtest::item_with_id(doc.ctx(), outer), nullptr) << "gone once it slid shut";
}

// A popover_open node under the confirm popover's id opens it; Enter confirms.
TEST(DocFeedbackKinds, ConfirmPopoverOpenedByThePopoverKinds) {
    emitted doc(R"({"type":"column","children":[{"type":"button","id":"b","text":"Delete"},
        {"type":"confirm_popover","id":"ask","title":"Delete the file?"}]})");
    doc.frames(2);
    bool titled = false;
    for (const kiv_item* it : kivtest::items(doc.ctx())) titled |= kivtest::text_of(it) == "Delete the file?";
    EXPECT_FALSE(titled) << "closed until opened";

    // A second document brings a fresh context, so the open state can only come from its
    // popover_open node, which stands before the confirm popover and shares its id.
    emitted opened(R"({"type":"column","children":[{"type":"popover_open","id":"ask"},
        {"type":"confirm_popover","id":"ask","title":"Delete the file?"}]})");
    opened.frames(3);
    titled = false;
    for (const kiv_item* it : kivtest::items(opened.ctx())) titled |= kivtest::text_of(it) == "Delete the file?";
    EXPECT_TRUE(titled);
    // The key is handed over between frames, and the next frame is the one that reads it and
    // reports the confirmation.
    opened.ui.key(KIV_KEY_ENTER);
    opened.frame();
    EXPECT_EQ(opened.events, 1) << "Enter confirms";
}

} // namespace
